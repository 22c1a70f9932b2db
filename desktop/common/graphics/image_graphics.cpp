/*
 * Raster pictures are read from disk in two steps: a description of the file gives size, image
 * count and pixel format, and pixels are decoded later, image by image. Draw picks the image that
 * suits the target rectangle, loads it from the remembered file name if its slot is empty, and
 * keeps it for later draws. A derived class admits its file types by setting bits in
 * FAcceptedTypes.
 */
#include "desktop/common/graphics/image_graphics.h"

namespace kit = platform::imaging;

const vcl::TGraphicClassInfo TGraphicIK5::ClassInfo{"TGraphicIK5", &TCustomGraphic::ClassInfo,
                                                    &vcl::MakeGraphic<TGraphicIK5>};

TGraphicIK5::TGraphicIK5() {
    FRaster = true;
    FPixelFormat = 6;
    Reset();
}

TGraphicIK5::~TGraphicIK5() {
    Reset();
}

void TGraphicIK5::Reset() {
    FImages.clear();
    FImageCount = 0;
    FWidth = FHeight = 0;
    FFileName.clear();
    FFileInfo = kit::ImageFileInfo{};
}

// Only null is accepted, and it empties the picture; even another TGraphicIK5 raises the
// conversion error.
void TGraphicIK5::Assign(vcl::TPersistent* Source) {
    if (!Source) {
        Reset();
        return;
    }
    throw vcl::EConvertError("Cannot assign a " + Source->ClassName() + " to a " + ClassName());
}

bool TGraphicIK5::IsImageLoaded(int Index) const {
    return Index >= 0 && Index < static_cast<int>(FImages.size()) && FImages[Index] != nullptr;
}

// A single image is decoded at once; with several, the slots stay null until Draw needs one.
void TGraphicIK5::LoadFromFile(const std::string& FileName) {
    TGraphicIK5::LoadDescriptionFromFile(FileName);
    if (FImageCount == 1) FImages[0] = kit::LoadImageOfFile(FileName, 0);
}

void TGraphicIK5::LoadDescriptionFromFile(const std::string& FileName) {
    Reset();
    kit::ImageFileInfo info;
    // The range check must precede test(), which takes the type as an index. A refused file leaves
    // the picture empty without an exception.
    if (!kit::DescribeImageFile(FileName, &info) || info.fileType > 255 || info.fileType < 0 ||
        !FAcceptedTypes.test(static_cast<std::size_t>(info.fileType)) || info.imageCount <= 0) {
        Reset();
        return;
    }
    FFileInfo = info;
    FImages.resize(static_cast<std::size_t>(info.imageCount));
    FImageCount = info.imageCount;
    FWidth = info.width;
    FHeight = info.height;
    FFileName = FileName;
    FPixelFormat = info.bitsPerPixel == 1                               ? 1
                   : (info.bitsPerPixel == 4 || info.bitsPerPixel == 8) ? 3
                                                                        : 6;
}

// With a full size of 4000 x 4000 and a 1000 x 1000 target, a and b run 2000, 4000, 8000, so index
// 2 is chosen, if there are three images.
int TGraphicIK5::ImageIndexFor(const RECT& Rect) const {
    int i = 0;
    if (FImageCount >= 2) {
        long long a = (static_cast<long long>(Rect.bottom) - Rect.top + 1) * 2;
        long long b = (static_cast<long long>(Rect.right) - Rect.left + 1) * 2;
        // One level down for every halving by which the full image still exceeds twice
        // the target.
        while (i < FImageCount - 1 && a <= FHeight && b <= FWidth) {
            ++i;
            a *= 2;
            b *= 2;
        }
    }
    return i;
}

void TGraphicIK5::Draw(vcl::TCanvas* ACanvas, const RECT& Rect) {
    if (FImageCount == 0 || !ACanvas || !ACanvas->Handle()) return;
    const int i = ImageIndexFor(Rect);
    // A failed load leaves the slot null, so the next Draw tries the file again.
    if (!FImages[i]) FImages[i] = kit::LoadImageOfFile(FFileName, i);
    if (!FImages[i]) return;
    kit::DrawKitImage(ACanvas->Handle(), *FImages[i], Rect);
}

const vcl::TGraphicClassInfo TGraphicTIFF::ClassInfo{"TGraphicTIFF", &TGraphicIK5::ClassInfo,
                                                     &vcl::MakeGraphic<TGraphicTIFF>};

TGraphicTIFF::TGraphicTIFF() {
    // The bounds are inclusive, so the types between the two constants must all be TIFF kinds.
    for (int t = kit::kImageTypeTiffPlain; t <= kit::kImageTypeTiffOther; ++t)
        FAcceptedTypes.set(t);
}

void TGraphicTIFF::RegisterFormats() {
    RegisterFormat("tif", "TIFF ファイル", true, &ClassInfo);
    RegisterFormat("tiff", "TIFF ファイル", true, &ClassInfo);
}
