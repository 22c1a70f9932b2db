/*
 * Holds one bitmap behind the graphic interface, fills it from TIFF data or another graphic, and
 * writes it out as one-bit TIFF. Loading copies the source into memory, decodes it to 32-bit
 * pixels, and reduces the result to monochrome or keeps its colour, recording the choice in Kind.
 * StreamSize must be set before LoadFromStream, since it decides how much is read and from where.
 * Both save paths for bitmaps end in SaveBitmapAsTiff, which thresholds whatever is not one-bit
 * already, so colour is not kept in a saved file.
 */
#include "cad/wexformat/model/wex_tiff.h"

#include <algorithm>
#include <mutex>

#include "cad/wexformat/model/wex_bitmaps.h"
#include "platform/files/files.h"
#include "platform/imaging/codecs.h"
#include "platform/imaging/tiff_memory.h"

namespace tallis {

using platform::vcl::EInvalidGraphic;
using platform::vcl::TBitmap;
using platform::vcl::TMemoryStream;
using platform::vcl::TStream;

const platform::vcl::TGraphicClassInfo TTiffImage::ClassInfo{"TTiffImage", &platform::vcl::TGraphic::ClassInfo,
                                                             &platform::vcl::MakeGraphic<TTiffImage>};

// The once flag lets the constructor and outside callers all call this, from several threads too,
// without registering the formats twice.
void RegisterTiffImage() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::vcl::TPicture::RegisterFileFormat("tif", "Tiffイメージ", &TTiffImage::ClassInfo);
        platform::vcl::TPicture::RegisterFileFormat("tiff", "Tiffイメージ", &TTiffImage::ClassInfo);
    });
}

TTiffImage::TTiffImage() { RegisterTiffImage(); }
TTiffImage::~TTiffImage() = default;

// The caller receives ownership and must free the bitmap; the result is null when none was held.
// StreamSize returns to 0, so the next LoadFromStream reads its whole source.
TBitmap* TTiffImage::Reset() {
    StreamSize = 0;
    Kind = 1;
    return Bitmap.release();
}

void TTiffImage::SetHeight(int Value) {
    if (Bitmap) Bitmap->SetHeight(Value);
}
void TTiffImage::SetWidth(int Value) {
    if (Bitmap) Bitmap->SetWidth(Value);
}

void TTiffImage::Draw(platform::vcl::TCanvas* ACanvas, const RECT& Rect) {
    if (Bitmap && ACanvas) ACanvas->StretchDraw(Rect, Bitmap.get());
}

void TTiffImage::Assign(platform::vcl::TPersistent* Source) {
    if (auto* tiff = dynamic_cast<TTiffImage*>(Source)) {
        if (tiff == this) return;
        if (!Bitmap) Bitmap = std::make_unique<TBitmap>();
        Bitmap->Assign(tiff->Bitmap.get());
        Kind = tiff->Kind;
        Changed();
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
        // The reduction is done on a separate copy, so the old bitmap survives if a step raises,
        // and Source keeps its own pixel format.
        auto copy = std::make_unique<TBitmap>();
        copy->Assign(bitmap);
        if (copy->PixelFormat() != platform::vcl::pf1bit) {
            copy->SetPixelFormat(platform::vcl::pf8bit);
            ThresholdToMonochrome(*copy, 255);
        }
        Bitmap = std::move(copy);
        Changed();
        return;
    }
    TGraphic::Assign(Source);
}

void TTiffImage::AssignTo(platform::vcl::TPersistent* Dest) {
    if (auto* tiff = dynamic_cast<TTiffImage*>(Dest)) {
        tiff->Assign(this);
        return;
    }
    // Handed over without thresholding, unlike the assignment from a bitmap in Assign.
    if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
        bitmap->Assign(Bitmap.get());
        return;
    }
    TGraphic::AssignTo(Dest);
}

void TTiffImage::LoadFromStream(TStream* Source) {
    TMemoryStream memory;
    if (StreamSize == 0) {
        Source->SetPosition(0);
        memory.CopyFrom(Source, Source->GetSize());
    } else {
        // Never more than the source still holds.
        const std::int64_t left = std::max<std::int64_t>(0, Source->GetSize() - Source->GetPosition());
        memory.CopyFrom(Source, std::min(StreamSize, left));
    }
    platform::imaging::TiffRgba image;
    const int result = platform::imaging::DecodeTiffRgbaMemory(reinterpret_cast<const std::uint8_t*>(memory.Memory()),
                                                               static_cast<std::size_t>(memory.GetSize()), &image);
    if (result == platform::imaging::kCodecCannotOpen) throw EInvalidGraphic("TiffファイルのOpenに失敗しました");
    if (result == platform::imaging::kCodecTooLarge) throw EInvalidGraphic("Bitmapバッファの作成に失敗しました");
    if (result != platform::imaging::kCodecOk) throw EInvalidGraphic("TiffファイルのOpenに失敗しました");
    // Built apart from the member and moved in only at the end, so a load that raises leaves the
    // previous image and Kind as they were.
    auto bitmap = std::make_unique<TBitmap>();
    try {
        bitmap->SetPixelFormat(platform::vcl::pf32bit);
        bitmap->SetSize(static_cast<int>(image.width), static_cast<int>(image.height));
    } catch (const platform::vcl::Exception&) {
        throw EInvalidGraphic("Bitmapバッファの作成に失敗しました");
    }
    // libtiff gives the bottom row first, as the bitmap stores its rows; red and blue
    // change places on the way.
    for (std::uint32_t r = 0; r < image.height; ++r) {
        BYTE* row = bitmap->ScanLine(static_cast<int>(image.height - 1 - r));
        // The product is taken in size_t, as width times row could overflow 32 bits in a large
        // image.
        const std::uint32_t* src = image.pixels.data() + std::size_t{r} * image.width;
        for (std::uint32_t x = 0; x < image.width; ++x) {
            // libtiff packs red in the low byte and alpha in the high one, while the bitmap wants
            // blue, green, red, alpha. The pixel 0xFF0000C8, red 200, is stored as the bytes 00 00
            // C8 FF.
            row[4 * x] = static_cast<BYTE>((src[x] >> 16) & 0xFF);
            row[4 * x + 1] = static_cast<BYTE>((src[x] >> 8) & 0xFF);
            row[4 * x + 2] = static_cast<BYTE>(src[x] & 0xFF);
            row[4 * x + 3] = static_cast<BYTE>(src[x] >> 24);
        }
    }
    // Any one of these conditions is enough, so compression 4 gives a monochrome image whatever
    // bitsPerSample says. The pixels are 32 bits wide at this point, hence the step to 8 bits
    // before the threshold.
    if (image.bitsPerSample == 1 || image.compression == 3 || image.compression == 4) {
        bitmap->SetPixelFormat(platform::vcl::pf8bit);
        ThresholdToMonochrome(*bitmap, 255);
        Kind = 1;
    } else {
        // Colour stays 32 bits: the 8-bit form here is a grey ramp and would lose it.
        Kind = 3;
    }
    Bitmap = std::move(bitmap);
    Changed();
}

void TTiffImage::LoadFromFile(const std::string& FileName) {
    if (!platform::files::FileExists(FileName)) throw EInvalidGraphic("ファイルが存在しません:" + FileName);
    platform::vcl::TFileStream stream(FileName, platform::vcl::fmOpenRead);
    // A freshly opened stream stands at 0, so this size covers the whole file. An empty file gives
    // 0, which selects the whole-source branch and reads the same nothing.
    StreamSize = stream.GetSize();
    LoadFromStream(&stream);
}

void TTiffImage::SaveToStream(TStream* Stream) {
    if (!Bitmap) throw EInvalidGraphic("Tiffストリームの作成に失敗しました");
    SaveBitmapAsTiff(*Bitmap, Stream);
}

void TTiffImage::SaveToFile(const std::string& FileName) { TGraphic::SaveToFile(FileName); }

// Width 1728 takes 216 bytes a row, and 262144 / 216 gives 1213 rows; a height of 2200 then needs
// two strips, while a height of 1000 fits in one of 1000 rows.
int TiffRowsPerStrip(int Width, int Height) {
    const int line = (Width + 7) / 8;
    // A width of 0 would divide by zero. A row longer than 262144 bytes gives 0 here, which the
    // final max lifts to 1.
    int rows = line > 0 ? 262144 / line : Height;
    if (Height < rows) rows = Height;
    return std::max(rows, 1);
}

void SaveBitmapAsTiff(TBitmap& B, TStream* Stream) {
    // A one-bit bitmap is written as it is; any other goes through a thresholded copy.
    TBitmap copy;
    // mono may point at copy until the last row is read, so copy is declared outside the branch.
    // The row loop reads packed bits and relies on ThresholdToMonochrome leaving one bit per
    // pixel.
    TBitmap* mono = &B;
    if (B.PixelFormat() != platform::vcl::pf1bit) {
        copy.Assign(&B);
        copy.SetPixelFormat(platform::vcl::pf8bit);
        ThresholdToMonochrome(copy, 255);
        mono = &copy;
    }
    const int w = mono->GetWidth(), h = mono->GetHeight();
    if (w <= 0 || h <= 0) throw EInvalidGraphic("Tiffストリームの作成に失敗しました");
    // The file says "black is zero": a bit is set where the pixel's colour is light, so
    // that the picture reads back as it looks whatever order the palette has.
    const RGBQUAD* palette = mono->Colours();
    bool light[2];
    // The weights add up to 1000, so the limit is a brightness of 128: grey 128 is light and grey
    // 127 dark, pure green (149685) is light and pure red (76245) dark.
    for (int i = 0; i < 2; ++i)
        light[i] = palette[i].rgbRed * 299 + palette[i].rgbGreen * 587 + palette[i].rgbBlue * 114 >= 128000;
    // Rows are packed to whole bytes with no further alignment: width 100 takes 13 bytes, and
    // anything the bitmap stores beyond them in a row is left out.
    const std::size_t line = (static_cast<std::size_t>(w) + 7) / 8;
    std::vector<std::uint8_t> rows(line * static_cast<std::size_t>(h));
    const std::uint8_t flip = light[0] ? 0xFF : 0x00;  // index 0 light: every bit turns
    const bool constant = light[0] == light[1];
    for (int y = 0; y < h; ++y) {
        const BYTE* src = mono->ScanLine(y);
        std::uint8_t* dst = rows.data() + line * static_cast<std::size_t>(y);
        // With index 0 light and index 1 dark, the byte 0xA0 becomes 0x5F. When both colours fall
        // on the same side the index says nothing, so the whole row is filled with flip.
        for (std::size_t i = 0; i < line; ++i) dst[i] = constant ? flip : static_cast<std::uint8_t>(src[i] ^ flip);
    }
    // Encoding finishes in memory first, so an encoder failure raises before anything reaches
    // Stream.
    std::string bytes;
    const int result = platform::imaging::EncodeTiffGroup4Memory(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h),
                                                                 rows.data(), static_cast<std::uint32_t>(TiffRowsPerStrip(w, h)), &bytes);
    if (result == platform::imaging::kCodecCannotOpen) throw EInvalidGraphic("Tiffストリームの作成に失敗しました");
    if (result != platform::imaging::kCodecOk) throw EInvalidGraphic("Tiffストリームの書込みに失敗しました");
    Stream->WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

// The TIFF is complete in memory before the file is touched, so a failed encode leaves an existing
// file of that name alone. The view points into stream, which must live until the write returns.
void SaveBitmapAsTiffFile(TBitmap& B, const std::string& Name) {
    TMemoryStream stream;
    SaveBitmapAsTiff(B, &stream);
    const std::string_view bytes(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.GetSize()));
    if (platform::files::WriteFileAtomic(Name, bytes) != platform::files::FileError::Ok)
        throw platform::vcl::EFCreateError("Cannot create file \"" + Name + "\"");
}

}  // namespace tallis
