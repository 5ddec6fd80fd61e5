#include <QtTest>

#include "AppLocaleTesting.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include "TranslationFixture.h"
#include "i18n/LocaleSettings.h"
#include "i18n/TranslationProvider.h"

// How screens read texts: bindings on the provider follow a language change without any help.
class TestQmlTexts : public QObject
{
    Q_OBJECT

private slots:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("."))); }

    void bindingsFollowALanguageChange()
    {
        TranslationFixture fixture;
        fixture.files.insert(AppLocale::de, germanSample());
        LocaleSettings settings(fixture.sources());
        TranslationProvider provider(settings);

        QQmlEngine engine;
        QList<QQmlError> warnings;
        engine.setOutputWarningsToStandardError(false);
        connect(
            &engine, &QQmlEngine::warnings, this, [&warnings](const QList<QQmlError> &w) { warnings += w; });
        engine.rootContext()->setContextProperty(QStringLiteral("t"), &provider);
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQml
            QtObject {
                property int count: 1
                property string deviceName: t.settings.deviceName
                property string network: t.settings.sections.network
                property string theme: t.settings.theme
                property string pairTitle: t.fill(t.pairDialog.title, {name: "PC"})
                property string files: t.fill(t.confirm.filesSelected, {n: count})
                property string version: t.fill(t.about.version, {version: "1.0.0"})
                property string thisDevice: t.deviceTypes[6]
                property string tag: t.localeTag
                function notice() { return t.text("messages.pairedWith", {name: "PC"}) }
            }
        )",
            QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("Texts.qml"))));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QObject> texts(component.create());
        QVERIFY2(texts, qPrintable(component.errorString()));

        QCOMPARE(texts->property("deviceName").toString(), QStringLiteral("Device name"));
        QCOMPARE(texts->property("network").toString(), QStringLiteral("Network"));
        QCOMPARE(texts->property("pairTitle").toString(), QStringLiteral("Pair with PC?"));
        QCOMPARE(texts->property("files").toString(), QStringLiteral("1 file selected"));
        QCOMPARE(texts->property("version").toString(), QStringLiteral("Version: 1.0.0"));
        QCOMPARE(texts->property("thisDevice").toString(), QStringLiteral("This Device"));
        texts->setProperty("count", 3);
        QCOMPARE(texts->property("files").toString(), QStringLiteral("3 files selected"));

        settings.applyLocale(AppLocale::de);

        QCOMPARE(texts->property("tag").toString(), QStringLiteral("de"));
        QCOMPARE(texts->property("deviceName").toString(), QStringLiteral("Gerätename"));
        QCOMPARE(texts->property("network").toString(), QStringLiteral("Netzwerk"));
        QCOMPARE(texts->property("theme").toString(), QStringLiteral("Theme"));
        QCOMPARE(texts->property("files").toString(), QStringLiteral("3 Dateien ausgewählt"));
        QCOMPARE(texts->property("version").toString(), QStringLiteral("Version 1.0.0"));
        QCOMPARE(texts->property("thisDevice").toString(), QStringLiteral("Dieses Gerät"));
        QVariant notice;
        QVERIFY(QMetaObject::invokeMethod(texts.get(), "notice", Q_RETURN_ARG(QVariant, notice)));
        QCOMPARE(notice.toString(), QStringLiteral("Paired with PC"));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).toString()));
    }
};

QTEST_GUILESS_MAIN(TestQmlTexts)
#include "tst_i18n_qml_texts.moc"
