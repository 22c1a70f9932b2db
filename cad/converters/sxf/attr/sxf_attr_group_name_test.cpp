/*
 * Checks how figure tags become SXF group names and are read back, how SplitAttrMarker numbers the
 * fields, and how title fields, contour units and the OptCC1 reduction behave. Most checks run
 * over tables of cases: Tag builds a figure tag from plain strings, GroupName turns it into its
 * name or a fixed refusal text, and SetAttributes reads the name into a fresh tag for comparison.
 * The tests share no state, so a case can be added to one table without affecting the others.
 */
#include <gtest/gtest.h>

#include <string>

#include "cad/converters/sxf/attr/sxf_attr_tags.h"
#include "cad/converters/sxf/attr/sxf_attr_text.h"

namespace {

// Sets the fields one by one, so a case can combine a kind with fields its name leaves out, or use
// a kind outside 0 to 2.
CQoSxfFigureTag Tag(int kind, const char* id, const char* name, const char* attr, const char* value,
                    const char* type, const char* unit) {
    CQoSxfFigureTag t;
    t.SetKind(kind);
    t.SetID(id);
    t.SetName(name);
    t.GetAttr().SetName(attr);
    t.GetAttr().SetValue(value);
    t.GetAttr().SetType(type);
    t.GetAttr().SetUnit(unit);
    return t;
}

std::string GroupName(const CQoSxfFigureTag& t) {
    // 257 bytes hold the longest accepted name, 256 bytes and the terminating zero.
    char out[257] = "unchanged";
    return t.MakeGroupName(out) != 0 ? std::string(out) : std::string("(refused)");
}

TEST(SxfAttrGroupName, NamesAndTheirWayBack) {
    // back is also false where a name is produced but loses something: id 3 with an empty figure
    // name yields just "$$ATRU$$3", dropping the attribute "幅", and SetAttributes does not accept
    // an ATRF name at all.
    struct Case {
        CQoSxfFigureTag tag;
        const char* name;
        bool back;  // reads back to the same fields
    } cases[] = {
        {Tag(1, "7", "扉", "幅", "900", "LEN", "mm"), "$$ATRU$$7$$扉$$幅$$900$$LEN$$mm", true},
        {Tag(2, "7", "", "X", "", "T", "U"), "$$ATRS$$7$$X$$T$$U", true},
        {Tag(1, "3", "", "幅", "1", "", ""), "$$ATRU$$3", false},  // stops at the empty name
        {Tag(1, "4", "F", "A", "", "T", "U"), "$$ATRU$$4$$F$$A", false},
        {Tag(0, "9", "F", "", "", "", ""), "$$ATRF$$9", false},
        {Tag(1, "", "F", "A", "1", "", ""), "(refused)", false},
        {Tag(3, "1", "F", "A", "1", "", ""), "(refused)", false},
        // A field that holds the separator, or a "$" beside it, cannot come back.
        {Tag(1, "1", "a$$b", "A", "1", "", ""), "(refused)", false},
        {Tag(2, "1", "", "A$", "", "", ""), "(refused)", false},
        {Tag(2, "$1", "", "A", "", "", ""), "(refused)", false},
    };
    for (auto& c : cases) {
        const std::string name = GroupName(c.tag);
        EXPECT_EQ(name, c.name);
        if (!c.back) continue;
        CQoSxfFigureTag read;
        // Stops the test on a failed read, as comparing the fields of an unread tag would only add
        // misleading failures.
        ASSERT_EQ(read.SetAttributes(name.c_str()), 1) << name;
        EXPECT_EQ(read.GetKind(), c.tag.GetKind()) << name;
        EXPECT_TRUE(read.GetAttr() == c.tag.GetAttr()) << name;
        EXPECT_TRUE(read.GetName() == c.tag.GetName()) << name;
        EXPECT_TRUE(read.GetID() == c.tag.GetID()) << name;
    }
    // 256 characters fit, 257 do not.
    const std::string id256(256 - 8, '1'), id257(257 - 8, '1');
    // The marker "$$ATRF$$" takes 8 bytes, so an id of 248 gives exactly 256 and one of 249 gives
    // 257, which leaves no room for the terminating zero.
    EXPECT_EQ(GroupName(Tag(0, id256.c_str(), "", "", "", "", "")).size(), 256u);
    EXPECT_EQ(GroupName(Tag(0, id257.c_str(), "", "", "", "", "")), "(refused)");

    CQoSxfFigureTag read;
    EXPECT_EQ(read.SetAttributes("$$ATRF$$1"), 0);
    // A known marker with no id behind it is turned down before the tag is changed.
    EXPECT_EQ(read.SetAttributes("$$ATRU$$"), 0);
    // A foreign marker after an id keeps the id.
    EXPECT_EQ(read.SetAttributes("$$ATRX$$5"), 0);
    EXPECT_EQ(SplitAttrMarker(2, "$$ATRX$$5"), "");
    // "$$" is found character by character: a double-byte character whose second byte is
    // "$" (0x24 is no trail byte of code page 932) cannot occur, but one with 0x5C can.
    EXPECT_EQ(SplitAttrMarker(3, "$$ATRU$$1$$表$$幅"), "表");
    // "型" is the third text after the marker yet answers to field 6, because the ATRS numbering
    // skips 3 and 5.
    EXPECT_EQ(SplitAttrMarker(6, "$$ATRS$$1$$名$$型$$単"), "型");
    EXPECT_EQ(SplitAttrMarker(5, "$$ATRS$$1$$名$$型$$単"), "");
}

// Field 0 is the text before the marker, 1 the marker and 2 the id. ATRU counts on without gaps,
// so "a" to "f" are fields 3 to 8. ATRS leaves 3 and 5 empty, which puts "a" at 4, "b" at 6 and
// "e" at 9. Without any marker the whole text is field 0, while a "$$RASTER$$" name gives nothing
// even there.
TEST(SxfAttrGroupName, FieldsOfEachMarker) {
    struct Case {
        const char* name;
        int field;
        const char* want;
    } cases[] = {
        {"$$ATRU$$1$$fig$$attr$$val", 0, ""},
        {"$$ATRU$$1$$fig$$attr$$val", 4, "attr"},
        {"$$ATRU$$1$$a$$b$$c$$d$$e$$f", 8, "f"},
        {"lead$$ATRU$$1$$fig", 0, "lead"},
        {"lead$$ATRU$$1$$fig", 1, "ATRU"},
        {"lead$$ATRU$$1$$fig", 3, "fig"},
        // "ATRS" with figure, name and value behind it.
        {"$$ATRS$$1$$name$$value", 3, ""},
        {"$$ATRS$$1$$name$$value", 4, "name"},
        {"$$ATRS$$1$$name$$value", 5, ""},
        {"$$ATRS$$1$$name$$value", 6, "value"},
        {"$$ATRS$$1$$a$$b$$c$$d$$e", 8, "d"},
        {"$$ATRS$$1$$a$$b$$c$$d$$e", 9, "e"},
        {"$$ATRS$$1$$a$$b$$c$$d$$e", 10, ""},
        {"$$ATRF$$7$$x", 2, "7"},
        {"$$ATRF$$7$$x", 3, "x"},
        {"$$ATRF$$7$$x", 4, ""},
        {"plain", 0, "plain"},
        {"plain", 1, ""},
        {"$$RASTER$$pic.tif", 0, ""},
        {"$$RASTER$$pic.tif", 1, ""},
        {"$$RASTER$$pic.tif", 2, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitAttrMarker(c.field, c.name), c.want) << c.name << " " << c.field;
}

// want is the one-based position in the title table, 0 for no match. Kind 1 is refused even with a
// valid title name, since title fields are looked for on ATRS tags.
TEST(SxfAttrGroupName, TitleFields) {
    struct Case {
        const char* attr;
        int kind, want, number;
    } cases[] = {
        {"表題_図面番号2", 2, 5, 2},
        {"表題_図面番号", 2, 5, 0},
        {"表題_図面番号A", 2, 0, 0},
        {"表題_事務所名12", 2, 11, 12},
        {"表題_事業名", 1, 0, 0},
        {"図面番号", 2, 0, 0},
    };
    for (const auto& c : cases) {
        const CQoSxfFigureTag t = Tag(c.kind, "1", "", c.attr, "値", "", "");
        // The outputs start with -1 and "x" so that a refusal has to show it clears them; an
        // untouched buffer would fail the comparisons below.
        int number = -1;
        char value[257] = "x", name[257] = "x";
        EXPECT_EQ(t.IsFigTitle(&number, value, name), c.want) << c.attr;
        EXPECT_EQ(number, c.number) << c.attr;
        EXPECT_STREQ(value, c.want != 0 ? "値" : "") << c.attr;
    }
    // Each output may be null. "表題_尺度" is the eighth entry, so the result is 8.
    EXPECT_EQ(Tag(2, "1", "", "表題_尺度", "", "", "").IsFigTitle(nullptr, nullptr, nullptr), 8);
}

TEST(SxfAttrGroupName, ContourUnits) {
    struct Case {
        const char* name;
        const char* value;
        const char* unit;
        int want;
        const char* value2;
        const char* unit2;
    } cases[] = {
        {"等高線", "2", "km", 1, "2000", "m"},
        {"等高線", "5", "um", 1, "0.005", "mm"},
        {"等高線", "3", "nm", 1, "0.000003", "mm"},
        {"等高線", "2", "cm", 0, "2", "cm"},
        {"高さ", "2", "km", 0, "2", "km"},
    };
    for (const auto& c : cases) {
        CQoSxfAttrTag a;
        // The type starts empty, so "LEN" afterwards proves a conversion took place and an empty
        // type proves the attribute was left alone.
        a.SetAttributes(c.name, "", c.unit);
        a.SetValue(c.value);
        EXPECT_EQ(CQoSxfAttrTag::ConvContourUnit(a), c.want) << c.unit;
        // Compared as text, which also fixes the number format: 3 nm is 3 * 1e-6 mm and must read
        // "0.000003", not an exponent form.
        EXPECT_STREQ(a.GetValue(), c.value2) << c.unit;
        EXPECT_STREQ(a.GetUnit(), c.unit2) << c.unit;
        EXPECT_STREQ(a.GetType(), c.want != 0 ? "LEN" : "") << c.unit;
    }
}

TEST(SxfAttrGroupName, Reduction) {
    // A set holding a group with "画像" and one other attribute keeps "画像" alone.
    CQoSxfAttributeSetTag set;
    set.SetAttributes("S", "1", "D");
    auto* group = new CQoSxfAttrGroupTag;
    group->SetAttributes("g");
    for (const char* n : {"画像", "幅"}) {
        auto* a = new CQoSxfAttrTag;
        a->SetAttributes(n, "", "");
        group->Add(a);
    }
    set.Add(group);
    EXPECT_EQ(set.OptCC1(), 1);
    int isGroup = -1;
    // Child 0 is now the attribute itself, no longer the group that held it. The isGroup check
    // below confirms what this cast assumes.
    auto* kept = static_cast<CQoSxfAttrTag*>(set.GetChildTag(0, &isGroup));
    EXPECT_EQ(isGroup, 0);
    EXPECT_STREQ(kept->GetName(), "画像");

    // Kind 1 survives as the background colour or a contour; otherwise it becomes kind 0.
    CQoSxfFigureTag colour = Tag(1, "1", "背景色", "色", "1", "", "");
    EXPECT_EQ(colour.OptCC1(), 1);
    // "色" counts only under the figure name "背景色"; under "扉" the same attribute is dropped.
    CQoSxfFigureTag other = Tag(1, "1", "扉", "色", "1", "", "");
    EXPECT_EQ(other.OptCC1(), 0);
    EXPECT_EQ(other.GetKind(), kSxfFigureATRF);
    // Kind 2 loses even "画像", which a kind 1 tag would keep.
    CQoSxfFigureTag single = Tag(2, "1", "", "画像", "", "", "");
    EXPECT_EQ(single.OptCC1(), 0);
    EXPECT_EQ(single.GetKind(), kSxfFigureATRF);

    // A kind-0 background colour keeps one set with the first "色" found, and no targets.
    CQoSxfFigureTag background = Tag(0, "1", "背景色", "", "", "", "");
    // The first set holds "幅" and "他", the second "色" and "他". The reduction must pass over the
    // first set, keep the second and strip "他" from it, which leaves one child.
    for (const char* n : {"幅", "色"}) {
        auto* s = new CQoSxfAttributeSetTag;
        s->SetAttributes(n, "1", "D");
        auto* a = new CQoSxfAttrTag;
        a->SetAttributes(n, "", "");
        s->Add(a);
        a = new CQoSxfAttrTag;
        a->SetAttributes("他", "", "");
        s->Add(a);
        background.Add(s);
    }
    auto* targets = new CQoSxfTargetSetTag;
    targets->SetAttributes("T", "1", "D");
    background.Add(targets);
    EXPECT_EQ(background.OptCC1(), 1);
    EXPECT_STREQ(background.GetAttrSetTag(0)->GetName(), "色");
    EXPECT_EQ(background.GetAttrSetTag(0)->GetChildTagCount(1), 1);
    EXPECT_EQ(background.GetTargetSetTagCount(), 0);
}

}  // namespace
