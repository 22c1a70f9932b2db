#include "platform/mfc/file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/mfc/exceptions.h"

namespace {

std::string Contents(const CMemFile& f) {
    return std::string(reinterpret_cast<const char*>(f.GetData()), f.GetLength());
}

TEST(MemFile, WritesReadsAndSeeks) {
    CMemFile f(32);
    EXPECT_EQ(f.GetData(), nullptr);
    f.Write("hello world, and more than one step of growth", 45);
    EXPECT_EQ(f.GetLength(), 45u);
    EXPECT_EQ(f.Seek(6, CFile::begin), 6u);
    char buf[8] = {};
    EXPECT_EQ(f.Read(buf, 5), 5u);
    EXPECT_STREQ(buf, "world");
    EXPECT_EQ(f.Seek(-4, CFile::end), 41u);
    EXPECT_EQ(f.Read(buf, 8), 4u);
    EXPECT_EQ(f.Read(buf, 8), 0u);
    EXPECT_EQ(f.Seek(-45, CFile::current), 0u);

    EXPECT_THROW(f.Seek(1, CFile::end), CFileException);
    try {
        f.Seek(-1, CFile::begin);
        ADD_FAILURE();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::badSeek);
    }
}

TEST(MemFile, GapsAndLengthChangesReadAsZeros) {
    CMemFile f(4);
    f.Write("ab", 2);
    f.Seek(6, CFile::begin);
    EXPECT_EQ(f.GetLength(), 2u);  // seeking alone does not lengthen the file
    f.Write("z", 1);
    EXPECT_EQ(Contents(f), std::string("ab\0\0\0\0z", 7));
    f.SetLength(3);
    EXPECT_EQ(f.GetPosition(), 3u);
    f.SetLength(5);
    EXPECT_EQ(Contents(f), std::string("ab\0\0\0", 5));
}

TEST(MemFile, AFixedBufferIsTheFileAndCannotGrow) {
    std::uint8_t buf[4] = {'w', 'x', 'y', 'z'};
    CMemFile f(buf, 4);
    EXPECT_EQ(f.GetLength(), 4u);
    f.Seek(1, CFile::begin);
    f.Write("XY", 2);
    EXPECT_EQ(std::memcmp(buf, "wXYz", 4), 0);
    EXPECT_THROW(f.Write("ab", 2), CMemoryException);
    EXPECT_THROW(f.Seek(5, CFile::begin), CMemoryException);
    EXPECT_EQ(f.Detach(), buf);
    EXPECT_EQ(f.GetLength(), 0u);
}

TEST(MemFile, AGrowingCallerBufferIsCopiedNotReallocated) {
    std::uint8_t buf[4] = {};
    CMemFile f(buf, 4, 16);
    EXPECT_EQ(f.GetLength(), 0u);  // the caller's buffer is space, not content
    f.Write("abc", 3);
    EXPECT_EQ(f.GetData(), buf);
    f.Write("defgh", 5);
    EXPECT_NE(f.GetData(), buf);
    EXPECT_EQ(std::memcmp(buf, "abc", 3), 0);  // left as it was when the file moved
    EXPECT_EQ(Contents(f), "abcdefgh");
    std::uint8_t* own = f.Detach();
    EXPECT_EQ(std::memcmp(own, "abcdefgh", 8), 0);
    std::free(own);  // a detached buffer of the file's own belongs to the caller
    EXPECT_EQ(f.GetData(), nullptr);
}

TEST(File, TheBaseHoldsNoFile) {
    CFile f;
    char c;
    EXPECT_THROW(f.Read(&c, 1), CNotSupportedException);
    EXPECT_THROW(f.Write(&c, 1), CNotSupportedException);
    EXPECT_THROW(f.GetLength(), CNotSupportedException);
}

}  // namespace
