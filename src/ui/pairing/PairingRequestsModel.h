#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantMap>

#include "core/async/Lifetime.h"
#include "core/records/AnswerChannel.h"
#include "core/records/FavoriteDevice.h"
#include "ui/shell/QmlBridge.h"

// The asked side of a pairing for the screens (QML singleton `PairingRequests`). While it exists
// the pair route shows its requests here: it emits pageRequested() for the application root to
// push the pairing request page, and waits until that page has gone. The page answers through
// approve() or decline(), and reports with pageShown() and pageLeft() that it came and went.
class PairingRequestsModel : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(PairingRequests)
    QML_SINGLETON

public:
    PairingRequestsModel(const QmlBridgeContext &context, QQmlEngine *engine, QObject *parent = nullptr);
    ~PairingRequestsModel() override;
    static PairingRequestsModel *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    Q_INVOKABLE void pageShown(int requestId);
    // Stores the requester with the options of `device` (editedAlias, allowCapture, hideDevice),
    // then approves; approved() follows once the record is stored.
    Q_INVOKABLE void approve(int requestId, const QVariantMap &device);
    Q_INVOKABLE void decline(int requestId);
    // The page is gone, however it went: a request it has not answered is declined.
    Q_INVOKABLE void pageLeft(int requestId);
    // The program ends: the request being asked about is declined and answered now, while the
    // event loop still runs, whatever the page does later.
    void declineForExit();

Q_SIGNALS:
    void pageRequested(int requestId, const QVariantMap &device);
    // `name` is how the notice names the peer.
    void approved(int requestId, const QString &name);

private:
    QCoro::Task<bool> showPage(FavoriteDevice record);
    QCoro::Task<void> storeAndApprove(int requestId, FavoriteDevice record);
    void bringWindowToFront();
    bool isCurrent(int requestId) const { return requestId != 0 && requestId == m_currentId; }

    QmlBridgeContext m_context;
    QPointer<QQmlEngine> m_engine;
    int m_lastId = 0;
    int m_currentId = 0;
    bool m_shown = false;
    bool m_storing = false;
    std::optional<FavoriteDevice> m_record;
    // Closed once the current page has gone; the request's coroutine holds it too, so it outlives
    // this model when the screens go first.
    std::shared_ptr<AnswerChannel> m_pageGone;
    // Last, so it ends before any member its coroutines touch goes.
    Lifetime m_lifetime;
};
