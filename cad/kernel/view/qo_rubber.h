// CQoRubber: the feedback a drawing program shows while the user enters points. A Set
// operation starts one kind and stores what is already fixed; every cursor move goes to
// Disp, which constrains the point (Fix), erases the previous image, builds the display
// elements of the kind for the new point and draws them in XOR into one view of the
// figure, so that drawing them a second time restores the screen. The object never owns
// figure data; it is bound to one figure and one of its element databases.
//
// Kinds shown: 1 line, 2 rectangle, 3 rounded rectangle, 4 arc edit, 5 arc from a point,
// 6 three-point arc, 7 tangent arc, 8 ellipse edit, 9 ellipse from a point, 10 spline, 11
// multi-line, 12 balloon, 13 polyline, 14 multi-arc, 15 infinite line, 16 two-leg line.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/calc/records.h"
#include "cad/kernel/dtb/qo_dtb_object.h"
#include "cad/kernel/elem/dt_elem.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"

class CQoElem;
class CQoFig;
class CQoViewCtrl;

class CQoRubber : public CQoDtbObject {
    VT_DECLARE_DYNCREATE(CQoRubber)

public:
    enum Kind {
        kNone = 0,
        kLine = 1,
        kRect = 2,
        kRectArc = 3,
        kArc = 4,
        kArc2p = 5,
        kArc3p = 6,
        kArcTan = 7,
        kEllipse = 8,
        kEllipse2p = 9,
        kSpline = 10,
        kMultiLine = 11,
        kBalloon = 12,
        kPolyline = 13,
        kMultiArc = 14,
        kStLine = 15,
        kLineL = 16,
    };
    // Fix flags.
    static constexpr unsigned long kFixAngle = 0x1;
    static constexpr unsigned long kFixLength = 0x2;
    static constexpr unsigned long kFixCurAngle = 0x10;
    static constexpr unsigned long kFixCurDist = 0x20;
    static constexpr unsigned long kFixRuler = 0x100;
    // "Not given" of the current values and of the last cursor.
    static constexpr double kUnset = 1.7e308;
    static constexpr int kElemCount = 16;

    CQoRubber();
    CQoRubber(const CQoRubber&) = delete;
    CQoRubber& operator=(const CQoRubber&) = delete;
    ~CQoRubber() override;

    int FigClose(CQoFig* fig) override;
    virtual void Reset(int erase);

    void SetAttr(const LinAttr& attr) { m_Attr = attr; }
    void GetAttr(LinAttr* attr) const { *attr = m_Attr; }
    double GetSchDist() const { return m_dSchDist; }
    void SetSchDist(double dist) { m_dSchDist = dist; }
    int GetViewNo() const { return m_nViewNo; }
    int GetLayNo() const { return m_nLayNo; }
    int GetDispType() const { return static_cast<int>(m_nKind); }
    int DispEnable(int enable);

    // ---- Set operations ----
    void SetLine(CQoFig* fig, const DPoint* start, int mode, double step, double length,
                 double width, int flags);
    void SetLine(CQoFig* fig, const DPoint* start, int mode, double angle, double length,
                 double width1, double width2, int flags);
    void SetLineEx(CQoFig* fig, const DPoint* start, int mode, double offset, double angle,
                   double length, double width, int flags);
    void SetLineEx(CQoFig* fig, const DPoint* start, int mode, double offset, double angle,
                   double length, double width1, double width2, int flags);
    void SetLineEx(CQoFig* fig, const DtLine* line, int mode, double offset, double angle,
                   double length, double width1, double width2, int flags);
    void SetStLine(CQoFig* fig, const StLine* line, int whole, int cross, int mode, double step);
    void SetLineL(CQoFig* fig, const DPoint* point, double angle1, double angle2, double length1,
                  double length2, int hideFirst);
    void SetRect(CQoFig* fig, const DPoint* base, double angle, double width, double height,
                 int mode);
    void SetRectArc(CQoFig* fig, const DPoint* base, double angle, double width, double height,
                    double radius, int mode);
    void SetArc(CQoFig* fig, const DtArc* arc, int arcMode, double width, int mode);
    void SetArc2p(CQoFig* fig, const DPoint* point, double radius, double start, double end,
                  double width, int mode);
    void SetArc3p(CQoFig* fig, const DPoint* p1, const DPoint* p2, double length, double width,
                  int mode);
    void SetArcTan(CQoFig* fig, const DPoint* point, double angle, double length, double width,
                   int mode);
    void SetEllipse(CQoFig* fig, const DtEllipse* ellipse, int mode);
    void SetEllipse2p(CQoFig* fig, const DtEllipse* ellipse, const DPoint* point, int mode);
    void SetBalloon(CQoFig* fig, const DPoint* point, double radius, int mode, double step,
                    double length);
    void SetPolyline(CQoFig* fig, const DPoint* first, unsigned long flags);
    // Lines from their own start points that follow the cursor together; with a base point
    // they end on the circle about it through the cursor.
    void SetMultiLine(CQoFig* fig, const DPoint* base, int flags);
    // The index of the new entry.
    int AddLine(const DPoint* start, int mode, double angle, double length);
    int GetMultiLineCount() const {
        return static_cast<int>(m_nKind == kMultiArc ? m_aMultiArc.size() : m_aMulti.size());
    }
    void SetMultiArc(CQoFig* fig);
    int AddArc(const DtArc* arc, int mode);
    void SetSpline(CQoFig* fig, const DPoint* p1, const DPoint* p2, unsigned long attribute,
                   double pitch);
    // Non-null arguments replace the stored values or add a pass point.
    void AddSplinePass(const DPoint* point, unsigned long* attribute, double* pitch);
    void SetSplineType(int type) { m_P.splineType = type; }
    // A negative argument only reads; the previous value.
    int SetSplineMoveIndex(int index);
    unsigned long SetSplineAttr(unsigned long attribute);
    int SetNurbsOrder(int order);
    int SetTangent(const DPoint* start, const DPoint* end);
    int GetTangent(DPoint* start, DPoint* end) const;
    int SetNurbsWeightArray(int n, const double* values);
    int SetNurbsKnotsArray(int n, const double* values);
    // Knot i + order and weight i, each when in range; 0.
    int SetWeightAndKnot(int unused, int i, double weight, double knot);
    int AddPolylinePoint(const DPoint* point, unsigned long* flags);

    // ---- Display ----
    // 0 when fig is not the bound figure; the fixed point is written back into point.
    int Disp(CQoFig* fig, int view, int dtbNo, int layNo, DPoint* point);
    int Disp(CQoFig* fig, int view, int layNo, DPoint* point) {
        return Disp(fig, view, GetDtbNo(), layNo, point);
    }
    // Draws the stored elements once more; erase non-zero marks the image as gone.
    int Disp(int erase);
    int Erase() { return Disp(1); }

    // ---- Results ----
    int GetDispDataCount() const;
    int GetDispData(int index, DtElement* out) const;
    int GetDispData(int index, DtLine* out) const;
    int GetDispData(DtLine* out) const { return GetDispData(1, out); }
    int GetDispData(int index, DtArc* out) const;
    int GetDispData(DtArc* out) const { return GetDispData(1, out); }
    int GetDispData(int index, CQoElem* out) const;
    int GetDispData(DtEllipse* out) const;
    const CDtPolyLine* GetDispDataSpline() const { return m_nKind == kSpline ? &m_Poly : nullptr; }
    // The four corners of a rectangle.
    int GetDispData(DPoint* corners) const;
    const CDtPolyLine* GetDispDataPolyline() const {
        return m_nKind == kPolyline ? &m_Poly : nullptr;
    }
    const CDPointArray* GetPointArray() const { return m_nKind == kPolyline ? &m_aPass : nullptr; }
    const CDPointArray* GetPassArray() const { return &m_aPass; }
    const DPoint* GetPass() const { return m_aPass.GetCount() > 0 ? &m_aPass[0] : nullptr; }
    double GetCurValue(int i) const { return i >= 1 && i <= 4 ? m_dCur[i - 1] : kUnset; }

    // ---- Cursor fixing (qo_rubber_fix.cpp) ----
    // Constrains the point for the current kind; non-zero when it was changed.
    int Fix(DPoint* point);
    static int FixLinePointEx(DPoint* point, int mode, const DPoint* base, double offset,
                              double angle, double length, double distance, unsigned long* snapped,
                              double* snappedAngle);
    static int FixLinePoint(DPoint* point, int mode, const DPoint* base, double offset,
                            double angle, double length, double distance);
    static void FixRectPoint(DPoint* point, int mode, const DPoint* base, double angle,
                             double width, double height);
    // The rectangle mode word as the Set operations store it.
    static int NormalizeRectMode(int mode, double width, double height);
    unsigned long FixLinePointLength(DPoint* point, const DPoint* reference, const DPoint* base);
    // The graduation step with *value rounded to it; -1 when graduations are off.
    double FixDistance(double* value) const;
    static void DispLineGraduate(CQoFig* fig, int view, int layer, int colour, const DtLine* line,
                                 double step, double tick, int side, int drawLine, int extend);
    int IsSemiAutoAngle() const;
    unsigned long GetFixInfo(double* angle) const;
    unsigned long GetCurInfo(double* angle, double* distance) const;

protected:
    // The parameter block of every kind; Reset clears it whole.
    struct Params {
        std::uint32_t mode;
        std::uint32_t flags;
        DPoint point;  // start, base, balloon or line point
        DPoint end;    // end of a line given whole
        double offset;
        double angle;  // angle, step or rectangle angle
        double angle2;
        double length;
        double length2;
        double width1;  // line width 1, rectangle width
        double width2;  // line width 2, rectangle height
        double radius;
        DtArc arc;
        DtEllipse ellipse;
        DPoint point2;
        // Spline settings.
        unsigned long splineAttr;
        int splineType;
        int moveIndex;
        int nurbsOrder;
        DPoint tangent[2];
    };
    // One arc of the multi-arc kind.
    struct MultiArc {
        std::uint32_t mode;
        DtArc arc;
        int shown;
        DtArc disp;
    };

    // One line of the multi-line kind.
    struct MultiLine {
        std::uint32_t mode;
        DPoint start;
        double angle;
        double length;  // 0: free
        int shown;
        DtLine disp;
    };

    // Builds the elements of the kind and draws them when display is enabled.
    void BuildLine(int changed, const DPoint& cursor);
    // The four corners of a rectangle for the cursor point; false when nothing is shown.
    bool RectCorners(const DPoint& cursor, DPoint corners[4]) const;
    void BuildRect(const DPoint& cursor);
    void BuildRectArc(const DPoint& cursor);
    // The arc kinds (qo_rubber_arc.cpp). One quantity of the arc follows the cursor.
    int SetDispDataArc(int mode, DtArc* arc, const DPoint& cursor);
    // The edges (and centre arc) of a band of the width about the arc.
    void DispArcDual(const DtArc& arc, double width, unsigned base);
    // The arc alone as element 1, or its band with caps when asked.
    void ShowArc(const DtArc& arc, double width, unsigned mode, bool caps);
    void DrawArcRec(CQoViewCtrl* ctrl, const DtArc& arc);
    void BuildArc(const DPoint& cursor);
    void BuildArc2p(const DPoint& cursor);
    void BuildArc3p(const DPoint& cursor);
    void BuildArcTan(const DPoint& cursor);
    void BuildEllipse2p(const DPoint& cursor);
    void BuildMultiArc(const DPoint& cursor);
    void BuildSpline(const DPoint& cursor);
    void BuildEllipse(const DPoint& cursor);
    // The start (or end) angle of the ellipse follows the cursor; false when no angle
    // can be found.
    bool EditEllipseAngle(DtEllipse* ellipse, bool start, const DPoint& cursor);
    void BuildMultiLine(const DPoint& cursor);
    // Entry i drawn again; the base circle with it when last.
    void DrawMultiLine(CQoViewCtrl* ctrl, int index);
    void DrawBaseCircle(CQoViewCtrl* ctrl);
    void BuildBalloon(int changed, const DPoint& cursor);
    void BuildPolyline(const DPoint& cursor);
    void BuildStLine(int changed, const DPoint& cursor);
    void BuildLineL(const DPoint& cursor);
    void SetDispDataTip(unsigned long flags, double width, const StLine* start, const StLine* end);
    void SetDispDataTip(unsigned long flags, const DtLine* left, const DtLine* right);
    // The reference line of a double line.
    int ReferenceLine() const;
    // Colour of display element i: the emphasis bit dropped where it does not apply.
    int ElemColor(int index) const;

    // Drawing: the view controller prepared for the bound view and layer; null when none.
    CQoViewCtrl* BeginDraw();
    // The controller to draw with; null while display is disabled.
    CQoViewCtrl* DrawCtrl() const;
    void DrawElem(CQoViewCtrl* ctrl, int index, int colour);
    // Every element drawn at once with the attribute's line style and width 1.
    void DrawAll(CQoViewCtrl* ctrl, int colour);
    int FixRect(DPoint* point);
    void DrawRectRulers();
    void DrawRulers();
    void AddElem(int type, const DtElem& elem);
    void AddLineElem(const DPoint& a, const DPoint& b);
    DPoint LayerScale() const;

    int m_nViewNo = -1;
    int m_nLayNo = -1;
    std::uint32_t m_nKind = kNone;
    Params m_P{};
    LinAttr m_Attr{};
    double m_dSchDist = 0;
    int m_nColor = 0x30001;
    int m_nShown = -1;
    int m_nDispCount = 0;
    DtElement m_aElem[kElemCount]{};
    CDPointArray m_aPass;
    CDtPolyLine m_Poly;
    std::vector<MultiLine> m_aMulti;
    std::vector<MultiArc> m_aMultiArc;
    std::vector<double> m_aWeight;
    std::vector<double> m_aKnot;
    DPoint m_LastCursor{kUnset, kUnset};
    int m_nCrossSide = 0;
    // The element that holds the radius line of a graduated arc radius; -1 none.
    int m_nRadiusLine = -1;
    // The division pitch of the spline kind.
    double m_dPitch = 0;
    int m_bDispEnable = 1;
    unsigned long m_uFix = 0;
    double m_dSnapAngle = 0;
    double m_dSnapLength = 0;
    double m_dCurAngle = 0;
    double m_dCurDist = 0;
    double m_dCur[4] = {kUnset, 0, 0, 0};
    // The steps of the ruler drawn during the last Disp (for the redraw).
    double m_dRulerStep = 0;
    double m_dRectStep[2] = {0, 0};
    int m_aRectDrawLine[2] = {0, 0};
};
