/*
 * Turns a page's shapes into writers and drives them through the stages that produce the SXF file.
 * Write builds the writer list from the page and its overlay, chooses the sheet, may take a
 * full-page rectangle as background, then prepares, classifies and registers the writers, merges
 * images and builds the layers. WriteFile then puts out tables, definitions and the sheet content
 * in that order. The stages share the options, which carry the sheet, tables and rendering
 * document, and a negative code from a stage ends the run. figtosxf_render draws a window of a
 * document into a bitmap.
 */
#include "cad/pdfimport/pipeline/figtosxf.h"

#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/fontlist.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/pipeline/figtosxfshapes.h"

namespace {

struct PaperRow {
    int type, orientation;
    double width, height;  // mm
};
// The ISO sizes A0 to A4, each upright (orientation 0) and lying (1). The sizes lie much further
// apart than the tolerances, so a page fits at most one row and the order of rows does not matter.
constexpr PaperRow kPapers[10] = {
    {0, 0, 841, 1189}, {0, 1, 1189, 841}, {1, 0, 594, 841}, {1, 1, 841, 594}, {2, 0, 420, 594},
    {2, 1, 594, 420},  {3, 0, 297, 420},  {3, 1, 420, 297}, {4, 0, 210, 297}, {4, 1, 297, 210},
};

// The allowance in mm grows with the nominal side: 2 for 210 or 594, 3 for 841.
double SheetTolerance(double mm) { return mm <= 150 ? 1.5 : mm <= 600 ? 2.0 : 3.0; }

int Recorded(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

// Pictures wholly outside the window rendered are not drawn: each clip of a page renders
// the shapes before it, and every picture was drawn again into every clip's window.
class PicturesInWindow : public Cfigshapefilter {
public:
    PicturesInWindow(double x0, double y0, double x1, double y1) : x0_(x0), y0_(y0), x1_(x1), y1_(y1) {}
    // 1 lets the shape be drawn, 0 skips it. Shapes other than pictures pass untested, and a
    // picture that only touches the window's edge still counts as inside.
    int Test(const Cdrawopt*, const Cfigcom* shape) override {
        if (shape->kind != kFigInsFile) return 1;
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        shape->GetBounds(&minX, &minY, &maxX, &maxY);
        if (minX > maxX) std::swap(minX, maxX);
        if (minY > maxY) std::swap(minY, maxY);
        return maxX >= x0_ && minX <= x1_ && maxY >= y0_ && minY <= y1_ ? 1 : 0;
    }

private:
    double x0_, y0_, x1_, y1_;
};

}  // namespace

// Neither flag set gives Untested, which ClassifyPass keeps: only a clear Outside removes a
// writer.
int figtosxf_classifyresult(bool someInside, bool someOutside) {
    if (someInside && someOutside) return kFigtosxfPartly;
    if (someInside) return kFigtosxfInside;
    if (someOutside) return kFigtosxfOutside;
    return kFigtosxfUntested;
}

// The writer only borrows the shape and does not delete it, so the shape must outlive the writer.
int Cfigtosxfcom::Attach(Cfigcom* shape) {
    m_shape = shape;
    return 0;
}

// ---- The writer list ----

Cfigtosxfcom* figtosxf_newwriter(Cfigcom* shape, int* code) {
    *code = 0;
    // A null result has two meanings, told apart by the code: 0 means the shape has no output and
    // is skipped, a negative code is a failure that stops AddChain.
    if (shape == nullptr) return nullptr;
    Cfigtosxfcom* writer = nullptr;
    switch (shape->kind) {
        case kFigEllipse: writer = new (std::nothrow) Cfigtosxfellipse; break;
        case kFigEllarc: writer = new (std::nothrow) Cfigtosxfellarc; break;
        case kFigInsFile: {
            auto* image = static_cast<Cfiginsfile*>(shape);
            const Cwbmp* bitmap = image->picture.GetBitmap();
            // A picture without pixels has nothing to write and is skipped without an error.
            if (bitmap == nullptr || bitmap->GetBits() == nullptr) return nullptr;
            writer = new (std::nothrow) Cfigtosxfinsfile;
            break;
        }
        case kFigRegline: writer = new (std::nothrow) Cfigtosxfregline; break;
        case kFigReggon: writer = new (std::nothrow) Cfigtosxfreggon; break;
        case kFigClip: writer = new (std::nothrow) Cfigtosxfclip; break;
        case kFigTextFixed:
            if (!figtosxf_isprintable(static_cast<Cfigtextfixed*>(shape)->GetText())) return nullptr;
            writer = new (std::nothrow) Cfigtosxftextfixed;
            break;
        case kFigGroup:
        case kFigTransparent:
        case kFigShadingPaint:
        case 102:
        case kFigNull: return nullptr;
        default: com_debughook(); return nullptr;
    }
    if (writer == nullptr) {
        *code = Recorded(-201, __LINE__);
        return nullptr;
    }
    if ((*code = writer->Attach(shape)) < 0) {
        delete writer;
        return nullptr;
    }
    return writer;
}

int Cfigtosxfcomlist::AddChain(const Cfigcininfo& chain) {
    // Room for a writer per node at once: a page's thousands would move the list a dozen times.
    if (!GrowTo(GetCount() + chain.GetCount())) return Recorded(-201, __LINE__);
    for (const Ccindata* n = chain.GetFirst(); n != nullptr; n = n->GetNext()) {
        int code = 0;
        Cfigtosxfcom* writer = figtosxf_newwriter(chain.ShapeOf(n), &code);
        if (code < 0) return code;
        if (writer == nullptr) continue;
        // Until AddItem succeeds the list does not own the writer, so a failure must delete it
        // here. Writers added earlier stay in the list and go with it.
        if ((code = AddItem(writer)) < 0) {
            delete writer;
            return code;
        }
    }
    return 0;
}

Cfigtosxfcom* Cfigtosxfcomlist::GetWriter(int i) const {
    auto* writer = i >= 0 && i < GetCount() ? static_cast<Cfigtosxfcom*>(ItemAt(i)) : nullptr;
    if (writer == nullptr) comerr_set(-200, nullptr, __LINE__);
    return writer;
}

Cfigtosxfinsfile* Cfigtosxfcomlist::ImageAt(int i) const {
    auto* writer = static_cast<Cfigtosxfcom*>(ItemAt(i));
    return writer != nullptr ? writer->AsImage() : nullptr;
}

int Cfigtosxfcomlist::InsertWriter(int at, Cfigtosxfcom* writer) { return InsertItem(at, writer); }

void Cfigtosxfcomlist::RemoveWriters(const std::vector<int>& indexes) {
    // Going from the back keeps the remaining indexes valid: with {2, 5}, removing 2 first would
    // move the writer at 5 to 4.
    for (auto i = indexes.rbegin(); i != indexes.rend(); ++i) RemoveItemAt(*i);
}

int Cfigtosxfcomlist::ClassifyPass(Cfigtosxfopt* options, const Cwbrect& paper) {
    // The index moves on only past a writer that is kept; after a removal the next writer has slid
    // into place i.
    for (int i = 0; i < GetCount();) {
        Cfigtosxfcom* writer = GetWriter(i);
        if (writer == nullptr) return -200;
        int state = kFigtosxfUntested;
        if (const int r = writer->Classify(options, paper, &state); r < 0) return r;
        if (state == kFigtosxfOutside) {
            RemoveItemAt(i);
            continue;
        }
        // Members of a kept clip are tested against the same paper, so a clip lying partly on it
        // loses the members outside. A clip left without members still stays in the list.
        if (Cfigtosxfclip* clip = writer->AsClip()) {
            if (const int r = clip->Writers().ClassifyPass(options, paper); r < 0) return r;
        }
        ++i;
    }
    return 0;
}

// ---- The page ----

bool Cfigtosxf::FitsSheet(double widthPoints, double heightPoints, double widthMm, double heightMm) {
    // Both sides must fit, each within its own tolerance: a page of 211 by 298.5 mm fits 210 by
    // 297, one of 213 by 297 does not.
    return std::fabs(widthPoints / kFigtosxfPointsPerMm - widthMm) <= SheetTolerance(widthMm) &&
           std::fabs(heightPoints / kFigtosxfPointsPerMm - heightMm) <= SheetTolerance(heightMm);
}

void Cfigtosxf::ChooseSheet(Cfigtosxfopt* options) const {
    Cfigtosxfsheet& sheet = options->sheet;
    const double w = document->page.paper.GetWidthPoints();
    const double h = document->page.paper.GetHeightPoints();
    sheet.name = "sheet";
    sheet.pageWidth = w;
    // The page size stays in points as measured, while the sheet size below is in mm and may be
    // the nominal one.
    sheet.pageHeight = h;
    for (const PaperRow& row : kPapers) {
        if (FitsSheet(w, h, row.width, row.height)) {
            sheet.type = row.type;
            sheet.orientation = row.orientation;
            sheet.sheetWidth = row.width;
            sheet.sheetHeight = row.height;
            return;
        }
    }
    // No row fits, so the sheet takes the page's own size cut to whole mm: 250.7 becomes 250. A
    // square page counts as upright.
    sheet.type = 9;
    sheet.orientation = w - h > 0.00001 ? 1 : 0;
    sheet.sheetWidth = std::trunc(w / kFigtosxfPointsPerMm);
    sheet.sheetHeight = std::trunc(h / kFigtosxfPointsPerMm);
}

int Cfigtosxf::Write(Cfigtosxfopt* options) {
    if (document == nullptr || options == nullptr) return Recorded(-11, __LINE__);
    Cfigtosxfcomlist writers;
    int r = writers.AddChain(document->page.shapes);
    // The overlay's writers follow the page's, so its shapes are written after them.
    if (r >= 0) r = writers.AddChain(document->page.overlay);
    if (r < 0) return r;
    ChooseSheet(options);
    const Cbrennickini& settings = options->settings;
    const Cbrennickcolour& bg = settings.backgroundColour;
    options->backgroundColour.Set(bg.red, bg.green, bg.blue);
    // Only the first writer can be the background, since a later rectangle would cover the shapes
    // before it. It must be a filled rectangle at the page's origin with the sheet's size; its
    // colour then replaces the configured one. This needs the sheet, so ChooseSheet has to run
    // first.
    if (settings.backgroundUnderPaper != 0 && writers.GetCount() > 0) {
        auto* region = dynamic_cast<Cfigtosxfreggon*>(writers.GetWriter(0));
        const Cfigcom* shape = region != nullptr ? region->GetShape() : nullptr;
        int code = 0;
        if (shape != nullptr && shape->kind == kFigReggon && shape->fill.kind != -1 && shape->fill.kind != -3 &&
            region->IsRectangle(&code) == 1) {
            Cwbrect box;
            region->GetRegline()->path.GetBounds(&box);
            if (std::fabs(box.x) <= 0.00001 && std::fabs(box.y) <= 0.00001 &&
                FitsSheet(box.width, box.height, options->sheet.sheetWidth, options->sheet.sheetHeight)) {
                options->backgroundColour.Copy(shape->fill.colour);
                // Without this the rectangle would be written as a shape as well. The shape itself
                // remains in the document.
                writers.RemoveItemAt(0);
            }
        }
    }
    for (int i = 0; i < writers.GetCount(); ++i) {
        if ((r = writers.GetWriter(i)->Prepare(options)) < 0) return r;
    }
    // In page points; the small margin keeps a shape that ends exactly on the right or bottom edge
    // within the rectangle.
    const Cwbrect paper(0, 0, options->sheet.pageWidth + 0.00001, options->sheet.pageHeight + 0.00001);
    // Runs before Register, so shapes off the paper add no entries to the tables.
    if ((r = writers.ClassifyPass(options, paper)) < 0) return r;
    const double scale = settings.imageScale;
    if (Cfigs* render = options->renderDocument) {
        render->page.paper.width.SetPoints(scale * options->sheet.sheetWidth * kFigtosxfPointsPerMm);
        render->page.paper.height.SetPoints(scale * options->sheet.sheetHeight * kFigtosxfPointsPerMm);
        render->show.zoomPercent = static_cast<int>(scale * 100);
        if ((r = render->layers.CopyFrom(document->layers)) < 0) return r;
    }
    options->ResetTables();
    options->InitPredefinedTables();
    if (settings.writeBackground != 0) {
        // The background has no writer whose Register could mark its table entries, so they are
        // marked here, after the tables were reset.
        options->MarkColourUsed(1);
        options->MarkLineTypeUsed(1);
        options->MarkWidthUsed(1);
    }
    for (int i = 0; i < writers.GetCount(); ++i) {
        if ((r = writers.GetWriter(i)->Register(options)) < 0) return r;
    }
    if (settings.connectImagesAll != 0) {
        r = writers.MergeAllImages(options);
    } else if (settings.connectImages != 0) {
        r = writers.ConvertImagesTo24Bit();
        if (r >= 0) r = writers.MergeAdjacentImages(options);
        // The second pass works on the list the first one left, so an image merged there can be
        // joined with a further neighbour.
        if (r >= 0) r = writers.MergeAdjacentImages(options);
    }
    if (r < 0) return r;
    // Has to follow the merging, because it is given the final list of writers.
    if ((r = options->Layers().Build(options, document->layers, writers)) < 0) return r;
    return WriteFile(options, writers);
}

int Cfigtosxf::WriteFile(Cfigtosxfopt* options, Cfigtosxfcomlist& writers) {
    int r = options->OpenFile(document->info.creator.GetStr());
    if (r >= 0) r = options->WriteTables();
    if (r < 0) return r;
    const Cbrennickini& settings = options->settings;
    const double scale = settings.imageScale;
    if (settings.writeBackground != 0 && (r = options->WriteBackgroundDefinition()) < 0) return r;
    Cfigs* render = options->renderDocument;
    // The rendering document holds the shapes up to the writer that draws it; past the
    // last such writer none would be drawn, and their nodes would be room for nothing.
    int drawnUpTo = -1;
    for (int i = 0; render != nullptr && i < writers.GetCount(); ++i)
        if (writers.GetWriter(i)->DrawsRendering()) drawnUpTo = i;
    int appended = 0;
    for (int i = 0; i < writers.GetCount() && r >= 0; ++i) {
        Cfigtosxfcom* writer = writers.GetWriter(i);
        Cfigcom* shape = writer->GetShape();
        shape->pen.width *= scale;
        // With writers 0 to 5 of which 2 and 4 draw, the shapes 0 to 4 are appended. Without a
        // rendering document drawnUpTo stays -1, so render is not used here. The shape goes in
        // before WriteDefinitions because the drawing includes it.
        if (i <= drawnUpTo) {
            if (render->page.shapes.AddTail(shape->kind, shape, &r) == nullptr) break;
            ++appended;
        }
        r = writer->WriteDefinitions(options);
    }
    // The rendering document borrowed the shapes: its chain gives them back.
    if (render != nullptr) {
        // Nodes are taken from the head by count, which relies on the rendering document's chain
        // being empty before the loop above. A failed definition also comes through here.
        for (int i = 0; i < appended && render->page.shapes.GetFirst() != nullptr; ++i)
            render->page.shapes.RemoveNode(render->page.shapes.GetFirst());
    }
    // Widths go back to the page's also after a failure, for the dumps.
    const int written = r;
    for (int i = 0; i < writers.GetCount(); ++i) writers.GetWriter(i)->GetShape()->pen.width /= scale;
    if (written < 0) return written;
    if ((r = options->WriteSheet()) < 0) return r;
    for (int i = 0; i < writers.GetCount(); ++i) {
        if ((r = writers.GetWriter(i)->Write(options)) < 0) return r;
    }
    if (settings.writeBackground != 0 && (r = options->PlaceBackground()) < 0) return r;
    return 0;
}

int figtosxf_render(Cfigtosxfopt* options, Cfigs* document, int left, int top, int width, int height,
                    Cwbmp* bitmap) {
    if (document == nullptr || bitmap == nullptr) return Recorded(-11, __LINE__);
    if (const int r = fig_checkrendersize(width, height); r < 0) return r;
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    const double scale = options->settings.imageScale;
    Cwdgbl globals;
    globals.scale = 1.0;
    Cwddim dimension;
    // The window's corner at the device origin.
    dimension.offsetX = -left / scale;
    dimension.offsetY = -top / scale;
    Cdrawopt drawing(kDrawBitmap, 0, &globals, &dimension);
    drawing.imageFlag = 1;
    // The window in the figure's points, a point wider on each side for the edge pixels.
    PicturesInWindow inWindow(left / scale - 1, top / scale - 1, (left + width) / scale + 1, (top + height) / scale + 1);
    drawing.shapeFilter = &inWindow;
    // These settings are changed in the caller's document and are not put back afterwards.
    document->show.fitMode = 0;
    document->show.zoomPercent = static_cast<int>(scale * 100);
    return fig_drawtobmp(width, height, [&](HDC dc) {
        // White paper: what no shape covers stays white in the JPEG.
        Cwddim unshifted;
        // The white is drawn without the window's offset, so it covers the bitmap from its own
        // corner, and before the shapes, which it would otherwise hide.
        Cdrawopt plain(kDrawBitmap, 0, &globals, &unshifted);
        fig_drawwhitepaper(dc, width, height, &plain);
        return document->DrawDocument(dc, &drawing);
    }, bitmap);
}
