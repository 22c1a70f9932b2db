/*
 * Checks the SXF exchange in both directions with figures whose positions, colours and names are
 * known beforehand. A typical case fills a canvas, writes it into a scratch folder of its own and
 * then looks at the result in two ways: through the engine, feature by feature, and through
 * ReadSxfFile into a second, empty canvas. Cases for the reader alone build their input with the
 * engine directly, so the records need not be ones the writer would produce. Such a file has to be
 * built in a fixed order, with the layer table first, then composite curves and definitions, and
 * last the sheet with its features and placements. Figures are compared in paper millimetres, with
 * group 15 standing for the sheet and the lower groups for part figures.
 */
#include "cad/wexformat/files/wex_sxf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <set>
#include <sstream>

#include "cad/wexformat/files/wex_file_ctrl.h"
#include "cad/wexformat/files/wex_file_dialogs.h"
#include "cad/wexformat/files/wex_format.h"
#include "cad/wexformat/files/wex_files_testing.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_settings.h"
#include "cad/wexformat/model/wex_fillarea.h"
#include "cad/wexformat/model/wex_image.h"
#include "cad/wexformat/model/wex_multitext.h"
#include "cad/wexformat/model/wex_hatch.h"
#include "platform/db/ado.h"
#include "platform/db/connection.h"
#include "platform/sxf/sxf_engine.h"
#include "platform/xml/document.h"
#include "platform/sxf/sxf_structs.h"

namespace tallis {
namespace {

using testing::FileBytes;
using testing::ScratchFolder;
constexpr double kPi = std::numbers::pi;

// Gives the settings most writes here share; a case changes single fields on the returned copy,
// such as BlackWhiteSwap or DataScope. The author and organisation are fixed because the reader
// builds the drawing's title from them. Coord 0 writes part figures in paper coordinates and 1 in
// survey coordinates.
TExportOptions Options(const char* Version = "3.1", std::uint8_t Coord = 0) {
    TExportOptions o{};
    // Figures of this group are written straight into the sheet, while those of the other groups
    // become part figures placed on it. Any test that draws with Props(15, ...) relies on this
    // number.
    o.SheetGroup = 15;
    std::strcpy(o.Author, "作者");
    std::strcpy(o.Organization, "所属");
    std::strcpy(o.SxfVersion, Version);
    o.CoordSystem = Coord;
    return o;
}

// Color comes before LineType in the parameters but after it in the record, so mind the order when
// adding arguments. Colours hold red in the lowest byte: 0x0000FF is red and 0x00FF00 green.
TDataProps Props(std::uint8_t Group, std::uint8_t Layer, std::int32_t Color = 0, std::uint8_t LineType = 1) {
    // The fixed 2 is the line width code, which the tests expect back as LineWidth or LeaderWidth
    // 2.
    return TDataProps{Group, Layer, LineType, 2, Color, 0};
}

// What the engine reads back from a file: the table entries and the sheet's features.
struct TFileContents {
    // Kept in table order and holding the entries of the file, so a name shared by two layers of a
    // group can be seen to be written once.
    std::vector<std::string> layers;
    std::vector<std::string> colours;  // predefined names
    int userColours = 0;
    // Feature names in file order. Only the sheet's own features are collected: those inside
    // composite curves and figure definitions are not, so counts taken here leave out boundary
    // outlines and part figure contents.
    std::vector<std::string> sheetFeatures;
    // Names of the figure definitions, whether they are part figures or composite figures, as the
    // engine lists both under one assembly kind.
    std::vector<std::string> symbols;
    platform::sxf::SheetStruct sheet{};
};

// Reads the tables first, then the definitions and last the sheet, copying names and values out
// before the engine's records are given back. A file that does not open yields an empty record and
// no failure of its own; the caller's expected names and counts then tell the difference.
TFileContents ReadContents(const std::string& Path) {
    using namespace platform::sxf;
    SxfEngine e;
    // The engine is handed these four buffers to fill with the file's header texts, so each must
    // have the full kTextSize even though nothing here looks at them afterwards.
    char a[kTextSize] = {}, o[kTextSize] = {}, t[kTextSize] = {}, v[kTextSize] = {};
    TFileContents c;
    if (e.Open(Path.c_str(), kAccessRead, 1e-6, 1e-6, 0, 2, kFeatureModeFile, a, o, t, v) != 0) return c;
    // The end flag is looked at only after the entry has been stored, so the entry delivered
    // together with the flag still counts. A negative return leaves the loop without storing
    // anything, which also covers an empty table.
    for (int end = 0; !end;) {
        LayerStruct l{};
        if (e.ReadTable(kTableLayer, &l, &end) < 0) break;
        c.layers.push_back(l.name);
    }
    for (int end = 0; !end;) {
        PredefinedColourStruct p{};
        if (e.ReadTable(kTablePredefinedColour, &p, &end) < 0) break;
        c.colours.push_back(p.name);
    }
    for (int end = 0; !end;) {
        UserColourStruct u{};
        if (e.ReadTable(kTableUserColour, &u, &end) < 0) break;
        ++c.userColours;
    }
    // Each record handed out through the pointer belongs to the caller until DeleteAssembly is
    // called with the same kind. The name is therefore copied into the list first and the record
    // released afterwards.
    for (int end = 0; !end;) {
        void* d = nullptr;
        if (e.ReadAssemblyName(kAssemblySymbol, &d, &end) < 0) break;
        c.symbols.push_back(static_cast<SfigorgStruct*>(d)->name);
        e.DeleteAssembly(kAssemblySymbol, d);
    }
    void* sheet = nullptr;
    int end = 0;
    // The sheet has to be opened by name before ReadNextFeature delivers its contents. Its record
    // is copied by value, so the size and type stay usable after the release and after Close.
    if (e.ReadAssemblyName(kAssemblySheet, &sheet, &end) >= 0) {
        c.sheet = *static_cast<SheetStruct*>(sheet);
        e.DeleteAssembly(kAssemblySheet, sheet);
        for (int fend = 0; !fend;) {
            char name[kFeatureNameSize] = {};
            void* r = nullptr;
            if (e.ReadNextFeature(name, &r, &fend) < 0) break;
            c.sheetFeatures.push_back(name);
            // The feature name goes along with the record because the engine uses it to tell which
            // structure it is releasing.
            e.DeleteFeature(name, r);
        }
    }
    e.Close();
    return c;
}

// Writes with the control given, or with a default one when the case has no group or layer names
// to carry. Kind selects the SFC or the P21 form and is independent of the extension in Path, so
// callers must keep the two in step.
void Write(const TWexCanvas& Canvas, const std::string& Path, const TExportOptions& O, TWexFileCtrl* Ctrl = nullptr,
           std::uint8_t Kind = fkSfc) {
    TWexFileCtrl own;
    WriteSxfFile(Ctrl ? *Ctrl : own, Path, Canvas, 1, O, Kind);
}

// Pins the translation of line types, widths and end marks between the two systems, including
// codes outside the tables, which fall back to 1 instead of failing. A change in these numbers
// alters the look of any exchanged drawing.
TEST(WexSxfCodes, ConversionTables) {
    struct LineTypes {
        int code;
        std::uint8_t wex;
    } toWex[] = {{1, 1}, {2, 3}, {3, 4}, {4, 5}, {5, 7}, {6, 7}, {7, 2}, {8, 6}, {9, 8}, {10, 6}, {11, 8}, {12, 7},
                 {15, 7}, {0, 1}, {16, 1}, {17, 4}, {18, 1}};
    // Codes above 16 index this table of user-defined types: 17 takes entry 0 and gives 4, while
    // 18 lies beyond the single entry and gives 1.
    const std::uint8_t user[] = {4};
    for (const auto& c : toWex) EXPECT_EQ(SxfLineTypeToWex(c.code, user, 1), c.wex) << c.code;
    // The index is the model's line type. The two tables are not inverses of each other: type 5
    // goes out as 10, which reads as 6; type 6 goes out as 4, which reads as 5; and type 8 goes
    // out as 5, which reads as 7. Types 1, 2, 3, 4 and 7 survive a round trip, and the round-trip
    // cases below use only such types.
    const int toSxf[] = {7, 1, 7, 2, 3, 10, 4, 12, 5, 1};
    for (int t = 0; t <= 9; ++t) EXPECT_EQ(WexLineTypeToSxf(static_cast<std::uint8_t>(t)), toSxf[t]) << t;
    // Width codes up to 6 pass unchanged here, whereas 7 and 0 become the thinnest code, 1.
    EXPECT_EQ(SxfWidthToWex(6), 6);
    EXPECT_EQ(SxfWidthToWex(7), 1);
    EXPECT_EQ(SxfWidthToWex(0), 1);

    // The last argument is the size factor. With 0 the mark still gets a usable size, 3.5355 for
    // kind 8, rather than vanishing.
    const TArrowRecord eight = SxfArrowToEndMark(8, 1, 0);
    EXPECT_EQ(eight.Kind, 8);
    EXPECT_DOUBLE_EQ(eight.Size, 3.5355);
    EXPECT_DOUBLE_EQ(eight.Angle, kPi / 4);
    // A second argument of 0 switches the mark off, so code 9 comes back as kind 0. Its size is
    // worked out all the same: factor 2 times the base length 7.6 gives 15.2.
    const TArrowRecord off = SxfArrowToEndMark(9, 0, 2);
    EXPECT_EQ(off.Kind, 0);
    EXPECT_DOUBLE_EQ(off.Size, 15.2);
    EXPECT_DOUBLE_EQ(off.Angle, 0.165149);
    // The opposite direction divides by the base length of the kind: 7.6 / 7.6 = 1.0 for kind 1
    // and 5 / 2.5 = 2.0 for kind 3. Dividing by one common length would get one of the two wrong.
    EXPECT_DOUBLE_EQ(EndMarkToSxfArrowSize({1, 7.6, 0}), 1.0);
    EXPECT_DOUBLE_EQ(EndMarkToSxfArrowSize({3, 5, 0}), 2.0);
    const TCood p = SxfToWexPoint(TCood{10, 20, 0}, 1, 0, 2, 3, kPi / 2);
    EXPECT_NEAR(p.X, 10, 1e-12);
    EXPECT_NEAR(p.Y, 22, 1e-12);
}

// One figure of each kind the SXF exchange draws, in a part figure at 1:100 and on the
// sheet; read back every one of them lands where it was, in paper millimetres.
TEST(WexSxfRoundTrip, DrawnFiguresComeBackInPlace) {
    const std::string dir = ScratchFolder("sxf_round");
    TWexFileCtrl ctrl;
    ctrl.FileParams.GroupNames[0] = "平面図";
    // Layer names lie in one flat table indexed by group * 256 + layer, so this is layer 1 of
    // group 0. Only that layer is named, and the name is how the test recognises it after reading.
    ctrl.FileParams.LayerNames[0 * 256 + 1] = "道路";
    TWexCanvas canvas;
    canvas.SetPaperSize(A1);
    // Group 0 becomes a part figure at 1:100. The coordinates below are still paper millimetres,
    // and the writer and reader have to undo each other's scaling for them to come back.
    canvas.SetGroupScale(0, 0.01);
    // Given as the mark of the line's second end, with none at the first. The exchange draws it as
    // a figure of its own, which adds one polyline to the counts below.
    const TArrowRecord mark{9, 3, 0.3};
    canvas.AddData(std::make_unique<TWexLine>(Props(0, 1, 0x0000FF, 3), MakeCood(10, 20, 0), MakeCood(110, 70, 0),
                                              nullptr, &mark),
                   false);
    canvas.AddData(std::make_unique<TWexCircle>(Props(0, 1), MakeCood(50, 60, 0), 12.5), false);
    canvas.AddData(std::make_unique<TWexArc>(Props(0, 2), MakeCood(5, 5, 0), 4, 0.5, 2.0, 0, nullptr, nullptr), false);
    // Same centre, radius and angles as the arc before, differing only in direction. A reader that
    // swapped the angles to express the direction would fail on this one.
    canvas.AddData(std::make_unique<TWexArc>(Props(0, 2), MakeCood(5, 5, 0), 4, 0.5, 2.0, 2, nullptr, nullptr), false);
    canvas.AddData(std::make_unique<TWexEllipse>(Props(0, 2), MakeCood(30, 30, 0), 10, 0.5, 0.3), false);
    canvas.AddData(std::make_unique<TWexEllipseArc>(Props(0, 2), MakeCood(30, 30, 0), 10, 0.5, 0.3, 0.2, 1.5, 0), false);
    // Four corners without a repeated first point; kPolyClosed is what closes the outline.
    const TCood pts[] = {{0, 0, 0}, {0, 5, 0}, {5, 5, 0}, {5, 0, 0}};
    canvas.AddData(std::make_unique<TWexPolyline>(Props(0, 1), kPolyClosed, pts), false);
    canvas.AddData(std::make_unique<TWexMarker>(Props(0, 1, 0, 4), 5.0, 0.25, 0, 0, MakeCood(7, 8, 0)), false);
    TTextSeting setting;
    // Sizes are tenths of a millimetre. The 35 is the character height, expected back as 3.5.
    setting.Base = TCharSetBase{1, 35, 30, 0, "ＭＳ 明朝", 0};
    setting.Alignment = 5;
    canvas.AddData(std::make_unique<TWexText>(Props(0, 1), MakeCood(40, 45, 0), "道路中心", setting, 0.5, 0), false);
    canvas.AddData(std::make_unique<TWexLine>(Props(15, 0), MakeCood(0, 0, 0), MakeCood(841, 594, 0), nullptr, nullptr),
                   false);
    // Title entries are whole "name=value" strings, and they must return with the same text in the
    // same order.
    canvas.GetTitleAttrs() = {"事業名=国道", "図面作成年=2026", "図面作成月=12", "図面作成日=29"};
    Write(canvas, dir + "round.sfc", Options(), &ctrl);

    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadSxfFile(back, dir + "round.sfc", read, 1, fkSfc), 0);
    EXPECT_FALSE(ScaleTextWithFigure());  // only while the reader runs
    EXPECT_EQ(read.GetPaperSize(), A1);
    EXPECT_NEAR(read.GetGroupScale(0), 0.01, 1e-12);
    // The name given by hand returns unchanged. Group 15 was never named above, so the reader
    // supplies a name for the sheet's group itself, and the title joins the paper name, author and
    // organisation.
    EXPECT_EQ(back.FileParams.GroupNames[0], "平面図");
    EXPECT_EQ(back.FileParams.GroupNames[15], "表記要素");
    EXPECT_EQ(back.FileParams.Title, "A1-作者.所属-WE_CAD Mep");
    EXPECT_EQ(read.GetTitleAttrs(), (std::vector<std::string>{"事業名=国道", "図面作成年=2026", "図面作成月=12",
                                                              "図面作成日=29"}));

    // Group 0: the line, its arrow (an open polyline), the polygon, the circle ...
    ASSERT_EQ(read.GetGroupDataCount(ftLine, 0, false), 1);
    // The reader hands out layer numbers itself, so layer 1 may return under another number. The
    // line is searched for in the first layers, and its layer is then confirmed by name.
    int line = -1;
    for (int l = 0; l < 4; ++l)
        if (read.GetLayerDataCount(ftLine, 0, false, static_cast<std::uint8_t>(l)) == 1) line = l;
    ASSERT_GE(line, 0);
    EXPECT_EQ(back.FileParams.LayerNames[line], "道路");
    const auto& l = *static_cast<const TWexLine*>(read.GetLayerData(ftLine, 0, 0, static_cast<std::uint8_t>(line)));
    EXPECT_NEAR(l.GetEndPoint(1).X, 10, 1e-6);
    EXPECT_NEAR(l.GetEndPoint(2).Y, 70, 1e-6);
    EXPECT_EQ(l.Color, 0x0000FF);
    EXPECT_EQ(l.LineType, 3);
    EXPECT_EQ(l.LineWidth, 2);
    // End marks do not return attached to their line. They arrive as plain figures, so the
    // polyline count is one for the arrow and one for the closed polygon.
    EXPECT_EQ(read.GetGroupDataCount(ftPolyline, 0, false), 2);  // the arrow and the polygon
    ASSERT_EQ(read.GetGroupDataCount(ftCircle, 0, false), 1);
    ASSERT_EQ(read.GetGroupDataCount(ftArc, 0, false), 2);
    ASSERT_EQ(read.GetGroupDataCount(ftEllipse, 0, false), 1);
    ASSERT_EQ(read.GetGroupDataCount(ftEllipseArc, 0, false), 1);
    ASSERT_EQ(read.GetGroupDataCount(ftMarker, 0, false), 1);
    ASSERT_EQ(read.GetGroupDataCount(ftText, 0, false), 1);
    // Numbers the figures of one kind in group 0 by walking the layers upwards, and returns the
    // I-th or nullptr. The count assertions above guarantee that the indices used below exist,
    // which matters because the results are dereferenced without a test.
    const auto find = [&](std::uint8_t Kind, int I) -> const TWexData* {
        int n = 0;
        for (int l = 0; l < 256; ++l)
            for (int i = 0; i < read.GetLayerDataCount(Kind, 0, false, static_cast<std::uint8_t>(l)); ++i)
                if (n++ == I) return read.GetLayerData(Kind, 0, i, static_cast<std::uint8_t>(l));
        return nullptr;
    };
    const auto& c = *static_cast<const TWexCircle*>(find(ftCircle, 0));
    EXPECT_NEAR(c.Centre.X, 50, 1e-6);
    EXPECT_NEAR(c.Radius, 12.5, 1e-6);
    // The arc drawn the other way comes back the other way over the same angles.
    const auto& a0 = *static_cast<const TWexArc*>(find(ftArc, 0));
    const auto& a1 = *static_cast<const TWexArc*>(find(ftArc, 1));
    EXPECT_EQ(a0.Direction, 0);
    EXPECT_NEAR(a0.StartAngle, 0.5, 1e-9);
    EXPECT_NEAR(a0.EndAngle, 2.0, 1e-9);
    EXPECT_NE(a1.Direction, 0);
    EXPECT_NEAR(a1.StartAngle, 0.5, 1e-9);
    EXPECT_NEAR(a1.EndAngle, 2.0, 1e-9);
    const auto& e = *static_cast<const TWexEllipse*>(find(ftEllipse, 0));
    EXPECT_NEAR(e.Radius, 10, 1e-6);
    EXPECT_NEAR(e.Flatness, 0.5, 1e-9);
    EXPECT_NEAR(e.Rotation, 0.3, 1e-9);
    const auto& ea = *static_cast<const TWexEllipseArc*>(find(ftEllipseArc, 0));
    EXPECT_NEAR(ea.StartAngle, 0.2, 1e-6);
    EXPECT_NEAR(ea.EndAngle, 1.5, 1e-6);
    const auto& m = *static_cast<const TWexMarker*>(find(ftMarker, 0));
    EXPECT_EQ(m.LineType, 4);
    EXPECT_NEAR(m.Size, 5.0, 1e-9);
    EXPECT_NEAR(m.Angle, 0.25, 1e-9);
    EXPECT_NEAR(m.Position.Y, 8, 1e-6);
    const auto& t = *static_cast<const TWexText*>(find(ftText, 0));
    EXPECT_EQ(t.Text, "道路中心");
    EXPECT_EQ(t.FontName, "ＭＳ 明朝");
    EXPECT_NEAR(t.Position.X, 40, 1e-6);
    EXPECT_NEAR(t.Angle, 0.5, 1e-9);
    // The size is stored in tenths of a millimetre, so half a tenth is the tolerance left for
    // rounding.
    EXPECT_NEAR(t.CharHeight, 3.5, 0.05);
    EXPECT_EQ(t.Alignment, 5);
    // The sheet's own line is in group 15, in paper millimetres.
    ASSERT_EQ(read.GetGroupDataCount(ftLine, 15, false), 1);
    EXPECT_NEAR(static_cast<const TWexLine*>(read.GetLayerData(ftLine, 15, 0, 0))->GetEndPoint(2).X, 841, 1e-6);
}

// Version 2.0 has no arc-length dimension: its parts go out, and read back as figures.
TEST(WexSxfWrite, ArcLengthDimensionInVersion2AsItsParts) {
    const std::string dir = ScratchFolder("sxf_arclen");
    TWexCanvas canvas;
    TDimBaseStruct base;
    base.TextSetting.Base = TCharSetBase{1, 25, 25, 0, "ＭＳ ゴシック", 0};
    base.DimText = "15.0";
    // The first point is the arc's centre, since the arc's own part record carries only a radius
    // and angles.
    base.FirstPoint = MakeCood(30, 20, 0);
    base.TextPosition = MakeCood(30, 40, 0);
    TCircularDimPart arc;
    arc.ArcRadius = 15;
    arc.StartAngle = 1.0;
    arc.EndAngle = 2.0;
    // The arrow points must lie on the arc. For the start at 1.0 this is 30 + 15 x 0.5403 = 38.10
    // and 20 + 15 x 0.8415 = 32.62.
    arc.Arrow1Point = MakeCood(30 + 15 * std::cos(1.0), 20 + 15 * std::sin(1.0), 0);
    arc.Arrow2Point = MakeCood(30 + 15 * std::cos(2.0), 20 + 15 * std::sin(2.0), 0);
    // Only the first extension line is present, running from radius 10 out to the arrow at radius
    // 15. It is the single LINE in the list expected below; a second extension would add another.
    arc.Ext1 = TDimExtLine{1, MakeCood(30 + 10 * std::cos(1.0), 20 + 10 * std::sin(1.0), 0), arc.Arrow1Point};
    // A mark of kind 3 is drawn as a circle at each end of the arc, which accounts for the two
    // CIRCLE features.
    arc.EndMark = TArrowRecord{3, 2, 0};
    canvas.AddData(std::make_unique<TWexCircularDim>(Props(15, 0), dkArcLength, base, arc), false);
    Write(canvas, dir + "v2.sfc", Options("2.0"));
    const TFileContents f = ReadContents(dir + "v2.sfc");
    // The whole list is compared, so the order of the parts matters as well as their number, and
    // it also shows that version 2.0 gets no ATTRIBUTE for a title.
    EXPECT_EQ(f.sheetFeatures, (std::vector<std::string>{"LINE", "ARC", "CIRCLE", "CIRCLE", "TEXT"}));

    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadSxfFile(back, dir + "v2.sfc", read, 1, fkSfc), 0);
    ASSERT_EQ(read.GetLayerDataCount(ftArc, 15, false, 0), 1);
    const auto& a = *static_cast<const TWexArc*>(read.GetLayerData(ftArc, 15, 0, 0));
    EXPECT_NEAR(a.Centre.X, 30, 1e-6);
    EXPECT_NEAR(a.Radius, 15, 1e-6);
    EXPECT_NEAR(a.StartAngle, 1.0, 1e-6);
    EXPECT_NEAR(a.EndAngle, 2.0, 1e-6);
    ASSERT_EQ(read.GetLayerDataCount(ftText, 15, false, 0), 1);
    EXPECT_EQ(static_cast<const TWexText*>(read.GetLayerData(ftText, 15, 0, 0))->Text, "15.0");
    // Version 3.1 keeps the dimension whole.
    Write(canvas, dir + "v3.sfc", Options("3.1"));
    EXPECT_EQ(ReadContents(dir + "v3.sfc").sheetFeatures, (std::vector<std::string>{"CURVE_DIMENSION", "ATTRIBUTE"}));
}

// Draws on the sheet alone, so that the tables can be compared entry by entry: only layers and
// colours in use may appear, and no figure definition may be written.
TEST(WexSxfWrite, SheetOnlyDrawingTablesAndColours) {
    const std::string dir = ScratchFolder("sxf_sheet");
    TWexFileCtrl ctrl;
    ctrl.FileParams.LayerNames[15 * 256 + 0] = "共通";
    ctrl.FileParams.LayerNames[15 * 256 + 1] = "共通";  // the same name: one layer entry
    TWexCanvas canvas;
    canvas.AddData(std::make_unique<TWexLine>(Props(15, 0, 0x000000), MakeCood(0, 0, 0), MakeCood(9, 9, 0), nullptr,
                                              nullptr),
                   false);
    canvas.AddData(std::make_unique<TWexLine>(Props(15, 1, 0x0000FF), MakeCood(0, 9, 0), MakeCood(9, 0, 0), nullptr,
                                              nullptr),
                   false);
    Write(canvas, dir + "sheet.sfc", Options("2.0"), &ctrl);
    TFileContents f = ReadContents(dir + "sheet.sfc");
    EXPECT_EQ(f.layers, std::vector<std::string>{"共通"});
    // The two lines use black and red, and nothing else of the predefined colours is listed.
    EXPECT_EQ(f.colours, (std::vector<std::string>{"black", "red"}));
    EXPECT_EQ(f.userColours, 0);
    EXPECT_TRUE(f.symbols.empty());  // no part figure
    EXPECT_EQ(f.sheetFeatures, (std::vector<std::string>{"LINE", "LINE"}));  // and no title in 2.0
    // The canvas was given no paper size, so its default, A4, must reach the sheet record in both
    // name and type.
    EXPECT_EQ(std::string(f.sheet.name), "A4");
    EXPECT_EQ(f.sheet.type, 4);

    // Black and white exchanged as the drafting standard asks.
    TExportOptions swap = Options("3.1");
    // Black lines now go out as white. In the expected table red stands before white although the
    // black line was drawn first, so the table does not follow the order of drawing.
    swap.BlackWhiteSwap = 1;
    Write(canvas, dir + "swap.sfc", swap, &ctrl);
    f = ReadContents(dir + "swap.sfc");
    EXPECT_EQ(f.colours, (std::vector<std::string>{"red", "white"}));
    EXPECT_EQ(f.sheetFeatures.back(), "ATTRIBUTE");

    // Read back: the sheet's figures fill group 15, the others are hidden, white is black.
    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadSxfFile(back, dir + "swap.sfc", read, 1, fkSfc), 0);
    // The reader gathers its remarks in a list that can be asked for afterwards; a file without
    // user colours must leave that list empty.
    EXPECT_TRUE(CollectedSxfMessages().empty());  // no user colours: no message either
    EXPECT_EQ(read.GetGroupDataCount(ftLine, 15, false), 2);
    // State 0 is a hidden group. Groups 0 to 14 received no figures from this file and must not be
    // displayed.
    for (int g = 0; g < 15; ++g) EXPECT_EQ(back.FileParams.GroupStates[g], 0) << g;
    EXPECT_EQ(back.FileParams.GroupStates[15], 3);
    EXPECT_EQ(back.FileParams.LayerNames[15 * 256], "共通");
    // The first line left as white because of the swap and must be black again on the canvas.
    EXPECT_EQ(read.GetLayerData(ftLine, 15, 0, 0)->Color, 0x000000);
}

// Covers two limits of the format together: more colours than the table can hold, and a paper that
// has no standard sheet name and so travels with a type and a size of its own.
TEST(WexSxfWrite, ColourTableIsCappedAndTheFigurePaperGetsAFreeSheet) {
    const std::string dir = ScratchFolder("sxf_colours");
    TWexCanvas canvas;
    canvas.SetPaperSize(Zukei);
    // 300 colours: the table keeps the 16 predefined and 240 user colours, the most a
    // file can name; figures of the colours beyond are black.
    for (int i = 0; i < 300; ++i)
        canvas.AddData(std::make_unique<TWexLine>(Props(15, 0, 0x100000 + i), MakeCood(0, i, 0),
                                                  MakeCood(5, i, 0), nullptr, nullptr),
                       false);
    Write(canvas, dir + "colours.sfc", Options());
    const TFileContents f = ReadContents(dir + "colours.sfc");
    EXPECT_EQ(f.userColours, 240);
    EXPECT_EQ(std::string(f.sheet.name), "FREE");
    EXPECT_EQ(f.sheet.type, 9);
    EXPECT_EQ(f.sheet.x, 100);
    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadSxfFile(back, dir + "colours.sfc", read, 1, fkSfc), 0);
    ASSERT_EQ(read.GetGroupDataCount(ftLine, 15, false), 300);
    // Index 239 is the last line whose colour still fitted, 0x1000EF; index 299 shows the black
    // given to those beyond. This also needs the figures to come back in the order they were
    // drawn.
    EXPECT_EQ(read.GetLayerData(ftLine, 15, 239, 0)->Color, 0x100000 + 239);
    EXPECT_EQ(read.GetLayerData(ftLine, 15, 299, 0)->Color, 0x000000);
}

// A failed export must be reported as ESxfWriteError and must not damage a file already standing
// under the target name.
TEST(WexSxfWrite, EngineFailureIsRaisedAndLeavesTheTargetAlone) {
    const std::string dir = ScratchFolder("sxf_fail");
    TWexCanvas canvas;
    canvas.AddData(std::make_unique<TWexLine>(Props(15, 0), MakeCood(0, 0, 0), MakeCood(1, 1, 0), nullptr, nullptr),
                   false);
    TExportOptions bad = Options("9.9");  // a version the engine refuses
    // The unnamed stream is destroyed at the end of this statement, so the text is on disk before
    // the write is tried.
    std::ofstream(dir + "keep.sfc") << "old";
    EXPECT_THROW(Write(canvas, dir + "keep.sfc", bad), ESxfWriteError);
    // The old content has to be intact, which rules out opening the target for writing before the
    // export has succeeded.
    EXPECT_EQ(FileBytes(dir + "keep.sfc"), "old");
    // A folder that does not exist is reported with the same exception type, so callers need only
    // one handler.
    EXPECT_THROW(Write(canvas, dir + "no_folder/x.sfc", Options()), ESxfWriteError);
}

// Fifteen part figures are written, two of them at one scale, to show that the reader merges by
// scale and by layer name, not by the group the figure came from.
TEST(WexSxfRead, PartFiguresOfOneScaleShareLayers) {
    const std::string dir = ScratchFolder("sxf_parts");
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    for (int g = 0; g < 15; ++g) {
        // Groups 0 and 1 get 1:100 while group g above them gets 1 / (g + 1), from 1/3 for group 2
        // to 1/15 for group 14. No other pair is equal, so only the first two may be merged.
        canvas.SetGroupScale(static_cast<std::uint8_t>(g), g < 2 ? 0.01 : 1.0 / (g + 1));
        ctrl.FileParams.LayerNames[g * 256] = "同名";
        canvas.AddData(std::make_unique<TWexLine>(Props(static_cast<std::uint8_t>(g), 0), MakeCood(g, 0, 0),
                                                  MakeCood(g, 10, 0), nullptr, nullptr),
                       false);
    }
    Write(canvas, dir + "parts.sfc", Options(), &ctrl);
    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadSxfFile(back, dir + "parts.sfc", read, 1, fkSfc), 0);
    // Groups 0 and 1 have one scale: the second part figure's line joins the first's layer.
    EXPECT_EQ(read.GetGroupDataCount(ftLine, 0, false), 2);
    // Group 1 stays empty after the merge: the third part figure keeps group 2 and does not move
    // up into the gap.
    EXPECT_EQ(read.GetGroupDataCount(ftLine, 1, false), 0);
    EXPECT_EQ(read.GetGroupDataCount(ftLine, 2, false), 1);
    EXPECT_EQ(back.FileParams.LayerNames[0], "同名");
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// The generated vendor file converted as the converter front converts it, its features
// counted by the engine's own tool against the golden list.
TEST(WexSxfGolden, GeneratedDrawingFeatures) {
    // Compares the whole feature listing with a stored one, so any change in what the writer emits
    // for this drawing shows up here, wanted or not.
    const std::string dir = ScratchFolder("sxf_golden");
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    ASSERT_EQ(ctrl.OpenDrawingFile(testing::WexFixture("v7_drawing.wex"), canvas, 1), 0);
    ASSERT_TRUE(ctrl.SaveSxfWithOptions(dir + "v7_drawing.sfc", canvas, 1, Options()));
    const std::string command = std::string(VT_SXF_FEATURES) + " " + dir + "v7_drawing.sfc";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string listed;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) listed += buffer;
    // The output was read to its end first, so the tool has not been cut short. A result of 0
    // means that it also finished successfully, not merely that it could be started.
    EXPECT_EQ(pclose(pipe), 0);
    const std::string golden = std::string(VT_TESTDATA_DIR) + "/v7_drawing.features";
    // With VT_UPDATE_GOLDEN set, the list is replaced by the current output before the comparison,
    // which then holds by itself. Look through the changed list before keeping it. The stream is
    // closed at the end of the statement, so the next line reads the complete file.
    if (std::getenv("VT_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << listed;
    EXPECT_EQ(listed, FileBytes(golden));
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// Files of other writers, in both modes: what is placed in the sheet arrives in its group.
TEST(WexSxfRead, OtherWritersFilesInBothModes) {
    // One row for each file with the number of figures expected of each kind; titled says whether
    // the file carries title attributes.
    struct Case {
        const char* file;
        std::uint8_t kind;
        int lines, polylines, texts, circles, fills, dims;
        bool titled;
    } cases[] = {{"other_writer.sfc", fkSfc, 0, 1, 1, 0, 2, 1, true},
                 {"other_writer.p21", fkP21, 1, 1, 1, 1, 0, 0, false}};
    for (const auto& c : cases) {
        TWexFileCtrl ctrl;
        TWexCanvas canvas;
        ASSERT_EQ(ReadSxfFile(ctrl, std::string(VT_SXF_TESTDATA) + "/" + c.file, canvas, 1, c.kind), 0) << c.file;
        // Sums over all sixteen groups, because the group a figure lands in depends on how the
        // file places it, and only the totals are being checked.
        const auto count = [&](std::uint8_t Kind) {
            int n = 0;
            for (int g = 0; g < 16; ++g) n += canvas.GetGroupDataCount(Kind, static_cast<std::uint8_t>(g), false);
            return n;
        };
        EXPECT_EQ(count(ftLine), c.lines) << c.file;
        EXPECT_EQ(count(ftPolyline), c.polylines) << c.file;
        EXPECT_EQ(count(ftText), c.texts) << c.file;
        EXPECT_EQ(count(ftCircle), c.circles) << c.file;
        EXPECT_EQ(count(ftFillArea), c.fills) << c.file;
        EXPECT_EQ(count(ftDim), c.dims) << c.file;
        // The total must equal the sum of the kinds, 5 for the first file and 4 for the second. A
        // figure turned into some kind not counted above would break this.
        EXPECT_EQ(canvas.GetDataCount(), c.lines + c.polylines + c.texts + c.circles + c.fills + c.dims) << c.file;
        EXPECT_EQ(canvas.GetTitleAttrs().empty(), !c.titled) << c.file;
    }
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// A part figure written in survey coordinates and a P21 file: read back, the figures
// stand where they stood on the paper.
TEST(WexSxfRoundTrip, SurveyCoordinatesAndP21) {
    // Three combinations of file form and coordinate system share one drawing. The paper case has
    // the same survey setting as the others, so a setting that is present but not asked for must
    // not move anything.
    const std::string dir = ScratchFolder("sxf_survey");
    struct Case {
        const char* file;
        std::uint8_t kind;
        std::uint8_t coord;
    } cases[] = {{"survey.sfc", fkSfc, 1}, {"paper.p21", fkP21, 0}, {"survey.p21", fkP21, 1}};
    for (const auto& c : cases) {
        TWexCanvas canvas;
        canvas.SetGroupScale(0, 0.01);
        TSurveySeting& s = canvas.GetSurveySetting(0);
        // The two origins lie far apart, so a point converted in one direction only would miss by
        // thousands of units instead of slipping through the tolerance. This is a reference into
        // the canvas, so the values take effect at once.
        s.PaperOrigin = MakeCood(100, 50, 0);
        s.SurveyOrigin = MakeCood(-12345.5, 2500.25, 0);
        canvas.AddData(std::make_unique<TWexLine>(Props(0, 0), MakeCood(110, 60, 0), MakeCood(130, 85, 0), nullptr,
                                                  nullptr),
                       false);
        canvas.AddData(std::make_unique<TWexCircle>(Props(0, 0), MakeCood(150, 70, 0), 4), false);
        // Drawn on the sheet beside the part figure's circle, to show that the survey conversion
        // is confined to the part figure.
        canvas.AddData(std::make_unique<TWexCircle>(Props(15, 0), MakeCood(20, 30, 0), 5), false);
        Write(canvas, dir + c.file, Options("3.1", c.coord), nullptr, c.kind);
        TWexFileCtrl back;
        TWexCanvas read;
        ASSERT_EQ(ReadSxfFile(back, dir + c.file, read, 1, c.kind), 0) << c.file;
        ASSERT_EQ(read.GetGroupDataCount(ftLine, 0, false), 1) << c.file;
        const auto& l = *static_cast<const TWexLine*>(read.GetLayerData(ftLine, 0, 0, 0));
        EXPECT_NEAR(l.GetEndPoint(1).X, 110, 1e-6) << c.file;
        EXPECT_NEAR(l.GetEndPoint(1).Y, 60, 1e-6) << c.file;
        EXPECT_NEAR(l.GetEndPoint(2).X, 130, 1e-6) << c.file;
        EXPECT_NEAR(l.GetEndPoint(2).Y, 85, 1e-6) << c.file;
        ASSERT_EQ(read.GetGroupDataCount(ftCircle, 0, false), 1) << c.file;
        const auto& circle = *static_cast<const TWexCircle*>(read.GetLayerData(ftCircle, 0, 0, 0));
        EXPECT_NEAR(circle.Centre.X, 150, 1e-6) << c.file;
        EXPECT_NEAR(circle.Radius, 4, 1e-6) << c.file;
        // The sheet stays in paper millimetres.
        ASSERT_EQ(read.GetGroupDataCount(ftCircle, 15, false), 1) << c.file;
        // A circle's radius and the sheet's positions carry no origin, so both have to come back
        // untouched by the shift.
        EXPECT_NEAR(static_cast<const TWexCircle*>(read.GetLayerData(ftCircle, 15, 0, 0))->Centre.Y, 30, 1e-6);
    }
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// A composite figure is written as a definition of its own and placed; read back, it
// stands at its placement point with its members where they were, in paper and in survey
// coordinates (where the placement point is converted like every other point).
TEST(WexSxfRoundTrip, CompositeFiguresInPaperAndSurveyCoordinates) {
    const std::string dir = ScratchFolder("sxf_composite");
    // The drawing is the same in both rounds and only the coordinate system of the output differs,
    // so the expected numbers below are shared.
    for (const std::uint8_t coord : {0, 1}) {
        TWexCanvas canvas;
        canvas.SetGroupScale(0, 0.01);
        canvas.GetSurveySetting(0).PaperOrigin = MakeCood(10, 20, 0);
        canvas.GetSurveySetting(0).SurveyOrigin = MakeCood(500, -300, 0);
        // Members are given at their places on the paper, not relative to the placement point. The
        // line starts exactly at that point, (30, 40).
        TWexDataList members;
        members.push_back(std::make_unique<TWexLine>(Props(0, 0), MakeCood(30, 40, 0), MakeCood(45, 52, 0), nullptr,
                                                     nullptr));
        members.push_back(std::make_unique<TWexCircle>(Props(0, 0), MakeCood(35, 44, 0), 3));
        const TCood at[] = {MakeCood(30, 40, 0)};
        // The list of members is moved into the composite figure, which owns them from here on;
        // the local list must not be used again.
        canvas.AddData(TWexSfigloc::Create(Props(0, 0), 0, "部品", 1.0, at, std::move(members), false), false);
        const std::string file = dir + "composite" + std::to_string(coord) + ".sfc";
        Write(canvas, file, Options("3.1", coord));
        TWexFileCtrl back;
        TWexCanvas read;
        ASSERT_EQ(ReadSxfFile(back, file, read, 1, fkSfc), 0);
        ASSERT_EQ(read.GetGroupDataCount(ftSfigloc, 0, false), 1) << int(coord);
        const TWexSfigloc* c = nullptr;
        // The layer number is chosen by the reader, so the layers are searched until the one
        // composite figure is found.
        for (int l = 0; l < 256 && !c; ++l)
            if (read.GetLayerDataCount(ftSfigloc, 0, false, static_cast<std::uint8_t>(l)))
                c = static_cast<const TWexSfigloc*>(read.GetLayerData(ftSfigloc, 0, 0, static_cast<std::uint8_t>(l)));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->SfigName, "部品");
        EXPECT_NEAR(c->Point1.X, 30, 1e-6) << int(coord);
        EXPECT_NEAR(c->Point1.Y, 40, 1e-6) << int(coord);
        ASSERT_EQ(c->GetChildCount(), 2);
        // The members are told apart by kind and not by position, so this does not depend on the
        // order in which they return.
        for (int i = 0; i < 2; ++i) {
            const TWexData* m = c->GetChild(i);
            if (m->Kind == ftLine) {
                EXPECT_NEAR(static_cast<const TWexLine*>(m)->GetEndPoint(2).X, 45, 1e-6) << int(coord);
                EXPECT_NEAR(static_cast<const TWexLine*>(m)->GetEndPoint(2).Y, 52, 1e-6) << int(coord);
            } else {
                ASSERT_EQ(m->Kind, ftCircle);
                EXPECT_NEAR(static_cast<const TWexCircle*>(m)->Centre.X, 35, 1e-6) << int(coord);
                EXPECT_NEAR(static_cast<const TWexCircle*>(m)->Radius, 3, 1e-6) << int(coord);
            }
        }
    }
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// Labels and balloons share the text kind in the model. The raw arrow codes and sizes in the file
// are checked first, and then the figures the reader makes of them, because a wrong size factor
// that is applied both ways would cancel out in the round trip alone.
TEST(WexSxfRoundTrip, LabelsAndBalloons) {
    const std::string dir = ScratchFolder("sxf_label");
    TWexCanvas canvas;
    TTextSeting setting;
    setting.Base = TCharSetBase{1, 30, 30, 0, "ＭＳ ゴシック", 0};
    setting.Alignment = 4;
    // The bend at (30, 20) makes three points, so the test can see that the middle point survives
    // and not only the two ends.
    const TCood leader[] = {MakeCood(10, 10, 0), MakeCood(30, 20, 0), MakeCood(50, 20, 0)};
    // End mark kind 9 with size 3 must be stored as a factor of 3 / 7.6 = 0.3947 and multiplied
    // out to 3 again on reading.
    canvas.AddData(std::make_unique<TWexLabel>(Props(15, 0, 0x0000FF), MakeCood(52, 20, 0), "注記", setting, leader,
                                               TArrowRecord{9, 3, 0.3}, 0),
                   false);
    canvas.AddData(std::make_unique<TWexLabel>(Props(15, 0), MakeCood(52, 40, 0), "印なし", setting, leader,
                                               TArrowRecord{}, 0),
                   false);
    // This mark has exactly the base length, giving factor 1. The balloon's circle has its own
    // centre and a radius of 6 apart from the text position.
    canvas.AddData(std::make_unique<TWexBalloon>(Props(15, 0), MakeCood(80, 80, 0), "1", setting, leader,
                                                 TArrowRecord{1, 7.6, 0.3}, MakeCood(80, 80, 0), 6, 1, 0),
                   false);
    const std::string file = dir + "labels.sfc";
    Write(canvas, file, Options());

    // The label without an end mark goes out with arrow code 7 at size 0.1.
    {
        using namespace platform::sxf;
        // The engine lives in its own block and is closed inside it, before ReadSxfFile opens the
        // same file.
        SxfEngine e;
        char a[kTextSize] = {}, o[kTextSize] = {}, t[kTextSize] = {}, v[kTextSize] = {};
        ASSERT_EQ(e.Open(file.c_str(), kAccessRead, 1e-6, 1e-6, 0, 2, kFeatureModeFile, a, o, t, v), 0);
        void* sheet = nullptr;
        int end = 0;
        ASSERT_GE(e.ReadAssemblyName(kAssemblySheet, &sheet, &end), 0);
        // Only the features are of interest, so the sheet's record is released at once; the sheet
        // stays open for ReadNextFeature.
        e.DeleteAssembly(kAssemblySheet, sheet);
        std::vector<std::pair<int, double>> arrows;
        for (int fend = 0; !fend;) {
            char name[kFeatureNameSize] = {};
            void* r = nullptr;
            if (e.ReadNextFeature(name, &r, &fend) < 0) break;
            // The name decides which structure the untyped record is, so the cast is valid only
            // behind this comparison.
            if (std::string(name) == "LABEL")
                arrows.emplace_back(static_cast<LabelStruct*>(r)->block.arr_code, static_cast<LabelStruct*>(r)->block.arr_r);
            if (std::string(name) == "BALLOON")
                arrows.emplace_back(static_cast<BalloonStruct*>(r)->block.arr_code,
                                    static_cast<BalloonStruct*>(r)->block.arr_r);
            e.DeleteFeature(name, r);
        }
        e.Close();
        // Fixes the number of arrows before they are indexed, in the order in which the figures
        // were drawn.
        ASSERT_EQ(arrows.size(), 3u);
        EXPECT_EQ(arrows[0].first, 9);
        EXPECT_NEAR(arrows[0].second, 3 / 7.6, 1e-9);
        EXPECT_EQ(arrows[1].first, 7);
        EXPECT_NEAR(arrows[1].second, 0.1, 1e-12);
        EXPECT_EQ(arrows[2].first, 1);
        EXPECT_NEAR(arrows[2].second, 1.0, 1e-9);
    }

    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadSxfFile(back, file, read, 1, fkSfc), 0);
    ASSERT_EQ(read.GetLayerDataCount(ftText, 15, false, 0), 3);
    // The cast to the label type rests on SubKind, since a plain text of kind ftText would not
    // have the leader members.
    const auto& label = *static_cast<const TWexLabel*>(read.GetLayerData(ftText, 15, 0, 0));
    EXPECT_EQ(label.SubKind, kTextLabel);
    EXPECT_EQ(label.Text, "注記");
    ASSERT_EQ(label.GetLeaderPointCount(), 3);
    EXPECT_NEAR(label.LeaderPoints[1].X, 30, 1e-6);
    EXPECT_EQ(label.EndMark.Kind, 9);
    EXPECT_NEAR(label.EndMark.Size, 3, 1e-9);
    EXPECT_EQ(label.LeaderColor, 0x0000FF);
    // The leader keeps the record's width code, whatever the colour code.
    const auto& plain = *static_cast<const TWexLabel*>(read.GetLayerData(ftText, 15, 1, 0));
    EXPECT_EQ(plain.LeaderWidth, 2);
    EXPECT_EQ(plain.LeaderColor, 0);
    const auto& balloon = *static_cast<const TWexBalloon*>(read.GetLayerData(ftText, 15, 2, 0));
    EXPECT_EQ(balloon.SubKind, kTextBalloon);
    EXPECT_NEAR(balloon.BalloonCentre.X, 80, 1e-6);
    EXPECT_NEAR(balloon.BalloonRadius, 6, 1e-6);
    EXPECT_EQ(balloon.Text, "1");
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// Builds the outline as five region points, the last equal to the first, because the ring has to
// be closed explicitly. Square(20, 20, 5) gives (20, 20), (20, 25), (25, 25), (25, 20) and (20,
// 20) again.
TWexRegionList Square(double X, double Y, double Side) {
    TWexRegionList ring;
    // The first element spells out the pair type, from which the type of the whole braced list is
    // deduced; the others can then stay bare braces.
    for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, {0.0, Side}, {Side, Side}, {Side, 0.0}, {0.0, 0.0}})
        ring.push_back(std::make_unique<TWexRegionPt>(MakeCood(X + dx, Y + dy, 0)));
    return ring;
}

// A group's figures go out kind by kind over all its layers: a marker on layer 1 comes
// before a line on layer 0, and a fill on any layer before both.
TEST(WexSxfWrite, FiguresGoOutKindByKindOverAllLayers) {
    const std::string dir = ScratchFolder("sxf_kind_order");
    TWexCanvas canvas;
    // Line, marker and fill are added on layers 0, 1 and 2, exactly the reverse of the order
    // expected in the file. Writing in order of drawing or of layer would therefore fail.
    canvas.AddData(std::make_unique<TWexLine>(Props(15, 0), MakeCood(0, 0, 0), MakeCood(10, 0, 0), nullptr, nullptr),
                   false);
    canvas.AddData(std::make_unique<TWexMarker>(Props(15, 1), 1.0, 0, 0, 0, MakeCood(5, 5, 0)), false);
    platform::vcl::TBrush red;
    red.Color = 0x0000FF;
    canvas.AddData(TWexFillArea::Create(Props(15, 2), Square(20, 20, 5), &red, "", kFillOrdinary, 0), false);
    const std::string file = dir + "order.sfc";
    Write(canvas, file, Options());
    const std::vector<std::string> expected{"FILL_AREA_STYLE_COLOUR", "POINT_MARKER", "LINE"};
    std::vector<std::string> drawn;
    // Other features of the sheet, such as the title's ATTRIBUTE, are filtered out so that only
    // the relative order of the three kinds is compared.
    for (const std::string& f : ReadContents(file).sheetFeatures)
        if (std::find(expected.begin(), expected.end(), f) != expected.end()) drawn.push_back(f);
    EXPECT_EQ(drawn, expected);
}

// Filled areas and line hatches over composite curves, with their islands; a hollow area
// writes nothing.
TEST(WexSxfRoundTrip, FilledAreasAndHatches) {
    const std::string dir = ScratchFolder("sxf_fill");
    TWexCanvas canvas;
    platform::vcl::TBrush red;
    red.Color = 0x0000FF;
    // The outer square runs from 10 to 50 in both directions. The circle added below lies in its
    // middle as an island, without a brush of its own.
    auto area = TWexFillArea::Create(Props(15, 0), Square(10, 10, 40), &red, "", kFillOrdinary, 0);
    TWexRegionList hole;
    hole.push_back(std::make_unique<TWexRegionCircle>(MakeCood(30, 30, 0), 5));
    area->AddChild(TWexFillArea::Create(Props(15, 0), hole, nullptr, "", kFillIsland, 0));
    canvas.AddData(std::move(area), false);
    platform::vcl::TBrush clear;
    // The clear brush makes the second area hollow. It must leave no trace, which is why one fill
    // feature and one fill figure are expected although two areas are drawn.
    clear.Style = platform::vcl::bsClear;
    canvas.AddData(TWexFillArea::Create(Props(15, 0), Square(0, 0, 5), &clear, "", kFillOrdinary, 0), false);
    THatchStruct pattern;
    pattern.Kind = wex_2Line;
    // Only the first two places of each array are in use. The two lines differ in spacing, width,
    // type and colour, so mixing them up would be noticed in the values read back.
    pattern.LineCount = 2;
    pattern.Spacings = {2, 3, 0, 0};
    pattern.Angles = {0.5, 0.5, 0, 0};
    pattern.Widths = {1, 2, 0, 0};
    pattern.LineTypes = {1, 3, 0, 0};
    pattern.Colors = {0, 0x00FF00, 0, 0};
    canvas.AddData(TWexHatch::Create(Props(15, 0), Square(100, 100, 20), pattern, ""), false);
    const std::string file = dir + "fill.sfc";
    Write(canvas, file, Options());
    const TFileContents f = ReadContents(file);
    EXPECT_EQ(std::count(f.sheetFeatures.begin(), f.sheetFeatures.end(), "FILL_AREA_STYLE_COLOUR"), 1);
    EXPECT_EQ(std::count(f.sheetFeatures.begin(), f.sheetFeatures.end(), "FILL_AREA_STYLE_HATCHING"), 1);

    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadSxfFile(back, file, read, 1, fkSfc), 0);
    EXPECT_TRUE(CollectedSxfMessages().empty());
    ASSERT_EQ(read.GetGroupDataCount(ftFillArea, 15, false), 1);
    const auto& a = *static_cast<const TWexFillArea*>(read.GetLayerData(ftFillArea, 15, 0, 0));
    ASSERT_NE(a.Brush, nullptr);
    EXPECT_EQ(a.Brush->Color, 0x0000FFu);
    EXPECT_EQ(a.FillKind, kFillOrdinary);
    TBoundsRect box{};
    // The second argument makes the figure start the box afresh. If the zero-filled box were
    // merely widened, its left edge would stay at 0 instead of 10.
    a.ExtendBounds(box, true);
    EXPECT_NEAR(box.TopLeft.X, 10, 1e-6);
    EXPECT_NEAR(box.BottomRight.X, 50, 1e-6);
    // Y grows upwards, so the top edge is the larger value, 10 + 40 = 50.
    EXPECT_NEAR(box.TopLeft.Y, 50, 1e-6);
    // The island returns as a child of the area it cuts, not as a second fill beside it.
    ASSERT_EQ(a.GetChildCount(), 1);
    EXPECT_EQ(a.GetChild(0)->FillKind, kFillIsland);
    ASSERT_EQ(read.GetGroupDataCount(ftHatch, 15, false), 1);
    const auto& h = *static_cast<const TWexHatch*>(read.GetLayerData(ftHatch, 15, 0, 0));
    EXPECT_EQ(h.Pattern.Kind, wex_2Line);
    EXPECT_EQ(h.Pattern.LineCount, 2);
    EXPECT_NEAR(h.Pattern.Spacings[1], 3, 1e-9);
    EXPECT_NEAR(h.Pattern.Angles[0], 0.5, 1e-9);
    EXPECT_EQ(h.Pattern.LineTypes[1], 3);
    EXPECT_EQ(h.Pattern.Colors[1], 0x00FF00);
    // The drawing gave the pattern no name, so this one comes from the reader.
    EXPECT_EQ(h.PatternName, "user_style_sxf");
    EXPECT_GT(h.GetHatchLineCount(), 0);
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// Contrasts two dimension figures: one with lines and arrows, kept as a dimension, and a bare
// value, which has nothing but its text and therefore travels as text.
TEST(WexSxfRoundTrip, LinearDimensionsAndValues) {
    const std::string dir = ScratchFolder("sxf_dim");
    TWexCanvas canvas;
    TDimBaseStruct base;
    base.FirstPoint = MakeCood(10, 10, 0);
    base.SecondPoint = MakeCood(60, 10, 0);
    // The text is carried as it stands and not worked out from the points, which are 50 mm apart.
    base.DimText = "5000";
    base.TextPosition = MakeCood(35, 22, 0);
    base.TextSetting.Base = TCharSetBase{1, 25, 25, 0, "ＭＳ ゴシック", 0};
    base.TextSetting.Alignment = 2;
    TLinearDimPart part;
    part.DimLineStart = MakeCood(10, 20, 0);
    part.DimLineEnd = MakeCood(60, 20, 0);
    // The extension lines start 2 mm above the measured points and end at 22, that is 2 mm beyond
    // the dimension line at 20.
    part.Ext1 = {1, MakeCood(10, 12, 0), MakeCood(10, 22, 0)};
    part.Ext2 = {1, MakeCood(60, 12, 0), MakeCood(60, 22, 0)};
    part.Arrow1Point = part.DimLineStart;
    part.Arrow2Point = part.DimLineEnd;
    part.EndMark = TArrowRecord{1, 7.6, 0.3};
    canvas.AddData(std::make_unique<TWexLinearDim>(Props(15, 0, 0x00FF00), dkHorizontal, base, part), false);
    // Copied from the other dimension, so the value still has that one's points. They must not
    // produce any lines when the kind is dkValue.
    TDimBaseStruct value = base;
    value.DimText = "12.5";
    value.TextPosition = MakeCood(80, 80, 0);
    canvas.AddData(std::make_unique<TWexDim>(Props(15, 0), dkValue, value), false);
    const std::string file = dir + "dim.sfc";
    Write(canvas, file, Options());
    const TFileContents f = ReadContents(file);
    EXPECT_EQ(std::count(f.sheetFeatures.begin(), f.sheetFeatures.end(), "LINEAR_DIMENSION"), 1);
    EXPECT_EQ(std::count(f.sheetFeatures.begin(), f.sheetFeatures.end(), "TEXT"), 1);

    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadSxfFile(back, file, read, 1, fkSfc), 0);
    ASSERT_EQ(read.GetLayerDataCount(ftDim, 15, false, 0), 1);
    const auto& d = *static_cast<const TWexLinearDim*>(read.GetLayerData(ftDim, 15, 0, 0));
    // The format does not keep how the dimension was measured, so a horizontal one returns as
    // dkFree, with its geometry and text unchanged.
    EXPECT_EQ(d.GetDimKind(), dkFree);
    EXPECT_EQ(d.Base.DimText, "5000");
    EXPECT_NEAR(d.Base.SecondPoint.X, 60, 1e-6);
    EXPECT_NEAR(d.Base.TextPosition.Y, 22, 1e-6);
    EXPECT_NEAR(d.Part.DimLineEnd.Y, 20, 1e-6);
    EXPECT_EQ(d.Part.Ext2.Has, 1);
    EXPECT_NEAR(d.Part.Ext2.End.Y, 22, 1e-6);
    EXPECT_EQ(d.Part.EndMark.Kind, 1);
    EXPECT_NEAR(d.Part.EndMark.Size, 7.6, 1e-9);
    EXPECT_EQ(d.Color, 0x00FF00);
    EXPECT_EQ(d.Base.TextSetting.Base.Pen, 1);
    ASSERT_EQ(read.GetLayerDataCount(ftText, 15, false, 0), 1);
    EXPECT_EQ(static_cast<const TWexText*>(read.GetLayerData(ftText, 15, 0, 0))->Text, "12.5");
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// An attribute database of the container's tables: two groups, their attributes, and the
// values of figures 5 and 6.
std::string AttributeDatabase(const std::string& Dir) {
    const std::string path = Dir + "attr.mdb";
    platform::db::Connection db(path, true);
    db.Execute("CREATE TABLE Title (Name TEXT, Version TEXT, DesignedBy TEXT)");
    db.Execute("INSERT INTO Title VALUES ('道路地図情報', '1.0', '設計')");
    db.Execute("CREATE TABLE Figures (FigureName TEXT, TableName TEXT, Groups TEXT)");
    // The order of the groups in this list decides the order of the groups in the attribute file.
    // The rows of Attrs below deliberately start with the other group.
    db.Execute("INSERT INTO Figures VALUES ('Road', 'T_ROAD', '道路,管理')");
    db.Execute("CREATE TABLE FIDs (FID INTEGER, FigureName TEXT)");
    // Identifier 99 has neither a figure on the canvas nor a row of values, so it must disappear
    // on the way.
    db.Execute("INSERT INTO FIDs VALUES (5, 'Road'), (6, 'Road'), (99, 'Road')");
    db.Execute("CREATE TABLE Attrs (\"Group\" TEXT, Name TEXT, type TEXT)");
    db.Execute("INSERT INTO Attrs VALUES ('管理', '番号', 'int'), ('道路', '幅員', 'real'), ('道路', '名称', 'text')");
    db.Execute("CREATE TABLE T_ROAD (FID INTEGER, \"道路_幅員\" TEXT, \"道路_名称\" TEXT, \"管理_番号\" TEXT)");
    db.Execute("INSERT INTO T_ROAD VALUES (5, '7.5', '国道1号', '12'), (6, '3.0', '市道', '13')");
    return path;
}

// Follows attribute values from a linked database into the XML file beside the drawing and on into
// a new database. What has to survive is the link between a figure and its values, not the
// identifiers or the table names.
TEST(WexSxfAttributes, WrittenToTheAttributeFileAndReadIntoANewDatabase) {
    const std::string dir = ScratchFolder("sxf_attr");
    TWexCanvas canvas;
    canvas.SetGroupScale(0, 0.01);
    auto line = std::make_unique<TWexLine>(Props(15, 0), MakeCood(0, 0, 0), MakeCood(50, 0, 0), nullptr, nullptr);
    // The identifier is what links the figure to its row in the database, so it must match the FID
    // inserted above.
    line->Id = 5;
    canvas.AddData(std::move(line), false);
    auto circle = std::make_unique<TWexCircle>(Props(0, 0), MakeCood(20, 20, 0), 4);
    circle->Id = 6;
    canvas.AddData(std::move(circle), false);
    canvas.LinkAttributeDatabase(AttributeDatabase(dir));
    ASSERT_TRUE(canvas.HasAttributeDatabase());

    // Attribute files belong to version 3.1, so the older version writes the drawing alone even
    // though a database is linked.
    Write(canvas, dir + "v2.sfc", Options("2.0"));
    EXPECT_FALSE(std::filesystem::exists(dir + "v2.saf"));
    Write(canvas, dir + "attr.sfc", Options("3.1"));
    ASSERT_TRUE(std::filesystem::exists(dir + "attr.saf"));
    platform::xml::Document saf;
    ASSERT_TRUE(saf.LoadFromFile(dir + "attr.saf"));
    const platform::xml::Node* root = saf.DocumentElement();
    EXPECT_EQ(root->NodeName(), "SxfAttributeXML");
    EXPECT_EQ(*root->GetAttribute("sxfFile"), "attr.sfc");
    std::vector<std::string> figures;
    for (const auto* f : root->ChildNodes()) figures.push_back(*f->GetAttribute("id"));
    EXPECT_EQ(figures, (std::vector<std::string>{"6", "5"}));  // the part figure is written first
    // The first figure is the circle with identifier 6, so the values expected below are those of
    // row 6: 3.0, the second name and 13.
    const platform::xml::Node* set = root->FindChild("Figure")->FindChild("AttributeSet");
    EXPECT_EQ(*set->GetAttribute("name"), "道路地図情報");
    std::vector<std::string> attrs;
    for (const auto* g : set->ChildNodes())
        for (const auto* a : g->ChildNodes()) attrs.push_back(*g->GetAttribute("name") + "/" + *a->GetAttribute("name") + "=" + a->Text());
    EXPECT_EQ(attrs, (std::vector<std::string>{"道路/幅員=3.0", "道路/名称=市道", "管理/番号=13"}));

    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadSxfFile(back, dir + "attr.sfc", read, 1, fkSfc), 0);
    ASSERT_TRUE(read.HasAttributeDatabase());
    // Built in the private temporary folder, not over a file beside the drawing.
    EXPECT_FALSE(std::filesystem::exists(dir + "attr.mdb.tmp"));
    EXPECT_EQ(read.GetAttributeDatabasePath().find(dir), std::string::npos);
    // The reader gives the table a name of its own, T_1; the original T_ROAD is not carried over.
    EXPECT_EQ(read.GetAttributeTableName("Road"), "T_1");
    ASSERT_EQ(read.GetGroupDataCount(ftLine, 15, false), 1);
    // The figure has an identifier given by the reader, not necessarily 5. Looking up the row by
    // it proves that the link was rebuilt, since the line must find the values that belonged to
    // row 5.
    const std::int32_t lineId = read.GetLayerData(ftLine, 15, 0, 0)->Id;
    platform::db::AdoDataSet values(*read.AttributeConnection());
    values.CommandText = "SELECT * FROM T_1 WHERE FID = " + std::to_string(lineId);
    values.Open();
    ASSERT_FALSE(values.Eof());
    EXPECT_EQ(values.FieldByName("道路_名称").AsString(), "国道1号");
    EXPECT_EQ(values.FieldByName("管理_番号").AsString(), "12");
    // Reopened so that the count is taken from what the table holds now and not from a result
    // fetched earlier.
    read.AttributeFids()->Close();
    read.AttributeFids()->Open();
    // Two identifiers for the two figures; 99 was not written.
    EXPECT_EQ(read.AttributeFids()->RecordCount(), 2);
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// Shows which groups are written under each data scope and how their part figures are named. A
// group without a name gets a default one ending in its number, such as the one for group 2.
TEST(WexSxfWrite, DataScopesAndPartFigureNames) {
    const std::string dir = ScratchFolder("sxf_scope");
    TWexFileCtrl ctrl;
    ctrl.FileParams.GroupNames[0] = "平面";
    ctrl.FileParams.GroupNames[1] = "平面";  // the same name: the group letter is added
    // Everything is made visible first, groups and layers alike, so that group 2 hidden below is
    // the only difference between scope 0 and scope 2.
    for (auto& s : ctrl.FileParams.GroupStates) s = 1;
    for (auto& g : ctrl.FileParams.LayerStates) g.fill(1);
    ctrl.FileParams.GroupStates[2] = 0;  // hidden group
    TWexCanvas canvas;
    for (std::uint8_t g : {0, 1, 2, 3, 15})
        canvas.AddData(std::make_unique<TWexLine>(Props(g, 0), MakeCood(g, 0, 0), MakeCood(g, 9, 0), nullptr, nullptr),
                       false);
    // Scope 0 writes all groups, hidden ones included, scope 1 only the current group, and scope 2
    // what is displayed. The parts are the definitions expected, in group order.
    struct Case {
        std::uint8_t scope;
        std::uint8_t current;
        std::vector<std::string> parts;
        int sheetLines;
    } cases[] = {
        {0, 0, {"平面", "平面-1", "部分図-2", "部分図-3"}, 1},
        {1, 15, {}, 1},  // the current group is the sheet: nothing else is defined or placed
        {1, 3, {"部分図-3"}, 0},
        {2, 0, {"平面", "平面-1", "部分図-3"}, 1},  // only displayed data
    };
    for (const auto& c : cases) {
        canvas.CurrentGroup = c.current;
        TExportOptions o = Options();
        o.DataScope = c.scope;
        // Scope and current group both go into the name, so the two cases of scope 1 do not write
        // over each other.
        const std::string file = dir + "scope" + std::to_string(c.scope) + "_" + std::to_string(c.current) + ".sfc";
        Write(canvas, file, o, &ctrl);
        const TFileContents f = ReadContents(file);
        EXPECT_EQ(f.symbols, c.parts) << int(c.scope) << " " << int(c.current);
        EXPECT_EQ(std::count(f.sheetFeatures.begin(), f.sheetFeatures.end(), "LINE"), c.sheetLines);
        // Each definition has to be placed once. One that is defined but not placed, or placed
        // without being written, would show here.
        EXPECT_EQ(std::count(f.sheetFeatures.begin(), f.sheetFeatures.end(), "SFIG_LOCATE"),
                  static_cast<long>(c.parts.size()));
    }
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// One base record is filled again for each dimension, so its text and points must be set before
// each figure is made. Four of the five figures return as dimensions, in the order drawn, and the
// leader as a text figure.
TEST(WexSxfRoundTrip, AngleRadiusAndDiameterDimensions) {
    const std::string dir = ScratchFolder("sxf_dims");
    TWexCanvas canvas;
    TDimBaseStruct base;
    base.DimText = "30°";
    base.TextPosition = MakeCood(40, 40, 0);
    base.TextSetting.Base = TCharSetBase{1, 25, 25, 0, "ＭＳ ゴシック", 0};
    TAnglerDimPart angle;
    angle.ArcCentre = MakeCood(10, 10, 0);
    angle.ArcRadius = 20;
    angle.StartAngle = 0.2;
    angle.EndAngle = 0.8;
    // Only the first extension line is given. Its start lies 2 mm from the centre and its end
    // about 25 mm, so the nearer end can be recognised by X = 12.
    angle.Ext1 = {1, MakeCood(12, 10, 0), MakeCood(35, 14, 0)};
    angle.Arrow1Point = MakeCood(29.6, 14, 0);
    angle.Arrow2Point = MakeCood(24, 24, 0);
    angle.EndMark = TArrowRecord{1, 7.6, 0.3};
    base.FirstPoint = angle.ArcCentre;
    base.SecondPoint = angle.Arrow1Point;
    canvas.AddData(std::make_unique<TWexAnglerDim>(Props(15, 0), dkAngle, base, angle), false);
    TRadiusDimPart radius;
    radius.DimLineStart = MakeCood(100, 100, 0);
    radius.DimLineEnd = MakeCood(120, 100, 0);
    radius.Arrow1Point = radius.DimLineStart;
    radius.Arrow2Point = radius.DimLineEnd;
    // A radius has its mark only at the outer end. The first mark stays at its default, kind 0,
    // and must still be absent after reading.
    radius.SecondEndMark = TArrowRecord{1, 7.6, 0.3};
    base.DimText = "R20";
    base.FirstPoint = radius.DimLineStart;
    base.SecondPoint = radius.DimLineEnd;
    canvas.AddData(std::make_unique<TWexRadiusDim>(Props(15, 0), dkRadius, base, radius), false);
    // Starts as a copy of the radius, so the second mark is inherited, and only the first has to
    // be added for both ends to have one.
    TRadiusDimPart diameter = radius;
    diameter.DimLineStart = MakeCood(200, 100, 0);
    diameter.DimLineEnd = MakeCood(240, 100, 0);
    diameter.Arrow1Point = diameter.DimLineEnd;  // the arrows stored the other way round
    diameter.Arrow2Point = diameter.DimLineStart;
    diameter.EndMark = TArrowRecord{1, 7.6, 0.3};
    base.DimText = "φ40";
    base.FirstPoint = diameter.DimLineStart;
    base.SecondPoint = diameter.DimLineEnd;
    canvas.AddData(std::make_unique<TWexRadiusDim>(Props(15, 0), dkDiameter, base, diameter), false);
    TCircularDimPart arc;
    arc.ArcRadius = 15;
    arc.StartAngle = 1.0;
    arc.EndAngle = 2.0;
    // The centre is (300, 0); it is stored as the base record's first point a few lines below, and
    // the reader must recover it from there.
    arc.Arrow1Point = MakeCood(300 + 15 * std::cos(1.0), 15 * std::sin(1.0), 0);
    arc.Arrow2Point = MakeCood(300 + 15 * std::cos(2.0), 15 * std::sin(2.0), 0);
    arc.EndMark = TArrowRecord{1, 7.6, 0.3};
    base.DimText = "15.0";
    base.FirstPoint = MakeCood(300, 0, 0);
    base.SecondPoint = arc.Arrow1Point;
    canvas.AddData(std::make_unique<TWexCircularDim>(Props(15, 0), dkArcLength, base, arc), false);
    // This figure has a leader from (400, 0) to (420, 10) and no measured geometry, which is why
    // it can become a label.
    TLabelDimPart onLeader;
    onLeader.LeaderStart = MakeCood(400, 0, 0);
    onLeader.LeaderEnd = MakeCood(420, 10, 0);
    base.DimText = "No.1";
    base.FirstPoint = onLeader.LeaderStart;
    base.SecondPoint = onLeader.LeaderEnd;
    canvas.AddData(std::make_unique<TWexLabelDim>(Props(15, 0), dkLeader, base, onLeader), false);
    const std::string file = dir + "dims.sfc";
    Write(canvas, file, Options());

    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadSxfFile(back, file, read, 1, fkSfc), 0);
    ASSERT_EQ(read.GetLayerDataCount(ftDim, 15, false, 0), 4);
    const auto& arcLength = *static_cast<const TWexCircularDim*>(read.GetLayerData(ftDim, 15, 3, 0));
    EXPECT_EQ(arcLength.GetDimKind(), dkArcLength);
    EXPECT_NEAR(arcLength.Base.FirstPoint.X, 300, 1e-6);
    EXPECT_NEAR(arcLength.Part.ArcRadius, 15, 1e-6);
    EXPECT_NEAR(arcLength.Part.EndAngle, 2.0, 1e-9);
    EXPECT_EQ(arcLength.Base.DimText, "15.0");
    // The value on a leader comes back as a label.
    ASSERT_EQ(read.GetLayerDataCount(ftText, 15, false, 0), 1);
    const auto& label = *static_cast<const TWexLabel*>(read.GetLayerData(ftText, 15, 0, 0));
    EXPECT_EQ(label.SubKind, kTextLabel);
    EXPECT_EQ(label.Text, "No.1");
    ASSERT_EQ(label.GetLeaderPointCount(), 2);
    EXPECT_NEAR(label.LeaderPoints[1].X, 420, 1e-6);
    const auto& a = *static_cast<const TWexAnglerDim*>(read.GetLayerData(ftDim, 15, 0, 0));
    EXPECT_EQ(a.GetDimKind(), dkAngle);
    EXPECT_NEAR(a.Part.ArcRadius, 20, 1e-6);
    EXPECT_NEAR(a.Part.EndAngle, 0.8, 1e-9);
    // For an angle the direction field holds the angle between the two sides, 0.8 - 0.2 = 0.6.
    EXPECT_NEAR(a.Base.Direction, 0.6, 1e-9);
    EXPECT_EQ(a.Part.EndMark.Kind, 1);
    EXPECT_NEAR(a.Part.Ext1.Start.X, 12, 1e-6);  // the nearer point first
    const auto& r = *static_cast<const TWexRadiusDim*>(read.GetLayerData(ftDim, 15, 1, 0));
    EXPECT_EQ(r.GetDimKind(), dkRadius);
    EXPECT_EQ(r.Base.DimText, "R20");
    EXPECT_NEAR(r.Part.Arrow2Point.X, 120, 1e-6);
    EXPECT_EQ(r.Part.SecondEndMark.Kind, 1);
    EXPECT_EQ(r.Part.EndMark.Kind, 0);
    const auto& d = *static_cast<const TWexRadiusDim*>(read.GetLayerData(ftDim, 15, 2, 0));
    EXPECT_EQ(d.GetDimKind(), dkDiameter);
    EXPECT_NEAR(d.Part.Arrow1Point.X, 200, 1e-6);  // exchanged to stand at the line's start
    EXPECT_NEAR(d.Part.Arrow2Point.X, 240, 1e-6);
    EXPECT_EQ(d.Part.EndMark.Kind, 1);
    EXPECT_EQ(d.Part.SecondEndMark.Kind, 1);
}

// A diameter with its extension is drawn from the dimension line's end to the
// extension's end, its arrows marked as drawn from outside.
TEST(WexSxfWrite, AnExtendedDiameterRunsAlongItsExtension) {
    const std::string dir = ScratchFolder("sxf_diameter_ext");
    struct Case {
        // The texts are the fields as they stand in the file: both end points of the line, the two
        // arrow fields, and the X of the first arrow. With the extension the line runs from 240 to
        // 260 instead of 200 to 240, and the first arrow starts at 240.
        std::uint8_t has;
        const char* line;
    } cases[] = {{0, "'200.000000','100.000000','240.000000','100.000000','1','1','200.000000'"},
                 {1, "'240.000000','100.000000','260.000000','100.000000','1','2','240.000000'"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.has);
        TWexCanvas canvas;
        TDimBaseStruct base;
        base.DimText = "φ40";
        base.TextSetting.Base = TCharSetBase{1, 25, 25, 0, "ＭＳ ゴシック", 0};
        TRadiusDimPart diameter;
        diameter.DimLineStart = MakeCood(200, 100, 0);
        diameter.DimLineEnd = MakeCood(240, 100, 0);
        // The extension continues the dimension line by 20 mm. The points are present in both
        // cases, so only the flag may decide whether they are used.
        diameter.Ext = {c.has, MakeCood(240, 100, 0), MakeCood(260, 100, 0)};
        diameter.Arrow1Point = diameter.DimLineStart;
        diameter.Arrow2Point = diameter.DimLineEnd;
        diameter.EndMark = TArrowRecord{1, 7.6, 0.3};
        diameter.SecondEndMark = TArrowRecord{1, 7.6, 0.3};
        base.FirstPoint = diameter.DimLineStart;
        base.SecondPoint = diameter.DimLineEnd;
        canvas.AddData(std::make_unique<TWexRadiusDim>(Props(15, 0), dkDiameter, base, diameter), false);
        const std::string file = dir + (c.has ? "ext.sfc" : "plain.sfc");
        Write(canvas, file, Options());
        std::ifstream in(file, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as the
        // declaration of a function.
        const std::string sfc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t at = sfc.find("diameter_dim_feature(");
        ASSERT_NE(at, std::string::npos);
        // The search is limited to the 200 characters from the feature's name on, so numbers of
        // some other feature further down cannot satisfy it.
        EXPECT_NE(sfc.substr(at, 200).find(c.line), std::string::npos) << sfc.substr(at, 200);
    }
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// The converter front's round: a vendor file to SFC and back to a vendor file. Every kind
// the exchange draws comes back; a spline comes back as the polyline of its points.
TEST(WexSxfRoundTrip, VendorFileThroughSfcAndBack) {
    const std::string dir = ScratchFolder("sxf_wex_round");
    {
        TWexFileCtrl ctrl;
        TWexCanvas canvas;
        // Done with a control and canvas of their own, so nothing but the file carries over into
        // the round below.
        testing::AddEveryFigureKind(canvas);
        WriteWexFile(ctrl, dir + "in.wex", canvas, 1);
    }
    TWexFileCtrl ctrl;
    TWexCanvas first;
    // The comparison starts from the drawing as read from the file, not as built in memory, so
    // both sides have gone through the same reader.
    ASSERT_EQ(ctrl.OpenDrawingFile(dir + "in.wex", first, 1), 0);
    ASSERT_TRUE(ctrl.SaveSxfWithOptions(dir + "mid.sfc", first, 1, Options()));
    TWexCanvas second;
    ASSERT_EQ(ctrl.OpenDrawingFile(dir + "mid.sfc", second, 1), 0);
    ctrl.SaveDrawingFile(dir + "out.wex", second, 1);
    TWexFileCtrl back;
    TWexCanvas last;
    ASSERT_EQ(ctrl.OpenDrawingFile(dir + "out.wex", last, 1), 0);
    // Counts one kind over all groups, because figures may change group and layer on the way
    // through SFC.
    const auto count = [](const TWexCanvas& C, std::uint8_t Kind) {
        int n = 0;
        for (int g = 0; g < 16; ++g) n += C.GetGroupDataCount(Kind, static_cast<std::uint8_t>(g), false);
        return n;
    };
    // These kinds return as the same kind and in the same number. The kinds that are turned into
    // something else are accounted for below.
    for (std::uint8_t k : {ftLine, ftArc, ftEllipse, ftEllipseArc, ftDim, ftFillArea, ftHatch, ftSfigloc})
        EXPECT_EQ(count(last, k), count(first, k)) << int(k);
    // Each survey point comes back as its point mark, the land lot as its outline and the
    // text of its name, the multi-line text as a text per line, the cell table as the text
    // of its one filled cell.
    EXPECT_EQ(count(last, ftMarker), count(first, ftMarker) + count(first, ftSurveyPt));
    EXPECT_EQ(count(first, ftSurveyArea), 1);
    EXPECT_EQ(count(first, ftMultiText), 1);
    EXPECT_EQ(count(last, ftText), count(first, ftText) + 1 + 2 + 1);
    // The polyline, the spline's points and the lot's outline.
    EXPECT_EQ(count(last, ftPolyline), count(first, ftPolyline) + count(first, ftSpline) + 1);
    // End marks of kind 3 are drawn as circles: the line's one and the arc's two.
    EXPECT_EQ(count(last, ftCircle), count(first, ftCircle) + 3);
    // The circle keeps its centre and radius.
    int circles = 0;
    for (int g = 0; g < 16; ++g) {
        for (int l = 0; l < 256; ++l) {
            const int n = last.GetLayerDataCount(ftCircle, static_cast<std::uint8_t>(g), false, static_cast<std::uint8_t>(l));
            for (int i = 0; i < n; ++i) {
                const auto& c = *static_cast<const TWexCircle*>(
                    last.GetLayerData(ftCircle, static_cast<std::uint8_t>(g), i, static_cast<std::uint8_t>(l)));
                // The circles drawn for end marks are also in the count. The original is picked
                // out by its radius of 3, and exactly one such circle must be left.
                if (std::fabs(c.Radius - 3) > 1e-6) continue;
                ++circles;
                EXPECT_NEAR(c.Centre.X, 10, 1e-6);
                EXPECT_NEAR(c.Centre.Y, 10, 1e-6);
            }
        }
    }
    EXPECT_EQ(circles, 1);
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// Writes one survey point twice, displayed and hidden. When displayed it turns into separate
// markers and texts, placed through the survey coordinates.
TEST(WexSxfWrite, SurveyPointsAsMarksAndLabels) {
    const std::string dir = ScratchFolder("sxf_survey_pt");
    for (const std::uint8_t display : {0, 2}) {
        TWexCanvas canvas;
        canvas.SetGroupScale(0, 0.01);
        TSurveySeting& s = canvas.GetSurveySetting(0);
        s.PaperOrigin = MakeCood(100, 100, 0);
        s.SurveyOrigin = MakeCood(2000, 3000, 0);
        s.PointDisplay = display;
        // Two of the four labels are switched on, which gives the two texts expected below.
        s.PointLabelShow = {1, 1, 0, 0};
        s.KindShow.fill(1);
        TSurveyPtStruct point;
        point.Number = 7;
        point.PointName = "BM1";
        point.MarkShape = 6;  // a circle with a cross: two marks, then the point
        point.MarkSize = 30;
        point.Position = MakeCood(130, 140, 0);
        // The conversion uses the group's scale and both origins, so these must be set before this
        // call. The position on paper and the survey position then describe the same place.
        canvas.PaperToSurvey(0, point.Position, point.SurveyPos, 4);
        canvas.AddData(TWexSurvey::Create(Props(0, 0), point, &s, true), false);
        const std::string file = dir + "survey" + std::to_string(display) + ".sfc";
        Write(canvas, file, Options("3.1", 1));
        TWexFileCtrl back;
        TWexCanvas read;
        ASSERT_EQ(ReadSxfFile(back, file, read, 1, fkSfc), 0);
        int markers = 0, texts = 0;
        // The parts of one point may lie on different layers, so they are added up over all of
        // them.
        for (int l = 0; l < 256; ++l) {
            markers += read.GetLayerDataCount(ftMarker, 0, false, static_cast<std::uint8_t>(l));
            texts += read.GetLayerDataCount(ftText, 0, false, static_cast<std::uint8_t>(l));
        }
        if (display == 2) {
            EXPECT_EQ(markers + texts, 0);  // survey points hidden
            continue;
        }
        // Two marks make up the chosen shape and a third marks the point itself.
        EXPECT_EQ(markers, 3);
        EXPECT_EQ(texts, 2);
        const TWexMarker* m = nullptr;
        for (int l = 0; l < 256 && !m; ++l)
            if (read.GetLayerDataCount(ftMarker, 0, false, static_cast<std::uint8_t>(l)))
                m = static_cast<const TWexMarker*>(read.GetLayerData(ftMarker, 0, 0, static_cast<std::uint8_t>(l)));
        ASSERT_NE(m, nullptr);
        // Written from its survey coordinates, read back where it stands on the paper.
        EXPECT_NEAR(m->Position.X, 130, 1e-3);
        EXPECT_NEAR(m->Position.Y, 140, 1e-3);
    }
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// A land lot holds no corners of its own but refers to survey points, and has to leave as a closed
// polyline through them.
TEST(WexSxfWrite, LandLotOutlineThroughItsCorners) {
    const std::string dir = ScratchFolder("sxf_lot");
    TWexCanvas canvas;
    TSurveySeting& s = canvas.GetSurveySetting(15);
    s.KindShow.fill(1);
    // These are plain pointers to figures owned by the canvas. They stay valid as long as the
    // canvas keeps the points, since moving a unique_ptr does not move the object.
    std::vector<TWexSurvey*> corners;
    const TCood at[] = {{10, 10, 0}, {50, 10, 0}, {30, 40, 0}};
    for (int n = 0; n < 3; ++n) {
        TSurveyPtStruct p;
        p.Number = n + 1;
        p.Position = at[n];
        auto figure = TWexSurvey::Create(Props(15, 0), p, &s, false);
        // Taken before the move below, after which the local pointer is empty.
        corners.push_back(figure.get());
        canvas.AddData(std::move(figure), false);
    }
    TKakutiStruct lot;
    lot.LotName = "一番";
    canvas.AddData(TWexKakuti::Create(Props(15, 0, 0x0000FF), lot, corners, &s, true), false);
    Write(canvas, dir + "lot.sfc", Options());
    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadSxfFile(back, dir + "lot.sfc", read, 1, fkSfc), 0);
    ASSERT_EQ(read.GetLayerDataCount(ftPolyline, 15, false, 0), 1);
    const auto& outline = *static_cast<const TWexPolyline*>(read.GetLayerData(ftPolyline, 15, 0, 0));
    ASSERT_EQ(outline.GetPointCount(), 4);  // closed
    std::vector<std::pair<double, double>> points;
    // Only the first three points are taken, the fourth being the one that closes the outline.
    // They are sorted because the starting corner and the sense of rotation are not part of what
    // is promised.
    for (int i = 0; i < 3; ++i) points.emplace_back(outline.GetPoint(i).X, outline.GetPoint(i).Y);
    std::sort(points.begin(), points.end());
    EXPECT_EQ(points, (std::vector<std::pair<double, double>>{{10, 10}, {30, 40}, {50, 10}}));
    EXPECT_EQ(outline.Color, 0x0000FF);
}

// A lot's name with a base point goes out as a label whose leader reaches the base point.
TEST(WexSxfWrite, LandLotNameWithABasePointIsALabel) {
    const std::string dir = ScratchFolder("sxf_lot_label");
    TWexCanvas canvas;
    TSurveySeting& s = canvas.GetSurveySetting(15);
    s.KindShow.fill(1);
    s.AreaLabelShow.fill(1);
    // The names can only be written with a text setting, so each of the label settings is given a
    // font and size.
    for (auto& t : s.AreaLabelSettings) t.Base = TCharSetBase{1, 25, 25, 0, "ＭＳ ゴシック", 0};
    std::vector<TWexSurvey*> corners;
    const TCood at[] = {{10, 10, 0}, {50, 10, 0}, {30, 40, 0}};
    for (int n = 0; n < 3; ++n) {
        TSurveyPtStruct p;
        p.Number = n + 1;
        p.Position = at[n];
        auto figure = TWexSurvey::Create(Props(15, 0), p, &s, false);
        corners.push_back(figure.get());
        canvas.AddData(std::move(figure), false);
    }
    // Alignment 0 leaves the name as plain text, whereas 4 ties it to the base point. The second
    // text of the lot is the same in both and must appear either way.
    for (const std::uint8_t align : {0, 4}) {
        TKakutiStruct lot;
        lot.LotName = "二番";
        lot.Text1 = "畑";
        lot.BaseAlign = align;
        lot.BasePoint = MakeCood(30, 20, 0);
        lot.BaseArrow = TArrowRecord{3, 2, 0};
        lot.TextPos = {MakeCood(60, 30, 0), MakeCood(60, 25, 0), MakeCood(60, 20, 0), MakeCood(60, 15, 0)};
        auto kakuti = TWexKakuti::Create(Props(15, 0, 0x0000FF), lot, corners, &s, false);
        canvas.AddData(std::move(kakuti), false);
        const std::string file = dir + "lot" + std::to_string(align) + ".sfc";
        Write(canvas, file, Options());
        // Both lots would otherwise be on the canvas during the second write, and the texts found
        // there could stem from the first one.
        canvas.GetLayerData(ftSurveyArea, 15, 0, 0)->SetState(kStateDeleted);  // the next round writes its own
        TWexFileCtrl back;
        TWexCanvas read;
        ASSERT_EQ(ReadSxfFile(back, file, read, 1, fkSfc), 0);
        std::vector<std::string> texts;
        const TWexLabel* label = nullptr;
        for (int i = 0; i < read.GetLayerDataCount(ftText, 15, false, 0); ++i) {
            const auto* t = static_cast<const TWexText*>(read.GetLayerData(ftText, 15, i, 0));
            texts.push_back(t->Text);
            // A label is also of kind ftText, so it is recognised by its subkind; the pointer
            // stays null when there is none.
            if (t->SubKind == kTextLabel) label = static_cast<const TWexLabel*>(t);
        }
        EXPECT_NE(std::find(texts.begin(), texts.end(), "二番"), texts.end()) << int(align);
        EXPECT_NE(std::find(texts.begin(), texts.end(), "畑"), texts.end()) << int(align);
        if (align == 0) {
            EXPECT_EQ(label, nullptr);
            continue;
        }
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Text, "二番");
        ASSERT_EQ(label->GetLeaderPointCount(), 2);
        bool reaches = false;
        // Any of the leader's points may be the one at the base point, so the test does not depend
        // on the direction in which the leader is stored.
        for (const TCood& p : label->LeaderPoints) reaches = reaches || (std::fabs(p.X - 30) < 1e-6 && std::fabs(p.Y - 20) < 1e-6);
        EXPECT_TRUE(reaches);
    }
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// A clothoid can be described from either end, so comparing records field by field would be too
// strict. The curve itself is compared instead: its two ends first, then the points along it.
TEST(WexSxfRoundTrip, ClothoidsFromVersion3) {
    const std::string dir = ScratchFolder("sxf_clothoid");
    // Given from its end (direction 0, A negative) it is the clockwise record.
    for (const std::uint8_t direction : {1, 0}) {
        TWexCanvas canvas;
        canvas.AddData(TWexSpline::CreateClothoid(Props(15, 0), MakeCood(10, 5, 0), MakeCood(50, 20, 0), 60, 150, 80, 1,
                                                  direction),
                       false);
        // Refers to the figure inside the canvas, whose ends and curve points were worked out on
        // creation; these serve as the expected values.
        const auto& written = *static_cast<const TWexSpline*>(canvas.GetLayerData(ftSpline, 15, 0, 0));
        const std::string file = dir + "clothoid" + std::to_string(direction) + ".sfc";
        Write(canvas, file, Options("3.1"));
        const TFileContents f = ReadContents(file);
        EXPECT_EQ(std::count(f.sheetFeatures.begin(), f.sheetFeatures.end(), "CLOTHOID"), 1);
        TWexFileCtrl back;
        TWexCanvas read;
        ASSERT_EQ(ReadSxfFile(back, file, read, 1, fkSfc), 0);
        ASSERT_EQ(read.GetLayerDataCount(ftSpline, 15, false, 0), 1);
        const auto& c = *static_cast<const TWexSpline*>(read.GetLayerData(ftSpline, 15, 0, 0));
        EXPECT_EQ(c.SplineKind, skClothoid);
        // Only the magnitude is compared, because the sign depends on the end from which the curve
        // is described.
        EXPECT_NEAR(std::fabs(c.A), std::fabs(written.A), 1e-6);
        ASSERT_GE(c.GetCurvePointCount(), 2);
        // The same curve between the written one's two ends, whichever end it is given from.
        const TCood a0 = written.Vertices[0], a1 = written.Vertices[1];
        TCood b0 = c.GetCurvePoint(0), b1 = c.GetCurvePoint(c.GetCurvePointCount() - 1);
        // If the first point read is farther from the written start than the last one, the curve
        // was read the other way round and its ends are exchanged before comparing.
        if (std::hypot(b0.X - a0.X, b0.Y - a0.Y) > std::hypot(b1.X - a0.X, b1.Y - a0.Y)) std::swap(b0, b1);
        EXPECT_NEAR(b0.X, a0.X, 1e-3) << int(direction);
        EXPECT_NEAR(b0.Y, a0.Y, 1e-3) << int(direction);
        EXPECT_NEAR(b1.X, a1.X, 1e-3) << int(direction);
        EXPECT_NEAR(b1.Y, a1.Y, 1e-3) << int(direction);
        // And the curve itself: both sample it at the same lengths, so every point read is
        // a point of the written curve.
        ASSERT_GT(written.GetCurvePointCount(), 10) << int(direction);
        ASSERT_EQ(c.GetCurvePointCount(), written.GetCurvePointCount()) << int(direction);
        for (int i = 0; i < c.GetCurvePointCount(); ++i) {
            // Every point read is matched with its nearest written point, which works for both
            // directions of travel. The search is quadratic, which is acceptable for the points of
            // one curve.
            double nearest = 1e9;
            for (int k = 0; k < written.GetCurvePointCount(); ++k)
                nearest = std::min(nearest, CoodDistance(c.GetCurvePoint(i), written.GetCurvePoint(k)));
            EXPECT_LT(nearest, 1e-3) << int(direction) << " point " << i;
        }
    }
    // Version 2.0 has no clothoid: it goes out as the polyline of its points.
    for (const auto& [version, direction] : {std::pair{"2.0", 1}, std::pair{"2.0", 0}}) {
        TWexCanvas canvas;
        canvas.AddData(TWexSpline::CreateClothoid(Props(15, 0), MakeCood(0, 0, 0), MakeCood(50, 0, 0), 60, 0, 80, 1,
                                                  static_cast<std::uint8_t>(direction)),
                       false);
        Write(canvas, dir + "points.sfc", Options(version));
        const TFileContents f = ReadContents(dir + "points.sfc");
        EXPECT_EQ(std::count(f.sheetFeatures.begin(), f.sheetFeatures.end(), "CLOTHOID"), 0) << version;
        EXPECT_EQ(std::count(f.sheetFeatures.begin(), f.sheetFeatures.end(), "POLYLINE"), 1) << version;
    }
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// One text figure is split into runs wherever an escape changes the style, and each run leaves as
// a text of its own. Two lines with three escapes give four texts.
TEST(WexSxfWrite, MultiLineTextAsRunsWithTheirEscapes) {
    const std::string dir = ScratchFolder("sxf_multitext");
    TWexCanvas canvas;
    TMultiTextStruct data;
    data.Size = 25;
    data.FontName = "ＭＳ ゴシック";
    // S40 sets the height to 40 tenths, C255 the colour to 255, which is red, and U switches the
    // underline on. The literal is broken after the escape character because C, 2 and 5 are hex
    // digits and would otherwise be taken into the \x escape; S and U need no such break.
    std::vector<TMultiTextLine> lines{{"AB", MakeCood(10, 50, 0)},
                                      {"CD\x1bS40;EF\x1b" "C255;\x1bU;GH", MakeCood(10, 40, 0)}};
    canvas.AddData(std::make_unique<TWexMultiText>(Props(15, 0), data, lines), false);
    Write(canvas, dir + "multi.sfc", Options());
    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadSxfFile(back, dir + "multi.sfc", read, 1, fkSfc), 0);
    std::vector<std::string> texts;
    for (int i = 0; i < read.GetLayerDataCount(ftText, 15, false, 0); ++i)
        texts.push_back(static_cast<const TWexText*>(read.GetLayerData(ftText, 15, i, 0))->Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"AB", "CD", "EF", "GH"}));
    // Stops here if the number is wrong, as the figures are fetched by index next.
    ASSERT_EQ(texts.size(), 4u);
    const auto* cd = static_cast<const TWexText*>(read.GetLayerData(ftText, 15, 1, 0));
    const auto* ef = static_cast<const TWexText*>(read.GetLayerData(ftText, 15, 2, 0));
    const auto* gh = static_cast<const TWexText*>(read.GetLayerData(ftText, 15, 3, 0));
    EXPECT_NEAR(cd->Position.X, 10, 1e-6);
    EXPECT_GT(ef->Position.X, cd->Position.X);  // the next run starts where the last ended
    EXPECT_NEAR(ef->CharHeight, 4.0, 0.05);
    EXPECT_EQ(gh->Color, 0x0000FF);
    EXPECT_EQ(read.GetLayerDataCount(ftLine, 15, false, 0), 1);  // the underlined run
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// A table is written as lines for its borders and texts for its cells. The counts show that a
// border can be left out singly and that a cell's line break gives two texts.
TEST(WexSxfWrite, CellTableBordersAndTexts) {
    const std::string dir = ScratchFolder("sxf_cells");
    TWexCanvas canvas;
    // Two rows with heights 8 and 6 and two columns with widths 10 and 20. The table hangs from
    // (0, 100) downwards, so the second row lies between 92 and 86.
    std::vector<TCellRow> rows(2, TCellRow(2));
    for (auto& row : rows)
        for (auto& cell : row) cell.Borders.fill(TCellBorder{1, 1, 1, 0});
    rows[0][0].Text = "上\r\n下";
    rows[0][0].TextSetting.Base = TCharSetBase{1, 20, 20, 0, "ＭＳ ゴシック", 0};
    rows[0][0].TextSetting.Alignment = 7;
    rows[1][1].Text = "右";
    rows[1][1].TextSetting.Base = TCharSetBase{1, 20, 20, 0, "ＭＳ ゴシック", 0x0000FF};
    rows[1][1].TextSetting.Alignment = 3;
    rows[1][0].Borders[0].Style = 0;  // no left border
    canvas.AddData(std::make_unique<TWexCellTable>(Props(15, 0), rows, 2, std::vector<double>{8, 6},
                                                   std::vector<double>{10, 20}, MakeCood(0, 100, 0), 0, 1),
                   false);
    Write(canvas, dir + "cells.sfc", Options());
    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadSxfFile(back, dir + "cells.sfc", read, 1, fkSfc), 0);
    // Rows: top, left, right of every cell, the bottom of the last row; one left missing.
    EXPECT_EQ(read.GetLayerDataCount(ftLine, 15, false, 0), 6 + 8 - 1);
    std::vector<std::string> texts;
    for (int i = 0; i < read.GetLayerDataCount(ftText, 15, false, 0); ++i)
        texts.push_back(static_cast<const TWexText*>(read.GetLayerData(ftText, 15, i, 0))->Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"上", "下", "右"}));
    const auto* right = static_cast<const TWexText*>(read.GetLayerData(ftText, 15, 2, 0));
    // Widths 10 + 20 = 30; alignment 3 puts the text's base point at the right edge.
    EXPECT_NEAR(right->Position.X, 30, 1e-6);  // the right edge of the second column
    EXPECT_EQ(right->Color, 0x0000FF);
    EXPECT_LT(right->Position.Y, 100 - 8);  // in the second row
}

// A merged cell draws its borders round all it covers and places its text in that whole.
TEST(WexSxfWrite, MergedCellsReachOverTheirSpans) {
    const std::string dir = ScratchFolder("sxf_merged");
    TWexCanvas canvas;
    std::vector<TCellRow> rows(2, TCellRow(2));
    for (auto& row : rows)
        for (auto& cell : row) {
            cell.Borders.fill(TCellBorder{1, 1, 1, 0});
            cell.Borders[4].Style = cell.Borders[5].Style = 0;
            // All cells are hidden at first and only the covering one is shown again below, so the
            // other three add neither borders nor texts.
            cell.Shown = 0;
        }
    rows[0][0].Shown = 1;
    // A span counts the further columns or rows: 1 means that the cell covers two of them, so here
    // it covers the whole table.
    rows[0][0].ColSpan = 1;
    rows[0][0].RowSpan = 1;
    rows[0][0].Text = "全";
    rows[0][0].TextSetting.Base = TCharSetBase{1, 20, 20, 0, "ＭＳ ゴシック", 0};
    rows[0][0].TextSetting.Alignment = 3;
    canvas.AddData(std::make_unique<TWexCellTable>(Props(15, 0), rows, 2, std::vector<double>{8, 6},
                                                   std::vector<double>{10, 20}, MakeCood(0, 100, 0), 0, 1),
                   false);
    Write(canvas, dir + "merged.sfc", Options());
    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadSxfFile(back, dir + "merged.sfc", read, 1, fkSfc), 0);
    // A multiset is used because the order of the four sides is not fixed while equal lengths have
    // to be counted twice.
    std::multiset<long> lengths;
    for (int i = 0; i < read.GetLayerDataCount(ftLine, 15, false, 0); ++i)
        lengths.insert(std::lround(static_cast<const TWexLine*>(read.GetLayerData(ftLine, 15, i, 0))->GetLength()));
    // The heights 8 + 6 give 14 and the widths 10 + 20 give 30. Borders of the single cell would
    // be 8 and 10 long.
    EXPECT_EQ(lengths, (std::multiset<long>{14, 14, 30, 30}));
    ASSERT_EQ(read.GetLayerDataCount(ftText, 15, false, 0), 1);
    const auto* text = static_cast<const TWexText*>(read.GetLayerData(ftText, 15, 0, 0));
    EXPECT_NEAR(text->Position.X, 30, 1e-6);
    EXPECT_LT(text->Position.Y, 100 - 8);  // at the bottom of the second row
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// A hatch made of a user's own symbols has no counterpart in the file, so its generated figures
// are written one by one and no hatch feature appears.
TEST(WexSxfWrite, SymbolHatchesAreDrawnOut) {
    const std::string dir = ScratchFolder("sxf_symbol_hatch");
    TWexCanvas canvas;
    THatchSymbols symbols;
    // Y grows upwards, so the top left corner of this unit square is (0, 1) and the bottom right
    // one (1, 0).
    symbols.Extent = TBoundsRect{MakeCood(0, 1, 0), MakeCood(1, 0, 0)};
    // The symbol is a single line, so each generated copy must turn into one LINE, and the two
    // counts can be compared directly.
    symbols.Figures.push_back(std::make_unique<TWexLine>(Props(15, 0), MakeCood(0, 0, 0), MakeCood(1, 1, 0), nullptr,
                                                         nullptr));
    THatchStruct pattern;
    pattern.Kind = wex_Symbol;
    pattern.Spacings = {5, 5, 0, 0};
    pattern.Angles = {0, 0, kPi / 2, 0};
    pattern.BasePoints[1] = MakeCood(1, 1, 0);
    auto hatch = TWexHatch::CreateFromSymbols(Props(15, 0), Square(0, 0, 20), &symbols, pattern, "mine");
    ASSERT_GT(hatch->GetHatchLineCount(), 0);
    // Taken before the hatch is moved into the canvas, since the local pointer is empty
    // afterwards. Checking for more than 0 first keeps the comparison below from holding with
    // nothing drawn.
    const int generated = hatch->GetHatchLineCount();
    canvas.AddData(std::move(hatch), false);
    Write(canvas, dir + "symbol.sfc", Options());
    const TFileContents f = ReadContents(dir + "symbol.sfc");
    EXPECT_EQ(std::count(f.sheetFeatures.begin(), f.sheetFeatures.end(), "LINE"), generated);
    EXPECT_EQ(std::count(f.sheetFeatures.begin(), f.sheetFeatures.end(), "FILL_AREA_STYLE_HATCHING"), 0);
    // And its boundary, side by side.
    EXPECT_EQ(std::count(f.sheetFeatures.begin(), f.sheetFeatures.end(), "POLYLINE"), 4);
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// A file of the reader's tests written through the engine directly: opened as version
// 3.1 with its layers (name and shown flag).
void OpenEngineFile(platform::sxf::SxfEngine& E, const std::string& Path,
                    std::initializer_list<std::pair<const char*, int>> Layers = {{"L", 1}}) {
    using namespace platform::sxf;
    char a[kTextSize] = "a", o[kTextSize] = "o", t[kTextSize] = "t", v[kTextSize] = "3.1";
    // The assertion macros return from this function only, which is why these helpers return void;
    // the calling test goes on with its next line.
    ASSERT_EQ(E.Open(Path.c_str(), kAccessWrite, 1e-6, 1e-6, 0.001, 2, kFeatureModeFile, a, o, t, v), 0);
    for (const auto& [name, shown] : Layers) {
        LayerStruct layer{};
        std::strcpy(layer.name, name);
        // A flag of 0 makes a hidden layer. Features refer to a layer by its place in this table
        // counted from 1, so with "shown" and "hidden" the hidden one is 2.
        layer.lflag = shown;
        ASSERT_GT(E.WriteTable(kTableLayer, &layer), 0);
    }
}

// A landscape A3 sheet, whose features follow.
void WriteA3Sheet(platform::sxf::SxfEngine& E) {
    // Zero-filled, so fields not set here reach the engine as 0. All definitions and composite
    // curves have to be written before this call, as what follows belongs to the sheet.
    platform::sxf::SheetStruct sheet{};
    std::strcpy(sheet.name, "A3");
    sheet.type = 3;
    sheet.orient = 1;
    ASSERT_GE(E.WriteAssemblyName(platform::sxf::kAssemblySheet, &sheet), 0);
}

// A closed square of the side from (X, Y), black, continuous, width code 1.
platform::sxf::PolylineStruct SquareFeature(int Layer, double X, double Y, double Side) {
    platform::sxf::PolylineStruct square{};
    // Layer 0 stands for a feature that lies on no layer, as used for the outlines of composite
    // curves.
    square.layer = Layer;
    square.color = 1;
    square.type = 1;
    square.line_width = 1;
    // Five points with the first repeated, as number says; the outline is closed by the points
    // themselves.
    square.x = {X, X, X + Side, X + Side, X};
    square.y = {Y, Y + Side, Y + Side, Y, Y};
    square.number = 5;
    return square;
}

// A file written through the engine directly: one layer, Parts part figures of a line
// each, placed at ratio 1 / (p + 2), and the sheet given.
void WriteEngineFile(const std::string& Path, const platform::sxf::SheetStruct& Sheet, int Parts) {
    using namespace platform::sxf;
    SxfEngine e;
    OpenEngineFile(e, Path);
    // Definitions come before the sheet and placements after it. The two loops are linked only
    // through the name, so both must format it in the same way.
    for (int p = 0; p < Parts; ++p) {
        SfigorgStruct part{};
        std::snprintf(part.name, sizeof part.name, "part%d", p);
        // Flag 1 marks a part figure; a composite figure's definition uses 3.
        part.flag = 1;
        ASSERT_GE(e.WriteAssemblyName(kAssemblySymbol, &part), 0);
        LineStruct line{1, 1, 1, 1, 0, 0, 100, 100};
        ASSERT_GE(e.WriteNextFeature("LINE", &line), 0);
    }
    ASSERT_GE(e.WriteAssemblyName(kAssemblySheet, &Sheet), 0);
    for (int p = 0; p < Parts; ++p) {
        SfigLocateStruct place{};
        std::snprintf(place.name, sizeof place.name, "part%d", p);
        // The ratios run from 1/2 for the first part to 1/18 for the seventeenth. They are all
        // different because part figures of equal scale would share a group.
        place.ratio_x = place.ratio_y = 1.0 / (p + 2);
        ASSERT_GE(e.WriteNextFeature("SFIG_LOCATE", &place), 0);
    }
    ASSERT_EQ(e.Close(), 0);
}

// Looks at two choices the reader has to make for a foreign file: the paper for a sheet it cannot
// take over directly, and the group for each part figure.
TEST(WexSxfRead, SheetsGivePapersAndPartFiguresTakeGroupsInTurn) {
    const std::string dir = ScratchFolder("sxf_sheets");
    struct Case {
        const char* name;
        int type, orient, x, y;
        TPaperSize paper;
    } cases[] = {
        {"A3", 3, 1, 0, 0, A3},     {"A3", 3, 0, 0, 0, A2},  // portrait: the next larger landscape paper
        {"A0", 0, 0, 0, 0, A2A},    {"free", 9, 1, 500, 300, A2},
        {"free", 9, 1, 5000, 100, A5A},
    };
    int n = 0;
    for (const auto& c : cases) {
        platform::sxf::SheetStruct sheet{};
        std::strcpy(sheet.name, c.name);
        sheet.type = c.type;
        sheet.orient = c.orient;
        sheet.x = c.x;
        sheet.y = c.y;
        const std::string file = dir + "sheet" + std::to_string(n++) + ".sfc";
        // No part figures are needed here, only the sheet's record.
        WriteEngineFile(file, sheet, 0);
        TWexFileCtrl back;
        TWexCanvas read;
        ASSERT_EQ(ReadSxfFile(back, file, read, 1, fkSfc), 0) << file;
        EXPECT_EQ(read.GetPaperSize(), c.paper) << c.name << " " << c.type << " " << c.orient;
    }
    // Seventeen part figures of as many scales: groups 0 .. 14 in turn, then group 15 for
    // the rest.
    platform::sxf::SheetStruct sheet{};
    std::strcpy(sheet.name, "A1");
    sheet.type = 1;
    sheet.orient = 1;
    WriteEngineFile(dir + "parts.sfc", sheet, 17);
    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadSxfFile(back, dir + "parts.sfc", read, 1, fkSfc), 0);
    for (int g = 0; g < 15; ++g) {
        EXPECT_EQ(read.GetGroupDataCount(ftLine, static_cast<std::uint8_t>(g), false), 1) << g;
        EXPECT_NEAR(read.GetGroupScale(static_cast<std::uint8_t>(g)), 1.0 / (g + 2), 1e-12) << g;
        EXPECT_EQ(back.FileParams.GroupNames[g], "part" + std::to_string(g));
    }
    // Parts 15 and 16 find no group of their own left, so their lines end up together in the
    // sheet's group.
    EXPECT_EQ(read.GetGroupDataCount(ftLine, 15, false), 2);
    EXPECT_EQ(back.FileParams.GroupNames[15], "表記要素");
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// An image figure goes out as a raster group with its frame and a JPEG beside the SFC
// file; read back, the picture stands in its frame again, also in survey coordinates.
TEST(WexSxfRoundTrip, ImagesAsRasterGroupsWithTheirPictures) {
    const std::string dir = ScratchFolder("sxf_raster");
    // The picture has to be on disk before a figure can name it; the export then converts it into
    // a file beside the drawing.
    platform::vcl::TBitmap picture;
    picture.SetSize(8, 4);
    picture.SaveToFile(dir + "photo.bmp");
    for (const std::uint8_t coord : {0, 1}) {
        TWexCanvas canvas;
        canvas.SetGroupScale(0, 0.01);
        canvas.GetSurveySetting(0).PaperOrigin = MakeCood(5, 5, 0);
        TImageStruct record;
        // The frame is 40 wide and 20 high. The top has the larger Y, and exchanging the two
        // corners would turn the picture over.
        record.TopLeft = MakeCood(20, 60, 0);
        record.BottomRight = MakeCood(60, 40, 0);
        record.FileName = dir + "photo.bmp";
        canvas.AddData(canvas.CreateImageFigure(Props(0, 0), record), false);
        const std::string file = dir + "raster" + std::to_string(coord) + ".sfc";
        Write(canvas, file, Options("3.1", coord));
        // The picture's name is the drawing's name without its extension, a hyphen and a number
        // starting at 0.
        EXPECT_TRUE(std::filesystem::exists(dir + "raster" + std::to_string(coord) + "-0.jpg"));
        TWexFileCtrl back;
        TWexCanvas read;
        ASSERT_EQ(ReadSxfFile(back, file, read, 1, fkSfc), 0);
        ASSERT_EQ(read.GetGroupDataCount(ftImage, 0, false), 1) << int(coord);
        const TWexImage* image = nullptr;
        for (int l = 0; l < 256 && !image; ++l)
            if (read.GetLayerDataCount(ftImage, 0, false, static_cast<std::uint8_t>(l)))
                image = static_cast<const TWexImage*>(read.GetLayerData(ftImage, 0, 0, static_cast<std::uint8_t>(l)));
        ASSERT_NE(image, nullptr);
        EXPECT_NEAR(image->TopLeft.X, 20, 1e-6) << int(coord);
        EXPECT_NEAR(image->TopLeft.Y, 60, 1e-6) << int(coord);
        EXPECT_NEAR(image->BottomRight.X, 60, 1e-6) << int(coord);
        EXPECT_NEAR(image->BottomRight.Y, 40, 1e-6) << int(coord);
    }
    // Version 2.0 keeps one raster, as a TIFF named after the SXF file.
    TWexCanvas canvas;
    // Two images are placed, at X 0 and 100, so that the limit of one raster becomes visible: a
    // single image is expected back.
    for (double x : {0.0, 100.0}) {
        TImageStruct record;
        record.TopLeft = MakeCood(x, 60, 0);
        record.BottomRight = MakeCood(x + 40, 40, 0);
        record.FileName = dir + "photo.bmp";
        canvas.AddData(canvas.CreateImageFigure(Props(15, 0), record), false);
    }
    Write(canvas, dir + "v2.sfc", Options("2.0"));
    EXPECT_TRUE(std::filesystem::exists(dir + "v2.tif"));
    // The JPEG naming of the newer version must not appear next to the TIFF.
    EXPECT_FALSE(std::filesystem::exists(dir + "v2-0.jpg"));
    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadSxfFile(back, dir + "v2.sfc", read, 1, fkSfc), 0);
    EXPECT_EQ(read.GetGroupDataCount(ftImage, 15, false), 1);
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// An externally defined symbol of no symbol list becomes a composite figure holding the
// symbol's name at its place.
// Character sizes come from the record's box; a text without characters keeps the
// record's height in either direction (width 3 mm, height 5 mm, spacing 1 mm).
TEST(WexSxfRead, TextSizesFromTheRecordsBox) {
    using namespace platform::sxf;
    const std::string dir = ScratchFolder("sxf_text_sizes");
    // The sizes expected are in tenths of a millimetre, while the record's box below is given in
    // whole millimetres. For "ABCD" across, 10 x 1.5 / 4 = 3.75 rounds to 4 and is doubled to 8;
    // downwards, 10 x 3.5 / 4 = 8.75 rounds to 9.
    struct Case {
        const char* text;
        int direct;
        int width, height, spacing;
        std::uint8_t vertical;
    };
    const Case cases[] = {
        {"", 1, 50, 50, 10, 0},
        {"", 2, 30, 50, 10, 1},
        {"ABCD", 1, 2 * 4, 50, 10, 0},   // 2 x N(10 x (3 - 3 x 0.5) / 4)
        {"ABCD", 2, 30, 9, 10, 1},       // N(10 x (5 - 3 x 0.5) / 4)
    };
    for (const Case& c : cases) {
        // Direction and text length make the name unique, for example text10.sfc for the empty
        // horizontal text and text24.sfc for the vertical one with characters.
        const std::string file = dir + "text" + std::to_string(c.direct) + std::to_string(std::strlen(c.text)) + ".sfc";
        {
            // The block ends the engine's life before the file is read again.
            SxfEngine e;
            OpenEngineFile(e, file);
            WriteA3Sheet(e);
            TextStruct t{};
            t.layer = 1;
            t.color = 1;
            t.font = 1;
            std::strcpy(t.str, c.text);
            t.text_x = 10;
            t.text_y = 20;
            t.height = 5;
            t.width = 3;
            t.spc = 1;
            t.b_pnt = 1;
            // Direction 2 is vertical text. The box stays the same, so only this value decides
            // which of its sides is divided among the characters.
            t.direct = c.direct;
            ASSERT_GE(e.WriteNextFeature("TEXT", &t), 0);
            ASSERT_EQ(e.Close(), 0);
        }
        TWexFileCtrl back;
        TWexCanvas read;
        ASSERT_EQ(ReadSxfFile(back, file, read, 1, fkSfc), 0);
        ASSERT_EQ(read.GetLayerDataCount(ftText, 15, false, 0), 1) << c.text << c.direct;
        TTextSeting s;
        // Asks the figure for its setting in the same form in which texts are created, which gives
        // whole tenths instead of millimetres.
        static_cast<const TWexText*>(read.GetLayerData(ftText, 15, 0, 0))->GetTextSetting(s);
        EXPECT_EQ(s.Base.Width, c.width) << c.text << c.direct;
        EXPECT_EQ(s.Base.Height, c.height) << c.text << c.direct;
        EXPECT_EQ(s.Base.Spacing, c.spacing) << c.text << c.direct;
        EXPECT_EQ(s.Vertical, c.vertical) << c.text << c.direct;
    }
}

// When a symbol is not known, its name is shown at its place, so the drawing still tells that
// something stood there.
TEST(WexSxfRead, UnknownExternalSymbolStandsAsItsName) {
    using namespace platform::sxf;
    const std::string dir = ScratchFolder("sxf_ext_symbol");
    {
        SxfEngine e;
        OpenEngineFile(e, dir + "symbol.sfc");
        WriteA3Sheet(e);
        ExternallyDefinedSymbolStruct s{};
        s.layer = 1;
        // The flag says that the symbol brings its own colour, and the text made from the name
        // must take that colour.
        s.color_flag = 1;
        s.color = 2;
        std::strcpy(s.name, "no_such_symbol");
        s.start_x = 30;
        s.start_y = 40;
        s.scale = 1;
        ASSERT_GE(e.WriteNextFeature("EXTERNALLY_DEFINED_SYMBOL", &s), 0);
        ASSERT_EQ(e.Close(), 0);
    }
    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadSxfFile(back, dir + "symbol.sfc", read, 1, fkSfc), 0);
    ASSERT_EQ(read.GetLayerDataCount(ftSfigloc, 15, false, 0), 1);
    const auto& c = *static_cast<const TWexSfigloc*>(read.GetLayerData(ftSfigloc, 15, 0, 0));
    EXPECT_EQ(c.SfigName, "no_such_symbol");
    EXPECT_NEAR(c.Point1.X, 30, 1e-6);
    ASSERT_EQ(c.GetChildCount(), 1);
    ASSERT_EQ(c.GetChild(0)->Kind, ftText);
    EXPECT_EQ(static_cast<const TWexText*>(c.GetChild(0))->Text, "no_such_symbol");
    EXPECT_EQ(c.GetChild(0)->Color, 0x0000FF);  // colour code 2, red
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// A brick hatch goes out as tiles of the standard brick symbol and comes back as a
// symbol hatch of that symbol with the tile's pitches.
TEST(WexSxfRoundTrip, BrickHatchAsTiles) {
    const std::string dir = ScratchFolder("sxf_tiles");
    TWexCanvas canvas;
    THatchStruct pattern;
    pattern.Kind = wex_Renga;
    pattern.LineCount = 2;
    pattern.Spacings = {3, 6, 0, 0};
    pattern.Angles = {0.25, 0.25 + kPi / 2, 0, 0};
    pattern.Colors = {0x00FF00, 0, 0, 0};
    canvas.AddData(TWexHatch::Create(Props(15, 0), Square(0, 0, 30), pattern, ""), false);
    Write(canvas, dir + "tiles.sfc", Options());
    const TFileContents f = ReadContents(dir + "tiles.sfc");
    EXPECT_EQ(std::count(f.sheetFeatures.begin(), f.sheetFeatures.end(), "FILL_AREA_STYLE_TILES"), 1);
    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadSxfFile(back, dir + "tiles.sfc", read, 1, fkSfc), 0);
    ASSERT_EQ(read.GetLayerDataCount(ftHatch, 15, false, 0), 1);
    const auto& h = *static_cast<const TWexHatch*>(read.GetLayerData(ftHatch, 15, 0, 0));
    // The kind changes on the way: a brick pattern goes out, but the reader sees only tiles of a
    // symbol.
    EXPECT_EQ(h.Pattern.Kind, wex_Symbol);
    EXPECT_EQ(h.PatternName, "sxf_hatch_style_7_symbol");
    EXPECT_NEAR(h.Pattern.Spacings[0], 6, 1e-9);   // pitch 1: the spacing of line 1
    EXPECT_NEAR(h.Pattern.Spacings[1], 6, 1e-9);   // pitch 2: twice the spacing of line 0
    EXPECT_NEAR(h.Pattern.Angles[0], 0.25, 1e-9);
    EXPECT_NEAR(h.Pattern.BasePoints[1].X, 0.03, 1e-12);  // scale: line 1 / 200
    EXPECT_NEAR(h.Pattern.BasePoints[1].Y, 0.03, 1e-12);  // line 0 / 100
    EXPECT_EQ(h.Pattern.Colors[0], 0x00FF00);
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// A fill inside a composite figure needs its boundary curve as well as the definition, so this
// covers the nesting of the two. The area must return as a member and at its old place.
TEST(WexSxfRoundTrip, CompositeFigureWithAFilledArea) {
    const std::string dir = ScratchFolder("sxf_composite_fill");
    TWexCanvas canvas;
    platform::vcl::TBrush red;
    red.Color = 0x0000FF;
    TWexDataList members;
    // The area's corner coincides with the placement point (40, 40), and its bounds must come back
    // as 40 to 50.
    members.push_back(TWexFillArea::Create(Props(15, 0), Square(40, 40, 10), &red, "", kFillOrdinary, 0));
    const TCood at[] = {MakeCood(40, 40, 0)};
    canvas.AddData(TWexSfigloc::Create(Props(15, 0), 0, "塗り", 1.0, at, std::move(members), false), false);
    Write(canvas, dir + "composite.sfc", Options());
    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadSxfFile(back, dir + "composite.sfc", read, 1, fkSfc), 0);
    ASSERT_EQ(read.GetLayerDataCount(ftSfigloc, 15, false, 0), 1);
    const auto& c = *static_cast<const TWexSfigloc*>(read.GetLayerData(ftSfigloc, 15, 0, 0));
    ASSERT_EQ(c.GetChildCount(), 1);
    ASSERT_EQ(c.GetChild(0)->Kind, ftFillArea);
    TBoundsRect box{};
    c.GetChild(0)->ExtendBounds(box, true);
    EXPECT_NEAR(box.TopLeft.X, 40, 1e-6);
    EXPECT_NEAR(box.BottomRight.X, 50, 1e-6);
    EXPECT_NEAR(box.TopLeft.Y, 50, 1e-6);
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// An externally defined hatch named in the host's hatch settings comes back as the hatch
// they define; one they do not name as a hollow area of that name.
TEST(WexSxfRead, ExternallyDefinedHatchesByTheHostsSettings) {
    using namespace platform::sxf;
    const std::string dir = ScratchFolder("sxf_ext_hatch");
    // The host folder is shared by the whole process, so the old value is kept and put back after
    // reading; otherwise later tests would look for their settings in this scratch folder.
    const std::string saved = HostFolder();
    SetHostFolder(dir);
    // Two sections are defined, one for lines and one for symbols. The third name used below is
    // left out on purpose. The stream closes with the statement, so the reader finds a complete
    // file.
    std::ofstream(dir + "Externally_Defined_Hatch.ini", std::ios::binary)
        << "[lines]\r\nhatch_Type=LineHatch\r\nhatch_number=1\r\nhatch0_spacing=2\r\n"
        << "[symbols]\r\nhatch_Type=SymbolHatch\r\nSymbol_name=sym\r\n";
    {
        SxfEngine e;
        OpenEngineFile(e, dir + "hatch.sfc");
        CompositeCurveStruct curve{1, 1, 1, 1};
        // The number returned for the curve is what each hatch names as its boundary in out_id, so
        // the curve must exist before the sheet is begun. All three hatches share it.
        const int id = e.WriteAssemblyName(kAssemblyCurve, &curve);
        ASSERT_GT(id, 0);
        const PolylineStruct square = SquareFeature(0, 0, 0, 10);
        ASSERT_GE(e.WriteNextFeature("POLYLINE", &square), 0);
        WriteA3Sheet(e);
        for (const char* name : {"lines", "symbols", "unknown"}) {
            ExternallyDefinedHatchStruct h{};
            h.layer = 1;
            std::strcpy(h.name, name);
            h.out_id = id;
            ASSERT_GE(e.WriteNextFeature("EXTERNALLY_DEFINED_HATCH", &h), 0);
        }
        ASSERT_EQ(e.Close(), 0);
    }
    TWexFileCtrl back;
    TWexCanvas read;
    const std::int32_t result = ReadSxfFile(back, dir + "hatch.sfc", read, 1, fkSfc);
    // Restored before the result is looked at, as a failing assertion would leave the test at that
    // point.
    SetHostFolder(saved);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(read.GetLayerDataCount(ftHatch, 15, false, 0), 2);
    const auto& lines = *static_cast<const TWexHatch*>(read.GetLayerData(ftHatch, 15, 0, 0));
    EXPECT_EQ(lines.Pattern.Kind, wex_ExtLine);
    EXPECT_NEAR(lines.Pattern.Spacings[0], 2, 1e-9);
    EXPECT_EQ(static_cast<const TWexHatch*>(read.GetLayerData(ftHatch, 15, 1, 0))->Pattern.Kind, wex_ExtSymbol);
    ASSERT_EQ(read.GetLayerDataCount(ftFillArea, 15, false, 0), 1);
    const auto& hollow = *static_cast<const TWexFillArea*>(read.GetLayerData(ftFillArea, 15, 0, 0));
    EXPECT_EQ(hollow.FillName, "unknown");
    // The boundary is kept with a clear brush and the hatch's name, so nothing is filled in but
    // the area is not lost.
    EXPECT_EQ(hollow.Brush->Style, platform::vcl::bsClear);
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// Every feature of the file as the engine reads it back, with its record: the composite
// curves', the composite-figure definitions' and the sheet's, in file order.
template <class Fn>
void ForEveryFeature(const std::string& Path, Fn&& Visit) {
    using namespace platform::sxf;
    // In contrast to ReadContents, this descends into curves and definitions. The record passed to
    // Visit is released straight after the call, so a visitor must copy what it wants to keep.
    SxfEngine e;
    char a[kTextSize] = {}, o[kTextSize] = {}, t[kTextSize] = {}, v[kTextSize] = {};
    ASSERT_EQ(e.Open(Path.c_str(), kAccessRead, 1e-6, 1e-6, 0, 2, kFeatureModeFile, a, o, t, v), 0);
    // Reads the features of whichever assembly was opened last, up to its end. It has to run after
    // each successful ReadAssemblyName and before the next one.
    const auto features = [&] {
        for (int fend = 0; !fend;) {
            char name[kFeatureNameSize] = {};
            void* r = nullptr;
            if (e.ReadNextFeature(name, &r, &fend) < 0) break;
            Visit(std::string(name), r);
            e.DeleteFeature(name, r);
        }
    };
    // Curves come first, then definitions, and the sheet below, matching the order in which such a
    // file is written.
    for (const int kind : {kAssemblyCurve, kAssemblySymbol}) {
        for (int end = 0; !end;) {
            void* d = nullptr;
            if (e.ReadAssemblyName(kind, &d, &end) < 0) break;
            e.DeleteAssembly(kind, d);
            features();
        }
    }
    void* sheet = nullptr;
    int end = 0;
    if (e.ReadAssemblyName(kAssemblySheet, &sheet, &end) >= 0) {
        e.DeleteAssembly(kAssemblySheet, sheet);
        features();
    }
    e.Close();
}

// How often the SFC text holds an instance of the feature (its name followed by "(").
int CountInText(const std::string& Path, const std::string& Feature) {
    const std::string text = FileBytes(Path);
    int n = 0;
    // The leading "= " is essential: without it, "line_feature(" would also be found inside
    // "polyline_feature(" and the counts of lines would be too high.
    for (std::size_t at = text.find("= " + Feature + "("); at != std::string::npos;
         at = text.find("= " + Feature + "(", at + 1))
        ++n;
    return n;
}

// A composite figure's definition holds its drawn members only: survey points, land lots
// and images are not written in it, nor are leader dimensions.
TEST(WexSxfWrite, CompositeDefinitionsLeaveOutSurveyFiguresImagesAndLeaders) {
    const std::string dir = ScratchFolder("sxf_composite_members");
    platform::vcl::TBitmap picture;
    picture.SetSize(8, 4);
    picture.SaveToFile(dir + "photo.bmp");
    TWexCanvas canvas;
    TSurveySeting& s = canvas.GetSurveySetting(15);
    s.KindShow.fill(1);
    s.PointLabelShow = {1, 0, 0, 0};
    TWexDataList members;
    members.push_back(std::make_unique<TWexLine>(Props(15, 0), MakeCood(30, 40, 0), MakeCood(45, 52, 0), nullptr,
                                                 nullptr));
    std::vector<TWexSurvey*> corners;
    for (int n = 0; n < 3; ++n) {
        TSurveyPtStruct p;
        p.Number = n + 1;
        p.PointName = "P" + std::to_string(n + 1);
        p.MarkShape = 1;
        p.MarkSize = 20;
        // The corners are (30, 40), (40, 45) and (50, 40), so the lot has a real area and would
        // have an outline to write.
        p.Position = MakeCood(30.0 + 10 * n, 40.0 + 5 * (n % 2), 0);
        auto point = TWexSurvey::Create(Props(15, 0), p, &s, false);
        // The points are owned by the list of members, and the lot only refers to them. Both go
        // into the same composite figure, so the references stay valid.
        corners.push_back(point.get());
        members.push_back(std::move(point));
    }
    TKakutiStruct lot;
    lot.LotName = "一番";
    members.push_back(TWexKakuti::Create(Props(15, 0), lot, corners, &s, false));
    TImageStruct record;
    record.TopLeft = MakeCood(30, 60, 0);
    record.BottomRight = MakeCood(50, 50, 0);
    record.FileName = dir + "photo.bmp";
    members.push_back(canvas.CreateImageFigure(Props(15, 0), record));
    TDimBaseStruct base;
    base.FirstPoint = MakeCood(30, 40, 0);
    base.SecondPoint = MakeCood(40, 50, 0);
    base.DimText = "引出";
    base.TextSetting.Base = TCharSetBase{1, 25, 25, 0, "ＭＳ ゴシック", 0};
    TLabelDimPart leader;
    leader.LeaderStart = MakeCood(30, 40, 0);
    leader.LeaderEnd = MakeCood(40, 50, 0);
    members.push_back(std::make_unique<TWexLabelDim>(Props(15, 0), dkLeader, base, leader));
    const TCood at[] = {MakeCood(30, 40, 0)};
    canvas.AddData(TWexSfigloc::Create(Props(15, 0), 0, "部品", 1.0, at, std::move(members), false), false);
    const std::string file = dir + "composite.sfc";
    Write(canvas, file, Options("3.1"));

    // The definition in the file: one line, no mark, label, outline or text.
    EXPECT_EQ(CountInText(file, "line_feature"), 1);
    for (const char* feature : {"point_marker_feature", "label_feature", "polyline_feature", "text_string_feature"})
        EXPECT_EQ(CountInText(file, feature), 0) << feature;
    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadSxfFile(back, file, read, 1, fkSfc), 0);
    ASSERT_EQ(read.GetLayerDataCount(ftSfigloc, 15, false, 0), 1);
    const auto& c = *static_cast<const TWexSfigloc*>(read.GetLayerData(ftSfigloc, 15, 0, 0));
    // Of the line, three points, lot, image and leader, only the line is left.
    ASSERT_EQ(c.GetChildCount(), 1);
    EXPECT_EQ(c.GetChild(0)->Kind, ftLine);
}

// A multi-line text's runs carry the frame lines of the text's flags: the box as a closed
// polyline through the corners 1, 4, 3, 2, 1 of each run, the underline where the runs
// switch it on.
TEST(WexSxfWrite, MultiLineTextRunsWithTheirFrames) {
    const std::string dir = ScratchFolder("sxf_multitext_frames");
    TWexCanvas canvas;
    TMultiTextStruct data;
    data.Size = 25;
    // This flag puts a box round every run of the text. The underline is not part of it and comes
    // from the escape in the second line.
    data.StyleFlags = 0x08;
    data.FontName = "ＭＳ ゴシック";
    std::vector<TMultiTextLine> lines{{"AB", MakeCood(10, 50, 0)}, {"CD\x1bU;EF", MakeCood(10, 40, 0)}};
    canvas.AddData(std::make_unique<TWexMultiText>(Props(15, 0), data, lines), false);
    const std::string file = dir + "frames.sfc";
    Write(canvas, file, Options());
    // The runs are "AB", "CD" and "EF": three texts with a box each, and a single underline for
    // "EF".
    EXPECT_EQ(CountInText(file, "text_string_feature"), 3);
    EXPECT_EQ(CountInText(file, "polyline_feature"), 3);
    EXPECT_EQ(CountInText(file, "line_feature"), 1);
    std::vector<platform::sxf::TextStruct> texts;
    std::vector<platform::sxf::PolylineStruct> boxes;
    // The records are copied whole, because the engine releases them once the visitor returns.
    ForEveryFeature(file, [&](const std::string& Name, void* R) {
        if (Name == "TEXT") texts.push_back(*static_cast<platform::sxf::TextStruct*>(R));
        if (Name == "POLYLINE") boxes.push_back(*static_cast<platform::sxf::PolylineStruct*>(R));
    });
    ASSERT_EQ(texts.size(), 3u);
    ASSERT_EQ(boxes.size(), 3u);
    // The first run: the box round "AB" from its base point, width along the text and
    // the height of the characters.
    const auto& box = boxes[0];
    ASSERT_EQ(box.number, 5);
    const double x0 = texts[0].text_x, y0 = texts[0].text_y, w = texts[0].width, h = texts[0].height;
    // Starts at the text's base point, goes up, across, down and back: bottom left, top left, top
    // right, bottom right, bottom left.
    const double xs[] = {x0, x0, x0 + w, x0 + w, x0}, ys[] = {y0, y0 + h, y0 + h, y0, y0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(box.x[static_cast<std::size_t>(i)], xs[i], 1e-6) << i;
        EXPECT_NEAR(box.y[static_cast<std::size_t>(i)], ys[i], 1e-6) << i;
    }
    EXPECT_EQ(box.type, 1);
}

// Hatches of an outside definition named "sxf_..." are named hatches; a pattern the model
// does not know writes no hatch, and every hatch has its boundary as a composite curve.
TEST(WexSxfWrite, ExternalHatchesAndUnknownPatterns) {
    const std::string dir = ScratchFolder("sxf_ext_hatch_write");
    TWexCanvas canvas;
    THatchStruct one;
    one.Kind = wex_ExtLine;
    one.LineCount = 1;
    one.Spacings = {2, 0, 0, 0};
    canvas.AddData(TWexHatch::Create(Props(15, 0), Square(0, 0, 20), one, "sxf_hatch_style_3"), false);
    THatchStruct symbol;
    symbol.Kind = wex_ExtSymbol;
    symbol.Spacings = {5, 5, 0, 0};
    symbol.Angles = {0, 0, kPi / 2, 0};
    canvas.AddData(TWexHatch::CreateFromSymbols(Props(15, 0), Square(30, 0, 20), nullptr, symbol, "sxf_sym_hatch"),
                   false);
    auto unknown = TWexHatch::Create(Props(15, 0), Square(60, 0, 20), one, "mine");
    // The hatch is created with a valid pattern and only then given an unknown kind, so that the
    // writer is what meets it and not the creation.
    unknown->Pattern.Kind = 12;
    canvas.AddData(std::move(unknown), false);
    const std::string file = dir + "hatches.sfc";
    Write(canvas, file, Options());
    // Three curves but two hatch features: the unknown pattern still has its boundary written.
    EXPECT_EQ(CountInText(file, "composite_curve_org_feature"), 3);
    EXPECT_EQ(CountInText(file, "externally_defined_hatch_feature"), 2);
    EXPECT_EQ(CountInText(file, "fill_area_style_hatching_feature"), 0);
    // Inside the SFC text the quotes around a string carry a backslash, so they are part of what
    // is searched for.
    EXPECT_NE(FileBytes(file).find("\\'sxf_hatch_style_3\\'"), std::string::npos);
    std::vector<std::string> names;
    int sheetLines = 0;
    ForEveryFeature(file, [&](const std::string& Name, void* R) {
        if (Name == "EXTERNALLY_DEFINED_HATCH")
            names.emplace_back(static_cast<platform::sxf::ExternallyDefinedHatchStruct*>(R)->name);
        // The unknown pattern draws no lines of its own in the sheet.
        if (Name == "LINE" && static_cast<platform::sxf::LineStruct*>(R)->layer != 0) ++sheetLines;
    });
    EXPECT_EQ(names, (std::vector<std::string>{"sxf_hatch_style_3", "sxf_sym_hatch"}));
    EXPECT_EQ(sheetLines, 0);
    // In the P21 form named hatch styles.
    Write(canvas, dir + "hatches.p21", Options(), nullptr, fkP21);
    std::vector<std::string> styles;
    std::istringstream p21(FileBytes(dir + "hatches.p21"));
    for (std::string line; std::getline(p21, line);) {
        if (line.find("EXTERNALLY_DEFINED_HATCH_STYLE(") == std::string::npos) continue;
        // Picks the first quoted string of the line. If there is no quote, a + 1 wraps round to 0,
        // which is harmless because the check below discards the line.
        const std::size_t a = line.find('\''), b = line.find('\'', a + 1);
        if (a != std::string::npos && b != std::string::npos) styles.push_back(line.substr(a + 1, b - a - 1));
    }
    EXPECT_EQ(styles, (std::vector<std::string>{"sxf_hatch_style_3", "sxf_sym_hatch"}));
    EXPECT_EQ(FileBytes(dir + "hatches.p21").find("FILL_AREA_STYLE_HATCHING"), std::string::npos);
}

// A hatch drawn out registers its own colour, width and line type: a red symbol hatch
// without symbols, alone on its layer, still writes its boundary in red.
TEST(WexSxfWrite, DrawnOutHatchWritesItsBoundary) {
    const std::string dir = ScratchFolder("sxf_drawn_hatch");
    TWexCanvas canvas;
    THatchStruct pattern;
    pattern.Kind = wex_Symbol;
    pattern.Spacings = {5, 5, 0, 0};
    pattern.Angles = {0, 0, kPi / 2, 0};
    canvas.AddData(
        TWexHatch::CreateFromSymbols(Props(15, 0, 0x0000FF), Square(0, 0, 20), nullptr, pattern, "mine"), false);
    const std::string file = dir + "drawn.sfc";
    Write(canvas, file, Options());
    const TFileContents f = ReadContents(file);
    EXPECT_EQ(f.colours, (std::vector<std::string>{"red"}));
    EXPECT_EQ(f.layers.size(), 1u);
    int boundary = 0;
    ForEveryFeature(file, [&](const std::string& Name, void* R) {
        if (Name != "POLYLINE") return;
        const auto& p = *static_cast<platform::sxf::PolylineStruct*>(R);
        // Counts only outlines on the drawing's single layer; those on layer 0 belong to no layer.
        if (p.layer != 1) return;
        EXPECT_EQ(p.color, 2);  // red
        // Two points each: the boundary is drawn as one polyline per side, hence four for a
        // square.
        EXPECT_EQ(p.number, 2);
        ++boundary;
    });
    EXPECT_EQ(boundary, 4);
}

// A file whose part figure is placed with two ratios, written through the engine: its
// circle becomes an ellipse and its arcs elliptic arcs, stretched and then turned.
TEST(WexSxfRead, PartFigureRatiosStretchCirclesIntoEllipses) {
    using namespace platform::sxf;
    const std::string dir = ScratchFolder("sxf_stretch");
    const std::string file = dir + "stretch.sfc";
    {
        SxfEngine e;
        OpenEngineFile(e, file);
        SfigorgStruct part{};
        std::strcpy(part.name, "part");
        part.flag = 1;
        ASSERT_GE(e.WriteAssemblyName(kAssemblySymbol, &part), 0);
        // Centre (10, 0) and radius 10 within the part. The arc after it is centred on the origin,
        // so its centre must land exactly on the placement point.
        CircleStruct circle{1, 1, 1, 1, 10, 0, 10};
        ASSERT_GE(e.WriteNextFeature("CIRCLE", &circle), 0);
        ArcStruct arc{1, 1, 1, 1, 0, 0, 10, 0, 0, 45};
        ASSERT_GE(e.WriteNextFeature("ARC", &arc), 0);
        WriteA3Sheet(e);
        SfigLocateStruct place{};
        std::strcpy(place.name, "part");
        place.x = 100;
        place.y = 50;
        place.angle = 30;
        // Stretching to twice the width turns radius 10 into half axes of 20 and 10, hence radius
        // 20 and flatness 0.5. Unequal ratios are what forces the change of kind.
        place.ratio_x = 2;
        place.ratio_y = 1;
        ASSERT_GE(e.WriteNextFeature("SFIG_LOCATE", &place), 0);
        ASSERT_EQ(e.Close(), 0);
    }
    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadSxfFile(back, file, read, 1, fkSfc), 0);
    EXPECT_EQ(read.GetGroupDataCount(ftCircle, 0, false), 0);
    EXPECT_EQ(read.GetGroupDataCount(ftArc, 0, false), 0);
    ASSERT_EQ(read.GetLayerDataCount(ftEllipse, 0, false, 0), 1);
    ASSERT_EQ(read.GetLayerDataCount(ftEllipseArc, 0, false, 0), 1);
    const double turn = kPi / 6;
    const auto& ellipse = *static_cast<const TWexEllipse*>(read.GetLayerData(ftEllipse, 0, 0, 0));
    EXPECT_NEAR(ellipse.Radius, 20, 1e-9);
    EXPECT_NEAR(ellipse.Flatness, 0.5, 1e-9);
    EXPECT_NEAR(ellipse.Rotation, turn, 1e-9);
    // The centre is stretched to (20, 0), then turned by 30 degrees to (17.32, 10) and moved to
    // (117.32, 60). Turning before stretching would give another place.
    EXPECT_NEAR(ellipse.Centre.X, 100 + 20 * std::cos(turn), 1e-9);
    EXPECT_NEAR(ellipse.Centre.Y, 50 + 20 * std::sin(turn), 1e-9);
    // The arc's end at 45 degrees lies at parameter 45 degrees of the stretched ellipse.
    const auto& arc = *static_cast<const TWexEllipseArc*>(read.GetLayerData(ftEllipseArc, 0, 0, 0));
    EXPECT_NEAR(arc.Radius, 20, 1e-9);
    EXPECT_NEAR(arc.Flatness, 0.5, 1e-9);
    EXPECT_NEAR(arc.Centre.X, 100, 1e-9);
    EXPECT_NEAR(arc.StartAngle, 0, 1e-9);
    // The end point (7.07, 7.07) is stretched to (14.14, 7.07). Seen from the centre this lies at
    // atan(0.5) = 0.4636, not at 45 degrees, and that is the angle the model stores.
    EXPECT_NEAR(arc.EndAngle, std::atan(0.5), 1e-9);
}

// The features of a composite curve are mapped onto layers like any feature: their layer
// is taken into the first group, and in browse mode a boundary on a hidden layer is left
// out with the fill that needs it. A boundary feature on no layer takes none.
TEST(WexSxfRead, CompositeCurveFeaturesGoThroughTheLayerMapping) {
    using namespace platform::sxf;
    const std::string dir = ScratchFolder("sxf_curve_layers");
    const std::string file = dir + "curves.sfc";
    {
        SxfEngine e;
        // The layers get the numbers 1 and 2 in this order, which the features below use.
        OpenEngineFile(e, file, {{"shown", 1}, {"hidden", 0}});
        int ids[2] = {};
        for (int i = 0; i < 2; ++i) {
            CompositeCurveStruct curve{1, 1, 1, 1};
            ids[i] = e.WriteAssemblyName(kAssemblyCurve, &curve);
            ASSERT_GT(ids[i], 0);
            // The first on the hidden layer, the second on none.
            const PolylineStruct square = SquareFeature(i == 0 ? 2 : 0, 0, 0, 10);
            ASSERT_GE(e.WriteNextFeature("POLYLINE", &square), 0);
        }
        WriteA3Sheet(e);
        for (const int id : ids) {
            FillAreaStyleColourStruct fill{};
            // Both fills lie on the shown layer. They differ only in the layer of their boundary,
            // so any difference in the results is due to that.
            fill.layer = 1;
            fill.color = 2;
            fill.out_id = id;
            ASSERT_GE(e.WriteNextFeature("FILL_AREA_STYLE_COLOUR", &fill), 0);
        }
        ASSERT_EQ(e.Close(), 0);
    }
    {
        TWexFileCtrl back;
        TWexCanvas read;
        ASSERT_EQ(ReadSxfFile(back, file, read, 1, fkSfc), 0);
        EXPECT_EQ(back.FileParams.LayerNames[0], "hidden");
        EXPECT_EQ(back.FileParams.GroupStates[0], 0);  // holding no shown layer
        // The second boundary lies on no layer, so no further name is taken into group 0.
        EXPECT_EQ(back.FileParams.LayerNames[1], "");
        // A normal reading keeps both fills, hidden boundary or not.
        EXPECT_EQ(read.GetLayerDataCount(ftFillArea, 15, false, 0), 2);
        EXPECT_EQ(back.FileParams.LayerNames[15 * 256], "shown");
    }
    TWexFileCtrl back;
    back.isForBrows = true;
    TWexCanvas read;
    ASSERT_EQ(ReadSxfFile(back, file, read, 1, fkSfc), 0);
    // In browse mode one fill is left, the one whose boundary lies on no layer, and it is found in
    // group 0.
    EXPECT_EQ(read.GetLayerDataCount(ftFillArea, 0, false, 0), 1);
}

// An 8 x 4 JPEG picture.
void WriteSmallJpeg(const std::string& Path) {
    platform::vcl::TBitmap picture;
    picture.SetSize(8, 4);
    platform::vcl::TJPEGImage jpeg;
    jpeg.Assign(&picture);
    jpeg.SaveToFile(Path);
}

// A composite definition Name holding a 40 x 20 frame polyline (bottom-left, top-left,
// top-right, bottom-right, closed), placed once on an A3 sheet at the angle (degrees).
void WriteFramePlaced(const std::string& File, const std::string& Name, double Angle) {
    using namespace platform::sxf;
    SxfEngine e;
    OpenEngineFile(e, File);
    SfigorgStruct def{};
    std::strcpy(def.name, Name.c_str());
    // Flag 3 makes this a composite figure's definition, not a part figure, so its contents land
    // in the sheet's group.
    def.flag = 3;
    ASSERT_GE(e.WriteAssemblyName(kAssemblySymbol, &def), 0);
    PolylineStruct frame{};
    frame.layer = 1;
    frame.color = 4;
    frame.type = 1;
    frame.line_width = 1;
    // The corners run upwards from the bottom left. The reader takes the picture's corners from
    // this order, so changing it would turn or mirror the picture.
    frame.x = {0, 0, 40, 40, 0};
    frame.y = {0, 20, 20, 0, 0};
    frame.number = 5;
    ASSERT_GE(e.WriteNextFeature("POLYLINE", &frame), 0);
    WriteA3Sheet(e);
    SfigLocateStruct place{};
    place.layer = 1;
    std::strcpy(place.name, Name.c_str());
    place.angle = Angle;
    // Equal ratios of 1 keep the frame at 40 x 20, and the placement point is left at (0, 0), so
    // only the angle moves the corners.
    place.ratio_x = place.ratio_y = 1;
    ASSERT_GE(e.WriteNextFeature("SFIG_LOCATE", &place), 0);
    ASSERT_EQ(e.Close(), 0);
}

// A raster placed at an angle keeps its turn: the frame polyline's corners (bottom-left,
// top-left, top-right, bottom-right as they are written) become the image's corners.
TEST(WexSxfRead, RasterPlacedAtAnAngleKeepsItsTurn) {
    const std::string dir = ScratchFolder("sxf_raster_turn");
    // The picture must lie beside the drawing under the name that ends the definition's name.
    WriteSmallJpeg(dir + "pic-0.jpg");
    const std::string file = dir + "pic.sfc";
    WriteFramePlaced(file, "$$ATRU$$0$$Image$$画像$$pic-0.jpg", 30);
    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadSxfFile(back, file, read, 1, fkSfc), 0);
    ASSERT_EQ(read.GetLayerDataCount(ftImage, 15, false, 0), 1);
    const auto& image = *static_cast<const TWexImage*>(read.GetLayerData(ftImage, 15, 0, 0));
    const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
    // Bottom-left, bottom-right, top-right, top-left, each turned by 30 degrees about (0, 0).
    const TCood expected[] = {{0, 0, 0}, {40 * c, 40 * s, 0}, {40 * c - 20 * s, 40 * s + 20 * c, 0}, {-20 * s, 20 * c, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(image.Corners[static_cast<std::size_t>(i)].X, expected[i].X, 1e-6) << i;
        EXPECT_NEAR(image.Corners[static_cast<std::size_t>(i)].Y, expected[i].Y, 1e-6) << i;
    }
    EXPECT_NEAR(image.Angle, kPi / 6, 1e-9);
}

// A polyline tied to a figure of the feature-definition set whose first attribute "画像"
// names a picture is read as the polyline and, in addition, that picture in its frame.
TEST(WexSxfRead, AFeatureDefinitionPictureIsShownInItsTiedPolyline) {
    const std::string dir = ScratchFolder("sxf_attr_image");
    WriteSmallJpeg(dir + "photo.jpg");
    const std::string file = dir + "tied.sfc";
    // Writes the attribute file anew for each case over the last one. The drawing itself is
    // written once and stays the same, so the attributes alone decide the outcome.
    auto writeAttributes = [&](const char* setName, const char* attrName) {
        platform::xml::Document saf;
        platform::xml::Node* root = saf.AddChild("SxfAttributeXML");
        root->SetAttribute("version", "3.1");
        platform::xml::Node* figure = root->AddChild("Figure");
        // The same number as in the definition's name given below; this is how the figure in the
        // drawing finds its entry.
        figure->SetAttribute("id", "7");
        figure->SetAttribute("name", "枠");
        platform::xml::Node* set = figure->AddChild("AttributeSet");
        set->SetAttribute("name", setName);
        platform::xml::Node* attr = set->AddChild("Attr");
        attr->SetAttribute("name", attrName);
        attr->SetText("photo.jpg");
        ASSERT_EQ(saf.SaveToFile(dir + "tied.saf"), platform::files::FileError::Ok);
    };
    WriteFramePlaced(file, "$$ATRF$$7$$tied.saf", 0);
    struct Case {
        const char* set;
        const char* attr;
        int images;
    };
    // Set name and attribute name must both match for a picture to appear. The second case has the
    // wrong attribute and the third the wrong set.
    for (const Case& c : {Case{"フィーチャ定義属性セット", "画像", 1}, Case{"フィーチャ定義属性セット", "名称", 0},
                          Case{"道路地図情報", "画像", 0}}) {
        writeAttributes(c.set, c.attr);
        TWexFileCtrl back;
        TWexCanvas read;
        ASSERT_EQ(ReadSxfFile(back, file, read, 1, fkSfc), 0) << c.set << c.attr;
        // The outline is expected in all three cases, because the picture is added to it and does
        // not replace it.
        EXPECT_EQ(read.GetLayerDataCount(ftPolyline, 15, false, 0), 1) << c.set << c.attr;
        ASSERT_EQ(read.GetLayerDataCount(ftImage, 15, false, 0), c.images) << c.set << c.attr;
        if (c.images == 0) continue;
        const auto& image = *static_cast<const TWexImage*>(read.GetLayerData(ftImage, 15, 0, 0));
        // The attribute holds only "photo.jpg"; the reader completes it with the drawing's folder.
        EXPECT_EQ(image.FileName, dir + "photo.jpg");
        // Corner 2 is the top right one, which for an unturned frame is (40, 20).
        EXPECT_NEAR(image.Corners[2].X, 40, 1e-6);
        EXPECT_NEAR(image.Corners[2].Y, 20, 1e-6);
    }
}

}  // namespace
}  // namespace tallis
