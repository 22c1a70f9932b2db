// Writing through the exchange: the table writers, assemblies and their handles, the
// order of the written file, hatch boundaries and failures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "cad/converters/sxfexchange/sxf_exchange_testing.h"
#include "platform/text/text.h"

namespace {

using namespace cad::sxfexchange;
using namespace cad::sxfexchange::testing;

// Counts hits that may overlap, since the search resumes one character after the last hit: "aa" is
// found twice in "aaa". Text that does not occur gives 0.
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Only the name, kind and type are set, all else stays zero. The default type 1 makes an ordinary
// symbol; the raster tests pass 3.
QoSxfAssemblyInfo Symbol(const char* name, int type = 1) {
    QoSxfAssemblyInfo info{};
    info.kind = kQoSxfSymbol;
    SetText(info.name, name);
    info.type = type;
    return info;
}

// The name, type, orientation and size chosen here come back word for word in the record line that
// the handle test looks for.
QoSxfAssemblyInfo Sheet() {
    QoSxfAssemblyInfo info{};
    info.kind = kQoSxfSheet;
    SetText(info.name, "plan");
    info.type = 9;
    info.orientation = 1;
    info.freeWidth = 841;
    info.freeHeight = 594;
    return info;
}

// The id is the caller's own number for the curve and is not the handle that qoSXFAddAssembly
// returns; the hatch test depends on the two being different.
QoSxfAssemblyInfo Curve(int id) {
    QoSxfAssemblyInfo info{};
    info.kind = kQoSxfCurve;
    info.id = id;
    info.color = info.lineType = info.lineWidth = info.curveFlag = 1;
    return info;
}

// The start x doubles as a tag: Line(200) can be found in the record as start_x=200, which shows
// where that line was written. The end lies one unit further on, so the line has a length even at
// x = 0.
QoSxfFeatureRecord Line(double x) {
    QoSxfFeatureRecord r{};
    r.kind = kQoSxfLine;
    r.line = {1, 1, 1, 1, 0, x, 0, x + 1, 0};
    return r;
}

// Sets no position, angle or scale, because the test that uses it looks only at the order in which
// the named symbols are written.
QoSxfFeatureRecord Place(const char* name) {
    QoSxfFeatureRecord r{};
    r.kind = kQoSxfFigLocate;
    SetText(r.figLocate.name, name);
    return r;
}

// Checks two things for each call: the value it returned and how many table writes it caused. A
// refused argument must give 0 and leave the record alone.
TEST(TableWriters, RangesAndWhatTheyWrite) {
    ScopedRecording recording;
    ASSERT_EQ(qoSXFOpenFile('w', "t.sfc", nullptr), 1);
    // Held by reference, so that the counts below see what later calls append.
    const std::string& record = recording.library().Record();
    struct Case {
        const char* what;
        std::int32_t result, expected;
        int written;  // table writes it made
    };
    const double pitches[2] = {3, 1.5};
    auto writes = [&] { return Count(record, "SXFwrite_table"); };
    // The baseline is taken after the open, so writes made by opening are not charged to the first
    // call.
    int before = writes();
    // The argument is evaluated before the body runs, so the table call has already written when
    // writes() counts. Moving the baseline to the new count leaves each step with its own writes
    // only.
    auto step = [&](std::int32_t result) {
        const int now = writes();
        const int made = now - before;
        before = now;
        return std::pair{result, made};
    };
    // A braced list is evaluated from left to right, and the results need that order:
    // qoSXFEnableColor(5) gives 17 only because qoSXFEnableColor(0) has written 16 colours before
    // it.
    const std::pair<std::int32_t, int> results[] = {
        step(qoSXFEnableColor(0)),          step(qoSXFEnableColor(17)),     step(qoSXFEnableColor(-1)),
        step(qoSXFEnableColor(5)),          step(qoSXFEnableLType(0)),      step(qoSXFEnableLType(16)),
        step(qoSXFEnableLWidth(0)),         step(qoSXFEnableLWidth(10)),    step(qoSXFAddLWidth(0.0)),
        step(qoSXFAddLWidth(-0.5)),         step(qoSXFAddLWidth(0.3)),      step(qoSXFAddUColor(256, 0, 0)),
        step(qoSXFAddUColor(-1, 0, 0)),     step(qoSXFAddUColor(10, 20, 30)), step(qoSXFAddULType("u", 0, pitches)),
        step(qoSXFAddULType("u", 9, pitches)), step(qoSXFAddULType(nullptr, 2, pitches)),
        step(qoSXFAddULType("u", 2, pitches)), step(qoSXFAddLayer(nullptr, 1)), step(qoSXFAddLayer("L", 5)),
        step(qoSXFAddFont("", 1, 1)),       step(qoSXFAddFont(std::string(251, 'f').c_str(), 10, 20)),
        step(qoSXFAddFont("N", 0, 0)),      step(qoSXFAddFont("N", 10, 2)),
    };
    // Pairs of result and writes, in call order. Argument 0 enables a whole table, as in {16, 16}.
    // Width 0.0 answers 7 without a write, while 0.3 becomes entry 10 with one write, after the
    // nine enabled before. User colours and user line types number from 1, apart from the enabled
    // ones.
    const std::pair<std::int32_t, int> expected[] = {
        {16, 16}, {0, 0}, {0, 0}, {17, 1}, {15, 15}, {0, 0}, {9, 9}, {0, 0}, {7, 0}, {0, 0}, {10, 1}, {0, 0},
        {0, 0},   {1, 1}, {0, 0}, {0, 0},  {0, 0},   {1, 1}, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {1, 1}, {2, 1},
    };
    // Has to stop the test on a mismatch, because the loop indexes both arrays with one counter.
    ASSERT_EQ(std::size(results), std::size(expected));
    for (std::size_t i = 0; i < std::size(results); ++i) EXPECT_EQ(results[i], expected[i]) << "call " << i;
    // Both lines are in one search string, so red must follow black directly as well as carry
    // number 2.
    EXPECT_NE(record.find("SXFwrite_table 2 name='black' -> 1\nSXFwrite_table 2 name='red' -> 2\n"),
              std::string::npos);
    EXPECT_NE(record.find("name='darkgray' -> 16"), std::string::npos);
    // Enabling colour 5 alone after the full table adds a 17th entry.
    EXPECT_NE(record.find("SXFwrite_table 2 name='yellow' -> 17"), std::string::npos);
    EXPECT_NE(record.find("name='double-dashed triplicate-dotted' -> 15"), std::string::npos);
    // The layer was added with flag 5, yet 1 is written.
    EXPECT_NE(record.find("SXFwrite_table 1 name='L' lflag=1"), std::string::npos);
    // Sizes of 0 leave the font name plain; 10 and 2 are joined to it as a suffix, which makes a
    // second entry with a name of its own.
    EXPECT_NE(record.find("SXFwrite_table 7 name='N' -> 1\nSXFwrite_table 7 name='N-10-2' -> 2"),
              std::string::npos);
}

// Goes through a real file instead of the recording library: what is written is read back by the
// dump and compared as text.
TEST(TableWriters, AFontWithSizesReadsBackSplit) {
    const std::string path = ScratchPath("fonts.sfc");
    ASSERT_EQ(qoSXFOpenFile('w', path.c_str(), nullptr), 1);
    ASSERT_GT(qoSXFAddFont("N", 0, 0), 0);
    ASSERT_GT(qoSXFAddFont("N", 10, 2), 0);
    const QoSxfFeatureRecord line = Line(0);
    // Handle 0 is used without any assembly added; the dump then shows a sheet named 'sheet' that
    // the test never described.
    ASSERT_EQ(qoSXFAddFeature(0, &line), 1);
    ASSERT_EQ(qoSXFWriteFile(), 0);
    const std::string out = dump::DumpSxfFile(path, {});
    // The suffix is split off again into base name N and sizes 10 and 2. The plain font, added
    // with 0 and 0, reads back with 15 and 3.
    EXPECT_NE(out.find("font 1 'N' base='N' 15 3\nfont 2 'N-10-2' base='N' 10 2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("assembly[0] sheet 1 'sheet' type=3 orient=1 size=0x0"), std::string::npos) << out;
}

// The handles show that a refused assembly uses up no number: after 2 and a refusal, the next
// accepted one gets 3.
TEST(Assemblies, DuplicatesRasterGroupsAndKinds) {
    ScopedRecording recording;
    ASSERT_EQ(qoSXFOpenFile('w', "a.sfc", nullptr), 1);
    const QoSxfAssemblyInfo part = Symbol("部品");
    EXPECT_EQ(qoSXFAddAssembly(&part), 1);
    // The same description a second time is refused with 0.
    EXPECT_EQ(qoSXFAddAssembly(&part), 0);
    const QoSxfAssemblyInfo raster1 = Symbol("$$RASTER$$a.tif", 3), raster2 = Symbol("$$RASTER$$b.tif", 3);
    EXPECT_EQ(qoSXFGetRasterCountMax(), 1);
    EXPECT_EQ(qoSXFAddAssembly(&raster1), 2);
    // The name is new, so the refusal comes from the raster maximum of 1. The same symbol is
    // accepted below once the maximum is 2.
    EXPECT_EQ(qoSXFAddAssembly(&raster2), 0);
    // The maximum is what the setter sets.
    EXPECT_EQ(qoSXFSetRasterCountMax(2), 2);
    EXPECT_EQ(qoSXFGetRasterCountMax(), 2);
    EXPECT_EQ(qoSXFGetRasterCount(), 1);
    EXPECT_EQ(qoSXFAddAssembly(&raster2), 3);
    EXPECT_EQ(qoSXFGetRasterCount(), 2);
    // A raster name on another symbol type is no raster group.
    const QoSxfAssemblyInfo notRaster = Symbol("$$RASTER$$c.tif", 1);
    EXPECT_EQ(qoSXFAddAssembly(&notRaster), 4);
    EXPECT_EQ(qoSXFGetRasterCount(), 2);
    QoSxfAssemblyInfo odd{};
    // A kind outside sheet, symbol and curve is refused, as is a null pointer.
    odd.kind = 4;
    EXPECT_EQ(qoSXFAddAssembly(&odd), 0);
    EXPECT_EQ(qoSXFAddAssembly(nullptr), 0);
    // Every open starts over.
    ASSERT_EQ(qoSXFOpenFile('w', "b.sfc", nullptr), 1);
    EXPECT_EQ(qoSXFGetRasterCountMax(), 1);
    EXPECT_EQ(qoSXFGetRasterCount(), 0);
    // The name was taken in the file before; after a new open it is free again and handles restart
    // at 1.
    EXPECT_EQ(qoSXFAddAssembly(&part), 1);
}

// Adds sheet, curve and symbol in the reverse of the order they must be written in. The handles 1,
// 2 and 3 must go on naming the same assemblies, which the x of each line proves.
TEST(Assemblies, HandlesStayWhenAssembliesComeBeforeTheSheet) {
    ScopedRecording recording;
    ASSERT_EQ(qoSXFOpenFile('w', "h.sfc", nullptr), 1);
    const QoSxfAssemblyInfo sheet = Sheet(), curve = Curve(7), symbol = Symbol("部品");
    const std::int32_t hSheet = qoSXFAddAssembly(&sheet);
    const std::int32_t hCurve = qoSXFAddAssembly(&curve);
    const std::int32_t hSymbol = qoSXFAddAssembly(&symbol);
    EXPECT_EQ(std::vector({hSheet, hCurve, hSymbol}), std::vector({1, 2, 3}));
    const QoSxfFeatureRecord onSheet = Line(100), onCurve = Line(200), onSymbol = Line(300);
    EXPECT_EQ(qoSXFAddFeature(hSheet, &onSheet), 1);
    EXPECT_EQ(qoSXFAddFeature(hCurve, &onCurve), 1);
    EXPECT_EQ(qoSXFAddFeature(hSymbol, &onSymbol), 1);
    // Only handles 1 to 3 were given out, so 9 names no assembly.
    EXPECT_EQ(qoSXFAddFeature(9, &onSymbol), 0);
    QoSxfFeatureRecord bad{};
    bad.kind = 10;
    EXPECT_EQ(qoSXFAddFeature(hSheet, &bad), 0);
    EXPECT_EQ(qoSXFWriteFile(), 0);
    // The number after SXFwrite_assembly_name tells the assemblies apart: 3 is the curve, 2 the
    // symbol and 1 the sheet. A missing curve or symbol would be npos, the largest value, and fail
    // the order checks.
    const std::string& record = recording.library().Record();
    const std::size_t curveAt = record.find("SXFwrite_assembly_name 3");
    const std::size_t symbolAt = record.find("SXFwrite_assembly_name 2");
    const std::size_t sheetAt = record.find("SXFwrite_assembly_name 1 name='plan' type=9 orient=1 x=841 y=594");
    ASSERT_NE(sheetAt, std::string::npos) << record;
    EXPECT_LT(curveAt, symbolAt);
    EXPECT_LT(symbolAt, sheetAt);
    // Each line must stand behind the name of its own assembly and, for the curve, before the next
    // name.
    EXPECT_LT(curveAt, record.find("start_x=200"));
    EXPECT_LT(record.find("start_x=200"), symbolAt);
    EXPECT_LT(symbolAt, record.find("start_x=300"));
    EXPECT_LT(sheetAt, record.find("start_x=100"));
}

// Adds the symbols from the outside in, while a placement needs its symbol to be written already.
// The writer therefore has to turn outer, middle, inner around.
TEST(WriteOrder, PlacedSymbolsComeFirst) {
    ScopedRecording recording;
    ASSERT_EQ(qoSXFOpenFile('w', "o.sfc", nullptr), 1);
    const QoSxfAssemblyInfo outer = Symbol("outer"), middle = Symbol("middle"), inner = Symbol("inner");
    const std::int32_t hOuter = qoSXFAddAssembly(&outer);
    const std::int32_t hMiddle = qoSXFAddAssembly(&middle);
    qoSXFAddAssembly(&inner);
    const QoSxfFeatureRecord placeMiddle = Place("middle"), placeInner = Place("inner"), placeOuter = Place("outer");
    qoSXFAddFeature(hOuter, &placeMiddle);
    qoSXFAddFeature(hMiddle, &placeInner);
    // Handle 0 puts this placement on the sheet, though no sheet was added.
    qoSXFAddFeature(0, &placeOuter);
    EXPECT_EQ(qoSXFWriteFile(), 0);
    const std::string& record = recording.library().Record();
    const std::size_t i = record.find("name='inner' flag=1"), m = record.find("name='middle' flag=1"),
                      o = record.find("name='outer' flag=1");
    ASSERT_NE(o, std::string::npos) << record;
    EXPECT_LT(i, m);
    EXPECT_LT(m, o);
}

// Features refer to boundaries by handle, the file by curve number. The symbol added first shifts
// the handles by one, so a handle written unchanged would show up as a wrong id.
TEST(WriteHatches, BoundaryHandlesBecomeCurveIds) {
    ScopedRecording recording;
    ASSERT_EQ(qoSXFOpenFile('w', "b.sfc", nullptr), 1);
    const QoSxfAssemblyInfo symbol = Symbol("部品"), curveA = Curve(1), curveB = Curve(2);
    qoSXFAddAssembly(&symbol);                             // handle 1
    const std::int32_t a = qoSXFAddAssembly(&curveA);      // handle 2, written as curve 1
    const std::int32_t b = qoSXFAddAssembly(&curveB);      // handle 3, written as curve 2
    const QoSxfFeatureRecord edge = Line(0);
    qoSXFAddFeature(a, &edge);
    qoSXFAddFeature(b, &edge);
    std::int32_t inner[] = {a};
    QoSxfFeatureRecord fill{};
    fill.kind = kQoSxfHatchFill;
    // The outer boundary is handle 3 and the only inner one handle 2; the record must show them as
    // out_id=2 and in_id=(1).
    fill.hatchFill = {5, 4, b, 1, inner};
    EXPECT_EQ(qoSXFAddFeature(0, &fill), 1);
    // A hatch without its outer boundary cannot be written: it is left out and logged.
    QoSxfFeatureRecord open = fill;
    open.hatchFill.outerId = 0;
    // Accepted here with 1, because the missing boundary only matters when the file is written.
    EXPECT_EQ(qoSXFAddFeature(0, &open), 1);
    EXPECT_EQ(qoSXFAddFeature(0, &edge), 1);
    // Starts right before the write, so the single line expected below comes from writing and not
    // from adding.
    ScopedLog log;
    EXPECT_EQ(qoSXFWriteFile(), 0);
    const std::string& record = recording.library().Record();
    EXPECT_EQ(Count(record, "SXFwrite_next_feature 'FILL_AREA_STYLE_COLOUR'"), 1) << record;
    EXPECT_NE(record.find("out_id=2 number=1 in_id=(1)"), std::string::npos) << record;
    ASSERT_EQ(log.lines().size(), 1u);
    // One line in each of the two curves and one on the sheet. The sheet's line was added after
    // the hatch that is left out, so it also shows that writing goes on.
    EXPECT_EQ(Count(record, "SXFwrite_next_feature 'LINE'"), 3);
}

// The first part scripts an error in the recording library, the second provokes one in a real file
// on disk.
TEST(WriteFailures, AFailedWriteIsTheResultAndLeavesNoFile) {
    {
        ScopedRecording recording;
        ASSERT_EQ(qoSXFOpenFile('w', "f.sfc", nullptr), 1);
        const QoSxfFeatureRecord line = Line(0);
        qoSXFAddFeature(0, &line);
        // The code must come back unchanged from qoSXFWriteFile, and the file must not be closed
        // as if it were complete.
        recording.library().ScriptFailure(-40007, "書けません");
        EXPECT_EQ(qoSXFWriteFile(), -40007);
        EXPECT_EQ(Count(recording.library().Record(), "SXFclose_part21"), 0);
    }
    const std::string path = ScratchPath("nan.sfc");
    ASSERT_EQ(qoSXFOpenFile('w', path.c_str(), nullptr), 1);
    QoSxfFeatureRecord line = Line(0);
    // The value is accepted when the feature is added and makes only the write fail.
    line.line.endX = std::numeric_limits<double>::quiet_NaN();
    ASSERT_EQ(qoSXFAddFeature(0, &line), 1);
    EXPECT_LT(qoSXFWriteFile(), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    // Not open: nothing to write.
    EXPECT_LT(qoSXFWriteFile(), 0);
}

}  // namespace
