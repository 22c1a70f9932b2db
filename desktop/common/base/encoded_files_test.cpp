#include "desktop/common/base/encoded_files.h"

#include <gtest/gtest.h>

#include <string>

#include "desktop/common/base/data_scramble.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/files/test_files.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"

namespace {

using platform::files::TestFolder;

// "a.txt", created 45000.5, written 45001.25, holding "ABCDEFG" (S = 7: three leading
// bytes, then one word), made by an encoder written apart from the programs.
const std::string kSample =
    FromTestHex("514546300000000010f9e5400000000028f9e540050000002cc58e0f8e070000002848683a222a32");

std::string Bytes(vcl::TMemoryStream& s) {
    return std::string(s.Memory(), static_cast<size_t>(s.GetSize()));
}

void Put(vcl::TMemoryStream& s, const std::string& bytes) {
    s.Clear();
    s.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    s.SetPosition(0);
}

TEST(EncodedFiles, ScramblingIsItsOwnInverse) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        EXPECT_EQ(UnscrambleDataByte(ScrambleDataByte(byte)), byte);
        EXPECT_EQ(UnscrambleRecordByte(ScrambleRecordByte(byte)), byte);
    }
    for (std::uint32_t w : {0u, 1u, 0x80000000u, 0xDEADBEEFu})
        EXPECT_EQ(UnscrambleDataWord(ScrambleDataWord(w)), w);
}

TEST(EncodedFiles, DecodesLeadingBytesThenWordsIntoATargetOrInPlace) {
    vcl::TMemoryStream source, target;
    Put(source, kSample);
    Put(target, "0123456789");
    target.SetPosition(5);
    TDecodedFileInfo info;
    ASSERT_TRUE(DecodeStream(source, &target, info));
    EXPECT_EQ(info.FileName, "a.txt");
    EXPECT_EQ(info.Size, 7);
    EXPECT_EQ(info.CreationTime, 45000.5);
    EXPECT_EQ(info.LastWriteTime, 45001.25);
    // Enlarged to hold the data from its position; the position is at the first byte.
    EXPECT_EQ(Bytes(target), "01234ABCDEFG");
    EXPECT_EQ(target.GetPosition(), 5);

    Put(source, kSample);
    ASSERT_TRUE(DecodeStream(source, nullptr, info));
    EXPECT_EQ(source.GetPosition(), static_cast<std::int64_t>(kSample.size()) - 7);
    EXPECT_EQ(Bytes(source).substr(kSample.size() - 7), "ABCDEFG");
}

TEST(EncodedFiles, BadInputResetsTheRecord) {
    const std::string cases[] = {
        "QEF1" + kSample.substr(4),             // another magic
        kSample.substr(0, kSample.size() - 1),  // the data ends early
        kSample.substr(0, 22),                  // the name ends early
        kSample.substr(0, 20) + std::string("\xFF\xFF\xFF\x7F", 4) +
            kSample.substr(24),  // name length
        kSample.substr(0, 29) + std::string("\xF9\xFF\xFF\xFF", 4) + kSample.substr(33),  // S < 0
        "QE",
    };
    for (const std::string& bytes : cases) {
        vcl::TMemoryStream source, target;
        Put(source, bytes);
        TDecodedFileInfo info;
        info.FileName = "stale";
        EXPECT_FALSE(DecodeStream(source, &target, info));
        EXPECT_EQ(info.FileName, "");
        EXPECT_EQ(info.Size, 0);
        EXPECT_EQ(info.CreationTime, 0);
    }
}

TEST(EncodedFiles, DecodeFileToWritesTheEnclosedFileWithItsTimes) {
    TestFolder dir("encoded");
    const std::string encoded = dir.path() + "/a.dat";
    ASSERT_EQ(platform::files::WriteFileAtomic(encoded, kSample), platform::files::FileError::Ok);

    // Empty output: the enclosed name in the encoded file's own folder.
    EXPECT_EQ(DecodeFileTo(encoded, ""), dir.path() + "/a.txt");
    EXPECT_EQ(ReadTestFile(dir.path() + "/a.txt"), "ABCDEFG");
    vcl::TDateTime written = 0;
    ASSERT_TRUE(GetFileTimes(dir.path() + "/a.txt", nullptr, nullptr, &written));
    EXPECT_NEAR(written, 45001.25, 1e-6);

    // A file name is taken as it is.
    EXPECT_EQ(DecodeFileTo(encoded, dir.path() + "/other.bin"), dir.path() + "/other.bin");
    EXPECT_EQ(ReadTestFile(dir.path() + "/other.bin"), "ABCDEFG");

    EXPECT_EQ(DecodeFileTo(dir.path() + "/missing.dat", ""), "");
    ASSERT_EQ(platform::files::WriteFileAtomic(dir.path() + "/bad.dat", "QEF1" + kSample.substr(4)),
              platform::files::FileError::Ok);
    EXPECT_EQ(DecodeFileTo(dir.path() + "/bad.dat", dir.path() + "/out/"), "");
}

TEST(EncodedFiles, AnEnclosedNameNeverLeavesTheOutputFolder) {
    TestFolder dir("encoded");
    platform::files::CreateFolder(dir.path() + "/out");
    // The same file, its name changed to a path that climbs out of the folder, and to
    // one that is nothing but "..".
    const auto withName = [](const std::string& name, std::uint32_t size, const std::string& data) {
        std::string bytes = kSample.substr(0, 20);
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>(name.size() >> (8 * i));
        for (char c : name)
            bytes += static_cast<char>(ScrambleDataByte(static_cast<std::uint8_t>(c)));
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>(size >> (8 * i));
        return bytes + data;
    };
    const std::string data = kSample.substr(kSample.size() - 7);
    ASSERT_EQ(platform::files::WriteFileAtomic(dir.path() + "/up.dat",
                                               withName("..\\..\\evil.txt", 7, data)),
              platform::files::FileError::Ok);
    EXPECT_EQ(DecodeFileTo(dir.path() + "/up.dat", dir.path() + "/out/"),
              dir.path() + "/out/evil.txt");
    EXPECT_FALSE(platform::files::FileExists(dir.path() + "/evil.txt"));

    ASSERT_EQ(platform::files::WriteFileAtomic(dir.path() + "/dots.dat", withName("..", 7, data)),
              platform::files::FileError::Ok);
    EXPECT_EQ(DecodeFileTo(dir.path() + "/dots.dat", dir.path() + "/out/"), "");

    // S = 0 writes an empty file.
    ASSERT_EQ(platform::files::WriteFileAtomic(dir.path() + "/empty.dat", withName("e.txt", 0, "")),
              platform::files::FileError::Ok);
    EXPECT_EQ(DecodeFileTo(dir.path() + "/empty.dat", dir.path() + "/out/"),
              dir.path() + "/out/e.txt");
    EXPECT_EQ(ReadTestFile(dir.path() + "/out/e.txt"), "");
}

}  // namespace
