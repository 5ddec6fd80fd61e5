#include "discovery/avahi/AvahiQtPoll.h"

#include <QSocketNotifier>
#include <QTimer>

#include <avahi-common/timeval.h>

#include <algorithm>
#include <limits>

// Avahi frees watches and timeouts from inside their own callbacks, so a freed object is only
// marked dead and deleted once control is back in the event loop; until then its callback never runs
// again. Objects still alive when the adapter goes are deleted with it (they are its children).

struct AvahiWatch final : public QObject
{
    AvahiWatch(QObject *owner, int fd, AvahiWatchEvent events, AvahiWatchCallback callback, void *userdata)
        : QObject(owner)
        , m_fd(fd)
        , m_callback(callback)
        , m_userdata(userdata)
        , m_read(fd, QSocketNotifier::Read)
        , m_write(fd, QSocketNotifier::Write)
    {
        connect(&m_read, &QSocketNotifier::activated, this, [this] { dispatch(AVAHI_WATCH_IN); });
        connect(&m_write, &QSocketNotifier::activated, this, [this] { dispatch(AVAHI_WATCH_OUT); });
        setEvents(events);
    }

    void setEvents(AvahiWatchEvent events)
    {
        if (m_dead)
            return;
        // Errors and hang-ups make a descriptor readable, so the read notifier reports them too.
        m_read.setEnabled(events & (AVAHI_WATCH_IN | AVAHI_WATCH_ERR | AVAHI_WATCH_HUP));
        m_write.setEnabled(events & AVAHI_WATCH_OUT);
    }

    AvahiWatchEvent happened() const { return m_happened; }

    void release()
    {
        m_dead = true;
        m_read.setEnabled(false);
        m_write.setEnabled(false);
        deleteLater();
    }

private:
    void dispatch(AvahiWatchEvent event)
    {
        if (m_dead)
            return;
        m_happened = event;
        m_callback(this, m_fd, event, m_userdata);
        m_happened = AvahiWatchEvent(0);
    }

    int m_fd;
    AvahiWatchCallback m_callback;
    void *m_userdata;
    AvahiWatchEvent m_happened = AvahiWatchEvent(0);
    bool m_dead = false;
    QSocketNotifier m_read;
    QSocketNotifier m_write;
};

struct AvahiTimeout final : public QObject
{
    AvahiTimeout(QObject *owner, const struct timeval *when, AvahiTimeoutCallback callback, void *userdata)
        : QObject(owner)
        , m_callback(callback)
        , m_userdata(userdata)
    {
        m_timer.setSingleShot(true);
        // A coarse timer may fire early, and Avahi would then find its deadline not yet reached.
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (!m_dead)
                m_callback(this, m_userdata);
        });
        update(when);
    }

    void update(const struct timeval *when)
    {
        if (m_dead)
            return;
        if (!when) {
            m_timer.stop();
            return;
        }
        // The deadline is absolute wall-clock time; round up so the callback never runs before it.
        const AvahiUsec remaining = -avahi_age(when);
        const qint64 ms = std::max<AvahiUsec>(0, (remaining + 999) / 1000);
        m_timer.start(int(std::min<qint64>(ms, std::numeric_limits<int>::max())));
    }

    void release()
    {
        m_dead = true;
        m_timer.stop();
        deleteLater();
    }

private:
    AvahiTimeoutCallback m_callback;
    void *m_userdata;
    bool m_dead = false;
    QTimer m_timer;
};

namespace {

AvahiQtPoll *ownerOf(const AvahiPoll *api)
{
    return static_cast<AvahiQtPoll *>(api->userdata);
}

AvahiWatch *watchNew(
    const AvahiPoll *api, int fd, AvahiWatchEvent events, AvahiWatchCallback callback, void *userdata)
{
    return new AvahiWatch(ownerOf(api), fd, events, callback, userdata);
}

void watchUpdate(AvahiWatch *watch, AvahiWatchEvent events)
{
    watch->setEvents(events);
}

AvahiWatchEvent watchGetEvents(AvahiWatch *watch)
{
    return watch->happened();
}

void watchFree(AvahiWatch *watch)
{
    watch->release();
}

AvahiTimeout *timeoutNew(
    const AvahiPoll *api, const struct timeval *when, AvahiTimeoutCallback callback, void *userdata)
{
    return new AvahiTimeout(ownerOf(api), when, callback, userdata);
}

void timeoutUpdate(AvahiTimeout *timeout, const struct timeval *when)
{
    timeout->update(when);
}

void timeoutFree(AvahiTimeout *timeout)
{
    timeout->release();
}

} // namespace

AvahiQtPoll::AvahiQtPoll(QObject *parent)
    : QObject(parent)
{
    m_api.userdata = this;
    m_api.watch_new = watchNew;
    m_api.watch_update = watchUpdate;
    m_api.watch_get_events = watchGetEvents;
    m_api.watch_free = watchFree;
    m_api.timeout_new = timeoutNew;
    m_api.timeout_update = timeoutUpdate;
    m_api.timeout_free = timeoutFree;
}

AvahiQtPoll::~AvahiQtPoll() = default;
