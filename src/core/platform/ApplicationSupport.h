#pragma once

#include <stdexcept>

#include <QString>

class ApplicationSupportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The per-user folder of the program's data ($XDG_DATA_HOME/Orvanta). Throws
// ApplicationSupportError when the system names no data folder.
QString applicationSupportDirectory();

// The same folder, created (owner-only) when it does not exist yet. Throws
// ApplicationSupportError when it cannot be created.
QString ensureApplicationSupportDirectory();
