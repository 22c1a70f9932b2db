// The symbol control's replacement test against the symbol file's time, and the copy of
// a placed symbol's definition.
#include "cad/convkernel/model/zucv_symbol_proc_ctrl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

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

// A definition named name in the drawing's arrange database, stamped with the year.
std::uint32_t Definition(CZuCvFig& fig, const char* name, int year) {
    CQoArrangeCtrl arrange(&fig);
    _ArrangeExAttr attr{};
    attr.Zoom = {1, 1};
    attr.Time.wYear = static_cast<platform::win::WORD>(year);
    attr.Time.wMonth = 1;
    attr.Time.wDay = 1;
    const int dtb = fig.GetDtbCtrl()->GetArrangeDtb();
    const std::uint32_t def = arrange.WriteBegin(dtb, 0, name, 0, &attr, nullptr);
    LinAttr line{};
    fig.GetDtbCtrl()->Write(dtb, 0, DtLine{{0, 0}, {1, 0}}, line);
    fig.GetDtbCtrl()->Write(dtb, 0, DtLine{{0, 0}, {0, 1}}, line);
    arrange.WriteEnd(dtb);
    return def;
}

TEST(ZuCvSymbolProcCtrl, ReplacementTakesTheNewerFile) {
    SymbolFile file;
    CZuCvFig symbol;
    symbol.SetPathName(file.path.string().c_str());
    CZuCvSymbolProcCtrl ctrl;
    ctrl.SetData(&symbol);

    // Without "Name" and "Note[1]" the definition is looked up by the file name.
    const std::string name = "BaseModule::Figure::" + file.path.stem().string();
    CZuCvFig older;
    const std::uint32_t def = Definition(older, name.c_str(), 2001);
    ASSERT_NE(def, 0u);
    unsigned long found = 77;
    EXPECT_EQ(ctrl.IsSymbolReplace(&older, &found), 1);
    EXPECT_EQ(found, def);
    EXPECT_EQ(ctrl.GetTargetFig(), &older);

    CZuCvFig newer;
    Definition(newer, name.c_str(), 2999);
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
    Definition(target, "BaseModule::Figure::zucv_no_such_symbol", 2001);
    unsigned long found = 77;
    EXPECT_EQ(ctrl.IsSymbolReplace(&target, &found), 0);
    EXPECT_EQ(found, 77u);
}

TEST(ZuCvSymbolProcCtrl, ExpandCopiesTheDefinitionsElements) {
    CZuCvFig fig;
    const std::uint32_t def = Definition(fig, "BaseModule::Figure::part", 2001);
    CQoArrangeCtrl arrange(&fig);
    const int standard = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    _ArrangeExAttr attr{};
    attr.Zoom = {2, 2};
    attr.Pos = {50, 50};
    attr.Link = def;
    const std::uint32_t placed = arrange.WriteBegin(standard, 0, "BaseModule::Figure::part", 0, &attr, nullptr);
    arrange.WriteEnd(standard);
    ASSERT_NE(placed, 0u);
    CQoDtbRecord rec;
    ASSERT_GE(fig.GetDtbCtrl()->Read(standard, placed, &rec), 0);

    CZuCvFig target;
    const int into = target.GetDtbCtrl()->FindName("STANDARD DTB");
    const long before = target.GetDtbCtrl()->GetRecordCount(into);
    EXPECT_EQ(CZuCvSymbolProcCtrl::ExpandSymbolRecord(&rec, &target, target.GetDtbCtrl()->GetPtr(into)), 1);
    EXPECT_EQ(target.GetDtbCtrl()->GetRecordCount(into), before + 2);

    // A placement whose definition cannot be read changes nothing.
    _ArrangeExAttr lost = attr;
    lost.Link = 9999;
    const std::uint32_t dangling = arrange.WriteBegin(standard, 0, "BaseModule::Figure::gone", 0, &lost, nullptr);
    arrange.WriteEnd(standard);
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
