#include "protocol/pairing/PairingRequester.h"

#include <QPointer>
#include <QUrl>

#include "core/logging/LogSafe.h"
#include "core/records/ApiRoute.h"
#include "core/records/JsonText.h"
#include "core/records/PairDto.h"
#include "core/records/PeerText.h"
#include "core/state/NetworkLog.h"
#include "core/state/NoticeCenter.h"
#include "i18n/LocaleSettings.h"
#include "protocol/client/HttpClient.h"
#include "protocol/client/HttpError.h"
#include "protocol/client/PeerClient.h"
#include "protocol/client/PeerErrorText.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "protocol/pairing/PairingToken.h"

namespace {

bool sameFingerprint(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

PairingRequester::PairingRequester(PairedDevicesNotifier &pairedDevices, PeerClient &peerClient,
    HttpClient &longClient, NoticeCenter &notices, LocaleSettings &texts, PairingRequesterLinks links,
    QObject *parent)
    : QObject(parent)
    , m_pairedDevices(pairedDevices)
    , m_peerClient(peerClient)
    , m_longClient(longClient)
    , m_notices(notices)
    , m_texts(texts)
    , m_links(std::move(links))
{ }

void PairingRequester::setScreens(PairingRequesterScreens screens)
{
    m_screens = std::move(screens);
}

bool PairingRequester::navigatorMounted() const
{
    return m_screens.navigatorMounted && m_screens.navigatorMounted();
}

QString PairingRequester::text(QStringView path, const QString &name, std::optional<qint64> n) const
{
    return m_texts.currentTranslations()->text(path, { .name = name, .n = n });
}

void PairingRequester::showSnack(const QString &message)
{
    if (navigatorMounted())
        m_notices.showSnack(message);
}

void PairingRequester::showErrorSnack(const QString &message)
{
    if (navigatorMounted())
        m_notices.showErrorSnack(message);
}

FavoriteDevice PairingRequester::recordOf(const Device &device, const QString &token) const
{
    // A pairing with a paired device keeps what the user chose for it, but not its display.
    const std::optional<FavoriteDevice> existing = m_pairedDevices.findByFingerprint(device.fingerprint);
    return FavoriteDevice {
        .id = token,
        .fingerprint = device.fingerprint,
        .ip = device.ip,
        .port = device.port,
        .alias = existing ? existing->alias : device.alias,
        .deviceType = device.deviceType,
        .deviceModel = device.deviceModel,
        .pairId = std::nullopt,
        .allowCapture = existing ? existing->allowCapture : true,
        .hideDevice = existing ? existing->hideDevice : false,
        .monitor = std::nullopt,
        .editedAlias = existing ? existing->editedAlias : std::nullopt,
    };
}

QCoro::Task<void> PairingRequester::pairWithDevice(Device device, bool confirm)
{
    QPointer<PairingRequester> self(this);
    if (confirm && navigatorMounted() && m_screens.confirmPairing) {
        const bool confirmed = co_await m_screens.confirmPairing(singleLine(device.alias));
        if (!self || !confirmed)
            co_return;
    }

    const QString token = newPairingToken();
    const FavoriteDevice record = recordOf(device, token);
    const QString name = shownName(record);
    const QString alias = logSafe(device.alias);
    const PairDto body { .info = m_peerClient.ownRegisterDto(), .pairId = token };

    addNetworkLog(QStringLiteral("[TCP] Sending /PAIR to %1, %2").arg(alias, device.ip));
    showSnack(text(u"messages.pairingRequestSent", name));

    HttpReply reply;
    std::optional<HttpError> failure;
    try {
        // The answer must come from the device that was asked: its certificate is the only one
        // that may answer.
        QCoro::Task<HttpReply> exchange
            = m_longClient.send(HttpClientRequest::toDevice(device, ApiRoute::pair, toJsonBytes(body)));
        reply = co_await exchange;
    } catch (const HttpError &error) {
        failure = error;
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        addNetworkLog(QStringLiteral("[TCP] Error while pairing with %1: %2")
                          .arg(alias, logSafe(peerErrorText(error))));
        showErrorSnack(QString::fromUtf8(error.what()));
        co_return;
    }
    if (failure) {
        if (!self)
            co_return;
        addNetworkLog(QStringLiteral("[TCP] Error while pairing with %1: %2")
                          .arg(alias, logSafe(peerErrorText(*failure))));
        co_await reportFailure(*failure, device, name);
        co_return;
    }
    if (!self)
        co_return;
    addNetworkLog(QStringLiteral("[TCP] Pairing response from %1: %2").arg(alias).arg(reply.status));

    if (reply.status != 200) {
        showErrorSnack(text(u"errors.pairingFailedWithCode", name, reply.status));
        co_return;
    }

    std::optional<PairDto> answer;
    try {
        if (const Json *object = reply.jsonObject())
            answer = PairDto::fromJson(*object);
    } catch (const std::exception &) {
        answer.reset();
    }
    // The certificate was the device's (the client let no other answer); the description in the
    // body must be the device's too.
    if (answer && !sameFingerprint(answer->info.fingerprint, device.fingerprint)) {
        addNetworkLog(QStringLiteral("[TCP] Pairing fingerprint mismatch from %1: expected %2, got %3")
                          .arg(alias, device.fingerprint, logSafe(answer->info.fingerprint)));
        answer.reset();
    }
    if (!answer || answer->pairId.isEmpty()) {
        showErrorSnack(text(u"errors.invalidPairingResponse", name));
        co_return;
    }

    FavoriteDevice paired = record;
    paired.pairId = answer->pairId;
    try {
        co_await m_pairedDevices.addOrReplacePairedDevice(paired);
    } catch (const std::exception &error) {
        if (self)
            showErrorSnack(QString::fromUtf8(error.what()));
        co_return;
    }
    if (self)
        showSnack(text(u"messages.pairedWith", name));
}

QCoro::Task<void> PairingRequester::reportFailure(HttpError error, Device device, QString name)
{
    if (!navigatorMounted())
        co_return;
    if (error.kind() == HttpError::Kind::status) {
        switch (error.status().value_or(-1)) {
        case 403:
            showErrorSnack(text(u"errors.pairingDeclined", name));
            co_return;
        case 409:
            showErrorSnack(text(u"errors.blockedByAnotherSession", name));
            co_return;
        case 429:
            showSnack(text(u"messages.waitingForApproval", name));
            co_return;
        default:
            break;
        }
    }
    if (error.isConnectionFailure()) {
        QPointer<PairingRequester> self(this);
        const QString detail = peerErrorText(error);
        bool stillThere = false;
        if (m_links.refreshDevice)
            stillThere = co_await m_links.refreshDevice(device);
        if (!self)
            co_return;
        showErrorSnack(stillThere ? detail : text(u"errors.offline", name));
        co_return;
    }
    showErrorSnack(name + QStringLiteral(": ") + peerErrorText(error));
}
