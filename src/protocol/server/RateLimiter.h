#pragma once

#include <chrono>
#include <functional>

#include <QHash>
#include <QString>

// One caller's tokens.
struct RateBucket
{
    int tokens = 0;
    std::chrono::steady_clock::time_point lastRefill;

    bool operator==(const RateBucket &) const = default;
};

// Per-caller token buckets: a caller may make `capacity` requests at once and then one more
// every window / capacity. Buckets of callers that stayed away for more than 120 s are dropped,
// so such a caller starts again with a full bucket.
class RateLimiter
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::seconds kBucketLifetime { 120 };

    explicit RateLimiter(int capacity, std::chrono::seconds window = std::chrono::seconds(60),
        Clock clock = &std::chrono::steady_clock::now);

    // Takes one token of the caller's bucket; false when it has none.
    bool allowRequest(const QString &address);

    int capacity() const { return m_capacity; }
    const QHash<QString, RateBucket> &buckets() const { return m_buckets; }

private:
    const int m_capacity;
    const std::chrono::microseconds m_window;
    Clock m_clock;
    QHash<QString, RateBucket> m_buckets;
};

inline bool allowRequest(RateLimiter &limiter, const QString &address)
{
    return limiter.allowRequest(address);
}
