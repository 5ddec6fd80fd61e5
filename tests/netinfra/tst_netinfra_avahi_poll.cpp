// The Avahi poll adapter's contract, checked on a pipe and the clock: events reach the callback with
// the right mask, watches can be changed and freed from inside their own callbacks, and timeouts
// never fire before their deadline.
#include <QtTest>

#include "discovery/avahi/AvahiQtPoll.h"

#include <avahi-common/timeval.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct Pipe
{
    int fds[2] = { -1, -1 };
    Pipe() { QVERIFY(::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0); }
    ~Pipe()
    {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    int readEnd() const { return fds[0]; }
    int writeEnd() const { return fds[1]; }
    void put() const { QCOMPARE(::write(fds[1], "x", 1), ssize_t(1)); }
    void drain() const
    {
        char buffer[64];
        while (::read(fds[0], buffer, sizeof buffer) > 0) { }
    }
};

struct WatchLog
{
    const AvahiPoll *api = nullptr;
    int calls = 0;
    int lastFd = -1;
    AvahiWatchEvent lastEvent = AvahiWatchEvent(0);
    AvahiWatchEvent eventsSeenInside = AvahiWatchEvent(0);
    Pipe *pipe = nullptr;
    bool freeInside = false;
    bool disableInside = false;
};

void watchCallback(AvahiWatch *watch, int fd, AvahiWatchEvent event, void *userdata)
{
    auto *log = static_cast<WatchLog *>(userdata);
    ++log->calls;
    log->lastFd = fd;
    log->lastEvent = event;
    log->eventsSeenInside = log->api->watch_get_events(watch);
    if (log->pipe)
        log->pipe->drain();
    if (log->disableInside)
        log->api->watch_update(watch, AvahiWatchEvent(0));
    if (log->freeInside)
        log->api->watch_free(watch);
}

struct TimeoutLog
{
    const AvahiPoll *api = nullptr;
    QElapsedTimer clock;
    QList<qint64> firedAt;
    bool freeInside = false;
    int rearmMs = 0;
};

void timeoutCallback(AvahiTimeout *timeout, void *userdata)
{
    auto *log = static_cast<TimeoutLog *>(userdata);
    log->firedAt.append(log->clock.elapsed());
    if (log->rearmMs > 0) {
        struct timeval when;
        log->api->timeout_update(timeout, avahi_elapse_time(&when, unsigned(log->rearmMs), 0));
        log->rearmMs = 0;
    }
    if (log->freeInside)
        log->api->timeout_free(timeout);
}

// A ready descriptor's notifier fires on the next pass of the event loop; no time is involved.
// A few passes show that a call that has not come is not coming.
void runEventLoopPasses()
{
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents();
}

} // namespace

class TestAvahiPoll : public QObject
{
    Q_OBJECT
private slots:
    void readableDescriptorReachesTheCallback()
    {
        AvahiQtPoll poll;
        Pipe pipe;
        WatchLog log { poll.api() };
        log.pipe = &pipe;
        AvahiWatch *watch
            = poll.api()->watch_new(poll.api(), pipe.readEnd(), AVAHI_WATCH_IN, watchCallback, &log);
        QVERIFY(watch);

        runEventLoopPasses();
        QCOMPARE(log.calls, 0);

        pipe.put();
        QTRY_COMPARE(log.calls, 1);
        QCOMPARE(log.lastFd, pipe.readEnd());
        QCOMPARE(log.lastEvent, AVAHI_WATCH_IN);
        QCOMPARE(log.eventsSeenInside, AVAHI_WATCH_IN);
        // Outside a callback no event is pending.
        QCOMPARE(poll.api()->watch_get_events(watch), AvahiWatchEvent(0));
        poll.api()->watch_free(watch);
    }

    void writableDescriptorIsReportedOnlyWhenAskedFor()
    {
        AvahiQtPoll poll;
        Pipe pipe;
        WatchLog log { poll.api() };
        AvahiWatch *watch
            = poll.api()->watch_new(poll.api(), pipe.writeEnd(), AVAHI_WATCH_IN, watchCallback, &log);
        runEventLoopPasses();
        QCOMPARE(log.calls, 0);

        log.disableInside = true;
        poll.api()->watch_update(watch, AVAHI_WATCH_OUT);
        QTRY_COMPARE(log.calls, 1);
        QCOMPARE(log.lastEvent, AVAHI_WATCH_OUT);
        // Disabled from inside its callback: an always-writable pipe must not call again.
        runEventLoopPasses();
        QCOMPARE(log.calls, 1);
        poll.api()->watch_free(watch);
    }

    void watchFreedInsideItsCallbackIsNeverCalledAgain()
    {
        AvahiQtPoll poll;
        Pipe pipe;
        WatchLog log { poll.api() };
        log.freeInside = true;
        poll.api()->watch_new(poll.api(), pipe.readEnd(), AvahiWatchEvent(AVAHI_WATCH_IN | AVAHI_WATCH_HUP),
            watchCallback, &log);
        // Left undrained, the pipe stays readable: only freeing stops the calls.
        pipe.put();
        QTRY_COMPARE(log.calls, 1);
        runEventLoopPasses();
        QCOMPARE(log.calls, 1);
    }

    void timeoutFiresOnceNotBeforeItsDeadline()
    {
        constexpr unsigned kDeadlineMs = 80;
        AvahiQtPoll poll;
        TimeoutLog log { poll.api() };
        struct timeval when;
        log.clock.start();
        AvahiTimeout *timeout = poll.api()->timeout_new(
            poll.api(), avahi_elapse_time(&when, kDeadlineMs, 0), timeoutCallback, &log);
        QTRY_COMPARE(log.firedAt.size(), 1);
        QVERIFY2(log.firedAt.first() >= kDeadlineMs - 1, qPrintable(QString::number(log.firedAt.first())));
        // Expired timeouts stay disabled until updated: a second call would come one deadline on.
        QTest::qWait(int(2 * kDeadlineMs));
        QCOMPARE(log.firedAt.size(), 1);

        poll.api()->timeout_update(timeout, avahi_elapse_time(&when, 10, 0));
        QTRY_COMPARE(log.firedAt.size(), 2);
        poll.api()->timeout_free(timeout);
    }

    void timeoutCanBeDisabledRearmedAndFreed()
    {
        AvahiQtPoll poll;
        TimeoutLog log { poll.api() };
        struct timeval when;
        log.clock.start();

        AvahiTimeout *disabled = poll.api()->timeout_new(poll.api(), nullptr, timeoutCallback, &log);
        constexpr unsigned kCancelledDeadlineMs = 20;
        AvahiTimeout *cancelled = poll.api()->timeout_new(
            poll.api(), avahi_elapse_time(&when, kCancelledDeadlineMs, 0), timeoutCallback, &log);
        poll.api()->timeout_update(cancelled, nullptr);
        QTest::qWait(int(4 * kCancelledDeadlineMs));
        QVERIFY(log.firedAt.isEmpty());
        poll.api()->timeout_free(disabled);
        poll.api()->timeout_free(cancelled);

        // Re-armed from inside its callback, then freed from inside the second one.
        constexpr int kRearmMs = 30;
        log.rearmMs = kRearmMs;
        log.freeInside = false;
        AvahiTimeout *rearmed
            = poll.api()->timeout_new(poll.api(), avahi_elapse_time(&when, 0, 0), timeoutCallback, &log);
        QTRY_COMPARE(log.firedAt.size(), 1);
        log.freeInside = true;
        QTRY_COMPARE(log.firedAt.size(), 2);
        QVERIFY(log.firedAt[1] - log.firedAt[0] >= kRearmMs - 1);
        // Freed inside: a third call would come one re-arm interval on.
        QTest::qWait(2 * kRearmMs);
        QCOMPARE(log.firedAt.size(), 2);
        Q_UNUSED(rearmed);
    }

    void pastDeadlineFiresAtOnce()
    {
        AvahiQtPoll poll;
        TimeoutLog log { poll.api() };
        log.freeInside = true;
        struct timeval past;
        gettimeofday(&past, nullptr);
        past.tv_sec -= 5;
        log.clock.start();
        poll.api()->timeout_new(poll.api(), &past, timeoutCallback, &log);
        QTRY_COMPARE_WITH_TIMEOUT(log.firedAt.size(), 1, 20000);
        // Far short of the 5 s the deadline lies in the past, however busy the machine.
        QVERIFY2(log.firedAt.first() < 2000, qPrintable(QString::number(log.firedAt.first())));
    }
};

QTEST_GUILESS_MAIN(TestAvahiPoll)
#include "tst_netinfra_avahi_poll.moc"
