// Opening and reading through the exchange: the mode and entity-number peek, the header
// texts, the order of the callbacks, placements collected for a symbol, aborts, and the
// text and group-name helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "cad/converters/sxfexchange/sxf_assembly.h"
#include "cad/converters/sxfexchange/sxf_exchange_testing.h"
#include "cad/converters/sxfexchange/sxf_geometry_features.h"
#include "platform/sxf/struct_helpers.h"
#include "platform/text/text.h"

namespace {

using namespace cad::sxfexchange;
using namespace cad::sxfexchange::testing;
using namespace platform::sxf;

// Binary mode keeps each \r and \n as given, which the peek tests depend on. The stream is a
// temporary, so the file is flushed and closed before the path is returned, and an existing file
// of that name is overwritten.
std::string WriteBytes(const std::string& name, const std::string& bytes) {
    const std::string path = ScratchPath(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The search resumes one byte after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(OpenPeek, TheFileDescriptionChoosesTheMode) {
    struct Case {
        std::string head;
        int asked;  // 0 qoSXFOpenFile, 1 Sfc, 2 P21
        int mode;
    };
    // Where both words stand in the description, feature_mode wins over AP202_mode, and with
    // neither the mode is 1. The last two cases ask for a mode by the function called, and that
    // beats a header saying the opposite.
    const Case cases[] = {
        // The header names the mode however far into it the word stands.
        {"HEADER;\r\nFILE_DESCRIPTION(('" + std::string(500, ' ') + "AP202_mode'),'2;1');", 0, 2},
        {"HEADER;\r\n/*" + std::string(600, '*') + "*/\r\nFILE_DESCRIPTION(('SCADEC level2 AP202_mode'),'2;1');", 0, 2},
        // A mode word outside the description's strings names nothing.
        {"HEADER;\r\nFILE_DESCRIPTION(('SCADEC level2'),'2;1');/* AP202_mode */", 0, 1},
        {"HEADER;\r\nFILE_DESCRIPTION(('SCADEC level2 AP202_mode'),'2;1');", 0, 2},
        {"HEADER;\r\nFILE_DESCRIPTION(('feature_mode AP202_mode'),'2;1');", 0, 1},
        {"HEADER;\r\nFILE_DESCRIPTION(('SCADEC level2'),'2;1');", 0, 1},
        {"AP202_mode HEADER;\r\nFILE_DESCRIPTION(('SCADEC level2'),'2;1');", 0, 1},
        {"HEADER;\r\nFILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');", 2, 2},
        {"HEADER;\r\nFILE_DESCRIPTION(('SCADEC level2 AP202_mode'),'2;1');", 1, 1},
    };
    for (const Case& c : cases) {
        // A fresh recording for each case, so modes() holds what this one open asked for. The size
        // check below also shows that an open makes one library and does not try a second mode.
        ScopedRecording recording;
        const std::string path = WriteBytes("head.sfc", std::string("ISO-10303-21;\r\n") + c.head + "\r\nENDSEC;\r\n");
        const auto open = c.asked == 1 ? qoSXFOpenFileSfc : c.asked == 2 ? qoSXFOpenFileP21 : qoSXFOpenFile;
        ASSERT_EQ(open('r', path.c_str(), nullptr), 1);
        ASSERT_EQ(recording.modes().size(), 1u);
        EXPECT_EQ(recording.modes()[0], c.mode) << c.head;
    }
    // An empty file, like one that does not open, is tried in feature mode.
    {
        ScopedRecording recording;
        EXPECT_EQ(qoSXFOpenFile('r', WriteBytes("empty.sfc", "").c_str(), nullptr), 1);
        EXPECT_EQ(recording.modes().back(), 1);
    }
    // A file that does not open is tried in feature mode, where the engine refuses it.
    {
        ScopedRecording recording;
        // The recording library needs no file on disk, so this open succeeds and shows which mode
        // was asked for. With no file there is no tail to search either, and the entity number
        // stays at -1.
        EXPECT_EQ(qoSXFOpenFile('r', ScratchPath("missing.sfc").c_str(), nullptr), 1);
        EXPECT_EQ(recording.modes().back(), 1);
        EXPECT_EQ(qoSXFReadFeatureNoMax(), -1);
    }
    // The recording ended with the block above, so the engine itself is asked now. It refuses the
    // missing file, and the context must go back to mode 0, not open, instead of keeping the mode
    // it tried.
    EXPECT_EQ(qoSXFOpenFile('r', ScratchPath("missing.sfc").c_str(), nullptr), 0);
    EXPECT_EQ(Context().mode, 0);
}

TEST(OpenPeek, TheLastEntityNumberNearTheEnd) {
    // 600 blanks push the file past 514 bytes, so these cases exercise the look at the end of the
    // file; the last case leaves them out to test the short file.
    const std::string padding(600, ' ');
    struct Case {
        std::string tail;
        std::int32_t max;
    };
    // A number counts when its # directly follows a line break: "ENDSEC" after the last break is
    // passed over for #9, while "70=A; #80=C;" has no such # and gives -1. In the case ending in
    // "\n#99" those are exactly the four bytes left out, so #5 is the answer. A minus sign is read
    // as part of the number.
    const Case cases[] = {
        {padding + "\r\n#119=A;\r#120=B;\r#121=C;\r\nEND", 121},
        {padding + "\n#7=A;\n#9=B;\nENDSEC;1234", 9},
        // Carriage returns win over line feeds.
        {padding + "\n#70=A;\r#12=B;\n#80=C;XXXX", 12},
        {padding + "\n#70=A;\r#-3=B;\n#80=C;XXXX", -3},
        {padding + "\n70=A; #80=C;\nEND", -1},
        // The final four bytes are not looked at.
        {padding + "\n#5=A;\n#99", 5},
        // A file shorter than 514 bytes is read from its start.
        {"\n#3=A;\n#4=B;\nEND", 4},
    };
    for (const Case& c : cases) {
        ScopedRecording recording;
        QoSxfOpenInfo info{};
        ASSERT_EQ(qoSXFOpenFile('r', WriteBytes("tail.sfc", c.tail).c_str(), &info), 1);
        // On a failure the message shows the tail without its 600 blanks; the short case, which
        // has none, is shown from its start.
        EXPECT_EQ(qoSXFReadFeatureNoMax(), c.max) << c.tail.substr(padding.size() < c.tail.size() ? 600 : 0);
        EXPECT_EQ(qoSXFGetOpenInfo()->entityMax, c.max);
    }
}

TEST(OpenHeader, DefaultsOnWritingAndTheVersionOnReading) {
    {
        ScopedRecording recording;
        // No info block at all: the version falls back to 3.1 and author and organization to
        // Unknown.
        ASSERT_EQ(qoSXFOpenFile('w', "a.sfc", nullptr), 1);
        const std::string& record = recording.library().Record();
        EXPECT_NE(record.find("SXFset_file_version_part21 '3.1'"), std::string::npos) << record;
        EXPECT_NE(record.find("author='Unknown' organization='Unknown' translator='Tarmelin Translator'"),
                  std::string::npos)
            << record;
    }
    {
        ScopedRecording recording;
        QoSxfOpenInfo info{};
        SetText(info.organization, "建設");
        SetText(info.version, "3.0");
        SetText(info.extraHeader, "承認");
        // The capital W opens for writing as well. Defaults are applied field by field: the
        // organization and version given here are written, while the author left empty still
        // becomes Unknown.
        ASSERT_EQ(qoSXFOpenFileP21('W', "a.p21", &info), 1);
        const std::string& record = recording.library().Record();
        EXPECT_NE(record.find("SXFset_file_version_part21 '3.0'"), std::string::npos);
        EXPECT_NE(record.find("author='Unknown' organization='建設'"), std::string::npos);
        EXPECT_NE(record.find("extra='承認'"), std::string::npos);
        EXPECT_EQ(recording.modes().back(), 2);
    }
    {
        ScopedRecording recording;
        recording.library().ScriptHeader("", "", "", "2.0");
        QoSxfOpenInfo info{};
        // On reading, the block also carries results back: the version found in the header is
        // written into the caller's own info.
        ASSERT_EQ(qoSXFOpenFile('r', "a.sfc", &info), 1);
        EXPECT_STREQ(info.version, "2.0");
    }
}

TEST(CopyString, NeverSplitsACharacterNorPassesItsSize) {
    const std::string table = "表";  // 95 5C
    const std::string equal = "＝";  // 81 81: both bytes in the lead range
    struct Case {
        std::string src;
        int size, terminate;
        std::size_t kept;
    };
    // With terminate 1 one byte of the size is kept for the zero. Size 257 leaves 256: after 255
    // letters a two-byte character would need byte 257, so 255 are kept, while after 254 letters
    // it just fits and 256 are kept. In the 81 81 cases a byte's value does not tell a first half
    // from a second, so the cut has to be found by stepping from the start: "a" plus one character
    // makes 3 of the 4 bytes, and the next would need 5.
    const Case cases[] = {
        {std::string(255, 'a') + table + std::string(43, 'b'), 257, 1, 255},  // bytes 255, 256 one character
        {std::string(254, 'a') + table + std::string(44, 'b'), 257, 1, 256},
        {std::string(300, 'a'), 257, 1, 256},
        {"ab", 257, 1, 2},
        {"a" + equal + equal + equal, 5, 1, 3},
        {equal + equal + equal, 5, 1, 4},
        {std::string(255, 'a') + table, 256, 0, 255},
        {"abcdef", 4, 0, 4},
        {"abc", 4, 0, 3},
    };
    for (const Case& c : cases) {
        // Eight extra # bytes stand behind the stated size, so a write past it shows up in the
        // last check of the loop.
        std::string dst(static_cast<std::size_t>(c.size) + 8, '#');
        const std::int32_t length = qoCopyString(dst.data(), c.src.c_str(), c.size, c.terminate);
        EXPECT_EQ(static_cast<std::size_t>(length), c.kept) << c.src.size() << "/" << c.size;
        EXPECT_EQ(dst.compare(0, c.kept, c.src, 0, c.kept), 0);
        // When the text fills the whole size, as "abcdef" does with size 4 and terminate 0, there
        // is no room for a zero and none is expected. A shorter result ends in a zero even with
        // terminate 0, as "abc" does.
        if (c.kept < static_cast<std::size_t>(c.size)) {
            EXPECT_EQ(dst[c.kept], 0);
        }
        // Nothing past the size is written.
        EXPECT_EQ(dst.substr(static_cast<std::size_t>(c.size)), std::string(8, '#'));
    }
    EXPECT_EQ(qoCopyString(nullptr, "a", 4, 1), 0);
    char one[1] = {'x'};
    // Size 1 with terminate 1 has room for the zero alone, so nothing is copied and the length is
    // 0.
    EXPECT_EQ(qoCopyString(one, "abc", 1, 1), 0);
    EXPECT_EQ(one[0], 0);
}

TEST(GroupNames, RasterAndContourGroups) {
    char rest[kQoSxfTextSize], first[kQoSxfTextSize], second[kQoSxfTextSize];
    EXPECT_EQ(qoSXFIsRasterGroup("$$RASTER$$画像.tif", rest), 1);
    EXPECT_STREQ(rest, "画像.tif");
    EXPECT_EQ(qoSXFIsRasterGroup("$$RASTE$$x", rest), 0);
    // The rest of the name is optional: with a null buffer the call still answers whether the
    // prefix matches.
    EXPECT_EQ(qoSXFIsRasterGroup("$$RASTER$$x", nullptr), 1);
    EXPECT_EQ(qoSXFIsContourGroup("$$CONTOUR$$12.5$$A", first, second), 1);
    EXPECT_STREQ(first, "12.5");
    EXPECT_STREQ(second, "A");
    // A contour name needs the second $$ between its two parts, so "12.5A" is refused. The parts
    // themselves may be empty, as the "$$CONTOUR$$$$" case shows.
    EXPECT_EQ(qoSXFIsContourGroup("$$CONTOUR$$12.5A", first, second), 0);
    EXPECT_EQ(qoSXFIsContourGroup("$$CONTOURS$$1$$2", first, second), 0);
    EXPECT_EQ(qoSXFIsContourGroup("$$CONTOUR$$$$", first, second), 1);
    EXPECT_STREQ(first, "");
}

// The visible layer "L1", the first table entry of the scripts.
void ScriptLayer(RecordingSxfLibrary& fake) {
    LayerStruct layer{};
    SetText(layer.name, "L1");
    layer.lflag = 1;
    // Id 1 is the layer number that the scripted lines carry as their first value.
    fake.ScriptTable(kTableLayer, 1, &layer);
}

// The layer and the sheet "S" of type 3, whose members are scripted next.
void ScriptSheet(RecordingSxfLibrary& fake) {
    ScriptLayer(fake);
    SheetStruct sheet{};
    SetText(sheet.name, "S");
    sheet.type = 3;
    fake.ScriptAssembly(kAssemblySheet, 1, &sheet);
}

// A script: layers, a composite curve of two lines, two symbols (the first places the
// second), a sheet.
void ScriptDrawing(RecordingSxfLibrary& fake) {
    ScriptLayer(fake);
    TextFontStruct font{};
    SetText(font.name, "明朝-3.5-2");
    fake.ScriptTable(kTableTextFont, 1, &font);
    // This name lacks the size tail of the first font, so its entry is reported with 15 and 3 in
    // place of numbers taken from the name.
    SetText(font.name, "ゴシック");
    fake.ScriptTable(kTableTextFont, 2, &font);
    // Color 4, type 2 and width 3 differ on purpose from the 1, 1, 1 of the lines below. The
    // curve's lines are reported with the curve's values, while the same line struct in a symbol
    // or the sheet keeps its own.
    const CompositeCurveStruct curve{4, 2, 3, 1};
    fake.ScriptAssembly(kAssemblyCurve, 1, &curve);
    const LineStruct line{1, 1, 1, 1, 0, 0, 1, 0};
    fake.ScriptFeature("LINE", 10, &line);
    fake.ScriptFeature("LINE", 20, &line);
    SfigorgStruct outer{};
    SetText(outer.name, "outer");
    outer.flag = 1;
    // The outer symbol is scripted before the inner one it places, so a read that kept the
    // library's order would report them the wrong way round.
    fake.ScriptAssembly(kAssemblySymbol, 1, &outer);
    SfigLocateStruct place{};
    SetText(place.name, "inner");
    // The struct starts zeroed, so the scale has to be set to 1 or the symbol would be placed at
    // scale 0.
    place.ratio_x = place.ratio_y = 1;
    fake.ScriptFeature("SFIG_LOCATE", 30, &place);
    SfigorgStruct inner{};
    SetText(inner.name, "inner");
    inner.flag = 1;
    fake.ScriptAssembly(kAssemblySymbol, 2, &inner);
    fake.ScriptFeature("LINE", 40, &line);
    SheetStruct sheet{};
    SetText(sheet.name, "S");
    sheet.type = 3;
    fake.ScriptAssembly(kAssemblySheet, 1, &sheet);
    fake.ScriptFeature("LINE", 50, &line);
    // The struct is used again with x = 5, so the shift can be seen in the expansion: the inner
    // line (0,0)-(1,0) comes out as (5,0)-(6,0) in the sheet.
    place.x = 5;
    SetText(place.name, "outer");
    fake.ScriptFeature("SFIG_LOCATE", 60, &place);
}

TEST(ReadOrder, TablesCurvesSymbolsThenTheSheet) {
    ScopedRecording recording;
    ScriptDrawing(recording.library());
    dump::DumpOptions options;
    // The 1 lets the read go on; the two flags added to it ask for the content of each placement
    // and for an end line after it.
    options.featureAnswer = 1 | kQoSxfWantPieces | kQoSxfWantEndMarker;
    options.assemblyAnswer = kQoSxfWantMembers;
    options.ids = true;
    // In the dump c, s and f stand for a member of a curve, a symbol and the sheet; @ gives the
    // assembly's type and id, # the feature's id. The final 6 counts the features read, #10 to
    // #60; the repeated pieces of a placement and the end lines do not add to it.
    const std::string expected =
        "layer 1 'L1' lflag=1\n"
        "font 1 '明朝-3.5-2' base='明朝' 3.5 2\n"
        "font 2 'ゴシック' base='ゴシック' 15 3\n"
        "assembly[0] curve 1 color=4 type=2 width=3 flag=1\n"
        "  c LINE layer=1 color=4 type=2 width=3 (0,0)-(1,0) @3:1 #10\n"
        "  c LINE layer=1 color=4 type=2 width=3 (0,0)-(1,0) @3:1 #20\n"
        "assembly[1] curve 1 color=4 type=2 width=3 flag=1\n"
        // The placed symbol comes before the one that places it.
        "assembly[0] symbol 2 'inner' type=1 class=0\n"
        "  s LINE layer=1 color=1 type=1 width=1 (0,0)-(1,0) @2:2 #40\n"
        "assembly[1] symbol 2 'inner' type=1 class=0\n"
        "assembly[0] symbol 1 'outer' type=1 class=0\n"
        "  s SFIG_LOCATE layer=0 'inner'(0,0) angle=0 scale=1,1 type=1 @2:1 #30\n"
        "    s LINE layer=1 color=1 type=1 width=1 (0,0)-(1,0) @2:2 #40\n"
        "  s end\n"
        "assembly[1] symbol 1 'outer' type=1 class=0\n"
        "assembly[0] sheet 1 'S' type=3 orient=0 size=0x0\n"
        "f LINE layer=1 color=1 type=1 width=1 (0,0)-(1,0) @1:1 #50\n"
        "f SFIG_LOCATE layer=0 'outer'(5,0) angle=0 scale=1,1 type=1 @1:1 #60\n"
        "  f SFIG_LOCATE layer=0 'inner'(5,0) angle=0 scale=1,1 type=1 @2:1 #30\n"
        "    f LINE layer=1 color=1 type=1 width=1 (5,0)-(6,0) @2:2 #40\n"
        "  f end\n"
        "f end\n"
        "read 1 features 6\n";
    // The literals here are CP932 and the dump is UTF-8, so the expected text is converted before
    // comparing. No drawing.sfc has to exist, since the recording library answers with the script.
    EXPECT_EQ(dump::DumpSxfFile("drawing.sfc", options), platform::text::ToUtf8(expected));
}

// Sheet features of one kind in a row each report their own values, vertices, id and
// assembly, whatever the feature of that kind before them held.
TEST(ReadOrder, EachSheetFeatureReportsItsOwnValues) {
    ScopedRecording recording;
    RecordingSxfLibrary& fake = recording.library();
    ScriptSheet(fake);
    // Sheet features may be refilled objects of the same kind (the spares of NextMember). A
    // polyline of four vertices, then one of two, then the four again would show vertices left
    // over from the one before or lost on growing back.
    PolylineStruct longer{};
    longer.layer = longer.color = longer.type = longer.line_width = 1;
    longer.number = 4;
    for (int i = 0; i < 4; ++i) AddXYArray("POLYLINE", i, 10 * i, &longer);
    fake.ScriptFeature("POLYLINE", 10, &longer);
    PolylineStruct shorter{};
    shorter.layer = 1, shorter.color = 2, shorter.type = 3, shorter.line_width = 4;
    shorter.number = 2;
    AddXYArray("POLYLINE", 7, 8, &shorter);
    AddXYArray("POLYLINE", 9, 6, &shorter);
    fake.ScriptFeature("POLYLINE", 20, &shorter);
    const LineStruct first{1, 5, 1, 2, 0, 0, 1, 1};
    const LineStruct second{1, 6, 2, 3, -1, -2, 3, 4};
    fake.ScriptFeature("LINE", 30, &first);
    fake.ScriptFeature("LINE", 40, &second);
    fake.ScriptFeature("POLYLINE", 50, &longer);
    dump::DumpOptions options;
    options.featureAnswer = 1;
    options.ids = true;
    const std::string expected =
        "layer 1 'L1' lflag=1\n"
        "assembly[0] sheet 1 'S' type=3 orient=0 size=0x0\n"
        "f POLYLINE layer=1 color=1 type=1 width=1 4[(0,0) (1,10) (2,20) (3,30)] @1:1 #10\n"
        "f POLYLINE layer=1 color=2 type=3 width=4 2[(7,8) (9,6)] @1:1 #20\n"
        "f LINE layer=1 color=5 type=1 width=2 (0,0)-(1,1) @1:1 #30\n"
        "f LINE layer=1 color=6 type=2 width=3 (-1,-2)-(3,4) @1:1 #40\n"
        "f POLYLINE layer=1 color=1 type=1 width=1 4[(0,0) (1,10) (2,20) (3,30)] @1:1 #50\n"
        "read 1 features 5\n";
    EXPECT_EQ(dump::DumpSxfFile("drawing.sfc", options), expected);
}

// A sheet's line reaches the callback as the record its object fills, every other byte
// zero, also right after a text has filled the same record with its longer body.
TEST(ReadOrder, ASheetLineIsTheRecordItsObjectFills) {
    ScopedRecording recording;
    RecordingSxfLibrary& fake = recording.library();
    // The text goes first so that its longer body is in the record when the first line is
    // reported; bytes it left behind would make the comparison below fail.
    ScriptSheet(fake);
    TextStruct text{};
    text.layer = text.color = text.font = 1;
    SetText(text.str, "a text that fills more than a line's body");
    text.height = text.width = 5;
    text.b_pnt = text.direct = 1;
    fake.ScriptFeature("TEXT", 10, &text);
    const LineStruct first{1, 5, 1, 2, 0, 0, 1, 1};
    const LineStruct second{1, 6, 2, 3, -1, -2, 3, 4};
    fake.ScriptFeature("LINE", 20, &first);
    fake.ScriptFeature("LINE", 30, &second);
    // The callback lambda captures nothing, so it reaches the list through a static; it is cleared
    // because a static outlives one run of the test.
    static std::vector<QoSxfFeatureRecord> seen;
    seen.clear();
    QoSxfOpenInfo info{};
    info.sheetFeatureCallback = [](QoSxfFeatureRecord* record, void*) {
        seen.push_back(*record);
        return 1;
    };
    ASSERT_EQ(qoSXFOpenFile('r', "x.sfc", &info), 1);
    ASSERT_EQ(qoSXFReadFile(), 1);
    ASSERT_EQ(seen.size(), 3u);
    const LineStruct* lines[] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        const QoSxfFeatureRecord& got = seen[static_cast<std::size_t>(i) + 1];
        ASSERT_NE(got.assemblyInfo, nullptr);
        // The expected record is built from the same struct, the scripted id (20, then 30) and the
        // very info pointer received, since the byte comparison covers the pointer as well. Index
        // 0 of seen is the text, hence the + 1 above.
        CQoSxfLine object(*lines[i], 20 + 10 * i, got.assemblyInfo);
        QoSxfFeatureRecord expected;
        // Filled with 0x5A first, so a byte that FillRecord left unset would differ from the zero
        // the callback received.
        std::memset(&expected, 0x5A, sizeof expected);
        ASSERT_EQ(object.FillRecord(&expected), 1);
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << i;
    }
}

TEST(SymbolNesting, TheFirstSymbolOfEachCycleIsMarked) {
    // S places itself; A, B, C place each other in a ring; D places A; E stands alone.
    const char* places[][2] = {{"S", "S"}, {"A", "B"}, {"B", "C"}, {"C", "A"}, {"D", "A"}, {"E", "X"}};
    // The check takes plain pointers; this list owns the symbols and has to outlive them.
    std::vector<std::unique_ptr<CQoSxfAssembly>> owned;
    std::vector<CQoSxfAssembly*> symbols;
    for (const auto& [name, placed] : places) {
        SfigorgStruct sym{};
        SetText(sym.name, name);
        owned.push_back(std::make_unique<CQoSxfAssembly>());
        owned.back()->SetSymbol(sym, static_cast<std::int32_t>(owned.size()));
        SfigLocateStruct locate{};
        SetText(locate.name, placed);
        owned.back()->members.emplace_back(CreateSxfFeature("SFIG_LOCATE", &locate, 1, nullptr));
        symbols.push_back(owned.back().get());
    }
    CQoSxfInt::CheckSymbolNesting(symbols);
    std::string marked;
    for (const CQoSxfAssembly* s : symbols) marked += s->cyclic ? s->name : "";
    // Names are gathered in list order. S places itself; of the ring A, B, C the first in the list
    // is marked, which is enough to break it, so B and C stay. D leads into the ring but not back
    // to D, and X, placed by E, is not in the list.
    EXPECT_EQ(marked, "SA");
}

TEST(ReadOrder, WithoutASheetTheReadFails) {
    ScopedRecording recording;
    const CompositeCurveStruct curve{4, 2, 3, 1};
    recording.library().ScriptAssembly(kAssemblyCurve, 1, &curve);
    ASSERT_EQ(qoSXFOpenFile('r', "x.sfc", nullptr), 1);
    EXPECT_EQ(qoSXFReadFile(), 0);
    // The file is closed all the same.
    EXPECT_NE(recording.library().Record().find("SXFclose_part21 -> 0"), std::string::npos);
}

// A sheet without features is a whole drawing: the library's "no feature left" that ends
// its read is no failure.
TEST(ReadOrder, ASheetWithoutFeaturesReadsWhole) {
    // There is no recording here, so the engine itself reads this text. In the literal \\' becomes
    // a backslash and a quote in the file, which is how the names are written there. Between layer
    // #10 and sheet #40 stands no feature.
    const std::string data = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');\n"
                             "FILE_NAME('a.sfc','2026-1-1T0:0:0',(''),(''),'X$$3.1','','');\n"
                             "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\nENDSEC;\nDATA;\n"
                             "\n/*SXF\n#10 = layer_feature(\\'L\\','1')\nSXF*/\n"
                             "\n/*SXF\n#40 = drawing_sheet_feature(\\'S\\','3','0','0','0')\nSXF*/\n"
                             "ENDSEC;\nEND-ISO-10303-21;\n";
    const std::string out = dump::DumpSxfFile(WriteBytes("empty_sheet.sfc", data), {});
    EXPECT_NE(out.find("sheet 1 'S'"), std::string::npos) << out;
    EXPECT_NE(out.find("read 1 features 0"), std::string::npos) << out;
}

// The placements of "inner" as collected while the sheet is read.
struct FiglocProbe {
    std::vector<std::int32_t> counts;
    static std::int32_t Sheet(QoSxfFeatureRecord*, void* user) {
        // Starts at -1, so a call that failed to set the count could not pass for one that found
        // nothing.
        std::int32_t count = -1;
        QoSxfFeatureRecord* found = qoSXFFindFigloc("inner", &count);
        static_cast<FiglocProbe*>(user)->counts.push_back(count);
        qoSXFFreeFigloc(found);
        return 1;
    }
};

TEST(FindFigloc, InTheSheetPassTheLibraryIsNotReadAgain) {
    ScopedRecording recording;
    ScriptDrawing(recording.library());
    FiglocProbe probe;
    QoSxfOpenInfo info{};
    info.sheetFeatureCallback = FiglocProbe::Sheet;
    info.sheetFeatureUser = &probe;
    ASSERT_EQ(qoSXFOpenFile('r', "x.sfc", &info), 1);
    EXPECT_EQ(qoSXFReadFile(), 1);
    // The one placement of "inner" (inside "outer"), found from memory each time.
    EXPECT_EQ(probe.counts, (std::vector<std::int32_t>{1, 1}));
    // The callback ran for both sheet features and searched each time; a search that went back to
    // the library would leave further reads of the sheet in the record.
    EXPECT_EQ(Count(recording.library().Record(), "SXFread_assembly_name 1 "), 1);
    // No assembly callback: the curve's members are not read.
    EXPECT_EQ(qoSXFGetFeatureCount(), 4);
}

TEST(FindFigloc, BeforeTheReadTheSheetIsReadAheadAndReportedLater) {
    ScopedRecording recording;
    ScriptDrawing(recording.library());
    QoSxfOpenInfo info{};
    RecordSink sheet;
    info.sheetFeatureCallback = RecordSink::Callback;
    info.sheetFeatureUser = &sheet;
    // Answering 0 for an assembly declines its members and does not stop the read, which still
    // returns 1 below.
    info.assemblyCallback = [](QoSxfAssemblyInfo*, void*) { return 0; };
    ASSERT_EQ(qoSXFOpenFile('r', "x.sfc", &info), 1);
    std::int32_t count = 0;
    // Nothing has been read yet, so the search has to load the whole drawing's placements, the
    // sheet's included. The sheet is then kept, and ReadFile reports its two features from memory:
    // the record still shows a single read of it.
    QoSxfFeatureRecord* records = qoSXFFindFigloc("outer", &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(records[0].kind, kQoSxfFigLocate);
    EXPECT_DOUBLE_EQ(records[0].figLocate.x, 5);
    qoSXFFreeFigloc(records);
    EXPECT_EQ(qoSXFFindFigloc("nothing", &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(qoSXFReadFile(), 1);
    EXPECT_EQ(sheet.lines.size(), 2u);
    EXPECT_EQ(Count(recording.library().Record(), "SXFread_assembly_name 1 "), 1);
}

TEST(ReadAbort, TheQueryStopsALongSheet) {
    const std::string path = ScratchPath("many.sfc");
    ASSERT_TRUE(WriteFixture(path, 1, [](SxfLibrary& l) { WriteManyLines(l, 2500); }));
    dump::DumpOptions options;
    // The query stops the read after 1000 of the 2500 lines: exactly those were reported, and the
    // read answers 0.
    options.abortAfter = 1000;
    const std::string out = dump::DumpSxfFile(path, options);
    EXPECT_EQ(Count(out, "f LINE"), 1000);
    EXPECT_NE(out.find("read 0 "), std::string::npos);
    // The engine asks the query while it opens a long file, too.
    options.abortAfter = 0;
    EXPECT_EQ(dump::DumpSxfFile(path, options), "open 0\n");
}

TEST(ReadMalformed, ALeaderOfOneVertexIsSkippedAndLogged) {
    ScopedRecording recording;
    SheetStruct sheet{};
    recording.library().ScriptAssembly(kAssemblySheet, 1, &sheet);
    LabelStruct label{};
    // One vertex is too few for a leader to be drawn as pieces. The label itself is still reported
    // and counted, the line after it is read as usual, and the single log line names the label by
    // id and type.
    label.vertex_number = 1;
    AddXYArray("LABEL", 1, 1, &label);
    recording.library().ScriptFeature("LABEL", 10, &label);
    const LineStruct line{1, 1, 1, 1, 0, 0, 1, 0};
    recording.library().ScriptFeature("LINE", 20, &line);
    ScopedLog log;
    dump::DumpOptions options;
    options.featureAnswer = 1 | kQoSxfWantPieces;
    const std::string out = dump::DumpSxfFile("x.sfc", options);
    EXPECT_NE(out.find("f LABEL"), std::string::npos);
    EXPECT_NE(out.find("f LINE"), std::string::npos);
    EXPECT_NE(out.find("read 1 features 2"), std::string::npos) << out;
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("#10 (LABEL)"), std::string::npos);
}

// A feature whose arguments do not read is passed over and the drawing read without it,
// also when it is the sheet's last (the read used to fail there and take the drawing with
// it).
TEST(ReadMalformed, AnUnreadableFeatureIsPassedOverWhereverItStands) {
    const std::string line = "\n/*SXF\n#%d = line_feature('1','1','1','1','0.0','0.0','1.0','0.0')\nSXF*/\n";
    // Two arguments where a line takes eight, so this one cannot be read. The %d is replaced by
    // the lambda below, not by a printf.
    const std::string bad = "\n/*SXF\n#%d = line_feature('1','1')\nSXF*/\n";
    auto feature = [](const std::string& form, int n) {
        const std::size_t at = form.find("%d");
        return form.substr(0, at) + std::to_string(n) + form.substr(at + 2);
    };
    for (const bool last : {false, true}) {
        SCOPED_TRACE(last ? "last" : "first");
        std::string data = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');\n"
                           "FILE_NAME('a.sfc','2026-1-1T0:0:0',(''),(''),'X$$3.1','','');\n"
                           "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\nENDSEC;\nDATA;\n"
                           "\n/*SXF\n#10 = layer_feature(\\'L\\','1')\nSXF*/\n";
        data += last ? feature(line, 20) + feature(bad, 30) : feature(bad, 20) + feature(line, 30);
        data += "\n/*SXF\n#40 = drawing_sheet_feature(\\'S\\','3','0','0','0')\nSXF*/\nENDSEC;\nEND-ISO-10303-21;\n";
        const std::string out = dump::DumpSxfFile(WriteBytes("bad_feature.sfc", data), {});
        EXPECT_EQ(Count(out, "f LINE"), 1) << out;
        EXPECT_NE(out.find("read 1 features 1"), std::string::npos) << out;
    }
}

TEST(ReadReentry, ACallbackCannotOpenOrReadAnotherFile) {
    ScopedRecording recording;
    ScriptDrawing(recording.library());
    QoSxfOpenInfo info{};
    static std::vector<std::int32_t> answers;
    answers.clear();
    info.sheetFeatureCallback = [](QoSxfFeatureRecord*, void*) {
        answers.push_back(qoSXFOpenFile('r', "other.sfc", nullptr));
        answers.push_back(qoSXFReadFile());
        return 1;
    };
    ASSERT_EQ(qoSXFOpenFile('r', "x.sfc", &info), 1);
    EXPECT_EQ(qoSXFReadFile(), 1);
    // The callback runs for two sheet features and tries both calls each time, which makes four
    // refusals. The count of 4 afterwards shows that the refused calls left the running read as it
    // was.
    EXPECT_EQ(answers, (std::vector<std::int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(qoSXFGetFeatureCount(), 4);
}

TEST(ReadStop, ACallbackAnsweringZeroClosesTheFile) {
    ScopedRecording recording;
    ScriptDrawing(recording.library());
    QoSxfOpenInfo info{};
    info.sheetFeatureCallback = [](QoSxfFeatureRecord*, void*) { return 0; };
    ASSERT_EQ(qoSXFOpenFile('r', "x.sfc", &info), 1);
    EXPECT_EQ(qoSXFReadFile(), 0);
    // Counted are #30 and #40 in the symbols and #50, the sheet feature whose callback answered 0;
    // #60 is not reached.
    EXPECT_EQ(qoSXFGetFeatureCount(), 3);
    EXPECT_NE(recording.library().Record().find("SXFclose_part21 -> 0"), std::string::npos);
    // Closed: a second read has nothing to read.
    EXPECT_EQ(qoSXFReadFile(), 0);
}

}  // namespace
