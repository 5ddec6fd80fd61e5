#include "core/settings/SettingsState.h"

#include <QHash>
#include <QStringList>

#include "core/settings/Setting.h"

namespace {

template <typename T> void replace(T &field, const std::optional<T> &change)
{
    if (change)
        field = *change;
}

// A field's value in the text form: texts and numbers as they are, an absent value as "null".
QString textOf(const QString &value)
{
    return value;
}

QString textOf(qint64 value)
{
    return QString::number(value);
}

QString textOf(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString textOf(ThemeMode mode)
{
    return QStringLiteral("ThemeMode.") + themeModeName(mode);
}

QString textOf(const QColor &color)
{
    return QStringLiteral("Color(0x%1)").arg(colorToArgb(color), 8, 16, QLatin1Char('0'));
}

QString textOf(AppLocale locale)
{
    return appLocaleText(locale);
}

template <typename T> QString textOf(const std::optional<T> &value)
{
    return value ? textOf(*value) : QStringLiteral("null");
}

} // namespace

SettingsState SettingsState::copyWith(const SettingsStateChanges &changes) const
{
    SettingsState copy = *this;
#define ORVANTA_REPLACE_SETTING(Type, field, ...) replace(copy.field, changes.field);
    ORVANTA_SETTINGS(ORVANTA_REPLACE_SETTING)
#undef ORVANTA_REPLACE_SETTING
    return copy;
}

QString SettingsState::toString() const
{
    QStringList pairs;
    forEachSetting([&](const auto &setting) {
        pairs.append(QLatin1StringView(setting.name) + QStringLiteral(": ") + textOf(this->*setting.field));
    });
    return QStringLiteral("SettingsState(") + pairs.join(QStringLiteral(", ")) + QLatin1Char(')');
}

size_t qHash(const SettingsState &state, size_t seed)
{
    // The text form names every field's value, so equal records hash alike.
    return qHash(state.toString(), seed);
}
