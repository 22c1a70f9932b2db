// The converters' settings files and the properties reached by name.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cad/converters/pdf/wendle.h"
#include "platform/com/variant.h"
#include "platform/files/test_folder.h"

namespace {

namespace com = platform::com;

// Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives an
// empty text, so a check that something is absent needs another one that something is present.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Removes the "\r" of each line end but keeps blank lines, so a comparison also shows whether the
// writer puts empty lines between sections.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream s(text);
    std::string line;
    while (std::getline(s, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

com::VARIANT Int(int v) {
    com::VARIANT value;
    com::VariantInit(&value);
    value.vt = com::VT_I4;
    value.lVal = v;
    return value;
}

// VARIANT_TRUE is -1, not 1, which is why a flag set this way later reads as -1 in the converter.
com::VARIANT Bool(bool v) {
    com::VARIANT value;
    com::VariantInit(&value);
    value.vt = com::VT_BOOL;
    value.boolVal = v ? com::VARIANT_TRUE : com::VARIANT_FALSE;
    return value;
}

// Points the settings folder at a temporary place for one test. The order of the members matters:
// env is built from folder's path, and it is destroyed before folder.
struct Config {
    platform::files::TestFolder folder{"wendle-settings"};
    platform::files::ScopedEnv env{"XDG_CONFIG_HOME", (folder.path() + "/config").c_str()};
    std::string Path(const char* name) const { return std::string(CQoWendle::SettingsFolder()) + name; }
};

// Compares the whole file, so a new key, or a changed order or default, must be entered in the
// list. The values are those of a new converter, not the fallbacks for missing keys: OutPDFVersion
// is 1 and ReadFillMode is 3 here.
TEST(WendleSettings, ANewConverterWritesExactlyItsKeys) {
    Config config;
    CQoWendle pdf;
    const std::string file = config.Path("A.prm");
    ASSERT_EQ(pdf.WriteParamFile(file.c_str()), 1);
    const std::vector<std::string> expected = {
        "[General]", "Version=100", "ClassName=CQoWendle",
        "[Option]", "DPI=72", "LayerType=0", "PageByLayer=0", "EmbedFigFile=0", "EmbedLinkFile=0",
        "DispBkReverse=1", "MonoCrome=0", "OutEntPoint=1", "OutAuxLine=1", "Compress=15", "ImageShrink=0",
        "TransParent=0", "DispTextDetail=0", "FontUsage=0", "UseVectorFont=0", "OutPDFVersion=1",
        "bExpandTrueType=1", "nExpandTrueType=0",
        "[ReadOption]", "Template=Read_PDF.ght", "ReadFillMode=3", "ReadStrokeMode=1", "ReadClipPathMode=0",
        "ReadLayer=1", "ReadSMASK=1", "ReadText=1", "ReadFont=1", "ReadColor=1", "ReadForm=1",
        "ReadLineWidth=1", "ReadLinePattern=1", "ReadFontBaseLine=0", "ReadTIFFBlackWhite=1",
        "ReadFillRGB=0xFF0000", "ReadClipRGB=0x800000", "BezeirToArc=0", "BezeirToArcDelta=0.01000",
        "RoundCoord=0", "RoundCoordStep=0.00100"};
    EXPECT_EQ(Lines(ReadAll(file)), expected);
}

TEST(WendleSettings, FilesOfAnotherClassAreRefusedAndMissingKeysTakeTheirMissingValues) {
    Config config;
    CQoAdobeAIConv ai;
    const std::string aiFile = config.Path("ai.prm");
    ASSERT_EQ(ai.WriteParamFile(aiFile.c_str()), 1);
    const std::string text = ReadAll(aiFile);
    // The Illustrator reader skips the write options; the template line checked next shows that
    // the file was written at all.
    EXPECT_EQ(text.find("[Option]"), std::string::npos);
    EXPECT_NE(text.find("Template=Read_AI.ght"), std::string::npos);

    CQoWendle pdf;
    // The value 2 differs both from the default 0 and from the 1 in "old.prm" below, so any
    // unwanted read would show.
    pdf.LayerType = 2;
    EXPECT_EQ(pdf.ReadParamFile(aiFile.c_str()), 0);
    EXPECT_EQ(pdf.LayerType, 2);

    // The Illustrator reader's own file has no [Option]: the write options take their
    // Missing values, OutPDFVersion 0 among them.
    ai.OutPDFVersion = 2;
    // Must differ from 15, the value for a missing key, or the check after reading would prove
    // nothing.
    ai.Compress = 0;
    EXPECT_EQ(ai.ReadParamFile(aiFile.c_str()), 1);
    EXPECT_EQ(ai.OutPDFVersion, 0);
    EXPECT_EQ(ai.Compress, 15);

    // A file without ClassName, or of an older version.
    std::ofstream(config.Path("none.prm")) << "[General]\r\nVersion=100\r\n";
    // The missing ClassName reads as "Invalid", which is not the converter's name, so the file is
    // refused.
    EXPECT_EQ(pdf.ReadParamFile(config.Path("none.prm").c_str()), 0);
    std::ofstream(config.Path("old.prm")) << "[General]\r\nVersion=99\r\nClassName=CQoWendle\r\n[Option]\r\nLayerType=1\r\n";
    EXPECT_EQ(pdf.ReadParamFile(config.Path("old.prm").c_str()), 1);
    // Version 99 was accepted with result 1, yet LayerType=1 from that file was not taken over.
    EXPECT_EQ(pdf.LayerType, 2);
}

TEST(WendleSettings, SelectionFileNamesTheParameterFile) {
    Config config;
    {
        // The writer is gone before the reader starts, so the settings can only travel through the
        // two files.
        CQoWendle writer;
        writer.LayerType = 1;
        writer.WriteParamFile(config.Path("Mine.prm").c_str());
        writer.ParamName = "Mine.prm";
        writer.SaveParamSelection();
    }
    // LayerType 1 differs from the default 0, which proves that the parameter file was read and
    // not just its name.
    CQoWendle reader;
    reader.LoadCurrentParam();
    EXPECT_EQ(reader.Initialized, 1);
    EXPECT_EQ(reader.LayerType, 1);
    EXPECT_STREQ(reader.ParamName, "Mine.prm");

    // "Invalid" (or no name) loads nothing, and the converter still counts as set up.
    std::ofstream(config.Path("CQoWendle.ini"), std::ios::trunc) << "[General]\r\nVersion=100\r\n[Select]\r\nParamName=Invalid\r\n";
    // A new converter is needed, since reader already holds LayerType 1 from "Mine.prm", a file
    // that still exists.
    CQoWendle other;
    other.LoadCurrentParam();
    EXPECT_EQ(other.Initialized, 1);
    EXPECT_EQ(other.LayerType, 0);
    EXPECT_TRUE(other.ParamName.IsEmpty());
}

TEST(WendleSettings, FileMenuModes) {
    Config config;
    CQoWendle pdf;
    // The value 0 is neither the default 3 nor the missing value 2, so a later change can be
    // traced to reading a file.
    pdf.ReadFillMode = 0;
    // Mode 2 writes "FileMenu.ini" with the file-menu sections and no read options ...
    EXPECT_EQ(pdf.SetProperty("FileMenuMode", Int(2)), 0);
    const std::string menu = ReadAll(config.Path("FileMenu.ini"));
    EXPECT_NE(menu.find("[File-PDFOut]"), std::string::npos);
    EXPECT_NE(menu.find("[File-PDFMail]"), std::string::npos);
    EXPECT_EQ(menu.find("[ReadOption]"), std::string::npos);
    // ... and does not stay: a later parameter file keeps its read options.
    EXPECT_EQ(pdf.FileMenuMode, 0);
    // Would contain the file-menu sections instead if mode 2 had remained set.
    pdf.WriteParamFile(config.Path("After.prm").c_str());
    EXPECT_NE(ReadAll(config.Path("After.prm")).find("[ReadOption]"), std::string::npos);

    // Mode 1 reads the file: the read options take their Missing values.
    pdf.ReadFillMode = 0;
    EXPECT_EQ(pdf.SetProperty("FileMenuMode", Int(1)), 0);
    EXPECT_EQ(pdf.Initialized, 1);
    // "FileMenu.ini" was written without read options, so this 2 is the fallback of ReadParamFile.
    EXPECT_EQ(pdf.ReadFillMode, 2);
    EXPECT_EQ(pdf.ReadClipPathMode, 1);
    // Leaving the mode reloads the current parameter file (none here: nothing changes).
    EXPECT_EQ(pdf.SetProperty("FileMenuMode", Int(0)), 0);
    EXPECT_EQ(pdf.FileMenuMode, 0);

    // Given as text, the name reaches the automation table, which does not know it.
    com::VARIANT text;
    com::VariantInit(&text);
    text.vt = com::VT_LPSTR;
    text.pszVal = const_cast<char*>("1");
    // The result 1 reports an unknown name; SetProperty acts on the mode itself only for integer
    // values.
    EXPECT_EQ(pdf.SetProperty("FileMenuMode", text), 1);
}

TEST(WendleSettings, PropertiesByName) {
    Config config;
    CQoWendle pdf;
    com::VARIANT value;
    // GetProperty clears the variant before use, so it must not hold stray bytes.
    com::VariantInit(&value);

    EXPECT_EQ(pdf.GetProperty("Initialized", value), 1);
    // No settings have been loaded yet, and a new converter starts as not set up.
    EXPECT_EQ(value.lVal, 0);

    // Two figures cover the cases below: -1 asks for the count, 0 and 1 are valid, 2 is just past
    // the end, and a missing number is refused.
    pdf.m_SelectedFigs = {7, 9};
    struct Case {
        const char* name;
        int result;
        int value;
    } cases[] = {{"GetFigNo:-1", 1, 2}, {"GetFigNo:0", 1, 7}, {"GetFigNo:1", 1, 9}, {"GetFigNo:2", 0, 0}, {"GetFigNo:", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pdf.GetProperty(c.name, value), c.result);
        // A refused name leaves the variant cleared, so its value is compared only after a
        // success.
        if (c.result == 1) { EXPECT_EQ(value.lVal, c.value); }
    }

    // A boolean set by name is stored widened (-1) and written as a flag or an integer.
    pdf.FileMenuMode = 3;
    EXPECT_EQ(pdf.SetProperty("MonoCrome", Bool(true)), 0);
    EXPECT_EQ(pdf.MonoCrome, -1);
    EXPECT_EQ(pdf.SetProperty("BindFigFile", Bool(true)), 0);
    // The mode set above is what makes this call write "[File-PDFMail]", the section that holds
    // BindFigFile.
    pdf.WriteParamFile(config.Path("B.prm").c_str());
    const std::string text = ReadAll(config.Path("B.prm"));
    EXPECT_NE(text.find("MonoCrome=1"), std::string::npos);
    EXPECT_NE(text.find("BindFigFile=-1"), std::string::npos);

    // The two calls report an unknown name in opposite ways: 1 from SetProperty, 0 from
    // GetProperty.
    EXPECT_EQ(pdf.SetProperty("NoSuchName", Int(1)), 1);
    EXPECT_EQ(pdf.GetProperty("NoSuchName", value), 0);
    EXPECT_EQ(pdf.SetProperty("crReadFill", Int(0x123456)), 0);
    EXPECT_EQ(pdf.ReadFillRGB, 0x123456);
}

TEST(WendleSettings, SetAreaCollectsRectangles) {
    Config config;
    CQoWendle pdf;
    // Builds a zero-based array of doubles, the form in which a script hands over coordinates. The
    // variant returned owns the array, so it has to be cleared at the end of the test.
    const auto array = [](std::vector<double> numbers) {
        com::VARIANT v;
        com::VariantInit(&v);
        com::SAFEARRAY* a = com::SafeArrayCreateVector(com::VT_R8, 0, static_cast<com::ULONG>(numbers.size()));
        for (com::LONG i = 0; i < static_cast<com::LONG>(numbers.size()); ++i) com::SafeArrayPutElement(a, &i, &numbers[i]);
        v.vt = com::VT_ARRAY | com::VT_R8;
        v.parray = a;
        return v;
    };
    com::VARIANT four = array({0, 0, 100, 50});
    com::VARIANT three = array({0, 0, 100});
    EXPECT_EQ(pdf.SetProperty("SetArea", four), 0);
    // Three numbers are no rectangle: the call still returns 0, adds nothing and keeps the area
    // from the call before.
    EXPECT_EQ(pdf.SetProperty("SetArea", three), 0);
    ASSERT_EQ(pdf.m_OutputAreas.size(), 1u);
    EXPECT_EQ(pdf.m_OutputAreas[0].Max.x, 100);
    // A value that is not an array empties the list, whatever number it holds.
    EXPECT_EQ(pdf.SetProperty("SetArea", Int(1)), 0);
    EXPECT_TRUE(pdf.m_OutputAreas.empty());
    com::VariantClear(&four);
    com::VariantClear(&three);
}

}  // namespace
