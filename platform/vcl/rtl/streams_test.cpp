/*
 * Exercises the memory and file streams at their edges: gaps, short reads, refused seeks, copying
 * from a position, and failures to open or create. The file test works in a TestFolder and carries
 * one file through creating, cutting, loading, appending and saving, so each step relies on the
 * content left by the one before.
 */
#include "platform/vcl/rtl/streams.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files/files.h"
#include "platform/files/test_folder.h"

namespace vcl = platform::vcl;
using platform::files::TestFolder;

namespace {

std::string Bytes(vcl::TMemoryStream& s) {
    // The explicit length keeps zero bytes inside the content.
    return std::string(s.Memory(), s.GetSize());
}

TEST(MemoryStream, WritesGrowReadsStopAtTheEndAndShortBuffersRaise) {
    vcl::TMemoryStream s;
    s.WriteBuffer("abc", 3);
    // A seek past the end leaves a gap of zeros once something is written there.
    EXPECT_EQ(s.Seek(2, vcl::soCurrent), 5);
    s.WriteBuffer("z", 1);
    EXPECT_EQ(Bytes(s), std::string("abc\0\0z", 6));
    EXPECT_EQ(s.Seek(-1, vcl::soBeginning), -1);
    EXPECT_EQ(s.GetPosition(), 6);

    s.SetPosition(4);
    char buf[4] = {};
    EXPECT_EQ(s.Read(buf, 4), 2);
    s.SetPosition(4);
    // Only two bytes remain after position 4 of 6. They are still consumed, so the position is 6
    // when SetSize cuts the stream below.
    EXPECT_THROW(s.ReadBuffer(buf, 3), vcl::EReadError);

    s.SetSize(2);
    EXPECT_EQ(Bytes(s), "ab");
    EXPECT_EQ(s.GetPosition(), 2);
}

TEST(MemoryStream, CopyFromZeroTakesTheWholeSourceFromItsStart) {
    vcl::TMemoryStream source, target;
    source.WriteBuffer("hello", 5);
    EXPECT_EQ(target.CopyFrom(&source, 0), 5);
    EXPECT_EQ(Bytes(target), "hello");
    source.SetPosition(1);
    // Clear also resets the position; otherwise the next copy would land behind the old five
    // bytes.
    target.Clear();
    target.CopyFrom(&source, 3);
    EXPECT_EQ(Bytes(target), "ell");
    source.SetPosition(3);
    // From position 3 only "lo" is left, one byte short.
    EXPECT_THROW(target.CopyFrom(&source, 3), vcl::EReadError);
}

TEST(FileStream, OpensCreatesAndRaisesAsTheRunTimeDoes) {
    TestFolder dir("streams");
    const std::string path = dir.path() + "/data.bin";
    EXPECT_THROW(vcl::TFileStream(path, vcl::fmOpenRead), vcl::EFOpenError);
    EXPECT_THROW(vcl::TFileStream(dir.path() + "/no/such/x.bin", vcl::fmCreate),
                 vcl::EFCreateError);
    {
        vcl::TFileStream f(path, vcl::fmCreate);
        f.WriteBuffer("0123456789", 10);
        f.SetSize(4);
        // The ten bytes written left the position at 10, past the new end.
        EXPECT_EQ(f.GetPosition(), 4);
    }
    {
        // Names are found without regard to letter case.
        vcl::TFileStream f(dir.path() + "/DATA.BIN", vcl::fmOpenRead | vcl::fmShareDenyNone);
        EXPECT_EQ(f.GetSize(), 4);
        char buf[8] = {};
        EXPECT_EQ(f.Read(buf, 8), 4);
        EXPECT_EQ(std::string(buf, 4), "0123");
    }
    vcl::TMemoryStream m;
    m.LoadFromFile(path);
    EXPECT_EQ(Bytes(m), "0123");
    EXPECT_EQ(m.GetPosition(), 0);
    // Loading leaves the position at 0, where the write would replace the "0" instead of
    // appending.
    m.Seek(0, vcl::soEnd);
    m.WriteBuffer("!", 1);
    m.SaveToFile(path);
    EXPECT_EQ(platform::files::GetFileSize(path).value_or(0), 5u);
    EXPECT_THROW(m.SaveToFile(dir.path() + "/no/such/x.bin"), vcl::EFCreateError);
}

}  // namespace
