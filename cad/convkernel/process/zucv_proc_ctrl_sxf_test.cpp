// SXF figure IDs of moved and copied records, placed parts copied with their definitions,
// and the placeholder that reserves a destination ID.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/drawing/zucv_std_title_char_rec.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_title_section_info.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_record_tags.h"
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_stub_tags.h"
#include "cad/convkernel/sxfattr/zucv_sxf_std_title_feature.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"

namespace {

// A record's figure tag in these tests: its "CQoSxfFigureTag" entry holds the ID text.
std::string StoredId(const CQoDtbRecord& rec) {
    // The length is bounded by the stored size, so an entry without a closing zero is not read
    // past its end. A record without the entry gives an empty string.
    std::uint32_t size = 0;
    const auto* data = static_cast<const char*>(rec.GetSubExAttr(kQoSxfFigureTag, &size));
    return data != nullptr ? std::string(data, strnlen(data, size)) : std::string();
}

// The closing zero is stored too, so "A" takes two bytes.
void StoreId(CQoDtbRecord& rec, const std::string& id) { rec.SetSubExAttr(kQoSxfFigureTag, id.c_str(), static_cast<std::uint32_t>(id.size() + 1)); }

// A figure tag reduced to its ID, which is kept as plain text in the record. The tests can thus
// read and write IDs with StoredId and StoreId and need no real tag format.
struct IdTag : SxfFigureTagStub {
    VT_DECLARE_DYNCREATE(IdTag)
    std::string id, name;
    int impType = 0;
    int records = 0;
    int dtb = 0;
    std::vector<std::uint32_t> elems;
    int MakeGroupName(CString& out) const override {
        out = id.c_str();
        return 1;
    }
    int GetElemCount() const override { return static_cast<int>(elems.size()); }
    int GetDtbNo() const override { return dtb; }
    std::uint32_t GetElemNo(int i) const override { return elems.at(static_cast<std::size_t>(i)); }
    int WriteToRecord(CQoDtbRecord* rec) override {
        StoreId(*rec, id);
        return 1;
    }
    const char* GetId() const override { return id.c_str(); }
    int ReadFromRecord(const CQoDtbRecord* rec) override {
        // Without an entry the tag keeps the ID it had and answers 0. An entry that holds an empty
        // text still counts as a tag.
        if (rec->GetSubExAttr(kQoSxfFigureTag, static_cast<std::uint32_t*>(nullptr)) == nullptr) return 0;
        id = StoredId(*rec);
        return 1;
    }
    void SetId(const char* text) override { id = text; }
    // Type and name are kept only so that a test can recognise the placeholder by them.
    void SetImpType(int type) override { impType = type; }
    void SetFigureName(const char* text) override { name = text; }
};

// The figures of a drawing: one per ID, counting the records that carry it.
struct IdDocument : SxfDocumentStub {
    VT_DECLARE_DYNCREATE(IdDocument)
    std::vector<std::unique_ptr<IdTag>> figures;
    // Not set back by BuildFromDtbCtrl or RemoveAll, so one document does not hand out the same
    // new ID twice.
    int next = 1;
    int GetFigureCount() const override { return static_cast<int>(figures.size()); }
    CZuCvSxfFigureTag* GetFigure(int index) const override { return figures.at(static_cast<std::size_t>(index)).get(); }
    IdTag* Find(const std::string& id) const {
        for (const auto& f : figures)
            if (f->id == id) return f.get();
        return nullptr;
    }
    CZuCvSxfFigureTag* FindFigureById(const char* id) const override { return Find(id); }
    // Rebuilds the list from the records. Lines tagged "A", "B", "A" give two figures, "A" with 2
    // records and "B" with 1; records without the entry are skipped. The callback is a plain
    // function pointer and cannot capture, so the document is passed through the long.
    int BuildFromDtbCtrl(CQoDtbCtrl* ctrl, int) override {
        figures.clear();
        ctrl->DtbLoopRead(0, 0x400,
                          [](std::uint32_t, CQoDtbRecord* rec, long data) {
                              auto* doc = reinterpret_cast<IdDocument*>(data);
                              if (rec->GetSubExAttr(kQoSxfFigureTag, static_cast<std::uint32_t*>(nullptr)) == nullptr)
                                  return 0;
                              const std::string id = StoredId(*rec);
                              IdTag* tag = doc->Find(id);
                              if (tag == nullptr) {
                                  doc->figures.push_back(std::make_unique<IdTag>());
                                  tag = doc->figures.back().get();
                                  tag->id = id;
                              }
                              // This count decides in RemoveRecord when the figure disappears.
                              ++tag->records;
                              tag->dtb = rec->GetDtbNo();
                              tag->elems.push_back(rec->GetElemNo());
                              return 0;
                          },
                          reinterpret_cast<long>(this));
        return 1;
    }
    // Answers "N1", "N2" and so on, leaving out those in use: with "N1" in the document the first
    // answer is "N2". The ID is not entered in the list here; that takes a call of AddFigure.
    CString CreateNewID() override {
        std::string id;
        do id = "N" + std::to_string(next++);
        while (Find(id) != nullptr);
        return id.c_str();
    }
    int AddFigure(CZuCvSxfFigureTag* tag) override {
        // The list takes ownership of the tag. The cast holds because SetUp registers IdTag as the
        // class of figure tags.
        figures.emplace_back(static_cast<IdTag*>(tag));
        return 1;
    }
    // Takes one record off its figure and drops the figure with the last one. If both records of
    // "A" leave, the count goes from 2 to 1 to 0 and "A" is unknown afterwards; if one leaves, "A"
    // is still in use. The tests of moved records rest on this difference.
    int RemoveRecord(const CQoDtbRecord* rec) override {
        for (auto it = figures.begin(); it != figures.end(); ++it) {
            if ((*it)->id != StoredId(*rec)) continue;
            // Erasing invalidates the iterator, so the function must return without another step
            // of the loop.
            if (--(*it)->records <= 0) figures.erase(it);
            return 1;
        }
        return 0;
    }
    void RemoveAll() override { figures.clear(); }
};

VT_IMPLEMENT_DYNCREATE(IdTag, CZuCvSxfFigureTag)
VT_IMPLEMENT_DYNCREATE(IdDocument, CZuCvSxfAttributeXMLTag)

class SxfIds : public ::testing::Test {
protected:
    // The classes are registered before the figures are set up, so that tags and documents created
    // from then on are those of this test.
    void SetUp() override {
        GetZuCvSxfAttrManager()->SetFigureTagRuntime(VT_RUNTIME_CLASS(IdTag));
        GetZuCvSxfAttrManager()->SetAttributeXMLTagRuntime(VT_RUNTIME_CLASS(IdDocument));
        for (CZuCvFig* fig : {&src, &dir}) fig->InitZuCvFig();
        // Add answers the number of the new sheet, which GetSheet turns into the sheet itself.
        plan = ZuCvSheetCtrl(&src)->GetSheet(ZuCvSheetCtrl(&src)->Add("PLAN"));
    }
    // The manager is shared by all tests of the program, so the classes must not stay registered
    // after this one.
    void TearDown() override {
        GetZuCvSxfAttrManager()->SetFigureTagRuntime(nullptr);
        GetZuCvSxfAttrManager()->SetAttributeXMLTagRuntime(nullptr);
    }
    // Writes a line record and answers its element number. A null id writes no tag at all, which
    // is not the same as an empty ID.
    std::uint32_t Line(CZuCvFig& fig, CQoDtb* dtb, const char* id) {
        CZuCvRecord rec;
        const DtLine line{{0, 0}, {1, 1}};
        rec.SetDtLine(&line);
        rec.InitZuCvBaseInfo();
        // The sheet number in the record has to agree with the database it is written to.
        rec.SetSheetNo(ZuCvSheetNoOfDtb(fig.GetDtbCtrl(), dtb));
        if (id != nullptr) StoreId(rec, id);
        return static_cast<std::uint32_t>(fig.GetDtbCtrl()->Write(dtb->GetDtbNo(), rec));
    }
    // One entry for each record in reading order, so the tests can compare positions. An untagged
    // record gives an empty string.
    std::vector<std::string> Ids(CZuCvFig& fig, CQoDtb* dtb) {
        std::vector<std::string> out;
        fig.GetDtbCtrl()->LoopRead(
            dtb->GetDtbNo(), 0x500,
            [](std::uint32_t, CQoDtbRecord* rec, long data) {
                reinterpret_cast<std::vector<std::string>*>(data)->push_back(StoredId(*rec));
                return 0;
            },
            reinterpret_cast<long>(&out));
        return out;
    }

    // The records of PLAN copied with the SXF attribute setting; the copy's result.
    int CopyPlan(CZuCvProcCtrl& copy, CZuCvFig& to, CQoDtb* into) {
        // No number list and a count of 0 take the whole sheet; the move of a single record
        // further down passes a list instead.
        copy.SetData(&src, plan, nullptr, 0, 0);
        copy.SetSxfAttrChange(1);
        return copy.Copy(&to, into, 1);
    }

    // The sheet pointer below belongs to src and is valid only as long as src is.
    CZuCvFig src, dir;
    CZuCvSheet* plan = nullptr;
};

TEST_F(SxfIds, ACopyIntoAnotherDrawingGetsFreshIdsSharedAsBefore) {
    Line(src, plan, "A");
    Line(src, plan, "B");
    Line(src, plan, "A");
    Line(src, plan, nullptr);
    dir.GetZuCvDtbCtrl()->ResolveSxfAttrNode();  // records keep their own tags there
    CZuCvProcCtrl copy;
    // No destination sheet is given, so the copy goes to a sheet of the same name, which is
    // fetched by that name below.
    ASSERT_GE(CopyPlan(copy, dir, nullptr), 0);
    CZuCvSheet* got = ZuCvSheetCtrl(&dir)->GetSheet("PLAN");
    ASSERT_NE(got, nullptr);
    const std::vector<std::string> ids = Ids(dir, got);
    // Must stop the test when it fails, since the entries are then read by index.
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_NE(ids[0], "A");
    EXPECT_NE(ids[1], "B");
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(ids[0], ids[2]);  // shared before, shared after
    EXPECT_EQ(ids[3], "");      // a record without tag stays without
    // Each answer was reserved in the document by a placeholder.
    const auto* doc = static_cast<const IdDocument*>(copy.GetSxfAttributeXMLTag());
    // CreateNewID alone leaves no trace in the list, so finding the ID here shows that a tag was
    // added for it.
    ASSERT_NE(doc->Find(ids[0]), nullptr);
    EXPECT_EQ(doc->Find(ids[0])->name, "仮設定");
    EXPECT_EQ(doc->Find(ids[0])->impType, 1);
}

// Differs from the test above in that ResolveSxfAttrNode is not called on the destination. A
// shared ID then stands once on a node instead of on each record.
TEST_F(SxfIds, CopiesIntoADrawingOfPackedAttributesAreBoundUnderOneUnionNode) {
    Line(src, plan, "A");
    Line(src, plan, "A");
    Line(src, plan, "B");
    CZuCvProcCtrl copy;
    ASSERT_GE(CopyPlan(copy, dir, nullptr), 0);
    CZuCvSheet* got = ZuCvSheetCtrl(&dir)->GetSheet("PLAN");
    ASSERT_NE(got, nullptr);
    CQoDtbCtrl* ctrl = dir.GetDtbCtrl();
    std::vector<std::string> nodes, lines;
    std::vector<std::uint32_t> children;
    // Element numbers start at 1. Reading them one by one shows the nodes beside the lines, and
    // deleted or unreadable records are passed over.
    for (std::uint32_t no = 1; no <= static_cast<std::uint32_t>(ctrl->GetRecordCount(got->GetDtbNo())); ++no) {
        CQoDtbRecord rec;
        if (ctrl->Read(got->GetDtbNo(), no, &rec) < 0 || rec.IsDelete() != 0) continue;
        if (rec.IsNodeType() != 0) {
            nodes.push_back(StoredId(rec));
            rec.LoopChildLink(0x500,
                              [](std::uint32_t, CQoDtbRecord* child, long out) {
                                  reinterpret_cast<std::vector<std::uint32_t>*>(out)->push_back(child->GetElemNo());
                                  return 0;
                              },
                              reinterpret_cast<long>(&children));
        } else {
            lines.push_back(StoredId(rec));
        }
    }
    // The two copies of "A" share a new ID carried by their union node; "B" had one record.
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_NE(nodes[0], "");
    EXPECT_NE(nodes[0], "A");
    EXPECT_EQ(children.size(), 2u);
    // All three lines are there, but the two below the node have no tag of their own. Only the
    // copy of "B" still carries one, hence two empty entries.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string()), 2);
}

// Both halves work on the same two lines of PLAN. The copy finds "A" still in use by its originals
// and has to take a new ID; the move takes the originals themselves away, so nothing else holds
// "A".
TEST_F(SxfIds, WithinOneDrawingACopyRenamesAndAMoveKeeps) {
    CZuCvSheet* side = ZuCvSheetCtrl(&src)->GetSheet(ZuCvSheetCtrl(&src)->Add("SIDE"));
    Line(src, plan, "A");
    Line(src, plan, "A");
    CZuCvProcCtrl copy;
    ASSERT_GE(CopyPlan(copy, src, side), 0);
    const std::vector<std::string> copies = Ids(src, side);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies[0], "A");  // the document knows "A": a new ID
    EXPECT_EQ(copies[0], copies[1]);

    CZuCvProcCtrl move;
    move.SetData(&src, plan, nullptr, 0, 0);
    move.SetSxfAttrChange(1);
    ASSERT_GE(move.Move(&src, side), 0);
    const std::vector<std::string> moved = Ids(src, side);
    // The two copies made before come first, so the moved records are at 2 and 3.
    ASSERT_EQ(moved.size(), 4u);
    EXPECT_EQ(moved[2], "A");  // moved records leave the document first: their ID stays
    EXPECT_EQ(moved[3], "A");
}

// The document counts two records for "A". Moving one leaves a count of 1, so "A" is still in use
// and the moved record cannot keep it.
TEST_F(SxfIds, ARecordMovedOutOfAFigureItSharesGetsANewId) {
    CZuCvSheet* side = ZuCvSheetCtrl(&src)->GetSheet(ZuCvSheetCtrl(&src)->Add("SIDE"));
    Line(src, plan, "A");
    const std::uint32_t second = Line(src, plan, "A");
    CZuCvProcCtrl move;
    const int numbers[] = {static_cast<int>(second)};
    move.SetData(&src, plan, numbers, 1, 0);
    move.SetSxfAttrChange(1);
    ASSERT_GE(move.Move(&src, side), 0);
    // The record left behind keeps the figure "A"; the moved one is a figure of its own.
    EXPECT_EQ(Ids(src, plan), std::vector<std::string>{"A"});
    const std::vector<std::string> moved = Ids(src, side);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_NE(moved[0], "A");
    EXPECT_FALSE(moved[0].empty());
    // The conversion knows the pair, for the targets that named "A".
    EXPECT_EQ(move.GetZuCvFigAttrConv().GetSxfAttrIDDirAt(0), CString(moved[0].c_str()));
}

// Starts with "S", untagged, "S", "D". The third record moves up to the second place and the
// untagged one drops to the third, so the records of "S" lie side by side.
TEST_F(SxfIds, TheRecordsOfACopiedFigureAreGatheredInDrawingOrder) {
    Line(src, plan, "S");
    Line(src, plan, nullptr);
    Line(src, plan, "S");
    Line(src, plan, "D");
    CZuCvFigAttrConv conv;
    conv.SetFigSrc(&src);
    conv.SetFigDir(&src);
    conv.Reset();
    // Both figures of the conversion are src, so both IDs of this pair name records on the same
    // sheet.
    conv.AddSxfAttrIDList("S", "D");
    conv.AdjustSxfAttrNodeOrder();
    // "S" starts first: its second record now follows its first; "D" is not touched.
    EXPECT_EQ(Ids(src, plan), (std::vector<std::string>{"S", "S", "", "D"}));
}

TEST_F(SxfIds, AnAssignmentCopiesThePairsWithoutReservingThemAgain) {
    // Declared first and so destroyed last: it outlives the conversion that is given its address.
    IdDocument doc;
    CZuCvFigAttrConv from;
    from.AddSxfAttrIDList("S", "N7");
    // This conversion has a document before the assignment, while the other has none. If the pair
    // were entered anew rather than copied, a placeholder for "N7" would turn up in the document
    // and the count would be 1.
    CZuCvFigAttrConv to;
    to.SetSxfXMLTag(&doc);
    to = from;
    EXPECT_EQ(doc.GetFigureCount(), 0);
    EXPECT_STREQ(to.GetSxfAttrIDDir("S"), "N7");
    EXPECT_EQ(to.GetSxfAttrIDTblDir()->GetCount(), 1);
    EXPECT_EQ(doc.GetFigureCount(), 0);  // the answer given before, nothing new reserved
}

// With the setting off, pSxfAttrRecord returns before it touches the tag, so "A" reaches even
// another drawing unchanged.
TEST_F(SxfIds, WithoutTheSettingIdsAreLeftAlone) {
    Line(src, plan, "A");
    CZuCvProcCtrl copy;
    copy.SetData(&src, plan, nullptr, 0, 0);
    ASSERT_GE(copy.Copy(&dir, nullptr, 1), 0);
    EXPECT_EQ(Ids(dir, ZuCvSheetCtrl(&dir)->GetSheet("PLAN")), std::vector<std::string>{"A"});
}

// A definition in the figure's "ARRANGE DTB": a line, with a placement of inner inside
// when given. Its element number.
std::uint32_t Definition(CZuCvFig& fig, const char* name, std::uint32_t inner, const char* innerName) {
    // Must come before the search by name below, as constructing it creates the arrange database
    // where the figure has none.
    CQoArrangeCtrl arrange(&fig);
    const int dtb = fig.GetDtbCtrl()->FindName("ARRANGE DTB");
    _ArrangeExAttr attr{};
    attr.Zoom = {1, 1};
    // What is written between WriteBegin and the matching WriteEnd becomes a child of this node.
    // The attribute keeps Link 0, because a definition refers to no other element.
    const std::uint32_t def = arrange.WriteBegin(dtb, 0, name, 0, &attr, nullptr);
    fig.GetDtbCtrl()->Write(dtb, 0, DtLine{{0, 0}, {5, 0}}, LinAttr{1, 1, 1, 0, 0, 0});
    // Element numbers start at 1, so 0 is free to mean that nothing is nested.
    if (inner != 0) {
        _ArrangeExAttr placed{};
        placed.Zoom = {1, 1};
        // Number and name must denote the same definition: a copy searches the destination by name
        // but fetches a missing definition from the source by number.
        placed.Link = inner;
        arrange.WriteBegin(dtb, 0, innerName, 0, &placed, nullptr);
        arrange.WriteEnd(dtb);
    }
    // Closes the outer node. The nested placement has been closed before, so that it lies inside.
    arrange.WriteEnd(dtb);
    return def;
}

// Writes a node without children that only refers to the definition by name and number. Answers
// the element number of the placement, not that of the definition.
std::uint32_t Placement(CZuCvFig& fig, CQoDtb* dtb, const char* name, std::uint32_t def) {
    CQoArrangeCtrl arrange(&fig);
    _ArrangeExAttr placed{};
    placed.Zoom = {1, 1};
    placed.Link = def;
    const std::uint32_t no = arrange.WriteBegin(dtb->GetDtbNo(), 0, name, 0, &placed, nullptr);
    arrange.WriteEnd(dtb->GetDtbNo());
    return no;
}

// Answers 0 for an unreadable record or one without a placement attribute, which cannot pass for a
// real link.
std::uint32_t LinkOf(CZuCvFig& fig, int dtb, std::uint32_t no) {
    CQoDtbRecord rec;
    if (fig.GetDtbCtrl()->Read(dtb, no, &rec) < 0) return 0;
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&rec);
    return attr != nullptr ? attr->Link : 0;
}

// OUTER contains a placement of INNER, and the sheet places only OUTER. INNER therefore reaches
// the destination only through the descent in CopyFigRecordChild, and the order of the two numbers
// shows that it was copied first.
TEST_F(SxfIds, NestedPartDefinitionsAreCopiedInnerFirst) {
    const std::uint32_t inner = Definition(src, "INNER", 0, nullptr);
    const std::uint32_t outer = Definition(src, "OUTER", inner, "INNER");
    Placement(src, plan, "OUTER", outer);
    // Constructing this gives the destination its arrange database before the copy, so the number
    // taken on the next line is valid. The same object then answers the searches made after the
    // copy.
    CQoArrangeCtrl dirArrange(&dir);
    const int dirDtb = dir.GetDtbCtrl()->FindName("ARRANGE DTB");
    ASSERT_EQ(dirArrange.Find("INNER"), 0u);

    CZuCvProcCtrl copy;
    copy.SetData(&src, plan, nullptr, 0, 0);
    ASSERT_GE(copy.Copy(&dir, nullptr, 1), 0);
    const std::uint32_t dirInner = dirArrange.Find("INNER");
    const std::uint32_t dirOuter = dirArrange.Find("OUTER");
    ASSERT_GT(dirInner, 0u);
    ASSERT_GT(dirOuter, 0u);
    EXPECT_LT(dirInner, dirOuter);  // inner first
    // The placement on the copied sheet and the one inside the copied definition refer to
    // the destination's definitions.
    CZuCvSheet* got = ZuCvSheetCtrl(&dir)->GetSheet("PLAN");
    ASSERT_NE(got, nullptr);
    CQoDtbRecord placed;
    std::uint32_t placedNo = 0;
    // The sheet holds one placement, which is the only node on it, so the last node met is the one
    // sought.
    for (std::uint32_t n = 1; n <= got->GetRecordCount(); ++n)
        if (dir.GetDtbCtrl()->Read(got->GetDtbNo(), n, &placed) >= 0 && placed.IsNodeType() != 0) placedNo = n;
    ASSERT_GT(placedNo, 0u);
    EXPECT_EQ(LinkOf(dir, got->GetDtbNo(), placedNo), dirOuter);
    CQoDtbRecord outerDef;
    ASSERT_GE(dir.GetDtbCtrl()->Read(dirDtb, dirOuter, &outerDef), 0);
    std::uint32_t innerLink = 0;
    // The line inside the definition has no placement attribute and is skipped, so only the nested
    // placement sets innerLink.
    outerDef.LoopChildLink(
        0x401,
        [](std::uint32_t, CQoDtbRecord* rec, long data) {
            if (const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(rec)) *reinterpret_cast<std::uint32_t*>(data) = attr->Link;
            return 0;
        },
        reinterpret_cast<long>(&innerLink));
    EXPECT_EQ(innerLink, dirInner);

    // A second copy reuses the definitions by name.
    const std::uint32_t count = dir.GetDtbCtrl()->GetPtr(dirDtb)->GetRecordCount();
    CZuCvProcCtrl again;
    again.SetData(&src, plan, nullptr, 0, 0);
    ASSERT_GE(again.Copy(&dir, nullptr, 1), 0);
    // An unchanged count proves that neither definition was written again: the search by name
    // succeeded before CopyDtbElem was reached.
    EXPECT_EQ(dir.GetDtbCtrl()->GetPtr(dirDtb)->GetRecordCount(), count);
}

TEST_F(SxfIds, CopyDtbElemAnswersTheElementWrittenOrZero) {
    const std::uint32_t inner = Definition(src, "INNER", 0, nullptr);
    CZuCvProcCtrl ctrl;
    ctrl.SetData(&src, plan, nullptr, 0, 0);
    ctrl.Copy(&dir, nullptr, 1);  // binds the destination
    CQoArrangeCtrl made(&dir);    // which gets its arrange database
    const int dirDtb = dir.GetDtbCtrl()->FindName("ARRANGE DTB");
    const std::uint32_t before = dir.GetDtbCtrl()->GetPtr(dirDtb)->GetRecordCount();
    const std::uint32_t got = CZuCvProcCtrl::CopyDtbElem(&src, inner, &ctrl);
    // The arrange database existed before the call, so a number above its old record count can
    // only belong to the element just written.
    ASSERT_GT(got, before);
    CQoDtbRecord def;
    ASSERT_GE(dir.GetDtbCtrl()->Read(dirDtb, got, &def), 0);
    EXPECT_STREQ(def.GetDtNode(), "INNER");
    EXPECT_EQ(CQoArrangeProc::GetCopyFigCheck(), 1);
    // Nothing to copy: no element number that would leave a part pointing nowhere.
    EXPECT_EQ(CZuCvProcCtrl::CopyDtbElem(&src, 999, &ctrl), 0u);
    // Unlike 999, this element can be read. It has no placement attribute, so it is refused by the
    // test for a definition and not by the failed read.
    const std::uint32_t line = Line(src, src.GetDtbCtrl()->GetPtr(src.GetDtbCtrl()->FindName("ARRANGE DTB")), nullptr);
    EXPECT_EQ(CZuCvProcCtrl::CopyDtbElem(&src, line, &ctrl), 0u);  // no definition
}

}  // namespace

namespace {

// Title texts of two drawings, their figure tags kept in the records.
class CopiedTitleTexts : public ::testing::Test {
protected:
    // The tag classes are chosen first, so that the figures are already set up with them.
    void SetUp() override {
        UseRecordSxfTags();
        for (CZuCvFig* fig : {&src, &dir}) fig->InitZuCvFig();
        plan = ZuCvSheetCtrl(&src)->GetSheet(ZuCvSheetCtrl(&src)->Add("PLAN"));
    }
    void TearDown() override {
        GetZuCvSxfAttrManager()->SetFigureTagRuntime(nullptr);
        GetZuCvSxfAttrManager()->SetAttributeXMLTagRuntime(nullptr);
    }
    // A text on the database, bound as the next line of the title item.
    std::uint32_t Bound(CZuCvFig& fig, CQoDtb* dtb, const char* text, int type) {
        // The text is written first and then read back, so that the title attribute is set on a
        // record that already has its place in the database.
        ChrInfo info{};
        info.Height = 3;
        info.Width = 3;
        CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
        const auto no = static_cast<std::uint32_t>(ctrl->Write(dtb->GetDtbNo(), 0, DPoint{0, 0}, info, text));
        CZuCvRecord rec;
        EXPECT_GE(ctrl->Read(dtb->GetDtbNo(), no, &rec), 0);
        rec.InitZuCvBaseInfo();
        rec.SetSheetNo(ZuCvSheetNoOfDtb(fig.GetDtbCtrl(), dtb));
        CZuCvStdTitleCharRec worker(&rec);
        EXPECT_EQ(worker.SetSxfStdTitleAttr(type, -1), 1);
        // The attribute was set on rec, so rec has to be stored before the attribute records are
        // brought up to date.
        ctrl->Update(rec);
        worker.UpdateAttrRecords(1);
        return no;
    }
    // "text=name" of each text on the database, name "-" without a title attribute.
    static std::vector<std::string> Texts(CZuCvFig& fig, CQoDtb* dtb) {
        std::vector<std::string> out;
        fig.GetDtbCtrl()->LoopRead(
            dtb->GetDtbNo(), 0x500,
            [](std::uint32_t, CQoDtbRecord* rec, long data) {
                // Only texts are listed; lines and nodes would have no text to show.
                if (rec->IsCharType() == 0) return 0;
                CString text;
                CString name;
                rec->GetDtCharString(text);
                // Tells a text that lost its title attribute, shown as "-", from one that still
                // has it.
                if (CZuCvRecord::View(*rec).GetSxfAttrS(nullptr, &name, nullptr, nullptr) == 0) name = "-";
                reinterpret_cast<std::vector<std::string>*>(data)->push_back(std::string(text) + "=" + std::string(name));
                return 0;
            },
            reinterpret_cast<long>(&out));
        return out;
    }
    static std::vector<std::string> Values(CZuCvFig& fig, int type) {
        // The title holds its values by feature ID, so the type is translated first. An item of
        // several lines gives one value per line, in their order.
        CZuCvTitleSectionInfo info;
        fig.GetZuCvTitleSection()->GetTitleSectionInfo(&info);
        const int id = CZuCvSxfStdTitleFeature::GetTypeToFeatureID(type);
        std::vector<std::string> out;
        for (int i = 0; i < info.GetCount(id); ++i) out.emplace_back(info.GetValue(id, i));
        return out;
    }

    CZuCvFig src, dir;
    CZuCvSheet* plan = nullptr;
};

// The item of type 1 has one line in the destination, so the two copied lines become 2 and 3. The
// item of type 3 is already taken by "C-99", so "C-01" arrives as an ordinary text without a title
// attribute.
TEST_F(CopiedTitleTexts, TakeTheNextLinesOfTheDestinationsTitle) {
    Bound(src, plan, "第一", 1);
    Bound(src, plan, "第二", 1);
    Bound(src, plan, "C-01", 3);
    // The destination's texts are in another database than the copied sheet, so the line numbers
    // must be counted over the whole drawing and not per sheet.
    CQoDtb* dirStandard = dir.GetDtbCtrl()->GetPtr(dir.GetDtbCtrl()->FindName("STANDARD DTB"));
    Bound(dir, dirStandard, "既設", 1);
    Bound(dir, dirStandard, "C-99", 3);
    dir.GetZuCvDtbCtrl()->ResolveSxfAttrNode();  // as a loaded SXF drawing: tags on the records
    // Kept for the comparison at the end: RegisterTitleText points records at the destination for
    // a time, and nothing of that may stay behind in the source.
    const std::vector<std::string> before = Texts(src, plan);

    CZuCvProcCtrl copy;
    copy.SetData(&src, plan, nullptr, 0, 0);
    copy.SetSxfAttrChange(1);
    ASSERT_GE(copy.Copy(&dir, nullptr, 1), 0);

    CZuCvSheet* got = ZuCvSheetCtrl(&dir)->GetSheet("PLAN");
    ASSERT_NE(got, nullptr);
    // The copies follow the line already there; the drawing number stays with the
    // destination's own text.
    EXPECT_EQ(Texts(dir, got), (std::vector<std::string>{"第一=表題_工事名2", "第二=表題_工事名3", "C-01=-"}));
    EXPECT_EQ(Texts(dir, dirStandard), (std::vector<std::string>{"既設=表題_工事名1", "C-99=表題_図面番号"}));
    EXPECT_EQ(Values(dir, 1), (std::vector<std::string>{"既設", "第一", "第二"}));
    CString number;
    // Asks for the drawing number through the title feature, a second way beside the values of the
    // title section used above.
    CZuCvSxfStdTitleFeature(&dir).GetZumenBango(&number);
    EXPECT_EQ(number, "C-99");
    // The source keeps its texts and title.
    EXPECT_EQ(Texts(src, plan), before);
    EXPECT_EQ(Values(src, 1), (std::vector<std::string>{"第一", "第二"}));
}

}  // namespace
