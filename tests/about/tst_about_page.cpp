#include <QDate>
#include <QQuickItem>
#include <QtTest>

#include "../shell/ShellScreensContext.h"
#include "QmlTestHarness.h"

namespace {

// The about page pushed on the application navigator from a first page that stands for the home
// page, or embedded as a tab; 1000 wide.
QByteArray window(bool embedded)
{
    return QByteArray(R"(
import QtQuick
import QtQuick.Controls
import Orvanta

ThemedWindow {
    width: 1000
    height: 1100

    AppNavigator {
        id: navigator
        objectName: "appNavigator"
        anchors.fill: parent
        initialItem: Item {
            AboutPage {
                objectName: "aboutTab"
                anchors.fill: parent
                embedded: true
                visible: )")
        + (embedded ? "true" : "false") + R"(
            }
        }
        Component.onCompleted: {
            Shell.navigator = navigator
            if ()"
        + (embedded ? "false" : "true") + R"()
                navigator.push(standalone, {}, StackView.Immediate)
        }
    }

    Component {
        id: standalone
        AboutPage {
            objectName: "aboutRoute"
            embedded: false
        }
    }
}
)";
}

} // namespace

// The about page on the real QML over real holders; any QML warning fails the test.
class TestAboutPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShellWorld> m_world;
    std::unique_ptr<QmlTestHarness> h;

    QObject *find(const char *name, QObject *within = nullptr) const
    {
        return h->find(QString::fromLatin1(name), within);
    }
    QString text(const char *name, QObject *within) const
    {
        return find(name, within)->property("text").toString();
    }
    QRectF sceneRect(const char *name, QObject *within) const
    {
        auto *item = qobject_cast<QQuickItem *>(find(name, within));
        return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    }

private slots:
    void init()
    {
        m_world = std::make_unique<ShellWorld>();
        h = std::make_unique<QmlTestHarness>();
        QmlBridge::attach(h->engine(), screensContext(*m_world));
    }

    void cleanup()
    {
        h.reset();
        m_world.reset();
    }

    // Embedded, the content is centred at most 500 wide with 16 above it; standalone, a top bar
    // with only the back arrow, no top inset, and 16 more on each side.
    void layoutAndTexts_data()
    {
        QTest::addColumn<bool>("embedded");
        QTest::newRow("embedded") << true;
        QTest::newRow("standalone") << false;
    }

    void layoutAndTexts()
    {
        QFETCH(bool, embedded);
        QVERIFY(h->load(window(embedded)));
        QObject *page = nullptr;
        QTRY_VERIFY(page = find(embedded ? "aboutTab" : "aboutRoute"));
        const QRectF content = sceneRect("aboutContent", page);
        if (embedded) {
            QCOMPARE(content, QRectF(250, 0, 500, content.height()));
            QCOMPARE(find("aboutContent", page)->property("topPadding").toDouble(), 16.0);
            QVERIFY(!qobject_cast<QQuickItem *>(find("aboutTopBar", page))->isVisible());
        } else {
            QCOMPARE(content, QRectF(266, 56, 468, content.height()));
            QCOMPARE(find("aboutContent", page)->property("topPadding").toDouble(), 0.0);
            QVERIFY(qobject_cast<QQuickItem *>(find("aboutTopBar", page))->isVisible());
            QVERIFY(find("backButton", find("aboutTopBar", page)));
        }
        QCOMPARE(text("aboutProductName", page), QStringLiteral("Orvanta"));
        QCOMPARE(text("aboutVersion", page), QStringLiteral("Version: " ORVANTA_VERSION));
        QVERIFY(text("aboutOwnership", page).contains(QString::number(QDate::currentDate().year())));
        QCOMPARE(text("aboutPlatformNote", page),
            QStringLiteral("Supported platforms: Android, iOS, Linux, Mac and Windows."));
        QCOMPARE(text("licensesButton", page), QStringLiteral("Licenses"));
    }

    // "Licenses" opens our page of the libraries the program contains, with the icon font's notice.
    void licensesPage()
    {
        QVERIFY(h->load(window(true)));
        QObject *navigator = find("appNavigator");
        QVERIFY(h->click(find("licensesButton", find("aboutTab"))));
        QObject *licenses = nullptr;
        QTRY_VERIFY(licenses = find("licensesPage"));
        QTRY_VERIFY(!navigator->property("busy").toBool());
        QCOMPARE(navigator->property("depth").toInt(), 2);
        QCOMPARE(text("licensesTitle", licenses), QStringLiteral("Licenses"));
        QStringList names;
        for (QObject *name : h->findAll(QStringLiteral("licenseName"), licenses))
            names << name->property("text").toString();
        for (const char *library :
            { "Qt 6", "QCoro", "QtKeychain", "OpenSSL", "JSON for Modern C++ (nlohmann-json)", "http-parser",
                "Avahi", "libX11", "libXfixes", "Material Icons font" })
            QVERIFY2(names.contains(QString::fromUtf8(library)), library);
        QVERIFY(text("iconFontNotice", licenses)
                    .startsWith(QStringLiteral("Licensed under the Apache License, Version 2.0")));

        QVERIFY(h->click(find("backButton", licenses)));
        QTRY_COMPARE(navigator->property("depth").toInt(), 1);
    }
};

QTEST_MAIN(TestAboutPage)
#include "tst_about_page.moc"
