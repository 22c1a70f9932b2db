// The DXF writer and reader: the written text against the format's rules and against
// what ezdxf reads of it, and drawings that ezdxf wrote read against ezdxf's own reading.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "cad/wexformat/files/wex_dxf.h"
#include "cad/wexformat/files/wex_file_ctrl.h"
#include "cad/wexformat/files/wex_files_testing.h"
#include "cad/wexformat/model/wex_curves.h"
#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_settings.h"
#include "platform/files/kill_testing.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"

namespace tallis {
namespace {

using testing::FileBytes;
using testing::ScratchFolder;

// The first two values are the group and the layer, which a drawing without names turns into
// G0-L0. The third is the line type: 1 is written as CONTINUOUS and, not being 0, keeps a figure
// from being dropped as auxiliary under the default options.
const TDataProps kProps{0, 0, 1, 2, 0, 0};

// The lines of a DXF text without their CR LF.
std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    // A text that ends in CR LF gives no empty last entry, because the loop stops once from
    // reaches the size. A last line without a break is still returned: nl becomes the size and
    // from moves past it. A bare LF does not split a line.
    while (from < Text.size()) {
        std::size_t nl = Text.find("\r\n", from);
        if (nl == std::string::npos) nl = Text.size();
        out.push_back(Text.substr(from, nl - from));
        from = nl + 2;
    }
    return out;
}

// The values that follow each occurrence of the code line within the entity Entity.
std::vector<std::string> EntityValues(const std::string& Text, const std::string& Entity,
                                      const std::string& Code) {
    const auto lines = Lines(Text);
    std::vector<std::string> out;
    // Whether the current pair belongs to a wanted entity. Each code 0 pair sets it anew, so
    // values of several entities of the same kind are collected one after the other, in file
    // order.
    bool inside = false;
    // A DXF is read as pairs of lines, code then value, so the step of two keeps codes at even
    // indices. One surplus line anywhere would shift the rest and make values look like codes.
    // Codes are compared as text, so callers pass them padded to three characters, such as " 10"
    // or "  8".
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        if (lines[i] == "  0")
            inside = lines[i + 1] == Entity;
        else if (inside && lines[i] == Code)
            out.push_back(lines[i + 1]);
    }
    return out;
}

std::string WriteDxf(const TWexCanvas& Canvas, const TDxfWriteOptions& Options,
                     TWexFileCtrl* Ctrl = nullptr) {
    // Stands in when the caller passes no file control. Its group and layer names are the
    // defaults, so tests that need names or layer states must hand in their own.
    TWexFileCtrl own;
    const std::string path = ScratchFolder("dxf_write") + "out.dxf";
    WriteDxfFileWithOptions(Ctrl ? *Ctrl : own, path, Canvas, Options);
    return FileBytes(path);
}

// Runs a script and returns one status line followed by what it printed. Args is pasted into the
// shell command as it stands, which lets a caller pass several arguments; a caller whose paths may
// hold blanks has to quote them itself.
std::string Python(const std::string& Script, const std::string& Args) {
    const std::string out = ScratchFolder("dxf_py") + "out.txt";
    // Errors are sent into the same file as normal output, so a Python traceback ends up in the
    // returned text and in the message of the failing test.
    const std::string command = "/usr/bin/python3 " + Script + " " + Args + " > '" + out + "' 2>&1";
    const int rc = std::system(command.c_str());
    // Whatever non-zero status the shell reports becomes 1, so callers can compare the beginning
    // of the result with "0\n".
    return std::to_string(rc == 0 ? 0 : 1) + "\n" + FileBytes(out);
}

// VT_DXF_FIXTURES has to expand to a string naming the folder of the sample drawings, without a
// slash at its end.
std::string Fixture(const std::string& Name) {
    return std::string(VT_DXF_FIXTURES) + "/" + Name;
}

// ---- writer ----

TEST(DxfWriter, EmptyDrawingHasEveryPartAndAValidHeader) {
    TWexCanvas canvas;
    const std::string text = WriteDxf(canvas, {});
    const auto lines = Lines(text);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "999");
    EXPECT_EQ(lines[1], "This DxfFile is Export By WE_CadMep Var1.00");
    // Each fragment contains whole lines with their padded codes and line ends, so a right value
    // under a wrong code does not pass. The LAYER table must close directly after its code 70
    // value: with no figures in the drawing there is no layer record to list.
    for (const char* needed :
         {"  9\r\n$ACADVER\r\n  1\r\nAC1009\r\n", "  9\r\n$DWGCODEPAGE\r\n  3\r\nANSI_932\r\n",
          "  9\r\n$LUPREC\r\n 70\r\n7\r\n", "  2\r\nLAYER\r\n 70\r\n256\r\n  0\r\nENDTAB\r\n",
          "  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n"})
        EXPECT_NE(text.find(needed), std::string::npos) << needed;
    // The five last bytes are E, O, F, CR and LF, so nothing may follow the end marker, not even
    // an empty line.
    EXPECT_EQ(text.substr(text.size() - 5), "EOF\r\n");
    // A4 paper, the canvas's own.
    EXPECT_NE(text.find("$EXTMAX\r\n 10\r\n297\r\n 20\r\n210\r\n"), std::string::npos);
}

TEST(DxfWriter, CodesAndNumbersAreWrittenInTheirForms) {
    TWexCanvas canvas;
    canvas.AddData(std::make_unique<TWexLine>(kProps, MakeCood(1.236, 2.004, 0),
                                              MakeCood(10.5, -3.25, 0), nullptr, nullptr),
                   false);
    TDxfWriteOptions options;
    // With two digits 1.236 becomes 1.24, and 2.004 becomes 2.00, which has to appear as plain 2.
    // The end point 10.5, -3.25 already fits and must come out unchanged.
    options.Digits = 2;
    const std::string text = WriteDxf(canvas, options);
    // The shortest form of the rounded value, not a fixed number of decimals.
    EXPECT_EQ(EntityValues(text, "LINE", " 10"), std::vector<std::string>{"1.24"});
    EXPECT_EQ(EntityValues(text, "LINE", " 20"), std::vector<std::string>{"2"});
    EXPECT_EQ(EntityValues(text, "LINE", " 11"), std::vector<std::string>{"10.5"});
    EXPECT_EQ(EntityValues(text, "LINE", " 21"), std::vector<std::string>{"-3.25"});
    EXPECT_EQ(EntityValues(text, "LINE", "  8"), std::vector<std::string>{"G0-L0"});
    EXPECT_EQ(EntityValues(text, "LINE", " 62"), std::vector<std::string>{"2"});
    EXPECT_EQ(EntityValues(text, "LINE", "  6"), std::vector<std::string>{"CONTINUOUS"});
}

// Two lines on different layers are written under several option sets, and the layer names found
// on the written LINE entities tell which of the two got through. One line is ordinary, in group 1
// on layer 3; the other has line type 0 and lies in group 0 on layer 2.
TEST(DxfWriter, LayerNamesScopeAndAuxiliaryLines) {
    TWexCanvas canvas;
    TWexFileCtrl ctrl;
    ctrl.FileParams.GroupNames[1] = "平面";
    // The names sit in one flat array at group * 256 + layer. A name made of blanks counts as no
    // name, so this layer is written with its number, as L3.
    ctrl.FileParams.LayerNames[1 * 256 + 3] = "   ";
    // A name with something in it keeps its blanks, hence the expected "G0- 壁 " with a blank on
    // either side.
    ctrl.FileParams.LayerNames[0 * 256 + 2] = " 壁 ";
    canvas.AddData(std::make_unique<TWexLine>(TDataProps{1, 3, 1, 1, 0, 0}, MakeCood(0, 0, 0),
                                              MakeCood(5, 0, 0), nullptr, nullptr),
                   false);
    canvas.AddData(std::make_unique<TWexLine>(TDataProps{0, 2, 0, 1, 0, 0}, MakeCood(0, 0, 0),
                                              MakeCood(0, 5, 0), nullptr, nullptr),
                   false);
    // Scope 1 restricts the output to this group, which is why the third case loses the line of
    // group 0 although auxiliary lines are switched on.
    canvas.CurrentGroup = 1;
    struct Case {
        std::uint8_t Scope;
        bool Aux;
        std::vector<std::string> Layers;
    } cases[] = {
        {0, false, {"平面-L3"}},
        {0, true, {"平面-L3", "G0- 壁 "}},
        {1, true, {"平面-L3"}},
        {2, true, {"G0- 壁 "}},  // group 1's layer 3 is hidden
    };
    // Groups and layers are first set to one visible state so that the single 0 set below, for
    // layer 3 of group 1, is what decides the result of scope 2. The other scopes write that layer
    // in spite of its state.
    ctrl.FileParams.GroupStates.fill(2);
    for (auto& layers : ctrl.FileParams.LayerStates) layers.fill(2);
    ctrl.FileParams.LayerStates[1][3] = 0;
    for (const Case& c : cases) {
        TDxfWriteOptions options;
        options.Scope = c.Scope;
        options.AuxLines = c.Aux;
        const std::string text = WriteDxf(canvas, options, &ctrl);
        std::vector<std::string> layers = EntityValues(text, "LINE", "  8");
        // Both sides are sorted, so the test does not depend on the order in which the writer goes
        // through the groups.
        std::sort(layers.begin(), layers.end());
        std::vector<std::string> want = c.Layers;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(layers, want) << int(c.Scope) << c.Aux;
        // The table lists every layer that holds figures, whatever is written.
        EXPECT_EQ(EntityValues(text, "LAYER", "  2").size(), 2u);
    }
}

// Line type 0 marks auxiliary figures; multi-line texts are written whatever theirs.
TEST(DxfWriter, AuxiliaryRuleSparesMultiLineTexts) {
    TWexCanvas canvas;
    // The third value, the line type, is 0: both texts below are auxiliary by their properties and
    // differ just in their kind.
    const TDataProps aux{0, 0, 0, 1, 0, 0};
    TTextSeting setting;
    setting.Base = TCharSetBase{1, 30, 30, 0, "ＭＳ ゴシック", 0};
    canvas.AddData(std::make_unique<TWexText>(aux, MakeCood(1, 1, 0), "aux", setting, 0, 0), false);
    TMultiTextStruct data;
    data.Size = 25;
    data.FontName = "ＭＳ ゴシック";
    std::vector<TMultiTextLine> lines{{"AB", MakeCood(0, -2.5, 0)}, {"CD", MakeCood(0, -6, 0)}};
    canvas.AddData(std::make_unique<TWexMultiText>(aux, data, lines), false);
    for (const bool auxLines : {false, true}) {
        TDxfWriteOptions options;
        options.AuxLines = auxLines;
        const std::string text = WriteDxf(canvas, options);
        // A multi-line text comes out as one TEXT entity per line, so its two lines give AB and CD
        // with either setting, while the plain text appears just when auxiliary figures are asked
        // for.
        const std::vector<std::string> want = auxLines ? std::vector<std::string>{"aux", "AB", "CD"}
                                                       : std::vector<std::string>{"AB", "CD"};
        EXPECT_EQ(EntityValues(text, "TEXT", "  1"), want) << auxLines;
    }
}

// The writer's elliptic arcs, read back by ezdxf, start and end where the figures do.
TEST(DxfWriter, EllipticArcsGiveParametersAndAMajorAxis) {
    TWexCanvas canvas;
    // A flatness above 1 has its major axis across the rotation.
    const struct {
        // Flatness 2.0 on radius 30 gives half axes of 30 and 60. DXF wants the longer one as the
        // major axis, so the ratio has to be 30 / 60 = 0.5 and the parameters have to be counted
        // from the other axis. The second and third arcs also end at a smaller angle than they
        // start, so they pass through angle zero.
        double Flatness, Rotation, Start, End;
    } arcs[] = {{0.4, 0.3, 0.5, 2.5}, {2.0, 0.2, 5.5, 1.0}, {0.5, 0, 4.0, 0.3}};
    for (const auto& a : arcs)
        canvas.AddData(std::make_unique<TWexEllipseArc>(kProps, MakeCood(100, 80, 0), 30,
                                                        a.Flatness, a.Rotation, a.Start, a.End, 0),
                       false);
    const std::string folder = ScratchFolder("dxf_ellipse");
    TWexFileCtrl ctrl;
    WriteDxfFileWithOptions(ctrl, folder + "e.dxf", canvas, {});
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // script before Python is started on it.
    std::ofstream(folder + "e.py")
        << "import sys, ezdxf\n"
           "for e in ezdxf.readfile(sys.argv[1]).modelspace():\n"
           "    print('%.6f %.6f %.6f %.6f %.6f' % (e.start_point.x, e.start_point.y,\n"
           "          e.end_point.x, e.end_point.y, e.dxf.ratio))\n";
    const std::string got = Python(folder + "e.py", folder + "e.dxf");
    std::istringstream in(got);
    int rc = 1;
    in >> rc;
    // The first number is the status that Python() put in front. It is checked before the
    // coordinates are parsed, so a failed run shows its traceback instead of a row of wrong
    // numbers.
    ASSERT_EQ(rc, 0) << got;
    for (int i = 0; i < 3; ++i) {
        // GetLayerData takes kind, group, index and layer in that order. The index follows the
        // order of adding, and the comparison relies on the file listing the arcs in that same
        // order.
        const auto* f =
            static_cast<const TWexEllipseArc*>(canvas.GetLayerData(ftEllipseArc, 0, i, 0));
        double sx, sy, ex, ey, ratio;
        in >> sx >> sy >> ex >> ey >> ratio;
        // End 1 is the start of the arc and end 2 its end. The script prints six decimals, so the
        // tolerance of 1e-5 below leaves room for that rounding.
        const TCood s = f->GetAnglePoint(1), e = f->GetAnglePoint(2);
        EXPECT_NEAR(sx, s.X, 1e-5) << i;
        EXPECT_NEAR(sy, s.Y, 1e-5) << i;
        EXPECT_NEAR(ex, e.X, 1e-5) << i;
        EXPECT_NEAR(ey, e.Y, 1e-5) << i;
        // The format allows no ratio above 1, so the arc with flatness 2.0 fails here if its axes
        // were not exchanged.
        EXPECT_LE(ratio, 1.0) << i;
    }
}

// DXF arcs run counter-clockwise: a clockwise arc is written from its other end.
TEST(DxfWriter, ClockwiseArcsAreWrittenFromTheirEnd) {
    // Direction 0 runs counter-clockwise and 1 clockwise. Going clockwise from 0.5 to 2.0 radians
    // covers the same points as going counter-clockwise from 2.0 to 0.5, so the second pass
    // expects the two angles exchanged.
    for (const std::uint8_t direction : {0, 1}) {
        TWexCanvas canvas;
        canvas.AddData(std::make_unique<TWexArc>(kProps, MakeCood(10, 10, 0), 5, 0.5, 2.0,
                                                 direction, nullptr, nullptr),
                       false);
        const std::string text = WriteDxf(canvas, {});
        const double a = std::stod(EntityValues(text, "ARC", " 50")[0]),
                     b = std::stod(EntityValues(text, "ARC", " 51")[0]);
        // The figure holds radians and the file degrees: 0.5 radians is about 28.65 degrees and
        // 2.0 about 114.59.
        EXPECT_NEAR(a, (direction == 0 ? 0.5 : 2.0) * 180 / kPi, 1e-9) << int(direction);
        EXPECT_NEAR(b, (direction == 0 ? 2.0 : 0.5) * 180 / kPi, 1e-9) << int(direction);
    }
}

// In survey coordinates the directions turn with the points.
TEST(DxfWriter, SurveyOutputTurnsAnglesWithPoints) {
    TWexCanvas canvas;
    // Survey lengths are metres, so a paper length is divided by 1000 * 0.002 = 2 and a radius of
    // 20 mm becomes 10.
    canvas.SetGroupScale(0, 0.002);
    canvas.SetSurveyAngle(0, 0.5);
    canvas.AddData(
        std::make_unique<TWexArc>(kProps, MakeCood(100, 80, 0), 20, 0.3, 1.9, 0, nullptr, nullptr),
        false);
    canvas.AddData(std::make_unique<TWexEllipse>(kProps, MakeCood(50, 40, 0), 20, 0.5, 0.4), false);
    TDxfWriteOptions options;
    options.Coordinates = 1;
    // Nine digits keep the rounding in the file far below the tolerances used further down.
    options.Digits = 9;
    const std::string text = WriteDxf(canvas, options);
    const auto* arc = static_cast<const TWexArc*>(canvas.GetLayerData(ftArc, 0, 0, 0));
    // The canvas's own conversion provides the expected values. The start of the arc is converted
    // as a point and then compared with the point that the written centre, radius and angle lead
    // to; an angle left unturned would miss it.
    TCood centre, start;
    canvas.PaperToSurvey(0, arc->Centre, centre, 9);
    canvas.PaperToSurvey(0, arc->GetAnglePoint(1), start, 9);
    const double r = std::stod(EntityValues(text, "ARC", " 40")[0]);
    const double a = std::stod(EntityValues(text, "ARC", " 50")[0]) * kPi / 180;
    EXPECT_NEAR(r, 20 / (1000 * 0.002), 1e-9);
    // DXF's X is the survey Y.
    EXPECT_NEAR(centre.Y + r * std::cos(a), start.Y, 1e-6);
    // Because the axes are exchanged, the sine belongs to the survey X here and the cosine to the
    // survey Y.
    EXPECT_NEAR(centre.X + r * std::sin(a), start.X, 1e-6);
    // The ellipse's axis turns as well; its ratio is not divided.
    const double ax = std::stod(EntityValues(text, "ELLIPSE", " 11")[0]);
    // Codes 11 and 21 give the major axis as a vector from the centre, not as a point. Its
    // direction is the ellipse's own 0.4 plus the survey angle 0.5, and its length is the radius
    // 20 divided by 2.
    const double ay = std::stod(EntityValues(text, "ELLIPSE", " 21")[0]);
    EXPECT_NEAR(std::atan2(ay, ax), 0.4 + 0.5, 1e-6);
    EXPECT_NEAR(std::hypot(ax, ay), 10, 1e-6);
    // The ratio of the axes has no unit. Dividing it by the scale like a length would give 0.25
    // instead of 0.5.
    EXPECT_EQ(EntityValues(text, "ELLIPSE", " 40")[0], "0.5");
}

// The survey extents are the paper corners' survey coordinates, east as X.
TEST(DxfWriter, SurveyExtentsFromThePaperCorners) {
    TWexCanvas canvas;
    canvas.SetPaperSize(A3);
    // At this scale a paper millimetre is 1 / (1000 * 0.001) = 1 metre, so A3 covers 420 m by 297
    // m. The origin's Y of 2000 goes to DXF's X, giving 2000 to 2420, and its X of 1000 goes to Y,
    // giving 1000 to 1297.
    canvas.SetGroupScale(0, 0.001);
    canvas.GetSurveySetting(0).SurveyOrigin = MakeCood(1000, 2000, 0);
    TDxfWriteOptions options;
    options.Coordinates = 1;
    const std::string text = WriteDxf(canvas, options);
    const auto lines = Lines(text);
    std::vector<double> values;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == "$EXTMIN" || lines[i] == "$EXTMAX") {
            // The variable's name is followed by code 10, the X value, code 20 and the Y value, so
            // the numbers are two and four lines further on.
            values.push_back(std::stod(lines[i + 2]));
            values.push_back(std::stod(lines[i + 4]));
        }
    // 420 x 297 mm at 1:1000 in metres, from survey (X north 1000, Y east 2000).
    EXPECT_EQ(values, (std::vector<double>{2000, 1000, 2420, 1297}));
}

// A text's line break would shift every pair after it: it is written as a blank.
TEST(DxfWriter, LineBreaksInValuesBecomeBlanks) {
    TWexCanvas canvas;
    TWexFileCtrl ctrl;
    // The group name becomes part of the layer name, so a break in it reaches the file by another
    // way than the text's own and needs the same treatment.
    ctrl.FileParams.GroupNames[0] = "a\nb";
    TTextSeting setting;
    setting.Base = TCharSetBase{1, 30, 30, 0, "ＭＳ ゴシック", 0};
    canvas.AddData(std::make_unique<TWexText>(kProps, MakeCood(1, 1, 0), "上\r\n下", setting, 0, 0),
                   false);
    const std::string text = WriteDxf(canvas, {}, &ctrl);
    // CR and LF are replaced one by one: the pair in the text leaves two blanks, while the single
    // LF in the group name leaves one.
    EXPECT_EQ(EntityValues(text, "TEXT", "  1"), std::vector<std::string>{"上  下"});
    EXPECT_EQ(EntityValues(text, "TEXT", "  8"), std::vector<std::string>{"a b-L0"});
    EXPECT_EQ(text.substr(text.size() - 5), "EOF\r\n");
}

TEST(DxfWriter, BalloonWithFlatnessWritesTextLeaderAndEllipse) {
    TWexCanvas canvas;
    TTextSeting setting;
    setting.Base = TCharSetBase{1, 30, 30, 0, "ＭＳ ゴシック", 0};
    // The two points of the leader should turn into two VERTEX entities of one polyline.
    const TCood leader[] = {{0, 0, 0}, {10, 10, 0}};
    canvas.AddData(std::make_unique<TWexBalloon>(kProps, MakeCood(20, 20, 0), "A", setting, leader,
                                                 TArrowRecord{}, MakeCood(22, 21, 0), 5, 0.5, 0),
                   false);
    const std::string text = WriteDxf(canvas, {});
    EXPECT_EQ(EntityValues(text, "TEXT", "  1"), std::vector<std::string>{"A"});
    EXPECT_EQ(EntityValues(text, "VERTEX", " 10").size(), 2u);
    EXPECT_EQ(EntityValues(text, "ELLIPSE", " 40"), std::vector<std::string>{"0.5"});
    // The major axis is written relative to the centre, so the value is the radius 5 and not 22 +
    // 5.
    EXPECT_EQ(EntityValues(text, "ELLIPSE", " 11"), std::vector<std::string>{"5"});
}

// The cell texts sit a fixed distance inside their cells, whatever the paper.
TEST(DxfWriter, CellTextInsetDoesNotDependOnThePaper) {
    std::vector<TCellRow> rows(1, TCellRow(2));
    // Just one of the two cells gets a text, so the file must hold exactly one TEXT entity. That
    // is what the check for two coordinates, one X and one Y, relies on.
    rows[0][0].Text = "a";
    rows[0][0].TextSetting.Base = TCharSetBase{1, 20, 20, 0, "ＭＳ ゴシック", 0};
    rows[0][0].TextSetting.Alignment = 1;
    for (auto& b : rows[0][0].Borders) b = TCellBorder{1, 1, 1, 0};
    for (auto& b : rows[0][1].Borders) b = TCellBorder{1, 1, 1, 0};
    std::vector<std::string> first;
    for (const TPaperSize paper : {A4, A0}) {
        TWexCanvas canvas;
        canvas.SetPaperSize(paper);
        // The table has its upper left corner at (5, 50), one row 8 high and columns of 10 and 20.
        // With alignment 1 the text starts at the lower left of its cell, which is (5, 50 - 8),
        // moved inward by the inset in both directions.
        canvas.AddData(
            std::make_unique<TWexCellTable>(kProps, rows, 2, std::vector<double>{8},
                                            std::vector<double>{10, 20}, MakeCood(5, 50, 0), 0, 0),
            false);
        const std::string text = WriteDxf(canvas, {});
        std::vector<std::string> at = EntityValues(text, "TEXT", " 10");
        const std::vector<std::string> y = EntityValues(text, "TEXT", " 20");
        at.insert(at.end(), y.begin(), y.end());
        ASSERT_EQ(at.size(), 2u);
        EXPECT_NEAR(std::stod(at[0]), 5 + kDxfCellTextInset, 1e-9);
        EXPECT_NEAR(std::stod(at[1]), 50 - 8 + kDxfCellTextInset, 1e-9);
        // The A4 pass stores its coordinates as written, and the A0 pass has to repeat them
        // character for character.
        if (first.empty()) first = at;
        EXPECT_EQ(at, first);
        // Both cells' top, left and the two diagonals, the bottoms of the last row, one right
        // border.
        EXPECT_EQ(EntityValues(text, "LINE", " 10").size(), 2u * 4 + 2 + 1);
    }
}

// Every kind the model stores, written and read back by ezdxf: its audit finds nothing
// and it counts the entities we wrote.
TEST(DxfWriter, EzdxfAuditsAndCountsOurFile) {
    TWexCanvas canvas;
    testing::AddEveryFigureKind(canvas);
    // Scale and angle affect the survey pass; with them the second run also exercises divided
    // lengths and turned directions.
    canvas.SetGroupScale(0, 0.002);
    canvas.SetSurveyAngle(0, 0.3);
    const std::string folder = ScratchFolder("dxf_audit");
    // The script prints the version and encoding, one line for each audit error or repair, and
    // then the entity counts sorted by name. It adds a blank after the last count because the
    // string built on our side ends each entry with one.
    std::ofstream(folder + "a.py")
        << "import sys, ezdxf\n"
           "doc = ezdxf.readfile(sys.argv[1])\n"
           "print(doc.dxfversion, doc.encoding)\n"
           "a = doc.audit()\n"
           "for e in a.errors + a.fixes: print('AUDIT', e.message)\n"
           "c = {}\n"
           "for e in doc.modelspace(): c[e.dxftype()] = c.get(e.dxftype(), 0) + 1\n"
           "print(' '.join('%s=%d' % kv for kv in sorted(c.items())) + ' ')\n";
    // Paper and survey coordinates.
    for (const std::uint8_t coordinates : {0, 1}) {
        TWexFileCtrl ctrl;
        TDxfWriteOptions options;
        // Without this, figures of line type 0 would be left out and their kinds might not reach
        // the file.
        options.AuxLines = true;
        options.Coordinates = coordinates;
        WriteDxfFileWithOptions(ctrl, folder + "all.dxf", canvas, options);
        const std::string text = FileBytes(folder + "all.dxf");
        // A std::map iterates in the order of its keys, which matches the sorted() in the script,
        // so the two lists can be compared as text.
        std::map<std::string, int> counts;
        const auto lines = Lines(text);
        bool entities = false;
        // Counting begins at the ENTITIES section, so the table records before it, which also
        // start with code 0, are not taken for figures. VERTEX and SEQEND are skipped because
        // ezdxf treats them as parts of their POLYLINE and does not list them on their own.
        for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
            if (lines[i] == "  2" && lines[i + 1] == "ENTITIES") entities = true;
            if (entities && lines[i] == "  0" && lines[i + 1] != "ENDSEC" &&
                lines[i + 1] != "EOF" && lines[i + 1] != "VERTEX" && lines[i + 1] != "SEQEND")
                ++counts[lines[i + 1]];
        }
        std::string want;
        for (const auto& [name, n] : counts) want += name + "=" + std::to_string(n) + " ";
        const std::string got = Python(folder + "a.py", folder + "all.dxf");
        // The whole output is compared, not just the counts: a single AUDIT line would stand
        // between the encoding and the counts and break the equality.
        EXPECT_EQ(got, "0\nAC1009 cp932\n" + want + "\n") << int(coordinates);
        // The counts alone could agree on a file that lacks a kind altogether. Asking counts for a
        // missing name inserts a zero, which does no harm here because the expected text has
        // already been built.
        for (const char* kind : {"POINT", "LINE", "POLYLINE", "CIRCLE", "ARC", "ELLIPSE", "TEXT"})
            EXPECT_GT(counts[kind], 0) << kind;
    }
}

// A library session saves without asking; the dialog never opens there.
TEST(DxfWriter, LibraryModeSavesWithDefaultsThroughTheFileControl) {
    // LibraryMode is shared by the whole process, so its value is kept and put back for the tests
    // that run later.
    const bool was = LibraryMode;
    LibraryMode = true;
    TWexCanvas canvas;
    canvas.AddData(std::make_unique<TWexCircle>(kProps, MakeCood(10, 10, 0), 2.5), false);
    TWexFileCtrl ctrl;
    // The extension is in capitals on purpose of the check: SaveDrawingFile has to choose the DXF
    // writer without regard to case.
    const std::string path = ScratchFolder("dxf_lib") + "c.DXF";
    EXPECT_EQ(ctrl.SaveDrawingFile(path, canvas, 1), 1);
    LibraryMode = was;
    const std::string text = FileBytes(path);
    EXPECT_EQ(EntityValues(text, "CIRCLE", " 40"), std::vector<std::string>{"2.5"});
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp-dxf"));
}

// Each writer of the file control, killed in the middle of its write, leaves the file that
// was there before whole.
TEST(DxfWriter, WritersKilledInTheirWriteLeaveTheOldFileWhole) {
    const bool was = LibraryMode;
    LibraryMode = true;
    TWexCanvas canvas;
    canvas.AddData(std::make_unique<TWexCircle>(kProps, MakeCood(10, 10, 0), 2.5), false);
    const std::string folder = ScratchFolder("wex_kill");
    // The extension selects the writer, so this one loop takes the same save call through four
    // formats.
    for (const char* name : {"c.DXF", "c.JWW", "c.JWC", "c.wex"}) {
        SCOPED_TRACE(name);
        const std::string path = folder + name;
        std::ofstream(path) << "the drawing that was there before";
        TWexFileCtrl ctrl;
        // The save runs inside the helper, which reports whether the kill took place and which
        // temporary file was left, with its size. The checks below need both facts before the
        // state of the old file means anything.
        const platform::files::KilledWrite killed =
            platform::files::KillInItsCommit([&] { ctrl.SaveDrawingFile(path, canvas, 1); });
        ASSERT_TRUE(killed.killed);
        // rfind with position 0 returns 0 just when the name starts with the given prefix. The
        // temporary therefore has to lie beside its target and carry the target's full name.
        EXPECT_EQ(killed.temp.rfind(path + ".tmp-", 0), 0u) << killed.temp;
        // A temporary with content shows that the writer had already put out data when it was
        // killed, and not that it was stopped before it began.
        EXPECT_GT(killed.tempSize, 0);
        EXPECT_EQ(FileBytes(path), "the drawing that was there before");
        std::filesystem::remove(killed.temp);
    }
    LibraryMode = was;
}

TEST(DxfWriter, AFailedWriteLeavesNoFile) {
    TWexCanvas canvas;
    TWexFileCtrl ctrl;
    // The folder "missing" is not created, so the writer has no place for its output. The failure
    // must arrive as an exception, with neither the target nor a temporary left behind.
    const std::string path = ScratchFolder("dxf_fail") + "missing/x.dxf";
    EXPECT_THROW(WriteDxfFileWithOptions(ctrl, path, canvas, {}), platform::vcl::Exception);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp-dxf"));
}

// ---- reader ----

// A DXF text of the pairs, each code in its three characters.
std::string Dxf(const std::vector<std::pair<int, std::string>>& Pairs) {
    std::string s;
    for (const auto& [code, value] : Pairs) {
        char c[16];
        // The code is padded to three characters, so 0 becomes "  0" and 230 stays as it is. Lines
        // end in a bare LF, unlike the CR LF of the writer, so the reader tests also cover that
        // form.
        std::snprintf(c, sizeof c, "%3d\n", code);
        s += c + value + "\n";
    }
    return s;
}

using TPairs = std::vector<std::pair<int, std::string>>;

// Wraps the body in its SECTION and ENDSEC pairs. Tests of unfinished sections cannot use it and
// spell their pairs out.
TPairs Section(const std::string& Name, const TPairs& Body) {
    TPairs p{{0, "SECTION"}, {2, Name}};
    p.insert(p.end(), Body.begin(), Body.end());
    p.push_back({0, "ENDSEC"});
    return p;
}

// Puts the parts in a row and closes them with EOF. Tests of files that end without it call Dxf on
// the pairs directly.
TPairs Join(std::initializer_list<TPairs> Parts) {
    TPairs out;
    for (const TPairs& p : Parts) out.insert(out.end(), p.begin(), p.end());
    out.push_back({0, "EOF"});
    return out;
}

std::string Num(double V) {
    char s[32];
    // Seventeen significant digits are enough to get the same double back, so writing the number
    // adds no error to a comparison.
    std::snprintf(s, sizeof s, "%.17g", V);
    return s;
}

// Sets both corners, which the reader needs for a scale; tests of a drawing with just one of them
// write the header by hand.
TPairs Extents(double X0, double Y0, double X1, double Y1) {
    return Section("HEADER", {{9, "$EXTMIN"},
                              {10, Num(X0)},
                              {20, Num(Y0)},
                              {9, "$EXTMAX"},
                              {10, Num(X1)},
                              {20, Num(Y1)}});
}

struct TRead {
    // None of the expected results is -9, so a result that was not set cannot pass for one.
    std::int32_t Result = -9;
    std::vector<std::string> Messages;
};

// Writes the text to a scratch file and opens it through the file control, as a user's file would
// be. Canvas and Ctrl belong to the caller, because the tests look afterwards at the figures in
// the one and at the scales, names and states in the other.
TRead ReadText(const std::string& Text, TWexCanvas& Canvas, TWexFileCtrl& Ctrl) {
    const std::string path = ScratchFolder("dxf_read") + "in.dxf";
    // Binary mode keeps the bytes as given, line ends included. The temporary stream is closed
    // before the file is opened for reading.
    std::ofstream(path, std::ios::binary) << Text;
    TRead r;
    const bool was = LibraryMode;
    LibraryMode = false;
    // The handler collects the messages in order and answers OK, so no dialog waits for a user. It
    // refers to the local r, so the earlier handler must be put back before this function returns.
    auto previous = platform::ui::SetMessageHandler([&](const platform::ui::Message& m) {
        r.Messages.push_back(m.text);
        return platform::ui::kResultOk;
    });
    r.Result = Ctrl.OpenDrawingFile(path, Canvas, 1);
    platform::ui::SetMessageHandler(previous);
    LibraryMode = was;
    return r;
}

TEST(DxfReader, ExtentsGiveTheScale) {
    // The fit t is the paper size divided by the extent. From 1 upward t is used as it is; below 1
    // the scale is 1 / N with a whole N. So t = 0.3 gives 1 / 0.3 = 3.33, N = 3 and a scale of
    // 1/3, and t = 0.01 gives N = 100.
    struct Case {
        TPaperSize Paper;
        double MaxX, MaxY, Scale;
    } cases[] = {
        {A1, 84100, 59400, 0.01},               // t = 0.01
        {A1, 841 / 2.5, 594 / 2.5, 2.5},        // t = 2.5: M = 40
        {A1, 841 / 0.3, 594 / 0.3, 1.0 / 3},    // t = 0.3: N = 3
        {A1, 841 / 150.0, 594 / 150.0, 150},    // t = 150
        {A4, 297 / 0.37, 210 / 0.37, 1.0 / 3},  // 1 / 2.7 rounds to 3
        {A4, 100, 2970, 0.1},                   // the longer extent is fitted to the longer side
    };
    for (const Case& c : cases) {
        TWexCanvas canvas;
        // The paper has to be set before the read, because the scale is fitted to it.
        canvas.SetPaperSize(c.Paper);
        TWexFileCtrl ctrl;
        const TRead r = ReadText(
            Dxf(Join({Extents(0, 0, c.MaxX, c.MaxY),
                      Section("ENTITIES",
                              {{0, "LINE"}, {10, "0"}, {20, "0"}, {11, Num(c.MaxX)}, {21, "0"}})})),
            canvas, ctrl);
        EXPECT_EQ(r.Result, 0);
        // One scale applies to the whole drawing, so the sixteen groups must receive the same
        // value.
        for (int g = 0; g < 16; ++g)
            EXPECT_NEAR(ctrl.FileParams.GroupScales[g], c.Scale, 1e-12) << c.MaxX;
        const auto* line = static_cast<const TWexLine*>(canvas.GetLayerData(ftLine, 0, 0, 0));
        ASSERT_NE(line, nullptr);
        // The coordinates must be scaled too, not just the setting: in the first case 84100 * 0.01
        // puts the end at 841, the width of A1.
        EXPECT_NEAR(line->EndPoint.X, c.MaxX * c.Scale, 1e-9);
    }
}

// Header variables after a header that ended early still count, and the sections after
// them are read.
TEST(DxfReader, VariablesAfterAnEarlyEndOfTheHeader) {
    for (const bool endsec : {true, false}) {
        // These pairs stand after the header's ENDSEC and outside any section. Their minimum X of
        // 100 must still take effect, so the point at 125 is expected at 25. In the second pass no
        // further ENDSEC follows and the next SECTION comes directly after them.
        TPairs stray{{9, "$EXTMIN"}, {10, "100"}, {20, "0"}};
        if (endsec) stray.push_back({0, "ENDSEC"});
        TWexCanvas canvas;
        TWexFileCtrl ctrl;
        const TRead r =
            ReadText(Dxf(Join({Section("HEADER", {{9, "$HANDSEED"}, {5, "FFFF"}}), stray,
                               Section("ENTITIES", {{0, "POINT"}, {10, "125"}, {20, "60"}})})),
                     canvas, ctrl);
        EXPECT_EQ(r.Result, 0) << endsec;
        EXPECT_TRUE(r.Messages.empty()) << endsec;
        const auto* p = static_cast<const TWexMarker*>(canvas.GetLayerData(ftMarker, 0, 0, 0));
        ASSERT_NE(p, nullptr) << endsec;
        EXPECT_NEAR(p->Position.X, 25, 1e-9) << endsec;
    }
}

TEST(DxfReader, WithoutExtentsOnlyTheOriginMoves) {
    const struct {
        TPairs Header;
        // The expected X of the point given at 25. A minimum of 100 without a maximum moves it to
        // 25 - 100 = -75 at scale 1; nothing pulls it back onto the paper.
        double X;
    } cases[] = {
        {Section("HEADER", {{9, "$EXTMIN"}, {10, "100"}, {20, "50"}}), 25 - 100},
        {Section("HEADER", {}), 25},
        // Unset extents, the minimum beyond the maximum, as writers leave them.
        {Extents(1e20, 1e20, -1e20, -1e20), 25},
    };
    for (const auto& c : cases) {
        TWexCanvas canvas;
        TWexFileCtrl ctrl;
        const TRead r = ReadText(
            Dxf(Join({c.Header, Section("ENTITIES", {{0, "POINT"}, {10, "25"}, {20, "60"}})})),
            canvas, ctrl);
        EXPECT_EQ(r.Result, 0);
        EXPECT_EQ(ctrl.FileParams.GroupScales[0], 1.0);
        const auto* p = static_cast<const TWexMarker*>(canvas.GetLayerData(ftMarker, 0, 0, 0));
        ASSERT_NE(p, nullptr);
        EXPECT_NEAR(p->Position.X, c.X, 1e-9);
    }
    // ezdxf leaves a new drawing's extents unset.
    TWexCanvas canvas;
    TWexFileCtrl ctrl;
    const TRead r = ReadText(FileBytes(Fixture("extents_unset.dxf")), canvas, ctrl);
    EXPECT_EQ(r.Result, 0);
    EXPECT_EQ(ctrl.FileParams.GroupScales[0], 1.0);
    const auto* line = static_cast<const TWexLine*>(canvas.GetLayerData(ftLine, 0, 0, 0));
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->StartPoint.X, 5, 1e-9);
    EXPECT_NEAR(line->EndPoint.Y, 20, 1e-9);
}

TEST(DxfReader, LayerTableFillsGroupsAndLayers) {
    TPairs layers{{0, "TABLE"}, {2, "LAYER"}, {70, "17"}};
    // A group takes sixteen layers from the table, so L0 to L15 fill group 0 and the seventeenth,
    // L16, becomes layer 0 of group 1. In the flat array of names that is index 1 * 256 + 0.
    for (int i = 0; i < 17; ++i) {
        layers.push_back({0, "LAYER"});
        layers.push_back({2, "L" + std::to_string(i)});
        // A negative colour is how DXF marks a layer as switched off. It must give layer state 0,
        // while the layers with colour 2 get state 2.
        layers.push_back({62, i == 16 ? "-3" : "2"});
        layers.push_back({6, i == 16 ? "DASHDOT" : "CONTINUOUS"});
    }
    layers.push_back({0, "ENDTAB"});
    TWexCanvas canvas;
    TWexFileCtrl ctrl;
    // The first line names its layer "l16" in small letters and must still find L16. The second
    // names a layer that the table does not have and falls back to group 0, layer 0.
    const TRead r =
        ReadText(Dxf(Join({Section("TABLES", layers), Section("ENTITIES", {{0, "LINE"},
                                                                           {8, "l16"},
                                                                           {10, "0"},
                                                                           {20, "0"},
                                                                           {11, "5"},
                                                                           {21, "0"},
                                                                           {0, "LINE"},
                                                                           {8, "nowhere"},
                                                                           {10, "0"},
                                                                           {20, "0"},
                                                                           {11, "0"},
                                                                           {21, "5"}})})),
                 canvas, ctrl);
    EXPECT_EQ(r.Result, 0);
    EXPECT_EQ(ctrl.FileParams.LayerNames[1 * 256 + 0], "L16");
    EXPECT_EQ(ctrl.FileParams.LayerNames[0 * 256 + 15], "L15");
    EXPECT_EQ(ctrl.FileParams.LayerStates[1][0], 0);
    EXPECT_EQ(ctrl.FileParams.LayerStates[0][3], 2);
    // The states every DXF read starts from.
    EXPECT_EQ(ctrl.FileParams.GroupStates[0], 3);
    EXPECT_EQ(ctrl.FileParams.GroupStates[5], 2);
    EXPECT_EQ(ctrl.FileParams.LayerStates[7][200], 2);
    EXPECT_EQ(ctrl.FileParams.HeadSettings.Color, 0x808000);
    const TWexData* onLayer = canvas.GetLayerData(ftLine, 1, 0, 0);
    ASSERT_NE(onLayer, nullptr);
    // The line carries no line type of its own, so it takes the layer's DASHDOT, which the model
    // stores as 6.
    EXPECT_EQ(onLayer->LineType, 6);
    EXPECT_EQ(onLayer->Color, 0);  // a layer that is off has no colour of the table
    const TWexData* unknown = canvas.GetLayerData(ftLine, 0, 0, 0);
    ASSERT_NE(unknown, nullptr);
    // With no table entry to take from, the line gets line type 1, width 1 and colour 0.
    EXPECT_EQ(unknown->LineType, 1);
    EXPECT_EQ(unknown->LineWidth, 1);
    EXPECT_EQ(unknown->Color, 0);
}

TEST(DxfReader, EntityEdgeCases) {
    TWexCanvas canvas;
    TWexFileCtrl ctrl;
    // One section holds a polyline closed by its flag, a light polyline without a flag, a text
    // with two points, a solid whose third and fourth corners coincide, and a multi-line text with
    // a break and a Unicode escape. Kept together, they also show that the values of one entity do
    // not leak into the next.
    const TRead r = ReadText(
        Dxf(Join(
            {Section("ENTITIES", {{0, "POLYLINE"}, {70, "1"},         {0, "VERTEX"},
                                  {10, "0"},       {20, "0"},         {70, "0"},
                                  {0, "VERTEX"},   {10, "10"},        {20, "0"},
                                  {0, "VERTEX"},   {10, "10"},        {20, "10"},
                                  {0, "SEQEND"},   {0, "LWPOLYLINE"}, {90, "2"},
                                  {10, "0"},       {20, "20"},        {10, "5"},
                                  {20, "25"},      {0, "TEXT"},       {10, "1"},
                                  {20, "1"},       {11, "50"},        {21, "40"},
                                  {40, "5"},       {1, "AB"},         {72, "1"},
                                  {73, "0"},       {0, "SOLID"},      {10, "0"},
                                  {20, "0"},       {11, "4"},         {21, "0"},
                                  {12, "0"},       {22, "3"},         {13, "0"},
                                  {23, "3"},       {0, "MTEXT"},      {10, "5"},
                                  {20, "5"},       {40, "3"},         {1, "ab\\Pc\\U+3042d"}})})),
        canvas, ctrl);
    EXPECT_EQ(r.Result, 0);
    ASSERT_EQ(canvas.GetLayerDataCount(ftPolyline, 0, false, 0), 2);
    const auto* closed = static_cast<const TWexPolyline*>(canvas.GetLayerData(ftPolyline, 0, 0, 0));
    const auto* open = static_cast<const TWexPolyline*>(canvas.GetLayerData(ftPolyline, 0, 1, 0));
    // The first vertex carries its own code 70 of 0, which must not overwrite the 1 of its
    // polyline; otherwise the figure would come out open.
    EXPECT_EQ(closed->PolyKind, kPolyClosed);
    EXPECT_EQ(closed->GetPointCount(), 3);
    EXPECT_EQ(open->PolyKind, kPolyOpen);
    // The second point, a fifth of the height down, aligned at the bottom middle.
    const auto* text = static_cast<const TWexText*>(canvas.GetLayerData(ftText, 0, 0, 0));
    ASSERT_NE(text, nullptr);
    EXPECT_NEAR(text->Position.X, 50, 1e-9);
    // The height is 5, so a fifth of it is 1 and the text moves from 40 to 39.
    EXPECT_NEAR(text->Position.Y, 40 - 1, 1e-9);
    EXPECT_EQ(text->Alignment, 2);
    // Character sizes are kept in tenths, so a height of 5 reads as 50.
    EXPECT_EQ(text->GetCharSize(1), 50);
    const auto* solid = static_cast<const TWexFillArea*>(canvas.GetLayerData(ftFillArea, 0, 0, 0));
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->GetRegionCount(), 4);  // a triangle and its closing vertex
    const auto* m = static_cast<const TWexMultiText*>(canvas.GetLayerData(ftMultiText, 0, 0, 0));
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->GetLineCount(), 2);
    std::string line;
    // The escape takes exactly four hexadecimal digits. The d that follows 3042 would be a valid
    // digit as well, but has to stay a letter of the text.
    m->GetLine(1, line);
    // The literal is split because a d directly after \xA0 would be taken by C++ as part of the
    // escape.
    EXPECT_EQ(line,
              "c\x82\xA0"
              "d");
}

// A mirrored text becomes the text that fills its place: backward it is aligned at the
// other end, upside down it is turned half round about its base line.
TEST(DxfReader, MirroredTextsFillTheirMirroredPlace) {
    const struct {
        // Code 71 is a set of bits: 2 means backward and 4 upside down. Both together make a plain
        // half turn, so 6 keeps alignment 1 and changes just the angle.
        const char* Generation;
        const char* Normal;  // the plane's Z: -1 is seen from below
        std::uint8_t Alignment;
        // A base point of (10, 20) and a height of 5 give Y = 20 - 1 = 19. Turned half round, the
        // same shift goes upward and gives 21. A normal of -1 negates X and mirrors the text, so
        // the alignment goes to the other end; together with the backward bit the two mirrorings
        // cancel and alignment 1 returns.
        double Angle, X, Y;  // degrees; the base point a fifth of the height below (10, 20)
    } cases[] = {
        {"0", "1", 1, 0, 10, 19},   {"2", "1", 3, 0, 10, 19},   {"4", "1", 3, 180, 10, 21},
        {"6", "1", 1, 180, 10, 21},
        // The drawing's plane seen from below: the text's X runs to the left.
        {"0", "-1", 3, 0, -10, 19}, {"2", "-1", 1, 0, -10, 19},
    };
    for (const auto& c : cases) {
        TWexCanvas canvas;
        TWexFileCtrl ctrl;
        const TRead r = ReadText(Dxf(Join({Section("ENTITIES", {{0, "TEXT"},
                                                                {10, "10"},
                                                                {20, "20"},
                                                                {40, "5"},
                                                                {1, "AB"},
                                                                {71, c.Generation},
                                                                {230, c.Normal}})})),
                                 canvas, ctrl);
        EXPECT_EQ(r.Result, 0);
        const auto* t = static_cast<const TWexText*>(canvas.GetLayerData(ftText, 0, 0, 0));
        ASSERT_NE(t, nullptr) << c.Generation;
        EXPECT_EQ(t->Alignment, c.Alignment) << c.Generation << " " << c.Normal;
        // The remainder over a full turn makes 180 and -180 degrees equal, so the test does not
        // prescribe which of the two the reader stores.
        EXPECT_NEAR(std::remainder(t->Angle - c.Angle * kPi / 180, k2Pi), 0, 1e-9) << c.Generation << " " << c.Normal;
        EXPECT_NEAR(t->Position.X, c.X, 1e-9) << c.Generation << " " << c.Normal;
        EXPECT_NEAR(t->Position.Y, c.Y, 1e-9) << c.Generation << " " << c.Normal;
    }
}

TEST(DxfReader, MultiByteEscapesOfMultiLineTexts) {
    // The digit after M+ chooses the code page and the next four hexadecimal digits are the two
    // bytes of the character. In the second case a b follows them and must stay text, although it
    // would be a valid digit too. An escape that cannot be resolved stays readable, without its
    // backslash.
    const struct {
        const char* Text;
        std::string Plain;
    } cases[] = {
        {"\\M+1889F", "\x88\x9F"},                 // code page 932 keeps its bytes
        {"a\\M+5D6D0b", "a\x92\x86" "b"},          // a simplified Chinese character that 932 has
        {"\\M+2A4A4", "\x92\x86"},                 // the same from Big5
        {"\\M+1FFFF", "M+1FFFF"},                    // no character: only the backslash goes
        {"\\M+6889F", "M+6889F"},                    // no such code page
        {"\\M+188", "M+188"},                        // cut short
    };
    for (const auto& c : cases) {
        TWexCanvas canvas;
        TWexFileCtrl ctrl;
        const TRead r = ReadText(
            Dxf(Join({Section("ENTITIES", {{0, "MTEXT"}, {10, "5"}, {20, "5"}, {40, "3"}, {1, c.Text}})})), canvas,
            ctrl);
        EXPECT_EQ(r.Result, 0);
        // None of these texts has a line break, so they are expected as plain texts and not as
        // multi-line ones.
        const auto* t = static_cast<const TWexText*>(canvas.GetLayerData(ftText, 0, 0, 0));
        ASSERT_NE(t, nullptr) << c.Text;
        EXPECT_EQ(t->Text, c.Plain) << c.Text;
    }
}

TEST(DxfReader, MultiLineTextsByAttachmentAndWidth) {
    const struct {
        std::string Text;
        const char* Attachment;
        // A width of "0" sets no limit, so lines break just at \P. Otherwise a single-byte
        // character counts as half the height: 6 / 1.5 = 4 of them fit.
        const char* Width;
        // Formatting codes vanish without cutting the words they stand in: "bo" in its font group
        // and "ld" after it join to "bold". A stacked fraction gives no text, but the blank before
        // it remains.
        std::vector<std::string> Lines;  // one line: a plain text
        // Plain texts use another numbering than multi-line ones. For a plain text the top left is
        // 7, the middle 5 and the bottom right 3; for a multi-line text 0 is left and 2 is
        // centred.
        std::uint8_t Alignment;
    } cases[] = {
        {"one", "1", "0", {"one"}, 7},
        {"one", "5", "0", {"one"}, 5},
        {"one", "9", "0", {"one"}, 3},
        {"{\\fArial|b1;bo}ld\\Pnext", "2", "0", {"bold", "next"}, 2},
        // Width 6 at 3 mm characters: four single-byte characters to a line.
        {"abcdefghij", "7", "6", {"abcd", "efgh", "ij"}, 0},
        // Never half a double-byte character: "ab" and the first kana take five bytes.
        {"abあいう", "7", "6", {"abあ", "いう"}, 0},
        {"\\H2.5;\\Lunder\\l \\Sx^y;", "1", "0", {"under "}, 7},
    };
    for (const auto& c : cases) {
        TWexCanvas canvas;
        TWexFileCtrl ctrl;
        const TRead r = ReadText(Dxf(Join({Section("ENTITIES", {{0, "MTEXT"},
                                                                {10, "5"},
                                                                {20, "5"},
                                                                {40, "3"},
                                                                {41, c.Width},
                                                                {71, c.Attachment},
                                                                {1, c.Text}})})),
                                 canvas, ctrl);
        EXPECT_EQ(r.Result, 0);
        std::vector<std::string> got;
        // The lines are gathered from whichever of the two kinds the reader made. If it had made
        // both, the lines would add up and the comparison would fail; if none, the list stays
        // empty and fails as well, so the starting 0 cannot pass for a read alignment.
        std::uint8_t alignment = 0;
        if (const auto* t = static_cast<const TWexText*>(canvas.GetLayerData(ftText, 0, 0, 0))) {
            got.push_back(t->Text);
            alignment = t->Alignment;
        }
        if (const auto* m =
                static_cast<const TWexMultiText*>(canvas.GetLayerData(ftMultiText, 0, 0, 0))) {
            for (int i = 0; i < m->GetLineCount(); ++i) {
                std::string line;
                m->GetLine(i, line);
                got.push_back(line);
            }
            alignment = m->Alignment;
        }
        EXPECT_EQ(got, c.Lines) << c.Text;
        EXPECT_EQ(alignment, c.Alignment) << c.Text;
    }
}

// A spline's curve grows with the points the file gives, not with its length.
TEST(DxfReader, LongSplinesKeepTheirCurvesBounded) {
    TWexCanvas canvas;
    TWexFileCtrl ctrl;
    const TRead r = ReadText(Dxf(Join({Section("ENTITIES", {{0, "SPLINE"},
                                                            {11, "0"},
                                                            {21, "0"},
                                                            {11, "500000"},
                                                            {21, "300"},
                                                            {11, "1000000"},
                                                            {21, "0"},
                                                            {0, "SPLINE"},
                                                            {11, "0"},
                                                            {21, "0"},
                                                            {11, "50"},
                                                            {21, "30"},
                                                            {11, "100"},
                                                            {21, "0"}})})),
                             canvas, ctrl);
    EXPECT_EQ(r.Result, 0);
    ASSERT_EQ(canvas.GetLayerDataCount(ftSpline, 0, false, 0), 2);
    const auto* longOne = static_cast<const TWexSpline*>(canvas.GetLayerData(ftSpline, 0, 0, 0));
    const auto* shortOne = static_cast<const TWexSpline*>(canvas.GetLayerData(ftSpline, 0, 1, 0));
    // Each spline gives three points, so the bound is 64 * 3 + 8 = 200. At one point per
    // millimetre a curve a million units long would need about a million.
    EXPECT_LE(longOne->GetCurvePointCount(), 64 * 3 + 8);
    // A drawing-sized one keeps the pitch of a millimetre.
    EXPECT_GT(shortOne->GetCurvePointCount(), 100);
}

TEST(DxfReader, MultiLinesLeadersAndTraces) {
    TWexCanvas canvas;
    TWexFileCtrl ctrl;
    // The value 3 in the multi-line's code 71 contains the bit 2 for a closed line. The leader has
    // no such flag and must stay open.
    const TRead r = ReadText(
        Dxf(Join(
            {Section("ENTITIES", {{0, "MLINE"}, {71, "3"},  {72, "3"},  {11, "0"},  {21, "0"},
                                  {11, "10"},   {21, "0"},  {11, "10"}, {21, "10"}, {0, "LEADER"},
                                  {76, "2"},    {10, "20"}, {20, "0"},  {10, "30"}, {20, "5"},
                                  {0, "TRACE"}, {10, "0"},  {20, "20"}, {11, "4"},  {21, "20"},
                                  {12, "0"},    {22, "22"}, {13, "4"},  {23, "22"}})})),
        canvas, ctrl);
    EXPECT_EQ(r.Result, 0);
    ASSERT_EQ(canvas.GetLayerDataCount(ftPolyline, 0, false, 0), 2);
    const auto* mline = static_cast<const TWexPolyline*>(canvas.GetLayerData(ftPolyline, 0, 0, 0));
    const auto* leader = static_cast<const TWexPolyline*>(canvas.GetLayerData(ftPolyline, 0, 1, 0));
    EXPECT_EQ(mline->PolyKind, kPolyClosed);
    EXPECT_EQ(mline->GetPointCount(), 3);
    EXPECT_EQ(leader->PolyKind, kPolyOpen);
    EXPECT_NEAR(leader->GetPoint(1).X, 30, 1e-9);
    // A trace is always the ring of corners 1, 2, 4, 3: a rectangle here.
    const auto* trace = static_cast<const TWexFillArea*>(canvas.GetLayerData(ftFillArea, 0, 0, 0));
    ASSERT_NE(trace, nullptr);
    TCood centre;
    // The return value is the area: the corners span 4 by 2, which is 8. Joined in the order 1, 2,
    // 3, 4 the outline would cross itself and its two halves would cancel out.
    EXPECT_NEAR(trace->GetAreaCentroid(centre), 8, 1e-9);
}

// Attributes follow their insertion; one on layer "0" keeps the insertion's layer.
TEST(DxfReader, AttributesOfAnInsertion) {
    // In the order of the table "0", "A" and "B" become layers 0, 1 and 2 of group 0, which are
    // the layer numbers used in the lookups below.
    TPairs layers{{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "0"},     {0, "LAYER"},
                  {2, "A"},     {0, "LAYER"}, {2, "B"},     {0, "ENDTAB"}};
    TWexCanvas canvas;
    TWexFileCtrl ctrl;
    // Code 66 announces the attributes, which run up to SEQEND. The POINT after it is an entity of
    // its own again and falls on layer 0, so it does not disturb the count on layer 1.
    const TRead r =
        ReadText(Dxf(Join({Section("TABLES", layers),
                           Section("BLOCKS", {{0, "BLOCK"}, {2, "K"}, {0, "POINT"}, {0, "ENDBLK"}}),
                           Section("ENTITIES", {{0, "INSERT"},
                                                {8, "A"},
                                                {2, "K"},
                                                {66, "1"},
                                                {0, "ATTRIB"},
                                                {8, "0"},
                                                {1, "on0"},
                                                {10, "1"},
                                                {20, "1"},
                                                {40, "2"},
                                                {0, "ATTRIB"},
                                                {8, "B"},
                                                {1, "onB"},
                                                {10, "1"},
                                                {20, "5"},
                                                {40, "2"},
                                                {74, "3"},
                                                {0, "SEQEND"},
                                                {0, "POINT"}})})),
                 canvas, ctrl);
    EXPECT_EQ(r.Result, 0);
    // The insertion lies on "A", which is layer 1, so the attribute on "0" has to be found there
    // and not on layer 0.
    const auto* on0 = static_cast<const TWexText*>(canvas.GetLayerData(ftText, 0, 0, 1));
    const auto* onB = static_cast<const TWexText*>(canvas.GetLayerData(ftText, 0, 0, 2));
    ASSERT_NE(on0, nullptr);
    ASSERT_NE(onB, nullptr);
    EXPECT_EQ(on0->Text, "on0");
    EXPECT_EQ(onB->Text, "onB");
    // A plain TEXT gives its vertical alignment in code 73, so the reader has to tell the two
    // entities apart. The value 3 means top, which together with the left side is 7.
    EXPECT_EQ(onB->Alignment, 7);  // code 74 is its vertical alignment
    // The point inside the block names no layer and therefore takes the insertion's.
    EXPECT_EQ(canvas.GetLayerDataCount(ftMarker, 0, false, 1), 1);  // the placed point
}

// A rotated array: columns and rows run along the turned block.
TEST(DxfReader, InsertArraySpacingTurnsWithTheBlock) {
    TWexCanvas canvas;
    TWexFileCtrl ctrl;
    // The block's base is (1, 1) and its point lies there too, so each copy lands exactly on its
    // grid position. The insertion calls the block "b" although it is defined as "B".
    const TRead r = ReadText(Dxf(Join({Section("BLOCKS", {{0, "BLOCK"},
                                                          {2, "B"},
                                                          {10, "1"},
                                                          {20, "1"},
                                                          {0, "POINT"},
                                                          {10, "1"},
                                                          {20, "1"},
                                                          {0, "ENDBLK"}}),
                                       Section("ENTITIES", {{0, "INSERT"},
                                                            {2, "b"},
                                                            {10, "100"},
                                                            {20, "50"},
                                                            {50, "90"},
                                                            {70, "3"},
                                                            {44, "10"},
                                                            {71, "2"},
                                                            {45, "4"}})})),
                             canvas, ctrl);
    EXPECT_EQ(r.Result, 0);
    ASSERT_EQ(canvas.GetLayerDataCount(ftMarker, 0, false, 0), 6);
    // Positions are rounded to whole units and kept in a set, so the order of placement does not
    // matter. Six distinct entries for six markers also rule out two copies in the same place.
    std::set<std::pair<long, long>> at;
    for (int i = 0; i < 6; ++i) {
        const TCood p =
            static_cast<const TWexMarker*>(canvas.GetLayerData(ftMarker, 0, i, 0))->Position;
        at.insert({std::lround(p.X), std::lround(p.Y)});
    }
    // Turned by 90 degrees, the column spacing of 10 runs upward from 50 to 70 and the row spacing
    // of 4 runs to the left from 100 to 96.
    const std::set<std::pair<long, long>> want{{100, 50}, {100, 60}, {100, 70},
                                               {96, 50},  {96, 60},  {96, 70}};
    EXPECT_EQ(at, want);
}

// Blocks that reach themselves, or are missing, end the placement; the read goes on.
TEST(DxfReader, ForwardAndMissingBlocks) {
    TWexCanvas canvas;
    TWexFileCtrl ctrl;
    // A inserts C before C is defined, and C inserts A again, so placing A without a stop would
    // not end. The last insertion names a block that does not exist at all.
    const TRead r = ReadText(
        Dxf(Join({Section("BLOCKS", {{0, "BLOCK"},
                                     {2, "A"},
                                     {0, "INSERT"},
                                     {2, "C"},
                                     {0, "LINE"},
                                     {10, "0"},
                                     {20, "0"},
                                     {11, "1"},
                                     {21, "0"},
                                     {0, "ENDBLK"},
                                     {0, "BLOCK"},
                                     {2, "C"},
                                     {0, "INSERT"},
                                     {2, "A"},
                                     {0, "ENDBLK"}}),
                  Section("ENTITIES", {{0, "INSERT"}, {2, "A"}, {0, "INSERT"}, {2, "NONE"}})})),
        canvas, ctrl);
    EXPECT_EQ(r.Result, 0);
    // Breaking off the circle must not lose the rest of the block: the line in A comes after the
    // insertion of C and has to be placed.
    EXPECT_GE(canvas.GetLayerDataCount(ftLine, 0, false, 0), 1);
    // The message about the forward reference comes first, while the blocks are concerned, and the
    // one about the missing block last.
    ASSERT_FALSE(r.Messages.empty());
    EXPECT_NE(r.Messages.front().find("前方参照"), std::string::npos);
    EXPECT_NE(r.Messages.back().find("\"NONE\" が見つかりません"), std::string::npos);
}

// What arrays place grows with the file, not with the counts it gives.
TEST(DxfReader, InsertionsAreBoundedByTheFile) {
    TWexCanvas canvas;
    TWexFileCtrl ctrl;
    // Both insertions ask for 30000 * 30000, which is 900 million copies. Block B holds a line and
    // would fill the memory; block E is empty and adds no figures, so a limit on figures alone
    // would not stop the loop over its copies.
    const TRead r = ReadText(Dxf(Join({Section("BLOCKS", {{0, "BLOCK"},
                                                          {2, "B"},
                                                          {0, "LINE"},
                                                          {10, "0"},
                                                          {20, "0"},
                                                          {11, "1"},
                                                          {21, "0"},
                                                          {0, "ENDBLK"},
                                                          {0, "BLOCK"},
                                                          {2, "E"},
                                                          {0, "ENDBLK"}}),
                                       Section("ENTITIES", {{0, "INSERT"},
                                                            {2, "B"},
                                                            {70, "30000"},
                                                            {71, "30000"},
                                                            {0, "INSERT"},
                                                            {2, "E"},
                                                            {70, "30000"},
                                                            {71, "30000"},
                                                            {0, "POINT"}})})),
                             canvas, ctrl);
    // Result 3 reports that the drawing was not taken over in full. The lines placed up to the
    // limit stay, and the point after both insertions is still read.
    EXPECT_EQ(r.Result, 3);
    EXPECT_GT(canvas.GetLayerDataCount(ftLine, 0, false, 0), 0);
    EXPECT_LT(canvas.GetLayerDataCount(ftLine, 0, false, 0), 100000);
    EXPECT_EQ(canvas.GetLayerDataCount(ftMarker, 0, false, 0), 1);
}

TEST(DxfReader, FaultsOfTheFileEndTheRead) {
    // Built without Join, so it has no EOF and the cases can append their own ending.
    const std::string line =
        Dxf(Section("ENTITIES", {{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}}));
    const struct {
        std::string Text;
        // A file that gives nothing to read, because it is empty or starts with no group code,
        // returns 1. One whose structure breaks later returns 3, and a bad value inside an entity
        // still returns 0.
        std::int32_t Result;
        // Part of the first message, or null where the read has to stay silent.
        const char* Message;
        // What was read before the fault is kept, so the line counts even where the result is 3.
        // That also holds for a section without its end and for a line with an unreadable
        // coordinate.
        int Lines;
    } cases[] = {
        {line + Dxf({{0, "EOF"}}), 0, nullptr, 1},
        {line, 0, nullptr, 1},  // no EOF: the end of the file ends it
        {"", 1, nullptr, 0},
        {"hello\nworld\n", 1, "行目のグループコード = hello", 0},
        {line + Dxf({{0, "SECTION"}, {2, "PICTURES"}}), 3, "SECTION名異常", 1},
        {line + Dxf({{0, "LINE"}}), 3, "SECTION異常", 1},
        {Dxf({{0, "SECTION"},
              {2, "ENTITIES"},
              {0, "LINE"},
              {10, "0"},
              {20, "0"},
              {11, "1"},
              {21, "0"}}),
         3, nullptr, 1},
        {Dxf({{0, "SECTION"},
              {2, "ENTITIES"},
              {0, "LINE"},
              {10, "x"},
              {20, "0"},
              {11, "1"},
              {21, "0"},
              {0, "ENDSEC"}}),
         0, "行目のグループコード = 10", 1},
    };
    for (const auto& c : cases) {
        TWexCanvas canvas;
        TWexFileCtrl ctrl;
        const TRead r = ReadText(c.Text, canvas, ctrl);
        EXPECT_EQ(r.Result, c.Result) << c.Text;
        EXPECT_EQ(canvas.GetLayerDataCount(ftLine, 0, false, 0), c.Lines) << c.Text;
        if (c.Message) {
            ASSERT_FALSE(r.Messages.empty()) << c.Text;
            EXPECT_NE(r.Messages[0].find(c.Message), std::string::npos) << r.Messages[0];
        } else {
            EXPECT_TRUE(r.Messages.empty()) << c.Text;
        }
    }
}

// Our figures in drawing units, in the oracle's records.
std::string Dump(const TWexCanvas& Canvas, double K, double X0, double Y0) {
    // Lists the figures as lines of text, a record name followed by numbers. K is the scale that
    // the read applied and (X0, Y0) the corner it moved to the origin; undoing both makes the
    // records comparable with the untouched file.
    std::ostringstream out;
    out.precision(12);
    const auto pt = [&](const TCood& P) {
        std::ostringstream s;
        // The inner stream does not inherit the precision of the outer one and would otherwise
        // print six digits.
        s.precision(12);
        s << P.X / K + X0 << " " << P.Y / K + Y0;
        return s.str();
    };
    // Lengths are just divided by the scale; adding the origin, as for points, would be wrong for
    // them.
    const auto len = [&](double V) { return V / K; };
    std::function<void(const TWexData&)> visit = [&](const TWexData& F) {
        switch (F.Kind) {
            case ftMarker:
                out << "P " << pt(static_cast<const TWexMarker&>(F).Position) << "\n";
                break;
            case ftLine: {
                const auto& l = static_cast<const TWexLine&>(F);
                out << "L " << pt(l.StartPoint) << " " << pt(l.EndPoint) << "\n";
                break;
            }
            case ftPolyline: {
                const auto& p = static_cast<const TWexPolyline&>(F);
                const int n = p.GetPointCount();
                // Polylines are dissolved into single L records. With n = 3 a closed one runs i =
                // 0, 1, 2 and the modulo leads the last segment back to point 0; an open one stops
                // after i = 1.
                for (int i = 0; i + 1 < n + (p.PolyKind == kPolyClosed ? 1 : 0); ++i)
                    out << "L " << pt(p.GetPoint(i)) << " " << pt(p.GetPoint((i + 1) % n)) << "\n";
                break;
            }
            case ftSpline: {
                const auto& s = static_cast<const TWexSpline&>(F);
                // The vertices are listed, not the curve computed from them, whose number of
                // points depends on the reader's pitch.
                out << "S " << s.Vertices.size();
                for (const TCood& v : s.Vertices) out << " " << pt(v);
                out << "\n";
                break;
            }
            case ftCircle: {
                const auto& c = static_cast<const TWexCircle&>(F);
                out << "C " << pt(c.Centre) << " " << len(c.Radius) << "\n";
                break;
            }
            case ftArc: {
                const auto& a = static_cast<const TWexArc&>(F);
                // The ends are given as points and not as angles, so the record does not depend on
                // how an angle is normalised.
                out << "A " << pt(a.Centre) << " " << len(a.Radius) << " " << pt(a.GetAnglePoint(1))
                    << " " << pt(a.GetAnglePoint(2)) << "\n";
                break;
            }
            case ftEllipse: {
                const auto& e = static_cast<const TWexEllipse&>(F);
                out << "E " << pt(e.Centre) << " " << len(e.Radius) << " " << e.Flatness << " "
                    << e.Rotation << "\n";
                break;
            }
            case ftEllipseArc: {
                const auto& e = static_cast<const TWexEllipseArc&>(F);
                double t0 = EllipseAngleToParam(e.StartAngle, e.Radius, e.Flatness);
                double t1 = EllipseAngleToParam(e.EndAngle, e.Radius, e.Flatness);
                // An end before the start means that the arc passes through zero. With 5.5 and 1.0
                // the end becomes 7.28 and the middle 6.39; without the added turn the middle
                // would be 3.25, on the part that does not belong to the arc.
                if (t1 < t0) t1 += k2Pi;
                TCood mid;
                EllipsePoint(e.Centre, mid, (t0 + t1) / 2, e.Radius, e.Rotation, e.Flatness);
                // An arc and its complement share both end points, so the point in the middle is
                // what tells them apart.
                out << "EA " << pt(e.GetAnglePoint(1)) << " " << pt(e.GetAnglePoint(2)) << " "
                    << pt(mid) << "\n";
                break;
            }
            case ftText: {
                const auto& t = static_cast<const TWexText&>(F);
                // The model keeps texts in the system's code page; the record file is in UTF-8.
                out << "TP " << pt(t.Position) << " " << len(t.CharHeight) << " " << t.Angle << " "
                    << platform::text::ToUtf8(t.Text) << "\n";
                break;
            }
            case ftMultiText: {
                const auto& m = static_cast<const TWexMultiText&>(F);
                for (int i = 0; i < m.GetLineCount(); ++i) {
                    std::string line;
                    m.GetLine(i, line);
                    // A line of a multi-line text is listed by its content alone, under T, whereas
                    // a plain text under TP also has position, height and angle.
                    out << "T " << platform::text::ToUtf8(line) << "\n";
                }
                break;
            }
            case ftFillArea: {
                const auto& a = static_cast<const TWexFillArea&>(F);
                std::vector<TCood> ring;
                for (int i = 0; i < a.GetRegionCount(); ++i)
                    ring.push_back(static_cast<const TWexRegionPt*>(a.GetRegionElement(i))->Point);
                // The closing point is dropped where it repeats the first, so a triangle counts
                // three corners here and not four. The size check keeps a ring of one point from
                // being emptied.
                if (ring.size() > 1 && SameCood(ring.front(), ring.back())) ring.pop_back();
                out << "F " << ring.size();
                for (const TCood& v : ring) out << " " << pt(v);
                out << "\n";
                break;
            }
            default:
                // A kind without a case still leaves a record, so it shows up in the comparison
                // instead of vanishing from it.
                out << "? kind " << int(F.Kind) << "\n";
        }
    };
    // The figures come out by kind, then group, layer and index, and not in the order of the file.
    for (int k = 0; k < kStoredFeatureKinds; ++k)
        for (int g = 0; g < 16; ++g)
            for (int l = 0; l < 256; ++l)
                for (int i = 0; i < Canvas.GetLayerDataCount(static_cast<std::uint8_t>(k),
                                                             static_cast<std::uint8_t>(g), false,
                                                             static_cast<std::uint8_t>(l));
                     ++i)
                    visit(*Canvas.GetLayerData(static_cast<std::uint8_t>(k),
                                               static_cast<std::uint8_t>(g), i,
                                               static_cast<std::uint8_t>(l)));
    return out.str();
}

// Drawings ezdxf wrote, read by us and by ezdxf: the same geometry, block placements,
// bulges, mirrored planes, spline curves and dimensions included.
TEST(DxfReader, GeometryEqualsEzdxfsReading) {
    for (const char* name : {"r12.dxf", "r2000.dxf", "r2018.dxf"}) {
        TWexCanvas canvas;
        TWexFileCtrl ctrl;
        const TRead r = ReadText(FileBytes(Fixture(name)), canvas, ctrl);
        EXPECT_EQ(r.Result, 0) << name;
        EXPECT_TRUE(r.Messages.empty()) << name << (r.Messages.empty() ? "" : r.Messages[0]);
        // The scale that the read arrived at is used to undo it, and is checked by itself on the
        // next line: 8400 / 297 = 28.3 and 5900 / 210 = 28.1 both round to 28.
        const double k = ctrl.FileParams.GroupScales[0];
        EXPECT_NEAR(k, 1.0 / 28, 1e-12) << name;  // 8400 x 5900 on A4
        const std::string dump = ScratchFolder("dxf_dump") + "ours.txt";
        // The corner (-500, 200) was moved to the paper's origin by the read and is added back to
        // the points here. The temporary stream closes the file before the oracle opens it.
        std::ofstream(dump) << Dump(canvas, k, -500, 200);
        // The two paths are quoted here because Python() hands its arguments to the shell
        // unchanged.
        const std::string got =
            Python(VT_DXF_ORACLE, "'" + Fixture(name) + "' '" + dump + "' " + Num(k));
        EXPECT_EQ(got.substr(0, 2), "0\n") << name << "\n" << got;
        // Layers in the order of the table; texts in the system's code page whatever the file's.
        EXPECT_EQ(ctrl.FileParams.LayerNames[2], "壁") << name;
        EXPECT_EQ(ctrl.FileParams.LayerStates[0][4], 0) << name;
        // The oracle's output must mention TP records; a run without plain texts to report would
        // otherwise pass unnoticed.
        EXPECT_NE(got.find(" TP="), std::string::npos) << got;
    }
}

// The drawings that come with the system's CAD data read without a complaint.
TEST(DxfReader, SampleLibraryDrawingsRead) {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(
             "/usr/share/librecad", std::filesystem::directory_options::skip_permission_denied))
        if (e.is_regular_file() && e.path().extension() == ".dxf")
            files.push_back(e.path().string());
    if (files.empty()) GTEST_SKIP() << "librecad-data is not installed";
    // The order in which a directory is walked is not specified, so sorting makes runs and their
    // messages repeatable.
    std::sort(files.begin(), files.end());
    int figures = 0;
    for (const std::string& f : files) {
        TWexCanvas canvas;
        TWexFileCtrl ctrl;
        const TRead r = ReadText(FileBytes(f), canvas, ctrl);
        EXPECT_EQ(r.Result, 0) << f;
        EXPECT_TRUE(r.Messages.empty()) << f << ": " << (r.Messages.empty() ? "" : r.Messages[0]);
        figures += canvas.GetDataCount();
    }
    // A read could return 0 and still deliver nothing, so the files together must give more than
    // one figure on average.
    EXPECT_GT(figures, static_cast<int>(files.size()));
}

// Our own DXF read back: paper extents give scale 1, so the figures come back in place.
TEST(DxfRoundTrip, WrittenFiguresReadBackInPlace) {
    TWexCanvas canvas;
    testing::AddEveryFigureKind(canvas);
    const std::string path = ScratchFolder("dxf_round") + "every.dxf";
    TWexFileCtrl writer;
    TDxfWriteOptions options;
    options.AuxLines = true;
    // Nine digits keep the written coordinates within the tolerance of 1e-9 used for lines and
    // circles.
    options.Digits = 9;
    WriteDxfFileWithOptions(writer, path, canvas, options);
    TWexCanvas back;
    TWexFileCtrl ctrl;
    const TRead r = ReadText(FileBytes(path), back, ctrl);
    EXPECT_EQ(r.Result, 0);
    EXPECT_TRUE(r.Messages.empty());
    // The written extents are the size of the paper, and both canvases have the default one, so
    // the fit is exactly 1 and no coordinate changes.
    EXPECT_EQ(ctrl.FileParams.GroupScales[0], 1.0);
    // Layers come back named as written, in the table's order.
    EXPECT_EQ(ctrl.FileParams.LayerNames[0], "G0-L0");
    // Returns the first figure of a kind wherever it lies, or null. Groups and layers are numbered
    // anew in the order of the table, so a figure need not come back where it was. Sixteen layers
    // per group are searched because the read fills no more from the table.
    const auto find = [&](std::uint8_t Kind) -> const TWexData* {
        for (int g = 0; g < 16; ++g)
            for (int l = 0; l < 16; ++l)
                if (back.GetLayerDataCount(Kind, static_cast<std::uint8_t>(g), false,
                                           static_cast<std::uint8_t>(l)) > 0)
                    return back.GetLayerData(Kind, static_cast<std::uint8_t>(g), 0,
                                             static_cast<std::uint8_t>(l));
        return nullptr;
    };
    const auto* line = static_cast<const TWexLine*>(find(ftLine));
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->StartPoint.X, 0, 1e-9);
    EXPECT_NEAR(line->EndPoint.X, 50, 1e-9);
    EXPECT_NEAR(line->EndPoint.Y, 25, 1e-9);
    const auto* circle = static_cast<const TWexCircle*>(find(ftCircle));
    ASSERT_NE(circle, nullptr);
    EXPECT_NEAR(circle->Radius, 3, 1e-9);
    const auto* arc = static_cast<const TWexEllipseArc*>(find(ftEllipseArc));
    // The original is still in its own place, group 2 and layer 0, so it is fetched directly and
    // not through the search.
    const auto* original =
        static_cast<const TWexEllipseArc*>(canvas.GetLayerData(ftEllipseArc, 2, 0, 0));
    ASSERT_NE(arc, nullptr);
    for (int end : {1, 2}) {
        EXPECT_NEAR(arc->GetAnglePoint(end).X, original->GetAnglePoint(end).X, 1e-6) << end;
        EXPECT_NEAR(arc->GetAnglePoint(end).Y, original->GetAnglePoint(end).Y, 1e-6) << end;
    }
    const auto* text = static_cast<const TWexText*>(find(ftText));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text, "文字");
    EXPECT_NE(find(ftPolyline), nullptr);
    EXPECT_NE(find(ftMarker), nullptr);
}

}  // namespace
}  // namespace tallis
