/*
 * Drives the recording library through one reading session and one writing session on the same
 * object, then compares its whole record with a golden file. The order of calls is part of the
 * expected text, so adding, dropping or moving a call means a new golden file.
 */
#include "platform/sxf/recording_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sxf/sxf_messages.h"
#include "platform/sxf/sxf_structs.h"
#include "platform/sxf/sxf_testing.h"

namespace platform::sxf {
namespace {

// A scripted read and a write: the record lists every call, its struct and its result.
TEST(RecordingSxfLibraryTest, RecordOfAScriptedRunEqualsGolden) {
    RecordingSxfLibrary fake;
    fake.ScriptHeader("設計", "ORG", "CAD", "3.1");
    LayerStruct layer{};
    std::strcpy(layer.name, "外枠");
    layer.lflag = 1;
    fake.ScriptTable(kTableLayer, 1, &layer);
    const CompositeCurveStruct curve{1, 1, 1, 1};
    fake.ScriptAssembly(kAssemblyCurve, 1, &curve);
    const LineStruct line{1, 1, 1, 1, 0, 0, 10, 0};
    // Goes to the curve assembly, the one scripted last at this point; the circle and second line
    // below go to the sheet.
    fake.ScriptFeature("LINE", 10, &line);
    SheetStruct sheet{};
    std::strcpy(sheet.name, "sheet");
    fake.ScriptAssembly(kAssemblySheet, 1, &sheet);
    const CircleStruct circle{1, 2, 1, 1, 5, 5, 2.5};
    fake.ScriptFeature("CIRCLE", 20, &circle);
    fake.ScriptFeature("LINE", 30, &line);

    char author[kTextSize], organization[kTextSize], translator[kTextSize], version[kTextSize];
    ASSERT_EQ(fake.SXFopen_part21("D0PL001Z.SFC", kAccessRead, 1e-6, 1e-6, 0, 2, 1, author,
                                  organization, translator, version),
              0);
    EXPECT_STREQ(author, "設計");
    const auto read = testing::ReadWholeFile(fake);
    // One layer, two assemblies and three features.
    ASSERT_EQ(read.size(), 6u);
    EXPECT_EQ(read[5].fields, "layer=1 color=1 type=1 line_width=1 start_x=0 start_y=0 end_x=10 end_y=0");
    fake.ScriptFailure(-40004, "壊れています");
    // The only layer may already be read: the waiting failure is answered before the table is
    // looked at.
    EXPECT_EQ(fake.SXFread_table(kTableLayer, &layer, nullptr), -40004);
    char ident[kMessageIdentSize], text[kMessageTextSize];
    int code = 0;
    EXPECT_EQ(fake.SXFPopMsg(ident, &code, text), 40004);
    EXPECT_STREQ(text, "壊れています");
    EXPECT_EQ(fake.SXFclose_part21(), 0);

    fake.SXFset_file_version_part21("3.1");
    ASSERT_EQ(fake.SXFopen_part21("OUT.SFC", kAccessWrite, 1e-5, 1e-11, 0.0001, 2, 1, author,
                                  organization, translator, nullptr),
              0);
    testing::WriteSampleDrawing(fake);
    // An unknown feature name is refused whatever the struct, and the refusal is recorded too.
    EXPECT_EQ(fake.SXFwrite_next_feature("CURVE", &line), -kMsgBadArgument);
    EXPECT_EQ(fake.SXFclose_part21(), 0);

    const std::string golden = std::string(VT_TESTDATA_DIR) + "/recording.golden";
    // With the variable set, the file is rewritten first and the comparison below reads back what
    // was just written. Binary mode keeps line ends identical on every platform.
    if (std::getenv("VT_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << fake.Record();
    std::ifstream in(golden, std::ios::binary);
    std::ostringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(fake.Record(), expected.str());
}

}  // namespace
}  // namespace platform::sxf
