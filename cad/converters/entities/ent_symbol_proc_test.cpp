// Placed symbols' pens: a styled placement gives its own pen, a plain one (or one whose
// marker is wrong) the pens of its definition's converter elements.
#include "cad/converters/entities/ent_symbol_proc.h"

#include <cstring>

#include "cad/converters/entities/ent_testing.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"

namespace {

class SymbolProcTest : public EntFigTest {
protected:
    void SetUp() override {
        EntFigTest::SetUp();
        sub_ = Registered<CZuCvSymbolSubEntityProc>("CZuCvSymbolSubEntityProc");
        ASSERT_NE(sub_, nullptr);
        // The definition: converter lines of colours 3 and 7.
        CQoArrangeCtrl arrange(&fig_);
        _ArrangeExAttr attr{};
        attr.Zoom = {1, 1};
        const int dtb = fig_.GetDtbCtrl()->GetArrangeDtb();
        def_ = arrange.WriteBegin(dtb, 0, "BaseModule::Figure::part", 0, &attr, nullptr);
        for (int colour : {3, 7}) {
            CZuCvLineRec line;
            line.InitZuCvRecord();
            const DtLine l{{0, 0}, {1, static_cast<double>(colour)}};
            line.SetDtLine(&l);
            line.SetColorNo(colour);
            fig_.GetDtbCtrl()->Write(dtb, &line);
        }
        arrange.WriteEnd(dtb);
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
        const std::uint32_t placed =
            styled ? arrange.WriteBegin(dtb_, 0, "BaseModule::Figure::part", 0, &attr, nullptr)
                   : arrange.WriteBegin(dtb_, 0, "BaseModule::Figure::part", 0, &attr.ExAttr, nullptr);
        arrange.WriteEnd(dtb_);
        CQoDtbRecord rec;
        fig_.GetDtbCtrl()->Read(dtb_, placed, &rec);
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
    EXPECT_EQ(list.GetPenAttr(0)->GetPen(), -1);
    CZuCvFigConvPenAttrList pens;
    pens.Add(5, 9);
    int index = 0;
    EXPECT_EQ(sub_->UpdatePen(&rec, &pens, &index), 1);
    EXPECT_EQ(index, 1);
    CQoDtbRecord back;
    fig_.GetDtbCtrl()->Read(dtb_, rec.GetElemNo(), &back);
    std::uint32_t size = 0;
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&back, &size);
    const _ArrangeExAttr2* style = CQoArrangeProc::GetArrangeExAttr2(attr, size);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->Pen, 9);
}

}  // namespace
