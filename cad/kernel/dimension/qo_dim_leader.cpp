/*
 * Builds a leader with its note, adds an extension line to it, and moves its settings between the
 * object and the stored block. MakeDimension clears the old parts, lays the leader line, places
 * the text and only then appends the last leg, whose length depends on the measured text.
 * AddExtLine works on the finished leader, as it takes the first segment from the line part. Parts
 * are found again by their DIMATTR bits, so these bits have to be right on each of them.
 */
#include "cad/kernel/dimension/qo_dim_leader.h"

#include <cmath>
#include <cstring>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_ext_line.h"
#include "cad/kernel/dimension/qo_dim_leader_proc.h"
#include "cad/kernel/dimension/qo_dim_line_proc.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"

VT_IMPLEMENT_DYNCREATE(CQoDimLeader, CQoDimension)

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;
// LeadLinePart looks for this same pair of bits. MakeDimension takes DIMATTR_TEXTLINE off again
// when the leader has no text.
constexpr std::uint32_t kTextLeader = DIMATTR_TEXTLINE | DIMATTR_LEADER;

// Each axis is compared within the tolerance of ZERO, so points that differ only by rounding count
// as one.
int SamePoint(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

// The direction from a to b in degrees, in [0, 360).
double Direction(const DPoint& a, const DPoint& b) {
    // Coinciding points have no direction; 0 makes the callers carry on along the horizontal.
    if (SamePoint(a, b)) return 0.0;
    return qoDimNormalizeAngle(std::atan2(b.y - a.y, b.x - a.x) / kDeg);
}

// The vertical text band: well above or below the leader's end.
bool Steep(double direction) {
    // The bands reach 25 degrees to each side of 90 and 270, limits excluded: 100 is steep, 65 and
    // 60 are not.
    return (direction > 65.0 && direction < 115.0) || (direction > 245.0 && direction < 295.0);
}

}  // namespace

// A virtual call in a constructor stays in this class, so this runs CQoDimLeader::Init even while
// a derived object is being made.
CQoDimLeader::CQoDimLeader() { Init(nullptr); }

CQoDimLeader::CQoDimLeader(CQoFig* fig) { Init(fig); }

CQoDimLeader::CQoDimLeader(const CQoDimLeader& other) : CQoDimension(other) { Balloon = other.Balloon; }

CQoDimLeader& CQoDimLeader::operator=(const CQoDimLeader& other) {
    if (this != &other) {
        CQoDimension::operator=(other);
        Balloon = other.Balloon;
    }
    return *this;
}

CQoDimEntity* CQoDimLeader::Clone() {
    // The block in the record is brought up to date before the copy is made. The caller owns the
    // new object.
    SetExAttrDataToRec();
    return new CQoDimLeader(*this);
}

void CQoDimLeader::Init(CQoFig* fig) {
    InitKindNode(fig, DIMATTR_DIMENSION);
    Balloon = 0;
}

int CQoDimLeader::Move(double dx, double dy) { return CQoDimension::Move(dx, dy); }
int CQoDimLeader::Rotate(const DPoint& centre, double angle) { return CQoDimension::Rotate(centre, angle); }
int CQoDimLeader::Mirror(const DPoint& p1, const DPoint& p2) { return CQoDimension::Mirror(p1, p2); }
int CQoDimLeader::Zoom(const DPoint& base, double sx, double sy) { return CQoDimension::Zoom(base, sx, sy); }

// --- building -----------------------------------------------------------------------------

int CQoDimLeader::PlaceLeadLine(CQoDimEntity* line, bool fresh, CDtPolyLine& leader, int tips) {
    // Only the start of the line gets an arrowhead; the second argument of SetTip leaves the text
    // end without one.
    line->SetPolyLine(leader, kTextLeader);
    line->SetTip(tips, 0);
    if (CQoDtbRecord* rec = line->GetDtbRecord()) rec->ConditionON(DIMCOND_PARTSIDE);
    if (!fresh) return 1;
    // A fresh line belongs to the part list only once it is appended. When that fails it is
    // deleted here, so a caller must not touch it after a return of 0.
    if (AddEntTail(line, 1) == nullptr) {
        delete line;
        return 0;
    }
    return 1;
}

int CQoDimLeader::MakeLeadLine(CDtPolyLine& leader, const DPoint*) {
    // One point is enough, because MakeDimension can still append the end of the last leg.
    if (leader.GetCount() < 1) return 0;
    bool fresh = false;
    auto* line = LeadLinePart<CQoDimTipArrow>(&fresh);
    DimInfo info{};
    GetDimInfo(&info);
    return PlaceLeadLine(line, fresh, leader, info.LineAttr.Tips);
}

int CQoDimLeader::MakeDimension(CDtPolyLine& leader, const DPoint& textPoint, const char* text,
                                const DPoint* scale) {
    // The old parts go first, so a build that fails later does not bring them back. A null scale
    // keeps the current one.
    RemoveAllEnt();
    if (scale != nullptr) Scale = *scale;
    DimInfo info{};
    if (GetDimInfo(&info) == 0 || MakeLeadLine(leader, scale) == 0) return 0;
    const int count = leader.GetCount();
    DPoint s{};
    leader.GetPoint(count - 1, &s);
    const DPoint& t = textPoint;
    if (SamePoint(s, t) && text == nullptr) return 1;

    // The text line: horizontal, or vertical for a text point well above or below the end.
    const double toText = Direction(s, t);
    double a = 0.0;
    if (count < 2) {
        // A leader of a single point has no segment yet, so the text angle comes from the angle
        // mode and the direction to the text.
        a = GetTextAngle((info.Attr & DIMINFO_ANGLEMODE) != 0 ? 1 : 0, toText, nullptr);
    } else if (Steep(toText)) {
        const ChrInfo& c = info.CharInfo;
        const double size = c.Height > c.Width ? c.Height : c.Width;
        // A steep text point turns the text only if it is further away than one character. With a
        // scaled size of 2.5 and the end at (0, 0), (1, 10) gives 90 degrees, while (0.2, 2) is
        // only 2.01 away and stays horizontal.
        const double paper = CDtLine::ScaleLength(size, c.Height > c.Width ? 90.0 : 0.0, Scale, 0);
        const double dist = std::hypot(t.x - s.x, t.y - s.y);
        if (dist > paper) a = 90.0;
    }
    const DPoint dir{std::cos(a * kDeg), std::sin(a * kDeg)};
    // The text point is projected on the text line through the leader's end. From (0, 0) with
    // angle 0, the point (10, 3) gives p = (10, 0).
    const double along = (t.x - s.x) * dir.x + (t.y - s.y) * dir.y;
    DPoint p{s.x + along * dir.x, s.y + along * dir.y};
    const double e = Direction(s, p);
    const double turn = a - e;
    // The horizontal base depends on whether the leg runs along the reading direction. To (10, 0)
    // the turn is 0 and the base 2; to (-10, 0) it is 0 - 180 and the base 0. The tests with 360
    // catch angles on both sides of the wrap.
    const unsigned char hbase = ZERO(turn) || ZERO(turn - 360.0) || ZERO(turn + 360.0) ? 2 : 0;

    auto* part = dynamic_cast<CQoDimText*>(GetEntHead(DIMATTR_TEXT, 0));
    const bool fresh = part == nullptr;
    if (fresh) {
        part = new CQoDimText(Fig);
        part->SetParent(this);
    }
    if (text != nullptr) {
        const CString string = part->MakeDimString(text, nullptr, nullptr);
        part->SetText(p, hbase, 0, a, string, DIMATTR_TEXT);
        if (fresh && AddEntTail(part, 1) == nullptr) {
            delete part;
            return 0;
        }
    } else {
        // A part in the list is taken out before it is deleted. The null pointer then tells the
        // steps below that there is no text.
        if (!fresh) RemoveEnt(FindEnt(part, nullptr));
        delete part;
        part = nullptr;
    }

    CQoDimEntity* line = GetEntHead(DIMATTR_LEADER, 0);
    if (line != nullptr) {
        if (part != nullptr) {
            DRect rect{};
            double flat = 0.0;
            if (GetTextRect(&rect, &flat, Fig != nullptr ? Fig->GetFontStyleCtrl() : nullptr) != 0) {
                const double width = rect.Max.x - rect.Min.x;
                const double leg = std::hypot(p.x - s.x, p.y - s.y);
                // The last leg must be at least as long as the text. With width 12 and a leg of 10
                // towards 180 degrees, p moves from (-10, 0) to (-12, 0), and the text is set
                // again so that it moves along. A longer leg stays as it is.
                if (width > leg && !ZERO(width - leg)) {
                    p = DPoint{s.x + width * std::cos(e * kDeg), s.y + width * std::sin(e * kDeg)};
                    part->SetText(p, hbase, 0, a, part->GetText(nullptr, nullptr, nullptr, nullptr), DIMATTR_TEXT);
                }
            }
        }
        // A zero last leg would leave the end without a direction.
        if (!SamePoint(p, s)) line->AddPointPolyLine(&p);
        if (part == nullptr) {
            line->SetDimAttr(line->GetDimAttr() & ~static_cast<unsigned long>(DIMATTR_TEXTLINE));
            line->SetModifiedFlag(1, 0);
        }
    }
    return 1;
}

int CQoDimLeader::AddExtLine(const DPoint& point) {
    // Written as a negation so that NaN is replaced too, not only zero and negative scales, before
    // the angles are converted with it.
    if (!(Scale.x > 0.0)) Scale.x = 1.0;
    if (!(Scale.y > 0.0)) Scale.y = 1.0;
    CQoDimEntity* lead = GetEntHead(DIMATTR_LEADER, 0);
    CDtPolyLine leader;
    DtLine first{};
    if (lead == nullptr || lead->GetPolyLine(&leader) == 0 || leader.GetCount() < 2 ||
        leader.GetDtLine(0, &first) == 0)
        return 0;
    const double a = qoDimNormalizeAngle(CDtLine(first).GetAngle());
    // The perpendicular of the first segment on paper.
    const double e = CDtLine::ScaleAngle(CDtLine::ScaleAngle(a, Scale, 0) + 90.0, Scale, 1) - a;
    const DPoint v0 = first.Start;
    const DPoint across{v0.x + std::cos((a + e) * kDeg), v0.y + std::sin((a + e) * kDeg)};
    const DPoint along{point.x + std::cos(a * kDeg), point.y + std::sin(a * kDeg)};
    const CDtLine perpendicular(&v0, &across);
    const DtLine through{point, along};
    DPoint q{};
    int onBoth = 0;
    // q lies on the perpendicular at the leader's start, level with the given point. For a leader
    // starting at (0, 0) along x with equal scales, the point (7, 5) gives q = (0, 5).
    if (perpendicular.GetCrossPoint(&through, &q, &onBoth) == 0) return 0;

    DimInfo info{};
    GetDimInfo(&info);
    auto* ext = dynamic_cast<CQoDimExtLine*>(FindExtLine(0));
    const bool fresh = ext == nullptr;
    if (fresh) {
        ext = new CQoDimExtLine(Fig);
        ext->SetParent(this);
    }
    // A rebuild that fails leaves the existing line as it was.
    CQoDimExtLine before(fresh ? CQoDimExtLine(Fig) : *ext);
    ext->SetDimAngle(a);
    ext->SetExtAngle(e);
    if (ext->MakeExtLine(q, first, info.ELOffset, info.ELExtension, &Scale) == 0) {
        if (fresh) delete ext;
        else *ext = before;
        return 0;
    }
    ext->SetDimAttr(ext->GetDimAttr() | DIMATTR_FIRST);
    ext->SetModifiedFlag(1, 0);
    if (fresh && AddEntTail(ext, 1) == nullptr) {
        delete ext;
        return 0;
    }
    return 1;
}

// --- reading and the block ----------------------------------------------------------------

int CQoDimLeader::AfterReadProc() {
    if (CQoDimension::AfterReadProc() < 0) return -1;
    // The flag is worked out from the parts that were read and is not taken from the block.
    Balloon = FindBalloon() != nullptr ? 1 : 0;
    auto* text = dynamic_cast<CQoDimText*>(FindDimText());
    if (text == nullptr) return 0;
    DimInfo info{};
    GetDimInfo(&info);
    // The text part has the last word: its settings are laid over those of the node and the result
    // is stored back. A leader without text keeps its own settings, which is no error.
    text->GetTextSetting(&info);
    SetDimInfo(&info);
    return 0;
}

int CQoDimLeader::GetLeaderAttr(DimLeaderAttr* out) const {
    // Ballrad is the one field added here to the common settings. SetLeaderAttr has to mirror
    // this, or a value would be lost between storing and reading.
    return qoDimNodeSettingsToAttr(*this, 30, out,
                                   [](const DimInfo& info, DimLeaderAttr* a) { a->Ballrad = info.Ballrad; });
}

int CQoDimLeader::SetLeaderAttr(const DimLeaderAttr& attr) {
    SetExAttrData(attr.Settings.Head);
    qoDimAttrToNodeSettings(this, attr, [](const DimLeaderAttr& a, DimInfo* info) { info->Ballrad = a.Ballrad; });
    return 1;
}

int CQoDimLeader::GetExAttrDataFromRec() {
    return TakeExAttrBlock<CQoDimLeaderProc>(&CQoDimLeader::SetLeaderAttr);
}

int CQoDimLeader::SetExAttrDataToRec() {
    return StoreExAttrBlock<CQoDimLeaderProc>(DIMCOND_NODE, &CQoDimLeader::GetLeaderAttr);
}
