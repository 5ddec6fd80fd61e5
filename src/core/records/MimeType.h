#pragma once

#include <QString>

// The MIME type of a file name by its lower-cased extension (the text after the last ".", or
// the whole name when there is none), from the system's shared MIME table;
// "application/octet-stream" when the table has no entry. Never fails.
QString mimeTypeOf(const QString &fileName);
