/*
 * Checks the writer from several sides: against a fixed byte image, through unzip, Python and the
 * project's own reader, and by the errors it gives at its limits. File data go through a real
 * descriptor, because AddFile reads with pread. The archive tests each work in their own folder,
 * and one of them needs unzip and python3 on the path. The last test covers only the packing of
 * DOS dates and times.
 */
#include "platform/zip/zip_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/files/test_folder.h"
#include "platform/zip/zip_reader.h"
#include "platform/zip/zip_testing.h"

namespace fs = std::filesystem;
using namespace platform::zip;
using namespace platform::zip::testing;

namespace {

// The loop variable is unsigned so that bytes from 0x80 up give an index from 0 to 15: 0xC2
// becomes "C2".
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Adds a file of the bytes through a descriptor, as the converter kernel does.
ZipError AddBytes(ArchiveWriter& writer, const std::string& folder, const std::string& name,
                  const std::string& bytes, const EntryStamp& stamp) {
    // One scratch file serves all calls, since AddFile has finished reading it when it returns.
    const std::string source = folder + "/source.bin";
    WriteBytes(source, bytes);
    const int fd = ::open(source.c_str(), O_RDONLY);
    const ZipError error = writer.AddFile(name, stamp, fd, bytes.size());
    ::close(fd);
    return error;
}

// The fields are little-endian, so the time 0x1234 appears as 3412. The local entries take 32 and
// 36 bytes, which puts the second at 0x20 and the directory at 0x44; its headers of 48 and 49
// bytes make the size 0x61.
TEST(ZipWriter, WritesTheRecordsByteForByte) {
    platform::files::TestFolder folder("zipbytes");
    const std::string archive = folder.path() + "/bytes.zip";
    ArchiveWriter writer;
    ASSERT_EQ(writer.Create(archive), ZipError::Ok);
    ASSERT_EQ(writer.AddEmpty("d\\", {0x1234, 0x5678, 0x10}), ZipError::Ok);
    ASSERT_EQ(AddBytes(writer, folder.path(), "d\\x", "abc", {0x0001, 0x0021, 0x20}), ZipError::Ok);
    ASSERT_EQ(writer.Finish(), ZipError::Ok);
    // "abc" does not deflate shorter: stored, CRC 352441C2.
    EXPECT_EQ(Hex(ReadBytes(archive)),
              "504B03041400000000003412785600000000000000000000000002000000645C"
              "504B030414000000000001002100C2412435030000000300000003000000645C78616263"
              "504B0102140014000000000034127856000000000000000000000000020000000000000000001000000000000000645C"
              "504B0102140014000000000001002100C24124350300000003000000030000000000000000002000000020000000645C78"
              "504B0506000000000200020061000000440000000000");
}

TEST(ZipWriter, ArchivesReadBackInOtherProgramsAndChooseDeflateOnlyWhenShorter) {
    platform::files::TestFolder folder("zipwrite");
    const std::string archive = folder.path() + "/w.zip";
    std::string text;
    for (int i = 0; i < 50000; ++i) text += "行 " + std::to_string(i) + "\r\n";
    const std::string random = RandomBytes(700000, 3);  // several buffers, no gain
    ArchiveWriter writer;
    ASSERT_EQ(writer.Create(archive), ZipError::Ok);
    // CP932 names with the backslash, the trail bytes of 表 and ソ among them.
    ASSERT_EQ(writer.AddEmpty("表ソ\\", {0, 0x8800, 0x10}), ZipError::Ok);
    ASSERT_EQ(AddBytes(writer, folder.path(), "表ソ\\text.txt", text, {0, 0x5A21, 0x20}), ZipError::Ok);
    // One deflate call yields at most 262144 bytes, so the output cannot reach 700000 before the
    // third call. By then deflated bytes are already in the archive, and storing has to replace
    // them.
    ASSERT_EQ(AddBytes(writer, folder.path(), "表ソ\\random.bin", random, {0, 0x5A21, 0x20}), ZipError::Ok);
    ASSERT_EQ(writer.AddEmpty("表ソ\\empty.txt", {0, 0x5A21, 0x20}), ZipError::Ok);
    ASSERT_EQ(writer.Finish(), ZipError::Ok);

    std::string report;
    EXPECT_EQ(RunShell("unzip -t " + Quote(archive), &report), 0) << report;
    // Python reads every entry and checks its CRC; the names are the CP932 bytes.
    const std::string check = R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
for i in z.infolist():
    print(i.filename.encode('cp437').decode('cp932'), i.compress_type, i.compress_size, i.file_size, hex(i.CRC))
)";
    // Without the UTF-8 flag zipfile decodes names as CP437, one character per byte. Encoding them
    // back restores the stored bytes, which the script then reads as CP932.
    std::string listing;
    ASSERT_EQ(RunShell("python3 -c " + Quote(check) + " " + Quote(archive), &listing), 0);
    // Method 0 with equal sizes shows that the entry was stored. The literal is UTF-8 to match
    // what Python prints.
    EXPECT_NE(listing.find(reinterpret_cast<const char*>(u8"表ソ\\random.bin 0 700000 700000")), std::string::npos)
        << listing;
    EXPECT_NE(listing.find(reinterpret_cast<const char*>(u8"表ソ\\empty.txt 0 0 0 0x0")), std::string::npos) << listing;

    ArchiveReader reader;
    ASSERT_EQ(reader.Open(archive), ZipError::Ok);
    ASSERT_EQ(reader.Entries().size(), 4u);
    // Entries come in the order they were added, so index 1 is text.txt, after the folder.
    const Entry& deflated = reader.Entries()[1];
    EXPECT_EQ(deflated.header.method, kMethodDeflated);
    EXPECT_LT(deflated.header.compressedSize, text.size() / 3);
    std::string back;
    ASSERT_EQ(reader.Read(deflated, [&](const unsigned char* d, std::size_t n) {
        back.append(reinterpret_cast<const char*>(d), n);
        return true;
    }), ZipError::Ok);
    EXPECT_EQ(back, text);
}

TEST(ZipWriter, RefusesWhatThe32BitFieldsCannotHold) {
    platform::files::TestFolder folder("ziplimits");
    ArchiveWriter writer;
    ASSERT_EQ(writer.Create(folder.path() + "/l.zip"), ZipError::Ok);
    // The size is refused before the descriptor is used, so -1 will do. The refusal must not take
    // a place either, or the last AddEmpty of the loop below would fail.
    EXPECT_EQ(writer.AddFile("big", {}, -1, 0x100000000ull), ZipError::TooLarge);
    for (unsigned i = 0; i < kMaxEntries; ++i) ASSERT_EQ(writer.AddEmpty("e", {}), ZipError::Ok);
    EXPECT_EQ(writer.AddEmpty("one too many", {}), ZipError::TooManyEntries);
    EXPECT_EQ(writer.EntryCount(), kMaxEntries);
}

TEST(ZipWriter, AFileThatShrankIsAReadError) {
    platform::files::TestFolder folder("zipshrank");
    ArchiveWriter writer;
    ASSERT_EQ(writer.Create(folder.path() + "/s.zip"), ZipError::Ok);
    WriteBytes(folder.path() + "/f", "short");
    const int fd = ::open((folder.path() + "/f").c_str(), O_RDONLY);
    // The file holds 5 bytes, so the first read asks for 100 and gets 5. That error is returned at
    // once, without a second try as stored.
    EXPECT_EQ(writer.AddFile("f", {}, fd, 100), ZipError::ReadFailed);
    ::close(fd);
}

// A date packs the years since 1980 from bit 9, the month from bit 5 and the day below; a time
// keeps seconds halved, so 59 becomes 29. Year 0 gives -1980, whose low 7 bits are 0x44, and 0x44
// << 9 is 0x8800.
TEST(ZipRecords, DosDatesAndTimes) {
    EXPECT_EQ(DosDate(1980, 1, 1), 0x0021);
    EXPECT_EQ(DosDate(2024, 2, 29), ((2024 - 1980) << 9) | (2 << 5) | 29);
    EXPECT_EQ(DosTime(23, 59, 59), (23 << 11) | (59 << 5) | 29);
    // An all-zero system time (a source whose time is unknown).
    EXPECT_EQ(DosDate(0, 0, 0), 0x8800);
    EXPECT_EQ(DosTime(0, 0, 0), 0);
}

}  // namespace
