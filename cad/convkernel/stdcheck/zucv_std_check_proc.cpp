/*
 * Compares the line style, pen width, colour, text height and characters of one drawing record
 * with the standard's lists, and rewrites the record to a standard value on request. The argument
 * group carries the record, the lists and the error sink; palette and pen widths are read afresh
 * from the record's figure into one shared member. Failed tests end in Report, and most amendments
 * end in Store. Amending a text height or a pen without a given value depends on the plan's
 * tables: the position at which the used value is found there selects the replacement.
 */
#include "cad/convkernel/stdcheck/zucv_std_check_proc.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "cad/convkernel/drawing/zucv_layer.h"
#include "cad/convkernel/entity/zucv_frame_rec.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/stdcheck/zucv_no_use_string.h"
#include "cad/convkernel/stdcheck/zucv_std_check_info.h"
#include "cad/convkernel/stdcheck/zucv_std_check_set.h"
#include "cad/convkernel/stdcheck/zucv_std_manager.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_palette.h"

VT_IMPLEMENT_DYNCREATE(CZuCvCustomStdCheckEntityProc, CZuCvSubEntityProc)

namespace {

// Colour looked up in the palette when the element has no layer standard to take one from.
constexpr std::uint32_t kWhite = 0x00FFFFFF;

// The palette entry of a colour number (1-based); nothing outside the palette.
bool PaletteColor(const ColorInfo* colors, int colorNo, std::uint32_t* out) {
    // Colour numbers start at 1 and palette positions at 0, so 1 reads Palette[0] and 256 reads
    // Palette[255]. On a false answer *out is left as it was.
    if (colors == nullptr || colorNo < 1 || colorNo > 256) return false;
    *out = colors->Palette[colorNo - 1] & kZuCvStdValueBits;
    return true;
}

}  // namespace

// The frame record serves purely as an existence test; the flag itself comes from the extra data.
// A null figure, no frame record or no frame data all answer 0.
int ZuCvStdIsDrawFrame(CQoFig* fig) {
    if (fig == nullptr) return 0;
    CZuCvFrameRec frame;
    if (!ZuCvFig(fig)->GetFrameRecordEx(&frame, 0)) return 0;
    CZuCvExtraDataCtrl* ctrl = ZuCvFig(fig)->GetZuCvExtraDataCtrl();
    ZuCvFrameLineData info{};
    info.Version = kZuCvFrameVersion;
    if (ctrl == nullptr || ctrl->GetZuCvFrameDataEx() == nullptr) return 0;
    ctrl->GetZuCvFrameDataEx()->GetFrameInfo(&info);
    return info.Draw;
}

// Answers 0 whether or not an entry was filed, so a check can end with "return Report(...)" as its
// failure result.
int CZuCvCustomStdCheckEntityProc::Report(CZuCvStdCheckItemGroup* group, const CString& text) {
    if (!group->IsAddError() || group->GetStdErrorKind() == nullptr) return 0;
    const CQoDtbRecord* rec = group->GetDtbRecord();
    // The record's own element and drawing numbers take precedence; those set in the group are
    // used when there is no record.
    group->GetStdErrorKind()->Add(rec != nullptr ? static_cast<int>(rec->GetElemNo()) : group->GetElemNo(),
                                  rec != nullptr ? rec->GetDtbNo() : group->GetDtbNo(), group->GetRecKind(),
                                  group->GetErrorKind(), text);
    return 0;
}

// Writes the changed record back through its control. The record must not be null, so callers test
// it first. Without a control the change stays in the record object and the answer is still 1.
int CZuCvCustomStdCheckEntityProc::Store(CQoDtbRecord* rec) {
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    if (ctrl != nullptr) ctrl->Update(*rec);
    return 1;
}

// Each call overwrites the one member, so the returned pointer shows the colours of the latest
// figure asked for and must not be kept across another call.
ColorInfo* CZuCvCustomStdCheckEntityProc::GetCheckColorInfo(CQoDtbRecord* rec) {
    CQoFig* fig = rec != nullptr ? rec->GetFig() : nullptr;
    if (fig == nullptr || fig->GetFigInt() == nullptr) return nullptr;
    fig->GetFigInt()->GetColorInfo(&m_ColorInfo);
    return &m_ColorInfo;
}

CZuCvLayer* CZuCvCustomStdCheckEntityProc::GetLayerNo(CQoDtbRecord* rec, CQoFig* fig) {
    CZuCvLayerCtrl* layers = fig != nullptr ? ZuCvFig(fig)->GetZuCvLayerCtrl() : nullptr;
    if (rec == nullptr || layers == nullptr) return nullptr;
    for (int i = 0; i < layers->GetCount(); ++i) {
        CZuCvLayer* layer = layers->GetZuCvAt(i);
        // The match is on the layer's number, not on its position in the control, hence the
        // search.
        if (layer != nullptr && layer->GetNo() == rec->GetLayNo()) return layer;
    }
    return nullptr;
}

// Widths are compared within the tolerance of ZERO, because they are floating-point values. pen
// may be null when the caller needs to know just whether such a pen exists.
int CZuCvCustomStdCheckEntityProc::GetLineWidthNo(CQoDtbRecord* rec, double width, int* pen) {
    const ColorInfo* colors = GetCheckColorInfo(rec);
    if (colors == nullptr) return 0;
    for (int i = 0; i < 16; ++i)
        if (ZERO(colors->Pen[i].PenWidth - width)) {
            if (pen != nullptr) *pen = i;
            return 1;
        }
    return 0;
}

// ---- tests ----

int CZuCvCustomStdCheckEntityProc::CheckLineStyleSub(CZuCvStdCheckItemGroup* group) {
    // A record without a figure answers 0 without filing an error. A missing layer standard or
    // style control, in contrast, skips the search and is filed as a failure.
    CQoDtbRecord* rec = group->GetDtbRecord();
    CQoFig* fig = rec != nullptr ? rec->GetFig() : nullptr;
    if (fig == nullptr) return 0;
    const CZuCvStdLayerInfo* layer = group->GetStdLayerInfo();
    CQoLineStyleCtrl* styles = fig->GetLineStyleCtrl();
    if (layer != nullptr && styles != nullptr) {
        const CZuCvStdLayerLineStyleList* list = layer->GetStdLayerLineStyleList();
        for (int i = 0; i < list->GetStdLayerLineStyleCount(); ++i) {
            // The standard stores positions in the figure's style list, while the group holds a
            // style number, so each position is resolved to its style before comparing. Positions
            // past the end of the list match nothing.
            const int position = static_cast<int>(list->GetStdLayerLineStyle(i)->GetLineStyle());
            const CQoLineStyle* style = position < styles->GetCount() ? styles->GetAt(position) : nullptr;
            if (style != nullptr && style->GetStyleNo() == group->GetCheckLineStyle()) return 1;
        }
    }
    return Report(group);
}

int CZuCvCustomStdCheckEntityProc::CheckLineWidthSub(CZuCvStdCheckItemGroup* group) {
    const ColorInfo* colors = GetCheckColorInfo(group->GetDtbRecord());
    // Without colour data or without any width in the standard there is nothing to compare with,
    // and the element passes.
    if (colors == nullptr) return 1;
    const CZuCvLineWidth* widths = group->GetLineWidth();
    if (widths == nullptr || widths->GetLineWidthCount() == 0) return 1;
    const int pen = group->GetCheckLineWidth();
    // The value under test is a pen number, which is turned into that pen's width. A number
    // outside 0 to 15, such as the group's initial -1, has no width and goes straight to the
    // error.
    if (pen >= 0 && pen < 16) {
        const double w = colors->Pen[pen].PenWidth;
        for (int i = 0; i < widths->GetLineWidthCount(); ++i)
            if (ZERO(widths->GetLineWidth(i) - w)) return 1;
    }
    return Report(group);
}

// Shared by the line, point and text colour checks; font chooses whether the standard's font
// colours or its line colours are compared. No figure colours means a pass, but a missing layer
// standard or a colour number outside 1 to 256 is reported.
int CZuCvCustomStdCheckEntityProc::CheckColorOf(CZuCvStdCheckItemGroup* group, int colorNo, bool font) {
    const ColorInfo* colors = GetCheckColorInfo(group->GetDtbRecord());
    if (colors == nullptr) return 1;
    std::uint32_t value = 0;
    const CZuCvStdLayerInfo* layer = group->GetStdLayerInfo();
    if (layer != nullptr && PaletteColor(colors, colorNo, &value)) {
        const CZuCvStdLayerColorList* list = layer->GetStdLayerColorList();
        for (int i = 0; i < list->GetStdLayerColorCount(); ++i) {
            const CZuCvStdLayerColor* c = list->GetStdLayerColor(i);
            if ((font ? c->GetFontColor() : c->GetLineColor()) == value) return 1;
        }
    }
    return Report(group);
}

int CZuCvCustomStdCheckEntityProc::CheckLineColorSub(CZuCvStdCheckItemGroup* group) {
    return CheckColorOf(group, group->GetCheckLineColor(), false);
}

int CZuCvCustomStdCheckEntityProc::CheckPointColorSub(CZuCvStdCheckItemGroup* group) {
    const CQoDtbRecord* rec = group->GetDtbRecord();
    // The 0 for a missing record never reaches the palette: CheckColorOf finds no figure colours
    // in that case and passes.
    return CheckColorOf(group, rec != nullptr ? rec->GetColorNo() : 0, false);
}

int CZuCvCustomStdCheckEntityProc::CheckStrColorSub(CZuCvStdCheckItemGroup* group) {
    const CQoDtbRecord* rec = group->GetDtbRecord();
    return CheckColorOf(group, rec != nullptr ? rec->GetColorNo() : 0, true);
}

int CZuCvCustomStdCheckEntityProc::CheckStrHeightSub(CZuCvStdCheckItemGroup* group) {
    const CQoDtbRecord* rec = group->GetDtbRecord();
    ChrInfo info{};
    // Records that yield no character data have no height to test and pass.
    if (rec == nullptr || !rec->GetDtChar(nullptr, &info, nullptr)) return 1;
    const CZuCvFontSize* sizes = group->GetFontSize();
    if (sizes == nullptr || sizes->GetFontCount() == 0) return 1;
    const tagStdCheckStrSet* str = group->GetCheckSet() != nullptr ? group->GetCheckSet()->GetStdCheckStrSet() : nullptr;
    // Without string settings both margins are 0, so a height has to equal a standard size within
    // tolerance.
    const double up = str != nullptr ? str->StrRangeUp : 0;
    const double down = str != nullptr ? str->StrRangeDown : 0;
    const double h = info.Height;
    for (int i = 0; i < sizes->GetFontCount(); ++i) {
        const double f = sizes->GetFont(i);
        // A height passes when it lies between f - down and f + up for at least one size. With f =
        // 3.5, up = 0.5 and down = 0.2, heights from 3.3 to 4.0 are accepted.
        if (ZEROOVER(f + up - h) && ZEROUNDER(f - down - h)) return 1;
    }
    // The rejected height is entered in the plan even when no error entry is wanted, since
    // AmendStrHeightSub later looks the height up there to find its replacement.
    if (group->GetStdPlanCheckInfo() != nullptr) group->GetStdPlanCheckInfo()->AddUseStrHeight(h);
    return Report(group);
}

int CZuCvCustomStdCheckEntityProc::IsNoUseStr(const char* text, CString& found, CZuCvStdPlanCheckInfo* plan,
                                              int vertical) {
    // Cleared first, so the caller gets an empty string when there is no manager or no list.
    found = "";
    CZuCvStdManager* manager = GetStdManager();
    CZuCvNoUseStringList* list = manager != nullptr ? manager->GetStdCheckManager()->GetNoUseStringList() : nullptr;
    if (list == nullptr) return 0;
    std::vector<CString> collected;
    for (int i = 0; i < list->GetNoUseStrCount(); ++i) {
        CZuCvNoUseString* entry = list->GetNoUseString(i);
        // Entries marked for vertical text are skipped for horizontal text; the others apply to
        // both directions.
        if (entry->GetIsVert() && !vertical) continue;
        CString part;
        entry->Check(text, part, plan);
        // The hits are split into drawn characters so that each one is compared as a unit. Order
        // of first discovery is kept: hits "AB" and then "BC" give "ABC".
        for (const CString& c : ZuCvSplitDrawnCharacters(part)) {
            bool known = false;
            for (const CString& k : collected) known = known || k == c;
            if (!known) collected.push_back(c);
        }
    }
    for (const CString& c : collected) found += c;
    return found.IsEmpty() ? 0 : 1;
}

int CZuCvCustomStdCheckEntityProc::CheckNoUseStrSub(CZuCvStdCheckItemGroup* group) {
    const CQoDtbRecord* rec = group->GetDtbRecord();
    ChrInfo info{};
    CString text;
    if (rec == nullptr || !rec->GetDtChar(nullptr, &info, nullptr) || !rec->GetDtCharString(text)) return 1;
    CString found;
    // The lowest option bit is passed as the vertical flag. The characters found become the text
    // of the error entry.
    if (IsNoUseStr(text, found, group->GetStdPlanCheckInfo(), info.Attr.Option & 1)) return Report(group, found);
    return 1;
}

// ---- amendments ----

int CZuCvCustomStdCheckEntityProc::AmendLineStyleSub(CZuCvStdCheckItemGroup* group) {
    CQoDtbRecord* rec = group->GetDtbRecord();
    CQoFig* fig = rec != nullptr ? rec->GetFig() : nullptr;
    if (fig == nullptr || fig->GetLineStyleCtrl() == nullptr) return 0;
    int position = group->GetAmendLineStyle();
    // A negative request takes the standard's first style, or position 0 without a layer standard.
    // Either way the value is a position in the figure's style list, not yet a style number.
    if (position < 0)
        position = group->GetStdLayerInfo() != nullptr
                       ? static_cast<int>(group->GetStdLayerInfo()->GetStdLayerLineStyleList()->GetStdLineStyle(0, 0))
                       : 0;
    const CQoLineStyle* style =
        position < fig->GetLineStyleCtrl()->GetCount() ? fig->GetLineStyleCtrl()->GetAt(position) : nullptr;
    // A position with no style behind it leaves the record untouched.
    if (style == nullptr) return 0;
    rec->SetLineStyle(style->GetStyleNo());
    return Store(rec);
}

int CZuCvCustomStdCheckEntityProc::AmendLineWidthSub(CZuCvStdCheckItemGroup* group) {
    CQoDtbRecord* rec = group->GetDtbRecord();
    if (rec == nullptr) return 0;
    // A pen given in the group is written as it is; just a negative one goes through the plan.
    int pen = group->GetAmendLineWidth();
    if (pen < 0) {
        CZuCvStdPlanCheckInfo* plan = group->GetStdPlanCheckInfo();
        if (plan == nullptr) return 0;
        // The used and the amended widths are parallel tables. If the record's pen 3 is found at
        // index 1 and the amended entry 1 is 5, the record gets pen 5. An unlisted pen, or one
        // without a partner, changes nothing.
        const int i = plan->FindUseLineWidthNo(rec->GetPen());
        if (i < 0 || i >= plan->GetAmendLineWidthCount()) return 0;
        pen = plan->GetAmendLineWidth(i);
        // Mapping a pen to itself counts as no amendment, so the record is not stored.
        if (pen == rec->GetPen()) return 0;
    }
    rec->SetPen(pen);
    return Store(rec);
}

int CZuCvCustomStdCheckEntityProc::FirstStdColorNo(CZuCvStdCheckItemGroup* group) {
    const ColorInfo* colors = GetCheckColorInfo(group->GetDtbRecord());
    if (colors == nullptr) return 0;
    const CZuCvStdLayerInfo* layer = group->GetStdLayerInfo();
    const std::uint32_t wanted = layer != nullptr ? layer->GetStdLayerColorList()->GetStdColor(0, kWhite) : kWhite;
    // The record is packed: the palette is copied out before the kernel reads it.
    std::uint32_t palette[256];
    std::memcpy(palette, reinterpret_cast<const unsigned char*>(colors) + offsetof(ColorInfo, Palette), sizeof palette);
    int index = -1;
    // The found position is turned into a colour number: index 4 gives 5. Since numbers start at
    // 1, 0 is free to mean that the colour is not in the palette.
    return qoFindPaletteIndex(palette, wanted, &index, 0) == 1 ? index + 1 : 0;
}

int CZuCvCustomStdCheckEntityProc::AmendLineColorSub(CZuCvStdCheckItemGroup* group) {
    CQoDtbRecord* rec = group->GetDtbRecord();
    if (rec == nullptr) return 0;
    int color = group->GetAmendLineColor();
    // The assignment inside the condition runs just for a negative request; if the standard's
    // colour is not in the palette, the record keeps its old colour.
    if (color < 0 && (color = FirstStdColorNo(group)) == 0) return 0;
    rec->SetColorNo(color);
    // The fill colour follows the line colour here, unlike in the text and point amendments, which
    // set the colour number alone.
    rec->SetFillColorNo(color);
    return Store(rec);
}

int CZuCvCustomStdCheckEntityProc::AmendStrColorSub(CZuCvStdCheckItemGroup* group) {
    CQoDtbRecord* rec = group->GetDtbRecord();
    if (rec == nullptr) return 0;
    int color = group->GetAmendStrColor();
    if (color < 0 && (color = FirstStdColorNo(group)) == 0) return 0;
    rec->SetColorNo(color);
    return Store(rec);
}

int CZuCvCustomStdCheckEntityProc::AmendPointColorSub(CZuCvStdCheckItemGroup* group) {
    CQoDtbRecord* rec = group->GetDtbRecord();
    if (rec == nullptr) return 0;
    // The group has no requested colour for points, so the standard's first colour is the one
    // source.
    const int color = FirstStdColorNo(group);
    if (color == 0) return 0;
    rec->SetColorNo(color);
    return Store(rec);
}

int CZuCvCustomStdCheckEntityProc::AmendStrHeightSub(CZuCvStdCheckItemGroup* group) {
    CQoDtbRecord* rec = group->GetDtbRecord();
    CZuCvStdPlanCheckInfo* plan = group->GetStdPlanCheckInfo();
    DPoint base{};
    ChrInfo info{};
    if (rec == nullptr || plan == nullptr || !rec->GetDtChar(&base, &info, nullptr)) return 0;
    // Finds the replacement by index, as for pens: the position of the current height among the
    // used heights selects the entry of the amended heights.
    const int i = plan->FindUseStrHeightNo(info.Height);
    if (i < 0 || i >= plan->GetAmendStrHeightCount()) return 0;
    const double target = plan->GetAmendStrHeight(i);
    // An unchanged height needs no store, and a zero height would be the divisor of the ratio
    // below.
    if (ZERO(target - info.Height) || ZERO(info.Height)) return 0;
    // The ratio has to be taken before Height is overwritten. Width and both spacings are scaled
    // with it to keep the text's proportions: going from 2.5 to 5 gives r = 2, so a width of 2
    // becomes 4. The base point is written back unchanged.
    const double r = target / info.Height;
    info.Height = target;
    info.Width *= r;
    info.Space *= r;
    info.LineSpace *= r;
    rec->SetDtChar(&base, &info, 0);
    return Store(rec);
}

int CZuCvCustomStdCheckEntityProc::AmendNoUseStrSub(CZuCvStdCheckItemGroup* group) {
    CQoDtbRecord* rec = group->GetDtbRecord();
    CQoFig* fig = rec != nullptr ? rec->GetFig() : nullptr;
    CString text;
    if (fig == nullptr || !rec->GetDtCharString(text)) return 0;
    CZuCvStdPlanCheckInfo* plan = group->GetStdPlanCheckInfo();
    int replaced = 0;
    CString rebuilt;
    // Taken by value, because the loop body may exchange the character before it is appended.
    for (CString c : ZuCvSplitDrawnCharacters(text)) {
        // Forbidden characters and their replacements are paired by index, so the loop stops at
        // the shorter table. Without a plan it does not run and the text is rebuilt as it was.
        for (int j = 0; plan != nullptr && j < plan->GetNoUseStrCount() && j < plan->GetAmendStrCount(); ++j) {
            const CString to = plan->GetAmendStr(j);
            // An empty replacement means that none was given; the character then stays in the text
            // instead of being dropped.
            if (c == plan->GetNoUseStr(j) && !to.IsEmpty() && to != c) {
                c = to;
                replaced = 1;
            }
        }
        rebuilt += c;
    }
    rec->SetDtCharString(rebuilt);
    // The text goes back through the converter's own control, using a view of the record, rather
    // than through Store. The answer depends on whether a character was exchanged, not on this
    // update.
    CZuCvRecord view = CZuCvRecord::View(*rec);
    if (CZuCvDtbCtrl* ctrl = ZuCvFig(fig)->GetZuCvDtbCtrl()) ctrl->ZuCvUpdate(view, 1);
    return replaced;
}

// ---- the frame ----

int CZuCvCustomStdCheckEntityProc::IsFrameElem(CQoDtbRecord* rec, CQoFig* fig) {
    CZuCvLayer* layer = GetLayerNo(rec, fig);
    if (layer == nullptr) return 0;
    // These defaults hold until the selected standard supplies a delimiter and the selected plan
    // an "InFrame" layout. The two are replaced independently, so one may come from the standard
    // while the other stays at its default.
    CString delimiter = "-";
    CString frameLayer = "TTL";
    if (CZuCvStdManager* manager = GetStdManager()) {
        CZuCvStdMaster* master = manager->GetStdMaster();
        if (CZuCvStdItem* std = master->GetSelectStd(fig)) delimiter = std->GetDelimit();
        if (auto* plan = dynamic_cast<CZuCvStdPlanItem*>(master->GetSelectStdPlanItem(fig)))
            if (CZuCvLayoutItem* item = plan->GetLayoutList()->FindItem("InFrame")) frameLayer = item->GetLayerName();
    }
    return layer->GetNoResponsibilityName(delimiter) == frameLayer ? 1 : 0;
}

int CZuCvCustomStdCheckEntityProc::IsDrawFrame(CQoFig* fig) { return ZuCvStdIsDrawFrame(fig); }

