// The kernel's figure manager, given a folder holding libSavrel.so, registers its four
// converters once, and loads SFC and P21 drawings through them and saves them back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cad/converters/sxfexchange/sxf_exchange.h"
#include "cad/converters/sxfexchange/sxf_fixtures_testing.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "platform/files/test_folder.h"
#include "platform/sxf/sxf_library.h"

namespace {

namespace fs = std::filesystem;

// Writes a drawing with one layer and one line, as SFC for mode 1 and as P21 otherwise. The calls
// pass no drawing handle, so they all act on the file opened here and must follow the opening,
// with the layer added before the line.
bool WriteLine(const std::string& path, int mode) {
    QoSxfOpenInfo info{};
    if ((mode == 1 ? qoSXFOpenFileSfc('w', path.c_str(), &info) : qoSXFOpenFileP21('w', path.c_str(), &info)) == 0)
        return false;
    qoSXFAddLayer("L", 1);
    qoSXFEnableColor(0);
    qoSXFEnableLType(0);
    qoSXFEnableLWidth(0);
    QoSxfFeatureRecord r{};
    r.kind = kQoSxfLine;
    r.line = {1, 1, 1, 1, 0, 0, 0, 10, 10};
    // The two calls report success differently: adding must give more than 0, writing 0 or more.
    // The file is not written when the line was refused.
    return qoSXFAddFeature(0, &r) > 0 && qoSXFWriteFile() >= 0;
}

// Lets a failed lookup show up as "(none)" in the comparison instead of calling through a null
// pointer.
const char* ClassOf(const CQoConverter* c) {
    return c != nullptr ? c->GetClassStringA() : "(none)";
}

TEST(SavrelPlugin, RegisteredOnceAndLoadingThroughTheKernel) {
    platform::files::TestFolder folder("savrel-plugin");
    const platform::files::ScopedEnv config("XDG_CONFIG_HOME", (folder.path() + "/config").c_str());
    const fs::path root = fs::path(folder.path()) / "Convert";
    fs::create_directories(root);
    // The manager is given a folder to scan, not a file, so the library named by the build is
    // copied into a folder holding nothing else.
    fs::copy_file(VT_SAVREL_LIBRARY, root / "libSavrel.so");

    CQoFigManager* manager = &qoGetFigManager();
    CString report;
    ASSERT_EQ(manager->LoadConverter(root.c_str(), 0, &report), 4) << report.str();
    // A second scan finds the library loaded and adds nothing.
    EXPECT_EQ(manager->LoadConverter(root.c_str(), 0, &report), 0);
    int sfc = 0;
    // Counted by class name over the whole list, so a second registration would give 2 even if
    // lookups still found the first.
    for (CQoConverter* c : manager->RefConverters()) sfc += std::string(ClassOf(c)) == "CQoSfcConv" ? 1 : 0;
    EXPECT_EQ(sfc, 1);

    for (const auto& [name, mode, converter] :
         {std::tuple{"a.sfc", 1, "CQoSfcConv"}, std::tuple{"a.p21", 2, "CQoP21Conv"}}) {
        const std::string path = (root / name).string();
        ASSERT_TRUE(WriteLine(path, mode));
        EXPECT_STREQ(ClassOf(manager->FindConverter(CQoFigManager::ConvLoad, path.c_str())), converter);
        // A fresh figure for each file, so the single record counted below comes from this load
        // alone.
        CQoFig fig{-1, DefaultFigServices()};
        ASSERT_EQ(manager->DoLoad(path.c_str(), &fig, nullptr, nullptr), 1) << name;
        CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
        EXPECT_EQ(ctrl->GetRecordCount(ctrl->FindName("STANDARD DTB")), 1) << name;
    }
    // No such file exists and the ending is in capitals: the lookup goes by the name's ending and
    // ignores case.
    EXPECT_STREQ(ClassOf(manager->FindConverter(CQoFigManager::ConvLoad, "x.SFZ")), "CQoSfzConv");
    EXPECT_STREQ(ClassOf(manager->FindConverter(CQoFigManager::ConvLoad, "x.p2z")), "CQoP2zConv");
}

// Every dimension kind read and written back through the manager keeps the layer, colour,
// line type and line width of its feature, in both forms. Below output version 2 (SXF 3.1)
// an arc length is written as an angle.
TEST(SavrelPlugin, DimensionsKeepTheirAttributesThroughLoadAndSave) {
    platform::files::TestFolder folder("savrel-dims");
    const platform::files::ScopedEnv config("XDG_CONFIG_HOME", (folder.path() + "/config").c_str());
    CQoFigManager* manager = &qoGetFigManager();
    // The manager is shared by the whole process. After the test above the converters are already
    // there and a scan would answer 0, not 4, so the library is loaded only when this test runs
    // without it.
    if (manager->FindConverter(CQoFigManager::ConvLoad, "x.sfc") == nullptr) {
        const fs::path root = fs::path(folder.path()) / "Convert";
        fs::create_directories(root);
        fs::copy_file(VT_SAVREL_LIBRARY, root / "libSavrel.so");
        CString report;
        ASSERT_EQ(manager->LoadConverter(root.c_str(), 0, &report), 4) << report.str();
    }
    using namespace cad::sxfexchange::testing;
    struct Case {
        const char* ending;
        int mode, outputVersion;
    };
    for (const Case& c : {Case{".sfc", platform::sxf::kFeatureModeFile, 2}, Case{".p21", platform::sxf::kAp202ModeFile, 2},
                          Case{".sfc", platform::sxf::kFeatureModeFile, 0}}) {
        SCOPED_TRACE(std::string(c.ending) + " version " + std::to_string(c.outputVersion));
        const std::string source = folder.path() + "/dims" + c.ending, saved = folder.path() + "/saved" + c.ending;
        std::vector<FeatureWords> written;
        ASSERT_TRUE(WriteFixture(source, c.mode, [&](platform::sxf::SxfLibrary& l) { written = WriteDimensionWords(l); }));
        // The fixture is read back with the library alone first, so a difference found at the end
        // lies in the load or the save and not in the source file.
        ASSERT_EQ(FeatureWordsIn(source, c.mode), written);
        CQoFig fig{-1, DefaultFigServices()};
        ASSERT_EQ(manager->DoLoad(source.c_str(), &fig, nullptr, nullptr), 1);
        CQoConverter* converter = manager->FindConverter(CQoFigManager::ConvSave, saved.c_str());
        ASSERT_NE(converter, nullptr);
        platform::com::VARIANT kept, version;
        // The converter belongs to the manager and is used again by the next case, so its version
        // is kept here and put back after the save.
        converter->GetProperty("OutputVer", kept);
        platform::com::VariantInit(&version);
        version.vt = platform::com::VT_I4;
        version.lVal = c.outputVersion;
        converter->SetProperty("OutputVer", version);
        // The result is held in a variable and checked only after the version is restored, because
        // a failing ASSERT leaves the test at once.
        const int result = manager->DoSave(saved.c_str(), &fig, converter, nullptr, nullptr);
        converter->SetProperty("OutputVer", kept);
        ASSERT_EQ(result, 1);
        // The expectation is adapted, not what was read: at version 0 a CURVE_DIMENSION must come
        // back as ANGULAR_DIMENSION with its other words unchanged.
        if (c.outputVersion < 2)
            for (FeatureWords& w : written)
                if (w.name == "CURVE_DIMENSION") w.name = "ANGULAR_DIMENSION";
        const std::vector<FeatureWords> back = FeatureWordsIn(saved, c.mode);
        // Equal sizes are required before indexing. The comparison is by position, so the features
        // must also keep their order.
        ASSERT_EQ(back.size(), written.size());
        for (std::size_t i = 0; i < written.size(); ++i) EXPECT_EQ(back[i], written[i]) << i;
    }
}

}  // namespace
