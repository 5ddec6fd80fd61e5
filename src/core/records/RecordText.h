#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <type_traits>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Text forms of records, for log lines and debugging: the type name and "name: value" pairs in
// field order, e.g. Device(ip: 10.0.0.2, port: 49283, ...). Absent values read "null".
// Texts are shown as they are: log them through logSafe() where they may come from a peer.

QString textOf(const QString &value);
QString textOf(qint64 value);
QString textOf(bool value);
// "2024-05-01 12:34:56.789Z" for a UTC time; a local time has no "Z".
QString textOf(const QDateTime &value);
// Objects held by state records (a running server): their class name.
class QObject;
QString textOf(const QObject &object);

// Records with a toString() member.
template <typename Record>
requires requires(const Record &record)
{
    {
        record.toString()
        } -> std::convertible_to<QString>;
} &&(!std::is_same_v<Record, QDateTime>)QString textOf(const Record &record)
{
    return record.toString();
}

// Enumerations, through their toText() (e.g. "DeviceType.windows").
template <typename E>
requires std::is_enum_v<E> QString textOf(E value)
{
    return toText(value);
}

template <typename T> QString textOf(const std::optional<T> &value)
{
    return value ? textOf(*value) : QStringLiteral("null");
}

template <typename T> QString textOf(const std::shared_ptr<T> &value)
{
    return value ? textOf(*value) : QStringLiteral("null");
}

template <typename T> QString textOf(const std::set<T> &items)
{
    QStringList parts;
    for (const T &item : items)
        parts << textOf(item);
    return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

template <typename T> QString textOf(const QList<T> &items)
{
    QStringList parts;
    for (const T &item : items)
        parts << textOf(item);
    return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

template <typename V> QString textOf(const std::map<QString, V> &entries)
{
    QStringList parts;
    for (const auto &[key, value] : entries)
        parts << key + QStringLiteral(": ") + textOf(value);
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

// The size of a byte buffer stands for it; the contents would flood a log line.
QString byteCountText(const std::optional<QByteArray> &value);

class RecordText
{
public:
    explicit RecordText(const char *typeName);

    template <typename T> RecordText &field(const char *name, const T &value)
    {
        return raw(name, textOf(value));
    }
    // A field whose text is already made (byte counts, handles).
    RecordText &raw(const char *name, const QString &text);

    QString toString() const;

private:
    QString m_text;
    bool m_first = true;
};
