#pragma once

#include <QString>
#include <QStringList>

// The language tags of the program's languages, in the order of the language list. The settings
// keep the chosen language as one of these tags.
const QStringList &appLocaleTags();
bool isAppLocaleTag(const QString &tag);
// The language's value name as records show it: the tag without its hyphen (zh-Hant -> zhHant).
QString appLocaleValueName(const QString &tag);
