#pragma once

#include <stdexcept>

#include <QString>

// A call on the host system failed; the text says why, in words a user or a peer can be shown.
class NativeHostError : public std::runtime_error
{
public:
    explicit NativeHostError(const QString &message)
        : std::runtime_error(message.toStdString())
    { }

    QString message() const { return QString::fromStdString(what()); }
};
