// The mode a header names: the files of the library and of other writers as they stand,
// the same files with the mode word moved far into the header, and headers that name none.
#include "platform/sxf/sxf_mode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/files/test_folder.h"
#include "platform/sxf/p21_file.h"
#include "platform/sxf/p21_lexer.h"
#include "platform/sxf/sxf_library.h"

namespace platform::sxf {
namespace {

std::string Testdata(const std::string& name) {
    std::ifstream in(std::string(VT_TESTDATA_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The bytes with `inserted` put in after the first `after`.
std::string Inserted(std::string bytes, const std::string& after, const std::string& inserted) {
    const std::size_t at = bytes.find(after);
    if (at != std::string::npos) bytes.insert(at + after.size(), inserted);
    return bytes;
}

// Files as the library and other writers (and one STEP writer, which names no SXF mode) put
// them down.
TEST(SxfModeOfHeader, FilesOfTheLibraryAndOfOtherWriters) {
    const std::pair<const char*, int> files[] = {
        {"golden_library.sfc", kFeatureModeFile}, {"golden_scadec.sfc", kFeatureModeFile},
        {"other_writer.sfc", kFeatureModeFile},   {"plain_quotes.sfc", kFeatureModeFile},
        {"golden_ap202.p21", kAp202ModeFile},     {"library_form.p21", kAp202ModeFile},
        {"other_writer.p21", kAp202ModeFile},     {"folded.p21", kAp202ModeFile},
        {"occt_box.step", 0},
    };
    for (const auto& [name, mode] : files) {
        const std::string bytes = Testdata(name);
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(SxfModeOfHeader(bytes), mode) << name;
    }
}

// Comments, blanks and line ends may put the mode word anywhere in the header: past the
// 255 and the 510 bytes that readers once looked at, and it still names the mode.
TEST(SxfModeOfHeader, TheModeWordFarIntoTheHeader) {
    const std::string comment = "/* " + std::string(600, '-') + " */\r\n";
    const std::string blanks = std::string(300, ' ') + std::string(300, '\n') + "\t\r\n";
    for (const auto& [name, mode] : {std::pair{"other_writer.sfc", kFeatureModeFile},
                                     std::pair{"other_writer.p21", kAp202ModeFile}}) {
        const std::string bytes = Testdata(name);
        const std::string far[] = {
            Inserted(bytes, "HEADER;", comment),
            Inserted(bytes, "ISO-10303-21;", blanks),
            Inserted(bytes, "FILE_DESCRIPTION((", comment + "'" + std::string(400, ' ') + "',"),
            comment + bytes,
        };
        for (const std::string& head : far) {
            const std::string word = mode == kFeatureModeFile ? "feature_mode" : "AP202_mode";
            ASSERT_GT(head.find(word), 510u) << name;
            EXPECT_EQ(SxfModeOfHeader(head), mode) << name << "\n" << head.substr(0, 80);
        }
    }
}

TEST(SxfModeOfHeader, WhatNamesAModeAndWhatDoesNot) {
    const std::string start = "ISO-10303-21;\r\nHEADER;\r\n";
    const std::string rest = "FILE_NAME('a','t',(''),(''),'x$$3.1','','');\r\n"
                             "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\r\nENDSEC;\r\nDATA;\r\n";
    struct Case {
        std::string bytes;
        int mode;
    };
    const Case cases[] = {
        {start + "FILE_DESCRIPTION(('SCADEC level2 AP202_mode'),'2;1');\r\n" + rest, kAp202ModeFile},
        {start + "FILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');\r\n" + rest, kFeatureModeFile},
        // Feature mode wins when both words stand; any string of the description names it.
        {start + "FILE_DESCRIPTION(('AP202_mode feature_mode'),'2;1');" + rest, kFeatureModeFile},
        {start + "FILE_DESCRIPTION(('SCADEC level2','AP202_mode'),'2;1');" + rest, kAp202ModeFile},
        // The first description names it.
        {start + "FILE_DESCRIPTION(('AP202_mode'),'2;1');FILE_DESCRIPTION(('feature_mode'),'2;1');" + rest,
         kAp202ModeFile},
        // Another header entity before the description.
        {start + "FILE_NAME('a','t',(''),(''),'x','','');FILE_DESCRIPTION(('AP202_mode'),'2;1');", kAp202ModeFile},
        // The header may stop after the description: what follows is not looked at.
        {start + "FILE_DESCRIPTION(('SCADEC level2 AP202_mode'),'2;1');", kAp202ModeFile},
        {start + "FILE_DESCRIPTION(('SCADEC level2 AP202_mode'),'2;1');\r\n#!%", kAp202ModeFile},
        // The word outside the description's strings: in a comment, in the second
        // parameter, in another entity, before the header, or after the header's end.
        {start + "FILE_DESCRIPTION(('SCADEC level2' /* AP202_mode */),'2;1');" + rest, 0},
        {start + "FILE_DESCRIPTION(('SCADEC level2'),'AP202_mode');" + rest, 0},
        {start + "FILE_NAME('AP202_mode.p21','t',(''),(''),'x','','');FILE_DESCRIPTION(('x'),'2;1');", 0},
        {"/* AP202_mode */" + start + "FILE_DESCRIPTION(('x'),'2;1');" + rest, 0},
        {start + rest + "FILE_DESCRIPTION(('AP202_mode'),'2;1');", 0},
        // No frame, or one broken before the description ends.
        {"HEADER;\r\nFILE_DESCRIPTION(('SCADEC level2 AP202_mode'),'2;1');", 0},
        {"ISO-10303-21;\r\nFILE_DESCRIPTION(('SCADEC level2 AP202_mode'),'2;1');", 0},
        {start + "FILE_DESCRIPTION(('SCADEC level2 AP202_mode'),'2;1')", 0},
        {start + "FILE_DESCRIPTION(('SCADEC level2 AP202_mode", 0},
        {start + "/* FILE_DESCRIPTION(('SCADEC level2 AP202_mode'),'2;1');", 0},
        {"", 0},
        {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SxfModeOfHeader(c.bytes), c.mode) << c.bytes;
        // A header read whole (as the engine reads it at its open) names the same mode.
        P21Lexer lexer(c.bytes);
        P21Header header;
        std::string error;
        std::size_t errorOffset = 0;
        if (ReadP21Header(lexer, header, error, errorOffset)) {
            EXPECT_EQ(SxfModeOfDescription(header.description), c.mode) << c.bytes;
        }
    }
}

TEST(SxfModeOfFile, AsTheHeaderOfTheFileAndNoneWhenItDoesNotOpen) {
    files::TestFolder folder("sxf_mode");
    const std::string far = folder.path() + "/far.p21";
    std::ofstream(far, std::ios::binary) << Inserted(Testdata("golden_ap202.p21"), "HEADER;",
                                                     "/*" + std::string(1000, ' ') + "*/");
    const std::string empty = folder.path() + "/empty.sfc";
    std::ofstream(empty, std::ios::binary);
    EXPECT_EQ(SxfModeOfFile(far), kAp202ModeFile);
    EXPECT_EQ(SxfModeOfFile(std::string(VT_TESTDATA_DIR) + "/golden_library.sfc"), kFeatureModeFile);
    EXPECT_EQ(SxfModeOfFile(empty), 0);
    EXPECT_EQ(SxfModeOfFile(folder.path() + "/missing.p21"), 0);
    EXPECT_EQ(SxfModeOfFile(folder.path()), 0);
    EXPECT_EQ(SxfModeOfFile(""), 0);
}

}  // namespace
}  // namespace platform::sxf
