#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include "core/records/ApiRoute.h"

class CancelHandle;
class QIODevice;
struct Device;

// One request to a peer.
struct HttpClientRequest
{
    QByteArray method = "GET";
    QUrl url;
    // The SHA-1 fingerprint (any letter case) of the only certificate that may answer. None
    // accepts any certificate: only a first contact with a peer found on the network goes out so.
    std::optional<QString> expectedFingerprint;
    QByteArray body;
    // A body read from a device instead of `body` (an upload from a file); it must stay open
    // until the request has ended and know its size.
    QIODevice *bodyDevice = nullptr;
    // Content-Type defaults to "application/json" when a body is sent.
    QList<std::pair<QByteArray, QByteArray>> headers;
    std::function<void(qint64 sent, qint64 total)> onUploadProgress;
    std::shared_ptr<CancelHandle> cancelHandle;

    // A request of the route to a known device: to its address, and answered only by the
    // certificate the device is known by (a device known without one is answered by none). Every
    // request that carries a token is made so, so that no token reaches another certificate.
    static HttpClientRequest toDevice(
        const Device &device, ApiRoute route, QByteArray body = {}, const RouteQuery &query = {});
};
