#pragma once

#include <QString>

// The program's version, without a build number.
QString appVersion();
