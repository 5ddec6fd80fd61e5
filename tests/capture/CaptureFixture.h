#pragma once

// Two paired instances (Alice asks, Bob is captured) with Alice's screens stood in for by a
// recorder: the notices she would show, the viewer she would open, the routes she would close.
// Both live in one process, so Bob captures the Xvfb screen the test paints.

#include <optional>

#include <QSignalSpy>
#include <QtTest>

#include "../transfer/TransferTestSupport.h"
#include "core/state/NoticeCenter.h"
#include "protocol/capture/CaptureScreens.h"

struct RecordedNotice
{
    NoticeCenter::Kind kind;
    QString message;
    QString actionLabel;
    quint64 actionId;
};

struct RecordedViewer
{
    QList<GalleryItem> items;
    int initialIndex = -1;
    QString heroTag;
};

class ScreensRecorder
{
public:
    explicit ScreensRecorder(AppContainer &container)
        : m_notices(container.notices())
    {
        QObject::connect(&m_notices, &NoticeCenter::noticeRequested, &m_context,
            [this](NoticeCenter::Kind kind, const QString &message, const QString &label, quint64 id) {
                notices.append({ kind, message, label, id });
            });
        container.captureScreens().setScreens({
            .navigatorMounted = [this] { return mounted; },
            .popToFirstRoute = [this] { ++popsToFirstRoute; },
            .openImageViewer =
                [this](QList<GalleryItem> items, int index, QString heroTag) {
                    viewers.append({ std::move(items), index, std::move(heroTag) });
                },
            .isWindowVisible = [this] { return windowVisible; },
            .hideWindow = [this] { windowVisible = false, ++hides; },
            .showWindow = [this] { windowVisible = true, ++shows; },
        });
    }

    QStringList messages() const
    {
        QStringList texts;
        for (const RecordedNotice &notice : notices)
            texts.append(notice.message);
        return texts;
    }
    void pressAction(const RecordedNotice &notice) { m_notices.triggerAction(notice.actionId); }

    bool mounted = true;
    bool windowVisible = false;
    int popsToFirstRoute = 0;
    int hides = 0;
    int shows = 0;
    QList<RecordedNotice> notices;
    QList<RecordedViewer> viewers;

private:
    NoticeCenter &m_notices;
    QObject m_context;
};
