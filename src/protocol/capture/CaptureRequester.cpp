#include "protocol/capture/CaptureRequester.h"

#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTimer>

#include "core/logging/LogSafe.h"
#include "core/records/ApiRoute.h"
#include "core/records/CaptureDto.h"
#include "core/records/JsonText.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NetworkLog.h"
#include "protocol/client/HttpClient.h"
#include "protocol/client/HttpError.h"
#include "protocol/client/PeerErrorText.h"

CaptureRequester::CaptureRequester(Parts parts, CaptureRequesterLinks links, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_links(std::move(links))
{ }

QCoro::Task<void> CaptureRequester::requestCapture(
    Device device, std::optional<FavoriteDevice> record, qint64 captureMode, std::optional<qint64> display)
{
    // Only a complete pairing gives a token that the other side accepts.
    if (!record || !record->pairId) {
        if (m_links.pairWithDevice)
            co_await m_links.pairWithDevice(device, true);
        co_return;
    }

    const LifetimeWatch alive = m_lifetime.watch();
    const CaptureDto dto {
        .pairId = *record->pairId,
        .captureId = QUuid::createUuid().toString(QUuid::Id128),
        .captureMode = captureMode,
        .monitor = display,
        .includeCursor = m_parts.settings.state().includeCursor,
    };
    const QString alias = logSafe(device.alias);
    addNetworkLog(
        QStringLiteral("[TCP] Sending /CAPTURE:%1 to %2, %3")
            .arg(captureMode != 0 ? QStringLiteral("WINDOW") : QStringLiteral("SCREEN"), alias, device.ip));

    std::optional<HttpError> failure;
    try {
        // Only the computer that was paired may receive the token.
        QCoro::Task<HttpReply> exchange = m_parts.longClient.send(
            HttpClientRequest::toDevice(device, ApiRoute::capture, toJsonBytes(dto)));
        const HttpReply reply = co_await exchange;
        if (alive)
            addNetworkLog(QStringLiteral("[TCP] Capture response from %1: %2").arg(alias).arg(reply.status));
        co_return;
    } catch (const HttpError &error) {
        failure = error;
    } catch (const std::exception &error) {
        if (alive)
            addNetworkLog(
                QStringLiteral("[TCP] Error /CAPTURE %1: %2").arg(alias, logSafe(peerErrorText(error))));
        co_return;
    }
    if (!alive)
        co_return;
    addNetworkLog(QStringLiteral("[TCP] Error /CAPTURE %1: %2").arg(alias, logSafe(peerErrorText(*failure))));
    co_await reportFailure(*failure, device, *record);
}

QCoro::Task<void> CaptureRequester::reportFailure(HttpError error, Device device, FavoriteDevice record)
{
    const LifetimeWatch alive = m_lifetime.watch();
    using Reason = CaptureFailure::Reason;
    switch (error.kind()) {
    case HttpError::Kind::status:
        switch (error.status().value_or(-1)) {
        case 401: {
            Q_EMIT captureFailed(record, { Reason::notPaired });
            // The other side forgot this device: offer a new pairing once the notice has been read.
            QTimer delay;
            delay.setSingleShot(true);
            delay.start(kRepairDelayMs);
            co_await delay;
            if (alive && m_links.pairWithDevice)
                co_await m_links.pairWithDevice(device, true);
            co_return;
        }
        case 403:
            Q_EMIT captureFailed(record, { Reason::permissionMissing });
            co_return;
        case 409:
            Q_EMIT captureFailed(record, { Reason::busy });
            co_return;
        default:
            Q_EMIT captureFailed(record, { Reason::failed, peerErrorText(error) });
            co_return;
        }
    case HttpError::Kind::connection: {
        bool stillThere = false;
        if (m_links.refreshDevice)
            stillThere = co_await m_links.refreshDevice(device);
        if (alive) {
            Q_EMIT captureFailed(record,
                stillThere ? CaptureFailure { Reason::failed, peerErrorText(error) }
                           : CaptureFailure { Reason::offline });
        }
        co_return;
    }
    case HttpError::Kind::timeout:
    case HttpError::Kind::other:
        Q_EMIT captureFailed(record, { Reason::failed, peerErrorText(error) });
        co_return;
    case HttpError::Kind::canceled:
        co_return;
    }
}
