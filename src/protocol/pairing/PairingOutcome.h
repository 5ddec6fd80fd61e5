#pragma once

#include <QString>

// How a pairing request ended, as the user who sent it is to learn it.
struct PairingOutcome
{
    enum class Kind {
        paired, // the device's user approved; the device is stored
        declined, // the device's user declined, or left the question unanswered
        busy, // another device's request waits there
        waitingForApproval, // this device's earlier request still waits there
        offline, // no connection could be made, and the device no longer answers
        invalidResponse, // the answer was not the asked device's, or made no sense
        unexpectedStatus, // an answer of success other than 200; `status` is its status
        refused, // any other answer of the device; `detail` is its text
        failed, // anything else; `detail` is its text
    };

    Kind kind = Kind::failed;
    QString detail;
    int status = -1;

    bool operator==(const PairingOutcome &) const = default;
};
