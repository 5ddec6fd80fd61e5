#include <QtTest>

#include "AppLocaleTesting.h"
#include "TranslationLeaves.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

#include "i18n/CatalogKeys.h"
#include "i18n/LocaleSettings.h"
#include "i18n/TextCatalog.h"
#include "i18n/TranslationFiles.h"

namespace {

QJsonObject fileTexts(AppLocale locale)
{
    return parseTranslationFile(readBundledTranslationFile(locale), locale);
}

} // namespace

class TestEnglishTexts : public QObject
{
    Q_OBJECT

private slots:
    void theCatalogueHasItsGroups()
    {
        QCOMPARE(catalogRootGroups().size(), 25);
        QStringList nested;
        for (const QString &path : catalogGroupPaths()) {
            if (path.contains(u'.'))
                nested.append(path);
        }
        nested.sort();
        QCOMPARE(nested,
            (QStringList { "gallery.view", "settings.colorMode", "settings.languageOptions",
                "settings.sections", "settings.themeMode", "welcome.pages", "welcome.pages.capture",
                "welcome.pages.organize", "welcome.pages.pair" }));
    }

    // Each bundled translation file (English must exist) against the catalogue's keys: no key it
    // does not know, every value in the shape the key has, and only the key's placeholders.
    void bundledFilesMatchTheCatalogueKeys_data()
    {
        QTest::addColumn<AppLocale>("locale");
        for (AppLocale locale : allAppLocales()) {
            if (locale == AppLocale::en || readBundledTranslationFile(locale))
                QTest::newRow(qPrintable(languageTag(locale))) << locale;
        }
    }

    void bundledFilesMatchTheCatalogueKeys()
    {
        QFETCH(AppLocale, locale);
        QVERIFY(readBundledTranslationFile(locale).has_value());
        QMap<QString, QJsonValue> leaves;
        collectLeaves(fileTexts(locale), QString(), leaves);

        QHash<QString, CatalogKey> keys;
        for (const CatalogKey &key : catalogKeys())
            keys.insert(key.path, key);
        for (auto it = leaves.cbegin(); it != leaves.cend(); ++it)
            QVERIFY2(keys.contains(it.key()), qPrintable(QStringLiteral("unknown key ") + it.key()));

        for (const CatalogKey &key : catalogKeys()) {
            const QString where = languageTag(locale) + QLatin1Char(' ') + key.path;
            if (!leaves.contains(key.path)) {
                // Only English has to give every text; the other languages fall back to it.
                QVERIFY2(locale != AppLocale::en, qPrintable(QStringLiteral("missing ") + where));
                continue;
            }
            const QJsonValue value = leaves.value(key.path);
            const QSet<QString> declared(key.arguments.cbegin(), key.arguments.cend());
            switch (key.kind) {
            case TextKind::plain:
                QVERIFY2(value.isString(), qPrintable(where));
                QVERIFY2(placeholdersIn(value.toString()).isEmpty(), qPrintable(where));
                break;
            case TextKind::withArguments:
                QVERIFY2(value.isString(), qPrintable(where));
                QCOMPARE(placeholdersIn(value.toString()), declared);
                break;
            case TextKind::plural: {
                const auto forms = TextGroup::pluralForms(value.toObject());
                QVERIFY2(value.isObject() && forms, qPrintable(where));
                for (const auto &text : { forms->zero, forms->one, forms->two, forms->few, forms->many,
                         std::optional(forms->other) }) {
                    if (text)
                        QVERIFY2(placeholdersIn(*text).subtract(declared).isEmpty(), qPrintable(where));
                }
                break;
            }
            case TextKind::list:
                QVERIFY2(value.isArray() && value.toArray().size() == 7, qPrintable(where));
                for (const QJsonValue &entry : value.toArray())
                    QVERIFY2(entry.isString() && !entry.toString().isEmpty(), qPrintable(where));
                break;
            }
        }
    }

    // Every key resolves in the English catalogue to a real text, read the way screens read it.
    void everyKeyResolvesInEnglish()
    {
        LocaleSettings settings;
        const auto english = settings.currentTranslations();
        QCOMPARE(english->appLocale(), AppLocale::en);
        for (const CatalogKey &key : catalogKeys()) {
            if (key.kind == TextKind::list)
                continue;
            const QString text = english->text(
                key.path, { .name = QStringLiteral("N"), .n = 2, .version = QStringLiteral("V") });
            QVERIFY2(!text.isEmpty() && text != key.path, qPrintable(key.path));
            QVERIFY2(!text.contains(u'{'), qPrintable(key.path));
        }
        QCOMPARE(english->deviceTypes(),
            (QStringList { "Android", "iOS", "Mac", "Windows", "Linux", "Unknown", "This Device" }));
    }

    void specialEnglishTexts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("product name") << "appName"
                                      << "Orvanta";
        QTest::newRow("own language name") << "languageName"
                                           << "English";
        QTest::newRow("inner quotes")
            << "serverError.message"
            << "Other devices cannot connect. Select \"Restart Server\" to try to fix this.";
        QTest::newRow("six lines with an empty fifth")
            << "confirm.resetSettingsWarning"
            << "Warning:\n- all images will be deleted from disk\n- all paired devices will be removed\n"
               "- settings will be reset to their defaults\n\nRestart the app for changes to take effect.";
        QTest::newRow("ampersand") << "settings.portAndDiscovery"
                                   << "Port & Discovery";
        QTest::newRow("letter case differs from debug title") << "settings.networkLog"
                                                              << "Network log & info";
        QTest::newRow("debug title") << "debug.title"
                                     << "Network Log & Info";
        QTest::newRow("hash sign") << "network.portHint"
                                   << "#port (e.g. 49283)";
        QTest::newRow("product name inside") << "tray.show"
                                             << "Show Orvanta";
        QTest::newRow("dots") << "gallery.saveAs"
                              << "Save as...";
    }

    void specialEnglishTexts()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        LocaleSettings settings;
        QCOMPARE(settings.currentTranslations()->text(path), expected);
    }

    void englishTextsWithArguments_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("expected");
        QTest::newRow("version") << "about.version"
                                 << "" << qint64(0) << "1.0.0"
                                 << "Version: 1.0.0";
        QTest::newRow("empty version") << "about.version"
                                       << "" << qint64(0) << ""
                                       << "Version: ";
        QTest::newRow("pairing code") << "errors.pairingFailedWithCode"
                                      << "Office PC" << qint64(500) << ""
                                      << "Office PC: Pairing failed with error #500";
        QTest::newRow("no status code") << "errors.pairingFailedWithCode"
                                        << "Office PC" << qint64(-1) << ""
                                        << "Office PC: Pairing failed with error #-1";
        QTest::newRow("empty file name") << "confirm.fileName"
                                         << "" << qint64(0) << ""
                                         << "File: ";
        QTest::newRow("this device") << "errors.captureFailed"
                                     << "This Device" << qint64(0) << ""
                                     << "This Device: Screen capture failed";
        QTest::newRow("counted notice") << "messages.movedToTrashCount"
                                        << "" << qint64(4) << ""
                                        << "(4) Moved to Trash";
        QTest::newRow("default port") << "addDevice.portOptional"
                                      << "" << qint64(49283) << ""
                                      << "Port is optional. Default: 49283.";
    }

    void englishTextsWithArguments()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(qint64, n);
        QFETCH(QString, version);
        QFETCH(QString, expected);
        LocaleSettings settings;
        QCOMPARE(settings.currentTranslations()->text(path, { .name = name, .n = n, .version = version }),
            expected);
    }
};

QTEST_GUILESS_MAIN(TestEnglishTexts)
#include "tst_i18n_english_texts.moc"
