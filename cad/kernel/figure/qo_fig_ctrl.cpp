#include "cad/kernel/figure/qo_fig_ctrl.h"

#include <cmath>
#include <cstring>
#include <ctime>

#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_int_ex_data.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/figure/fig_views.h"
#include "cad/kernel/util/fig_string.h"
#include "cad/kernel/util/local_resource.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/win/locale/locale.h"

VT_IMPLEMENT_DYNCREATE(CQoFigInt, CQoFigEntity)

namespace {

constexpr const char* kClassName = "CQoFigInt";
constexpr char kSignature[5] = {'Q', 'u', 'a', 's', 'k'};
constexpr std::uint16_t kNoLayer = 0xFFFF;
constexpr std::uint32_t kDrawMaskLoaded = 1u << 3;
constexpr std::uint32_t kDrawMaskInactiveLayers = (1u << 4) | (1u << 5);
constexpr int kInactiveLayerPen = 10;

bool IsReadableVersion(std::uint32_t v) {
    return v == 2 || v == 0x00010002 || v == 0x01360000 || v == kFigCtrlVersion || v == 0x02260000;
}

double ScreenPixelsPerMillimetre() {
    HDC screen = GetDC(nullptr);
    const int pixels = GetDeviceCaps(screen, HORZRES);
    const int millimetres = GetDeviceCaps(screen, HORZSIZE);
    ReleaseDC(nullptr, screen);
    const double factor = millimetres != 0 ? static_cast<double>(pixels) / millimetres : 0.0;
    return std::fabs(factor) <= 0.001 ? 1.0 : factor;
}

platform::win::SYSTEMTIME LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    platform::win::SYSTEMTIME t{};
    t.wYear = static_cast<platform::win::WORD>(tm.tm_year + 1900);
    t.wMonth = static_cast<platform::win::WORD>(tm.tm_mon + 1);
    t.wDayOfWeek = static_cast<platform::win::WORD>(tm.tm_wday);
    t.wDay = static_cast<platform::win::WORD>(tm.tm_mday);
    t.wHour = static_cast<platform::win::WORD>(tm.tm_hour);
    t.wMinute = static_cast<platform::win::WORD>(tm.tm_min);
    t.wSecond = static_cast<platform::win::WORD>(tm.tm_sec);
    return t;
}

void ReadOrThrow(CArchive& ar, void* to, unsigned count) {
    if (ar.Read(to, count) != count)
        throw CArchiveException(CArchiveException::badIndex, kClassName);
}

template <class T>
T At(const std::uint8_t* image, std::size_t offset) {
    T v;
    std::memcpy(&v, image + offset, sizeof(T));
    return v;
}

// Six floats of the old body become six doubles.
struct Measures {
    double v[6];
};
Measures WidenMeasures(const std::uint8_t* image, std::size_t offset) {
    Measures m;
    for (int i = 0; i < 6; ++i) m.v[i] = At<float>(image, offset + 4 * i);
    return m;
}
void SetMeasures(ChrInfo& c, const Measures& m) {
    c.Height = m.v[0];
    c.Width = m.v[1];
    c.Space = m.v[2];
    c.Slope = m.v[3];
    c.Slant = m.v[4];
    c.LineSpace = m.v[5];
}

// The older 2416-byte body, laid into a 2448-byte image at its block offsets.
void ConvertOldBody(const std::uint8_t* image, FigCtrl& c) {
    std::memcpy(&c.Info, image + 32, sizeof(c.Info));
    std::memcpy(&c.PntAttr, image + 696, sizeof(c.PntAttr));
    std::memcpy(&c.LinAttr, image + 700, sizeof(c.LinAttr));
    ChrInfo& ci = c.ChrInfo;
    SetMeasures(ci, WidenMeasures(image, 708));
    std::memcpy(&ci.Attr, image + 732, sizeof(ci.Attr));
    DimInfo& d = c.DimInfo;
    ChrInfo& di = d.CharInfo;
    SetMeasures(di, WidenMeasures(image, 740));
    std::memcpy(&di.Attr, image + 764, sizeof(di.Attr));
    d.StyleNo = At<std::uint16_t>(image, 772);
    std::memcpy(&d.LineAttr, image + 774, sizeof(d.LineAttr));
    d.Fpunder = At<std::int16_t>(image, 782);
    d.TextGapL = At<float>(image, 784);
    std::memcpy(d.strTolerance, image + 788, sizeof(d.strTolerance));
    d.Attr = At<std::uint32_t>(image, 854);
    const Measures lengths = WidenMeasures(image, 858);
    d.ELExtension = lengths.v[0];
    d.ELOffset = lengths.v[1];
    d.DLExtension = lengths.v[2];
    d.DLOffset = lengths.v[3];
    d.Ballrad = lengths.v[4];
    d.FinishSize = lengths.v[5];
    d.DigitsZero = At<std::int16_t>(image, 882);
    d.WeldSize = At<float>(image, 884);
    std::memset(d.AngleUnit, 0, sizeof(d.AngleUnit));
    d.AngleUnit[0][0] = '\'';
    d.AngleUnit[1][0] = '"';
    std::memset(d.Reserve, 0, sizeof(d.Reserve));
    std::memcpy(&c.Grid, image + 910, sizeof(c.Grid));
    std::memcpy(&c.ColorInfo, image + 962, sizeof(c.ColorInfo));
    std::memcpy(&c.DrawInfo, image + 2178, sizeof(c.DrawInfo));
    std::memcpy(&c.SlantAngle, image + 2330, 32);  // angle, base and 8 reserved bytes
    c.Status = At<std::uint32_t>(image, 2410);
    c.ErrorDistCol = At<std::uint16_t>(image, 2414);
    c.MakerUsedFlag = At<std::uint32_t>(image, 2416);
    std::memset(c.Reserve2546, 0, sizeof(c.Reserve2546));
}

void DefaultDimInfo(DimInfo& d) {
    std::memset(&d, 0, sizeof(d));
    d.CharInfo.Height = 8;
    d.CharInfo.Width = 6;
    d.CharInfo.LineSpace = 1;
    d.CharInfo.Attr.Pen = 2;
    d.LineAttr.Pen = 2;
    d.LineAttr.Tips = 1;
    d.LineAttr.Tipe = 1;
    d.Fpunder = 2;
    d.TextGapL = 9;
    d.Attr = 5;
    d.ELExtension = 2;
    d.ELOffset = 1;
    d.DLExtension = 36;
    d.DLOffset = 17;
    d.Ballrad = 5;
    d.FinishSize = 4;
    d.DigitsZero = 2;
    d.WeldSize = 4;
    d.AngleUnit[0][0] = '\'';
    d.AngleUnit[1][0] = '"';
}

}  // namespace

CQoFigInt::CQoFigInt() : m_pExDataRecCtrl(std::make_unique<CQoFigIntExDataRecCtrl>()) {
    Default();
}

CQoFigInt::CQoFigInt(CQoFig* fig)
    : CQoFigEntity(fig), m_pExDataRecCtrl(std::make_unique<CQoFigIntExDataRecCtrl>()) {
    Default();
}

CQoFigInt::CQoFigInt(const CQoFigInt& other)
    : CQoFigEntity(other),
      DisplayFactor(ScreenPixelsPerMillimetre()),
      m_pExDataRecCtrl(std::make_unique<CQoFigIntExDataRecCtrl>()) {
    *this = other;
}

CQoFigInt::~CQoFigInt() = default;

int CQoFigInt::SaveExtraData() {
    return m_pExDataRecCtrl->SaveExtraData(this);
}

int CQoFigInt::LoadExtraData() {
    return m_pExDataRecCtrl->LoadExtraData(this);
}

CQoFigInt& CQoFigInt::operator=(const CQoFigInt& other) {
    if (this == &other) return *this;
    CQoFigEntity::operator=(other);
    m_FigCtrl = other.m_FigCtrl;
    FixedPoint = other.FixedPoint;
    m_DrawMask = other.m_DrawMask;
    m_SaveColorInfo = other.m_SaveColorInfo;
    ErrorDist = other.ErrorDist;
    m_nLineStyleList[0] = other.m_nLineStyleList[0];
    m_nLineStyleList[1] = other.m_nLineStyleList[1];
    *m_pExDataRecCtrl = *other.m_pExDataRecCtrl;
    return *this;
}

void CQoFigInt::GetFigCtrl(FigCtrl* out) const {
    if (out != nullptr) *out = m_FigCtrl;
}

std::uint32_t CQoFigInt::GetVersion(int data) const {
    return data != 0 ? m_FigCtrl.DataVersion : m_FigCtrl.FormatVersion;
}

void CQoFigInt::Default() {
    DisplayFactor = ScreenPixelsPerMillimetre();
    FigCtrl& c = m_FigCtrl;
    std::memset(&c, 0, sizeof(c));
    std::memcpy(c.Signature, kSignature, sizeof(kSignature));  // the NUL follows in Reserve9
    c.DataVersion = kFigCtrlVersion;
    c.FormatVersion = kFigCtrlVersion;
    c.LCID = platform::win::locale::GetThreadLocale();
    c.ErrorDistCol = 5;
    ErrorDist = std::pow(0.1, c.ErrorDistCol);

    FigInfo& info = c.Info;
    info.Area = DRect{{0, 0}, {420, 297}};
    info.ScaleNumerator = 1;
    info.ScaleDenominator = 1;
    info.FigScale = 1.0;
    info.Unit = 1.0;
    const platform::win::SYSTEMTIME now = LocalNow();
    info.AccessLog[0].Time = now;
    info.AccessLog[2].Time = now;
    if (CQoTipInfoCtrl* tips = GetTipInfoCtrl()) tips->SetDefault();

    c.MakerUsedFlag = 63;
    c.PntAttr.Style = 5;
    ChrInfo& chr = c.ChrInfo;
    chr.Height = 10;
    chr.Width = 10;
    chr.Space = 1;
    chr.Slant = 10;
    chr.LineSpace = 1;
    chr.Attr.Pen = 2;
    // The stroke font.
    if (CQoFontStyleCtrl* fonts = GetFontStyleCtrl()) {
        fonts->Remove(-1);
        fonts->Add(CQoFontStyle(), 0);
    }
    DefaultDimInfo(c.DimInfo);
    DefaultCharStyles();

    qoGetDefaultColorInfo(&c.ColorInfo);
    m_SaveColorInfo = c.ColorInfo;
    c.Status &= ~1u;
    // The seven system line styles: elements and converters name styles 0 to 6, and a
    // converter that renames or extends them finds nothing to rename in an empty table.
    if (CQoLineStyleCtrl* styles = GetLineStyleCtrl(); styles != nullptr) styles->SetDefault();
    DefaultLayers();

    std::memset(c.DrawInfo.ElemMask, 0xFF, sizeof(c.DrawInfo.ElemMask));
    c.DrawInfo.DrawMask = 0xFFFFFFCBu;
    // The draw mask object admits what the stored filter does, every node kind included:
    // an empty one would hide every record of the figure.
    m_DrawMask.SetBitAllOn(1);

    c.Grid.Attr = 2;
    c.Grid.SeparatorX = 5;
    c.Grid.SeparatorY = 5;
    c.Grid.Span = DPoint{10, 10};

    m_nLineStyleList[0] = m_nLineStyleList[1] = 0;
    FixedPoint = DPoint{0, 0};
}

CString CQoFigInt::DefaultName(unsigned textId) const {
    return ToRecString(CQoLocalResource::ToString(KernelExtensionModule(), textId), 0, 0, 0);
}

// The text style and the dimension-text style every new figure offers.
void CQoFigInt::DefaultCharStyles() {
    CQoCharStyleCtrl* styles = GetCharStyleCtrl();
    if (styles == nullptr) return;
    styles->Remove(-1);
    CQoCharStyle style;
    style.SetName(DefaultName(5096));
    style.SetChrInfo(&m_FigCtrl.ChrInfo, 0);
    styles->SetActiveIndex(styles->Add(style, -1), 0);
    style.SetName(DefaultName(5097));
    style.SetChrInfo(&m_FigCtrl.DimInfo.CharInfo, 0);
    styles->SetActiveIndex(styles->Add(style, -1), 1);
}

// The standard layer, and the filters of all layers and of the layers in use.
void CQoFigInt::DefaultLayers() {
    CQoLayerCtrl* layers = GetLayerCtrl();
    if (layers == nullptr) return;
    layers->Remove(-1);
    layers->RemoveFilter(-1);
    CQoLayer standard;
    standard.SetName(DefaultName(6020));
    layers->Add(standard, 0);
    layers->SetActive(0);
    CQoFilter all;
    all.SetName(DefaultName(6018));
    all.SetFilterString("*");
    layers->SetActiveFilter(layers->AddFilter(all));
    CQoFilter used;
    used.SetName(DefaultName(6019));
    used.SetFilterString("*");
    used.SetUsed(1);
    layers->AddFilter(used);
}

void CQoFigInt::Serialize(CArchive& ar) {
    FigCtrl& c = m_FigCtrl;
    if (ar.IsStoring()) {
        std::uint16_t kept[4];
        std::memcpy(kept, c.CurLayer, sizeof(kept));
        // In the file the layer is stored plus one, 0 meaning none.
        for (int i = 0; i < 4; ++i)
            c.CurLayer[i] = kept[i] == kNoLayer ? 0 : static_cast<std::uint16_t>(kept[i] + 1);
        c.DataVersion = c.FormatVersion = kFigCtrlVersion;
        c.ThumbnailPos = 0;
        ar.Write(&c, sizeof(c));
        std::memcpy(c.CurLayer, kept, sizeof(kept));
        return;
    }

    auto* bytes = reinterpret_cast<std::uint8_t*>(&c);
    ReadOrThrow(ar, bytes, kFigCtrlHeadSize);
    if (std::memcmp(c.Signature, kSignature, sizeof(kSignature)) != 0)
        throw CArchiveException(CArchiveException::badIndex, kClassName);
    c.LCID = 0;
    c.ThumbnailPos = 0;
    if (!IsReadableVersion(c.FormatVersion))
        throw CArchiveException(CArchiveException::badSchema, kClassName);
    if (c.FormatVersion < kFigCtrlVersion) {
        std::uint8_t image[kFigCtrlHeadSize + kFigCtrlOldBodySize] = {};
        ReadOrThrow(ar, image + kFigCtrlHeadSize, kFigCtrlOldBodySize);
        ConvertOldBody(image, c);
    } else {
        ReadOrThrow(ar, bytes + kFigCtrlHeadSize, kFigCtrlBodySize);
    }
    ErrorDist = std::pow(0.1, c.ErrorDistCol);

    c.DrawInfo.DrawMask |= kDrawMaskLoaded;
    // The draw mask object takes the loaded filter.
    const ::DrawInfo loaded = c.DrawInfo;
    SetDrawInfo(&loaded);
    SysPenInfo* sys = c.ColorInfo.SysPen;
    // Figures from before the inactive-layer colour draw those layers as pen 4 did.
    if (static_cast<std::uint16_t>(sys[kInactiveLayerPen].SysPenIndex) == 0xFFFF) {
        sys[kInactiveLayerPen].SysPenIndex = sys[4].SysPenIndex;
        c.DrawInfo.DrawMask &= ~kDrawMaskInactiveLayers;
    }
    if (static_cast<std::uint16_t>(sys[11].SysPenIndex) == 0xFFFF) sys[11].SysPenIndex = sys[5].SysPenIndex;
    for (int i = 0; i < 4; ++i) {
        const std::uint16_t stored = c.CurLayer[i];
        c.CurLayer[i] = stored == 0 ? kNoLayer : static_cast<std::uint16_t>(stored - 1);
    }
    if (c.LCID == 0) c.LCID = kLcidJapanese;
}

// ---- Colours ----

void CQoFigInt::GetColorInfo(ColorInfo* out) const {
    if (out != nullptr) *out = m_FigCtrl.ColorInfo;
}

int CQoFigInt::SetColorInfo(const ColorInfo* in) {
    if (in == nullptr) return 0;
    m_FigCtrl.ColorInfo = *in;
    if (const FigViews* views = GetFig() != nullptr ? GetFig()->GetViews() : nullptr)
        views->EachViewGdi([this](FigGdi& gdi) { UpdateGdi(&gdi, nullptr, 0xFFFFFFFFu); });
    return 1;
}

void CQoFigInt::GetSaveColorInfo(ColorInfo* out) const {
    if (out != nullptr) *out = m_SaveColorInfo;
}

int CQoFigInt::SetSaveColorInfo(const ColorInfo* in) {
    if (in == nullptr) return 0;
    m_SaveColorInfo = *in;
    return 1;
}

int CQoFigInt::UpdateGdi(FigGdi* gdi, const ColorInfo* info, std::uint32_t what) {
    if (gdi == nullptr) return 0;
    gdi->FlushGdi();
    const ColorInfo& colours = info != nullptr ? *info : m_FigCtrl.ColorInfo;
    for (int i = 0; i < 256; ++i) gdi->SetGdiColor(i, colours.Palette[i]);
    gdi->SetGdiBkColor(colours.SysPen[0].SysPenIndex);
    // The figure's own line styles, at its screen resolution.
    if ((what & kUpdateGdiLineStyles) != 0 && GetLineStyleCtrl() != nullptr) GetLineStyleCtrl()->UpdateGdi(gdi, 0);
    return 1;
}

std::uint32_t CQoFigInt::GetColorPalette(int code) const {
    const std::uint32_t colour = m_FigCtrl.ColorInfo.Palette[code & 0xFF];
    return (code & 0x4000) != 0 ? ~colour & 0xFFFFFFu : colour;
}

int CQoFigInt::GetPenColor(int pen) const {
    return IsPen(pen) ? m_FigCtrl.ColorInfo.Pen[pen].PenIndex : 0;
}

int CQoFigInt::GetSystemColor(int code) const {
    if (code < 0) return code;
    if ((code & kSystemColorBit) == 0) return 0;
    const int pen = code & 0xFFFF;
    return IsPen(pen) ? m_FigCtrl.ColorInfo.SysPen[pen].SysPenIndex : 0;
}

void CQoFigInt::SetUsedPenAndColor(int on) {
    if (on)
        m_FigCtrl.Status |= 1u;
    else
        m_FigCtrl.Status &= ~1u;
}

void CQoFigInt::PenAndColorRelationUpdate() {
    const bool on = IsUsedPenAndColor() != 0;
    FigCtrl& c = m_FigCtrl;
    const auto own = [on](std::uint16_t colour) -> std::uint16_t {
        if (!on) return 0;
        return colour == 0 ? 1 : colour;
    };
    c.PntAttr.ColorNo = own(c.PntAttr.ColorNo);
    c.LinAttr.ColorNo = own(c.LinAttr.ColorNo);
    c.ChrInfo.Attr.ColorNo = own(c.ChrInfo.Attr.ColorNo);
    c.DimInfo.LineAttr.ColorNo = own(c.DimInfo.LineAttr.ColorNo);
    c.DimInfo.CharInfo.Attr.ColorNo = own(c.DimInfo.CharInfo.Attr.ColorNo);
    CQoCharStyleCtrl* styles = GetCharStyleCtrl();
    for (int i = 0; styles != nullptr && i < styles->GetCount(); ++i) {
        ChrInfo& info = *static_cast<ChrInfo*>((*styles)[i]);
        if (!on) {
            info.Attr.ColorNo = 0;
        } else if (info.Attr.ColorNo == 0 && IsPen(info.Attr.Pen)) {
            const auto index = static_cast<std::uint16_t>(c.ColorInfo.Pen[info.Attr.Pen].PenIndex);
            info.Attr.ColorNo = static_cast<std::uint16_t>((index & 0xFF) + 1);
        }
    }
}
