/*
 * Changes the look and the boundary of hatchings, whose parameter and loops are stored together in
 * one block of a database record. A boundary edit reads the loops into vectors, changes one
 * element list there and stores a newly built block; the hatching is detached while the record's
 * block is exchanged, because it works on that block. Converting plain line families writes a new
 * record first, links it in the old one's place and deletes the old one last. The two callbacks at
 * the end hand a pattern's child records to their own drawing-standard processors.
 */
#include "cad/converters/records/zucv_hatching_rec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "cad/converters/records/zucv_rec_block.h"
#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/geometry/zucv_dt_hatch_loop.h"
#include "cad/convkernel/stdcheck/zucv_std_check_proc.h"
#include "cad/kernel/geom/dt_elem_records.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/geom/dt_line.h"

namespace {

// fmod keeps the sign of its argument, so a negative remainder is raised by one turn: -30 gives
// 330, and 725 gives 5.
double Normalised(double angle) {
    angle = std::fmod(angle, 360.0);
    return angle < 0 ? angle + 360.0 : angle;
}

}  // namespace

// --- the parameter --------------------------------------------------------------------

int CZuCvDtHatchParam::SetAlphaPercent(int percent) {
    // The byte is the floor of 2.55 times the percentage, so 50 is stored as 127. 100 is set apart
    // because 2.55 * 100 falls just below 255 in floating point and would be stored as 254. A
    // refused type or percentage changes nothing.
    if (Type != CQoHatching::Fill || percent < 0 || percent > 100) return 0;
    Fill.Transparency = static_cast<std::uint8_t>(percent == 100 ? 255 : std::floor(2.55 * percent));
    return 1;
}

// Undoes the floor of SetAlphaPercent by rounding up whenever a remainder is left: 50 was stored
// as 127, 127 / 2.55 is 49.8, and the result is 50 again. The clamp keeps the rounding from
// passing 100. A hatching that is not a fill also answers 0, the same as a fill with a zero byte.
int CZuCvDtHatchParam::GetAlphaPercent() const {
    if (Type != CQoHatching::Fill) return 0;
    const double exact = Fill.Transparency / 2.55;
    double percent = std::floor(exact);
    if (ZEROGR(exact - percent)) percent += 1;
    return static_cast<int>(std::clamp(percent, 0.0, 100.0));
}

// Rewrites the parameter so that a hatching moved from arrangement a to arrangement b looks the
// same on paper. Each value is taken to paper with a and back with b. Only the Line2 and Pattern
// types are changed; for the others, for a null arrangement or for equal ones the result is still
// 1.
int CZuCvDtHatchParam::ZuCvMoveLook(const ArrangeParam* a, const ArrangeParam* b) {
    if (a == nullptr || b == nullptr || CZuCvProcCtrl::EqualArrangeParam(a, b)) return 1;
    if (Type == CQoHatching::Line2) {
        const int n = std::min(SxfLine.nLine, 4);
        for (int k = 0; k < n; ++k) {
            _HatchSxfAttr& f = SxfLine.Line[k];
            // The angle goes through the zoom because unequal x and y factors tilt a line. The
            // pitch is measured across the line, hence the 90 degrees: with the old angle on the
            // way to paper and the new one on the way back. So f.Angle may be overwritten only at
            // the end.
            const double seen = CDtLine::ScaleAngle(f.Angle, a->Zoom, 0);
            const double angle = Normalised(CDtLine::ScaleAngle(seen + a->Angle - b->Angle, b->Zoom, 1));
            const double across = CDtLine::ScaleLength(f.Pitch, f.Angle + 90, a->Zoom, 0);
            f.Pitch = CDtLine::ScaleLength(across, angle + 90, b->Zoom, 1);
            const DPoint onPaper = GetScaleToLayoutPoint(f.Offset, a->Zoom, DPoint{0, 0}, a->Angle);
            f.Offset = GetLayoutToScalePoint(onPaper, b->Zoom, DPoint{0, 0}, b->Angle);
            f.Angle = angle;
        }
    } else if (Type == CQoHatching::Pattern) {
        // A pattern is only turned by the difference of the two angles and rescaled for each axis;
        // its pitch lengths stay. A pattern zoom of 2 under a zoom of 1 becomes 0.5 under a zoom
        // of 4.
        const double turn = a->Angle - b->Angle;
        Pattern.Angle = Normalised(Pattern.Angle + turn);
        Pattern.Pitch[0].PitchAngle = Normalised(Pattern.Pitch[0].PitchAngle + turn);
        Pattern.Pitch[1].PitchAngle = Normalised(Pattern.Pitch[1].PitchAngle + turn);
        Pattern.Zoom.x = Pattern.Zoom.x * a->Zoom.x / b->Zoom.x;
        Pattern.Zoom.y = Pattern.Zoom.y * a->Zoom.y / b->Zoom.y;
    }
    return 1;
}

// --- the hatching record ----------------------------------------------------------------

int CZuCvHatchingRec::SetInitRecData(CQoDtbRecord* record) {
    // The view works on the record itself, so the caller's record receives the information. The
    // data type is set last, so a record that refuses the base information or the sub entity
    // process keeps its old type.
    if (record == nullptr) return 0;
    CZuCvRecord view = CZuCvRecord::View(*record);
    if (!view.InitZuCvBaseInfo() || !view.SetZuCvSubEntityProc(kZuCvHatchingSubEntityProc, nullptr, 0)) return 0;
    view.SetZuCvDataType(kZuCvHatchingDataType);
    return 1;
}

// Build writes the hatching as a plain kernel record, and the second step makes that written node
// a converter one through SetInitRecData. The number from Build is returned whatever the second
// step does.
long CZuCvHatchingRec::ZuCvWrite(CQoDtbCtrl* ctrl, int dtbNo, std::uint32_t) {
    if (ctrl == nullptr) return -1;
    const long recNo = Build(ctrl, dtbNo, 1, 0);
    carrowby::MakeWrittenNodeConverter(ctrl, dtbNo, recNo, &SetInitRecData);
    return recNo;
}

// The name is left as it was for any other kind, plain Line among them.
int CZuCvHatchingRec::MakeNodeName(int kind, CString& name) {
    const char* tail = kind == Fill ? "Fill" : kind == Pattern ? "Pattern" : kind == Line2 ? "Line2" : nullptr;
    if (tail == nullptr) return 0;
    name = CString("BaseModule::Hatching::") + tail;
    return 1;
}

// The elements of all loops lie in one run, so a loop starts after the element counts of the loops
// before it: with loops of 4 and 3 elements, element 2 of loop 1 is at index 6. The pointer leads
// into the tables and is no copy, so it must not be kept across an edit that rebuilds the block.
const DtElement* CZuCvHatchingRec::GetLoopElemPtr(int loop, int elem) const {
    const Tables t = GetTables();
    if (t.info == nullptr || loop < 0 || loop >= t.info->nLoop || elem < 0) return nullptr;
    int first = 0;
    for (int i = 0; i < loop; ++i) first += t.loops[i].nElem;
    return elem < t.loops[loop].nElem ? t.elems + first + elem : nullptr;
}

// The target must be unattached and a different object from the source, since it is emptied before
// the source is read. Attributes are set after the loop is ended, when index l exists in the
// target.
int CZuCvHatchingRec::CopyLoop(const CQoHatching* source, CQoHatching* target) {
    if (source == nullptr || target == nullptr || source->GetInfo() == nullptr || target->IsAttached()) return 0;
    target->RemoveLoop(-1, -1);
    const int loops = source->GetLoopCount(-1);
    for (int l = 0; l < loops; ++l) {
        for (int e = 0; e < source->GetLoopCount(l); ++e) {
            DtElement elem;
            if (source->GetLoopElem(l, e, &elem)) target->AddLoop(&elem, 1, -1, -1);
        }
        target->AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);  // the loop ends
        _HatchAttr attr{};
        unsigned option = 0;
        if (source->GetLoopAttr(l, &attr, &option)) target->SetLoopAttr(l, &attr, option);
    }
    return 1;
}

// Every pitch of every direction becomes a family of its own, and four families are the limit. All
// families repeat at the sum of the pitches and are told apart by their offset across the line.
// Pitches 3 and 5 at angle 0 with scale 2 give two families of pitch 4, with offsets (0, 0) and
// (0, 1.5). On failure sxf is not written.
int CZuCvHatchingRec::MakeSxfLineParam(const _HatchParam& line, double scale, _HatchParam* sxf) {
    const _HatchLine& old = line.Line;
    const int pitches = std::clamp(old.nPitch, 0, 4), directions = std::clamp(old.nAngle, 0, 4);
    if (line.Type != Line || sxf == nullptr || pitches * directions > 4 || scale == 0) return 0;
    _HatchParam out{};
    out.Type = Line2;
    out.Option = 1;
    out.Layer = line.Layer;
    // Copies 16 bytes between fixed byte positions, 62 in the source and 55 in the result. The
    // compiler does not tie these numbers to the fields, so a change to the layout of _HatchParam
    // must be followed here by hand.
    std::memcpy(reinterpret_cast<std::uint8_t*>(&out) + 55, reinterpret_cast<const std::uint8_t*>(&line) + 62, 16);
    double total = 0;
    for (int p = 0; p < pitches; ++p) total += old.Pitch[p];
    out.SxfLine.nLine = pitches * directions;
    int k = 0;
    for (int d = 0; d < directions; ++d) {
        double before = 0;
        for (int p = 0; p < pitches; ++p, ++k) {
            _HatchSxfAttr& f = out.SxfLine.Line[k];
            f.Attr = old.Attr;
            f.Angle = old.Angle[d];
            f.Pitch = total / scale;
            const double across = old.Angle[d] + 90;
            f.Offset = {cosd(across) * before / scale, sind(across) * before / scale};
            before += old.Pitch[p];
        }
    }
    *sxf = out;
    return 1;
}

// Works only on a hatching attached to a record that belongs to a database, and replaces that
// record with a new one under a new element number.
int CZuCvHatchingRec::ConvertLineToSxfLine() {
    const _HatchInfo* info = GetInfo();
    CQoDtbRecord* rec = const_cast<CQoDtbRecord*>(pGetDtbRecord());
    if (info == nullptr || rec == nullptr || info->Param.Type != Line) return 0;
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    const int dtbNo = rec->GetDtbNo();
    if (ctrl == nullptr || dtbNo < 0) return 0;
    // The zoom starts at 1 so that the scale is usable even if no arrangement is filled in. Only
    // the x factor is used for the scale.
    ArrangeParam place{};
    place.Zoom = {1, 1};
    CZuCvRecord::View(*rec).GetBaseArrangeParam(&place);
    const double s = place.Zoom.x != 0 ? place.Zoom.x : 1;
    const std::uint32_t oldNo = rec->GetElemNo();
    const std::uint32_t father = rec->GetLinkFather();
    const long previous = static_cast<long>(rec->GetLinkPrevious());

    _HatchParam sxf{};
    long newNo = -1;
    if (MakeSxfLineParam(info->Param, s, &sxf)) {
        // The copy is unattached, so it can take the loops and the new parameter and be written as
        // a record of its own while the old one stays untouched.
        CZuCvHatchingRec copy;
        if (!CopyLoop(this, &copy)) return 0;
        copy.SetParam(&sxf);
        newNo = copy.ZuCvWrite(ctrl, dtbNo, 1);
    } else {
        // Too many families for the SXF form: the hatching becomes its lines, with pitches
        // kept at 0.1 on paper at the least.
        _HatchParam line = info->Param;
        // Only the first pitch is tested, and all are stretched by the same factor to keep their
        // ratio. With s = 2, pitches 0.05 and 0.2 become 0.025 and 0.1; the first is 0.05 on
        // paper, so k is 2 and the result is 0.05 and 0.2, or 0.1 and 0.4 on paper.
        const int n = std::clamp(line.Line.nPitch, 0, 4);
        for (int p = 0; p < n; ++p) line.Line.Pitch[p] /= s;
        if (n > 0 && line.Line.Pitch[0] * s < 0.1) {
            const double k = (0.1 / s) / line.Line.Pitch[0];
            for (int p = 0; p < n; ++p) line.Line.Pitch[p] *= k;
        }
        CZuCvHatchingRec work;
        if (!CopyLoop(this, &work)) return 0;
        work.SetParam(&line);
        newNo = work.Resolve(ctrl, dtbNo, nullptr, 0);
        // The node is read into a local record, so the base information and the sheet number reach
        // the database only through the Update.
        CQoDtbRecord node;
        if (newNo >= 0 && ctrl->Read(dtbNo, static_cast<std::uint32_t>(newNo), &node) >= 0) {
            CZuCvRecord view = CZuCvRecord::View(node);
            view.InitZuCvBaseInfo();
            view.SetSheetNo(carrowby::SheetNoOfDtb(ctrl, dtbNo));
            ctrl->Update(dtbNo, static_cast<std::uint32_t>(newNo), node);
        }
    }
    // Nothing has been removed up to here, so a failed write leaves the old hatching in place. The
    // new record is linked behind the old one's predecessor before the old one is deleted.
    if (newNo < 0) return 0;
    if (father != 0) ctrl->InsertLink(dtbNo, father, previous, static_cast<std::uint32_t>(newNo));
    ctrl->Delete(dtbNo, oldNo);
    return 1;
}

// --- boundary edits ---------------------------------------------------------------------

namespace {

// A polyline of a loop's element list: its head index, its points and how many elements
// it occupies.
struct LoopPolyline {
    std::vector<DPoint> points;
    // Stays 0 when the index is not a polyline head; otherwise it counts the head and the
    // continuations that were really read, not those the stored count promises.
    int items = 0;
};

// The head holds points 0 to 2 and each continuation four more. Of nine points, the last (i = 8)
// is in the second continuation at slot 1, and items is 3. A negative count reads as no points.
LoopPolyline ReadPolyline(const std::vector<DtElement>& elems, int head) {
    LoopPolyline out;
    if (head < 0 || head >= static_cast<int>(elems.size()) || elems[head].Kind != kDtElemPolyLineFirst) return out;
    const int count = std::max(elems[head].Elem.PolyLineFirst.Count, 0);
    out.items = 1;
    for (int i = 0; i < count; ++i) {
        if (i < 3) {
            out.points.push_back(elems[head].Elem.PolyLineFirst.Points[i]);
            continue;
        }
        const int at = head + 1 + (i - 3) / 4;
        // A count beyond the stored continuation elements ends the polyline there.
        if (at >= static_cast<int>(elems.size()) || elems[at].Kind != kDtElemPolyLineNext) break;
        out.items = at - head + 1;
        out.points.push_back(elems[at].Elem.Points[(i - 3) % 4]);
    }
    return out;
}

// A head with the first 3 points and continuation elements of 4 points each.
std::vector<DtElement> PolylineElements(const std::vector<DPoint>& points, std::uint16_t condition) {
    // The number of continuations is (n - 3) / 4 rounded up: 9 points need 2 and 7 points need 1.
    // Items below is the same total with the head included, 3 and 2 for these. The elements are
    // zeroed first so that unused point slots hold no stray bytes.
    const int n = static_cast<int>(points.size());
    std::vector<DtElement> out(1 + (n > 3 ? (n - 3 + 3) / 4 : 0));
    for (DtElement& e : out) {
        std::memset(&e, 0, sizeof e);
        e.Kind = kDtElemPolyLineNext;
    }
    out[0].Kind = kDtElemPolyLineFirst;
    out[0].Elem.PolyLineFirst.Count = n;
    out[0].Elem.PolyLineFirst.Items = static_cast<std::uint32_t>((n + 1 + 3) / 4);
    out[0].Elem.PolyLineFirst.Condition = condition;
    for (int i = 0; i < n; ++i) {
        if (i < 3)
            out[0].Elem.PolyLineFirst.Points[i] = points[i];
        else
            out[1 + (i - 3) / 4].Elem.Points[(i - 3) % 4] = points[i];
    }
    return out;
}

// Where a boundary element starts.
DPoint StartOf(const std::vector<DtElement>& elems, int at) {
    // An ellipse's start is taken on its own axes and then turned by its angle: radii 4 and 2, As
    // 90 and Angle 90 about the origin give (0, 2), then (-2, 0). A continuation or an unlisted
    // kind gives (0, 0).
    return VisitDtElem(
        elems[at],
        DtElemCases{[](const DPoint& p) { return p; }, [](const DtLine& l) { return l.Start; },
                    [](const DtArc& a) {
                        return DPoint{a.Center.x + a.R * cosd(a.As), a.Center.y + a.R * sind(a.As)};
                    },
                    [](const DtEllipse& el) {
                        const DPoint local{el.Rl * cosd(el.As), el.Rs * sind(el.As)};
                        return DPoint{
                            el.Center.x + local.x * cosd(el.Angle) - local.y * sind(el.Angle),
                            el.Center.y + local.x * sind(el.Angle) + local.y * cosd(el.Angle)};
                    },
                    [](const DtPolyLine_First& head) { return head.Points[0]; },
                    [](const auto&) {
                        return DPoint{0, 0};
                    }});
}

// The element at `at` is made to start at p: a line's start point, a polyline's first
// point; other kinds stay.
void StartAt(std::vector<DtElement>& elems, int at, DPoint p) {
    if (at < 0 || at >= static_cast<int>(elems.size())) return;
    DtElement& e = elems[at];
    if (e.Kind == kDtElemLine) e.Elem.Line.Start = p;
    if (e.Kind == kDtElemPolyLineFirst && e.Elem.PolyLineFirst.Count > 0) e.Elem.PolyLineFirst.Points[0] = p;
}

// How many elements the boundary element at `at` occupies.
int ItemsOf(const std::vector<DtElement>& elems, int at) {
    return elems[at].Kind == kDtElemPolyLineFirst ? std::max(ReadPolyline(elems, at).items, 1) : 1;
}

// Removes the element at `at` (a polyline with its continuations); the next element, or
// the loop's first when it was the last, starts at `start`.
void RemoveElement(std::vector<DtElement>& elems, int at, DPoint start) {
    // The extent must be measured before the erase, while the head is still there. Afterwards the
    // following element has moved to index `at`. With lines A, B, C and D, removing B makes C
    // start where B did, which keeps it joined to A.
    const int items = ItemsOf(elems, at);
    elems.erase(elems.begin() + at, elems.begin() + at + items);
    if (elems.empty()) return;
    StartAt(elems, at < static_cast<int>(elems.size()) ? at : 0, start);
}

// The element list of the loop when both indexes lie inside it, else null.
template <class Loops>
std::vector<DtElement>* ChosenLoop(Loops& loops, int loop, int elem) {
    // The result points into loops and is valid only while that vector is neither resized nor
    // destroyed.
    if (loop < 0 || loop >= static_cast<int>(loops.size())) return nullptr;
    std::vector<DtElement>& elems = loops[static_cast<std::size_t>(loop)].elems;
    return elem >= 0 && elem < static_cast<int>(elems.size()) ? &elems : nullptr;
}

// The element at `at` (a polyline with its continuations) replaced by others.
void ReplaceElement(std::vector<DtElement>& elems, int at, const std::vector<DtElement>& by) {
    // The new run may be longer or shorter than the old one, so indexes behind `at` shift. `by`
    // must be a separate list, as the old elements are erased before it is read.
    const int items = ItemsOf(elems, at);
    elems.erase(elems.begin() + at, elems.begin() + at + items);
    elems.insert(elems.begin() + at, by.begin(), by.end());
}

}  // namespace

// An index outside the loop, the element list or the polyline gives (0, 0), which a caller cannot
// tell from a real point at the origin.
DPoint CZuCvHatchingRec::GetLoopPolyLinePoint(int loop, int elem, int point) const {
    const std::vector<Loop> loops = ReadLoops();
    if (loop < 0 || loop >= static_cast<int>(loops.size()) || point < 0) return {0, 0};
    const LoopPolyline poly = ReadPolyline(loops[loop].elems, elem);
    return point < static_cast<int>(poly.points.size()) ? poly.points[point] : DPoint{0, 0};
}

// Returns copies, so editing them leaves the record alone until StoreLoops. Without hatching
// information the list is empty, and an element that cannot be read is left out.
std::vector<CZuCvHatchingRec::Loop> CZuCvHatchingRec::ReadLoops() const {
    std::vector<Loop> loops;
    const int n = GetInfo() != nullptr ? GetLoopCount(-1) : 0;
    for (int l = 0; l < n; ++l) {
        Loop loop;
        for (int e = 0; e < GetLoopCount(l); ++e) {
            DtElement elem;
            if (GetLoopElem(l, e, &elem)) loop.elems.push_back(elem);
        }
        GetLoopAttr(l, &loop.attr, &loop.option);
        loops.push_back(std::move(loop));
    }
    return loops;
}

// Builds the complete block in a separate hatching that takes over the present parameter, so a
// failure there leaves the record as it was. This object is detached before the old attribute is
// cleared and attached again even when the store is refused, so the caller always gets it back
// attached.
int CZuCvHatchingRec::StoreLoops(const std::vector<Loop>& loops) {
    CQoDtbRecord* rec = const_cast<CQoDtbRecord*>(pGetDtbRecord());
    _HatchParam param{};
    if (rec == nullptr || !GetParam(&param)) return 0;
    CQoHatching rebuilt;
    rebuilt.SetParam(&param);
    for (std::size_t l = 0; l < loops.size(); ++l) {
        for (const DtElement& e : loops[l].elems) rebuilt.AddLoop(&e, 1, -1, -1);
        rebuilt.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);  // the loop ends
        rebuilt.SetLoopAttr(static_cast<int>(l), &loops[l].attr, loops[l].option);
    }
    int size = 0;
    std::unique_ptr<std::uint8_t[]> block(reinterpret_cast<std::uint8_t*>(rebuilt.CreateInfo(&size)));
    if (block == nullptr || size <= 0) return 0;
    Detach();
    rec->ClearExAttr();
    const int stored = rec->SetEntityProc(GetEntityClassName(), block.get(), static_cast<std::uint32_t>(size));
    Attach(rec, 1);
    if (!stored) return 0;
    rec->ConditionON(carrowby::kZuCvElemCondition);
    return 1;
}

// The common frame of the boundary edits: the edit works on a copy of the loops, and nothing is
// stored when it returns false. It needs an attached hatching and indexes that lie inside the
// loops.
template <class Edit>
int CZuCvHatchingRec::EditLoopElement(int loop, int elem, Edit edit) {
    if (!IsAttached()) return 0;
    std::vector<Loop> loops = ReadLoops();
    std::vector<DtElement>* chosen = ChosenLoop(loops, loop, elem);
    if (chosen == nullptr || !edit(*chosen, elem)) return 0;
    return StoreLoops(loops);
}

// With polyPoint -1 a line becomes a polyline of start, p and end; other kinds are refused.
// Otherwise p goes in behind the given point: A, B, C with polyPoint 0 becomes A, p, B, C, and the
// polyline keeps its condition.
int CZuCvHatchingRec::InsertLoop(CDtPoint p, int loop, int elem, int polyPoint) {
    return EditLoopElement(loop, elem, [&](std::vector<DtElement>& elems, int at) {
        std::vector<DtElement> replacement;
        if (polyPoint == -1) {
            if (elems[at].Kind != kDtElemLine) return false;
            replacement = PolylineElements({elems[at].Elem.Line.Start, p, elems[at].Elem.Line.End}, 0);
        } else {
            LoopPolyline poly = ReadPolyline(elems, at);
            if (poly.points.empty() || polyPoint < 0 || polyPoint >= static_cast<int>(poly.points.size()))
                return false;
            poly.points.insert(poly.points.begin() + polyPoint + 1, p);
            replacement = PolylineElements(poly.points, elems[at].Elem.PolyLineFirst.Condition);
        }
        ReplaceElement(elems, at, replacement);
        return true;
    });
}

// With polyPoint -1 the whole element goes, otherwise one point of a polyline. A polyline of two
// points or fewer is removed whole, since a single point would bound nothing.
int CZuCvHatchingRec::DeleteLoop(int loop, int elem, int polyPoint) {
    return EditLoopElement(loop, elem, [&](std::vector<DtElement>& elems, int at) {
        if (polyPoint == -1) {
            RemoveElement(elems, at, StartOf(elems, at));
            return true;
        }
        LoopPolyline poly = ReadPolyline(elems, at);
        if (poly.points.empty() || polyPoint < 0 || polyPoint >= static_cast<int>(poly.points.size())) return false;
        if (poly.points.size() <= 2) {
            RemoveElement(elems, at, poly.points.front());
            return true;
        }
        const bool last = polyPoint == static_cast<int>(poly.points.size()) - 1;
        poly.points.erase(poly.points.begin() + polyPoint);
        const std::vector<DtElement> replacement =
            PolylineElements(poly.points, elems[at].Elem.PolyLineFirst.Condition);
        ReplaceElement(elems, at, replacement);
        // When the end point goes, the next element is drawn back to the new end. Its index comes
        // from the replacement's size, as 8 points take three elements but 7 only two. Past the
        // end it wraps to the first element, which may be the polyline itself: A, B, C, D, A
        // becomes D, B, C, D and stays closed.
        if (last) {
            const int next = at + static_cast<int>(replacement.size());
            StartAt(elems, next < static_cast<int>(elems.size()) ? next : 0, poly.points.back());
        }
        return true;
    });
}

int CZuCvHatchingRec::OptimizeShortLengthLineAndArc(double tolerance) {
    // A named local, so that it lives until the method returns; an unnamed temporary would end on
    // this line.
    CQoErrorDist scoped(1e-6);
    if (IsAttached()) {
        // The loops of a stored block are rebuilt in the record itself.
        CQoDtbRecord* rec = const_cast<CQoDtbRecord*>(pGetDtbRecord());
        Detach();
        const int done = CZuCvDtHatchLoop::OptimizeShortLengthLineAndArc(rec, tolerance, 0);
        Attach(rec, 1);
        return done != 0 ? 1 : 0;
    }
    // An unattached hatching is refilled from a block built out of a copy. The block is declared
    // before the loops that read it, so it outlives them. If the optimisation fails, whatever it
    // has added is removed and the saved loops are put back.
    CQoHatching saved;
    if (!CopyLoop(this, &saved)) return 0;
    int size = 0;
    std::unique_ptr<std::uint8_t[]> block(reinterpret_cast<std::uint8_t*>(saved.CreateInfo(&size)));
    if (block == nullptr || size <= 0) return 0;
    const CZuCvDtHatchLoop loops(block.get(), static_cast<std::size_t>(size));
    RemoveLoop(-1, -1);
    if (loops.OptimizeShortLengthLineAndArc(*this, tolerance)) return 1;
    RemoveLoop(-1, -1);
    CopyLoop(&saved, this);
    return 0;
}

// --- pattern children of the drawing-standard check ---------------------------------------

int CZuCvHatchingRec::PatternCheckLoopFunc(std::uint32_t, CQoDtbRecord* child, long data) {
    // The long carries a pointer to the check data, which gets the child before the processor is
    // called with it. The result is 0 in every case, so a failed child shows only through
    // SetError(1). Nothing here resets that, and one failure marks the whole pattern. A mode other
    // than 0, 1 or 2 counts as passed.
    auto* check = reinterpret_cast<CZuCvCheckPatternData*>(data);
    CZuCvCustomStdCheckEntityProc* proc =
        child != nullptr ? CZuCvRecord::View(*child).GetZuCvStdCheckEntityProc() : nullptr;
    if (check == nullptr || proc == nullptr) return 0;
    check->SetDtbRec(child);
    int passed = 1;
    switch (check->GetMode()) {
    case 0: passed = proc->CheckPatternLineStyle(check); break;
    case 1: passed = proc->CheckPatternLineWidth(check); break;
    case 2: passed = proc->CheckPatternLineColor(check); break;
    default: break;
    }
    if (!passed) check->SetError(1);
    return 0;
}

// Uses the same modes as the check: 0 style, 1 width, 2 colour. The group names the child by
// record, database and element number and carries only the one value the mode selects; for another
// mode nothing is amended.
int CZuCvHatchingRec::PatternAmendLoopFunc(std::uint32_t, CQoDtbRecord* child, long data) {
    auto* amend = reinterpret_cast<CZuCvAmendPatternData*>(data);
    CZuCvCustomStdCheckEntityProc* proc =
        child != nullptr ? CZuCvRecord::View(*child).GetZuCvStdCheckEntityProc() : nullptr;
    if (amend == nullptr || proc == nullptr) return 0;
    CZuCvStdCheckItemGroup group;
    group.SetDtbRecord(child);
    group.SetDtbNo(child->GetDtbNo());
    group.SetElemNo(static_cast<int>(child->GetElemNo()));
    switch (amend->GetMode()) {
    case 0:
        group.SetAmendLineStyle(amend->GetLineStyle());
        proc->AmendLineStyle(&group);
        break;
    case 1:
        group.SetAmendLineWidth(amend->GetLineWidth());
        proc->AmendLineWidth(&group);
        break;
    case 2:
        group.SetAmendLineColor(amend->GetLineColorNo());
        proc->AmendLineColor(&group);
        break;
    default: break;
    }
    return 0;
}
