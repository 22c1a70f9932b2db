#include "cad/kernel/util/virtual_mem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cad/kernel/util/path_util.h"
#include "platform/files/file_size_limit.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"

namespace {

constexpr std::size_t kCell = 108;  // an element database cell

// Fills record i with a pattern of its own.
void Fill(void* p, long i) {
    auto* b = static_cast<unsigned char*>(p);
    for (std::size_t k = 0; k < kCell; ++k) b[k] = static_cast<unsigned char>(i * 7 + k);
}

bool Holds(const void* p, long i) {
    if (p == nullptr) return false;
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t k = 0; k < kCell; ++k) {
        if (b[k] != static_cast<unsigned char>(i * 7 + k)) return false;
    }
    return true;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(CQoVirtualMem, KeepsItsRecordsWhenItMovesFromTheHeapToAMappedFile) {
    CQoVirtualMem mem(kCell, 0);  // 100 records per step
    for (long i = 0; i <= 93; ++i) Fill(mem.GetPtr(i), i);
    // Record 93 ends at 10152: still the heap block.
    EXPECT_EQ(mem.GetMappingSize(), CQoVirtualMem::kHeapBlockBytes);
    EXPECT_TRUE(mem.GetPath().empty());
    EXPECT_EQ(mem.GetSize(), 10152u);

    // Record 94 ends at 10260: the store moves into its temporary file.
    Fill(mem.GetPtr(94), 94);
    EXPECT_EQ(mem.GetMappingSize(), 100 * kCell);
    EXPECT_NE(mem.GetPath().find("VME"), std::string::npos);
    EXPECT_FALSE(platform::files::FileExists(mem.GetPath()));  // no name left on disk
    for (long i = 0; i <= 94; ++i) ASSERT_TRUE(Holds(mem.GetCPtr(i), i)) << i;

    // Filling record by record remaps only a few times, and nothing is lost.
    int remaps = 0;
    std::size_t mapping = mem.GetMappingSize();
    for (long i = 95; i < 20000; ++i) {
        Fill(mem.GetPtr(i), i);
        if (mem.GetMappingSize() != mapping) {
            ++remaps;
            mapping = mem.GetMappingSize();
        }
    }
    EXPECT_LT(remaps, 40);
    for (long i = 0; i < 20000; ++i) ASSERT_TRUE(Holds(mem.GetCPtr(i), i)) << i;
    EXPECT_EQ(mem.GetSize(), 20000 * kCell);
    EXPECT_EQ(mem.GetLastMemoryError(), 0);
}

TEST(CQoVirtualMem, AGrowthPastAFullDiskFailsAndTheStoreGrowsAgainOnceThereIsRoom) {
    constexpr long kPerStep = 5000;  // 540000 bytes a step
    constexpr rlim_t kRoom = 3 << 20;
    CQoVirtualMem mem(kCell, kPerStep);
    long failedAt = -1;
    {
        const platform::files::FileSizeLimit limit(kRoom);
        for (long i = 0; i < 100000 && failedAt < 0; ++i) {
            void* p = mem.GetPtr(i);
            if (p == nullptr) failedAt = i;
            else Fill(p, i);
        }
    }
    // The whole steps that fit are had, and the growth past them fails as a growth, not as
    // a fault on a later write into the view.
    EXPECT_EQ(failedAt, static_cast<long>(kRoom / (kPerStep * kCell)) * kPerStep);
    EXPECT_EQ(mem.GetLastMemoryError(), CQoVirtualMem::kMemErrorGrowMapping);
    void* p = mem.GetPtr(failedAt);
    ASSERT_NE(p, nullptr);
    Fill(p, failedAt);
    for (long i = 0; i <= failedAt; ++i) ASSERT_TRUE(Holds(mem.GetCPtr(i), i)) << i;
}

TEST(CQoVirtualMem, ItsFileGoesIntoTheKernelsTemporaryFolder) {
    platform::files::TestFolder folder("vmem");
    qoSetTempPath(folder.path().c_str());
    {
        CQoVirtualMem mem(kCell, 0);
        ASSERT_NE(mem.GetPtr(200), nullptr);
        EXPECT_EQ(mem.GetPath().rfind(folder.path() + "/VME", 0), 0u) << mem.GetPath();
        EXPECT_TRUE(std::filesystem::is_empty(folder.path()));  // nobody else can open it
    }
    qoSetTempPath(nullptr);
}

TEST(CQoVirtualMem, OnlyGetPtrGrows) {
    CQoVirtualMem mem(kCell, 0);
    EXPECT_EQ(mem.GetCPtr(0), nullptr);  // before the first access
    ASSERT_NE(mem.GetPtr(0), nullptr);
    EXPECT_EQ(mem.GetCPtr(94), nullptr);  // just past the heap block
    EXPECT_NE(mem.GetPtr(94), nullptr);
    EXPECT_NE(mem.GetCPtr(94), nullptr);
    EXPECT_EQ(mem.GetCPtr(100), nullptr);  // just past the mapped file
    EXPECT_NE(mem.GetPtr(100), nullptr);
    EXPECT_EQ(mem.GetPtr(-1), nullptr);
    EXPECT_EQ(mem.GetCPtr(-1), nullptr);

    // Records copied out and in.
    unsigned char in[kCell], out[kCell];
    Fill(in, 5);
    EXPECT_EQ(mem.SetRecord(300, in), 1);
    EXPECT_EQ(mem.GetRecord(300, out), 1);
    EXPECT_TRUE(Holds(out, 5));
    EXPECT_EQ(mem.GetRecord(-2, out), 0);
}

TEST(CQoVirtualMem, SizesAndInit) {
    CQoVirtualMem plain;
    EXPECT_EQ(plain.GetRecordSize(), 1u);
    EXPECT_EQ(plain.GetCommitRecordCount(), 512u);
    CQoVirtualMem zero(0, 10);
    EXPECT_EQ(zero.GetRecordSize(), 1u);
    EXPECT_EQ(zero.GetCommitRecordCount(), 10u);

    CQoVirtualMem mem(kCell, 0);
    Fill(mem.GetPtr(150), 150);
    const std::size_t mapping = mem.GetMappingSize();
    // SetSize(0) forgets the used size, never the storage.
    EXPECT_EQ(mem.SetSize(0), 1);
    EXPECT_EQ(mem.GetSize(), 0u);
    EXPECT_EQ(mem.GetMappingSize(), mapping);
    EXPECT_TRUE(Holds(mem.GetCPtr(150), 150));
    EXPECT_EQ(mem.SetSize(40000), 1);
    EXPECT_EQ(mem.GetSize(), 40000u);
    EXPECT_GE(mem.GetMappingSize(), 40000u);

    // Init keeps what it is given 0 for, and ensures one commit size.
    EXPECT_EQ(mem.Init(0, 0), 1);
    EXPECT_EQ(mem.GetRecordSize(), kCell);
    EXPECT_EQ(mem.GetCommitRecordCount(), 100u);
    EXPECT_EQ(mem.Init(16, 4), 1);
    EXPECT_EQ(mem.GetCommitRecordCount(), 4u);
    EXPECT_EQ(mem.GetSize(), 64u);
}

TEST(CQoVirtualMem, SetMappingSizeMapsTheFileAnew) {
    CQoVirtualMem heap(kCell, 0);
    Fill(heap.GetPtr(3), 3);
    EXPECT_EQ(heap.SetMappingSize(50000), 1);  // a heap block stays as it is
    EXPECT_EQ(heap.GetMappingSize(), CQoVirtualMem::kHeapBlockBytes);

    CQoVirtualMem mem(kCell, 10);  // commit size 1080
    for (long i = 0; i < 300; ++i) Fill(mem.GetPtr(i), i);
    EXPECT_EQ(mem.SetMappingSize(2500), 1);
    EXPECT_EQ(mem.GetMappingSize(), 1080u * 3);  // commit x (2500 / 1080 + 1)
    EXPECT_EQ(mem.GetSize(), 2500u);
    for (long i = 0; i < 30; ++i) ASSERT_TRUE(Holds(mem.GetCPtr(i), i)) << i;
    EXPECT_EQ(mem.GetCPtr(30), nullptr);
    // The bytes beyond stay in the file and come back when the view grows again.
    ASSERT_NE(mem.GetPtr(299), nullptr);
    for (long i = 0; i < 300; ++i) ASSERT_TRUE(Holds(mem.GetCPtr(i), i)) << i;
}

TEST(CQoVirtualMem, MapsAnExistingFileAfterItsHeader) {
    platform::files::TestFolder folder("vmem");
    const std::string path = folder.path() + "/cells.bin";
    WriteFile(path,
              "HEAD"
              "0123456789"
              "abcdefghij");

    CQoVirtualMem file(path.c_str(), 10, 0, 4, 0);
    EXPECT_EQ(file.IsPermanent(), 1);
    EXPECT_EQ(file.IsRemapable(), 0);
    const char* second = static_cast<const char*>(file.GetPtr(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::string(second, 10), "abcdefghij");
    EXPECT_EQ(file.GetSize(), 24u);  // the file's size
    EXPECT_EQ(file.GetMappingSize(), 24u);
    // Read-only: no growing, no error code.
    EXPECT_EQ(file.GetPtr(2), nullptr);
    EXPECT_EQ(file.GetLastMemoryError(), 0);
    unsigned char record[10] = {};
    EXPECT_EQ(file.SetRecord(0, record), 0);  // a read-only view takes no writes

    // A first access beyond a read-only file's end fails instead of pointing past the view.
    CQoVirtualMem beyond(path.c_str(), 10, 0, 4, 0);
    EXPECT_EQ(beyond.GetPtr(5), nullptr);
    EXPECT_EQ(beyond.GetCPtr(5), nullptr);
    EXPECT_NE(beyond.GetCPtr(1), nullptr);

    // A read-only store over an empty file cannot be mapped.
    const std::string empty = folder.path() + "/empty.bin";
    WriteFile(empty, "");
    CQoVirtualMem none(empty.c_str(), 10, 0, 0, 0);
    EXPECT_EQ(none.GetPtr(0), nullptr);
    EXPECT_EQ(none.GetLastMemoryError(), CQoVirtualMem::kMemErrorFirstMapping);
    none.ResetLastMemoryError();
    EXPECT_EQ(none.GetLastMemoryError(), 0);

    // A missing file fails without a code.
    const std::string missing = folder.path() + "/missing.bin";
    CQoVirtualMem absent(missing.c_str(), 10, 0, 0, 1);
    EXPECT_EQ(absent.GetBasePtr(), nullptr);
    EXPECT_EQ(absent.GetLastMemoryError(), 0);
}

TEST(CQoVirtualMem, AWritableFileGrowsAndKeepsWhatWasWritten) {
    platform::files::TestFolder folder("vmem");
    const std::string path = folder.path() + "/grow.bin";
    WriteFile(path, std::string(50, 'x'));
    {
        CQoVirtualMem file(path.c_str(), 10, 10, 0, 1);
        char* p = static_cast<char*>(file.GetPtr(20));
        ASSERT_NE(p, nullptr);
        std::memcpy(p, "0123456789", 10);
        EXPECT_GE(file.GetMappingSize(), 210u);
    }
    EXPECT_GE(platform::files::GetFileSize(path).value_or(0), 210u);
    CQoVirtualMem again(path.c_str(), 10, 10, 0, 0);
    const char* p = static_cast<const char*>(again.GetPtr(20));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p, 10), "0123456789");
    EXPECT_EQ(std::string(static_cast<const char*>(again.GetPtr(0)), 10), std::string(10, 'x'));
}

TEST(CQoVirtualMem, AssignmentCopiesTheStorage) {
    CQoVirtualMem source(kCell, 0);
    for (long i = 0; i < 200; ++i) Fill(source.GetPtr(i), i);
    CQoVirtualMem copy;
    copy = source;
    EXPECT_EQ(copy.GetRecordSize(), kCell);
    EXPECT_EQ(copy.GetSize(), source.GetSize());
    EXPECT_GE(copy.GetMappingSize(), source.GetMappingSize());
    for (long i = 0; i < 200; ++i) ASSERT_TRUE(Holds(copy.GetCPtr(i), i)) << i;
    EXPECT_EQ(copy.IsPermanent(), 0);

    // A store over a read-only file takes nothing: writing into its view would fault.
    platform::files::TestFolder folder("vmem");
    const std::string path = folder.path() + "/ro.bin";
    WriteFile(path, std::string(20, 'r'));
    CQoVirtualMem readOnly(path.c_str(), 10, 0, 0, 0);
    ASSERT_NE(readOnly.GetPtr(0), nullptr);
    readOnly = source;
    const char* bytes = static_cast<const char*>(readOnly.GetBasePtr());
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(bytes, 20), std::string(20, 'r'));
    EXPECT_EQ(readOnly.IsPermanent(), 1);
}

// The last record GetCPtr hands out is the last one that lies wholly inside the mapped
// storage, at offset pos + index x record size from its start, after every change of the
// storage, the record size or the offset.
void ExpectMappedEnd(CQoVirtualMem& mem, const char* what) {
    const auto* base = static_cast<const std::uint8_t*>(mem.GetBasePtr());
    ASSERT_NE(base, nullptr) << what;
    const std::size_t size = mem.GetRecordSize();
    const std::size_t pos = mem.GetOffsetPos();
    const std::size_t mapping = mem.GetMappingSize();
    long last = -1;  // the last index with pos + (index + 1) x size <= mapping
    while (pos + static_cast<std::size_t>(last + 2) * size <= mapping) ++last;
    EXPECT_EQ(mem.GetCPtr(last + 1), nullptr) << what;
    EXPECT_EQ(mem.GetCPtr(last + 1000), nullptr) << what;
    if (last >= 0) {
        EXPECT_EQ(mem.GetCPtr(last), base + pos + static_cast<std::size_t>(last) * size) << what;
        EXPECT_EQ(mem.GetCPtr(0), base + pos) << what;
    }
}

TEST(CQoVirtualMem, HandsOutTheRecordsInsideItsStorage) {
    CQoVirtualMem mem(7, 0);  // 10240 bytes hold 1462 records and 6 bytes more
    ASSERT_NE(mem.GetPtr(0), nullptr);
    ExpectMappedEnd(mem, "heap block");
    mem.SetOffsetPos(5);
    ExpectMappedEnd(mem, "offset 5");
    ASSERT_NE(mem.GetPtr(1462), nullptr);
    ExpectMappedEnd(mem, "mapped file");
    ASSERT_EQ(mem.Init(13, 0), 1);
    ExpectMappedEnd(mem, "record size 13");
    ASSERT_EQ(mem.SetMappingSize(3000), 1);
    ExpectMappedEnd(mem, "mapped anew");
    mem.SetOffsetPos(mem.GetMappingSize() + 1);
    ExpectMappedEnd(mem, "offset past the storage");

    CQoVirtualMem copy;
    copy = mem;
    ExpectMappedEnd(copy, "copy");
    // A copy of a store without storage takes only its sizes.
    const CQoVirtualMem unmapped(3, 0);
    copy = unmapped;
    ExpectMappedEnd(copy, "sizes of a store without storage");
}

// The process's resident memory in bytes, now.
std::size_t Resident() {
    long size = 0, pages = 0;
    std::ifstream("/proc/self/statm") >> size >> pages;
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// A large store written record by record takes no more memory than its last few megabytes
// while it is written, nor a walk over it behind the walk; every record keeps its bytes.
TEST(CQoVirtualMem, ALargeStoreKeepsOnlyWhatItWorksOnInMemory) {
    constexpr long kRecords = 1000000;  // 108 MB
    constexpr std::size_t kBound = 40u << 20;
    CQoVirtualMem mem(kCell, 0);
    const std::size_t before = Resident();
    std::size_t most = 0;
    for (long i = 0; i < kRecords; ++i) {
        Fill(mem.GetPtr(i), i);
        if (i % 4096 == 0) most = std::max(most, Resident());
    }
    EXPECT_LT(most, before + kBound);
    CQoVirtualMemWalk walk(&mem, 0);
    most = 0;
    for (long i = 0; i < kRecords; ++i) {
        walk.At(i);
        ASSERT_TRUE(Holds(mem.GetCPtr(i), i)) << i;
        if (i % 4096 == 0) most = std::max(most, Resident());
    }
    EXPECT_LT(most, before + kBound);
    // Without a walk of its own a reader brings the records back as it reads them.
    for (long i = 0; i < kRecords; i += 997) ASSERT_TRUE(Holds(mem.GetCPtr(i), i)) << i;
    EXPECT_EQ(mem.GetLastMemoryError(), 0);
}

}  // namespace
