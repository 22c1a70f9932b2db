// TGraphicYBW: the preview of the in-house YBW drawing-data files. The file's lines:
// 0 the title, 1 the data number, 2 the paper width and height (five-character numbers
// at columns 1 and 6, in hundredths of 0.1 mm), 3 the count n of figure lines, then the
// n figure lines that TDrawParts paints. A file whose count or figure lines do not hold
// together loads as an empty graphic.
#pragma once

#include <memory>

#include "desktop/photocheck/draw_parts.h"
#include "desktop/photocheck/graphic_zu.h"

class TGraphicYBW : public TGraphicZu {
public:
    static const vcl::TGraphicClassInfo ClassInfo;
    vcl::TGraphicClass ClassType() const override { return &ClassInfo; }
    TGraphicYBW();
    ~TGraphicYBW() override;
    // Registers "ybw" with the graphic registry.
    static void RegisterFormats();

    void Assign(vcl::TPersistent* Source) override;
    // Pictures named by the figure are also looked for in the folder named as the file
    // without its extension.
    void LoadFromFile(const std::string& FileName) override;
    void Draw(vcl::TCanvas* ACanvas, const RECT& Rect) override;

    TDrawParts& Parts() { return *FParts; }
    TDblPoint ExtentMin{0, 0}, ExtentMax{0, 0};

protected:
    void Changed() override;

private:
    void Parse();
    std::unique_ptr<TDrawParts> FParts;
};
