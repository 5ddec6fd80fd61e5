#pragma once

#include <QList>
#include <QLocale>

#include "core/records/AppLocale.h"

// The languages the program supports and the one it falls back to. Every match and every list of
// supported locales is taken from here.
class LocaleCatalog
{
public:
    static const LocaleCatalog &instance();

    AppLocale baseLocale() const { return AppLocale::en; }
    const QList<AppLocale> &supportedLocales() const { return allAppLocales(); }

    // The supported languages as Qt locales, in enumeration order.
    QList<QLocale> supportedToolkitLocales() const;
};
