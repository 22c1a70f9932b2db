/*
 * Previews a TIFF file from one of two sources. Loading first has the outside converter write a
 * JPEG copy, and hands the file to the inherited imaging kit when that gives no picture. Whether
 * FJpeg is set then decides who answers for emptiness, sizes and drawing, so each of these methods
 * has to make the same test.
 */
#include "desktop/photocheck/graphic_tiff.h"

#include "desktop/common/files/file_tools.h"
#include "desktop/common/system/win_sys.h"
#include "desktop/photocheck/auth/tool_folders.h"
#include "platform/win/process/process.h"

namespace GraphicTIFF {

namespace {

// A converter that has not ended by then is ended: the preview falls back to the kit.
constexpr std::uint32_t kConverterTimeout = 120000;

}  // namespace

const vcl::TGraphicClassInfo TGraphicTIFF::ClassInfo{"TGraphicTIFF", &TGraphicIK5::ClassInfo,
                                                     &vcl::MakeGraphic<TGraphicTIFF>};

std::vector<std::string> ConvertArguments(const std::string& Converter, const std::string& Tiff,
                                          const std::string& Jpeg) {
    // The suffix picks the page, as in "scan.tif[0]". Without it the converter would write a file
    // for each page under numbered names, and none under the expected one.
    return {Converter, Tiff + "[0]", Jpeg};
}

TGraphicTIFF::TGraphicTIFF() {
    // These kinds are added to those the base class already accepts.
    for (int kind = 8; kind <= 13; ++kind) FAcceptedTypes.set(static_cast<std::size_t>(kind));
}

TGraphicTIFF::~TGraphicTIFF() = default;

void TGraphicTIFF::RegisterFormats() {
    RegisterFormat("TIF", "TIFF ファイル", true, &ClassInfo);
    RegisterFormat("TIFF", "TIFF ファイル", true, &ClassInfo);
}

bool TGraphicTIFF::GetEmpty() const {
    return FJpeg ? FJpeg->GetEmpty() : TGraphicIK5::GetEmpty();
}
int TGraphicTIFF::GetWidth() const {
    return FJpeg ? FJpeg->GetWidth() : TGraphicIK5::GetWidth();
}
int TGraphicTIFF::GetHeight() const {
    return FJpeg ? FJpeg->GetHeight() : TGraphicIK5::GetHeight();
}

void TGraphicTIFF::LoadFromFile(const std::string& FileName) {
    // The old copy goes first: if it stayed, a failed conversion would go on showing the previous
    // file.
    FJpeg.reset();
    const std::string jpeg = CreateTempFileName("Fen", ".jpg");
    // With nothing under the name before the run, a file found there afterwards is the converter's
    // own.
    if (FileExistsEx(jpeg)) DeleteFileWait(jpeg, 10);
    const std::string converter = FindToolProgram(
        GetConverterFolder(), "magick", platform::win::process::ImageMagickProgram());
    const bool ran = !converter.empty() && !jpeg.empty() &&
                     RunProgramHidden(ConvertArguments(converter, FileName, jpeg), kConverterTimeout);
    // A copy the converter left broken gives none: the kit reads the file instead.
    if (ran && FileExistsEx(jpeg)) FJpeg = LoadJpegFile(jpeg);
    if (!jpeg.empty()) DeleteFileWait(jpeg, 10);
    if (FJpeg) {
        // Drops what the kit holds from an earlier file. It comes before the new sizes and name
        // are stored, so that it cannot undo them.
        Reset();
        FWidth = FJpeg->GetWidth();
        FHeight = FJpeg->GetHeight();
        FFileName = FileName;
        return;
    }
    TGraphicIK5::LoadFromFile(FileName);
}

void TGraphicTIFF::Draw(vcl::TCanvas* ACanvas, const RECT& Rect) {
    if (FJpeg) {
        if (ACanvas) ACanvas->StretchDraw(Rect, FJpeg.get());
        return;
    }
    TGraphicIK5::Draw(ACanvas, Rect);
}

void TGraphicTIFF::SaveToClipboardFormat(WORD* Format, std::uintptr_t* Data) {
    // Goes through Draw into a bitmap of the full size, so the clipboard gets a bitmap from either
    // source.
    vcl::TBitmap picture;
    picture.SetSize(GetWidth(), GetHeight());
    Draw(picture.Canvas(), RECT{0, 0, GetWidth(), GetHeight()});
    picture.SaveToClipboardFormat(Format, Data);
}

}  // namespace GraphicTIFF
