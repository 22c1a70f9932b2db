// What the diameter and the radius dimensions share: the crossing of a pick direction with
// the measured circle, the leader and landing builders, the placement of the value text on
// its line, the exchange of their 86-byte node block (DimDiameterAttr, also the radius's
// layout) with the object and with the record, and the undo of a failed build.
//
// Results: 1 success, 0 failure; angles in degrees; lengths in model units unless named
// paper lengths.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/dtb_record_object.h"

class CQoDimEntityProc;
class CQoDimParamText;
class CQoDimText;

// The crossing X of the target arc in the direction of p seen from the centre C; reversed
// when only the opposite direction meets the arc. 0 when neither does.
struct QoDimCrossing {
    DPoint X{};
    double Angle = 0.0;  // direction from C towards p (0 when p is C)
    int Reversed = 0;
};
int qoDimCrossTowards(const DtArc& arc, const DPoint& p, QoDimCrossing* out);

// The first part whose DimAttr holds every bit of bits and that is not to be deleted (a
// part replaced by an edit is never revived), when it is a T; otherwise a new T
// of the node's figure with the node as its parent (*created set).
template <class T>
T* qoDimFindOrCreatePart(CQoDimension* node, unsigned long bits, bool* created) {
    *created = false;
    if (POSITION pos = node->FindEnt(bits, nullptr, 2); pos != nullptr)
        if (auto* part = dynamic_cast<T*>(node->GetEntAt(pos))) return part;
    auto* part = new T(node->GetFig());
    part->SetParent(node);
    *created = true;
    return part;
}
// A line part built here takes the fixed-part condition bits and, when new, its place at
// the end of the node's list (with the dimension's look).
int qoDimFinishLinePart(CQoDimension* node, CQoDimEntity* part, bool created);

// The leader from the circle towards p (DIMATTR_LEADER, start tip of the setting).
int qoDimMakeCircleLeader(CQoDimension* node, const CQoDtbRecord& target, const DPoint& p);
// The landing: a horizontal segment from the leader's end under the text towards p.
int qoDimMakeCircleLanding(CQoDimension* node, const CQoDtbRecord& target, const DPoint& p);

// The value text on its line T: centred at p when T is the dimension (or radius) line,
// otherwise at T's end, reading along T, with T lengthened to the text's width. fallback,
// when given, is the direction used for a zero-length T. *base gets the text's base point.
struct QoDimCircleText {
    double Value = 0.0;         // shown with MakeDimString(Value, 0)
    const char* Prefix = "";
    CQoDimParamText* Param = nullptr;
};
// The text part (found or new) set at at with the base code and angle.
int qoDimPutCircleText(CQoDimension* node, const DPoint& at, unsigned char code, double angle,
                       const QoDimCircleText& value, CQoDimText** out);
int qoDimPlaceCircleText(CQoDimension* node, CQoDimEntity* line, int onDimLine, const DPoint& p,
                         const double* fallback, const QoDimCircleText& text, DPoint* base);

// The text-angle mode of the node's setting (Attr bit 13).
int qoDimTextAngleMode(const CQoDimension* node);
// The paper perpendicular of a model direction, expressed in the model.
double qoDimPaperPerp(double angle, const DPoint& scale);
// The crossing of line's carrier with the line from p along angle; 0 when parallel.
int qoDimFootAlong(const DtLine& line, const DPoint& p, double angle, DPoint* out);
// The point where a text sits after a read: the foot of base on line along perp when it
// lies on the segment and ahead of base, else none (0).
int qoDimFootOnSegment(const DtLine& line, const DPoint& base, double perp, DPoint* out);
// A full circle (arc condition 2).
DtArc qoDimFullCircle(const DPoint& centre, double r);
// Both coordinates equal within tolerance.
int qoDimSamePoint(const DPoint& a, const DPoint& b);
double qoDimAngleOf(const DPoint& from, const DPoint& to);
DPoint qoDimDir(double angle);
// The effective start or end scale of a part (1 when it is no tip-arrow part).
double qoDimStartScale(const CQoDimEntity* part);
double qoDimEndScale(const CQoDimEntity* part);

// The width of a text part's text (its extent before rotation); 0 when it cannot be had.
double qoDimTextWidth(CQoDimEntity* text, CQoFig* fig);
int qoDimTextHBase(const CQoDimEntity* text);
// A rebuilt part takes the arrowheads of the part it replaces, and its tip data with
// zero scales as 1; its role stays its own.
void qoDimCarryTips(CQoDimEntity* from, CQoDimEntity* to);
// A rebuild: the node's parts are marked to be deleted at the next write or update, the
// node takes temp's setting and clones of temp's parts.
void qoDimTakeRebuiltParts(CQoDimension* node, CQoDimension& temp);

// 1 when the leader runs from the circle towards the centre.
int qoDimLeaderPointsIn(const DtLine& leader, const DPoint& centre);

// --- dragging the text and rebuilding ------------------------------------------------------

// What both drags start from: the text, the dimension (or radius) line D, the line L the
// text sits on, the foot G of the pick on L's carrier along the paper perpendicular, and
// Base, where the text goes (on a leader kept a text width off the circle). R is L's new
// line, Lv the text width along L.
struct QoDimDrag {
    CQoDimEntity* Text = nullptr;
    CQoDimEntity* Dim = nullptr;
    CQoDimEntity* Line = nullptr;
    DtLine L{}, D{}, R{};
    DPoint Base{}, G{}, Lv{};
    double Width = 0.0;
    double Perp = 0.0;
    bool OnDim = false;
    bool OnLeader = false;
};
// 0 when a part is missing or a foot cannot be had.
int qoDimDragBegin(CQoDimension* node, const DPoint& p, QoDimDrag* drag);
// L takes R (unless it goes at the next update), the text Base and, when it is not
// centred, the base code that keeps it reading along R, or with alongTextLine along the
// line of the part that carries the text now.
void qoDimDragEnd(CQoDimension* node, const QoDimDrag& drag, int alongTextLine);
// The line a text sits on; for a jogged leader its first segment, where the text is.
int qoDimTextLineOf(const CQoDimEntity* part, DtLine* out);
// The part goes to the end of the node's list (drawn and written last).
void qoDimMoveToTail(CQoDimension* node, CQoDimEntity* part);

// What both rebuilds take from the parts before they are replaced: the end of the
// dimension line or, when there is one, of the leader (Q), the landing's end (R), and the
// text's value and affixes (Param null without a text).
struct QoDimRebuild {
    CQoDimEntity* Dim = nullptr;
    CQoDimEntity* Leader = nullptr;
    CQoDimEntity* Landing = nullptr;
    DPoint Q{}, R{};
    CQoDimParamText* Param = nullptr;
};
void qoDimRebuildBegin(CQoDimension* node, QoDimRebuild* rebuild, CQoDimParamText* block);
// The one-point or landing rebuild of temp: q is the draw point when the line is shown,
// else the middle between centre and a leader that points into the circle, whose text
// is then put back at the draw point.
template <class Dim>
int qoDimRebuildOnePoint(Dim& temp, const QoDimRebuild& rb, int lineShown, const DPoint& drawPoint,
                         const DPoint& centre, const DPoint& scale) {
    if (rb.Landing != nullptr) return temp.MakeDimension(rb.Q, rb.R, &scale, rb.Param);
    DPoint q = rb.Q;
    bool restore = false;
    DtLine l{};
    if (lineShown != 0) {
        q = drawPoint;
    } else if (rb.Leader != nullptr && rb.Leader->GetLine(&l) != 0 && qoDimLeaderPointsIn(l, centre) != 0) {
        q = DPoint{(centre.x + l.Start.x) / 2.0, (centre.y + l.Start.y) / 2.0};
        restore = true;
    }
    const int ok = temp.MakeDimension(q, &scale, rb.Param);
    if (ok != 0 && restore) temp.ModifyDimension(drawPoint);
    return ok;
}

// --- the target ------------------------------------------------------------------------------

// 0 for null or a record that is no arc record; 1 with the target replaced.
int qoDimSetCircleTarget(CQoDtbRecord* target, const DtArc* arc);
int qoDimSetCircleTarget(CQoDtbRecord* target, const CQoDtbRecord& rec);
// 0 for null; the arc copied out when the target is an arc record (out untouched else).
int qoDimGetCircleTarget(const CQoDtbRecord& target, DtArc* out);
// The target arc and the draw point transformed; 0 (nothing changed) when the target
// holds no arc, or for a zoom factor of 0.
int qoDimMoveCircleTarget(CQoDtbRecord& target, DPoint* drawPoint, double dx, double dy);
int qoDimRotateCircleTarget(CQoDtbRecord& target, DPoint* drawPoint, const DPoint& centre, double angle);
int qoDimMirrorCircleTarget(CQoDtbRecord& target, DPoint* drawPoint, const DPoint& p1, const DPoint& p2);
int qoDimZoomCircleTarget(CQoDtbRecord& target, DPoint* drawPoint, const DPoint& base, double sx, double sy);

// --- the node block ------------------------------------------------------------------------

// The typed read of the block: 0 without one; 1 with the block (versions 30, with jog also
// 31, as stored; 1, 2 and 10 converted and reported as 10) or with only the head when it
// is invalid; 0 for any other version (the version left in out: 0 below 30).
int qoDimReadCircleAttr(const CQoDimEntityProc* proc, CQoDtbRecord* rec, DimDiameterAttr* out,
                        int jog);
// The typed store: 0 without a stored block or input; otherwise 1: an invalid stored
// block stays; the current versions are overwritten; 1, 2 and 10 are replaced by the given
// record as version 30; any other version marks the record invalid.
int qoDimStoreCircleAttr(CQoDimEntityProc* proc, CQoDtbRecord* rec, const DimDiameterAttr* in, int jog);
// Rewrites a 62-byte block of version 20 or lower as the current record; 0 when nothing
// was to do.
int qoDimTranslateCircleRecord(CQoDimEntityProc* proc, CQoDtbRecord* rec);
// After the base zoom: with flags bit 0 the stored text metrics follow the (uniform) zoom
// and the style number is dropped; an uneven zoom marks the record invalid.
void qoDimZoomCircleRecord(CQoDimEntityProc* proc, CQoDtbRecord* rec, const DPoint* factors,
                           unsigned long flags, int jog);

// --- undo of a failed build ----------------------------------------------------------------

// Takes the node's parts out of its list (the build starts empty) and remembers the other
// state a build changes, then gives the node the build's scale when one is given; unless
// Keep is given a success, everything goes back as it was.
class QoDimBuildUndo {
public:
    QoDimBuildUndo(CList<CQoDimEntity*, CQoDimEntity*>& parts, DPoint& scale, DPoint& drawPoint,
                   CQoDtbRecord& target, int& modified, std::vector<int*> flags, const DPoint* buildScale);
    ~QoDimBuildUndo();
    QoDimBuildUndo(const QoDimBuildUndo&) = delete;
    QoDimBuildUndo& operator=(const QoDimBuildUndo&) = delete;
    int Keep(int result) {
        Kept = result != 0;
        return result;
    }

private:
    CList<CQoDimEntity*, CQoDimEntity*>& Parts;
    CList<CQoDimEntity*, CQoDimEntity*> Saved;
    DPoint& Scale;
    DPoint SavedScale;
    DPoint& DrawPoint;
    DPoint SavedDrawPoint;
    CQoDtbRecord& Target;
    CQoDtbRecord SavedTarget;
    int& Modified;
    int SavedModified;
    std::vector<int*> Flags;
    std::vector<int> SavedFlags;
    bool Kept = false;
};
