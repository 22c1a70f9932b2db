// The desktop library's process-wide state exists once in a process that holds two
// modules using it: this test program and a library beside it, as the inspection program
// and the photo checker or the code-master library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QWidget>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/common/base/kstring.h"
#include "desktop/common/settings/ext_registry.h"
#include "desktop/common/system/form_utils.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"
#include "platform/qt/screen_cursors.h"
#include "platform/qt/screen_cursors_testing.h"
#include "platform/win/process/own_process_testing.h"
#include "platform/win/resources/modules.h"

namespace {

namespace resources = platform::win::resources;
using platform::qt::testing::CurFileBytes;

class SecondModule {
public:
    SecondModule() : handle_(dlopen(VT_SECOND_MODULE, RTLD_NOW | RTLD_NODELETE)) {}
    bool loaded() const { return handle_ != nullptr; }
    template <typename F>
    F* get(const char* name) const {
        return reinterpret_cast<F*>(dlsym(handle_, name));
    }

private:
    void* handle_;
};

// A resource file for the module with one cursor "MOVE" of the given size.
void WriteCursorResource(const std::string& folder, const std::string& module, int side) {
    const std::vector<unsigned char> bytes = CurFileBytes({{side, side, 1, 1}});
    const std::string file = module + ".cur";
    std::ofstream(folder + file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    std::ofstream(folder + module + ".txt", std::ios::binary)
        << "@GROUP_CURSOR\tMOVE\t" << file << "\n";
}

TEST(ProcessState, TwoModulesShareTheDesktopLibrarysState) {
    platform::win::process::testing::InOwnProcess([] {
        platform::files::TestFolder dir("process-state");
        const std::string folder = dir.path() + "/resources/";
        platform::files::CreateFolders(folder);
        const std::string program = resources::ModuleName(resources::CallingModule());
        ASSERT_EQ(program, "desktop_common_system_test");
        WriteCursorResource(folder, program, 16);
        WriteCursorResource(folder, "desktop_common_second_module", 24);
        platform::files::ScopedEnv data("VT_DATA_DIR", dir.path().c_str());

        SecondModule second;
        ASSERT_TRUE(second.loaded()) << dlerror();

        // Each module registers its own cursor, under a number of its own.
        EXPECT_EQ(LoadCustomCursor("MOVE"), 256);
        EXPECT_EQ(second.get<int(const char*)>("SecondModuleLoadCursor")("MOVE"), 257);
        EXPECT_EQ(platform::qt::ScreenCursor(256).pixmap().size(), QSize(16, 16));
        EXPECT_EQ(platform::qt::ScreenCursor(257).pixmap().size(), QSize(24, 24));

        QWidget mainForm;
        SetMainForm(&mainForm);
        EXPECT_EQ(second.get<QWidget*()>("SecondModuleMainForm")(), &mainForm);
        SetMainForm(nullptr);

        EXPECT_EQ(second.get<TKstring*()>("SecondModuleSharedKstring")(), &GetSharedKstring());

        SetRegAppName("Second");
        EXPECT_STREQ(second.get<const char*()>("SecondModuleRegAppName")(), "Second");
        SetRegAppName("");

        // Forms disabled here are enabled again from the other module.
        QWidget form;
        form.show();
        DisableOtherForms(false);
        EXPECT_FALSE(form.isEnabled());
        second.get<void()>("SecondModuleRestoreForms")();
        EXPECT_TRUE(form.isEnabled());
    });
}

}  // namespace
