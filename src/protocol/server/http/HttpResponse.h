#pragma once

#include <chrono>

#include <QByteArray>
#include <QString>

// One answer of a route handler. The server adds the status line, Content-Length and Connection;
// the body is sent as it is (left out for HEAD requests).
struct HttpResponse
{
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    // How long the connection leaves the client's next request unread. A client refused for
    // asking too often that asks again at once costs the server little while it waits.
    std::chrono::milliseconds readNextAfter { 0 };

    // A plain-text answer, UTF-8 encoded, with the content type "text/plain; charset=utf-8".
    static HttpResponse plainText(int status, const QString &text);

    bool operator==(const HttpResponse &) const = default;
};
