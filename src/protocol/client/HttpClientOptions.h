#pragma once

#include <chrono>
#include <optional>

// The limits of one HTTP client. A limit above about 24 days is not timed at all (30 days is how
// "no limit" is written for the long-running requests).
struct HttpClientOptions
{
    // Establishing the connection (TCP and TLS), including the wait for a free connection.
    std::chrono::milliseconds connectTimeout { 2000 };
    // Sending the whole request, body included.
    std::chrono::milliseconds sendTimeout { 2000 };
    // Waiting for the whole answer once the request is sent; none waits as long as it takes.
    std::optional<std::chrono::milliseconds> receiveTimeout;
    // How long a connection is kept open for reuse after its last exchange.
    std::chrono::milliseconds idleTimeout { 15000 };
    // Ask for compressed answers and inflate them.
    bool decompress = true;
    // The most an answer may hold (after inflating); a larger one fails the request. Peers
    // answer with small JSON documents, so 1 MiB is ample.
    qint64 maxReplyBytes = 1024 * 1024;
};

// 30 days: what the long-running clients use where no limit is meant.
inline constexpr std::chrono::milliseconds kNoPracticalLimit { std::chrono::hours(24 * 30) };
