/*
 * Turns the text lines of a drawing file into a figure that can be painted. A change of the
 * inherited line list arrives in Changed, which calls Parse once there are more than three lines;
 * Parse splits off the header, copies the figure lines into FParts and works out extents and
 * sizes. Draw takes the figure from FParts without parsing again, so the line list and FParts have
 * to stay in step.
 */
#include "desktop/photocheck/graphic_ybw.h"

#include "desktop/common/graphics/ext_canvas.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/picture_graphics.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/vcl/rtl/exceptions.h"

const vcl::TGraphicClassInfo TGraphicYBW::ClassInfo{"TGraphicYBW", &TGraphicZu::ClassInfo,
                                                    &vcl::MakeGraphic<TGraphicYBW>};

namespace {

// The figure is held apart from the file's lines; this keeps the parse out of the base's
// constructor, which runs before the figure exists.
std::unique_ptr<TDrawParts> NewParts() {
    auto parts = std::make_unique<TDrawParts>();
    // Draw hands in the box itself through SetExtents, either the stored extents or the paper.
    parts->ExternalExtents = true;
    return parts;
}

}  // namespace

TGraphicYBW::TGraphicYBW() : FParts(NewParts()) {}

TGraphicYBW::~TGraphicYBW() = default;

void TGraphicYBW::RegisterFormats() {
    RegisterFormat("ybw", "Quenby CAD 図面ファイル", false, &ClassInfo);
}

// A null Source also passes the first test: the base resets, then the figure is cleared here. A
// source of another class is left to the base, whose copied lines come back through Changed. For
// another TGraphicYBW the figure and extents copied below replace what that parse gave.
void TGraphicYBW::Assign(vcl::TPersistent* Source) {
    auto* other = dynamic_cast<TGraphicYBW*>(Source);
    if (Source && !other) {
        TGraphicZu::Assign(Source);
        return;
    }
    if (other == this) return;
    TGraphicZu::Assign(Source);
    if (!other) {
        ExtentMin = ExtentMax = {0, 0};
        FParts->Lines.Clear();
        FParts->DrawLines.Clear();
        FParts->PaperWidth = FParts->PaperHeight = 0;
        return;
    }
    ExtentMin = other->ExtentMin;
    ExtentMax = other->ExtentMax;
    FParts->Lines.Assign(&other->FParts->Lines);
    FParts->DrawLines.Clear();
    FParts->PaperWidth = other->FParts->PaperWidth;
    FParts->PaperHeight = other->FParts->PaperHeight;
}

void TGraphicYBW::LoadFromFile(const std::string& FileName) {
    TGraphicZu::LoadFromFile(FileName);
    // Exactly four characters are cut, which fits a dot and three letters: "plan.ybw" gives
    // "plan\".
    FParts->PictureFolder = (FileName.size() >= 4 ? FileName.substr(0, FileName.size() - 4) : std::string()) + "\\";
}

void TGraphicYBW::Changed() {
    if (FParts && Lines().Count() > 3) {
        try {
            Parse();
        } catch (const vcl::Exception&) {
            // A file whose count or figure lines do not hold together shows nothing.
            FParts->Lines.Clear();
            FParts->DrawLines.Clear();
            FParts->PaperWidth = FParts->PaperHeight = 0;
            ExtentMin = ExtentMax = {0, 0};
            FHeight = FWidth = FMMHeight = FMMWidth = 0;
            FExtPixelHeight = FExtPixelWidth = 0;
            // Clearing raises Changed again. With no lines left that inner call skips Parse and
            // runs the base's Changed, so this one returns without a second notification.
            Lines().Clear();
            return;
        }
    }
    TGraphicZu::Changed();
}

void TGraphicYBW::Parse() {
    const vcl::TStringList& lines = Lines();
    const int n = vcl::StrToInt(lines[3]);
    // Four header lines come first, so a file of five lines allows a count of at most 1. The check
    // stands before the first field is written.
    if (n < 0 || n > lines.Count() - 4) throw vcl::EConvertError("figure lines missing");
    Title = lines[0];
    DataNo = vcl::StrToIntDef(lines[1], -1);
    FParts->DrawLines.Clear();
    FParts->Lines.Clear();
    for (int i = 0; i < n; ++i) FParts->Lines.Add(lines[4 + i]);
    // Integer division drops the fraction: 29750 gives 297, which is 29.7 mm in units of 0.1 mm.
    FParts->PaperWidth = ReadN5(lines[2], 1) / 100;
    FParts->PaperHeight = ReadN5(lines[2], 6) / 100;

    // Measuring needs a canvas, so a small scratch bitmap lends one; it is handed back before the
    // bitmap goes out of scope.
    vcl::TBitmap bitmap;
    bitmap.SetSize(16, 16);
    FParts->PrepareCanvas(bitmap.Canvas(), 0, 0, 0, 15, 15);
    FParts->GetExtents(ExtentMin, ExtentMax);
    FParts->PrepareCanvas(nullptr, 0, 0, 0, 15, 15);

    // Pixels per 0.1 mm. At 96 pixels per inch a paper width of 297 gives 112.25, rounded to 112.
    const double p = vcl::Screen()->PixelsPerInch() / 254.0;
    FWidth = RoundHalfAway(FParts->PaperWidth * p);
    FHeight = RoundHalfAway(FParts->PaperHeight * p);
    FExtPixelWidth = RoundHalfAway(p * (ExtentMax.X - ExtentMin.X));
    FExtPixelHeight = RoundHalfAway(p * (ExtentMax.Y - ExtentMin.Y));
    FMMWidth = FParts->PaperWidth * 10;
    FMMHeight = FParts->PaperHeight * 10;
}

void TGraphicYBW::Draw(vcl::TCanvas* ACanvas, const RECT& Rect) {
    TCustomGraphic::Draw(ACanvas, Rect);
    if (GetEmpty()) return;
    TDrawParts& parts = *FParts;
    // The last two arguments are the last pixels inside the box, while Rect's right and bottom lie
    // one past it.
    parts.PrepareCanvas(ACanvas, 0, Rect.left, Rect.top, Rect.right - 1, Rect.bottom - 1);
    if (UseExtents) parts.SetExtents(ExtentMin, ExtentMax);
    else parts.SetExtents({0, 0}, {static_cast<double>(parts.PaperWidth), static_cast<double>(parts.PaperHeight)});
    parts.ColorMode = ColorMode;
    vcl::TStringList kept;
    // Texts are hidden by painting a filtered copy of the figure. A 'T' record is dropped together
    // with its continuation lines; other records take theirs along unexamined, so a continuation
    // that happens to begin with 'T' is not mistaken for a record.
    if (!ShowTexts) {
        kept.Assign(&parts.Lines);
        vcl::TStringList shown;
        for (int i = 0; i < kept.Count(); ++i) {
            const std::string& line = kept.Strings(i);
            const char code = line.empty() ? '\0' : line[0];
            if (code == 'T') {
                i += FigureContinuations(code);
                continue;
            }
            shown.Add(line);
            for (int k = 0; k < FigureContinuations(code) && i + 1 < kept.Count(); ++k) shown.Add(kept.Strings(++i));
        }
        parts.Lines.Assign(&shown);
    }
    try {
        // With the exception caught here, the full figure is still put back and the canvas
        // released below.
        parts.Draw();
    } catch (const vcl::Exception&) {
        // The paint keeps what it drew.
    }
    if (!ShowTexts) parts.Lines.Assign(&kept);
    // The output canvas belongs to the caller.
    parts.PrepareCanvas(nullptr, 0, Rect.left, Rect.top, Rect.right - 1, Rect.bottom - 1);
}
