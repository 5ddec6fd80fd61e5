#include "protocol/pairing/PairingRequester.h"

#include <QUrl>

#include "core/logging/LogSafe.h"
#include "core/records/ApiRoute.h"
#include "core/records/JsonText.h"
#include "core/records/PairDto.h"
#include "core/records/PeerText.h"
#include "core/state/NetworkLog.h"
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
    HttpClient &longClient, PairingRequesterLinks links, QObject *parent)
    : QObject(parent)
    , m_pairedDevices(pairedDevices)
    , m_peerClient(peerClient)
    , m_longClient(longClient)
    , m_links(std::move(links))
{ }

void PairingRequester::setConfirmation(PairingConfirmation confirmation)
{
    m_confirmation = std::move(confirmation);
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
    const LifetimeWatch alive = m_lifetime.watch();
    if (confirm && m_confirmation.canAsk && m_confirmation.canAsk() && m_confirmation.ask) {
        const bool confirmed = co_await m_confirmation.ask(singleLine(device.alias));
        if (!alive || !confirmed)
            co_return;
    }

    const QString token = newPairingToken();
    const FavoriteDevice record = recordOf(device, token);
    const QString alias = logSafe(device.alias);
    const PairDto body { .info = m_peerClient.ownRegisterDto(), .pairId = token };

    addNetworkLog(QStringLiteral("[TCP] Sending /PAIR to %1, %2").arg(alias, device.ip));
    Q_EMIT pairingRequestSent(record);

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
        if (!alive)
            co_return;
        addNetworkLog(QStringLiteral("[TCP] Error while pairing with %1: %2")
                          .arg(alias, logSafe(peerErrorText(error))));
        Q_EMIT pairingFinished(record, { PairingOutcome::Kind::failed, QString::fromUtf8(error.what()) });
        co_return;
    }
    if (failure) {
        if (!alive)
            co_return;
        addNetworkLog(QStringLiteral("[TCP] Error while pairing with %1: %2")
                          .arg(alias, logSafe(peerErrorText(*failure))));
        QCoro::Task<PairingOutcome> judging = outcomeOfFailure(*failure, device);
        const PairingOutcome outcome = co_await judging;
        if (alive)
            Q_EMIT pairingFinished(record, outcome);
        co_return;
    }
    if (!alive)
        co_return;
    addNetworkLog(QStringLiteral("[TCP] Pairing response from %1: %2").arg(alias).arg(reply.status));

    if (reply.status != 200) {
        Q_EMIT pairingFinished(
            record, { .kind = PairingOutcome::Kind::unexpectedStatus, .status = reply.status });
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
        Q_EMIT pairingFinished(record, { PairingOutcome::Kind::invalidResponse });
        co_return;
    }

    FavoriteDevice paired = record;
    paired.pairId = answer->pairId;
    try {
        co_await m_pairedDevices.addOrReplacePairedDevice(paired);
    } catch (const std::exception &error) {
        if (alive)
            Q_EMIT pairingFinished(record, { PairingOutcome::Kind::failed, QString::fromUtf8(error.what()) });
        co_return;
    }
    if (alive)
        Q_EMIT pairingFinished(paired, { PairingOutcome::Kind::paired });
}

QCoro::Task<PairingOutcome> PairingRequester::outcomeOfFailure(HttpError error, Device device)
{
    using Kind = PairingOutcome::Kind;
    if (error.kind() == HttpError::Kind::status) {
        switch (error.status().value_or(-1)) {
        case 403:
            co_return PairingOutcome { Kind::declined };
        case 409:
            co_return PairingOutcome { Kind::busy };
        case 429:
            co_return PairingOutcome { Kind::waitingForApproval };
        default:
            break;
        }
    }
    if (error.isConnectionFailure()) {
        // A device that cannot be reached is asked again; one that no longer answers is gone.
        const QString detail = peerErrorText(error);
        bool stillThere = false;
        if (m_links.refreshDevice)
            stillThere = co_await m_links.refreshDevice(device);
        co_return stillThere ? PairingOutcome { Kind::failed, detail } : PairingOutcome { Kind::offline };
    }
    co_return PairingOutcome { Kind::refused, peerErrorText(error) };
}
