// A feature read that an exception leaves part way frees what it made.
//
// This file replaces the program's operator new and delete: they count the blocks alive and
// can be told to refuse one size, so that an allocation inside a feature's decoding fails
// where nothing else does.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "platform/files/test_folder.h"
#include "platform/sxf/struct_helpers.h"
#include "platform/sxf/sxf_engine.h"
#include "platform/sxf/sxf_structs.h"

namespace {

std::atomic<long> g_alive{0};
// A size of block this thread's allocations refuse, 0 for none.
thread_local std::size_t g_refusedSize = 0;

}  // namespace

// Every form a single block is allocated and freed with, so that each block is this file's
// from end to end (a sanitizer otherwise frees its own blocks with these).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_refusedSize != 0 && size == g_refusedSize) return nullptr;
    void* block = std::malloc(size != 0 ? size : 1);
    if (block != nullptr) ++g_alive;
    return block;
}
void* operator new(std::size_t size) {
    void* block = operator new(size, std::nothrow);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}
void operator delete(void* block) noexcept {
    if (block == nullptr) return;
    --g_alive;
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { operator delete(block); }

namespace platform::sxf {
namespace {

// A polyline of 3001 points on a sheet: its decoding allocates 3001 doubles (24,008 bytes)
// for each coordinate, after the struct it fills is made.
constexpr int kPoints = 3001;

void WritePolyline(const std::string& path) {
    SxfEngine engine;
    char text[kTextSize] = "";
    ASSERT_EQ(engine.SXFopen_part21(path.c_str(), kAccessWrite, 1e-5, 1e-11, 1e-4, 2, kAp202ModeFile, text, text,
                                    text, nullptr),
              0);
    SheetStruct sheet{};
    sheet.type = 3;
    sheet.orient = 1;
    ASSERT_GT(engine.WriteAssemblyName(kAssemblySheet, &sheet), 0);
    PolylineStruct polyline{};
    polyline.color = polyline.type = polyline.line_width = 1;
    polyline.number = kPoints;
    for (int i = 0; i < kPoints; ++i) AddXYArray("POLYLINE", i * 0.5, i % 7, &polyline);
    ASSERT_GT(engine.WriteNextFeature("POLYLINE", &polyline), 0);
    ASSERT_EQ(engine.Close(), 0);
}

// The read of the polyline, with the allocation of its coordinates refused: the read throws,
// and once the engine is gone no block it allocated is alive.
long BlocksLeftByFailedRead(const std::string& path) {
    const long before = g_alive;
    {
        SxfEngine engine;
        char text[kTextSize] = "";
        EXPECT_EQ(engine.SXFopen_part21(path.c_str(), kAccessRead, 1e-6, 1e-6, 0, 2, kAp202ModeFile, text, text, text,
                                        text),
                  0);
        void* data = nullptr;
        int end = 0;
        EXPECT_EQ(engine.SXFread_assembly_name_AP202(kAssemblySheet, &data, &end), 1);
        engine.SXFdelete_assembly_AP202(kAssemblySheet, data);
        char name[kFeatureNameSize] = {};
        g_refusedSize = sizeof(double) * kPoints;
        EXPECT_THROW(engine.SXFread_next_feature_AP202(name, &data, &end), std::bad_alloc);
        g_refusedSize = 0;
    }
    return g_alive - before;
}

// Whether the allocations are this file's: a memory checker that replaces operator new
// takes them over.
bool RefusalTakes() {
    g_refusedSize = 12345;
    bool refused = false;
    try {
        ::operator delete(::operator new(12345));
    } catch (const std::bad_alloc&) {
        refused = true;
    }
    g_refusedSize = 0;
    return refused;
}

TEST(Ap202Reader, FeatureReadLeftByAnExceptionFreesWhatItMade) {
    if (!RefusalTakes()) GTEST_SKIP() << "operator new is not this program's own here";
    platform::files::TestFolder folder("ap202_reader");
    const std::string path = folder.path() + "/POLYLINE.P21";
    ASSERT_NO_FATAL_FAILURE(WritePolyline(path));
    // The first read also makes what the process keeps once made.
    BlocksLeftByFailedRead(path);
    EXPECT_EQ(BlocksLeftByFailedRead(path), 0);
}

}  // namespace
}  // namespace platform::sxf
