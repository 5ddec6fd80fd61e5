#include <memory>

#include <QGuiApplication>
#include <QRasterWindow>
#include <QScreen>
#include <QtTest>

#include "X11TestSupport.h"
#include "core/platform/native/NativeHostError.h"
#include "ui/desktop/WindowPlacement.h"

// Placing the program's window and asking whether it is in front, under Xvfb (no window manager,
// so the tests name the active window themselves where a window manager would).
class TestNativeWindow : public QObject
{
    Q_OBJECT

    static std::unique_ptr<QRasterWindow> makeWindow(const QRect &geometry)
    {
        auto window = std::make_unique<QRasterWindow>();
        window->setFlags(Qt::FramelessWindowHint);
        window->setGeometry(geometry);
        return window;
    }

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }
    void init() { X11TestSupport::removeActiveWindow(); }

    void centresTheWindowOnItsDisplay_data()
    {
        QTest::addColumn<QRect>("start");
        QTest::addColumn<QPoint>("expected");
        const QRect first = QGuiApplication::screens().at(0)->availableGeometry();
        QTest::newRow("smaller than the display")
            << QRect(first.topLeft() + QPoint(5, 5), QSize(400, 300))
            << first.topLeft() + QPoint((first.width() - 400) / 2, (first.height() - 300) / 2);
        QTest::newRow("larger than the display keeps its corner on it")
            << QRect(first.topLeft() + QPoint(50, 60), first.size() + QSize(200, 100)) << first.topLeft();
        if (QGuiApplication::screens().size() > 1) {
            const QRect second = QGuiApplication::screens().at(1)->availableGeometry();
            QTest::newRow("on the second display")
                << QRect(second.topLeft() + QPoint(10, 10), QSize(400, 300))
                << second.topLeft() + QPoint((second.width() - 400) / 2, (second.height() - 300) / 2);
        }
    }

    void centresTheWindowOnItsDisplay()
    {
        QFETCH(QRect, start);
        QFETCH(QPoint, expected);
        auto window = makeWindow(start);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), 20000));
        QTRY_COMPARE(window->screen(), QGuiApplication::screenAt(start.topLeft()));

        WindowPlacement host(window.get());
        host.centerWindow();
        QTRY_COMPARE(window->framePosition(), expected);
        QCOMPARE(window->size(), start.size());
    }

    void centringWithoutAWindowFails()
    {
        const auto centringError = [](const WindowPlacement &host) {
            try {
                host.centerWindow();
                return QString();
            } catch (const NativeHostError &error) {
                return error.message();
            }
        };
        WindowPlacement host;
        QCOMPARE(centringError(host), QStringLiteral("There is no window to centre"));
        // A window that is gone is not reached through a dangling pointer.
        auto window = makeWindow(QRect(0, 0, 100, 100));
        host.setWindow(window.get());
        window.reset();
        QCOMPARE(host.window(), nullptr);
        QCOMPARE(centringError(host), QStringLiteral("There is no window to centre"));
    }

    void knowsWhenTheWindowIsInFront()
    {
        auto ours = makeWindow(QRect(100, 100, 300, 200));
        auto other = makeWindow(QRect(500, 100, 300, 200));
        WindowPlacement host(ours.get());
        QVERIFY(!host.isAppWindowOnTop()); // not shown yet

        ours->show();
        other->show();
        QVERIFY(QTest::qWaitForWindowExposed(ours.get(), 20000));
        QVERIFY(QTest::qWaitForWindowExposed(other.get(), 20000));
        ours->requestActivate();
        QTRY_VERIFY(ours->isActive());
        QVERIFY(host.isAppWindowOnTop());

        other->requestActivate();
        QTRY_VERIFY(other->isActive());
        QVERIFY(!host.isAppWindowOnTop());

        // The window manager's word counts even while the focus is elsewhere.
        X11TestSupport::setActiveWindow(ours->winId());
        QVERIFY(host.isAppWindowOnTop());
        X11TestSupport::setActiveWindow(other->winId());
        QVERIFY(!host.isAppWindowOnTop());

        X11TestSupport::setActiveWindow(ours->winId());
        ours->hide();
        QVERIFY(!host.isAppWindowOnTop());
        ours->showMinimized();
        QVERIFY(!host.isAppWindowOnTop());
        host.setWindow(nullptr);
        QVERIFY(!host.isAppWindowOnTop());
    }
};

QTEST_MAIN(TestNativeWindow)
#include "tst_native_window.moc"
