#include "ui/pairing/PairingRequestsModel.h"

#include <QCoro/QCoroSignal>

#include "app/AppContainer.h"
#include "core/records/PeerText.h"
#include "core/state/NoticeCenter.h"
#include "protocol/pairing/PairedDevicesNotifier.h"
#include "protocol/pairing/PairingApprover.h"
#include "ui/desktop/AppWindow.h"
#include "ui/desktop/ApplicationExit.h"
#include "ui/shell/ShellBridge.h"
#include "ui/widgets/DeviceMaps.h"

PairingRequestsModel::PairingRequestsModel(
    const QmlBridgeContext &context, QQmlEngine *engine, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_engine(engine)
{
    m_context.container->pairingApprover().setQuestion({
        .drawAttention = [this] { bringWindowToFront(); },
        .ask = [this](FavoriteDevice record) { return showPage(std::move(record)); },
    });
    // A pairing request waiting on the page gets its answer before the process ends.
    if (m_context.exit)
        connect(m_context.exit, &ApplicationExit::exiting, this, &PairingRequestsModel::declineForExit);
}

PairingRequestsModel::~PairingRequestsModel()
{
    PairingApprover &approver = m_context.container->pairingApprover();
    approver.setQuestion({});
    // The screens are going: the request gets its answer and carries on.
    declineForExit();
}

void PairingRequestsModel::declineForExit()
{
    if (m_currentId == 0)
        return;
    m_context.container->pairingApprover().answerPairRequest(false);
    m_pageGone->close();
}

PairingRequestsModel *PairingRequestsModel::create(QQmlEngine *qmlEngine, QJSEngine *jsEngine)
{
    return new PairingRequestsModel(QmlBridge::context(jsEngine), qmlEngine);
}

void PairingRequestsModel::bringWindowToFront()
{
    AppWindow *window = m_context.window;
    if (!window)
        return;
    if (window->isMinimized())
        window->showWindow();
    else if (window->isVisible() && window->isFocused())
        return;
    else
        window->showWindow();
}

QCoro::Task<bool> PairingRequestsModel::showPage(FavoriteDevice record)
{
    if (!ShellBridge::navigatorOf(m_engine))
        co_return false;
    const int requestId = ++m_lastId;
    const std::shared_ptr<AnswerChannel> gone = AnswerChannel::create();
    m_currentId = requestId;
    m_shown = false;
    m_record = record;
    m_pageGone = gone;
    Q_EMIT pageRequested(requestId, favoriteToMap(record));
    const bool shown = m_shown;
    const LifetimeWatch alive = m_lifetime.watch();
    if (shown && !gone->isClosed())
        co_await qCoro(gone.get(), &AnswerChannel::finished);
    if (alive && m_currentId == requestId) {
        m_currentId = 0;
        m_record.reset();
        m_pageGone.reset();
    }
    co_return shown;
}

void PairingRequestsModel::pageShown(int requestId)
{
    if (isCurrent(requestId))
        m_shown = true;
}

void PairingRequestsModel::approve(int requestId, const QVariantMap &device)
{
    if (!isCurrent(requestId) || !m_record || m_storing)
        return;
    storeAndApprove(requestId, withUserOptions(*m_record, device));
}

QCoro::Task<void> PairingRequestsModel::storeAndApprove(int requestId, FavoriteDevice record)
{
    const LifetimeWatch alive = m_lifetime.watch();
    AppContainer *container = m_context.container;
    m_storing = true;
    try {
        co_await container->pairedDevices().addOrReplacePairedDevice(record);
    } catch (const std::exception &error) {
        if (alive)
            m_storing = false;
        container->notices().showErrorSnack(QString::fromUtf8(error.what()));
        co_return;
    }
    if (!alive)
        co_return;
    m_storing = false;
    if (!isCurrent(requestId))
        co_return;
    container->pairingApprover().answerPairRequest(true);
    Q_EMIT approved(requestId, shownName(record));
}

void PairingRequestsModel::decline(int requestId)
{
    if (isCurrent(requestId))
        m_context.container->pairingApprover().answerPairRequest(false);
}

void PairingRequestsModel::pageLeft(int requestId)
{
    if (!isCurrent(requestId))
        return;
    m_context.container->pairingApprover().answerPairRequest(false);
    // The page goes away inside the navigator's own handling; the request carries on afterwards.
    QMetaObject::invokeMethod(
        m_pageGone.get(), [gone = m_pageGone] { gone->close(); }, Qt::QueuedConnection);
}
