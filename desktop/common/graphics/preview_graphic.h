// What the system's own picture kinds share: the graphic base TCustomGraphic, the
// process-wide register of preview formats TGraphicInfo (which extension is shown by
// which graphic class, its description, whether it is a raster kind), the extended
// metafile TMetafileEx, the sizing rule of preview bitmaps, safe picture loading with
// placeholder pictures, and the properties of a picture file (TPctProperty).
//
// Sizes: pixels, and hundredths of a millimetre for physical sizes (0: none). File names
// are CP932 paths. User-interface thread only; the register is per process.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/picture_graphics.h"
#include "platform/vcl/rtl/strings.h"

class QWidget;

// The base of the drawing and image previews.
class TCustomGraphic : public vcl::TGraphic {
public:
    static const vcl::TGraphicClassInfo ClassInfo;
    vcl::TGraphicClass ClassType() const override { return &ClassInfo; }

    // Fills Rect with solid white unless the graphic is transparent.
    void Draw(vcl::TCanvas* ACanvas, const RECT& Rect) override;
    int GetHeight() const override { return FHeight; }
    int GetWidth() const override { return FWidth; }
    // Store the size, with no other effect.
    void SetHeight(int Value) override { FHeight = Value; }
    void SetWidth(int Value) override { FWidth = Value; }
    void LoadFromClipboardFormat(WORD Format, std::uintptr_t Data) override;
    void SaveToClipboardFormat(WORD* Format, std::uintptr_t* Data) override;
    // Hands a list of texts with one integer each to the kind; nothing here.
    virtual void SetFillTexts(const std::vector<std::pair<std::string, int>>& Texts);
    // Kinds that show themselves in a control of their own (a player) instead of being
    // drawn answer true to both questions; the base shows nothing.
    virtual bool ShowsInWindow() const { return false; }
    virtual void ShowInWindow(QWidget* /*Parent*/, const RECT& /*Rect*/) {}
    virtual bool ShowsInWindowControl() const { return false; }
    virtual void SetWindowBounds(const RECT& /*Rect*/) {}
    // For a caller that only measures the picture (its sides and physical size): a kind
    // that knows them without decoding pixels loads only that; by default a whole load.
    virtual void LoadDescriptionFromFile(const std::string& FileName) { LoadFromFile(FileName); }
    // Each kind has a static RegisterFormats() that registers its extensions with
    // RegisterFormat.
    static void RegisterFormat(const std::string& Extension, const std::string& Description,
                               bool Raster, vcl::TGraphicClass GraphicClass);

    int MMWidth() const { return FMMWidth; }
    int MMHeight() const { return FMMHeight; }
    bool Raster() const { return FRaster; }
    // 1 one bit per pixel, 3 eight bits, 6 twenty-four bits; 0 not set.
    int PixelFormatCode() const { return FPixelFormat; }

protected:
    // Converts to a bitmap, a JPEG image or a metafile; other classes: EConvertError.
    void AssignTo(vcl::TPersistent* Dest) override;
    // The start of a kind's Assign: no source resets the graphic, one of another class goes
    // to the base's Assign, the graphic itself needs nothing; all three give null. Else
    // the graphic is reset and the source is given as the kind, to copy its members from.
    template <class Kind, class Reset>
    Kind* AssignStart(vcl::TPersistent* Source, Reset reset) {
        if (!Source) {
            reset();
            return nullptr;
        }
        auto* other = dynamic_cast<Kind*>(Source);
        if (!other) {
            TCustomGraphic::Assign(Source);
            return nullptr;
        }
        if (other == this) return nullptr;
        reset();
        return other;
    }

    int FHeight = 0;
    int FWidth = 0;
    int FMMHeight = 0;
    int FMMWidth = 0;
    bool FRaster = false;
    std::uint8_t FPixelFormat = 0;

private:
    void AssignToBitmap(vcl::TBitmap* Bitmap);
    void AssignToMetafile(vcl::TMetafile* Metafile);
};

// The enhanced metafile of the previews: it converts itself to a bitmap or a JPEG image.
class TMetafileEx : public vcl::TMetafile {
public:
    static const vcl::TGraphicClassInfo ClassInfo;
    vcl::TGraphicClass ClassType() const override { return &ClassInfo; }

protected:
    void AssignTo(vcl::TPersistent* Dest) override;
};

class TGraphicInfoObj : public vcl::TObject {
public:
    TGraphicInfoObj(vcl::TGraphicClass AClass, bool ARaster)
        : GraphicClass(AClass), Raster(ARaster) {}
    vcl::TGraphicClass GraphicClass;
    bool Raster;
};

// Entries "extension=description", each owning its TGraphicInfoObj.
class TGraphicInfo : public vcl::TStringList {
public:
    // Removes the platform's metafile class from the picture container and adds the
    // rows of the metafiles, icons, bitmaps and JPEG images.
    TGraphicInfo();
    // Unregisters every class, then gives "wmf" and "emf" back to the platform's
    // metafile class.
    ~TGraphicInfo() override;

    void AddFormat(const std::string& Extension, const std::string& Description, bool Raster,
                   vcl::TGraphicClass GraphicClass);
    // Removes the class from the picture container (custom classes only), then every
    // entry of the class.
    void UnregisterClass(vcl::TGraphicClass GraphicClass);
    int IndexOfClass(vcl::TGraphicClass GraphicClass) const;
    // The lower-case extension without the dot; ".rk1"/".rk2" give "rk0" and
    // ".kz1"/".kz2" "kz0", so companion files are found under their first file's key.
    static std::string ExtensionKey(const std::string& FileName);
    vcl::TGraphicClass GraphicClassOf(const std::string& FileName) const;
    std::string DescriptionOf(const std::string& FileName) const;
    bool RasterOf(const std::string& FileName) const;
    // False for the platform's metafile, icon, bitmap and JPEG classes (exactly).
    static bool IsCustomClass(vcl::TGraphicClass GraphicClass);

    std::string Extension(int Index) const;
    TGraphicInfoObj* Info(int Index) const;

private:
    int IndexOfFile(const std::string& FileName) const;
};

// The register of this process, created on first use.
TGraphicInfo& GraphicInfo();
// Program end: frees the register (the metafile rows go back to the platform class).
void FreeGraphicInfo();

// Nearest integer: truncates x + 0.5000004 (x >= 0) or x - 0.5000004.
int RoundPixel(double X);
// The pixel size of a preview of width x height units at Scale pixels per unit: at most
// 4096 pixels on the longer side. {width, height}.
std::pair<int, int> FitPictureSize(double Width, double Height, double Scale);

bool IsInstanceOfAny(const vcl::TGraphic* Object, const std::vector<vcl::TGraphicClass>& Classes);
bool IsClassInList(vcl::TGraphicClass Class, const std::vector<vcl::TGraphicClass>& Classes);
bool IsFileOfGraphicClass(const std::string& FileName,
                          const std::vector<vcl::TGraphicClass>& Classes);
// A TCustomGraphic's raster flag; otherwise true for icons, bitmaps and JPEG images.
bool IsRasterGraphic(const vcl::TGraphic* Graphic);

struct TPctProperty {
    double LastWriteTime = 0;  // local date-time
    std::int32_t FileSize = 0;
    std::int64_t FileSize64 = 0;
    std::int32_t Width = 0, Height = 0;
    std::int32_t MMWidth = 0, MMHeight = 0;
    std::int32_t PaperKind = -1;
    std::string DateText, TimeText, SizeText, SizeText64, DimensionText, KindText, Description,
        PaperText;
};

void ClearPictureFileInfo(TPctProperty& Info);
void FormatPictureFileInfo(const std::string& FileName, TPctProperty& Info);
// Fills Info for the file (a sketch map or structure drawing ".rk0"/".kz0" through its
// ".rk1"/".kz1" companion) and, when Picture is given, loads the picture into it.
void GetPictureFileInfo(const std::string& FileName, vcl::TPicture* Picture, bool loadMissing,
                        TPctProperty& Info);
// The sides a JPEG file loads with, read to the start of its pixels without decoding them;
// false where its load would fail (an empty file, a damaged header or tables, sides beyond
// what a bitmap takes).
bool ReadJpegSides(const std::string& FileName, std::int32_t& Width, std::int32_t& Height);

enum : int { kPictureLoaded = 0, kPictureMissing = 1, kPictureNotShowable = 2 };
// Loads the file into Picture: kPictureLoaded, kPictureMissing or kPictureNotShowable.
// On failure the picture holds the placeholder when WithPlaceholder, else nothing.
// The JPEG file as an image; none when it cannot be read or decoded.
std::unique_ptr<vcl::TJPEGImage> LoadJpegFile(const std::string& FileName);

int LoadPictureSafe(const std::string& FileName, vcl::TPicture* Picture, bool WithPlaceholder);
// The placeholder: kind 0 for a missing file, 1 for one that cannot be shown (its
// extension, without the dot, is named in the text).
std::unique_ptr<vcl::TMetafile> MakeMissingPictureImage(int Kind,
                                                        const std::string& Extension = "");
