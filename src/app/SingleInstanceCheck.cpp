#include "app/SingleInstanceCheck.h"

#include <QUrl>

#include "core/records/ApiRoute.h"
#include "core/settings/PreferencesStore.h"
#include "protocol/client/HttpClient.h"
#include "protocol/client/TlsFingerprintStore.h"
#include "protocol/security/SecurityLoader.h"

QCoro::Task<bool> askRunningInstanceToShow(const PreferencesStore &store, std::chrono::milliseconds limit)
{
    QUrl url(routeUrl(ApiRoute::show, QStringLiteral("127.0.0.1"), store.port()));
    url.setQuery(
        QStringLiteral("token=") + QString::fromLatin1(QUrl::toPercentEncoding(store.instanceToken())));
    try {
        // The request expects no certificate, so the running instance's is accepted, whatever it
        // is: the request only ever goes to loopback, and the token is what the show route checks.
        TlsFingerprintStore fingerprints;
        // The answer gets the same limit, so a service that takes the connection and never
        // answers cannot hold the start.
        const std::unique_ptr<HttpClient> client
            = createHttpClient(limit, loadStoredSecurityContext(store), fingerprints, limit, limit);
        HttpClientRequest request;
        request.method = "POST";
        request.url = url;
        co_await client->send(std::move(request));
        co_return true;
    } catch (...) {
        // Nobody listening, the time limit, TLS, an error status: no other instance runs.
        co_return false;
    }
}
