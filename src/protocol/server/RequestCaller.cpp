#include "protocol/server/RequestCaller.h"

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

CallerIdentity callerIdentity(const HttpRequest &request)
{
    return CallerIdentity(requestIp(request), callerFingerprint(request));
}
