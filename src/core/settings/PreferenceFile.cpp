#include "core/settings/PreferenceFile.h"

#include <cmath>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

#include "core/platform/WriteWhole.h"

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString prefixed(const QString &key)
{
    return PreferenceFile::kKeyPrefix.toString() + key;
}

// Integers beyond this cannot come from a JSON number without losing digits.
constexpr double kLargestExactDouble = 9007199254740992.0;

} // namespace

PreferenceFile::PreferenceFile(const QString &filePath)
    : m_filePath(filePath)
{
    QFile file(filePath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw PreferencesError(QStringLiteral("Cannot read %1: %2").arg(filePath, file.errorString()));
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw PreferencesError(QStringLiteral("Cannot read %1: %2").arg(filePath, file.errorString()));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(content, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw PreferencesError(QStringLiteral("%1 is not valid JSON: %2 at offset %3")
                                   .arg(filePath, parseError.errorString())
                                   .arg(parseError.offset));
    if (!document.isObject())
        throw PreferencesError(QStringLiteral("%1 does not hold a JSON object").arg(filePath));
    m_values = document.object();
}

bool PreferenceFile::contains(const QString &key) const
{
    return m_values.contains(prefixed(key));
}

QJsonValue PreferenceFile::value(const QString &key) const
{
    return m_values.value(prefixed(key));
}

void PreferenceFile::throwTypeError(const QString &key, const char *expected) const
{
    throw PreferenceTypeError(QStringLiteral("\"%1\" in %2 does not hold %3")
                                  .arg(prefixed(key), m_filePath, QLatin1StringView(expected)));
}

std::optional<QString> PreferenceFile::readString(const QString &key) const
{
    const QJsonValue v = value(key);
    if (v.isUndefined())
        return std::nullopt;
    if (!v.isString())
        throwTypeError(key, "a text");
    return v.toString();
}

std::optional<qint64> PreferenceFile::readInt(const QString &key) const
{
    const QJsonValue v = value(key);
    if (v.isUndefined())
        return std::nullopt;
    if (!v.isDouble())
        throwTypeError(key, "an integer");
    const QVariant number = v.toVariant();
    if (number.typeId() == QMetaType::LongLong)
        return number.toLongLong();
    const double d = v.toDouble();
    if (std::trunc(d) != d || std::fabs(d) > kLargestExactDouble)
        throwTypeError(key, "an integer");
    return static_cast<qint64>(d);
}

std::optional<bool> PreferenceFile::readBool(const QString &key) const
{
    const QJsonValue v = value(key);
    if (v.isUndefined())
        return std::nullopt;
    if (!v.isBool())
        throwTypeError(key, "a flag");
    return v.toBool();
}

std::optional<double> PreferenceFile::readDouble(const QString &key) const
{
    const QJsonValue v = value(key);
    if (v.isUndefined())
        return std::nullopt;
    if (!v.isDouble())
        throwTypeError(key, "a number");
    return v.toDouble();
}

std::optional<QStringList> PreferenceFile::readStringList(const QString &key) const
{
    const QJsonValue v = value(key);
    if (v.isUndefined())
        return std::nullopt;
    if (!v.isArray())
        throwTypeError(key, "a list of texts");
    QStringList list;
    for (const QJsonValue item : v.toArray()) {
        if (!item.isString())
            throwTypeError(key, "a list of texts");
        list.append(item.toString());
    }
    return list;
}

void PreferenceFile::writeString(const QString &key, const QString &value)
{
    QJsonObject values = m_values;
    values.insert(prefixed(key), value);
    replaceValues(std::move(values));
}

void PreferenceFile::writeInt(const QString &key, qint64 value)
{
    QJsonObject values = m_values;
    values.insert(prefixed(key), value);
    replaceValues(std::move(values));
}

void PreferenceFile::writeBool(const QString &key, bool value)
{
    QJsonObject values = m_values;
    values.insert(prefixed(key), value);
    replaceValues(std::move(values));
}

void PreferenceFile::writeDouble(const QString &key, double value)
{
    if (!std::isfinite(value))
        throw PreferencesError(QStringLiteral("Cannot store %1 under \"%2\"").arg(value).arg(prefixed(key)));
    QJsonObject values = m_values;
    values.insert(prefixed(key), value);
    replaceValues(std::move(values));
}

void PreferenceFile::writeStringList(const QString &key, const QStringList &value)
{
    QJsonObject values = m_values;
    values.insert(prefixed(key), QJsonArray::fromStringList(value));
    replaceValues(std::move(values));
}

void PreferenceFile::remove(const QString &key)
{
    if (!contains(key))
        return;
    QJsonObject values = m_values;
    values.remove(prefixed(key));
    replaceValues(std::move(values));
}

void PreferenceFile::clear()
{
    QJsonObject values = m_values;
    for (const QString &name : m_values.keys()) {
        if (name.startsWith(kKeyPrefix))
            values.remove(name);
    }
    replaceValues(std::move(values));
}

void PreferenceFile::seal()
{
    m_sealed = true;
}

void PreferenceFile::replaceValues(QJsonObject values)
{
    if (m_sealed)
        throw PreferencesError(
            QStringLiteral("%1 was reset; nothing is stored until the program starts again").arg(m_filePath));
    persist(values);
    m_values = std::move(values);
}

void PreferenceFile::persist(const QJsonObject &values) const
{
    // The reason only, never the path: the text may end up in an answer to a peer.
    const auto failed = [](const QSaveFile &file) {
        return PreferencesError(QStringLiteral("Could not save the preferences: %1").arg(file.errorString()));
    };
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        throw failed(file);
    // Restrict the new file before the data goes in: it may hold the private key.
    file.setPermissions(kOwnerOnly);
    // Anything short of the whole document stays in the temporary file, which goes with `file`:
    // the last good file is never replaced by a cut one.
    if (!writeWhole(file, QJsonDocument(values).toJson(QJsonDocument::Indented)) || !file.commit())
        throw failed(file);
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (QFileInfo(m_filePath).permissions() & others)
        QFile::setPermissions(m_filePath, kOwnerOnly);
}
