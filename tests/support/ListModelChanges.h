#pragma once

#include <QAbstractItemModel>
#include <QObject>
#include <QStringList>

// What a list model announced, in order: "+1" a row inserted at 1, "-0" one removed at 0, "2>0"
// the row at 2 moved before row 0, "~1:name" the data of row 1 changed in those roles, "reset". A
// range of more than one row ends in "..n", n being the rows beyond the first.
class ListModelChanges
{
public:
    explicit ListModelChanges(const QAbstractItemModel &list)
        : m_list(list)
    {
        QObject::connect(&list, &QAbstractItemModel::rowsInserted, &m_context,
            [this](const QModelIndex &, int first, int last) {
                add(QStringLiteral("+%1").arg(first), last - first);
            });
        QObject::connect(&list, &QAbstractItemModel::rowsRemoved, &m_context,
            [this](const QModelIndex &, int first, int last) {
                add(QStringLiteral("-%1").arg(first), last - first);
            });
        QObject::connect(&list, &QAbstractItemModel::rowsMoved, &m_context,
            [this](const QModelIndex &, int first, int last, const QModelIndex &, int destination) {
                add(QStringLiteral("%1>%2").arg(first).arg(destination), last - first);
            });
        QObject::connect(&list, &QAbstractItemModel::modelReset, &m_context, [this] { add("reset", 0); });
        QObject::connect(&list, &QAbstractItemModel::layoutChanged, &m_context, [this] { add("layout", 0); });
        QObject::connect(&list, &QAbstractItemModel::dataChanged, &m_context,
            [this](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                QStringList names;
                for (const int role : roles)
                    names << QString::fromLatin1(m_list.roleNames().value(role));
                add(QStringLiteral("~%1:%2").arg(from.row()).arg(names.join(QLatin1Char(','))),
                    to.row() - from.row());
            });
    }
    QStringList events;

private:
    void add(const QString &event, int extraRows)
    {
        events << (extraRows > 0 ? event + QStringLiteral("..%1").arg(extraRows) : event);
    }

    const QAbstractItemModel &m_list;
    QObject m_context;
};
