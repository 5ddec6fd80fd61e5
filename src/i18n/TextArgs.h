#pragma once

#include <optional>

#include <QString>
#include <QStringView>
#include <QVariantMap>

// The values a text can take: {name} (a text), {n} (a whole number, also the count of a plural
// text) and {version}. C++ callers name them: catalog.text(u"errors.offline", {.name = alias}).
struct TextArgs
{
    std::optional<QString> name;
    std::optional<qint64> n;
    std::optional<QString> version;

    bool operator==(const TextArgs &) const = default;

    // From QML: {name: "Laptop", n: 3, version: "1.0.0"}; other keys are ignored.
    static TextArgs fromVariantMap(const QVariantMap &values);
};

// Puts the given values in place of their placeholders, in one pass: a value that itself contains
// "{n}" (a device may be called that) stays as it is. Placeholders without a value stay literal.
// Numbers are written in decimal digits without grouping.
QString fillPlaceholders(QStringView text, const TextArgs &args);
