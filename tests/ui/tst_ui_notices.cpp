#include "QmlTestHarness.h"

#include "core/state/NoticeCenter.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

// Two hosts side by side, above a free strip at the bottom for swipes, so that the two lifetimes run at the
// same time; `host` also serves the engine-wide requests of the Notices singleton.
const QByteArray kWindow = R"(
import QtQuick
import Orvanta

ThemedWindow {
    id: window
    width: 800
    height: 600
    property int undoPresses: 0

    NoticeHost { id: host; objectName: "host"; width: 400; height: 500 }
    NoticeHost { id: other; objectName: "other"; x: 400; width: 400; height: 500; serveNotices: false }

    function showInfo(message) { return host.showSnack(message) }
    function showError(message) { return other.showErrorSnack(message) }
    function showWithAction() {
        return host.showSnack("Moved to Trash", {action: {label: "Undo", onPressed: function() { window.undoPresses++ }}})
    }
    function showFloating() { return host.showSnack("Copied to clipboard", {margin: 16}) }
    function requestThroughSingleton() {
        Notices.showErrorSnack("<b>Laptop</b>: Screen capture failed",
                               {action: {label: "Retry", onPressed: function() { window.undoPresses++ }}})
    }
    function attachCenter(center) { Notices.center = center }
}
)";

bool isShowing(QObject *notice)
{
    return notice && notice->property("visible").toBool() && !notice->property("dismissed").toBool();
}

QObject *call(QQuickWindow *window, const char *function, const QVariant &argument = {})
{
    QVariant result;
    if (argument.isValid())
        QMetaObject::invokeMethod(
            window, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, argument));
    else
        QMetaObject::invokeMethod(window, function, Q_RETURN_ARG(QVariant, result));
    return result.value<QObject *>();
}

// A notice takes input once its opening fade has ended.
bool waitOpened(QObject *notice)
{
    const QPointer<QObject> watched(notice);
    return QTest::qWaitFor(
        [watched] { return watched && watched->property("opacity").toReal() == 1.0; }, 20000);
}

// Generous: the notice's own timer decides when it goes, this only bounds how long the test looks.
constexpr int kGoneTimeoutMs = 20000;
// A notice closed by the user is gone well inside the 4 s an info notice lasts by itself.
constexpr int kClosedByUserMs = 3000;

} // namespace

class TestNotices : public QObject
{
    Q_OBJECT

private:
    QScopedPointer<QmlTestHarness> h;
    QObject *theme() { return h->singleton("Theme"); }
    QColor role(const char *name) { return theme()->property(name).value<QColor>(); }

private slots:
    void init()
    {
        h.reset(new QmlTestHarness);
        QVERIFY(h->load(kWindow));
    }

    void cleanup() { h.reset(); }

    // The info notice lasts 4 s, the error notice 10 s; a new notice removes the one on screen at
    // once and gets its own full time.
    void lifetimes()
    {
        QElapsedTimer clock;
        clock.start();
        QPointer<QObject> first = call(h->window(), "showInfo", QStringLiteral("first"));
        QPointer<QObject> error = call(h->window(), "showError", QStringLiteral("error"));
        QVERIFY(isShowing(first) && isShowing(error));
        QCOMPARE(first->property("duration").toInt(), 4000);
        QCOMPARE(error->property("duration").toInt(), 10000);

        // Halfway through the first notice's time, so that a second one that only inherited the
        // rest of it would go too early.
        QTest::qWait(first->property("duration").toInt() / 2);
        QPointer<QObject> second = call(h->window(), "showInfo", QStringLiteral("second"));
        const qint64 secondShown = clock.elapsed();
        QVERIFY(!first || !first->property("visible").toBool()); // gone at once, no closing animation
        QCOMPARE(h->find(QStringLiteral("host"))->property("current").value<QObject *>(), second.data());

        // Each goes by its own timer: never before its time is up (a late look only makes the
        // measured time longer).
        QTRY_VERIFY_WITH_TIMEOUT(!isShowing(second), kGoneTimeoutMs);
        QVERIFY2(clock.elapsed() - secondShown >= 4000, "the second notice keeps its own 4 s");
        QTRY_VERIFY_WITH_TIMEOUT(!second, kGoneTimeoutMs);

        QTRY_VERIFY_WITH_TIMEOUT(!isShowing(error), kGoneTimeoutMs);
        QVERIFY(clock.elapsed() >= 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!error, kGoneTimeoutMs);
    }

    void kindsAndColours()
    {
        QObject *info = call(h->window(), "showInfo", QStringLiteral("Image added to Gallery"));
        QVERIFY(info);
        QCOMPARE(info->property("iconName").toString(), QStringLiteral("info_outline"));
        QCOMPARE(info->property("background").value<QColor>(), role("inverseSurface"));
        QCOMPARE(info->property("iconColor").value<QColor>(), role("onInverseSurface"));
        QCOMPARE(info->property("foreground").value<QColor>(), role("onInverseSurface"));

        QObject *error = call(h->window(), "showError", QStringLiteral("Failed to edit autostart"));
        QVERIFY(error);
        QCOMPARE(error->property("iconName").toString(), QStringLiteral("error_outline"));
        QCOMPARE(error->property("background").value<QColor>(), role("error"));
        QCOMPARE(error->property("iconColor").value<QColor>(), role("onError"));
        QCOMPARE(error->property("foreground").value<QColor>(), role("onError"));
    }

    void actionOrCloseIcon()
    {
        QObject *plain = call(h->window(), "showInfo", QStringLiteral("Restored"));
        QVERIFY(h->find<QQuickItem>(QStringLiteral("noticeClose"), plain)->isVisible());
        QVERIFY(!h->find<QQuickItem>(QStringLiteral("noticeAction"), plain)->isVisible());
        QVERIFY(h->click(h->find(QStringLiteral("noticeClose"), plain)));
        QTRY_VERIFY_WITH_TIMEOUT(
            !h->find(QStringLiteral("host"))->property("current").value<QObject *>(), kClosedByUserMs);

        QObject *withAction = call(h->window(), "showWithAction");
        auto *action = h->find<QQuickItem>(QStringLiteral("noticeAction"), withAction);
        QVERIFY(action && action->isVisible());
        QCOMPARE(action->property("text").toString(), QStringLiteral("Undo"));
        QVERIFY(!h->find<QQuickItem>(QStringLiteral("noticeClose"), withAction)->isVisible());
        QVERIFY(waitOpened(withAction));
        QVERIFY(h->click(action));
        QCOMPARE(h->window()->property("undoPresses").toInt(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(
            !h->find(QStringLiteral("host"))->property("current").value<QObject *>(), kClosedByUserMs);
    }

    void fixedOrFloating()
    {
        auto *fixed = qobject_cast<QQuickItem *>(call(h->window(), "showInfo", QStringLiteral("fixed")));
        QVERIFY(fixed);
        QCOMPARE(fixed->mapToScene(QPointF(0, fixed->height())).y(), 500.0);
        QCOMPARE(fixed->width(), 400.0);

        auto *floating = qobject_cast<QQuickItem *>(call(h->window(), "showFloating"));
        QVERIFY(floating && floating->property("floating").toBool());
        QCOMPARE(floating->mapToScene(QPointF(0, floating->height())).y(), 500.0 - 16);
        QCOMPARE(floating->mapToScene(QPointF(0, 0)).x(), 16.0);
        QCOMPARE(floating->width(), 400.0 - 32);
    }

    void swipeDownDismissesAFixedNotice()
    {
        auto *notice = qobject_cast<QQuickItem *>(call(h->window(), "showInfo", QStringLiteral("swipe me")));
        QVERIFY(notice);
        QVERIFY(waitOpened(notice));
        const QPoint start = notice->mapToScene(QPointF(notice->width() / 2, notice->height() / 2)).toPoint();
        QTest::mousePress(h->window(), Qt::LeftButton, Qt::NoModifier, start);
        for (int dy = 5; dy <= 60; dy += 5)
            QTest::mouseMove(h->window(), start + QPoint(0, dy), 10);
        QTest::mouseRelease(h->window(), Qt::LeftButton, Qt::NoModifier, start + QPoint(0, 60), 10);
        // Well before the notice's own 4 s are up.
        QTRY_VERIFY_WITH_TIMEOUT(
            !h->find(QStringLiteral("host"))->property("current").value<QObject *>(), kClosedByUserMs);
    }

    void swipeUpDoesNotDismissAFixedNotice()
    {
        auto *notice = qobject_cast<QQuickItem *>(call(h->window(), "showInfo", QStringLiteral("stay")));
        QVERIFY(notice);
        QVERIFY(waitOpened(notice));
        const QPoint start = notice->mapToScene(QPointF(notice->width() / 2, notice->height() / 2)).toPoint();
        QTest::mousePress(h->window(), Qt::LeftButton, Qt::NoModifier, start);
        for (int dy = 5; dy <= 60; dy += 5)
            QTest::mouseMove(h->window(), start - QPoint(0, dy), 10);
        QTest::mouseRelease(h->window(), Qt::LeftButton, Qt::NoModifier, start - QPoint(0, 60), 10);
        // The release decides; a dismissal would have stopped the notice's own timer.
        QVERIFY(isShowing(notice));
        QVERIFY(h->find(QStringLiteral("noticeLifetime"), notice)->property("running").toBool());
    }

    void singletonRequestsReachTheHostAsPlainText()
    {
        QMetaObject::invokeMethod(h->window(), "requestThroughSingleton");
        QObject *host = h->find(QStringLiteral("host"));
        auto *notice = host->property("current").value<QObject *>();
        QVERIFY(notice);
        QCOMPARE(notice->property("kind").toString(), QStringLiteral("error"));
        auto *message = h->find(QStringLiteral("noticeMessage"), notice);
        QCOMPARE(
            message->property("text").toString(), QStringLiteral("<b>Laptop</b>: Screen capture failed"));
        QCOMPARE(message->property("textFormat").toInt(), int(Qt::PlainText));
        // The other host does not serve the singleton.
        QVERIFY(!h->find(QStringLiteral("other"))->property("current").value<QObject *>());
        // The action's callback made it through the singleton.
        QVERIFY(waitOpened(notice));
        QVERIFY(h->click(h->find(QStringLiteral("noticeAction"), notice)));
        QCOMPARE(h->window()->property("undoPresses").toInt(), 1);
    }

    void noticeCenterRequestsFromCpp()
    {
        NoticeCenter center;
        QMetaObject::invokeMethod(h->window(), "attachCenter", Q_ARG(QVariant, QVariant::fromValue(&center)));
        int retries = 0;
        center.showErrorSnack(
            QStringLiteral("Laptop is offline"), { QStringLiteral("Retry"), [&] { ++retries; } });
        QObject *host = h->find(QStringLiteral("host"));
        auto *notice = host->property("current").value<QObject *>();
        QVERIFY(notice);
        QCOMPARE(notice->property("kind").toString(), QStringLiteral("error"));
        QCOMPARE(notice->property("duration").toInt(), 10000);
        QCOMPARE(notice->property("message").toString(), QStringLiteral("Laptop is offline"));
        QVERIFY(waitOpened(notice));
        QVERIFY(h->click(h->find(QStringLiteral("noticeAction"), notice)));
        QCOMPARE(retries, 1);

        center.showSnack(QStringLiteral("Paired with Laptop"));
        notice = host->property("current").value<QObject *>();
        QVERIFY(notice);
        QCOMPARE(notice->property("kind").toString(), QStringLiteral("info"));
        QCOMPARE(notice->property("duration").toInt(), 4000);
        QVERIFY(h->find<QQuickItem>(QStringLiteral("noticeClose"), notice)->isVisible());
        QMetaObject::invokeMethod(
            h->window(), "attachCenter", Q_ARG(QVariant, QVariant::fromValue<QObject *>(nullptr)));
    }
};

QTEST_MAIN(TestNotices)
#include "tst_ui_notices.moc"
