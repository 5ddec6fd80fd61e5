// Puts the HTTPS server of a running Orvanta under load and prints what a newcomer sees meanwhile.
// Run through bench/server-load, which starts the program in a private network namespace.
//
//   orvanta_server_load --port PORT --pid PID [--rounds N] [--keep-alive-seconds S]
//
// Each round has three phases:
//   keep-alive  200 connections (10 addresses) asking GET info back to back; every answer must be
//               200 or 429;
//   idle        2,000 TLS connections (100 addresses) opened and then left silent;
//   slow-head   200 connections (20 addresses) sending a request head one byte every 500 ms.
// Meanwhile a second thread opens a fresh connection every 200 ms from an address of its own and
// times its GET info (TCP, TLS and answer), and samples the server's resident memory. The figures
// are printed per phase and round; the exit code is 1 when a limit below was missed.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

const QByteArray kInfoRequest = "GET /zunaro/remote/info?deviceId=load HTTP/1.1\r\nHost: bench\r\n\r\n";

// The limits the figures are held to.
constexpr double kKeepAliveFreshMs = 100;
constexpr double kIdleFreshMs = 1000;
constexpr double kSlowHeadFreshMs = 1000;
constexpr qint64 kRssBoundKb = 80 * 1024; // growth over the idle program
constexpr qint64 kRoundGrowthKb = 4 * 1024; // later rounds over the first round's peak

QHostAddress loopback(int second, int third, int fourth)
{
    return QHostAddress(QStringLiteral("127.%1.%2.%3").arg(second).arg(third).arg(fourth));
}

qint64 rssKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Files in /proc report no size, so they are read whole rather than up to their end.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void waitFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool spinUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// What the newcomer saw and the memory samples, per phase label.
struct PhaseFigures
{
    std::vector<double> latenciesMs;
    int failures = 0;
    qint64 rssMaxKb = 0;
};

class Observer
{
public:
    Observer(quint16 port, qint64 pid)
        : m_port(port)
        , m_pid(pid)
    { }

    void start()
    {
        m_thread = std::thread([this] { run(); });
    }
    void stop()
    {
        m_stop = true;
        m_thread.join();
    }
    void setPhase(const std::string &phase)
    {
        std::lock_guard lock(m_mutex);
        m_phase = phase;
    }
    std::map<std::string, PhaseFigures> figures()
    {
        std::lock_guard lock(m_mutex);
        return m_figures;
    }

private:
    void run()
    {
        SSL_CTX *context = SSL_CTX_new(TLS_client_method());
        int probe = 0;
        while (!m_stop) {
            const Clock::time_point began = Clock::now();
            const qint64 rss = rssKb(m_pid);
            const std::optional<double> latency = probeOnce(context, ++probe);
            {
                std::lock_guard lock(m_mutex);
                PhaseFigures &figures = m_figures[m_phase];
                figures.rssMaxKb = std::max(figures.rssMaxKb, rss);
                if (latency)
                    figures.latenciesMs.push_back(*latency);
                else
                    ++figures.failures;
            }
            std::this_thread::sleep_until(began + std::chrono::milliseconds(200));
        }
        SSL_CTX_free(context);
    }

    // A new connection from an address of its own (so no rate limit of the load applies to it):
    // the time from connect() to the whole answer, or nothing when no 200 came within 5 s.
    std::optional<double> probeOnce(SSL_CTX *context, int probe)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const timeval limit { 5, 0 };
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        sockaddr_in source {};
        source.sin_family = AF_INET;
        source.sin_addr.s_addr = htonl(
            (127u << 24) | (3u << 16) | (unsigned(probe / 250 % 250) << 8) | unsigned(probe % 250 + 1));
        ::bind(fd, reinterpret_cast<const sockaddr *>(&source), sizeof source);
        sockaddr_in server {};
        server.sin_family = AF_INET;
        server.sin_port = htons(m_port);
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

        const Clock::time_point began = Clock::now();
        std::optional<double> latency;
        SSL *ssl = SSL_new(context);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&server), sizeof server) == 0) {
            SSL_set_fd(ssl, fd);
            const QByteArray request = "GET /zunaro/remote/info?deviceId=probe HTTP/1.1\r\nHost: "
                                       "bench\r\nConnection: close\r\n\r\n";
            if (SSL_connect(ssl) == 1 && SSL_write(ssl, request.constData(), int(request.size())) > 0) {
                QByteArray received;
                char buffer[4096];
                int read = 0;
                while ((read = SSL_read(ssl, buffer, sizeof buffer)) > 0)
                    received.append(buffer, read);
                if (received.startsWith("HTTP/1.1 200 "))
                    latency = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
            }
        }
        SSL_free(ssl);
        ::close(fd);
        return latency;
    }

    quint16 m_port;
    qint64 m_pid;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    std::mutex m_mutex;
    std::string m_phase = "start";
    std::map<std::string, PhaseFigures> m_figures;
};

// One load connection: a TLS client from a given address.
class LoadConnection : public QObject
{
public:
    enum class Kind { keepAlive, idle, slowHead };

    LoadConnection(Kind kind, quint16 port, const QHostAddress &source)
        : m_kind(kind)
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_socket.setSslConfiguration(tls);
        m_socket.bind(source);
        connect(&m_socket, &QSslSocket::encrypted, this, &LoadConnection::onEncrypted);
        connect(&m_socket, &QSslSocket::readyRead, this, &LoadConnection::onReadyRead);
        connect(&m_socket, &QSslSocket::disconnected, this, [this] { m_closed = true; });
        m_socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        m_trickle.setInterval(500);
        connect(&m_trickle, &QTimer::timeout, this, &LoadConnection::trickle);
    }

    bool settled() const
    {
        return m_encrypted || m_closed || m_socket.state() == QAbstractSocket::UnconnectedState;
    }
    bool open() const
    {
        return m_encrypted && !m_closed && m_socket.state() == QAbstractSocket::ConnectedState;
    }
    void stop()
    {
        m_running = false;
        m_trickle.stop();
    }
    const std::map<int, int> &statuses() const { return m_statuses; }

private:
    void onEncrypted()
    {
        m_encrypted = true;
        if (m_kind == Kind::keepAlive)
            m_socket.write(kInfoRequest);
        else if (m_kind == Kind::slowHead)
            m_trickle.start();
    }

    void onReadyRead()
    {
        m_received += m_socket.readAll();
        for (;;) {
            const qsizetype headEnd = m_received.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            const qsizetype lengthAt = m_received.left(headEnd).toLower().indexOf("content-length:");
            const qint64 length = lengthAt < 0
                ? 0
                : m_received.mid(lengthAt + 15, m_received.indexOf("\r\n", lengthAt) - lengthAt - 15)
                      .trimmed()
                      .toLongLong();
            if (m_received.size() < headEnd + 4 + length)
                return;
            ++m_statuses[m_received.mid(9, 3).toInt()];
            m_received.remove(0, headEnd + 4 + length);
            if (m_kind == Kind::keepAlive && m_running)
                m_socket.write(kInfoRequest);
        }
    }

    void trickle()
    {
        static const QByteArray head
            = "GET /zunaro/remote/info?deviceId=slow HTTP/1.1\r\nHost: bench\r\nX-Pad: "
            + QByteArray(4096, 'p');
        if (m_trickled < head.size())
            m_socket.write(head.mid(m_trickled++, 1));
    }

    Kind m_kind;
    QSslSocket m_socket;
    QTimer m_trickle;
    QByteArray m_received;
    std::map<int, int> m_statuses;
    qsizetype m_trickled = 0;
    bool m_encrypted = false;
    bool m_closed = false;
    bool m_running = true;
};

using Connections = std::vector<std::unique_ptr<LoadConnection>>;

// Opens `perAddress` connections from each of `addresses` addresses (127.<second>.<n / 250>.<n % 250 + 1>),
// a few at a time per address so that the server's handshake limits are not what refuses them.
Connections openConnections(
    LoadConnection::Kind kind, quint16 port, int second, int addresses, int perAddress)
{
    // Clients see their handshake done a little before the server does; small waves leave the
    // server's handshake limits room for those still finishing.
    constexpr int kWave = 3;
    Connections connections;
    for (int opened = 0; opened < perAddress; opened += kWave) {
        const size_t waveStart = connections.size();
        for (int address = 0; address < addresses; ++address) {
            for (int i = opened; i < std::min(perAddress, opened + kWave); ++i)
                connections.push_back(std::make_unique<LoadConnection>(
                    kind, port, loopback(second, address / 250, address % 250 + 1)));
            // At most 30 handshakes in flight, well below the server's total.
            if ((address + 1) % 10 == 0 || address + 1 == addresses) {
                spinUntil(
                    [&] {
                        return std::all_of(connections.begin() + waveStart, connections.end(),
                            [](const auto &connection) { return connection->settled(); });
                    },
                    20000);
            }
        }
    }
    return connections;
}

int countOpen(const Connections &connections)
{
    return int(
        std::count_if(connections.begin(), connections.end(), [](const auto &c) { return c->open(); }));
}

struct Summary
{
    double maxMs = 0;
    double medianMs = 0;
    int probes = 0;
    int failures = 0;
    qint64 rssMaxKb = 0;
};

Summary summarize(PhaseFigures figures)
{
    Summary summary;
    std::sort(figures.latenciesMs.begin(), figures.latenciesMs.end());
    summary.probes = int(figures.latenciesMs.size()) + figures.failures;
    summary.failures = figures.failures;
    summary.rssMaxKb = figures.rssMaxKb;
    if (!figures.latenciesMs.empty()) {
        summary.maxMs = figures.latenciesMs.back();
        summary.medianMs = figures.latenciesMs[figures.latenciesMs.size() / 2];
    }
    return summary;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions(
        { { QStringLiteral("port"), QStringLiteral("The server's port."), QStringLiteral("port") },
            { QStringLiteral("pid"), QStringLiteral("The server's process."), QStringLiteral("pid") },
            { QStringLiteral("rounds"), QStringLiteral("Rounds of the whole load."), QStringLiteral("n"),
                QStringLiteral("3") },
            { QStringLiteral("keep-alive-seconds"), QStringLiteral("Length of the keep-alive phase."),
                QStringLiteral("s"), QStringLiteral("30") } });
    parser.addHelpOption();
    parser.process(app);
    const quint16 port = quint16(parser.value(QStringLiteral("port")).toUInt());
    const qint64 pid = parser.value(QStringLiteral("pid")).toLongLong();
    const int rounds = parser.value(QStringLiteral("rounds")).toInt();
    const int keepAliveSeconds = parser.value(QStringLiteral("keep-alive-seconds")).toInt();
    if (port == 0 || pid <= 0 || rounds < 1) {
        std::fprintf(stderr, "orvanta_server_load: --port and --pid are needed\n");
        return 2;
    }
    // 2,000 held connections and the ones opened meanwhile.
    rlimit files {};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    const qint64 idleRssKb = rssKb(pid);
    std::printf("server pid %lld, port %u, resident memory before the load: %.1f MB\n", pid, port,
        idleRssKb / 1024.0);
    std::fflush(stdout);

    Observer observer(port, pid);
    observer.setPhase("0 before");
    observer.start();
    waitFor(1000);

    bool met = true;
    std::vector<std::string> order;
    auto phase = [&](int round, const char *name) {
        const std::string label = std::to_string(round) + " " + name;
        order.push_back(label);
        observer.setPhase(label);
    };

    for (int round = 1; round <= rounds; ++round) {
        phase(round, "keep-alive");
        {
            Connections load = openConnections(LoadConnection::Kind::keepAlive, port, 10, 10, 20);
            const int opened = countOpen(load);
            waitFor(keepAliveSeconds * 1000);
            std::map<int, int> statuses;
            for (const auto &connection : load) {
                connection->stop();
                for (const auto &[status, count] : connection->statuses())
                    statuses[status] += count;
            }
            const int stillOpen = countOpen(load);
            std::printf("round %d keep-alive: %d of 200 connections open, %d at the end; answers:", round,
                opened, stillOpen);
            for (const auto &[status, count] : statuses) {
                std::printf(" %d x %d", count, status);
                met = met && (status == 200 || status == 429);
            }
            std::printf("\n");
            met = met && opened == 200 && stillOpen == 200;
        }
        phase(round, "after keep-alive");
        waitFor(2000);

        phase(round, "idle");
        {
            QElapsedTimer clock;
            clock.start();
            Connections idle = openConnections(LoadConnection::Kind::idle, port, 11, 100, 20);
            const qint64 openingMs = clock.elapsed();
            waitFor(3000);
            std::printf(
                "round %d idle: 2000 connections opened in %.1f s, %d still open; server at %.1f MB\n", round,
                openingMs / 1000.0, countOpen(idle), rssKb(pid) / 1024.0);
        }
        phase(round, "after idle");
        waitFor(2000);

        phase(round, "slow-head");
        {
            Connections slow = openConnections(LoadConnection::Kind::slowHead, port, 12, 20, 10);
            waitFor(10000);
            std::printf("round %d slow-head: %d of 200 still open after 10 s\n", round, countOpen(slow));
            for (const auto &connection : slow)
                connection->stop();
        }
        phase(round, "after slow-head");
        waitFor(2000);
        std::fflush(stdout);
    }
    observer.stop();

    std::printf("\nfresh client (new TLS connection + GET info) and server memory, per phase:\n");
    std::printf("%-22s %7s %9s %9s %9s %10s\n", "phase", "probes", "failed", "median", "max", "max RSS");
    const std::map<std::string, PhaseFigures> figures = observer.figures();
    qint64 firstRoundPeakKb = 0;
    qint64 laterPeakKb = 0;
    for (const std::string &label : order) {
        const auto found = figures.find(label);
        if (found == figures.end())
            continue;
        const Summary summary = summarize(found->second);
        std::printf("%-22s %7d %9d %7.1fms %7.1fms %7.1f MB\n", label.c_str(), summary.probes,
            summary.failures, summary.medianMs, summary.maxMs, summary.rssMaxKb / 1024.0);
        const bool keepAlive = label.find("keep-alive") != std::string::npos;
        const double limit = keepAlive                ? kKeepAliveFreshMs
            : label.find("idle") != std::string::npos ? kIdleFreshMs
                                                      : kSlowHeadFreshMs;
        met = met && summary.failures == 0 && summary.maxMs <= limit;
        qint64 &peak = label.rfind("1 ", 0) == 0 ? firstRoundPeakKb : laterPeakKb;
        peak = std::max(peak, summary.rssMaxKb);
    }
    const qint64 peakKb = std::max(firstRoundPeakKb, laterPeakKb);
    std::printf("\nresident memory: %.1f MB idle, %.1f MB peak in round 1, %.1f MB peak in later rounds "
                "(bound: %.0f MB over idle, %.0f MB over round 1)\n",
        idleRssKb / 1024.0, firstRoundPeakKb / 1024.0, laterPeakKb / 1024.0, kRssBoundKb / 1024.0,
        kRoundGrowthKb / 1024.0);
    met = met && peakKb - idleRssKb <= kRssBoundKb
        && (rounds == 1 || laterPeakKb - firstRoundPeakKb <= kRoundGrowthKb);
    std::printf("limits (fresh client within %.0f ms during keep-alive, %.0f ms otherwise; memory): %s\n",
        kKeepAliveFreshMs, kIdleFreshMs, met ? "met" : "MISSED");
    return met ? 0 : 1;
}
