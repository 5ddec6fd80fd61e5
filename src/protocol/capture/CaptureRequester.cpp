#include "protocol/capture/CaptureRequester.h"

#include <QPointer>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTimer>

#include "core/logging/LogSafe.h"
#include "core/records/ApiRoute.h"
#include "core/records/CaptureDto.h"
#include "core/records/JsonText.h"
#include "core/records/PeerText.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NetworkLog.h"
#include "core/state/NoticeCenter.h"
#include "i18n/LocaleSettings.h"
#include "protocol/capture/CaptureScreens.h"
#include "protocol/client/HttpClient.h"
#include "protocol/client/HttpError.h"
#include "protocol/client/PeerErrorText.h"

CaptureRequester::CaptureRequester(Parts parts, CaptureRequesterLinks links, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_links(std::move(links))
{ }

QString CaptureRequester::text(QStringView path, const QString &name) const
{
    return m_parts.texts.currentTranslations()->text(path, { .name = name });
}

void CaptureRequester::showErrorSnack(const QString &message)
{
    if (m_parts.screens.navigatorMounted())
        m_parts.notices.showErrorSnack(message);
}

QCoro::Task<void> CaptureRequester::requestCapture(
    Device device, std::optional<FavoriteDevice> record, qint64 captureMode, std::optional<qint64> display)
{
    // Only a complete pairing gives a token that the other side accepts.
    if (!record || !record->pairId) {
        if (m_links.pairWithDevice)
            co_await m_links.pairWithDevice(device, true);
        co_return;
    }

    QPointer<CaptureRequester> self(this);
    const CaptureDto dto {
        .pairId = *record->pairId,
        .captureId = QUuid::createUuid().toString(QUuid::Id128),
        .captureMode = captureMode,
        .monitor = display,
        .includeCursor = m_parts.settings.state().includeCursor,
    };
    const QString alias = logSafe(device.alias);
    const QString name = shownName(*record);
    addNetworkLog(
        QStringLiteral("[TCP] Sending /CAPTURE:%1 to %2, %3")
            .arg(captureMode != 0 ? QStringLiteral("WINDOW") : QStringLiteral("SCREEN"), alias, device.ip));

    std::optional<HttpError> failure;
    try {
        // Only the computer that was paired may receive the token.
        QCoro::Task<HttpReply> exchange = m_parts.longClient.send(
            HttpClientRequest::toDevice(device, ApiRoute::capture, toJsonBytes(dto)));
        const HttpReply reply = co_await exchange;
        if (self)
            addNetworkLog(QStringLiteral("[TCP] Capture response from %1: %2").arg(alias).arg(reply.status));
        co_return;
    } catch (const HttpError &error) {
        failure = error;
    } catch (const std::exception &error) {
        if (self)
            addNetworkLog(
                QStringLiteral("[TCP] Error /CAPTURE %1: %2").arg(alias, logSafe(peerErrorText(error))));
        co_return;
    }
    if (!self)
        co_return;
    addNetworkLog(QStringLiteral("[TCP] Error /CAPTURE %1: %2").arg(alias, logSafe(peerErrorText(*failure))));
    co_await reportFailure(*failure, device, name);
}

QCoro::Task<void> CaptureRequester::reportFailure(HttpError error, Device device, QString name)
{
    QPointer<CaptureRequester> self(this);
    switch (error.kind()) {
    case HttpError::Kind::status:
        switch (error.status().value_or(-1)) {
        case 401: {
            showErrorSnack(text(u"errors.notPaired", name));
            // The other side forgot this device: offer a new pairing once the notice has been read.
            QTimer delay;
            delay.setSingleShot(true);
            delay.start(kRepairDelayMs);
            co_await delay;
            if (self && m_links.pairWithDevice)
                co_await m_links.pairWithDevice(device, true);
            co_return;
        }
        case 403:
            showErrorSnack(text(u"errors.capturePermissionMissing", name));
            co_return;
        case 409:
            showErrorSnack(text(u"errors.blockedByAnotherSession", name));
            co_return;
        default:
            showErrorSnack(peerErrorText(error));
            co_return;
        }
    case HttpError::Kind::connection: {
        bool stillThere = false;
        if (m_links.refreshDevice)
            stillThere = co_await m_links.refreshDevice(device);
        if (self)
            showErrorSnack(stillThere ? peerErrorText(error) : text(u"errors.offline", name));
        co_return;
    }
    case HttpError::Kind::timeout:
    case HttpError::Kind::other:
        showErrorSnack(peerErrorText(error));
        co_return;
    case HttpError::Kind::canceled:
        co_return;
    }
}
