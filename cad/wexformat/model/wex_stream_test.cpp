/*
 * Checks the drawing format's stream readers and writers against exact bytes. A test usually
 * writes values into a memory stream and compares the hex text or the size, then rewinds with
 * SetPosition(0) and reads the values back. The position after a read matters as much as the
 * values, because the records follow each other without separators and a reader that stops early
 * or late spoils the next one. Refusals are tested as exceptions, and the last test feeds damaged
 * bytes to a set of readers. Each test builds its own streams, so the order of the tests does not
 * matter.
 */
#include "cad/wexformat/model/wex_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>

#include "cad/wexformat/model/wex_data.h"
#include "cad/wexformat/model/wex_testing.h"

namespace tallis {
namespace {

using platform::vcl::TMemoryStream;
using testing::HexOf;
using testing::LoadHex;

TEST(WexStream, StringsAreWrittenWithTheirLengthPrefixes) {
    struct Case {
        void (*write)(TStream*, const std::string&);
        std::string text;
        const char* hex;
    };
    // A word string has a 16-bit length that counts its closing zero, so "abc" is stored with
    // length 4 and an empty text with length 1. Byte strings (8-bit length) and counted strings
    // (16-bit length) have no closing zero and count the text alone. Lengths are in stored bytes,
    // not characters: the last case is one character of two bytes, 95 5c, which with the zero
    // makes 3.
    const Case cases[] = {
        {WriteWordString, "abc", "04 00 61 62 63 00"},
        {WriteWordString, "", "01 00 00"},
        {WriteByteString, "abc", "03 61 62 63"},
        {WriteByteString, "", "00"},
        {WriteCountedString, "abc", "03 00 61 62 63"},
        {WriteCountedString, "", "00 00"},
        {WriteWordString, "表", "03 00 95 5c 00"},
    };
    for (const Case& c : cases) {
        TMemoryStream s;
        c.write(&s, c.text);
        EXPECT_EQ(HexOf(s), c.hex) << c.text;
    }
}

TEST(WexStream, StringsAreReadUpToTheirZeroAndConsumeTheirWholeLength) {
    struct Case {
        void (*read)(TStream*, std::string&);
        const char* hex;
        std::string text;
        std::int64_t consumed;
    };
    // In the first case the length 4 covers 61 00 62 63. The text ends at the zero, giving "a",
    // yet all four bytes are consumed, so the position is 2 + 4 = 6. A counted string keeps a zero
    // inside the text, which is why its expected value is built with an explicit length of 3; a
    // plain literal would end at the zero.
    const Case cases[] = {
        {ReadWordString, "04 00 61 00 62 63", "a", 6},
        {ReadWordString, "01 00 00 ff", "", 3},
        {ReadByteString, "03 61 00 62", "a", 4},
        {ReadByteString, "00 ff", "", 1},
        {ReadCountedString, "03 00 61 00 62", std::string("a\0b", 3), 5},
    };
    for (const Case& c : cases) {
        TMemoryStream s;
        LoadHex(s, c.hex);
        // The old content shows that a reader replaces the text, even when the stored string is
        // empty.
        std::string text = "old";
        c.read(&s, text);
        EXPECT_EQ(text, c.text) << c.hex;
        EXPECT_EQ(s.GetPosition(), c.consumed) << c.hex;
    }
}

TEST(WexStream, OverLongAndTruncatedStringsAreRefused) {
    // Longer than the record holds, on writing and on reading.
    TMemoryStream out;
    EXPECT_THROW(WriteWordString(&out, std::string(257, 'x')), EWexFormatError);
    EXPECT_THROW(WriteByteString(&out, std::string(256, 'x')), EWexFormatError);
    EXPECT_THROW(WriteCountedString(&out, std::string(65536, 'x')), EWexFormatError);
    // The size is still 0 because the limit is checked before the length prefix goes out. A
    // refused string must not leave half a record behind.
    EXPECT_EQ(out.GetSize(), 0);
    WriteWordString(&out, std::string(256, 'x'));
    // 256 characters is the longest text accepted: 2 bytes of length, 256 of text and the closing
    // zero make 259.
    EXPECT_EQ(out.GetSize(), 259);

    // The first length is 0x0102 = 258, one more than the longest word string the writer produces
    // (256 characters and the zero). The others promise more bytes than follow.
    const char* damaged[] = {
        "02 01 61",        // a word string of 258 bytes
        "05 00 61 62",     // more bytes than the data holds
        "ff ff 61",        // a length near the 16-bit limit over a few bytes
        "04 00",           // nothing after the length
    };
    for (const char* hex : damaged) {
        TMemoryStream s;
        LoadHex(s, hex);
        std::string text;
        EXPECT_THROW(ReadWordString(&s, text), platform::vcl::EStreamError) << hex;
    }
    TMemoryStream s;
    LoadHex(s, "09 00 61");
    std::string text;
    EXPECT_THROW(ReadCountedString(&s, text), platform::vcl::EStreamError);
    LoadHex(s, "09 61");
    EXPECT_THROW(ReadByteString(&s, text), platform::vcl::EStreamError);
}

TEST(WexStream, FlagBitsTakeFourBytesOfTheLowBits) {
    // The lowest bit comes first: 0x0B has bits 0, 1 and 3 set and gives 01 01 00 01. Bits 4 to 7
    // have no place in the record, so 0xF0 is written as four zeros.
    const struct {
        std::uint8_t flags;
        const char* hex;
    } writes[] = {{0x0B, "01 01 00 01"}, {0xF0, "00 00 00 00"}, {0x0F, "01 01 01 01"}};
    for (const auto& c : writes) {
        TMemoryStream s;
        WriteFlagBits(&s, c.flags);
        EXPECT_EQ(HexOf(s), c.hex);
    }
    // Any byte other than zero counts as a set bit. In 00 05 00 01 bits 1 and 3 are set, which
    // makes 2 + 8 = 0x0A.
    const struct {
        const char* hex;
        std::uint8_t flags;
    } reads[] = {{"00 05 00 01", 0x0A}, {"ff 00 00 00", 0x01}, {"00 00 00 00", 0x00}};
    for (const auto& c : reads) {
        TMemoryStream s;
        LoadHex(s, c.hex);
        // Starting from 0xFF shows that the reader assigns the whole byte; bits left over from
        // before would fail the comparison.
        std::uint8_t flags = 0xFF;
        ReadFlagBits(&s, flags);
        EXPECT_EQ(flags, c.flags) << c.hex;
    }
}

TEST(WexStream, PointsAreThreeDoublesAndZIsDroppedUnlessKept) {
    TMemoryStream s;
    WriteCood(&s, MakeCood(1, -2, 0.5));
    EXPECT_EQ(HexOf(s),
              "00 00 00 00 00 00 f0 3f 00 00 00 00 00 00 00 c0 00 00 00 00 00 00 e0 3f");
    for (bool keep : {false, true}) {
        s.SetPosition(0);
        // The nines expose a coordinate that the reader leaves untouched. Without keep the Z must
        // become 0, but its 8 bytes are still consumed, so the position is 24 in both passes.
        TCood p{9, 9, 9};
        ReadCood(&s, p, keep);
        EXPECT_EQ(p.X, 1);
        EXPECT_EQ(p.Y, -2);
        EXPECT_EQ(p.Z, keep ? 0.5 : 0.0);
        EXPECT_EQ(s.GetPosition(), 24);
    }
}

TEST(WexStream, EndMarkRecordIsSeventeenBytes) {
    TMemoryStream s;
    WriteArrowRecord(&s, TArrowRecord{3, 2.5, 0});
    // One byte of kind and two doubles: 1 + 8 + 8 = 17. Doubles are stored with the low byte
    // first, so 2.5 ends in 04 40.
    EXPECT_EQ(HexOf(s), "03 00 00 00 00 00 00 04 40 00 00 00 00 00 00 00 00");
    s.SetPosition(0);
    TArrowRecord r;
    ReadArrowRecord(&s, r);
    EXPECT_EQ(r.Kind, 3);
    EXPECT_EQ(r.Size, 2.5);
    EXPECT_EQ(r.Angle, 0);
}

TEST(WexStream, CharSetAndTextSettingRecords) {
    TTextSeting t;
    t.Base.Pen = 1;
    t.Base.Height = -5;
    t.Base.Width = 20;
    t.Base.Spacing = 0;
    t.Base.FontName = "ab";
    t.Base.Color = 0x00112233;
    t.Alignment = 5;
    t.Vertical = 1;
    t.ExtraValue = 7;
    t.BackColor = 0xFFFFFF;
    t.ExtraByte = 9;
    t.FrameFlags = 0xFC;  // only bits 0 .. 3 are stored
    TMemoryStream s;
    WriteTextSetting(&s, t);
    // Height, width and spacing take 16 bits each, so -5 becomes fb ff and has to be sign-extended
    // on reading. The font name is a word string (03 00 61 62 00). The last four bytes are the
    // frame flags: the low half of 0xFC has bits 2 and 3 set, hence 00 00 01 01, and the value
    // read back is 0x0C.
    EXPECT_EQ(HexOf(s),
              "01 fb ff 14 00 00 00 03 00 61 62 00 33 22 11 00 "
              "05 01 07 00 00 00 ff ff ff 00 09 00 00 01 01");
    s.SetPosition(0);
    TTextSeting r;
    ReadTextSetting(&s, r);
    EXPECT_EQ(r.Base.Height, -5);  // sign-extended
    EXPECT_EQ(r.Base.Width, 20);
    EXPECT_EQ(r.Base.FontName, "ab");
    EXPECT_EQ(r.Base.Color, 0x00112233);
    EXPECT_EQ(r.Alignment, 5);
    EXPECT_EQ(r.Vertical, 1);
    EXPECT_EQ(r.ExtraValue, 7);
    EXPECT_EQ(r.BackColor, 0xFFFFFF);
    EXPECT_EQ(r.ExtraByte, 9);
    EXPECT_EQ(r.FrameFlags, 0x0C);
    EXPECT_EQ(s.GetPosition(), s.GetSize());

    // A size beyond 16 bits would come back as another size: refused.
    TCharSetBase wide;
    // Cut to a signed 16-bit field, 40000 would be read back as 40000 - 65536 = -25536.
    wide.Width = 40000;
    TMemoryStream w;
    EXPECT_THROW(WriteCharSetBase(&w, wide), EWexFormatError);
}

TEST(WexStream, RegionListsReadEveryKindAndSkipUnknownCodes) {
    TWexRegionList written;
    written.push_back(std::make_unique<TWexRegionPt>(MakeCood(1, 2, 0)));
    written.push_back(std::make_unique<TWexRegionCircle>(MakeCood(3, 4, 0), 5));
    written.push_back(std::make_unique<TWexRegionArc>(MakeCood(0, 0, 0), MakeCood(1, 0, 0),
                                                      MakeCood(0, 1, 0), 1, 2));
    written.push_back(std::make_unique<TWexRegionArc>(MakeCood(0, 0, 0), MakeCood(1, 0, 0),
                                                      MakeCood(0, 1, 0), 1, 0));
    TMemoryStream s;
    for (const auto& e : written) e->WriteToStream(&s);
    // Every element starts with a code byte. A vertex adds one point (1 + 24), a circle a point
    // and a double (1 + 24 + 8), an arc three points, a double and the direction byte (1 + 72 + 8
    // + 1).
    EXPECT_EQ(s.GetSize(), 25 + 33 + 82 + 82);
    // The arc's direction is stored as 1 for clockwise.
    EXPECT_EQ(static_cast<unsigned char>(s.Memory()[25 + 33 + 81]), 1);
    s.SetPosition(0);
    TWexRegionList read;
    ReadRegionList(&s, 4, read);
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[0]->ElementKind, kRegionVertex);
    EXPECT_EQ(static_cast<TWexRegionPt&>(*read[0]).Point.Y, 2);
    EXPECT_EQ(read[1]->ElementKind, kRegionCircle);
    EXPECT_EQ(static_cast<TWexRegionCircle&>(*read[1]).Radius, 5);
    auto& arc = static_cast<TWexRegionArc&>(*read[2]);
    EXPECT_EQ(arc.ElementKind, kRegionArc);
    // Direction 2 in memory is 1 in the stream, so the reader has to map it back; the fourth
    // element shows that 0 stays 0.
    EXPECT_EQ(arc.Direction, 2);
    EXPECT_EQ(arc.EndPoint.Y, 1);
    EXPECT_EQ(static_cast<TWexRegionArc&>(*read[3]).Direction, 0);

    // Points of a region read from a file have Z = 0, as every other point read.
    TMemoryStream raised;
    TWexRegionPt(MakeCood(1, 2, 7)).WriteToStream(&raised);
    TWexRegionCircle(MakeCood(3, 4, 8), 5).WriteToStream(&raised);
    TWexRegionArc(MakeCood(0, 0, 9), MakeCood(1, 0, 9), MakeCood(0, 1, 9), 1, 0).WriteToStream(&raised);
    raised.SetPosition(0);
    TWexRegionList flat;
    ReadRegionList(&raised, 3, flat);
    ASSERT_EQ(flat.size(), 3u);
    EXPECT_EQ(static_cast<TWexRegionPt&>(*flat[0]).Point.Z, 0);
    EXPECT_EQ(static_cast<TWexRegionCircle&>(*flat[1]).Centre.Z, 0);
    const auto& flatArc = static_cast<TWexRegionArc&>(*flat[2]);
    // All three were written with Z = 9, so a single one that survived would already spoil the
    // sum.
    EXPECT_EQ(flatArc.Centre.Z + flatArc.StartPoint.Z + flatArc.EndPoint.Z, 0);
    EXPECT_EQ(flatArc.StartPoint.X, 1);

    // Codes 0, 7, 1: the unknown code is a byte of its own and adds nothing.
    TMemoryStream bad;
    TWexRegionPt(MakeCood(1, 1, 0)).WriteToStream(&bad);
    WriteByte(&bad, 7);
    TWexRegionCircle(MakeCood(0, 0, 0), 2).WriteToStream(&bad);
    bad.SetPosition(0);
    TWexRegionList partial;
    // The count covers codes, not elements: three codes are read here and two elements come out.
    ReadRegionList(&bad, 3, partial);
    ASSERT_EQ(partial.size(), 2u);
    EXPECT_EQ(partial[0]->ElementKind, kRegionVertex);
    EXPECT_EQ(partial[1]->ElementKind, kRegionCircle);
    EXPECT_EQ(static_cast<TWexRegionCircle&>(*partial[1]).Radius, 2);
    EXPECT_EQ(bad.GetPosition(), bad.GetSize());

    // A count the data cannot hold is refused before anything is reserved.
    for (std::int32_t count : {-1, 1000000, 0x7FFFFFFF}) {
        bad.SetPosition(0);
        TWexRegionList none;
        EXPECT_THROW(ReadRegionList(&bad, count, none), EWexFormatError) << count;
        EXPECT_TRUE(none.empty());
    }
}

TBookMarkParams SampleBookmark() {
    TBookMarkParams b;
    b.Name = "しおり";
    b.Bytes1.fill(1);
    b.Bytes2.fill(2);
    b.Values = {1.5, 2.5, 3.5, 4.5};
    b.Ints = {-1, 7};
    b.Point = MakeCood(10, 20, 30);
    b.Value = 0.25;
    for (int g = 0; g < 16; ++g) {
        b.GroupBytes[g] = static_cast<std::uint8_t>(g + 100);
        // The value depends on both indexes, so swapped or shifted rows show up. Group 0 starts 0,
        // 1, 2, 3 and group 3 starts 3, 2, 1, 0.
        for (int l = 0; l < 256; ++l) b.LayerBytes[g][l] = static_cast<std::uint8_t>(g ^ l);
        b.GroupRuns[0][g] = 5;
        b.GroupRuns[2][g] = 6;
        b.GroupTens[g].fill(static_cast<std::uint8_t>(g));
        b.GroupFives[g].fill(8);
        b.GroupSingles[g] = 9;
        b.GroupFours[g].fill(4);
    }
    b.Tail = {11, 12};
    return b;
}

TEST(WexStream, BookmarksOfEachGeneration) {
    const TBookMarkParams b = SampleBookmark();
    TMemoryStream s;
    WriteBookmarkParams(&s, b);
    // The name takes 2 bytes of length, 6 for its three characters and a zero. The large block is
    // 16 groups of 256 layer bytes = 4096; the 48 after it are three runs of 16 groups, followed
    // by ten, five, one and four bytes per group and the two tail bytes.
    EXPECT_EQ(s.GetSize(), 2 + 7 + 20 + 32 + 8 + 24 + 8 + 16 + 4096 + 48 + 160 + 80 + 16 + 64 + 2);
    s.SetPosition(0);
    TBookMarkParams r;
    // The second argument is the highest layer number, so 255 means 256 layer bytes per group. The
    // flag says that the group runs and the blocks after them are present.
    ReadBookmarkParams(&s, 255, true, r);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_EQ(r.Name, b.Name);
    EXPECT_EQ(r.Point.Z, 0);  // points are read without Z
    EXPECT_EQ(r.Point.Y, 20);
    EXPECT_EQ(r.Ints[0], -1);
    EXPECT_EQ(r.LayerBytes, b.LayerBytes);
    EXPECT_EQ(r.GroupRuns, b.GroupRuns);
    EXPECT_EQ(r.GroupTens, b.GroupTens);
    EXPECT_EQ(r.GroupFours, b.GroupFours);
    EXPECT_EQ(r.Tail, b.Tail);

    // An old file: 16 layer bytes per group and no group runs, which get their defaults.
    TMemoryStream old;
    WriteWordString(&old, "old");
    for (int i = 0; i < 20; ++i) WriteByte(&old, 1);
    for (int i = 0; i < 4; ++i) WriteDouble(&old, i);
    WriteInt32(&old, 3);
    WriteInt32(&old, 4);
    WriteCood(&old, MakeCood(1, 2, 3));
    WriteDouble(&old, 9);
    for (int g = 0; g < 16; ++g) WriteByte(&old, 1);
    for (int g = 0; g < 16; ++g)
        for (int l = 0; l < 16; ++l) WriteByte(&old, static_cast<std::uint8_t>(g * 16 + l));
    WriteByte(&old, 0xEE);  // what follows the record
    old.SetPosition(0);
    // With 15 as the highest layer each group has 16 layer bytes, 256 in all. A reader that took
    // 256 per group would run far past the marker byte that follows.
    ReadBookmarkParams(&old, 15, false, r);
    EXPECT_EQ(ReadByte(&old), 0xEE);
    EXPECT_EQ(r.LayerBytes[3][15], 3 * 16 + 15);
    // r still holds the previous bookmark, where this entry was 3 ^ 16 = 19. The reader must
    // therefore clear the layers that an old record does not carry.
    EXPECT_EQ(r.LayerBytes[3][16], 0);
    // The blocks missing from the old record must get defaults instead of keeping the values of
    // the first read. The first run, for example, was 5 for every group and now holds each group's
    // own number.
    for (int g = 0; g < 16; ++g) {
        EXPECT_EQ(r.GroupRuns[0][g], g);
        EXPECT_EQ(r.GroupRuns[1][g], 0);
        EXPECT_EQ(r.GroupRuns[2][g], 0);
        EXPECT_EQ(r.GroupTens[g][9], 1);
        EXPECT_EQ(r.GroupFives[g][0], 0);
        EXPECT_EQ(r.GroupSingles[g], 3);
        EXPECT_EQ(r.GroupFours[g][3], 0);
    }
    EXPECT_EQ(r.Tail[0], 255);
    EXPECT_EQ(r.Tail[1], 3);
}

TEST(WexStream, BrushesCarryTheirBitmapAsABmpImage) {
    platform::vcl::TBrush plain;
    plain.Style = platform::vcl::bsClear;
    plain.Color = 0xFF;
    TMemoryStream s;
    WriteBrush(&s, plain);
    // Style byte, colour with its low byte first in four bytes, and a flag byte that is 0 when no
    // bitmap follows.
    EXPECT_EQ(HexOf(s), "01 ff 00 00 00 00");

    platform::vcl::TBrush patterned;
    patterned.Style = platform::vcl::bsCross;
    patterned.Color = 0x123456;
    auto bitmap = std::make_unique<platform::vcl::TBitmap>();
    // A row of three 24-bit pixels is 9 bytes, padded to 12 because BMP rows end on a four-byte
    // boundary.
    bitmap->SetSize(3, 2);
    bitmap->ScanLine(0)[0] = 0x11;  // the first pixel's blue
    patterned.TakeBitmap(std::move(bitmap));
    TMemoryStream p;
    WriteBrush(&p, patterned);
    WriteByte(&p, 0xEE);  // what follows the brush
    // Style, colour, flag, then "BM" and the file's size: 54 bytes of headers and two
    // rows of 12 bytes.
    EXPECT_EQ(HexOf(p).substr(0, 35), "06 56 34 12 00 01 42 4d 4e 00 00 00");
    EXPECT_EQ(p.GetSize(), 6 + 0x4e + 1);
    p.SetPosition(0);
    auto read = ReadBrush(&p);
    // Getting the marker back shows that the reader consumed the bitmap by its stated size and
    // nothing beyond it.
    EXPECT_EQ(ReadByte(&p), 0xEE);
    EXPECT_EQ(read->Style, platform::vcl::bsCross);
    EXPECT_EQ(read->Color, 0x123456u);
    ASSERT_NE(read->Bitmap(), nullptr);
    EXPECT_EQ(read->Bitmap()->Width(), 3);
    EXPECT_EQ(read->Bitmap()->Height(), 2);
    EXPECT_EQ(read->Bitmap()->ScanLine(0)[0], 0x11);

    // A size beyond the data, bytes that are no bitmap, a style the brushes do not have.
    std::string bytes(p.Memory(), static_cast<std::size_t>(p.GetSize()));
    std::string beyond = bytes;
    // Byte 8 is the low byte of the size in the BMP header, after six brush bytes and "BM". It
    // turns 0x4e into 0x7F = 127, while only 79 bytes follow the brush's own six.
    beyond[8] = 0x7F;
    std::string notBmp = bytes;
    notBmp[6] = 'X';
    std::string badStyle = bytes;
    badStyle[0] = 9;
    for (const std::string& damaged : {beyond, notBmp, badStyle}) {
        TMemoryStream d;
        d.WriteBuffer(damaged.data(), static_cast<std::int64_t>(damaged.size()));
        d.SetPosition(0);
        EXPECT_THROW(ReadBrush(&d), EWexFormatError);
    }
}

TEST(WexStream, CopyDrawingFileReplacesTheTarget) {
    const std::string folder = ::testing::TempDir();
    const std::string source = folder + "source.wex", target = folder + "target.wex";
    // The stream is a temporary, so it is closed and flushed at the end of the statement, before
    // the copy starts.
    std::ofstream(source) << "new";
    std::ofstream(target) << "old contents";
    EXPECT_TRUE(CopyDrawingFile(source, target));
    std::ifstream in(target);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The old target was longer than the source, so a copy that overwrote without truncating would
    // leave its tail behind "new".
    EXPECT_EQ(text, "new");
    EXPECT_FALSE(CopyDrawingFile(folder + "missing.wex", target));
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// Damaged bytes: every reader either reads within the data or raises a stream error;
// nothing else escapes, nothing reads past the end, nothing asks for more memory than
// the bytes could fill.
TEST(WexStream, DamagedBytesRaiseOnlyStreamErrors) {
    // The fixed seed makes each run produce the same damaged bytes, so a failure can be repeated.
    std::mt19937 random(35102);
    // Seeds made by the writers, then cut and flipped.
    std::vector<std::string> seeds;
    {
        TMemoryStream s;
        TWexRegionPt(MakeCood(1, 2, 0)).WriteToStream(&s);
        TWexRegionArc(MakeCood(0, 0, 0), MakeCood(1, 0, 0), MakeCood(0, 1, 0), 1, 2).WriteToStream(&s);
        TWexRegionCircle(MakeCood(3, 3, 0), 1).WriteToStream(&s);
        seeds.emplace_back(s.Memory(), static_cast<std::size_t>(s.GetSize()));
        TMemoryStream t;
        WriteTextSetting(&t, DefaultSurveySeting().PointLabelSettings[0]);
        seeds.emplace_back(t.Memory(), static_cast<std::size_t>(t.GetSize()));
        TMemoryStream b;
        platform::vcl::TBrush brush;
        auto bitmap = std::make_unique<platform::vcl::TBitmap>();
        bitmap->SetSize(2, 2);
        brush.TakeBitmap(std::move(bitmap));
        WriteBrush(&b, brush);
        seeds.emplace_back(b.Memory(), static_cast<std::size_t>(b.GetSize()));
    }
    using Reader = void (*)(TStream*);
    const Reader readers[] = {
        [](TStream* s) {
            TWexRegionList list;
            // The count is itself taken from the damaged bytes and can be negative or huge. The
            // next reader uses a fixed 3, the number of elements in the first seed.
            ReadRegionList(s, ReadInt32(s), list);
        },
        [](TStream* s) {
            TWexRegionList list;
            ReadRegionList(s, 3, list);
        },
        [](TStream* s) {
            TTextSeting t;
            ReadTextSetting(s, t);
        },
        [](TStream* s) { ReadBrush(s); },
        [](TStream* s) {
            TBookMarkParams b;
            ReadBookmarkParams(s, ReadByte(s), true, b);
        },
        [](TStream* s) {
            TCommonRecord r;
            std::int32_t n = 0;
            ReadCommonRecord(s, 7, r, n);
        },
        [](TStream* s) {
            std::string text;
            ReadCountedString(s, text);
            ReadByteString(s, text);
        },
    };
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = seeds[static_cast<std::size_t>(round) % seeds.size()];
        // The + 1 lets the new length be anything from 0 to the full size, so an empty stream is
        // among the inputs.
        if (round % 3 == 0) bytes.resize(random() % (bytes.size() + 1));
        for (int flips = static_cast<int>(random() % 6); flips > 0 && !bytes.empty(); --flips)
            bytes[random() % bytes.size()] = static_cast<char>(random());
        // Cutting at the front makes a reader start in the middle of a record.
        if (round % 7 == 0) bytes = bytes.substr(random() % (bytes.size() + 1));
        // Every reader gets the bytes of every seed, so most pairs do not even belong together.
        for (const Reader& read : readers) {
            TMemoryStream s;
            if (!bytes.empty()) s.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
            s.SetPosition(0);
            try {
                // Only EStreamError is caught; anything else fails the test. EWexFormatError,
                // which the region and brush readers throw, must therefore derive from it.
                read(&s);
            } catch (const platform::vcl::EStreamError&) {
            }
            EXPECT_LE(s.GetPosition(), s.GetSize());
        }
    }
}

}  // namespace
}  // namespace tallis
