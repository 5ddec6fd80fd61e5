#include <QtTest>

#include "AppLocaleTesting.h"

#include "TranslationFixture.h"
#include "i18n/CatalogKeys.h"
#include "i18n/LocaleSettings.h"
#include "i18n/TranslationProvider.h"

class TestLocaleSettings : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Languages without a file are expected here; their warnings are not what is tested.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!No translation file)")));
    }

    void beforeAnyChoiceTextsAreEnglish()
    {
        TranslationFixture fixture;
        LocaleSettings settings(fixture.sources());
        QCOMPARE(settings.currentAppLocale(), AppLocale::en);
        QVERIFY(!settings.followsDeviceLocale());
        QCOMPARE(settings.currentTranslations()->appLocale(), AppLocale::en);
        QVERIFY(settings.isLoaded(AppLocale::en));
        for (AppLocale locale : allAppLocales())
            QCOMPARE(settings.isLoaded(locale), locale == AppLocale::en);
    }

    void applyStoredLocaleTag_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<AppLocale>("expected");
        QTest::newRow("zh-Hant") << "zh-Hant" << AppLocale::zhHant;
        QTest::newRow("de") << "de" << AppLocale::de;
        QTest::newRow("ZH") << "ZH" << AppLocale::en;
        QTest::newRow("xx") << "xx" << AppLocale::en;
        QTest::newRow("empty") << "" << AppLocale::en;
    }

    void applyStoredLocaleTag()
    {
        QFETCH(QString, tag);
        QFETCH(AppLocale, expected);
        TranslationFixture fixture;
        fixture.deviceLocales = { QStringLiteral("fr-FR") };
        LocaleSettings settings(fixture.sources());
        QCOMPARE(settings.applyStoredLocaleTag(tag), expected);
        QCOMPARE(settings.currentAppLocale(), expected);
        QCOMPARE(settings.currentTranslations()->appLocale(), expected);
        QVERIFY(!settings.followsDeviceLocale());
    }

    void followingTheDeviceTracksItsChangesUntilTheUserChooses()
    {
        TranslationFixture fixture;
        fixture.files.insert(AppLocale::de, germanSample());
        fixture.deviceLocales = { QStringLiteral("fr-CA"), QStringLiteral("en") };
        LocaleSettings settings(fixture.sources());

        QCOMPARE(settings.followDeviceLocale(), AppLocale::fr);
        QVERIFY(settings.followsDeviceLocale());
        QCOMPARE(settings.currentAppLocale(), AppLocale::fr);

        fixture.deviceLocales = { QStringLiteral("xx"), QStringLiteral("de-DE") };
        settings.deviceLocalesChanged();
        QCOMPARE(settings.currentAppLocale(), AppLocale::de);
        QCOMPARE(settings.currentTranslations()->text(u"settings.title"), QStringLiteral("Einstellungen"));
        QVERIFY(settings.followsDeviceLocale());

        settings.applyLocale(AppLocale::it);
        QVERIFY(!settings.followsDeviceLocale());
        fixture.deviceLocales = { QStringLiteral("ja-JP") };
        settings.deviceLocalesChanged();
        QCOMPARE(settings.currentAppLocale(), AppLocale::it);

        // Choosing "System" again follows the device from now on.
        QCOMPARE(settings.followDeviceLocale(), AppLocale::ja);
        fixture.deviceLocales = { QStringLiteral("ko") };
        settings.deviceLocalesChanged();
        QCOMPARE(settings.currentAppLocale(), AppLocale::ko);
    }

    void switchingLanguageSignalsOnceAndOnlyOnChange()
    {
        TranslationFixture fixture;
        fixture.files.insert(AppLocale::de, germanSample());
        fixture.deviceLocales = { QStringLiteral("de-AT") };
        LocaleSettings settings(fixture.sources());
        QSignalSpy changed(&settings, &LocaleSettings::currentTranslationsChanged);

        settings.applyLocale(AppLocale::en); // English was shown already
        QCOMPARE(changed.count(), 0);
        settings.applyLocale(AppLocale::de);
        QCOMPARE(changed.count(), 1);
        settings.followDeviceLocale(); // the device prefers German too
        QCOMPARE(changed.count(), 1);
        QVERIFY(settings.followsDeviceLocale());
        settings.applyLocale(AppLocale::zhHant);
        QCOMPARE(changed.count(), 2);
    }

    void languagesLoadOnceAndStayLoaded()
    {
        TranslationFixture fixture;
        fixture.files.insert(AppLocale::de, germanSample());
        LocaleSettings settings(fixture.sources());
        QSignalSpy loaded(&settings, &LocaleSettings::loadedLocalesChanged);

        settings.applyLocale(AppLocale::de);
        const auto german = settings.translations(AppLocale::de);
        settings.applyLocale(AppLocale::en);
        settings.loadLocaleTexts(AppLocale::de);
        QCOMPARE(settings.translations(AppLocale::de), german);
        QCOMPARE(loaded.count(), 1);
        settings.loadAllLocales();
        QCOMPARE(loaded.count(), appLocaleCount - 1);
        for (AppLocale locale : allAppLocales())
            QVERIFY(settings.isLoaded(locale));
    }

    void languageNamesForTheMenus()
    {
        TranslationFixture fixture;
        fixture.files.insert(AppLocale::de, germanSample());
        LocaleSettings settings(fixture.sources());
        QCOMPARE(settings.languageDisplayName(AppLocale::de), QString());
        QCOMPARE(settings.nativeLanguageName(AppLocale::zhHant), QStringLiteral("zh-Hant"));
        QCOMPARE(settings.languageDisplayName(AppLocale::en), QStringLiteral("English"));

        settings.loadAllLocales();
        QCOMPARE(settings.languageDisplayName(AppLocale::de), QStringLiteral("Deutsch"));
        QCOMPARE(settings.nativeLanguageName(AppLocale::zhHant), QStringLiteral("繁體中文"));
        QCOMPARE(settings.languageDisplayName(AppLocale::ja), QStringLiteral("日本語"));
    }

    void pluralSetUpGivesTwentyLanguagesTheRule()
    {
        TranslationFixture fixture;
        fixture.files.insert(AppLocale::ru, QByteArrayLiteral(R"({"confirm": {"filesSelected":
            {"one": "one {n}", "few": "few {n}", "many": "many {n}", "other": "other {n}"}}})"));
        LocaleSettings settings(fixture.sources());
        settings.applyLocale(AppLocale::ru);
        const auto before = settings.currentTranslations();
        QVERIFY(!before->pluralRule());
        QSignalSpy changed(&settings, &LocaleSettings::currentTranslationsChanged);

        settings.setUpPluralRules();

        QCOMPARE(changed.count(), 1); // the current language got a rebuilt catalogue
        QVERIFY(settings.currentTranslations() != before);
        QCOMPARE(settings.currentTranslations()->text(u"confirm.filesSelected", { .n = 21 }),
            QStringLiteral("other 21"));
        for (AppLocale locale : allAppLocales()) {
            const bool builtIn = locale == AppLocale::en || locale == AppLocale::de;
            QCOMPARE(settings.isLoaded(locale), locale != AppLocale::de);
            if (settings.isLoaded(locale))
                QCOMPARE(settings.translations(locale)->pluralRule().has_value(), !builtIn);
            // Each file is read once, however often its catalogue is rebuilt.
            QCOMPARE(fixture.reads.value(locale), locale == AppLocale::de ? 0 : 1);
        }
    }

    void providerFollowsTheCurrentLanguage()
    {
        TranslationFixture fixture;
        fixture.files.insert(AppLocale::de, germanSample());
        LocaleSettings settings(fixture.sources());
        TranslationProvider provider(settings);
        QSignalSpy changed(&provider, &TranslationProvider::translationsChanged);
        QSignalSpy languages(&provider, &TranslationProvider::languagesChanged);

        QCOMPARE(provider.settings().value(QStringLiteral("deviceName")).toString(),
            QStringLiteral("Device name"));
        QCOMPARE(provider.localeTag(), QStringLiteral("en"));

        settings.applyLocale(AppLocale::de);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(languages.count(), 1);
        QCOMPARE(provider.appLocale(), AppLocale::de);
        QCOMPARE(provider.localeTag(), QStringLiteral("de"));
        QCOMPARE(provider.toolkitLocale().language(), QLocale::German);
        QCOMPARE(provider.appName(), QStringLiteral("Orvanta"));
        QCOMPARE(provider.languageName(), QStringLiteral("Deutsch"));
        QCOMPARE(provider.deviceTypeName(5), QStringLiteral("Unbekannt"));
        QCOMPARE(provider.deviceTypeName(7), QString());
        const QVariantMap settingsGroup = provider.settings();
        QCOMPARE(settingsGroup.value(QStringLiteral("deviceName")).toString(), QStringLiteral("Gerätename"));
        QCOMPARE(settingsGroup.value(QStringLiteral("theme")).toString(), QStringLiteral("Theme"));
        QCOMPARE(settingsGroup.value(QStringLiteral("sections"))
                     .toMap()
                     .value(QStringLiteral("network"))
                     .toString(),
            QStringLiteral("Netzwerk"));
        QCOMPARE(provider.text(QStringLiteral("about.version"),
                     { { QStringLiteral("version"), QStringLiteral("2.1") } }),
            QStringLiteral("Version 2.1"));
        QCOMPARE(provider.fill(provider.confirm().value(QStringLiteral("filesSelected")),
                     { { QStringLiteral("n"), 1 } }),
            QStringLiteral("1 Datei ausgewählt"));
        QCOMPARE(provider.fill(
                     provider.gallery().value(QStringLiteral("daysLeft")), { { QStringLiteral("n"), 5 } }),
            QStringLiteral("5 days left until permanently deleted"));
        QCOMPARE(provider.fill(provider.pairDialog().value(QStringLiteral("title")),
                     { { QStringLiteral("name"), QStringLiteral("PC") } }),
            QStringLiteral("Pair with PC?"));
    }

    void providerHasAPropertyForEveryRootGroup()
    {
        TranslationFixture fixture;
        LocaleSettings settings(fixture.sources());
        TranslationProvider provider(settings);
        for (const QString &group : catalogRootGroups()) {
            const QVariant value = provider.property(qPrintable(group));
            QVERIFY2(value.typeId() == QMetaType::QVariantMap, qPrintable(group));
            QVERIFY2(!value.toMap().isEmpty(), qPrintable(group));
        }
    }

    void providerListsTheLanguages()
    {
        TranslationFixture fixture;
        fixture.files.insert(AppLocale::de, germanSample());
        LocaleSettings settings(fixture.sources());
        TranslationProvider provider(settings);
        QVariantList languages = provider.languages();
        QCOMPARE(languages.size(), appLocaleCount);
        QVariantMap german = languages[3].toMap();
        QCOMPARE(german.value(QStringLiteral("tag")).toString(), QStringLiteral("de"));
        QCOMPARE(german.value(QStringLiteral("badge")).toString(), QStringLiteral("DE"));
        QCOMPARE(german.value(QStringLiteral("nativeName")).toString(), QStringLiteral("de"));
        QCOMPARE(german.value(QStringLiteral("displayName")).toString(), QString());

        settings.loadAllLocales();
        german = provider.languages()[3].toMap();
        QCOMPARE(german.value(QStringLiteral("nativeName")).toString(), QStringLiteral("Deutsch"));
        QCOMPARE(german.value(QStringLiteral("displayName")).toString(), QStringLiteral("Deutsch"));
        QCOMPARE(provider.languages()[21].toMap().value(QStringLiteral("tag")).toString(),
            QStringLiteral("zh-Hant"));
    }
};

QTEST_GUILESS_MAIN(TestLocaleSettings)
#include "tst_i18n_locale_settings.moc"
