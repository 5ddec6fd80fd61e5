#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

// A single-use channel of one yes/no answer: one side sends (or closes), the other waits.
// State records hold it as std::shared_ptr and compare it by identity.
class AnswerChannel : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // A channel for sharing: a waiter resumed by its signal may drop the last reference in that
    // very emission, so deletion waits for the event loop.
    static std::shared_ptr<AnswerChannel> create();

    // The first send delivers the answer and closes the channel; anything after the
    // channel has closed is ignored.
    void send(bool answer);
    // Closes without an answer (a waiting side then gets nothing).
    void close();

    bool isClosed() const { return m_closed; }
    std::optional<bool> answer() const { return m_answer; }

    QString toString() const;

Q_SIGNALS:
    // Emitted once, when the channel closes with or without an answer.
    void finished();

private:
    bool m_closed = false;
    std::optional<bool> m_answer;
};

// The answer of `channel`, or nothing when it closes without one or `timeout` passes first.
// The coroutine keeps the channel alive while it waits.
QCoro::Task<std::optional<bool>> waitForAnswer(
    std::shared_ptr<AnswerChannel> channel, std::chrono::milliseconds timeout);
