#include "i18n/LocaleCatalog.h"

const LocaleCatalog &LocaleCatalog::instance()
{
    static const LocaleCatalog catalog;
    return catalog;
}

QList<QLocale> LocaleCatalog::supportedToolkitLocales() const
{
    QList<QLocale> locales;
    for (AppLocale locale : supportedLocales())
        locales.append(toolkitLocale(locale));
    return locales;
}
