// For the binding tests: a temporary install root into which a test puts the fakes of
// the outside libraries it wants (the others are missing), a registry and a message
// script of the test's own, and the fakes' settings and call logs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cad/convkernel/base/unload_steps.h"
#include "cad/convkernel/bindings/outside_library.h"
#include "platform/files/test_folder.h"
#include "platform/ui/message_sink.h"
#include "platform/win/dynlib/dynlib.h"
#include "platform/win/registry/test_registry.h"

namespace bindings_testing {

namespace dynlib = platform::win::dynlib;

// The settings and the log of a loaded fake.
class Fake {
public:
    explicit Fake(dynlib::ModuleHandle module)
        : set_(reinterpret_cast<void (*)(const char*, const char*)>(dynlib::GetProcAddress(module, "VtFakeSet"))),
          log_(reinterpret_cast<const char* (*)()>(dynlib::GetProcAddress(module, "VtFakeLog"))),
          reset_(reinterpret_cast<void (*)()>(dynlib::GetProcAddress(module, "VtFakeReset"))) {}
    void Set(const std::string& key, const std::string& value) const { set_(key.c_str(), value.c_str()); }
    std::string Log() const { return log_(); }
    void Reset() const { reset_(); }

private:
    void (*set_)(const char*, const char*);
    const char* (*log_)();
    void (*reset_)();
};

class BindingsTest : public ::testing::Test {
protected:
    BindingsTest() {
        std::filesystem::create_directories(root_);
        ZuCvUnloadBindings();
        PinZuOutsideLibraryRootForTesting(root_.c_str());
    }
    ~BindingsTest() override {
        ZuCvUnloadBindings();
        PinZuOutsideLibraryRootForTesting(nullptr);
        for (dynlib::ModuleHandle module : loaded_) dynlib::FreeLibrary(module);
    }

    // Puts the fake of the library ("Quorrel") into the folder below the root ("Assembly/"
    // or "Common Files/Bin/"), loads it and empties its settings and log.
    Fake Install(const std::string& folder, const std::string& library) {
        const std::string file = "lib" + library + ".so";
        std::filesystem::create_directories(root_ + folder);
        // A link: the same object is mapped whatever the root, as a library once loaded stays.
        if (!std::filesystem::is_symlink(root_ + folder + file))
            std::filesystem::create_symlink(std::string(VT_BINDING_FAKES) + "/" + file, root_ + folder + file);
        dynlib::ModuleHandle module = dynlib::LoadLibrary(root_ + folder + library + ".dll");
        EXPECT_NE(module, nullptr) << dynlib::LastLoadError();
        loaded_.push_back(module);
        Fake fake(module);
        if (library != "Tollary") fake.Reset();
        return fake;
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const platform::ui::Message& m : messages_.Shown()) texts.push_back(m.text);
        return texts;
    }

    platform::win::registry::TestRegistry registry_;
    platform::files::TestFolder folder_{"bindings"};
    const std::string root_ = folder_.path() + "/root/";
    platform::ui::ScriptedMessages messages_;

private:
    std::vector<dynlib::ModuleHandle> loaded_;
};

}  // namespace bindings_testing
