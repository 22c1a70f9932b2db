/*
 * Exercises an overlay inside a controller whose standard database holds four lines. Entries are
 * written as references to those lines or as own records, then read, relinked, deleted, updated,
 * saved and copied. The checks follow one rule throughout: the overlay may change its entries and
 * links, while the base elements they show stay as they were. Lines are told apart by their end x,
 * which equals the element number in the base database, so a value read through the overlay shows
 * at once which element it came from.
 */
#include "cad/kernel/dtb/qo_dtb_temp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/archive_testing.h"

namespace {

class DtbTemp : public ::testing::Test {
protected:
    // The four lines must be written before anything else, because the tests take element number i
    // to be the line ending at x = i. The overlay is handed to ctrl.Add as a raw pointer, and
    // nothing here deletes it afterwards.
    void SetUp() override {
        no = ctrl.Create("STANDARD DTB");
        for (int i = 1; i <= 4; ++i) Line(no, i);
        temp = new CQoDtbTemp("WORK DTB 0");
        temp->SetCondition(0x106);
        t = ctrl.Add(temp);
    }
    std::uint32_t Line(int dtb, double x) {
        return static_cast<std::uint32_t>(
            ctrl.Write(dtb, 1, DtLine{{0, 0}, {x, 0}}, LinAttr{1, 2, 3, 0, 0, 0}));
    }
    static double X(const CQoDtbRecord& rec) {
        return rec.GetDtbRecordPtr()->Kind.Line.Line.End.x;
    }
    CQoDtbRecord LineRecord(double x) {
        CQoDtbRecord rec;
        const DtLine line{{0, 0}, {x, 0}};
        rec.SetDtLine(&line);
        return rec;
    }
    // Gives -99 when the entry has no link. No test stores -99 as an extra value, so the result
    // tells a dropped link from a link whose extra is 0.
    int Extra(int n) {
        int extra = -99;
        return temp->GetBaseLink(n, nullptr, nullptr, nullptr, &extra) != 0 ? extra : -99;
    }

    CQoDtbCtrl ctrl;
    int no = -1;
    CQoDtbTemp* temp = nullptr;
    int t = -1;
};

TEST_F(DtbTemp, ReferencesAndOwnRecordsShareOneNumbering) {
    ASSERT_GE(t, 32);
    // The arguments are base database, base element and extra value; the result is the new entry's
    // number.
    ASSERT_EQ(temp->Write(no, 3, 7), 1);  // shows line 3
    CQoDtbRecord shown = LineRecord(50);
    // Base -1 and element 0 make a link to nothing. The entry gets number 2, so the reference
    // before it used up a number although it holds no record.
    ASSERT_EQ(temp->Write(&shown, -1, 0, 1), 2);

    // A reference has no cell of its own: it reads as the base element, bound to the
    // overlay with the entry's number.
    CQoDtbRecord rec;
    int own = -1;
    int base = -1;
    int elem = -1;
    int extra = -1;
    ASSERT_GE(temp->Read(1, &rec, &own, &base, &elem, &extra), 0);
    EXPECT_EQ(X(rec), 3);
    EXPECT_EQ(rec.GetDtb(), temp);
    EXPECT_EQ(rec.GetElemNo(), 1u);
    EXPECT_EQ(own, 0);
    EXPECT_EQ(base, no);
    EXPECT_EQ(elem, 3);
    EXPECT_EQ(extra, 7);
    // The pointer leads straight into the base database's cell, which is why writing through a
    // reference has to be refused elsewhere.
    EXPECT_EQ(temp->GetCPtr(1), ctrl.GetPtr(no)->GetCPtr(3));
    ASSERT_GE(temp->Read(2, &rec, &own, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(X(rec), 50);
    EXPECT_EQ(own, 2);

    // Entries up to a link set far ahead exist with neither own record nor link.
    ASSERT_EQ(temp->SetBaseLink(10, 0, no, 1, 0), 1);
    for (int n = 3; n <= 9; ++n) EXPECT_EQ(temp->GetBaseLink(n, nullptr, nullptr, nullptr, nullptr), 0) << n;
    EXPECT_EQ(temp->Read(5, &rec, nullptr, nullptr, nullptr, nullptr), -2);
    EXPECT_EQ(temp->GetCPtr(5), nullptr);

    // The table is sorted by base database and element; links may repeat.
    ASSERT_EQ(temp->SetBaseLink(11, 0, no, 3, 0), 1);
    int count = 0;
    const TempBaseLink* links = temp->GetBaseLink(&count);
    // Four links and the unused slot 0 make five. In table order they belong to entries 2, 10, 1
    // and 11.
    ASSERT_EQ(count, 5);
    std::vector<std::pair<int, int>> order;
    for (int i = 1; i < count; ++i) order.emplace_back(links[i].BaseDtb, links[i].BaseElem);
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{-1, 0}, {no, 1}, {no, 3}, {no, 3}}));
    const int first = temp->GetBaseLinkMiniIndex(no, 3);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(temp->GetBaseLink(first, nullptr, nullptr, nullptr), 1);  // the earlier entry
    // The two searches report a miss differently: 0 for an entry number, -1 for a table index.
    EXPECT_EQ(temp->FindBaseLinkToElemNo(no, 2), 0);
    EXPECT_EQ(temp->GetBaseLinkMiniIndex(no, 2), -1);
    // Changing a link moves it to its place.
    const int two = 2;
    // A null argument leaves that part of the link alone: the base database stays no while the
    // element goes from 3 to 2. The order is then (-1, 0), (no, 1), (no, 2), (no, 3), which puts
    // entry 11 at index 4.
    ASSERT_EQ(temp->Update(1, nullptr, &two, nullptr), 1);
    EXPECT_EQ(temp->FindBaseLinkToElemNo(no, 2), 1);
    EXPECT_EQ(temp->GetBaseLinkMiniIndex(no, 3), 4);  // after (no, 2)
    EXPECT_EQ(temp->GetBaseLink(4, nullptr, nullptr, nullptr), 11);
}

TEST_F(DtbTemp, BackCountsOnlyEntriesWithAnExtraValue) {
    temp->Write(no, 1, 1);
    temp->Write(no, 2, 1);
    temp->Write(no, 3, 0);
    temp->Write(no, 4, 1);
    // Going back from the end, entry 4 counts as one, entry 3 has extra 0 and is dropped without
    // counting, and entry 2 counts as two. Entry 1 is left.
    ASSERT_EQ(temp->Back(2), 1);
    EXPECT_EQ(Extra(4), -99);
    EXPECT_EQ(Extra(3), -99);
    EXPECT_EQ(Extra(2), -99);
    EXPECT_EQ(Extra(1), 1);
    // Refused while a node is open.
    CQoDtbRecord node;
    node.SetEtype(kEtypeNode);
    node.SetDtNode("BaseModule::Group::G");
    const long g = temp->Write(&node, -1, 0, 0);
    ASSERT_GT(g, 0);
    ASSERT_GT(ctrl.NodeBegin(t, static_cast<std::uint32_t>(g)), 0);
    // Entry 1 still has an extra value, so there is something to take back; the open node is what
    // makes the call give 0.
    EXPECT_EQ(temp->Back(1), 0);
    ctrl.NodeEnd(t, -1);
}

TEST_F(DtbTemp, DeletingEntries) {
    temp->Write(no, 2, 0);
    CQoDtbRecord mine = LineRecord(9);
    const long own = temp->Write(&mine, no, 4, 0);
    EXPECT_EQ(temp->Delete(1), 1);
    EXPECT_EQ(temp->Delete(1), 0);  // the link is gone
    EXPECT_EQ(temp->Delete(static_cast<int>(own)), 1);
    // The call names CQoDtb explicitly, so that the overlay's own cell is inspected and not a cell
    // found through a link.
    EXPECT_NE(temp->CQoDtb::GetCPtr(static_cast<std::uint32_t>(own))->Head.Status & kCellDeleted, 0);
    // The base elements stay untouched.
    EXPECT_EQ(ctrl.GetPtr(no)->GetCPtr(2)->Head.Status & kCellDeleted, 0);
    EXPECT_EQ(ctrl.GetPtr(no)->GetCPtr(4)->Head.Status & kCellDeleted, 0);
    // DelRecord of a reference drops its link only.
    temp->Write(no, 3, 0);
    // Numbers 1 and 2 are not given out again after their deletion, so the new reference is entry
    // 3.
    EXPECT_EQ(temp->DelRecord(3), 1);
    EXPECT_EQ(Extra(3), -99);
    EXPECT_EQ(ctrl.GetPtr(no)->GetCPtr(3)->Head.Status & kCellDeleted, 0);
}

TEST_F(DtbTemp, UpdatesNeverWriteIntoTheBaseDatabase) {
    temp->Write(no, 1, 0);
    temp->Write(no, 2, 0);
    // Copies the whole cell, so that the later comparison notices a change in any byte, links and
    // status included.
    const auto cell = [&](std::uint32_t n) {
        const auto* c = reinterpret_cast<const std::uint8_t*>(ctrl.GetPtr(no)->GetCPtr(n));
        return std::vector<std::uint8_t>(c, c + kCellSize);
    };
    const std::vector<std::uint8_t> base1 = cell(1);
    const std::vector<std::uint8_t> base2 = cell(2);

    // A changed reference becomes the entry's own record; the link keeps its base, the
    // base element stays as it was. The first entry and the last alike.
    for (const int n : {1, 2}) {
        SCOPED_TRACE(n);
        CQoDtbRecord rec;
        ASSERT_GE(temp->Read(n, &rec, nullptr, nullptr, nullptr, nullptr), 0);
        // The record read from a reference is a copy the caller may change; nothing is stored
        // until Update, which finds the entry by the number bound to the record.
        rec.RefDtLine()->End.x = 70 + n;
        const int extra = 5;
        ASSERT_EQ(temp->Update(&rec, nullptr, nullptr, &extra), 1);
        int own = 0;
        int elem = 0;
        int x = 0;
        ASSERT_EQ(temp->GetBaseLink(n, &own, nullptr, &elem, &x), 1);
        // The new own record takes the cell with the entry's own number, so the numbering of the
        // entries does not shift.
        EXPECT_EQ(own, n);
        EXPECT_EQ(elem, n);
        EXPECT_EQ(x, 5);
        ASSERT_GE(temp->Read(n, &rec, nullptr, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(X(rec), 70 + n);
    }
    EXPECT_EQ(cell(1), base1);
    EXPECT_EQ(cell(2), base2);
    // The base database's cells are never rewritten through a reference.
    temp->Write(no, 3, 0);
    CQoDtbRecord other;
    ctrl.Read(no, 4, &other);
    EXPECT_EQ(temp->SetRecord(3, other.GetDtbRecordPtr()), 0);
    // A reference whose number took no cell (set far ahead) cannot take a record.
    temp->SetBaseLink(20, 0, no, 4, 0);
    CQoDtbRecord far;
    ASSERT_GE(temp->Read(20, &far, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(temp->Update(&far, nullptr, nullptr, nullptr), 0);

    // An own record is rewritten in place.
    CQoDtbRecord mine = LineRecord(1);
    const long n = temp->Write(&mine, -1, 0, 0);
    CQoDtbRecord rec;
    ASSERT_GE(temp->Read(static_cast<int>(n), &rec, nullptr, nullptr, nullptr, nullptr), 0);
    rec.RefDtLine()->End.x = 99;
    ASSERT_EQ(temp->Update(&rec, nullptr, nullptr, nullptr), 1);
    ASSERT_GE(temp->Read(static_cast<int>(n), &rec, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(X(rec), 99);
}

TEST_F(DtbTemp, EmptiedOverlaysAndFiles) {
    CQoDtbRecord a = LineRecord(1);
    CQoDtbRecord b = LineRecord(2);
    temp->Write(&a, no, 1, 0);
    temp->Write(&b, no, 2, 0);
    // Links are built for an overlay without entries; with entries present the call gives 0 and
    // keeps what is there.
    EXPECT_EQ(temp->BuildBaseLink(), 0);  // entries exist

    // Written to a file, the overlay keeps its records, not its links.
    const platform::mfc::testing::Bytes bytes =
        platform::mfc::testing::Store([&](CArchive& ar) { temp->Serialize(ar); });
    CQoDtbTemp back;
    platform::mfc::testing::Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.GetRecordCount(), 2u);
    EXPECT_EQ(back.GetBaseLink(1, nullptr, nullptr, nullptr, nullptr), 0);
    // After loading there are records but no entries, so every record gets an entry owning it,
    // with a link to nothing.
    ASSERT_EQ(back.BuildBaseLink(), 1);
    int own = 0;
    int base = 0;
    ASSERT_EQ(back.GetBaseLink(2, &own, &base, nullptr, nullptr), 1);
    EXPECT_EQ(own, 2);
    EXPECT_EQ(base, -1);

    ASSERT_EQ(temp->RemoveAll(), 1);
    EXPECT_EQ(temp->GetRecordCount(), 0u);
    int count = 0;
    temp->GetBaseLink(&count);
    // The one element left is the unused slot 0.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(temp->BuildBaseLink(), 1);
}

TEST_F(DtbTemp, CopiesBetweenOverlaysAndFromDatabases) {
    temp->Write(no, 4, 3);
    std::uint32_t g = 0;
    ASSERT_GT(ctrl.WriteNodeBegin(t, 1, "BaseModule::Group::G", 0, &g), 0);
    const std::uint32_t child = Line(t, 6);
    ctrl.WriteNodeEnd(t, -1);
    // The node and its child were written as plain own records: link them.
    temp->SetBaseLink(static_cast<int>(g), static_cast<int>(g), no, 1, 0);
    temp->SetBaseLink(static_cast<int>(child), static_cast<int>(child), no, 2, 0);

    auto* copy = new CQoDtbTemp("WORK DTB 1");
    copy->SetCondition(0x106);
    ASSERT_GE(ctrl.Add(copy), 0);
    // The copy keeps the three numbers: the reference stays 1 and takes no own record, the node
    // stays 2, and the child stays 3 with father 2.
    ASSERT_EQ(copy->Add(*temp), 1);
    CQoDtbRecord rec;
    int own = 0;
    int elem = 0;
    int extra = 0;
    ASSERT_GE(copy->Read(1, &rec, &own, nullptr, &elem, &extra), 0);
    EXPECT_EQ(own, 0);
    EXPECT_EQ(elem, 4);
    EXPECT_EQ(extra, 3);
    ASSERT_GE(copy->Read(2, &rec, &own, nullptr, &elem, nullptr), 0);
    EXPECT_EQ(rec.IsNodeType(), 1);
    EXPECT_EQ(elem, 1);
    ASSERT_GE(copy->Read(3, &rec, &own, nullptr, &elem, nullptr), 0);
    EXPECT_EQ(X(rec), 6);
    EXPECT_EQ(rec.GetLevel(), 1u);
    EXPECT_EQ(rec.GetDtbRecordPtr()->Rec.Link.Father, 2u);
    EXPECT_EQ(elem, 2);

    // A database's top-level records become own copies linked to nothing.
    auto* fromDtb = new CQoDtbTemp("WORK DTB 2");
    fromDtb->SetCondition(0x106);
    ASSERT_GE(ctrl.Add(fromDtb), 0);
    ASSERT_EQ(fromDtb->AddDtb(*ctrl.GetPtr(no), nullptr), 1);
    EXPECT_EQ(fromDtb->GetRecordCount(), 4u);
    int base = 0;
    ASSERT_EQ(fromDtb->GetBaseLink(4, &own, &base, &elem, nullptr), 1);
    EXPECT_EQ(own, 4);
    EXPECT_EQ(base, -1);

    // The walk callback links each copy to the record it came from.
    auto* linked = new CQoDtbTemp("WORK DTB 3");
    linked->SetCondition(0x106);
    ASSERT_GE(ctrl.Add(linked), 0);
    // The callback is a plain function, so the target overlay travels through the long argument.
    ctrl.LoopRead(no, kLoopTopLevel | kLoopFullRead, CQoDtbTemp::ElemCopyFunc,
                  reinterpret_cast<long>(linked), 1);
    EXPECT_EQ(linked->FindBaseLinkToElemNo(no, 3), 3);

    // The base elements of the entries, walked.
    std::vector<double> seen;
    // The walk starts at entry 2, the last argument, so the line ending at 1 is missing from the
    // result.
    linked->LoopBaseLinkRead(
        0,
        [](std::uint32_t, CQoDtbRecord* r, long data) {
            reinterpret_cast<std::vector<double>*>(data)->push_back(X(*r));
            return 0;
        },
        reinterpret_cast<long>(&seen), 2);
    EXPECT_EQ(seen, (std::vector<double>{2, 3, 4}));
}

TEST_F(DtbTemp, ElementArraysGoInAsOwnRecords) {
    CQoElemArray elems;
    const DtLine a{{0, 0}, {11, 0}};
    const DtLine b{{0, 0}, {12, 0}};
    elems.AddDt(&a, 0);
    elems.AddDt(&b, 0);
    const LinAttr attr{1, 2, 3, 0, 0, 0};
    EXPECT_EQ(ctrl.Write(t, 1, elems, &attr), 1);
    int own = 0;
    int base = 0;
    // The second array element is entry 2, with an own record of the same number.
    ASSERT_EQ(temp->GetBaseLink(2, &own, &base, nullptr, nullptr), 1);
    EXPECT_EQ(own, 2);
    EXPECT_EQ(base, -1);
    CQoDtbRecord rec;
    ASSERT_GE(temp->Read(2, &rec, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(X(rec), 12);
}

TEST_F(DtbTemp, ACopiedControllerKeepsItsOverlays) {
    temp->Write(no, 3, 9);
    CQoDtbRecord mine = LineRecord(42);
    temp->Write(&mine, no, 1, 0);
    CQoDtbCtrl copy;
    copy = ctrl;
    CQoDtb* dtb = copy.GetPtr(t);
    ASSERT_NE(dtb, nullptr);
    // The copy must keep the overlay's class, not slice it down to CQoDtb; the cast below depends
    // on that.
    ASSERT_TRUE(dtb->IsKindOf(VT_RUNTIME_CLASS(CQoDtbTemp)));
    auto* overlay = static_cast<CQoDtbTemp*>(dtb);
    EXPECT_EQ(overlay->GetDtbCtrl(), &copy);
    CQoDtbRecord rec;
    int extra = 0;
    ASSERT_GE(overlay->Read(1, &rec, nullptr, nullptr, nullptr, &extra), 0);
    // The overlay now belongs to the copied controller, and its reference is resolved through that
    // controller's databases.
    EXPECT_EQ(X(rec), 3);
    EXPECT_EQ(extra, 9);
    EXPECT_EQ(rec.GetDtbCtrl(), &copy);
    ASSERT_GE(overlay->Read(2, &rec, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(X(rec), 42);
}

}  // namespace
