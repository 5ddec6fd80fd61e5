#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

#include "core/platform/native/NativeHostError.h"
#include "core/platform/native/ScreenCapture.h"

// Where no display server can be asked for pixels, every capture fails and says why.
class TestNativeOffscreen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        QVERIFY(m_dir.isValid());
    }

    void captureFailsWithTheReason_data()
    {
        QTest::addColumn<int>("modeOrMonitor");
        QTest::addColumn<bool>("includeCursor");
        QTest::newRow("display 0") << 0 << false;
        QTest::newRow("display 0 with cursor") << 0 << true;
        QTest::newRow("window") << captureWindowMode << false;
        QTest::newRow("display that does not exist") << 7 << false;
    }

    void captureFailsWithTheReason()
    {
        QFETCH(int, modeOrMonitor);
        QFETCH(bool, includeCursor);
        const QString path = m_dir.filePath(QStringLiteral("capture.png"));
        auto run = [&]() -> QCoro::Task<QString> {
            try {
                co_await captureScreen(path, includeCursor, modeOrMonitor);
                co_return QString();
            } catch (const NativeHostError &error) {
                co_return error.message();
            }
        };
        QCOMPARE(QCoro::waitFor(run()),
            QStringLiteral("Screen capture is not available on the \"offscreen\" display platform"));
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(TestNativeOffscreen)
#include "tst_native_offscreen.moc"
