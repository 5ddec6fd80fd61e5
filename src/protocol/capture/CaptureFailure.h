#pragma once

#include <QString>

// Why a capture did not reach the gallery, as the user who asked for it is to learn it.
struct CaptureFailure
{
    enum class Reason {
        notPaired, // the device no longer knows this one (a new pairing is offered)
        permissionMissing, // the device's user does not let this one capture
        busy, // the device is receiving another transfer
        offline, // no connection could be made, and the device no longer answers
        captureFailed, // the device could not take the picture
        failed, // anything else; `detail` is its text
    };

    Reason reason = Reason::failed;
    QString detail;

    bool operator==(const CaptureFailure &) const = default;
};
