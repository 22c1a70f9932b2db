// The class library's pictures: the graphic base class TGraphic and its kinds (TBitmap of
// 1, 8 or 24 bits, TJPEGImage, TIcon and the enhanced metafile TMetafile), and TPicture,
// the container that loads a file by the graphic class registered for its extension.
//
// Graphics draw through the GDI layer on a TCanvas, stretched into a rectangle of the
// canvas's logical units. File names are CP932 paths. A file that cannot be read raises
// EInvalidGraphic (damaged data) or EFOpenError (no such file); nothing is half-loaded:
// a failed load leaves the graphic as it was. Everything is for the user-interface thread;
// the format registry exists once per process.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/metafile.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/rtl/streams.h"

namespace platform::vcl {

class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

class TGraphic;

// A graphic class, as the class library's metaclass: its name, its parent class and, for
// classes that can be made, the function that makes an empty instance.
struct TGraphicClassInfo {
    const char* Name;
    const TGraphicClassInfo* Parent;
    TGraphic* (*Create)();
    bool InheritsFrom(const TGraphicClassInfo* Other) const;
};
using TGraphicClass = const TGraphicClassInfo*;

template <class T>
TGraphic* MakeGraphic() {
    return new T;
}

class TGraphic : public TPersistent {
public:
    static const TGraphicClassInfo ClassInfo;
    virtual TGraphicClass ClassType() const { return &ClassInfo; }
    bool InheritsFrom(TGraphicClass Class) const { return ClassType()->InheritsFrom(Class); }

    // Draws the graphic stretched over Rect (logical units of the canvas).
    virtual void Draw(TCanvas* ACanvas, const RECT& Rect) = 0;
    virtual bool GetEmpty() const = 0;
    virtual int GetHeight() const = 0;
    virtual int GetWidth() const = 0;
    virtual void SetHeight(int Value) = 0;
    virtual void SetWidth(int Value) = 0;
    virtual bool GetTransparent() const { return transparent_; }
    virtual void SetTransparent(bool Value);

    virtual void LoadFromFile(const std::string& FileName);
    virtual void SaveToFile(const std::string& FileName);
    virtual void LoadFromStream(TStream* Stream) = 0;
    virtual void SaveToStream(TStream* Stream) = 0;
    // Clipboard transfer is not offered by these kinds: both raise EInvalidGraphic.
    virtual void LoadFromClipboardFormat(WORD Format, std::uintptr_t Data);
    virtual void SaveToClipboardFormat(WORD* Format, std::uintptr_t* Data);

    bool Empty() const { return GetEmpty(); }
    int Width() const { return GetWidth(); }
    int Height() const { return GetHeight(); }
    bool Transparent() const { return GetTransparent(); }

    bool Modified = false;
    TNotifyEvent OnChange;

protected:
    // Marks the graphic modified and tells OnChange.
    virtual void Changed();

private:
    bool transparent_ = false;
};

enum TPixelFormat {
    pfDevice,
    pf1bit,
    pf4bit,
    pf8bit,
    pf15bit,
    pf16bit,
    pf24bit,
    pf32bit,
    pfCustom
};

// A device-independent bitmap with a canvas of its own. A new bitmap is empty (0 x 0,
// 24 bits); a resize keeps the pixels that still fit and fills the rest white.
class TBitmap : public TGraphic {
public:
    static const TGraphicClassInfo ClassInfo;
    TGraphicClass ClassType() const override { return &ClassInfo; }
    TBitmap();
    ~TBitmap() override;

    void Assign(TPersistent* Source) override;
    void Draw(TCanvas* ACanvas, const RECT& Rect) override;
    bool GetEmpty() const override { return width_ == 0 || height_ == 0; }
    int GetHeight() const override { return height_; }
    int GetWidth() const override { return width_; }
    void SetHeight(int Value) override { SetSize(width_, Value); }
    void SetWidth(int Value) override { SetSize(Value, height_); }
    void SetSize(int AWidth, int AHeight);
    // BMP files: 1, 4, 8, 16, 24 and 32 bits, uncompressed.
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;

    TPixelFormat PixelFormat() const { return format_; }
    // pf1bit, pf4bit, pf8bit, pf24bit or pf32bit (others are taken as pf24bit); the
    // pixels are converted.
    void SetPixelFormat(TPixelFormat Value);
    bool Monochrome() const { return format_ == pf1bit; }
    void SetMonochrome(bool Value) { SetPixelFormat(Value ? pf1bit : pf24bit); }
    // The colour that a transparent bitmap leaves out.
    COLORREF TransparentColor = clWhite;

    // Drawing on the bitmap (valid while the bitmap lives; a resize keeps it valid).
    TCanvas* Canvas();
    HBITMAP Handle() const { return bitmap_; }
    // The bitmap's stored rows and header, as a DIB.
    const BITMAPINFOHEADER& Header() const { return info_.header; }
    const RGBQUAD* Colours() const { return info_.colours; }
    const BYTE* Bits() const { return static_cast<const BYTE*>(bits_); }
    BYTE* ScanLine(int Row);
    // Replaces the first Count palette entries of a bitmap of up to 8 bits (the pixels
    // keep their indexes); nothing for other depths.
    void SetColours(const RGBQUAD* Colours, int Count);
    // Replaces the pixels with a DIB of any depth (colours: the palette of up to 8 bits).
    void LoadFromDib(const BITMAPINFOHEADER& Header, const RGBQUAD* Colours, const BYTE* Bits);

private:
    struct Info {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    };
    // A new bitmap of the size and format, white (with keep, the old pixels over it);
    // without clear its pixels are left for the caller to write, every one of them.
    void Recreate(int width, int height, TPixelFormat format, bool keep, bool clear = true);
    int BitsOf(TPixelFormat f) const;
    int width_ = 0, height_ = 0;
    TPixelFormat format_ = pf24bit;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
    Info info_{};
    std::unique_ptr<TCanvas> canvas_;
};

// The kinds that are decoded to pixels and shown as a bitmap; they are not resized
// (SetWidth and SetHeight raise EInvalidGraphic).
class TPixelGraphic : public TGraphic {
public:
    ~TPixelGraphic() override;
    void Draw(TCanvas* ACanvas, const RECT& Rect) override;
    bool GetEmpty() const override;
    int GetHeight() const override;
    int GetWidth() const override;
    void SetHeight(int Value) override;
    void SetWidth(int Value) override;

protected:
    explicit TPixelGraphic(const char* SizeError);
    std::unique_ptr<TBitmap> bitmap_;

private:
    const char* sizeError_;
};

// A JPEG image: the decoded pixels, drawn as a bitmap. Assigning a bitmap to it encodes
// nothing until it is saved.
class TJPEGImage : public TPixelGraphic {
public:
    static const TGraphicClassInfo ClassInfo;
    TGraphicClass ClassType() const override { return &ClassInfo; }
    TJPEGImage();

    void Assign(TPersistent* Source) override;
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;
    // 1..100; used when the image is saved.
    int CompressionQuality = 90;
    bool Grayscale() const;

protected:
    void AssignTo(TPersistent* Dest) override;
};

// An icon (ICO file): its pixels with their alpha, blended over what they are drawn on.
class TIcon : public TPixelGraphic {
public:
    static const TGraphicClassInfo ClassInfo;
    TGraphicClass ClassType() const override { return &ClassInfo; }
    TIcon();
    void Draw(TCanvas* ACanvas, const RECT& Rect) override;

    void Assign(TPersistent* Source) override;
    void LoadFromStream(TStream* Stream) override;
    // Writes the icon file it was read from; EInvalidGraphic for an empty icon.
    void SaveToStream(TStream* Stream) override;

private:
    std::vector<BYTE> bytes_;
};

// An enhanced metafile in memory. Width and Height are pixels of its reference device,
// MMWidth and MMHeight hundredths of a millimetre; setting one size keeps the other
// kind in step. Drawing plays the metafile into the rectangle. Loading reads an .emf or a
// placeable .wmf file (bytes of neither raise EInvalidGraphic); saving writes an .emf.
class TMetafile : public TGraphic {
public:
    static const TGraphicClassInfo ClassInfo;
    TGraphicClass ClassType() const override { return &ClassInfo; }
    TMetafile();
    ~TMetafile() override;

    void Assign(TPersistent* Source) override;
    void Draw(TCanvas* ACanvas, const RECT& Rect) override;
    bool GetEmpty() const override { return handle_ == nullptr; }
    int GetHeight() const override;
    int GetWidth() const override;
    void SetHeight(int Value) override;
    void SetWidth(int Value) override;
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;

    // Frees the picture; sizes and description go back to empty.
    void Clear();
    int MMWidth() const;
    int MMHeight() const;
    void SetMMWidth(int Value);
    void SetMMHeight(int Value);
    bool Enhanced = true;
    // The description's picture text (its second part).
    std::string Description() const;
    std::string CreatedBy() const;
    HENHMETAFILE Handle() const { return handle_; }
    // Takes the handle over (null empties the metafile).
    void SetHandle(HENHMETAFILE Value);

private:
    friend class TMetafileCanvas;
    HENHMETAFILE handle_ = nullptr;
    int width_ = 0, height_ = 0;      // reference pixels, when set without a picture
    int mmWidth_ = 0, mmHeight_ = 0;  // hundredths of a millimetre
};

// A canvas that records onto a metafile; the picture becomes the metafile's when the
// canvas is destroyed. The frame is the metafile's MMWidth x MMHeight when set, else its
// Width x Height in pixels of the reference device (null: the screen).
class TMetafileCanvas : public TCanvas {
public:
    TMetafileCanvas(TMetafile* AMetafile, HDC ReferenceDevice, const std::string& CreatedBy = "",
                    const std::string& Description = "");
    ~TMetafileCanvas();

private:
    TMetafile* metafile_;
};

// The container of one graphic of any kind.
class TPicture : public TPersistent {
public:
    TPicture();
    ~TPicture() override;

    // The graphic held, null when none; owned by the picture.
    TGraphic* Graphic() const { return graphic_.get(); }
    // Holds a copy of Value (a graphic of the same class, assigned); null empties.
    void SetGraphic(TGraphic* Value);
    // Takes ownership of a graphic.
    void TakeGraphic(std::unique_ptr<TGraphic> Value);
    TBitmap* Bitmap();  // the graphic as a bitmap, replacing any other kind
    int Width() const { return graphic_ ? graphic_->Width() : 0; }
    int Height() const { return graphic_ ? graphic_->Height() : 0; }

    // Picks the class registered for the file's extension (without regard to case),
    // loads the file into a new graphic of it and holds that graphic. EInvalidGraphic
    // "Unknown picture file extension (.ext)" when no class is registered.
    void LoadFromFile(const std::string& FileName);
    void SaveToFile(const std::string& FileName);
    void Assign(TPersistent* Source) override;

    TNotifyEvent OnChange;

    // The process-wide registry of file formats: extension (without the dot), its
    // description and class. The last registration of an extension wins.
    static void RegisterFileFormat(const std::string& Extension, const std::string& Description,
                                   TGraphicClass GraphicClass);
    static void UnregisterGraphicClass(TGraphicClass GraphicClass);
    // The class registered for an extension (without the dot), null when none.
    static TGraphicClass GraphicClassOfExtension(const std::string& Extension);
    struct FileFormat {
        std::string Extension;
        std::string Description;
        TGraphicClass GraphicClass;
    };
    static std::vector<FileFormat> FileFormats();

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    void Changed(TObject* Sender);
    std::unique_ptr<TGraphic> graphic_;
};

}  // namespace platform::vcl
