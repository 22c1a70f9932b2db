/*
 * Lays ribs across the plan course of a structure and turns them into the line of its left or
 * right side. Ribs at grade points carry the extents of their section; ribs at course corners
 * start with NaN and are interpolated once the next grade rib is known. The offset step then moves
 * the rib points sideways and refuses ribs that still hold NaN, so the ribs must be filled first.
 * The normalising step also cuts the loops that such a line makes where it turns back.
 */
#include "cad/convkernel/road/zucv_struct_utils.h"

#include <cmath>
#include <utility>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

using Rib = CZuCvStructUtils::ZuHorAlignFishBorn;

double Distance(const DPoint& a, const DPoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// In degrees, counter-clockwise from the x axis, from -180 to 180: from (0, 0) to (0, 5) it is 90.
// Equal points give 0.
double Angle(const DPoint& a, const DPoint& b) { return std::atan2(b.y - a.y, b.x - a.x) * 180.0 / M_PI; }

// The distance is not limited to the segment: from (0, 0) towards (10, 0), 13 gives (13, 0).
// Extending the course past its end relies on this.
DPoint Along(const DPoint& a, const DPoint& b, double d) {
    const double length = Distance(a, b);
    if (length == 0.0) return a;
    return DPoint{a.x + (b.x - a.x) * d / length, a.y + (b.y - a.y) * d / length};
}

// The mitred point of rib i at the offset: on the bisector of the two segment normals.
DPoint OffsetPoint(const std::vector<Rib>& ribs, std::size_t i, double offset) {
    const DPoint& p = ribs[i].point;
    // A neighbour at the same place gives no direction, so it is treated like a missing one and
    // the point gets no mitre.
    const bool in = i > 0 && !ZERO(Distance(ribs[i - 1].point, p));
    const bool out = i + 1 < ribs.size() && !ZERO(Distance(p, ribs[i + 1].point));
    double half = 0.0;
    if (in && out) {
        // Brought into -180 to 180 so that the half angle lies on the right side: from 170 to -170
        // the difference is -340, which becomes a turn of 20.
        double turn = Angle(p, ribs[i + 1].point) - Angle(ribs[i - 1].point, p);
        while (turn > 180.0) turn -= 360.0;
        while (turn < -180.0) turn += 360.0;
        half = turn / 2.0;
    }
    double base = 0.0;
    if (in) {
        base = Angle(ribs[i - 1].point, p);
    } else if (i + 1 < ribs.size()) {
        base = Angle(p, ribs[i + 1].point);
    }
    CDtPoint q(p.x, p.y);
    // Dividing by the cosine keeps both adjoining sides at the full offset: for a turn of 90 and
    // an offset of 1 the point moves 1.414. The rotation then sets the move square to the course,
    // positive offsets to the right.
    q.Move(half, offset / std::cos(half * M_PI / 180.0));
    q.Rote(&p, base - 90.0);
    return q;
}

// Offsets are signed across the course: a body 10 wide with its base point 4 from the left edge
// has -4 on the left and 6 on the right.
double Pick(const Rib& r, CZuCvStructUtils::OffsetKind kind, bool inner) {
    if (inner) return kind == CZuCvStructUtils::OffsetLeft ? r.dInnerLeft : r.dInnerRight;
    return kind == CZuCvStructUtils::OffsetLeft ? r.dLeft : r.dRight;
}

CDtPolyLine Line(const std::vector<DPoint>& points) {
    CDtPolyLine line;
    line.SetDt(points.data(), static_cast<int>(points.size()), 0);
    return line;
}

std::vector<DPoint> PointsOf(const CDtPolyLine& line) {
    std::vector<DPoint> out(static_cast<std::size_t>(line.GetCount()));
    for (int i = 0; i < line.GetCount(); ++i) line.GetPoint(i, &out[static_cast<std::size_t>(i)]);
    return out;
}

// Splits the offset line where it turns back across a rib, cuts the loops between the
// pieces and answers whether one line remains (then in `points`).
int Clean(const std::vector<Rib>& ribs, CZuCvStructUtils::OffsetKind kind, bool inner, CDPointArray& points,
          CDtPolyLineArray* piecesOut) {
    const int m = points.GetCount();
    if (m < 2) return 0;
    std::vector<std::vector<DPoint>> pieces(1, std::vector<DPoint>{points[0]});
    for (int i = 1; i < m && static_cast<std::size_t>(i) < ribs.size(); ++i) {
        // The rib before the point, from the course to the side line, decides whether the next
        // step goes forward. With the course heading along x and a right rib from (0, 0) to (0,
        // -5), (10, -5) is ahead and (-2, -5) has turned back.
        CDtLine rib(&ribs[static_cast<std::size_t>(i - 1)].point, &points[i - 1]);
        const double offset = Pick(ribs[static_cast<std::size_t>(i)], kind, inner);
        // The side line lies across the course from its usual side here, so the rib points the
        // other way; reversing it keeps the meaning of the side test.
        if ((kind == CZuCvStructUtils::OffsetLeft && ZEROGR(offset)) ||
            (kind == CZuCvStructUtils::OffsetRight && ZEROSM(offset)))
            std::swap(rib.Start, rib.End);
        const int side = rib.Position(&points[i]);
        if ((side == 1 && kind == CZuCvStructUtils::OffsetRight) || (side == -1 && kind == CZuCvStructUtils::OffsetLeft)) {
            // The backward step itself belongs to neither piece; the pieces are reconnected below
            // only where they cross.
            if (!pieces.back().empty()) pieces.emplace_back();
        }
        pieces.back().push_back(points[i]);
    }
    CDtPolyLineArray normal;
    for (const auto& piece : pieces) normal.AddDt(Line(piece));
    normal.NormalizeAll();
    std::vector<CDtPolyLine> lines;
    for (int i = 0; i < normal.GetCount(); ++i) lines.push_back(*normal.GetPolyLine(i));
    if (piecesOut != nullptr) {
        piecesOut->RemoveAll();
        for (const CDtPolyLine& line : lines) piecesOut->AddDt(line);
    }
    // Works from the last piece back to the first, joining each to the nearest earlier one it
    // crosses. If piece 2 crosses only piece 0, piece 1 is dropped as the loop between them. A
    // piece that crosses no earlier one stays, and the answer becomes 0.
    for (int k = static_cast<int>(lines.size()) - 1; k >= 1;) {
        int joined = -1;
        for (int e = k - 1; e >= 0 && joined < 0; --e) {
            CDPointArray crossings;
            if (lines[static_cast<std::size_t>(e)].GetCrossPoint(lines[static_cast<std::size_t>(k)], &crossings) <= 0)
                continue;
            const DPoint at = crossings[0];
            CDtPolyLine head, rest, drop, tail;
            // A crossing at the very end of a line would leave a part without length; the line is
            // then kept whole.
            if (lines[static_cast<std::size_t>(e)].Divide(&at, &head, &rest) && !ZERO(head.GetLength()) &&
                !ZERO(rest.GetLength()))
                lines[static_cast<std::size_t>(e)] = head;
            if (lines[static_cast<std::size_t>(k)].Divide(&at, &drop, &tail) && !ZERO(drop.GetLength()) &&
                !ZERO(tail.GetLength()))
                lines[static_cast<std::size_t>(k)] = tail;
            std::vector<DPoint> merged = PointsOf(lines[static_cast<std::size_t>(e)]);
            for (const DPoint& p : PointsOf(lines[static_cast<std::size_t>(k)])) {
                // The crossing ends the first part and begins the second, so it must not be
                // entered twice.
                if (merged.empty() || !CDtPoint::Compare(&merged.back(), &p)) merged.push_back(p);
            }
            lines[static_cast<std::size_t>(e)] = Line(merged);
            lines.erase(lines.begin() + e + 1, lines.begin() + k + 1);
            joined = e;
        }
        k = joined >= 0 ? joined : k - 1;
    }
    // On failure the points are left as they came in.
    if (lines.size() != 1) return 0;
    points.RemoveAll();
    for (const DPoint& p : PointsOf(lines.front())) points.Add(p);
    return 1;
}

}  // namespace

// Fills the ribs between the last one and the nearest earlier one with numbers, for the body or
// else the hollow. The last rib must already have its offsets. With -4 at (0, 0), a corner at (30,
// 0) and -6 at (30, 70), the fraction is 30 / 100 and the corner gets -4.6.
int CZuCvStructUtils::CalcNotEntryOffset(std::vector<ZuHorAlignFishBorn>& ribs, int body) {
    const int n = static_cast<int>(ribs.size());
    if (n < 2) return 0;
    const auto pair = [body](ZuHorAlignFishBorn& r) -> std::pair<double*, double*> {
        return body ? std::pair{&r.dLeft, &r.dRight} : std::pair{&r.dInnerLeft, &r.dInnerRight};
    };
    int k = -1;
    for (int i = n - 2; i >= 0 && k < 0; --i) {
        const auto [a, b] = pair(ribs[static_cast<std::size_t>(i)]);
        if (!std::isnan(*a) && !std::isnan(*b)) k = i;
    }
    // No earlier rib has numbers, so nothing can be interpolated; this is not an error.
    if (k < 0) return 1;
    ZuHorAlignFishBorn& from = ribs[static_cast<std::size_t>(k)];
    ZuHorAlignFishBorn& to = ribs[static_cast<std::size_t>(n - 1)];
    for (int j = k + 1; j < n - 1; ++j) {
        ZuHorAlignFishBorn& r = ribs[static_cast<std::size_t>(j)];
        const double d1 = Distance(from.point, r.point);
        const double d2 = Distance(r.point, to.point);
        const double f = d1 + d2 > 0.0 ? d1 / (d1 + d2) : 0.0;
        const auto [fa, fb] = pair(from);
        const auto [ta, tb] = pair(to);
        const auto [ra, rb] = pair(r);
        *ra = *fa + f * (*ta - *fa);
        *rb = *fb + f * (*tb - *fb);
    }
    return 1;
}

int CZuCvStructUtils::GetHorAlignFishBorn(const CZuCvStructHorAlignment& horizontal,
                                          const CZuCvStructVerAlignment& vertical, const CZuCvStructData& data,
                                          std::vector<ZuHorAlignFishBorn>& ribs) {
    if (horizontal.GetCount() == 0 || vertical.GetCount() == 0 || data.GetStandardSection().GetEdgeCount() == 0)
        return 0;
    ribs.clear();
    CDPointArray course;
    if (!horizontal.GetAlignment(course) || course.GetCount() < 2) return 0;
    double length = 0.0;
    for (int i = 1; i < course.GetCount(); ++i) length += Distance(course[i - 1], course[i]);
    const double last = vertical.GetTotalDistX(vertical.GetCount() - 1);
    // The profile runs past the course: with a course of 100 and the last grade point at 120, a
    // point 20 further on in the last direction is added. The old end stays as a corner.
    if (ZEROGR(last - length)) {
        const int n = course.GetCount();
        course.Add(Along(course[n - 2], course[n - 1], Distance(course[n - 2], course[n - 1]) + last - length));
    }
    const double nan = std::nan("");
    // The next grade point to place, which never goes back, so the profile's distances must
    // ascend; d is the course length before the current segment.
    int g = 0;
    double d = 0.0;
    for (int s = 1; s < course.GetCount(); ++s) {
        const DPoint a = course[s - 1];
        const DPoint b = course[s];
        const double segment = Distance(a, b);
        // A grade point on the segment's end, within tolerance, is still taken here and not on the
        // next segment.
        while (g < vertical.GetCount() && !ZEROGR(vertical.GetTotalDistX(g) - (d + segment))) {
            ZuHorAlignFishBorn rib{Along(a, b, vertical.GetTotalDistX(g) - d), 0.0, 0.0, 0.0, 0.0};
            const CZuCvStructSection& section = data.GetLocalSection(vertical.GetVertAlignHash(g));
            if (!section.GetLROffset(rib.dLeft, rib.dRight, &rib.dInnerLeft, &rib.dInnerRight)) return 0;
            ribs.push_back(rib);
            // A corner to fill needs a grade rib on either side, hence three ribs at least.
            if (ribs.size() > 2) {
                CalcNotEntryOffset(ribs, 1);
                CalcNotEntryOffset(ribs, 0);
            }
            ++g;
        }
        const bool atEnd = !ribs.empty() && ZERO(ribs.back().point.x - b.x) && ZERO(ribs.back().point.y - b.y);
        // No corner is added where a grade rib already stands, nor after the last grade point, as
        // no later rib could supply its offsets.
        if (!atEnd && g < vertical.GetCount()) ribs.push_back(ZuHorAlignFishBorn{b, nan, nan, nan, nan});
        d += segment;
    }
    return 1;
}

// The outer points are emptied first, but the inner ones are appended, so the caller passes that
// array empty.
int CZuCvStructUtils::GetHorAlignOffset(const std::vector<ZuHorAlignFishBorn>& ribs, OffsetKind kind,
                                        CDPointArray& outer, CDPointArray* inner) {
    if (ribs.size() < 2) return 0;
    outer.RemoveAll();
    for (std::size_t i = 0; i < ribs.size(); ++i) {
        const ZuHorAlignFishBorn& r = ribs[i];
        // Both sides must be known even though only one is used; the points added so far stay in
        // the array.
        if (std::isnan(r.dLeft) || std::isnan(r.dRight)) return 0;
        outer.Add(OffsetPoint(ribs, i, Pick(r, kind, false)));
        if (inner != nullptr) {
            if (std::isnan(r.dInnerLeft) || std::isnan(r.dInnerRight)) return 0;
            inner->Add(OffsetPoint(ribs, i, Pick(r, kind, true)));
        }
    }
    return 1;
}

int CZuCvStructUtils::GetHorAlignOffsetNormalize(const std::vector<ZuHorAlignFishBorn>& ribs, OffsetKind kind,
                                                 CDPointArray& outer, CDtPolyLineArray* pieces, CDPointArray* inner) {
    CDPointArray work;
    if (!GetHorAlignOffset(ribs, kind, work, inner)) return 0;
    int result = Clean(ribs, kind, false, work, pieces);
    // Assigned even when cleaning failed: the caller then has 0 and the uncleaned line.
    outer = work;
    // The hollow is cleaned only after the body gave a single line, and its pieces then replace
    // the body's in the array.
    if (result && inner != nullptr) result = Clean(ribs, kind, true, *inner, pieces);
    return result;
}
