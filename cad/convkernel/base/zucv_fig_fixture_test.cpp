// The host fixture: a blank A1 drawing with layers, saved as ".QVX", reloaded and walked;
// union-node answers; a missing sample file.
#include "cad/convkernel/base/zucv_fig_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/testdata/zucv_qvx_testing.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_layer.h"
#include "platform/files/test_folder.h"

namespace {

// Names in the layer control's index order; the tests take back() as the layer added last.
std::vector<std::string> LayerNames(CQoFig& fig) {
    std::vector<std::string> names;
    for (int i = 0; i < fig.GetLayerCtrl()->GetCount(); ++i) names.emplace_back(fig.GetLayerCtrl()->GetAt(i)->GetName());
    return names;
}

// A global because the walk takes a plain function pointer, which cannot carry a capture. Each
// test sets it to 0 before its walk.
int g_walked = 0;
int CountRecord(std::uint32_t, CQoDtbRecord*, long) {
    ++g_walked;
    return 0;
}

// The own drawing format for the figure manager, and a folder for its files.
struct QvxFiles {
    explicit QvxFiles(const char* name) : folder(name) {}
    zucv_testing::QvxConverter qvx;
    zucv_testing::CTestQvxFigConv figConv;
    // Declared after qvx, whose address it takes. Members are built in declaration order and
    // destroyed in reverse, so the converter exists for as long as it is listed.
    zucv_testing::Listed listed{&qvx};
    platform::files::TestFolder folder;
};

TEST(ZuCvCustomFigTest, BlankA1DrawingWithLayersSavedReloadedAndWalked) {
    QvxFiles files("zucv-fig-fixture");
    const std::string path = files.folder.path() + "/scratch.qvx";
    // Kept outside the block below, because the layer name is compared after the fixtures are
    // gone.
    std::vector<std::string> added;
    {
        // Both fixtures end with this block, so the checks after it see just what was read back
        // from the disk.
        CZuCvCustomFigTest first;
        // Made as the kernel makes drawings: a converter-kernel drawing, not a plain one.
        EXPECT_NE(dynamic_cast<CZuCvFig*>(static_cast<CQoFig*>(first.GetFig())), nullptr);
        DRect area{};
        first.GetFig()->GetFigInt()->GetArea(&area);
        EXPECT_DOUBLE_EQ(area.Max.x, 841);
        EXPECT_DOUBLE_EQ(area.Max.y, 594);
        EXPECT_STREQ(ZuCvSheetCtrl(first.GetFig())->GetActiveSheet()->GetName(), "新規シート1");
        CZuCvCustomFigTest second;
        ASSERT_GE(first.AddLayer(), 0);
        ASSERT_GE(second.AddLayer(), 0);
        const std::string a = LayerNames(*first.GetFig()).back(), b = LayerNames(*second.GetFig()).back();
        ASSERT_EQ(a.rfind("newlayer", 0), 0u);
        // substr(8) skips the eight letters of "newlayer": "newlayer3" and "newlayer4" give 3 and
        // 4. The difference is tested rather than the numbers, since other fixtures in the process
        // may have moved the counter already.
        EXPECT_EQ(std::stoi(b.substr(8)), std::stoi(a.substr(8)) + 1);  // one counter for all fixtures
        added.push_back(a);
        LinAttr attr{};
        const int dtb = ZuCvSheetCtrl(first.GetFig())->GetActiveSheet()->GetDtbNo();
        // Puts a line into the active sheet's database, so that the saved drawing has more in it
        // than a layer.
        first.GetFig()->GetDtbCtrl()->Write(dtb, 0, DtLine{{0, 0}, {100, 50}}, attr);
        first.Save(path.c_str());
    }
    ASSERT_TRUE(std::filesystem::exists(path));
    CZuCvFig loaded;
    ASSERT_EQ(GetZuCvFigManager().DoLoad(path.c_str(), &loaded, nullptr, nullptr, 1, 0), 1);
    const std::vector<std::string> names = LayerNames(loaded);
    // Searched for by name, not by position, so further layers in the loaded drawing do not
    // matter.
    EXPECT_NE(std::find(names.begin(), names.end(), added[0]), names.end());
    g_walked = 0;
    loaded.GetDtbCtrl()->DtbLoopRead(0, 0x401, CountRecord, 0);
    // A lower bound: the test needs the callback to have run and does not fix how many records a
    // loaded drawing holds.
    EXPECT_GE(g_walked, 1);
}

TEST(ZuCvCustomFigTest, UnionAnswerAndMissingSampleFile) {
    CZuCvCustomFigTest fixture;
    CQoDtbCtrl* ctrl = fixture.GetFig()->GetDtbCtrl();
    const int dtb = ctrl->FindName("STANDARD DTB");
    std::uint32_t node = 0;
    // The line written before WriteNodeEnd becomes a child of this node. The node's own element
    // number goes to node, for the second half of the test.
    const int u = ctrl->WriteNodeBegin(dtb, "BaseModule::Union::部品A", 0, &node);
    LinAttr attr{};
    const long child = ctrl->Write(dtb, 0, DtLine{{0, 0}, {1, 1}}, attr);
    ctrl->WriteNodeEnd(dtb, u);
    CQoDtbRecord rec;
    ASSERT_GE(ctrl->Read(dtb, static_cast<std::uint32_t>(child), &rec), 0);
    int dtbNo = -1;
    std::uint32_t elemNo = 0;
    // A marker value, to tell a name that was set from one that was left alone.
    CString name = "unchanged";
    EXPECT_EQ(CZuCvCustomFigTest::GetAnswer(&rec, &dtbNo, &elemNo, name), 1);
    EXPECT_EQ(dtbNo, dtb);
    EXPECT_EQ(elemNo, static_cast<std::uint32_t>(child));
    EXPECT_STREQ(name.GetString(), "部品A");

    // The node itself has no union node as its parent. GetAnswer must return 0 and leave the name,
    // although it has a valid record to read.
    CQoDtbRecord top;
    ASSERT_GE(ctrl->Read(dtb, node, &top), 0);
    name = "unchanged";
    EXPECT_EQ(CZuCvCustomFigTest::GetAnswer(&top, &dtbNo, &elemNo, name), 0);
    EXPECT_STREQ(name.GetString(), "unchanged");

    g_walked = 0;
    // The load fails before the walk starts, so the counter must still be 0.
    EXPECT_EQ(fixture.TestFileData("no_such_drawing.qvx", CountRecord), 0);
    EXPECT_EQ(g_walked, 0);
}

TEST(ZuCvCustomFigTest, ASymbolFileIsPlacedIntoTheActiveSheet) {
    QvxFiles files("zucv-fig-fixture-symbol");
    // The stem "valve" matters: the definition looked up below is named after it.
    const std::string path = files.folder.path() + "/valve.qvx";
    {
        CZuCvFig symbol;
        LinAttr attr{};
        const int dtb = symbol.GetDtbCtrl()->FindName("STANDARD DTB");
        symbol.GetDtbCtrl()->Write(dtb, 0, DtLine{{0, 0}, {10, 0}}, attr);
        ASSERT_EQ(GetZuCvFigManager().DoSave(path.c_str(), &symbol, nullptr, nullptr, nullptr, 0), 1);
    }
    CZuCvCustomFigTest fixture;
    // Counted after the fixture is built, so its drawing is included and a symbol drawing left
    // behind would show as one more.
    const int figures = qoGetFigManager().GetCount();
    CQoArrangeParam place;
    place.Pos = {100, 50};
    place.Zoom = {2, 2};
    // With a null target the symbol goes into the fixture's own drawing.
    const std::uint32_t placed = fixture.WriteSymbol(&place, path.c_str(), nullptr);
    ASSERT_NE(placed, 0u);
    // The loaded symbol drawing is gone again and the fixture's drawing stays active.
    EXPECT_EQ(qoGetFigManager().GetCount(), figures);
    EXPECT_EQ(qoGetFigManager().GetActive(), static_cast<CQoFig*>(fixture.GetFig()));
    // A placement in the active sheet's database of a definition named after the file.
    CQoDtbCtrl* ctrl = fixture.GetFig()->GetDtbCtrl();
    const int sheetDtb = ZuCvSheetCtrl(fixture.GetFig())->GetActiveSheet()->GetDtbNo();
    CQoDtbRecord rec;
    ASSERT_GE(ctrl->Read(sheetDtb, placed, &rec), 0);
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&rec);
    ASSERT_NE(attr, nullptr);
    EXPECT_EQ(attr->Link, CQoArrangeCtrl(fixture.GetFig()).Find("BaseModule::Figure::valve"));
    // The equality above would also hold with 0 on both sides, so the link is checked against 0
    // separately.
    EXPECT_NE(attr->Link, 0u);

    // Into another drawing: its active sheet; a file that cannot be read writes nothing.
    CZuCvCustomFigTest other;
    // Called on one fixture with the other's drawing as target: the record must be found in the
    // target's sheet.
    const std::uint32_t there = fixture.WriteSymbol(&place, path.c_str(), other.GetFig());
    ASSERT_NE(there, 0u);
    const int otherDtb = ZuCvSheetCtrl(other.GetFig())->GetActiveSheet()->GetDtbNo();
    ASSERT_GE(other.GetFig()->GetDtbCtrl()->Read(otherDtb, there, &rec), 0);
    EXPECT_NE(CQoArrangeProc::GetArrangeExAttr(&rec), nullptr);
    // Taken after the first placement, so that an unchanged count shows the failed load added no
    // record.
    const long before = ctrl->GetRecordCount(sheetDtb);
    EXPECT_EQ(fixture.WriteSymbol(&place, (files.folder.path() + "/missing.qvx").c_str(), nullptr), 0u);
    EXPECT_EQ(ctrl->GetRecordCount(sheetDtb), before);
}

}  // namespace
