// The upgrade of older figures: attribute layouts, the settings block, and a data-version-1
// figure whose databases hold "3.0" cells, authored cell by cell from the old layout.
#include "cad/kernel/figure/qo_version_modify.h"

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "platform/files/test_folder.h"

namespace {

using Cell = std::array<std::uint8_t, 108>;

// Copies by memcpy because several fields sit at odd or unaligned offsets (23, 66, 86). The width
// written is sizeof T, so callers name T wherever the field is narrower or wider than the
// argument's own type.
template <class T>
void Put(std::uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}
// The counterpart of Put: it reads a T from any byte offset without needing the address to be
// aligned for T.
template <class T>
T Get(const void* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Cells of an old database, numbered from 1.
class OldCells {
public:
    // The pointer leads into cells_ and goes stale once another cell is added, so callers write
    // through it before adding one, or index again by number. n must be from 1 to Count(), as 0
    // would wrap around.
    std::uint8_t* operator[](std::uint32_t n) { return cells_[n - 1].data(); }
    // Also the number of the newest cell, which is how the authoring methods learn the number of
    // what they just added.
    std::uint32_t Count() const { return static_cast<std::uint32_t>(cells_.size()); }

    // A first cell: record head at 16, kind data at 36.
    std::uint32_t First(std::uint16_t etype, std::uint8_t level = 0, std::uint32_t father = 0, bool deleted = false) {
        std::uint8_t* c = New();
        // The first word tells the cell's role: 0 for a live first cell, 0x4000 for a deleted one,
        // 0x8000 for a continuation.
        Put<std::uint16_t>(c, deleted ? 0x4000 : 0);
        Put<std::uint16_t>(c + 20, etype);
        c[22] = level;
        Put<std::uint16_t>(c + 24, 3);  // layer
        Put<std::uint32_t>(c + 28, father);
        return Count();
    }
    // Continuation cells carrying bytes from offset 16 (92 a cell; a polyline's points 5,
    // 80 bytes, a cell), chained from cell `from`.
    void Continue(std::uint32_t from, const std::string& bytes, std::size_t perCell = 92) {
        std::uint32_t prev = from;
        for (std::size_t at = 0; at < bytes.size(); at += perCell) {
            std::uint8_t* c = New();
            Put<std::uint16_t>(c, 0x8000);
            // 16 + 92 is 108, so a full piece ends exactly at the cell's end, and the minimum
            // keeps the last piece from reading past the source. Empty input never gets here and
            // adds no cell.
            std::memcpy(c + 16, bytes.data() + at, std::min<std::size_t>(perCell, bytes.size() - at));
            // The predecessor is looked up again by number, because New may have moved the cells.
            // Its link at offset 4 takes the number of the cell just added.
            Put<std::uint32_t>((*this)[prev] + 4, Count());
            prev = Count();
        }
    }
    // An extended attribute chain: name at 16, size at 48, 56 bytes at 52, then 92 a cell.
    void ExAttr(std::uint32_t record, const char* name, const std::string& data) {
        std::uint8_t* c = New();
        Put<std::uint16_t>(c, 0x8000);
        // At most 31 characters are copied into the 32 bytes from 16 to 47. The cell starts out
        // zeroed, so the name always ends with a zero byte.
        std::strncpy(reinterpret_cast<char*>(c + 16), name, 31);
        Put<std::uint32_t>(c + 48, static_cast<std::uint32_t>(data.size()));
        std::memcpy(c + 52, data.data(), std::min<std::size_t>(56, data.size()));
        const std::uint32_t head = Count();
        // The attribute chain hangs from offset 8 of the record, apart from the record's own
        // continuation link at offset 4, so a record can have both.
        Put<std::uint32_t>((*this)[record] + 8, head);
        // A 340-byte attribute leaves 284 bytes after the head, which take four more cells (92 +
        // 92 + 92 + 8). One of 120 bytes leaves 64 and takes one.
        if (data.size() > 56) Continue(head, data.substr(56));
    }
    // Links a record to its next sibling.
    void Next(std::uint32_t record, std::uint32_t next) { Put<std::uint32_t>((*this)[record] + 32, next); }

    std::uint32_t Line(std::uint8_t pen, std::uint8_t colour, std::uint8_t style, DtLine line, std::uint8_t level = 0,
                       std::uint32_t father = 0, bool deleted = false) {
        const std::uint32_t n = First(0x2, level, father, deleted);
        std::uint8_t* c = (*this)[n];
        c[36] = pen;
        c[37] = colour;
        c[38] = style;
        c[39] = 4;  // Tips
        c[40] = 5;  // Tipe
        std::memcpy(c + 44, &line, sizeof line);
        return n;
    }
    // attr packs three bytes, lowest first: 0x00030201 is stored as 1, 2, 3 and is read as pen 1,
    // colour 2 and style 3.
    std::uint32_t Point(std::uint32_t attr, DPoint p, std::uint8_t level = 0, std::uint32_t father = 0) {
        const std::uint32_t n = First(0x1, level, father);
        Put<std::uint32_t>((*this)[n] + 36, attr);
        std::memcpy((*this)[n] + 40, &p, sizeof p);
        return n;
    }
    std::uint32_t Text(const std::string& text) {
        const std::uint32_t n = First(0x8);
        std::uint8_t* c = (*this)[n];
        Put<double>(c + 36, 10.0);
        Put<double>(c + 44, 20.0);
        // The old cell keeps the measures as floats while the upgraded record is compared with
        // doubles. 3.5 is exact in both, so the height can be tested for equality.
        const float measures[6] = {3.5f, 3.0f, 0.5f, 0.0f, 0.0f, 1.0f};
        std::memcpy(c + 52, measures, sizeof measures);
        const std::uint8_t attr[8] = {2, 9, 1, 0, 0, 3, 0, 0};
        std::memcpy(c + 76, attr, sizeof attr);
        Put<std::uint16_t>(c + 84, 1);
        Put<std::uint32_t>(c + 86, static_cast<std::uint32_t>(text.size()));
        // The text begins at offset 90, which leaves 18 bytes in the first cell. A text of 30
        // bytes puts the other 12 in one continuation, and the count at offset 86 covers both
        // parts.
        std::memcpy(c + 90, text.data(), std::min<std::size_t>(18, text.size()));
        if (text.size() > 18) Continue(n, text.substr(18));
        return n;
    }
    std::uint32_t Node(const std::string& name, std::uint8_t level = 0, std::uint32_t father = 0) {
        const std::uint32_t n = First(0x1000, level, father);
        std::uint8_t* c = (*this)[n];
        std::memcpy(c + 44, name.data(), std::min<std::size_t>(60, name.size()));
        // The length at offset 104 is written only for a name that runs on. A name of exactly 60
        // bytes fills its field with no terminator inside it, and its length stays 0.
        if (name.size() > 60) {
            Put<std::uint32_t>(c + 104, static_cast<std::uint32_t>(name.size()));
            Continue(n, name.substr(60));
        }
        return n;
    }
    // Offset 36 holds the first child only; further children are reached through the sibling links
    // that Next writes. The child must exist first, since its number is stored here.
    void Children(std::uint32_t node, std::uint32_t first) { Put<std::uint32_t>((*this)[node] + 36, first); }
    std::uint32_t PolyLine(const std::vector<DPoint>& points) {
        const std::uint32_t n = First(0x20);
        std::uint8_t* c = (*this)[n];
        c[36] = 1;
        c[37] = 6;
        c[38] = 2;
        Put<std::uint32_t>(c + 76, static_cast<std::uint32_t>(points.size()));
        std::string bytes(reinterpret_cast<const char*>(points.data()), points.size() * sizeof(DPoint));
        // The first cell holds only the attributes and the point count. Whole points go into the
        // continuations, five to a cell, so seven points take two cells and no point is split.
        Continue(n, bytes, 5 * sizeof(DPoint));
        return n;
    }

private:
    // Adds a zeroed cell, so each field an authoring method leaves alone reads as 0. The returned
    // pointer is good only until the next call.
    std::uint8_t* New() {
        cells_.emplace_back();
        cells_.back().fill(0);
        return cells_.back().data();
    }
    std::vector<Cell> cells_;
};

// A database that takes authored cells as they stand.
class RawDtb : public CQoDtb {
public:
    // The cells are copied, so later edits of the OldCells do not reach this database. The record
    // count set here is the number of cells, continuations included.
    RawDtb(const char* name, OldCells& cells) : CQoDtb(name) {
        for (std::uint32_t n = 1; n <= cells.Count(); ++n) std::memcpy(GetPtr(n), cells[n], 108);
        SetRecordCount(cells.Count());
    }
};

// Offset 60 lies beyond the 56 bytes kept in the chain's head, so the link lands in the first
// continuation, 4 bytes into its data. Following it needs the chain put together first.
std::string ArrangeAttr(std::uint32_t link) {
    std::string a(340, '\0');
    Put<std::uint32_t>(reinterpret_cast<std::uint8_t*>(a.data()) + 60, link);
    return a;
}

// The kind at offset 4 stays in the chain's head, while the link at 66 falls 10 bytes into the
// data of the continuation.
std::string HatchInfo(std::uint32_t kind, std::uint32_t link) {
    std::string h(120, '\0');
    Put<std::uint32_t>(reinterpret_cast<std::uint8_t*>(h.data()) + 4, kind);
    Put<std::uint32_t>(reinterpret_cast<std::uint8_t*>(h.data()) + 66, link);
    return h;
}

// The two vectors run in parallel: numbers[i] is the record number of records[i], in the order the
// loop delivered them.
struct Read {
    std::vector<std::uint32_t> numbers;
    std::vector<CQoDtbRecord> records;
};

// The callback captures nothing, so the address of the result travels through the loop's long
// argument and is cast back inside.
Read ReadAllRecords(CQoFig& fig, const char* dtb) {
    Read out;
    fig.GetDtbCtrl()->LoopRead(fig.GetDtbCtrl()->FindName(dtb), kLoopFullRead, [](std::uint32_t, CQoDtbRecord* rec, long data) {
        auto* o = reinterpret_cast<Read*>(data);
        o->numbers.push_back(rec->GetElemNo());
        o->records.push_back(*rec);
        return 0;
    }, reinterpret_cast<long>(&out));
    return out;
}

// nth counts from 0 among records of this kind only, because the decrement runs only after the
// kind has matched. The result points into r, which must outlive it; null means there are too few
// such records.
const CQoDtbRecord* FindKind(const Read& r, std::uint16_t etype, int nth = 0) {
    for (const CQoDtbRecord& rec : r.records)
        if (rec.GetDtbRecordPtr()->Rec.Etype == etype && nth-- == 0) return &rec;
    return nullptr;
}

TEST(VersionModify, AttributesFromTheOldLayout) {
    const std::uint32_t old = 0x00030201;
    PntAttr p{};
    EXPECT_EQ(CQoVersionModify::Translate(1, &old, &p), 1);
    EXPECT_EQ(p.Pen, 1);
    EXPECT_EQ(p.ColorNo, 2);
    EXPECT_EQ(p.Style, 3);
    // Nines mark the target, so that a refused version can be seen to leave it alone and not just
    // to return 0.
    PntAttr untouched{9, 9, 9};
    EXPECT_EQ(CQoVersionModify::Translate(2, &old, &untouched), 0);
    EXPECT_EQ(untouched.Pen, 9);

    // In place, as the records are converted.
    std::uint8_t line[8] = {1, 200, 3, 4, 5, 0xEE, 0xEE, 0xEE};
    // Source and target are the same bytes, so the old values must be read before they are
    // overwritten. The 0xEE filler would show up in FillNo if it were carried over.
    EXPECT_EQ(CQoVersionModify::Translate(0, line, reinterpret_cast<LinAttr*>(line)), 1);
    const LinAttr l = Get<LinAttr>(line);
    EXPECT_EQ(l.ColorNo, 200);
    EXPECT_EQ(l.Style, 3);
    EXPECT_EQ(l.Tips, 4);
    EXPECT_EQ(l.Tipe, 5);
    EXPECT_EQ(l.FillNo, 0);
    const std::uint8_t text[8] = {2, 9, 1, 2, 1, 3, 1, 0xEE};
    ChrAttr c{};
    EXPECT_EQ(CQoVersionModify::Translate(1, text, &c), 1);
    EXPECT_EQ(c.ColorNo, 9);
    EXPECT_EQ(c.Vbase, 1);
    EXPECT_EQ(c.Hbase, 2);
    EXPECT_EQ(c.Hline, 1);
    EXPECT_EQ(c.FontNo, 3);
    EXPECT_EQ(c.Option, 1);

    // 0x30001 is a version whose grid is still changed, with both separators going from 1 to 5. At
    // 0x30002 the call returns 0 and the values stay.
    for (const auto& [version, changed] : {std::pair{0x30001u, 1}, std::pair{0x30002u, 0}}) {
        tagDtGrid grid{};
        grid.SeparatorX = grid.SeparatorY = 1;
        EXPECT_EQ(CQoVersionModify::Translate(version, &grid, &grid), changed);
        EXPECT_EQ(grid.SeparatorX, changed ? 5 : 1);
        EXPECT_EQ(grid.SeparatorY, changed ? 5 : 1);
    }
}

TEST(VersionModify, SettingsBlockOfDataVersion0) {
    FigCtrl ctrl{};
    ctrl.DataVersion = 0;
    ctrl.Info.Unit = 25.4;
    auto* bytes = reinterpret_cast<std::uint8_t*>(&ctrl);
    // The block is otherwise zero here, so the 2.0 expected at offset 2448 has to come from the
    // upgrade, not from the input.
    Put<float>(bytes + 2440, 4.0f);
    EXPECT_EQ(CQoVersionModify::Translate(&ctrl), 1);
    EXPECT_EQ(Get<float>(bytes + 2448), 2.0f);
    EXPECT_EQ(ctrl.MakerUsedFlag, 63u);
    EXPECT_EQ(ctrl.Info.Unit, 1.0);
    // A bare nullptr would fit more than one overload, so the cast picks the one under test.
    EXPECT_EQ(CQoVersionModify::Translate(static_cast<FigCtrl*>(nullptr)), 0);

    CQoFig current{-1, DefaultFigServices()};
    const FigCtrl before = *current.GetFigInt()->RefFigCtrl();
    // A figure already at the current version reports 1 as well, so success does not mean that
    // anything changed. The byte comparison with the copy taken beforehand shows that the settings
    // stayed as they were.
    EXPECT_EQ(CQoVersionModify::Translate(&current), 1);
    EXPECT_EQ(std::memcmp(&before, current.GetFigInt()->RefFigCtrl(), sizeof before), 0);
    EXPECT_EQ(CQoVersionModify::Translate(static_cast<CQoFig*>(nullptr)), 0);
}

// Author writes a complete figure with the current code and then patches the file's bytes back to
// the old form, so the tests go through the real Load.
class OldFigure : public ::testing::Test {
protected:
    platform::files::TestFolder folder{"qo_version_modify"};

    // Saves a figure holding the authored databases and makes it a data-version-1 file
    // with the old line-end block in its settings and none of the line-end table.
    std::string Author(OldCells& standard, OldCells* arrange) {
        CQoFig fig{-1, DefaultFigServices()};
        CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
        // The new figure's own standard database has to go first, so that the authored one can
        // take its name.
        ctrl->Destroy(kStandardDtbName);
        EXPECT_GE(ctrl->Add(new RawDtb(kStandardDtbName, standard)), 0);
        if (arrange != nullptr) { EXPECT_GE(ctrl->Add(new RawDtb(kArrangeDtbName, *arrange)), 0); }
        const std::string path = folder.path() + "/old.fig";
        EXPECT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
        std::ifstream in(path, std::ios::binary);
        std::string b(std::istreambuf_iterator<char>(in), {});
        in.close();
        // The table's block of a new figure: its tag, version, header and a count of 0. A
        // thumbnail behind it moves up.
        const std::string tag = std::string(1, '\x0D') + "@TipInfoCtrl@";
        const std::size_t at = b.find(tag);
        // ASSERT cannot be used in a function that returns a value, so the failure is only
        // recorded here and the erase below has its own guard.
        EXPECT_NE(at, std::string::npos);
        // The tag is 14 bytes, so the block is 14 + 4 + 80 + 4 = 102 bytes. It must match what
        // Save writes, or the rest of the file would be read out of step.
        const std::size_t size = tag.size() + 4 + 80 + 4;
        if (at != std::string::npos) b.erase(at, size);
        // Taken after the erase, which may invalidate earlier pointers into the string.
        auto* bytes = reinterpret_cast<std::uint8_t*>(b.data());
        const std::uint32_t thumbnail = Get<std::uint32_t>(bytes + 2542);
        // Only an offset behind the removed block shifts: with the block at 5000, a thumbnail at
        // 9000 moves to 8898. A smaller offset, 0 included, stays.
        if (thumbnail > at) Put<std::uint32_t>(bytes + 2542, static_cast<std::uint32_t>(thumbnail - size));
        Put<std::uint32_t>(bytes + 23, 1);
        Put<float>(bytes + 2440, 4.0f);        // arrow length
        Put<std::uint32_t>(bytes + 2444, 0x15);  // line ends offered
        Put<float>(bytes + 2448, 2.5f);        // circle size
        // These 48 bytes are made non-zero on purpose; otherwise the later check that the tail was
        // cleared would pass without any clearing.
        std::memset(bytes + 2472, 0xAB, 2520 - 2472);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the caller loads it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << b;
        return path;
    }
};

TEST_F(OldFigure, DataVersion1With30CellsLoadsAndUpgrades) {
    OldCells s;
    const std::uint32_t line = s.Line(1, 2, 3, DtLine{{0, 0}, {10, 5}});
    // The letters change case after the 18th character, right where the text passes from its first
    // cell to the continuation.
    const std::string text30 = "ABCDEFGHIJKLMNOPQRabcdefghijkl";
    s.Text(text30);
    const std::uint32_t group = s.Node("BaseModule::::Group::::G1");
    const std::uint32_t child = s.Point(0x00030201, DPoint{1, 2}, 1, group);
    // Group, child and child2 form the chain under test: the group names its first child, that
    // child names its sibling, and both name the group as father.
    s.Children(group, child);
    const std::uint32_t child2 = s.Line(7, 8, 1, DtLine{{1, 1}, {2, 2}}, 1, group);
    s.Next(child, child2);
    s.Node(std::string(70, 'N'));                       // a name in two cells
    const std::uint32_t shortNode = s.Node(std::string(60, 'S'));  // 60 bytes, no continuation
    s.PolyLine({{0, 0}, {5, 0}, {5, 5}, {0, 5}, {0, 0}, {-1, -1}, {-2, 2}});
    // An extended attribute chain that starts at a first cell: the record is left out.
    const std::uint32_t broken = s.Line(1, 1, 1, DtLine{{9, 9}, {8, 8}});
    // The target is cell 1, whose first word is 0 and not the 0x8000 that a chain cell carries.
    Put<std::uint32_t>(s[broken] + 8, line);
    s.Line(1, 1, 1, DtLine{{7, 7}, {6, 6}}, 0, 0, true);  // deleted: dropped
    EXPECT_EQ(shortNode > 0, true);

    // A user shape held before the load does not outlive it: the file has no line-end table.
    CQoFig fig{-1, DefaultFigServices()};
    CQoTipInfo held;
    held.SetName("held");
    ASSERT_GE(fig.GetTipInfoCtrl()->Add(held, 0), 0);
    ASSERT_EQ(fig.Load(Author(s, nullptr).c_str(), 0, 0), 1);
    EXPECT_EQ(fig.GetTipInfoCtrl()->GetCount(), 0u);
    const FigCtrl* ctrl = fig.GetFigInt()->RefFigCtrl();
    EXPECT_EQ(ctrl->DataVersion, kDataVersionCurrent);
    EXPECT_EQ(ctrl->MakerUsedFlag, 63u);
    // The line-end block went to the line-end controller; its tail was cleared.
    DSize arrow{};
    fig.GetTipInfoCtrl()->GetTipSize(&arrow);
    // The arrow length of 4 is turned into a box using 15 degrees on either side of the axis:
    // about 3.864 long and 2.071 wide.
    EXPECT_NEAR(arrow.cx, std::cos(15 * M_PI / 180) * 4.0, 1e-6);
    EXPECT_NEAR(arrow.cy, 2 * std::sin(15 * M_PI / 180) * 4.0, 1e-6);
    EXPECT_FLOAT_EQ(static_cast<float>(fig.GetTipInfoCtrl()->GetTipSize()), 2.5f);
    EXPECT_EQ(fig.GetTipInfoCtrl()->GetTipUsedFlag(), 0x15u);
    const auto* block = reinterpret_cast<const std::uint8_t*>(ctrl);
    for (int i = 2472; i < 2520; ++i) ASSERT_EQ(block[i], 0) << i;

    const Read r = ReadAllRecords(fig, kStandardDtbName);
    const CQoDtbRecord* l = FindKind(r, kEtypeLine);
    ASSERT_NE(l, nullptr);
    const LinAttr& la = l->GetDtbRecordPtr()->Kind.Line.Attr;
    EXPECT_EQ(la.Pen, 1);
    EXPECT_EQ(la.ColorNo, 2);
    EXPECT_EQ(la.Style, 3);
    EXPECT_EQ(la.Tips, 4);
    EXPECT_EQ(la.Tipe, 5);
    EXPECT_EQ(l->GetDtbRecordPtr()->Rec.LayNo, 3);
    EXPECT_EQ(l->GetDtbRecordPtr()->Kind.Line.Line.End.x, 10.0);

    const CQoDtbRecord* t = FindKind(r, kEtypeChar);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::string(t->GetDtbRecordPtr()->Text.Ptr), text30);
    EXPECT_EQ(t->GetDtbRecordPtr()->Kind.Char.Info.Height, 3.5);
    EXPECT_EQ(t->GetDtbRecordPtr()->Kind.Char.Info.Attr.ColorNo, 9);
    EXPECT_EQ(t->GetDtbRecordPtr()->Kind.Char.Info.Attr.FontNo, 3);
    EXPECT_EQ(t->GetDtbRecordPtr()->Kind.Char.Base.y, 20.0);

    const CQoDtbRecord* g = FindKind(r, kEtypeNode, 0);
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->GetDtNode(), "BaseModule::Group::G1");
    const CQoDtbRecord* p = FindKind(r, kEtypePoint);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetDtbRecordPtr()->Rec.Level, 1);
    EXPECT_EQ(p->GetDtbRecordPtr()->Kind.Point.Attr.Pen, 1);
    EXPECT_EQ(p->GetDtbRecordPtr()->Kind.Point.Attr.ColorNo, 2);
    EXPECT_EQ(p->GetDtbRecordPtr()->Kind.Point.Attr.Style, 3);
    EXPECT_STREQ(FindKind(r, kEtypeNode, 1)->GetDtNode(), std::string(70, 'N').c_str());
    EXPECT_STREQ(FindKind(r, kEtypeNode, 2)->GetDtNode(), std::string(60, 'S').c_str());

    const CQoDtbRecord* pl = FindKind(r, kEtypePolyLine);
    ASSERT_NE(pl, nullptr);
    EXPECT_EQ(pl->GetDtbRecordPtr()->Kind.PolyLine.PolyLine.Count, 7);
    // The seventh point is the second one in the second continuation cell, so this fails if the
    // chain is cut short or the unused end of a cell is read as points.
    EXPECT_EQ(pl->GetDtbRecordPtr()->Points.Ptr[6].y, 2.0);
    EXPECT_EQ(pl->GetDtbRecordPtr()->Kind.PolyLine.Attr.ColorNo, 6);

    // Lines: the first, the group's child; the broken and the deleted ones are gone.
    int lines = 0;
    for (const CQoDtbRecord& rec : r.records) lines += rec.GetDtbRecordPtr()->Rec.Etype == kEtypeLine ? 1 : 0;
    EXPECT_EQ(lines, 2);

    // The upgraded figure saves as a current one and reads back the same.
    const std::string again = folder.path() + "/again.fig";
    ASSERT_EQ(fig.Save(again.c_str(), 0, nullptr), 1);
    CQoFig back{-1, DefaultFigServices()};
    ASSERT_EQ(back.Load(again.c_str(), 0, 0), 1);
    // Only the record numbers are compared, so this shows that none were lost, added or
    // renumbered, not that the contents agree.
    EXPECT_EQ(ReadAllRecords(back, kStandardDtbName).numbers, r.numbers);
}

TEST_F(OldFigure, ReferencesToArrangeDefinitionsFollowTheRenumbering) {
    OldCells a;
    a.Line(1, 1, 1, DtLine{{0, 0}, {1, 1}});  // no definition: warned about, kept
    a.Point(0x00010101, DPoint{0, 0});
    a.Line(1, 1, 1, DtLine{{0, 0}, {1, 1}}, 0, 0, true);
    a.Line(1, 1, 1, DtLine{{0, 0}, {1, 1}}, 0, 0, true);
    const std::uint32_t definition = a.Node("BaseModule::Symbol::部品A");
    // The links below are written as a literal 5, so the test stops if the definition does not
    // land there.
    ASSERT_EQ(definition, 5u);
    a.ExAttr(definition, "CQoArrangeProc", ArrangeAttr(0));

    OldCells s;
    const std::uint32_t placed = s.Node("BaseModule::Symbol::部品A");
    s.ExAttr(placed, "CQoArrangeProc", ArrangeAttr(5));
    const std::uint32_t other = s.Node("BaseModule::Symbol::部品B");
    s.ExAttr(other, "CQoArrangeProc", ArrangeAttr(5));  // another name: not this definition
    const std::uint32_t hatch = s.Node("BaseModule::Hatching::H1");
    s.ExAttr(hatch, "CQoHatchingProc", HatchInfo(2, 5));
    const std::uint32_t fill = s.Node("BaseModule::Hatching::H2");
    s.ExAttr(fill, "CQoHatchingProc", HatchInfo(0, 5));  // a plain fill names nothing

    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_EQ(fig.Load(Author(s, &a).c_str(), 0, 0), 1);
    const Read defs = ReadAllRecords(fig, kArrangeDtbName);
    // Five records were authored and two of them are deleted, which leaves the line, the point and
    // the definition.
    ASSERT_EQ(defs.numbers.size(), 3u);
    EXPECT_EQ(defs.numbers[2], 3u);  // record 5 became record 3

    const Read r = ReadAllRecords(fig, kStandardDtbName);
    // Nodes are counted in authoring order, and the offset is 60 for placements and 66 for
    // hatches. A missing record gives 0, which matches neither expected link.
    auto link = [&](int nth, std::size_t offset) {
        const CQoDtbRecord* rec = FindKind(r, kEtypeNode, nth);
        EXPECT_NE(rec, nullptr);
        return rec != nullptr ? Get<std::uint32_t>(rec->GetDtbRecordPtr()->ExAttr.Ptr + offset) : 0u;
    };
    EXPECT_EQ(link(0, 60), 3u);
    EXPECT_EQ(link(1, 60), 5u);
    EXPECT_EQ(link(2, 66), 3u);
    EXPECT_EQ(link(3, 66), 5u);
}

TEST(VersionModify, GetRecord30Failures) {
    OldCells s;
    const std::uint32_t line = s.Line(1, 1, 1, DtLine{});
    // 40 bytes split into 18 and 22, so the text takes cells 2 and 3, and text + 1 below is its
    // continuation.
    const std::uint32_t text = s.Text(std::string(40, 't'));
    Put<std::uint16_t>(s[line] + 20, 0x40);  // a kind the old layout did not have
    // Built only after the kind was changed, because the database copies the cells.
    RawDtb dtb("X", s);
    CQoDtbRecord rec;
    EXPECT_EQ(CQoVersionModify::GetRecord30(&dtb, line, rec.GetDtbRecordPtr()), -3);
    EXPECT_EQ(CQoVersionModify::GetRecord30(&dtb, text + 1, rec.GetDtbRecordPtr()), -3);  // continuation
    // Only three cells exist, so 99 is out of range. It gives -2, apart from the -3 for a cell
    // that is there but cannot start a record.
    EXPECT_EQ(CQoVersionModify::GetRecord30(&dtb, 99, rec.GetDtbRecordPtr()), -2);
    EXPECT_EQ(CQoVersionModify::GetRecord30(&dtb, text, rec.GetDtbRecordPtr()), 0);
    EXPECT_EQ(rec.GetDtbRecordPtr()->Text.Length, 40u);
    // A text whose continuation is not one.
    Put<std::uint16_t>(s[text + 1], 0);
    // A second database is needed, as the first still holds the intact cell. A broken chain gives
    // the same -2 as a missing cell.
    RawDtb cut("Y", s);
    EXPECT_EQ(CQoVersionModify::GetRecord30(&cut, text, rec.GetDtbRecordPtr()), -2);
}

}  // namespace

namespace {

TEST(ConvLoad, TheBaseAcceptsAndLoadsNothing) {
    CQoFig fig{-1, DefaultFigServices()};
    CQoConvLoad loader("/drawings/part.fig", &fig);
    EXPECT_STREQ(loader.GetFilePath(), "/drawings/part.fig");
    EXPECT_EQ(loader.GetFig(), &fig);
    EXPECT_EQ(loader.GetRecordSize(), 1u);
    loader.Init();
    EXPECT_EQ(loader.CheckFormat(), 1);
    EXPECT_EQ(loader.DoLoad(), 0);
    CQoConvLoad other;
    EXPECT_EQ(other.GetFig(), nullptr);
    // Assignment copies the figure pointer, so both loaders then refer to the one figure, which
    // neither of them created.
    other = loader;
    EXPECT_EQ(other.GetFig(), &fig);
}

}  // namespace
