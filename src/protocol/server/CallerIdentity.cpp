#include "protocol/server/CallerIdentity.h"

#include "protocol/security/DeviceIdentity.h"
#include "protocol/server/http/HttpRequest.h"

QString requestIp(const HttpRequest &request)
{
    return request.remoteIp();
}

std::optional<QString> callerFingerprint(const HttpRequest &request)
{
    const QSslCertificate certificate = request.peerCertificate();
    if (certificate.isNull())
        return std::nullopt;
    return fingerprintOfDer(certificate.toDer());
}

bool callerProvesFingerprint(const HttpRequest &request, const QString &fingerprint)
{
    const std::optional<QString> presented = callerFingerprint(request);
    return presented && !fingerprint.isEmpty() && presented->compare(fingerprint, Qt::CaseInsensitive) == 0;
}
