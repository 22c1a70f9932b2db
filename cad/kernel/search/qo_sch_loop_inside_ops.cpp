// Tests and edits of a figure against a fixed loop: points and elements inside it, and
// deleting, changing or collecting what lies inside, whole or cut at the loop.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/rectangles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/search/qo_sch_loop.h"
#include "cad/kernel/search/qo_sch_loop_dtb_internal.h"

using cad::search::loop_dtb::AngleOf;
using cad::search::loop_dtb::CrossOnBoth;
using cad::search::loop_dtb::IsFullCurve;
using cad::search::loop_dtb::SamePoint;
using cad::search::loop_dtb::SortAlong;

namespace {

// InSideRecFunc returns one of these when a single loop element settles the question, and 0 when
// it does not. CheckLoopInSide for records turns kCrossing into 2 and kInside into 1.
constexpr int kInside = -100;
constexpr int kCrossing = -200;
// Record conditions that keep an element out of the inside operations.
constexpr std::uint32_t kChildNoInside = 0x100000;
// TreatCut looks at this bit only after it has found crossings, so an element lying wholly inside
// is still deleted or changed with the bit set.
constexpr std::uint32_t kNoCut = 0x400000;
// Holds back only the cut of an element with ends that meets the loop exactly once.
constexpr std::uint32_t kNoTrim = 0x2000000;
// Admitted turns away a record whose Etype has none of these bits.
constexpr int kPlainKinds = 0x3f;

// The point that stands for an element without usable ends.
bool MiddleOf(const CQoDtbRecord& rec, DPoint* p) {
    if (rec.IsLineType() || rec.IsArcType() || rec.IsEllipseType()) return rec.GetMiddlePoint(p) != 0;
    if (!rec.IsPolyLineType()) return false;
    CDtPolyLine pl;
    if (rec.GetDtPolyLine(&pl) == 0 || pl.GetCount() < 2) return false;
    DPoint a{}, b{};
    if (pl.GetCount() == 2) {
        pl.GetPoint(0, &a);
        pl.GetPoint(1, &b);
        *p = {(a.x + b.x) / 2, (a.y + b.y) / 2};
        return true;
    }
    // From three points on, the second vertex stands for the polyline, not the point at half its
    // length: (10,8), (5,8), (5,2), (10,2) gives (5,8). That vertex is off both ends, which
    // matters for pieces whose ends lie on the loop.
    return pl.GetPoint(1, p) != 0;
}

bool HasTips(const CQoDtbRecord& rec, DPoint* s, DPoint* e) { return rec.GetTipPoint(s, e) != 0; }

// Lets CQoSchLoopDtb::IsInSideOf run its point test over the children of a node. walkData is the
// node's address and fnData belongs to the test's own handler, so the two must not be swapped.
int WalkChildren(int (*fn)(std::uint32_t, CQoDtbRecord*, long), long fnData, long walkData) {
    const auto* node = reinterpret_cast<const CQoDtbRecord*>(walkData);
    return node->LoopChildLink(kLoopFullRead, fn, fnData);
}

std::vector<DPoint> ToVector(const CDPointArray& a) {
    std::vector<DPoint> v;
    for (int i = 0; i < a.GetCount(); ++i) v.push_back(a.GetAt(i));
    return v;
}

void FromVector(const std::vector<DPoint>& v, CDPointArray* a) {
    a->RemoveAll();
    for (const DPoint& p : v) a->Add(p);
}

// The piece of a closed polyline from a round to b, both on it: an open polyline.
bool RingPiece(const CDtPolyLine& ring, const DPoint& a, const DPoint& b, CDtPolyLine* out) {
    // Walks the ring's segments from the one that holds a, collecting vertices until a segment
    // holds b. Returns false, with out untouched, when either point is found on no segment.
    const int n = ring.GetCount();
    int first = -1;
    DtLine seg{};
    for (int i = 0; i < n && first < 0; ++i) {
        if (ring.GetDtLine(i, &seg) != 0 && CDtLine(seg).IsOnLine(&a, 0) != 0) first = i;
    }
    if (first < 0) return false;
    std::vector<DPoint> pts{a};
    // The walk runs to step n inclusive, so it comes back to the starting segment. That is needed
    // when b lies on the same segment behind a and the piece goes nearly all the way round.
    for (int step = 0; step <= n; ++step) {
        const int i = (first + step) % n;
        ring.GetDtLine(i, &seg);
        // On the starting segment b counts only if it lies in the direction of travel. With a
        // segment from x = 0 to 10, a at 6 and b at 3, the product is 4 * -3 = -12, so b is passed
        // over until the segment comes round again.
        const bool ahead = step > 0 || (seg.End.x - a.x) * (b.x - a.x) + (seg.End.y - a.y) * (b.y - a.y) > 0;
        if (CDtLine(seg).IsOnLine(&b, 0) != 0 && ahead &&
            (step > 0 || std::hypot(b.x - a.x, b.y - a.y) <= std::hypot(seg.End.x - a.x, seg.End.y - a.y))) {
            pts.push_back(b);
            out->SetDt(pts.data(), static_cast<int>(pts.size()), 0);
            return true;
        }
        // A vertex equal to the last point is left out, for example when a sits exactly on the end
        // of its segment; otherwise the piece would hold a segment of no length.
        if (!SamePoint(seg.End, pts.back())) pts.push_back(seg.End);
    }
    return false;
}

// The piece of a full circle or ellipse, or of a closed polyline, from a to b in its
// direction.
CQoDtbRecord ClosedPiece(const CQoDtbRecord& rec, const DPoint& a, const DPoint& b) {
    // The piece starts as a copy of the element, so only the geometry is replaced. Swapping a and
    // b gives the complementary piece, which is how TreatCut gets both parts of a closed element.
    CQoDtbRecord piece(rec);
    if (rec.IsPolyLineType()) {
        CDtPolyLine ring, open;
        if (rec.GetDtPolyLine(&ring) != 0 && RingPiece(ring, a, b, &open)) piece.SetDtPolyLine(open);
        return piece;
    }
    if (rec.IsArcType()) {
        DtArc c{};
        rec.GetDtArc(&c);
        c.As = AngleOf(c.Center, a);
        c.Ae = AngleOf(c.Center, b);
        // With the full flag left on, the curve would still count as closed and the new start and
        // end angles would not bound it.
        c.Condition = static_cast<std::uint16_t>(c.Condition & ~kDtFull);
        piece.SetDtArc(&c);
    } else if (rec.IsEllipseType()) {
        CDtEllipse e;
        e.SetDt(rec.GetDtEllipse());
        DtEllipse d = *rec.GetDtEllipse();
        d.As = e.GetAngle(&a);
        d.Ae = e.GetAngle(&b);
        d.Condition = static_cast<std::uint16_t>(d.Condition & ~kDtFull);
        piece.SetDtEllipse(&d);
    }
    return piece;
}

// What the inside walks carry from the operation to their handlers.
struct InsideWalk {
    // Points to the caller's record, which must outlive the walk.
    const CQoDtbRecord* node = nullptr;
    DRect rect{};
    // False when the node has no stored loop information; the rectangle filter is then skipped.
    bool hasRect = false;
    // Null means no filter by layer. Otherwise the table is owned by the operation that called
    // Prepare, which releases it after the walk.
    int* layers = nullptr;
    const CQoElemMask* mask = nullptr;
    // For deletion and change, 0 takes elements wholly inside, 1 also takes crossing ones whole,
    // and other values cut at the loop. Collecting knows 0 and 1 and stops on 2.
    int mode = 0;
    bool change = false;  // attribute change instead of deletion
    // Read only by ApplyAttr; a value the figure does not accept leaves that attribute as it is.
    int pen = 0, color = 0, style = 0;
    CQoFig* fig = nullptr;
    CQoWorkDtb* work = nullptr;  // collecting into this set
};

// The layer table of the loop: the active layer and the enabled layers of the scale of
// the loop's own layer; none when the loop has no layer.
int* LayerTable(const CQoDtbRecord& node, CQoFig* fig) {
    // 0xffff marks a record without a layer. A table returned from here has to go back through
    // TargetTableDestroy.
    const int layer = CQoSchLoop::GetLoopNodeLayNo(node);
    if (layer == 0xffff || fig == nullptr || fig->GetLayerCtrl() == nullptr) return nullptr;
    const CQoLayerCtrl* layers = fig->GetLayerCtrl();
    const QoLayerScale s = layers->GetScale(layer);
    const DPoint scale{s.x, s.y};
    return layers->TargetTableCreate(2, &scale, 0);
}

// The filters every inside operation applies before it looks at the geometry.
bool Admitted(const InsideWalk& w, CQoDtbRecord* rec, bool kindAndRect) {
    // The entry before the table's start holds its length. Index 0 stands for records without a
    // layer and layer n is at n + 1, so layer 3 is looked up at 4. An index beyond the length
    // counts as disabled.
    if (w.layers != nullptr) {
        const unsigned lay = rec->GetLayNo();
        const int index = lay == 0xffff ? 0 : static_cast<int>(lay) + 1;
        if (index >= w.layers[-1] || w.layers[index] == 0) return false;
    }
    // The bit binds only records linked under a parent; a top-level record passes even when it is
    // set.
    if (rec->IsTopLevel() == 0 && (rec->GetCondition() & kChildNoInside) != 0) return false;
    if (w.mask != nullptr && rec->MaskTest(*w.mask) == 0) return false;
    // Collecting stops here because it must let nodes through to reach their children.
    // CollectRecord makes the rectangle and kind tests itself once it knows the record is no node.
    if (!kindAndRect) return true;
    // CheckRect takes a pointer to a changeable rectangle while the walk is const here, so it gets
    // a copy. A result of 1 means the element lies clear of the rectangle.
    DRect rect = w.rect;
    if (w.hasRect && rec->CheckRect(&rect) == 1) return false;
    return (rec->GetEtype() & kPlainKinds) != 0;
}

// Fills what depends on the node alone; mode, mask and the rest are set by the caller afterwards.
// Whether the loop is closed is not kept, as CheckLoopInSide asks for it again on each test.
void Prepare(InsideWalk& w, const CQoDtbRecord& node) {
    w.node = &node;
    int closed = 0;
    w.hasRect = CQoSchLoop::GetNodeInfo(&node, nullptr, &closed, &w.rect, nullptr) != 0;
    w.fig = node.GetFig();
    w.layers = LayerTable(node, w.fig);
}

// The new pen, colour and line style, each as far as the figure has it.
void ApplyAttr(const InsideWalk& w, CQoDtbRecord* rec) {
    // Each attribute is checked by itself, so a refused one does not hold up the others: pen 99
    // with colour 8 changes just the colour if the figure has no pen 99. A negative line style
    // leaves the style alone.
    CQoFigInt* settings = w.fig != nullptr ? w.fig->GetFigInt() : nullptr;
    if (CQoFigInt::IsPen(w.pen) != 0) rec->SetPen(w.pen);
    if (CQoFigInt::IsColor(w.color) != 0) rec->SetColorNo(w.color);
    if (settings != nullptr && w.style >= 0 && settings->IsLStyle(w.style) != 0) rec->SetLineStyle(w.style);
}

// Keeps the pieces of a cut element: the first kept piece takes over the element's
// record, later ones are written after it under the same parent.
class PieceWriter {
public:
    // Keeps a reference to the walk and a pointer to the element, so both must outlive the writer.
    // m_prev starts at the element's own number, which puts the first added piece right behind it
    // in the parent's links.
    PieceWriter(const InsideWalk& w, CQoDtbRecord* rec) : m_w(w), m_rec(rec) {
        m_ctrl = rec->GetDtbCtrl();
        m_dtbNo = rec->GetDtb() != nullptr ? rec->GetDtb()->GetDtbNo() : -1;
        m_father = rec->GetLinkFather();
        m_prev = static_cast<long>(rec->GetElemNo());
    }
    // Writes one piece; inside pieces are dropped on deletion and changed otherwise.
    void Put(CQoDtbRecord piece, bool inside) {
        // Leaving before m_ownUsed is set matters: a dropped piece must not use up the element's
        // record, which is then free for the first piece that stays.
        if (inside && !m_w.change) return;
        if (inside) ApplyAttr(m_w, &piece);
        if (!m_ownUsed) {
            m_ownUsed = true;
            // The update goes through a copy of the original element, so the piece lands under the
            // element's own number whichever record the piece was built from.
            CQoDtbRecord own(*m_rec);
            own.SetDtbRecord(piece);
            if (m_ctrl != nullptr) m_ctrl->Update(own);
            return;
        }
        if (m_ctrl == nullptr) return;
        // Later pieces get new record numbers. After a failed write m_prev stays put, so the next
        // piece is linked behind the last one that was really written.
        const long no = m_ctrl->Write(m_dtbNo, piece);
        if (no <= 0) return;
        if (m_father != 0) m_ctrl->InsertLink(m_dtbNo, m_father, m_prev, static_cast<std::uint32_t>(no));
        m_prev = no;
    }
    // The element keeps nothing: deleted.
    void Finish() {
        // Reached with nothing kept only when deletion dropped each piece. Call it after the last
        // Put, since an earlier call would delete a record that a later piece still needs.
        if (!m_ownUsed && m_ctrl != nullptr) m_ctrl->Delete(*m_rec);
    }

private:
    const InsideWalk& m_w;
    CQoDtbRecord* m_rec;
    CQoDtbCtrl* m_ctrl = nullptr;
    int m_dtbNo = -1;
    std::uint32_t m_father = 0;
    long m_prev = 0;
    bool m_ownUsed = false;
};

// The whole element is removed, or gets the new attributes.
void TreatWhole(const InsideWalk& w, CQoDtbRecord* rec) {
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    if (ctrl == nullptr) return;
    if (w.change) {
        ApplyAttr(w, rec);
        ctrl->Update(*rec);
    } else {
        ctrl->Delete(*rec);
    }
}

// The pieces of an element with ends between its sorted crossings, alternately inside and
// outside from the side of its start.
void CutAlong(const CQoDtbRecord& from, const std::vector<DPoint>& pts, bool startInside, PieceWriter& out) {
    // Takes the crossings in order along the element, cutting one piece off the front of rest each
    // time, so n crossings give up to n + 1 pieces. A line from x = -5 to 15 with crossings at 0
    // and 10 and its start outside gives -5 to 0 outside, 0 to 10 inside and 10 to 15 outside.
    // Unsorted points would fall outside the rest.
    CQoDtbRecord rest(from);
    bool inside = startInside;
    for (const DPoint& x : pts) {
        CQoDtbRecord a, b;
        // A point that does not divide the rest opens no new piece, so the side is not switched
        // either.
        if (rest.Divide(&x, &a, &b) == 0) continue;
        // The ends made by the cut get tip value 0, while the element's original start and end
        // keep theirs.
        a.SetTipe(0);
        b.SetTips(0);
        out.Put(a, inside);
        rest = b;
        inside = !inside;
    }
    out.Put(rest, inside);
}

// Handles an element in one of four ways: no crossing treats it whole or not at all, a closed
// element is split around its start, one crossing trims it, and more crossings cut it into
// alternating pieces.
int TreatCut(const InsideWalk& w, CQoDtbRecord* rec) {
    const CQoDtbRecord& node = *w.node;
    CDPointArray crossings;
    CQoSchLoop::GetCrossPoint(node, *rec, &crossings);
    DPoint s{}, e{};
    const bool tips = HasTips(*rec, &s, &e);
    if (crossings.GetCount() == 0) {
        DPoint m{};
        if (tips) {
            // Without crossings the element lies on one side of the loop, so a single point is
            // enough to decide.
            if (CQoSchLoop::CheckLoopInSide(node, s) != 0) TreatWhole(w, rec);
        } else if (!MiddleOf(*rec, &m) || CQoSchLoop::CheckLoopInSide(node, m) != 0) {
            TreatWhole(w, rec);
        }
        return 0;
    }
    // This test comes after the case without crossings, so a barred element is still treated when
    // no cut is needed.
    if ((rec->GetCondition() & kNoCut) != 0) return 0;
    // GetCrossPoint delivers the points in the order of the loop's elements; the steps below need
    // them in the order of this one.
    CQoSchLoop::SortCrossPointArray(*rec, &crossings);
    std::vector<DPoint> pts = ToVector(crossings);
    PieceWriter out(w, rec);
    if (!tips) {
        // A closed element: the piece across its start decides where the pieces begin.
        if (pts.size() % 2 == 1 || !(rec->IsArcType() || rec->IsEllipseType() || rec->IsPolyLineType())) return 0;
        // The closed element is split at its first and last crossing. The part from xn through the
        // start to x0 holds no other crossing; the part from x0 to xn holds all the rest.
        const DPoint x0 = pts.front(), xn = pts.back();
        const CQoDtbRecord across = ClosedPiece(*rec, xn, x0);
        DPoint m{};
        if (!MiddleOf(across, &m)) return 0;
        const bool acrossInside = CQoSchLoop::CheckLoopInSide(node, m) != 0;
        const CQoDtbRecord inner = ClosedPiece(*rec, x0, xn);
        // An outside piece across the start is put first and so takes over the element's record.
        if (!acrossInside) {
            out.Put(across, false);
        } else if (pts.size() == 2) {
            // With two crossings and the start inside, the whole inner part is outside. It keeps
            // the record, and the part across the start is added only when attributes are changed.
            if (w.change) {
                out.Put(inner, false);
                out.Put(across, true);
            } else {
                out.Put(inner, false);
            }
            return 0;
        }
        // x0 and xn are already the ends of inner, so only the crossings between them are left to
        // cut at.
        pts.erase(pts.begin());
        pts.pop_back();
        // Two crossings leave none between them. The piece across the start is outside in this
        // case, so inner is one inside piece.
        if (pts.empty()) {
            out.Put(inner, !acrossInside);
        } else {
            CutAlong(inner, pts, !acrossInside, out);
        }
        // A changed piece across the start follows the element's own pieces.
        if (acrossInside && w.change) out.Put(across, true);
        // Needed for deletion, where the pieces that were dropped may have been all there were.
        out.Finish();
        return 0;
    }
    // The side of the start fixes the side of each later piece, as CutAlong switches at every cut.
    const bool startInside = CQoSchLoop::CheckLoopInSide(node, s) != 0;
    if (pts.size() == 1) {
        if ((rec->GetCondition() & kNoTrim) != 0) return 0;
        CQoDtbRecord a, b;
        // If the element cannot be divided at the crossing it stays as it was; nothing has been
        // written yet.
        if (rec->Divide(&pts[0], &a, &b) == 0) return 0;
        a.SetTipe(0);
        b.SetTips(0);
        // The outside part stays in the record; a changed inside part follows it.
        out.Put(startInside ? b : a, false);
        // In a deletion the inside part is simply not written. For a line from (5,5) to (15,5)
        // against a loop side at x = 10, the record ends up holding 10 to 15.
        if (w.change) out.Put(startInside ? a : b, true);
        return 0;
    }
    CutAlong(*rec, pts, startInside, out);
    out.Finish();
    return 0;
}

// Deletion and attribute change share one handler.
int TreatRecord(const InsideWalk& w, CQoDtbRecord* rec) {
    // Returns 0 in each case so that the database walk goes on to the next record.
    if (!Admitted(w, rec, true)) return 0;
    if (w.mode == 0 || w.mode == 1) {
        // The result is 0 for outside, 1 for inside and 2 for crossing. Mode 0 passes over
        // crossing elements, mode 1 treats them whole.
        const int r = CQoSchLoop::CheckLoopInSide(*w.node, *rec);
        if (r == 0 || (r == 2 && w.mode == 0)) return 0;
        TreatWhole(w, rec);
        return 0;
    }
    return TreatCut(w, rec);
}

// Runs fn over database dtbNo (all element databases when negative).
int WalkDatabases(CQoDtbCtrl* ctrl, int dtbNo, std::uint32_t flags, DtbReadProc fn, long data) {
    if (dtbNo < 0) return ctrl->DtbLoopRead(0, flags, fn, data);
    return ctrl->LoopRead(dtbNo, flags, fn, data, 1);
}

// Carries one request, including through the callbacks of a work database walk, where its address
// travels as a long. It must stay alive until that walk is over.
struct NodeOp {
    int mode;
    int dtbNo;
    const CQoElemMask* mask;
    bool change;
    int pen, color, style;
};

// Returns 1 once the walk has run, even if no element matched, and 0 only when the node has no
// database control.
int RunOnNode(const CQoDtbRecord& node, const NodeOp& op) {
    CQoDtbCtrl* ctrl = node.GetDtbCtrl();
    if (ctrl == nullptr) return 0;
    InsideWalk w;
    Prepare(w, node);
    w.mode = op.mode;
    w.mask = op.mask;
    w.change = op.change;
    w.pen = op.pen;
    w.color = op.color;
    w.style = op.style;
    WalkDatabases(ctrl, op.dtbNo, kLoopFullRead,
                  op.change ? CQoSchLoop::EchgLoopInsideFunc : CQoSchLoop::DeleteLoopInsideFunc,
                  reinterpret_cast<long>(&w));
    // The table may be released only now, as the handler reads it for each record.
    CQoLayerCtrl::TargetTableDestroy(w.layers);
    return 1;
}

}  // namespace

// A point outside the stored rectangle, or any point against an open loop, is settled without
// looking at the sides. A node without stored information goes straight to the test against its
// children.
int CQoSchLoop::CheckLoopInSide(const CQoDtbRecord& node, const DPoint& point) {
    DRect rect{};
    int closed = 0;
    if (GetNodeInfo(&node, nullptr, &closed, &rect, nullptr) != 0) {
        DPoint p = point;
        if (closed == 0 || qoCalRectCheckPoint(&rect, &p) == 1) return 0;
    }
    return CQoSchLoopDtb::IsInSideOf(point, WalkChildren, reinterpret_cast<long>(&node));
}

namespace {

// State carried from one loop element to the next: prev is valid only while havePrev is set.
struct CrossWalk {
    const CQoDtbRecord* elem;
    CDPointArray* points;
    CQoDtbRecord prev;
    bool havePrev = false;
};

int CrossPointFunc(std::uint32_t, CQoDtbRecord* child, long data) {
    auto* c = reinterpret_cast<CrossWalk*>(data);
    std::vector<DPoint> pts = CrossOnBoth(*c->elem, *child);
    DPoint es{}, ee{}, cs{}, ce{};
    const bool elemTips = HasTips(*c->elem, &es, &ee), childTips = HasTips(*child, &cs, &ce);
    // Two closed curves with a single common point only touch, so that point is no crossing.
    if (pts.empty() || (pts.size() == 1 && !elemTips && !childTips)) {
        c->havePrev = false;
        return 0;
    }
    std::vector<DPoint> kept;
    for (const DPoint& p : pts) {
        // An element that merely starts or ends on the loop does not pass through it there, so
        // TreatCut will not split off an empty piece.
        if (elemTips && (SamePoint(p, es) || SamePoint(p, ee))) continue;
        if (c->havePrev && childTips && SamePoint(p, cs)) {
            // The joint of two loop elements counts once, and only where the element
            // really passes through the loop.
            DPoint pe{};
            c->prev.GetTipPoint(nullptr, &pe);
            if (c->elem->CheckCross(c->prev, &pe, *child, &cs) != 1) continue;
        }
        kept.push_back(p);
    }
    for (const DPoint& p : kept) c->points->Add(p);
    // Remembers this loop element only if its end lies on the tested element, so that the next
    // call can recognise a joint the two share.
    c->havePrev = childTips && c->elem->IsOnLine(&ce, 0) != 0;
    if (c->havePrev) c->prev = *child;
    return 0;
}

}  // namespace

// Clears the array first and returns the number of points, in the order of the loop's elements.
// Callers that need them along the record sort them with SortCrossPointArray.
int CQoSchLoop::GetCrossPoint(const CQoDtbRecord& node, const CQoDtbRecord& record, CDPointArray* points) {
    if (points == nullptr) return 0;
    points->RemoveAll();
    CrossWalk c{&record, points, CQoDtbRecord(), false};
    node.LoopChildLink(kLoopFullRead, CrossPointFunc, reinterpret_cast<long>(&c));
    return points->GetCount();
}

int CQoSchLoop::SortCrossPointArray(const CQoDtbRecord& record, CDPointArray* points) {
    if (points == nullptr) return 0;
    if (record.IsPolyLineType()) {
        CDtPolyLine pl;
        record.GetDtPolyLine(&pl);
        // The spare entry keeps info.data() from being null when there are no points, as
        // SortByPolyLine refuses a null pointer.
        std::vector<SortByPolyLineInfo> info(static_cast<std::size_t>(points->GetCount()) + 1);
        return SortByPolyLine(pl, points, info.data());
    }
    // Other kinds have no direction to sort by; the points stay as they are and the result is 0.
    if (!record.IsLineType() && !record.IsArcType() && !record.IsEllipseType()) return 0;
    std::vector<DPoint> v = ToVector(*points);
    CQoDtbRecord along(record);
    // The flag is cleared in the copy only, so the caller's record stays full. For a circle
    // starting at 90 degrees, a point at 138 then comes before one at 42.
    if (IsFullCurve(record)) {
        // A full curve is ordered from its start angle like an arc.
        if (record.IsArcType()) {
            DtArc a = *record.GetDtArc();
            a.Condition = static_cast<std::uint16_t>(a.Condition & ~kDtFull);
            along.SetDtArc(&a);
        } else {
            DtEllipse e = *record.GetDtEllipse();
            e.Condition = static_cast<std::uint16_t>(e.Condition & ~kDtFull);
            along.SetDtEllipse(&e);
        }
    }
    SortAlong(along, v);
    FromVector(v, points);
    return 1;
}

// info must have room for at least as many entries as there are points. Each entry receives a
// point and its position along the polyline.
int CQoSchLoop::SortByPolyLine(const CDtPolyLine& polyline, CDPointArray* points, SortByPolyLineInfo* info) {
    if (points == nullptr || info == nullptr) return 0;
    std::vector<CQoSchLoopDtb::_tagSortInfo> t(static_cast<std::size_t>(points->GetCount()) + 1);
    CQoSchLoopDtb::SortByPolyLine(polyline, points, t.data());
    for (int i = 0; i < points->GetCount(); ++i) info[i] = {t[static_cast<std::size_t>(i)].point, t[static_cast<std::size_t>(i)].position};
    return 1;
}

namespace {

struct ElemInside {
    const CQoDtbRecord* node;
    const CQoDtbRecord* elem;
};

// -100 inside or -200 crossing, by the point that decides.
int Decide(const CQoDtbRecord& node, bool havePoint, const DPoint& p) {
    // Without a deciding point the answer is kCrossing, not kInside.
    return havePoint && CQoSchLoop::CheckLoopInSide(node, p) != 0 ? kInside : kCrossing;
}

}  // namespace

// Judges the record by its common points with one loop element. None returns 0 and leaves the
// matter to the other loop elements; two or more mean a crossing; a single point is judged by
// where it lies on either element.
int CQoSchLoop::InSideRecFunc(std::uint32_t, CQoDtbRecord* child, long context) {
    const auto* c = reinterpret_cast<const ElemInside*>(context);
    const CQoDtbRecord& node = *c->node;
    const CQoDtbRecord& elem = *c->elem;
    const std::vector<DPoint> pts = CrossOnBoth(elem, *child);
    if (pts.size() >= 2) return kCrossing;
    if (pts.empty()) return 0;
    const DPoint x = pts.front();
    DPoint s{}, e{}, m{};
    // A record without ends that meets this side once only touches it, so the walk goes on.
    if (!HasTips(elem, &s, &e)) return 0;
    const bool ring = SamePoint(s, e);
    const bool haveMiddle = MiddleOf(elem, &m);
    // When the record starts on the loop its other end decides: (10,5) to (5,5) against a side at
    // x = 10 is inside because (5,5) is. If start and end coincide, the middle point takes that
    // part.
    if (SamePoint(x, s)) return ring ? Decide(node, haveMiddle, m) : Decide(node, true, e);
    if (SamePoint(x, e)) return ring ? Decide(node, haveMiddle, m) : Decide(node, true, s);
    DPoint cs{}, ce{};
    const bool childTips = HasTips(*child, &cs, &ce);
    const bool childRing = childTips && SamePoint(cs, ce);
    if (childTips && SamePoint(x, cs)) {
        if (childRing) {
            if (haveMiddle && CheckLoopInSide(node, m) != 0) return kInside;
        } else if (CheckLoopInSide(node, s) != 0 || CheckLoopInSide(node, e) != 0) {
            return kInside;
        }
    }
    if (!childTips || !SamePoint(x, ce)) return kCrossing;
    if (childRing) return Decide(node, haveMiddle, m);
    if (CheckLoopInSide(node, s) != 0) return kInside;
    return Decide(node, true, e);
}

// Returns 0 for outside, 1 for inside and 2 for crossing. Cheap tests come first: an open loop or
// a record clear of the loop's rectangle gives 0 at once.
int CQoSchLoop::CheckLoopInSide(const CQoDtbRecord& node, const CQoDtbRecord& record) {
    DRect rect{};
    int closed = 0;
    if (GetNodeInfo(&node, nullptr, &closed, &rect, nullptr) != 0) {
        if (closed == 0 || record.CheckRect(&rect) == 1) return 0;
    }
    ElemInside c{&node, &record};
    const int r = node.LoopChildLink(kLoopFullRead | kLinkDeleted, InSideRecFunc, reinterpret_cast<long>(&c));
    if (r == kCrossing) return 2;
    if (r == kInside) return 1;
    // No side settled it, so one point speaks for the whole record: its start, or its middle if it
    // has no ends. A circle that surrounds the loop therefore gives 0, as its own points lie
    // outside.
    DPoint p{}, e{};
    if (!HasTips(record, &p, &e) && !MiddleOf(record, &p)) return 0;
    return CheckLoopInSide(node, p) != 0 ? 1 : 0;
}

int CQoSchLoop::DeleteLoopInsideFunc(std::uint32_t, CQoDtbRecord* record, long context) {
    return TreatRecord(*reinterpret_cast<const InsideWalk*>(context), record);
}

// The body matches DeleteLoopInsideFunc; the change flag in the walk, not the choice of callback,
// decides between deleting and changing.
int CQoSchLoop::EchgLoopInsideFunc(std::uint32_t, CQoDtbRecord* record, long context) {
    return TreatRecord(*reinterpret_cast<const InsideWalk*>(context), record);
}

// The zeros for pen, colour and style are never read, since change is false.
int CQoSchLoop::DeleteLoopInside(const CQoDtbRecord& node, int mode, int dtbNo, const CQoElemMask* mask) {
    return RunOnNode(node, NodeOp{mode, dtbNo, mask, false, 0, 0, 0});
}

int CQoSchLoop::EchgLoopInside(const CQoDtbRecord& node, int mode, int dtbNo, const CQoElemMask* mask, int pen,
                               int color, int lineStyle) {
    return RunOnNode(node, NodeOp{mode, dtbNo, mask, true, pen, color, lineStyle});
}

namespace {

// A node counts as a loop when it carries the extra attribute with the loop information.
int IsLoopNode(const CQoDtbRecord& rec) {
    std::uint32_t size = 0;
    return rec.GetExAttr(CQoSchLoop::kNodeInfoName, &size) != nullptr ? 1 : 0;
}

}  // namespace

// Records that are no loop nodes are passed over. The result of RunOnNode is dropped, so one node
// that cannot be handled does not end the walk.
int CQoSchLoop::DeleteLoopAllInsideFunc(std::uint32_t, CQoDtbRecord* record, int, int, int, long context) {
    const auto* op = reinterpret_cast<const NodeOp*>(context);
    if (IsLoopNode(*record) != 0) RunOnNode(*record, *op);
    return 0;
}

int CQoSchLoop::EchgLoopAllInsideFunc(std::uint32_t flags, CQoDtbRecord* record, int baseDtb, int baseElem,
                                      int step, long context) {
    return DeleteLoopAllInsideFunc(flags, record, baseDtb, baseElem, step, context);
}

namespace {

// Every top-level loop node of the work database, read through the figure so that its
// children can be walked.
int RunOnAllNodes(CQoWorkDtb& workDtb, const NodeOp& op, CQoWorkDtb::LoopProc fn) {
    CQoFig* fig = workDtb.GetFig();
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr || workDtb.GetDtbNo() < 0) return 0;
    // The count is fixed before the first node is handled, so records added to this database on
    // the way are not visited.
    const long count = workDtb.GetCount();
    for (long n = 1; n <= count; ++n) {
        CQoDtbRecord node;
        if (ctrl->Read(workDtb.GetDtbNo(), static_cast<std::uint32_t>(n), &node) < 0) continue;
        if (node.IsDelete() != 0 || node.IsTopLevel() == 0) continue;
        fn(kLoopFullRead | 0x100, &node, -1, 0, 0, reinterpret_cast<long>(&op));
    }
    return 0;
}

}  // namespace

// Returns 0 whether or not something was deleted, unlike the overload for a single node, which
// returns 1 after its walk.
int CQoSchLoop::DeleteLoopInside(CQoWorkDtb& workDtb, int mode, int dtbNo, const CQoElemMask* mask) {
    return RunOnAllNodes(workDtb, NodeOp{mode, dtbNo, mask, false, 0, 0, 0}, DeleteLoopAllInsideFunc);
}

int CQoSchLoop::EchgLoopInside(CQoWorkDtb& workDtb, int mode, int dtbNo, const CQoElemMask* mask, int pen,
                               int color, int lineStyle) {
    return RunOnAllNodes(workDtb, NodeOp{mode, dtbNo, mask, true, pen, color, lineStyle}, EchgLoopAllInsideFunc);
}

namespace {

struct CurLoopWalk {
    CQoSchLoopDtb* loop;
    DRect rect;
    int mode;
    const CQoElemMask* mask;
};

int DeleteCurLoopFunc(std::uint32_t, CQoDtbRecord* rec, long data) {
    const auto* c = reinterpret_cast<const CurLoopWalk*>(data);
    // Built only so that Admitted can be reused. Its layer table stays null, so elements are not
    // filtered by layer here.
    InsideWalk w;
    w.mask = c->mask;
    w.rect = c->rect;
    w.hasRect = true;
    if (!Admitted(w, rec, true)) return 0;
    if (c->mode != 2 && c->loop->IsInSide(*rec, 1) != 0) {
        if (CQoDtbCtrl* ctrl = rec->GetDtbCtrl()) ctrl->Delete(*rec);
    }
    return 0;
}

}  // namespace

// Works on the loop being built up in this object instead of a stored node. It returns 0 in every
// case, so the result does not tell whether anything was deleted.
int CQoSchLoop::DeleteCurLoopInside(int mode, int dtbNo, const CQoElemMask* mask) {
    CQoFig* fig = m_CurLoopDtb.GetFig();
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr || m_CurLoopDtb.GetDtbNo() < 0) return 0;
    int dir = 0;
    std::uint32_t flags = 0;
    double length = 0.0;
    CurLoopWalk c{&m_CurLoopDtb, {}, mode, mask};
    m_CurLoopDtb.Analyze(&dir, &flags, &c.rect, &length, nullptr);
    // A placed loop database: its extent is where the placement puts it.
    CQoDtb* dtb = m_CurLoopDtb.GetDtb();
    const ArrangeParam* placed = dtb != nullptr ? dtb->GetArrangeParam() : nullptr;
    // An extent with Min.x above Max.x is empty and is not mapped, as its corners mean nothing.
    if (placed != nullptr && CQoArrangeParam(*placed).IsTranslate() != 0 && c.rect.Min.x <= c.rect.Max.x) {
        const CQoArrangeParam param(*placed);
        // All four corners are mapped because a turned placement can make any of them the extreme
        // one. A quarter turn takes 0..4 by 0..2 to -2..0 by 0..4, where both diagonal corners
        // have moved.
        DPoint corners[] = {c.rect.Min, {c.rect.Max.x, c.rect.Min.y}, c.rect.Max, {c.rect.Min.x, c.rect.Max.y}};
        DRect mapped{{1, 1}, {-1, -1}};
        for (DPoint& p : corners) {
            param.Translate(&p, nullptr, 0);
            // mapped starts out inverted to mark it empty; the first corner replaces it, so the
            // start values never enter the extent.
            if (mapped.Min.x > mapped.Max.x) mapped = DRect{p, p};
            mapped.Min = {std::min(mapped.Min.x, p.x), std::min(mapped.Min.y, p.y)};
            mapped.Max = {std::max(mapped.Max.x, p.x), std::max(mapped.Max.y, p.y)};
        }
        c.rect = mapped;
    }
    WalkDatabases(ctrl, dtbNo, kLoopFullRead | 0x100, DeleteCurLoopFunc, reinterpret_cast<long>(&c));
    return 0;
}

namespace {

// Declared ahead because CollectRecord and CollectFunc call each other for nested nodes.
int CollectFunc(std::uint32_t flags, CQoDtbRecord* rec, long data);

int CollectRecord(InsideWalk& w, CQoDtbRecord* rec) {
    // The rectangle and kind tests are put off here, since they could turn away a node before its
    // children are seen.
    if (!Admitted(w, rec, false)) return 0;
    if (rec->IsNodeType() != 0) {
        // A node is not tested itself: its children are.
        return rec->LoopChildLink(kLoopFullRead, CollectFunc, reinterpret_cast<long>(&w));
    }
    if (w.hasRect && rec->CheckRect(&w.rect) == 1) return 0;
    if ((rec->GetEtype() & kPlainKinds) == 0) return 0;
    // Cutting is not offered when collecting.
    if (w.mode == 2) return -1;
    const int r = CQoSchLoop::CheckLoopInSide(*w.node, *rec);
    // Mode 1 also takes crossing elements, and takes them whole.
    if (r == 0 || (r == 2 && w.mode != 1)) return 0;
    // The element's database and number go along with the copy, so that the original can be found
    // again from the work database.
    const int dtb = rec->GetDtb() != nullptr ? rec->GetDtb()->GetDtbNo() : -1;
    CQoDtbRecord copy(*rec);
    w.work->Write(&copy, dtb, static_cast<int>(rec->GetElemNo()), 0);
    return 0;
}

int CollectFunc(std::uint32_t, CQoDtbRecord* rec, long data) {
    return CollectRecord(*reinterpret_cast<InsideWalk*>(data), rec);
}

}  // namespace

int CQoSchLoop::LoopInsideSchFunc(std::uint32_t flags, CQoDtbRecord* record, long context) {
    return CollectFunc(flags, record, context);
}

// Returns 1 once the walk has run, even if nothing was collected; callers read the count of
// workDtb. That database is not emptied first, so earlier contents stay.
int CQoSchLoop::LoopInsideSch(CQoWorkDtb* workDtb, const CQoDtbRecord& node, int mode, int dtbNo,
                              const CQoElemMask* mask) {
    CQoDtbCtrl* ctrl = node.GetDtbCtrl();
    if (ctrl == nullptr || workDtb == nullptr) return 0;
    InsideWalk w;
    Prepare(w, node);
    w.mode = mode;
    w.mask = mask;
    w.work = workDtb;
    WalkDatabases(ctrl, dtbNo, kLoopFullRead | 0x100, LoopInsideSchFunc, reinterpret_cast<long>(&w));
    CQoLayerCtrl::TargetTableDestroy(w.layers);
    return 1;
}
