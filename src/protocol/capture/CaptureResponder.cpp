#include "protocol/capture/CaptureResponder.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "core/logging/LogSafe.h"
#include "core/platform/native/CapturePermission.h"
#include "core/records/ApiRoute.h"
#include "core/records/CrossFile.h"
#include "core/records/GalleryItem.h"
#include "core/records/JsonText.h"
#include "core/records/NotifyDto.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/NetworkLog.h"
#include "gallery/store/GalleryNotifier.h"
#include "protocol/capture/CaptureNames.h"
#include "protocol/client/HttpClient.h"
#include "protocol/client/PeerErrorText.h"
#include "protocol/transfer/OutgoingTransfers.h"

namespace {

constexpr qint64 kCaptureFailedCode = -1;

} // namespace

CaptureResponder::CaptureResponder(Parts parts, NativeCapture capture, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_capture(std::move(capture))
{ }

QCoro::Task<void> CaptureResponder::captureOnRequest(CaptureDto dto, FavoriteDevice record, QString ip)
{
    const LifetimeWatch alive = m_lifetime.watch();
    const QDateTime takenAt = QDateTime::currentDateTime();
    const SettingsState settings = m_parts.settings.state();
    const bool includeCursor = dto.includeCursor.value_or(settings.includeCursor);
    const Device target = record.toDevice(ip);

    bool captured = false;
    QString path;
    try {
        const std::unique_ptr<CaptureName> name
            = m_parts.names.reserve(m_parts.gallery.galleryDir(), takenAt);
        path = name->path();
        // B's own window stays as it is: the requester asked for what B's user sees.
        QCoro::Task<bool> capturing
            = m_capture(path, includeCursor, captureModeOrMonitor(dto.captureMode, dto.monitor));
        captured = co_await capturing;
    } catch (const std::exception &error) {
        addNetworkLog(QStringLiteral("[TCP] Capture for %1 failed: %2")
                          .arg(logSafe(record.alias), QString::fromUtf8(error.what())));
        captured = false;
    }
    if (!alive)
        co_return;

    if (!captured) {
        QCoro::Task<bool> permission = ensureCapturePermission();
        co_await permission;
        if (!alive)
            co_return;
        QCoro::Task<void> telling
            = sendCaptureFailed(dto.captureId, record.pairId.value_or(QString()), target);
        co_await telling;
        co_return;
    }

    const QString fileName = QFileInfo(path).fileName();
    const QDateTime takenAtUtc = takenAt.toUTC();
    const bool keep = settings.saveRemoteCaptures;
    if (keep) {
        try {
            QCoro::Task<void> adding
                = m_parts.gallery.addOrReplaceGalleryItem(GalleryItem::create(fileName, takenAtUtc));
            co_await adding;
        } catch (const std::exception &error) {
            // The requester still gets its picture; only this side's list lacks it.
            addNetworkLog(QStringLiteral("[TCP] Could not add %1 to the gallery: %2")
                              .arg(fileName, QString::fromUtf8(error.what())));
        }
        if (!alive)
            co_return;
    }

    const CrossFile file {
        .name = fileName,
        .fileType = fileTypeFromExtension(fileName),
        .size = QFileInfo(path).size(),
        .path = path,
        .timestamp = takenAtUtc,
    };
    try {
        QCoro::Task<void> sending = m_parts.outgoing.sendFilesToDevice(
            { file }, record.pairId.value_or(QString()), dto.captureId, target);
        co_await sending;
    } catch (const std::exception &error) {
        addNetworkLog(QStringLiteral("[TCP] Error sending capture to %1: %2")
                          .arg(logSafe(record.alias), QString::fromUtf8(error.what())));
    }
    if (!keep)
        QFile::remove(path);
}

QCoro::Task<void> CaptureResponder::sendCaptureFailed(QString captureId, QString pairId, Device target)
{
    const NotifyDto dto { .pairId = pairId, .code = kCaptureFailedCode, .text = captureId };
    const QString alias = logSafe(target.alias);
    addNetworkLog(QStringLiteral("[TCP] Sending /NOTIFY:%1 to %2, %3").arg(dto.code).arg(alias, target.ip));
    const LifetimeWatch alive = m_lifetime.watch();
    std::exception_ptr failure;
    try {
        // The token goes only to the device it was issued by.
        QCoro::Task<HttpReply> posting = m_parts.longClient.send(
            HttpClientRequest::toDevice(target, ApiRoute::notify, toJsonBytes(dto)));
        co_await posting;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && alive)
        addNetworkLog(
            QStringLiteral("[TCP] Error /NOTIFY %1: %2").arg(alias, logSafe(peerErrorText(failure))));
}
