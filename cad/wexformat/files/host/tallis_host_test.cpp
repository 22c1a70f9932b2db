// The library as a host sees it: loaded by name, four exports looked up by name, nothing
// else of the library linked or included.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "cad/wexformat/files/tallis_exports.h"
#include "platform/win/dynlib/dynlib.h"

namespace {

namespace dynlib = platform::win::dynlib;

std::string Fixture(const std::string& Name) {
    return std::string(VT_WEX_FIXTURES) + "/" + Name;
}

// Reads in binary mode so that line ends come back exactly as stored. A file that cannot be opened
// gives an empty string, so a content check on it fails instead of throwing.
std::string Bytes(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The module handle and the four function pointers are static, loaded once and shared by the tests
// of this suite; the scratch folder and the options are rebuilt before each test.
class TallisHost : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string_view folders[] = {VT_TALLIS_FOLDER};
        module_ = dynlib::LoadLibrary("Tallis.dll", folders);
        // A null handle ends the set-up here, before any export is looked up, and prints the
        // loader's own message.
        ASSERT_NE(module_, nullptr) << dynlib::LastLoadError();
        open_ = reinterpret_cast<TWexLibOpen>(dynlib::GetProcAddress(module_, "WexLibOpen"));
        close_ = reinterpret_cast<TWexLibClose>(dynlib::GetProcAddress(module_, "WexLibClose"));
        toSxf_ = reinterpret_cast<TWexToSxf>(dynlib::GetProcAddress(module_, "WexToSxf"));
        toWex_ = reinterpret_cast<TSxfToWex>(dynlib::GetProcAddress(module_, "SxfToWex"));
    }
    void SetUp() override {
        ASSERT_TRUE(open_ && close_ && toSxf_ && toWex_);
        const char* tmp = std::getenv("TMPDIR");
        dir_ = std::filesystem::path(tmp ? tmp : "/tmp") / "tallis_host";
        // Clearing the folder first is what gives the checks for a missing output their meaning: a
        // file left by an earlier test would otherwise look like a fresh result.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // Fields that are not set below keep the value zero, so the options passed to the library
        // are the same in each test.
        std::memset(&options_, 0, sizeof options_);
        options_.SheetGroup = 15;
        std::strcpy(options_.Author, "Unknown");
        std::strcpy(options_.Organization, "Unknown");
        std::strcpy(options_.SxfVersion, "3.1");
    }
    // Closing after each test means the next one starts without a session, which the very first
    // conversion call in HandlesAreCheckedAndCloseTwiceAnswersZero depends on.
    void TearDown() override { close_(); }
    std::string Out(const std::string& Name) const { return (dir_ / Name).string(); }

    static inline dynlib::ModuleHandle module_ = nullptr;
    static inline TWexLibOpen open_ = nullptr;
    static inline TWexLibClose close_ = nullptr;
    static inline TWexToSxf toSxf_ = nullptr;
    static inline TSxfToWex toWex_ = nullptr;
    std::filesystem::path dir_;
    TExportOptions options_;
};

// The library shows its host the four functions and nothing of what lies inside.
TEST_F(TallisHost, OnlyTheFourFunctionsAreExported) {
    // One expectation covers both outcomes: the lookup must be null exactly when the name differs
    // from vt_library_note_Tallis. The two mangled names must therefore be absent, while the note
    // itself must be found.
    for (const char* inside : {"_ZN6tallis11LibraryModeE", "_ZN6tallis13CoodToleranceE", "vt_library_note_Tallis"})
        EXPECT_EQ(dynlib::GetProcAddress(module_, inside) == nullptr, std::strcmp(inside, "vt_library_note_Tallis") != 0)
            << inside;
}

TEST_F(TallisHost, HandlesAreCheckedAndCloseTwiceAnswersZero) {
    const std::string out = Out("none.sfc");
    EXPECT_EQ(toSxf_(0, Fixture("v7_drawing.wex").c_str(), out.c_str(), &options_, 1), 0);  // no session
    const std::int32_t first = open_(nullptr);
    EXPECT_GE(first, 0);
    EXPECT_LE(first, 2147483646);
    const std::int32_t second = open_("any text");
    // The second open may hand out the same number as the first. Only when the numbers differ is
    // the first one a stale handle that must be refused.
    if (second != first) { EXPECT_EQ(toSxf_(first, Fixture("v7_drawing.wex").c_str(), out.c_str(), &options_, 1), 0); }
    // A refused call answers 0, the same code as a complete conversion, so the missing output file
    // is what proves that nothing was converted.
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(close_(), 0);
    EXPECT_EQ(close_(), 0);
    EXPECT_EQ(toSxf_(second, Fixture("v7_drawing.wex").c_str(), out.c_str(), &options_, 1), 0);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(TallisHost, ResultCodesOfTheConversions) {
    const std::int32_t h = open_(nullptr);
    std::ofstream(Out("figure.wez"), std::ios::binary) << "we_cad(c)Zukei??";
    std::ofstream(Out("plain.txt")) << "text";
    const std::string good = Bytes(Fixture("v7_drawing.wex"));
    // Dropping the last 200 bytes keeps the signature and the start of the drawing, so the file is
    // still recognised and fails later, while being read. The fixture has to be longer than 200
    // bytes.
    std::ofstream(Out("cut.wex"), std::ios::binary) << good.substr(0, good.size() - 200);
    const std::string dxf = "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n0\n 20\n0\n 11\n40\n 21\n30\n  0\nENDSEC\n";
    std::ofstream(Out("drawing.dxf"), std::ios::binary) << dxf << "  0\nEOF\n";
    // The last 16 characters are "1", "30", "  0" and "ENDSEC" with their line ends, so the text
    // stops in the middle of the LINE's group code 21, with neither ENDSEC nor EOF after it.
    std::ofstream(Out("cut.dxf"), std::ios::binary) << dxf.substr(0, dxf.size() - 16);
    // In this table the codes 0, -1 and -2 come with an output file, while 1, 2, 3 and
    // kTallisRaisedError come without one.
    struct Case {
        std::string in;
        std::int32_t result;
        bool written;
    } cases[] = {
        {Fixture("v7_drawing.wex"), 0, true},
        {Out("plain.txt"), 1, false},   // not a readable kind: nothing is written
        {Out("figure.wez"), 1, false},  // recognised, but nothing is read
        {Fixture("v8_future.wex"), 2, false},  // a newer version in a library session
        {Fixture("v7_survey_link.wex"), -1, true},
        {Fixture("v7_links.wex"), -2, true},
        {Out("cut.wex"), 3, false},
        {Out("drawing.dxf"), 0, true},
        {Out("cut.dxf"), 3, false},  // ends inside its section
        {Out("absent.wex"), kTallisRaisedError, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A separate output name per case keeps the existence check from seeing another case's
        // file. The number also fixes out0.sfc as the output of the first case, which is examined
        // after the loop, so the intact drawing must stay first.
        const std::string out = Out("out" + std::to_string(n++) + ".sfc");
        EXPECT_EQ(toSxf_(h, c.in.c_str(), out.c_str(), &options_, 1), c.result) << c.in;
        EXPECT_EQ(std::filesystem::exists(out), c.written) << c.in;
    }
    EXPECT_EQ(Bytes(Out("out0.sfc")).rfind("ISO-10303-21;", 0), 0u);
}

TEST_F(TallisHost, FailedSaveIsReportedAndOldVersionIsOnlyForItsCall) {
    const std::int32_t h = open_(nullptr);
    const std::string unwritable = Out("missing_folder/out.sfc");
    EXPECT_EQ(toSxf_(h, Fixture("v7_drawing.wex").c_str(), unwritable.c_str(), &options_, 1), kTallisRaisedError);

    const std::string v6 = Out("v6.wex"), v7 = Out("v7.wex");
    // The fourth argument is 1 here and 0 in the next call on the same handle. The first file must
    // carry version 00006 and the second 00007, so the choice may not linger in the session. The
    // digits start at byte 16, right after the 16 characters of "we_cadMep(c)data".
    EXPECT_EQ(toWex_(h, Fixture("v7_drawing.wex").c_str(), v6.c_str(), 1, 1), 0);
    EXPECT_EQ(toWex_(h, Fixture("v7_drawing.wex").c_str(), v7.c_str(), 0, 1), 0);
    EXPECT_EQ(Bytes(v6).substr(16, 5), "00006");
    EXPECT_EQ(Bytes(v7).substr(16, 5), "00007");

    // SFC output asks for export options; a host without a user interface cancels, and
    // the open's result still comes back.
    const std::string sfc = Out("asked.sfc");
    EXPECT_EQ(toWex_(h, Fixture("v7_drawing.wex").c_str(), sfc.c_str(), 0, 1), 0);
    EXPECT_FALSE(std::filesystem::exists(sfc));
}

// Drawings of the old vendor generation reach the SXF writer through the same export.
TEST_F(TallisHost, OldGenerationDrawingsConvert) {
    const std::int32_t h = open_(nullptr);
    struct Case {
        const char* name;
        std::int32_t result;
    } cases[] = {{"old_v114.wex", 0}, {"old_v149.wex", 0}, {"old_v150.wex", 0}, {"old_v159.wex", 0},
                 {"old_v160.wex", 0}, {"old_v200.wex", 0}, {"old_v260.wex", 0}, {"old_v261.wex", 1},
                 {"old_v260_cut.wex", 1}};
    for (const auto& c : cases) {
        const std::string in = std::string(VT_OLD_WEX_FIXTURES) + "/" + c.name;
        const std::string out = Out(std::string(c.name) + ".sfc");
        EXPECT_EQ(toSxf_(h, in.c_str(), out.c_str(), &options_, 1), c.result) << c.name;
        EXPECT_EQ(std::filesystem::exists(out), c.result == 0) << c.name;
        // The content is examined only for a result of 0, since the refused drawings leave no file
        // to read.
        if (c.result == 0) { EXPECT_NE(Bytes(out).find("line_feature("), std::string::npos) << c.name; }
    }
}

// An old drawing saved through the export is a drawing of the current generation.
TEST_F(TallisHost, OldGenerationSavesAsCurrent) {
    const std::int32_t h = open_(nullptr);
    const std::string in = std::string(VT_OLD_WEX_FIXTURES) + "/old_v260.wex";
    const std::string wex = Out("from_old.wex");
    EXPECT_EQ(toWex_(h, in.c_str(), wex.c_str(), 0, 1), 0);
    // The 21 characters are the 16 of the signature and the five version digits, so this checks
    // both the kind and the version of the saved file.
    EXPECT_EQ(Bytes(wex).substr(0, 21), "we_cadMep(c)data00007");
    const std::string sfc = Out("from_old.sfc");
    EXPECT_EQ(toSxf_(h, wex.c_str(), sfc.c_str(), &options_, 1), 0);
    // The second conversion starts from the file just saved. Finding a linear dimension in its
    // output shows that the old drawing's dimension was still a dimension after the save, not
    // loose lines and text.
    EXPECT_NE(Bytes(sfc).find("linear_dim_feature("), std::string::npos);
}

// A drawing saved as JWC through the export reads back through it.
TEST_F(TallisHost, JwcIsWrittenAndRead) {
    const std::int32_t h = open_(nullptr);
    const std::string jwc = Out("drawing.jwc");
    EXPECT_EQ(toWex_(h, Fixture("v7_drawing.wex").c_str(), jwc.c_str(), 0, 1), 0);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the file begins with the signature.
    EXPECT_EQ(Bytes(jwc).rfind("jw_cad(c)data", 0), 0u);
    const std::string sfc = Out("from_jwc.sfc");
    EXPECT_EQ(toSxf_(h, jwc.c_str(), sfc.c_str(), &options_, 1), 0);
    EXPECT_NE(Bytes(sfc).find("line_feature("), std::string::npos);
}

}  // namespace
