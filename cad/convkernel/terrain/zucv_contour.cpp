/*
 * Chains loose 3D segments into contour lines and keeps the lines in rising order of height.
 * JoinLines splits the segments into groups of equal height and holds each group twice, sorted by
 * start x and by end x, so that a neighbour at either end is found by a range search. A segment
 * taken into a line is marked in both copies and never removed, which keeps indexes and sort order
 * valid while lines grow. Finished lines go through AddAlignment, which stores a copy at the right
 * place. Both list classes own their elements through raw pointers.
 */
#include "cad/convkernel/terrain/zucv_contour.h"

#include <cmath>
#include <cstring>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/slope_math.h"
#include "cad/kernel/calc/tolerance.h"

namespace {

// A used segment end carries this NaN in its y; the test compares bits, as a NaN never
// equals anything.
double UsedMark() { return GetQNaN(); }

bool IsUsed(double y) {
    const double mark = UsedMark();
    return std::memcmp(&y, &mark, sizeof y) == 0;
}

// Exact comparison is enough because twins are copies of one segment. A marked entry holds a NaN
// and equals nothing, so a used twin is not picked a second time.
bool Identical(const ZuCvDtLine3D& a, const ZuCvDtLine3D& b) {
    return a.start.x == b.start.x && a.start.y == b.start.y && a.start.z == b.start.z && a.end.x == b.end.x &&
           a.end.y == b.end.y && a.end.z == b.end.z;
}

// Marks the end-sorted twin of a start-sorted segment (or the other way round).
void MarkTwin(CZuCvDtLine3DArray& list, const ZuCvDtLine3D& segment, bool byEnd) {
    // The x range only narrows the search; several segments may share that x, so the full
    // comparison picks the twin. The mark goes into y and leaves the sort key x intact.
    const ZuCvIndexRange range = byEnd ? list.EqualEndXRange(segment) : list.EqualStartXRange(segment);
    for (int i = range.first; i < range.last; ++i) {
        if (Identical(list[i], segment)) {
            if (byEnd) {
                list[i].end.y = UsedMark();
            } else {
                list[i].start.y = UsedMark();
            }
            return;
        }
    }
}

}  // namespace

CZuCvContourLinesList::~CZuCvContourLinesList() { RemoveAll(); }

CZuCvDtLine3DArray& CZuCvContourLinesList::AddTail() {
    m_groups.push_back(new CZuCvDtLine3DArray);
    // The list holds pointers, so this reference stays valid when more groups are added, until
    // RemoveAll.
    return *m_groups.back();
}

void CZuCvContourLinesList::RemoveAll() {
    for (CZuCvDtLine3DArray* g : m_groups) delete g;
    m_groups.clear();
}

int CZuCvContourArray::Add(const CZuCvDtPoint3DArray& line) {
    m_lines.push_back(new CZuCvDtPoint3DArray(line));
    return GetCount() - 1;
}

void CZuCvContourArray::Insert(int index, const CZuCvDtPoint3DArray& line) {
    m_lines.insert(m_lines.begin() + index, new CZuCvDtPoint3DArray(line));
}

void CZuCvContourArray::RemoveAt(int start, int count) {
    // Erasing the pointers does not free the lines, so they are deleted first. The range must lie
    // within the list.
    for (int i = start; i < start + count; ++i) delete m_lines[static_cast<std::size_t>(i)];
    m_lines.erase(m_lines.begin() + start, m_lines.begin() + start + count);
}

void CZuCvContourArray::RemoveAll() {
    for (CZuCvDtPoint3DArray* l : m_lines) delete l;
    m_lines.clear();
}

// The height of a line is the z of its first point. With lines at 10 and 20, a line at 15 goes to
// index 1, and another at 20 goes behind the existing one. Returns the index, or -1 for a line
// without points.
int CZuCvContourArray::AddAlignment(const CZuCvDtPoint3DArray& line) {
    if (line.GetCount() == 0) {
        DebugAssert(0, "CZuCvContourArray::AddAlignmentで座標データが無いものを追加しようとしています。");
        return -1;
    }
    if (GetCount() == 0) {
        Add(line);
        return 0;
    }
    const double z = line[0].z;
    if (GetAt(0).GetCount() == 0) {
        DebugAssert(0, "CZuCvContourArray::AddAlignmentで既に座標データが無いものがあります。1");
    } else if (GetAt(0)[0].z > z) {
        Insert(0, line);
        return 0;
    }
    for (int i = 0; i + 1 < GetCount(); ++i) {
        if (GetAt(i).GetCount() == 0 || GetAt(i + 1).GetCount() == 0) {
            DebugAssert(0, "CZuCvContourArray::AddAlignmentで既に座標データが無いものがあります。2");
            continue;
        }
        if (z >= GetAt(i)[0].z && GetAt(i + 1)[0].z > z) {
            Insert(i + 1, line);
            return i + 1;
        }
    }
    return Add(line);
}

void CZuCvContourArray::PartLineZ(const CZuCvDtLine3DArray& segments, CZuCvContourLinesList& groups) const {
    for (int i = 0; i < segments.GetCount(); ++i) {
        const ZuCvDtLine3D& s = segments[i];
        bool placed = false;
        for (int g = 0; g < groups.GetCount(); ++g) {
            CZuCvDtLine3DArray& group = groups.GetAt(g);
            // The start height of a group's first segment stands for the whole group; the end
            // height is not looked at. Heights 10, 20, 10 give two groups.
            if (ZERO(group[0].start.z - s.start.z)) {
                group.Add(s);
                placed = true;
                break;
            }
        }
        if (!placed) groups.AddTail().Add(s);
    }
}

int CZuCvContourArray::JoinOneLine(CZuCvDtLine3DArray& segments, CZuCvDtPoint3DArray& line) const {
    int joined = 0;
    // Runs backwards so that a removal does not shift the segments still to be tried. One pass
    // does not return to a segment it has passed, even if a later join brings the line up to it.
    for (int i = segments.GetCount() - 1; i >= 0; --i) {
        const ZuCvDtLine3D s = segments[i];
        if (line.Join(&s)) {
            segments.RemoveAt(i, 1);
            joined = 1;
        }
    }
    return joined;
}

// Extends the line by one segment at the end that key marks, and returns 0 when none fits. Both
// ends of key hold the same point, so it serves the search by start and by end.
int CZuCvContourArray::JoinOneLineBS(CZuCvDtLine3DArray& byStart, CZuCvDtLine3DArray& byEnd,
                                     CZuCvDtPoint3DArray& line, int atFront, ZuCvDtLine3D& key) const {
    const ZuCvIndexRange starts = byStart.EqualStartXRange(key);
    for (int i = starts.first; i < starts.last; ++i) {
        ZuCvDtLine3D& s = byStart[i];
        if (IsUsed(s.start.y) || !ZERO(s.start.y - key.start.y)) continue;
        // The twin must be marked before this entry: once its own y is a NaN, the comparison would
        // no longer find the twin.
        MarkTwin(byEnd, s, true);
        if (atFront) {
            line.Insert(0, s.end);
        } else {
            line.Add(s.end);
        }
        // The far end of the segment just added becomes the point from which the next call
        // searches.
        key.start = key.end = s.end;
        s.start.y = UsedMark();
        return 1;
    }
    ZuCvDtLine3D endKey = key;
    const ZuCvIndexRange ends = byEnd.EqualEndXRange(endKey);
    for (int i = ends.first; i < ends.last; ++i) {
        ZuCvDtLine3D& s = byEnd[i];
        if (IsUsed(s.end.y) || !ZERO(s.end.y - key.start.y)) continue;
        MarkTwin(byStart, s, false);
        if (atFront) {
            line.Insert(0, s.start);
        } else {
            line.Add(s.start);
        }
        key.start = key.end = s.start;
        s.end.y = UsedMark();
        return 1;
    }
    return 0;
}

int CZuCvContourArray::JoinOneLineBS(CZuCvDtLine3DArray& byStart, CZuCvDtLine3DArray& byEnd,
                                     CZuCvDtPoint3DArray& line) const {
    ZuCvDtLine3D key{line[0], line[0]};
    // Every successful step uses up a segment, so the loops end, even on a closed ring. From a
    // seed A-B with D-A and B-C, the front loop adds D, then the back loop adds C, giving D, A, B,
    // C.
    while (JoinOneLineBS(byStart, byEnd, line, 1, key)) {
    }
    key.start = key.end = line[line.GetCount() - 1];
    while (JoinOneLineBS(byStart, byEnd, line, 0, key)) {
    }
    return 1;
}

void CZuCvContourArray::JoinLines(const CZuCvDtLine3DArray& segments) {
    RemoveAll();
    CZuCvContourLinesList groups;
    PartLineZ(segments, groups);
    for (int g = 0; g < groups.GetCount(); ++g) {
        CZuCvDtLine3DArray& byStart = groups.GetAt(g);
        byStart.SortByStartX();
        // Relies on the sort just done, and must come before the copy so that both lists hold the
        // same segments.
        byStart.RemoveSame2DLine_SortStartX();
        CZuCvDtLine3DArray byEnd(byStart);
        byEnd.SortByEndX();
        for (int i = 0; i < byStart.GetCount(); ++i) {
            ZuCvDtLine3D& s = byStart[i];
            if (IsUsed(s.start.y)) continue;
            CZuCvDtPoint3DArray line;
            line.Add(s.start);
            line.Add(s.end);
            // The seed segment is marked in both lists before joining, otherwise the line could
            // take it in again.
            MarkTwin(byEnd, s, true);
            s.start.y = UsedMark();
            JoinOneLineBS(byStart, byEnd, line);
            AddAlignment(line);
        }
    }
}
