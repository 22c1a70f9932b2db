// The checker's TIFF preview: page 0 converted to a JPEG copy by the outside image
// converter, else read by the imaging kit. A class of its own beside the desktop
// library's TIFF kind, which reads every file through the kit.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "desktop/common/graphics/image_graphics.h"

namespace GraphicTIFF {

// The converter's arguments for page 0 of the TIFF file into the JPEG file.
std::vector<std::string> ConvertArguments(const std::string& Converter, const std::string& Tiff,
                                          const std::string& Jpeg);

class TGraphicTIFF : public TGraphicIK5 {
public:
    static const vcl::TGraphicClassInfo ClassInfo;
    vcl::TGraphicClass ClassType() const override { return &ClassInfo; }
    TGraphicTIFF();
    ~TGraphicTIFF() override;
    // "TIF" and "TIFF", "TIFF ファイル", raster.
    static void RegisterFormats();

    bool GetEmpty() const override;
    int GetWidth() const override;
    int GetHeight() const override;
    void LoadFromFile(const std::string& FileName) override;
    // A whole load: the sides are those of the converted copy when there is one.
    void LoadDescriptionFromFile(const std::string& FileName) override { LoadFromFile(FileName); }
    void Draw(vcl::TCanvas* ACanvas, const RECT& Rect) override;
    void SaveToClipboardFormat(WORD* Format, std::uintptr_t* Data) override;

    // The converted copy of page 0; none when the kit read the file.
    const vcl::TJPEGImage* Jpeg() const { return FJpeg.get(); }

private:
    std::unique_ptr<vcl::TJPEGImage> FJpeg;
    std::string FJpegFileName;
};

}  // namespace GraphicTIFF
