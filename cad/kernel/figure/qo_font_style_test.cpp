/*
 * Checks single styles first, then the table that numbers them, and last the option bits. Styles
 * are built by one helper through the public setters, so each one has had its face looked up in
 * the installed fonts. The table tests follow entries through adding, replacing, removing,
 * swapping and copying. The archive tests read byte blocks and compare the resulting table, the
 * bytes written back or the exception raised. The face tests expect the Japanese faces and Arial
 * to be found by the font lookup.
 */
#include "cad/kernel/figure/qo_font_style.h"

#include <gtest/gtest.h>

#include <string>

#include "cad/kernel/figure/qo_table_testing.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/archive_testing.h"

namespace {

using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;
using platform::mfc::testing::Load;
using platform::mfc::testing::Store;

// SetFlags replaces the whole flag word, so bits without a letter, such as kUsed, can be passed as
// well.
CQoFontStyle Style(const char* face, std::uint32_t flags = 0, std::uint16_t codePage = 0,
                   const char* name = "") {
    CQoFontStyle style;
    style.SetName(name);
    style.SetFaceName(face);
    style.SetFlags(flags);
    style.SetCodePage(codePage);
    return style;
}

TEST(FontStyle, InstalledAndMissingFaces) {
    const CQoFontStyle gothic = Style("ＭＳ ゴシック");
    EXPECT_EQ(gothic.IsValid(), 1);
    EXPECT_EQ(gothic.IsTrueType(), 1);
    EXPECT_EQ(gothic.GetCharSet(), SHIFTJIS_CHARSET);
    EXPECT_EQ(gothic.IsVertical(), 0);
    // The name comes from the font found and not from the stored face, which shows that the lookup
    // filled the LOGFONTA.
    EXPECT_STREQ(gothic.GetSystemFont().lfFaceName, "ＭＳ ゴシック");

    const CQoFontStyle vertical = Style("@ＭＳ 明朝");
    EXPECT_EQ(vertical.IsValid(), 1);
    EXPECT_EQ(vertical.IsVertical(), 1);

    const CQoFontStyle arial = Style("Arial");
    EXPECT_EQ(arial.IsValid(), 1);
    EXPECT_EQ(arial.GetCharSet(), ANSI_CHARSET);
    // Exactly one of the two pitch bits is expected, whichever the installed font reports.
    EXPECT_EQ(arial.IsVariablePitch() + arial.IsFixedPitch(), 1);

    // Nothing matches this face, so the kept font stays zeroed and the character set and both
    // pitch answers are 0.
    const CQoFontStyle missing = Style("@存在しない書体");
    EXPECT_EQ(missing.IsValid(), 0);
    EXPECT_EQ(missing.GetCharSet(), 0u);
    EXPECT_EQ(missing.IsFixedPitch(), 0);
    EXPECT_EQ(missing.IsVariablePitch(), 0);
    EXPECT_EQ(missing.IsVertical(), 1);  // from the stored face
    EXPECT_STREQ(CQoFontStyle::GetSubFaceName(missing.GetFaceName()), "@ＭＳ ゴシック");
    // One "@" with nothing after it is no vertical face, and null is accepted too. Both get the
    // horizontal substitute.
    EXPECT_STREQ(CQoFontStyle::GetSubFaceName("@"), "ＭＳ ゴシック");
    EXPECT_STREQ(CQoFontStyle::GetSubFaceName(nullptr), "ＭＳ ゴシック");

    // The stored 1252 is hidden by the fixed 932 of the stroke font, while Arial below reports its
    // stored 0.
    const CQoFontStyle vector = Style("", 0, 1252);
    EXPECT_EQ(vector.IsValid(), 1);
    EXPECT_EQ(vector.IsTrueType(), 0);
    EXPECT_EQ(vector.GetCodePage(), 932);
    EXPECT_EQ(vector.IsVertical(), 0);
    EXPECT_EQ(arial.GetCodePage(), 0);
}

TEST(FontStyle, MultibyteFaces) {
    CQoFontStyle gothic = Style("ＭＳ ゴシック");
    EXPECT_EQ(gothic.IsMBCSFont(), 1);
    CQoFontStyle arial = Style("Arial");
    EXPECT_EQ(arial.IsMBCSFont(), 0);
    // Arial's set is 0, yet it is not among the listed faces, so the question must leave the set
    // unchanged.
    EXPECT_EQ(arial.GetCharSet(), 0u);
}

TEST(FontStyle, DisplayNames) {
    using namespace std::string_literals;
    // Parts is a bit mask: 7 joins face, letters and language, 2 gives the letters alone without a
    // leading space, and 0 gives the name that was set. A code page of 0 adds no language.
    struct Case {
        const char* face;
        std::uint32_t flags;
        std::uint16_t codePage;
        int parts;
        std::string name;
    } cases[] = {
        {"", 0, 0, 3, "(Vector)"},
        {"", CQoFontStyle::kUnderLine, 0, 3, "(Vector) U"},
        {"", CQoFontStyle::kUnderLine, 0, 2, "U"},
        {"ＭＳ 明朝", CQoFontStyle::kBold | CQoFontStyle::kItalic, 932, 7,
         "ＭＳ 明朝 B\xA5I Japanese"},
        {"ＭＳ 明朝", CQoFontStyle::kBold | CQoFontStyle::kItalic, 932, 3, "ＭＳ 明朝 B\xA5I"},
        {"Arial", 0x0F0F | CQoFontStyle::kUsed | CQoFontStyle::kShiftJIS, 0, 3,
         "Arial B\xA5I\xA5U\xA5O\xA5W\xA5S\xA5"
         "D"},
        {"Arial", 0, 1252, 4, "English"},
        {"Arial", 0, 0, 4, ""},
        {"Arial", CQoFontStyle::kBold, 0, 0, "表示名"},
    };
    // The flags 0x0F0F cover bits 0 to 3 and 8 to 11, which is eight options but seven letters,
    // because kShiftJIS has none.
    for (const Case& c : cases)
        EXPECT_EQ(Style(c.face, c.flags, c.codePage, "表示名").GetName(c.parts).str(), c.name)
            << c.name;
}

// The table is searched by display name without building it: every option set of each
// face must match its own built name and nothing next to it.
TEST(FontStyle, DisplayNameMatchesOnlyTheBuiltName) {
    // Listed in the order in which the letters are written.
    const std::uint32_t letters[] = {CQoFontStyle::kBold,  CQoFontStyle::kItalic,     CQoFontStyle::kUnderLine,
                                     CQoFontStyle::kStrikeOut, CQoFontStyle::kTwice, CQoFontStyle::kTwiceSpace,
                                     CQoFontStyle::kDetailed};
    // The face "(Vector)" builds the same names as the empty face, so both ways of taking the
    // face's length are tried on one text.
    for (const char* face : {"", "Arial", "ＭＳ ゴシック", "(Vector)"}) {
        // Seven letters give 128 sets. Set 5 has bits 0 and 2, thus bold and underline, and Arial
        // becomes "Arial B\xA5U".
        for (unsigned set = 0; set < 128; ++set) {
            // These two have no letter and are on in every round, so a name that reacted to them
            // would fail.
            std::uint32_t flags = CQoFontStyle::kUsed | CQoFontStyle::kShiftJIS;
            for (int k = 0; k < 7; ++k)
                if (set & (1u << k)) flags |= letters[k];
            const CQoFontStyle style = Style(face, flags, 932);
            const std::string name = style.GetName(3).str();
            EXPECT_TRUE(style.HasDisplayName(name.c_str())) << name;
            // The near names are one byte short, or have a trailing space, a letter without
            // separator, a surplus option or a leading space. The empty string must fail as well.
            for (const std::string& near : {name.substr(0, name.size() - 1), name + " ", name + "B",
                                            name + "\xA5" "B", std::string(" ") + name, std::string()}) {
                EXPECT_FALSE(style.HasDisplayName(near.c_str())) << name << " | " << near;
            }
            std::string other = name;
            // Changes the last byte alone, for example B to C, so the length stays right and just
            // the final comparison can tell.
            other[other.size() - 1] ^= 1;
            EXPECT_FALSE(style.HasDisplayName(other.c_str())) << name;
        }
    }
}

TEST(FontStyle, EqualityIgnoresTheName) {
    EXPECT_TRUE(Style("Arial", 1, 0, "a") == Style("Arial", 1, 0, "b"));
    // The stored code pages differ, but equality asks GetCodePage, which gives 932 for both.
    EXPECT_TRUE(Style("", 0, 0) == Style("", 0, 1252));  // both the stroke font, 932
    EXPECT_TRUE(Style("Arial", 1) != Style("Arial", 2));
    // With a real face the stored code page counts, so 0 and 932 differ.
    EXPECT_TRUE(Style("Arial") != Style("Arial", 0, 932));
    EXPECT_TRUE(Style("Arial") != Style("ＭＳ 明朝"));
}

TEST(FontStyleCtrl, NumbersAndLookup) {
    CQoFontStyleCtrl ctrl;
    EXPECT_EQ(ctrl.Add(Style(""), 0), 0);
    // Number 0 is in use, so -1 receives 1. The result is the index, which here happens to equal
    // the number.
    EXPECT_EQ(ctrl.Add(Style("Arial", 0, 0, "本文"), -1), 1);
    EXPECT_EQ(ctrl[1].GetStyleNo(), 1);
    EXPECT_EQ(ctrl.Add(Style("Arial", CQoFontStyle::kBold), 1), -1);  // number taken
    // 300 is above the range and is treated like -1. A second "Arial" is accepted because the
    // number alone has to be unique.
    EXPECT_EQ(ctrl.Add(Style("Arial"), 300), 2);                      // no name test
    EXPECT_EQ(ctrl[2].GetStyleNo(), 2);
    EXPECT_EQ(ctrl.GetIndex("(Vector)"), 0);
    EXPECT_EQ(ctrl.GetIndex("Arial"), 1);
    // This is the style's own name, which the search by display name does not look at.
    EXPECT_EQ(ctrl.GetIndex("本文"), -1);
    EXPECT_EQ(ctrl.GetIndex(2), 2);
    EXPECT_EQ(ctrl.GetStyle(std::uint16_t{7}), nullptr);
    EXPECT_EQ(ctrl[0].IsReserved(), 1);
    EXPECT_EQ(ctrl.SetStyle(2, Style("ＭＳ ゴシック", CQoFontStyle::kItalic)), 1);
    // The style passed in has number 0, but the entry has to keep the 2 it is filed under.
    EXPECT_EQ(ctrl[2].GetStyleNo(), 2);
    EXPECT_EQ(ctrl[2].IsValid(), 1);
    EXPECT_EQ(ctrl.SetStyle(9, Style("")), 0);
    // Frees number 1 and moves the entry numbered 2 to index 1. From here on, numbers and indexes
    // no longer agree.
    EXPECT_EQ(ctrl.Remove(1), 1);
    // The freed number 1 is handed out again, while the entry goes to the end at index 2.
    EXPECT_EQ(ctrl.Add(Style("Courier"), -1), 2);
    EXPECT_EQ(ctrl[2].GetStyleNo(), 1);
    EXPECT_THROW(ctrl[3], CInvalidArgException);
    CQoFontStyleCtrl copy(ctrl);
    EXPECT_EQ(copy.GetCount(), 3);
    // The copy keeps numbers and positions, so number 1 is again at index 2 and not renumbered.
    EXPECT_EQ(copy.GetIndex(1), 2);
    // A style is found by its number wherever it sits: at its own index or not, past the
    // end of the table, or moved by a swap.
    EXPECT_EQ(ctrl.Add(Style("Tahoma"), 9), 3);
    // Puts number 9 at index 0 and number 0 at index 3. Number 9 is also past the table's size of
    // 4, so it can't be found by using it as an index.
    EXPECT_EQ(ctrl.Swap(0, 3), 1);
    const struct {
        std::uint16_t number;
        int index;
    } found[] = {{1, 2}, {2, 1}, {9, 0}, {0, 3}};
    for (const auto& f : found) EXPECT_EQ(ctrl.GetStyle(f.number), ctrl.GetAt(f.index)) << f.number;
    // Index 3 is occupied, but by number 0. An answer other than null would mean that the index
    // was taken for a number.
    EXPECT_EQ(ctrl.GetStyle(std::uint16_t{3}), nullptr);
}

// "(Vector)" under 0 (version 2, name "標準") and Arial bold under 5 with code page 1252.
const char* const kBlock =
    "0F 40466F6E745374796C654374726C40 01000000 02000000"
    "0B 40466F6E745374796C6540 02000000 04 9557 8F80 00 0000 00000000 0000"
    "0000000000000000000000000000"
    "0B 40466F6E745374796C6540 02000000 00 05 417269616C 0500 01000000 E404"
    "0000000000000000000000000000";

// The bytes can come back unchanged because the records are of version 2, the version that is
// written. Numbers 0 and 5 also show that gaps between numbers survive.
TEST(FontStyleCtrl, BlockRoundTripsByteForByte) {
    const Bytes bytes = HexBytes(kBlock);
    CQoFontStyleCtrl ctrl;
    Load(bytes, [&](CArchive& ar) { ctrl.Serialize(ar); });
    ASSERT_EQ(ctrl.GetCount(), 2);
    EXPECT_EQ(ctrl[0].GetName(0).str(), "標準");
    EXPECT_EQ(ctrl[1].GetName(3).str(), "Arial B");
    EXPECT_EQ(ctrl[1].GetStyleNo(), 5);
    EXPECT_EQ(ctrl[1].IsValid(), 1);  // looked up when entered
    EXPECT_EQ(Store([&](CArchive& ar) { ctrl.Serialize(ar); }), bytes);
}

TEST(FontStyleCtrl, OlderRecordsAndRepeatedNumbers) {
    // Version 1 records carry no name; the second repeats number 3, the third asks 400.
    const Bytes bytes = HexBytes(
        "0F 40466F6E745374796C654374726C40 01000000 03000000"
        "0B 40466F6E745374796C6540 01000000 05 417269616C 0300 00000000 0000"
        "0000000000000000000000000000"
        "0B 40466F6E745374796C6540 01000000 00 0300 00000000 0000"
        "0000000000000000000000000000"
        "0B 40466F6E745374796C6540 01000000 00 9001 00000000 0000"
        "0000000000000000000000000000");
    // The repeated 3 is dropped without failing the block, so three records leave two entries.
    CQoFontStyleCtrl ctrl;
    Load(bytes, [&](CArchive& ar) { ctrl.Serialize(ar); });
    ASSERT_EQ(ctrl.GetCount(), 2);
    // A record without a name must give an empty one.
    EXPECT_EQ(ctrl[0].GetName(0).str(), "");
    EXPECT_STREQ(ctrl[0].GetFaceName(), "Arial");
    // Just 3 is in use at that point, so the number above the range ends up as 0.
    EXPECT_EQ(ctrl[1].GetStyleNo(), 0);  // a free number for 400
}

TEST(FontStyleCtrl, DamagedBlocksFail) {
    const Bytes good = HexBytes(kBlock);
    // A wrong tag is reported as badIndex, an unsupported version as badSchema and a block that
    // ends early as endOfFile, for the table and for a record in it. The first function gives the
    // table an entry beforehand, the second counts what it holds.
    qo_table_testing::ExpectDamageFails<CQoFontStyleCtrl>(
        good,
        {
            {3, 'X', CArchiveException::badIndex},
            {16, 2, CArchiveException::badSchema},
            {26, 'X', CArchiveException::badIndex},
            {36, 3, CArchiveException::badSchema},
            {good.size() - 3, -1, CArchiveException::endOfFile},
        },
        21, [](CQoFontStyleCtrl& t) { t.Add(Style(""), 0); },
        [](const CQoFontStyleCtrl& t) { return t.GetCount(); });
}

}  // namespace

namespace {

TEST(FontStyleFlags, EachOptionSetsItsOwnBitAndCarriesTheOthers) {
    using Set = void (CQoFontStyle::*)(int);
    using Is = int (CQoFontStyle::*)() const;
    // The bits are written out as shifts and not taken from the enum, so a changed enum value
    // shows up here.
    const struct {
        Set set;
        Is is;
        std::uint32_t bit;
    } options[] = {
        {&CQoFontStyle::SetBold, &CQoFontStyle::IsBold, 1u << 0},
        {&CQoFontStyle::SetItalic, &CQoFontStyle::IsItalic, 1u << 1},
        {&CQoFontStyle::SetUnderLine, &CQoFontStyle::IsUnderLine, 1u << 2},
        {&CQoFontStyle::SetStrikeOut, &CQoFontStyle::IsStrikeOut, 1u << 3},
        {&CQoFontStyle::SetTwice, &CQoFontStyle::IsTwice, 1u << 8},
        {&CQoFontStyle::SetShiftJIS, &CQoFontStyle::IsShiftJIS, 1u << 9},
        {&CQoFontStyle::SetTwiceSpace, &CQoFontStyle::IsTwiceSpace, 1u << 10},
        {&CQoFontStyle::SetDetailed, &CQoFontStyle::IsDetailed, 1u << 11},
        {&CQoFontStyle::SetUsed, &CQoFontStyle::IsUsed, 1u << 12},
    };
    // Bits 4 and 31 must survive both setting and clearing, since files may carry them.
    const std::uint32_t unknown = 0x80000010u;  // bits no option names
    for (const auto& o : options) {
        // A fresh style for each option, so no bit is left from the round before.
        CQoFontStyle style;
        style.SetFlags(unknown);
        (style.*o.set)(1);
        EXPECT_EQ(style.GetFlags(), unknown | o.bit) << o.bit;
        EXPECT_EQ((style.*o.is)(), 1) << o.bit;
        (style.*o.set)(0);
        // Clearing has to remove the option's bit and nothing else.
        EXPECT_EQ(style.GetFlags(), unknown) << o.bit;
        EXPECT_EQ((style.*o.is)(), 0) << o.bit;
    }
}

}  // namespace
