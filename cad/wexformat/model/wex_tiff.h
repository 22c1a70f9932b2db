// TTiffImage (the unit WeTiffImage): a graphic class that reads TIFF files of any kind
// through libtiff into a bitmap and writes bitmaps as one-bit CCITT group 4 TIFF. It is
// registered with the picture class for "tif" and "tiff" ("Tiffイメージ").
#pragma once

#include <memory>
#include <string>

#include "platform/vcl/picture_graphics.h"

namespace tallis {

class TTiffImage : public platform::vcl::TGraphic {
public:
    static const platform::vcl::TGraphicClassInfo ClassInfo;
    platform::vcl::TGraphicClass ClassType() const override { return &ClassInfo; }
    TTiffImage();
    ~TTiffImage() override;

    void Assign(platform::vcl::TPersistent* Source) override;
    void Draw(platform::vcl::TCanvas* ACanvas, const RECT& Rect) override;
    bool GetEmpty() const override { return !Bitmap; }
    int GetHeight() const override { return Bitmap ? Bitmap->GetHeight() : 0; }
    int GetWidth() const override { return Bitmap ? Bitmap->GetWidth() : 0; }
    void SetHeight(int Value) override;
    void SetWidth(int Value) override;
    // StreamSize bytes from the source's position (0: the whole source from its start).
    // Raises "TiffファイルのOpenに失敗しました" or "Bitmapバッファの作成に失敗しました".
    void LoadFromStream(platform::vcl::TStream* Source) override;
    // "ファイルが存在しません:" + Name for a missing file.
    void LoadFromFile(const std::string& FileName) override;
    void SaveToStream(platform::vcl::TStream* Stream) override;
    void SaveToFile(const std::string& FileName) override;
    // Forgets the bitmap without freeing it (its new owner has it).
    platform::vcl::TBitmap* Reset();

    std::unique_ptr<platform::vcl::TBitmap> Bitmap;
    std::int64_t StreamSize = 0;
    std::uint8_t Kind = 1;  // 1 monochrome, 3 colour

protected:
    void AssignTo(platform::vcl::TPersistent* Dest) override;
};

// Registers TTiffImage for "tif" and "tiff" once; the picture routines call it.
void RegisterTiffImage();

// A copy of B, converted to 8 bits and thresholded at 255 unless it has one bit per
// pixel, as CCITT group 4 in strips of 262144 div ((width + 7) div 8) rows. Raises
// "Tiffストリームの作成に失敗しました" or "Tiffストリームの書込みに失敗しました".
void SaveBitmapAsTiff(platform::vcl::TBitmap& B, platform::vcl::TStream* Stream);
void SaveBitmapAsTiffFile(platform::vcl::TBitmap& B, const std::string& Name);
// The rows per strip SaveBitmapAsTiff uses for an image of that size.
int TiffRowsPerStrip(int Width, int Height);

}  // namespace tallis
