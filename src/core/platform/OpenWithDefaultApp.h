#pragma once

#include <QString>

// Opens a file with the application the desktop associates with it. Never throws; the result
// tells whether the desktop accepted the request.
bool openWithDefaultApp(const QString &filePath);
