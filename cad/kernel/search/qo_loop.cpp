/*
 * Adds to a chain of lines and arcs a cached rectangle, length and direction, and a list of its
 * crossings with other loops, and answers whether points or loops lie inside it. CreateLoop fills
 * the chain from the children of a stored node; moving and scaling carry the cached values along,
 * and ResetInfo measures rectangle and length anew. Tests against other shapes compare rectangles
 * first, so an outdated rectangle can give a wrong answer. Point tests count crossings on a
 * slanted line. AddCrossInfo extends the lists of both loops, which can then be sorted.
 */
#include "cad/kernel/search/qo_loop.h"

#include <algorithm>
#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/checks.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/search/qo_sch_loop.h"

VT_IMPLEMENT_DYNCREATE(CQoLoop, CDtArcLine)

namespace {

// A minimum above the maximum marks a rectangle that holds nothing. UnionRect replaces it instead
// of widening it, so the values 1 and -1 do not get into a result.
constexpr DRect kEmptyRect{{1, 1}, {-1, -1}};

bool SamePoint(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

// The crossings of the line through p at 3 degrees, sorted along it; their number, or 0
// when there are none or an odd number (the line grazes the chain).
int ScanCrossings(const CDtArcLine& chain, const DPoint* p, CDPointArray* out) {
    const int n = chain.GetCrossPoint(p, 3.0, out);
    // Callers count crossings to one side of p, which works only if the line enters and leaves in
    // pairs. With an odd number they get 0 and treat the point as outside.
    if (n == 0 || n % 2 != 0) return 0;
    // Sorting along 3 degrees also puts the points in order of rising x, which IsInSide relies on
    // when it stops at the first point past p.
    out->Sort(3.0);
    return n;
}

// Carries the loop through the single long argument of the child walk. It lives on the stack of
// CreateLoop, which is long enough, as the walk ends before that returns.
struct ChildWalk {
    CQoLoop* loop;
};

// Appends one child record to the loop according to its type. Other types are passed over, and 0
// is returned in every case so that the walk goes on.
int AddChild(std::uint32_t, CQoDtbRecord* rec, long data) {
    CQoLoop* loop = reinterpret_cast<ChildWalk*>(data)->loop;
    if (rec->IsLineType()) {
        DtLine l{};
        rec->GetDtLine(&l);
        CDtLine line(l);
        loop->AddDtLine(line, 1, 0, 1, 0.0);
    } else if (rec->IsArcType()) {
        DtArc a{};
        rec->GetDtArc(&a);
        CDtArc arc(a);
        loop->AddDtArc(arc, 1, 0, 1, 0.0);
    } else if (rec->IsPolyLineType()) {
        CDtPolyLine pl;
        rec->GetDtPolyLine(&pl);
        loop->AddDt(pl);
    } else if (rec->IsEllipseType()) {
        DtEllipse e{};
        rec->GetDtEllipse(&e);
        // An arc running past 0 gives a negative difference: from 350 to 10 it is -340, which
        // becomes 20. Equal angles become 360, a full ellipse.
        double sweep = e.Ae - e.As;
        while (sweep <= 0.0) sweep += 360.0;
        // Sixteen arcs per whole quarter turn keep the replacement close to the ellipse.
        const int quarters = static_cast<int>((sweep - EPD(e.Rl)) / 90.0);
        // A sweep of 200 has two whole quarters and gives 32 arcs; one of 60 has none and gets the
        // minimum of 16.
        const int count = quarters > 0 ? 16 * quarters : 16;
        CDtArcLine arcs;
        arcs.DivideEllipse(e, count);
        // The arcs are added through the base class, which knows nothing of the cached rectangle,
        // so it is widened here. If the arcs yield no rectangle, the old one stays.
        DRect r = loop->GetMaxRect() != nullptr ? *loop->GetMaxRect() : kEmptyRect;
        DRect ar = kEmptyRect;
        if (arcs.GetMaxRect(&ar, 0) != 0) CQoLoop::UnionRect(&r, ar);
        loop->SetMaxRect(r);
        loop->CDtArcLine::AddDt(arcs);
    }
    return 0;
}

}  // namespace

// Empty rectangles are handled before any comparison, since their reversed corners would distort
// the minimum and maximum. An empty by leaves r unchanged, and an empty r takes over by.
void CQoLoop::UnionRect(DRect* r, const DRect& by) {
    if (IsRectEmpty(by)) return;
    if (IsRectEmpty(*r)) {
        *r = by;
        return;
    }
    r->Min.x = std::min(r->Min.x, by.Min.x);
    r->Min.y = std::min(r->Min.y, by.Min.y);
    r->Max.x = std::max(r->Max.x, by.Max.x);
    r->Max.y = std::max(r->Max.y, by.Max.y);
}

// The members are copied by the assignment, so a new member has to be added there and not here as
// well.
CQoLoop::CQoLoop(const CQoLoop& o) : CDtArcLine(o) {
    *this = o;
}

CQoLoop& CQoLoop::operator=(const CQoLoop& o) {
    if (this == &o) return *this;
    CDtArcLine::operator=(o);
    m_rect = o.m_rect;
    m_length = o.m_length;
    m_dir = o.m_dir;
    m_condition = o.m_condition;
    m_include = o.m_include;
    m_includeCount = o.m_includeCount;
    m_srcIndex = o.m_srcIndex;
    m_flags = o.m_flags;
    m_cross = o.m_cross;
    return *this;
}

// Replaces the chain alone. Rectangle, length, direction and crossings still describe the previous
// chain; ResetInfo(3) brings the first two up to date.
CQoLoop& CQoLoop::operator=(const CDtArcLine& chain) {
    CDtArcLine::operator=(chain);
    return *this;
}

// Empties the chain before the array writes its elements into it, then takes over the values the
// array has already worked out. m_condition, m_flags and m_cross keep what they held.
CQoLoop& CQoLoop::operator=(const CQoElemArray& elems) {
    Remove(-1, 0);
    SetClose(0);
    elems.ConvertArcLine(this);
    m_include = elems.m_nOuterLoop;
    m_includeCount = elems.m_nHoleCount;
    m_srcIndex = elems.m_nSourceIndex;
    const CDtRect& r = elems.GetRectCache();
    m_rect = DRect{{r.Min.x, r.Min.y}, {r.Max.x, r.Max.y}};
    m_length = const_cast<CQoElemArray&>(elems).GetLength();
    m_dir = elems.GetDirCache();
    return *this;
}

// The crossing list is not among the values set here; DelCrossInfo with a negative index empties
// it.
void CQoLoop::Reset() {
    Remove(-1, 0);
    SetClose(0);
    m_rect = kEmptyRect;
    m_length = 0.0;
    m_dir = 0;
    m_condition = 0;
    m_include = -1;
    m_includeCount = 0;
    m_srcIndex = -1;
    m_flags = 0;
}

// Returns 1 when the chain was read, and 0 without a node, without its database or when the walk
// fails. After a failed walk the loop can hold the children added so far.
int CQoLoop::CreateLoop(const CQoDtbRecord* node) {
    Reset();
    if (node == nullptr) return 0;
    int closed = 0;
    // The stored rectangle has to be in place before the walk, because ellipses among the children
    // widen it.
    CQoSchLoop::GetNodeInfo(node, &m_dir, &closed, &m_rect, &m_length);
    if (node->GetDtbCtrl() == nullptr) return 0;
    ChildWalk walk{this};
    if (node->LoopChildLink(0, AddChild, reinterpret_cast<long>(&walk)) < 0) return 0;
    // A square is stored as five points with the first repeated. Dropping the fifth leaves four
    // and a closed chain. With two points or fewer, too little would remain to close.
    if (closed != 0 && GetCount() > 2) {
        // The last item repeats the first point; its radius shapes the closing piece.
        ArcLine last{};
        CDtArcLine::GetDt(GetCount() - 1, &last);
        DelDt(GetCount() - 1);
        SetClose(1, last.Radius);
    }
    return 1;
}

// Bit 1 of flags renews the rectangle and bit 2 the length. Four points make four pieces when
// closed and three when open; without any piece the results are the empty rectangle and 0.
void CQoLoop::ResetInfo(unsigned long flags) {
    DRect r = kEmptyRect;
    double len = 0.0;
    const int pieces = IsClose() != 0 ? GetCount() : GetCount() - 1;
    for (int i = 0; i < pieces; ++i) {
        CDtLineArc piece;
        if (CDtArcLine::GetDt(i, &piece) == 0) continue;
        len += piece.GetLength();
        DRect pr = kEmptyRect;
        // An arc can bulge beyond its end points, so its rectangle comes from the arc itself.
        if (piece.IsArc() != 0) {
            CDtArc(*static_cast<const DtArc*>(piece)).GetMaxRect(&pr);
        } else {
            CDtLine(*static_cast<const DtLine*>(piece)).GetMaxRect(&pr);
        }
        UnionRect(&r, pr);
    }
    if ((flags & 1) != 0) m_rect = r;
    if ((flags & 2) != 0) m_length = len;
}

// Returns 0 for a point in the rectangle or on its edge, 1 for one outside, and -1 if there is no
// rectangle. Zero is thus the positive answer.
int CQoLoop::CheckMaxRect(const DPoint* p) const {
    if (IsRectEmpty(m_rect)) return -1;
    return p->x >= m_rect.Min.x && p->x <= m_rect.Max.x && p->y >= m_rect.Min.y && p->y <= m_rect.Max.y ? 0 : 1;
}

int CQoLoop::IsOutSideMaxRect(const DRect* r) const {
    return qoCalRectOutSide(&m_rect, r);
}

// Reversing the chain reverses its sense, so the sign of m_dir changes with it. Rectangle and
// length are the same in both directions.
void CQoLoop::Turn() {
    CDtArcLine::Turn();
    m_dir = -m_dir;
}

CQoLoop& CQoLoop::operator+=(const DPoint& v) {
    CDtArcLine::operator+=(v);
    if (!IsRectEmpty(m_rect)) {
        m_rect.Min.x += v.x, m_rect.Min.y += v.y;
        m_rect.Max.x += v.x, m_rect.Max.y += v.y;
    }
    return *this;
}

CQoLoop& CQoLoop::operator-=(const DPoint& v) {
    return *this += DPoint{-v.x, -v.y};
}

CQoLoop& CQoLoop::operator*=(double k) {
    CDtArcLine::operator*=(k);
    // The empty mark must not be scaled: by 0 it would become the point (0, 0) and no longer count
    // as empty.
    if (!IsRectEmpty(m_rect)) {
        m_rect.Min.x *= k, m_rect.Min.y *= k;
        m_rect.Max.x *= k, m_rect.Max.y *= k;
    }
    if (m_length != 0.0) m_length *= k;
    return *this;
}

// k must not be 0, as the rectangle and the length are divided by it directly.
CQoLoop& CQoLoop::operator/=(double k) {
    CDtArcLine::operator/=(k);
    if (!IsRectEmpty(m_rect)) {
        m_rect.Min.x /= k, m_rect.Min.y /= k;
        m_rect.Max.x /= k, m_rect.Max.y /= k;
    }
    if (m_length != 0.0) m_length /= k;
    return *this;
}

// Compares rectangle and length within the tolerance, not the pieces. A loop and its reverse are
// equal here, and so are different outlines that agree in both values.
int CQoLoop::operator==(const CQoLoop& o) const {
    return ZERO(m_rect.Min.x - o.m_rect.Min.x) && ZERO(m_rect.Min.y - o.m_rect.Min.y) &&
                   ZERO(m_rect.Max.x - o.m_rect.Max.x) && ZERO(m_rect.Max.y - o.m_rect.Max.y) &&
                   ZERO(m_length - o.m_length)
               ? 1
               : 0;
}

// The margin changes the rectangle it is given, so it works on a copy. It has a name so that it
// still exists while the rectangles are compared.
bool CQoLoop::ApartWithMargin(const DRect& r, int shrink) const {
    DRect mine = m_rect;
    const CQoRectMargin margin(&mine, shrink);
    return qoCalRectOutSide(&mine, &r) != 0;
}

// A rectangle without width, including an empty one, proves nothing. The answer is then false and
// the caller goes on to the exact test.
bool CQoLoop::RectsApart(const CQoLoop& other) const {
    return m_rect.Max.x > m_rect.Min.x && other.m_rect.Max.x > other.m_rect.Min.x &&
           qoCalRectOutSide(&m_rect, &other.m_rect) != 0;
}

// The rectangles are compared on the first call alone; a start above 0 continues an earlier search
// that has already passed this. When they are apart, -1 is returned and pts and count are left
// unwritten.
int CQoLoop::FindCrossElem(const DtEllipse* e, int start, DPoint* pts, int capacity, int* count) const {
    if (start <= 0) {
        DRect er = kEmptyRect;
        CDtEllipse(*e).GetMaxRect(&er);
        if (ApartWithMargin(er, 0)) return -1;
    }
    return CDtArcLine::FindCrossElem(e, start, pts, capacity, count);
}

int CQoLoop::FindCrossElem(const DtArc* a, int start, DPoint* pts, int capacity, int* count) const {
    if (start <= 0) {
        DRect ar = kEmptyRect;
        CDtArc(*a).GetMaxRect(&ar);
        if (ApartWithMargin(ar, 0)) return -1;
    }
    return CDtArcLine::FindCrossElem(a, start, pts, capacity, count);
}

int CQoLoop::FindCrossElem(const DtLine* l, int start, DPoint* pts, int capacity, int* count) const {
    if (start <= 0) {
        const DRect lr{{l->Start.x, l->Start.y}, {l->End.x, l->End.y}};
        if (ApartWithMargin(lr, 0)) return -1;
    }
    return CDtArcLine::FindCrossElem(l, start, pts, capacity, count);
}

// Tests the pieces of the other loop one after another against this whole chain and stops at the
// first hit. An index of 0 or more is a hit, so found starts at -1.
int CQoLoop::IsCross(const CQoLoop& other) const {
    if (RectsApart(other)) return 0;
    const int pieces = other.IsClose() != 0 ? other.GetCount() : other.GetCount() - 1;
    DPoint pts[8];
    for (int i = 0; i < pieces; ++i) {
        CDtLineArc piece;
        if (other.CDtArcLine::GetDt(i, &piece) == 0) continue;
        int found = -1;
        if (piece.IsArc() != 0) {
            found = FindCrossElem(static_cast<const DtArc*>(piece), 0, pts, 8, nullptr);
        } else {
            found = FindCrossElem(static_cast<const DtLine*>(piece), 0, pts, 8, nullptr);
        }
        if (found >= 0) return 1;
    }
    return 0;
}

// Counts the crossings to the left of p; an odd number means inside. In a square from 0 to 10 the
// point (5, 5) has one at x = 0, while (15, 5) has two and is outside. A crossing within the
// tolerance of p is not counted.
int CQoLoop::IsInSide(const DPoint* p) const {
    if (IsClose() == 0) return 0;
    CDPointArray xs;
    const int n = ScanCrossings(*this, p, &xs);
    if (n == 0) return 0;
    const double e = qoCalErrDistGet();
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (xs.GetAt(i).x <= p->x - e) ++count;
    }
    return count % 2 != 0 ? 1 : 0;
}

// The mode decides about points on the boundary: 0 puts them outside and 1 inside, while 2 lets
// the scan report them as 2. An open chain has no inside.
int CQoLoop::IsInSide(const DPoint* p, int mode) const {
    if (IsClose() == 0) return 0;
    if (IsCircle() != 0) {
        DtArc arc{};
        int i = 0;
        CDtArcLine::GetDtArc(&i, &arc);
        // The full flag makes the test for lying on the line cover the whole circumference.
        arc.Condition |= kDtFull;
        const CDtArc circle(arc);
        const bool on = circle.IsOnLine(p, 0) != 0;
        const double d = std::hypot(p->x - arc.Center.x, p->y - arc.Center.y);
        const bool inside = d < arc.R;
        // Without a mode, a point just within the radius but still in the tolerance of the circle
        // counts as being on it, and so as outside.
        return (mode != 0 && on) || (inside && (mode != 0 || !on)) ? 1 : 0;
    }
    CDPointArray xs;
    const int n = ScanCrossings(*this, p, &xs);
    if (n == 0) return 0;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const double x = xs.GetAt(i).x;
        // The scan line is not vertical and passes through p, so a crossing with the same x is p
        // itself. The count is then replaced by the answer for the boundary, whatever was counted
        // before.
        if (ZERO(x - p->x)) {
            if (mode == 2) return 2;
            count = mode == 1 ? 1 : 0;
            break;
        }
        if (x > p->x) break;
        ++count;
    }
    return count % 2 != 0 ? 1 : 0;
}

// One point on or beside the first piece stands for the whole other loop. The answer therefore
// holds for loops that do not cross, which IsInSide2 checks first.
int CQoLoop::IsInSide(const CQoLoop& other) const {
    if (RectsApart(other)) return 0;
    CDtLineArc first;
    if (other.CDtArcLine::GetDt(0, &first) == 0) return 0;
    DPoint test{};
    if (first.IsLine() != 0) {
        CDtLine line(*static_cast<const DtLine*>(first));
        const double a = line.GetAngle();
        if (ZEROANGLE(a, 0.0) || ZEROANGLE(a - 180.0, 0.0) || ZEROANGLE(a - 360.0, 0.0)) {
            // A horizontal first line would lie along the scan line: test beside it.
            line.Offset(2.0 * qoCalErrDistGet(), other.GetDir());
            test = line.Start;
        } else {
            first.GetMiddlePoint(&test);
        }
    } else {
        first.GetMiddlePoint(&test);
    }
    // The boundary counts as inside when the other loop runs in another sense than this one and
    // its own is not negative: 1 within -1 gives mode 1, while -1 within 1 gives 0.
    const int mode = other.GetDir() != m_dir && other.GetDir() >= 0 ? 1 : 0;
    return IsInSide(&test, mode);
}

// Returns 0 for outside, 1 for inside and 2 if the loops cross or no point decides. Points on this
// loop say nothing about the side, so the first one off it gives the answer.
int CQoLoop::IsInSide2(const CQoLoop& other) const {
    if (RectsApart(other)) return 0;
    if (IsCross(other) != 0) return 2;
    if (other.GetCount() == 0) return 0;
    for (int i = 0; i < other.GetCount(); ++i) {
        DPoint p{};
        other.GetPoint(i, &p, nullptr);
        if (IsOnLine(&p) != 0) continue;
        const int r = IsInSide(&p, 2);
        if (r != 2) return r;
    }
    return 2;
}

int CQoLoop::GetCrossPoint(const CQoLoop& other, CDPointArray* out) const {
    if (ApartWithMargin(other.m_rect, 1)) {
        // The output is emptied here too, so that the caller does not find points from an earlier
        // call next to a count of 0.
        out->RemoveAll();
        return 0;
    }
    return CDtArcLine::GetCrossPoint(other, out, nullptr);
}

int CQoLoop::GetCrossPoint(CDPointArray* out) const {
    out->RemoveAll();
    for (const CrossInfo& c : m_cross) out->Add(c.Point);
    return static_cast<int>(m_cross.size());
}

// Records the crossings of two loops in both lists, each with its distance from the start of the
// loop concerned and the number of the partner. Returns how many this loop gained. The entries are
// appended, so a second call for the same pair adds them again.
int CQoLoop::AddCrossInfo(CQoLoop* other, int index, int otherIndex) {
    if (ApartWithMargin(other->m_rect, 1)) return 0;
    CDPointArray pts;
    CDPointArray lens;
    CDtArcLine::GetCrossPoint(*other, &pts, &lens);
    const int d = pts.GetCount();
    // The length along this loop comes with the crossings, but the one along the other has to be
    // found by walking its pieces. A point leaves this list once its piece is known, so it is
    // recorded there once.
    std::vector<DPoint> unmatched;
    for (int i = 0; i < d; ++i) {
        m_cross.push_back(CrossInfo{pts.GetAt(i), lens.GetAt(i).x, otherIndex});
        unmatched.push_back(pts.GetAt(i));
    }
    const double e = qoCalErrDistGet();
    double sum = 0.0;
    const int pieces = other->IsClose() != 0 ? other->GetCount() : other->GetCount() - 1;
    for (int k = 0; k < pieces && !unmatched.empty(); ++k) {
        CDtLineArc piece;
        if (other->CDtArcLine::GetDt(k, &piece) == 0) continue;
        for (auto it = unmatched.begin(); it != unmatched.end();) {
            if (piece.IsOnLine(&*it, 0) == 0) {
                ++it;
                continue;
            }
            double len = 0.0;
            if (piece.IsArc() != 0) {
                const DtArc& a = *static_cast<const DtArc*>(piece);
                DPoint s{};
                piece.GetTipPoint(&s, nullptr);
                // Cuts the arc down to the part from its start to the crossing, whose length is
                // the distance within this piece.
                CDtArc part(a);
                part.SetTipPoint(&s, &*it);
                len = part.GetLength() + sum;
                if (std::fabs(len) < e) {
                    ++it;
                    continue;
                }
            } else {
                const DtLine& l = *static_cast<const DtLine*>(piece);
                // A crossing at the start of a piece is left to the piece that ends there. In a
                // closed square of side 10, one at the first corner thus gets the length 40 from
                // the last piece.
                if (SamePoint(l.Start, *it)) {
                    ++it;
                    continue;
                }
                // The sum holds the length of the earlier pieces: on a square starting at (0, 0)
                // and going right for 10, a crossing at (10, 3) gets 10 + 3 = 13.
                len = std::hypot(it->x - l.Start.x, it->y - l.Start.y) + sum;
            }
            other->m_cross.push_back(CrossInfo{*it, len, index});
            it = unmatched.erase(it);
        }
        sum += piece.GetLength();
    }
    return d;
}

// A negative index removes all entries; one past the end is ignored.
void CQoLoop::DelCrossInfo(int index) {
    if (index < 0) {
        m_cross.clear();
    } else if (index < static_cast<int>(m_cross.size())) {
        m_cross.erase(m_cross.begin() + index);
    }
}

int CQoLoop::LoopCrossInfoCompareLength(const CrossInfo& a, const CrossInfo& b) {
    // The sign is returned instead of the difference, because 0.4 cut to an integer would pass for
    // equal.
    const double d = a.Length - b.Length;
    return d > 0 ? 1 : d < 0 ? -1 : 0;
}

int CQoLoop::LoopCrossInfoCompareX(const CrossInfo& a, const CrossInfo& b) {
    const double d = a.Point.x - b.Point.x;
    return d > 0 ? 1 : d < 0 ? -1 : 0;
}

// The stable sort leaves crossings of equal length in the order they were added. Afterwards an
// index for DelCrossInfo refers to the new order.
void CQoLoop::SortCrossInfoLength() {
    std::stable_sort(m_cross.begin(), m_cross.end(),
                     [](const CrossInfo& a, const CrossInfo& b) { return LoopCrossInfoCompareLength(a, b) < 0; });
}

void CQoLoop::SortCrossInfoX() {
    std::stable_sort(m_cross.begin(), m_cross.end(),
                     [](const CrossInfo& a, const CrossInfo& b) { return LoopCrossInfoCompareX(a, b) < 0; });
}
