#pragma once

#include "support/QtApp.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

namespace vdtest {

// Waits until the expectations in `checks` all hold, at most `timeoutMs`,
// then runs them once more where their failures count: a state the program
// reaches through work of its own (a paint, a posted layout, a queued step)
// is checked once it is there, and one that never comes fails with each
// expectation that still did not hold. `checks` may run many times, so it
// only looks. Returns whether the expectations held.
inline bool eventually(const std::function<void()>& checks, int timeoutMs = 5000)
{
    const auto holds = [&checks] {
        ::testing::TestPartResultArray failures;
        {
            const ::testing::ScopedFakeTestPartResultReporter quiet(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            checks();
        }
        return failures.size() == 0;
    };
    const bool held = waitUntil(holds, timeoutMs);
    checks();
    return held;
}

} // namespace vdtest
