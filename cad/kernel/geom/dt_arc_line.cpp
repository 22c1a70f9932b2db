// The chain's data: items, pieces, comparison, whole-chain transforms, clean-up and the
// protected editing steps of the offset and closing operations.
#include "cad/kernel/geom/dt_arc_line.h"

#include <cmath>
#include <cstring>

#include "cad/kernel/calc/calc.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/geom/st_line.h"

using cad::calc::PointAtAngle;
using cad::calc::SamePoint;

VT_IMPLEMENT_DYNCREATE(CDtArcLine, CObject)

double CDtArcLine::m_dMiniInsArcLen = 0.01;
double CDtArcLine::m_dMiniInsArcAngle = 0.3;

namespace {

// The signed radius that stores arc a as a chain piece.
double SignedRadius(const DtArc& a) {
    // Positive is clockwise, negative counter-clockwise, the signs CalArcPPA reads back. Zero
    // stands for a straight piece.
    return (a.Condition & kDtClockwise) ? a.R : -a.R;
}

}  // namespace

// Finds the arc of at most 180 degrees from start to end; a positive radius puts the centre right
// of the chord and runs clockwise. From (0,0) to (10,0) with radius 10, h is 5 and d about 8.66,
// so the centre is (5,-8.66) and the arc runs from 120 down to 60 degrees. It returns 0, with out
// unwritten, for a zero radius, coinciding points or a chord longer than the diameter.
int CDtArcLine::CalArcPPA(const DPoint* start, const DPoint* end, double radius,
                          DtArc* out) noexcept {
    if (ZERO(radius)) return 0;
    const double dx = end->x - start->x;
    const double dy = end->y - start->y;
    const double c = std::sqrt(dx * dx + dy * dy);
    if (ZERO(c)) return 0;
    const double h = c / 2.0;
    const double theta = std::atan2(dy, dx);
    // A chord equal to the diameter within tolerance is taken as an exact half circle. Without
    // this, rounding could make the chord a trace too long and the piece would turn into a line.
    if (ZERO(c - 2.0 * std::fabs(radius))) {
        radius = radius > 0.0 ? h : -h;
    } else if (c > 2.0 * std::fabs(radius)) {
        return 0;
    }
    const double d = std::sqrt(std::fabs(radius * radius - h * h));
    const double half = cad::calc::detail::kPi / 2.0;
    const double phi = radius > 0.0 ? theta - half : theta + half;
    DtArc a;
    a.Center = DPoint{(start->x + end->x) / 2.0 + d * std::cos(phi),
                      (start->y + end->y) / 2.0 + d * std::sin(phi)};
    const DPoint cc = a.Center;
    double as = atan2d(start->y - cc.y, start->x - cc.x);
    double ae = atan2d(end->y - cc.y, end->x - cc.x);
    a.R = std::fabs(radius);
    if (radius > 0.0) {
        a.Condition = kDtClockwise;
        // The angle pair is passed in counter-clockwise order, so a clockwise arc hands over its
        // end first.
        qoCalArcAngle360(&ae, &as);
    } else {
        a.Condition = 0;
        qoCalArcAngle360(&as, &ae);
    }
    a.As = as;
    a.Ae = ae;
    *out = a;
    return 1;
}

CDtArcLine::CDtArcLine(const CDtArcLine& src) : CObject() {
    m_Items.Copy(src.m_Items);
    m_nClose = src.m_nClose;
}

CDtArcLine& CDtArcLine::operator=(const CDtArcLine& src) {
    if (this != &src) {
        m_Items.Copy(src.m_Items);
        m_nClose = src.m_nClose;
    }
    return *this;
}

// The limits are static: a new value applies to all chains at once, not to one object.
void CDtArcLine::SetMiniInsArcData(double length, double angle) {
    m_dMiniInsArcLen = length;
    m_dMiniInsArcAngle = angle;
}

void CDtArcLine::GetMiniInsArcData(double* length, double* angle) {
    *length = m_dMiniInsArcLen;
    *angle = m_dMiniInsArcAngle;
}

void CDtArcLine::AddDt(const CDtArcLine& other) {
    if (&other == this) {
        // Appending an array to itself could read from storage that the growth has just moved,
        // hence the copy.
        const CDtArcLine copy(other);
        m_Items.Append(copy.m_Items);
        return;
    }
    // Only items are added; m_nClose stays as it was. The radius of other's first item now shapes
    // the piece that joins the two chains.
    m_Items.Append(other.m_Items);
}

void CDtArcLine::InsertDt(int index, const ArcLine& item) {
    // An index outside the present items appends: with 3 items, both -1 and 3 add at the end.
    if (index < 0 || index > GetCount() - 1) {
        m_Items.Add(item);
    } else {
        m_Items.InsertAt(index, item);
    }
}

void CDtArcLine::Remove(int index, int count) {
    // A negative index empties the chain, whatever count says.
    if (index < 0) {
        m_Items.RemoveAll();
    } else {
        m_Items.RemoveAt(index, count);
    }
}

// --- pieces ------------------------------------------------------------------------------

int CDtArcLine::LastPieceIndex() const {
    // A closed chain has as many pieces as items, an open one has one fewer. An empty chain gives
    // a negative index.
    const int n = GetCount();
    return m_nClose ? n - 1 : n - 2;
}

// Piece index runs from item index to the item after it, and in a closed chain the last piece
// returns to item 0. Four items make pieces 0 to 2 when open and 0 to 3 when closed. A lone piece
// carries both the first and the last flag. On 0 neither output is written.
int CDtArcLine::PieceItems(int index, bool closed, ArcLine* item, ArcLine* next) const {
    const int n = GetCount();
    if (index < 0 || index >= n) return 0;
    if (!closed && index == n - 1) return 0;
    const ArcLine* d = m_Items.GetData();
    *item = d[index];
    *next = index == n - 1 ? d[0] : d[index + 1];
    const int last = closed ? n - 1 : n - 2;
    return kPieceExists | (index == 0 ? kPieceFirst : 0) | (index == last ? kPieceLast : 0);
}

int CDtArcLine::ReadPiece(int index, bool closed, CDtLineArc* piece) const {
    ArcLine a;
    ArcLine b;
    const int f = PieceItems(index, closed, &a, &b);
    if (f == 0) return 0;
    DtArc arc;
    // The radius that shapes a piece is stored in its end item. If no arc fits, for instance
    // because the chord exceeds the diameter, the piece reads as a straight line.
    if (CalArcPPA(&a.Point, &b.Point, b.Radius, &arc)) {
        *piece = arc;
    } else {
        *piece = DtLine{a.Point, b.Point};
    }
    return f;
}

int CDtArcLine::GetDt(int index, ArcLine* item, ArcLine* next) const {
    return PieceItems(index, m_nClose != 0, item, next);
}

int CDtArcLine::GetDtArc(int index, DtArc* out) const {
    ArcLine a;
    ArcLine b;
    const int f = GetDt(index, &a, &b);
    if (f == 0) return 0;
    // A straight piece also gives 0, so 0 does not by itself mean that the index is out of range.
    return CalArcPPA(&a.Point, &b.Point, b.Radius, out) ? f : 0;
}

int CDtArcLine::GetDtLine(int index, DtLine* out) const {
    ArcLine a;
    ArcLine b;
    const int f = GetDt(index, &a, &b);
    // For an arc piece this yields the chord; the radius is not looked at.
    if (f == 0) return 0;
    *out = DtLine{a.Point, b.Point};
    return f;
}

// Joins the arc pieces that follow on the same circle and moves *index to the last one used, so a
// caller goes on with *index + 1. This undoes the split AddArc makes above 180 degrees. The search
// stops at the last piece and does not wrap round in a closed chain.
int CDtArcLine::GetDtArc(int* index, DtArc* out) const {
    int k = *index;
    CDtArc a;
    int result = GetDtArc(k, &a);
    if (result == 0) return 0;
    double s;
    double e;
    a.GetAngleCCW(&s, &e);
    double total = e - s;
    const double r = a.R;
    CDtArc b;
    int f;
    while ((f = GetDtArc(k + 1, &b)) != 0) {
        b.GetAngleCCW(&s, &e);
        total += e - s;
        const int full = qoCalArcAngleIsSame(total, 360.0, r);
        // Pieces that together exceed a full turn are not joined, since one arc cannot hold them.
        // Two half circles give 180 + 180 = 360 and take the full branch below.
        if (!full && total > 360.0) break;
        if (!a.Bind(&b, 0)) break;
        if (full) {
            // The merged pieces close the circle: a whole turn from the first piece's start.
            ArcLine first;
            GetDt(*index, &first);
            const DPoint c = a.Center;
            const double start = atan2d(first.Point.y - c.y, first.Point.x - c.x);
            a.As = start;
            a.Ae = a.IsCW() ? start - 360.0 : start + 360.0;
            a.Condition = static_cast<std::uint16_t>(a.Condition | kDtFull);
            *out = a;
            *index = k + 1;
            return result;
        }
        result |= f;
        ++k;
    }
    *index = k;
    *out = a;
    return result;
}

int CDtArcLine::GetDt(int i, CDtLineArc* piece) const {
    return ReadPiece(i, piece);
}

int CDtArcLine::GetDt(int* i, CDtLineArc* piece) const {
    DtArc arc;
    // Only an arc can move *i; a straight piece leaves it alone and is read by itself.
    const int f = GetDtArc(i, &arc);
    if (f != 0) {
        *piece = arc;
        return f;
    }
    return ReadPiece(*i, piece);
}

int CDtArcLine::GetTipPoint(DPoint* start, DPoint* end) const {
    const int n = GetCount();
    // A closed chain has no tips, and neither pointer is written then. With one item, both tips
    // are that point.
    if (m_nClose || n == 0) return 0;
    const ArcLine* d = m_Items.GetData();
    if (start != nullptr) *start = d[0].Point;
    if (end != nullptr) *end = d[n - 1].Point;
    return 1;
}

int CDtArcLine::GetMaxRect(DRect* r, int first) const {
    int added = 0;
    CDtLineArc piece;
    for (int i = first; ReadPiece(i, &piece) != 0; ++i) {
        if (piece.IsArc()) {
            const DtArc a = piece.m_Arc;
            qoComAmnx(r, &a);
        } else {
            qoComLmnx(r, &piece.m_Line);
        }
        added = 1;
    }
    return added;
}

double CDtArcLine::GetLength() const {
    double len = 0.0;
    CDtLineArc piece;
    for (int i = 0; ReadPiece(i, &piece) != 0; ++i) len += piece.GetLength();
    return len;
}

double CDtArcLine::GetTangentAngle(int i, int atEnd) const {
    CDtLineArc piece;
    if (ReadPiece(i, &piece) == 0) return 0.0;
    if (piece.IsLine()) return piece.m_Line.GetAngle();
    const CDtArc& a = piece.m_Arc;
    const double t = atEnd ? a.Ae : a.As;
    // The tangent is perpendicular to the radius, on the side of the travel. The result is not
    // normalised: a clockwise arc at 0 degrees gives -90.
    return a.IsCW() ? t - 90.0 : t + 90.0;
}

int CDtArcLine::GetTipTangentLine(StLine* atStart, StLine* atEnd) const {
    DPoint s;
    DPoint e;
    const int tips = GetTipPoint(&s, &e);
    if (atStart != nullptr) {
        // Without tips, Pos keeps the caller's value and only Angle is set.
        if (tips) atStart->Pos = s;
        atStart->Angle = GetTangentAngle(0, 0);
    }
    if (atEnd != nullptr) {
        if (tips) atEnd->Pos = e;
        atEnd->Angle = GetTangentAngle(GetCount() - 2, 1);
    }
    return 1;
}

// --- comparison and transforms -----------------------------------------------------------

int CDtArcLine::operator==(const CDtArcLine& other) const {
    const int n = GetCount();
    if (n != other.GetCount() || m_nClose != other.m_nClose) return 0;
    if (n == 0) return 1;
    // The comparison is by bytes, without tolerance: points that differ in the last bit count as
    // different, and so do 0.0 and -0.0.
    return std::memcmp(m_Items.GetData(), other.m_Items.GetData(), sizeof(ArcLine) * n) == 0 ? 1
                                                                                             : 0;
}

CDtArcLine& CDtArcLine::operator+=(const DPoint& v) {
    ArcLine* d = m_Items.GetData();
    for (int i = 0, n = GetCount(); i < n; ++i) {
        d[i].Point.x += v.x;
        d[i].Point.y += v.y;
    }
    return *this;
}

CDtArcLine& CDtArcLine::operator-=(const DPoint& v) {
    ArcLine* d = m_Items.GetData();
    for (int i = 0, n = GetCount(); i < n; ++i) {
        d[i].Point.x -= v.x;
        d[i].Point.y -= v.y;
    }
    return *this;
}

CDtArcLine& CDtArcLine::operator*=(double k) {
    ArcLine* d = m_Items.GetData();
    for (int i = 0, n = GetCount(); i < n; ++i) {
        d[i].Point.x *= k;
        d[i].Point.y *= k;
        d[i].Radius *= k;
    }
    return *this;
}

CDtArcLine& CDtArcLine::operator/=(double k) {
    ArcLine* d = m_Items.GetData();
    for (int i = 0, n = GetCount(); i < n; ++i) {
        d[i].Point.x /= k;
        d[i].Point.y /= k;
        d[i].Radius /= k;
    }
    return *this;
}

void CDtArcLine::Rote(const DPoint* c, double angle) {
    const double cs = cosd(angle);
    const double sn = sind(angle);
    // The centre is copied so that c may point at an item of this chain, which the loop
    // overwrites.
    const DPoint o = *c;
    ArcLine* d = m_Items.GetData();
    for (int i = 0, n = GetCount(); i < n; ++i) {
        const double x = d[i].Point.x - o.x;
        const double y = d[i].Point.y - o.y;
        d[i].Point = DPoint{o.x + cs * x - sn * y, o.y + sn * x + cs * y};
    }
}

void CDtArcLine::Zoom(const DPoint* f, const DPoint* base) {
    const DPoint k = *f;
    ArcLine* d = m_Items.GetData();
    for (int i = 0, n = GetCount(); i < n; ++i) {
        DPoint& p = d[i].Point;
        if (base != nullptr) {
            p = DPoint{base->x + (p.x - base->x) * k.x, base->y + (p.y - base->y) * k.y};
        } else {
            p = DPoint{p.x * k.x, p.y * k.y};
        }
        // The radius follows the x factor, so an arc keeps its shape when both factors are equal.
        d[i].Radius *= k.x;
    }
}

void CDtArcLine::Mirr(const StLine* s) {
    DtLine axis;
    CStLine(s).GetDt(100.0, &axis);
    ArcLine* d = m_Items.GetData();
    for (int i = 0, n = GetCount(); i < n; ++i) {
        qoMirrDtPoint(&axis, &d[i].Point);
        // Mirroring turns clockwise into counter-clockwise, and the sign of the radius carries the
        // direction.
        d[i].Radius = -d[i].Radius;
    }
}

// --- clean-up ----------------------------------------------------------------------------

void CDtArcLine::Normalize() {
    if (GetCount() < 2) return;
    for (int j = 0; j < GetCount() - 1;) {
        if (CDtPoint::Compare(&Item(j).Point, &Item(j + 1).Point)) {
            // The item removed carries the radius of the empty piece between the two points; item
            // j keeps the one that shapes the piece arriving there. j stays put so that a third
            // equal point is caught too.
            RemoveItem(j + 1);
        } else {
            ++j;
        }
    }
    const int n = GetCount();
    if (m_nClose && CDtPoint::Compare(&Item(0).Point, &Item(n - 1).Point)) {
        // The piece that arrived at the last item now ends at item 0 and must bring its radius
        // along, or an arc would become a line or take the wrong shape.
        Item(0).Radius = Item(n - 1).Radius;
        RemoveItem(n - 1);
    }
}

// Turns arcs with R up to radius into lines and shrinks pieces no longer than length to their
// middle point. Only removed pieces are counted, not straightened arcs. A radius of 0 or less
// switches the straightening off.
int CDtArcLine::DelMiniData(double length, double radius) {
    int removed = 0;
    CDtLineArc piece;
    for (int i = 0; i < GetCount();) {
        if (ReadPiece(i, &piece) == 0) break;
        const int n = GetCount();
        const int next = i == n - 1 ? 0 : i + 1;  // the item that shapes piece i
        if (piece.IsArc() && piece.GetLength() > length && radius > 0.0 &&
            piece.m_Arc.R <= radius) {
            // The chord is shorter than the arc, so the piece may now fall under the length limit.
            // With length 1, a half circle of R 0.4 is about 1.26 long but its chord is 0.8, so
            // the second look removes it.
            Item(next).Radius = 0.0;
            continue;  // look at the piece again as a line
        }
        if (piece.GetLength() > length) {
            ++i;
            continue;
        }
        // A closed chain of one item has a piece from the item to itself; stopping here keeps that
        // last item.
        if (next == 0 && n < 2) break;
        DPoint mid;
        piece.GetMiddlePoint(&mid);
        if (next != 0) {
            Item(i).Point = mid;
            RemoveItem(next);
        } else {
            // The closing piece: its middle becomes item 0, which takes over the shape of the
            // piece arriving at the removed last item.
            Item(0).Point = mid;
            Item(0).Radius = Item(i).Radius;
            RemoveItem(i);
        }
        ++removed;
        // The piece that now starts at the middle point is passed over, so one call thins out a
        // run of short pieces and does not draw it together into one point.
        ++i;
    }
    return removed;
}

// Only the end point is stored, so the chain must already end at the arc's start. The result is
// the number of items added.
int CDtArcLine::AddArc(const DtArc* arc) {
    const CDtArc a(*arc);
    if (ZERO(a.R)) return 0;
    double s;
    double e;
    qoCalArcAngleCCW(arc, &s, &e);
    const double span = e - s;
    const double r = SignedRadius(a);
    const DPoint c = a.Center;
    const DPoint end = PointAtAngle(c, a.R, a.Ae);
    // A piece can hold at most 180 degrees, because CalArcPPA finds the shorter arc. An arc of 270
    // degrees is stored as two pieces of 135.
    if (qoCalArcAngleIsSame(180.0, span, a.R) || span <= 180.0) {
        AddPoint(&end, r);
        return 1;
    }
    const DPoint mid = PointAtAngle(c, a.R, s + span / 2.0);
    AddPoint(&mid, r);
    AddPoint(&end, r);
    return 2;
}

// Moves the end of piece k to p, or removes the piece when the move would reverse it. 1 means that
// the piece stays, and is also returned when there is no piece k.
int CDtArcLine::UpdateEndPoint(CDtArcLine* chain, int k, const DPoint* p) {
    CDtLineArc piece;
    if (chain->ReadPiece(k, &piece) == 0) return 1;
    const int endItem = k == chain->GetCount() - 1 ? 0 : k + 1;
    bool drop;
    if (piece.IsArc()) {
        const int oldCw = piece.m_Arc.IsCW();
        chain->Item(endItem).Point = *p;
        // GetDtArc writes nothing when the moved points no longer form an arc, so the record must
        // start out cleared.
        DtArc now{};
        chain->GetDtArc(k, &now);
        drop = ((now.Condition & kDtClockwise) ? 1 : 0) != oldCw;
    } else {
        const DPoint s = piece.m_Line.Start;
        const double dir = atan2d(p->y - s.y, p->x - s.x);
        // A new end behind the start reverses the line: heading 0 degrees with p on the far side
        // gives 180, and the piece is dropped.
        drop = std::fabs(qoCaAngleSub(piece.m_Line.GetAngle(), dir)) > 90.0;
        if (!drop) chain->Item(endItem) = ArcLine{*p, 0.0};
    }
    if (!drop) return 1;
    chain->RemoveItem(endItem);
    // Dropping piece 0 takes its start item as well, so the chain then begins at the item after
    // the dropped end.
    if (k == 0 && chain->GetCount() > 0) chain->RemoveItem(0);
    return 0;
}

// Splits piece k at the given points and returns how many were inserted. The points must already
// be in travel order, as SortCrossPoint leaves them, because they are inserted one behind the
// other. Cutting (0,0) to (10,0) at (3,0) and (7,0) gives three pieces.
int CDtArcLine::CutElem(CDtArcLine* chain, int k, const DPoint* pts, int count) {
    CDtLineArc piece;
    if (count <= 0 || chain->ReadPiece(k, &piece) == 0) return 0;
    DPoint ts;
    DPoint te;
    piece.GetTipPoint(&ts, &te);
    const double r = piece.IsArc() ? SignedRadius(piece.m_Arc) : 0.0;
    int inserted = 0;
    for (int i = 0; i < count; ++i) {
        const DPoint& p = pts[i];
        const bool tip = piece.IsArc() ? (CDtPoint::Compare(&p, &ts) || CDtPoint::Compare(&p, &te))
                                       : (SamePoint(p, ts) || SamePoint(p, te));
        // A point at a tip would create a piece of no length, and one off the piece would bend the
        // chain.
        if (tip || !piece.IsOnLine(&p, 0)) continue;
        // The inserted item gets the signed radius of the whole piece, so that the parts stay on
        // the same circle; the old end item keeps its own.
        chain->InsertPoint(k + 1 + inserted, &p, r);
        ++inserted;
    }
    return inserted;
}

void CDtArcLine::SortCrossPoint(const CDtArcLine* chain, int k, DPoint* pts, int count) {
    if (count < 2) return;
    CDtLineArc piece;
    if (chain->ReadPiece(k, &piece) == 0) return;
    if (piece.IsArc()) {
        const DPoint c = piece.m_Arc.Center;
        // Arc points are ordered from As in the direction of travel, line points along the line's
        // angle.
        CDPointArray::SortArray(pts, count, &c, piece.m_Arc.As, piece.m_Arc.IsCW());
    } else {
        CDPointArray::SortArray(pts, count, piece.m_Line.GetAngle());
    }
}

// Trims an open chain to the loop it forms with itself. From the last piece backwards it looks for
// an earlier piece that is crossed, cuts both ends back to that crossing and leaves m_nClose as it
// was. If piece 3 of five items crosses piece 0 at X, the items become X, 1, 2, 3, X.
void CDtArcLine::ClosseCloseDelete() {
    if (m_nClose || GetCount() < 2) return;
    int a = GetCount() - 2;
    int b = a - 1;
    DPoint cross[4];
    while (a >= 0) {
        CDtLineArc piece;
        if (ReadPiece(a, &piece) == 0) return;
        int count = 0;
        const int i = piece.IsArc() ? FindCrossElem(&piece.m_Arc, 0, cross, 4, &count)
                                    : FindCrossElem(&piece.m_Line, 0, cross, 4, &count);
        // i < b leaves out the piece itself and its direct predecessor, which it meets at their
        // common item anyway.
        if (i >= 0 && i < b) {
            m_Items.RemoveAt(0, i);
            if (piece.IsArc()) {
                const DPoint c = piece.m_Arc.Center;
                CDPointArray::SortArray(cross, count, &c, piece.m_Arc.As, piece.m_Arc.IsCW());
            } else {
                CDPointArray::SortArray(cross, count, piece.m_Line.GetAngle());
            }
            // If the crossing is the end of the crossed piece, keeping item 0 would leave a piece
            // without length; item 1 then becomes the start.
            if (SamePoint(Item(1).Point, cross[0])) RemoveItem(0);
            Item(0) = ArcLine{cross[0], 0.0};
            // The last piece is only shortened, so its new end needs the same signed radius to
            // stay on the circle.
            const double r = piece.IsArc() ? SignedRadius(piece.m_Arc) : 0.0;
            Item(GetCount() - 1) = ArcLine{cross[0], r};
            return;
        }
        // A piece that crosses nothing earlier is a loose end and is cut off. If no piece crosses
        // another, a single item is left.
        RemoveItem(a + 1);
        --a;
        --b;
    }
}
