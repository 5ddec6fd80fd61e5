#include "ui/desktop/TrayIcon.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

#include <stdexcept>

#include "core/logging/LogWithError.h"
#include "core/logging/Loggers.h"
#include "core/platform/Platform.h"
#include "i18n/LocaleSettings.h"

TrayIcon::TrayIcon(LocaleSettings &locale, QObject *parent)
    : QObject(parent)
    , m_locale(locale)
{ }

TrayIcon::~TrayIcon()
{
    removeTray();
}

void TrayIcon::initTray()
{
    if (!isDesktop())
        return;
    try {
        build();
    } catch (const std::exception &error) {
        logWarning(lcTrayHelper, QStringLiteral("Failed to init tray"), error);
    }
}

void TrayIcon::removeTray()
{
    if (m_icon)
        m_icon->hide();
    m_icon.reset();
    m_menu.reset();
}

void TrayIcon::build()
{
    removeTray();

    QIcon image(kIconAsset);
    if (image.isNull())
        throw std::runtime_error("The tray icon image " + kIconAsset.toStdString() + " is missing");

    const auto texts = m_locale.currentTranslations();
    auto menu = std::make_unique<QMenu>();
    const std::pair<QString, QString> entries[] = {
        { kOpen, texts->text(u"tray.show") },
        { kClose, texts->text(u"tray.quit") },
    };
    for (const auto &[key, label] : entries) {
        QAction *action = menu->addAction(label);
        action->setObjectName(key);
        action->setData(key);
        connect(action, &QAction::triggered, this, [this, key = key] { Q_EMIT menuItemClicked(key); });
    }

    auto icon = std::make_unique<QSystemTrayIcon>(image);
    icon->setContextMenu(menu.get());
    icon->setToolTip(QStringLiteral("Orvanta"));
    connect(icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // The context menu opens by itself on a right click.
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT iconClicked();
    });
    icon->show();

    m_menu = std::move(menu);
    m_icon = std::move(icon);
}
