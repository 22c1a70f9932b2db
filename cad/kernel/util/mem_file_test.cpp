/*
 * Drives CQoMemFile over a CQoVirtualMem, over a file mapped read-only and with no store at all.
 * Bytes go in through Write or a CArchive and are then looked for in the store itself, after
 * Detach, Close, Abort or the destructor has handed the file's length back as the store's size.
 * Where a test uses a store, it declares it before the file, so that the store outlives the file,
 * whose destructor still calls into an attached store. ReadString is tested apart, since it works
 * on plain memory and needs no file object.
 */
#include "cad/kernel/util/mem_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cad/kernel/util/virtual_mem.h"
#include "platform/files/test_folder.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"

namespace {

TEST(CQoMemFile, WritesIntoTheStoreAndLeavesItsLengthThere) {
    CQoVirtualMem store;
    CQoMemFile file(&store);
    EXPECT_EQ(file.GetAttached(), &store);
    const std::vector<std::uint8_t> bytes(5000, 0xA5);
    file.Write(bytes.data(), 5000);
    EXPECT_EQ(file.GetLength(), 5000u);
    // 5000 bytes need five steps of 1024; the store's size follows the buffer, not the length,
    // until Detach trims it to 5000.
    EXPECT_EQ(store.GetSize(), 5120u);  // the buffer size, in steps of 1024
    EXPECT_EQ(file.Detach(), &store);
    EXPECT_EQ(store.GetSize(), 5000u);
    EXPECT_EQ(file.Detach(), nullptr);
    const auto* p = static_cast<const std::uint8_t*>(store.GetBasePtr());
    EXPECT_EQ(p[0], 0xA5);
    EXPECT_EQ(p[4999], 0xA5);
}

TEST(CQoMemFile, AnArchiveRunsOverAStoreThatMovesIntoItsFile) {
    CQoVirtualMem store;
    {
        CQoMemFile file(&store);
        CArchive ar(&file, CArchive::store);
        for (std::int32_t i = 0; i < 20000; ++i) ar << i;  // 80000 bytes: far past the heap block
        ar << CString("end");
        // The archive is closed first because it may still hold buffered bytes, which have to
        // reach the file before Close detaches the store and fixes its size.
        ar.Close();
        file.Close();  // detaches
        EXPECT_EQ(file.GetAttached(), nullptr);
    }
    // 20000 integers of 4 bytes give 80000; the short string adds one length byte and its three
    // characters.
    EXPECT_EQ(store.GetSize(), 80004u);
    EXPECT_FALSE(store.GetPath().empty());

    CQoMemFile file(&store);
    EXPECT_EQ(file.GetLength(), 80004u);
    EXPECT_EQ(file.GetPosition(), 0u);
    CArchive ar(&file, CArchive::load);
    for (std::int32_t i = 0; i < 20000; ++i) {
        std::int32_t v = -1;
        ar >> v;
        ASSERT_EQ(v, i);
    }
    CString end;
    ar >> end;
    EXPECT_EQ(end, CString("end"));
}

TEST(CQoMemFile, SeeksAndLengthsOverTheStore) {
    CQoVirtualMem store;
    {
        CQoMemFile file(&store);
        file.Write("abc", 3);
        // Seeking past the end leaves the length at 3; the write at 10 then makes it 11, with
        // bytes 3 to 9 as a gap.
        file.Seek(10, CFile::begin);
        file.Write("z", 1);
        EXPECT_EQ(file.GetLength(), 11u);
        file.SetLength(5);
        // The position stood at 11 after the write; cutting the length below it pulls it back to
        // the new end.
        EXPECT_EQ(file.GetPosition(), 5u);
        EXPECT_THROW(file.Seek(-1, CFile::begin), CFileException);
    }  // destroying the file detaches it
    EXPECT_EQ(store.GetSize(), 5u);
    const auto* p = static_cast<const char*>(store.GetBasePtr());
    // Bytes 3 and 4 belong to the gap the seek left and must read as zeros.
    EXPECT_EQ(std::string(p, 5), std::string("abc\0\0", 5));
}

TEST(CQoMemFile, ReadsAMappedFileAndRaisesWhenItCannotGrow) {
    platform::files::TestFolder folder("memfile");
    const std::string path = folder.path() + "/twenty.bin";
    std::ofstream(path, std::ios::binary) << "abcdefghijklmnopqrst";
    CQoVirtualMem store(path.c_str(), 1, 0, 0, 0);
    CQoMemFile file(&store);
    EXPECT_EQ(file.GetLength(), 20u);
    char head[4] = {};
    EXPECT_EQ(file.Read(head, 4), 4u);
    EXPECT_EQ(std::string(head, 4), "abcd");
    const std::string more(30, 'x');
    file.SeekToBegin();
    // The write would end at 30, past the 20 mapped bytes, so CheckWritable's attempt to grow
    // raises CMemoryException before its own access error is reached.
    EXPECT_THROW(file.Write(more.data(), 30), CMemoryException);
    // Within its size the read-only view refuses the bytes instead of faulting on them.
    EXPECT_THROW(file.Write(more.data(), 2), CFileException);
    // Shrinking skips the check. Going back up to 12 still fits the 20-byte buffer, so growing
    // does not fail and the access error is what remains.
    file.SetLength(10);
    EXPECT_THROW(file.SetLength(12), CFileException);
    file.Close();
    EXPECT_EQ(std::string(static_cast<const char*>(store.GetCPtr(0)), 20), "abcdefghijklmnopqrst");
}

TEST(CQoMemFile, WithoutAStoreItIsAMemoryFile) {
    CQoMemFile file;
    EXPECT_EQ(file.GetAttached(), nullptr);
    file.Write("hello", 5);
    file.SeekToBegin();
    char back[5] = {};
    EXPECT_EQ(file.Read(back, 5), 5u);
    EXPECT_EQ(std::string(back, 5), "hello");
    EXPECT_THROW(file.SetFilePath(static_cast<const char*>(nullptr)), CInvalidArgException);
    file.SetFilePath("memo");
    EXPECT_EQ(file.GetFilePath(), "memo");
}

TEST(CQoMemFile, IsAMemoryFileByItsRunTimeClassAndIsMadeByName) {
    const CRuntimeClass* byName = CRuntimeClass::FromName("CQoMemFile");
    ASSERT_EQ(byName, VT_RUNTIME_CLASS(CQoMemFile));
    EXPECT_EQ(byName->m_pBaseClass, VT_RUNTIME_CLASS(CMemFile));
    std::unique_ptr<CObject> made(byName->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), VT_RUNTIME_CLASS(CQoMemFile));
    for (const CRuntimeClass* base :
         {VT_RUNTIME_CLASS(CMemFile), VT_RUNTIME_CLASS(CFile), VT_RUNTIME_CLASS(CObject)}) {
        EXPECT_TRUE(made->IsKindOf(base)) << base->m_lpszClassName;
    }
    // Made by name it is a plain memory file that grows in steps of 1024.
    auto* file = static_cast<CQoMemFile*>(made.get());
    EXPECT_EQ(file->GetAttached(), nullptr);
    file->Write("x", 1);
    EXPECT_EQ(file->GetLength(), 1u);
}

TEST(CQoMemFile, AttachingGivesUpTheHeapBytesForTheStores) {
    CQoVirtualMem store;
    ASSERT_TRUE(store.SetSize(3));
    std::memcpy(store.GetBasePtr(), "abc", 3);
    CQoMemFile file;
    file.Write("heap bytes", 10);
    file.Attach(&store);
    EXPECT_EQ(file.GetLength(), 3u);
    EXPECT_EQ(file.GetPosition(), 0u);
    char back[4] = {};
    EXPECT_EQ(file.Read(back, 4), 3u);
    EXPECT_STREQ(back, "abc");
    file.Write("d", 1);
    // The fourth byte outgrows the store's three, so the store may move; the file has to take its
    // base pointer again.
    EXPECT_EQ(file.GetData(), store.GetBasePtr());
    file.Abort();  // closes, and so detaches
    EXPECT_EQ(file.GetAttached(), nullptr);
    EXPECT_EQ(store.GetSize(), 4u);
    EXPECT_EQ(std::string(static_cast<const char*>(store.GetBasePtr()), 4), "abcd");
}

TEST(CQoMemFile, ReadsLinesFromMemory) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // A line end at the very end adds no empty line: after "y" the cursor lies past last and the
    // next call returns 0. Two CRs in a row do enclose an empty line.
    const std::vector<Case> cases = {
        {"a\r\nb", {"a", "b"}},
        {"x\ny\n", {"x", "y"}},
        {"a\r\rb", {"a", "", "b"}},
        {"\n", {""}},
        {"表\r\nソ", {"表", "ソ"}},                          // trail bytes 0x5C are text
        {std::string("\x81\nX"), {std::string("\x81\nX")}},  // the LF is a lead byte's partner
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> buffer(c.text.begin(), c.text.end());
        unsigned char* cursor = buffer.data();
        // last is the address of the final byte itself, not one past it, so this needs a text of
        // at least one byte.
        unsigned char* last = buffer.data() + buffer.size() - 1;
        std::vector<std::string> lines;
        CString line;
        while (CQoMemFile::ReadString(line, &cursor, last)) lines.push_back(line.str());
        EXPECT_EQ(lines, c.lines) << c.text;
    }
    // The cursor becomes null when a line runs to the last byte.
    std::string text = "a\r\nb";
    unsigned char* cursor = reinterpret_cast<unsigned char*>(text.data());
    unsigned char* last = cursor + 3;
    CString line;
    ASSERT_EQ(CQoMemFile::ReadString(line, &cursor, last), 1);
    EXPECT_EQ(*cursor, 'b');
    ASSERT_EQ(CQoMemFile::ReadString(line, &cursor, last), 1);
    EXPECT_EQ(cursor, nullptr);
    EXPECT_EQ(CQoMemFile::ReadString(line, &cursor, last), 0);
    EXPECT_EQ(CQoMemFile::ReadString(line, nullptr, last), 0);
}

}  // namespace
