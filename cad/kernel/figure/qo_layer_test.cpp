/*
 * Checks layers, name filters and the layer table that holds both, from single setters up to whole
 * stored blocks. Two small helpers build named layers and pattern filters; the table tests then
 * add, move, remove and copy them and look at numbers, indexes, the active entry and the filters'
 * optional layers after each change. The storage tests pass hand-written bytes through Serialize
 * and compare what is stored again byte for byte, and a last one rebuilds optional layers from a
 * separate extra-data block. String literals have to be compiled to Shift-JIS, since names are
 * compared with stored bytes and with characters whose second byte is 0x5C.
 */
#include "cad/kernel/figure/qo_layer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_table_testing.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/archive_testing.h"

namespace {

using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;
using platform::mfc::testing::Load;
using platform::mfc::testing::Store;

// Sets the name alone, so the tests see the defaults of every other field. The number is not
// chosen here: it comes from the second argument of the table's Add.
CQoLayer Layer(const char* name) {
    CQoLayer layer;
    layer.SetName(name);
    return layer;
}

// Every filter built here has the same name "f", so a search by name can only tell them apart by
// position; the pattern is what differs.
CQoFilter Filter(const char* pattern) {
    CQoFilter filter;
    filter.SetName("f");
    filter.SetFilterString(pattern);
    return filter;
}

TEST(Layer, FieldsAndScales) {
    CQoLayer layer = Layer("壁");
    // An empty name is refused and the old one kept, while an empty comment is a valid value and
    // only a null one is refused.
    EXPECT_EQ(layer.SetName(""), 0);
    EXPECT_STREQ(layer.GetName(), "壁");
    EXPECT_EQ(layer.SetComment(""), 1);
    EXPECT_EQ(layer.SetComment(nullptr), 0);
    EXPECT_EQ(layer.GetCondition(), 2);
    // 9 is out of range and leaves the default 2 in place instead of being clamped.
    layer.SetCondition(9);
    EXPECT_EQ(layer.GetCondition(), 2);
    // Condition 1 is the visible but not enabled state, and the print flag does not depend on it.
    layer.SetCondition(1);
    EXPECT_EQ(layer.IsVisible(), 1);
    EXPECT_EQ(layer.IsEnabled(), 0);
    EXPECT_EQ(layer.IsPrint(), 1);

    // A zero in the first pair is refused. Of 1, 50, 1, 20 only the first pair counts while the
    // axes share a scale: y is 1/50 and the fourth number reads back as 50.
    EXPECT_EQ(layer.SetScale(0, 5, 1, 1), 0);
    EXPECT_EQ(layer.SetScale(1, 50, 1, 20), 1);
    int a, b, c, d;
    QoLayerScale s = layer.GetScale(&a, &b, &c, &d);
    EXPECT_DOUBLE_EQ(s.y, 1.0 / 50);
    EXPECT_EQ(d, 50);
    // With separate axes the same four numbers give y its own 1/20. They are set again after the
    // switch, so the test does not ask whether the earlier 20 was remembered.
    layer.SetScaleXY(1);
    // The flag getters return the bit itself, not 1, so callers may test them for nonzero but not
    // compare them with 1.
    EXPECT_EQ(layer.IsScaleXY(), 0x10u);
    layer.SetScale(1, 50, 1, 20);
    s = layer.GetScale(&a, &b, &c, &d);
    EXPECT_DOUBLE_EQ(s.y, 1.0 / 20);
    EXPECT_EQ(d, 20);

    layer.SetUsed(1);
    // SetUsed(1) counts uses as well as setting the flag, so a second call raises the count to 2
    // and leaves the bit as it was.
    layer.SetUsed(1);
    EXPECT_EQ(layer.IsUsed(), 0x1000u);
    EXPECT_EQ(layer.GetUsedCount(), 2u);
    layer.SetRulePen(3);
    EXPECT_EQ(layer.IsRulePen(), 0);  // a value sets no rule bit
}

// Add returns the index of the new layer or -1, and a number of -1 asks for the lowest free one.
// Index and number agree only until the first removal or explicitly chosen number.
TEST(LayerCtrl, ExactNamesAndAutomaticNumbers) {
    CQoLayerCtrl ctrl;
    EXPECT_EQ(ctrl.GetMaxNo(), -1);
    EXPECT_EQ(ctrl.GetLayer(-1), nullptr);
    EXPECT_EQ(ctrl.Add(Layer("標準"), 0), 0);
    EXPECT_EQ(ctrl.GetActive(), 0);
    // Names that differ in letter case, trailing blanks, or hold trail bytes 0x5C, half-width
    // "･" and private-use characters are names of their own.
    const char* names[] = {"Wall", "wall", "Wall ",    "表",   "ソ",
                           "能",   "\xA5", "\xF0\x40", "表示", "ソ\\"};
    for (const char* n : names) EXPECT_GE(ctrl.Add(Layer(n), -1), 0) << n;
    // The name alone decides here: 500 is free, yet the second "Wall" is refused.
    EXPECT_EQ(ctrl.Add(Layer("Wall"), 500), -1);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(ctrl[i].GetNo(), i);
    for (const char* n : names) EXPECT_STREQ(ctrl.GetLayer(n)->GetName(), n);
    EXPECT_EQ(ctrl.GetIndex("WALL"), -1);
    EXPECT_EQ(ctrl.GetIndex("表 "), -1);

    // 0xFFFF and anything above it cannot be a layer's number, so both calls fall back to the
    // lowest free one: "a" gets 11 and "b" gets 12. A usable number that is already taken, such as
    // 5 below, is refused instead.
    EXPECT_EQ(ctrl.Add(Layer("a"), 0xFFFF), 11);
    EXPECT_EQ(ctrl.Add(Layer("b"), 70000), 12);
    EXPECT_EQ(ctrl[12].GetNo(), 12);
    EXPECT_EQ(ctrl.Add(Layer("c"), 5), -1);
    EXPECT_EQ(ctrl.Add(Layer("c"), 100), 13);
    EXPECT_EQ(ctrl.GetMaxNo(), 100);
    // Number 7 becomes a gap and 13 layers remain, so "d" lands at index 13 with number 7. The
    // next free number is then 13, below the 100 given to "c", so automatic numbers fill gaps and
    // do not continue from the maximum.
    EXPECT_EQ(ctrl.Remove(ctrl.GetIndex(7)), 1);
    EXPECT_EQ(ctrl.Add(Layer("d"), -1), 13);
    EXPECT_EQ(ctrl[13].GetNo(), 7);
    EXPECT_EQ(ctrl.Add(Layer("e"), -1), 14);
    EXPECT_EQ(ctrl[14].GetNo(), 13);
    EXPECT_THROW(ctrl[15], CInvalidArgException);
}

// The active layer is kept as an index, while GetActive and SetActive speak in layer numbers.
// Reordering therefore changes which layer is active without any call to set it.
TEST(LayerCtrl, ActiveLayerAndReordering) {
    CQoLayerCtrl ctrl;
    for (const char* n : {"a", "b", "c", "d"}) ctrl.Add(Layer(n), -1);
    EXPECT_EQ(ctrl.SetActiveIndex(3), 1);
    EXPECT_EQ(ctrl.IsActive(3), 1);
    EXPECT_EQ(ctrl.SetActiveIndex(4), 0);
    EXPECT_EQ(ctrl.Move(0, 9), 1);  // clamped to the end
    EXPECT_STREQ(ctrl[3].GetName(), "a");
    EXPECT_STREQ(ctrl[0].GetName(), "b");
    EXPECT_EQ(ctrl.GetActive(), 0);  // the index stays, the layer under it changed
    EXPECT_EQ(ctrl.Swap(0, 1), 1);
    EXPECT_STREQ(ctrl[0].GetName(), "c");
    // Unlike Move, which clamps its target, Swap throws for an index outside the table.
    EXPECT_THROW(ctrl.Swap(0, 4), CInvalidArgException);
    // The removed layer was both active and last, so nothing can move into its place and no layer
    // is active.
    EXPECT_EQ(ctrl.Remove(3), 1);
    EXPECT_EQ(ctrl.GetActiveIndex(), -1);
    // The order is now "c", "b", "d" with numbers 2, 1, 3, so number 2 selects index 0. Removing
    // that index brings "b", number 1, under the active index.
    EXPECT_EQ(ctrl.SetActive(2), 1);
    EXPECT_EQ(ctrl.Remove(0), 1);
    EXPECT_EQ(ctrl.GetActiveIndex(), 0);  // the layer that moved into its place
    EXPECT_EQ(ctrl.GetActive(), 1);
    EXPECT_EQ(ctrl.SetLayer(1, Layer("x")), 1);
    EXPECT_EQ(ctrl.GetLayer(1)->GetNo(), 1);
    EXPECT_EQ(ctrl.SetLayer(9, Layer("y")), 0);
}

// Look-ups by number made between changes answer as the table stands after each change.
TEST(LayerCtrl, NumberLookupsFollowEveryChange) {
    CQoLayerCtrl ctrl;
    for (const char* n : {"a", "b", "c", "d", "e"}) ctrl.Add(Layer(n), -1);
    // Number 3 sits at index 0 and number 0 at index 1, so a look-up that confused the two, or
    // kept answers from the table before the copy or the read, would show.
    CQoLayerCtrl other;
    other.Add(Layer("x"), 3);
    other.Add(Layer("y"), 0);
    const Bytes stored = Store([&](CArchive& ar) { other.Serialize(ar); });
    // The steps run in this order on one table, each starting from what the one before left.
    // Inserting or moving a step changes the input of all those after it.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"start", [] {}},
        {"move", [&] { ctrl.Move(0, 3); }},
        {"swap", [&] { ctrl.Swap(1, 4); }},
        {"remove", [&] { ctrl.Remove(2); }},
        {"add", [&] { ctrl.Add(Layer("f"), 6); }},
        {"copy", [&] { ctrl.Copy(other, 0x2); }},
        {"add again", [&] { ctrl.Add(Layer("g"), 1); }},
        {"read", [&] { Load(stored, [&](CArchive& ar) { ctrl.Serialize(ar); }); }},
        {"remove all", [&] { ctrl.Remove(-1); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        // The range goes past the numbers in use: 5 and 7 belong to no layer in any step, so
        // misses are checked as well as hits.
        for (int no = 0; no <= 7; ++no) {
            // The expected index comes from a plain scan by position, which does not use the
            // look-up under test. For an absent number it stays -1, and GetAt(-1) must then give
            // the same pointer as GetLayer.
            int want = -1;
            for (int i = 0; i < ctrl.GetCount(); ++i)
                if (ctrl.GetAt(i)->GetNo() == no) want = i;
            EXPECT_EQ(ctrl.GetIndex(no), want) << name << ", layer " << no;
            EXPECT_EQ(ctrl.GetLayer(no), ctrl.GetAt(want)) << name << ", layer " << no;
        }
    }
    EXPECT_EQ(ctrl.GetIndex(70000), -1);
}

// "*" takes any run, even an empty one, and "?" exactly one character. A pattern without wildcards
// also selects a name that repeats it whole: "ABC" selects "ABCABC", and "A" selects "AAA" but not
// "AB". A literal part is not tried again further on: in "*AA?C" against "AAAZC", "AA" is taken at
// the start, "?" takes the third "A", and "C" then meets "Z". Stored filters depend on these
// results, odd ones like "**" included.
TEST(Filter, NamePatterns) {
    struct Case {
        const char* pattern;
        const char* name;
        int selected;
    } cases[] = {
        {"*", "", 1},
        {"*", "ABC", 1},
        {"", "A", 0},
        {"A*", "A", 1},
        {"A*", "ABC", 1},
        {"A*", "BA", 0},
        {"*B", "B", 1},
        {"*B", "AB", 1},
        {"*B", "BA", 0},
        {"A*B", "AB", 1},
        {"A*B", "AXB", 1},
        {"A*B", "ABAB", 1},
        {"A?C", "ABC", 1},
        {"A?C", "AC", 0},
        {"A?C", "ABBC", 0},
        {"A", "A", 1},
        {"A", "AA", 1},
        {"A", "AAA", 1},
        {"A", "AB", 0},
        {"A", "BA", 0},
        {"ABC", "ABCABC", 1},
        {"*AA?C", "AAZC", 1},
        {"*AA?C", "AAAZC", 0},
        {"**", "A", 0},
        {"A**B", "AXB", 1},
        {"??", "A", 0},
        {"??", "AB", 1},
        // Literal parts start on characters: the trail byte 0x5C of 表 and ソ is no "\".
        {"*\\*", "表", 0},
        {"*\\*", "ソ\\", 1},
        {"表*", "表示", 1},
        {"*示", "表示", 1},
        {"\xA5*",
         "\xA5"
         "A",
         1},
        {"*\xF0\x40", "A\xF0\x40", 1},
        {"?", "\xA5", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Filter(c.pattern).Filterring(c.name), c.selected) << c.pattern << " " << c.name;
    // A null name fails even "*", whereas the empty name in the first row passes it.
    EXPECT_EQ(Filter("*").Filterring(static_cast<const char*>(nullptr)), 0);
}

TEST(Filter, LayerTest) {
    CQoLayer plain = Layer("壁");
    CQoFilter filter = Filter("壁");
    EXPECT_EQ(filter.Filterring(plain), 1);
    filter.SetReverse(1);
    EXPECT_EQ(filter.Filterring(plain), 0);
    EXPECT_EQ(filter.Filterring(Layer("床")), 1);
    EXPECT_EQ(Filter("").Filterring(plain), 0);
    // Reversing does not turn an empty pattern into one that selects everything: it selects
    // nothing either way.
    CQoFilter empty = Filter("");
    empty.SetReverse(1);
    EXPECT_EQ(empty.Filterring(plain), 0);

    // Optional layers are selected whatever the pattern says; reversed, they are not.
    CQoLayerCtrl ctrl;
    // The layer is taken from the table because a filter remembers optional layers by number, and
    // it is Add that gives this one its number 3.
    ctrl.Add(Layer("床"), 3);
    const CQoLayer& floor = ctrl[0];
    CQoFilter optional = Filter("壁");
    EXPECT_EQ(optional.AddOptionalLayer(floor), 1);
    EXPECT_EQ(optional.AddOptionalLayer(floor), 0);
    EXPECT_EQ(optional.Filterring(floor), 1);
    // The second argument 0 leaves the optional layers out of the test, so only the pattern "壁"
    // decides and "床" fails.
    EXPECT_EQ(optional.Filterring(floor, 0), 0);
    optional.SetReverse(1);
    // The pattern alone, reversed, would select "床". Being optional counts as a match before the
    // reversal, which turns it into a refusal.
    EXPECT_EQ(optional.Filterring(floor), 0);
}

// Criteria add to the pattern: with "*" every name passes, so each refusal below comes from the
// criterion being tried.
TEST(Filter, LayerCriteria) {
    CQoLayer scaled = Layer("L");
    scaled.SetScale(1, 100, 1, 1);
    // Both axes are 1/100 here too, so this layer differs from the first only in being marked as
    // having separate scales. Mode 1 refuses it for that and mode 2 accepts it.
    CQoLayer separate = scaled;
    separate.SetScaleXY(1);
    separate.SetScale(1, 100, 1, 100);
    CQoFilter byScale = Filter("*");
    byScale.SetScale(1);
    byScale.SetScaleValue(1, 100, 0, 0);
    EXPECT_EQ(byScale.Filterring(scaled), 1);
    EXPECT_EQ(byScale.Filterring(separate), 0);
    byScale.SetScale(2);
    EXPECT_EQ(byScale.Filterring(separate), 1);
    // A zero denominator is refused, while -1 is accepted as a numerator.
    EXPECT_EQ(byScale.SetScaleValue(1, 0, 1, 1), 0);
    EXPECT_EQ(byScale.SetScaleValue(-1, 50, 1, 1), 1);

    CQoLayer ruled = Layer("L");
    // The rule bit has to be set as well as the pen, because SetRulePen alone does not make the
    // pen a rule.
    ruled.SetRuleAttr(CQoLayer::kRulePen);
    ruled.SetRulePen(4);
    // For a layer with a pen rule, mode 0 ignores the rule, 1 refuses it, 2 accepts it whatever
    // the pen, and 3 also compares pens: 4 passes and 5 fails. An unknown mode such as 7 lets the
    // layer through.
    struct Case {
        int mode, pen, selected;
    } pens[] = {{0, 0, 1}, {1, 0, 0}, {2, 0, 1}, {3, 4, 1}, {3, 5, 0}, {7, 0, 1}};
    for (const Case& c : pens) {
        CQoFilter f = Filter("*");
        f.SetPen(c.mode, c.pen);
        EXPECT_EQ(f.Filterring(ruled), c.selected) << c.mode << " " << c.pen;
    }

    // Mode 2 wants the kind among the layer's rule kinds and mode 1 wants it absent. 0x8 meets
    // both, adding 0x40000 breaks the hatching condition, and 0x2 alone lacks the character kind.
    CQoFilter kinds = Filter("*");
    kinds.SetKind(CQoFilter::kChar, 2);
    kinds.SetKind(CQoFilter::kHatching, 1);
    EXPECT_EQ(kinds.Filterring(Layer("L")), 1);  // no rule kinds: every kind mode passes
    CQoLayer text = Layer("L");
    text.SetRuleElemType(0x8);
    EXPECT_EQ(kinds.Filterring(text), 1);
    text.SetRuleElemType(0x8 | 0x40000);
    EXPECT_EQ(kinds.Filterring(text), 0);
    text.SetRuleElemType(0x2);
    EXPECT_EQ(kinds.Filterring(text), 0);

    CQoFilter printed = Filter("*");
    printed.SetPrint(2);
    EXPECT_EQ(printed.Filterring(Layer("L")), 0);
    // Both criteria must hold: the print mode now passes, so the first refusal is due only to the
    // layer not being used.
    printed.SetUsed(1);
    printed.SetPrint(1);
    CQoLayer used = Layer("L");
    EXPECT_EQ(printed.Filterring(used), 0);
    used.SetUsed(1);
    EXPECT_EQ(printed.Filterring(used), 1);
}

// Filter "全て" ("*") and the layer "標準" under 0 with comment "c" and no named attributes.
const char* const kBlock =
    "0B 404C61796572437472 6C40 02000000 01000000 00000000"
    "08 4046696C74657240 02000000 04 9153 82C4 01 2A 00 00 00 00000000"
    "01000000 01000000 01000000 01000000"
    "00 0000000000 0000000000 0000000000 0000000000"
    "00000000000000000000 00 0000 00000000000000000000000000"
    "01000000 00000000"
    "07 404C6179657240 03000000 04 9557 8F80 0000 02000000 01000000"
    "01000000 01000000 01000000 01000000"
    "01 63 00000000 00000000 00000000 00000000 00000000 00000000"
    "00000000000000000000000000000000"
    "DATA"
    "00000000000000000000000000000000";

// Completes the block text with the bytes an empty attribute array stores, so the round trip does
// not fix that array's own layout here.
Bytes BlockBytes() {
    // The stored form of an empty named-attribute array, as the array writes it.
    const CQoDataArray none;
    const Bytes empty = Store([&](CArchive& ar) { const_cast<CQoDataArray&>(none).Serialize(ar); });
    std::string hex = kBlock;
    std::string data;
    for (std::uint8_t b : empty) {
        // Two hex digits and the terminating zero.
        char two[3];
        std::snprintf(two, sizeof two, "%02X", b);
        data += two;
    }
    // The marker must be gone before HexBytes runs, as it is not hex text; 4 is its length.
    hex.replace(hex.find("DATA"), 4, data);
    return HexBytes(hex);
}

TEST(LayerCtrl, BlockRoundTripsByteForByte) {
    const Bytes bytes = BlockBytes();
    CQoLayerCtrl ctrl;
    Load(bytes, [&](CArchive& ar) { ctrl.Serialize(ar); });
    ASSERT_EQ(ctrl.GetCount(), 1);
    ASSERT_EQ(ctrl.GetFilterCount(), 1);
    EXPECT_STREQ(ctrl[0].GetName(), "標準");
    EXPECT_STREQ(ctrl[0].GetComment(), "c");
    EXPECT_STREQ(ctrl.GetFilter(0)->GetName(), "全て");
    EXPECT_EQ(ctrl.GetActiveIndex(), 0);
    EXPECT_EQ(ctrl.GetActiveFilter(), 0);
    EXPECT_EQ(Store([&](CArchive& ar) { ctrl.Serialize(ar); }), bytes);

    // A layer with named attributes and rules comes back whole.
    CQoLayer rich = Layer("属性");
    // The value is passed with its length and without a terminator, so it is read back below
    // through the returned size.
    rich.SetAttr("SXF", "abc", 3);
    rich.SetRuleAttr(5);
    rich.SetRuleElemType(0x80000);
    ctrl.Add(rich, 40);
    const Bytes two = Store([&](CArchive& ar) { ctrl.Serialize(ar); });
    CQoLayerCtrl read;
    Load(two, [&](CArchive& ar) { read.Serialize(ar); });
    unsigned long size = 0;
    ASSERT_NE(read.GetLayer(40), nullptr);
    const auto* attr = static_cast<const char*>(read.GetLayer(40)->GetAttr("SXF", &size));
    ASSERT_NE(attr, nullptr);
    EXPECT_EQ(std::string(attr, size), "abc");
    EXPECT_EQ(read.GetLayer(40)->GetRuleElemType(), 0x80000u);
    // Storing the table that was read must repeat the bytes, which also covers fields not compared
    // one by one, such as the rule bits.
    EXPECT_EQ(Store([&](CArchive& ar) { read.Serialize(ar); }), two);
}

TEST(LayerCtrl, OlderRecords) {
    // Layer version 1 (16 reserved bytes after the scales, a 0 denominator) and filter
    // version 1 (16 bytes after the scales).
    const Bytes bytes = HexBytes(
        "0B 404C61796572437472 6C40 02000000 01000000 00000000"
        "08 4046696C74657240 01000000 01 46 01 2A 01 00 00 00000000"
        "01000000 01000000 01000000 01000000"
        "00000000000000000000000000000000"
        "01000000 00000000"
        "07 404C6179657240 01000000 01 41 0500 01000000 00000000"
        "01000000 00000000 02000000 03000000"
        "00000000000000000000000000000000");
    CQoLayerCtrl ctrl;
    Load(bytes, [&](CArchive& ar) { ctrl.Serialize(ar); });
    ASSERT_EQ(ctrl.GetCount(), 1);
    const CQoLayer& layer = ctrl[0];
    EXPECT_EQ(layer.GetNo(), 5);
    EXPECT_EQ(layer.GetCondition(), 1);
    EXPECT_EQ(layer.IsPrint(), 0);
    EXPECT_STREQ(layer.GetComment(), "");
    int a, b;
    // The stored pair is 1 and 0; the zero denominator comes back as 1, so an old record does not
    // bring a division by zero into the scale.
    layer.GetScale(&a, &b);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    const CQoFilter& filter = *ctrl.GetFilter(0);
    EXPECT_STREQ(filter.GetFilterString(), "*");
    EXPECT_EQ(filter.GetPrint(), 1);
    // Version 1 has no such fields, so they must come back as empty or 0.
    EXPECT_STREQ(filter.GetComment(), "");
    EXPECT_EQ(filter.GetNoTarget(), 0);
    EXPECT_EQ(filter.GetKind(CQoFilter::kPoint), 0);
}

TEST(LayerCtrl, DamagedBlocksFail) {
    const Bytes good = BlockBytes();
    // Each row gives an offset, the byte put there or -1 to cut the block off at that point, and
    // the expected cause. Offsets 1 and 26 lie in the tags of the table and the filter, 12 and 33
    // in the version numbers right after them.
    qo_table_testing::ExpectDamageFails<CQoLayerCtrl>(
        good,
        {
            {1, 'X', CArchiveException::badIndex},
            {12, 1, CArchiveException::badSchema},  // version 1 leaves the old layers
            {26, 'X', CArchiveException::badIndex},
            {33, 4, CArchiveException::badSchema},
            {60, -1, CArchiveException::endOfFile},
            {good.size() - 3, -1, CArchiveException::endOfFile},
        },
        20, [](CQoLayerCtrl& t) { t.Add(Layer("old"), -1); },
        [](const CQoLayerCtrl& t) { return t.GetCount(); });
    // The table's version is checked before its contents are dropped, so a refused block leaves
    // the old layer in place.
    CQoLayerCtrl kept;
    kept.Add(Layer("old"), -1);
    Bytes v1 = good;
    v1[12] = 1;
    EXPECT_THROW(Load(v1, [&](CArchive& ar) { kept.Serialize(ar); }), CArchiveException);
    EXPECT_EQ(kept.GetCount(), 1);
}

TEST(LayerCtrl, CopiesAndRemovalsReachTheFilters) {
    CQoLayerCtrl ctrl;
    ctrl.Add(Layer("標準"), 0);
    ctrl.Add(Layer("a"), 3);
    ctrl.Add(Layer("b"), 10);
    CQoFilter all = Filter("*");
    // Indexes 1 and 2 hold the layers numbered 3 and 10, and it is those numbers that
    // IsOptionalLayer is asked about below.
    all.AddOptionalLayer(ctrl[1]);
    all.AddOptionalLayer(ctrl[2]);
    ctrl.AddFilter(all);
    ctrl.AddFilter(Filter("a"));
    EXPECT_EQ(ctrl.SetActiveFilter(1), 1);
    // Index 2 is past the last filter; the refusal leaves filter 1 active, as the copy then shows.
    EXPECT_EQ(ctrl.SetActiveFilter(2), 0);
    CQoLayerCtrl copy(ctrl);
    EXPECT_EQ(copy.GetCount(), 3);
    EXPECT_EQ(copy.GetFilterCount(), 2);
    EXPECT_EQ(copy.GetActiveFilter(), 1);
    EXPECT_EQ(copy.GetFilter(0)->IsOptionalLayer(10), 1);
    // Removing a layer also takes its number out of the filters, otherwise a new layer given the
    // free number 3 would be optional at once. Number 10 must survive.
    EXPECT_EQ(ctrl.Remove(1), 1);
    EXPECT_EQ(ctrl.GetFilter(0)->IsOptionalLayer(3), 0);
    EXPECT_EQ(ctrl.GetFilter(0)->IsOptionalLayer(10), 1);
    EXPECT_EQ(ctrl.MoveFilter(1, 0), 1);
    EXPECT_STREQ(ctrl.GetFilter(0)->GetFilterString(), "a");
    // Both filters are named "f", and the first in order is found.
    EXPECT_EQ(ctrl.GetFilterIndex("f"), 0);
    EXPECT_EQ(ctrl.Remove(-1), 1);
    // The filter with the optional layers moved to index 1 before all layers were removed.
    EXPECT_EQ(ctrl.GetFilter(1)->IsOptionalLayer(10), 0);
    // The copy holds optional sets of its own, so the removals from the source do not reach it.
    EXPECT_EQ(copy.GetFilter(0)->IsOptionalLayer(3), 1);

    CQoLayerCtrl onlyFilters;
    onlyFilters.Copy(copy, 0x1);
    EXPECT_EQ(onlyFilters.GetCount(), 0);
    EXPECT_EQ(onlyFilters.GetFilterCount(), 2);
}

// The filter records carry no optional layers: a figure gets them back through the
// extra-data block and the link numbers the records store.
TEST(LayerCtrl, OptionalLayersComeBackThroughTheExtraData) {
    qo_table_testing::ExtraDataFig fig;
    CQoLayerCtrl ctrl(&fig);
    ctrl.Add(Layer("標準"), 0);
    ctrl.Add(Layer("a"), 3);
    ctrl.Add(Layer("b"), 10);
    ctrl.Add(Layer("c"), 40);
    // The layer numbers are chosen to test the bit words of the stored sets: 3 and 10 share the
    // first word as 0x408, 40 is bit 8 of the second word, 0x100, and 0 is the lowest bit.
    CQoFilter first = Filter("*");
    first.AddOptionalLayer(ctrl[1]);
    first.AddOptionalLayer(ctrl[2]);
    CQoFilter second = Filter("x");
    second.AddOptionalLayer(ctrl[3]);
    CQoFilter third = Filter("y");
    third.AddOptionalLayer(ctrl[0]);
    ctrl.AddFilter(first);
    ctrl.AddFilter(second);
    ctrl.AddFilter(third);
    ASSERT_EQ(ctrl.SaveExtraData(), 1);
    CQoExtraData* block = fig.extra.GetData("CQoLayerCtrl::ExFilterInfo");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->IsNoSave(), 0);
    // The count, then per filter its set: leading zero words, the word count, the words.
    const Bytes sets = HexBytes(
        "03000000"
        "00000000 0100 08040000"
        "01000000 0100 00010000"
        "00000000 0100 01000000");
    // The size is 48 bytes, because layer 40 counts with two words although its leading zero word
    // is stored only as a count. The sets fill just the first 34 bytes, and only those are
    // compared.
    ASSERT_EQ(block->GetSize(), 8u + 3 * 8 + 4 * (1 + 2 + 1));  // layer 40 needs two words
    const auto* stored = static_cast<const std::uint8_t*>(block->GetBasePtr());
    EXPECT_EQ(Bytes(stored, stored + sets.size()), sets);
    // The records are stored after SaveExtraData; their link numbers are what ties each filter to
    // its set when the figure is read.
    const Bytes layers = Store([&](CArchive& ar) { ctrl.Serialize(ar); });

    // A figure read back: the records first, then the sets by link number.
    CQoLayerCtrl read(&fig);
    Load(layers, [&](CArchive& ar) { read.Serialize(ar); });
    // The records alone bring no optional layers, only the link number 1 for the first filter.
    EXPECT_EQ(read.GetFilter(0)->IsOptionalLayer(3), 0);
    EXPECT_EQ(read.GetFilter(0)->GetLinkNo(), 1);
    ASSERT_EQ(read.LoadExtraData(), 1);
    EXPECT_EQ(read.GetFilter(0)->IsOptionalLayer(3), 1);
    EXPECT_EQ(read.GetFilter(0)->IsOptionalLayer(10), 1);
    EXPECT_EQ(read.GetFilter(1)->IsOptionalLayer(40), 1);
    EXPECT_EQ(read.GetFilter(2)->IsOptionalLayer(0), 1);
    // Loading uses the link numbers up: they go back to 0 and the block is marked as not to be
    // saved.
    EXPECT_EQ(read.GetFilter(0)->GetLinkNo(), 0);
    EXPECT_EQ(block->IsNoSave(), 1);

    // A filter gone since: its entry is read and dropped, the entries after it still
    // reach their filters, found by link number.
    CQoLayerCtrl fewer(&fig);
    Load(layers, [&](CArchive& ar) { fewer.Serialize(ar); });
    // The third filter moves to index 1. Matching by position would hand it layer 40 from the
    // removed filter; by link number it gets layer 0.
    fewer.RemoveFilter(1);
    // The load above marked the block; this puts it back as the save left it.
    block->SetNoSave(0);
    ASSERT_EQ(fewer.LoadExtraData(), 1);
    EXPECT_EQ(fewer.GetFilter(0)->IsOptionalLayer(10), 1);
    EXPECT_EQ(fewer.GetFilter(1)->IsOptionalLayer(0), 1);
    EXPECT_EQ(fewer.GetFilter(1)->IsOptionalLayer(40), 0);

    // Without a figure there is nowhere to keep the block, and with a figure that has no block
    // there is nothing to load; both report 0.
    CQoLayerCtrl unbound;
    EXPECT_EQ(unbound.SaveExtraData(), 0);
    EXPECT_EQ(unbound.LoadExtraData(), 0);
    qo_table_testing::ExtraDataFig empty;
    CQoLayerCtrl none(&empty);
    EXPECT_EQ(none.LoadExtraData(), 0);
}

}  // namespace
