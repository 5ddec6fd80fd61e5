#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include "i18n/TextGroup.h"

// Every leaf of a translation file as key path -> value; a plural text counts as one leaf.
inline void collectLeaves(const QJsonObject &object, const QString &prefix, QMap<QString, QJsonValue> &leaves)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString path = prefix.isEmpty() ? it.key() : prefix + QLatin1Char('.') + it.key();
        if (it->isObject() && !TextGroup::pluralForms(it->toObject()))
            collectLeaves(it->toObject(), path, leaves);
        else
            leaves.insert(path, *it);
    }
}

inline QMap<QString, QJsonValue> leavesOf(const QJsonObject &object)
{
    QMap<QString, QJsonValue> leaves;
    collectLeaves(object, QString(), leaves);
    return leaves;
}

// The argument names a text takes, such as "name" for "{name}".
inline QSet<QString> placeholdersIn(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{(\\w+)\\}"));
    QSet<QString> names;
    for (const QRegularExpressionMatch &match : placeholder.globalMatch(text))
        names.insert(match.captured(1));
    return names;
}
