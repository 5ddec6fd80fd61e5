#include "app/HomeTab.h"

QString homeTabName(HomeTab tab)
{
    switch (tab) {
    case HomeTab::capture:
        return QStringLiteral("capture");
    case HomeTab::gallery:
        return QStringLiteral("gallery");
    case HomeTab::devices:
        return QStringLiteral("devices");
    case HomeTab::settings:
        return QStringLiteral("settings");
    case HomeTab::about:
        return QStringLiteral("about");
    }
    return QString();
}

QString toText(HomeTab tab)
{
    return QStringLiteral("HomeTab.") + homeTabName(tab);
}

int homeTabIndex(HomeTab tab)
{
    return static_cast<int>(tab);
}

std::optional<HomeTab> homeTabFromIndex(int index)
{
    if (index < 0 || index >= kHomeTabCount)
        return std::nullopt;
    return static_cast<HomeTab>(index);
}
