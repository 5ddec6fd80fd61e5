#pragma once

#include <QObject>
#include <QString>

#include <functional>

// How code outside the screens (route handlers, background work) asks for a notice. It only
// announces the request: the notice host of the window (the QML NoticeHost, through the `Notices`
// singleton) shows it. With no host listening, nothing is shown and nothing else happens.
//
// A new notice replaces the one on screen, so only the newest action can still be pressed: the
// centre keeps that one callback and forgets the previous one.
class NoticeCenter : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Info, Error };
    Q_ENUM(Kind)

    struct Action
    {
        QString label;
        std::function<void()> onPressed;
    };

    explicit NoticeCenter(QObject *parent = nullptr);

    // An information notice, shown for 4 s.
    void showSnack(const QString &message, Action action = {});
    // An error notice in the error colours with the error icon, shown for 10 s.
    void showErrorSnack(const QString &message, Action action = {});

    // Called by the host when the action of notice `actionId` is pressed; runs the callback once,
    // and only while that notice is the newest one.
    Q_INVOKABLE void triggerAction(quint64 actionId);

Q_SIGNALS:
    // actionId is 0 when the notice has no action.
    void noticeRequested(
        NoticeCenter::Kind kind, const QString &message, const QString &actionLabel, quint64 actionId);

private:
    void request(Kind kind, const QString &message, Action action);

    quint64 m_lastId = 0;
    quint64 m_pendingActionId = 0;
    std::function<void()> m_pendingAction;
};
