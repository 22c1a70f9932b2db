// The sxf-features program: its lines for files of another writer and of the engine, and
// its exit code and messages for each kind of input.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/files/test_folder.h"
#include "platform/sxf/sxf_engine.h"
#include "platform/sxf/sxf_testing.h"
#include "platform/text/program_messages_testing.h"

namespace {

using platform::text::testing::ProgramRun;

ProgramRun RunFeatures(const std::string& arguments) {
    return platform::text::testing::RunProgram(std::string(VT_BINARY_DIR) + "/bin/sxf-features " + arguments);
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

const char* U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

TEST(SxfFeaturesProgram, CountsFeatureTypesSortedByName) {
    const ProgramRun run = RunFeatures(Quoted(std::string(VT_TESTDATA_DIR) + "/other_writer.sfc"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "ARC 1\nATTRIBUTE 1\nEXTERNALLY_DEFINED_HATCH 1\nFILL_AREA_STYLE_COLOUR 1\nLINE 2\n"
              "LINEAR_DIMENSION 1\nPOLYLINE 1\nSFIG_LOCATE 3\nTEXT 1\ntotal 12\n");
    EXPECT_EQ(run.err, "");
}

// The P21 and SFC forms of one drawing give the same lines.
TEST(SxfFeaturesProgram, P21AndSfcFormsOfOneDrawingGiveTheSameLines) {
    platform::files::TestFolder folder("sxf_features");
    std::string outputs[2];
    for (int mode : {platform::sxf::kFeatureModeFile, platform::sxf::kAp202ModeFile}) {
        const std::string path = folder.path() + (mode == 1 ? "/D.SFC" : "/D.P21");
        platform::sxf::SxfEngine engine;
        char text[257] = "";
        ASSERT_EQ(engine.SXFopen_part21(path.c_str(), platform::sxf::kAccessWrite, 1e-5, 1e-11, 1e-4, 2,
                                        mode, text, text, text, nullptr),
                  0);
        platform::sxf::testing::WriteSampleDrawing(engine);
        ASSERT_EQ(engine.Close(), 0);
        const ProgramRun run = RunFeatures(Quoted(path));
        EXPECT_EQ(run.status, 0) << run.err;
        outputs[mode - 1] = run.out;
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_NE(outputs[0].find("FILL_AREA_STYLE_HATCHING 1\n"), std::string::npos) << outputs[0];
    EXPECT_NE(outputs[0].find("total 37\n"), std::string::npos) << outputs[0];
}

// The output library's P21 and SFC forms of one drawing (complex instances; hatches naming
// their curves by place; dimension and extension lines as trimmed LINEs) give the same lines.
TEST(SxfFeaturesProgram, LibraryFormsOfOneDrawingGiveTheSameLines) {
    const std::pair<const char*, const char*> drawings[] = {
        {"library_form",
         "ANGULAR_DIMENSION 1\nARC 2\nATTRIBUTE 1\nBALLOON 1\nCIRCLE 2\nDIAMETER_DIMENSION 1\n"
         "EXTERNALLY_DEFINED_HATCH 1\nFILL_AREA_STYLE_HATCHING 1\nLABEL 1\nLINE 3\nLINEAR_DIMENSION 2\n"
         "POLYLINE 3\nRADIUS_DIMENSION 1\nSFIG_LOCATE 2\nTEXT 3\ntotal 25\n"},
        {"measured_dims", "LINEAR_DIMENSION 2\ntotal 2\n"},
    };
    for (const auto& [name, lines] : drawings) {
        const ProgramRun p21 = RunFeatures(Quoted(std::string(VT_TESTDATA_DIR) + "/" + name + ".p21"));
        const ProgramRun sfc = RunFeatures(Quoted(std::string(VT_TESTDATA_DIR) + "/" + name + ".sfc"));
        EXPECT_EQ(p21.status, 0) << p21.err;
        EXPECT_EQ(sfc.status, 0) << sfc.err;
        EXPECT_EQ(p21.err, "") << name;
        EXPECT_EQ(p21.out, sfc.out) << name;
        EXPECT_EQ(p21.out, lines) << name;
    }
}

// A header whose comment puts the mode word past byte 255 reads as the file without it.
TEST(SxfFeaturesProgram, TheModeWordPastByte255) {
    platform::files::TestFolder folder("sxf_features_far");
    for (const char* name : {"library_form.p21", "library_form.sfc"}) {
        std::ifstream in(std::string(VT_TESTDATA_DIR) + "/" + name, std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        bytes.insert(bytes.find("HEADER;") + 7, "\r\n/*" + std::string(300, ' ') + "*/");
        ASSERT_GT(bytes.find("_mode'"), 255u);
        const std::string far = folder.path() + "/" + name;
        std::ofstream(far, std::ios::binary) << bytes;
        const ProgramRun original = RunFeatures(Quoted(std::string(VT_TESTDATA_DIR) + "/" + name));
        const ProgramRun run = RunFeatures(Quoted(far));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "") << name;
        EXPECT_EQ(run.out, original.out) << name;
        EXPECT_NE(run.out.find("total 25\n"), std::string::npos) << run.out;
    }
}

// Each kind of input: the exit code, and the lines that matter on standard output and
// standard error.
TEST(SxfFeaturesProgram, ExitCodesAndMessagesForEachInput) {
    platform::files::TestFolder folder("sxf_features_inputs");
    const std::string dir = folder.path() + "/";
    std::ifstream in(std::string(VT_TESTDATA_DIR) + "/other_writer.sfc", std::ios::binary);
    const std::string good(std::istreambuf_iterator<char>(in), {});
    std::ofstream(dir + "empty.sfc", std::ios::binary);
    std::ofstream(dir + "cut.sfc", std::ios::binary) << good.substr(0, good.size() / 2);
    // A P21 cut inside an instance, and one whose data section is whole but its last line
    // is missing.
    std::ifstream p21in(std::string(VT_TESTDATA_DIR) + "/library_form.p21", std::ios::binary);
    const std::string p21(std::istreambuf_iterator<char>(p21in), {});
    std::ofstream(dir + "cut.p21", std::ios::binary) << p21.substr(0, p21.size() / 2);
    ASSERT_EQ(p21.substr(p21.size() - 19), "END-ISO-10303-21;\r\n");
    std::ofstream(dir + "no_end.p21", std::ios::binary) << p21.substr(0, p21.size() - 19);
    // The second line loses its last four arguments.
    std::string fault = good;
    const std::string whole = "#110 = line_feature('1','8','1','1','100.000000','100.000000','0.000000','0.000000')";
    ASSERT_NE(fault.find(whole), std::string::npos);
    fault.replace(fault.find(whole), whole.size(), "#110 = line_feature('1','8','1','1')");
    std::ofstream(dir + "fault.sfc", std::ios::binary) << fault;

    platform::text::testing::ExpectRuns(std::string(VT_BINARY_DIR) + "/bin/sxf-features", {
        {"--help", 0, U8(u8"ファイル\nSXF ファイル (SFC または P21) を読み"), ""},
        {"", 2, "", U8(u8"使い方: sxf-features ファイル\n詳しくは sxf-features --help を見てください")},
        {"a.sfc b.sfc", 2, "", U8(u8"使い方: sxf-features ファイル")},
        {"-x", 2, "", U8(u8"sxf-features: オプション -x はありません")},
        {Quoted(dir + "none.sfc"), 1, "", U8(u8"none.sfc: ファイルを開けません (エラー 40001)\n")},
        {Quoted(dir + "empty.sfc"), 1, "", U8(u8"empty.sfc: SXF ファイルではありません (空のファイル) (エラー 40003)")},
        // A file cut short: what stands before the break is read and counted, and the break
        // is named with its line and instance.
        {Quoted(dir + "cut.sfc"), 1, "ARC 1\nLINE 2\nTEXT 1\ntotal 4\n",
         U8(u8"cut.sfc: SXF ファイルの形式が正しくありません: 80 行目: #170: 文字列が閉じていません (その前までを読みました) "
            u8"(エラー 40003)\n")},
        // Its sheet lies past the cut: the features it would have taken count too.
        {Quoted(dir + "cut.p21"), 1,
         "ARC 2\nCIRCLE 2\nEXTERNALLY_DEFINED_HATCH 1\nLINE 3\nPOLYLINE 3\nTEXT 3\ntotal 14\n",
         U8(u8"cut.p21: SXF ファイルの形式が正しくありません: 459 行目: #2070: エンティティが閉じていません "
            u8"(その前までを読みました) (エラー 40003)\n")},
        {Quoted(dir + "no_end.p21"), 1, "LINEAR_DIMENSION 2\n",
         U8(u8"no_end.p21: SXF ファイルの形式が正しくありません: 919 行目: END-ISO-10303-21; がありません")},
        // What reads is still counted; the fault names its instance and line.
        {Quoted(dir + "fault.sfc"), 1, "LINE 1\nLINEAR_DIMENSION 1\nPOLYLINE 1\nSFIG_LOCATE 3\nTEXT 1\ntotal 11\n",
         U8(u8"fault.sfc: #110 line_feature (57 行目): start_x がありません (エラー 40004)")},
        {Quoted(std::string(VT_TESTDATA_DIR) + "/occt_box.step"), 1, "",
         U8(u8"フィーチャモードのファイルではありません (10 行目: データ部にエンティティがあります) (エラー 40014)")},
    });
}

// The sample deliverable's drawing (43 features, all on its sheet, which stands at the end
// of the file) cut after line 200 of its SFC and line 300 of its P21: the features before
// the cut are counted though their sheet is not reached, as measured in the cut files (8
// line, 4 polyline and 13 text comments in the SFC; 18 curve and 19 text occurrences in
// the P21), and the program says that the file breaks off.
TEST(SxfFeaturesProgram, ACutDrawingCountsEveryFeatureBeforeTheCut) {
    const std::string dir = std::string(VT_TESTDATA_DIR) + "/";
    platform::text::testing::ExpectRuns(std::string(VT_BINARY_DIR) + "/bin/sxf-features", {
        {Quoted(dir + "sample_cut.sfc"), 1, "LINE 8\nPOLYLINE 4\nTEXT 13\ntotal 25\n",
         U8(u8"201 行目: DATA が ENDSEC で終わっていません (その前までを読みました) (エラー 40003)\n"
            u8"sxf-features: ") + dir + U8(u8"sample_cut.sfc: ファイルが途中で途切れています。")},
        {Quoted(dir + "sample_cut.p21"), 1, "LINE 14\nPOLYLINE 4\nTEXT 19\ntotal 37\n",
         U8(u8"301 行目: DATA が ENDSEC で終わっていません (その前までを読みました) (エラー 40003)\n"
            u8"sxf-features: ") + dir + U8(u8"sample_cut.p21: ファイルが途中で途切れています。")},
    });
}

// A drawing of the engine cut after line 300, in the features its sheet lists: the six
// occurrences before the cut (#1210 to #1500) count with the nine of its composite curves
// and figures, though other instances before the cut (colours, fonts, figure
// definitions) are listed by nothing either.
TEST(SxfFeaturesProgram, AnAp202DrawingCutInItsSheetsFeatures) {
    platform::files::TestFolder folder("sxf_features_cut_ap202");
    std::ifstream in(std::string(VT_TESTDATA_DIR) + "/golden_ap202.p21", std::ios::binary);
    std::string lines, line;
    for (int n = 0; n < 300 && std::getline(in, line); ++n) lines += line + "\n";
    const std::string file = folder.path() + "/cut_300.p21";
    std::ofstream(file, std::ios::binary) << lines;
    platform::text::testing::ExpectRuns(std::string(VT_BINARY_DIR) + "/bin/sxf-features", {
        {Quoted(file), 1,
         "ARC 2\nCIRCLE 3\nELLIPSE 1\nELLIPSE_ARC 1\nLINE 3\nPOINT_MARKER 2\nPOLYLINE 1\nSFIG_LOCATE 1\nTEXT 1\n"
         "total 15\n",
         U8(u8"cut_300.p21: ファイルが途中で途切れています。")},
    });
}

// A feature before the cut that does not read is a fault named with its place, though no
// assembly took it, and the rest still count.
TEST(SxfFeaturesProgram, AFeatureThatDoesNotReadBeforeTheCutIsNamed) {
    platform::files::TestFolder folder("sxf_features_cut_fault");
    std::ifstream in(std::string(VT_TESTDATA_DIR) + "/sample_cut.sfc", std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    const std::string whole = "#260 = line_feature('3','5','1','1','721.000000','30.000000','821.000000','30.000000')";
    ASSERT_NE(bytes.find(whole), std::string::npos);
    bytes.replace(bytes.find(whole), whole.size(), "#260 = line_feature('3','5','1','1')");
    const std::string file = folder.path() + "/fault_cut.sfc";
    std::ofstream(file, std::ios::binary) << bytes;
    platform::text::testing::ExpectRuns(std::string(VT_BINARY_DIR) + "/bin/sxf-features", {
        {Quoted(file), 1, "LINE 7\nPOLYLINE 4\nTEXT 13\ntotal 24\n",
         U8(u8"fault_cut.sfc: #260 line_feature (110 行目): start_x がありません (エラー 40004)")},
    });
}

}  // namespace
