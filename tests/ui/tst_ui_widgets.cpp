#include "QmlTestHarness.h"

#include <QtTest>

namespace {

const QByteArray kWindow = R"(
import QtQuick
import QtQuick.Controls.Material
import Orvanta

ThemedWindow {
    id: window
    objectName: "window"
    width: 800
    height: 600
    readonly property color materialPrimary: Material.primary
    readonly property color materialBackground: Material.background

    Column {
        Icon { objectName: "closeIcon"; name: "close" }
        Icon { objectName: "longIcon"; name: "error_outline"; size: 18 }
        AppIcon { objectName: "appIcon" }
        TransferProgressBar { objectName: "progress"; width: 200 }
        FilledButton { objectName: "disabledFilled"; text: "OK"; enabled: false }
        TextButton { objectName: "disabledText"; text: "Cancel"; enabled: false }
        PrefixedLine { objectName: "line"; width: 400; prefix: "[TCP] "; body: '<img src=x> & "Laptop"' }
        Text {
            objectName: "secondaryBody"
            text: "Secondary"
            font: Theme.secondaryBodyStyle.font
            lineHeight: Theme.secondaryBodyStyle.lineHeight
            color: Theme.secondaryBodyStyle.color
            leftPadding: Theme.mediaPadding.left
            bottomPadding: Theme.mediaPadding.bottom
        }
    }
    GradientBackground { objectName: "gradient"; anchors.fill: parent; z: -1 }
    HeaderBackdrop { objectName: "backdrop"; anchors.fill: parent; z: -1 }
}
)";

} // namespace

class TestWidgets : public QObject
{
    Q_OBJECT

private:
    QScopedPointer<QmlTestHarness> h;

private slots:
    void init()
    {
        h.reset(new QmlTestHarness);
        QVERIFY(h->load(kWindow));
    }

    void cleanup() { h.reset(); }

    void iconsAreGlyphsOfTheIconFont()
    {
        for (const auto &[name, size] : { std::pair { "closeIcon", 24.0 }, std::pair { "longIcon", 18.0 } }) {
            auto *icon = h->find<QQuickItem>(QString::fromLatin1(name));
            QVERIFY(icon);
            auto *glyph = icon->property("glyph").value<QQuickItem *>();
            QVERIFY(glyph);
            QCOMPARE(glyph->property("font").value<QFont>().family(), QStringLiteral("Material Icons"));
            // The ligature turns the whole name into one square glyph, not a word of letters.
            QVERIFY2(glyph->implicitWidth() <= size + 1, qPrintable(QString::number(glyph->implicitWidth())));
            QCOMPARE(icon->width(), size);
        }
    }

    void windowFollowsTheTheme()
    {
        QObject *theme = h->singleton("Theme");
        QQuickWindow *window = h->window();
        theme->setProperty("mode", 1); // Light
        QCOMPARE(
            window->property("materialPrimary").value<QColor>(), theme->property("primary").value<QColor>());
        QCOMPARE(window->color(), theme->property("surface").value<QColor>());
        const QColor light = window->color();

        theme->setProperty("mode", 2); // Dark
        QVERIFY(theme->property("dark").toBool());
        QCOMPARE(window->color(), theme->property("surface").value<QColor>());
        QVERIFY(window->color().lightnessF() < 0.2);
        QVERIFY(light.lightnessF() > 0.8);
        QCOMPARE(window->property("materialBackground").value<QColor>(), window->color());

        theme->setProperty("primaryColor", QColor(0xFF1565C0));
        QCOMPARE(
            window->property("materialPrimary").value<QColor>(), theme->property("primary").value<QColor>());
        QCOMPARE(h->find(QStringLiteral("backdrop"))->property("opacity").toDouble(), 0.93);
    }

    void appIconShowsTheBundledImage()
    {
        auto *image = h->find<QQuickItem>(QStringLiteral("appIconImage"));
        QVERIFY(image);
        QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
        QCOMPARE(image->property("source").toUrl(), QUrl(QStringLiteral("qrc:/assets/img/app_icon-256.png")));
        QCOMPARE(image->width(), 256.0);
    }

    void progressBarClampsItsValue_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("filled");
        QTest::newRow("half") << 0.5 << 100.0;
        QTest::newRow("above one") << 1.7 << 200.0;
        QTest::newRow("below zero") << -0.3 << 0.0;
    }

    void progressBarClampsItsValue()
    {
        QFETCH(double, value);
        QFETCH(double, filled);
        QObject *bar = h->find(QStringLiteral("progress"));
        bar->setProperty("value", value);
        QCOMPARE(h->find<QQuickItem>(QStringLiteral("progressFill"), bar)->width(), filled);
    }

    // The shared secondary text style reaches QML whole, and follows the brightness.
    void secondaryBodyStyleFollowsTheTheme()
    {
        auto *text = h->find<QQuickItem>(QStringLiteral("secondaryBody"));
        QObject *theme = h->singleton("Theme");
        QVERIFY(text && theme);
        for (const int mode : { 1, 2 }) { // Light, Dark
            theme->setProperty("mode", mode);
            QCOMPARE(text->property("font").value<QFont>().pixelSize(), 16);
            QCOMPARE(text->property("lineHeight").toDouble(), 1.45);
            QCOMPARE(
                text->property("color").value<QColor>(), theme->property("onSurfaceVariant").value<QColor>());
        }
        // No system bars over a desktop window.
        QCOMPARE(text->property("leftPadding").toDouble(), 0.0);
        QCOMPARE(text->property("bottomPadding").toDouble(), 0.0);
    }

    void prefixedLineShowsItsTextsLiterally()
    {
        QObject *line = h->find(QStringLiteral("line"));
        const QString text = line->property("text").toString();
        QVERIFY(text.contains(QStringLiteral("&lt;img src=x&gt; &amp; &quot;Laptop&quot;")));
        QVERIFY(text.contains(QStringLiteral("[TCP] </font>")));
        QVERIFY(!text.contains(QStringLiteral("<img")));
    }

    void disabledButtonsFadeTheirLabels()
    {
        QObject *theme = h->singleton("Theme");
        const QColor onSurface = theme->property("onSurface").value<QColor>();
        for (const char *name : { "disabledFilled", "disabledText" }) {
            auto *button = h->find<QQuickItem>(QString::fromLatin1(name));
            QVERIFY(button);
            const QColor label
                = button->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>();
            QCOMPARE(label.rgb(), onSurface.rgb());
            QVERIFY(qAbs(label.alphaF() - 0.38) < 0.01);
        }
    }

    void gradientTurnsAgainstTheReadingDirection()
    {
        QObject *gradient = h->find(QStringLiteral("gradient"));
        QCOMPARE(gradient->property("angle").toDouble(), -0.2617993877991494);
        gradient->setProperty("rtl", true);
        QCOMPARE(gradient->property("angle").toDouble(), 0.2617993877991494);
    }
};

QTEST_MAIN(TestWidgets)
#include "tst_ui_widgets.moc"
