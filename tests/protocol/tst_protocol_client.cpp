// The HTTP clients against real TLS servers on loopback: the certificate decision, this
// device's own certificate, the three limits, error answers and cancellation.

#include <QNetworkReply>
#include <QTcpServer>
#include <QtTest>

#include "ProtocolTestSupport.h"
#include "TaskWait.h"
#include "core/platform/Delay.h"
#include "core/records/CancelHandle.h"
#include "core/records/Device.h"
#include "protocol/client/HttpClient.h"
#include "protocol/client/HttpError.h"
#include "protocol/client/PeerErrorText.h"
#include "protocol/client/TlsFingerprintStore.h"
#include "protocol/security/DeviceIdentity.h"
#include "protocol/server/JsonResponse.h"
#include "protocol/server/RequestCaller.h"
#include "protocol/server/http/HttpRequest.h"
#include "protocol/server/http/HttpServer.h"

using namespace std::chrono_literals;

namespace {

// A TLS server on 127.0.0.1 with an identity of its own.
struct TestServer
{
    StoredSecurityContext identity = createStoredSecurityContext(QStringLiteral("Server"));
    HttpServer server;
    int handled = 0;
    int hesitantDone = 0;

    TestServer()
    {
        server.setTlsIdentityPem(toPrivateKeyPem(identity.privateKey).toLatin1(),
            toCertificatePem(identity.certificate).toLatin1());
        server.addRoute(
            "POST", QStringLiteral("/echo"), [this](HttpRequest &request) -> QCoro::Task<HttpResponse> {
                ++handled;
                const std::optional<QByteArray> body = co_await request.readBody();
                co_return HttpResponse { 200, "application/octet-stream", body.value_or(QByteArray()) };
            });
        server.addRoute(
            "GET", QStringLiteral("/caller"), [](HttpRequest &request) -> QCoro::Task<HttpResponse> {
                co_return HttpResponse::plainText(
                    200, callerFingerprint(request).value_or(QStringLiteral("none")));
            });
        server.addRoute("GET", QStringLiteral("/busy"), [](HttpRequest &) -> QCoro::Task<HttpResponse> {
            co_return jsonError(409, QStringLiteral("No session"), QStringLiteral("SESSION_INVALID"));
        });
        server.addRoute("GET", QStringLiteral("/slow"), [this](HttpRequest &) -> QCoro::Task<HttpResponse> {
            ++handled;
            co_await delayMillis(3000);
            co_return jsonResponse(200);
        });
        // Takes nothing of the body for a while, then all of it: the client is still sending when
        // the wait ends.
        server.addRoute(
            "POST", QStringLiteral("/hesitant"), [this](HttpRequest &request) -> QCoro::Task<HttpResponse> {
                ++handled;
                co_await delayMillis(2500);
                std::optional<QByteArray> body;
                try {
                    body = co_await request.readBody();
                } catch (const std::exception &) { }
                ++hesitantDone;
                co_return HttpResponse::plainText(200, QString::number(body ? body->size() : -1));
            });
        // A JSON text of exactly the asked number of bytes.
        server.addRoute(
            "GET", QStringLiteral("/sized"), [](HttpRequest &request) -> QCoro::Task<HttpResponse> {
                const qsizetype size = request.queryValue(u"bytes").value_or(u"2"_qs).toLongLong();
                co_return HttpResponse { 200, "application/json", '"' + QByteArray(size - 2, 'a') + '"' };
            });
        server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    }

    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(server.serverPort()).arg(path));
    }
};

// A peer whose answer does not end: a chunked JSON body written as fast as the client takes it.
// It does end after 16 MiB, so that a client without a cap finishes too (and its test fails).
class EndlessPeer : public QTcpServer
{
public:
    static constexpr qint64 kEnough = 16 * 1024 * 1024;

    EndlessPeer() { listen(QHostAddress(QStringLiteral("127.0.0.1")), 0); }

    QUrl url() const { return QUrl(QStringLiteral("https://127.0.0.1:%1/pair").arg(serverPort())); }
    qint64 sent() const { return m_sent; }

protected:
    void incomingConnection(qintptr handle) override
    {
        auto *socket = new QSslSocket(this);
        socket->setSocketDescriptor(handle);
        socket->setLocalCertificate(QSslCertificate(toCertificatePem(m_identity.certificate).toLatin1()));
        socket->setPrivateKey(QSslKey(toPrivateKeyPem(m_identity.privateKey).toLatin1(), QSsl::Rsa));
        connect(socket, &QSslSocket::readyRead, this, [this, socket] {
            m_head += socket->readAll();
            if (m_answering || !m_head.contains("\r\n\r\n"))
                return;
            m_answering = true;
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
                "1\r\n\"\r\n");
            feed(socket);
        });
        connect(socket, &QSslSocket::encryptedBytesWritten, this, [this, socket] { feed(socket); });
        socket->startServerEncryption();
    }

private:
    void feed(QSslSocket *socket)
    {
        const QByteArray chunk = "10000\r\n" + QByteArray(0x10000, 'a') + "\r\n";
        while (m_answering && m_sent < kEnough && socket->state() == QAbstractSocket::ConnectedState
            && socket->bytesToWrite() + socket->encryptedBytesToWrite() < 4 * chunk.size()) {
            socket->write(chunk);
            m_sent += chunk.size();
            if (m_sent >= kEnough)
                socket->write("1\r\n\"\r\n0\r\n\r\n");
        }
    }

    StoredSecurityContext m_identity = createStoredSecurityContext(QStringLiteral("Endless"));
    QByteArray m_head;
    bool m_answering = false;
    qint64 m_sent = 0;
};

HttpError expectFailure(QCoro::Task<HttpReply> task)
{
    try {
        waitForTask(std::move(task));
    } catch (const HttpError &error) {
        return error;
    }
    qFatal("The request did not fail");
}

} // namespace

class TestProtocolClient : public QObject
{
    Q_OBJECT

    StoredSecurityContext m_own = createStoredSecurityContext();
    TlsFingerprintStore m_store;
    std::unique_ptr<HttpClient> m_short;

private Q_SLOTS:
    void init()
    {
        m_store = TlsFingerprintStore();
        m_short = createHttpClient(2s, m_own, m_store, 2s);
    }

    void firstContactIsAcceptedAndObserved()
    {
        TestServer peer;
        const HttpReply reply = waitForTask(m_short->postJson(peer.url(u"/echo"_qs), "{\"a\":1}"));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, QByteArray("{\"a\":1}"));
        QVERIFY(reply.json && reply.json->is_object());
        QCOMPARE(reply.peerFingerprint, peer.identity.certificateHash);
        QCOMPARE(m_store.observedFingerprint(u"127.0.0.1"_qs, peer.server.serverPort()),
            peer.identity.certificateHash);
    }

    void ownCertificateIsPresented()
    {
        TestServer peer;
        const HttpReply reply = waitForTask(m_short->get(peer.url(u"/caller"_qs)));
        QCOMPARE(QString::fromUtf8(reply.body), m_own.certificateHash);
    }

    // A request that expects another certificate than the one shown is refused in the handshake:
    // the request, body and all, never reaches its handler. A device known without a fingerprint
    // is answered by no certificate.
    void requestExpectingAnotherCertificateSendsNothing_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::newRow("another device") << createStoredSecurityContext().certificateHash;
        QTest::newRow("no fingerprint known") << QString();
    }

    void requestExpectingAnotherCertificateSendsNothing()
    {
        QFETCH(QString, expected);
        TestServer peer;
        const Device device {
            .ip = u"127.0.0.1"_qs, .port = peer.server.serverPort(), .fingerprint = expected
        };
        // A request to a known device expects its certificate; here it goes to a route that counts.
        HttpClientRequest request = HttpClientRequest::toDevice(device, ApiRoute::hello, "secret");
        QCOMPARE(request.expectedFingerprint, std::optional(expected));
        request.url = peer.url(u"/echo"_qs);
        const HttpError error = expectFailure(m_short->send(std::move(request)));
        QCOMPARE(error.kind(), HttpError::Kind::connection);
        QCOMPARE(error.message(),
            u"The certificate of 127.0.0.1:%1 is not the one expected there"_qs.arg(
                peer.server.serverPort()));
        QVERIFY(!error.reply());
        QCOMPARE(peer.handled, 0);
        QCOMPARE(m_store.observedFingerprint(u"127.0.0.1"_qs, peer.server.serverPort()),
            peer.identity.certificateHash);
    }

    // A connection kept alive makes no new handshake, so it carries only requests that expect
    // what it was opened for: one opened without an expectation, or for the right certificate,
    // never carries a request that expects another one.
    void keptAliveConnectionCarriesOnlyItsOwnExpectation()
    {
        TestServer peer;
        const QString other = createStoredSecurityContext().certificateHash;
        const auto echo = [&](std::optional<QString> expected, const QByteArray &body) {
            return m_short->send(HttpClientRequest { .method = "POST",
                .url = peer.url(u"/echo"_qs),
                .expectedFingerprint = expected,
                .body = body });
        };
        QCOMPARE(waitForTask(echo(std::nullopt, "first")).body, QByteArray("first"));
        QCOMPARE(expectFailure(echo(other, "second")).kind(), HttpError::Kind::connection);
        QCOMPARE(waitForTask(echo(peer.identity.certificateHash, "third")).body, QByteArray("third"));
        QCOMPARE(expectFailure(echo(other, "fourth")).kind(), HttpError::Kind::connection);
        QCOMPARE(peer.handled, 2);
        // Refusals leave nothing behind: the right certificate is still answered, in any case.
        QCOMPARE(
            waitForTask(echo(peer.identity.certificateHash.toUpper(), "fifth")).body, QByteArray("fifth"));
    }

    // Requests to one address that run at the same time and expect different certificates each
    // get their own decision: the right ones are answered, the others send nothing.
    void concurrentRequestsToOneAddressDecideApart()
    {
        TestServer peer;
        const QString other = createStoredSecurityContext().certificateHash;
        std::vector<QCoro::Task<HttpReply>> right;
        std::vector<QCoro::Task<HttpReply>> wrong;
        for (int i = 0; i < 3; ++i) {
            right.push_back(m_short->send(HttpClientRequest { .method = "POST",
                .url = peer.url(u"/echo"_qs),
                .expectedFingerprint = peer.identity.certificateHash,
                .body = QByteArray::number(i) }));
            wrong.push_back(m_short->send(HttpClientRequest {
                .method = "POST", .url = peer.url(u"/echo"_qs), .expectedFingerprint = other, .body = "x" }));
        }
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(waitForTask(std::move(right[i])).body, QByteArray::number(i));
            QCOMPARE(expectFailure(std::move(wrong[i])).kind(), HttpError::Kind::connection);
        }
        QCOMPARE(peer.handled, 3);
    }

    void errorAnswerCarriesTheReply()
    {
        TestServer peer;
        const HttpError error = expectFailure(m_short->get(peer.url(u"/busy"_qs)));
        QCOMPARE(error.kind(), HttpError::Kind::status);
        QCOMPARE(error.status(), 409);
        QCOMPARE(peerErrorText(error), u"[409/SESSION_INVALID] No session"_qs);

        const HttpError notFound = expectFailure(m_short->get(peer.url(u"/nothing"_qs)));
        QCOMPARE(peerErrorText(notFound), u"[404] Route not found"_qs);
    }

    void refusedConnection()
    {
        QTcpServer placeholder;
        QVERIFY(placeholder.listen(QHostAddress(u"127.0.0.1"_qs), 0));
        const quint16 closedPort = placeholder.serverPort();
        placeholder.close();
        const HttpError error
            = expectFailure(m_short->get(QUrl(u"https://127.0.0.1:%1/x"_qs.arg(closedPort))));
        QCOMPARE(error.kind(), HttpError::Kind::connection);
        QVERIFY(error.isConnectionFailure());
    }

    // A port that accepts TCP but never completes TLS holds the request for the connect limit.
    void connectTimeout()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress(u"127.0.0.1"_qs), 0));
        QElapsedTimer elapsed;
        elapsed.start();
        const HttpError error
            = expectFailure(m_short->get(QUrl(u"https://127.0.0.1:%1/x"_qs.arg(silent.serverPort()))));
        QCOMPARE(error.kind(), HttpError::Kind::timeout);
        QCOMPARE(
            error.message(), u"Could not connect to 127.0.0.1:%1 within 2000 ms"_qs.arg(silent.serverPort()));
        QVERIFY2(elapsed.elapsed() >= 1900 && elapsed.elapsed() < 4000,
            qPrintable(QString::number(elapsed.elapsed())));
    }

    void receiveTimeout()
    {
        TestServer peer;
        QElapsedTimer elapsed;
        elapsed.start();
        const HttpError error = expectFailure(m_short->get(peer.url(u"/slow"_qs)));
        QCOMPARE(error.kind(), HttpError::Kind::timeout);
        QCOMPARE(
            error.message(), u"No answer from 127.0.0.1:%1 within 2000 ms"_qs.arg(peer.server.serverPort()));
        QVERIFY2(elapsed.elapsed() < 2900, qPrintable(QString::number(elapsed.elapsed())));

        // Without a receive limit the same request waits for the answer.
        const std::unique_ptr<HttpClient> patient = createHttpClient(2s, m_own, m_store);
        QCOMPARE(waitForTask(patient->get(peer.url(u"/slow"_qs))).status, 200);
    }

    // The receive limit counts from the end of the body: a long upload is not cut by it.
    void receiveLimitStartsAfterTheBody()
    {
        TestServer peer;
        peer.server.setDefaultBodyLimit(64 * 1024 * 1024);
        const std::unique_ptr<HttpClient> client
            = createHttpClient(2s, m_own, m_store, 1s, kNoPracticalLimit);
        const QByteArray body(24 * 1024 * 1024, 'u');
        const HttpReply reply = waitForTask(client->send(
            HttpClientRequest { .method = "POST", .url = peer.url(u"/hesitant"_qs), .body = body }));
        QCOMPARE(reply.body, QByteArray::number(body.size()));

        // A body that is out at once leaves the answer its usual limit.
        const HttpError error = expectFailure(client->send(HttpClientRequest {
            .method = "POST", .url = peer.url(u"/hesitant"_qs), .body = QByteArray(1024, 'u') }));
        QCOMPARE(
            error.message(), u"No answer from 127.0.0.1:%1 within 1000 ms"_qs.arg(peer.server.serverPort()));
        QTRY_COMPARE_WITH_TIMEOUT(peer.hesitantDone, 2, 20000);
    }

    // Peers answer with small JSON documents; anything past 1 MiB fails the request instead of
    // being held, also on the client that waits as long as it takes.
    void answersAreCappedAt1MiB_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exactly 1 MiB") << qint64(1024 * 1024) << true;
        QTest::newRow("one byte more") << qint64(1024 * 1024 + 1) << false;
        QTest::newRow("far more") << qint64(5 * 1024 * 1024) << false;
    }

    void answersAreCappedAt1MiB()
    {
        QFETCH(qint64, bytes);
        QFETCH(bool, accepted);
        TestServer peer;
        const std::unique_ptr<HttpClient> patient = createHttpClient(kNoPracticalLimit, m_own, m_store);
        const QUrl url = peer.url(u"/sized?bytes=%1"_qs.arg(bytes));
        if (accepted) {
            QCOMPARE(waitForTask(patient->get(url)).body.size(), bytes);
            return;
        }
        const HttpError error = expectFailure(patient->get(url));
        QCOMPARE(error.kind(), HttpError::Kind::other);
        QCOMPARE(error.message(),
            u"The answer of 127.0.0.1:%1 is larger than 1048576 bytes"_qs.arg(peer.server.serverPort()));
    }

    void anEndlessAnswerFailsTheRequest()
    {
        EndlessPeer peer;
        const std::unique_ptr<HttpClient> patient = createHttpClient(kNoPracticalLimit, m_own, m_store);
        const HttpError error = expectFailure(patient->postJson(peer.url(), "{}"));
        QCOMPARE(error.kind(), HttpError::Kind::other);
        QVERIFY2(error.message().endsWith(u"is larger than 1048576 bytes"_qs), qPrintable(error.message()));
        QVERIFY2(peer.sent() < EndlessPeer::kEnough, QByteArray::number(peer.sent()));
    }

    // The caller may drop the client as soon as its request has ended. An end by abort (the time
    // limit, a cancel) comes inside the reply's own signals; the caller must go on only once they
    // are over, or it destroys the reply under them.
    void callerGoesOnAfterTheReplysSignals_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("connect limit") << "silent";
        QTest::newRow("receive limit") << "slow";
        QTest::newRow("cancelled") << "cancel";
    }

    void callerGoesOnAfterTheReplysSignals()
    {
        QFETCH(QString, how);
        TestServer peer;
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress(u"127.0.0.1"_qs), 0));
        std::unique_ptr<HttpClient> client = createHttpClient(200ms, m_own, m_store, 200ms, 200ms);
        HttpClientRequest request { .url = peer.url(u"/slow"_qs) };
        if (how == u"silent"_qs)
            request.url = QUrl(u"https://127.0.0.1:%1/x"_qs.arg(silent.serverPort()));
        if (how == u"cancel"_qs) {
            client = createHttpClient(2s, m_own, m_store);
            request.cancelHandle = std::make_shared<CancelHandle>();
            QTimer::singleShot(50, request.cancelHandle.get(), &CancelHandle::cancel);
        }
        QCoro::Task<HttpReply> exchange = client->send(std::move(request));

        // True from the reply's error signal until the event loop takes over again.
        bool insideReplySignals = false;
        auto *reply = client->findChild<QNetworkReply *>();
        QVERIFY(reply);
        connect(reply, &QNetworkReply::errorOccurred, this, [&insideReplySignals] {
            insideReplySignals = true;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [&insideReplySignals] { insideReplySignals = false; },
                Qt::QueuedConnection);
        });
        std::optional<bool> wentOnInside;
        waitForTask([&]() -> QCoro::Task<void> {
            try {
                co_await std::move(exchange);
            } catch (const HttpError &) { }
            wentOnInside = insideReplySignals;
            client.reset();
        }());
        QCOMPARE(wentOnInside, std::optional(false));
        QVERIFY(!client);
    }

    void cancelHandleEndsTheRequest()
    {
        TestServer peer;
        const auto handle = std::make_shared<CancelHandle>();
        QTimer::singleShot(200, handle.get(), &CancelHandle::cancel);
        const std::unique_ptr<HttpClient> patient = createHttpClient(2s, m_own, m_store);
        const HttpError error = expectFailure(patient->send(
            HttpClientRequest { .method = "GET", .url = peer.url(u"/slow"_qs), .cancelHandle = handle }));
        QCOMPARE(error.kind(), HttpError::Kind::canceled);
        // A handle cancelled before the request starts stops it at once.
        QCOMPARE(expectFailure(patient->send(HttpClientRequest {
                                   .url = peer.url(u"/caller"_qs), .cancelHandle = handle }))
                     .kind(),
            HttpError::Kind::canceled);
    }
};

QTEST_GUILESS_MAIN(TestProtocolClient)
#include "tst_protocol_client.moc"
