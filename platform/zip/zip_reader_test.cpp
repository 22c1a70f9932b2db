/*
 * Runs the archive reader against real archives that zip, bsdtar and Python make in a temporary
 * folder, and compares what lands on disk with what went in. Refusals are provoked by patching
 * single fields or names in an archive's bytes and writing it back before it is opened. Control
 * then goes through ArchiveReader::Open first and Unpack or ExtractToFile after it, and the tests
 * look both at the error answered and at what is left in the folders. The shell needs zip, bsdtar
 * and python3, since a failing command fails its test.
 */
#include "platform/zip/zip_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/files/kill_testing.h"
#include "platform/files/test_folder.h"
#include "platform/zip/zip_testing.h"

namespace fs = std::filesystem;
using namespace platform::zip;
using namespace platform::zip::testing;

namespace {

// The literal's UTF-8 bytes as a plain string. A u8 literal keeps them whatever character set the
// compiler uses for narrow literals, and char8_t does not convert to char by itself.
std::string U8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// Names with 表 and ソ (trail byte 0x5C in CP932), a text long enough to span several
// read buffers, random bytes that do not deflate, an empty file and an empty folder.
Tree SourceTree() {
    std::string lines;
    // 648,890 bytes in all: 360,000 for the 6 fixed characters of 60,000 lines and 288,890 for the
    // digits.
    for (int i = 0; i < 60000; ++i) lines += "line " + std::to_string(i) + "\n";
    // A name that ends in "/" stands for a folder, which sets "folder/" apart from the empty file.
    return {
        {U8(u8"表ソ/a.txt"), "hello\n"},
        {U8(u8"表ソ/sub/seq.txt"), lines},
        {U8(u8"表ソ/sub/r.bin"), RandomBytes(3000, 7)},
        {"empty.txt", ""},
        {"folder/", ""},
    };
}

// `n` counts files over the whole walk: odd ones are deflated, even ones stored. For SourceTree
// that makes empty.txt (1) and r.bin (3) deflated, a.txt (2) and seq.txt (4) stored. Folders get
// entries of their own, without which the empty folder would be lost.
const char* const kPythonWriter = R"(
import os, sys, zipfile
src, out = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(out, 'w') as z:
    n = 0
    for root, dirs, files in sorted(os.walk(src)):
        for d in sorted(dirs):
            path = os.path.join(root, d)
            z.write(path, os.path.relpath(path, src))
        for f in sorted(files):
            path = os.path.join(root, f)
            n += 1
            z.write(path, os.path.relpath(path, src),
                    compress_type=zipfile.ZIP_DEFLATED if n % 2 else zipfile.ZIP_STORED)
)";

struct Producer {
    const char* name;
    // The shell command run in the source folder; $OUT is the archive.
    std::string command;
};

// With `-c` the arguments after the script start at sys.argv[1], so "." is the source and $OUT the
// archive.
std::string PythonCommand() {
    return "python3 -c " + Quote(kPythonWriter) + " . \"$OUT\"";
}

TEST(ZipReader, UnpacksTheBytesOfEveryProducersArchives) {
    const Producer producers[] = {
        {"zip -r", "zip -qr \"$OUT\" ."},
        {"zip - to a pipe (data descriptors)", "zip -qr - . | cat > \"$OUT\""},
        {"bsdtar --format zip (UTF-8 names, descriptors)", "bsdtar --format zip -cf \"$OUT\" ."},
        {"Python zipfile (UTF-8 names, stored and deflated)", PythonCommand()},
    };
    platform::files::TestFolder folder("zipread");
    const fs::path source = fs::path(folder.path()) / "src";
    WriteTree(source, SourceTree());
    int n = 0;
    for (const Producer& producer : producers) {
        SCOPED_TRACE(producer.name);
        const std::string archive = folder.path() + "/a" + std::to_string(++n) + ".zip";
        // OUT is set as a step of its own because the shell would expand "$OUT" before applying an
        // assignment made on the same command. The `cd` comes first so that names are stored
        // relative to the source folder; the archive lies outside that folder and so cannot pack
        // itself.
        ASSERT_EQ(RunShell("cd " + Quote(source.string()) + " && OUT=" + Quote(archive) + " && " + producer.command), 0);
        // A new folder for each producer, so that no file of an earlier one can stand in for a
        // missing one.
        const fs::path out = fs::path(folder.path()) / ("out" + std::to_string(n));
        fs::create_directories(out);
        ArchiveReader reader;
        ASSERT_EQ(reader.Open(archive), ZipError::Ok);
        const UnpackResult result = Unpack(reader, out.string());
        ASSERT_EQ(result.error, ZipError::Ok) << result.failedName;
        EXPECT_EQ(ReadTree(out), ReadTree(source));
        // Files are listed with their CP932 paths.
        EXPECT_NE(std::find(result.files.begin(), result.files.end(), out.string() + "/表ソ/sub/r.bin"),
                  result.files.end());
    }
}

// Our own archive of two entries, deflated text and stored random bytes, as Python writes
// it; the patches below damage it one way each.
std::string BaseArchive(const std::string& folder) {
    // a.txt unpacks to 5 * 4000 = 20000 bytes and b.bin to 256 * 4 = 1024. a.txt is written first,
    // so its local header is at offset 0.
    const std::string script = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr('a.txt', 'text ' * 4000, compress_type=zipfile.ZIP_DEFLATED)
    z.writestr('b.bin', bytes(range(256)) * 4, compress_type=zipfile.ZIP_STORED)
)";
    const std::string path = folder + "/base.zip";
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
    // returning a string does not allow.
    EXPECT_EQ(RunShell("python3 -c " + Quote(script) + " " + Quote(path)), 0);
    return ReadBytes(path);
}

// Where central header `index` (from 0) starts. The signature cannot turn up in b.bin's data,
// where "P" is followed by "Q". The archive must hold more than `index` entries, as the callers
// use the result unchecked.
std::size_t FindCentral(const std::string& bytes, int index) {
    std::size_t at = 0;
    // Searches after the first start 4 bytes on, past the signature just found, or they would find
    // the same header again.
    for (int i = 0; i <= index; ++i) at = bytes.find("PK\x01\x02", i == 0 ? 0 : at + 4);
    return at;
}

void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    // Lowest byte first, as zip stores numbers: 0x7FFFFFFF is written FF FF FF 7F.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}
void Put16(std::string& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value);
    bytes[at + 1] = static_cast<char>(value >> 8);
}
std::uint32_t Get32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    // From the highest byte down. Without the unsigned cast a byte of 0x80 or more could be
    // widened with its sign and set the bits above it.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// One way to damage the base archive. `unpack` is not looked at when `open` is an error, so those
// rows just hold Ok there.
struct Damage {
    const char* what;
    std::function<void(std::string&)> patch;
    ZipError open;    // what Open answers
    ZipError unpack;  // what Unpack answers when Open succeeded
};

// The patches use fixed offsets. In a central header the flags are at 8, the method at 10, the CRC
// at 16, the compressed size at 20, the uncompressed size at 24 and the local header's offset at
// 42. The base archive has no comment, so its 22-byte end record closes the file: size - 18 is the
// disk number (22 - 18 = offset 4), size - 14 and size - 12 are the two entry counts.
TEST(ZipReader, RefusesDamagedArchivesWithoutLeavingTheDamagedFile) {
    platform::files::TestFolder folder("zipdamage");
    const std::string base = BaseArchive(folder.path());
    // a.txt's data start at 30 + 5 = 35, so the patch from byte 40 hits its deflated stream, not
    // its header. A compressed size one too large reaches the next local header and is refused by
    // Open, while 0x7FFFFFFF runs past the directory and is expected to fail only on unpacking.
    // Deflate makes at most about 1032 bytes of one, so 1033 times the archive's size is out of
    // reach and 1000 times is merely wrong.
    const Damage damages[] = {
        {"bad CRC", [](std::string& b) { Put32(b, FindCentral(b, 0) + 16, Get32(b, FindCentral(b, 0) + 16) ^ 1); },
         ZipError::Ok, ZipError::CrcMismatch},
        {"size said larger", [](std::string& b) { Put32(b, FindCentral(b, 0) + 24, Get32(b, FindCentral(b, 0) + 24) + 1); },
         ZipError::Ok, ZipError::SizeMismatch},
        {"size said smaller", [](std::string& b) { Put32(b, FindCentral(b, 0) + 24, Get32(b, FindCentral(b, 0) + 24) - 1); },
         ZipError::Ok, ZipError::SizeMismatch},
        {"stored sizes differ", [](std::string& b) { Put32(b, FindCentral(b, 1) + 24, 5); }, ZipError::Ok,
         ZipError::SizeMismatch},
        {"data said to run into the directory",
         [](std::string& b) { Put32(b, FindCentral(b, 0) + 20, 0x7FFFFFFF); }, ZipError::Ok, ZipError::Truncated},
        {"deflated data damaged", [](std::string& b) { for (int i = 0; i < 8; ++i) b[40 + i] = '\xFF'; },
         ZipError::Ok, ZipError::BadData},
        {"local header signature", [](std::string& b) { b[0] = 'X'; }, ZipError::Ok, ZipError::BadHeader},
        {"encrypted", [](std::string& b) { Put16(b, FindCentral(b, 0) + 8, 1); }, ZipError::Ok, ZipError::Encrypted},
        {"bzip2 method", [](std::string& b) { Put16(b, FindCentral(b, 0) + 10, 12); }, ZipError::Ok,
         ZipError::UnsupportedMethod},
        {"cut in half", [](std::string& b) { b.resize(b.size() / 2); }, ZipError::NotAnArchive, ZipError::Ok},
        {"cut inside the directory", [](std::string& b) { b.erase(FindCentral(b, 1), 20); }, ZipError::NotAnArchive,
         ZipError::Ok},
        {"ZIP64 entry count", [](std::string& b) { Put16(b, b.size() - 12, 0xFFFF); Put16(b, b.size() - 14, 0xFFFF); },
         ZipError::Zip64, ZipError::Ok},
        {"ZIP64 entry size", [](std::string& b) { Put32(b, FindCentral(b, 0) + 20, 0xFFFFFFFF); }, ZipError::Zip64,
         ZipError::Ok},
        {"second disk", [](std::string& b) { Put16(b, b.size() - 18, 1); }, ZipError::MultiDisk, ZipError::Ok},
        {"not an archive", [](std::string& b) { b = std::string(500, 'x'); }, ZipError::NotAnArchive, ZipError::Ok},
        // Entries that share bytes, which would be unpacked once for each (a bomb names one
        // header thousands of times), and sizes no data of the archive's size can reach.
        {"two entries of one local header", [](std::string& b) { Put32(b, FindCentral(b, 1) + 42, 0); },
         ZipError::OverlappingData, ZipError::Ok},
        {"data said to run into the next entry",
         [](std::string& b) { Put32(b, FindCentral(b, 0) + 20, Get32(b, FindCentral(b, 0) + 20) + 1); },
         ZipError::OverlappingData, ZipError::Ok},
        {"size beyond what deflate makes of the archive",
         [](std::string& b) { Put32(b, FindCentral(b, 0) + 24, static_cast<std::uint32_t>(b.size() * 1033)); },
         ZipError::TooMuchData, ZipError::Ok},
        {"size within it", [](std::string& b) { Put32(b, FindCentral(b, 0) + 24, static_cast<std::uint32_t>(b.size() * 1000)); },
         ZipError::Ok, ZipError::SizeMismatch},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        // Patched in a fresh copy, so that damages do not add up from row to row.
        std::string bytes = base;
        damage.patch(bytes);
        const std::string archive = folder.path() + "/damaged.zip";
        WriteBytes(archive, bytes);
        const fs::path out = fs::path(folder.path()) / "out";
        fs::remove_all(out);
        fs::create_directories(out);
        ArchiveReader reader;
        ASSERT_EQ(reader.Open(archive), damage.open);
        EXPECT_TRUE(reader.Entries().empty() == (damage.open != ZipError::Ok));
        if (damage.open != ZipError::Ok) {
            EXPECT_FALSE(ZipErrorMessage(damage.open).empty());
            continue;
        }
        const UnpackResult result = Unpack(reader, out.string());
        EXPECT_EQ(result.error, damage.unpack);
        // The damaged entry leaves no file, not even its temporary one.
        EXPECT_EQ(ReadTree(out).count(result.failedName), 0u);
        // Entries before the failing one stay, as a.txt does when b.bin fails; another name here
        // would be a leftover temporary file.
        for (const auto& [name, bytes] : ReadTree(out)) EXPECT_TRUE(name == "a.txt" || name == "b.bin") << name;
        EXPECT_FALSE(ZipErrorMessage(result.error).empty());
    }
}

// An entry that replaces a file, killed in the middle of its write, leaves the old file whole.
TEST(ZipReader, AReplacingEntryKilledInItsWriteLeavesTheOldFile) {
    platform::files::TestFolder folder("zipkill");
    const std::string archive = folder.path() + "/base.zip";
    WriteBytes(archive, BaseArchive(folder.path()));
    const std::string target = folder.path() + "/a.txt";
    WriteBytes(target, "the text that was there before");
    ArchiveReader reader;
    ASSERT_EQ(reader.Open(archive), ZipError::Ok);
    // Entry 0 is a.txt, the first one the script writes, and its target already exists with other
    // text.
    const platform::files::KilledWrite killed =
        platform::files::KillInItsCommit([&] { reader.ExtractToFile(reader.Entries()[0], target); });
    // Fatal, because without the kill the checks below would say nothing about an interrupted
    // write.
    ASSERT_TRUE(killed.killed);
    // All of a.txt (5 * 4000 bytes) had reached the temporary file, yet the target must still hold
    // the old text: only the rename may change it.
    EXPECT_EQ(killed.tempSize, 20000);
    EXPECT_EQ(ReadBytes(target), "the text that was there before");
}

TEST(ZipReader, AnArchiveWithAnEscapingNameWritesNothing) {
    const char* const names[] = {"../evil.txt", "a/../../evil.txt", "/tmp/evil.txt", "C:evil.txt",
                                 "..\\evil.txt", "a\\..\\..\\evil.txt"};
    platform::files::TestFolder folder("zipescape");
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string archive = folder.path() + "/escape.zip";
        const std::string script = "import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                   "    z.writestr('good.txt', 'good')\n    z.writestr(sys.argv[2], 'evil')\n";
        // zipfile cleans names it is given; the raw name is patched in afterwards.
        ASSERT_EQ(RunShell("python3 -c " + Quote(script) + " " + Quote(archive) + " " + Quote(std::string(strlen(name), 'x'))), 0);
        std::string bytes = ReadBytes(archive);
        // As long as the real name, so that the name lengths and offsets in the records stay right
        // after the patch.
        const std::string placeholder(strlen(name), 'x');
        // Replaces the name in both the local and the central header. Searching on from `at`
        // itself ends, since no name in the list holds a run of x as long as itself.
        for (std::size_t at = bytes.find(placeholder); at != std::string::npos; at = bytes.find(placeholder, at))
            bytes.replace(at, placeholder.size(), name);
        WriteBytes(archive, bytes);
        // One level deeper than needed, so that a "../evil.txt" let through would land in "deep",
        // where the last check sees it.
        const fs::path out = fs::path(folder.path()) / "deep" / "out";
        fs::remove_all(fs::path(folder.path()) / "deep");
        fs::create_directories(out);
        ArchiveReader reader;
        // Opening succeeds: the names are judged by Unpack.
        ASSERT_EQ(reader.Open(archive), ZipError::Ok);
        const UnpackResult result = Unpack(reader, out.string());
        EXPECT_EQ(result.error, ZipError::UnsafeName);
        EXPECT_EQ(result.failedName, name);
        // Nothing but the empty output folder: good.txt comes first and is harmless, but must not
        // be written either.
        EXPECT_TRUE((ReadTree(fs::path(folder.path()) / "deep") == Tree{{"out/", ""}}));
    }
}

TEST(ZipReader, NeverWritesThroughALinkedFolder) {
    platform::files::TestFolder folder("ziplink");
    const fs::path outside = fs::path(folder.path()) / "outside";
    const fs::path out = fs::path(folder.path()) / "out";
    fs::create_directories(outside);
    fs::create_directories(out);
    // The archive's "link" is a real folder, but in the output folder that name already leads to
    // `outside`, where x.txt would land if the link were followed.
    fs::create_directory_symlink(outside, out / "link");
    const std::string archive = folder.path() + "/link.zip";
    ASSERT_EQ(RunShell("cd " + Quote(folder.path()) + " && mkdir -p t/link && echo x > t/link/x.txt && cd t && zip -qr " +
                  Quote(archive) + " link"),
              0);
    ArchiveReader reader;
    ASSERT_EQ(reader.Open(archive), ZipError::Ok);
    EXPECT_EQ(Unpack(reader, out.string()).error, ZipError::FolderFailed);
    EXPECT_TRUE(fs::is_empty(outside));
}

TEST(ZipReader, SafeRelativeNames) {
    const struct {
        const char* name;
        // "表\\ソ.txt" is 95 5C 5C 83 5C and ".txt" in CP932: only the middle 5C is a separator, the
        // others belong to characters. "a/.." is refused although it would stay inside, while
        // "..a" passes, as only a whole ".." component counts.
        const char* safe;  // null: refused
    } cases[] = {
        {"a/b.txt", "a/b.txt"},   {"a\\b.txt", "a/b.txt"},  {"./a/./b/", "a/b/"},
        {"表\\ソ.txt", "表/ソ.txt"},  // the trail bytes 0x5C are no separators
        {"..", nullptr},          {"a/..", nullptr},        {"\\a", nullptr},
        {"a:b", nullptr},         {"", ""},                 {"..a/b..", "..a/b.."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> safe = SafeRelativeName(c.name);
        if (c.safe == nullptr)
            EXPECT_FALSE(safe);
        else
            EXPECT_EQ(safe.value_or("(refused)"), c.safe);
    }
    // The length is given because a plain literal would end at the NUL and test just "a".
    EXPECT_FALSE(SafeRelativeName(std::string("a\0b", 3)));
}

TEST(ZipReader, FindsTheEndRecordBehindACommentAndTrailingBytes) {
    platform::files::TestFolder folder("zipcomment");
    const std::string archive = folder.path() + "/c.zip";
    // The comment holds an end record's signature nearer the end than the real one, so a backward
    // search meets the false one first and must pass it over.
    const std::string script = "import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                               "    z.writestr('a.txt', 'a')\n    z.comment = b'PK\\x05\\x06 looks like an end record'\n";
    ASSERT_EQ(RunShell("python3 -c " + Quote(script) + " " + Quote(archive)), 0);
    // The record gives a comment of 29 bytes but 129 now follow it, so a reader that wants the
    // comment to end exactly at the end of the file would find nothing.
    WriteBytes(archive, ReadBytes(archive) + std::string(100, '\0'));
    ArchiveReader reader;
    ASSERT_EQ(reader.Open(archive), ZipError::Ok);
    ASSERT_EQ(reader.Entries().size(), 1u);
    EXPECT_EQ(reader.Entries()[0].name, "a.txt");
}

}  // namespace
