/*
 * Pins down how a figure's list of named values behaves in memory, as bytes, and inside the
 * figure's extra data. Byte images are built by hand from a header plus literal entries, then
 * compared with what Serialize writes or fed back to it. The first tests fix the getters and the
 * key rules, the next ones the stored layout and the refusal of damaged input, and the last ones
 * carry the list through an entity's extra data, the figure's settings and a saved figure file.
 * Each test builds its own lists and figures, so none depends on another having run.
 */
#include "cad/kernel/figure/qo_fig_int_ex_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/figure/qo_table_testing.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "platform/files/test_folder.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/archive_testing.h"
#include "platform/mfc/exceptions.h"

namespace {

using platform::mfc::testing::Bytes;

// Serialize works in both directions; the archive handed to the callback decides which, so Store
// and Load pass the same lambda body.
Bytes Store(CQoFigIntExDataRecCtrl& list) {
    return platform::mfc::testing::Store([&](CArchive& ar) { list.Serialize(ar); });
}

void Load(CQoFigIntExDataRecCtrl& list, const Bytes& bytes) {
    platform::mfc::testing::Load(bytes, [&](CArchive& ar) { list.Serialize(ar); });
}

// Returns the m_cause of the archive exception a load raises, or 0 when the load succeeds. Other
// exception types pass through and fail the calling test.
int Cause(CQoFigIntExDataRecCtrl& list, const Bytes& bytes) {
    try {
        Load(list, bytes);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return 0;
}

// Builds the list's header: a length byte, the 24-character tag, then version and count as four
// little-endian bytes each, 33 bytes in all. Shifting the bytes out by hand keeps the expected
// image independent of the machine's byte order.
Bytes Head(std::uint32_t version, std::uint32_t count) {
    const std::string tag = "@CQoFigIntExDataRecCtrl@";
    Bytes b{static_cast<std::uint8_t>(tag.size())};
    b.insert(b.end(), tag.begin(), tag.end());
    for (std::uint32_t v : {version, count})
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return b;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(CQoFigIntExDataRec, TypedValuesConvertAsTheirGettersSay) {
    CQoFigIntExDataRecCtrl list;
    ASSERT_EQ(list.Add("int", std::int32_t{7}), 0);
    list.SetValue("int", 2.5f);  // the type follows the value
    const CQoFigIntExDataRec& v = list[0];
    EXPECT_EQ(v.GetType(), 5);
    EXPECT_EQ(v.GetInt(), 2);
    EXPECT_EQ(v.GetDouble(), 2.5);
    // GetValue demands the exact stored type: the value is now a float, so asking for an int32
    // gives 0 and must leave the target alone. Starting from -1 makes a stray write show.
    std::int32_t asInt = -1;
    EXPECT_EQ(v.GetValue(&asInt), 0);
    EXPECT_EQ(asInt, -1);

    struct Case {
        CQoFigIntExDataRec rec;
        int type;
        int asInt;
        float asFloat;
        double asDouble;
    };
    // Conversion to int cuts toward zero (-2.75 gives -2) and stops at the largest int (1e20 gives
    // 2147483647). Text is not parsed, so "12" reads as 0 through the numeric getters, and a
    // record without a value has type -1 and reads as 0 too.
    const Case cases[] = {
        {{"byte", std::uint8_t{200}}, 1, 200, 200.0f, 200.0},
        {{"short", std::int16_t{-5}}, 2, -5, -5.0f, -5.0},
        {{"int", std::int32_t{-70000}}, 4, -70000, -70000.0f, -70000.0},
        {{"float", -2.75f}, 5, -2, -2.75f, -2.75},
        {{"double", 1.0 / 3.0}, 8, 0, static_cast<float>(1.0 / 3.0), 1.0 / 3.0},
        {{"big", 1e20}, 8, 2147483647, 1e20f, 1e20},
        {{"text", "12"}, 0, 0, 0.0f, 0.0},
        {CQoFigIntExDataRec(), -1, 0, 0.0f, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rec.GetKey());
        EXPECT_EQ(c.rec.GetType(), c.type);
        EXPECT_EQ(c.rec.GetInt(), c.asInt);
        EXPECT_EQ(c.rec.GetFloat(), c.asFloat);
        EXPECT_EQ(c.rec.GetDouble(), c.asDouble);
        EXPECT_EQ(c.rec.GetString() != nullptr, c.type == 0);
    }
    std::uint8_t b = 0;
    double d = 0;
    EXPECT_EQ(cases[0].rec.GetValue(&b), 1);
    EXPECT_EQ(b, 200);
    // GetValue does not widen either: the byte is refused as a double, although GetDouble converts
    // it to 200.0.
    EXPECT_EQ(cases[0].rec.GetValue(&d), 0);
    EXPECT_STREQ(cases[6].rec.GetString(), "12");
}

TEST(CQoFigIntExDataRecCtrl, KeysAreUniqueAndNeverEmpty) {
    CQoFigIntExDataRecCtrl list;
    EXPECT_EQ(list.Add("K", std::int32_t{1}), 0);
    // Add refuses a key already present and leaves its value at 1, while Set replaces the entry
    // even with a value of another type, so the count stays 1.
    EXPECT_EQ(list.Add("K", std::int32_t{2}), -1);
    EXPECT_EQ(list.GetInt("K"), 1);
    EXPECT_EQ(list.Set(CQoFigIntExDataRec("K", "two")), 1);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_STREQ(list.GetString("K"), "two");
    EXPECT_EQ(list.GetIndex("k"), -1);  // case counts

    EXPECT_EQ(list.Add("", std::int32_t{1}), -1);
    EXPECT_EQ(list.Set(CQoFigIntExDataRec("", 1.0)), -1);
    EXPECT_EQ(list.Insert(0, CQoFigIntExDataRec("", 1.0)), -1);
    // SetValue's result is not looked at here, so the unchanged count is what shows that the empty
    // key was refused.
    list.SetValue("", std::int32_t{3});
    EXPECT_EQ(list.GetCount(), 1);

    // Insert answers 1 when it adds, 0 for a duplicate key and -1 for an empty one; position -1
    // means the end. Starting from K alone, the list becomes K, Last and then First, K, Last, and
    // the two refused calls leave that order.
    EXPECT_EQ(list.Insert(-1, CQoFigIntExDataRec("Last", 1.0)), 1);
    EXPECT_EQ(list.Insert(0, CQoFigIntExDataRec("First", 2.0)), 1);
    EXPECT_EQ(list.Insert(1, CQoFigIntExDataRec("Last", 3.0)), 0);
    EXPECT_EQ(list.Insert(-1, CQoFigIntExDataRec("Last", 3.0)), 0);
    EXPECT_STREQ(list[0].GetKey(), "First");
    EXPECT_STREQ(list[2].GetKey(), "Last");
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_THROW(list[3], CInvalidArgException);
    EXPECT_EQ(list.GetString("missing"), nullptr);
    EXPECT_EQ(list.GetDouble("missing"), 0.0);

    // An index equal to the count is past the end and removes nothing. Index -1 empties the list
    // and answers 1 even when it is already empty.
    EXPECT_EQ(list.Remove(list.GetCount()), 0);
    EXPECT_EQ(list.Remove(1), 1);
    EXPECT_EQ(list.GetIndex("K"), -1);
    EXPECT_EQ(list.Remove(-1), 1);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.Remove(-1), 1);

    // An entry with an empty key read from a file is kept but never found.
    CQoFigIntExDataRecCtrl loaded;
    // The entry's bytes are a zero key length, type 4 and an eight-byte value area holding 9.
    Load(loaded, Head(1, 1) + Bytes{0, 4, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(loaded.GetCount(), 1);
    EXPECT_EQ(loaded.GetIndex(""), -1);
}

TEST(CQoFigIntExDataRecCtrl, StoredFormRoundTrips) {
    CQoFigIntExDataRecCtrl list;
    CQoFigIntExDataRec none;
    none.SetKey("N");
    list.Add("A", std::int32_t{7});
    list.Add("T", "xy");
    list.Add(none);
    // A byte written over a double keeps the double's other bytes in the value area.
    CQoFigIntExDataRec mixed("M", -1.0);
    mixed.SetValue(std::uint8_t{5});
    list.Add(mixed);
    // Numeric entries take a key length, the key, four type bytes and a fixed eight-byte value
    // area; text has a length and its characters instead. For M, -1.0 lies in memory as 00 00 00
    // 00 00 00 F0 BF, and writing the byte 5 replaces just the first of these. The whole is 33 +
    // 14 + 9 + 14 + 14 = 84 bytes.
    const Bytes expected = Head(1, 4) + Bytes{1, 'A', 4, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0} +
                           Bytes{1, 'T', 0, 0, 0, 0, 2, 'x', 'y'} +
                           Bytes{1, 'N', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0} +
                           Bytes{1, 'M', 1, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0xF0, 0xBF};
    const Bytes stored = Store(list);
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(list.GetStockSize(), expected.size());

    CQoFigIntExDataRecCtrl back;
    Load(back, stored);
    ASSERT_EQ(back.GetCount(), 4);
    EXPECT_EQ(back.GetInt("A"), 7);
    EXPECT_STREQ(back.GetString("T"), "xy");
    EXPECT_EQ(back[2].GetType(), -1);
    EXPECT_EQ(back.GetInt("M"), 5);
    // Writing the loaded list again must give identical bytes, which also shows that M's leftover
    // F0 BF survives reading.
    EXPECT_EQ(Store(back), stored);
}

TEST(CQoFigIntExDataRecCtrl, DamagedListsFail) {
    CQoFigIntExDataRecCtrl list;
    list.Add("keep", std::int32_t{1});
    Bytes wrongCase = Head(1, 0);
    wrongCase[2] = 'c';  // "@cQo..."
    EXPECT_EQ(Cause(list, wrongCase), CArchiveException::badIndex);
    EXPECT_EQ(Cause(list, Head(2, 0)), CArchiveException::badSchema);
    EXPECT_EQ(list.GetInt("keep"), 1);  // refused before anything changed

    // The second entry's value is cut short: the list fails whole.
    const Bytes cut = Head(1, 2) + Bytes{1, 'A', 4, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0} +
                      Bytes{1, 'B', 4, 0, 0, 0, 7, 0, 0};
    EXPECT_EQ(Cause(list, cut), CArchiveException::badIndex);
    // Neither the old entry nor the complete A remains, unlike after the header refusals above.
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(CQoFigIntExDataRecCtrl, TravelsInTheFiguresExtraData) {
    qo_table_testing::ExtraDataFig fig;
    CQoFigBase entity(&fig);
    CQoFigIntExDataRecCtrl list;
    list.SetString("FigName", "a title longer than the fixed field of forty-two bytes");
    list.SetValue("Scale", 0.5);
    ASSERT_EQ(list.SaveExtraData(&entity), 1);
    CQoExtraData* block = fig.extra.GetData("CQoFigInt::ExInfo");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->IsNoSave(), 0);
    EXPECT_EQ(block->GetSize(), list.GetStockSize());

    CQoFigIntExDataRecCtrl back;
    ASSERT_EQ(back.LoadExtraData(&entity), 1);
    EXPECT_STREQ(back.GetString("FigName"),
                 "a title longer than the fixed field of forty-two bytes");
    EXPECT_EQ(back.GetDouble("Scale"), 0.5);

    // Once every value is removed, saving empties the block: nothing comes back.
    list.Remove(-1);
    ASSERT_EQ(list.SaveExtraData(&entity), 1);
    // The block pointer taken earlier is still used: saving an empty list marks the existing block
    // as not to be saved instead of removing it.
    EXPECT_EQ(block->IsNoSave(), 1);
    CQoFigIntExDataRecCtrl again;
    ASSERT_EQ(again.LoadExtraData(&entity), 1);
    EXPECT_EQ(again.GetCount(), 0);

    // An entity bound to no figure has no extra data to reach, so both directions answer 0.
    CQoFigBase unbound;
    EXPECT_EQ(list.SaveExtraData(&unbound), 0);
    EXPECT_EQ(list.LoadExtraData(&unbound), 0);
}

TEST(CQoFigIntExDataRecCtrl, AFreshBlockIsNotSaved) {
    qo_table_testing::ExtraDataFig fig;
    CQoFigBase entity(&fig);
    CQoExtraData* block = CQoFigIntExDataRecCtrl::GetExtraData(&entity);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->IsNoSave(), 1);
    EXPECT_EQ(CQoFigIntExDataRecCtrl::GetExtraData(&entity), block);
    CQoFigIntExDataRecCtrl list;
    list.Add("x", std::int32_t{1});
    EXPECT_EQ(list.LoadExtraData(&entity), 1);  // nothing read from a block not to be saved
    EXPECT_EQ(list.GetInt("x"), 1);
}

// The figure's settings own one list and move it through the extra data.
TEST(CQoFigIntExDataRecCtrl, TheSettingsOwnOneList) {
    qo_table_testing::ExtraDataFig fig;
    CQoFigInt settings(&fig);
    ASSERT_NE(settings.GetExDataRecCtrl(), nullptr);
    settings.GetExDataRecCtrl()->SetString("Note1", "n");
    const CQoFigInt copy(settings);
    // Copying the settings copies the list itself: the pointers differ while the value is found in
    // both.
    EXPECT_NE(copy.GetExDataRecCtrl(), settings.GetExDataRecCtrl());
    EXPECT_STREQ(copy.GetExDataRecCtrl()->GetString("Note1"), "n");
    ASSERT_EQ(settings.SaveExtraData(), 1);
    CQoFigInt loaded(&fig);
    ASSERT_EQ(loaded.LoadExtraData(), 1);
    EXPECT_STREQ(loaded.GetExDataRecCtrl()->GetString("Note1"), "n");
}

// A figure file keeps both: the named values of the settings, and the optional layers of
// the filters, whose records carry none of their own.
TEST(CQoFigIntExDataRecCtrl, TheFigureFileKeepsNamedValuesAndOptionalLayers) {
    platform::files::TestFolder folder("qo_fig_int_ex_data");
    const std::string path = folder.path() + "/named.fig";
    CQoFig fig{-1, DefaultFigServices()};
    // Fifty characters exceed the forty-two-byte field named in the earlier test, so a cut title
    // would show in the comparison after loading.
    const std::string title(50, 'T');
    fig.GetFigInt()->SetFigInfoString("Name", title.c_str());
    CQoLayerCtrl& layers = *fig.GetLayerCtrl();
    CQoLayer layer;
    layer.SetName("a");
    // The numbers 3 and 10 differ from the layers' order of adding, so mixing up number and
    // position would fail the checks below.
    layers.Add(layer, 3);
    layer.SetName("b");
    layers.Add(layer, 10);
    CQoFilter filter;
    filter.SetName("all");
    filter.SetFilterString("*");
    filter.AddOptionalLayer(*layers.GetLayer(3));
    filter.AddOptionalLayer(*layers.GetLayer(10));
    layers.AddFilter(filter);
    filter.SetName("none");
    // The same filter object is reused, so its layers must be cleared first. That "all" still has
    // them after loading shows that AddFilter took a copy.
    filter.RemoveOptionalLayerAll();
    layers.AddFilter(filter);
    ASSERT_EQ(fig.Save(path.c_str(), 1, nullptr), 1);

    CQoFig back{-1, DefaultFigServices()};
    ASSERT_EQ(back.Load(path.c_str(), 0, 0), 1);
    EXPECT_EQ(std::string(back.GetFigInt()->GetFigInfoString("Name")), title);
    const CQoLayerCtrl& read = *back.GetLayerCtrl();
    const int all = read.GetFilterIndex("all");
    ASSERT_GE(all, 0);
    EXPECT_EQ(read.GetFilter(all)->IsOptionalLayer(3), 1);
    EXPECT_EQ(read.GetFilter(all)->IsOptionalLayer(10), 1);
    EXPECT_EQ(read.GetFilter("none")->IsOptionalLayer(3), 0);
}

}  // namespace
