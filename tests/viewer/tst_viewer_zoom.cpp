#include <cmath>

#include <QQuickItem>
#include <QtTest>

#include "QmlTestHarness.h"

// One zoomable page in a window of a given size: its margins, the double-tap target about the
// tapped point, the wheel's range, and the scale it reports.
class ViewerZoomTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QmlTestHarness> h;
    QQuickItem *zoom = nullptr;

    void load(int width, int height)
    {
        h = std::make_unique<QmlTestHarness>();
        const QByteArray qml = QStringLiteral(R"(
import QtQuick
import QtQuick.Controls
import Orvanta

ApplicationWindow {
    width: %1
    height: %2
    ZoomableImage {
        objectName: "zoom"
        anchors.fill: parent
        Rectangle { anchors.fill: parent; color: "red" }
    }
}
)")
                                   .arg(width)
                                   .arg(height)
                                   .toUtf8();
        QVERIFY(h->load(qml));
        zoom = h->find<QQuickItem>(QStringLiteral("zoom"));
        QVERIFY(zoom);
        QTRY_COMPARE(zoom->width(), qreal(width));
    }

    qreal scale() const { return zoom->property("contentScale").toReal(); }
    QPointF shownAt(QPointF content) const
    {
        return content * scale()
            + QPointF(zoom->property("offsetX").toReal(), zoom->property("offsetY").toReal());
    }
    void wheel(int delta)
    {
        const QPointF at(640, 400);
        QWheelEvent event(at, h->window()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(h->window(), &event);
    }
    void doubleTap(QPoint at) { QTest::mouseDClick(h->window(), Qt::LeftButton, {}, at); }

private Q_SLOTS:
    void cleanup()
    {
        zoom = nullptr;
        h.reset();
    }

    void sideMargin_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("margin");
        QTest::newRow("390x844") << 390 << 844 << 16;
        QTest::newRow("600x1000") << 600 << 1000 << 32;
        QTest::newRow("1280x800") << 1280 << 800 << 48;
    }

    void sideMargin()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, margin);
        load(width, height);
        QCOMPARE(zoom->property("sideMargin").toInt(), margin);
        auto *frame = h->find<QQuickItem>(QStringLiteral("zoomFrame"));
        QCOMPARE(frame->position(), QPointF(margin, 72));
        QCOMPARE(frame->size(), QSizeF(width - 2 * margin, height - 144));
    }

    void doubleTapZoomsAboutThePointAndBack_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<qreal>("target");
        QTest::newRow("1280x800") << 1280 << 800 << 2.0;
        QTest::newRow("400x800") << 400 << 800 << 3.28;
    }

    void doubleTapZoomsAboutThePointAndBack()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(qreal, target);
        load(width, height);
        QSignalSpy reported(zoom, SIGNAL(scaleReported(qreal)));
        const QPoint tap(width / 3, height / 4);

        doubleTap(tap);
        QTRY_COMPARE(reported.size(), 1);
        QVERIFY(qAbs(reported.at(0).at(0).toReal() - target) < 1e-9);
        QVERIFY(qAbs(scale() - target) < 1e-9);
        const QPointF tapped = zoom->property("lastTapDown").toPointF();
        QCOMPARE(tapped, QPointF(tap));
        QVERIFY((shownAt(tapped) - QPointF(tap)).manhattanLength() < 1e-6);

        doubleTap(tap);
        QTRY_COMPARE(reported.size(), 2);
        QCOMPARE(reported.at(1).at(0).toReal(), 1.0);
        QCOMPARE(scale(), 1.0);
    }

    void doubleTapAfterAPinch_data()
    {
        QTest::addColumn<qreal>("pinchedTo");
        QTest::addColumn<qreal>("expected");
        QTest::newRow("above the target: out") << 5.0 << 1.0;
        QTest::newRow("below the target: in") << 1.5 << 2.0;
    }

    void doubleTapAfterAPinch()
    {
        QFETCH(qreal, pinchedTo);
        QFETCH(qreal, expected);
        load(1280, 800);
        QMetaObject::invokeMethod(
            zoom, "scaleAbout", Q_ARG(QVariant, pinchedTo), Q_ARG(QVariant, 640.0), Q_ARG(QVariant, 400.0));
        QSignalSpy reported(zoom, SIGNAL(scaleReported(qreal)));
        const QPoint tap(500, 300);
        doubleTap(tap);
        QTRY_COMPARE(reported.size(), 1);
        QVERIFY(qAbs(scale() - expected) < 1e-9);
        if (expected > 1) {
            // The content point under the tap stays under it.
            const QPointF tapped = zoom->property("lastTapDown").toPointF();
            QVERIFY((shownAt(tapped) - QPointF(tap)).manhattanLength() < 1e-6);
        }
    }

    void wheelZoomsBetweenItsLimits()
    {
        load(1280, 800);
        QSignalSpy reported(zoom, SIGNAL(scaleReported(qreal)));
        wheel(120);
        QTRY_COMPARE(reported.size(), 1);
        QVERIFY(reported.at(0).at(0).toReal() > 1);
        for (int i = 0; i < 20; ++i)
            wheel(120);
        QTRY_COMPARE(scale(), 10.0);
        for (int i = 0; i < 40; ++i)
            wheel(-120);
        QTRY_COMPARE(scale(), 0.2);
        QCOMPARE(reported.constLast().at(0).toReal(), 0.2);
    }
};

QTEST_MAIN(ViewerZoomTest)
#include "tst_viewer_zoom.moc"
