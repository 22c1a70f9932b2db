// The symbol control's replacement test against the symbol file's time, and the copy of
// a placed symbol's definition.
#include "cad/convkernel/model/zucv_symbol_proc_ctrl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cad/convkernel/model/testdata/zucv_arrange_testing.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"

namespace {

namespace fs = std::filesystem;

struct SymbolFile {
    fs::path path = fs::temp_directory_path() / ("zucv_symbol_" + std::to_string(::getpid()) + ".zcv");
    SymbolFile() { std::ofstream(path) << "symbol"; }
    ~SymbolFile() { fs::remove(path); }
};

TEST(ZuCvSymbolProcCtrl, ReplacementTakesTheNewerFile) {
    SymbolFile file;
    CZuCvFig symbol;
    symbol.SetPathName(file.path.string().c_str());
    CZuCvSymbolProcCtrl ctrl;
    ctrl.SetData(&symbol);

    // Without "Name" and "Note[1]" the definition is looked up by the file name.
    const std::string name = "BaseModule::Figure::" + file.path.stem().string();
    CZuCvFig older;
    const std::uint32_t def = zucv_testing::Definition(older, name.c_str(), 2001);
    ASSERT_NE(def, 0u);
    unsigned long found = 77;
    EXPECT_EQ(ctrl.IsSymbolReplace(&older, &found), 1);
    EXPECT_EQ(found, def);
    EXPECT_EQ(ctrl.GetTargetFig(), &older);

    CZuCvFig newer;
    zucv_testing::Definition(newer, name.c_str(), 2999);
    found = 77;
    EXPECT_EQ(ctrl.IsSymbolReplace(&newer, &found), 0);
    EXPECT_EQ(found, 0u);

    // The symbol drawing itself is never replaced, and the output stays.
    found = 77;
    EXPECT_EQ(ctrl.IsSymbolReplace(&symbol, &found), 0);
    EXPECT_EQ(found, 77u);
}

TEST(ZuCvSymbolProcCtrl, AMissingSymbolFileAnswersNo) {
    CZuCvFig symbol;
    symbol.SetPathName((fs::temp_directory_path() / "zucv_no_such_symbol.zcv").string().c_str());
    CZuCvSymbolProcCtrl ctrl;
    ctrl.SetData(&symbol);
    CZuCvFig target;
    zucv_testing::Definition(target, "BaseModule::Figure::zucv_no_such_symbol", 2001);
    unsigned long found = 77;
    EXPECT_EQ(ctrl.IsSymbolReplace(&target, &found), 0);
    EXPECT_EQ(found, 77u);
}

TEST(ZuCvSymbolProcCtrl, ExpandCopiesTheDefinitionsElements) {
    CZuCvFig fig;
    const std::uint32_t def = zucv_testing::Definition(fig, "BaseModule::Figure::part", 2001);
    const std::uint32_t placed = zucv_testing::Placement(fig, def, "BaseModule::Figure::part");
    ASSERT_NE(placed, 0u);
    const int standard = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    CQoDtbRecord rec;
    ASSERT_GE(fig.GetDtbCtrl()->Read(standard, placed, &rec), 0);

    CZuCvFig target;
    const int into = target.GetDtbCtrl()->FindName("STANDARD DTB");
    const long before = target.GetDtbCtrl()->GetRecordCount(into);
    EXPECT_EQ(CZuCvSymbolProcCtrl::ExpandSymbolRecord(&rec, &target, target.GetDtbCtrl()->GetPtr(into)), 1);
    EXPECT_EQ(target.GetDtbCtrl()->GetRecordCount(into), before + 2);

    // A placement whose definition cannot be read changes nothing.
    const std::uint32_t dangling = zucv_testing::Placement(fig, 9999, "BaseModule::Figure::gone");
    CQoDtbRecord orphan;
    ASSERT_GE(fig.GetDtbCtrl()->Read(standard, dangling, &orphan), 0);
    EXPECT_EQ(CZuCvSymbolProcCtrl::ExpandSymbolRecord(&orphan, &target, target.GetDtbCtrl()->GetPtr(into)), -20);
    EXPECT_EQ(target.GetDtbCtrl()->GetRecordCount(into), before + 2);

    CQoDtbRecord plain;
    DtLine l{{0, 0}, {1, 1}};
    plain.SetDtLine(&l);
    plain.SetFig(&fig);
    EXPECT_EQ(CZuCvSymbolProcCtrl::ExpandSymbolRecord(&plain, &target, target.GetDtbCtrl()->GetPtr(into)), -2);
}

}  // namespace
