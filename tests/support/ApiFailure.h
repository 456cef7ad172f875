#pragma once

#include "backend/APIError.h"
#include "backend/WaitFor.h"

#include <QCoroTask>
#include <gtest/gtest.h>

namespace daxo::test {

// The error a task fails with; a task that succeeds fails the test.
template <typename T>
APIError failureOf(QCoro::Task<T> task)
{
    try {
        waitForTask(std::move(task));
    } catch (const APIError& e) {
        return e;
    }
    ADD_FAILURE() << "the call succeeded";
    return APIError::transport(QStringLiteral("no failure"));
}

} // namespace daxo::test
