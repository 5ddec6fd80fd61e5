#include <QtTest>

#include "AppLocaleTesting.h"
#include "TranslationLeaves.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include "i18n/CatalogKeys.h"
#include "i18n/LocaleSettings.h"
#include "i18n/TextCatalog.h"
#include "i18n/TranslationFiles.h"

// Every language file against the English one: the same keys in the same order, the same
// placeholders, the language's own plural forms, the fixed texts of each language, and no English
// left except the words a language keeps (tests/i18n/kept-english/<tag>.txt, one key path a line).

namespace {

const char *const formNames[] = { "zero", "one", "two", "few", "many", "other" };

// What every language must say in its own words: its name, the telling texts and the forms of
// "confirm.filesSelected" (zero .. other, null where the language gives no such form; the forms
// given here are the forms every plural text of the language gives).
struct Language
{
    AppLocale locale;
    const char *ownName;
    const char *unknown;
    const char *thisDevice;
    const char *trayShow;
    const char *trayQuit;
    const char *ok;
    const char *pairTitle;
    const char *filesSelected[6];
};

// clang-format off
const Language languages[] = {
    {AppLocale::ar, "العربية", "غير معروف", "هذا الجهاز", "عرض Orvanta", "الخروج", "حسنًا", "الربط مع {name}؟",
     {"تم تحديد {n} ملف", "تم تحديد ملف واحد ({n})", "تم تحديد ملفين ({n})", "تم تحديد {n} ملفات", "تم تحديد {n} ملفًا", "تم تحديد {n} ملف"}},
    {AppLocale::cs, "Čeština", "Neznámé", "Toto zařízení", "Zobrazit Orvanta", "Ukončit", "OK", "Spárovat s {name}?",
     {nullptr, "Vybrán {n} soubor", nullptr, "Vybrány {n} soubory", "Vybráno {n} souboru", "Vybráno {n} souborů"}},
    {AppLocale::de, "Deutsch", "Unbekannt", "Dieses Gerät", "Orvanta anzeigen", "Beenden", "OK", "Mit {name} koppeln?",
     {nullptr, "{n} Datei ausgewählt", nullptr, nullptr, nullptr, "{n} Dateien ausgewählt"}},
    {AppLocale::el, "Ελληνικά", "Άγνωστη", "Αυτή η συσκευή", "Εμφάνιση Orvanta", "Έξοδος", "ΟΚ", "Σύζευξη με {name};",
     {nullptr, "{n} αρχείο επιλέχθηκε", nullptr, nullptr, nullptr, "{n} αρχεία επιλέχθηκαν"}},
    {AppLocale::es, "Español", "Desconocido", "Este dispositivo", "Mostrar Orvanta", "Salir", "OK", "¿Emparejar con {name}?",
     {nullptr, "{n} archivo seleccionado", nullptr, nullptr, nullptr, "{n} archivos seleccionados"}},
    {AppLocale::fi, "Suomi", "Tuntematon", "Tämä laite", "Näytä Orvanta", "Sulje", "OK", "Paritetaanko laitteeseen {name}?",
     {nullptr, "{n} tiedosto valittu", nullptr, nullptr, nullptr, "{n} tiedostoa valittu"}},
    {AppLocale::fr, "Français", "Inconnu", "Cet appareil", "Afficher Orvanta", "Quitter", "OK", "Apparier avec {name} ?",
     {nullptr, "{n} fichier sélectionné", nullptr, nullptr, "{n} fichiers sélectionnés", "{n} fichiers sélectionnés"}},
    {AppLocale::id, "Bahasa Indonesia", "Tidak diketahui", "Perangkat ini", "Tampilkan Orvanta", "Keluar", "OK", "Pasangkan dengan {name}?",
     {nullptr, nullptr, nullptr, nullptr, nullptr, "{n} file dipilih"}},
    {AppLocale::it, "Italiano", "Sconosciuto", "Questo dispositivo", "Visualizza Orvanta", "Esci", "OK", "Associare a {name}?",
     {nullptr, "{n} file selezionato", nullptr, nullptr, nullptr, "{n} file selezionati"}},
    {AppLocale::ja, "日本語", "不明", "このデバイス", "Orvantaを表示", "終了", "OK", "{name}とペアリングしますか？",
     {nullptr, nullptr, nullptr, nullptr, nullptr, "{n}個のファイルを選択"}},
    {AppLocale::ko, "한국어", "알 수 없음", "이 디바이스", "Orvanta 표시", "종료", "확인", "{name}와 페어링하시겠습니까?",
     {nullptr, nullptr, nullptr, nullptr, nullptr, "선택된 파일 {n}개"}},
    {AppLocale::nl, "Nederlands", "Onbekend", "Dit apparaat", "Toon Orvanta", "Afsluiten", "OK", "Koppelen met {name}?",
     {nullptr, "{n} bestand geselecteerd", nullptr, nullptr, nullptr, "{n} bestanden geselecteerd"}},
    {AppLocale::pl, "Polski", "Nieznane", "To urządzenie", "Pokaż Orvanta", "Wyjdź", "OK", "Parować z {name}?",
     {nullptr, "Wybrano {n} plik", nullptr, "Wybrano {n} pliki", "Wybrano {n} plików", "Wybrano {n} pliku"}},
    {AppLocale::pt, "Português", "Desconhecido", "Este dispositivo", "Mostrar Orvanta", "Sair", "OK", "Parear com {name}?",
     {nullptr, "{n} arquivo selecionado", nullptr, nullptr, nullptr, "{n} arquivos selecionados"}},
    {AppLocale::ro, "Română", "Necunoscut", "Acest dispozitiv", "Arată Orvanta", "Ieșire", "OK", "Asociere cu {name}?",
     {nullptr, "{n} fișier selectat", nullptr, "{n} fișiere selectate", nullptr, "{n} de fișiere selectate"}},
    {AppLocale::ru, "Русский", "Неизвестное", "Это устройство", "Показать Orvanta", "Выйти", "ОК", "Сопряжение с {name}?",
     {nullptr, "Выбран {n} файл", nullptr, "Выбрано {n} файла", "Выбрано {n} файлов", "Выбрано {n} файлов"}},
    {AppLocale::sv, "Svenska", "Okänd", "Den här enheten", "Visa Orvanta", "Avsluta", "OK", "Parkoppla med {name}?",
     {nullptr, "{n} vald fil", nullptr, nullptr, nullptr, "{n} valda filer"}},
    {AppLocale::tr, "Türkçe", "Bilinmeyen", "Bu cihaz", "Orvanta'u Görüntüle", "Çıkış", "Tamam", "{name} ile Eşleştirilsin mi?",
     {nullptr, nullptr, nullptr, nullptr, nullptr, "{n} dosya seçildi"}},
    {AppLocale::uk, "Українська", "Невідомий", "Цей пристрій", "Показати Orvanta", "Вийти", "ОК", "Спарити з {name}?",
     {nullptr, "Вибрано {n} файл", nullptr, "Вибрано {n} файли", "Вибрано {n} файлів", "Вибрано {n} файла"}},
    {AppLocale::zhHans, "简体中文", "未知", "本设备", "显示Orvanta", "退出", "确定", "与 {name} 配对？",
     {nullptr, nullptr, nullptr, nullptr, nullptr, "{n} 个文件已选"}},
    {AppLocale::zhHant, "繁體中文", "未知", "此裝置", "顯示 Orvanta", "結束", "確定", "與 {name} 配對？",
     {nullptr, nullptr, nullptr, nullptr, nullptr, "已選取 {n} 個檔案"}},
};

// Pairs of keys with the same English text: the languages in which their texts differ (in all
// others the two texts are equal).
const struct { const char *first; const char *second; const char *differIn; } sameEnglishPairs[] = {
    {"common.cancel", "cropper.cancel", ""},
    {"colorPicker.copy", "debug.copyLog", ""},
    {"colorPicker.copy", "debug.copyInfo", ""},
    {"colorPicker.copy", "gallery.copy", ""},
    {"devices.add", "common.add", ""},
    {"colorPicker.custom", "settings.colorMode.custom", ""},
    {"debug.resetSettings", "cropper.reset", "fi ko pl"},
    {"gallery.trashEmpty", "debug.logEmpty", "es ko pl"},
    {"gallery.deletePermanently", "devices.delete", "ja ko sv"},
    {"addDevice.title", "nearbyDevices.lookUpIpAddress", "cs ja pl"},
    {"settings.themeMode.system", "settings.languageOptions.system", "ru uk"},
    {"settings.portLabel", "network.title", "ar"},
    {"gallery.fileInfo", "deviceInfo.title", "de el pt ru"},
    {"deviceOptions.screenCapture", "settings.sections.screenCapture", "ru"},
    {"settings.title", "common.settings", "es"},
    {"debug.title", "settings.networkLog", "el it ja ro sv tr"},
};

// Words a text keeps (or, for "port", the word it is translated to). The languages: "" all, "-a b"
// all but a and b, "+a b" only a and b.
const struct { const char *path; const char *word; const char *languages; } keptWords[] = {
    {"tray.show", "Orvanta", ""},
    {"about.description", "Orvanta", ""},
    {"welcome.pages.pair.body", "Orvanta", ""},
    {"network.portHelp", "Orvanta", ""},
    {"capture.desktopOnlyHint", "Orvanta", ""},
    {"network.ipRangeHelp", "Orvanta", "-es fi pt ro ru"},
    {"capture.desktopOnlyHint", "Mac", ""},
    {"capture.desktopOnlyHint", "Windows", ""},
    {"capture.desktopOnlyHint", "Android", ""},
    {"capture.desktopOnlyHint", "iOS", ""},
    {"about.supportedPlatforms", "Android", ""},
    {"about.supportedPlatforms", "iOS", ""},
    {"about.supportedPlatforms", "Mac", ""},
    {"about.supportedPlatforms", "Windows", ""},
    {"about.supportedPlatformsLinux", "Android", ""},
    {"about.supportedPlatformsLinux", "iOS", ""},
    {"about.supportedPlatformsLinux", "Linux", ""},
    {"about.supportedPlatformsLinux", "Mac", ""},
    {"about.supportedPlatformsLinux", "Windows", ""},
    {"about.appStore", "Mac", ""},
    {"about.appStore", "iOS", ""},
    {"about.appStore", "App Store", "-ar"},
    {"welcome.headline", "PC", ""},
    {"welcome.headline", "Mac", ""},
    {"network.portHelp", "TCP", ""},
    {"network.multicastGroupHelp", "UDP", ""},
    {"network.multicastGroupHelp", "TCP", ""},
    {"network.mdnsDiscovery", "Bonjour", ""},
    {"network.mdnsDiscovery", "mDNS", ""},
    {"network.mdnsDiscovery", "Bonjour-/mDNS-", "+de fi nl"},
    {"network.mdnsHelp", "UDP", ""},
    {"network.ipRangeHint", "IP", ""},
    {"network.ipRangeHint", "192.168.0.1-99", ""},
    {"network.multicastGroupHint", "IP[:", ""},
    {"network.multicastGroupHint", "224.0.0.192", ""},
    {"addDevice.addressHint", "IP[:", ""},
    {"addDevice.addressHint", "192.168.0.1", ""},
    {"network.portHint", "#", ""},
    {"network.portHint", "49283", ""},
    {"network.ipRangeHelp", "X.X.X.0-255", ""},
    {"network.multicastGroupHint", "IP[:port]", "-es fi ko nl pt ru uk zh-Hans"},
    {"addDevice.addressHint", "IP[:port]", "-es fi ko nl pt"},
    {"network.portHint", "#port", "-es fi ko nl pt ru uk zh-Hans ar el ja"},
    {"network.portHint", "puerto", "+es"},
    {"network.multicastGroupHint", "puerto", "+es"},
    {"addDevice.addressHint", "puerto", "+es"},
    {"network.portHint", "portti", "+fi"},
    {"network.multicastGroupHint", "portti", "+fi"},
    {"addDevice.addressHint", "portti", "+fi"},
    {"network.portHint", "포트", "+ko"},
    {"network.multicastGroupHint", "포트", "+ko"},
    {"addDevice.addressHint", "포트", "+ko"},
    {"network.portHint", "poort", "+nl"},
    {"network.multicastGroupHint", "poort", "+nl"},
    {"addDevice.addressHint", "poort", "+nl"},
    {"network.portHint", "porta", "+pt"},
    {"network.multicastGroupHint", "porta", "+pt"},
    {"addDevice.addressHint", "porta", "+pt"},
    {"network.portHint", "порт", "+ru uk"},
    {"network.multicastGroupHint", "порт", "+ru uk"},
    {"network.portHint", "端口", "+zh-Hans"},
    {"network.multicastGroupHint", "端口", "+zh-Hans"},
    {"gallery.trashInfo", "30", ""},
    {"welcome.subtitle", "Wi\u2011Fi", "-de nl cs sv zh-Hant"},
    {"welcome.subtitle", "Wi-Fi", "+cs sv zh-Hant"},
    {"welcome.subtitle", "WLAN", "+de"},
    {"welcome.subtitle", "wifi", "+nl"},
    {"capture.monitor", "Monitor", "+cs de es fi id it nl pl pt ro sv"},
    {"debug.os", "OS", "+cs de el fr id ja ko nl pl pt sv tr"},
};

// Whole texts the languages must give word for word ({name} stands for the name, {n} for 3); a path
// that ends with a plural form names that form as the file gives it.
const struct { const char *language; const char *path; const char *text; } quotedTexts[] = {
    {"ar", "messages.restoredCount", "تم الاستعادة ({n})"},
    {"ar", "gallery.daysLeft.one", "متبقٍ يوم واحد ({n}) حتى الحذف نهائيًا"},
    {"ru", "messages.movedToTrashCount", "Перемещено в Корзину ({n})"},
    {"ru", "messages.deletedPermanentlyCount", "Удалено навсегда ({n})"},
    {"ru", "messages.restoredCount", "Восстановлено ({n})"},
    {"fr", "errors.blockedByAnotherSession", "{name} : Bloqué par une autre session"},
    {"zh-Hans", "errors.notPaired", "{name}：未配对的设备"},
    {"zh-Hans", "errors.capturePermissionMissing", "{name}：无截图权限"},
    {"zh-Hans", "errors.blockedByAnotherSession", "{name}：被另一个会话阻止"},
    {"el", "errors.offline", "Η συσκευή {name} είναι εκτός σύνδεσης"},
    {"de", "messages.pairingRequestSent", "Pairing-Anfrage an {name} gesendet"},
    {"ja", "messages.pairingRequestSent", "ペアリングリクエストが {name} に送信されました"},
    {"ko", "messages.pairingRequestSent", "{name}에 페어링 요청 전송됨"},
    {"tr", "messages.pairingRequestSent", "{name} cihazına eşleştirme isteği gönderildi"},
    {"ja", "messages.waitingForApproval", "ユーザーが {name} 上でペアリングリクエストを承認するのを待っています"},
    {"ko", "messages.waitingForApproval", "{name}에서 승인 대기 중"},
    {"tr", "messages.waitingForApproval", "{name} üzerinde onay bekleniyor"},
    {"zh-Hans", "messages.waitingForApproval", "等待 {name} 上的用户批准你的配对请求"},
    {"zh-Hant", "messages.waitingForApproval", "正在等待 {name} 上的核准"},
    {"ja", "messages.pairedWith", "{name} とペアリングされました"},
    {"ko", "messages.pairedWith", "{name}와 페어링됨"},
    {"tr", "messages.pairedWith", "{name} ile eşleştirildi"},
    {"zh-Hans", "messages.pairedWith", "已与 {name} 配对"},
    {"zh-Hant", "messages.pairedWith", "已與 {name} 配對"},
    {"ja", "deviceOptions.unavailableOn", "* {name}で利用できません"},
    {"ko", "deviceOptions.unavailableOn", "* {name}에서 사용 불가"},
    {"tr", "deviceOptions.unavailableOn", "* {name} üzerinde kullanılamaz"},
    {"zh-Hans", "deviceOptions.unavailableOn", "* {name} 上不可用"},
    {"zh-Hant", "deviceOptions.unavailableOn", "* 在 {name} 上無法使用"},
    {"de", "confirm.deleteDevice", "{name} löschen?"},
    {"ja", "confirm.deleteDevice", "{name}を削除しますか？"},
    {"ko", "confirm.deleteDevice", "{name} 삭제하시겠습니까?"},
    {"tr", "confirm.deleteDevice", "{name} silinsin mi?"},
    {"ja", "errors.pairingFailedWithCode", "{name}: エラー#{n}でペアリングに失敗しました"},
    {"ko", "errors.pairingFailedWithCode", "{name}: 에러 #{n}로 페어링 실패"},
    {"tr", "errors.pairingFailedWithCode", "{name}: Eşleştirme hata kodu #{n} ile başarısız"},
    {"ja", "addDevice.portOptional", "ポートはオプションで、デフォルトは{n}です。"},
    {"ko", "addDevice.portOptional", "포트는 선택 사항이며, 기본값은 {n}입니다."},
    {"fi", "debug.ip", "IP-osoite"},
    {"de", "common.show", "Anzeigen"},
    {"de", "debug.displays", "Anzeigen"},
    {"tr", "common.ok", "Tamam"},
    {"tr", "cropper.done", "Tamam"},
    {"ar", "capture.screen", "شاشة"},
    {"ar", "capture.monitor", "شاشة"},
    {"fi", "debug.resetSettings", "Palauta asetukset"},
    {"fi", "cropper.reset", "Palauta"},
    {"ko", "debug.resetSettings", "재설정"},
    {"ko", "cropper.reset", "리셋"},
    {"pl", "debug.resetSettings", "Resetuj"},
    {"pl", "cropper.reset", "Zresetuj"},
    {"cs", "debug.resetSettings", "Resetovat"},
    {"cs", "cropper.reset", "Resetovat"},
    {"es", "gallery.trashEmpty", "Vacía"},
    {"es", "debug.logEmpty", "Vacío"},
    {"ko", "gallery.trashEmpty", "비어 있음"},
    {"ko", "debug.logEmpty", "비어있음"},
    {"pl", "gallery.trashEmpty", "Pusty"},
    {"pl", "debug.logEmpty", "Pusto"},
    {"ja", "gallery.deletePermanently", "完全に削除する"},
    {"ja", "devices.delete", "削除"},
    {"ko", "gallery.deletePermanently", "영구 삭제"},
    {"ko", "devices.delete", "삭제"},
    {"sv", "gallery.deletePermanently", "Radera"},
    {"sv", "devices.delete", "Ta bort"},
    {"cs", "addDevice.title", "Vyhledání IP adresy"},
    {"cs", "nearbyDevices.lookUpIpAddress", "Vyhledat IP adresu"},
    {"ja", "addDevice.title", "IPアドレスの検索"},
    {"ja", "nearbyDevices.lookUpIpAddress", "IPアドレスを検索"},
    {"pl", "addDevice.title", "Wyszukaj adres IP"},
    {"pl", "nearbyDevices.lookUpIpAddress", "Szukaj adresu IP"},
    {"ru", "settings.themeMode.system", "Системная"},
    {"ru", "settings.languageOptions.system", "Системный"},
    {"uk", "settings.themeMode.system", "Система"},
    {"uk", "settings.languageOptions.system", "Системна"},
};

// Pairs of keys that take two quoted texts, either way round.
const struct { const char *language; const char *first; const char *second; const char *texts[2]; } quotedPairs[] = {
    {"ar", "settings.portLabel", "network.title", {"المنفذ", "منفذ"}},
    {"de", "gallery.fileInfo", "deviceInfo.title", {"Datei-Informationen", "Datei-Infos"}},
    {"ru", "gallery.fileInfo", "deviceInfo.title", {"Информация о файле", "Информация"}},
    {"ru", "deviceOptions.screenCapture", "settings.sections.screenCapture", {"Создание снимков экрана", "Снимок экрана"}},
    {"es", "settings.title", "common.settings", {"Ajustes", "Configuraciones"}},
};

// Where the arguments stand where no quoted text says otherwise: counts in brackets first, the device
// name first (before ": ", in French " : ") in errors, and last in the texts that end with it.
const char *const countFirstKeys[] = {"messages.movedToTrashCount", "messages.deletedPermanentlyCount",
                                      "messages.restoredCount"};
const char *const nameFirstKeys[] = { "errors.captureFailed", "errors.notPaired",
    "errors.capturePermissionMissing", "errors.blockedByAnotherSession", "errors.pairingDeclined", "errors.busy",
    "errors.invalidPairingResponse", "errors.pairingFailedWithCode" };
const char *const nameLastKeys[] = {"messages.pairingRequestSent", "messages.waitingForApproval",
                                    "messages.pairedWith", "deviceOptions.unavailableOn", "confirm.deleteDevice"};
// clang-format on

const Language &languageOf(AppLocale locale)
{
    for (const Language &language : languages) {
        if (language.locale == locale)
            return language;
    }
    qFatal("No test data for %s", qPrintable(languageTag(locale)));
    return languages[0];
}

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

bool listed(const char *tags, AppLocale locale)
{
    return utf8(tags).split(u' ', Qt::SkipEmptyParts).contains(languageTag(locale));
}

// "" all languages, "-a b" all but a and b, "+a b" only a and b.
bool applies(const char *languages, AppLocale locale)
{
    if (languages[0] == '+')
        return listed(languages + 1, locale);
    return languages[0] != '-' || !listed(languages + 1, locale);
}

bool isQuoted(AppLocale locale, const char *path)
{
    for (const auto &quoted : quotedTexts) {
        if (qstrcmp(quoted.path, path) == 0 && utf8(quoted.language) == languageTag(locale))
            return true;
    }
    return false;
}

bool isFormName(const QString &name)
{
    return std::any_of(std::begin(formNames), std::end(formNames),
        [&name](const char *form) { return name == QLatin1StringView(form); });
}

QString filled(const char *form, qint64 n)
{
    return utf8(form).replace(QStringLiteral("{n}"), QString::number(n));
}

// The language's file exactly as the program carries it, strictly parsed.
QJsonObject strictlyParsed(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qWarning().noquote() << "Unreadable JSON at offset" << error.offset << ":" << error.errorString();
    return document.object();
}

// Key names in the order they stand in the file; the form names of plural texts are left out,
// since they differ between languages.
QStringList keysInOrder(const QByteArray &bytes)
{
    static const QRegularExpression token(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\"(\\s*:)?"));
    static const QSet<QString> forms { "zero", "one", "two", "few", "many", "other" };
    QStringList keys;
    for (const QRegularExpressionMatch &match : token.globalMatch(QString::fromUtf8(bytes))) {
        if (match.hasCaptured(2) && !forms.contains(match.captured(1)))
            keys.append(match.captured(1));
    }
    return keys;
}

// The key paths a language may leave as the English text.
QSet<QString> keptEnglish(AppLocale locale)
{
    QFile file(qEnvironmentVariable("ORVANTA_SOURCE_DIR") + QStringLiteral("/tests/i18n/kept-english/")
        + languageTag(locale) + QStringLiteral(".txt"));
    QSet<QString> paths;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return paths;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            paths.insert(QString::fromUtf8(line.trimmed()));
    }
    return paths;
}

const TextArgs sampleArgs { .name = QStringLiteral("Büro-PC"), .n = 7, .version = QStringLiteral("2.1.0") };

} // namespace

// Every language ships its own file; one that is missing would silently show English.
#define LOAD_OR_FAIL(locale)                                                                                 \
    QVERIFY2(loadLanguage(locale),                                                                           \
        qPrintable(QStringLiteral("assets/i18n/%1.json is missing").arg(languageTag(locale))))

class TestTranslationFiles : public QObject
{
    Q_OBJECT

    std::optional<QByteArray> m_file;
    QByteArray m_englishFile;
    std::unique_ptr<LocaleSettings> m_settings;
    std::shared_ptr<const TextCatalog> m_catalog;
    std::shared_ptr<const TextCatalog> m_english;

    // Loads the language the row names through the real catalogue, with the plural rules the
    // start-up sets up; false while the program does not carry the language's file.
    bool loadLanguage(AppLocale locale)
    {
        m_file = readBundledTranslationFile(locale);
        if (!m_file)
            return false;
        m_englishFile = *readBundledTranslationFile(AppLocale::en);
        // The other languages read as empty files, so that setting up every plural rule stays quiet.
        LocaleSettings::Sources sources;
        sources.translationFile = [locale](AppLocale other) -> std::optional<QByteArray> {
            if (other == locale || other == AppLocale::en)
                return readBundledTranslationFile(other);
            return QByteArrayLiteral("{}");
        };
        m_settings = std::make_unique<LocaleSettings>(sources);
        m_settings->applyLocale(locale);
        m_settings->setUpPluralRules();
        m_catalog = m_settings->currentTranslations();
        m_english = m_settings->translations(AppLocale::en);
        return true;
    }

    static void addLanguageRows()
    {
        QTest::addColumn<AppLocale>("locale");
        for (AppLocale locale : allAppLocales()) {
            if (locale != AppLocale::en)
                QTest::newRow(qPrintable(languageTag(locale))) << locale;
        }
    }

private slots:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("."))); }

    void theTableCoversEveryLanguage()
    {
        for (AppLocale locale : allAppLocales()) {
            if (locale != AppLocale::en)
                QCOMPARE(languageOf(locale).locale, locale);
        }
        QCOMPARE(std::size(languages), std::size_t(appLocaleCount - 1));
    }

    // The same keys in the same order as English, each in the same shape with the same
    // placeholders, and the plural texts with exactly the language's forms.
    void keysShapesAndPlaceholders_data() { addLanguageRows(); }
    void keysShapesAndPlaceholders()
    {
        QFETCH(AppLocale, locale);
        LOAD_OR_FAIL(locale);
        const QJsonObject texts = strictlyParsed(*m_file);
        QCOMPARE(keysInOrder(*m_file), keysInOrder(m_englishFile));

        const QMap<QString, QJsonValue> leaves = leavesOf(texts);
        const QMap<QString, QJsonValue> english = leavesOf(strictlyParsed(m_englishFile));
        QCOMPARE(leaves.keys(), english.keys());

        QStringList forms;
        for (std::size_t i = 0; i < std::size(formNames); ++i) {
            if (languageOf(locale).filesSelected[i])
                forms.append(QString::fromLatin1(formNames[i]));
        }
        for (auto it = english.cbegin(); it != english.cend(); ++it) {
            const QString &path = it.key();
            const QJsonValue value = leaves.value(path);
            if (it->isString()) {
                QVERIFY2(value.isString(), qPrintable(path));
                QVERIFY2(!value.toString().trimmed().isEmpty(), qPrintable(path));
                QCOMPARE(placeholdersIn(value.toString()), placeholdersIn(it->toString()));
            } else if (it->isArray()) {
                QVERIFY2(value.isArray() && value.toArray().size() == 7, qPrintable(path));
            } else {
                const QJsonObject plural = value.toObject();
                QVERIFY2(TextGroup::pluralForms(plural), qPrintable(path));
                QStringList given;
                for (const char *name : formNames) {
                    if (plural.contains(QLatin1StringView(name)))
                        given.append(QString::fromLatin1(name));
                }
                QCOMPARE(given, forms);
                const QSet<QString> englishPlaceholders
                    = placeholdersIn(it->toObject().value(QStringLiteral("other")).toString());
                for (const QJsonValue &form : plural)
                    QCOMPARE(placeholdersIn(form.toString()), englishPlaceholders);
            }
        }
    }

    // The texts every language must give word for word, read through the loaded catalogue.
    void fixedTexts_data() { addLanguageRows(); }
    void fixedTexts()
    {
        QFETCH(AppLocale, locale);
        LOAD_OR_FAIL(locale);
        const Language &language = languageOf(locale);
        const QJsonObject texts = strictlyParsed(*m_file);
        QCOMPARE(m_catalog->appLocale(), locale);
        QCOMPARE(texts.value(QStringLiteral("appName")).toString(), QStringLiteral("Orvanta"));
        QCOMPARE(texts.value(QStringLiteral("languageName")).toString(), utf8(language.ownName));
        QCOMPARE(m_catalog->languageName(), utf8(language.ownName));
        QCOMPARE(m_catalog->deviceTypes(),
            (QStringList { "Android", "iOS", "Mac", "Windows", "Linux", utf8(language.unknown),
                utf8(language.thisDevice) }));
        QCOMPARE(m_catalog->text(u"tray.show"), utf8(language.trayShow));
        QCOMPARE(m_catalog->text(u"tray.quit"), utf8(language.trayQuit));
        QCOMPARE(m_catalog->text(u"common.ok"), utf8(language.ok));
        QCOMPARE(m_catalog->text(u"pairDialog.title", { .name = QStringLiteral("{name}") }),
            utf8(language.pairTitle));
        const QJsonObject filesSelected = texts.value(QStringLiteral("confirm"))
                                              .toObject()
                                              .value(QStringLiteral("filesSelected"))
                                              .toObject();
        for (std::size_t i = 0; i < std::size(formNames); ++i) {
            const QJsonValue form = filesSelected.value(QLatin1StringView(formNames[i]));
            if (language.filesSelected[i])
                QCOMPARE(form.toString(), utf8(language.filesSelected[i]));
        }
    }

    // Which form a count shows, through the catalogue as the start-up sets up its plural rule.
    void pluralChoices_data()
    {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<int>("form"); // index into formNames
        const struct
        {
            AppLocale locale;
            qint64 count;
            int form;
        } rows[] = {
            { AppLocale::ar, 0, 0 },
            { AppLocale::ar, 1, 1 },
            { AppLocale::ar, 2, 5 },
            { AppLocale::ar, 11, 5 },
            { AppLocale::cs, 1, 1 },
            { AppLocale::cs, 3, 5 },
            { AppLocale::de, 1, 1 },
            { AppLocale::de, 0, 5 },
            { AppLocale::fr, 0, 5 },
            { AppLocale::fr, 1, 1 },
            { AppLocale::fr, 2, 5 },
            { AppLocale::pl, 2, 5 },
            { AppLocale::ro, 2, 5 },
            { AppLocale::ru, 1, 1 },
            { AppLocale::ru, 2, 5 },
            { AppLocale::ru, 5, 5 },
            { AppLocale::ru, 21, 5 },
            { AppLocale::uk, 3, 5 },
            { AppLocale::ja, 1, 5 },
            { AppLocale::ko, 1, 5 },
            { AppLocale::id, 1, 5 },
            { AppLocale::tr, 1, 5 },
            { AppLocale::zhHans, 1, 5 },
            { AppLocale::zhHant, 1, 5 },
        };
        for (const auto &row : rows) {
            QTest::addRow("%s %lld", qPrintable(languageTag(row.locale)), row.count)
                << row.locale << row.count << row.form;
        }
    }
    void pluralChoices()
    {
        QFETCH(AppLocale, locale);
        QFETCH(qint64, count);
        QFETCH(int, form);
        LOAD_OR_FAIL(locale);
        QCOMPARE(m_catalog->text(u"confirm.filesSelected", { .n = count }),
            filled(languageOf(locale).filesSelected[form], count));
    }

    // No text is left in English unless the language keeps it (kept-english/<tag>.txt), and every
    // kept path is one that really stays English.
    void noEnglishLeft_data() { addLanguageRows(); }
    void noEnglishLeft()
    {
        QFETCH(AppLocale, locale);
        LOAD_OR_FAIL(locale);
        QVERIFY2(
            qEnvironmentVariableIsSet("ORVANTA_SOURCE_DIR"), "run through ctest, which names the sources");
        const QSet<QString> kept = keptEnglish(locale);
        QSet<QString> keys;
        for (const CatalogKey &key : catalogKeys()) {
            keys.insert(key.path);
            if (key.path == u"appName")
                continue;
            if (key.kind == TextKind::list) {
                QVERIFY(m_catalog->deviceTypes().mid(5) != m_english->deviceTypes().mid(5));
                continue;
            }
            const bool same = key.kind == TextKind::plural
                ? m_catalog->text(key.path, { .n = 1 }) == m_english->text(key.path, { .n = 1 })
                    || m_catalog->text(key.path, { .n = 2 }) == m_english->text(key.path, { .n = 2 })
                : m_catalog->text(key.path, sampleArgs) == m_english->text(key.path, sampleArgs);
            if (kept.contains(key.path))
                QVERIFY2(same, qPrintable(key.path + QStringLiteral(" is listed as kept but translated")));
            else
                QVERIFY2(!same, qPrintable(key.path + QStringLiteral(" is still English")));
        }
        for (const QString &path : kept)
            QVERIFY2(keys.contains(path), qPrintable(QStringLiteral("kept path %1 is no key").arg(path)));
    }

    // Keys with the same English text agree or differ as each language has them.
    void keyPairs_data() { addLanguageRows(); }
    void keyPairs()
    {
        QFETCH(AppLocale, locale);
        LOAD_OR_FAIL(locale);
        for (const auto &pair : sameEnglishPairs) {
            const QString first = m_catalog->text(utf8(pair.first));
            const QString second = m_catalog->text(utf8(pair.second));
            const QString where = QStringLiteral("%1 / %2").arg(utf8(pair.first), utf8(pair.second));
            if (listed(pair.differIn, locale))
                QVERIFY2(first != second, qPrintable(where + QStringLiteral(" should differ")));
            else
                QVERIFY2(first == second, qPrintable(where + QStringLiteral(" should agree")));
        }
    }

    // Product, platform and protocol names, example values and the "Wi-Fi" spelling stay inside
    // texts; "port" becomes the language's word where it has one.
    void keptWordsStay_data() { addLanguageRows(); }
    void keptWordsStay()
    {
        QFETCH(AppLocale, locale);
        LOAD_OR_FAIL(locale);
        for (const auto &kept : keptWords) {
            if (!applies(kept.languages, locale))
                continue;
            QVERIFY2(m_catalog->text(utf8(kept.path), sampleArgs).contains(utf8(kept.word)),
                qPrintable(QStringLiteral("%1 lacks \"%2\"").arg(utf8(kept.path), utf8(kept.word))));
        }
    }

    // The texts quoted word for word, and the arguments in their place everywhere else: counts in
    // brackets first, the device name first in errors and last in the five texts that end with it.
    void quotedTextsAndPlacements_data() { addLanguageRows(); }
    void quotedTextsAndPlacements()
    {
        QFETCH(AppLocale, locale);
        LOAD_OR_FAIL(locale);
        const TextArgs args { .name = QStringLiteral("{name}"), .n = 3 };
        const QJsonObject texts = strictlyParsed(*m_file);
        for (const auto &quoted : quotedTexts) {
            if (utf8(quoted.language) != languageTag(locale))
                continue;
            const QString path = utf8(quoted.path);
            const QString form = path.section(u'.', -1);
            if (isFormName(form)) {
                const QJsonValue plural = leavesOf(texts).value(path.section(u'.', 0, -2));
                QCOMPARE(plural.toObject().value(form).toString(), utf8(quoted.text));
            } else {
                QCOMPARE(m_catalog->text(path, args), filled(quoted.text, 3));
            }
        }
        for (const auto &pair : quotedPairs) {
            if (utf8(pair.language) != languageTag(locale))
                continue;
            const QStringList texts { m_catalog->text(utf8(pair.first)), m_catalog->text(utf8(pair.second)) };
            const QStringList expected { utf8(pair.texts[0]), utf8(pair.texts[1]) };
            const QStringList swapped { expected[1], expected[0] };
            QVERIFY2(texts == expected || texts == swapped, qPrintable(texts.join(QStringLiteral(" / "))));
        }
        for (const char *path : countFirstKeys) {
            if (!isQuoted(locale, path))
                QVERIFY2(m_catalog->text(utf8(path), args).startsWith(QStringLiteral("(3)")), path);
        }
        const QString nameAndColon
            = locale == AppLocale::fr ? QStringLiteral("{name} : ") : QStringLiteral("{name}: ");
        for (const char *path : nameFirstKeys) {
            if (!isQuoted(locale, path))
                QVERIFY2(m_catalog->text(utf8(path), args).startsWith(nameAndColon), path);
        }
        if (!isQuoted(locale, "errors.offline"))
            QVERIFY(m_catalog->text(u"errors.offline", args).startsWith(QStringLiteral("{name}")));
        static const QRegularExpression nameAtEnd(QStringLiteral("\\{name\\}[ ?？;؟]*$"));
        for (const char *path : nameLastKeys) {
            if (!isQuoted(locale, path))
                QVERIFY2(nameAtEnd.match(m_catalog->text(utf8(path), args)).hasMatch(), path);
        }
        QVERIFY(m_catalog->text(u"errors.pairingFailedWithCode", args).contains(QStringLiteral("#3")));
        if (!isQuoted(locale, "addDevice.portOptional")) {
            static const QRegularExpression numberAtEnd(QStringLiteral("49283[.。]?$"));
            QVERIFY(numberAtEnd.match(m_catalog->text(u"addDevice.portOptional", { .n = 49283 })).hasMatch());
        }
    }
};

QTEST_GUILESS_MAIN(TestTranslationFiles)
#include "tst_i18n_translation_files.moc"
