#pragma once

#include <QList>
#include <QString>
#include <QStringList>

enum class TextKind {
    plain, // a constant
    withArguments, // placeholders filled from TextArgs
    plural, // forms chosen by the count n
    list, // deviceTypes
};

// One key of the catalogue: its path without the leading "t." and what it takes.
struct CatalogKey
{
    QString path;
    TextKind kind;
    QStringList arguments; // the placeholder names the text uses: "name", "n", "version"

    bool operator==(const CatalogKey &) const = default;
};

// Every key of the catalogue, root keys first, then the groups in the order of the English file.
// Every translation file is read against this list: it gives each of these keys and no other.
const QList<CatalogKey> &catalogKeys();

// The 25 root groups ("about" .. "welcome") and every group path, nested ones included
// ("settings.sections", "welcome.pages.capture").
QStringList catalogRootGroups();
QStringList catalogGroupPaths();
