/*
 * Checks the figure and root wrappers against a real drawing: lines carrying a figure are written
 * to the database, collected into a root, edited and read back. Carrier builds such a line in
 * memory, Write stores it and returns its element number, and Root collects the drawing's figures
 * with or without the id lookup. Wrappers come from the manager and go back to it. A child added
 * to a parent belongs to that parent, so a test deletes just the outermost wrapper it still holds.
 * Element numbers returned by Write link the stored records to the figures' element lists.
 */
#include <gtest/gtest.h>

#include "cad/converters/entities/ent_sxf_tags.h"
#include "cad/converters/entities/ent_testing.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/converters/sxf/attr/sxf_attr_tags.h"
#include "cad/kernel/dtb/qo_work_dtb.h"

namespace {

// Shorthand for the one manager that creates and deletes the wrappers used below; a wrapper is
// given back through the manager's matching delete call, not with a plain delete.
CZuCvSxfAttrManager* Manager() {
    return GetZuCvSxfAttrManager();
}

// The drawing fig_ and its database number dtb_ come from the base fixture. The usual order in a
// test is Carrier, Write, Root, since Root sees what is stored at the moment it builds.
class SxfFigureTagTest : public EntFigTest {
protected:
    // A line carrying a SAF figure of the id (kind 1 with a name, or 0 with a target set).
    CZuCvLineRec Carrier(const char* id, int kind = 1, double x = 0) {
        // The line is 10 long and starts at x, so x = 0 and x = 20 give lines from 0 to 10 and
        // from 20 to 30 that do not touch. The texts are the same for all carriers, which lets a
        // test recognise an unchanged name later.
        CZuCvLineRec rec;
        rec.InitZuCvRecord();
        const DtLine line{{x, 0}, {x + 10, 0}};
        rec.SetDtLine(&line);
        CQoSxfFigureTag figure;
        figure.SetID(id);
        figure.SetKind(kind);
        figure.SetName("橋");
        figure.GetAttr().SetName("幅員");
        figure.GetAttr().SetValue("5");
        // Kind 0 gets one target set holding the single target 9. Removing that target therefore
        // empties the set, and removing the set leaves the figure without sets.
        if (kind == 0) {
            auto* set = new CQoSxfTargetSetTag;
            set->SetAttributes("T", "1.0", "設計");
            auto* target = new CQoSxfTargetTag;
            target->SetAttributes("9", "");
            set->Add(target);
            figure.Add(set);
        }
        // The figure is a local that ends with this method, so its content has to be in the record
        // before the return.
        figure.SetRecordSubExAttr(&rec, nullptr);
        return rec;
    }

    // The record is taken by value, so the caller's object does not learn its database and element
    // number. Tests that need them read the stored record back with the returned number, which is
    // above 0 on success.
    long Write(CZuCvLineRec rec) {
        return fig_.GetDtbCtrl()->Write(dtb_, &rec);
    }

    // Builds a root from what is stored now; the caller deletes it through the manager. The checks
    // are EXPECT because gtest's ASSERT macros need a function returning void.
    CZuCvSxfAttributeXMLTag* Root(int lookup) {
        CZuCvSxfAttributeXMLTag* root = Manager()->CreateSxfAttributeXMLTag();
        EXPECT_NE(root, nullptr);
        EXPECT_EQ(root->BuildFromDtbCtrl(fig_.GetDtbCtrl(), lookup), 1);
        return root;
    }
};

// The key is the kind's prefix, the id, and the non-empty parts for that kind joined by "$$". The
// kind 0 case shows name and attribute left out although they are set; the kind 2 case leaves out
// name and value, and its empty type adds no separator.
TEST_F(SxfFigureTagTest, FigureKeys) {
    const struct {
        int kind;
        const char* name;
        const char *attr, *value, *type, *unit;
        const char* key;
    } cases[] = {
        {0, "橋", "幅員", "5", "LEN", "m", "ATRF$$12"},
        {1, "", "幅員", "5", "LEN", "", "ATRU$$12$$幅員$$5$$LEN"},
        {1, "橋", "幅員", "5", "LEN", "m", "ATRU$$12$$橋$$幅員$$5$$LEN$$m"},
        {2, "橋", "幅員", "5", "", "m", "ATRS$$12$$幅員$$m"},
    };
    for (const auto& c : cases) {
        CZuCvSxfFigureTag* figure = Manager()->CreateSxfFigureTag();
        ASSERT_NE(figure, nullptr);
        figure->SetId("12");
        figure->SetImpType(c.kind);
        figure->SetName(c.name);
        figure->SetAttrHeader(c.kind, c.attr, c.type, c.unit, c.value);
        // A text that no key can equal, so the later comparison shows whether the call wrote to
        // it.
        CString key = "unchanged";
        ASSERT_EQ(figure->MakeGroupName(key), 1) << c.key;
        EXPECT_STREQ(key.GetString(), c.key);
        // Kind 7 has no key form: the call must return 0 and leave the string as it was.
        figure->SetImpType(7);
        key = "unchanged";
        EXPECT_EQ(figure->MakeGroupName(key), 0);
        EXPECT_STREQ(key.GetString(), "unchanged");
        Manager()->DeleteSxfFigureTag(figure);
    }
}

// The carrier is an ATRF figure with a name, one target set and one target. Taking the target out
// empties the set, the set goes, and with the check argument set the kind moves from 0 to 1.
TEST_F(SxfFigureTagTest, LastTargetGoneTurnsANamedAtrfIntoAtru) {
    CZuCvLineRec rec = Carrier("3", 0);
    CZuCvSxfFigureTag* figure = Manager()->CreateSxfFigureTag();
    ASSERT_NE(figure->ReadFromRecord(&rec), 0);
    ASSERT_EQ(figure->GetTargetSetCount(), 1);
    EXPECT_EQ(figure->HasTarget("9"), 1);
    // Clears the mark first, so that the IsUpdate check below can only be answered by the removal.
    figure->SetUpdate(0);
    EXPECT_EQ(figure->RemoveTarget("9", 1), 1);
    EXPECT_EQ(figure->GetTargetSetCount(), 0);
    EXPECT_EQ(figure->GetImpType(), 1);
    EXPECT_EQ(figure->IsUpdate(), 1);
    Manager()->DeleteSxfFigureTag(figure);
}

// A record giving up its target sets keeps its attribute sets (none loses anything); a
// named ATRF left without sets becomes ATRU, and the record carries the result.
TEST_F(SxfFigureTagTest, ARecordGivingUpItsTargetsKeepsItsAttributeSets) {
    CZuCvLineRec bare = Carrier("3", 0);
    // This record is given an attribute set in the block below, in addition to its target set; the
    // other one stays without.
    CZuCvLineRec withSet = Carrier("4", 0);
    {
        CZuCvSxfFigureTag* figure = Manager()->CreateSxfFigureTag();
        ASSERT_NE(figure->ReadFromRecord(&withSet), 0);
        CZuCvSxfAttributeSetTag* set = Manager()->CreateSxfAttributeSetTag();
        static_cast<CQoSxfAttributeSetTag*>(set->GetQoSxfTag())->SetAttributes("S1", "1.0", "設計");
        CZuCvSxfAttrTag* attr = Manager()->CreateSxfAttrTag();
        attr->SetName("延長");
        attr->SetValue("12");
        // The attribute joins the set and the set joins the figure, and each add hands over
        // ownership. That is why deleting the figure at the end of the block is enough.
        ASSERT_GE(set->AddAttr(attr), 0);
        ASSERT_GE(figure->AddAttributeSet(set), 0);
        // Puts the figure back into the record in memory; nothing is stored in the database in
        // this test.
        ASSERT_NE(figure->WriteToRecord(&withSet), 0);
        Manager()->DeleteSxfFigureTag(figure);
    }
    // The bare record ends without sets, so its named figure turns from kind 0 into 1. The other
    // keeps its one attribute set and so stays kind 0.
    const struct {
        CZuCvLineRec* rec;
        int kind, attributeSets;
    } cases[] = {{&bare, 1, 0}, {&withSet, 0, 1}};
    for (const auto& c : cases) {
        ASSERT_EQ(c.rec->RemoveSxfTargetAttr(), 1);
        CZuCvSxfFigureTag* figure = Manager()->CreateSxfFigureTag();
        ASSERT_NE(figure->ReadFromRecord(c.rec), 0);
        EXPECT_EQ(figure->GetTargetSetCount(), 0);
        EXPECT_EQ(figure->GetImpType(), c.kind);
        EXPECT_EQ(figure->GetAttributeSetCount(), c.attributeSets);
        Manager()->DeleteSxfFigureTag(figure);
    }
    // A record that never carried a figure has nothing to give up, which the return value 0
    // reports.
    CZuCvLineRec plain;
    plain.InitZuCvRecord();
    EXPECT_EQ(plain.RemoveSxfTargetAttr(), 0);
}

TEST_F(SxfFigureTagTest, BuildMergesFiguresById) {
    Write(Carrier("1", 1, 0));
    Write(Carrier("1", 1, 20));
    // A node with a figure of its own holds a record of id 1 again, after a top-level one.
    std::uint32_t node = 0;
    // Records written before the matching WriteNodeEnd become children of this node. The returned
    // index closes the node again.
    const int index = fig_.GetDtbCtrl()->WriteNodeBegin(dtb_, "BaseModule::Group::G", 0, &node);
    Write(Carrier("1", 1, 40));
    fig_.GetDtbCtrl()->WriteNodeEnd(dtb_, index);
    // Runs the same drawing through both ways of finding an earlier figure: by id over everything
    // collected, and by searching back from the newest figure.
    for (int lookup : {1, 0}) {
        CZuCvSxfAttributeXMLTag* root = Root(lookup);
        ASSERT_GE(root->GetFigureCount(), 1) << lookup;
        CZuCvSxfFigureTag* first = root->GetFigure(0);
        EXPECT_STREQ(first->GetId(), "1");
        // The first two merge either way; the nested one joins them too: it follows a
        // top-level figure of the same id.
        EXPECT_EQ(first->GetElemCount(), 3) << lookup;
        Manager()->DeleteSxfAttributeXMLTag(root);
    }
}

TEST_F(SxfFigureTagTest, WithoutLookupAFigureUnderANodeBehindATopLevelOneIsNotMerged) {
    // Node A holds id 5; then a top-level record of id 6; then node B holds id 5 again.
    std::uint32_t a = 0, b = 0;
    int index = fig_.GetDtbCtrl()->WriteNodeBegin(dtb_, "BaseModule::Group::A", 0, &a);
    Write(Carrier("5", 1, 0));
    fig_.GetDtbCtrl()->WriteNodeEnd(dtb_, index);
    Write(Carrier("6", 1, 20));
    index = fig_.GetDtbCtrl()->WriteNodeBegin(dtb_, "BaseModule::Group::B", 0, &b);
    Write(Carrier("5", 1, 40));
    fig_.GetDtbCtrl()->WriteNodeEnd(dtb_, index);
    // With the lookup the id alone decides, so the record in node B joins the figure started in
    // node A and the count is 2.
    CZuCvSxfAttributeXMLTag* merged = Root(1);
    EXPECT_EQ(merged->FindFigureById("5")->GetElemCount(), 2);
    Manager()->DeleteSxfAttributeXMLTag(merged);
    // Without it the search starts at the newest figure, 6, which does not match and has no parent
    // figure. The search ends there, 5 is never reached, and its figure keeps the one element.
    CZuCvSxfAttributeXMLTag* apart = Root(0);
    EXPECT_EQ(apart->FindFigureById("5")->GetElemCount(), 1);
    Manager()->DeleteSxfAttributeXMLTag(apart);
}

TEST_F(SxfFigureTagTest, RemoveRecordAndApplyToRecordsRoundTrip) {
    const long one = Write(Carrier("2", 1, 0));
    const long two = Write(Carrier("2", 1, 20));
    ASSERT_GT(one, 0);
    ASSERT_GT(two, 0);
    CZuCvSxfAttributeXMLTag* root = Root(1);
    CZuCvSxfFigureTag* figure = root->FindFigureById("2");
    ASSERT_NE(figure, nullptr);
    // Reading the record back gives it the database and element number by which RemoveRecord finds
    // the figure.
    CZuCvRecord first;
    fig_.GetDtbCtrl()->Read(dtb_, static_cast<std::uint32_t>(one), &first);
    // The figure holds two elements, so just the entry goes and the pointer to the figure stays
    // valid. Had it been the last element, the figure itself would have been removed.
    ASSERT_EQ(root->RemoveRecord(&first), 1);
    ASSERT_EQ(figure->GetElemCount(), 1);
    EXPECT_EQ(figure->GetElemNo(0), static_cast<std::uint32_t>(two));
    EXPECT_THROW(figure->GetElemNo(3), std::invalid_argument);

    figure->SetName("新名");
    // Applying skips figures that carry no update mark, so the mark is set before the call.
    figure->SetUpdate(1);
    ASSERT_EQ(root->UpdateRecords(), 1);
    // Deleting the root deletes its figures too, so the pointer held above is not used from here
    // on; the result is checked on the stored records.
    Manager()->DeleteSxfAttributeXMLTag(root);
    // Only the record still in the figure took the new name.
    const auto nameOn = [&](long no) {
        CZuCvRecord rec;
        fig_.GetDtbCtrl()->Read(dtb_, static_cast<std::uint32_t>(no), &rec);
        CQoSxfFigureTag read;
        read.GetRecordSubExAttr(&rec);
        return CString(read.GetName());
    };
    EXPECT_STREQ(nameOn(two).GetString(), "新名");
    EXPECT_STREQ(nameOn(one).GetString(), "橋");
    CZuCvSxfAttributeXMLTag* again = Root(1);
    ASSERT_NE(again->FindFigureById("2"), nullptr);

    // Marked for deletion: the records lose their SXF attributes.
    again->FindFigureById("2")->SetDelete(1);
    // The deletion mark is looked at only for a figure that also counts as updated, so both are
    // set.
    again->FindFigureById("2")->SetUpdate(1);
    ASSERT_EQ(again->UpdateRecords(), 1);
    Manager()->DeleteSxfAttributeXMLTag(again);
    CZuCvRecord back;
    fig_.GetDtbCtrl()->Read(dtb_, static_cast<std::uint32_t>(two), &back);
    EXPECT_EQ(back.HasSxfAttr(), 0);
}

TEST_F(SxfFigureTagTest, ARefusedFigureIsDeletedAndTheListsStayAligned) {
    CZuCvSxfAttributeXMLTag* root = Root(1);
    CZuCvSxfFigureTag* a = Manager()->CreateSxfFigureTag();
    a->SetId("8");
    a->SetImpType(1);
    a->SetName("A");
    ASSERT_GE(root->AddFigure(a), 0);
    CZuCvSxfFigureTag* same = Manager()->CreateSxfFigureTag();
    same->SetId("8");
    same->SetImpType(1);
    same->SetName("B");
    // The id 8 is already taken, so the add is refused. The second wrapper has been deleted by
    // then and must be neither used nor deleted here.
    EXPECT_LT(root->AddFigure(same), 0);
    EXPECT_EQ(root->GetFigureCount(), 1);
    // The count comes from the model and the access by index from the wrapper list, so both are
    // checked: one entry at 0, nothing at 1.
    ASSERT_NE(root->GetFigure(0), nullptr);
    EXPECT_EQ(root->GetFigure(1), nullptr);
    Manager()->DeleteSxfAttributeXMLTag(root);
}

// The figure's element list, key and emptiness under its own names, and a figure read from
// a record.
TEST_F(SxfFigureTagTest, FigureElementsKeyAndEmptiness) {
    CZuCvSxfFigureTagEnt* figure = EntNewFigureTag();
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->IsEmptyFigure(), 1);
    figure->SetFigureId("77");  // the id alone leaves the figure empty
    EXPECT_EQ(figure->IsEmptyFigure(), 1);
    // The list becomes 10, 11, 10 under database 4. Removing 10 then leaves 11, 10.
    figure->AddFigElem(4, 10);
    figure->AddFigElem(9, 11);  // only the first sets the database
    figure->AddFigElem(9, 10);
    EXPECT_EQ(figure->GetFigDtbNo(), 4);
    ASSERT_EQ(figure->GetFigElemCount(), 3);
    figure->RemoveFigElem(10);  // the first equal entry only
    EXPECT_EQ(figure->GetFigElemNo(0), 11u);
    EXPECT_EQ(figure->GetFigElemNo(1), 10u);
    figure->SetFigElemNo(1, 12);
    EXPECT_EQ(figure->GetFigElemNo(1), 12u);
    EXPECT_THROW(figure->GetFigElemNo(2), std::invalid_argument);
    EXPECT_THROW(figure->SetFigElemNo(-1, 1), std::invalid_argument);
    // Kind 2 uses the attribute's name, type and unit. Only the name is filled, so the key ends
    // after it, and that one text also makes the figure count as non-empty.
    figure->SetFigureKind(2);
    figure->GetAttrTag()->SetName("幅員");
    EXPECT_EQ(figure->IsEmptyFigure(), 0);
    CString key;
    ASSERT_EQ(figure->MakeFigureKey(key), 1);
    EXPECT_STREQ(key.GetString(), "ATRS$$77$$幅員");

    CZuCvLineRec rec = Carrier("31", 1, 0);
    const long no = Write(rec);
    CZuCvRecord stored;
    fig_.GetDtbCtrl()->Read(dtb_, static_cast<std::uint32_t>(no), &stored);
    // Reading a record replaces the two entries left from above by the record's own number,
    // together with id, name and kind.
    ASSERT_EQ(figure->InitFromRecord(&stored), 1);
    EXPECT_STREQ(figure->GetFigureId(), "31");
    EXPECT_STREQ(figure->GetFigureName(), "橋");
    EXPECT_EQ(figure->GetFigureKind(), 1);
    ASSERT_EQ(figure->GetFigElemCount(), 1);
    EXPECT_EQ(figure->GetFigElemNo(0), static_cast<std::uint32_t>(no));
    EXPECT_EQ(figure->GetFigDtbNo(), dtb_);
    CZuCvLineRec bare;
    bare.InitZuCvRecord();
    // A record without a figure gives 0, and the element list is empty afterwards instead of
    // keeping the earlier entry.
    EXPECT_EQ(figure->InitFromRecord(&bare), 0);
    EXPECT_EQ(figure->GetFigElemCount(), 0);
    Manager()->DeleteSxfFigureTag(figure);
}

// The root's own lookups: figures by element and by target, the headers kept with the
// drawing, and the records of a working set leaving their figures.
TEST_F(SxfFigureTagTest, RootLookupsHeadersAndWorkingSets) {
    const long one = Write(Carrier("1", 1, 0));
    const long two = Write(Carrier("1", 1, 20));
    const long three = Write(Carrier("2", 0, 40));  // targets figure 9
    CObArray kept;
    // The header is stored with the drawing and the local tags are deleted right after, before the
    // root is built. What the root finds later therefore comes from the drawing.
    auto* header = new CQoSxfAttrSetHeader;
    header->SetAttributes("道路", "1.0", "設計");
    header->SetID("H7");
    kept.Add(header);
    ASSERT_NE(CQoSxfAttributeXMLTag::SetFigExtraData(&fig_, kept), 0);
    SxfDeleteTags(kept);

    auto* root = dynamic_cast<CZuCvSxfAttributeXMLTagEnt*>(Manager()->CreateSxfAttributeXMLTag());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->SetDtbCtrl(nullptr, 1), 0);
    ASSERT_EQ(root->SetDtbCtrl(fig_.GetDtbCtrl(), 1), 1);
    // Three records give two figures, because the first two share the id 1.
    ASSERT_EQ(root->GetFigureCount(), 2);
    int index = -1;
    EXPECT_EQ(root->FindFigureOfElem(dtb_, static_cast<std::uint32_t>(two), &index), root->FindFigure("1"));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(root->FindFigureOfElem(dtb_, static_cast<std::uint32_t>(three), nullptr), root->FindFigure("2"));
    // The element number exists, but under another database number, so it names no element of the
    // figure.
    EXPECT_EQ(root->FindFigureOfElem(dtb_ + 1, static_cast<std::uint32_t>(two), nullptr), nullptr);
    EXPECT_EQ(root->FindFigure("none"), nullptr);
    CObArray found;
    found.Add(root);  // emptied first
    EXPECT_EQ(root->GetFiguresWithTarget("9", &found), 1);
    ASSERT_EQ(found.GetSize(), 1);
    EXPECT_EQ(found.GetAt(0), root->FindFigure("2"));
    // This lookup needs a result array; without one it answers -1, which cannot be mistaken for a
    // count.
    EXPECT_EQ(root->FindTargetAttrFigure("9", nullptr), -1);

    // The drawing has an ATRF figure: its headers come with the model.
    ASSERT_EQ(root->GetHeaderCount(), 1);
    ASSERT_NE(root->FindHeader("H7"), nullptr);
    EXPECT_STREQ(root->FindHeader("H7")->GetName(), "道路");
    EXPECT_EQ(root->FindHeader("H8"), nullptr);
    CZuCvSxfAttrSetHeader* added = Manager()->CreateSxfAttrSetHeader();
    added->SetId("H8");
    added->SetName("河川");
    added->SetVersion("2.0");
    added->SetDesignedBy("設計");
    ASSERT_GE(root->AddHeader(added), 0);
    EXPECT_EQ(root->GetHeader(1), added);
    // Removing H7 moves the added header from index 1 to 0. Index 1 is then past the end, and the
    // call below has to throw.
    root->RemoveHeader(0);
    EXPECT_EQ(root->GetHeaderCount(), 1);
    EXPECT_EQ(root->FindHeader("H7"), nullptr);
    EXPECT_EQ(root->GetHeader(0), added);
    EXPECT_THROW(root->RemoveHeader(1), std::out_of_range);

    // A working set linking the first two records: figure 1 loses one, then goes.
    CQoWorkDtb work;
    ASSERT_GT(work.Open(&fig_), 0);
    ASSERT_GT(work.Write(dtb_, static_cast<int>(one), 1), 0);
    // Figure 1 has two elements, so losing one leaves it in place.
    ASSERT_EQ(root->RemoveRecords(&work), 1);
    ASSERT_NE(root->FindFigure("1"), nullptr);
    EXPECT_EQ(root->FindFigure("1")->GetElemCount(), 1);
    ASSERT_GT(work.Write(dtb_, static_cast<int>(two), 1), 0);
    // The working set now links both records. The first link no longer belongs to a figure and
    // changes nothing; the second takes the last element, so the figure goes as well.
    ASSERT_EQ(root->RemoveRecords(&work), 1);
    EXPECT_EQ(root->FindFigure("1"), nullptr);
    EXPECT_EQ(root->GetFigureCount(), 1);
    work.Close();
    CQoWorkDtb empty;
    ASSERT_GT(empty.Open(&fig_), 0);
    // An empty working set yields no record to read, which gives 0, as does passing none.
    EXPECT_EQ(root->RemoveRecords(&empty), 0);
    empty.Close();
    EXPECT_EQ(root->RemoveRecords(nullptr), 0);
    Manager()->DeleteSxfAttributeXMLTag(root);
}

}  // namespace

namespace {

TEST_F(SxfFigureTagTest, SetHeaderTextsComeFromTheFiguresHeaders) {
    CObArray headers;
    // Both headers get the id H1 but differ in name and version, so the checks below show which of
    // the two supplies each text.
    for (const char* version : {"1.0", "2.0"}) {
        auto* header = new CQoSxfAttrSetHeader;
        header->SetAttributes(version[0] == '1' ? "最初" : "後", version, "設計");
        header->SetID("H1");
        headers.Add(header);
    }
    ASSERT_NE(CQoSxfAttributeXMLTag::SetFigExtraData(&fig_, headers), 0);
    SxfDeleteTags(headers);
    CZuCvSxfAttributeSetTag* set = Manager()->CreateSxfAttributeSetTag();
    set->SetName("自身");
    set->SetVersion("0.1");
    set->SetDesignedBy("私");
    EXPECT_STREQ(set->GetName(&fig_), "自身");  // no reference: its own texts
    set->SetId("H1");
    EXPECT_STREQ(set->GetName(&fig_), "最初");
    EXPECT_STREQ(set->GetVersion(&fig_), "2.0");
    // Without a drawing the headers cannot be looked up, so the set answers with its own name
    // although it has an id.
    EXPECT_STREQ(set->GetName(nullptr), "自身");
    set->SetId("none");
    EXPECT_STREQ(set->GetVersion(&fig_), "2.0");  // unknown id: the previous answer stays
    Manager()->DeleteSxfAttributeSetTag(set);
}

}  // namespace
