#pragma once

#include <stdexcept>

#include <QByteArray>
#include <QString>

#include "core/records/StoredSecurityContext.h"

class IdentityError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A new RSA-2048 key pair and a self-signed certificate for this device. Performs no I/O;
// the caller stores the result. Throws IdentityError when the crypto library fails.
StoredSecurityContext createStoredSecurityContext(const QString &commonName = QStringLiteral("Orvanta"));

// The base64 body of a PEM text: armour lines and line breaks dropped.
QString pemBody(const QString &pem);

// Lower-case hexadecimal SHA-1 of the DER bytes of a certificate given as PEM or as its body.
QString certificateFingerprint(const QString &certificatePem);
QString fingerprintOfDer(const QByteArray &der);

QString toCertificatePem(const QString &body);
QString toPrivateKeyPem(const QString &body);
