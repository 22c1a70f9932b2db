// The figure document: one page with its paper, sheet and shape lists, the settings, the
// layers, the document's drawing engine and OLE shapes, the figure text being read, and
// the selection; its hit search, display scale, drawing and rendering into a bitmap.
#pragma once

#include <cstdint>

#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/common/wddraw.h"
#include "cad/pdfimport/figure/figlayer.h"
#include "cad/pdfimport/figure/figole.h"
#include "cad/pdfimport/figure/figpage.h"
#include "cad/pdfimport/figure/figserial.h"
#include "cad/pdfimport/figure/figsettings.h"

// Which shapes a hit search may consider at all; every shape without one.
class Cfigsearchfilter {
public:
    virtual ~Cfigsearchfilter() = default;
    virtual int Accept(const Cfigcom* shape) = 0;
};

// Direction 1 forward, 2 backward; ole set searches the OLE shapes instead of the
// overlay shapes.
struct Cfigsearch {
    int direction = 1;
    int ole = 0;
    Cwbpos point;
    Cfigsearchfilter* filter = nullptr;
};

class Cfigs {
public:
    explicit Cfigs(const Cfigpaperdeftbl* papers);
    Cfigs(const Cfigs&) = delete;
    Cfigs& operator=(const Cfigs&) = delete;
    virtual ~Cfigs();

    // Refreshes the groups that enclose the node, innermost first.
    virtual void RefreshGroups(Ccindata* node);
    // The shape's new selection state; both counts follow the change it reports.
    virtual int SelectShape(Cfigcom* shape, int toggle, int value);
    virtual int GetSelectedCount() const { return selectedCount; }
    virtual int GetSelectedReplaceTextCount() const { return selectedReplaceCount; }
    // A new OLE shape, not attached anywhere; null when memory fails.
    virtual Cfigole* CreateOle();
    virtual int Slot6() { return 1; }
    // The shape at the point (within the tolerance) in the record's direction; null.
    virtual Cfigcom* HitSearch(const Cwbpos& point, double tolerance, const Cfigsearch& search, int flags);
    virtual Cfigcom* HitSearchBackward(const Cwbpos& point, double tolerance, const Cfigsearch& search, int flags);
    virtual Cfigcom* HitSearchForward(const Cwbpos& point, double tolerance, const Cfigsearch& search, int flags);

    void ClearShapes() { page.ClearShapes(); }
    // Figure units to the window by the show settings; times the print scale when asked.
    double GetDisplayScale(int printRatio) const;
    // The sheet, the grid (purpose 1000 and purposes outside 1000 to 1004), the page
    // shapes, the overlay shapes and the OLE shapes; 0 or the first negative result.
    int Draw(HDC hdc, const Cdrawopt* options);

    std::int32_t version = 410;
    Cfigdocinf info;
    Cfigprint print;
    Cfiggrid grid;
    Cfigshow show;
    Cfigoption option;
    Cfigpage page;
    Cwdgbl drawGlobals;
    Cwddim drawDimension;
    Cwddraw engine;
    Cfigoperation operation;
    Cfigcininfo* oleShapes = nullptr;
    Cfigiodfile textFile;
    std::int32_t selectedCount = 0;
    std::int32_t selectedReplaceCount = 0;
    std::int32_t workBufferSize = 4100;
    unsigned char* workBuffer = nullptr;
    Cfiglayerlist layers;

private:
    Cfigcom* Search(const Cwbpos& point, double tolerance, const Cfigsearch& search, bool forward);
    int DrawList(HDC hdc, const Cdrawopt* options, const Cfigcininfo& list);
};

// Bitmaps rendered from a figure hold at most this many pixels (a 200-inch page would
// take about 600 MB).
inline constexpr long long kFigMaxRenderPixels = 1ll << 26;

// The whole page at one pixel per point into a 24-bit bitmap: 0; -11 without document
// or bitmap, -201 when the bitmap is too large or cannot be made, -200 when its pixels
// cannot be read back, or the drawing's error.
int fig_rendertobmp(Cfigs* document, Cwbmp* bitmap, void* user);
