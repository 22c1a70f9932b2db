/*
 * Checks the settings object through real files: a test writes settings text into the test folder,
 * reads it back with Read, then looks at the fields, the return code and the recorded error text.
 * That text is fetched from comerr and not from the settings object, so it is looked at right
 * after the Read it belongs to. The tests go from defaults and syntax to refused values, and end
 * with the lists and the copy of a whole object.
 */
#include "cad/pdfimport/pipeline/brennickini.h"

#include <gtest/gtest.h>

#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/file_testing.h"

namespace {

// The returned string is built before out is destroyed, so the text stays valid even if the
// pointer refers into that buffer.
std::string Message() {
    Cwstring out;
    return comerr_getmessage(&out);
}

// Writes the settings file into its own folder and reads it; the folder with "/".
int ReadSettings(Cbrennickini* ini, const std::string& text, const std::string& folder = "etc") {
    // The folder argument is really a name prefix: "etc" gives the file "etc-brennick.ini" and
    // Read gets a path ending in "etc-". This works because Read joins the file name directly,
    // without adding a separator.
    TestFile(folder + "-brennick.ini", text);
    const std::string prefix = TestFolderPath() + "/" + folder + "-";
    return ini->Read(prefix.c_str());
}

TEST(Settings, DefaultsAndShippedFileAgree) {
    Cbrennickini ini;
    EXPECT_EQ(ini.defaultLineKind, 15);
    EXPECT_EQ(ini.defaultFontName, "ＭＳ ゴシック");
    EXPECT_DOUBLE_EQ(ini.maxImageClipArea, 1247.4);
    EXPECT_DOUBLE_EQ(ini.arcGapTolerance, 0.0005);
    EXPECT_EQ(ini.backgroundColour.blue, 255);

    Cbrennickini shipped;
    // Both fields are moved off their defaults first; otherwise 15 and 3 after Read would not show
    // that the shipped file sets them.
    shipped.defaultLineKind = 1;
    shipped.imageScale = 7;
    ASSERT_EQ(shipped.Read((std::string(VT_BINARY_DIR) + "/bin/Brennick/").c_str()), 0) << Message();
    EXPECT_EQ(shipped.defaultLineKind, 15);
    EXPECT_EQ(shipped.imageScale, 3);
    EXPECT_EQ(shipped.defaultFontName, ini.defaultFontName);
    EXPECT_EQ(shipped.backgroundColour.green, 255);
}

TEST(Settings, ValuesAndSyntax) {
    Cbrennickini ini;
    // Covers an upper-case key, a CRLF line end, an empty line and a value at its upper limit
    // (50000 is taken here, 50000.5 is refused in the next test).
    ASSERT_EQ(ReadSettings(&ini,
                           "# comment=1\n\nLAYER_SORT=2\r\nisoutput_vrdfile=true\nisconnect_str=on\n"
                           "isdel_outline=\nmaxarea_imageclip=50000\nbgcolor=255\t0\t0\n"
                           "sxf_layer_name= A=B \nconvimage_control=1\n}\njpeg_quality=0\n"),
              0)
        << Message();
    EXPECT_EQ(ini.layerSort, 2);
    EXPECT_EQ(ini.writeDumps, 1);
    // The default is 1, so the 0 comes from the file: "true" turns a switch on, while "on" and an
    // empty value both give 0.
    EXPECT_EQ(ini.connectStrings, 0);
    EXPECT_EQ(ini.deleteOutlines, 0);
    EXPECT_DOUBLE_EQ(ini.maxImageClipArea, 50000);
    EXPECT_EQ(ini.backgroundColour.red, 255);
    EXPECT_EQ(ini.backgroundColour.green, 0);
    // Text values keep their outer blanks, and only the first "=" separates key from value.
    EXPECT_EQ(ini.sxfLayerName, " A=B ");
    EXPECT_EQ(ini.imageControlMode, 1);
    EXPECT_EQ(ini.jpegQuality, 90);  // after "}" nothing is read
    EXPECT_EQ(ini.settingsPath, TestFolderPath() + "/etc-brennick.ini");

    Cbrennickini comments;
    // Starts from 2 so that a commented-out key taken for a real one would show up as 1.
    comments.layerSort = 2;
    EXPECT_EQ(ReadSettings(&comments, "#layer_sort=1\n#x\n"), 0);
    EXPECT_EQ(comments.layerSort, 2);
}

// Code -21 stands for lines that fit no key, where one leading blank is enough, and for a list
// that ends without "}"; -23 stands for a known key with a refused value. The detail may spell a
// key differently from the file, as with restoretdashedline_tangle.
TEST(Settings, BadValuesFailAndAreNotStored) {
    struct Case {
        const char* line;
        int code;
        const char* detail;
    } cases[] = {
        {" layer_sort=2", -21, "[ layer_sort:2]"},
        {"unknown=5", -21, "[unknown:5]"},
        {"jpeg_quality=0", -23, "[jpeg_quality:0]"},
        {"maxarea_imageclip=50000.5", -23, "[maxarea_imageclip:50000.5]"},
        {"imaging_mode=7", -23, "[imaging_mode:7]"},
        {"image_scale=11", -23, "[image_scale:11]"},
        {"default_linekindno=16", -23, "[default_linekindno:16]"},
        {"layer_sort=3", -23, "[layer_sort:3]"},
        {"predef_color_tolerance=21", -23, "[predef_color_tolerance:21]"},
        {"restoretdashedline_tangle=51", -23, "[restoredashedline_tangle:51]"},
        {"restorellen_unit=0.001", -23, "[restorellen_unit:0.001]"},
        {"restorellen_tolerance=-1", -23, "[restorellen_tolerance:-1]"},
        {"declip_tolerance=21", -23, "[declip_tolerance:21]"},
        {"connectstr_tangle=31", -23, "[connectstr_tangle:31]"},
        {"connectstr_maxpitch=1001", -23, "[connectstr_maxpitch:1001]"},
        {"restorearc_minangle=361", -23, "[restorearc_minangle:361]"},
        {"bgcolor=255 0 0", -23, "[bgcolor=255 0 0]"},
        {"bgcolor=256\t0\t0", -23, "[bgcolor=256\t0\t0]"},
        {"replace_fontnamelist={\n=Arial\tCourier\tX\n}", -23, "[Format is illegal][Arial\tCourier\tX]"},
        {"change_fontstylelist={\n=Bold\n}", -23, "[Format is illegal][Bold]"},
        {"oubun_fontnamelist={\n=Arial", -21, ""},
    };
    // A new object for each case, so the defaults checked at the end cannot hide or carry over an
    // earlier case.
    for (const Case& c : cases) {
        Cbrennickini ini;
        EXPECT_EQ(ReadSettings(&ini, std::string(c.line) + "\n"), c.code) << c.line;
        const std::string path = TestFolderPath() + "/etc-brennick.ini";
        // For -23 the file name must be the first detail: "data[" plus 4 is the position of its
        // bracket. If both searches failed, npos + 4 would wrap to 3 and still differ from npos,
        // so a missing name fails too.
        if (c.code == -23)
            EXPECT_EQ(Message().find("[Filename:" + path + "]"), Message().find("data[") + 4) << c.line;
        else
            EXPECT_NE(Message().find("[Filename:" + path + "]"), std::string::npos) << c.line;
        EXPECT_NE(Message().find(c.detail), std::string::npos) << c.line << " " << Message();
        EXPECT_EQ(ini.imagingMode, 3);
        EXPECT_EQ(ini.imageScale, 3);
        EXPECT_EQ(ini.jpegQuality, 90);
        EXPECT_DOUBLE_EQ(ini.maxImageClipArea, 1247.4);
        EXPECT_EQ(ini.backgroundColour.red, 255);
        // A colour is stored whole or not at all: with 256, 0, 0 the green value is in range, yet
        // it must stay 255.
        EXPECT_EQ(ini.backgroundColour.green, 255);
    }

    Cbrennickini control;
    EXPECT_EQ(ReadSettings(&control, "convimage_control=-1\n"), -23);
    // The whole text is compared because this key is reported under another name and without the
    // file name.
    EXPECT_EQ(Message(), "[23]:Invalid data[CNVIMGCTRL:-1]");
    EXPECT_EQ(control.imageControlMode, 0);

    Cbrennickini missing;
    EXPECT_EQ(missing.Read((TestFolderPath() + "/none-").c_str()), -20);
    EXPECT_NE(Message().find("none-brennick.ini"), std::string::npos) << Message();
}

TEST(Settings, ListsAreReadOnceAndFirstReplacementWins) {
    const std::string text =
        "oubun_fontnamelist=ignored\n=Arial\nx=Century\n}\n"
        "replace_fontnamelist={\n=A\tB\t\n=D\tE F\tbi\n}\n"
        "change_fontstylelist={\n=Bold\tB\n}\n";
    Cbrennickini ini;
    ASSERT_EQ(ReadSettings(&ini, text), 0) << Message();
    ASSERT_EQ(ReadSettings(&ini, text), 0) << Message();
    // Two items after two reads show that the list was emptied in between. The text on the opening
    // line and the one before an item's "=" do not count, so "x=Century" adds Century.
    ASSERT_EQ(ini.westernFonts.GetCount(), 2);
    EXPECT_STREQ(ini.westernFonts.GetString(1), "Century");
    EXPECT_EQ(ini.replaceFonts.GetCount(), 2);
    EXPECT_EQ(ini.changeFontStyles.GetCount(), 1);

    // The file changed between two reads: the new replacement holds.
    ASSERT_EQ(ReadSettings(&ini, "replace_fontnamelist={\n=A\tC\tB\n}\n"), 0) << Message();
    Cwstring name("A");
    int style = 0;
    // Find answers 1 on a hit and writes the replacement over the name passed in, with its style
    // beside it.
    EXPECT_EQ(ini.replaceFonts.Find(&name, &style), 1);
    EXPECT_STREQ(name.GetStr(), "C");
    EXPECT_EQ(style, kStyleBold);
    Cwstring other("D");
    // D stood only in the earlier text, so it must be gone after the file was read again.
    EXPECT_EQ(ini.replaceFonts.Find(&other, &style), 0);

    Cbrennickini copy;
    ASSERT_EQ(copy.CopyFrom(ini), 0);
    EXPECT_EQ(copy.replaceFonts.GetCount(), 1);
    // The last text names no western fonts, yet Read emptied that list as well, and the copy takes
    // over this state.
    EXPECT_EQ(copy.westernFonts.GetCount(), 0);
    EXPECT_EQ(copy.settingsPath, ini.settingsPath);
}

}  // namespace
