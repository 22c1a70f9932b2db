/*
 * Calls the photo tools through function pointers taken from Lorrow.dll and shows a board as a
 * graphic drawn from a rendered JPEG. LoadLorrowLibrary has to run before the exports are used;
 * until then, and after FreeLorrowLibrary, the pointers are null and Call answers with a failure.
 * The binding is one static object shared by all graphics. Within a graphic, a changed layer or a
 * new file sets FRenderNeeded, and the next Draw or clipboard request does the costly render.
 * LoadFromFile renders at once only when the photo's size is unknown.
 */
#include "desktop/photocheck/auth/graphic_svg.h"

#include "desktop/common/files/file_tools.h"
#include "desktop/photocheck/auth/tool_folders.h"
#include "platform/text/text.h"
#include "platform/win/dynlib/dynlib.h"

namespace {

namespace dynlib = platform::win::dynlib;

// The six exports, each empty until bound.
struct LorrowFunctions {
    std::int32_t (*ConvSVGToPicture)(const char*, const char*, const char*, std::int32_t,
                                     std::int32_t) = nullptr;
    std::int32_t (*SaveExtractionJpeg)(const char*, const char*, std::int32_t) = nullptr;
    std::int32_t (*GetSizeExportJpeg)(const char*, std::int32_t, std::int32_t*) = nullptr;
    std::int32_t (*CompareSVGFile)(const char*, const char*, std::int32_t, std::int32_t*) = nullptr;
    std::int32_t (*GetJpegFileHash)(const char*, std::int32_t, char*, std::int32_t,
                                    std::int32_t*) = nullptr;
    std::int32_t (*GetJpegImageSize)(const char*, std::int32_t, std::int32_t*,
                                     std::int32_t*) = nullptr;
};

struct LorrowBinding {
    dynlib::ModuleHandle module = nullptr;
    bool loaded = false;
    LorrowFunctions f;

    // Unit finalization frees the library.
    ~LorrowBinding() {
        // FreeLorrowLibrary clears the flag, so the library is not freed a second time at exit.
        if (loaded) dynlib::FreeLibrary(module);
    }
};

LorrowBinding& Binding() {
    static LorrowBinding binding;
    return binding;
}

template <class F>
void Bind(F*& slot, const char* name) {
    slot = reinterpret_cast<F*>(dynlib::GetProcAddress(Binding().module, name));
}

// Calls an export under the floating-point guard; a missing one, or one that throws,
// gives the failure code.
template <class F, class... A>
std::int32_t Call(F* function, A... arguments) {
    // The callers here take 0 alone as success, so -1000 reads as a failure like any other code.
    if (!function) return -1000;
    return dynlib::CallOutside<std::int32_t>(-1000, [&] { return function(arguments...); });
}

}  // namespace

bool LoadLorrowLibrary() {
    LorrowBinding& b = Binding();
    if (b.loaded) return true;
    b.module = dynlib::LoadLibrary(GetToolFolder() + "Lorrow.dll");
    if (!b.module) return false;
    b.loaded = true;
    Bind(b.f.ConvSVGToPicture, "ConvSVGToPicture");
    Bind(b.f.SaveExtractionJpeg, "SaveExtractionJpeg");
    Bind(b.f.GetSizeExportJpeg, "GetSizeExportJpeg");
    Bind(b.f.CompareSVGFile, "CompareSVGFile");
    Bind(b.f.GetJpegFileHash, "GetJpegFileHash");
    Bind(b.f.GetJpegImageSize, "GetJpegImageSize");
    return true;
}

void FreeLorrowLibrary() {
    LorrowBinding& b = Binding();
    if (!b.loaded) return;
    dynlib::FreeLibrary(b.module);
    b.module = nullptr;
    b.loaded = false;
    // The old pointers lead into unloaded code; reset to null, they make later calls fail in Call
    // instead of jumping there.
    b.f = LorrowFunctions{};
}

std::int32_t TGraphicSVG::ExportSize(const std::string& SvgFile, std::int32_t Kind) {
    std::int32_t size = 0;
    if (Call(Binding().f.GetSizeExportJpeg, SvgFile.c_str(), Kind, &size) != 0) return 0;
    return size;
}

bool TGraphicSVG::SameBoardImage(const std::string& FirstSvgFile, const std::string& SecondSvgFile,
                                 std::int32_t Kind) {
    // The call must succeed and the answer must be 1, so a failed comparison reads as different
    // images.
    std::int32_t same = 0;
    return Call(Binding().f.CompareSVGFile, FirstSvgFile.c_str(), SecondSvgFile.c_str(), Kind,
                &same) == 0 &&
           same == 1;
}

bool TGraphicSVG::BoardImageDigest(const std::string& SvgFile, std::int32_t Kind,
                                   std::int32_t& Size, std::string& Digest) {
    char buffer[256] = {};
    std::int32_t size = 0;
    Size = 0;
    Digest.clear();
    if (Call(Binding().f.GetJpegFileHash, SvgFile.c_str(), Kind, buffer, 255, &size) != 0)
        return false;
    // The first byte is the text's length and the text follows: 3, 'a', 'b', 'c' gives "abc". The
    // cast to unsigned char keeps lengths of 128 and more from turning negative, and the longest,
    // 255, ends exactly at the buffer's last byte.
    Digest.assign(buffer + 1, static_cast<unsigned char>(buffer[0]));
    Size = size;
    return true;
}

bool TGraphicSVG::BoardImageSize(const std::string& SvgFile, std::int32_t Kind,
                                 std::int32_t& Height, std::int32_t& Width) {
    std::int32_t width = 0, height = 0;
    // The export takes width before height, the reverse of this method's parameters, so the order
    // of the two pointers matters.
    bool ok = Call(Binding().f.GetJpegImageSize, SvgFile.c_str(), Kind, &width, &height) == 0;
    Width = ok ? width : 0;
    Height = ok ? height : 0;
    return ok;
}

bool TGraphicSVG::ExtractBoardImage(const std::string& SvgFile, const std::string& OutputFile,
                                    std::int32_t Kind) {
    return Call(Binding().f.SaveExtractionJpeg, SvgFile.c_str(), OutputFile.c_str(), Kind) == 0;
}

const vcl::TGraphicClassInfo TGraphicSVG::ClassInfo{"TGraphicSVG", &TCustomGraphic::ClassInfo,
                                                    &vcl::MakeGraphic<TGraphicSVG>};

TGraphicSVG::TGraphicSVG() = default;
TGraphicSVG::~TGraphicSVG() = default;

void TGraphicSVG::RegisterGraphicClass() {
    RegisterFormat("SVG", "SVG ファイル", true, &ClassInfo);
}

void TGraphicSVG::Assign(vcl::TPersistent* Source) {
    if (auto* other = dynamic_cast<TGraphicSVG*>(Source)) {
        FFileName = other->FFileName;
        FRenderNeeded = true;
        return;
    }
    TCustomGraphic::Assign(Source);
}

void TGraphicSVG::LoadFromFile(const std::string& FileName) {
    // An empty name on a new graphic also ends here, because it equals the empty FFileName.
    if (platform::text::ToLowerAscii(FileName) == platform::text::ToLowerAscii(FFileName)) return;
    FFileName = FileName;
    FLayers.assign(3, true);
    FRenderNeeded = true;
    std::int32_t height = 0, width = 0;
    BoardImageSize(FileName, 1, height, width);
    FPhotoHeight = height;
    FPhotoWidth = width;
    FHeight = height;
    FWidth = width;
    if (height == 0 || width == 0) Render();
}

bool TGraphicSVG::GetLayerVisible(int Index) const {
    return Index < 0 || Index >= static_cast<int>(FLayers.size()) ||
           FLayers[static_cast<std::size_t>(Index)];
}

void TGraphicSVG::SetLayerVisible(int Index, bool Visible) {
    if (Index < 0 || GetLayerVisible(Index) == Visible) return;
    // Only hiding gets here for a missing index, since that index already counts as visible.
    // Hiding 5 with three flags grows the list to six: 3 and 4 are filled in as visible and 5
    // becomes hidden.
    if (Index >= static_cast<int>(FLayers.size()))
        FLayers.resize(static_cast<std::size_t>(Index) + 1, true);
    FLayers[static_cast<std::size_t>(Index)] = Visible;
    FRenderNeeded = true;
}

bool TGraphicSVG::ConvertToPicture(const std::string& SvgFile, const std::string& OutputFile,
                                   bool KeepAsIs, bool Extract) {
    if (!FileExistsEx(SvgFile)) return false;
    if (Extract) return ExtractBoardImage(SvgFile, OutputFile, 1);
    // Layers 0, 1 and 2 weigh 1, 2 and 4: with only the annotation hidden the mask is 1 + 4 = 5.
    // With KeepAsIs it stays 0 and the conversion ignores it.
    std::int32_t mask = 0;
    if (!KeepAsIs)
        mask = (GetLayerVisible(0) ? 1 : 0) + (GetLayerVisible(1) ? 2 : 0) +
               (GetLayerVisible(2) ? 4 : 0);
    std::string folder = GetConverterFolder();
    // A result of 0 does not tell whether the converter itself succeeded, so the output file must
    // exist as well.
    return Call(Binding().f.ConvSVGToPicture, folder.c_str(), SvgFile.c_str(), OutputFile.c_str(),
                mask, static_cast<std::int32_t>(KeepAsIs)) == 0 &&
           FileExistsEx(OutputFile);
}

// Renders the board into a temporary JPEG and takes it as the picture; on failure
// nothing changes and the next drawing tries again.
void TGraphicSVG::Render() {
    // The old picture goes first; after a failure FPicture is null and Draw falls back to the base
    // class.
    FPicture.reset();
    std::string temporary = CreateTempFileName("Fen", ".jpg");
    if (temporary.empty()) return;
    if (ConvertToPicture(FFileName, temporary, KeepAsIs, false)) {
        auto picture = std::make_unique<vcl::TJPEGImage>();
        try {
            picture->LoadFromFile(temporary);
            // Reached only after a complete load. A file that cannot be read as a JPEG throws
            // before this, so FRenderNeeded stays true and the sizes keep their values.
            FPicture = std::move(picture);
            FHeight = FPicture->Height();
            FWidth = FPicture->Width();
            FRenderNeeded = false;
        } catch (const vcl::Exception&) {
        }
    }
    ForceDeleteFile(temporary);
}

void TGraphicSVG::Draw(vcl::TCanvas* ACanvas, const RECT& Rect) {
    if (FRenderNeeded && !FFileName.empty()) Render();
    if (FPicture)
        FPicture->Draw(ACanvas, Rect);
    else
        TCustomGraphic::Draw(ACanvas, Rect);
}

void TGraphicSVG::SaveToClipboardFormat(WORD* Format, std::uintptr_t* Data) {
    if (FRenderNeeded && !FFileName.empty()) Render();
    if (FPicture)
        FPicture->SaveToClipboardFormat(Format, Data);
    else
        TCustomGraphic::SaveToClipboardFormat(Format, Data);
}

int SvgPictureHeight(const TGraphicSVG& Graphic) {
    // The photo's size is preferred because Render overwrites Height with that of the rendered
    // picture; 0 means that no photo has been sized.
    return Graphic.PhotoHeight() != 0 ? Graphic.PhotoHeight() : Graphic.Height();
}

int SvgPictureWidth(const TGraphicSVG& Graphic) {
    return Graphic.PhotoWidth() != 0 ? Graphic.PhotoWidth() : Graphic.Width();
}
