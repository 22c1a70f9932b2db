// The symbol control's replacement test against the symbol file's time, and the copy of
// a placed symbol's definition.
#include "cad/convkernel/model/zucv_symbol_proc_ctrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cad/convkernel/model/testdata/zucv_arrange_testing.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/figure/qo_layer.h"

namespace {

namespace fs = std::filesystem;

// A real file on disk for the time comparison, removed again when the test ends. Its text is no
// drawing; the tests build the symbol's elements in memory and take only the path and time from
// here.
struct SymbolFile {
    // The process number keeps test processes running side by side apart. Two of these objects
    // alive in one process would share the path, and the first to go would remove the file of the
    // other.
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
    // The value 2001 makes the definition count as older than the file just written, and 2999
    // below makes it count as newer.
    const std::uint32_t def = zucv_testing::Definition(older, name.c_str(), 2001);
    ASSERT_NE(def, 0u);
    // 77 is no expected result, so the checks can tell an output that was written, even with 0,
    // from one left alone.
    unsigned long found = 77;
    EXPECT_EQ(ctrl.IsSymbolReplace(&older, &found), 1);
    EXPECT_EQ(found, def);
    EXPECT_EQ(ctrl.GetTargetFig(), &older);

    CZuCvFig newer;
    zucv_testing::Definition(newer, name.c_str(), 2999);
    found = 77;
    EXPECT_EQ(ctrl.IsSymbolReplace(&newer, &found), 0);
    // The comparison did run here, so the output is set to 0 instead of keeping 77.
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
    // The name matches the missing file's stem and the definition is an old one, so the 0 below
    // comes from the unreadable file and not from a failed lookup.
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
    // The definition made by the helper has two elements, and both arrive in the other drawing.
    EXPECT_EQ(target.GetDtbCtrl()->GetRecordCount(into), before + 2);

    // A placement whose definition cannot be read changes nothing.
    const std::uint32_t dangling = zucv_testing::Placement(fig, 9999, "BaseModule::Figure::gone");
    // Its link, 9999, names no definition, so the attribute is found and the read after it fails:
    // -20 and not -2.
    CQoDtbRecord orphan;
    ASSERT_GE(fig.GetDtbCtrl()->Read(standard, dangling, &orphan), 0);
    EXPECT_EQ(CZuCvSymbolProcCtrl::ExpandSymbolRecord(&orphan, &target, target.GetDtbCtrl()->GetPtr(into)), -20);
    EXPECT_EQ(target.GetDtbCtrl()->GetRecordCount(into), before + 2);

    CQoDtbRecord plain;
    DtLine l{{0, 0}, {1, 1}};
    plain.SetDtLine(&l);
    // The drawing is set so that -2 comes from the missing arrangement attribute; a record without
    // a drawing would give the same code earlier.
    plain.SetFig(&fig);
    EXPECT_EQ(CZuCvSymbolProcCtrl::ExpandSymbolRecord(&plain, &target, target.GetDtbCtrl()->GetPtr(into)), -2);
}

}  // namespace

namespace {

// A drawing whose "STANDARD DTB" holds a group with one placed symbol in it; the
// definition has two unit lines from the origin.
struct GroupedSymbol {
    CZuCvFig fig;
    // Bound to fig's database control, so fig has to stay declared before it.
    CQoDtbCtrl& ctrl = *fig.GetDtbCtrl();
    int standard = -1;
    std::uint32_t def = 0, group = 0, placed = 0, mark = 0;

    // With extended the placement carries pen 3 and colour 5 under the tag in sign. A link other
    // than 0 replaces the real definition's number, which lets a test point the placement at
    // nothing.
    explicit GroupedSymbol(bool extended, const char* sign = "AG2", std::uint32_t link = 0) {
        fig.InitZuCvFig();
        standard = ctrl.FindName("STANDARD DTB");
        def = zucv_testing::Definition(fig, "BaseModule::Figure::part", 2001);
        // The group stays open while the symbol is placed, so the placement becomes its child; the
        // ends below close the symbol first and the group second.
        const int g = ctrl.WriteNodeBegin(standard, "BaseModule::Group::", 0, &group);
        CQoArrangeCtrl arrange(&fig);
        _ArrangeExAttr2 attr{};
        attr.ExAttr.Pos = {50, 50};
        attr.ExAttr.Angle = 90;
        attr.ExAttr.Zoom = {2, 2};
        attr.ExAttr.Link = link != 0 ? link : def;
        if (extended) {
            attr.ExAttr.Cond = SMBCOND_EXATTR2;
            attr.Pen = 3;
            attr.Color = 5;
            placed = arrange.WriteBegin(standard, 0, "BaseModule::Figure::part", 0, &attr, nullptr);
            // The kernel signs the extended form itself: a test of another tag rewrites it.
            if (std::string(sign) != "AG2") {
                CQoDtbRecord rec;
                ctrl.Read(standard, placed, &rec);
                std::uint32_t size = 0;
                _ArrangeExAttr* stored = CQoArrangeProc::GetArrangeExAttr(&rec, &size);
                // The tag lies right behind the first 340 bytes. Four bytes are copied, the
                // closing zero included, so sign has to be three characters long.
                std::memcpy(reinterpret_cast<char*>(stored) + 340, sign, 4);
                ctrl.Update(rec);
            }
        } else {
            placed = arrange.WriteBegin(standard, 0, "BaseModule::Figure::part", 0, &attr.ExAttr, nullptr);
        }
        arrange.WriteEnd(standard);
        ctrl.WriteNodeEnd(standard, g);
        // Taken last, after the group and the symbol are written, so that Lines() sees only what a
        // test adds. With a mark of 10 it starts reading at record 11.
        mark = static_cast<std::uint32_t>(ctrl.GetRecordCount(standard));
    }
    // Reads the record afresh each time, so a deletion made since the set-up shows in the copy
    // returned.
    CQoDtbRecord Placed() {
        CQoDtbRecord rec;
        ctrl.Read(standard, placed, &rec);
        return rec;
    }
    // The live lines written into "STANDARD DTB" since the set-up, in reading order.
    std::vector<CQoDtbRecord> Lines() {
        std::vector<CQoDtbRecord> lines;
        for (std::uint32_t n = mark + 1; n <= static_cast<std::uint32_t>(ctrl.GetRecordCount(standard)); ++n) {
            CQoDtbRecord rec;
            // Failed reads, deleted records and anything that is not a line are passed over, so
            // the result may be shorter than the number of records added.
            if (ctrl.Read(standard, n, &rec) >= 0 && rec.IsDelete() == 0 && rec.IsLineType() != 0) lines.push_back(rec);
        }
        return lines;
    }
};

TEST(ZuCvSymbolProcCtrl, BreakUpPlacesTheElementsAndTakesTheExtendedPenAndColour) {
    GroupedSymbol d(true);
    // The stored attribute has to be long enough for the extended form; otherwise the pen and
    // colour checks below would fail for a reason that lies in the set-up.
    const std::uint32_t size = d.Placed().GetDtbRecordPtr()->ExAttr.Length;
    ASSERT_GE(size, 396u);
    CQoDtbRecord placed = d.Placed();
    ASSERT_EQ(CZuCvSymbolProcCtrl::RemoveGroupSymbol(&placed, 0xFFFF), 1);
    // The local copy was read before the call, so the deletion is looked up in the database again.
    EXPECT_NE(d.Placed().IsDelete(), 0);
    std::vector<CQoDtbRecord> lines = d.Lines();
    ASSERT_EQ(lines.size(), 2u);
    // (0,0)-(1,0) scaled by 2, turned by 90 degrees and moved to (50, 50).
    DtLine first{};
    lines[0].GetDtLine(&first);
    EXPECT_NEAR(first.Start.x, 50, 1e-9);
    EXPECT_NEAR(first.Start.y, 50, 1e-9);
    EXPECT_NEAR(first.End.x, 50, 1e-9);
    EXPECT_NEAR(first.End.y, 52, 1e-9);
    // The definition's lines have neither this pen nor this colour, as the next test relies on, so
    // 3 and 5 can only come from the placement. The layer stays 0 because 0xFFFF asks for no
    // exchange.
    for (CQoDtbRecord& l : lines) {
        EXPECT_EQ(l.GetPen(), 3);
        EXPECT_EQ(l.GetColorNo(), 5);
        EXPECT_EQ(l.GetLayNo(), 0u);
    }
}

TEST(ZuCvSymbolProcCtrl, BreakUpWithoutTheAg2TagKeepsTheElementsColours) {
    // The first round has no extended block at all, and sign goes unused. The second has the
    // condition bit set but a foreign tag, so the bit alone must not bring in pen 3 and colour 5.
    for (bool extended : {false, true}) {
        GroupedSymbol d(extended, "XY2");
        CQoDtbRecord placed = d.Placed();
        ASSERT_EQ(CZuCvSymbolProcCtrl::RemoveGroupSymbol(&placed, 0xFFFF), 1);
        for (CQoDtbRecord& l : d.Lines()) {
            EXPECT_NE(l.GetPen(), 3);
            EXPECT_NE(l.GetColorNo(), 5);
        }
    }
}

TEST(ZuCvSymbolProcCtrl, BreakUpRefusesALayerTheDrawingDoesNotHave) {
    GroupedSymbol d(true);
    CQoDtbRecord placed = d.Placed();
    // The layer is checked before the work set is opened, which is why the symbol is still live
    // and no line has been added.
    EXPECT_EQ(CZuCvSymbolProcCtrl::RemoveGroupSymbol(&placed, 4000), CZuCvSymbolProcCtrl::kBadLayer);
    EXPECT_EQ(d.Placed().IsDelete(), 0);
    EXPECT_TRUE(d.Lines().empty());

    // A layer it has takes every element.
    CQoLayer seven;
    seven.SetName("L7");
    ASSERT_GE(d.fig.GetLayerCtrl()->Add(seven, 7), 0);
    const int layer = 7;
    // The same record copy serves again: the refused call changed neither it nor the drawing.
    ASSERT_EQ(CZuCvSymbolProcCtrl::RemoveGroupSymbol(&placed, layer), 1);
    std::vector<CQoDtbRecord> lines = d.Lines();
    ASSERT_EQ(lines.size(), 2u);
    for (CQoDtbRecord& l : lines) EXPECT_EQ(l.GetLayNo(), static_cast<unsigned>(layer));
}

TEST(ZuCvSymbolProcCtrl, BreakUpOfAnUnreadableDefinitionChangesNothing) {
    GroupedSymbol d(true, "AG2", 9999);
    CQoDtbRecord placed = d.Placed();
    const long before = d.ctrl.GetRecordCount(d.standard);
    // The code comes straight from ExpandSymbolRecord. By then only the work set has been opened,
    // so the record count must match exactly.
    EXPECT_EQ(CZuCvSymbolProcCtrl::RemoveGroupSymbol(&placed, 0xFFFF), -20);
    EXPECT_EQ(d.Placed().IsDelete(), 0);
    EXPECT_EQ(d.ctrl.GetRecordCount(d.standard), before);
}

// The children of a definition, counted.
int DefinitionChildren(CZuCvFig& fig, std::uint32_t def) {
    CQoDtbRecord rec;
    // -1 keeps an unreadable definition apart from a readable one without children, which gives 0.
    if (fig.GetDtbCtrl()->Read(fig.GetDtbCtrl()->GetArrangeDtb(), def, &rec) < 0) return -1;
    int count = 0;
    rec.LoopChildLink(
        0x400,
        [](std::uint32_t, CQoDtbRecord* child, long n) {
            // Deleted children stay out of the count, so elements that a replacement removes do
            // not add to the new ones.
            if (child->IsDelete() == 0) ++*reinterpret_cast<int*>(n);
            return 0;
        },
        reinterpret_cast<long>(&count));
    return count;
}

TEST(ZuCvSymbolProcCtrl, ReplacementPutsTheSymbolFileIntoTheDefinition) {
    SymbolFile file;
    CZuCvFig symbol;
    symbol.InitZuCvFig();
    symbol.SetPathName(file.path.string().c_str());
    const int standard = symbol.GetDtbCtrl()->FindName("STANDARD DTB");
    LinAttr line{};
    // Three lines, to (1, 2), (2, 2) and (3, 2), against the two in the target's definition, so
    // the count alone shows whose elements it holds.
    for (int i = 0; i < 3; ++i) symbol.GetDtbCtrl()->Write(standard, 0, DtLine{{0, 0}, {1.0 + i, 2}}, line);
    CZuCvSymbolProcCtrl ctrl;
    ctrl.SetData(&symbol);

    CZuCvFig target;
    const std::string name = "BaseModule::Figure::" + file.path.stem().string();
    const std::uint32_t def = zucv_testing::Definition(target, name.c_str(), 2001);
    const std::uint32_t placed = zucv_testing::Placement(target, def, name.c_str());
    ASSERT_EQ(DefinitionChildren(target, def), 2);

    // Nothing for the symbol itself or without a definition.
    EXPECT_EQ(ctrl.SymbolReplace(&symbol, def), 0);
    EXPECT_EQ(ctrl.SymbolReplace(&target, 0), 0);
    EXPECT_EQ(DefinitionChildren(target, def), 2);

    EXPECT_NE(ctrl.SymbolReplace(&target, def), 0);
    EXPECT_EQ(ctrl.GetTargetFig(), &target);
    // 3 means the old elements were replaced; adding the new ones to them would give 5.
    EXPECT_EQ(DefinitionChildren(target, def), 3);
    // The placement still names the definition, which now carries the file's stamp.
    CQoDtbRecord rec;
    target.GetDtbCtrl()->Read(target.GetDtbCtrl()->FindName("STANDARD DTB"), placed, &rec);
    EXPECT_EQ(CQoArrangeProc::GetArrangeExAttr(&rec)->Link, def);
    ctrl.SetData(&symbol);
    // The same question answers 1 for a definition made with 2001, so 0 shows that the replacement
    // renewed the stamp. The output pointer may be null.
    EXPECT_EQ(ctrl.IsSymbolReplace(&target, nullptr), 0);
}

TEST(ZuCvSymbolProcCtrl, ReplacementFromAMissingSymbolFileDoesNothing) {
    CZuCvFig symbol;
    symbol.InitZuCvFig();
    symbol.SetPathName((fs::temp_directory_path() / "zucv_no_such_symbol.zcv").string().c_str());
    CZuCvSymbolProcCtrl ctrl;
    ctrl.SetData(&symbol);
    CZuCvFig target;
    // The definition carries the missing file's name, so the 0 below is not the result of a name
    // that does not match.
    const std::uint32_t def = zucv_testing::Definition(target, "BaseModule::Figure::zucv_no_such_symbol", 2001);
    EXPECT_EQ(ctrl.SymbolReplace(&target, def), 0);
    // Still the two elements it was made with: a refused replacement must not empty the definition
    // first.
    EXPECT_EQ(DefinitionChildren(target, def), 2);
}

}  // namespace
