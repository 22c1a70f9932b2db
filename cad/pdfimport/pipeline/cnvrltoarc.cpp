#include "cad/pdfimport/pipeline/cnvrltoarc.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figshapes.h"
#include "cad/pdfimport/pipeline/opcnv.h"

namespace {

constexpr int kMinCandidate = Ccnvrltoarc::kMinCandidate;

// The difference of two directions, folded only near a whole turn.
double TurnDifference(double a, double b) {
    double d = std::fabs(a - b);
    if (d >= 330.0) d = std::fabs(d - 360.0);
    return d;
}

// Whether the greater size of the two offsets lies beyond the limit, as std::fmax of them
// tells it (a NaN passed over), without its call.
bool EitherBeyond(double u, double v, double limit) { return std::fabs(u) > limit || std::fabs(v) > limit; }

Cwbpos PointAt(const Cwbflagposlist& points, int i) { return points.PosAt(i); }

// A turn of more than 30 degrees from the segment a-b (of length ab) to c-d, told by the
// cosine of the angle between the two where it is surely more or less than that (the
// directions differ from the true angle by far less than the margin), else by the
// directions. Points too far out for a finite length have no direction to compare (none
// turns from or to them), which the directions tell too.
const double kCosMore = std::cos(30.001 * M_PI / 180.0), kCosLess = std::cos(29.999 * M_PI / 180.0);
[[gnu::always_inline]] inline bool TurnsBetween(const Cwbpos& a, const Cwbpos& b, double ab, const Cwbpos& c,
                                                const Cwbpos& d, double cd) {
    const double ux = b.x - a.x, uy = b.y - a.y;
    const double vx = d.x - c.x, vy = d.y - c.y;
    const double scale = ab * cd, dot = ux * vx + uy * vy;
    const bool finite = std::isfinite(scale) && std::isfinite(dot);
    if (finite && dot < kCosMore * scale) return true;
    if (!finite || !(dot > kCosLess * scale))
        return TurnDifference(cnv_direction_deg(a, b), cnv_direction_deg(c, d)) > 30.0;
    return false;
}

// The ring a candidate's points must lie in: within the position tolerance of the circle
// about the centre through the first point. A point whose squared distance lies well within
// the squares of r - t and r + t is on it without its square root.
struct Ring {
    double r, t, inner2, outer2;
    Ring(const Cwbpos& centre, const Cwbpos& first, double tolerance) {
        r = cnv_distance(centre, first);
        t = tolerance * r / 100.0;
        if (t > 1.8) t = 1.8;
        const double inner = r - t, outer = r + t;
        inner2 = inner > 0.0 ? inner * inner * (1.0 + 1e-9) : -1.0;
        outer2 = outer * outer * (1.0 - 1e-9);
    }
    // The point at the squared distance d2 from the centre.
    bool Off(double d2) const {
        if (d2 > inner2 && d2 < outer2) return false;
        return std::fabs(std::sqrt(d2) - r) > t;
    }
};

double Distance2(const Cwbpos& centre, double x, double y) {
    const double dx = centre.x - x, dy = centre.y - y;
    return dx * dx + dy * dy;
}

Cwbpos OnCircle(const Cwbpos& centre, double r, double degrees) {
    const double a = degrees * M_PI / 180.0;
    return Cwbpos(centre.x + r * std::cos(a), centre.y - r * std::sin(a));
}

}  // namespace

int Ccnvrltoarc::ConvertChain(Cfigcininfo* chain) {
    if (chain == nullptr || m_arcOptions == nullptr || !m_arcOptions->enabled) return 0;
    for (Ccindata* node = chain->GetFirst(); node != nullptr;) {
        Ccindata* next = node->GetNext();
        const int r = ConvertShape(chain, node);
        if (r < 0) return r;
        node = next;
    }
    return 0;
}

bool Ccnvrltoarc::Converts(const Cfigcom* figure) const {
    return m_arcOptions != nullptr && m_arcOptions->enabled && figure != nullptr && figure->kind == kFigRegline &&
           static_cast<unsigned>(figure->pen.lineKind.kind) < 2u;
}

template <typename Place>
int Ccnvrltoarc::ReplaceShape(Cfigcininfo* chain, Ccindata* node, Place place) {
    auto* shape = static_cast<Cfigregline*>(chain->ShapeOf(node));
    for (int s = 0; s < shape->path.GetCount(); ++s) {
        m_ownerpath = &shape->path;
        m_ownerindex = s;
        const int r = place(*shape, *shape->path.Sub(s), s);
        m_ownerpath = nullptr;
        if (r < 0) return r;
    }
    chain->RemoveNode(node);
    delete shape;
    return 0;
}

int Ccnvrltoarc::ConvertShape(Cfigcininfo* chain, Ccindata* node) {
    if (!Converts(chain->ShapeOf(node))) return 0;
    return ReplaceShape(chain, node, [&](const Cfigregline& shape, const Cwbflagposlist& points, int) {
        return ConvertPointList(chain, node, shape, points);
    });
}

int Ccnvrltoarc::ConvertShapeFound(Cfigcininfo* chain, Ccindata* node, const Found* found) {
    return ReplaceShape(chain, node, [&](const Cfigregline& shape, const Cwbflagposlist& points, int s) {
        return PlaceFound(chain, node, shape, points, found[s]);
    });
}

namespace {

// Whether a part made of every point of the list would hold the same points: it starts
// with a move, has no move right after another and does not end with one.
bool IsPartAsItStands(const Cwbflagposlist& points) {
    const int n = points.GetCount();
    if (n < 2 || points.At(0)->flag != kFlagMove || points.At(n - 1)->flag == kFlagMove) return false;
    for (int k = 1; k < n; ++k)
        if (points.At(k)->flag == kFlagMove && points.At(k - 1)->flag == kFlagMove) return false;
    return true;
}

}  // namespace

int Ccnvrltoarc::AddPolylinePart(Cfigcininfo* chain, Ccindata* after, const Cfigregline& shape,
                                 const Cwbflagposlist& points, int first, int last) {
    if (last >= points.GetCount()) last = points.GetCount() - 1;
    std::unique_ptr<Cwbflagposlist> part;
    if (m_lastpart && first == 0 && last == points.GetCount() - 1 && m_ownerpath != nullptr &&
        m_ownerpath->Sub(m_ownerindex) == &points && IsPartAsItStands(points)) {
        // The whole subpath as it stands: its list moves into the part.
        // The shape, deleted after its last subpath, no longer holds the list.
        m_ownerpath->Clongtbl::SetAt(m_ownerindex, 0);
        m_ownerpath = nullptr;
        part.reset(const_cast<Cwbflagposlist*>(&points));
        first = last + 1;  // nothing to copy
    } else {
        part.reset(new (std::nothrow) Cwbflagposlist);
    }
    if (!part) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    // The part takes its room at once: grown by doubling, its blocks would leave holes
    // in the heap behind it.
    if (first <= last) {
        if (const int r = part->Reserve(last - first + 1); r < 0) return r;
    }
    for (int k = first; k <= last; ++k) {
        Cwbflagposref p = points.At(k);
        const int flag = k == first ? kFlagMove : p->flag;
        const int n = part->GetCount();
        int r = 0;
        if (flag == kFlagMove && n > 0 && part->At(n - 1)->flag == kFlagMove)
            r = part->SetPointAt(n - 1, flag, p->x, p->y);
        else
            r = part->AddPoint(flag, p->x, p->y);
        if (r < 0) return r;
    }
    if (part->GetCount() > 0 && part->At(part->GetCount() - 1)->flag == kFlagMove && last > first)
        part->RemovePointAt(part->GetCount() - 1);
    if (part->GetCount() <= 1) return 0;
    if (part->GetCount() == 2 && (part->At(1)->flag == kFlagMove || cnv_point_equal(*part->At(0), *part->At(1)))) return 0;
    auto* line = new (std::nothrow) Cfigregline;
    if (line == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    // The part's points move into the new line; the shape's path is not copied.
    int r = cnv_regline_attributes(shape, line);
    if (r < 0) {
        delete line;
        return r;
    }
    if ((r = TakeSubpath(&line->path, part.release())) < 0) {
        delete line;
        return r;
    }
    line->UpdateRect();
    if (chain->InsertNode(after, Ccininfo::kAfter, kFigRegline, line, &r) == nullptr) {
        delete line;
        return r < 0 ? r : -201;
    }
    return 0;
}

int Ccnvrltoarc::ConvertPointList(Cfigcininfo* chain, Ccindata* node, const Cfigregline& shape,
                                  const Cwbflagposlist& points) {
    Found& found = m_found;
    const int r = SearchPointList(points, &found);
    return r < 0 ? r : PlaceFound(chain, node, shape, points, found);
}

int Ccnvrltoarc::SearchPointList(const Cwbflagposlist& points, Found* found) {
    found->items.clear();
    const int n = points.GetCount();
    m_segments.assign(static_cast<std::size_t>(n), Segment{});
    m_segmentsOf = &points;
    if (m_marks.size() < static_cast<std::size_t>(n)) m_marks.resize(static_cast<std::size_t>(n));
    if (m_lengths.size() < static_cast<std::size_t>(n)) m_lengths.resize(static_cast<std::size_t>(n));
    m_markedFrom = m_markedTo = 0;
    // Where the run from each point ends: at the next start of a subpath, or the end.
    m_runEnds.resize(static_cast<std::size_t>(n));
    int longest = 0;
    for (int k = n - 1; k >= 0; --k) {
        m_runEnds[static_cast<std::size_t>(k)] =
            k + 1 < n && points.At(k + 1)->flag != kFlagMove ? m_runEnds[static_cast<std::size_t>(k) + 1] : k + 1;
        if (m_runEnds[static_cast<std::size_t>(k)] - k > longest) longest = m_runEnds[static_cast<std::size_t>(k)] - k;
    }
    // Room for the steps and sources of the longest candidate a run can give.
    if (m_steps.size() < static_cast<std::size_t>(longest)) m_steps.resize(static_cast<std::size_t>(longest));
    if (m_sources.size() < static_cast<std::size_t>(longest)) m_sources.resize(static_cast<std::size_t>(longest));
    struct Forget {
        Ccnvrltoarc* pass;
        ~Forget() { pass->m_segmentsOf = nullptr; }
    } forget{this};
    m_testsLeft = kTestsPerPoint * n + kTestsBase;
    int emitted = 0;
    int pendingEnd = 0;
    for (int i = 0; i < n; ++i) {
        m_fullCircle = 0;
        int arc = 0;
        m_noArcThrough = -1;
        const int r = FindArc(points, &i, &arc);
        if (r < 0) return r;
        if (!arc) {
            if (m_noArcThrough > i) i = m_noArcThrough;
            pendingEnd = i + 1;
            continue;
        }
        if (pendingEnd != emitted) found->items.push_back({Found::kPart, emitted, pendingEnd, 0, 0, 0, 0, 0});
        emitted = pendingEnd = i;
        if (m_fullCircle) {
            found->items.push_back({Found::kCircle, 0, 0, m_centre.x, m_centre.y, m_radius, 0, 0});
        } else {
            found->items.push_back(
                {Found::kArc, 0, 0, m_centre.x, m_centre.y, m_radius, m_angle.GetStart(), m_angle.GetSweep()});
            if (i + 1 < n) --i;
        }
    }
    // The last use of the points: the part may take the list over.
    if (!(emitted == n || (emitted == n - 1 && emitted >= 1)))
        found->items.push_back({Found::kLastPart, emitted, n - 1, 0, 0, 0, 0, 0});
    return 0;
}

int Ccnvrltoarc::PlaceFound(Cfigcininfo* chain, Ccindata* node, const Cfigregline& shape,
                            const Cwbflagposlist& points, const Found& found) {
    Ccindata* insertion = node;
    for (const Found::Item& item : found.items) {
        if (item.kind == Found::kPart || item.kind == Found::kLastPart) {
            m_lastpart = item.kind == Found::kLastPart ? 1 : 0;
            const int r = AddPolylinePart(chain, insertion, shape, points, item.first, item.last);
            m_lastpart = 0;
            if (r < 0) return r;
            continue;
        }
        Cfigellipse* circle = nullptr;
        if (item.kind == Found::kCircle) {
            circle = new (std::nothrow) Cfigellipse;
        } else {
            auto* arc = new (std::nothrow) Cfigellarc;
            if (arc != nullptr) arc->range.Set(item.start, item.sweep);
            circle = arc;
        }
        if (circle == nullptr) {
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
        const int kind = circle->kind;
        // The common data of the source (layers, pen and the rest); the shape's own
        // geometry is set afterwards.
        int r = shape.Cfigcom::CopyTo(circle, nullptr);
        circle->kind = kind;
        circle->centre.Set(item.x, item.y);
        circle->radii.Set(item.radius, item.radius);
        circle->fill.kind = -1;
        Ccindata* inserted = r < 0 ? nullptr : chain->InsertNode(insertion, Ccininfo::kAfter, kind, circle, &r);
        if (inserted == nullptr) {
            delete circle;
            return r < 0 ? r : -201;
        }
        insertion = inserted;
    }
    return 0;
}

namespace {

// What tells a point's side of the angles lo to hi (degrees, 0 <= lo < hi <= 360) from
// the centre without its direction: the rays of the bounds, and whether the range is
// the narrower part of the turn. None when a bound lies near the direction 0, where
// directions wrap round, or the range is near a half turn.
struct SideBounds {
    bool usable = false, narrow = false;
    double loX = 0, loY = 0, hiX = 0, hiY = 0;
};

SideBounds SideBoundsOf(double lo, double hi) {
    SideBounds b;
    const double width = hi - lo;
    if (!(lo > 0.01 && hi < 359.99 && width > 0.01 && std::fabs(width - 180.0) > 0.01)) return b;
    b.usable = true;
    b.narrow = width < 180.0;
    b.loX = std::cos(lo * M_PI / 180.0), b.loY = std::sin(lo * M_PI / 180.0);
    b.hiX = std::cos(hi * M_PI / 180.0), b.hiY = std::sin(hi * M_PI / 180.0);
    return b;
}

// 1 when the point's direction lies surely between lo and hi, -1 when surely outside
// them, both by more than a thousandth of a degree (far beyond the error of either
// measure); 0 when its direction must tell. A direction d points along (cos d, -sin d).
int SideOf(const SideBounds& b, const Cwbpos& centre, const Cwbpos& p) {
    if (!b.usable) return 0;
    const double dx = p.x - centre.x, wy = centre.y - p.y;
    const double size = std::fabs(dx) + std::fabs(wy);
    if (!(EitherBeyond(dx, wy, 1e-4) &&
          size > 1e-6 * (std::fabs(centre.x) + std::fabs(centre.y) + std::fabs(p.x) + std::fabs(p.y))))
        return 0;
    // The sines of the angles from each bound to the point, times its distance.
    const double fromLo = b.loX * wy - b.loY * dx, fromHi = b.hiX * wy - b.hiY * dx;
    const double margin = 2e-5 * size;
    const bool afterLo = fromLo > margin, beforeLo = fromLo < -margin;
    const bool afterHi = fromHi > margin, beforeHi = fromHi < -margin;
    if (b.narrow) {
        if (afterLo && beforeHi) return 1;
        if (beforeLo || afterHi) return -1;
    } else {
        if (afterHi && beforeLo) return -1;
        if (beforeHi || afterLo) return 1;
    }
    return 0;
}

}  // namespace

int Ccnvrltoarc::FindArc(const Cwbflagposlist& points, int* index, int* found) {
    *found = 0;
    const int s = *index;
    const int n = points.GetCount();
    // A run that ends within fewer points than a candidate needs is never tested: short
    // strokes, by far the most, cost a look at their flags only.
    const bool measured = m_segmentsOf == &points;
    int reach = s + 1;
    if (measured)
        reach = m_runEnds[static_cast<std::size_t>(s)];
    else
        while (reach < n && reach - s < kMinCandidate && points.At(reach)->flag != kFlagMove) ++reach;
    if (reach - s < kMinCandidate) return 0;
    if (FirstTestStops(points, s, measured)) return 0;
    // One list serves every start: only its points change.
    Cwbflagposlist& candidate = m_candidate;
    candidate.Empty();
    ClearSteps(candidate);
    m_sourceCount = 0;
    bool recorded = false;
    double radius = 0;
    // The angle of the last arc, read out once the search ends.
    Cwbangle angle;
    ArcEnds ends;
    Cwbpos centre;
    int full = 0;
    for (int k = s; k < n; ++k) {
        Cwbflagposref p = points.At(k);
        const Segment* segment = nullptr;
        if (k != s) {
            if (measured) segment = &SegmentTo(points, m_sources[m_sourceCount - 1], k);
            const bool same = measured ? segment->same
                                       : cnv_point_equal(*p, *candidate.At(candidate.GetCount() - 1)) != 0;
            if (same) continue;
            if (p->flag == kFlagMove) break;
        }
        int count = 0;
        if (measured) {
            // The step of the point from the segment just measured, as StepAt works it out:
            // the test reads the candidate's points from their steps.
            m_sources[m_sourceCount++] = k;
            Step& step = m_steps[m_stepCount++];
            count = static_cast<int>(m_stepCount);
            if (segment != nullptr)
                StepBy(count - 1, p->x, p->y, *segment);
            else
                step = Step{}, step.x = p->x, step.y = p->y;
        } else {
            const int r = candidate.AddPoint(p->flag, p->x, p->y);
            if (r < 0) return r;
            count = candidate.GetCount();
        }
        if (count < kMinCandidate) {
            // A step the run stops at fails every test from there on: before the first
            // test, this start has no arc.
            if (count >= 2) {
                const Step& step = measured ? m_steps[static_cast<std::size_t>(count) - 1] : StepAt(candidate, count - 1);
                if (step.stops && measured && m_sources[m_sourceCount - 1] == s + count - 1)
                    NoArcAfter(s, count - 1, segment->length);
                if (step.stops) return 0;
            }
            continue;
        }
        if (measured) {
            if (m_testsLeft <= 0 || count > kMaxCandidate) break;
            --m_testsLeft;
        }
        int stop = 1, arc = 0;
        if (measured)
            TestSteps(count, &stop, &arc);
        else
            TestArc(candidate, &stop, &arc);
        if (stop) break;
        if (arc) {
            recorded = true;
            *index = k;
            radius = m_radius;
            centre = m_centre;
            full = m_fullCircle;
            angle = m_angle;
            ends = m_arcEnds;
        }
    }
    if (!recorded) return 0;
    m_radius = radius;
    m_fullCircle = full;
    m_centre.Set(centre.x, centre.y);
    // A whole circle has no side and no ends to check: its angle is never read.
    if (m_fullCircle) {
        *found = 1;
        return 0;
    }
    if (!ends.known) angle = AngleOf(ends);
    const double start = angle.GetStart(), end = angle.GetEnd();
    // The side of the arc: the one that holds more of the run's points.
    const double lo = start < end ? start : end;
    const double hi = start < end ? end : start;
    int inside = 0, outside = 0;
    const SideBounds bounds = SideBoundsOf(lo, hi);
    const int count = measured ? static_cast<int>(m_stepCount) : candidate.GetCount();
    for (int k = 0; k < count; ++k) {
        const Cwbpos p = measured ? Cwbpos(m_steps[k].x, m_steps[k].y) : PointAt(candidate, k);
        const int side = SideOf(bounds, m_centre, p);
        if (side > 0) {
            ++inside;
        } else if (side < 0) {
            ++outside;
        } else {
            const double a = cnv_direction_deg(m_centre, p);
            if (a >= lo && a <= hi) ++inside;
            if (a <= lo || a >= hi) ++outside;
        }
    }
    if (outside < inside)
        m_angle.SetStartEnd(lo, hi);
    else
        m_angle.SetStartEnd(hi, lo);
    int accepted = 0;
    CheckArcEnds(points, s, *index, &accepted);
    *found = accepted && (m_fullCircle || m_angle.GetSweep() >= m_arcOptions->minSweep) ? 1 : 0;
    return 0;
}

void Ccnvrltoarc::MarkTo(const Cwbflagposlist& points, int last) {
    if (last >= points.GetCount()) last = points.GetCount() - 1;
    const Cwbpos* at = points.Coordinates();
    for (int k = m_markedTo; k <= last; ++k) {
        m_marks[static_cast<std::size_t>(k)] = 0;
        if (k == m_markedFrom) continue;
        // As Measure measures the segment from the point before.
        const Cwbpos a(at[k - 1].x, at[k - 1].y), b(at[k].x, at[k].y);
        const double length = cnv_distance(a, b);
        m_lengths[static_cast<std::size_t>(k)] = length;
        if (cnv_point_equal(b, a) || points.Flag(k) == kFlagMove) m_marks[static_cast<std::size_t>(k)] |= kBreaks;
        if (k - 1 > m_markedFrom &&
            TurnsBetween(Cwbpos(at[k - 2].x, at[k - 2].y), a, m_lengths[static_cast<std::size_t>(k) - 1], a, b, length))
            m_marks[static_cast<std::size_t>(k) - 1] |= kTurns;
    }
    if (last >= m_markedTo) m_markedTo = last + 1;
}

bool Ccnvrltoarc::FirstTestStops(const Cwbflagposlist& points, int s, bool measured) {
    constexpr int m = kMinCandidate;
    const int n = points.GetCount();
    if (s + m - 1 >= n) return false;
    // A pass's list keeps its marks from one start to the next; a look-up alone takes its own.
    if (!measured || s < m_markedFrom || s > m_markedTo) {
        if (m_marks.size() < static_cast<std::size_t>(n)) m_marks.resize(static_cast<std::size_t>(n));
        if (m_lengths.size() < static_cast<std::size_t>(n)) m_lengths.resize(static_cast<std::size_t>(n));
        m_markedFrom = m_markedTo = s;
    }
    MarkTo(points, s + m - 1);
    const double* lengths = m_lengths.data() + s;
    const unsigned char* marks = m_marks.data() + s;
    // The run's length up to each step, as StepBy works it out.
    double totals[m];
    double total = 0.0;
    bool lastStops = false, lastTurns = false;
    for (int j = 1; j < m; ++j) {
        // A point doubled or moved to is the search's to walk.
        if (marks[j] & kBreaks) return false;
        const double length = lengths[j];
        total += length;
        totals[j] = total;
        // The turn at the point before, from the segment into it.
        const bool turns = j >= 2 && (marks[j - 1] & kTurns) != 0;
        const bool stops = turns || cnv_compare(6.0 * (total / j), length) == -1;
        if (stops && j < m - 1) {
            if (measured) {
                // What NoArcAfter reads of the steps; the rest of a step is StepBy's.
                for (int i = 1; i <= j; ++i) m_steps[static_cast<std::size_t>(i)].total = totals[i];
                m_steps[static_cast<std::size_t>(j)].averaged = !turns;
                NoArcAfter(s, j, length);
            }
            return true;
        }
        lastStops = stops, lastTurns = turns;
    }
    // The first test, as TestArc takes it up to its walk along the ring.
    if (measured && m_testsLeft <= 0) return true;
    Cwbpos centre;
    int ok = 0;
    cnv_circle_3p(PointAt(points, s + static_cast<int>(0.1 * m)), PointAt(points, s + static_cast<int>(0.5 * m)),
                  PointAt(points, s + static_cast<int>(0.9 * m)), &centre, &ok);
    if (!ok) return false;
    const Cwbpos* at = points.Coordinates() + s;
    const Ring ring(centre, Cwbpos(at->x, at->y), m_arcOptions->positionTolerance);
    int off = 1;
    while (off < m && !ring.Off(Distance2(centre, at[off].x, at[off].y))) ++off;
    m_centre.Set(centre.x, centre.y);
    m_radius = ring.r;
    // The average of the last step before the point off the ring, or of the last step,
    // that set one.
    const int last = off < m ? off - 1 : (lastTurns ? m - 2 : m - 1);
    if (last >= 1) m_averageSegment = totals[last] / last;
    // On the ring, a run that stops at its last step stops the search too; one that does
    // not is tested on, and the search goes on from the candidate where the test does.
    if (off == m && !lastStops) {
        int stop = 1, arc = 0;
        TestSense(m, centre, ring.r, total, [at](int k) { return Cwbpos(at[k].x, at[k].y); }, &stop, &arc);
        if (!stop) return false;
    }
    if (measured) --m_testsLeft;
    return true;
}

// The run from start s took every point up to s + k and stops at step k, before the first
// test. A later start s' up to s + k - 2 walks the same segments to the same point and
// stops there too, or sooner, where s did: for a turn always, for a segment longer than six
// averages where its own average, bounded from above with a margin far beyond rounding, is
// short enough still. Those starts have no arc either.
void Ccnvrltoarc::NoArcAfter(int s, int k, double segment) {
    const Step& stop = m_steps[static_cast<std::size_t>(k)];
    if (!stop.averaged) {
        m_noArcThrough = s + k - 2;
        return;
    }
    const double total = stop.total;
    for (int later = 1; later <= k - 2; ++later) {
        const double most = total - m_steps[static_cast<std::size_t>(later)].total + 1e-9 * total;
        if (!(segment > (6.0 * most / (k - later) + 0.00001) * (1.0 + 1e-9))) return;
        m_noArcThrough = s + later;
    }
}

const Ccnvrltoarc::Segment& Ccnvrltoarc::SegmentTo(const Cwbflagposlist& points, int from, int to) {
    Segment& segment = m_segments[static_cast<std::size_t>(to)];
    if (segment.from != from) Measure(points, from, to, &segment);
    return segment;
}

void Ccnvrltoarc::Measure(const Cwbflagposlist& points, int from, int to, Segment* segment) {
    segment->a = PointAt(points, from);
    segment->b = PointAt(points, to);
    segment->from = from;
    segment->same = cnv_point_equal(segment->b, segment->a) != 0;
    segment->length = cnv_distance(segment->a, segment->b);
    segment->turnAfter = Segment::kNotTold;
}

void Ccnvrltoarc::ClearSteps(const Cwbflagposlist& candidate) {
    m_stepCount = 0;
    m_stepsOf = &candidate;
    m_stepTotal = 0.0;
    m_before = nullptr;
    m_firstStop = -1;
    m_nearCount = 0;
    m_blocked = 0;
    m_boxCount = 0;
    for (std::vector<double>& widths : m_widths) widths.clear();
}

const Ccnvrltoarc::Step& Ccnvrltoarc::StepAt(const Cwbflagposlist& candidate, int k) {
    if (m_stepsOf != &candidate) ClearSteps(candidate);
    if (m_stepCount == 0) {
        Step& start = NewStep();
        start = Step{};
        start.x = candidate.At(0)->x;
        start.y = candidate.At(0)->y;
    }
    while (m_stepCount <= static_cast<std::size_t>(k)) {
        NewStep();
        AddStepAt(candidate, static_cast<int>(m_stepCount) - 1);
    }
    return m_steps[static_cast<std::size_t>(k)];
}

// The walk of TestArc along the run, point k after point k - 1: the length so far, the
// average segment and where the run stops for a turn of more than 30 degrees or a segment
// longer than six averages.
void Ccnvrltoarc::AddStepAt(const Cwbflagposlist& candidate, int k) {
    Cwbflagposref at = candidate.At(k);
    // The candidate's points are the converted list's, so its segments are measured there.
    const bool measured = &candidate == &m_candidate && m_segmentsOf != nullptr &&
                          static_cast<std::size_t>(k) < m_sourceCount;
    Segment own;
    if (!measured) {
        own.a = PointAt(candidate, k - 1);
        own.b = Cwbpos(at->x, at->y);
        own.same = cnv_point_equal(own.b, own.a) != 0;
        own.length = cnv_distance(own.a, own.b);
    }
    const Segment& measure = measured ? SegmentTo(*m_segmentsOf, m_sources[static_cast<std::size_t>(k) - 1],
                                                  m_sources[static_cast<std::size_t>(k)])
                                      : own;
    StepBy(k, at->x, at->y, measure);
}

bool Ccnvrltoarc::Turns(const Segment* before, const Segment& measure) {
    if (before == nullptr) return false;
    // Two measured segments are told by their starts, the one before ending where this
    // one starts: a later start of the run that walks both has the turn at once.
    if (measure.turnAfter == before->from) return measure.turns;
    const bool turns = TurnsBetween(before->a, before->b, before->length, measure.a, measure.b, measure.length);
    // Only a measured segment before tells: another's start is -1. A segment of
    // another list than the converted one is a copy, told and forgotten.
    if (before->from >= 0) measure.turnAfter = before->from, measure.turns = turns;
    return turns;
}

void Ccnvrltoarc::StepBy(int k, double x, double y, const Segment& measure) {
    Step& step = m_steps[static_cast<std::size_t>(k)];
    const Step& before = m_steps[static_cast<std::size_t>(k) - 1];
    step.averaged = false;
    step.stops = false;
    step.average = 0.0;
    step.averagedSoFar = before.averagedSoFar;
    step.averageSoFar = before.averageSoFar;
    step.x = x;
    step.y = y;
    const double segment = measure.length;
    m_stepTotal += segment;
    step.total = m_stepTotal;
    if (measure.same) return;
    const bool turns = Turns(m_before, measure);
    if (turns) {
        step.stops = true;
    } else {
        step.averaged = true;
        step.average = m_stepTotal / k;
        step.stops = cnv_compare(6.0 * step.average, segment) == -1;
        step.averagedSoFar = true;
        step.averageSoFar = step.average;
    }
    if (step.stops && m_firstStop < 0) m_firstStop = k;
    if (measure.from >= 0) {
        m_before = &measure;
    } else {
        m_previous = measure;
        m_before = &m_previous;
    }
}

namespace {

// Whether the directions from the centre to two points, in degrees as cnv_direction_deg
// gives them, surely differ by 2 degrees or more, told by the angle between the two rays
// without the arc cosines: a gap as wide as the circle's turn is at least that angle.
// False where it may not, and for a point too near the centre to have a direction of its
// own, so that the caller works out the directions.
[[gnu::always_inline]] inline bool SurelyTwoDegreesApart(const Cwbpos& centre, double ux, double uy, const Cwbpos& q) {
    static const double kTan = std::tan(2.001 * M_PI / 180.0);
    const double vx = q.x - centre.x, vy = q.y - centre.y;
    // Two NaN offsets pass on, to a NaN dot product that is no sign either.
    if (!EitherBeyond(vx, vy, 1e-4)) return false;
    const double dot = ux * vx + uy * vy, cross = ux * vy - uy * vx;
    return dot <= 0.0 || std::fabs(cross) > kTan * dot;
}

double SegmentDistance(const Cwbpos& p, const Cwbpos& a, const Cwbpos& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l2 = dx * dx + dy * dy;
    double s = l2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.0;
    s = s > 1.0 ? 1.0 : (s > 0.0 ? s : 0.0);
    const double qx = a.x + s * dx - p.x, qy = a.y + s * dy - p.y;
    return std::sqrt(qx * qx + qy * qy);
}

// Only a long walk is done in blocks, and its first points are looked at one by one: short
// candidates and a sense told at the second point, by far the most, cost no bounds.
constexpr int kLongWalk = 48;
constexpr int kWalkedAlone = 8;
// A long walk asks whether any point can be off once its first two points are not.
constexpr int kAskedAfter = 2;
constexpr int kLeastLevel = 2;
// The first test of a start walks its points one by one, as FirstTestStops reads them.
static_assert(kMinCandidate - 2 < kLongWalk);

}  // namespace

void Ccnvrltoarc::GrowBlocks(int count) {
    for (int k = m_blocked; k < count; ++k) {
        // The blocks that point k completes, the smallest first.
        for (int level = 1; level < 31 && ((k + 1) & ((1 << level) - 1)) == 0; ++level) {
            if (static_cast<int>(m_widths.size()) < level) m_widths.emplace_back();
            double width = 0.0;
            if (level > 1) {
                const int size = 1 << level, first = k + 1 - size, middle = first + size / 2;
                const std::vector<double>& below = m_widths[static_cast<std::size_t>(level) - 2];
                const std::size_t left = static_cast<std::size_t>(first >> (level - 1));
                const Cwbpos a(m_steps[first].x, m_steps[first].y), b(m_steps[k].x, m_steps[k].y);
                // Each half lies within its width of its own segment, whose points lie
                // within the distance of its farther end from this block's segment.
                const double wl = below[left] + SegmentDistance(Cwbpos(m_steps[middle - 1].x, m_steps[middle - 1].y), a, b);
                const double wr = below[left + 1] + SegmentDistance(Cwbpos(m_steps[middle].x, m_steps[middle].y), a, b);
                width = wl > wr ? wl : wr;
                if (!(wl < HUGE_VAL) || !(wr < HUGE_VAL)) width = HUGE_VAL;
            }
            m_widths[static_cast<std::size_t>(level) - 1].push_back(width);
        }
    }
    if (count > m_blocked) m_blocked = count;
}

Ccnvrltoarc::Capsule Ccnvrltoarc::BlockAt(int level, int block) const {
    const int first = block << level, last = first + (1 << level) - 1;
    return {Cwbpos(m_steps[first].x, m_steps[first].y), Cwbpos(m_steps[last].x, m_steps[last].y),
            m_widths[static_cast<std::size_t>(level) - 1][static_cast<std::size_t>(block)]};
}

void Ccnvrltoarc::GrowBox(int count) {
    for (int k = m_boxCount; k < count; ++k) {
        const double x = m_steps[k].x, y = m_steps[k].y;
        if (k == 0) m_box = {x, x, y, y, true};
        if (!std::isfinite(x) || !std::isfinite(y)) m_box.finite = false;
        if (x < m_box.minX) m_box.minX = x;
        if (x > m_box.maxX) m_box.maxX = x;
        if (y < m_box.minY) m_box.minY = y;
        if (y > m_box.maxY) m_box.maxY = y;
    }
    if (count > m_boxCount) m_boxCount = count;
}

bool Ccnvrltoarc::BoxWithinTwoDegrees(const Box& box, const Cwbpos& centre) {
    if (!box.finite) return false;
    // Every point lies within rho of q, so its ray leaves the ray to q by at most
    // asin(rho / d), and two rays differ by at most twice that: under 1.96 degrees here,
    // far inside 2 degrees beyond the error of the directions worked out.
    const double qx = 0.5 * (box.minX + box.maxX), qy = 0.5 * (box.minY + box.maxY);
    const double hx = std::fmax(box.maxX - qx, qx - box.minX), hy = std::fmax(box.maxY - qy, qy - box.minY);
    const double rho = std::sqrt(hx * hx + hy * hy) * (1.0 + 1e-9);
    const double dx = qx - centre.x, dy = qy - centre.y;
    const double d = std::sqrt(dx * dx + dy * dy) * (1.0 - 1e-9);
    // Clear of the centre, and far enough from it for each ray to be known closely.
    const double scale = std::fabs(centre.x) + std::fabs(centre.y) + std::fmax(std::fabs(box.minX), std::fabs(box.maxX)) +
                         std::fmax(std::fabs(box.minY), std::fabs(box.maxY));
    const double clearance = d - rho;
    if (!(clearance > 1e-3 && clearance > 1e-6 * scale && rho < 0.0171 * d)) return false;
    // Directions that do not wrap: all above the centre (0 to 180), all left of it (90 to
    // 270), or all below it with none so close to the direction 0 that its arc cosine is 0.
    if (box.maxY < centre.y || box.maxX < centre.x) return true;
    return box.minY > centre.y && box.minY - centre.y > 1e-6 * (box.maxX - centre.x);
}

void Ccnvrltoarc::BoxRingBounds(const Box& box, const Cwbpos& centre, double* least, double* most) {
    if (!box.finite) {
        *least = -HUGE_VAL, *most = HUGE_VAL;
        return;
    }
    const double nx = std::fmax(std::fmax(box.minX - centre.x, centre.x - box.maxX), 0.0);
    const double ny = std::fmax(std::fmax(box.minY - centre.y, centre.y - box.maxY), 0.0);
    const double fx = std::fmax(std::fabs(box.minX - centre.x), std::fabs(box.maxX - centre.x));
    const double fy = std::fmax(std::fabs(box.minY - centre.y), std::fabs(box.maxY - centre.y));
    *least = std::sqrt(nx * nx + ny * ny);
    *most = std::sqrt(fx * fx + fy * fy);
    if (std::isnan(*least) || std::isnan(*most)) *least = -HUGE_VAL, *most = HUGE_VAL;
}

void Ccnvrltoarc::RingBounds(const Capsule& block, const Cwbpos& centre, double* least, double* most) {
    *least = SegmentDistance(centre, block.a, block.b) - block.width;
    *most = std::fmax(cnv_distance(centre, block.a), cnv_distance(centre, block.b)) + block.width;
    if (std::isnan(*least) || std::isnan(*most)) *least = -HUGE_VAL, *most = HUGE_VAL;
}

bool Ccnvrltoarc::PointInCone(const Cwbpos& p, const Cone& cone, double limit) {
    const double vx = p.x - cone.centre.x, vy = p.y - cone.centre.y;
    // Far enough from the centre for its ray to be known closely, and on the first
    // point's side of the direction 0 where that one is near it.
    const double scale = std::fabs(cone.centre.x) + std::fabs(cone.centre.y) + std::fabs(p.x) + std::fabs(p.y);
    if (!(EitherBeyond(vx, vy, 1e-4) && std::fabs(vx) + std::fabs(vy) > 1e-6 * scale)) return false;
    // Past the centre in y, a point whose y offset is too small to move its arc cosine
    // from 0 has the direction 0, not one near 360: it must lie clear of the direction 0.
    if (cone.side < 0 && !(p.y < cone.centre.y)) return false;
    if (cone.side > 0 && !(p.y - cone.centre.y > 1e-7 * std::fabs(vx))) return false;
    const double dot = cone.ux * vx + cone.uy * vy, cross = cone.ux * vy - cone.uy * vx;
    // tan of the ray's angle at most `limit`, so the angle is too.
    return dot > 0.0 && std::fabs(cross) <= limit * dot;
}

bool Ccnvrltoarc::InCone(const Capsule& block, const Cone& cone) {
    // A point of the block is within the width of a point q of the segment, so its ray
    // leaves q's by at most asin(width / |q - centre|); the rays to the segment's points
    // lie between those to its ends, inside the cone when both are.
    const Cwbpos& centre = cone.centre;
    const double scale = std::fabs(centre.x) + std::fabs(centre.y) + std::fabs(block.a.x) + std::fabs(block.a.y) +
                         std::fabs(block.b.x) + std::fabs(block.b.y);
    const double clearance = SegmentDistance(centre, block.a, block.b) - block.width;
    if (!(clearance > 1e-4 && clearance > 1e-6 * scale)) return false;
    const double spread = block.width / clearance;
    if (!(spread <= 0.1)) return false;
    const double limit = cone.angle - 1.01 * spread;  // asin x <= 1.01 x up to 0.1
    if (!(limit > 0.0)) return false;
    if (cone.side != 0) {
        const double slack = block.width * (1.0 + 1e-9) + 1e-9 * scale;
        const double low = std::fmin(block.a.y, block.b.y) - slack, high = std::fmax(block.a.y, block.b.y) + slack;
        const double across = std::fabs(block.a.x - centre.x) + std::fabs(block.b.x - centre.x) + block.width;
        if (cone.side < 0 ? !(high < centre.y) : !(low - centre.y > 1e-7 * across)) return false;
    }
    return PointInCone(block.a, cone, limit) && PointInCone(block.b, cone, limit);
}

template <class Clear, class Off, class None>
int Ccnvrltoarc::FirstOff(int from, int to, Clear clear, Off off, None none) {
    const bool blocks = to - from >= kLongWalk;
    for (int k = from; k <= to; ++k) {
        if (blocks && k - from == kAskedAfter && none()) return to + 1;
        if (blocks && k - from >= kWalkedAlone) {
            // Built when the walk first gets this far: a sense is mostly told at once.
            if (k - from == kWalkedAlone) GrowBlocks(to + 1);
            // The largest whole block that starts at k and ends by `to`, then the smaller
            // ones that start there, until one is clear.
            int level = 0;
            while (level < 30 && (k & ((2 << level) - 1)) == 0 && k + (2 << level) - 1 <= to) ++level;
            for (; level >= kLeastLevel; --level)
                if (clear(level, k >> level)) break;
            if (level >= kLeastLevel) {
                k += (1 << level) - 1;
                continue;
            }
        }
        if (off(k)) return k;
    }
    return to + 1;
}

void Ccnvrltoarc::TestArc(const Cwbflagposlist& candidate, int* stop, int* arc) {
    const int m = candidate.GetCount();
    if (m < 1) {
        *stop = 0;
        *arc = 0;
        return;
    }
    // A step is worked out once for a point of the candidate, and all are here before the
    // test: they depend on the points before them only. Another list than the pass's own
    // candidate has its steps worked out anew.
    if (&candidate != &m_candidate) ClearSteps(candidate);
    if (m_stepsOf != &candidate || m_stepCount < static_cast<std::size_t>(m)) StepAt(candidate, m - 1);
    TestSteps(m, stop, arc);
}

void Ccnvrltoarc::TestSteps(int m, int* stop, int* arc) {
    *stop = 1;
    *arc = 0;
    const Step* steps = m_steps.data();
    auto at = [steps](int k) { return Cwbpos(steps[k].x, steps[k].y); };
    const Cwbpos first = at(0);
    Cwbpos centre;
    int ok = 0;
    cnv_circle_3p(at(static_cast<int>(0.1 * m)), at(static_cast<int>(0.5 * m)), at(static_cast<int>(0.9 * m)), &centre,
                  &ok);
    if (!ok) {
        *stop = 0;
        return;
    }
    m_centre.Set(centre.x, centre.y);
    const Ring ring(centre, first, m_arcOptions->positionTolerance);
    const double r = ring.r, t = ring.t;
    m_radius = r;
    // The walk leaves at the first point off the circle or at the first step the run
    // stops at, which does not depend on the circle; the average segment is the last one
    // set on the way.
    const int stopsAt = m_firstStop >= 1 && m_firstStop < m ? m_firstStop : -1;
    const int walked = stopsAt > 0 ? stopsAt : m - 1;
    const double inner = r - t, outer = r + t;
    // A point is off this circle by at most its distance off the earlier circle walked
    // plus how far the centre and the radius moved since: where that bound, with a margin
    // far above the rounding of either measure, stays within the tolerance, the points
    // already walked are on this circle too and only the new ones are walked.
    int from = 1;
    bool near = false;
    if (m_nearCount >= 1) {
        const double mx = centre.x - m_nearCentre.x, my = centre.y - m_nearCentre.y;
        const double moved = std::sqrt(mx * mx + my * my) + std::fabs(r - m_nearRadius);
        // The greater, a NaN passed over as std::fmax does it, without its call: only
        // compared below, where the sign of a zero tells nothing.
        const double outside = std::sqrt(m_nearMax2) - m_nearRadius, inside = m_nearRadius - std::sqrt(m_nearMin2);
        const double off = std::isnan(outside) ? inside : (std::isnan(inside) || outside > inside ? outside : inside);
        const double margin = 1e-9 * (r + m_nearRadius + t + moved);
        if (off + moved + margin <= t) {
            near = true;
            from = (m_nearCount < walked ? m_nearCount : walked) + 1;
        }
    }
    if (!near) {
        m_nearCentre = centre;
        m_nearRadius = r;
        m_nearMin2 = HUGE_VAL;
        m_nearMax2 = -HUGE_VAL;
        m_nearCount = 0;
    }
    // Points up to `last` whose distances from a centre `bounds` tells pass whole where all
    // lie well inside the ring; the bounds of their distances from the earlier circle join
    // those of the points walked.
    auto ringHolds = [&](auto bounds, int last) {
        double least = 0, most = 0;
        bounds(centre, &least, &most);
        // Far above the rounding of the bounds, which grows with the coordinates and the
        // radius, and far below the tolerance even on a circle of a billion points' radius.
        const double margin = 1e-12 * (std::fabs(centre.x) + std::fabs(centre.y) + r + t + most);
        if (!(least - margin > inner && most + margin < outer)) return false;
        if (last > m_nearCount) {
            if (near) bounds(m_nearCentre, &least, &most);
            least = std::fmax(least - margin, 0.0);
            most += margin;
            m_nearMin2 = std::fmin(m_nearMin2, least * least);
            m_nearMax2 = std::fmax(m_nearMax2, most * most);
            m_nearCount = last;
        }
        return true;
    };
    auto ringClear = [&](int level, int block) {
        const Capsule capsule = BlockAt(level, block);
        return ringHolds([&](const Cwbpos& c, double* least, double* most) { RingBounds(capsule, c, least, most); },
                         ((block + 1) << level) - 1);
    };
    // Every point up to the walk's end at once, bounded by their box: a long, nearly
    // straight run on a huge circle lies in a thin box along it.
    auto noneOffRing = [&] {
        GrowBox(walked + 1);
        return ringHolds([&](const Cwbpos& c, double* least, double* most) { BoxRingBounds(m_box, c, least, most); },
                         walked);
    };
    auto offRing = [&](int k) {
        const double d2 = Distance2(centre, steps[k].x, steps[k].y);
        if (k > m_nearCount) {
            double n2 = d2;
            if (near) {
                const double nx = m_nearCentre.x - steps[k].x, ny = m_nearCentre.y - steps[k].y;
                n2 = nx * nx + ny * ny;
            }
            // A point of no distance leaves no bound.
            if (n2 < m_nearMin2) m_nearMin2 = n2;
            if (std::isnan(n2))
                m_nearMax2 = HUGE_VAL;
            else if (n2 > m_nearMax2)
                m_nearMax2 = n2;
            m_nearCount = k;
        }
        return ring.Off(d2);
    };
    if (const int k = FirstOff(from, walked, ringClear, offRing, noneOffRing); k <= walked) {
        if (steps[k - 1].averagedSoFar) m_averageSegment = steps[k - 1].averageSoFar;
        return;
    }
    if (steps[walked].averagedSoFar) m_averageSegment = steps[walked].averageSoFar;
    if (stopsAt > 0) return;
    TestSense(m, centre, r, steps[m - 1].total, at, stop, arc);
}

template <class At>
void Ccnvrltoarc::TestSense(int m, const Cwbpos& centre, double r, double total, At at, int* stop, int* arc) {
    const Cwbpos first = at(0);
    // The first point's direction a0 is worked out only where the cosine of its ray cannot
    // tell what is asked of it.
    double a0 = 0.0;
    bool a0Known = false;
    auto firstDirection = [&] {
        if (!a0Known) a0 = cnv_direction_deg(centre, first), a0Known = true;
        return a0;
    };
    // The first point whose direction is 2 degrees or more from the first's; the first
    // point's own is a0 itself. Blocks within 1.998 degrees of it on either side hold
    // none, where a0 is far enough from 0 for no direction near it to wrap round.
    const double ux = first.x - centre.x, uy = first.y - centre.y;
    const bool firstApart = EitherBeyond(ux, uy, 1e-4);
    // The ray to the first point is known as closely as the others.
    const bool coned = firstApart && std::fabs(ux) + std::fabs(uy) >
                                         1e-6 * (std::fabs(centre.x) + std::fabs(centre.y) + std::fabs(first.x) + std::fabs(first.y));
    // The cosine whose arc cosine gives a0 (or 360 less it, for a first point past the
    // centre in y), worked out as cnv_direction_rad does: compared with a margin far beyond
    // the rounding of either, it places a0 against a bound.
    const double firstLength = std::sqrt(ux * ux + uy * uy);
    const double cosine = ux / firstLength;
    const bool pastCentre = centre.y - first.y < 0;
    // Within 1.998 degrees of it, on the side of the direction 0 that the first point
    // is on where a0 is near 0 or 360, a point's direction differs from a0 by less than 2.
    static const double kCosNearZero = std::cos(2.6 * M_PI / 180.0) - 1e-12;
    int side = 0;
    if (!(coned && cosine < kCosNearZero)) side = firstDirection() < 2.5 ? -1 : (firstDirection() > 357.5 ? 1 : 0);
    const Cone cone{centre, ux, uy, 1.998 * M_PI / 180.0, side};
    auto coneClear = [&](int level, int block) { return coned && InCone(BlockAt(level, block), cone); };
    auto apart = [&](int k) {
        const Cwbpos pk = at(k);
        if (firstApart && SurelyTwoDegreesApart(centre, ux, uy, pk)) return true;
        if (coned && PointInCone(pk, cone, cone.angle)) return false;
        return std::fmod(std::fabs(firstDirection() - cnv_direction_deg(centre, pk)), 360.0) >= 2.0;
    };
    // A run whose points all lie within a narrow cone from the centre has none 2 degrees
    // from the first: a long, nearly straight run is told so without its points.
    auto noneApart = [&] {
        GrowBox(m);
        return BoxWithinTwoDegrees(m_box, centre);
    };
    const int turn = FirstOff(1, m - 1, coneClear, apart, noneApart);
    if (turn >= m) {
        *stop = 0;
        return;
    }
    const Cwbpos last = at(m - 1);
    const Cwbpos pk = at(turn);
    // The quarter of a0 (0: below 45 or from 315, 1: below 135, 2: below 225, 3: the rest).
    static const double kCos45 = std::sqrt(0.5);
    int quarter;
    if (coned && cosine > kCos45 + 1e-12)
        quarter = 0;
    else if (coned && std::fabs(cosine) < kCos45 - 1e-12)
        quarter = pastCentre ? 3 : 1;
    else if (coned && cosine < -kCos45 - 1e-12)
        quarter = 2;
    else {
        const double a = firstDirection();
        quarter = a < 45 || a >= 315 ? 0 : a < 135 ? 1 : a < 225 ? 2 : 3;
    }
    bool clockwise;
    if (quarter == 0)
        clockwise = pk.y > first.y;
    else if (quarter == 1)
        clockwise = pk.x > first.x;
    else if (quarter == 2)
        clockwise = pk.y < first.y;
    else
        clockwise = pk.x < first.x;
    m_counterClockwise = clockwise ? 0 : 1;
    const double tolerance = m_arcOptions->lengthTolerance;
    // The sweep in hundredths lies within 0.04 degrees of the angle between the rays to
    // the first and the last point, turned the arc's way, which a near arc cosine gives to
    // far less than that (2e-6 degrees). Where the length surely passes or fails by more, and the sweep is
    // surely no zero, neither end's direction is worked out; the angle of an arc is read
    // from them once the search records it.
    const double wx = last.x - centre.x, wy = last.y - centre.y;
    const bool lastApart = (std::fabs(wx) > 1e-4 || std::fabs(wy) > 1e-4) &&
                           std::fabs(wx) + std::fabs(wy) >
                               1e-6 * (std::fabs(centre.x) + std::fabs(centre.y) + std::fabs(last.x) + std::fabs(last.y));
    if (coned && lastApart && std::isfinite(r) && r > 0.0 && tolerance >= 0.0 && tolerance < 100.0 &&
        !cnv_point_equal(first, last)) {
        const double lastLength = std::sqrt(wx * wx + wy * wy);
        double g = (ux * wx + uy * wy) / (firstLength * lastLength);
        g = g > 1.0 ? 1.0 : (g < -1.0 ? -1.0 : g);
        const double between = cnv_arc_cosine_near(g) * 180.0 / M_PI;
        if (between >= 0.1 && between <= 179.9) {
            // Turned the way the directions grow when the cross product on the page is
            // negative (y points down).
            const double grown = ux * wy - uy * wx < 0.0 ? between : 360.0 - between;
            const double swept = m_counterClockwise ? grown : 360.0 - grown;
            auto least = [&](double sweep) {
                const double length = sweep * M_PI / 180.0 * r;
                return length - length * tolerance / 100.0;
            };
            const double low = least(swept - 0.06), high = least(swept + 0.06);
            if (std::isfinite(low) && std::isfinite(high)) {
                if (total < low * (1.0 - 1e-9)) {
                    m_fullCircle = 0;
                    return;
                }
                if (total >= high * (1.0 + 1e-9)) {
                    m_fullCircle = 0;
                    m_arcEnds = {false, m_counterClockwise, centre, first, last};
                    *stop = 0;
                    *arc = 1;
                    return;
                }
            }
        }
    }
    const double a1 = cnv_direction_deg(centre, last);
    if (m_counterClockwise)
        m_angle.SetStartEnd(firstDirection(), a1);
    else
        m_angle.SetStartEnd(a1, firstDirection());
    m_arcEnds.known = true;
    double swept = m_angle.GetSweep();
    if (cnv_point_equal(first, last) || swept == 0.0) {
        m_fullCircle = 1;
        swept = 360.0;
    } else {
        m_fullCircle = 0;
    }
    const double length = swept * M_PI / 180.0 * r;
    if (total < length - length * tolerance / 100.0) return;
    *stop = 0;
    *arc = 1;
}

Cwbangle Ccnvrltoarc::AngleOf(const ArcEnds& ends) {
    const double a0 = cnv_direction_deg(ends.centre, ends.first), a1 = cnv_direction_deg(ends.centre, ends.last);
    Cwbangle angle;
    if (ends.counterClockwise)
        angle.SetStartEnd(a0, a1);
    else
        angle.SetStartEnd(a1, a0);
    return angle;
}

void Ccnvrltoarc::CheckArcEnds(const Cwbflagposlist& points, int first, int last, int* accepted) {
    *accepted = 1;
    if (m_fullCircle) return;
    const int n = points.GetCount();
    const double limit = 6.0 * m_averageSegment;
    auto turns = [&](int k) {
        return TurnDifference(cnv_direction_deg(PointAt(points, k - 1), PointAt(points, k)),
                              cnv_direction_deg(PointAt(points, k), PointAt(points, k + 1))) > 30.0;
    };
    auto gapFails = [&](double angle, int end, int neighbour) {
        const Cwbpos x = OnCircle(m_centre, m_radius, angle);
        const Cwbpos q = PointAt(points, neighbour);
        return std::fabs(cnv_distance(x, q) - cnv_distance(PointAt(points, end), q)) > m_arcOptions->gapTolerance;
    };
    const bool startBoundary = first == 0 || points.At(first)->flag == kFlagMove ||
                               (first + 1 < n && turns(first)) ||
                               cnv_distance(PointAt(points, first - 1), PointAt(points, first)) > limit;
    bool failed = false;
    if (!startBoundary)
        failed = gapFails(m_counterClockwise ? m_angle.GetStart() : m_angle.GetEnd(), first, first - 1);
    const bool lastBoundary = last + 1 >= n || points.At(last + 1)->flag == kFlagMove || (last > 0 && turns(last)) ||
                              cnv_distance(PointAt(points, last), PointAt(points, last + 1)) > limit;
    if (!lastBoundary && gapFails(m_counterClockwise ? m_angle.GetEnd() : m_angle.GetStart(), last, last + 1))
        failed = true;
    *accepted = (startBoundary && lastBoundary) || !failed ? 1 : 0;
}
