/*
 * Turns a file into something the picture views can paint, choosing the reader by its extension
 * and the picture registry. Load measures a JPEG only and leaves the pixels to DecodeJpeg; other
 * raster pictures are copied into the 24-bit bitmap at once, while drawings and scans are kept as
 * objects that paint themselves through DrawDrawing. Each way in fills the kind, the size and the
 * property texts together, and Clear drops them before the next load. FillBitmap is the shared
 * step from a codec's image to the bitmap.
 */
#include "desktop/inspector/app/pct_picture.h"

#include <cstring>
#include <vector>

#include "desktop/common/bindings/graphic_cad_library.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/graphics/drawing_graphics.h"
#include "desktop/common/graphics/preview_graphic.h"
#include "platform/files/path.h"
#include "platform/imaging/codecs.h"
#include "platform/imaging/picture/picture.h"
#include "platform/text/text.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/picture_graphics.h"

namespace imaging = platform::imaging;

bool TDib24::Create(int Width, int Height) {
    Clear();
    if (Width <= 0 || Height <= 0) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = Width;
    info.bmiHeader.biHeight = Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    // Empty judges by the DC alone, so the DC must go as well when the section could not be made.
    if (!bitmap_) {
        DeleteDC(dc_);
        dc_ = nullptr;
        return false;
    }
    // The DC's first bitmap is remembered because Clear has to select it back: GDI does not delete
    // a bitmap that is still selected into a DC.
    old_ = SelectObject(dc_, bitmap_);
    // Rows are padded to whole 4 bytes: a width of 3 has 9 bytes of pixels but takes (72 + 31) /
    // 32 * 4 = 12.
    std::memset(bits_, 0xFF, static_cast<std::size_t>(((Width * 24 + 31) / 32) * 4) * Height);
    width_ = Width;
    height_ = Height;
    return true;
}

void TDib24::Clear() {
    if (!dc_) return;
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    bits_ = nullptr;
    width_ = height_ = 0;
}

namespace {

// The decoded image into the 24-bit bitmap: rows of the same layout are copied, other
// depths go through the palette.
bool FillBitmap(const imaging::RasterImage& Image, TDib24& Bitmap) {
    const BITMAPINFOHEADER& h = Image.header;
    const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (!Bitmap.Create(h.biWidth, height)) return false;
    // A positive height means rows from the bottom up, the order of the section. Rows from the top
    // down would end upside down in a plain copy, so they take the way through StretchDIBits,
    // which heeds the sign.
    if (h.biBitCount == 24 && h.biHeight > 0 && Image.bits.size() >= h.biSizeImage) {
        std::memcpy(Bitmap.Bits(), Image.bits.data(), h.biSizeImage);
        return true;
    }
    // StretchDIBits expects the colours right behind the header. The buffer always has room for
    // 256 zeroed entries, so a shorter palette leaves the rest black and a longer one is cut.
    std::vector<unsigned char> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    std::memcpy(info.data(), &h, sizeof h);
    std::memcpy(info.data() + sizeof h, Image.colours.data(),
                std::min<std::size_t>(Image.colours.size(), 256) * sizeof(RGBQUAD));
    SetStretchBltMode(Bitmap.Dc(), COLORONCOLOR);
    return StretchDIBits(Bitmap.Dc(), 0, 0, h.biWidth, height, 0, 0, h.biWidth, height,
                         Image.bits.data(), reinterpret_cast<const BITMAPINFO*>(info.data()),
                         DIB_RGB_COLORS, SRCCOPY) != 0;
}

}  // namespace

namespace {

std::string UpperExtension(const std::string& Path) {
    return platform::text::ToUpperAscii(platform::files::SplitPath(Path).extension);
}

bool IsJpegFile(const std::string& Path) {
    const std::string extension = UpperExtension(Path);
    return extension == ".JPG" || extension == ".JPEG" ||
           GraphicInfo().GraphicClassOf(Path) == &platform::vcl::TJPEGImage::ClassInfo;
}

// The images that the codecs read when the registry has no class for them.
bool IsCodecImage(const std::string& Path) {
    const std::string extension = UpperExtension(Path);
    for (const char* e : {".PNG", ".TIF", ".TIFF", ".GIF", ".BMP", ".ICO"})
        if (extension == e) return true;
    return false;
}

std::array<std::string, 4> PropertyTextsOf(const TPctProperty& Info) {
    return {"日付 : " + Info.DateText + " " + Info.TimeText, "種類 : " + Info.KindText,
            "ｻｲｽﾞ : " + Info.DimensionText, "容量 : " + Info.SizeText};
}

// The properties of a picture measured by its own reader.
TPctProperty MeasuredProperties(const std::string& Path, int Width, int Height) {
    TPctProperty info;
    ClearPictureFileInfo(info);
    info.Width = Width;
    info.Height = Height;
    platform::vcl::TDateTime written = 0;
    // When the time cannot be read, the field stays as ClearPictureFileInfo left it.
    if (GetFileTimes(Path, nullptr, nullptr, &written)) info.LastWriteTime = written;
    info.FileSize = static_cast<std::int32_t>(GetFileSize32(Path));
    info.FileSize64 = GetFileSize64(Path);
    // Comes last, after the size, time and length have been filled in.
    FormatPictureFileInfo(Path, info);
    return info;
}

}  // namespace

bool IsPreviewPicture(const std::string& Path) {
    return GraphicInfo().GraphicClassOf(Path) != nullptr || IsCodecImage(Path);
}

TPctPicture::TPctPicture() = default;
TPctPicture::~TPctPicture() = default;

bool TPctPicture::Load(const std::string& Path) {
    Clear();
    // Clear leaves this value alone, so the last file's answer has to be reset here. That also
    // lets a caller still ask for it after a load that failed and cleared the rest.
    readFaults_ = kReadFaultsUntold;
    // JPEGs are picked out before the registry is asked, because the registry can know them too
    // and LoadGraphic would then read the whole picture.
    if (IsJpegFile(Path)) {
        // Measured from its header; decoded when painted, at the fraction the paint needs.
        int width = 0, height = 0;
        if (imaging::ReadJpegSize(Path, &width, &height) != imaging::kCodecOk || width <= 0 ||
            height <= 0)
            return false;
        kind_ = TPctKind::pkJpeg;
        path_ = Path;
        width_ = width;
        height_ = height;
        properties_ = PropertyTextsOf(MeasuredProperties(Path, width, height));
        return true;
    }
    if (GraphicInfo().GraphicClassOf(Path)) return LoadGraphic(Path);
    return LoadImage(Path);
}

bool TPctPicture::LoadGraphic(const std::string& Path) {
    auto picture = std::make_unique<platform::vcl::TPicture>();
    TPctProperty info;
    GetPictureFileInfo(Path, picture.get(), false, info);
    platform::vcl::TGraphic* graphic = picture->Graphic();
    if (const auto* drawing = dynamic_cast<const TGraphicGHT*>(graphic)) {
        readFaults_ = drawing->ReadFaults();
    } else if (const platform::vcl::TGraphicClass kind = GraphicInfo().GraphicClassOf(Path);
               kind && kind->InheritsFrom(&TGraphicGHT::ClassInfo)) {
        // A drawing that the library did not load is not kept to be asked: it did not read.
        readFaults_ = kReadNotOpened;
    }
    // The product is taken in 64 bits, since sides of 50000 x 50000 already give 2.5 billion, more
    // than an int holds.
    if (!graphic || graphic->Empty() ||
        static_cast<long long>(graphic->Width()) * graphic->Height() == 0) {
        Clear();
        return false;
    }
    graphic->SetTransparent(false);
    path_ = Path;
    properties_ = PropertyTextsOf(info);
    // The system's own raster kinds (scans) decode only the level a draw needs, so they
    // paint themselves like drawings; copying a scan of an A0 sheet into a 24-bit bitmap
    // would take most of a gigabyte.
    const bool scan = IsRasterGraphic(graphic) && dynamic_cast<TCustomGraphic*>(graphic);
    if (IsRasterGraphic(graphic) && !scan) {
        // Copied into the bitmap once; the picture itself is not kept.
        if (!bitmap_.Create(graphic->Width(), graphic->Height())) {
            Clear();
            return false;
        }
        platform::vcl::TCanvas canvas(bitmap_.Dc());
        graphic->Draw(&canvas, RECT{0, 0, graphic->Width(), graphic->Height()});
        kind_ = TPctKind::pkRaster;
        width_ = bitmap_.Width();
        height_ = bitmap_.Height();
        return true;
    }
    kind_ = scan ? TPctKind::pkScan : TPctKind::pkDrawing;
    width_ = graphic->Width();
    height_ = graphic->Height();
    // The two functions hold a bare pointer to the drawing. It stays good when the picture moves
    // into graphic_ below, as only the owner changes, but it ends with Clear, so no copy of them
    // may be used after that.
    if (auto* drawing = dynamic_cast<TGraphicPov*>(graphic)) {
        DrawingExtents = [drawing](bool Paper, double& MinX, double& MinY, double& MaxX,
                                   double& MaxY) {
            return Paper ? drawing->GetPaperSize(MinX, MinY, MaxX, MaxY)
                         : drawing->GetElemMinMax(MinX, MinY, MaxX, MaxY);
        };
        CadToClient = [drawing](double X, double Y, int& Column, int& Row) {
            std::int32_t column = 0, row = 0;
            // The caller's column and row are written only after the library has answered.
            if (!drawing->CadToClient(column, row, X, Y)) return false;
            Column = column;
            Row = row;
            return true;
        };
    }
    graphic_ = std::move(picture);
    DrawDrawing = [this](HDC Dc, const RECT& Rect) {
        platform::vcl::TCanvas canvas(Dc);
        graphic_->Graphic()->Draw(&canvas, Rect);
    };
    return true;
}

bool TPctPicture::LoadImage(const std::string& Path) {
    const std::string extension = UpperExtension(Path);
    imaging::RasterImage image;
    // An extension that matches no branch below keeps this value and so fails like a file that
    // cannot be opened.
    int result = imaging::kCodecCannotOpen;
    if (extension == ".PNG")
        result = imaging::DecodePng(Path, &image);
    else if (extension == ".TIF" || extension == ".TIFF") {
        int pages = 0;
        // Only the first page is read and shown; the page count is not used further.
        result = imaging::DecodeTiff(Path, 1, &image, &pages);
    } else if (IsCodecImage(Path))
        result = imaging::DecodePicture(Path, &image);
    if (result != imaging::kCodecOk || !FillBitmap(image, bitmap_)) {
        Clear();
        return false;
    }
    kind_ = TPctKind::pkRaster;
    path_ = Path;
    width_ = bitmap_.Width();
    height_ = bitmap_.Height();
    properties_ = PropertyTextsOf(MeasuredProperties(Path, width_, height_));
    return true;
}

void TPctPicture::Clear() {
    kind_ = TPctKind::pkNone;
    properties_ = {};
    graphic_.reset();
    path_.clear();
    width_ = height_ = 0;
    bitmap_.Clear();
    jpegHalvings_ = -1;
    DrawDrawing = nullptr;
    DrawingExtents = nullptr;
    CadToClient = nullptr;
}

// Only the bitmap changes with the level; the picture's own size stays the full one. A 5000 x 3000
// photo at three halvings has a bitmap of 625 x 375 while Width still gives 5000, so a painter
// must scale from the bitmap's own sides.
bool TPctPicture::DecodeJpeg(int Halvings) {
    if (kind_ != TPctKind::pkJpeg) return false;
    if (!bitmap_.Empty() && jpegHalvings_ == Halvings) return true;
    // The old level is dropped before the new one is read. After a failure the bitmap is empty and
    // the level -1, so the next call tries again instead of taking a stale picture for a match.
    bitmap_.Clear();
    jpegHalvings_ = -1;
    imaging::RasterImage image;
    // The codec takes the divisor, not the number of halvings: 3 becomes 1 << 3 = 8, an eighth of
    // each side.
    if (imaging::DecodeJpeg(path_, &image, 1 << Halvings) != imaging::kCodecOk ||
        !FillBitmap(image, bitmap_))
        return false;
    jpegHalvings_ = Halvings;
    return true;
}
