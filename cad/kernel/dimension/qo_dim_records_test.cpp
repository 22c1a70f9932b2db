// The stored layouts of the dimension records, checked against bytes packed at the
// offsets of the figure format (written out here field by field, not through the
// structs).
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dim_records.h"
#include "cad/kernel/figure/qo_dim_info.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"

namespace {

// Little-endian bytes at fixed offsets.
class Bytes {
public:
    // The buffer starts as zeros and keeps its size, so an offset that a test leaves out is still
    // compared, as a zero byte. The size matters too: Translated hands it to the function under
    // test as the stored block's length.
    explicit Bytes(std::size_t n) : b_(n, 0) {}
    // The type of v sets how many bytes are written: 8.0 fills eight, 8.0f four, and a 16-bit
    // field needs its type spelled out. The copy goes through memcpy because many offsets are
    // unaligned, such as a double at 86. The bytes land in host order, which matches the format on
    // a little-endian machine. The caller keeps off + sizeof v within the buffer.
    template <class T>
    Bytes& At(std::size_t off, T v) {
        std::memcpy(b_.data() + off, &v, sizeof v);
        return *this;
    }
    // Takes two digits per byte, in storage order, up to the terminating zero, so the string needs
    // an even number of digits. A 16-bit 0x1234 is therefore written "3412".
    Bytes& Hex(std::size_t off, const char* hex) {
        for (std::size_t i = 0; hex[2 * i] != 0; ++i)
            b_[off + i] = static_cast<std::uint8_t>(std::stoi(std::string(hex + 2 * i, 2), nullptr, 16));
        return *this;
    }
    // Returns a reference into the object, so a temporary chain such as Bytes(8).Hex(...).Get() is
    // good only within the expression that builds it.
    const std::vector<std::uint8_t>& Get() const { return b_; }

private:
    std::vector<std::uint8_t> b_;
};

// Copies the object representation, so padding would show up as extra bytes. The vector comparison
// checks the length of the record along with its contents.
template <class T>
std::vector<std::uint8_t> Of(const T& v) {
    std::vector<std::uint8_t> out(sizeof v);
    std::memcpy(out.data(), &v, sizeof v);
    return out;
}

// The members of Attr differ from one another so that a swap shows. Stored, they read 02 34 12 01
// 02 03 04 A5, with the 16-bit 0x1234 at the odd offset 1.
ChrInfo SampleChr() {
    ChrInfo c{};
    c.Height = 8; c.Width = 6; c.Space = 0.5; c.Slope = 30; c.Slant = 0; c.LineSpace = 1;
    c.Attr = {2, 0x1234, 1, 2, 3, 4, 0xA5};  // the last byte is data, not a pad
    return c;
}
// Eight bytes when stored: 02 02 01 03 01 01 05 40. The words 0x0102 and 0x4005 sit at offsets 1
// and 6.
constexpr LinAttr kLine{2, 0x0102, 3, 1, 1, 0x4005};

// The settings head as the format lays it out.
void PackSettings(Bytes& b, std::uint32_t attr, std::int32_t version) {
    // The word at offset 4 is not written, so a head whose Reserve is not 0 would fail the
    // comparison.
    b.At<std::uint32_t>(0, attr).At<std::int32_t>(8, version);
    // Six doubles in a row from 12 to 59. The eight attribute bytes follow at 60, which puts the
    // style number at 68.
    b.At(12, 8.0).At(20, 6.0).At(28, 0.5).At(36, 30.0).At(44, 0.0).At(52, 1.0);
    b.Hex(60, "023412010203" "04A5");
    b.At<std::int16_t>(68, 3).At<std::int16_t>(70, 2);
    b.Hex(72, "02020103010105" "40");
    b.At<std::uint32_t>(80, 0x2005);
}
// The struct side of PackSettings: both hold the same values, so a change to one has to be made in
// the other. Reserve stays 0 through the empty initializer.
DimSettingsHead SampleSettings(std::uint32_t attr, std::int32_t version) {
    DimSettingsHead h{};
    h.Head.DimAttr = attr;
    h.Version = version;
    h.CharInfo = SampleChr();
    h.StyleNo = 3;
    h.Fpunder = 2;
    h.LineAttr = kLine;
    h.Attr = 0x2005;
    return h;
}

TEST(DimRecords, DimInfoSitsInTheFigureSettingsWithItsNames) {
    DimInfo d{};
    d.CharInfo = SampleChr();
    d.StyleNo = 7;
    d.LineAttr = kLine;
    d.Fpunder = 2;
    d.TextGapL = 9;
    // Copies the four characters without a terminator; the zeros from the initializer end the
    // string.
    std::memcpy(d.strTolerance[1], "+0.1", 4);
    d.Attr = 5;
    d.ELExtension = 2; d.ELOffset = 1; d.DLExtension = 36; d.DLOffset = 17;
    d.Ballrad = 5; d.FinishSize = 4; d.DigitsZero = 2; d.WeldSize = 4;
    // The two bytes are the mark and its terminating zero, hence a single DF expected at 204.
    std::memcpy(d.DegreeMark, "\xDF", 2);
    d.AngleUnit[0][0] = '\''; d.AngleUnit[1][0] = '"';
    d.WeldExtension = 0.25;
    Bytes b(256);
    // The jump from 24 to 40 leaves Slant, at 32, as the zero it has in the sample.
    b.At(0, 8.0).At(8, 6.0).At(16, 0.5).At(24, 30.0).At(40, 1.0).Hex(48, "02341201020304A5");
    b.At<std::uint16_t>(56, 7).Hex(58, "0202010301010540").At<std::int16_t>(66, 2).At(68, 9.0);
    // Offset 98 belongs to strTolerance[1], so this pins the position of the second entry and not
    // just the start of the array.
    b.Hex(98, "2B302E31").At<std::uint32_t>(142, 5);
    b.At(146, 2.0).At(154, 1.0).At(162, 36.0).At(170, 17.0).At(178, 5.0).At(186, 4.0);
    b.At<std::int16_t>(194, 2).At(196, 4.0).Hex(204, "DF").Hex(208, "27").Hex(212, "22");
    b.At(216, 0.25);
    EXPECT_EQ(Of(d), b.Get());
    // The byte comparison covers the block by itself; this also catches a member inserted ahead of
    // it in FigCtrl.
    EXPECT_EQ(offsetof(FigCtrl, DimInfo), 764u);
}

TEST(DimRecords, PartRecords) {
    DimExAttr head{0x10002, 0};
    // Spelled as hex digits rather than through At, so the byte order itself is checked: 0x10002
    // must be stored as 02 00 01 00.
    EXPECT_EQ(Of(head), Bytes(8).Hex(0, "02000100").Get());

    // Members are set by name and the expected bytes by offset, so exchanging two neighbours of
    // the same type fails: DimAngle's 90 must be at 100 and ExtAngle's 45 at 108.
    DimLineAttr line{};
    line.Head.DimAttr = 0x11000;
    line.Version = 11;
    line.BaseKind1 = 1;
    line.Base1.Line = {{1, 2}, {3, 4}};
    line.BaseKind2 = 0;
    // A point fills only the first 16 bytes of the 32-byte slot. The rest, offsets 68 to 83, is
    // expected to be zero, which the empty initializer of the record provides.
    line.Base2.Point = {5, 6};
    line.DrawPoint = {7, 8};
    line.DimAngle = 90;
    line.ExtAngle = 45;
    Bytes bl(116);
    bl.At<std::uint32_t>(0, 0x11000).At<std::uint32_t>(8, 11).At<std::int32_t>(12, 1);
    bl.At(16, 1.0).At(24, 2.0).At(32, 3.0).At(40, 4.0).At(52, 5.0).At(60, 6.0);
    bl.At(84, 7.0).At(92, 8.0).At(100, 90.0).At(108, 45.0);
    EXPECT_EQ(Of(line), bl.Get());

    DimExtLineAttr ext{};
    ext.Head.DimAttr = 0x4100004;
    ext.Version = 20;
    ext.BaseKind = 0;
    ext.Base.Point = {1, 1};
    ext.DimPoint = {1, 10};
    ext.ELExtension = 2;
    ext.ELOffset = 1;
    Bytes be(80);
    be.At<std::uint32_t>(0, 0x4100004).At<std::uint32_t>(8, 20).At(16, 1.0).At(24, 1.0);
    be.At(48, 1.0).At(56, 10.0).At(64, 2.0).At(72, 1.0);
    EXPECT_EQ(Of(ext), be.Get());

    DimTextAttr text{};
    text.Head.DimAttr = 0x800402;
    text.Version = 20;
    text.Fpunder = 2;
    text.DigitsZero = 1;
    text.TextGapL = 9;
    text.Attr = 0x2001;
    text.Type = 1;
    text.ValueX = 3;
    text.ValueY = 4;
    text.PrefixLength = 2;
    text.SuffixLength = 4;
    Bytes bt(56);
    bt.At<std::uint32_t>(0, 0x800402).At<std::uint32_t>(8, 20).At<std::int16_t>(12, 2);
    bt.At<std::int16_t>(14, 1).At(16, 9.0).At<std::uint32_t>(24, 0x2001).At<std::uint32_t>(28, 1);
    bt.At(32, 3.0).At(40, 4.0).At<std::int32_t>(48, 2).At<std::int32_t>(52, 4);
    EXPECT_EQ(Of(text), bt.Get());

    DimMarkTextAttr mark{};
    mark.Text = text;
    mark.Version = 20;
    mark.BasePoint = {-1, 2};
    mark.ID = 3;
    Bytes bm(80);
    // The first 56 bytes are the text block checked just above. The cast only gets round the const
    // accessor; the vector behind it is not const.
    std::memcpy(const_cast<std::uint8_t*>(bm.Get().data()), bt.Get().data(), 56);
    // The version at 56 belongs to the mark record and is separate from the text's own version at
    // 8, which came with the copy.
    bm.At<std::uint32_t>(56, 20).At(60, -1.0).At(68, 2.0).At<std::int32_t>(76, 3);
    EXPECT_EQ(Of(mark), bm.Get());

    DimTipArrowAttr tip{};
    tip.Head.DimAttr = 1;
    tip.Version = 20;
    tip.DirectTips = 2;
    tip.DirectTipe = 1;
    tip.ScaleTips = 1.5;
    tip.ScaleTipe = 1;
    // Combines bit 0, the fixed start size, with the 0x400 flag. Only SizeTips is given a value,
    // so the end size at 48 stays zero.
    tip.SizeFlags = 0x401;
    tip.SizeTips = 3;
    Bytes ba(56);
    ba.At<std::uint32_t>(0, 1).At<std::uint32_t>(8, 20).At<std::int32_t>(12, 2).At<std::int32_t>(16, 1);
    ba.At(20, 1.5).At(28, 1.0).At<std::uint32_t>(36, 0x401).At(40, 3.0);
    EXPECT_EQ(Of(tip), ba.Get());

    DimMarkEntAttr me{{0x200, 0}, 10, {1, 2}, {3, 4}};
    EXPECT_EQ(Of(me), Bytes(44).At<std::uint32_t>(0, 0x200).At<std::uint32_t>(8, 10)
                          .At(12, 1.0).At(20, 2.0).At(28, 3.0).At(36, 4.0).Get());

    DimSRPartAttr part{{0x1000, 0}, 10};
    EXPECT_EQ(Of(part), Bytes(12).At<std::uint32_t>(0, 0x1000).At<std::int32_t>(8, 10).Get());

    DimSRLeaderAttr lead{};
    lead.Head.DimAttr = 0x10;
    lead.Version = 20;
    lead.TextOnShelf = 1;
    lead.Side = -1;
    lead.SpecPoint = {1, 2};
    lead.FootPoint = {3, 4};
    lead.DirPoint = {5, 6};
    lead.BasePoint = {7, 8};
    lead.Width = 9;
    lead.ELExtension = 10;
    lead.ELOffset = 11;
    Bytes bs(108);
    bs.At<std::uint32_t>(0, 0x10).At<std::int32_t>(8, 20).At<std::int32_t>(12, 1).At<std::int32_t>(16, -1);
    // The four points are one run of eight doubles: i = 0 writes 1 at 20 and i = 7 writes 8 at 76,
    // ending at 84, where Width begins.
    for (int i = 0; i < 8; ++i) bs.At(20 + 8 * i, 1.0 + i);
    bs.At(84, 9.0).At(92, 10.0).At(100, 11.0);
    EXPECT_EQ(Of(lead), bs.Get());
}

TEST(DimRecords, NodeRecordsBeginWithTheSettingsHead) {
    DimDiameterAttr dia{SampleSettings(0x11000, 30), 2};
    Bytes bd(86);
    PackSettings(bd, 0x11000, 30);
    bd.At<std::int16_t>(84, 2);
    EXPECT_EQ(Of(dia), bd.Get());

    // DigitsZero takes only two bytes after the 84-byte head, so the double that follows starts at
    // 86. Natural alignment would move it and the fields after it.
    DimFinishAttr fin{SampleSettings(0x11000, 30), 2, 4.0, 3, 5};
    Bytes bf(102);
    PackSettings(bf, 0x11000, 30);
    bf.At<std::int16_t>(84, 2).At(86, 4.0).At<std::int32_t>(94, 3).At<std::int32_t>(98, 5);
    EXPECT_EQ(Of(fin), bf.Get());

    DimGTolAttr gtol{SampleSettings(0x11000, 30), 2, 7};
    Bytes bg(90);
    PackSettings(bg, 0x11000, 30);
    bg.At<std::int16_t>(84, 2).At<std::int32_t>(86, 7);
    EXPECT_EQ(Of(gtol), bg.Get());

    // The empty braces zero the 22 reserved bytes, and the untouched bytes from 106 on expect
    // exactly that.
    DimWeldAttr weld{SampleSettings(0x11000, 30), 2, 4.0, 6, 0.5, {}};
    Bytes bw(128);
    PackSettings(bw, 0x11000, 30);
    bw.At<std::int16_t>(84, 2).At(86, 4.0).At<std::int32_t>(94, 6).At(98, 0.5);
    EXPECT_EQ(Of(weld), bw.Get());

    DimLSerialAttr ser{SampleSettings(0x12000, 30), 9, 2, 1, 36, 17, 12, 2};
    Bytes bsr(130);
    PackSettings(bsr, 0x12000, 30);
    bsr.At(84, 9.0).At(92, 2.0).At(100, 1.0).At(108, 36.0).At(116, 17.0);
    bsr.At<std::int32_t>(124, 12).At<std::int16_t>(128, 2);
    EXPECT_EQ(Of(ser), bsr.Get());

    DimLeaderAttr lead{SampleSettings(0x11000, 30), 5.0, 2};
    Bytes bld(94);
    PackSettings(bld, 0x11000, 30);
    bld.At(84, 5.0).At<std::int16_t>(92, 2);
    EXPECT_EQ(Of(lead), bld.Get());

    DimArcAttr arc{};
    arc.Head.DimAttr = 0x1000;
    arc.Version = 11;
    arc.Kind1 = 1;
    arc.Target1.Line = {{0, 0}, {10, 0}};
    arc.Kind2 = 0;
    arc.Target2.Point = {0, 10};
    arc.Vertex = {0, 0};
    arc.Word100 = 1;
    Bytes bar(104);
    // The line runs from (0,0) to (10,0), so its only nonzero number is the end's x, at 16 + 16 =
    // 32. Kind2, a point, is 0 and is not written.
    bar.At<std::uint32_t>(0, 0x1000).At<std::int32_t>(8, 11).At<std::uint32_t>(12, 1).At(32, 10.0);
    bar.At(60, 10.0).At<std::uint32_t>(100, 1);
    EXPECT_EQ(Of(arc), bar.Get());

    // The arc takes 42 bytes, five doubles and a 16-bit word, so it ends at 54 and the mode word
    // follows there unaligned.
    DimArcLenAttr len{{0x1000, 0}, 11, {{1, 2}, 3, 0, 90, 0x0001}, 3};
    Bytes bal(58);
    bal.At<std::uint32_t>(0, 0x1000).At<std::int32_t>(8, 11).At(12, 1.0).At(20, 2.0).At(28, 3.0);
    bal.At(36, 0.0).At(44, 90.0).At<std::uint16_t>(52, 1).At<std::int32_t>(54, 3);
    EXPECT_EQ(Of(len), bal.Get());
}

TEST(DimRecords, OlderFloatLayouts) {
    DimSettingsHeadOld h{};
    h.Head.DimAttr = 0x11000;
    h.Version = 20;
    h.Height = 8; h.Width = 6; h.LineSpace = 1;
    h.CharAttr = SampleChr().Attr;
    h.StyleNo = 3; h.Fpunder = 2; h.LineAttr = kLine; h.Attr = 0x2005;
    Bytes b(60);
    // The f suffix is essential: a plain 8.0 would write eight bytes and run over the next field.
    // Offsets 20 to 31 stay zero because the sample leaves Space, Slope and Slant unset.
    b.At<std::uint32_t>(0, 0x11000).At<std::int32_t>(8, 20).At(12, 8.0f).At(16, 6.0f).At(32, 1.0f);
    b.Hex(36, "02341201020304A5").At<std::int16_t>(44, 3).At<std::int16_t>(46, 2);
    b.Hex(48, "0202010301010540").At<std::uint32_t>(56, 0x2005);
    EXPECT_EQ(Of(h), b.Get());

    DimLeaderAttrOld lead{h, 5.0f, 2};
    Bytes bl(66);
    std::memcpy(const_cast<std::uint8_t*>(bl.Get().data()), b.Get().data(), 60);
    bl.At(60, 5.0f).At<std::int16_t>(64, 2);
    EXPECT_EQ(Of(lead), bl.Get());

    // Only the gap is a float here. The two values are doubles already, at 28 and 36 instead of
    // the current 32 and 40.
    DimTextAttrOld text{{2, 0}, 10, 2, 1, 9.0f, 1, 1, 3, 4, 2, 4};
    Bytes bt(52);
    bt.At<std::uint32_t>(0, 2).At<std::uint32_t>(8, 10).At<std::int16_t>(12, 2).At<std::int16_t>(14, 1);
    bt.At(16, 9.0f).At<std::uint32_t>(20, 1).At<std::uint32_t>(24, 1).At(28, 3.0).At(36, 4.0);
    bt.At<std::int32_t>(44, 2).At<std::int32_t>(48, 4);
    EXPECT_EQ(Of(text), bt.Get());

    EXPECT_EQ(sizeof(DimExtLineAttrOld), 72u);
    EXPECT_EQ(sizeof(DimDiameterAttrOld), 62u);
    EXPECT_EQ(sizeof(DimGTolAttrOld), 66u);
    EXPECT_EQ(sizeof(DimWeldAttrOld), 70u);
    EXPECT_EQ(sizeof(DimLSerialAttrOld), 86u);
    EXPECT_EQ(sizeof(DimFinishAttrOld), 78u);
}

// Old blocks as older figures stored them, and the current blocks they become.
Bytes OldSettings(std::size_t size, std::int32_t version) {
    // Holds the same values as PackSettings at the float offsets, so a rewritten block can be
    // compared with PackSettings at version 30. The numbers are exact as floats, so widening does
    // not alter them. size must be at least 60; the caller fills in what follows the head.
    Bytes b(size);
    b.At<std::uint32_t>(0, 0x11000).At<std::uint32_t>(4, 0).At<std::int32_t>(8, version);
    b.At(12, 8.0f).At(16, 6.0f).At(20, 0.5f).At(24, 30.0f).At(28, 0.0f).At(32, 1.0f);
    b.Hex(36, "02341201020304A5").At<std::int16_t>(44, 3).At<std::int16_t>(46, 2);
    b.Hex(48, "0202010301010540").At<std::uint32_t>(56, 0x2005);
    return b;
}
// Cur is deduced from the function passed in, so each call names only the translator and the old
// bytes. out starts zeroed, which makes fields absent from the old layout compare as zero. The
// check is EXPECT_EQ because a fatal assertion cannot be used in a function that returns a value.
template <class Cur>
std::vector<std::uint8_t> Translated(int (*fn)(const void*, std::uint32_t, Cur*), const Bytes& old) {
    Cur out{};
    EXPECT_EQ(fn(old.Get().data(), static_cast<std::uint32_t>(old.Get().size()), &out), 1);
    return Of(out);
}

TEST(DimRecords, OlderNodeBlocksRewritten) {
    {
        Bytes old = OldSettings(62, 20);
        old.At<std::int16_t>(60, 1);
        Bytes now(86);
        PackSettings(now, 0x11000, 30);
        // DigitsZero moves from 60 to 84, the 24 bytes gained by widening six floats.
        now.At<std::int16_t>(84, 1);
        EXPECT_EQ(Translated(qoDimTranslateDiameterAttr, old), now.Get());
    }
    {
        // Although this head is version 10, the expected character and line attribute bytes are
        // unchanged: converting their older forms is the separate step qoDimTranslateSettingsAttr.
        Bytes old = OldSettings(78, 10);
        old.At<std::int16_t>(60, 1).At(62, 4.5).At<std::int32_t>(70, 3).At<std::int32_t>(74, 2);
        Bytes now(102);
        PackSettings(now, 0x11000, 30);
        now.At<std::int16_t>(84, 1).At(86, 4.5).At<std::int32_t>(94, 3).At<std::int32_t>(98, 2);
        EXPECT_EQ(Translated(qoDimTranslateFinishAttr, old), now.Get());
    }
    {
        Bytes old = OldSettings(66, 20);
        old.At<std::int16_t>(60, 1).At<std::int32_t>(62, 7);
        Bytes now(90);
        PackSettings(now, 0x11000, 30);
        now.At<std::int16_t>(84, 1).At<std::int32_t>(86, 7);
        EXPECT_EQ(Translated(qoDimTranslateGTolAttr, old), now.Get());
    }
    {
        Bytes old = OldSettings(70, 10);
        old.At<std::int16_t>(60, 1).At(62, 4.0f).At<std::int32_t>(66, 6);
        Bytes now(128);
        PackSettings(now, 0x11000, 30);
        // WeldExtension at 98 and the reserve after it have no source in the old block and are
        // expected to be zero.
        now.At<std::int16_t>(84, 1).At(86, 4.0).At<std::int32_t>(94, 6);
        EXPECT_EQ(Translated(qoDimTranslateWeldAttr, old), now.Get());
    }
    {
        Bytes old = OldSettings(86, 2);
        // Five consecutive floats, 60 to 79, become five doubles, 84 to 123, so the count moves
        // from 80 to 124.
        old.At(60, 9.0f).At(64, 2.0f).At(68, 1.0f).At(72, 36.0f).At(76, 17.0f);
        old.At<std::int32_t>(80, 12).At<std::int16_t>(84, 1);
        Bytes now(130);
        PackSettings(now, 0x11000, 30);
        now.At(84, 9.0).At(92, 2.0).At(100, 1.0).At(108, 36.0).At(116, 17.0);
        now.At<std::int32_t>(124, 12).At<std::int16_t>(128, 1);
        EXPECT_EQ(Translated(qoDimTranslateLSerialAttr, old), now.Get());
    }
    {
        Bytes old = OldSettings(66, 20);
        old.At(60, 5.0f).At<std::int16_t>(64, 1);
        Bytes now(94);
        PackSettings(now, 0x11000, 30);
        now.At(84, 5.0).At<std::int16_t>(92, 1);
        EXPECT_EQ(Translated(qoDimTranslateLeaderAttr, old), now.Get());
    }
    // Too short for the old layout: only the invalid bit and the current version.
    EXPECT_EQ(Translated(qoDimTranslateLeaderAttr, OldSettings(64, 20)),
              Bytes(94).At<std::uint32_t>(0, 0x08000000).At<std::int32_t>(8, 30).Get());
    // Current versions are read as they stand.
    DimLeaderAttr untouched{};
    const Bytes current = Bytes(94).At<std::int32_t>(8, 30);
    EXPECT_EQ(qoDimTranslateLeaderAttr(current.Get().data(), 94, &untouched), 0);
    // Version 20 means different things by kind: a leader of version 20 is rewritten above, while
    // a weld block of version 20 is left as it stands.
    const Bytes weld20 = OldSettings(128, 20);
    DimWeldAttr weld{};
    EXPECT_EQ(qoDimTranslateWeldAttr(weld20.Get().data(), 128, &weld), 0);
    // A missing block gives 0, unlike one that is present but too short, which gives 1 and a
    // record with the invalid bit.
    EXPECT_EQ(qoDimTranslateLeaderAttr(nullptr, 0, &untouched), 0);
}

TEST(DimRecords, OlderPartBlocksRewritten) {
    {
        Bytes old(72);
        old.At<std::uint32_t>(0, 0x4100004).At<std::uint32_t>(8, 2).At<std::int32_t>(12, 1);
        old.At(16, 1.0).At(24, 2.0).At(32, 3.0).At(40, 4.0).At(48, 5.0).At(56, 6.0);
        old.At(64, 2.5f).At(68, 1.5f);
        Bytes now(80);
        now.At<std::uint32_t>(0, 0x4100004).At<std::uint32_t>(8, 20).At<std::int32_t>(12, 1);
        now.At(16, 1.0).At(24, 2.0).At(32, 3.0).At(40, 4.0).At(48, 5.0).At(56, 6.0);
        now.At(64, 2.5).At(72, 1.5);
        EXPECT_EQ(Translated(qoDimTranslateExtLineAttr, old), now.Get());
        // One byte short of the 72-byte layout is enough to be refused.
        EXPECT_EQ(Translated(qoDimTranslateExtLineAttr, Bytes(71).At<std::uint32_t>(8, 10)),
                  Bytes(80).At<std::uint32_t>(0, 0x08000000).At<std::uint32_t>(8, 20).Get());
    }
    Bytes oldText(52);
    oldText.At<std::uint32_t>(0, 0x800002).At<std::uint32_t>(8, 10).At<std::int16_t>(12, 2);
    // Past the gap the fields move by four bytes: Attr from 20 to 24, ValueX from 28 to 32,
    // SuffixLength from 48 to 52.
    oldText.At<std::int16_t>(14, 1).At(16, 9.0f).At<std::uint32_t>(20, 0x2001).At<std::uint32_t>(24, 1);
    oldText.At(28, 3.0).At(36, 4.0).At<std::int32_t>(44, 2).At<std::int32_t>(48, 4);
    Bytes nowText(56);
    nowText.At<std::uint32_t>(0, 0x800002).At<std::uint32_t>(8, 20).At<std::int16_t>(12, 2);
    nowText.At<std::int16_t>(14, 1).At(16, 9.0).At<std::uint32_t>(24, 0x2001).At<std::uint32_t>(28, 1);
    nowText.At(32, 3.0).At(40, 4.0).At<std::int32_t>(48, 2).At<std::int32_t>(52, 4);
    EXPECT_EQ(Translated(qoDimTranslateTextAttr, oldText), nowText.Get());

    // The mark text: its embedded text is rewritten to version 20 too.
    Bytes oldMark(76);
    std::memcpy(const_cast<std::uint8_t*>(oldMark.Get().data()), oldText.Get().data(), 52);
    // The old record is the 52-byte text, a version word at 52, the point at 56 and the ID at 72.
    // That version word stays 0 here, and the result must still carry 20 at 56.
    oldMark.At(56, -1.0).At(64, 2.0).At<std::int32_t>(72, 3);
    Bytes nowMark(80);
    std::memcpy(const_cast<std::uint8_t*>(nowMark.Get().data()), nowText.Get().data(), 56);
    nowMark.At<std::uint32_t>(56, 20).At(60, -1.0).At(68, 2.0).At<std::int32_t>(76, 3);
    EXPECT_EQ(Translated(qoDimTranslateMarkTextAttr, oldMark), nowMark.Get());
    EXPECT_EQ(Translated(qoDimTranslateMarkTextAttr, Bytes(75)),
              Bytes(80).At<std::uint32_t>(0, 0x08000000).At<std::uint32_t>(8, 20).At<std::uint32_t>(56, 20).Get());

    Bytes oldTip(56);
    oldTip.At<std::uint32_t>(0, 1).At<std::uint32_t>(8, 10).At<std::int32_t>(12, 2).At<std::int32_t>(16, 1);
    // Both versions are 56 bytes long, so the version word alone tells them apart. The flags and
    // sizes are nonzero on purpose: copying the old block whole would carry them over and fail.
    oldTip.At(20, 1.5).At(28, 1.0).At<std::uint32_t>(36, 3).At(40, 7.0).At(48, 7.0);
    Bytes nowTip(56);
    nowTip.At<std::uint32_t>(0, 1).At<std::uint32_t>(8, 20).At<std::int32_t>(12, 2).At<std::int32_t>(16, 1);
    nowTip.At(20, 1.5).At(28, 1.0);  // the size fields start empty
    EXPECT_EQ(Translated(qoDimTranslateTipArrowAttr, oldTip), nowTip.Get());
    Bytes oldLead(96);
    oldLead.At<std::uint32_t>(0, 0x10).At<std::int32_t>(8, 10).At<std::int32_t>(12, 1).At<std::int32_t>(16, -1);
    for (int i = 0; i < 8; ++i) oldLead.At(20 + 8 * i, 1.0 + i);
    // The first 84 bytes keep their places. The floats at 84, 88 and 92 become doubles at 84, 92
    // and 100.
    oldLead.At(84, 6.0f).At(88, 2.0f).At(92, 1.0f);
    Bytes nowLead(108);
    nowLead.At<std::uint32_t>(0, 0x10).At<std::int32_t>(8, 20).At<std::int32_t>(12, 1).At<std::int32_t>(16, -1);
    for (int i = 0; i < 8; ++i) nowLead.At(20 + 8 * i, 1.0 + i);
    nowLead.At(84, 6.0).At(92, 2.0).At(100, 1.0);
    EXPECT_EQ(Translated(qoDimTranslateSRLeaderAttr, oldLead), nowLead.Get());

    DimTextAttr untouched{};
    // The input is the expected result of the rewrite above, so this also shows that rewriting a
    // block a second time does nothing.
    EXPECT_EQ(qoDimTranslateTextAttr(nowText.Get().data(), 56, &untouched), 0);
}

TEST(DimRecords, VersionTenAttributesInTheirOlderForms) {
    DimSettingsHead head{};
    // The older form has a one-byte colour, so ColorNo must come out as 9. Taken as the current
    // 16-bit word at offset 1, the bytes 9 and 1 would give 0x0109, or 265.
    const std::uint8_t text[8] = {2, 9, 1, 2, 1, 3, 1, 0xEE};
    // The same for the line: the colour is byte 1 alone, 200, where a 16-bit reading of 200 and 3
    // would give 968. The EE bytes are filler behind the older fields.
    const std::uint8_t line[8] = {1, 200, 3, 4, 5, 0xEE, 0xEE, 0xEE};
    // Raw bytes are copied over the members because the struct describes only the current layout.
    std::memcpy(&head.CharInfo.Attr, text, 8);
    std::memcpy(&head.LineAttr, line, 8);
    // Fatal on failure, since the members checked below mean nothing unless the rewrite took
    // place. Version is still 0 at this call, and 1 is expected all the same.
    ASSERT_EQ(qoDimTranslateSettingsAttr(&head), 1);
    EXPECT_EQ(head.CharInfo.Attr.ColorNo, 9);
    EXPECT_EQ(head.CharInfo.Attr.Hbase, 2);
    EXPECT_EQ(head.CharInfo.Attr.FontNo, 3);
    EXPECT_EQ(head.LineAttr.ColorNo, 200);
    EXPECT_EQ(head.LineAttr.Tipe, 5);
}

}  // namespace
