// The scan previews: TGraphicIK5 shows the images of an image file through the imaging
// kit (platform/imaging/image_kit.h); TGraphicTIFF is the registered kind for "tif" and
// "tiff". A file's pages and reduced-resolution levels are its images: loading
// describes them without decoding, decodes only a one-image file at once, and a draw
// decodes the one image it uses, the smallest level still about twice the target size.
// User-interface thread only.
#pragma once

#include <bitset>
#include <memory>
#include <string>
#include <vector>

#include "desktop/common/graphics/preview_graphic.h"
#include "platform/imaging/image_kit.h"

class TGraphicIK5 : public TCustomGraphic {
public:
    static const vcl::TGraphicClassInfo ClassInfo;
    vcl::TGraphicClass ClassType() const override { return &ClassInfo; }
    TGraphicIK5();
    ~TGraphicIK5() override;
    // Not registered.
    static void RegisterFormats() {}

    // No source: reset. Image graphics are not copied: any source raises EConvertError.
    void Assign(vcl::TPersistent* Source) override;
    void Draw(vcl::TCanvas* ACanvas, const RECT& Rect) override;
    bool GetEmpty() const override { return static_cast<long long>(FWidth) * FHeight == 0; }
    // A file of a type this kind does not accept, or one the kit cannot describe, leaves
    // the graphic empty.
    void LoadFromFile(const std::string& FileName) override;
    // The same, the images left to be decoded when drawn.
    void LoadDescriptionFromFile(const std::string& FileName) override;
    void SaveToFile(const std::string&) override {}
    void LoadFromStream(vcl::TStream*) override {}
    void SaveToStream(vcl::TStream*) override {}

    int ImageCount() const { return FImageCount; }
    // Whether image i has been decoded.
    bool IsImageLoaded(int Index) const;
    // The image a draw into the rectangle uses.
    int ImageIndexFor(const RECT& Rect) const;
    const std::string& FileName() const { return FFileName; }
    const platform::imaging::ImageFileInfo& FileInfo() const { return FFileInfo; }

protected:
    void Reset();

    std::bitset<256> FAcceptedTypes;
    std::vector<std::unique_ptr<platform::imaging::KitImage>> FImages;
    int FImageCount = 0;
    std::string FFileName;
    platform::imaging::ImageFileInfo FFileInfo;
};

class TGraphicTIFF : public TGraphicIK5 {
public:
    static const vcl::TGraphicClassInfo ClassInfo;
    vcl::TGraphicClass ClassType() const override { return &ClassInfo; }
    // Accepts the kit's TIFF types 8 to 13.
    TGraphicTIFF();
    // "tif" and "tiff", "TIFF ファイル", raster.
    static void RegisterFormats();
};
