// The brush fill as a line hatch, and the hatching as the converters and the arrange
// database's packing work it.
#include <cstring>

#include "cad/kernel/search/qo_hatching.h"
#include "platform/gdi/gdi.h"

// Turns a brush fill into a line hatch, and lets callers that hold a hatching by pointer create,
// fill, build and destroy it. Parameters and attributes cross this boundary as mirror records
// copied byte by byte, which is why their sizes are asserted equal here. A caller takes a hatching
// from Create, adds elements and closes each loop, sets the parameters, builds or resolves it, and
// hands it back to Destroy.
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
    // The 8.0 keeps the arithmetic in floating point; a screen 480 mm wide with 1920 pixels gives
    // 8 * 480 / 1920 = 2 mm.
    return 8.0 * mm / px;
}

}  // namespace

// Returns 0 with dst untouched unless src is one of the two fill kinds. The result is assembled in
// a local record and copied out last, so src and dst may be the same record.
int CQoHatching::Fill2Line(const _HatchParam* src, _HatchParam* dst) {
    if (src == nullptr || dst == nullptr || (src->Type != Fill && src->Type != AreaControl)) return 0;
    _HatchParam out;
    std::memcpy(&out, src, sizeof out);
    _HatchAttr attr;
    std::memcpy(&attr, &src->Fill.Attr, sizeof attr);
    attr.Style = 0;
    const std::int32_t style = src->Fill.Type;
    _HatchLine line;
    // The line record overlays the fill's bytes, so array entries beyond nPitch and nAngle keep
    // whatever was there; readers must stop at the counts.
    std::memcpy(&line, out.Kind, sizeof line);
    line.Option = 0;
    line.Attr = attr;
    line.Base = DPoint{0, 0};
    line.nPitch = 1;
    line.Pitch[0] = EightPixels();
    // Styles 2 to 6 choose the angles and any other value gives horizontal lines. Style 6 becomes
    // two crossing families at 45 and 315 degrees that share the one pitch.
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
    out.Option = 0;
    std::memcpy(dst, &out, sizeof out);
    return 1;
}

namespace {

_HatchParam ToParam(const QoHatchParam* p) {
    _HatchParam out;
    std::memcpy(&out, p, sizeof out);
    return out;
}

}  // namespace

CQoHatching* SearchHatchings::Create() const { return new CQoHatching(); }

void SearchHatchings::Destroy(CQoHatching* h) const { delete h; }

void SearchHatchings::RemoveLoop(CQoHatching* h, int loop, int elem) const { h->RemoveLoop(loop, elem); }

int SearchHatchings::AddLoopArc(CQoHatching* h, const DtArc* arc) const { return h->AddLoop(arc); }

int SearchHatchings::AddLoopEllipse(CQoHatching* h, const DtEllipse* ellipse) const { return h->AddLoop(ellipse); }

int SearchHatchings::AddLoopPolyLine(CQoHatching* h, const DtPolyLine* polyline) const {
    return h->AddLoop(polyline);
}

int SearchHatchings::CloseLoop(CQoHatching* h) const {
    // A null element with a count of zero ends the loop being collected; the cast selects the
    // element overload of AddLoop.
    return h->AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
}

int SearchHatchings::GetLoopCount(const CQoHatching* h, int loop) const { return h->GetLoopCount(loop); }

int SearchHatchings::SetParam(CQoHatching* h, const QoHatchParam* p) const {
    if (p == nullptr) return 0;
    const _HatchParam param = ToParam(p);
    return h->SetParam(&param);
}

int SearchHatchings::SetLoopAttr(CQoHatching* h, int loop, const QoHatchAttr* a, unsigned option) const {
    _HatchAttr attr;
    if (a != nullptr) std::memcpy(&attr, a, sizeof attr);
    // A null attribute is passed on as null, and the local copy is then uninitialised and must not
    // be read.
    return h->SetLoopAttr(loop, a != nullptr ? &attr : nullptr, option);
}

long SearchHatchings::Build(CQoHatching* h, CQoDtbCtrl* ctrl, int dtbNo) const { return h->Build(ctrl, dtbNo, 1, 1); }

int SearchHatchings::Fill2Line(const QoHatchParam* in, QoHatchParam* out) const {
    if (in == nullptr || out == nullptr) return 0;
    const _HatchParam src = ToParam(in);
    _HatchParam dst;
    if (CQoHatching::Fill2Line(&src, &dst) == 0) return 0;
    std::memcpy(out, &dst, sizeof dst);
    return 1;
}

QoHatchInfoHead* SearchHatchings::GetInfo(const CQoDtbRecord* record, int flag) const {
    return reinterpret_cast<QoHatchInfoHead*>(CQoHatching::GetInfo(record, flag));
}

long SearchHatchings::Resolve(const CQoHatching* h, CQoDtbCtrl* ctrl, int dtbNo, const ArrangeParam* param,
                              int draw) const {
    return h->Resolve(ctrl, dtbNo, param, draw);
}
