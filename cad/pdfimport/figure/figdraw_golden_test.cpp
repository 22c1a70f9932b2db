// A page with every figure kind drawn by the document in output mode 1003 on the raster
// back end at 72 and at 300 pixels per inch, against golden images (VT_UPDATE_GOLDEN=1
// writes them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cad/pdfimport/common/locale_testing.h"
#include "cad/pdfimport/figure/drawopt.h"
#include "cad/pdfimport/figure/figframe.h"
#include "cad/pdfimport/figure/figfurther.h"
#include "cad/pdfimport/figure/figlabels.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/figure/figshapes.h"
#include "cad/pdfimport/figure/figtext.h"
#include "platform/fonts/face_testing.h"
#include "platform/gdi/dib_dc_testing.h"
#include "platform/gdi/png_testing.h"

namespace {

// The static table lives as long as the process, so the count check keeps the second test from
// adding "a4" again.
Cfigpaperdeftbl& Papers() {
    static Cfigpaperdeftbl table;
    if (table.GetCount() == 0) table.AddPaper("a4", 595, 842);
    return table;
}

// The shape comes back under its own type, so Fill can go on setting fields that only that kind
// has. It is in the list before those fields are set; this helper reads nothing of it but kind.
template <typename T>
T* Add(Cfigcininfo* list, T* shape) {
    list->AddTail(shape->kind, shape);
    return shape;
}

void Colour(Cfigcom* c, int r, int g, int b) {
    c->fill.kind = -2;
    c->fill.colour.Set(r, g, b);
}

void Fill(Cfigs* doc) {
    Ccomlength w, h;
    w.SetPoints(300);
    h.SetPoints(200);
    // ExpectGolden sizes its bitmap from the same 300 and 200, so the numbers change together. Any
    // change to the shapes below alters both golden images, which must then be written again.
    doc->page.paper.SetPaper("free", 0, 0, &w, &h, 0);
    Cfigcininfo* list = &doc->page.shapes;
    auto* box = Add(list, new Cfigbox);
    box->rect.Set(10, 10, 50, 30);
    Colour(box, 180, 210, 255);
    auto* rbox = Add(list, new Cfigrbox);
    rbox->rect.Set(70, 10, 50, 30);
    rbox->cornerSize = 10;
    auto* ellipse = Add(list, new Cfigellipse);
    ellipse->centre.Set(155, 25);
    ellipse->radii.Set(25, 15);
    Colour(ellipse, 255, 200, 120);
    auto* arc = Add(list, new Cfigellarc);
    arc->centre.Set(215, 30);
    arc->radii.Set(20, 15);
    arc->range.Set(0, 180);
    arc->arcKind = 2;
    Colour(arc, 200, 255, 200);
    auto* line = Add(list, new Cfigpolyline);
    // Only the first element names its type, which fixes it for the braced pairs after it. The
    // numbers must therefore stay double literals: std::pair{10, 60.0} would make every x an int.
    for (auto [x, y] : {std::pair{10.0, 60.0}, {60.0, 90.0}, {110.0, 60.0}}) line->AddPoint(x, y);
    line->pen.colour.Set(0, 0, 200);
    auto* polygon = Add(list, new Cfigpolygon);
    for (auto [x, y] : {std::pair{130.0, 90.0}, {155.0, 55.0}, {180.0, 90.0}}) polygon->AddPoint(x, y);
    Colour(polygon, 255, 150, 150);
    auto* closed = Add(list, new Cfigcspline);
    for (auto [x, y] : {std::pair{200.0, 60.0}, {240.0, 70.0}, {220.0, 95.0}}) closed->AddPoint(x, y);
    Colour(closed, 150, 150, 255);
    auto* open = Add(list, new Cfigospline);
    for (auto [x, y] : {std::pair{250.0, 60.0}, {270.0, 90.0}, {290.0, 60.0}}) open->AddPoint(x, y);
    auto* region = Add(list, new Cfigreggon);
    region->path.AddEmpty();
    for (auto [f, x, y] : {std::tuple{6, 10.0, 110.0}, {2, 60.0, 110.0}, {4, 70.0, 130.0}, {4, 40.0, 150.0}, {4, 10.0, 140.0}})
        region->path.Sub(0)->AddPoint(f, x, y);
    Colour(region, 220, 220, 0);
    auto* clip = Add(list, new Cfigclip);
    clip->path.AddEmpty();
    for (auto [f, x, y] : {std::tuple{6, 80.0, 110.0}, {2, 120.0, 110.0}, {2, 120.0, 150.0}, {2, 80.0, 150.0}})
        clip->path.Sub(0)->AddPoint(f, x, y);
    // The ellipse spans x 90 to 150 and y 120 to 180, the clip path only 80 to 120 and 110 to 150.
    // Just its upper left quarter may show; unclipped it would run into the bar code and the text
    // frame.
    auto* inside = new Cfigellipse;
    inside->centre.Set(120, 150);
    inside->radii.Set(30, 30);
    Colour(inside, 0, 160, 160);
    clip->clipMembers.AddTail(inside->kind, inside);
    auto* text = Add(list, new Cfigtextfixed);
    text->SetText("図面ABC");
    text->height = 14;
    text->position.Set(140, 130);
    text->doubleByteFace = "ＭＳ ゴシック";
    text->singleByteFace = "ＭＳ ゴシック";
    text->halfWidthFace = "ＭＳ ゴシック";
    auto* bar = Add(list, new Cfigbar1d);
    bar->rect.Set(10, 160, 120, 35);
    auto* frame = Add(list, new Cfigtextframe);
    frame->rect.Set(140, 145, 150, 50);
}

// The page drawn in mode 1003 at the resolution, against its golden image.
void ExpectGolden(int dpi, const char* name) {
    ASSERT_EQ(platform::fonts::testing::FaceSubstitutions(), "");
    platform::fonts::InstallFontAliases();
    LoadJapaneseLocale();
    Cfigs doc(&Papers());
    Fill(&doc);
    Cfigdrawlabels labels;
    ASSERT_EQ(labels.Load((BrennickSettingsFolder() + "/figlabels.prop").c_str()), 0);
    Cwdgbl globals;
    globals.scale = 1.0;
    // Pixels per point: 300 dpi gives 4.1667. The divisor is 72.0 because an integer division
    // would give 4.
    globals.resolutionX = globals.resolutionY = dpi / 72.0;
    Cwddim dimension;
    Cdrawopt options(1003, 0, &globals, &dimension);
    options.labels = &labels;
    // Multiplying before dividing keeps the integer size close: at 300 dpi the bitmap is 1250 by
    // 833 pixels, the latter cut from 833.33.
    platform::gdi::testing::DibDc page(300 * dpi / 72, 200 * dpi / 72);
    ASSERT_EQ(doc.DrawDocument(page.dc, &options), 0);
    const auto shot = platform::gdi::testing::FromBgrx(page.bits, page.width, page.height);
    const std::string golden = std::string(VT_TESTDATA_DIR) + "/" + name;
    // Only the presence of the variable counts, so even "0" writes the image. The test then ends
    // without comparing anything.
    if (std::getenv("VT_UPDATE_GOLDEN")) {
        ASSERT_TRUE(platform::gdi::testing::WritePng(golden, shot));
        return;
    }
    platform::gdi::testing::RgbImage expected;
    ASSERT_TRUE(platform::gdi::testing::ReadPng(golden, &expected)) << golden;
    // Both sizes must match before the loop, which reads the expected pixels with indices taken
    // from the drawn ones.
    ASSERT_EQ(expected.width, shot.width);
    ASSERT_EQ(expected.height, shot.height);
    // Anti-aliased glyph edges may differ by a few levels between library builds.
    int differing = 0;
    for (std::size_t i = 0; i + 2 < shot.rgb.size(); i += 3) {
        // A pixel counts by its worst channel: differences of 0, 35 and 30 pass, while a single 41
        // marks it as differing.
        int worst = 0;
        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(shot.rgb[i + k] - expected.rgb[i + k]));
        if (worst > 40) ++differing;
    }
    // One pixel in 500 may differ: 120 of 60000 at 72 dpi, 2082 of 1041250 at 300 dpi. A lost box
    // fill at 72 dpi, about 1500 pixels off by 75 in red, fails.
    EXPECT_LE(differing, static_cast<int>(shot.rgb.size() / 3 / 500)) << name;
}

}  // namespace

TEST(DocumentDrawingGolden, EveryKindAt72Dpi) { ExpectGolden(72, "golden_kinds_72.png"); }

TEST(DocumentDrawingGolden, EveryKindAt300Dpi) { ExpectGolden(300, "golden_kinds_300.png"); }
