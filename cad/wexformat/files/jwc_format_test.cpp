/*
 * Checks the JWC reader and writer from both sides. The reader tests open prepared files and
 * compare the canvas, the file parameters and the message boxes with known values. The writer
 * tests build a canvas in code, write it to a scratch folder and then either compare bytes at
 * fixed offsets or read the file back and compare figures. Byte checks on records start from
 * kRecords, which must agree with the size of the header and tables. Positions are compared in
 * millimetres, with file units converted by the paper width over 518.
 */
#include "cad/wexformat/files/jwc_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "cad/wexformat/files/wex_files_testing.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_circle.h"
#include "cad/wexformat/model/wex_curves.h"
#include "cad/wexformat/model/wex_ellipse.h"
#include "cad/wexformat/model/wex_hatch.h"
#include "cad/wexformat/model/wex_line.h"
#include "cad/wexformat/model/wex_multitext.h"
#include "cad/wexformat/model/wex_polyline.h"
#include "cad/wexformat/model/wex_spline.h"
#include "cad/wexformat/model/wex_stream.h"
#include "cad/wexformat/model/wex_text.h"
#include "platform/ui/message_sink.h"

namespace tallis {
namespace {

using testing::FileBytes;
using testing::FiguresOf;
using testing::ScratchFolder;

std::string JwcFixture(const std::string& Name) {
    std::string path = VT_JWC_FIXTURES;
    path += '/';
    path += Name;
    return path;
}

// Keeps the texts of the message boxes shown while it lives.
class CollectMessages {
public:
    CollectMessages() {
        // The handler captures this object's address, so the collector must stay where it was
        // built for as long as the handler is installed. It answers each box with kResultOk, so
        // the reader carries on without a user.
        previous_ = platform::ui::SetMessageHandler([this](const platform::ui::Message& M) {
            texts.push_back(M.text);
            return platform::ui::kResultOk;
        });
    }
    // Puts back the handler found at construction. Collectors that overlap must therefore end in
    // the reverse order of their creation, or an older handler would be restored too early.
    ~CollectMessages() { platform::ui::SetMessageHandler(previous_); }
    std::vector<std::string> texts;

private:
    platform::ui::MessageHandler previous_;
};

TEST(JwcRead, HeaderTablesAndRecords) {
    CollectMessages messages;
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    ASSERT_EQ(ReadJwcFile(ctrl, JwcFixture("jwc_reader.jwc"), canvas), 0);
    const TFileParamStruct& f = ctrl.FileParams;
    EXPECT_EQ(canvas.GetPaperSize(), A3);
    EXPECT_EQ(f.CurrentTextStyle, 3);
    const std::array<double, 6> values{1.5, 2.5, 3.5, 6.5, 5.5, 4.5};
    EXPECT_EQ(f.TextValues, values);
    EXPECT_EQ(f.TextAlign, 8);  // centre, top
    EXPECT_EQ(f.HeadSettings.Color, 0x808000);
    EXPECT_DOUBLE_EQ(f.HeadSettings.Point1.X, 10);
    EXPECT_EQ(f.Byte3, 1);
    ASSERT_EQ(f.TextStyles.size(), 10u);
    EXPECT_EQ(f.TextStyles[9]->Name, "Jwc_f10");
    EXPECT_EQ(f.TextStyles[4]->Base.Pen, 5);
    EXPECT_EQ(f.TextStyles[4]->Base.Width, 40);
    EXPECT_EQ(f.TextStyles[4]->Base.Height, 50);
    EXPECT_EQ(f.TextStyles[4]->Base.Spacing, 4);
    EXPECT_EQ(f.TextStyles[4]->Base.FontName, "ＭＳ ゴシック");
    EXPECT_EQ(f.TextStyles[1]->UseCount, 1);  // the text of style 0
    EXPECT_NEAR(canvas.GetGroupScale(0), 0.01, 1e-9);
    EXPECT_DOUBLE_EQ(canvas.GetGroupScale(1), 1.0);  // a stored 0 leaves the scale
    // States: editable 2, shown 1, the write layer of each group and the write group 3.
    EXPECT_EQ(f.GroupStates[0], 2);
    EXPECT_EQ(f.GroupStates[1], 1);
    EXPECT_EQ(f.GroupStates[2], 3);
    EXPECT_EQ(f.GroupStates[3], 0);
    EXPECT_EQ(f.LayerStates[0][0], 3);
    EXPECT_EQ(f.LayerStates[0][3], 2);
    EXPECT_EQ(f.LayerStates[0][4], 1);
    EXPECT_EQ(f.LayerStates[0][5], 0);
    // Layer names are a flat table with 256 entries to a group, unlike the states, which are
    // indexed by group and layer. Index 2 is thus layer 2 of group 0, and layer 3 of group 4 is 4
    // * 256 + 3.
    EXPECT_EQ(f.LayerNames[2], "道路");
    EXPECT_EQ(f.GroupNames[1], "基準");

    // A drawing width of 0 is 518 units: on A3 a file X of 518 is 420 mm.
    auto lines = FiguresOf<TWexLine>(canvas, ftLine);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NEAR(lines[0]->EndPoint.X, 420, 1e-9);
    // Millimetres per file unit on A3, about 0.8108: a file X of 40 lies at about 32.43 mm.
    const double s = 420.0 / 518;
    // 64 then 64: the first is a line; 128 with nothing pending is a line.
    EXPECT_NEAR(lines[1]->StartPoint.X, 40 * s, 1e-6);
    EXPECT_NEAR(lines[2]->StartPoint.X, 80 * s, 1e-6);
    auto polylines = FiguresOf<TWexPolyline>(canvas, ftPolyline);
    // Joined records share their end points, so a chain of n records gives n + 1 points: three
    // records give four points and two records give three.
    ASSERT_EQ(polylines.size(), 3u);
    EXPECT_EQ(polylines[0]->GetPointCount(), 4);  // 64, 128, 192
    EXPECT_EQ(polylines[1]->GetPointCount(), 3);  // 64, 192
    EXPECT_EQ(polylines[2]->GetPointCount(), 3);  // the second 64, then 192
    // Point 0 is the start of the second 64 record. The 64 before it was therefore released as a
    // line of its own and not joined to this chain.
    EXPECT_NEAR(polylines[2]->GetPoint(0).X, 60 * s, 1e-6);

    // A full turn with flatness 10000 is a circle; a NaN radius is counted and reported.
    EXPECT_EQ(FiguresOf<TWexCircle>(canvas, ftCircle).size(), 1u);
    auto arcs = FiguresOf<TWexArc>(canvas, ftArc);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(arcs[0]->StartAngle, kPi / 4, 1e-9);
    EXPECT_NEAR(arcs[0]->EndAngle, 3 * kPi / 4, 1e-9);
    EXPECT_NEAR(arcs[0]->Radius, 4 * s, 1e-6);
    EXPECT_NEAR(FiguresOf<TWexEllipse>(canvas, ftEllipse)[0]->Flatness, 0.5, 1e-12);
    auto earcs = FiguresOf<TWexEllipseArc>(canvas, ftEllipseArc);
    ASSERT_EQ(earcs.size(), 1u);
    // The record's end is a parameter of the ellipse while the model keeps an angle, so the
    // expected value goes through EllipseParamToAngle first.
    EXPECT_NEAR(earcs[0]->EndAngle, EllipseParamToAngle(0.5, 6 * s, kPi2), 1e-9);

    auto texts = FiguresOf<TWexText>(canvas, ftText);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0]->Text, "AB");
    // For a text, LineType holds the number of its style counted from 1, so the second style,
    // TextStyles[1], appears as 2.
    EXPECT_EQ(texts[0]->LineType, 2);  // style 0 takes the second style
    EXPECT_EQ(texts[0]->LineWidth, 2);
    EXPECT_EQ(texts[1]->Vertical, 1);
    EXPECT_EQ(texts[1]->Alignment, 7);
    EXPECT_NEAR(texts[1]->Angle, 0, 1e-9);
    EXPECT_EQ(texts[2]->Text, "CDE");
    EXPECT_NEAR(texts[2]->Angle, kPi / 4, 1e-9);
    EXPECT_NEAR(texts[2]->Position.Y, 200 * s, 1e-6);

    // Two table points (one on 1-5) and the point of pen 2; the pen-0 point is abnormal.
    auto markers = FiguresOf<TWexMarker>(canvas, ftMarker);
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(canvas.GetGroupDataCount(ftMarker, 1, false), 1);
    const std::vector<std::string> expected{"1個の異常円データ整理", "1個の異常点データ整理"};
    // The whole list is compared, so a further box or a different order fails too: first the one
    // for the dropped circle, then the one for the dropped point.
    EXPECT_EQ(messages.texts, expected);
}

TEST(JwcRead, IntegerScalesOtherPaperAndWidth) {
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    ASSERT_EQ(ReadJwcFile(ctrl, JwcFixture("jwc_int16.jwc"), canvas), 0);
    EXPECT_EQ(canvas.GetPaperSize(), A3A);  // paper code 9
    auto lines = FiguresOf<TWexLine>(canvas, ftLine);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0]->EndPoint.X, 2378, 1e-6);
    EXPECT_NEAR(canvas.GetGroupScale(3), 0.02, 1e-12);
}

TEST(JwcRead, WrongSignatureAndBrowseMode) {
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    EXPECT_EQ(ReadJwcFile(ctrl, JwcFixture("jwc_badsig.jwc"), canvas), 1);
    // A file refused by its signature must leave the canvas without figures, not half filled.
    EXPECT_EQ(canvas.GetDataCount(), 0);

    CollectMessages messages;
    TWexFileCtrl browse;
    // The same file as in HeaderTablesAndRecords is read with browsing on, so the differences
    // below come from that flag alone: three lines instead of four, and no layer names.
    browse.isForBrows = true;
    TWexCanvas shown;
    ASSERT_EQ(ReadJwcFile(browse, JwcFixture("jwc_reader.jwc"), shown), 0);
    EXPECT_EQ(FiguresOf<TWexLine>(shown, ftLine).size(), 3u);  // not the one on hidden layer 0-5
    // The full read puts one of its three markers in group 1, while browsing counts three in group
    // 0.
    EXPECT_EQ(shown.GetGroupDataCount(ftMarker, 0, false), 3);
    EXPECT_EQ(browse.FileParams.LayerNames[2], "");  // browsing reads no names
}

TEST(JwcRead, CountsBeyondTheFileRaiseBeforeAllocating) {
    std::string bytes = FileBytes(JwcFixture("jwc_reader.jwc"));
    const std::string dir = ScratchFolder("jwc_counts");
    // The first case repeats the fixture's own counts. The second raises the third field, the
    // number of texts, and the third raises the fourth field, the number of points, far beyond
    // what the file can hold.
    struct Case {
        const char* field;  // header A's first fields
    } cases[] = {{"11,5,3,2,2,"}, {"11,5,99999999,2,2,"}, {"11,5,3,2000000000,2,"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        std::string patched = bytes;
        // Finds where the sixth field begins: the match starts at the comma after the fifth field,
        // and adding 1 steps over it. The replacement ends in a comma of its own, so the two parts
        // join cleanly.
        const std::size_t rest = patched.find(",4,3,", kJwcHeaderA) + 1;
        std::string a = c.field + patched.substr(rest, patched.find('\0', kJwcHeaderA) - rest) + '\0';
        // The text is brought back to 199 bytes, with spaces after its zero byte, so the
        // replacement is as long as what it replaces. The tables and records behind it keep their
        // offsets, and the last byte of the 200-byte block is left alone.
        a.resize(199, ' ');
        patched.replace(kJwcHeaderA, 199, a);
        const std::string path = dir + "counts.jwc";
        std::ofstream(path, std::ios::binary) << patched;
        TWexFileCtrl ctrl;
        TWexCanvas canvas;
        CollectMessages messages;
        // Reading the case with unchanged counts shows that the patching itself does no harm, so
        // the exceptions in the other two come from the counts. The type matters as well: a failed
        // allocation would raise something other than EReadError.
        if (std::string(c.field) == "11,5,3,2,2,")
            EXPECT_EQ(ReadJwcFile(ctrl, path, canvas), 0);
        else
            EXPECT_THROW(ReadJwcFile(ctrl, path, canvas), platform::vcl::EReadError);
    }
}

// ---- Writer ----

std::uint8_t Byte(const std::string& Bytes, std::size_t At) {
    // The cast keeps bytes above 127 positive where char is signed; a chain flag of 192 would
    // otherwise become -64. Reading past the end throws, so a file that is too short fails the
    // test.
    return static_cast<std::uint8_t>(Bytes.at(At));
}

// Header text A of a written file, split at commas.
std::vector<std::string> HeaderA(const std::string& Bytes) {
    std::vector<std::string> out;
    std::string field;
    for (std::size_t i = kJwcHeaderA; i < kJwcHeaderA + 200 && Bytes[i] != '\0'; ++i) {
        if (Bytes[i] == ',') {
            out.push_back(field);
            field.clear();
        } else {
            field += Bytes[i];
        }
    }
    // The last field has no comma after it, so it is added once the loop has stopped at the zero
    // byte or at the end of the 200-byte block. Two commas in a row give an empty field, which
    // keeps the later indexes right.
    out.push_back(field);
    return out;
}

// Offset of the first record, 2421: the group scales start at 1797 and take 64 bytes, then come 16
// group and 256 layer bytes for editable, the same again for shown, and 16 more bytes. A change in
// the size of any table moves the records and breaks each check based on this.
constexpr std::size_t kRecords = 1797 + 64 + 16 + 256 + 16 + 256 + 16;

TEST(JwcWrite, EmptyDrawingHeader) {
    const std::string dir = ScratchFolder("jwc_empty");
    TWexFileCtrl ctrl;
    ctrl.FileParams.Title = "空の図面";
    TWexCanvas canvas;
    canvas.SetPaperSize(A3);
    WriteJwcFile(ctrl, dir + "empty.jwc", canvas);
    const std::string bytes = FileBytes(dir + "empty.jwc");
    // Without records or text strings, 2304 bytes of layer and group names follow the tables
    // directly, 4725 bytes in total.
    ASSERT_EQ(bytes.size(), kRecords + 2048 + 256);
    EXPECT_EQ(bytes.substr(0, 40), "jw_cad(c)data.......a.f.m...............");
    EXPECT_EQ(bytes.substr(40, 9), std::string("空の図面\0", 9));
    EXPECT_EQ(Byte(bytes, 199), '\n');
    // The first four fields count the lines, circles, texts and points, here all 0. The twelfth is
    // the paper code, 3 for A3, and the 31st is the drawing width, 518.
    const std::vector<std::string> a{"0", "0", "0", "0", "0", "3", "3", "1", "1", "1", "0", "3", "1", "1", "0", "0",
                                     "5", "10", "0", "1", "1", "2", "2", "3", "3", "5", "5", "0", "0", "0", "518", "0"};
    EXPECT_EQ(HeaderA(bytes), a);
    const std::string b = "0.0,0.0,1.5,15.0,0,1,0,0,0,0,0.5,0.0,-0.5,0.5,0.0,-0.5,0,0,0,100.000,200.000,300.000,"
                          "400.000,500.000,600.000,0,-39,1";
    // One byte more than the text is compared, so the zero byte that ends it has to follow at
    // once.
    EXPECT_EQ(bytes.substr(400, b.size() + 1), b + '\0');
    const std::string c = "0000:0000,0000:0000,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,36,-23.45,0,0,-1,215,1.0";
    EXPECT_EQ(bytes.substr(600, c.size() + 1), c + '\0');
    // Offset 615 is 15 bytes into this text, just after the second colon: "0000:0000," takes ten
    // bytes and "0000:" five. The four digits there hold the size of the text strings.
    EXPECT_EQ(bytes.substr(kJwcTextSizeDigits, 4), "0000");
    // The rest of the 200-byte block after the text is filled with spaces up to a line end in its
    // last byte.
    EXPECT_EQ(Byte(bytes, 798), ' ');
    EXPECT_EQ(Byte(bytes, 799), '\n');
    // The temporary file must be gone once it has been renamed to the target.
    EXPECT_FALSE(std::filesystem::exists(dir + "empty.jwc.tmp-jwc"));
}

TEST(JwcWrite, ChainFlagsStatesStylesAndPaperCode) {
    const std::string dir = ScratchFolder("jwc_flags");
    TWexFileCtrl ctrl;
    TFileParamStruct& f = ctrl.FileParams;
    for (int i = 0; i < 10; ++i) {
        auto style = std::make_unique<TCharSet>();
        // Heights run from 20 to 110 in steps of 10, so a height picks out exactly one style: 50
        // belongs to index 3, which the text record stores as number 4.
        style->Base.Height = 20 + 10 * i;
        f.TextStyles.push_back(std::move(style));
    }
    f.LayerStates[0][1] = 1;  // shown, not editable
    f.LayerStates[0][2] = 2;
    f.GroupStates[1] = 1;
    TWexCanvas canvas;
    canvas.SetPaperSize(A2A);
    const TDataProps props{0, 0, 1, 1, 0, 0};
    const TCood triangle[] = {{0, 0, 0}, {10, 0, 0}, {5, 8, 0}};
    std::unique_ptr<platform::vcl::TBrush> none;
    canvas.AddData(std::make_unique<TWexPolyline>(props, kPolyClosed, triangle, none, 0), false);
    canvas.AddData(std::make_unique<TWexPolyline>(props, kPolyOpen, triangle), false);
    canvas.AddData(std::make_unique<TWexPolyline>(props, kPolyOpen, std::span(triangle, 2)), false);
    TTextSeting setting;
    setting.Base.Height = 50;  // the fourth style's
    canvas.AddData(std::make_unique<TWexText>(props, MakeCood(1, 1, 0), "字", setting, 0, 0), false);
    WriteJwcFile(ctrl, dir + "flags.jwc", canvas);
    const std::string bytes = FileBytes(dir + "flags.jwc");

    std::vector<int> chains;
    // A line record takes 22 bytes and has its chain flag at byte 20.
    for (int i = 0; i < 6; ++i) chains.push_back(Byte(bytes, kRecords + 22 * i + 20));
    // The closed triangle has three sides and gives 64, 128, 192. The open one has two and gives
    // 64, 192, with nothing between first and last. Two points make a single segment, which
    // belongs to no chain and gets 0.
    EXPECT_EQ(chains, (std::vector<int>{64, 128, 192, 64, 192, 0}));
    EXPECT_EQ(HeaderA(bytes)[11], "8");  // A2A
    // The text record comes right after the six line records, as the drawing has no circles: 2421
    // + 6 * 22 + 20 is byte 2573.
    EXPECT_EQ(Byte(bytes, kRecords + 6 * 22 + 20), 4);  // style number of the text
    // States: editable bytes at 1861, shown bytes at 2133.
    constexpr std::size_t editable = 1797 + 64 + 16, shown = editable + 256 + 16;
    EXPECT_EQ(Byte(bytes, editable + 0), 1);  // layer 0 always
    EXPECT_EQ(Byte(bytes, shown + 0), 1);
    // State 1 is written as not editable but shown, state 2 as both, and a layer left at its
    // default, such as layer 3, as not shown.
    EXPECT_EQ(Byte(bytes, editable + 1), 0);
    EXPECT_EQ(Byte(bytes, shown + 1), 1);
    EXPECT_EQ(Byte(bytes, editable + 2), 1);
    EXPECT_EQ(Byte(bytes, shown + 3), 0);
    EXPECT_EQ(Byte(bytes, 1797 + 64 + 1), 0);            // group 1 not editable
    EXPECT_EQ(Byte(bytes, editable + 256 + 1), 1);       // but shown
    EXPECT_EQ(bytes.substr(kJwcTextSizeDigits, 4), "0003");  // "字" and its zero byte
}

std::string Hex(const std::string& Bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // The loop variable is unsigned, so the shift gives 0 to 15; a negative char would index
    // outside the digits.
    for (unsigned char c : Bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// A line and a circle record byte for byte, at coordinates that are whole file units.
TEST(JwcWrite, RecordBytes) {
    const std::string dir = ScratchFolder("jwc_bytes");
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    canvas.SetPaperSize(A3);
    const double s = 420.0 / 518;
    // The positions are whole multiples of s, so they become whole file units, which a float holds
    // exactly, and the bytes can be compared without a tolerance.
    canvas.AddData(std::make_unique<TWexLine>(TDataProps{1, 2, 2, 3, 0, 0}, MakeCood(0, 0, 0),
                                              MakeCood(100 * s, 50 * s, 0), nullptr, nullptr),
                   false);
    canvas.AddData(std::make_unique<TWexCircle>(TDataProps{1, 2, 1, 4, 0, 0}, MakeCood(10 * s, 20 * s, 0), 5 * s),
                   false);
    WriteJwcFile(ctrl, dir + "bytes.jwc", canvas);
    const std::string bytes = FileBytes(dir + "bytes.jwc");
    // Four little-endian floats, 0, 0, 100 and 50, then line type 2, pen 3 and one byte for the
    // place, 12 hexadecimal: group 1 in the upper half and layer 2 in the lower. The chain flag is
    // the last byte but one.
    EXPECT_EQ(Hex(bytes.substr(kRecords, 22)),
              "00000000" "00000000" "0000C842" "00004842" "02" "03" "12" "00" "00" "00");
    // Centre 10, 20 and radius 5 as floats, then 1027, which is 10000 in little-endian order, the
    // flatness of a true circle. After three zero values come line type 1, pen 4, the place byte
    // as in the line, and three zero bytes, 32 in total.
    EXPECT_EQ(Hex(bytes.substr(kRecords + 22, 32)),
              "00002041" "0000A041" "0000A040" "1027" "00000000" "00000000" "00000000" "01" "04" "12" "000000");
}

// What the writer stores the reader gives back, at the same millimetre positions.
TEST(JwcWrite, ReadBackEqualsTheDrawing) {
    const std::string dir = ScratchFolder("jwc_round");
    struct Case {
        TPaperSize paper;
    } cases[] = {{A3}, {A0}, {A2A}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.paper));
        TWexFileCtrl ctrl;
        ctrl.FileParams.Title = "往復";
        ctrl.FileParams.GroupNames[4] = "四";
        ctrl.FileParams.LayerNames[4 * 256 + 3] = "層四三";
        ctrl.FileParams.GroupStates[4] = 2;
        ctrl.FileParams.LayerStates[4][3] = 1;
        for (int i = 0; i < 10; ++i) {
            auto style = std::make_unique<TCharSet>();
            // Each style gets its own pen and height, so a shifted table would show: index 6 has
            // pen 6 + 1 = 7 and height 25 + 6 = 31, the values checked after reading.
            style->Base = TCharSetBase{static_cast<std::uint8_t>(i + 1), 25 + i, 20 + i, i, "", 0};
            ctrl.FileParams.TextStyles.push_back(std::move(style));
        }
        TWexCanvas canvas;
        canvas.SetPaperSize(c.paper);
        // Positions are on paper, so this scale must not change them: the line that starts at 12.5
        // mm has to come back at 12.5 mm.
        canvas.SetGroupScale(4, 0.005);
        const TDataProps props{4, 3, 2, 3, 0, 0};
        canvas.AddData(std::make_unique<TWexLine>(props, MakeCood(12.5, -3, 0), MakeCood(100, 60, 0), nullptr, nullptr),
                       false);
        const TCood pts[] = {{0, 0, 0}, {20, 0, 0}, {20, 15, 0}, {5, 25, 0}};
        canvas.AddData(std::make_unique<TWexPolyline>(props, kPolyOpen, pts), false);
        canvas.AddData(std::make_unique<TWexCircle>(props, MakeCood(50, 50, 0), 7.5), false);
        canvas.AddData(std::make_unique<TWexArc>(props, MakeCood(80, 40, 0), 6, 0.3, 2.5, 0, nullptr, nullptr), false);
        canvas.AddData(std::make_unique<TWexEllipseArc>(props, MakeCood(30, 90, 0), 10, 0.4, 0.6, 0.5, 2.0, 0), false);
        WriteJwcFile(ctrl, dir + "round.jwc", canvas);

        TWexFileCtrl back;
        TWexCanvas read;
        ASSERT_EQ(ReadJwcFile(back, dir + "round.jwc", read), 0);
        EXPECT_EQ(read.GetPaperSize(), c.paper);
        EXPECT_NEAR(read.GetGroupScale(4), 0.005, 1e-9);
        EXPECT_EQ(back.FileParams.GroupNames[4], "四");
        EXPECT_EQ(back.FileParams.LayerNames[4 * 256 + 3], "層四三");
        EXPECT_EQ(back.FileParams.GroupStates[4], 2);
        EXPECT_EQ(back.FileParams.LayerStates[4][3], 1);
        EXPECT_EQ(back.FileParams.TextStyles[6]->Base.Height, 31);
        EXPECT_EQ(back.FileParams.TextStyles[6]->Base.Pen, 7);
        // A file unit is a fixed fraction of the paper width, so the rounding error in millimetres
        // grows with the paper. The tolerance is 1e-4 on A3 and about 2.8e-4 on A0, which is 1189
        // mm wide.
        const double tol = 1e-4 * kPaperTable[c.paper].Width / 420;
        auto lines = FiguresOf<TWexLine>(read, ftLine);
        // A single line also shows that none of the polyline's three segments came back loose.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NEAR(lines[0]->StartPoint.X, 12.5, tol);
        EXPECT_NEAR(lines[0]->EndPoint.Y, 60, tol);
        EXPECT_EQ(lines[0]->Group, 4);
        EXPECT_EQ(lines[0]->Layer, 3);
        EXPECT_EQ(lines[0]->LineType, 2);
        EXPECT_EQ(lines[0]->LineWidth, 3);
        auto polys = FiguresOf<TWexPolyline>(read, ftPolyline);
        ASSERT_EQ(polys.size(), 1u);
        ASSERT_EQ(polys[0]->GetPointCount(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(polys[0]->GetPoint(i).X, pts[i].X, tol) << i;
            EXPECT_NEAR(polys[0]->GetPoint(i).Y, pts[i].Y, tol) << i;
        }
        auto circles = FiguresOf<TWexCircle>(read, ftCircle);
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_NEAR(circles[0]->Radius, 7.5, tol);
        auto arcs = FiguresOf<TWexArc>(read, ftArc);
        ASSERT_EQ(arcs.size(), 1u);
        EXPECT_NEAR(arcs[0]->Centre.X, 80, tol);
        // The file's angle step of 1/65536 degree is about 2.7e-7 radians, well inside this
        // tolerance.
        EXPECT_NEAR(arcs[0]->StartAngle, 0.3, 1e-6);
        EXPECT_NEAR(arcs[0]->EndAngle, 2.5, 1e-6);
        // The elliptic arc keeps its ends: the file holds parameters, the model angles.
        auto earcs = FiguresOf<TWexEllipseArc>(read, ftEllipseArc);
        ASSERT_EQ(earcs.size(), 1u);
        // Flatness is stored as a whole number with 10000 for a circle, so 0.4 becomes 4000 and
        // one step is 1e-4.
        EXPECT_NEAR(earcs[0]->Flatness, 0.4, 1e-4);
        EXPECT_NEAR(earcs[0]->Rotation, 0.6, 1e-6);
        EXPECT_NEAR(earcs[0]->StartAngle, 0.5, 1e-4);
        EXPECT_NEAR(earcs[0]->EndAngle, 2.0, 1e-4);
    }
}

// Horizontal and vertical texts come back at their base point, angle and style.
TEST(JwcWrite, TextsReadBackInPlace) {
    const std::string dir = ScratchFolder("jwc_texts");
    TWexFileCtrl ctrl;
    for (int i = 0; i < 10; ++i) {
        auto style = std::make_unique<TCharSet>();
        style->Base = TCharSetBase{static_cast<std::uint8_t>(i % 6 + 1), 20 + 10 * i, 20 + 10 * i, 0, "", 0};
        ctrl.FileParams.TextStyles.push_back(std::move(style));
    }
    TWexCanvas canvas;
    canvas.SetPaperSize(A3);
    struct Case {
        const char* text;
        TCood at;
        double angle;
        std::uint8_t vertical;
        std::uint8_t alignment;
    } cases[] = {{"横", {10, 20, 0}, 0.4, 0, 1}, {"縦", {50, 60, 0}, 0.4 + kPi2, 1, 7}};
    for (const auto& c : cases) {
        TTextSeting setting;
        setting.Base = TCharSetBase{1, 30, 30, 0, "", 0};  // the second style's height
        setting.Vertical = c.vertical;
        setting.Alignment = c.alignment;
        canvas.AddData(std::make_unique<TWexText>(TDataProps{0, 0, 1, 1, 0, 0}, c.at, c.text, setting, c.angle, 0),
                       false);
    }
    WriteJwcFile(ctrl, dir + "texts.jwc", canvas);
    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadJwcFile(back, dir + "texts.jwc", read), 0);
    auto texts = FiguresOf<TWexText>(read, ftText);
    ASSERT_EQ(texts.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        EXPECT_EQ(texts[i]->Text, c.text);
        EXPECT_NEAR(texts[i]->Position.X, c.at.X, 1e-4);
        EXPECT_NEAR(texts[i]->Position.Y, c.at.Y, 1e-4);
        EXPECT_NEAR(texts[i]->Angle, c.angle, 1e-5);
        EXPECT_EQ(texts[i]->Vertical, c.vertical);
        EXPECT_EQ(texts[i]->Alignment, c.alignment);
        // The figure's properties and the text setting hold 1 here, so both values of 2 must come
        // from the style that was picked by the height of 30.
        EXPECT_EQ(texts[i]->LineType, 2);  // style number 2
        EXPECT_EQ(texts[i]->LineWidth, 2);
    }
}

// Every figure kind broken down into the four records JWC knows.
TEST(JwcWrite, EveryKindBecomesLinesCirclesTextsAndPoints) {
    const std::string dir = ScratchFolder("jwc_every");
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    testing::AddEveryFigureKind(canvas);
    const auto* spline = FiguresOf<TWexSpline>(canvas, ftSpline).at(0);
    const auto* hatch = FiguresOf<TWexHatch>(canvas, ftHatch).at(0);
    int hatchLines = 0;
    // Counts only the straight pieces of the hatch, since those are the ones expected as line
    // records.
    for (int i = 0; i < hatch->GetHatchLineCount(); ++i)
        if (hatch->GetHatchLine(i)->Kind == ftLine) ++hatchLines;
    // With no hatch lines the later comparison of chain flags would be 0 against 0 and prove
    // nothing.
    ASSERT_GT(hatchLines, 0);
    WriteJwcFile(ctrl, dir + "every.jwc", canvas);
    const std::string bytes = FileBytes(dir + "every.jwc");
    const auto a = HeaderA(bytes);
    // A line, three polyline segments, the spline's curve segments, the hatch lines, the
    // composite's member line, the dimension's line and its extension line.
    const int lines = 1 + 3 + (spline->GetCurvePointCount() - 1) + hatchLines + 1 + 2;
    EXPECT_EQ(a[0], std::to_string(lines));
    EXPECT_EQ(a[1], "4");  // circle, arc, ellipse, elliptic arc
    EXPECT_EQ(a[2], "5");  // the text, the dimension's value, two multi-line text lines, one cell
    EXPECT_EQ(a[3], "3");  // the marker and the dimension's two arrow points
    int chained32 = 0;
    // The loop goes over every line record, so the count matches only if as many records carry the
    // hatch flag as there are hatch lines, and a flag on another figure's line would make it too
    // high.
    for (int i = 0; i < lines; ++i)
        if (Byte(bytes, kRecords + 22 * static_cast<std::size_t>(i) + 20) == kJwcChainHatch) ++chained32;
    EXPECT_EQ(chained32, hatchLines);
    TWexFileCtrl back;
    TWexCanvas read;
    ASSERT_EQ(ReadJwcFile(back, dir + "every.jwc", read), 0);
    std::vector<std::string> texts;
    for (auto* t : FiguresOf<TWexText>(read, ftText)) texts.push_back(t->Text);
    // Sorting takes the order in which the figures were written out of the comparison; only the
    // set of texts counts.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"5", "AB", "CD", "a", "文字"}));
}

// A cell's text keeps the same fixed distance from its borders on every paper.
TEST(JwcWrite, CellTextInsetDoesNotDependOnThePaper) {
    const std::string dir = ScratchFolder("jwc_cells");
    // A file unit is about 0.57 mm on A4 and 2.3 mm on A0, so an inset applied in file units
    // instead of millimetres would fail on at least one of them.
    for (TPaperSize paper : {A4, A0}) {
        SCOPED_TRACE(static_cast<int>(paper));
        TWexFileCtrl ctrl;
        TWexCanvas canvas;
        canvas.SetPaperSize(paper);
        std::vector<TCellRow> rows(1, TCellRow(1));
        rows[0][0].Text = "表";
        rows[0][0].TextSetting.Base.Height = 30;
        rows[0][0].TextSetting.Base.Width = 30;
        rows[0][0].TextSetting.Alignment = 1;
        rows[0][0].Borders[2] = TCellBorder{1, 1, 1, 0};
        canvas.AddData(std::make_unique<TWexCellTable>(TDataProps{0, 0, 1, 1, 0, 0}, rows, 1, std::vector<double>{10},
                                                       std::vector<double>{20}, MakeCood(0, 100, 0), 0, 0),
                       false);
        WriteJwcFile(ctrl, dir + "cells.jwc", canvas);
        TWexFileCtrl back;
        TWexCanvas read;
        ASSERT_EQ(ReadJwcFile(back, dir + "cells.jwc", read), 0);
        auto texts = FiguresOf<TWexText>(read, ftText);
        ASSERT_EQ(texts.size(), 1u);
        const double tol = 1e-4 * kPaperTable[paper].Width / 420;
        EXPECT_NEAR(texts[0]->Position.X, kJwcCellTextInset, tol);
        // The table hangs down from Y 100 and its only row is 10 high, so the cell's lower border
        // lies at 90. With alignment 1 the text starts at the lower left, one inset inside: X 0.5
        // and Y 90.5.
        EXPECT_NEAR(texts[0]->Position.Y, 90 + kJwcCellTextInset, tol);
        EXPECT_EQ(FiguresOf<TWexLine>(read, ftLine).size(), 1u);  // the top border only
    }
}

// The grid: top and left of every shown cell, the bottom of the last row, the right of
// each row's last cell; a cell spanning two columns is as wide as both.
TEST(JwcWrite, TableGridFollowsMergedCells) {
    const std::string dir = ScratchFolder("jwc_grid");
    struct Case {
        bool merged;
        std::size_t lines;
        double firstRight;  // X of the first row's right border
    } cases[] = {{false, 12, 30}, {true, 10, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.merged);
        std::vector<TCellRow> rows(2, TCellRow(2));
        for (auto& row : rows)
            for (auto& cell : row)
                for (int b : {0, 1, 2, 3}) cell.Borders[static_cast<std::size_t>(b)] = TCellBorder{1, 1, 2, 0};
        if (c.merged) {
            // ColSpan counts the extra columns, so 1 makes the cell two columns wide. The cell it
            // covers has to be marked as not shown, or its own borders would be drawn as well.
            rows[0][0].ColSpan = 1;
            rows[0][1].Shown = 0;
            rows[0][1].RowSpan = 0;
        }
        TWexFileCtrl ctrl;
        TWexCanvas canvas;
        canvas.SetPaperSize(A4);
        canvas.AddData(std::make_unique<TWexCellTable>(TDataProps{0, 0, 1, 1, 0, 0}, rows, 2, std::vector<double>{10, 8},
                                                       std::vector<double>{20, 10}, MakeCood(0, 50, 0), 0, 0),
                       false);
        WriteJwcFile(ctrl, dir + "grid.jwc", canvas);
        TWexFileCtrl back;
        TWexCanvas read;
        ASSERT_EQ(ReadJwcFile(back, dir + "grid.jwc", read), 0);
        auto lines = FiguresOf<TWexLine>(read, ftLine);
        ASSERT_EQ(lines.size(), c.lines);
        int rights = 0, bottoms = 0;
        for (auto* l : lines) {
            EXPECT_EQ(l->LineType, 1);
            EXPECT_EQ(l->LineWidth, 2);  // the border's line type goes in the pen
            // Picks out the right border of the first row by its ends, from the table's top at 50
            // down to 50 - 10 = 40. A merged cell drawn only one column wide would put it at X 20
            // and leave the count at 0.
            if (std::fabs(l->StartPoint.X - c.firstRight) < 1e-3 && std::fabs(l->StartPoint.Y - 50) < 1e-3 &&
                std::fabs(l->EndPoint.Y - 40) < 1e-3)
                ++rights;
            // The table's lower edge is at 50 - 10 - 8 = 32. The second row is never merged, so
            // two pieces are expected in both cases.
            if (std::fabs(l->StartPoint.Y - 32) < 1e-3 && std::fabs(l->EndPoint.Y - 32) < 1e-3) ++bottoms;
        }
        EXPECT_EQ(rights, 1);
        EXPECT_EQ(bottoms, 2);
    }
}

// Header C has four hexadecimal digits for the strings' size: more is refused, and the
// file that was there stays.
TEST(JwcWrite, TooMuchTextIsRefusedAndTheOldFileStays) {
    const std::string dir = ScratchFolder("jwc_big");
    std::ofstream(dir + "big.jwc", std::ios::binary) << "old";
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    TTextSeting setting;
    setting.Base.Height = 25;
    // Each text takes 250 bytes and a zero byte, so 300 of them need 75300 bytes, more than the
    // 65535 that four hexadecimal digits can express.
    for (int i = 0; i < 300; ++i)
        canvas.AddData(std::make_unique<TWexText>(TDataProps{0, 0, 1, 1, 0, 0}, MakeCood(i, 0, 0), std::string(250, 'x'),
                                                  setting, 0, 0),
                       false);
    EXPECT_THROW(WriteJwcFile(ctrl, dir + "big.jwc", canvas), EWexFormatError);
    EXPECT_EQ(FileBytes(dir + "big.jwc"), "old");
    // The unfinished temporary file must not be left behind after the error either.
    EXPECT_FALSE(std::filesystem::exists(dir + "big.jwc.tmp-jwc"));
}

TEST(JwcWrite, FileControlSavesAndOpensJwc) {
    const std::string dir = ScratchFolder("jwc_ctrl");
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    canvas.AddData(std::make_unique<TWexLine>(TDataProps{0, 0, 1, 1, 0, 0}, MakeCood(0, 0, 0), MakeCood(5, 5, 0),
                                              nullptr, nullptr),
                   false);
    // The extension is in upper case, so the file control has to treat .JWC like .jwc, both here
    // and when opening the file again.
    ctrl.SaveDrawingFile(dir + "saved.JWC", canvas, 1);
    TWexCanvas read;
    EXPECT_EQ(ctrl.OpenDrawingFile(dir + "saved.JWC", read, 1), 0);
    EXPECT_EQ(FiguresOf<TWexLine>(read, ftLine).size(), 1u);
}

}  // namespace
}  // namespace tallis
