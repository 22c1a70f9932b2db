// qoFigInit on a converter folder: the plug-ins below it register with the figure
// manager; files that are no plug-in of this kernel are passed over; the result is 1
// whatever was found.
#include "cad/kernel/automation/aut_flat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cad/kernel/automation/aut_host_testing.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "platform/files/test_folder.h"
#include "platform/win/dynlib/dynlib.h"

namespace {

namespace fs = std::filesystem;
using namespace aut_testing;

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Head(const char* path, std::size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(n));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

TEST(AutFlatInit, ConverterFolderRegistersItsPlugInsAndPassesOverOtherFiles) {
    platform::files::TestFolder folder("qo_fig_init");
    const fs::path root = folder.path();
    // The plug-in one folder down with its support library in "DLL"; beside them a
    // plug-in of a later kernel, a library that is no plug-in, a file that only bears a
    // library's name and the head of a real library cut short.
    fs::create_directories(root / "sub" / "DLL");
    fs::copy_file(VT_CONV_TEST_PLUGIN, root / "sub" / "libVtConvTestPlugin.so");
    fs::copy_file(VT_CONV_TEST_SUPPORT, root / "sub" / "DLL" / "libVtConvTestSupport.so");
    fs::copy_file(VT_CONV_TEST_NEWER_PLUGIN, root / "libVtConvTestNewerPlugin.so");
    fs::copy_file(VT_CONV_TEST_SUPPORT, root / "libForeign.so");
    Write(root / "libText.so", "no library at all");
    Write(root / "libCut.so", Head(VT_CONV_TEST_PLUGIN, 200));

    CQoFigManager* manager = &qoGetFigManager();
    const std::size_t before = manager->RefConverters().size();
    EXPECT_EQ(qoFigInit((root / "missing").c_str()), 1);
    EXPECT_EQ(qoFigInit(nullptr), 1);
    EXPECT_EQ(manager->RefConverters().size(), before);

    EXPECT_EQ(qoFigInit(root.c_str()), 1);
    CQoConverter* sxf = manager->GetConverter("CQoTestSxfConv");
    CQoConverter* jww = manager->GetConverter("CQoTestJwwConv");
    ASSERT_NE(sxf, nullptr);
    ASSERT_NE(jww, nullptr);
    // The converter that fails to start is not kept.
    EXPECT_EQ(manager->GetConverter("CQoTestBrokenConv"), nullptr);
    EXPECT_EQ(manager->RefConverters().size(), before + 2);
    for (const char* name : {"libVtConvTestNewerPlugin.so", "libForeign.so", "libText.so", "libCut.so"})
        EXPECT_FALSE(platform::win::dynlib::IsLibraryLoaded(name)) << name;

    // The registry of file kinds knows the new converters, and the manager object hands
    // them out; a second call loads nothing twice.
    CQoConvItemCtrl* registry = manager->GetConvItemCtrl();
    bool registered = false;
    for (int i = 0; i < registry->GetSize(); ++i)
        registered = registered || std::string(registry->GetAtConvItem(i)->GetConvName()) == "CQoTestSxfConv";
    EXPECT_TRUE(registered);
    DispatchHost figures = MakeByName("AutQoFigManager");
    EXPECT_EQ(figures.GetI4("ConverterCount"), static_cast<int>(before + 2));
    DispatchHost converter = figures.Object("GetConverter", {Str("CQoTestSxfConv")});
    ASSERT_NE(converter.get(), nullptr);
    EXPECT_EQ(converter.GetString("ExtType"), ".sfc");
    EXPECT_EQ(qoFigInit(root.c_str()), 1);
    EXPECT_EQ(manager->RefConverters().size(), before + 2);

    // A figure loads through the plug-in by the file's name.
    const int no = qoFigCreate();
    ASSERT_GE(no, 0);
    Write(root / "plan.sfc", "ISO-10303-21;");
    EXPECT_NE(qoFigLoad(no, (root / "plan.sfc").c_str()), 0);
    EXPECT_EQ(qoGetFigManager().GetFig(no)->GetConverter(), sxf);
    qoFigDestroy(no);
}

}  // namespace
