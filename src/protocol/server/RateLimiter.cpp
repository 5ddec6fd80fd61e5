#include "protocol/server/RateLimiter.h"

#include <algorithm>

RateLimiter::RateLimiter(int capacity, std::chrono::seconds window, Clock clock)
    : m_capacity(capacity)
    , m_window(window)
    , m_clock(std::move(clock))
{ }

bool RateLimiter::allowRequest(const QString &address)
{
    const auto now = m_clock();
    m_buckets.removeIf([&](const auto &entry) { return now - entry.value().lastRefill > kBucketLifetime; });

    RateBucket bucket { m_capacity, now };
    if (const auto existing = m_buckets.constFind(address); existing != m_buckets.cend()) {
        bucket = *existing;
        const qint64 elapsed
            = std::chrono::duration_cast<std::chrono::microseconds>(now - bucket.lastRefill).count();
        const qint64 added = qint64(m_capacity) * elapsed / m_window.count();
        // Below one whole token the refill time stays, so that slow trickles add up.
        if (added >= 1) {
            bucket.tokens = int(std::min<qint64>(bucket.tokens + added, m_capacity));
            bucket.lastRefill = now;
        }
    }
    if (bucket.tokens < 1) {
        m_buckets.insert(address, bucket);
        return false;
    }
    --bucket.tokens;
    m_buckets.insert(address, bucket);
    return true;
}
