/*
 * Carries out operations on converter records on behalf of the kernel: passing pen colours to and
 * from child records, replacing listed fills by white, scaling line tips after a zoom, and
 * exchanging colours through a pair of tables. The attribute methods pair a kernel attribute with
 * the converter's own fill or tip data; the kernel part goes first, and the rest follows only if
 * that succeeded. Most methods change just the record in hand, and writing it back to the database
 * is left to the caller, except in the white fill check. The lookups at the end find a process by
 * name or data type among those the figure manager knows.
 */
#include "cad/convkernel/entity/zucv_entity_proc.h"

#include <cstddef>
#include <cstring>

#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_palette.h"
#include "platform/mfc/array.h"

VT_IMPLEMENT_DYNCREATE(CZuCvEntityProc, CQoEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvSubEntityProc, CQoSubEntityProc)
VT_IMPLEMENT_DYNCREATE(CCarrowbySubEntityProc, CZuCvSubEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvUserDataBufferProc, CZuCvSubEntityProc)

// The converter kernel's own sub-entity processes join the kernel's registry while the
// library is loaded; the record process is registered by its derived classes' library.
static CQoEntityProcRuntime g_subEntityProc(VT_RUNTIME_CLASS(CZuCvSubEntityProc));
static CQoEntityProcRuntime g_userDataBufferProc(VT_RUNTIME_CLASS(CZuCvUserDataBufferProc));

namespace {

// A callback has room for one long of context, so the address of this pair travels in it. The pair
// must stay alive while records are being visited.
struct PenContext {
    CZuCvFigConvPenAttrList* list;
    int* result;
};

// The view is the caller's and is filled even when the answer is null, which happens for a record
// that is not a converter record or has no such process.
CCarrowbySubEntityProc* RecordProcOf(CQoDtbRecord* rec, CZuCvRecord& view) {
    view = CZuCvRecord::View(*rec);
    return view.IsZuCvRecord() ? view.GetCarrowbySubEntityProc() : nullptr;
}

}  // namespace

// Each child's own process receives the same list. The answer is 0 whether the record was handled
// or skipped, so it tells nothing about the outcome.
int CCarrowbySubEntityProc::GetChildPenColorFunc(std::uint32_t, CQoDtbRecord* rec, long context) {
    const auto* pens = reinterpret_cast<const PenContext*>(context);
    CZuCvRecord view;
    if (rec != nullptr && pens != nullptr)
        if (CCarrowbySubEntityProc* proc = RecordProcOf(rec, view)) proc->GetPenColorArray(rec, pens->list);
    return 0;
}

// The outcome of an update travels back through pens->result, since the return value is 0 in
// either case.
int CCarrowbySubEntityProc::SetChildPenColorFunc(std::uint32_t, CQoDtbRecord* rec, long context) {
    const auto* pens = reinterpret_cast<const PenContext*>(context);
    CZuCvRecord view;
    if (rec != nullptr && pens != nullptr)
        if (CCarrowbySubEntityProc* proc = RecordProcOf(rec, view)) proc->UpdatePen(rec, pens->list, pens->result);
    return 0;
}

// Turns a fill whose colour is listed into the palette's white. The answer is 1 on each path,
// including null arguments and records left alone.
int CCarrowbySubEntityProc::PrintFillWhiteCheckSub(CQoDtbRecord* rec, CUIntArray* colours) {
    if (rec == nullptr || colours == nullptr) return 1;
    CZuCvRecord view = CZuCvRecord::View(*rec);
    if (view.IsFillElem() == 0) return 1;
    int fill = 0;
    view.GetZuCvFillNo(&fill);
    // Only a plain colour number qualifies: 0x0007 goes on, while 0x1007 has a bit above the low
    // 12 and is left alone.
    if ((fill & 0xF000) != 0) return 1;
    bool listed = false;
    // The list counts colours from 0 and the fill from 1, so entry 6 matches fill 7.
    for (INT_PTR i = 0; i < colours->GetSize() && !listed; ++i)
        listed = static_cast<int>((*colours)[i]) + 1 == (fill & 0xFFF);
    if (!listed) return 1;
    CQoFig* fig = rec->GetFig();
    if (fig == nullptr || fig->GetFigInt() == nullptr) return 1;
    ColorInfo info;
    fig->GetFigInt()->GetColorInfo(&info);
    std::uint32_t palette[256];
    // Copies 256 entries of 4 bytes by byte offset into an aligned local array, so the alignment
    // of Palette inside the struct does not matter.
    std::memcpy(palette, reinterpret_cast<const unsigned char*>(&info) + offsetof(ColorInfo, Palette), sizeof palette);
    int index = 0;
    if (qoFindPaletteIndex(palette, 0xFFFFFF, &index, 0) != 0) {
        // A palette index counts from 0 and a fill number from 1, so white at index 0 is stored as
        // 1. Without white in the palette the fill stays unchanged.
        view.SetZuCvFillNo((index + 1) & 0xFFF);
        // The change is made through the view first, then the record is written back. Without a
        // database control only the record in memory changes.
        if (CQoDtbCtrl* ctrl = fig->GetDtbCtrl()) ctrl->Update(*rec);
    }
    return 1;
}

int CZuCvEntityProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* base, const DPoint* scale, unsigned long flags) {
    const int result = CQoEntityProc::ZoomRecord(rec, base, scale, flags);
    // Tips are scaled only after a successful kernel zoom, with bit 0x1 set and 0x1000 clear:
    // flags 0x1 scales them, 0x1001 does not.
    if (result != 0 && (flags & 1) != 0 && (flags & 0x1000) == 0) ZoomZuCvTip(rec, scale);
    return result;
}

// Only the converter is tested. OnFigConvert passes a null figure, so this check must not start to
// use it.
int CZuCvEntityProc::OnPreFigConvert(CQoFig*, CQoConverter* converter, const char*) {
    return converter != nullptr ? 1 : 0;
}

void CZuCvEntityProc::OnFigConvert(CQoDtbRecord* rec, CQoConverter* converter, const char* path) {
    if (rec == nullptr || OnPreFigConvert(nullptr, converter, path) == 0) return;
    CQoArrangeParam arrange;
    CZuCvRecord::View(*rec).GetBaseArrangeParam(&arrange);
    CQoFig* fig = rec->GetFig();
    // A record without a figure is still resolved, with a null database control.
    Resolve(rec, &arrange, fig != nullptr ? fig->GetDtbCtrl() : nullptr, rec->GetDtbNo());
}

int CZuCvEntityProc::GetExplanation(CQoDtbRecord* rec, ZuCvExpFigure, ZuCvExpFigure, int, int, int,
                                    CString* text) const {
    // The figures and numbers passed in are not used; the text is just the process's name, or
    // empty when there is none. The answer is 0 either way.
    if (text != nullptr) {
        const char* name = GetName(rec);
        *text = name != nullptr ? name : "";
    }
    return 0;
}

int CZuCvEntityProc::SetZuCvPointAttr(CZuCvRecord* rec, const ZuCvPntAttr* attr) {
    if (rec == nullptr || attr == nullptr) return 0;
    const PntAttr kernel = attr->Attr;
    const int result = rec->SetPointAttr(&kernel);
    // On failure the fill is not touched. The results of the two fill calls are dropped, because
    // SetZuCvFillElem answers 0 for a kind without a fill bit and the point attribute still counts
    // as set.
    if (result != 0) {
        SetZuCvFillNo(rec, attr->FillNo);
        SetZuCvFillElem(rec, attr->FillElem);
    }
    return result;
}

int CZuCvEntityProc::GetZuCvPointAttr(CZuCvRecord* rec, ZuCvPntAttr* attr) {
    if (rec == nullptr || attr == nullptr) return 0;
    PntAttr kernel{};
    const int result = rec->GetPointAttr(&kernel);
    // On failure the caller's attr keeps its old contents, because the kernel values were read
    // into a local first.
    if (result != 0) {
        attr->Attr = kernel;
        int fill = 0;
        GetZuCvFillNo(rec, &fill);
        // The field takes 16 bits, so a fill number of -1 arrives as 65535.
        attr->FillNo = static_cast<std::uint16_t>(fill);
        attr->FillElem = CheckZuCvFillElem(rec);
    }
    return result;
}

int CZuCvEntityProc::SetZuCvLineAttr(CZuCvRecord* rec, const ZuCvLinAttr* attr) {
    if (rec == nullptr || attr == nullptr) return 0;
    const LinAttr kernel = attr->Attr;
    const int result = rec->SetLineAttr(&kernel);
    if (result != 0) {
        // A local copy, so that the call gets a changeable struct while attr itself stays const.
        _ZuCvTipInfo tip = attr->TipInfo;
        SetZuCvTipInfo(rec, &tip);
        SetZuCvFillElem(rec, attr->FillElem);
    }
    return result;
}

int CZuCvEntityProc::GetZuCvLineAttr(CZuCvRecord* rec, ZuCvLinAttr* attr) {
    if (rec == nullptr || attr == nullptr) return 0;
    LinAttr kernel{};
    const int result = rec->GetLineAttr(&kernel);
    if (result != 0) {
        attr->Attr = kernel;
        // Starts from the caller's tip, so whatever GetZuCvTipInfo leaves alone keeps its old
        // value instead of being undefined.
        _ZuCvTipInfo tip = attr->TipInfo;
        GetZuCvTipInfo(rec, &tip);
        attr->TipInfo = tip;
        attr->FillElem = CheckZuCvFillElem(rec);
    }
    return result;
}

int CZuCvEntityProc::SetZuCvFillElem(CZuCvRecord* rec, int on) {
    if (rec == nullptr) return 0;
    DtbRecord* r = rec->GetDtbRecordPtr();
    const auto apply = [on](auto& geometry, std::uint16_t bit) {
        const std::uint16_t c = geometry.Condition;
        // Changes the one bit and keeps the others: clearing 0x10 in 0x13 leaves 0x03. The cast is
        // needed because the arithmetic is done in int.
        geometry.Condition = static_cast<std::uint16_t>(on != 0 ? (c | bit) : (c & ~bit));
        return 1;
    };
    // The element type picks both the union member and the bit: 0x10 for arcs and ellipses, 0x02
    // for polylines. The generic case answers 0 and leaves the record unchanged; a new type with a
    // fill needs its own line above it.
    return DispatchEtype(
        rec->GetEtype(),
        DtbEtypeCases{
            [&](DtbEtype<kEtypeArc>) { return apply(r->Kind.Arc.Arc, 0x10); },
            [&](DtbEtype<kEtypeEllipse>) { return apply(r->Kind.Ellipse.Ellipse, 0x10); },
            [&](DtbEtype<kEtypePolyLine>) { return apply(r->Kind.PolyLine.PolyLine, 0x02); },
            [](auto) { return 0; },
        });
}

int CZuCvEntityProc::SetZuCvFillNo(CZuCvRecord* rec, int fill) { return rec != nullptr ? rec->SetFillNo(fill) : 0; }

int CZuCvEntityProc::GetZuCvFillNo(CZuCvRecord* rec, int* fill) {
    if (rec == nullptr || fill == nullptr) return 0;
    *fill = rec->GetFillNo();
    return 1;
}

namespace {
// The colour part of a fill number: its low 12 bits, a negative number whole.
int FillColour(int fill) { return fill < 0 ? fill : (fill & 0xFFF); }
}  // namespace

int CZuCvEntityProc::IsUseColorNo(CZuCvRecord* rec, int colorNo) {
    if (rec == nullptr) return 0;
    // Masking gives colour 7 for a fill of 0x1007. A negative fill is compared whole, as -1 masked
    // to 12 bits would pass for colour 4095.
    if (rec->GetColorNo() == colorNo || FillColour(rec->GetFillNo()) == colorNo) return 1;
    // The converter fill is the record's own process's, which may keep it apart from the
    // kernel's.
    int fill = 0;
    if (!rec->GetZuCvFillNo(&fill)) return 0;
    return FillColour(fill) == colorNo ? 1 : 0;
}

// The arrays are read side by side: with from {3, 5} and to {8, 2}, colour 5 becomes 2. The first
// match counts, and *out is left alone when the answer is 0.
int CZuCvEntityProc::GetExChangeDirColorNo(CUIntArray* from, CUIntArray* to, int c, int* out) {
    if (from == nullptr || to == nullptr || from->GetSize() == 0 || to->GetSize() == 0 || c < 0) return 0;
    for (int i = 0; i < from->GetSize(); ++i) {
        if (static_cast<int>(from->GetAt(i)) == c) {
            // The caller gives `to` at least as many entries as `from`.
            if (i >= to->GetSize()) return 0;
            *out = static_cast<int>(to->GetAt(i));
            return 1;
        }
    }
    return 0;
}

int CZuCvEntityProc::ExChangeColorNo(CZuCvRecord* rec, CUIntArray* from, CUIntArray* to) {
    if (rec == nullptr) return 1;
    int colour = 0;
    // Pen colour and fill are each looked up once from their original value, so a table that swaps
    // 3 and 5 does not turn a colour back.
    if (GetExChangeDirColorNo(from, to, rec->GetColorNo(), &colour)) rec->SetColorNo(colour);
    int fill = 0;
    if (rec->GetZuCvFillNo(&fill)) {
        // A fill of 0 or below becomes -1, which the lookup refuses, so such a fill is kept. For
        // 0x1005 with 5 mapped to 8, the upper bits are put back and the result is 0x1008.
        const int part = fill > 0 ? (fill & 0xFFF) : -1;
        if (GetExChangeDirColorNo(from, to, part, &colour))
            rec->SetZuCvFillNo(((fill & ~0xFFF) & 0xFFFF) | (colour & 0xFFF));
    }
    return 1;
}

CZuCvEntityProc* CZuCvEntityProc::Find(const char* name) {
    if (name == nullptr) return nullptr;
    // The cast gives null for a process of another class under that name, just as for an unknown
    // name.
    return dynamic_cast<CZuCvEntityProc*>(qoGetFigManager().GetEntityProc(name));
}

CZuCvEntityProc* CZuCvEntityProc::Find(int dataType) {
    CObArray procs;
    qoGetFigManager().GetEntityProc(procs);
    for (int i = 0; i < procs.GetSize(); ++i) {
        auto* proc = dynamic_cast<CZuCvEntityProc*>(procs.GetAt(i));
        // The first process with a matching data type wins, so two sharing one would hide the
        // later. Entries of other classes are skipped through the null cast.
        if (proc != nullptr && proc->GetZuCvDType() == dataType) return proc;
    }
    return nullptr;
}

const char* CZuCvEntityProc::GetDtypeName(unsigned type) {
    if (CZuCvEntityProc* proc = Find(static_cast<int>(type))) {
        // There is no record here, so GetName must cope with null. A process without a name gives
        // an empty text, and the table below is not consulted.
        const char* name = proc->GetName(nullptr);
        return name != nullptr ? name : "";
    }
    // Reached only when no registered process claims the type; a number not listed gives an empty
    // text, never null.
    switch (type) {
        case 202: return "ユニオン";
        case 203: return ZuCvString(16361);
        case 204:
        case 205: return ZuCvString(16414);
        case 206: return "画像";
        case 207: return ZuCvString(16051);
        case 210: return "SXF複合属性";
        case 213: return "SXF属性";
        default: return "";
    }
}
