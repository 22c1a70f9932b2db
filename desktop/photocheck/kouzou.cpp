/*
 * Loads structure drawings from a pair of files and paints them, with a print form underneath on
 * request. LoadFromFiles takes sizes, paper code and form name from the head file, loads the form
 * if UseForm is set, and then fills the list with the figure. Draw lays down the form through
 * DrawFormOverlay before the base paints the figure; the small overrides adjust how the base reads
 * coordinates and arrows and sets pens and fills.
 */
#include "desktop/photocheck/kouzou.h"

#include <cmath>

#include "desktop/common/base/kstring.h"
#include "desktop/common/graphics/ext_canvas.h"
#include "desktop/photocheck/draw_parts.h"
#include "desktop/photocheck/draw_parts_tools.h"
#include "platform/vcl/picture_graphics.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/vcl/rtl/exceptions.h"
#include "platform/vcl/rtl/file_io.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/win/process/process.h"

namespace vcl = platform::vcl;

namespace {

constexpr const char* kFallbackForm = "X990000";

}  // namespace

void TKOZ::PrepareExtCanvas(TExtCanvas* Canvas, int Mode, int Left, int Top, int Right, int Bottom) {
    // All four edges move by one, so the box shifts up and left but keeps its size: 0, 0, 100, 50
    // becomes -1, -1, 99, 49.
    if (Mode == 1) TRKZ::PrepareExtCanvas(Canvas, Mode, Left - 1, Top - 1, Right - 1, Bottom - 1);
    else TRKZ::PrepareExtCanvas(Canvas, Mode, Left, Top, Right, Bottom);
}

// Halves go to the even neighbour: 250 gives 2 and 350 gives 4.
int TKOZ::Units(const std::string& Line, int Column) const { return RoundHalfEven(ReadN5(Line, Column) / 100.0); }

void TKOZ::ReadArrow(const std::string& Line, char Code, double& Length, double& Angle, int& Paint) const {
    // For 'L' the length, angle and paint start at columns 44, 49 and 51, for other codes at 49,
    // 54 and 57. The paint column is therefore not a fixed step from the length.
    const int at = Code == 'L' ? 44 : 49;
    Length = ReadN5(Line, at);
    Angle = ReadDecimal(Line, at + 5, 2);
    Paint = ReadDecimal(Line, Code == 'L' ? 51 : 57, 2);
}

int TKOZ::PenWidth(int Width) const { return RoundHalfEven(Width * Scale); }

void TKOZ::ApplyBrush(COLORREF Colour, vcl::TBrushStyle Style, bool) {
    // The arrowhead flag is ignored, so heads and areas follow the same rule. Mode 1 changes only
    // the colour; mode 2 also turns patterns solid, but leaves a clear brush clear so that
    // unfilled shapes do not cover what lies below.
    if (ColorMode == 1) {
        Colour = TDrawParts::ToGrey(Colour);
    } else if (ColorMode == 2 && Style != vcl::bsClear) {
        Colour = 0xFFFFFF;
        Style = vcl::bsSolid;
    }
    Canvas()->SetFill(Colour, Style);
}

void TKOZ::LoadFromFiles(const std::string& BaseName, vcl::TStrings& Target, int& Height, int& Width) {
    Target.Clear();
    Height = Width = 0;
    const std::string head = CompanionFile(BaseName, "Kz0");
    if (!vcl::FileExists(head)) return;
    try {
        // Target serves twice: it holds the head while the sizes and names are read, and the load
        // of the second file then replaces it with the figure.
        Target.LoadFromFile(head);
        Width = Target.Count() > 1 ? ReadN5(Target[1], 1) : 0;
        Height = Target.Count() > 2 ? ReadN5(Target[2], 1) : 0;
        // A paper code that is not a number throws here, and the catch below empties the drawing.
        PaperCode = vcl::StrToInt(Target.Count() > 4 ? Target[4] : std::string());
        FormName = Target.Count() > 5 ? Target[5] : std::string();
        if (UseForm) LoadForm();
        Target.LoadFromFile(CompanionFile(BaseName, "Kz1"));
    } catch (const vcl::Exception&) {
        // A head or form that cannot be read leaves the drawing empty.
        Target.Clear();
        Height = Width = 0;
    }
}

void TKOZ::LoadForm() {
    std::string folder = FormFolder;
    if (folder.empty()) folder = vcl::ExtractFilePath(platform::win::process::ExecutablePath());
    // The path is appended directly, so a FormFolder set by the caller has to end with a
    // separator.
    folder += "Koz/Prt/Frm/";
    std::string file = folder + FormName + "1.Dat";
    if (!vcl::FileExists(file)) {
        FormName = kFallbackForm;
        file = folder + FormName + "1.Dat";
    }
    FormLines.LoadFromFile(file);
}

void TKOZ::Draw() {
    Canvas()->SetPen(0, 1, R2_COPYPEN, 0xFFFFFFFFu);
    Canvas()->SetFill(0xFFFFFF, vcl::bsClear);
    // UseForm decides whether a form is loaded and ShowForm whether it is painted, so both are
    // needed.
    if (ShowForm && UseForm) {
        Canvas()->ResetAttributes();
        DrawFormOverlay();
    }
    TRKZ::Draw();
}

void TKOZ::DrawFormOverlay() {
    TExtCanvas* canvas = Canvas();
    if (PageWidth == 0 || PageHeight == 0) return;
    double w = BoxRight - BoxLeft, h = BoxBottom - BoxTop;
    if (UnitMode == 1) {
        // Width and height are converted by different divisors before they are compared: 80
        // becomes 11520 across, and 66 becomes 15840 down.
        w = w / 10 * 1440;
        h = h / 6 * 1440;
    }
    // The smaller ratio keeps the page's proportions. A box of 2000 by 1500 and a page of 1000 by
    // 1000 give 1.5, which leaves 500 free across, 250 on each side.
    const double f = std::min(w / PageWidth, h / PageHeight);
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // factors.
    if (!(f > 0) || !std::isfinite(f)) return;
    TDblPoint origin, previous;
    canvas->GetOrigin(origin);
    // The origin is measured in the units in force now, so the factors are kept with it for the
    // conversion at the end.
    const double entryFactorX = canvas->FactorX, entryFactorY = canvas->FactorY;
    int at = 5;
    const int formPaper = FormLines.Count() > 0 ? ParseIntAt(FormLines[0], at) : 0;
    canvas->FitPaper(formPaper, PaperCode);
    // Page units are 0.1 mm; a character cell is 2.54 mm, drawn at 96 pixels per inch.
    const double scale = canvas->Scale * f * 2.54 * 1.0416666666666667;
    if (!(scale > 0) || !std::isfinite(scale)) return;  // a paper of no size
    canvas->SetScale(scale);
    canvas->SetUnits(0);
    // Half the free space centres the page. Box measures are divided by the scale before they are
    // added to the origin, which is in scaled units.
    canvas->SetOrigin(previous, ((w - PageWidth * f) / 2 + BoxOriginX) / scale + origin.X,
                      ((h - PageHeight * f) / 2 + BoxOriginY) / scale + origin.Y);
    canvas->SetUnits(1);
    if (!FormOvr) FormOvr = std::make_unique<TFormOvr>();
    FormOvr->FormColor = 0x808080;
    FormOvr->Draw(FormLines, canvas);
    // The units change first because the origin is converted to them: 100 saved at a factor of 2
    // becomes 50 at a factor of 4.
    canvas->SetUnits(UnitMode == 1 ? 2 : 0);
    // The origin as it was on entry, in the units now in force.
    if (canvas->FactorX != 0 && canvas->FactorY != 0)
        canvas->SetOrigin(previous, origin.X * entryFactorX / canvas->FactorX,
                          origin.Y * entryFactorY / canvas->FactorY);
}

const vcl::TGraphicClassInfo TGraphicKOZ::ClassInfo{"TGraphicKOZ", &TGraphicZu::ClassInfo,
                                                    &vcl::MakeGraphic<TGraphicKOZ>};

namespace {

std::unique_ptr<TRKZ> PreviewDrawing() {
    auto drawing = std::make_unique<TKOZ>();
    // Switched off before anything is loaded, so a print form that cannot be read does not empty
    // the preview.
    drawing->UseForm = false;
    return drawing;
}

}  // namespace

TGraphicKOZ::TGraphicKOZ() : TGraphicRKZ(PreviewDrawing()) {}

void TGraphicKOZ::RegisterFormats() {
    RegisterFormat("kz0", "構造図データファイル", false, &ClassInfo);
    vcl::TPicture::RegisterFileFormat("kz1", "構造図データファイル", &ClassInfo);
    vcl::TPicture::RegisterFileFormat("kz2", "構造図データファイル", &ClassInfo);
}

void TGraphicKOZ::LoadFromFile(const std::string& FileName) {
    TGraphicRKZ::LoadFromFile(FileName);
    const std::string head = CompanionFile(vcl::ChangeFileExt(FileName, ""), "kz0");
    if (!vcl::FileExists(head) || Lines().Count() == 0) return;
    // LoadFromFiles leaves only figure lines in its target, so the head is read again here for the
    // data number; a missing or non-numeric fifth line gives -1.
    vcl::TStringList lines;
    lines.LoadFromFile(head);
    DataNo = lines.Count() > 4 ? vcl::StrToIntDef(lines[4], -1) : -1;
}
