#pragma once

#include <functional>
#include <utility>

#include <QDateTime>

// The current time (UTC) as discovery reads it. Rate limits, presence ages and heartbeat due
// times are stored time stamps compared with this clock when an event comes, so a test can move
// time by handing in its own source instead of waiting.
//
//   DiscoveryClock clock;                                   // the system clock
//   QDateTime now = QDateTime::currentDateTimeUtc();
//   DiscoveryClock testClock([&now] { return now; });       // a test moves `now`
//
// A clock is a callable, so it also serves where a std::function<QDateTime()> is taken.
class DiscoveryClock
{
public:
    using Source = std::function<QDateTime()>;

    DiscoveryClock() = default;
    // An empty source means the system clock.
    explicit DiscoveryClock(Source source)
        : m_source(std::move(source))
    { }

    QDateTime now() const { return m_source ? m_source() : QDateTime::currentDateTimeUtc(); }
    QDateTime operator()() const { return now(); }

private:
    Source m_source;
};
