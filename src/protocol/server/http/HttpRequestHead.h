#pragma once

#include <utility>

#include <QByteArray>
#include <QList>

// The request line and headers of one request, as the parser read them.
struct HttpRequestHead
{
    QByteArray method;
    QByteArray path; // the path of the request target, still percent-encoded
    QByteArray query; // the raw query, without "?"
    QList<std::pair<QByteArray, QByteArray>> headers; // names in lower case, in arrival order
    int httpMajor = 1;
    int httpMinor = 1;
    qint64 declaredBodySize = 0; // Content-Length; 0 without one; -1 for a chunked body
    bool keepAlive = true; // the connection may carry another request after this one
    bool expectsContinue = false;
};
