#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/convert/qo_converter_testing.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "platform/win/dynlib/dynlib.h"
#include "platform/win/resources/modules.h"

namespace {

namespace fs = std::filesystem;
namespace resources = platform::win::resources;
using cad::convert::testing::FakeConverter;

std::vector<std::string> Types(CQoFigManager* manager) {
    std::vector<std::string> out;
    for (CQoConverter* c : manager->RefConverters()) out.push_back(c->GetFileTypeString());
    return out;
}

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The converter folder of an installation: a plug-in of a later kernel and a plug-in
// whose name begins with '#' at the top, the plug-in itself one folder down with its
// support library in "DLL" and its language library beside it.
fs::path MakeConverterFolder() {
    const fs::path root = fs::path(::testing::TempDir()) / "Convert";
    fs::create_directories(root / "sub" / "DLL");
    fs::copy_file(VT_CONV_TEST_NEWER_PLUGIN, root / "libVtConvTestNewerPlugin.so");
    fs::copy_file(VT_CONV_TEST_PLUGIN, root / "lib#VtConvTestPlugin.so");
    fs::copy_file(VT_CONV_TEST_PLUGIN, root / "sub" / "libVtConvTestPlugin.so");
    fs::copy_file(VT_CONV_TEST_SUPPORT, root / "sub" / "DLL" / "libVtConvTestSupport.so");
    Write(root / "sub" / "VtConvTestPluginJPN.txt", "1\tテスト\n");
    return root;
}

TEST(ConverterLoader, ScansVersionsNamesAndFolders) {
    const fs::path root = MakeConverterFolder();
    CQoFigManager* manager = &qoGetFigManager();
    const resources::ModuleHandle kernel =
        resources::ModuleOfAddress(reinterpret_cast<const void*>(&qoGetFigManager));
    FakeConverter early("early", ".erl");
    ASSERT_EQ(early.GetInstance(), nullptr);

    // Without sub-folders: the later kernel's plug-in is refused in both passes, the '#'
    // one is never looked at, and the converters already there belong to the kernel.
    CString report;
    EXPECT_EQ(manager->LoadConverter(root.c_str(), 0, &report), 0);
    const std::string line = "Vettore" + std::string(28, ' ') + "\t Ver 1.0.0.0 - 6.3\n";
    EXPECT_EQ(report.str(), line + line);
    EXPECT_EQ(early.GetInstance(), kernel);
    EXPECT_EQ(Types(manager), (std::vector<std::string>{"early"}));
    EXPECT_FALSE(platform::win::dynlib::IsLibraryLoaded("libVtConvTestPlugin.so"));

    // With them: three converters register, the one that fails to start is dropped, the
    // rest are sorted by type text without letter case.
    report.Empty();
    EXPECT_EQ(manager->LoadConverter(root.c_str(), 1, &report), 3);
    EXPECT_EQ(report.str(), line + line);
    ASSERT_EQ(Types(manager), (std::vector<std::string>{"early", "JWW", "sxf"}));
    CQoConverter* jww = manager->GetConverter("CQoTestJwwConv");
    CQoConverter* sxf = manager->GetConverter("CQoTestSxfConv");
    ASSERT_NE(jww, nullptr);
    ASSERT_NE(sxf, nullptr);
    EXPECT_EQ(manager->GetConverter("CQoTestBrokenConv"), nullptr);
    EXPECT_EQ(fs::path(resources::ModuleFilePath(jww->GetInstance())),
              fs::canonical(root / "sub" / "libVtConvTestPlugin.so"));
    EXPECT_EQ(early.GetInstance(), kernel);  // a later library leaves it alone

    // The language library beside the plug-in: its converters' resources, handed to the
    // plug-in's AddResourceChain.
    const resources::ModuleHandle language = jww->GetResourceHandle();
    ASSERT_NE(language, nullptr);
    EXPECT_TRUE(resources::IsDataModule(language));
    EXPECT_EQ(sxf->GetResourceHandle(), language);
    void* plugin = resources::NativeHandle(jww->GetInstance());
    auto* chained = static_cast<resources::ModuleHandle*>(
        platform::win::dynlib::GetProcAddress(plugin, "vt_conv_test_chain_module"));
    auto* calls = static_cast<int*>(platform::win::dynlib::GetProcAddress(plugin, "vt_conv_test_chain_calls"));
    ASSERT_NE(chained, nullptr);
    EXPECT_EQ(*chained, language);
    EXPECT_EQ(*calls, 1);  // the second pass skips a library already loaded
    EXPECT_EQ(early.GetResourceHandle(), kernel);

    // The registry is rebuilt from the new list.
    CQoConvItemCtrl* registry = manager->GetConvItemCtrl();
    ASSERT_EQ(registry->GetSize(), 3);
    EXPECT_STREQ(registry->GetAtConvItem(1)->GetConvName(), "CQoTestJwwConv");

    EXPECT_EQ(manager->LoadConverter((root / "missing").c_str(), 1, nullptr), 0);

    // Loading through the plug-in: by the registry's claim on the name, then by a look
    // at the contents; a failure is logged to the caller.
    Write(root / "plan.sfc", "ISO-10303-21;");
    Write(root / "plan.dat", "JwwData.1234");
    Write(root / "empty.sfc", "");
    cad::convert::testing::LogSyncUI sync;
    CQoFig fig(-1, DefaultFigServices());
    ASSERT_EQ(manager->DoLoad((root / "plan.sfc").c_str(), &fig, nullptr, &sync), 1);
    EXPECT_EQ(fig.GetConverter(), sxf);
    ASSERT_EQ(manager->DoLoad((root / "plan.dat").c_str(), &fig, nullptr, &sync), 1);
    EXPECT_EQ(fig.GetConverter(), jww);
    EXPECT_TRUE(sync.lines.empty());
    EXPECT_EQ(manager->DoLoad((root / "empty.sfc").c_str(), &fig, nullptr, &sync), 0);
    EXPECT_EQ(sync.lines, (std::vector<std::string>{"図面読み込み 異常終了"}));
    EXPECT_EQ(fig.GetConverter(), jww);
}

}  // namespace
