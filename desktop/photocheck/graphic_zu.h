// TGraphicZu: the preview base of the system's own text drawing formats (YBW drawing
// data, sketch maps, structure drawings). It keeps the file as text lines; every change
// of the lines calls Changed, which each format overrides to parse them and fill in the
// sizes. Pixel sizes are screen pixels; the physical size (MMWidth/MMHeight) is in
// hundredths of a millimetre. User-interface thread only.
#pragma once

#include <memory>
#include <string>

#include "desktop/common/graphics/preview_graphic.h"

class TGraphicZu : public TCustomGraphic {
public:
    static const vcl::TGraphicClassInfo ClassInfo;
    vcl::TGraphicClass ClassType() const override { return &ClassInfo; }
    TGraphicZu();
    ~TGraphicZu() override;

    // None: reset. Another TGraphicZu: reset, then its members, lines and transparency.
    void Assign(vcl::TPersistent* Source) override;
    // The extents' size when UseExtents is on and it lies strictly inside the full size.
    int GetHeight() const override;
    int GetWidth() const override;
    bool GetEmpty() const override;
    // Reset, then the rest of the stream becomes the lines.
    void LoadFromStream(vcl::TStream* Stream) override;
    void SaveToStream(vcl::TStream* Stream) override;
    // Form storage: a 32-bit length of the text, then the text. Reading skips the
    // length and takes the whole rest of the stream.
    void ReadData(vcl::TStream* Stream);
    void WriteData(vcl::TStream* Stream);

    vcl::TStringList& Lines() { return *FLines; }
    const vcl::TStringList& Lines() const { return *FLines; }
    int PixelHeight() const { return FHeight; }
    int PixelWidth() const { return FWidth; }
    int ExtPixelHeight() const { return FExtPixelHeight; }
    int ExtPixelWidth() const { return FExtPixelWidth; }
    bool UseExtents = true;
    bool ShowTexts = true;
    std::uint8_t ColorMode = 0;
    int DataNo = -1;
    std::string Title;

protected:
    void Reset();

    int FExtPixelHeight = 0;
    int FExtPixelWidth = 0;

private:
    void LinesChanged(vcl::TObject* Sender);

    std::unique_ptr<vcl::TStringList> FLines;
};
