#pragma once

#include <QList>
#include <QString>

// A library or asset the program is built with, and the licence it comes under.
struct BundledComponent
{
    QString name;
    QString license;
    QString copyright;

    bool operator==(const BundledComponent &) const = default;
};

// The libraries the program contains or links, in the order the licences page lists them.
QList<BundledComponent> bundledLibraries();

// The icon font drawn on every screen, and its licence notice as the Apache License asks for it.
BundledComponent iconFont();
QString iconFontNotice();
