// What the entity processes of every element type share: finding a type's companion
// processes by class name, the property rows of a type's own group (built from this
// library's texts, applied by their position after the group's header), the pen
// collection and pen update of the record sub-entity processes, the gates of the
// automatic amendments and the write-back of an edited record.
#pragma once

#include <cstdint>

#include "cad/convkernel/entity/zucv_entity_block.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/geom/dt_point.h"

class CZuCvFigConvPenAttrList;
class CZuCvStdCheckItemGroup;

// The run-time class of a companion process whose name passes the 32 bytes of a record's
// name fields: such a class is only ever looked up by name, never stored in a record, so
// its name is bounded by what the class library's archives take (64 bytes).
#define ENT_IMPLEMENT_DYNCREATE_LONG(cls, base)                                            \
    static_assert(sizeof(#cls) - 1 <= 64, "class name must be at most 64 bytes");           \
    CObject* cls::CreateObject() { return new cls; }                                        \
    const CRuntimeClass cls::kRuntimeClass = {#cls, static_cast<int>(sizeof(cls)), 0xFFFFu, \
                                              cls::CreateObject, VT_RUNTIME_CLASS(base)};   \
    const CRuntimeClass* cls::GetRuntimeClass() const { return VT_RUNTIME_CLASS(cls); }     \
    static const platform::mfc::RuntimeClassRegistration VT_MFC_CONCAT(entClassInit_,       \
                                                                       __COUNTER__){VT_RUNTIME_CLASS(cls)};

// Value kinds of the property rows.
enum : int {
    kEntKindHeader = -1,
    kEntKindPen = -2,
    kEntKindColor = -3,
    kEntKindPointStyle = -6,
    kEntKindChoice = -14,
    kEntKindLength = -20,
    kEntKindX = -21,
    kEntKindY = -22,
    kEntKindAngle = -23,
    kEntKindWhole = 1,
    kEntKindNumber = 2,
    kEntKindEllipseAngle = -24,
    kEntKindPointAngle = 7,
};

// The registered process of the class name down-cast to the companion's base; null when
// none is registered or it is of another class.
template <class Base>
Base* EntFindCompanion(const char* className) {
    CQoSubEntityProc* proc = qoGetFigManager().GetSubEntityProc(className);
    if (proc == nullptr || !proc->IsKindOf(VT_RUNTIME_CLASS(Base))) return nullptr;
    return static_cast<Base*>(proc);
}

// The 40 bytes of line-end sizes at the head of the 56-byte converter data block that a
// line, arc, polyline or ellipse record keeps under its process name; 0 when the record
// has no such block (the rest of the block is kept).
int EntGetTipInfo(CZuCvRecord* rec, const char* procName, _ZuCvTipInfo* info);
int EntSetTipInfo(CZuCvRecord* rec, const char* procName, const _ZuCvTipInfo* info);

// One row of a type's own group.
struct EntRowDef {
    int id;
    int kind;
    int flags;
    unsigned short name;
    unsigned short explain;  // 0: no explanation
};

// A new row of the definition for the record's DTB and element numbers.
CZuCvEntityItem* EntMakeItem(const EntRowDef& def, const CQoDtbRecord* rec);

// Starts the type's own group of `count` rows (the header and count - 1 rows) at the tail:
// the header with value 1, registered as the run the block drops for several records.
// Null when the block holds a first record's group already (nothing is added then).
CZuCvEntityItem* EntBeginOwnGroup(CZuCvEntityBlock* block, const EntRowDef& header, const CQoDtbRecord* rec,
                                  int count);
// Adds a row of the group with a real value.
CZuCvEntityItem* EntAddRow(CZuCvEntityBlock* block, const EntRowDef& def, const CQoDtbRecord* rec, double value);
CZuCvEntityItem* EntAddRow(CZuCvEntityBlock* block, const EntRowDef& def, const CQoDtbRecord* rec, int value);

// The position of the group's header when the group is to be applied (present, enabled
// and holding a value); -1 otherwise.
int EntAppliedGroup(const CZuCvEntityBlock* block, int headerId);
// The value of the row at the position when it lies in the block, is enabled, is not
// display-only and holds a value.
bool EntRowDouble(const CZuCvEntityBlock* block, int position, double* out);
bool EntRowInt(const CZuCvEntityBlock* block, int position, int* out);
bool EntRowText(const CZuCvEntityBlock* block, int position, CString* out);

// The record's colour number into the pen list with -1 as pen; 1.
int EntGetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list);
// The pen of list entry *index into the record, the record updated, *index counted on; 1.
// 0 when the list has no such entry.
int EntUpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index);

// Writes the record back to the element database of its figure (or of the block's
// figure); the kernel's update result, 0 without a database.
int EntUpdateRecord(CQoDtbRecord* rec, CQoFig* fig = nullptr);

struct SchPoint;
// A control-point snap of a point search: kind 0x80 at point, with the record's layer,
// database and element number.
SchPoint EntSnapPoint(const CQoDtbRecord* rec, const DPoint& point);

// The resolved copy of a record without a node: in place of the record when ctrl and
// dtbNo are its own, else resolved into them by the kernel record. 1.
int EntResolvePlain(CQoDtbRecord* rec, CZuCvRecord& copy, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo);

// The node written in place of a resolved record: linked into the record's father where
// the record was, the record deleted, an open father node re-opened, the node drawn.
void EntPlaceNode(CQoDtbRecord* rec, CQoDtbCtrl* ctrl, int dtbNo, std::uint32_t node);

class CQoViewCtrl;
struct ArrangeParam;
// The layer a record is drawn on under the view's placement (the placement's with its
// flag 0x4000 or for a record of no layer) is one the figure hides.
bool EntLayerHidden(const CQoViewCtrl* view, const CQoDtbRecord* rec, const ArrangeParam& arrange);
// Sets the drawing colour of a converter-drawn shape (the argument when 0 or more, else
// the colour number - 1, else the pen's colour) on the view; whether fills may be drawn
// (not for an argument with bit 0x20000 nor a set colour with bit 0x8000).
bool EntSetDrawColour(CQoViewCtrl* view, int colour, int colourNo, int pen);

// The amend switches of the group's automatic-amend set: true without a set.
bool EntLineStyleAmendOn(const CZuCvStdCheckItemGroup* group);
bool EntLineWidthAmendOn(const CZuCvStdCheckItemGroup* group);
bool EntColorAmendOn(const CZuCvStdCheckItemGroup* group);
// False for a null group.
bool EntStrHeightAmendOn(const CZuCvStdCheckItemGroup* group);
bool EntNoUseStrAmendOn(const CZuCvStdCheckItemGroup* group);

// The line length of a record formatted as a length explanation: the three fields of
// the format (digits, zero-fill flag, zero-fill digits), the unit index, the unit name
// appended, the digit separator as given.
CString EntFormatLength(double value, const ZuCvExpFigure& format, int unit, int separator);
// A coordinate: the three fields, the unit index, no unit name, no separator.
CString EntFormatCoord(double value, const ZuCvExpFigure& format, int unit);

// The balance point of a circular or elliptic curve: the centre of a full one, else the
// mean of its start, end and middle points. 1.
template <class Curve>
int EntCurveBalancePoint(const Curve& curve, DPoint* point) {
    if (curve.IsCircle(1) != 0) {
        *point = curve.Center;
        return 1;
    }
    DPoint start{}, end{};
    curve.GetTipPoint(&start, &end);
    const DPoint middle = curve.GetMiddlePoint();
    point->x = (start.x + end.x + middle.x) / 3;
    point->y = (start.y + end.y + middle.y) / 3;
    return 1;
}

class CDtPolyLine;
// The mean of the middle points of a polyline's segments (a closed polyline of three
// points or more counts its closing segment); (0, 0) for a single point. 1.
int EntSegmentMiddleMean(const CDtPolyLine& poly, DPoint* point);

// Whether an end point of an open circular or elliptic curve may move: 0 for a full
// curve, for a point that is no end point and for moving an end onto the other.
template <class Curve>
int EntCurveCanMovePass(const Curve& curve, const DPoint& from, const DPoint& to) {
    if (CDtPoint(from) == to || curve.IsCircle(1) != 0) return 0;
    DPoint start{}, end{};
    curve.GetTipPoint(&start, &end);
    if (CDtPoint(from) == start) return CDtPoint(to) == end ? 0 : 1;
    if (CDtPoint(from) == end) return CDtPoint(to) == start ? 0 : 1;
    return 0;
}
