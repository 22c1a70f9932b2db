// The SXF output of a page: sheets, tables and their limits, layers, line paths, circles
// and arcs, written and read back through the SXF engine.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <cstdio>
#include <sstream>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pipeline/figtosxf_testing.h"
#include "cad/pdfimport/pipeline/figtosxfshapes.h"

namespace {

// The width is in points: a caller wanting 3 mm passes 3.0 * kFigtosxfPointsPerMm. A width left at
// 0 is registered as width number 1, 0.13 mm.
Cfigregline* Line(Cfigs* doc, const std::vector<SxfTestPoint>& points, double width = 0.0) {
    auto* shape = SxfTestPath<Cfigregline>(doc, {points});
    shape->pen.width = width;
    return shape;
}

// Streamed into assertions so that a failure shows the reason recorded by the writer as well as
// its code. The returned string is built before the local text is destroyed, so nothing refers
// back to it.
std::string LastDetail() {
    Cwstring text;
    return comerr_getmessage(&text);
}

// Page sizes come in points and sheets leave in whole millimetres. A size close to a known paper
// takes that paper's row: 842 x 595 is about 297.04 x 209.90 mm and becomes type 4, 297 x 210.
// Other sizes become type 9 with the fraction cut off: 600 points are 211.67 mm and give 211.
// Orientation is 1 where the page is wider than high.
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
        // ChooseSheet needs the document but no open file, so the test sets the member itself
        // instead of running a whole write.
        writer.document = doc.get();
        writer.ChooseSheet(&options);
        EXPECT_EQ(options.sheet.type, c.type) << c.w << "x" << c.h;
        EXPECT_EQ(options.sheet.orientation, c.orientation) << c.w << "x" << c.h;
        EXPECT_EQ(options.sheet.sheetWidth, c.sheetW) << c.w << "x" << c.h;
        EXPECT_EQ(options.sheet.sheetHeight, c.sheetH) << c.w << "x" << c.h;
    }
}

// Fixes the whole output and its order: the tables first, then the composite curve, the hatch that
// fills it, and the sheet that places the hatch. The tables hold just the entries in use, here
// black, continuous and 0.13 mm, since nothing but the background is drawn.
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

// The logs are opened by relative names, so the test moves to its own folder first. The checks
// made before the folder is restored are EXPECTs: a failing one still reaches the second chdir,
// where an ASSERT would leave the later tests in the wrong folder.
TEST(FigToSxfWriter, CallsWithoutAnOpenFileFailAndAreLoggedInTheCurrentFolder) {
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(TestFolderPath().c_str()), 0);
    // Both engine kinds must refuse the call in the same way, and between them they must leave the
    // two logs checked after the loop.
    for (int kind : {1, 0}) {
        Csxffunc sxf;
        sxf.kind = kind;
        const platform::sxf::LineWidthStruct width{0.13};
        EXPECT_LT(sxf.WriteTable(6, &width), 0);
        char ident[257] = {}, text[513] = {};
        int number = 0;
        // GetMessage returns more than 1 when it hands out a message and exactly 1 when the queue
        // is empty, so 1 is not an error here. The second call shows that reading a message
        // removes it.
        EXPECT_GT(sxf.GetMessage(ident, &number, text), 1) << "the refusal is queued";
        EXPECT_EQ(sxf.GetMessage(ident, &number, text), 1) << "and handed out once";
    }
    EXPECT_TRUE(std::filesystem::exists("out.log"));
    EXPECT_TRUE(std::filesystem::exists("outAP202.log"));
    ASSERT_EQ(chdir(previous), 0);
}

TEST(FigToSxfWriter, LongFeatureNamesAreRefusedAndAnEmptyQueueLeavesTheOutputs) {
    Cfigtosxfopt options;
    const platform::sxf::LineStruct line{1, 1, 1, 1, 0, 0, 1, 1};
    // The name is refused with -200 before the engine is reached. That is why the queue is still
    // empty below, although no file is open and an engine call would have queued a message.
    EXPECT_EQ(options.WriteFeature(std::string(256, 'L').c_str(), &line), -200);
    // Recognisable values show that an empty queue writes to none of the three outputs; a caller
    // must therefore test the return value before reading them.
    char ident[257] = "kept";
    char text[513] = "kept";
    int number = 7;
    EXPECT_EQ(options.sxf.GetMessage(ident, &number, text), 1);
    EXPECT_STREQ(ident, "kept");
    EXPECT_STREQ(text, "kept");
    EXPECT_EQ(number, 7);
}

// ---- Tables ----

TEST(FigToSxfTables, ColoursAreAdjustedNumberedAndLookedUpByNearness) {
    Cfigtosxfopt options;
    // The tolerance holds for each component and includes its limit: (253, 2, 1) and (250, 0, 0)
    // both become red (255, 0, 0), the second with a difference of exactly 5.
    options.settings.predefColourTolerance = 5;
    options.settings.changeNearWhite = 1;
    // ResetTables comes before InitPredefinedTables, which fills the first rows: 16 colours, 10
    // widths and 16 line types. User entries are numbered after them, so the first user colour is
    // 17.
    options.ResetTables();
    options.InitPredefinedTables();
    ASSERT_EQ(Cfigtosxfcom::RegisterColour(&options, Cfigcolor(253, 2, 1)), 0);
    ASSERT_EQ(Cfigtosxfcom::RegisterColour(&options, Cfigcolor(255, 255, 255)), 0);
    ASSERT_EQ(Cfigtosxfcom::RegisterColour(&options, Cfigcolor(10, 100, 200)), 0);
    struct Case {
        int r, g, b, number;
    } cases[] = {
        {253, 2, 1, 2},      // near red: predefined red
        {255, 255, 255, 17}, // white made (254, 255, 255), the first user colour
        {10, 100, 200, 18},  // the second user colour
        {12, 101, 199, 18},  // not registered: the nearest used entry
        {250, 0, 0, 2},      // adjusted to red, used
        {0, 255, 0, 18},     // nearest by the sum of differences: 365 against 509 and 510
        {250, 250, 250, 17},
    };
    for (const Case& c : cases)
        EXPECT_EQ(options.GetColourNo(Cfigcolor(c.r, c.g, c.b)), c.number) << c.r << " " << c.g << " " << c.b;
    // ColourAt counts from 0 while colour numbers count from 1, so index 16 is colour 17 and index
    // 7 is colour 8, the predefined white.
    EXPECT_EQ(options.ColourAt(16).red, 254);
    EXPECT_EQ(options.ColourAt(1).used, 1);
    EXPECT_EQ(options.ColourAt(7).used, 0) << "white itself is not used";
}

// The table holds 256 colours, 16 of them predefined, which leaves 240 for the user. The loop
// offers 241, so the last one, (240, 1, 2), finds no room: -23 with the flag on, silent success
// with it off.
TEST(FigToSxfTables, ColourLimitIsAnErrorOnlyWithTheMaximumOverFlag) {
    for (int flag : {1, 0}) {
        Cfigtosxfopt options;
        options.errMaxOver = flag;
        // With a tolerance of 2 or more, (0, 1, 2) would be taken for black and use no row, and
        // the table would not be full when the loop ends.
        options.settings.predefColourTolerance = 0;
        options.ResetTables();
        options.InitPredefinedTables();
        int last = 0;
        for (int i = 0; i < 241 && last == 0; ++i) last = Cfigtosxfcom::RegisterColour(&options, Cfigcolor(i, 1, 2));
        EXPECT_EQ(options.ColourCount(), 256) << flag;
        EXPECT_EQ(last, flag ? -23 : 0);
        if (flag) {
            EXPECT_NE(LastDetail().find("Exceeded sxf maximum number of 「color」"), std::string::npos);
        }
        // Off: the colour that found no room is written as the nearest one.
        if (!flag) {
            // The nearest entry is (239, 1, 2), registered as the 240th user colour: 16 + 240 =
            // 256.
            EXPECT_EQ(options.GetColourNo(Cfigcolor(240, 1, 2)), 256);
        }
    }
}

TEST(FigToSxfTables, WidthsMatchWithinTheTolerance) {
    Cfigtosxfopt options;
    options.ResetTables();
    options.InitPredefinedTables();
    const double pt = kFigtosxfPointsPerMm;
    // 0.36 points are 0.127 mm and count as the predefined 0.13 mm, as does a width of 0. The 3.05
    // mm width lies close enough to the 3 mm entry to share it, so five registrations add two
    // rows.
    for (double w : {0.0, 0.36, 0.6 * pt, 3.0 * pt, 3.05 * pt}) ASSERT_EQ(Cfigtosxfcom::RegisterWidth(&options, w), 0);
    struct Case {
        double points;
        // The 0.7 mm look-up gives 11, the 0.6 mm entry, because only used rows are searched. The
        // predefined 0.7 mm row exists but was not registered.
        int number;
    } cases[] = {{0.0, 1}, {0.36, 1}, {0.6 * pt, 11}, {3.0 * pt, 12}, {3.05 * pt, 12}, {0.7 * pt, 11}};
    for (const Case& c : cases) EXPECT_EQ(options.GetWidthNo(c.points), c.number) << c.points;
    EXPECT_EQ(options.WidthCount(), 12) << "0.6 mm and 3 mm are user widths 11 and 12";
}

// Sixteen widths fit, 10 predefined and 6 for the user. The loop offers 3 to 9 mm in steps of 1
// mm, each too far from the last to share its row, so 3 to 8 mm fill rows 11 to 16 and 9 mm is one
// too many.
TEST(FigToSxfTables, WidthLimitIsAnErrorOnlyWithTheMaximumOverFlag) {
    for (int flag : {1, 0}) {
        Cfigtosxfopt options;
        options.errMaxOver = flag;
        options.ResetTables();
        options.InitPredefinedTables();
        int last = 0;
        for (int i = 0; i < 7 && last == 0; ++i) last = Cfigtosxfcom::RegisterWidth(&options, (3.0 + i) * kFigtosxfPointsPerMm);
        EXPECT_EQ(options.WidthCount(), 16);
        EXPECT_EQ(last, flag ? -23 : 0);
        if (flag) {
            EXPECT_NE(LastDetail().find("「line width」"), std::string::npos);
        }
        if (!flag) {
            EXPECT_EQ(options.GetWidthNo(9.2 * kFigtosxfPointsPerMm), 16) << "the nearest, 8 mm";
        }
    }
}

// The look-ups and registrations remember their last answer: each change of a table, its
// codes or the settings read between two same questions must give the fresh answer.
TEST(FigToSxfTables, RepeatedLookUpsFollowEveryChangeOfTheTables) {
    // The steps build on each other: each look-up is made once before and once after a change, so
    // an answer remembered too long shows as the old number. Moving or removing a step changes the
    // numbers expected further down.
    Cfigtosxfopt options;
    options.settings.predefColourTolerance = 5;
    options.settings.changeNearWhite = 1;
    options.ResetTables();
    options.InitPredefinedTables();
    // The first colour is within 3 of the predefined blue, number 4. The second is near no
    // predefined colour and needs a row of its own.
    const Cfigcolor blueish(0, 0, 252), user(10, 100, 200);
    EXPECT_EQ(options.GetColourNo(blueish), 1) << "blue unused: the nearest used is none, the first";
    options.MarkColourUsed(4);
    EXPECT_EQ(options.GetColourNo(blueish), 4) << "marked by number";
    EXPECT_EQ(options.GetColourNo(user), 4);
    ASSERT_EQ(Cfigtosxfcom::RegisterColour(&options, user), 0);
    EXPECT_EQ(options.GetColourNo(user), 17) << "added";
    ASSERT_EQ(Cfigtosxfcom::RegisterColour(&options, Cfigcolor(255, 0, 3)), 0);
    EXPECT_EQ(options.GetColourNo(Cfigcolor(255, 0, 3)), 2) << "red marked by its registration";
    // The tolerance is lowered for this one registration, so that (252, 0, 0) becomes user colour
    // 18 instead of being taken for red. Both entries are then in the table for the look-ups that
    // follow.
    options.settings.predefColourTolerance = 0;
    ASSERT_EQ(Cfigtosxfcom::RegisterColour(&options, Cfigcolor(252, 0, 0)), 0);
    options.settings.predefColourTolerance = 5;
    EXPECT_EQ(options.GetColourNo(Cfigcolor(253, 0, 0)), 2) << "adjusted to red";
    options.settings.predefColourTolerance = 0;
    // Without the adjustment the sums decide: (253, 0, 0) is 1 away from (252, 0, 0) and 2 away
    // from red.
    EXPECT_EQ(options.GetColourNo(Cfigcolor(253, 0, 0)), 18) << "not adjusted: the nearest, (252, 0, 0)";
    options.settings.predefColourTolerance = 5;
    options.settings.changeNearWhite = 0;
    ASSERT_EQ(Cfigtosxfcom::RegisterColour(&options, Cfigcolor(255, 255, 255)), 0);
    EXPECT_EQ(options.ColourAt(7).used, 1) << "white kept white with the setting off";
    // A registration that changed nothing is not made again; after a reset it must be.
    ASSERT_EQ(Cfigtosxfcom::RegisterColour(&options, user), 0);
    ASSERT_EQ(Cfigtosxfcom::RegisterColour(&options, user), 0);
    // 18 is the 16 predefined colours plus (10, 100, 200) and (252, 0, 0). Registering a known
    // colour adds no row.
    EXPECT_EQ(options.ColourCount(), 18);
    // A remembered "already registered" must end with the table it spoke of. If it outlived the
    // reset, the next registration would be skipped and the colour would be missing from the new
    // table.
    options.ResetTables();
    options.InitPredefinedTables();
    EXPECT_EQ(options.GetColourNo(user), 1) << "the reset table has no used entry";
    ASSERT_EQ(Cfigtosxfcom::RegisterColour(&options, user), 0);
    EXPECT_EQ(options.ColourCount(), 17);
    EXPECT_EQ(options.GetColourNo(user), 17);

    const double pt = kFigtosxfPointsPerMm;
    EXPECT_EQ(options.GetWidthNo(0.6 * pt), 1) << "no width used: the first";
    options.MarkWidthUsed(5);
    EXPECT_EQ(options.GetWidthNo(0.6 * pt), 5) << "0.5 mm, marked by number, the nearest";
    ASSERT_EQ(Cfigtosxfcom::RegisterWidth(&options, 0.6 * pt), 0);
    EXPECT_EQ(options.GetWidthNo(0.6 * pt), 11);
    // At 20 the 0.1 mm between 0.6 and 0.5 counts as a match, at 10 it does not. A match found
    // earlier in the table wins, so number 5 comes before the exact entry at 11.
    options.settings.lineWidthTolerance = 20.0;
    EXPECT_EQ(options.GetWidthNo(0.6 * pt), 5) << "0.5 mm now within the tolerance, and first";
    ASSERT_EQ(Cfigtosxfcom::RegisterWidth(&options, 0.7 * pt), 0);
    EXPECT_EQ(options.WidthAt(5).used, 1) << "0.7 mm marked by its registration";
    options.settings.lineWidthTolerance = 10.0;
    ASSERT_EQ(Cfigtosxfcom::RegisterWidth(&options, 0.6 * pt), 0);
    ASSERT_EQ(Cfigtosxfcom::RegisterWidth(&options, 0.6 * pt), 0);
    EXPECT_EQ(options.WidthCount(), 11);
    options.ResetTables();
    options.InitPredefinedTables();
    ASSERT_EQ(Cfigtosxfcom::RegisterWidth(&options, 0.6 * pt), 0);
    EXPECT_EQ(options.WidthCount(), 11) << "registered again after the reset";

    // Patterns are dash and gap lengths in millimetres. The second lies within 0.5 mm of the
    // predefined "dashed", line type 2; the first matches no predefined type and becomes user type
    // 17.
    const double userPattern[2] = {3.0, 1.0}, dashed[2] = {6.2, 1.4};
    EXPECT_EQ(options.LineTypeNo(nullptr, 0), 15) << "continuous unused: the default";
    options.MarkLineTypeUsed(1);
    EXPECT_EQ(options.LineTypeNo(nullptr, 0), 1) << "marked by number";
    EXPECT_EQ(options.LineTypeNo(userPattern, 2), 15) << "none matches: the default";
    // The default line type is the answer when no used pattern matches, so a remembered answer
    // depends on this setting as much as on the table.
    options.settings.defaultLineKind = 1;
    EXPECT_EQ(options.LineTypeNo(userPattern, 2), 1) << "the default changed";
    options.settings.defaultLineKind = 15;
    EXPECT_EQ(options.LineTypeNo(userPattern, 2), 15);
    ASSERT_EQ(options.RegisterLineType(userPattern, 2), 0);
    EXPECT_EQ(options.LineTypeNo(userPattern, 2), 17) << "added";
    EXPECT_EQ(options.LineTypeNo(dashed, 2), 15) << "\"dashed\" is not used yet";
    ASSERT_EQ(options.RegisterLineType(dashed, 2), 0);
    EXPECT_EQ(options.LineTypeNo(dashed, 2), 2) << "marked by its registration";
    // The tighter tolerance turns the same question from type 2 into the default, 15. It is put
    // back below before registering again, since matching there depends on it too.
    options.settings.dashPatternTolerance = 0.1;
    EXPECT_EQ(options.LineTypeNo(dashed, 2), 15) << "not within 0.1 mm of a used pattern";
    options.settings.dashPatternTolerance = 0.5;
    ASSERT_EQ(options.RegisterLineType(userPattern, 2), 0);
    ASSERT_EQ(options.RegisterLineType(userPattern, 2), 0);
    EXPECT_EQ(options.LineTypeCount(), 17);
    options.ResetTables();
    options.InitPredefinedTables();
    ASSERT_EQ(options.RegisterLineType(userPattern, 2), 0);
    EXPECT_EQ(options.LineTypeCount(), 17) << "registered again after the reset";
    // The last reset emptied the widths as well, so 0.6 mm is registered once more; otherwise the
    // look-ups around the file writing would find no used width.
    ASSERT_EQ(Cfigtosxfcom::RegisterWidth(&options, 0.6 * pt), 0);

    // Written tables give the file's codes: widths from 10 where the table numbers from 11.
    EXPECT_EQ(options.GetWidthNo(0.6 * pt), 11);
    // The path has to be set before OpenFile, and the file has to be open before WriteTables,
    // which is the step that replaces the table's numbers by the codes of the file.
    options.sxfPath.Set((TestFolderPath() + "/codes.sfc").c_str());
    ASSERT_EQ(options.OpenFile(""), 0);
    ASSERT_EQ(options.WriteTables(), 0) << LastDetail();
    EXPECT_EQ(options.GetWidthNo(0.6 * pt), 10);
    EXPECT_EQ(options.LineTypeNo(userPattern, 2), 17) << "user line types keep their numbers in the file";
    options.CloseFile();
}

TEST(FigToSxfTables, UserTablesAreWrittenWithTheCodesTheFileGivesThem) {
    auto doc = SxfTestPage();
    Cfigregline* dashed = Line(doc.get(), {{6, 10, 10}, {2, 100, 10}}, 3.0 * kFigtosxfPointsPerMm);
    // Dashes are given in points, like the width, and are converted to millimetres for the table:
    // 20 points are 7.06 mm. The four lengths together match no predefined type, hence linekind_17
    // with four segments.
    for (double d : {20.0, 4.0, 2.0, 4.0}) dashed->pen.lineKind.AddDash(d);
    dashed->pen.colour.Set(10, 20, 30);
    Cfigtosxfopt options;
    // Without the background the drawn line is the only feature, so the tables and lines checked
    // below come from it alone.
    options.settings.writeBackground = 0;
    const SxfTestOutput out = SxfWrite(doc.get(), &options);
    ASSERT_EQ(out.result, 0) << LastDetail();
    EXPECT_EQ(SxfLinesOf(out.lines, "table 3"), std::vector<std::string>{"table 3 red=10 green=20 blue=30"});
    const std::vector<std::string> types = SxfLinesOf(out.lines, "table 5");
    ASSERT_EQ(types.size(), 1u);
    EXPECT_NE(types[0].find("name='linekind_17' segment=4"), std::string::npos) << types[0];
    EXPECT_EQ(SxfLinesOf(out.lines, "table 6"), std::vector<std::string>{"table 6 width=3"});
    // The table numbers widths from 11, the file from 10: the line names the file's code.
    const std::vector<std::string> lines = SxfLinesOf(out.lines, "LINE");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("color=17 type=17 line_width=10 "), std::string::npos) << lines[0];
}

TEST(FigToSxfTables, LineTypesMatchPredefinedThenUsedThenNew) {
    Cfigtosxfopt options;
    options.ResetTables();
    options.InitPredefinedTables();
    Cfigpen pen;
    for (double d : {3.0, 1.0, 3.0}) pen.lineKind.AddDash(d);
    int count = 0;
    double dashes[10];
    // Converts to millimetres and brings an odd count up to an even one, since dashes and gaps go
    // in pairs: 3, 1, 3 points give 1.058, 0.353, 1.058 and a fourth length of 1.058.
    figtosxf_makedashpattern(pen, &count, dashes, 10);
    ASSERT_EQ(count, 4);
    const double expected[4] = {1.058, 0.353, 1.058, 1.058};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(dashes[i], expected[i], 0.001);
    const double dashed[2] = {6.2, 1.4};
    // A pattern near a predefined one marks that row as used and adds nothing: the count stays 16,
    // and index 1, line type 2, is set.
    EXPECT_EQ(options.RegisterLineType(dashed, 2), 0);
    EXPECT_EQ(options.LineTypeAt(1).used, 1) << "within 0.5 mm of \"dashed\"";
    EXPECT_EQ(options.LineTypeCount(), 16);
    EXPECT_EQ(options.RegisterLineType(dashes, 4), 0);
    EXPECT_EQ(options.LineTypeNo(dashes, 4), 17);
    EXPECT_EQ(options.LineTypeNo(nullptr, 0), 15) << "continuous is not used yet: the default";
    EXPECT_EQ(options.RegisterLineType(nullptr, 0), 0);
    EXPECT_EQ(options.LineTypeNo(nullptr, 0), 1) << "solid is continuous";
    const double odd[3] = {1, 2, 3};
    // AddLineType does not even out a pattern itself. An odd count is refused, so callers pass
    // patterns that are already paired.
    EXPECT_EQ(options.AddLineType(odd, 3), -23);
}

TEST(FigToSxfTables, TheSeventeenthUserLineTypeFallsBackToTheDefault) {
    for (int flag : {0, 1}) {
        Cfigtosxfopt options;
        options.errMaxOver = flag;
        options.ResetTables();
        options.InitPredefinedTables();
        int last = 0;
        for (int i = 0; i < 17 && last == 0; ++i) {
            // Patterns 1 mm apart are further from each other than the 0.5 mm tolerance, so each
            // takes a row of its own: 20 to 35 mm fill types 17 to 32, and 36 mm is the
            // seventeenth.
            const double pattern[2] = {20.0 + i, 1.0};
            last = options.RegisterLineType(pattern, 2);
        }
        EXPECT_EQ(options.LineTypeCount(), 32);
        EXPECT_EQ(last, flag ? -23 : 0);
        if (flag) continue;
        const double seventeenth[2] = {36.0, 1.0};
        EXPECT_EQ(options.LineTypeNo(seventeenth, 2), 15) << "default_linekindno";
        // The look-up answers 15 for the pattern that found no room, so registration must also
        // mark type 15, index 14, as used. Otherwise lines would refer to a type that is not in
        // the file.
        EXPECT_EQ(options.LineTypeAt(14).used, 1) << "the default is written";
    }
    Cfigtosxfopt options;
    options.ResetTables();
    options.InitPredefinedTables();
    // A pattern holds at most 8 segments. With errMaxOver left as it is by default, ten segments
    // are an error; with it off they are cut to the first 8.
    const double ten[10] = {9, 1, 9, 1, 9, 1, 9, 1, 9, 1};
    EXPECT_EQ(options.RegisterLineType(ten, 10), -23);
    EXPECT_NE(LastDetail().find("「line pattern」"), std::string::npos);
    options.errMaxOver = 0;
    EXPECT_EQ(options.RegisterLineType(ten, 10), 0);
    EXPECT_EQ(options.LineTypeAt(16).SegmentCount(), 8);
    EXPECT_EQ(options.LineTypeNo(ten, 10), 17) << "a longer pattern matches by its first 8";
}

TEST(FigToSxfTables, FontsFillTheLastSlotWithTheDefaultWhenTheLimitIsOff) {
    Cfigtosxfopt options;
    options.errMaxOver = 0;
    options.ResetTables();
    // Adding 1023 names gives a count of 1024: once a single free slot is left, it is filled with
    // the default font. Further names then succeed without being stored, so FindFont returns -1
    // for them.
    for (int i = 0; i < 1023; ++i) ASSERT_EQ(options.AddFont(("F" + std::to_string(i)).c_str()), 0);
    EXPECT_EQ(options.FontCount(), 1024);
    EXPECT_STREQ(options.FontAt(1023).name, options.settings.defaultFontName.c_str());
    EXPECT_EQ(options.AddFont("more"), 0);
    EXPECT_EQ(options.FindFont("more"), -1);
    options.errMaxOver = 1;
    // The same full table is an error as soon as the flag is on, so the outcome depends on the
    // flag at the time of the call.
    EXPECT_EQ(options.AddFont("more"), -23);
}

TEST(FigToSxfTables, ImageAndBackgroundNamesFollowTheAttributeConvention) {
    Cfigtosxfopt options;
    options.sxfPath.Set("C:\\out\\page.sfc");
    options.settings.imageNameDigits = 3;
    std::string name, path;
    // The image file lies beside the output: the extension gives way to an underscore, the running
    // number and .jpg, and the symbol name takes the file name without its folder. The digits
    // setting is a minimum width: number 1 with three digits is 001.
    ASSERT_EQ(options.MakeImageSymbolName(&name, &path), 0);
    EXPECT_EQ(path, "C:\\out\\page_001.jpg");
    EXPECT_EQ(name, "$$ATRU$$1$$画像$$画像$$page_001.jpg");
    options.settings.imageNameDigits = 1;
    ASSERT_EQ(options.MakeImageSymbolName(&name, &path), 0);
    EXPECT_EQ(path, "C:\\out\\page_2.jpg");
    options.backgroundColour.Set(1, 2, 3);
    // Images and backgrounds share one running number. After two images the background is number
    // 3, which keeps the names in a file apart.
    ASSERT_EQ(options.MakeBackgroundName(&name), 0);
    EXPECT_EQ(name, "$$ATRU$$3$$背景色$$色$$1_2_3");
    // With 250 letters, "_4.jpg" alone brings the file name to 256 characters, before the
    // attribute prefix is added. That is past the limit for names, so the call fails with -200
    // instead of shortening it.
    options.sxfPath.Set((std::string(250, 'a') + ".sfc").c_str());
    EXPECT_EQ(options.MakeImageSymbolName(&name, &path), -200);
}

// ---- Layers ----

TEST(FigToSxfLayers, NamesAreMadeDistinctAndOnlyUsedLayersWritten) {
    auto doc = SxfTestPage();
    doc->layers.RemoveAll();
    int error = 0;
    // A name that occurs more than once is numbered at each occurrence, the first included: three
    // times A gives A1, A2 and A3. The sixth layer holds no shape and must not reach the file.
    const char* names[] = {"A", "A", "Layer", "A", "Layer", "unused"};
    for (int i = 0; i < 6; ++i) doc->layers.AddNew(i + 1, names[i], &error);
    for (int layer = 1; layer <= 5; ++layer)
        SxfTestPath<Cfigregline>(doc.get(), {{{6, 10, 10}, {2, 20, 10.0 * layer}}}, layer);
    Cfigtosxfopt options;
    options.settings.writeBackground = 0;
    const SxfTestOutput out = SxfWrite(doc.get(), &options);
    ASSERT_EQ(out.result, 0) << LastDetail();
    const std::vector<std::string> layers = SxfLinesOf(out.lines, "table 1");
    ASSERT_EQ(layers.size(), 5u) << out.lines;
    EXPECT_EQ(layers[0], "table 1 name='A1' lflag=1");
    EXPECT_EQ(layers[1], "table 1 name='A2' lflag=1");
    EXPECT_EQ(layers[2], "table 1 name='Layer1' lflag=1");
    EXPECT_EQ(layers[3], "table 1 name='A3' lflag=1");
    EXPECT_EQ(layers[4], "table 1 name='Layer2' lflag=1");
    const std::vector<std::string> lines = SxfLinesOf(out.lines, "LINE");
    ASSERT_EQ(lines.size(), 5u);
    // The first 13 characters end with the blank after the layer number, so layer=1 cannot be
    // taken for layer=10 or above.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)].substr(0, 13), "LINE layer=" + std::to_string(i + 1) + " ");
}

TEST(FigToSxfLayers, FlagsMergeFromTheFirstShapeAndTheLimitFollowsTheFlag) {
    auto doc = SxfTestPage();
    int error = 0;
    Cfiglayer* hidden = doc->layers.AddNew(2, "hidden", &error);
    hidden->show = 0;
    Cfigregline* shape = SxfTestPath<Cfigregline>(doc.get(), {{{6, 10, 10}, {2, 20, 10}}});
    shape->layerIds.RemoveAll();
    // The shape names the hidden layer first and the visible one second. A single layer is
    // written: it has the name of layer 1, but lflag=0 from the hidden layer 2.
    shape->layerIds.Add(2);
    shape->layerIds.Add(1);
    Cfigtosxfopt options;
    options.settings.writeBackground = 0;
    SxfTestOutput out = SxfWrite(doc.get(), &options);
    ASSERT_EQ(out.result, 0) << LastDetail();
    EXPECT_EQ(SxfLinesOf(out.lines, "table 1"), std::vector<std::string>{"table 1 name='Layer' lflag=0"});

    auto many = SxfTestPage();
    // With the page's own layer this makes 300, over the limit of 256. One shape lies beyond the
    // limit and one on the last layer that fits.
    for (int i = 2; i <= 300; ++i) many->layers.AddNew(i, ("L" + std::to_string(i)).c_str(), &error);
    SxfTestPath<Cfigregline>(many.get(), {{{6, 10, 10}, {2, 20, 10}}}, 300);
    SxfTestPath<Cfigregline>(many.get(), {{{6, 10, 10}, {2, 20, 20}}}, 256);
    Cfigtosxfopt strict;
    // The strict write fails although just two of the 300 layers hold shapes.
    EXPECT_EQ(SxfWrite(many.get(), &strict).result, -23);
    EXPECT_NE(LastDetail().find("「layer」"), std::string::npos);
    Cfigtosxfopt lenient;
    lenient.errMaxOver = 0;
    lenient.settings.writeBackground = 0;
    out = SxfWrite(many.get(), &lenient);
    ASSERT_EQ(out.result, 0);
    // L256 is the only layer written, so it gets code 1 in the file. The shape on layer 300 is
    // still drawn and goes to that code as well.
    EXPECT_EQ(SxfLinesOf(out.lines, "table 1"), std::vector<std::string>{"table 1 name='L256' lflag=1"});
    const std::vector<std::string> lines = SxfLinesOf(out.lines, "LINE");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 13), "LINE layer=1 ") << "its layer is not written";
}

TEST(FigToSxfLayers, ADocumentWithoutLayersWritesTheDefaultLayer) {
    auto doc = SxfTestPage();
    doc->layers.RemoveAll();
    Cfigtosxfopt options;
    // The name leaves as the hexadecimal of its two UTF-16 units, 65E2 and 5B9A. The background
    // alone is enough for the layer to be in use and written.
    options.settings.sxfLayerName = "既定";
    const SxfTestOutput out = SxfWrite(doc.get(), &options);
    ASSERT_EQ(out.result, 0);
    EXPECT_EQ(SxfLinesOf(out.lines, "table 1"), std::vector<std::string>{"table 1 name='\\X2\\65E25B9A\\X0\\' lflag=1"});
}

// ---- Line paths ----

// The geometric features of a page holding one shape, names and point counts only.
std::string FeatureShapes(const std::string& lines) {
    std::string out;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        // Skips tables and assemblies, so the sheet itself leaves no trace and a page without
        // shapes gives an empty string. The features of the background are not skipped, which is
        // why pages compared this way are written without one.
        if (line.rfind("table", 0) == 0 || line.rfind("assembly", 0) == 0) continue;
        const std::string name = line.substr(0, line.find(' '));
        const std::size_t n = line.find(" number=");
        // The 8 is the length of " number=", so the text up to the next blank is the count:
        // "POLYLINE ... number=5 x=..." becomes "POLYLINE:5". Features without a count give their
        // name only.
        out += (out.empty() ? "" : " ") + name + (n != std::string::npos ? ":" + line.substr(n + 8, line.find(' ', n + 8) - n - 8) : "");
    }
    return out;
}

TEST(FigToSxfLinePath, PiecesBecomeLinesPolylinesAndSplines) {
    // Flag 6 starts a subpath, 2 draws a line and 4 marks curve points, three to a curve. Curves
    // in a row share their joints, so one gives 1 + 3 = 4 points and two give 1 + 3 + 3 = 7. A
    // repeated point is dropped before the kind is chosen, which leaves a LINE rather than a
    // polyline of three.
    struct Case {
        const char* what;
        std::vector<std::vector<SxfTestPoint>> path;
        const char* features;
    } cases[] = {
        {"a move-to alone", {{{6, 10, 10}}}, ""},
        {"one segment", {{{6, 10, 10}, {2, 50, 10}}}, "LINE"},
        {"three segments", {{{6, 10, 10}, {2, 50, 10}, {2, 50, 50}, {2, 10, 50}}}, "POLYLINE:4"},
        {"line, curve, line",
         {{{6, 10, 10}, {2, 20, 10}, {4, 30, 10}, {4, 40, 20}, {4, 40, 30}, {2, 40, 40}}},
         "LINE SPLINE:4 LINE"},
        {"two curves", {{{6, 10, 10}, {4, 20, 0}, {4, 30, 0}, {4, 40, 10}, {4, 50, 20}, {4, 60, 20}, {4, 70, 10}}},
         "SPLINE:7"},
        {"two subpaths", {{{6, 10, 10}, {2, 20, 10}}, {{6, 30, 30}, {2, 40, 30}, {2, 40, 40}}}, "LINE POLYLINE:3"},
        {"a repeated point", {{{6, 10, 10}, {2, 10, 10}, {2, 30, 10}}}, "LINE"},
    };
    for (const Case& c : cases) {
        auto doc = SxfTestPage();
        SxfTestPath<Cfigregline>(doc.get(), c.path);
        Cfigtosxfopt options;
        options.settings.writeBackground = 0;
        const SxfTestOutput out = SxfWrite(doc.get(), &options);
        ASSERT_EQ(out.result, 0) << c.what << " " << LastDetail();
        EXPECT_EQ(FeatureShapes(out.lines), c.features) << c.what;
    }
}

TEST(FigToSxfLinePath, SplinesKeepTheBezierControlPointsInSheetMillimetres) {
    // 283.464566 points are 100 mm. The page's y runs down and the sheet's runs up, so 283.464566
    // becomes 0 and 255.1181094, which is 90 mm, becomes 10.
    auto doc = SxfTestPage(283.464566, 283.464566);
    SxfTestPath<Cfigregline>(doc.get(), {{{6, 0, 283.464566}, {4, 28.3464566, 255.1181094}, {4, 56.6929132, 255.1181094},
                                          {4, 85.0393698, 283.464566}}});
    Cfigtosxfopt options;
    options.settings.writeBackground = 0;
    const SxfTestOutput out = SxfWrite(doc.get(), &options);
    ASSERT_EQ(out.result, 0);
    EXPECT_EQ(SxfLinesOf(out.lines, "SPLINE"),
              std::vector<std::string>{"SPLINE layer=1 color=1 type=1 line_width=1 open_close=1 number=4 "
                                       "x=(0,10,20,30) y=(0,10,10,0)"});
}

TEST(FigToSxfLinePath, RegionOutlinesWriteTwoPointPiecesAsPolylines) {
    Cfigtosxfopt options;
    // No sheet is chosen in this test, so the height that turns y around is set by hand.
    options.sheet.sheetHeight = 100;
    auto doc = SxfTestPage();
    Cfigregline* shape = SxfTestPath<Cfigregline>(doc.get(), {{{6, 10, 10}, {2, 20, 10}, {4, 30, 10}, {4, 40, 20},
                                                              {4, 40, 30}, {2, 40, 40}}});
    Cfigtosxfregline writer;
    writer.Attach(shape);
    options.ResetTables();
    options.InitPredefinedTables();
    options.sxfPath.Set((TestFolderPath() + "/outline.sfc").c_str());
    ASSERT_EQ(options.OpenFile(""), 0);
    // The outline pieces belong to a composite curve, so it is begun before the first point is
    // written; the result 1 is its code.
    ASSERT_EQ(options.BeginCompositeCurve(1, 1, 1, 0), 1);
    // Points 0 to 5, both included, give three pieces: a line, a curve and a line. The same path
    // drawn as a shape gives LINE for its straight ends; inside an outline they become polylines
    // of two points.
    EXPECT_EQ(writer.WritePoints(&options, *shape->path.Sub(0), 0, 5, 1, 0), 3);
    Cwbflagposlist bad;
    bad.AddPoint(6, 0, 0);
    // A flag that is neither a start, a line nor a curve ends the call with -200 and is named in
    // the message. The list read back below shows that it wrote no piece.
    bad.AddPoint(3, 1, 1);
    EXPECT_EQ(writer.WritePoints(&options, bad, 0, 1, 1, 0), -200);
    EXPECT_NE(LastDetail().find("[flag:3]"), std::string::npos);
    options.CloseFile();
    EXPECT_EQ(FeatureShapes(SxfReadBack(options.sxfPath.GetStr())), "POLYLINE:2 SPLINE:4 POLYLINE:2");
}

TEST(FigToSxfLinePath, LengthsAreRestoredToTheUnit) {
    const double pt = kFigtosxfPointsPerMm;
    auto doc = SxfTestPage();
    // 9.98 mm along x from x = 20 mm: ends move 0.01 mm each.
    SxfTestPath<Cfigregline>(doc.get(), {{{6, 20 * pt, 100}, {2, 29.98 * pt, 100}, {2, 29.98 * pt, 100 + 7.03 * pt}}});
    Cfigtosxfopt options;
    options.settings.writeBackground = 0;
    options.settings.restoreLineLengths = 1;
    // Lengths go to the nearest multiple of 0.5 mm if that is no more than 0.05 mm away: 9.98
    // becomes 10.0 and 7.03 becomes 7.0. Half of each difference is taken up at either end, so the
    // middle of a segment stays put.
    options.settings.lineLengthUnit = 0.5;
    options.settings.lineLengthTolerance = 0.05;
    const SxfTestOutput out = SxfWrite(doc.get(), &options);
    ASSERT_EQ(out.result, 0);
    const std::vector<std::string> polylines = SxfLinesOf(out.lines, "POLYLINE");
    ASSERT_EQ(polylines.size(), 1u);
    // 7.03 mm is 0.03 from 7.0: the vertical segment loses 0.015 mm at each end; the
    // last point keeps its x, which only the first segment changed at the shared point.
    const double top = 297 - 100 / pt;
    const std::vector<double> xs = SxfValues(polylines[0], "x"), ys = SxfValues(polylines[0], "y");
    const std::vector<double> wantX = {19.99, 29.99, 29.98}, wantY = {top, top - 0.015, top - 7.015};
    ASSERT_EQ(xs.size(), 3u);
    ASSERT_EQ(ys.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(xs[static_cast<std::size_t>(i)], wantX[static_cast<std::size_t>(i)], 1e-9) << i;
        EXPECT_NEAR(ys[static_cast<std::size_t>(i)], wantY[static_cast<std::size_t>(i)], 1e-6) << i;
    }
}

// ---- Circles and arcs ----

TEST(FigToSxfLinePath, PathsClassifyAsTheirFlattenedPointsLie) {
    // Against the points the path flattens to, classified one by one: paths well inside,
    // at the edges within the snap to zero, curves whose control points or whose start at
    // the origin (a curve opening a later subpath) reach past the paper, points that are no
    // numbers and points far beyond it.
    const double nan = std::nan("");
    // This paper leaves out the origin. The same two subpaths are inside on the full paper and
    // partly outside here, since the second curve starts at (0, 0).
    const Cwbrect inset{5, 5, 90, 40};
    // Curves are judged by the points on them, not by their control points. With y values 10, 80,
    // 80, 10 the middle lies at (10 + 240 + 240 + 10) / 8 = 62.5, past the edge at 50; with 10,
    // 55, 55, 10 it lies at 43.75, inside, although both control points are off the paper.
    const struct Case {
        std::vector<std::vector<SxfTestPoint>> path;
        // A path without points is reported as untested, which is neither inside nor outside.
        int state;
        Cwbrect paper = {0, 0, 100, 50};
    } cases[] = {
        {{{{6, 10, 10}, {2, 90, 10}, {2, 90, 40}}}, kFigtosxfInside},
        {{{{6, 10, 10}, {4, 30, 20}, {4, 60, 30}, {4, 90, 40}}}, kFigtosxfInside},
        {{{{6, 0, 0}, {2, 100, 50}}}, kFigtosxfInside},
        {{{{6, -0.000005, 10}, {2, 100, -0.00001}}}, kFigtosxfInside},
        {{{{6, 0.0005, 10}, {2, 99.9995, 49.9995}}}, kFigtosxfInside},
        {{{{6, 0.000008, 10}, {2, 50, 10}}}, kFigtosxfPartly, {0.000005, 0, 100, 50}},  // snapped to 0, off
        {{{{6, 10, 10}, {2, 100.00002, 10}}}, kFigtosxfPartly},
        {{{{6, 10, 10}, {4, 30, 80}, {4, 60, 80}, {4, 90, 10}}}, kFigtosxfPartly},
        {{{{6, 10, 10}, {4, 30, 55}, {4, 60, 55}, {4, 90, 10}}}, kFigtosxfInside},
        {{{{6, 10, 10}, {2, 20, 10}}, {{4, 30, 20}, {4, 40, 20}, {4, 50, 20}}}, kFigtosxfInside},
        {{{{6, 10, 10}, {2, 20, 10}}, {{4, 30, 20}, {4, 40, 20}, {4, 50, 20}}}, kFigtosxfPartly, inset},
        {{{{6, -10, -10}, {2, -20, -10}}, {{4, 30, 20}, {4, 40, 20}, {4, 50, 20}}}, kFigtosxfPartly},
        {{{{6, 110, 10}, {2, 120, 10}}, {{4, 30, 20}, {4, 40, 20}, {4, 50, 20}}}, kFigtosxfPartly},
        {{{{6, 10, nan}, {2, 20, 10}}}, kFigtosxfPartly},
        {{{{6, 1e300, 10}, {2, 2e300, 10}}}, kFigtosxfOutside},
        {{{}}, kFigtosxfUntested},
    };
    auto doc = SxfTestPage();
    Cfigtosxfopt options;
    for (const Case& c : cases) {
        Cfigregline* shape = SxfTestPath<Cfigregline>(doc.get(), c.path);
        Cfigtosxfcalcpointlist points;
        // The reference answer: each subpath is flattened to points and these are classified one
        // by one. Classify must agree with it whatever shorter way it takes.
        for (int i = 0; i < shape->path.GetCount(); ++i) points.AddSubpath(*shape->path.Sub(i));
        Cfigtosxfregline writer;
        writer.Attach(shape);
        int state = 0;
        ASSERT_EQ(writer.Classify(&options, c.paper, &state), 0);
        // The first check compares the two ways, the second fixes the value, so an error common to
        // both still shows. The index of the case is printed because the paths have no names.
        EXPECT_EQ(state, figtosxf_classifypoints(points.points, c.paper)) << &c - cases;
        EXPECT_EQ(state, c.state) << &c - cases;
    }
}

TEST(FigToSxfArcs, CirclesEllipsesAndArcsWithTheirAngles) {
    const double pt = kFigtosxfPointsPerMm;
    auto doc = SxfTestPage();
    auto* circle = new Cfigellipse;
    circle->centre.Set(100, 100);
    // Radii this close count as equal, so the shape leaves as a CIRCLE of 10 points, 3.527778 mm,
    // and not as an ELLIPSE.
    circle->radii.Set(10, 10.000001);
    circle->layerIds.Add(1);
    doc->page.shapes.AddTail(circle->kind, circle);
    auto* ellipse = new Cfigellipse;
    ellipse->centre.Set(10 * pt, 20 * pt);
    // Negative radii are written as positive ones and the centre moves by them: x is 10 - 5 = 5
    // and y is 297 - (20 - 2) = 279.
    ellipse->radii.Set(-5 * pt, -2 * pt);
    ellipse->layerIds.Add(1);
    doc->page.shapes.AddTail(ellipse->kind, ellipse);
    auto* arc = new Cfigellarc;
    arc->centre.Set(10 * pt, 20 * pt);
    arc->radii.Set(4 * pt, 4 * pt);
    // The range is a start and a sweep, not a start and an end: 270 with 90 ends at 360, which is
    // written just below a full turn.
    arc->range.Set(270, 90);
    arc->layerIds.Add(1);
    doc->page.shapes.AddTail(arc->kind, arc);
    // A dashed elliptic arc stays elliptic and dashed.
    auto* elliptic = new Cfigellarc;
    elliptic->centre.Set(10 * pt, 20 * pt);
    elliptic->radii.Set(4 * pt, 2 * pt);
    // A negative start is brought into one turn: -30 becomes 330, and the end is -30 + 60 = 30.
    // The end may thus be the smaller number where the arc passes 0.
    elliptic->range.Set(-30, 60);
    elliptic->pen.lineKind.AddDash(6 * pt);
    elliptic->pen.lineKind.AddDash(1.5 * pt);
    elliptic->layerIds.Add(1);
    doc->page.shapes.AddTail(elliptic->kind, elliptic);
    Cfigtosxfopt options;
    options.settings.writeBackground = 0;
    const SxfTestOutput out = SxfWrite(doc.get(), &options);
    ASSERT_EQ(out.result, 0) << LastDetail();
    const std::vector<std::string> circles = SxfLinesOf(out.lines, "CIRCLE");
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_NE(circles[0].find("radius=3.527778"), std::string::npos) << circles[0];
    // The blank after the name keeps ELLIPSE_ARC lines out of the result.
    EXPECT_EQ(SxfLinesOf(out.lines, "ELLIPSE "),
              std::vector<std::string>{"ELLIPSE layer=1 color=1 type=1 line_width=1 center_x=5 center_y=279 "
                                       "radius_x=5 radius_y=2 rotation_angle=0"});
    const std::vector<std::string> arcs = SxfLinesOf(out.lines, "ARC");
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NE(arcs[0].find("direction=0 start_angle=270 end_angle=359.99999999999"), std::string::npos) << arcs[0];
    const std::vector<std::string> elliptics = SxfLinesOf(out.lines, "ELLIPSE_ARC");
    ASSERT_EQ(elliptics.size(), 1u);
    EXPECT_NE(elliptics[0].find("type=2 "), std::string::npos) << elliptics[0];
    EXPECT_NE(elliptics[0].find("radius_x=4 radius_y=2 direction=0 rotation_angle=0 start_angle=330 end_angle=30"),
              std::string::npos)
        << elliptics[0];
}

TEST(FigToSxfArcs, CirclesAndArcsClassifyAsTheirSampledPointsLie) {
    // Ten points a turn (the ends of an arc's tenths): a circle whose square passes the
    // paper while its points stay on it, one that crosses, one at the edge within the snap
    // to zero, a negative radius, a centre that is no number, an arc.
    const Cwbrect paper{0, 0, 100, 50};
    // Points lie 36 degrees apart from 0, so the highest is at 0.951 of the radius. Radius 25.5
    // reaches 24.3 from the centre at 25 and stays on the paper; radius 30 reaches 28.5 and
    // crosses. The snap works near zero only, so 50.000008 is past the far edge.
    const struct Case {
        double x, y, r;
        bool arc;
        int state;
    } cases[] = {
        {50, 25, 10, false, kFigtosxfInside},
        {50, 25, 25.5, false, kFigtosxfInside},
        {50, 25, 30, false, kFigtosxfPartly},
        {50, 49.9995, 0, false, kFigtosxfInside},
        {50, 50.000008, 0, false, kFigtosxfOutside},
        {50, 25, -10, false, kFigtosxfInside},
        {50, std::nan(""), 10, false, kFigtosxfOutside},
        {50, 25, 10, true, kFigtosxfInside},
        {95, 25, 10, true, kFigtosxfPartly},
    };
    Cfigtosxfopt options;
    for (const Case& c : cases) {
        Cfigellarc arc;
        Cfigellipse circle;
        // Both choices give a reference to the base type, so the arc is not cut down to an ellipse
        // and Classify is called on the arc's own writer.
        Cfigellipse& shape = c.arc ? arc : circle;
        shape.centre.Set(c.x, c.y);
        shape.radii.Set(c.r, c.r);
        Cfigtosxfellarc arcWriter;
        Cfigtosxfellipse circleWriter;
        Cfigtosxfellipse& writer = c.arc ? arcWriter : circleWriter;
        writer.Attach(&shape);
        int state = 0;
        ASSERT_EQ(writer.Classify(&options, paper, &state), 0);
        EXPECT_EQ(state, c.state) << &c - cases;
    }
}

TEST(FigToSxfArcs, AShapeWhosePointsAreAllOffThePageIsDroppedBeforeRegistration) {
    auto doc = SxfTestPage(100, 100);
    auto* big = new Cfigellipse;
    big->centre.Set(50, 50);
    // The circle encloses the page: the corners are 70.7 points from the centre and the circle
    // 500, so no sampled point lies on the paper.
    big->radii.Set(500, 500);
    big->pen.colour.Set(10, 20, 30);
    big->layerIds.Add(1);
    doc->page.shapes.AddTail(big->kind, big);
    Cfigtosxfopt options;
    options.settings.writeBackground = 0;
    const SxfTestOutput out = SxfWrite(doc.get(), &options);
    ASSERT_EQ(out.result, 0);
    EXPECT_EQ(FeatureShapes(out.lines), "");
    // An empty table 3 shows that the shape was dropped before its colour was registered. Dropping
    // it later would leave an unused colour in the file and take one of the limited rows.
    EXPECT_TRUE(SxfLinesOf(out.lines, "table 3").empty());
}

}  // namespace
