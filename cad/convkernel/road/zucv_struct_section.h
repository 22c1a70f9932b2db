// The cross-section shape of a horizontal structure: the outer outline of its body and,
// for a hollow body, the inner one, each a chain of edges (steps from one corner to the
// next), drawn from a base point with a centre point and an offset of the hollow, in
// millimetres. The structure data holds the standard section and the local sections
// that replace it at grade points of the profile, keyed by the grade points' ids; it is
// the body of "Struct.xml". Setting the base point sends event 1, the centre point 2.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/convkernel/road/zucv_qo_array.h"
#include "cad/convkernel/road/zucv_struct_edge.h"
#include "cad/convkernel/xmlzip/zip_xml_document.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/dt_rect.h"
#include "cad/kernel/geom/point_array.h"

// 1 when a corner of the inner ring lies outside the outer ring or on it, or a side of
// the inner ring crosses the outer ring (both closed, in plan); 0 for an empty inner ring.
int ZuCvIsInnerLineOutside(const CDtPolyLine& outer, const CDtPolyLine& inner);

class CQoWorkDtb;

class CZuCvStructSection : public CMVCEventSubjectNotifier {
public:
    explicit CZuCvStructSection(CMVCEventSubject* subject = nullptr);
    CZuCvStructSection(const CZuCvStructSection& other, CMVCEventSubject* subject = nullptr);
    CZuCvStructSection& operator=(const CZuCvStructSection& other);
    ~CZuCvStructSection() override;
    bool operator==(const CZuCvStructSection& other) const;
    bool operator!=(const CZuCvStructSection& other) const { return !(*this == other); }

    int GetEdgeCount() const { return static_cast<int>(m_outer.size()); }
    int GetInnerEdgeCount() const { return static_cast<int>(m_inner.size()); }
    // Null at or beyond the count; a negative index raises std::out_of_range.
    const CZuCvStructEdge* GetEdge(int index) const { return At(m_outer, index); }
    const CZuCvStructEdge* GetInnerEdge(int index) const { return At(m_inner, index); }
    CZuCvStructEdge* GetEdgeRef(int index) { return At(m_outer, index); }
    CZuCvStructEdge* GetInnerEdgeRef(int index) { return At(m_inner, index); }
    int AddEdge();
    int AddInnerEdge();
    void DeleteAll();
    void DeleteInnerAll();

    DPoint GetBasePoint() const { return m_ptBase; }
    DPoint GetCenterPoint() const { return m_ptCenter; }
    DPoint GetInnerOffset() const { return m_ptInnerOffset; }
    void SetBasePoint(const DPoint& p);
    void SetCenterPoint(const DPoint& p);
    void SetInnerOffset(const DPoint& p) { m_ptInnerOffset = p; }

    // Edges from the steps between the points; inner edges only from three points or more.
    int SetSection(const CDPointArray& outer, const CDPointArray* inner);
    // The outline from (0, 0) through the edges up to the first undetermined one, closed:
    // 1 when it has more than one point.
    int GetSection(CDtPolyLine& out) const;
    int GetInnerSection(CDtPolyLine& out) const;
    int GetMaxRect(CDtRect& out) const;
    // The outer extent left and right of the base point (and the hollow's, when asked).
    int GetLROffset(double& left, double& right, double* innerLeft, double* innerRight) const;
    // 1 when the hollow leaves or crosses the outer outline.
    int IsIllegalInnerLine() const;
    // About the vertical axis.
    void Mirr();
    // The set emptied, then the outer outline and the hollow (moved by its offset, line
    // style 1) as polylines: 1, or 0 when the outer outline cannot be built.
    int WriteSectionPreview(CQoWorkDtb& dtb) const;

    void GetValue(CZuXmlNode& node) const;
    // Appends to what the section holds: the caller empties it first.
    void SetValue(const CZuXmlNode& node);

    void Attach(CMVCEventSubject* subject) override;
    void Detach() override;

private:
    static CZuCvStructEdge* At(const std::vector<CZuCvStructEdge*>& edges, int index);
    static void Outline(const std::vector<CZuCvStructEdge*>& edges, CDtPolyLine& out);
    void Fill(std::vector<CZuCvStructEdge*>& edges, const CDPointArray& points);

    std::vector<CZuCvStructEdge*> m_outer;
    std::vector<CZuCvStructEdge*> m_inner;
    DPoint m_ptBase{0.0, 0.0};
    DPoint m_ptCenter{0.0, 0.0};
    DPoint m_ptInnerOffset{0.0, 0.0};
    CMVCEventSubject* m_pEventSubject;  // the one the notifier base holds, for new edges
};

class CZuCvStructData : public CMVCEventSubjectNotifier {
public:
    explicit CZuCvStructData(CMVCEventSubject* subject = nullptr);
    CZuCvStructData(const CZuCvStructData&) = delete;
    CZuCvStructData& operator=(const CZuCvStructData& other);
    ~CZuCvStructData() override = default;

    const CZuCvStructSection& GetStandardSection() const { return m_standard; }
    CZuCvStructSection& GetStandardSectionRef() { return m_standard; }
    int GetLocalSectionCount() const { return m_aryLocal.GetSize(); }
    // The standard section where the grade point has none.
    const CZuCvStructSection& GetLocalSection(std::uint32_t id) const;
    // Made as a copy of the standard section where the grade point has none.
    CZuCvStructSection& GetLocalSectionRef(std::uint32_t id);
    void RemoveAllLocalSection() { m_aryLocal.RemoveAll(); }
    void Mirror();

    // "StdStruct" and a "Struct" per local section under the part's root: 1.
    int GetValue(CZuZipXmlDocument& part) const;
    int SetValue(CZuZipXmlDocument& part);

    void Attach(CMVCEventSubject* subject) override;
    void Detach() override;

private:
    CZuCvStructSection m_standard;
    CZuCvAutoDelArray<CZuCvStructSection*, CZuCvStructSection*, std::uint32_t> m_aryLocal;
    CMVCEventSubject* m_pEventSubject;
};
