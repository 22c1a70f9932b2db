/*
 * Reads, writes, checks, moves and exports a body held as an outer and a hollow outline of 3D
 * rings. Load and Save work on a document with an info part and a coordinate part; SetCoordValue
 * fills both outlines from the latter, GetCoordValue writes them back, and CZuCvVerStructCoord
 * handles the rings themselves. In this code SetValue reads from XML and GetValue writes to it.
 * CheckIllegalType compares the outlines in plan first and triangulates the rings only after that.
 * A bottom ring has to be set before its top, because the top setters compare their count with it.
 */
#include "cad/convkernel/road/zucv_struct_vert.h"

#include <cmath>
#include <cstdlib>

#include "cad/convkernel/base/angle_date_text.h"
#include "cad/convkernel/road/zucv_rosen_xml_document.h"
#include "cad/convkernel/road/zucv_struct_document.h"
#include "cad/convkernel/road/zucv_struct_section.h"
#include "cad/convkernel/terrain/zucv_delaunay.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/util/num_string.h"

namespace {

// Joins the three coordinates with single blanks, the separator ReadRing splits at, so a written
// point can be read back.
CString PointText(const DPoint3D& p) {
    CQoNumString number(6, 6, 0);
    CString text;
    for (const double v : {p.x, p.y, p.z}) {
        number.SetNum(v);
        if (!text.IsEmpty()) text += " ";
        text += number;
    }
    return text;
}

// The leading number of the text, 0 when it has none.
double LeadingNumber(const CString& text) { return std::strtod(text, nullptr); }

// The "Pnt" children of a ring element; a point needs three values that are numbers.
void ReadRing(const CZuXmlNode& ring, CZuCvDtPoint3DArray& out) {
    // Points are appended to what the array holds, so the caller empties it first. Text without a
    // leading number counts as 0 and keeps its point, while a piece that parses as NaN drops the
    // whole point. "1 2" is skipped for having two pieces; of "1 2 3 4" the fourth is ignored.
    ZuCvForEachChild(ring, [&](const CString& name, const CZuXmlNode& child) {
        if (name != "Pnt") return;
        CStringArray pieces;
        Split(child.GetValue(), " ", pieces);
        if (pieces.GetSize() < 3) return;
        const DPoint3D p{LeadingNumber(pieces[0]), LeadingNumber(pieces[1]), LeadingNumber(pieces[2])};
        if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) return;
        out.Add(p);
    });
}

// Drops the heights and closes the ring, so the edge from the last point back to the first takes
// part in the plan test without the first point being repeated.
CDtPolyLine PlanRing(const CZuCvDtPoint3DArray& points) {
    CDtPolyLine ring;
    for (int i = 0; i < points.GetCount(); ++i) {
        const DPoint p{points[i].x, points[i].y};
        ring.AddPoint(&p);
    }
    ring.SetClose(1);
    return ring;
}

// The load status of an outline: 0 complete, else the base (16 outer, 32 inner) plus 1
// no bottom, 2 no top, 3 counts differ, 4 neither.
int OutlineStatus(const CZuCvVerStructCoord& coord, int base) {
    // The empty cases are tested before the counts are compared, so "counts differ" means that
    // both rings hold points. An outer outline with 4 bottom points and no top gives 16 + 2 = 18;
    // a hollow with 4 and 3 gives 32 + 3 = 35. SetCoordValue casts the sum straight to
    // STRUCTFILE_LOAD_ERROR, so these numbers must stay in step with that enum.
    const int bottom = coord.GetBottomCoord().GetCount();
    const int top = coord.GetTopCoord().GetCount();
    if (bottom == 0) return base + (top == 0 ? 4 : 1);
    if (top == 0) return base + 2;
    if (bottom != top) return base + 3;
    return 0;
}

// Points are added in ring order to the surface's own coordinates, which the triangles index
// afterwards; the ring itself is not changed.
void Triangulate(const CZuCvDtPoint3DArray& points, CZuCvDtDelaunay& surface) {
    for (int i = 0; i < points.GetCount(); ++i) surface.GetCoordinates().Add(points[i]);
    surface.MakeDelaunay(1, nullptr);
}

}  // namespace

// ---- one outline ----

CZuCvVerStructCoord& CZuCvVerStructCoord::operator=(const CZuCvVerStructCoord& other) {
    // Copies the rings alone and leaves the notifier base as it is, so assigning an outline does
    // not change the subject the target was built with.
    if (this == &other) return *this;
    m_bottom = other.m_bottom;
    m_top = other.m_top;
    return *this;
}

bool CZuCvVerStructCoord::operator==(const CZuCvVerStructCoord& other) const {
    return m_bottom == other.m_bottom && m_top == other.m_top;
}

// With another count the call does nothing and the former top stays. Replacing a 4 point outline
// by a 6 point one therefore needs the bottom first, then the top.
void CZuCvVerStructCoord::SetTopCoord(const CZuCvDtPoint3DArray& points) {
    if (points.GetCount() == m_bottom.GetCount()) m_top = points;
}

// Rings are kept in millimetres, hence the factor: a height of 2.5 is stored as 2500. The top is
// not touched, so after a change of count it no longer pairs with the bottom until it is set too.
void CZuCvVerStructCoord::SetBottomCoord(const CDPointArray& points, double height) {
    m_bottom.SetDt(points, height * 1000.0);
}

void CZuCvVerStructCoord::SetTopCoord(const CDPointArray& points, double height) {
    if (points.GetCount() != m_bottom.GetCount()) return;
    m_top.SetDt(points, height * 1000.0);
}

void CZuCvVerStructCoord::Clear() {
    m_bottom.RemoveAll();
    m_top.RemoveAll();
}

int CZuCvVerStructCoord::GetBottomAnalyzePoint(CZuCvDtPoint3D& out) const { return m_bottom.GetAnalyze3DPoint(out); }

int CZuCvVerStructCoord::GetTopAnalyzePoint(CZuCvDtPoint3D& out) const { return m_top.GetAnalyze3DPoint(out); }

// Both rings are filled in one loop over the bottom's index, which the equal counts allow. Two
// empty rings pass the test as well and leave two elements without points.
void CZuCvVerStructCoord::GetValue(CZuXmlNode& node) const {
    if (m_bottom.GetCount() != m_top.GetCount()) return;
    CZuXmlNode bottom = node.AddChildNode("BottomPnt");
    CZuXmlNode top = node.AddChildNode("TopPnt");
    for (int i = 0; i < m_bottom.GetCount(); ++i) {
        bottom.AddChildNode("Pnt").SetValue(PointText(m_bottom[i]));
        top.AddChildNode("Pnt").SetValue(PointText(m_top[i]));
    }
}

// ReadRing appends, so without the Clear a second read would add to the first. The ring names
// match in any case, whereas ReadRing wants "Pnt" exactly.
void CZuCvVerStructCoord::SetValue(const CZuXmlNode& node) {
    Clear();
    ZuCvForEachChild(node, [&](const CString& name, const CZuXmlNode& child) {
        if (name.CompareNoCase("BottomPnt") == 0) ReadRing(child, m_bottom);
        else if (name.CompareNoCase("TopPnt") == 0) ReadRing(child, m_top);
    });
}

// ---- the structure ----

CZuCvStructVert::CZuCvStructVert(int useTask)
    : CZuCvStruct(useTask), m_pCoord(new CZuCvVerStructCoord()), m_pInnerCoord(new CZuCvVerStructCoord()) {}

// Each structure owns its two outlines and deletes them in the destructor, so a copy needs
// outlines of its own; shared pointers would be deleted twice.
CZuCvStructVert::CZuCvStructVert(const CZuCvStructVert& other)
    : CZuCvStruct(other),
      m_pCoord(new CZuCvVerStructCoord(*other.m_pCoord)),
      m_pInnerCoord(new CZuCvVerStructCoord(*other.m_pInnerCoord)) {}

// Assigns through the pointers instead of replacing the objects, so references obtained from
// GetCoordRef or GetInnerCoordRef stay valid.
CZuCvStructVert& CZuCvStructVert::operator=(const CZuCvStructVert& other) {
    if (this == &other) return *this;
    CZuCvStruct::operator=(other);
    *m_pCoord = *other.m_pCoord;
    *m_pInnerCoord = *other.m_pInnerCoord;
    return *this;
}

CZuCvStructVert::~CZuCvStructVert() {
    delete m_pInnerCoord;
    delete m_pCoord;
}

// A structure of another kind fails the cast and leaves this one unchanged.
void CZuCvStructVert::CopyFrom(const CZuCvStruct& other) {
    if (const auto* vertical = dynamic_cast<const CZuCvStructVert*>(&other)) *this = *vertical;
}

STRUCTFILE_LOAD_ERROR CZuCvStructVert::SetCoordValue(CZuZipXmlDocument& part) {
    // A file without a hollow must not keep the one read before.
    m_pCoord->Clear();
    m_pInnerCoord->Clear();
    const CZuXmlNode root = part.GetRootNode();
    bool anyElement = false;
    // This start value stands when the root has elements but none of them names an outline.
    int result = STRUCTFILE_LOAD_OUTER_NONE;
    bool stop = false;
    ZuCvForEachChild(root, [&](const CString& name, const CZuXmlNode& child) {
        anyElement = true;
        // The callback cannot end the iteration, so the flag makes it pass over the elements after
        // the first incomplete outline and keeps that status. A complete "Outer" followed by an
        // "Inner" with bottom points but no top gives 0, then 34, and 34 is returned.
        if (stop) return;
        int status = -1;
        if (name.CompareNoCase("Outer") == 0) {
            m_pCoord->SetValue(child);
            status = OutlineStatus(*m_pCoord, 16);
        } else if (name.CompareNoCase("Inner") == 0) {
            m_pInnerCoord->SetValue(child);
            status = OutlineStatus(*m_pInnerCoord, 32);
        } else if (name.CompareNoCase("BottomPnt") == 0 || name.CompareNoCase("TopPnt") == 0) {
            // Rings placed directly under the root are taken as the outer outline. SetValue looks
            // for rings among the children of its node, so it gets the root and not the ring. With
            // both rings there this runs twice, and as SetValue empties the outline first, the
            // second run gives the same points.
            m_pCoord->SetValue(root);
            status = OutlineStatus(*m_pCoord, 16);
        }
        // An unknown element leaves -1 and does not disturb the status found so far.
        if (status < 0) return;
        result = status;
        stop = status != 0;
    });
    if (!anyElement) return STRUCTFILE_LOAD_NO_COORDINATES;
    return static_cast<STRUCTFILE_LOAD_ERROR>(result);
}

// "Inner" is written only for a hollow with bottom points, because on loading an "Inner" without
// points counts as an incomplete outline (32 + 4 = 36) and not as no hollow.
void CZuCvStructVert::GetCoordValue(CZuZipXmlDocument& part) const {
    CZuXmlNode root = part.GetRootNode();
    if (root.IsNull()) return;
    CZuXmlNode outer = root.AddChildNode("Outer");
    m_pCoord->GetValue(outer);
    if (m_pInnerCoord->GetBottomCoord().GetCount() > 0) {
        CZuXmlNode inner = root.AddChildNode("Inner");
        m_pInnerCoord->GetValue(inner);
    }
}

// The path is set before the file is opened, so it is kept when loading fails. The kind is checked
// before the version, and coordinates that are not complete end the load before colour and task
// are taken. An info part that cannot be read merely leaves the colour as it was after Init.
STRUCTFILE_LOAD_ERROR CZuCvStructVert::Load(const char* path) {
    Init();
    SetFilePath(path);
    CZuStructDocumentV document;
    if (!document.LoadDocument(path)) return STRUCTFILE_LOAD_UNREADABLE;
    if (!document.CheckHeaderInfo()) return STRUCTFILE_LOAD_NOT_THIS_KIND;
    if (!document.IsReadVersion()) return STRUCTFILE_LOAD_NEWER;
    const STRUCTFILE_LOAD_ERROR coordinates = SetCoordValue(*document.GetCoordXml());
    if (coordinates != STRUCTFILE_LOAD_OK) return coordinates;
    CZuCvVerStructInfo info;
    if (info.SetValue(*document.GetStructInfoXml())) SetColor(info.GetColor());
    TakeRegisteredTask();
    return STRUCTFILE_LOAD_OK;
}

STRUCTFILE_SAVE_ERROR CZuCvStructVert::Save(const char* path) {
    if (const STRUCTFILE_SAVE_ERROR refused = SaveRefusal(path)) return refused;
    CZuStructDocumentV document;
    document.GetStructInfoXml()->SetHeaderInfo();
    document.GetCoordXml()->SetHeaderInfo();
    GetCoordValue(*document.GetCoordXml());
    CZuCvVerStructInfo info;
    info.SetColor(GetColor());
    info.GetValue(*document.GetStructInfoXml());
    return SaveWritten(document, path);
}

// Starts from the stored file and replaces just the parts asked for, so the others go back as they
// were loaded.
STRUCTFILE_UPDATE_ERROR CZuCvStructVert::Update(int parts) {
    if (const STRUCTFILE_UPDATE_ERROR refused = UpdateRefusal(parts, UpdateInfo | UpdateTask | UpdateCoord))
        return refused;
    CZuStructDocumentV document;
    if (!document.LoadDocument(GetFilePath())) return STRUCTFILE_UPDATE_LOAD;
    if (!document.CheckHeaderInfo()) return STRUCTFILE_UPDATE_HEADER;
    if (!document.IsReadVersion()) return STRUCTFILE_UPDATE_NEWER;
    if (parts & UpdateCoord) {
        CZuZipXmlDocument* part = document.GetCoordXml();
        // GetCoordValue adds nodes, so the old ones have to go first, or the part would hold a
        // second "Outer" next to the stale one. The header is set again after the clearing.
        part->ClearChild(nullptr);
        part->SetHeaderInfo();
        GetCoordValue(*part);
    }
    if (parts & UpdateInfo) {
        CZuStructInfoXmlDocument* part = document.GetStructInfoXml();
        part->ClearChild(nullptr);
        part->SetHeaderInfo();
        CZuCvVerStructInfo info;
        info.SetColor(GetColor());
        if (!info.GetValue(*part)) return STRUCTFILE_UPDATE_WRITE_PART;
    }
    return UpdateWritten(document, parts);
}

// Crossing outlines are reported before planeness is looked at. Without a hollow the plane test is
// skipped, so an outer outline that is not plane is accepted on its own.
STRUCT_ILLEGAL_TYPE CZuCvStructVert::CheckIllegalType() const {
    if (IsIllegalInnerLine()) return STRUCT_ILLEGAL_V_INNER;
    if (m_pInnerCoord->GetBottomCoord().GetCount() == 0 || IsSameSection()) return STRUCT_ILLEGAL_NONE;
    return STRUCT_ILLEGAL_V_PLANE;
}

int CZuCvStructVert::IsIllegalInnerLine() const {
    if (ZuCvIsInnerLineOutside(PlanRing(m_pCoord->GetBottomCoord()), PlanRing(m_pInnerCoord->GetBottomCoord())))
        return 1;
    return ZuCvIsInnerLineOutside(PlanRing(m_pCoord->GetTopCoord()), PlanRing(m_pInnerCoord->GetTopCoord()));
}

// Bottom and top are judged separately; they need not be parallel to each other, so a sloping top
// over a level bottom passes.
int CZuCvStructVert::IsSameSection() const {
    if (!CheckSameSection(m_pCoord->GetBottomCoord(), m_pInnerCoord->GetBottomCoord())) return 0;
    return CheckSameSection(m_pCoord->GetTopCoord(), m_pInnerCoord->GetTopCoord());
}

// The outer ring must be plane by itself, and so must the hollow if it has points. One point of
// the hollow is then enough for the last test: parallel planes that share a point are the same
// plane.
int CZuCvStructVert::CheckSameSection(const CZuCvDtPoint3DArray& outer, const CZuCvDtPoint3DArray& inner) const {
    CZuCvDtDelaunay outerSurface;
    Triangulate(outer, outerSurface);
    CZuCvDtVector3D outerNormal;
    if (!IsSameAloneSection(outerSurface, outerNormal)) return 0;
    if (inner.GetCount() == 0) return 1;
    CZuCvDtDelaunay innerSurface;
    Triangulate(inner, innerSurface);
    CZuCvDtVector3D innerNormal;
    if (!IsSameAloneSection(innerSurface, innerNormal)) return 0;
    return IsSameMultiSection(outerNormal, innerNormal, outerSurface, inner[0]);
}

int CZuCvStructVert::IsSameAloneSection(const CZuCvDtDelaunay& surface, CZuCvDtVector3D& normal) const {
    const CZuCvTriangleArray& triangles = surface.GetTriangles();
    // Points on one line, or fewer than three, give no plane to test against.
    if (triangles.GetCount() == 0) return 0;
    const CZuCvDelaunayCoordinates& points = surface.GetCoordinates();
    auto normalOf = [&](const ZuCvTriangle& t) {
        return CZuCvDtVector3D(CZuCvDtPoint3D(points[t[0]]), CZuCvDtPoint3D(points[t[1]]), CZuCvDtPoint3D(points[t[2]]));
    };
    // Neighbouring triangles share an edge, so parallel normals throughout mean one plane. A
    // square with corner heights 0, 0, 0 and 100 splits into two triangles with different normals
    // and gives 0; three points make a single triangle, which passes without a comparison.
    const CZuCvDtVector3D first = normalOf(triangles[0]);
    for (int i = 1; i < triangles.GetCount(); ++i) {
        if (!first.IsParallel(normalOf(triangles[i]))) return 0;
    }
    normal = first;
    return 1;
}

int CZuCvStructVert::IsSameMultiSection(const CZuCvDtVector3D& outer, const CZuCvDtVector3D& inner,
                                        const CZuCvDtDelaunay& surface, const DPoint3D& point) const {
    // Parallel normals alone would also accept a hollow at another level. With the outer surface
    // at 3000 and the hollow's point at 2500 the difference is 500, so the result is 0. A point
    // for which the surface yields no height fails too.
    if (!outer.IsParallel(inner)) return 0;
    double z = 0.0;
    if (!surface.GetPointHeight(DPoint{point.x, point.y}, z)) return 0;
    return ZERO(z - point.z);
}

// All four rings move by the same vector, so the hollow keeps its place in the body; 1 needs every
// one of the four calls to succeed.
int CZuCvStructVert::Prll(const DPoint* vector) {
    return m_pCoord->GetBottomCoordRef().Prll(vector) && m_pCoord->GetTopCoordRef().Prll(vector) &&
                   m_pInnerCoord->GetBottomCoordRef().Prll(vector) && m_pInnerCoord->GetTopCoordRef().Prll(vector)
               ? 1
               : 0;
}

// The four rings turn about one common centre; turning each about its own would shift the hollow
// against the outer outline.
int CZuCvStructVert::Rote(const DPoint* centre, double angle) {
    return m_pCoord->GetBottomCoordRef().Rote(centre, angle) && m_pCoord->GetTopCoordRef().Rote(centre, angle) &&
                   m_pInnerCoord->GetBottomCoordRef().Rote(centre, angle) &&
                   m_pInnerCoord->GetTopCoordRef().Rote(centre, angle)
               ? 1
               : 0;
}

int CZuCvStructVert::GetZuXYHCoordObjectArray(int /*mode*/, const char* name, CZuXYHCoordObjectArray& out) {
    out.RemoveAll();
    const CZuCvDtPoint3DArray& bottom = m_pCoord->GetBottomCoord();
    const CZuCvDtPoint3DArray& top = m_pCoord->GetTopCoord();
    // The output has been emptied by now, so a body without paired outer rings returns 0 with no
    // records.
    if (bottom.GetCount() == 0 || bottom.GetCount() != top.GetCount()) return 0;
    CZuCvDtPoint3D bottomCentre;
    CZuCvDtPoint3D topCentre;
    m_pCoord->GetBottomAnalyzePoint(bottomCentre);
    m_pCoord->GetTopAnalyzePoint(topCentre);
    // A ring without a centroid reports NaN values, which serve here as the sign to leave its
    // record out, both from the reserved count and from the list.
    auto valid = [](const DPoint3D& p) { return !std::isnan(p.x) && !std::isnan(p.y) && !std::isnan(p.z); };
    out.Reserve(bottom.GetCount() + top.GetCount() + (valid(bottomCentre) ? 1 : 0) + (valid(topCentre) ? 1 : 0));
    ZuXYHCoord record;
    InitXYHCoord(record);
    int number = 0;
    // One counter runs through all records. With name "A", 4 points per ring and both centroids,
    // the bottom centroid is KZ_A-1, the bottom points 2 to 5, the top centroid 6 and the top
    // points 7 to 10; a centroid left out takes no number.
    auto add = [&](const DPoint3D& p, const char* subName) {
        CString pointName;
        pointName.Format("%s_%s-%d", "KZ", name != nullptr ? name : "", ++number);
        // The conversion works in place, so it is done on a copy and the ring stays in
        // millimetres.
        CZuCvDtPoint3D civil(p);
        MathMM3D2CivilM3D(civil);
        SetXYHCoord(pointName, subName, civil, record);
        out.Add(record);
    };
    if (valid(bottomCentre)) add(bottomCentre, "下部図心");
    for (int i = 0; i < bottom.GetCount(); ++i) add(bottom[i], "下部");
    if (valid(topCentre)) add(topCentre, "上部図心");
    for (int i = 0; i < top.GetCount(); ++i) add(top[i], "上部");
    return 1;
}
