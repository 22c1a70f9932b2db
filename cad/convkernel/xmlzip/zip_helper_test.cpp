/*
 * Drives the zip helper through its process-wide object on real files in a temporary folder.
 * Archives made by other programs are unpacked and compared with their source tree, and archives
 * made by the helper are read back entry by entry or checked with unzip. Further cases damage
 * archive bytes, store names that climb out of the output folder, kill a pack during its write and
 * run two packs at once. What counts is the state on disk as much as the result: a refused pack
 * must leave no archive, and a refused entry no file.
 */
#include "cad/convkernel/xmlzip/zip_helper.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cad/convkernel/base/convkernel_testing.h"
#include "platform/files/files.h"
#include "platform/files/kill_testing.h"
#include "platform/files/test_folder.h"
#include "platform/text/text.h"
#include "platform/zip/zip_reader.h"
#include "platform/zip/zip_testing.h"

namespace fs = std::filesystem;
namespace zt = platform::zip::testing;

namespace {

// In C++20 a u8 literal has its own character type and does not convert to std::string, so its
// bytes are viewed as char; they stay UTF-8 whatever the compiler's narrow encoding is.
std::string U8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// A copy of the header fields under test, so that it outlives the reader that Entries closes on
// return.
struct Listed {
    std::string name;
    int method;
    std::uint32_t size, compressed, crc;
};

// The entries as our reader sees them, names as stored.
std::vector<Listed> Entries(const std::string& archive) {
    platform::zip::ArchiveReader reader;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns a vector.
    EXPECT_EQ(reader.Open(archive), platform::zip::ZipError::Ok) << archive;
    std::vector<Listed> out;
    for (const auto& e : reader.Entries())
        out.push_back({e.storedName, e.header.method, e.header.uncompressedSize, e.header.compressedSize, e.header.crc32});
    return out;
}

// Each test gets a fixture, and so a folder, of its own. folder_ must stay declared before root_,
// whose initializer reads it; root_ ends in a separator so that names can be appended directly.
class ZipHelperTest : public ::testing::Test {
protected:
    platform::files::TestFolder folder_{"zuzip"};
    std::string root_ = folder_.path() + "/";
};

TEST_F(ZipHelperTest, UnpacksEveryProducersArchive) {
    std::string lines;
    // Gives 108890 bytes of compressible text (20 + 270 + 3600 + 45000 + 60000 for the numbers of
    // one to five digits with their line ends), enough for unpacking to run over a long stream.
    for (int i = 0; i < 20000; ++i) lines += std::to_string(i) + "\n";
    // In CP932 the second byte of both 表 and ソ is 0x5C, the code of "\", so a search for
    // separators that goes byte by byte would split these names. The tree also has random data and
    // an empty file.
    const zt::Tree tree = {{U8(u8"表ソ/a.txt"), "hello\n"}, {U8(u8"表ソ/sub/lines.txt"), lines},
                           {U8(u8"表ソ/sub/r.bin"), zt::RandomBytes(5000, 1)}, {"empty.txt", ""}};
    zt::WriteTree(root_ + "src", tree);
    // The producers differ in what they write. In the second, zip sends to a pipe and cannot go
    // back to fill in sizes, so they follow the data; the Python one lists files only, so the
    // unpacker has to make the folders itself.
    const char* const commands[] = {
        "zip -qr \"$OUT\" .", "zip -qr - . | cat > \"$OUT\"", "bsdtar --format zip -cf \"$OUT\" .",
        "python3 -c 'import os,sys,zipfile\nz=zipfile.ZipFile(sys.argv[1],\"w\",zipfile.ZIP_DEFLATED)\n"
        "[z.write(os.path.join(r,f),os.path.relpath(os.path.join(r,f))) for r,d,fs in os.walk(\".\") for f in fs]' \"$OUT\"",
    };
    int n = 0;
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        const std::string archive = root_ + "a" + std::to_string(++n) + ".zip";
        // The archive lies outside "src", or the commands that pack "." could take in their own
        // output. OUT is set in the same shell that then expands "$OUT".
        ASSERT_EQ(zt::RunShell("cd " + zt::Quote(root_ + "src") + " && OUT=" + zt::Quote(archive) + " && " + command), 0);
        const std::string out = root_ + "out" + std::to_string(n);
        // DoDecompress does not make its output folder, so it has to exist first.
        fs::create_directories(out);
        CStringList list;
        ASSERT_EQ(CZuZipHelper::Instance()->DoDecompress(archive.c_str(), &list, out.c_str()), 1);
        EXPECT_EQ(zt::ReadTree(out), zt::ReadTree(root_ + "src"));
        // Four files are listed whether or not the producer also stored entries for the folders.
        EXPECT_EQ(list.GetCount(), 4);
    }
}

TEST_F(ZipHelperTest, PacksFoldersAsTheSystemAlwaysDid) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "行" + std::to_string(i) + "\r\n";
    // A name ending in "/" makes an empty folder. The order here is deliberately not that of the
    // expected entries, which come sorted with each folder ahead of its contents.
    zt::WriteTree(root_ + "docs", {{"a.txt", text},
                                   {"sub/b.txt", "b"},
                                   {U8(u8"表/ソ.bin"), zt::RandomBytes(3000, 2)},
                                   {"sub/empty.txt", ""},
                                   {"hollow/", ""}});
    const std::string archive = root_ + "docs.zip";
    // The closing separator selects the folder's contents under its name, hence the "docs\" in
    // front of each expected entry.
    ASSERT_EQ(CZuZipHelper::Instance()->DoCompress((root_ + "docs/").c_str(), archive.c_str()), 1);
    const std::vector<Listed> entries = Entries(archive);
    std::vector<std::string> names;
    for (const Listed& e : entries) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"docs\\a.txt", "docs\\hollow\\", "docs\\sub\\", "docs\\sub\\b.txt",
                                               "docs\\sub\\empty.txt", "docs\\表\\", "docs\\表\\ソ.bin"}));
    EXPECT_EQ(entries[0].method, 8);  // text deflates
    EXPECT_LT(entries[0].compressed, entries[0].size);
    // Deflate cannot make a single byte shorter, so the entry falls back to method 0.
    EXPECT_EQ(entries[3].method, 0);  // one byte: stored
    EXPECT_EQ(entries[4].crc, 0u);    // empty: stored, CRC 0
    EXPECT_EQ(entries[4].method, 0);
    EXPECT_EQ(entries[6].method, 0);  // random bytes: stored
    EXPECT_EQ(entries[6].compressed, 3000u);
    std::string report;
    // unzip reads the archive independently of our reader, so an error shared by our writer and
    // reader would still show here.
    EXPECT_EQ(zt::RunShell("unzip -t " + zt::Quote(archive), &report), 0) << report;

    // The folder's contents without the folder itself; unpacked twice into one folder.
    const std::string contents = root_ + "contents.zip";
    // Given here without a closing separator, unlike the folder passed to DoCompress above; the
    // entries start at "a.txt" with no "docs\" in front.
    ASSERT_EQ(CZuZipHelper::Instance()->DoCompressFolderEx((root_ + "docs").c_str(), contents.c_str()), 1);
    EXPECT_EQ(Entries(contents)[0].name, "a.txt");
    // The second round finds every file already in place and must overwrite it without failing.
    fs::create_directories(root_ + "back");
    for (int round = 0; round < 2; ++round)
        ASSERT_EQ(CZuZipHelper::Instance()->DoDecompress(contents.c_str(), nullptr, (root_ + "back").c_str()), 1);
    // An empty folder directly in the packed folder lists nothing, so it has no entry.
    zt::Tree expected = zt::ReadTree(root_ + "docs");
    // The folders "sub/" and "表/" stay in the expected tree because they hold files.
    expected.erase("hollow/");
    EXPECT_TRUE(zt::ReadTree(root_ + "back") == expected);
}

TEST_F(ZipHelperTest, SingleSourcesAndTheirLimits) {
    fs::create_directories(root_ + "onlyfolders/a/b");
    CZuZipHelper& zip = *CZuZipHelper::Instance();
    // The folder "b" is empty and yields no entry, which is a failure and not an empty archive.
    EXPECT_EQ(zip.DoCompressFolder((root_ + "onlyfolders/a/b").c_str(), (root_ + "none.zip").c_str()), 0);
    EXPECT_FALSE(fs::exists(root_ + "none.zip"));
    // A folder without its closing separator is one empty entry of its name.
    ASSERT_EQ(zip.DoCompressEx((root_ + "onlyfolders/a").c_str(), (root_ + "one.zip").c_str()), 1);
    const std::vector<Listed> one = Entries(root_ + "one.zip");
    ASSERT_EQ(one.size(), 1u);
    // The name has no closing "\", so nothing marks the entry as a folder. That is why unpacking
    // it below makes an empty regular file "a".
    EXPECT_EQ(one[0].name, "a");
    EXPECT_EQ(one[0].size, 0u);
    fs::create_directories(root_ + "x");
    CStringList list;
    ASSERT_EQ(zip.DoDecompress((root_ + "one.zip").c_str(), &list, (root_ + "x").c_str()), 1);
    EXPECT_TRUE(fs::is_regular_file(root_ + "x/a"));
    // A file of 4 GiB does not fit the 32-bit fields: refused before anything is written.
    zt::WriteBytes(root_ + "huge.bin", "");
    // 0x100000000 is 4294967296, one more than a 32-bit size field can hold. Being sparse, the
    // file takes almost no disk space.
    fs::resize_file(root_ + "huge.bin", 0x100000000ull);  // sparse
    EXPECT_EQ(zip.DoCompress((root_ + "huge.bin").c_str(), (root_ + "huge.zip").c_str()), 0);
    EXPECT_FALSE(fs::exists(root_ + "huge.zip"));
    EXPECT_EQ(zip.DoCompress((root_ + "missing.txt").c_str(), (root_ + "m.zip").c_str()), 0);
    // The source exists, so the refusal comes from the archive path: the 260 letters alone reach
    // the limit of 260 bytes, before the folder and ".zip" are added.
    EXPECT_EQ(zip.DoCompress((root_ + "x/a").c_str(), (root_ + std::string(260, 'n') + ".zip").c_str()), 0);
}

// A pack killed in the middle of its write leaves the archive that was there before whole.
TEST_F(ZipHelperTest, APackKilledInItsWriteLeavesTheOldArchive) {
    // Random bytes do not deflate and are stored as they are, so the size of the temporary file
    // can be foretold.
    zt::WriteTree(root_ + "docs", {{"a.txt", zt::RandomBytes(50000, 3)}});
    const std::string archive = root_ + "docs.zip";
    zt::WriteBytes(archive, "the archive that was there before");
    const platform::files::KilledWrite killed =
        platform::files::KillInItsCommit([&] { CZuZipHelper::Instance()->DoCompress((root_ + "docs/").c_str(), archive.c_str()); });
    ASSERT_TRUE(killed.killed);
    // The 50000 stored bytes plus headers exceed 50000, which shows that the kill came after the
    // data had been written and not before the pack began.
    EXPECT_GT(killed.tempSize, 50000);
    // The old archive is replaced only by the final rename, which the killed pack never reached.
    EXPECT_EQ(zt::ReadBytes(archive), "the archive that was there before");
    // The killed pack could not remove its own temporary file.
    std::filesystem::remove(killed.temp);
}

TEST_F(ZipHelperTest, DamagedAndEscapingArchivesFailWritingNothingOutside) {
    zt::WriteTree(root_ + "src", {{"a.txt", std::string(5000, 'a')}, {"b.txt", "bbb"}});
    const std::string good = root_ + "good.zip";
    ASSERT_EQ(CZuZipHelper::Instance()->DoCompressFolder((root_ + "src").c_str(), good.c_str()), 1);
    const std::string bytes = zt::ReadBytes(good);
    // Finds the first central directory record, which is that of "a.txt". In such a record the CRC
    // is at offset 16 and the uncompressed size at offset 24, the two places patched below.
    const std::size_t central = bytes.find("PK\x01\x02");
    // Overwrites bytes in a copy without changing the length, so the offsets stored in the archive
    // still hold.
    auto patched = [&](std::size_t at, const std::string& with) {
        std::string b = bytes;
        b.replace(at, with.size(), with);
        return b;
    };
    // The false size is 0x2710, or 10000, for a file of 5000 bytes. The cut of 30 bytes takes the
    // whole 22-byte end record and part of the directory. The empty archive is an end record
    // alone, 4 + 18 bytes, and counts as a failure too. Strings with zero bytes are given a
    // length, since a plain literal would end at the first zero.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"bad CRC", patched(central + 16, "\x01\x02\x03\x04")},
        {"lying size", patched(central + 24, std::string("\x10\x27\x00\x00", 4))},
        {"cut", bytes.substr(0, bytes.size() - 30)},
        {"empty archive", std::string("PK\x05\x06", 4) + std::string(18, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root_ + "deep");
        fs::create_directories(root_ + "deep/out");
        // With no folder passed, the output goes beside the archive in "deep/out"; reading the
        // tree from "deep" also reveals files written one level too high.
        const std::string archive = root_ + "deep/out/bad.zip";
        zt::WriteBytes(archive, c.bytes);
        DebugCapture capture;
        EXPECT_EQ(CZuZipHelper::Instance()->DoDecompress(archive.c_str()), 0);
        // A failure must also give its reason, which DebugCapture collects.
        EXPECT_FALSE(capture.text.empty());
        // Nothing beside the archive's folder, and no damaged file in it.
        EXPECT_EQ(zt::ReadTree(root_ + "deep").count("a.txt"), 0u);
        EXPECT_EQ(zt::ReadTree(root_ + "deep").count("out/a.txt"), 0u);
        // "b.txt" is allowed but not required: a failure keeps the files written before it, and
        // how far unpacking gets depends on the damage.
        for (const auto& [name, content] : zt::ReadTree(root_ + "deep"))
            EXPECT_TRUE(name == "out/" || name == "out/bad.zip" || name == "out/b.txt") << name;
    }
    DebugCapture capture;
    EXPECT_EQ(CZuZipHelper::Instance()->DoDecompress(good.c_str(), nullptr, (root_ + "nowhere").c_str()), 0);
    EXPECT_NE(capture.text.find("出力フォルダが存在しない"), std::string::npos);
}

// An entry that would land outside the output folder is passed over; the others are
// written and the unpacking succeeds.
TEST_F(ZipHelperTest, EscapingEntriesArePassedOverAndTheRestUnpacked) {
    fs::create_directories(root_ + "deep/out");
    const std::string archive = root_ + "deep/out/mixed.zip";
    // Of the six names, "../up.txt" and "sub/../../up2.txt" would both land in "deep", one is
    // absolute and one names a drive. Only "ok.txt" and "sub/in.txt" stay inside.
    ASSERT_EQ(zt::RunShell("python3 -c 'import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1],\"w\")\n"
                           "[z.writestr(n,\"x\") for n in (\"../up.txt\",\"ok.txt\",\"/abs.txt\","
                           "\"C:drive.txt\",\"sub/../../up2.txt\",\"sub/in.txt\")]' " +
                           zt::Quote(archive)),
              0);
    CStringList list;
    EXPECT_EQ(CZuZipHelper::Instance()->DoDecompress(archive.c_str(), &list), 1);
    std::vector<std::string> written;
    for (POSITION p = list.GetHeadPosition(); p != nullptr;) written.emplace_back(list.GetNext(p).GetString());
    // Entries passed over are missing from the list as well, and the rest keep archive order.
    EXPECT_EQ(written, (std::vector<std::string>{root_ + "deep/out/ok.txt", root_ + "deep/out/sub/in.txt"}));
    std::vector<std::string> onDisk;
    for (const auto& [name, content] : zt::ReadTree(root_ + "deep")) onDisk.push_back(name);
    EXPECT_EQ(onDisk, (std::vector<std::string>{"out/", "out/mixed.zip", "out/ok.txt", "out/sub/", "out/sub/in.txt"}));
}

// Both processes build their archives in the one "ZipTemp" folder, so this holds only while the
// temporary names are unique across processes.
TEST_F(ZipHelperTest, TwoProcessesPackAtOnce) {
    zt::WriteTree(root_ + "p0", {{"a.txt", std::string(200000, 'x')}});
    zt::WriteTree(root_ + "p1", {{"b.txt", std::string(200000, 'y')}});
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
        children[i] = ::fork();
        ASSERT_GE(children[i], 0);
        if (children[i] == 0) {
            int ok = 1;
            const std::string source = root_ + "p" + std::to_string(i);
            // Twenty rounds make it likely that the two packs overlap; the first failure ends the
            // loop and becomes the exit code.
            for (int round = 0; round < 20 && ok; ++round)
                ok = CZuZipHelper::Instance()->DoCompressFolderEx(source.c_str(), (source + ".zip").c_str());
            ::_exit(ok ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child ended by a signal fails here as well as one that reports a failed pack.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(Entries(root_ + "p0.zip")[0].name, "a.txt");
    EXPECT_EQ(Entries(root_ + "p1.zip")[0].name, "b.txt");
}

TEST_F(ZipHelperTest, ComparesArchivesByTheirFiles) {
    zt::WriteTree(root_ + "s", {{"a.txt", "a"}, {"b.txt", "b"}});
    CZuZipHelper& zip = *CZuZipHelper::Instance();
    ASSERT_EQ(zip.DoCompressFolder((root_ + "s").c_str(), (root_ + "ab.zip").c_str()), 1);
    // Same files and bytes as "ab.zip", but added in the opposite order, to show that order counts
    // in the comparison.
    CStringList reversed;
    reversed.AddTail((root_ + "s/b.txt").c_str());
    reversed.AddTail((root_ + "s/a.txt").c_str());
    ASSERT_EQ(zip.DoCompress(reversed, (root_ + "ba.zip").c_str()), 1);
    EXPECT_EQ(CZuZipHelper::CompareFile((root_ + "ab.zip").c_str(), (root_ + "ab.zip").c_str()), 1);
    EXPECT_EQ(CZuZipHelper::CompareFile((root_ + "ab.zip").c_str(), (root_ + "ba.zip").c_str()), 0);
    // The original cleared zlib's entry points when its own object went.
    EXPECT_STREQ(CZuZipHelper::Instance()->GetZlibVersion(), zlibVersion());
    // The process-wide object is still alive, so the entry points must remain bound after the
    // comparisons.
    EXPECT_NE(CZuZipHelper::zLib_deflate, nullptr);
}

TEST_F(ZipHelperTest, ReadOnlyEntriesAndTheListOfFiles) {
    zt::WriteTree(root_ + "s", {{"r.txt", "r"}, {"w.txt", "w"}});
    // Without any write permission the file is packed with the Windows read-only attribute, which
    // unpacking has to put back.
    fs::permissions(root_ + "s/r.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ASSERT_EQ(CZuZipHelper::Instance()->DoCompressFolder((root_ + "s").c_str(), (root_ + "s.zip").c_str()), 1);
    fs::create_directories(root_ + "o");
    CStringList list;
    // An entry from earlier use must be gone afterwards, since the list is emptied before it is
    // filled.
    list.AddTail("stale");
    ASSERT_EQ(CZuZipHelper::Instance()->DoDecompress((root_ + "s.zip").c_str(), &list, (root_ + "o").c_str()), 1);
    EXPECT_EQ(convkernel_testing::Strings(list), (std::vector<std::string>{root_ + "o/r.txt", root_ + "o/w.txt"}));
    EXPECT_EQ(platform::files::GetFileAttributes(root_ + "o/r.txt") & platform::files::kAttrReadOnly, 1u);
    EXPECT_EQ(platform::files::GetFileAttributes(root_ + "o/w.txt") & platform::files::kAttrReadOnly, 0u);
}

}  // namespace
