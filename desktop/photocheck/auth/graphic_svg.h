// GraphicSVG: the SVG photo boards of the checker through the SVG tools library
// (Lorrow), bound at run time: the preview graphic of boards, and the sizes, digests and
// extraction of the photos inside them. Without the library every operation answers
// false, 0 or empty.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "desktop/common/graphics/preview_graphic.h"

namespace vcl = platform::vcl;

// Loads "Lorrow.dll" from the tool folder (GetToolFolder) once and binds its six
// functions by name (a missing export stays unbound); true when the library is loaded.
bool LoadLorrowLibrary();
// Frees the library and unbinds the functions.
void FreeLorrowLibrary();

// An SVG photo board as a preview graphic: drawn from a JPEG that the outside image
// converter renders of the board (with the layers that are visible), sized by its
// original photo until then. Layers: 0 original photo, 1 annotation, 2 blackboard.
class TGraphicSVG : public TCustomGraphic {
public:
    static const vcl::TGraphicClassInfo ClassInfo;
    vcl::TGraphicClass ClassType() const override { return &ClassInfo; }
    TGraphicSVG();
    ~TGraphicSVG() override;

    void Assign(vcl::TPersistent* Source) override;
    void Draw(vcl::TCanvas* ACanvas, const RECT& Rect) override;
    bool GetEmpty() const override { return FFileName.empty(); }
    // Nothing for the same name (letter case ignored); otherwise every layer becomes
    // visible and the photo's size the graphic's, and a board whose photo cannot be
    // sized is rendered at once.
    void LoadFromFile(const std::string& FileName) override;
    void SaveToFile(const std::string&) override {}
    void LoadFromStream(vcl::TStream*) override {}
    void SaveToStream(vcl::TStream*) override {}
    void SaveToClipboardFormat(WORD* Format, std::uintptr_t* Data) override;

    // Registers "SVG" ("SVG ファイル") for this class with the preview register.
    static void RegisterGraphicClass();

    // Missing indexes count as visible; a change makes the next drawing render again.
    bool GetLayerVisible(int Index) const;
    void SetLayerVisible(int Index, bool Visible);
    bool CanConvertToPicture() const { return true; }
    // Extract: the original photo as it is; otherwise the board converted with the
    // visible layers (all of them with KeepAsIs). True when the output file exists.
    bool ConvertToPicture(const std::string& SvgFile, const std::string& OutputFile, bool KeepAsIs,
                          bool Extract);

    const std::string& FileName() const { return FFileName; }
    bool KeepAsIs = false;
    int PhotoHeight() const { return FPhotoHeight; }
    int PhotoWidth() const { return FPhotoWidth; }
    bool Rendered() const { return FPicture != nullptr; }

    // GetSizeExportJpeg: the byte size of the kind's photo; 0 on failure or unbound.
    static std::int32_t ExportSize(const std::string& SvgFile, std::int32_t Kind);
    // CompareSVGFile: true when both boards carry the same reference for the kind.
    static bool SameBoardImage(const std::string& FirstSvgFile, const std::string& SecondSvgFile,
                               std::int32_t Kind);
    // GetJpegFileHash: the photo's MD5 digest and byte count; empty and 0 on failure.
    static bool BoardImageDigest(const std::string& SvgFile, std::int32_t Kind, std::int32_t& Size,
                                 std::string& Digest);
    // GetJpegImageSize; 0 and 0 on failure.
    static bool BoardImageSize(const std::string& SvgFile, std::int32_t Kind, std::int32_t& Height,
                               std::int32_t& Width);
    // SaveExtractionJpeg: writes the kind's photo to the output file.
    static bool ExtractBoardImage(const std::string& SvgFile, const std::string& OutputFile,
                                  std::int32_t Kind);

private:
    void Render();

    std::string FFileName;
    std::unique_ptr<vcl::TJPEGImage> FPicture;
    bool FRenderNeeded = false;
    int FPhotoHeight = 0;
    int FPhotoWidth = 0;
    std::vector<bool> FLayers;
};

// The photo's height or width when known, else the graphic's own.
int SvgPictureHeight(const TGraphicSVG& Graphic);
int SvgPictureWidth(const TGraphicSVG& Graphic);
