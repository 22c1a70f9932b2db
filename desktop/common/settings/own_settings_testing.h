// For tests only: a settings store of the running test's own, empty at its start, below
// TMPDIR. The tests of one program share TMPDIR when they run in one go, so what one test
// writes to its store must not meet the next.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline void UseOwnSettingsStore() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string config = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/config-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(config);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
}
