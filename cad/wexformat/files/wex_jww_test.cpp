/*
 * Exercises reading and writing of JWW drawings with GoogleTest, from whole sample drawings down
 * to single bytes. Reader tests take a sample, or build one in memory with the fixture and save it
 * to a scratch folder, then compare the figures on the canvas and the parameters in the file
 * control with expected values. Writer tests fill a canvas, save it and look at the result in up
 * to four ways: as raw bytes, as archive objects in order, through our own reader, and through an
 * external converter that counts objects by class. Figures and the counting helpers put these
 * views into comparable numbers.
 */
#include "cad/wexformat/files/wex_jww.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <numbers>
#include <sstream>

#include "cad/wexformat/files/tallis_exports.h"
#include "cad/wexformat/files/wex_file_ctrl.h"
#include "cad/wexformat/files/wex_files_testing.h"
#include "cad/wexformat/files/wex_gzip_bitmap.h"
#include "cad/wexformat/files/wex_jww_internal.h"
#include "cad/wexformat/files/wex_jww_testing.h"
#include "cad/wexformat/model/wex_clip.h"
#include "cad/wexformat/model/wex_image.h"
#include "platform/vcl/rtl/exceptions.h"

namespace tallis {
namespace {

using testing::TJwwFixture;

constexpr double kPi = std::numbers::pi;

// Gathers the figures of one kind over groups 0 to 15 and layers 0 to 255. The result runs by
// group, then layer, then index within the layer, which need not be the order of the file, so
// tests with several figures sort them or tell them apart by a property. The canvas keeps
// ownership: the pointers are of use only while that canvas lives.
std::vector<TWexData*> Figures(const TWexCanvas& Canvas, std::uint8_t Kind) {
    std::vector<TWexData*> out;
    for (int g = 0; g < 16; ++g)
        for (int l = 0; l < 256; ++l) {
            // The two calls take their arguments in a different order: here the third is a flag
            // and the layer comes fourth, while GetLayerData has the index third. Both would
            // accept a swapped number silently through integer conversion.
            const int n = Canvas.GetLayerDataCount(Kind, static_cast<std::uint8_t>(g), false, static_cast<std::uint8_t>(l));
            for (int i = 0; i < n; ++i)
                out.push_back(Canvas.GetLayerData(Kind, static_cast<std::uint8_t>(g), i, static_cast<std::uint8_t>(l)));
        }
    return out;
}

// Name is appended directly to Folder, so the folder has to bring its own trailing separator.
// Bytes may hold zeros and line ends of any sort, as the stream is binary and writes by the
// string's length.
std::string SaveBytes(const std::string& Folder, const std::string& Name, const std::string& Bytes) {
    const std::string path = Folder + Name;
    // The stream is a temporary, destroyed at the semicolon. That flushes and closes the file
    // before the path is handed to a reader; a named stream would still hold buffered bytes while
    // the caller opens the file, if the path were used inside this scope.
    std::ofstream(path, std::ios::binary) << Bytes;
    return path;
}

// Reads the fixture through the file control as a host opens a file.
std::int32_t ReadFixture(const TJwwFixture& F, TWexFileCtrl& Ctrl, TWexCanvas& Canvas, const std::string& Name) {
    // The fixture's name goes into both the folder and the file name, so tests that pass different
    // names work in separate folders. A name used again in a loop, as in the paper test, replaces
    // the file of the previous round.
    const std::string path = SaveBytes(testing::ScratchFolder("jww_" + Name), Name + ".jww", F.Bytes());
    return Ctrl.OpenDrawingFile(path, Canvas, 1);
}

// Compares X and Y separately with an absolute tolerance and ignores the third coordinate. For
// coordinates up to a few thousand a double's step is below 1e-12, so 1e-9 leaves room for the
// shift to the paper centre and back, yet shows a real displacement. A NaN coordinate gives false.
bool Near(const TCood& P, double X, double Y) { return std::fabs(P.X - X) < 1e-9 && std::fabs(P.Y - Y) < 1e-9; }

// The converter's own reading of a file: its class counts, by the JWW converter's info tool.
// With Roundtrip the converter also turns the file into its figure, writes that and reads
// it back, and the counts are those of its copy.
std::map<std::string, long> ConverterCounts(const std::string& Path, bool Roundtrip = false) {
    std::map<std::string, long> counts;
    // The quotes keep a path with spaces together as one shell argument. Error output is led into
    // the same pipe, so the loop below sees it and drops what does not look like a count.
    const std::string command =
        std::string(VT_JWW_INFO) + (Roundtrip ? " --roundtrip" : "") + " '" + Path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    // Without a pipe the map stays empty and has no status entry. The callers ask for it with
    // at(), which then throws and fails the test, where operator[] would supply a 0 that looks
    // like success.
    if (pipe == nullptr) return counts;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream in(line);
        std::string name;
        long n = 0;
        // Takes a line only if it begins with a word followed by a whole number: "CDataSen 12"
        // gives counts["CDataSen"] = 12, while a message such as "cannot open" is passed over. If
        // a name comes twice, the later number stands.
        if (in >> name >> n) counts[name] = n;
    }
    // The exit status of the command is 0 only if it ended normally with code 0. It is stored
    // after the output has been read to its end, so a printed line with the name "status" could
    // not cover it.
    counts["status"] = pclose(pipe);
    return counts;
}

// Lines as the reader gives them back: each line one, each polyline its segments.
long LinePieces(const TWexCanvas& Canvas) {
    // The reader joins lines with a common curve number into a polyline, so figures alone would be
    // fewer than the line objects of the file. A polyline made of three lines adds 3 here, which
    // makes the sum comparable with the converter's CDataSen count.
    long n = static_cast<long>(Figures(Canvas, ftLine).size());
    for (TWexData* f : Figures(Canvas, ftPolyline)) n += static_cast<TWexPolyline*>(f)->GetSegmentCount();
    return n;
}
// The file has one class, CDataEnko, for what the model splits into circles, arcs, ellipses and
// elliptic arcs. Only the sum of the four kinds can be held against the converter's number.
long CurveCount(const TWexCanvas& Canvas) {
    return static_cast<long>(Figures(Canvas, ftCircle).size() + Figures(Canvas, ftArc).size() +
                             Figures(Canvas, ftEllipse).size() + Figures(Canvas, ftEllipseArc).size());
}

// Checks the reader against two sources: a table of known values for each sample, and the class
// counts of the converter, which reads the same file independently of our code.
TEST(JwwReader, SamplesGiveTheirPaperLayersAndElements) {
    struct Case {
        const char* file;
        TPaperSize paper;
        double scale0;      // group 0: 1:100 or 1:200
        int layer;          // a layer of group 0 and its name (none: -1)
        const char* name;
    };
    // The scale is drawing to paper, so 0.01 stands for 1:100 and 0.005 for 1:200. The layer
    // number indexes LayerNames directly because group 0 begins at index 0.
    const Case cases[] = {
        {"Test1.jww", A2, 0.01, 12, "#lv1.500"}, {"Test2.jww", A2, 0.01, 5, "切妻屋根"},
        {"Test3.jww", A2, 0.005, -1, ""},        {"Test4.jww", A2, 0.005, -1, ""},
        {"Test5.jww", A1, 0.005, 1, "2Fﾍﾞﾗﾝﾀﾞ"}, {"Test6.jww", A2, 0.005, 1, "タイトル"},
        {"Test7.jww", A3, 0.005, 1, "南棟塔屋"}};
    for (const Case& c : cases) {
        // The asserts below leave the whole test on the first failure, so samples after a failing
        // one are not tried. The trace puts the sample's name into the message.
        SCOPED_TRACE(c.file);
        const std::string path = std::string(VT_JWW_SAMPLES_DIR) + "/" + c.file;
        TWexFileCtrl ctrl;
        TWexCanvas canvas;
        ASSERT_EQ(ctrl.OpenDrawingFile(path, canvas, 1), kJwwReadOk);
        EXPECT_EQ(canvas.GetPaperSize(), c.paper);
        EXPECT_DOUBLE_EQ(ctrl.FileParams.GroupScales[0], c.scale0);
        if (c.layer >= 0) { EXPECT_EQ(ctrl.FileParams.LayerNames[c.layer], c.name); }
        // Every figure sits on one of the 16 layers of a group, and the layer names of the
        // file reach the file parameters.
        for (std::uint8_t kind : {ftLine, ftPolyline, ftText, ftMarker, ftCircle, ftArc})
            for (TWexData* f : Figures(canvas, kind)) {
                EXPECT_LT(f->Group, 16);
                // Figures searches all 256 layer numbers of a group, so a figure left on a layer
                // above 15 would be found here and fail, not be missed.
                EXPECT_LT(f->Layer, 16);
            }
        int named = 0;
        // The names lie 256 apart from group to group although a group of the file has 16 layers:
        // layer 4 of group 1 is at index 260. A loop over the first 256 entries would see group 0
        // alone.
        for (int g = 0; g < 16; ++g)
            for (int l = 0; l < 16; ++l) named += ctrl.FileParams.LayerNames[g * 256 + l].empty() ? 0 : 1;
        EXPECT_GT(named, 0);
        const auto counts = ConverterCounts(path);
        ASSERT_EQ(counts.at("status"), 0);
        // The converter's map has no entry for a class it did not report, and at() would throw for
        // it. The absent class counts as 0, so a sample without points is compared as 0 markers
        // against 0 objects.
        const auto count = [&](const char* name) { return counts.count(name) ? counts.at(name) : 0L; };
        EXPECT_EQ(LinePieces(canvas), count("CDataSen"));
        EXPECT_EQ(CurveCount(canvas), count("CDataEnko"));
        EXPECT_EQ(static_cast<long>(Figures(canvas, ftMarker).size()), count("CDataTen"));
        EXPECT_EQ(static_cast<long>(Figures(canvas, ftText).size()), count("CDataMoji"));
    }
}

// Sends samples through reader, writer and reader again, then lets the converter judge the copy.
// The converter's check matters because a mistake made alike by our writer and reader would cancel
// out in the round trip.
TEST(JwwReader, SamplesReadBackAfterOurWriterAndInTheConverter) {
    const std::string folder = testing::ScratchFolder("jww_samples_back");
    for (const char* name : {"Test1.jww", "Test5.jww", "Test7.jww"}) {
        SCOPED_TRACE(name);
        TWexFileCtrl ctrl;
        TWexCanvas canvas;
        ASSERT_EQ(ReadJwwFile(ctrl, std::string(VT_JWW_SAMPLES_DIR) + "/" + name, canvas), kJwwReadOk);
        const std::string copy = folder + name;
        // The writer takes the figures from the canvas but the layer names and other head settings
        // from the control, so it has to be the control that read the sample. A new one would
        // write its own defaults and the name comparisons below would fail.
        WriteJwwFile(ctrl, copy, canvas);
        // A fresh control and canvas receive the copy, so that nothing left over from the first
        // read can make the comparison succeed.
        TWexFileCtrl ctrl2;
        TWexCanvas back;
        ASSERT_EQ(ReadJwwFile(ctrl2, copy, back), kJwwReadOk);
        EXPECT_EQ(back.GetPaperSize(), canvas.GetPaperSize());
        EXPECT_EQ(LinePieces(back), LinePieces(canvas));
        EXPECT_EQ(CurveCount(back), CurveCount(canvas));
        EXPECT_EQ(Figures(back, ftText).size(), Figures(canvas, ftText).size());
        EXPECT_EQ(ctrl2.FileParams.LayerNames, ctrl.FileParams.LayerNames);
        EXPECT_EQ(ctrl2.FileParams.GroupNames, ctrl.FileParams.GroupNames);
        const auto counts = ConverterCounts(copy);
        ASSERT_EQ(counts.at("status"), 0);
        EXPECT_EQ(counts.at("CDataSen"), LinePieces(canvas));
    }
}

// Reads drawings with a real block definition. The block arrives as one composite figure with two
// children; after writing it is gone as a unit and its members stand as loose figures.
TEST(JwwReader, RealBlockDrawingsPlaceTheirBlocksAndComeBackAsTheirMembers) {
    const struct {
        const char* file;
        std::uint8_t member;  // the kind of the definition's two elements
        // The numbers hold for the drawing after the block is broken up. In the second drawing two
        // of the three lines are the block's members, the third is a line outside it.
        long lines, curves;   // line pieces and curves of the whole drawing
    } cases[] = {{"block-2-circles-blocks.jww", ftCircle, 4, 2},
                 {"block-out1_in2.jww", ftLine, 3, 0}};
    const std::string folder = testing::ScratchFolder("jww_real_blocks");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TWexFileCtrl ctrl;
        TWexCanvas canvas;
        ASSERT_EQ(ReadJwwFile(ctrl, std::string(VT_JWW_SAMPLES_DIR) + "/" + c.file, canvas),
                  kJwwReadOk);
        const auto placed = Figures(canvas, ftSfigloc);
        ASSERT_EQ(placed.size(), 1u);
        const auto* block = static_cast<TWexSfigloc*>(placed[0]);
        ASSERT_EQ(block->GetChildCount(), 2);
        EXPECT_EQ(block->GetChild(0)->Kind, c.member);
        EXPECT_EQ(block->GetChild(1)->Kind, c.member);
        EXPECT_EQ(Figures(canvas, ftText).size(), 6u);
        // Our writer breaks the block into its members; they read back, here and in the
        // converter.
        const std::string copy = folder + c.file;
        WriteJwwFile(ctrl, copy, canvas);
        TWexFileCtrl ctrl2;
        TWexCanvas back;
        ASSERT_EQ(ReadJwwFile(ctrl2, copy, back), kJwwReadOk);
        // No composite may come back, since the writer puts the members into the element list.
        // Were the block still written as a block as well, the counts below would be met only in
        // part.
        EXPECT_EQ(Figures(back, ftSfigloc).size(), 0u);
        EXPECT_EQ(LinePieces(back), c.lines);
        EXPECT_EQ(CurveCount(back), c.curves);
        const auto counts = ConverterCounts(copy);
        ASSERT_EQ(counts.at("status"), 0);
        EXPECT_EQ(counts.at("CDataSen"), c.lines);
        // The second drawing has no curves, so the converter has no CDataEnko entry for it; the
        // test for presence keeps at() from throwing there.
        EXPECT_EQ(counts.count("CDataEnko") ? counts.at("CDataEnko") : 0L, c.curves);
    }
    // A drawing that breaks off inside the definition's second element says where.
    std::ifstream in(std::string(VT_JWW_SAMPLES_DIR) + "/block-2-circles-blocks.jww",
                     std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the statement would
    // declare a function named bytes instead of reading the stream into a string.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes.resize(bytes.size() - 20);  // the image count and the end of the second circle
    const std::string path = SaveBytes(folder, "cut.jww", bytes);
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    // The exception is caught by hand since its text is compared as well as its type. If the read
    // returns normally, the line after it records the failure; an exception of another type leaves
    // the test and is reported by the framework.
    try {
        ReadJwwFile(ctrl, path, canvas);
        ADD_FAILURE() << "read";
    } catch (const platform::vcl::EReadError& e) {
        // Definitions and elements are counted from 1 in the message. The cut lies in the second
        // circle of the only definition, hence block definition 1 and element 2.
        EXPECT_EQ(e.Message, "JWWファイルを読み込めません: " + path +
                                 "\nブロック定義 1 の要素 2 "
                                 "の読み込みに失敗しました（ファイルが途中で終わっています）");
    }
}

// Drives the exported functions instead of the reader and writer classes: JWW to SXF, SXF back to
// JWW. Sample and result are then read directly and compared in number.
TEST(JwwReader, ExportsConvertJwwToSxfAndBack) {
    const std::string folder = testing::ScratchFolder("jww_exports");
    const testing::LibraryModeScope interactiveAfterwards(LibraryMode);
    const std::int32_t session = WexLibOpen("");
    TExportOptions options{};
    std::strcpy(options.SxfVersion, "3.1");
    const std::string sample = std::string(VT_JWW_SAMPLES_DIR) + "/Test2.jww";
    ASSERT_EQ(WexToSxf(session, sample.c_str(), (folder + "t.sfc").c_str(), &options, 1), 0);
    ASSERT_TRUE(std::filesystem::exists(folder + "t.sfc"));
    ASSERT_EQ(SxfToWex(session, (folder + "t.sfc").c_str(), (folder + "t.jww").c_str(), 0, 1), 0);
    WexLibClose();
    TWexFileCtrl ctrl;
    TWexCanvas original, back;
    ASSERT_EQ(ReadJwwFile(ctrl, sample, original), kJwwReadOk);
    ASSERT_EQ(ReadJwwFile(ctrl, folder + "t.jww", back), kJwwReadOk);
    // Texts and curves have to come through both conversions in equal number. For lines the test
    // asks only that some are left, so it makes no statement about how many pieces the way through
    // SXF gives.
    EXPECT_EQ(Figures(back, ftText).size(), Figures(original, ftText).size());
    EXPECT_EQ(CurveCount(back), CurveCount(original));
    EXPECT_GT(LinePieces(back), 0);
}

TEST(JwwReader, NotAJwwFileReadsNothing) {
    TJwwFixture f;
    std::string bytes = f.Bytes();
    // Index 7 is the last byte of the eight-byte signature "JwwData.", so seven matching bytes
    // must not be enough. A wrong signature is answered with a return code and an untouched
    // canvas, unlike damage behind a good signature, which raises EReadError.
    bytes[7] = '!';
    const std::string path = SaveBytes(testing::ScratchFolder("jww_sig"), "x.jww", bytes);
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    EXPECT_EQ(ReadJwwFile(ctrl, path, canvas), kJwwNotThisFormat);
    EXPECT_EQ(canvas.GetDataCount(), 0);
}

// Lines join into one polyline only if they follow each other in the file and carry the same curve
// number other than 0. Touching ends are not enough.
TEST(JwwReader, CurveNumbersJoinConsecutiveLinesIntoPolylines) {
    TJwwFixture f;
    // The fifth argument is the curve number. The two lines with 0 belong to no curve and stay
    // single lines; the three with 5 run from (0, 0) over (0, 10) and (10, 10) to (10, 20) and
    // give one polyline of four points.
    f.Line(0, 0, 10, 0, 0);
    f.Line(0, 0, 0, 10, 5);
    f.Line(0, 10, 10, 10, 5);
    f.Line(10, 10, 10, 20, 5);
    f.Line(20, 0, 30, 0, 0);
    // The same curve number on both sides of a circle: two polylines.
    f.Line(50, 0, 60, 0, 7);
    f.Circle(70, 0, 5);
    f.Line(60, 0, 60, 10, 7);
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    ASSERT_EQ(ReadFixture(f, ctrl, canvas, "curves"), kJwwReadOk);
    EXPECT_EQ(Figures(canvas, ftLine).size(), 2u);
    const auto polylines = Figures(canvas, ftPolyline);
    ASSERT_EQ(polylines.size(), 3u);
    std::vector<int> counts;
    for (TWexData* p : polylines) counts.push_back(static_cast<TWexPolyline*>(p)->GetPointCount());
    // Sorting makes the expected list independent of the order in which the canvas returns the
    // polylines: 2 and 2 for the halves of curve 7, 4 for curve 5.
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<int>{2, 2, 4}));
    // A3: the paper centre is (210, 148.5).
    bool found = false;
    for (TWexData* p : polylines) {
        auto* poly = static_cast<TWexPolyline*>(p);
        if (poly->GetPointCount() != 4) continue;
        found = true;
        // The file's coordinates count from the paper centre, the model's from the paper corner.
        // The first point (0, 0) becomes (210, 148.5), and the last, (10, 20), becomes (220,
        // 168.5).
        EXPECT_TRUE(Near(poly->GetPoint(0), 210, 148.5));
        EXPECT_TRUE(Near(poly->GetPoint(3), 220, 168.5));
    }
    // The checks in the loop run only if a polyline of four points turns up; without this flag its
    // absence would pass unnoticed.
    EXPECT_TRUE(found);
}

TEST(JwwReader, HeadSettingsPaperTablesAndGroupScales) {
    struct Case {
        std::uint32_t code;
        TPaperSize paper;
        double x, y, factor;  // where the file's (0, 0) lands, and the length factor
    };
    // For the ordinary codes the origin lands at half the sheet: code 8 is 1682 by 1189 and gives
    // (841, 594.5). Codes 12 to 14 also shrink lengths, so a radius of 10 becomes 5, 1 or 0.5. The
    // unknown code 99 is treated like 11, as the largest paper at factor 1.
    const Case cases[] = {{0, A0, 594.5, 420.5, 1},       {4, A4, 148.5, 105, 1},     {8, A2A, 841, 594.5, 1},
                          {11, A5A, 2378, 1682, 1},       {12, A5A, 2500, 1768.25, 0.5}, {13, A5A, 2500, 1768.3, 0.1},
                          {14, A5A, 2500, 1768.3, 0.05}, {99, A5A, 2378, 1682, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TJwwFixture f;
        f.head.PaperSize = c.code;
        f.head.Groups[2].Scale = 100;
        f.head.Groups[3].Scale = 0;  // no scale: the group keeps its own
        // The state words have bits set above the low byte. The reader keeps the low byte alone:
        // 0x103 arrives as state 3 and the layer's 0x201 as 1.
        f.head.Groups[1].State = 0x103;
        f.head.Groups[1].LayerState[4] = 0x201;
        // The file's table is packed with 16 names to a group, so this is entry 20; in the file
        // parameters the same layer is at 256 + 4 = 260.
        f.head.LayerNames[1 * 16 + 4] = CString("壁");
        f.head.GroupNames[1] = CString("平面");
        // Sizes are kept as whole tenths, and a half goes to the even neighbour: 2.25 is 22.5
        // tenths and becomes 22, 3.75 is 37.5 and becomes 38. Rounding halves upward would give 23
        // for the first.
        f.head.TextKinds[0].Values[0] = 2.25;  // 22.5 tenths: halves to even
        f.head.TextKinds[0].Values[1] = 3.75;
        f.head.TextBlock4 = 7;
        const double offsets[6] = {1, 2, 3, 4, 5, 6};
        std::copy(offsets, offsets + 3, f.head.TextBlock5);
        std::copy(offsets + 3, offsets + 6, f.head.TextBlock6);
        f.Circle(0, 0, 10);
        TWexFileCtrl ctrl;
        TWexCanvas canvas;
        // The control's own scale has to be noted before the read, as the same field is looked at
        // afterwards. A group with scale 0 must leave it unchanged, since 0 has no reciprocal to
        // store.
        const double before = ctrl.FileParams.GroupScales[3];
        ASSERT_EQ(ReadFixture(f, ctrl, canvas, "paper"), kJwwReadOk);
        EXPECT_EQ(canvas.GetPaperSize(), c.paper);
        const auto circles = Figures(canvas, ftCircle);
        ASSERT_EQ(circles.size(), 1u);
        const auto* circle = static_cast<TWexCircle*>(circles[0]);
        EXPECT_NEAR(circle->Centre.X, c.x, 1e-9);
        EXPECT_NEAR(circle->Centre.Y, c.y, 1e-9);
        EXPECT_NEAR(circle->Radius, 10 * c.factor, 1e-12);
        const TFileParamStruct& p = ctrl.FileParams;
        // The stored scale is the reciprocal of the file's, times the paper's length factor: 100
        // gives 0.01 on ordinary papers and 0.005 with code 12.
        EXPECT_NEAR(p.GroupScales[2], c.factor / 100, 1e-15);
        EXPECT_EQ(p.GroupScales[3], before);
        EXPECT_EQ(p.GroupStates[1], 3);
        EXPECT_EQ(p.LayerStates[1][4], 1);
        EXPECT_EQ(p.LayerNames[256 + 4], "壁");
        EXPECT_EQ(p.GroupNames[1], "平面");
        ASSERT_EQ(p.TextStyles.size(), 10u);
        EXPECT_EQ(p.TextStyles[0]->Name, "Jww_f1");
        EXPECT_EQ(p.TextStyles[0]->Base.Width, 22);
        EXPECT_EQ(p.TextStyles[0]->Base.Height, 38);
        EXPECT_EQ(p.TextFlag, 1);
        // The six values come from two blocks of three. The first keeps its order 1, 2, 3, while
        // the second, 4, 5, 6 in the file, arrives reversed.
        EXPECT_EQ(p.TextValues, (std::array<double, 6>{1, 2, 3, 6, 5, 4}));
        EXPECT_EQ(p.Byte3, 5);
    }
}

// Follows pens, layers and angles from the file's elements into the figures. The pen colour number
// supplies the line width, and its entry in the printer pen table supplies the colour.
TEST(JwwReader, ElementsBecomeFiguresWithMappedPens) {
    TJwwFixture f;
    f.head.Version = 300;  // no pen width word in the common part
    f.head.PrinterPens[3].Color = 0x123456;
    f.head.PrinterPens[5].Radius = 0.4;
    auto& arc = f.Add<CDataEnko>();
    arc.m_center = {0, 0};
    arc.m_dRadius = 5;
    arc.m_dStart = 1.0;
    // The span is signed. Starting at 1.0 and running -0.5 covers the same arc as 0.5 to 1.0, and
    // the reader turns it round so that the end comes after the start in the positive direction.
    arc.m_dArc = -0.5;  // the same arc as 0.5 .. 1.0
    arc.m_nPenStyle = 2;
    arc.m_nPenColor = 3;
    auto& ellipse = f.Circle(0, 0, 8);
    ellipse.m_dFlatness = 0.5;
    ellipse.m_dTilt = 0.25;
    auto& line = f.Line(0, 0, 1, 1);
    line.m_nPenStyle = 13;    // Jw_cad line type 13
    line.m_nPenColor = 8;     // width above 6
    line.m_nLayer = 0x0105;   // low byte
    line.m_nGLayer = 2;
    auto& sxf = f.Line(0, 0, 2, 2);
    // Numbers above 30 stand for SXF line types: 33 is type 3 and becomes the model's 4. The
    // Jw_cad type 13 above takes another route and becomes 9.
    sxf.m_nPenStyle = 33;  // SXF line type 3
    // A text's angle is in degrees in the file, whereas the arc above has its angles in radians.
    // In the model both are radians, so 90 becomes half of pi.
    f.Text(1, 2, "文字").m_dAngle = 90;
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    ASSERT_EQ(ReadFixture(f, ctrl, canvas, "kinds"), kJwwReadOk);
    const auto arcs = Figures(canvas, ftArc);
    ASSERT_EQ(arcs.size(), 1u);
    const auto* a = static_cast<TWexArc*>(arcs[0]);
    EXPECT_NEAR(a->StartAngle, 0.5, 1e-12);
    EXPECT_NEAR(a->EndAngle, 1.0, 1e-12);
    EXPECT_EQ(a->LineType, 2);
    EXPECT_EQ(a->LineWidth, 3);
    EXPECT_EQ(a->Color, 0x123456);
    const auto ellipses = Figures(canvas, ftEllipse);
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_EQ(static_cast<TWexEllipse*>(ellipses[0])->Flatness, 0.5);
    EXPECT_EQ(static_cast<TWexEllipse*>(ellipses[0])->Rotation, 0.25);
    const auto lines = Figures(canvas, ftLine);
    ASSERT_EQ(lines.size(), 2u);
    for (TWexData* l : lines) {
        // Only the first line was given group 2, so the group tells the two apart whatever order
        // they come in. Its colour number 8 is limited to width 6 and its layer word 0x0105 is cut
        // to 5.
        if (l->Group == 2) {
            EXPECT_EQ(l->Layer, 5);
            EXPECT_EQ(l->LineType, 9);
            EXPECT_EQ(l->LineWidth, 6);
        } else {
            EXPECT_EQ(l->LineType, 4);
        }
    }
    const auto texts = Figures(canvas, ftText);
    ASSERT_EQ(texts.size(), 1u);
    const auto* t = static_cast<TWexText*>(texts[0]);
    EXPECT_EQ(t->Text, "文字");
    EXPECT_NEAR(t->Angle, kPi / 2, 1e-12);
    EXPECT_FLOAT_EQ(t->CharHeight, 2.5f);
}

// Covers three ways to a marker's size and kind: a negative code with a scale, a positive code
// that takes the radius of its pen, and a plain point whose flag makes it temporary.
TEST(JwwReader, MarkerSizesFromCodesAndPointRadii) {
    // Code -3 gives kind 3 at 2.5 times the scale; code 5 twice the radius of its pen.
    TJwwFixture f;
    f.head.PrinterPens[5].Radius = 0.4;
    auto& a = f.Add<CDataTen>();
    a.m_nPenStyle = kJwwExtendedPoint;
    // The field is unsigned, so -3 is stored as 0xFFFFFFFD and has to be taken as signed again
    // when read. With the value 2 the size is 2 x 2.5 = 5; the point with pen 5 gets 2 x 0.4 =
    // 0.8.
    a.m_nCode = static_cast<std::uint32_t>(-3);
    a.m_dValue2 = 2;
    auto& b = f.Add<CDataTen>();
    b.m_nPenStyle = kJwwExtendedPoint;
    b.m_nCode = 5;
    b.m_nPenColor = 5;
    f.Add<CDataTen>().m_nFlag = 1;  // a temporary point of pen 1
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    ASSERT_EQ(ReadFixture(f, ctrl, canvas, "marks"), kJwwReadOk);
    const auto markers = Figures(canvas, ftMarker);
    ASSERT_EQ(markers.size(), 3u);
    std::vector<std::pair<int, double>> got;
    for (TWexData* m : markers) got.emplace_back(m->LineType, static_cast<TWexMarker*>(m)->Size);
    // Pairs sort by kind and then by size, which fixes the order: the temporary point of kind 0,
    // then kind 3 with 0.8, then kind 3 with 5.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got[0].first, 0);
    EXPECT_EQ(got[1].first, 3);  // not temporary: kind 3
    EXPECT_DOUBLE_EQ(got[1].second, 0.8);
    EXPECT_EQ(got[2].first, 3);
    EXPECT_DOUBLE_EQ(got[2].second, 5.0);
}

// Five solids go in, two areas and one line come out. Solids of one curve are united where they
// share an edge, and a four-cornered solid whose corners coincide is reduced to what is left of
// it.
TEST(JwwReader, SolidsMergePerCurveAndDegenerateOnesBecomeLines) {
    TJwwFixture f;
    f.Solid({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 4);
    f.Solid({{10, 0}, {20, 0}, {20, 10}, {10, 10}}, 4);   // shares an edge: merged
    f.Solid({{50, 50}, {60, 50}, {60, 60}, {50, 60}}, 4);  // touches neither: dropped
    f.Solid({{0, 30}, {5, 30}, {5, 30}, {0, 30}}, 0);      // second and third coincide: a line
    f.Solid({{0, 40}, {5, 40}, {5, 45}, {5, 45}}, 0);      // a triangle
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    ASSERT_EQ(ReadFixture(f, ctrl, canvas, "solids"), kJwwReadOk);
    const auto areas = Figures(canvas, ftFillArea);
    ASSERT_EQ(areas.size(), 2u);
    const TWexFillArea* merged = nullptr;
    // The curve number is part of the fill name, which is how the merged area of curve 4 is told
    // from the triangle, whose curve number is 0.
    for (TWexData* a : areas)
        if (static_cast<TWexFillArea*>(a)->FillName == "JwwSolid4") merged = static_cast<TWexFillArea*>(a);
    ASSERT_NE(merged, nullptr);
    TCood centre;
    // The returned area carries a sign that may depend on the direction of the outline, so its
    // magnitude is compared. Two squares of 10 by 10 give 200; the detached third square would
    // make it 300.
    EXPECT_NEAR(std::fabs(merged->GetAreaCentroid(centre)), 200, 1e-6);
    EXPECT_EQ(merged->Color, 0x00FF00);
    const auto lines = Figures(canvas, ftLine);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->LineType, 1);
}

TEST(JwwReader, CircularSolids) {
    TJwwFixture f;
    // A circular solid uses its four corner points as storage for numbers: radius and flatness
    // share the second point, the start angle is in the third, and the span with a closing code is
    // in the fourth. The pen style, set afterwards, decides that they are read this way.
    auto circular = [&](std::uint8_t Style, double R, double Flat, double Start, double Arc, double Kind) {
        auto& s = f.Solid({{0, 0}, {R, Flat}, {0, Start}, {Arc, Kind}}, 0, 0x0000FF);
        s.m_nPenStyle = Style;
    };
    circular(101, 5, 1, 0, 2 * kPi, 100);        // whole circle
    circular(101, 5, 1, 0, kPi / 2, 0);          // sector
    circular(101, 5, 0.5, 0, kPi / 2, 5);        // elliptic segment
    circular(105, 5, 1, 0, 2 * kPi, 3);          // ring: outer with an island
    circular(111, 5, 1, 0, 2 * kPi, 100);        // outline only: a circle
    circular(103, 5, 1, 0, 2 * kPi, 100);        // no such solid
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    ASSERT_EQ(ReadFixture(f, ctrl, canvas, "circular"), kJwwReadOk);
    // Four of the six become areas: whole circle, sector, segment and ring. Style 111 yields a
    // circle figure and style 103 nothing at all.
    const auto areas = Figures(canvas, ftFillArea);
    ASSERT_EQ(areas.size(), 4u);
    // The children are summed over all areas, so a total of 1 also shows that circle, sector and
    // segment have no island.
    int islands = 0;
    for (TWexData* a : areas) islands += static_cast<TWexFillArea*>(a)->GetChildCount();
    EXPECT_EQ(islands, 1);
    EXPECT_EQ(Figures(canvas, ftCircle).size(), 1u);
}

// One definition is inserted five times. Each usable insertion gives its own composite with
// transformed members; an insertion with an unknown number or a zero scale is skipped without
// ending the read.
TEST(JwwReader, BlocksArePlacedAtEveryInsertion) {
    TJwwFixture f;
    auto& block = f.Block("部品", 0);
    auto* member = new CDataSen;
    member->m_start = {0, 0};
    member->m_end = {10, 0};
    block.m_elements.AddTail(member);
    f.Insert(0, 0, 1, 1, 0, 0);
    f.Insert(100, 0, 2, 2, 0, 0);
    // Scale and rotation act about the block's origin before the shift. The member's end (10, 0)
    // goes to (10, 0), to (120, 0) with scale 2 at (100, 0), and to (0, 110) with a quarter turn
    // at (0, 100); the paper centre is added to each.
    f.Insert(0, 100, 1, 1, kPi / 2, 0);
    f.Insert(0, 0, 1, 1, 0, 7);  // names no definition: left out
    f.Insert(0, 0, 0, 1, 0, 0);  // flattened: left out
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    ASSERT_EQ(ReadFixture(f, ctrl, canvas, "blocks"), kJwwReadOk);
    const auto placed = Figures(canvas, ftSfigloc);
    ASSERT_EQ(placed.size(), 3u);
    std::vector<std::pair<double, double>> ends;
    for (TWexData* s : placed) {
        const auto* c = static_cast<TWexSfigloc*>(s);
        ASSERT_EQ(c->GetChildCount(), 1);
        const auto* l = static_cast<const TWexLine*>(c->GetChild(0));
        ASSERT_EQ(l->Kind, ftLine);
        // A quarter turn leaves a tiny remainder in the cosine. Rounding to six decimals removes
        // it, so that sorting and the exact comparison below see 210 and not a neighbour of it.
        ends.emplace_back(std::round(l->EndPoint.X * 1e6) / 1e6, std::round(l->EndPoint.Y * 1e6) / 1e6);
    }
    std::sort(ends.begin(), ends.end());
    // A3 centre (210, 148.5); the block's own coordinates lie about its origin.
    EXPECT_EQ(ends, (std::vector<std::pair<double, double>>{{210, 258.5}, {220, 148.5}, {330, 148.5}}));
}

// Two dimensions with equal contents differ only in the extended mark. With it the parts are
// gathered into one dimension figure; without it the dimension line and the text remain as loose
// figures and the auxiliary lines are not used.
TEST(JwwReader, DimensionsWithAndWithoutTheirExtendedPart) {
    TJwwFixture f;
    f.head.Version = 600;
    for (int extended : {1, 0}) {
        auto& d = f.Add<CDataSunpou>();
        d.m_nExtended = static_cast<std::uint16_t>(extended);
        d.m_line.m_start = {0, 10};
        d.m_line.m_end = {30, 10};
        d.m_text.m_start = {12, 11};
        d.m_text.m_strText = CString("30");
        d.m_text.m_dHeight = d.m_text.m_dWidth = 2.5;
        d.m_aux[0].m_start = {0, 0};
        d.m_aux[0].m_end = {0, 12};
        d.m_aux[1].m_start = {30, 0};
        d.m_aux[1].m_end = {30, 12};
        d.m_points[0].m_nPenStyle = kJwwExtendedPoint;
        d.m_points[0].m_nCode = 1;
        d.m_points[0].m_dValue2 = 1;
        d.m_nGLayer = 3;
        d.m_line.m_nGLayer = 9;  // the parts' own groups do not count
    }
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    ASSERT_EQ(ReadFixture(f, ctrl, canvas, "dims"), kJwwReadOk);
    const auto dims = Figures(canvas, ftDim);
    ASSERT_EQ(dims.size(), 1u);
    const auto* dim = static_cast<TWexLinearDim*>(dims[0]);
    EXPECT_EQ(dim->GetDimKind(), dkFree);
    EXPECT_EQ(dim->Group, 3);
    EXPECT_EQ(dim->Base.DimText, "30");
    // The measured points come from the starts of the auxiliary lines: (30, 0) plus the A3 centre
    // is (240, 148.5). The end of the dimension line is taken from m_line, (30, 10), and gives
    // (240, 158.5).
    EXPECT_TRUE(Near(dim->Base.SecondPoint, 240, 148.5));
    EXPECT_NEAR(dim->Base.Direction, 0, 1e-12);
    EXPECT_TRUE(Near(dim->Part.DimLineEnd, 240, 158.5));
    EXPECT_EQ(dim->Part.EndMark.Kind, 1);
    EXPECT_DOUBLE_EQ(dim->Part.EndMark.Size, 7.6);
    // Without the extended part: the dimension line and the text.
    EXPECT_EQ(Figures(canvas, ftLine).size(), 1u);
    const auto texts = Figures(canvas, ftText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(static_cast<TWexText*>(texts[0])->Text, "30");
    EXPECT_EQ(texts[0]->Group, 3);
}

// Two squares of one curve lie side by side in a definition. They have to be united while the
// definition is built, so that each placement holds a single area of 200 and not two of 100.
TEST(JwwReader, SolidsOfACurveInsideABlockMergeBeforeTheBlockIsPlaced) {
    TJwwFixture f;
    auto& block = f.Block("面", 0);
    for (double x : {0.0, 10.0}) {
        auto* solid = new CDataSolid;
        solid->m_lGroup = 2;
        solid->m_nPenStyle = 1;
        solid->m_nPenColor = kJwwRgbPen;
        solid->m_points[0] = {x, 0};
        solid->m_points[1] = {x + 10, 0};
        solid->m_points[2] = {x + 10, 10};
        solid->m_points[3] = {x, 10};
        block.m_elements.AddTail(solid);
    }
    f.Insert(0, 0, 1, 1, 0, 0);
    f.Insert(50, 0, 1, 1, 0, 0);
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    ASSERT_EQ(ReadFixture(f, ctrl, canvas, "blocksolids"), kJwwReadOk);
    const auto placed = Figures(canvas, ftSfigloc);
    ASSERT_EQ(placed.size(), 2u);
    for (TWexData* s : placed) {
        const auto* c = static_cast<TWexSfigloc*>(s);
        ASSERT_EQ(c->GetChildCount(), 1);
        ASSERT_EQ(c->GetChild(0)->Kind, ftFillArea);
        TCood centre;
        EXPECT_NEAR(std::fabs(static_cast<TWexFillArea*>(c->GetChild(0))->GetAreaCentroid(centre)), 200, 1e-6);
    }
}

TEST(JwwReader, PlacementsStayWithinABudgetOfTheFileSize) {
    // A block of 1,000 lines inserted 2,000 times would make 2 million lines out of a
    // file of 170 kB: the insertions stop once the copies outgrow the file.
    TJwwFixture f;
    auto& block = f.Block("大", 0);
    for (int i = 0; i < 1000; ++i) {
        auto* member = new CDataSen;
        member->m_end = {1, 1.0 + i};
        block.m_elements.AddTail(member);
    }
    for (int i = 0; i < 2000; ++i) f.Insert(i, 0, 1, 1, 0, 0);
    const std::string bytes = f.Bytes();
    const std::string path = SaveBytes(testing::ScratchFolder("jww_budget"), "b.jww", bytes);
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    ASSERT_EQ(ReadJwwFile(ctrl, path, canvas), kJwwReadOk);
    const auto placed = Figures(canvas, ftSfigloc).size();
    // Both bounds matter. The lower one keeps the limit from refusing moderate use of a block, the
    // upper one shows that the insertions did stop. Reaching the limit is no error: the read still
    // returns kJwwReadOk with what was placed so far.
    EXPECT_GE(placed, 100u);
    EXPECT_LT(placed, 2000u);
    // Each placement copies 1,000 lines, so the lines made may not exceed four times the number of
    // bytes in the file. With about 170,000 bytes that allows some 680 placements.
    EXPECT_LE(placed * 1000, 4 * bytes.size());
}

TEST(JwwReader, BlockListOfOtherElementsEndsTheRead) {
    TJwwFixture f;
    // The line has to be the first object: its class then takes index 1 in the archive, which the
    // tag appended below refers to.
    f.Line(0, 0, 1, 0);
    f.Solid({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 3);
    f.Insert(0, 0, 1, 1, 0, 0);
    // Without the image section the block count is the last field of the file, so cutting two
    // bytes removes just that.
    f.imageSection = false;
    std::string bytes = f.Bytes();
    // The block list becomes one line (its class already known as index 1): the block
    // count 0 is replaced by 1, the tag and the line's 47 bytes.
    bytes.resize(bytes.size() - 2);
    // Little-endian words: the count 1, then 0x8001, where the high bit says that an object of the
    // already known class 1 follows. The length is given since the literal contains a zero byte,
    // at which a plain conversion would stop.
    bytes += std::string("\x01\x00\x01\x80", 4);
    bytes += std::string(4 + 1 + 2 + 2 + 2 + 2 + 2 + 32, '\0');
    const std::string path = SaveBytes(testing::ScratchFolder("jww_blockend"), "b.jww", bytes);
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    EXPECT_EQ(ReadJwwFile(ctrl, path, canvas), kJwwReadOk);
    EXPECT_EQ(Figures(canvas, ftLine).size(), 1u);
    EXPECT_EQ(Figures(canvas, ftFillArea).size(), 1u);  // the solid held for the merge stays
    // The insertion names block 0, but the list held a line and no definition, so there is nothing
    // to place.
    EXPECT_EQ(Figures(canvas, ftSfigloc).size(), 0u);
}

// Returns a bitmap as the bytes of an enclosed picture, packed with gzip or plain. The string is
// built with an explicit size because image data contains zero bytes, and it holds its own copy
// when the stream goes away.
std::string BitmapBytes(int W, int H, bool Gzip) {
    platform::vcl::TBitmap bitmap;
    bitmap.SetSize(W, H);
    platform::vcl::TMemoryStream s;
    if (Gzip)
        WriteGzipBitmap(&s, bitmap);
    else
        bitmap.SaveToStream(&s);
    return std::string(s.Memory(), static_cast<std::size_t>(s.GetSize()));
}

// A picture is a text of the form mark, name, width, height, which points to an enclosed file. The
// reader matches the name with the enclosed one, ignoring the compression ending and its case, and
// puts an image figure in place of the text.
TEST(JwwReader, ImageReferencesTakeTheEnclosedPictures) {
    TJwwFixture f;
    f.head.Version = 700;
    f.Text(10, 20, "^@BM%temp%a_jpg.bmp,120,80");
    f.Text(10, 20, "^@BM%temp%a_jpg.bmp,abc,80");   // no number: left out
    f.Text(10, 20, "^@BM%temp%a_jpg.bmp,120");      // no height: left out
    f.Text(10, 20, "^@BM%temp%missing.bmp,120,80");  // not enclosed: nothing
    // A plain picture, and one whose mark of compression is in capitals.
    f.Text(0, 0, "^@BM%temp%b.bmp,10,10");
    // Spaces around the numbers are accepted, in contrast to letters or a lacking height.
    f.Text(0, 0, "^@BM%temp%c_png.bmp, 10 , 5");
    f.images.emplace_back("a_jpg.bmp.gz", BitmapBytes(30, 20, true));
    f.images.emplace_back("b.bmp", BitmapBytes(10, 10, false));
    f.images.emplace_back("c_png.bmp.GZ", BitmapBytes(20, 10, true));
    // Nothing refers to this entry, and its contents are not a gzip stream. Its presence must not
    // end the read or add an image.
    f.images.emplace_back("broken.bmp.gz", "not a gzip member");
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    ASSERT_EQ(ReadFixture(f, ctrl, canvas, "images"), kJwwReadOk);
    const auto images = Figures(canvas, ftImage);
    ASSERT_EQ(images.size(), 3u);
    std::set<std::string> names;
    for (TWexData* i : images) names.insert(static_cast<TWexImage*>(i)->FileName);
    // The stored name carries the original extension after an underscore: "a_jpg.bmp" becomes
    // "a.jpg". Where there is none, as in "b.bmp", only the base name is left.
    EXPECT_EQ(names, (std::set<std::string>{"a.jpg", "b", "c.png"}));
    const TWexImage* image = nullptr;
    for (TWexData* i : images)
        if (static_cast<TWexImage*>(i)->FileName == "a.jpg") image = static_cast<TWexImage*>(i);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->FileName, "a.jpg");
    // The text's point is the lower left corner of the picture. (10, 20) on A3 gives 220 and
    // 168.5; width 120 leads to 340 on the right and height 80 to 248.5 at the top.
    EXPECT_NEAR(image->TopLeft.X, 220, 1e-9);
    EXPECT_NEAR(image->BottomRight.X, 340, 1e-9);
    EXPECT_NEAR(image->BottomRight.Y, 168.5, 1e-9);
    EXPECT_NEAR(image->TopLeft.Y, 248.5, 1e-9);
    // None of the reference texts stays on the canvas, including those that could not be turned
    // into an image.
    EXPECT_EQ(Figures(canvas, ftText).size(), 0u);
}

// Builds broken files by changing the bytes of good ones and expects the same exception from all:
// cut off files, counts that promise too much, and object references the reader can no longer
// follow.
TEST(JwwReader, DamagedFilesRaiseReadErrorsWithoutHugeAllocations) {
    TJwwFixture f;
    f.Line(0, 0, 1, 0);
    const std::string good = f.Bytes();
    const std::string folder = testing::ScratchFolder("jww_damaged");
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"head", good.substr(0, 200)});
    // At most six bytes of counts follow the line, so taking off 20 reaches into the line's own
    // data.
    cases.push_back({"element", good.substr(0, good.size() - 20)});
    // An element count in the billions with nothing behind it.
    {
        TJwwFixture empty;
        empty.imageSection = false;
        std::string b = empty.Bytes();
        // Without elements and images the file ends in two counts of two bytes each. Both are
        // replaced by the escape word 0xFFFF and the four-byte count 0x7FFFFFFF. Reserving memory
        // for that number up front would ask for over two billion entries.
        b.resize(b.size() - 4);
        b += std::string("\xFF\xFF\xFF\xFF\xFF\x7F", 6);
        cases.push_back({"count", b});
    }
    // An image that claims more bytes than the file has.
    {
        TJwwFixture g;
        g.Line(0, 0, 1, 0);
        g.images.emplace_back("x.bmp.gz", "abc");
        std::string b = g.Bytes();
        // The count is stored with its lowest byte first: 03 00 00 00 for "abc". Changing the last
        // of these makes it 0x7F000003, about 2.1 billion bytes, with three bytes behind it.
        b[b.size() - 4] = '\x7F';  // the top byte of the byte count before "abc"
        cases.push_back({"image", b});
    }
    // The second element names the first again (object index 2): the reader has freed
    // the first by then.
    {
        TJwwFixture g;
        g.imageSection = false;
        g.Line(0, 0, 1, 0);
        std::string b = g.Bytes();
        b.resize(b.size() - 2);  // the block count
        // The count stands before the new-class tag, the schema, the name and the line.
        const std::size_t count = b.size() - (2 + 2 + 2 + 8 + 47) - 2;
        // Confirms the computed place before the byte is changed: the count 1, then 0xFFFF, which
        // introduces a new class. Should the layout of the fixture change, the test stops here and
        // does not damage some other byte.
        ASSERT_EQ(b.substr(count, 4), std::string("\x01\x00\xFF\xFF", 4));
        b[count] = 2;
        // A tag without the high bit names an object by its index. Classes and objects share one
        // numbering: the line's class is 1 and the line itself 2.
        b += std::string("\x02\x00\x00\x00", 4);  // the reference, then a block count 0
        cases.push_back({"reference", b});
    }
    // A block's member names an element of the drawing again (object index 2), which
    // the reader has converted and freed; and one names an earlier block's member.
    {
        TJwwFixture g;
        g.imageSection = false;
        g.Line(0, 0, 1, 0);
        auto* member = new CDataSen;
        member->m_end = {10, 0};
        g.Block("部品", 0).m_elements.AddTail(member);
        std::string b = g.Bytes();
        // The member is the file's last object: its class's tag and the line's 47 bytes.
        ASSERT_EQ(b.substr(b.size() - 49, 2), std::string("\x01\x80", 2));
        b.resize(b.size() - 49);
        // The member's tag and data are replaced by the bare index 2, the drawing's line. It has
        // been turned into a figure before the blocks are read, so following the index would reach
        // an object that no longer exists.
        cases.push_back({"member names an element", b + std::string("\x02\x00", 2)});
    }
    // A block's member names the block itself (object 4), which is still being read.
    {
        TJwwFixture g;
        g.imageSection = false;
        g.Line(0, 0, 1, 0);
        auto* member = new CDataSen;
        member->m_end = {10, 0};
        g.Block("部品", 0).m_elements.AddTail(member);
        std::string b = g.Bytes();
        ASSERT_EQ(b.substr(b.size() - 49, 2), std::string("\x01\x80", 2));
        b.resize(b.size() - 49);
        cases.push_back({"member names its block", b + std::string("\x04\x00", 2)});
    }
    {
        TJwwFixture g;
        g.imageSection = false;
        g.Line(0, 0, 1, 0);  // a drawing of no elements ends before its blocks
        // Two definitions are needed: the second one's member is to name the first one's, which
        // has index 5.
        for (int n = 0; n < 2; ++n) {
            auto* member = new CDataSen;
            member->m_end = {10, 0};
            g.Block("部品", static_cast<std::uint32_t>(n)).m_elements.AddTail(member);
        }
        std::string b = g.Bytes();
        // Objects: the line 2 (its class 1), the first block 4 (its class 3), its member
        // 5; the second block's member goes for a reference to 5.
        ASSERT_EQ(b.substr(b.size() - 49, 2), std::string("\x01\x80", 2));
        b.resize(b.size() - 49);
        cases.push_back({"member names a member", b + std::string("\x05\x00", 2)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = SaveBytes(folder, std::string(c.name) + ".jww", c.bytes);
        TWexFileCtrl ctrl;
        TWexCanvas canvas;
        // Any other exception type, or a normal return, fails the case. Control and canvas are new
        // for each file, so one damaged read cannot influence the next.
        EXPECT_THROW(ReadJwwFile(ctrl, path, canvas), platform::vcl::EReadError);
    }
}

// ---- writer ----

std::string WriteCanvas(TWexCanvas& Canvas, TWexFileCtrl& Ctrl, const std::string& Name) {
    const std::string path = testing::ScratchFolder("jww_w_" + Name) + Name + ".jww";
    // An EXPECT is used because GoogleTest's fatal asserts work only in functions that return
    // void. After a failed save the path is still returned, and the caller's own checks fail on it
    // too.
    EXPECT_EQ(Ctrl.SaveDrawingFile(path, Canvas, 1), 1);
    return path;
}

TEST(JwwWriter, EmptyDrawingIsHeadAndThreeZeroCounts) {
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    const std::string path = WriteCanvas(canvas, ctrl, "empty");
    const std::string bytes = testing::FileBytes(path);
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 8), "JwwData.");
    // The eight zero bytes are the element count and the block count with two bytes each and the
    // image count with four.
    EXPECT_EQ(bytes.substr(bytes.size() - 8), std::string(8, '\0'));
    // The writer builds the drawing under a temporary name beside the target; after a successful
    // save that name must be gone.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp-jww"));
    // Saving also changes the control: it stores the size of the paper, here 297 by 210 for an
    // untouched canvas.
    EXPECT_EQ(ctrl.FileParams.Point3.X, 297);
    EXPECT_EQ(ctrl.FileParams.Point3.Y, 210);
    TWexFileCtrl back;
    TWexCanvas read;
    EXPECT_EQ(ReadJwwFile(back, path, read), kJwwReadOk);
    EXPECT_EQ(read.GetDataCount(), 0);
    EXPECT_EQ(ConverterCounts(path).at("status"), 0);
}

// Saves a drawing without figures and decodes its head field by field, to compare both the values
// taken from the file parameters and those that are the same in each file written.
TEST(JwwWriter, HeadCarriesTheFileParametersAndTheFixedTables) {
    TWexCanvas canvas;
    canvas.SetPaperSize(A2A);
    TWexFileCtrl ctrl;
    TFileParamStruct& p = ctrl.FileParams;
    // 33 bytes whose 32nd is a lead byte: broken after byte 31.
    p.Title = std::string(31, 'a') + "図b";
    // State 3 marks the group and the layer that are written to. The head stores them as indexes
    // instead, so group 4 and its layer 7 are expected below, and the scale 0.01 is turned into
    // 100.
    p.GroupStates[4] = 3;
    p.LayerStates[4][7] = 3;
    p.GroupScales[4] = 0.01;
    p.TextStyles.clear();
    auto style = std::make_unique<TCharSet>();
    // The model has sizes in tenths: 35 and 30 appear in the file as 3.5 and 3.0.
    style->Base = TCharSetBase{1, 35, 30, 5, "ＭＳ ゴシック", 0};
    p.TextStyles.push_back(std::move(style));
    const std::string path = WriteCanvas(canvas, ctrl, "head");
    EXPECT_EQ(p.Point3.X, 1682);
    EXPECT_EQ(p.Point3.Y, 1189);
    std::string bytes = testing::FileBytes(path);
    // The lock is taken before the archive exists and held to the end of the scope. The buffer is
    // declared earlier still, so it is destroyed after the file and the archive that were given a
    // pointer into it.
    CJwwArchiveLock lock;
    CMemFile file(reinterpret_cast<std::uint8_t*>(bytes.data()), static_cast<unsigned>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    char sig[8];
    // The signature is raw bytes and has to be consumed before the typed fields. Version, memo and
    // paper size follow in the file's order; a field read too many or too few would shift all the
    // rest of the head.
    ar.EnsureRead(sig, 8);
    JwwHead h;
    ar >> h.Version >> h.Memo >> h.PaperSize;
    jww::PassHeadRows(ar, h);
    EXPECT_EQ(h.Version, 700u);
    // A break after byte 32 would split the character that begins there, so the first row ends one
    // byte earlier. Each row is closed with a carriage return and line feed.
    EXPECT_EQ(h.Memo.str(), std::string(31, 'a') + "\r\n" + "図b\r\n");
    EXPECT_EQ(h.PaperSize, 8u);
    EXPECT_EQ(h.WriteGroup, 4u);
    EXPECT_EQ(h.Groups[4].WriteLayer, 7u);
    EXPECT_DOUBLE_EQ(h.Groups[4].Scale, 100);
    EXPECT_EQ(h.ValuesA[0], 1682);
    EXPECT_EQ(h.ValuesA[1], 1189);
    EXPECT_EQ(h.WordsA[0], 40u);
    EXPECT_EQ(h.ScreenPens[7].Color, 0x808000u);  // RGB(0, 128, 128)
    EXPECT_EQ(h.PrinterPens[3].Width, 4u);
    EXPECT_DOUBLE_EQ(h.PrinterPens[3].Radius, 0.5);
    const std::uint32_t type13[5] = {0xCCB2B32A, 2, 5, 2, 15};
    EXPECT_TRUE(std::equal(std::begin(type13), std::end(type13), h.LineTypes11[2]));
    EXPECT_EQ(h.Switches[2], 1u);
    EXPECT_EQ(h.Switches[10], 10u);
    EXPECT_EQ(h.ExtPrinterPens[1].Name.str(), "black");
    EXPECT_EQ(h.ExtPrinterPens[20].Color, 0xC0C0C0u);
    EXPECT_EQ(h.ExtLineDefs[5].Name.str(), "long dashed double-dotted");
    EXPECT_EQ(h.ExtLineDefs[5].Segments, 6u);
    EXPECT_DOUBLE_EQ(h.ExtLineDefs[5].Pitch[4], 0.25);
    EXPECT_EQ(h.ExtLineTypes[17][1], 32u);
    EXPECT_DOUBLE_EQ(h.TextKinds[0].Values[1], 3.5);
    EXPECT_DOUBLE_EQ(h.TextBlock1[0], 3.0);
    EXPECT_EQ(h.TextKinds[0].Word, 1u);
    // The setting word 100 stands after the groups and 20 reserved words.
    const std::size_t at = 8 + 4 + 1 + h.Memo.str().size() + 4 + 4 + 16 * 148 + 20 * 4;
    EXPECT_EQ(bytes.substr(at, 4), std::string("\x64\x00\x00\x00", 4));
}

TEST(JwwWriter, AFailedWriteRaisesAndLeavesNothingBehind) {
    const std::string folder = testing::ScratchFolder("jww_w_fail");
    TWexCanvas canvas;
    TWexFileCtrl ctrl;
    const std::string path = folder + "missing/x.jww";
    // The parent folder does not exist, so the file cannot be created. The writer has to report
    // this by exception, and may leave neither a temporary file nor a newly made folder.
    EXPECT_THROW(WriteJwwFile(ctrl, path, canvas), platform::vcl::EStreamError);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    // An existing file is replaced whole.
    std::ofstream(folder + "old.jww") << "old bytes";
    WriteJwwFile(ctrl, folder + "old.jww", canvas);
    EXPECT_EQ(testing::FileBytes(folder + "old.jww").substr(0, 8), "JwwData.");
    // The old contents are gone and the temporary name with them, which shows that replacing a
    // file also ends without leftovers.
    EXPECT_FALSE(std::filesystem::exists(folder + "old.jww.tmp-jww"));
}

// Positions are stored relative to the paper centre, so each paper uses another offset. On A4 the
// point (10, 20) is kept as (-138.5, -85), and reading has to add the same centre again to return
// to it.
TEST(JwwWriter, FiguresReadBackOnEveryPaperInOursAndInTheConverter) {
    for (TPaperSize paper : {A0, A1, A2, A3, A4, A2A, A3A, A4A, A5A}) {
        SCOPED_TRACE(static_cast<int>(paper));
        TWexCanvas canvas;
        canvas.SetPaperSize(paper);
        // Group 2 and layer 40. The file has 16 layers to a group, so the layer is expected back
        // as 15, the highest one, and not as 40 modulo 16.
        const TDataProps props{2, 40, 1, 7, 0, 0};
        auto line = std::make_unique<TWexLine>(props, MakeCood(10, 20, 0), MakeCood(30, 40, 0), nullptr, nullptr);
        line->LineWidth = 7;  // beyond the model's pens: the file has pen 7
        canvas.AddData(std::move(line), false);
        const TCood pts[] = {{0, 0, 0}, {0, 5, 0}, {5, 5, 0}};
        canvas.AddData(std::make_unique<TWexPolyline>(TDataProps{0, 0, 1, 0, 0, 0}, kPolyOpen, pts), false);
        canvas.AddData(std::make_unique<TWexCircle>(props, MakeCood(50, 50, 0), 5), false);
        // The arc runs from 350 to 10 degrees, across zero. A writer that subtracted the angles
        // without a full turn would store -340 degrees instead of 20.
        canvas.AddData(std::make_unique<TWexArc>(props, MakeCood(60, 60, 0), 4, 350 * kPi / 180, 10 * kPi / 180, 0,
                                                 nullptr, nullptr),
                       false);
        canvas.AddData(std::make_unique<TWexMarker>(TDataProps{0, 0, 4, 1, 0, 0}, 5, 0.5, 2, 0, MakeCood(1, 2, 0)),
                       false);
        canvas.AddData(std::make_unique<TWexMarker>(TDataProps{0, 0, 0, 1, 0, 0}, 1, 0, 2, 0, MakeCood(3, 4, 0)), false);
        TTextSeting setting;
        setting.Base = TCharSetBase{1, 25, 20, 0, "ＭＳ ゴシック", 0};
        canvas.AddData(std::make_unique<TWexText>(props, MakeCood(70, 80, 0), "文字", setting, 0, 0), false);
        TWexFileCtrl ctrl;
        const std::string path = WriteCanvas(canvas, ctrl, "papers");
        TWexFileCtrl back;
        TWexCanvas read;
        ASSERT_EQ(ReadJwwFile(back, path, read), kJwwReadOk);
        EXPECT_EQ(read.GetPaperSize(), paper);
        const auto lines = Figures(read, ftLine);
        ASSERT_EQ(lines.size(), 1u);
        const auto* l = static_cast<TWexLine*>(lines[0]);
        EXPECT_TRUE(Near(l->StartPoint, 10, 20));
        EXPECT_TRUE(Near(l->EndPoint, 30, 40));
        EXPECT_EQ(l->Group, 2);
        EXPECT_EQ(l->Layer, 15);
        EXPECT_EQ(l->LineWidth, 6);  // pen 7 comes back as 6
        const auto polys = Figures(read, ftPolyline);
        ASSERT_EQ(polys.size(), 1u);
        EXPECT_EQ(static_cast<TWexPolyline*>(polys[0])->GetPointCount(), 3);
        const auto circles = Figures(read, ftCircle);
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_TRUE(Near(static_cast<TWexCircle*>(circles[0])->Centre, 50, 50));
        const auto arcs = Figures(read, ftArc);
        ASSERT_EQ(arcs.size(), 1u);
        const auto* a = static_cast<TWexArc*>(arcs[0]);
        EXPECT_NEAR(a->StartAngle, 350 * kPi / 180, 1e-9);
        // The difference is brought into one turn before comparing, as the end may come back as 10
        // or as 370 degrees.
        EXPECT_NEAR(NormalizeRadians(a->EndAngle - a->StartAngle), 20 * kPi / 180, 1e-9);
        std::map<int, double> markers;
        for (TWexData* m : Figures(read, ftMarker)) markers[m->LineType] = static_cast<TWexMarker*>(m)->Size;
        EXPECT_DOUBLE_EQ(markers.at(4), 5.0);
        EXPECT_EQ(markers.count(0), 1u);
        const auto texts = Figures(read, ftText);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(static_cast<TWexText*>(texts[0])->Text, "文字");
        EXPECT_TRUE(Near(static_cast<TWexText*>(texts[0])->Position, 70, 80));
        const auto counts = ConverterCounts(path);
        ASSERT_EQ(counts.at("status"), 0);
        // Three line objects: the single line and the two pieces of the polyline. Circle and arc
        // share the class CDataEnko and make two.
        EXPECT_EQ(counts.at("CDataSen"), 3);
        EXPECT_EQ(counts.at("CDataEnko"), 2);
        EXPECT_EQ(counts.at("CDataTen"), 2);
        EXPECT_EQ(counts.at("CDataMoji"), 1);
    }
}

// Full ellipses return their flatness and rotation as given. For elliptic arcs the angles are
// compared after normalising, because the arc from 5.5 to 1.0 passes the zero direction and may
// return with a full turn added.
TEST(JwwWriter, EllipsesAndEllipticArcsKeepTheirAngles) {
    TWexCanvas canvas;
    const TDataProps props{0, 0, 1, 1, 0, 0};
    canvas.AddData(std::make_unique<TWexEllipse>(props, MakeCood(50, 50, 0), 10, 0.4, 0.3), false);
    // Direction angles from the ellipse's axis, across the axis end at 0.
    canvas.AddData(std::make_unique<TWexEllipseArc>(props, MakeCood(80, 50, 0), 10, 0.5, 0.2, 5.5, 1.0, 0), false);
    TWexFileCtrl ctrl;
    const std::string path = WriteCanvas(canvas, ctrl, "ellipses");
    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadJwwFile(back, path, read), kJwwReadOk);
    const auto ellipses = Figures(read, ftEllipse);
    ASSERT_EQ(ellipses.size(), 1u);
    const auto* e = static_cast<TWexEllipse*>(ellipses[0]);
    EXPECT_DOUBLE_EQ(e->Flatness, 0.4);
    EXPECT_DOUBLE_EQ(e->Rotation, 0.3);
    const auto arcs = Figures(read, ftEllipseArc);
    ASSERT_EQ(arcs.size(), 1u);
    const auto* a = static_cast<TWexEllipseArc*>(arcs[0]);
    EXPECT_NEAR(NormalizeRadians(a->StartAngle), 5.5, 1e-9);
    EXPECT_NEAR(NormalizeRadians(a->EndAngle), 1.0, 1e-9);
    EXPECT_TRUE(Near(a->Centre, 80, 50));
}

TEST(JwwWriter, EveryFigureKindWritesAndReadsBack) {
    TWexCanvas canvas;
    testing::AddEveryFigureKind(canvas);
    TWexFileCtrl ctrl;
    const std::string path = WriteCanvas(canvas, ctrl, "every");
    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadJwwFile(back, path, read), kJwwReadOk);
    // The checks are lower bounds and presence tests, so they hold when the shared helper adds
    // further figures. The exact output of single kinds is the matter of the tests that follow.
    EXPECT_GT(read.GetDataCount(), 10);
    EXPECT_FALSE(Figures(read, ftFillArea).empty());
    EXPECT_FALSE(Figures(read, ftEllipseArc).empty());
    EXPECT_EQ(ConverterCounts(path).at("status"), 0);
    // The converter goes a step further here: it rebuilds the drawing in its own form, writes that
    // and counts the copy. Objects it can list but not convert would be lost on this way.
    const auto copy = ConverterCounts(path, true);
    EXPECT_EQ(copy.at("status"), 0);
    EXPECT_GT(copy.at("CDataSen"), 10);
}

// A flat copy of what the tests compare in a written object. It stays usable after the archive
// objects are gone. Fields without a meaning for a class keep zero: the code for all but points,
// and the start for circles and arcs.
struct TWritten {
    std::string name;
    std::uint32_t curve;
    std::uint16_t flag;
    std::uint8_t penStyle;
    std::uint16_t penColor;
    std::int32_t code;  // points: the mark code
    DPoint start;       // lines and texts: the start; points: the point; solids: the first
};

// The objects of a written file in order, by the shared layout.
std::vector<TWritten> WrittenObjects(const std::string& Path) {
    std::string bytes = testing::FileBytes(Path);
    std::vector<TWritten> out;
    CJwwArchiveLock lock;
    CMemFile file(reinterpret_cast<std::uint8_t*>(bytes.data()), static_cast<unsigned>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    char sig[8];
    ar.EnsureRead(sig, 8);
    JwwHead h;
    ar >> h.Version >> h.Memo >> h.PaperSize;
    jww::PassHeadRows(ar, h);
    // The version has to be set before the objects are read, since their common part differs
    // between versions, for example in the pen width word. It comes from the head just decoded.
    JwwSetArchiveVersion(static_cast<int>(h.Version));
    CQoSyncCObList list;
    jww::ReadObjectList(ar, list, false, {});
    // GetNext returns the current object and moves the position on, so the loop header needs no
    // step of its own.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const auto* d = static_cast<const CData*>(list.GetNext(pos));
        TWritten w{d->GetRuntimeClass()->m_lpszClassName, d->m_lGroup, d->m_sFlg, d->m_nPenStyle, d->m_nPenColor, 0, {}};
        if (const auto* l = dynamic_cast<const CDataSen*>(d)) w.start = l->m_start;
        if (const auto* m = dynamic_cast<const CDataMoji*>(d)) w.start = m->m_start;
        // The comma makes both assignments depend on the condition. The code is turned back into a
        // signed number so that a test can compare it with -2.
        if (const auto* t = dynamic_cast<const CDataTen*>(d)) w.start = t->m_point, w.code = static_cast<std::int32_t>(t->m_nCode);
        if (const auto* q = dynamic_cast<const CDataSolid*>(d)) w.start = q->m_points[0];
        out.push_back(w);
    }
    return out;
}

// Reduces the objects to class name and curve number, for tests that count pieces and check which
// of them belong together.
std::vector<std::pair<std::string, std::uint32_t>> WrittenRecords(const std::string& Path) {
    std::vector<std::pair<std::string, std::uint32_t>> out;
    for (const TWritten& w : WrittenObjects(Path)) out.emplace_back(w.name, w.curve);
    return out;
}

// The class names of a file's objects, in order.
std::vector<std::string> Names(const std::vector<TWritten>& Objects) {
    std::vector<std::string> names;
    for (const TWritten& w : Objects) names.push_back(w.name);
    return names;
}

// Fixes the writer's mapping of line types and widths, including values beyond the model's usual
// range.
TEST(JwwWriter, LineTypesAndWidthsBecomePenStylesAndColours) {
    struct Case {
        std::uint8_t lineType, lineWidth;
        std::uint8_t penStyle;
        std::uint16_t penColor;
    };
    // Width 0 becomes colour 9 and other widths keep their number. Types 1 and 8 pass through,
    // type 9 becomes style 11, and type 10 falls back to style 0.
    const Case cases[] = {{1, 7, 1, 7}, {8, 0, 8, 9}, {9, 3, 11, 3}, {0, 8, 0, 8}, {10, 9, 0, 9}};
    TWexCanvas canvas;
    for (const Case& c : cases) {
        auto line = std::make_unique<TWexLine>(TDataProps{0, 0, 1, 1, 0, 0}, MakeCood(0, 0, 0), MakeCood(5, 5, 0),
                                               nullptr, nullptr);
        // Type and width are set on the finished line, so the values of the table are what the
        // writer meets.
        line->LineType = c.lineType;
        line->LineWidth = c.lineWidth;
        canvas.AddData(std::move(line), false);
    }
    TWexFileCtrl ctrl;
    const auto objects = WrittenObjects(WriteCanvas(canvas, ctrl, "pens"));
    // Fatal, because the loop below uses the object index for the table as well.
    ASSERT_EQ(objects.size(), std::size(cases));
    for (std::size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(objects[i].penStyle, cases[i].penStyle);
        EXPECT_EQ(objects[i].penColor, cases[i].penColor);
    }
}

// A mark at a line's end has no place in the file's line class. It is written as a separate point
// after the line, at the marked end, and therefore comes back as an independent marker.
TEST(JwwWriter, EndMarksBecomePointsAndComeBackAsMarkers) {
    TWexCanvas canvas;
    const TArrowRecord mark{6, 7.6, 0.3};
    canvas.AddData(std::make_unique<TWexLine>(TDataProps{0, 0, 1, 1, 0, 0}, MakeCood(10, 10, 0), MakeCood(30, 10, 0),
                                              &mark, nullptr),
                   false);
    TWexFileCtrl ctrl;
    const std::string path = WriteCanvas(canvas, ctrl, "marks");
    const auto objects = WrittenObjects(path);
    ASSERT_EQ(Names(objects), (std::vector<std::string>{"CDataSen", "CDataTen"}));
    EXPECT_EQ(objects[1].code, 6);
    // The first end at x = 10 lies at -138.5 from the centre of the A4 sheet. The second end has
    // no mark and adds no point.
    EXPECT_DOUBLE_EQ(objects[1].start.x, 10 - 148.5);
    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadJwwFile(back, path, read), kJwwReadOk);
    const auto markers = Figures(read, ftMarker);
    ASSERT_EQ(markers.size(), 1u);
    // The reader does not keep the code: the point with code 6 becomes a marker of kind 3.
    EXPECT_EQ(markers[0]->LineType, 3);
    EXPECT_TRUE(Near(static_cast<TWexMarker*>(markers[0])->Position, 10, 10));
}

TEST(JwwWriter, MultiPieceFiguresShareTheirOwnCurveNumber) {
    TWexCanvas canvas;
    const TCood a[] = {{0, 0, 0}, {0, 5, 0}, {5, 5, 0}};
    const TCood b[] = {{10, 0, 0}, {10, 5, 0}, {15, 5, 0}, {15, 9, 0}};
    canvas.AddData(std::make_unique<TWexPolyline>(TDataProps{0, 0, 1, 1, 0, 0}, kPolyOpen, a), false);
    canvas.AddData(std::make_unique<TWexPolyline>(TDataProps{0, 0, 1, 1, 0, 0}, kPolyOpen, b), false);
    TWexFileCtrl ctrl;
    const auto records = WrittenRecords(WriteCanvas(canvas, ctrl, "curves"));
    ASSERT_EQ(records.size(), 5u);
    std::map<std::uint32_t, int> perCurve;
    for (const auto& [name, curve] : records) {
        EXPECT_EQ(name, "CDataSen");
        ++perCurve[curve];
    }
    // Three points make two lines and four points make three. The numbers start at 1 and go up
    // with each figure; with a common number the reader would join the two polylines' lines into
    // one curve.
    EXPECT_EQ(perCurve, (std::map<std::uint32_t, int>{{1, 2}, {2, 3}}));
}

// Builds a filled square of side 10 whose corners run clockwise and whose first corner is not
// repeated at the end. The direction matters: reversed, the same ring cannot be cut into
// triangles. A LineWidth of 255 means no outline.
std::unique_ptr<TWexFillArea> Square(std::uint8_t LineWidth, platform::vcl::TBrushStyle Style) {
    TWexRegionList ring;
    for (const TCood& p : {TCood{0, 0, 0}, TCood{0, 10, 0}, TCood{10, 10, 0}, TCood{10, 0, 0}})
        ring.push_back(std::make_unique<TWexRegionPt>(p));
    platform::vcl::TBrush brush;
    brush.Color = 0x0000FF;
    brush.Style = Style;
    return TWexFillArea::Create(TDataProps{0, 0, 1, LineWidth, 0, 0}, ring, &brush, "a", kFillOrdinary, 0);
}

// Filling and outline are written independently. The square is cut into two triangles, hence two
// solids, and has four sides; each half can be missing without the other.
TEST(JwwWriter, FilledAreasWriteSolidsAndKeepTheirOutline) {
    struct Case {
        const char* name;
        platform::vcl::TBrushStyle style;
        std::uint8_t width;
        int solids, lines;
    };
    // A clear brush has no solids, but the outline of the area is still drawn.
    const Case cases[] = {{"solid", platform::vcl::bsSolid, 1, 2, 4},
                          {"clear", platform::vcl::bsClear, 1, 0, 4},
                          {"no outline", platform::vcl::bsSolid, 255, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWexCanvas canvas;
        canvas.AddData(Square(c.width, c.style), false);
        TWexFileCtrl ctrl;
        const auto records = WrittenRecords(WriteCanvas(canvas, ctrl, "fill"));
        int solids = 0, lines = 0;
        std::set<std::uint32_t> solidCurves;
        for (const auto& [name, curve] : records) {
            if (name == "CDataSolid") ++solids, solidCurves.insert(curve);
            if (name == "CDataSen") ++lines;
        }
        EXPECT_EQ(solids, c.solids);
        EXPECT_EQ(lines, c.lines);
        // Both triangles carry curve number 1, by which the reader can unite them into one area
        // again.
        if (solids == 2) { EXPECT_EQ(solidCurves, std::set<std::uint32_t>{1}); }
    }
}

TEST(JwwWriter, HatchLinesAreFlaggedAndTheOutlineIsNot) {
    TWexCanvas canvas;
    auto square = Square(1, platform::vcl::bsSolid);
    THatchStruct pattern;
    pattern.Kind = wex_2Line;
    pattern.LineCount = 1;
    pattern.Spacings = {2, 0, 0, 0};
    pattern.Angles = {0, 0, 0, 0};
    auto hatch = TWexHatch::Create(TDataProps{0, 0, 1, 1, 0, 0}, square->Region, pattern, "");
    // The count is taken before the hatch moves to the canvas, as the pointer is empty afterwards.
    const int generated = hatch->GetHatchLineCount();
    ASSERT_GT(generated, 0);
    canvas.AddData(std::move(hatch), false);
    TWexFileCtrl ctrl;
    const auto objects = WrittenObjects(WriteCanvas(canvas, ctrl, "hatch"));
    int flagged = 0, plain = 0;
    for (const TWritten& w : objects) {
        ASSERT_EQ(w.name, "CDataSen");
        (w.flag == 0x0020 ? flagged : plain) += 1;
    }
    EXPECT_EQ(flagged, generated);
    EXPECT_EQ(plain, 4);
}

// A composite is written as its members. They take group and layer of the composite, not their own
// 0 and 0, and a flag that depends on the member's kind; the filled area keeps flag 0 for its
// solids and its outline.
TEST(JwwWriter, CompositeMembersTakeItsGroupLayerAndMemberFlags) {
    TWexCanvas canvas;
    TWexDataList members;
    members.push_back(std::make_unique<TWexLine>(TDataProps{0, 0, 1, 1, 0, 0}, MakeCood(0, 0, 0), MakeCood(3, 3, 0),
                                                 nullptr, nullptr));
    members.push_back(std::make_unique<TWexCircle>(TDataProps{0, 0, 1, 1, 0, 0}, MakeCood(5, 5, 0), 2));
    members.push_back(Square(1, platform::vcl::bsSolid));
    const TCood at[] = {{0, 0, 0}, {0, 0, 0}};
    canvas.AddData(TWexSfigloc::Create(TDataProps{3, 9, 1, 1, 0, 0}, 0, "部品", 1, at, std::move(members), false),
                   false);
    TWexFileCtrl ctrl;
    const auto objects = WrittenObjects(WriteCanvas(canvas, ctrl, "composite"));
    std::map<std::string, std::set<std::uint16_t>> flags;
    for (const TWritten& w : objects) flags[w.name].insert(w.flag);
    EXPECT_EQ(flags["CDataEnko"], std::set<std::uint16_t>{0x0010});
    EXPECT_EQ(flags["CDataSolid"], std::set<std::uint16_t>{0});
    // The member line, and the filled area's outline with flag 0.
    EXPECT_EQ(flags["CDataSen"], (std::set<std::uint16_t>{0, 0x0800}));
    TWexFileCtrl back;
    TWexCanvas read;
    // The same canvas is saved a second time, so the first save must have left its composite
    // intact.
    ASSERT_EQ(ReadJwwFile(back, WriteCanvas(canvas, ctrl, "composite2"), read), kJwwReadOk);
    const auto circles = Figures(read, ftCircle);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0]->Group, 3);
    EXPECT_EQ(circles[0]->Layer, 9);
}

TEST(JwwWriter, AreaThatCannotBeCutKeepsItsOutline) {
    // A counter-clockwise ring has no ear to cut: no solid, but its four sides.
    TWexCanvas canvas;
    auto area = Square(1, platform::vcl::bsSolid);
    std::reverse(area->Region.begin(), area->Region.end());
    std::vector<TTrianglePiece> pieces;
    // Confirms the starting condition first: the cutting yields no piece for this ring. Otherwise
    // the four outline lines would say nothing about the case under test.
    ASSERT_EQ(TriangulateRegion(area->Region, pieces), 0);
    canvas.AddData(std::move(area), false);
    TWexFileCtrl ctrl;
    const auto records = WrittenRecords(WriteCanvas(canvas, ctrl, "ccw"));
    int lines = 0;
    for (const auto& r : records) lines += r.first == "CDataSen" ? 1 : 0;
    EXPECT_EQ(lines, 4);
}

// Checks the places where the archive's number format changes its width. A reader and writer that
// agreed on a wrong form would still pass a round trip, so the raw bytes are searched too.
TEST(JwwWriter, CodecEdgesOfStringsCountsAndClassIndexes) {
    // Layer names of 254 and 255 bytes: one-byte and three-byte length prefixes.
    {
        TWexCanvas canvas;
        TWexFileCtrl ctrl;
        ctrl.FileParams.LayerNames[0] = std::string(254, 'a');
        ctrl.FileParams.LayerNames[1] = std::string(255, 'b');
        const std::string path = WriteCanvas(canvas, ctrl, "strings");
        const std::string bytes = testing::FileBytes(path);
        // A length up to 254 fits in one byte, 0xFE here. From 255 on the byte 0xFF announces a
        // two-byte length, which is FF 00 for 255 and gives three prefix bytes together.
        EXPECT_NE(bytes.find(std::string("\xFE") + std::string(254, 'a')), std::string::npos);
        EXPECT_NE(bytes.find(std::string("\xFF\xFF\x00", 3) + std::string(255, 'b')), std::string::npos);
        TWexFileCtrl back;
        TWexCanvas read;
        ASSERT_EQ(ReadJwwFile(back, path, read), kJwwReadOk);
        EXPECT_EQ(back.FileParams.LayerNames[0], std::string(254, 'a'));
        EXPECT_EQ(back.FileParams.LayerNames[1], std::string(255, 'b'));
    }
    // 65535 objects: the WORD 0xFFFF and the DWORD count. The circles' class comes after
    // more than 0x7FFF indexes: its later objects carry 0x7FFF and a DWORD tag.
    {
        TWexCanvas canvas;
        const TDataProps props{0, 0, 1, 1, 0, 0};
        // 65533 lines and the two circles below make 65535 objects, the first number that a plain
        // word cannot carry because 0xFFFF is the escape to a four-byte count.
        for (int i = 0; i < 65533; ++i)
            canvas.AddData(std::make_unique<TWexLine>(props, MakeCood(i % 100, 0, 0), MakeCood(i % 100, 5, 0), nullptr,
                                                      nullptr),
                           false);
        canvas.AddData(std::make_unique<TWexCircle>(props, MakeCood(5, 5, 0), 1), false);
        canvas.AddData(std::make_unique<TWexCircle>(props, MakeCood(6, 6, 0), 2), false);
        TWexFileCtrl ctrl;
        const std::string path = WriteCanvas(canvas, ctrl, "many");
        const std::string bytes = testing::FileBytes(path);
        // The circle class is index 1 + 65533 + 1 = 65535; the second circle's tag.
        const std::string tag = std::string("\xFF\x7F", 2) + std::string("\xFF\xFF\x00\x80", 4);
        EXPECT_NE(bytes.find(tag), std::string::npos);
        // The element count: the escape word 0xFFFF, then 65535 in four bytes.
        EXPECT_NE(bytes.find(std::string("\xFF\xFF\xFF\xFF\x00\x00", 6)), std::string::npos);
        TWexFileCtrl back;
        TWexCanvas read;
        ASSERT_EQ(ReadJwwFile(back, path, read), kJwwReadOk);
        EXPECT_EQ(Figures(read, ftLine).size(), 65533u);
        EXPECT_EQ(Figures(read, ftCircle).size(), 2u);
        const auto counts = ConverterCounts(path);
        ASSERT_EQ(counts.at("status"), 0);
        EXPECT_EQ(counts.at("CDataSen"), 65533);
        EXPECT_EQ(counts.at("CDataEnko"), 2);
    }
}

// Fixes the order of the pieces: each text before its decorations. The first text gives an
// underline and four box sides, the balloon gives its text, two leader lines, the end mark and a
// circle.
TEST(JwwWriter, TextsWriteTheirFramesLeadersAndBalloons) {
    TWexCanvas canvas;
    TTextSeting setting;
    setting.Base = TCharSetBase{1, 25, 25, 0, "ＭＳ ゴシック", 0};
    setting.FrameFlags = 0x0C;  // underline and box
    canvas.AddData(std::make_unique<TWexText>(TDataProps{0, 0, 3, 1, 0, 0}, MakeCood(10, 10, 0), "AB", setting, 0, 0),
                   false);
    // The setting is used again for the balloon; with the flags left on, its text would bring
    // another underline and box.
    setting.FrameFlags = 0;
    const TCood leader[] = {{50, 50, 0}, {60, 60, 0}, {70, 60, 0}};
    const TArrowRecord mark{3, 2.5, 0.3};
    canvas.AddData(std::make_unique<TWexBalloon>(TDataProps{0, 1, 1, 2, 0, 0}, MakeCood(70, 60, 0), "C", setting,
                                                 leader, mark, MakeCood(75, 62, 0), 4, 1, 0),
                   false);
    TWexFileCtrl ctrl;
    const auto objects = WrittenObjects(WriteCanvas(canvas, ctrl, "texts"));
    const std::vector<std::string> expected{"CDataMoji", "CDataSen", "CDataSen", "CDataSen", "CDataSen", "CDataSen",
                                            "CDataMoji", "CDataSen", "CDataSen", "CDataTen", "CDataEnko"};
    ASSERT_EQ(Names(objects), expected);
    EXPECT_EQ(objects[0].penStyle, 1);  // texts are written with line type 1
    EXPECT_EQ(objects[1].curve, 0u);    // the underline stands alone
    for (int i = 2; i <= 5; ++i) EXPECT_EQ(objects[i].curve, 1u);  // the box is one curve
    EXPECT_EQ(objects[9].code, 3);  // the leader's end mark at its first point
    // The leader has three points, and its mark belongs to the first, x = 50, which is -98.5 from
    // the centre of the A4 sheet.
    EXPECT_DOUBLE_EQ(objects[9].start.x, 50 - 148.5);
}

TEST(JwwWriter, DimensionsWriteTextLinesAndMarksWithTheirFlags) {
    TWexCanvas canvas;
    TDimBaseStruct base;
    base.FirstPoint = MakeCood(10, 10, 0);
    base.SecondPoint = MakeCood(40, 10, 0);
    base.DimText = "30";
    base.TextSetting.Base = TCharSetBase{1, 25, 25, 0, "ＭＳ ゴシック", 0};
    TLinearDimPart part;
    part.DimLineStart = MakeCood(10, 20, 0);
    part.DimLineEnd = MakeCood(40, 20, 0);
    // Only the first extension line is filled in. Together with the dimension line that makes the
    // two lines expected below; the single EndMark record serves both arrow points and gives two
    // points.
    part.Ext1 = {1, MakeCood(10, 10, 0), MakeCood(10, 22, 0)};
    part.Arrow1Point = part.DimLineStart;
    part.Arrow2Point = part.DimLineEnd;
    part.EndMark = TArrowRecord{1, 3, 0.3};
    canvas.AddData(std::make_unique<TWexLinearDim>(TDataProps{0, 0, 1, 1, 0, 0}, dkAligned, base, part), false);
    TWexFileCtrl ctrl;
    const auto objects = WrittenObjects(WriteCanvas(canvas, ctrl, "dims"));
    ASSERT_EQ(Names(objects), (std::vector<std::string>{"CDataMoji", "CDataSen", "CDataSen", "CDataTen", "CDataTen"}));
    // The flags tell the parts apart: 0x0010 on the text, 0x2000 on the dimension and extension
    // lines, 0x0040 on the marks.
    EXPECT_EQ(objects[0].flag, 0x0010);
    EXPECT_EQ(objects[1].flag, 0x2000);
    EXPECT_EQ(objects[2].flag, 0x2000);
    EXPECT_EQ(objects[3].flag, 0x0040);
    EXPECT_EQ(objects[3].code, 1);
}

TEST(JwwWriter, MultiLineTextsGiveOneTextPerLine) {
    TWexCanvas canvas;
    TMultiTextStruct data;
    data.Size = 25;
    data.FontName = "ＭＳ ゴシック";
    // The literal is split because a hexadecimal escape takes all hex digits that follow: without
    // the gap, the C255 after 1b would become part of the character number.
    std::vector<TMultiTextLine> lines{{"AB", MakeCood(10, 20, 0)}, {std::string("C\x1b" "C255;D"), MakeCood(10, 16, 0)}};
    canvas.AddData(std::make_unique<TWexMultiText>(TDataProps{0, 0, 3, 1, 0, 0}, data, lines), false);
    TWexFileCtrl ctrl;
    const std::string path = WriteCanvas(canvas, ctrl, "multitext");
    const auto objects = WrittenObjects(path);
    ASSERT_EQ(Names(objects), (std::vector<std::string>{"CDataMoji", "CDataMoji"}));
    EXPECT_EQ(objects[0].penStyle, 1);
    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadJwwFile(back, path, read), kJwwReadOk);
    std::set<std::string> texts;
    for (TWexData* t : Figures(read, ftText)) {
        texts.insert(static_cast<TWexText*>(t)->Text);
        EXPECT_TRUE(static_cast<TWexText*>(t)->FontName.empty());
    }
    // The escape sequence is not written.
    EXPECT_EQ(texts, (std::set<std::string>{"AB", "CD"}));
}

TEST(JwwWriter, CellTextsKeepAFixedInsetWhateverThePaper) {
    // The same table on two papers: its text lands at the same place, one inset in from
    // the cell's bottom-left corner.
    std::vector<TCood> positions;
    for (TPaperSize paper : {A0, A4}) {
        TWexCanvas canvas;
        canvas.SetPaperSize(paper);
        std::vector<TCellRow> rows(1, TCellRow(1));
        rows[0][0].Text = "x";
        rows[0][0].CellByte = 1;  // no background
        rows[0][0].TextSetting.Base = TCharSetBase{1, 25, 25, 0, "ＭＳ ゴシック", 0};
        rows[0][0].TextSetting.Alignment = 1;
        canvas.AddData(std::make_unique<TWexCellTable>(TDataProps{0, 0, 1, 1, 0, 0}, rows, 1, std::vector<double>{10},
                                                       std::vector<double>{20}, MakeCood(30, 50, 0), 0, 0),
                       false);
        TWexFileCtrl ctrl;
        const std::string path = WriteCanvas(canvas, ctrl, "cells");
        TWexFileCtrl back;
        TWexCanvas read;
        ASSERT_EQ(ReadJwwFile(back, path, read), kJwwReadOk);
        const auto texts = Figures(read, ftText);
        ASSERT_EQ(texts.size(), 1u);
        // The position is copied out, since the canvas that owns the text ends with this round of
        // the loop.
        positions.push_back(static_cast<TWexText*>(texts[0])->Position);
    }
    // The cell runs from (30, 50) right 20 and down 10: bottom-left (30, 40).
    EXPECT_NEAR(positions[0].X, 31, 1e-9);
    EXPECT_NEAR(positions[0].Y, 41, 1e-9);
    EXPECT_NEAR(positions[1].X, positions[0].X, 1e-9);
    EXPECT_NEAR(positions[1].Y, positions[0].Y, 1e-9);
}

// What is written depends on the display settings of the figures' group. Point display 0 gives
// mark and labels, 1 the mark alone, 2 nothing; the area with its sides and name is written with 0
// and left out with 2.
TEST(JwwWriter, SurveyPointsAndAreasAsTheirGroupShowsThem) {
    struct Case {
        std::uint8_t pointDisplay, areaDisplay;
        std::vector<std::string> names;
    };
    // Mark shape 4: a cross marker and a horizontal line; texts 0 and 1 (number, name);
    // the area: three sides of one curve and its lot name.
    const Case cases[] = {
        {0, 0, {"CDataTen", "CDataSen", "CDataMoji", "CDataMoji", "CDataTen", "CDataSen", "CDataMoji", "CDataMoji",
                "CDataTen", "CDataSen", "CDataMoji", "CDataMoji", "CDataSen", "CDataSen", "CDataSen", "CDataMoji"}},
        {1, 2, {"CDataTen", "CDataSen", "CDataTen", "CDataSen", "CDataTen", "CDataSen"}},
        {2, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pointDisplay));
        TWexCanvas canvas;
        // The setting belongs to group 1, the group the figures are created in below. It is a
        // reference into the canvas, so the changes apply to the drawing itself.
        TSurveySeting& setting = canvas.GetSurveySetting(1);
        setting.PointDisplay = c.pointDisplay;
        setting.AreaDisplay = c.areaDisplay;
        setting.PointLabelShow = {1, 1, 0, 0};
        setting.AreaLabelShow = {1, 0, 0, 0};
        std::vector<TWexSurvey*> corners;
        for (std::int32_t n = 1; n <= 3; ++n) {
            TSurveyPtStruct point;
            point.Number = n;
            point.PointName = "P" + std::to_string(n);
            point.MarkShape = 4;
            point.MarkSize = 50;
            point.Position = MakeCood(10.0 * n, 5.0 * (n % 2), 0);
            auto figure = TWexSurvey::Create(TDataProps{1, 0, 1, 1, 0, 0}, point, &setting, false);
            // The raw pointer is taken before the figure is moved to the canvas. Only ownership
            // changes hands; the object stays where it is, so the lot can refer to its corners.
            corners.push_back(figure.get());
            canvas.AddData(std::move(figure), false);
        }
        TKakutiStruct lot;
        lot.LotName = "L1";
        canvas.AddData(TWexKakuti::Create(TDataProps{1, 0, 1, 1, 0, 0}, lot, corners, &setting, false), false);
        TWexFileCtrl ctrl;
        const auto objects = WrittenObjects(WriteCanvas(canvas, ctrl, "survey"));
        EXPECT_EQ(Names(objects), c.names);
        if (!objects.empty()) {
            EXPECT_EQ(objects[0].code, -2);
            EXPECT_EQ(objects[0].penStyle, 100);
        }
    }
}

// The order of the pieces is checked because later objects are listed after earlier ones: a
// background written last would follow the text and borders of its cell.
TEST(JwwWriter, CellBackgroundsAndBordersInTheirOrder) {
    TWexCanvas canvas;
    std::vector<TCellRow> rows(2, TCellRow(1));
    for (auto& row : rows) {
        TCellRange& cell = row[0];
        cell.CellValue = 0x00FFFF;
        for (int b : {0, 1, 2, 3}) cell.Borders[static_cast<std::size_t>(b)] = TCellBorder{1, 1, 1, 0};
    }
    rows[0][0].Text = "a";
    rows[0][0].TextSetting.Base = TCharSetBase{1, 25, 25, 0, "ＭＳ ゴシック", 0};
    canvas.AddData(std::make_unique<TWexCellTable>(TDataProps{0, 0, 1, 1, 0, 0}, rows, 1, std::vector<double>{10, 10},
                                                   std::vector<double>{20}, MakeCood(30, 50, 0), 0, 0),
                   false);
    TWexFileCtrl ctrl;
    const auto objects = WrittenObjects(WriteCanvas(canvas, ctrl, "borders"));
    // Row 1: background, top, left, text, right; row 2 (the last): its bottom as well.
    const std::vector<std::string> expected{"CDataSolid", "CDataSen", "CDataSen", "CDataMoji", "CDataSen",
                                            "CDataSolid", "CDataSen", "CDataSen", "CDataSen", "CDataSen"};
    ASSERT_EQ(Names(objects), expected);
    EXPECT_DOUBLE_EQ(objects[0].start.x, 30 - 148.5);
    EXPECT_DOUBLE_EQ(objects[0].start.y, 50 - 105);
    // The rows are 10 high and the table starts at y = 50, so the second background begins at 40,
    // which is -65 from the A4 centre.
    EXPECT_DOUBLE_EQ(objects[5].start.y, 40 - 105);
}

// Both figures have the file name "pic.bmp". The writer numbers the enclosed pictures itself,
// which keeps them apart and lets each reference find its own.
TEST(JwwWriter, ImagesAreEnclosedAndReferenced) {
    TWexCanvas canvas;
    for (int i = 0; i < 2; ++i) {
        auto picture = std::make_unique<platform::vcl::TPicture>();
        platform::vcl::TBitmap bitmap;
        bitmap.SetSize(30, 20);
        picture->SetGraphic(&bitmap);
        TImageStruct record;
        record.TopLeft = MakeCood(10, 50 + i, 0);
        record.BottomRight = MakeCood(40, 30 + i, 0);
        record.FileName = "pic.bmp";
        canvas.AddData(TWexImage::Create(TDataProps{0, 0, 1, 1, 0, 0}, std::move(picture), record, false), false);
    }
    TWexFileCtrl ctrl;
    const std::string path = WriteCanvas(canvas, ctrl, "images");
    const std::string bytes = testing::FileBytes(path);
    EXPECT_NE(bytes.find("MepExportImage0.bmp.gz"), std::string::npos);
    EXPECT_NE(bytes.find("MepExportImage1.bmp.gz"), std::string::npos);
    // The reference gives the name without the compression ending, followed by the extent in
    // drawing units: 40 - 10 = 30 wide and 51 - 31 = 20 high.
    EXPECT_NE(bytes.find("^@BM%temp%MepExportImage1.bmp,30,20"), std::string::npos);
    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadJwwFile(back, path, read), kJwwReadOk);
    const auto images = Figures(read, ftImage);
    ASSERT_EQ(images.size(), 2u);
    std::set<std::string> names;
    for (TWexData* f : images) names.insert(static_cast<TWexImage*>(f)->FileName);
    EXPECT_EQ(names, (std::set<std::string>{"MepExportImage0", "MepExportImage1"}));
}

}  // namespace
}  // namespace tallis
