#pragma once

#include <optional>

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "core/settings/PreferencesError.h"

// The key-value store on disk: one JSON object in which every key of the program stands behind
// the prefix "orvanta.", with a string, number, boolean or array of strings as value. The whole
// file is read when it is opened; reads are answered from memory. A write changes the value in
// memory and replaces the file atomically (owner-only) before it returns; when the file cannot
// be written whole, the value in memory goes back to what it was, the file stays as it was and
// PreferencesError is thrown with the system's reason, so memory and disk never disagree. Keys of
// other programs in the file are kept as they are.
class PreferenceFile
{
public:
    static constexpr QStringView kKeyPrefix = u"orvanta.";

    // Reads the file, or starts empty when there is none. Throws PreferencesError when the file
    // exists but cannot be read or holds no JSON object.
    explicit PreferenceFile(const QString &filePath);

    QString filePath() const { return m_filePath; }

    bool contains(const QString &key) const;
    // Each read gives nothing for an absent key and throws PreferenceTypeError for a value of
    // another type.
    std::optional<QString> readString(const QString &key) const;
    std::optional<qint64> readInt(const QString &key) const;
    std::optional<bool> readBool(const QString &key) const;
    std::optional<double> readDouble(const QString &key) const;
    std::optional<QStringList> readStringList(const QString &key) const;

    void writeString(const QString &key, const QString &value);
    void writeInt(const QString &key, qint64 value);
    void writeBool(const QString &key, bool value);
    void writeDouble(const QString &key, double value);
    void writeStringList(const QString &key, const QStringList &value);
    void remove(const QString &key);
    // Removes every key of the program.
    void clear();
    // Refuses every later write: each throws PreferencesError and changes nothing, in memory or on
    // disk. Reads go on from memory. There is no way back for this object; the next start opens
    // the file anew.
    void seal();
    bool isSealed() const { return m_sealed; }

private:
    QJsonValue value(const QString &key) const;
    [[noreturn]] void throwTypeError(const QString &key, const char *expected) const;
    void replaceValues(QJsonObject values);
    void persist(const QJsonObject &values) const;

    QString m_filePath;
    QJsonObject m_values;
    bool m_sealed = false;
};
