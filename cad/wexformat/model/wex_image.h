// TWexImage: a raster picture placed by four corners, possibly turned, with the picture
// as loaded (bitmap, JPEG, TIFF or metafile) and a working bitmap derived from it by the
// angle or an affine placement; and its stream record.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cad/wexformat/model/wex_data.h"
#include "cad/wexformat/model/wex_geometry.h"
#include "platform/vcl/picture_graphics.h"

namespace tallis {

struct TImageStruct {
    TCood TopLeft;      // X1 (left), Y1 (top)
    TCood BottomRight;  // X2 (right), Y2 (bottom)
    std::array<TCood, 4> Corners{};  // bottom-left, bottom-right, top-right, top-left
    std::string FileName;
    double Angle = 0;
    std::int32_t TransparentColor = 0;
    std::uint8_t Extra = 0;
};

// LineType 127: the image is transparent. LineWidth 255: placed by an affine transform.
inline constexpr std::uint8_t kImageTransparentLineType = 127;
inline constexpr std::uint8_t kImageAffineLineWidth = 255;

class TWexImage : public TWexData {
public:
    // Takes Picture (none: the record only, for clones). FitHeight makes the extent's
    // height follow the picture's aspect.
    static std::unique_ptr<TWexImage> Create(const TDataProps& Props, std::unique_ptr<platform::vcl::TPicture> Picture,
                                             const TImageStruct& Record, bool FitHeight);
    // As the reader makes images: a TIFF stays the picture, and a stored working bitmap
    // (none: derived from the picture) is taken with its PixelFormat.
    static std::unique_ptr<TWexImage> CreateWithBitmap(const TDataProps& Props,
                                                       std::unique_ptr<platform::vcl::TPicture> Picture,
                                                       std::unique_ptr<platform::vcl::TBitmap> Bitmap,
                                                       const TImageStruct& Record, std::uint8_t PixelFormat);

    // Corners are not filled.
    void GetRecord(TImageStruct& Record) const;
    bool IsTransparent() const { return LineType == kImageTransparentLineType; }
    bool AcceptsAngle() const { return LineWidth != kImageAffineLineWidth; }
    void UpdateScale();
    void UpdateBoundsFromCorners();
    void SetCorners(const std::array<TCood, 4>& C);
    void SetCornerArray(const std::vector<TCood>& Points);
    void ApplyAffine(const TAffineCoefficients& T);
    void RebuildBitmap();

    void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const override;
    bool HitTest(const TCood& Point, double Tolerance) const override;
    bool IsInsideRegion(std::span<const TCood> Points, int Count) const override;
    void RotateMove(const TCood& Centre, double DX, double DY, double Angle) override;
    void Mirror(const TCood& P1, const TCood& P2, double LineAngle) override;
    void Scale(double XFactor, double YFactor) override;
    void ExtendBounds(TBoundsRect& Rect, bool First) const override;
    void Assign(const TWexData& Source) override;
    bool WriteToStream(platform::vcl::TStream* Stream, std::uint8_t InitialFlags) const override;
    void Exchange(TWexData& Other) override;

    std::unique_ptr<platform::vcl::TPicture> Picture;
    std::unique_ptr<platform::vcl::TBitmap> Bitmap;
    TCood TopLeft;
    TCood BottomRight;
    std::array<TCood, 4> Corners{};
    std::string FileName;
    double Angle = 0;
    std::int32_t TransparentColor = 0;
    std::uint8_t PixelFormat = 0;
    std::uint8_t Extra = 0;
    bool IsMono = false;
    double PixelsPerUnitX = 0;
    double PixelsPerUnitY = 0;
    // A metafile picture's bytes as read: written back as they came.
    std::string MetafileBytes;

private:
    explicit TWexImage(const TDataProps& Props);
    // The linear map from the picture to the working bitmap, in the drawing's axes.
    std::array<double, 4> placement_{1, 0, 0, 1};
    void Setup(std::unique_ptr<platform::vcl::TPicture> Picture, std::unique_ptr<platform::vcl::TBitmap> Stored,
               std::uint8_t StoredFormat, bool ReaderRules, bool FitHeight);
    void FinishBitmap();
    // The picture's graphic as a bitmap: its own, or a temporary copy.
    platform::vcl::TBitmap& SourceBitmap(std::unique_ptr<platform::vcl::TBitmap>& Temporary) const;
};

// The class part of an image record. The stored transparent colour is kept; End1 and
// End2 must lie within the bytes that remain (EWexFormatError).
std::unique_ptr<TWexImage> ReadImageRecord(platform::vcl::TStream* Stream, const TCommonRecord& Common);

// The picture kind of the bytes from their first bytes: 0 BMP, 1 JPEG, 2 TIFF, 3
// metafile, or the kind of the file name's extension when the bytes tell nothing.
std::uint8_t SniffImageKind(std::string_view Head, std::string_view FileName);
// Loads a picture file by what its bytes are (a ".jpeg" is a JPEG, whatever the
// extension says). Raises the graphic's load error.
void LoadPictureFile(platform::vcl::TPicture& Picture, const std::string& FileName);

// The compressed bitmap record of the file control (a gzip member holding a BMP image),
// installed by the file control; without it turned images keep their bitmap as a plain
// BMP image.
struct TCompressedBitmapCodec {
    std::function<std::unique_ptr<platform::vcl::TBitmap>(platform::vcl::TStream*)> Read;
    std::function<std::int64_t(platform::vcl::TStream*, platform::vcl::TBitmap&)> Write;
};
TCompressedBitmapCodec& CompressedBitmapCodec();

}  // namespace tallis
