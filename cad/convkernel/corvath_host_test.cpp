// A host that loads the converter kernel by its deliverable name, as the libraries that
// load it at run time do, binds its record and its start-up function by name, reads its
// texts, frees it, and loads it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cad/kernel/util/local_resource.h"
#include "platform/win/dynlib/dynlib.h"
#include "platform/win/resources/modules.h"

namespace {

namespace dynlib = platform::win::dynlib;
namespace resources = platform::win::resources;

bool Listed(resources::ModuleHandle module) {
    const std::vector<resources::ModuleHandle> order = resources::ExtensionModuleOrder();
    return module != nullptr && std::find(order.begin(), order.end(), module) != order.end();
}

TEST(CorvathHost, LoadReadUnloadAndLoadAgain) {
    ASSERT_FALSE(dynlib::IsLibraryLoaded("Corvath.dll"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        dynlib::ModuleHandle library = dynlib::LoadLibrary(VT_BINARY_DIR "/bin/Corvath.dll");
        ASSERT_NE(library, nullptr) << dynlib::LastLoadError();
        auto* record = static_cast<AFX_EXTENSION_MODULE*>(dynlib::GetProcAddress(library, "CorvathDLL"));
        auto initInstance = reinterpret_cast<int (*)()>(dynlib::GetProcAddress(library, "_ZuCvKernel_InitInstance"));
        ASSERT_NE(record, nullptr);
        ASSERT_NE(initInstance, nullptr);
        ASSERT_NE(record->hModule, nullptr);
        EXPECT_EQ(resources::ModuleName(record->hModule), "Corvath");
        EXPECT_TRUE(Listed(record->hModule));

        EXPECT_STREQ(CQoLocalResource::ToString(*record, 16031), "文字高[%.1f]");
        EXPECT_STREQ(CQoLocalResource::ToString(*record, 16636), "ファイルが壊れているか不正なファイルです。");
        EXPECT_STREQ(CQoLocalResource::ToString(*record, 16581), "");
        EXPECT_EQ(initInstance(), 0);

        const resources::ModuleHandle module = record->hModule;
        ASSERT_TRUE(dynlib::FreeLibrary(library));
        // Detached: the record is cleared and has left the chain.
        EXPECT_EQ(record->hModule, nullptr);
        EXPECT_FALSE(Listed(module));
        EXPECT_STREQ(CQoLocalResource::ToString(*record, 16031), "");
    }
}

}  // namespace
