// CZuCvDtDelaunay: the triangulated surface of survey points. Points (x, y, height in mm)
// are triangulated in plan with the heights carried along; triangles refer to the point
// list by zero-based index. Two paths: the own incremental triangulation and the
// product family's subdivision, fed with scaled float positions.
//
// Long operations report progress to, and ask for cancel from, the caller's CQoSyncUI;
// the receiver stays stored for later operations until replaced.
#pragma once

#include "cad/convkernel/model/zucv_dt3d.h"
#include "cad/convkernel/terrain/zucv_contour.h"
#include "cad/convkernel/terrain/zucv_triangle.h"
#include "cad/kernel/calc/records.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"
#include <cstdint>
#include <vector>

class CDtPolyLineArray;
class CQoDtbRecord;
class CQoFig;
class CQoSyncUI;
class CQoWorkDtb;

class CZuZipXmlDocument;

// What a surface file holds besides the surface: colours (-1 none) and the kind of
// source, stored and returned unchanged.
class CZuCvSurfaceInfo {
public:
    enum SourceType { SourceDefault = 0 };

    int GetStartColor() const { return m_nStartColor; }
    void SetStartColor(int c) { m_nStartColor = c; }
    int GetEndColor() const { return m_nEndColor; }
    void SetEndColor(int c) { m_nEndColor = c; }
    int GetSurfaceSoruce() const { return m_nSource; }
    void SetSurfaceSource(int s) { m_nSource = s; }
    // Into the info part; 1.
    int GetValue(CZuZipXmlDocument& info) const;
    // From the info part; 0 when its header or version does not pass.
    int SetValue(CZuZipXmlDocument& info);

private:
    int m_nStartColor = -1;
    int m_nEndColor = -1;
    int m_nSource = SourceDefault;
};

class CZuCvDelaunayCoordinates : public CZuCvDtPoint3DArray {
    VT_DECLARE_DYNAMIC(CZuCvDelaunayCoordinates)

public:
    // One "Pnt" per entry of order (vertex indexes), numbered from 1; 0 without points
    // or with an empty order.
    int GetValue(CZuZipXmlDocument& part, const std::vector<int>& order) const;
    // Reads the points; ids gets the "id" of each in list order. 0, with both emptied,
    // when a point is malformed or the part does not pass its checks.
    int SetValue(CZuZipXmlDocument& part, std::vector<int>& ids);

    CZuCvDelaunayCoordinates() = default;
    CZuCvDelaunayCoordinates(const CZuCvDelaunayCoordinates& o) : CZuCvDtPoint3DArray(o) {}
    CZuCvDelaunayCoordinates& operator=(const CZuCvDelaunayCoordinates& o) {
        CZuCvDtPoint3DArray::operator=(o);
        return *this;
    }
};

// Progress handed to the surface checks.
struct ProgressParam {
    explicit ProgressParam(CQoSyncUI& sync) : nPos(0), nRange(0), pSyncUI(&sync) {}
    ProgressParam(const ProgressParam&) = default;
    ProgressParam& operator=(const ProgressParam&) = default;
    CQoSyncUI& refSyncUI() const { return *pSyncUI; }

    int nPos;
    int nRange;
    CQoSyncUI* pSyncUI;
};

class CZuCvDtDelaunay : public CObject {
public:
    enum OverlapEdge { OverlapNone = 0, OverlapSameEdge = 1, OverlapCollinear = 2 };
    enum TriangleEdge { TriangleEdge0 = 1, TriangleEdge1 = 2, TriangleEdge2 = 4 };
    enum TriangleLoopCondition { LoopOutside = 0, LoopInside = 1, LoopCrossing = 2 };
    enum LoadResult {
        LoadSound = 0,
        LoadCancelled = 2,
        LoadSameXY = 17,
        LoadVertexOnEdge = 33,
        LoadNoArea = 65,
        LoadOverlap = 129,
        LoadNoPoints = 257,
    };

    // A triangle on an outer edge: the edge's two vertexes and the third point. When the
    // apex lies on an edge of an existing triangle, that triangle and its vertex opposite
    // the edge are given to be split; onLine lists existing vertexes on the new sides.
    struct AddTriangleParam {
        int first = -1;
        int second = -1;
        CZuCvDtPoint3D apex;
        int* pFoldTriangle = nullptr;
        int* pFoldVertex = nullptr;
        CIntArray* pOnLineVertexes = nullptr;
    };

    CZuCvDtDelaunay();
    // Copies the points and triangles only; the rest starts as in a new object.
    CZuCvDtDelaunay(const CZuCvDtDelaunay& o);
    // Copies the points and triangles, as the copy constructor does.
    CZuCvDtDelaunay& operator=(const CZuCvDtDelaunay& o);
    ~CZuCvDtDelaunay() override;

    // Empties the points, the triangles and the virtual points.
    void Clear();

    void SetZeroFilter(int on) { m_nZeroFilter = on != 0 ? 1 : 0; }
    int IsZeroFilterOn() const { return m_nZeroFilter; }
    // Null unsets the bound.
    void SetHeightRangeMin(const double* z);
    void SetHeightRangeMax(const double* z);
    // 1 and the bound when set, else 0 with z untouched.
    int GetHeightRangeMin(double& z) const;
    int GetHeightRangeMax(double& z) const;

    CZuCvDelaunayCoordinates& GetCoordinates() { return m_aryPoints; }
    const CZuCvDelaunayCoordinates& GetCoordinates() const { return m_aryPoints; }
    const CZuCvTriangleArray& GetTriangles() const { return m_aryTriangles; }
    CZuCvTriangleArray& GetTrianglesRef() { return m_aryTriangles; }
    const CZuCvDtPoint3DArray& GetVirtualCoordinates() const { return m_aryVirtualPoints; }
    CZuCvDtPoint3DArray& GetVirtualCoordinatesRef() { return m_aryVirtualPoints; }
    const CZuCvContourArray& GetContours() const { return m_aryContours; }
    const CDPointArray& GetXSections() const { return m_aryProfile; }

    // Empties the points and walks the element database, taking height points and
    // height texts whose element kind is in etypeMask; the walk's result.
    int LoopRead(CQoFig* fig, int dtbNo, std::uint32_t flags, std::uint32_t etypeMask);
    // The number of triangles; 0 for fewer than 3 points; -1 when cancelled (the points
    // are then back as they were sorted and there are no triangles).
    int MakeDelaunay(int useSubdivision, CQoSyncUI* sync);
    // 1 when q lies inside or on the circle through a, b, c (plan); 0 when outside or
    // when a, b, c are collinear. Exact.
    static int InCircle(const DPoint3D& a, const DPoint3D& b, const DPoint3D& c, const DPoint3D& q);

    // One closed polyline per triangle and one point per virtual point replace the
    // content of the work database.
    void WriteDelaunay(CQoWorkDtb& dtb, int layerNo, CQoSyncUI* sync);
    void WriteDelaunay(CQoWorkDtb& dtb, CQoSyncUI* sync);
    void GetVertexPolyLine(const ZuCvTriangle& t, CDtPolyLine& out) const;
    void GetVertexPolyLine(const CIntArray& indexes, CDtPolyLine& out) const;
    // x and y of the vertex (and of its virtual copy) become p; 1.
    int MoveTriangleVtx(int vertex, const DPoint& p);

    // ---- Queries ----
    int GetPointHeight(const DPoint& p, double& z) const;
    int GetPointHeight(const ZuCvTriangle& t, const DPoint& p, double& z) const;
    int FindTriangleInside(const DPoint& p, const CZuCvTriangleArray* in = nullptr) const;
    int FindTriangle(const DPoint3D points[3]) const;
    int MakeXSection(const CDtPoint& from, const CDtPoint& to);
    static int HasTriangleArea(const CDtPoint& a, const CDtPoint& b, const CDtPoint& c);
    static int HasTriangleArea(const DPoint3D& a, const DPoint3D& b, const DPoint3D& c);
    int HasTriangleArea(int a, int b, int c) const;
    int HasTriangleArea(int triangle) const;
    static int IsEdgeOverlap(const CDtLine& a, const CDtLine& b);
    static int IsEdgeOverlap(const CDtPolyLine& polygon, const CDtLine& line);
    int IsEdgeOverlap(const ZuCvEdge& e, const CZuCvTriangleArray* in = nullptr) const;
    static int IsTriangleOverlap(const CDtPolyLine& a, const CDtPolyLine& b);
    int IsTriangleOverlap(const ZuCvTriangle& t, const CZuCvTriangleArray* in = nullptr) const;
    int IsShareEdgeTriangle(int skip, const ZuCvEdge& e) const;
    int IsVertexOnEdge(int vertex, int triangle) const;
    int IsTriangleEdgeCross(const CDtPolyLine& polygon, int triangle, int penetrate) const;
    int GetEdgeCrossTriangles(const CDtPolyLine& polygon, CIntArray& triangles, CIntArray& edges) const;
    int IsTriangleVertexInside(const CDtPolyLine& polygon, int mode, int triangle) const;
    int GetTrianglesInOut(const CDtPolyLine& loop, int triangle) const;
    void GetTrianglesInOut(const CDtPolyLine& loop, int mode, const CIntArray& triangles, CIntArray& result) const;
    void GetTrianglesInOut(const CZuCvDtDelaunay& other, const CIntArray& loop, int mode, const CIntArray& triangles,
                           CIntArray& result) const;
    int GetTriangleCondition(const CDtPolyLine& loop, int mode, int triangle) const;
    int GetOverlapStatePoly(const CDtPolyLine& a, const CDtPolyLine& b) const;
    int GetCloseState(int vertex, const CZuCvTriangleArray* around = nullptr) const;

    // ---- Local edits ----
    // The point within the distance tolerance of p is overwritten by p; else p goes onto
    // the side of the triangle holding it. The point's index, -1 when neither applies.
    int AddVertexIfOnLine(const CZuCvDtPoint3D& p);
    // Flips the edge nearest p between the triangle and its neighbour when the two
    // diagonals cross: 1; neighbour (may be null) gets the neighbour or -1.
    int DoSwapShareEdge(int triangle, const DPoint& p, int* neighbour);
    // Splits the triangle at newVertex on the edge opposite vertex; result gets the two
    // triangles. 1 (also for negative arguments, doing nothing) or 0.
    int FoldTriangle(int triangle, int vertex, int newVertex, CIntArray* result);
    // 1 and the new triangles; 0 with the surface as it was.
    int AddVirtualTriangle(const AddTriangleParam& param, int& pointAdded, CIntArray* newTriangles);
    int CheckVirtualTriangleRule(const ZuCvEdge& edge, const DPoint& apex, CIntArray* onLine);
    // 1 when the vertex may go to `to` without folding the surface; the vertex stays.
    int CheckMoveTriangleRule(int vertex, const DPoint& to, CIntArray* around);

    // ---- Merging and extraction ----
    // The other surface replaces the own triangles inside its outline, the meshes
    // stitched along it. 1 merged; 0 cancelled, with the surface as it was.
    int MergeDelaunay(const CZuCvDtDelaunay& other, double tolerance, CQoSyncUI* sync);
    // Cuts along the outline: removeInside makes a hole, else only the inside stays. 1
    // done; 0 for an outline without area or when cancelled, with the surface as it was.
    int ExtractDelaunay(const CDtPolyLine& outline, int removeInside, double tolerance, int useSubdivision,
                        CQoSyncUI* sync);
    // Snaps own points to the other's points within the tolerance; 1 when points were added.
    int BeforeMergeCheck(const CZuCvDtDelaunay& other, double tolerance);
    // The boundary loops of the triangles; their number.
    int GetLoop(CZuCvAutoDelIntArrays& loops) const;
    // The loops ordered by containment under tree: a node's datum is its loop's position
    // in loops plus one (the root keeps 0), its children the loops inside it.
    void GetParentChildRelated(const CZuCvAutoDelIntArrays& loops, CTreeData& tree) const;
    // Per own triangle: 1 outside the other surface, 2 inside, 3 crossing a loop. The tree
    // (null: built here) is that of the other's loops.
    void GetTrianglesCondition(const CZuCvDtDelaunay& other, const CTreeData* tree, CIntArray& conditions) const;

    // ---- Contours ----
    // The number of contour polylines; an interval that is not positive gives 0 and
    // leaves the contours empty.
    int MakeContour(double interval);

    // ---- Surface files ----
    // 1 when written; the points that no triangle uses are left out.
    int SaveToFile(const CString& path, const CZuCvSurfaceInfo& info);
    int SaveToFile(const CString& path);
    // CZuSurfaceDocument::SurfaceStatusFlg: 0 loaded, -1 no triangles, -2 newer, -3 not
    // a surface file, -4 unreadable. The surface is cleared first.
    int LoadFromFile(const CString& path);

    // ---- Checks and the map grid ----
    // The grid: 32 by 32 cells over the plan box of the points, and per triangle the
    // masks of the columns and rows its box touches. It belongs to this surface; checks
    // rebuild it when it does not match the triangles.
    void CreateMapInfo();
    void AddTriangleMapInfo(ZuCvTriangle t);
    void CreateTrianglMapInfo();
    void CreateDelaunayMapInfo();
    int CheckSameXYVertex(CIntArray& out) const;
    int CheckVertexOnEdge(CIntArray& vertexes, CIntArray& triangles, CIntArray& edges) const;
    int CheckVertexOnEdge_old() const;
    int CheckVertexOnEdge(CQoSyncUI* sync) const;
    int CheckOverlapTriangle(CIntArray& out) const;
    int CheckTriangleEdgeIllegal(const CDtPolyLine& polygon, int triangle) const;
    int IsIllegal(const CDtPolyLine& polygon, int mode, int triangle) const;
    int IsIllegal(int first, int second) const;
    int CheckIllegalTriangle(ProgressParam* progress) const;
    int CheckIllegalTriangle_old() const;

protected:
    static void GetTriangleContour(double interval, ZuCvTriangle t, const CZuCvDtPoint3DArray& points,
                                   CZuCvDtLine3DArray& out);

private:
    void SetSyncUI(CQoSyncUI* sync) { m_pSyncUI = sync; }
    // One record of the drawing walk, through the filters.
    void AddSurveyRecord(const CQoDtbRecord& record, CQoFig* fig);
    int IsCancel() const;
    int MakeDelaunaySub();
    int MakeDelaunaySubFromCV();
    void GetTrianglePolyLine(int triangle, CDtPolyLine& out) const;
    int AddInSideVertexCoord(int triangle, const CZuCvDtPoint3D& p);
    int AddOnEdgeVertexCoord(int triangle, const CZuCvDtPoint3D& p);
    int GetShareEdgeTriangle(int triangle, const DPoint& p, ZuCvTriangle& out) const;
    int GetShareEdgeNeighbour(int triangle, const DPoint& p, ZuCvTriangle& out) const;
    void SeparateTriangles(int vertex, CZuCvTriangleArray& with, CZuCvTriangleArray& without,
                           CIntArray* withIndexes) const;
    void MergeCheckVertex(int vertex, const CZuCvDtDelaunay& other, double tolerance);
    int MoveVertex(int from, int to, double radius);
    int AddCrossPointVertex(int triangle, const DtArc* circle, CIntArray& changed, std::vector<int>& dropped);
    void PolyToTriangleArea(const CDtPolyLine& polygon, int source, const DtArc* circle, CZuCvTriangleArray* out);
    void PolyToTriangleArea(const CDtPolyLineArray& pieces, int source, int target, const DtArc* circle);
    void AdjustVertex(CZuCvDtDelaunay& other, const std::vector<CDtPolyLine>& outlines, CIntArray& map);
    void AddEdgePointFromOutLine(CZuCvDtDelaunay& source, const CDtPolyLine& outline);
    void GetChildRelated(const CZuCvAutoDelIntArrays& loops, int loop, const CDtPolyLine& polygon, CTreeData& node) const;
    // The pieces into which the loop's chain cuts own triangles, as own triangles: each
    // corner the other's vertex there (through map), an own vertex there, or a new own
    // point at the other's height. The loop's vertexes and the corners of the triangle cut,
    // when given, are asked first: the pieces' corners are among them.
    void PolyToTriangleArea(const CDtPolyLineArray& pieces, const CZuCvDtDelaunay& other, const CIntArray& map,
                            CZuCvTriangleArray* out, const CIntArray* loop = nullptr,
                            const ZuCvTriangle* cut = nullptr);
    // The pieces of the triangle between the sides and the loop of the other; their number.
    int CutTriangleByLoop(int triangle, const CIntArray& loop, const CZuCvDtDelaunay& other,
                          CDtPolyLineArray& pieces) const;
    // Under the node's loops in turn, the listed triangles that a loop crosses are
    // replaced by their pieces; those inside and the pieces go on to the loops below.
    void DoCutCrossTriangles(const CZuCvDtDelaunay& other, const CZuCvAutoDelIntArrays& loops, const CTreeData& node,
                             const CIntArray& triangles, const CIntArray& map);
    void GetTrianglesCondition(const CZuCvDtDelaunay& other, const CZuCvAutoDelIntArrays& loops,
                               const CTreeData& node, const CIntArray& triangles, CIntArray& conditions) const;
    int AddDelaunay(const CZuCvDtDelaunay& other, const CIntArray& map);
    // The loop as a closed polygon of this surface's points, the repeated end left out.
    void GetLoopPolygon(const CIntArray& loop, CDtPolyLine& out) const;
    // What merging and extraction share: snapping, the vertexes brought onto both
    // borders, the cut along the other's loops and the triangle conditions (d: the copy
    // of the other, map: its vertexes in this surface); 0 when cancelled.
    int CutAlongLoops(const CZuCvDtDelaunay& other, double tolerance, CZuCvDtDelaunay& d, CIntArray& map,
                      CIntArray& conditions);
    DtLine GetEdgeLine(int triangle, int edge) const;

    struct MapCell {
        double minX;
        double minY;
        double maxX;
        double maxY;
        int column;
        int row;
    };
    struct MapMask {
        std::uint32_t columns;
        std::uint32_t rows;
    };
    MapMask PointMask(const DPoint& p) const;
    void EnsureMapInfo() const;
    int NextCandidate(const MapMask& m, int from) const;

    CZuCvDelaunayCoordinates m_aryPoints;
    CZuCvDtPoint3DArray m_aryVirtualPoints;
    CZuCvTriangleArray m_aryTriangles;
    CDPointArray m_aryProfile;
    CZuCvContourArray m_aryContours;
    CQoSyncUI* m_pSyncUI = nullptr;
    int m_nZeroFilter = 0;
    double m_dHeightMin;
    double m_dHeightMax;
    mutable std::vector<MapCell> m_mapCells;
    mutable std::vector<MapMask> m_mapMasks;
};
