/*
 * Builds welding marks from a table of lines and arcs held in units of the mark size, either alone
 * at a point or at the end of a leader. MakeWeldMarkElem scales a table row into elements, and the
 * two MakeDimension functions turn them into parts of the node; the leader version places the mark
 * and calls the simple one before adding the leader. Scale is member state that the simple build
 * divides by, so it is set before the elements are made. ModifyDimension rebuilds in a temporary
 * object, and the attribute functions carry the settings to and from the record.
 */
#include "cad/kernel/dimension/qo_dim_weld.h"

#include <cmath>
#include <cstring>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_mark.h"
#include "cad/kernel/dimension/qo_dim_mark_text.h"
#include "cad/kernel/dimension/qo_dim_weld_proc.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/geom/dt_polyline.h"

VT_IMPLEMENT_DYNCREATE(CQoDimWelding, CQoDimension)

namespace {

// One item of a mark in units of (W, H) from its origin: a line (a, b)-(c, d), or an arc of
// centre (a, b), radius c (in W), angles d to e.
struct WeldItem {
    char kind;  // 'L' line, 'A' arc
    double a, b, c, d, e;
};
struct WeldMark {
    // Room for seven items; the longest mark uses six. The rest stay zero and count keeps them
    // from being drawn.
    WeldItem items[7];
    int count;
    // Both are distances from the origin and so not negative. They must match the items, because
    // the leader build places the mark by them: the double star runs from -0.5 to 1.5 and has left
    // 0.5, right 1.5.
    double right, left;  // extents in W
};

constexpr WeldItem kStar[3] = {
    {'L', -0.5, 0.5, 0.5, -0.5, 0}, {'L', -0.5, -0.5, 0.5, 0.5, 0}, {'L', 0, 0.5, 0, -0.5, 0}};

// Indexed by kind, and the kind is stored with the dimension, so inserting or moving a row would
// change marks already stored. Add new kinds at the end and raise kKinds with them.
constexpr WeldMark kMarks[CQoDimWelding::kKinds] = {
    {{{'L', 0, 0, 0, 1, 0}, {'L', 0, 0, 1, 1, 0}}, 2, 1, 0},
    {{{'L', 0, 0, 0, -1, 0}, {'L', 0, 0, 1, -1, 0}}, 2, 1, 0},
    {{{'L', 0, 0, -0.75, 0.75, 0}, {'L', 0, 0, 0.75, 0.75, 0}}, 2, 0.75, 0.75},
    {{{'L', 0, 0, -0.75, -0.75, 0}, {'L', 0, 0, 0.75, -0.75, 0}}, 2, 0.75, 0.75},
    {{{'L', 0, 0, 0, 1, 0}, {'A', 0, 1, 0.75, 270, 360}}, 2, 0.75, 0},
    {{{'L', 0, 0, 0, -1, 0}, {'A', 0, -1, 0.75, 0, 90}}, 2, 0.75, 0},
    {{{'L', 0, 0, 0, 0.25, 0}, {'A', 0, 1, 0.75, 180, 360}}, 2, 0.75, 0.75},
    {{{'L', 0, 0, 0, -0.25, 0}, {'A', 0, -1, 0.75, 0, 180}}, 2, 0.75, 0.75},
    {{{'L', 0, 0, 0, 1, 0}, {'L', 0, 0, 1, 0, 0}, {'L', 0, 1, 1, 0, 0}}, 3, 1, 0},
    {{{'L', 0, 0, 0, -1, 0}, {'L', 0, 0, 1, 0, 0}, {'L', 0, -1, 1, 0, 0}}, 3, 1, 0},
    {{{'L', 0, 0, 2, 0, 0}, {'L', 0, 0, 0, -1, 0}, {'L', 2, 0, 2, 1, 0}, {'L', 0, -1, 2, 1, 0}}, 4, 2, 0},
    {{{'L', 0, 0, 0, 0.875, 0}, {'L', 0.75, 0, 0.75, 0.875, 0}}, 2, 0.75, 0},
    {{{'L', 0, 0, 0, -0.875, 0}, {'L', 0.75, 0, 0.75, -0.875, 0}}, 2, 0.75, 0},
    {{kStar[0], kStar[1], kStar[2], {'L', -0.5, 0.75, 0.5, 0.75, 0}}, 4, 0.5, 0.5},
    {{kStar[0], kStar[1], kStar[2], {'L', -0.5, -0.75, 0.5, -0.75, 0}}, 4, 0.5, 0.5},
    {{kStar[0], kStar[1], kStar[2]}, 3, 0.5, 0.5},
    {{kStar[0], kStar[1], kStar[2], {'L', 0.5, 0.5, 1.5, -0.5, 0}, {'L', 0.5, -0.5, 1.5, 0.5, 0},
      {'L', 1, 0.5, 1, -0.5, 0}},
     6, 1.5, 0.5},
};

}  // namespace

CQoDimWelding::CQoDimWelding() { Init(nullptr); }

CQoDimWelding::CQoDimWelding(CQoFig* fig) { Init(fig); }

// DirPoint is copied too: a copy without it would rebuild turned.
CQoDimWelding::CQoDimWelding(const CQoDimWelding& other)
    : CQoDimension(other), BasePoint(other.BasePoint), Type(other.Type), DirPoint(other.DirPoint) {}

CQoDimWelding& CQoDimWelding::operator=(const CQoDimWelding& other) {
    if (this != &other) {
        CQoDimension::operator=(other);
        BasePoint = other.BasePoint;
        Type = other.Type;
        DirPoint = other.DirPoint;
    }
    return *this;
}

CQoDimEntity* CQoDimWelding::Clone() {
    // Brings the record up to date first, since the copy constructor takes over the base part as
    // it stands.
    SetExAttrDataToRec();
    return new CQoDimWelding(*this);
}

void CQoDimWelding::Init(CQoFig* fig) {
    InitKindNode(fig, DIMATTR_DIMENSION);
    Type = 0;
}

int CQoDimWelding::SetType(int kind) {
    // The range check protects the table lookups; a refused kind leaves Type as it was.
    if (kind < 0 || kind >= kKinds) return 0;
    Type = kind;
    return 1;
}

double CQoDimWelding::WeldSizeOf(const DimInfo& info) { return ZERO(info.WeldSize) ? info.FinishSize : info.WeldSize; }

int CQoDimWelding::GetExtents(int kind, double* right, double* left) {
    if (kind < 0 || kind >= kKinds) return 0;
    if (right != nullptr) *right = kMarks[kind].right;
    if (left != nullptr) *left = kMarks[kind].left;
    return 1;
}

int CQoDimWelding::MakeWeldMarkElem(int kind, const DSize& size, const DPoint& origin, CQoDimElemArray* out,
                                    const DPoint* scale) {
    // Scale is stored for later builds and does not affect the elements made here; the caller
    // passes a size already divided by it.
    if (scale != nullptr) Scale = qoDimSymbolScale(*scale);
    if (out == nullptr || kind < 0 || kind >= kKinds) return 0;
    const double w = size.cx, h = size.cy;
    const WeldMark& mark = kMarks[kind];
    for (int i = 0; i < mark.count; ++i) {
        const WeldItem& it = mark.items[i];
        DtElement e{};
        if (it.kind == 'L') {
            e.Kind = kDtElemLine;
            e.Elem.Line = DtLine{{origin.x + it.a * w, origin.y + it.b * h}, {origin.x + it.c * w, origin.y + it.d * h}};
        } else {
            e.Kind = kDtElemArc;
            // The radius follows the width alone, so an arc stays circular when w and h differ.
            // With w = h = 4 at the origin, the item (0, 1, 0.75, 270, 360) has centre (0, 4) and
            // radius 3 and runs from (0, 1) to (3, 4). The table's widest arc sweeps 180 degrees,
            // so its arcs all get 0 in the last field.
            e.Elem.Arc = DtArc{{origin.x + it.a * w, origin.y + it.b * h}, it.c * w, it.d, it.e,
                               static_cast<std::uint16_t>(it.e - it.d == 360.0 ? 2 : 0)};
        }
        out->Add(e);
    }
    // The size of the whole array, including elements that were in it before the call.
    return static_cast<int>(out->GetSize());
}

int CQoDimWelding::MakeDimension(int kind, const DPoint& at, const DPoint* scale) {
    // The old parts go before the checks, so a refused kind leaves the node empty.
    RemoveAllEnt();
    DimInfo info{};
    if (GetDimInfo(&info) == 0 || SetType(kind) == 0) return 0;
    if (scale != nullptr) Scale = qoDimSymbolScale(*scale);
    const double size = WeldSizeOf(info);
    BasePoint = at;
    DirPoint = CDtPoint(at.x + size, at.y);
    CQoDimElemArray items;
    // The scale works as a divisor: size 4 with scale (2, 1) gives a mark 2 wide and 4 high.
    // DirPoint above keeps the undivided size.
    if (MakeWeldMarkElem(kind, DSize{size / Scale.x, size / Scale.y}, at, &items, nullptr) == 0) return 0;
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        if (qoDimAddMarkElem(this, items[i], BasePoint, DirPoint, 0) == nullptr) return 0;
    return 1;
}

int CQoDimWelding::MakeDimension(int kind, CDtPolyLine& leader, const DPoint& at, const DPoint* scale) {
    DimInfo info{};
    if (GetDimInfo(&info) == 0 || SetType(kind) == 0) return 0;
    if (leader.GetCount() == 0) return MakeDimension(kind, at, scale);
    CDtPolyLine line(leader);
    line.Normalize();
    // One remaining point gives no leader line to draw; an empty leader was already handled as a
    // mark without one.
    if (line.GetCount() == 1) return 0;
    if (scale != nullptr) Scale = qoDimSymbolScale(*scale);
    DPoint last{};
    line.GetPoint(line.GetCount() - 1, &last);
    // The mark takes its x from the given point and its height from the leader's end, so the
    // reference line is horizontal.
    DPoint q{at.x, last.y};
    const double side = q.x >= last.x ? 1.0 : -1.0;  // to the right (0 degrees) or left (180)
    double right = 0.0, left = 0.0;
    GetExtents(kind, &right, &left);
    const double w = WeldSizeOf(info) / Scale.x;
    // The side facing the leader depends on the direction. For the double star with w = 4, going
    // right gives near 2 and far 6; going left gives near 6 and far 2.
    const double nearExtent = (side > 0 ? left : right) * w, farExtent = (side > 0 ? right : left) * w;
    // Pushes the mark out until it clears the leader's end. With near 2, an end at x = 10 and a
    // point at 11, the origin moves to 12 and the mark begins at 10.
    if (std::fabs(q.x - last.x) < nearExtent) q.x = last.x + side * nearExtent;
    // Null keeps the Scale set above. This call also empties the node, so the leader can be added
    // only afterwards.
    if (MakeDimension(kind, q, nullptr) == 0) return 0;
    // The reference line runs under the whole mark and on by the extension: origin 12, far 6 and
    // extension 3 end it at 21.
    const DPoint end{q.x + side * (farExtent + info.WeldExtension / Scale.x), q.y};
    line.AddPoint(&end);
    return qoDimAddMarkLeader(this, line, info.LineAttr.Tips, BasePoint, DirPoint) != nullptr ? 1 : 0;
}

int CQoDimWelding::ModifyDimension(const DimInfo& info) {
    if (GetEntCount() == 0) return 0;
    CDtPolyLine leader;
    const int haveLeader = qoDimFindMarkLeader(this, &leader) != nullptr;
    // Without the reference line's end, which the build appends again.
    if (haveLeader && leader.GetCount() > 0) leader.DelPoint(leader.GetCount() - 1);
    // Built apart, so a failed build leaves this dimension's parts and points untouched.
    CQoDimWelding temp(Fig);
    temp.SetDimInfo(&info);
    const DPoint scale = Scale;
    // A stored leader of three points comes here with two and is rebuilt as one; with fewer than
    // two left the mark is built alone.
    const int built = haveLeader && leader.GetCount() >= 2 ? temp.MakeDimension(Type, leader, BasePoint, &scale)
                                                           : temp.MakeDimension(Type, BasePoint, &scale);
    if (built == 0) return 0;
    BasePoint = temp.BasePoint;
    DirPoint = temp.DirPoint;
    return qoDimTakeRebuild(this, temp, info);
}

int CQoDimWelding::Read(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) {
    return ReadKindNode(ctrl, dtbNo, elemNo, 1);
}

int CQoDimWelding::AfterReadProc() {
    if (CQoDimension::AfterReadProc() < 0) return -1;
    int haveMark = 0, haveText = 0;
    POSITION pos = GetEntHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* part = GetEntNext(pos);
        if (part == nullptr || (part->GetDimAttr() & DIMATTR_SKIPMASK) != 0) continue;
        if (auto* mark = dynamic_cast<CQoDimMarkEnt*>(part)) {
            // The first mark part supplies the points, and a leader part overrides it wherever it
            // stands in the list.
            if (haveMark == 0 || (mark->GetDimAttr() & DIMATTR_LEADER) != 0) {
                BasePoint = mark->GetBasePoint();
                DirPoint = mark->GetDirPoint();
                haveMark = 1;
            }
        } else if (auto* text = dynamic_cast<CQoDimMarkText*>(part)) {
            // Later texts are counted but do not change the settings.
            if (haveText++ == 0) qoDimTakeTextSettings(this, *text);
        }
    }
    return 0;
}

int CQoDimWelding::GetWeldAttr(DimWeldAttr* out) const {
    const auto more = [](const DimInfo& info, DimWeldAttr* a) {
        // Stores the size in effect, so a zero weld size goes into the block as the finish size.
        a->WeldSize = WeldSizeOf(info);
        a->WeldExtension = info.WeldExtension;
    };
    if (qoDimNodeSettingsToAttr(*this, kDimSymbolVersion, out, more) == 0) return 0;
    out->Type = Type;
    return 1;
}

int CQoDimWelding::SetWeldAttr(const DimWeldAttr& attr) {
    // Taken before the validity check, because the head applies even when the remaining settings
    // do not.
    SetExAttrData(attr.Settings.Head);
    // A block marked invalid carries only its head.
    if ((attr.Settings.Head.DimAttr & DIMATTR_INVALID) != 0) return 1;
    qoDimAttrToNodeSettings(this, attr, [](const DimWeldAttr& a, DimInfo* info) {
        info->WeldSize = a.WeldSize;
        info->WeldExtension = a.WeldExtension;
    });
    Type = attr.Type;
    return 1;
}

int CQoDimWelding::GetExAttrDataFromRec() {
    return TakeExAttrBlock<CQoDimWeldingProc>(&CQoDimWelding::SetWeldAttr);
}

int CQoDimWelding::SetExAttrDataToRec() {
    return StoreExAttrBlock<CQoDimWeldingProc>(DIMCOND_NODE, &CQoDimWelding::GetWeldAttr);
}
