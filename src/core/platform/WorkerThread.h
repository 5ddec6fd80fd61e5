#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include <QThread>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorothread.h>

namespace worker_thread_detail {

// A thread still working when its awaiting coroutine is destroyed must finish before it is deleted.
struct JoiningThreadDeleter
{
    void operator()(QThread *thread) const
    {
        thread->wait();
        delete thread;
    }
};

} // namespace worker_thread_detail

// Runs `work` on a thread of its own and resumes the awaiting coroutine on its own thread with what
// `work` returned, or with the exception it threw. For blocking file work (listing folders, copying
// files) that would otherwise hold up the event loop and with it the window, the server and the
// transfers. `work` must only touch what it owns: it runs beside the event loop.
template <typename Work> auto runOnWorkerThread(Work work) -> QCoro::Task<std::invoke_result_t<Work &>>
{
    using Result = std::invoke_result_t<Work &>;
    static_assert(!std::is_void_v<Result>, "return a value: the caller learns that the work is done");
    auto result = std::make_shared<std::optional<Result>>();
    auto failure = std::make_shared<std::exception_ptr>();
    std::unique_ptr<QThread, worker_thread_detail::JoiningThreadDeleter> worker(
        QThread::create([work = std::move(work), result, failure]() mutable {
            try {
                result->emplace(work());
            } catch (...) {
                *failure = std::current_exception();
            }
        }));
    worker->start();
    // A named task: GCC 12 mishandles temporaries in a co_await expression.
    QCoro::Task<bool> finishing = qCoro(worker.get()).waitForFinished();
    co_await finishing;
    if (*failure)
        std::rethrow_exception(*failure);
    co_return std::move(**result);
}
