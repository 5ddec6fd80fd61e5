#pragma once

#include <QString>

// Puts the picture file on the system clipboard twice over: as an image, for programs that paste
// pixels, and as its file URL (text/uri-list), for file managers and programs that attach files.
// Throws NativeHostError when the file is no readable picture or there is no clipboard.
void copyImageToClipboard(const QString &imagePath);
