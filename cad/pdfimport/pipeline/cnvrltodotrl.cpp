/*
 * Turns rows of short strokes in solid polylines into single lines that carry a dash pattern.
 * ConvertChain walks the chain, and ConvertShape has PrepareStrokes normalise a path before it
 * asks FindDashRow for rows along it. FindDashRow leaves its result in m_rowStart, m_rowEnd and
 * m_pattern, which the next call overwrites, so MakeDashedShape has to run straight after a hit.
 * m_penWidth must be set before any of this, because it decides which strokes count as dots.
 * Negative return values are errors and stop the pass.
 */
#include "cad/pdfimport/pipeline/cnvrltodotrl.h"

#include <cmath>
#include <new>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figregion.h"

namespace {

// A subpath of exactly two points as a segment.
bool StrokeOf(const Cfigflagpointstbl& path, int i, Cmyfigline* stroke) {
    const Cwbflagposlist* sub = path.Sub(i);
    if (sub == nullptr || sub->GetCount() != 2) return false;
    stroke->start.Set(sub->At(0)->x, sub->At(0)->y);
    stroke->end.Set(sub->At(1)->x, sub->At(1)->y);
    return true;
}

// Empties the subpath first, so callers must pass coordinates by value or read them beforehand.
int SetStroke(Cwbflagposlist* sub, double x1, double y1, double x2, double y2) {
    sub->RemoveAll();
    int r = sub->AddPoint(kFlagMove, x1, y1);
    if (r >= 0) r = sub->AddPoint(kFlagLine, x2, y2);
    return r < 0 ? r : 0;
}

}  // namespace

bool Ccnvrltodotrl::IsDot(const Cmyfigline& stroke) const {
    return cnv_compare(m_penWidth, stroke.Length()) >= 0;
}

// The point by which a stroke is lined up with its row. PrepareStrokes widens a dot evenly about
// its centre, so the midpoint gives the drawn position back: a dot at x = 10 with pen width 2 runs
// from 9 to 11.
Cwbpos Ccnvrltodotrl::ReferenceOf(const Cmyfigline& stroke) const {
    return IsDot(stroke) ? stroke.Midpoint() : Cwbpos(stroke.start.x, stroke.start.y);
}

int Ccnvrltodotrl::ConvertChain(Cfigcininfo* chain) {
    if (chain == nullptr || m_dashOptions == nullptr || !m_dashOptions->enabled) return 0;
    // ConvertShape sets the next node itself, since it may remove the current one.
    for (Ccindata* node = chain->GetFirst(); node != nullptr;) {
        const int r = ConvertShape(chain, node, &node);
        if (r < 0) return r;
    }
    return 0;
}

bool Ccnvrltodotrl::Converts(const Cfigcom* figure) const {
    // The unsigned cast lets kinds 0 and 1 through and turns negative ones into huge values. The
    // -2 set by MakeDashedShape therefore fails here, so a walk that reaches an inserted line
    // passes over it.
    return m_dashOptions != nullptr && m_dashOptions->enabled && figure != nullptr && figure->kind == kFigRegline &&
           static_cast<unsigned>(figure->pen.lineKind.kind) < 2u;
}

int Ccnvrltodotrl::ConvertShape(Cfigcininfo* chain, Ccindata* node, Ccindata** following) {
    *following = node->GetNext();
    Cfigcom* figure = chain->ShapeOf(node);
    if (!Converts(figure)) return 0;
    // Taken before anything is inserted, so if the node goes, the walk resumes behind the new
    // dashed lines.
    Ccindata* next = node->GetNext();
    auto* shape = static_cast<Cfigregline*>(figure);
    // PrepareStrokes widens dots by this width and IsDot compares against it, so it has to be set
    // first.
    m_penWidth = shape->pen.width;
    int r = PrepareStrokes(&shape->path);
    if (r < 0) return r;
    Ccindata* insertion = node;
    // A row's strokes leave the path; a row is looked for after the last one as if
    // they had gone at once, so the path closes up once at the end.
    std::vector<char> taken;
    for (int i = 0; i < shape->path.GetCount();) {
        int end = i;
        r = FindDashRow(shape->path, i, &end);
        if (r < 0) return r;
        if (end == i) {
            ++i;
            continue;
        }
        Cfigregline* dashed = MakeDashedShape(*shape, &r);
        if (dashed == nullptr) return r;
        // Each line goes in after the previous one, which keeps the rows in path order. Until the
        // insertion succeeds the new shape still belongs to this method.
        Ccindata* placed = chain->InsertNode(insertion, Ccininfo::kAfter, kFigRegline, dashed, &r);
        if (placed == nullptr) {
            delete dashed;
            return r < 0 ? r : -201;
        }
        insertion = placed;
        if (taken.empty()) taken.assign(static_cast<std::size_t>(shape->path.GetCount()), 0);
        for (int k = i; k < end; ++k) taken[static_cast<std::size_t>(k)] = 1;
        i = end;
    }
    if (!taken.empty()) {
        int written = 0;
        const int count = shape->path.GetCount();
        // Closes the gaps in place: with 8 subpaths and a row at 1 to 5, subpaths 0, 6 and 7 move
        // to slots 0 to 2. The slots left over hold pointers already moved or deleted, so they are
        // dropped through the base table as plain numbers.
        for (int k = 0; k < count; ++k) {
            Cwbflagposlist* sub = shape->path.Sub(k);
            if (taken[static_cast<std::size_t>(k)]) {
                delete sub;
                continue;
            }
            shape->path.Clongtbl::SetAt(written++, reinterpret_cast<Clongval>(sub));
        }
        while (shape->path.GetCount() > written) shape->path.Clongtbl::RemoveAt(shape->path.GetCount() - 1);
    }
    // Also reached when the path had no subpaths to begin with. The shape is deleted separately
    // from its node.
    if (shape->path.GetCount() == 0) {
        chain->RemoveNode(node);
        delete shape;
        *following = next;
    } else {
        // Bounds set from the same points would come out the same.
        if (!m_boundsKnown || m_pointsChanged || !taken.empty()) shape->UpdateRect();
        *following = node->GetNext();
    }
    return 0;
}

// Works in a fixed order: split, flatten straight runs, then treat dots. Flattening can produce a
// stroke of zero length, which the last loop then widens like any other dot.
int Ccnvrltodotrl::PrepareStrokes(Cfigflagpointstbl* path) {
    m_pointsChanged = false;
    // Only a path with a start point inside a subpath needs splitting.
    bool inner = false;
    for (int i = 0; i < path->GetCount() && !inner; ++i) {
        const Cwbflagposlist* sub = path->Sub(i);
        const int n = sub->GetCount();
        for (int k = 1; k < n && !inner; ++k) inner = sub->Flag(k) == kFlagMove;
    }
    int r = 0;
    if (inner) {
        Cfigflagpointstbl split;
        r = cnv_split_subpaths(*path, &split);
        if (r < 0) return r;
        // The split subpaths are whole: the room their growth left goes back, as they
        // may stay in the shape until it is written.
        for (int i = 0; i < split.GetCount(); ++i) split.Sub(i)->ShrinkToFit();
        path->RemoveAll();
        r = cnv_move_subpaths(path, &split);
        if (r < 0) return r;
    }

    for (int i = 0; i < path->GetCount(); ++i) {
        Cwbflagposlist* sub = path->Sub(i);
        const int n = sub->GetCount();
        if (n < 3) continue;
        // A subpath along an axis without curve points becomes one stroke; most turn off
        // the axis at their first segment and are not looked at further.
        const Cwbpos* points = sub->Coordinates();
        const Cwbpos* first = &points[0];
        const int axis = points[1].x == first->x ? 0 : (points[1].y == first->y ? 1 : -1);
        if (axis < 0) continue;
        bool straight = true, curve = false;
        double lo = axis == 0 ? first->y : first->x, hi = lo;
        for (int k = 0; k < n; ++k) {
            const Cwbpos* p = &points[k];
            if (sub->Flag(k) == kFlagBezier) curve = true;
            if ((axis == 0 ? p->x != first->x : p->y != first->y)) straight = false;
            const double along = axis == 0 ? p->y : p->x;
            if (along < lo) lo = along;
            if (along > hi) hi = along;
        }
        if (curve || !straight) continue;
        const double firstAlong = axis == 0 ? first->y : first->x;
        const double lastAlong = axis == 0 ? sub->At(n - 1)->y : sub->At(n - 1)->x;
        // The stroke spans the full extent but keeps the overall sense of travel. Values 0, 10, 4
        // along the axis give 0 to 10, while 0, 10, 0 gives 10 to 0, because the last value is not
        // greater than the first.
        const double from = lastAlong > firstAlong ? lo : hi;
        const double to = lastAlong > firstAlong ? hi : lo;
        const double fixed = axis == 0 ? first->x : first->y;
        m_pointsChanged = true;
        r = axis == 0 ? SetStroke(sub, fixed, from, fixed, to) : SetStroke(sub, from, fixed, to, fixed);
        if (r < 0) return r;
    }

    Cwbpos remembered(-1, -1);
    for (int i = 0; i < path->GetCount(); ++i) {
        Cwbflagposlist* sub = path->Sub(i);
        if (sub->GetCount() != 2) continue;
        Cwbflagposref a = sub->At(0);
        Cwbflagposref b = sub->At(1);
        if (cnv_point_equal(*a, *b)) {
            m_pointsChanged = true;
            // A dot exactly where the previous two-point stroke ended is dropped; left in, two
            // dots on one spot would give FindDashRow no direction. Stepping i back keeps the
            // subpath that moves into this slot from being skipped.
            if (i > 0 && a->x == remembered.x && a->y == remembered.y) {
                path->RemoveItemAt(i--);
                continue;
            }
            // Copied out because SetStroke empties the subpath.
            const double x = a->x, y = a->y;
            remembered.Set(x, y);
            r = SetStroke(sub, x - m_penWidth / 2, y, x + m_penWidth / 2, y);
            if (r < 0) return r;
        } else {
            remembered.Set(b->x, b->y);
        }
    }
    return 0;
}

// Collects strokes from first until one breaks the row, then tests them as a whole. On success
// rowEnd is one past the last stroke; otherwise it equals first. No shorter run is tried, so the
// caller starts again one stroke further on.
int Ccnvrltodotrl::FindDashRow(const Cfigflagpointstbl& path, int first, int* rowEnd) {
    *rowEnd = first;
    m_segments.RemoveAll();
    Cmyfigline previous;
    for (int k = first; k < path.GetCount(); ++k) {
        Cmyfigline stroke;
        if (!StrokeOf(path, k, &stroke)) break;
        const Cwbpos reference = ReferenceOf(stroke);
        if (k == first) {
            m_rowStart.Set(reference.x, reference.y);
        } else {
            if (k == first + 1) {
                if (cnv_point_equal(reference, m_rowStart)) break;
                m_direction = cnv_direction_deg(m_rowStart, reference);
            }
            // Strokes that touch have no gap between them and cannot belong to one dash row.
            if (cnv_point_equal(previous.end, stroke.start)) break;
            if (k > first + 1 &&
                cnv_angle_diff(m_direction, cnv_direction_deg(m_rowStart, reference)) >= m_dashOptions->directionTolerance)
                break;
            // Dots are exempt because a widened dot lies horizontally whichever way the row runs.
            if (!IsDot(stroke) && cnv_angle_diff(m_direction, stroke.Direction()) >= 15.0) break;
        }
        const int r = m_segments.AddLine(stroke);
        if (r < 0) return r;
        previous.CopyFrom(stroke);
    }
    const int d = m_segments.GetCount();
    if (d < 5) return 0;
    const Cmyfigline* last = m_segments.Line(d - 1);
    const Cwbpos end = IsDot(*last) ? last->Midpoint() : Cwbpos(last->end.x, last->end.y);
    m_rowEnd.Set(end.x, end.y);
    const Cmyfigline* one = m_segments.Line(0);
    const Cmyfigline* two = m_segments.Line(1);
    // The row must be at least four times as long as its first dash and gap. With dashes of 6 and
    // gaps of 3, five strokes span 42, and 42 / 4 = 10.5 is not below 9.
    if (cnv_distance(m_rowStart, m_rowEnd) / 4.0 < one->Length() + cnv_distance(one->end, two->start)) return 0;
    int found = 0;
    int r = FindPattern(0, &found);
    // A second try starts at the second stroke, so a first stroke of odd length does not spoil the
    // row.
    if (r >= 0 && !found) r = FindPattern(1, &found);
    if (r < 0) return r;
    if (found) *rowEnd = first + d;
    return 0;
}

// Grows the pattern by one dash and gap at a time and tests it after each step, so the shortest
// match wins. Strokes 6, 1, 6, 1, 6 with gaps of 3 fail as {6, 3}, since 1 is too far from 6, and
// match as {6, 3, 1, 3}.
int Ccnvrltodotrl::FindPattern(int first, int* found) {
    *found = 0;
    m_pattern.RemoveAll();
    // The limit is checked before a pair is added, so a limit of 12 allows 12 values.
    for (int b = first; m_pattern.GetCount() < m_dashOptions->maxPatternValues; ++b) {
        if (b + 1 >= m_segments.GetCount()) return 0;
        const Cmyfigline* segment = m_segments.Line(b);
        const double dash = segment->Length();
        const double gap = cnv_distance(segment->end, m_segments.Line(b + 1)->start);
        if (dash <= 0 || gap <= 0) return 0;
        int r = m_pattern.Add(dash);
        if (r >= 0) r = m_pattern.Add(gap);
        if (r < 0) return r;
        int repeats = 0;
        r = PatternRepeats(first, &repeats);
        if (r < 0) return r;
        if (repeats) {
            *found = 1;
            return 0;
        }
    }
    return 0;
}

int Ccnvrltodotrl::PatternRepeats(int first, int* repeats) const {
    *repeats = 0;
    const int n = m_pattern.GetCount();
    const int d = m_segments.GetCount();
    const double t = m_dashOptions->patternTolerance;
    auto near = [&](double value, int j) { return std::fabs(value - m_pattern.GetValue(j, nullptr)) <= t; };
    if (!near(m_segments.Line(first)->Length(), 0)) return 0;
    if (n >= d) return 0;
    // Even indices hold dashes and odd ones gaps. The first dash was compared above, so the walk
    // begins with the gap at index 1.
    int j = 1;
    Cfigpoint previousEnd = m_segments.Line(first)->end;
    // Stops before the last stroke, so neither it nor the gap ahead of it is compared, and a row
    // may end in a shortened dash.
    for (int k = first + 1; k <= d - 2; ++k) {
        const Cmyfigline* segment = m_segments.Line(k);
        if (!near(cnv_distance(previousEnd, segment->start), j)) return 0;
        j = (j + 1) % n;
        if (!near(segment->Length(), j)) return 0;
        j = (j + 1) % n;
        previousEnd = segment->end;
    }
    *repeats = 1;
    return 0;
}

// Builds the line from the row state left by FindDashRow. The caller owns the result; error is
// written only when null is returned.
Cfigregline* Ccnvrltodotrl::MakeDashedShape(const Cfigregline& source, int* error) const {
    auto* line = new (std::nothrow) Cfigregline;
    if (line == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        *error = -201;
        return nullptr;
    }
    // Copies the common figure part, pen included; the path is built afresh below from the two row
    // ends.
    int r = source.Cfigcom::CopyTo(line, nullptr);
    line->kind = kFigRegline;
    if (r >= 0) r = line->path.AddEmpty();
    if (r >= 0) r = line->path.Sub(0)->AddPoint(kFlagMove, m_rowStart.x, m_rowStart.y);
    if (r >= 0) r = line->path.Sub(0)->AddPoint(kFlagLine, m_rowEnd.x, m_rowEnd.y);
    if (r >= 0) r = line->pen.lineKind.CopyFrom(m_pattern);
    if (r < 0) {
        delete line;
        *error = r;
        return nullptr;
    }
    line->pen.lineKind.kind = -2;
    line->pen.lineKind.baseKind = -2;
    line->UpdateRect();
    return line;
}
