#pragma once

#include "support/DevService.h"

#include <gtest/gtest.h>

namespace daxo::test {

// A fixture whose suite shares one local service, started with its test
// controls and the sample accounts of DAXO_API_TEST_SEED (defined by the test
// target) before the suite's first test and stopped after its last.
class SeededServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        service = new DevServiceProcess;
        service->start({"--test-controls", "--seed", DAXO_API_TEST_SEED});
    }
    static void TearDownTestSuite()
    {
        delete service;
        service = nullptr;
    }

    static inline DevServiceProcess* service = nullptr;
};

} // namespace daxo::test
