#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QUrl>

#include "core/records/StoredSecurityContext.h"
#include "protocol/client/HttpClientOptions.h"
#include "protocol/client/HttpReply.h"

class CancelHandle;
class QIODevice;
class QNetworkAccessManager;
class TlsFingerprintStore;

// One request to a peer.
struct HttpClientRequest
{
    QByteArray method = "GET";
    QUrl url;
    QByteArray body;
    // A body read from a device instead of `body` (an upload from a file); it must stay open
    // until the request has ended and know its size.
    QIODevice *bodyDevice = nullptr;
    // Content-Type defaults to "application/json" when a body is sent.
    QList<std::pair<QByteArray, QByteArray>> headers;
    std::function<void(qint64 sent, qint64 total)> onUploadProgress;
    std::shared_ptr<CancelHandle> cancelHandle;
};

// An HTTPS client for requests to peers. Peers present self-signed certificates, so no
// certificate authority is trusted: every handshake reaches the TlsFingerprintStore, which
// accepts or refuses the certificate (a pinned endpoint accepts only a pinned fingerprint).
// A refused certificate ends the handshake before anything of the request is sent.
//
// This device's own key and certificate are offered to servers that ask for a client
// certificate, which is how a peer's server learns who is calling.
//
// send() completes with the answer when its status is 200-299; otherwise it throws HttpError
// (an answer outside 200-299 as Kind::status, carrying the reply). HTTP/2, proxies, redirects
// and cookies are not used. Connections are reused (at most 6 per host) and kept open for the
// idle timeout.
class HttpClient : public QObject
{
    Q_OBJECT

public:
    struct Identity
    {
        QSslKey privateKey;
        QSslCertificate certificate;
    };

    HttpClient(HttpClientOptions options, TlsFingerprintStore &store, std::optional<Identity> identity,
        QObject *parent = nullptr);
    ~HttpClient() override;

    // The key and certificate of a stored identity; throws std::runtime_error when they do not parse.
    static Identity identityOf(const StoredSecurityContext &context);

    const HttpClientOptions &options() const { return m_options; }

    QCoro::Task<HttpReply> send(HttpClientRequest request);
    QCoro::Task<HttpReply> get(const QUrl &url);
    QCoro::Task<HttpReply> postJson(const QUrl &url, const QByteArray &json);

private:
    // Counts an exchange against the manager it goes through, so that a retired manager is let
    // go after its last exchange.
    class ManagerUse
    {
    public:
        ManagerUse(HttpClient &client, QNetworkAccessManager &manager);
        ManagerUse(const ManagerUse &) = delete;
        ManagerUse &operator=(const ManagerUse &) = delete;
        ~ManagerUse();

    private:
        QPointer<HttpClient> m_client;
        QNetworkAccessManager *m_manager;
    };

    QNetworkAccessManager &manager();
    // Later requests go through a new manager without kept-alive connections; exchanges in
    // flight end on the old one.
    void retireManager();

    HttpClientOptions m_options;
    TlsFingerprintStore &m_store;
    QSslConfiguration m_tls;
    QNetworkAccessManager *m_manager = nullptr;
    QHash<QNetworkAccessManager *, int> m_exchangesInFlight;
};

// A client with the given limits that offers this device's identity and decides certificates
// with `store`. The send timeout defaults to the connect timeout.
std::unique_ptr<HttpClient> createHttpClient(std::chrono::milliseconds connectTimeout,
    const StoredSecurityContext &context, TlsFingerprintStore &store,
    std::optional<std::chrono::milliseconds> receiveTimeout = std::nullopt,
    std::optional<std::chrono::milliseconds> sendTimeout = std::nullopt,
    std::chrono::milliseconds idleTimeout = std::chrono::seconds(15), bool decompress = true);
