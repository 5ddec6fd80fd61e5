#pragma once

#include <QString>

#include "core/records/FavoriteDevice.h"

// Text from a peer (a device name) made fit for one line on screen or in a log: every line break
// becomes a blank, so a peer can neither forge log lines nor stretch a notice over several lines.
QString singleLine(QString text);

// How screens and notices name a paired peer: the user's name for it, else its own, on one line.
QString shownName(const FavoriteDevice &record);
