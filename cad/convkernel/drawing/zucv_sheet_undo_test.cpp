// Sheet undo records: the stored block, undo and redo of a creation, a removal, a swap and
// an edit through the drawing's undo control, a damaged block, and the redraw record.
#include "cad/convkernel/drawing/zucv_sheet_undo.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/convkernel/drawing/zucv_golden_testing.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes InfoBytes(CZuCvSheet* sheet) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(sheet->GetSheetInfo());
    return Bytes(p, p + sizeof(SheetInfo));
}

// A drawing with two partial drawings and an enabled undo control.
struct SheetUndo : ::testing::Test {
    CZuCvFig fig;
    CZuCvSheetCtrl* sheets = nullptr;
    CQoUndoCtrl* undo = nullptr;
    int one = 0, two = 0;
    void SetUp() override {
        fig.InitZuCvFig();
        sheets = ZuCvSheetCtrl(&fig);
        one = sheets->Add("平面図");
        two = sheets->Add("断面図");
        ASSERT_GT(one, 0);
        ASSERT_GT(two, one);
        undo = fig.GetUndoCtrl();
        if (undo->IsEnable() == 0) undo->Initialize(fig.GetDtbCtrl());
        ASSERT_EQ(undo->IsEnable(), 1);
    }
    template <class Describe>
    void Record(const char* label, Describe describe) {
        ASSERT_EQ(undo->StartBlock(label), 0);
        CZuCvSheetUndo rec(&fig);
        ASSERT_EQ(describe(rec), 1);
        ASSERT_EQ(rec.Write(), 1);
        EXPECT_EQ(rec.GetRecNewLength(), 0u);
        undo->EndBlock(label);
    }
    std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (int i = 0; i < sheets->GetSheetCount(1); ++i) names.emplace_back(sheets->GetAt(i)->GetSheetInfo()->Name);
        return names;
    }
};

TEST_F(SheetUndo, TheStoredBlockMatchesItsGolden) {
    CZuCvSheetUndo rec(&fig);
    ASSERT_EQ(rec.OperationMoveSheet(1, 2), 1);
    ASSERT_EQ(rec.GetRecNewLength(), 972u);
    const Bytes stored(rec.GetRecNew(), rec.GetRecNew() + 972);
    EXPECT_EQ(stored, convkernel_testing::ReadGoldens("sheet_undo_swap.hex").at("ZuCvSheetUndo::Block"));
    EXPECT_EQ(rec.GetStatus(), 3);
    EXPECT_STREQ(rec.GetRuntimeClass()->m_lpszClassName, "CZuCvSheetUndo");

    CZuCvSheetUndo loose;
    EXPECT_EQ(loose.OperationMoveSheet(1, 2), 0);
    EXPECT_EQ(loose.Write(), 0);
    EXPECT_EQ(loose.DoUndo(), 0);
    EXPECT_EQ(rec.OperationCreateDtb(999), 0);
    EXPECT_EQ(rec.OperationEditSheet(1, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(SheetUndo, CreationUndoneRemovesTheSheetAndRedoBringsItBack) {
    CZuCvSheet* sheet = sheets->GetSheet(two);
    const int dtbNo = sheet->GetDtbNo();
    sheets->SetActiveNo(two);
    const std::uint32_t before = sheet->GetCondition();
    Record("create", [&](CZuCvSheetUndo& rec) { return rec.OperationCreateDtb(dtbNo); });
    ASSERT_EQ(undo->DoUndo(), 1);
    EXPECT_EQ(fig.GetDtbCtrl()->GetPtr(dtbNo)->GetCondition(), 0x301u);
    EXPECT_EQ(fig.GetDtbCtrl()->GetActiveDtbNo(), fig.GetDtbCtrl()->FindName("STANDARD DTB"));
    ASSERT_EQ(undo->DoRedo(), 1);
    EXPECT_EQ(fig.GetDtbCtrl()->GetPtr(dtbNo)->GetCondition() & 0x301u, before & 0x301u);
    EXPECT_EQ(sheets->GetSheet(two)->IsZombiSheet(), 0);
}

TEST_F(SheetUndo, RemovalUndoneBringsTheSheetBack) {
    const int dtbNo = sheets->GetSheet(one)->GetDtbNo();
    const Bytes info = InfoBytes(sheets->GetSheet(one));
    ASSERT_EQ(sheets->Remove(one), 1);
    Record("remove", [&](CZuCvSheetUndo& rec) { return rec.OperationDestoryDtb(dtbNo); });
    EXPECT_EQ(sheets->GetSheet(one), nullptr);
    ASSERT_EQ(undo->DoUndo(), 1);
    ASSERT_NE(sheets->GetSheet(one), nullptr);
    EXPECT_EQ(InfoBytes(sheets->GetSheet(one)), info);
    ASSERT_EQ(undo->DoRedo(), 1);
    EXPECT_EQ(sheets->GetSheet(one), nullptr);
}

TEST_F(SheetUndo, SwapUndoneAndRedone) {
    const std::vector<std::string> before = Order();
    ASSERT_EQ(sheets->Swap(one, two), 1);
    const std::vector<std::string> after = Order();
    ASSERT_NE(after, before);
    Record("swap", [&](CZuCvSheetUndo& rec) { return rec.OperationMoveSheet(one, two); });
    ASSERT_EQ(undo->DoUndo(), 1);
    EXPECT_EQ(Order(), before);
    ASSERT_EQ(undo->DoRedo(), 1);
    EXPECT_EQ(Order(), after);
    ASSERT_EQ(undo->DoUndo(), 1);
    EXPECT_EQ(Order(), before);
}

TEST_F(SheetUndo, EditUndoneRestoresTheSheetsBytes) {
    CZuCvSheet* sheet = sheets->GetSheet(one);
    const int dtbNo = sheet->GetDtbNo();
    const SheetInfo oldInfo = *sheet->GetSheetInfo();
    ArrangeParam oldParam;
    sheet->GetArrangeParam(&oldParam);
    const Bytes oldBytes = InfoBytes(sheet);

    sheet->SetScale(1, 200, 1, 200);
    sheet->SetBase(DPoint{40, 50});
    sheet->SetDispCondition(1);
    const SheetInfo newInfo = *sheet->GetSheetInfo();
    ArrangeParam newParam;
    sheet->GetArrangeParam(&newParam);
    const Bytes newBytes = InfoBytes(sheet);
    ASSERT_NE(newBytes, oldBytes);
    Record("edit", [&](CZuCvSheetUndo& rec) {
        return rec.OperationEditSheet(dtbNo, &oldInfo, &newInfo, &oldParam, &newParam);
    });
    ASSERT_EQ(undo->DoUndo(), 1);
    EXPECT_EQ(InfoBytes(sheets->GetSheet(one)), oldBytes);
    ArrangeParam back;
    sheets->GetSheet(one)->GetArrangeParam(&back);
    EXPECT_EQ(std::memcmp(&back, &oldParam, sizeof back), 0);
    EXPECT_EQ(sheets->GetSheet(one)->GetDispCondition(), oldInfo.DispCondition);
    ASSERT_EQ(undo->DoRedo(), 1);
    EXPECT_EQ(InfoBytes(sheets->GetSheet(one)), newBytes);
    sheets->GetSheet(one)->GetArrangeParam(&back);
    EXPECT_EQ(std::memcmp(&back, &newParam, sizeof back), 0);
}

TEST_F(SheetUndo, ReappliedConditionsKeepTheActiveSheetShownAndUngrayed) {
    ASSERT_EQ(sheets->SetActiveNo(one), 1);
    ASSERT_EQ(sheets->SetDispCondition(one, 0), 1);
    ASSERT_EQ(sheets->SetGrayCondition(one, 1, 1), 1);
    CZuCvSheet* active = sheets->GetSheet(one);
    ASSERT_EQ(active->GetCondition() & 0x201u, 0u);
    CZuCvSheet* other = sheets->GetSheet(two);
    other->SetDispCondition(0);
    const SheetInfo info = *other->GetSheetInfo();
    ArrangeParam param;
    other->GetArrangeParam(&param);
    Record("edit", [&](CZuCvSheetUndo& rec) {
        return rec.OperationEditSheet(other->GetDtbNo(), &info, &info, &param, &param);
    });
    ASSERT_EQ(undo->DoUndo(), 1);
    EXPECT_EQ(sheets->GetActiveNo(), one);
    EXPECT_EQ(active->GetCondition() & 0x201u, 0u);
    EXPECT_EQ(active->GetColorNo(), -1);
    EXPECT_EQ(active->GetDispCondition(), 0u);  // the stored settings stay
    EXPECT_EQ(active->GetGrayCondition(), 1);
    EXPECT_EQ(other->GetCondition() & 0x201u, 0x201u);
}

TEST_F(SheetUndo, ADamagedBlockDoesNothing) {
    CZuCvSheetUndo rec(&fig);
    rec.OperationMoveSheet(one, two);
    std::vector<std::uint8_t> bytes(rec.GetRecNew(), rec.GetRecNew() + 972);
    bytes[970] ^= 0xFF;
    rec.SetRecNew(bytes.data(), 972);
    const std::vector<std::string> before = Order();
    EXPECT_EQ(rec.DoUndo(), 0);
    EXPECT_EQ(rec.DoRedo(), 0);
    EXPECT_EQ(Order(), before);
}

TEST_F(SheetUndo, ZombieStatesOfSheetsAndOtherDatabases) {
    CZuCvSheetUndo rec(&fig);
    fig.GetZuCvDtbCtrl()->CreateSelectDtb();
    const int select = fig.GetDtbCtrl()->FindName("ZUCVSELECT DTB");
    ASSERT_GE(select, 0);
    EXPECT_EQ(rec.IsZombiDtb(select), 1);  // no sheet
    EXPECT_EQ(rec.ZombiDtb(select, 1), 0);
    const int dtbNo = sheets->GetSheet(one)->GetDtbNo();
    EXPECT_EQ(rec.IsZombiDtb(dtbNo), 0);
    EXPECT_EQ(rec.ZombiDtb(dtbNo, 1), 1);
    EXPECT_EQ(rec.IsZombiDtb(dtbNo), 1);
    EXPECT_EQ(rec.ZombiDtb(dtbNo, 0), 1);
    EXPECT_EQ(rec.IsZombiDtb(dtbNo), 0);
    EXPECT_EQ(rec.IsZombiDtb(999), 0);
}

TEST(ZuCvRedrawUndo, UndoAndRedoOnlyRedraw) {
    CZuCvFig fig;
    CZuCvRedrawUndo rec(&fig);
    EXPECT_EQ(rec.GetStatus(), 3);
    EXPECT_EQ(rec.DoUndo(), 1);
    EXPECT_EQ(rec.DoRedo(), 1);
    EXPECT_NE(CRuntimeClass::FromName("CZuCvRedrawUndo"), nullptr);
}

}  // namespace
