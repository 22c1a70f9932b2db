// For tests only: standard-check processes of the tests' own (the per-kind ones belong to
// the entity processors), registered under their class names, and a drawing that selects
// the installed standard A01's plan drawing kind.
#pragma once

#include <cstring>

#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/stdcheck/zucv_std_check_info.h"
#include "cad/convkernel/stdcheck/zucv_std_check_proc.h"
#include "cad/convkernel/stdcheck/zucv_std_check_set.h"
#include "cad/convkernel/stdcheck/zucv_std_layer.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"

// Lines (record kind 2): style 0, width 1, colour 2; the line-width pass amends pens.
class CTestStdLineCheck : public CZuCvCustomStdCheckEntityProc {
public:
    // Returns 1 when the line passes or the check does not apply. Applies stands first because the
    // later conditions go through the two pointers it tests. Record kind, error kind and the style
    // under test must be in the group before CheckLineStyleSub, which is handed nothing but the
    // group.
    int CheckLineStyle(CZuCvStdCheckItemGroup* g) override {
        if (!Applies(g) || !g->GetCheckSet()->GetStdCheckLineSet()->LineStyle || g->GetStdLayerInfo()->IsAnyLineStyle())
            return 1;
        g->SetRecKind(2), g->SetErrorKind(0), g->SetCheckLineStyle(g->GetDtbRecord()->GetLineStyle());
        return CheckLineStyleSub(g);
    }
    int CheckLineWidth(CZuCvStdCheckItemGroup* g) override {
        if (!Applies(g)) return 1;
        // Comes before the switch is tested, so the plan collects the pens in use even when the
        // width check is off. Frame lines are left out of that collection but are still checked.
        if (!g->IsFrame()) g->GetStdPlanCheckInfo()->AddUseLineWidth(g->GetDtbRecord()->GetPen());
        if (!g->GetCheckSet()->GetStdCheckLineSet()->LineWidth) return 1;
        g->SetRecKind(2), g->SetErrorKind(1), g->SetCheckLineWidth(g->GetDtbRecord()->GetPen());
        return CheckLineWidthSub(g);
    }
    // A layer that allows any colour passes before anything is put in the group, so the kinds and
    // values of an earlier check stay there.
    int CheckLineColor(CZuCvStdCheckItemGroup* g) override {
        if (!Applies(g) || !g->GetCheckSet()->GetStdCheckLineSet()->LineColor || g->GetStdLayerInfo()->IsAnyColor())
            return 1;
        g->SetRecKind(2), g->SetErrorKind(2), g->SetCheckLineColor(g->GetDtbRecord()->GetColorNo());
        return CheckLineColorSub(g);
    }
    // Returns 0 without touching the record when the amendment is switched off; otherwise the
    // result of the shared routine is passed on. The other amendments follow the same pattern.
    int AmendLineStyle(CZuCvStdCheckItemGroup* g) override {
        return g->GetAutoAmendSet()->GetLineStyleAmend() ? AmendLineStyleSub(g) : 0;
    }
    int AmendLineColor(CZuCvStdCheckItemGroup* g) override {
        return g->GetAutoAmendSet()->GetColorAmend() ? AmendLineColorSub(g) : 0;
    }
    int AmendLineWidth(CZuCvStdCheckItemGroup* g) override {
        return g->GetAutoAmendSet()->GetLineWidthAmend() ? AmendLineWidthSub(g) : 0;
    }

private:
    // Guards the line checks against a group that has no layer information or no settings; they
    // then report 1, a pass.
    static bool Applies(CZuCvStdCheckItemGroup* g) { return g->GetStdLayerInfo() != nullptr && g->GetCheckSet() != nullptr; }
};

// Texts (record kind 4): height 4, colour 5, forbidden characters 6.
class CTestStdTextCheck : public CZuCvCustomStdCheckEntityProc {
public:
    // Does not ask for layer information, so a text without it is still measured. The group must
    // already have its check set.
    int CheckStrHeight(CZuCvStdCheckItemGroup* g) override {
        if (!g->GetCheckSet()->GetStdCheckStrSet()->StrHeight) return 1;
        g->SetRecKind(4), g->SetErrorKind(4);
        return CheckStrHeightSub(g);
    }
    // The null test on the layer comes first, because IsAnyColor is called through the same
    // pointer. Without layer information the colour counts as passed.
    int CheckStrColor(CZuCvStdCheckItemGroup* g) override {
        if (g->GetStdLayerInfo() == nullptr || !g->GetCheckSet()->GetStdCheckStrSet()->StrColor ||
            g->GetStdLayerInfo()->IsAnyColor())
            return 1;
        g->SetRecKind(4), g->SetErrorKind(5);
        return CheckStrColorSub(g);
    }
    int CheckNoUseStr(CZuCvStdCheckItemGroup* g) override {
        if (!g->GetCheckSet()->GetStdCheckStrSet()->StrNoUseStr) return 1;
        g->SetRecKind(4), g->SetErrorKind(6);
        return CheckNoUseStrSub(g);
    }
    int AmendStrHeight(CZuCvStdCheckItemGroup* g) override {
        return g->GetAutoAmendSet()->GetStrHeightAmend() ? AmendStrHeightSub(g) : 0;
    }
    // Texts and lines share the one colour switch, so turning it off stops both amendments.
    int AmendStrColor(CZuCvStdCheckItemGroup* g) override {
        return g->GetAutoAmendSet()->GetColorAmend() ? AmendStrColorSub(g) : 0;
    }
    int AmendNoUseStr(CZuCvStdCheckItemGroup* g) override {
        return g->GetAutoAmendSet()->GetNoUseStrAmend() ? AmendNoUseStrSub(g) : 0;
    }
    using CZuCvCustomStdCheckEntityProc::IsNoUseStr;
};

// The converter processes whose records the tests write.
class CTestStdLineProc : public CZuCvEntityProc {
    // WriteLine puts this class's name into its records as a string, so renaming the class means
    // changing that string too.
    VT_DECLARE_DYNCREATE(CTestStdLineProc)

public:
    int GetZuCvDType() override { return 3; }
    CZuCvCustomStdCheckEntityProc* GetZuCvStdCheckEntityProc(const CZuCvRecord*) const override;
};

class CTestStdTextProc : public CZuCvEntityProc {
    // WriteText refers to this class by name in the same way.
    VT_DECLARE_DYNCREATE(CTestStdTextProc)

public:
    int GetZuCvDType() override { return 5; }
    CZuCvCustomStdCheckEntityProc* GetZuCvStdCheckEntityProc(const CZuCvRecord*) const override;
};

// Both return references, so callers neither create nor free the check objects.
CTestStdLineCheck& TestLineCheck();
CTestStdTextCheck& TestTextCheck();

namespace std_check_testing {

// Colour numbers of the test palette (entry n - 1), 0x00BBGGRR.
inline constexpr int kWhite = 1, kRed = 2, kGreen = 3, kYellow = 4;
// Pens and their widths in mm.
inline constexpr int kPen035 = 1, kPen07 = 2, kPen025 = 3, kPen018 = 4;

// Palette, pens and the selection of A01's plan drawing kind "A01\12\3\".
inline void PrepareFig(CZuCvFig& fig, const char* selection = "A01\\12\\3\\") {
    fig.InitZuCvFig();
    ColorInfo colors{};
    // Reading the current colour information first keeps the entries that are not set below when
    // SetColorInfo hands the whole structure back.
    fig.GetFigInt()->GetColorInfo(&colors);
    const std::uint32_t palette[] = {0xFFFFFF, 0x0000FF, 0x00FF00, 0x00FFFF};
    for (int i = 0; i < 4; ++i) colors.Palette[i] = palette[i];
    colors.Pen[kPen035].PenWidth = 0.35f, colors.Pen[kPen07].PenWidth = 0.7f;
    colors.Pen[kPen025].PenWidth = 0.25f, colors.Pen[kPen018].PenWidth = 0.18f;
    fig.GetFigInt()->SetColorInfo(&colors);
    ZuCvStdData data{};
    std::strcpy(data.SelectStd, selection);
    fig.GetZuCvExtraDataCtrl()->GetZuCvStdDataEx()->SetSelectStd(&data);
}

// Records of the test processes, written to a database of the drawing; their numbers.
inline long WriteLine(CQoFig& fig, int dtb, int layer, DtLine line, int color, int pen, int style) {
    CZuCvRecord rec;
    rec.SetDtLine(&line);
    // The casts are needed because brace initialisation refuses to narrow an int. Pen and style
    // keep 8 bits, so a number above 255 would not survive.
    const LinAttr attr{static_cast<std::uint8_t>(pen), static_cast<std::uint16_t>(color),
                       static_cast<std::uint8_t>(style), 0, 0, 0};
    rec.SetLineAttr(&attr);
    rec.SetLayNo(layer);
    // Four zero bytes serve as the data that goes with the process name.
    const std::int32_t none = 0;
    rec.SetEntityProc("CTestStdLineProc", &none, sizeof none);
    return fig.GetDtbCtrl()->Write(dtb, rec);
}

inline long WriteText(CQoFig& fig, int dtb, int layer, const char* text, double height, int vertical = 0) {
    CZuCvRecord rec;
    ChrInfo info{};
    // Width follows height, while spacing and line spacing are fixed at 1 and 2. Amending a text
    // from 5 to 2.5 scales by 0.5, which is where an expected spacing of 0.5 and line spacing of
    // 1.0 come from.
    info.Height = height, info.Width = height, info.Space = 1, info.LineSpace = 2;
    info.Attr.ColorNo = kWhite;
    // A 1 here makes the text vertical, which matters to the forbidden-character check because
    // some characters are forbidden in vertical text only.
    info.Attr.Option = static_cast<std::uint8_t>(vertical);
    const DPoint base{10, 10};
    rec.SetDtChar(&base, &info, 0);
    rec.SetDtCharString(text);
    rec.SetLayNo(layer);
    const std::int32_t none = 0;
    rec.SetEntityProc("CTestStdTextProc", &none, sizeof none);
    return fig.GetDtbCtrl()->Write(dtb, rec);
}

}  // namespace std_check_testing
