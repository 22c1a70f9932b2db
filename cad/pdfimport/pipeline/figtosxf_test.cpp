// The SXF output of a page: sheets, tables and their limits, layers, line paths, circles
// and arcs, written and read back through the SXF engine.
#include <gtest/gtest.h>

#include <cmath>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pipeline/figtosxf_testing.h"
#include "cad/pdfimport/pipeline/figtosxfshapes.h"

namespace {

Cfigregline* Line(Cfigs* doc, const std::vector<SxfTestPoint>& points, double width = 0.0) {
    auto* shape = SxfTestPath<Cfigregline>(doc, {points});
    shape->pen.width = width;
    return shape;
}

std::string LastDetail() {
    Cwstring text;
    return comerr_getmessage(&text);
}

TEST(FigToSxfSheet, PaperSizesPickTheirRowOrAFreeSheet) {
    struct Case {
        double w, h;
        int type, orientation;
        double sheetW, sheetH;
    } cases[] = {
        {595.28, 841.89, 4, 0, 210, 297}, {842, 595, 4, 1, 297, 210}, {600, 400, 9, 1, 211, 141},
        {2383.94, 1683.78, 1, 1, 841, 594}, {400, 600, 9, 0, 141, 211},
    };
    for (const Case& c : cases) {
        auto doc = SxfTestPage(c.w, c.h);
        Cfigtosxfopt options;
        Cfigtosxf writer;
        writer.document = doc.get();
        writer.ChooseSheet(&options);
        EXPECT_EQ(options.sheet.type, c.type) << c.w << "x" << c.h;
        EXPECT_EQ(options.sheet.orientation, c.orientation) << c.w << "x" << c.h;
        EXPECT_EQ(options.sheet.sheetWidth, c.sheetW) << c.w << "x" << c.h;
        EXPECT_EQ(options.sheet.sheetHeight, c.sheetH) << c.w << "x" << c.h;
    }
}

TEST(FigToSxfWriter, AnEmptyPageHasTablesASheetAndTheBackground) {
    auto doc = SxfTestPage();
    Cfigtosxfopt options;
    const SxfTestOutput out = SxfWrite(doc.get(), &options);
    ASSERT_EQ(out.result, 0) << LastDetail();
    const std::string background = "'$$ATRU$$1$$\\X2\\80CC666F8272\\X0\\$$\\X2\\8272\\X0\\$$255_255_255'";
    EXPECT_EQ(out.lines,
              "table 1 name='Layer' lflag=1\n"
              "table 2 name='black'\n"
              "table 4 name='continuous'\n"
              "table 6 width=0.13\n"
              "assembly 3 color=1 type=1 line_width=1 flag=1\n"
              "POLYLINE layer=1 color=1 type=1 line_width=1 number=5 x=(10,10,30,30,10) y=(-30,-10,-10,-30,-30)\n"
              "assembly 2 name=" + background + " flag=3\n"
              "EXTERNALLY_DEFINED_HATCH layer=1 name='Area_control' out_id=1 number=0 in_id=()\n"
              "assembly 1 name='sheet' type=4 orient=0 x=210 y=297\n"
              "SFIG_LOCATE layer=1 name=" + background + " x=0 y=0 angle=0 ratio_x=1 ratio_y=1\n");
}

}  // namespace
