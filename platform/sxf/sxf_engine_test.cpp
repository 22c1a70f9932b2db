#include "platform/sxf/sxf_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include "platform/files/durable_batch.h"
#include "platform/files/kill_testing.h"
#include "platform/sxf/ap202_reader.h"
#include "platform/sxf/ap202_texts.h"
#include "platform/sxf/item_types.h"
#include "platform/sxf/struct_helpers.h"
#include "platform/sxf/struct_text.h"
#include "platform/sxf/sxf_messages.h"
#include "platform/sxf/sxf_structs.h"
#include "platform/sxf/sxf_testing.h"
#include "platform/text/std_regex.h"

namespace platform::sxf {
namespace {

namespace fs = std::filesystem;
using testing::ItemLines;
using testing::ReadWholeFile;
using testing::WriteSampleDrawing;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class SxfEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") /
                  ("sxf_engine_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    int OpenWrite(SxfEngine& engine, const std::string& path, int mode = kFeatureModeFile) {
        engine.SetTimeStamp("2026-12-28T09:30:00");
        char author[kTextSize] = "設計者";
        char organization[kTextSize] = "ORG";
        char translator[kTextSize] = "Tarmelin Translator";
        return engine.SXFopen_part21(path.c_str(), kAccessWrite, 0.00001, 1e-11, 0.0001, 2, mode,
                                     author, organization, translator, nullptr);
    }
    // Opened for writing with its sheet written, ready for features: 1, the sheet's id.
    int OpenWithSheet(SxfEngine& engine, const std::string& path, int mode = kFeatureModeFile) {
        if (const int r = OpenWrite(engine, path, mode); r != 0) return r;
        SheetStruct sheet{};
        std::strcpy(sheet.name, "sheet");
        return engine.SXFwrite_assembly_name(kAssemblySheet, &sheet);
    }
    int OpenRead(SxfEngine& engine, const std::string& path, int mode = kFeatureModeFile) {
        char author[kTextSize] = {}, organization[kTextSize] = {}, translator[kTextSize] = {}, version[kTextSize] = {};
        const int result = engine.SXFopen_part21(path.c_str(), kAccessRead, 1e-6, 1e-6, 0, 2, mode,
                                                 author, organization, translator, version);
        header_ = {author, organization, translator, version};
        return result;
    }
    // The sample drawing written to `name`; what was written.
    std::vector<testing::WrittenItem> WriteSample(const std::string& name,
                                                  HeaderForm form = HeaderForm::Library,
                                                  int mode = kFeatureModeFile,
                                                  files::DurableBatch* batch = nullptr) {
        SxfEngine engine;
        engine.SetHeaderForm(form);
        engine.SetDurableBatch(batch);
        EXPECT_EQ(OpenWrite(engine, PathOf(name), mode), 0);
        auto items = WriteSampleDrawing(engine);
        EXPECT_EQ(engine.Close(), 0);
        return items;
    }
    // An AP202 file of the data section's instances, under a minimal header.
    void WriteAp202(const std::string& name, const std::string& data) {
        WriteBytes(folder_ / name,
                   "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('SCADEC level2 AP202_mode'),'2;1');\n"
                   "FILE_NAME('a','t',(''),(''),'x$$3.1','','');\nFILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\n"
                   "ENDSEC;\nDATA;\n" +
                       data + "ENDSEC;\nEND-ISO-10303-21;\n");
    }
    std::string PopText(SxfLibrary& library) {
        char ident[kMessageIdentSize] = {}, text[kMessageTextSize] = {};
        int code = 0;
        if (library.PopMsg(ident, &code, text) <= kNoMessage) return {};
        return std::string(ident) + ": " + text;
    }
    // The lines of the drawing `write` writes to `name` in each mode (SFC, then P21), as read
    // back; every item read must read.
    template <class Write>
    std::array<std::string, 2> WrittenInBothModes(const std::string& name, const Write& write) {
        std::array<std::string, 2> lines;
        for (int mode : {kFeatureModeFile, kAp202ModeFile}) {
            const std::string file = name + (mode == kFeatureModeFile ? ".SFC" : ".P21");
            {
                SxfEngine engine;
                EXPECT_EQ(OpenWrite(engine, PathOf(file), mode), 0);
                write(engine);
                EXPECT_EQ(engine.Close(), 0) << PopText(engine);
            }
            SxfEngine engine;
            EXPECT_EQ(OpenRead(engine, PathOf(file), mode), 0) << PopText(engine);
            const auto items = ReadWholeFile(engine);
            for (const auto& item : items) EXPECT_GT(item.result, 0) << file << " " << item.fields;
            lines[mode - 1] = ItemLines(items);
        }
        return lines;
    }
    // Opens the AP202 file past its sheet.
    void OpenPastSheet(SxfEngine& engine, const std::string& name) {
        ASSERT_EQ(OpenRead(engine, PathOf(name), kAp202ModeFile), 0) << PopText(engine);
        void* data = nullptr;
        int end = 0;
        ASSERT_EQ(engine.SXFread_assembly_name_AP202(kAssemblySheet, &data, &end), 1);
        EXPECT_EQ(DescribeItem(Item::Sheet, data), "name='sheet' type=3 orient=1 x=0 y=0");
        engine.SXFdelete_assembly_AP202(kAssemblySheet, data);
    }
    // Opens the AP202 file past its sheet; then each next feature must fail with the
    // message, in turn.
    void ExpectFeatureFaults(SxfEngine& engine, const std::string& name, std::initializer_list<const char*> messages) {
        OpenPastSheet(engine, name);
        if (::testing::Test::HasFatalFailure()) return;
        void* data = nullptr;
        int end = 0;
        char feature[kFeatureNameSize];
        for (const char* message : messages) {
            EXPECT_EQ(engine.SXFread_next_feature_AP202(feature, &data, &end), -kMsgBadFeature) << message;
            EXPECT_THAT(PopText(engine), ::testing::HasSubstr(message));
        }
    }

    // Row k's text with "@" as k + 1: a table's row k takes the instances #k1 to #k7.
    static std::string Numbered(std::string text, std::size_t row) {
        for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, std::to_string(row + 1));
        return text;
    }
    // An AP202 file of black continuous lines, each row's instances ending in its
    // occurrence #@7 on the sheet in turn; then each must read as the line from (1.5, -2)
    // to (3, 4), or fail with its row's message where one is given.
    void ExpectLinesOrFaults(const std::string& name, const std::vector<std::string>& rows,
                             const std::vector<const char*>& faults) {
        std::string data =
            "#1=DRAUGHTING_PRE_DEFINED_COLOUR('black');\n#2=DRAUGHTING_PRE_DEFINED_CURVE_FONT('continuous');\n"
            "#3=CURVE_STYLE('',#2,POSITIVE_LENGTH_MEASURE(0.13),#1);\n#4=PRESENTATION_STYLE_ASSIGNMENT((#3));\n";
        std::string members;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            data += Numbered(rows[k], k);
            members += Numbered("#@7,", k);
        }
        WriteAp202(name, data + "#900=PLANAR_BOX('',0.,0.,#901);\n#901=AXIS2_PLACEMENT_2D('',#12,$);\n"
                                "#902=DRAWING_SHEET_REVISION('A3_horizontal',(" + members + "#900),#903,'sheet');\n"
                                "#903=(GEOMETRIC_REPRESENTATION_CONTEXT(2)REPRESENTATION_CONTEXT('',''));\n");
        SxfEngine engine;
        ASSERT_NO_FATAL_FAILURE(OpenPastSheet(engine, name));
        void* feature = nullptr;
        int end = 0;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            char type[kFeatureNameSize];
            const int id = engine.SXFread_next_feature_AP202(type, &feature, &end);
            if (*faults[k] != 0) {
                EXPECT_EQ(id, -kMsgBadFeature) << k;
                EXPECT_THAT(PopText(engine), ::testing::HasSubstr(Numbered(faults[k], k))) << k;
                continue;
            }
            ASSERT_EQ(id, std::stoi(Numbered("@7", k))) << k << " " << PopText(engine);
            EXPECT_EQ(DescribeItem(Item::Line, feature),
                      "layer=0 color=1 type=1 line_width=1 start_x=1.5 start_y=-2 end_x=3 end_y=4") << k;
            engine.SXFdelete_feature_AP202(type, feature);
        }
        EXPECT_EQ(end, 1);
    }

    fs::path folder_;
    std::vector<std::string> header_;
};

// Every table, assembly kind and feature type comes back as it was written, with the
// same codes and ids (hatch boundaries name the same composite curves).
TEST_F(SxfEngineTest, WriteThenReadGivesEqualStructs) {
    const auto written = WriteSample("ALL.SFC");
    for (const auto& item : written) EXPECT_GT(item.result, 0) << item.name << " " << item.fields;

    SxfEngine engine;
    ASSERT_EQ(OpenRead(engine, PathOf("ALL.SFC")), 0) << PopText(engine);
    EXPECT_EQ(header_, (std::vector<std::string>{"設計者", "ORG", "Tarmelin Translator", "3.1"}));
    const auto read = ReadWholeFile(engine);
    EXPECT_EQ(ItemLines(read), ItemLines(written));
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i].result, written[i].result) << ItemLines({read[i]});
    EXPECT_EQ(engine.Close(), 0);
    EXPECT_EQ(engine.PopMsg(nullptr, nullptr, nullptr), kNoMessage);
}

// A hatch in an SFC file names each boundary by the curve's instance number or by its
// place among the composite curves before the hatch (as the output library writes it): an
// instance number of a curve is that curve, whatever curve has that place.
TEST_F(SxfEngineTest, SfcHatchNamesItsCurvesByInstanceOrByPlace) {
    const std::string head =
        "ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');\r\n"
        "FILE_NAME('a','t',(''),(''),'x$$3.1','','');\r\nENDSEC;\r\nDATA;\r\n";
    auto block = [](int n, const std::string& feature) {
        return "/*SXF\r\n#" + std::to_string(n) + " = " + feature + "\r\nSXF*/\r\n";
    };
    const std::string line = "line_feature('1','1','1','1','0','0','1','1')";
    const std::string curve = "composite_curve_org_feature('1','1','1','1')";
    // Curves #5 (id 1) and #30 (id 2) before the sheet's hatches, #220 (id 3) after the sheet.
    struct Row {
        const char* boundaries;  // outer id, inner count, inner ids
        const char* read;        // out_id and in_id as read, or the message
    };
    const Row rows[] = {
        {"'1','0','()'", "out_id=1 number=0 in_id=()"},
        {"'2','1','(1)'", "out_id=2 number=1 in_id=(1)"},
        {"'30','1','(5)'", "out_id=2 number=1 in_id=(1)"},
        {"'5','1','(220)'", "out_id=1 number=1 in_id=(3)"},
        {"'3','0','()'", "境界の複合曲線がありません"},
        {"'0','0','()'", "境界の複合曲線がありません"},
        {"'1','1','(10)'", "境界の複合曲線がありません"},
        {"'-1','0','()'", "境界の複合曲線がありません"},
    };
    std::string data = head + block(1, line) + block(5, curve) + block(10, line) + block(30, curve);
    int n = 100;
    for (const Row& row : rows)
        data += block(n++, std::string("fill_area_style_colour_feature('1','2',") + row.boundaries + ")");
    data += block(200, "drawing_sheet_feature(\\'s\\','1','1','0','0')") + block(210, line) + block(220, curve) +
            "ENDSEC;\r\nEND-ISO-10303-21;\r\n";
    WriteBytes(folder_ / "HATCH.SFC", data);
    SxfEngine engine;
    ASSERT_EQ(OpenRead(engine, PathOf("HATCH.SFC")), 0) << PopText(engine);
    void* assembly = nullptr;
    int end = 0;
    ASSERT_EQ(engine.SXFread_assembly_name(kAssemblySheet, &assembly, &end), 1);
    engine.SXFdelete_assembly(kAssemblySheet, assembly);
    for (const Row& row : rows) {
        char name[kFeatureNameSize];
        void* feature = nullptr;
        const int id = engine.SXFread_next_feature(name, &feature, &end);
        if (feature == nullptr) {
            EXPECT_EQ(id, -kMsgNoCurve) << row.boundaries;
            EXPECT_THAT(PopText(engine), ::testing::HasSubstr(row.read)) << row.boundaries;
            continue;
        }
        EXPECT_THAT(DescribeItem(Item::FillAreaStyleColour, feature), ::testing::HasSubstr(row.read))
            << row.boundaries;
        engine.SXFdelete_feature(name, feature);
    }
}

// In AP202 mode every kind, table and assembly reads back as in feature mode (hatches
// naming their composite curves, texts with trail bytes 0x5C, a placed symbol).
TEST_F(SxfEngineTest, Ap202WriteThenReadEqualsFeatureMode) {
    const auto written = WriteSample("ALL.P21", HeaderForm::Library, kAp202ModeFile);
    for (const auto& item : written) EXPECT_GT(item.result, 0) << item.name << " " << item.fields;
    SxfEngine engine;
    ASSERT_EQ(OpenRead(engine, PathOf("ALL.P21"), kAp202ModeFile), 0) << PopText(engine);
    EXPECT_EQ(header_, (std::vector<std::string>{"設計者", "ORG", "Tarmelin Translator", "3.1"}));
    const auto read = ReadWholeFile(engine);
    EXPECT_EQ(ItemLines(read), ItemLines(written));
    EXPECT_EQ(engine.Close(), 0);
    // Each mode refuses the other's files.
    SxfEngine other;
    EXPECT_EQ(OpenRead(other, PathOf("ALL.P21"), kFeatureModeFile), -kMsgWrongMode);
    WriteSample("ALL.SFC");
    EXPECT_EQ(OpenRead(other, PathOf("ALL.SFC"), kAp202ModeFile), -kMsgWrongMode);
}

// Asked for the mode its header names, the engine opens a file in that mode, also when
// a long comment puts the mode word past the first 510 bytes; a file asked for in the
// other mode is still refused, and a file being written needs its mode.
TEST_F(SxfEngineTest, OpensInTheModeItsHeaderNames) {
    for (int mode : {kFeatureModeFile, kAp202ModeFile}) {
        const std::string name = mode == kFeatureModeFile ? "FAR.SFC" : "FAR.P21";
        const auto written = WriteSample(name, HeaderForm::Scadec, mode);
        std::string bytes = ReadBytes(PathOf(name));
        bytes.insert(bytes.find("HEADER;") + 7, "\r\n/*" + std::string(600, ' ') + "*/");
        ASSERT_GT(bytes.find(mode == kFeatureModeFile ? "feature_mode" : "AP202_mode"), 510u);
        WriteBytes(PathOf(name), bytes);
        SxfEngine engine;
        ASSERT_EQ(OpenRead(engine, PathOf(name), kModeOfHeader), 0) << PopText(engine);
        EXPECT_EQ(engine.Mode(), mode);
        EXPECT_EQ(ItemLines(ReadWholeFile(engine)), ItemLines(written)) << mode;
        EXPECT_EQ(engine.Close(), 0);
        SxfEngine other;
        EXPECT_EQ(OpenRead(other, PathOf(name), mode == kFeatureModeFile ? kAp202ModeFile : kFeatureModeFile),
                  -kMsgWrongMode);
    }
    // A header that names no mode is read in feature mode.
    WriteBytes(PathOf("NONE.SFC"), "ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('SCADEC level2'),'2;1');\r\n"
                                   "FILE_NAME('a','t',(''),(''),'x$$3.1','','');\r\n"
                                   "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\r\nENDSEC;\r\nDATA;\r\n"
                                   "ENDSEC;\r\nEND-ISO-10303-21;\r\n");
    SxfEngine none;
    ASSERT_EQ(OpenRead(none, PathOf("NONE.SFC"), kModeOfHeader), 0) << PopText(none);
    EXPECT_EQ(none.Mode(), kFeatureModeFile);
    SxfEngine writer;
    EXPECT_EQ(OpenWrite(writer, PathOf("W.SFC"), kModeOfHeader), -kMsgModeUnavailable);
}

// A reference cycle, a missing instance, an instance of the wrong type, a list shorter
// than its values and a value of the wrong kind in an occurrence, a point or a trimmed
// curve each fail that feature's read with a message; the next one reads.
TEST_F(SxfEngineTest, Ap202FaultsFailOneFeatureEach) {
    WriteAp202("FAULTS.P21",
                              "#1=DRAUGHTING_PRE_DEFINED_COLOUR('black');\n"
               "#2=DRAUGHTING_PRE_DEFINED_CURVE_FONT('continuous');\n"
               "#3=CURVE_STYLE('',#2,POSITIVE_LENGTH_MEASURE(0.13),#1);\n"
               "#4=PRESENTATION_STYLE_ASSIGNMENT((#3));\n"
               "#5=CARTESIAN_POINT('',(0.,0.));\n#6=CARTESIAN_POINT('',(1.,1.));\n"
               "#7=DIRECTION('',(1.,0.));\n#8=VECTOR('',#7,1.);\n#9=LINE('',#5,#8);\n"
               "#10=TRIMMED_CURVE('',#9,(#5),(#6),.T.,.CARTESIAN.);\n"
               "#11=ANNOTATION_CURVE_OCCURRENCE('',(#4),#10);\n"
               "#20=LINE('',#5,#21);\n#21=TRIMMED_CURVE('',#20,(#5),(#6),.T.,.CARTESIAN.);\n"
               "#22=ANNOTATION_CURVE_OCCURRENCE('',(#4),#21);\n"
               "#30=ANNOTATION_CURVE_OCCURRENCE('',(#4),#999);\n"
               "#40=ANNOTATION_CURVE_OCCURRENCE('',(#4),#5);\n"
               "#50=CARTESIAN_POINT('',(2.));\n#51=TRIMMED_CURVE('',#9,(#50),(#6),.T.,.CARTESIAN.);\n"
               "#52=ANNOTATION_CURVE_OCCURRENCE('',(#4),#51);\n"
               "#60=CARTESIAN_POINT('',(3.,'y'));\n#61=TRIMMED_CURVE('',#9,(#60),(#6),.T.,.CARTESIAN.);\n"
               "#62=ANNOTATION_CURVE_OCCURRENCE('',(#4),#61);\n"
               "#71=TRIMMED_CURVE('',#9,(#5),(#6),'T',.CARTESIAN.);\n#72=ANNOTATION_CURVE_OCCURRENCE('',(#4),#71);\n"
               "#81=ANNOTATION_CURVE_OCCURRENCE('',#4,#10);\n"
               "#90=PLANAR_BOX('',0.,0.,#95);\n#95=AXIS2_PLACEMENT_2D('',#5,#7);\n"
               "#100=DRAWING_SHEET_REVISION('A3_horizontal',(#22,#30,#40,#52,#62,#72,#81,#11,#90),#200,'sheet');\n"
               "#200=(GEOMETRIC_REPRESENTATION_CONTEXT(2)REPRESENTATION_CONTEXT('',''));\n");
    SxfEngine engine;
    ExpectFeatureFaults(engine, "FAULTS.P21",
                        {"#20 から #21 への参照が循環しています",
                         "#30 が指すインスタンス #999 がありません",
                         "#5: 曲線の種類 CARTESIAN_POINT は読めません",
                         "#50: 属性が 1 個しかありません",
                         "#60 の属性 2 が実数ではありません",
                         "#71 の属性 5 が列挙値ではありません",
                         "#81 の属性 2 がリストではありません"});
    void* data = nullptr;
    int end = 0;
    char name[kFeatureNameSize];
    EXPECT_EQ(engine.SXFread_next_feature_AP202(name, &data, &end), 11);
    EXPECT_STREQ(name, "LINE");
    EXPECT_EQ(DescribeItem(Item::Line, data),
              "layer=0 color=1 type=1 line_width=1 start_x=0 start_y=0 end_x=1 end_y=1");
    engine.SXFdelete_feature_AP202(name, data);
    EXPECT_EQ(end, 1);
}

// Keywords are told apart to the byte: a name that differs from the one expected in its
// first, a middle or its last byte, or that is one byte longer, is another type, for short
// names and long ones alike.
TEST_F(SxfEngineTest, Ap202KeywordsDifferingInOneByteAreOtherTypes) {
    WriteAp202("NAMES.P21",
               "#1=DRAUGHTING_PRE_DEFINED_COLOUR('black');\n"
               "#2=DRAUGHTING_PRE_DEFINED_CURVE_FONT('continuous');\n"
               "#3=CURVE_STYLE('',#2,POSITIVE_LENGTH_MEASURE(0.13),#1);\n"
               "#4=PRESENTATION_STYLE_ASSIGNMENT((#3));\n"
               "#5=CARTESIAN_POINT('',(0.,0.));\n#6=CARTESIAN_POINT('',(1.,1.));\n"
               "#7=DIRECTION('',(1.,0.));\n#8=VECTOR('',#7,1.);\n#9=LINE('',#5,#8);\n"
               "#10=TRIMMED_CURVE('',#9,(#5),(#6),.T.,.CARTESIAN.);\n"
               "#11=ANNOTATION_CURVE_OCCURRENCF('',(#4),#10);\n"
               "#12=ANNOTATION_CURVE_OCCURRENCE('',(#4),#10);\n"
               "#21=TRIMMED_CURVF('',#9,(#5),(#6),.T.,.CARTESIAN.);\n#22=ANNOTATION_CURVE_OCCURRENCE('',(#4),#21);\n"
               "#30=LINF('',#5,#8);\n#31=TRIMMED_CURVE('',#30,(#5),(#6),.T.,.CARTESIAN.);\n"
               "#32=ANNOTATION_CURVE_OCCURRENCE('',(#4),#31);\n"
               "#40=CARTESIAN_POINU('',(2.,2.));\n#41=TRIMMED_CURVE('',#9,(#40),(#6),.T.,.CARTESIAN.);\n"
               "#42=ANNOTATION_CURVE_OCCURRENCE('',(#4),#41);\n"
               "#50=XARTESIAN_POINT('',(2.,2.));\n#51=TRIMMED_CURVE('',#9,(#50),(#6),.T.,.CARTESIAN.);\n"
               "#52=ANNOTATION_CURVE_OCCURRENCE('',(#4),#51);\n"
               "#60=CARTESIAN_PXINT('',(2.,2.));\n#61=TRIMMED_CURVE('',#9,(#60),(#6),.T.,.CARTESIAN.);\n"
               "#62=ANNOTATION_CURVE_OCCURRENCE('',(#4),#61);\n"
               "#70=CARTESIAN_POINTS('',(2.,2.));\n#71=TRIMMED_CURVE('',#9,(#70),(#6),.T.,.CARTESIAN.);\n"
               "#72=ANNOTATION_CURVE_OCCURRENCE('',(#4),#71);\n"
               "#90=PLANAR_BOX('',0.,0.,#95);\n#95=AXIS2_PLACEMENT_2D('',#5,#7);\n"
               "#100=DRAWING_SHEET_REVISION('A3_horizontal',(#11,#22,#32,#42,#52,#62,#72,#12,#90),#200,'sheet');\n"
               "#200=(GEOMETRIC_REPRESENTATION_CONTEXT(2)REPRESENTATION_CONTEXT('',''));\n");
    SxfEngine engine;
    ExpectFeatureFaults(engine, "NAMES.P21",
                        {"#11: ANNOTATION_CURVE_OCCURRENCF はフィーチャではありません",
                         "#21: 曲線の種類 TRIMMED_CURVF は読めません",
                         "#31: 曲線の種類 TRIMMED_CURVE は読めません",
                         "#40 は CARTESIAN_POINT ではありません (CARTESIAN_POINU)",
                         "#50 は CARTESIAN_POINT ではありません (XARTESIAN_POINT)",
                         "#60 は CARTESIAN_POINT ではありません (CARTESIAN_PXINT)",
                         "#70 は CARTESIAN_POINT ではありません (CARTESIAN_POINTS)"});
    void* data = nullptr;
    int end = 0;
    char name[kFeatureNameSize];
    ASSERT_EQ(engine.SXFread_next_feature_AP202(name, &data, &end), 12) << PopText(engine);
    EXPECT_EQ(DescribeItem(Item::Line, data),
              "layer=0 color=1 type=1 line_width=1 start_x=0 start_y=0 end_x=1 end_y=1");
    engine.SXFdelete_feature_AP202(name, data);
}

// A curve keyword of five to seven bytes that differs from CIRCLE or ELLIPSE in its last
// byte, or in one before, is no circle or ellipse.
TEST_F(SxfEngineTest, Ap202CurveKeywordsDifferingInTheirLastBytesAreOtherTypes) {
    WriteAp202("CURVENAMES.P21",
               "#1=DRAUGHTING_PRE_DEFINED_COLOUR('black');\n"
               "#2=DRAUGHTING_PRE_DEFINED_CURVE_FONT('continuous');\n"
               "#3=CURVE_STYLE('',#2,POSITIVE_LENGTH_MEASURE(0.13),#1);\n"
               "#4=PRESENTATION_STYLE_ASSIGNMENT((#3));\n"
               "#5=CARTESIAN_POINT('',(0.,0.));\n#7=DIRECTION('',(1.,0.));\n#8=AXIS2_PLACEMENT_2D('',#5,#7);\n"
               "#11=CIRCLX('',#8,2.);\n#12=ANNOTATION_CURVE_OCCURRENCE('',(#4),#11);\n"
               "#21=CIRCXE('',#8,2.);\n#22=ANNOTATION_CURVE_OCCURRENCE('',(#4),#21);\n"
               "#31=ELLIPSX('',#8,2.,1.);\n#32=ANNOTATION_CURVE_OCCURRENCE('',(#4),#31);\n"
               "#41=ELLIPXE('',#8,2.,1.);\n#42=ANNOTATION_CURVE_OCCURRENCE('',(#4),#41);\n"
               "#51=CIRCLE('',#8,2.);\n#52=ANNOTATION_CURVE_OCCURRENCE('',(#4),#51);\n"
               "#90=PLANAR_BOX('',0.,0.,#95);\n#95=AXIS2_PLACEMENT_2D('',#5,#7);\n"
               "#100=DRAWING_SHEET_REVISION('A3_horizontal',(#12,#22,#32,#42,#52,#90),#200,'sheet');\n"
               "#200=(GEOMETRIC_REPRESENTATION_CONTEXT(2)REPRESENTATION_CONTEXT('',''));\n");
    SxfEngine engine;
    ExpectFeatureFaults(engine, "CURVENAMES.P21",
                        {"#11: 曲線の種類 CIRCLX は読めません", "#21: 曲線の種類 CIRCXE は読めません",
                         "#31: 曲線の種類 ELLIPSX は読めません", "#41: 曲線の種類 ELLIPXE は読めません"});
    void* data = nullptr;
    int end = 0;
    char name[kFeatureNameSize];
    ASSERT_EQ(engine.SXFread_next_feature_AP202(name, &data, &end), 52) << PopText(engine);
    EXPECT_STREQ(name, "CIRCLE");
    engine.SXFdelete_feature_AP202(name, data);
}

// A line reads the same whether its point, trimmed curve and occurrence stand in the
// writers' layout or in any other the format allows: spaces, comments, other names,
// exponents, signs, leading zeros, parameters more or fewer; a fault says the same.
TEST_F(SxfEngineTest, Ap202LineReadsTheSameInEveryLayout) {
    struct Row {
        const char* point;     // CARTESIAN_POINT, the start
        const char* trimmed;   // TRIMMED_CURVE of the LINE #@5 from #@1 to #@2
        const char* occurrence;
        const char* fault;  // the message; empty: the line from (1.5, -2) to (3, 4)
    };
    const Row rows[] = {
        {"('',(1.5,-2.))", "('',#@5,(#@1),(#@2),.T.,.CARTESIAN.)", "('',(#4),#@6)", ""},
        {"( '',(1.5,-2.))", "('', #@5,(#@1),(#@2),.T.,.CARTESIAN.)", "('',( #4),#@6)", ""},
        {"('',(1.5 ,-2.)) ", "('',#@5,(#@1),(#@2),.F.,.CARTESIAN.)", "('',(#4),#@6 )", ""},
        {"('',(/*x*/1.5,-2.))", "('',#@5,(#@1),(#@2),.T.)", "('s',(#4),#@6)", ""},
        {"('',(15.E-1,-2.))", "('',#0@5,(#00@1),(#@2),.F.)", "('',(#04),#@6,$)", ""},
        {"('',(+1.5,-2.0))", "('t',#@5,(#@1),(#@2),.T.,.CARTESIAN.)", "('',(#4),#0@6)", ""},
        {"('',(1.5,-2.))", "('',#00000@5,(#000000@1),(#0000000@2),.T.,.CARTESIAN.)", "('',(#000004),#0000@6)", ""},
        {"('p',(1.5,-2.,7.))", "('',#@5,(#@1),(#@2),.TRUE.,.CARTESIAN.)", "('',(#4,#4),#@6)", ""},
        {"('',(1.5,-2.))\n", "('',#@5,(PARAMETER_VALUE(0.)),(#@2),.T.,.CARTESIAN.)", "('',(#4),#@6)",
         "#@6: 線分の端点がありません"},
        {"('',(1.5,'y'))", "('',#@5,(#@1),(#@2),.T.,.CARTESIAN.)", "('',(#4),#@6)", "#@1 の属性 2 が実数ではありません"},
        {"('',(1.5))", "('',#@5,(#@1),(#@2),.T.,.CARTESIAN.)", "('',(#4),#@6)", "#@1: 属性が 1 個しかありません"},
        {"('',(1.5,-2.))", "('',#@5,(#@1),(#@2),'T',.CARTESIAN.)", "('',(#4),#@6)", "#@6 の属性 5 が列挙値ではありません"},
        {"('',(1.5,-2.))", "('',#@5,(#@1),(#@2),.T.,.CARTESIAN.)", "('',#4,#@6)", "#@7 の属性 2 がリストではありません"},
        {"('',(1.5,-2.))", "('',#@5,(#@1),(#@9),.T.,.CARTESIAN.)", "('',(#4),#@6)", "#@6 が指すインスタンス #@9 がありません"},
        // A number past INT32_MAX, which no instance has, is named as it is written.
        {"('',(1.5,-2.))", "('',#@5,(#@1),(#99999999999),.T.,.CARTESIAN.)", "('',(#4),#@6)",
         "#@6 が指すインスタンス #99999999999 がありません"},
        {"('',(1.5,-2.))", "('',#@5,(#@1),(#@2),.T.,.CARTESIAN.)", "('',(#4),#4294967295)",
         "#@7 が指すインスタンス #4294967295 がありません"},
    };
    std::vector<std::string> lines;
    std::vector<const char*> faults;
    for (const Row& row : rows) {
        lines.push_back("#@1=CARTESIAN_POINT" + std::string(row.point) + ";\n#@2=CARTESIAN_POINT('',(3.,4.));\n"
                        "#@3=DIRECTION('',(1.,0.));\n#@4=VECTOR('',#@3,1.);\n#@5=LINE('',#@1,#@4);\n"
                        "#@6=TRIMMED_CURVE" + row.trimmed + ";\n#@7=ANNOTATION_CURVE_OCCURRENCE" + row.occurrence +
                        ";\n");
        faults.push_back(row.fault);
    }
    ExpectLinesOrFaults("LAYOUTS.P21", lines, faults);
}

// A line whose occurrence is a complex instance reads the same in the layout this writer
// and the output library give it (one partial value a CR LF line, names '' or ' ') and in
// any other: LF, one line, spaces, the parts in another order; a fault says the same.
TEST_F(SxfEngineTest, Ap202ComplexLineReadsTheSameInEveryLayout) {
    struct Row {
        const char* occurrence;  // of the style #4 and the trimmed curve #@6
        const char* fault;       // the message; empty: the line from (1.5, -2) to (3, 4)
    };
    const Row rows[] = {
        {"(\r\nANNOTATION_CURVE_OCCURRENCE()\r\nANNOTATION_OCCURRENCE()\r\nDRAUGHTING_ANNOTATION_OCCURRENCE()\r\n"
         "GEOMETRIC_REPRESENTATION_ITEM()\r\nREPRESENTATION_ITEM('')\r\nSTYLED_ITEM((#4),#@6)\r\n)", ""},
        {"(\r\nANNOTATION_CURVE_OCCURRENCE()\r\nANNOTATION_OCCURRENCE()\r\nDRAUGHTING_ANNOTATION_OCCURRENCE()\r\n"
         "GEOMETRIC_REPRESENTATION_ITEM()\r\nREPRESENTATION_ITEM(' ')\r\nSTYLED_ITEM((#4),#@6)\r\n)", ""},
        {"(\nANNOTATION_CURVE_OCCURRENCE()\nANNOTATION_OCCURRENCE()\nDRAUGHTING_ANNOTATION_OCCURRENCE()\n"
         "GEOMETRIC_REPRESENTATION_ITEM()\nREPRESENTATION_ITEM('')\nSTYLED_ITEM((#4),#@6)\n)", ""},
        {"(ANNOTATION_CURVE_OCCURRENCE()ANNOTATION_OCCURRENCE()DRAUGHTING_ANNOTATION_OCCURRENCE()"
         "GEOMETRIC_REPRESENTATION_ITEM()REPRESENTATION_ITEM('')STYLED_ITEM((#4),#@6))", ""},
        {"( ANNOTATION_CURVE_OCCURRENCE ( ) STYLED_ITEM ( ( #4 ) , #@6 ) REPRESENTATION_ITEM ( 'x' ) )", ""},
        {"(ANNOTATION_CURVE_OCCURRENCE()ANNOTATION_OCCURRENCE()REPRESENTATION_ITEM('')STYLED_ITEM((#4),#@6))", ""},
        {"(\r\nANNOTATION_CURVE_OCCURRENCE()\r\nANNOTATION_OCCURRENCE()\r\nDRAUGHTING_ANNOTATION_OCCURRENCE()\r\n"
         "GEOMETRIC_REPRESENTATION_ITEM()\r\nREPRESENTATION_ITEM('')\r\nSTYLED_ITEM((#4),#@9)\r\n)",
         "#@7 が指すインスタンス #@9 がありません"},
        {"(\r\nANNOTATION_CURVE_OCCURRENCE()\r\nANNOTATION_OCCURRENCE()\r\nDRAUGHTING_ANNOTATION_OCCURRENCE()\r\n"
         "GEOMETRIC_REPRESENTATION_ITEM()\r\nREPRESENTATION_ITEM('')\r\nSTYLED_ITEM(#4,#@6)\r\n)",
         "#@7 の属性 2 がリストではありません"},
        {"(ANNOTATION_CURVE_OCCURRENCE()REPRESENTATION_ITEM(''))", "#@7: 属性が 1 個しかありません"},
    };
    std::vector<std::string> lines;
    std::vector<const char*> faults;
    for (const Row& row : rows) {
        lines.push_back("#@1=CARTESIAN_POINT(' ',(1.5,-2.));\n#@2=CARTESIAN_POINT('',(3.,4.));\n"
                        "#@3=DIRECTION('',(1.,0.));\n#@4=VECTOR('',#@3,1.);\n#@5=LINE('',#@1,#@4);\n"
                        "#@6=TRIMMED_CURVE(' ',#@5,(#@1),(#@2),.T.,.CARTESIAN.);\n#@7=" +
                        std::string(row.occurrence) + ";\n");
        faults.push_back(row.fault);
    }
    ExpectLinesOrFaults("COMPLEX.P21", lines, faults);
}

// A line whose style is known from the feature before still fails on a fault in the
// instances that only lead to what it reads (the line's vector and direction, the trimmed
// curve's last parameters): a reference to a missing instance or one back up the chain.
TEST_F(SxfEngineTest, Ap202LineOfAKnownStyleFailsOnWhatItsChainPasses) {
    struct Row {
        const char* line;       // LINE from #@1 along #@4
        const char* vector;     // VECTOR of the DIRECTION #@3
        const char* direction;
        const char* trimmed;    // TRIMMED_CURVE of the LINE #@5 from #@1 to #@2
        const char* fault;      // the message; empty: the line from (1.5, -2) to (3, 4)
    };
    const Row rows[] = {
        {"('',#@1,#@4)", "('',#@3,1.)", "('',(1.,0.))", "('',#@5,(#@1),(#@2),.T.,.CARTESIAN.)", ""},
        {"('',#@1,#@4)", "('',#@3,21)", "('',(1.E0,-0.5e+1))", "('',#@5,(#@1),(#@2),.F.)", ""},
        // What the line refers to is only walked: any layout, or another instance, reads the same.
        {"('',#@1,#@4)", "( 'v',#@3 ,1.E0)", "('d',(1.,0.),'x')", "('',#@5,(#@1),(#@2),.T.,.CARTESIAN.)", ""},
        {"('',#@3,#@4,#@2)", "('',#@3,1.)", "('',(1.,0.))", "('',#@5,(#@1),(#@2),.T.,.CARTESIAN.)", ""},
        {"('',#@1,#@9)", "('',#@3,1.)", "('',(1.,0.))", "('',#@5,(#@1),(#@2),.T.,.CARTESIAN.)",
         "#@5 が指すインスタンス #@9 がありません"},
        {"('',#@1,#@4,#@9)", "('',#@3,1.)", "('',(1.,0.))", "('',#@5,(#@1),(#@2),.T.,.CARTESIAN.)",
         "#@5 が指すインスタンス #@9 がありません"},
        {"('',#@1,#@4)", "('',#@9,1.)", "('',(1.,0.))", "('',#@5,(#@1),(#@2),.T.,.CARTESIAN.)",
         "#@4 が指すインスタンス #@9 がありません"},
        {"('',#@1,#@4)", "('',#@3,#@9)", "('',(1.,0.))", "('',#@5,(#@1),(#@2),.T.,.CARTESIAN.)",
         "#@4 が指すインスタンス #@9 がありません"},
        {"('',#@1,#@4)", "('',#@3,1.)", "('',(1.,0.),#@5)", "('',#@5,(#@1),(#@2),.T.,.CARTESIAN.)",
         "#@3 から #@5 への参照が循環しています"},
        {"('',#@1,#@4)", "('',#@3,1.)", "('',(1.,#@7))", "('',#@5,(#@1),(#@2),.T.,.CARTESIAN.)",
         "#@3 から #@7 への参照が循環しています"},
        {"('',#@1,#@4)", "('',#@3,1.)", "('',(1.,0.))", "('',#@5,(#@1),(#@2),.T.,#@9)",
         "#@6 が指すインスタンス #@9 がありません"},
        {"('',#@6,#@4)", "('',#@3,1.)", "('',(1.,0.))", "('',#@5,(#@1),(#@2),.T.,.CARTESIAN.)",
         "#@5 から #@6 への参照が循環しています"},
    };
    std::vector<std::string> lines;
    std::vector<const char*> faults;
    for (const Row& row : rows) {
        lines.push_back("#@1=CARTESIAN_POINT('',(1.5,-2.));\n#@2=CARTESIAN_POINT('',(3.,4.));\n#@3=DIRECTION" +
                        std::string(row.direction) + ";\n#@4=VECTOR" + row.vector + ";\n#@5=LINE" + row.line +
                        ";\n#@6=TRIMMED_CURVE" + row.trimmed + ";\n#@7=ANNOTATION_CURVE_OCCURRENCE('',(#4),#@6);\n");
        faults.push_back(row.fault);
    }
    ExpectLinesOrFaults("CHAINS.P21", lines, faults);
}

// A sheet's and a layer's lists of features read the same in the writers' layout, with
// line breaks in the list, and in any other: spaces, comments, escaped texts; a fault in
// either says the same and leaves the rest of the file readable.
TEST_F(SxfEngineTest, Ap202SheetAndLayerListsReadTheSameInEveryLayout) {
    struct Row {
        const char* sheet;  // DRAWING_SHEET_REVISION #100 of the lines #11, #12 and the box #90
        const char* layer;  // PRESENTATION_LAYER_ASSIGNMENT #110
        const char* sheetRead;  // its struct, members, error
        const char* layerRead;  // its struct and error, the layer code of each line
    };
    const Row rows[] = {
        {"('A3_horizontal',(#11,#12,#90),#200,'sheet')", "('L1','',(#11,#12))",
         "name='sheet' type=3 orient=1 x=7 y=5 | 11 12 | ", "name='L1' lflag=1 |  | 1 1"},
        {"('A3_horizontal',(#11,\n  #12,\r\n\t#90),#200,'sheet')", "('L1','',(#12,\n  #11))",
         "name='sheet' type=3 orient=1 x=7 y=5 | 11 12 | ", "name='L1' lflag=1 |  | 1 1"},
        {"( 'A3_horizontal',(#11,#12,#90 ),#200,'sheet')", "('L1','', (#11))",
         "name='sheet' type=3 orient=1 x=7 y=5 | 11 12 | ", "name='L1' lflag=1 |  | 1 0"},
        {"('A3_horizontal',(/*c*/#11,#12,#90),#200,'\\X2\\56F3\\X0\\')", "('L''1','',(#12))",
         "name='\\X2\\56F3\\X0\\' type=3 orient=1 x=7 y=5 | 11 12 | ", "name='L''1' lflag=1 |  | 0 1"},
        {"('A4_vertical',(#11,#90,#12),#200,'s2','x')", "('L1','',(#11,#99,#12),$)",
         "name='s2' type=4 orient=0 x=7 y=5 | 11 12 | ", "name='L1' lflag=1 |  | 1 1"},
        {"('A3_horizontal',(#11,#99,#90),#200,'sheet')", "('L1','',())",
         "name='sheet' type=3 orient=1 x=0 y=0 |  | #100 が指すインスタンス #99 がありません",
         "name='L1' lflag=1 |  | 0 0"},
        // Numbers with zeros before them, and one past INT32_MAX, which no instance has.
        {"('A3_horizontal',(#011,#0012,#90),#200,'sheet')", "('L1','',(#0012,#99999999999,#11))",
         "name='sheet' type=3 orient=1 x=7 y=5 | 11 12 | ", "name='L1' lflag=1 |  | 1 1"},
        {"('A3_horizontal',(#11,#99999999999,#90),#200,'sheet')", "('L1','',(#99999999999))",
         "name='sheet' type=3 orient=1 x=0 y=0 |  | #100 が指すインスタンス #2147483648 がありません",
         "name='L1' lflag=1 |  | 0 0"},
        {"('A9_horizontal',(#11),#200,'sheet')", "('L1','',(#11,5))",
         "name='' type=0 orient=0 x=0 y=0 |  | #100: 用紙サイズがわかりません",
         "name='L1' lflag=1 | #110 の属性 2 が参照ではありません | 1 0"},
        {"('A3_horizontal',(#11,'x',#90),#200,'sheet')", "('L1',(#11))",
         "name='sheet' type=3 orient=1 x=0 y=0 |  | #100 の属性 2 が参照ではありません",
         "name='L1' lflag=1 | #110: 属性が 2 個しかありません | 0 0"},
    };
    for (const Row& row : rows) {
        const std::string bytes =
            "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('SCADEC level2 AP202_mode'),'2;1');\n"
            "FILE_NAME('a','t',(''),(''),'x$$3.1','','');\nFILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\nENDSEC;\nDATA;\n"
            "#1=DRAUGHTING_PRE_DEFINED_COLOUR('black');\n#2=DRAUGHTING_PRE_DEFINED_CURVE_FONT('continuous');\n"
            "#3=CURVE_STYLE('',#2,POSITIVE_LENGTH_MEASURE(0.13),#1);\n#4=PRESENTATION_STYLE_ASSIGNMENT((#3));\n"
            "#5=CARTESIAN_POINT('',(0.,0.));\n#6=CARTESIAN_POINT('',(1.,1.));\n"
            "#7=DIRECTION('',(1.,0.));\n#8=VECTOR('',#7,1.);\n#9=LINE('',#5,#8);\n"
            "#10=TRIMMED_CURVE('',#9,(#5),(#6),.T.,.CARTESIAN.);\n"
            "#11=ANNOTATION_CURVE_OCCURRENCE('',(#4),#10);\n#12=ANNOTATION_CURVE_OCCURRENCE('',(#4),#10);\n"
            "#90=PLANAR_BOX('',7.,5.,#95);\n#95=AXIS2_PLACEMENT_2D('',#5,#7);\n"
            "#100=DRAWING_SHEET_REVISION" + std::string(row.sheet) + ";\n#110=PRESENTATION_LAYER_ASSIGNMENT" +
            row.layer + ";\n#200=(GEOMETRIC_REPRESENTATION_CONTEXT(2)REPRESENTATION_CONTEXT('',''));\n"
            "ENDSEC;\nEND-ISO-10303-21;\n";
        Ap202Reader reader;
        std::string error;
        std::size_t offset = 0;
        ASSERT_TRUE(reader.Open(bytes, error, offset)) << error;
        ASSERT_EQ(reader.Assemblies(kAssemblySheet).size(), 1u) << row.sheet;
        const Ap202Reader::Assembly& sheet = reader.Assemblies(kAssemblySheet)[0];
        std::string members;
        for (std::int64_t m : sheet.members) members += (members.empty() ? "" : " ") + std::to_string(m);
        EXPECT_EQ(DescribeItem(Item::Sheet, sheet.bytes.data()) + " | " + members + " | " + sheet.error, row.sheetRead)
            << row.sheet;
        ASSERT_EQ(reader.Table(kTableLayer).size(), 1u) << row.layer;
        const Ap202Reader::TableEntry& layer = reader.Table(kTableLayer)[0];
        std::string read = DescribeItem(Item::Layer, layer.bytes.data()) + " | " + layer.error + " |";
        for (std::int64_t line : {11, 12}) {
            Item item = Item::Count;
            bool replaced = false;
            void* data = reader.ReadFeature(line, item, error, replaced);
            ASSERT_NE(data, nullptr) << error;
            read += " " + std::to_string(static_cast<LineStruct*>(data)->layer);
            DeleteItemStruct(item, data);
        }
        EXPECT_EQ(read, row.layerRead) << row.layer;
    }
}

// A feature that reads a curve style assignment, known from the feature before, as
// another kind of style fails with the message of that style's type, and the next
// feature still gets the assignment's codes.
TEST_F(SxfEngineTest, Ap202StyleKnownFromAnEarlierFeatureReadsAsAnyOther) {
    WriteAp202("STYLES.P21",
               "#1=DRAUGHTING_PRE_DEFINED_COLOUR('red');\n"
               "#2=DRAUGHTING_PRE_DEFINED_CURVE_FONT('dashed');\n"
               "#3=CURVE_STYLE('',#2,POSITIVE_LENGTH_MEASURE(0.18),#1);\n"
               "#4=PRESENTATION_STYLE_ASSIGNMENT((#3));\n"
               "#5=CARTESIAN_POINT('',(0.,0.));\n#6=CARTESIAN_POINT('',(1.,1.));\n"
               "#7=DIRECTION('',(1.,0.));\n#8=VECTOR('',#7,1.);\n#9=LINE('',#5,#8);\n"
               "#10=TRIMMED_CURVE('',#9,(#5),(#6),.T.,.CARTESIAN.);\n"
               "#11=ANNOTATION_CURVE_OCCURRENCE('',(#4),#10);\n"
               "#12=ANNOTATION_CURVE_OCCURRENCE('',(#4),#10);\n"
               "#60=ANNOTATION_SYMBOL_OCCURRENCE('',(#4),#61);\n#61=DEFINED_SYMBOL('',#62,#63);\n"
               "#62=PRE_DEFINED_POINT_MARKER_SYMBOL('1');\n#63=SYMBOL_TARGET('',#95,1.,1.);\n"
               "#90=PLANAR_BOX('',0.,0.,#95);\n#95=AXIS2_PLACEMENT_2D('',#5,#7);\n"
               "#100=DRAWING_SHEET_REVISION('A3_horizontal',(#11,#60,#12,#90),#200,'sheet');\n"
               "#200=(GEOMETRIC_REPRESENTATION_CONTEXT(2)REPRESENTATION_CONTEXT('',''));\n");
    SxfEngine engine;
    ASSERT_EQ(OpenRead(engine, PathOf("STYLES.P21"), kAp202ModeFile), 0) << PopText(engine);
    void* data = nullptr;
    int end = 0;
    ASSERT_EQ(engine.SXFread_assembly_name_AP202(kAssemblySheet, &data, &end), 1);
    engine.SXFdelete_assembly_AP202(kAssemblySheet, data);
    char name[kFeatureNameSize];
    const std::string line = "layer=0 color=2 type=2 line_width=2 start_x=0 start_y=0 end_x=1 end_y=1";
    ASSERT_EQ(engine.SXFread_next_feature_AP202(name, &data, &end), 11) << PopText(engine);
    EXPECT_EQ(DescribeItem(Item::Line, data), line);
    engine.SXFdelete_feature_AP202(name, data);
    EXPECT_EQ(engine.SXFread_next_feature_AP202(name, &data, &end), -kMsgBadFeature);
    EXPECT_THAT(PopText(engine), ::testing::HasSubstr("#3 は SYMBOL_STYLE ではありません (CURVE_STYLE)"));
    ASSERT_EQ(engine.SXFread_next_feature_AP202(name, &data, &end), 12) << PopText(engine);
    EXPECT_EQ(DescribeItem(Item::Line, data), line);
    engine.SXFdelete_feature_AP202(name, data);
    EXPECT_EQ(end, 1);
}

// Reals read as the nearest double to their decimal text, whatever their length or form,
// and each feature gets the codes of its own curve style when features alternate styles.
TEST_F(SxfEngineTest, Ap202RealsAndAlternatingStylesReadAsWritten) {
    const char* reals[] = {"0.1", "0.3", "-0.", "1.", "+2.5", "-12.75", "3", "123456789012345.",
                           "1234567890123456.", "9007199254740993.", "0.48368611169012266", "21.70829334609241", "9.007199254740992", "9.007199254740993", "0.757882906889920186", "8.40822083482316245",
                           "0.000000000000000000001", "0.0000000000000000000000001", "1.E-05", "2.5E+3",
                           "100000000000000000000000.", "0.1000000000000000000000",
                           // Around eight bytes with what ends them, which are read at one look.
                           "0.", "7", "12.5", "+3.25", "-65432.1", "99999.99", "123456.", "1234567.", "1234567",
                           "12345678", "0.000001", "1.2345678", "00012.50", "-0.5"};
    // Each value twice, so that the polyline's instances are more than a small graph holds.
    std::string points, refs;
    int id = 100;
    for (int round = 0; round < 2; ++round) {
        for (const char* r : reals) {
            points += "#" + std::to_string(id) + "=CARTESIAN_POINT('',(" + r + "," + r + "));\n";
            refs += std::string(refs.empty() ? "" : ",") + "#" + std::to_string(id++);
        }
    }
    WriteAp202("REALS.P21",
                              "#1=DRAUGHTING_PRE_DEFINED_COLOUR('black');\n#2=DRAUGHTING_PRE_DEFINED_COLOUR('red');\n"
               "#3=DRAUGHTING_PRE_DEFINED_CURVE_FONT('continuous');\n"
               "#4=DRAUGHTING_PRE_DEFINED_CURVE_FONT('dashed');\n"
               "#5=CURVE_STYLE('',#3,POSITIVE_LENGTH_MEASURE(0.13),#1);\n#6=PRESENTATION_STYLE_ASSIGNMENT((#5));\n"
               "#7=CURVE_STYLE('',#4,POSITIVE_LENGTH_MEASURE(0.18),#2);\n#8=PRESENTATION_STYLE_ASSIGNMENT((#7));\n" +
                   points + "#50=POLYLINE('',(" + refs + "));\n" +
                   "#60=ANNOTATION_CURVE_OCCURRENCE('',(#6),#50);\n#61=ANNOTATION_CURVE_OCCURRENCE('',(#8),#50);\n"
                   "#62=ANNOTATION_CURVE_OCCURRENCE('',(#6),#50);\n"
                   "#90=PLANAR_BOX('',0.,0.,#95);\n#95=AXIS2_PLACEMENT_2D('',#100,$);\n"
                   "#97=DRAWING_SHEET_REVISION('A3_horizontal',(#60,#61,#62,#90),#98,'sheet');\n"
                   "#98=(GEOMETRIC_REPRESENTATION_CONTEXT(2)REPRESENTATION_CONTEXT('',''));\n");
    SxfEngine engine;
    ASSERT_EQ(OpenRead(engine, PathOf("REALS.P21"), kAp202ModeFile), 0) << PopText(engine);
    void* data = nullptr;
    int end = 0;
    ASSERT_EQ(engine.SXFread_assembly_name_AP202(kAssemblySheet, &data, &end), 1);
    engine.SXFdelete_assembly_AP202(kAssemblySheet, data);
    char name[kFeatureNameSize];
    const int codes[] = {1, 2, 1};  // colour, line type and width codes are equal here
    for (int expected : codes) {
        ASSERT_GT(engine.SXFread_next_feature_AP202(name, &data, &end), 0) << PopText(engine);
        ASSERT_STREQ(name, "POLYLINE");
        const auto* p = static_cast<const PolylineStruct*>(data);
        EXPECT_EQ(p->color, expected);
        EXPECT_EQ(p->type, expected);
        EXPECT_EQ(p->line_width, expected);
        ASSERT_EQ(p->number, static_cast<int>(2 * std::size(reals)));
        for (std::size_t i = 0; i < 2 * std::size(reals); ++i) {
            const char* text = reals[i % std::size(reals)];
            const double want = std::strtod(text, nullptr);
            EXPECT_EQ(std::memcmp(&p->x[i], &want, sizeof want), 0) << text << " read as " << p->x[i];
            EXPECT_EQ(std::memcmp(&p->y[i], &want, sizeof want), 0) << text;
        }
        engine.SXFdelete_feature_AP202(name, data);
    }
    EXPECT_EQ(end, 1);
}

// The writer declares the plane angle as the SI radian, as the output library does, and
// writes angles in it; angles with up to 15 significant digits read back as written.
TEST_F(SxfEngineTest, Ap202AnglesAreWrittenInRadiansAndReadBack) {
    struct Angles {
        double start, end, slant;
    };
    const Angles angles[] = {{0, 90, 0},           {0.1, 359.9, -0.1},  {33.3333333333333, 66.6666666666667, 3.33333333333333},
                             {123.456789012345, 1e-10, 85}, {270, 359.999999999999, -85}};
    {
        SxfEngine engine;
        ASSERT_EQ(OpenWrite(engine, PathOf("ANGLES.P21"), kAp202ModeFile), 0);
        TextFontStruct font{};
        std::strcpy(font.name, "font");
        ASSERT_EQ(engine.SXFwrite_table_AP202(kTableTextFont, &font), 1);
        SheetStruct sheet{};
        std::strcpy(sheet.name, "sheet");
        sheet.type = 3;
        sheet.orient = 1;
        engine.SXFwrite_assembly_name_AP202(kAssemblySheet, &sheet);
        for (const auto& [start, end, slant] : angles) {
            ArcStruct arc{0, 1, 1, 1, 10.0, 20.0, 5.0, 1, start, end};
            ASSERT_GT(engine.SXFwrite_next_feature_AP202("ARC", &arc), 0) << PopText(engine);
            TextStruct text{};
            text.color = text.font = text.b_pnt = text.direct = 1;
            text.angle = end;
            text.slant = slant;
            std::strcpy(text.str, "t");
            ASSERT_GT(engine.SXFwrite_next_feature_AP202("TEXT", &text), 0) << PopText(engine);
        }
        ASSERT_EQ(engine.SXFclose_AP202(), 0);
    }
    const std::string bytes = ReadBytes(PathOf("ANGLES.P21"));
    EXPECT_THAT(bytes, ::testing::HasSubstr("#20=(\r\nNAMED_UNIT(*)\r\nPLANE_ANGLE_UNIT()\r\nSI_UNIT($,.RADIAN.)\r\n);"));
    EXPECT_THAT(bytes, ::testing::HasSubstr("GLOBAL_UNIT_ASSIGNED_CONTEXT((#10,#20))"));
    EXPECT_THAT(bytes, ::testing::Not(::testing::HasSubstr("DEGREE")));
    EXPECT_THAT(bytes, ::testing::HasSubstr("(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(1.5707963267948966))"));
    EXPECT_THAT(bytes, ::testing::HasSubstr("BOX_SLANT_ANGLE(0.),BOX_ROTATE_ANGLE(1.5707963267948966)"));
    SxfEngine engine;
    OpenPastSheet(engine, "ANGLES.P21");
    char name[kFeatureNameSize];
    void* data = nullptr;
    int end = 0;
    for (const Angles& a : angles) {
        ASSERT_GT(engine.SXFread_next_feature_AP202(name, &data, &end), 0) << PopText(engine);
        EXPECT_EQ(static_cast<ArcStruct*>(data)->start_angle, a.start);
        EXPECT_EQ(static_cast<ArcStruct*>(data)->end_angle, a.end);
        engine.SXFdelete_feature_AP202(name, data);
        ASSERT_GT(engine.SXFread_next_feature_AP202(name, &data, &end), 0) << PopText(engine);
        EXPECT_EQ(static_cast<TextStruct*>(data)->angle, a.end);
        EXPECT_EQ(static_cast<TextStruct*>(data)->slant, a.slant);
        engine.SXFdelete_feature_AP202(name, data);
    }
}

// An arc's trims read in the plane angle unit its context declares: the SI radian, a
// conversion-based unit by its factor in radians (the degree, a grad), none the degree.
TEST_F(SxfEngineTest, Ap202AnglesReadInTheDeclaredUnit) {
    const char* const kRadian = "#20=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n";
    struct Case {
        std::string units, trims;
        const char* unit = "#40";  // the context's
    };
    const Case cases[] = {
        {kRadian, "PARAMETER_VALUE(0.7853981633974483)),(PARAMETER_VALUE(3.141592653589793", "#20"},
        {kRadian + std::string("#30=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.017453292519943295),#20);\n"
                               "#40=(CONVERSION_BASED_UNIT('DEGREE',#30)NAMED_UNIT(*)PLANE_ANGLE_UNIT());\n"),
         "PARAMETER_VALUE(45.)),(PARAMETER_VALUE(180."},
        {kRadian + std::string("#30=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.015707963267948967),#20);\n"
                               "#40=(CONVERSION_BASED_UNIT('GRAD',#30)NAMED_UNIT(*)PLANE_ANGLE_UNIT());\n"),
         "PARAMETER_VALUE(50.)),(PARAMETER_VALUE(200."},
        {"#40=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n", "PARAMETER_VALUE(45.)),(PARAMETER_VALUE(180."},
    };
    for (const Case& c : cases) {
        WriteAp202("UNIT.P21", c.units +
                                   "#50=(GEOMETRIC_REPRESENTATION_CONTEXT(2)GLOBAL_UNIT_ASSIGNED_CONTEXT((" + c.unit +
                                   "))REPRESENTATION_CONTEXT('',''));\n"
                                   "#1=DRAUGHTING_PRE_DEFINED_COLOUR('black');\n"
                                   "#2=DRAUGHTING_PRE_DEFINED_CURVE_FONT('continuous');\n"
                                   "#3=CURVE_STYLE('',#2,POSITIVE_LENGTH_MEASURE(0.13),#1);\n"
                                   "#4=PRESENTATION_STYLE_ASSIGNMENT((#3));\n"
                                   "#5=CARTESIAN_POINT('',(0.,0.));\n#6=AXIS2_PLACEMENT_2D('',#5,$);\n"
                                   "#7=CIRCLE('',#6,10.);\n"
                                   "#8=TRIMMED_CURVE('',#7,(" + c.trims + ")),.T.,.PARAMETER.);\n"
                                   "#9=ANNOTATION_CURVE_OCCURRENCE('',(#4),#8);\n"
                                   "#90=PLANAR_BOX('',0.,0.,#6);\n"
                                   "#100=DRAWING_SHEET_REVISION('A3_horizontal',(#9,#90),#50,'sheet');\n");
        SxfEngine engine;
        OpenPastSheet(engine, "UNIT.P21");
        char name[kFeatureNameSize];
        void* data = nullptr;
        int end = 0;
        ASSERT_GT(engine.SXFread_next_feature_AP202(name, &data, &end), 0) << PopText(engine);
        EXPECT_EQ(static_cast<ArcStruct*>(data)->start_angle, 45) << c.units;
        EXPECT_EQ(static_cast<ArcStruct*>(data)->end_angle, 180) << c.units;
        engine.SXFdelete_feature_AP202(name, data);
    }
}

// A P21 text with a character that CP932 lacks reads with "?" in its place and a message.
TEST_F(SxfEngineTest, Ap202TextWithoutCp932FormReadsWithQuestionMark) {
    {
        SxfEngine engine;
        ASSERT_EQ(OpenWrite(engine, PathOf("TEXT.P21"), kAp202ModeFile), 0);
        TextFontStruct font{};
        std::strcpy(font.name, "font");
        ASSERT_EQ(engine.SXFwrite_table_AP202(kTableTextFont, &font), 1);
        SheetStruct sheet{};
        engine.SXFwrite_assembly_name_AP202(kAssemblySheet, &sheet);
        TextStruct text{};
        text.color = text.font = text.b_pnt = text.direct = 1;
        std::strcpy(text.str, "XX");
        ASSERT_GT(engine.SXFwrite_next_feature_AP202("TEXT", &text), 0) << PopText(engine);
        ASSERT_EQ(engine.SXFclose_AP202(), 0);
    }
    std::string bytes = ReadBytes(PathOf("TEXT.P21"));
    const std::size_t at = bytes.find("'XX'");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 4, "'caf\\X2\\00E9\\X0\\'");
    WriteBytes(folder_ / "TEXT.P21", bytes);
    SxfEngine engine;
    ASSERT_EQ(OpenRead(engine, PathOf("TEXT.P21"), kAp202ModeFile), 0) << PopText(engine);
    void* data = nullptr;
    int end = 0;
    ASSERT_EQ(engine.SXFread_assembly_name_AP202(kAssemblySheet, &data, &end), 1);
    engine.SXFdelete_assembly_AP202(kAssemblySheet, data);
    char name[kFeatureNameSize];
    ASSERT_GT(engine.SXFread_next_feature_AP202(name, &data, &end), 0) << PopText(engine);
    EXPECT_STREQ(static_cast<TextStruct*>(data)->str, "caf?");
    engine.SXFdelete_feature_AP202(name, data);
    EXPECT_THAT(PopText(engine), ::testing::HasSubstr("CP932 にない文字"));
}

// Typed values wrapped in one another ("X(X(IDENTIFIER('font')))") read down to the value
// they wrap; wrapped deeper than an instance's lists go, the instance is refused as damaged,
// at once, where each level was read again as a list of its own and called the next (30,000
// levels overflowed the stack).
TEST_F(SxfEngineTest, Ap202TypedValuesReadThroughTheirWrappersWithinABound) {
    {
        SxfEngine engine;
        ASSERT_EQ(OpenWrite(engine, PathOf("TYPED.P21"), kAp202ModeFile), 0);
        TextFontStruct font{};
        std::strcpy(font.name, "font");
        ASSERT_EQ(engine.SXFwrite_table_AP202(kTableTextFont, &font), 1);
        const LineWidthStruct width{0.37};
        ASSERT_GT(engine.SXFwrite_table_AP202(kTableLineWidth, &width), 0) << PopText(engine);
        ASSERT_EQ(engine.SXFclose_AP202(), 0);
    }
    const std::string written = ReadBytes(PathOf("TYPED.P21"));
    const std::string fontValue = "IDENTIFIER('font')", widthValue = "POSITIVE_LENGTH_MEASURE(0.37)";
    ASSERT_NE(written.find(fontValue), std::string::npos) << written;
    ASSERT_NE(written.find(widthValue), std::string::npos) << written;
    const struct {
        int levels;
        bool read;
    } cases[] = {{0, true}, {3, true}, {126, true}, {127, false}, {30000, false}};
    for (const auto& c : cases) {
        auto wrapped = [&](const std::string& value) {
            std::string text;
            for (int i = 0; i < c.levels; ++i) text += "X(";
            text += value;
            return text + std::string(c.levels, ')');
        };
        std::string bytes = written;
        bytes.replace(bytes.find(fontValue), fontValue.size(), wrapped(fontValue));
        bytes.replace(bytes.find(widthValue), widthValue.size(),
                      "POSITIVE_LENGTH_MEASURE(" + wrapped("0.37") + ")");
        WriteBytes(folder_ / "TYPED.P21", bytes);
        const auto start = std::chrono::steady_clock::now();
        SxfEngine engine;
        ASSERT_EQ(OpenRead(engine, PathOf("TYPED.P21"), kAp202ModeFile), 0) << PopText(engine);
        TextFontStruct font{};
        LineWidthStruct width{};
        int end = 0;
        const int fontCode = engine.SXFread_table_AP202(kTableTextFont, &font, &end);
        const std::string fontMessage = PopText(engine);
        const int widthCode = engine.SXFread_table_AP202(kTableLineWidth, &width, &end);
        const std::string widthMessage = PopText(engine);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.levels;
        if (c.read) {
            EXPECT_GT(fontCode, 0) << c.levels << fontMessage;
            EXPECT_STREQ(font.name, "font") << c.levels;
            EXPECT_GT(widthCode, 0) << c.levels << widthMessage;
            EXPECT_EQ(width.width, 0.37) << c.levels;
        } else {
            EXPECT_LT(fontCode, 0) << c.levels;
            EXPECT_THAT(fontMessage, ::testing::HasSubstr("が文字列ではありません")) << c.levels;
            EXPECT_LT(widthCode, 0) << c.levels;
            EXPECT_THAT(widthMessage, ::testing::HasSubstr("が実数ではありません")) << c.levels;
        }
    }
}

// Our output equals the golden files byte for byte, in both header forms and in AP202 mode.
TEST_F(SxfEngineTest, OutputEqualsGoldenFiles) {
    WriteSample("D0PL001Z.P21", HeaderForm::Library, kAp202ModeFile);
    const std::string p21 = ReadBytes(PathOf("D0PL001Z.P21"));
    const fs::path p21Golden = fs::path(VT_TESTDATA_DIR) / "golden_ap202.p21";
    if (std::getenv("VT_UPDATE_GOLDEN")) WriteBytes(p21Golden, p21);
    EXPECT_EQ(p21, ReadBytes(p21Golden));
    for (const auto& [name, form] : {std::pair{"golden_library.sfc", HeaderForm::Library},
                                     std::pair{"golden_scadec.sfc", HeaderForm::Scadec}}) {
        WriteSample("D0PL001Z.SFC", form);
        const std::string ours = ReadBytes(PathOf("D0PL001Z.SFC"));
        const fs::path golden = fs::path(VT_TESTDATA_DIR) / name;
        if (std::getenv("VT_UPDATE_GOLDEN")) WriteBytes(golden, ours);
        EXPECT_EQ(ours, ReadBytes(golden)) << name;
    }
}

// What a file written here keeps where the peeks of the exchange and of other programs'
// readers look: FILE_DESCRIPTION and then the file's mode ("feature_mode" or "AP202_mode")
// within the first 510 bytes, and the largest instance number after the last line break in
// the final 510 bytes (before the last four), in both modes.
TEST_F(SxfEngineTest, HeaderAndLastInstanceAreWhereThePeekLooks) {
    for (int mode : {kFeatureModeFile, kAp202ModeFile}) {
        WriteSample("PEEK", HeaderForm::Library, mode);
        const std::string bytes = ReadBytes(PathOf("PEEK"));
        const std::string head = bytes.substr(0, 510);
        const std::size_t description = head.find("FILE_DESCRIPTION");
        ASSERT_NE(description, std::string::npos);
        const bool feature = head.find("feature_mode", description) != std::string::npos;
        const bool ap202 = head.find("AP202_mode", description) != std::string::npos;
        EXPECT_EQ(feature, mode == kFeatureModeFile);
        EXPECT_EQ(ap202, mode == kAp202ModeFile);

        const std::size_t from = bytes.size() > 514 ? bytes.size() - 514 : 0;
        const std::string tail = bytes.substr(from, 510);
        long last = -1;
        for (std::size_t at = tail.find("\n#"); at != std::string::npos; at = tail.find("\n#", at + 1))
            last = std::strtol(tail.c_str() + at + 2, nullptr, 10);
        long largest = 0;
        for (std::size_t at = bytes.find("\n#"); at != std::string::npos; at = bytes.find("\n#", at + 1))
            largest = std::max(largest, std::strtol(bytes.c_str() + at + 2, nullptr, 10));
        EXPECT_EQ(last, largest) << mode;
        EXPECT_GT(largest, 0);
        // CR LF throughout.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), std::count(bytes.begin(), bytes.end(), '\r'));
    }
}

// Files in the forms other programs write (made by testdata/make_fixtures.py from the
// public rules) read whole: layers after the sheet, \'...\' and '...' texts, a feature
// broken over lines, LF line ends, other spellings of names; in P21, comments, folded and
// long lines, instances out of order and referring forward.
TEST_F(SxfEngineTest, FilesOfOtherWritersReadWhole) {
    struct Case {
        const char* file;
        std::vector<std::string> expected;  // lines of ItemLines that must be there
        std::size_t items;
        int mode = kFeatureModeFile;
    };
    const Case cases[] = {
        {"other_writer.sfc",
         {"table 1 name='\\X2\\591667A0\\X0\\' lflag=1",
          "table 1 name='\\X2\\69CB90207269\\X0\\' lflag=0",
          "table 2 name='white'",
          "table 6 width=0.69999999999999996",
          "assembly 3 color=8 type=1 line_width=1 flag=1",
          "POLYLINE layer=1 color=8 type=2 line_width=2 number=3 x=(0,10,20) y=(0,5,0)",
          "TEXT layer=2 color=8 font=1 str='\\X2\\8868984C\\X0\\ \\X2\\30BD30D530C8\\X0\\'",
          "FILL_AREA_STYLE_COLOUR layer=3 color=2 out_id=1 number=0 in_id=()",
          "assembly 1 name='sheet' type=1 orient=1 x=0 y=0",
          "ATTRIBUTE p_name='\\X2\\4E8B696D\\X0\\'"},
         28},
        {"plain_quotes.sfc",
         {"table 1 name='L1' lflag=1",
          "CIRCLE layer=1 color=1 type=1 line_width=1 center_x=5 center_y=5.5 radius=2.25",
          "EXTERNALLY_DEFINED_SYMBOL layer=1 color_flag=1 color=2 name='north arrow'",
          "TEXT layer=1 color=1 font=1 str='it''s \\X2\\30BD\\X0\\' text_x=1.0000001",
          "FILL_AREA_STYLE_TILES layer=1 name='sxf_hatch_style_7_symbol' hatch_color=3"},
         7},
        {"other_writer.p21",
         {"table 1 name='L1' lflag=1\ntable 2 name='red'\ntable 4 name='continuous'\n"
          "table 6 width=0.13\ntable 7 name='\\X2\\FF2DFF33\\X0\\ \\X2\\660E671D\\X0\\'\n"
          "assembly 1 name='plan' type=1 orient=1 x=0 y=0\n"
          "LINE layer=1 color=2 type=1 line_width=1 start_x=1.5 start_y=2.5 end_x=11.5 end_y=2.5\n"
          "CIRCLE layer=1 color=2 type=1 line_width=1 center_x=0 center_y=0 radius=25\n"
          "POLYLINE layer=1 color=2 type=1 line_width=1 number=300 x=(0,1,2,3,",
          "TEXT layer=1 color=2 font=1 str='\\X2\\886830BD\\X0\\ it''s' text_x=0 text_y=0 height=3.5 "
          "width=3 spc=0.5 angle=30 slant=0 b_pnt=1 direct=1\n"},
         10,
         kAp202ModeFile},
    };
    for (const Case& c : cases) {
        SxfEngine engine;
        ASSERT_EQ(OpenRead(engine, (fs::path(VT_TESTDATA_DIR) / c.file).string(), c.mode), 0)
            << c.file << " " << PopText(engine);
        const auto items = ReadWholeFile(engine);
        const std::string lines = ItemLines(items);
        for (const std::string& line : c.expected)
            EXPECT_THAT(lines, ::testing::HasSubstr(line)) << c.file;
        EXPECT_EQ(items.size(), c.items) << c.file << "\n" << lines;
        for (const auto& item : items) EXPECT_GT(item.result, 0) << c.file << " " << item.fields;
        engine.Close();
    }
}

// One drawing in the two forms the SXF output library writes (testdata/make_fixtures.py
// makes them from what was measured on its files): in P21 complex instances of every form
// it writes, angles in radians, composite curves without member groups, dimensions as two
// related callouts, composite figures ending in their placement, numbers out of order; in
// SFC hatches naming their curves by place. Both read whole, and alike.
TEST_F(SxfEngineTest, LibraryFormsOfOneDrawingReadTheSame) {
    std::string lines[2];
    for (const int mode : {kFeatureModeFile, kAp202ModeFile}) {
        const fs::path file = fs::path(VT_TESTDATA_DIR) / (mode == kFeatureModeFile ? "library_form.sfc" : "library_form.p21");
        SxfEngine engine;
        ASSERT_EQ(OpenRead(engine, file.string(), mode), 0) << PopText(engine);
        const auto items = ReadWholeFile(engine);
        for (const auto& item : items) EXPECT_GT(item.result, 0) << file << " " << item.fields;
        EXPECT_EQ(items.size(), 43u) << file;
        lines[mode - 1] = ItemLines(items);
        EXPECT_EQ(engine.PopMsg(nullptr, nullptr, nullptr), kNoMessage) << file;
    }
    EXPECT_EQ(lines[1], lines[0]);
    for (const char* line : {
             "table 1 name='\\X2\\69CB90207269\\X0\\' lflag=0",
             "assembly 3 color=2 type=1 line_width=3 flag=0",
             // A composite curve's members without layer and codes, the curve with its style.
             "assembly 3 color=2 type=1 line_width=3 flag=0\nPOLYLINE layer=0 color=0 type=0 line_width=0 number=5",
             "EXTERNALLY_DEFINED_HATCH layer=2 name='Area_control' out_id=1 number=0 in_id=()",
             "FILL_AREA_STYLE_HATCHING layer=2 hatch_number=1",
             "ARC layer=1 color=8 type=1 line_width=1 center_x=50 center_y=50 radius=20 direction=1 start_angle=30 "
             "end_angle=120",
             "b_pnt=9 direct=1",
             "angle=90 slant=0 b_pnt=7 direct=2",
             // A dimension without its first extension line.
             "sun_y2=-30 flag=0 base_x=0 base_y=0 start_x=0 start_y=0 end_x=0 end_y=0 flag=1 base_x=60 base_y=-20",
             // Every pre-defined terminator symbol, as the arrow code of its shape.
             "code=9 flag=1 x=0 y=-10 scale=1 code=6 flag=1 x=100 y=-10",
             "code=1 flag=1 x=0 y=-30 scale=1 code=11 flag=1 x=60 y=-30",
             "arr_code=10 arr_r=1",
             "code=7 flag=1 x=60 y=50 scale=1 code=3 flag=1 x=80 y=50",
             "code=4 flag=1 x=77.5 y=20",
             "code=8 flag=1 x=30 y=60 scale=1 code=5 flag=1 x=15",
             "arr_code=2 arr_r=1",
             "SFIG_LOCATE layer=0 name='$$ATRU$$1$$",
             // The title block, last on the sheet.
             "d_no='D-001' d_type='\\X2\\5E73976256F3\\X0\\' d_scale='1:200' d_year=2026 d_month=12 d_day=30 "
             "c_contractor='\\X2\\53D76CE85EFA8A2D\\X0\\' c_owner='\\X2\\56FD571F4EA4901A7701\\X0\\'\n",
             "assembly 1 name='plan' type=1 orient=1 x=841 y=594",
         })
        EXPECT_THAT(lines[0], ::testing::HasSubstr(line));
}

// A drawing of the output library's form with its features copied, numbered in blocks or
// densely, reads as the copies of its features: every placement of a figure, which reaches
// the figure's list of every copy, reads its figure; and each fault inside a figure's list
// fails every placement of it, not the first only.
TEST_F(SxfEngineTest, CopiesOfALibraryDrawingReadAsItsFeaturesOverAgain) {
    const std::string original = ReadBytes(fs::path(VT_TESTDATA_DIR) / "library_form.p21");
    auto read = [&](const std::string& bytes, const std::string& name) {
        WriteBytes(folder_ / name, bytes);
        SxfEngine engine;
        EXPECT_EQ(OpenRead(engine, PathOf(name), kAp202ModeFile), 0) << PopText(engine);
        return ReadWholeFile(engine);
    };
    auto count = [](const std::vector<testing::WrittenItem>& items, std::string_view text) {
        return std::count_if(items.begin(), items.end(),
                             [&](const testing::WrittenItem& i) { return (i.name + " " + i.fields).find(text) != std::string::npos; });
    };
    const auto once = read(original, "ONCE.P21");
    const std::string lines = ItemLines(once);
    const long placements = count(once, "SFIG_LOCATE ");
    ASSERT_EQ(placements, 2);
    std::string blockLines;
    for (const bool dense : {false, true}) {
        const auto copies = read(testing::ScaledDrawing(original, 3, dense), dense ? "DENSE.P21" : "BLOCKS.P21");
        for (const auto& item : copies) EXPECT_GT(item.result, 0) << dense << " " << item.fields;
        EXPECT_EQ(count(copies, "SFIG_LOCATE "), 3 * placements) << dense;
        // Each line of the drawing read once stands among those of its copies.
        const std::string copyLines = ItemLines(copies);
        for (std::size_t at = 0, end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1)
            EXPECT_THAT(copyLines, ::testing::HasSubstr(lines.substr(at, end + 1 - at))) << dense;
        if (dense) { EXPECT_EQ(copyLines, blockLines); }
        blockLines = copyLines;
    }
    // The part drawing's list (#750) names, beside its members, a missing instance or the
    // placement of the drawing itself (#3560): each of the three placements fails.
    const std::string list = "#750=DRAUGHTING_SUBFIGURE_REPRESENTATION('$$SXF_FM_\\X2\\90E8520656F3\\X0\\-1',(#570,#630,#720,#740";
    ASSERT_NE(original.find(list), std::string::npos);
    for (const char* extra : {",#9999", ",#3560"}) {
        std::string broken = original;
        broken.insert(broken.find(list) + list.size(), extra);
        const auto copies = read(testing::ScaledDrawing(broken, 3, false), "BROKEN.P21");
        const char* message = extra == std::string(",#9999") ? "#9999 がありません" : "循環しています";
        long failed = 0;
        for (const auto& item : copies) failed += item.result < 0 && item.fields.find(message) != std::string::npos;
        // The three placements, and the list's members read as the figure's.
        EXPECT_GE(failed, 3) << extra;
        EXPECT_EQ(count(copies, "SFIG_LOCATE "), 3) << extra;
    }
}

// A drawing built around a linear dimension as measured on a real P21 of the output
// library (dimension and extension lines as LINEs trimmed by their end points, the
// extension line's LINE through its base), and its copy without extension lines, read as
// the same features with the same points as its SFC twin; so does the P21 with its
// dimension line as a POLYLINE of its two ends.
TEST_F(SxfEngineTest, MeasuredDimensionsReadAsTheirSfcTwin) {
    std::string p21 = ReadBytes(fs::path(VT_TESTDATA_DIR) / "measured_dims.p21");
    const std::string trimmed = "#73960=TRIMMED_CURVE(' ',#73950,(#73920),(#73910),.T.,.CARTESIAN.);";
    ASSERT_NE(p21.find(trimmed), std::string::npos);
    p21.replace(p21.find(trimmed), trimmed.size(), "#73960=POLYLINE(' ',(#73920,#73910));");
    WriteBytes(folder_ / "POLYLINE.P21", p21);
    const std::pair<fs::path, int> files[] = {{fs::path(VT_TESTDATA_DIR) / "measured_dims.sfc", kFeatureModeFile},
                                              {fs::path(VT_TESTDATA_DIR) / "measured_dims.p21", kAp202ModeFile},
                                              {folder_ / "POLYLINE.P21", kAp202ModeFile}};
    std::string lines[3];
    for (std::size_t k = 0; k < std::size(files); ++k) {
        const auto& [file, mode] = files[k];
        SxfEngine engine;
        ASSERT_EQ(OpenRead(engine, file.string(), mode), 0) << PopText(engine);
        const auto items = ReadWholeFile(engine);
        for (const auto& item : items) EXPECT_GT(item.result, 0) << file << " " << item.fields;
        lines[k] = ItemLines(items);
        EXPECT_EQ(engine.PopMsg(nullptr, nullptr, nullptr), kNoMessage) << file << " " << PopText(engine);
    }
    EXPECT_EQ(lines[1], lines[0]);
    EXPECT_EQ(lines[2], lines[0]);
    for (const char* line : {
             "LINEAR_DIMENSION layer=1 color=8 type=1 line_width=1 sun_x1=2256.6445050000002 "
             "sun_y1=5655.7687679999999 sun_x2=2326.6445050000002 sun_y2=5655.7687679999999 flag=1 "
             "base_x=2256.6445050000002 base_y=5375.7687679999999 start_x=2256.6445050000002 "
             "start_y=5395.7687679999999 end_x=2256.6445050000002 end_y=5675.7687679999999 flag=1 "
             "base_x=2326.6445050000002 base_y=5375.7687679999999 start_x=2326.6445050000002 "
             "start_y=5395.7687679999999 end_x=2326.6445050000002 end_y=5675.7687679999999 code=9 flag=1 "
             "x=2256.6445050000002 y=5655.7687679999999 scale=0.26666666666666",
             "sun_y2=5255.7687679999999 flag=0 base_x=0 base_y=0 start_x=0 start_y=0 end_x=0 end_y=0 flag=0",
             // "topline centre": a height above its placement, as wide as its extent.
             "str='70' text_x=2291.6445050000002 text_y=5745.7687679999999 height=70 width=70 spc=0 angle=0 "
             "slant=0 b_pnt=8",
             "assembly 1 name='sheet' type=1 orient=1 x=841 y=594",
         })
        EXPECT_THAT(lines[0], ::testing::HasSubstr(line));
}

// A drawing around the texts, the label without text, the composite curves and hatches and
// the arcs of a real P21 of the output library, as they stand there (testdata/
// make_fixtures.py), reads field by field as its SFC twin: the string's width from the
// extent, the SFC point the placement moved by the row's share of the height along the up
// direction, no text for a label without a text occurrence, composite members without layer
// and codes, the hatch patterns in the reverse of the style's list, sense .T. direction 0.
TEST_F(SxfEngineTest, MeasuredTextsReadAsTheirSfcTwin) {
    std::string lines[2];
    for (const int mode : {kFeatureModeFile, kAp202ModeFile}) {
        const fs::path file = fs::path(VT_TESTDATA_DIR) / (mode == kFeatureModeFile ? "measured_texts.sfc" : "measured_texts.p21");
        SxfEngine engine;
        ASSERT_EQ(OpenRead(engine, file.string(), mode), 0) << PopText(engine);
        const auto items = ReadWholeFile(engine);
        for (const auto& item : items) EXPECT_GT(item.result, 0) << file << " " << item.fields;
        lines[mode - 1] = ItemLines(items);
        EXPECT_EQ(engine.PopMsg(nullptr, nullptr, nullptr), kNoMessage) << file << " " << PopText(engine);
    }
    EXPECT_EQ(lines[1], lines[0]);
    for (const char* line : {
             "TEXT layer=9 color=8 font=1 str='(\\X2\\03C3\\X0\\ck=160kg/cm )' text_x=1594.1582539999999 "
             "text_y=3088.2194690000001 height=70 width=560 spc=0 angle=0 slant=0 b_pnt=9 direct=1",
             "TEXT layer=9 color=8 font=1 str='R' text_x=4400.5206900000003 text_y=5650.4563989999997 height=70 "
             "width=35 spc=0 angle=0 slant=0 b_pnt=1 direct=1",
             "arr_code=9 arr_r=0.26666666666666 flag=0 font=-1 str='' text_x=0",
             "assembly 3 color=8 type=1 line_width=5 flag=0\nPOLYLINE layer=0 color=0 type=0 line_width=0 number=5",
             "assembly 3 color=2 type=1 line_width=5 flag=0\nPOLYLINE layer=0 color=0 type=0 line_width=0 number=4",
             "hatch0=(8,1,1,377.49900000000002,453.85899999999998,0.5,45) hatch1=(8,1,1,377.14499999999998,"
             "454.21199999999999,0.5,45) hatch2=(8,1,1,376.79199999999997,454.56599999999997,0.5,45) out_id=2",
             "radius=157.804 direction=0 start_angle=64.816000000000003 end_angle=115.184\n",
             "radius=100 direction=1 start_angle=250 end_angle=290",
         })
        EXPECT_THAT(lines[0], ::testing::HasSubstr(line));
}

// Every table entry, assembly and feature of `from` in the order a CAD reads them, each
// written to `to` as it comes, as a CAD writes its drawing through the library; what did
// not read or write, with its message.
std::vector<std::string> CopyAsRead(SxfLibrary& from, SxfLibrary& to) {
    std::vector<std::string> faults;
    auto fault = [&](SxfLibrary& library, const std::string& what, int result) {
        char text[kMessageTextSize] = {};
        library.PopMsg(nullptr, nullptr, text);
        faults.push_back(what + " " + std::to_string(result) + ": " + text);
    };
    for (int table = 1; table <= 7; ++table) {
        const Item item = FindTable(table)->item;
        for (int end = 0; !end;) {
            void* entry = MakeItemStruct(item);
            const int code = from.ReadTable(table, entry, &end);
            if (code > 0) {
                if (const int written = to.WriteTable(table, entry); written <= 0) fault(to, "table", written);
            } else if (code <= kNoTableEntry - 8 || code >= kNoTableEntry) {
                fault(from, "table", code);
            }
            DeleteItemStruct(item, entry);
        }
    }
    for (int kind : {kAssemblyCurve, kAssemblySymbol, kAssemblySheet}) {
        for (int end = 0; !end;) {
            void* data = nullptr;
            const int id = from.ReadAssemblyName(kind, &data, &end);
            if (id == kNoFurtherAssembly) break;
            if (id < 0) {
                fault(from, "assembly", id);
                continue;
            }
            if (const int written = to.WriteAssemblyName(kind, data); written <= 0) fault(to, "assembly", written);
            from.DeleteAssembly(kind, data);
            for (int last = 0; !last;) {
                char name[kFeatureNameSize] = {};
                void* feature = nullptr;
                const int fid = from.ReadNextFeature(name, &feature, &last);
                if (fid == kNoFurtherFeature) break;
                if (fid < 0) {
                    fault(from, "feature", fid);
                    continue;
                }
                if (const int written = to.WriteNextFeature(name, feature); written <= 0)
                    fault(to, std::string(name), written);
                from.DeleteFeature(name, feature);
            }
        }
    }
    return faults;
}

// The instances of a P21's data section by number, their bodies with the line ends taken out.
std::map<long, std::string> InstanceBodies(const std::string& bytes) {
    std::map<long, std::string> bodies;
    static const std::regex start("(^|\n)#([0-9]+)=");
    std::vector<std::pair<long, std::size_t>> starts;
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), start); it != std::sregex_iterator(); ++it)
        starts.emplace_back(std::stol((*it)[2]), it->position() + it->length());
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1].second : bytes.find("ENDSEC", starts[k].second);
        std::string body = bytes.substr(starts[k].second, end - starts[k].second);
        body.erase(std::remove_if(body.begin(), body.end(), [](char c) { return c == '\r' || c == '\n'; }), body.end());
        bodies[starts[k].first] = body.substr(0, body.rfind(';'));
    }
    return bodies;
}

// Each text's literal in file order, as the values of its placement (point and direction),
// its extent and its box (height, width, slant, rotation), read from the instances.
std::vector<std::vector<double>> TextInstances(const std::string& bytes) {
    const std::map<long, std::string> bodies = InstanceBodies(bytes);
    auto refs = [](const std::string& body) {
        std::vector<long> out;
        static const std::regex ref("#([0-9]+)");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), ref); it != std::sregex_iterator(); ++it)
            out.push_back(std::stol((*it)[1]));
        return out;
    };
    auto numbers = [](std::string body) {
        body = std::regex_replace(body, std::regex("#[0-9]+"), "");
        std::vector<double> out;
        static const std::regex number("-?[0-9]+\\.[0-9]*(E[-+]?[0-9]+)?");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), number); it != std::sregex_iterator(); ++it)
            out.push_back(std::stod(it->str()));
        return out;
    };
    std::map<long, long> styleOf;  // literal -> its occurrence's style assignment
    static const std::regex styled("STYLED_ITEM\\(\\(#([0-9]+)\\),#([0-9]+)\\)");
    for (const auto& [id, body] : bodies)
        if (std::smatch m; std::regex_search(body, m, styled)) styleOf[std::stol(m[2])] = std::stol(m[1]);
    std::vector<std::pair<std::size_t, std::vector<double>>> texts;
    for (const auto& [id, body] : bodies) {
        if (!body.starts_with("TEXT_LITERAL_WITH_EXTENT(")) continue;
        const std::vector<long> r = refs(body);
        std::vector<double> values;
        const std::vector<long> placement = refs(bodies.at(r.front()));
        for (const long part : placement)
            for (const double v : numbers(bodies.at(part))) values.push_back(v);
        for (const double v : numbers(bodies.at(r.back()))) values.push_back(v);
        const std::string& style = bodies.at(refs(bodies.at(styleOf.at(id))).front());
        for (const char* box : {"BOX_HEIGHT", "BOX_WIDTH", "BOX_SLANT_ANGLE", "BOX_ROTATE_ANGLE"}) {
            std::smatch m;
            EXPECT_TRUE(std::regex_search(style, m, std::regex(std::string(box) + "\\(([^)]*)\\)"))) << style;
            values.push_back(std::stod(m[1]));
        }
        texts.emplace_back(bytes.find("#" + std::to_string(id) + "="), values);
    }
    std::sort(texts.begin(), texts.end());
    std::vector<std::vector<double>> out;
    for (auto& [at, values] : texts) out.push_back(std::move(values));
    return out;
}

// The drawing pairs of another CAD built from what was measured on a real pair: each P21
// reads as its SFC twin field by field; the SFC written as P21 through the engine feature by
// feature, in the order read, loses nothing, reads back as the SFC, and its texts stand as
// the library's (the same placement, extent and box as the pair's P21).
TEST_F(SxfEngineTest, DrawingPairsReadAndWriteAsTheirSfc) {
    const fs::path pairs[] = {fs::path(VT_DRAWING_PAIRS) / "drawing_pair_texts", fs::path(VT_DRAWING_PAIRS) / "drawing_pair",
                              fs::path(VT_DRAWING_PAIRS) / "drawing_pair_projected",
                              fs::path(VT_TESTDATA_DIR) / "measured_texts", fs::path(VT_TESTDATA_DIR) / "measured_dims"};
    for (const fs::path& pair : pairs) {
        SCOPED_TRACE(pair.string());
        std::string lines[2];
        for (const int mode : {kFeatureModeFile, kAp202ModeFile}) {
            SxfEngine engine;
            ASSERT_EQ(OpenRead(engine, pair.string() + (mode == kFeatureModeFile ? ".sfc" : ".p21"), mode), 0)
                << PopText(engine);
            const auto items = ReadWholeFile(engine);
            for (const auto& item : items) EXPECT_GT(item.result, 0) << item.fields;
            lines[mode - 1] = ItemLines(items);
        }
        EXPECT_EQ(lines[1], lines[0]);
        {
            SxfEngine from, to;
            ASSERT_EQ(OpenRead(from, pair.string() + ".sfc"), 0) << PopText(from);
            ASSERT_EQ(OpenWrite(to, PathOf("COPY.P21"), kAp202ModeFile), 0);
            EXPECT_THAT(CopyAsRead(from, to), ::testing::IsEmpty());
            ASSERT_EQ(to.Close(), 0) << PopText(to);
        }
        SxfEngine engine;
        ASSERT_EQ(OpenRead(engine, PathOf("COPY.P21"), kAp202ModeFile), 0) << PopText(engine);
        EXPECT_EQ(ItemLines(ReadWholeFile(engine)), lines[0]);
        const auto ours = TextInstances(ReadBytes(folder_ / "COPY.P21"));
        const auto theirs = TextInstances(ReadBytes(pair.string() + ".p21"));
        ASSERT_EQ(ours.size(), theirs.size());
        ASSERT_GT(ours.size(), 0u);
        for (std::size_t k = 0; k < ours.size(); ++k) {
            ASSERT_EQ(ours[k].size(), theirs[k].size()) << k;
            for (std::size_t v = 0; v < ours[k].size(); ++v)
                EXPECT_NEAR(ours[k][v], theirs[k][v], 1e-12 * std::max(1.0, std::abs(theirs[k][v]))) << k << " " << v;
        }
    }
}

// Every complex instance the writer puts out is one of the forms the output library writes,
// its partial values in alphabetical order, one a line.
TEST_F(SxfEngineTest, Ap202ComplexInstancesAreTheLibrarysForms) {
    const std::set<std::string> forms = {
        // Measured on the library's files.
        "ANNOTATION_CURVE_OCCURRENCE ANNOTATION_OCCURRENCE DRAUGHTING_ANNOTATION_OCCURRENCE "
        "GEOMETRIC_REPRESENTATION_ITEM REPRESENTATION_ITEM STYLED_ITEM",
        "ANNOTATION_OCCURRENCE ANNOTATION_TEXT_OCCURRENCE DRAUGHTING_ANNOTATION_OCCURRENCE "
        "GEOMETRIC_REPRESENTATION_ITEM REPRESENTATION_ITEM STYLED_ITEM",
        "TEXT_STYLE TEXT_STYLE_WITH_BOX_CHARACTERISTICS TEXT_STYLE_WITH_SPACING",
        "ANNOTATION_OCCURRENCE ANNOTATION_SYMBOL_OCCURRENCE DIMENSION_CURVE_TERMINATOR "
        "DRAUGHTING_ANNOTATION_OCCURRENCE GEOMETRIC_REPRESENTATION_ITEM REPRESENTATION_ITEM STYLED_ITEM "
        "TERMINATOR_SYMBOL",
        "ANNOTATION_CURVE_OCCURRENCE ANNOTATION_OCCURRENCE DRAUGHTING_ANNOTATION_OCCURRENCE "
        "GEOMETRIC_REPRESENTATION_ITEM PROJECTION_CURVE REPRESENTATION_ITEM STYLED_ITEM",
        "ANNOTATION_CURVE_OCCURRENCE ANNOTATION_OCCURRENCE DIMENSION_CURVE DRAUGHTING_ANNOTATION_OCCURRENCE "
        "GEOMETRIC_REPRESENTATION_ITEM REPRESENTATION_ITEM STYLED_ITEM",
        "DRAUGHTING_CALLOUT DRAUGHTING_ELEMENTS GEOMETRIC_REPRESENTATION_ITEM REPRESENTATION_ITEM "
        "STRUCTURED_DIMENSION_CALLOUT",
        "DIMENSION_CURVE_DIRECTED_CALLOUT DRAUGHTING_CALLOUT DRAUGHTING_ELEMENTS GEOMETRIC_REPRESENTATION_ITEM "
        "LINEAR_DIMENSION REPRESENTATION_ITEM",
        "ANNOTATION_CURVE_OCCURRENCE ANNOTATION_OCCURRENCE DRAUGHTING_ANNOTATION_OCCURRENCE "
        "GEOMETRIC_REPRESENTATION_ITEM LEADER_CURVE REPRESENTATION_ITEM STYLED_ITEM",
        "ANNOTATION_OCCURRENCE ANNOTATION_SYMBOL_OCCURRENCE DRAUGHTING_ANNOTATION_OCCURRENCE "
        "GEOMETRIC_REPRESENTATION_ITEM LEADER_TERMINATOR REPRESENTATION_ITEM STYLED_ITEM TERMINATOR_SYMBOL",
        "DRAUGHTING_CALLOUT DRAUGHTING_ELEMENTS GEOMETRIC_REPRESENTATION_ITEM LEADER_DIRECTED_CALLOUT "
        "REPRESENTATION_ITEM",
        "ANNOTATION_SYMBOL GEOMETRIC_REPRESENTATION_ITEM MAPPED_ITEM REPRESENTATION_ITEM",
        "ANNOTATION_FILL_AREA_OCCURRENCE ANNOTATION_OCCURRENCE DRAUGHTING_ANNOTATION_OCCURRENCE "
        "GEOMETRIC_REPRESENTATION_ITEM REPRESENTATION_ITEM STYLED_ITEM",
        "LENGTH_UNIT NAMED_UNIT SI_UNIT",
        "NAMED_UNIT PLANE_ANGLE_UNIT SI_UNIT",
        "GEOMETRIC_REPRESENTATION_CONTEXT GLOBAL_UNIT_ASSIGNED_CONTEXT REPRESENTATION_CONTEXT",
        // The same pattern for the other occurrences and kinds of dimension.
        "ANNOTATION_OCCURRENCE ANNOTATION_SYMBOL_OCCURRENCE DRAUGHTING_ANNOTATION_OCCURRENCE "
        "GEOMETRIC_REPRESENTATION_ITEM REPRESENTATION_ITEM STYLED_ITEM",
        "ANNOTATION_OCCURRENCE ANNOTATION_SUBFIGURE_OCCURRENCE DRAUGHTING_ANNOTATION_OCCURRENCE "
        "GEOMETRIC_REPRESENTATION_ITEM REPRESENTATION_ITEM STYLED_ITEM",
        "ANGULAR_DIMENSION DIMENSION_CURVE_DIRECTED_CALLOUT DRAUGHTING_CALLOUT DRAUGHTING_ELEMENTS "
        "GEOMETRIC_REPRESENTATION_ITEM REPRESENTATION_ITEM",
        "CURVE_DIMENSION DIMENSION_CURVE_DIRECTED_CALLOUT DRAUGHTING_CALLOUT DRAUGHTING_ELEMENTS "
        "GEOMETRIC_REPRESENTATION_ITEM REPRESENTATION_ITEM",
        "DIAMETER_DIMENSION DIMENSION_CURVE_DIRECTED_CALLOUT DRAUGHTING_CALLOUT DRAUGHTING_ELEMENTS "
        "GEOMETRIC_REPRESENTATION_ITEM REPRESENTATION_ITEM",
        "DIMENSION_CURVE_DIRECTED_CALLOUT DRAUGHTING_CALLOUT DRAUGHTING_ELEMENTS GEOMETRIC_REPRESENTATION_ITEM "
        "RADIUS_DIMENSION REPRESENTATION_ITEM",
    };
    WriteSample("FORMS.P21", HeaderForm::Library, kAp202ModeFile);
    const std::string bytes = ReadBytes(PathOf("FORMS.P21"));
    std::set<std::string> written;
    for (std::size_t at = bytes.find("=(\r\n"); at != std::string::npos; at = bytes.find("=(\r\n", at + 1)) {
        const std::size_t end = bytes.find("\r\n);\r\n", at);
        ASSERT_NE(end, std::string::npos);
        std::string names, last;
        for (std::size_t line = at + 4; line < end;) {
            const std::size_t next = bytes.find("\r\n", line);
            const std::string type = bytes.substr(line, bytes.find('(', line) - line);
            EXPECT_LT(last, type) << bytes.substr(at, end - at);
            names += (names.empty() ? "" : " ") + type;
            last = type;
            line = next + 2;
        }
        EXPECT_TRUE(forms.count(names)) << names;
        written.insert(names);
    }
    // The sample has every kind: every form is written.
    EXPECT_EQ(written, forms);
}

// The features of the file as read, in turn (of one that does not read, its message).
std::vector<std::string> FeatureLines(SxfLibrary& library) {
    std::vector<std::string> out;
    for (const testing::WrittenItem& item : ReadWholeFile(library))
        if (item.category == ItemCategory::Feature) out.push_back(item.fields);
    return out;
}

// An arrow's mark code 1 to 11 is written as the pre-defined terminator symbol of the shape
// it draws and read back from that name; a code of no shape (0 with a scale, 12, -1) as its
// number, as the SFC writer takes it; code 0 without a scale is no terminator and reads back
// as no arrow. Reading also takes the code as the system wrote it before, and fails the
// feature whose symbol names no code, naming the symbol.
TEST_F(SxfEngineTest, Ap202ArrowCodesTravelAsTerminatorNames) {
    const std::string symbols[] = {"0",          "blanked arrow",   "blanked box", "blanked dot",
                                   "dimension origin", "filled box", "filled arrow", "filled dot",
                                   "integral symbol",  "open arrow", "slash",        "unfilled arrow", "12"};
    auto label = [](int code, double scale = 1.5) {
        LabelStruct l{};
        l.color = 1, l.type = 1, l.line_width = 1, l.vertex_number = 2;
        AddXYArray("LABEL", 0.0, 0.0, &l);
        AddXYArray("LABEL", 10.0, 5.0, &l);
        const LabelBlock block{code, scale, TextBlock{}};
        SetLabel2(&block, &l);
        return l;
    };
    {
        SxfEngine engine;
        ASSERT_EQ(OpenWrite(engine, PathOf("ARROWS.P21"), kAp202ModeFile), 0);
        SheetStruct sheet{};
        sheet.type = 3;
        sheet.orient = 1;
        ASSERT_GT(engine.WriteAssemblyName(kAssemblySheet, &sheet), 0) << PopText(engine);
        for (int code = 0; code <= 12; ++code) {
            const LabelStruct l = label(code);
            EXPECT_GT(engine.WriteNextFeature("LABEL", &l), 0) << code << PopText(engine);
        }
        for (const auto& [code, scale] : {std::pair{-1, 1.5}, std::pair{0, 0.0}}) {
            const LabelStruct l = label(code, scale);
            EXPECT_GT(engine.WriteNextFeature("LABEL", &l), 0) << code << PopText(engine);
        }
        ASSERT_EQ(engine.Close(), 0);
    }
    std::string bytes = ReadBytes(folder_ / "ARROWS.P21");
    std::size_t written = 0;
    for (std::size_t at = bytes.find("=PRE_DEFINED_TERMINATOR_SYMBOL("); at != std::string::npos;
         at = bytes.find("=PRE_DEFINED_TERMINATOR_SYMBOL(", at + 1))
        ++written;
    EXPECT_EQ(written, 14u);  // none for code 0 without a scale
    std::vector<std::string> expected;
    for (int code = 0; code <= 12; ++code) {
        EXPECT_THAT(bytes, ::testing::HasSubstr("=PRE_DEFINED_TERMINATOR_SYMBOL('" + symbols[code] + "');"));
        expected.push_back("arr_code=" + std::to_string(code) + " arr_r=1.5");
    }
    EXPECT_THAT(bytes, ::testing::HasSubstr("=PRE_DEFINED_TERMINATOR_SYMBOL('-1');"));
    expected.push_back("arr_code=-1 arr_r=1.5");
    expected.push_back("arr_code=0 arr_r=0");
    auto readBack = [&](const std::string& data) {
        WriteBytes(folder_ / "ARROWS.P21", data);
        SxfEngine engine;
        EXPECT_EQ(OpenRead(engine, PathOf("ARROWS.P21"), kAp202ModeFile), 0) << PopText(engine);
        const auto features = FeatureLines(engine);
        EXPECT_EQ(features.size(), expected.size());
        for (std::size_t k = 0; k < std::min(features.size(), expected.size()); ++k)
            EXPECT_THAT(features[k], ::testing::HasSubstr(expected[k])) << k;
    };
    readBack(bytes);
    // A name without a code, and the number of the system's files before.
    auto replace = [&](const std::string& from, const std::string& to) {
        const std::size_t at = bytes.find(from);
        if (at != std::string::npos) bytes.replace(at, from.size(), to);
        return at;
    };
    const std::size_t slash = replace("=PRE_DEFINED_TERMINATOR_SYMBOL('slash')", "=PRE_DEFINED_TERMINATOR_SYMBOL('wavy arrow')");
    ASSERT_NE(slash, std::string::npos);
    const std::size_t line = bytes.rfind("\n#", slash) + 1;
    const std::string instance = bytes.substr(line, slash - line);
    ASSERT_NE(replace("=PRE_DEFINED_TERMINATOR_SYMBOL('filled box')", "=PRE_DEFINED_TERMINATOR_SYMBOL('5')"),
              std::string::npos);
    expected[10] = instance + ": 終端記号 'wavy arrow' に当たる矢印コードがありません";
    readBack(bytes);
}

// A label of three vertices and a balloon of two with the text given, on layer 1 in colour 8.
LabelStruct LabelWith(const TextBlock& text) {
    LabelStruct label{};
    label.layer = 1, label.color = 8, label.type = 1, label.line_width = 1, label.vertex_number = 3;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {10.0, 10.0}, {20.0, 10.0}}) AddXYArray("LABEL", x, y, &label);
    const LabelBlock block{9, 0.26666666666666, text};
    SetLabel2(&block, &label);
    return label;
}
BalloonStruct BalloonWith(const TextBlock& text) {
    BalloonStruct balloon{};
    balloon.layer = 1, balloon.color = 8, balloon.type = 1, balloon.line_width = 1, balloon.vertex_number = 2;
    AddXYArray("BALLOON", 0.0, 0.0, &balloon);
    AddXYArray("BALLOON", 5.0, 5.0, &balloon);
    const BalloonBlock circle{8.0, 8.0, 3.0, 1, 1.0, text};
    SetBalloon2(&circle, &balloon);
    return balloon;
}

// What the SFC writer takes the P21 writer takes, and reading gives it back: a composite
// curve's members without layer and codes (then, as the output library writes them, the
// curve's segments without a member group, so that the curves keep their places among
// those with groups), a label and a balloon without text (no text occurrence, as the
// library writes them), codes, fonts and layers without a table entry, an arc direction
// other than 0 and 1, a dimension without text of font -1.
TEST_F(SxfEngineTest, Ap202WriterTakesWhatTheSfcWriterTakes) {
    auto write = [this](SxfEngine& engine) {
        LayerStruct layer{};
        std::strcpy(layer.name, "L1");
        layer.lflag = 1;
        ASSERT_GT(engine.WriteTable(kTableLayer, &layer), 0);
        TextFontStruct font{};
        std::strcpy(font.name, "font");
        ASSERT_GT(engine.WriteTable(kTableTextFont, &font), 0);
        PolylineStruct bare{};
        bare.number = 2;
        AddXYArray("POLYLINE", 0.0, 0.0, &bare);
        AddXYArray("POLYLINE", 10.0, 0.0, &bare);
        const LineStruct own{1, 2, 1, 1, 10.0, 0.0, 10.0, 10.0};
        const ArcStruct bareArc{0, 0, 0, 0, 10.0, 10.0, 5.0, 1, 0.0, 90.0};
        // A group of both kinds of member, the library's form and a group again.
        for (const CompositeCurveStruct& curve : {CompositeCurveStruct{2, 1, 1, 1}, CompositeCurveStruct{8, 1, 5, 0},
                                                  CompositeCurveStruct{3, 1, 1, 1}}) {
            ASSERT_GT(engine.WriteAssemblyName(kAssemblyCurve, &curve), 0);
            ASSERT_GT(engine.WriteNextFeature("POLYLINE", &bare), 0) << PopText(engine);
            if (curve.color == 8) ASSERT_GT(engine.WriteNextFeature("ARC", &bareArc), 0) << PopText(engine);
            else ASSERT_GT(engine.WriteNextFeature("LINE", &own), 0) << PopText(engine);
        }
        SheetStruct sheet{};
        std::strcpy(sheet.name, "sheet");
        sheet.type = 3;
        sheet.orient = 1;
        ASSERT_GT(engine.WriteAssemblyName(kAssemblySheet, &sheet), 0);
        FillAreaStyleColourStruct fill{};
        fill.layer = 1;
        fill.color = 4;
        fill.out_id = 2;
        ASSERT_GT(engine.WriteNextFeature("FILL_AREA_STYLE_COLOUR", &fill), 0) << PopText(engine);
        const LabelStruct label = LabelWith(AbsentLabelText());
        ASSERT_GT(engine.WriteNextFeature("LABEL", &label), 0) << PopText(engine);
        const BalloonStruct balloon = BalloonWith(AbsentLabelText());
        ASSERT_GT(engine.WriteNextFeature("BALLOON", &balloon), 0) << PopText(engine);
        const LineStruct unknown{7, 0, 0, 0, 0.0, 0.0, 1.0, 1.0};
        ASSERT_GT(engine.WriteNextFeature("LINE", &unknown), 0) << PopText(engine);
        const LineStruct undeclared{1, 40, 20, 12, 0.0, 0.0, 2.0, 2.0};
        ASSERT_GT(engine.WriteNextFeature("LINE", &undeclared), 0) << PopText(engine);
        const ArcStruct third{1, 1, 1, 1, 0.0, 0.0, 5.0, 2, 10.0, 20.0};
        ASSERT_GT(engine.WriteNextFeature("ARC", &third), 0) << PopText(engine);
        TextStruct text{1, 1, -1, {}, 1.0, 2.0, 3.5, 7.0, 0.0, 0.0, 0.0, 1, 1};
        std::strcpy(text.str, "t");
        ASSERT_GT(engine.WriteNextFeature("TEXT", &text), 0) << PopText(engine);
        RadiusDimStruct radius{};
        radius.layer = 1, radius.color = 1, radius.type = 1, radius.line_width = 1;
        radius.sun_x2 = 10.0;
        radius.arr = ArrowBlock{1, 1, 10.0, 0.0, 1.0};
        radius.text = AbsentLabelText();
        ASSERT_GT(engine.WriteNextFeature("RADIUS_DIMENSION", &radius), 0) << PopText(engine);
    };
    const auto lines = WrittenInBothModes("TAKES", write);
    EXPECT_EQ(lines[1], lines[0]);
    for (const char* line : {"assembly 3 color=8 type=1 line_width=5 flag=0\nPOLYLINE layer=0 color=0 type=0 "
                             "line_width=0 number=2",
                             "FILL_AREA_STYLE_COLOUR layer=1 color=4 out_id=2",
                             "arr_code=9 arr_r=0.26666666666666 flag=0 font=-1 str='' text_x=0",
                             "LINE layer=7 color=0 type=0 line_width=0", "LINE layer=1 color=40 type=20 line_width=12",
                             "direction=2 start_angle=10", "font=-1 str='t'"})
        EXPECT_THAT(lines[0], ::testing::HasSubstr(line));
    const std::string bytes = ReadBytes(folder_ / "TAKES.P21");
    // Two member groups, not three; the label's callout lists only its leader and arrow.
    std::size_t groups = 0;
    for (std::size_t at = bytes.find("$$SXF_CC_"); at != std::string::npos; at = bytes.find("$$SXF_CC_", at + 1)) ++groups;
    EXPECT_EQ(groups, 2u);
    ASSERT_NE(bytes.find("'$$SXF_text_0'"), std::string::npos);
    EXPECT_EQ(bytes.find("'$$SXF_text_0'"), bytes.rfind("'$$SXF_text_0'"));  // the dimension's only
    const std::regex label("DRAUGHTING_CALLOUT\\(\\(#\\d+,#\\d+\\)\\)\\r\\nDRAUGHTING_ELEMENTS\\(\\)\\r\\n"
                           "GEOMETRIC_REPRESENTATION_ITEM\\(\\)\\r\\nLEADER_DIRECTED_CALLOUT");
    EXPECT_TRUE(std::regex_search(bytes, label));
}

// A label or balloon whose text flag is 0 has no text, whatever its other fields hold (the
// real SFC's form: font -1, an empty string, zeros, base point and direction 1 and 1; the
// same with 0 and 0; a string and a place left behind): it is written without a text
// occurrence and reads back as the SFC's label without text. Flag 1 writes its text.
TEST_F(SxfEngineTest, Ap202LabelsAndBalloonsOfFlagZeroHaveNoText) {
    TextBlock zeros = AbsentLabelText();
    zeros.b_pnt = zeros.direct = 0;
    TextBlock leftOver = AbsentLabelText();
    std::strcpy(leftOver.str, "A-1");
    leftOver.font = 1, leftOver.text_x = 4610, leftOver.text_y = 5410, leftOver.height = 35, leftOver.width = 105;
    TextBlock present = leftOver;
    present.flag = 1;
    const TextBlock texts[] = {AbsentLabelText(), zeros, leftOver, TextBlock{}, present};
    {
        SxfEngine engine;
        ASSERT_EQ(OpenWithSheet(engine, PathOf("NOTEXT.P21"), kAp202ModeFile), 1) << PopText(engine);
        for (const TextBlock& text : texts) {
            const LabelStruct label = LabelWith(text);
            EXPECT_GT(engine.WriteNextFeature("LABEL", &label), 0) << PopText(engine);
            const BalloonStruct balloon = BalloonWith(text);
            EXPECT_GT(engine.WriteNextFeature("BALLOON", &balloon), 0) << PopText(engine);
        }
        ASSERT_EQ(engine.Close(), 0) << PopText(engine);
    }
    const std::string bytes = ReadBytes(folder_ / "NOTEXT.P21");
    std::size_t literals = 0;
    for (std::size_t at = bytes.find("TEXT_LITERAL"); at != std::string::npos; at = bytes.find("TEXT_LITERAL", at + 1))
        ++literals;
    EXPECT_EQ(literals, 2u);  // the label's and the balloon's of flag 1
    SxfEngine engine;
    ASSERT_EQ(OpenRead(engine, PathOf("NOTEXT.P21"), kAp202ModeFile), 0) << PopText(engine);
    const std::vector<std::string> features = FeatureLines(engine);
    ASSERT_EQ(features.size(), 2 * std::size(texts));
    const char* without = "flag=0 font=-1 str='' text_x=0 text_y=0 height=0 width=0 spc=0 angle=0 slant=0 b_pnt=1 direct=1";
    for (std::size_t k = 0; k + 2 < features.size(); ++k) EXPECT_THAT(features[k], ::testing::EndsWith(without)) << k;
    for (std::size_t k = features.size() - 2; k < features.size(); ++k)
        EXPECT_THAT(features[k], ::testing::HasSubstr("flag=1 font=1 str='A-1' text_x=4610 text_y=5410 height=35 width=105"))
            << k;
}

// A title block is its drawing's definition, revision and title with the contract, the
// organisation and the dated approval assigned to the revision, in no sheet's list: it reads
// back whole where it was written among the sheet's features and on the sheet of its
// drawing, as in feature mode; a sheet without one reads without one, and a title block
// that lost one of its assignments reads without what that held. Outside a sheet it is
// refused. A placement on no layer is on the output library's layer of its own, which is
// no layer of the table.
TEST_F(SxfEngineTest, Ap202TitleBlockTravelsAsItsAssignments) {
    AttributeStruct title{};
    std::strcpy(title.p_name, "国道改築事業");
    std::strcpy(title.c_name, "表示工事");
    std::strcpy(title.c_type, "単独");
    std::strcpy(title.d_name, "一般平面図");
    std::strcpy(title.d_no, "D-001");
    std::strcpy(title.d_type, "平面図");
    std::strcpy(title.d_scale, "1:200");
    title.d_year = 2026, title.d_month = 12, title.d_day = 30;
    std::strcpy(title.c_contractor, "受注建設");
    std::strcpy(title.c_owner, "国土交通省");
    auto write = [&](SxfEngine& engine) {
        LayerStruct layer{};
        std::strcpy(layer.name, "L1");
        layer.lflag = 1;
        ASSERT_GT(engine.WriteTable(kTableLayer, &layer), 0);
        SfigorgStruct symbol{};
        std::strcpy(symbol.name, "part");
        symbol.flag = 4;
        ASSERT_GT(engine.WriteAssemblyName(kAssemblySymbol, &symbol), 0);
        const LineStruct line{1, 1, 1, 1, 0.0, 0.0, 1.0, 1.0};
        ASSERT_GT(engine.WriteNextFeature("LINE", &line), 0) << PopText(engine);
        for (const char* name : {"A", "B"}) {
            SheetStruct sheet{};
            std::strcpy(sheet.name, name);
            sheet.type = 3;
            sheet.orient = 1;
            ASSERT_GT(engine.WriteAssemblyName(kAssemblySheet, &sheet), 0) << PopText(engine);
            ASSERT_GT(engine.WriteNextFeature("LINE", &line), 0) << PopText(engine);
            if (*name == 'B') continue;
            SfigLocateStruct placed{};
            std::strcpy(placed.name, "part");
            placed.ratio_x = placed.ratio_y = 1.0;
            ASSERT_GT(engine.WriteNextFeature("SFIG_LOCATE", &placed), 0) << PopText(engine);
            ASSERT_GT(engine.WriteNextFeature("ATTRIBUTE", &title), 0) << PopText(engine);
            const LineStruct after{1, 1, 1, 1, 2.0, 2.0, 3.0, 3.0};
            ASSERT_GT(engine.WriteNextFeature("LINE", &after), 0) << PopText(engine);
        }
    };
    const auto lines = WrittenInBothModes("TITLE", write);
    EXPECT_EQ(lines[1], lines[0]);
    EXPECT_THAT(lines[1], ::testing::HasSubstr("ATTRIBUTE p_name='\\X2\\56FD905365397BC94E8B696D\\X0\\' c_name="));
    EXPECT_THAT(lines[1], ::testing::HasSubstr("d_year=2026 d_month=12 d_day=30"));
    const std::string bytes = ReadBytes(folder_ / "TITLE.P21");
    EXPECT_THAT(bytes, ::testing::HasSubstr("=PRESENTATION_LAYER_ASSIGNMENT('$$SXF_dummy_layer_for_subfigure',''"));
    // Without its contract.
    const std::size_t contract = bytes.find("=DRAUGHTING_CONTRACT_ASSIGNMENT(");
    ASSERT_NE(contract, std::string::npos);
    const std::size_t from = bytes.rfind("\n#", contract) + 1, to = bytes.find('\n', contract) + 1;
    WriteBytes(folder_ / "TITLE.P21", bytes.substr(0, from) + bytes.substr(to));
    {
        SxfEngine engine;
        ASSERT_EQ(OpenRead(engine, PathOf("TITLE.P21"), kAp202ModeFile), 0) << PopText(engine);
        const auto features = FeatureLines(engine);
        ASSERT_EQ(features.size(), 6u);
        EXPECT_THAT(features[3], ::testing::StartsWith("p_name='' c_name='' c_type='' d_name='\\X2\\4E00822C5E73976256F3"));
        EXPECT_THAT(features[3], ::testing::EndsWith("d_day=30 c_contractor='\\X2\\53D76CE85EFA8A2D\\X0\\' "
                                                     "c_owner='\\X2\\56FD571F4EA4901A7701\\X0\\'"));
    }
    // A title block belongs to a sheet's drawing.
    SxfEngine engine;
    ASSERT_EQ(OpenWrite(engine, PathOf("REFUSED.P21"), kAp202ModeFile), 0);
    SfigorgStruct symbol{};
    std::strcpy(symbol.name, "part");
    symbol.flag = 4;
    ASSERT_GT(engine.WriteAssemblyName(kAssemblySymbol, &symbol), 0);
    EXPECT_EQ(engine.WriteNextFeature("ATTRIBUTE", &title), -kMsgBadStruct);
    EXPECT_THAT(PopText(engine), ::testing::HasSubstr("図面属性は用紙のフィーチャとしてだけ書けます"));
}

// A text's literal has its extent and names its base point in words, the row and then the
// column, with the baseline's alignment of its column, as the output library writes it; a
// base point outside 1 to 9 keeps its number, and a direction other than 1 and 2 follows
// the base point. Each reads back as written.
TEST_F(SxfEngineTest, Ap202TextLiteralsNameTheirBasePointsInWords) {
    struct Row {
        int bPnt, direct;
        const char* name;
        const char* alignment;
        const char* path;
    };
    const Row rows[] = {
        {1, 1, "$$SXF_baseline left", "baseline left", "RIGHT"},
        {5, 2, "$$SXF_middleline centre", "baseline centre", "DOWN"},
        {9, 1, "$$SXF_topline right", "baseline right", "RIGHT"},
        {3, 0, "$$SXF_baseline right 0", "baseline right", "RIGHT"},
        {0, 0, "$$SXF_0 0", "", "RIGHT"},
        {10, 2, "$$SXF_10", "", "DOWN"},
    };
    {
        SxfEngine engine;
        ASSERT_EQ(OpenWrite(engine, PathOf("TEXTS.P21"), kAp202ModeFile), 0);
        TextFontStruct font{};
        std::strcpy(font.name, "font");
        ASSERT_GT(engine.WriteTable(kTableTextFont, &font), 0);
        SheetStruct sheet{};
        sheet.type = 3;
        sheet.orient = 1;
        ASSERT_GT(engine.WriteAssemblyName(kAssemblySheet, &sheet), 0);
        for (std::size_t k = 0; k < std::size(rows); ++k) {
            TextStruct text{0, 1, 1, {}, 1.0, 2.0, 2.5, 6.0, 0.5, 30.0, 0.0, rows[k].bPnt, rows[k].direct};
            std::snprintf(text.str, sizeof text.str, "t%zu", k);
            EXPECT_GT(engine.WriteNextFeature("TEXT", &text), 0) << k << PopText(engine);
        }
        ASSERT_EQ(engine.Close(), 0);
    }
    const std::string bytes = ReadBytes(folder_ / "TEXTS.P21");
    EXPECT_THAT(bytes, ::testing::HasSubstr("=PLANAR_EXTENT('',6.,2.5);"));
    SxfEngine engine;
    ASSERT_EQ(OpenRead(engine, PathOf("TEXTS.P21"), kAp202ModeFile), 0) << PopText(engine);
    const auto features = FeatureLines(engine);
    ASSERT_EQ(features.size(), std::size(rows));
    for (std::size_t k = 0; k < std::size(rows); ++k) {
        const Row& r = rows[k];
        const std::regex literal(std::string("=TEXT_LITERAL_WITH_EXTENT\\('\\$\\$") + (r.name + 2) + "','t" +
                                 std::to_string(k) + "',#\\d+,'" + r.alignment + "',\\." + r.path + "\\.,#\\d+,#\\d+\\);");
        EXPECT_TRUE(std::regex_search(bytes, literal)) << r.name;
        EXPECT_THAT(features[k], ::testing::EndsWith(" b_pnt=" + std::to_string(r.bPnt) + " direct=" +
                                                     std::to_string(r.direct)));
        // The point the placement was moved from, whatever the row, at 30°.
        EXPECT_THAT(features[k], ::testing::HasSubstr(" text_x=1 text_y=2 height=2.5 width=6 spc=0.5 angle=30 "));
    }
    EXPECT_THAT(bytes, ::testing::HasSubstr("BOX_HEIGHT(2.5),BOX_WIDTH(2.),"));
}

// Files the system wrote before it wrote the output library's forms (by the writer of
// then, kept in testdata) read as the drawing they hold: hatches naming their curves by
// instance number in SFC, simple instances in P21, angles in degrees under a
// conversion-based unit, and the library's forms with the texts placed at their SFC points,
// the boxes the strings' and sense .T. for direction 1, hatch patterns in the SFC's order
// (its header names the writer of then, also as the PDF conversion named it); the same
// bytes under another writer's name read as the library's.
TEST_F(SxfEngineTest, FilesWrittenBeforeReadAsTheirDrawing) {
    const std::string sample = ItemLines(WriteSample("SAMPLE.SFC"));
    const std::string texts = ReadBytes(fs::path(VT_TESTDATA_DIR) / "written_before_texts.p21");
    const std::string own = "'Vettore SXF$$3.1'";
    ASSERT_NE(texts.find(own), std::string::npos);
    auto renamed = [&](const std::string& name, const char* preprocessor) {
        std::string bytes = texts;
        bytes.replace(bytes.find(own), own.size(), preprocessor);
        WriteBytes(folder_ / name, bytes);
        return (folder_ / name).string();
    };
    const std::pair<std::string, int> files[] = {
        {(fs::path(VT_TESTDATA_DIR) / "written_before.sfc").string(), kFeatureModeFile},
        {(fs::path(VT_TESTDATA_DIR) / "written_before.p21").string(), kAp202ModeFile},
        {(fs::path(VT_TESTDATA_DIR) / "written_in_degrees.p21").string(), kAp202ModeFile},
        {(fs::path(VT_TESTDATA_DIR) / "written_before_texts.p21").string(), kAp202ModeFile},
        {renamed("SCADEC.P21", "'SCADEC$$3.1'"), kAp202ModeFile}};
    for (const auto& [name, mode] : files) {
        SxfEngine engine;
        ASSERT_EQ(OpenRead(engine, name, mode), 0) << PopText(engine);
        EXPECT_EQ(ItemLines(ReadWholeFile(engine)), sample) << name;
    }
    SxfEngine engine;
    ASSERT_EQ(OpenRead(engine, renamed("OTHER.P21", "'SCADEC_API_Ver3.10$$3.1'"), kAp202ModeFile), 0);
    const std::string other = ItemLines(ReadWholeFile(engine));
    for (const char* line : {"ARC layer=2 color=3 type=1 line_width=4 center_x=10 center_y=20 radius=5 direction=0 ",
                             // "topline right" whose placement the writer of then gave the x axis:
                             // the point a height above it.
                             "text_x=1.25 text_y=0 height=2.5 width=2 spc=0.25 angle=90 slant=15 b_pnt=9"}) {
        EXPECT_THAT(sample, ::testing::Not(::testing::HasSubstr(line)));
        EXPECT_THAT(other, ::testing::HasSubstr(line));
    }
}

// A file cut short fails the open unless it is asked to read up to the break: then the
// open gives what stands before it (tables, and the assemblies whose comments or instances
// came before it), says the break with its line first, and a whole file opens as ever.
TEST_F(SxfEngineTest, ReadBeforeBreakOpensWhatStandsBeforeACut) {
    for (const auto& [name, mode] : {std::pair{"library_form.sfc", kFeatureModeFile},
                                     std::pair{"library_form.p21", kAp202ModeFile}}) {
        const std::string whole = ReadBytes(fs::path(VT_TESTDATA_DIR) / name);
        WriteBytes(folder_ / "CUT", whole.substr(0, whole.size() * 3 / 5));
        {
            SxfEngine engine;
            EXPECT_EQ(OpenRead(engine, PathOf("CUT"), mode), -kMsgBadFile) << name;
        }
        SxfEngine engine;
        engine.SetReadBeforeBreak(true);
        ASSERT_EQ(OpenRead(engine, PathOf("CUT"), mode), 0) << name;
        EXPECT_TRUE(engine.ReadOnlyBeforeBreak());
        char ident[kMessageIdentSize] = {}, text[kMessageTextSize] = {};
        int code = 0;
        ASSERT_GT(engine.PopMsg(ident, &code, text), kNoMessage);
        EXPECT_EQ(code, kMsgBadFile);
        EXPECT_THAT(text, ::testing::MatchesRegex(".* [0-9]+ 行目: #[0-9]+: .*その前までを読みました.*")) << name;
        const auto items = ReadWholeFile(engine);
        std::size_t features = 0;
        for (const auto& item : items) {
            EXPECT_GT(item.result, 0) << name << " " << item.fields;
            features += item.category == ItemCategory::Feature;
        }
        EXPECT_GT(features, 0u) << name;
        EXPECT_THAT(ItemLines(items), ::testing::HasSubstr("table 7 name=")) << name;
        engine.Close();
        ASSERT_EQ(OpenRead(engine, (fs::path(VT_TESTDATA_DIR) / name).string(), mode), 0) << name;
        EXPECT_FALSE(engine.ReadOnlyBeforeBreak());
        EXPECT_EQ(ReadWholeFile(engine).size(), 43u) << name;
        EXPECT_EQ(engine.PopMsg(nullptr, nullptr, nullptr), kNoMessage) << name;
    }
}

// A broken frame fails the open with a message; a feature whose values do not agree with
// their count fails only its own read, and the next one reads.
TEST_F(SxfEngineTest, BrokenInputGivesNegativeResultsAndMessages) {
    const std::string head =
        "ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');\r\n"
        "FILE_NAME('a','t',(''),(''),'x$$3.1','','');\r\nENDSEC;\r\nDATA;\r\n";
    const std::string sheet = "/*SXF\r\n#90 = drawing_sheet_feature(\\'s\\','1','1','0','0')\r\nSXF*/\r\n";
    const std::string tail = "ENDSEC;\r\nEND-ISO-10303-21;\r\n";
    const std::string good = "/*SXF\r\n#10 = line_feature('1','1','1','1','0','0','1','1')\r\nSXF*/\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case broken[] = {
        {"truncated entity", head + "/*SXF\r\n#10 = line_feature('1','1','1'", "引数が閉じていません"},
        {"unclosed comment", head + good + "/* a note\r\n" + tail, "コメントが閉じていません"},
        {"unclosed text", head + "/*SXF\r\n#10 = text_font_feature(\\'MS)\r\nSXF*/\r\n" + tail,
         "文字列が閉じていません"},
        {"unclosed string", head + "/*SXF\r\n#10 = line_feature('1)\r\nSXF*/\r\n" + tail,
         "文字列が閉じていません"},
        {"feature comment not closed", head + "/*SXF\r\n#10 = line_feature('1')\r\n" + tail,
         "フィーチャコメントが閉じていません"},
        {"no end section", head + good, "ENDSEC"},
        {"not an exchange file", "HELLO;\r\n", "ISO-10303-21"},
        {"empty", "", "空のファイル"},
        {"a P21 file", "ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('SCADEC level2 AP202_mode'),'2;1');\r\n"
                       "ENDSEC;\r\nDATA;\r\nENDSEC;\r\nEND-ISO-10303-21;\r\n",
         "AP202"},
    };
    for (const Case& c : broken) {
        WriteBytes(folder_ / "BROKEN.SFC", c.bytes);
        SxfEngine engine;
        EXPECT_LT(OpenRead(engine, PathOf("BROKEN.SFC")), 0) << c.what;
        EXPECT_THAT(PopText(engine), ::testing::HasSubstr(c.message)) << c.what;
        EXPECT_EQ(engine.Mode(), 0) << c.what;
    }

    // A count beyond its values fails that feature's read only.
    WriteBytes(folder_ / "COUNT.SFC",
               head +
                   "/*SXF\r\n#10 = polyline_feature('1','1','1','1','5','(0,1,2)','(0,1,2)')\r\nSXF*/\r\n" +
                   "/*SXF\r\n#20 = line_feature('1','1','1','1','0','0','1','x')\r\nSXF*/\r\n" +
                   "/*SXF\r\n#30 = fill_area_style_colour_feature('1','1','777','0','()')\r\nSXF*/\r\n" +
                   good.substr(0, good.find("#10")) + "#40" + good.substr(good.find("#10") + 3) +
                   sheet + tail);
    SxfEngine engine;
    ASSERT_EQ(OpenRead(engine, PathOf("COUNT.SFC")), 0) << PopText(engine);
    void* data = nullptr;
    int end = 0;
    ASSERT_EQ(engine.SXFread_assembly_name(kAssemblySheet, &data, &end), 1);
    engine.SXFdelete_assembly(kAssemblySheet, data);
    char name[kFeatureNameSize];
    const std::pair<int, const char*> expected[] = {
        {-kMsgBadFeature, "x の個数が値の数と一致しません"},
        {-kMsgBadFeature, "end_y が数値ではありません"},
        {-kMsgNoCurve, "境界の複合曲線がありません"},
        {40, nullptr},
    };
    for (const auto& [result, message] : expected) {
        const int id = engine.SXFread_next_feature(name, &data, &end);
        EXPECT_EQ(id, result);
        if (message) {
            EXPECT_EQ(data, nullptr);
            EXPECT_THAT(PopText(engine), ::testing::HasSubstr(message));
        } else {
            EXPECT_STREQ(name, "LINE");
            engine.SXFdelete_feature(name, data);
        }
    }
    EXPECT_EQ(end, 1);
    EXPECT_EQ(engine.SXFread_next_feature(name, &data, &end), kNoFurtherFeature);
    EXPECT_EQ(engine.SXFread_assembly_name(kAssemblySheet, &data, &end), kNoFurtherAssembly);
    // Absent tables answer their absence codes and queue nothing.
    LayerStruct layer;
    UserColourStruct colour;
    EXPECT_EQ(engine.SXFread_table(kTableLayer, &layer, &end), kNoLayerTable);
    EXPECT_EQ(engine.SXFread_table(kTableUserColour, &colour, &end), kNoUserColourTable);
    EXPECT_EQ(engine.PopMsg(nullptr, nullptr, nullptr), kNoMessage);
}

// The table codes: layers and fonts by position, predefined entries by their names,
// user entries after them; writes outside the rules are refused with a message and
// write nothing.
TEST_F(SxfEngineTest, TableWritesAnswerCodesOrRefuse) {
    SxfEngine engine;
    ASSERT_EQ(OpenWrite(engine, PathOf("TABLES.SFC")), 0);
    PredefinedColourStruct colour{};
    std::strcpy(colour.name, "darkgray");
    EXPECT_EQ(engine.SXFwrite_table(kTablePredefinedColour, &colour), 16);
    std::strcpy(colour.name, "pink");
    EXPECT_EQ(engine.SXFwrite_table(kTablePredefinedColour, &colour), -kMsgBadStruct);
    EXPECT_THAT(PopText(engine), ::testing::HasSubstr("既定義色"));
    const UserColourStruct bright{0, 0, 256};
    EXPECT_EQ(engine.SXFwrite_table(kTableUserColour, &bright), -kMsgBadStruct);
    const UserColourStruct dark{0, 0, 0};
    EXPECT_EQ(engine.SXFwrite_table(kTableUserColour, &dark), 17);
    PredefinedLineTypeStruct type{};
    std::strcpy(type.name, "dotted");
    EXPECT_EQ(engine.SXFwrite_table(kTablePredefinedLineType, &type), 7);
    const LineWidthStruct widths[] = {{2.0}, {0.3}, {0.13}, {0.9}};
    const int codes[] = {9, 10, 1, 11};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(engine.SXFwrite_table(kTableLineWidth, &widths[i]), codes[i]);
    LayerStruct layer{};
    for (int i = 1; i <= 256; ++i) {
        std::snprintf(layer.name, sizeof layer.name, "L%d", i);
        ASSERT_EQ(engine.SXFwrite_table(kTableLayer, &layer), i);
    }
    EXPECT_EQ(engine.SXFwrite_table(kTableLayer, &layer), -kMsgTableFull);
    std::memset(layer.name, 'A', sizeof layer.name);  // no terminator
    EXPECT_EQ(engine.SXFwrite_table(kTableLayer, &layer), -kMsgBadStruct);
    EXPECT_EQ(engine.SXFwrite_table(8, &layer), -kMsgBadArgument);
    UserLineTypeStruct dash{};
    dash.segment = 9;
    EXPECT_EQ(engine.SXFwrite_table(kTableUserLineType, &dash), -kMsgBadStruct);
    EXPECT_EQ(engine.Close(), 0);

    // What was refused is not in the file.
    SxfEngine reader;
    ASSERT_EQ(OpenRead(reader, PathOf("TABLES.SFC")), 0) << PopText(reader);
    const std::string lines = ItemLines(ReadWholeFile(reader));
    EXPECT_THAT(lines, ::testing::Not(::testing::HasSubstr("pink")));
    EXPECT_THAT(lines, ::testing::HasSubstr("table 6 width=0.90000000000000002"));
}

// Given a durable batch, Close hands the file to the batch: it is under its name, with
// the bytes of a file closed alone, once the batch has finished.
TEST_F(SxfEngineTest, CloseInABatchPutsTheFileInPlaceWhenTheBatchFinishes) {
    fs::create_directories(folder_ / "alone");
    fs::create_directories(folder_ / "batch");
    WriteSample("alone/PLAN.SFC");
    {
        files::DurableBatch batch;
        WriteSample("batch/PLAN.SFC", HeaderForm::Library, kFeatureModeFile, &batch);
        EXPECT_EQ(batch.Finish().error, 0);
    }
    EXPECT_EQ(ReadBytes(folder_ / "batch/PLAN.SFC"), ReadBytes(folder_ / "alone/PLAN.SFC"));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_ / "batch")) ++entries;
    EXPECT_EQ(entries, 1);
}

// Killed in the middle of its Close, the engine leaves the old file whole.
TEST_F(SxfEngineTest, KilledInItsCloseLeavesTheOldFileWhole) {
    WriteBytes(folder_ / "PLAN.SFC", "the drawing that was there before");
    const files::KilledWrite killed = files::KillInItsCommit([&] { WriteSample("PLAN.SFC"); });
    ASSERT_TRUE(killed.killed);
    EXPECT_GT(killed.tempSize, 100);
    EXPECT_EQ(ReadBytes(folder_ / "PLAN.SFC"), "the drawing that was there before");
}

// Writes that break the order or name what is not there are refused; the target file
// appears only at Close, and an engine dropped before Close leaves nothing behind.
TEST_F(SxfEngineTest, WritesAreCheckedAndTheFileAppearsAtClose) {
    {
        SxfEngine engine;
        ASSERT_EQ(OpenWrite(engine, PathOf("NEW.SFC")), 0);
        const LineStruct line{1, 1, 1, 1, 0, 0, 1, 1};
        EXPECT_EQ(engine.SXFwrite_next_feature("LINE", &line), -kMsgNoAssembly);
        SheetStruct sheet{};
        std::strcpy(sheet.name, "sheet");
        EXPECT_EQ(engine.SXFwrite_assembly_name(kAssemblySheet, &sheet), 1);
        EXPECT_EQ(engine.SXFwrite_next_feature("CURVE", &line), -kMsgBadArgument);
        FillAreaStyleColourStruct fill{};
        fill.out_id = 1;  // no composite curve was written
        EXPECT_EQ(engine.SXFwrite_next_feature("FILL_AREA_STYLE_COLOUR", &fill), -kMsgNoCurve);
        PolylineStruct polyline{};
        polyline.number = 2;
        polyline.x = {0, 1};
        polyline.y = {0};
        EXPECT_EQ(engine.SXFwrite_next_feature("POLYLINE", &polyline), -kMsgBadStruct);
        const LineStruct infinite{1, 1, 1, 1, 0, 0, HUGE_VAL, 1};
        EXPECT_EQ(engine.SXFwrite_next_feature("LINE", &infinite), -kMsgBadStruct);
        TextStruct broken{};
        std::strcpy(broken.str, "\x95");  // a lead byte without its trail
        EXPECT_EQ(engine.SXFwrite_next_feature("TEXT", &broken), -kMsgBadStruct);
        EXPECT_EQ(engine.SXFwrite_next_feature("LINE", &line), 10);
        EXPECT_FALSE(fs::exists(folder_ / "NEW.SFC"));
        // Dropped here without Close.
    }
    EXPECT_TRUE(fs::is_empty(folder_));

    SxfEngine engine;
    EXPECT_EQ(engine.Close(), -kMsgNotOpen);
    EXPECT_THAT(PopText(engine), ::testing::HasSubstr("開いたファイルがありません"));
    EXPECT_EQ(engine.SXFset_file_version_part21("4.0"), -kMsgBadVersion);
    EXPECT_THAT(PopText(engine), ::testing::HasSubstr("バージョン"));
    EXPECT_EQ(engine.SXFset_file_version_part21("2.0"), 0);
    ASSERT_EQ(OpenWrite(engine, PathOf("V2.SFC")), 0);
    EXPECT_LT(OpenWrite(engine, PathOf("OTHER.SFC")), 0);
    EXPECT_THAT(PopText(engine), ::testing::HasSubstr("別のファイル"));
    EXPECT_EQ(engine.Close(), 0);
    SxfEngine reader;
    ASSERT_EQ(OpenRead(reader, PathOf("V2.SFC")), 0);
    char version[kTextSize] = {};
    EXPECT_EQ(reader.SXFget_file_version_part21(version), 0);
    EXPECT_STREQ(version, "2.0");

    // A folder that does not exist: the open fails.
    SxfEngine nowhere;
    EXPECT_LT(OpenWrite(nowhere, PathOf("missing/X.SFC")), 0);
    EXPECT_THAT(PopText(nowhere), ::testing::HasSubstr("ファイルを作れません"));
    // Only modes 1 and 2 exist.
    char text[kTextSize] = {};
    EXPECT_EQ(nowhere.SXFopen_AP202(PathOf("X.P21").c_str(), kAccessWrite, 0, 0, 0, 2, 3, text, text,
                                    text, nullptr),
              -kMsgModeUnavailable);
}

// A feature whose text is longer than the write buffer (a polyline of many points) goes
// out in its place between the features around it, and reads back whole.
TEST_F(SxfEngineTest, AFeatureLongerThanTheBufferReadsBackInItsPlace) {
    {
        SxfEngine engine;
        ASSERT_EQ(OpenWithSheet(engine, PathOf("LONG.SFC")), 1);
        const LineStruct before{1, 1, 1, 1, 0, 0, 1, 1};
        ASSERT_GT(engine.SXFwrite_next_feature("LINE", &before), 0);
        PolylineStruct polyline{};
        polyline.layer = polyline.color = polyline.type = polyline.line_width = 1;
        polyline.number = 150000;
        for (int i = 0; i < polyline.number; ++i) {
            polyline.x.push_back(1000.125 + i);
            polyline.y.push_back(-2000.5 - i);
        }
        ASSERT_GT(engine.SXFwrite_next_feature("POLYLINE", &polyline), 0) << PopText(engine);
        const LineStruct after{1, 1, 1, 1, 5, 6, 7, 8};
        ASSERT_GT(engine.SXFwrite_next_feature("LINE", &after), 0);
        ASSERT_EQ(engine.Close(), 0);
    }
    ASSERT_GT(fs::file_size(folder_ / "LONG.SFC"), std::uintmax_t{2} << 20);
    SxfEngine reader;
    ASSERT_EQ(OpenRead(reader, PathOf("LONG.SFC")), 0) << PopText(reader);
    std::vector<std::string> kinds;
    for (const auto& item : ReadWholeFile(reader)) {
        if (item.category != ItemCategory::Feature) continue;
        kinds.push_back(item.name);
        if (item.name == "POLYLINE") {
            EXPECT_NE(item.fields.find("number=150000"), std::string::npos);
            EXPECT_NE(item.fields.find("150999.125"), std::string::npos);
            EXPECT_NE(item.fields.find("-151999.5"), std::string::npos);
        }
        if (kinds.size() == 3) { EXPECT_NE(item.fields.find("end_y=8"), std::string::npos) << item.fields; }
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"LINE", "POLYLINE", "LINE"}));
    EXPECT_EQ(reader.Close(), 0);
}

// A feature whose struct cannot be written (a length that is not finite, here after a
// long list of good ones) fails alone: nothing of it stands in the file and the next
// feature takes the instance number it would have had.
TEST_F(SxfEngineTest, AFeatureThatCannotBeWrittenLeavesNoTrace) {
    {
        SxfEngine engine;
        ASSERT_EQ(OpenWithSheet(engine, PathOf("REFUSED.SFC")), 1);
        const LineStruct before{1, 1, 1, 1, 0, 0, 1, 1};
        const int first = engine.SXFwrite_next_feature("LINE", &before);
        ASSERT_GT(first, 0);
        PolylineStruct polyline{};
        polyline.layer = polyline.color = polyline.type = polyline.line_width = 1;
        polyline.number = 1000;
        for (int i = 0; i < polyline.number; ++i) {
            polyline.x.push_back(i);
            polyline.y.push_back(i == 999 ? std::nan("") : 2.0 * i);
        }
        EXPECT_LT(engine.SXFwrite_next_feature("POLYLINE", &polyline), 0);
        EXPECT_NE(PopText(engine).find("y が有限の数値ではありません"), std::string::npos);
        const LineStruct after{1, 1, 1, 1, 5, 6, 7, 8};
        EXPECT_EQ(engine.SXFwrite_next_feature("LINE", &after), first + 10);
        ASSERT_EQ(engine.Close(), 0);
    }
    SxfEngine reader;
    ASSERT_EQ(OpenRead(reader, PathOf("REFUSED.SFC")), 0) << PopText(reader);
    std::vector<std::string> kinds;
    for (const auto& item : ReadWholeFile(reader))
        if (item.category == ItemCategory::Feature) kinds.push_back(item.name);
    EXPECT_EQ(kinds, (std::vector<std::string>{"LINE", "LINE"}));
    EXPECT_EQ(reader.Close(), 0);
}

// The abort query stops a long open.
TEST_F(SxfEngineTest, AbortQueryStopsTheOpen) {
    {
        SxfEngine engine;
        ASSERT_EQ(OpenWrite(engine, PathOf("LONG.SFC")), 0);
        SheetStruct sheet{};
        engine.SXFwrite_assembly_name(kAssemblySheet, &sheet);
        const LineStruct line{1, 1, 1, 1, 0, 0, 1, 1};
        for (int i = 0; i < 10000; ++i) engine.SXFwrite_next_feature("LINE", &line);
        ASSERT_EQ(engine.Close(), 0);
    }
    int asked = 0;
    SxfEngine engine;
    engine.SXFEXTset_abortproc([](void* user) { return ++*static_cast<int*>(user) >= 2 ? 1 : 0; },
                               &asked);
    EXPECT_EQ(OpenRead(engine, PathOf("LONG.SFC")), -kMsgAborted);
    EXPECT_EQ(asked, 2);
    EXPECT_THAT(PopText(engine), ::testing::HasSubstr("中断"));
}

}  // namespace
}  // namespace platform::sxf
