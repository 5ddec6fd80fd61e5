#include "protocol/server/ServerReadiness.h"

#include <QUrl>
#include <QUrlQuery>

#include "core/platform/Delay.h"
#include "core/records/ApiRoute.h"
#include "protocol/client/HttpClient.h"
#include "protocol/client/HttpError.h"
#include "protocol/client/TlsFingerprintStore.h"

namespace {
constexpr int kTries = 20;
constexpr int kPauseMillis = 50;
}

QCoro::Task<void> waitUntilServerReady(const QString &ownFingerprint, quint16 port)
{
    QUrl target(routeUrl(ApiRoute::info, QStringLiteral("127.0.0.1"), port));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("deviceId"), ownFingerprint);
    target.setQuery(query);

    using namespace std::chrono_literals;
    // Receiving is bounded too, so that a port that accepts but never answers cannot hold the
    // start for ever.
    const HttpClientOptions options { .connectTimeout = 500ms, .sendTimeout = 500ms, .receiveTimeout = 2s };
    QString failure;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (attempt > 0)
            co_await delayMillis(kPauseMillis);
        // The probe expects no certificate, so any is accepted; a store of its own keeps what it
        // sees out of the program's memory of its peers.
        TlsFingerprintStore acceptAnything;
        HttpClient client(options, acceptAnything, std::nullopt);
        try {
            const HttpReply reply = co_await client.get(target);
            failure = QStringLiteral("Unexpected HTTPS readiness response: %1").arg(reply.status);
        } catch (const HttpError &error) {
            if (error.status() == 412)
                co_return;
            failure = error.status()
                ? QStringLiteral("Unexpected HTTPS readiness response: %1").arg(*error.status())
                : error.message();
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
    }
    throw HttpError(HttpError::Kind::other,
        QStringLiteral("HTTPS server did not become ready: %1").arg(failure), target.toString());
}
