#include "core/state/NoticeCenter.h"

#include <QSignalSpy>
#include <QtTest>

class TestNoticeCenter : public QObject
{
    Q_OBJECT

private slots:
    void requestsCarryKindMessageAndAction()
    {
        NoticeCenter center;
        QSignalSpy spy(&center, &NoticeCenter::noticeRequested);
        center.showSnack(QStringLiteral("Image added to Gallery"));
        center.showErrorSnack(
            QStringLiteral("Laptop: Pairing request declined"), { QStringLiteral("Retry"), [] {} });
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy[0][0].value<NoticeCenter::Kind>(), NoticeCenter::Kind::Info);
        QCOMPARE(spy[0][1].toString(), QStringLiteral("Image added to Gallery"));
        QCOMPARE(spy[0][2].toString(), QString());
        QCOMPARE(spy[0][3].toULongLong(), 0u);
        QCOMPARE(spy[1][0].value<NoticeCenter::Kind>(), NoticeCenter::Kind::Error);
        QCOMPARE(spy[1][2].toString(), QStringLiteral("Retry"));
        QVERIFY(spy[1][3].toULongLong() > 0);
    }

    void actionRunsOnceAndOnlyForTheNewestNotice()
    {
        NoticeCenter center;
        QSignalSpy spy(&center, &NoticeCenter::noticeRequested);
        int first = 0;
        int second = 0;
        center.showSnack(QStringLiteral("one"), { QStringLiteral("Undo"), [&] { ++first; } });
        const quint64 firstId = spy[0][3].toULongLong();
        center.showSnack(QStringLiteral("two"), { QStringLiteral("Undo"), [&] { ++second; } });
        const quint64 secondId = spy[1][3].toULongLong();
        QVERIFY(firstId != secondId);

        center.triggerAction(firstId); // replaced on screen: its button is gone
        QCOMPARE(first, 0);
        center.triggerAction(secondId);
        center.triggerAction(secondId);
        QCOMPARE(second, 1);
        center.triggerAction(0);
    }

    void noticeWithoutActionDropsThePendingOne()
    {
        NoticeCenter center;
        QSignalSpy spy(&center, &NoticeCenter::noticeRequested);
        int pressed = 0;
        center.showSnack(QStringLiteral("one"), { QStringLiteral("Undo"), [&] { ++pressed; } });
        const quint64 id = spy[0][3].toULongLong();
        center.showErrorSnack(QStringLiteral("two"));
        center.triggerAction(id);
        QCOMPARE(pressed, 0);
    }
};

QTEST_GUILESS_MAIN(TestNoticeCenter)
#include "tst_ui_noticecenter.moc"
