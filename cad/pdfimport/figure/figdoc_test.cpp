// The figure document with its page, papers and settings: paper sizes and orientation,
// print and grid settings (grid marks drawn into a memory DC), the document's selection,
// display scale, hit search and group refresh, drawing options and the transparency work
// objects, and rendering a whole document into a bitmap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/figure/drawopt.h"
#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/figure/figs.h"
#include "platform/gdi/dib_dc_testing.h"

namespace {

Ccomlength Points(double v) {
    Ccomlength l;
    l.SetPoints(v);
    return l;
}

TEST(Paper, SizesNamesAndOrientation) {
    // The entry called free is what SetPaper falls back on for an unknown name, so the table needs
    // it as well as the named sizes.
    Cfigpaperdeftbl table;
    ASSERT_EQ(table.AddPaper("a3", 842, 1191), 0);
    ASSERT_EQ(table.AddPaper("free", 100, 200), 0);
    // Names are matched without regard to case: a3 was added and A3 finds it. A miss gives null
    // and leaves -200 as the error number.
    EXPECT_EQ(table.FindByName("A3"), table.GetPaper(0));
    Cfigpaperdeftbl empty;
    EXPECT_EQ(empty.FindByName("a4"), nullptr);
    EXPECT_EQ(comerr_getno(), -200);

    // This table has no a4 entry, yet a fresh paper reads a4, 595 by 842 points, so the starting
    // values come from the paper itself and not from a lookup.
    Cfigpaper fresh(&table);
    EXPECT_STREQ(fresh.name.GetStr(), "a4");
    EXPECT_EQ(fresh.paperCode, 9);
    EXPECT_EQ(fresh.orientation, 1);
    EXPECT_EQ(fresh.GetWidthPoints(), 595);
    EXPECT_EQ(fresh.GetHeightPoints(), 842);

    const Ccomlength w = Points(300), h = Points(400);
    struct Case {
        const char* name;
        int orientation, turn;
        const Ccomlength *width, *height;
        int result;
        const char* nameAfter;
        double widthAfter, heightAfter;
    };
    // Given sizes override the table one by one, and the swap comes after that: b5 with 300 by
    // 400, orientation 0 and turn 1 ends as 400 by 300. With turn 0 the a3 sizes stay 842 by 1191
    // even for orientation 0. An unknown name is stored as free, and the name etc needs both sizes
    // from the caller.
    for (const Case& c : {
             Case{"A3", 1, 1, nullptr, nullptr, 0, "a3", 842, 1191},      // sizes from the table
             Case{"a3", 0, 1, nullptr, nullptr, 0, "a3", 1191, 842},      // landscape turned
             Case{"a3", 0, 0, nullptr, nullptr, 0, "a3", 842, 1191},      // not turned
             Case{"a3", 1, 1, &w, nullptr, 0, "a3", 300, 1191},           // one size given
             Case{"b5", 1, 0, nullptr, nullptr, 0, "free", 100, 200},     // unknown: the free entry
             Case{"b5", 0, 1, &w, &h, 0, "free", 400, 300},
             Case{"free", 1, 0, &w, &h, 0, "free", 300, 400},
             Case{"etc", 1, 0, &w, nullptr, -11, "etc", 595, 842},        // sizes missing
         }) {
        Cfigpaper paper(&table);
        EXPECT_EQ(paper.SetPaper(c.name, 256, c.orientation, c.width, c.height, c.turn), c.result) << c.name;
        EXPECT_STREQ(paper.name.GetStr(), c.nameAfter) << c.name;
        EXPECT_EQ(paper.GetWidthPoints(), c.widthAfter) << c.name;
        EXPECT_EQ(paper.GetHeightPoints(), c.heightAfter) << c.name;
        if (c.result == 0) {
            EXPECT_EQ(paper.paperCode, 256);
        }
    }
    // Without a free entry an unknown name has no fallback. The call fails with -9999, the same
    // value is left as the error number, and the paper keeps its a4 name and code 9.
    Cfigpaper orphan(&empty);
    EXPECT_EQ(orphan.SetPaper("b5", 256, 1, nullptr, nullptr, 0), -9999);
    EXPECT_EQ(comerr_getno(), -9999);
    EXPECT_STREQ(orphan.name.GetStr(), "a4");
    EXPECT_EQ(orphan.paperCode, 9);

    Cfigpaper text(&table);
    EXPECT_EQ(text.SetPaperText("free", 256, 1, "210mm", "1inch", 0), 0);
    // The divisor is the one the length conversion uses for millimetres. With 25.4 the expected
    // width would be about 595.276 instead of 595.299, far outside the tolerance of 1e-9.
    EXPECT_NEAR(text.GetWidthPoints(), 210 * 72 / 25.399000000001, 1e-9);
    EXPECT_EQ(text.GetHeightPoints(), 72);
    for (const auto& [word, orientation] :
         std::vector<std::pair<const char*, int>>{{"v", 1}, {"port", 1}, {"portrait", 0}, {"h", 0}, {"land", 0}})
        EXPECT_EQ(Cfigpaper::ParseOrientation(word), orientation) << word;
    EXPECT_STREQ(text.GetOrientationLetter(), "v");
    text.orientation = 0;
    EXPECT_STREQ(text.GetOrientationLetter(), "h");
}

TEST(DocumentSettings, PrintPlacementsAndCopies) {
    // The codes skip 5, and both an unknown letter and the empty string parse to 7. Writing a code
    // back gives its letter for 0 to 4 and 6, but the digit 7 for 7, so those inputs do not
    // survive a round trip.
    for (const auto& [letter, code] : std::vector<std::pair<const char*, int>>{
             {"n", 0}, {"c", 1}, {"t", 2}, {"a", 3}, {"l", 4}, {"u", 6}, {"x", 7}, {"", 7}}) {
        EXPECT_EQ(Cfigprint::ParsePlacement(letter), code) << letter;
        Cfigprint p;
        p.placement = code;
        char buffer[4] = "?";
        p.GetPlacementLetter(buffer);
        EXPECT_STREQ(buffer, code == 7 ? "7" : letter[0] != '\0' ? letter : "?") << code;
    }
    Cfigprint five;
    // Code 5 has no letter. The buffer is filled with a question mark beforehand, and finding it
    // unchanged shows that callers have to initialise the buffer themselves.
    five.placement = 5;
    char buffer[4] = "?";
    five.GetPlacementLetter(buffer);
    EXPECT_STREQ(buffer, "?");

    Cfigpaperdeftbl table;
    Cfigprint source(&table);
    source.scale = 50;
    source.printOption = 0;
    source.placementNumber = 3;
    source.secondLength = Points(12);
    source.paper.SetPaper("free", 256, 0, &five.firstLength, &five.firstLength, 0);
    Cfigprint copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.scale, 50);
    EXPECT_EQ(copy.printOption, 0);
    EXPECT_EQ(copy.placementNumber, 3);
    EXPECT_EQ(copy.secondLength.ToPoints(), 12);
    EXPECT_STREQ(copy.paper.name.GetStr(), "free");
    EXPECT_EQ(copy.paper.table, &table);

    Cfigoperation operation;
    EXPECT_EQ(operation.CopyFrom(nullptr), -11);
    Cfigshow show;
    EXPECT_EQ(show.replaceTextDisplay, 2);
    show.SetReplaceTextDisplay(7);
    EXPECT_EQ(show.replaceTextDisplay, 2);
    show.SetReplaceTextDisplay(1);
    EXPECT_EQ(show.replaceTextDisplay, 1);
    Cfigoption option;
    EXPECT_EQ(option.colour.IsWhite(), 1);
}

// Columns of a row that hold black pixels.
std::vector<int> BlackColumns(const platform::gdi::testing::DibDc& dc, int y) {
    std::vector<int> xs;
    for (int x = 0; x < dc.width; ++x)
        if (dc.At(x, y) == 0) xs.push_back(x);
    return xs;
}

TEST(DocumentSettings, GridMarks) {
    Cfiggridopt defaults;
    EXPECT_EQ(defaults.markKind, 0);
    EXPECT_EQ(defaults.markSize, 1);
    EXPECT_EQ(defaults.colour.IsBlack(), 1);
    // The limits seen here are those of mark kind 2: 0 is raised to 2 and 9 lowered to 6. The kind
    // is set first, since the size 1 that goes with the default kind would lie outside them.
    defaults.markKind = 2;
    defaults.SetMarkSize(0);
    EXPECT_EQ(defaults.markSize, 2);
    defaults.SetMarkSize(9);
    EXPECT_EQ(defaults.markSize, 6);

    platform::gdi::testing::DibDc dc(600, 14);
    Cwdgbl globals;
    Cwddim dimension;
    Cwddraw engine;
    engine.SetGlobals(&globals);
    engine.SetDimension(&dimension);
    Cfiggrid grid;
    grid.showPoints = grid.showMajorPoints = 0;
    EXPECT_EQ(grid.Draw(dc.dc, &engine, 595, 12, nullptr), 0);
    EXPECT_EQ(dc.Count(0), 0);

    grid.showPoints = 1;
    // With a pitch of ten, row 10 is the only row after 0 that fits a height of 12. A vertical
    // step of 1 makes it a major row, which the heavy marks further down rely on.
    grid.majorStepY = 1;
    EXPECT_EQ(grid.Draw(dc.dc, &engine, 595, 12, nullptr), 0);
    std::vector<int> points;
    for (int x = 0; x <= 590; x += 10) points.push_back(x);
    EXPECT_EQ(BlackColumns(dc, 0), points);
    EXPECT_EQ(BlackColumns(dc, 10), points);
    EXPECT_TRUE(BlackColumns(dc, 9).empty());

    // Heavy marks at the major points (never in column or row 0): the point and its four
    // neighbours one figure unit away.
    grid.showPoints = 0;
    // The mark at 100,10 covers 99 to 101 in row 10 and just column 100 in rows 9 and 11. Major
    // columns come every hundred units, so 500 is the last one inside the width.
    grid.showMajorPoints = 1;
    platform::gdi::testing::DibDc heavy(600, 14);
    EXPECT_EQ(grid.Draw(heavy.dc, &engine, 595, 12, nullptr), 0);
    EXPECT_EQ(BlackColumns(heavy, 0), std::vector<int>{});
    EXPECT_EQ(BlackColumns(heavy, 10), (std::vector<int>{99, 100, 101, 199, 200, 201, 299, 300, 301, 399, 400, 401,
                                                         499, 500, 501}));
    EXPECT_EQ(BlackColumns(heavy, 9), (std::vector<int>{100, 200, 300, 400, 500}));
    // No pitch, no marks.
    grid.pitchX.SetPoints(0);
    platform::gdi::testing::DibDc none(600, 14);
    grid.Draw(none.dc, &engine, 595, 12, nullptr);
    EXPECT_EQ(none.Count(0), 0);
}

TEST(DrawingOptions, DefaultsAndLayerFilter) {
    Cdrawopt options(1000, 0, nullptr, nullptr, 13, 13, 0.0);
    EXPECT_EQ(options.rop2, 13);
    EXPECT_EQ(options.secondRop2, 13);
    EXPECT_EQ(options.scale, 1.0);
    EXPECT_EQ(options.penMode, 88);
    EXPECT_EQ(options.textWidthMode, 2);
    EXPECT_EQ(options.lineWidthMode, 1);
    EXPECT_EQ(options.patternScaled, 1);
    EXPECT_EQ(options.background, nullptr);
    EXPECT_EQ(options.chain, nullptr);
    for (const auto& [purpose, printer] :
         std::vector<std::pair<int, int>>{{1000, 0}, {1001, 1}, {1002, 0}, {1003, 0}, {1004, 1}, {5, 0}}) {
        Cdrawopt o(purpose, 0, nullptr, nullptr);
        EXPECT_EQ(o.IsPrinterPurpose(), printer) << purpose;
    }

    Cfigcininfo list(1);
    auto* zero = new Cfigbox;
    auto* three = new Cfigbox;
    auto* five = new Cfigbox;
    zero->layer = 0;
    three->layer = 3;
    five->layer = 5;
    Ccindata* n0 = list.AddTail(4, zero);
    Ccindata* n3 = list.AddTail(4, three);
    Ccindata* n5 = list.AddTail(4, five);
    // A filter of 3 lets layer 3 through and also layer 0, which passes any filter; layer 5 gives
    // null. The first options object has filter 0, meaning no filter, so it returns the same
    // node's shape. DrawChain applies the same rule on its own.
    Cdrawopt filtered(1000, 3, nullptr, nullptr);
    EXPECT_EQ(filtered.GetNodeShape(n0), zero);
    EXPECT_EQ(filtered.GetNodeShape(n3), three);
    EXPECT_EQ(filtered.GetNodeShape(n5), nullptr);
    EXPECT_EQ(filtered.GetNodeShape(nullptr), nullptr);
    EXPECT_EQ(options.GetNodeShape(n5), five);

    // The transparency work objects belong to the options.
    options.chain = new Cfigtranschainlist;
    EXPECT_EQ(options.chain->AddNode(n3), 0);
    EXPECT_EQ(options.chain->AddNode(nullptr), 0);
    EXPECT_EQ(options.chain->GetEntry(0)->node, n3);
    EXPECT_EQ(options.chain->GetEntry(1), nullptr);
    // The chain is allocated by the test and handed over: the release gives it up and clears the
    // pointer. DrawDocument makes this call in its cleanup, so a chain does not outlast a drawing.
    options.ReleaseTransparency();
    EXPECT_EQ(options.chain, nullptr);
}

TEST(DrawingOptions, TransparencyWorkBitmapAndClip) {
    platform::gdi::testing::DibDc screen(4, 4);
    Cfigtranshbitmap empty;
    int inside = 0, error = 0;
    // Before Create the accesses tested here answer -23 for the missing bitmap, while -11 is kept
    // for bad arguments such as a null DC or a width of 0.
    EXPECT_EQ(empty.Contains(0, 0, &inside), -23);
    EXPECT_EQ(empty.PixelAddress(0, 0, &error), nullptr);
    EXPECT_EQ(error, -23);
    EXPECT_EQ(empty.Fill(0), -23);
    EXPECT_EQ(empty.Create(nullptr, 5, 10, 24), -11);
    EXPECT_EQ(empty.Create(screen.dc, 0, 10, 24), -11);

    Cfigtranshbitmap b;
    ASSERT_EQ(b.Create(screen.dc, 5, 10, 24), 0);
    // Five pixels of 3 bytes make 15, and rows are padded to a multiple of four bytes, hence 16.
    // Rows are stored bottom up while y counts from the top: y 0 starts at 9 * 16 = 144, and pixel
    // 2 of y 9 at 2 * 3 = 6.
    EXPECT_EQ(b.stride, 16);
    EXPECT_EQ(b.bytesPerPixel, 3);
    EXPECT_EQ(b.PixelAddress(0, 0, &error), b.bits + 9 * 16);  // the last stored row
    EXPECT_EQ(b.PixelAddress(2, 9, &error), b.bits + 6);
    EXPECT_EQ(b.PixelAddress(5, 0, &error), nullptr);
    EXPECT_EQ(error, -11);
    EXPECT_EQ(b.Contains(4, 9, &inside), 0);
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(b.Contains(-1, 0, &inside), 0);
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(b.Contains(0, 0, nullptr), -11);
    ASSERT_EQ(b.Fill(0x7F), 0);
    EXPECT_EQ(b.SetAlpha(0), -23);
    EXPECT_EQ(b.bits[3], 0x7F);

    Cfigtranshbitmap c;
    ASSERT_EQ(c.Create(screen.dc, 5, 10, 32), 0);
    EXPECT_EQ(c.CopyFrom(b), -11);
    ASSERT_EQ(c.Fill(1), 0);
    ASSERT_EQ(c.SetAlpha(200), 0);
    // In a 32-bit pixel the alpha is the fourth byte. Byte 3 changes and byte 2 keeps its fill,
    // and in the copy byte 7 is the alpha of the second pixel.
    EXPECT_EQ(c.bits[3], 200);
    EXPECT_EQ(c.bits[2], 1);
    Cfigtranshbitmap d;
    ASSERT_EQ(d.Create(screen.dc, 5, 10, 32), 0);
    EXPECT_EQ(d.CopyFrom(c), 0);
    EXPECT_EQ(d.bits[7], 200);
    EXPECT_EQ(d.CopyFrom(empty), -23);

    Cfigtranschainobj entry;
    EXPECT_EQ(entry.SaveClip(nullptr), -11);
    EXPECT_EQ(entry.SaveClip(screen.dc), 0);
    EXPECT_EQ(entry.clip, nullptr);
    HRGN region = CreateRectRgn(0, 0, 2, 2);
    SelectClipRgn(screen.dc, region);
    // SelectClipRgn works with a copy of the region, so the handle can be deleted while the clip
    // stays in force.
    DeleteObject(region);
    EXPECT_EQ(entry.SaveClip(screen.dc), 0);
    EXPECT_NE(entry.clip, nullptr);
    entry.Reset();
    EXPECT_EQ(entry.clip, nullptr);
}

// A shape hit wherever it stands within the tolerance of its one point.
class Spot : public Cfigbox {
public:
    explicit Spot(double x) { rect.Set(x, 0, 0, 0); }
    int HitTest(const Cwbpos& p, double tolerance, Cfighitresult*) const override {
        ++asked;
        return std::abs(p.x - rect.x) <= tolerance ? 1 : 0;
    }
    // Counts the questions put to this shape, which lets a test prove that a search never looked
    // at it. It is mutable because HitTest is const.
    mutable int asked = 0;
};

class OnlyWide : public Cfigsearchfilter {
public:
    // The cast holds only for lists made of Cfigbox shapes, as Spot is. The limit of 10 turns down
    // the spots at 5 and 6 and accepts the one at 20.
    int Accept(const Cfigcom* shape) override { return static_cast<const Cfigbox*>(shape)->rect.x >= 10; }
};

TEST(FigureDocument, NewDocumentSelectionAndScale) {
    Cfigpaperdeftbl table;
    Cfigs doc(&table);
    EXPECT_EQ(doc.version, 410);
    EXPECT_EQ(doc.layers.GetCount(), 0);
    EXPECT_EQ(doc.oleShapes, nullptr);
    EXPECT_EQ(doc.GetSelectedCount(), 0);
    EXPECT_EQ(doc.workBufferSize, 4100);
    ASSERT_NE(doc.workBuffer, nullptr);
    EXPECT_EQ(doc.page.paper.table, &table);
    EXPECT_EQ(doc.print.paper.table, &table);
    EXPECT_EQ(doc.Slot6(nullptr, &doc, nullptr), 1);

    Cfigtextreplace field;
    Cfigbox box;
    Cfignull placeholder;
    EXPECT_EQ(doc.SelectShape(&field, 1, 0), 1);
    EXPECT_EQ(doc.SelectShape(&box, 1, 0), 1);
    EXPECT_EQ(doc.SelectShape(&placeholder, 1, 0), 0);
    EXPECT_EQ(doc.GetSelectedCount(), 2);
    EXPECT_EQ(doc.GetSelectedReplaceTextCount(), 1);
    doc.SelectShape(&field, 0, 0);
    EXPECT_EQ(doc.GetSelectedCount(), 1);
    EXPECT_EQ(doc.GetSelectedReplaceTextCount(), 0);

    struct Case {
        int fit, zoom, w, h, ratio;
        double scale;
    };
    // The window is measured against the default 595 by 842 page: mode 2 fits the width, 1190 /
    // 595 = 2, mode 1 the height, 421 / 842 = 0.5, and mode 3 takes the smaller of the two. Mode 0
    // uses the zoom percentage. The print scale of 50 counts only when ratio is 1, where 2.0 * 0.5
    // = 1.0.
    for (const Case& c : {Case{0, 150, 0, 0, 0, 1.5}, Case{2, 100, 1190, 100, 0, 2.0}, Case{1, 100, 1190, 421, 0, 0.5},
                          Case{3, 100, 1190, 421, 0, 0.5}, Case{3, 100, 595, 1684, 0, 1.0},
                          Case{0, 200, 0, 0, 1, 1.0}}) {
        doc.show.fitMode = c.fit;
        doc.show.zoomPercent = c.zoom;
        doc.show.windowWidth = c.w;
        doc.show.windowHeight = c.h;
        doc.print.scale = 50;
        EXPECT_DOUBLE_EQ(doc.GetDisplayScale(c.ratio), c.scale) << c.fit << " " << c.ratio;
    }

    Cfigole* ole = doc.CreateOle();
    ASSERT_NE(ole, nullptr);
    EXPECT_EQ(ole->kind, kFigOle);
    delete ole;
    // An OLE list that is present but empty goes with the document.
    doc.oleShapes = new Cfigcininfo(1);
}

TEST(FigureDocument, HitSearchDirectionsListsAndFilter) {
    Cfigs doc(nullptr);
    auto* a = new Spot(5);
    auto* b = new Spot(6);
    auto* c = new Spot(20);
    doc.page.overlay.AddTail(4, a);
    doc.page.overlay.AddTail(4, b);
    doc.page.overlay.AddTail(4, c);
    Cfigsearch search;
    const Cwbpos at(5.5, 0);
    search.direction = 1;
    EXPECT_EQ(doc.HitSearch(at, 1, search, 0), a);
    search.direction = 2;
    EXPECT_EQ(doc.HitSearch(at, 1, search, 0), b);
    EXPECT_EQ(doc.HitSearch(Cwbpos(50, 0), 1, search, 0), nullptr);
    // The sum is taken before the search with direction 0, to show that it returns without asking
    // a single shape.
    const int asked = a->asked + b->asked + c->asked;
    search.direction = 0;
    EXPECT_EQ(doc.HitSearch(at, 1, search, 0), nullptr);
    EXPECT_EQ(a->asked + b->asked + c->asked, asked);
    OnlyWide filter;
    search.direction = 1;
    search.filter = &filter;
    // With a tolerance of 10 around 15 the distances are 10, 9 and 5, so all three spots would be
    // hit and the filter alone picks c.
    EXPECT_EQ(doc.HitSearch(Cwbpos(15, 0), 10, search, 0), c);
    search.filter = nullptr;
    search.ole = 1;
    EXPECT_EQ(doc.HitSearch(at, 1, search, 0), nullptr);  // no OLE list
    doc.oleShapes = new Cfigcininfo(1);
    auto* d = new Spot(5);
    doc.oleShapes->AddTail(30, d);
    EXPECT_EQ(doc.HitSearch(at, 1, search, 0), d);
}

TEST(FigureDocument, TheGridIsDrawnForTheScreenAndEditingOnly) {
    // The purposes outside 1001 to 1004 draw the grid, which is DrawDocument's test for editing;
    // 1000 falls on that side too.
    for (const auto& [purpose, drawn] :
         std::vector<std::pair<int, bool>>{{1000, true}, {1001, false}, {1002, false}, {1003, false}, {1004, false},
                                           {3, true}, {1005, true}}) {
        Cfigpaperdeftbl table;
        Cfigs doc(&table);
        const Ccomlength side = Points(20);
        doc.page.paper.SetPaper("free", 256, 1, &side, &side, 0);
        platform::gdi::testing::DibDc dc(24, 24);
        Cwdgbl globals;
        Cwddim dimension;
        Cdrawopt options(purpose, 0, &globals, &dimension);
        EXPECT_EQ(doc.Draw(dc.dc, &options), 0);
        EXPECT_EQ(dc.At(10, 10) == 0, drawn) << purpose;
    }
}

// In the editing modes the sheet's picture is drawn without a frame, and the grid is
// drawn when either of its marks is on, with the drawing's grid options.
TEST(FigureDocument, SheetAndGridOfTheEditingModes) {
    Cfigpaperdeftbl table;
    Cfigs doc(&table);
    const Ccomlength side = Points(20);
    doc.page.paper.SetPaper("free", 256, 1, &side, &side, 0);
    auto* picture = new Cwbmp;
    ASSERT_EQ(picture->Create(24, 6, 6, 0, nullptr, 0, nullptr), 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) picture->SetPixel(x, y, bmp_rgb(128, 128, 128));
    doc.page.sheet.picture.SetBitmap(picture, 4);
    doc.page.sheet.rect.Set(2, 2, 6, 6);
    doc.grid.showPoints = 0;
    // Each grid point becomes a major one, since at the default step the first would lie far
    // outside this small page.
    doc.grid.majorStepX = doc.grid.majorStepY = 1;
    Cfiggridopt marks;
    marks.colour.Set(255, 0, 0);
    platform::gdi::testing::DibDc dc(24, 24);
    Cwdgbl globals;
    Cwddim dimension;
    Cdrawopt options(3, 0, &globals, &dimension);
    options.gridOptions = &marks;
    ASSERT_EQ(doc.DrawDocument(dc.dc, &options), 0);
    EXPECT_EQ(dc.At(2, 2), RGB(128, 128, 128));  // no frame around the sheet
    EXPECT_EQ(dc.At(7, 7), RGB(128, 128, 128));
    EXPECT_EQ(dc.At(10, 10), RGB(255, 0, 0));    // a major grid point
    EXPECT_EQ(dc.At(11, 10), RGB(255, 0, 0));
    EXPECT_EQ(dc.At(15, 15), RGB(255, 255, 255));
}

TEST(FigureDocument, RefreshGroupsFromTheInnermostOutwards) {
    Cfigs doc(nullptr);
    Cfigcininfo& list = doc.page.shapes;
    auto* member = new Cfigbox;
    member->rect.Set(10, 10, 5, 5);
    auto* inner = new Cfiggroup;
    auto* outer = new Cfiggroup;
    auto* other = new Cfiggroup;
    Ccindata* m = list.AddTail(4, member);
    Ccindata* i = list.AddTail(15, inner);
    Ccindata* x = list.AddTail(15, other);
    Ccindata* o = list.AddTail(15, outer);
    // The ids link a node to its group: a node's first id equals the second id of the group that
    // holds it. Member 2 leads to inner, whose first id 1 leads to outer, and 0 ends the walk. The
    // node of other has 3, which nothing refers to, so its bounds stay empty.
    m->SetIds(2, 0);
    i->SetIds(1, 2);
    x->SetIds(0, 3);
    o->SetIds(0, 1);
    inner->chain.AddTail(4, member);
    outer->chain.AddTail(15, inner);
    doc.RefreshGroups(m);
    // Outer takes its bounds from inner, so inner has to be recomputed first; the other way round
    // outer would see the old, empty rectangle.
    EXPECT_EQ(inner->rect.x, 10);
    EXPECT_EQ(inner->rect.width, 5);
    EXPECT_EQ(outer->rect.y, 10);
    EXPECT_EQ(other->rect.width, 0);
}

TEST(FigureDocument, RendersPageShapesIntoABitmap) {
    Cfigpaperdeftbl table;
    Cfigs doc(&table);
    const Ccomlength w = Points(40.7), h = Points(30.2);
    ASSERT_EQ(doc.page.paper.SetPaper("free", 256, 1, &w, &h, 0), 0);
    doc.grid.showPoints = doc.grid.showMajorPoints = 0;
    int error = 0;
    doc.layers.AddNew(1, "one", &error);
    doc.layers.AddNew(2, "two", &error);
    auto* red = new Cfigbox;
    red->rect.Set(2, 2, 10, 10);
    red->layer = 1;
    red->fill.kind = -2;
    red->fill.colour.Set(255, 0, 0);
    red->pen.colour.Set(255, 0, 0);
    doc.page.shapes.AddTail(4, red);
    auto* group = new Cfiggroup;
    group->pen.visible = 0;
    auto* blue = new Cfigbox;
    blue->rect.Set(20, 5, 8, 8);
    blue->layer = 2;
    blue->fill.kind = -2;
    blue->fill.colour.Set(0, 0, 255);
    blue->pen.colour.Set(0, 0, 255);
    // The member stands in the overlay ahead of its group, and the group's chain refers to the
    // same object. DrawChain draws the box from its own node and never paints the group.
    doc.page.overlay.AddTail(4, blue);
    doc.page.overlay.AddTail(15, group);
    group->chain.AddTail(4, blue);
    group->RecomputeBounds();

    // An inserted JPEG, and a text with a field (texts draw through their own kinds).
    Cwbmp green;
    green.Create(24, 4, 4, 0, nullptr, 0, nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) green.SetPixel(x, y, bmp_rgb(0, 200, 0));
    const std::string jpeg = TestFolderPath() + "/render.jpg";
    ASSERT_EQ(green.SaveJpegFile(jpeg.c_str(), 100, 0, nullptr), 0);
    auto* picture = new Cfiginsfile;
    picture->rect.Set(30, 18, 8, 8);
    ASSERT_EQ(picture->LoadImage(jpeg.c_str(), 10, nullptr, 0, 0), 1);
    doc.page.shapes.AddTail(25, picture);
    auto* field = new Cfigtextreplace;
    field->SetFieldName("IO_page");
    field->position.x = 2;
    field->position.y = 28;
    doc.page.shapes.AddTail(14, field);

    Cwbmp out;
    ASSERT_EQ(fig_rendertobmp(&doc, &out, nullptr), 0);
    EXPECT_EQ(out.GetBitCount(), 24);
    EXPECT_EQ(out.GetWidth(), 40);
    EXPECT_EQ(out.GetHeight(), 30);
    unsigned char rgb[3];
    const auto at = [&](int x, int y) {
        // GetPixelRGB counts rows from the bottom, so a y from the top is turned over: 6 becomes
        // 30 - 1 - 6 = 23.
        out.GetPixelRGB(x, out.GetHeight() - 1 - y, rgb);
        return std::vector<int>{rgb[0], rgb[1], rgb[2]};
    };
    EXPECT_EQ(at(6, 6), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(at(24, 9), (std::vector<int>{0, 0, 255}));
    const std::vector<int> inside = at(34, 22);
    EXPECT_LT(inside[0], 30);
    EXPECT_GT(inside[1], 170);
    EXPECT_LT(inside[2], 30);
    EXPECT_EQ(at(29, 17), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(at(0, 0), (std::vector<int>{255, 255, 255}));

    // A paper narrower than a point still gives a column.
    const Ccomlength thin = Points(0.4);
    doc.page.paper.SetPaper("free", 256, 1, &thin, &h, 0);
    ASSERT_EQ(fig_rendertobmp(&doc, &out, nullptr), 0);
    EXPECT_EQ(out.GetWidth(), 1);
    // A 200-inch square page is refused before anything is allocated.
    const Ccomlength huge = Points(200 * 72);
    doc.page.paper.SetPaper("free", 256, 1, &huge, &huge, 0);
    // At 24 bits the page would need 14400 * 14400 * 3 bytes, about 622 million. The output keeps
    // the width of 1 from the call before.
    EXPECT_EQ(fig_rendertobmp(&doc, &out, nullptr), -201);
    EXPECT_EQ(out.GetWidth(), 1);
    EXPECT_EQ(fig_rendertobmp(nullptr, &out, nullptr), -11);
    EXPECT_EQ(fig_rendertobmp(&doc, nullptr, nullptr), -11);
}

}  // namespace
