#pragma once

#include <QString>

// Text from a peer (a device name) made fit for one line on screen or in a log: every line break
// becomes a blank, so a peer can neither forge log lines nor stretch a notice over several lines.
QString singleLine(QString text);
