#include "core/startup/SingleInstanceCheck.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTimer>
#include <QUrl>

#include "core/records/ApiRoute.h"
#include "core/settings/PreferencesStore.h"
#include "protocol/security/DeviceIdentity.h"
#include "protocol/security/SecurityLoader.h"

namespace {

QSslConfiguration instanceCheckTls(const PreferencesStore &store)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // The other instance's certificate is self-signed and unknown here: the token, not the
    // certificate, is what this request relies on, and it only ever goes to loopback.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    tls.setCaCertificates({});
    try {
        const StoredSecurityContext identity = loadStoredSecurityContext(store);
        const QSslCertificate certificate(toCertificatePem(identity.certificate).toLatin1(), QSsl::Pem);
        const QSslKey key(
            toPrivateKeyPem(identity.privateKey).toLatin1(), QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
        if (!certificate.isNull() && !key.isNull()) {
            tls.setLocalCertificate(certificate);
            tls.setPrivateKey(key);
        }
    } catch (const std::exception &) {
        // Without the identity the request still asks; the show route does not need it.
    }
    return tls;
}

} // namespace

QCoro::Task<bool> askRunningInstanceToShow(const PreferencesStore &store, std::chrono::milliseconds limit)
{
    QUrl url(routeUrl(ApiRoute::show, QStringLiteral("127.0.0.1"), store.port()));
    url.setQuery(
        QStringLiteral("token=") + QString::fromLatin1(QUrl::toPercentEncoding(store.instanceToken())));

    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(url);
    request.setSslConfiguration(instanceCheckTls(store));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(int(limit.count()));

    QPointer<QNetworkReply> reply = network.post(request, QByteArray());
    // The transfer timeout only counts idle time; the whole exchange gets the same limit.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [reply] {
        if (reply)
            reply->abort();
    });
    deadline.start(limit);

    co_await reply.data();
    deadline.stop();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool answered = reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299;
    reply->deleteLater();
    co_return answered;
}
