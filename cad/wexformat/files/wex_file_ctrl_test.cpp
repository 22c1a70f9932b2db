/*
 * Checks the file control and the gzip bitmap codec against small files written into scratch
 * folders and against fixture files. Kind detection is driven by a table of paths and expected
 * kinds; the settings tests point the host folder at a scratch folder, so the INI files read are
 * the ones the test wrote. The codec test reads a stored member, writes it again and compares
 * pixels.
 */
#include "cad/wexformat/files/wex_file_ctrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

#include "cad/wexformat/files/wex_files_testing.h"
#include "cad/wexformat/files/wex_gzip_bitmap.h"
#include "cad/wexformat/model/wex_settings.h"
#include "platform/vcl/rtl/exceptions.h"

namespace tallis {
namespace {

using testing::FileBytes;
using testing::ScratchFolder;
using testing::WexFixture;

// Restores the previous host folder when the test ends, also when a failed ASSERT returns early.
// saved_ is initialised before the body runs, so it holds the old folder.
class HostFolderScope {
public:
    explicit HostFolderScope(const std::string& Folder) : saved_(HostFolder()) { SetHostFolder(Folder); }
    ~HostFolderScope() { SetHostFolder(saved_); }

private:
    std::string saved_;
};

void WriteFile(const std::string& Path, const std::string& Bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // a test reads the file.
    std::ofstream(Path, std::ios::binary) << Bytes;
}

TEST(WexFileKind, ExtensionsAndSignatures) {
    const std::string dir = ScratchFolder("file_kind");
    WriteFile(dir + "old.$ex", std::string("we_cad(c)dataWEX") + "rest");
    WriteFile(dir + "junk.wex", "not a drawing at all");
    // Six bytes, fewer than a signature: the read comes back short and must match nothing.
    WriteFile(dir + "short.wex", "we_cad");
    WriteFile(dir + "fig.wez", "we_cadMep(c)Sfig....");
    // Two bytes after the 14-character signature must not matter, nor the capitals of the
    // extension.
    WriteFile(dir + "zukei.WEZ", "we_cad(c)Zukeixy");
    WriteFile(dir + "zukei_caps.wez", "WE_CAD(C)ZUKEIxy");  // the old kinds compare exactly
    struct Case {
        std::string path;
        bool check;
        std::uint8_t kind;
    } cases[] = {
        {WexFixture("caps.WEX"), true, fkWexCurrent},  // capital extension and signature
        {dir + "old.$ex", true, fkWexOld},
        {dir + "junk.wex", true, fkUnknown},
        {dir + "short.wex", true, fkUnknown},
        {dir + "fig.wez", true, fkWezFigure},
        {dir + "zukei.WEZ", true, fkWezZukei},
        {dir + "zukei_caps.wez", true, fkUnknown},
        {dir + "absent.wex", false, fkWexCurrent},  // not opened without the check
        {dir + "absent.wez", false, fkWezFigure},
        {dir + "absent.jwc", true, fkJwc},
        {dir + "absent.jwk", true, fkJwk},
        {dir + "absent.DXF", true, fkDxf},
        {dir + "absent.sfc", true, fkSfc},  // never opened: the path need not exist
        {dir + "absent.P21", true, fkP21},
        {dir + "absent.jww", true, fkJww},
        {dir + "absent.txt", true, fkUnknown},
        {dir + "noext", true, fkUnknown},
    };
    TWexFileCtrl ctrl;
    for (const auto& c : cases) EXPECT_EQ(ctrl.GetFileKind(c.path, c.check), c.kind) << c.path;
    // With the check, the missing file has to be opened and raises the stream's error.
    EXPECT_THROW(ctrl.GetFileKind(dir + "absent.wex", true), platform::vcl::EFOpenError);
    // Neither the scopes that ended nor the open that failed leaves a stream behind.
    EXPECT_EQ(ctrl.Stream(), nullptr);
}

TEST(WexFileParams, ResetGivesTheTableValuesAndKeepsTheRest) {
    TWexFileCtrl ctrl;
    TFileParamStruct& f = ctrl.FileParams;
    // Fields are set to values other than those expected after the reset, except Title and
    // TextAlign, which the reset must leave alone.
    f.Title = "残る";
    f.HeadValues[2] = 9;
    f.GroupOrder[4] = 0;
    f.Values4[1] = 3;
    f.GroupRecords[7][100] = 0;
    f.TextAlign = 7;
    ResetFileParams(f);
    EXPECT_EQ(f.Title, "残る");
    EXPECT_EQ(f.TextAlign, 7);
    EXPECT_EQ(f.HeadValues[2], 0);
    EXPECT_EQ(f.GroupOrder[4], 4);
    EXPECT_EQ(f.Values4[1], 1000.0);
    EXPECT_EQ(f.GroupRecords[7][100], 255);
    EXPECT_EQ(f.Table6x6[2][1], 455.0);
    EXPECT_EQ(f.Table6x6[5][0], 10.0);
    EXPECT_EQ(f.Value5, 100.0);
    EXPECT_EQ(f.Value6, 1.0);
    EXPECT_EQ(f.TextFlag, 1);
}

TEST(WexTextStyles, DefaultsWithoutSettingsAndExtraSections) {
    const std::string dir = ScratchFolder("text_styles");
    HostFolderScope host(dir);
    TWexFileCtrl ctrl;
    ctrl.LoadTextStyles();
    ASSERT_EQ(ctrl.FileParams.TextStyles.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const TCharSet& s = *ctrl.FileParams.TextStyles[i];
        EXPECT_EQ(s.Name, "ｼｽﾃﾑ既定" + std::to_string(i + 1));
        EXPECT_EQ(s.Base.Height, 20 + 5 * i);
        EXPECT_EQ(s.Base.Width, s.Base.Height);
        EXPECT_EQ(s.Base.Pen, 1);
        EXPECT_EQ(s.Base.Spacing, 0);
        EXPECT_EQ(s.Base.FontName, "ＭＳ ゴシック");
        EXPECT_EQ(s.Base.Color, 0);
    }
    std::string ini;
    // Sections 0 to 11 make twelve styles: the ten fixed ones and two more that exist because
    // their sections do.
    for (int i = 0; i <= 11; ++i) ini += "[文字マイ設定" + std::to_string(i) + "]\r\n";
    ini += "[文字マイ設定2]\r\n";  // a repeated section is never seen
    ini += "Name=ダミー\r\n";
    // The closing bracket in the search text keeps it from finding section 10 or 11. The keys go
    // in front of that header and so belong to section 0.
    ini.insert(ini.find("[文字マイ設定1]"), "Name=本文\r\nHeight=33\r\nPen=3\r\nFontName=ＭＳ 明朝\r\n");
    WriteFile(dir + "Tallis.ini", ini);
    ctrl.LoadTextStyles();
    ASSERT_EQ(ctrl.FileParams.TextStyles.size(), 12u);
    EXPECT_EQ(ctrl.FileParams.TextStyles[0]->Name, "本文");
    EXPECT_EQ(ctrl.FileParams.TextStyles[0]->Base.Height, 33);
    EXPECT_EQ(ctrl.FileParams.TextStyles[0]->Base.Width, 33);  // the height read
    EXPECT_EQ(ctrl.FileParams.TextStyles[0]->Base.Pen, 3);
    EXPECT_EQ(ctrl.FileParams.TextStyles[0]->Base.FontName, "ＭＳ 明朝");
    EXPECT_EQ(ctrl.FileParams.TextStyles[2]->Name, "ｼｽﾃﾑ既定3");
    EXPECT_EQ(ctrl.FileParams.TextStyles[10]->Name, "名称未設定");
    EXPECT_EQ(ctrl.FileParams.TextStyles[10]->Base.Height, 70);
    EXPECT_EQ(ctrl.FileParams.TextStyles[11]->Base.Height, 75);
}

TEST(WexExternalHatch, LineSymbolAndMissingSections) {
    const std::string dir = ScratchFolder("ext_hatch");
    HostFolderScope host(dir);
    TWexFileCtrl ctrl;
    THatchStruct pattern;
    std::string symbol;
    // No INI file exists yet, which answers the same as a missing section below.
    ctrl.ReadExternalHatch("any", pattern, symbol);
    EXPECT_EQ(symbol, "!NotExists");
    // [lines] leaves out most hatch0 keys, [many] the type, and [symbols] most of its keys, so
    // defaults show beside values that were read.
    WriteFile(dir + "Externally_Defined_Hatch.ini",
              "[lines]\r\nhatch_Type=linehatch\r\nhatch_number=2\r\nhatch1_spacing=4.5\r\nhatch1_angle=90\r\n"
              "hatch1_PenNo=3\r\nhatch1_Color=255\r\n"
              "[many]\r\nhatch_number=6\r\n"
              "[symbols]\r\nhatch_Type=SymbolHatch\r\nvector2=150\r\npattern_scale_y=2\r\n"
              "[other]\r\nhatch_Type=Dots\r\n");
    ctrl.ReadExternalHatch("missing", pattern, symbol);
    EXPECT_EQ(symbol, "!NotExists");

    ctrl.ReadExternalHatch("lines", pattern, symbol);
    EXPECT_EQ(symbol, "");
    EXPECT_EQ(pattern.Kind, wex_ExtLine);
    EXPECT_EQ(pattern.LineCount, 2);
    EXPECT_DOUBLE_EQ(pattern.Spacings[0], 10.0);
    // 45 degrees by default, kept in radians.
    EXPECT_DOUBLE_EQ(pattern.Angles[0], std::numbers::pi / 4);
    EXPECT_DOUBLE_EQ(pattern.Spacings[1], 4.5);
    EXPECT_DOUBLE_EQ(pattern.Angles[1], std::numbers::pi / 2);
    EXPECT_EQ(pattern.Widths[1], 3);
    EXPECT_EQ(pattern.LineTypes[1], 1);
    EXPECT_EQ(pattern.Colors[1], 255);

    // The record holds four line families.
    ctrl.ReadExternalHatch("many", pattern, symbol);
    // Without hatch_Type the section is read as lines, and its 6 is cut to 4.
    EXPECT_EQ(pattern.LineCount, 4);

    ctrl.ReadExternalHatch("symbols", pattern, symbol);
    EXPECT_EQ(pattern.Kind, wex_ExtSymbol);
    EXPECT_EQ(symbol, "sxf_hatch_style_7_symbol");
    EXPECT_DOUBLE_EQ(pattern.Spacings[0], 200.0);
    EXPECT_DOUBLE_EQ(pattern.Spacings[1], 150.0);
    EXPECT_DOUBLE_EQ(pattern.Angles[2], std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(pattern.BasePoints[1].X, 1.0);
    EXPECT_DOUBLE_EQ(pattern.BasePoints[1].Y, 2.0);

    // The preset 3 shows that an unrecognised type writes nothing to LineCount.
    THatchStruct untouched;
    untouched.LineCount = 3;
    ctrl.ReadExternalHatch("other", untouched, symbol);
    EXPECT_EQ(symbol, "");
    EXPECT_EQ(untouched.LineCount, 3);
}

// 0x00BBGGRR of a 24-bit bitmap's pixel, row 0 at the top.
std::uint32_t Pixel(platform::vcl::TBitmap& B, int X, int Y) {
    // Pixels are stored blue, green, red in three bytes, so red ends up in the low byte: stored 80
    // 40 20 gives 0x804020.
    const BYTE* p = B.ScanLine(Y) + 3 * X;
    return p[2] | (p[1] << 8) | (p[0] << 16);
}

// Row by row from the top, without the padding bytes of the scan lines, which may differ between
// equal pictures.
std::vector<std::uint32_t> Pixels(platform::vcl::TBitmap& B) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < B.Height(); ++y)
        for (int x = 0; x < B.Width(); ++x) out.push_back(Pixel(B, x, y));
    return out;
}

TEST(WexGzipBitmap, ReadsAnotherWritersMemberAndWritesTheFixedHeader) {
    platform::vcl::TMemoryStream file;
    file.LoadFromFile(WexFixture("gzip_bitmap.bin"));
    auto bitmap = ReadGzipBitmap(&file);
    ASSERT_EQ(bitmap->Width(), 3);
    ASSERT_EQ(bitmap->Height(), 2);
    // Bottom-up rows: the top row holds the second row of the file.
    ASSERT_EQ(bitmap->PixelFormat(), platform::vcl::pf24bit);
    EXPECT_EQ(Pixel(*bitmap, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(Pixel(*bitmap, 2, 0), 0x804020u);  // stored 80 40 20
    EXPECT_EQ(Pixel(*bitmap, 0, 1), 0x0000FFu);  // stored blue, green, red: 00 00 FF
    EXPECT_EQ(Pixel(*bitmap, 2, 1), 0xFF0000u);

    platform::vcl::TMemoryStream out;
    WriteInt32(&out, 7);  // appended after what the stream holds
    const std::int64_t written = WriteGzipBitmap(&out, *bitmap);
    // The result counts the member's own bytes, not the 4 already in the stream.
    EXPECT_EQ(written, out.GetSize() - 4);
    const std::string bytes(out.Memory(), static_cast<std::size_t>(out.GetSize()));
    // The length is given because the literal holds zero bytes, at which a string built without it
    // would stop.
    EXPECT_EQ(bytes.substr(4, 10), std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x0B", 10));
    // Reading starts at the stream's position, so it is put behind the integer.
    out.SetPosition(4);
    auto back = ReadGzipBitmap(&out);
    EXPECT_EQ(Pixels(*back), Pixels(*bitmap));

    // A cut member is refused.
    platform::vcl::TMemoryStream cut;
    // Skips the integer and drops the last 12 bytes: gzip's 8-byte trailer and 4 bytes of what
    // precedes it.
    cut.WriteBuffer(out.Memory() + 4, written - 12);
    cut.SetPosition(0);
    EXPECT_THROW(ReadGzipBitmap(&cut), EWexFormatError);
}

}  // namespace
}  // namespace tallis
