#pragma once

#include <functional>

#include <QObject>
#include <QQmlEngine>
#include <QUrl>

#include "i18n/TranslationFiles.h"

class LocaleSettings;
class NoticeCenter;
class SettingsNotifier;

// The language dialog's operations (QML singleton `LanguageModel`): load every language so each
// can show its own name, choose one (or none, to follow the device), and save the translation file
// of the stored language where the user wants to edit it.
class LanguageDialogModel : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(LanguageModel)
    QML_SINGLETON

    // "Orvanta (<tag>).json" for the stored language, "en" when none is stored.
    Q_PROPERTY(QString translationFileName READ translationFileName NOTIFY storedLanguageChanged)
    // Where the save picker starts: the user's documents, else the home folder.
    Q_PROPERTY(QUrl saveFolder READ saveFolder CONSTANT)

public:
    LanguageDialogModel(SettingsNotifier &settings, LocaleSettings &locales, NoticeCenter &notices,
        TranslationFileReader translationFile, std::function<void()> initTray, QObject *parent = nullptr);
    static LanguageDialogModel *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    QString translationFileName() const;
    static QUrl saveFolder();

    Q_INVOKABLE void loadAllLocales();
    // A tag of the 22 languages, or empty for the device's language. Stores and applies it, then
    // makes the tray menu anew in that language. False (after an error notice) when it could not
    // be stored or the tag names no language.
    Q_INVOKABLE bool choose(const QString &tag);
    // Writes the stored language's translation file, as it ships, to `target` (replacing a file
    // there). A failed write shows its error; a missing file ends quietly. True when written.
    Q_INVOKABLE bool exportTranslation(const QUrl &target);

Q_SIGNALS:
    void storedLanguageChanged();

private:
    AppLocale exportedLocale() const;

    SettingsNotifier &m_settings;
    LocaleSettings &m_locales;
    NoticeCenter &m_notices;
    TranslationFileReader m_translationFile;
    std::function<void()> m_initTray;
};
