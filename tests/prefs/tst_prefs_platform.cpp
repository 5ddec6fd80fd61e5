#include <QtTest>

#include "PrefsTestSupport.h"
#include "core/platform/ApplicationSupport.h"
#include "core/platform/Delay.h"
#include "core/platform/DeviceName.h"
#include "core/platform/Platform.h"
#include "gallery/GalleryDirectory.h"

class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void linuxIsADesktop()
    {
        QCOMPARE(currentPlatform(), TargetPlatform::linux);
        QVERIFY(isDesktop());
        QVERIFY(checkPlatform({ TargetPlatform::windows, TargetPlatform::linux }));
        QVERIFY(!checkPlatform({ TargetPlatform::android, TargetPlatform::iOS, TargetPlatform::macOS }));
        QVERIFY(!checkPlatform({}));
    }

    void deviceNameFallsBackOnlyWhenEmpty()
    {
        QCOMPARE(deviceNameOrFallback(QString()), QStringLiteral("My Device"));
        QCOMPARE(deviceNameOrFallback(QStringLiteral("studio-pc")), QStringLiteral("studio-pc"));
        QCOMPARE(deviceNameOrFallback(QStringLiteral(" ")), QStringLiteral(" "));
        QCOMPARE(defaultDeviceName(), deviceNameOrFallback(QSysInfo::machineHostName()));
    }

    void zeroDelayCompletesOnALaterTurn()
    {
        bool done = false;
        auto body = [&done]() -> QCoro::Task<void> {
            co_await delayMillis(0);
            done = true;
        };
        auto task = body();
        QVERIFY(!done);
        QTRY_VERIFY(done);
    }

    void delayWaitsItsTime()
    {
        QElapsedTimer timer;
        timer.start();
        waitForTask(delayMillis(50));
        QVERIFY(timer.elapsed() >= 45);
    }

    void applicationFolderFollowsXdgDataHome()
    {
        IsolatedHome home;
        QCOMPARE(applicationSupportDirectory(), home.appDir());
        QCOMPARE(galleryDirectory(), home.appDir() + QStringLiteral("/Gallery"));
        QVERIFY(!QFileInfo::exists(home.appDir()));
        QCOMPARE(ensureApplicationSupportDirectory(), home.appDir());
        QCOMPARE(unixMode(home.appDir()), 0700);
        // The gallery folder is made when the first picture arrives, not before.
        QVERIFY(!QFileInfo::exists(galleryDirectory()));
    }

    void applicationFolderInTheWayIsAnError()
    {
        IsolatedHome home;
        QDir().mkpath(QFileInfo(home.appDir()).absolutePath());
        QFile blocker(home.appDir());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY_THROWS_EXCEPTION(ApplicationSupportError, ensureApplicationSupportDirectory());
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_prefs_platform.moc"
