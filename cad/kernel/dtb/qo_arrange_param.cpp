/*
 * Builds, compares and applies the placement through which a drawing's content is seen, and gives
 * lists of class names an id that fits into such a record. Init starts from the identity and takes
 * over a database's parameter only when IsValid finds that it differs from it. IsValid and
 * IsNearPlacement both rest on operator==, so its tolerances decide what counts as a placement.
 * Translate then maps single points forward or back.
 */
#include "cad/kernel/dtb/qo_arrange_param.h"

#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/fig_host.h"
#include "cad/kernel/geom/dt_point.h"
#include "platform/win/system/handle_table.h"

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

void Rotate(DPoint* p, double degrees) {
    // Both results need the old x, so the new one waits in a local until y is done. (1, 0) turned
    // by 90 degrees becomes (0, 1).
    const double c = std::cos(degrees * kDegree), s = std::sin(degrees * kDegree);
    const double x = p->x * c - p->y * s;
    p->y = p->x * s + p->y * c;
    p->x = x;
}

}  // namespace

void CQoArrangeParam::Init(const FigHost* fig, const CQoDtb* dtb, const DPoint* scale) {
    static_cast<ArrangeParam&>(*this) = ArrangeParam{};
    Zoom = {1, 1};
    Unit = 1;
    LayNo = 0xFFFF;
    Pen = -1;
    Color = -1;
    // Without a figure the database is not asked either, and the identity stands.
    if (fig == nullptr) return;
    double unit = 1;
    if (fig->GetUnit(&unit) != 0) Unit = unit;
    if (dtb == nullptr) return;
    // Every view's drawing of an element starts here: the database's parameter is taken
    // as it stands, without an identity made first for it to overwrite.
    ArrangeParam stored;
    if (dtb->GetArrangeParam(&stored) == 0 || !CQoArrangeParam(stored).IsValid()) return;
    *this = stored;
    if ((Cond & SMBCOND_NOSCALE) != 0 || scale == nullptr) return;
    // Both points are divided, so their difference shrinks too: Pos 10 and Base 4 at scale 2
    // become 5 and 2, an offset of 3 instead of 6. A factor near 0 leaves the axis alone.
    if (!ZERO(1 - scale->x) && !ZERO(scale->x)) {
        Pos.x /= scale->x;
        Base.x /= scale->x;
    }
    if (!ZERO(1 - scale->y) && !ZERO(scale->y)) {
        Pos.y /= scale->y;
        Base.y /= scale->y;
    }
}

int CQoArrangeParam::operator==(const ArrangeParam& other) const {
    if (Cond != other.Cond || LayNo != other.LayNo || Pen != other.Pen || Color != other.Color) return 0;
    // Only the offset counts: Pos 10 with Base 4 equals Pos 7 with Base 1.
    const DPoint t1{Pos.x - Base.x, Pos.y - Base.y}, t2{other.Pos.x - other.Base.x, other.Pos.y - other.Base.y};
    const DPoint z1 = Zoom, z2 = other.Zoom;
    if (!CDtPoint::Compare(&t1, &t2) || !CDtPoint::Compare(&z1, &z2)) return 0;
    if (!ZEROANGLE(qoCaAngleSub(Angle, other.Angle), 0)) return 0;
    // The conditions are equal by now, so testing one side's bit is enough.
    if ((Cond & SMBCOND_UNIT) != 0 && (other.Unit == 0 || !ZERO(1 - Unit / other.Unit))) return 0;
    return 1;
}

int CQoArrangeParam::IsValid() const {
    // Asked for every record that is written: the identity itself is told at once, and
    // made once for the full comparison.
    if (Cond == 0 && LayNo == 0xFFFF && Pen == -1 && Color == -1 && Pos.x - Base.x == 0 &&
        Pos.y - Base.y == 0 && Zoom.x == 1 && Zoom.y == 1 && Angle == 0 && qoCalErrDistGet() > 0) {
        return 0;
    }
    // Its constructor calls Init without a figure, which returns before reaching IsValid, so this
    // initialisation never enters itself.
    static const CQoArrangeParam identity;
    return *this == identity ? 0 : 1;
}

int CQoArrangeParam::IsNearPlacement(const ArrangeParam& p) {
    CQoArrangeParam test(p);
    // With these fields neutral only offset, zoom and angle can differ: a record that merely
    // forces pen 3 is valid, yet gives 0 here.
    test.Cond = 0;
    test.LayNo = 0xFFFF;
    test.Pen = -1;
    test.Color = -1;
    return test.IsValid();
}

int CQoArrangeParam::IsTranslate() const {
    return ZERO(Pos.x - Base.x) && ZERO(Pos.y - Base.y) && ZERO(1 - Zoom.x) && ZERO(1 - Zoom.y) && ZERO(Angle)
               ? 0
               : 1;
}

int CQoArrangeParam::Translate(DPoint* point, const DPoint* scale, int inverse) const {
    if (point == nullptr) return 0;
    const DPoint t{Pos.x - Base.x, Pos.y - Base.y};
    const bool scaled = (Cond & SMBCOND_NOSCALE) == 0 && scale != nullptr;
    if (inverse == 0) {
        point->x *= Zoom.x;
        point->y *= Zoom.y;
        Rotate(point, Angle);
        point->x += t.x;
        point->y += t.y;
        if (scaled) {
            // The scale works about the offset, not the origin. With zoom 2, angle 90, offset (10,
            // 0) and scale 3, (1, 0) goes to (10, 2) and then to (10, 6).
            point->x = t.x + (point->x - t.x) * scale->x;
            point->y = t.y + (point->y - t.y) * scale->y;
        }
        return 1;
    }
    // A zero factor has no way back; the point is left as it was.
    if (Zoom.x == 0 || Zoom.y == 0 || (scaled && (scale->x == 0 || scale->y == 0))) return 0;
    DPoint p = *point;
    // The steps are undone in reverse order, so (10, 6) from the forward example returns to (1,
    // 0).
    if (scaled) {
        p.x = t.x + (p.x - t.x) / scale->x;
        p.y = t.y + (p.y - t.y) / scale->y;
    }
    p.x -= t.x;
    p.y -= t.y;
    Rotate(&p, -Angle);
    p.x /= Zoom.x;
    p.y /= Zoom.y;
    *point = p;
    return 1;
}

// The table is given the address of the caller's list, so the list must outlive this object.
CQoResolveKeepList::CQoResolveKeepList(const CStringList& names)
    : m_dwId(platform::win::RegisterHandle(&names, platform::win::kHandleResolveKeepList)) {}

CQoResolveKeepList::~CQoResolveKeepList() { platform::win::UnregisterHandle(m_dwId); }

// The cast relies on the kind being the same one the constructor registers under.
const CStringList* CQoResolveKeepList::Find(std::uint32_t id) {
    return static_cast<const CStringList*>(
        platform::win::FindHandle(id, platform::win::kHandleResolveKeepList));
}
