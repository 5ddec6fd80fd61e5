// The heartbeat's ages under clocks the test moves for the whole process: the wall clock set back
// or forward while the monotonic clock runs on. Discovery's ages follow the monotonic clock alone,
// so a device that went quiet is pruned however the wall clock was set, and one just seen stays.
//
// Each function below takes the place of the C library's for the whole process (Qt and the
// standard library included), so the test moves the clocks that the program itself reads.
#include <atomic>
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <QtTest>

#include "../devices/DevicesTestSupport.h"
#include "discovery/Heartbeat.h"
#include "discovery/NearbyDevicesNotifier.h"
#include "discovery/NearbyPresence.h"

namespace {

// Added to every reading. The monotonic offset only grows, so Qt's timers never see that clock
// go back, and it moves the test's thread alone: the test library's watchdog keeps real time.
std::atomic<qint64> wallOffsetSeconds { 0 };
thread_local qint64 monotonicOffsetSeconds = 0;

} // namespace

extern "C" int clock_gettime(clockid_t clock, struct timespec *time) noexcept
{
    if (syscall(SYS_clock_gettime, clock, time) != 0)
        return -1;
    if (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE)
        time->tv_sec += wallOffsetSeconds;
    else if (clock == CLOCK_MONOTONIC || clock == CLOCK_MONOTONIC_COARSE || clock == CLOCK_MONOTONIC_RAW
        || clock == CLOCK_BOOTTIME)
        time->tv_sec += monotonicOffsetSeconds;
    return 0;
}

extern "C" int gettimeofday(struct timeval *time, void *) noexcept
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    time->tv_sec = now.tv_sec;
    time->tv_usec = now.tv_nsec / 1000;
    return 0;
}

class TestHeartbeatClocks : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { wallOffsetSeconds = 0; }

    // A device is pruned once nobody has seen it for 600 s.
    void pruningFollowsTheMonotonicClock_data()
    {
        QTest::addColumn<qint64>("wallShift");
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<bool>("pruned");
        QTest::newRow("wall clock set back an hour, 601 s pass") << qint64(-3600) << qint64(601) << true;
        QTest::newRow("wall clock set forward an hour, 1 s passes") << qint64(3600) << qint64(1) << false;
    }
    void pruningFollowsTheMonotonicClock()
    {
        QFETCH(qint64, wallShift);
        QFETCH(qint64, elapsed);
        QFETCH(bool, pruned);
        const QDateTime wallBefore = QDateTime::currentDateTimeUtc();
        const auto monotonicBefore = std::chrono::steady_clock::now();

        NearbyDevicesNotifier nearby;
        NearbyPresence presence(nearby);
        HeartbeatOptions quiet;
        quiet.interval = std::chrono::hours(1);
        Heartbeat heartbeat(presence, HeartbeatLinks {}, quiet);
        const Device desk = nearbyDevice(QStringLiteral("10.0.0.5"), QStringLiteral("fp5"));
        presence.registerDevice(desk);

        wallOffsetSeconds += wallShift;
        monotonicOffsetSeconds += elapsed;
        // The clocks the program reads did move.
        QVERIFY(qAbs(wallBefore.secsTo(QDateTime::currentDateTimeUtc()) - wallShift) <= 5);
        QVERIFY(std::chrono::steady_clock::now() - monotonicBefore >= std::chrono::seconds(elapsed));

        heartbeat.pruneStale();
        QCOMPARE(nearby.knowsIp(desk.ip), !pruned);
    }
};

QTEST_GUILESS_MAIN(TestHeartbeatClocks)
#include "tst_heartbeat_clocks.moc"
