// The brush fill as a line hatch, and the hatching calls that the converters and the
// arrange database's packing reach the hatching through.
#include <cstring>

#include "cad/kernel/convert/qo_conv_resolve.h"
#include "cad/kernel/search/qo_hatching.h"
#include "platform/gdi/gdi.h"

// The call table converts between these pairs with memcpy, sized by one side, so a difference in
// size would overrun the other. Only the sizes are checked here; a field moved in one struct has
// to be moved in its twin too.
static_assert(sizeof(QoHatchParam) == sizeof(_HatchParam) && sizeof(QoHatchAttr) == sizeof(_HatchAttr));

namespace {

// The length of 8 screen pixels in millimetres, as the screen device reports its size.
double EightPixels() {
    HDC dc = GetDC(nullptr);
    const int mm = GetDeviceCaps(dc, HORZSIZE);
    const int px = GetDeviceCaps(dc, HORZRES);
    ReleaseDC(nullptr, dc);
    // A device that reports no size is taken as a 96-dpi display.
    if (mm <= 0 || px <= 0) return 8.0 * 25.4 / 96.0;
    // The 8.0 comes first to keep the division out of integers: 508 mm over 1920 pixels gives
    // about 2.12 mm.
    return 8.0 * mm / px;
}

}  // namespace

// The result is built in a local copy and stored last, which is what lets dst be src; on 0, dst is
// untouched.
int CQoHatching::Fill2Line(const _HatchParam* src, _HatchParam* dst) {
    if (src == nullptr || dst == nullptr || (src->Type != Fill && src->Type != AreaControl)) return 0;
    _HatchParam out;
    std::memcpy(&out, src, sizeof out);
    _HatchAttr attr;
    std::memcpy(&attr, &src->Fill.Attr, sizeof attr);
    // DrawFill never applies the style, but DrawLine draws with it, so the fill's value must not
    // carry over.
    attr.Style = 0;
    const std::int32_t style = src->Fill.Type;
    _HatchLine line;
    std::memcpy(&line, out.Kind, sizeof line);
    line.Option = 0;
    line.Attr = attr;
    line.Base = DPoint{0, 0};
    line.nPitch = 1;
    line.Pitch[0] = EightPixels();
    // Type 6, for example, becomes two families at 45 and 315 degrees that cross at right angles.
    // Solid (0), type 1 and any unknown value share the default, a single family at 0 degrees.
    switch (style) {
    case 2:
        line.nAngle = 1, line.Angle[0] = 90;
        break;
    case 3:
        line.nAngle = 1, line.Angle[0] = 315;
        break;
    case 4:
        line.nAngle = 1, line.Angle[0] = 45;
        break;
    case 5:
        line.nAngle = 2, line.Angle[0] = 0, line.Angle[1] = 90;
        break;
    case 6:
        line.nAngle = 2, line.Angle[0] = 45, line.Angle[1] = 315;
        break;
    default:
        line.nAngle = 1, line.Angle[0] = 0;
        break;
    }
    std::memcpy(out.Kind, &line, sizeof line);
    out.Type = Line;
    // With bit 0 clear, DrawLine divides the pitch by the figure scale: 2 mm at scale 0.5 becomes
    // 4 drawing units.
    out.Option = 0;
    std::memcpy(dst, &out, sizeof out);
    return 1;
}

namespace {

// Dereferences p unchecked, so callers test for null first.
_HatchParam ToParam(const QoHatchParam* p) {
    _HatchParam out;
    std::memcpy(&out, p, sizeof out);
    return out;
}

const QoHatchingCalls kCalls{
    []() -> CQoHatching* { return new CQoHatching(); },
    [](CQoHatching* h) { delete h; },
    [](CQoHatching* h, int loop, int elem) { h->RemoveLoop(loop, elem); },
    [](CQoHatching* h, const DtArc* a) { return h->AddLoop(a); },
    [](CQoHatching* h, const DtEllipse* e) { return h->AddLoop(e); },
    [](CQoHatching* h, const DtPolyLine* p) { return h->AddLoop(p); },
    [](CQoHatching* h) { return h->AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1); },
    [](const CQoHatching* h, int loop) { return h->GetLoopCount(loop); },
    [](CQoHatching* h, const QoHatchParam* p) {
        if (p == nullptr) return 0;
        const _HatchParam param = ToParam(p);
        return h->SetParam(&param);
    },
    [](CQoHatching* h, int loop, const QoHatchAttr* a, unsigned option) {
        _HatchAttr attr;
        if (a != nullptr) std::memcpy(&attr, a, sizeof attr);
        // A null attribute is passed on as null; the local attr is then uninitialised and must not
        // be used.
        return h->SetLoopAttr(loop, a != nullptr ? &attr : nullptr, option);
    },
    [](CQoHatching* h, CQoDtbCtrl* ctrl, int dtbNo) { return h->Build(ctrl, dtbNo, 1, 1); },
    [](const QoHatchParam* in, QoHatchParam* out) {
        if (in == nullptr || out == nullptr) return 0;
        const _HatchParam src = ToParam(in);
        _HatchParam dst;
        if (CQoHatching::Fill2Line(&src, &dst) == 0) return 0;
        std::memcpy(out, &dst, sizeof dst);
        return 1;
    },
    [](const CQoDtbRecord* record, int flag) {
        return reinterpret_cast<QoHatchInfoHead*>(CQoHatching::GetInfo(record, flag));
    },
    [](const CQoHatching* h, CQoDtbCtrl* ctrl, int dtbNo, const ArrangeParam* param, int draw) {
        return h->Resolve(ctrl, dtbNo, param, draw);
    },
};

// The converters find the hatching once this library is loaded.
const int kInstalled = (SetQoHatchingCalls(&kCalls), 1);

}  // namespace

// The same static table that kInstalled registers at load; callers must not free it.
const QoHatchingCalls* QoHatchingCallTable() { return &kCalls; }
