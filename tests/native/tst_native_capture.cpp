#include <memory>

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include "CaptureTestSupport.h"
#include "PatternWindow.h"
#include "X11TestSupport.h"

namespace {

using Kind = PatternWindow::Kind;

QString displayCountText()
{
    const auto count = QGuiApplication::screens().size();
    return count == 1 ? QStringLiteral("1 display") : QStringLiteral("%1 displays").arg(count);
}

QCursor magentaCursor()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(QColor(255, 0, 255));
    return QCursor(pixmap, 0, 0);
}

constexpr QRgb magenta = 0xffff00ffu;

} // namespace

// Captures under Xvfb, with a picture of our own on the screen so every pixel can be checked. Run
// once with one display and once with two side by side (RandR monitors).
class TestNativeCapture : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<PatternWindow> m_desktop;
    int m_fileNumber = 0;

    QString newPath() { return m_dir.filePath(QStringLiteral("capture-%1.png").arg(++m_fileNumber)); }

    static bool screenShows(const QWindow &window, Kind kind)
    {
        const QImage grabbed
            = QGuiApplication::primaryScreen()->grabWindow(window.winId(), 7, 9, 1, 1).toImage();
        return !grabbed.isNull()
            && (grabbed.pixel(0, 0) | 0xff000000u) == (PatternWindow::colourAt(kind, 7, 9) | 0xff000000u);
    }

    static std::unique_ptr<PatternWindow> showWindow(
        Kind kind, const QRect &geometry, QWindow *parent = nullptr)
    {
        auto window = std::make_unique<PatternWindow>(kind, geometry, parent);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get(), 20000))
            return nullptr;
        return window;
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(m_dir.isValid());
        m_desktop = showWindow(Kind::Desktop, QGuiApplication::primaryScreen()->virtualGeometry());
        QVERIFY(m_desktop);
        QTRY_VERIFY(screenShows(*m_desktop, Kind::Desktop));
    }

    void init()
    {
        X11TestSupport::removeActiveWindow();
        m_desktop->unsetCursor();
    }

    void capturesEachDisplay_data()
    {
        QTest::addColumn<int>("display");
        QTest::addColumn<bool>("fileReservedBefore");
        const auto count = QGuiApplication::screens().size();
        for (int i = 0; i < count; ++i) {
            QTest::addRow("display %d", i) << i << false;
            QTest::addRow("display %d over a reserved empty file", i) << i << true;
        }
    }

    void capturesEachDisplay()
    {
        QFETCH(int, display);
        QFETCH(bool, fileReservedBefore);
        const QString path = newPath();
        if (fileReservedBefore) {
            QFile reserved(path);
            QVERIFY(reserved.open(QIODevice::WriteOnly));
        }

        QCOMPARE(captureError(path, false, display), QString());

        const QImage picture(path, "PNG");
        const QRect geometry = QGuiApplication::screens().at(display)->geometry();
        QCOMPARE(picture.size(), geometry.size());
        QCOMPARE(firstDifference(picture,
                     [&](int x, int y) {
                         return PatternWindow::colourAt(Kind::Desktop, geometry.x() + x, geometry.y() + y);
                     }),
            QString());
    }

    void refusesDisplaysThatDoNotExist_data()
    {
        QTest::addColumn<int>("display");
        QTest::newRow("below the window mode") << -2;
        QTest::newRow("one past the last") << int(QGuiApplication::screens().size());
        QTest::newRow("far off") << 1000;
    }

    void refusesDisplaysThatDoNotExist()
    {
        QFETCH(int, display);
        const QString path = newPath();
        QCOMPARE(captureError(path, true, display),
            QStringLiteral("Display %1 does not exist (this computer has %2)")
                .arg(display)
                .arg(displayCountText()));
        QVERIFY(!QFile::exists(path));
    }

    void windowModeCapturesTheActiveWindowWithItsFrame_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("client"); // inside the frame; empty: the frame is the client itself
        QTest::addColumn<QRect>("expectedArea");
        QTest::newRow("window without frame")
            << QRect(200, 150, 320, 240) << QRect() << QRect(200, 150, 320, 240);
        QTest::newRow("client inside a frame")
            << QRect(190, 130, 340, 270) << QRect(10, 20, 300, 200) << QRect(190, 130, 340, 270);
        const QRect last = QGuiApplication::screens().constLast()->geometry();
        const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
        const QRect overEdge(desktop.right() - 119, last.top() + 40, 320, 240);
        QTest::newRow("partly beyond the right edge")
            << overEdge << QRect() << QRect(overEdge.x(), overEdge.y(), 120, 240);
        if (QGuiApplication::screens().size() > 1) {
            const QRect second = QGuiApplication::screens().at(1)->geometry();
            const QRect onSecond(second.x() + 100, second.y() + 50, 300, 200);
            QTest::newRow("on the second display") << onSecond << QRect() << onSecond;
        }
    }

    void windowModeCapturesTheActiveWindowWithItsFrame()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, client);
        QFETCH(QRect, expectedArea);
        auto frameWindow = showWindow(Kind::Window, frame);
        QVERIFY(frameWindow);
        std::unique_ptr<PatternWindow> clientWindow;
        if (!client.isEmpty()) {
            clientWindow = showWindow(Kind::Desktop, client, frameWindow.get());
            QVERIFY(clientWindow);
            QTRY_VERIFY(screenShows(*clientWindow, Kind::Desktop));
        }
        QTRY_VERIFY(screenShows(*frameWindow, Kind::Window));
        X11TestSupport::setActiveWindow(clientWindow ? clientWindow->winId() : frameWindow->winId());

        const QString path = newPath();
        QCOMPARE(captureError(path, false, captureWindowMode), QString());

        const QImage picture(path, "PNG");
        QCOMPARE(picture.size(), expectedArea.size());
        QCOMPARE(firstDifference(picture,
                     [&](int x, int y) {
                         const QPoint inFrame = expectedArea.topLeft() - frame.topLeft() + QPoint(x, y);
                         if (client.contains(inFrame))
                             return PatternWindow::colourAt(
                                 Kind::Desktop, inFrame.x() - client.x(), inFrame.y() - client.y());
                         return PatternWindow::colourAt(Kind::Window, inFrame.x(), inFrame.y());
                     }),
            QString());
    }

    void windowModeFailsWithoutACapturableActiveWindow_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("error");
        QTest::newRow("no active window named") << "none"
                                                << "No window is active";
        QTest::newRow("named window does not exist") << "gone"
                                                     << "The active window is not shown";
        QTest::newRow("named window is hidden") << "hidden"
                                                << "The active window is not shown";
        QTest::newRow("named window is beyond the displays") << "outside"
                                                             << "The active window lies outside the displays";
    }

    void windowModeFailsWithoutACapturableActiveWindow()
    {
        QFETCH(QString, situation);
        QFETCH(QString, error);
        std::unique_ptr<PatternWindow> window;
        if (situation == QLatin1String("gone")) {
            X11TestSupport::setActiveWindow(0x1fffff0);
        } else if (situation == QLatin1String("hidden")) {
            window = showWindow(Kind::Window, QRect(100, 100, 200, 100));
            QVERIFY(window);
            window->hide();
            QTRY_VERIFY_WITH_TIMEOUT(!X11TestSupport::isViewable(window->winId()), 20000);
            X11TestSupport::setActiveWindow(window->winId());
        } else if (situation == QLatin1String("outside")) {
            const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
            window = std::make_unique<PatternWindow>(
                Kind::Window, QRect(desktop.bottomRight() + QPoint(500, 500), QSize(200, 100)));
            window->show();
            // Not exposed where no display is, but mapped all the same.
            QTRY_VERIFY_WITH_TIMEOUT(X11TestSupport::isViewable(window->winId()), 20000);
            X11TestSupport::setActiveWindow(window->winId());
        }

        const QString path = newPath();
        QCOMPARE(captureError(path, false, captureWindowMode), error);
        QVERIFY(!QFile::exists(path));
    }

    void cursorIsDrawnOnlyWhenAsked_data()
    {
        QTest::addColumn<int>("modeOrMonitor");
        QTest::addColumn<QPoint>("pointer");
        QTest::newRow("display 0") << 0 << QPoint(500, 400);
        QTest::newRow("window") << captureWindowMode << QPoint(300, 250);
        if (QGuiApplication::screens().size() > 1) {
            const QRect second = QGuiApplication::screens().at(1)->geometry();
            QTest::newRow("display 1") << 1 << second.topLeft() + QPoint(220, 300);
        }
    }

    void cursorIsDrawnOnlyWhenAsked()
    {
        QFETCH(int, modeOrMonitor);
        QFETCH(QPoint, pointer);
        const QCursor cursor = magentaCursor();
        m_desktop->setCursor(cursor);
        std::unique_ptr<PatternWindow> window;
        QRect area;
        if (modeOrMonitor == captureWindowMode) {
            area = QRect(200, 150, 320, 240);
            window = showWindow(Kind::Window, area);
            QVERIFY(window);
            window->setCursor(cursor);
            QTRY_VERIFY(screenShows(*window, Kind::Window));
            X11TestSupport::setActiveWindow(window->winId());
        } else {
            area = QGuiApplication::screens().at(modeOrMonitor)->geometry();
        }
        QCursor::setPos(pointer);
        QTRY_COMPARE(QCursor::pos(), pointer);

        const QPoint inPicture = pointer - area.topLeft();
        const QString withCursor = newPath();
        // The server may take a moment to show the new cursor; a capture keeps an earlier
        // picture at its path, so each try starts from none.
        const auto showsCursor = [&] {
            QFile::remove(withCursor);
            return captureError(withCursor, true, modeOrMonitor).isEmpty()
                && QImage(withCursor).pixel(inPicture + QPoint(8, 8)) == magenta;
        };
        QTRY_VERIFY_WITH_TIMEOUT(showsCursor(), 5000);
        const QImage picture(withCursor);
        QCOMPARE(picture.size(), area.size());
        // The cursor's picture covers 16 x 16 pixels from the pointer (its hotspot is its corner).
        QCOMPARE(picture.pixel(inPicture), magenta);
        QCOMPARE(picture.pixel(inPicture + QPoint(15, 15)), magenta);
        QVERIFY(picture.pixel(inPicture + QPoint(16, 16)) != magenta);
        QVERIFY(picture.pixel(inPicture - QPoint(1, 1)) != magenta);

        const QString withoutCursor = newPath();
        QCOMPARE(captureError(withoutCursor, false, modeOrMonitor), QString());
        QVERIFY(QImage(withoutCursor).pixel(inPicture + QPoint(8, 8)) != magenta);
    }

    void pointerWithTheServersDefaultCursorDoesNotBreakCapture()
    {
        QCursor::setPos(QPoint(40, 40));
        const QString path = newPath();
        QCOMPARE(captureError(path, true, 0), QString());
        const QImage picture(path);
        QCOMPARE(picture.size(), QGuiApplication::primaryScreen()->geometry().size());
        // Away from the pointer the picture is untouched.
        QCOMPARE(picture.pixel(600, 500) | 0xff000000u,
            PatternWindow::colourAt(Kind::Desktop, 600, 500) | 0xff000000u);
    }

    // A picture that took the name meanwhile (a received one) stays as it is.
    void keepsAFileAlreadyThere()
    {
        const QString path = newPath();
        {
            QFile theirs(path);
            QVERIFY(theirs.open(QIODevice::WriteOnly));
            theirs.write("theirs");
        }
        QCOMPARE(captureError(path, false, 0),
            QStringLiteral("Could not write the picture to %1: a file is already there").arg(path));
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("theirs"));
        QCOMPARE(QDir(QFileInfo(path).path())
                     .entryList(QStringList { QStringLiteral(".*.writing") }, QDir::Files | QDir::Hidden),
            QStringList());
    }

    void reportsAFileThatCannotBeWritten()
    {
        const QString path = m_dir.filePath(QStringLiteral("no-such-folder/capture.png"));
        const QString error = captureError(path, false, 0);
        QVERIFY2(error.startsWith(QStringLiteral("Could not write the picture to %1: ").arg(path)),
            qPrintable(error));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(captureError(QString(), false, 0), QStringLiteral("No file was given for the picture"));
    }
};

QTEST_MAIN(TestNativeCapture)
#include "tst_native_capture.moc"
