#pragma once

// Runs a coroutine to its end from a test, on a nested event loop.

#include <exception>
#include <optional>
#include <utility>

#include <QCoro/QCoroTask>

// The task's result; its exception reaches the caller.
template <typename T> T waitForTask(QCoro::Task<T> task)
{
    std::exception_ptr failure;
    std::optional<T> result;
    QCoro::waitFor([&]() -> QCoro::Task<void> {
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            failure = std::current_exception();
        }
    }());
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}

inline void waitForTask(QCoro::Task<void> task)
{
    std::exception_ptr failure;
    QCoro::waitFor([&]() -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
    }());
    if (failure)
        std::rethrow_exception(failure);
}
