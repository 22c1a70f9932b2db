// The vertical structure: a body given by an outer outline and an optional hollow, each
// a bottom ring and a top ring of 3D points (point i of the bottom belongs to point i of
// the top), stored in the vertical layout of a structure file ("VStruct.xml"), tested
// for crossing and non-plane outlines, turned into site coordinates and drawn in plan as
// its rings with lines between them. Millimetres.
#pragma once

#include "cad/convkernel/model/zucv_dt3d.h"
#include "cad/convkernel/road/zucv_struct.h"

class CZuCvDtDelaunay;

// One outline: its bottom and top rings.
class CZuCvVerStructCoord : public CMVCEventSubjectNotifier {
public:
    explicit CZuCvVerStructCoord(CMVCEventSubject* subject = nullptr) : CMVCEventSubjectNotifier(subject) {}
    CZuCvVerStructCoord(const CZuCvVerStructCoord& other) = default;
    CZuCvVerStructCoord& operator=(const CZuCvVerStructCoord& other);
    bool operator==(const CZuCvVerStructCoord& other) const;
    bool operator!=(const CZuCvVerStructCoord& other) const { return !(*this == other); }

    const CZuCvDtPoint3DArray& GetBottomCoord() const { return m_bottom; }
    const CZuCvDtPoint3DArray& GetTopCoord() const { return m_top; }
    CZuCvDtPoint3DArray& GetBottomCoordRef() { return m_bottom; }
    CZuCvDtPoint3DArray& GetTopCoordRef() { return m_top; }
    void SetBottomCoord(const CZuCvDtPoint3DArray& points) { m_bottom = points; }
    // Taken only with as many points as the bottom has.
    void SetTopCoord(const CZuCvDtPoint3DArray& points);
    // Plan points at one height given in metres.
    void SetBottomCoord(const CDPointArray& points, double height);
    void SetTopCoord(const CDPointArray& points, double height);
    void Clear();
    // The centroid of the ring's plan polygon with the height of the ring's surface
    // there; 0 (and NaN values) when there is none.
    int GetBottomAnalyzePoint(CZuCvDtPoint3D& out) const;
    int GetTopAnalyzePoint(CZuCvDtPoint3D& out) const;

    // "BottomPnt" and "TopPnt" with a "Pnt" per point; nothing while the counts differ.
    void GetValue(CZuXmlNode& node) const;
    // Empties the rings, then reads "BottomPnt" and "TopPnt" (points that hold a value
    // that is not a number are left out).
    void SetValue(const CZuXmlNode& node);

    // Mode 0 the top ring, 1 the bottom ring, 2 both and the lines between them; the node
    // number given, or -1 when the rings cannot be drawn (fewer than 3 points, counts
    // differ).
    int WritePlanView(int mode, CQoWorkDtb& dtb, CDtRect* extend, int nodeNo, int lineStyle) const;

private:
    CZuCvDtPoint3DArray m_bottom;
    CZuCvDtPoint3DArray m_top;
};

class CZuCvStructVert : public CZuCvStruct {
public:
    enum UpdatePart { UpdateInfo = 0x1, UpdateTask = 0x2, UpdateCoord = 0x100000 };

    explicit CZuCvStructVert(int useTask = 1);
    CZuCvStructVert(const CZuCvStructVert& other);
    CZuCvStructVert& operator=(const CZuCvStructVert& other);
    ~CZuCvStructVert() override;

    const CZuCvVerStructCoord& GetCoord() const { return *m_pCoord; }
    CZuCvVerStructCoord& GetCoordRef() { return *m_pCoord; }
    // Without bottom points the structure has no hollow.
    const CZuCvVerStructCoord& GetInnerCoord() const { return *m_pInnerCoord; }
    CZuCvVerStructCoord& GetInnerCoordRef() { return *m_pInnerCoord; }

    STRUCT_TYPE GetDataType() const override { return STRUCT_TYPE_VERTICAL; }
    // Both outlines are emptied first, so that a reload never keeps a hollow the file
    // does not have.
    STRUCTFILE_LOAD_ERROR Load(const char* path) override;
    STRUCTFILE_SAVE_ERROR Save(const char* path) override;
    STRUCTFILE_UPDATE_ERROR Update(int parts) override;
    // The group node's record number; the status is not used.
    int Draw(CQoWorkDtb& dtb, CDtRect* extend, int* status) override;
    int DrawPreview(CQoWorkDtb& dtb, int sheet, const void* arrangement, int* status) override;
    // The outer rings' centroids and points as "KZ_name-n", in metres.
    int GetZuXYHCoordObjectArray(int mode, const char* name, CZuXYHCoordObjectArray& out) override;
    STRUCT_DRAW_ERROR GetError() const override { return STRUCT_DRAW_OK; }
    void CopyFrom(const CZuCvStruct& other) override;
    STRUCT_ILLEGAL_TYPE CheckIllegalType() const override;
    int Prll(const DPoint* vector) override;
    int Rote(const DPoint* centre, double angle) override;

    // The body of "VStruct.xml": 0, or the load status of the first outline that is not
    // complete (1024 for a root without elements, 20 when it names no outline).
    STRUCTFILE_LOAD_ERROR SetCoordValue(CZuZipXmlDocument& part);
    void GetCoordValue(CZuZipXmlDocument& part) const;

    // 1 when the hollow leaves or crosses the outer outline at the bottom or the top.
    int IsIllegalInnerLine() const;
    // 1 when bottom and top are each plane with the hollow in the outer plane.
    int IsSameSection() const;
    int CheckSameSection(const CZuCvDtPoint3DArray& outer, const CZuCvDtPoint3DArray& inner) const;
    // 1 and the normal when every triangle is parallel to the first; 0 without triangles.
    int IsSameAloneSection(const CZuCvDtDelaunay& surface, CZuCvDtVector3D& normal) const;
    // 1 when the normals are parallel and the point lies on the outer surface.
    int IsSameMultiSection(const CZuCvDtVector3D& outer, const CZuCvDtVector3D& inner, const CZuCvDtDelaunay& surface,
                           const DPoint3D& point) const;

    // A marker at an analysis point; its record number.
    int DrawAnalyzePoint(CQoWorkDtb& dtb, const DPoint& point) const;

private:
    int WriteNodeBegin(CQoWorkDtb& dtb, int& nodeIndex) const;
    void WriteNodeEnd(CQoWorkDtb& dtb, int nodeIndex) const;

    CZuCvVerStructCoord* m_pCoord;
    CZuCvVerStructCoord* m_pInnerCoord;
};
