// Element binding: the top-level records of a figure database joined into as few elements
// as they make, collected in a working set.
#include <cmath>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/fig_host.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/sync_ui.h"

namespace {

// Negative, so the read loop ends, yet distinct from -1, so a caller can tell a cancel from a
// failure.
constexpr int kCancelled = -999;

// A record the set may join with: same layer, kind and condition, and segment maps that
// share a cell or either of which covers everything (0).
bool MayBind(const CQoDtbRecord& a, const CQoDtbRecord& b) {
    const RecHead& ha = a.GetDtbRecordPtr()->Rec;
    const RecHead& hb = b.GetDtbRecordPtr()->Rec;
    if (ha.LayNo != hb.LayNo || ha.Etype != hb.Etype || ha.Condition != hb.Condition) return false;
    // True only admits the pair to Bind, which decides. Maps 0x6 and 0x3 share bit 0x2 and pass;
    // 0x4 and 0x3 share none.
    return ha.Segmap == 0 || hb.Segmap == 0 || (ha.Segmap & hb.Segmap) != 0;
}

// Replaces simple degenerate forms (two-point polylines, circular ellipses) and merges
// collinear polyline segments; true when the record changed.
bool Simplify(CQoDtbRecord& rec, CDtPolyLine& pl, bool& isPoly) {
    bool changed = false;
    // The attributes are saved here and put back after SetDtLine or SetDtArc, so the new form
    // keeps those of the old one.
    LinAttr attr{};
    rec.GetLineAttr(&attr);
    if (isPoly && pl.GetCount() == 2) {
        DtLine line{};
        pl.GetPoint(0, &line.Start);
        pl.GetPoint(1, &line.End);
        rec.SetDtLine(&line);
        rec.SetLineAttr(&attr);
        isPoly = false;
        changed = true;
    } else if (rec.IsEllipseType() != 0) {
        CDtEllipse ellipse;
        DtArc arc{};
        if (rec.GetDtEllipse(&ellipse) > 0 && ellipse.NormalizeArc(&arc) != 0) {
            rec.SetDtArc(&arc);
            rec.SetLineAttr(&attr);
            changed = true;
        }
    }
    if (isPoly && pl.IsApprox() == 0 && pl.BindLine() != 0) {
        rec.SetDtPolyLine(pl);
        changed = true;
    }
    return changed;
}

// Joins the incoming record with the set's records as long as one joins; -1 on a read
// error, else the number of joins.
int BindIntoSet(CQoWorkDtb& set, CQoDtbCtrl& ctrl, CQoWorkDtb* changed, CQoDtbRecord& incoming,
                int* boundNo) {
    const int setNo = set.GetDtbNo();
    long start = 1;
    long keep = 0;  // the set's record that holds the joined record
    int joins = 0;
    for (;;) {
        long absorbed = 0;
        bool bound = false;
        const long count = set.GetCount();
        for (long n = start; n <= count && !bound; ++n) {
            if (n == keep) continue;
            CQoDtbRecord candidate(0);
            const int read = set.Read(static_cast<int>(n), &candidate, nullptr, nullptr, nullptr,
                                      nullptr);
            if (read == -2 || read == -3) continue;
            if (read < 0) return -1;
            if ((read & 1) != 0 || candidate.IsTopLevel() == 0) continue;
            if (!MayBind(incoming, candidate)) continue;
            CQoDtbRecord joined;
            if (joined.Bind(incoming, candidate, 0, 1) == 0) continue;
            joined.SetDtbCtrl(&ctrl);
            joined.SetDtb(set.GetDtb());
            if (keep == 0) {
                keep = n;
            } else {
                absorbed = n;
            }
            joined.SetElemNo(static_cast<std::uint32_t>(keep));
            set.Update(&joined, nullptr, nullptr, nullptr);
            incoming = joined;
            if (changed != nullptr) {
                // The first join writes a link to the kept record; a later join into the same
                // record finds that link and redraws the noted element instead of adding a second
                // link.
                const int ref = changed->FindBaseLinkToElemNo(setNo, static_cast<int>(keep));
                if (ref > 0)
                    ctrl.DrawElem(changed->GetDtbNo(), static_cast<std::uint32_t>(ref), 0);
                else
                    changed->Write(setNo, static_cast<int>(n), 1);
            }
            *boundNo = static_cast<int>(n);
            ++joins;
            bound = true;
            start = n + 1;
        }
        if (absorbed > 0) set.Delete(static_cast<int>(absorbed));
        if (!bound) return joins;
    }
}

int BindSourceRecord(std::uint32_t /*flags*/, CQoDtbRecord* rec, long data) {
    auto& c = *reinterpret_cast<CQoWorkDtb::ElemBindContext*>(data);
    CDtPolyLine local;
    CDtPolyLine& pl = c.PolyLine != nullptr ? *static_cast<CDtPolyLine*>(c.PolyLine) : local;
    bool isPoly = rec->IsPolyLineType() != 0 && rec->GetDtPolyLine(&pl) != 0;

    if (c.Progress != nullptr) {
        if (c.Progress->IsCancel() != 0) {
            c.Result = kCancelled;
            return kCancelled;
        }
        if (c.Count > 0) {
            // Adding 0.5 before truncating rounds to the nearest percent: element 2 of 3 gives
            // 67.17, so 67. LastPercent holds back repeated values.
            const int percent = static_cast<int>(
                std::trunc(static_cast<double>(rec->GetElemNo()) / c.Count * 100.0 + 0.5));
            if (percent != c.LastPercent) {
                c.Progress->StepProgress(percent);
                c.LastPercent = percent;
            }
        }
    }

    // Changes go to a copy, not to the record the loop passed in. c.Record points at this local,
    // so it is cleared before the function returns.
    CQoDtbRecord work(*rec);
    c.Record = &work;
    const int sourceNo = static_cast<int>(rec->GetElemNo());
    // Simplify stands before the test of Changed because it must run even when no changed set is
    // given; swapping the two would skip it.
    if (rec->GetQoEntityProc(0) == nullptr && Simplify(work, pl, isPoly) && c.Changed != nullptr)
        c.Changed->Write(c.DtbNo, sourceNo, 1);

    const int joins = BindIntoSet(*c.Work, *c.DtbCtrl, c.Changed, work, &c.BoundNo);
    c.Record = nullptr;
    if (joins < 0) return -1;
    // After a join the set's own record already holds the geometry, so writing here would
    // duplicate it. Only a record that joined nothing is added, linked to its source element.
    if (joins > 0) return 0;
    return c.Work->Write(&work, c.DtbNo, sourceNo, 0) > 0 ? 0 : -1;
}

}  // namespace

int CQoWorkDtb::BindLoop(ElemBindContext& c) {
    c.Result = c.DtbCtrl->LoopRead(c.DtbNo, kLoopTopLevel | kLoopFullRead, &BindSourceRecord,
                                   reinterpret_cast<long>(&c), 1);
    return c.Result;
}

int CQoWorkDtb::ElemBind(int dtbNo, CQoWorkDtb* changed) {
    FigHost* fig = GetFigHost();
    if (fig == nullptr || GetDtbCtrl() == nullptr) return 0;
    // The figure's error distance holds for the binding only, not for the caller after it.
    double distance = qoCalErrDistGet();
    fig->GetErrorDist(&distance);
    // This object works by its lifetime: it must stay named and alive through BindLoop, and the
    // caller's distance returns when it goes out of scope.
    const CQoErrorDist tolerance(distance);
    if (changed != nullptr) {
        // Open answers -1 on a set that is already open, so the set is closed first.
        changed->Close();
        if (changed->Open(fig) < 0) return 0;
    }
    ElemBindContext c;
    c.DtbNo = dtbNo;
    c.Work = this;
    c.DtbCtrl = GetDtbCtrl();
    c.Changed = changed;
    c.Count = c.DtbCtrl->GetRecordCount(dtbNo);
    return BindLoop(c) >= 0 ? 1 : 0;
}

// Gives 1 once the loop has run, even after a cancel or a failure; the outcome is in
// context->Result. The caller fills in DtbNo, Work and DtbCtrl. Unlike ElemBind, this sets no
// error distance, so the one in force applies.
int CQoWorkDtb::ElemBindProgress(CQoSyncUI* progress, ElemBindContext* context) {
    if (context == nullptr || context->Work == nullptr || context->DtbCtrl == nullptr) return 0;
    CDtPolyLine scratch;
    context->PolyLine = &scratch;
    context->Progress = progress;
    context->LastPercent = 0;
    context->Count = context->DtbCtrl->GetRecordCount(context->DtbNo);
    if (progress != nullptr) progress->ShowProgress(nullptr, 100);
    BindLoop(*context);
    if (progress != nullptr) progress->HideProgress();
    context->PolyLine = nullptr;  // the scratch polyline ends here
    return 1;
}
