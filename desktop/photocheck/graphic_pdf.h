// The PDF preview: the first page of the file, rendered in process in place of the
// outside thumbnail library.
#pragma once

#include <memory>
#include <string>

#include "desktop/common/graphics/preview_graphic.h"

// The first page of the PDF fitted into Width x Height pixels with its proportions; none
// when the file is no PDF that can be read or a size is not positive.
std::unique_ptr<vcl::TBitmap> PdfThumbnail(const std::string& FileName, int Width, int Height);

class TGraphicPDF : public TCustomGraphic {
public:
    static const vcl::TGraphicClassInfo ClassInfo;
    vcl::TGraphicClass ClassType() const override { return &ClassInfo; }
    TGraphicPDF();
    // "pdf", "PDF ファイル", raster.
    static void RegisterFormats();

    bool GetEmpty() const override { return FFileName.empty(); }
    // The size of the page's thumbnail within 1280 x 1280; 1280 x 1280 when it fails.
    void LoadFromFile(const std::string& FileName) override;
    void SaveToFile(const std::string&) override {}
    void LoadFromStream(vcl::TStream*) override {}
    void SaveToStream(vcl::TStream*) override {}
    // The page rendered for the rectangle, else the "cannot open" picture.
    void Draw(vcl::TCanvas* ACanvas, const RECT& Rect) override;
    const std::string& FileName() const { return FFileName; }

    // The 85 x 85 picture drawn for a file that cannot be shown.
    static std::unique_ptr<vcl::TBitmap> MakeCannotOpenPicture();

private:
    std::string FFileName;
};
