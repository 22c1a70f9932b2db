/*
 * Sets up and frees a figure document, hit-tests its overlay or OLE list, draws its lists and
 * renders the page into a 24-bit bitmap. Rendering checks the paper size first, then hands a
 * painting callback to the bitmap helper, which lays white paper and runs the document's own
 * drawing into a temporary device context. Zero or a positive value lets drawing go on; the first
 * negative result stops it and is passed up to the caller.
 */
#include "cad/pdfimport/figure/figs.h"

#include <cstdlib>
#include <functional>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/fontlist.h"
#include "cad/pdfimport/figure/figshapes.h"

Cfigs::Cfigs(const Cfigpaperdeftbl* papers) : print(papers), page(papers) {
    engine.SetGlobals(&drawGlobals);
    engine.SetDimension(&drawDimension);
    workBuffer = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(workBufferSize), 1));
    // The size doubles as the mark that the buffer exists: a failed allocation leaves a usable
    // document with size 0, and the destructor frees by that size.
    if (workBuffer == nullptr) workBufferSize = 0;
}

Cfigs::~Cfigs() {
    if (workBufferSize != 0) std::free(workBuffer);
    workBuffer = nullptr;
    if (oleShapes != nullptr) {
        oleShapes->SetOwner(1);
        oleShapes->Clear();
        delete oleShapes;
        oleShapes = nullptr;
    }
    delete separateShapes;
    separateShapes = nullptr;
}

// Walks forward only, so a group's node has to come after its members in the list. Each match
// makes its own parent the next id wanted: from a node with parent 5, group 5 (parent 2) is
// recomputed, then group 2 (parent 0), and the walk ends.
void Cfigs::RefreshGroups(Ccindata* node) {
    if (node == nullptr) return;
    int wanted = node->GetParentId();
    for (Ccindata* n = node->GetNext(); n != nullptr && wanted != 0; n = n->GetNext()) {
        auto* shape = static_cast<Cfigcom*>(n->GetObject());
        if (shape == nullptr || shape->kind != kFigGroup || n->GetOwnId() != wanted) continue;
        static_cast<Cfiggroup*>(shape)->RecomputeBounds();
        wanted = n->GetParentId();
    }
}

int Cfigs::SelectShape(Cfigcom* shape, int toggle, int value) {
    if (shape == nullptr) return 0;
    int change = 0, replaceChange = 0;
    const int state = shape->Select(toggle, value, &change, &replaceChange);
    // The shape reports changes, not totals, so both counts stay right only if selection goes
    // through here.
    selectedCount += change;
    selectedReplaceCount += replaceChange;
    return state;
}

Cfigole* Cfigs::CreateOle() { return new (std::nothrow) Cfigole; }

Cfigcom* Cfigs::HitSearch(const Cwbpos& point, double tolerance, const Cfigsearch& search, int flags) {
    if (search.direction == 1) return HitSearchForward(point, tolerance, search, flags);
    if (search.direction == 2) return HitSearchBackward(point, tolerance, search, flags);
    return nullptr;
}

Cfigcom* Cfigs::HitSearchForward(const Cwbpos& point, double tolerance, const Cfigsearch& search, int) {
    return Search(point, tolerance, search, true);
}

Cfigcom* Cfigs::HitSearchBackward(const Cwbpos& point, double tolerance, const Cfigsearch& search, int) {
    return Search(point, tolerance, search, false);
}

// Returns the first hit in walking order. Lists are painted from first to last, so a backward
// search finds the shape painted on top and a forward search the one lowest down. The page's
// normal list is not searched here.
Cfigcom* Cfigs::Search(const Cwbpos& point, double tolerance, const Cfigsearch& search, bool forward) {
    const Cfigcininfo* list = search.ole ? oleShapes : &page.overlay;
    if (list == nullptr) return nullptr;
    for (Ccindata* n = forward ? list->GetFirst() : list->GetLast(); n != nullptr;
         n = forward ? n->GetNext() : n->GetPrev()) {
        Cfigcom* shape = list->ShapeOf(n);
        if (shape == nullptr) continue;
        if (search.filter != nullptr && !search.filter->Accept(shape)) continue;
        Cfighitresult hit;
        if (shape->HitTest(point, tolerance, &hit) != 0) return shape;
    }
    return nullptr;
}

double Cfigs::GetDisplayScale(int printRatio) const {
    const double w = page.paper.GetWidthPoints(), h = page.paper.GetHeightPoints();
    double scale = 0.0;
    // Mode 0 is the plain zoom, 2 fits the width, other modes fit the whole page. An 800 x 400
    // window on a 400 x 400 page gives 2.0 by width and 1.0 by height: mode 2 takes 2.0, the
    // others 1.0. A print scale of 50 then halves either.
    if (show.fitMode == 0) {
        scale = show.zoomPercent / 100.0;
    } else {
        // An empty paper side gives 0 instead of a division by zero.
        const double byWidth = w > 0 ? show.windowWidth / w : 0.0;
        const double byHeight = h > 0 ? show.windowHeight / h : 0.0;
        scale = show.fitMode == 2 ? byWidth : (byWidth < byHeight ? byWidth : byHeight);
    }
    if (printRatio) scale *= print.scale / 100.0;
    return scale;
}

int Cfigs::DrawList(HDC hdc, const Cdrawopt* options, const Cfigcininfo& list) {
    for (Ccindata* n = list.GetFirst(); n != nullptr; n = n->GetNext()) {
        // With options present, they decide which shape stands for the node; the list is asked
        // only without them.
        Cfigcom* shape = options != nullptr ? options->GetNodeShape(n) : list.ShapeOf(n);
        if (shape == nullptr || !shape->IsDrawable(options)) continue;
        const int result = shape->DrawBody(hdc, options);
        if (result < 0) return result;
    }
    return 0;
}

int Cfigs::Draw(HDC hdc, const Cdrawopt* options) {
    int result = 0;
    if (page.sheet.picture.IsLoaded() && page.sheet.IsDrawable(options) &&
        (result = page.sheet.DrawBody(hdc, options)) < 0)
        return result;
    const int purpose = options != nullptr ? options->purpose : kDrawScreen;
    // Missing options count as screen drawing. The grid goes over the sheet picture but under the
    // shapes, so it has to be painted between them.
    if (purpose == kDrawScreen || purpose < kDrawScreen || purpose > kDrawPrinterPage) {
        Cwddraw draw;
        fig_setengine(&draw, options);
        grid.Draw(hdc, &draw, page.paper.GetWidthPoints(), page.paper.GetHeightPoints(), nullptr);
    }
    if ((result = DrawList(hdc, options, page.shapes)) < 0) return result;
    if ((result = DrawList(hdc, options, page.overlay)) < 0) return result;
    if (oleShapes != nullptr && (result = DrawList(hdc, options, *oleShapes)) < 0) return result;
    return 0;
}

int fig_drawtobmp(int width, int height, const std::function<int(HDC)>& draw, Cwbmp* bitmap) {
    Ccomtmphdc screen;
    HDC dc = CreateCompatibleDC(screen.GetScreenDC());
    if (dc == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // A positive height makes the rows run bottom-up; the same header is used again when the
    // pixels are read back.
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (section == nullptr) {
        DeleteDC(dc);
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    HGDIOBJ old = SelectObject(dc, section);
    int result = draw(dc);
    // A failed drawing skips the copy but still reaches the clean-up below.
    if (result >= 0) {
        Cwbmp out;
        result = out.SetBitCount(24);
        if (result == 0) result = out.SetSize(width, height);
        if (result == 0) result = out.AllocBits();
        if (result == 0) {
            // GetDIBits needs a bitmap that is not selected into a device context, so the section
            // is taken out first. The null then tells the clean-up that this is done.
            SelectObject(dc, old);
            old = nullptr;
            if (GetDIBits(dc, section, 0, static_cast<UINT>(height), out.GetBits(), &info, DIB_RGB_COLORS) == 0) {
                comerr_set(-200, nullptr, __LINE__);
                result = -200;
            } else {
                // The caller's bitmap changes only here, after every step has succeeded.
                bitmap->TakeOver(&out, 0);
            }
        }
    }
    // On the failure paths the section is still selected and must come out before it can be
    // deleted.
    if (old != nullptr) SelectObject(dc, old);
    DeleteObject(section);
    DeleteDC(dc);
    return result;
}

// The box lies under everything painted later, so places that no shape covers come out white.
void fig_drawwhitepaper(HDC dc, int width, int height, const Cdrawopt* options) {
    Cfigbox background;
    background.rect.Set(0, 0, width, height);
    background.pen.colour.SetWhite();
    background.fill.kind = -2;
    background.fill.colour.SetWhite();
    background.DrawBody(dc, options);
}

int fig_checkrendersize(double paperWidth, double paperHeight) {
    // The size comes from the figure: held to the cap before anything is allocated.
    if (!(paperWidth < 1e9) || !(paperHeight < 1e9) ||
        static_cast<long long>(paperWidth < 1 ? 1 : paperWidth) * static_cast<long long>(paperHeight < 1 ? 1 : paperHeight) >
            kFigMaxRenderPixels) {
        comerr_set(-201, nullptr, __LINE__);
        comerr_adddouble("Width", paperWidth);
        comerr_adddouble("Height", paperHeight);
        return -201;
    }
    return 0;
}

int fig_rendertobmp(Cfigs* document, Cwbmp* bitmap, void* user) {
    if (document == nullptr || bitmap == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    Cwdgbl globals;
    Cdrawopt options(kDrawBitmap, 0, &globals, &document->drawDimension, R2_COPYPEN, R2_COPYPEN, 1.0);
    options.user = user;
    options.imageFlag = 1;
    options.document = document;
    const double paperWidth = document->page.paper.GetWidthPoints();
    const double paperHeight = document->page.paper.GetHeightPoints();
    if (const int r = fig_checkrendersize(paperWidth, paperHeight); r < 0) return r;
    // Fractions are cut off, so 595.9 points give 595 pixels, and a side under 1 becomes 1. The
    // check above keeps both values within int.
    int width = static_cast<int>(paperWidth), height = static_cast<int>(paperHeight);
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    // The callback holds references to locals, which is sound because it is called before
    // fig_drawtobmp returns.
    return fig_drawtobmp(width, height, [&](HDC dc) {
        fig_drawwhitepaper(dc, width, height, &options);
        return document->Draw(dc, &options);
    }, bitmap);
}
