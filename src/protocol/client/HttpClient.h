#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QUrl>

#include "core/async/Lifetime.h"
#include "core/records/StoredSecurityContext.h"
#include "protocol/client/HttpClientOptions.h"
#include "protocol/client/HttpClientRequest.h"
#include "protocol/client/HttpReply.h"

class QNetworkAccessManager;
class TlsFingerprintStore;

// An HTTPS client for requests to peers. Peers present self-signed certificates, so no
// certificate authority is trusted: every handshake reaches the TlsFingerprintStore, which
// accepts the certificate only when it is the one the request expects (any, when it expects
// none). A refused certificate ends the handshake before anything of the request is sent, and
// the certificate of every answer is checked against the expectation once more. Requests that
// expect different certificates never share a connection.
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
    // Requests that expect no particular certificate: the first contact with a peer.
    QCoro::Task<HttpReply> get(const QUrl &url);
    QCoro::Task<HttpReply> postJson(const QUrl &url, const QByteArray &json);

private:
    QNetworkAccessManager &manager();

    HttpClientOptions m_options;
    TlsFingerprintStore &m_store;
    QSslConfiguration m_tls;
    QNetworkAccessManager *m_manager = nullptr;
    // Last, so it ends before any member its coroutines touch goes.
    Lifetime m_lifetime;
};

// A client with the given limits that offers this device's identity and decides certificates
// with `store`. The send timeout defaults to the connect timeout.
std::unique_ptr<HttpClient> createHttpClient(std::chrono::milliseconds connectTimeout,
    const StoredSecurityContext &context, TlsFingerprintStore &store,
    std::optional<std::chrono::milliseconds> receiveTimeout = std::nullopt,
    std::optional<std::chrono::milliseconds> sendTimeout = std::nullopt,
    std::chrono::milliseconds idleTimeout = std::chrono::seconds(15), bool decompress = true);
