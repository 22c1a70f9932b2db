/*
 * Implements the graphic classes, the picture that owns one of them, and the canvas calls that
 * draw them. TBitmap keeps a DIB section selected into its own memory DC; JPEG images and icons
 * decode into an inner TBitmap, while TMetafile owns an enhanced metafile handle. Loading reads
 * the rest of a stream, checks or decodes it, and then replaces the old content. Changes end in
 * TGraphic::Changed, which TPicture hooks to pass on to its own OnChange. TPicture picks the class
 * by file extension from a table shared by the whole program.
 */
#include "platform/vcl/picture_graphics.h"

#include <algorithm>
#include <cstring>

#include "platform/files/files.h"
#include "platform/imaging/codecs.h"
#include "platform/imaging/dib_format.h"
#include "platform/imaging/picture/picture.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/vcl/rtl/text_functions.h"

namespace platform::vcl {

namespace {

// Reads from the current position, not from the start, so a graphic can follow other data in a
// stream. The second resize trims the buffer to what Read really delivered; with nothing left the
// result is empty and the loaders' own checks reject it.
std::vector<BYTE> RemainingBytes(TStream* Stream) {
    std::vector<BYTE> bytes;
    const std::int64_t left = Stream->GetSize() - Stream->GetPosition();
    if (left <= 0) return bytes;
    bytes.resize(static_cast<std::size_t>(left));
    bytes.resize(static_cast<std::size_t>(Stream->Read(bytes.data(), left)));
    return bytes;
}

[[noreturn]] void InvalidGraphic(const char* what) {
    throw EInvalidGraphic(what);
}

// The screen's pixels and millimetres, against which metafiles are sized.
struct ScreenMetrics {
    int pixelsX, pixelsY, mmX, mmY;
};
// A null window gives the DC of the screen, which must be released again after the four values are
// read.
ScreenMetrics Screen() {
    HDC dc = GetDC(nullptr);
    ScreenMetrics m{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES),
                    GetDeviceCaps(dc, HORZSIZE), GetDeviceCaps(dc, VERTSIZE)};
    ReleaseDC(nullptr, dc);
    return m;
}

}  // namespace

// The walk starts at the class itself, so a class inherits from itself. A null Other gives false,
// because the loop ends before comparing a null parent.
bool TGraphicClassInfo::InheritsFrom(const TGraphicClassInfo* Other) const {
    for (const TGraphicClassInfo* c = this; c; c = c->Parent)
        if (c == Other) return true;
    return false;
}

// ---- TGraphic ----

const TGraphicClassInfo TGraphic::ClassInfo{"TGraphic", nullptr, nullptr};

void TGraphic::SetTransparent(bool Value) {
    if (Value == transparent_) return;
    transparent_ = Value;
    Changed();
}

// Modified is set before the listener runs, so a handler already sees the new state. Loading and
// assigning come through here too, not just edits.
void TGraphic::Changed() {
    Modified = true;
    if (OnChange) OnChange(this);
}

void TGraphic::LoadFromFile(const std::string& FileName) {
    TFileStream stream(FileName, fmOpenRead);
    LoadFromStream(&stream);
}

// The graphic is written to memory first, so a SaveToStream that throws leaves the file on disk
// untouched.
void TGraphic::SaveToFile(const std::string& FileName) {
    TMemoryStream stream;
    SaveToStream(&stream);
    const std::string_view bytes(stream.Memory(), static_cast<std::size_t>(stream.GetSize()));
    if (platform::files::WriteFileAtomic(FileName, bytes) != platform::files::FileError::Ok)
        throw EFCreateError("Cannot create file \"" + FileName + "\"");
}

void TGraphic::LoadFromClipboardFormat(WORD, std::uintptr_t) {
    InvalidGraphic("Unsupported clipboard format");
}

void TGraphic::SaveToClipboardFormat(WORD*, std::uintptr_t*) {
    InvalidGraphic("Unsupported clipboard format");
}

// ---- TBitmap ----

const TGraphicClassInfo TBitmap::ClassInfo{"TBitmap", &TGraphic::ClassInfo, &MakeGraphic<TBitmap>};

// The memory DC lives as long as the object. Recreate swaps bitmaps inside it, so the handle given
// to the canvas stays the same.
TBitmap::TBitmap() {
    dc_ = CreateCompatibleDC(nullptr);
}

// The canvas goes first because it draws on dc_. GDI does not delete a bitmap that is still
// selected into a DC, so the DC's original bitmap is put back before DeleteObject.
TBitmap::~TBitmap() {
    canvas_.reset();
    if (old_) SelectObject(dc_, old_);
    if (bitmap_) DeleteObject(bitmap_);
    DeleteDC(dc_);
}

// Formats outside the four named depths count as 24 bits, which matches the fallback in
// SetPixelFormat.
int TBitmap::BitsOf(TPixelFormat f) const {
    switch (f) {
        case pf1bit:
            return 1;
        case pf4bit:
            return 4;
        case pf8bit:
            return 8;
        case pf32bit:
            return 32;
        default:
            return 24;
    }
}

// Builds the new section completely before giving up the old one, so a failed CreateDIBSection
// throws with the bitmap unchanged. keep copies the overlapping old pixels, and clear whitens the
// new ones. With neither, the caller must fill every pixel itself. It does not call Changed; the
// callers do that.
void TBitmap::Recreate(int width, int height, TPixelFormat format, bool keep, bool clear) {
    width = std::max(0, width);
    height = std::max(0, height);
    Info info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    // A positive height makes the rows bottom-up, which ScanLine, LoadFromDib and SaveToStream
    // rely on.
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(BitsOf(format));
    const int bits = info.header.biBitCount;
    if (bits <= 8) {
        const int n = 1 << bits;
        info.header.biClrUsed = static_cast<DWORD>(n);
        // The palette survives only when both format and depth stay the same. LoadFromDib sets
        // these two fields beforehand to get its colours through this test.
        if (format == format_ && info_.header.biBitCount == bits) {
            std::memcpy(info.colours, info_.colours, sizeof(RGBQUAD) * n);
        } else {
            // Otherwise the palette is an even grey ramp. With 4 bits n is 16, so entry 1 is 255 /
            // 15 = 17 and entry 15 is 255; with 1 bit the entries are 0 and 255.
            for (int i = 0; i < n; ++i) {
                const BYTE v = static_cast<BYTE>(i * 255 / (n - 1));
                info.colours[i] = {v, v, v, 0};
            }
        }
    }
    HBITMAP next = nullptr;
    void* nextBits = nullptr;
    // A zero width or height makes no section: bitmap_ and bits_ become null, but size, format and
    // palette are still recorded below.
    if (width > 0 && height > 0) {
        next = CreateDIBSection(dc_, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                &nextBits, nullptr, 0);
        if (!next) InvalidGraphic("Out of system resources");
        info.header.biSizeImage =
            platform::imaging::DibLineBytes(width, bits) * static_cast<DWORD>(height);
        // Whitening comes before the copy, so the area that a larger size adds is white. Growing
        // 100 x 50 to 200 x 20 copies 100 x 20 pixels. The old bitmap must still be selected in
        // dc_ here, as it is the source.
        if (clear || (keep && bitmap_)) {
            HDC temp = CreateCompatibleDC(nullptr);
            HGDIOBJ was = SelectObject(temp, next);
            PatBlt(temp, 0, 0, width, height, WHITENESS);
            if (keep && bitmap_)
                BitBlt(temp, 0, 0, std::min(width, width_), std::min(height, height_), dc_, 0, 0,
                       SRCCOPY);
            // A bitmap can be selected into only one DC at a time, so it must leave temp before
            // dc_ takes it below.
            SelectObject(temp, was);
            DeleteDC(temp);
        }
    }
    // Deselect, delete, then select the new one: the old bitmap cannot be deleted while dc_ holds
    // it. old_ then keeps the DC's original bitmap for the next swap or the destructor.
    if (old_) SelectObject(dc_, old_);
    old_ = nullptr;
    if (bitmap_) DeleteObject(bitmap_);
    bitmap_ = next;
    bits_ = nextBits;
    if (bitmap_) old_ = SelectObject(dc_, bitmap_);
    info_ = info;
    width_ = width;
    height_ = height;
    format_ = format;
}

void TBitmap::SetSize(int AWidth, int AHeight) {
    if (AWidth == width_ && AHeight == height_) return;
    Recreate(AWidth, AHeight, format_, true);
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
    // Unlisted formats are folded to pf24bit before the comparison, so asking for one on a 24-bit
    // bitmap changes nothing and raises no event.
    if (Value != pf1bit && Value != pf4bit && Value != pf8bit && Value != pf32bit) Value = pf24bit;
    if (Value == format_) return;
    // The pixels are converted by the BitBlt in Recreate, which maps colours between the two
    // depths.
    Recreate(width_, height_, Value, true);
    Changed();
}

// Created on first use and owned by the bitmap. It stays usable after a resize, since dc_ does not
// change.
TCanvas* TBitmap::Canvas() {
    if (!canvas_) canvas_ = std::make_unique<TCanvas>(dc_);
    return canvas_.get();
}

BYTE* TBitmap::ScanLine(int Row) {
    if (!bits_ || Row < 0 || Row >= height_) throw EInvalidGraphic("Scan line index out of range");
    const std::size_t line = platform::imaging::DibLineBytes(width_, BitsOf(format_));
    return static_cast<BYTE*>(bits_) + line * static_cast<std::size_t>(height_ - 1 - Row);
}

// Does nothing for depths without a palette. Entries past Count keep their old colours.
void TBitmap::SetColours(const RGBQUAD* Colours, int Count) {
    const int bits = BitsOf(format_);
    if (!Colours || bits > 8) return;
    Count = std::clamp(Count, 0, 1 << bits);
    // Two copies must agree: info_ is what saving and assigning read, and the DC's table is what
    // drawing uses.
    std::memcpy(info_.colours, Colours, sizeof(RGBQUAD) * static_cast<std::size_t>(Count));
    if (bitmap_) SetDIBColorTable(dc_, 0, static_cast<UINT>(Count), Colours);
    Changed();
}

// Takes over a DIB's pixels, from memory that stays the caller's. Header and Bits are checked
// before any state changes, so a refused image leaves the old one in place. JPEG, icon and file
// loading and assigning a non-empty bitmap all end here.
void TBitmap::LoadFromDib(const BITMAPINFOHEADER& Header, const RGBQUAD* Colours,
                          const BYTE* Bits) {
    std::uint32_t line = 0;
    std::uint64_t total = 0;
    if (!platform::imaging::CheckedDibSize(Header, &line, &total) || !Bits)
        InvalidGraphic("Bitmap image is not valid");
    const int bits = Header.biBitCount;
    // Depths without a format of their own, such as 16 bits, become 24-bit and take the converting
    // path below.
    const TPixelFormat format = bits == 1    ? pf1bit
                                : bits == 4  ? pf4bit
                                : bits == 8  ? pf8bit
                                : bits == 32 ? pf32bit
                                             : pf24bit;
    // A negative height means that the source's rows are stored top-down; its size is the row
    // count.
    const int rows = Header.biHeight < 0 ? -Header.biHeight : Header.biHeight;
    // A fresh bitmap of the source's depth and palette, so that the pixels copy as they are.
    if (old_) SelectObject(dc_, old_);
    old_ = nullptr;
    if (bitmap_) DeleteObject(bitmap_);
    bitmap_ = nullptr;
    bits_ = nullptr;
    width_ = height_ = 0;
    format_ = format;
    // Must come before Recreate, which keeps the palette filled in below only when format_ and
    // this depth match the new format.
    info_.header.biBitCount = static_cast<WORD>(bits <= 8 ? bits : BitsOf(format));
    if (bits <= 8) {
        // A biClrUsed of zero means the full table, so 256 entries for 8 bits. A larger count than
        // the depth allows is cut, which keeps the copy inside info_.colours. Entries that the
        // source does not use stay black.
        const DWORD n =
            Header.biClrUsed ? std::min<DWORD>(Header.biClrUsed, 1u << bits) : (1u << bits);
        std::memset(info_.colours, 0, sizeof info_.colours);
        if (Colours) std::memcpy(info_.colours, Colours, sizeof(RGBQUAD) * n);
    }
    // Rows of the source's own layout are copied over every pixel: no white first.
    const bool copiedAsTheyAre = bits == BitsOf(format) && Header.biCompression == BI_RGB;
    Recreate(Header.biWidth, rows, format, false, !copiedAsTheyAre);
    // Recreate starts from an empty header, so the resolution has to be set after it; SaveToStream
    // writes it out again.
    info_.header.biXPelsPerMeter = Header.biXPelsPerMeter;
    info_.header.biYPelsPerMeter = Header.biYPelsPerMeter;
    if (copiedAsTheyAre) {
        auto* dst = static_cast<BYTE*>(bits_);
        // Our rows are bottom-up. For a top-down source of 3 rows, stored row 0 is taken from
        // source row 2.
        for (int y = 0; y < rows; ++y) {
            // Stored rows of the source, bottom-up like ours unless its height is negative.
            const int from = Header.biHeight < 0 ? rows - 1 - y : y;
            std::memcpy(dst + std::size_t{line} * y, Bits + std::size_t{line} * from, line);
        }
    } else {
        // GDI expects the colour table or bit masks directly behind the header, while here they
        // arrive by separate pointers. They are joined in a buffer with room for 256 entries, and
        // the copy is limited to that number.
        std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        std::memcpy(info.data(), &Header, sizeof Header);
        const std::uint32_t entries = platform::imaging::PackedColourEntries(Header);
        if (Colours)
            std::memcpy(info.data() + sizeof Header, Colours,
                        std::min<std::uint32_t>(entries, 256) * 4);
        StretchDIBits(dc_, 0, 0, width_, height_, 0, 0, width_, height_, Bits,
                      reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
    }
    Changed();
}

void TBitmap::Assign(TPersistent* Source) {
    if (!Source) {
        // Assigning null drops the pixels but keeps the pixel format.
        Recreate(0, 0, format_, false);
        Changed();
        return;
    }
    if (auto* other = dynamic_cast<TBitmap*>(Source)) {
        if (other == this) return;
        // An empty bitmap has no bits, which LoadFromDib would refuse, so only its format is taken
        // over.
        if (other->GetEmpty()) {
            format_ = other->format_;
            Recreate(0, 0, other->format_, false);
        } else {
            LoadFromDib(other->info_.header, other->info_.colours, other->Bits());
        }
        TransparentColor = other->TransparentColor;
        SetTransparent(other->GetTransparent());
        Changed();
        return;
    }
    TGraphic::Assign(Source);
}

// Scales the whole bitmap into Rect. When transparent, pixels of TransparentColor are left out.
void TBitmap::Draw(TCanvas* ACanvas, const RECT& Rect) {
    if (GetEmpty() || !ACanvas || !ACanvas->Handle()) return;
    HDC dest = ACanvas->Handle();
    const int w = Rect.right - Rect.left, h = Rect.bottom - Rect.top;
    if (GetTransparent())
        TransparentBlt(dest, Rect.left, Rect.top, w, h, dc_, 0, 0, width_, height_,
                       TransparentColor);
    else
        StretchBlt(dest, Rect.left, Rect.top, w, h, dc_, 0, 0, width_, height_, SRCCOPY);
}

// Sizes and offsets from the file are checked against the bytes at hand before any pointer is
// formed from them. The sums use 64 bits so that large header values cannot wrap.
void TBitmap::LoadFromStream(TStream* Stream) {
    using platform::imaging::BmpFileHeader;
    const std::vector<BYTE> bytes = RemainingBytes(Stream);
    BmpFileHeader file{};
    BITMAPINFOHEADER header{};
    if (bytes.size() < sizeof file + sizeof header) InvalidGraphic("Bitmap image is not valid");
    std::memcpy(&file, bytes.data(), sizeof file);
    std::memcpy(&header, bytes.data() + sizeof file, sizeof header);
    if (file.bfType != platform::imaging::kBmpMagic || header.biSize < 40 ||
        header.biSize > bytes.size())
        InvalidGraphic("Bitmap image is not valid");
    std::uint32_t line = 0;
    std::uint64_t total = 0;
    if (!platform::imaging::CheckedDibSize(header, &line, &total))
        InvalidGraphic("Bitmap image is not valid");
    // The colour table starts after the header's declared length, which can be more than 40 bytes.
    const std::uint64_t colourAt = sizeof file + std::uint64_t{header.biSize};
    const std::uint64_t colourBytes =
        std::uint64_t{platform::imaging::PackedColourEntries(header)} * 4;
    // A zero bfOffBits is taken to mean that the pixels follow the colour table directly.
    std::uint64_t bitsAt = file.bfOffBits ? file.bfOffBits : colourAt + colourBytes;
    const bool compressed = header.biCompression == platform::imaging::kBiRle8 ||
                            header.biCompression == platform::imaging::kBiRle4;
    // Run-length data has no fixed row size, so its declared size is used; otherwise the size
    // computed from the dimensions counts.
    const std::uint64_t need = compressed ? std::uint64_t{header.biSizeImage} : total;
    // The order matters: bitsAt is known to be within the data before it is subtracted, so the
    // unsigned difference cannot wrap.
    if (colourAt + colourBytes > bytes.size() || bitsAt > bytes.size() ||
        need > bytes.size() - bitsAt)
        InvalidGraphic("Bitmap image is not valid");
    if (header.biCompression != BI_RGB) {
        // Run-length coded and bit-field files go through the general image reader.
        platform::imaging::RasterImage image;
        if (platform::imaging::DecodePictureMemory(bytes.data(), bytes.size(), &image) !=
            platform::imaging::kCodecOk)
            InvalidGraphic("Bitmap image is not valid");
        LoadFromDib(image.header, nullptr, image.bits.data());
        return;
    }
    // LoadFromDib hands on only the first 40 header bytes with the colours right behind them. A
    // longer biSize would make GDI look for the colours too far along, so it is cut to match.
    BITMAPINFOHEADER h40 = header;
    h40.biSize = 40;
    const RGBQUAD* colours = reinterpret_cast<const RGBQUAD*>(bytes.data() + colourAt);
    LoadFromDib(h40, colours, bytes.data() + bitsAt);
}

// Writes file header, info header, palette and rows, in that order. The section is already
// bottom-up, so its rows go out unchanged. An empty bitmap writes no rows.
void TBitmap::SaveToStream(TStream* Stream) {
    using platform::imaging::BmpFileHeader;
    BITMAPINFOHEADER header = info_.header;
    header.biSize = 40;
    header.biWidth = width_;
    header.biHeight = height_;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(BitsOf(format_));
    header.biCompression = BI_RGB;
    header.biSizeImage =
        platform::imaging::DibLineBytes(width_, header.biBitCount) * static_cast<DWORD>(height_);
    // The full palette is written. An 8-bit file therefore has its pixels at 14 + 40 + 256 * 4 =
    // 1078.
    const DWORD colours = header.biBitCount <= 8 ? (1u << header.biBitCount) : 0;
    header.biClrUsed = colours;
    BmpFileHeader file{};
    file.bfType = platform::imaging::kBmpMagic;
    file.bfOffBits = static_cast<DWORD>(sizeof file + sizeof header + colours * 4);
    file.bfSize = file.bfOffBits + (bits_ ? header.biSizeImage : 0);
    Stream->WriteBuffer(&file, sizeof file);
    Stream->WriteBuffer(&header, sizeof header);
    if (colours) Stream->WriteBuffer(info_.colours, colours * 4);
    if (bits_) Stream->WriteBuffer(bits_, header.biSizeImage);
}

// ---- TJPEGImage ----

const TGraphicClassInfo TJPEGImage::ClassInfo{"TJPEGImage", &TGraphic::ClassInfo,
                                              &MakeGraphic<TJPEGImage>};

// Only the pointer SizeError is kept, so the text must outlive the object; the derived classes
// pass literals.
TPixelGraphic::TPixelGraphic(const char* SizeError)
    : bitmap_(std::make_unique<TBitmap>()), sizeError_(SizeError) {}
TPixelGraphic::~TPixelGraphic() = default;

bool TPixelGraphic::GetEmpty() const {
    return bitmap_->GetEmpty();
}
int TPixelGraphic::GetHeight() const {
    return bitmap_->GetHeight();
}
int TPixelGraphic::GetWidth() const {
    return bitmap_->GetWidth();
}
// The size comes from the decoded image, so both setters refuse with the derived class's own text.
void TPixelGraphic::SetHeight(int) {
    InvalidGraphic(sizeError_);
}
void TPixelGraphic::SetWidth(int) {
    InvalidGraphic(sizeError_);
}

void TPixelGraphic::Draw(TCanvas* ACanvas, const RECT& Rect) {
    bitmap_->Draw(ACanvas, Rect);
}

TJPEGImage::TJPEGImage() : TPixelGraphic("Cannot change the size of a JPEG image") {}

// No separate flag is kept: grey is read off the depth of the inner bitmap.
bool TJPEGImage::Grayscale() const {
    return bitmap_->PixelFormat() == pf8bit;
}

// Copies pixels, not compressed data, from another JPEG image or a bitmap. An unsupported source
// returns early, so it raises no change here.
void TJPEGImage::Assign(TPersistent* Source) {
    if (!Source) {
        bitmap_->Assign(nullptr);
    } else if (auto* jpeg = dynamic_cast<TJPEGImage*>(Source)) {
        if (jpeg == this) return;
        bitmap_->Assign(jpeg->bitmap_.get());
        CompressionQuality = jpeg->CompressionQuality;
    } else if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
        bitmap_->Assign(bitmap);
        // JPEG keeps grey or colour pixels only.
        if (bitmap_->PixelFormat() != pf8bit) bitmap_->SetPixelFormat(pf24bit);
    } else {
        TGraphic::Assign(Source);
        return;
    }
    Changed();
}

void TJPEGImage::AssignTo(TPersistent* Dest) {
    if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
        bitmap->Assign(bitmap_.get());
        return;
    }
    TGraphic::AssignTo(Dest);
}

void TJPEGImage::LoadFromStream(TStream* Stream) {
    const std::vector<BYTE> bytes = RemainingBytes(Stream);
    platform::imaging::RasterImage image;
    const int result = platform::imaging::DecodeJpegMemory(bytes.data(), bytes.size(), &image);
    if (result != platform::imaging::kCodecOk)
        throw EInvalidGraphic("JPEG error #" + std::to_string(result));
    // The old image is replaced only once decoding has succeeded. An empty colour list is passed
    // as null.
    bitmap_->LoadFromDib(image.header, image.colours.empty() ? nullptr : image.colours.data(),
                         image.bits.data());
    Changed();
}

void TJPEGImage::SaveToStream(TStream* Stream) {
    if (GetEmpty()) InvalidGraphic("JPEG error #1");
    // The view only points into the inner bitmap, so that must not change while it is encoded. No
    // compressed data is kept from loading, so each save encodes anew at CompressionQuality, and
    // the stream is written only after that succeeded.
    platform::imaging::DibView view{&bitmap_->Header(), bitmap_->Colours(), bitmap_->Bits()};
    std::string bytes, message;
    if (platform::imaging::EncodeJpegMemory(view, CompressionQuality, &bytes, &message) !=
        platform::imaging::kCodecOk)
        throw EInvalidGraphic("JPEG error: " + message);
    Stream->WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

// ---- TIcon ----

const TGraphicClassInfo TIcon::ClassInfo{"TIcon", &TGraphic::ClassInfo, &MakeGraphic<TIcon>};

TIcon::TIcon() : TPixelGraphic("Cannot change the size of an icon") {}

// An icon's pixels carry their own transparency.
void TIcon::Draw(TCanvas* ACanvas, const RECT& Rect) {
    if (GetEmpty() || !ACanvas || !ACanvas->Handle()) return;
    // The constant alpha of 255 adds no fading, so the alpha of each pixel alone decides. Canvas()
    // is used below only to reach the inner bitmap's DC.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(ACanvas->Handle(), Rect.left, Rect.top, Rect.right - Rect.left,
               Rect.bottom - Rect.top, bitmap_->Canvas()->Handle(), 0, 0, Width(), Height(), blend);
}

void TIcon::Assign(TPersistent* Source) {
    if (!Source) {
        bitmap_->Assign(nullptr);
        bytes_.clear();
    } else if (auto* icon = dynamic_cast<TIcon*>(Source)) {
        if (icon == this) return;
        bitmap_->Assign(icon->bitmap_.get());
        // The file bytes must travel with the pixels; without them the copy could be drawn but not
        // saved.
        bytes_ = icon->bytes_;
    } else {
        TGraphic::Assign(Source);
        return;
    }
    Changed();
}

void TIcon::LoadFromStream(TStream* Stream) {
    std::vector<BYTE> bytes = RemainingBytes(Stream);
    // An icon file starts with reserved 0 and type 1.
    if (bytes.size() < 6 || bytes[0] || bytes[1] || bytes[2] != 1 || bytes[3])
        InvalidGraphic("Icon image is not valid");
    platform::imaging::RasterImage image;
    if (platform::imaging::DecodePictureMemory(bytes.data(), bytes.size(), &image, true) !=
        platform::imaging::kCodecOk)
        InvalidGraphic("Icon image is not valid");
    // Pixels are for drawing, bytes_ is for saving. Both are replaced only after the data was
    // decoded, so a bad icon leaves the old one whole.
    bitmap_->LoadFromDib(image.header, nullptr, image.bits.data());
    bytes_ = std::move(bytes);
    Changed();
}

// Writes back the bytes as they were loaded, without encoding, so an icon that was never loaded or
// assigned cannot be saved.
void TIcon::SaveToStream(TStream* Stream) {
    if (bytes_.empty()) InvalidGraphic("Icon image is not valid");
    Stream->WriteBuffer(bytes_.data(), static_cast<std::int64_t>(bytes_.size()));
}

// ---- TMetafile ----

const TGraphicClassInfo TMetafile::ClassInfo{"TMetafile", &TGraphic::ClassInfo,
                                             &MakeGraphic<TMetafile>};

TMetafile::TMetafile() = default;

TMetafile::~TMetafile() {
    if (handle_) DeleteEnhMetaFile(handle_);
}

void TMetafile::Clear() {
    if (handle_) DeleteEnhMetaFile(handle_);
    handle_ = nullptr;
    width_ = height_ = mmWidth_ = mmHeight_ = 0;
    Changed();
}

// Takes ownership of Value and deletes the handle held before, unless it is the same one.
void TMetafile::SetHandle(HENHMETAFILE Value) {
    if (handle_ && handle_ != Value) DeleteEnhMetaFile(handle_);
    handle_ = Value;
    ENHMETAHEADER header{};
    if (handle_ && GetEnhMetaFileHeader(handle_, sizeof header, &header)) {
        // The frame is in hundredths of a millimetre, hence the factor 100. A frame 10000 wide on
        // a device of 1920 pixels and 480 mm gives 10000 * 1920 / 48000 = 400 pixels. The device
        // is the one recorded in the metafile, not the current screen.
        mmWidth_ = header.rclFrame.right - header.rclFrame.left;
        mmHeight_ = header.rclFrame.bottom - header.rclFrame.top;
        width_ = MulDiv(mmWidth_, header.szlDevice.cx, header.szlMillimeters.cx * 100);
        height_ = MulDiv(mmHeight_, header.szlDevice.cy, header.szlMillimeters.cy * 100);
    }
    Changed();
}

int TMetafile::GetWidth() const {
    return width_;
}
int TMetafile::GetHeight() const {
    return height_;
}
int TMetafile::MMWidth() const {
    return mmWidth_;
}
int TMetafile::MMHeight() const {
    return mmHeight_;
}

// Pixels and hundredths of a millimetre are kept in step, here by the current screen. At 1920
// pixels over 480 mm, a width of 400 gives 10000. The recorded drawing itself is not touched; the
// new size serves drawing at natural size and the frame of a TMetafileCanvas.
void TMetafile::SetWidth(int Value) {
    const ScreenMetrics s = Screen();
    width_ = Value;
    mmWidth_ = MulDiv(Value, s.mmX * 100, s.pixelsX);
    Changed();
}

void TMetafile::SetHeight(int Value) {
    const ScreenMetrics s = Screen();
    height_ = Value;
    mmHeight_ = MulDiv(Value, s.mmY * 100, s.pixelsY);
    Changed();
}

// The same conversion the other way round: Value is in hundredths of a millimetre and the pixel
// width follows from it.
void TMetafile::SetMMWidth(int Value) {
    const ScreenMetrics s = Screen();
    mmWidth_ = Value;
    width_ = MulDiv(Value, s.pixelsX, s.mmX * 100);
    Changed();
}

void TMetafile::SetMMHeight(int Value) {
    const ScreenMetrics s = Screen();
    mmHeight_ = Value;
    height_ = MulDiv(Value, s.pixelsY, s.mmY * 100);
    Changed();
}

namespace {

// The description with its terminators: "application\0picture\0\0".
std::string DescriptionText(HENHMETAFILE handle) {
    if (!handle) return {};
    // The first call, without a buffer, only returns the length; the second fills the string.
    std::string text(GetEnhMetaFileDescriptionA(handle, 0, nullptr), '\0');
    if (!text.empty())
        GetEnhMetaFileDescriptionA(handle, static_cast<UINT>(text.size()), text.data());
    return text;
}

}  // namespace

// c_str() ends at the first terminator, which leaves just the application part. The result is
// built before the temporary string goes away.
std::string TMetafile::CreatedBy() const {
    return DescriptionText(handle_).c_str();
}

// Returns what follows the first terminator: in "App\0Pic\0\0" that is found at 3, so the text
// starts at 4. With no terminator the result is empty.
std::string TMetafile::Description() const {
    const std::string text = DescriptionText(handle_);
    const std::size_t second = text.find('\0');
    return second == std::string::npos ? std::string() : std::string(text.c_str() + second + 1);
}

void TMetafile::Assign(TPersistent* Source) {
    if (!Source) {
        Clear();
        return;
    }
    if (auto* other = dynamic_cast<TMetafile*>(Source)) {
        if (other == this) return;
        if (handle_) DeleteEnhMetaFile(handle_);
        // The handle is duplicated, since each metafile deletes its own. SetHandle is not used,
        // because it would compute the sizes from the header and lose sizes set by hand on the
        // source.
        handle_ = other->handle_ ? CopyEnhMetaFileA(other->handle_, nullptr) : nullptr;
        width_ = other->width_;
        height_ = other->height_;
        mmWidth_ = other->mmWidth_;
        mmHeight_ = other->mmHeight_;
        Enhanced = other->Enhanced;
        SetTransparent(other->GetTransparent());
        Changed();
        return;
    }
    TGraphic::Assign(Source);
}

void TMetafile::Draw(TCanvas* ACanvas, const RECT& Rect) {
    if (!handle_ || !ACanvas || !ACanvas->Handle()) return;
    PlayEnhMetaFile(ACanvas->Handle(), handle_, &Rect);
}

void TMetafile::LoadFromStream(TStream* Stream) {
    const std::vector<BYTE> bytes = RemainingBytes(Stream);
    const auto size = static_cast<UINT>(bytes.size());
    // The enhanced format is tried first and the placeable one only when that fails; Enhanced
    // remembers which it was. The old handle stays until one of them has succeeded.
    HENHMETAFILE emf = SetEnhMetaFileBits(size, bytes.data());
    const bool enhanced = emf != nullptr;
    if (!emf) emf = ReadPlaceableMetaFile(size, bytes.data());
    if (!emf) InvalidGraphic("Metafile is not valid");
    Enhanced = enhanced;
    SetHandle(emf);
}

// Without a handle nothing is written and no error is raised. The size is asked for first, and a
// second call that returns another count is treated as a failure.
void TMetafile::SaveToStream(TStream* Stream) {
    if (!handle_) return;
    std::vector<BYTE> bytes(GetEnhMetaFileBits(handle_, 0, nullptr));
    if (bytes.empty() ||
        GetEnhMetaFileBits(handle_, static_cast<UINT>(bytes.size()), bytes.data()) != bytes.size())
        InvalidGraphic("Metafile cannot be written");
    Stream->WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

// Starts recording into a new metafile DC. The metafile's size must be set beforehand, as it
// becomes the frame.
TMetafileCanvas::TMetafileCanvas(TMetafile* AMetafile, HDC ReferenceDevice,
                                 const std::string& CreatedBy, const std::string& Description)
    : metafile_(AMetafile) {
    // Two terminators are appended here and c_str() supplies a third, which gives the closing
    // double zero that GDI expects.
    std::string text = CreatedBy;
    text.push_back('\0');
    text += Description;
    text.push_back('\0');
    RECT frame{0, 0, AMetafile->MMWidth(), AMetafile->MMHeight()};
    // If either side is zero no frame is passed, and GDI then fits the frame to what is drawn.
    const bool sized = frame.right > 0 && frame.bottom > 0;
    const bool described = !CreatedBy.empty() || !Description.empty();
    SetHandle(CreateEnhMetaFileA(ReferenceDevice, nullptr, sized ? &frame : nullptr,
                                 described ? text.c_str() : nullptr));
}

// The metafile receives the drawing only now, so it must outlive the canvas. The canvas lets go of
// the DC first, because CloseEnhMetaFile ends it.
TMetafileCanvas::~TMetafileCanvas() {
    HDC dc = Handle();
    SetHandle(nullptr);
    if (dc) metafile_->SetHandle(CloseEnhMetaFile(dc));
}

// ---- TPicture ----

namespace {

// A local static is built on first use, so a format can be registered even during the start-up of
// other files.
std::vector<TPicture::FileFormat>& Formats() {
    static std::vector<TPicture::FileFormat> formats = {
        {"bmp", "Bitmaps", &TBitmap::ClassInfo},
        {"ico", "Icons", &TIcon::ClassInfo},
        {"emf", "Enhanced Metafiles", &TMetafile::ClassInfo},
        {"wmf", "Metafiles", &TMetafile::ClassInfo},
        {"jpg", "JPEG Image File", &TJPEGImage::ClassInfo},
        {"jpeg", "JPEG Image File", &TJPEGImage::ClassInfo},
    };
    return formats;
}

}  // namespace

void TPicture::RegisterFileFormat(const std::string& Extension, const std::string& Description,
                                  TGraphicClass GraphicClass) {
    Formats().push_back({LowerCase(Extension), Description, GraphicClass});
}

// Removes every extension of the class: for TMetafile both "emf" and "wmf" go.
void TPicture::UnregisterGraphicClass(TGraphicClass GraphicClass) {
    auto& f = Formats();
    f.erase(std::remove_if(f.begin(), f.end(),
                           [&](const FileFormat& x) { return x.GraphicClass == GraphicClass; }),
            f.end());
}

// Searches from the newest entry back, so a class registered later for "bmp" wins over the
// built-in one. The extension is given without its dot, in either case.
TGraphicClass TPicture::GraphicClassOfExtension(const std::string& Extension) {
    const auto& f = Formats();
    for (auto it = f.rbegin(); it != f.rend(); ++it)
        if (SameText(it->Extension, Extension)) return it->GraphicClass;
    return nullptr;
}

std::vector<TPicture::FileFormat> TPicture::FileFormats() {
    return Formats();
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed(TObject*) {
    if (OnChange) OnChange(this);
}

// The picture owns the graphic from here on, and the previous one is destroyed, so pointers to it
// become invalid. Listeners are told even when the new graphic is null.
void TPicture::TakeGraphic(std::unique_ptr<TGraphic> Value) {
    graphic_ = std::move(Value);
    if (graphic_) graphic_->OnChange = TNotifyEvent::Bind<&TPicture::Changed>(this);
    Changed(this);
}

// Stores a copy, so Value remains the caller's. The copy has the same class as Value, and a class
// without a Create function is refused.
void TPicture::SetGraphic(TGraphic* Value) {
    if (!Value) {
        TakeGraphic(nullptr);
        return;
    }
    if (Value == graphic_.get()) return;
    if (!Value->ClassType()->Create) throw EInvalidGraphic("Cannot create a graphic of this class");
    std::unique_ptr<TGraphic> copy(Value->ClassType()->Create());
    // Filled before the picture listens to it, so its own change events stay unheard and OnChange
    // fires once, from TakeGraphic. If Assign throws, the old graphic stays.
    copy->Assign(Value);
    TakeGraphic(std::move(copy));
}

// Asking for the bitmap can change the picture: a graphic of another kind, or none, is replaced by
// an empty bitmap, and OnChange fires.
TBitmap* TPicture::Bitmap() {
    if (auto* b = dynamic_cast<TBitmap*>(graphic_.get())) return b;
    TakeGraphic(std::make_unique<TBitmap>());
    return static_cast<TBitmap*>(graphic_.get());
}

void TPicture::LoadFromFile(const std::string& FileName) {
    std::string ext = ExtractFileExt(FileName);
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    TGraphicClass cls = GraphicClassOfExtension(ext);
    if (!cls || !cls->Create)
        throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
    // Loaded into a separate object first, so a file that cannot be read leaves the current
    // graphic in place.
    std::unique_ptr<TGraphic> graphic(cls->Create());
    graphic->LoadFromFile(FileName);
    TakeGraphic(std::move(graphic));
}

// With no graphic no file is created and no error is raised.
void TPicture::SaveToFile(const std::string& FileName) {
    if (graphic_) graphic_->SaveToFile(FileName);
}

void TPicture::Assign(TPersistent* Source) {
    if (!Source) {
        TakeGraphic(nullptr);
    } else if (auto* picture = dynamic_cast<TPicture*>(Source)) {
        SetGraphic(picture->Graphic());
    } else if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
        SetGraphic(graphic);
    } else {
        TPersistent::Assign(Source);
    }
}

// Lets a graphic take the picture's content, by handing the inner graphic to Dest's own Assign.
void TPicture::AssignTo(TPersistent* Dest) {
    if (graphic_ && dynamic_cast<TGraphic*>(Dest)) {
        Dest->Assign(graphic_.get());
        return;
    }
    TPersistent::AssignTo(Dest);
}

// ---- TCanvas drawing of graphics ----

void TCanvas::StretchDraw(const RECT& Rect, TGraphic* Graphic) {
    // The canvas passes itself to the graphic's virtual Draw, so each class draws in its own way.
    // A null graphic or DC draws nothing.
    if (Graphic && dc_) Graphic->Draw(this, Rect);
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
    if (Graphic && dc_)
        Graphic->Draw(this, RECT{X, Y, X + Graphic->Width(), Y + Graphic->Height()});
}

// The global ::FillRect has to be named with its scope, since the plain name would find this
// method.
void TCanvas::FillRect(const RECT& Rect) {
    // A clear brush style or the colour clNone means no filling, so what is already there stays
    // visible.
    if (!dc_ || brushStyle_ == bsClear || brushColour_ == clNone) return;
    ::FillRect(dc_, &Rect, brush_);
}

}  // namespace platform::vcl
