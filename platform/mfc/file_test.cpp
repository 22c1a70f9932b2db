#include "platform/mfc/file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// A memory file that notes each call of its memory hooks and can refuse memory, as a file
// that keeps its bytes elsewhere would.
class CCountingMemFile : public CMemFile {
public:
    using CMemFile::CMemFile;

    std::vector<std::string> calls;
    std::vector<const std::uint8_t*> freed;
    bool refuse = false;

protected:
    std::uint8_t* Alloc(std::size_t bytes) override {
        calls.push_back("Alloc " + std::to_string(bytes));
        return refuse ? nullptr : CMemFile::Alloc(bytes);
    }
    std::uint8_t* Realloc(std::uint8_t* buffer, std::size_t bytes) override {
        calls.push_back("Realloc " + std::to_string(bytes));
        return refuse ? nullptr : CMemFile::Realloc(buffer, bytes);
    }
    std::uint8_t* Memcpy(std::uint8_t* dest, const std::uint8_t* src, std::size_t bytes) override {
        calls.push_back("Memcpy " + std::to_string(bytes));
        return CMemFile::Memcpy(dest, src, bytes);
    }
    void Free(std::uint8_t* buffer) override {
        calls.push_back("Free");
        freed.push_back(buffer);
        CMemFile::Free(buffer);
    }
};

using Calls = std::vector<std::string>;

TEST(MemFile, GrowthWritesReadsAndCloseGoThroughTheHooks) {
    CCountingMemFile f(32);
    const std::string text(140, 'q');
    f.Write(text.data(), 10);
    f.Write(text.data(), 30);   // 40 bytes: a second step
    f.Write(text.data(), 100);  // 140 bytes: three steps more at once
    f.Seek(1, CFile::begin);    // within the buffer: no hook
    EXPECT_EQ(f.calls, (Calls{"Alloc 32", "Memcpy 10", "Realloc 64", "Memcpy 30", "Realloc 160",
                              "Memcpy 100"}));
    char back[5];
    EXPECT_EQ(f.Read(back, 5), 5u);
    EXPECT_EQ(f.calls.back(), "Memcpy 5");
    EXPECT_EQ(Contents(f), text);

    f.calls.clear();
    f.SetLength(200);  // zeros need no copy, only room
    EXPECT_EQ(f.calls, (Calls{"Realloc 224"}));
    const std::uint8_t* buffer = f.GetData();
    f.calls.clear();
    f.Close();
    EXPECT_EQ(f.calls, (Calls{"Free"}));
    EXPECT_EQ(f.freed, (std::vector<const std::uint8_t*>{buffer}));
    EXPECT_EQ(f.GetData(), nullptr);
    EXPECT_EQ(f.GetLength(), 0u);
}

TEST(MemFile, AHookWithoutMemoryRaisesAndKeepsTheFile) {
    CCountingMemFile f(16);
    f.refuse = true;
    EXPECT_THROW(f.Write("abc", 3), CMemoryException);
    EXPECT_EQ(f.GetLength(), 0u);
    EXPECT_EQ(f.GetData(), nullptr);
    EXPECT_EQ(f.calls, (Calls{"Alloc 16"}));  // nothing copied

    f.refuse = false;
    f.Write("abc", 3);
    const std::uint8_t* buffer = f.GetData();
    f.refuse = true;
    const std::string more(20, 'x');
    EXPECT_THROW(f.Write(more.data(), 20), CMemoryException);
    EXPECT_THROW(f.Seek(40, CFile::begin), CMemoryException);
    EXPECT_THROW(f.SetLength(17), CMemoryException);
    EXPECT_EQ(f.GetData(), buffer);
    EXPECT_EQ(f.GetPosition(), 3u);
    EXPECT_EQ(Contents(f), "abc");
}

TEST(MemFile, ACallerBufferIsCopiedThroughTheHooksAndNeverFreed) {
    std::uint8_t buf[4] = {};
    {
        CCountingMemFile f(buf, 4, 16);
        f.Write("abc", 3);
        f.Write("defgh", 5);
        // The base's Realloc moves the bytes to a buffer of the file's own.
        // Its steps count from the caller's 4 bytes.
        EXPECT_EQ(f.calls, (Calls{"Memcpy 3", "Realloc 20", "Alloc 20", "Memcpy 3", "Memcpy 5"}));
        EXPECT_EQ(Contents(f), "abcdefgh");
        f.calls.clear();
        f.Write("ijklmnopqrstu", 13);  // the buffer is the file's now: reallocated
        EXPECT_EQ(f.calls, (Calls{"Realloc 36", "Memcpy 13"}));
        EXPECT_EQ(Contents(f), "abcdefghijklmnopqrstu");
        f.Close();
        ASSERT_EQ(f.freed.size(), 1u);
        EXPECT_NE(f.freed[0], buf);
    }
    CCountingMemFile fixed(buf, 4);
    fixed.Close();
    EXPECT_TRUE(fixed.freed.empty());
}

TEST(File, RunTimeClasses) {
    CMemFile mem;
    EXPECT_EQ(mem.GetRuntimeClass(), VT_RUNTIME_CLASS(CMemFile));
    EXPECT_TRUE(mem.IsKindOf(VT_RUNTIME_CLASS(CFile)));
    EXPECT_TRUE(mem.IsKindOf(VT_RUNTIME_CLASS(CObject)));
    CFile file;
    EXPECT_EQ(file.GetRuntimeClass(), VT_RUNTIME_CLASS(CFile));
    EXPECT_FALSE(file.IsKindOf(VT_RUNTIME_CLASS(CMemFile)));
    EXPECT_FALSE(mem.IsSerializable());

    const CRuntimeClass* byName = CRuntimeClass::FromName("CMemFile");
    ASSERT_EQ(byName, VT_RUNTIME_CLASS(CMemFile));
    EXPECT_EQ(byName->m_pBaseClass, VT_RUNTIME_CLASS(CFile));
    EXPECT_EQ(byName->CreateObject(), nullptr);  // run-time information only
    ASSERT_EQ(CRuntimeClass::FromName("CFile"), VT_RUNTIME_CLASS(CFile));
    EXPECT_EQ(VT_RUNTIME_CLASS(CFile)->m_pBaseClass, VT_RUNTIME_CLASS(CObject));
}

TEST(File, TheBaseHoldsNoFile) {
    CFile f;
    char c;
    EXPECT_THROW(f.Read(&c, 1), CNotSupportedException);
    EXPECT_THROW(f.Write(&c, 1), CNotSupportedException);
    EXPECT_THROW(f.GetLength(), CNotSupportedException);
}

}  // namespace
