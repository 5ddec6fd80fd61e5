#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// A browsed service as it was resolved: everything in it comes from the network and is only a
// hint until a hello proves who answers.
struct MdnsService
{
    QString name;
    qint64 port = 0;
    QMap<QString, QString> txt;
    // The IPv4 addresses the service's host records resolved to.
    QStringList addresses;
};
