#pragma once

#include <memory>

#include <QLocale>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "core/records/AppLocale.h"
#include "i18n/TextCatalog.h"

class LocaleSettings;

// The one object through which screens read their texts: it hands out the catalogue of the current
// language and tells when it changes, so every text follows a language change.
//
// QML (the object set as the context property "t" or a singleton): a plain text is a property of
// its group, a text with arguments or a plural text is filled with fill(), all of which re-evaluate
// on translationsChanged:
//     text: t.settings.deviceName
//     text: t.settings.sections.network
//     text: t.fill(t.pairDialog.title, {name: device.alias})
//     text: t.fill(t.confirm.filesSelected, {n: count})
// For a text read once (a notice), text() takes the key path: t.text("messages.pairedWith", {name: n}).
//
// C++: provider.catalog()->text(u"settings.deviceName"), or LocaleSettings::currentTranslations().
class TranslationProvider : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString appName READ appName NOTIFY translationsChanged)
    Q_PROPERTY(QString languageName READ languageName NOTIFY translationsChanged)
    Q_PROPERTY(QStringList deviceTypes READ deviceTypes NOTIFY translationsChanged)
    Q_PROPERTY(QString localeTag READ localeTag NOTIFY translationsChanged)
    Q_PROPERTY(QLocale toolkitLocale READ toolkitLocale NOTIFY translationsChanged)
    // The 22 languages in menu order, each {tag, badge, nativeName, displayName}.
    Q_PROPERTY(QVariantList languages READ languages NOTIFY languagesChanged)
    // One property per root group of the catalogue (catalogRootGroups()).
    Q_PROPERTY(QVariantMap about READ about NOTIFY translationsChanged)
    Q_PROPERTY(QVariantMap accentColor READ accentColor NOTIFY translationsChanged)
    Q_PROPERTY(QVariantMap addDevice READ addDevice NOTIFY translationsChanged)
    Q_PROPERTY(QVariantMap capture READ capture NOTIFY translationsChanged)
    Q_PROPERTY(QVariantMap colorPicker READ colorPicker NOTIFY translationsChanged)
    Q_PROPERTY(QVariantMap common READ common NOTIFY translationsChanged)
    Q_PROPERTY(QVariantMap confirm READ confirm NOTIFY translationsChanged)
    Q_PROPERTY(QVariantMap cropper READ cropper NOTIFY translationsChanged)
    Q_PROPERTY(QVariantMap debug READ debug NOTIFY translationsChanged)
    Q_PROPERTY(QVariantMap deviceInfo READ deviceInfo NOTIFY translationsChanged)
    Q_PROPERTY(QVariantMap deviceOptions READ deviceOptions NOTIFY translationsChanged)
    Q_PROPERTY(QVariantMap devices READ devices NOTIFY translationsChanged)
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY translationsChanged)
    Q_PROPERTY(QVariantMap gallery READ gallery NOTIFY translationsChanged)
    Q_PROPERTY(QVariantMap language READ language NOTIFY translationsChanged)
    Q_PROPERTY(QVariantMap messages READ messages NOTIFY translationsChanged)
    Q_PROPERTY(QVariantMap nearbyDevices READ nearbyDevices NOTIFY translationsChanged)
    Q_PROPERTY(QVariantMap network READ network NOTIFY translationsChanged)
    Q_PROPERTY(QVariantMap pairDialog READ pairDialog NOTIFY translationsChanged)
    Q_PROPERTY(QVariantMap pairingRequest READ pairingRequest NOTIFY translationsChanged)
    Q_PROPERTY(QVariantMap selection READ selection NOTIFY translationsChanged)
    Q_PROPERTY(QVariantMap serverError READ serverError NOTIFY translationsChanged)
    Q_PROPERTY(QVariantMap settings READ settings NOTIFY translationsChanged)
    Q_PROPERTY(QVariantMap tray READ tray NOTIFY translationsChanged)
    Q_PROPERTY(QVariantMap welcome READ welcome NOTIFY translationsChanged)

public:
    explicit TranslationProvider(LocaleSettings &settings, QObject *parent = nullptr);

    LocaleSettings &localeSettings() const { return m_settings; }
    std::shared_ptr<const TextCatalog> catalog() const;
    AppLocale appLocale() const;

    QString appName() const;
    QString languageName() const;
    QStringList deviceTypes() const;
    QString localeTag() const;
    QLocale toolkitLocale() const;
    QVariantList languages() const;

    QVariantMap about() const { return groupMap(u"about"); }
    QVariantMap accentColor() const { return groupMap(u"accentColor"); }
    QVariantMap addDevice() const { return groupMap(u"addDevice"); }
    QVariantMap capture() const { return groupMap(u"capture"); }
    QVariantMap colorPicker() const { return groupMap(u"colorPicker"); }
    QVariantMap common() const { return groupMap(u"common"); }
    QVariantMap confirm() const { return groupMap(u"confirm"); }
    QVariantMap cropper() const { return groupMap(u"cropper"); }
    QVariantMap debug() const { return groupMap(u"debug"); }
    QVariantMap deviceInfo() const { return groupMap(u"deviceInfo"); }
    QVariantMap deviceOptions() const { return groupMap(u"deviceOptions"); }
    QVariantMap devices() const { return groupMap(u"devices"); }
    QVariantMap errors() const { return groupMap(u"errors"); }
    QVariantMap gallery() const { return groupMap(u"gallery"); }
    QVariantMap language() const { return groupMap(u"language"); }
    QVariantMap messages() const { return groupMap(u"messages"); }
    QVariantMap nearbyDevices() const { return groupMap(u"nearbyDevices"); }
    QVariantMap network() const { return groupMap(u"network"); }
    QVariantMap pairDialog() const { return groupMap(u"pairDialog"); }
    QVariantMap pairingRequest() const { return groupMap(u"pairingRequest"); }
    QVariantMap selection() const { return groupMap(u"selection"); }
    QVariantMap serverError() const { return groupMap(u"serverError"); }
    QVariantMap settings() const { return groupMap(u"settings"); }
    QVariantMap tray() const { return groupMap(u"tray"); }
    QVariantMap welcome() const { return groupMap(u"welcome"); }

    // A text by key path ("settings.deviceName"); args as {name, n, version}, n counts a plural text.
    Q_INVOKABLE QString text(const QString &path, const QVariantMap &args = {}) const;
    // Fills a text read from a group property: a text with placeholders, or a plural text's map of
    // forms (args.n picks the form by the current catalogue's plural rule).
    Q_INVOKABLE QString fill(const QVariant &textOrForms, const QVariantMap &args = {}) const;
    // The name of a device type by its DeviceType index; empty for an index out of range.
    Q_INVOKABLE QString deviceTypeName(int index) const;

Q_SIGNALS:
    void translationsChanged();
    void languagesChanged();

private:
    QVariantMap groupMap(QStringView name) const;

    LocaleSettings &m_settings;
};
