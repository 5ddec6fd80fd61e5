#pragma once

#include <QString>

// A byte count the way the file information shows it: "1023 B", "2 KB", "1.0 MB", "1.0 GB".
QString formatFileSize(qint64 bytes);
// "1920x1080 (482 KB)" from the file's length and its image header (the pixels are not decoded);
// empty when either cannot be read.
QString imageInfoText(const QString &path);
