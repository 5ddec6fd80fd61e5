#include <QtTest>

#include "AppLocaleTesting.h"

#include "TranslationFixture.h"
#include "i18n/PluralRule.h"
#include "i18n/TextArgs.h"
#include "i18n/TextCatalog.h"

namespace {

QJsonObject englishTexts()
{
    return parseTranslationFile(readBundledTranslationFile(AppLocale::en), AppLocale::en);
}

QJsonObject json(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

std::optional<QString> form(const QString &text)
{
    return text.isNull() ? std::nullopt : std::optional(text);
}

} // namespace

class TestCatalog : public QObject
{
    Q_OBJECT

private slots:
    void threeWayRule_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("zero");
        QTest::addColumn<QString>("one");
        QTest::addColumn<QString>("expected");
        const QString none;
        QTest::newRow("0 without zero form") << qint64(0) << none << "one"
                                             << "other";
        QTest::newRow("0 with zero form") << qint64(0) << "zero"
                                          << "one"
                                          << "zero";
        QTest::newRow("1 with one form") << qint64(1) << "zero"
                                         << "one"
                                         << "one";
        QTest::newRow("1 without one form") << qint64(1) << none << none << "other";
        QTest::newRow("2 never two") << qint64(2) << "zero"
                                     << "one"
                                     << "other";
        QTest::newRow("11 never few or many") << qint64(11) << "zero"
                                              << "one"
                                              << "other";
        QTest::newRow("21 is not one") << qint64(21) << none << "one"
                                       << "other";
        QTest::newRow("negative") << qint64(-1) << "zero"
                                  << "one"
                                  << "other";
    }

    void threeWayRule()
    {
        QFETCH(qint64, count);
        QFETCH(QString, zero);
        QFETCH(QString, one);
        QFETCH(QString, expected);
        PluralCandidates candidates { form(zero), form(one), QStringLiteral("two"), QStringLiteral("few"),
            QStringLiteral("many"), QStringLiteral("other") };
        QCOMPARE(zeroOneOtherRule(count, candidates), expected);
    }

    void englishPluralTexts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("files 1") << "confirm.filesSelected" << qint64(1) << "1 file selected";
        QTest::newRow("files 0") << "confirm.filesSelected" << qint64(0) << "0 files selected";
        QTest::newRow("files 2") << "confirm.filesSelected" << qint64(2) << "2 files selected";
        QTest::newRow("days 1") << "gallery.daysLeft" << qint64(1) << "1 day left until permanently deleted";
        QTest::newRow("days 30") << "gallery.daysLeft" << qint64(30)
                                 << "30 days left until permanently deleted";
        QTest::newRow("images 3") << "messages.imagesAdded" << qint64(3) << "3 images added to Gallery";
        QTest::newRow("no grouping") << "messages.imagesAdded" << qint64(12345)
                                     << "12345 images added to Gallery";
    }

    void englishPluralTexts()
    {
        QFETCH(QString, path);
        QFETCH(qint64, n);
        QFETCH(QString, expected);
        const TextCatalog english(AppLocale::en, englishTexts(), englishTexts());
        QCOMPARE(english.text(path, { .n = n }), expected);
    }

    void aCatalogsOwnRuleDecides()
    {
        // Russian texts give few and many forms; with the start-up's rule 21 reads as "other",
        // and a rule handed in replaces the built-in one.
        const QJsonObject russian = json(R"({"confirm": {"filesSelected":
            {"one": "one {n}", "few": "few {n}", "many": "many {n}", "other": "other {n}"}}})");
        const TextCatalog withRule(AppLocale::ru, russian, englishTexts(), PluralRule(zeroOneOtherRule));
        QCOMPARE(withRule.text(u"confirm.filesSelected", { .n = 21 }), QStringLiteral("other 21"));
        QCOMPARE(withRule.text(u"confirm.filesSelected", { .n = 1 }), QStringLiteral("one 1"));

        const PluralRule alwaysMany
            = [](qint64, const PluralCandidates &c) { return c.many.value_or(c.other); };
        const TextCatalog custom(AppLocale::ru, russian, englishTexts(), alwaysMany);
        QCOMPARE(custom.text(u"confirm.filesSelected", { .n = 1 }), QStringLiteral("many 1"));
    }

    void aLanguageWithoutRuleWarnsAndUsesTheThreeWayRule()
    {
        const QJsonObject arabic = json(R"({"confirm": {"filesSelected":
            {"zero": "zero {n}", "one": "one {n}", "two": "two {n}", "other": "other {n}"}}})");
        const TextCatalog catalog(AppLocale::ar, arabic, englishTexts());
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("No plural rule for AppLocale.ar")));
        QCOMPARE(catalog.text(u"confirm.filesSelected", { .n = 2 }), QStringLiteral("other 2"));
        // Warned once, not on every text.
        QCOMPARE(catalog.text(u"confirm.filesSelected", { .n = 0 }), QStringLiteral("zero 0"));

        const TextCatalog german(AppLocale::de, QJsonObject(), englishTexts());
        QCOMPARE(german.text(u"confirm.filesSelected", { .n = 1 }), QStringLiteral("1 file selected"));
    }

    void placeholders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name and number") << "{name}: error #{n}"
                                         << "Laptop" << qint64(500) << "Laptop: error #500";
        QTest::newRow("no status code") << "{name}: error #{n}"
                                        << "PC" << qint64(-1) << "PC: error #-1";
        QTest::newRow("empty name") << "File: {name}"
                                    << "" << qint64(0) << "File: ";
        QTest::newRow("value holding a placeholder stays")
            << "{name} has {n}"
            << "{n} {version}" << qint64(7) << "{n} {version} has 7";
        QTest::newRow("value with regex and percent signs") << "to {name}"
                                                            << "$1 %1 \\1" << qint64(0) << "to $1 %1 \\1";
        QTest::newRow("unknown placeholder stays") << "{other} {name}"
                                                   << "x" << qint64(0) << "{other} x";
        QTest::newRow("brace before placeholder") << "{{name}}"
                                                  << "x" << qint64(0) << "{x}";
        QTest::newRow("unclosed brace") << "a {name"
                                        << "x" << qint64(0) << "a {name";
        QTest::newRow("repeated") << "{n}/{n}"
                                  << "" << qint64(3) << "3/3";
    }

    void placeholders()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(qint64, n);
        QFETCH(QString, expected);
        QCOMPARE(fillPlaceholders(text, { .name = name, .n = n }), expected);
    }

    void placeholderWithoutValueStaysLiteral()
    {
        QCOMPARE(fillPlaceholders(u"Version: {version}", {}), QStringLiteral("Version: {version}"));
        QCOMPARE(
            fillPlaceholders(u"Version: {version}", { .version = QString() }), QStringLiteral("Version: "));
    }

    void argumentsFromQml()
    {
        const TextArgs args = TextArgs::fromVariantMap(
            { { QStringLiteral("name"), QStringLiteral("PC") }, { QStringLiteral("n"), 3.0 },
                { QStringLiteral("version"), QStringLiteral("1.2.3") }, { QStringLiteral("other"), 1 } });
        QCOMPARE(args, (TextArgs { QStringLiteral("PC"), 3, QStringLiteral("1.2.3") }));
        QCOMPARE(
            TextArgs::fromVariantMap({ { QStringLiteral("n"), QStringLiteral("many") } }).n, std::nullopt);
    }

    void groupsAreCreatedOnFirstReadAndKept()
    {
        const TextCatalog catalog(AppLocale::en, englishTexts(), englishTexts());
        QVERIFY(!catalog.isGroupCreated(u"settings"));
        const TextGroup &settings = catalog.group(u"settings");
        QVERIFY(catalog.isGroupCreated(u"settings"));
        QVERIFY(!catalog.isGroupCreated(u"gallery"));
        QCOMPARE(&catalog.group(u"settings"), &settings);
        QCOMPARE(settings.path(), QStringLiteral("settings"));
        QCOMPARE(&settings.root(), &catalog);

        QVERIFY(!settings.isGroupCreated(u"sections"));
        QCOMPARE(catalog.text(u"settings.sections.network"), QStringLiteral("Network"));
        QVERIFY(settings.isGroupCreated(u"sections"));
        QCOMPARE(&settings.group(u"sections"), &catalog.group(u"settings").group(u"sections"));
        QCOMPARE(settings.group(u"sections").path(), QStringLiteral("settings.sections"));

        const TextCatalog other(AppLocale::en, englishTexts(), englishTexts());
        QVERIFY(&other.group(u"settings") != &settings);
    }

    void missingKeysAndFilesReadAsEnglish()
    {
        const TextCatalog german(AppLocale::de, json(germanSample()), englishTexts());
        QCOMPARE(german.text(u"settings.deviceName"), QStringLiteral("Gerätename"));
        QCOMPARE(german.text(u"settings.sections.network"), QStringLiteral("Netzwerk"));
        QCOMPARE(german.text(u"settings.theme"), QStringLiteral("Theme"));
        QCOMPARE(german.text(u"settings.sections.application"), QStringLiteral("Application"));
        QCOMPARE(german.text(u"settings.themeMode.dark"), QStringLiteral("Dark"));
        QCOMPARE(german.text(u"gallery.daysLeft", { .n = 2 }),
            QStringLiteral("2 days left until permanently deleted"));
        QCOMPARE(german.text(u"confirm.filesSelected", { .n = 1 }), QStringLiteral("1 Datei ausgewählt"));
        QCOMPARE(german.text(u"errors.pairingFailedWithCode", { .name = QStringLiteral("PC"), .n = 404 }),
            QStringLiteral("PC: Kopplung fehlgeschlagen (#404)"));
        QCOMPARE(german.languageName(), QStringLiteral("Deutsch"));
        QCOMPARE(german.deviceTypes().at(6), QStringLiteral("Dieses Gerät"));

        const TextCatalog noFile(AppLocale::fr, QJsonObject(), englishTexts());
        QCOMPARE(noFile.text(u"settings.deviceName"), QStringLiteral("Device name"));
        QCOMPARE(noFile.languageName(), QStringLiteral("Français"));
        QCOMPARE(noFile.deviceTypes().at(6), QStringLiteral("This Device"));
    }

    void misshapenEntriesReadAsEnglish()
    {
        const QJsonObject broken = json(R"({
            "languageName": 5,
            "deviceTypes": ["only", "three", "names"],
            "settings": {"deviceName": {"other": "not a plural text"}, "title": 7, "sections": "flat"},
            "confirm": {"filesSelected": "not plural", "cannotUndo": {"one": "x", "other": "y"}},
            "gallery": {"daysLeft": {"one": "no other form"}},
            "messages": {"imagesAdded": {"one": "{n} Bild", "other": "{n} Bilder", "dual": "{n}"}},
            "about": {"unknownKey": "ignored"}
        })");
        const TextCatalog catalog(AppLocale::de, broken, englishTexts());
        QCOMPARE(catalog.text(u"settings.deviceName"), QStringLiteral("Device name"));
        QCOMPARE(catalog.text(u"settings.title"), QStringLiteral("Settings"));
        QCOMPARE(catalog.text(u"settings.sections.network"), QStringLiteral("Network"));
        QCOMPARE(catalog.text(u"confirm.filesSelected", { .n = 4 }), QStringLiteral("4 files selected"));
        QCOMPARE(catalog.text(u"confirm.cannotUndo"), QStringLiteral("This action cannot be undone."));
        QCOMPARE(catalog.text(u"gallery.daysLeft", { .n = 1 }),
            QStringLiteral("1 day left until permanently deleted"));
        QCOMPARE(
            catalog.text(u"messages.imagesAdded", { .n = 1 }), QStringLiteral("1 image added to Gallery"));
        QCOMPARE(catalog.languageName(), QStringLiteral("Deutsch"));
        QCOMPARE(catalog.deviceTypes().size(), 7);
        QCOMPARE(catalog.deviceTypes().at(5), QStringLiteral("Unknown"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No text about.unknownKey")));
        QCOMPARE(catalog.text(u"about.unknownKey"), QStringLiteral("about.unknownKey"));
    }

    void appNameIsTheSameInEveryLanguage()
    {
        const TextCatalog german(AppLocale::de, json(germanSample()), englishTexts());
        QCOMPARE(german.appName(), QStringLiteral("Orvanta"));
        QCOMPARE(german.text(u"appName"), QStringLiteral("Orvanta"));
    }

    void unknownPathsShowThemselves_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("warning");
        QTest::newRow("unknown key") << "settings.nothing"
                                     << "No text settings.nothing";
        QTest::newRow("unknown group") << "nothing.title"
                                       << "No text group nothing";
        QTest::newRow("group read as text") << "settings.sections"
                                            << "No text settings.sections";
        QTest::newRow("root group read as text") << "settings"
                                                 << "No text settings";
    }

    void unknownPathsShowThemselves()
    {
        QFETCH(QString, path);
        QFETCH(QString, warning);
        const TextCatalog catalog(AppLocale::en, englishTexts(), englishTexts());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        if (path.startsWith(u"nothing"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No text nothing.title")));
        QCOMPARE(catalog.text(path), path);
    }

    void pluralTextWithoutCountCountsZero()
    {
        const TextCatalog catalog(AppLocale::en, englishTexts(), englishTexts());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("without a count")));
        QCOMPARE(catalog.text(u"confirm.filesSelected"), QStringLiteral("0 files selected"));
    }

    void unreadableFilesGiveEmptyTexts()
    {
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("Unreadable translation file for de")));
        QVERIFY(parseTranslationFile(QByteArrayLiteral("{\"settings\": "), AppLocale::de).isEmpty());
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("Unreadable translation file for fr")));
        QVERIFY(parseTranslationFile(QByteArrayLiteral("[1, 2]"), AppLocale::fr).isEmpty());
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("No translation file for zh-Hant")));
        QVERIFY(parseTranslationFile(std::nullopt, AppLocale::zhHant).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCatalog)
#include "tst_i18n_catalog.moc"
