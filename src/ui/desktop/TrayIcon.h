#pragma once

#include <memory>

#include <QObject>
#include <QString>

class LocaleSettings;
class QMenu;
class QSystemTrayIcon;

// The tray icon with its menu: the entries "open" and "close" in the current language and the
// product name as tooltip. initTray makes both anew, so the labels follow a language change.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    static inline const QString kOpen = QStringLiteral("open");
    static inline const QString kClose = QStringLiteral("close");
    static inline const QString kIconAsset = QStringLiteral(":/assets/img/menubar-36.png");

    explicit TrayIcon(LocaleSettings &locale, QObject *parent = nullptr);
    ~TrayIcon() override;

    // Removes the icon if there is one and creates it anew. Never fails: a failure is logged
    // ("Failed to init tray") and the program goes on without a complete tray.
    void initTray();
    void removeTray();

    QSystemTrayIcon *icon() const { return m_icon.get(); }
    QMenu *menu() const { return m_menu.get(); }

Q_SIGNALS:
    void iconClicked();
    // The menu entry with this key ("open", "close") was chosen.
    void menuItemClicked(const QString &key);

private:
    void build();

    LocaleSettings &m_locale;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
};
