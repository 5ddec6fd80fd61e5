#include "core/state/NoticeCenter.h"

NoticeCenter::NoticeCenter(QObject *parent)
    : QObject(parent)
{ }

void NoticeCenter::showSnack(const QString &message, Action action)
{
    request(Kind::Info, message, std::move(action));
}

void NoticeCenter::showErrorSnack(const QString &message, Action action)
{
    request(Kind::Error, message, std::move(action));
}

void NoticeCenter::triggerAction(quint64 actionId)
{
    if (actionId == 0 || actionId != m_pendingActionId)
        return;
    auto callback = std::move(m_pendingAction);
    m_pendingAction = nullptr;
    m_pendingActionId = 0;
    if (callback)
        callback();
}

void NoticeCenter::request(Kind kind, const QString &message, Action action)
{
    quint64 actionId = 0;
    m_pendingAction = nullptr;
    m_pendingActionId = 0;
    if (!action.label.isEmpty()) {
        actionId = ++m_lastId;
        m_pendingActionId = actionId;
        m_pendingAction = std::move(action.onPressed);
    }
    Q_EMIT noticeRequested(kind, message, action.label, actionId);
}
