#include "protocol/pairing/PairingToken.h"

#include <QUuid>

#include <openssl/crypto.h>

QString newPairingToken()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

bool pairingTokensEqual(QStringView presented, QStringView stored)
{
    if (presented.size() != stored.size() || stored.isEmpty())
        return false;
    return CRYPTO_memcmp(presented.utf16(), stored.utf16(), size_t(stored.size()) * sizeof(char16_t)) == 0;
}
