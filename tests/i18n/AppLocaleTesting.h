#pragma once

#include <QMetaType>
#include <QTest>

#include "core/records/AppLocale.h"

Q_DECLARE_METATYPE(AppLocale)

// Lets QCOMPARE print languages as "AppLocale.zhHans".
inline char *toString(AppLocale locale)
{
    return qstrdup(appLocaleText(locale).toUtf8().constData());
}
