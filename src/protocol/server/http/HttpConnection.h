#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <QAbstractSocket>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "HttpRequestParser.h"
#include "HttpResponse.h"

class HttpBodyStream;
class HttpServer;
class QSslSocket;

// One client connection of the HttpServer: parses its requests one at a time, runs the route
// handler of each and writes the answers in order. Internal to the HTTP layer.
//
// Input is read only while something wants it (a request head, or body the handler asked for),
// and the socket's own buffer is bounded, so a client that sends faster than the handler takes
// is held back by TCP flow control rather than by memory.
class HttpConnection : public QObject
{
    Q_OBJECT

public:
    HttpConnection(QSslSocket *socket, HttpServer *server);
    ~HttpConnection() override;

    // Drops the connection at once, without a TLS close.
    void abort();

    // Since when the connection has been waiting for its client to send a request; nullopt while
    // a request is handled. A connection on its way out has waited since ever.
    std::optional<std::chrono::steady_clock::time_point> idleSince() const;
    // Part of an answer has not left the process yet; dropping the connection now would cut it.
    bool isSending() const;
    // "connection from <address>", for log lines.
    QString peerText() const;

private:
    enum class State {
        ReadingHead, // waiting for (the rest of) a request head
        Handling, // a handler runs; its body is parsed as it asks for it
        Lingering, // answered and closing; input still arriving is drained, not parsed
        Closed
    };

    void pump();
    void schedulePump();
    void startRequest(HttpRequestHead head);
    void answer(quint64 requestNumber, const HttpResponse &response);
    void answerMalformed();
    void writeResponse(const HttpResponse &response, bool keepAlive);
    void closeGracefully();
    void drainInput();
    void onIdleTimeout();
    void onSocketError(QAbstractSocket::SocketError error);
    void endOfInput();
    void onDisconnected();
    void finishBody(int status, const char *reason);
    void updateIdleTimer(bool waitingForClient);

    QSslSocket *m_socket;
    QPointer<HttpServer> m_server;
    HttpRequestParser m_parser;
    QByteArray m_inbox;
    qsizetype m_inboxPosition = 0;
    State m_state = State::ReadingHead;
    std::shared_ptr<HttpBodyStream> m_body;
    quint64 m_requestNumber = 0;
    bool m_keepAlive = false;
    bool m_headRequest = false;
    bool m_http10 = false;
    bool m_expectsContinue = false;
    bool m_pumpScheduled = false;
    // The client closed its side (TLS close_notify): what it sent is answered, then the
    // connection closes.
    bool m_peerClosed = false;
    std::chrono::steady_clock::time_point m_waitingSince = std::chrono::steady_clock::now();
    QString m_logTarget;
    QTimer m_idleTimer;
    QTimer m_lingerTimer;
    QTimer m_closeTimer;
    // Runs while the client's next request is left unread (HttpResponse::readNextAfter).
    QTimer m_holdTimer;

    friend struct HttpConnectionHandlerRun;
};
