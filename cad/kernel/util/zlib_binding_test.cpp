/*
 * Checks the zLib_ forwarders against the real zlib in each of the three build states. Every test
 * first selects a build, which also empties the process-wide binding, and then calls zLib_canuse
 * where it needs the functions bound. Covered are the refusal before binding, round trips in
 * memory and through a gzip file, zlib's own error codes, and the answers when some or all
 * functions are absent.
 */
#include "cad/kernel/util/zlib_binding.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using cad::util::SetZlibBuildForTesting;
using cad::util::ZlibBuild;

class ZlibBinding : public ::testing::Test {
protected:
    // The binding outlives a test, so a Missing or WithoutGzip build would otherwise carry over
    // into whatever runs next in the process.
    void TearDown() override { SetZlibBuildForTesting(ZlibBuild::Complete); }

    // As CP932 the five characters take ten bytes, so i % 10 walks through them and the sample is
    // 500 repeats, which compress well.
    static std::vector<unsigned char> Sample() {
        std::vector<unsigned char> v;
        for (int i = 0; i < 5000; ++i)
            v.push_back(static_cast<unsigned char>("図面データ"[i % 10]));
        return v;
    }
};

TEST_F(ZlibBinding, ForwardersFailUntilCanUseHasBound) {
    SetZlibBuildForTesting(ZlibBuild::Complete);
    const auto in = Sample();
    // Enough for any outcome: zlib's worst case for 5000 bytes is 5014.
    std::vector<unsigned char> out(6000);
    unsigned long outLen = out.size();
    EXPECT_EQ(zLib_compress(out.data(), &outLen, in.data(), in.size()), -1);
    // An unchanged length shows that the call was refused before zlib saw it.
    EXPECT_EQ(outLen, out.size());
    EXPECT_EQ(zLib_gzopen("x.gz", "rb"), nullptr);
    EXPECT_NE(zLib_canuse(), 0);
    EXPECT_EQ(zLib_compress(out.data(), &outLen, in.data(), in.size()), 0);
}

TEST_F(ZlibBinding, CompressAndUncompressRoundTrip) {
    SetZlibBuildForTesting(ZlibBuild::Complete);
    ASSERT_NE(zLib_canuse(), 0);
    const auto in = Sample();
    // Here -1 only selects zLib_compress, which has no level argument; 1 and 9 go through
    // zLib_compress2.
    for (int level : {-1, 1, 9}) {
        std::vector<unsigned char> packed(6000);
        unsigned long packedLen = packed.size();
        const int r = level == -1
                          ? zLib_compress(packed.data(), &packedLen, in.data(), in.size())
                          : zLib_compress2(packed.data(), &packedLen, in.data(), in.size(), level);
        ASSERT_EQ(r, 0) << level;
        EXPECT_LT(packedLen, in.size());
        std::vector<unsigned char> back(in.size());
        unsigned long backLen = back.size();
        ASSERT_EQ(zLib_uncompress(back.data(), &backLen, packed.data(), packedLen), 0);
        EXPECT_EQ(backLen, in.size());
        EXPECT_EQ(back, in);
    }
}

TEST_F(ZlibBinding, ZlibErrorsPassThrough) {
    SetZlibBuildForTesting(ZlibBuild::Complete);
    ASSERT_NE(zLib_canuse(), 0);
    const auto in = Sample();
    std::vector<unsigned char> small(8);
    unsigned long len = small.size();
    EXPECT_EQ(zLib_compress(small.data(), &len, in.data(), in.size()), -5);  // Z_BUF_ERROR
    const unsigned char garbage[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The failed compression has overwritten len, so the capacity is set again before the next
    // call.
    len = small.size();
    // The first two bytes cannot be a zlib header: 0x0102 is 258, which is not a multiple of 31.
    EXPECT_EQ(zLib_uncompress(small.data(), &len, garbage, sizeof garbage), -3);  // Z_DATA_ERROR
    // Levels run from -1 to 9, so 42 is refused whatever the buffer's size.
    EXPECT_EQ(zLib_compress2(small.data(), &len, in.data(), in.size(), 42), -2);  // Z_STREAM_ERROR
}

TEST_F(ZlibBinding, GzipFileUnderAJapaneseName) {
    SetZlibBuildForTesting(ZlibBuild::Complete);
    ASSERT_NE(zLib_canuse(), 0);
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = std::string(tmp != nullptr ? tmp : "/tmp");
    // The process id keeps test runs going on at the same time from sharing a file.
    const std::string name = "画像" + std::to_string(getpid()) + ".gz";  // CP932 bytes
    const std::string path = dir + "/" + name;
    const auto in = Sample();

    void* out = zLib_gzopen(path.c_str(), "wb9");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(zLib_gzwrite(out, in.data(), static_cast<unsigned>(in.size())),
              static_cast<int>(in.size()));
    EXPECT_EQ(zLib_gzclose(out), 0);
    // On disk the name is UTF-8.
    const std::filesystem::path onDisk =
        std::filesystem::path(dir) /
        ("\xE7\x94\xBB\xE5\x83\x8F" + std::to_string(getpid()) + ".gz");
    EXPECT_TRUE(std::filesystem::exists(onDisk));

    // Read as the JWW converter does: mode "rb6f", 1024-byte pieces until 0.
    void* file = zLib_gzopen(path.c_str(), "rb6f");
    ASSERT_NE(file, nullptr);
    std::vector<unsigned char> back;
    unsigned char piece[1024];
    int n;
    // The 5000 bytes arrive as four pieces of 1024 and one of 904; the next read gives 0. A
    // negative result would also end the loop, which is why n is checked after it.
    while ((n = zLib_gzread(file, piece, sizeof piece)) > 0)
        back.insert(back.end(), piece, piece + n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(zLib_gzclose(file), 0);
    EXPECT_EQ(back, in);
    std::filesystem::remove(onDisk);

    // Mode "rb" does not create a file, so a name that does not exist must give null.
    EXPECT_EQ(zLib_gzopen((dir + "/none" + std::to_string(getpid()) + ".gz").c_str(), "rb"),
              nullptr);
}

TEST_F(ZlibBinding, MissingLibraryAnswersNotBound) {
    SetZlibBuildForTesting(ZlibBuild::Missing);
    EXPECT_EQ(zLib_canuse(), 0);
    // The second call takes the path where binding was already tried and must report the same.
    EXPECT_EQ(zLib_canuse(), 0);
    const auto in = Sample();
    std::vector<unsigned char> out(6000);
    unsigned long len = out.size();
    EXPECT_EQ(zLib_compress(out.data(), &len, in.data(), in.size()), -1);
    EXPECT_EQ(zLib_compress2(out.data(), &len, in.data(), in.size(), 9), -1);
    EXPECT_EQ(zLib_uncompress(out.data(), &len, in.data(), in.size()), -1);
    EXPECT_EQ(len, out.size());
    EXPECT_EQ(zLib_gzopen("x.gz", "wb"), nullptr);
    unsigned char b[4];
    // The null handle is never used: the forwarder answers before passing it on.
    EXPECT_EQ(zLib_gzread(nullptr, b, 4), -1);
    EXPECT_EQ(zLib_gzwrite(nullptr, b, 4), -1);
    EXPECT_EQ(zLib_gzclose(nullptr), -1);
}

// zLib_canuse looks only at the compressor and decompressor, so it says yes although the gzip
// functions are absent; callers learn that from the null handle.
TEST_F(ZlibBinding, BuildWithoutGzipStillCompresses) {
    SetZlibBuildForTesting(ZlibBuild::WithoutGzip);
    EXPECT_NE(zLib_canuse(), 0);
    const auto in = Sample();
    std::vector<unsigned char> out(6000);
    unsigned long len = out.size();
    EXPECT_EQ(zLib_compress(out.data(), &len, in.data(), in.size()), 0);
    EXPECT_EQ(zLib_gzopen("x.gz", "wb"), nullptr);
    unsigned char b[4];
    EXPECT_EQ(zLib_gzread(nullptr, b, 4), -1);
    EXPECT_EQ(zLib_gzclose(nullptr), -1);
}

}  // namespace
