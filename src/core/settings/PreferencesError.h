#pragma once

#include <stdexcept>

#include <QString>

// A failure of the preference store: it cannot be opened, read or written.
class PreferencesError : public std::runtime_error
{
public:
    explicit PreferencesError(const QString &message)
        : std::runtime_error(message.toStdString())
    { }
};

// A stored value of another type than the one read (a text under "version", for example).
class PreferenceTypeError : public PreferencesError
{
public:
    using PreferencesError::PreferencesError;
};
