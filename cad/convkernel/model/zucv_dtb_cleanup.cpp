// The clean-up of one database (polylines to lines, cuts at crossings, overlaps deleted)
// and the balance point of a working set.
//
// The crossing and overlap passes pair the elements through a sweep over their boxes:
// two elements whose boxes do not meet neither cross nor overlap, so the pairs left out
// are the ones the element tests would refuse, and the clean-up stays near-linear.
#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/geometry/zucv_elem.h"
#include "cad/convkernel/geometry/zucv_pair_sweep.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/util/debug_output.h"

struct CZuCvDtbCtrl::CleanupPass {
    CZuCvDtbCtrl* ctrl;
    int dtbNo;
    CQoWorkDtb* work;
    std::vector<std::uint32_t> numbers;                   // records met by a walk
    std::map<std::uint32_t, CDPointArray> crossPoints;    // by element number

    // A new piece: into the work database when given, else into the database.
    void WritePiece(CQoDtbRecord& piece) {
        if (work != nullptr) {
            work->Write(&piece, -1, 0, 1);
        } else {
            ctrl->Write(dtbNo, piece);
        }
    }
};

namespace {

int CollectNumber(std::uint32_t, CQoDtbRecord* rec, long data) {
    reinterpret_cast<std::vector<std::uint32_t>*>(data)->push_back(rec->GetElemNo());
    return 0;
}

std::vector<std::uint32_t> Numbers(CQoDtbCtrl* ctrl, int dtbNo) {
    std::vector<std::uint32_t> numbers;
    ctrl->LoopRead(dtbNo, 0x401, CollectNumber, reinterpret_cast<long>(&numbers));
    return numbers;
}

// The records of the database with a box, in element-number order.
struct Boxed {
    std::uint32_t number;
    CQoDtbRecord rec;
    CZuCvElem elem;
};

std::vector<Boxed> ReadBoxed(CQoDtbCtrl* ctrl, int dtbNo, bool linesAndArcsOnly,
                             std::vector<zucv_geometry::XSpan>& spans) {
    std::vector<Boxed> out;
    for (std::uint32_t number : Numbers(ctrl, dtbNo)) {
        CQoDtbRecord rec;
        if (ctrl->Read(dtbNo, number, &rec) < 0 || rec.IsDelete() != 0) continue;
        if (linesAndArcsOnly && rec.IsLineType() == 0 && rec.IsArcType() == 0) continue;
        CQoElem elem;
        if (rec.GetElem(&elem, nullptr) == 0) continue;
        CZuCvElem zelem(elem);
        DRect box{};
        if (zelem.GetMaxRect(&box) == 0) continue;
        spans.push_back({box.Min.x, box.Max.x, box.Min.y, box.Max.y});
        out.push_back({number, rec, zelem});
    }
    return out;
}

}  // namespace

int CZuCvDtbCtrl::pToLine(std::uint32_t, CQoDtbRecord* rec, long data) {
    CleanupPass& pass = *reinterpret_cast<CleanupPass*>(data);
    CZuCvRecord view = CZuCvRecord::View(*rec);
    if (CZuCvEntityProc* proc = view.GetZuCvEntityProc()) {
        proc->ToLine(rec, pass.work);
        return 0;
    }
    if (rec->IsPolyLineType() == 0) return 0;
    CDtPolyLine poly;
    if (rec->GetDtPolyLine(&poly) == 0) return 0;
    poly.Normalize();
    LinAttr attr{};
    rec->GetLineAttr(&attr);
    const int count = poly.GetCount();
    const bool closed = (poly.GetCondition() & kDtPolyClosed) != 0;
    const int segments = closed ? count : count - 1;
    for (int i = 0; i < segments; ++i) {
        DPoint a{}, b{};
        poly.GetPoint(i, &a);
        poly.GetPoint((i + 1) % count, &b);
        LinAttr segmentAttr = attr;
        if (i != 0) segmentAttr.Tips = 0;
        if (i != segments - 1) segmentAttr.Tipe = 0;
        CQoDtbRecord line;
        line.SetEtype(kEtypeLine);
        line.SetLayNo(static_cast<int>(rec->GetLayNo()));
        line.SetLineAttr(&segmentAttr);
        const DtLine segment{a, b};
        line.SetDtLine(&segment);
        pass.WritePiece(line);
    }
    pass.ctrl->Delete(pass.dtbNo, rec->GetElemNo());
    return 0;
}

void CZuCvDtbCtrl::pRegistCrossPoint(CleanupPass& pass, const CQoDtbRecord& rec, std::vector<DPoint> points) {
    CDPointArray found;
    for (const DPoint& p : points) found.Add(p);
    DPoint start{}, end{};
    rec.GetTipPoint(&start, &end);
    found.RemoveSame(&start, 1);
    found.RemoveSame(&end, 1);
    if (found.GetCount() > 0) pass.crossPoints[rec.GetElemNo()].Append(found);
}

namespace {

bool IsLineOrArc(const CQoDtbRecord& rec) {
    return rec.IsLineType() != 0 || rec.IsArcType() != 0;
}

// The first pair of the walk over every record and every later one that holds a kind the
// crossing test does not take (neither line, arc nor node): the walk stops there. The
// walk's first row meets every later record, so that pair always starts at record 0.
std::pair<std::size_t, std::size_t> FirstUnexpectedPair(const std::vector<CQoDtbRecord>& all) {
    const std::size_t none = all.size();
    if (all.size() < 2) return {none, none};
    for (std::size_t j = 0; j < all.size(); ++j) {
        if (IsLineOrArc(all[j]) || all[j].IsNodeType() != 0) continue;
        return {0, j == 0 ? 1 : j};
    }
    return {none, none};
}

}  // namespace

int CZuCvDtbCtrl::pFindCrossPointRec(CleanupPass& pass, const CQoDtbRecord& base, const CQoDtbRecord& target) {
    if (IsLineOrArc(base) && IsLineOrArc(target)) {
        std::vector<DPoint> found;
        std::vector<int> onBoth;
        if (base.GetCrossPoint(target, found, &onBoth) <= 0) return 1;
        // Only the crossings on both elements, not those of their extensions.
        std::vector<DPoint> points;
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (i < onBoth.size() && onBoth[i] != 0) points.push_back(found[i]);
        }
        if (points.empty()) return 1;
        pRegistCrossPoint(pass, base, points);
        pRegistCrossPoint(pass, target, points);
        return 1;
    }
    const auto taken = [](const CQoDtbRecord& r) { return IsLineOrArc(r) || r.IsNodeType() != 0; };
    if (taken(base) && taken(target)) return 1;  // a node takes part in no crossing
    char kinds[64];
    std::snprintf(kinds, sizeof kinds, "BaseEType:%x, TargetEType:%x \n ", static_cast<unsigned>(base.GetEtype()),
                  static_cast<unsigned>(target.GetEtype()));
    cad::util::DebugOutput("CZuCvDtbCtrl::pFindCrossPointRec()で予期しない要素タイプを検出!! ↓↓ \n");
    cad::util::DebugOutput(kinds);
    return 0;
}

void CZuCvDtbCtrl::pFindCrossPoint(CleanupPass& pass) {
    std::vector<CQoDtbRecord> all;
    std::map<std::uint32_t, std::size_t> placeOf;
    for (std::uint32_t number : Numbers(pass.ctrl, pass.dtbNo)) {
        CQoDtbRecord rec;
        if (pass.ctrl->Read(pass.dtbNo, number, &rec) < 0 || rec.IsDelete() != 0) continue;
        placeOf[number] = all.size();
        all.push_back(rec);
    }
    const std::pair<std::size_t, std::size_t> stop = FirstUnexpectedPair(all);

    // Lines and arcs are paired through their boxes; pairs whose boxes do not meet have
    // no crossing. Only the pairs the walk meets before its stop take part.
    std::vector<zucv_geometry::XSpan> spans;
    std::vector<Boxed> items = ReadBoxed(pass.ctrl, pass.dtbNo, true, spans);
    std::vector<std::pair<int, int>> pairs;
    zucv_geometry::SweepPairs(spans, qoCalErrDistGet(), [&](int a, int b) {
        pairs.emplace_back(a, b);
        return false;
    });
    std::sort(pairs.begin(), pairs.end());
    for (const auto& [a, b] : pairs) {
        const std::pair<std::size_t, std::size_t> at{placeOf[items[a].number], placeOf[items[b].number]};
        if (at >= stop) break;
        pFindCrossPointRec(pass, items[a].rec, items[b].rec);
    }
    if (stop.first < all.size()) pFindCrossPointRec(pass, all[stop.first], all[stop.second]);
}

void CZuCvDtbCtrl::CutCrossPointRec(CleanupPass& pass, CQoDtbRecord& rec, CDPointArray& points) {
    if (rec.IsLineType() != 0) {
        DtLine line{};
        rec.GetDtLine(&line);
        points.Sort(&line.Start, 0);
    } else if (rec.IsArcType() != 0) {
        const CDtArc arc(*rec.GetDtArc());
        const DPoint centre = arc.Center;
        points.Sort(&centre, arc.As, arc.IsCW());
    } else {
        return;
    }
    points.RemoveSameAll(1);
    int first = 0;
    if (rec.IsArcType() != 0 && CDtArc(*rec.GetDtArc()).IsCircle(0) != 0) {
        if (points.GetCount() < 2) return;
        const DPoint open = points[0];
        if (rec.Extend(&open, nullptr) == 0) {
            cad::util::DebugOutput("CZuCvDtbCtrl::CutCrossPointRecでExtendに失敗\n");
        }
        first = 1;
    }
    CQoDtbRecord current = rec;
    int divided = 0;
    for (int i = first; i < points.GetCount(); ++i) {
        const DPoint at = points[i];
        CQoDtbRecord piece, rest;
        if (current.Divide(&at, &piece, &rest) == 0) {
            cad::util::DebugOutput("CZuCvDtbCtrl::CutCrossPointRecでDivideに失敗\n");
            continue;
        }
        pass.WritePiece(piece);
        current = rest;
        ++divided;
    }
    // The remainder after the last successful cut, also when a later cut failed: the
    // element is deleted below, so nothing of it may be left unwritten.
    if (divided > 0) {
        pass.WritePiece(current);
        pass.ctrl->Delete(pass.dtbNo, rec.GetElemNo());
    }
}

void CZuCvDtbCtrl::CutCrossPoint(CleanupPass& pass) {
    for (auto& [number, points] : pass.crossPoints) {
        CQoDtbRecord rec;
        if (pass.ctrl->Read(pass.dtbNo, number, &rec) < 0) {
            cad::util::DebugOutput("CZuCvDtbCtrl::CutCrossPointでRecord取得エラー");
            continue;
        }
        CutCrossPointRec(pass, rec, points);
    }
}

int CZuCvDtbCtrl::pDeleteOverlapElemRec(CleanupPass& pass, const CZuCvElem& base, const CZuCvElem& target,
                                         std::uint32_t targetNumber) {
    if (base.IsOverlap(target, 0.0) == 0) return 0;
    pass.ctrl->Delete(pass.dtbNo, targetNumber);
    return 1;
}

void CZuCvDtbCtrl::pDeleteOverlapElem(CleanupPass& pass) {
    std::vector<zucv_geometry::XSpan> spans;
    std::vector<Boxed> items = ReadBoxed(pass.ctrl, pass.dtbNo, false, spans);
    std::vector<std::pair<int, int>> pairs;
    zucv_geometry::SweepPairs(spans, qoCalErrDistGet(), [&](int a, int b) {
        pairs.emplace_back(a, b);
        return false;
    });
    // In the order of the walk over every earlier and later record: an element already
    // deleted neither deletes nor is compared again.
    std::sort(pairs.begin(), pairs.end());
    std::vector<char> deleted(items.size(), 0);
    for (const auto& [a, b] : pairs) {
        if (deleted[a] != 0 || deleted[b] != 0) continue;
        if (pDeleteOverlapElemRec(pass, items[a].elem, items[b].elem, items[b].number) != 0) deleted[b] = 1;
    }
}

void CZuCvDtbCtrl::DeleteOverlapElem(int dtbNo, CQoWorkDtb* work) {
    CleanupPass pass{this, dtbNo, work, {}, {}};
    for (std::uint32_t number : Numbers(this, dtbNo)) {
        CQoDtbRecord rec;
        if (Read(dtbNo, number, &rec) >= 0 && rec.IsDelete() == 0) pToLine(0x401, &rec, reinterpret_cast<long>(&pass));
    }
    pFindCrossPoint(pass);
    CutCrossPoint(pass);
    pDeleteOverlapElem(pass);
}

namespace {

struct BalanceSum {
    double x = 0.0, y = 0.0;
    int count = 0;
    bool sum = false;  // the summing pass, else the counting pass
};

int BalanceRecord(std::uint32_t flags, CQoDtbRecord* rec, long data);

int BalanceChild(std::uint32_t flags, CQoDtbRecord* rec, long data) {
    return BalanceRecord(flags, rec, data);
}

int BalanceRecord(std::uint32_t flags, CQoDtbRecord* rec, long data) {
    BalanceSum& s = *reinterpret_cast<BalanceSum*>(data);
    if (rec->IsNodeTypeDim() != 0 || rec->IsNodeTypeUni() != 0 || rec->IsNodeTypeGrp() != 0) {
        rec->LoopChildLink(flags, BalanceChild, data);
        return 1;
    }
    CZuCvEntityProc* proc = CZuCvRecord::View(*rec).GetZuCvEntityProc();
    if (proc == nullptr) return 1;
    if (!s.sum) {
        if (proc->IsBalancePoint(rec) != 0) ++s.count;
        return 1;
    }
    DPoint p{};
    if (proc->GetBalancePoint(rec, &p) != 0) {
        s.x += p.x;
        s.y += p.y;
    }
    return 1;
}

// A node's children are read through the database control of the node's own figure:
// the linked record is read there again, bound to its database.
int BalanceWorkRecord(std::uint32_t flags, CQoDtbRecord* rec, int baseDtb, int baseElem, int, long data) {
    CQoDtbCtrl* figureCtrl = rec->GetFig() != nullptr ? rec->GetFig()->GetDtbCtrl() : nullptr;
    if (rec->IsNodeType() != 0 && figureCtrl != nullptr && baseDtb >= 0) {
        CQoDtbRecord node;
        if (figureCtrl->Read(baseDtb, static_cast<std::uint32_t>(baseElem), &node) >= 0) {
            return BalanceRecord(flags, &node, data);
        }
    }
    return BalanceRecord(flags, rec, data);
}

}  // namespace

int GetCenterBalancePnt(CQoWorkDtb* work, DPoint* point) {
    if (work == nullptr || point == nullptr) return 0;
    BalanceSum s;
    work->LoopRead(0x401, BalanceWorkRecord, reinterpret_cast<long>(&s), 1);
    if (s.count == 0) return 0;
    s.sum = true;
    const int result = work->LoopRead(0x401, BalanceWorkRecord, reinterpret_cast<long>(&s), 1);
    if (result == 0) return 0;
    point->x = s.x / s.count;
    point->y = s.y / s.count;
    return result;
}
