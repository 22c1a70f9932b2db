// The one page of a figure document: its paper, background sheet, the page's shapes and
// overlay shapes, and the index of the page blocks of a loaded multi-page figure text.
#pragma once

#include <cstdint>

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/figure/figcom.h"
#include "cad/pdfimport/figure/figinsfile.h"
#include "cad/pdfimport/figure/figpaper.h"

// An image shape drawn under the page, without outline.
class Cfigsheet : public Cfiginsfile {
public:
    Cfigsheet();
    ~Cfigsheet() override = default;

    int CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const override;
    Cfigcom* Clone() const override;
    // Loads the image; with fixed size 0 the sheet takes the image's size. The loader's
    // result.
    virtual int SetImage(const char* fileName_, int type, const char* baseFolder, int reduce, int blackAndWhite);

    // 0: loading an image gives the sheet the image's size.
    std::int32_t fixedSize = 1;
};

class Cfigpage {
public:
    explicit Cfigpage(const Cfigpaperdeftbl* papers = nullptr) : paper(papers) {}
    Cfigpage(const Cfigpage&) = delete;
    Cfigpage& operator=(const Cfigpage&) = delete;
    virtual ~Cfigpage() = default;

    void ClearShapes() {
        shapes.Clear();
        overlay.Clear();
    }

    // The overlay block (when asked) and the normal block (the given list in place of
    // the page's own when not null); the offsets array gets both start offsets (0 for a
    // block not written). The start of the last block written, 0, or a negative error.
    long WritePageBlocks(std::FILE* file, const char* path, int writeOverlay, Cfigwopt* options, long offsets[2],
                         Cfigcininfo* normal);
    // 1 normal, 0 overlay, -9998 at the end of the data, or a negative error.
    int ReadPageBlock(Cfigiodfile* file, Cfigropt* options);
    // Positions the file at the page's overlay block when it has one that is not the
    // current page's: 1; 0 when not; -21 for a failed seek.
    int SeekOverlay(int pageNumber, Cfigiodfile* file) const;
    // Positions the file at the page's normal block when indexed: 1; 0; -21.
    int SeekNormal(int pageNumber, Cfigiodfile* file) const;
    // The page's overlay and normal offsets (page from 1; 0 for none).
    void GetPageOffsets(int pageNumber, long* overlayOffset, long* normalOffset) const;

    Cfigpaper paper;
    Cfigsheet sheet;
    Clongtbl pageOffsets;
    // The page's own shapes (the text dump's "page") and its overlay ("overlay").
    Cfigcininfo shapes{1};
    Clongtbl overlayOffsets;
    Cfigcininfo overlay{1};
    std::int32_t offsetBase = 0;
    std::int32_t currentPage = 0;
    std::int32_t pageCount = 0;
};
