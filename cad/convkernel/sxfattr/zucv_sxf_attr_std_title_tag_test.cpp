// The standard title items: the name patterns, building from a drawing, keeping the lines
// of a type numbered and writing changed items back to their records.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_stub_tags.h"
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_test_tags.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_std_title_tag.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

namespace {

// Plain content of a fake figure, which Load copies into a tag. Kind 2 is ATRS, the kind that
// Build accepts as a title item; tests pass 0 or 1 for figures it must leave out.
struct TitleFig {
    std::string id, attr;
    int kind = 2;
    int dtb = 1;
    std::vector<std::uint32_t> elems;
    std::vector<std::string> targets;
};

// The figures a root built from any control finds.
std::vector<TitleFig>& TitleStore() {
    // Outlives a single test, so the fixture's destructor empties it.
    static std::vector<TitleFig> store;
    return store;
}

}  // namespace

// A figure whose own attribute carries the title name; written to a record as "id|name".
struct TitleFigureTag : SxfFigureTagStub {
    // The manager makes figures through their run-time class, hence the dynamic creation; Load
    // supplies the content afterwards.
    VT_DECLARE_DYNCREATE(TitleFigureTag)
    TitleFig f;
    TestAttrTag own;

    void Load(const TitleFig& from) {
        f = from;
        own.name = from.attr;
    }
    // Copies the content but not the flag word, which the base's assignment operator carries over
    // itself. The other tag must be a TitleFigureTag for the cast to hold.
    void CopyFrom(const CZuCvCustomSxfFigTag& other) override {
        const auto& o = static_cast<const TitleFigureTag&>(other);
        f = o.f;
        own.name = o.own.name;
    }
    // Answers from the real flag word, so that the tests see which items were marked as updated.
    int IsUpdate() const override { return CZuCvSxfFigureTag::IsUpdate(); }
    // The getter is const, yet items are renamed through the attribute it returns, so the
    // constness is cast away. A rename changes own and leaves f.attr as loaded.
    CZuCvSxfAttrTag* GetAttrTag() const override { return const_cast<TestAttrTag*>(&own); }
    int GetImpType() const override { return f.kind; }
    void SetImpType(int k) override { f.kind = k; }
    const char* GetId() const override { return f.id.c_str(); }
    int GetDtbNo() const override { return f.dtb; }
    int GetElemCount() const override { return static_cast<int>(f.elems.size()); }
    std::uint32_t GetElemNo(int i) const override { return f.elems.at(static_cast<std::size_t>(i)); }
    void RemoveElem(std::uint32_t no) override {
        auto it = std::find(f.elems.begin(), f.elems.end(), no);
        if (it != f.elems.end()) f.elems.erase(it);
    }
    int HasTarget(const char* id) const override {
        return std::find(f.targets.begin(), f.targets.end(), id) != f.targets.end() ? 1 : 0;
    }
    int WriteToRecord(CQoDtbRecord* rec) override {
        const std::string text = f.id + "|" + own.name;
        // The size counts the terminating zero, so that the stored bytes can be read back as a C
        // string.
        return rec->SetSubExAttr(kQoSxfFigureTag, text.c_str(), static_cast<std::uint32_t>(text.size() + 1));
    }
};
VT_IMPLEMENT_DYNCREATE(TitleFigureTag, CZuCvSxfFigureTag)

struct TitleRoot : SxfDocumentStub {
    VT_DECLARE_DYNCREATE(TitleRoot)
    std::vector<std::unique_ptr<TitleFigureTag>> figures;
    int GetFigureCount() const override { return static_cast<int>(figures.size()); }
    CZuCvSxfFigureTag* GetFigure(int i) const override { return figures.at(static_cast<std::size_t>(i)).get(); }
    // Fills the root with fresh copies from the store, so a change to one build's tags does not
    // reach the next build. The control is compared with null and not touched otherwise; a null
    // one gives 0 although the figures were loaded.
    int BuildFromDtbCtrl(CQoDtbCtrl* ctrl, int) override {
        figures.clear();
        for (const TitleFig& f : TitleStore()) {
            figures.push_back(std::make_unique<TitleFigureTag>());
            figures.back()->Load(f);
        }
        return ctrl != nullptr ? 1 : 0;
    }
};
VT_IMPLEMENT_DYNCREATE(TitleRoot, CZuCvSxfAttributeXMLTag)

namespace {

using Tag = CZuCvSxfAttrStdTitleTag;

TitleFig Item(const std::string& attr, std::vector<std::uint32_t> elems = {1}, int kind = 2) {
    // The counter runs on across tests, so an identifier is unique but not predictable; compare it
    // with the item's own id, not with a literal.
    static int next = 0;
    TitleFig f;
    f.id = std::to_string(++next);
    f.attr = attr;
    f.kind = kind;
    f.elems = std::move(elems);
    return f;
}

// The caller hands the result to the tag, which owns it from then on. The cast relies on the
// fixture having registered TitleFigureTag as the figure class.
TitleFigureTag* NewItem(const std::string& attr) {
    auto* tag = static_cast<TitleFigureTag*>(GetZuCvSxfAttrManager()->CreateSxfFigureTag());
    tag->Load(Item(attr));
    return tag;
}

std::string NameAt(const Tag& tag, int i) { return tag.GetFigureTag(i)->GetAttrTag()->GetName(); }

std::vector<std::string> Names(const Tag& tag) {
    std::vector<std::string> out;
    for (int i = 0; i < tag.GetFigureTagCount(); ++i) out.push_back(NameAt(tag, i));
    return out;
}

class StdTitleTag : public ::testing::Test {
protected:
    StdTitleTag() {
        // The manager is one per process, so these registrations last until others replace them.
        // They must come before Build, which needs the root class.
        GetZuCvSxfAttrManager()->SetFigureTagRuntime(VT_RUNTIME_CLASS(TitleFigureTag));
        GetZuCvSxfAttrManager()->SetAttributeXMLTagRuntime(VT_RUNTIME_CLASS(TitleRoot));
    }
    ~StdTitleTag() override {
        // Store and registrations are process-wide and would otherwise carry over into later tests
        // of the same binary.
        TitleStore().clear();
        RegisterTestSxfTags();
    }
    // Builds over a control that is only a key: the store answers for every control.
    int BuildFrom(std::vector<TitleFig> figures, unsigned long filter = static_cast<unsigned long>(-1)) {
        // The tag's own address serves as a non-null control and must not be dereferenced; a test
        // that reads or writes records has to build over a real control instead.
        TitleStore() = std::move(figures);
        return tag.Build(reinterpret_cast<CQoDtbCtrl*>(&tag), filter);
    }
    Tag tag;
};

TEST(StdTitleNames, PatternsTypesAndLines) {
    const std::string work = "表題_工事名";
    struct Case {
        std::string pattern, name;
        int line;
    };
    for (const Case& c : std::vector<Case>{{"表題_工事名n", work, 0},
                                           {"表題_工事名n", work + "3", 2},
                                           {"表題_工事名n", work + "0", -1},
                                           {"表題_工事名n", work + "A", -1},
                                           {"表題_工事名n", "表題_事業名1", -1},
                                           {"表題_年月日", "表題_年月日", 0},
                                           {"表題_年月日", "表題_年月日1", -1}}) {
        EXPECT_EQ(Tag::GetStdTitleLine(c.pattern.c_str(), c.name.c_str()), c.line) << c.name;
    }
    // No lookup answers -5, so finding it again shows that a failed lookup leaves the output as it
    // was.
    int line = -5;
    EXPECT_EQ(Tag::GetNameToType("表題_図面番号1", &line), -1);
    EXPECT_EQ(line, -5);
    EXPECT_EQ(Tag::GetNameToType("表題_年月日", &line), 8);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(Tag::GetNameToType("表題_事務所名12", &line), 10);
    EXPECT_EQ(line, 11);
    EXPECT_EQ(Tag::IsStdTitleName("表題_尺度2"), 1);
    EXPECT_EQ(Tag::IsStdTitleName("工事名"), 0);
    // Types run from 0 to 10; 11 and -1 are the nearest values outside.
    EXPECT_EQ(Tag::GetTypeToName(11), "");
    EXPECT_EQ(Tag::GetTypeToWildCard(-1), "");
    EXPECT_EQ(Tag::GetTypeToName(1), "表題_工事名");
    EXPECT_EQ(Tag::GetTypeToWildCard(4), "表題_図面総数");
    EXPECT_EQ(Tag::IsMultiLineType(3), 0);
    EXPECT_EQ(Tag::IsMultiLineType(0), 1);
    EXPECT_EQ(Tag::IsMultiLineType(8), 0);
}

TEST_F(StdTitleTag, BuildKeepsAtrsTitleItemsOfTheFilter) {
    // Of these six figures the ones of kind 0 and 1 and the one without a title name drop out,
    // which leaves three.
    const std::vector<TitleFig> figures = {Item("表題_尺度1"),     Item("表題_工事名", {1}, 0), Item("表題_尺度2"),
                                           Item("表題_工事名", {1}, 1), Item("表題_工事名"),   Item("材料名")};
    EXPECT_EQ(BuildFrom(figures), 1);
    EXPECT_EQ(tag.IsBuild(), 1);
    EXPECT_EQ(Names(tag), (std::vector<std::string>{"表題_尺度1", "表題_尺度2", "表題_工事名"}));
    // Type 6 is 表題_尺度. A second Build replaces the earlier items rather than adding to them.
    EXPECT_EQ(BuildFrom(figures, 6), 1);
    EXPECT_EQ(Names(tag), (std::vector<std::string>{"表題_尺度1", "表題_尺度2"}));

    // Without a control the root builds nothing.
    EXPECT_EQ(tag.Build(nullptr, static_cast<unsigned long>(-1)), 0);
    EXPECT_EQ(tag.GetFigureTagCount(), 0);
    EXPECT_EQ(tag.IsBuild(), 0);
}

TEST_F(StdTitleTag, SortOrdersLinesWithinATypeOnly) {
    // The items of 表題_工事名 stand at positions 0, 2 and 3; these are refilled in the order 1, 2, 3,
    // while 表題_図面番号 keeps position 1.
    BuildFrom({Item("表題_工事名3"), Item("表題_図面番号"), Item("表題_工事名1"), Item("表題_工事名2")});
    EXPECT_EQ(Names(tag), (std::vector<std::string>{"表題_工事名1", "表題_図面番号", "表題_工事名2", "表題_工事名3"}));
    EXPECT_EQ(tag.GetLineCount(1), 3);
    EXPECT_EQ(tag.GetLineCount(-1), 4);
    // Lines count from 0, so three lines have the maximum 2 and the next new line is 3. A type
    // without items answers -1 and 0.
    EXPECT_EQ(tag.GetMaxLineNo(1), 2);
    EXPECT_EQ(tag.GetMaxLineNo(7), -1);
    int index = -1;
    EXPECT_EQ(tag.Find(1, 1, &index), tag.GetFigureTag(2));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(tag.Find(3, 1, nullptr), nullptr);
    EXPECT_EQ(tag.GetNewLineNo(1), 3);
    EXPECT_EQ(tag.GetNewLineNo(5), 0);
}

TEST_F(StdTitleTag, FirstLineTakesTheBareNameOnlyWhenAlone) {
    BuildFrom({Item("表題_工事名2")});
    tag.SetFirstItemLine(1);
    EXPECT_EQ(NameAt(tag, 0), "表題_工事名2");
    EXPECT_EQ(tag.GetFigureTag(0)->IsUpdate(), 0);

    BuildFrom({Item("表題_工事名1")});
    tag.SetFirstItemLine(1);
    EXPECT_EQ(NameAt(tag, 0), "表題_工事名");
    EXPECT_EQ(tag.GetFigureTag(0)->IsUpdate(), 1);

    // With a second line present the bare name has to gain its 1, the reverse of the case above.
    BuildFrom({Item("表題_工事名"), Item("表題_工事名2")});
    tag.SetFirstItemLine(1);
    EXPECT_EQ(Names(tag), (std::vector<std::string>{"表題_工事名1", "表題_工事名2"}));
}

TEST_F(StdTitleTag, RemoveLineRenumbersTheLaterLines) {
    BuildFrom({Item("表題_工事名1"), Item("表題_工事名2"), Item("表題_工事名3")});
    // Renumbering takes one off each line from the removed one on, the removed item included: 1
    // becomes 0, 2 becomes 1 and 3 becomes 2.
    tag.RemoveLine(1, 0, 1);
    EXPECT_EQ(Names(tag), (std::vector<std::string>{"表題_工事名0", "表題_工事名1", "表題_工事名2"}));
    EXPECT_EQ(tag.GetFigureTag(0)->IsDelete(), 1);
    EXPECT_EQ(tag.GetFigureTag(1)->IsDelete(), 0);
    // The removed item needs the update mark as well, since a write passes over items without it.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tag.GetFigureTag(i)->IsUpdate(), 1);
    // A name ending in 0 matches no pattern, so the removed item is not counted although it is
    // still in the list.
    EXPECT_EQ(tag.GetLineCount(1), 2);

    // Without renumbering a gap stays.
    BuildFrom({Item("表題_図面名1"), Item("表題_図面名2"), Item("表題_図面名3")});
    tag.RemoveLine(7, 1, 0);
    EXPECT_EQ(Names(tag), (std::vector<std::string>{"表題_図面名1", "表題_図面名2", "表題_図面名3"}));
    EXPECT_EQ(tag.GetFigureTag(1)->IsDelete(), 1);
    EXPECT_EQ(tag.GetFigureTag(2)->IsUpdate(), 0);
}

TEST_F(StdTitleTag, InsertLineMovesTheLaterLinesDown) {
    BuildFrom({Item("表題_工事名1"), Item("表題_尺度"), Item("表題_工事名2")});
    TitleFigureTag* added = NewItem("表題_工事名2");
    EXPECT_EQ(tag.InsertLine(1, 1, added, 1), 2);
    EXPECT_EQ(Names(tag), (std::vector<std::string>{"表題_工事名1", "表題_尺度", "表題_工事名2", "表題_工事名3"}));
    EXPECT_EQ(tag.GetFigureTag(2), added);
    EXPECT_EQ(added->IsUpdate(), 1);
    EXPECT_EQ(tag.GetFigureTag(3)->IsUpdate(), 1);
    EXPECT_EQ(tag.GetFigureTag(1)->IsUpdate(), 0);  // another type is left alone

    // Beyond the last line the item is appended; the first line of a type alone takes
    // the bare name.
    BuildFrom({});
    TitleFigureTag* first = NewItem("表題_事業名1");
    EXPECT_EQ(tag.InsertLine(0, 4, first, 1), 0);
    EXPECT_EQ(NameAt(tag, 0), "表題_事業名");
}

TEST_F(StdTitleTag, ReplacedItemStaysMarkedForDeletion) {
    BuildFrom({Item("表題_尺度1"), Item("表題_尺度2")});
    // The pointer stays valid after the replacement because the tag keeps the old item.
    CZuCvSxfFigureTag* old = tag.GetFigureTag(0);
    TitleFigureTag* added = NewItem("表題_尺度1");
    tag.ReplaceFigureTag(0, added);
    ASSERT_EQ(tag.GetFigureTagCount(), 3);
    EXPECT_EQ(tag.GetFigureTag(0), added);
    EXPECT_EQ(tag.GetFigureTag(1), old);
    EXPECT_EQ(old->IsDelete(), 1);
    EXPECT_EQ(added->IsUpdate(), 1);
    TitleFigureTag* appended = NewItem("表題_尺度3");
    // Index 9 lies beyond the three items, so the new one is appended at position 3.
    tag.ReplaceFigureTag(9, appended);
    EXPECT_EQ(tag.GetFigureTag(3), appended);
}

TEST_F(StdTitleTag, RecordLeavesItsItemElementFirst) {
    BuildFrom({Item("表題_図面名1", {4, 5}), Item("表題_図面名2", {6})});
    int index = -1;
    EXPECT_EQ(tag.FindFromNo(1, 5, &index), tag.GetFigureTag(0));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(tag.GetFigureTag(1, 6), tag.GetFigureTag(1));
    // Element numbers count within one database: 6 is listed for database 1, not for 2.
    EXPECT_EQ(tag.GetFigureTag(2, 6), nullptr);

    CQoDtbRecord rec;
    rec.SetElemNo(5);
    EXPECT_EQ(tag.RemoveFigureTag(&rec), 0);  // bound to no database
}

TEST_F(StdTitleTag, GivingUpKeepsItemsOthersStillTarget) {
    TitleFig user = Item("材料名", {9}, 1);
    TitleFig scale = Item("表題_尺度");
    TitleFig name = Item("表題_図面名");
    TitleFig date = Item("表題_年月日");
    // References are set before BuildFrom, which works on copies. The user figure is ATRU and so
    // not held by the tag, yet its reference still protects the scale item.
    user.targets = {scale.id};
    name.targets = {date.id};  // a title item naming another counts for nothing
    BuildFrom({user, scale, name, date});
    tag.RemoveAllSxfAttr();
    ASSERT_EQ(tag.GetFigureTagCount(), 3);
    const CZuCvSxfFigureTag* kept = tag.GetFigureTag(0);
    EXPECT_EQ(kept->GetId(), scale.id);
    EXPECT_EQ(kept->IsDelete(), 0);
    EXPECT_EQ(kept->GetImpType(), 1);
    EXPECT_EQ(NameAt(tag, 0), "");
    for (int i = 1; i < 3; ++i) EXPECT_EQ(tag.GetFigureTag(i)->IsDelete(), 1);
    // The kept item lost its name and changed its kind, so it has to be written just like the two
    // marked for deletion.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tag.GetFigureTag(i)->IsUpdate(), 1);
}

TEST_F(StdTitleTag, UpdatedItemsAreWrittenToTheirRecords) {
    CZuCvFig fig;
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    ASSERT_NE(ZuCvCast<CZuCvDtbCtrl>(ctrl), nullptr);
    const int dtb = ctrl->FindName("STANDARD DTB");
    const LinAttr attr{1, 3, 1, 0, 0, 0};
    std::vector<std::uint32_t> no;
    // The answer of Write serves as the element number by which the items refer to their records.
    for (int i = 0; i < 4; ++i) no.push_back(static_cast<std::uint32_t>(ctrl->Write(dtb, 0, DtLine{{0, 0}, {1.0 + i, 2}}, attr)));
    TitleFig a = Item("表題_工事名1", {no[0], no[1]});
    TitleFig b = Item("表題_工事名2", {no[2]});
    TitleFig c = Item("表題_尺度", {no[3]});
    // The default database number 1 need not be the one that FindName gave.
    for (TitleFig* f : {&a, &b, &c}) f->dtb = dtb;
    TitleStore() = {a, b, c};
    ASSERT_EQ(tag.Build(ctrl, static_cast<unsigned long>(-1)), 1);
    EXPECT_EQ(tag.UpdateAttrRecords(), 0);  // nothing changed yet

    tag.RemoveLine(1, 0, 1);
    EXPECT_EQ(tag.UpdateAttrRecords(), 1);
    // Reads the record anew from the control, so the text shows what was stored and not what the
    // tag holds. The lambda returns a value, which rules out ASSERT_GE inside it.
    auto entry = [&](std::uint32_t n) {
        CZuCvRecord rec;
        EXPECT_GE(ctrl->Read(dtb, n, &rec), 0);
        const auto* text = static_cast<const char*>(rec.GetSubExAttr(kQoSxfFigureTag, static_cast<std::uint32_t*>(nullptr)));
        return text != nullptr ? std::string(text) : std::string("-");
    };
    EXPECT_EQ(entry(no[0]), "-");
    EXPECT_EQ(entry(no[1]), "-");
    EXPECT_EQ(entry(no[2]), b.id + "|表題_工事名");
    EXPECT_EQ(entry(no[3]), "-");  // not updated, never written

    // A record of an item with two elements leaves the item; the last one takes it along.
    CZuCvRecord rec;
    // Reading binds the record to its database and element, by which the item is found. Item a is
    // marked for deletion but still in the list, so it loses its elements one at a time and the
    // count drops from 3 to 2.
    ASSERT_GE(ctrl->Read(dtb, no[0], &rec), 0);
    EXPECT_EQ(tag.RemoveFigureTag(&rec), 1);
    EXPECT_EQ(tag.GetFigureTag(0)->GetElemCount(), 1);
    ASSERT_GE(ctrl->Read(dtb, no[1], &rec), 0);
    EXPECT_EQ(tag.RemoveFigureTag(&rec), 1);
    EXPECT_EQ(tag.GetFigureTagCount(), 2);
}

}  // namespace
