#pragma once

#include <functional>

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

class AppVersionNotifier;

// The about page's view (QML singleton `AboutModel`): the program's version, the ownership line,
// the web addresses it links to, and the licences of what the program is built with.
class AboutPageModel : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AboutModel)
    QML_SINGLETON

    // Empty while the version is not known.
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)
    Q_PROPERTY(QString makerLabel READ makerLabel CONSTANT)
    Q_PROPERTY(QUrl makerUrl READ makerUrl CONSTANT)
    Q_PROPERTY(QUrl termsUrl READ termsUrl CONSTANT)
    Q_PROPERTY(QUrl privacyUrl READ privacyUrl CONSTANT)
    // Each {name, license, copyright}.
    Q_PROPERTY(QVariantList libraries READ libraries CONSTANT)
    Q_PROPERTY(QVariantMap iconFont READ iconFont CONSTANT)
    Q_PROPERTY(QString iconFontNotice READ iconFontNotice CONSTANT)

public:
    AboutPageModel(
        AppVersionNotifier &version, std::function<bool(const QUrl &)> openUrl, QObject *parent = nullptr);
    static AboutPageModel *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    QString version() const;
    static QString makerLabel();
    static QUrl makerUrl();
    static QUrl termsUrl();
    static QUrl privacyUrl();
    static QVariantList libraries();
    static QVariantMap iconFont();
    static QString iconFontNotice();

    // The maker with this year by the local clock, read at each call.
    Q_INVOKABLE QString ownershipLine() const;
    // Hands the address to the browser; whether that worked is not looked at.
    Q_INVOKABLE void openLink(const QUrl &url) const;

Q_SIGNALS:
    void versionChanged();

private:
    AppVersionNotifier &m_version;
    std::function<bool(const QUrl &)> m_openUrl;
};
