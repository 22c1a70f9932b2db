/*
 * Builds, edits and restores a chain of linear dimensions that share a placement point, a
 * direction and an extension angle. The chain holds a list of targets, points or lines, sorted
 * along the dimension direction, and each neighbouring pair of targets becomes one CQoDimLine
 * member. Building therefore sorts first, then makes the members, hides extension lines that
 * coincide, and finally assigns arrowheads and text places. Edits change members and target list
 * together, or build a second chain aside and take over its parts; replaced parts stay in the
 * list, marked, until the next write. A single-arrow chain has one member, running between the
 * measured target and the placement point. After a read, the target list, placement and angles are
 * recovered from the members.
 */
#include "cad/kernel/dimension/qo_dim_serial.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "cad/kernel/calc/binding.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_ext_line.h"
#include "cad/kernel/dimension/qo_dim_line.h"
#include "cad/kernel/dimension/qo_dim_serial_chain.h"
#include "cad/kernel/dimension/qo_dim_serial_proc.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/point_array.h"

VT_IMPLEMENT_DYNCREATE(CQoDimLSerial, CQoDimension)

namespace {

// Angles are kept in degrees throughout the chain and multiplied by this where they enter sin or
// cos.
constexpr double kDeg = 3.141592653589793 / 180.0;

DtElement PointElem(const DPoint& p) {
    DtElement e{};
    e.Kind = kDtElemPoint;
    e.Elem.Point = p;
    return e;
}
DtElement LineElem(const DtLine& l) {
    DtElement e{};
    e.Kind = kDtElemLine;
    e.Elem.Line = l;
    return e;
}
// A line target stands in sorting and position tests by its start point alone, so two lines with
// the same start have the same anchor.
DPoint Anchor(const DtElement& e) { return e.Kind == kDtElemLine ? e.Elem.Line.Start : e.Elem.Point; }
// Compares within tolerance on each axis. IsEqualElem is the exact counterpart, used to find a
// stored target again.
int SamePoint(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }
// The ends are compared in order, so a line and its reverse do not count as the same.
int SameLine(const DtLine& a, const DtLine& b) { return SamePoint(a.Start, b.Start) && SamePoint(a.End, b.End); }
int IsTarget(const DtElement& e) { return e.Kind == kDtElemPoint || e.Kind == kDtElemLine; }

// The members of the node in part order, valid ones only when validOnly is set.
std::vector<CQoDimLine*> Members(const CQoDimension& node, int validOnly) {
    // The list borrows its pointers: the node still owns the members. It is a snapshot, so one
    // taken before members are added, reordered or retired no longer describes the node
    // afterwards.
    std::vector<CQoDimLine*> out;
    POSITION pos = node.GetEntHeadPosition();
    while (pos != nullptr) {
        auto* m = dynamic_cast<CQoDimLine*>(node.GetEntNext(pos));
        // Replaced members wait only for the next write.
        if (m == nullptr || (m->GetDimAttr() & DIMATTR_DIMENSION) == 0 || m->IsDeleteNext() != 0) continue;
        if (validOnly != 0 && !m->IsValid(1)) continue;
        out.push_back(m);
    }
    return out;
}

}  // namespace

CQoDimLSerial::CQoDimLSerial() { Init(nullptr); }

CQoDimLSerial::CQoDimLSerial(CQoFig* fig) { Init(fig); }

CQoDimLSerial::CQoDimLSerial(const CQoDimLSerial& other) : CQoDimension(other) { CopySerial(other); }

CQoDimLSerial& CQoDimLSerial::operator=(const CQoDimLSerial& other) {
    if (this != &other) {
        CQoDimension::operator=(other);
        CopySerial(other);
    }
    return *this;
}

// Copies just the fields this class adds. Both callers have the base class copied first, and a
// field added to the chain must be added here too or copies will lose it.
int CQoDimLSerial::CopySerial(const CQoDimLSerial& other) {
    DrawPoint = other.DrawPoint;
    DimAngle = other.DimAngle;
    ExtAngle = other.ExtAngle;
    Elems = other.Elems;
    return 1;
}

CQoDimEntity* CQoDimLSerial::Clone() {
    // The attribute block is brought up to date before the copy constructor runs, so the copy is
    // made from an object whose record has been given the current settings.
    SetExAttrDataToRec();
    return new CQoDimLSerial(*this);
}

void CQoDimLSerial::Init(CQoFig* fig) {
    InitKindNode(fig, DIMATTR_SERIAL);
    DrawPoint = DPoint{0.0, 0.0};
    DimAngle = 0.0;
    // The extension angle is relative to DimAngle, so 90 means extension lines perpendicular to
    // the dimension line. Directions in the drawing are formed as DimAngle + ExtAngle.
    ExtAngle = 90.0;
    Elems.clear();
}

// --- targets ------------------------------------------------------------------------------

int CQoDimLSerial::IsEqualElem(const DtElement& a, const DtElement& b) {
    // The comparison is by bytes, with no tolerance: it recognises a copied target, not one that
    // was computed again and differs in the last bit. Kinds other than point and line never match,
    // not even themselves.
    if (a.Kind != b.Kind) return 0;
    if (a.Kind == kDtElemPoint) return std::memcmp(&a.Elem.Point, &b.Elem.Point, sizeof(DPoint)) == 0;
    if (a.Kind == kDtElemLine) return std::memcmp(&a.Elem.Line, &b.Elem.Line, sizeof(DtLine)) == 0;
    return 0;
}

int CQoDimLSerial::AddElem(const DPoint& p) { return AddElem(PointElem(p)); }
int CQoDimLSerial::AddElem(const DtLine& l) { return AddElem(LineElem(l)); }
// Appends without checking for duplicates or sorting. The returned index holds until the next sort
// or removal.
int CQoDimLSerial::AddElem(const DtElement& e) {
    Elems.push_back(e);
    return static_cast<int>(Elems.size()) - 1;
}

// Adds a target only if it can give a distance to the stored ones, and returns its index or -1
// when refused. With sort set to 0 the target stays at the end, which suits callers that add many
// and sort once afterwards.
int CQoDimLSerial::AddElemAndSort(const DtElement& e, int sort) {
    if (!IsTarget(e)) return -1;
    for (const DtElement& old : Elems) {
        if (IsEqualElem(old, e)) return -1;
        if (old.Kind == kDtElemLine && e.Kind == kDtElemLine) {
            const CDtLine nl(e.Elem.Line);
            const DtLine ol = old.Elem.Line;
            // Lines in one chain must be parallel, and a new line that passes through the start of
            // a stored parallel one coincides with it and would measure zero.
            if (!nl.IsParallel(&ol) || nl.IsOnLine(&ol.Start, 1)) return -1;
        } else if (old.Kind == kDtElemLine && e.Kind == kDtElemPoint) {
            const DPoint p = e.Elem.Point;
            // A point lying on a stored line has no distance to it, so it cannot be a separate
            // target.
            if (CDtLine(old.Elem.Line).IsOnLine(&p, 1)) return -1;
        }
    }
    const int before = GetElemCount();
    Elems.push_back(e);
    if (sort == 0) return before;
    SortElem(&Elems);
    // SortElem keeps the targets whose anchors come back from qoSortPoint, so a smaller count than
    // expected shows that a target was dropped on the way.
    if (GetElemCount() < before + 1) return -1;
    // A target appended behind the others often stays last after sorting, so that place is tried
    // first. Otherwise it is searched for by its exact bytes.
    if (IsEqualElem(Elems.back(), e)) return GetElemCount() - 1;
    for (int i = 0; i < GetElemCount(); ++i)
        if (IsEqualElem(Elems[static_cast<std::size_t>(i)], e)) return i;
    return before;
}

DtElement CQoDimLSerial::GetElem(int index) const {
    if (index < 0 || index >= GetElemCount()) {
        // An index out of range yields an element of kind kDtElemEmpty, which IsTarget rejects, so
        // the result can be passed on to the adding methods without a further check.
        DtElement empty{};
        empty.Kind = kDtElemEmpty;
        return empty;
    }
    return Elems[static_cast<std::size_t>(index)];
}

// Replaces the target in place. Neither the order of the list nor the members are brought up to
// date; that happens when a MakeDimension call sorts and builds again.
int CQoDimLSerial::SetElem(int index, const DtElement& e) {
    if (index < 0 || index >= GetElemCount() || !IsTarget(e)) return 0;
    Elems[static_cast<std::size_t>(index)] = e;
    return 1;
}

int CQoDimLSerial::RemoveElem(int index) {
    if (index < 0 || index >= GetElemCount()) return 0;
    Elems.erase(Elems.begin() + index);
    return 1;
}

int CQoDimLSerial::SortElem(std::vector<DtElement>* elems) const {
    return SortElem(elems, DimAngle, ExtAngle, &Scale);
}

// Sorts targets by sorting their anchors: qoSortPoint orders the points, and each sorted point is
// then matched back to the target it came from. The match uses exact coordinates, so it relies on
// the points coming back unchanged.
int CQoDimLSerial::SortElem(std::vector<DtElement>* elems, double dimAngle, double extAngle,
                            const DPoint*) {
    // A chain needs two targets to span anything. A shorter list is left untouched and reported as
    // 0, which the building methods treat as failure.
    if (elems == nullptr || elems->size() < 2) return 0;
    CDPointArray points, sorted;
    for (const DtElement& e : *elems) points.Add(Anchor(e));
    if (qoSortPoint(dimAngle, extAngle, &points, &sorted) == 0 || sorted.GetCount() < 2) return 0;
    std::vector<DtElement> out;
    // Marks targets already placed, so targets with equal anchors are not taken twice. For anchors
    // A, A, B the first sorted A takes element 0, the second takes element 1, and B takes element
    // 2.
    std::vector<bool> taken(elems->size(), false);
    for (int i = 0; i < sorted.GetCount(); ++i) {
        const DPoint p = sorted[i];
        for (std::size_t j = 0; j < elems->size(); ++j) {
            const DPoint a = Anchor((*elems)[j]);
            if (!taken[j] && a.x == p.x && a.y == p.y) {
                taken[j] = true;
                out.push_back((*elems)[j]);
                break;
            }
        }
    }
    *elems = out;
    return elems->size() >= 2 ? 1 : 0;
}

// --- building -----------------------------------------------------------------------------

int CQoDimLSerial::BuildMembers() {
    // Targets T0, T1, T2, T3 give the members T0-T1, T1-T2 and T2-T3, in that order. The list must
    // be sorted beforehand. When a member fails, those already built stay in the node, and the
    // callers clear them.
    RemoveAllEnt();
    for (int i = 0; i + 1 < GetElemCount(); ++i) {
        auto* member = new CQoDimLine(Fig);
        // The member joins the node before it is built, so after a failure it has to be unlinked
        // with RemoveEnt before it is deleted. Deleting it directly would leave a dangling entry
        // in the node's list.
        AddEntTail(member, 0);
        member->SetParent(this);
        member->SetExtAngle(ExtAngle);
        if (member->MakeDimension(Elems[static_cast<std::size_t>(i)],
                                  Elems[static_cast<std::size_t>(i) + 1], DrawPoint, DimAngle,
                                  &Scale, nullptr) == 0) {
            delete RemoveEnt(FindEnt(member, nullptr));
            return 0;
        }
        // The first member may settle on a different extension angle while it is built. Taking it
        // back here gives the following members the same slant, because each is handed ExtAngle
        // before it is made.
        if (i == 0) ExtAngle = member->GetExtAngle();
    }
    return 1;
}

// Builds the chain from the targets already in Elems. Mode 2 runs the complete arrowhead pass;
// mode 1 extends the dimension line outwards at both ends of the chain and removes the tips of the
// end members; with other modes the tips stay as the members made them. A null scale keeps the
// current one.
int CQoDimLSerial::MakeDimension(const DPoint& drawPoint, double dimAngle, double slant, int mode,
                                 const DPoint* scale) {
    DrawPoint = drawPoint;
    DimAngle = dimAngle;
    if (scale != nullptr) Scale = *scale;
    // Slant is measured from the perpendicular: 0 gives an extension angle of 90, and 30 gives 60.
    // Values of 90 and beyond would lay the extension lines along the dimension line, so they are
    // ignored and the current angle stays.
    if (slant > -90.0 && slant < 90.0) ExtAngle = 90.0 - slant;
    if (SortElem(&Elems) == 0) return 0;
    if (BuildMembers() == 0 || OptimizeExtLine() == 0) {
        RemoveAllEnt();
        return 0;
    }
    const std::vector<CQoDimLine*> members = Members(*this, 0);
    if (mode == 2) {
        if (OptimizeDimLine() == 0) {
            RemoveAllEnt();
            return 0;
        }
    } else {
        if (mode == 1 && !members.empty()) {
            CQoDimLine* first = members.front();
            CQoDimLine* last = members.back();
            // With two targets there is one member, which is first and last at once. It must get
            // both sides in a single call, as the second call below is skipped for it.
            first->SetExtDimLine(first == last ? (DIMATTR_FIRST | DIMATTR_SECOND) : DIMATTR_FIRST, 0,
                                 nullptr, nullptr);
            if (last != first) last->SetExtDimLine(DIMATTR_SECOND, 0, nullptr, nullptr);
            // With a single member both entries are the same pointer, so its tips are cleared
            // twice with the same result.
            for (CQoDimLine* m : {first, last})
                if (CQoDimEntity* d = m->CQoDimension::FindDimensionLine()) d->SetTip(0, 0);
        }
        // Mode 2 places the texts within OptimizeDimLine. The other modes skip that pass, so
        // narrow members get their text place here when the settings ask for the narrow gap.
        const DimInfo* info = GetDimInfo();
        if (info != nullptr && (info->Attr & DIMINFO_NARROWGAP) != 0)
            for (CQoDimLine* m : members)
                if ((m->GetDimAttr() & DIMATTR_NARROW) != 0) m->UpdateTextPosition();
    }
    return 1;
}

// Builds from the targets in Elems, keeping the present extension angle. A failed sort returns
// before any member is touched, while a failure after that point leaves the chain without members.
int CQoDimLSerial::MakeDimension(const DPoint& drawPoint, double dimAngle, const DPoint* scale) {
    DrawPoint = drawPoint;
    DimAngle = dimAngle;
    if (scale != nullptr) Scale = *scale;
    if (SortElem(&Elems) == 0) return 0;
    if (BuildMembers() == 0 || OptimizeExtLine() == 0) {
        RemoveAllEnt();
        return 0;
    }
    return OptimizeDimLine();
}

// Replaces the target list by the two given ones and makes a single member, handing it the text
// parameters. The longer chains are built without such parameters, each member making its own
// text.
int CQoDimLSerial::MakeDimension(const DtElement& e1, const DtElement& e2, const DPoint& drawPoint,
                                 double dimAngle, const DPoint* scale, CQoDimParamText* text) {
    DrawPoint = drawPoint;
    DimAngle = dimAngle;
    if (scale != nullptr) Scale = *scale;
    Elems = {e1, e2};
    if (SortElem(&Elems) == 0) return 0;
    RemoveAllEnt();
    auto* member = new CQoDimLine(Fig);
    AddEntTail(member, 0);
    member->SetParent(this);
    member->SetExtAngle(ExtAngle);
    // The single-arrow flag has to be on the member before it is built, so it is passed down from
    // the node here.
    member->SetDimAttr(member->GetDimAttr() | (DimAttr & DIMATTR_SARROW));
    member->SetModifiedFlag(1, 0);
    if (member->MakeDimension(Elems[0], Elems[1], DrawPoint, DimAngle, &Scale, text) == 0) {
        delete RemoveEnt(FindEnt(member, nullptr));
        return 0;
    }
    ExtAngle = member->GetExtAngle();
    OptimizeExtLine();
    return OptimizeDimLine();
}

int CQoDimLSerial::MakeDimension(const DPoint& p1, const DPoint& p2, const DPoint& drawPoint,
                                 double dimAngle, const DPoint* scale, CQoDimParamText* text) {
    return MakeDimension(PointElem(p1), PointElem(p2), drawPoint, dimAngle, scale, text);
}

// Works in two stages. The distance from the reference line to the target is measured by a
// temporary chain and written into the text parameters; then the visible member is built between
// the target and the placement point. Its length on the drawing thus has no bearing on the
// measured value. The last steps hide the placement side and leave an arrowhead at the target.
int CQoDimLSerial::MakeDimSArrow(const DtLine& ref, const DtElement& target, const DPoint& drawPoint,
                                 double dimAngle, const DPoint* scale, CQoDimParamText* text) {
    if (!IsTarget(target)) return 0;
    DrawPoint = drawPoint;
    DimAngle = dimAngle;
    if (scale != nullptr) Scale = *scale;
    Elems = {LineElem(ref), target};
    if (SortElem(&Elems) == 0) return 0;
    DimAttr |= DIMATTR_SARROW;
    Modified = 1;
    // The text shows the distance from the reference line, measured by a plain member.
    if (text != nullptr && (text->IsValidDimValue() == 0 || text->IsValidDimScale() != 0)) {
        // Reached when the caller gave no value, or gave one together with a scale; a value given
        // without a scale is kept as it is. The measuring chain is local, so its member never
        // enters this node, and it runs while Elems still holds the reference line and the target.
        CQoDimLSerial measure(Fig);
        measure.SetDimInfo(GetDimInfo());
        measure.Scale = Scale;
        measure.ExtAngle = ExtAngle;
        if (measure.MakeDimension(Elems[0], Elems[1], DrawPoint, DimAngle, &Scale, nullptr) != 0)
            if (auto* t = dynamic_cast<CQoDimText*>(measure.FindDimText(0)))
                text->SetDimValue(DSize{t->GetValueX(), t->GetValueY()}, text->GetDimScale());
    }

    // The member measures from the target to the placement point.
    RemoveAllEnt();
    // From here on the reference line is no longer among the targets. SArrowReference works it out
    // again from the text value when an edit needs it.
    Elems = {target, PointElem(DrawPoint)};
    if (SortElem(&Elems) == 0) return 0;
    // This object lives until the method returns, so it spans the building of the member and the
    // passes that follow.
    const CQoDimLine::NarrowProcOff narrowOff;
    auto* member = new CQoDimLine(Fig);
    AddEntTail(member, 0);
    member->SetParent(this);
    member->SetExtAngle(ExtAngle);
    member->SetDimAttr(member->GetDimAttr() | DIMATTR_SARROW);
    if (member->MakeDimension(Elems[0], Elems[1], DrawPoint, DimAngle, &Scale, text) == 0) {
        delete RemoveEnt(FindEnt(member, nullptr));
        return 0;
    }
    ExtAngle = member->GetExtAngle();
    OptimizeExtLine();
    // The result is held back and returned at the end, because the tips and the text still have to
    // be adjusted after this pass.
    const int optimized = OptimizeDimLine();

    // k is the sorted index of the target: 1 when it is the second end of the member, 0 when it is
    // the first. With direction 0, a target at x = 10 and a placement at x = 0, the sorted order
    // is placement, target, so k is 1.
    const int k = IsEqualElem(Elems[0], target) ? 0 : 1;
    int zone = 0;
    member->CheckPointPosition(DrawPoint, &zone);
    // Zones 0 and 1 belong to the first end and 5 and 6 to the second. A placement point that
    // reads as lying at the target's own end leaves no room for the arrow, so the chain is cleared
    // and the call fails.
    if ((k == 1 && (zone == 5 || zone == 6)) || (k == 0 && (zone == 0 || zone == 1))) {
        RemoveAllEnt();
        return 0;
    }
    DimInfo info{};
    GetDimInfo(&info);
    if (k == 1) info.LineAttr.Tips = 0;
    else info.LineAttr.Tipe = 0;
    // The tip number at the placement end is set to zero in the node's settings, not just on the
    // line, because OptimizeDimLine reads its tips from there and would otherwise put the
    // arrowhead back on its next run.
    SetDimInfo(&info);

    const unsigned long drawSide = k == 1 ? DIMATTR_FIRST : DIMATTR_SECOND;
    const unsigned long measuredSide = k == 1 ? DIMATTR_SECOND : DIMATTR_FIRST;
    // The extension line at the placement end is hidden rather than removed. The one at the target
    // gets a condition bit on its record, and GetMesPointIndex later uses that bit to tell which
    // end is measured.
    if (CQoDimEntity* hidden = member->GetEntHead(DIMATTR_EXTLINE | drawSide, 0)) hidden->SetInvisible(1);
    if (CQoDimEntity* measured = member->GetEntHead(DIMATTR_EXTLINE | measuredSide, 0))
        if (CQoDtbRecord* rec = measured->GetDtbRecord()) rec->ConditionON(0x100000u);
    if (CQoDimEntity* d = member->CQoDimension::FindDimensionLine())
        d->SetTip(k == 1 ? 0 : info.LineAttr.Tips, k == 1 ? info.LineAttr.Tipe : 0);
    // The single arrow's own text place comes last: another pass over the arrowheads would
    // centre the text again.
    UpdateTextPosSArrow();
    return optimized;
}

// Places the text of a single-arrow chain: in the middle of the dimension line when the text is as
// wide as the line or wider, otherwise half a text width in from the placement end. Returns 0
// without moving anything if the measured end, the line or the text is not available.
int CQoDimLSerial::UpdateTextPosSArrow() {
    const int k = GetMesPointIndex(nullptr);
    // Taking the front element is valid because GetMesPointIndex returns an index of 0 or more
    // only when there is exactly one member.
    CQoDimLine* member = k >= 0 ? Members(*this, 0).front() : nullptr;
    if (member == nullptr) return 0;
    auto* d = dynamic_cast<CQoDimTipArrow*>(member->CQoDimension::FindDimensionLine());
    auto* text = dynamic_cast<CQoDimText*>(member->CQoDimension::FindDimText());
    DtLine l{};
    if (d == nullptr || text == nullptr || d->GetLine(&l) == 0) return 0;
    // Scales of zero or below are replaced by 1, since the scale is used as a divisor further
    // down.
    const DPoint s{Scale.x > 0 ? Scale.x : 1.0, Scale.y > 0 ? Scale.y : 1.0};
    DRect rect{};
    double textAngle = 0.0;
    if (text->GetTextRect(&rect, &textAngle, Fig != nullptr ? Fig->GetFontStyleCtrl() : nullptr) == 0) return 0;
    const CDtLine line(l);
    // Line length and text width are each scaled along their own angle, so they can be compared
    // even where the x and y scales differ.
    const double length = CDtLine::ScaleLength(line.GetLength(), line.GetAngle(), s, 0);
    const double width = CDtLine::ScaleLength(rect.Max.x - rect.Min.x, textAngle, s, 0);
    DPoint base{};
    unsigned char hbase = 0, vbase = 0;
    double angle = 0.0;
    text->GetText(&base, &hbase, &vbase, &angle);
    DPoint want = line.GetMiddlePoint();
    if (length > width) {
        // Half a text width in from the placement end, towards the target.
        const DPoint from = k == 1 ? l.Start : l.End;
        const double paper = CDtLine::ScaleAngle(line.GetAngle() + (k == 1 ? 0.0 : 180.0), s, 0) * kDeg;
        // The half width is a scaled length and is divided by the scale of each axis to return to
        // drawing units. For a text width of 8, a scale of 2 on both axes and a horizontal line
        // starting at (0,0) with k equal to 1, the text goes to (2,0).
        want = DPoint{from.x + width / 2.0 * std::cos(paper) / s.x, from.y + width / 2.0 * std::sin(paper) / s.y};
    }
    // Move takes an offset, not a position, so the present base point is subtracted. Nothing is
    // moved when the text is already in place within tolerance.
    if (!SamePoint(want, base)) text->Move(want.x - base.x, want.y - base.y);
    return 1;
}

int CQoDimLSerial::GetMesPointIndex(DPoint* out) const {
    // Members replaced by a rebuild wait only for the next write.
    const std::vector<CQoDimLine*> members = Members(*this, 0);
    // Returns the index in Elems of the measured target and, on request, its anchor; -1 means the
    // chain is not a valid single arrow with one member. The marked, visible extension line is
    // consulted first, with the first side standing for Elems[0] and the second for Elems[1].
    if (!IsValid(1) || (DimAttr & DIMATTR_SARROW) == 0 || members.size() != 1 || GetElemCount() < 2) return -1;
    CQoDimLine* member = members.front();
    for (int i = 0; i < 2; ++i) {
        CQoDimEntity* ext = member->GetEntHead(DIMATTR_EXTLINE | (i == 0 ? DIMATTR_FIRST : DIMATTR_SECOND), 0);
        const CQoDtbRecord* rec = ext != nullptr ? ext->GetDtbRecord() : nullptr;
        if (ext != nullptr && ext->IsVisible() && rec != nullptr && (rec->GetCondition() & 0x100000u) != 0) {
            if (out != nullptr) *out = Anchor(Elems[static_cast<std::size_t>(i)]);
            return i;
        }
    }
    // With no marked extension line, the end that coincides with the placement point is the free
    // one and the other is measured. If DrawPoint falls on the anchor of Elems[0], the result is
    // 1.
    for (int i = 0; i < 2; ++i) {
        if (SamePoint(DrawPoint, Anchor(Elems[static_cast<std::size_t>(i)]))) {
            if (out != nullptr) *out = Anchor(Elems[static_cast<std::size_t>(1 - i)]);
            return 1 - i;
        }
    }
    return -1;
}

// Recovers the reference line of a single arrow, which is not kept among the targets. With a text
// value it lies that far from the measured point, on the side where the placement is; without one
// it passes through the placement point. For a measured point (50,0), direction 0 and value 30, k
// = 1 gives a line through (20,0) and k = 0 one through (80,0), both running across the dimension
// direction.
DtLine CQoDimLSerial::SArrowReference(int k, const DPoint& measured, const CQoDimParamText& param) const {
    DPoint from = DrawPoint;
    if (param.IsValidDimValue() != 0) {
        const double value = param.GetDimValue(nullptr) * (k == 1 ? -1.0 : 1.0);
        from = DPoint{measured.x + value * std::cos(DimAngle * kDeg), measured.y + value * std::sin(DimAngle * kDeg)};
    }
    const double across = (DimAngle + 90.0) * kDeg;
    return DtLine{from, {from.x + 10.0 * std::cos(across), from.y + 10.0 * std::sin(across)}};
}

// Moves one end of a single arrow. Bit 0 of flags selects the free end, otherwise the measured
// target moves; bit 2 lets the position of the point overrule that choice when it lies beyond
// either end. The free end is edited in place, while a moved target means building the arrow
// again.
int CQoDimLSerial::StretchDimSArrow(const DPoint& point, unsigned long flags) {
    DPoint measured{};
    const int k = GetMesPointIndex(&measured);
    auto* member = k >= 0 ? dynamic_cast<CQoDimLine*>(FindDimension(0)) : nullptr;
    if (member == nullptr) return 0;
    int code = 0;
    const bool inside = member->CheckPointPosition(point, &code) != 0;
    // Zone 6 lies beyond the second end and zone 0 beyond the first, so which of them is past the
    // target depends on k. A point inside the member counts as neither.
    const bool beyondMeasured = !inside && ((code == 6 && k == 1) || (code == 0 && k == 0));
    const bool beyondFree = !inside && ((code == 6 && k == 0) || (code == 0 && k == 1));
    bool moveFree = (flags & 0x1) != 0;
    if ((flags & 0x4) != 0 && beyondMeasured) moveFree = false;
    if ((flags & 0x4) != 0 && beyondFree) moveFree = true;

    if (moveFree) {
        // The free end may not be pulled past the target, as the arrow would turn round. The
        // mirrored check for the target follows in the second half of the method.
        if (beyondMeasured) return 0;
        CQoDimEntity* d = member->CQoDimension::FindDimensionLine();
        DtLine l{};
        if (d == nullptr || d->GetLine(&l) == 0) return 0;
        const double phi = (DimAngle + ExtAngle) * kDeg;
        const DPoint tip{point.x + std::cos(phi), point.y + std::sin(phi)};
        DPoint x{};
        int onBoth = 0;
        // The new end is where a line through the point, along the extension direction, meets the
        // dimension line. With a horizontal dimension line at y = 0 and perpendicular extensions,
        // the point (30,7) gives the end (30,0). An end that has not moved is reported as 0.
        if (CDtLine(&point, &tip).GetCrossPoint(&l, &x, &onBoth) == 0 || SamePoint(x, DrawPoint)) return 0;
        const DPoint shift{x.x - DrawPoint.x, x.y - DrawPoint.y};
        const unsigned long measuredSide = DIMATTR_EXTLINE | (k == 1 ? DIMATTR_SECOND : DIMATTR_FIRST);
        POSITION pos = member->GetEntHeadPosition();
        while (pos != nullptr) {
            CQoDimEntity* part = member->GetEntNext(pos);
            // Everything in the member follows the free end except two parts: the measured
            // extension line, which stays at the target, and the dimension line, which is
            // stretched below instead of moved. Both flag bits must be present for a part to count
            // as the measured extension line.
            if (part == nullptr || part == d || (part->GetDimAttr() & measuredSide) == measuredSide) continue;
            part->Move(shift.x, shift.y);
        }
        if (k == 1) l.Start = x;
        else l.End = x;
        d->SetLine(&l, 0);
        // Taken while DrawPoint still has its old value, because the entry in Elems is found by an
        // exact match with it.
        const DtElement before = PointElem(DrawPoint);
        DimLineAttr block{};
        member->GetDimLineAttr(&block);
        // The member's attribute block has to carry the same end as the drawn line, since the
        // targets are read back from the members later.
        block.DrawPoint = x;
        DimBaseElem slot{};
        slot.Point = x;
        if (k == 1) block.Base1 = slot;
        else block.Base2 = slot;
        member->SetDimLineAttr(block);
        for (DtElement& e : Elems)
            if (IsEqualElem(e, before)) e = PointElem(x);
        DrawPoint = x;
        SetModifiedFlag(1, 1);
        return 1;
    }

    if (beyondFree) return 0;
    CQoDimParamText param;
    param.SetParam(dynamic_cast<CQoDimText*>(member->CQoDimension::FindDimText()));
    // The reference line is placed where it was before the move, so when MakeDimSArrow measures,
    // it takes the distance from the old reference to the new target.
    const DtLine ref = SArrowReference(k, measured, param);
    CQoDimLSerial rebuilt(Fig);
    rebuilt.SetDimInfo(GetDimInfo());
    rebuilt.ExtAngle = ExtAngle;
    rebuilt.Scale = Scale;
    // The new arrow is built in a separate chain first. If that fails, this chain has not been
    // altered.
    if (rebuilt.MakeDimSArrow(ref, PointElem(point), DrawPoint, DimAngle, &Scale, &param) == 0) return 0;
    TakeOver(rebuilt);
    return 1;
}

int CQoDimLSerial::AddDimension(const DPoint& p, CQoDimParamText* text) {
    return AddDimension(PointElem(p), text);
}
int CQoDimLSerial::AddDimension(const DtLine& l, CQoDimParamText* text) {
    return AddDimension(LineElem(l), text);
}

// Inserts one target and adds exactly one member for it. A target outside the present range gets a
// new member at the head or tail; a target inside a member splits it in two. Text parameters go to
// the new member alone.
int CQoDimLSerial::AddDimension(const DtElement& e, CQoDimParamText* text) {
    if (!IsTarget(e) || !IsValid(1)) return 0;
    const int i = AddElemAndSort(e, 1);
    if (i < 0) return 0;
    const int last = GetElemCount() - 1;
    std::vector<CQoDimLine*> members = Members(*this, 0);
    if (members.empty()) return 0;
    auto* member = new CQoDimLine(Fig);
    CQoDimLine* templ = members.front();
    DtElement from{}, to{};
    if (i == 0) {
        AddEntHead(member, 0);
        from = Elems[0];
        to = Elems[1];
    } else if (i == last) {
        AddEntTail(member, 0);
        from = Elems[static_cast<std::size_t>(i) - 1];
        to = Elems[static_cast<std::size_t>(i)];
    } else {
        // The member that spanned the new target now ends at it.
        CQoDimLine* spanning = nullptr;
        // The member to split is the one that starts at the target just before the new one. With
        // targets 0, 10, 30 and a new one at 18, member 10-30 is shortened to 10-18 and the new
        // member 18-30 is inserted behind it.
        for (CQoDimLine* m : members)
            if (IsEqualElem(m->GetBaseElem(0), Elems[static_cast<std::size_t>(i) - 1])) spanning = m;
        if (spanning == nullptr || spanning->StretchDimension(e, 0) == 0) {
            // The new member has not been linked into the node yet, so it can be deleted directly,
            // unlike in the failure branch after the insertion.
            delete member;
            return 0;
        }
        templ = spanning;
        InsertEntAfter(FindEnt(spanning, nullptr), member, 0);
        from = e;
        to = Elems[static_cast<std::size_t>(i) + 1];
    }
    member->SetParent(this);
    member->SetExtAngle(ExtAngle);
    if (member->MakeDimension(from, to, DrawPoint, DimAngle, &Scale, text) == 0) {
        delete RemoveEnt(FindEnt(member, nullptr));
        return 0;
    }
    auto* arrow = dynamic_cast<CQoDimTipArrow*>(templ->CQoDimension::FindDimensionLine());
    auto* mine = dynamic_cast<CQoDimTipArrow*>(member->CQoDimension::FindDimensionLine());
    if (arrow != nullptr && mine != nullptr) {
        DimTipArrowAttr a{}, b{};
        arrow->GetTipArrowAttr(&a);
        mine->GetTipArrowAttr(&b);
        // Only the scale and size fields of the arrowheads are taken from the existing member, so
        // the new one matches its neighbours. Which tips are drawn is decided by OptimizeDimLine
        // below.
        b.ScaleTips = a.ScaleTips;
        b.ScaleTipe = a.ScaleTipe;
        b.SizeFlags = a.SizeFlags;
        b.SizeTips = a.SizeTips;
        b.SizeTipe = a.SizeTipe;
        mine->SetTipArrowAttr(b);
    }
    // The new member shares an extension line with a neighbour, and a former end member may now be
    // an inner one, so both passes are needed, extension lines first.
    OptimizeExtLine();
    return OptimizeDimLine();
}

int CQoDimLSerial::StretchDimension(POSITION pos, const DPoint& p, int side, int moveOthers) {
    return StretchDimension(pos, PointElem(p), side, moveOthers);
}

int CQoDimLSerial::StretchDimension(POSITION pos, const DtLine& l, int side, int moveOthers) {
    return StretchDimension(pos, LineElem(l), side, moveOthers);
}

// Moves one end of the member at pos to a new target: side 1 is the first end, any other value the
// second. With moveOthers set, the members beyond that end are shifted along by the same amount.
// Otherwise the moved end runs into them: members it covers completely are retired, and the first
// one it does not cover is shortened or lengthened to meet it.
int CQoDimLSerial::StretchDimension(POSITION pos, const DtElement& target, int side, int moveOthers) {
    if (!IsValid(1) || pos == nullptr) return 0;
    if (target.Kind == kDtElemLine) {
        const CDtLine l(target.Elem.Line);
        const double phi = (DimAngle + ExtAngle) * kDeg;
        const DtLine ext{{0, 0}, {std::cos(phi), std::sin(phi)}};
        // A line target must run along the extension lines, that is in the direction DimAngle +
        // ExtAngle; with any other direction its distance along the dimension would not be fixed.
        // A line of zero length has no direction and is refused too.
        if (l.IsZero() || !l.IsParallel(&ext)) return 0;
    }
    auto* member = dynamic_cast<CQoDimLine*>(GetEntAt(pos));
    if (member == nullptr || (member->GetDimAttr() & DIMATTR_DIMENSION) == 0) return 0;
    int code = 0;
    if (member->CheckPointPosition(Anchor(target), &code) == 0) {
        // A point past the opposite end switches the moved end, so the member grows towards the
        // point instead of turning inside out: a request for the second end with a point before
        // the first end moves the first end.
        if (side == 0 && code == 0) side = 1;
        else if (side == 1 && code == 6) side = 0;
    }
    DtLine l0{}, l1{};
    CQoDimEntity* d = member->CQoDimension::FindDimensionLine();
    if (d == nullptr || d->GetLine(&l0) == 0) return 0;
    if (member->StretchDimension(target, side == 1 ? 1 : 0) == 0) return 0;
    // The dimension line is looked up again after the stretch, so the pointer from before it is
    // not relied on.
    d = member->CQoDimension::FindDimensionLine();
    if (d == nullptr || d->GetLine(&l1) == 0) return 0;
    const DPoint moved0 = side == 0 ? l0.End : l0.Start;
    const DPoint moved1 = side == 0 ? l1.End : l1.Start;
    const DPoint shift{moved1.x - moved0.x, moved1.y - moved0.y};
    // The neighbours are given the target as the member now stores it. Shared targets have to
    // agree byte for byte, since duplicates are recognised by IsEqualElem.
    const DtElement reached = member->GetBaseElem(side == 0 ? 1 : 0);
    const int nearSide = side == 0 ? 1 : 0;  // firstSide argument of the neighbour's stretch

    std::vector<CQoDimLine*> members = Members(*this, 1);
    // Holds the members beyond the moved end, nearest first: forwards in the chain for the second
    // end, backwards for the first.
    std::vector<CQoDimLine*> walk;
    bool past = false;
    if (side == 0) {
        for (CQoDimLine* m : members) {
            if (past) walk.push_back(m);
            if (m == member) past = true;
        }
    } else {
        for (auto it = members.rbegin(); it != members.rend(); ++it) {
            if (past) walk.push_back(*it);
            if (*it == member) past = true;
        }
    }
    const double length1 = CDtLine(l1).GetLength();
    for (std::size_t i = 0; i < walk.size(); ++i) {
        CQoDimLine* n = walk[i];
        if (moveOthers != 0) {
            n->Move(shift.x, shift.y);
            // The nearest member is also stretched to the reached target after the shift, so that
            // both store the identical end rather than two results of separate arithmetic.
            if (i == 0) n->StretchDimension(reached, nearSide);
            continue;
        }
        CQoDimEntity* nd = n->CQoDimension::FindDimensionLine();
        DtLine ln{}, joined{};
        if (nd == nullptr || nd->GetLine(&ln) == 0) break;
        // If joining the two lines gives nothing longer than the stretched line, the neighbour
        // lies wholly within it. For members 0-10, 10-30, 30-70 with the first one's end moved to
        // 50, the joined length with 10-30 is 50, so that member is retired; with 30-70 it is 70,
        // so that one is stretched to begin at 50 and the walk ends.
        if (qoBindLine(0, &l1, &ln, qoCalErrDistGet(), &joined) == 0 &&
            CDtLine(joined).GetLength() <= length1 + qoCalErrDistGet()) {
            n->SetDeleteNext(1);
            n->SetModifiedFlag(1, 0);
            if (CQoDtbRecord* rec = n->GetDtbRecord()) rec->DelEntityProc("CQoDimLineProc");
            // When the first member of the chain is swallowed, the stretched member becomes the
            // first. Its own first extension line may have been hidden as a duplicate of a
            // neighbour's and has to be shown again.
            if (side == 1 && n == members.front())
                if (CQoDimEntity* x = member->CQoDimension::FindExtLine(0)) x->SetInvisible(0);
            continue;
        }
        n->StretchDimension(reached, nearSide);
        break;
    }
    // The target list follows the members.
    Elems.clear();
    for (CQoDimLine* m : Members(*this, 1)) {
        AddElemAndSort(m->GetBaseElem(0), 0);
        AddElemAndSort(m->GetBaseElem(1), 0);
    }
    SortElem(&Elems);
    Modified = 1;
    return OptimizeDimLine();
}

// Moves the whole chain to a new placement point; targets and measured values are not touched.
int CQoDimLSerial::ModifyDimension(const DPoint& drawPoint) {
    if (GetEntCount() == 0) return 0;
    auto* first = dynamic_cast<CQoDimLine*>(FindDimension(0));
    CQoDimEntity* d = first != nullptr ? first->CQoDimension::FindDimensionLine() : nullptr;
    DtLine l{};
    if (d == nullptr || d->GetLine(&l) == 0) return 0;
    const double phi = (ExtAngle + DimAngle) * kDeg;
    const DPoint tip{drawPoint.x + std::cos(phi), drawPoint.y + std::sin(phi)};
    const CDtLine through(&drawPoint, &tip);
    DPoint cross{};
    int onBoth = 0;
    if (through.GetCrossPoint(&l, &cross, &onBoth) != 0) {
        // The offset runs along the extension lines, from the present dimension line to the new
        // point, and is the same for each member, so the chain stays in one line. For a line at y
        // = 0, perpendicular extensions and the new point (5,20), the crossing is (5,0) and the
        // offset (0,20).
        const DPoint offset{drawPoint.x - cross.x, drawPoint.y - cross.y};
        for (CQoDimLine* m : Members(*this, 0)) m->ModifyDimension(drawPoint, &offset);
    }
    BuildEntCount = GetEntCount();
    DrawPoint = drawPoint;
    SetModifiedFlag(1, 1);
    return 1;
}

namespace {

// The arrowhead parts of a member: its dimension line and dimension-line extensions.
std::vector<CQoDimTipArrow*> ArrowParts(CQoDimLine* m) {
    std::vector<CQoDimTipArrow*> out;
    POSITION pos = m->GetEntHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* part = m->GetEntNext(pos);
        auto* arrow = dynamic_cast<CQoDimTipArrow*>(part);
        if (arrow != nullptr && (part->GetDimAttr() & (DIMATTR_DIM | DIMATTR_EXTDLINE)) != 0) out.push_back(arrow);
    }
    return out;
}

// Marks a replaced part for dropping at the next write, keeping its record plain.
void Retire(CQoDimEntity* part) {
    part->SetDeleteNext(1);
    if (CQoDtbRecord* rec = part->GetDtbRecord()) rec->DelEntityProc("CQoDimLineProc");
}

}  // namespace

// Replaces the parts of this chain by copies of those in another one, along with its angles,
// placement and targets. Settings and attribute flags are not carried over; a caller that changes
// them has to set them itself.
void CQoDimLSerial::TakeOver(CQoDimLSerial& rebuilt) {
    POSITION pos = GetEntHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* part = GetEntNext(pos);
        if (part == nullptr) continue;
        Retire(part);
        // A member is itself a node, so its lines and texts are retired one by one as well as the
        // member.
        if (auto* m = dynamic_cast<CQoDimension*>(part)) {
            POSITION q = m->GetEntHeadPosition();
            while (q != nullptr)
                if (CQoDimEntity* child = m->GetEntNext(q)) Retire(child);
        }
    }
    ExtAngle = rebuilt.ExtAngle;
    DimAngle = rebuilt.DimAngle;
    DrawPoint = rebuilt.DrawPoint;
    BuildEntCount = rebuilt.BuildEntCount;
    Elems = rebuilt.Elems;
    POSITION t = rebuilt.GetEntHeadPosition();
    while (t != nullptr)
        if (CQoDimEntity* part = rebuilt.GetEntNext(t)) {
            // Copies are linked in, because the rebuilt chain still owns its own parts and both
            // callers keep it as a local object. The retired parts stay ahead of the copies in the
            // list, which is why Members filters them out.
            CQoDimEntity* copy = part->Clone();
            AddEntTail(copy, 0);
            copy->SetParent(this);
        }
    Modified = 1;
}

// Applies new settings by building a second chain with the same targets and then taking over its
// parts. If that build fails, this chain stays as it was. With keepArrows equal to 1 the tips and
// arrow sizes of the old members are carried over; prefixes and suffixes typed into the old texts
// are carried over in either case.
int CQoDimLSerial::ModifyDimension(const DimInfo& info, int keepArrows) {
    CQoDimLSerial temp(Fig);
    temp.SetDimInfo(&info);
    temp.ExtAngle = ExtAngle;
    temp.Elems = Elems;
    temp.Scale = Scale;
    int built = 0;
    if ((DimAttr & DIMATTR_SARROW) != 0) {
        DPoint measured{};
        const int k = GetMesPointIndex(&measured);
        if (k < 0) return 0;
        // The rebuilt text keeps measuring from where the reference line was.
        CQoDimParamText param;
        auto* member = dynamic_cast<CQoDimLine*>(FindDimension(0));
        if (member != nullptr) param.SetParam(dynamic_cast<CQoDimText*>(member->CQoDimension::FindDimText()));
        built = temp.MakeDimSArrow(SArrowReference(k, measured, param), Elems[static_cast<std::size_t>(k)],
                                   DrawPoint, DimAngle, &Scale, &param);
    } else {
        built = temp.MakeDimension(DrawPoint, DimAngle, &Scale);
    }
    if (built == 0) return 0;
    // The old members have to be collected before TakeOver, which marks them as replaced, and
    // Members would then pass them by.
    const std::vector<CQoDimLine*> olds = Members(*this, 0), news = Members(temp, 0);
    if (keepArrows == 1) {
        for (std::size_t i = 0; i < olds.size() && i < news.size(); ++i) {
            const std::vector<CQoDimTipArrow*> a = ArrowParts(olds[i]), b = ArrowParts(news[i]);
            for (std::size_t j = 0; j < a.size() && j < b.size(); ++j) {
                // Tips are copied only when both members have the same number of arrow parts. With
                // different numbers, for instance because one has an extension of its dimension
                // line, equal positions need not mean the same part; sizes and scales are still
                // copied for the pairs there are.
                if (a.size() == b.size()) b[j]->SetTip(a[j]->GetTips(), a[j]->GetTipe());
                DimTipArrowAttr from{}, to{};
                a[j]->GetTipArrowAttr(&from);
                b[j]->GetTipArrowAttr(&to);
                // A stored scale of zero is taken as 1, so the arrowhead does not vanish.
                to.ScaleTips = from.ScaleTips == 0 ? 1.0 : from.ScaleTips;
                to.ScaleTipe = from.ScaleTipe == 0 ? 1.0 : from.ScaleTipe;
                to.SizeFlags = from.SizeFlags;
                to.SizeTips = from.SizeTips;
                to.SizeTipe = from.SizeTipe;
                b[j]->SetTipArrowAttr(to);
            }
        }
    }
    std::vector<CString> prefixes, suffixes;
    bool anyText = false;
    for (CQoDimLine* m : olds) {
        auto* text = dynamic_cast<CQoDimText*>(m->CQoDimension::FindDimText());
        // A member without a text still adds an empty entry, which keeps both lists in step with
        // the member index used when the strings are put back.
        prefixes.push_back(text != nullptr ? text->GetPrefix() : CString());
        suffixes.push_back(text != nullptr ? text->GetSuffix() : CString());
        anyText = anyText || !prefixes.back().IsEmpty() || !suffixes.back().IsEmpty();
    }
    SetDimInfo(temp.GetDimInfo());
    // The flags come from the rebuilt chain, where MakeDimSArrow has set the single-arrow flag if
    // it was needed. Settings and flags are set here because TakeOver leaves them out.
    DimAttr = temp.DimAttr;
    TakeOver(temp);
    if (anyText) {
        std::size_t i = 0;
        for (CQoDimLine* m : Members(*this, 0)) {
            if (i >= prefixes.size()) break;
            if (auto* text = dynamic_cast<CQoDimText*>(m->CQoDimension::FindDimText())) {
                // Empty strings are not written back, so such a text keeps whatever the new
                // settings gave it.
                if (!prefixes[i].IsEmpty()) text->ModifyPrefix(prefixes[i]);
                if (!suffixes[i].IsEmpty()) text->ModifySuffix(suffixes[i]);
            }
            ++i;
        }
    }
    Modified = 1;
    return 1;
}

int CQoDimLSerial::AddLeader(POSITION pos, const DPoint& point, int type) {
    auto* m = GetEntCount() > 0 ? dynamic_cast<CQoDimLine*>(GetEntAt(pos)) : nullptr;
    if (m == nullptr) return 0;
    const int result = m->AddLeader(point, type);
    // A leader changes the parts of the member, so arrowheads and text places are worked out
    // again. The value returned is the member's own result, not that of this pass; the other
    // leader methods do the same.
    if (result != 0) OptimizeDimLine();
    return result;
}

int CQoDimLSerial::AddLeader(POSITION pos, const DPoint& bend, const DPoint& end, int type) {
    auto* m = GetEntCount() > 0 ? dynamic_cast<CQoDimLine*>(GetEntAt(pos)) : nullptr;
    if (m == nullptr) return 0;
    const int result = m->AddLeader(bend, end, type);
    if (result != 0) OptimizeDimLine();
    return result;
}

int CQoDimLSerial::RemoveLeader(POSITION pos) {
    auto* m = GetEntCount() > 0 ? dynamic_cast<CQoDimLine*>(GetEntAt(pos)) : nullptr;
    if (m == nullptr) return 0;
    const int result = m->RemoveLeader();
    if (result != 0) OptimizeDimLine();
    return result;
}

// --- the chain ----------------------------------------------------------------------------

int CQoDimLSerial::LineToPoint(CQoDimLSerial* node) {
    // Turns line targets into point targets, so the members no longer depend on the line. Each
    // extension line based on a line gets the foot of the perpendicular from its dimension-side
    // point. The new target is written in three places that must agree: the extension line, the
    // member's attribute block and the chain's target list.
    if (node == nullptr) return 0;
    for (CQoDimLine* m : Members(*node, 0)) {
        POSITION pos = m->GetEntHeadPosition();
        while (pos != nullptr) {
            auto* ext = dynamic_cast<CQoDimExtLine*>(m->GetEntNext(pos));
            if (ext == nullptr || (ext->GetDimAttr() & (DIMATTR_MADE | DIMATTR_EXTLINE)) != (DIMATTR_MADE | DIMATTR_EXTLINE))
                continue;
            DimExtLineAttr attr{};
            if (ext->GetExtLineAttr(&attr) == 0 || attr.BaseKind != 1) continue;
            const DtLine target = attr.Base.Line;
            const DtElement before = LineElem(target);
            const DPoint a = target.Start, b = target.End;
            const double dx = b.x - a.x, dy = b.y - a.y, lsq = dx * dx + dy * dy;
            const DPoint from = attr.DimPoint;
            // t is the position of the foot along the segment, from 0 at the start to 1 at the
            // end; a segment of zero length gives 0, hence its start. For a line from (0,0) to
            // (10,0), the point (4,5) gives t = 0.4 and the foot (4,0), while (13,5) gives t = 1.3
            // and so the end (10,0).
            const double t = lsq > 0 ? ((from.x - a.x) * dx + (from.y - a.y) * dy) / lsq : 0.0;
            DPoint point{a.x + t * dx, a.y + t * dy};
            // Off the segment the nearer end stands in (the start on a tie).
            if (t < 0.0 || t > 1.0) point = t <= 0.5 ? a : b;
            attr.BaseKind = 0;
            DimBaseElem slot{};
            slot.Point = point;
            attr.Base = slot;
            ext->SetExtLineAttr(attr);
            DimLineAttr block{};
            m->GetDimLineAttr(&block);
            if ((ext->GetDimAttr() & DIMATTR_FIRST) != 0) {
                block.BaseKind1 = 0;
                block.Base1 = slot;
            } else {
                block.BaseKind2 = 0;
                block.Base2 = slot;
            }
            m->SetDimLineAttr(block);
            // The list entry is found by the line saved before the attributes were overwritten.
            for (DtElement& e : node->Elems)
                if (IsEqualElem(e, before)) e = PointElem(point);
        }
    }
    return 1;
}

// Two neighbours each have an extension line at the target they share. The visible lines of each
// member are compared with those of the members after it, and of two equal lines the later one is
// hidden, so the earlier member keeps drawing it. For members 0-10 and 10-25 the first line of the
// second member disappears.
int CQoDimLSerial::OptimizeExtLine() {
    const std::vector<CQoDimLine*> members = Members(*this, 1);
    for (std::size_t a = 0; a < members.size(); ++a) {
        POSITION pos = members[a]->GetEntHeadPosition();
        while (pos != nullptr) {
            CQoDimEntity* ext = members[a]->GetEntNext(pos);
            if (ext == nullptr || !ext->IsValid(1) || !ext->IsVisible() ||
                (ext->GetDimAttr() & DIMATTR_EXTLINE) == 0)
                continue;
            DtLine la{};
            if (ext->GetLine(&la) == 0) continue;
            for (std::size_t b = a + 1; b < members.size(); ++b) {
                POSITION q = members[b]->GetEntHeadPosition();
                while (q != nullptr) {
                    CQoDimEntity* other = members[b]->GetEntNext(q);
                    DtLine lb{};
                    if (other == nullptr || !other->IsValid(1) || !other->IsVisible() ||
                        (other->GetDimAttr() & DIMATTR_EXTLINE) == 0 || other->GetLine(&lb) == 0)
                        continue;
                    if (SameLine(la, lb)) other->SetInvisible(1);
                }
            }
        }
    }
    return 1;
}

// Assigns tips, extensions of the dimension line and text places from the settings and from each
// member's position in the chain. Wide members get the configured tips; narrow ones have their
// tips cleared and get back just what the rules below allow. It can be run repeatedly, and the
// edits do so as their last step. Returns 0 only when there are no settings.
int CQoDimLSerial::OptimizeDimLine() {
    const DimInfo* info = GetDimInfo();
    if (info == nullptr) return 0;
    const int tips = info->LineAttr.Tips, tipe = info->LineAttr.Tipe;
    int junction = 0;
    CQoTipInfoCtrl* table = Fig != nullptr ? Fig->GetTipInfoCtrl() : nullptr;
    // Tip 4 marks the target between two narrow members. It is available without a figure, or when
    // the figure's tip table has it in use; a figure without a table gets none, and the setting
    // DIMINFO_NOJUNCTION switches it off in any case.
    if (Fig == nullptr || (table != nullptr && table->TipUsed(4) != 0)) junction = 4;
    if ((info->Attr & DIMINFO_NOJUNCTION) != 0) junction = 0;
    const bool openStart = tips == 5 || tips == 14;
    const bool sameOpen = openStart && tipe == tips;

    const std::vector<CQoDimLine*> members = Members(*this, 1);
    // Remembers that the previous narrow member already ended in a junction, so the next one does
    // not add a tip of its own at the same target.
    bool prevNarrowPair = false;
    for (std::size_t i = 0; i < members.size(); ++i) {
        CQoDimLine* m = members[i];
        CQoDimEntity* d = m->CQoDimension::FindDimensionLine();
        if (d == nullptr) continue;
        const bool first = i == 0, last = i + 1 == members.size();
        unsigned long sides = 0, textSides = 0;
        if (first && last) {
            // A chain of one member may have extensions of its dimension line from an earlier
            // step. They are kept if one of them carries the text; with no text line on either
            // side they are given up, and a wide member then gets both its tips on the line
            // itself.
            CQoDimEntity* x1 = m->CQoDimension::FindExtDimensionLine(0);
            CQoDimEntity* x2 = m->CQoDimension::FindExtDimensionLine(1);
            if (x1 != nullptr) sides |= DIMATTR_FIRST;
            if (x2 != nullptr) sides |= DIMATTR_SECOND;
            if (x1 != nullptr && (x1->GetDimAttr() & DIMATTR_TEXTLINE) != 0) textSides = DIMATTR_FIRST;
            if (x2 != nullptr && (x2->GetDimAttr() & DIMATTR_TEXTLINE) != 0) textSides = DIMATTR_SECOND;
            else if (textSides == 0) sides = 0;
        }
        if ((m->GetDimAttr() & DIMATTR_NARROW) == 0) {
            if (first && last) {
                if (sides == 0) d->SetTip(tips, tipe);
                m->SetExtDimLine(sides, textSides, nullptr, nullptr);
            } else {
                d->SetTip(tips, tipe);
                m->SetExtDimLine(0, 0, nullptr, nullptr);
            }
            // The text follows the line that carries it now.
            m->UpdateTextPosition();
            continue;
        }
        // The tips are cleared before the extensions are made, and the final ones are collected in
        // s and e and set once the neighbours have been considered.
        d->SetTip(0, 0);
        int s = 0, e = 0;
        if (first && last) {
            m->SetExtDimLine(DIMATTR_FIRST | DIMATTR_SECOND, textSides, nullptr, nullptr);
            if (openStart) s = tips, e = tips;
        } else if (first) {
            // An end member has free room on its outer side, so its extension and text go there.
            // An inner member has neighbours on both sides and gets no extension.
            m->SetExtDimLine(DIMATTR_FIRST, DIMATTR_FIRST, nullptr, nullptr);
            if (openStart) s = tips;
        } else if (last) {
            m->SetExtDimLine(DIMATTR_SECOND, DIMATTR_SECOND, nullptr, nullptr);
            if (openStart) e = tips;
        } else {
            m->SetExtDimLine(0, 0, nullptr, nullptr);
            if (sameOpen) {
                e = tipe;
                if (!prevNarrowPair) s = tips;
            }
        }
        prevNarrowPair = false;
        // The following member decides the tip at the shared target, overriding the choice made
        // above. In a chain wide, narrow, narrow, wide with tips other than 5 and 14 and the
        // junction available, the first narrow member gets 0 and 4 and the second 0 and 0, while
        // the wide ones carry the configured tips.
        if (!last) {
            if ((members[i + 1]->GetDimAttr() & DIMATTR_NARROW) != 0) {
                e = junction;
                prevNarrowPair = true;
            } else if (sameOpen) {
                e = tipe;
            }
        }
        d = m->CQoDimension::FindDimensionLine();
        if (d != nullptr) d->SetTip(s, e);
        m->UpdateTextPosition();
    }
    return 1;
}

// --- queries ------------------------------------------------------------------------------

CQoDimEntity* CQoDimLSerial::FindDimEntity(int index, unsigned long attr) {
    // Returns the first part of the member that has all the bits of attr, so a side flag combined
    // with a kind flag picks one particular line. Null stands for both a missing member and a
    // missing part.
    CQoDimension* m = FindDimension(index);
    if (m == nullptr) return nullptr;
    POSITION pos = m->GetEntHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* part = m->GetEntNext(pos);
        if (part != nullptr && (part->GetDimAttr() & attr) == attr) return part;
    }
    return nullptr;
}

CQoDimEntity* CQoDimLSerial::FindExtLine(int index, int second) {
    return FindDimEntity(index, second != 0 ? (DIMATTR_SECOND | DIMATTR_EXTLINE) : (DIMATTR_FIRST | DIMATTR_EXTLINE));
}

CQoDimEntity* CQoDimLSerial::FindExtDimensionLine(int index, int second) {
    return FindDimEntity(index, second != 0 ? (DIMATTR_SECOND | DIMATTR_EXTDLINE) : (DIMATTR_FIRST | DIMATTR_EXTDLINE));
}

// Returns 1 and the member's zone as soon as one member contains the point. Otherwise the code
// tells on which side of the chain it lies: 0 as soon as the first member reports it, else the
// zone given by the last member. With no members the code is 0.
int CQoDimLSerial::CheckPointPosition(const DPoint& p, int* code) const {
    int last = 0;
    bool any = false;
    for (CQoDimLine* m : Members(*this, 0)) {
        int zone = 0;
        if (m->CheckPointPosition(p, &zone) != 0) {
            if (code != nullptr) *code = zone;
            return 1;
        }
        if (!any && zone == 0) {
            if (code != nullptr) *code = 0;
            return 0;
        }
        any = true;
        last = zone;
    }
    if (code != nullptr) *code = last;
    return 0;
}

// Reports up to two members containing the point, since a point on a shared target can belong to
// both neighbours. The search stops at the second, and an output position without a matching
// member is left as it was.
int CQoDimLSerial::FindDimension(const DPoint& p, POSITION* first, POSITION* second) const {
    int count = 0;
    POSITION pos = GetEntHeadPosition();
    while (pos != nullptr) {
        const POSITION at = pos;
        auto* m = dynamic_cast<CQoDimLine*>(GetEntNext(pos));
        if (m == nullptr || !m->IsValid(1) || m->CheckPointPosition(p, nullptr) == 0) continue;
        if (++count == 1) {
            if (first != nullptr) *first = at;
        } else {
            if (second != nullptr) *second = at;
            return count;
        }
    }
    return count;
}

// --- records ------------------------------------------------------------------------------

int CQoDimLSerial::GetLSerialAttr(DimLSerialAttr* out) const {
    if (out == nullptr) return 0;
    // Cleared first so that fields not filled in below are stored as zeros.
    std::memset(out, 0, sizeof *out);
    GetExAttrData(&out->Settings.Head);
    out->Settings.Version = 30;
    if (const DimInfo* info = GetDimInfo()) qoDimSettingsToSerialAttr(*info, out);
    // Parts replaced by an edit are dropped by this very write.
    int parts = 0;
    POSITION pos = GetEntHeadPosition();
    while (pos != nullptr)
        if (CQoDimEntity* part = GetEntNext(pos); part != nullptr && part->IsDeleteNext() == 0) ++parts;
    out->BuildEntCount = parts;
    return 1;
}

int CQoDimLSerial::SetLSerialAttr(const DimLSerialAttr& attr) { return dimserial::SetSerialAttr(*this, attr); }

int CQoDimLSerial::GetExAttrDataFromRec() {
    return TakeExAttrBlock<CQoDimLSerialProc, DimLSerialAttr>([this](const DimLSerialAttr& attr) {
        // The stored count is just remembered at this stage. AfterReadProc compares it with the
        // number of parts once the members are there.
        BuildEntCount = attr.BuildEntCount;
        return SetLSerialAttr(attr);
    });
}

int CQoDimLSerial::SetExAttrDataToRec() {
    // A member chain stores only the head.
    return StoreExAttrBlock<CQoDimLSerialProc>(Parent != nullptr ? DIMCOND_PART : DIMCOND_NODE,
                                               &CQoDimLSerial::GetLSerialAttr,
                                               Parent != nullptr ? kDimSerialChildAttrBytes : 0);
}

int CQoDimLSerial::Read(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) {
    return ReadKindNode(ctrl, dtbNo, elemNo, 1);
}

int CQoDimLSerial::Write(CQoDtbCtrl* ctrl, int dtbNo, int layNo) {
    if (IsDeleteNext() != 0) return 0;
    return CQoDimension::Write(ctrl, dtbNo, layNo);
}

int CQoDimLSerial::ReconcileNeighbours() {
    // Makes neighbours agree on the target they share. Where the second target of one member
    // differs from the first target of the next, one extension line is taken as right, and its
    // geometry and base are copied to the other, then to the owner's attribute block and to the
    // target list. The members must already be in sorted order.
    const std::vector<CQoDimLine*> members = Members(*this, 0);
    constexpr unsigned long kMade = DIMATTR_MADE | DIMATTR_EXTLINE;
    for (std::size_t i = 0; i + 1 < members.size(); ++i) {
        CQoDimLine* a = members[i];
        CQoDimLine* b = members[i + 1];
        if (IsEqualElem(a->GetBaseElem(1), b->GetBaseElem(0))) continue;
        auto* xa = dynamic_cast<CQoDimExtLine*>(a->GetEntHead(kMade | DIMATTR_SECOND, 0));
        auto* xb = dynamic_cast<CQoDimExtLine*>(b->GetEntHead(kMade | DIMATTR_FIRST, 0));
        if (xa == nullptr || xb == nullptr) continue;
        // The visible line wins, as it is the one that is drawn. If both are visible or both
        // hidden, the earlier member's line wins.
        const bool aWins = xa->IsVisible() != 0 || xb->IsVisible() == 0;
        CQoDimExtLine* winner = aWins ? xa : xb;
        CQoDimExtLine* loser = aWins ? xb : xa;
        CQoDimLine* owner = aWins ? b : a;
        // Read before anything is changed, because the matching entry in Elems is later found by
        // this old value.
        const DtElement before = owner->GetBaseElem(aWins ? 0 : 1);
        DtLine line{};
        winner->GetLine(&line);
        loser->SetLine(&line, 0);
        DimExtLineAttr won{}, lost{};
        winner->GetExtLineAttr(&won);
        loser->GetExtLineAttr(&lost);
        // The losing line takes over the winner's attributes but keeps its own head.
        won.Head = lost.Head;
        loser->SetExtLineAttr(won);
        const DtElement after = loser->GetBaseElem();
        DimLineAttr block{};
        owner->GetDimLineAttr(&block);
        DimBaseElem slot{};
        if (after.Kind == kDtElemLine) slot.Line = after.Elem.Line;
        else slot.Point = after.Elem.Point;
        if (aWins) {
            block.BaseKind1 = after.Kind == kDtElemLine ? 1 : 0;
            block.Base1 = slot;
        } else {
            block.BaseKind2 = after.Kind == kDtElemLine ? 1 : 0;
            block.Base2 = slot;
        }
        owner->SetDimLineAttr(block);
        for (DtElement& e : Elems)
            if (IsEqualElem(e, before)) e = after;
    }
    return 1;
}

// Restores the chain once its members are read: collects the targets, takes placement and angles
// from the first valid member, puts the members in target order, reconciles neighbours and updates
// the settings. Returns -1 if the base step fails or fewer than two targets remain; lesser
// mismatches just set the invalid flag.
int CQoDimLSerial::AfterReadProc() {
    if (CQoDimension::AfterReadProc() < 0) return -1;
    Elems.clear();
    const std::vector<CQoDimLine*> members = Members(*this, 0);
    bool taken = false;
    for (CQoDimLine* m : members) {
        AddElemAndSort(m->GetBaseElem(0), 0);
        AddElemAndSort(m->GetBaseElem(1), 0);
        // Targets are collected from all members, but placement and angles come from the first
        // valid one. An invalid member met before it marks the chain invalid.
        if (taken) continue;
        if (!m->IsValid(1)) {
            MarkInvalid();
            continue;
        }
        DrawPoint = m->GetDrawPoint();
        DimAngle = m->GetDimAngle();
        ExtAngle = m->GetExtAngle();
        taken = true;
    }
    if (SortElem(&Elems) == 0) {
        DimAttr |= DIMATTR_INVALID;
        return -1;
    }
    // The members follow the sorted targets.
    if (GetEntCount() > 1) {
        std::vector<CQoDimLine*> order;
        // Each member is identified by its first target, so the last target is left out: no member
        // starts there.
        for (int i = 0; i + 1 < GetElemCount(); ++i) {
            const DtElement& t = Elems[static_cast<std::size_t>(i)];
            const DPoint at = Anchor(t);
            const DPoint tip{at.x + std::cos((DimAngle + ExtAngle) * kDeg), at.y + std::sin((DimAngle + ExtAngle) * kDeg)};
            const CDtLine through(&at, &tip);
            CQoDimLine* found = nullptr;
            for (auto it = members.rbegin(); it != members.rend() && found == nullptr; ++it) {
                const DtElement f = (*it)->GetBaseElem(0);
                const DPoint a = Anchor(f);
                // A member also matches when its first base lies on the line through the target
                // along the extension direction. This covers a member whose base is not the
                // identical target but sits at the same place along the chain.
                if (IsEqualElem(f, t) || through.IsOnLine(&a, 1)) found = *it;
            }
            if (found == nullptr) DimAttr |= DIMATTR_INVALID;
            else order.push_back(found);
        }
        // Moving members to the head in reverse gives the wanted order: for A, B, C, first C, then
        // B, then A goes to the front. Parts that matched no target end up behind them.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            CQoDimEntity* m = RemoveEnt(FindEnt(*it, nullptr));
            if (m != nullptr) AddEntHead(m, 0);
        }
    }
    ReconcileNeighbours();
    // A count that differs from the stored one means that a member is missing or was added since
    // the chain was written.
    if (BuildEntCount != GetEntCount()) DimAttr |= DIMATTR_INVALID;
    // The setting follows what the first member draws.
    if (!members.empty()) {
        DimInfo info{};
        GetDimInfo(&info);
        bool changed = false;
        // Looked up anew, because the members list above still has the order in which they were
        // read, while the node has been rearranged.
        CQoDimLine* first = dynamic_cast<CQoDimLine*>(FindDimension(0));
        if (first != nullptr) {
            if (CQoDimEntity* d = first->CQoDimension::FindDimensionLine()) {
                if (const CQoDtbRecord* rec = d->GetDtbRecord()) {
                    LinAttr la{};
                    if (rec->GetLineAttr(&la) != 0) {
                        info.LineAttr.Pen = la.Pen;
                        info.LineAttr.ColorNo = la.ColorNo;
                        info.LineAttr.Style = la.Style;
                        changed = true;
                    }
                }
            }
            if (auto* text = dynamic_cast<CQoDimText*>(first->CQoDimension::FindDimText())) {
                text->GetTextSetting(&info);
                changed = true;
            }
        }
        // The settings are written back only if the dimension line's record or the text supplied
        // something.
        if (changed) SetDimInfo(&info);
    }
    return 0;
}
