#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <exception>
#include <optional>
#include <type_traits>
#include <variant>

namespace daxo {

namespace detail {

template <typename T>
using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <typename T>
QCoro::Task<> settle(QCoro::Task<T> task, std::optional<Stored<T>>& result, std::exception_ptr& error,
                     QEventLoop& loop, bool& done)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            result.emplace();
        } else {
            result.emplace(co_await task);
        }
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

} // namespace detail

// Runs `task` to its end in a nested event loop, for command-line tools and
// tests. Unlike QCoro::waitFor it passes the task's exception on instead of
// waiting forever.
template <typename T>
T waitForTask(QCoro::Task<T> task)
{
    std::optional<detail::Stored<T>> result;
    std::exception_ptr error;
    QEventLoop loop;
    bool done = false;
    auto runner = detail::settle(std::move(task), result, error, loop, done);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

} // namespace daxo
