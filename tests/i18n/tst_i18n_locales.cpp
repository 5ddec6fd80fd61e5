#include <QtTest>

#include "AppLocaleTesting.h"

#include "core/records/AppLocale.h"
#include "i18n/LocaleCatalog.h"
#include "i18n/LocaleMatching.h"

class TestLocales : public QObject
{
    Q_OBJECT

private slots:
    void languagesAreInMenuOrderWithTheirTags()
    {
        QStringList tags;
        for (AppLocale locale : LocaleCatalog::instance().supportedLocales())
            tags.append(languageTag(locale));
        QCOMPARE(tags.join(u' '),
            QStringLiteral("en ar cs de el es fi fr id it ja ko nl pl pt ro ru sv tr uk "
                           "zh-Hans zh-Hant"));
        QCOMPARE(LocaleCatalog::instance().baseLocale(), AppLocale::en);
        for (int i = 0; i < appLocaleCount; ++i)
            QCOMPARE(appLocaleForTag(tags[i]), appLocaleAt(i));
        QCOMPARE(appLocaleAt(appLocaleCount), std::nullopt);
        QCOMPARE(appLocaleForTag(QStringLiteral("zh")), std::nullopt);
        QCOMPARE(appLocaleForTag(QStringLiteral("DE")), std::nullopt);
    }

    void textFormsOfAValue()
    {
        QCOMPARE(localeBadge(AppLocale::zhHans), QStringLiteral("ZH"));
        QCOMPARE(localeBadge(AppLocale::zhHant), QStringLiteral("ZH"));
        QCOMPARE(localeBadge(AppLocale::uk), QStringLiteral("UK"));
        QCOMPARE(appLocaleText(AppLocale::zhHans), QStringLiteral("AppLocale.zhHans"));
        QCOMPARE(scriptCode(AppLocale::zhHant), QStringLiteral("Hant"));
        QCOMPARE(scriptCode(AppLocale::de), std::nullopt);
        QCOMPARE(countryCode(AppLocale::pt), std::nullopt);
        QCOMPARE(builtInLanguageName(AppLocale::zhHant), QStringLiteral("繁體中文"));
    }

    void toolkitLocalesCarryLanguageAndScript()
    {
        const QList<QLocale> locales = LocaleCatalog::instance().supportedToolkitLocales();
        QCOMPARE(locales.size(), appLocaleCount);
        QCOMPARE(locales[3].language(), QLocale::German);
        QCOMPARE(locales[20].script(), QLocale::SimplifiedHanScript);
        QCOMPARE(locales[21].script(), QLocale::TraditionalHanScript);
        QCOMPARE(locales[21].language(), QLocale::Chinese);
    }

    void parseLanguageTag_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<AppLocale>("expected");
        QTest::newRow("en") << "en" << AppLocale::en;
        QTest::newRow("de") << "de" << AppLocale::de;
        QTest::newRow("zh-Hant") << "zh-Hant" << AppLocale::zhHant;
        QTest::newRow("zh") << "zh" << AppLocale::zhHans;
        QTest::newRow("zh-Hans") << "zh-Hans" << AppLocale::zhHans;
        QTest::newRow("zh-TW: a region never matches exactly") << "zh-TW" << AppLocale::zhHans;
        QTest::newRow("zh-Hant-TW") << "zh-Hant-TW" << AppLocale::zhHans;
        QTest::newRow("zh_Hant with underscore") << "zh_Hant" << AppLocale::zhHant;
        QTest::newRow("script in any case") << "zh-hant" << AppLocale::zhHant;
        QTest::newRow("pt-BR") << "pt-BR" << AppLocale::pt;
        QTest::newRow("de_AT") << "de_AT" << AppLocale::de;
        QTest::newRow("numeric region") << "es-419" << AppLocale::es;
        QTest::newRow("script where the language has none") << "sr-Latn" << AppLocale::en;
        QTest::newRow("de with a script it lacks") << "de-Latn" << AppLocale::de;
        QTest::newRow("unsupported language") << "xx" << AppLocale::en;
        QTest::newRow("upper-case language") << "ZH" << AppLocale::en;
        QTest::newRow("lower-case region") << "de-at" << AppLocale::en;
        QTest::newRow("empty") << "" << AppLocale::en;
        QTest::newRow("trailing separator") << "de-" << AppLocale::en;
        QTest::newRow("variant") << "de-DE-1996" << AppLocale::en;
        QTest::newRow("four-letter language") << "deut" << AppLocale::en;
        QTest::newRow("blank around") << " de" << AppLocale::en;
    }

    void parseLanguageTag()
    {
        QFETCH(QString, tag);
        QFETCH(AppLocale, expected);
        QCOMPARE(::parseLanguageTag(tag), expected);
    }

    void deviceLocaleFromName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("region");
        QTest::newRow("language only") << "fr"
                                       << "fr"
                                       << ""
                                       << "";
        QTest::newRow("with region") << "fr-CA"
                                     << "fr"
                                     << ""
                                     << "CA";
        QTest::newRow("script and region") << "zh-Hant-TW"
                                           << "zh"
                                           << "Hant"
                                           << "TW";
        QTest::newRow("POSIX form") << "pt_BR.UTF-8"
                                    << "pt"
                                    << ""
                                    << "BR";
        QTest::newRow("extension dropped") << "de-DE-u-co-phonebk"
                                           << "de"
                                           << ""
                                           << "DE";
        QTest::newRow("numeric region") << "es-419"
                                        << "es"
                                        << ""
                                        << "419";
        QTest::newRow("case normalised") << "ZH-hant-tw"
                                         << "zh"
                                         << "Hant"
                                         << "TW";
    }

    void deviceLocaleFromName()
    {
        QFETCH(QString, name);
        QFETCH(QString, language);
        QFETCH(QString, script);
        QFETCH(QString, region);
        const auto optional = [](const QString &s) { return s.isEmpty() ? std::nullopt : std::optional(s); };
        QCOMPARE(
            DeviceLocale::fromName(name), (DeviceLocale { language, optional(script), optional(region) }));
    }

    void matchDeviceLocales_data()
    {
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<AppLocale>("expected");
        QTest::newRow("French (Canada), then English") << QStringList { "fr-CA", "en" } << AppLocale::fr;
        QTest::newRow("English (UK), then German") << QStringList { "en-GB", "de" } << AppLocale::en;
        QTest::newRow("unsupported, then German") << QStringList { "xx", "de" } << AppLocale::de;
        QTest::newRow("unsupported with region, then German")
            << QStringList { "sw-KE", "de-DE" } << AppLocale::de;
        QTest::newRow("Chinese (Traditional, Taiwan)") << QStringList { "zh-Hant-TW" } << AppLocale::zhHans;
        QTest::newRow("Chinese (Traditional)") << QStringList { "zh-Hant" } << AppLocale::zhHant;
        QTest::newRow("old Indonesian code") << QStringList { "in-ID" } << AppLocale::id;
        QTest::newRow("old Moldavian code") << QStringList { "mo", "de" } << AppLocale::ro;
        QTest::newRow("C locale, then Polish") << QStringList { "C", "pl-PL" } << AppLocale::pl;
        QTest::newRow("only unsupported") << QStringList { "xx", "sw" } << AppLocale::en;
        QTest::newRow("empty") << QStringList {} << AppLocale::en;
        QTest::newRow("system expansion of en-US")
            << QStringList { "en-US", "en-Latn-US", "en" } << AppLocale::en;
    }

    void matchDeviceLocales()
    {
        QFETCH(QStringList, preferred);
        QFETCH(AppLocale, expected);
        QCOMPARE(::matchDeviceLocales(preferred), expected);
    }
};

QTEST_GUILESS_MAIN(TestLocales)
#include "tst_i18n_locales.moc"
