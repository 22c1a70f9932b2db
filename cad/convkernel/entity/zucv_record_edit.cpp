// The geometric edits of the converter record: the kernel's edits with the rules for
// dimension parts, dimension texts, line ends and arrows.
#include <cmath>
#include <cstring>

#include "cad/convkernel/entity/zucv_dim_tmp_data.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/calc/record_transforms.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/dimension/qo_dim_records.h"
#include "cad/kernel/dimension/qo_dim_text_proc.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow_proc.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

namespace {

// The kernel's process of the record, as the class asked for; null for another one.
template <class Proc>
Proc* ProcOf(const CQoDtbRecord& rec) {
    // A cast of a null pointer gives null too, so a record with no process takes the same path as
    // one with another process.
    return dynamic_cast<Proc*>(rec.GetQoEntityProc(0));
}

// Runs a kernel edit twice for a default-process element: once alone on the geometry (the
// entity-process bit cleared), once with the process, which updates the dimension around
// the part; the part keeps the geometry of the plain run.
template <class Edit>
int DefaultProcEdit(CQoDtbRecord& rec, Edit edit) {
    // There is no null check here: the callers come through a nonzero GetZuCvDefaultProcElem,
    // which has already tested this pointer. It is fetched once and used across both runs.
    DtbRecord* raw = rec.GetDtbRecordPtr();
    const DtbRecKind before = raw->Kind;
    const std::uint32_t cond = raw->Rec.Condition;
    raw->Rec.Condition = cond & ~kElemEntityProc;
    edit();
    // The whole word goes back, not just the process bit, so whatever the plain run did to
    // Condition is dropped.
    raw->Rec.Condition = cond;
    const DtbRecKind plain = raw->Kind;
    // The second run must start from the original geometry. Without this step a move by 10 would
    // reach the process on a part already moved by 10, and the dimension would follow a move of
    // 20.
    raw->Kind = before;
    const int result = edit();
    // The plain geometry goes in last, over what the process left in Kind. The result returned is
    // that of the second run; the first one's is not looked at.
    raw->Kind = plain;
    return result;
}

}  // namespace

// Gives 1, 2 or 3 for the processes that need the double run, and 0 for the rest. A dimension tip
// arrow gives 0 as well, so it is edited in a single run.
int CZuCvRecord::GetZuCvDefaultProcElem() const {
    const DtbRecord* raw = GetDtbRecordPtr();
    if (raw == nullptr || (raw->Rec.Condition & kElemEntityProc) == 0) return 0;
    // The extra zero byte ends the string even when the name fills all kExAttrNameBytes of the
    // field.
    char name[kExAttrNameBytes + 1] = {};
    std::memcpy(name, raw->ExAttrName, kExAttrNameBytes);
    if (std::strcmp(name, "CQoDimExtLineProc") == 0) return 1;
    if (std::strcmp(name, "CQoDimTextProc") == 0) return 2;
    if (std::strcmp(name, "CQoDimArcTextProc") == 0) return 3;
    return 0;
}

int CZuCvRecord::ZuCvMovePrll(const DPoint* ofs) {
    if (GetZuCvDefaultProcElem() == 0) return MovePrll(ofs);
    return DefaultProcEdit(*this, [&] { return MovePrll(ofs); });
}

int CZuCvRecord::ZuCvMoveRote(const DPoint* centre, double angle) {
    if (GetZuCvDefaultProcElem() == 0) return MoveRote(centre, angle);
    return DefaultProcEdit(*this, [&] { return MoveRote(centre, angle); });
}

int CZuCvRecord::ZuCvMoveMirr(const DtLine* axis, unsigned long flags) {
    if (GetZuCvDefaultProcElem() == 0) return MoveMirr(axis, flags);
    return DefaultProcEdit(*this, [&] { return MoveMirr(axis, flags); });
}

// This edit has no double run: default-process elements go straight to the kernel as well.
int CZuCvRecord::ZuCvMoveParm(const DPoint* ofs, const DRect* rect, int mode, unsigned long flags) {
    return MoveParm(ofs, rect, mode, flags);
}

// Bit 2 of flags asks for measured lengths and a renewed dimension text, bit 1 for scaled arrows,
// and bit 0x1000 holds the arrows back. The length entries must be stored before MoveZoom runs,
// and the arrow scales are set after it.
int CZuCvRecord::ZuCvMoveZoom(const DPoint* base, const DPoint* factor, unsigned long flags) {
    const int kind = GetZuCvDefaultProcElem();
    int result = 0;
    if (kind == 0) {
        if ((flags & 2) != 0) {
            // The tip sub-entity processes read the lengths before and after the zoom.
            _DimTipArrowTmpData lengths{0, 0};
            bool have = false;
            const char* proc = GetEntityProcName();
            if (proc != nullptr && std::strcmp(proc, "CQoDimTipArrowProc") == 0) {
                std::uint32_t size = 0;
                const auto* ex = static_cast<const std::uint8_t*>(GetExAttr(proc, &size));
                DtLine line{};
                // The lengths are taken when the lowest bit of the first attribute byte is set.
                // The zoom works on a local copy of the line: (0,0) to (3,4) with factor 2 gives 5
                // before and 10 after, while the record waits for MoveZoom.
                if (ex != nullptr && size > 0 && (ex[0] & 1) != 0 && GetDtLine(&line) != 0) {
                    lengths.Before = std::hypot(line.End.x - line.Start.x, line.End.y - line.Start.y);
                    qoZoomDtLine(base, factor, &line);
                    lengths.After = std::hypot(line.End.x - line.Start.x, line.End.y - line.Start.y);
                    have = true;
                }
            } else if (proc != nullptr && std::strcmp(proc, "CQoDimArcLenProc") == 0) {
                std::uint32_t size = 0;
                const void* ex = GetExAttr(proc, &size);
                if (ex != nullptr && size == 58) {
                    DtArc arc{};
                    // The arc is the tail of the 58-byte block, hence the offset from the end;
                    // memcpy avoids relying on its alignment. A block of another size leaves the
                    // lengths unset.
                    std::memcpy(&arc, static_cast<const std::uint8_t*>(ex) + 58 - sizeof(DtArc), sizeof(DtArc));
                    // The angles are in degrees, and fabs makes the sweep's direction irrelevant:
                    // R 10 from 0 to 90 gives about 15.7.
                    const auto length = [](const DtArc& a) { return std::fabs(a.R * (a.Ae - a.As) * M_PI / 180.0); };
                    lengths.Before = length(arc);
                    qoZoomDtArc(base, factor, &arc);
                    lengths.After = length(arc);
                    have = true;
                }
            }
            if (have) {
                SetSubExAttr(kDimTipArrowTmpEntry, &lengths, sizeof lengths);
                CQoDtbCtrl* ctrl = GetDtbCtrl();
                // The stored element is read afresh and gets just the length entry, so pending
                // changes of this record are not written along with it. With no controller or a
                // failed read, the entry stays on this record alone.
                CQoDtbRecord stored;
                if (ctrl != nullptr && ctrl->Read(GetDtbNo(), GetElemNo(), &stored) >= 0) {
                    stored.SetSubExAttr(kDimTipArrowTmpEntry, &lengths, sizeof lengths);
                    ctrl->Update(stored);
                }
            }
        }
        result = MoveZoom(base, factor, flags);
    } else {
        const bool text = kind == 2 || kind == 3;
        CString kept;
        if (text) {
            // The automatic mark is set before the string is read and before either run, so both
            // runs see it.
            SetDimTextAuto(1);
            GetDtCharString(kept);
        }
        // Only the run through the entity process marks a text's zoom: the plain run
        // before it keeps the caller's flags.
        const unsigned long second = text ? flags | 2 : flags;
        // The counter is captured by reference and so survives from one call to the next. With
        // flags 1 on a text, the plain run gets 1 and the process run 3.
        int run = 0;
        result = DefaultProcEdit(*this, [&] { return MoveZoom(base, factor, run++ == 0 ? flags : second); });
        if (text) {
            if ((flags & 2) != 0) {
                if (CZuCvEntityProc* proc = GetZuCvEntityProc("CZuCvDimTextEntityProc")) proc->AutoDimText(this, nullptr);
            } else {
                // Whatever string the runs left is replaced by the one saved before them, and the
                // mark set for the runs is cleared.
                SetDtCharString(kept);
                SetDimTextAuto(0);
            }
        }
    }
    if (result != 0 && (flags & 1) != 0 && (flags & 0x1000) == 0) {
        if (auto* arrow = ProcOf<CQoDimTipArrowProc>(*this)) {
            DimTipArrowAttr attr{};
            if (arrow->GetExAttr(this, &attr) != 0) {
                const double fx = factor != nullptr ? factor->x : 1.0;
                // A set size bit keeps that end's scale: with ScaleTips 2 and an x factor of 1.5
                // the start becomes 3, or stays 2 when bit 1 is set. The y factor has no part in
                // it, and a null factor counts as 1.
                const double start = (attr.SizeFlags & 1) != 0 ? attr.ScaleTips : attr.ScaleTips * fx;
                const double end = (attr.SizeFlags & 2) != 0 ? attr.ScaleTipe : attr.ScaleTipe * fx;
                arrow->SetScale(this, start, end);
            }
        }
    }
    return result;
}

int CZuCvRecord::SetDimTextAuto(int on) {
    auto* proc = ProcOf<CQoDimTextProc>(*this);
    DimTextAttr attr{};
    if (proc == nullptr || proc->GetExAttr(this, &attr) == 0) return 0;
    // The other bits survive: 6 becomes 7 when switched on and 6 again when switched off.
    attr.Attr = on != 0 ? attr.Attr | 1u : attr.Attr & ~1u;
    proc->SetExAttr(this, attr);
    return 1;
}

int CZuCvRecord::GetDimTextAuto() const {
    auto* proc = ProcOf<CQoDimTextProc>(*this);
    DimTextAttr attr{};
    // A 0 can also mean that the record has no dimension text process or that its attribute could
    // not be read.
    if (proc == nullptr || proc->GetExAttr(const_cast<CZuCvRecord*>(this), &attr) == 0) return 0;
    return (attr.Attr & 1u) != 0 ? 1 : 0;
}

// The result comes from the sub-entity process alone, so a 0 does not mean that nothing was
// scaled.
int CZuCvRecord::ChangeArrangeParam(const ArrangeParam* oldParam, const ArrangeParam* newParam, unsigned long flags) {
    if (oldParam == nullptr || newParam == nullptr) return 0;
    if ((flags & 1) != 0) {
        // An old zoom of zero counts as no change instead of dividing by it; from 2 to 3 the ratio
        // is 1.5.
        const auto ratio = [](double n, double o) { return ZERO(o) ? 1.0 : n / o; };
        const DPoint r{ratio(newParam->Zoom.x, oldParam->Zoom.x), ratio(newParam->Zoom.y, oldParam->Zoom.y)};
        if (!ZERO(r.x - 1) || !ZERO(r.y - 1)) {
            // An entity process takes charge of the scaling; plain characters are resized here
            // just when there is none, which keeps them from being scaled twice.
            if (CZuCvEntityProc* proc = GetZuCvEntityProc()) {
                proc->SetZoomParam(this, r);
            } else if (IsCharType() != 0) {
                ChrInfo info{};
                DPoint at{};
                int style = 0;
                if (GetDtChar(&at, &info, &style) != 0) {
                    qoZoomCharInfo(&r, &info);
                    SetDtChar(&at, &info, style);
                }
            }
            if ((flags & 0x1000) == 0) {
                _ZuCvTipInfo tips = kZuCvTipInfoDefault;
                if (GetZuCvTipInfo(&tips) != 0) {
                    // Line ends have one size each, not one per axis, so the x ratio serves for
                    // all four.
                    tips.StartArrow *= r.x;
                    tips.StartCircle *= r.x;
                    tips.EndArrow *= r.x;
                    tips.EndCircle *= r.x;
                    SetZuCvTipInfo(&tips);
                }
                if (auto* arrow = ProcOf<CQoDimTipArrowProc>(*this)) {
                    DimTipArrowAttr attr{};
                    // Both ends take the ratio whatever SizeFlags says, unlike in ZuCvMoveZoom.
                    if (arrow->GetExAttr(this, &attr) != 0) arrow->SetScale(this, attr.ScaleTips * r.x, attr.ScaleTipe * r.x);
                }
            }
        }
    }
    // The sub-entity process is called whatever the flags, with the original parameters, after the
    // scaling above.
    CCarrowbySubEntityProc* sub = GetCarrowbySubEntityProc();
    return sub != nullptr ? sub->ChangeArrangeParam(this, oldParam, newParam, flags) : 0;
}

int CZuCvRecord::ZuCvMoveLook(const ArrangeParam* from, const ArrangeParam* to) {
    CCarrowbySubEntityProc* sub = GetCarrowbySubEntityProc();
    return sub != nullptr ? sub->ZuCvMoveLook(this, from, to) : 0;
}
