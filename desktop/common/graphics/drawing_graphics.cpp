/*
 * Drawing files appear as picture objects, while the actual reading and drawing is done by a CAD
 * library that holds figures in numbered slots. TGraphicGHT keeps a file name, a size and at most
 * one slot; when slots run out, the graphic unused longest loses its slot and loads again at its
 * next Draw. TGraphicQVX, TGraphicCAD and TGraphicPov build on it with their own file types and
 * settings. Pen options come from the registry into shared globals, and many library switches take
 * no figure number, so they are set again around each use.
 */
#include "desktop/common/graphics/drawing_graphics.h"

#include <algorithm>

#include "desktop/common/bindings/graphic_cad_library.h"
#include "desktop/common/settings/ext_registry.h"
#include "platform/text/text.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/rtl/convert.h"

bool QvxWhiteFill = false;
// Read at every TGraphicPov::Draw, so a new value shows at the next drawing without a reload.
COLORREF PreviewBackColor = 0;
TDxfPenSettings DxfPenSettings;
std::array<TDxfPen, 15> DxfPens{};

namespace {

// The graphics alive, without ownership: the constructor adds, the destructor removes. The order
// is that of use, least recent first, and LoadFromFile relies on it to choose who gives up a slot.
// A static local is built at the first call, so even a graphic made during static initialisation
// finds it ready.
std::vector<TGraphicGHT*>& Graphics() {
    static std::vector<TGraphicGHT*> graphics;
    return graphics;
}

TGraphicCadLibrary& Library() {
    return GetGraphicCadLibrary();
}

GCDLL_HWND ApplicationWindow() {
    // The cast to QWidget comes first because it may shift the pointer to that base;
    // reinterpreting the form pointer directly would skip this adjustment.
    return reinterpret_cast<GCDLL_HWND>(static_cast<QWidget*>(vcl::Application()->MainForm));
}

GCDLL_HDC DcOf(vcl::TCanvas* Canvas) {
    return reinterpret_cast<GCDLL_HDC>(Canvas->Handle());
}

// The "DXFPEN" section directly under the brand key.
struct DxfPenStore {
    DxfPenStore() : registry(nullptr) {
        registry.UseAppName = false;
        registry.SetSection("DXFPEN");
    }
    TExtRegistry registry;
};

// The index is the pen number. The values are text so that they can stand in for a registry string
// and pass through the same conversion; each must parse, since StrToInt is the last resort.
const char* const kDefaultPenColours[15] = {"$00FF0000", "$000000FF", "$00FF00FF", "$0000FF00",
                                            "$00FFFF00", "$0000FFFF", "$00000000", "$00800000",
                                            "$00000080", "$00800080", "$00008000", "$00808000",
                                            "$00008080", "$00808080", "$00C0C0C0"};

}  // namespace

const std::vector<TGraphicGHT*>& DrawingGraphics() {
    return Graphics();
}

void LoadDxfPenSettings() {
    DxfPenStore store;
    for (int i = 0; i < 15; ++i) {
        const std::string n = std::to_string(i);
        DxfPens[i].Width = store.registry.ReadInteger("LW" + n, 1);
        // One bad colour must not stop every drawing preview: it takes its default.
        std::int32_t colour = 0;
        std::string text;
        try {
            text = store.registry.ReadString("LC" + n, kDefaultPenColours[i]);
        } catch (const std::exception&) {
            text = kDefaultPenColours[i];
        }
        // Covers text that was read but is no number: if LC3 holds "red", pen 3 takes entry 3,
        // "$0000FF00".
        if (!vcl::TryStrToInt(text, colour)) colour = vcl::StrToInt(kDefaultPenColours[i]);
        DxfPens[i].Color = colour;
    }
    ApplyDxfPenOptions();
}

void ApplyDxfPenOptions() {
    DxfPenStore store;
    TExtRegistry& r = store.registry;
    TDxfPenSettings& s = DxfPenSettings;
    s.CompMode = r.ReadBool("CompMode", false);
    // The cast keeps the low 8 bits, so a stored 256 becomes 0.
    s.DrawOrder = static_cast<std::uint8_t>(r.ReadInteger("DrawOrder", 0));
    s.MonoTone = r.ReadBool("MonoTone", false);
    s.FillElem = r.ReadBool("FillElem", false);
    s.PenWidth = r.ReadBool("PenWidth", false);
    s.WidthDetail = r.ReadBool("WidthDetail", true);
    // Unlike the other options, a missing entry keeps the value already in force instead of a
    // fixed default.
    s.LayDrawMode = static_cast<std::uint8_t>(r.ReadInteger("LayDrawMode", s.LayDrawMode));
    TGraphicCadLibrary& library = Library();
    library.GcdllSetDrawOrder(0, s.DrawOrder);
    library.GcdllSetMonoTone(0, s.MonoTone);
    library.GcdllSetDrawFillElem(0, s.FillElem);
    library.GcdllSetDisplayPenWidth(s.PenWidth);
    library.GcdllSetPenWidthDetail(s.WidthDetail);
    library.GcdllSetLayerDrawMode(0, s.LayDrawMode);
}

// ---- TGraphicGHT ----

const vcl::TGraphicClassInfo TGraphicGHT::ClassInfo{"TGraphicGHT", &TCustomGraphic::ClassInfo,
                                                    &vcl::MakeGraphic<TGraphicGHT>};

// The library is loaded first because the pen settings end in calls to it. The settings are read
// again for every new graphic, which overwrites changes made only in the globals. FFigNo is -1
// before Reset, so there is no slot to close.
TGraphicGHT::TGraphicGHT() {
    LoadGraphicCadLibrary();
    LoadDxfPenSettings();
    Graphics().push_back(this);
    FFigNo = -1;
    FBkColorIndex = -1;
    Reset();
}

TGraphicGHT::~TGraphicGHT() {
    Reset();
    auto& list = Graphics();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TGraphicGHT::RegisterFormats() {
    RegisterFormat("ght", "ミルダン CAD 図面ファイル", false, &ClassInfo);
}

// Slot 0 is valid and -1 means none. Clearing the file name makes the graphic forget its drawing,
// whereas one that merely lost its slot keeps name and size. FReadFaults is left alone, so the
// count can still be read after a failed load.
void TGraphicGHT::Reset() {
    if (FFigNo >= 0) Library().GcdllClose(FFigNo);
    FHeight = FWidth = 0;
    FFigNo = -1;
    FBkColorIndex = -1;
    FFileName.clear();
    FMatching = true;
    SetTransparent(true);
    FPenWidthDetail = Library().GcdllIsPenWidthDetail();
}

void TGraphicGHT::MoveToEnd() {
    auto& list = Graphics();
    auto it = std::find(list.begin(), list.end(), this);
    // Rotating by one keeps the order of the others: with A used, A B C becomes B C A.
    if (it != list.end()) std::rotate(it, it + 1, list.end());
}

// The slot is not copied, so no two graphics close the same one. The copy has the file name, loads
// into its own slot when first drawn, and keeps the copied size because the name already matches.
void TGraphicGHT::Assign(vcl::TPersistent* Source) {
    auto* other = AssignStart<TGraphicGHT>(Source, [this] { Reset(); });
    if (!other) return;
    FHeight = other->FHeight;
    FWidth = other->FWidth;
    FFileName = other->FFileName;
    FBkColorIndex = other->FBkColorIndex;
    FMatching = other->FMatching;
    FReadFaults = other->FReadFaults;
    SetTransparent(other->GetTransparent());
    SetPenWidthDetail(other->FPenWidthDetail);
}

void TGraphicGHT::LoadFromFile(const std::string& FileName) {
    TGraphicCadLibrary& library = Library();
    if (FFigNo == -1) FFigNo = library.GcdllGetFreeFigNo();
    MoveToEnd();
    // No slot to be had: the least recently used graphic that holds one gives it up.
    auto& list = Graphics();
    // MoveToEnd has put this graphic last, and the bound i + 1 leaves the last entry out, so it
    // cannot evict itself. With A (no slot), B (slot 3) and this one, A is passed over and B is
    // closed; the loop ends as soon as a slot is free.
    for (std::size_t i = 0; FFigNo == -1 && i + 1 < list.size(); ++i) {
        TGraphicGHT* other = list[i];
        if (other->FFigNo < 0) continue;
        library.GcdllClose(other->FFigNo);
        other->FFigNo = -1;
        FFigNo = library.GcdllGetFreeFigNo();
    }
    const bool loaded = library.GcdllLoad(FFigNo, platform::text::ToUtf16(FileName));
    // Asked before a failed load gives up the slot, which forgets the count.
    FReadFaults = library.GcdllGetReadFaults(FFigNo);
    if (!loaded) {
        Reset();
        return;
    }
    // The same file again, as after losing the slot: size and background index are still right.
    if (!FFileName.empty() && FFileName == FileName) return;
    FBkColorIndex = library.GcdllSetBkColor(FFigNo, 0x00FFFFFF);
    HDC screen = GetDC(nullptr);
    // Pixels per millimetre: at 96 dpi about 3.78, so an extent of 210 gives some 794 pixels
    // before fitting.
    const double scale = GetDeviceCaps(screen, LOGPIXELSY) / 25.4;
    ReleaseDC(nullptr, screen);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    GetExtent(x0, y0, x1, y1);
    library.GcdllSetBkColor(FFigNo, 0x00FFFFFF);
    std::tie(FWidth, FHeight) = FitPictureSize(x1 - x0, y1 - y0, scale);
    // Hundredths of a millimetre: 210 becomes 21000.
    FMMWidth = RoundPixel((x1 - x0) * 100);
    FMMHeight = RoundPixel((y1 - y0) * 100);
    FFileName = FileName;
}

void TGraphicGHT::Draw(vcl::TCanvas* ACanvas, const RECT& Rect) {
    if (FFigNo < 0)
        LoadFromFile(FFileName);
    else
        MoveToEnd();
    // The mode belongs to the library, not to a figure, so each drawing sets its own.
    Library().GcdllSetBkReverseMode(BkReverse() ? 1 : 0);
    TCustomGraphic::Draw(ACanvas, Rect);
    DrawFigure(ACanvas, Rect);
}

void TGraphicGHT::DrawFigure(vcl::TCanvas* ACanvas, const RECT& Rect) {
    if (FMatching)
        Library().GcdllMatching(FFigNo, ApplicationWindow(), DcOf(ACanvas), Rect);
    else
        Library().GcdllDraw(FFigNo, ApplicationWindow(), DcOf(ACanvas), Rect);
}

bool TGraphicGHT::GetExtent(double& X0, double& Y0, double& X1, double& Y1) {
    return Library().GcdllGetElemMinMax(FFigNo, X0, Y0, X1, Y1);
}

// No figure number goes along, so the last graphic to set this decides for all; Assign does so
// too.
void TGraphicGHT::SetPenWidthDetail(bool Value) {
    FPenWidthDetail = Value;
    Library().GcdllSetPenWidthDetail(Value);
}

// Splits the pairs into two lists matched by index, keeping order and duplicates. They go to the
// figure in the current slot and are not stored here, so the drawing must be loaded first.
void TGraphicGHT::SetFillTexts(const std::vector<std::pair<std::string, int>>& Texts) {
    std::vector<std::string> texts;
    std::vector<std::int32_t> values;
    for (const auto& [text, value] : Texts) {
        texts.push_back(text);
        values.push_back(value);
    }
    Library().GcdllSetFillTexts(FFigNo, texts, values, static_cast<int>(texts.size()));
}

// ---- TGraphicQVX ----

const vcl::TGraphicClassInfo TGraphicQVX::ClassInfo{"TGraphicQVX", &TGraphicGHT::ClassInfo,
                                                    &vcl::MakeGraphic<TGraphicQVX>};

void TGraphicQVX::RegisterFormats() {
    RegisterFormat("QVX", "クエネット 図面ファイル", false, &ClassInfo);
}

// The library takes this switch without a figure number; returning it to false keeps it from
// affecting files loaded afterwards.
void TGraphicQVX::LoadFromFile(const std::string& FileName) {
    Library().GcdllSetWhiteFillWhiteDraw(QvxWhiteFill);
    TGraphicGHT::LoadFromFile(FileName);
    Library().GcdllSetWhiteFillWhiteDraw(false);
}

void TGraphicQVX::Draw(vcl::TCanvas* ACanvas, const RECT& Rect) {
    Library().GcdllSetWhiteFillWhiteDraw(QvxWhiteFill);
    TGraphicGHT::Draw(ACanvas, Rect);
    Library().GcdllSetWhiteFillWhiteDraw(false);
}

// ---- TGraphicCAD ----

const vcl::TGraphicClassInfo TGraphicCAD::ClassInfo{"TGraphicCAD", &TGraphicGHT::ClassInfo,
                                                    &vcl::MakeGraphic<TGraphicCAD>};

void TGraphicCAD::RegisterFormats() {
    for (const char* ext : {"dwg", "jwc", "jwk", "jww", "jws", "p21", "sfc", "wex"})
        RegisterFormat(ext, "CAD 図面ファイル", false, &ClassInfo);
}

// ---- TGraphicPov ----

const vcl::TGraphicClassInfo TGraphicPov::ClassInfo{"TGraphicPov", &TGraphicGHT::ClassInfo,
                                                    &vcl::MakeGraphic<TGraphicPov>};

TGraphicPov::TGraphicPov() {
    SetDrawBack(true);
}

// Must run after the other classes have registered, or their entries would come back beside these.
// The list covers their ten extensions and adds dxf, p2z and sfz.
void TGraphicPov::RegisterFormats() {
    TGraphicInfo& info = GraphicInfo();
    info.UnregisterClass(&TGraphicQVX::ClassInfo);
    info.UnregisterClass(&TGraphicGHT::ClassInfo);
    info.UnregisterClass(&TGraphicCAD::ClassInfo);
    for (const char* ext : {"qvx", "ght", "dxf", "dwg", "jwc", "jwk", "jww", "jws", "p21", "sfc",
                            "wex", "p2z", "sfz"})
        RegisterFormat(ext, "CAD 図面ファイル", false, &ClassInfo);
}

void TGraphicPov::Draw(vcl::TCanvas* ACanvas, const RECT& Rect) {
    // A graphic that gave up its slot loads first, so that its figure gets the
    // preview's background too.
    if (FFigNo < 0 && !FFileName.empty()) LoadFromFile(FFileName);
    // Set after the load because the colour belongs to the figure in the slot, and a first load
    // sets white.
    SetBkColor(PreviewBackColor);
    SetBkReverseMode(1);
    SetFrameDraw(true);
    TGraphicGHT::Draw(ACanvas, Rect);
}

void TGraphicPov::DrawFigure(vcl::TCanvas* ACanvas, const RECT& Rect) {
    Library().GcdllFit(FFigNo, ApplicationWindow(), DcOf(ACanvas), Rect);
}

// Measures the paper instead of the drawn elements, so empty margins count.
bool TGraphicPov::GetExtent(double& X0, double& Y0, double& X1, double& Y1) {
    return Library().GcdllGetPaperSize(FFigNo, X0, Y0, X1, Y1);
}

int TGraphicPov::SetBkColor(COLORREF Colour) {
    return Library().GcdllSetBkColor(FFigNo, Colour);
}

void TGraphicPov::SetBkReverseMode(int Mode) {
    Library().GcdllSetBkReverseMode(static_cast<std::uint8_t>(Mode));
}

void TGraphicPov::SetDrawBack(bool Value) {
    FDrawBack = Value;
    Library().GcdllSetDrawBack(0, Value);
}

void TGraphicPov::SetFrameDraw(bool Value) {
    FFrameDraw = Value;
    Library().GcdllSetFrameDraw(Value);
}

bool TGraphicPov::GetPaperSize(double& X0, double& Y0, double& X1, double& Y1) {
    return Library().GcdllGetPaperSize(FFigNo, X0, Y0, X1, Y1);
}

// Still gives the bounds of the elements, which GetExtent does not report in this class.
bool TGraphicPov::GetElemMinMax(double& X0, double& Y0, double& X1, double& Y1) {
    return Library().GcdllGetElemMinMax(FFigNo, X0, Y0, X1, Y1);
}

bool TGraphicPov::CadToClient(std::int32_t& Column, std::int32_t& Row, double X, double Y) {
    return Library().GcdllCadToClient(FFigNo, Column, Row, X, Y);
}
