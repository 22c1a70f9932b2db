/*
 * Keeps a structure's cross-sections as chains of edges, each edge holding its step in x and y
 * from the corner before, with the hollow placed by an offset from the body's first corner.
 * Outlines, extents, the legality check and the preview are rebuilt from these steps on each call.
 * The structure data holds one standard section and local ones under numeric IDs, and answers with
 * the standard one where an ID has no section of its own. Both classes pass the event subject down
 * to what they own, and write to and read from XML nodes.
 */
#include "cad/convkernel/road/zucv_struct_section.h"

#include <cstdlib>
#include <stdexcept>

#include "cad/convkernel/road/zucv_rosen_xml_document.h"
#include "cad/convkernel/road/zucv_struct_alignment.h"
#include "cad/convkernel/road/zucv_struct_draw.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/calc/tolerance.h"

namespace {

bool SameCoordinates(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

void DeleteEdges(std::vector<CZuCvStructEdge*>& edges) {
    for (auto it = edges.rbegin(); it != edges.rend(); ++it) delete *it;
    edges.clear();
}

bool EdgesEqual(const std::vector<CZuCvStructEdge*>& a, const std::vector<CZuCvStructEdge*>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(*a[i] == *b[i])) return false;
    }
    return true;
}

DPoint Negated(const DPoint& p) { return DPoint{-p.x, -p.y}; }

}  // namespace

// ---- Section ----

CZuCvStructSection::CZuCvStructSection(CMVCEventSubject* subject)
    : CMVCEventSubjectNotifier(subject), m_pEventSubject(subject) {}

CZuCvStructSection::CZuCvStructSection(const CZuCvStructSection& other, CMVCEventSubject* subject)
    : CZuCvStructSection(subject) {
    *this = other;
}

CZuCvStructSection::~CZuCvStructSection() {
    DeleteEdges(m_outer);
    DeleteEdges(m_inner);
}

// The copy keeps its own event subject: only points and edge values are taken over, into new edges
// made by AddEdge. Without the self-check the deletion would destroy the edges still to be copied.
CZuCvStructSection& CZuCvStructSection::operator=(const CZuCvStructSection& other) {
    if (this == &other) return *this;
    m_ptBase = other.m_ptBase;
    m_ptCenter = other.m_ptCenter;
    m_ptInnerOffset = other.m_ptInnerOffset;
    DeleteAll();
    DeleteInnerAll();
    for (const CZuCvStructEdge* edge : other.m_outer) *m_outer[static_cast<std::size_t>(AddEdge())] = *edge;
    for (const CZuCvStructEdge* edge : other.m_inner) *m_inner[static_cast<std::size_t>(AddInnerEdge())] = *edge;
    return *this;
}

bool CZuCvStructSection::operator==(const CZuCvStructSection& other) const {
    return SameCoordinates(m_ptBase, other.m_ptBase) && SameCoordinates(m_ptCenter, other.m_ptCenter) &&
           SameCoordinates(m_ptInnerOffset, other.m_ptInnerOffset) && EdgesEqual(m_outer, other.m_outer) &&
           EdgesEqual(m_inner, other.m_inner);
}

// A negative index throws, while one past the end gives a null pointer that callers have to check.
CZuCvStructEdge* CZuCvStructSection::At(const std::vector<CZuCvStructEdge*>& edges, int index) {
    if (index < 0) throw std::out_of_range("CZuCvStructSection edge index");
    return index < static_cast<int>(edges.size()) ? edges[static_cast<std::size_t>(index)] : nullptr;
}

int CZuCvStructSection::AddEdge() {
    m_outer.push_back(new CZuCvStructEdge(m_pEventSubject));
    return GetEdgeCount() - 1;
}

int CZuCvStructSection::AddInnerEdge() {
    m_inner.push_back(new CZuCvStructEdge(m_pEventSubject));
    return GetInnerEdgeCount() - 1;
}

void CZuCvStructSection::DeleteAll() { DeleteEdges(m_outer); }
void CZuCvStructSection::DeleteInnerAll() { DeleteEdges(m_inner); }

void CZuCvStructSection::SetBasePoint(const DPoint& p) {
    m_ptBase = p;
    OnZuCvSubjectEvent(1, 0);
}

void CZuCvStructSection::SetCenterPoint(const DPoint& p) {
    m_ptCenter = p;
    OnZuCvSubjectEvent(2, 0);
}

// n points make n - 1 edges, as each edge is the step from the point before: (0,0), (4,0), (4,3)
// become (4,0) and (0,3). The position of the first point is not kept here.
void CZuCvStructSection::Fill(std::vector<CZuCvStructEdge*>& edges, const CDPointArray& points) {
    for (int i = 1; i < points.GetCount(); ++i) {
        edges.push_back(new CZuCvStructEdge(m_pEventSubject));
        edges.back()->GetDistXRef()->SetValue(points[i].x - points[i - 1].x);
        edges.back()->GetDistYRef()->SetValue(points[i].y - points[i - 1].y);
    }
}

// Fewer than two outer points are refused before anything is deleted, so the old section survives
// a 0. On success an old hollow goes too, and base and centre return to the first corner, without
// the events their setters send.
int CZuCvStructSection::SetSection(const CDPointArray& outer, const CDPointArray* inner) {
    if (outer.GetCount() < 2) return 0;
    DeleteAll();
    Fill(m_outer, outer);
    DeleteInnerAll();
    if (inner != nullptr && inner->GetCount() > 2) {
        Fill(m_inner, *inner);
        // Edges carry no position, so the hollow's place is kept apart: an outer start of (1,1)
        // and an inner start of (3,2) give (2,1).
        m_ptInnerOffset = DPoint{(*inner)[0].x - outer[0].x, (*inner)[0].y - outer[0].y};
    }
    m_ptBase = DPoint{0.0, 0.0};
    m_ptCenter = DPoint{0.0, 0.0};
    return 1;
}

// Adds up the steps from (0,0), so the outline's first corner is the origin whatever coordinates
// the section was set from. It ends at the first edge without input; edges after that are left out
// even if filled in.
void CZuCvStructSection::Outline(const std::vector<CZuCvStructEdge*>& edges, CDtPolyLine& out) {
    std::vector<DPoint> points{DPoint{0.0, 0.0}};
    for (const CZuCvStructEdge* edge : edges) {
        if (!edge->IsInputData()) break;
        const DPoint& last = points.back();
        points.push_back(DPoint{last.x + edge->GetDistX()->GetCalcValue().GetDouble(),
                                last.y + edge->GetDistY()->GetCalcValue().GetDouble()});
    }
    out.SetDt(points.data(), static_cast<int>(points.size()), 1);
}

int CZuCvStructSection::GetSection(CDtPolyLine& out) const {
    Outline(m_outer, out);
    return out.GetCount() > 1 ? 1 : 0;
}

int CZuCvStructSection::GetInnerSection(CDtPolyLine& out) const {
    Outline(m_inner, out);
    return out.GetCount() > 1 ? 1 : 0;
}

int CZuCvStructSection::GetMaxRect(CDtRect& out) const {
    CDtPolyLine outline;
    if (!GetSection(outline)) return 0;
    out.Empty();
    return outline.GetMaxRect(&out);
}

// Measures from the base point: a body from x 0 to 4 with base x 1 gives left -1 and right 3. A
// hollow reaching 1 to the right of its first corner, at offset x 2, then gives 1 and 2. The inner
// values are left untouched when there is no hollow, so the caller must preset them.
int CZuCvStructSection::GetLROffset(double& left, double& right, double* innerLeft, double* innerRight) const {
    CDtPolyLine outline;
    if (!GetSection(outline)) return 0;
    const DPoint back = Negated(m_ptBase);
    outline.Prll(&back);
    CDtRect box;
    if (!outline.GetMaxRect(&box)) return 0;
    left = box.Min.x;
    right = box.Max.x;
    CDtPolyLine hollow;
    if ((innerLeft != nullptr || innerRight != nullptr) && GetInnerSection(hollow)) {
        hollow.Prll(&back);
        hollow.Prll(&m_ptInnerOffset);
        CDtRect inner;
        if (hollow.GetMaxRect(&inner)) {
            if (innerLeft != nullptr) *innerLeft = inner.Min.x;
            if (innerRight != nullptr) *innerRight = inner.Max.x;
        }
    }
    return 1;
}

// The hollow must lie strictly inside: a corner on the outline already counts as outside. Corners
// alone do not suffice, because with a concave body a side can leave and re-enter between two
// inner corners; hence the crossing test. The modulo makes the last side run back to corner 0.
int ZuCvIsInnerLineOutside(const CDtPolyLine& outer, const CDtPolyLine& inner) {
    const int n = inner.GetCount();
    for (int i = 0; i < n; ++i) {
        DPoint p{};
        DPoint q{};
        inner.GetPoint(i, &p);
        inner.GetPoint((i + 1) % n, &q);
        if (outer.IsOnLine(&p) || !outer.IsInSide(&p)) return 1;
        const DtLine side{p, q};
        CDPointArray crossings;
        if (outer.GetCrossPoint(&side, &crossings) > 0) return 1;
    }
    return 0;
}

int CZuCvStructSection::IsIllegalInnerLine() const {
    if (m_inner.empty()) return 0;
    CDtPolyLine outer;
    CDtPolyLine inner;
    if (!GetSection(outer) || !GetInnerSection(inner)) return 0;
    inner.Prll(&m_ptInnerOffset);
    return ZuCvIsInnerLineOutside(outer, inner);
}

int CZuCvStructSection::WriteSectionPreview(CQoWorkDtb& dtb) const {
    dtb.Erase(0);
    dtb.RemoveAll();
    CDtPolyLine outer;
    if (!GetSection(outer)) return 0;
    ZuCvWriteStructPolyLine(dtb, outer, ZuCvStructLineAttr(dtb, 0, 0, 0));
    if (m_inner.empty()) return 1;
    // A hollow whose outline cannot be built leaves the preview unfinished.
    CDtPolyLine inner;
    if (!GetInnerSection(inner)) return 0;
    inner.Prll(&m_ptInnerOffset);
    ZuCvWriteStructPolyLine(dtb, inner, ZuCvStructLineAttr(dtb, 1, 0, 0));
    return 1;
}

// Mirrors left to right about the first corner by turning the sign of x. The setters send events 1
// and 2 for base and centre; the change of the inner offset sends none of its own.
void CZuCvStructSection::Mirr() {
    for (CZuCvStructEdge* edge : m_outer) edge->Mirror();
    for (CZuCvStructEdge* edge : m_inner) edge->Mirror();
    SetBasePoint(DPoint{-m_ptBase.x, m_ptBase.y});
    SetCenterPoint(DPoint{-m_ptCenter.x, m_ptCenter.y});
    m_ptInnerOffset = DPoint{-m_ptInnerOffset.x, m_ptInnerOffset.y};
}

// Adds new children without looking for old ones, so the node must be fresh: writing twice would
// double the points and edges. The inner offset is written only along with a hollow.
void CZuCvStructSection::GetValue(CZuXmlNode& node) const {
    node.AddChildNode("BasePnt").SetValue(ZuCvStructPointText(m_ptBase));
    node.AddChildNode("CenterPnt").SetValue(ZuCvStructPointText(m_ptCenter));
    if (!m_outer.empty()) {
        CZuXmlNode outer = node.AddChildNode("Outer");
        for (const CZuCvStructEdge* edge : m_outer) edge->GetValue(outer);
    }
    if (!m_inner.empty()) {
        CZuXmlNode inner = node.AddChildNode("Inner");
        inner.AddChildNode("Base").SetValue(ZuCvStructPointText(m_ptInnerOffset));
        for (const CZuCvStructEdge* edge : m_inner) edge->GetValue(inner);
    }
}

// Edges are appended to those already held, and a point missing from the node keeps its value.
// "Edge" children directly under the node count as outer edges, the same as those inside "Outer".
void CZuCvStructSection::SetValue(const CZuXmlNode& node) {
    ZuCvForEachChild(node, [&](const CString& name, const CZuXmlNode& child) {
        if (name.CompareNoCase("Edge") == 0) {
            m_outer[static_cast<std::size_t>(AddEdge())]->SetValue(child);
        } else if (name.CompareNoCase("BasePnt") == 0) {
            ZuCvStructReadPoint(child.GetValue(), m_ptBase);
        } else if (name.CompareNoCase("CenterPnt") == 0) {
            ZuCvStructReadPoint(child.GetValue(), m_ptCenter);
        } else if (name.CompareNoCase("Inner") == 0 || name.CompareNoCase("Outer") == 0) {
            const bool inner = name == "Inner";
            const bool outer = name == "Outer";
            ZuCvForEachChild(child, [&](const CString& part, const CZuXmlNode& item) {
                if (inner && part == "Base") {
                    ZuCvStructReadPoint(item.GetValue(), m_ptInnerOffset);
                } else if (outer) {
                    m_outer[static_cast<std::size_t>(AddEdge())]->SetValue(item);
                } else {
                    m_inner[static_cast<std::size_t>(AddInnerEdge())]->SetValue(item);
                }
            });
        }
    });
}

void CZuCvStructSection::Attach(CMVCEventSubject* subject) {
    CMVCEventSubjectNotifier::Attach(subject);
    m_pEventSubject = subject;
    for (CZuCvStructEdge* edge : m_outer) edge->Attach(subject);
    for (CZuCvStructEdge* edge : m_inner) edge->Attach(subject);
}

void CZuCvStructSection::Detach() {
    CMVCEventSubjectNotifier::Detach();
    m_pEventSubject = nullptr;
    for (CZuCvStructEdge* edge : m_outer) edge->Detach();
    for (CZuCvStructEdge* edge : m_inner) edge->Detach();
}

// ---- Structure data ----

CZuCvStructData::CZuCvStructData(CMVCEventSubject* subject)
    : CMVCEventSubjectNotifier(subject), m_standard(nullptr), m_pEventSubject(subject) {
    // The array owns its sections and deletes them on removal.
    m_aryLocal.SetAutoDelete(1);
}

CZuCvStructData& CZuCvStructData::operator=(const CZuCvStructData& other) {
    if (this == &other) return *this;
    m_standard = other.m_standard;
    m_aryLocal.RemoveAll();
    for (int i = 0; i < other.m_aryLocal.GetSize(); ++i)
        m_aryLocal.Add(new CZuCvStructSection(*other.m_aryLocal.GetAt(i), nullptr), other.m_aryLocal.GetKey(i));
    return *this;
}

const CZuCvStructSection& CZuCvStructData::GetLocalSection(std::uint32_t id) const {
    const int index = m_aryLocal.GetIndex(id);
    return index >= 0 ? *m_aryLocal.GetAt(index) : m_standard;
}

// Unlike the const getter this adds a section when the ID has none, even if the caller then
// changes nothing, and GetValue writes it out. It starts as a copy of the standard section, and
// later changes to the standard one do not reach it.
CZuCvStructSection& CZuCvStructData::GetLocalSectionRef(std::uint32_t id) {
    const int index = m_aryLocal.GetIndex(id);
    if (index >= 0) return *m_aryLocal.GetAt(index);
    auto* section = new CZuCvStructSection(m_standard, m_pEventSubject);
    m_aryLocal.Add(section, id);
    return *section;
}

void CZuCvStructData::Mirror() {
    m_standard.Mirr();
    for (int i = 0; i < m_aryLocal.GetSize(); ++i) m_aryLocal.GetAt(i)->Mirr();
}

int CZuCvStructData::GetValue(CZuZipXmlDocument& part) const {
    CZuXmlNode root = part.GetRootNode();
    if (root.IsNull()) return 0;
    CZuXmlNode standard = root.AddChildNode("StdStruct");
    m_standard.GetValue(standard);
    for (int i = 0; i < m_aryLocal.GetSize(); ++i) {
        CZuXmlNode local = root.AddChildNode("Struct");
        CString link;
        // The ID is written as a signed number, and the cast on reading undoes this: 4294967295
        // goes out as "-1" and comes back as 4294967295.
        link.Format("%d", static_cast<int>(m_aryLocal.GetKey(i)));
        local.SetAttr("link", link);
        m_aryLocal.GetAt(i)->GetValue(local);
    }
    return 1;
}

int CZuCvStructData::SetValue(CZuZipXmlDocument& part) {
    m_standard.DeleteAll();
    m_aryLocal.RemoveAll();
    const CZuXmlNode root = part.GetRootNode();
    if (root.IsNull()) return 0;
    ZuCvForEachChild(root, [&](const CString& name, const CZuXmlNode& child) {
        if (name.CompareNoCase("StdStruct") == 0) {
            m_standard.SetValue(child);
        } else if (name.CompareNoCase("Struct") == 0) {
            CString link;
            if (!child.GetAttr("link", link)) return;
            auto* section = new CZuCvStructSection(m_pEventSubject);
            // Handed to the array before it is read, so the section has an owner even if reading
            // throws.
            m_aryLocal.Add(section, static_cast<std::uint32_t>(std::strtol(link, nullptr, 10)));
            section->SetValue(child);
        }
    });
    return 1;
}

void CZuCvStructData::Attach(CMVCEventSubject* subject) {
    CMVCEventSubjectNotifier::Attach(subject);
    m_pEventSubject = subject;
    m_standard.Attach(subject);
    for (int i = 0; i < m_aryLocal.GetSize(); ++i) m_aryLocal.GetAt(i)->Attach(subject);
}

// Clearing the stored subject matters as well: sections added afterwards would otherwise be tied
// to a subject this object has left.
void CZuCvStructData::Detach() {
    CMVCEventSubjectNotifier::Detach();
    m_pEventSubject = nullptr;
    m_standard.Detach();
    for (int i = 0; i < m_aryLocal.GetSize(); ++i) m_aryLocal.GetAt(i)->Detach();
}
