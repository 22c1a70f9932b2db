/*
 * Checks the SXF parsers on two levels: the text functions on literals, and the file functions on
 * drawings that each test copies or writes into a scratch folder of its own. The file tests share
 * a fixture that sends the temporary folder into that scratch folder, so unpacked archives land
 * there too and are deleted after the test. Results are compared byte for byte, so the Japanese
 * literals must be compiled to CP932, the encoding the parsers hand out.
 */
#include "desktop/inspector/model/reading/sxf_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <typeinfo>
#include <vector>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/files/test_files.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/file_names.h"

namespace {

using platform::files::TestFolder;

// The fixtures of make_fixtures.py, copied into a scratch folder.
class SxfFixtureTest : public ::testing::Test {
protected:
    // The unpack folder lies in the temporary folder, which is this test's own: the tests
    // run in parallel processes.
    SxfFixtureTest() : scratch_("sxf"), tmp_("TMPDIR", (scratch_.path() + "/tmp").c_str()) {
        // TMPDIR already names this folder when the members are built, but the folder itself is
        // made only here, before a test body can ask for temporary space.
        platform::files::CreateFolders(scratch_.path() + "/tmp");
    }

    // The copy keeps its name, because the parsers go by the extension and look for the attribute
    // file beside the drawing. A failed copy is recorded without stopping the test, and the path
    // is returned all the same.
    std::string Copy(const std::string& Name) {
        const std::string target = Folder() + Name;
        EXPECT_EQ(
            platform::files::CopyFile(std::string(VT_TESTDATA_DIR) + "/sxf/" + Name, target, false),
            platform::files::FileError::Ok);
        return target;
    }
    std::string Folder() const { return scratch_.path() + "/"; }

    // Splitting through a string list removes the quotes that comma text puts around some items,
    // so tests can compare plain paths in order.
    static std::vector<std::string> Items(const std::string& CommaText) {
        vcl::TStringList list;
        list.SetCommaText(CommaText);
        std::vector<std::string> items;
        for (int i = 0; i < list.GetCount(); ++i) items.push_back(list.Get(i));
        return items;
    }

    // Runs before the members are destroyed, while TMPDIR still points into this test's folder, so
    // the folder deleted is this test's own.
    void TearDown() override { DeleteDecompressFolder(); }

    // Must stay declared above tmp_, whose initializer takes its path from here; members are built
    // in the order of their declaration.
    TestFolder scratch_;
    platform::files::ScopedEnv tmp_;
};

TEST(SxfFiles, ParserByExtension) {
    struct Case {
        const char* file;
        const char* parser;  // null: none
    };
    // The last two rows have no extension at all: "P21" lacks the dot, and in "dir.p21/file" the
    // dot belongs to the folder.
    const Case cases[] = {
        {"D0PL001Z.p21", "TP21Parser"}, {"a/D0PL001Z.SFC", "TSFCParser"}, {"x.P2Z", "TP2ZParser"},
        {"x.sfz", "TSFZParser"},        {"D0PL001Z.DXF", nullptr},        {"P21", nullptr},
        {"dir.p21/file", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto parser = CreateSxfParser(c.file);
        EXPECT_EQ(IsSxfFile(c.file), c.parser != nullptr);
        if (c.parser == nullptr) {
            EXPECT_EQ(parser, nullptr);
        } else {
            // An assertion that ends the test, since the next line dereferences the pointer.
            ASSERT_NE(parser, nullptr);
            // The name that typeid gives depends on the compiler and may carry extra characters,
            // such as "10TP21Parser", so the class name is only searched for in it.
            EXPECT_NE(std::string(typeid(*parser).name()).find(c.parser), std::string::npos);
        }
    }
}

TEST(SxfTexts, EncodeAndDecodeTheP21Escapes) {
    struct Case {
        const char* text;
        const char* p21;
    };
    // Each row is checked in both directions. Neighbouring characters share one escape: 画 is
    // U+753B and 像 is U+50CF, which gives the eight digits 753B50CF. Half-width katakana are
    // single bytes in CP932 but not ASCII, so they are escaped as well.
    const Case cases[] = {
        {"画像", "\\X2\\753B50CF\\X0\\"},
        {"表紙.TIF", "\\X2\\88687D19\\X0\\.TIF"},  // 表 ends in the byte 5C
        {"A写真B.JPG", "A\\X2\\5199771F\\X0\\B.JPG"},
        {"ｱｲ1", "\\X2\\FF71FF72\\X0\\1"},
        {"D0PL001Z.P21", "D0PL001Z.P21"},
        {"ソ.画像", "\\X2\\30BD\\X0\\.画像"},  // the extension is kept as it is
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TCustomSXFParser::EncodeSxfText(c.text), c.p21) << c.text;
        EXPECT_EQ(TCustomSXFParser::DecodeSxfText(c.p21), c.text) << c.p21;
    }
    // The bare hex form converts ASCII too: "A" becomes 0041 and 表 becomes 8868, with no markers
    // around them.
    EXPECT_EQ(TCustomSXFParser::ToUtf16Hex("A表"), "00418868");
}

TEST(SxfTexts, MalformedEscapesNeverReadPastTheText) {
    struct Case {
        const char* p21;
        const char* text;
    };
    // Groups are taken four characters at a time. In "753B50" the first group gives 画 and the
    // remaining "50" is dropped; in "ZZZZ753b" the first group is dropped whole and the second is
    // read although its "b" is lower-case.
    const Case cases[] = {
        {"\\X2\\753B", "画"},                      // never closed
        {"\\X2\\753B50", "画"},                    // a half group at the end
        {"A\\X2\\75\\X0\\B", "AB"},                // a group too short
        {"\\X2\\ZZZZ753b\\X0\\", "画"},            // a group that is no hex
        {"\\X2\\", ""},                            // nothing behind the marker
        {"表X2\\753B\\X0\\", "表X2\\753B\\X0\\"},  // 表's 5C opens no escape
        {"dir.x/\\X2\\753B\\X0\\.TIF", "dir.x/画.TIF"},
    };
    for (const Case& c : cases) EXPECT_EQ(TCustomSXFParser::DecodeSxfText(c.p21), c.text) << c.p21;
}

TEST(SxfTexts, RevisionOneNamesAndXmlEscapes) {
    // "D0PL001Z" has the required 8 characters, and its second one, "0", becomes "1". The folder
    // in the next case is not counted, while names of 3 and 9 characters give an empty result.
    EXPECT_EQ(MakeRevisionOneName("D0PL001Z.P21"), "D1PL001Z.P21");
    EXPECT_EQ(MakeRevisionOneName("DRAWINGS/D0PL001Z.P21"), "DRAWINGS/D1PL001Z.P21");
    EXPECT_EQ(MakeRevisionOneName("ABC.P21"), "");
    EXPECT_EQ(MakeRevisionOneName("D0PL0001Z.P21"), "");
    // The second byte of 表 is 5C and stands right before a quote; the character must come out
    // whole and the quote still be escaped.
    EXPECT_EQ(EscapeXmlText("A&B'C&'表'"), "A&amp;B&apos;C&amp;&apos;表&apos;");
}

TEST_F(SxfFixtureTest, P21RasterFilesFromLinesAndAttributeFile) {
    const std::string drawing = Copy("D0PL001Z.P21");
    Copy("D0PL001Z.SAF");
    EXPECT_EQ(GetSxfAttributeFile(drawing), Folder() + "D0PL001Z.SAF");
    const std::string folder = Folder();
    // The order counts: names from the drawing's lines come first, then those that only the
    // attribute file adds. IMG01.TIF is named in both but listed once.
    EXPECT_EQ(Items(GetSxfRasterFiles(drawing)),
              (std::vector<std::string>{folder + "IMG01.TIF", folder + "写真.JPG",
                                        folder + "IMG02.TIF", folder + "IMG03.JPG"}));
    TP21Parser parser;
    EXPECT_EQ(parser.GetAttributeStyle(drawing), 2);
}

// The second bytes of 表 and ソ are 5C, the backslash, which is also the first character of the SFC
// quote and a path separator. A scan by single bytes would cut these names short.
TEST_F(SxfFixtureTest, SfcRasterFilesKeepTheirCp932Names) {
    const std::string drawing = Copy("D0PL002Z.SFC");
    EXPECT_EQ(GetSxfAttributeFile(drawing), Folder() + "表紙.SAF");
    // The attribute file named is missing: only the drawing's own lines count.
    EXPECT_EQ(Items(GetSxfRasterFiles(drawing)),
              (std::vector<std::string>{Folder() + "表紙.TIF", Folder() + "ソ.JPG"}));
}

TEST_F(SxfFixtureTest, RasterFeatureOfADrawingWithoutAttributes) {
    const std::string drawing = Copy("D0PL003Z.SFC");
    TSFCParser parser;
    EXPECT_EQ(parser.GetAttributeStyle(drawing), 1);
    // Compared as raw text and not through Items, because the quotes around a style 1 result are
    // part of what is checked.
    EXPECT_EQ(GetSxfRasterFiles(drawing), "\"" + Folder() + "IMG01.TIFF\"");
    EXPECT_EQ(GetSxfAttributeFile(drawing), "");
}

TEST_F(SxfFixtureTest, AttributeMarkerWithoutANameGivesTheDrawingsSafPath) {
    const std::string drawing = Copy("D0PL004Z.P21");
    EXPECT_EQ(GetSxfAttributeFile(drawing), Folder() + "D0PL004Z.SAF");
    // The derived attribute file does not exist here, and that is no error: the list is merely
    // empty.
    EXPECT_EQ(GetSxfRasterFiles(drawing), "");
}

// The four empty answers have different causes: the two archives have parsers that report nothing,
// NONE.P21 does not exist, and ".SAF" has no parser.
TEST_F(SxfFixtureTest, ZippedAndMissingDrawingsReportNothing) {
    EXPECT_EQ(GetSxfRasterFiles(Copy("D0PL001Z.P2Z")), "");
    EXPECT_EQ(GetSxfAttributeFile(Copy("D0PL002Z.SFZ")), "");
    EXPECT_EQ(GetSxfRasterFiles(Folder() + "NONE.P21"), "");
    EXPECT_EQ(GetSxfRasterFiles(Copy("D0PL001Z.SAF")), "");
}

TEST_F(SxfFixtureTest, UnreadableDrawingOrAttributeFileRaises) {
    TP21Parser parser;
    try {
        // Called on the parser itself, since GetSxfRasterFiles checks that the file exists first
        // and would return an empty text.
        parser.GetRasterFiles(Folder() + "NONE.P21");
        FAIL() << "no exception";
    } catch (const EOpenFileException& e) {
        EXPECT_EQ(e.Message, "ファイルの読み込みに失敗したため、取り込みを中断します。");
    }
    const std::string drawing = Copy("D0PL001Z.P21");
    // The XML stops inside a tag, so the file exists but cannot be parsed; unlike a missing
    // attribute file, this raises.
    WriteTestFile(Folder() + "D0PL001Z.SAF", "<SxfAttributeXML><Attr");
    EXPECT_THROW(parser.GetRasterFiles(drawing), EOpenFileException);
}

TEST_F(SxfFixtureTest, UnpacksArchivesIntoAFolderOfTheirOwn) {
    const std::string archive = Copy("D0PL001Z.P2Z");
    const std::string first = UnpackSxfArchive(archive);
    const std::string second = UnpackSxfArchive(archive);
    const std::string base = GetSxfDecompressFolder();
    // The folder ends with a separator, so a matching prefix proves that the drawing lies below
    // it.
    ASSERT_EQ(first.compare(0, base.size(), base), 0) << first;
    EXPECT_EQ(vcl::ExtractFileName(first), "D0PL001Z.P21");
    // Unpacking the same archive twice must give two folders, so that a second reading cannot
    // overwrite a drawing still in use.
    EXPECT_NE(vcl::ExtractFilePath(first), vcl::ExtractFilePath(second));
    EXPECT_EQ(ReadTestFile(first),
              ReadTestFile(std::string(VT_TESTDATA_DIR) + "/sxf/D0PL001Z.P21"));
    EXPECT_EQ(vcl::ExtractFileName(UnpackSxfArchive(Copy("D0PL002Z.SFZ"))), "D0PL002Z.SFC");
    // A plain drawing is read where it is.
    EXPECT_EQ(UnpackSxfArchive(Folder() + "A.P21"), Folder() + "A.P21");

    DeleteDecompressFolder();
    EXPECT_FALSE(DirectoryExistsEx(base));
}

// A member that climbs out of the folder is passed over; the drawing beside it is read.
TEST_F(SxfFixtureTest, AnArchiveMemberThatClimbsOutIsPassedOver) {
    const std::string archive = Copy("ESCAPE01.P2Z");
    const std::string unpack = GetSxfDecompressFolder() + "Decompress/";
    EXPECT_EQ(UnpackSxfArchive(archive), unpack + "ESCAPE01.P21");
    // Looks in the folder directly above the unpack folder, in the temporary folder and beside the
    // archive.
    for (const std::string& outside : {GetSxfDecompressFolder(), GetTempDir(), Folder()}) {
        EXPECT_FALSE(platform::files::FileExists(outside + "ESCAPED.P21")) << outside;
    }
}

TEST_F(SxfFixtureTest, RenamesRasterReferencesInDrawingAndAttributeFile) {
    const std::string drawing = Copy("D0PL001Z.P21");
    const std::string attributes = Copy("D0PL001Z.SAF");
    // Sets the read-only bit, so the rename has to replace a protected file and then restore the
    // attribute.
    platform::files::SetFileAttributes(drawing,
                                       platform::files::GetFileAttributes(drawing) | 0x01u);
    vcl::TStringList from, to;
    // The folders a/, b/, c/ and d/ occur nowhere in the drawing; only the file names of the lists
    // are matched and written.
    from.SetCommaText("a/IMG01.TIF,b/写真.JPG");
    to.SetCommaText("c/NEW01.TIF,d/新&'.JPG");
    TP21Parser().RenameRasterFiles(drawing, from, to);

    const std::string text = ReadTestFile(drawing);
    EXPECT_EQ(text.find("IMG01.TIF"), std::string::npos);
    EXPECT_NE(text.find("#20=TEXT_LITERAL('$$ATRU$$\\X2\\753B50CF\\X0\\$$1$$NEW01.TIF',#19);\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("$$3$$NEW01.TIF'"), std::string::npos);
    // Only 新 (U+65B0) is escaped; "&" and "'" are ASCII and stay as they are in the drawing.
    EXPECT_NE(text.find("$$2$$\\X2\\65B0\\X0\\&'.JPG'"), std::string::npos);
    EXPECT_NE(text.find("NOTANIMAGE.TIF"), std::string::npos);
    EXPECT_NE(platform::files::GetFileAttributes(drawing) & 0x01u, 0u) << "stays read-only";

    const std::string saf = ReadTestFile(attributes);
    EXPECT_NE(saf.find("<Attr name=\"画像\">NEW01.TIF</Attr>"), std::string::npos);
    // IMG09.TIF is in neither list, so its attribute must come through the rewriting unchanged.
    EXPECT_NE(saf.find("<Attr name=\"名称\">IMG09.TIF</Attr>"), std::string::npos);

    // The first raster feature of a drawing without attributes, "F" of TIFF and all.
    const std::string plain = Copy("D0PL003Z.SFC");
    from.SetCommaText("IMG01.TIFF");
    to.SetCommaText("NEW02.TIFF");
    TSFCParser().RenameRasterFiles(plain, from, to);
    EXPECT_NE(ReadTestFile(plain).find("#40 = $$RASTER$$NEW02.TIFF\\',\\'0\\')\r\n"),
              std::string::npos);
}

TEST_F(SxfFixtureTest, RenameLeavesTheDrawingAloneWhenTheListsDoNotPair) {
    const std::string drawing = Copy("D0PL001Z.P21");
    const std::string before = ReadTestFile(drawing);
    vcl::TStringList from, to;
    from.SetCommaText("IMG01.TIF,IMG02.TIF");
    to.SetCommaText("NEW01.TIF");
    TP21Parser().RenameRasterFiles(drawing, from, to);
    // Now the counts agree but no name differs, the second case in which nothing may be written.
    to.SetCommaText("IMG01.TIF,IMG02.TIF");
    TP21Parser().RenameRasterFiles(drawing, from, to);
    EXPECT_EQ(ReadTestFile(drawing), before);
}

// Long attribute lines scan in one walk: a line of 40,000 "'$" pairs took seconds when
// each match started the search again from the line's start. A trail byte still never
// starts a match ("ア" is 83 41: its "A" is not the name "A.TIF").
TEST_F(SxfFixtureTest, LongAttributeLinesScanInLinearTime) {
    // Each pair holds the closing quote of P21 names and the first character of a "$$" marker, so
    // the line is full of places where a match could begin.
    std::string pairs;
    for (int i = 0; i < 40000; ++i) pairs += "'$";
    const std::string drawing = Folder() + "LONG.P21";
    WriteTestFile(drawing, "DATA;\r\n#20=TEXT_LITERAL('$$ATRU$$\\X2\\753B50CF\\X0\\$$1$$" + pairs +
                               "IMG01.TIF',#19);\r\n#30=TEXT_LITERAL('$$ATRF$$$$LONG.SAF',#29);\r\n");
    std::string names;
    for (int i = 0; i < 20000; ++i) names += "A.TIF ア.TIF ";
    const std::string attributes = Folder() + "LONG.SAF";
    WriteTestFile(attributes, "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<Sheet><Attr name=\"画像\">" +
                                  names + "</Attr></Sheet>\r\n");

    // The time covers both listing and renaming, but not the writing of the large input files
    // above.
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> files = Items(TP21Parser().GetRasterFiles(drawing));
    vcl::TStringList from, to;
    from.SetCommaText("A.TIF");
    to.SetCommaText("B.TIF");
    TP21Parser().RenameRasterFiles(drawing, from, to);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    EXPECT_NE(std::find(files.begin(), files.end(), Folder() + "IMG01.TIF"), files.end());
    std::string renamed;
    // All 20,000 plain names change and the ア names between them stay. A search by bytes would
    // also hit the 41 inside 83 41 and damage those.
    for (int i = 0; i < 20000; ++i) renamed += "B.TIF ア.TIF ";
    EXPECT_NE(ReadTestFile(attributes).find(">" + renamed + "<"), std::string::npos);
    EXPECT_LT(seconds, 1.0);
}

// Only the name between the marker and the closing quote is exchanged; the rest of the line stays.
// The folder "x/" is dropped, and the name is escaped for P21 but written in CP932 for SFC.
TEST(SxfTexts, ReplacesTheNameOfTheAttributeFileLine) {
    TP21Parser p21;
    EXPECT_EQ(p21.ReplaceAttributeFileName("#30=T('$$ATRF$$$$OLD.SAF',#29);", "x/画.SAF"),
              "#30=T('$$ATRF$$$$\\X2\\753B\\X0\\.SAF',#29);");
    TSFCParser sfc;
    EXPECT_EQ(sfc.ReplaceAttributeFileName("#30 = a(\\'$$ATRF$$$$OLD.SAF\\',\\'0\\')", "表.SAF"),
              "#30 = a(\\'$$ATRF$$$$表.SAF\\',\\'0\\')");
}

}  // namespace
