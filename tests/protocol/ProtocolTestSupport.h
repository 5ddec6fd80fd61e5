#pragma once

// Helpers of the protocol tests: a raw TLS connection that can come from any loopback address,
// and a recorder of log lines.

#include <functional>
#include <optional>

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QtTest>

// Runs the event loop until predicate holds or the time is up.
inline bool spinUntil(const std::function<bool()> &predicate, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!predicate()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

struct RawAnswer
{
    int status = 0;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(QByteArrayView name) const
    {
        for (const auto &[key, value] : headers) {
            if (name.compare(key, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
};

// One keep-alive TLS connection to 127.0.0.1:port whose source address is `source` (any
// 127.x.y.z works on the loopback interface). Writes exactly what it is given.
class RawTlsConnection
{
public:
    struct ClientIdentity
    {
        QSslKey key;
        QSslCertificate certificate;
    };

    explicit RawTlsConnection(quint16 port,
        const QHostAddress &source = QHostAddress(QStringLiteral("127.0.0.1")),
        const std::optional<ClientIdentity> &identity = std::nullopt)
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        if (identity) {
            tls.setLocalCertificate(identity->certificate);
            tls.setPrivateKey(identity->key);
        }
        m_socket.setSslConfiguration(tls);
        m_socket.bind(source);
        QObject::connect(&m_socket, &QSslSocket::readyRead, [this] { m_received += m_socket.readAll(); });
        m_socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        spinUntil([this] {
            return m_socket.isEncrypted() || m_socket.state() == QAbstractSocket::UnconnectedState;
        });
    }

    bool isEncrypted() const { return m_socket.isEncrypted(); }
    QSslCertificate serverCertificate() const { return m_socket.peerCertificate(); }
    bool isClosed() const { return m_socket.state() == QAbstractSocket::UnconnectedState; }

    void send(const QByteArray &bytes) { m_socket.write(bytes); }
    // Cuts the connection at once, as a peer that crashes or loses its link would.
    void abort() { m_socket.abort(); }
    // Waits until what was sent has left the socket.
    bool flush()
    {
        return spinUntil([this] { return m_socket.bytesToWrite() == 0; });
    }

    // Sends a request with Content-Length for the body and reads its answer.
    std::optional<RawAnswer> request(const QByteArray &method, const QByteArray &target,
        const QByteArray &body = {}, const QByteArray &contentType = "application/json")
    {
        QByteArray head = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        if (!body.isEmpty() || method == "POST")
            head += "Content-Type: " + contentType + "\r\nContent-Length: " + QByteArray::number(body.size())
                + "\r\n";
        send(head + "\r\n" + body);
        return readAnswer();
    }

    std::optional<RawAnswer> readAnswer(int timeoutMs = 10000)
    {
        std::optional<RawAnswer> answer;
        spinUntil([&] { return (answer = takeAnswer()).has_value() || (isClosed() && m_received.isEmpty()); },
            timeoutMs);
        return answer;
    }

private:
    std::optional<RawAnswer> takeAnswer()
    {
        const qsizetype headEnd = m_received.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return std::nullopt;
        const QList<QByteArray> lines = m_received.left(headEnd).split('\n');
        RawAnswer answer;
        const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
        if (statusLine.size() < 2)
            return std::nullopt;
        answer.status = statusLine[1].toInt();
        qint64 length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            const QByteArray name = lines[i].left(colon).trimmed();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            answer.headers.append({ name, value });
            if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        if (m_received.size() < headEnd + 4 + length)
            return std::nullopt;
        answer.body = m_received.mid(headEnd + 4, length);
        m_received.remove(0, headEnd + 4 + length);
        return answer;
    }

    QSslSocket m_socket;
    QByteArray m_received;
};

// Records the messages of one logging category while it lives, at INFO and above unless debug
// lines are asked for (the rest passes on).
class LogRecorder
{
public:
    explicit LogRecorder(const char *category, bool withDebug = false)
        : m_category(category)
        , m_withDebug(withDebug)
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&LogRecorder::handle);
    }
    ~LogRecorder()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }

    QStringList lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        LogRecorder *self = s_current;
        if (self && (type != QtDebugMsg || self->m_withDebug) && context.category
            && qstrcmp(context.category, self->m_category) == 0)
            self->m_lines.append(text);
        else if (self && self->m_previous)
            self->m_previous(type, context, text);
    }

    static inline LogRecorder *s_current = nullptr;
    const char *m_category;
    bool m_withDebug;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};
