// The six exported functions over boards written by the tests, against the outside tools
// base64, md5sum and rsvg-convert.
#include "desktop/photoauth/lorrow/lorrow.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "desktop/common/files/file_tools.h"
#include "desktop/photoauth/cressel/test_photos.h"
#include "desktop/photoauth/lorrow/board_image.h"
#include "desktop/photoauth/lorrow/svg_to_picture.h"
#include "platform/digest/base64.h"
#include "platform/files/test_folder.h"
#include "platform/imaging/codecs.h"
#include "platform/xml/document.h"

namespace lorrow {
namespace {

using namespace cressel::testing;

// What a shell command prints (fixed commands over the test's own files only).
std::string Output(const std::string& command) {
    std::string out;
    // The exit status is not looked at: a command that fails shows up when its output is compared.
    // Bytes are appended by count, so zeros in a decoded JPEG survive.
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
        pclose(pipe);
    }
    return out;
}

int Decode(const std::string& jpeg, platform::imaging::RasterImage* image) {
    return platform::imaging::DecodeJpegMemory(reinterpret_cast<const std::uint8_t*>(jpeg.data()),
                                               jpeg.size(), image);
}

// Gives each test two photos that differ in seed and size, 64 x 48 and 24 x 18, so that a mixed-up
// kind shows. When cjpeg or exiftool fails, the photo is read as an empty string and Board leaves
// its group out; a lookup then ends with kNoGroup.
class LorrowBoards : public ::testing::Test {
protected:
    void SetUp() override {
        original_ = ReadBytes(MakeDatedJpeg(folder_.path(), "o", {}));
        PhotoOptions b;
        b.seed = 5;
        b.width = 24;
        b.height = 18;
        blackboard_ = ReadBytes(MakeDatedJpeg(folder_.path(), "b", b));
    }
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = folder_.path() + "/" + name;
        WriteBytes(path, text);
        return path;
    }
    std::string Standard(const std::string& name = "board.svg", std::size_t lineLength = 0) {
        return Write(name, Board(original_, blackboard_, "", false, lineLength));
    }
    // The files of the private temporary folder whose names start with the prefix.
    static int TemporaryFiles(const std::string& prefix, const std::string& extension) {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(GetTempDir())) {
            std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0 && entry.path().extension() == extension) ++count;
        }
        return count;
    }

    platform::files::TestFolder folder_{"lorrow"};
    std::string original_, blackboard_;
};

// The cases go through GetSizeExportJpeg, which finds the photo's text but does not decode it. So
// QUJD, the Base64 of ABC, is enough for kLorrowOk without being a JPEG.
TEST_F(LorrowBoards, LookupResults) {
    std::string head = "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\">";
    std::string image = "<image xlink:href=\"data:image/jpeg;base64,QUJD\"/>";
    const struct {
        const char* what;
        std::string svg;
        int kind;
        int code;
    } cases[] = {
        {"standard", Board(original_, blackboard_, ""), 1, kLorrowOk},
        {"blackboard", Board(original_, blackboard_, ""), 4, kLorrowOk},
        {"annotation kind", Board(original_, blackboard_, ""), 2, kBadKind},
        {"upper-case id", head + "<G id=\"DCP_ORG_IMG\">" + image + "</G></svg>", 1, kLorrowOk},
        {"nested group", head + "<g><g id=\"dcp_org_img\">" + image + "</g></g></svg>", 1,
         kNoGroup},
        {"no image", head + "<g id=\"dcp_org_img\"><rect/></g></svg>", 1, kNoImageReference},
        {"upper-case prefix",
         head +
             "<g id=\"dcp_org_img\"><image xlink:href=\"DATA:IMAGE/JPEG;BASE64,QUJD\"/></g></svg>",
         1, kLorrowOk},
        {"png",
         head +
             "<g id=\"dcp_org_img\"><image xlink:href=\"data:image/png;base64,QUJD\"/></g></svg>",
         1, kNotJpegReference},
        {"not xml", "<svg><g>", 1, kNotXml},
    };
    for (const auto& c : cases) {
        std::string path = Write("case.svg", c.svg);
        // A start value that is not 0 shows that the function itself sets the 0 on failure.
        std::int32_t size = -5;
        EXPECT_EQ(GetSizeExportJpeg(path.c_str(), c.kind, &size), c.code) << c.what;
        if (c.code != kLorrowOk) { EXPECT_EQ(size, 0) << c.what; }
    }
    std::int32_t size = -5;
    EXPECT_EQ(GetSizeExportJpeg((folder_.path() + "/none.svg").c_str(), 1, &size), kNoSvgFile);
    std::int32_t width = 0, height = 0;
    // The lookup and the Base64 succeed and give ABC; the JPEG decoder is what refuses it.
    std::string notJpeg = Write("n.svg", head + "<g id=\"dcp_org_img\">" + image + "</g></svg>");
    EXPECT_EQ(GetJpegImageSize(notJpeg.c_str(), 1, &width, &height), kBadJpeg);
    // Four characters ending "==": one byte.
    std::string one = Write(
        "one.svg",
        head +
            "<g id=\"dcp_org_img\"><image xlink:href=\"data:image/jpeg;base64,QQ==\"/></g></svg>");
    EXPECT_EQ(GetSizeExportJpeg(one.c_str(), 1, &size), kLorrowOk);
    EXPECT_EQ(size, 1);
}

TEST_F(LorrowBoards, ExtractionSizesAndDigestsAgreeWithBase64AndMd5sum) {
    // 76 puts line breaks into the original's attribute value, 0 leaves one long line; sizes and
    // digests must come out the same.
    for (std::size_t lineLength : {0u, 76u}) {
        SCOPED_TRACE(lineLength);
        std::string board = Standard("board.svg", lineLength);
        std::string out = folder_.path() + "/out.jpg";
        for (int kind : {1, 4}) {
            ASSERT_EQ(SaveExtractionJpeg(board.c_str(), out.c_str(), kind), kLorrowOk);
            std::string extracted = ReadBytes(out);
            std::string reference;
            ASSERT_EQ(ExtractBoardImageBase64(board, kind, &reference), kLorrowOk);
            std::string text = Write("ref.b64", reference);
            // XML turns a line break inside an attribute value into a space, and base64 needs -i
            // to pass over such characters.
            EXPECT_EQ(Output("base64 -d -i '" + text + "'"), extracted);
            EXPECT_EQ(extracted, kind == 1 ? original_ : blackboard_);
            std::int32_t size = 0;
            ASSERT_EQ(GetSizeExportJpeg(board.c_str(), kind, &size), kLorrowOk);
            EXPECT_EQ(size, static_cast<std::int32_t>(extracted.size()));
            char digest[256];
            std::int32_t hashed = 0;
            ASSERT_EQ(GetJpegFileHash(board.c_str(), kind, digest, 255, &hashed), kLorrowOk);
            EXPECT_EQ(hashed, size);
            ASSERT_EQ(digest[0], 32);
            // md5sum prints the digest first and the file name after it, hence the first 32
            // characters.
            EXPECT_EQ(std::string(digest + 1, 32), Output("md5sum '" + out + "'").substr(0, 32));
            std::int32_t width = 0, height = 0;
            ASSERT_EQ(GetJpegImageSize(board.c_str(), kind, &width, &height), kLorrowOk);
            EXPECT_EQ(width, kind == 1 ? 64 : 24);
            EXPECT_EQ(height, kind == 1 ? 48 : 18);
        }
    }
    // Capacity 4 needs five bytes: the digest's 32 digits are cut to 4 behind the length byte.
    char small[5];
    std::int32_t size = 0;
    ASSERT_EQ(GetJpegFileHash(Standard().c_str(), 1, small, 4, &size), kLorrowOk);
    EXPECT_EQ(small[0], 4);
}

TEST_F(LorrowBoards, ComparesTheReferencesAsTheyStand) {
    std::string a = Standard("a.svg");
    std::string b = Write("b.svg", Board(original_, original_, ""));  // another blackboard
    std::string c = Write("c.svg", Board(blackboard_, blackboard_, ""));
    std::string text = ReadBytes(a);
    // Board writes the original's group first, so the first match, 15 characters long, belongs to
    // kind 1. The photo's bytes stay the same, yet the references differ and Same must be 0.
    text.replace(text.find("data:image/jpeg"), 15, "DATA:IMAGE/JPEG");
    std::string upper = Write("upper.svg", text);
    std::string none = folder_.path() + "/none.svg";
    const struct {
        std::string first, second;
        int code, same;
    } cases[] = {
        {a, b, kLorrowOk, 1},     {a, c, kLorrowOk, 0},     {a, upper, kLorrowOk, 0},
        {none, a, kNoSvgFile, 0}, {a, none, kNoSvgFile, 0},
    };
    for (const auto& k : cases) {
        std::int32_t same = 7;
        EXPECT_EQ(CompareSVGFile(k.first.c_str(), k.second.c_str(), 1, &same), k.code);
        EXPECT_EQ(same, k.same);
    }
    std::int32_t same = 7;
    EXPECT_EQ(CompareSVGFile(a.c_str(), b.c_str(), 2, &same), kBadKind);
}

TEST_F(LorrowBoards, HidesTheGroupsOutsideTheMask) {
    std::string text = Board(original_, blackboard_, "");
    // The 26 characters replaced are the group's opening up to the closing quote of its id. The
    // added attribute shows what becomes of a visibility that was there before.
    text.replace(text.find("<g id=\"dcp_chalkboard_img\""), 26,
                 "<g id=\"dcp_chalkboard_img\" visibility=\"visible\"");
    std::string source = Write("vis.svg", text);
    std::string target = folder_.path() + "/hidden.svg";
    // Mask 5 is 1 + 4, the two photos, so only the annotation has to be hidden.
    ASSERT_EQ(HideBoardLayers(source, target, 5), kLorrowOk);
    platform::xml::Document doc;
    ASSERT_TRUE(doc.LoadFromFile(target, {.largeTexts = true}));
    int groups = 0;
    for (platform::xml::Node* node : doc.DocumentElement()->ChildNodes()) {
        int kind = GroupKind(*node);
        if (kind == 0) continue;
        ++groups;
        const std::string* visibility = node->GetAttribute("visibility");
        if (kind == kAnnotation) {
            ASSERT_NE(visibility, nullptr);
            EXPECT_EQ(*visibility, "hidden");
        } else {
            // A group inside the mask must carry no visibility at all, so even the "visible"
            // planted above has to go.
            EXPECT_EQ(visibility, nullptr) << kind;
        }
    }
    // Without this count a copy that lost its groups would pass, as the loop would check nothing.
    EXPECT_EQ(groups, 3);
}

TEST_F(LorrowBoards, ShrinksAtQualitiesSixtyFortyTwentyAndOne) {
    PhotoOptions big;
    big.width = 320;
    big.height = 240;
    std::string jpeg = ReadBytes(MakeDatedJpeg(folder_.path(), "big", big));
    platform::imaging::RasterImage picture;
    ASSERT_EQ(Decode(jpeg, &picture), platform::imaging::kCodecOk);
    platform::imaging::DibView dib{&picture.header, picture.colours.data(), picture.bits.data()};
    std::string at[101];
    for (int q : {60, 40, 20, 1})
        ASSERT_EQ(platform::imaging::EncodeJpegMemory(dib, q, &at[q], nullptr), 0);
    // A photo whose size equals the limit comes back unchanged. The next calls expect the first
    // quality that fits, the limit itself included, so the sizes must fall clearly from one
    // quality to the next. In 10 bytes none fits, and quality 1 is returned although it is larger.
    EXPECT_EQ(ShrinkJpeg(jpeg, picture, jpeg.size()), jpeg);
    EXPECT_EQ(ShrinkJpeg(jpeg, picture, at[40].size()), at[40]);
    EXPECT_EQ(ShrinkJpeg(jpeg, picture, at[20].size() + 1), at[20]);
    EXPECT_EQ(ShrinkJpeg(jpeg, picture, 10), at[1]);
}

class LorrowConversion : public LorrowBoards {
protected:
    // The red of the annotation's rectangle at (7, 7) of a decoded picture.
    static bool RedAt(const std::string& jpeg, int x, int y) {
        platform::imaging::RasterImage image;
        // An undecodable picture counts as not red. The conversion test decodes the same bytes
        // again further down, so a broken file cannot pass there.
        if (Decode(jpeg, &image) != 0) return false;
        // Rows are padded to a multiple of 4 bytes and stored from the bottom up, each pixel as
        // blue, green, red. For 64 x 48 and the point (7, 7), a row has 192 bytes and the row is
        // 48 - 1 - 7 = 40, so the pixel starts at 192 * 40 + 21 = 7701.
        std::uint32_t line = (image.header.biWidth * 3 + 3) & ~3u;
        const std::uint8_t* p = image.bits.data() + line * (image.header.biHeight - 1 - y) + 3 * x;
        return p[2] > 180 && p[1] < 90 && p[0] < 90;
    }
};

TEST_F(LorrowConversion, ConvertsWithTheMaskLikeRsvgConvertOfTheRewrittenBoard) {
    std::string board = Standard();
    std::string out = folder_.path() + "/out.jpg";
    // Mask 7 is 1 + 2 + 4, all groups; 5 drops the annotation, whose rectangle covers 2 to 12 in
    // both directions and so the point (7, 7).
    ASSERT_EQ(ConvSVGToPicture(nullptr, board.c_str(), out.c_str(), 7, 0), kLorrowOk);
    EXPECT_TRUE(RedAt(ReadBytes(out), 7, 7));
    ASSERT_EQ(ConvSVGToPicture(nullptr, board.c_str(), out.c_str(), 5, 0), kLorrowOk);
    std::string converted = ReadBytes(out);
    EXPECT_FALSE(RedAt(converted, 7, 7));
    // Keep as is shows every group whatever the mask.
    ASSERT_EQ(ConvSVGToPicture(nullptr, board.c_str(), out.c_str(), 0, 1), kLorrowOk);
    EXPECT_TRUE(RedAt(ReadBytes(out), 7, 7));
    // The same board rewritten without the annotation, drawn by rsvg-convert.
    std::string hidden = folder_.path() + "/hidden.svg";
    ASSERT_EQ(HideBoardLayers(board, hidden, 5), kLorrowOk);
    std::string png = folder_.path() + "/rsvg.png";
    ASSERT_TRUE(RunTool({"rsvg-convert", "-o", png, hidden}));
    platform::imaging::RasterImage reference, ours;
    ASSERT_EQ(platform::imaging::DecodePng(png, &reference), 0);
    ASSERT_EQ(Decode(converted, &ours), 0);
    ASSERT_EQ(reference.header.biWidth, ours.header.biWidth);
    ASSERT_EQ(reference.header.biHeight, ours.header.biHeight);
    double difference = 0;
    for (std::size_t i = 0; i < ours.bits.size(); ++i)
        difference += std::abs(int(ours.bits[i]) - int(reference.bits[i]));
    // Our picture has been through JPEG and the reference is a PNG, so a small mean difference per
    // colour byte is allowed.
    EXPECT_LT(difference / ours.bits.size(), 12.0);
    EXPECT_EQ(TemporaryFiles("SCo", ".svg"), 0);
}

TEST_F(LorrowConversion, LargeOriginalGoesThroughALightCopyThatIsDeleted) {
    // Base64 text past the threshold, padded with line breaks.
    std::string base64 = platform::digest::EncodeBase64(original_, 76, "\r\n");
    // The line breaks alone reach the threshold, while the photo they follow stays small and
    // decodes to the same bytes.
    base64.append(kLightCopyThreshold, '\n');
    std::string svg = Board(original_, blackboard_, "");
    // The first "base64," is the original's, as its group comes first; 7 is the length of that
    // text, and the replacement runs to the attribute's closing quote.
    std::size_t at = svg.find("base64,") + 7;
    svg.replace(at, svg.find('"', at) - at, base64);
    std::string board = Write("large.svg", svg);
    std::string light;
    ASSERT_EQ(MakeLightCopy(board, &light), kLorrowOk);
    ASSERT_FALSE(light.empty());
    std::string out = folder_.path() + "/l.jpg";
    // The copy is a board in its own right, and its original must be the same JPEG byte for byte.
    ASSERT_EQ(SaveExtractionJpeg(light.c_str(), out.c_str(), 1), kLorrowOk);
    EXPECT_EQ(ReadBytes(out), original_);
    // MakeLightCopy leaves the file to its caller. Deleted here, it cannot count in the check at
    // the end, which is about ConvSVGToPicture alone.
    ForceDeleteFile(light);
    ASSERT_EQ(ConvSVGToPicture(nullptr, board.c_str(), out.c_str(), 1, 0), kLorrowOk);
    EXPECT_TRUE(FileExistsEx(out));
    EXPECT_EQ(TemporaryFiles("SCo", ".svg"), 0);
}

TEST_F(LorrowConversion, MissingHungAndAbsentConverters) {
    std::string board = Standard();
    std::string out = folder_.path() + "/x.jpg";
    // No original photo group: nothing to convert, even as it is.
    std::string noOriginal = Write("no.svg", Board("", blackboard_, ""));
    EXPECT_EQ(ConvSVGToPicture(nullptr, noOriginal.c_str(), out.c_str(), 7, 1), kNoGroup);
    // A converter that never ends is ended.
    std::string tools = folder_.path() + "/tools/";
    std::filesystem::create_directories(tools);
    // exec puts sleep in the place of the shell, so ending the started process ends the sleep as
    // well and leaves no child behind. Its 30 seconds lie well above the 10 allowed below.
    WriteBytes(tools + "magick", "#!/bin/sh\nexec sleep 30\n");
    ::chmod((tools + "magick").c_str(), 0755);
    std::uint32_t saved = ConverterTimeout();
    SetConverterTimeout(300);
    auto start = std::chrono::steady_clock::now();
    // (The timeout is the folder library's: the test calls it, not the shared library.)
    EXPECT_EQ(ConvertSvgToPicture(tools.c_str(), board, out, 7, false), kConverterFailed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    SetConverterTimeout(saved);
    // No converter in the folder nor on the search path.
    std::string empty = folder_.path() + "/empty";
    std::filesystem::create_directories(empty);
    platform::files::ScopedEnv path("PATH", empty.c_str());
    if (FindConverter(empty.c_str()).empty()) {
        // The folder holds the script from above but is named here without the closing slash, and
        // kNoConverter is expected.
        EXPECT_EQ(
            ConvSVGToPicture((folder_.path() + "/tools").c_str(), board.c_str(), out.c_str(), 7, 0),
            kNoConverter);
    }
    // A failed conversion must clean up too, also one whose converter had to be ended.
    EXPECT_EQ(TemporaryFiles("SCo", ".svg"), 0);
}

}  // namespace
}  // namespace lorrow
