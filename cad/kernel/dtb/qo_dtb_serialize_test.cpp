/*
 * Checks the byte layout that CQoDtb::Serialize writes and how it treats damaged input. A database
 * is filled and stored to a byte vector, single fields are patched at computed offsets, and the
 * bytes are loaded into another database whose exception cause and surviving records are compared.
 * The offsets follow the order in which Serialize writes its fields, so a change to that order
 * must be carried into the helpers here. The fixture puts the simulated zlib build back around
 * each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/util/zlib_binding.h"
#include "platform/mfc/archive_testing.h"
#include "platform/mfc/exceptions.h"

namespace {

using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;
using platform::mfc::testing::Load;
using platform::mfc::testing::Store;

// The leading 1 is the length byte in front of the five tag characters, so the version lies at
// kHead - 4 = 6 and the name's length byte at 10.
constexpr std::size_t kHead = 1 + 5 + 4;  // tag, version

// Returns void because ASSERT_EQ needs that; a failure leaves only this helper, not the calling
// test. Record numbers start at 1 and the end points differ, e.g. record 3 ends at (3, 3), so a
// cell loaded into the wrong place shows up in a comparison.
void Fill(CQoDtb& dtb, std::uint32_t lines) {
    DtbRecord r{};
    r.Rec.Etype = kEtypeLine;
    for (std::uint32_t i = 1; i <= lines; ++i) {
        r.Kind.Line.Line = {{0, 0}, {double(i), double(i % 7)}};
        ASSERT_EQ(dtb.SetRecord(i, &r), 1);
    }
}

Bytes Stored(CQoDtb& dtb) {
    return Store([&](CArchive& ar) { dtb.Serialize(ar); });
}

// Returns 0 when the load throws no CArchiveException. Other exceptions, such as CMemoryException,
// pass through to the test. After a failure `into` holds whatever Serialize had kept by then,
// which the tests inspect.
int LoadCause(const Bytes& bytes, CQoDtb& into) {
    try {
        Load(bytes, [&](CArchive& ar) { into.Serialize(ar); });
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return 0;
}

// Copies with memcpy because fields behind a name or a packed block may lie at unaligned offsets.
// The offset is not checked against the size, so callers must stay inside the vector.
template <class T>
T At(const Bytes& b, std::size_t at) {
    T v;
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}

// Overwrites exactly sizeof(T) bytes, so T must have the width of the stored field.
template <class T>
void SetAt(Bytes& b, std::size_t at, T v) {
    std::memcpy(b.data() + at, &v, sizeof v);
}

// CellsAt adds the name's length byte, the name, five 4-byte fields (record count, colour,
// condition, order, marker) and 12 reserved bytes. For a one-letter name that is 10 + 1 + 1 + 20 +
// 12 = 44; counted back from there, the marker is at -16 and the record count at -32. With no
// records the block count is absent and the arrange parameter starts at this offset.
class DtbBlock : public ::testing::Test {
protected:
    void SetUp() override { cad::util::SetZlibBuildForTesting(cad::util::ZlibBuild::Complete); }
    // Needed because a test may end with the compressor set to Missing; it also runs after a
    // failed ASSERT.
    void TearDown() override { cad::util::SetZlibBuildForTesting(cad::util::ZlibBuild::Complete); }
    // Offset of the block count behind a name of `name` bytes.
    static std::size_t CellsAt(std::size_t name) { return kHead + 1 + name + 4 * 5 + 12; }
};

TEST_F(DtbBlock, StoresTheSettingsHead) {
    CQoDtb dtb("A");
    dtb.SetOrder(3);
    dtb.SetAttr("k", "xy", 2);
    const Bytes b = Stored(dtb);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + CellsAt(1)),
              HexBytes("05 4044746240 02000000 01 41 00000000 ffffffff 00000000 03000000 5a436d70"
                       "000000000000000000000000"));
    // No cells: then the 84 bytes of the arrange parameter (layer 0xFFFF at 4) and the attributes.
    EXPECT_EQ(At<std::uint16_t>(b, CellsAt(1) + 4), 0xFFFF);
    EXPECT_EQ(At<double>(b, CellsAt(1) + 48), 1.0);
    CQoDtb back;
    EXPECT_EQ(LoadCause(b, back), 0);
    EXPECT_EQ(back.GetName().str(), "A");
    EXPECT_EQ(back.GetOrder(), 3);
    unsigned long size = 0;
    ASSERT_NE(back.GetAttr("k", &size), nullptr);
    EXPECT_EQ(size, 2u);
}

TEST_F(DtbBlock, ResolveKeepListsStayInTheProcess) {
    CQoDtb dtb("A");
    ArrangeParam placed = *dtb.GetArrangeParam();
    placed.Angle = 30;
    placed.ResolveKeep = 7;  // a handle of this process
    dtb.SetArrangeParam(&placed);
    Bytes b = Stored(dtb);
    EXPECT_EQ(At<double>(b, CellsAt(1) + 40), 30.0);
    EXPECT_EQ(At<std::uint32_t>(b, CellsAt(1) + 80), 0u);
    // Storing has already zeroed the handle, so only a patched value shows that loading clears it
    // too.
    SetAt<std::uint32_t>(b, CellsAt(1) + 80, 0x1234);  // another writer's value
    CQoDtb back;
    ASSERT_EQ(LoadCause(b, back), 0);
    EXPECT_EQ(back.GetArrangeParam()->Angle, 30.0);
    EXPECT_EQ(back.GetArrangeParam()->ResolveKeep, 0u);
}

TEST_F(DtbBlock, CompressesInBlocksOf512Cells) {
    // The block count rounds up: (512 + 511) / 512 = 1 and (513 + 511) / 512 = 2.
    for (const std::uint32_t cells : {512u, 513u}) {
        CQoDtb dtb("D");
        Fill(dtb, cells);
        const Bytes b = Stored(dtb);
        const std::size_t at = CellsAt(1);
        ASSERT_EQ(At<std::int32_t>(b, at), cells == 512 ? 1 : 2);
        EXPECT_EQ(At<std::int32_t>(b, at + 4), 55296);
        const std::int32_t packed = At<std::int32_t>(b, at + 8);
        EXPECT_GT(packed, 0);
        EXPECT_LT(packed, 55296);
        if (cells == 513) {
            // The second block begins after the block count (4), the first block's two lengths (8)
            // and its packed bytes; its full length is that of the one remaining cell, 108.
            EXPECT_EQ(At<std::int32_t>(b, at + 12 + packed), 108);
        }
        CQoDtb back;
        ASSERT_EQ(LoadCause(b, back), 0);
        ASSERT_EQ(back.GetRecordCount(), cells);
        EXPECT_EQ(std::memcmp(back.GetCPtr(1), dtb.GetCPtr(1), cells * 108), 0);
    }
}

TEST_F(DtbBlock, StoresRawCellsWithoutTheCompressor) {
    cad::util::SetZlibBuildForTesting(cad::util::ZlibBuild::Missing);
    CQoDtb dtb("D");
    Fill(dtb, 3);
    const Bytes b = Stored(dtb);
    EXPECT_EQ(At<std::uint32_t>(b, CellsAt(1) - 16), 0u);
    // Raw cells carry neither a block count nor lengths: 3 * 108 bytes follow the head directly,
    // then 84 for the arrange parameter and 20 for the empty attributes.
    EXPECT_EQ(b.size(), CellsAt(1) + 3 * 108 + 84 + 20);
    CQoDtb back;
    ASSERT_EQ(LoadCause(b, back), 0);
    EXPECT_EQ(back.GetCPtr(3)->First.Kind.Line.Line.End.x, 3.0);

    // A compressed block cannot be read without it: the database stays empty.
    cad::util::SetZlibBuildForTesting(cad::util::ZlibBuild::Complete);
    CQoDtb packed;
    Fill(packed, 3);
    const Bytes c = Stored(packed);
    cad::util::SetZlibBuildForTesting(cad::util::ZlibBuild::Missing);
    // `back` still holds three records from the load above; Serialize empties it before it finds
    // the compressor missing.
    EXPECT_EQ(LoadCause(c, back), CArchiveException::badIndex);
    EXPECT_EQ(back.GetRecordCount(), 0u);
}

TEST_F(DtbBlock, ReadsVersion1WithoutArrangeOrAttributes) {
    CQoDtb dtb("V");
    Fill(dtb, 2);
    dtb.SetAttr("k", "x", 1);
    Bytes b = Stored(dtb);
    // Only the version number changes; the arrange parameter and attributes stay in the bytes but
    // are not read. "old" disappears because loading clears the attributes whatever the version.
    SetAt<std::uint32_t>(b, kHead - 4, 1);
    CQoDtb back;
    back.SetAttr("old", "x", 1);
    ASSERT_EQ(LoadCause(b, back), 0);
    EXPECT_EQ(back.GetRecordCount(), 2u);
    EXPECT_EQ(back.GetAttr("k", nullptr), nullptr);
    EXPECT_EQ(back.GetAttr("old", nullptr), nullptr);
    SetAt<std::uint32_t>(b, kHead - 4, 0);
    EXPECT_EQ(LoadCause(b, back), CArchiveException::badSchema);
    // Byte 0 is the tag's length, so this spoils its second character. The version is still 0, yet
    // the cause is now badIndex since the tag is checked first.
    b[2] = 'X';
    EXPECT_EQ(LoadCause(b, back), CArchiveException::badIndex);
}

TEST_F(DtbBlock, RejectsDamagedBlocksBeforeStoringThem) {
    CQoDtb dtb("D");
    Fill(dtb, 513);
    const Bytes good = Stored(dtb);
    const std::size_t at = CellsAt(1);
    // The packed length of block one locates block two: its full length is at at + 12 + first, its
    // stored length 4 bytes later.
    const std::int32_t first = At<std::int32_t>(good, at + 8);
    struct Case {
        const char* what;
        std::size_t offset;
        std::int32_t value;
        std::uint32_t kept;
    };
    // The lengths sit just past their limits where possible: 55297 is one more than a full block,
    // 56435 one more than the packing buffer. 216 would be two cells where one is left. A failure
    // in block b keeps b * 512 records, so damage in the second block leaves 512.
    const Case cases[] = {
        {"block count", at, 1, 0},
        {"huge block count", at, 0x7FFFFFFF, 0},
        {"full length", at + 4, 55297, 0},
        {"stored length", at + 8, 56435, 0},
        {"negative length", at + 8, -1, 0},
        {"last full length", at + 12 + std::size_t(first), 216, 512},
        {"last stored length", at + 16 + std::size_t(first), 60000, 512},
    };
    for (const Case& c : cases) {
        Bytes b = good;
        SetAt(b, c.offset, c.value);
        CQoDtb back;
        EXPECT_EQ(LoadCause(b, back), CArchiveException::badIndex) << c.what;
        EXPECT_EQ(back.GetRecordCount(), c.kept) << c.what;
    }
    // A stream cut short ends with end of file; damaged zlib bytes fail the block.
    Bytes cut(good.begin(), good.begin() + at + 12 + first / 2);
    CQoDtb back;
    EXPECT_EQ(LoadCause(cut, back), CArchiveException::endOfFile);
    Bytes bad = good;
    bad[at + 12 + 5] ^= 0xFF;
    EXPECT_EQ(LoadCause(bad, back), CArchiveException::badIndex);
    // A record count that the bytes cannot hold is refused before the storage grows.
    Bytes raw = good;
    // Clearing the marker makes the cells count as raw, so the record count is checked against the
    // remaining bytes at 108 each.
    SetAt<std::uint32_t>(raw, at - 16, 0);
    SetAt<std::uint32_t>(raw, at - 32, 0x7FFFFFFF);
    EXPECT_EQ(LoadCause(raw, back), CArchiveException::endOfFile);
    // Compressed, the count's blocks need only their lengths: a damaged count of 2000
    // blocks over the bytes of two grows the store block by block, not for 110 MB first.
    Bytes many = good;
    // The record count and block count must agree or the load stops before any block. The 16000
    // zero bytes added below satisfy the check for 8 bytes per block. Block one then loads, and
    // block two fails because its 108 declared bytes no longer match the 55296 now expected,
    // leaving 512 records.
    SetAt<std::uint32_t>(many, at - 32, 512 * 2000);
    SetAt<std::int32_t>(many, at, 2000);
    many.resize(many.size() + 2000 * 8, 0);
    CQoDtb grown;
    EXPECT_EQ(LoadCause(many, grown), CArchiveException::badIndex);
    EXPECT_EQ(grown.GetRecordCount(), 512u);
    EXPECT_LT(grown.GetMappingSize(), std::size_t{4} << 20);
}

}  // namespace

namespace {

// A file that cannot be opened gives an empty vector, which the caller asserts against. The int
// loop variable keeps a 0xFF byte distinct from EOF.
Bytes ReadFile(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    Bytes b;
    if (f == nullptr) return b;
    for (int c; (c = std::fgetc(f)) != EOF;) b.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);
    return b;
}

TEST_F(DtbBlock, ReadsStreamsOfAnotherZlibWriter) {
    for (const char* file : {VT_TESTDATA_DIR "/dtb_zlib1.bin", VT_TESTDATA_DIR "/dtb_zlib9.bin"}) {
        const Bytes b = ReadFile(file);
        ASSERT_FALSE(b.empty()) << file;
        CQoDtb dtb;
        ASSERT_EQ(LoadCause(b, dtb), 0) << file;
        EXPECT_EQ(dtb.GetName().str(), "PY");
        EXPECT_EQ(dtb.GetOrder(), 1);
        ASSERT_EQ(dtb.GetRecordCount(), 3u);
        DtbRecord r{};
        // GetRecord answers 0 for success here, unlike SetRecord, which answers 1 in Fill.
        ASSERT_EQ(dtb.GetRecord(3, &r), 0);
        EXPECT_EQ(r.Rec.LayNo, 3);
        EXPECT_EQ(r.Kind.Line.Line.End.y, 6.0);
    }
}

TEST_F(DtbBlock, RefusesAStreamThatExpandsPastItsBlock) {
    CQoDtb dtb("D");
    Fill(dtb, 1);
    Bytes b = Stored(dtb);
    const std::size_t at = CellsAt(1);
    // One cell declared, a stream of two cells behind it.
    Bytes two(216, 0x41);
    Bytes packed(300);
    unsigned long packedLen = packed.size();
    ASSERT_EQ(zLib_compress(packed.data(), &packedLen, two.data(), two.size()), 0);
    const std::int32_t oldLen = At<std::int32_t>(b, at + 8);
    // The bytes are rebuilt rather than patched because the new stream's length may differ: head
    // and full length (108) stay, then come the new stored length, the new stream, and what
    // followed the old one.
    Bytes damaged(b.begin(), b.begin() + at + 8);
    const auto len = static_cast<std::int32_t>(packedLen);
    damaged.insert(damaged.end(), reinterpret_cast<const std::uint8_t*>(&len),
                   reinterpret_cast<const std::uint8_t*>(&len) + 4);
    damaged.insert(damaged.end(), packed.begin(), packed.begin() + packedLen);
    damaged.insert(damaged.end(), b.begin() + at + 12 + oldLen, b.end());
    CQoDtb back;
    // Decompression is given room for 108 bytes only, so the 216-byte stream ends in an error, and
    // failing in block 0 sets the record count to 0.
    EXPECT_EQ(LoadCause(damaged, back), CArchiveException::badIndex);
    EXPECT_EQ(back.GetRecordCount(), 0u);
}

}  // namespace
