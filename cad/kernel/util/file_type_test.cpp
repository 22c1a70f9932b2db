/*
 * Writes small byte samples to temporary files, runs the file recognition on them and compares the
 * result code, the description and the changed data buffer. Table rows go through Sniff, which
 * pairs bytes with an extension, so the same bytes can be tried under several names to show
 * whether content or extension decided. Tests that need a data buffer, an open descriptor or a
 * failing path call the entry points directly. The Japanese literals count as two bytes a
 * character (CP932), and several expected lengths rest on that.
 */
#include "cad/kernel/util/file_type.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string TempDir() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr ? tmp : "/tmp";
}

// A file of the test's own, removed at the end.
class TempFile {
public:
    // The process id keeps test processes running side by side apart, the counter keeps apart the
    // files of one process. The extension is appended as given, since its case is part of some
    // tests.
    TempFile(const std::string& bytes, const std::string& ext) {
        static int counter = 0;
        path_ = TempDir() + "/filetype_" + std::to_string(getpid()) + "_" +
                std::to_string(counter++) + ext;
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // bytes are on disk before the path is used.
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~TempFile() { fs::remove(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A fixture that cannot be opened gives an empty string, not an error, so callers have to check
// for that.
std::string Fixture(const char* name) {
    std::ifstream in(std::string(VT_TESTDATA_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns the result code for the bytes under that extension; no descriptor is passed, so the file
// is opened by its path.
int Sniff(const std::string& bytes, const std::string& ext, std::string* description = nullptr,
          int descriptionSize = 300) {
    TempFile f(bytes, ext);
    // Filled with 'x' so that a description left unwritten or without its end shows up in the
    // comparison.
    std::vector<char> desc(descriptionSize > 0 ? descriptionSize : 1, 'x');
    const int r = qoGetFileType(f.path().c_str(), kQoNoOpenFile, desc.data(), descriptionSize);
    if (description != nullptr) *description = desc.data();
    return r;
}

// Bytes of the given length with text placed at offsets.
std::string Block(std::size_t size,
                  std::initializer_list<std::pair<std::size_t, std::string>> parts,
                  char fill = '\0') {
    // Each part overwrites as many bytes as it has, so the size stays as asked while the parts
    // fit; one reaching past the end would lengthen the block.
    std::string s(size, fill);
    for (const auto& [off, text] : parts) s.replace(off, text.size(), text);
    return s;
}

TEST(FileType, RealFilesMadeByOtherPrograms) {
    struct Case {
        const char* fixture;
        const char* ext;  // the name it is sniffed under
        int code;
    };
    const Case cases[] = {
        {"ezdxf_r12.dxf", ".dxf", 4},
        {"ezdxf_r12.dxf", ".dat", 4},  // by its content
        {"sample.bmp", ".BMP", 16},
        {"sample.bmp", ".dat", 22},  // "BM" counts only with the extension
        {"sample.pdf", ".pdf", 22},
        {"sample.tif", ".tif", 22},
        {"sample.png", ".png", 22},
        {"sample.jpg", ".jpg", 22},
        {"sample.zip", ".zip", 22},
        {"japanese_sjis.txt", ".txt", 21},
        {"japanese_sjis.txt", ".dat", 21},  // trail bytes 0x4E, 0x58, 0x59 are no N, X, Y
    };
    for (const Case& c : cases) {
        const std::string bytes = Fixture(c.fixture);
        // An empty file is recognised as text (21), so without this check a missing
        // japanese_sjis.txt would pass its rows.
        ASSERT_FALSE(bytes.empty()) << c.fixture;
        EXPECT_EQ(Sniff(bytes, c.ext), c.code) << c.fixture << " as " << c.ext;
    }
}

TEST(FileType, OpenFileIsReadFromItsPositionAndStaysOpen) {
    const std::string path = std::string(VT_TESTDATA_DIR) + "/ezdxf_r12.dxf";
    const std::string bytes = Fixture("ezdxf_r12.dxf");
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    char data[100];
    // With no path there is no extension to go by: the 4 comes from the content alone.
    EXPECT_EQ(qoGetFileTypeEx(nullptr, fd, nullptr, 0, data, sizeof data), 4);
    // The data size bounds the read: 100 bytes asked, so the position stands at 100.
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 100);
    // The next call reads on from where the file stood (text: its line feeds become zeros).
    EXPECT_NE(qoGetFileTypeEx(nullptr, fd, nullptr, 0, data, sizeof data), 4);
    // Bytes 100 to 199 of the fixture, which therefore has to be at least 200 bytes long.
    std::string expected = bytes.substr(100, 100);
    std::replace(expected.begin(), expected.end(), '\n', '\0');
    EXPECT_EQ(std::string(data, 100), expected);
    // Closing succeeds only if neither call has closed the descriptor.
    EXPECT_EQ(::close(fd), 0);
}

TEST(FileType, PathsFoundWithoutRegardToCase) {
    TempFile f(Fixture("sample.bmp"), ".bmp");
    std::string upper = f.path();
    // Only the file name is changed to upper case; the folder keeps its spelling.
    const std::size_t name = upper.rfind('/') + 1;
    for (std::size_t i = name; i < upper.size(); ++i)
        upper[i] = static_cast<char>(std::toupper(upper[i]));
    // Passes 0 as the open file, which means none just as -1 does, so the path is used.
    EXPECT_EQ(qoGetFileType(upper.c_str(), 0, nullptr, 0), 16);
}

TEST(FileType, FailuresLeaveTheBuffersCleared) {
    char desc[8];
    char data[8];
    const std::string missing = TempDir() + "/filetype_missing_" + std::to_string(getpid());
    // A folder exists but is no file to read, so it has to fail like the missing name.
    const std::string folder = TempDir();
    for (const char* path :
         {static_cast<const char*>(nullptr), "", missing.c_str(), folder.c_str()}) {
        // Refilled for each path, so that clearing done in an earlier round cannot hide a missing
        // one. All eight bytes are compared, not just the first.
        std::fill(std::begin(desc), std::end(desc), 'x');
        std::fill(std::begin(data), std::end(data), 'x');
        EXPECT_EQ(qoGetFileTypeEx(path, kQoNoOpenFile, desc, sizeof desc, data, sizeof data), -1)
            << (path != nullptr ? path : "null");
        EXPECT_EQ(std::string(desc, 8), std::string(8, '\0'));
        EXPECT_EQ(std::string(data, 8), std::string(8, '\0'));
    }
}

TEST(FileType, SignaturesAndExtensions) {
    // The control bytes keep a sample from counting as text: where neither signature nor extension
    // decides, the result is 22 and not 21.
    const std::string binary = "\x01\x02\x03\x04\x05\x06\x07\x08\x00\x0B";
    struct Case {
        std::string bytes;
        const char* ext;
        int code;
    };
    // Neighbouring rows change one thing at a time. "!<arch>" needs ".lib" (14) and is 22 under
    // ".a"; "AC1015" is 30 even under ".txt"; "AC10ab" lacks the four digits and falls to 22, or
    // to 21 without the control bytes. Samples starting with zero bytes give their length, as the
    // string would otherwise end at once.
    const Case cases[] = {
        {"MZ" + binary, ".exe", 11},
        {"MZ" + binary, ".DLL", 9},
        {"MZ" + binary, ".sys", 12},
        {"MZ" + binary, ".vxd", 13},
        {"MZ" + binary, ".com", 22},  // not a program: the tests go on
        {"MZ hello", ".com", 21},
        {"?_" + binary, ".hlp", 8},
        {"L\x01" + binary, ".obj", 14},
        {"!<arch>\n" + binary, ".lib", 14},
        {"!<arch>\n" + binary, ".a", 22},
        {"xx-lh5-" + binary, ".lzh", 19},
        {std::string("\0\0\x01\0", 4) + binary, ".ico", 17},
        {std::string("\0\0\x02\0", 4) + binary, ".cur", 18},
        {std::string("\0\0\x02\0", 4) + binary, ".ico", 22},
        {"SZDD\x88\xF0\x27\x33" + binary, ".ex_", 20},
        {"Hyper-Macro 1.0", ".dat", 28},
        {"AC1015" + binary, ".dwg", 30},
        {"AC1015", ".txt", 30},
        {"AC10ab" + binary, ".dat", 22},
        {"AC10ab", ".dat", 21},
        {"(DWF V06.00)" + binary, ".dwf", 35},
        {"jw_cad(c)data" + binary, ".jwc", 31},
        {binary, ".dxf", 4},
        {binary, ".EXF", 7},
        {binary, ".bmi", 5},
        {binary, ".pcs", 6},
        {binary, ".bat", 10},
        {binary, ".TXT", 21},  // the extension before the content
        {binary, ".dat", 22},
        {binary, "", 22},
        {binary, ".ptp", 23},
        {binary, ".cmd", 26},
        {binary, ".mac", 27},
        {binary, ".igs", 29},
    };
    for (const Case& c : cases) EXPECT_EQ(Sniff(c.bytes, c.ext), c.code) << c.bytes << c.ext;
}

TEST(FileType, DxfByContent) {
    const std::string pad(280, 'x');
    // The rows walk the limits of the match. Up to 16 blanks may precede the 0, 17 are too many;
    // three line feeds may follow it, four may not. SECTION has to be followed directly by a line
    // end, so "SECTION " and "SECTIONS" fail, and the group code has to be 0, not 10. What fails
    // here is still plain text, hence 21.
    const std::pair<std::string, int> cases[] = {
        {"  0\r\nSECTION\r\n" + pad, 4},
        {"0 \r\nSECTION\n" + pad, 4},
        {"  0 \r\nSECTION\r\n" + pad, 4},
        {"0\r\r\nSECTION\r" + pad, 4},
        {"0\n\nSECTION\n" + pad, 4},
        {std::string(15, ' ') + "0\nSECTION\n" + pad, 4},
        {std::string(16, ' ') + "0\nSECTION\n" + pad, 4},
        {std::string(17, ' ') + "0\nSECTION\n" + pad, 21},
        {"0\nSECTION " + pad, 21},
        {"0\n\n\nSECTION\n" + pad, 4},
        {"0\n\n\n\nSECTION\n" + pad, 21},
        {"  0\nSECTIONS\n" + pad, 21},
        {"10\nSECTION\n" + pad, 21},
    };
    for (const auto& [bytes, code] : cases)
        EXPECT_EQ(Sniff(bytes, ".dat"), code) << bytes.substr(0, 20);
}

TEST(FileType, IgesByContent) {
    // Puts the eight characters at offset 72, making an 80-byte line: the section letter first,
    // then seven places for the number.
    auto line = [](const std::string& columns) { return std::string(72, ' ') + columns; };
    // Two lines in a row have to fit: S followed by G or by another S, numbers padded with blanks
    // or zeros. The third row has no line ends, so its second line starts at offset 80. A D after
    // the S, or an x within the number, leaves plain text.
    const std::pair<std::string, int> cases[] = {
        {line("S      1") + "\r\n" + line("G      1") + "\r\n", 29},
        {line("S0000001") + "\n" + line("S0000002") + "\n", 29},
        {line("S      1") + line("G      1"), 29},
        {line("S      1") + "\r\n" + line("D      1") + "\r\n", 21},
        {line("S     x1") + "\r\n" + line("G      1") + "\r\n", 21},
    };
    for (const auto& [bytes, code] : cases) EXPECT_EQ(Sniff(bytes, ".dat"), code);
}

TEST(FileType, FamilyFilesAndTheirDescriptions) {
    struct Case {
        std::string bytes;
        int code;
        std::string description;
    };
    const std::string quask =
        Block(400, {{4, "Quask"}, {104, "図面名"}, {168, "図番"}, {210, "作成者"}, {252, "備考"}});
    // A field that fills its width loses its last byte.
    const std::string full = Block(
        400, {{4, "TavelBase"}, {25, "\x04"}, {106, std::string(42, 'A')}, {148, "B"}, {190, "C"}});
    // The byte at offset 25 steers the result: behind "TavelBase" 04 gives 0, 06 gives 25 and 07
    // nothing known. Empty fields keep their commas, so ",," means three empty fields, while code
    // 25 has no description at all. In the full row 42 bytes of A run from 106 up to the next
    // field at 148, and 41 come back.
    const Case cases[] = {
        {quask, 32, "図面名,図番,作成者,備考"},
        {full, 0, (std::string(41, 'A') + ",B,C").c_str()},
        {Block(400, {{4, "TavelBase"}, {25, "\x06"}}), 25, ""},
        {Block(400, {{4, "TavelBase"}, {25, "\x07"}}), 22, ""},  // no family kind
        {Block(400, {{4, "CAD VELMO SX V4.0"}, {25, "\x14"}}), 1, ",,"},
        {Block(400, {{0, "TAVL"}, {4, "CAD VELMO SX V4.0"}, {25, "\x15"}}), 0, ",,"},
        {Block(400, {{4, "CAD VELMO SX V4.0"}, {25, "\x1A"}, {92, "...tavel..."}}), 0, ",,"},
        {Block(400, {{4, "CADVELMO JX"}, {144, "J"}}), 2, "J,,"},
        {Block(800, {{4, "CADVELMO FX"}, {672, "F"}}), 3, ",,F"},
        {Block(200, {{32, "\x01"}, {64, "\x02"}, {96, "\x03"}}), 25, ""},
        {Block(300, {{0, "PLOVERN tavel Backup V2"}, {24, "バックアップ"}}), 24, "バックアップ"},
    };
    for (const Case& c : cases) {
        std::string desc;
        EXPECT_EQ(Sniff(c.bytes, ".dat", &desc), c.code) << c.description;
        EXPECT_EQ(desc, c.description);
    }
    // The backup's text ends at offset 283.
    std::string desc;
    EXPECT_EQ(Sniff(Block(400, {{0, "PLOVERN tavel Backup V2"}}, 'b'), ".dat", &desc), 24);
    EXPECT_EQ(desc, std::string(283 - 24, 'b'));
    // The data buffer holds the cut as well.
    TempFile f(Block(400, {{0, "PLOVERN tavel Backup V2"}}, 'b'), ".dat");
    // 300 bytes reach past the cut, so the bytes on both sides of it can be checked: only the one
    // at 283 is zeroed.
    std::vector<char> data(300);
    EXPECT_EQ(qoGetFileTypeEx(f.path().c_str(), 0, nullptr, 0, data.data(), 300), 24);
    EXPECT_EQ(data[282], 'b');
    EXPECT_EQ(data[283], '\0');
    EXPECT_EQ(data[284], 'b');
}

TEST(FileType, FigureBehindAProtectHeader) {
    // "Quask" belongs at offset 4 of a figure, hence the four bytes in front; the whole head is
    // then moved to where the figure starts.
    const std::string figureHead = std::string(4, '\0') + "Quask";
    auto figure = [&](std::size_t at) {
        return Block(at + 400, {{0, "\rXX_Protect_XX"}, {at, figureHead}, {at + 104, "名称"}});
    };
    // A one-byte length 3: body at 15, three bytes, four more, then the figure at 22.
    std::string shortHeader = figure(22);
    // The marker takes 14 bytes, so offset 14 holds the length: 15 + 3 + 4 = 22.
    shortHeader[14] = 3;
    // 0xFF and a 16-bit length 0x0102: body at 17, the figure at 17 + 258 + 4.
    std::string longHeader = figure(279);
    longHeader[14] = '\xFF';
    // Low byte first: 02 01 is 0x0102, or 258.
    longHeader[15] = 0x02;
    longHeader[16] = 0x01;
    for (const std::string& bytes : {shortHeader, longHeader}) {
        std::string desc;
        EXPECT_EQ(Sniff(bytes, ".dat", &desc), 32);
        EXPECT_EQ(desc, "名称,,,");
    }
    // Without a figure behind it the header is no family file.
    std::string other = figure(22);
    // Length 4 points to 15 + 4 + 4 = 23, one byte past the figure's start, so the figure is not
    // found.
    other[14] = 4;
    EXPECT_EQ(Sniff(other, ".dat"), 22);
}

TEST(FileType, SxfHeaders) {
    const std::string feature =
        "ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');\r\n"
        "FILE_NAME('a.p21','2024-01-01T00:00:00',('作成者'),('会社'),'SCADEC_API_Ver3.30$$2.0',"
        "'Test','');\r\nFILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\r\nENDSEC;\r\nDATA;\r\n#10=X;\r\n";
    std::string desc;
    EXPECT_EQ(Sniff(feature, ".p21", &desc), 33);
    // The header comes back up to and including "ENDSEC;" (seven characters), with its line ends
    // kept.
    EXPECT_EQ(desc, feature.substr(0, feature.find("ENDSEC;") + 7));
    std::string ap202 = feature;
    // Only the mode word is exchanged (12 is the length of "feature_mode"), so it alone turns 33
    // into 34.
    ap202.replace(ap202.find("feature_mode"), 12, "AP202_mode");
    EXPECT_EQ(Sniff(ap202, ".p21", &desc), 34);
    EXPECT_EQ(desc.substr(desc.size() - 7), "ENDSEC;");
    // A small description holds the first bytes only, never half of "作".
    const std::size_t sakusha = feature.find("作成者");
    // This size leaves room for one byte of the two-byte character; that half is dropped and the
    // text ends before it.
    EXPECT_EQ(Sniff(feature, ".p21", &desc, static_cast<int>(sakusha + 2)), 33);
    EXPECT_EQ(desc, feature.substr(0, sakusha));
}

TEST(FileType, TextAndTheNcKeywordVote) {
    struct Case {
        std::string bytes;
        int code;
    };
    // Two keyword hits make an NC program, one does not: "X" on two lines wins, a single "X" stays
    // text. 1A is accepted as the last byte but not in the middle. An empty file counts as text.
    const Case cases[] = {
        {"%\nO0001\nG90 G01 X10.0 Y20.0\nM30\n", 23},
        {"X\nX\n", 23},
        {"X\n", 21},
        {"GX\n", 21},   // one keyword: one hit
        {"G1X\n", 23},  // two keywords in one line
        {"日本語のテキスト\r\n", 21},
        {"text\x1A", 21},
        {"te\x1Axt", 22},
        {"te\x7Fxt", 22},
        {"te\xFDxt", 22},
        {"\x82\x20", 22},  // a lead byte before a byte that is no trail byte
        {"ｶﾀｶﾅ\x80\xA0\t", 21},
        {"", 21},
    };
    for (const Case& c : cases) EXPECT_EQ(Sniff(c.bytes, ".dat"), c.code) << c.bytes;
}

TEST(FileType, TextDescriptionAndTheDataBuffer) {
    TempFile f("G90\r\nX1 Y2\r\n漢字", ".nc");
    char desc[12];
    char data[32];
    // ".nc" decides nothing here; the G, X and Y words win the vote.
    EXPECT_EQ(qoGetFileTypeEx(f.path().c_str(), 0, desc, sizeof desc, data, sizeof data), 23);
    EXPECT_STREQ(desc, "G90  X1 Y2 ");  // line ends as spaces, eleven bytes
    // The line feeds of the data became zero bytes; the rest of the buffer is zero.
    EXPECT_EQ(std::string(data, 17), std::string("G90\r\0X1 Y2\r\0漢字", 17));
    // The file has 16 bytes; the 17th compared above is the literal's closing zero.
    EXPECT_EQ(data[17], '\0');

    // A description is never cut inside a double-byte character.
    TempFile k("漢字テキスト", ".dat");
    // Room for five bytes: two characters take four, and the fifth would be half of the next.
    char small[6];
    EXPECT_EQ(qoGetFileType(k.path().c_str(), 0, small, sizeof small), 21);
    EXPECT_STREQ(small, "漢字");

    // A lead byte at the end of what was read counts as text.
    TempFile cut("AB\x82\xA0", ".dat");
    // Three bytes end the read on 82, with its trail byte A0 left in the file.
    char three[3];
    EXPECT_EQ(qoGetFileTypeEx(cut.path().c_str(), 0, nullptr, 0, three, sizeof three), 21);
}

}  // namespace
