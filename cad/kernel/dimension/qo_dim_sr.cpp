/*
 * Builds a progressive dimension from child parts and edits it with a way back when a step fails.
 * The array form of MakeDimension makes the origin part, then calls AddDimension outwards from it;
 * AddOne finds the place of a point, inserts its part and lays out the parts beyond it again.
 * Points is sorted along the dimension angle and the valid children run in the same order, so a
 * point's index gives its part's place. AddDimension, MoveDrawPoint and MoveSpecPoint copy the
 * node first and assign the copy back on failure.
 */
#include "cad/kernel/dimension/qo_dim_sr.h"

#include <cstring>
#include <memory>
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_sr_geom.h"
#include "cad/kernel/dimension/qo_dim_sr_part.h"
#include "cad/kernel/dimension/qo_dim_sr_proc.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_tip_info.h"

VT_IMPLEMENT_DYNCREATE(CQoDimSR, CQoDimension)

using dimsr::Add;
using dimsr::Along;
using dimsr::AngleOf;
using dimsr::Cross;
using dimsr::Dir;
using dimsr::Same;
using dimsr::TakeScale;

namespace {

constexpr unsigned long kOriginMark = DIMATTR_DIMENSION | DIMATTR_FIRST;
// The start shape of the segments next to the origin.
constexpr int kOriginTip = 4;

// The valid children in list order, with their positions.
struct Children {
    // Both vectors get one entry per valid child, so one index serves for both. An entry of Part
    // is null when the child is of another type, and users must test for it.
    std::vector<POSITION> At;
    std::vector<CQoDimSRPart*> Part;
};

Children ValidChildren(const CQoDimension& node) {
    Children c;
    POSITION pos = node.GetEntHeadPosition();
    while (pos != nullptr) {
        // GetEntNext moves pos on, so the child's own position has to be saved before the call.
        POSITION here = pos;
        CQoDimEntity* e = node.GetEntNext(pos);
        if (e == nullptr || !e->IsValid(3)) continue;
        c.At.push_back(here);
        c.Part.push_back(dynamic_cast<CQoDimSRPart*>(e));
    }
    return c;
}

int IndexOf(const Children& c, const CQoDimSRPart* part) {
    for (std::size_t i = 0; i < c.Part.size(); ++i)
        if (c.Part[i] == part) return static_cast<int>(i);
    return -1;
}


}  // namespace

CQoDimSR::CQoDimSR() { Init(nullptr); }

CQoDimSR::CQoDimSR(CQoFig* fig) : CQoDimension(fig) { Init(fig); }

CQoDimSR::CQoDimSR(const CQoDimSR& other) : CQoDimension(other) { CopySR(other); }

CQoDimSR& CQoDimSR::operator=(const CQoDimSR& other) {
    if (this != &other) {
        CQoDimension::operator=(other);
        CopySR(other);
    }
    return *this;
}

// Shared by the copy constructor and the assignment. A new field must be added here too, or the
// roll-back of a failed edit would lose it.
void CQoDimSR::CopySR(const CQoDimSR& other) {
    BasePoint = other.BasePoint;
    DrawPoint = other.DrawPoint;
    DimAngle = other.DimAngle;
    ExtAngle = other.ExtAngle;
    TextOnShelf = other.TextOnShelf;
    Points = other.Points;
}

CQoDimEntity* CQoDimSR::Clone() {
    // The block is written to the record first, so that the copy starts with the current settings
    // in its record.
    SetExAttrDataToRec();
    return new CQoDimSR(*this);
}

void CQoDimSR::Init(CQoFig* fig) {
    InitKindNode(fig, DIMATTR_PROGRESSIVE);
    BasePoint = DrawPoint = DPoint{0.0, 0.0};
    DimAngle = 0.0;
    // The extension angle counts from the dimension line, not from the x axis: with DimAngle 30
    // and ExtAngle 90 the extension lines run at 120.
    ExtAngle = 90.0;
    TextOnShelf = 0;
    Points.RemoveAll();
}

void CQoDimSR::SetDimAngle(double angle, int normalise) { DimAngle = qoDimSRNormalizeAngle(angle, normalise); }

int CQoDimSR::GetPoint(CDPointArray* out) const {
    if (out == nullptr) return 0;
    *out = Points;
    return out->GetCount();
}

CQoDimSRPart* CQoDimSR::FindOrigin(int last) const {
    CQoDimEntity* e = last != 0 ? GetEntTail(kOriginMark, 3) : GetEntHead(kOriginMark, 3);
    return dynamic_cast<CQoDimSRPart*>(e);
}

int CQoDimSR::IsHiddenOrigin(CQoDimSRPart* origin) {
    if (origin == nullptr) return 0;
    // The origin counts as hidden when its whole part is invisible or when only its text is. An
    // origin without a text counts as shown.
    if (origin->IsVisible() == 0) return 1;
    CQoDimEntity* text = origin->FindDimText();
    return text != nullptr && text->IsVisible() == 0 ? 1 : 0;
}

// --- building -----------------------------------------------------------------------------

int CQoDimSR::MakeDimension(const DPoint& origin, const DPoint& drawPoint, const DPoint* scale) {
    // The old content goes before any check, so a failure here leaves the node empty; unlike the
    // edits below, there is no way back.
    RemoveAllEnt();
    RemoveAllPoint();
    DimInfo info{};
    if (GetDimInfo(&info) == 0) return 0;
    TakeScale(*this, scale);
    auto part = std::make_unique<CQoDimSRPart>(Fig);
    part->SetParent(this);
    part->SetDimAngle(DimAngle, 1);
    part->SetExtAngle(ExtAngle);
    part->SetTextOnShelf(TextOnShelf);
    if (part->MakeDimension(origin, drawPoint, &Scale) == 0) return 0;
    Points.Add(origin);
    BasePoint = origin;
    // The node keeps the point the part settled on, not the argument, because later parts are laid
    // out from DrawPoint.
    DrawPoint = part->GetDrawPoint();
    AddEntTail(part.release(), 1);
    return 1;
}

int CQoDimSR::MakeDimension(const CDPointArray& points, const DPoint& drawPoint, const DPoint* scale) {
    DimInfo info{};
    // The count is tested before points[0] is read as the origin.
    if (GetDimInfo(&info) == 0 || points.GetCount() == 0) return 0;
    TakeScale(*this, scale);
    CDPointArray sorted(points);
    // A lone origin needs no ordering.
    if (sorted.GetCount() > 1 && sorted.Sort(DimAngle) == 0) return 0;
    const DPoint origin = points[0];
    // Sorting has moved the origin, so its place is looked up again; it divides the points into
    // the two sides added below.
    const int o = sorted.Find(&origin, 0, 1);
    if (o < 0) return 0;
    if (MakeDimension(origin, drawPoint, &Scale) == 0) return 0;
    // Points are added from the origin outwards, first up and then down. With five points and o =
    // 2 the order is 3, 4, 1, 0, so a new part goes to an end of the list and no part beyond it
    // has to move.
    for (int i = o + 1; i < sorted.GetCount(); ++i) AddDimension(sorted[i]);
    for (int i = o - 1; i >= 0; --i) AddDimension(sorted[i]);
    return 1;
}

int CQoDimSR::AddDimension(const DPoint& p) {
    if (Points.GetCount() == 0 || GetEntCount() == 0) return 0;
    // A failed step leaves the node as it was; only a node found inconsistent stays marked.
    const CQoDimSR before(*this);
    const int result = AddOne(p);
    if (result > 0) return result;
    *this = before;
    // The mark is set after the copy has been assigned back, so that the assignment cannot undo
    // it.
    if (result < 0) MarkInvalid();
    return 0;
}

// 1 added, 0 refused, -1 the node is inconsistent.
int CQoDimSR::AddOne(const DPoint& p) {
    DimInfo info{};
    if (GetDimInfo(&info) == 0 || !IsValid(3) || Points.GetCount() == 0) return 0;
    CQoDimSRPart* origin = FindOrigin(0);
    if (origin == nullptr) return 0;
    const int hidden = IsHiddenOrigin(origin);

    const CDtLine dimLine = Along(DrawPoint, DimAngle);
    // The product is 1 only when both points lie on the same side, as 1 * 1 or -1 * -1. Opposite
    // sides give -1, and a point on the dimension line gives 0; both are refused.
    if (dimLine.Position(&p) * dimLine.Position(&BasePoint) != 1) return 0;

    // The point goes to the end for now and the sort writes to a separate list, so it can be taken
    // off again by the last index. If three points become four but the sorted list still has
    // three, the new one shares a level.
    Points.Add(p);
    CDPointArray sorted;
    qoSortPoint(DimAngle, ExtAngle, &Points, &sorted);
    // A point at the level of one already measured adds nothing.
    if (sorted.GetCount() < Points.GetCount()) {
        Points.RemoveAt(Points.GetCount() - 1);
        return 0;
    }
    // Both indices refer to the order that already includes the new point.
    const int m = sorted.Find(&p, 0, 0);
    const int o = sorted.Find(&BasePoint, 0, 0);
    if (m < 0 || o < 0) return -1;
    Points.RemoveAt(Points.GetCount() - 1);
    // Moves the new point from the end to its sorted place, which keeps Points in step with the
    // children.
    Points.InsertAt(m, p);

    const DPoint q = DrawPoint;
    // Taken before the insertion, so these indices do not count the new part yet.
    const Children valid = ValidChildren(*this);
    const int originAt = IndexOf(valid, origin);
    const int last = sorted.GetCount() - 1;
    const int count = static_cast<int>(valid.At.size());
    if (count == 0 || originAt < 0) return -1;
    int neighbour = -1;
    int after = 0;
    int outwards = 0;
    if (m == 0) {
        neighbour = 0;
    } else if (m == last) {
        neighbour = count - 1;
        after = 1;
    } else if (o < m) {
        // The last part between the origin and the new one. With originAt = 2, o = 2 and m = 4
        // this is 2 + 1 = 3, and the new part goes after child 3.
        neighbour = originAt + (m - o - 1);
        after = 1;
        outwards = 1;
    } else {
        // On this side o already counts the new point. With originAt = 3, o = 4 and m = 2 this is
        // 3 - 1 = 2, and the new part goes before child 2.
        neighbour = originAt - (o - m - 1);
        outwards = -1;
    }
    // An index out of range or a child of another type means that points and children no longer
    // match; -1 lets AddDimension mark the node.
    if (neighbour < 0 || neighbour >= count || valid.Part[neighbour] == nullptr) return -1;
    const DPoint r = valid.Part[neighbour]->GetDrawPoint();

    // With the origin hidden its two neighbours are kept apart from each other instead.
    CQoDimSRPart::MakeDimParam param;
    // Declared out here because param holds a pointer to it until the part is made.
    DPoint across{};
    if (hidden != 0 && (m == o + 1 || m == o - 1)) {
        param.Mode = 1;
        CQoDimSRPart* next = originAt + 1 < count ? valid.Part[originAt + 1] : nullptr;
        if (m == o - 1 && next != nullptr && next->GetEntLeader() != nullptr) {
            param.Mode = 0;
            across = next->GetDrawPoint();
            param.PrevPoint = &across;
        }
    }

    auto part = std::make_unique<CQoDimSRPart>(Fig);
    part->SetParent(this);
    part->SetDimAngle(DimAngle, 0);
    part->SetExtAngle(ExtAngle);
    part->SetTextOnShelf(TextOnShelf);
    if (part->MakeDimension(p, q, r, &Scale, &param) == 0) {
        // Points already holds the new point from the insertion above, so it is taken out again
        // along with the refused part.
        Points.RemoveSame(&p, 1);
        return 0;
    }
    const int nextToOrigin = m == o + 1 || m == o - 1;
    if (nextToOrigin) {
        const CQoTipInfoCtrl* tips = Fig != nullptr ? Fig->GetTipInfoCtrl() : nullptr;
        CQoDimEntity* arrow = part->GetEntArrow();
        if (tips != nullptr && tips->TipUsed(kOriginTip) != 0 && arrow != nullptr) arrow->SetTips(kOriginTip);
    }
    // The list owns the part after release(), so a plain pointer is kept to read its draw point.
    CQoDimSRPart* added = part.get();
    POSITION at = after != 0 ? InsertEntAfter(valid.At[neighbour], part.release(), 1)
                             : InsertEntBefore(valid.At[neighbour], part.release(), 1);
    const DPoint newDraw = added->GetDrawPoint();

    // The parts beyond the new one follow it, each against its inner neighbour.
    auto relayout = [&](POSITION from, int forwards, DPoint rr, DPoint* firstPrev) {
        POSITION pos = from;
        DPoint* prev = firstPrev;
        while (pos != nullptr) {
            CQoDimEntity* e = forwards != 0 ? GetEntNext(pos) : GetEntPrev(pos);
            auto* child = dynamic_cast<CQoDimSRPart*>(e);
            if (child == nullptr || !child->IsValid(3)) continue;
            const int moved = child->MoveDrawPoint(q, rr, prev, 0);
            // Only the first part moved gets the extra point; those after it have just their inner
            // neighbour to consider.
            prev = nullptr;
            if (moved == 0) return 0;
            // This part comes directly after the new one, which now stands between it and the
            // origin, so the special tip it may have had is reset.
            if (Same(rr, newDraw)) {
                if (CQoDimEntity* arrow = child->GetEntArrow()) arrow->SetTips(0);
            }
            // A result of 2 ends the walk with success, and the parts further out stay where they
            // are.
            if (moved == 2) break;
            rr = child->GetDrawPoint();
        }
        return 1;
    };
    if (outwards != 0) {
        // The position is that of the new part itself, so the walk first steps over it.
        POSITION from = at;
        if (outwards > 0)
            GetEntNext(from);
        else
            GetEntPrev(from);
        if (relayout(from, outwards > 0, newDraw, nullptr) == 0) return 0;
    }
    if (hidden != 0 && nextToOrigin) {
        // The nearest part across a hidden origin must now make room for the new one. The walk
        // starts beyond the origin on the other side and runs away from it, with the new draw
        // point as the one to avoid.
        POSITION from = FindEnt(origin, nullptr);
        if (m > o)
            GetEntPrev(from);
        else
            GetEntNext(from);
        DPoint prev = newDraw;
        if (relayout(from, m < o, q, &prev) == 0) return 0;
    }
    return 1;
}

// --- the dimension line and the points ----------------------------------------------------

int CQoDimSR::CheckDrawPoint(const DPoint& p, DPoint* out) const {
    DimInfo info{};
    if (!IsValid(3) || GetDimInfo(&info) == 0 || GetEntCount() == 0 || Points.GetCount() == 0) return 0;
    CDPointArray across;
    // The two directions change roles: for angles 0 and 90 the points are sorted along 90 with -90
    // as the relative angle, which leads back to 0. The first and last are then the extremes along
    // the extension lines.
    qoSortPoint(DimAngle + ExtAngle, -ExtAngle, &Points, &across);
    const CDtLine originLine(&BasePoint, &DrawPoint);
    DPoint a{}, b{};
    if (Cross(originLine, Along(across[0], DimAngle), &a) == 0 ||
        Cross(originLine, Along(across[across.GetCount() - 1], DimAngle), &b) == 0)
        return 0;
    const double phi = DimAngle + ExtAngle;
    // When all points share one level, a and b coincide and give no direction, so the extension
    // direction is used.
    const double band = Same(a, b) ? phi : AngleOf(a, b);
    // Room for a text and the extension line's gaps. Width 3, offset 1 and extension 2 give 3.3 +
    // 1 + 4 = 8.3 before scaling, added at both ends of the band.
    const double h = CDtLine::ScaleLength(info.CharInfo.Width * 1.1 + info.ELOffset + 2.0 * info.ELExtension,
                                          phi, Scale, 1);
    a = Add(a, Dir(band, -h));
    b = Add(b, Dir(band, h));
    const CDtLine ends(&a, &b);
    DPoint c{};
    if (Cross(dimsr::Along(p, DimAngle), ends, &c) == 0) return 0;
    if (ends.IsOnLine(&c, 0) == 0 || Same(c, a) || Same(c, b)) {
        if (out != nullptr) *out = p;
        return 1;
    }
    // Without out the caller cannot receive a corrected point, so a level inside the band is a
    // plain refusal.
    if (out == nullptr) return 0;
    const CDtLine baseLine = Along(BasePoint, DimAngle);
    *out = baseLine.Position(&p) == baseLine.Position(&a) ? a : b;
    return 2;
}

int CQoDimSR::MoveDrawPoint(const DPoint& p) {
    DimInfo info{};
    if (!IsValid(3) || GetDimInfo(&info) == 0 || GetEntCount() == 0 || Points.GetCount() == 0) return 0;
    if (FindOrigin(0) == nullptr) return 0;
    DPoint q{};
    // A level inside the band is not refused here: q becomes the band's end and the move goes on
    // with that.
    if (CheckDrawPoint(p, &q) == 0) return 0;
    const CQoDimSR before(*this);
    if (MoveDrawPointAll(q) != 0) return 1;
    *this = before;
    return 0;
}

// Needs an origin part, which MoveDrawPoint has checked. The origin moves first, then the parts
// after it and those before it, because each is laid out against the last shown part nearer the
// origin.
int CQoDimSR::MoveDrawPointAll(const DPoint& q) {
    CQoDimSRPart* origin = FindOrigin(0);
    const Children valid = ValidChildren(*this);
    const int originAt = IndexOf(valid, origin);
    if (originAt < 0) return 0;
    DPoint r = q;
    unsigned long flag = 0;
    CQoDimSRPart* firstShown = nullptr;
    for (std::size_t i = static_cast<std::size_t>(originAt); i < valid.Part.size(); ++i) {
        CQoDimSRPart* part = valid.Part[i];
        if (part == nullptr) continue;
        if (part->MoveDrawPoint(q, r, nullptr, flag) == 0) return 0;
        flag = 0;
        if (part == origin) {
            DrawPoint = part->GetDrawPoint();
            r = part->GetDrawPoint();
            if (part->IsVisible() == 0) flag = 1;
        } else if (part->IsVisible() != 0) {
            // A hidden part moves along but does not become the reference, so the next shown part
            // takes no room for it.
            r = part->GetDrawPoint();
            if (firstShown == nullptr) firstShown = part;
        }
    }
    // Before a hidden origin the parts are laid out against the first one shown after it.
    const int originHidden = origin->IsVisible() == 0;
    r = originHidden && firstShown != nullptr ? firstShown->GetDrawPoint() : origin->GetDrawPoint();
    // Set only when there is no shown part to lay out against; the first part before the origin
    // uses it up.
    flag = originHidden && firstShown == nullptr ? 1 : 0;
    for (int i = originAt - 1; i >= 0; --i) {
        CQoDimSRPart* part = valid.Part[static_cast<std::size_t>(i)];
        if (part == nullptr) continue;
        if (part->MoveDrawPoint(q, r, nullptr, flag) == 0) return 0;
        flag = 0;
        if (part->IsVisible() != 0) r = part->GetDrawPoint();
    }
    return 1;
}

int CQoDimSR::MoveSpecPoint(const DPoint& p, int offsetGiven) {
    DimInfo info{};
    if (GetDimInfo(&info) == 0 || !IsValid(3)) return 0;
    const CQoDimSR before(*this);
    const Children valid = ValidChildren(*this);
    for (CQoDimSRPart* part : valid.Part) {
        if (part == nullptr) continue;
        if (part->MoveSpecPoint(p, offsetGiven) == 0) {
            *this = before;
            return 0;
        }
        // The part works out its own new point, so BasePoint is read back from the origin part
        // instead of being set to p.
        if ((part->GetDimAttr() & DIMATTR_FIRST) != 0) BasePoint = part->GetSpecPoint();
    }
    return 1;
}

// --- the block ----------------------------------------------------------------------------

int CQoDimSR::GetSRAttr(DimSRAttr* out) const {
    return qoDimNodeSettingsToAttr(*this, 30, out);
}

int CQoDimSR::SetSRAttr(const DimSRAttr& attr) {
    SetExAttrData(attr.Settings.Head);
    qoDimAttrToNodeSettings(this, attr);
    return 1;
}

int CQoDimSR::GetExAttrDataFromRec() {
    return TakeExAttrBlock<CQoDimSRProc>(&CQoDimSR::SetSRAttr);
}

// GetSRAttr collects the block for the record, and SetSRAttr above takes a read one back; a
// setting has to pass through both to survive.
int CQoDimSR::SetExAttrDataToRec() {
    return StoreExAttrBlock<CQoDimSRProc>(DIMCOND_NODE, &CQoDimSR::GetSRAttr);
}

int CQoDimSR::Read(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) {
    return ReadKindNode(ctrl, dtbNo, elemNo, 1);
}
