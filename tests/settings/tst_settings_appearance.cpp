#include <QAction>
#include <QMenu>
#include <QtTest>

#include "../i18n/AppLocaleTesting.h"
#include "SettingsPageFixture.h"
#include "i18n/TranslationFiles.h"

namespace {

constexpr qint64 kDefaultAccent = 0xFFB8AA2E;
constexpr qint64 kRed = 0xFFFF0000;
constexpr qint64 kBlue500 = 0xFF2196F3; // the sixth swatch of the palette
constexpr qint64 kGreen = 0xFF00FF00;

// German texts for the places the tests read, and the device's languages.
LocaleSettings::Sources withGerman(QStringList deviceLocales = { QStringLiteral("en-US") })
{
    LocaleSettings::Sources sources;
    sources.devicePreferredLocales = [deviceLocales] { return deviceLocales; };
    sources.translationFile = [](AppLocale locale) -> std::optional<QByteArray> {
        if (locale == AppLocale::de) {
            return QByteArray(
                R"({"languageName": "Deutsch", "tray": {"show": "Orvanta zeigen", "quit": "Beenden"}})");
        }
        return readBundledTranslationFile(locale);
    };
    return sources;
}

} // namespace

class TestSettingsAppearance : public QObject
{
    Q_OBJECT

    SettingsPageFixture f;

    QObject *theme() { return f.h->singleton("Theme"); }
    QStringList trayLabels()
    {
        QStringList labels;
        if (f.tray->menu()) {
            for (QAction *action : f.tray->menu()->actions())
                labels << action->text();
        }
        return labels;
    }

private slots:
    void cleanup() { f.stop(); }

    void themeRowCyclesLightSystemDark()
    {
        f.start({ { "theme_mode", "light" } });
        QObject *row = f.find("themeRow");
        QVERIFY(!theme()->property("dark").toBool());
        const QStringList expected { "system", "dark", "light" };
        for (const QString &mode : expected) {
            QVERIFY(f.h->click(f.find("rowTitle", row)));
            QCOMPARE(f.stored("theme_mode"), QJsonValue(mode));
        }
        QCOMPARE(f.subtitle("themeRow"), QStringLiteral("Light"));

        QVERIFY(f.h->click(f.find("themeButton_dark", row)));
        QCOMPARE(f.stored("theme_mode"), QJsonValue("dark"));
        QVERIFY(theme()->property("dark").toBool());
        QCOMPARE(f.subtitle("themeRow"), QStringLiteral("Dark"));
        // The selected button asks again; nothing changes and nothing complains.
        QVERIFY(f.h->click(f.find("themeButton_dark", row)));
        QCOMPARE(f.stored("theme_mode"), QJsonValue("dark"));
        QVERIFY(f.h->click(f.find("themeButton_system", row)));
        QCOMPARE(f.stored("theme_mode"), QJsonValue("system"));
    }

    void accentColorDialog_data()
    {
        QTest::addColumn<QJsonValue>("openedWith");
        // "dynamic": press Dynamic color; otherwise pick the blue swatch, then close the dialog by
        // "cancel", "ok" or "outside"; "code": type a code instead of picking.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QString>("row");

        const QJsonValue none(QJsonValue::Undefined);
        QTest::newRow("dynamic from none") << none << "dynamic" << QJsonValue(kDefaultAccent) << "Default";
        QTest::newRow("dynamic from a colour") << QJsonValue(kRed) << "dynamic" << none << "Dynamic";
        QTest::newRow("cancel returns to none") << none << "cancel" << none << "Dynamic";
        QTest::newRow("cancel returns to red")
            << QJsonValue(kRed) << "cancel" << QJsonValue(kRed) << "Custom";
        QTest::newRow("ok keeps the pick") << QJsonValue(kRed) << "ok" << QJsonValue(kBlue500) << "Custom";
        QTest::newRow("tap outside keeps the pick")
            << QJsonValue(kRed) << "outside" << QJsonValue(kBlue500) << "Custom";
        QTest::newRow("typed code") << none << "code" << QJsonValue(kGreen) << "Custom";
    }

    void accentColorDialog()
    {
        QFETCH(QJsonValue, openedWith);
        QFETCH(QString, action);
        QFETCH(QJsonValue, stored);
        QFETCH(QString, row);

        // A store of this version: a fresh one would be given the default colour.
        QJsonObject earlier { { "version", 2 }, { "theme_mode", "light" } };
        if (!openedWith.isUndefined())
            earlier.insert("primary_color", openedWith);
        f.start(earlier);
        QObject *dialog = f.openFrom("accentColorRow", "accentColorDialog");
        QVERIFY(dialog);
        QObject *dynamicButton = f.find("dynamicColorButton", dialog);
        QCOMPARE(dynamicButton->property("ticked").toBool(), openedWith.isUndefined());

        if (action == QLatin1String("dynamic")) {
            QVERIFY(f.h->click(dynamicButton));
            QCOMPARE(dynamicButton->property("ticked").toBool(), stored.isUndefined());
        } else if (action == QLatin1String("code")) {
            QVERIFY(f.typeInto(f.find("colorCode", dialog), QStringLiteral("#00ff00")));
        } else {
            QVERIFY(f.h->click(f.find("swatch_5", dialog)));
            // The theme recolours while the dialog is open.
            QCOMPARE(theme()->property("seed").value<QColor>().rgba(), QRgb(kBlue500));
            QCOMPARE(f.stored("primary_color"), QJsonValue(kBlue500));
            if (action == QLatin1String("cancel"))
                QVERIFY(f.h->click(f.find("cancelButton", dialog)));
            else if (action == QLatin1String("ok"))
                QVERIFY(f.h->click(f.find("okButton", dialog)));
            else
                QTest::mouseClick(f.h->window(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            QVERIFY(f.h->waitClosed(dialog));
        }
        QCOMPARE(f.stored("primary_color"), stored);
        QCOMPARE(f.subtitle("accentColorRow"), row);
        const QColor swatch = f.find("accentSwatch")->property("color").value<QColor>();
        if (!stored.isUndefined())
            QCOMPARE(qint64(swatch.rgba()), stored.toInteger());
    }

    void choosingALanguageStoresItAndRelabelsTheTray()
    {
        f.start({}, withGerman());
        f.tray->initTray();
        QCOMPARE(trayLabels(), (QStringList { "Show Orvanta", "Quit" }));
        QCOMPARE(f.subtitle("languageRow"), QStringLiteral("System"));

        QObject *dialog = f.openFrom("languageRow", "languageDialog");
        QVERIFY(dialog);
        QObject *german = f.find("language_de", dialog);
        QTRY_COMPARE(german->property("text").toString(), QStringLiteral("Deutsch"));
        QVERIFY(f.find("language_system", dialog)->property("checked").toBool());
        // The selected option changes nothing and keeps the dialog open.
        QVERIFY(f.h->click(f.find("language_system", dialog)));
        QVERIFY(dialog->property("visible").toBool());

        QVERIFY(f.h->click(german));
        QVERIFY(f.h->waitClosed(dialog));
        QCOMPARE(f.stored("locale"), QJsonValue("de"));
        QCOMPARE(trayLabels(), (QStringList { "Orvanta zeigen", "Beenden" }));
        QCOMPARE(f.subtitle("languageRow"), QStringLiteral("Deutsch"));

        dialog = f.openFrom("languageRow", "languageDialog");
        QVERIFY(dialog);
        QVERIFY(f.find("language_de", dialog)->property("checked").toBool());
        QVERIFY(f.h->click(f.find("language_system", dialog)));
        QVERIFY(f.h->waitClosed(dialog));
        QVERIFY(f.stored("locale").isUndefined());
        QCOMPARE(trayLabels(), (QStringList { "Show Orvanta", "Quit" }));
        QCOMPARE(f.subtitle("languageRow"), QStringLiteral("System"));
    }

    void failedLanguageWriteKeepsTheDialogOpen()
    {
        f.start({}, withGerman());
        QObject *dialog = f.openFrom("languageRow", "languageDialog");
        QVERIFY(dialog);
        f.blockWrites();
        QVERIFY(f.h->click(f.find("language_de", dialog)));
        QTRY_VERIFY(f.currentNotice());
        QCOMPARE(f.currentNotice()->property("kind").toString(), QStringLiteral("error"));
        QVERIFY(dialog->property("visible").toBool());
        QVERIFY(f.find("language_system", dialog)->property("checked").toBool());
    }

    void editTranslationSavesTheStoredLanguagesFile_data()
    {
        QTest::addColumn<QJsonValue>("storedLocale");
        QTest::addColumn<QString>("fileName");
        // The language whose file, as the program carries it, is saved.
        QTest::addColumn<AppLocale>("saved");
        // The device speaks Japanese: without a stored language the English file is the one saved.
        QTest::newRow("none stored") << QJsonValue(QJsonValue::Undefined) << "Orvanta (en).json"
                                     << AppLocale::en;
        QTest::newRow("English stored") << QJsonValue("en") << "Orvanta (en).json" << AppLocale::en;
        QTest::newRow("zh-Hant stored")
            << QJsonValue("zh-Hant") << "Orvanta (zh-Hant).json" << AppLocale::zhHant;
    }

    void editTranslationSavesTheStoredLanguagesFile()
    {
        QFETCH(QJsonValue, storedLocale);
        QFETCH(QString, fileName);
        QFETCH(AppLocale, saved);

        QJsonObject earlier;
        if (!storedLocale.isUndefined())
            earlier.insert("locale", storedLocale);
        LocaleSettings::Sources sources;
        sources.devicePreferredLocales = [] { return QStringList { QStringLiteral("ja-JP") }; };
        f.start(earlier, sources);
        QObject *dialog = f.openFrom("languageRow", "languageDialog");
        QVERIFY(dialog);
        QVERIFY(f.h->click(f.find("editTranslationButton", dialog)));
        QObject *picker = f.find("translationSaveDialog", dialog);
        QVERIFY(picker);
        const QUrl suggested = picker->property("selectedFile").toUrl();
        QCOMPARE(suggested.fileName(), fileName);

        // The user takes the suggested place, where a file of that name already is.
        QVERIFY(suggested.isLocalFile());
        const QString path = suggested.toLocalFile();
        QFile existing(path);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("old");
        existing.close();
        QVERIFY(QMetaObject::invokeMethod(picker, "accept"));

        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const std::optional<QByteArray> original = readBundledTranslationFile(saved);
        QVERIFY(original);
        QCOMPARE(written.readAll(), *original);
        QVERIFY(!f.currentNotice());
        // The dialog stays open after an export.
        QVERIFY(dialog->property("visible").toBool());
    }
};

QTEST_MAIN(TestSettingsAppearance)
#include "tst_settings_appearance.moc"
