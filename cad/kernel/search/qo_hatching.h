// CQoHatching: a filled, line-hatched or pattern-covered area bounded by closed loops.
//
// Detached, the object owns its definition and loops (SetParam, AddLoop) and writes them
// as a hatching node (Build). Attached, it works on a hatching node record's own block:
// the "CQoHatchingProc" extended attribute, a 343-byte head followed by the loop table
// (47 bytes a loop), the element table (68 bytes an element) and the work element table.
// The head's three table slots (offsets 303, 307, 311) are written as 0 and never read:
// the tables always follow the head in that order, so their places are computed.
//
// Lengths in drawing units, angles in degrees. int results are 1 success, 0 failure
// unless said otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cad/kernel/convert/qo_conv_resolve.h"
#include "cad/kernel/edit/qo_curve_proc.h"
#include "cad/kernel/elem/dt_elem.h"
#include "platform/mfc/object.h"
#include "platform/win/types.h"

class CQoDtbCtrl;
class CQoDtbRecord;
class CQoFig;
class CDPointArray;
class CQoElemArray;
class CQoElemLoopArray;
class CQoViewCtrl;
struct ArrangeParam;

struct VT_PACKED _HatchAttr {
    std::uint8_t Pen;
    std::uint16_t ColorNo;
    std::uint8_t Style;
    std::uint16_t Reserve4;
    std::uint8_t Reserve6;
};

// Kinds 0 (fill) and 5 (area control). Type 0 solid, 1 to 6 the brush hatch styles.
struct VT_PACKED _HatchFill {
    std::uint32_t Option;  // bit 0: not painted, only the loop outlines remain
    _HatchAttr Attr;
    std::int32_t Type;
    std::uint8_t Transparency;  // 0 opaque, else alpha 255 minus this
    std::uint8_t Reserve[31];
};

// Kind 1: up to 4 families, the pitches used in turn.
struct VT_PACKED _HatchLine {
    std::uint32_t Option;
    _HatchAttr Attr;
    DPoint Base;
    std::int32_t nPitch;
    double Pitch[4];
    std::int32_t nAngle;
    double Angle[4];
    std::uint8_t Reserve[32];
};

struct VT_PACKED _HatchPitch {
    double PitchDist;
    double PitchAngle;
};

// Kinds 2 (tiled) and 4 (one placement).
struct VT_PACKED _HatchPattern {
    std::uint32_t Option;  // bit 0: Attr replaces the pen and colour of the pattern
    _HatchAttr Attr;
    std::int32_t PatternNo;  // the definition's record number in the arrange database
    DPoint Base;
    double Angle;
    DPoint Zoom;
    _HatchPitch Pitch[3];
    std::uint8_t Reserve[16];
};

struct VT_PACKED _HatchSxfAttr {
    _HatchAttr Attr;
    double Pitch;
    double Angle;
    DPoint Offset;  // the family passes through Base + Offset
};

// Kind 3: up to 4 independent families.
struct VT_PACKED _HatchSxfLine {
    std::uint32_t Option;
    DPoint Base;
    std::int32_t nLine;
    _HatchSxfAttr Line[4];
};

struct VT_PACKED _HatchParam {
    std::uint32_t Type;
    std::uint32_t Option;  // bit 0: kind lengths as stored, not divided by the figure scale
    std::uint32_t Layer;
    std::uint8_t Reserve[39];
    union VT_PACKED {
        _HatchFill Fill;
        _HatchLine Line;
        _HatchPattern Pattern;
        _HatchSxfLine SxfLine;
        std::uint8_t Kind[212];
    };
};

struct VT_PACKED _HatchLoopNum {
    std::uint32_t Option;  // bit 0: the boundary is part of the drawing
    std::int32_t nElem;
    _HatchAttr Attr;
    std::int32_t nWorkElem;
    std::uint8_t Reserve[28];
};

struct VT_PACKED _HatchInfo {
    std::uint32_t Version;
    _HatchParam Param;
    DRect Area;  // empty (1, 1, -1, -1)
    std::int32_t nLoop;
    std::uint32_t LoopTable;  // slots: 0, the tables follow the head
    std::uint32_t ElemTable;
    std::uint32_t WorkTable;
    std::uint8_t Reserve[28];
};

static_assert(sizeof(_HatchAttr) == 7 && offsetof(_HatchAttr, ColorNo) == 1 && offsetof(_HatchAttr, Style) == 3);
static_assert(sizeof(_HatchFill) == 47 && offsetof(_HatchFill, Type) == 11 &&
              offsetof(_HatchFill, Transparency) == 15);
static_assert(sizeof(_HatchLine) == 131 && offsetof(_HatchLine, Base) == 11 && offsetof(_HatchLine, nPitch) == 27 &&
              offsetof(_HatchLine, Pitch) == 31 && offsetof(_HatchLine, nAngle) == 63 &&
              offsetof(_HatchLine, Angle) == 67);
static_assert(sizeof(_HatchPattern) == 119 && offsetof(_HatchPattern, PatternNo) == 11 &&
              offsetof(_HatchPattern, Base) == 15 && offsetof(_HatchPattern, Angle) == 31 &&
              offsetof(_HatchPattern, Zoom) == 39 && offsetof(_HatchPattern, Pitch) == 55);
static_assert(sizeof(_HatchSxfAttr) == 39 && offsetof(_HatchSxfAttr, Pitch) == 7 &&
              offsetof(_HatchSxfAttr, Angle) == 15 && offsetof(_HatchSxfAttr, Offset) == 23);
static_assert(sizeof(_HatchSxfLine) == 180 && offsetof(_HatchSxfLine, Base) == 4 &&
              offsetof(_HatchSxfLine, nLine) == 20 && offsetof(_HatchSxfLine, Line) == 24);
static_assert(sizeof(_HatchParam) == 263 && offsetof(_HatchParam, Fill) == 51);
static_assert(sizeof(_HatchLoopNum) == 47 && offsetof(_HatchLoopNum, nElem) == 4 &&
              offsetof(_HatchLoopNum, Attr) == 8 && offsetof(_HatchLoopNum, nWorkElem) == 15);
static_assert(sizeof(_HatchInfo) == 343 && offsetof(_HatchInfo, Param) == 4 && offsetof(_HatchInfo, Area) == 267 &&
              offsetof(_HatchInfo, nLoop) == 299 && offsetof(_HatchInfo, LoopTable) == 303 &&
              offsetof(_HatchInfo, ElemTable) == 307 && offsetof(_HatchInfo, WorkTable) == 311);

inline constexpr std::uint32_t kHatchVersion = 0x2ffff;

class CQoHatching : public CObject {
    VT_DECLARE_DYNCREATE(CQoHatching)

public:
    enum type { Fill = 0, Line = 1, Pattern = 2, Line2 = 3, Pattern2 = 4, AreaControl = 5 };

    // The tables of a definition: the head and where its loops and elements are.
    struct Tables {
        _HatchInfo* info = nullptr;
        _HatchLoopNum* loops = nullptr;
        DtElement* elems = nullptr;
        DtElement* work = nullptr;  // null without work elements
    };

    CQoHatching();
    // Attached to the record (flag 1) when its block reads; else detached.
    explicit CQoHatching(CQoDtbRecord* record);
    CQoHatching(const CQoHatching&) = delete;
    CQoHatching& operator=(const CQoHatching&) = delete;
    ~CQoHatching() override;

    int Attach(CQoDtbRecord* record, int flag);
    void Detach();
    int IsAttached() const { return m_pRecord != nullptr ? 1 : 0; }
    const CQoDtbRecord* pGetDtbRecord() const { return m_pRecord; }

    int SetParam(const _HatchParam* param);
    int GetParam(_HatchParam* param) const;
    int SetPattern(CQoFig* fig, int dtbNo, const DPoint* base, int replace);
    int GetPattern(CQoFig** fig, int* dtbNo, DPoint* base, int* replace) const;

    // The attached block's head, or the detached head with its loop count brought up to
    // date. Tables() gives the tables with it.
    _HatchInfo* GetInfo() const;
    Tables GetTables() const;
    // Validates and fixes up a hatching node's block in place; null on any failure. flag
    // nonzero reads the node's attribute group as well.
    static _HatchInfo* GetInfo(const CQoDtbRecord* record, int flag);
    // The tables of a block that GetInfo (record, flag) returned.
    static Tables GetTables(_HatchInfo* block);
    // A new stored block (the caller frees it with delete[]); *size its length; null when
    // the definition holds more than a block can.
    _HatchInfo* CreateInfo(int* size) const;

    static const char* GetEntityClassName();
    static const char* GetNodeName();
    static int GetNodeType(const char* name);

    static int SetACFrameForceColor(int color);
    static int GetACFrameForceColor();
    static int SetForceAreaCtrlColor(int color) { return SetACFrameForceColor(color); }
    static int GetForceAreaCtrlColor() { return GetACFrameForceColor(); }
    static int SetACFillForceColor(int color);
    static int GetACFillForceColor();
    static int SetMaxResolveLineCnt(int count);
    static int GetMaxResolveLineCnt();

    // --- loops (refused when attached) ---
    int AddLoop(const DtElement* elem, int count, int loop, int pos);
    int AddLoop(const DtLine* line, int loop = -1, int pos = -1);
    int AddLoop(const DtArc* arc, int loop = -1, int pos = -1);
    int AddLoop(const DtEllipse* ellipse, int loop = -1, int pos = -1);
    int AddLoop(const DtPolyLine* polyline, int loop = -1, int pos = -1);
    int AddLoop(const CQoDtbRecord* record, int loop = -1, int pos = -1);
    int AddLoop(const DRect* rect);
    // One closed loop of the array's elements; one loop per array.
    int AddLoop(const CQoElemArray& elems);
    int AddLoop(const CQoElemLoopArray& loops);
    void RemoveLoop(int loop, int elem);
    int GetLoopCount(int loop) const;
    int GetLoopElem(int loop, int elem, DtElement* out) const;
    int SetLoopAttr(int loop, const _HatchAttr* attr, unsigned option);
    int GetLoopAttr(int loop, _HatchAttr* attr, unsigned* option) const;

    // --- the node record ---
    // The node's record number, or -1.
    long Build(CQoDtbCtrl* ctrl, int dtbNo, int draw, int withAttr) const;
    static int WriteAttr(CQoDtbCtrl* ctrl, int dtbNo, const _HatchInfo* info);
    static int ReadAttr(const CQoDtbRecord* record, _HatchInfo* info);
    static int UpdateAttr(const CQoDtbRecord* record, _HatchInfo* info);
    static int TranslateRecord(CQoDtbRecord* record);

    // A fill or area-control definition as the line hatch a brush draws; dst may be src.
    static int Fill2Line(const _HatchParam* src, _HatchParam* dst);

    // --- geometry ---
    // The boundary and the anchor point; pitches, angles and pattern zooms stay.
    int Move(const DPoint* offset);
    int Rotate(const DPoint* centre, double angle);
    // About the origin when centre is null.
    int Zoom(const DPoint* centre, const DPoint* factors);
    int Mirror(const DtLine* axis);
    // The placement's zoom and turn about the origin, then its move from base to position.
    int Arrange(const ArrangeParam* param);
    int GetLoopArea(int loop, DRect* rect) const;
    // The loop as an element array; every loop, nested and directed, as a loop array.
    int GetLoopElem(int loop, CQoElemArray& out) const;
    int GetLoopArray(CQoElemLoopArray& out) const;
    int PtInArea(const DPoint* p, int boundary) const;
    // The boundary crossings of the unbounded line through p at angle, sorted along it;
    // 1 for two or more.
    int GetCrossPoint(const DPoint* p, double angle, CDPointArray* out) const;
    // The points that divide the segment at the boundary, its ends included, sorted
    // along it; with no crossing the array stays empty and the result says whether the
    // segment lies inside.
    int GetCrossPoint(const DtLine* line, CDPointArray* out) const;
    // The boundary vertex nearest to p, nearer than the larger tolerance component.
    int PtDistLoop(const DPoint* p, const DPoint* tol, DPoint* nearest, double* dist) const;

    // --- stretching, curve division, curve loops, drawing ---
    // Moves only what lies inside the rectangle (null: Move); 0 when an elliptic arc
    // cannot be stretched.
    int MoveEx(const DPoint* offset, const DRect* rect, int unused);
    // The points that divide the curve at the boundary, its ends included (not for a
    // closed curve), sorted along it; no crossing: the array stays empty and the result
    // says whether the curve lies inside.
    int GetCrossPoint(const DtArc* arc, CDPointArray* out) const;
    int GetCrossPoint(const DtEllipse* ellipse, CDPointArray* out) const;
    int GetCrossPoint(const DtPolyLine* polyline, CDPointArray* out) const;
    // A curve record's polyline: its defining points with the curve kind in the flags. A
    // NURBS keeps its defining points as a plain polyline here: its Bezier control points
    // need the record that holds its block (the record overload makes them).
    int AddLoop(const CQoCurveRec::tDTPOLYLINE_EXCURVEATTR* curve, int loop = -1, int pos = -1);
    // Fills, hatches or covers the inside of the loops and draws the shown outlines; the
    // view controller's state is as before afterwards. The kind drawer's result.
    int Draw(CQoViewCtrl* ctrl, int colour);

    // --- resolution into plain records ---
    // Writes the hatching as one group of plain records into DTB dtbNo of ctrl (null or a
    // negative number on an attached hatching: the record's own) under the placement
    // (null: none); draw nonzero draws the group where the DTB is displayed. The group's
    // record number, or -1; a resolution that fails leaves no group behind.
    long Resolve(CQoDtbCtrl* ctrl, int dtbNo, const ArrangeParam* param, int draw) const;
    // The most hatch lines or pattern copies one resolution makes: a pitch or tile step
    // so small against the area that it would need more is refused.
    static constexpr long kMaxResolveCount = 1L << 21;

protected:
    int DrawFill(CQoViewCtrl* ctrl, int colour);
    int DrawLine(CQoViewCtrl* ctrl, int colour);
    int DrawSxfLine(CQoViewCtrl* ctrl, int colour);
    int DrawPattern(CQoViewCtrl* ctrl, int colour);

    void Construct();
    int DeleteWorkLoop();
    int RebuildWorkLoop();

    // The writers of each kind inside the group Resolve opened (info null: GetInfo ()).
    int ResolveFill(CQoDtbCtrl* ctrl, int dtbNo, const ArrangeParam* param, const _HatchInfo* info) const;
    int ResolveLine(CQoDtbCtrl* ctrl, int dtbNo, const ArrangeParam* param, const _HatchInfo* info) const;
    int ResolveSxfLine(CQoDtbCtrl* ctrl, int dtbNo, const ArrangeParam* param, const _HatchInfo* info) const;
    int ResolvePattern(CQoDtbCtrl* ctrl, int dtbNo, const ArrangeParam* param, const _HatchInfo* info) const;
    // Writes the parts of the record that lie inside the hatched area; may change the
    // record's pen, colour and geometry.
    int ClipWrite(CQoDtbRecord* record, CQoDtbCtrl* ctrl, int dtbNo) const;

private:
    int Apply(const void* transform);
    int AddCurveChunks(const std::vector<DtElement>& chunks, int loop, int pos);
    int ClosedElemCount() const;
    void ResetArea(_HatchInfo* info, const DtElement* elems, int count) const;

    CQoDtbRecord* m_pRecord = nullptr;
    _HatchInfo* m_pInfo = nullptr;
    mutable _HatchInfo m_Info{};
    CQoFig* m_pPatternFig = nullptr;
    int m_nPatternDtbNo = -1;
    DPoint m_PatternBase{};
    int m_bPatternReplace = 0;
    int m_nLoop = 0;
    std::vector<_HatchLoopNum> m_LoopArray;
    int m_nElem = 0;
    std::vector<DtElement> m_ElemArray;

    // The node's process rebuilds the work loops of the records it stores.
    friend class CQoHatchingProc;
    // The outlines of the loops that belong to the drawing; 0 when a write fails.
    int WriteBoundaries(const Tables& t, CQoDtbCtrl* ctrl, int dtbNo, int layer) const;
    // While a resolution runs: the loops it cuts against, polylines split into segments.
    mutable const Tables* m_pResolveTables = nullptr;

    static int m_iACColor;
    static int m_iACFillColor;
    static int m_nMaxResolveLineCnt;
};

// The hatching objects as the converters and the arrange database work them (Hatchings);
// the kernel's services hand it down. A test may derive from it to answer one call with
// a double.
class SearchHatchings : public Hatchings {
public:
    constexpr SearchHatchings() = default;
    CQoHatching* Create() const override;
    void Destroy(CQoHatching* h) const override;
    void RemoveLoop(CQoHatching* h, int loop, int elem) const override;
    int AddLoopArc(CQoHatching* h, const DtArc* arc) const override;
    int AddLoopEllipse(CQoHatching* h, const DtEllipse* ellipse) const override;
    int AddLoopPolyLine(CQoHatching* h, const DtPolyLine* polyline) const override;
    int CloseLoop(CQoHatching* h) const override;
    int GetLoopCount(const CQoHatching* h, int loop) const override;
    int SetParam(CQoHatching* h, const QoHatchParam* param) const override;
    int SetLoopAttr(CQoHatching* h, int loop, const QoHatchAttr* attr, unsigned option) const override;
    long Build(CQoHatching* h, CQoDtbCtrl* ctrl, int dtbNo) const override;
    int Fill2Line(const QoHatchParam* in, QoHatchParam* out) const override;
    QoHatchInfoHead* GetInfo(const CQoDtbRecord* record, int flag) const override;
    long Resolve(const CQoHatching* h, CQoDtbCtrl* ctrl, int dtbNo, const ArrangeParam* param,
                 int draw) const override;
};
