/*
 * Checks the lines and texts of a dimension against the drawing standard and amends those that
 * differ. Each operation builds a dimension object from the group's record, walks its bodies and
 * hands the parts to a sub method through the shared group, which carries the part, the value
 * under test and the error kind. A check gives 1 when nothing is wrong or nothing applies. An
 * amendment puts the parts in place of the group's own record for a while, and most amendments
 * then write the new value into the dimension information too. The group must get its own record
 * back before the dimension object is destroyed.
 */
#include "cad/converters/entities/ent_dim_check.h"

#include <cstring>
#include <memory>
#include <vector>

#include "cad/converters/entities/ent_dim_proc.h"
#include "cad/converters/entities/ent_proc_common.h"
#include "cad/converters/records/zucv_dim_proc.h"
#include "cad/converters/records/zucv_dim_rule.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/stdcheck/zucv_std_check_info.h"
#include "cad/convkernel/stdcheck/zucv_std_check_set.h"
#include "cad/convkernel/stdcheck/zucv_std_frame.h"
#include "cad/convkernel/stdcheck/zucv_std_layer.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_palette.h"

// The second argument is the base class. Classes based on the plural one share its search for
// unusable strings over several bodies; those based on the single one have their texts tested one
// by one.
VT_IMPLEMENT_DYNCREATE(CZuCvCustomStdDimCheckEntityProc, CZuCvCustomStdCheckEntityProc)
ENT_IMPLEMENT_DYNCREATE_LONG(CZuCvStdDimSingleCheckEntityProc, CZuCvCustomStdDimCheckEntityProc)
ENT_IMPLEMENT_DYNCREATE_LONG(CZuCvStdDimPluralCheckEntityProc, CZuCvCustomStdDimCheckEntityProc)
ENT_IMPLEMENT_DYNCREATE_LONG(CZuCvDimLSerialStdCheckEntityProc, CZuCvStdDimPluralCheckEntityProc)
ENT_IMPLEMENT_DYNCREATE_LONG(CZuCvDimASerialStdCheckEntityProc, CZuCvStdDimPluralCheckEntityProc)
ENT_IMPLEMENT_DYNCREATE_LONG(CZuCvDimALSerialStdCheckEntityProc, CZuCvStdDimPluralCheckEntityProc)
ENT_IMPLEMENT_DYNCREATE_LONG(CZuCvDimArcLenStdCheckEntityProc, CZuCvStdDimPluralCheckEntityProc)
ENT_IMPLEMENT_DYNCREATE_LONG(CZuCvDimRadiusStdCheckEntityProc, CZuCvStdDimSingleCheckEntityProc)
ENT_IMPLEMENT_DYNCREATE_LONG(CZuCvDimDiameterStdCheckEntityProc, CZuCvStdDimSingleCheckEntityProc)
ENT_IMPLEMENT_DYNCREATE_LONG(CZuCvDimLeaderStdCheckEntityProc, CZuCvStdDimSingleCheckEntityProc)
ENT_IMPLEMENT_DYNCREATE_LONG(CZuCvDimBalloonStdCheckEntityProc, CZuCvStdDimSingleCheckEntityProc)

namespace {

// Record kind put into the group for a dimension part, whichever dimension class runs the test.
constexpr int kDimensionKind = 6;

// The dimension lines of a body found by the rule (visible only, or all).
std::vector<CQoDimEntity*> Lines(CQoDimension* body, bool visibleOnly) {
    // Slots without a line or without a record are left out, so callers may use GetDtbRecord()
    // without a null test, but a position in the result is not the rule's flag number. The
    // pointers belong to the dimension object and must not outlive it.
    std::vector<CQoDimEntity*> out;
    const CZuCvDimElemRule* rule = GetZuCvDimElemRule();
    for (int i = 0; i < rule->GetDimLineFlagCount(); ++i) {
        CQoDimEntity* line = rule->FindZuCvDimLine(body, i);
        if (line == nullptr || line->GetDtbRecord() == nullptr) continue;
        if (visibleOnly && line->IsVisible() == 0) continue;
        out.push_back(line);
    }
    return out;
}

// Gives the body's text only if it has a record. A hidden text is returned as well; the caller
// decides whether visibility matters.
CQoDimEntity* Text(CQoDimension* body) {
    CQoDimEntity* text = GetZuCvDimElemRule()->FindZuCvDimText(body);
    return text != nullptr && text->GetDtbRecord() != nullptr ? text : nullptr;
}

// When this holds, line styles and widths are compared with the one value in the dimension
// attributes instead of the layer's style list or the group's width list. The attributes must be
// present and in use, and the check set must ask for them.
bool DimAttrInUse(const CZuCvStdCheckItemGroup* group) {
    const CZuCvCheckDimensionAttr* attr = group->GetCheckDimensionAttr();
    return attr != nullptr && attr->IsUseDimensionAttr() != 0 && group->GetCheckSet() != nullptr &&
           group->GetCheckSet()->IsCheckDimAttr() != 0;
}

tagStdCheckLineSet* LineSet(const CZuCvStdCheckItemGroup* group) {
    return group->GetCheckSet() != nullptr ? group->GetCheckSet()->GetStdCheckLineSet() : nullptr;
}

tagStdCheckStrSet* StrSet(const CZuCvStdCheckItemGroup* group) {
    return group->GetCheckSet() != nullptr ? group->GetCheckSet()->GetStdCheckStrSet() : nullptr;
}

// Colours are tested only if the layer uses them and does not accept any colour; without a layer
// there is nothing to compare with.
bool ColorsChecked(const CZuCvStdCheckItemGroup* group) {
    const CZuCvStdLayerInfo* layer = group->GetStdLayerInfo();
    if (layer == nullptr) return false;
    const CZuCvStdLayerColorList* colors = layer->GetStdLayerColorList();
    return colors->GetUseColor() != 0 && colors->IsAnyColor() == 0;
}

// The part under test for the duration of one check; the group never keeps a pointer to
// a copy that is gone.
class PartScope {
public:
    // The part is tested on a copy, so a test cannot alter the dimension. Record kind and error
    // kind are set here, before the sub method runs, because it may report an error straight away.
    PartScope(CZuCvStdCheckItemGroup* group, const CQoDimEntity* part, int errorKind)
        : Group(group), Copy(*part->GetDtbRecord()) {
        group->SetDimDtbRecord(&Copy);
        group->SetRecKind(kDimensionKind);
        group->SetErrorKind(errorKind);
    }
    // Only the part pointer is taken back; the record kind and error kind stay in the group after
    // the check.
    ~PartScope() { Group->SetDimDtbRecord(nullptr); }
    PartScope(const PartScope&) = delete;
    PartScope& operator=(const PartScope&) = delete;
    CQoDtbRecord& Record() { return Copy; }

private:
    CZuCvStdCheckItemGroup* Group;
    CQoDtbRecord Copy;
};

// The group's record for the duration of an amendment run, given back afterwards: the
// parts' records die with the dimension object.
class RecordScope {
public:
    // Declare this after the dimension object: locals are destroyed in reverse order, so the group
    // then gets its own record back while the parts still exist.
    explicit RecordScope(CZuCvStdCheckItemGroup* group) : Group(group), Kept(group->GetDtbRecord()) {}
    ~RecordScope() { Group->SetDtbRecord(Kept); }
    RecordScope(const RecordScope&) = delete;
    RecordScope& operator=(const RecordScope&) = delete;

private:
    CZuCvStdCheckItemGroup* Group;
    CQoDtbRecord* Kept;
};

// Each visible dimension line of every body tested in turn as the group's part; the
// first failure ends the check.
template <class Test>
int CheckLines(CQoDimension* dim, CZuCvStdCheckItemGroup* group, int errorKind, Test test) {
    for (CQoDimension* body : EntDimBodies(dim))
        for (CQoDimEntity* line : Lines(body, true)) {
            PartScope part(group, line, errorKind);
            // A result of 0 means the part failed. Leaving from inside the loop still runs the
            // scope's destructor, so the group does not keep the copy.
            if (test(part.Record()) == 0) return 0;
        }
    return 1;
}

// The dimension information written back into the dimension and its database.
void StoreInfo(CQoDimension* dim, const DimInfo& info, CQoDtbCtrl* ctrl) {
    dim->SetDimInfo(&info);
    // Setting the values alone does not mark the dimension for writing.
    dim->SetModifiedFlag(1, 0);
    // Without a database controller only the dimension object in memory changes.
    if (ctrl != nullptr) dim->Update(ctrl);
}

}  // namespace

// Sets a new text height and scales the other text sizes by the same ratio. With an old height of
// 2.5, a width of 2 and a space of 0.5, a new height of 5 gives the ratio 2, so the width becomes
// 4 and the space 1. The style number becomes 0 in either case.
void EntScaleDimText(DimInfo* info, double height) {
    // Without an old height there is no ratio: the sizes beside the height stay.
    if (!ZERO(info->CharInfo.Height)) {
        const double ratio = height / info->CharInfo.Height;
        info->CharInfo.Width *= ratio;
        info->CharInfo.Space *= ratio;
        info->CharInfo.LineSpace *= ratio;
    }
    info->CharInfo.Height = height;
    info->StyleNo = 0;
}

// --- checks ---------------------------------------------------------------------------------

int CZuCvCustomStdDimCheckEntityProc::CheckLineStyle(CZuCvStdCheckItemGroup* group) {
    // These tests come before the dimension is built: a missing layer or line set, a style test
    // that is switched off, or a layer that accepts any style all count as passed.
    if (group == nullptr || group->GetStdLayerInfo() == nullptr || LineSet(group) == nullptr) return 1;
    if (LineSet(group)->LineStyle == 0 || group->GetStdLayerInfo()->IsAnyLineStyle() != 0) return 1;
    std::unique_ptr<CQoDimension> dim(CreateDimTop(group->GetDtbRecord()));
    if (!dim) return 1;
    return CheckLines(dim.get(), group, 8, [&](CQoDtbRecord& line) {
        // The sub method reads the style from the group and not from the part, so it has to be set
        // for each line before the call.
        group->SetCheckLineStyle(line.GetLineStyle());
        return CheckDimLineStyleSub(group);
    });
}

int CZuCvCustomStdDimCheckEntityProc::CheckLineWidth(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr) return 1;
    std::unique_ptr<CQoDimension> dim(CreateDimTop(group->GetDtbRecord()));
    if (!dim) return 1;
    CZuCvStdPlanCheckInfo* plan = group->GetStdPlanCheckInfo();
    // Pens in use are collected before the tests below can end the method, so the plan information
    // gets them even when the width test is switched off. Hidden lines are included here, although
    // CheckLines tests only visible ones.
    if (!DimAttrInUse(group) && plan != nullptr)
        for (CQoDimension* body : EntDimBodies(dim.get()))
            for (CQoDimEntity* line : Lines(body, false)) plan->AddUseLineWidth(line->GetDtbRecord()->GetPen());
    if (LineSet(group) == nullptr || LineSet(group)->LineWidth == 0 || group->GetLineWidth() == nullptr) return 1;
    return CheckLines(dim.get(), group, 9, [&](CQoDtbRecord& line) {
        group->SetCheckLineWidth(line.GetPen());
        return CheckDimLineWidthSub(group);
    });
}

int CZuCvCustomStdDimCheckEntityProc::CheckLineColor(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || LineSet(group) == nullptr || LineSet(group)->LineColor == 0 || !ColorsChecked(group))
        return 1;
    std::unique_ptr<CQoDimension> dim(CreateDimTop(group->GetDtbRecord()));
    if (!dim) return 1;
    return CheckLines(dim.get(), group, 10, [&](CQoDtbRecord& line) {
        group->SetCheckLineColor(line.GetColorNo());
        return CheckDimLineColorSub(group);
    });
}

// Runs one text test over the bodies; the member pointer selects which. The group must not be
// null, which the callers have already made sure of. A record that gives no dimension passes, and
// the first failing text ends the check.
int CZuCvCustomStdDimCheckEntityProc::CheckTexts(CZuCvStdCheckItemGroup* group, int errorKind,
                                                 int (CZuCvCustomStdDimCheckEntityProc::*sub)(CZuCvStdCheckItemGroup*)) {
    std::unique_ptr<CQoDimension> dim(CreateDimTop(group->GetDtbRecord()));
    if (!dim) return 1;
    for (CQoDimension* body : EntDimBodies(dim.get())) {
        CQoDimEntity* text = Text(body);
        // A hidden text is not shown, so it cannot break the standard; the texts after
        // it are still checked.
        if (text == nullptr || text->IsVisible() == 0) continue;
        PartScope part(group, text, errorKind);
        if ((this->*sub)(group) == 0) return 0;
    }
    return 1;
}

int CZuCvCustomStdDimCheckEntityProc::CheckStrHeight(CZuCvStdCheckItemGroup* group) {
    // Without a table of font sizes there is no height to compare with, so the check passes.
    if (group == nullptr || StrSet(group) == nullptr || StrSet(group)->StrHeight == 0 || group->GetFontSize() == nullptr)
        return 1;
    return CheckTexts(group, 11, &CZuCvCustomStdDimCheckEntityProc::CheckDimStrHeightSub);
}

int CZuCvCustomStdDimCheckEntityProc::CheckStrColor(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || StrSet(group) == nullptr || StrSet(group)->StrColor == 0 || !ColorsChecked(group)) return 1;
    return CheckTexts(group, 12, &CZuCvCustomStdDimCheckEntityProc::CheckDimStrColorSub);
}

int CZuCvCustomStdDimCheckEntityProc::CheckNoUseStr(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || StrSet(group) == nullptr || StrSet(group)->StrNoUseStr == 0) return 1;
    // A single dimension goes through its texts one at a time, with the text as the group's part.
    // A plural one is tested in one call without a part, since its own version of the test walks
    // the bodies itself and makes one report for the whole dimension.
    if (!IsPlural()) return CheckTexts(group, 13, &CZuCvCustomStdDimCheckEntityProc::CheckDimNoUseStrSub);
    group->SetRecKind(kDimensionKind);
    group->SetErrorKind(13);
    return CheckDimNoUseStrSub(group);
}

// --- tests of one part ------------------------------------------------------------------------

int CZuCvCustomStdDimCheckEntityProc::CheckDimLineStyleSub(CZuCvStdCheckItemGroup* group) {
    CQoDtbRecord* part = group->GetDimDtbRecord();
    CQoFig* fig = part != nullptr ? part->GetFig() : nullptr;
    CQoLineStyleCtrl* styles = fig != nullptr ? fig->GetLineStyleCtrl() : nullptr;
    if (styles == nullptr) return 0;
    // The standard names line styles by their position in the figure's style table, while a line
    // carries a style number, so positions are translated first. If position 2 holds style number
    // 5, a standard entry of 2 matches a line with style 5. A position outside the table gives -1.
    const auto styleAt = [&](int position) {
        const CQoLineStyle* style = position >= 0 && position < styles->GetCount() ? styles->GetAt(position) : nullptr;
        return style != nullptr ? style->GetStyleNo() : -1;
    };
    if (DimAttrInUse(group)) {
        if (styleAt(group->GetCheckDimensionAttr()->GetDimLineStyle()) == group->GetCheckLineStyle()) return 1;
    } else if (const CZuCvStdLayerInfo* layer = group->GetStdLayerInfo()) {
        const CZuCvStdLayerLineStyleList* list = layer->GetStdLayerLineStyleList();
        for (int i = 0; i < list->GetStdLayerLineStyleCount(); ++i)
            if (styleAt(static_cast<int>(list->GetStdLayerLineStyle(i)->GetLineStyle())) == group->GetCheckLineStyle())
                return 1;
    }
    return Report(group);
}

int CZuCvCustomStdDimCheckEntityProc::CheckDimLineWidthSub(CZuCvStdCheckItemGroup* group) {
    const ColorInfo* colors = GetCheckColorInfo(group->GetDimDtbRecord());
    if (colors == nullptr) return 1;
    const int pen = group->GetCheckLineWidth();
    // A record holds a pen number, the standard a width, so the pen is looked up in the colour
    // information. Valid pens are 0 to 15; any other gives -1.0, which no real width equals. A pen
    // 3 with a width of 0.35 passes if 0.35 is wanted, with the difference compared by tolerance.
    const double width = pen >= 0 && pen < 16 ? colors->Pen[pen].PenWidth : -1.0;
    if (DimAttrInUse(group)) {
        if (ZERO(group->GetCheckDimensionAttr()->GetDimLineWidth() - width)) return 1;
    } else {
        const CZuCvLineWidth* widths = group->GetLineWidth();
        if (widths == nullptr || widths->GetLineWidthCount() == 0) return 0;
        for (int i = 0; i < widths->GetLineWidthCount(); ++i)
            if (ZERO(widths->GetLineWidth(i) - width)) return 1;
    }
    return Report(group);
}

namespace {

// The colour (RGB) of a colour number in the palette; false outside it.
bool PaletteColour(const ColorInfo* colors, int colorNo, std::uint32_t* out) {
    // Colour numbers start at 1 and palette entries at 0: number 1 reads Palette[0] and 256 reads
    // Palette[255], while 0 and 257 are refused and leave the output untouched.
    if (colors == nullptr || colorNo < 1 || colorNo > 256) return false;
    *out = colors->Palette[colorNo - 1] & kZuCvStdValueBits;
    return true;
}

// Looks for an exact match in the layer's colour list. Each list entry has separate colours for
// texts and lines, and font chooses between them. The value must already be masked as
// PaletteColour does it.
bool LayerHasColour(const CZuCvStdLayerInfo* layer, std::uint32_t value, bool font) {
    if (layer == nullptr) return false;
    const CZuCvStdLayerColorList* list = layer->GetStdLayerColorList();
    for (int i = 0; i < list->GetStdLayerColorCount(); ++i) {
        const CZuCvStdLayerColor* c = list->GetStdLayerColor(i);
        if ((font ? c->GetFontColor() : c->GetLineColor()) == value) return true;
    }
    return false;
}

}  // namespace

int CZuCvCustomStdDimCheckEntityProc::CheckLayerColour(CZuCvStdCheckItemGroup* group, const ColorInfo& colors,
                                                       int colorNo, bool font) {
    std::uint32_t value = 0;
    // A colour number outside the palette has no colour to look for and is reported like one the
    // layer does not list.
    if (PaletteColour(&colors, colorNo, &value) && LayerHasColour(group->GetStdLayerInfo(), value, font)) return 1;
    return Report(group);
}

int CZuCvCustomStdDimCheckEntityProc::CheckDimLineColorSub(CZuCvStdCheckItemGroup* group) {
    const ColorInfo* colors = GetCheckColorInfo(group->GetDimDtbRecord());
    return colors == nullptr ? 1 : CheckLayerColour(group, *colors, group->GetCheckLineColor(), false);
}

int CZuCvCustomStdDimCheckEntityProc::CheckDimStrHeightSub(CZuCvStdCheckItemGroup* group) {
    const CQoDtbRecord* part = group->GetDimDtbRecord();
    ChrInfo info{};
    // A part without character data has no height to test, so it passes.
    if (part == nullptr || part->GetDtChar(nullptr, &info, nullptr) == 0) return 1;
    const CZuCvFontSize* sizes = group->GetFontSize();
    if (sizes == nullptr || sizes->GetFontCount() == 0) return 1;
    const tagStdCheckStrSet* str = StrSet(group);
    const double up = str != nullptr ? str->StrRangeUp : 0;
    const double down = str != nullptr ? str->StrRangeDown : 0;
    const double h = info.Height;
    for (int i = 0; i < sizes->GetFontCount(); ++i) {
        const double f = sizes->GetFont(i);
        // The height may lie from StrRangeDown below to StrRangeUp above a listed size. With a
        // size of 5, an upper range of 0.5 and a lower range of 0.2, heights from 4.8 to 5.5 pass.
        // One matching size is enough.
        if (ZEROOVER(f + up - h) && ZEROUNDER(f - down - h)) return 1;
    }
    // Reached only when no size matched, so the plan information receives just the heights that
    // break the standard, unlike the pens, which are collected before any test.
    if (group->GetStdPlanCheckInfo() != nullptr) group->GetStdPlanCheckInfo()->AddUseStrHeight(h);
    return Report(group);
}

int CZuCvCustomStdDimCheckEntityProc::CheckDimStrColorSub(CZuCvStdCheckItemGroup* group) {
    CQoDtbRecord* part = group->GetDimDtbRecord();
    const ColorInfo* colors = GetCheckColorInfo(part);
    return colors == nullptr ? 1 : CheckLayerColour(group, *colors, part->GetColorNo(), true);
}

int CZuCvCustomStdDimCheckEntityProc::CheckDimNoUseStrSub(CZuCvStdCheckItemGroup* group) {
    const CQoDtbRecord* part = group->GetDimDtbRecord();
    ChrInfo info{};
    CString text;
    if (part == nullptr || part->GetDtChar(nullptr, &info, nullptr) == 0 || part->GetDtCharString(text) == 0) return 1;
    CString found;
    // The lowest option bit of the character attributes goes along to the search, and the strings
    // found become part of the report.
    if (IsNoUseStr(text, found, group->GetStdPlanCheckInfo(), info.Attr.Option & 1) != 0) return Report(group, found);
    return 1;
}

int CZuCvStdDimPluralCheckEntityProc::CheckDimNoUseStrSub(CZuCvStdCheckItemGroup* group) {
    std::unique_ptr<CQoDimension> dim(CreateDimTop(group->GetDtbRecord()));
    if (!dim) return 1;
    CString all;
    // The strings found in the bodies are joined and reported once: "A" in one body and "B" in the
    // next give a single report with "AB". A body whose text cannot be read is skipped, so the
    // ones after it are still searched.
    for (CQoDimension* body : EntDimBodies(dim.get())) {
        CQoDimEntity* text = Text(body);
        if (text == nullptr) continue;
        const CQoDtbRecord* part = text->GetDtbRecord();
        ChrInfo info{};
        CString string;
        if (part->GetDtChar(nullptr, &info, nullptr) == 0 || part->GetDtCharString(string) == 0) continue;
        CString found;
        if (IsNoUseStr(string, found, group->GetStdPlanCheckInfo(), info.Attr.Option & 1) != 0) all += found;
    }
    return all.IsEmpty() ? 1 : Report(group, all);
}

// --- amendments -------------------------------------------------------------------------------

int CZuCvCustomStdDimCheckEntityProc::AmendLineStyle(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || !EntLineStyleAmendOn(group)) return 0;
    // Kept in a local because the group's record is replaced by the parts below, while the
    // database controller is taken from the dimension's own record at the end.
    CQoDtbRecord* top = group->GetDtbRecord();
    std::unique_ptr<CQoDimension> dim(CreateDimTop(top));
    if (!dim) return 1;
    RecordScope scope(group);
    DimInfo info{};
    dim->GetDimInfo(&info);
    int last = -1;
    for (CQoDimension* body : EntDimBodies(dim.get()))
        for (CQoDimEntity* line : Lines(body, false)) {
            CQoDtbRecord* part = line->GetDtbRecord();
            group->SetDtbRecord(part);
            // With dimension attributes in use, the wanted style has to be in the group before the
            // sub method runs.
            if (DimAttrInUse(group)) group->SetAmendLineStyle(group->GetCheckDimensionAttr()->GetDimLineStyle());
            // A line counts as amended when its style changed.
            const int before = part->GetLineStyle();
            if (AmendLineStyleSub(group) != 0 && part->GetLineStyle() != before) last = part->GetLineStyle();
        }
    // A single dimension takes its style from the standard, whether or not a line changed. A
    // plural one takes the style of the last line that did change, and keeps its old one if none
    // did.
    if (!IsPlural()) {
        const CZuCvStdLayerInfo* layer = group->GetStdLayerInfo();
        if (DimAttrInUse(group))
            info.LineAttr.Style = static_cast<std::uint8_t>(group->GetCheckDimensionAttr()->GetDimLineStyle());
        else if (layer != nullptr)
            info.LineAttr.Style = static_cast<std::uint8_t>(layer->GetStdLayerLineStyleList()->GetStdLineStyle(0, 0));
    } else if (last >= 0) {
        info.LineAttr.Style = static_cast<std::uint8_t>(last);
    }
    StoreInfo(dim.get(), info, top->GetDtbCtrl());
    return 1;
}

int CZuCvCustomStdDimCheckEntityProc::AmendLineWidth(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr) return 0;
    const CZuCvStdAutoAmendSet* set = group->GetAutoAmendSet();
    // With an automatic amendment set, its switch decides. Without one, the caller must already
    // have put a pen number of 0 or more into the group.
    if (set != nullptr ? !EntLineWidthAmendOn(group) : group->GetAmendLineWidth() < 0) return 0;
    CQoDtbRecord* top = group->GetDtbRecord();
    std::unique_ptr<CQoDimension> dim(CreateDimTop(top));
    if (!dim) return 0;
    RecordScope scope(group);
    int pen = -1;
    for (CQoDimension* body : EntDimBodies(dim.get()))
        for (CQoDimEntity* line : Lines(body, false)) {
            group->SetDtbRecord(line->GetDtbRecord());
            if (DimAttrInUse(group)) {
                const CZuCvCheckDimensionAttr* attr = group->GetCheckDimensionAttr();
                if (!IsPlural()) {
                    int found = -1;
                    // The attributes give a single dimension its line as a width, so the matching
                    // pen number is looked up first. If none is found the method gives up, and the
                    // scope still returns the group's record.
                    if (GetLineWidthNo(top, attr->GetDimLineWidth(), &found) == 0) return 0;
                    group->SetAmendLineWidth(found);
                } else {
                    // Width kinds count from 1 and pens from 0, so kind 1 means pen 0.
                    group->SetAmendLineWidth(attr->GetDimLineWidthKind() - 1);
                }
            }
            if (AmendLineWidthSub(group) != 0) pen = line->GetDtbRecord()->GetPen();
        }
    // No line was amended, so the dimension is neither changed nor written.
    if (pen < 0) return 0;
    DimInfo info{};
    dim->GetDimInfo(&info);
    info.LineAttr.Pen = static_cast<std::uint8_t>(pen);
    StoreInfo(dim.get(), info, top->GetDtbCtrl());
    return 1;
}

// Finds the colour number for the layer's standard colour. The result is the palette position plus
// 1, the reverse of PaletteColour: position 6 gives number 7. A result of 0 means there is no
// usable colour, which callers test with colour > 0.
int CZuCvCustomStdDimCheckEntityProc::StdColorNo(CZuCvStdCheckItemGroup* group, CQoDtbRecord* rec, bool) {
    const CZuCvStdLayerInfo* layer = group->GetStdLayerInfo();
    const ColorInfo* colors = GetCheckColorInfo(rec);
    if (layer == nullptr || colors == nullptr) return 0;
    const std::uint32_t wanted = layer->GetStdLayerColorList()->GetStdColor(0, 0xFFFFFF);
    std::uint32_t palette[256];
    std::memcpy(palette, colors->Palette, sizeof palette);
    int index = -1;
    // Only an exact palette entry counts; the nearest colour leaves the information alone.
    return qoFindPaletteIndex(palette, wanted, &index, 0) == 1 && index >= 0 ? index + 1 : 0;
}

int CZuCvCustomStdDimCheckEntityProc::AmendLineColor(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || !EntColorAmendOn(group)) return 0;
    CQoDtbRecord* top = group->GetDtbRecord();
    std::unique_ptr<CQoDimension> dim(CreateDimTop(top));
    if (!dim) return 1;
    {
        // The block ends the scope early, so the group has its own record again before the
        // dimension information is handled.
        RecordScope scope(group);
        for (CQoDimension* body : EntDimBodies(dim.get()))
            for (CQoDimEntity* line : Lines(body, false)) {
                group->SetDtbRecord(line->GetDtbRecord());
                AmendLineColorSub(group);
            }
    }
    // The information is read only now and changed in one field, so the other dimension settings
    // are written back as they were.
    if (const int colour = StdColorNo(group, top, false); colour > 0) {
        DimInfo info{};
        dim->GetDimInfo(&info);
        info.LineAttr.ColorNo = static_cast<std::uint16_t>(colour);
        StoreInfo(dim.get(), info, top->GetDtbCtrl());
    }
    return 1;
}

int CZuCvCustomStdDimCheckEntityProc::AmendStrHeight(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || !EntStrHeightAmendOn(group)) return 0;
    CQoDtbRecord* top = group->GetDtbRecord();
    std::unique_ptr<CQoDimension> dim(CreateDimTop(top));
    if (!dim) return 0;
    // The old information, before the texts (which the object shares) change.
    DimInfo info{};
    dim->GetDimInfo(&info);
    double height = -1;
    {
        RecordScope scope(group);
        for (CQoDimension* body : EntDimBodies(dim.get())) {
            CQoDimEntity* text = Text(body);
            if (text == nullptr) continue;
            CQoDtbRecord* part = text->GetDtbRecord();
            group->SetDtbRecord(part);
            // A text the sub method did not amend adds nothing to the new height.
            if (AmendStrHeightSub(group) == 0) continue;
            ChrInfo chr{};
            // Read back from the amended text; with several texts the last one sets the height for
            // the whole dimension.
            if (part->GetDtChar(nullptr, &chr, nullptr) != 0) height = chr.Height;
            EntUpdateRecord(part, part->GetFig());
        }
    }
    // The height is still -1 if no amended text could be read, and then the dimension information
    // stays as it is.
    if (height < 0) return 0;
    // The information still holds the old height here, which the ratio needs: going from 2.5 to 5
    // doubles the width and spacing. Read after the texts had changed, it could already hold the
    // new height, and the ratio would be 1.
    EntScaleDimText(&info, height);
    StoreInfo(dim.get(), info, top->GetDtbCtrl());
    return 1;
}

int CZuCvCustomStdDimCheckEntityProc::AmendStrColor(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || !EntColorAmendOn(group)) return 0;
    CQoDtbRecord* top = group->GetDtbRecord();
    std::unique_ptr<CQoDimension> dim(CreateDimTop(top));
    if (!dim) return 1;
    {
        RecordScope scope(group);
        for (CQoDimension* body : EntDimBodies(dim.get()))
            if (CQoDimEntity* text = Text(body)) {
                group->SetDtbRecord(text->GetDtbRecord());
                AmendStrColorSub(group);
            }
    }
    if (const int colour = StdColorNo(group, top, true); colour > 0) {
        DimInfo info{};
        dim->GetDimInfo(&info);
        // The text colour sits in the character attributes, apart from the line colour that
        // AmendLineColor sets.
        info.CharInfo.Attr.ColorNo = static_cast<std::uint16_t>(colour);
        StoreInfo(dim.get(), info, top->GetDtbCtrl());
    }
    return 1;
}

int CZuCvCustomStdDimCheckEntityProc::AmendNoUseStr(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || !EntNoUseStrAmendOn(group)) return 0;
    std::unique_ptr<CQoDimension> dim(CreateDimTop(group->GetDtbRecord()));
    if (!dim) return 0;
    // The group points to a copy that lives for one pass of the loop; the scope puts the real
    // record back before the method returns.
    RecordScope scope(group);
    int amended = 0;
    for (CQoDimension* body : EntDimBodies(dim.get()))
        if (CQoDimEntity* text = Text(body)) {
            CQoDtbRecord copy(*text->GetDtbRecord());
            group->SetDtbRecord(&copy);
            // One amended text is enough for a result of 1; the loop still goes on to the
            // remaining bodies.
            if (AmendNoUseStrSub(group) != 0) amended = 1;
        }
    return amended;
}
