#include "desktop/photocheck/auth/graphic_svg.h"

#include "desktop/common/files/file_tools.h"
#include "desktop/photocheck/auth/tool_folders.h"
#include "platform/win/dynlib/dynlib.h"

namespace {

namespace dynlib = platform::win::dynlib;

// The six exports, each empty until bound.
struct LorrowFunctions {
    std::int32_t (*ConvSVGToPicture)(const char*, const char*, const char*, std::int32_t, std::int32_t) = nullptr;
    std::int32_t (*SaveExtractionJpeg)(const char*, const char*, std::int32_t) = nullptr;
    std::int32_t (*GetSizeExportJpeg)(const char*, std::int32_t, std::int32_t*) = nullptr;
    std::int32_t (*CompareSVGFile)(const char*, const char*, std::int32_t, std::int32_t*) = nullptr;
    std::int32_t (*GetJpegFileHash)(const char*, std::int32_t, char*, std::int32_t, std::int32_t*) = nullptr;
    std::int32_t (*GetJpegImageSize)(const char*, std::int32_t, std::int32_t*, std::int32_t*) = nullptr;
};

struct LorrowBinding {
    dynlib::ModuleHandle module = nullptr;
    bool loaded = false;
    LorrowFunctions f;

    // Unit finalization frees the library.
    ~LorrowBinding() {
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
    b.f = LorrowFunctions{};
}

std::int32_t TGraphicSVG::ExportSize(const std::string& SvgFile, std::int32_t Kind) {
    std::int32_t size = 0;
    if (Call(Binding().f.GetSizeExportJpeg, SvgFile.c_str(), Kind, &size) != 0) return 0;
    return size;
}

bool TGraphicSVG::SameBoardImage(const std::string& FirstSvgFile, const std::string& SecondSvgFile,
                                 std::int32_t Kind) {
    std::int32_t same = 0;
    return Call(Binding().f.CompareSVGFile, FirstSvgFile.c_str(), SecondSvgFile.c_str(), Kind, &same) == 0 &&
           same == 1;
}

bool TGraphicSVG::BoardImageDigest(const std::string& SvgFile, std::int32_t Kind, std::int32_t& Size,
                                   std::string& Digest) {
    char buffer[256] = {};
    std::int32_t size = 0;
    Size = 0;
    Digest.clear();
    if (Call(Binding().f.GetJpegFileHash, SvgFile.c_str(), Kind, buffer, 255, &size) != 0) return false;
    Digest.assign(buffer + 1, static_cast<unsigned char>(buffer[0]));
    Size = size;
    return true;
}

bool TGraphicSVG::BoardImageSize(const std::string& SvgFile, std::int32_t Kind, std::int32_t& Height,
                                 std::int32_t& Width) {
    std::int32_t width = 0, height = 0;
    bool ok = Call(Binding().f.GetJpegImageSize, SvgFile.c_str(), Kind, &width, &height) == 0;
    Width = ok ? width : 0;
    Height = ok ? height : 0;
    return ok;
}

bool TGraphicSVG::ExtractBoardImage(const std::string& SvgFile, const std::string& OutputFile, std::int32_t Kind) {
    return Call(Binding().f.SaveExtractionJpeg, SvgFile.c_str(), OutputFile.c_str(), Kind) == 0;
}

bool TGraphicSVG::ConvertBoard(const std::string& SvgFile, const std::string& OutputFile, std::int32_t Mask,
                               bool KeepAsIs) {
    std::string folder = GetConverterFolder();
    return Call(Binding().f.ConvSVGToPicture, folder.c_str(), SvgFile.c_str(), OutputFile.c_str(), Mask,
                static_cast<std::int32_t>(KeepAsIs)) == 0 &&
           FileExistsEx(OutputFile);
}
