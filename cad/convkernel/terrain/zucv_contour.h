// Contour lines of a surface: CZuCvContourArray owns one 3D polyline per contour (all of
// its points at the contour's height; a closed contour repeats its first point at the
// end), in ascending order of height, contours of one height in order of creation.
#pragma once

#include <vector>

#include "cad/convkernel/model/zucv_dt3d.h"
#include "platform/mfc/object.h"

// The segments of one height each, owned.
class CZuCvContourLinesList : public CObject {
public:
    CZuCvContourLinesList() = default;
    CZuCvContourLinesList(const CZuCvContourLinesList&) = delete;
    CZuCvContourLinesList& operator=(const CZuCvContourLinesList&) = delete;
    ~CZuCvContourLinesList() override;

    int GetCount() const { return static_cast<int>(m_groups.size()); }
    CZuCvDtLine3DArray& GetAt(int i) { return *m_groups[static_cast<std::size_t>(i)]; }
    CZuCvDtLine3DArray& AddTail();
    void RemoveAll();

private:
    std::vector<CZuCvDtLine3DArray*> m_groups;
};

class CZuCvContourArray : public CObject {
public:
    CZuCvContourArray() = default;
    CZuCvContourArray(const CZuCvContourArray&) = delete;
    CZuCvContourArray& operator=(const CZuCvContourArray&) = delete;
    ~CZuCvContourArray() override { RemoveAll(); }

    int GetCount() const { return static_cast<int>(m_lines.size()); }
    CZuCvDtPoint3DArray& operator[](int i) { return *m_lines[static_cast<std::size_t>(i)]; }
    const CZuCvDtPoint3DArray& GetAt(int i) const { return *m_lines[static_cast<std::size_t>(i)]; }
    int Add(const CZuCvDtPoint3DArray& line);
    void Insert(int index, const CZuCvDtPoint3DArray& line);
    void RemoveAt(int start, int count = 1);
    void RemoveAll();
    // Inserts a copy after every contour not higher than its first point; the index, or
    // -1 for an empty polyline.
    int AddAlignment(const CZuCvDtPoint3DArray& line);
    // Replaces the content by the contours chained from the segments.
    void JoinLines(const CZuCvDtLine3DArray& segments);

private:
    void PartLineZ(const CZuCvDtLine3DArray& segments, CZuCvContourLinesList& groups) const;
    int JoinOneLine(CZuCvDtLine3DArray& segments, CZuCvDtPoint3DArray& line) const;
    int JoinOneLineBS(CZuCvDtLine3DArray& byStart, CZuCvDtLine3DArray& byEnd, CZuCvDtPoint3DArray& line) const;
    int JoinOneLineBS(CZuCvDtLine3DArray& byStart, CZuCvDtLine3DArray& byEnd, CZuCvDtPoint3DArray& line, int atFront,
                      ZuCvDtLine3D& key) const;

    std::vector<CZuCvDtPoint3DArray*> m_lines;
};
