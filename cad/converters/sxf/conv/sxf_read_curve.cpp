// Composite curves: each becomes a node "CCurve-<id>" in the work database "CCurveWork",
// its members chained so that each starts where the one before ends, and closed at the
// end; hatchings then take their boundary loops from there.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_feature_record.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

// Collects the members of composite curves in a work database, in the order they arrive, and
// closes the gaps between them. BeginCurve opens a node for the curve, ReadCurve turns features
// into records and passes points, lines, arcs, ellipses and polylines to ChainMember, and EndCurve
// joins the last member to the first before it ends the node. They share c->lastMember, a copy of
// the newest member with its record number, which is empty at the start of a curve. Gaps are
// closed by moving both tips to a crossing or, without one, by an added line.
SxfReadContext* ContextOf(void* context) {
    return static_cast<SxfReadContext*>(context);
}

// Two ends meet when their distance, rounded to 5 decimals, is below 0.0001.
bool Meet(const DPoint& a, const DPoint& b) {
    // A gap of 0.000094 rounds to 0.00009 and meets; one of 0.00012 does not.
    return RoundByDigits(std::hypot(a.x - b.x, a.y - b.y), 5) < 0.0001;
}

double Distance(const DPoint& a, const DPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The kernel's tolerance for the crossings, back on leaving.
class CrossTolerance {
public:
    CrossTolerance() : m_saved(qoCalErrDistGet()) { qoCalErrDistSet(1e-8); }
    ~CrossTolerance() { qoCalErrDistSet(m_saved); }
    CrossTolerance(const CrossTolerance&) = delete;
    CrossTolerance& operator=(const CrossTolerance&) = delete;

private:
    double m_saved;
};

// A polyline stands in a crossing by its first or its last segment only.
CQoDtbRecord Segment(const CQoDtbRecord& r, bool last) {
    if (r.GetEtype() != kEtypePolyLine) return r;
    CDtPolyLine pl;
    r.GetDtPolyLine(&pl);
    const int n = pl.GetCount();
    if (n < 2) return r;
    DPoint a{}, b{};
    // With four points, last picks points 2 and 3; otherwise points 0 and 1 are used.
    pl.GetPoint(last ? n - 2 : 0, &a);
    pl.GetPoint(last ? n - 1 : 1, &b);
    CQoDtbRecord line(r);
    const DtLine l{a, b};
    line.SetDtLine(&l);
    return line;
}

bool IsRound(const CQoDtbRecord& r) {
    return r.GetEtype() == kEtypeArc || r.GetEtype() == kEtypeEllipse;
}

// Moves the tip of r that `end` names (for arcs and ellipses the nearer one, ties to
// `tie`) to c.
void MoveTip(CQoDtbRecord& r, const DPoint& c, bool end, bool tieToEnd) {
    DPoint s{}, e{};
    r.GetTipPoint(&s, &e);
    bool moveEnd = end;
    // For round records end has no say. With both tips 2 away from c, tieToEnd moves the end, and
    // without it the start moves.
    if (IsRound(r)) {
        const double ds = Distance(s, c), de = Distance(e, c);
        moveEnd = tieToEnd ? de <= ds : de < ds;
    }
    if (moveEnd)
        r.SetTipPoint(nullptr, &c);
    else
        r.SetTipPoint(&c, nullptr);
}

// A line from `from` to `to` with the layer and line attributes of `like`.
long WriteBridge(CQoDtbCtrl* ctrl, int workNo, const DPoint& from, const DPoint& to, const CQoDtbRecord& like) {
    CQoDtbRecord bridge;
    const DtLine l{from, to};
    bridge.SetDtLine(&l);
    LinAttr attr{};
    like.GetLineAttr(&attr);
    bridge.SetLineAttr(&attr);
    bridge.SetLayNo(like.GetLayNo());
    return ctrl->Write(workNo, bridge);
}

}  // namespace

// Finds the work database by its stored name or makes it anew. The name is stored after
// CreateWork, which gets a pointer to it. Answers -1 on failure, with the stored name cleared.
int CQoSfcConv::CurveWorkDtb(CQoFig* fig) {
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    if (!m_strTmpDtbName.IsEmpty()) {
        const int no = ctrl->FindName(m_strTmpDtbName);
        if (no >= 0) return no;
    }
    CString name = "CCurveWork";
    const int no = ctrl->CreateWork(-2, 1, &name);
    if (no < 0) {
        m_strTmpDtbName.Empty();
        return -1;
    }
    m_strTmpDtbName = name;
    return no;
}

int CQoSfcConv::BeginCurve(const QoSxfAssemblyInfo& curve, SxfReadContext* c) {
    const int workNo = CurveWorkDtb(c->figure);
    if (workNo < 0) return 0;
    char name[64];
    std::snprintf(name, sizeof name, "CCurve-%d", curve.id);
    std::uint32_t recNo = 0;
    if (c->figure->GetDtbCtrl()->WriteNodeBegin(workNo, 0xFFFF, name, curve.curveFlag == 0 ? 2u : 0u, &recNo) < 0)
        return 0;
    // One id may own several nodes, so the number is appended.
    m_mapCurveNodes[curve.id].push_back(recNo);
    c->lastMember.reset();
    return 5;
}

// Closes the gap to the previous member, then writes this one. If the previous ends at (10, 0),
// this one starts at (10, 1) and no crossing is found, a line from (10, 0) to (10, 1) is written
// in between. Records whose tips cannot be read are written unjoined.
int CQoSfcConv::ChainMember(CQoDtbRecord& member, SxfReadContext* c, int workNo) {
    CQoDtbCtrl* ctrl = c->figure->GetDtbCtrl();
    CQoDtbRecord* previous = c->lastMember.get();
    DPoint s{}, e{}, unused{};
    if (previous != nullptr && member.GetTipPoint(&s, &unused) != 0 && previous->GetTipPoint(&unused, &e) != 0 &&
        !Meet(s, e)) {
        std::vector<DPoint> crossings;
        {
            // The tolerance holds for the crossing search alone; the inner block ends before
            // anything is written.
            const CrossTolerance tolerance;
            Segment(member, false).GetCrossPoint(Segment(*previous, true), crossings);
        }
        if (crossings.empty()) {
            if (WriteBridge(ctrl, workNo, e, s, member) <= 0) return 0;
        } else {
            const DPoint cross = crossings.back();
            MoveTip(member, cross, false, false);
            // The previous member is already written, so its record is read again and updated;
            // changing lastMember would alter only the copy.
            CQoDtbRecord stored;
            if (ctrl->Read(workNo, previous->GetElemNo(), &stored) >= 0) {
                MoveTip(stored, cross, true, false);
                ctrl->Update(stored);
            }
        }
    }
    const long n = ctrl->Write(workNo, member);
    if (n <= 0) return 0;
    c->lastMember = std::make_unique<CQoDtbRecord>(member);
    // The number is needed to find this record again, here for the next member and in EndCurve for
    // the last.
    c->lastMember->SetElemNo(static_cast<std::uint32_t>(n));
    return 1;
}

int CQoSfcConv::EndCurve(SxfReadContext* c) {
    const int workNo = CurveWorkDtb(c->figure);
    CQoDtbCtrl* ctrl = c->figure->GetDtbCtrl();
    if (workNo >= 0 && c->lastMember != nullptr) {
        CQoDtbRecord last;
        if (ctrl->Read(workNo, c->lastMember->GetElemNo(), &last) >= 0) {
            const std::uint32_t firstNo = last.GetLinkFirst();
            DPoint ls{}, le{};
            last.GetTipPoint(&ls, &le);
            // A member that is first in its own chain is alone. There is no second record to join,
            // so only an open polyline is changed.
            if (firstNo == last.GetElemNo()) {
                // One member: an open polyline is closed by its first point.
                CDtPolyLine pl;
                if (last.GetEtype() == kEtypePolyLine && last.GetDtPolyLine(&pl) != 0 && pl.IsClose() == 0 &&
                    !Meet(ls, le)) {
                    pl.AddPoint(&ls);
                    last.SetDtPolyLine(pl);
                    ctrl->Update(last);
                }
            } else {
                CQoDtbRecord first;
                DPoint fs{}, fe{};
                if (ctrl->Read(workNo, firstNo, &first) >= 0 && first.GetTipPoint(&fs, &fe) != 0 && !Meet(fs, le)) {
                    std::vector<DPoint> crossings;
                    {
                        const CrossTolerance tolerance;
                        Segment(first, false).GetCrossPoint(Segment(last, true), crossings);
                    }
                    if (crossings.empty()) {
                        WriteBridge(ctrl, workNo, le, fs, last);
                    } else {
                        const DPoint cross = crossings.back();
                        MoveTip(last, cross, true, true);
                        MoveTip(first, cross, false, false);
                        ctrl->Update(last);
                        ctrl->Update(first);
                    }
                }
            }
        }
    }
    // From here on the node is ended even when the curve had no members or no join was made, so
    // later records do not land in it.
    c->lastMember.reset();
    if (workNo >= 0)
        if (CQoDtb* work = ctrl->GetPtr(workNo); work != nullptr) work->EndNode(-1);
    return 1;
}

// Adds one feature to the open curve. A nested node breaks the chain, and its end marker closes
// it; kinds that are neither a node nor chainable are skipped with 1.
int CQoSfcConv::ReadCurve(QoSxfFeatureRecord* feature, SxfReadContext* c) {
    const int workNo = CurveWorkDtb(c->figure);
    if (workNo < 0) return 0;
    if (StepReadProgress(*feature, c) == 0) return 0;
    CQoDtbCtrl* ctrl = c->figure->GetDtbCtrl();
    CQoDtb* work = ctrl->GetPtr(workNo);
    if (feature->kind == kQoSxfEndMarker) {
        if (work != nullptr) work->EndNode(-1);
        return 1;
    }
    if (feature->kind == kQoSxfTitleAttr) return 1;
    CQoDtbRecord record;
    char name[kSxfNameBufferBytes] = {};
    if (PrepareRecord(*feature, c->figure, &record, name) == 0) return 0;
    return DispatchEtype(record.GetEtype(), [&](auto kind) -> int {
        using K = decltype(kind);
        if constexpr (IsEtype<K, kEtypePoint, kEtypeLine, kEtypeArc, kEtypeEllipse, kEtypePolyLine>) {
            return ChainMember(record, c, workNo);
        } else if constexpr (IsEtype<K, kEtypeNode>) {
            c->lastMember.reset();
            const long n = ctrl->Write(workNo, record);
            if (n <= 0) return 0;
            return work != nullptr && work->BeginNode(static_cast<std::uint32_t>(n)) > 0 ? 7 : 3;
        } else {
            return 1;
        }
    });
}

std::int32_t ReadCurveMember(QoSxfFeatureRecord* feature, void* context) {
    SxfReadContext* c = ContextOf(context);
    if (feature == nullptr || c == nullptr) return 1;
    if (c->figure == nullptr || c->converter == nullptr) return 0;
    return c->converter->ReadCurve(feature, c);
}
