// Placed symbols: pens (a styled placement gives its own pen, a plain one or one whose
// marker is wrong the pens of its definition's elements), the style turned on and off in
// the property rows, mixed values of a selection, and the check walk of definitions.
#include "cad/converters/entities/ent_symbol_proc.h"

#include <cstring>

#include "cad/converters/entities/ent_testing.h"
#include "cad/convkernel/entity/zucv_entity_block.h"
#include "cad/convkernel/stdcheck/zucv_std_check_info.h"
#include "cad/convkernel/stdcheck/zucv_std_check_set.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"

namespace {

// Gives each test a figure with one definition of two lines, placed as often as the test needs.
// sub_ is the registered sub-entity process and def_ the definition's element number, which
// placements use as their Link.
class SymbolProcTest : public EntFigTest {
protected:
    void SetUp() override {
        EntFigTest::SetUp();
        sub_ = Registered<CZuCvSymbolSubEntityProc>("CZuCvSymbolSubEntityProc");
        ASSERT_NE(sub_, nullptr);
        // The definition: converter lines of colours 3 and 7.
        def_ = WritePartOfTwoLines(fig_, "BaseModule::Figure::part");
    }

    // A placement of the definition; a styled one carries pen 3 and colour 5 under the sign.
    CQoDtbRecord Placed(bool styled, const char* sign = "AG2") {
        CQoArrangeCtrl arrange(&fig_);
        _ArrangeExAttr2 attr{};
        attr.ExAttr.Zoom = {1, 1};
        attr.ExAttr.Link = def_;
        if (styled) {
            attr.ExAttr.Cond = SMBCOND_EXATTR2;
            attr.Pen = 3;
            attr.Color = 5;
        }
        // The two calls differ in the type of the pointer: the whole extended struct for a styled
        // placement, its plain first part otherwise.
        const std::uint32_t placed =
            styled ? arrange.WriteBegin(dtb_, 0, "BaseModule::Figure::part", 0, &attr, nullptr)
                   : arrange.WriteBegin(dtb_, 0, "BaseModule::Figure::part", 0, &attr.ExAttr, nullptr);
        arrange.WriteEnd(dtb_);
        CQoDtbRecord rec;
        fig_.GetDtbCtrl()->Read(dtb_, placed, &rec);
        // The wrong marker is patched in after writing, at byte 340 where the sign begins, and
        // stored. The size and the condition bit still say styled, so the marker alone is at
        // fault.
        if (styled && std::strcmp(sign, "AG2") != 0) {
            std::memcpy(reinterpret_cast<char*>(CQoArrangeProc::GetArrangeExAttr(&rec)) + 340, sign, 4);
            fig_.GetDtbCtrl()->Update(rec);
        }
        return rec;
    }

    CZuCvSymbolSubEntityProc* sub_ = nullptr;
    std::uint32_t def_ = 0;
};

TEST_F(SymbolProcTest, PlainPlacementGivesTheDefinitionsPens) {
    // The second record is 396 bytes long and carries colour 5, yet it has to give 3 and 7 like
    // the plain one.
    for (CQoDtbRecord rec : {Placed(false), Placed(true, "XY2")}) {
        CZuCvFigConvPenAttrList list;
        EXPECT_EQ(sub_->GetPenColorArray(&rec, &list), 1);
        ASSERT_EQ(list.GetCount(), 2);
        EXPECT_EQ(list.GetPenAttr(0)->GetColorNo(), 3);
        EXPECT_EQ(list.GetPenAttr(1)->GetColorNo(), 7);
    }
}

TEST_F(SymbolProcTest, StyledPlacementGivesAndTakesItsOwnPen) {
    CQoDtbRecord rec = Placed(true);
    CZuCvFigConvPenAttrList list;
    EXPECT_EQ(sub_->GetPenColorArray(&rec, &list), 1);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetPenAttr(0)->GetColorNo(), 5);
    // No pen is assigned yet; the -1 shows that pen 3 of the style was not passed on.
    EXPECT_EQ(list.GetPenAttr(0)->GetPen(), -1);
    CZuCvFigConvPenAttrList pens;
    // Stands for the list after a converter has filled it in: entry 0 maps colour 5 to pen 9.
    pens.Add(5, 9);
    int index = 0;
    EXPECT_EQ(sub_->UpdatePen(&rec, &pens, &index), 1);
    EXPECT_EQ(index, 1);
    CQoDtbRecord back;
    // Read anew from the database, so the test fails if UpdatePen changed the record in memory
    // alone.
    fig_.GetDtbCtrl()->Read(dtb_, rec.GetElemNo(), &back);
    std::uint32_t size = 0;
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&back, &size);
    const _ArrangeExAttr2* style = CQoArrangeProc::GetArrangeExAttr2(attr, size);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->Pen, 9);
}


// The size tells the stored form: 396 with a style, 340 without.
std::uint32_t AttrSize(CQoDtbRecord& rec) {
    std::uint32_t size = 0;
    CQoArrangeProc::GetArrangeExAttr(&rec, &size);
    return size;
}

TEST_F(SymbolProcTest, StyleRowTurnsTheExtendedFormOnAndOff) {
    auto* prop = Registered<CZuCvPropertyEntityProc>("CZuCvSymbolPropertyEntityProc");
    ASSERT_NE(prop, nullptr);
    CQoDtbRecord rec = Placed(false);
    // On first and off second, on the same symbol: the second round begins with what the first one
    // stored.
    for (int on : {1, 0}) {
        CZuCvEntityBlock block;
        block.Init(&fig_);
        ASSERT_EQ(prop->DoProperty(&rec, &block), 1);
        const int at = block.FindItemKind(10700);
        ASSERT_GE(at, 0);
        int shown = -1;
        ASSERT_NE(block.GetAt(at + 7)->GetValue(&shown), 0);
        // The row shows the state before the change, 0 in the first round and 1 in the second.
        EXPECT_EQ(shown, 1 - on);
        block.GetAt(at + 7)->SetValue(on);
        ASSERT_EQ(prop->ModifyRecord(&rec, &block), 1);
        CQoDtbRecord back;
        fig_.GetDtbCtrl()->Read(dtb_, rec.GetElemNo(), &back);
        std::uint32_t size = AttrSize(back);
        const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&back, &size);
        ASSERT_NE(attr, nullptr);
        EXPECT_EQ(size, on != 0 ? 396u : 340u);
        const _ArrangeExAttr2* styled = CQoArrangeProc::GetArrangeExAttr2(attr, size);
        EXPECT_EQ(styled != nullptr, on != 0);
        if (styled != nullptr) {
            // The pen and colour rows had no value while the symbol was plain, so the defaults of
            // the new style remain.
            EXPECT_EQ(styled->Pen, 0);
            EXPECT_EQ(styled->Color, 1);
        }
        // The placement is rebuilt on each switch, and the link to the definition has to survive
        // it.
        EXPECT_EQ(attr->Link, def_);
        // Carries the stored form into the next round; the old record would still be plain.
        rec = back;
    }
}

TEST_F(SymbolProcTest, ANestedSymbolShowsNoRows) {
    auto* prop = Registered<CZuCvPropertyEntityProc>("CZuCvSymbolPropertyEntityProc");
    CQoDtbRecord rec = Placed(true);
    // Changed in memory only, which is enough because DoProperty looks at the record it is given.
    rec.GetDtbRecordPtr()->Rec.Level = 1;
    CZuCvEntityBlock block;
    block.Init(&fig_);
    ASSERT_EQ(prop->DoProperty(&rec, &block), 1);
    EXPECT_EQ(block.GetCount(), 0);
    // A placed symbol's union name row shows the name without its prefix and cannot change.
    CQoDtbRecord top = Placed(false);
    CZuCvEntityBlock shown;
    shown.Init(&fig_);
    ASSERT_EQ(prop->DoProperty(&top, &shown), 1);
    ASSERT_NE(shown.GetItem(402), nullptr);
    EXPECT_NE(shown.GetItem(402)->m_nFlag & 0x100, 0);
    CString name;
    ASSERT_NE(shown.GetItem(402)->GetValue(&name), 0);
    EXPECT_EQ(name, CString("part"));  // "BaseModule::Figure::" dropped
}

TEST_F(SymbolProcTest, AWrongMarkerShowsAPlainPlacement) {
    auto* prop = Registered<CZuCvPropertyEntityProc>("CZuCvSymbolPropertyEntityProc");
    CQoDtbRecord rec = Placed(true, "XY2");
    CZuCvEntityBlock block;
    block.Init(&fig_);
    ASSERT_EQ(prop->DoProperty(&rec, &block), 1);
    const int at = block.FindItemKind(10700);
    ASSERT_GE(at, 0);
    int style = -1;
    ASSERT_NE(block.GetAt(at + 7)->GetValue(&style), 0);
    EXPECT_EQ(style, 0);
    // The pen and colour rows exist but are switched off, although the record holds 3 and 5 in
    // those places.
    for (int i : {8, 9}) {
        EXPECT_EQ(block.GetAt(at + i)->m_nHasValue, 0) << i;
        EXPECT_EQ(block.GetAt(at + i)->m_nEnable, 0) << i;
    }
}

TEST_F(SymbolProcTest, DifferingScalesShowMixedAndStayAsTheyWere) {
    auto* prop = Registered<CZuCvPropertyEntityProc>("CZuCvSymbolPropertyEntityProc");
    CQoDtbRecord a = Placed(false);
    CQoDtbRecord b = Placed(false);
    // The scale is changed in the record and then stored, so the two placements differ in this one
    // value.
    CQoArrangeProc::GetArrangeExAttr(&b)->Zoom.x = 2;
    fig_.GetDtbCtrl()->Update(b);
    CZuCvEntityBlock block;
    block.Init(&fig_);
    ASSERT_EQ(prop->DoProperty(&a, &block), 1);
    // The same block again: this call finds the header of the first and merges instead of adding
    // rows.
    ASSERT_EQ(prop->DoProperty(&b, &block), 1);
    const int at = block.FindItemKind(10700);
    EXPECT_EQ(block.GetAt(at + 3)->m_nHasValue, 0);  // X scale: mixed
    EXPECT_NE(block.GetAt(at + 4)->m_nHasValue, 0);  // Y scale: the same
    // The header keeps its value because the other rows still have theirs.
    EXPECT_NE(block.GetAt(at)->m_nHasValue, 0);
    // One block is applied to both records, as for a selection of two.
    for (CQoDtbRecord* rec : {&a, &b}) ASSERT_EQ(prop->ModifyRecord(rec, &block), 1);
    CQoDtbRecord backA, backB;
    fig_.GetDtbCtrl()->Read(dtb_, a.GetElemNo(), &backA);
    fig_.GetDtbCtrl()->Read(dtb_, b.GetElemNo(), &backB);
    // The mixed row gave nothing to apply, so each symbol kept its own scale, 1 and 2.
    EXPECT_DOUBLE_EQ(CQoArrangeProc::GetArrangeExAttr(&backA)->Zoom.x, 1);
    EXPECT_DOUBLE_EQ(CQoArrangeProc::GetArrangeExAttr(&backB)->Zoom.x, 2);
}

TEST_F(SymbolProcTest, ADefinitionPlacingItselfIsWalkedOnce) {
    auto* check = Registered<CZuCvCustomStdCheckEntityProc>("CZuCvSymbolStdCheckEntityProc");
    ASSERT_NE(check, nullptr);
    // The definition places itself.
    CQoArrangeCtrl arrange(&fig_);
    const int arrangeDtb = fig_.GetDtbCtrl()->GetArrangeDtb();
    CQoDtbRecord def;
    ASSERT_GE(fig_.GetDtbCtrl()->Read(arrangeDtb, def_, &def), 0);
    // Opens the definition's node so that the placement written next becomes its child; NodeEnd
    // closes it again.
    ASSERT_GE(fig_.GetDtbCtrl()->NodeBegin(arrangeDtb, def_), 0);
    _ArrangeExAttr self{};
    self.Zoom = {1, 1};
    // The link leads back to the definition that holds this placement, which makes the loop.
    self.Link = def_;
    arrange.WriteBegin(arrangeDtb, 0, "BaseModule::Figure::part", 0, &self, nullptr);
    arrange.WriteEnd(arrangeDtb);
    fig_.GetDtbCtrl()->NodeEnd(arrangeDtb, -1);

    // A placement outside the definition, from which the walk starts.
    CQoDtbRecord rec = Placed(false);
    CZuCvStdCheckInfoList list;
    CZuCvStdCheckSet set;
    CZuCvStdCheckItemGroup group;
    group.SetDtbRecord(&rec);
    group.SetStdCheckInfoList(&list);
    group.SetStdCheckSet(&set);
    EXPECT_EQ(check->CheckSymbol(&group), 1);
    // The outer placement files the one entry. The inner one links to the same definition, which
    // counts as walked by then, so it adds no entry and the walk ends.
    EXPECT_EQ(list.GetSymbolCheckInfoCount(), 1);

    // A hatching pattern passes without a symbol check.
    CQoDtbRecord pattern = Placed(false);
    // The node name is changed in memory only; CheckSymbol reads it from the record in the group.
    pattern.SetDtNode("BaseModule::Hatching::pattern");
    group.SetDtbRecord(&pattern);
    EXPECT_EQ(check->CheckSymbol(&group), 1);
    // The same list is used again, so an unchanged count of 1 shows that the pattern filed
    // nothing.
    EXPECT_EQ(list.GetSymbolCheckInfoCount(), 1);
}

}  // namespace
