// The sxf-features program on a file of another writer and on a broken file.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "platform/files/test_folder.h"
#include "platform/sxf/sxf_engine.h"
#include "platform/sxf/sxf_testing.h"

namespace {

struct ProgramRun {
    std::string out;
    int status;
};

ProgramRun RunProgram(const std::string& file) {
    const std::string command =
        std::string(VT_BINARY_DIR) + "/bin/sxf-features '" + file + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ProgramRun run{{}, -1};
    if (!pipe) return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(SxfFeaturesProgram, CountsFeatureTypesSortedByName) {
    const ProgramRun run = RunProgram(std::string(VT_TESTDATA_DIR) + "/other_writer.sfc");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "ARC 1\nATTRIBUTE 1\nEXTERNALLY_DEFINED_HATCH 1\nFILL_AREA_STYLE_COLOUR 1\nLINE 2\n"
              "LINEAR_DIMENSION 1\nPOLYLINE 1\nSFIG_LOCATE 3\nTEXT 1\ntotal 12\n");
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
        const ProgramRun run = RunProgram(path);
        EXPECT_EQ(run.status, 0) << run.out;
        outputs[mode - 1] = run.out;
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_NE(outputs[0].find("FILL_AREA_STYLE_HATCHING 1\n"), std::string::npos) << outputs[0];
    EXPECT_NE(outputs[0].find("total 37\n"), std::string::npos) << outputs[0];
}

// The output library's P21 and SFC forms of one drawing (complex instances; hatches naming
// their curves by place) give the same lines.
TEST(SxfFeaturesProgram, LibraryFormsOfOneDrawingGiveTheSameLines) {
    const ProgramRun p21 = RunProgram(std::string(VT_TESTDATA_DIR) + "/library_form.p21");
    const ProgramRun sfc = RunProgram(std::string(VT_TESTDATA_DIR) + "/library_form.sfc");
    EXPECT_EQ(p21.status, 0) << p21.out;
    EXPECT_EQ(sfc.status, 0) << sfc.out;
    EXPECT_EQ(p21.out, sfc.out);
    EXPECT_EQ(p21.out,
              "ANGULAR_DIMENSION 1\nARC 2\nATTRIBUTE 1\nBALLOON 1\nCIRCLE 2\nDIAMETER_DIMENSION 1\n"
              "EXTERNALLY_DEFINED_HATCH 1\nFILL_AREA_STYLE_HATCHING 1\nLABEL 1\nLINE 3\nLINEAR_DIMENSION 2\n"
              "POLYLINE 3\nRADIUS_DIMENSION 1\nSFIG_LOCATE 2\nTEXT 3\ntotal 25\n");
}

TEST(SxfFeaturesProgram, FileThatDoesNotReadGivesTheMessageAndStatusOne) {
    const ProgramRun run = RunProgram(std::string(VT_TESTDATA_DIR) + "/occt_box.step");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("SXFopen_part21: 40014:"), std::string::npos) << run.out;
}

}  // namespace
