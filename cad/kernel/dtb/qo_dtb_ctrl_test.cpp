/*
 * Drives the database controller through its public calls: numbering, naming, activation, walks,
 * cloning, the stored block and the undo primitives, and ends with an object bound to one
 * database. Small helpers append records and work databases; a fixture turns a controller into
 * bytes and a failed load into its archive cause. Ordinary databases are numbered from 0 and work
 * ones from 32, while record numbers start at 1 and count storage cells, and many expected values
 * follow from those bases. Each test builds its own controllers; what the block tests do share is
 * the process-wide compressor setting, which the fixture changes and puts back.
 */
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cad/kernel/dtb/qo_dtb_object.h"
#include "cad/kernel/util/zlib_binding.h"
#include "platform/mfc/archive_testing.h"
#include "platform/mfc/exceptions.h"

namespace {

using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;
using platform::mfc::testing::Load;
using platform::mfc::testing::Store;

// Owns a record for one scope, pairing qoDtbRecordInit with qoDtbRecordTerm even when an ASSERT
// leaves the test early. Copying is deleted because a member-wise copy would have the same
// contents terminated twice.
struct Rec {
    DtbRecord r;
    Rec() { qoDtbRecordInit(0, &r); }
    ~Rec() { qoDtbRecordTerm(&r); }
    Rec(const Rec&) = delete;
    Rec& operator=(const Rec&) = delete;
};

// Appends a line from (0,0) to (x,1), so x tells one record from another. The new number is the
// count plus one, since records are numbered from 1; that leaves 0 free to report a refused write.
std::uint32_t AddLine(CQoDtb& dtb, double x) {
    DtbRecord r{};
    r.Rec.Etype = kEtypeLine;
    r.Kind.Line.Line = {{0, 0}, {x, 1}};
    const std::uint32_t n = dtb.GetRecordCount() + 1;
    return dtb.SetRecord(n, &r) == 1 ? n : 0;
}

// Appends a text, passing its length with the terminating zero included. A long text takes several
// cells, and the number returned is that of its first cell.
std::uint32_t AddText(CQoDtb& dtb, const std::string& text) {
    Rec r;
    r.r.Rec.Etype = kEtypeChar;
    qoDtbRecordSetString(&r.r, text.c_str(), static_cast<std::uint32_t>(text.size() + 1));
    const std::uint32_t n = dtb.GetRecordCount() + 1;
    return dtb.SetRecord(n, &r.r) == 1 ? n : 0;
}

// Adds a work database under a chosen name, which CreateWork would make up itself. The controller
// owns the database once Add accepts it; after a refusal it still belongs to the caller, so it is
// deleted here.
int AddWork(CQoDtbCtrl& ctrl, const char* name) {
    auto* dtb = new CQoDtb(name);
    dtb->SetCondition(kDtbWork | kDtbNoUndo);
    const int no = ctrl.Add(dtb);
    if (no < 0) delete dtb;
    return no;
}

TEST(DtbCtrlTable, NumbersOrdinaryAndWorkDatabases) {
    CQoDtbCtrl ctrl;
    EXPECT_EQ(ctrl.Create("STANDARD DTB"), 0);
    // A name already in use, a null name and an empty one are refused with -1, and none of them
    // uses up a slot: "A" still gets number 1.
    EXPECT_EQ(ctrl.Create("STANDARD DTB"), -1);
    EXPECT_EQ(ctrl.Create(nullptr), -1);
    EXPECT_EQ(ctrl.Create(""), -1);
    EXPECT_EQ(ctrl.Create("A"), 1);
    EXPECT_EQ(ctrl.Create("B"), 2);
    EXPECT_EQ(ctrl.GetPtr(1)->GetOrder(), 3);

    CString name;
    EXPECT_EQ(ctrl.CreateWork(-1, kDtbLock | 0x40, &name), 32);
    EXPECT_EQ(name.str(), "WORK DTB 0");
    const CQoDtb* work = ctrl.GetPtr(32);
    EXPECT_EQ(work->GetCondition(), 0x146u);  // the lock bit is dropped, 0x106 added
    EXPECT_EQ(work->GetOrder(), 4);
    // The count is the highest number in use plus one, not the number of databases: three ordinary
    // ones and one work database at 32 give 33.
    EXPECT_EQ(ctrl.GetDtbCount(), 33);
    // The walk steps over the empty slots 3 to 31.
    EXPECT_EQ(ctrl.GetNextDtbNo(2), 32);
    EXPECT_EQ(ctrl.GetNextDtbNo(32), -1);
    EXPECT_EQ(ctrl.GetNextDtb(ctrl.GetPtr(2)), nullptr);  // work databases are passed by

    // A work database may share an ordinary database's name, never another work one's.
    EXPECT_EQ(AddWork(ctrl, "A"), 33);
    EXPECT_EQ(AddWork(ctrl, "A"), -1);
    // An ordinary database is compared with every database, work ones included.
    EXPECT_EQ(ctrl.Create("WORK DTB 0"), -1);
    // A freed slot is taken again, below the work numbers.
    EXPECT_EQ(ctrl.Destroy(1), 1);
    EXPECT_EQ(ctrl.Create("C"), 1);
    EXPECT_EQ(ctrl.FindName("C"), 1);
    // Names are compared with case.
    EXPECT_EQ(ctrl.FindName("c"), -1);
}

// The name is both input and output: a given text is the stem, and an empty one stands for "WORK
// DTB". The first number that gives an unused name is appended after a space.
TEST(DtbCtrlTable, NewNamesCountUpFromZero) {
    CQoDtbCtrl ctrl;
    CString name;
    EXPECT_EQ(ctrl.GetNewDtbName(&name), 1);
    EXPECT_EQ(name.str(), "WORK DTB 0");
    ctrl.Create("WORK DTB 0");
    // Without this the previous answer would be taken as the stem of the next name.
    name.Empty();
    EXPECT_EQ(ctrl.GetNewDtbName(&name), 1);
    EXPECT_EQ(name.str(), "WORK DTB 1");
    name = "LAYER";
    EXPECT_EQ(ctrl.GetNewDtbName(&name), 1);
    EXPECT_EQ(name.str(), "LAYER 0");
    EXPECT_EQ(ctrl.GetNewDtbName(nullptr), 0);
}

TEST(DtbCtrlTable, DestroyKeepsLockedDatabases) {
    CQoDtbCtrl ctrl;
    ctrl.Create("STANDARD DTB");
    ctrl.Create("L");
    ctrl.SetCondition(1, kDtbLock);
    // The lock makes Destroy by number return 0 and leave the database in its slot.
    EXPECT_EQ(ctrl.Destroy(1), 0);
    EXPECT_NE(ctrl.GetPtr(1), nullptr);
    EXPECT_EQ(ctrl.Destroy("missing"), 0);
    EXPECT_EQ(ctrl.Destroy("STANDARD DTB"), 1);
    EXPECT_EQ(ctrl.GetPtr(0), nullptr);
    EXPECT_EQ(ctrl.Destroy(7), 0);
    // A null name means the whole table, and here the lock does not hold: "L" in slot 1 goes too,
    // which the count of 0 below confirms.
    EXPECT_EQ(ctrl.Destroy(nullptr), 1);
    EXPECT_EQ(ctrl.GetDtbCount(), 0);
    // RemoveAll of one database keeps it and empties it.
    ctrl.Create("E");
    AddLine(*ctrl.GetPtr(0), 1);
    EXPECT_EQ(ctrl.RemoveAll(0), 1);
    EXPECT_EQ(ctrl.GetRecordCount(0), 0);
    EXPECT_EQ(ctrl.RemoveAll(5), 0);
    EXPECT_EQ(ctrl.RemoveAll(-1), 1);
    // -1 says that there is no such database, where 0 above meant an existing one without records.
    EXPECT_EQ(ctrl.GetRecordCount(0), -1);
}

TEST(DtbCtrlTable, ChoosesTheActiveDatabase) {
    CQoDtbCtrl ctrl;
    EXPECT_EQ(ctrl.GetActiveDtbNo(), -1);
    ctrl.Create("ARRANGE DTB");  // never chosen by order
    ctrl.GetPtr(0)->SetOrder(7);
    ctrl.Create("LOW");
    ctrl.GetPtr(1)->SetOrder(2);
    ctrl.Create("HIGH");
    ctrl.GetPtr(2)->SetOrder(5);
    ctrl.Create("TIE");
    ctrl.GetPtr(3)->SetOrder(5);
    ctrl.Create("HIDDEN");
    ctrl.GetPtr(4)->SetOrder(6);
    ctrl.GetPtr(4)->SetColorNo(-2);
    const int work = ctrl.CreateWork(-1, 0, nullptr);
    ctrl.GetPtr(work)->SetOrder(7);
    // Order 7 of "ARRANGE DTB" and of the work database and order 6 of the one coloured -2 do not
    // count. That leaves 2, 5 and 5, and the tie goes to the lower number, 2.
    EXPECT_EQ(ctrl.GetActiveDtbNo(), 2);
    // A work database or a number without a database cannot be made active; the call returns 0.
    EXPECT_EQ(ctrl.SetActiveDtbNo(work), 0);
    EXPECT_EQ(ctrl.SetActiveDtbNo(9), 0);
    EXPECT_EQ(ctrl.SetActiveDtbNo(1), 1);
    EXPECT_EQ(ctrl.GetActiveDtbNo(), 1);
    // Once the active one is gone, "STANDARD DTB" is preferred to any order.
    ctrl.Destroy(1);
    // Lands in slot 1, just freed, hence the expected number.
    ctrl.Create("STANDARD DTB");
    EXPECT_EQ(ctrl.GetActiveDtbNo(), 1);
}

TEST(DtbCtrlTable, WalksTheDisplayOrder) {
    CQoDtbCtrl ctrl;
    // The index is the database number and the value its order. With database 4 stopped, the walk
    // sorts by order and then by number: 3 (order 0), 1 (order 1), then 0 and 2 (both order 3).
    const int orders[] = {3, 1, 3, 0, 1};
    for (int i = 0; i < 5; ++i) {
        ctrl.Create(std::to_string(i).c_str());
        ctrl.GetPtr(i)->SetOrder(orders[i]);
    }
    ctrl.StopDisplay(4);
    std::vector<int> seen;
    for (int n = ctrl.GetNextDispOrderDtbNo(-1); n >= 0; n = ctrl.GetNextDispOrderDtbNo(n))
        seen.push_back(n);
    EXPECT_EQ(seen, (std::vector<int>{3, 1, 0, 2}));
    // With two arguments the search stays within one order and starts after the given number.
    // Order 1 holds databases 1 and 4; as 4 is stopped, nothing follows 1 even though order 3 has
    // databases left.
    EXPECT_EQ(ctrl.GetNextDispOrderDtbNo(1, -1), 1);
    EXPECT_EQ(ctrl.GetNextDispOrderDtbNo(1, 1), -1);
    EXPECT_EQ(ctrl.GetNextDispOrderDtbNo(-5, -1), 3);
    // A second stop changes nothing and returns 0.
    EXPECT_EQ(ctrl.StopDisplay(4), 0);
    EXPECT_EQ(ctrl.StartDisplay(4), 1);
    EXPECT_EQ(ctrl.IsDisplay(4), 1);
    // Once shown again, database 4 shares order 1 with database 1 and comes right after it.
    EXPECT_EQ(ctrl.GetNextDispOrderDtbNo(1), 4);
}

// Callback for the walks: it records the number visited in the vector whose address arrives as a
// long. Its return value depends on the name, so the tests can see that a negative value ends a
// walk and a positive one does not.
int Collect(CQoDtb* dtb, long data) {
    reinterpret_cast<std::vector<int>*>(data)->push_back(dtb->GetDtbNo());
    return dtb->GetName() == "STOP" ? -9 : (dtb->GetName() == "MARK" ? 5 : 0);
}

TEST(DtbCtrlTable, DatabaseWalksSelectByFlags) {
    CQoDtbCtrl ctrl;
    ctrl.Create("A");       // 0
    ctrl.Create("MARK");    // 1
    ctrl.Create("HIDDEN");  // 2
    ctrl.GetPtr(2)->SetCondition(kDtbHidden);
    ctrl.Create("NOTRECOG");  // 3
    ctrl.GetPtr(3)->SetCondition(kDtbNotRecog);
    ctrl.CreateWork(-1, 0, nullptr);  // 32
    struct Case {
        std::uint32_t flags;
        std::vector<int> forward;
    };
    const Case cases[] = {
        {0, {0, 1}},
        {kDtbLoopNotRecog, {0, 1, 3}},
        {kDtbLoopHidden | kDtbLoopNotRecog, {0, 1, 2, 3}},
        {kDtbLoopWork | kDtbLoopHidden | kDtbLoopNotRecog, {0, 1, 2, 3, 32}},
    };
    for (const Case& c : cases) {
        std::vector<int> seen;
        // "MARK" returns 5 and the walk goes on; zeros returned by later databases do not wipe out
        // the 5, which becomes the result of the walk.
        EXPECT_EQ(ctrl.DtbLoop(c.flags, Collect, reinterpret_cast<long>(&seen)), 5);
        EXPECT_EQ(seen, c.forward) << c.flags;
        seen.clear();
        ctrl.DtbLoopBack(c.flags, Collect, reinterpret_cast<long>(&seen));
        // The backward walk selects the same databases, in reverse.
        EXPECT_EQ(seen, std::vector<int>(c.forward.rbegin(), c.forward.rend())) << c.flags;
    }
    ctrl.GetPtr(0)->SetName("STOP");
    std::vector<int> seen;
    // The negative value is returned as it is, and database 1 is not visited any more.
    EXPECT_EQ(ctrl.DtbLoop(0, Collect, reinterpret_cast<long>(&seen)), -9);
    EXPECT_EQ(seen, std::vector<int>{0});
}

TEST(DtbCtrlTable, SleepHidesAndResumeRestores) {
    CQoDtbCtrl ctrl;
    ctrl.Create("S");
    // An unrelated condition bit, set first so that the comparison after Resume shows that only
    // the bits added by Sleep were taken away.
    ctrl.SetCondition(0, 0x40);
    EXPECT_EQ(ctrl.Sleep(0, 1), 1);
    // A database already asleep returns 0, as does a second Resume below.
    EXPECT_EQ(ctrl.Sleep(0, 1), 0);
    EXPECT_EQ(ctrl.IsDisplay(0), 0);
    EXPECT_EQ(ctrl.IsRecog(0), 0);
    EXPECT_EQ(ctrl.Resume(0, 1), 1);
    EXPECT_EQ(ctrl.Resume(0, 1), 0);
    EXPECT_EQ(ctrl.GetCondition(0), 0x40u);
    EXPECT_EQ(ctrl.Sleep(3, 0), 0);
    // For a missing database NodeBegin returns -1, while NodeEnd returns 0.
    EXPECT_EQ(ctrl.NodeBegin(3, 1), -1);
    EXPECT_EQ(ctrl.NodeEnd(3, -1), 0);
}

TEST(DtbCtrlTable, AssignmentClonesEveryDatabase) {
    CQoDtbCtrl ctrl;
    ctrl.Create("STANDARD DTB");
    ctrl.Create("B");
    AddLine(*ctrl.GetPtr(1), 4);
    ctrl.CreateWork(-1, 0, nullptr);
    ctrl.SetActiveDtbNo(1);
    CQoDtbCtrl copy;
    copy.Create("OLD");
    copy = ctrl;
    EXPECT_EQ(copy.FindName("OLD"), -1);
    ASSERT_NE(copy.GetPtr(1), nullptr);
    // Different pointers with equal contents: the databases themselves are cloned, so the two
    // controllers do not share one.
    EXPECT_NE(copy.GetPtr(1), ctrl.GetPtr(1));
    EXPECT_EQ(copy.GetRecordCount(1), 1);
    EXPECT_EQ(copy.GetPtr(1)->GetCPtr(1)->First.Kind.Line.Line.End.x, 4.0);
    // Numbers are kept in the copy, work databases included.
    EXPECT_EQ(copy.GetPtr(32)->GetName().str(), "WORK DTB 0");
    EXPECT_EQ(copy.GetActiveDtbNo(), 1);
}

// --- the "@DtbCtrl@" block ---------------------------------------------------------------

class DtbCtrlBlock : public ::testing::Test {
protected:
    // Without the compressor the cells are stored raw, so the bytes are fixed.
    void SetUp() override { cad::util::SetZlibBuildForTesting(cad::util::ZlibBuild::Missing); }
    // The compressor setting outlives the test, so it is put back for whichever test runs next.
    void TearDown() override { cad::util::SetZlibBuildForTesting(cad::util::ZlibBuild::Complete); }

    static Bytes Stored(CQoDtbCtrl& ctrl) {
        return Store([&](CArchive& ar) { ctrl.Serialize(ar); });
    }
    // Returns 0 when the load succeeds and the cause of the archive exception otherwise. An
    // exception of another type is not caught and fails the test.
    static int LoadCause(const Bytes& b, CQoDtbCtrl& ctrl) {
        try {
            Load(b, [&](CArchive& ar) { ctrl.Serialize(ar); });
        } catch (const CArchiveException& e) {
            return e.m_cause;
        }
        return 0;
    }
};

TEST_F(DtbCtrlBlock, WritesTheBlockFieldByField) {
    CQoDtbCtrl ctrl;
    ctrl.Create("STANDARD DTB");
    // A string is stored as a length byte and its characters, and numbers have their low byte
    // first. The tag thus fills bytes 0 to 9, the version 10 to 13 and the database count 14 to
    // 17; the tests below patch or read those offsets.
    const Bytes expected = HexBytes(
        "09 40447462437472 6c40"  // "@DtbCtrl@"
        "02000000 01000000"       // version 2, one database
        // "@Dtb@": version, name, no cells, colour -1, condition, order 3, marker 0, reserve
        "05 4044746240 02000000 0c 5354414e44415244204454 42"
        "00000000 ffffffff 00000000 03000000 00000000 000000000000000000000000"
        // the arrange parameter: identity placement, layer 0xFFFF, scales and unit 1
        "00000000 ffff 00 00 0000000000000000 0000000000000000 0000000000000000"
        "0000000000000000 0000000000000000 000000000000f03f 000000000000f03f"
        "000000000000f03f ffffffff ffffffff 00000000"
        // the named attributes: "@DataArray@", version 1, no blocks
        "0b 40446174614172726179 40 01000000 00000000"
        // the active database
        "0c 5354414e44415244204454 42");
    EXPECT_EQ(Stored(ctrl), expected);
    CQoDtbCtrl back;
    // The literal is loaded as well, not just compared, so reading and writing are held to the
    // same layout.
    ASSERT_EQ(LoadCause(expected, back), 0);
    EXPECT_EQ(back.GetDtbCount(), 1);
    EXPECT_EQ(back.GetActiveDtbNo(), 0);
    EXPECT_EQ(back.GetPtr(0)->GetOrder(), 3);
}

TEST_F(DtbCtrlBlock, StoresOrdinaryDatabasesAndTheActiveName) {
    CQoDtbCtrl ctrl;
    ctrl.Create("STANDARD DTB");
    ctrl.Create("ARRANGE DTB");
    ctrl.Create("THIRD");
    AddText(*ctrl.GetPtr(2), "abc");
    ctrl.Destroy(1);  // slot 1 stays empty
    // Takes the free slot 1, ahead of "THIRD", so the block lists the databases as STANDARD,
    // ARRANGE, THIRD, LAST.
    ctrl.Create("ARRANGE DTB");
    ctrl.Create("LAST");
    ctrl.CreateWork(-1, 0, nullptr);
    ctrl.SetActiveDtbNo(2);
    const Bytes b = Stored(ctrl);
    std::int32_t count = 0;
    std::memcpy(&count, b.data() + 14, 4);
    // The four ordinary databases; the work database is left out of the count as well as of the
    // data.
    EXPECT_EQ(count, 4);

    CQoDtbCtrl back;
    // Loading replaces the contents of the controller, so this database must be gone afterwards.
    back.Create("GONE");
    ASSERT_EQ(LoadCause(b, back), 0);
    EXPECT_EQ(back.FindName("GONE"), -1);
    EXPECT_EQ(back.FindName("STANDARD DTB"), 0);
    EXPECT_EQ(back.FindName("ARRANGE DTB"), 1);
    EXPECT_EQ(back.FindName("THIRD"), 2);
    EXPECT_EQ(back.FindName("LAST"), 3);
    EXPECT_EQ(back.GetDtbCount(), 4);  // no work database comes back
    EXPECT_EQ(back.GetArrangeDtb(), 1);
    // The active database is stored by name and looked up after the load, so its number comes from
    // the loaded table.
    EXPECT_EQ(back.GetActiveDtbNo(), 2);
    Rec r;
    ASSERT_EQ(back.GetPtr(2)->GetRecord(1, &r.r), 0);
    EXPECT_STREQ(r.r.Text.Ptr, "abc");
}

TEST_F(DtbCtrlBlock, Version1HasNoActiveName) {
    CQoDtbCtrl ctrl;
    ctrl.Create("OTHER");
    ctrl.Create("STANDARD DTB");
    ctrl.SetActiveDtbNo(0);
    Bytes b = Stored(ctrl);
    // The low byte of the version number, turning 2 into 1.
    b[10] = 1;
    // The active name at the end is not read, so the block ends before it.
    const std::size_t activeName = 1 + 5;  // "OTHER"
    b.resize(b.size() - activeName);
    CQoDtbCtrl back;
    ASSERT_EQ(LoadCause(b, back), 0);
    // Database 0 was active when stored, but without a name to read the loader falls back to
    // "STANDARD DTB", number 1 here.
    EXPECT_EQ(back.GetActiveDtbNo(), 1);
    EXPECT_EQ(back.GetArrangeDtb(), -1);
}

TEST_F(DtbCtrlBlock, DropsASecondDatabaseOfTheSameName) {
    CQoDtbCtrl ctrl;
    ctrl.Create("STANDARD DTB");
    ctrl.Create("TWIN");
    AddLine(*ctrl.GetPtr(1), 1);
    ctrl.GetPtr(0)->SetName("TWIN");  // renamed behind the controller's back
    CQoDtbCtrl back;
    // Add refuses the second "TWIN" and the loader deletes it and carries on, so a duplicate name
    // is no load failure.
    ASSERT_EQ(LoadCause(Stored(ctrl), back), 0);
    EXPECT_EQ(back.GetDtbCount(), 1);
    // Only the second database had a line, so a count of 0 tells which of the two was kept.
    EXPECT_EQ(back.GetRecordCount(0), 0);  // the first one read stays
    EXPECT_EQ(back.GetActiveDtbNo(), 0);
}

TEST_F(DtbCtrlBlock, ADamagedDatabaseFailsTheBlock) {
    CQoDtbCtrl ctrl;
    ctrl.Create("STANDARD DTB");
    AddLine(*ctrl.GetPtr(0), 1);
    ctrl.Create("SECOND");
    AddLine(*ctrl.GetPtr(1), 2);
    const Bytes good = Stored(ctrl);
    // The second "@Dtb@" tag, damaged; and the stream cut inside the second database.
    const std::string text(good.begin(), good.end());
    // The block's own tag does not match, as "@DtbCtrl@" has a C where the search wants "@"; the
    // second hit is therefore the second database.
    const std::size_t second = text.find("@Dtb@", text.find("@Dtb@") + 1);
    ASSERT_NE(second, std::string::npos);
    Bytes badTag = good;
    badTag[second + 1] = 'X';
    // Forty bytes reach past the tag, version and name of "SECOND" (5 + 4 + 7 = 16 bytes), so the
    // stream ends halfway through its fields.
    const Bytes cut(good.begin(), good.begin() + static_cast<long>(second) + 40);
    struct Case {
        const char* what;
        const Bytes& bytes;
        int cause;
    };
    const Case cases[] = {{"tag", badTag, CArchiveException::badIndex},
                          {"cut", cut, CArchiveException::endOfFile}};
    for (const Case& c : cases) {
        CQoDtbCtrl back;
        EXPECT_EQ(LoadCause(c.bytes, back), c.cause) << c.what;
        // The controller is left usable with one empty "STANDARD DTB"; the load fails.
        EXPECT_EQ(back.GetDtbCount(), 1) << c.what;
        EXPECT_EQ(back.FindName("STANDARD DTB"), 0) << c.what;
        // The first database had already been read with its line when the second one failed. A
        // count of 0 shows that it was discarded too, and not kept as half a drawing.
        EXPECT_EQ(back.GetRecordCount(0), 0) << c.what;
        EXPECT_EQ(back.GetActiveDtbNo(), 0) << c.what;
    }
    // A wrong block tag or version 0 fails before anything is removed.
    CQoDtbCtrl kept;
    kept.Create("KEPT");
    Bytes tag = good;
    // Byte 0 is the length, so this changes the "D" of the block tag.
    tag[2] = 'x';
    EXPECT_EQ(LoadCause(tag, kept), CArchiveException::badIndex);
    Bytes version = good;
    // Version 0 lies below the lowest one accepted, 1, and gives badSchema where a wrong tag gives
    // badIndex.
    version[10] = 0;
    EXPECT_EQ(LoadCause(version, kept), CArchiveException::badSchema);
    EXPECT_EQ(kept.FindName("KEPT"), 0);
}

// --- undo primitives ----------------------------------------------------------------------

TEST(DtbCtrlUndo, NewRecordsAreDroppedAndRestored) {
    CQoDtbCtrl ctrl;
    ctrl.Create("STANDARD DTB");
    CQoDtb& dtb = *ctrl.GetPtr(0);
    AddLine(dtb, 1);
    const std::uint32_t text = AddText(dtb, std::string(100, 'x'));  // first cell + 2 more
    // A record's cells lie in a row, so the count less the first number plus one gives them: 4 - 2
    // + 1 = 3.
    const std::uint32_t cells = dtb.GetRecordCount() - text + 1;
    ASSERT_EQ(cells, 3u);
    EXPECT_EQ(ctrl.UndoNewRec(0, text, cells), static_cast<long>(text));
    EXPECT_EQ(dtb.GetRecordCount(), 1u);
    // Redo receives only a number and a cell count, no contents, so the text read back below must
    // have stayed in storage while the count was lowered.
    EXPECT_EQ(ctrl.RedoNewRec(0, text, cells), static_cast<long>(text));
    Rec r;
    ASSERT_EQ(dtb.GetRecord(text, &r.r), 0);
    EXPECT_EQ(std::string(r.r.Text.Ptr), std::string(100, 'x'));
    EXPECT_EQ(ctrl.UndoNewRec(1, 1, 1), -1);
    EXPECT_EQ(ctrl.UndoNewRec(0, 0, 1), -1);
    // A redo reaches no further than the storage holds.
    EXPECT_EQ(ctrl.RedoNewRec(0, text, 1000000), -1);
    // The refused redo leaves the count as it was.
    EXPECT_EQ(dtb.GetRecordCount(), text + cells - 1);
}

TEST(DtbCtrlUndo, ModifiedRecordsAndLinksComeBack) {
    CQoDtbCtrl ctrl;
    ctrl.Create("STANDARD DTB");
    CQoDtb& dtb = *ctrl.GetPtr(0);
    const std::uint32_t n = AddText(dtb, "old text");
    // Holds the state before the change, which is what UndoModify needs to be given.
    Rec old;
    ASSERT_EQ(dtb.GetRecord(n, &old.r), 0);
    Rec now;
    dtb.GetRecord(n, &now.r);
    // 22 characters and the terminating zero.
    qoDtbRecordSetString(&now.r, "a much longer new text", 23);
    now.r.Rec.Link.Next = 77;
    now.r.Rec.Level = 3;
    ASSERT_EQ(dtb.SetRecord(n, &now.r), 1);
    // The record is also deleted, so the undo has to bring back both the old contents and the live
    // status.
    dtb.DelRecord(n);
    EXPECT_EQ(ctrl.UndoModify(0, n, &old.r), static_cast<long>(n));
    Rec back;
    EXPECT_EQ(dtb.GetRecord(n, &back.r), 0);  // the old head is live again
    EXPECT_STREQ(back.r.Text.Ptr, "old text");
    EXPECT_EQ(back.r.Rec.Link.Next, 0u);
    EXPECT_EQ(ctrl.UndoModify(0, 99, &old.r), -1);
    EXPECT_EQ(ctrl.UndoModify(0, n + 1, &old.r), -1);  // a continuation cell

    // Links only: the text stays, the links and level go back; another kind is refused.
    ASSERT_EQ(dtb.SetRecord(n, &now.r), 1);
    RecHead head = old.r.Rec;
    head.Link = {5, 6, 7};
    head.Level = 2;
    // Only the head is passed, so there is no old text to restore; the last argument is for nodes
    // and stays null here.
    EXPECT_EQ(ctrl.UndoLinkModify(0, n, &head, nullptr), static_cast<long>(n));
    dtb.GetRecord(n, &back.r);
    EXPECT_STREQ(back.r.Text.Ptr, "a much longer new text");
    EXPECT_EQ(back.r.Rec.Link.Father, 5u);
    EXPECT_EQ(back.r.Rec.Link.Reserve, 7u);
    EXPECT_EQ(back.r.Rec.Level, 2);
    head.Etype = kEtypeLine;
    // A head of another kind cannot belong to this record, so the call returns -1.
    EXPECT_EQ(ctrl.UndoLinkModify(0, n, &head, nullptr), -1);
}

TEST(DtbCtrlUndo, NodeLinksComeBack) {
    CQoDtbCtrl ctrl;
    ctrl.Create("STANDARD DTB");
    CQoDtb& dtb = *ctrl.GetPtr(0);
    Rec node;
    node.r.Rec.Etype = kEtypeNode;
    qoDtbRecordSetString(&node.r, "G", 2);
    node.r.Kind.Node.LinkChild = 9;
    ASSERT_EQ(dtb.SetRecord(1, &node.r), 1);
    // A node keeps its child and attribute links in its own part, outside the record head, so they
    // are passed separately. The name is null here, and the check for "G" shows that it is not
    // copied over the record's name.
    const DtbRecNode links{3, 4, nullptr};
    EXPECT_EQ(ctrl.UndoLinkModify(0, 1, &node.r.Rec, &links), 1);
    Rec back;
    dtb.GetRecord(1, &back.r);
    EXPECT_EQ(back.r.Kind.Node.LinkChild, 3u);
    EXPECT_EQ(back.r.Kind.Node.LinkAttr, 4u);
    EXPECT_STREQ(back.r.Kind.Node.Name, "G");
}

TEST(DtbCtrlUndo, DeletedRecordsAreRestoredAndDeletedAgain) {
    CQoDtbCtrl ctrl;
    ctrl.Create("STANDARD DTB");
    CQoDtb& dtb = *ctrl.GetPtr(0);
    AddLine(dtb, 1);
    AddLine(dtb, 2);
    const std::uint32_t numbers[] = {1, 2, 40};  // 40 lies beyond the records
    // A number past the last record is skipped and does not fail the call; the two valid records
    // are still marked.
    EXPECT_EQ(ctrl.RedoDelete(0, 3, numbers), 0);
    EXPECT_NE(dtb.GetCPtr(1)->Head.Status & kCellDeleted, 0);
    EXPECT_NE(dtb.GetCPtr(2)->Head.Status & kCellDeleted, 0);
    // Deletion only sets a status bit: the cells stay and the count does not drop, which is why
    // UndoDelete needs nothing but the numbers.
    EXPECT_EQ(dtb.GetRecordCount(), 2u);
    EXPECT_EQ(ctrl.UndoDelete(0, 3, numbers), 0);
    EXPECT_EQ(dtb.GetCPtr(1)->Head.Status, 0);
    EXPECT_EQ(dtb.GetCPtr(2)->Head.Status, 0);
    // A negative count, a null list and a missing database are each refused with -1.
    EXPECT_EQ(ctrl.UndoDelete(0, -1, numbers), -1);
    EXPECT_EQ(ctrl.UndoDelete(0, 1, nullptr), -1);
    EXPECT_EQ(ctrl.RedoDelete(4, 1, numbers), -1);
}

// --- objects bound to one database ---------------------------------------------------------

TEST(DtbObject, BindsAndLetsGoOfItsDatabase) {
    CQoDtbCtrl ctrl;
    ctrl.Create("STANDARD DTB");
    AddLine(*ctrl.GetPtr(0), 1);
    CQoDtbObject object;
    // An object bound to nothing reports database -1 and zero records, and goes back to these
    // answers once its database is closed.
    EXPECT_EQ(object.GetDtbNo(), -1);
    EXPECT_EQ(object.GetRecordCount(), 0u);
    object.SetDtbNo(&ctrl, 0);  // a controller without a figure binds nothing by number
    EXPECT_EQ(object.GetDtb(), nullptr);
    object.SetDtb(ctrl.GetPtr(0));
    EXPECT_EQ(object.GetDtbNo(), 0);
    EXPECT_EQ(object.GetRecordCount(), 1u);
    CQoDtbObject copy(object);
    // The copy points to the same database; the database itself is not cloned.
    EXPECT_EQ(copy.GetDtb(), ctrl.GetPtr(0));
    CQoDtb other("X");
    // Closing a database the object is not bound to returns 0 and leaves the binding alone; only
    // its own database makes it let go and return 1.
    EXPECT_EQ(object.DtbClose(&other), 0);
    EXPECT_EQ(object.DtbClose(ctrl.GetPtr(0)), 1);
    EXPECT_EQ(object.GetDtbNo(), -1);
    EXPECT_EQ(object.GetRecordCount(), 0u);
    EXPECT_EQ(object.FigClose(nullptr), 0);
    EXPECT_TRUE(object.IsKindOf(VT_RUNTIME_CLASS(CQoFigObject)));
}

}  // namespace
