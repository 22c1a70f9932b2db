/*
 * Shows, edits, checks, amends and transforms hatching records: solid fills, pattern hatches, SXF
 * line hatches and area controls. The work mostly goes through Hatch, a view into the record's own
 * parameter block, so fields are written in place and the record is then stored, usually by
 * EntUpdateRecord. A pattern hatch without a line style of its own passes the work on to the
 * elements of a pattern part in the figure's arrangement database. DoProperty fills the property
 * rows and ModifyRecord reads them back, so the two must agree on row ids and row order. Corner
 * edits come in pairs: a Can method finds the loop, element and point numbers that the matching
 * edit takes, and these numbers hold for loops that were closed first.
 */
#include "cad/converters/entities/ent_hatching_proc.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "cad/converters/entities/ent_proc_common.h"
#include "cad/converters/entities/ent_strings.h"
#include "cad/convkernel/entity/zucv_entity_block.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/converters/records/zucv_hatching_rec.h"
#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/drawing/zucv_cpe_style.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/geometry/zucv_dt_hatch_loop.h"
#include "cad/convkernel/geometry/zucv_dt_polyline.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/convkernel/stdcheck/zucv_std_check_info.h"
#include "cad/convkernel/stdcheck/zucv_std_check_set.h"
#include "cad/convkernel/stdcheck/zucv_std_frame.h"
#include "cad/convkernel/stdcheck/zucv_std_layer.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_palette.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "platform/mfc/array.h"

VT_IMPLEMENT_DYNCREATE(CZuCvHatchingEntityProc, CZuCvEntityProc)
ENT_IMPLEMENT_DYNCREATE_LONG(CZuCvHatchingPropertyEntityProc, CZuCvPropertyEntityProc)
ENT_IMPLEMENT_DYNCREATE_LONG(CZuCvHatchingStdCheckEntityProc, CZuCvCustomStdCheckEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvHatchingSubEntityProc, CCarrowbySubEntityProc)

namespace {

constexpr int kRecKind = 8;
// Upper bound for the stored SXF line count. SxfLineCount clamps to it, so a stored 7 is handled
// as 4 and a stored -1 as 0, and no loop over the lines runs past this number.
constexpr int kSxfLineMax = 4;
// Start value of a nearest-distance search, close to the largest double, so the first measured
// distance replaces it.
constexpr double kFar = 1.7e308;

// The hatching information of a record read in place, with its loop tables; the fields
// are read through the kind's own view of the parameter block.
struct Hatch {
    // Points into the record's block, not at a copy. A write through it changes the record in
    // memory at once, and the caller still has to store the record.
    _HatchInfo* Info = nullptr;
    CQoHatching::Tables Tables;

    // A null record gives an empty view instead of a crash, so callers may build a Hatch first and
    // test Valid() afterwards. The loop tables are fetched just when the information was found.
    explicit Hatch(const CQoDtbRecord* rec) : Info(rec != nullptr ? CQoHatching::GetInfo(rec, 1) : nullptr) {
        if (Info != nullptr) Tables = CQoHatching::GetTables(Info);
    }
    // A hatching with no loops is valid without a loop table; with loops the table must be there.
    // Every other member reads Info unchecked, so Valid() has to be tested first.
    bool Valid() const { return Info != nullptr && (Info->nLoop == 0 || Tables.loops != nullptr); }
    int Type() const { return static_cast<int>(Info->Param.Type); }
    int LoopCount() const { return Info->nLoop; }
    _HatchLoopNum& Loop(int i) const { return Tables.loops[i]; }
    // Bit 0 of a loop's Option says that its border is drawn. The first loop answers for the whole
    // hatching here, which fits ModifyRecord, where the border row sets the bit in every loop
    // alike.
    bool Bordered() const { return LoopCount() > 0 && (Loop(0).Option & 1) != 0; }
    _HatchFill& Fill() const { return Info->Param.Fill; }
    _HatchPattern& Pattern() const { return Info->Param.Pattern; }
    // Bit 0 set means that the pattern is drawn with the hatch's own pen, colour and style. When
    // it is clear, the line attributes are those of the pattern part's elements, and the methods
    // below go there through PatternDefinition.
    bool PatternStyled() const { return (Pattern().Option & 1) != 0; }
    int SxfLineCount() const {
        const int n = Info->Param.SxfLine.nLine;
        return n < 0 ? 0 : n > kSxfLineMax ? kSxfLineMax : n;
    }
    _HatchSxfAttr& SxfLine(int i) const { return Info->Param.SxfLine.Line[i]; }
};

// The element number of the first loop element of loop i.
int FirstElem(const Hatch& h, int loop) {
    // The elements of all loops lie in one table, one loop after the other. With loops of 4, 3 and
    // 5 elements, loop 2 starts at 4 + 3 = 7 and loop 0 at 0.
    int first = 0;
    for (int i = 0; i < loop; ++i) first += h.Loop(i).nElem;
    return first;
}

// The pattern part's definition record in the figure's arrangement database.
bool PatternDefinition(const CQoDtbRecord* rec, const Hatch& h, CQoDtbRecord* def) {
    // Fails when the record has no figure, the figure has no arrangement database, the pattern
    // number is not positive, the read fails or the part is deleted. The caller supplies def and
    // may use it just when this returns true.
    CQoFig* fig = rec->GetFig();
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr || ctrl->GetArrangeDtb() < 0 || h.Pattern().PatternNo <= 0) return false;
    return ctrl->Read(ctrl->GetArrangeDtb(), static_cast<std::uint32_t>(h.Pattern().PatternNo), def) >= 0 &&
           def->IsDelete() == 0;
}

// The result of EntUpdateRecord is passed on unchanged; ApplyCPEStyle returns it to its own
// caller.
int Store(CQoDtbRecord* rec) { return EntUpdateRecord(rec); }

}  // namespace

// --- the element process ---------------------------------------------------------------------

int CZuCvHatchingEntityProc::GetExplanation(CQoDtbRecord* rec, ZuCvExpFigure lengthFormat, ZuCvExpFigure, int unit,
                                            int, int separator, CString* text) const {
    // The explanation is the hatching's area as text. Each step that fails returns 0 before *text
    // is written, so the caller's string stays as it was.
    if (rec == nullptr || text == nullptr || !Hatch(rec).Valid()) return 0;
    CQoHatching hatching;
    if (hatching.Attach(rec, 1) == 0) return 0;
    int size = 0;
    // CreateInfo hands over an array that has to be freed here, hence the array form of
    // unique_ptr. The loops object is built on that block, so the block must outlive it.
    std::unique_ptr<_HatchInfo[]> block(hatching.CreateInfo(&size));
    if (!block) return 0;
    const CZuCvDtHatchLoop loops(block.get(), static_cast<std::size_t>(size));
    double length = 0, area = 0;
    DPoint centroid{}, second{};
    double third = 0;
    if (!loops.IsValid() || loops.Analize(&length, &area, &centroid, &second, &third) == 0) return 0;
    // The first three 32-bit values of the format are taken out by memcpy, which reads the raw
    // data without an aliasing cast. They go in the same order into the area formatter.
    std::int32_t fields[3];
    std::memcpy(fields, lengthFormat.Data, sizeof fields);
    CZuCvCadUtils::GetZuCvDlgAreatoStr(area, fields[0], fields[1], fields[2], unit, *text, 1, 1, separator);
    return 1;
}

// --- common property styles -------------------------------------------------------------------

int CZuCvHatchingPropertyEntityProc::GetCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    if (rec == nullptr || style == nullptr) return 0;
    // The layer part is taken first and its result kept, so a record without readable hatching
    // still reports whether a layer style was taken.
    int taken = GetCPEStyleLayer(rec, style);
    Hatch h(rec);
    if (!h.Valid()) return taken;
    if (h.Bordered()) {
        // The border style is taken from the first loop alone, though loops can carry different
        // attributes.
        const _HatchAttr& a = h.Loop(0).Attr;
        style->GetELine()->SetPen(a.Pen);
        style->GetELine()->SetColorNo(a.ColorNo);
        style->GetELine()->SetStyle(a.Style);
        taken = 1;
    }
    CZuCvDtHatchParam param(h.Info->Param);
    CQoArrangeParam plain;
    const ArrangeParam* own = nullptr;
    if (CQoDtbCtrl* ctrl = rec->GetDtbCtrl(); ctrl != nullptr && rec->GetDtbNo() >= 0)
        if (CQoDtb* dtb = ctrl->GetPtr(rec->GetDtbNo())) own = dtb->GetArrangeParam();
    // The parameters are moved from the sheet's arrangement to a default one, so the style holds
    // values free of any sheet. ApplyFillStyle makes the opposite move for the sheet that receives
    // them. The work is done on param, so the record itself does not change.
    if (own != nullptr) param.ZuCvMoveLook(own, &plain);
    CZuCvCPEFillStyle* fill = style->GetEFill();
    switch (h.Type()) {
        case CQoHatching::Fill:
            // The low 12 bits hold the colour number and the upper 4 are dropped: a stored 0x5003
            // gives colour 3.
            fill->GetELineFill()->SetColorNo(static_cast<unsigned short>(param.Fill.Attr.ColorNo & 0xFFF));
            fill->GetELineFill()->SetFillNo(static_cast<unsigned short>(param.Fill.Type));
            fill->GetELineFill()->SetAlpha(static_cast<unsigned char>(param.GetAlphaPercent()));
            return 1;
        case CQoHatching::Pattern:
            // The style also takes the name of the referenced arrangement from the record.
            // ApplyFillStyle and WriteRefArrange need this name to link the receiving hatch to the
            // pattern part.
            fill->GetEHatch()->SetRefArrangeNodeName(rec);
            fill->GetEHatch()->SetHatchParm(param);
            return 1;
        case CQoHatching::Line2:
            fill->GetEHatch()->SetHatchParm(param);
            return 1;
        default:
            return taken;
    }
}

namespace {

// Context handed through LoopChildLink to TakeRefArrange. Attr is borrowed from a definition
// record that must live as long as the walk. Updated counts the children that were stored, and a
// count of 0 makes ApplyFillStyle write a new reference.
struct RefArrange {
    const _ArrangeExAttr* Attr;
    CString Name;
    int Updated = 0;
};

// Called for each linked child: one with arrangement attributes takes over the whole attribute
// block and the new name, other children are passed over. The result is 0 either way, and success
// is reported through Updated alone.
int TakeRefArrange(std::uint32_t, CQoDtbRecord* child, long context) {
    auto* ref = reinterpret_cast<RefArrange*>(context);
    _ArrangeExAttr* attr = child != nullptr ? CQoArrangeProc::GetArrangeExAttr(child) : nullptr;
    if (attr == nullptr) return 0;
    std::memcpy(attr, ref->Attr, sizeof *attr);
    child->SetDtNode(ref->Name);
    if (EntUpdateRecord(child) > 0) ++ref->Updated;
    return 0;
}

}  // namespace

// Writes a new arrangement reference on the record's own sheet and layer and links it to the
// record as a child. ApplyFillStyle calls it when no existing child could take the new pattern. It
// needs a pattern style with a name that is not empty, and returns 0 otherwise.
int CZuCvHatchingPropertyEntityProc::WriteRefArrange(CQoDtbRecord* rec, CZuCvCPEStyle* style,
                                                     const _ArrangeExAttr* attr) {
    CZuCvCPEHatchStyle* hatch = style->GetEFill()->GetEHatch();
    CString name;
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    if (ctrl == nullptr || hatch->GetRefArrangeNodeName(name) == 0 || name.IsEmpty() ||
        hatch->GetHatchType() != CQoHatching::Pattern)
        return 0;
    CQoArrangeCtrl arrange(rec->GetFig());
    // WriteBegin takes a pointer that is not const, so it gets a copy and the definition's
    // attributes stay out of its reach.
    _ArrangeExAttr copy = *attr;
    const int written = arrange.WriteBegin(rec->GetDtbNo(), static_cast<int>(rec->GetLayNo()), name, 2, &copy, nullptr);
    // The write is ended before its result is tested, so WriteEnd also follows a WriteBegin that
    // failed. A positive result is the number of the new element and is used as the link's child.
    arrange.WriteEnd(rec->GetDtbNo());
    if (written <= 0) return 0;
    ctrl->InsertLink(rec->GetDtbNo(), rec->GetElemNo(), -1, static_cast<std::uint32_t>(written));
    return 1;
}

// Puts either the solid fill or the hatch of the style into info. The solid fill is asked first:
// one set property of it is enough to leave the hatch part unused. The changes are made in place
// and ApplyCPEStyle stores them.
int CZuCvHatchingPropertyEntityProc::ApplyFillStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style, _HatchInfo* info) {
    CZuCvCPELineFillStyle* lineFill = style->GetEFill()->GetELineFill();
    CZuCvCPEHatchStyle* hatch = style->GetEFill()->GetEHatch();
    // Read before any branch, because the branches overwrite Param. The comparison at the end
    // needs the old type to decide on a new node name.
    const int before = static_cast<int>(info->Param.Type);
    int changed = 0;
    unsigned short colour = 0, fillNo = 0;
    unsigned char alpha = 0;
    const bool hasColour = lineFill->GetColorNo(colour) != 0;
    const bool hasFill = lineFill->GetFillNo(fillNo) != 0;
    const bool hasAlpha = lineFill->GetAlpha(alpha) != 0;
    // One given property turns the hatch into a solid fill, and those not given take fixed values.
    // Colour 5 alone results in colour 5, fill type 0 and alpha 0, also on a hatch that was solid
    // before.
    if (hasColour || hasFill || hasAlpha) {
        switch (before) {
            case CQoHatching::Fill:
                break;
            case CQoHatching::Pattern:
            case CQoHatching::Line2:
            case CQoHatching::AreaControl:
                // The whole parameter block is cleared so that no value of the former kind stays
                // behind. Option 1 then sets the bit that the property rows show as the scale
                // choice.
                std::memset(&info->Param, 0, sizeof info->Param);
                info->Param.Type = CQoHatching::Fill;
                info->Param.Option = 1;
                break;
            // A type outside the four known ones is left as it is, even though a fill was asked
            // for.
            default:
                return 0;
        }
        CZuCvDtHatchParam param(info->Param);
        param.Fill.Attr.ColorNo = hasColour ? colour : 1;
        param.Fill.Type = hasFill ? fillNo : 0;
        param.SetAlphaPercent(hasAlpha ? alpha : 0);
        info->Param = param;
        changed = 1;
    } else if (hatch->IsValid() != 0) {
        _HatchParam wanted{};
        const bool have = hatch->GetHatchParm(wanted) != 0;
        if (have && wanted.Type == CQoHatching::Pattern) {
            CQoFig* fig = rec->GetFig();
            CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
            CQoDtbRecord def;
            if (ctrl != nullptr && ctrl->GetArrangeDtb() >= 0 && wanted.Pattern.PatternNo > 0 &&
                ctrl->Read(ctrl->GetArrangeDtb(), static_cast<std::uint32_t>(wanted.Pattern.PatternNo), &def) >= 0) {
                // attr points into def, so the walk over the children and WriteRefArrange both
                // have to stay inside this scope. Existing references are updated first, and a new
                // one is written when none was stored.
                if (const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&def)) {
                    RefArrange ref{attr, {}};
                    hatch->GetRefArrangeNodeName(ref.Name);
                    rec->LoopChildLink(1026, TakeRefArrange, reinterpret_cast<long>(&ref));
                    if (ref.Updated == 0) changed |= WriteRefArrange(rec, style, attr);
                }
            }
        }
        if (have) {
            // The style's values belong to no sheet, so they are moved from the default
            // arrangement to that of the record's sheet. This is the reverse of the move in
            // GetCPEStyle, and without it a hatch copied between differently placed sheets would
            // change its look.
            CZuCvDtHatchParam param(wanted);
            CQoArrangeParam plain;
            if (CQoDtbCtrl* ctrl = rec->GetDtbCtrl(); ctrl != nullptr && rec->GetDtbNo() >= 0)
                if (CQoDtb* dtb = ctrl->GetPtr(rec->GetDtbNo()); dtb != nullptr && dtb->GetArrangeParam() != nullptr)
                    param.ZuCvMoveLook(&plain, dtb->GetArrangeParam());
            info->Param = param;
            changed = 1;
        }
    } else {
        return 0;
    }
    const int after = static_cast<int>(info->Param.Type);
    // The node name depends on the hatch type, so it is replaced when the type changed. When
    // MakeNodeName gives no name for the type, the old one stays.
    if (after != before) {
        CString name;
        if (CZuCvHatchingRec::MakeNodeName(after, name) != 0) rec->SetDtNode(name);
    }
    return changed;
}

int CZuCvHatchingPropertyEntityProc::ApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    if (rec == nullptr || style == nullptr) return 0;
    int changed = ApplyCPEStyleLayer(rec, style);
    // Taken after the layer step, since the view points into the record and should see the state
    // that step leaves.
    Hatch h(rec);
    if (!h.Valid()) return changed;
    for (int i = 0; i < h.LoopCount(); ++i) {
        // Here each loop is asked for its own border bit, unlike Bordered(). A loop without a
        // drawn border keeps its attributes.
        if ((h.Loop(i).Option & 1) == 0) continue;
        // The loop's values go into a LinAttr, are changed there by the style, and are copied back
        // when the call reports a change.
        LinAttr attr{h.Loop(i).Attr.Pen, h.Loop(i).Attr.ColorNo, h.Loop(i).Attr.Style, 0, 0, 0};
        if (ApplyCPEStyleLinAttr(&attr, style) != 0) {
            h.Loop(i).Attr.Pen = attr.Pen;
            h.Loop(i).Attr.ColorNo = attr.ColorNo;
            h.Loop(i).Attr.Style = attr.Style;
            changed = 1;
        }
    }
    changed |= ApplyFillStyle(rec, style, h.Info);
    // Border and fill changes are stored together, once, and nothing is stored when no step
    // changed anything.
    return changed != 0 ? Store(rec) : 0;
}

// --- the property rows ---------------------------------------------------------------------------

namespace {

// Header of the hatching group; rows 20101 to 20107 follow it directly. DoProperty and
// ModifyRecord reach them as header position + 1 to + 7, so rows may not be inserted or reordered
// on one side alone.
constexpr int kHatchHeader = 20100;
// Header of the common line group, with rows 20201 to 20204 at header position + 1 to + 4.
constexpr int kLineHeader = 20200;
// Each SXF line takes 8 ids, a header and 7 rows, so line i starts at 50700 + 8 * i. Four lines
// end at 50731, below the pattern ids that start at 50800.
constexpr int kSxfFirst = 50700;
constexpr int kPatternHeader = 50800;
constexpr int kShapeHeader = 50900;
constexpr int kKindText = 4;
constexpr int kKindStyle = -7;
constexpr int kKindArea = -26;

// Marks shared by the records shown in one property block.
struct HatchMarks {
    // A pattern hatch has fed the line group, so its choice row for the own line style has a use.
    bool PatternShown = false;
    // An SXF line hatch has fed the line group, so its line-style row has a use.
    bool SxfShown = false;
    // The alpha row already holds the value of a solid fill. Until then the next solid fill sets
    // the value instead of being compared with it.
    bool AlphaTaken = false;
    // The same for the line-style row: the first SXF line hatch sets it, later ones are compared.
    bool StyleTaken = false;
};
// Kept between calls of DoProperty, as several records feed one block. The marks are reset when a
// group header is created, so filling two blocks in turn would mix their states.
HatchMarks marks;

// String id of the type's name. The ids do not follow the order of the types (2 gives 13098, 3
// gives 13101), so they cannot be computed from the type. An unknown type gives 0, which
// DoProperty shows as an empty text.
unsigned short TypeName(int type) {
    switch (type) {
        case 0: return 13095;
        case 1: return 13096;
        case 2: return 13098;
        case 3: return 13101;
        case 4: return 13099;
        case 5: return 13100;
        case -1: return 13097;
        default: return 0;
    }
}

// The row is added at the tail, so right after the call its position is GetCount() - 1, which
// DoProperty relies on. Without a parent the row becomes its own parent, which is how the group
// headers are made.
CZuCvEntityItem* Row(CZuCvEntityBlock* block, const CQoDtbRecord* rec, int id, int kind, int flags,
                     unsigned short name, unsigned short explain, CZuCvEntityItem* parent) {
    CZuCvEntityItem* item = EntMakeItem(EntRowDef{id, kind, flags, name, explain}, rec);
    item->m_pParent = parent != nullptr ? parent : item;
    block->AddTail(item);
    return item;
}

// Blanks a row on which the shown records disagree. The flag is cleared last, so it ends as 0
// whatever InitValue does to it.
void NoValue(CZuCvEntityItem* item) {
    item->InitValue();
    item->m_nHasValue = 0;
}

// The line-style rows show a position in the figure's line-style table; the hatch keeps
// the style number. -1 where the table has no such style or position.
int StyleIndexOf(const CQoDtbRecord* rec, int number) {
    CQoFig* fig = rec->GetFig();
    CQoLineStyleCtrl* styles = fig != nullptr ? fig->GetLineStyleCtrl() : nullptr;
    return styles != nullptr && number >= 0 ? styles->GetIndex(number) : -1;
}
// The inverse of StyleIndexOf, used when rows are written back. The position is checked against
// the table's count, and -1 tells ModifyRecord to keep the stored style.
int StyleNumberAt(const CQoDtbRecord* rec, int index) {
    CQoFig* fig = rec->GetFig();
    CQoLineStyleCtrl* styles = fig != nullptr ? fig->GetLineStyleCtrl() : nullptr;
    const CQoLineStyle* style = styles != nullptr && index >= 0 && index < styles->GetCount() ? styles->GetAt(index) : nullptr;
    return style != nullptr ? style->GetStyleNo() : -1;
}

// The label of a row whose text takes the line number.
CString Numbered(unsigned short id, int n) {
    CString text;
    // The string from the table is itself the format and receives the one number n.
    text.Format(GetEntString(id), n);
    return text;
}

// The common pen, colour and style of the hatch's lines: the pattern's own, or the value
// all SXF hatch lines share (-1 when they differ).
void CommonLine(const Hatch& h, int* pen, int* colour, int* style) {
    if (h.Type() == CQoHatching::Pattern) {
        *pen = h.Pattern().Attr.Pen;
        *colour = h.Pattern().Attr.ColorNo & 0xFFF;
        *style = h.Pattern().Attr.Style;
        return;
    }
    *pen = *colour = *style = -1;
    for (int i = 0; i < h.SxfLineCount(); ++i) {
        const _HatchAttr& a = h.SxfLine(i).Attr;
        // The first line sets the value, and a later one that differs turns it into -1. Pens 3, 3,
        // 5, 3 run 3, 3, -1, -1: stored values are not negative, so a -1 matches none of them and
        // stays.
        const auto take = [i](int* out, int v) { *out = i == 0 ? v : *out == v ? v : -1; };
        take(pen, a.Pen);
        take(colour, a.ColorNo);
        take(style, a.Style);
    }
}

// The pattern part's name: its file name, the SXF standard patterns by their names.
CString PatternName(const CQoDtbRecord& def) {
    CString name;
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(const_cast<CQoDtbRecord*>(&def));
    if (attr != nullptr && attr->Path[0] != 0) {
        // One byte longer than the field and cleared, so the copy is terminated even when the path
        // fills the field completely.
        char path[sizeof attr->Path + 1] = {};
        std::memcpy(path, attr->Path, sizeof attr->Path);
        const char* slash = std::strrchr(path, '\\');
        const char* other = std::strrchr(path, '/');
        // The later of the two separators counts, because a path may mix both kinds.
        // "parts\sub/brick.dat" gives "brick.dat", and a path without a separator is taken whole.
        const char* base = other != nullptr && (slash == nullptr || other > slash) ? other : slash;
        name = base != nullptr ? base + 1 : path;
    } else {
        def.GetDtNode(name);
    }
    if (name == "sxf_hatch_style_7_symbol") return GetEntString(13124);
    if (name == "sxf_hatch_style_8_symbol") return GetEntString(13123);
    return name;
}

// The loops measured: length, area and centroid.
bool Measure(CQoDtbRecord* rec, double* length, double* area, DPoint* centroid) {
    CQoHatching hatching;
    if (hatching.Attach(rec, 1) == 0) return false;
    int size = 0;
    std::unique_ptr<_HatchInfo[]> block(hatching.CreateInfo(&size));
    if (!block) return false;
    const CZuCvDtHatchLoop loops(block.get(), static_cast<std::size_t>(size));
    DPoint second{};
    double third = 0;
    // The outputs are meaningful just when this returns true, so the caller sets them beforehand
    // and tests the result.
    return loops.IsValid() && loops.Analize(length, area, centroid, &second, &third) != 0;
}

}  // namespace

// Every loop is fed into the common line rows, whether or not its border is drawn.
void CZuCvHatchingPropertyEntityProc::AddLineAttrItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    Hatch h(rec);
    if (!h.Valid()) return;
    for (int i = 0; i < h.LoopCount(); ++i) {
        const _HatchAttr& a = h.Loop(i).Attr;
        AddLineAttr(a.Pen, a.ColorNo, a.Style, -1, -1, nullptr, nullptr, rec->GetDtbNo(), rec->GetElemNo(), block);
    }
}

// Writes the common line rows back into every loop. SetFillAttrRecord does the same for the fill,
// and ModifyRecord calls both.
void CZuCvHatchingPropertyEntityProc::SetLineAttrRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    Hatch h(rec);
    if (!h.Valid()) return;
    int last = -1;
    for (int i = 0; i < h.LoopCount(); ++i) {
        _HatchAttr& a = h.Loop(i).Attr;
        // The loop's own values are the starting values, so whatever GetLineAttr leaves alone is
        // written back unchanged.
        int pen = a.Pen, colour = a.ColorNo, style = a.Style;
        GetLineAttr(&pen, &colour, &style, nullptr, nullptr, nullptr, nullptr, block);
        a.Pen = static_cast<std::uint8_t>(pen);
        a.ColorNo = static_cast<std::uint16_t>(colour);
        a.Style = static_cast<std::uint8_t>(style);
        last = colour;
    }
    // An area control whose fill bit is set follows the border colour, here that of the last loop.
    // The low 12 bits alone are replaced: 0x3007 with colour 5 becomes 0x3005. With no loops, last
    // stays -1 and the fill is not touched.
    if (h.Type() == CQoHatching::AreaControl && (h.Fill().Option & 1) != 0 && last >= 0)
        h.Fill().Attr.ColorNo = static_cast<std::uint16_t>((h.Fill().Attr.ColorNo & 0xF000) | (last & 0xFFF));
    EntUpdateRecord(rec, block->GetFig());
}

void CZuCvHatchingPropertyEntityProc::AddFillAttrItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    Hatch h(rec);
    if (!h.Valid() || h.Type() != CQoHatching::Fill) return;
    LinAttr attr{};
    // Colour and fill type share one 16-bit value for the fill rows: the colour in the low 12
    // bits, the type in the upper 4. Colour 5 with type 2 gives 0x2005.
    attr.FillNo = static_cast<std::uint16_t>((h.Fill().Attr.ColorNo & 0xFFF) | ((h.Fill().Type & 0xF) << 12));
    AddFillAttr(&attr, -1, -1, rec->GetDtbNo(), rec->GetElemNo(), block);
}

void CZuCvHatchingPropertyEntityProc::SetFillAttrRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    Hatch h(rec);
    if (!h.Valid() || h.Type() != CQoHatching::Fill) return;
    LinAttr attr{};
    // Packed as in AddFillAttrItems before the rows are read, so a part that GetFillAttr does not
    // change comes back as it was.
    attr.FillNo = static_cast<std::uint16_t>((h.Fill().Attr.ColorNo & 0xFFF) | ((h.Fill().Type & 0xF) << 12));
    GetFillAttr(&attr, nullptr, nullptr, block);
    // Unpacking reverses it: 0x2005 gives colour 5 and type 2. The upper 4 bits of the stored
    // colour field are not part of the packed value and are kept.
    h.Fill().Attr.ColorNo = static_cast<std::uint16_t>((h.Fill().Attr.ColorNo & 0xF000) | (attr.FillNo & 0xFFF));
    h.Fill().Type = attr.FillNo >> 12;
    EntUpdateRecord(rec, block->GetFig());
}

// Adds one record's rows to a block that may already hold those of other records. The first record
// creates the groups with its values; for a later one the existing rows are compared and those
// that differ are blanked. The hatching group comes before the line group, and the contour rows
// and the end item close the block.
int CZuCvHatchingPropertyEntityProc::DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (rec == nullptr || block == nullptr) return 0;
    CZuCvPropertyEntityProc::DoProperty(rec, block);
    Hatch h(rec);
    // Without readable hatching the record still gets its general rows, its contour rows and its
    // end item.
    if (!h.Valid()) {
        AddContourInfo(rec, block);
        AddItemEnd(rec, block);
        return 1;
    }
    const int type = h.Type();
    // Read before the detail rows are added, because adding them calls SetPluralVisbleFalseItem on
    // the same block.
    const bool first = block->IsFirstPluralVisbleFalseItem() == 0;
    CZuCvDtHatchParam param(h.Info->Param);
    // The rows of one record only: SXF hatch lines, the pattern and the shape.
    if (first) {
        const int lines = type == CQoHatching::Line2 ? h.SxfLineCount() : 0;
        CQoDtbRecord def;
        const bool pattern = type == CQoHatching::Pattern && PatternDefinition(rec, h, &def);
        for (int i = 0; i < lines; ++i) {
            const int base = kSxfFirst + 8 * i;
            CZuCvEntityItem* header = Row(block, rec, base, kEntKindHeader, 0x10, 13116, 0, nullptr);
            header->m_strLabel = Numbered(13116, i + 1);
            header->SetValue(1);
            // Marks the rows from the first SXF header on: 8 for each line plus the 5 of the shape
            // group, a header and four values. Two lines give 8 * 2 + 5 = 21. A row added to
            // either group changes this number.
            if (i == 0) block->SetPluralVisbleFalseItem(block->GetCount() - 1, 8 * lines + 5);
            const _HatchSxfAttr& line = h.SxfLine(i);
            const struct {
                int kind;
                unsigned short name, explain;
            } rows[] = {{kEntKindNumber, 13115, 13231}, {kEntKindNumber, 13112, 13232}, {kEntKindNumber, 13113, 13233},
                        {kEntKindNumber, 13114, 13234}, {kEntKindPen, 13109, 13235},    {kEntKindColor, 13106, 13236},
                        {kKindStyle, 13108, 13237}};
            // Row k gets id base + 1 + k, and ModifyRecord reads the values back by the same ids.
            // For the second line, base is 50708 and its rows are 50709 to 50715.
            for (int k = 0; k < 7; ++k) {
                CZuCvEntityItem* item = Row(block, rec, base + 1 + k, rows[k].kind, 0, rows[k].name, 0, header);
                item->m_strExplain = Numbered(rows[k].explain, i + 1);
                switch (k) {
                    case 0: item->SetValue(line.Pitch); item->SetLimit(0, 1, 0, 0); break;
                    case 1: item->SetValue(line.Angle); break;
                    case 2: item->SetValue(line.Offset.x); break;
                    case 3: item->SetValue(line.Offset.y); break;
                    case 4: item->SetValue(static_cast<int>(line.Attr.Pen)); break;
                    case 5: item->SetValue(static_cast<int>(line.Attr.ColorNo)); break;
                    default:
                        // The row holds a table position, not the style number. A style missing
                        // from the figure's table leaves the row without a value.
                        if (const int index = StyleIndexOf(rec, line.Attr.Style); index >= 0) item->SetValue(index);
                        break;
                }
            }
        }
        if (pattern) {
            CZuCvEntityItem* header = Row(block, rec, kPatternHeader, kEntKindHeader, 0x10, 13083, 0, nullptr);
            header->SetValue(1);
            // The header, the name and six numbers make 8 rows, and the 5 of the shape group
            // follow: 13.
            block->SetPluralVisbleFalseItem(block->GetCount() - 1, 13);
            Row(block, rec, 50801, kKindText, 0x100, 13089, 13238, header)->SetValue(PatternName(def));
            const _HatchPattern& p = h.Pattern();
            // One zoom row stands for both axes and shows the x value; ModifyRecord writes the
            // entered value to x and y. The order of the six values is fixed by the ids 50802 to
            // 50807.
            const double values[] = {p.Zoom.x, p.Angle, p.Pitch[0].PitchDist, p.Pitch[0].PitchAngle,
                                     p.Pitch[1].PitchDist, p.Pitch[1].PitchAngle};
            const unsigned short names[] = {13090, 13084, 13087, 13085, 13088, 13086};
            for (int k = 0; k < 6; ++k) {
                CZuCvEntityItem* item =
                    Row(block, rec, 50802 + k, kEntKindNumber, 0, names[k], static_cast<unsigned short>(13239 + k), header);
                item->SetValue(values[k]);
                if (k == 0) item->SetLimit(0, 1, 0, 0);
            }
        }
        CZuCvEntityItem* shape = Row(block, rec, kShapeHeader, kEntKindHeader, 0x10, 13121, 0, nullptr);
        shape->SetValue(1);
        // For the other types the shape group is the first detail group, so the marked rows start
        // here and number 5.
        if (type != CQoHatching::Pattern && type != CQoHatching::Line2)
            block->SetPluralVisbleFalseItem(block->GetCount() - 1, 5);
        double length = 0, area = 0;
        DPoint centroid{};
        const bool measured = Measure(rec, &length, &area, &centroid);
        CZuCvEntityItem* len = Row(block, rec, 50901, kEntKindLength, 0x100, 13120, 13227, shape);
        CZuCvEntityItem* ar = Row(block, rec, 50902, kKindArea, 0x100, 13117, 13228, shape);
        CZuCvEntityItem* cx = Row(block, rec, 50903, kEntKindX, 0x100, 13118, 13229, shape);
        CZuCvEntityItem* cy = Row(block, rec, 50904, kEntKindY, 0x100, 13119, 13230, shape);
        // Values that are not finite leave their rows empty. The area is shown as a positive
        // number, as its sign says no more than the direction of the loops: -12.5 appears as 12.5.
        // The centroid needs both coordinates finite, so x and y appear together or not at all.
        if (measured && std::isfinite(length)) len->SetValue(length);
        if (measured && std::isfinite(area)) ar->SetValue(std::fabs(area));
        if (measured && std::isfinite(centroid.x) && std::isfinite(centroid.y)) {
            cx->SetValue(centroid.x);
            cy->SetValue(centroid.y);
        }
    }
    // The hatching group.
    const bool bordered = h.Bordered();
    const int scaleBit = static_cast<int>(h.Info->Param.Option & 1);
    int at = block->FindItemKind(kHatchHeader);
    if (at < 0) {
        // A new hatching header starts a new block, so what earlier blocks left in the marks is
        // forgotten. StyleTaken is reset with the line header instead.
        marks.PatternShown = marks.SxfShown = marks.AlphaTaken = false;
        CZuCvEntityItem* header = Row(block, rec, kHatchHeader, kEntKindHeader, 0x10, 13122, 0, nullptr);
        header->SetValue(1);
        const unsigned short name = TypeName(type);
        Row(block, rec, 20101, kKindText, 0x100, 13102, 13216, header)->SetValue(name != 0 ? GetEntString(name) : "");
        CZuCvEntityItem* border = Row(block, rec, 20102, kEntKindChoice, 0, 13104, 13217, header);
        border->m_strChoice = GetEntString(13103);
        border->SetValue(bordered ? 1 : 0);
        CZuCvEntityItem* scale = Row(block, rec, 20103, kEntKindChoice, 0, 0, 13218, header);
        // This row passes 0 as its name id and gets its label and choices as literal text. It
        // shows bit 0 of the parameter option and is not enabled.
        scale->m_strLabel = "#縮尺基準";
        scale->m_strChoice = "用紙\n部分図";
        scale->SetValue(scaleBit);
        scale->m_nEnable = 0;
        CZuCvEntityItem* bx = Row(block, rec, 20104, kEntKindX, 0, 13092, 13219, header);
        CZuCvEntityItem* by = Row(block, rec, 20105, kEntKindY, 0, 13093, 13220, header);
        CZuCvEntityItem* count = Row(block, rec, 20106, kEntKindWhole, 0x100, 13094, 13221, header);
        CZuCvEntityItem* alpha = Row(block, rec, 20107, kEntKindWhole, 0, 13091, 13222, header);
        alpha->SetLimit(0, 1, 1, 100);
        // The base point sits in a different place for each of these two types. The remaining
        // types have none, and their rows are switched off.
        if (type == CQoHatching::Pattern) {
            bx->SetValue(h.Pattern().Base.x);
            by->SetValue(h.Pattern().Base.y);
        } else if (type == CQoHatching::Line2) {
            bx->SetValue(h.Info->Param.SxfLine.Base.x);
            by->SetValue(h.Info->Param.SxfLine.Base.y);
        } else {
            bx->m_nEnable = by->m_nEnable = 0;
        }
        if (type == CQoHatching::Line2) count->SetValue(h.Info->Param.SxfLine.nLine);
        else count->m_nEnable = 0;
        if (type == CQoHatching::Fill) {
            alpha->SetValue(param.GetAlphaPercent());
            marks.AlphaTaken = true;
        } else {
            alpha->m_nEnable = 0;
        }
    } else {
        // From the second record on, the type row shows this one text, whether or not the types
        // agree.
        block->GetAt(at + 1)->SetValue(GetEntString(13105));
        CZuCvEntityItem* header = block->GetAt(at);
        // A header without a value means that its rows have all been blanked already, so there is
        // nothing left to compare.
        if (header->m_nHasValue != 0) {
            int shown = 0;
            // A blank row returns 0 from GetValue and stays blank. The border is compared with
            // each loop of this record, so one loop that differs is enough to blank the row.
            if (block->GetAt(at + 2)->GetValue(&shown) != 0)
                for (int i = 0; i < h.LoopCount(); ++i)
                    if (static_cast<int>(h.Loop(i).Option & 1) != shown) NoValue(block->GetAt(at + 2));
            if (block->GetAt(at + 3)->GetValue(&shown) != 0 && shown != scaleBit) NoValue(block->GetAt(at + 3));
            // Base point and line count are offered for a single record, so with a second one they
            // are emptied and switched off.
            for (int k = 4; k <= 6; ++k) {
                NoValue(block->GetAt(at + k));
                block->GetAt(at + k)->m_nEnable = 0;
            }
            CZuCvEntityItem* alpha = block->GetAt(at + 7);
            if (type == CQoHatching::Fill) {
                // The first solid fill sets the row even when other types came before it. A
                // pattern, then a fill of 50, then one of 30 gives a disabled row, then 50, then a
                // blank.
                if (!marks.AlphaTaken) {
                    alpha->m_nEnable = 1;
                    alpha->SetValue(param.GetAlphaPercent());
                    marks.AlphaTaken = true;
                } else if (alpha->GetValue(&shown) != 0 && shown != param.GetAlphaPercent()) {
                    NoValue(alpha);
                }
            }
            bool any = false;
            // The header keeps its value as long as one of its seven rows has one.
            for (int k = 1; k <= 7; ++k) any = any || block->GetAt(at + k)->m_nHasValue != 0;
            header->m_nHasValue = any ? 1 : 0;
        }
    }
    AddLineAttrItems(rec, block);
    AddFillAttrItems(rec, block);
    // The line-attribute group of patterns and SXF hatch lines.
    if (type == CQoHatching::Pattern || type == CQoHatching::Line2) {
        int pen = -1, colour = -1, style = -1;
        CommonLine(h, &pen, &colour, &style);
        // The common style number becomes a table position, which the row shows. A -1 for lines
        // that differ stays -1.
        style = StyleIndexOf(rec, style);
        const bool pattern = type == CQoHatching::Pattern;
        int line = block->FindItemKind(kLineHeader);
        if (line < 0) {
            marks.StyleTaken = false;
            CZuCvEntityItem* header = Row(block, rec, kLineHeader, kEntKindHeader, 0x10, 13107, 0, nullptr);
            header->SetValue(1);
            CZuCvEntityItem* styled = Row(block, rec, 20201, kEntKindChoice, 0, 13111, 13223, header);
            styled->m_strChoice = GetEntString(13110);
            CZuCvEntityItem* width = Row(block, rec, 20202, kEntKindPen, 0, 13109, 13224, header);
            CZuCvEntityItem* col = Row(block, rec, 20203, kEntKindColor, 0, 13106, 13225, header);
            CZuCvEntityItem* kind = Row(block, rec, 20204, kKindStyle, 0, 13108, 13226, header);
            if (pattern) {
                styled->SetValue(h.PatternStyled() ? 1 : 0);
                marks.PatternShown = true;
                // The choice row serves patterns and the line-style row serves SXF lines, so the
                // row that does not fit this record is switched off until a record of the other
                // type arrives.
                kind->m_nEnable = 0;
            } else {
                styled->m_nEnable = 0;
                if (style >= 0) kind->SetValue(style);
                marks.StyleTaken = true;
                marks.SxfShown = true;
            }
            if (pen >= 0) width->SetValue(pen);
            if (colour >= 0) col->SetValue(colour);
        } else if (block->GetAt(line)->m_nHasValue != 0) {
            CZuCvEntityItem* styled = block->GetAt(line + 1);
            int held = 0;
            if (pattern) {
                marks.PatternShown = true;
                // A disabled choice row means that no pattern has fed it so far. The first pattern
                // switches it on and sets it, a later one is compared.
                if (styled->m_nEnable == 0) {
                    styled->m_nEnable = 1;
                    styled->SetValue(h.PatternStyled() ? 1 : 0);
                } else if (styled->GetValue(&held) != 0 && held != (h.PatternStyled() ? 1 : 0)) {
                    NoValue(styled);
                }
            }
            for (int k = 2; k <= 3; ++k) {
                CZuCvEntityItem* item = block->GetAt(line + k);
                const int mine = k == 2 ? pen : colour;
                // A negative value says that this record's own lines differ among themselves,
                // which blanks the row just as a difference between records does.
                if (mine < 0 || (item->GetValue(&held) != 0 && held != mine)) NoValue(item);
            }
            if (!pattern) {
                CZuCvEntityItem* kind = block->GetAt(line + 4);
                kind->m_nEnable = 1;
                marks.SxfShown = true;
                // Works like the alpha row: the first SXF line hatch sets the value, and later
                // ones are compared with it.
                if (!marks.StyleTaken) {
                    if (style >= 0) kind->SetValue(style);
                    marks.StyleTaken = true;
                } else if (style < 0 || (kind->GetValue(&held) != 0 && held != style)) {
                    NoValue(kind);
                }
            }
            bool any = false;
            for (int k = 1; k <= 4; ++k) any = any || block->GetAt(line + k)->m_nHasValue != 0;
            block->GetAt(line)->m_nHasValue = any ? 1 : 0;
        }
    }
    // With SXF hatch line rows shown the common line rows stand aside.
    if (const int line = block->FindItemKind(kLineHeader); line >= 0) {
        const bool sxfRows = block->FindItemKind(kSxfFirst) >= 0;
        CZuCvEntityItem* header = block->GetAt(line);
        // The detail rows and the common rows address the same pens, colours and styles.
        // ModifyRecord ignores the common rows while detail rows exist, so they are disabled here
        // to match.
        const int enable = sxfRows ? 0 : 1;
        if (header->m_nEnable != enable) {
            for (int k = 0; k <= 4; ++k) block->GetAt(line + k)->m_nEnable = enable;
            if (enable != 0) {
                // When the group is switched on again, rows that no shown record can use stay off.
                // That is why the marks remember which types were seen.
                if (!marks.PatternShown) block->GetAt(line + 1)->m_nEnable = 0;
                if (!marks.SxfShown) block->GetAt(line + 4)->m_nEnable = 0;
            }
        }
    }
    AddContourInfo(rec, block);
    AddItemEnd(rec, block);
    return 1;
}

// Writes the rows that hold a value back into the record, in place. A row without one leaves its
// field alone, so several records can be changed together and still keep the values in which they
// differ.
int CZuCvHatchingPropertyEntityProc::ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (rec == nullptr || block == nullptr) return 0;
    CZuCvPropertyEntityProc::ModifyRecord(rec, block);
    // Taken after the base class has made its changes, as the view points into the record.
    Hatch h(rec);
    if (!h.Valid()) {
        SetContourInfo(rec, block);
        EntUpdateRecord(rec, block->GetFig());
        return 1;
    }
    const int type = h.Type();
    double d = 0;
    int n = 0;
    // Finds a row's position by its id. Detail rows are looked up this way, while rows of the two
    // common groups are reached by their distance from the header.
    const auto row = [&](int id) { return block->FindItemKind(id); };
    if (type == CQoHatching::Line2 && row(kSxfFirst) >= 0) {
        for (int i = 0; i < h.SxfLineCount(); ++i) {
            const int base = kSxfFirst + 8 * i;
            _HatchSxfAttr& line = h.SxfLine(i);
            if (EntRowDouble(block, row(base + 1), &d)) line.Pitch = d;
            if (EntRowDouble(block, row(base + 2), &d)) line.Angle = d;
            if (EntRowDouble(block, row(base + 3), &d)) line.Offset.x = d;
            if (EntRowDouble(block, row(base + 4), &d)) line.Offset.y = d;
            if (EntRowInt(block, row(base + 5), &n)) line.Attr.Pen = static_cast<std::uint8_t>(n);
            if (EntRowInt(block, row(base + 6), &n)) line.Attr.ColorNo = static_cast<std::uint16_t>(n);
            // The row's position is first turned into a style number. When the table has no such
            // position, n becomes -1 and the stored style stays.
            if (EntRowInt(block, row(base + 7), &n) && (n = StyleNumberAt(rec, n)) >= 0)
                line.Attr.Style = static_cast<std::uint8_t>(n);
        }
    }
    if (type == CQoHatching::Pattern && row(kPatternHeader) >= 0) {
        _HatchPattern& p = h.Pattern();
        // One row drives both axes: an entry of 2 gives a zoom of {2, 2}.
        if (EntRowDouble(block, row(50802), &d)) p.Zoom = {d, d};
        if (EntRowDouble(block, row(50803), &d)) p.Angle = d;
        if (EntRowDouble(block, row(50804), &d)) p.Pitch[0].PitchDist = d;
        if (EntRowDouble(block, row(50805), &d)) p.Pitch[0].PitchAngle = d;
        if (EntRowDouble(block, row(50806), &d)) p.Pitch[1].PitchDist = d;
        if (EntRowDouble(block, row(50807), &d)) p.Pitch[1].PitchAngle = d;
    }
    if (const int at = EntAppliedGroup(block, kHatchHeader); at >= 0) {
        // The border choice goes to every loop, and bit 0 alone changes: an Option of 6 becomes 7
        // for yes and stays 6 for no. The scale option below is set in the same way.
        if (EntRowInt(block, at + 2, &n))
            for (int i = 0; i < h.LoopCount(); ++i) h.Loop(i).Option = (h.Loop(i).Option & ~1u) | (n != 0 ? 1u : 0u);
        if (EntRowInt(block, at + 3, &n)) h.Info->Param.Option = (h.Info->Param.Option & ~1u) | (n != 0 ? 1u : 0u);
        if (type == CQoHatching::Pattern || type == CQoHatching::Line2) {
            // The base is changed in a copy that starts with the stored point, so entering x alone
            // keeps y.
            DPoint base = type == CQoHatching::Pattern ? h.Pattern().Base : h.Info->Param.SxfLine.Base;
            if (EntRowDouble(block, at + 4, &d)) base.x = d;
            if (EntRowDouble(block, at + 5, &d)) base.y = d;
            if (type == CQoHatching::Pattern) h.Pattern().Base = base;
            else h.Info->Param.SxfLine.Base = base;
        }
        if (type == CQoHatching::Fill && EntRowInt(block, at + 7, &n)) {
            // Alpha goes through CZuCvDtHatchParam, which converts from a percentage; the whole
            // block is then copied back.
            CZuCvDtHatchParam param(h.Info->Param);
            param.SetAlphaPercent(n);
            h.Info->Param = param;
        }
    }
    SetLineAttrRecord(rec, block);
    SetFillAttrRecord(rec, block);
    // The common line rows are applied just when no detail rows exist. Otherwise they would
    // overwrite what was entered for each single line above.
    if ((type == CQoHatching::Pattern || type == CQoHatching::Line2) && row(kSxfFirst) < 0) {
        if (const int at = row(kLineHeader); at >= 0) {
            int pen = -1, colour = -1, style = -1, styled = -1;
            const bool hasPen = EntRowInt(block, at + 2, &pen), hasColour = EntRowInt(block, at + 3, &colour);
            if (type == CQoHatching::Line2) {
                const bool hasStyle = EntRowInt(block, at + 4, &style) && (style = StyleNumberAt(rec, style)) >= 0;
                for (int i = 0; i < h.SxfLineCount(); ++i) {
                    if (hasPen) h.SxfLine(i).Attr.Pen = static_cast<std::uint8_t>(pen);
                    if (hasColour) h.SxfLine(i).Attr.ColorNo = static_cast<std::uint16_t>(colour);
                    if (hasStyle) h.SxfLine(i).Attr.Style = static_cast<std::uint8_t>(style);
                }
            } else {
                if (EntRowInt(block, at + 1, &styled)) h.Pattern().Option = (h.Pattern().Option & ~1u) | (styled != 0 ? 1u : 0u);
                if (hasPen) h.Pattern().Attr.Pen = static_cast<std::uint8_t>(pen);
                // Pattern colours keep their upper 4 bits, unlike the SXF line colours above,
                // which are written whole.
                if (hasColour)
                    h.Pattern().Attr.ColorNo =
                        static_cast<std::uint16_t>((h.Pattern().Attr.ColorNo & 0xF000) | (colour & 0xFFF));
            }
        }
    }
    SetContourInfo(rec, block);
    // Stored once more at the end, since the line group and the contour are changed after the
    // stores in SetLineAttrRecord and SetFillAttrRecord.
    EntUpdateRecord(rec, block->GetFig());
    return 1;
}

// --- standard checks ----------------------------------------------------------------------------

namespace {

// Null when the group has no check set. The check methods test this before they read a switch of
// the set.
tagStdCheckLineSet* LineSet(const CZuCvStdCheckItemGroup* group) {
    return group->GetCheckSet() != nullptr ? group->GetCheckSet()->GetStdCheckLineSet() : nullptr;
}

// A check of one value of the hatching: record kind 8 and the error kind of the test.
void Aim(CZuCvStdCheckItemGroup* group, int errorKind) {
    group->SetRecKind(kRecKind);
    group->SetErrorKind(errorKind);
}

void AddHatchError(CZuCvStdCheckItemGroup* group, int errorKind) {
    const CQoDtbRecord* rec = group->GetDtbRecord();
    // Without an error list, or with adding switched off, nothing is recorded. The error names the
    // hatching record, also when the cause is an element of its pattern part.
    if (group->GetStdErrorKind() != nullptr && group->IsAddError() != 0)
        group->GetStdErrorKind()->Add(static_cast<int>(rec->GetElemNo()), rec->GetDtbNo(), kRecKind, errorKind, CString());
}

// The pattern part's elements checked in the mode; true when one failed.
bool PatternFails(CQoDtbRecord* rec, const Hatch& h, CZuCvCheckPatternData& pattern) {
    CQoDtbRecord def;
    // A part that cannot be read counts as not failing. Otherwise each child of the part is
    // checked with the shared data, which collects the error.
    if (!PatternDefinition(rec, h, &def)) return false;
    def.LoopChildLink(1025, CZuCvHatchingRec::PatternCheckLoopFunc, reinterpret_cast<long>(&pattern));
    return pattern.GetError() != 0;
}

}  // namespace

// Returns 0 when a border or SXF line style fails and 1 when all is in order or no check applies.
// A failing pattern part is reported through AddHatchError and the method still returns 1, so the
// caller must not take 1 as a sign that no error was added.
int CZuCvHatchingStdCheckEntityProc::CheckLineStyle(CZuCvStdCheckItemGroup* group) {
    CQoDtbRecord* rec = group != nullptr ? group->GetDtbRecord() : nullptr;
    Hatch h(rec);
    // The order of these tests matters: a null group gives a null record and so an invalid view,
    // which ends the test before group is used.
    if (!h.Valid() || group->GetStdLayerInfo() == nullptr || LineSet(group) == nullptr) return 1;
    if (LineSet(group)->LineStyle == 0 || group->GetStdLayerInfo()->IsAnyLineStyle() != 0) return 1;
    Aim(group, 20);
    if (h.Bordered())
        for (int i = 0; i < h.LoopCount(); ++i) {
            group->SetCheckLineStyle(h.Loop(i).Attr.Style);
            if (CheckLineStyleSub(group) == 0) return 0;
        }
    if (h.Type() == CQoHatching::Pattern && !h.PatternStyled()) {
        CZuCvCheckPatternData pattern;
        // Modes of the pattern data follow the check: 0 for style, 1 for width, 2 for colour. Each
        // mode needs its own information set before the walk.
        pattern.SetMode(0);
        pattern.SetLayerInfo(group->GetStdLayerInfo());
        if (PatternFails(rec, h, pattern)) AddHatchError(group, 20);
    } else if (h.Type() == CQoHatching::Line2) {
        for (int i = 0; i < h.SxfLineCount(); ++i) {
            group->SetCheckLineStyle(h.SxfLine(i).Attr.Style);
            if (CheckLineStyleSub(group) == 0) return 0;
        }
    }
    return 1;
}

// Works in two passes. First the pens in use are gathered into the plan, whether or not widths are
// to be checked; then the check itself runs if the line set asks for it. Here too a failing
// pattern part is added as an error and the result stays 1.
int CZuCvHatchingStdCheckEntityProc::CheckLineWidth(CZuCvStdCheckItemGroup* group) {
    CQoDtbRecord* rec = group != nullptr ? group->GetDtbRecord() : nullptr;
    Hatch h(rec);
    if (!h.Valid()) return 1;
    CZuCvStdPlanCheckInfo* plan = group->GetStdPlanCheckInfo();
    const bool pattern = h.Type() == CQoHatching::Pattern;
    // Shared by both passes. The first uses it to let the walk see the plan and ignores its
    // result, the second acts on it.
    const auto patternCheck = [&] {
        CZuCvCheckPatternData data;
        data.SetMode(1);
        data.SetPlanCheckInfo(plan);
        data.SetLineWidth(group->GetLineWidth());
        data.SetColorInfo(GetCheckColorInfo(rec));
        return PatternFails(rec, h, data);
    };
    // This has to come before the early return below, because AmendLineWidth looks pens up in the
    // plan's list of used widths.
    if (plan != nullptr) {
        if (h.Bordered())
            for (int i = 0; i < h.LoopCount(); ++i) plan->AddUseLineWidth(h.Loop(i).Attr.Pen);
        if (pattern && h.PatternStyled()) plan->AddUseLineWidth(h.Pattern().Attr.Pen);
        else if (pattern) patternCheck();
        else if (h.Type() == CQoHatching::Line2)
            for (int i = 0; i < h.SxfLineCount(); ++i) plan->AddUseLineWidth(h.SxfLine(i).Attr.Pen);
    }
    if (LineSet(group) == nullptr || LineSet(group)->LineWidth == 0 || group->GetLineWidth() == nullptr) return 1;
    Aim(group, 21);
    if (h.Bordered())
        for (int i = 0; i < h.LoopCount(); ++i) {
            group->SetCheckLineWidth(h.Loop(i).Attr.Pen);
            if (CheckLineWidthSub(group) == 0) return 0;
        }
    if (pattern && h.PatternStyled()) {
        group->SetCheckLineWidth(h.Pattern().Attr.Pen);
        return CheckLineWidthSub(group);
    }
    if (pattern) {
        if (patternCheck()) AddHatchError(group, 21);
    } else if (h.Type() == CQoHatching::Line2) {
        for (int i = 0; i < h.SxfLineCount(); ++i) {
            group->SetCheckLineWidth(h.SxfLine(i).Attr.Pen);
            if (CheckLineWidthSub(group) == 0) return 0;
        }
    }
    return 1;
}

int CZuCvHatchingStdCheckEntityProc::CheckLineColor(CZuCvStdCheckItemGroup* group) {
    CQoDtbRecord* rec = group != nullptr ? group->GetDtbRecord() : nullptr;
    Hatch h(rec);
    if (!h.Valid() || group->GetStdLayerInfo() == nullptr || LineSet(group) == nullptr || LineSet(group)->LineColor == 0)
        return 1;
    const CZuCvStdLayerColorList* colours = group->GetStdLayerInfo()->GetStdLayerColorList();
    // A layer that does not use colours, or accepts any colour, has nothing to compare with.
    if (colours->GetUseColor() == 0 || colours->IsAnyColor() != 0) return 1;
    Aim(group, 22);
    if (h.Bordered())
        for (int i = 0; i < h.LoopCount(); ++i) {
            group->SetCheckLineColor(h.Loop(i).Attr.ColorNo);
            if (CheckLineColorSub(group) == 0) return 0;
        }
    switch (h.Type()) {
        case CQoHatching::Fill:
            // Fill and pattern colours are compared without their upper 4 bits, which are not part
            // of the colour number.
            group->SetCheckLineColor(h.Fill().Attr.ColorNo & 0xFFF);
            return CheckLineColorSub(group);
        case CQoHatching::Pattern:
            if (h.PatternStyled()) {
                group->SetCheckLineColor(h.Pattern().Attr.ColorNo & 0xFFF);
                return CheckLineColorSub(group);
            } else {
                CZuCvCheckPatternData data;
                data.SetMode(2);
                data.SetLayerInfo(group->GetStdLayerInfo());
                data.SetColorInfo(GetCheckColorInfo(rec));
                if (PatternFails(rec, h, data)) AddHatchError(group, 22);
            }
            return 1;
        case CQoHatching::Line2:
            for (int i = 0; i < h.SxfLineCount(); ++i) {
                group->SetCheckLineColor(h.SxfLine(i).Attr.ColorNo);
                if (CheckLineColorSub(group) == 0) return 0;
            }
            return 1;
        default:
            return 1;
    }
}

namespace {

// Each element of the pattern part amended by its own standard check.
struct PatternAmend {
    // The hatching's group, from which the settings for each child are taken. It is borrowed and
    // must outlive the walk.
    CZuCvStdCheckItemGroup* Source;
    int Mode;  // 0 style, 1 width, 2 colour
    // A width list used in place of the source's own; null keeps the source's list.
    CZuCvLineWidth* Widths;
    // Set to 1 by the first child that reports a change and not reset, so it answers for the whole
    // part.
    int Changed = 0;
};

// Amends one child of the pattern part with the child's own process class. A fresh group is built
// for it: record, database and element number are the child's, the settings those of the
// hatching's group. A child without a process is passed over.
int AmendPatternElement(std::uint32_t, CQoDtbRecord* child, long context) {
    auto* amend = reinterpret_cast<PatternAmend*>(context);
    CZuCvCustomStdCheckEntityProc* proc =
        child != nullptr ? CZuCvRecord::View(*child).GetZuCvStdCheckEntityProc() : nullptr;
    if (proc == nullptr) return 0;
    CZuCvStdCheckItemGroup group;
    group.SetDtbRecord(child);
    group.SetDtbNo(child->GetDtbNo());
    group.SetElemNo(static_cast<int>(child->GetElemNo()));
    group.SetStdLayerInfo(amend->Source->GetStdLayerInfo());
    group.SetStdAutoAmendSet(amend->Source->GetAutoAmendSet());
    group.SetStdPlanCheckInfo(amend->Source->GetStdPlanCheckInfo());
    group.SetFlame(amend->Source->GetFlame());
    group.SetLineWidth(amend->Widths != nullptr ? amend->Widths : amend->Source->GetLineWidth());
    group.SetAmendLineStyle(amend->Source->GetAmendLineStyle());
    group.SetAmendLineWidth(amend->Source->GetAmendLineWidth());
    const int done = amend->Mode == 0 ? proc->AmendLineStyle(&group)
                     : amend->Mode == 1 ? proc->AmendLineWidth(&group)
                                        : proc->AmendLineColor(&group);
    if (done != 0) amend->Changed = 1;
    return 0;
}

// The amendment is made to the elements of the part, not to the hatch. The part is found by its
// number in the figure's arrangement database, so another hatch with the same number refers to the
// changed elements too.
int AmendPattern(CQoDtbRecord* rec, const Hatch& h, CZuCvStdCheckItemGroup* group, int mode,
                 CZuCvLineWidth* widths = nullptr) {
    CQoDtbRecord def;
    if (!PatternDefinition(rec, h, &def)) return 0;
    PatternAmend amend{group, mode, widths};
    def.LoopChildLink(1025, AmendPatternElement, reinterpret_cast<long>(&amend));
    return amend.Changed;
}

}  // namespace

int CZuCvHatchingStdCheckEntityProc::AmendLineStyle(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || !EntLineStyleAmendOn(group)) return 0;
    CQoDtbRecord* rec = group->GetDtbRecord();
    Hatch h(rec);
    if (!h.Valid()) return 0;
    // The position chosen for the amendment comes first, and a negative one falls back to the
    // layer's first standard style. The position is then turned into the style number that the
    // record stores, with 0 when the table has no such position.
    int position = group->GetAmendLineStyle();
    if (position < 0 && group->GetStdLayerInfo() != nullptr)
        position = static_cast<int>(group->GetStdLayerInfo()->GetStdLayerLineStyleList()->GetStdLineStyle(0, 0));
    CQoFig* fig = rec->GetFig();
    CQoLineStyleCtrl* styles = fig != nullptr ? fig->GetLineStyleCtrl() : nullptr;
    const CQoLineStyle* style = styles != nullptr && position >= 0 && position < styles->GetCount()
                                    ? styles->GetAt(position)
                                    : nullptr;
    const int number = style != nullptr ? style->GetStyleNo() : 0;
    if (h.Bordered())
        for (int i = 0; i < h.LoopCount(); ++i) h.Loop(i).Attr.Style = static_cast<std::uint8_t>(number);
    if (h.Type() == CQoHatching::Pattern) AmendPattern(rec, h, group, 0);
    if (h.Type() == CQoHatching::Line2)
        for (int i = 0; i < h.SxfLineCount(); ++i) h.SxfLine(i).Attr.Style = static_cast<std::uint8_t>(number);
    EntUpdateRecord(rec);
    return 1;
}

int CZuCvHatchingStdCheckEntityProc::AmendLineWidth(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr) return 0;
    const int explicitPen = group->GetAmendLineWidth();
    // A pen chosen explicitly is applied even when the width amendment is switched off.
    if (explicitPen < 0 && !EntLineWidthAmendOn(group)) return 0;
    CQoDtbRecord* rec = group->GetDtbRecord();
    Hatch h(rec);
    if (!h.Valid()) return 0;
    CZuCvStdPlanCheckInfo* plan = group->GetStdPlanCheckInfo();
    int changed = 0;
    // An explicit pen replaces every pen. Otherwise the plan translates: a pen of 4 found as entry
    // 1, with 6 as that entry's amended width, becomes 6. A pen that is not in the plan stays, and
    // just a real difference counts as a change.
    const auto amend = [&](std::uint8_t& pen) {
        int wanted = explicitPen;
        if (wanted < 0 && plan != nullptr) {
            const int entry = plan->FindUseLineWidthNo(pen);
            if (entry >= 0 && entry < plan->GetAmendLineWidthCount()) wanted = plan->GetAmendLineWidth(entry);
        }
        if (wanted >= 0 && wanted != pen) {
            pen = static_cast<std::uint8_t>(wanted);
            changed = 1;
        }
    };
    if (h.Bordered())
        for (int i = 0; i < h.LoopCount(); ++i) amend(h.Loop(i).Attr.Pen);
    if (h.Type() == CQoHatching::Pattern && h.PatternStyled()) amend(h.Pattern().Attr.Pen);
    else if (h.Type() == CQoHatching::Pattern) {
        // For the elements of the part the explicit pen is given as a width, looked up in the pen
        // table of the colour information. The table is read for pens below 16; for others the
        // list is passed empty.
        CZuCvLineWidth one;
        if (explicitPen >= 0) {
            const ColorInfo* colours = GetCheckColorInfo(rec);
            if (colours != nullptr && explicitPen < 16) one.Add(colours->Pen[explicitPen].PenWidth);
        }
        changed |= AmendPattern(rec, h, group, 1, explicitPen >= 0 ? &one : nullptr);
    } else if (h.Type() == CQoHatching::Line2) {
        for (int i = 0; i < h.SxfLineCount(); ++i) amend(h.SxfLine(i).Attr.Pen);
    }
    EntUpdateRecord(rec);
    return changed;
}

int CZuCvHatchingStdCheckEntityProc::AmendLineColor(CZuCvStdCheckItemGroup* group) {
    if (group == nullptr || !EntColorAmendOn(group)) return 0;
    CQoDtbRecord* rec = group->GetDtbRecord();
    Hatch h(rec);
    if (!h.Valid()) return 0;
    const ColorInfo* colours = GetCheckColorInfo(rec);
    const CZuCvStdLayerInfo* layer = group->GetStdLayerInfo();
    if (colours == nullptr) return 1;
    // Without a layer the wanted colour is white, and white is also the default handed to the
    // layer's colour list.
    const std::uint32_t wanted = layer != nullptr ? layer->GetStdLayerColorList()->GetStdColor(0, 0xFFFFFF) : 0xFFFFFF;
    std::uint32_t palette[256];
    std::memcpy(palette, colours->Palette, sizeof palette);
    int index = -1;
    // Only an exact palette entry amends; a nearest colour would be a guess.
    if (qoFindPaletteIndex(palette, wanted, &index, 0) != 1 || index < 0) return 1;
    // Palette positions start at 0 and colour numbers at 1, so position 6 becomes colour 7.
    const auto colour = static_cast<std::uint16_t>(index + 1);
    // Used for the fields whose upper 4 bits hold something besides the colour number: an old
    // 0x2003 with colour 7 becomes 0x2007.
    const auto keepHigh = [](std::uint16_t old, std::uint16_t value) {
        return static_cast<std::uint16_t>((old & 0xF000) | (value & 0xFFF));
    };
    if (h.Bordered())
        for (int i = 0; i < h.LoopCount(); ++i) h.Loop(i).Attr.ColorNo = colour;
    switch (h.Type()) {
        case CQoHatching::Fill:
            h.Fill().Attr.ColorNo = keepHigh(h.Fill().Attr.ColorNo, colour);
            break;
        case CQoHatching::Pattern:
            if (h.PatternStyled()) h.Pattern().Attr.ColorNo = keepHigh(h.Pattern().Attr.ColorNo, colour);
            else AmendPattern(rec, h, group, 2);
            break;
        case CQoHatching::Line2:
            for (int i = 0; i < h.SxfLineCount(); ++i) h.SxfLine(i).Attr.ColorNo = colour;
            break;
        case CQoHatching::AreaControl:
            // An area control has a fill colour to amend just when its fill bit is set.
            if ((h.Fill().Option & 1) != 0) h.Fill().Attr.ColorNo = keepHigh(h.Fill().Attr.ColorNo, colour);
            break;
        default:
            break;
    }
    EntUpdateRecord(rec);
    return 1;
}

// --- pens, printing and zoom ---------------------------------------------------------------------

int CZuCvHatchingSubEntityProc::GetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) {
    // Adds the colours in a fixed order: loop borders, then the fill, the pattern or the SXF
    // lines. UpdatePen takes its pens from the list in this same order, so a change in one method
    // needs the same change in the other.
    Hatch h(rec);
    if (list == nullptr || !h.Valid()) return 1;
    if (h.Bordered())
        for (int i = 0; i < h.LoopCount(); ++i) list->Add(h.Loop(i).Attr.ColorNo, -1);
    switch (h.Type()) {
        case CQoHatching::Fill:
            list->Add(h.Fill().Attr.ColorNo & 0xFFF, -1);
            break;
        case CQoHatching::Pattern:
            if (h.PatternStyled()) {
                list->Add(h.Pattern().Attr.ColorNo & 0xFFF, -1);
            } else if (CQoDtbRecord def; PatternDefinition(rec, h, &def)) {
                CZuCvFigConvPenAttrInfo info(*list);
                def.LoopChildLink(1025, GetChildPenColorFunc, reinterpret_cast<long>(&info));
            }
            break;
        case CQoHatching::Line2:
            for (int i = 0; i < h.SxfLineCount(); ++i) list->Add(h.SxfLine(i).Attr.ColorNo, -1);
            break;
        default:
            break;
    }
    return 1;
}

// Gives each pen of the record the next entry of the list. The caller owns the index, and it is
// left standing after this record's last entry.
int CZuCvHatchingSubEntityProc::UpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) {
    Hatch h(rec);
    if (list == nullptr || index == nullptr || !h.Valid()) return 1;
    const auto next = [&](std::uint8_t& pen) {
        // The index moves on even when it is outside the list, so the pens that follow keep their
        // places. A pen without an entry keeps its value.
        if (*index >= 0 && *index < list->GetCount()) pen = static_cast<std::uint8_t>(list->GetPenAttr(*index)->GetPen());
        ++*index;
    };
    if (h.Bordered())
        for (int i = 0; i < h.LoopCount(); ++i) next(h.Loop(i).Attr.Pen);
    switch (h.Type()) {
        case CQoHatching::Fill:
            next(h.Fill().Attr.Pen);
            break;
        case CQoHatching::Pattern:
            if (h.PatternStyled()) {
                next(h.Pattern().Attr.Pen);
            } else if (CQoDtbRecord def; PatternDefinition(rec, h, &def)) {
                CZuCvFigConvPenAttrInfo info(*list);
                // The children count on with the caller's own index, so their pens take their turn
                // in the same sequence as those of the hatch.
                info.SetPenAttrListIndex(index);
                def.LoopChildLink(1025, SetChildPenColorFunc, reinterpret_cast<long>(&info));
            }
            break;
        case CQoHatching::Line2:
            for (int i = 0; i < h.SxfLineCount(); ++i) next(h.SxfLine(i).Attr.Pen);
            break;
        default:
            break;
    }
    Store(rec);
    return 1;
}

int CZuCvHatchingSubEntityProc::PrintFillWhiteCheck(CQoDtbRecord* rec, CUIntArray* colours) {
    Hatch h(rec);
    if (!h.Valid()) return 0;
    // Other hatch types and fills with a type other than 0 need no replacement, and for them the
    // result is 1 as well. 0 means that the record has no readable hatching.
    if (h.Type() != CQoHatching::Fill || h.Fill().Type != 0 || colours == nullptr) return 1;
    const int colour = h.Fill().Attr.ColorNo & 0xFFF;
    CQoFig* fig = rec->GetFig();
    if (fig == nullptr || fig->GetFigInt() == nullptr) return 1;
    for (INT_PTR i = 0; i < colours->GetSize(); ++i) {
        // The list holds palette positions from 0 and the fill a colour number from 1, so an entry
        // of 4 matches fill colour 5.
        if (static_cast<int>(colours->GetAt(i)) + 1 != colour) continue;
        ColorInfo info{};
        fig->GetFigInt()->GetColorInfo(&info);
        std::uint32_t palette[256];
        std::memcpy(palette, info.Palette, sizeof palette);
        int white = -1;
        // The fill turns white just when the palette holds white. The upper 4 bits of the field
        // are kept, and a palette without white leaves the colour as it is.
        if (qoFindPaletteIndex(palette, 0xFFFFFF, &white, 0) > 0 && white >= 0) {
            h.Fill().Attr.ColorNo = static_cast<std::uint16_t>((h.Fill().Attr.ColorNo & 0xF000) | ((white + 1) & 0xFFF));
            Store(rec);
        }
        break;
    }
    return 1;
}

int CZuCvHatchingSubEntityProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* base, const DPoint* ratio,
                                           unsigned long flags) {
    CQoSubEntityProc::ZoomRecord(rec, base, ratio, flags);
    // Decides whether the hatch scales with its outline: 0x2000 always says yes, while bit 1 says
    // yes unless 0x1000 is set. So 0x0001 and 0x3001 follow, 0x1001 and 0 do not.
    const bool follow = (flags & 0x2000) != 0 || ((flags & 1) != 0 && (flags & 0x1000) == 0);
    if (!follow) return 1;
    Hatch h(rec);
    if (!h.Valid() || ratio == nullptr) return 0;
    if (h.Type() == CQoHatching::Line2) {
        CQoArrangeParam identity;
        const ArrangeParam* place = &identity;
        if (CQoDtbCtrl* ctrl = rec->GetDtbCtrl(); ctrl != nullptr && rec->GetDtbNo() >= 0)
            if (CQoDtb* dtb = ctrl->GetPtr(rec->GetDtbNo()); dtb != nullptr && dtb->GetArrangeParam() != nullptr)
                place = dtb->GetArrangeParam();
        // The sheet's position is replaced by the origin, so its zoom and rotation are applied to
        // the offsets without shifting them.
        const DPoint origin{0, 0};
        for (int i = 0; i < h.SxfLineCount(); ++i) {
            _HatchSxfAttr& line = h.SxfLine(i);
            // The direction at right angles to the hatch line. Going one pitch that way from the
            // offset point reaches the neighbouring line.
            const double a = (line.Angle + 90.0) * M_PI / 180.0;
            DPoint s = line.Offset;
            DPoint e{s.x + line.Pitch * std::cos(a), s.y + line.Pitch * std::sin(a)};
            // The ratio applies along the axes of the layout, so both points go to the layout, are
            // scaled there and come back. In a default placement, angle 0, pitch 2, offset {0, 0}
            // and ratio {3, 3} take the second point from {0, 2} to {0, 6}, which makes the pitch
            // 6.
            s = GetScaleToLayoutPoint(s, place->Zoom, origin, place->Angle);
            e = GetScaleToLayoutPoint(e, place->Zoom, origin, place->Angle);
            s = {s.x * ratio->x, s.y * ratio->y};
            e = {e.x * ratio->x, e.y * ratio->y};
            s = GetLayoutToScalePoint(s, place->Zoom, origin, place->Angle);
            e = GetLayoutToScalePoint(e, place->Zoom, origin, place->Angle);
            line.Pitch = std::hypot(e.x - s.x, e.y - s.y);
            line.Offset = s;
        }
    } else if (h.Type() == CQoHatching::Pattern) {
        h.Pattern().Zoom.x *= ratio->x;
        h.Pattern().Zoom.y *= ratio->y;
    }
    return 1;
}

// Changes the parameters for a move from one arrangement to another, after the base class has
// treated the rest. The record is changed in place and not stored here, and the result is 0 on
// every path.
int CZuCvHatchingSubEntityProc::ZuCvMoveLook(CQoDtbRecord* rec, const ArrangeParam* from, const ArrangeParam* to) {
    CCarrowbySubEntityProc::ZuCvMoveLook(rec, from, to);
    Hatch h(rec);
    if (!h.Valid() || from == nullptr || to == nullptr) return 0;
    CZuCvDtHatchParam param(h.Info->Param);
    param.ZuCvMoveLook(from, to);
    h.Info->Param = param;
    return 0;
}

// --- corner edits ----------------------------------------------------------------------------

namespace {

// Corners are matched within the tolerance of ZERO on each axis, because the edits compare points
// that were computed or transformed.
bool Same(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

void AddTo(CDtPolyLine& poly, const DPoint& p) { poly.AddPoint(&p); }

DPoint PointOf(const CDtPolyLine& poly, int i) {
    DPoint p{};
    poly.GetPoint(i, &p);
    return p;
}

bool IsCurve(int kind) { return kind == kDtElemArc || kind == kDtElemEllipse; }

// Meant for cells that IsCurve accepts: whatever is not an arc is read as an ellipse.
void CurveEnds(const DtElement& cell, DPoint* s, DPoint* e) {
    if (cell.Kind == kDtElemArc) CDtArc(cell.Elem.Arc).GetTipPoint(s, e);
    else CDtEllipse(cell.Elem.Ellipse).GetTipPoint(s, e);
}

// The points of the polyline whose head is cells[at].
std::vector<DPoint> PolyPoints(const DtElement* cells, int count, int at) {
    std::vector<DPoint> points;
    const DtPolyLine_First& head = cells[at].Elem.PolyLineFirst;
    const int n = head.Count;
    for (int p = 0; p < n; ++p) {
        // The head cell holds the first three points and each following cell four more. Point 9 is
        // in cell at + 1 + 6 / 4 = at + 2, slot 6 % 4 = 2.
        if (p < 3) {
            points.push_back(head.Points[p]);
            continue;
        }
        const int item = at + 1 + (p - 3) / 4;
        // A missing or foreign cell ends the reading, so the result can be shorter than the head's
        // count. Callers go by the size of the vector.
        if (item >= count || cells[item].Kind != kDtElemPolyLineNext) break;
        points.push_back(cells[item].Elem.Points[(p - 3) % 4]);
    }
    return points;
}

// The number of cells the polyline takes up, its head included. This is how CloseLoops recognises
// a loop that is one polyline alone and how CanDeletePass steps to the next element.
int PolyItems(const DtElement& head) { return static_cast<int>(head.Elem.PolyLineFirst.Items); }

// Loops that are one polyline alone get their first point repeated at the end, so that the
// edits see closed rings. False when the record holds no hatching.
bool CloseLoops(CQoDtbRecord* rec) {
    CZuCvHatchingRec hatching;
    if (hatching.Attach(rec, 1) == 0) return false;
    for (int loop = 0;; ++loop) {
        // Built anew for each loop, since an insertion changes the element tables and an older
        // view could point at outdated data.
        Hatch h(rec);
        if (!h.Valid() || loop >= h.LoopCount()) break;
        const DtElement* cells = h.Tables.elems + FirstElem(h, loop);
        const int count = h.Loop(loop).nElem;
        if (count <= 0 || cells[0].Kind != kDtElemPolyLineFirst || PolyItems(cells[0]) != count) continue;
        const std::vector<DPoint> points = PolyPoints(cells, count, 0);
        if (points.size() < 2 || Same(points.front(), points.back())) continue;
        // The ring is about to be closed by a real point, so the flag that closes it implicitly is
        // cleared first. Otherwise the closing edge would exist twice.
        const_cast<DtElement*>(cells)[0].Elem.PolyLineFirst.Condition &= static_cast<std::uint16_t>(~kDtPolyClosed);
        // Inserted after the last point: a square of 4 points has its last at index 3 and becomes
        // a ring of 5. The record is attached again afterwards, because the next insertion has to
        // work on the changed tables.
        if (hatching.InsertLoop(CDtPoint(points.front()), loop, 0, static_cast<int>(points.size()) - 1) == 0) break;
        if (hatching.Attach(rec, 1) == 0) return false;
    }
    return true;
}

// The copy of a record brought from its sheet's placement into the layout paper's, and the
// point with it.
CQoDtbRecord OnPaper(const CQoDtbRecord* rec, DPoint* a, DPoint* b) {
    CQoDtbRecord copy(*rec);
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    CQoDtb* dtb = ctrl != nullptr && rec->GetDtbNo() >= 0 ? ctrl->GetPtr(rec->GetDtbNo()) : nullptr;
    const ArrangeParam* sheet = dtb != nullptr ? dtb->GetArrangeParam() : nullptr;
    CQoArrangeParam paper;
    // Record and points are moved together, or not at all when the sheet already has the default
    // placement. Moving one without the other would make every corner comparison fail.
    if (sheet != nullptr && CZuCvProcCtrl::EqualArrangeParam(sheet, &paper) == 0) {
        for (DPoint* p : {a, b})
            if (p != nullptr) *p = GetScaleToLayoutPoint(*p, sheet->Zoom, sheet->Pos, sheet->Angle);
        CZuCvProcCtrl::LookRecord(&copy, sheet, &paper, 0);
    }
    return copy;
}

}  // namespace

// Counts edges up to the limit: a line is 1, an arc or ellipse 2, a polyline one less than its
// points, and a continuation cell 0. A line, an arc and a polyline of 3 points count 1, 3, 5, and
// a limit of 4 returns 4.
int CZuCvHatchingSubEntityProc::IsEnoughElemCount(const DtElement* cells, int count, int limit) {
    int edges = 0;
    for (int i = 0; i < count && edges < limit; ++i) {
        edges += VisitDtElem(
            cells[i], DtElemCases{[](const DtLine&) { return 1; }, [](const DtArc&) { return 2; },
                                  [](const DtEllipse&) { return 2; },
                                  [](const DtPolyLine_First& head) { return head.Count - 1; },
                                  [](const auto&) { return 0; }});
    }
    return edges < limit ? edges : limit;
}

int CZuCvHatchingSubEntityProc::CanMovePass(CQoDtbRecord* rec, const DPoint* fromIn, const DPoint* toIn) {
    if (rec == nullptr || fromIn == nullptr || toIn == nullptr) return 0;
    DPoint from = *fromIn, to = *toIn;
    CQoDtbRecord copy = OnPaper(rec, &from, &to);
    // A move to the same place is refused. The loops are closed in the copy, so asking leaves the
    // caller's record as it was.
    if (Same(from, to) || !CloseLoops(&copy)) return 0;
    Hatch h(&copy);
    for (int loop = 0; h.Valid() && loop < h.LoopCount(); ++loop) {
        const DtElement* cells = h.Tables.elems + FirstElem(h, loop);
        const int count = h.Loop(loop).nElem;
        CZuCvDtPolyLine corners;
        for (int i = 0; i < count; ++i) {
            DPoint s{}, e{};
            if (cells[i].Kind == kDtElemLine) {
                AddTo(corners, cells[i].Elem.Line.Start);
                AddTo(corners, cells[i].Elem.Line.End);
            } else if (IsCurve(cells[i].Kind)) {
                CurveEnds(cells[i], &s, &e);
                AddTo(corners, s);
                AddTo(corners, e);
            } else if (cells[i].Kind == kDtElemPolyLineFirst) {
                const std::vector<DPoint> points = PolyPoints(cells + i, count - i, 0);
                // The last point is left out: in a ring it repeats the first, and otherwise the
                // next element brings it as its start.
                for (std::size_t p = 0; p + 1 < points.size(); ++p) AddTo(corners, points[p]);
            }
        }
        corners.SetClose(1);
        corners.Normalize();
        // The first corner that matches decides. A corner is looked for in each loop in turn, and
        // 0 is returned when none has it.
        for (int p = 0; p < corners.GetCount(); ++p)
            if (Same(PointOf(corners, p), from)) return corners.CanMovePass(p, &to);
    }
    return 0;
}

int CZuCvHatchingSubEntityProc::CanDeletePass(CQoDtbRecord* rec, const DPoint* atIn, int* element, int* loopOut,
                                              int* pointOut) {
    if (rec == nullptr || atIn == nullptr) return 0;
    DPoint at = *atIn;
    CQoDtbRecord copy = OnPaper(rec, &at, nullptr);
    if (!CloseLoops(&copy)) return 0;
    Hatch h(&copy);
    for (int loop = 0; h.Valid() && loop < h.LoopCount(); ++loop) {
        const DtElement* cells = h.Tables.elems + FirstElem(h, loop);
        const int count = h.Loop(loop).nElem;
        // A loop of three edges cannot lose a corner. The count relies on closed rings: a triangle
        // has 4 points and counts 3, a square has 5 and counts 4.
        if (IsEnoughElemCount(cells, count, 4) <= 3) continue;
        for (int i = 0; i < count; ++i) {
            // The element after this one, across the cells of a polyline and round the end of the
            // loop: with 4 lines, the one after index 3 is index 0. Its kind matters because a
            // corner next to a curve is not offered.
            const int nextKind = cells[(i + (cells[i].Kind == kDtElemPolyLineFirst ? PolyItems(cells[i]) : 1)) % count].Kind;
            // -2 means nothing found, -1 the end of a line, and 0 or more a point within a
            // polyline. The same codes are used in GetAddLoopIndex and handed on to the edit.
            int found = -2;
            if (cells[i].Kind == kDtElemLine && Same(cells[i].Elem.Line.End, at) && !IsCurve(nextKind)) {
                found = -1;
            } else if (cells[i].Kind == kDtElemPolyLineFirst) {
                const std::vector<DPoint> points = PolyPoints(cells + i, count - i, 0);
                // Point 0 is left out, as it is also the end of the element before it and is found
                // there when that element is straight.
                for (std::size_t p = 1; p < points.size() && found == -2; ++p) {
                    if (!Same(points[p], at)) continue;
                    // The closing point of a ring is its first point again.
                    const bool last = p + 1 == points.size();
                    if (last && (IsCurve(nextKind) || Same(points[p], points[0]))) break;
                    found = static_cast<int>(p);
                }
            }
            if (found == -2) continue;
            if (element != nullptr) *element = i;
            if (loopOut != nullptr) *loopOut = loop;
            if (pointOut != nullptr) *pointOut = found;
            return 1;
        }
    }
    return 0;
}

int CZuCvHatchingSubEntityProc::DeletePass(CQoDtbRecord* rec, int element, int loop, int point) {
    // The loops are closed in the record itself, just as CanDeletePass closed them in its copy.
    // Without this the element and point numbers found there would not fit.
    if (rec == nullptr || !CloseLoops(rec)) return 0;
    CZuCvHatchingRec hatching;
    if (hatching.Attach(rec, 1) == 0) return 0;
    return hatching.DeleteLoop(loop, element, point);
}

int CZuCvHatchingSubEntityProc::FindNearLoopLine(CQoDtbRecord* rec, const DPoint* at, DtLine* nearest) {
    Hatch h(rec);
    if (!h.Valid() || at == nullptr || nearest == nullptr) return 0;
    // The straight runs of every loop; an arc ends a run.
    double best = kFar;
    bool found = false;
    for (int loop = 0; loop < h.LoopCount(); ++loop) {
        const DtElement* cells = h.Tables.elems + FirstElem(h, loop);
        const int count = h.Loop(loop).nElem;
        CDtPolyLine run;
        // Ends the current run: if it has at least one segment, its nearest one is compared with
        // the best so far, and then an empty run begins. It must be called at each curve and once
        // more after the last element, or the last run would be missed.
        const auto flush = [&] {
            if (run.GetCount() >= 2) {
                double dist = kFar;
                DtLine link{};
                const int seg = run.FindNearLine(at, 0, &dist, &link);
                if (seg >= 0 && ZEROGR(best - dist)) {
                    // Kept with its ends in stored order, because GetAddLoopIndex compares start
                    // with start and end with end.
                    best = dist;
                    *nearest = DtLine{PointOf(run, seg), PointOf(run, seg + 1)};
                    found = true;
                }
            }
            run = CDtPolyLine();
        };
        for (int i = 0; i < count; ++i) {
            if (cells[i].Kind == kDtElemLine) {
                // A line that continues the run adds just its end, so lines A-B and B-C give A, B,
                // C. After a gap its start is added as well.
                if (run.GetCount() == 0 || !Same(PointOf(run, run.GetCount() - 1), cells[i].Elem.Line.Start))
                    AddTo(run, cells[i].Elem.Line.Start);
                AddTo(run, cells[i].Elem.Line.End);
            } else if (cells[i].Kind == kDtElemPolyLineFirst) {
                for (const DPoint& p : PolyPoints(cells + i, count - i, 0)) AddTo(run, p);
            } else if (IsCurve(cells[i].Kind)) {
                flush();
            }
        }
        flush();
    }
    return found ? 1 : 0;
}

// Finds the element that holds a segment given by its two ends, which FindNearLoopLine supplies.
// For a polyline the point is the one before the segment, the place after which a new corner goes;
// for a line it is -1. The first match in loop order is taken.
int CZuCvHatchingSubEntityProc::GetAddLoopIndex(CQoDtbRecord* rec, const DtLine& segment, int* element, int* loopOut,
                                                int* pointOut) {
    Hatch h(rec);
    if (!h.Valid()) return 0;
    for (int loop = 0; loop < h.LoopCount(); ++loop) {
        const DtElement* cells = h.Tables.elems + FirstElem(h, loop);
        const int count = h.Loop(loop).nElem;
        for (int i = 0; i < count; ++i) {
            int point = -2;
            if (cells[i].Kind == kDtElemLine && Same(cells[i].Elem.Line.Start, segment.Start) &&
                Same(cells[i].Elem.Line.End, segment.End)) {
                point = -1;
            } else if (cells[i].Kind == kDtElemPolyLineFirst) {
                const std::vector<DPoint> points = PolyPoints(cells + i, count - i, 0);
                // In a closed ring the last pair is the closing edge, from the last corner back to
                // the repeated first point. It can be found here because CanAddPass closed the
                // loops.
                for (std::size_t p = 0; p + 1 < points.size() && point == -2; ++p)
                    if (Same(points[p], segment.Start) && Same(points[p + 1], segment.End)) point = static_cast<int>(p);
            }
            if (point == -2) continue;
            if (element != nullptr) *element = i;
            if (loopOut != nullptr) *loopOut = loop;
            if (pointOut != nullptr) *pointOut = point;
            return 1;
        }
    }
    return 0;
}

// Closes the loops in the record itself, not in a copy as CanDeletePass does, so the numbers it
// returns fit that record. The point is compared in the record's own coordinates, without a move
// to the paper.
int CZuCvHatchingSubEntityProc::CanAddPass(CQoDtbRecord* rec, const DPoint* at, int* element, int* loopOut,
                                           int* pointOut) {
    if (rec == nullptr || at == nullptr || !CloseLoops(rec)) return 0;
    DtLine nearest{};
    if (FindNearLoopLine(rec, at, &nearest) == 0) return 0;
    return GetAddLoopIndex(rec, nearest, element, loopOut, pointOut);
}

// Expects the numbers that CanAddPass returned for the same record. It does not close the loops
// again, so it depends on that call having been made first.
int CZuCvHatchingSubEntityProc::AddPass(CQoDtbRecord* rec, const DPoint* at, int element, int loop, int point) {
    if (rec == nullptr || at == nullptr) return 0;
    CZuCvHatchingRec hatching;
    if (hatching.Attach(rec, 1) == 0) return 0;
    return hatching.InsertLoop(CDtPoint(*at), loop, element, point);
}
