#include "HttpConnection.h"

#include <QSslSocket>

#include "HttpBodyError.h"
#include "HttpBodyStream.h"
#include "HttpRequest.h"
#include "HttpServer.h"
#include "core/logging/LogSafe.h"
#include "core/logging/LogWithError.h"
#include "core/logging/Loggers.h"

namespace {
constexpr qsizetype kReadBlock = 128 * 1024;
// The socket's own read buffer; beyond it the kernel's buffers and TCP flow control hold back.
constexpr qint64 kSocketReadBuffer = 256 * 1024;
// Answers queued for a client that does not read them stop the next request from being parsed.
constexpr qint64 kWriteHighWater = 256 * 1024;
constexpr qsizetype kMaxHeadSize = 16 * 1024;
constexpr int kMaxHeaderCount = 100;
// After an answer that left a body unread, input is drained for a while before the close, so the
// client reads the answer instead of a connection reset.
constexpr int kLingerMs = 2000;
constexpr int kCloseGraceMs = 5000;

QByteArray reasonPhrase(int status)
{
    const QByteArray phrase(http_status_str(http_status(status)));
    return phrase.startsWith('<') ? QByteArray() : phrase;
}

HttpResponse bodyErrorResponse(const HttpBodyError &error)
{
    if (error.status() == 413)
        return HttpResponse::plainText(413, QStringLiteral("Request body too large"));
    if (error.status() == 400)
        return HttpResponse::plainText(400, QStringLiteral("Bad Request"));
    return HttpResponse::plainText(500, QStringLiteral("Internal Server Error"));
}
} // namespace

// Runs one route handler to its end and hands the answer to the connection, if that still exists.
struct HttpConnectionHandlerRun
{
    static QCoro::Task<> run(QPointer<HttpConnection> connection, quint64 requestNumber, HttpHandler handler,
        std::shared_ptr<HttpRequest> request, QString logTarget)
    {
        HttpResponse response;
        try {
            response = co_await handler(*request);
        } catch (const HttpBodyError &error) {
            qCDebug(lcServer).noquote() << logTarget << "body not read:" << error.what();
            response = bodyErrorResponse(error);
        } catch (const std::exception &error) {
            logWarning(
                lcServer, logTarget + QStringLiteral(" failed"), logSafe(QString::fromUtf8(error.what())));
            response = HttpResponse::plainText(500, QStringLiteral("Internal Server Error"));
        } catch (...) {
            qCWarning(lcServer).noquote() << logTarget << "failed with an unknown error";
            response = HttpResponse::plainText(500, QStringLiteral("Internal Server Error"));
        }
        if (connection)
            connection->answer(requestNumber, response);
    }
};

HttpConnection::HttpConnection(QSslSocket *socket, HttpServer *server)
    : QObject(server)
    , m_socket(socket)
    , m_server(server)
    , m_parser(kMaxHeadSize, kMaxHeaderCount)
{
    m_socket->setParent(this);
    m_socket->setReadBufferSize(kSocketReadBuffer);
    m_parser.setBodySink(
        [this](const char *data, qsizetype size) { return m_body && m_body->push(data, size); });

    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(server->idleTimeout());
    m_lingerTimer.setSingleShot(true);
    m_lingerTimer.setInterval(kLingerMs);
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(kCloseGraceMs);
    m_holdTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, &HttpConnection::onIdleTimeout);
    connect(&m_lingerTimer, &QTimer::timeout, this, &HttpConnection::closeGracefully);
    connect(&m_closeTimer, &QTimer::timeout, this, &HttpConnection::abort);
    connect(&m_holdTimer, &QTimer::timeout, this, &HttpConnection::schedulePump);

    connect(m_socket, &QSslSocket::readyRead, this, [this] {
        if (m_state == State::Lingering)
            drainInput();
        else
            pump();
    });
    connect(m_socket, &QSslSocket::encryptedBytesWritten, this, [this] {
        if (m_state == State::ReadingHead)
            schedulePump();
    });
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &HttpConnection::onSocketError);
    connect(m_socket, &QSslSocket::disconnected, this, &HttpConnection::onDisconnected);

    qCDebug(lcServer).noquote() << "Connection from" << m_socket->peerAddress().toString();
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        onDisconnected();
        return;
    }
    m_idleTimer.start();
    schedulePump();
}

HttpConnection::~HttpConnection()
{
    finishBody(0, "The connection closed");
}

void HttpConnection::abort()
{
    if (m_state == State::Closed)
        return;
    m_socket->abort();
    // abort() reports the disconnect itself only for a socket that was still connected.
    if (m_state != State::Closed)
        onDisconnected();
}

std::optional<std::chrono::steady_clock::time_point> HttpConnection::idleSince() const
{
    switch (m_state) {
    case State::ReadingHead:
        return m_waitingSince;
    case State::Lingering:
        return std::chrono::steady_clock::time_point::min();
    case State::Handling:
    case State::Closed:
        break;
    }
    return std::nullopt;
}

bool HttpConnection::isSending() const
{
    return m_socket->bytesToWrite() + m_socket->encryptedBytesToWrite() > 0;
}

QString HttpConnection::peerText() const
{
    return QStringLiteral("connection from ") + m_socket->peerAddress().toString();
}

void HttpConnection::schedulePump()
{
    if (m_pumpScheduled || m_state == State::Closed)
        return;
    m_pumpScheduled = true;
    QMetaObject::invokeMethod(this, &HttpConnection::pump, Qt::QueuedConnection);
}

void HttpConnection::pump()
{
    m_pumpScheduled = false;
    // What arrives meanwhile stays in the socket; the hold's end pumps again.
    if (m_holdTimer.isActive())
        return;
    bool waitingForClient = false;
    while (m_state == State::ReadingHead || m_state == State::Handling) {
        if (m_state == State::ReadingHead) {
            if (m_socket->bytesToWrite() + m_socket->encryptedBytesToWrite() > kWriteHighWater) {
                waitingForClient = true;
                break;
            }
        } else {
            if (!m_body || m_parser.isMessageComplete() || !m_body->wantsData())
                break;
            if (m_expectsContinue) {
                m_expectsContinue = false;
                m_socket->write(QByteArrayLiteral("HTTP/1.1 100 Continue\r\n\r\n"));
            }
        }

        if (m_inboxPosition >= m_inbox.size()) {
            m_inbox = m_socket->read(kReadBlock);
            m_inboxPosition = 0;
            if (m_inbox.isEmpty()) {
                if (m_peerClosed) {
                    endOfInput();
                    return;
                }
                waitingForClient = true;
                break;
            }
            // A head has to arrive whole within one idle period, so trickling it byte by byte
            // does not hold the connection open; a body only has to keep moving.
            if (m_state == State::Handling || !m_parser.hasStartedMessage())
                m_idleTimer.start();
        }

        const qsizetype consumed
            = m_parser.feed(m_inbox.constData() + m_inboxPosition, m_inbox.size() - m_inboxPosition);
        m_inboxPosition += consumed;

        if (m_parser.failure() != HttpRequestParser::Failure::None) {
            if (m_state == State::ReadingHead)
                answerMalformed();
            else
                finishBody(400, "Malformed request body");
            break;
        }
        if (m_state == State::ReadingHead && m_parser.hasHead()) {
            startRequest(m_parser.takeHead());
            continue;
        }
        if (m_state == State::Handling && m_parser.isMessageComplete() && m_body)
            m_body->finish();
        if (consumed == 0)
            break;
    }
    if (m_inboxPosition >= m_inbox.size()) {
        m_inbox.clear();
        m_inboxPosition = 0;
    }
    updateIdleTimer(waitingForClient);
}

void HttpConnection::startRequest(HttpRequestHead head)
{
    ++m_requestNumber;
    m_keepAlive = head.keepAlive;
    m_headRequest = head.method == "HEAD";
    m_http10 = head.httpMajor == 1 && head.httpMinor == 0;
    m_expectsContinue = head.expectsContinue;
    m_logTarget = logSafe(QString::fromUtf8(head.method + ' ' + head.path)) + QStringLiteral(" from ")
        + m_socket->peerAddress().toString();

    const std::optional<HttpServer::RouteMatch> route
        = m_server ? m_server->findRoute(head.method, head.path) : std::nullopt;
    QPointer<HttpConnection> self(this);
    m_body = std::make_shared<HttpBodyStream>(head.declaredBodySize, route ? route->bodyLimit : 0, [self] {
        if (self)
            self->schedulePump();
    });
    if (m_parser.isMessageComplete())
        m_body->finish();
    m_state = State::Handling;
    m_idleTimer.stop();

    if (!route) {
        answer(m_requestNumber, HttpResponse::plainText(404, QStringLiteral("Route not found")));
        return;
    }
    auto request = std::make_shared<HttpRequest>(
        std::move(head), m_socket->peerAddress(), m_socket->peerCertificate(), m_body);
    HttpConnectionHandlerRun::run(self, m_requestNumber, route->handler, std::move(request), m_logTarget);
}

void HttpConnection::answer(quint64 requestNumber, const HttpResponse &response)
{
    if (m_state != State::Handling || requestNumber != m_requestNumber)
        return;
    const bool bodyDone = m_parser.isMessageComplete();
    const bool malformed = m_parser.failure() != HttpRequestParser::Failure::None;
    finishBody(0, "The request was answered before its body was read");
    const bool keepAlive
        = m_keepAlive && !m_peerClosed && bodyDone && !malformed && m_server && m_server->isListening();
    qCDebug(lcServer).noquote() << m_logTarget << "->" << response.status;
    writeResponse(response, keepAlive);

    if (keepAlive) {
        m_parser.startNextMessage();
        m_state = State::ReadingHead;
        m_waitingSince = std::chrono::steady_clock::now();
        if (response.readNextAfter.count() > 0)
            m_holdTimer.start(response.readNextAfter);
        else
            schedulePump();
    } else if (!bodyDone || malformed) {
        m_state = State::Lingering;
        m_lingerTimer.start();
        drainInput();
    } else {
        closeGracefully();
    }
}

void HttpConnection::answerMalformed()
{
    qCDebug(lcServer).noquote() << "Malformed request from" << m_socket->peerAddress().toString() << "-"
                                << m_parser.failureText();
    m_keepAlive = false;
    m_headRequest = false;
    switch (m_parser.failure()) {
    case HttpRequestParser::Failure::HeadTooLarge:
        writeResponse(HttpResponse::plainText(431, QStringLiteral("Request Header Fields Too Large")), false);
        break;
    case HttpRequestParser::Failure::UnsupportedVersion:
        writeResponse(HttpResponse::plainText(505, QStringLiteral("HTTP Version Not Supported")), false);
        break;
    case HttpRequestParser::Failure::None:
    case HttpRequestParser::Failure::Malformed:
        writeResponse(HttpResponse::plainText(400, QStringLiteral("Bad Request")), false);
        break;
    }
    m_state = State::Lingering;
    m_lingerTimer.start();
    drainInput();
}

void HttpConnection::writeResponse(const HttpResponse &response, bool keepAlive)
{
    QByteArray out;
    out.reserve(160 + (m_headRequest ? 0 : response.body.size()));
    out += "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    if (!response.contentType.isEmpty())
        out += "Content-Type: " + response.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    // HTTP/1.1 keeps connections by default; an HTTP/1.0 client that asked for keep-alive is told.
    if (!keepAlive)
        out += "Connection: close\r\n";
    else if (m_http10)
        out += "Connection: keep-alive\r\n";
    out += "\r\n";
    if (!m_headRequest)
        out += response.body;
    m_socket->write(out);
}

void HttpConnection::closeGracefully()
{
    if (m_state == State::Closed || m_closeTimer.isActive())
        return;
    m_state = State::Lingering;
    m_idleTimer.stop();
    m_lingerTimer.stop();
    m_closeTimer.start();
    m_socket->disconnectFromHost();
}

void HttpConnection::drainInput()
{
    m_inbox.clear();
    m_inboxPosition = 0;
    while (m_socket->bytesAvailable() > 0) {
        if (m_socket->skip(kReadBlock) <= 0)
            break;
    }
}

void HttpConnection::onIdleTimeout()
{
    qCDebug(lcServer).noquote() << "Closing idle connection from" << m_socket->peerAddress().toString();
    if (m_state == State::Handling) {
        finishBody(0, "The connection timed out");
        abort();
    } else {
        closeGracefully();
    }
}

void HttpConnection::onSocketError(QAbstractSocket::SocketError error)
{
    // Qt reports the client's close_notify this way and leaves the connection open; a closed
    // TCP connection comes here too, just before its disconnect.
    if (error != QAbstractSocket::RemoteHostClosedError || m_peerClosed || m_state == State::Closed)
        return;
    m_peerClosed = true;
    if (m_state == State::Lingering)
        closeGracefully();
    else
        schedulePump();
}

void HttpConnection::endOfInput()
{
    if (m_state == State::Handling)
        finishBody(0, "The connection closed");
    else
        closeGracefully();
}

void HttpConnection::onDisconnected()
{
    if (m_state == State::Closed)
        return;
    m_state = State::Closed;
    m_idleTimer.stop();
    m_lingerTimer.stop();
    m_closeTimer.stop();
    m_holdTimer.stop();
    finishBody(0, "The connection closed");
    if (m_server)
        m_server->connectionClosed(this, m_socket);
    deleteLater();
}

void HttpConnection::finishBody(int status, const char *reason)
{
    if (!m_body)
        return;
    m_body->fail(status, reason);
    m_body.reset();
}

void HttpConnection::updateIdleTimer(bool waitingForClient)
{
    if (m_state == State::Closed || m_state == State::Lingering)
        return;
    if (!waitingForClient)
        m_idleTimer.stop();
    else if (!m_idleTimer.isActive())
        m_idleTimer.start();
}
