// For tests only: a registry of the test's own. The store follows $XDG_CONFIG_HOME, so
// pointing it at a fresh folder for the test's lifetime gives empty hives that no other
// test (tests of one program may run in parallel processes) writes to.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/files/test_folder.h"

namespace platform::win::registry {

class TestRegistry {
public:
    TestRegistry() {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_ = old;
        std::filesystem::create_directories(folder_.path() + "/config");
        setenv("XDG_CONFIG_HOME", (folder_.path() + "/config").c_str(), 1);
    }
    ~TestRegistry() {
        old_ ? setenv("XDG_CONFIG_HOME", old_->c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    }
    TestRegistry(const TestRegistry&) = delete;
    TestRegistry& operator=(const TestRegistry&) = delete;

private:
    files::TestFolder folder_{"registry"};
    std::optional<std::string> old_;
};

}  // namespace platform::win::registry
