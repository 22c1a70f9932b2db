// Inserted figures: a picture (raster image or enhanced metafile) placed in a rectangle
// of the page, read from a file or from data stored in the figure text, and the glyph
// pictures of Type 3 fonts.
#pragma once

#include <cstdint>

#include "cad/pdfimport/common/wdimage.h"
#include "cad/pdfimport/figure/figbmp.h"
#include "cad/pdfimport/figure/figshapes.h"

// Image types: 1 Sun raster, 2 Sun icon, 4 BMP, 7 enhanced metafile, 10 JPEG, 11 GIF,
// 12 TIFF, 13 PNG, 88 by the file's extension.
class Cfiginsfile : public Cfigbox {
public:
    Cfiginsfile();
    ~Cfiginsfile() override;

    int DrawBody(HDC hdc, const Cdrawopt* options) override;
    int CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const override;
    Cfigcom* Clone() const override;
    // "name value" of the shape's name and the "image" value of the property list
    // (a Ccompropmem); 1 when written.
    int ListFiles(std::FILE* output, void* names) override;
    // The block from the attribute stack's common attributes, then its keywords; the
    // picture is made afterwards unless the options say pictures are not loaded.
    int ReadBlock(Cfigiodfile* reader, Cfigropt* options) override;
    int ReadKeyword(Cfigiodfile* reader, Cfigropt* options) override;
    // The ind block of the embedded image; 0 without one, -200 for a kind without form.
    int WriteImageData(Cfigserialw* output) const;
    // The file kind as written: an embedded picture of kind 88 as the kind it holds.
    int WrittenKind() const;
    int WriteBlock(Cfigwopt* options, Cfigserialw* output) override;
    void Rotate(double angle, double centreX, double centreY) override;
    void ToGrey16() override;
    void ToGrey256() override;
    // 1 when a picture was loaded, else 0.
    virtual int LoadImage(const char* fileName_, int type, const char* baseFolder, int reduce, int blackAndWhite);
    virtual void FreeImage() { picture.Clear(); }

    int SetFileName(const char* value);
    // "10:name" sets type 10 and the name after the colon; any other text is the name.
    int SetFileSpec(const char* text);
    int GetFitMode() const { return fitMode; }
    static int TypeFromExtension(const char* name);
    static int TypeToHolderKind(int type);
    static int HolderKindToType(int kind);
    int GetHolderKind() const { return TypeToHolderKind(imageType); }
    void FreeInternal();
    // The picture from the internal image; 0, -1 when the data cannot be unpacked, -23
    // when its length does not fit the image, -33 for a type without internal form.
    int MakeImageFromInternal(int blackAndWhite);
    int InternalToBitmap(int blackAndWhite);
    int InternalToFile(int blackAndWhite);
    // Reads the "ind" block of the internal image for the shape's image type.
    int ReadInternal(Cfigiodfile* reader, Cfigropt* options);
    const char* GetResolvedPath() const { return resolvedPath; }

    std::int32_t imageType = 4;
    // 0 pixel size, 1 stretched to the rectangle, 2 to 10 fitted and placed.
    std::int32_t fitMode = 1;
    char* fileName = nullptr;
    char* resolvedPath = nullptr;
    Cwimage picture;
    std::int32_t internal = 0;
    Cfiginternalimage* internalImage = nullptr;
    std::uint32_t rop = SRCCOPY;
    // 0 plain; 2, 3 and 4 not printed; 5 composited with its soft mask on screen too.
    std::int32_t maskMode = 0;

protected:
    // The bitmap turned a quarter, half or three quarters as the angle asks.
    static void TurnBitmap(Cwbmp* bitmap, double angle);
};

// One glyph picture of a Type 3 font; it shares its mask with the other pictures of the
// same glyph.
class Ct3figinsfile : public Cfiginsfile {
public:
    Ct3figinsfile() = default;
    ~Ct3figinsfile() override;

    // As the box, but a negative width or height (a mirrored picture) stays.
    void Scale(double originX, double originY, double factorX, double factorY, int flag) override;
    void Rotate(double angle, double centreX, double centreY) override;
    Cfigcom* Clone() const override;
    // The shared mask is dropped, never deleted.
    void FreeImage() override {
        picture.DetachMask();
        picture.Clear();
    }
    // The shape, the other's bitmap and extra bitmap copied and its mask shared; -201.
    int CopyPicture(const Ct3figinsfile& other);
};

// Reads one stored block of the "ind" data: raw bytes of the stored length into the data.
int fig_readstoreddata(Cfigiodfile* reader, Cfiginszdata* data, int compressed, int dataLength, int storedLength);
