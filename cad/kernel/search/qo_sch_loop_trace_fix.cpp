// Closing and fixing a traced loop: the loop node with its 56-byte attribute and the
// loop's elements as children, lines cut from one polyline merged back into polylines.
#include <cmath>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/crossings.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/search/qo_loop.h"
#include "cad/kernel/search/qo_sch_loop.h"
#include "cad/kernel/view/qo_view_ctrl.h"

namespace {

// Turns a loop into a fixed one, stored as a node that carries the loop's measures and has its
// elements as children. The current loop is checked for crossings, closed if asked, measured and
// compared with the fixed loops before anything is written. NodeBegin opens the node, the children
// follow, and NodeEnd must come after it even when it failed. A node whose children could not be
// written is deleted again. Finished loops and element arrays take the same path through
// WriteDtbFix, without the crossing check and the comparison. Line angles here are in degrees.
double LineAngle(const DtLine& l) {
    return std::atan2(l.End.y - l.Start.y, l.End.x - l.Start.x) * 180.0 / 3.14159265358979323846;
}

bool SamePoint(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

// The record turned into a polyline of the points, its attributes kept.
void ToPolyLine(CQoDtbRecord* rec, const std::vector<DPoint>& pts, bool closed) {
    LinAttr attr{};
    // The attributes are read before the type and data change and set again afterwards, so the
    // order matters.
    rec->GetLineAttr(&attr);
    CDtPolyLine pl;
    for (const DPoint& p : pts) pl.AddPoint(&p);
    pl.SetClose(closed ? 1 : 0);
    rec->SetEtype(kEtypePolyLine);
    rec->SetDtPolyLine(pl);
    rec->SetLineAttr(&attr);
}

// Gives two points for a line and the stored points for a polyline, without repeating the first
// one for a closed polyline. Any other type gives an empty list.
std::vector<DPoint> PointsOf(const CQoDtbRecord& rec) {
    std::vector<DPoint> out;
    if (rec.IsLineType() != 0) {
        DtLine l{};
        rec.GetDtLine(&l);
        out = {l.Start, l.End};
    } else if (rec.IsPolyLineType() != 0) {
        CDtPolyLine pl;
        rec.GetDtPolyLine(&pl);
        for (int i = 0; i < pl.GetCount(); ++i) {
            DPoint p{};
            pl.GetPoint(i, &p);
            out.push_back(p);
        }
    }
    return out;
}

}  // namespace

// A negative index asks about the current loop, another one about a stored node. A current loop
// without tip points counts as closed, while a node that can't be read counts as open.
int CQoSchLoop::IsClosed(int index) {
    if (index < 0) {
        DPoint first{}, last{};
        if (m_CurLoopDtb.GetLoopCurTipPoint(&first, &last) == 0) return 1;
        return IsZERO(first.x - last.x) != 0 && IsZERO(first.y - last.y) != 0 ? 1 : 0;
    }
    CQoDtbRecord node;
    if (GetNodeFixedLoop(index, &node) == 0) return 0;
    std::uint32_t flags = 0;
    if (GetNodeInfoEx(&node, nullptr, &flags, nullptr, nullptr, nullptr) == 0) return 0;
    return (flags & kNodeClosed) != 0 ? 1 : 0;
}

int CQoSchLoop::IsEnableMenuBack() { return GetFig() != nullptr && m_CurLoopDtb.GetCount() > 0 ? 1 : 0; }

int CQoSchLoop::IsEnableMenuEndPoint() {
    const CQoDtbRecord* cur = m_CurLoopDtb.RefCurRecord();
    return cur != nullptr && (cur->IsLineType() != 0 || cur->IsArcType() != 0) ? 1 : 0;
}

// Stricter than OperationFixed2: with closeOpen set, fewer than three elements ending in a line
// are refused here, whereas there only a single line is. kAcceptOverlap lifts both limits.
int CQoSchLoop::IsEnableMenuFixed(int, int closeOpen) {
    if (GetFig() == nullptr || m_CurLoopDtb.GetCount() <= 0) return 0;
    const CQoDtbRecord* cur = m_CurLoopDtb.RefCurRecord();
    if (m_CurLoopDtb.GetCount() < 3 && cur != nullptr && cur->IsLineType() != 0 && closeOpen != 0 &&
        (GetCondition() & CQoSchLoopDtb::kAcceptOverlap) == 0) {
        return 0;
    }
    return IsEnableMenuEndPoint();
}

// Adds a line to the loop and makes it the current record, so a pointer from an earlier
// RefCurRecord must not be used afterwards. Returns 1 on success, unlike SetCurRecord, where 0 is
// success.
int CQoSchLoop::AppendLine(const DPoint& from, const DPoint& to, const CQoDtbRecord* attrFrom) {
    CQoDtbRecord line;
    const DtLine l{from, to};
    line.SetDtLine(&l);
    LinAttr attr{};
    if (attrFrom != nullptr) attrFrom->GetLineAttr(&attr);
    // The new line takes the other attributes of attrFrom but not its Tips and Tipe.
    attr.Tips = attr.Tipe = 0;
    line.SetLineAttr(&attr);
    if (m_CurLoopDtb.SetCurRecord(&line, 0) != 0) return 0;
    CQoDtbRecord* cur = m_CurLoopDtb.RefCurRecord();
    if (cur == nullptr) return 0;
    cur->SetLineStyle(1);
    // The style was changed on the current record only; Update writes it to the loop's stored
    // element.
    CQoDtbRecord stored(*cur);
    m_CurLoopDtb.Update(&stored, nullptr, nullptr, nullptr);
    return 1;
}

// Completes a rectangle with two lines when the loop has the shape of one corner: two
// perpendicular lines, the same with an arc between them, or an arc alone whose end angles are 90
// degrees apart. Returns 0 for other shapes, and the caller then closes with a single line.
int CQoSchLoop::JointCloseRect() {
    const int n = static_cast<int>(m_CurLoopDtb.GetCount());
    if (n < 1 || n > 3) return 0;
    std::vector<CQoDtbRecord> e(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (m_CurLoopDtb.Read(i + 1, &e[static_cast<std::size_t>(i)], nullptr, nullptr, nullptr, nullptr) < 0) return 0;
    }
    auto lineAngle = [](const CQoDtbRecord& r) {
        DtLine l{};
        r.GetDtLine(&l);
        return LineAngle(l);
    };
    auto perpendicular = [](double a, double b) { return ZEROANGLE(90.0 - std::fabs(qoCaAngleSub(a, b)), 0.0) != 0; };
    StLine t1{}, t2{};
    if (n == 3) {
        if (e[0].IsLineType() == 0 || e[1].IsArcType() == 0 || e[2].IsLineType() == 0) return 0;
        const DtArc& c = *e[1].GetDtArc();
        // An arc's direction of travel is its angle plus 90, or minus 90 when clockwise. A
        // counterclockwise arc from 0 to 90 therefore needs a first line at 90 and a last line at
        // 180 to join smoothly.
        const double sign = (c.Condition & kDtClockwise) != 0 ? -90.0 : 90.0;
        if (!perpendicular(lineAngle(e[0]), lineAngle(e[2])) ||
            ZEROANGLE(qoCaAngleSub(lineAngle(e[0]), c.As + sign), c.R) == 0 ||
            ZEROANGLE(qoCaAngleSub(lineAngle(e[2]), c.Ae + sign), c.R) == 0) {
            return 0;
        }
    } else if (n == 2) {
        if (e[0].IsLineType() == 0 || e[1].IsLineType() == 0 || !perpendicular(lineAngle(e[0]), lineAngle(e[1]))) {
            return 0;
        }
    } else {
        if (e[0].IsArcType() == 0) return 0;
        const DtArc& c = *e[0].GetDtArc();
        if ((c.Condition & kDtFull) != 0 || !perpendicular(c.As, c.Ae)) return 0;
    }
    e[0].GetTipTangentLine(&t1, nullptr);
    e[static_cast<std::size_t>(n) - 1].GetTipTangentLine(nullptr, &t2);
    // The corner where the two ends' directions, drawn through each other's points, meet.
    const double r1 = t1.Angle * 3.14159265358979323846 / 180.0, r2 = t2.Angle * 3.14159265358979323846 / 180.0;
    // For lines (0,0)-(4,0) and (4,0)-(4,3), a runs level through (4,3) and b upright through
    // (0,0). They meet at (0,3), the missing corner.
    const DtLine a{t2.Pos, {t2.Pos.x + std::cos(r1), t2.Pos.y + std::sin(r1)}};
    const DtLine b{t1.Pos, {t1.Pos.x + std::cos(r2), t1.Pos.y + std::sin(r2)}};
    DPoint x{};
    if (qoCalIns2lext(&a, &b, &x) == 0) return 0;
    CQoDtbRecord* cur = m_CurLoopDtb.RefCurRecord();
    if (cur == nullptr) return 0;
    // The old last element is no longer an open end once the closing lines follow it.
    cur->SetTip(0, 0);
    const CQoDtbRecord last(e[static_cast<std::size_t>(n) - 1]);
    // The lines go from the loop's end to the corner and on to its start, which keeps the
    // direction of the loop.
    if (AppendLine(t2.Pos, x, &last) == 0) return 0;
    return AppendLine(x, t1.Pos, &last);
}

// Writes the node record with its info and opens it, so that the elements written next become its
// children. outNo is set only on success.
int CQoSchLoop::NodeBegin(long* outNo, int direction, std::uint32_t flags, const DRect& rect, double length,
                          double area, int step) {
    CQoDtbTemp* temp = m_FixedLoopDtb.GetDtbTemp();
    if (temp == nullptr || GetFig() == nullptr) return 0;
    CQoDtbRecord node;
    node.SetDtNode(kNodeName);
    node.SetCondition(0);
    node.SetLayNo(0xffff);
    // The values are given by position and must stay in the field order of SchLoopNodeInfo.
    const SchLoopNodeInfo info{direction, flags, rect, length, area};
    if (node.SetExAttr(kNodeInfoName, &info, sizeof info) == 0) return 0;
    const long no = m_FixedLoopDtb.Write(&node, -1, 0, step);
    if (no <= 0) return 0;
    if (temp->BeginNode(static_cast<std::uint32_t>(no)) == 0) return 0;
    if (outNo != nullptr) *outNo = no;
    return 1;
}

int CQoSchLoop::NodeEnd() {
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    if (m_FixedLoopDtb.GetDtb() == nullptr || ctrl == nullptr) return 0;
    return ctrl->WriteNodeEnd(m_FixedLoopDtb.GetDtbNo(), -1);
}

// Copies the loop's elements, counted from 1, into the open node. Neighbouring lines from one
// source element are joined into a single polyline child. Returns 0 when a child can't be written,
// and the caller then removes the node.
int CQoSchLoop::WriteChildren(int closed, std::uint32_t request) {
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    int n = static_cast<int>(m_CurLoopDtb.GetCount());
    struct Child {
        CQoDtbRecord rec;
        int dtb = -1;
        int elem = 0;
        // The last child written, kept so that a following line of the same source can still be
        // joined to it.
        bool valid = false;
    } prev;
    auto read = [&](int i, CQoDtbRecord* rec, int* d, int* e) {
        // Elements that can't be read or are deleted are skipped and do not stop the copy.
        if (m_CurLoopDtb.Read(i, rec, nullptr, d, e, nullptr) < 0 || rec->IsDelete() != 0) return false;
        rec->SetTipe(0);
        return true;
    };
    auto sourceIsPoly = [&](int d, int e) {
        CQoDtbRecord src;
        return e > 0 && ctrl != nullptr && ctrl->Read(d, static_cast<std::uint32_t>(e), &src) >= 0 &&
               src.IsPolyLineType() != 0;
    };
    auto write = [&](CQoDtbRecord& rec, int d, int e) {
        const long no = m_FixedLoopDtb.Write(&rec, d, e, 0);
        if (no <= 0) return false;
        // The child is read back as it was stored and given its number, since the later Update
        // calls have to find that same record.
        m_FixedLoopDtb.Read(static_cast<int>(no), &prev.rec, nullptr, nullptr, nullptr, nullptr);
        prev.rec.SetElemNo(static_cast<std::uint32_t>(no));
        prev.dtb = d;
        prev.elem = e;
        prev.valid = true;
        return true;
    };
    // A line child cut from a polyline goes back as a polyline of its own.
    auto lineToPoly = [&]() {
        if (!prev.valid || prev.rec.IsLineType() == 0 || !sourceIsPoly(prev.dtb, prev.elem)) return;
        ToPolyLine(&prev.rec, PointsOf(prev.rec), false);
        m_FixedLoopDtb.Update(&prev.rec, nullptr, nullptr, nullptr);
    };

    int i = 1;
    // A trace may start in the middle of a polyline, which leaves its lines at both ends of the
    // list. They are gathered here before the loop below, which joins neighbours only in forward
    // order.
    if ((request & kFixRebuildPoly) != 0 && closed != 0) {
        CQoDtbRecord r1;
        int d1 = -1, e1 = 0;
        while (i <= n && !read(i, &r1, &d1, &e1)) ++i;
        if (i > n) return 1;
        ++i;
        if (r1.IsLineType() != 0) {
            // Lines of the same source at the loop's end run on into the first one.
            std::vector<DPoint> pts = PointsOf(r1);
            while (n >= i) {
                CQoDtbRecord rn;
                int dn = -1, en = 0;
                if (!read(n, &rn, &dn, &en) || rn.IsLineType() == 0 || dn != d1 || en != e1 || e1 <= 0) break;
                DtLine l{};
                rn.GetDtLine(&l);
                pts.insert(pts.begin(), l.Start);
                --n;
            }
            if (pts.size() > 2 || sourceIsPoly(d1, e1)) {
                // A square cut from one polyline gives five points with the first equal to the
                // last. The repeated point is dropped and the polyline is marked closed with four.
                const bool ring = pts.size() > 2 && SamePoint(pts.front(), pts.back());
                if (ring) pts.pop_back();
                ToPolyLine(&r1, pts, ring);
            }
        }
        if (!write(r1, d1, e1)) return 0;
    }
    for (; i <= n; ++i) {
        CQoDtbRecord rk;
        int dk = -1, ek = 0;
        if (!read(i, &rk, &dk, &ek)) continue;
        // An element number of 0 means no source, so such lines are never joined, even when they
        // follow each other.
        if (prev.valid && prev.dtb == dk && prev.elem == ek && ek > 0 && rk.IsLineType() != 0) {
            DtLine l{};
            rk.GetDtLine(&l);
            std::vector<DPoint> pts = PointsOf(prev.rec);
            bool ring = false;
            // The line comes back to the polyline's first point, so the polyline is closed instead
            // of getting that point twice.
            if (prev.rec.IsPolyLineType() != 0 && !pts.empty() && SamePoint(pts.front(), l.End)) {
                ring = true;
            } else {
                pts.push_back(l.End);
            }
            ToPolyLine(&prev.rec, pts, ring);
            m_FixedLoopDtb.Update(&prev.rec, nullptr, nullptr, nullptr);
            continue;
        }
        // The previous child can't grow any more. If it is still a lone line from a polyline, it
        // gets its final form before the next child takes its place in prev.
        lineToPoly();
        if (!write(rk, dk, ek)) return 0;
    }
    // The last child has no successor to trigger this step in the loop.
    lineToPoly();
    return 1;
}

// Returns 0 when the loop is stored, 5 or 6 when an equal fixed loop was found, -1 when there is
// nothing to fix or writing failed, -3 for a single line that can't be closed and -4 for a
// crossing. 0 also comes back when there is no fixed loop database or figure.
int CQoSchLoop::OperationFixed2(int keepLast, int closeOpen, std::uint32_t request, int* outElemNo) {
    if (m_FixedLoopDtb.GetDtb() == nullptr || GetFig() == nullptr) return 0;
    if (keepLast == 0) m_CurLoopDtb.ElemBack(1, 0);
    // Fetched after ElemBack, because taking an element back changes which record is the current
    // one.
    CQoDtbRecord* cur = m_CurLoopDtb.RefCurRecord();
    if (m_CurLoopDtb.GetCount() <= 0 || cur == nullptr) return -1;
    std::uint32_t flags = IsClosed(-1) != 0 ? kNodeClosed : 0;
    if (m_CurLoopDtb.LoopElemCrossCheck(cur, static_cast<int>(flags)) != 0) return -4;

    if (closeOpen != 0 && flags == 0) {
        if ((GetCondition() & CQoSchLoopDtb::kAcceptOverlap) == 0 && m_CurLoopDtb.GetCount() == 1 &&
            cur->IsLineType() != 0) {
            return -3;
        }
        if (m_bJointClose != 0 && JointCloseRect() != 0) {
            flags = kNodeClosed;
        } else {
            DPoint first{}, last{};
            if (m_CurLoopDtb.GetLoopCurTipPoint(&first, &last) != 0) {
                // Copied before AppendLine makes the closing line the current record; after that
                // call cur no longer stands for the old last element.
                const CQoDtbRecord attrFrom(*cur);
                cur->SetTip(0, 0);
                CQoDtbRecord stored(*cur);
                m_CurLoopDtb.Update(&stored, nullptr, nullptr, nullptr);
                if (AppendLine(last, first, &attrFrom) != 0) {
                    flags = kNodeClosed;
                    if (m_CurLoopDtb.LoopElemCrossCheck(m_CurLoopDtb.RefCurRecord(), 0) != 0) {
                        // The closing line crosses the loop, so it is taken back. The loop is then
                        // stored open, unless condition bit 0x1000 asks for -4.
                        m_CurLoopDtb.ElemBack(1, 0);
                        flags = 0;
                        if ((GetCondition() & 0x1000) != 0) return -4;
                    }
                }
            }
        }
    }

    int dir = 0;
    std::uint32_t analysed = 0;
    DRect rect{};
    double length = 0.0, area = 0.0;
    // Measured only now, so that closing lines are part of the rectangle, the length and the area.
    m_CurLoopDtb.Analyze(&dir, &analysed, &rect, &length, &area);
    // The sign goes, as it does for a loop stored by WriteDtbFix, so loops traced in opposite
    // directions can be found equal; dir is stored separately.
    area = std::fabs(area);
    flags |= analysed;
    CQoViewCtrl* views = GetViewCtrl();

    const std::uint32_t mode = request & kFixModeMask;
    // Mode 2 stores the loop without looking for an equal one.
    if (mode != 2) {
        CQoDtbRecord equal;
        if (FindFixedLoop(rect, length, area, &equal) >= 0) {
            int result = 6;
            if (outElemNo != nullptr) *outElemNo = static_cast<int>(equal.GetElemNo());
            if (mode == 1) {
                result = 5;
                // In mode 1 the equal loop is deleted only if the caller did not ask for its
                // number; otherwise it stays and the caller decides. No new loop is stored in
                // either case, and the current one is dropped.
                if (outElemNo == nullptr) m_FixedLoopDtb.Delete(static_cast<int>(equal.GetElemNo()));
            }
            m_CurLoopDtb.Reset();
            m_FixedLoopDtb.Draw(-1);
            return result;
        }
    }

    flags |= request & kFixRebuildPoly;
    long nodeNo = 0;
    // The node carries step 1 and its children are written with step 0, as FollowChain does with
    // the elements of a chain.
    if (NodeBegin(&nodeNo, dir, flags, rect, length, area, 1) == 0) {
        NodeEnd();
        return -1;
    }
    if (views != nullptr && m_CurLoopDtb.RefCurRecord() != nullptr) views->Draw(m_CurLoopDtb.RefCurRecord(), 0x10000);
    const int stopped = m_FixedLoopDtb.StopDisplay();
    m_CurLoopDtb.Draw(-1);
    if (WriteChildren((flags & kNodeClosed) != 0 ? 1 : 0, request) == 0) {
        // A node with only some of its loop would be taken for the whole loop.
        NodeEnd();
        // The current loop is not reset on this path, so it is still there after the failure.
        m_FixedLoopDtb.Delete(static_cast<int>(nodeNo));
        if (stopped != 0) m_FixedLoopDtb.StartDisplay();
        return -1;
    }
    // The loop is erased from the view while it still has its elements, so this must come before
    // Reset.
    m_CurLoopDtb.Erase(-1);
    m_CurLoopDtb.Reset();
    NodeEnd();
    // Display is started again only if this call stopped it.
    if (stopped != 0) m_FixedLoopDtb.StartDisplay();
    m_FixedLoopDtb.Draw(-1);
    return 0;
}

int CQoSchLoop::OperationFixed(int mode, int closeOpen, std::uint32_t request) {
    return OperationFixed2(mode, closeOpen, request, nullptr);
}

// Ends the node before deciding about it. Returns its number, or 0 after deleting it when no child
// was written.
long CQoSchLoop::EndWrittenNode(long nodeNo, long firstChild) {
    NodeEnd();
    if (firstChild > 0) return nodeNo;
    // A loop node without its elements is no loop.
    m_FixedLoopDtb.Delete(static_cast<int>(nodeNo));
    return 0;
}

// Without a layer control the layer is 0.
int CQoSchLoop::ActiveLayer() const {
    const CQoLayerCtrl* layers = GetLayerCtrl();
    return layers != nullptr ? layers->GetActive() : 0;
}

// Stores a finished loop as a node and returns its number, or 0 on failure. The array is only a
// copy for measuring; the children are written from the loop itself.
long CQoSchLoop::WriteDtbFix(int step, const CQoLoop& loop, const LinAttr* attr, int arg) {
    CQoElemArray array;
    array = static_cast<const CDtArcLine&>(loop);
    DRect rect{};
    array.GetMaxRect(&rect);
    double length = 0.0, area = 0.0;
    array.Analize(&length, &area, nullptr, nullptr, nullptr);
    long no = 0;
    if (NodeBegin(&no, loop.GetDir(), loop.IsClose() != 0 ? kNodeClosed : 0, rect, length, std::fabs(area), step) == 0) {
        NodeEnd();
        return 0;
    }
    const long first = m_FixedLoopDtb.Write(ActiveLayer(), loop, attr, arg, -1, 0, 0);
    return EndWrittenNode(no, first);
}

// As above for an element array, which supplies its own direction, length and rectangle, so no
// copy is needed.
long CQoSchLoop::WriteDtbFix(int step, CQoElemArray& array, const LinAttr* attr, int arg) {
    DRect rect{};
    array.GetMaxRect(&rect);
    long no = 0;
    if (NodeBegin(&no, array.CheckDir(), array.IsClose() != 0 ? kNodeClosed : 0, rect, array.GetLength(),
                  static_cast<double>(arg), step) == 0) {
        NodeEnd();
        return 0;
    }
    const long first = m_FixedLoopDtb.Write(ActiveLayer(), array, attr, -1, 0, 0);
    return EndWrittenNode(no, first);
}
