#include <memory>
#include <optional>
#include <utility>

#include <QtTest>

#include <QCoro/QCoroTask>

#include "core/async/Lifetime.h"

namespace {

// Where a coroutine waits until someone resumes it by hand, inside whatever call does so.
struct Parking
{
    std::coroutine_handle<> waiter;

    void wake()
    {
        if (waiter)
            std::exchange(waiter, nullptr).resume();
    }
    auto wait()
    {
        struct Awaiter
        {
            Parking *parking;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> handle) { parking->waiter = handle; }
            void await_resume() const noexcept { }
        };
        return Awaiter { this };
    }
};

// An owner whose destructor wakes its own waiting coroutine, as one that cancels its work does:
// the coroutine resumes inside the destructor, while the owner's members are still there.
class Owner
{
public:
    explicit Owner(bool endFirst)
        : m_endFirst(endFirst)
    { }
    ~Owner()
    {
        if (m_endFirst)
            m_lifetime.end();
        parking.wake();
    }

    QCoro::Task<void> waitThenCount(QStringList &events)
    {
        const LifetimeWatch alive = m_lifetime.watch();
        co_await parking.wait();
        events << (alive ? QStringLiteral("touched the owner") : QStringLiteral("left it alone"));
    }

    Parking parking;

private:
    bool m_endFirst;
    Lifetime m_lifetime;
};

} // namespace

class TestCoreLifetime : public QObject
{
    Q_OBJECT
private slots:
    void watchSeesWhetherTheOwnerLives_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::addColumn<bool>("endFirst");
        QTest::addColumn<QString>("expected");
        QTest::newRow("owner lives") << false << false << "touched the owner";
        QTest::newRow("destructor ends it before waking") << true << true << "left it alone";
    }

    void watchSeesWhetherTheOwnerLives()
    {
        QFETCH(bool, destroy);
        QFETCH(bool, endFirst);
        QFETCH(QString, expected);
        QStringList events;
        auto owner = std::make_unique<Owner>(endFirst);
        owner->waitThenCount(events);
        if (destroy)
            owner.reset();
        else
            owner->parking.wake();
        QCOMPARE(events, QStringList { expected });
    }

    // A watch taken from a Lifetime that has gone reads as ended: the coroutine that holds it
    // outlives the owner, not the other way round.
    void watchOutlivesItsLifetime()
    {
        std::optional<LifetimeWatch> watch;
        {
            const Lifetime lifetime;
            watch = lifetime.watch();
            QVERIFY(bool(*watch));
        }
        QVERIFY(!bool(*watch));
    }
};

QTEST_GUILESS_MAIN(TestCoreLifetime)
#include "tst_core_lifetime.moc"
