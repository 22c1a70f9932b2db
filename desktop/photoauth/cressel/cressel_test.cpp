// The two exported functions over photos and boards made by outside tools.
#include "desktop/photoauth/cressel/cressel.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "desktop/photoauth/cressel/svg_board_check.h"
#include "desktop/photoauth/cressel/test_photos.h"
#include "platform/files/test_folder.h"
#include "platform/text/program_messages_testing.h"
#include "platform/win/registry/registry.h"
#include "platform/win/registry/test_registry.h"
#include "platform/xml/entity_testing.h"

namespace cressel {
namespace {

using namespace cressel::testing;

constexpr char kGuard[] = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// Replaces the first occurrence of `from` (which must be there) by `to` of the same length.
std::string Patched(std::string bytes, const std::string& from, const std::string& to) {
    std::size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) bytes.replace(at, from.size(), to);
    return bytes;
}

// A byte in the middle of the scan data changed without making a marker.
std::string ScanByteFlipped(std::string bytes) {
    std::size_t at = bytes.size() - bytes.size() / 5;
    while (static_cast<unsigned char>(bytes[at]) >= 0xFE ||
           static_cast<unsigned char>(bytes[at - 1]) == 0xFF)
        --at;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
}

std::string Uppercase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 32);
    return text;
}

class CresselFiles : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = folder_.path() + "/" + name;
        WriteBytes(path, bytes);
        return path;
    }
    std::int32_t Jpeg(const std::string& name, const std::string& bytes) {
        return CresselValue(Write(name, bytes).c_str());
    }

    platform::files::TestFolder folder_{"cressel"};
    platform::win::registry::TestRegistry registry_;
};

TEST_F(CresselFiles, JpegResultsOfPhotosFromCjpegAndExiftool) {
    PhotoOptions plain;
    PhotoOptions progressive;
    progressive.progressive = true;
    progressive.xmp = true;
    progressive.seed = 2;
    PhotoOptions restarts;
    restarts.restartRows = 1;
    restarts.subSecond = "";
    restarts.seed = 3;
    for (const PhotoOptions& o : {plain, progressive, restarts}) {
        SCOPED_TRACE(o.seed);
        std::string jpeg =
            ReadBytes(MakeDatedJpeg(folder_.path(), "p" + std::to_string(o.seed), o));
        std::string intact = TamperCheckedJpeg(jpeg, o);
        std::string redated = Patched(intact, o.date, "2024:05:02 10:20:30");
        EXPECT_EQ(Jpeg("intact.jpg", intact), 1);
        EXPECT_EQ(Jpeg("scan.jpg", ScanByteFlipped(intact)), -1);
        EXPECT_EQ(Jpeg("date.jpg", redated), -2);
        EXPECT_EQ(Jpeg("both.jpg", ScanByteFlipped(redated)), 0);
        EXPECT_EQ(Jpeg("plain.jpg", jpeg), -303);
        EXPECT_EQ(Jpeg("rmeta.jpg", TamperCheckedJpeg(jpeg, o, "RMETA")), 1);
        // Fill bytes before the markers are passed over.
        EXPECT_EQ(Jpeg("fill.jpg", "\xFF\xFF" + intact.substr(0, 2) + "\xFF" + intact.substr(2)),
                  1);
        EXPECT_EQ(Jpeg("noeoi.jpg", intact.substr(0, intact.size() - 2)), -301);
    }
}

TEST_F(CresselFiles, StoredValuesAcrossContinuedSegmentsAndInUpperCase) {
    PhotoOptions o;
    std::string jpeg = ReadBytes(MakeDatedJpeg(folder_.path(), "c", o));
    SegmentHead first, second;
    first.continuation = 1;
    second.sequence = 1;
    std::string image = ScanDigest(jpeg), date = DateDigest(o);
    std::string continued = MetadataSegment(first, 1, ItemRecords({{kImageItemName, image}})) +
                            MetadataSegment(second, 1, ItemRecords({{kDateItemName, date}}));
    EXPECT_EQ(Jpeg("continued.jpg", InsertAfterStart(jpeg, continued)), 1);
    // A second segment numbered below the first one's continuation value.
    first.continuation = 2;
    std::string disordered = MetadataSegment(first, 1, ItemRecords({{kImageItemName, image}})) +
                             MetadataSegment(second, 1, ItemRecords({{kDateItemName, date}}));
    EXPECT_EQ(Jpeg("disordered.jpg", InsertAfterStart(jpeg, disordered)), -304);
    // The comparison is byte for byte.
    std::string upper = MetadataSegment(
        {}, 2, ItemRecords({{kImageItemName, Uppercase(image)}, {kDateItemName, date}}));
    EXPECT_EQ(Jpeg("upper.jpg", InsertAfterStart(jpeg, upper)), -1);
    // Another identifier first, then the real segment.
    SegmentHead other;
    other.identifier = "OTHER";
    std::string both = ItemRecords({{kImageItemName, image}, {kDateItemName, date}});
    EXPECT_EQ(Jpeg("other.jpg", InsertAfterStart(jpeg, MetadataSegment(other, 2, both) +
                                                           MetadataSegment({}, 2, both))),
              1);
    // A date value of 63 characters is no value.
    std::string short_ = MetadataSegment(
        {}, 2, ItemRecords({{kImageItemName, image}, {kDateItemName, date.substr(1)}}));
    EXPECT_EQ(Jpeg("short.jpg", InsertAfterStart(jpeg, short_)), -305);
}

TEST_F(CresselFiles, FilesThatCannotBeChecked) {
    EXPECT_EQ(CresselValue(nullptr), -101);
    EXPECT_EQ(JACIC_SVG_CheckHashValue(nullptr), -101);
    std::string missing = folder_.path() + "/missing.jpg";
    EXPECT_EQ(CresselValue(missing.c_str()), -201);
    EXPECT_EQ(CresselValue(folder_.path().c_str()), -201);
    EXPECT_EQ(JACIC_SVG_CheckHashValue((folder_.path() + "/missing.svg").c_str()), -900);
    EXPECT_EQ(Jpeg("empty.jpg", ""), -204);
    EXPECT_EQ(Jpeg("five.jpg", "\xFF\xD8\xFF\xE5\x00"), -101);
    const char png[] = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0";
    EXPECT_EQ(Jpeg("image.png", std::string(png, sizeof png - 1)), -301);
    EXPECT_EQ(JACIC_SVG_CheckHashValue(Write("bad.svg", "<svg><g id=\"dcp_org_img\">").c_str()),
              -900);
}

TEST_F(CresselFiles, BoardResults) {
    PhotoOptions oo, bo;
    bo.seed = 7;
    bo.date = "2024:05:01 10:21:00";
    std::string original = ReadBytes(MakeDatedJpeg(folder_.path(), "o", oo));
    std::string blackboard = ReadBytes(MakeDatedJpeg(folder_.path(), "b", bo));
    std::string o = TamperCheckedJpeg(original, oo), b = TamperCheckedJpeg(blackboard, bo);
    std::string hash = BoardHash(original, oo, blackboard, bo, kGuard);
    auto check = [&](const std::string& svg) {
        return JACIC_SVG_CheckHashValue(Write("board.svg", svg).c_str());
    };
    // Without the guard setting no board that passes its photo checks can be judged.
    EXPECT_EQ(check(Board(o, b, hash)), -900);
    platform::win::registry::WriteString(platform::win::registry::Hive::CurrentUser,
                                         "Software\\Corlatt\\PhotoCheck", "SvgGuard", kGuard);
    EXPECT_EQ(check(Board(o, b, hash)), 1);
    std::string changed = hash;
    changed[10] = changed[10] == '0' ? '1' : '0';
    EXPECT_EQ(check(Board(o, b, changed)), 0);
    EXPECT_EQ(check(Board(o, b, "")), 0);
    EXPECT_EQ(check(Board(o, b, hash, true)), 0);
    EXPECT_EQ(check(Board("", b, hash)), -21);
    EXPECT_EQ(check(Board(ScanByteFlipped(o), b, hash)), -23);
    EXPECT_EQ(check(Board(o, ScanByteFlipped(b), hash)), -43);
    EXPECT_EQ(check(Board(original, b, hash)), -22);
    EXPECT_EQ(check(Board(o, "", "")), 1);
    EXPECT_EQ(check(Board(ScanByteFlipped(o), "", "")), -1);
    // A Base64 text whose length is no multiple of 4 leaves the original photo absent.
    std::string svg = Board(o, b, hash);
    std::size_t at = svg.find("base64,") + 7;
    EXPECT_EQ(check(svg.substr(0, at) + "A" + svg.substr(at)), -21);
    // An image outside both groups is passed over.
    svg = Board(o, b, hash);
    std::size_t group = svg.find("<g id=\"dcp_org_img\">");
    svg.insert(group, "<image xlink:href=\"data:image/jpeg;base64," +
                          platform::digest::EncodeBase64(b) + "\"/>");
    EXPECT_EQ(check(svg), 1);
    // The hash code on a line of its own: the first piece of text is the line break.
    svg = Board(o, b, hash);
    svg.replace(svg.find(hash), hash.size(), "\n" + hash + "\n");
    EXPECT_EQ(check(svg), 0);
    // Once both photos and the hash code are held the rest is not read: a board broken
    // after them checks, one broken before the blackboard's group does not.
    svg = Board(o, b, hash);
    EXPECT_EQ(check(svg.substr(0, svg.rfind("</svg>")) + "<broken"), 1);
    svg.insert(svg.find("<g id=\"dcp_chalkboard_img\">"), "<broken");
    EXPECT_EQ(check(svg), -900);
    // A group id through an entity reads as the entity's text; one that refers to
    // entities eight levels deep, ten references a level, is refused at once (it took
    // 10 s with large texts allowed).
    const std::string dtd = "<!DOCTYPE svg [<!ENTITY org \"dcp_org_img\">" +
                            xml_testing::NestedEntities(8, "dcp") + "]>";
    for (const auto& [id, result] : {std::pair{"&org;", 1}, std::pair{"&e8;", -900}}) {
        svg = Board(o, b, hash);
        svg.replace(svg.find("dcp_org_img"), 11, id);
        svg.insert(svg.find("<svg"), dtd);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(check(svg), result) << id;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << id;
    }
}

}  // namespace
}  // namespace cressel

namespace cressel {
namespace {

using namespace cressel::testing;

const char* U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Each kind of file: the exit code, the result line with its meaning, and the reason on
// standard error when the file could not be checked.
TEST(CresselCheckTool, ExitCodesAndMessagesForEachInput) {
    platform::files::TestFolder folder("tool");
    const std::string dir = folder.path() + "/";
    PhotoOptions o;
    const std::string jpeg = ReadBytes(MakeDatedJpeg(folder.path(), "t", o));
    ASSERT_FALSE(jpeg.empty());
    WriteBytes(dir + "intact.jpg", TamperCheckedJpeg(jpeg, o));
    WriteBytes(dir + "plain.jpg", jpeg);
    PhotoOptions later = o;
    later.date = "2024:05:02 10:20:30";
    WriteBytes(dir + "redated.jpg", TamperCheckedJpeg(jpeg, later));
    const auto q = [](const std::string& path) { return "'" + path + "'"; };
    using platform::text::testing::ExpectRuns;
    ExpectRuns(std::string(VT_BINARY_DIR) + "/bin/cressel-check", {
        {"--help", 0, U8(u8"使い方: cressel-check ファイル...\n"), ""},
        {"-h", 0, U8(u8"  -303  画像の前に改ざん検知のメタデータ (APP5) がない\n"), ""},
        {"--help", 0, U8(u8"  2  引数が正しくない\n"), ""},
        {"", 2, "", U8(u8"使い方: cressel-check ファイル...\n詳しくは cressel-check --help を見てください")},
        {"--verbose a.jpg", 2, "", U8(u8"cressel-check: オプション --verbose はありません")},
        {q(dir + "intact.jpg"), 0, dir + U8(u8"intact.jpg\t1\t改ざんなし (写真・撮影日時とも元のまま)\n"), ""},
        // A changed date is a finding of the check, not a failure of it.
        {q(dir + "redated.jpg"), 0, dir + U8(u8"redated.jpg\t-2\t改ざんあり (撮影日時が元と異なる"), ""},
        {q(dir + "plain.jpg"), 1, dir + "plain.jpg\t-303\t",
         U8(u8"cressel-check: ") + dir + U8(u8"plain.jpg: 検査できません: 画像の前に改ざん検知のメタデータ (APP5) がない (結果 -303)")},
        // Every file is still checked after one that cannot be.
        {q(dir + "none.jpg") + " " + q(dir + "intact.jpg"), 1, dir + "intact.jpg\t1\t",
         dir + U8(u8"none.jpg: 検査できません: ファイルを開けない (ファイルがない、または読む権限がない) (結果 -201)")},
        {q(dir + "none.svg"), 1, dir + "none.svg\t-900\t", U8(u8"照合用の設定 SvgGuard が空など) (結果 -900)")},
        // A folder has no result line; the files after it are still checked.
        {q(dir) + " " + q(dir + "intact.jpg"), 1, dir + "intact.jpg\t1\t",
         "cressel-check: " + dir + U8(u8": ファイルではなくフォルダです\n")},
    });
}

// A board without both photos is read to its end, and what was gone through is not kept:
// a board of small groups with texts and no photo was held whole in the document, 17 times
// its size.
TEST(CresselCheckTool, ABoardWithoutPhotosIsReadWithinASmallMultipleOfItsSize) {
    platform::files::TestFolder folder("wide");
    const std::string path = folder.path() + "/wide.svg";
    std::string board = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"48\">\n";
    for (int i = 0; board.size() < 24'000'000; ++i) {
        const std::string n = std::to_string(i);
        board += "<g id=\"g" + n + "\"><rect x=\"" + n + "\" y=\"1\" width=\"2\" height=\"3\" fill=\"#ccc\"/>" +
                 "<text x=\"1\" y=\"2\">" + U8(u8"図面 ") + n + "</text></g>\n";
    }
    board += "</svg>\n";
    WriteBytes(path, board);
    const std::string program = std::string(VT_BINARY_DIR) + "/bin/cressel-check";
    char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(path.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    // Exit 1: the board has no original photo.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    const double peakBytes = static_cast<double>(usage.ru_maxrss) * 1024;
    EXPECT_LT(peakBytes, 4.0 * static_cast<double>(board.size())) << peakBytes / 1e6 << " MB";
}

}  // namespace
}  // namespace cressel

namespace cressel {
namespace {

using namespace cressel::testing;

// No state between calls: checks on several threads at once give each its own result.
TEST(CresselThreads, ChecksRunOnSeveralThreadsAtOnce) {
    platform::files::TestFolder folder("threads");
    PhotoOptions o;
    std::string jpeg = ReadBytes(MakeDatedJpeg(folder.path(), "t", o));
    std::string intact = folder.path() + "/intact.jpg", plain = folder.path() + "/plain.jpg";
    WriteBytes(intact, TamperCheckedJpeg(jpeg, o));
    WriteBytes(plain, jpeg);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                bool odd = (t + i) % 2 == 1;
                if (CresselValue((odd ? plain : intact).c_str()) != (odd ? -303 : 1)) ++wrong;
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace cressel
