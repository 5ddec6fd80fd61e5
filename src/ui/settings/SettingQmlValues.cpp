#include "ui/settings/SettingQmlValues.h"

#include <cmath>

namespace {

constexpr ThemeMode kThemeModes[] = { ThemeMode::system, ThemeMode::light, ThemeMode::dark };

// A whole number from QML, which may come as an integer or as a double.
std::optional<qint64> wholeNumber(const QVariant &given)
{
    switch (given.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return given.toLongLong();
    case QMetaType::Double: {
        const double number = given.toDouble();
        // Beyond 2^53 a double no longer tells neighbouring integers apart.
        if (std::trunc(number) != number || std::fabs(number) > 9007199254740992.0)
            return std::nullopt;
        return static_cast<qint64>(number);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

QVariant toQmlValue(const QString &value)
{
    return value;
}

QVariant toQmlValue(qint64 value)
{
    return value;
}

QVariant toQmlValue(bool value)
{
    return value;
}

QVariant toQmlValue(ThemeMode value)
{
    return static_cast<int>(value);
}

QVariant toQmlValue(const QColor &value)
{
    return value;
}

QVariant toQmlValue(AppLocale value)
{
    return languageTag(value);
}

bool fromQmlValue(const QVariant &given, QString &value)
{
    if (given.typeId() != QMetaType::QString)
        return false;
    value = given.toString();
    return true;
}

bool fromQmlValue(const QVariant &given, qint64 &value)
{
    const std::optional<qint64> number = wholeNumber(given);
    if (!number)
        return false;
    value = *number;
    return true;
}

bool fromQmlValue(const QVariant &given, bool &value)
{
    if (given.typeId() != QMetaType::Bool)
        return false;
    value = given.toBool();
    return true;
}

bool fromQmlValue(const QVariant &given, ThemeMode &value)
{
    const std::optional<qint64> index = wholeNumber(given);
    if (!index || *index < 0 || *index >= qint64(std::size(kThemeModes)))
        return false;
    value = kThemeModes[*index];
    return true;
}

bool fromQmlValue(const QVariant &given, QColor &value)
{
    if (given.typeId() != QMetaType::QColor || !given.value<QColor>().isValid())
        return false;
    value = given.value<QColor>();
    return true;
}

bool fromQmlValue(const QVariant &given, AppLocale &value)
{
    if (given.typeId() != QMetaType::QString)
        return false;
    const std::optional<AppLocale> locale = appLocaleForTag(given.toString());
    if (!locale)
        return false;
    value = *locale;
    return true;
}
