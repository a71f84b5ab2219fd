#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

namespace zurtl_test {

/// Runs `body` in a child process and expects it to return within `seconds`: a hang ends the child by the alarm,
/// a crash by its signal, and either fails the test. Use it where the fault would be a hang or a crash.
///
///     EXPECT_FINISHES(5, [] { Zu_sheduler::AddTicks(1); });
template <class Body>
[[noreturn]] void RunAndExit(unsigned seconds, Body body) {
    ::alarm(seconds);
    body();
    std::_Exit(0);
}

} // namespace zurtl_test

// Variadic, so that a lambda with commas in it passes whole.
#define EXPECT_FINISHES(seconds, ...)                                                                                  \
    EXPECT_EXIT(zurtl_test::RunAndExit(seconds, __VA_ARGS__), testing::ExitedWithCode(0), "")
