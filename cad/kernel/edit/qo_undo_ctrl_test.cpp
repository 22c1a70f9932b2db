/*
 * Exercises the undo history from the recording of a change to its replay, both through the
 * results of the controller and through the bytes in its undo file. Most tests open a block,
 * change a database or put test records, close the block, and then compare serialised snapshots of
 * the databases after undo and redo. Two record classes log how they are executed and stored, in
 * static members that outlive the record objects. The undo file has no name, so helpers find it
 * among the open descriptors of the process and split its first block into records. Such a split
 * needs a closed block that stands alone in the history, which is why several tests call Reset
 * first.
 */
#include "cad/kernel/dtb/qo_undo_ctrl.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_undo_rec.h"
#include "cad/kernel/dtb/sch_point.h"
#include "cad/kernel/edit/qo_edit_testing.h"
#include "cad/kernel/figure/qo_fig.h"
#include "platform/mfc/archive_testing.h"
#include "platform/mfc/exceptions.h"

// A record that notes the order in which a pass executes it and the marks it carries.
class CTestOrderUndo : public CQoUndoRec {
    VT_DECLARE_DYNCREATE(CTestOrderUndo)

public:
    // Widens the area by the point (status, undone).
    int GetMaxRect(int undone, DRect* rect, int, int, CQoElemMask*, const ArrangeParam*) override {
        // Encodes the call in a point: x tells which record was measured and y on which side of
        // the history it was. Status 3 measured before its undo gives (3, 0), after it (3, 1).
        const DPoint p{static_cast<double>(GetStatus()), static_cast<double>(undone)};
        // A rectangle whose Max lies left of its Min counts as empty, so the first record sets it
        // and later ones widen it.
        if (rect->Max.x < rect->Min.x) {
            *rect = {p, p};
        } else {
            rect->Min = {std::min(rect->Min.x, p.x), std::min(rect->Min.y, p.y)};
            rect->Max = {std::max(rect->Max.x, p.x), std::max(rect->Max.y, p.y)};
        }
        return 1;
    }
    int DoUndo() override { return Note(); }
    int DoRedo() override { return Note(); }
    // A record that tries to record itself while it is executed is refused.
    int Note() {
        seen.push_back({GetStatus(), IsExecFirstRec(), IsExecLastRec()});
        // The result is kept for the test to check after the pass; -1 is expected, since a record
        // added now would change the history that is being replayed.
        if (CQoUndoCtrl* ctrl = GetUndoCtrl()) {
            CTestOrderUndo again;
            putDuringPass = ctrl->PutRec(&again);
        }
        // Each record counts as one, so the sum a pass returns equals the number of records it
        // ran.
        return 1;
    }
    struct Seen {
        int status, first, last;
    };
    // Static because the record put into the history is a local object that is gone by the time of
    // the replay. The pass runs another object of the class, and only class-wide storage reaches
    // the test.
    static inline std::vector<Seen> seen;
    static inline int putDuringPass = 0;
};
VT_IMPLEMENT_DYNCREATE(CTestOrderUndo, CQoUndoRec)

// A record that notes where in its stream the archive stands when it starts to store it,
// as a record that keeps a file position does.
class CTestPositionUndo : public CQoUndoRec {
    VT_DECLARE_DYNCREATE(CTestPositionUndo)

public:
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            // The archive buffers its output, so without the flush the file position would lag
            // behind what has already been archived, such as the class tag.
            ar.Flush();
            positions.push_back(ar.GetFile()->GetPosition());
        }
        CQoUndoRec::Serialize(ar);
    }
    static inline std::vector<std::uint64_t> positions;
};
VT_IMPLEMENT_DYNCREATE(CTestPositionUndo, CQoUndoRec)

namespace {

using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;
using platform::mfc::testing::Store;

class Undo : public ::testing::Test {
protected:
    // Every test starts with a fresh figure holding one database, whose number goes to the
    // helpers.
    void SetUp() override { no = fig.dtbCtrl.Create("STANDARD DTB"); }
    long Line(double x) {
        const LinAttr attr{1, 2, 3, 4, 5, 0};
        return fig.dtbCtrl.Write(no, 1, DtLine{{0, 0}, {x, 0}}, attr);
    }
    // Serialises the whole database controller, so comparing two snapshots also catches changes
    // outside the record a test has touched.
    Bytes Snapshot() {
        return Store([&](CArchive& ar) { fig.dtbCtrl.Serialize(ar); });
    }
    // Puts a record that changes no data and is recognised by its status. The result is 0 when it
    // was taken and -1 when it was refused; the default -1 for dtbNo names no database.
    int PutOrder(int status, int dtbNo = -1) {
        CTestOrderUndo rec;
        rec.SetFig(&fig);
        rec.SetStatus(status);
        rec.SetDtbNo(dtbNo);
        return ctrl().PutRec(&rec);
    }
    CQoUndoCtrl& ctrl() { return fig.undoCtrl; }

    CTestEditFig fig;
    int no = -1;
};

TEST_F(Undo, UndoAndRedoRestoreTheStoresOverSeveralBlocks) {
    ASSERT_EQ(ctrl().IsEnable(), 1);
    // Entry i holds the state after i blocks, so entry 0 is the state before the first. The
    // modification counts run in step with it.
    std::vector<Bytes> stores{Snapshot()};
    std::vector<std::uint32_t> counts{fig.GetModifiedCount()};
    const auto closeBlock = [&] {
        ASSERT_EQ(fig.dtbCtrl.EndUndoBlock(nullptr), 0);
        stores.push_back(Snapshot());
        counts.push_back(fig.GetModifiedCount());
    };

    fig.dtbCtrl.StartUndoBlock("書込");
    std::uint32_t node = 0;
    // The group's number is kept in node, as the link change and the deletion further down address
    // the group by it.
    ASSERT_EQ(fig.dtbCtrl.WriteNodeBegin(no, 1, "group", 0, &node), 1);
    Line(1);
    Line(2);
    fig.dtbCtrl.WriteNodeEnd(no, -2);
    Line(3);
    const DPoint points[] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}, {6, 0}};
    const LinAttr attr{1, 2, 3, 4, 5, 0};
    const long poly = fig.dtbCtrl.Write(no, 1, DtPolyLine{7, const_cast<DPoint*>(points), 0}, attr);
    ASSERT_GT(poly, 0);
    closeBlock();

    fig.dtbCtrl.StartUndoBlock("更新");
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(no, 2, &rec), 0);
    rec.GetDtbRecordPtr()->Kind.Line.Line.End.x = 20;
    ASSERT_NE(fig.dtbCtrl.Update(rec), 0);
    // A polyline rewritten with fewer points.
    CQoDtbRecord polyRec;
    ASSERT_GE(fig.dtbCtrl.Read(no, static_cast<std::uint32_t>(poly), &polyRec), 0);
    // Takes the points (2, 0), (3, 1) and (4, 0), so the record shrinks from seven points to three
    // and the undo has to bring back the longer data. The cast is needed because DtPolyLine holds
    // a non-const pointer.
    const DtPolyLine shorter{3, const_cast<DPoint*>(points + 2), 0};
    ASSERT_NE(polyRec.SetDtPolyLine(&shorter), 0);
    ASSERT_NE(fig.dtbCtrl.Update(polyRec), 0);
    closeBlock();

    fig.dtbCtrl.StartUndoBlock("リンク");
    CQoDtbRecord linked;
    ASSERT_GE(fig.dtbCtrl.Read(no, node, &linked), 0);
    // One change in the record head and one in the link part, so both must be in the undo record.
    linked.GetDtbRecordPtr()->Rec.Level = 4;
    linked.GetDtbRecordPtr()->Kind.Node.LinkAttr = 0;
    ASSERT_NE(fig.dtbCtrl.UpdateLinkRecord(linked, 0), 0);
    closeBlock();

    fig.dtbCtrl.StartUndoBlock("削除");
    ASSERT_NE(fig.dtbCtrl.Delete(no, node), 0);
    ASSERT_NE(fig.dtbCtrl.Delete(no, 4), 0);
    closeBlock();

    ASSERT_EQ(ctrl().GetBlockCount(), 4);
    // Each block must really have changed the store; otherwise the comparisons after undo and redo
    // would pass without proving anything.
    for (std::size_t i = 1; i < stores.size(); ++i) EXPECT_NE(stores[i], stores[i - 1]) << i;
    EXPECT_EQ(ctrl().IsEntryRec(no), 1);

    // Undoing block b leads back to the state before it, which is entry b: the undo of block 3,
    // the deletion, must give stores[3], taken after the link change.
    for (int block = 3; block >= 0; --block) {
        ASSERT_EQ(ctrl().CanUndo(), 1);
        EXPECT_GT(ctrl().DoUndo(), 0) << block;
        EXPECT_EQ(Snapshot(), stores[static_cast<std::size_t>(block)]) << block;
        EXPECT_EQ(fig.GetModifiedCount(), counts[static_cast<std::size_t>(block)]) << block;
    }
    EXPECT_EQ(ctrl().CanUndo(), 0);
    // With nothing left, DoUndo returns 0 while DoRedo returns -1, as the end of this test shows.
    // A caller cannot test both for the same value.
    EXPECT_EQ(ctrl().DoUndo(), 0);
    for (std::size_t block = 1; block <= 4; ++block) {
        ASSERT_EQ(ctrl().CanRedo(), 1);
        EXPECT_GT(ctrl().DoRedo(), 0) << block;
        EXPECT_EQ(Snapshot(), stores[block]) << block;
        EXPECT_EQ(ctrl().GetLastOpeRedo(), 1);
    }
    EXPECT_EQ(fig.IsModified(), 1);
    EXPECT_EQ(ctrl().DoRedo(), -1);
}

TEST_F(Undo, BlocksOpenCloseAndKeepTheirLabels) {
    // An empty block disappears.
    EXPECT_EQ(ctrl().StartBlock("空"), 0);
    // Ending a block without records returns -1, the same as ending when none is open, so the
    // result alone does not tell the two apart.
    EXPECT_EQ(ctrl().EndBlock("x"), -1);
    EXPECT_EQ(ctrl().GetBlockCount(), 0);
    // The index is 0 here although no block is left, whereas it is -1 after a Reset. The block
    // count is the value that tells whether there is a history.
    EXPECT_EQ(ctrl().GetCurBlockIndex(), 0);
    EXPECT_EQ(ctrl().EndBlock(nullptr), -1);

    // A record without a block opens one with an empty label; the end gives it one.
    EXPECT_EQ(PutOrder(1), 0);
    EXPECT_EQ(ctrl().IsStarted(), 1);
    EXPECT_EQ(ctrl().EndBlock("後から"), 0);
    EXPECT_STREQ(ctrl().GetLabel(0), "後から");
    // A label given at the start stays.
    ctrl().StartBlock("最初");
    PutOrder(2);
    ctrl().EndBlock("無視");
    EXPECT_STREQ(ctrl().GetLabel(1), "最初");

    // Labels are cut to 63 bytes on a character boundary: "表" at bytes 63-64 goes.
    const std::string head(62, 'a');
    // With two bytes for "表", the first label has 62 + 2 = 64 bytes and loses the whole character.
    // The second has 64 single bytes and loses only "c". The third reaches exactly 63 with "表" and
    // loses "z".
    for (const auto& [label, kept] :
         {std::pair{head + "表", head}, std::pair{head + "bc", head + "b"},
          std::pair{std::string(61, 'a') + "表z", std::string(61, 'a') + "表"}}) {
        ctrl().StartBlock(label.c_str());
        PutOrder(3);
        ctrl().EndBlock(nullptr);
        EXPECT_EQ(std::string(ctrl().GetLabel(ctrl().GetBlockCount() - 1)), kept);
    }
    // Index -1 stands for the state before the first block and has a label and a time of its own.
    // An index equal to the block count is past the end and gives a null label.
    EXPECT_STREQ(ctrl().GetLabel(-1), "(初期状態)");
    EXPECT_EQ(ctrl().GetLabel(ctrl().GetBlockCount()), nullptr);
    EXPECT_GT(ctrl().GetTickCount(-1), 0);
    EXPECT_EQ(ctrl().GetRecCount(0), 1);
    EXPECT_EQ(ctrl().GetRecCount(99), 0);
}

TEST_F(Undo, PassesRunInOrderAndMarkTheirEnds) {
    ctrl().StartBlock("three");
    PutOrder(1);
    PutOrder(2);
    PutOrder(3);
    ctrl().EndBlock(nullptr);
    ctrl().StartBlock("one");
    PutOrder(9);
    ctrl().EndBlock(nullptr);

    CTestOrderUndo::seen.clear();
    // The latest block is undone first. Its single record is both the first and the last of the
    // pass.
    EXPECT_EQ(ctrl().DoUndo(), 1);
    ASSERT_EQ(CTestOrderUndo::seen.size(), 1u);
    EXPECT_EQ(CTestOrderUndo::seen[0].first, 1);
    EXPECT_EQ(CTestOrderUndo::seen[0].last, 1);
    EXPECT_EQ(CTestOrderUndo::putDuringPass, -1);

    CTestOrderUndo::seen.clear();
    EXPECT_EQ(ctrl().DoUndo(), 3);
    ASSERT_EQ(CTestOrderUndo::seen.size(), 3u);
    // Each row is status, first mark, last mark. An undo runs the records backwards, so record 3,
    // put last, carries the first mark and record 1 the last mark; the redo below turns this
    // round.
    const int undoOrder[][3] = {{3, 1, 0}, {2, 0, 0}, {1, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(CTestOrderUndo::seen[i].status, undoOrder[i][0]) << i;
        EXPECT_EQ(CTestOrderUndo::seen[i].first, undoOrder[i][1]) << i;
        EXPECT_EQ(CTestOrderUndo::seen[i].last, undoOrder[i][2]) << i;
    }
    CTestOrderUndo::seen.clear();
    EXPECT_EQ(ctrl().DoRedo(), 3);
    ASSERT_EQ(CTestOrderUndo::seen.size(), 3u);
    EXPECT_EQ(CTestOrderUndo::seen[0].status, 1);
    EXPECT_EQ(CTestOrderUndo::seen[0].first, 1);
    EXPECT_EQ(CTestOrderUndo::seen[2].last, 1);

    // A new block drops the redo side: the second block is gone for good.
    EXPECT_EQ(ctrl().GetBlockCount(), 2);
    // At this point "three" is redone and "one" still undone. StartBlock itself drops "one",
    // before any record arrives, and the open block is not counted until it ends, so the count
    // goes from 2 to 1 and back to 2.
    ctrl().StartBlock("new");
    EXPECT_EQ(ctrl().GetBlockCount(), 1);
    PutOrder(7);
    ctrl().EndBlock(nullptr);
    EXPECT_EQ(ctrl().GetBlockCount(), 2);
    EXPECT_EQ(ctrl().DoRedo(), -1);
    CTestOrderUndo::seen.clear();
    ctrl().DoUndo();
    ASSERT_EQ(CTestOrderUndo::seen.size(), 1u);
    EXPECT_EQ(CTestOrderUndo::seen[0].status, 7);

    // DeleteBlock takes back what the open block holds and forgets it.
    ctrl().StartBlock("cancel");
    PutOrder(8);
    CTestOrderUndo::seen.clear();
    // The result is the number of records taken back; they run as in an undo. With no block open,
    // the second call below returns 0 and leaves the history alone.
    EXPECT_EQ(ctrl().DeleteBlock(), 1);
    ASSERT_EQ(CTestOrderUndo::seen.size(), 1u);
    EXPECT_EQ(CTestOrderUndo::seen[0].status, 8);
    EXPECT_EQ(ctrl().GetBlockCount(), 1);
    EXPECT_EQ(ctrl().DeleteBlock(), 0);

    EXPECT_EQ(ctrl().Reset(), 0);
    EXPECT_EQ(ctrl().GetBlockCount(), 0);
    EXPECT_EQ(ctrl().GetCurBlockIndex(), -1);
}

// The size of this process's open undo file, which has no name in its folder; -1 when
// there is none.
long long UndoFileSize() {
    // On Linux each entry here is a link to an open file, and the link of a file removed from its
    // folder ends in "(deleted)". A descriptor whose link cannot be read yields an empty target
    // and is passed over.
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
        if (target.find("/UND") == std::string::npos || target.find("(deleted)") == std::string::npos)
            continue;
        struct stat st;
        // Follows the descriptor to the open file, so the size is available although no path leads
        // to it. It counts only bytes already written out; 0 means open but empty, in contrast to
        // -1.
        if (stat(fd.path().c_str(), &st) == 0) return st.st_size;
    }
    return -1;
}

// The bytes of this process's open undo file; empty when there is none.
Bytes UndoFileBytes() {
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
        if (target.find("/UND") == std::string::npos || target.find("(deleted)") == std::string::npos)
            continue;
        // Opening through the descriptor's entry gives a separate file position, so reading here
        // does not move the position the controller uses.
        std::ifstream in(fd.path(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return {};
}

// The records of the file's first block, each as its stored bytes.
std::vector<Bytes> FirstBlockRecords(const Bytes& file) {
    std::vector<Bytes> records;
    // Behind the block head each record is a four-byte length followed by that many bytes: a
    // length of 24 at offset h puts the next record at h + 28. The walk runs to the end of the
    // data, so a second block would be misread as records; callers keep the history to one closed
    // block.
    std::size_t at = kUndoBlockHeadBytes;
    while (at + 4 <= file.size()) {
        std::uint32_t length = 0;
        std::memcpy(&length, file.data() + at, 4);
        // A length that reaches past the end stops the walk, so a cut-off record is left out and
        // shows up in the callers' count.
        if (at + 4 + length > file.size()) break;
        records.emplace_back(file.begin() + static_cast<long>(at + 4),
                             file.begin() + static_cast<long>(at + 4 + length));
        at += 4 + length;
    }
    return records;
}

TEST_F(Undo, RewritesAndAppendsStoreTheBytesOfTheirRecords) {
    // Records of every part an image can carry, and one far larger than the rest.
    std::vector<DPoint> many(6000);
    // The y values repeat 0, 1, 2, while x rises steadily, so a lost or shifted stretch of points
    // changes the bytes.
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = {static_cast<double>(i), 1.0 * (i % 3)};
    CQoDtbRecord line, text, poly, large, node;
    const DtLine l{{1, 2}, {3, 4}};
    line.SetDtLine(&l);
    ChrInfo info{};
    info.Height = 2.5;
    const DPoint base{5, 6};
    text.SetDtChar(&base, &info, 0);
    text.SetDtCharString("図面の文字");
    const DPoint points[] = {{0, 0}, {1, 1}, {2, 0}};
    const DtPolyLine shortLine{3, const_cast<DPoint*>(points), 0};
    const DtPolyLine longLine{static_cast<int>(many.size()), many.data(), 0};
    ASSERT_NE(poly.SetDtPolyLine(&shortLine), 0);
    ASSERT_NE(large.SetDtPolyLine(&longLine), 0);
    node.GetDtbRecordPtr()->Rec.Etype = kEtypeNode;
    node.GetDtbRecordPtr()->Kind.Node.LinkChild = 9;
    Line(1);  // a modification count other than 0
    ASSERT_NE(fig.GetModifiedCount(), 0u);
    // Drops what the line above recorded, so the block that follows is the first in the undo file,
    // as FirstBlockRecords needs.
    ctrl().Reset();

    struct Change {
        const char* what;
        const CQoDtbRecord* now;
        const CQoDtbRecord* old;
    };
    // The order matters: "small after large" follows the large image, so bytes left over from a
    // longer record would show. The last two have only one side, and ptr passes null for the
    // other.
    const Change changes[] = {
        {"line", &line, &text},   {"text", &text, &line},   {"poly", &poly, &poly},
        {"large", &large, &poly}, {"small after large", &line, &node},
        {"no new", nullptr, &line}, {"no old", &node, nullptr},
    };
    const auto ptr = [](const CQoDtbRecord* rec) {
        return rec != nullptr ? const_cast<CQoDtbRecord*>(rec)->GetDtbRecordPtr() : nullptr;
    };
    ctrl().StartBlock("比較");
    // Every change is stored twice in a row, once as a record object and once by the static
    // function that takes the parts directly. Records 2i and 2i + 1 must therefore have equal
    // bytes.
    for (const Change& c : changes) {
        CCadUndoRec rec(&fig);
        rec.SetModifyRec(no, 7, ptr(c.now), ptr(c.old));
        ASSERT_EQ(ctrl().PutRec(&rec), 0) << c.what;
        ASSERT_EQ(CCadUndoRec::PutModifyRec(ctrl(), &fig, no, 7, ptr(c.now), ptr(c.old)), 0) << c.what;
    }
    for (const auto& [first, count] : {std::pair{3ul, 1}, std::pair{0x12345678ul, 40}}) {
        CCadUndoRec rec(&fig);
        rec.SetDtbNo(no);
        rec.SetNewRec(first, count);
        ASSERT_EQ(ctrl().PutRec(&rec), 0);
        ASSERT_EQ(CCadUndoRec::PutNewRec(ctrl(), &fig, no, first, count), 0);
    }
    ASSERT_EQ(ctrl().EndBlock(nullptr), 0);

    const std::vector<Bytes> records = FirstBlockRecords(UndoFileBytes());
    // Seven changes and two appends make 9 pairs, hence 18 records in the block.
    const std::size_t pairs = std::size(changes) + 2;
    ASSERT_EQ(records.size(), 2 * pairs);
    EXPECT_EQ(ctrl().GetRecCount(0), static_cast<int>(2 * pairs));
    for (std::size_t i = 0; i < pairs; ++i) {
        EXPECT_EQ(records[2 * i + 1], records[2 * i]) << i;
    }
    // Record 6 is the first of pair 3, "large". Its size shows that the 6000 points themselves
    // were stored and that the pairs compared are not merely equally short.
    EXPECT_GT(records[6].size(), many.size() * sizeof(DPoint));
    EXPECT_EQ(ctrl().IsEntryRec(no), 1);

    // Refused, as PutRec is, while recording is off.
    ctrl().Enable(0);
    EXPECT_EQ(CCadUndoRec::PutModifyRec(ctrl(), &fig, no, 7, ptr(&line), ptr(&line)), -1);
    EXPECT_EQ(CCadUndoRec::PutNewRec(ctrl(), &fig, no, 1, 1), -1);
    ctrl().Enable(1);
    // The refused calls must not have opened a block either, as an accepted record without a block
    // would.
    EXPECT_EQ(ctrl().IsStarted(), 0);
}

TEST_F(Undo, EachRecordIsArchivedAsIntoAFileOfItsOwn) {
    // Small records, one far larger than the rest between them, and small ones after it:
    // each starts behind its class tag, and each reads back whole.
    const std::vector<std::uint8_t> large(200 * 1024, 0x5A);
    CTestPositionUndo::positions.clear();
    ctrl().StartBlock("位置");
    // 204800 bytes stand between small records, so the sizes cross from short to long and back.
    // The status repeats the size, and the same buffer serves as the content of each record.
    for (const std::size_t size : {std::size_t{1}, std::size_t{3}, large.size(), std::size_t{2}}) {
        CTestPositionUndo rec;
        rec.SetStatus(static_cast<int>(size));
        rec.SetRecNew(large.data(), static_cast<std::uint32_t>(size));
        ASSERT_EQ(ctrl().PutRec(&rec), 0) << size;
    }
    ASSERT_EQ(ctrl().EndBlock(nullptr), 0);
    // Four bytes, the class tag, precede the record's own data. The position is 4 for each record
    // and not an offset in the undo file, so a record that keeps a position finds it independent
    // of what was stored before.
    EXPECT_EQ(CTestPositionUndo::positions, (std::vector<std::uint64_t>{4, 4, 4, 4}));
    const std::vector<Bytes> records = FirstBlockRecords(UndoFileBytes());
    ASSERT_EQ(records.size(), 4u);
    // Tag, fixed head and the new bytes; with no old bytes nothing else follows.
    EXPECT_EQ(records[2].size(), 4 + CQoUndoRec::kStoredHeadBytes + large.size());
    EXPECT_EQ(records[3].size(), 4 + CQoUndoRec::kStoredHeadBytes + 2);
    EXPECT_EQ(records[3].back(), 0x5A);
}

TEST_F(Undo, AHistoryWrittenOverAfterAnUndoReplaysWhatWasWrittenLast) {
    // The second change lies where the first one lay in the file, at the same length: an
    // undo and a redo after it must read it, not what the first undo read there.
    Line(1);
    // Makes the first change the first block of the file, so that the second change can land on
    // the same place.
    ctrl().Reset();
    const Bytes before = Snapshot();
    const auto change = [&](double x) {
        fig.dtbCtrl.StartUndoBlock("変更");
        CQoDtbRecord rec;
        ASSERT_GE(fig.dtbCtrl.Read(no, 1, &rec), 0);
        rec.GetDtbRecordPtr()->Kind.Line.Line.End.x = x;
        ASSERT_NE(fig.dtbCtrl.Update(rec), 0);
        ASSERT_EQ(fig.dtbCtrl.EndUndoBlock(nullptr), 0);
    };
    change(10);
    const long long first = UndoFileSize();
    ASSERT_GT(ctrl().DoUndo(), 0);
    EXPECT_EQ(Snapshot(), before);
    change(20);
    // Equal size shows that the second block took the place of the first and was not appended
    // behind it, which is the situation this test depends on.
    EXPECT_EQ(UndoFileSize(), first);
    const Bytes after = Snapshot();
    ASSERT_GT(ctrl().DoUndo(), 0);
    EXPECT_EQ(Snapshot(), before);
    ASSERT_GT(ctrl().DoRedo(), 0);
    EXPECT_EQ(Snapshot(), after);
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(no, 1, &rec), 0);
    // A value of 10 here would mean that the redo used data read before the block was overwritten.
    EXPECT_EQ(rec.GetDtbRecordPtr()->Kind.Line.Line.End.x, 20);
}

TEST_F(Undo, TheUndoFileIsPrivateAndFollowsTheHistory) {
    // The file is already open before the first block, but nothing has been written to it.
    EXPECT_EQ(UndoFileSize(), 0);
    ctrl().StartBlock("a");
    PutOrder(1);
    ctrl().EndBlock(nullptr);
    const long long first = UndoFileSize();
    EXPECT_GT(first, 598);
    ctrl().StartBlock("b");
    PutOrder(2);
    PutOrder(3);
    ctrl().EndBlock(nullptr);
    EXPECT_GT(UndoFileSize(), first);
    // The area of the next undo and of the next redo, each record measured once.
    DRect area{};
    // Block "b" is next, with statuses 2 and 3 and not undone: the points (2, 0) and (3, 0). The
    // rectangle passed in is all zero and thus not empty, yet Min.x comes back as 2, so the
    // controller must start the area afresh.
    ASSERT_EQ(ctrl().GetMaxRect(-1, &area, 0, 0, nullptr, nullptr), 1);
    EXPECT_EQ(area.Min.x, 2);
    EXPECT_EQ(area.Max.x, 3);
    EXPECT_EQ(area.Max.y, 0);
    // Nothing is undone yet, so there is no redo to measure. After the undo the same call succeeds
    // and y turns to 1, the undone side.
    EXPECT_EQ(ctrl().GetMaxRect(0, &area, 0, 0, nullptr, nullptr), 0);
    ctrl().DoUndo();
    ASSERT_EQ(ctrl().GetMaxRect(0, &area, 0, 0, nullptr, nullptr), 1);
    EXPECT_EQ(area.Min.y, 1);
    // A new block cuts the file back to the end of the first before it grows again.
    ctrl().StartBlock("c");
    // The 598 bytes are there before any record is put, so they are what starting a block adds by
    // itself.
    EXPECT_EQ(UndoFileSize(), first + 598);
    ctrl().EndBlock(nullptr);  // empty: gone, its head is written over by the next
    EXPECT_EQ(ctrl().GetBlockCount(), 1);
    ctrl().Reset();
    EXPECT_EQ(UndoFileSize(), 0);
    ctrl().Terminate();
    // Reset keeps the file open at length 0, while Terminate closes it. After that the controller
    // counts as disabled and refuses blocks and records.
    EXPECT_EQ(UndoFileSize(), -1);
    EXPECT_EQ(ctrl().IsEnable(), 0);
    EXPECT_EQ(ctrl().StartBlock("d"), -1);
    EXPECT_EQ(PutOrder(4), -1);
}

TEST_F(Undo, ABlockOfManyRecordsReachesTheFileWholeAndUndoesAndRedoes) {
    // Megabytes of records in one block: the writes gathered on the way must all reach
    // the file, in order, by the block's end.
    const Bytes before = Snapshot();
    fig.dtbCtrl.StartUndoBlock("変換");
    for (int i = 1; i <= 60000; ++i) ASSERT_GT(Line(i), 0) << i;
    ASSERT_EQ(fig.dtbCtrl.EndUndoBlock(nullptr), 0);
    const Bytes after = Snapshot();
    // More than 1048576 bytes, so the block cannot have gone out in a few small writes and the
    // order of the gathered ones matters.
    EXPECT_GT(UndoFileSize(), 1 << 20);
    ASSERT_GT(ctrl().DoUndo(), 0);
    EXPECT_EQ(Snapshot(), before);
    ASSERT_GT(ctrl().DoRedo(), 0);
    EXPECT_EQ(Snapshot(), after);
}

TEST_F(Undo, TouchedDatabasesGuardUndo) {
    // Neither -1 nor 4096 may be entered as a touched database, and a record with such a number is
    // still accepted. The two blocks also take the indices 0 and 1, which the item checks below
    // rely on.
    for (const int dtbNo : {-1, 4096}) {
        ctrl().StartBlock("none");
        PutOrder(1, dtbNo);
        ctrl().EndBlock(nullptr);
    }
    EXPECT_EQ(ctrl().IsEntryRec(-1), 0);
    EXPECT_EQ(ctrl().IsEntryRec(4096), 0);
    EXPECT_EQ(ctrl().IsEntryRec(no), 0);
    ctrl().StartBlock("line");
    Line(1);
    ctrl().EndBlock(nullptr);
    EXPECT_EQ(ctrl().IsEntryRec(no), 1);
    EXPECT_EQ(ctrl().CanUndo(), 1);
    // The latest block touches this database, so it cannot be undone while the database sleeps.
    // CanUndoItem looks at the block asked for: index 2 is "line" and is refused, index 1 touches
    // no database and is allowed.
    ASSERT_EQ(fig.dtbCtrl.Sleep(no, 0), 1);
    EXPECT_EQ(ctrl().CanUndo(), 0);
    EXPECT_EQ(ctrl().CanUndoItem(2), 0);
    EXPECT_EQ(ctrl().CanUndoItem(1), 1);
    fig.dtbCtrl.Resume(no, 0);
    EXPECT_EQ(ctrl().CanUndo(), 1);
    // A database that keeps no undo records nothing.
    fig.dtbCtrl.SetCondition(no, fig.dtbCtrl.GetCondition(no) | kDtbNoUndo);
    ctrl().StartBlock("quiet");
    Line(2);
    EXPECT_EQ(ctrl().GetCurrentRecCount(), 0);
}

TEST_F(Undo, DisableGuardsNestAndRestore) {
    {
        CQoUndoDisable outer(&fig);
        EXPECT_EQ(ctrl().IsEnable(), 0);
        EXPECT_EQ(ctrl().StartBlock("x"), -1);
        {
            // The end of the inner guard must leave recording off, as it found it; only the end of
            // the outer one turns it on again.
            CQoUndoDisable inner(&fig);
            EXPECT_EQ(ctrl().IsEnable(), 0);
        }
        EXPECT_EQ(ctrl().IsEnable(), 0);
    }
    EXPECT_EQ(ctrl().IsEnable(), 1);
}

TEST_F(Undo, RecordsOfSeveralClassesInOneBlockReplayAsTheirOwn) {
    // Classes in turn, and runs of one class: each record comes back as the class it was
    // stored as, whether stored as a record or as its bytes.
    Line(1);
    ctrl().Reset();
    const Bytes before = Snapshot();
    ctrl().StartBlock("混在");
    PutOrder(1);
    Line(2);
    PutOrder(2);
    PutOrder(3);
    Line(3);
    Line(4);
    CQoRedrawUndo redraw(&fig);
    ASSERT_EQ(ctrl().PutRec(&redraw), 0);
    PutOrder(4);
    ASSERT_EQ(ctrl().EndBlock(nullptr), 0);
    const Bytes after = Snapshot();
    // Four test records, three lines and one redraw record.
    EXPECT_EQ(ctrl().GetRecCount(0), 8);

    CTestOrderUndo::seen.clear();
    EXPECT_EQ(ctrl().DoUndo(), 8);
    EXPECT_EQ(Snapshot(), before);
    std::vector<int> statuses;
    for (const auto& seen : CTestOrderUndo::seen) statuses.push_back(seen.status);
    // The statuses come back in reverse although other classes stand between them, so each stored
    // record must lead to its own class and not to that of its neighbour.
    EXPECT_EQ(statuses, (std::vector<int>{4, 3, 2, 1}));
    CTestOrderUndo::seen.clear();
    EXPECT_EQ(ctrl().DoRedo(), 8);
    EXPECT_EQ(Snapshot(), after);
    EXPECT_EQ(CTestOrderUndo::seen.size(), 4u);
}

TEST_F(Undo, AnAppendUndoesToTheRecordBefore) {
    Line(1);
    ctrl().StartBlock("three");
    const long first = Line(2);
    Line(3);
    Line(4);
    ctrl().EndBlock(nullptr);
    ctrl().DoUndo();
    // The line written before the block is not part of it: with first = 2 the undo leaves 1
    // record, and the redo brings back 4, which is first + 2.
    EXPECT_EQ(fig.dtbCtrl.GetRecordCount(no), first - 1);
    ctrl().DoRedo();
    EXPECT_EQ(fig.dtbCtrl.GetRecordCount(no), first + 2);
}

TEST_F(Undo, ARewriteStoresTheRecordAsReadBeforeAndAfterIt) {
    // Each change rewrites a record of the first shape with one of the second; both images
    // must be the packed read of a fresh record, which stores what the read allocates.
    const std::string longText(300, 'k');
    const std::vector<std::uint8_t> longAttr(230, 0xA5);
    std::vector<DPoint> many(17);
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = {1.0 * i, 2.0 * i};
    using Shape = void (*)(CQoDtbRecord&, const std::string&, const std::vector<std::uint8_t>&,
                           const std::vector<DPoint>&);
    const auto line = [](CQoDtbRecord& r, const std::string&, const std::vector<std::uint8_t>&,
                         const std::vector<DPoint>&) {
        const DtLine l{{1, 2}, {3, 4}};
        r.SetDtLine(&l);
    };
    // The lambdas capture nothing, which lets them convert to the plain function pointer Shape;
    // the shared long data is therefore passed in as arguments. A shape added here is tested
    // against all others in both directions and against itself.
    const std::map<std::string, Shape> shapes = {
        {"line", line},
        {"point", [](CQoDtbRecord& r, auto&, auto&, auto&) {
             const DPoint p{5, 6};
             r.SetDtPoint(&p);
         }},
        {"arc", [](CQoDtbRecord& r, auto&, auto&, auto&) {
             const DtArc a{{1, 1}, 2, 10, 80, 0};
             r.SetDtArc(&a);
         }},
        {"ellipse", [](CQoDtbRecord& r, auto&, auto&, auto&) {
             const DtEllipse e{{1, 1}, 2, 1, 30, 0, 360, 2};
             r.SetDtEllipse(&e);
         }},
        {"text", [](CQoDtbRecord& r, auto&, auto&, auto&) {
             ChrInfo info{};
             info.Height = 2.5;
             const DPoint base{7, 8};
             r.SetDtChar(&base, &info, 3);
             r.SetDtCharString("図面");
         }},
        {"long text", [](CQoDtbRecord& r, const std::string& text, auto&, auto&) {
             ChrInfo info{};
             const DPoint base{7, 8};
             r.SetDtChar(&base, &info, 0);
             r.SetDtCharString(text.c_str());
         }},
        {"polyline", [](CQoDtbRecord& r, auto&, auto&, const std::vector<DPoint>& points) {
             const DtPolyLine pl{static_cast<int>(points.size()), const_cast<DPoint*>(points.data()), 1};
             r.SetDtPolyLine(&pl);
         }},
        {"short polyline", [](CQoDtbRecord& r, auto&, auto&, const std::vector<DPoint>& points) {
             const DtPolyLine pl{3, const_cast<DPoint*>(points.data()), 0};
             r.SetDtPolyLine(&pl);
         }},
        {"line with attribute", [](CQoDtbRecord& r, auto& text, auto& attr, auto& points) {
             const DtLine l{{1, 2}, {3, 4}};
             r.SetDtLine(&l);
             r.SetExAttr("ATTR", attr.data(), 12);
             (void)text, (void)points;
         }},
        {"text with long attribute", [](CQoDtbRecord& r, auto& text, auto& attr, auto&) {
             ChrInfo info{};
             const DPoint base{7, 8};
             r.SetDtChar(&base, &info, 0);
             r.SetDtCharString(text.c_str());
             r.SetExAttr("LONG ATTRIBUTE NAME OF 31 BYTES", attr.data(),
                         static_cast<std::uint32_t>(attr.size()));
         }},
        {"line with sub entries", [](CQoDtbRecord& r, auto&, auto& attr, auto&) {
             const DtLine l{{1, 2}, {3, 4}};
             r.SetDtLine(&l);
             r.SetSubExAttr("SUB", attr.data(), static_cast<std::uint32_t>(attr.size()));
         }},
        {"polyline with both", [](CQoDtbRecord& r, auto&, auto& attr, const std::vector<DPoint>& points) {
             const DtPolyLine pl{static_cast<int>(points.size()), const_cast<DPoint*>(points.data()), 0};
             r.SetDtPolyLine(&pl);
             r.SetExAttr("ATTR", attr.data(), 70);
             r.SetSubExAttr("SUB", attr.data(), 5);
         }},
        {"empty text", [](CQoDtbRecord& r, auto&, auto&, auto&) {
             ChrInfo info{};
             const DPoint base{7, 8};
             r.SetDtChar(&base, &info, 0);
             r.SetDtCharString("");
         }},
        {"point with entered hit", [](CQoDtbRecord& r, auto&, auto&, auto&) {
             const DPoint p{5, 6};
             r.SetDtPoint(&p);
             // The hit's database slots hold ids of this process, which the image clears.
             SchPoint hit{};
             hit.Dtb1 = 3;
             hit.ElemNo1 = 11;
             hit.Dtb2 = 4;
             r.SetExAttr(kSchPointExAttrName, &hit, sizeof hit);
         }},
        {"line with empty attribute", [](CQoDtbRecord& r, auto&, auto& attr, auto&) {
             const DtLine l{{1, 2}, {3, 4}};
             r.SetDtLine(&l);
             // The attribute has a name but no bytes, so its presence cannot be told from the
             // length of its data.
             r.SetExAttr("EMPTY", attr.data(), 0);
         }},
        {"node", [](CQoDtbRecord& r, auto&, auto&, auto&) {
             r.GetDtbRecordPtr()->Rec.Etype = kEtypeNode;
             r.SetDtCharString("NODE");
         }},
    };
    for (const auto& [fromName, from] : shapes) {
        for (const auto& [toName, to] : shapes) {
            const std::string what = fromName + " -> " + toName;
            CQoDtbRecord first;
            from(first, longText, longAttr, many);
            // Each pair works on a newly appended record, so no pair inherits data from the one
            // before.
            const long n = fig.dtbCtrl.Write(no, &first);
            ASSERT_GT(n, 0) << what;
            const auto readBack = [&] {
                CQoDtbRecord read;
                // Reads straight from the database object into a fresh record, so nothing left in
                // an earlier one can slip into the expected image.
                fig.dtbCtrl.GetPtr(no)->GetRecord(static_cast<std::uint32_t>(n), read.GetDtbRecordPtr());
                std::vector<std::uint8_t> image;
                EXPECT_EQ(qoDtbRecordPackImage(*read.GetDtbRecordPtr(), image), 1);
                return image;
            };
            const std::vector<std::uint8_t> before = readBack();
            CQoDtbRecord next;
            to(next, longText, longAttr, many);
            // Kind bytes past the new kind's own are never stored.
            DtbRecord* r = next.GetDtbRecordPtr();
            if (r->Rec.Etype != kEtypeNode) r->Kind.Bytes[sizeof r->Kind.Bytes - 1] = 0x77;
            // Also discards what the append above recorded, so that the file holds just the one
            // rewrite that is taken apart below.
            ctrl().Reset();
            ctrl().StartBlock("rewrite");
            ASSERT_NE(fig.dtbCtrl.Update(no, static_cast<std::uint32_t>(n), next), 0) << what;
            ASSERT_EQ(ctrl().EndBlock(nullptr), 0) << what;
            const std::vector<std::uint8_t> after = readBack();

            const std::vector<Bytes> records = FirstBlockRecords(UndoFileBytes());
            ASSERT_EQ(records.size(), 1u) << what;
            const Bytes& stored = records[0];
            std::uint32_t lengths[2];
            ASSERT_GE(stored.size(), 4 + CQoUndoRec::kStoredHeadBytes);
            // Behind the four-byte class tag come three four-byte fields, 12 bytes in all, and
            // then the lengths of the new and the old image in this order.
            std::memcpy(lengths, stored.data() + 4 + 12, sizeof lengths);
            const auto at = stored.begin() + 4 + CQoUndoRec::kStoredHeadBytes;
            // The final 8 bytes are the record number and the count that CCadUndoRec stores after
            // the images, so the sizes must add up without a gap.
            ASSERT_EQ(stored.size(), 4 + CQoUndoRec::kStoredHeadBytes + lengths[0] + lengths[1] + 8) << what;
            // The new image must match the database after the rewrite and the old one the database
            // before it; swapped images would fail here for any pair of unlike shapes.
            EXPECT_EQ(Bytes(at, at + lengths[0]), Bytes(after.begin(), after.end())) << what;
            EXPECT_EQ(Bytes(at + lengths[0], at + lengths[0] + lengths[1]),
                      Bytes(before.begin(), before.end()))
                << what;
        }
    }
}

TEST(DtbUndoRec, StoresItsChangeAfterTheBase) {
    CCadUndoRec rec;
    rec.SetDtbNo(1);
    rec.SetNewRec(5, 3);
    // The five numbers of the base are the status 2, the database 1, a zero and the two lengths,
    // both 0 as an append carries no image. The first record 5 and the count 3 follow.
    EXPECT_EQ(Store([&](CArchive& ar) { rec.Serialize(ar); }),
              HexBytes("02000000 01000000 00000000 00000000 00000000 05000000 03000000"));

    const std::uint32_t numbers[] = {4, 9};
    rec.SetDeleteRec(2, numbers);
    // A deletion keeps its record numbers as the new data, 2 x 4 = 8 bytes, and gives the negated
    // count as its element number: -2 is stored as feffffff, followed by the count 2.
    EXPECT_EQ(rec.GetElemNo(), -2);
    EXPECT_EQ(Store([&](CArchive& ar) { rec.Serialize(ar); }),
              HexBytes("05000000 01000000 00000000 08000000 00000000 04000000 09000000"
                       "feffffff 02000000"));

    // A link change carries the record head, and for a node its link part as well.
    RecHead head{};
    head.Etype = kEtypeLine;
    DtbRecNode part{7, 8, nullptr};
    rec.SetModifyLinkRec(0, 3, &head, &part, &head, &part);
    // The link part is passed in here too, but a line has none, so only the 24 bytes of the head
    // are kept.
    EXPECT_EQ(rec.GetRecNewLength(), 24u);
    EXPECT_EQ(rec.GetRecOldLength(), 24u);
    head.Etype = kEtypeNode;
    rec.SetModifyLinkRec(0, 3, &head, &part, &head, &part);
    // 24 bytes of head and three four-byte slots. The slots hold 7 at offset 24, 8 at 28 and 0 at
    // 32, the last in place of the pointer.
    EXPECT_EQ(rec.GetRecNewLength(), 36u);
    EXPECT_EQ(*reinterpret_cast<const std::uint32_t*>(rec.GetRecOld(28)), 8u);
    EXPECT_EQ(*reinterpret_cast<const std::uint32_t*>(rec.GetRecOld(32)), 0u);

    // A plain line packs to the 200-byte image alone.
    CQoDtbRecord line;
    DtbRecord* r = line.GetDtbRecordPtr();
    r->Rec.Etype = kEtypeLine;
    r->Kind.Line.Line = DtLine{{1, 2}, {3, 4}};
    rec.SetModifyRec(0, 1, r, r);
    EXPECT_EQ(rec.GetRecNewLength(), 200u);
    EXPECT_EQ(rec.GetStatus(), 3);
    EXPECT_EQ(rec.GetCount(), 1);
    // An image that claims more text than it holds is refused when it is read back.
    Bytes stored = Store([&](CArchive& ar) { rec.Serialize(ar); });
    // The record is serialised directly here, without a class tag, so its 20-byte base comes first
    // and the new image right after it. The changed byte makes the image claim 64 bytes of text
    // although its 200 bytes carry none.
    stored[20 + 114 + 8] = 0x40;  // text length of the new image
    CCadUndoRec damaged;
    EXPECT_THROW(platform::mfc::testing::Load(stored, [&](CArchive& ar) { damaged.Serialize(ar); }),
                 CArchiveException);
}

}  // namespace

// A block of database changes covers its records as the database holds them now: an
// append before its undo and, with the appended records cut off, after it; a rewrite by
// the image of the side it is on; a deletion by the deleted records.
TEST_F(Undo, ABlockOfDatabaseChangesCoversItsRecords) {
    // Max below Min marks the rectangle as empty. It is put back before the second measurement, so
    // the area of the first cannot show through.
    const DRect none{{1, 1}, {-1, -1}};
    // Expects the block to be measured to be the latest one and not undone. It measures that
    // block, undoes it, measures it again from the redo side and redoes it, so the database is
    // left as found for the next change.
    const auto areas = [&](const char* what, DRect wantBefore, DRect wantAfter) {
        DRect area = none;
        EXPECT_EQ(ctrl().GetMaxRect(-1, &area, 0, 0, nullptr, nullptr), 1) << what;
        EXPECT_EQ(area.Min.x, wantBefore.Min.x) << what;
        EXPECT_EQ(area.Min.y, wantBefore.Min.y) << what;
        EXPECT_EQ(area.Max.x, wantBefore.Max.x) << what;
        EXPECT_EQ(area.Max.y, wantBefore.Max.y) << what;
        const std::uint32_t count = fig.dtbCtrl.GetRecordCount(no);
        ctrl().DoUndo();
        const std::uint32_t undone = fig.dtbCtrl.GetRecordCount(no);
        area = none;
        EXPECT_EQ(ctrl().GetMaxRect(0, &area, 0, 0, nullptr, nullptr), 1) << what;
        EXPECT_EQ(area.Min.x, wantAfter.Min.x) << what;
        EXPECT_EQ(area.Min.y, wantAfter.Min.y) << what;
        EXPECT_EQ(area.Max.x, wantAfter.Max.x) << what;
        EXPECT_EQ(area.Max.y, wantAfter.Max.y) << what;
        // The appended record lies past the end once it is undone. Measuring it must not bring it
        // back into the database.
        EXPECT_EQ(fig.dtbCtrl.GetRecordCount(no), undone) << what << ": the count is left as it was";
        ctrl().DoRedo();
        EXPECT_EQ(fig.dtbCtrl.GetRecordCount(no), count) << what;
    };
    Line(1);
    ctrl().StartBlock("append");
    const long added = fig.dtbCtrl.Write(no, 1, DtLine{{0, 0}, {10, 5}}, LinAttr{1, 2, 3, 0, 0, 0});
    ctrl().EndBlock(nullptr);
    // The same line is measured on both sides, so the two areas agree.
    areas("append", DRect{{0, 0}, {10, 5}}, DRect{{0, 0}, {10, 5}});

    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(no, static_cast<std::uint32_t>(added), &rec), 0);
    const DtLine longer{{-2, -1}, {20, 8}};
    rec.SetDtLine(&longer);
    ctrl().StartBlock("rewrite");
    ASSERT_EQ(fig.dtbCtrl.Update(rec), 1);
    ctrl().EndBlock(nullptr);
    // Before the undo the new line counts, from (-2, -1) to (20, 8); after it the database holds
    // the old line again, and its smaller area is expected.
    areas("rewrite", DRect{{-2, -1}, {20, 8}}, DRect{{0, 0}, {10, 5}});

    ctrl().StartBlock("delete");
    ASSERT_EQ(fig.dtbCtrl.Delete(no, static_cast<std::uint32_t>(added)), 1);
    ctrl().EndBlock(nullptr);
    // The rewrite was redone, so the deleted record is the longer line, and its area applies
    // whether the deletion is in force or undone.
    areas("delete", DRect{{-2, -1}, {20, 8}}, DRect{{-2, -1}, {20, 8}});
}
