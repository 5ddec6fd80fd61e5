#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include "core/platform/native/DesktopPictureCrop.h"
#include "core/platform/native/NativeHostError.h"
#include "core/platform/native/PortalScreenshot.h"

using namespace std::chrono_literals;

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
} // namespace

// Plays the desktop portal's Screenshot interface on a private bus: this machine has no portal.
class FakeScreenshotPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")

public:
    enum class Answer { Picture, Cancelled, Failed, Silent, MissingFile };

    FakeScreenshotPortal(const QDBusConnection &bus, const QString &pictureFolder)
        : m_bus(bus)
        , m_pictureFolder(pictureFolder)
    { }

    Answer answer = Answer::Picture;
    bool answersOnAPathOfItsOwn = false; // as portals did before request tokens
    QVariantMap lastOptions;
    QString lastPicture;

public Q_SLOTS:
    QDBusObjectPath Screenshot(
        const QString &parentWindow, const QVariantMap &options, const QDBusMessage &message)
    {
        Q_UNUSED(parentWindow);
        lastOptions = options;
        QString sender = message.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString handle = answersOnAPathOfItsOwn
            ? QStringLiteral("%1/request/legacy/%2").arg(portalPath).arg(++m_requests)
            : QStringLiteral("%1/request/%2/%3")
                  .arg(portalPath, sender, options.value(QStringLiteral("handle_token")).toString());

        uint response = 0;
        QVariantMap results;
        lastPicture = QStringLiteral("%1/Screenshot-%2.png").arg(m_pictureFolder).arg(++m_pictures);
        if (answer == Answer::Picture) {
            QImage picture(300, 100, QImage::Format_RGB32);
            picture.fill(QColor(10, 20, 30));
            picture.setPixel(299, 99, qRgb(200, 100, 50));
            picture.save(lastPicture, "PNG");
        }
        if (answer == Answer::Picture || answer == Answer::MissingFile)
            results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(lastPicture).toString());
        if (answer == Answer::Cancelled)
            response = 1;
        if (answer == Answer::Failed)
            response = 2;

        if (answer != Answer::Silent) {
            QTimer::singleShot(20, this, [this, handle, response, results] {
                QDBusMessage signal = QDBusMessage::createSignal(
                    handle, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
                signal << response << results;
                m_bus.send(signal);
            });
        }
        return QDBusObjectPath(handle);
    }

private:
    QDBusConnection m_bus;
    QString m_pictureFolder;
    int m_requests = 0;
    int m_pictures = 0;
};

class TestNativePortal : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_busDaemon;
    QString m_busAddress;
    std::unique_ptr<FakeScreenshotPortal> m_portal;

    QDBusConnection portalBus() const { return QDBusConnection(QStringLiteral("portal side")); }
    QDBusConnection clientBus() const { return QDBusConnection(QStringLiteral("client side")); }

    struct Outcome
    {
        QImage picture;
        QString error;
    };

    Outcome takeScreenshot(std::chrono::milliseconds timeout = 5s)
    {
        auto run = [](QDBusConnection bus, std::chrono::milliseconds timeout) -> QCoro::Task<Outcome> {
            try {
                const QImage picture = co_await PortalScreenshot::take(bus, timeout);
                co_return Outcome { picture, {} };
            } catch (const NativeHostError &error) {
                co_return Outcome { {}, error.message() };
            }
        };
        return QCoro::waitFor(run(clientBus(), timeout));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_busDaemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                QStringLiteral("--address=unix:path=%1/bus").arg(m_dir.path()) });
        QVERIFY(m_busDaemon.waitForStarted());
        QTRY_VERIFY(m_busDaemon.canReadLine());
        m_busAddress = QString::fromUtf8(m_busDaemon.readLine()).trimmed();

        QVERIFY(QDBusConnection::connectToBus(m_busAddress, QStringLiteral("portal side")).isConnected());
        QVERIFY(QDBusConnection::connectToBus(m_busAddress, QStringLiteral("client side")).isConnected());
        m_portal = std::make_unique<FakeScreenshotPortal>(portalBus(), m_dir.path());
        QVERIFY(portalBus().registerObject(portalPath, m_portal.get(), QDBusConnection::ExportAllSlots));
    }

    void init()
    {
        m_portal->answer = FakeScreenshotPortal::Answer::Picture;
        m_portal->answersOnAPathOfItsOwn = false;
        QVERIFY(portalBus().registerService(portalService));
    }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("portal side"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client side"));
        m_busDaemon.terminate();
        m_busDaemon.waitForFinished();
    }

    void takesThePictureWithoutADialogAndRemovesThePortalsFile_data()
    {
        QTest::addColumn<bool>("answersOnAPathOfItsOwn");
        QTest::newRow("request path from the token") << false;
        QTest::newRow("request path chosen by the portal") << true;
    }

    void takesThePictureWithoutADialogAndRemovesThePortalsFile()
    {
        QFETCH(bool, answersOnAPathOfItsOwn);
        m_portal->answersOnAPathOfItsOwn = answersOnAPathOfItsOwn;

        const Outcome outcome = takeScreenshot();
        QCOMPARE(outcome.error, QString());
        QCOMPARE(outcome.picture.size(), QSize(300, 100));
        QCOMPARE(outcome.picture.pixel(299, 99), qRgb(200, 100, 50));
        QCOMPARE(m_portal->lastOptions.value(QStringLiteral("interactive")), QVariant(false));
        QVERIFY(m_portal->lastOptions.value(QStringLiteral("handle_token"))
                    .toString()
                    .startsWith(QStringLiteral("orvanta_")));
        QVERIFY(!QFile::exists(m_portal->lastPicture));
    }

    void reportsWhatWentWrong_data()
    {
        QTest::addColumn<FakeScreenshotPortal::Answer>("answer");
        QTest::addColumn<QString>("error");
        QTest::newRow("cancelled") << FakeScreenshotPortal::Answer::Cancelled
                                   << "The screenshot was cancelled on this computer";
        QTest::newRow("failed") << FakeScreenshotPortal::Answer::Failed
                                << "The desktop portal could not take the screenshot";
        QTest::newRow("silent") << FakeScreenshotPortal::Answer::Silent
                                << "The desktop portal did not answer in time";
    }

    void reportsWhatWentWrong()
    {
        QFETCH(FakeScreenshotPortal::Answer, answer);
        QFETCH(QString, error);
        m_portal->answer = answer;
        QCOMPARE(takeScreenshot(300ms).error, error);
    }

    void reportsAPictureThatCannotBeRead()
    {
        m_portal->answer = FakeScreenshotPortal::Answer::MissingFile;
        const QString error = takeScreenshot().error;
        QCOMPARE(error,
            QStringLiteral("The desktop portal's picture could not be read: %1").arg(m_portal->lastPicture));
    }

    void reportsAMissingPortal()
    {
        QVERIFY(portalBus().unregisterService(portalService));
        const QString error = takeScreenshot().error;
        QVERIFY2(
            error.startsWith(QStringLiteral("The desktop portal is not available: ")), qPrintable(error));
    }

    void findsTheDisplayInAPictureOfTheWholeDesktop_data()
    {
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<QList<QRect>>("displays");
        QTest::addColumn<int>("index");
        QTest::addColumn<QRect>("expected");
        const QList<QRect> sideBySide { QRect(0, 0, 1280, 800), QRect(1280, 0, 800, 600) };
        QTest::newRow("one display") << QSize(1920, 1080) << QList<QRect> { QRect(0, 0, 1920, 1080) } << 0
                                     << QRect(0, 0, 1920, 1080);
        QTest::newRow("first of two") << QSize(2080, 800) << sideBySide << 0 << QRect(0, 0, 1280, 800);
        QTest::newRow("second of two") << QSize(2080, 800) << sideBySide << 1 << QRect(1280, 0, 800, 600);
        QTest::newRow("picture in device pixels")
            << QSize(4160, 1600) << sideBySide << 1 << QRect(2560, 0, 1600, 1200);
        QTest::newRow("display left of the origin")
            << QSize(3200, 1080) << QList<QRect> { QRect(0, 0, 1920, 1080), QRect(-1280, 0, 1280, 1024) } << 0
            << QRect(1280, 0, 1920, 1080);
        QTest::newRow("picture of another layout") << QSize(1920, 1080) << sideBySide << 1 << QRect();
        QTest::newRow("no such display") << QSize(2080, 800) << sideBySide << 2 << QRect();
        QTest::newRow("negative index") << QSize(2080, 800) << sideBySide << -1 << QRect();
    }

    void findsTheDisplayInAPictureOfTheWholeDesktop()
    {
        QFETCH(QSize, pictureSize);
        QFETCH(QList<QRect>, displays);
        QFETCH(int, index);
        QFETCH(QRect, expected);
        QCOMPARE(displayAreaInDesktopPicture(pictureSize, displays, index), expected);
    }
};

QTEST_GUILESS_MAIN(TestNativePortal)
#include "tst_native_portal.moc"
