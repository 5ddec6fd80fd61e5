#include <cstdlib>
#include <cstring>
#include <execinfo.h>

#include <QElapsedTimer>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QtTest>

#include "ShellTestSupport.h"
#include "app/SingleInstanceCheck.h"
#include "protocol/security/DeviceIdentity.h"

namespace {

// A stand-in for a running instance's show route: a TLS server on loopback that answers every
// request with `status` and writes down what it was asked.
class ShowRouteStandIn : public QObject
{
public:
    QByteArray lastRequest;
    int requests = 0;

    explicit ShowRouteStandIn(int status)
        : m_status(status)
    {
        const StoredSecurityContext identity = createStoredSecurityContext();
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(
            QSslCertificate(toCertificatePem(identity.certificate).toLatin1(), QSsl::Pem));
        tls.setPrivateKey(QSslKey(toPrivateKeyPem(identity.privateKey).toLatin1(), QSsl::Rsa, QSsl::Pem));
        tls.setPeerVerifyMode(QSslSocket::QueryPeer);
        m_server.setSslConfiguration(tls);
        connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(qobject_cast<QSslSocket *>(socket));
        });
    }

    bool listen(quint16 port) { return m_server.listen(QHostAddress::LocalHost, port); }
    quint16 port() const { return m_server.serverPort(); }

private:
    void serve(QSslSocket *socket)
    {
        connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
            lastRequest += socket->readAll();
            if (!lastRequest.contains("\r\n\r\n"))
                return;
            ++requests;
            const QByteArray body = m_status == 200 ? QByteArray("{}") : QByteArray("{\"message\":\"no\"}");
            socket->write("HTTP/1.1 " + QByteArray::number(m_status)
                + " X\r\nContent-Type: application/json\r\n"
                  "Content-Length: "
                + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    }

    int m_status;
    QSslServer m_server;
};

// Whether the caller runs inside a signal's emission: a coroutine resumed there runs on
// inside the emitting call, which must not see its sender destroyed under it.
bool insideSignalEmission()
{
    void *frames[256];
    const int depth = backtrace(frames, 256);
    char **names = backtrace_symbols(frames, depth);
    bool inside = false;
    for (int i = 0; i < depth && !inside; ++i)
        inside = std::strstr(names[i], "_ZN11QMetaObject8activate") != nullptr;
    std::free(names);
    return inside;
}

} // namespace

// The second start's question to a running instance, against stand-ins on loopback.
class TestShellSingleInstance : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShellWorld> m_world;

    bool ask(qint64 *elapsedMs = nullptr)
    {
        QElapsedTimer clock;
        clock.start();
        const bool answered = waitForTask(askRunningInstanceToShow(*m_world->store));
        if (elapsedMs)
            *elapsedMs = clock.elapsed();
        return answered;
    }

private slots:
    void initTestCase() { m_world = std::make_unique<ShellWorld>(); }
    void cleanupTestCase() { m_world.reset(); }

    // A running instance answers 200: the request is a POST of the show route with the token.
    void runningInstanceAnswers()
    {
        ShowRouteStandIn instance(200);
        QVERIFY(instance.listen(0));
        m_world->store->setPort(instance.port());
        // A busy machine may not complete the exchange within the check's 100 ms: asked again
        // until it does.
        QDeadlineTimer deadline(30000);
        bool answered = false;
        while (!(answered = ask()) && !deadline.hasExpired()) { }
        QVERIFY(answered);
        QVERIFY(instance.requests >= 1);
        const QByteArray firstLine = instance.lastRequest.left(instance.lastRequest.indexOf("\r\n"));
        QCOMPARE(firstLine,
            "POST /zunaro/remote/show?token="
                + QUrl::toPercentEncoding(PreferencesStore::kDefaultInstanceToken) + " HTTP/1.1");
    }

    void otherAnswersMeanNoInstance_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("forbidden") << 403;
        QTest::newRow("not found") << 404;
        QTest::newRow("server error") << 500;
    }

    void otherAnswersMeanNoInstance()
    {
        QFETCH(int, status);
        ShowRouteStandIn other(status);
        QVERIFY(other.listen(0));
        m_world->store->setPort(other.port());
        // The check gives up after 100 ms; on a busy machine that can come before the request
        // reached the other service. Either way it finds no instance; asked again until the
        // answer itself was seen.
        QDeadlineTimer deadline(30000);
        do {
            QVERIFY(!ask());
        } while (other.requests == 0 && !deadline.hasExpired());
        QCOMPARE(other.requests, 1);
    }

    // Nobody listening: the answer comes at once.
    void nobodyListens()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        m_world->store->setPort(port);
        qint64 elapsed = 0;
        QVERIFY(!ask(&elapsed));
        QVERIFY2(elapsed < 1000, qPrintable(QString::number(elapsed)));
    }

    // A service that accepts but never speaks TLS holds the start for the time limit only.
    void silentServiceTimesOut()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        m_world->store->setPort(silent.serverPort());
        qint64 elapsed = 0;
        QVERIFY(!ask(&elapsed));
        QVERIFY2(elapsed >= 90 && elapsed < 1000, qPrintable(QString::number(elapsed)));
    }

    // The start goes on after the time limit from the event loop, not inside the abort of the
    // request, whose client the check destroys as it returns.
    void theStartGoesOnOutsideTheAbort()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        m_world->store->setPort(silent.serverPort());
        bool resumedInSignal = true;
        const auto askAndLook = [this](bool &inSignal) -> QCoro::Task<bool> {
            const bool answered = co_await askRunningInstanceToShow(*m_world->store);
            inSignal = insideSignalEmission();
            co_return answered;
        };
        QVERIFY(!waitForTask(askAndLook(resumedInSignal)));
        QVERIFY(!resumedInSignal);
    }
};

QTEST_GUILESS_MAIN(TestShellSingleInstance)
#include "tst_shell_single_instance.moc"
