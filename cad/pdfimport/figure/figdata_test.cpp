// Pattern bitmaps and embedded data, layers and layer ids, pens, fills, joins and pitch.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figbmp.h"
#include "cad/pdfimport/figure/figlayer.h"
#include "cad/pdfimport/figure/figpen.h"

namespace {

// The colour depends on the position, so a shifted or swapped pixel shows up in a comparison.
// Sizes up to 10 keep x * 20 within a byte. A failed ASSERT only leaves this helper; the calling
// test goes on.
void Fill(Cwbmp* b, int w, int h) {
    ASSERT_EQ(b->Create(24, w, h, 0, nullptr, 0, nullptr), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->SetPixel(x, y, bmp_rgb(x * 20, y * 20, 100));
}

TEST(PatternBitmap, ScaledCopyIsKeptPerScales) {
    Cfigbmp pattern;
    Fill(&pattern, 10, 10);
    // The pattern keeps the scaled bitmap and hands out a pointer to it, so the caller does not
    // delete it.
    Cwbmp* scaled = pattern.GetScaled(1, 1.15, 1.15, 0);
    ASSERT_NE(scaled, nullptr);
    ASSERT_NE(scaled, &pattern);
    EXPECT_EQ(scaled->GetWidth(), 12);   // 11.5: the fraction is at least 0.1
    EXPECT_EQ(scaled->GetHeight(), 12);
    // Asking again with the same factors must give the same object, not a new one.
    EXPECT_EQ(pattern.GetScaled(1, 1.15, 1.15, 0), scaled);
    // Other factors reuse the object with new pixels.
    Cwbmp* other = pattern.GetScaled(1, 2.0, 0.5, 1);
    // Because the object is reused, a pointer from an earlier call now shows the new size: 10 *
    // 2.0 = 20 by 10 * 0.5 = 5.
    EXPECT_EQ(other, scaled);
    EXPECT_EQ(other->GetWidth(), 20);
    EXPECT_EQ(other->GetHeight(), 5);
    // The pattern's own scale counts; without applying the factors only it does.
    pattern.SetScale(1.005, 1.0);
    // The first argument is 0, so the factors of 3 are ignored. The own scale gives 10.05, whose
    // fraction is below 0.1, and the width stays 10.
    EXPECT_EQ(pattern.GetScaled(0, 3.0, 3.0, 0)->GetWidth(), 10);
    pattern.SetScale(1.0, 1.0);
    // When nothing needs scaling the pattern itself is returned, and the scaled copy it kept is
    // dropped. A pointer to that copy is no longer valid.
    EXPECT_EQ(pattern.GetScaled(1, 1.0, 1.0, 0), &pattern);
    EXPECT_EQ(pattern.GetScaledCopy(), nullptr);
    // The products are 10.9, 10.05 and 4.5. A fraction of 0.1 or more adds a whole pixel; a
    // smaller one is cut off.
    EXPECT_EQ(fig_scaledsize(1.09, 10), 11);
    EXPECT_EQ(fig_scaledsize(1.005, 10), 10);
    EXPECT_EQ(fig_scaledsize(1.5, 3), 5);
}

TEST(PatternBitmap, CopyFromCopiesScalesAndDropsTheScaledCopy) {
    Cfigbmp source, target;
    Fill(&source, 4, 3);
    source.SetScale(2.0, 3.0);
    Fill(&target, 5, 5);
    // This call is made only so that the target holds a scaled copy, which would show the old
    // pixels if CopyFrom kept it.
    target.GetScaled(1, 2.0, 2.0, 0);
    EXPECT_EQ(target.CopyFrom(&source), 0);
    EXPECT_EQ(target.GetScaledCopy(), nullptr);
    EXPECT_EQ(target.GetScaleY(), 3.0);
    EXPECT_EQ(target.IsSame(source), 1);
    EXPECT_EQ(target.CopyFrom(nullptr), -11);
}

// GetData is given work memory for unpacking, so the pointer may lead into it. The bytes are
// copied out before that memory goes away with the function.
std::vector<unsigned char> Bytes(const Cfiginszdata& block) {
    Ccomlocalmem work;
    std::size_t n = 0;
    const unsigned char* p = block.GetData(&work, &n);
    return p != nullptr ? std::vector<unsigned char>(p, p + n) : std::vector<unsigned char>{};
}

TEST(EmbeddedData, StoresDeflatedOnlyWhenSmaller) {
    std::vector<unsigned char> text(4000);
    // The text repeats every 7 bytes, which is why 4000 bytes deflate to fewer than 200.
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<unsigned char>('a' + i % 7);
    Cfiginszdata block;
    ASSERT_EQ(block.SetData(text.data(), text.size()), 0);
    EXPECT_EQ(block.IsCompressed(), 1);
    EXPECT_LT(block.GetStoredLength(), 200);
    EXPECT_EQ(block.GetUncompressedLength(), 4000);
    EXPECT_EQ(Bytes(block), text);

    // Random bytes do not deflate: they are kept as they are.
    std::mt19937 random(7);
    for (std::size_t n : {std::size_t{1}, std::size_t{100}, std::size_t{5000}}) {
        std::vector<unsigned char> noise(n);
        for (auto& b : noise) b = static_cast<unsigned char>(random());
        // The same block is filled again each time, so SetData also has to replace the old bytes
        // and take back the compressed mark left by the text.
        ASSERT_EQ(block.SetData(noise.data(), n), 0) << n;
        EXPECT_EQ(block.IsCompressed(), 0) << n;
        EXPECT_EQ(block.GetStoredLength(), static_cast<int>(n));
        EXPECT_EQ(block.GetUncompressedLength(), static_cast<int>(n));
        EXPECT_EQ(Bytes(block), noise) << n;
    }

    Cfiginternalimage image;
    image.pixels.SetData(text.data(), text.size());
    // The length is given explicitly, so the literal's closing zero does not become part of the
    // palette.
    image.palette.SetData(reinterpret_cast<const unsigned char*>("\x01\x02\x03"), 3);
    image.width = 40;
    image.value4 = 9;
    image.value6 = -3;
    // The clone has its own pixels and palette and belongs to the caller, who deletes it.
    Cfiginternalimage* copy = image.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Bytes(copy->pixels), text);
    EXPECT_EQ(Bytes(copy->palette), (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(copy->width, 40);
    EXPECT_EQ(copy->value4, 9);
    EXPECT_EQ(copy->value6, -3);
    delete copy;
    block.Clear();
    EXPECT_EQ(block.GetStoredLength(), 0);
    EXPECT_EQ(block.GetStored(), nullptr);
}

TEST(Layers, NumbersDefaultsAndDuplicates) {
    Cfiglayerlist list;
    int error = 1;
    // Number 0 asks for the next free number, which is 1 in an empty list.
    Cfiglayer* first = list.AddNew(0, "図面", &error);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(first->number, 1);
    EXPECT_STREQ(first->name.GetStr(), "図面");
    // The flags are summed to check them together: 3 means that all three are on, and the 0 below
    // that neither of the others is.
    EXPECT_EQ(first->show + first->print + first->exported, 3);
    EXPECT_EQ(first->locked + first->hidden, 0);
    // An explicit number also moves the highest one up, so the next automatic number is 7 + 1 = 8
    // and not 2.
    ASSERT_NE(list.AddNew(7, "", &error), nullptr);
    EXPECT_EQ(list.AddNew(0, nullptr, &error)->number, 8);
    // A number already in use is refused with a null result, and the error is reported both
    // through the argument and through comerr_getno. The list keeps its three layers.
    EXPECT_EQ(list.AddNew(7, "again", &error), nullptr);
    EXPECT_EQ(error, -200);
    EXPECT_EQ(comerr_getno(), -200);
    EXPECT_EQ(list.GetCount(), 3);

    // The starting value is no valid answer, so it shows that FindByKey writes the index. The
    // layers are numbered 1, 7 and 8, which puts 8 at index 2; a miss gives -1.
    int index = 5;
    EXPECT_EQ(list.FindByKey(8, &index), list.GetLayer(2));
    EXPECT_EQ(index, 2);
    Cfiglayerlist empty;
    EXPECT_EQ(empty.FindByKey(1, &index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(empty.ItemAt(0), nullptr);

    // The highest number survives a copy and only grows.
    Cfiglayerlist copy;
    // The target has already reached 20 while the source only reached 8. Copying replaces the
    // layers but keeps the larger highest number, so the next one is 21.
    copy.AddNew(20, "x", &error);
    EXPECT_EQ(copy.CopyFrom(list), 0);
    ASSERT_EQ(copy.GetCount(), 3);
    // The layers are cloned, so each list has its own objects.
    EXPECT_NE(copy.GetLayer(0), list.GetLayer(0));
    EXPECT_STREQ(copy.GetLayer(0)->name.GetStr(), "図面");
    EXPECT_EQ(copy.NextNumber(), 21);
}

TEST(Layers, SortingKeepsTheOrderOfAddition) {
    Cfiglayerlist list;
    int error = 0;
    for (int n : {5, 2, 9, 1, 7, 3, 8, 4, 6, 10, 12, 11, 15, 14, 13, 16, 18, 17}) list.AddNew(n, nullptr, &error);
    // The numbers play no part in the order: 5 stays first although 1 is in the list.
    list.Sort();
    std::vector<int> order;
    for (int i = 0; i < list.GetCount(); ++i) order.push_back(list.GetLayer(i)->number);
    EXPECT_EQ(order, (std::vector<int>{5, 2, 9, 1, 7, 3, 8, 4, 6, 10, 12, 11, 15, 14, 13, 16, 18, 17}));
}

TEST(Layers, LayerIdValues) {
    struct Case {
        const char* value;
        int result;
        std::vector<long> ids;
    };
    // Reading stops at the first item that is not a positive number, and the ids before it stay:
    // "4 0 6" fails but leaves 4. Repeated blanks are one separator, and an empty value is a valid
    // empty list.
    for (const Case& c : {Case{"3 5  12", 0, {3, 5, 12}}, Case{"4 0 6", -21, {4}}, Case{"-2", -21, {}},
                          Case{"7 x", -21, {7}}, Case{"", 0, {}}}) {
        Cfiglayeridlist ids;
        EXPECT_EQ(ids.ReadValue("tll", c.value, "a.vrd"), c.result) << c.value;
        std::vector<long> got;
        for (int i = 0; i < ids.GetCount(); ++i) got.push_back(static_cast<long>(ids.GetValue(i, nullptr)));
        EXPECT_EQ(got, c.ids) << c.value;
        if (c.result < 0) {
            Cwstring message;
            // The file name passed to ReadValue must turn up in the message, so the user can tell
            // which file is meant.
            EXPECT_NE(std::string(comerr_getmessage(&message)).find("a.vrd"), std::string::npos);
        }
    }
    Cfiglayeridlist a, b;
    a.ReadValue("tll", "2 4", nullptr);
    b.CopyFrom(a);
    EXPECT_EQ(b.GetLastId(), 4);
}

// Layer ids and dash lengths make their table with the first item: an empty copy empties
// the target, and reads past the end answer as an empty table does.
TEST(LayerIds, TablesMadeOnFirstUseCopyAndReadAsTablesDo) {
    Cfiglayeridlist ids, none;
    // The 7 shows that a failed read still writes its output, setting it to 0.
    Clongval id = 7;
    EXPECT_EQ(ids.GetAt(0, &id), -1);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(ids.GetLastId(), 0);
    // Two lists that never made a table are equal; once one has ids they differ.
    EXPECT_EQ(ids.IsEqual(none), 1);
    ASSERT_EQ(ids.Add(3), 0);
    ASSERT_EQ(ids.Add(5), 0);
    EXPECT_EQ(ids.IsEqual(none), 0);
    Cfiglayeridlist copy;
    ASSERT_EQ(copy.CopyFrom(ids), 0);
    EXPECT_EQ(copy.IsEqual(ids), 1);
    // Copying onto itself must not empty the list before reading from it.
    EXPECT_EQ(copy.CopyFrom(copy), 0);
    EXPECT_EQ(copy.GetLastId(), 5);
    EXPECT_EQ(copy.CopyFrom(none), 0);
    EXPECT_EQ(copy.GetCount(), 0);
    EXPECT_EQ(ids.GetLastId(), 5);  // the source keeps its own table

    Cfiglkind dashed, solid;
    dashed.AddDash(2);
    // This copies lengths from a plain table that has none. It must remove the dash already there,
    // not leave it behind.
    const Ccomdoubletbl noLengths;
    EXPECT_EQ(dashed.CopyFrom(noLengths), 0);
    EXPECT_EQ(dashed.GetCount(), 0);
    dashed.AddDash(4);
    solid.kind = -2;
    // Copy takes both kind and lengths. The one length, 4, has to outlast the emptying of the
    // source below, as the last check shows.
    ASSERT_EQ(solid.Copy(dashed), 0);
    EXPECT_EQ(solid.GetValue(0, nullptr), 4.0);
    ASSERT_EQ(dashed.Copy(Cfiglkind()), 0);
    EXPECT_EQ(dashed.GetCount(), 0);
    EXPECT_EQ(dashed.kind, 0);
    int status = 0;
    // A read past the end gives the error number as the value too, so only the status tells it
    // apart from a stored -200.
    EXPECT_EQ(dashed.GetValue(0, &status), -200.0);
    EXPECT_EQ(status, -200);
    EXPECT_EQ(solid.GetCount(), 1);
}

// Copies share their lengths until one side changes: the change stays with that side.
TEST(Pens, CopiedDashesChangeApart) {
    // The stored lengths are read with GetValue, because GetDash would put 1 in place of some of
    // them.
    auto lengths = [](const Cfiglkind& k) {
        std::vector<double> v;
        for (int i = 0; i < k.GetCount(); ++i) v.push_back(k.GetValue(i, nullptr));
        return v;
    };
    Ccomdoubletbl other;
    other.Add(7);
    struct Case {
        const char* change;
        void (*apply)(Cfiglkind* changed, const Ccomdoubletbl& other);
        std::vector<double> changed;
    };
    for (const Case& c : {Case{"dash added", [](Cfiglkind* k, const Ccomdoubletbl&) { k->AddDash(5); }, {2, 3, 5}},
                          Case{"lengths copied", [](Cfiglkind* k, const Ccomdoubletbl& o) { k->CopyFrom(o); }, {7}},
                          Case{"reset", [](Cfiglkind* k, const Ccomdoubletbl&) { k->Reset(); }, {}}}) {
        // Each change is made once on the copy and once on the source, since either side may be
        // the one that has to part from the shared lengths.
        for (bool changeSource : {false, true}) {
            // The third kind is copied from the copy, so three objects hold the same lengths.
            // Whichever of the other two changes, it must still read 2 and 3.
            Cfiglkind source, copy, third;
            source.AddDash(2);
            source.AddDash(3);
            ASSERT_EQ(copy.Copy(source), 0);
            ASSERT_EQ(third.Copy(copy), 0);
            EXPECT_EQ(copy.IsEqual(source), 1);
            c.apply(changeSource ? &source : &copy, other);
            const Cfiglkind& changed = changeSource ? source : copy;
            const Cfiglkind& kept = changeSource ? copy : source;
            EXPECT_EQ(lengths(changed), c.changed) << c.change << " " << changeSource;
            EXPECT_EQ(lengths(kept), (std::vector<double>{2, 3})) << c.change << " " << changeSource;
            EXPECT_EQ(lengths(third), (std::vector<double>{2, 3})) << c.change << " " << changeSource;
        }
    }
    // A kind that drops its table while copies hold it leaves them their lengths.
    auto held = std::make_unique<Cfiglkind>();
    held->AddDash(4);
    Cfiglkind copy;
    copy.Copy(*held);
    // The first holder is destroyed here. The copy must still read 4 and then be able to grow by
    // itself.
    held.reset();
    EXPECT_EQ(lengths(copy), (std::vector<double>{4}));
    EXPECT_EQ(copy.AddDash(6), 0);
    EXPECT_EQ(lengths(copy), (std::vector<double>{4, 6}));
}

TEST(Pens, LineKindsAndDashes) {
    Cfiglkind k;
    EXPECT_EQ(k.GetDash(0), 1.0);
    // Lengths of zero and below are accepted and counted, but GetDash answers 1 for them, as it
    // does for an index past the end. A dash read that way is always usable.
    k.AddDash(0.0);
    k.AddDash(-3.0);
    k.AddDash(2.5);
    EXPECT_EQ(k.kind, -2);
    EXPECT_EQ(k.IsUserPattern(), 1);
    EXPECT_EQ(k.GetCount(), 3);
    EXPECT_EQ(k.GetDash(0), 1.0);
    EXPECT_EQ(k.GetDash(1), 1.0);
    EXPECT_EQ(k.GetDash(2), 2.5);
    EXPECT_EQ(k.GetDash(3), 1.0);

    struct Case {
        int kindA, baseA, kindB, baseB;
        std::vector<double> dashA, dashB;
        int equal;
    };
    // Kinds 0 and 1 are equal to each other, while different base kinds make even equal kinds
    // differ. For user patterns the lengths decide as well.
    for (const Case& c : {Case{0, 1, 1, 1, {}, {}, 1}, Case{2, 1, 3, 1, {}, {}, 0}, Case{0, 1, 0, 2, {}, {}, 0},
                          Case{-2, 1, -2, 1, {1, 2}, {1, 2}, 1}, Case{-2, 1, -2, 1, {1, 2}, {1, 3}, 0}}) {
        Cfiglkind a, b;
        for (double d : c.dashA) a.AddDash(d);
        for (double d : c.dashB) b.AddDash(d);
        // The kinds are set after the dashes, because AddDash changes the kind to -2 itself.
        a.kind = c.kindA, a.baseKind = c.baseA, b.kind = c.kindB, b.baseKind = c.baseB;
        EXPECT_EQ(a.IsEqual(b), c.equal) << c.kindA << " " << c.kindB;
    }

    Cfigpen pen;
    EXPECT_EQ(pen.visible, 1);
    pen.width = 2;
    pen.visible = 0;
    pen.lineKind.AddDash(3);
    pen.colour.Set(1, 2, 3);
    Cfigpen copy;
    copy.Copy(pen);
    EXPECT_EQ(copy.lineKind.IsEqual(pen.lineKind), 1);
    EXPECT_EQ(copy.colour.ToColorRef(), pen.colour.ToColorRef());
    // An argument of 1 resets width and visibility but keeps the line kind; 0 resets the kind as
    // well. Even then the lengths stay in the table, unlike after clearing a whole shape.
    pen.Reset(1);
    EXPECT_EQ(pen.width, 0.0);
    EXPECT_EQ(pen.visible, 1);
    EXPECT_EQ(pen.lineKind.kind, -2);
    pen.Reset(0);
    EXPECT_EQ(pen.lineKind.kind, 0);
    EXPECT_EQ(pen.lineKind.GetCount(), 1);  // the table stays
    EXPECT_EQ(pen.colour.IsBlack(), 1);
}

TEST(Pens, FillCopiesItsPatternOnlyForPatternFills) {
    Cfigfill source;
    source.kind = -3;
    auto* tile = new Cfigbmp;
    Fill(tile, 2, 2);
    source.SetPattern(tile);
    Cfigfill target;
    target.Copy(source);
    ASSERT_NE(target.pattern, nullptr);
    // The pattern is cloned: the two fills hold equal pixels in different bitmaps, so each can
    // drop its own.
    EXPECT_NE(target.pattern, source.pattern);
    EXPECT_EQ(target.pattern->IsSame(*source.pattern), 1);

    Cfigfill solid;
    solid.kind = -2;
    solid.colour.Set(9, 8, 7);
    // The target still has the tile from the copy above. Taking over a solid fill must remove it.
    target.Copy(solid);
    EXPECT_EQ(target.pattern, nullptr);
    EXPECT_EQ(target.colour.red, 9);

    Cfigfill bare;
    bare.kind = -3;
    // A pattern fill may have no pattern yet. The kind is copied all the same and the pointer
    // stays null.
    target.Copy(bare);
    EXPECT_EQ(target.kind, -3);
    EXPECT_EQ(target.pattern, nullptr);

    Cfigjoin join;
    EXPECT_EQ(join.miterLimit, 10.0);
    join.join = 2;
    // A null source changes nothing, so the join set just before is kept.
    join.Copy(nullptr);
    EXPECT_EQ(join.join, 2);
    Cfigjoin other;
    other.Copy(&join);
    EXPECT_EQ(other.join, 2);

    Cfigpitch pitch;
    pitch.mode = 3;
    pitch.singleByte.SetMm(2.0);
    Cfigpitch pitchCopy;
    pitchCopy.Copy(pitch);
    // Two millimetres come to about 5.67 points. The divisor has to be this exact one, since the
    // tolerance is too small for the rounded 25.4.
    EXPECT_NEAR(pitchCopy.singleByte.ToPoints(), 2.0 * 72 / 25.399000000001, 1e-9);
    EXPECT_EQ(pitchCopy.mode, 3);
    pitchCopy.Reset();
    EXPECT_EQ(pitchCopy.singleByte.ToPoints(), 0.0);
}

}  // namespace
