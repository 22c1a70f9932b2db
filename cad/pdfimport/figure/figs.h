// The figure document: one page with its paper, sheet and shape lists, the settings, the
// layers, the document's drawing engine and OLE shapes, the figure text being read, and
// the selection; its hit search, display scale, drawing and rendering into a bitmap.
#pragma once

#include <atomic>

#include <cstdint>
#include <cstdio>
#include <functional>

#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/common/wddraw.h"
#include "cad/pdfimport/figure/figlayer.h"
#include "cad/pdfimport/figure/figole.h"
#include "cad/pdfimport/figure/figpage.h"
#include "cad/pdfimport/figure/figserial.h"
#include "cad/pdfimport/figure/figsettings.h"

// Which shapes a hit search may consider at all; every shape without one.
class Cfigposin;

class Cfigsearchfilter {
public:
    virtual ~Cfigsearchfilter() = default;
    virtual int Accept(const Cfigcom* shape) = 0;
};

// Direction 1 forward, 2 backward; ole set searches the OLE shapes instead of the
// overlay shapes.
// What a figure search looks at: the list (0 the list being edited, else the separate
// list), the direction (1 forward, 2 backward), a layer (0 any; else that layer and layer
// 0), the group filter (-1 any; bits 1 shapes in no group, 2 top-level groups, 4 shapes in
// a group) and the tolerance of the hit tests.
class Cfigsearchcond {
public:
    Cfigsearchcond() = default;
    virtual ~Cfigsearchcond() = default;
    // The node's shape when it passes, else null.
    virtual Cfigcom* Accept(const Ccindata* node) const;

    std::int32_t listChoice = 0;
    std::int32_t direction = 1;
    std::int32_t layer = 0;
    std::int32_t groupFilter = -1;
    double tolerance = 0.0;
};

struct Cfigsearch {
    int direction = 1;
    int ole = 0;
    Cwbpos point;
    Cfigsearchfilter* filter = nullptr;
};

// The version a "#Ver" head line gives: the record layout of versions 2.00 to 3.00,
// whose own reader finds the version behind it (figrecfile.h).
inline constexpr int kFigRecordForm = -300;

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
    // Takes three values and ignores them.
    virtual int Slot6(void* /*first*/, void* /*second*/, void* /*third*/) { return 1; }
    // The shape at the point (within the tolerance) in the record's direction; null.
    virtual Cfigcom* HitSearch(const Cwbpos& point, double tolerance, const Cfigsearch& search, int flags);
    virtual Cfigcom* HitSearchBackward(const Cwbpos& point, double tolerance, const Cfigsearch& search, int flags);
    virtual Cfigcom* HitSearchForward(const Cwbpos& point, double tolerance, const Cfigsearch& search, int flags);
    // The first shape of the condition's list, in its direction, that passes the condition
    // and is hit by the point (the hit result filled by it); null when none (figsearch.cpp).
    virtual Cfigcom* SearchFigure(const Cwbpos& point, const Cfigsearchcond& condition, Cfighitresult* result);
    virtual Cfigcom* SearchBackward(const Cwbpos& point, const Cfigsearchcond& condition, Cfighitresult* result);
    virtual Cfigcom* SearchForward(const Cwbpos& point, const Cfigsearchcond& condition, Cfighitresult* result);
    // The list being edited: the overlay list when the overlay switch is set, else the
    // page's normal list.
    Cfigcininfo* GetEditChain() { return editOverlay ? &page.overlay : &page.shapes; }

    void ClearShapes() { page.ClearShapes(); }

    // ---- The figure text ----
    // Head, document blocks and the current page into a new file ("wb"), or appended
    // ("ab+") when the options' append flag is 1; 0 or the first error.
    int SaveFile(const char* path, Cfigwopt* options);
    // Head lines and the two document blocks; 0 or the last recorded error.
    int WriteFile(std::FILE* file, const char* path, Cfigwopt* options);
    // Every page of a paged document into the destination, the pages not in memory
    // copied from the source; the document goes on paging from the destination.
    int SaveAllPages(const char* source, const char* destination, Cfigropt* readOptions, Cfigwopt* writeOptions);
    // One page block (and the normal block after an overlay block) from the source into
    // the destination; as Cfigpage::WritePageBlocks.
    long CopyPage(Cfigiodfile* source, std::FILE* destination, const char* destinationPath, Cfigropt* readOptions,
                  Cfigwopt* writeOptions, long offsets[2]);
    // The head and the page index; the page count or a negative error. A file of the
    // record layout (its "#Ver" line) is one page: the record reader fills the document's
    // settings and appends its shapes, and the count is 1.
    int LoadFile(const char* path, Cfigropt* options);
    // 1 when the page's overlay block was read, 0 when not, or a negative error.
    int LoadPage(const char* path, Cfigropt* options, int pageNumber);
    // 1 normal block, 0 overlay block, -9998 no block left, or a negative error.
    int ReadPage(Cfigiodfile* file, Cfigpage* target, Cfigropt* options);
    // Head and every page block; the document keeps the last page. 0 or an error.
    int LoadWhole(const char* path, Cfigropt* options);
    // The record layout's file into the document, as one page; 1 or a negative error.
    int LoadRecordFile(const char* path, Cfigropt* options);
    // The version of the head line (-410 the paper-only variant, kFigRecordForm a "#Ver"
    // line of the record layout), or a negative error.
    int ReadVersion(Cfigiodfile* file, Cfigropt* options, int* error);
    // Code-page and body-mode lines, the document information, the withheld key, and
    // the settings block.
    int ReadHead(Cfigiodfile* file, Cfigropt* options);
    // The head read in two steps: the document information, then (after the caller put
    // a withheld key into it) the settings block.
    int ReadDocInfo(Cfigiodfile* file, Cfigropt* options);
    int ReadSettingsBlock(Cfigiodfile* file, Cfigropt* options);
    // The same on the document's own file record, which stays open.
    int OpenAndReadHead(const char* path, Cfigropt* options);
    int OpenAndReadDocInfo(const char* path, Cfigropt* options);
    int ReadSettings(Cfigropt* options);
    // The added OLE block of the settings block; 0 or -201.
    int WriteAddedOle(Cfigwopt* options);
    // ---- The positional figure file ----
    // Opens the path ("ab+" when the options' append flag is set, else "wb") and writes
    // the document in the newest positional layout; 0 or the first error.
    // Shapes of kinds the form has no record for are left out and counted in the options'
    // omitted count.
    int SavePositional(const char* path, Cfigwopt* options);
    int WritePositional(std::FILE* file, const char* path, Cfigwopt* options = nullptr);
    // The whole positional file into the document; 0 or a negative error (-21 with
    // "Filename" for a damaged file). What was read before an error stays.
    int LoadPositionalFile(const char* path, Cfigropt* options);
    // The "#Ver" header: the version number, or -21.
    int ReadPositionalVersion(Cfigposin* input);
    int ReadPositional(Cfigposin* input, Cfigropt* options);
    // ---- The old keyword form (files up to version 3.00; figoldfile.cpp) ----
    // The head after the version was found (the options hold it); 0 or a negative error.
    int ReadOldHeader(Cfigposin* input, Cfigropt* options);
    // The head, then the start of every line beginning "page" into the page's tables; the
    // page count into count. 0 or the first error.
    int IndexOldPages(Cfigposin* input, Cfigropt* options, int* count);
    // One page's shapes into the target's normal chain: 0 when a page was read, -9998 at
    // the end with nothing read, or a negative error.
    int ReadOldPage(Cfigposin* input, Cfigpage* target, Cfigropt* options);
    // The head and every page into the document's page; 0 or the first error.
    int LoadOldFile(const char* path, Cfigropt* options);
    // Figure units to the window by the show settings; times the print scale when asked.
    double GetDisplayScale(int printRatio) const;
    // The sheet, the grid (purpose 1000 and purposes outside 1000 to 1004), the page
    // shapes, the overlay shapes and the OLE shapes; 0 or the first negative result.
    int Draw(HDC hdc, const Cdrawopt* options);
    // The page in the draw context's mode: sheet, grid, overlay, normal and OLE shapes with
    // their editing marks, the paper outline; the scales and the device context's state
    // restored on every way out. 0, -999 when cancelled, or a shape's error (figdraw.cpp).
    int DrawDocument(HDC hdc, Cdrawopt* options);
    int DrawChain(HDC hdc, Cdrawopt* options, const Cfigcininfo& chain);
    // Another thread may end a long drawing: it ends after the shape being drawn (-999).
    void Cancel() { cancelled.store(1); }
    void ResetCancel() { cancelled.store(0); }
    int IsCancelled() const { return cancelled.load(); }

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
    // The overlay switch: the overlay list is the one being edited.
    std::int32_t editOverlay = 0;
    // The document's separate figure list (owned; made by whoever fills it).
    Cfigcininfo* separateShapes = nullptr;
    Cfigiodfile textFile;
    std::int32_t selectedCount = 0;
    std::int32_t selectedReplaceCount = 0;
    std::int32_t workBufferSize = 4100;
    unsigned char* workBuffer = nullptr;
    Cfiglayerlist layers;
    std::atomic<int> cancelled{0};

private:
    int OpenAndRead(const char* path, Cfigropt* options, bool wholeHead);
    Cfigcom* Search(const Cwbpos& point, double tolerance, const Cfigsearch& search, bool forward);
    int DrawList(HDC hdc, const Cdrawopt* options, const Cfigcininfo& list);
};

// "n", "c", "z" or "zc" from the document's compression and scrambled settings, which
// also go to the two flags when given.
const char* fig_bodymode(const Cfigdocinf& info, int* compressed, int* scrambled);
// 1 when the page has an overlay block of its own: page 1, and a page whose overlay
// offset is not 0 and differs from the previous page's.
int fig_pagehasoverlay(int pageNumber, const Cfigpage& page);
// A scrambled document that withholds its key gets it from the read options or from the
// key request; 0, the request's error, or -9999 without either.
int fig_applydockey(Cfigdocinf* info, Cfigropt* options);
// The paper-only variant after its head line: the paper by name and orientation, and a
// placeholder in each list. 0, -21 for a missing or short line, -201.
int fig_readvrelkahead(Cfigiodfile* file, Cfigpage* page);

// Bitmaps rendered from a figure hold at most this many pixels (a 200-inch page would
// take about 600 MB).
inline constexpr long long kFigMaxRenderPixels = 1ll << 26;

// The whole page at one pixel per point into a 24-bit bitmap: 0; -11 without document
// or bitmap, -201 when the bitmap is too large or cannot be made, -200 when its pixels
// cannot be read back, or the drawing's error.
int fig_rendertobmp(Cfigs* document, Cwbmp* bitmap, void* user);
// A 24-bit bitmap of width × height pixels that draw(dc) paints: 0, -201 when it cannot
// be made, -200 when its pixels cannot be read back, or draw's error.
int fig_drawtobmp(int width, int height, const std::function<int(HDC)>& draw, Cwbmp* bitmap);
// A white box of width × height device units at the origin, under what is drawn next.
void fig_drawwhitepaper(HDC dc, int width, int height, const Cdrawopt* options);
// -201 recorded with the sizes when a page of that size (points) cannot be rendered.
int fig_checkrendersize(double paperWidth, double paperHeight);
