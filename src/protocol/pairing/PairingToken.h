#pragma once

#include <QString>
#include <QStringView>

// A fresh pairing token: 32 hexadecimal digits of a random (version 4) UUID from the system's
// secure random source. A token alone authorises captures, so it must not be guessable from the
// time or the machine it was made on.
QString newPairingToken();

// Whether a presented token equals a stored one, in time that does not depend on where they first
// differ, so that a caller cannot find a token digit by digit.
bool pairingTokensEqual(QStringView presented, QStringView stored);
