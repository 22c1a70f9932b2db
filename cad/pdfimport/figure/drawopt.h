// The options of one drawing pass: what it is for, the engine's globals and dimension,
// the raster settings handed to the shapes' attributes, the filters, the default faces,
// and the work objects of a transparency drawing (a DIB section in a memory DC and the
// stack of chain entries with the clip regions to restore).
#pragma once

#include <cstdint>
#include <new>

#include "cad/pdfimport/common/tables.h"
#include "platform/gdi/gdi.h"

class Cwdgbl;
class Cwddim;
class Cdrawopt;
class Cfigcom;
class Ccindata;

// A veto over the shapes of a drawing pass.
class Cfigshapefilter {
public:
    virtual ~Cfigshapefilter() = default;
    // 0 keeps the shape from being drawn.
    virtual int Test(const Cdrawopt* options, const Cfigcom* shape) = 0;
};

// A DIB section selected into a memory device context; rows bottom-up, pixels addressed
// from the top.
class Cfigtranshbitmap {
public:
    Cfigtranshbitmap() = default;
    Cfigtranshbitmap(const Cfigtranshbitmap&) = delete;
    Cfigtranshbitmap& operator=(const Cfigtranshbitmap&) = delete;
    virtual ~Cfigtranshbitmap() { Release(); }

    // 0; -11 without a context or with an empty size, -201 when the context or the
    // section cannot be made, -200 when it cannot be selected (all recorded).
    int Create(HDC hdc, int width, int height, int bitCount);
    void Release();
    // -23 when nothing is held, -11 without an output.
    int Contains(int x, int y, int* result) const;
    // Null with -23 (nothing held) or -11 (outside) in error.
    unsigned char* PixelAddress(int x, int y, int* error) const;
    int Fill(unsigned char byte);
    // The fourth byte of every pixel of a 32-bit bitmap; -23 for other bit counts.
    int SetAlpha(unsigned char value);
    // -23 unless both hold bitmaps, -11 when their sizes or bit counts differ.
    int CopyFrom(const Cfigtranshbitmap& other);

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    unsigned char* bits = nullptr;
    int stride = 0;
    int bytesPerPixel = 0;
    int width = 0;
    int height = 0;
    int bitCount = 0;
};

// Where the walk over a page stands, with the clip region to restore.
class Cfigtranschainobj {
public:
    explicit Cfigtranschainobj(Ccindata* node_ = nullptr) : node(node_) {}
    Cfigtranschainobj(const Cfigtranschainobj&) = delete;
    Cfigtranschainobj& operator=(const Cfigtranschainobj&) = delete;
    virtual ~Cfigtranschainobj() { ReleaseClip(); }

    // 0 (the region stays null when the context has no clip region); -11 without a
    // context; -200 when the region cannot be made or asked for (recorded).
    int SaveClip(HDC hdc);
    void ReleaseClip();
    void Reset() {
        node = nullptr;
        ReleaseClip();
    }

    Ccindata* node;
    HRGN clip = nullptr;
};

class Cfigtranschainlist : public Cptrtbl {
public:
    Cfigtranschainlist() : Cptrtbl(1) {}
    ~Cfigtranschainlist() override { RemoveAll(); }
    void* CopyItem(void* item) override {
        auto* node = static_cast<Ccindata*>(item);
        return node != nullptr ? new (std::nothrow) Cfigtranschainobj(node) : nullptr;
    }
    void DeleteItem(void* item) override { delete static_cast<Cfigtranschainobj*>(item); }
    // A new entry for the node (a null node adds a null entry); 0, or -201.
    int AddNode(Ccindata* node) { return AddItem(node); }
    Cfigtranschainobj* GetEntry(int i) const { return static_cast<Cfigtranschainobj*>(ItemAt(i)); }
};

// Purposes of a drawing pass.
enum : int {
    kDrawScreen = 1000,
    kDrawPrinter = 1001,
    kDrawEveryKind = 1002,
    kDrawBitmap = 1003,
    kDrawPrinterPage = 1004,
};

class Cdrawopt {
public:
    Cdrawopt(int purpose_, int layerFilter_, Cwdgbl* globals_, Cwddim* dimension_, int rop2_ = 13,
             int secondRop2_ = 13, double scale_ = 1.0, int value1_ = 0, int value2_ = 0)
        : purpose(purpose_), layerFilter(layerFilter_), globals(globals_), dimension(dimension_), rop2(rop2_),
          secondRop2(secondRop2_), scale(scale_ == 0.0 ? 1.0 : scale_), value1(value1_), value2(value2_) {}
    Cdrawopt(const Cdrawopt&) = delete;
    Cdrawopt& operator=(const Cdrawopt&) = delete;
    virtual ~Cdrawopt() { ReleaseTransparency(); }

    void ReleaseTransparency();
    // The node's shape; null without one, or when the layer filter keeps its layer out.
    Cfigcom* GetNodeShape(const Ccindata* node) const;
    // 1 for the printer purposes 1001 and 1004.
    int IsPrinterPurpose() const { return purpose == kDrawPrinter || purpose == kDrawPrinterPage ? 1 : 0; }

    void* user = nullptr;
    std::int32_t purpose;
    // Nonzero: only shapes on layer 0 or this layer are drawn.
    std::int32_t layerFilter;
    Cwdgbl* globals;
    Cwddim* dimension;
    std::int32_t rop2;
    std::int32_t secondRop2;
    double scale;
    std::int32_t value1;
    std::int32_t value2;
    std::int32_t skipTextLike = 0;
    // Faces of font family 0 (Mincho) and 1 (Gothic): common, double-byte, single-byte,
    // half-width; each may be null.
    const char* minchoFaces[4] = {nullptr, nullptr, nullptr, nullptr};
    const char* gothicFaces[4] = {nullptr, nullptr, nullptr, nullptr};
    std::int32_t lineWidthMode = 1;
    std::int32_t imageOption = 0;
    std::int32_t imageFlag = 0;
    std::int32_t edgeGrips = 0;
    // Nonzero: editing marks only for shapes of this layer.
    std::int32_t handleLayer = 0;
    // The texts of the information frames (an empty table without one).
    const class Cfigdrawlabels* labels = nullptr;
    // How the document's grid marks are drawn in the editing modes; the grid's defaults
    // without.
    const class Cfiggridopt* gridOptions = nullptr;
    std::int32_t highQualityPrintImages = 0;
    void* document = nullptr;
    std::int32_t devicePattern = 0;
    std::int32_t softMaskBusy = 0;
    std::int32_t printing = 0;
    std::int32_t deviceSoftMaskPath = 0;
    Cfigshapefilter* shapeFilter = nullptr;
    std::int32_t penMode = 88;
    std::int32_t textWidthMode = 2;
    std::int32_t patternScaled = 1;
    // 0 area-average, 1 bilinear scaling of fill patterns.
    std::int32_t smoothing = 0;
    std::int32_t transparentPrintBusy = 0;
    Cfigtranshbitmap* background = nullptr;
    Cfigtranschainlist* chain = nullptr;
    // Where level 0 of the page walk stands: 0 the overlay shapes, 1 the normal shapes.
    std::int32_t chainInShapes = 0;
    std::int32_t reserved[4] = {0, 0, 0, 0};
};
