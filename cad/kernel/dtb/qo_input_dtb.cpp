#include "cad/kernel/dtb/qo_input_dtb.h"

#include <cstring>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_views.h"
#include "cad/kernel/dtb/fig_host.h"

VT_IMPLEMENT_DYNCREATE(CQoInputDtb, CQoWorkDtb)

namespace {

// The pen of an entered point when none is given, after the pens the figure displays.
constexpr int kNoDisplayedPen = 16;
// System colour 6, the colour of entered points.
constexpr int kInputColor = 0x10006;

}  // namespace

int qoSchPointPen(const FigHost* fig) {
    const CQoElemMask* mask = fig != nullptr ? fig->GetDrawMask() : nullptr;
    if (mask == nullptr) return kNoDisplayedPen;
    for (int n = 0; n < kNoDisplayedPen; ++n) {
        if (mask->TestPen(n, 0) != 0) return n;
    }
    return kNoDisplayedPen;
}

void qoSchPointRecord(const SchPoint& hit, const PntAttr& attr, const char* exAttrName,
                      CQoDtbRecord* rec) {
    const DPoint point = hit.Point;
    rec->SetDtPoint(&point);
    rec->SetLayNo(hit.LayNo);
    rec->SetPointAttr(&attr);
    rec->SetExAttr(exAttrName, &hit, sizeof hit);
}

int qoSchPointFromRecord(const CQoDtbRecord& rec, const char* exAttrName, SchPoint* hit) {
    if (rec.IsDelete() != 0) return 0;
    std::uint32_t size = 0;
    const void* stored = rec.GetExAttr(exAttrName, &size);
    if (stored == nullptr || size < sizeof(SchPoint)) return 0;
    if (hit != nullptr) {
        std::memcpy(hit, stored, sizeof *hit);
        hit->LayNo = static_cast<std::int32_t>(rec.GetLayNo());
        DPoint now{};
        rec.GetDtPoint(&now);
        hit->Point = now;
    }
    return 1;
}

CQoInputDtb::CQoInputDtb() : CQoWorkDtb(6, kInputColor, 0x20001) {
    SetCondition(0x20001);
}

CQoInputDtb::CQoInputDtb(const CQoInputDtb& other)
    : CQoWorkDtb(other), m_iPointStyle(other.m_iPointStyle) {}

CQoInputDtb& CQoInputDtb::operator=(const CQoInputDtb& other) {
    if (this == &other) return *this;
    CQoWorkDtb::operator=(other);
    m_iPointStyle = other.m_iPointStyle;
    return *this;
}

void CQoInputDtb::Close() {
    Erase(-1);
    CQoWorkDtb::Close();
}

long CQoInputDtb::Add(const SchPoint& hit, int step, int pen, int /*unused1*/, int /*unused2*/) {
    if (GetDtbTemp() == nullptr) return -1;
    const FigHost* fig = GetFigHost();
    PntAttr attr{};
    attr.Pen = static_cast<std::uint8_t>(pen < 0 ? qoSchPointPen(fig) : pen);
    attr.ColorNo = static_cast<std::uint16_t>(fig != nullptr ? fig->GetSystemColor(kInputColor) : 0);
    attr.Style = static_cast<std::uint8_t>(m_iPointStyle);
    CQoDtbRecord rec;
    qoSchPointRecord(hit, attr, kSchPointExAttrName, &rec);
    return Write(&rec, -1, 0, step);
}

long CQoInputDtb::Add(const DPoint& point, int layer, int step, int pen, int unused1,
                      int unused2) {
    SchPoint hit{};
    hit.Kind = 1;
    hit.LayNo = layer;
    hit.Point = point;
    return Add(hit, step, pen, unused1, unused2);
}

int CQoInputDtb::GetPoint(int recNo, SchPoint* hit, int* step) {
    CQoDtbRecord rec;
    const int read = Read(recNo, &rec, nullptr, nullptr, nullptr, step);
    if (read < 0 || (read & 1) != 0) return 0;
    return qoSchPointFromRecord(rec, kSchPointExAttrName, hit);
}

int CQoInputDtb::FindPoint(const DPoint& point, int layer, SchPoint* hit) {
    const long count = GetCount();
    for (long n = 1; n <= count; ++n) {
        SchPoint found{};
        if (GetPoint(static_cast<int>(n), &found, nullptr) == 0) continue;
        if (layer >= 0 && found.LayNo != layer) continue;
        if (ZERO(found.Point.x - point.x) == 0 || ZERO(found.Point.y - point.y) == 0) continue;
        if (hit != nullptr) *hit = found;
        return static_cast<int>(n);
    }
    return 0;
}

void CQoInputDtb::RedrawHit(const SchPoint& hit, bool throughViews) const {
    const struct {
        std::uint32_t dtb;
        std::int32_t elem;
    } elements[] = {{hit.Dtb1, hit.ElemNo1}, {hit.Dtb2, hit.ElemNo2}};
    for (const auto& e : elements) {
        if (e.elem == 0) continue;
        const CQoDtb* dtb = CQoDtb::FromHandleId(e.dtb);
        if (dtb == nullptr) continue;  // the database is gone: nothing to redraw
        if (throughViews) {
            if (DtbViews* views = GetDtbViews()) views->DrawOnViews(dtb->GetDtbNo(), e.elem, kDrawOwnColors);
        } else if (GetDtbCtrl() != nullptr) {
            GetDtbCtrl()->DrawElem(dtb->GetDtbNo(), static_cast<std::uint32_t>(e.elem), 1);
        }
    }
}

int CQoInputDtb::DeletePoint(const DPoint& point, int layer) {
    SchPoint hit{};
    const int n = FindPoint(point, layer, &hit);
    if (n == 0) return 0;
    const int result = CQoWorkDtb::Delete(n);
    RedrawHit(hit, false);
    return result;
}

int CQoInputDtb::Delete(int recNo) {
    SchPoint hit{};
    const bool entered = GetPoint(recNo, &hit, nullptr) != 0;
    const int result = CQoWorkDtb::Delete(recNo);
    if (entered) RedrawHit(hit, false);
    return result;
}

int CQoInputDtb::DeletePointAll() {
    if (GetDtb() == nullptr) return 0;
    const long count = GetCount();
    for (long n = 1; n <= count; ++n) {
        SchPoint hit{};
        if (GetPoint(static_cast<int>(n), &hit, nullptr) == 0) continue;
        CQoWorkDtb::Delete(static_cast<int>(n));
        RedrawHit(hit, true);
    }
    return 1;
}
