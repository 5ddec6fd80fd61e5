#include "protocol/client/HttpClient.h"

#include <climits>
#include <stdexcept>

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include "core/platform/EventLoopTurn.h"
#include "core/records/CancelHandle.h"
#include "core/records/JsonReading.h"
#include "protocol/client/HttpError.h"
#include "protocol/client/TlsFingerprintStore.h"
#include "protocol/security/DeviceIdentity.h"

namespace {

using std::chrono::milliseconds;

// The reply of one exchange, let go through the event loop once the exchange is over. Its
// manager may be gone by then (with the client), and the reply with it.
class ReplyHandle
{
public:
    explicit ReplyHandle(QNetworkReply *reply)
        : m_reply(reply)
    { }
    ReplyHandle(const ReplyHandle &) = delete;
    ReplyHandle &operator=(const ReplyHandle &) = delete;
    ~ReplyHandle()
    {
        if (m_reply)
            m_reply->deleteLater();
    }

    QNetworkReply *get() const { return m_reply; }
    QNetworkReply *operator->() const { return m_reply; }
    explicit operator bool() const { return !m_reply.isNull(); }

private:
    QPointer<QNetworkReply> m_reply;
};

QString endpointText(const QUrl &url)
{
    return url.host() + QLatin1Char(':') + QString::number(url.port(443));
}

// Follows one exchange through its phases (connecting, sending, receiving), each under its own
// limit, and makes the certificate decision when the handshake asks for it.
class ExchangeWatch : public QObject
{
public:
    enum class Phase { connecting, sending, receiving };

    ExchangeWatch(QNetworkReply *reply, const HttpClientOptions &options, TlsFingerprintStore &store,
        const HttpClientRequest &request)
        : QObject(reply)
        , m_reply(reply)
        , m_options(options)
        , m_url(request.url)
        , m_bodySent(request.bodyDevice ? request.bodyDevice->size() == 0 : request.body.isEmpty())
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &ExchangeWatch::onTimeout);
        startTimer(m_options.connectTimeout);

        connect(reply, &QNetworkReply::sslErrors, this,
            [this, &store, expected = request.expectedFingerprint](const QList<QSslError> &errors) {
                QSslCertificate certificate = m_reply->sslConfiguration().peerCertificate();
                if (certificate.isNull() && !errors.isEmpty())
                    certificate = errors.first().certificate();
                if (!certificate.isNull()
                    && store.checkPeerCertificate(certificate, m_url.host(), m_url.port(443), expected)) {
                    m_reply->ignoreSslErrors();
                } else {
                    m_certificateRefused = true;
                }
            });
        connect(reply, &QNetworkReply::encrypted, this, [this] {
            m_connected = true;
            enter(Phase::sending);
        });
        connect(reply, &QNetworkReply::uploadProgress, this,
            [this, progress = request.onUploadProgress](qint64 sent, qint64 total) {
                if (sent > 0) {
                    m_connected = true;
                    enter(Phase::sending);
                }
                if (total > 0 && sent >= total) {
                    m_bodySent = true;
                    enter(Phase::receiving);
                }
                if (progress)
                    progress(sent, total);
            });
        // Qt reports the request as sent once its head is out; the wait for the answer starts only
        // when the body is out too, so that a long upload is not cut by the receive limit.
        connect(reply, &QNetworkReply::requestSent, this, [this] {
            m_connected = true;
            if (m_bodySent)
                enter(Phase::receiving);
            else
                enter(Phase::sending);
        });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
            m_connected = true;
            enter(Phase::receiving);
            checkReplySize();
        });
        // The reply buffers the whole answer; beyond the cap it stops reading from the peer, so
        // an endless answer is noticed here without being held.
        reply->setReadBufferSize(m_options.maxReplyBytes + 1);
        connect(reply, &QNetworkReply::readyRead, this, &ExchangeWatch::checkReplySize);
        connect(reply, &QNetworkReply::finished, &m_timer, &QTimer::stop);
        if (request.cancelHandle) {
            connect(request.cancelHandle.get(), &CancelHandle::cancelled, this, [this] {
                m_canceled = true;
                m_reply->abort();
            });
        }
    }

    bool connected() const { return m_connected; }
    bool certificateRefused() const { return m_certificateRefused; }
    bool canceled() const { return m_canceled; }
    bool replyTooLarge() const { return m_replyTooLarge; }
    std::optional<QString> timeoutText() const { return m_timeoutText; }

private:
    void checkReplySize()
    {
        const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
        const bool tooLarge = m_reply->bytesAvailable() > m_options.maxReplyBytes
            || (declared.isValid() && declared.toLongLong() > m_options.maxReplyBytes);
        if (!tooLarge || m_replyTooLarge)
            return;
        m_replyTooLarge = true;
        m_timer.stop();
        m_reply->abort();
    }

    void enter(Phase phase)
    {
        if (phase <= m_phase || m_timeoutText)
            return;
        m_phase = phase;
        if (phase == Phase::sending)
            startTimer(m_options.sendTimeout);
        else if (m_options.receiveTimeout)
            startTimer(*m_options.receiveTimeout);
        else
            m_timer.stop();
    }

    void startTimer(milliseconds limit)
    {
        // QTimer counts in int milliseconds; anything longer is meant as no limit.
        if (limit.count() > INT_MAX)
            m_timer.stop();
        else
            m_timer.start(limit);
    }

    void onTimeout()
    {
        const QString endpoint = endpointText(m_url);
        switch (m_phase) {
        case Phase::connecting:
            m_timeoutText = QStringLiteral("Could not connect to %1 within %2 ms")
                                .arg(endpoint)
                                .arg(m_options.connectTimeout.count());
            break;
        case Phase::sending:
            m_timeoutText = QStringLiteral("Sending the request to %1 took longer than %2 ms")
                                .arg(endpoint)
                                .arg(m_options.sendTimeout.count());
            break;
        case Phase::receiving:
            m_timeoutText = QStringLiteral("No answer from %1 within %2 ms")
                                .arg(endpoint)
                                .arg(m_options.receiveTimeout.value_or(milliseconds(0)).count());
            break;
        }
        m_reply->abort();
    }

    QNetworkReply *m_reply;
    const HttpClientOptions m_options;
    const QUrl m_url;
    QTimer m_timer;
    Phase m_phase = Phase::connecting;
    bool m_connected = false;
    bool m_bodySent;
    bool m_certificateRefused = false;
    bool m_canceled = false;
    bool m_replyTooLarge = false;
    std::optional<QString> m_timeoutText;
};

bool isConnectionError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return false;
    }
}

bool isTransportError(QNetworkReply::NetworkError error)
{
    return error > QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError;
}

HttpReply readReply(QNetworkReply &reply, int status)
{
    HttpReply result;
    result.status = status;
    result.headers = reply.rawHeaderPairs();
    result.body = reply.readAll();
    if (!result.body.isEmpty()) {
        try {
            result.json = parseJsonText(result.body, "answer");
        } catch (const std::exception &) {
            // Not JSON: the body stays as it came.
        }
    }
    const QSslCertificate certificate = reply.sslConfiguration().peerCertificate();
    if (!certificate.isNull())
        result.peerFingerprint = fingerprintOfDer(certificate.toDer());
    return result;
}

} // namespace

HttpClient::HttpClient(
    HttpClientOptions options, TlsFingerprintStore &store, std::optional<Identity> identity, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_store(store)
{
    m_tls = QSslConfiguration::defaultConfiguration();
    m_tls.setProtocol(QSsl::TlsV1_2OrLater);
    // No authority is trusted, so every certificate a peer shows comes to the fingerprint store.
    // The peer verify name keeps connections apart (send()); it is no host name, so it is not
    // sent as the server name either.
    m_tls.setCaCertificates({});
    m_tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_tls.setSslOption(QSsl::SslOptionDisableServerNameIndication, true);
    if (identity) {
        m_tls.setLocalCertificate(identity->certificate);
        m_tls.setPrivateKey(identity->privateKey);
    }
}

HttpClient::~HttpClient() = default;

HttpClient::Identity HttpClient::identityOf(const StoredSecurityContext &context)
{
    Identity identity { QSslKey(toPrivateKeyPem(context.privateKey).toLatin1(), QSsl::Rsa, QSsl::Pem),
        QSslCertificate(toCertificatePem(context.certificate).toLatin1(), QSsl::Pem) };
    if (identity.privateKey.isNull() || identity.certificate.isNull())
        throw std::runtime_error("This device's key or certificate does not parse");
    return identity;
}

QNetworkAccessManager &HttpClient::manager()
{
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(this);
        m_manager->setProxy(QNetworkProxy::NoProxy);
        m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        m_manager->setAutoDeleteReplies(false);
    }
    return *m_manager;
}

QCoro::Task<HttpReply> HttpClient::get(const QUrl &url)
{
    return send(HttpClientRequest { .method = "GET", .url = url });
}

QCoro::Task<HttpReply> HttpClient::postJson(const QUrl &url, const QByteArray &json)
{
    return send(HttpClientRequest { .method = "POST", .url = url, .body = json });
}

QCoro::Task<HttpReply> HttpClient::send(HttpClientRequest request)
{
    const QString url = request.url.toString();
    if (request.cancelHandle && request.cancelHandle->isCancelled())
        throw HttpError(HttpError::Kind::canceled, QStringLiteral("The request was canceled"), url);

    QNetworkRequest networkRequest(request.url);
    networkRequest.setSslConfiguration(m_tls);
    // A kept-alive connection makes no new handshake, so it must only ever carry requests that
    // its own handshake decided for. Qt keeps connections apart by the peer verify name: each
    // expectation gets connections of its own, and two requests to one address that expect
    // different certificates never meet on one connection.
    if (request.expectedFingerprint)
        networkRequest.setPeerVerifyName(QStringLiteral("expect-") + request.expectedFingerprint->toLower());
    networkRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    networkRequest.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute,
        int(std::chrono::duration_cast<std::chrono::seconds>(m_options.idleTimeout).count()));
    if (!m_options.decompress)
        networkRequest.setRawHeader("Accept-Encoding", "identity");
    const bool hasBody = request.bodyDevice || request.method != "GET";
    bool hasContentType = false;
    for (const auto &[name, value] : request.headers) {
        networkRequest.setRawHeader(name, value);
        hasContentType = hasContentType || name.compare("content-type", Qt::CaseInsensitive) == 0;
    }
    if (hasBody && !hasContentType)
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));

    QNetworkAccessManager &network = manager();
    const LifetimeWatch alive = m_lifetime.watch();
    const ReplyHandle reply(request.bodyDevice
            ? network.sendCustomRequest(networkRequest, request.method, request.bodyDevice)
            : request.method == "GET"
            ? network.get(networkRequest)
            : network.sendCustomRequest(networkRequest, request.method, request.body));
    const QPointer<ExchangeWatch> watch = new ExchangeWatch(reply.get(), m_options, m_store, request);

    co_await reply.get();
    // The reply resumes this inside its signal (an abort by the time limit, a cancel), and the
    // caller may destroy this client, its manager and the reply as soon as the answer is in.
    co_await NextEventLoopTurn();

    if (!alive || !reply || !watch)
        throw HttpError(
            HttpError::Kind::other, QStringLiteral("The request to %1 was dropped").arg(url), url);
    if (watch->canceled())
        throw HttpError(HttpError::Kind::canceled, QStringLiteral("The request was canceled"), url);
    if (watch->replyTooLarge())
        throw HttpError(HttpError::Kind::other,
            QStringLiteral("The answer of %1 is larger than %2 bytes")
                .arg(endpointText(request.url))
                .arg(m_options.maxReplyBytes),
            url);
    if (const std::optional<QString> timeout = watch->timeoutText())
        throw HttpError(HttpError::Kind::timeout, *timeout, url);
    if (watch->certificateRefused()) {
        throw HttpError(HttpError::Kind::connection,
            QStringLiteral("The certificate of %1 is not the one expected there")
                .arg(endpointText(request.url)),
            url);
    }

    const QNetworkReply::NetworkError error = reply->error();
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    const bool success = status >= 200 && status <= 299;
    if (status == 0 || (success && isTransportError(error))) {
        const bool connectionFailure = isConnectionError(error)
            || (error == QNetworkReply::RemoteHostClosedError && !watch->connected());
        throw HttpError(connectionFailure ? HttpError::Kind::connection : HttpError::Kind::other,
            reply->errorString(), url);
    }

    HttpReply answer = readReply(*reply.get(), status);
    // The handshake decided already; the answer's own certificate is checked again, so that no
    // answer of another certificate gets through, whatever connection it came on.
    if (!TlsFingerprintStore::isExpected(answer.peerFingerprint, request.expectedFingerprint)) {
        throw HttpError(HttpError::Kind::connection,
            QStringLiteral("The certificate of %1 is not the one expected there")
                .arg(endpointText(request.url)),
            url);
    }
    if (!success)
        throw HttpError(HttpError::Kind::status,
            QStringLiteral("HTTP status %1 from %2").arg(status).arg(url), url, std::move(answer));
    co_return answer;
}

std::unique_ptr<HttpClient> createHttpClient(std::chrono::milliseconds connectTimeout,
    const StoredSecurityContext &context, TlsFingerprintStore &store,
    std::optional<std::chrono::milliseconds> receiveTimeout,
    std::optional<std::chrono::milliseconds> sendTimeout, std::chrono::milliseconds idleTimeout,
    bool decompress)
{
    const HttpClientOptions options {
        .connectTimeout = connectTimeout,
        .sendTimeout = sendTimeout.value_or(connectTimeout),
        .receiveTimeout = receiveTimeout,
        .idleTimeout = idleTimeout,
        .decompress = decompress,
    };
    return std::make_unique<HttpClient>(options, store, HttpClient::identityOf(context));
}
