#pragma once

#include <chrono>
#include <functional>
#include <utility>

#include <QtGlobal>

// A point on the monotonic clock. Discovery measures its ages, gaps and rate limits with it, so
// that setting the wall clock back or forward moves none of them.
using DiscoveryTime = std::chrono::steady_clock::time_point;

// Milliseconds from `from` to `to`; negative when `to` is the earlier.
inline qint64 millisBetween(DiscoveryTime from, DiscoveryTime to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// The current time as discovery reads it: the monotonic clock, or a source a test hands in to
// move time instead of waiting.
//
//   DiscoveryClock clock;                                   // the monotonic clock
//   DiscoveryTime now = DiscoveryTime(std::chrono::hours(1));
//   DiscoveryClock testClock([&now] { return now; });       // a test moves `now`
//
// A clock is a callable, so it also serves where a std::function<DiscoveryTime()> is taken.
class DiscoveryClock
{
public:
    using Source = std::function<DiscoveryTime()>;

    DiscoveryClock() = default;
    // An empty source means the monotonic clock.
    explicit DiscoveryClock(Source source)
        : m_source(std::move(source))
    { }

    DiscoveryTime now() const { return m_source ? m_source() : std::chrono::steady_clock::now(); }
    DiscoveryTime operator()() const { return now(); }

private:
    Source m_source;
};
