#pragma once

#include <QString>

// The folder of the gallery's pictures inside the application-support folder. The folder need
// not exist; it is created when the first picture is placed in it. Throws
// ApplicationSupportError when the system names no data folder.
QString galleryDirectory();
