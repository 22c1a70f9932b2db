/*
 * Compares stored blocks byte for byte with hex images and reads back both good and damaged ones.
 * Written and Read pass a block through an archive, ReadCause turns a refused reading into its
 * cause code, and Head builds the image of a block head, so that a test only adds what follows it.
 * The later tests take a list of blocks through the same route and then check the numbered records
 * laid over one block.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/util/zlib_binding.h"
#include "platform/mfc/archive_testing.h"
#include "platform/mfc/exceptions.h"

using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;
using platform::mfc::testing::Load;
using platform::mfc::testing::Store;

namespace {

// The pattern repeats every 13 bytes (0 7 1 8 2 9 3 10 4 11 5 12 6), so long blocks pack well. A
// failed ASSERT_EQ only leaves this helper, not the test that called it.
void Fill(CQoExtraData& d, std::size_t size) {
    ASSERT_EQ(d.SetSize(size), 1);
    auto* p = static_cast<std::uint8_t*>(d.GetBasePtr());
    for (std::size_t i = 0; i < size; ++i) p[i] = static_cast<std::uint8_t>((i * 7) % 13);
}

Bytes Written(CQoExtraData& d) {
    return Store([&](CArchive& ar) { d.Serialize(ar); });
}

CQoExtraData Read(const Bytes& bytes) {
    CQoExtraData d;
    Load(bytes, [&](CArchive& ar) { d.Serialize(ar); });
    return d;
}

// -1 means the bytes were read without an archive exception; an exception of another kind passes
// through and fails the test.
int ReadCause(const Bytes& bytes) {
    try {
        Read(bytes);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return -1;
}

// The data of record no as text; empty when there is none.
std::string Text(const CQoExtraDataVariable& v, std::uint32_t no) {
    std::uint32_t length = 0;
    const void* data = v.GetData(no, &length);
    return data == nullptr ? std::string() : std::string(static_cast<const char*>(data), length);
}

bool SameBytes(CQoExtraData& a, CQoExtraData& b) {
    return a.GetSize() == b.GetSize() &&
           (a.GetSize() == 0 || std::memcmp(a.GetBasePtr(), b.GetBasePtr(), a.GetSize()) == 0);
}

// The head of a stored block named "N": tag, version 2, name, size, condition, record
// size 1, growth 1024, reserved 0.
std::string Head(const char* tag, std::uint32_t size, std::uint32_t condition) {
    char buf[128];
    std::string out;
    out += tag;
    // %08x prints the highest digits first while the archive holds the lowest byte first, so the
    // values are swapped: 300 is 0x12C and comes out as 2c010000. The fixed 014e is the name, its
    // length 1 and the letter N.
    std::snprintf(buf, sizeof buf, " 02000000 014e %08x %08x 01000000 00040000 00000000",
                  __builtin_bswap32(size), __builtin_bswap32(condition));
    return out + buf;
}

TEST(ExtraData, EmptyBlockStoresItsHeadOnly) {
    // Without zlib the writer leaves out the 0x400 bit and the expected bytes would not match.
    ASSERT_NE(zLib_canuse(), 0);
    CQoExtraData d;
    ASSERT_EQ(d.SetName("N"), 1);
    EXPECT_EQ(d.SetName(""), 0);
    // 0b is the length 11 of the tag that follows. The compressed bit is set although no marker or
    // piece comes after the head.
    const Bytes expected = HexBytes(Head("0b 40457874726144617461 40", 0, 0x400));
    EXPECT_EQ(Written(d), expected);
    EXPECT_EQ(Read(expected).GetName().str(), "N");
}

TEST(ExtraData, BlocksOf32768Bytes) {
    ASSERT_NE(zLib_canuse(), 0);
    for (const std::size_t size : {std::size_t{32768}, std::size_t{32769}, std::size_t{70000}}) {
        CQoExtraData d;
        d.SetName("N");
        Fill(d, size);
        const Bytes bytes = Written(d);
        std::uint32_t marker = 0;
        std::uint32_t blocks = 0;
        // Size and condition take four bytes whatever their values, so a head made with zeros has
        // the right length, 38 bytes, and the marker starts just behind it.
        const std::size_t data = HexBytes(Head("0b 40457874726144617461 40", 0, 0)).size();
        std::memcpy(&marker, bytes.data() + data, 4);
        std::memcpy(&blocks, bytes.data() + data + 4, 4);
        EXPECT_EQ(marker, 0x706D435Au);
        EXPECT_EQ(blocks, (size + 32767) / 32768) << size;
        if (size == 32769) {  // the second block holds the one remaining byte, raw
            EXPECT_EQ(HexBytes("01000000 00000000"), Bytes(bytes.end() - 9, bytes.end() - 1));
        }
        CQoExtraData back = Read(bytes);
        EXPECT_TRUE(SameBytes(back, d)) << size;
        EXPECT_EQ(back.GetCondition() & kExtraCompressed, kExtraCompressed);
    }
}

TEST(ExtraData, NoCompressionBitStoresRaw) {
    CQoExtraData d;
    d.SetName("N");
    d.SetNoCompressOnSave(1);
    Fill(d, 5);
    const Bytes bytes = Written(d);
    // Condition 2 is the no-compression bit alone, and the five bytes follow the head at once,
    // without a marker.
    Bytes expected = HexBytes(Head("0b 40457874726144617461 40", 5, 2));
    const std::uint8_t* p = static_cast<const std::uint8_t*>(d.GetBasePtr());
    expected.insert(expected.end(), p, p + 5);
    EXPECT_EQ(bytes, expected);
    CQoExtraData back = Read(bytes);
    EXPECT_TRUE(SameBytes(back, d));
    EXPECT_EQ(back.IsNoCompressOnSave(), 1);
}

TEST(ExtraData, ReadsStreamsOfOtherWritersAndTheOldTag) {
    // A stream from python3's zlib.compress(bytes(range(48, 58)) * 30, 9).
    const std::string stream =
        "5a436d70 01000000 2c010000 17000000 78da3330343236313533b7b03418651160010024e43d87";
    // After the marker come one block, the length 300 (2c010000) and 23 packed bytes (17000000).
    // Unpacked they are the digits 0 to 9 repeated, and both tags must read alike.
    for (const char* tag : {"0b 40457874726144617461 40", "0b 40436861725374796c65 40"}) {
        CQoExtraData d = Read(HexBytes(Head(tag, 300, 0x400) + stream));
        ASSERT_EQ(d.GetSize(), 300u) << tag;
        const auto* p = static_cast<const std::uint8_t*>(d.GetBasePtr());
        for (int i = 0; i < 300; ++i) ASSERT_EQ(p[i], 48 + i % 10) << i;
    }
}

TEST(ExtraData, DamagedLengthsAreRefused) {
    const std::string ok = "0b 40457874726144617461 40";
    struct Case {
        const char* what;
        std::string bytes;
        int cause;
    };
    // Most cases get past the earlier checks to reach the one they aim at. b1820000 is 33457, one
    // above the 33456 bytes of the buffer. In "blocks beyond the data size" the first piece fills
    // all 300 bytes, so the second, of length 1, has no room. The damaged stream differs from the
    // good one in its last byte only, which belongs to the zlib checksum. For 0xFFFFFFF0 the 16
    // bytes left allow one piece, 32768 bytes at most.
    for (const Case& c : {
             Case{"wrong tag", "0b 40457874726144617478 40 02000000", CArchiveException::badIndex},
             Case{"version 3", ok + " 03000000", CArchiveException::badSchema},
             Case{"wrong marker",
                  Head(ok.c_str(), 300, 0x400) + " 5a436d71 01000000 00000000 00000000",
                  CArchiveException::badIndex},
             Case{"compressed length above the buffer",
                  Head(ok.c_str(), 300, 0x400) + " 5a436d70 01000000 2c010000 b1820000",
                  CArchiveException::badIndex},
             Case{"blocks beyond the data size",
                  Head(ok.c_str(), 300, 0x400) + " 5a436d70 02000000 2c010000 00000000" +
                      std::string(600, '0') + " 01000000 00000000 00",
                  CArchiveException::badIndex},
             Case{"damaged stream",
                  Head(ok.c_str(), 300, 0x400) + " 5a436d70 01000000 2c010000 17000000 "
                                                 "78da3330343236313533b7b03418651160010024e43d88",
                  CArchiveException::badIndex},
             Case{"short raw data", Head(ok.c_str(), 300, 0) + " 0102",
                  CArchiveException::endOfFile},
             Case{"size beyond what compressed blocks can hold",
                  Head(ok.c_str(), 0xFFFFFFF0, 0x400) + " 5a436d70 01000000 00000000 00000000",
                  CArchiveException::endOfFile},
         }) {
        EXPECT_EQ(ReadCause(HexBytes(c.bytes)), c.cause) << c.what;
    }
}

TEST(ExtraData, CollectionSkipsNoSaveBlocksAndFailsOnADamagedOne) {
    CQoExtraDataCtrl ctrl;
    EXPECT_EQ(ctrl.GetDataEx(""), nullptr);
    EXPECT_EQ(ctrl.GetCount(), 0);
    CQoExtraData* a = ctrl.GetDataEx("A");
    Fill(*a, 10);
    ctrl.GetDataEx("Skip")->SetNoSave(1);
    Fill(*ctrl.GetDataEx("B"), 3);
    EXPECT_EQ(ctrl.GetDataEx("A"), a);
    EXPECT_EQ(ctrl.GetIndex("B"), 2);
    EXPECT_EQ(ctrl.Add(*a), -1);
    EXPECT_THROW(ctrl[3], CInvalidArgException);
    EXPECT_EQ(ctrl.GetAt(3), nullptr);

    const Bytes bytes = Store([&](CArchive& ar) { ctrl.Serialize(ar); });
    std::uint32_t count = 0;
    // The tag takes 16 bytes, its length byte and 15 characters, and the version 4, which puts the
    // count at offset 20. "Skip" is not counted.
    std::memcpy(&count, bytes.data() + 16 + 4, 4);
    EXPECT_EQ(count, 2u);
    CQoExtraDataCtrl back;
    Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back[0].GetName().str(), "A");
    EXPECT_TRUE(SameBytes(back[0], *a));
    EXPECT_EQ(back.GetIndex("Skip"), -1);

    // A second block of the same name is read and dropped.
    CQoExtraDataCtrl twice;
    CQoExtraData first;
    first.SetName("A");
    Fill(first, 4);
    CQoExtraData second;
    second.SetName("A");
    Fill(second, 9);
    const Bytes two = Store([&](CArchive& ar) {
        // The list head is written by hand so that the archive can hold two blocks called A; their
        // sizes 4 and 9 tell which one was kept.
        ar << "@ExtraDataCtrl@" << std::uint32_t{1} << std::uint32_t{2};
        first.Serialize(ar);
        second.Serialize(ar);
    });
    Load(two, [&](CArchive& ar) { twice.Serialize(ar); });
    ASSERT_EQ(twice.GetCount(), 1);
    EXPECT_EQ(twice[0].GetSize(), 4u);

    // A damaged second block fails the reading with its exception; no block is kept.
    Bytes damaged = bytes;
    const std::string tag = "@ExtraData@";
    // The first block starts at offset 24 and its tag text covers 25 to 35, so a search from 30
    // cannot match it and finds the second block's tag.
    const auto second_tag =
        std::search(damaged.begin() + 30, damaged.end(), tag.begin(), tag.end());
    ASSERT_NE(second_tag, damaged.end());
    second_tag[1] = 'X';
    CQoExtraDataCtrl broken;
    // Neither this older block nor the good block A read before the damage may be left.
    broken.GetDataEx("Old");
    EXPECT_THROW(Load(damaged, [&](CArchive& ar) { broken.Serialize(ar); }), CArchiveException);
    EXPECT_EQ(broken.GetCount(), 0);
}

TEST(ExtraDataVariable, NumbersRemovesAndPacks) {
    CQoExtraData block;
    CQoExtraDataVariable v;
    ASSERT_EQ(v.Attach(&block), 1);
    ASSERT_EQ(block.GetSize(), 16u);
    EXPECT_EQ(std::memcmp(block.GetBasePtr(), "Variable", 8), 0);
    // Number 0 asks for a free number; a nonzero one, such as 9 below, is kept.
    EXPECT_EQ(v.Add("aa", 2, 0), 1u);
    EXPECT_EQ(v.Add("bbbb", 4, 0), 2u);
    EXPECT_EQ(v.Add("c", 1, 0), 3u);
    EXPECT_EQ(v.Add("dd", 2, 9), 9u);
    EXPECT_EQ(v.GetCount(), 4u);
    // 16 bytes of start, four heads of 16 and 2 + 4 + 1 + 2 = 9 bytes of data. The first record
    // takes 18, so the second head is at 34.
    EXPECT_EQ(block.GetSize(), 16u + 4 * 16 + 9);
    // The second head: number 2, length 4, flags 0, 18 bytes back to the first.
    EXPECT_EQ(Bytes(static_cast<std::uint8_t*>(block.GetBasePtr()) + 34,
                    static_cast<std::uint8_t*>(block.GetBasePtr()) + 50),
              HexBytes("02000000 04000000 00000000 12000000"));

    EXPECT_EQ(v.Remove(2), 1);
    EXPECT_EQ(v.Remove(2), 0);
    EXPECT_EQ(v.GetCount(), 3u);
    EXPECT_EQ(v.Add("e", 1, 0), 2u);  // the free number is found again
    // Record 2 was added again behind 9, so after this removal the order is 1, 3, 2, as both walks
    // below show.
    EXPECT_EQ(v.Remove(9), 1);
    ASSERT_EQ(v.Pack(), 1);
    EXPECT_EQ(block.GetSize(), 16u + 3 * 16 + 4);
    std::string walked;
    for (auto p = v.GetHeadPosition(); p != nullptr;) {
        std::uint32_t length = 0;
        const char* data = static_cast<const char*>(v.GetNext(p, &length));
        walked += std::to_string(CQoExtraDataVariable::GetNo(data)) + std::string(data, length);
    }
    EXPECT_EQ(walked, "1aa3c2e");
    std::string back;
    for (auto p = v.GetTailPosition(); p != nullptr;) {
        std::uint32_t length = 0;
        const char* data = static_cast<const char*>(v.GetPrev(p, &length));
        back += std::string(data, length);
    }
    EXPECT_EQ(back, "ecaa");
    EXPECT_EQ(Text(v, 3), "c");

    // The packed block goes through a file and is found again by another cursor.
    block.SetName("CQoPicture");
    CQoExtraData read = Read(Written(block));
    CQoExtraDataVariable again;
    ASSERT_EQ(again.Attach(&read), 1);
    EXPECT_EQ(Text(again, 2), "e");
    EXPECT_EQ(again.Add("f", 1, 0), 4u);

    CQoExtraData foreign;
    foreign.SetSize(20);
    std::memcpy(foreign.GetBasePtr(), "NotVariable.........", 20);
    // v was attached to block until now; a refused block also ends that attachment.
    EXPECT_EQ(v.Attach(&foreign), 0);
    EXPECT_EQ(v.IsAttached(), 0);
    // A list left unattached is empty and takes nothing.
    EXPECT_EQ(v.GetHeadPosition(), nullptr);
    EXPECT_EQ(v.Add("aa", 2, 0), 0u);
    EXPECT_EQ(v.Pack(), 0);
}

TEST(ExtraDataVariable, DamagedLengthsEndTheWalk) {
    CQoExtraData block;
    CQoExtraDataVariable v(&block);
    v.Add("aa", 2, 0);
    v.Add("bb", 2, 0);
    auto* second =
        reinterpret_cast<ExtraRecHead*>(static_cast<std::uint8_t*>(block.GetBasePtr()) + 16 + 18);
    // In 32 bits 34 + 16 + 0xFFFFFFF0 wraps back to 34, which would look like an end inside the
    // 52-byte block, so this length also tests the width of the range check. Back is made to point
    // far before the block's start.
    second->Length = 0xFFFFFFF0;
    second->Back = 0x7FFFFFFF;
    CQoExtraDataVariable again;
    ASSERT_EQ(again.Attach(&block), 1);
    int seen = 0;
    for (auto p = again.GetHeadPosition(); p != nullptr; ++seen) again.GetNext(p, nullptr);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(again.GetData(2, nullptr), nullptr);
    // Packing drops the unreadable tail: only the 16 bytes of start and the first record's 18 are
    // left.
    EXPECT_EQ(again.Pack(), 1);
    EXPECT_EQ(block.GetSize(), 16u + 18);
}

}  // namespace
