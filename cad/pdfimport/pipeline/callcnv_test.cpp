/*
 * Runs the whole pass sequence on a small document, first with a folder that makes the last pass
 * fail, then with a usable one. The first run shows that earlier changes survive an error, the
 * second that the same runner and document can be used again.
 */
#include "cad/pdfimport/pipeline/callcnv.h"

#include <gtest/gtest.h>

#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"

namespace {

// The face is spelt without its blank on purpose, so that the font pass has something to correct.
Cfigtextfixed* Char(const char* text, double x) {
    auto* t = new Cfigtextfixed;
    t->SetText(text);
    t->SetFonts(1, "LiberationSans", "LiberationSans", "LiberationSans");
    t->position.Set(x, 100);
    t->height = 10;
    return t;
}

TEST(PassRunner, RunsThePassesInOrderAndStopsAtTheFirstError) {
    Cfigs document(nullptr);
    auto* polygon = new Cfigreggon;  // stroked, unfilled: becomes a polyline
    polygon->path.AddEmpty();
    polygon->path.Sub(0)->AddPoint(kFlagMove, 0, 0);
    polygon->path.Sub(0)->AddPoint(kFlagLine, 5, 0);
    document.page.shapes.AddTail(kFigReggon, polygon);
    document.page.shapes.AddTail(kFigTextFixed, Char("A", 100));
    document.page.shapes.AddTail(kFigTextFixed, Char("B", 100.1));

    Callcnv runner;
    // Only the connect-text pass, the last one, gets this folder, so -20 arrives after all the
    // others have run.
    const std::string none = TestFolderPath() + "/no-fontinf";
    runner.connecttext.localeFolder = none.c_str();
    EXPECT_EQ(runner.Run(&document), -20);
    Cwstring message;
    EXPECT_NE(std::string(comerr_getmessage(&message)).find("fontinf.0"), std::string::npos);
    // The passes before the failing one did their work: the polygon is a polyline and
    // the face is spelt as installed.
    EXPECT_EQ(KindsOf(document.page.shapes), "31 13 13");
    EXPECT_STREQ(ShapeAt<Cfigtextfixed>(document.page.shapes, 1)->doubleByteFace, "Liberation Sans");

    const std::string folder = std::string(VT_BINARY_DIR) + "/bin/Brennick";
    runner.connecttext.localeFolder = folder.c_str();
    // The document is already partly converted here, so the passes must also cope with their own
    // earlier results.
    EXPECT_EQ(runner.Run(&document), 0);
}

}  // namespace
