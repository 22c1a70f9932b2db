// Sheets: the stored SheetInfo, names and scales, display conditions, adding and removing,
// and sheets kept through the figure file.
#include "cad/convkernel/drawing/zucv_sheet.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/convkernel/base/convkernel_testing.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "platform/files/test_folder.h"
#include "platform/mfc/exceptions.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes InfoBytes(CZuCvSheet* sheet) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(sheet->GetSheetInfo());
    return Bytes(p, p + sizeof(SheetInfo));
}

TEST(ZuCvSheet, ANewSheetsInformation) {
    CZuCvFig fig;
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
    EXPECT_EQ(sheets.Add(nullptr), -1);
    EXPECT_EQ(sheets.Add("用紙"), 0);  // the layout paper's number; nothing is made
    const int no = sheets.Add("平面図");
    EXPECT_EQ(no, 1);
    EXPECT_EQ(sheets.Add("平面図"), -1);
    CZuCvSheet* sheet = sheets.GetSheet(no);
    ASSERT_NE(sheet, nullptr);
    EXPECT_STREQ(sheet->CQoDtb::GetName(), "BaseModule::Figure::[#FM]_部分図");
    EXPECT_EQ(sheets.Add("断面図"), 2);
    EXPECT_STREQ(sheets.GetSheet(2)->CQoDtb::GetName(), "BaseModule::Figure::[#FM]_部分図 (1)");

    // The stored bytes: name, flags 1, shown and selectable, mathematical, 1:1, number 1.
    Bytes want(318, 0);
    const std::string name = "平面図";
    std::memcpy(want.data(), name.data(), name.size());
    const std::uint32_t words[] = {1, 2, 0, 1, 1, 1, 1, 1, 1};
    std::memcpy(want.data() + 250, words, sizeof words);
    EXPECT_EQ(InfoBytes(sheet), want);

    EXPECT_EQ(sheets.GetSheetCount(1), 3);
    EXPECT_EQ(sheets.GetSheetCount(0), 2);
    EXPECT_EQ(sheets.GetLayoutPaper()->IsSheetDtb(0), 0);
    EXPECT_EQ(sheets.GetLayoutPaper()->IsSheetDtb(1), 1);
    EXPECT_EQ(sheets.GetLayoutPaper()->GetName().str(), "用紙");
    EXPECT_EQ(sheets.GetSheet("断面図"), sheets.GetSheet(2));
    EXPECT_EQ(sheets.GetSheet("用紙"), sheets.GetLayoutPaper());
    EXPECT_EQ(sheets.GetMaxSheetNo(), 2);
    EXPECT_EQ(sheets.SheetNoToIndex(2), 2);
    EXPECT_EQ(sheets.IndexToSheetNo(1), 1);
    EXPECT_EQ(sheets.GetSheetNoFromDtbNo(sheets.SheetNoToDtbNo(2)), 2);
}

TEST(ZuCvSheet, ScalesNamesAndConditions) {
    CZuCvFig fig;
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
    CZuCvSheet* a = sheets.GetSheet(sheets.Add("部分図"));
    EXPECT_EQ(a->SetScale(1, 100, 0, 0), 1);
    CString text;
    EXPECT_EQ(a->GetNameEx(text, 0), 1);
    EXPECT_EQ(text.str(), "部分図(1/100)");
    EXPECT_EQ(a->IsScaleXY(), 0);
    EXPECT_DOUBLE_EQ(a->GetArrangeParam()->Zoom.y, 0.01);
    EXPECT_EQ(a->SetScale(1, 100, 1, 50), 1);
    EXPECT_EQ(a->IsScaleXY(), 1);
    EXPECT_EQ(a->GetNameEx(text, 0), 1);
    EXPECT_EQ(text.str(), "部分図(1/100 : 1/50)");
    EXPECT_EQ(a->GetNameEx(text, 2), 0);
    int nx = 0, dy = 0;
    const DPoint s = a->GetScale(&nx, nullptr, nullptr, &dy);
    EXPECT_EQ(nx, 1);
    EXPECT_EQ(dy, 50);
    EXPECT_DOUBLE_EQ(s.y, 0.02);
    EXPECT_EQ(a->SetScale(0, 100, 1, 1), 0);
    EXPECT_EQ(sheets.GetLayoutPaper()->SetScale(1, 2, 1, 2), 0);
    EXPECT_EQ(sheets.GetLayoutPaper()->GetNameEx(text, 1), 0);

    const struct {
        unsigned value;
        std::uint32_t bits;
    } conditions[] = {{0, 0x201}, {1, 0x001}, {2, 0}};
    for (const auto& c : conditions) {
        EXPECT_EQ(a->SetDispCondition(c.value), 1);
        EXPECT_EQ(a->GetCondition() & 0x201u, c.bits) << c.value;
        EXPECT_EQ(a->GetDispCondition(), c.value);
    }
    a->SetGrayCondition(1);
    EXPECT_EQ(a->GetColorNo(), 0x1000A);
    a->SetGrayCondition(0);
    EXPECT_EQ(a->GetColorNo(), -1);
    // A name of 300 characters keeps 249 and the zero.
    a->SetName(std::string(300, 'n').c_str());
    EXPECT_EQ(a->GetName().str(), std::string(249, 'n'));
}

TEST(ZuCvSheet, ThreeSheetsThroughTheFigureFile) {
    platform::files::TestFolder folder("zucv-sheets");
    const std::string path = folder.path() + "/sheets.qvx";
    Bytes first, second;
    {
        CZuCvFig fig;
        CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
        CZuCvSheet* a = sheets.GetSheet(sheets.Add("平面図"));
        CZuCvSheet* b = sheets.GetSheet(sheets.Add("縦断図"));
        const int gone = sheets.Add("削除図");
        a->SetScale(1, 100, 0, 0);
        b->SetScale(1, 100, 1, 50);
        b->SetCoordinate(0);
        EXPECT_EQ(sheets.Remove(0), 0);
        EXPECT_EQ(sheets.Remove(gone), 1);
        CQoDtb* removed = fig.GetDtbCtrl()->GetPtr("BaseModule::Figure::[#FM]_部分図 (2)");
        ASSERT_NE(removed, nullptr);
        EXPECT_EQ(removed->GetCondition(), 0x301u);
        EXPECT_EQ(sheets.GetSheet(gone), nullptr);
        EXPECT_EQ(sheets.GetSheetCount(0), 2);
        first = InfoBytes(a);
        second = InfoBytes(b);
        sheets.SheetToDtbName();
        ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
    }
    CZuCvFig back;
    ASSERT_EQ(back.Load(path.c_str(), 0, 1), 1);
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&back);
    sheets.DtbToSheetName();
    EXPECT_STREQ(sheets.GetLayoutPaper()->GetSheetInfo()->Name, ZuCvString(16412));
    EXPECT_EQ(sheets.GetSheetCount(0), 2);
    ASSERT_NE(sheets.GetSheet("平面図"), nullptr);
    ASSERT_NE(sheets.GetSheet("縦断図"), nullptr);
    EXPECT_STREQ(sheets.GetSheet("縦断図")->CQoDtb::GetName(), "BaseModule::Figure::[#FG]_縦断図");
    EXPECT_EQ(InfoBytes(sheets.GetSheet("平面図")), first);
    EXPECT_EQ(InfoBytes(sheets.GetSheet("縦断図")), second);
    EXPECT_DOUBLE_EQ(sheets.GetSheet("縦断図")->GetArrangeParam()->Zoom.y, 0.02);
}

}  // namespace

namespace {

TEST(ZuCvSheetCtrl, ActiveSheetAndConditions) {
    CZuCvFig fig;
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
    const int a = sheets.Add("A");
    const int b = sheets.Add("B");
    EXPECT_EQ(sheets.SetActiveNo(-1), 0);
    EXPECT_EQ(sheets.SetActiveNo(42), 0);
    ASSERT_EQ(sheets.SetActiveNo(a), 1);
    EXPECT_EQ(sheets.GetActiveNo(), a);
    // Hiding all keeps the active sheet shown; the others take the stored condition.
    EXPECT_EQ(sheets.SetDispCondition(-1, 0), 1);
    EXPECT_EQ(sheets.GetSheet(a)->GetCondition() & 0x201u, 0u);
    EXPECT_EQ(sheets.GetSheet(b)->GetCondition() & 0x201u, 0x201u);
    EXPECT_EQ(sheets.GetDispCondition(a), 0u);
    EXPECT_EQ(sheets.SetGrayCondition(-1, 1, 1), 1);
    EXPECT_EQ(sheets.GetSheet(b)->GetColorNo(), 0x1000A);
    EXPECT_EQ(sheets.GetSheet(a)->GetColorNo(), -1);
    // Changing the active sheet gives the previous one its stored state back.
    ASSERT_EQ(sheets.SetActiveNo(b), 1);
    EXPECT_EQ(sheets.GetSheet(a)->GetCondition() & 0x201u, 0x201u);
    EXPECT_EQ(sheets.GetSheet(a)->GetColorNo(), 0x1000A);
    EXPECT_EQ(sheets.GetSheet(b)->GetCondition() & 0x201u, 0u);

    {
        CAutoSheetDispCond shown(&sheets, 0);
        EXPECT_EQ(sheets.GetSheet(a)->GetCondition() & 0x200u, 0u);
    }
    EXPECT_EQ(sheets.GetSheet(a)->GetCondition() & 0x200u, 0x200u);  // stored 0: hidden again
    EXPECT_EQ(sheets.GetSheet(b)->GetCondition() & 0x200u, 0u);      // the active one is shown
}

TEST(ZuCvSheetCtrl, MoveAndSwapRenumberTheDatabases) {
    CZuCvFig fig;
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
    const int a = sheets.Add("A");
    const int b = sheets.Add("B");
    const int c = sheets.Add("C");
    auto order = [&] {
        std::string names;
        for (int i = 0; i < sheets.GetSheetCount(1); ++i) names += sheets.GetAt(i)->GetName().str() + ",";
        return names;
    };
    EXPECT_EQ(order(), "用紙,A,B,C,");
    EXPECT_EQ(sheets.Move(3, 1), 1);
    EXPECT_EQ(order(), "用紙,C,A,B,");
    EXPECT_EQ(sheets.Move(1, 3), 1);
    EXPECT_EQ(order(), "用紙,A,B,C,");
    for (int i = 0; i < sheets.GetDtbCount(); ++i)
        if (sheets.GetPtr(i) != nullptr) { EXPECT_EQ(sheets.GetPtr(i)->GetDtbNo(), i); }
    EXPECT_THROW(sheets.Move(9, 0), CInvalidArgException);

    ASSERT_EQ(sheets.SetActiveNo(a), 1);
    EXPECT_EQ(sheets.Swap(a, c), 1);
    EXPECT_EQ(order(), "用紙,C,B,A,");
    EXPECT_EQ(sheets.GetActiveNo(), a);  // the active database follows the sheet
    EXPECT_EQ(sheets.Swap(0, b), 0);
    CStringArray names;
    EXPECT_EQ(sheets.GetNameList(&names, 1), 3);
    EXPECT_EQ(sheets.GetNameList(nullptr, 0), 0);
    EXPECT_EQ(names[0].str(), "C(1/1)");
}

}  // namespace

namespace {

TEST(ZuCvSheetCtrl, CopiesOfSheetInformation) {
    CZuCvFig from;
    CZuCvSheetCtrl& a = *ZuCvSheetCtrl(&from);
    CZuCvSheet* source = a.GetSheet(a.Add("平面図"));
    source->SetScale(1, 200, 0, 0);
    source->SetBase({10, 20});
    source->SetDispCondition(1);
    EXPECT_EQ(source->HasEnableData(), 0);

    CZuCvFig to;
    CZuCvSheetCtrl& b = *ZuCvSheetCtrl(&to);
    b.Add("既存");
    b.CopyInfo(&a);
    CZuCvSheet* copy = b.GetSheet("平面図");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSheetNo(), 2);               // its own number
    EXPECT_EQ(copy->GetDispCondition(), 2u);        // and its own display condition
    EXPECT_EQ(copy->EqualSheetInfo(source), 1);     // the source's scale and place
    EXPECT_EQ(b.AddSheetInfo(source, nullptr), 2);  // a second copy is the same sheet

    CString name = "平面図";
    EXPECT_EQ(b.AddEx(name), 3);
    EXPECT_EQ(name.str(), "平面図(1)");
    EXPECT_EQ(b.GetLayoutPaper()->SetDtbName("x"), 0);
}

}  // namespace

namespace {

TEST(ZuCvSheetCtrl, SubEntityBracketsExcludeOnlyTheSxfProcesses) {
    CStringList& excluded = qoGetFigManager().RefExclusionList();
    const auto before = convkernel_testing::Strings(excluded);
    excluded.AddTail("CMine*");
    CZuCvSheetCtrl::ZuCvBeginSubEntityEnabled();
    CZuCvSheetCtrl::ZuCvBeginSubEntityEnabled();
    EXPECT_EQ(convkernel_testing::Strings(excluded), (std::vector<std::string>{"CQoSxf*"}));
    CZuCvSheetCtrl::ZuCvEndSubEntityEnabled();
    EXPECT_EQ(convkernel_testing::Strings(excluded), (std::vector<std::string>{"CQoSxf*"}));
    CZuCvSheetCtrl::ZuCvEndSubEntityEnabled();
    std::vector<std::string> want = before;
    want.push_back("CMine*");
    EXPECT_EQ(convkernel_testing::Strings(excluded), want);
    EXPECT_EQ(CZuCvSheetCtrl::g_DisableEntityList.GetCount(), 0);
    excluded.RemoveTail();
}

}  // namespace
