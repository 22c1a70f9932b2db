/*
 * Shows DXF drawings through a CAD viewer whose figures are shared by the live TGraphicDXF_CadView
 * objects. Each object keeps a figure number, its file name and its sizes, and a common list holds
 * the objects from least to most recently used. When no figure is free, loading takes one from the
 * front of that list, and the object that lost it opens its file again at its next Draw.
 * TGraphicDXF loads both its TGraphicGHT base and such a viewer object, and CompMode decides at
 * each call which of the two draws and answers.
 */
#include "desktop/photocheck/graphic_dxf.h"

#include <algorithm>
#include <cmath>

#include "desktop/common/files/file_tools.h"
#include "desktop/photocheck/cad_view.h"

const vcl::TGraphicClassInfo TGraphicDXF_CadView::ClassInfo{"TGraphicDXF_CadView", &TCustomGraphic::ClassInfo,
                                                             &vcl::MakeGraphic<TGraphicDXF_CadView>};
const vcl::TGraphicClassInfo TGraphicDXF::ClassInfo{"TGraphicDXF", &TGraphicGHT::ClassInfo,
                                                    &vcl::MakeGraphic<TGraphicDXF>};

namespace {

// The list does not own the objects: the constructor adds each one and the destructor takes it
// out.
std::vector<TGraphicDXF_CadView*>& Graphics() {
    static std::vector<TGraphicDXF_CadView*> graphics;
    return graphics;
}

}  // namespace

const std::vector<TGraphicDXF_CadView*>& CadViewGraphics() { return Graphics(); }

// ---- TGraphicDXF_CadView ----

TGraphicDXF_CadView::TGraphicDXF_CadView() {
    Graphics().push_back(this);
    Reset();
}

TGraphicDXF_CadView::~TGraphicDXF_CadView() {
    // Gives the figure back to the viewer before the object leaves the list.
    Reset();
    auto& list = Graphics();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TGraphicDXF_CadView::Reset() {
    if (FFigNo >= 0) CloseViewerFigure(FFigNo);
    FFigNo = -1;
    FWidth = FHeight = FMMWidth = FMMHeight = 0;
    FFileName.clear();
    SetTransparent(true);
}

void TGraphicDXF_CadView::MoveToEnd() {
    auto& list = Graphics();
    auto it = std::find(list.begin(), list.end(), this);
    // Moves this one to the end and keeps the order of the rest: A, B, C with B used becomes A, C,
    // B.
    if (it != list.end()) std::rotate(it, it + 1, list.end());
}

// The figure number is not copied, since two objects holding one figure would both close it. The
// copy has the file name and opens a figure of its own when it is first drawn.
void TGraphicDXF_CadView::Assign(vcl::TPersistent* Source) {
    auto* other = AssignStart<TGraphicDXF_CadView>(Source, [this] { Reset(); });
    if (!other) return;
    FWidth = other->FWidth;
    FHeight = other->FHeight;
    FMMWidth = other->FMMWidth;
    FMMHeight = other->FMMHeight;
    FFileName = other->FFileName;
    SetTransparent(other->GetTransparent());
}

void TGraphicDXF_CadView::LoadFromFile(const std::string& FileName) {
    if (FFigNo < 0) FFigNo = GetViewerFreeFigure();
    MoveToEnd();
    // No figure to be had: the least recently used other graphic that holds one gives
    // it up.
    auto& list = Graphics();
    // This object is last after MoveToEnd, so stopping one short keeps it from taking its own
    // place. The object that gives up its figure keeps its file name and sizes, which Draw needs
    // to load it again.
    for (std::size_t i = 0; FFigNo < 0 && i + 1 < list.size(); ++i) {
        TGraphicDXF_CadView* other = list[i];
        if (other->FFigNo < 0) continue;
        CloseViewerFigure(other->FFigNo);
        other->FFigNo = -1;
        FFigNo = GetViewerFreeFigure();
    }
    // On failure the file name goes too, so later draws do not try the file again.
    if (FFigNo < 0 || OpenViewerDxf(FFigNo, FileName) != 0) {
        Reset();
        return;
    }
    // The same file opened again, as after a lost figure, keeps the sizes already measured.
    if (FileName == FFileName) return;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    GetViewerFigureExtents(FFigNo, x0, y0, x1, y1);
    SetViewerView(FFigNo, x0, y0, x1, y1);
    HDC screen = GetDC(nullptr);
    // Pixels per millimetre: 96 dots per inch give about 3.78.
    const double scale = GetDeviceCaps(screen, LOGPIXELSY) / 25.4;
    ReleaseDC(nullptr, screen);
    std::tie(FWidth, FHeight) = FitPictureSize(x1 - x0, y1 - y0, scale);
    // Hundredths of a drawing unit: a width of 210 becomes 21000.
    FMMWidth = RoundPixel((x1 - x0) * 100);
    FMMHeight = RoundPixel((y1 - y0) * 100);
    FFileName = FileName;
}

bool TGraphicDXF_CadView::GetExtents(double& MinX, double& MinY, double& MaxX, double& MaxY) const {
    return FFigNo >= 0 && GetViewerFigureExtents(FFigNo, MinX, MinY, MaxX, MaxY) == 0;
}

void TGraphicDXF_CadView::Draw(vcl::TCanvas* ACanvas, const RECT& Rect) {
    // An empty graphic has no file to open again and must not take another's figure.
    if (FFigNo < 0) {
        if (!FFileName.empty()) LoadFromFile(FFileName);
    } else {
        MoveToEnd();
    }
    TCustomGraphic::Draw(ACanvas, Rect);
    // Checked again because the load above may have failed.
    if (!ACanvas || FFigNo < 0) return;
    HDC dc = ACanvas->Handle();
    // The kind of device is asked for only when the handle differs from the last one.
    if (dc != FDc) {
        FDc = dc;
        FDisplay = GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY;
    }
    const double w = Rect.right - Rect.left, h = Rect.bottom - Rect.top;
    if (h == 0 || FMMHeight == 0) return;
    // The shorter side of the drawing fitted into the rectangle with its proportions.
    const double aspect = double(FMMWidth) / FMMHeight;
    // With aspect 2 in a 100 x 100 rectangle the drawing is 100 wide and 50 high, so s is 50.
    const double s = aspect > w / h ? std::min(w, w / aspect) : std::min(h, h * aspect);
    // Written this way round so that a NaN is turned away as well as zero and negative sizes.
    if (!(s > 0)) return;
    // 0 selects the display formulas below. There s = 1000 gives a line scale of log10(20), about
    // 1.30, and a width scale of about 0.75; a 600 dpi device with s = 6000 gets about 5.72 and
    // 2.21.
    const int d = FDisplay ? 0 : GetDeviceCaps(dc, LOGPIXELSY);
    double lineScale, widthScale;
    if (d > 0) {
        lineScale = d * std::log10(25.4 * s / d + 10) / 254;
        widthScale = d * (std::log10(2.54 * s / d) / 1.5) / 254;
    } else {
        lineScale = std::log10(s / 100 + 10);
        widthScale = 2.5 * std::log10(s / 1000 + 1);
    }
    SetViewerScale(lineScale, widthScale);
    DrawViewerFigure(FFigNo, dc, 0, Rect.left, Rect.top, Rect.right, Rect.bottom);
}

// ---- TGraphicDXF ----

TGraphicDXF::TGraphicDXF() : FCadView(std::make_unique<TGraphicDXF_CadView>()) {}

TGraphicDXF::~TGraphicDXF() = default;

void TGraphicDXF::RegisterFormats() { RegisterFormat("dxf", "DXF ファイル", false, &ClassInfo); }

bool TGraphicDXF::CompMode() { return DxfPenSettings.CompMode != 0; }

void TGraphicDXF::Assign(vcl::TPersistent* Source) {
    TGraphicGHT::Assign(Source);
    auto* other = dynamic_cast<TGraphicDXF*>(Source);
    // Assigning to itself stops here, before the viewer object could be reset while it is its own
    // source.
    if (other == this) return;
    // A drawing of another kind has no viewer figure to copy.
    FCadView->Assign(other ? other->FCadView.get() : nullptr);
}

void TGraphicDXF::LoadFromFile(const std::string& FileName) {
    TGraphicGHT::LoadFromFile(FileName);
    if (!IsCloudPlaceholder(FileName)) FCadView->LoadFromFile(FileName);
    // The base measured before the viewer held this file: the viewer's sizes hold.
    if (CompMode()) {
        // Width, height and the MM sizes are replaced together, so they all describe the same
        // measurement.
        FWidth = FCadView->Width();
        FHeight = FCadView->Height();
        FMMWidth = FCadView->MMWidth();
        FMMHeight = FCadView->MMHeight();
    }
}

void TGraphicDXF::LoadFromStream(vcl::TStream* Stream) {
    TGraphicGHT::LoadFromStream(Stream);
    // Both parts use one stream, so the base is read first, in the order SaveToStream writes them.
    FCadView->LoadFromStream(Stream);
}

void TGraphicDXF::SaveToFile(const std::string& FileName) {
    TGraphicGHT::SaveToFile(FileName);
    FCadView->SaveToFile(FileName);
}

void TGraphicDXF::SaveToStream(vcl::TStream* Stream) {
    TGraphicGHT::SaveToStream(Stream);
    FCadView->SaveToStream(Stream);
}

void TGraphicDXF::Draw(vcl::TCanvas* ACanvas, const RECT& Rect) {
    if (CompMode())
        FCadView->Draw(ACanvas, Rect);
    else
        TGraphicGHT::Draw(ACanvas, Rect);
}

bool TGraphicDXF::GetEmpty() const { return CompMode() ? FCadView->GetEmpty() : TGraphicGHT::GetEmpty(); }

bool TGraphicDXF::GetExtent(double& X0, double& Y0, double& X1, double& Y1) {
    return CompMode() ? FCadView->GetExtents(X0, Y0, X1, Y1) : TGraphicGHT::GetExtent(X0, Y0, X1, Y1);
}
