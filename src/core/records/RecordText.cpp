#include "core/records/RecordText.h"

#include <QObject>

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

QString textOf(const QDateTime &value)
{
    if (!value.isValid())
        return QStringLiteral("null");
    static const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
    if (value.timeSpec() == Qt::UTC)
        return value.toString(format) + QLatin1Char('Z');
    return value.toLocalTime().toString(format);
}

QString textOf(const QObject &object)
{
    return QString::fromLatin1(object.metaObject()->className());
}

QString byteCountText(const std::optional<QByteArray> &value)
{
    return value ? QString::number(value->size()) : QStringLiteral("null");
}

RecordText::RecordText(const char *typeName)
    : m_text(QString::fromLatin1(typeName) + QLatin1Char('('))
{ }

RecordText &RecordText::raw(const char *name, const QString &text)
{
    if (!m_first)
        m_text += QStringLiteral(", ");
    m_first = false;
    m_text += QString::fromLatin1(name) + QStringLiteral(": ") + text;
    return *this;
}

QString RecordText::toString() const
{
    return m_text + QLatin1Char(')');
}
