#pragma once

#include <coroutine>

#include <QCoreApplication>
#include <QMetaObject>

// Awaiting it resumes the coroutine from the event loop in a later turn. A coroutine woken by a
// signal awaits it before it goes on, so that what follows (which may destroy the object that
// emitted the signal, or run a whole start-up) never runs inside that emission.
struct NextEventLoopTurn
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept { }
};
