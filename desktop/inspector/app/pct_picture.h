// What the picture views show of a file: its kind, its size in pixels and the 24-bit
// bitmap that raster pictures are painted from. A JPEG is measured from its header and
// decoded only when painted, at the fraction that the paint needs.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/gdi/gdi.h"

namespace platform::vcl {
class TPicture;
}

// A 24-bit bottom-up DIB section in a memory DC of its own, for blits from and to it.
class TDib24 {
public:
    TDib24() = default;
    ~TDib24() { Clear(); }
    TDib24(const TDib24&) = delete;
    TDib24& operator=(const TDib24&) = delete;

    // A new bitmap of the size, white; false when it cannot be made (nothing held then).
    bool Create(int Width, int Height);
    void Clear();
    bool Empty() const { return dc_ == nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    HDC Dc() const { return dc_; }
    void* Bits() const { return bits_; }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
    int width_ = 0, height_ = 0;
};

// True when the file is shown by the picture views rather than the browser: the picture
// registry knows its extension, or it is a PNG, TIFF or GIF image that the image codecs
// read.
bool IsPreviewPicture(const std::string& Path);

// pkScan: a raster kind of the system's own that paints itself like a drawing.
enum class TPctKind { pkNone, pkJpeg, pkRaster, pkScan, pkDrawing };

class TPctPicture {
public:
    TPctPicture();
    ~TPctPicture();

    // Loads the file with its four property texts; false (and nothing held) when it
    // cannot be shown.
    bool Load(const std::string& Path);
    void Clear();
    // "日付 : " date and time, "種類 : " kind, "ｻｲｽﾞ : " size, "容量 : " bytes.
    const std::array<std::string, 4>& PropertyTexts() const { return properties_; }

    TPctKind Kind() const { return kind_; }
    // The picture's sides in pixels; 0 without a picture.
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The 24-bit bitmap cache: the raster picture, or the JPEG at its decode level.
    TDib24& Bitmap() { return bitmap_; }
    // Decodes the JPEG into the bitmap at 1/2^Halvings unless it holds that level already;
    // false when the file cannot be decoded.
    bool DecodeJpeg(int Halvings);
    int JpegHalvings() const { return jpegHalvings_; }
    // What the drawing library's read of the file of the last Load left out of the
    // drawing (TGraphicGHT::ReadFaults); kReadNotOpened for a drawing that it did not
    // load, kReadFaultsUntold for a file that is no drawing.
    int ReadFaults() const { return readFaults_; }

    // A drawing or a scan paints itself into the rectangle of the DC.
    std::function<void(HDC Dc, const RECT& Rect)> DrawDrawing;
    // A drawing of the drawing library: the extents of its paper or its elements in
    // drawing units, and a drawing point as a client pixel of the view it was drawn in.
    // Unset for other pictures; false when the library does not answer.
    std::function<bool(bool Paper, double& MinX, double& MinY, double& MaxX, double& MaxY)>
        DrawingExtents;
    std::function<bool(double X, double Y, int& Column, int& Row)> CadToClient;

private:
    bool LoadGraphic(const std::string& Path);
    bool LoadImage(const std::string& Path);

    TPctKind kind_ = TPctKind::pkNone;
    std::array<std::string, 4> properties_;
    std::unique_ptr<platform::vcl::TPicture> graphic_;  // a drawing kept for painting
    std::string path_;
    int width_ = 0, height_ = 0;
    TDib24 bitmap_;
    int jpegHalvings_ = -1;
    int readFaults_ = -2;  // kReadFaultsUntold
};
