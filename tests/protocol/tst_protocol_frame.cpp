// The pieces of the request frame that need no network: per-caller rate limits, the serial
// queue, JSON answers, strict body decoding and the client's rendering of peer errors.

#include <QtTest>

#include <nlohmann/json.hpp>

#include "TaskWait.h"
#include "core/async/SerialQueue.h"
#include "core/platform/Delay.h"
#include "protocol/client/HttpError.h"
#include "protocol/client/PeerErrorText.h"
#include "protocol/server/JsonResponse.h"
#include "protocol/server/RateLimiter.h"
#include "protocol/server/ReadLimitedBody.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// A clock the test moves by hand.
struct ManualClock
{
    Clock::time_point now = Clock::time_point(std::chrono::hours(1000));
    RateLimiter::Clock source()
    {
        return [this] { return now; };
    }
};

// One step of a limiter script: at `atMicros` after the start, `count` requests from one
// address, each expected to be allowed or refused.
struct LimiterStep
{
    qint64 atMicros;
    int count;
    bool allowed;
};

HttpReply replyWith(int status, const QByteArray &body)
{
    HttpReply reply;
    reply.status = status;
    reply.body = body;
    try {
        reply.json = Json::parse(body.toStdString());
    } catch (const std::exception &) { }
    return reply;
}

} // namespace

Q_DECLARE_METATYPE(QList<LimiterStep>)

class TestProtocolFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rateLimiterBuckets_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QList<LimiterStep>>("steps");

        QTest::newRow("info: 60 at once, then one per second")
            << 60
            << QList<LimiterStep> { { 0, 60, true }, { 0, 1, false }, { 999'999, 1, false },
                   { 1'000'000, 1, true }, { 1'000'000, 1, false } };
        QTest::newRow("pair: 10 at once, the 11th waits 6 s")
            << 10 << QList<LimiterStep> { { 0, 10, true }, { 5'999'999, 1, false }, { 6'000'000, 1, true } };
        QTest::newRow("transfer: 20 at once, then one per 3 s")
            << 20
            << QList<LimiterStep> { { 0, 20, true }, { 2'999'999, 1, false }, { 3'000'000, 1, true },
                   { 3'000'000, 1, false } };
        // A refill below one token leaves the refill time where it was, so half-seconds add up.
        QTest::newRow("partial refills accumulate")
            << 60 << QList<LimiterStep> { { 0, 60, true }, { 500'000, 1, false }, { 1'000'000, 1, true } };
        QTest::newRow("refill is capped at the capacity")
            << 10
            << QList<LimiterStep> { { 0, 10, true }, { 100'000'000, 10, true }, { 100'000'000, 1, false } };
        QTest::newRow("a bucket refilled exactly 120 s ago is kept and refilled")
            << 10
            << QList<LimiterStep> { { 0, 10, true }, { 120'000'000, 10, true }, { 120'000'000, 1, false } };
        QTest::newRow("a caller away for longer starts with a full bucket")
            << 10
            << QList<LimiterStep> { { 0, 10, true }, { 120'000'001, 10, true }, { 120'000'001, 1, false } };
    }

    void rateLimiterBuckets()
    {
        QFETCH(int, capacity);
        QFETCH(QList<LimiterStep>, steps);
        ManualClock clock;
        const Clock::time_point start = clock.now;
        RateLimiter limiter(capacity, 60s, clock.source());
        const QString caller = QStringLiteral("192.168.1.20");
        for (const LimiterStep &step : steps) {
            clock.now = start + std::chrono::microseconds(step.atMicros);
            for (int i = 0; i < step.count; ++i) {
                QVERIFY2(limiter.allowRequest(caller) == step.allowed,
                    qPrintable(QStringLiteral("request %1 at %2 us").arg(i + 1).arg(step.atMicros)));
            }
        }
        // Another caller is not affected by the first one's empty bucket.
        QVERIFY(limiter.allowRequest(QStringLiteral("192.168.1.21")));
    }

    void rateLimiterDropsBucketsOfCallersThatStayAway()
    {
        ManualClock clock;
        const Clock::time_point start = clock.now;
        RateLimiter limiter(60, 60s, clock.source());
        QVERIFY(limiter.allowRequest(QStringLiteral("10.0.0.1")));

        clock.now = start + 120s;
        QVERIFY(limiter.allowRequest(QStringLiteral("10.0.0.2")));
        QVERIFY(limiter.buckets().contains(QStringLiteral("10.0.0.1")));

        clock.now = start + 120s + 1us;
        QVERIFY(limiter.allowRequest(QStringLiteral("10.0.0.2")));
        QVERIFY(!limiter.buckets().contains(QStringLiteral("10.0.0.1")));
        QCOMPARE(limiter.buckets().value(QStringLiteral("10.0.0.2")).tokens, 58);
    }

    void rateLimiterRefusalKeepsTheBucketEmpty()
    {
        ManualClock clock;
        RateLimiter limiter(1, 60s, clock.source());
        QVERIFY(limiter.allowRequest(QStringLiteral("10.0.0.1")));
        for (int i = 0; i < 5; ++i)
            QVERIFY(!limiter.allowRequest(QStringLiteral("10.0.0.1")));
        QCOMPARE(limiter.buckets().value(QStringLiteral("10.0.0.1")).tokens, 0);
    }

    // Three jobs submitted while the first one waits run strictly one after another, and the
    // second still runs when the first failed; each failure reaches only its own caller.
    void serialQueueRunsJobsInOrder()
    {
        SerialQueue queue;
        QStringList events;
        auto job = [&](const QString &name, int waitMillis, bool fail) {
            return [&events, name, waitMillis, fail]() -> QCoro::Task<int> {
                events << name + QStringLiteral(" start");
                co_await delayMillis(waitMillis);
                events << name + QStringLiteral(" end");
                if (fail)
                    throw std::runtime_error("job failed");
                co_return name.back().digitValue();
            };
        };
        QCoro::Task<int> first = queue.run<int>(job(QStringLiteral("job1"), 60, true));
        QCoro::Task<int> second = queue.run<int>(job(QStringLiteral("job2"), 0, false));
        QCoro::Task<int> third = queue.run<int>(job(QStringLiteral("job3"), 10, false));
        QVERIFY(!queue.isIdle());

        QVERIFY_THROWS_EXCEPTION(std::runtime_error, waitForTask(std::move(first)));
        QCOMPARE(waitForTask(std::move(second)), 2);
        QCOMPARE(waitForTask(std::move(third)), 3);
        QCOMPARE(events,
            (QStringList { QStringLiteral("job1 start"), QStringLiteral("job1 end"),
                QStringLiteral("job2 start"), QStringLiteral("job2 end"), QStringLiteral("job3 start"),
                QStringLiteral("job3 end") }));
        QVERIFY(queue.isIdle());
    }

    void serialQueueRunsAtOnceWhenIdle()
    {
        SerialQueue queue;
        bool ran = false;
        QCoro::Task<void> task = queue.run<void>([&]() -> QCoro::Task<void> {
            ran = true;
            co_return;
        });
        QVERIFY(ran);
        waitForTask(std::move(task));
    }

    void jsonAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<std::optional<Json>>("value");
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<std::optional<QString>>("code");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("success without data") << 200 << std::optional<Json>() << std::optional<QString>()
                                              << std::optional<QString>() << QByteArray("{}");
        QTest::newRow("text value") << 200 << std::optional<Json>(Json("OK")) << std::optional<QString>()
                                    << std::optional<QString>() << QByteArray("\"OK\"");
        QTest::newRow("message") << 429 << std::optional<Json>()
                                 << std::optional<QString>(u"Too many requests"_qs)
                                 << std::optional<QString>()
                                 << QByteArray(R"({"message":"Too many requests"})");
        QTest::newRow("message and code")
            << 403 << std::optional<Json>() << std::optional<QString>(u"Invalid token"_qs)
            << std::optional<QString>(u"TOKEN_INVALID"_qs)
            << QByteArray(R"({"message":"Invalid token","code":"TOKEN_INVALID"})");
        QTest::newRow("a message wins over a value")
            << 400 << std::optional<Json>(Json::object({ { "a", 1 } })) << std::optional<QString>(u"Bad"_qs)
            << std::optional<QString>() << QByteArray(R"({"message":"Bad"})");
    }

    void jsonAnswers()
    {
        QFETCH(int, status);
        QFETCH(std::optional<Json>, value);
        QFETCH(std::optional<QString>, message);
        QFETCH(std::optional<QString>, code);
        QFETCH(QByteArray, body);
        const HttpResponse response = jsonResponse(status, value, message, code);
        QCOMPARE(response.status, status);
        QCOMPARE(response.contentType, QByteArray("application/json"));
        QCOMPARE(response.body, body);
    }

    void strictUtf8Bodies()
    {
        QCOMPARE(decodeStrictUtf8(QByteArray("{\"alias\":\"B\xc3\xa4r\"}")),
            QStringLiteral("{\"alias\":\"Bär\"}"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, decodeStrictUtf8(QByteArray("{\"a\":\"\xff\"}")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, decodeStrictUtf8(QByteArray("\xc3")));
        // A byte-order mark stays in the text, so a JSON decoder sees it and refuses the body.
        QCOMPARE(
            decodeStrictUtf8(QByteArray("\xef\xbb\xbf{}")), QString(QChar(0xfeff)) + QStringLiteral("{}"));
    }

    void peerErrorTexts_data()
    {
        QTest::addColumn<std::optional<HttpReply>>("reply");
        QTest::addColumn<QString>("text");

        QTest::newRow("message") << std::optional(replyWith(409, R"({"message":"No session"})"))
                                 << u"[409] No session"_qs;
        QTest::newRow("message and code")
            << std::optional(replyWith(409, R"({"message":"No session","code":"SESSION_INVALID"})"))
            << u"[409/SESSION_INVALID] No session"_qs;
        QTest::newRow("plain text body")
            << std::optional(replyWith(404, "Route not found")) << u"[404] Route not found"_qs;
        QTest::newRow("JSON string body") << std::optional(replyWith(500, "\"OK\"")) << u"[500] OK"_qs;
        QTest::newRow("code that is not text")
            << std::optional(replyWith(403, R"({"message":"Denied","code":7})")) << u"[403] Denied"_qs;
        QTest::newRow("object without message")
            << std::optional(replyWith(418, R"({"error":"x"})")) << u"HTTP status 418"_qs;
        QTest::newRow("message that is not text")
            << std::optional(replyWith(418, R"({"message":5})")) << u"HTTP status 418"_qs;
        QTest::newRow("list body") << std::optional(replyWith(418, "[1,2]")) << u"HTTP status 418"_qs;
        QTest::newRow("empty body") << std::optional(replyWith(418, "")) << u"HTTP status 418"_qs;
        QTest::newRow("no reply") << std::optional<HttpReply>() << u"HTTP status 418"_qs;
    }

    void peerErrorTexts()
    {
        QFETCH(std::optional<HttpReply>, reply);
        QFETCH(QString, text);
        const HttpError error(HttpError::Kind::status, QStringLiteral("HTTP status 418"),
            QStringLiteral("https://10.0.0.1:49283/x"), reply);
        QCOMPARE(peerErrorText(error), text);
        QCOMPARE(peerErrorText(std::make_exception_ptr(error)), text);
    }

    void peerErrorTextOfOtherErrors()
    {
        QCOMPARE(
            peerErrorText(std::runtime_error("Connection refused")), QStringLiteral("Connection refused"));
        const HttpError timeout(HttpError::Kind::timeout,
            QStringLiteral("No answer from 10.0.0.1:49283 within 2000 ms"),
            QStringLiteral("https://10.0.0.1:49283/x"));
        QCOMPARE(peerErrorText(timeout), QStringLiteral("No answer from 10.0.0.1:49283 within 2000 ms"));
    }
};

QTEST_GUILESS_MAIN(TestProtocolFrame)
#include "tst_protocol_frame.moc"
