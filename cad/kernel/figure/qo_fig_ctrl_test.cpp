// The figure settings block: its defaults byte for byte, its stored form with the layer
// coding, and the reading of the current and the older body.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "platform/mfc/archive_testing.h"

namespace {

using platform::mfc::testing::Bytes;
using platform::mfc::testing::Load;
using platform::mfc::testing::Store;

// Copies through memcpy because the block is packed, so fields sit at unaligned offsets such as 23
// or 2526. The type T decides how many bytes are written, which is why callers spell it out
// wherever the literal would deduce another width. The offset is not range checked.
template <class T>
void Put(Bytes& b, std::size_t offset, T v) {
    std::memcpy(b.data() + offset, &v, sizeof(T));
}
template <class T>
T Get(const Bytes& b, std::size_t offset) {
    T v;
    std::memcpy(&v, b.data() + offset, sizeof(T));
    return v;
}
// Lays out six doubles in 48 bytes, then the pen byte. Called with 708 it puts the pen at 756, and
// the same shape at 764 opens the dimension settings.
void PutChr(Bytes& b, std::size_t at, const double m[6], std::uint8_t pen) {
    for (int i = 0; i < 6; ++i) Put(b, at + 8 * i, m[i]);
    b[at + 48] = pen;
}

// The defaults of a new figure, written from the layout tables.
Bytes GoldenDefault() {
    // Starting from zeros means the lines below set just the non-zero defaults, while reserved
    // bytes, names and the current layers are expected to be 0.
    Bytes b(2558, 0);
    std::memcpy(b.data() + 4, "Quask", 5);
    Put<std::uint32_t>(b, 23, 0x01900000);
    Put<std::uint32_t>(b, 27, 0x01900000);
    // Offset 16 within the title block is the upper corner of the sheet; the lower corner before
    // it stays at (0, 0).
    Put(b, 32 + 16, 420.0);  // Area
    Put(b, 32 + 24, 297.0);
    Put<std::int32_t>(b, 32 + 48, 1);
    Put<std::int32_t>(b, 32 + 52, 1);
    Put(b, 32 + 56, 1.0);
    Put(b, 32 + 64, 1.0);
    b[699] = 5;  // PntAttr.Style
    const double chr[6] = {10, 10, 1, 0, 10, 1};
    PutChr(b, 708, chr, 2);
    const double dim[6] = {8, 6, 0, 0, 0, 1};
    PutChr(b, 764, dim, 2);
    b[764 + 58] = 2;  // LineAttr Pen
    b[764 + 62] = 1;  // Tips
    b[764 + 63] = 1;  // Tipe
    Put<std::int16_t>(b, 764 + 66, 2);
    Put(b, 764 + 68, 9.0);
    Put<std::uint32_t>(b, 764 + 142, 5);
    const double lengths[6] = {2, 1, 36, 17, 5, 4};
    for (int i = 0; i < 6; ++i) Put(b, 764 + 146 + 8 * i, lengths[i]);
    Put<std::int16_t>(b, 764 + 194, 2);
    Put(b, 764 + 196, 4.0);
    b[764 + 208] = '\'';
    b[764 + 212] = '"';
    Put<std::uint16_t>(b, 1020 + 4, 2);  // grid
    b[1020 + 6] = 5;
    b[1020 + 7] = 5;
    Put(b, 1020 + 24, 10.0);
    Put(b, 1020 + 32, 10.0);
    const int levels[5] = {0, 64, 128, 192, 255};
    const char* rgb41 =
        "00410420430440440340240140041042043044034024014004004104204304403402"
        "4014002102202201200210220120020021022012000111222333444";
    // An entry takes three digits of the string, each an index into levels, with the first digit
    // in the lowest byte. The digits cover entries 0 to 40; from 41 on the colour stays 0xFFFFFF.
    for (int i = 0; i < 256; ++i) {
        std::uint32_t c = 0xFFFFFF;
        if (i < 41)
            c = levels[rgb41[3 * i] - '0'] | levels[rgb41[3 * i + 1] - '0'] << 8 |
                levels[rgb41[3 * i + 2] - '0'] << 16;
        Put(b, 1072 + 4 * i, c);
    }
    const std::int16_t pens[16] = {16, 20, 40, 4, 0, 32, 34, 26, 30, 39, 16, 20, 40, 4, 0, 39};
    const std::int16_t sys[16] = {36, 10, 8, 12, 38, 4, 40, 28, 4, 40, 38, 4, -1, -1, -1, -1};
    // Both pen tables have 6-byte entries, so 16 of them fill the 96 bytes from 1024 to 1120. The
    // system pens also carry a float right after the 16-bit index, at an unaligned offset.
    for (int i = 0; i < 16; ++i) {
        Put(b, 1072 + 1024 + 6 * i, pens[i]);
        Put(b, 1072 + 1120 + 6 * i, sys[i]);
        Put(b, 1072 + 1120 + 6 * i + 2, i == 4 ? 3.0f : 1.0f);
    }
    std::memset(b.data() + 2288, 0xFF, 148);
    Put<std::uint32_t>(b, 2436, 0xFFFFFFCB);
    // Five decimals, matching the error distance of 0.00001 that the default test expects.
    Put<std::uint16_t>(b, 2524, 5);
    Put<std::uint32_t>(b, 2526, 63);
    return b;
}

// The struct is packed and has no padding, so its image can be compared byte for byte with a
// stored or golden block.
Bytes Raw(const CQoFigInt& fig) {
    FigCtrl c;
    fig.GetFigCtrl(&c);
    Bytes b(sizeof(c));
    std::memcpy(b.data(), &c, sizeof(c));
    return b;
}

TEST(FigCtrl, DefaultEqualsTheGoldenBlock) {
    CQoFigInt fig;
    Bytes raw = Raw(fig);
    // The present time in access logs 0 and 2, and the present locale.
    for (int entry : {0, 2}) {
        // Entry 2, for instance, starts at 32 + 472 + 96 = 600. The leading 16 bytes hold the
        // time, year first, and are cleared after the check; the other 32 bytes of the entry must
        // still match the golden zeros.
        const std::size_t at = 32 + 472 + 48 * entry;
        EXPECT_GE(Get<std::uint16_t>(raw, at), 2024);
        std::memset(raw.data() + at, 0, 16);
    }
    EXPECT_NE(Get<std::uint32_t>(raw, 2538), 0u);
    Put<std::uint32_t>(raw, 2538, 0);
    const Bytes golden = GoldenDefault();
    for (std::size_t i = 0; i < golden.size(); ++i) ASSERT_EQ(raw[i], golden[i]) << "offset " << i;
    EXPECT_DOUBLE_EQ(fig.GetErrorDist(), 0.00001);
    EXPECT_EQ(fig.GetVersion(0), 0x01900000u);
    ColorInfo saved;
    fig.GetSaveColorInfo(&saved);
    EXPECT_EQ(std::memcmp(&saved, raw.data() + 1072, sizeof(saved)), 0);
}

TEST(FigCtrl, StoresLayersPlusOneAndReadsThemBack) {
    CQoFigInt fig;
    // Covers both ends of the coding: 0xFFFF (none) wraps to 0 when one is added, and 0xFFFE
    // becomes 0xFFFF, the highest stored value.
    const std::uint16_t layers[4] = {0xFFFF, 0, 5, 0xFFFE};
    std::memcpy(fig.RefFigCtrl()->CurLayer, layers, sizeof(layers));
    fig.RefFigCtrl()->ThumbnailPos = 1234;
    // A version other than the current one, to show that storing writes the current version
    // whatever the object held.
    fig.RefFigCtrl()->DataVersion = 7;
    const Bytes before = Raw(fig);
    const Bytes stored = Store([&](CArchive& ar) { fig.Serialize(ar); });
    ASSERT_EQ(stored.size(), 2558u);
    const std::uint16_t file[4] = {0, 1, 6, 0xFFFF};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Get<std::uint16_t>(stored, 2530 + 2 * i), file[i]);
    EXPECT_EQ(Get<std::uint32_t>(stored, 2542), 0u);
    EXPECT_EQ(Get<std::uint32_t>(stored, 23), 0x01900000u);
    Bytes after = Raw(fig);
    // Only the versions and the thumbnail place change in the object.
    Put<std::uint32_t>(after, 23, 7);
    Put<std::uint32_t>(after, 2542, 1234);
    EXPECT_EQ(after, before);

    Bytes withThumb = stored;
    Put<std::uint32_t>(withThumb, 2542, 99);
    CQoFigInt read;
    Load(withThumb, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(std::memcmp(read.RefFigCtrl()->CurLayer, layers, sizeof(layers)), 0);
    EXPECT_EQ(read.RefFigCtrl()->ThumbnailPos, 99u);
    EXPECT_EQ(read.RefFigCtrl()->LCID, Get<std::uint32_t>(stored, 2538));
}

// Gives the cause of the archive exception, or 0 when the block loads, and checks on the way that
// the exception names the class.
int LoadError(const Bytes& b) {
    CQoFigInt fig;
    try {
        Load(b, [&](CArchive& ar) { fig.Serialize(ar); });
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_strFileName, "CQoFigInt");
        return e.m_cause;
    }
    return 0;
}

TEST(FigCtrl, RefusesWhatItCannotRead) {
    CQoFigInt fig;
    Bytes good = Store([&](CArchive& ar) { fig.Serialize(ar); });
    Bytes v = good;
    // A format version above the written one still loads with the current body, while 0x01900001
    // below is refused, so acceptance is not a plain upper limit. The data version is taken over
    // without being checked.
    Put<std::uint32_t>(v, 27, 0x02260000);
    Put<std::uint32_t>(v, 23, 0x11111111);
    CQoFigInt newer;
    Load(v, [&](CArchive& ar) { newer.Serialize(ar); });
    EXPECT_EQ(newer.GetVersion(1), 0x11111111u);
    EXPECT_EQ(newer.GetVersion(0), 0x02260000u);

    struct Case {
        std::uint32_t version;
        int cause;
    } cases[] = {{1, CArchiveException::badSchema}, {0x01900001, CArchiveException::badSchema}};
    for (const Case& k : cases) {
        Bytes b = good;
        Put<std::uint32_t>(b, 27, k.version);
        EXPECT_EQ(LoadError(b), k.cause) << k.version;
    }
    Bytes sig = good;
    // Offset 8 is the last of the five signature characters, so a comparison that stopped early
    // would fail here.
    sig[8] = 'x';
    EXPECT_EQ(LoadError(sig), CArchiveException::badIndex);
    EXPECT_EQ(LoadError(Bytes(good.begin(), good.begin() + 31)), CArchiveException::badIndex);
    EXPECT_EQ(LoadError(Bytes(good.begin(), good.end() - 1)), CArchiveException::badIndex);
    // One byte short of the older body. The format version has to be changed too, since it selects
    // which body length is expected.
    Bytes oldShort(good.begin(), good.begin() + 32 + 2415);
    Put<std::uint32_t>(oldShort, 27, 0x01360000);
    EXPECT_EQ(LoadError(oldShort), CArchiveException::badIndex);
}

TEST(FigCtrl, ReadsTheOlderBody) {
    Bytes b(32 + 2416, 0);
    std::memcpy(b.data() + 4, "Quask", 5);
    Put<std::uint32_t>(b, 23, 0x01360000);
    Put<std::uint32_t>(b, 27, 0x01360000);
    Put(b, 32 + 16, 594.0);          // FigInfo unchanged
    // The older body holds these sizes as floats that are widened to double on reading. The values
    // chosen are exact in binary, so the checks can use plain equality.
    Put(b, 708, 2.5f);               // text height
    b[732] = 3;                      // text pen
    Put(b, 740 + 4, 1.25f);          // dimension text width
    Put<std::uint16_t>(b, 772, 0xBEEF);
    Put(b, 784, 7.5f);               // TextGapL
    Put(b, 858 + 8, 3.0f);           // DLExtension
    Put(b, 884, 6.0f);               // WeldSize
    Put<std::uint32_t>(b, 910, 9);   // grid type
    Put<std::int16_t>(b, 962 + 1120 + 6 * 4, 33);
    // With -1 here, the reader is expected to fill entry 10 from entry 4, giving 33; entry 11
    // keeps its own 12.
    Put<std::int16_t>(b, 962 + 1120 + 6 * 10, -1);  // no inactive-layer pen yet
    Put<std::int16_t>(b, 962 + 1120 + 6 * 11, 12);
    Put<std::uint32_t>(b, 2178 + 148, 0x30);
    Put(b, 2330, 15.0);              // slant angle
    Put<std::uint32_t>(b, 2410, 0x11);
    Put<std::uint16_t>(b, 2414, 3);
    Put<std::uint32_t>(b, 2416, 7);

    CQoFigInt fig;
    // Set beforehand to tell apart what loading leaves alone and what it resets: the weld
    // extension survives, the thumbnail place returns to 0.
    fig.RefDimInfo()->WeldExtension = 42.0;
    fig.RefFigCtrl()->ThumbnailPos = 5;
    Load(b, [&](CArchive& ar) { fig.Serialize(ar); });
    const FigCtrl& c = *fig.RefFigCtrl();
    EXPECT_EQ(c.Info.Area.Max.x, 594.0);
    EXPECT_EQ(c.ChrInfo.Height, 2.5);
    EXPECT_EQ(c.ChrInfo.Attr.Pen, 3);
    EXPECT_EQ(c.DimInfo.CharInfo.Width, 1.25);
    EXPECT_EQ(c.DimInfo.StyleNo, 0xBEEF);
    EXPECT_EQ(c.DimInfo.TextGapL, 7.5);
    EXPECT_EQ(c.DimInfo.DLExtension, 3.0);
    EXPECT_EQ(c.DimInfo.WeldSize, 6.0);
    EXPECT_EQ(c.DimInfo.WeldExtension, 42.0);
    EXPECT_STREQ(c.DimInfo.AngleUnit[0], "'");
    EXPECT_STREQ(c.DimInfo.AngleUnit[1], "\"");
    EXPECT_EQ(c.Grid.Type, 9u);
    EXPECT_EQ(c.ColorInfo.SysPen[10].SysPenIndex, 33);
    EXPECT_EQ(c.ColorInfo.SysPen[11].SysPenIndex, 12);
    // The stored 0x30 does not come through unchanged: bits 4 and 5 are dropped and bit 3 is set.
    EXPECT_EQ(c.DrawInfo.DrawMask, 0x08u);
    EXPECT_EQ(c.SlantAngle, 15.0);
    EXPECT_EQ(c.Status, 0x11u);
    // Derived from the stored count of 3 decimals, replacing the 0.00001 of a new figure.
    EXPECT_DOUBLE_EQ(fig.GetErrorDist(), 0.001);
    EXPECT_EQ(c.MakerUsedFlag, 7u);
    // Reading an older block sets the Japanese locale, kLcidJapanese, whatever locale the object
    // was created with.
    EXPECT_EQ(c.LCID, 1041u);
    EXPECT_EQ(c.ThumbnailPos, 0u);
    EXPECT_EQ(fig.GetVersion(0), 0x01360000u);
}

TEST(FigCtrl, AssignmentKeepsTheDisplayFactor) {
    CQoFigInt a;
    a.RefFigCtrl()->Info.ScaleNumerator = 3;
    a.SetDisplayFactor(9.0);
    a.SetLineStyleListIndex(4, 1);
    CQoFigInt b;
    // Differs from the source's 9.0, so the final check shows that the target kept its own factor
    // while the block and the line style index were copied.
    b.SetDisplayFactor(2.0);
    b = a;
    EXPECT_EQ(b.RefFigInfo()->ScaleNumerator, 3);
    EXPECT_EQ(b.GetLineStyleListIndex(1), 4);
    EXPECT_EQ(b.GetDisplayFactor(), 2.0);
}

}  // namespace
