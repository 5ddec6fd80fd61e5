#include "QmlTestHarness.h"

#include "ui/widgets/CompactLayout.h"
#include "ui/widgets/ContentWidth.h"
#include "ui/widgets/LayoutHelper.h"

#include <QtTest>

#include <limits>

namespace {

const QByteArray kWindow = R"(
import QtQuick
import Orvanta

ThemedWindow {
    width: 1000
    height: 600

    Item {
        width: 300
        height: 100
        CompactLayoutBuilder {
            objectName: "builder"
            Text { objectName: "builderChild"; text: parent.compact ? "compact" : "wide" }
        }
    }
    ContentWidth {
        objectName: "contentWidth"
        width: parent.width
        Rectangle { objectName: "centred"; width: parent.width; height: 20 }
    }
    PageBody {
        objectName: "pageBody"
        y: 100
        width: parent.width
        height: 400
        normalInset: 24
        compactInset: 8
        Rectangle { objectName: "short"; width: 100; height: 30 }
        Rectangle { objectName: "full"; width: parent.width; height: 30 }
    }
}
)";

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void contentWidth_data()
    {
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<double>("available");
        QTest::addColumn<QMarginsF>("insets");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("right");
        QTest::newRow("wide screen") << 1000.0 << QMarginsF() << 500.0 << 250.0 << 250.0;
        QTest::newRow("narrow screen") << 420.0 << QMarginsF() << 420.0 << 0.0 << 0.0;
        QTest::newRow("exactly the maximum") << 500.0 << QMarginsF() << 500.0 << 0.0 << 0.0;
        QTest::newRow("uneven insets") << 1000.0 << QMarginsF(10, 5, 30, 5) << 500.0 << 240.0 << 260.0;
        QTest::newRow("narrow with insets") << 420.0 << QMarginsF(20, 0, 20, 0) << 380.0 << 20.0 << 20.0;
        QTest::newRow("infinite keeps the insets") << inf << QMarginsF(12, 0, 8, 0) << 500.0 << 12.0 << 8.0;
        QTest::newRow("NaN keeps the insets")
            << std::nan("") << QMarginsF(12, 0, 8, 0) << 500.0 << 12.0 << 8.0;
        QTest::newRow("smaller than the insets") << 30.0 << QMarginsF(20, 0, 20, 0) << 0.0 << 20.0 << 20.0;
        QTest::newRow("zero") << 0.0 << QMarginsF() << 0.0 << 0.0 << 0.0;
    }

    void contentWidth()
    {
        QFETCH(double, available);
        QFETCH(QMarginsF, insets);
        QFETCH(double, width);
        QFETCH(double, left);
        QFETCH(double, right);
        QCOMPARE(ContentWidth::create(available, insets), (ContentWidth { width, left, right }));
    }

    void contentPadding_data()
    {
        QTest::addColumn<double>("screen");
        QTest::addColumn<double>("minimumSide");
        QTest::addColumn<QMarginsF>("expected");
        QTest::newRow("narrow, minimum side") << 420.0 << 16.0 << QMarginsF(16 + 4, 7, 16 + 4, 9);
        QTest::newRow("wide, centring insets") << 1000.0 << 16.0 << QMarginsF(250 + 4, 7, 250 + 4, 9);
        QTest::newRow("narrow, no minimum") << 420.0 << 0.0 << QMarginsF(4, 7, 4, 9);
    }

    void contentPadding()
    {
        QFETCH(double, screen);
        QFETCH(double, minimumSide);
        QFETCH(QMarginsF, expected);
        QCOMPARE(::contentPadding(ContentWidth::create(screen), 4, 7, 9, minimumSide), expected);
    }

    void compactBelow700()
    {
        QVERIFY(CompactLayout::forWindowWidth(699.9).compact);
        QVERIFY(!CompactLayout::forWindowWidth(700).compact);
        QVERIFY(!CompactLayout::forWindowWidth(1400).compact);
    }

    void appIconAsset_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QString>("asset");
        QTest::newRow("0.5") << 0.5 << "assets/img/app_icon-256.png";
        QTest::newRow("1") << 1.0 << "assets/img/app_icon-256.png";
        QTest::newRow("1.5") << 1.5 << "assets/img/app_icon-512.png";
        QTest::newRow("2") << 2.0 << "assets/img/app_icon-512.png";
        QTest::newRow("2.5") << 2.5 << "assets/img/app_icon-1024.png";
        QTest::newRow("NaN") << std::nan("") << "assets/img/app_icon-1024.png";
    }

    void appIconAsset()
    {
        QFETCH(double, ratio);
        QFETCH(QString, asset);
        QCOMPARE(LayoutHelper::appIconAssetFor(ratio), asset);
        // Each one is compiled into the program.
        QVERIFY(QFile::exists(QStringLiteral(":/") + asset));
    }

    void compactLayoutBuilderReadsTheWindowWidth_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("compact");
        QTest::newRow("699") << 699 << true;
        QTest::newRow("700") << 700 << false;
        QTest::newRow("1000") << 1000 << false;
        QTest::newRow("320") << 320 << true;
    }

    void compactLayoutBuilderReadsTheWindowWidth()
    {
        QFETCH(int, windowWidth);
        QFETCH(bool, compact);
        QmlTestHarness h;
        QVERIFY(h.load(kWindow));
        QVERIFY(h.setWindowWidth(windowWidth));
        // The builder stands in a 300 wide item; only the window's width counts.
        QCOMPARE(h.find(QStringLiteral("builder"))->property("compact").toBool(), compact);
        QCOMPARE(h.find(QStringLiteral("builderChild"))->property("text").toString(),
            compact ? QStringLiteral("compact") : QStringLiteral("wide"));
        auto *pageBody = h.find(QStringLiteral("pageBody"));
        QCOMPARE(pageBody->property("inset").toDouble(), compact ? 8.0 : 24.0);
    }

    void contentWidthCentresItsChild()
    {
        QmlTestHarness h;
        QVERIFY(h.load(kWindow));
        auto *centred = h.find<QQuickItem>(QStringLiteral("centred"));
        QVERIFY(centred);
        QCOMPARE(centred->mapToScene(QPointF(0, 0)).x(), 250.0);
        QCOMPARE(centred->width(), 500.0);
        QVERIFY(h.setWindowWidth(420));
        QTRY_COMPARE(centred->width(), 420.0);
        QCOMPARE(centred->mapToScene(QPointF(0, 0)).x(), 0.0);
    }

    void pageBodyCentresAColumnOfAtMost540()
    {
        QmlTestHarness h;
        QVERIFY(h.load(kWindow));
        auto *full = h.find<QQuickItem>(QStringLiteral("full"));
        auto *shortItem = h.find<QQuickItem>(QStringLiteral("short"));
        auto *body = h.find<QQuickItem>(QStringLiteral("pageBody"));
        QVERIFY(full && shortItem && body);
        // 540 including the insets of 24, centred in 1000.
        QCOMPARE(full->width(), 540.0 - 2 * 24);
        QCOMPARE(full->mapToScene(QPointF(0, 0)).x(), (1000.0 - 540.0) / 2 + 24);
        QCOMPARE(shortItem->mapToScene(QPointF(shortItem->width() / 2, 0)).x(), 500.0);
        QCOMPARE(shortItem->mapToScene(QPointF(0, 0)).y(), 100.0 + 24);
        QCOMPARE(full->mapToScene(QPointF(0, 0)).y(), 100.0 + 24 + 30);
        // Short content still fills the view.
        QCOMPARE(body->property("contentHeight").toDouble(), 400.0);

        QVERIFY(h.setWindowWidth(500));
        QTRY_COMPARE(full->width(), 500.0 - 2 * 8);
        QCOMPARE(full->mapToScene(QPointF(0, 0)).x(), 8.0);
    }
};

QTEST_MAIN(TestLayout)
#include "tst_ui_layout.moc"
