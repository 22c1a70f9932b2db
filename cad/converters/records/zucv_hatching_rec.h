// CZuCvHatchingRec: the kernel's hatching written as a converter record (data type 203 on
// the hatching node, with an empty "CZuCvHatchingSubEntityProc"), its node names, its
// boundary elements, and the conversion of a line hatching into the SXF form of at most
// four independent hatch-line families.
//
// CZuCvDtHatchParam: the converter's hatch parameter, the kernel's 263-byte _HatchParam
// with a fill opacity in percent and a change of placement.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/search/qo_hatching.h"
#include "platform/mfc/mfc_string.h"

class CQoDtbCtrl;
class CQoDtbRecord;
class CDtPoint;
struct ArrangeParam;

inline constexpr char kZuCvHatchingSubEntityProc[] = "CZuCvHatchingSubEntityProc";
inline constexpr int kZuCvHatchingDataType = 203;

class CZuCvDtHatchParam : public _HatchParam {
public:
    CZuCvDtHatchParam() : _HatchParam{} {}
    explicit CZuCvDtHatchParam(const _HatchParam& p) : _HatchParam(p) {}
    CZuCvDtHatchParam& operator=(const _HatchParam& p) {
        static_cast<_HatchParam&>(*this) = p;
        return *this;
    }

    // Fill only: 0 to 100 percent as an opacity of 0 to 255; 1, or 0 for another kind or
    // a value outside.
    int SetAlphaPercent(int percent);
    // Fill only: the opacity in percent, rounded up, 0 to 100; 0 for another kind.
    int GetAlphaPercent() const;
    // Re-expresses the parameter, made for placement a, for placement b (SXF line
    // families: angle, pitch, base point; patterns: angles and scale). 1.
    int ZuCvMoveLook(const ArrangeParam* a, const ArrangeParam* b);
};
static_assert(sizeof(CZuCvDtHatchParam) == 263);

class CZuCvHatchingRec : public CQoHatching {
public:
    CZuCvHatchingRec() = default;
    explicit CZuCvHatchingRec(CQoDtbRecord* record) : CQoHatching(record) {}
    ~CZuCvHatchingRec() override = default;

    // Fresh converter base information, the empty sub-entity process, data type 203; 0
    // when either cannot be written.
    static int SetInitRecData(CQoDtbRecord* record);
    // Builds and writes the hatching, then makes the written node a converter record on
    // its database's sheet. The build's result (the node's record number, or -1).
    long ZuCvWrite(CQoDtbCtrl* ctrl, int dtbNo, std::uint32_t elemNo);
    // "BaseModule::Hatching::" + "Fill", "Pattern" or "Line2" for kinds 0, 2 and 3; 0 for
    // other kinds.
    static int MakeNodeName(int kind, CString& name);
    // Boundary element of a loop; null when either index is outside.
    const DtElement* GetLoopElemPtr(int loop, int elem) const;
    // Point `point` of the polyline whose head is element elem of the loop; the zero point
    // when any index is outside or the element is no polyline head.
    DPoint GetLoopPolyLinePoint(int loop, int elem, int point) const;
    // Inserts a boundary vertex: a line element (polyPoint -1) becomes the polyline start,
    // p, end; into a polyline p goes after its point polyPoint. The attached record's
    // hatching block is rebuilt. 1, or 0 when not attached or a step fails.
    int InsertLoop(CDtPoint p, int loop, int elem, int polyPoint);
    // Deletes a boundary element (polyPoint -1) or one point of a polyline; the next
    // element of the loop is joined to what is left. A polyline of 2 points or fewer goes
    // whole. 1, or 0 when not attached or a step fails.
    int DeleteLoop(int loop, int elem, int polyPoint);
    // Merges away boundary lines and arcs shorter than the tolerance; 1 when simplified,
    // 0 with the loops restored.
    int OptimizeShortLengthLineAndArc(double tolerance);
    // The target's loops become copies of the source's, with their attributes; 0 when
    // either is null, the source has no information or the target is attached.
    static int CopyLoop(const CQoHatching* source, CQoHatching* target);
    // A line hatching (kind 1) of at most four families becomes an SXF line hatching,
    // one of more is resolved into its lines; the attached hatching is replaced at its
    // place. 1 after conversion, 0 when it is not a line hatching or a step fails.
    int ConvertLineToSxfLine();

    // The SXF form of a line hatching's parameter: one family per (direction, pitch),
    // pitches and offsets divided by scale. 0 for another kind or more than 4 families.
    static int MakeSxfLineParam(const _HatchParam& line, double scale, _HatchParam* sxf);

    // Child callbacks of the drawing-standard check of a pattern hatching: each child that
    // has a standard-check process is checked (data: CZuCvCheckPatternData, whose error is
    // set by a failed check) or amended (data: CZuCvAmendPatternData) in the data's mode,
    // 0 line style, 1 line width, 2 line colour. The walk always goes on.
    static int PatternCheckLoopFunc(std::uint32_t flags, CQoDtbRecord* child, long data);
    static int PatternAmendLoopFunc(std::uint32_t flags, CQoDtbRecord* child, long data);

private:
    // The loops as element lists, with their attributes.
    struct Loop {
        std::vector<DtElement> elems;
        _HatchAttr attr{};
        unsigned option = 0;
    };
    std::vector<Loop> ReadLoops() const;
    // The attached record's block rebuilt from the loops with this parameter.
    int StoreLoops(const std::vector<Loop>& loops);
    // Element elem of loop edited in place (edit answers whether it changed anything), then
    // the loops stored; 0 when detached, the element is not there or edit refuses.
    template <class Edit>
    int EditLoopElement(int loop, int elem, Edit edit);
};
