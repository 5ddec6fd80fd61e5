#include <QCoroTimer>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include "HttpTestSupport.h"
#include "protocol/server/http/HttpBodyError.h"
#include "protocol/server/http/HttpBodyStream.h"
#include "protocol/server/http/HttpRequest.h"

using namespace std::chrono_literals;
using Answer = QCoro::Task<HttpResponse>;

namespace {
QByteArray sha1(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex();
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32 *>(data.data()), size / 4);
    return data;
}

QByteArray chunked(const QList<QByteArray> &pieces)
{
    QByteArray out;
    for (const QByteArray &piece : pieces)
        out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    return out + "0\r\n\r\n";
}

// A sink that takes bytes only while its gate is open, the way a file on a slow disk or a pipe
// would: writes are accepted but stay in bytesToWrite() until the gate lets them drain.
class GatedSink : public QIODevice
{
public:
    GatedSink() { open(QIODevice::WriteOnly); }

    // Each drain reports in two signals, one right after the other, as a device that finishes
    // two buffered writes in one go would.
    void setSplitReports(bool split) { m_splitReports = split; }

    void setGateOpen(bool open)
    {
        m_open = open;
        if (open)
            drainLater();
    }
    qint64 total() const { return m_total; }
    qint64 maxPending() const { return m_maxPending; }
    QByteArray hash() const { return m_hash.result().toHex(); }
    qint64 bytesToWrite() const override { return m_pending; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        m_hash.addData(QByteArrayView(data, size));
        m_total += size;
        m_pending += size;
        m_maxPending = qMax(m_maxPending, m_pending);
        // Split reports come only once the writer has to wait for them.
        if (m_open && (!m_splitReports || m_pending > 1024 * 1024))
            drainLater();
        return size;
    }

private:
    void drainLater()
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_open || m_pending == 0)
                    return;
                if (m_splitReports) {
                    const qint64 half = m_pending / 2;
                    m_pending -= half;
                    Q_EMIT bytesWritten(half);
                }
                Q_EMIT bytesWritten(std::exchange(m_pending, 0));
            },
            Qt::QueuedConnection);
    }

    bool m_open = false;
    bool m_splitReports = false;
    qint64 m_total = 0;
    qint64 m_pending = 0;
    qint64 m_maxPending = 0;
    QCryptographicHash m_hash { QCryptographicHash::Sha1 };
};
} // namespace

// Request bodies: limits, chunked framing, bodies left unread, and uploads streamed into a sink
// with back-pressure, over real TLS connections on loopback.
class TestHttpBody : public QObject
{
    Q_OBJECT

    TlsIdentity m_identity;
    QIODevice *m_sink = nullptr;
    qint64 m_chunkBytes = 0;
    std::optional<int> m_bodyErrorStatus;
    // Body bytes the /record handler has read so far.
    qint64 m_recordedBytes = 0;

    std::unique_ptr<HttpServer> makeServer()
    {
        auto server = std::make_unique<HttpServer>();
        server->setTlsIdentity(m_identity.key, m_identity.certificate);
        server->addRoute("POST", QStringLiteral("/json"), [](HttpRequest &request) -> Answer {
            const std::optional<QByteArray> body = co_await request.readBody();
            if (!body)
                co_return HttpResponse::plainText(413, QStringLiteral("Request body too large"));
            co_return HttpResponse::plainText(
                200, QString::number(body->size()) + QLatin1Char(' ') + QString::fromLatin1(sha1(*body)));
        });
        server->addRoute("POST", QStringLiteral("/ignore"), [](HttpRequest &) -> Answer {
            co_return HttpResponse::plainText(200, QStringLiteral("ignored"));
        });
        server->addRoute(
            "POST", QStringLiteral("/chunks"),
            [this](HttpRequest &request) -> Answer {
                m_chunkBytes = 0;
                while (std::optional<QByteArray> piece = co_await request.readBodyChunk())
                    m_chunkBytes += piece->size();
                co_return HttpResponse::plainText(200, QString::number(m_chunkBytes));
            },
            1000);
        server->addRoute(
            "POST", QStringLiteral("/record"),
            [this](HttpRequest &request) -> Answer {
                m_bodyErrorStatus.reset();
                m_recordedBytes = 0;
                try {
                    while (std::optional<QByteArray> piece = co_await request.readBodyChunk())
                        m_recordedBytes += piece->size();
                } catch (const HttpBodyError &error) {
                    m_bodyErrorStatus = error.status();
                    throw;
                }
                co_return HttpResponse::plainText(200, QStringLiteral("complete"));
            },
            HttpServer::UnlimitedBody);
        server->addRoute(
            "POST", QStringLiteral("/upload"),
            [this](HttpRequest &request) -> Answer {
                const qint64 written = co_await request.writeBodyTo(*m_sink);
                co_return HttpResponse::plainText(200, QString::number(written));
            },
            HttpServer::UnlimitedBody);
        server->addRoute("GET", QStringLiteral("/ping"),
            [](HttpRequest &) -> Answer { co_return HttpResponse::plainText(200, QStringLiteral("pong")); });
        server->listen(QHostAddress::LocalHost, 0);
        return server;
    }

    static QByteArray post(const QByteArray &target, const QByteArray &body, const QByteArray &extra = {})
    {
        return "POST " + target + " HTTP/1.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n"
            + extra + "\r\n" + body;
    }

private slots:
    void initTestCase() { m_identity = TlsIdentity::create(QStringLiteral("server")); }

    void bodiesUpToTheLimitAreRead_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("status");
        QTest::newRow("empty") << 0 << 200;
        QTest::newRow("small") << 17 << 200;
        QTest::newRow("exactly the limit") << 65536 << 200;
        QTest::newRow("one byte over") << 65537 << 413;
        QTest::newRow("far over") << 300000 << 413;
    }

    void bodiesUpToTheLimitAreRead()
    {
        QFETCH(int, size);
        QFETCH(int, status);
        auto server = makeServer();
        const QByteArray body = randomBytes(size, size);

        RawClient client(server->serverPort());
        client.send(post("/json", body));
        const std::optional<RawResponse> response = client.readResponse();
        QVERIFY(response);
        QCOMPARE(response->status, status);
        if (status == 200) {
            QCOMPARE(response->body, QByteArray::number(size) + ' ' + sha1(body));
            QCOMPARE(response->header("connection"), QByteArray());
        } else {
            // The rest of the body was never read, so the connection cannot carry another request.
            QCOMPARE(response->body, QByteArray("Request body too large"));
            QCOMPARE(response->header("connection"), QByteArray("close"));
            QVERIFY(client.waitDisconnected());
        }

        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(
            manager.post(serverRequest(serverUrl(*server, QStringLiteral("/json"))), body));
        QVERIFY(waitFinished(reply.get()));
        QCOMPARE(statusOf(reply.get()), status);
    }

    void declaredOversizeIsRefusedBeforeTheBodyIsSent_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::newRow("plain") << QByteArray();
        QTest::newRow("expecting 100-continue") << QByteArray("Expect: 100-continue\r\n");
    }

    void declaredOversizeIsRefusedBeforeTheBodyIsSent()
    {
        QFETCH(QByteArray, extra);
        auto server = makeServer();
        RawClient client(server->serverPort());
        client.send("POST /json HTTP/1.1\r\nContent-Length: 70000\r\n" + extra + "\r\n");
        const std::optional<RawResponse> response = client.readResponse();
        QVERIFY(response);
        QCOMPARE(response->status, 413);
        QCOMPARE(response->header("connection"), QByteArray("close"));
        QVERIFY(client.waitDisconnected());
    }

    void continueIsSentWhenTheHandlerReadsTheBody()
    {
        auto server = makeServer();
        RawClient client(server->serverPort());
        client.send("POST /json HTTP/1.1\r\nContent-Length: 5\r\nExpect: 100-continue\r\n\r\n");
        std::optional<RawResponse> response = client.readResponse();
        QVERIFY(response);
        QCOMPARE(response->status, 100);
        client.send("hello");
        response = client.readResponse();
        QVERIFY(response);
        QCOMPARE(response->status, 200);
        QCOMPARE(response->body, "5 " + sha1("hello"));
    }

    void chunkedBodiesAreDechunked_data()
    {
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        const QByteArray big = randomBytes(70000, 7);
        QTest::newRow("two chunks") << chunked({ "hello", " world" }) << QByteArray("hello world") << 200;
        QTest::newRow("no chunks") << chunked({}) << QByteArray() << 200;
        QTest::newRow("extension and trailer")
            << QByteArray("5;name=value\r\nhello\r\n0\r\nX-Trailer: 1\r\n\r\n") << QByteArray("hello") << 200;
        QTest::newRow("exactly the limit")
            << chunked({ big.left(65000), big.mid(65000, 536) }) << big.left(65536) << 200;
        QTest::newRow("over the limit")
            << chunked({ big.left(60000), big.mid(60000) }) << QByteArray() << 413;
        QTest::newRow("bad chunk size") << QByteArray("zz\r\nhello\r\n0\r\n\r\n") << QByteArray() << 400;
    }

    void chunkedBodiesAreDechunked()
    {
        QFETCH(QByteArray, encoded);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        auto server = makeServer();
        for (const bool dribbled : { false, true }) {
            RawClient client(server->serverPort());
            client.send("POST /json HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n");
            if (dribbled) {
                // Pieces that arrive separately make the handler wait for each.
                for (qsizetype at = 0; at < encoded.size();) {
                    const qsizetype piece = at == 0 ? 3 : 4096;
                    QTest::qWait(5);
                    client.send(encoded.mid(at, piece));
                    at += piece;
                }
            } else {
                client.send(encoded);
            }
            const std::optional<RawResponse> response = client.readResponse();
            QVERIFY(response);
            QCOMPARE(response->status, status);
            if (status == 200) {
                QCOMPARE(response->body, QByteArray::number(body.size()) + ' ' + sha1(body));
                QCOMPARE(response->header("connection"), QByteArray());
            } else {
                QCOMPARE(response->header("connection"), QByteArray("close"));
                QVERIFY(client.waitDisconnected());
            }
        }
    }

    void streamedPiecesStopAtTheLimit()
    {
        auto server = makeServer();
        RawClient client(server->serverPort());
        client.send("POST /chunks HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
            + chunked({ QByteArray(600, 'a'), QByteArray(600, 'b') }));
        const std::optional<RawResponse> response = client.readResponse();
        QVERIFY(response);
        QCOMPARE(response->status, 413);
        QCOMPARE(response->body, QByteArray("Request body too large"));
        QCOMPARE(m_chunkBytes, 1000);

        RawClient small(server->serverPort());
        small.send(post("/chunks", QByteArray(1000, 'c')));
        const std::optional<RawResponse> fitting = small.readResponse();
        QVERIFY(fitting);
        QCOMPARE(fitting->body, QByteArray("1000"));
    }

    void anUnreadBodyEndsTheConnection()
    {
        auto server = makeServer();
        RawClient client(server->serverPort());
        client.send(post("/ignore", "0123456789") + post("/json", "next"));
        const std::optional<RawResponse> response = client.readResponse();
        QVERIFY(response);
        QCOMPARE(response->status, 200);
        QCOMPARE(response->header("connection"), QByteArray("close"));
        QVERIFY(client.waitDisconnected());
        QVERIFY(client.received.isEmpty());

        // Without a body there is nothing left unread.
        RawClient empty(server->serverPort());
        empty.send(post("/ignore", {}) + post("/json", "next"));
        QCOMPARE(empty.readResponse()->header("connection"), QByteArray());
        const std::optional<RawResponse> second = empty.readResponse();
        QVERIFY(second);
        QCOMPARE(second->body, "4 " + sha1("next"));
    }

    void requestsWithBodiesShareAConnection()
    {
        auto server = makeServer();
        RawClient client(server->serverPort());
        QByteArray pipelined;
        for (int i = 1; i <= 3; ++i)
            pipelined += post("/json", QByteArray(i * 1000, 'x'));
        client.send(pipelined);
        for (int i = 1; i <= 3; ++i) {
            const std::optional<RawResponse> response = client.readResponse();
            QVERIFY(response);
            QCOMPARE(response->body, QByteArray::number(i * 1000) + ' ' + sha1(QByteArray(i * 1000, 'x')));
        }
        QCOMPARE(client.socket.state(), QAbstractSocket::ConnectedState);
    }

    void aBodyCutOffFailsTheRead_data()
    {
        QTest::addColumn<bool>("clientAborts");
        QTest::newRow("client goes away") << true;
        QTest::newRow("client falls silent") << false;
    }

    void aBodyCutOffFailsTheRead()
    {
        QFETCH(bool, clientAborts);
        auto server = makeServer();
        server->setIdleTimeout(300ms);
        m_bodyErrorStatus.reset();
        m_recordedBytes = 0;
        RawClient client(server->serverPort());
        client.send("POST /record HTTP/1.1\r\nContent-Length: 100000\r\n\r\n" + QByteArray(5000, 'x'));
        // The handler is inside the body when the client goes away or falls silent.
        QVERIFY(waitUntil([&] { return m_recordedBytes > 0; }, 20000));
        if (clientAborts)
            client.socket.abort();
        QTRY_VERIFY(m_bodyErrorStatus.has_value());
        QCOMPARE(*m_bodyErrorStatus, 0);
        QVERIFY(client.waitDisconnected());
        QTRY_COMPARE(server->connectionCount(), 0);
    }

    // A body that arrived whole while its handler waited to be resumed, and whose connection
    // then went (the server stopped), fails the read: the handler must not go on to act on it
    // after what it works for may have been torn down. A body read to its end stays read.
    void aBodyNotTakenBeforeItsConnectionWentFails()
    {
        HttpBodyStream stream(4, 1000, {});
        QByteArray got;
        std::optional<int> status;
        bool ended = false;
        auto read = [&]() -> QCoro::Task<void> {
            try {
                while (std::optional<QByteArray> piece = co_await stream.next())
                    got += *piece;
                ended = true;
            } catch (const HttpBodyError &error) {
                status = error.status();
            }
        };
        QCoro::Task<void> reading = read();
        stream.push("body", 4);
        stream.finish();
        stream.fail(0, "The connection closed");
        QTRY_VERIFY(status || ended);
        QCOMPARE(status, std::optional<int>(0));
        QCOMPARE(got, QByteArray());

        HttpBodyStream whole(4, 1000, {});
        whole.push("body", 4);
        whole.finish();
        QByteArray taken;
        auto readWhole = [&]() -> QCoro::Task<void> {
            while (std::optional<QByteArray> piece = co_await whole.next())
                taken += *piece;
        };
        QCoro::Task<void> readingWhole = readWhole();
        whole.fail(0, "The connection closed");
        QCOMPARE(taken, QByteArray("body"));
    }

    void uploadIsHeldBackWhileTheSinkIsFull_data()
    {
        QTest::addColumn<bool>("chunkedEncoding");
        QTest::newRow("content-length") << false;
        QTest::newRow("chunked") << true;
    }

    void uploadIsHeldBackWhileTheSinkIsFull()
    {
        QFETCH(bool, chunkedEncoding);
        constexpr qint64 size = 32 * 1024 * 1024;
        const QByteArray data = randomBytes(size, 64);
        GatedSink sink;
        m_sink = &sink;
        auto server = makeServer();

        RawClient client(server->serverPort());
        QVERIFY(client.waitEncrypted());
        if (chunkedEncoding) {
            client.send("POST /upload HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n");
            constexpr qsizetype piece = 100 * 1000;
            for (qsizetype at = 0; at < size; at += piece) {
                const QByteArrayView chunk = QByteArrayView(data).sliced(at, qMin(piece, size - at));
                client.send(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk.toByteArray() + "\r\n");
            }
            client.send("0\r\n\r\n");
        } else {
            client.send("POST /upload HTTP/1.1\r\nContent-Length: " + QByteArray::number(size) + "\r\n\r\n");
            client.send(data);
        }

        // The client's TLS layer encrypts what it was given before much of it leaves, which on a
        // loaded two-core machine under the sanitizers takes a while.
        QVERIFY(QTest::qWaitFor([&] { return sink.total() > 0; }, 120000));
        qint64 taken = -1;
        while (taken != sink.total()) {
            taken = sink.total();
            QTest::qWait(300);
        }
        // The server took in a bounded amount; the rest waits in the client and the kernel.
        QVERIFY2(sink.total() <= 2 * 1024 * 1024, QByteArray::number(sink.total()));
        QVERIFY2(sink.maxPending() <= 1024 * 1024 + 256 * 1024, QByteArray::number(sink.maxPending()));
        QVERIFY2(client.unsentBytes() >= 16 * 1024 * 1024, QByteArray::number(client.unsentBytes()));

        // Other clients are served meanwhile.
        QNetworkAccessManager manager;
        const QUrl pingUrl = serverUrl(*server, QStringLiteral("/ping"));
        std::unique_ptr<QNetworkReply> ping(manager.get(serverRequest(pingUrl)));
        QVERIFY(waitFinished(ping.get()));
        QCOMPARE(ping->readAll(), QByteArray("pong"));

        sink.setGateOpen(true);
        const std::optional<RawResponse> response = client.readResponse(300000);
        QVERIFY(response);
        QCOMPARE(response->status, 200);
        QCOMPARE(response->body, QByteArray::number(size));
        QCOMPARE(sink.total(), size);
        QCOMPARE(sink.hash(), sha1(data));
        QVERIFY2(sink.maxPending() <= 1024 * 1024 + 256 * 1024, QByteArray::number(sink.maxPending()));
    }

    // Two reports of written bytes that arrive before the writer runs again both count.
    void uploadSurvivesReportsInQuickSuccession()
    {
        constexpr qint64 size = 8 * 1024 * 1024;
        const QByteArray data = randomBytes(size, 66);
        GatedSink sink;
        sink.setSplitReports(true);
        sink.setGateOpen(true);
        m_sink = &sink;
        auto server = makeServer();

        RawClient client(server->serverPort());
        QVERIFY(client.waitEncrypted());
        client.send(post("/upload", data));
        const std::optional<RawResponse> response = client.readResponse(60000);
        QVERIFY(response);
        QCOMPARE(response->status, 200);
        QCOMPARE(response->body, QByteArray::number(size));
        QCOMPARE(sink.hash(), sha1(data));
    }

    void uploadIsWrittenToAFile()
    {
        // Many times what the socket, the body queue and the file hold back at once; more only
        // costs time on a slow machine.
        constexpr qint64 size = 16 * 1024 * 1024;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QByteArray data = randomBytes(size, 65);
        const QByteArray expected = sha1(data);
        QFile source(dir.filePath(QStringLiteral("source.bin")));
        QVERIFY(source.open(QIODevice::WriteOnly));
        QCOMPARE(source.write(data), size);
        source.close();
        data.clear();
        QVERIFY(source.open(QIODevice::ReadOnly));

        QFile target(dir.filePath(QStringLiteral("target.bin")));
        QVERIFY(target.open(QIODevice::WriteOnly));
        m_sink = &target;
        auto server = makeServer();

        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(
            manager.post(serverRequest(serverUrl(*server, QStringLiteral("/upload"))), &source));
        QVERIFY(waitFinished(reply.get(), 120000));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->readAll(), QByteArray::number(size));
        target.close();

        QFile written(target.fileName());
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.size(), size);
        QCryptographicHash hash(QCryptographicHash::Sha1);
        QVERIFY(hash.addData(&written));
        QCOMPARE(hash.result().toHex(), expected);
    }
};

QTEST_GUILESS_MAIN(TestHttpBody)
#include "tst_http_body.moc"
