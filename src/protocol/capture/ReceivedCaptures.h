#pragma once

#include <functional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include "core/records/FavoriteDevice.h"
#include "core/records/ReceiveSessionState.h"

class CaptureScreensSlot;
class GalleryNotifier;
class LocaleSettings;
class NoticeCenter;
class SettingsNotifier;

// The requester's end of a capture: the picture that arrived, or the notice that it could not be
// taken. The window is never shown or focused here: a window hidden in the tray stays hidden,
// and the user finds the notice or the viewer when opening it.
class ReceivedCaptures : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        GalleryNotifier &gallery;
        SettingsNotifier &settings;
        NoticeCenter &notices;
        LocaleSettings &texts;
        const CaptureScreensSlot &screens;
        // Ends the completed incoming session, so that the next transfer is accepted.
        std::function<QCoro::Task<void>(QString sessionId)> endReceiveSession;
    };

    explicit ReceivedCaptures(Parts parts, QObject *parent = nullptr);

    // A completed incoming session: ends it, closes what covers the home page and shows the
    // sender's pictures (or a notice that opens them), as the setting preview_captures says.
    QCoro::Task<void> showReceivedCaptures(ReceiveSessionState session);
    // The paired device `record` could not take the capture that was asked of it.
    void showCaptureFailed(const FavoriteDevice &record);

private:
    void openViewer(const QString &fingerprint);

    Parts m_parts;
};
