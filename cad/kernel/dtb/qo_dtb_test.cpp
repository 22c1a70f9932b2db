/*
 * Exercises the cell store under CQoDtb: records go in through SetRecord and come back through
 * GetRecord, and many tests also look at the raw cells in between. A record takes one numbered
 * cell, plus continuation cells for long data and for extended blocks, so record counts here are
 * cell counts. Several tests damage links by hand through GetPtr to show that reads, rewrites,
 * walks and deletions still come to an end. The walks hand their results to callbacks through a
 * long that carries a vector's address.
 */
#include "cad/kernel/dtb/qo_dtb.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/mfc/archive_testing.h"

namespace {

using platform::mfc::testing::HexBytes;

// A record with owned buffers, released at the end of the test.
struct Rec {
    // Flags 0 give the record room of its own. Flags 3 leave the buffers without memory, so it can
    // point at bytes the caller keeps.
    DtbRecord r;
    explicit Rec(std::uint32_t flags = 0) { qoDtbRecordInit(flags, &r); }
    ~Rec() { qoDtbRecordTerm(&r); }
    // A copy would hold the same buffer pointers, and both destructors would release them.
    Rec(const Rec&) = delete;
    Rec& operator=(const Rec&) = delete;
    DtbRecord* operator->() { return &r; }
};

// SetRecord appends when given the count plus one. Since continuation cells are counted too, the
// next record after a text of two cells at number 1 is number 3, not 2. A refused record gives 0,
// which is no valid number.
std::uint32_t Append(CQoDtb& dtb, const DtbRecord& r) {
    const std::uint32_t n = dtb.GetRecordCount() + 1;
    return dtb.SetRecord(n, &r) == 1 ? n : 0;
}

std::uint32_t AddLine(CQoDtb& dtb, double x0, double y0, double x1, double y1) {
    Rec r(3);
    r->Rec.Etype = kEtypeLine;
    r->Rec.LayNo = 7;
    r->Kind.Line.Attr.Pen = 2;
    r->Kind.Line.Attr.ColorNo = 0x1234;
    r->Kind.Line.Line = {{x0, y0}, {x1, y1}};
    return Append(dtb, r.r);
}

std::uint32_t AddText(CQoDtb& dtb, const std::string& text) {
    Rec r;
    r->Rec.Etype = kEtypeChar;
    r->Kind.Char.Base = {1.5, -2.5};
    r->Kind.Char.Info.Height = 3.5;
    r->Kind.Char.Info.Attr.ColorNo = 0xBEEF;
    r->Kind.Char.StyleNo = 9;
    qoDtbRecordSetString(&r.r, text.data(), static_cast<std::uint32_t>(text.size()));
    return Append(dtb, r.r);
}

// The child and attribute links are stored as given, and the children must be chained by the
// caller. The name's length includes its terminating NUL.
std::uint32_t AddNode(CQoDtb& dtb, const std::string& name, std::uint32_t child = 0,
                      std::uint32_t attr = 0) {
    Rec r;
    r->Rec.Etype = kEtypeNode;
    r->Rec.Segmap = 0xFF;
    r->Kind.Node.LinkChild = child;
    r->Kind.Node.LinkAttr = attr;
    qoDtbRecordSetString(&r.r, name.c_str(), static_cast<std::uint32_t>(name.size() + 1));
    return Append(dtb, r.r);
}

// Letters repeat every 26 bytes, while the cell pieces are 52, 56, 64, 88 or 92 bytes long, so a
// piece put in the wrong place usually shows up as a wrong letter.
std::string Pattern(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('A' + i % 26));
    return s;
}

template <class T>
void Put(std::vector<std::uint8_t>& cell, std::size_t at, T v) {
    // Copies bytes because some fields lie at odd offsets, such as the colour at 41, where a typed
    // store would be misaligned.
    std::memcpy(cell.data() + at, &v, sizeof v);
}

TEST(CQoDtb, StoresCellsAtTheirOffsets) {
    CQoDtb dtb;
    ASSERT_EQ(AddLine(dtb, 1, 2, 3, 4), 1u);
    ASSERT_EQ(AddText(dtb, "AB"), 2u);
    // The line's cell, field by field.
    std::vector<std::uint8_t> line(108, 0);
    // The buffer starts as zeros and only the set fields are filled in, so the comparison also
    // demands that unused and padding bytes are zero.
    Put<std::uint16_t>(line, 20, kEtypeLine);
    Put<std::uint16_t>(line, 24, 7);
    line[40] = 2;
    Put<std::uint16_t>(line, 41, 0x1234);
    Put(line, 48, 1.0);
    Put(line, 56, 2.0);
    Put(line, 64, 3.0);
    Put(line, 72, 4.0);
    EXPECT_EQ(
        std::vector<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(dtb.GetCPtr(1)),
                                  reinterpret_cast<const std::uint8_t*>(dtb.GetCPtr(1)) + 108),
        line);
    // The text: its first cell links to the continuation holding the base point.
    const auto* first = reinterpret_cast<const std::uint8_t*>(dtb.GetCPtr(2));
    const auto* next = reinterpret_cast<const std::uint8_t*>(dtb.GetCPtr(3));
    EXPECT_EQ(std::vector<std::uint8_t>(first, first + 16),
              HexBytes("0000 0000 03000000 00000000 00000000"));
    EXPECT_EQ(std::vector<std::uint8_t>(first + 40, first + 52),
              HexBytes("02000000 0000000000000c40"));
    EXPECT_EQ(std::vector<std::uint8_t>(first + 92, first + 102),
              HexBytes("00 efbe 00 00 00 00 00 0900"));
    EXPECT_EQ(std::vector<std::uint8_t>(next, next + 16),
              HexBytes("0080 0000 00000000 00000000 02000000"));
    EXPECT_EQ(std::vector<std::uint8_t>(next + 16, next + 35),
              HexBytes("000000000000f83f 00000000000004c0 4142 00"));
    // Two records, three cells: the text's continuation has number 3 of its own.
    EXPECT_EQ(dtb.GetRecordCount(), 3u);
}

TEST(CQoDtb, ReadsBackTextsOfEveryLength) {
    struct Case {
        std::size_t length;
        std::uint32_t cells;
    };
    // The lengths lie on both sides of each limit. Up to 52 bytes fit in two cells and every
    // further 92 need one more, so 52 + 92 = 144 still takes three and 145 takes four. An empty
    // text needs its second cell as well, for the base point.
    for (const Case c : {Case{0, 2}, Case{52, 2}, Case{53, 3}, Case{144, 3}, Case{145, 4}}) {
        CQoDtb dtb;
        const std::string text = Pattern(c.length);
        ASSERT_EQ(AddText(dtb, text), 1u);
        EXPECT_EQ(dtb.GetRecordCount(), c.cells) << c.length;
        Rec r;
        ASSERT_EQ(dtb.GetRecord(1, &r.r), 0);
        EXPECT_EQ(std::string(r->Text.Ptr, r->Text.Length), text);
        EXPECT_EQ(r->Kind.Char.Base.y, -2.5);
        EXPECT_EQ(r->Kind.Char.Info.Attr.ColorNo, 0xBEEF);
        EXPECT_EQ(r->Kind.Char.StyleNo, 9);
    }
}

TEST(CQoDtb, CutsTextsToACallersBuffer) {
    CQoDtb dtb;
    AddText(dtb, Pattern(100));
    char buffer[11];
    Rec r(3);
    // The record reads into the caller's array here. Of the 11 bytes one is kept for the NUL, so
    // 10 of the 100 letters arrive and the text still ends properly.
    r->Text.Ptr = buffer;
    r->Text.Capacity = sizeof buffer;
    ASSERT_EQ(dtb.GetRecord(1, &r.r), 0);
    EXPECT_EQ(r->Text.Length, 10u);
    EXPECT_STREQ(buffer, Pattern(10).c_str());
}

TEST(CQoDtb, ReadsBackNodeNamesAndPolylines) {
    // The first cell holds 56 bytes of the name and each further cell 92, rounded up: 57 gives 1 +
    // (1 + 91) / 92 = 2 cells, and 200 gives 1 + (144 + 91) / 92 = 3.
    for (const std::size_t length : {55u, 56u, 57u, 200u}) {
        CQoDtb dtb;
        const std::string name = Pattern(length);
        Rec r;
        r->Rec.Etype = kEtypeNode;
        qoDtbRecordSetString(&r.r, name.data(), static_cast<std::uint32_t>(length));
        ASSERT_EQ(Append(dtb, r.r), 1u);
        Rec back;
        ASSERT_EQ(dtb.GetRecord(1, &back.r), 0);
        EXPECT_STREQ(back->Kind.Node.Name, name.c_str()) << length;
        EXPECT_EQ(dtb.GetRecordCount(), length <= 56 ? 1u : 1u + (length - 56 + 91) / 92);
    }
    for (const int count : {5, 6, 11}) {
        CQoDtb dtb;
        std::vector<DPoint> points;
        for (int i = 0; i < count; ++i) points.push_back({double(i), double(i * i)});
        Rec r;
        r->Rec.Etype = kEtypePolyLine;
        r->Kind.PolyLine.PolyLine = {count, points.data(), kDtPolyClosed};
        ASSERT_EQ(Append(dtb, r.r), 1u);
        // Points are not split between cells. Five of 16 bytes each go into one continuation, so
        // 5, 6 and 11 points take 1, 2 and 3 cells beside the first.
        EXPECT_EQ(dtb.GetRecordCount(), 1u + (count + 4) / 5);
        Rec back;
        ASSERT_EQ(dtb.GetRecord(1, &back.r), 0);
        ASSERT_EQ(back->Points.Count, static_cast<std::uint32_t>(count));
        EXPECT_EQ(back->Kind.PolyLine.PolyLine.Points[count - 1].y,
                  double((count - 1) * (count - 1)));
        EXPECT_EQ(back->Kind.PolyLine.PolyLine.Condition, kDtPolyClosed);
    }
    // Attribute bytes start in the first cell, which has room for 64; 65 bytes take two cells and
    // 200 take three. The length is stored, so bytes come back exactly, also when there are none.
    for (const std::size_t size : {0u, 64u, 65u, 200u}) {
        CQoDtb dtb;
        const std::string bytes = Pattern(size);
        Rec r;
        r->Rec.Etype = kEtypeAttr;
        r->Rec.Segmap = 5;
        qoDtbRecordSetString(&r.r, bytes.data(), static_cast<std::uint32_t>(size));
        ASSERT_EQ(Append(dtb, r.r), 1u);
        EXPECT_EQ(dtb.GetRecordCount(), size <= 64 ? 1u : 1u + (size - 64 + 91) / 92);
        Rec back;
        ASSERT_EQ(dtb.GetRecord(1, &back.r), 0);
        EXPECT_EQ(std::string(back->Text.Ptr, back->Text.Length), bytes) << size;
        // The segment map given as 5 does not come back for an attribute record.
        EXPECT_EQ(back->Rec.Segmap, 0);
    }
    CQoDtb dtb;
    Rec none;
    none->Rec.Etype = kEtypePolyLine;
    // A polyline without points and an unknown element type are refused before any cell is taken,
    // so the count stays 0.
    EXPECT_EQ(dtb.SetRecord(1, &none.r), 0);
    none->Rec.Etype = 0x40;
    EXPECT_EQ(dtb.SetRecord(1, &none.r), 0);
    EXPECT_EQ(dtb.GetRecordCount(), 0u);
}

// A continuation cell as stored: the head, its bytes, zeros to the end.
std::vector<std::uint8_t> NextCell(std::uint32_t next, std::uint32_t first, const DPoint* points,
                                   std::size_t count) {
    std::vector<std::uint8_t> cell(108, 0);
    // The status goes to byte 0, the number of the next cell to byte 4 and the number of the
    // record's first cell to byte 12. A next of 0 ends the chain.
    Put<std::uint16_t>(cell, 0, kCellNext);
    Put(cell, 4, next);
    Put(cell, 12, first);
    std::memcpy(cell.data() + 16, points, count * sizeof(DPoint));
    return cell;
}

std::vector<std::uint8_t> CellBytes(const CQoDtb& dtb, std::uint32_t n) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(dtb.GetCPtr(n));
    return std::vector<std::uint8_t>(p, p + 108);
}

TEST(CQoDtb, LaysPolylinePointsOutFiveToACellAndGrowsTheChainOnARewrite) {
    std::vector<DPoint> points;
    for (int i = 0; i < 12; ++i) points.push_back({i + 0.5, -i * 2.0});
    CQoDtb dtb;
    Rec r(3);
    r->Rec.Etype = kEtypePolyLine;
    // Flags 3 let the record point at the vector's points. The vector must therefore keep its
    // memory until the last SetRecord.
    r->Kind.PolyLine.PolyLine = {7, points.data(), 0};
    ASSERT_EQ(Append(dtb, r.r), 1u);
    // Seven points split into five and two, in cells 2 and 3. The zeros after the two points are
    // compared as well.
    EXPECT_EQ(CellBytes(dtb, 2), NextCell(3, 1, &points[0], 5));
    EXPECT_EQ(CellBytes(dtb, 3), NextCell(0, 1, &points[5], 2));
    // The line takes cell 4, right behind the chain, so a longer polyline cannot simply go on into
    // the next number.
    ASSERT_EQ(AddLine(dtb, 0, 0, 1, 1), 4u);
    // The longer rewrite fills the old cells and links new ones after the line.
    r->Kind.PolyLine.PolyLine.Count = 12;
    ASSERT_EQ(dtb.SetRecord(1, &r.r), 1);
    EXPECT_EQ(CellBytes(dtb, 2), NextCell(3, 1, &points[0], 5));
    // Cell 3 had two points and is filled up to five. The last two of the twelve go to cell 5, and
    // the link from 3 to 5 steps over the line.
    EXPECT_EQ(CellBytes(dtb, 3), NextCell(5, 1, &points[5], 5));
    EXPECT_EQ(CellBytes(dtb, 5), NextCell(0, 1, &points[10], 2));
    EXPECT_EQ(dtb.GetRecordCount(), 5u);
    Rec back;
    ASSERT_EQ(dtb.GetRecord(4, &back.r), 0);
    EXPECT_EQ(back->Kind.Line.Line.End.x, 1.0);
}

TEST(CQoDtb, CarriesExtendedAndSubExtendedData) {
    CQoDtb dtb;
    Rec r;
    r->Rec.Etype = kEtypeLine;
    std::strcpy(r->ExAttrName, "CQoCurveProc");
    const std::string ex = Pattern(150);
    const std::string sub = Pattern(132);
    qoDtbRecordSetExAttr(&r.r, ex.data(), static_cast<std::uint32_t>(ex.size()));
    qoDtbRecordSetSubExAttr(&r.r, sub.data(), static_cast<std::uint32_t>(sub.size()));
    // The extended head takes 56 of the 150 bytes, and the other 94 need two cells. The
    // sub-extended head takes 88 of the 132, and the other 44 need one.
    ASSERT_EQ(Append(dtb, r.r), 1u);
    // Line, extended head and two more cells, sub-extended head and one more.
    EXPECT_EQ(dtb.GetRecordCount(), 1u + 3u + 2u);
    Rec back;
    // The result 2 says that the record has an extended chain; plain records give 0 in these
    // tests.
    ASSERT_EQ(dtb.GetRecord(1, &back.r), 2);
    EXPECT_STREQ(back->ExAttrName, "CQoCurveProc");
    EXPECT_EQ(std::string(back->ExAttr.Ptr, back->ExAttr.Length), ex);
    EXPECT_EQ(std::string(back->SubExAttr.Ptr, back->SubExAttr.Length), sub);

    // Without sub-extended data the old chain ends at an empty sub-extended head.
    qoDtbRecordSetSubExAttr(&r.r, nullptr, 0);
    ASSERT_EQ(dtb.SetRecord(1, &r.r), 1);
    // Dropping the block does not give its cells back, so the count stays 6. Cell 5, behind the
    // line and the three extended cells, remains as an empty head.
    EXPECT_EQ(dtb.GetRecordCount(), 6u);
    ASSERT_EQ(dtb.GetRecord(1, &back.r), 2);
    EXPECT_EQ(back->SubExAttr.Length, 0u);
    EXPECT_EQ(std::string(back->ExAttr.Ptr, back->ExAttr.Length), ex);
    EXPECT_EQ(dtb.GetCPtr(5)->Head.Status, kCellNext | kCellSubExAttr);
}

TEST(CQoDtb, EndsAnExtendedChainInACellOfItsRestAndZeros) {
    // The head cell holds 56 bytes; the rest, of every length around whole 16-byte
    // pieces, lies in the next cell followed by zeros, with a sub-extended block after it
    // or none.
    for (std::size_t size : {56u, 57u, 71u, 72u, 87u, 88u, 89u, 120u, 136u, 137u, 148u}) {
        // The first line takes cell 1 so that the tested record is number 2. Its extended head is
        // then 3, the rest 4 and a sub-extended head 5, and a wrong First or Next cannot pass by
        // being 1.
        for (bool withSub : {false, true}) {
            CQoDtb dtb;
            AddLine(dtb, 0, 0, 1, 1);
            Rec r;
            r->Rec.Etype = kEtypeLine;
            std::strcpy(r->ExAttrName, "CQoCurveProc");
            const std::string ex = Pattern(size);
            const std::string sub = Pattern(10);
            qoDtbRecordSetExAttr(&r.r, ex.data(), static_cast<std::uint32_t>(size));
            if (withSub) {
                qoDtbRecordSetSubExAttr(&r.r, sub.data(), 10);
            }
            ASSERT_EQ(Append(dtb, r.r), 2u) << size;
            // The longest size, 148 = 56 + 92, still fills exactly one cell behind the head, so
            // two extended cells are the maximum here.
            const std::uint32_t exCells = size <= 56 ? 1u : 2u;
            EXPECT_EQ(dtb.GetRecordCount(), 2u + exCells + (withSub ? 1u : 0u)) << size;
            if (exCells == 2) {
                const CellRecord* rest = dtb.GetCPtr(4);
                EXPECT_EQ(dtb.GetCPtr(3)->Head.Link.Next, 4u) << size;
                EXPECT_EQ(rest->Head.Status, kCellNext) << size;
                EXPECT_EQ(rest->Head.Reserve, 0) << size;
                EXPECT_EQ(rest->Head.Link.Next, withSub ? 5u : 0u) << size;
                EXPECT_EQ(rest->Head.Link.ExAttr, 0u) << size;
                EXPECT_EQ(rest->Head.Link.First, 2u) << size;
                std::string want = ex.substr(56);
                // The rest is padded to the whole data area, so bytes left over behind a short
                // rest would fail the comparison.
                want.resize(kCellDataSize, '\0');
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(rest->Next.Bytes), kCellDataSize),
                          want)
                    << size;
            }
            Rec back;
            ASSERT_EQ(dtb.GetRecord(2, &back.r), 2) << size;
            EXPECT_EQ(std::string(back->ExAttr.Ptr, back->ExAttr.Length), ex) << size;
            EXPECT_EQ(std::string(back->SubExAttr.Ptr, back->SubExAttr.Length),
                      withSub ? sub : std::string())
                << size;
        }
    }
}

TEST(CQoDtb, StoresTheExtendedNameUpToItsEnd) {
    // The stored name is the bytes before the first NUL, then zeros, in a fresh head cell
    // and in one written over after a longer name.
    struct Case {
        const char* what;
        std::string name;  // the record's 32 name bytes, NUL-padded
    } const cases[] = {
        {"bytes after the end", std::string("CQoArc\0junk", 11)},
        {"bytes after an end past 16", std::string(20, 'L') + std::string("\0tail", 5)},
        {"one byte", "P"},
        {"all 32 bytes", std::string(32, 'N')},
        {"31 bytes", std::string(31, 'M')},
    };
    for (const Case& c : cases) {
        // A name of all 32 bytes has no NUL inside the field, so the length is bounded by the
        // field. For the first case the stored part is the 6 bytes before the NUL, and the other
        // 26 must be zero.
        const std::string stored(c.name.c_str(), strnlen(c.name.c_str(), kExAttrNameBytes));
        const std::string want = stored + std::string(kExAttrNameBytes - stored.size(), '\0');
        CQoDtb dtb;
        Rec r;
        r->Rec.Etype = kEtypeLine;
        qoDtbRecordSetExAttr(&r.r, "data", 4);
        // The first record gets a name that fills the field. If the rewrite left old bytes behind
        // a shorter name, they would show as X.
        std::memset(r->ExAttrName, 'X', kExAttrNameBytes);
        ASSERT_EQ(Append(dtb, r.r), 1u) << c.what;
        std::memset(r->ExAttrName, 0, kExAttrNameBytes);
        std::memcpy(r->ExAttrName, c.name.data(),
                    std::min<std::size_t>(c.name.size(), kExAttrNameBytes));
        // The rewrite must come first, while the cell still holds the long name; the fresh case
        // then empties the database and appends the same record again.
        for (const char* step : {"over a longer name", "fresh"}) {
            if (std::strcmp(step, "fresh") == 0) {
                dtb.RemoveAll();
                ASSERT_EQ(Append(dtb, r.r), 1u) << c.what;
            } else {
                ASSERT_EQ(dtb.SetRecord(1, &r.r), 1) << c.what;
            }
            ASSERT_EQ(dtb.GetRecordCount(), 2u) << c.what << ", " << step;
            EXPECT_EQ(std::string(dtb.GetCPtr(2)->Next.ExAttr.Name, kExAttrNameBytes), want)
                << c.what << ", " << step;
        }
    }
}

TEST(CQoDtb, WritesASubExtendedBlockAroundItsHeadCell) {
    // A single-cell record whose sub-extended block fits its head takes one head cell; one
    // byte more takes a continuation. Rewrites reuse the cells and read back what was
    // written last.
    const std::string longer = Pattern(89);
    for (std::size_t size : {1u, 88u, 89u}) {
        CQoDtb dtb;
        Rec r;
        r->Rec.Etype = kEtypeArc;
        r->Kind.Arc.Arc.R = 2.5;
        const std::string sub = Pattern(size);
        qoDtbRecordSetSubExAttr(&r.r, sub.data(), static_cast<std::uint32_t>(size));
        ASSERT_EQ(Append(dtb, r.r), 1u);
        const std::uint32_t cells = size <= 88 ? 2u : 3u;
        EXPECT_EQ(dtb.GetRecordCount(), cells) << size;
        // Without an extended block the record links straight to the sub-extended head, and the
        // status of that cell tells the two kinds of head apart.
        EXPECT_EQ(dtb.GetCPtr(1)->Head.Link.ExAttr, 2u) << size;
        EXPECT_EQ(dtb.GetCPtr(2)->Head.Status, kCellNext | kCellSubExAttr) << size;
        EXPECT_EQ(dtb.GetCPtr(2)->Head.Link.First, 1u) << size;
        Rec back;
        ASSERT_EQ(dtb.GetRecord(1, &back.r), 2) << size;
        EXPECT_EQ(std::string(back->SubExAttr.Ptr, back->SubExAttr.Length), sub) << size;
        EXPECT_EQ(back->Kind.Arc.Arc.R, 2.5) << size;

        // Longer, then shorter again, in the same head cell.
        for (const std::string& now : {longer, std::string("ab")}) {
            qoDtbRecordSetSubExAttr(&r.r, now.data(), static_cast<std::uint32_t>(now.size()));
            ASSERT_EQ(dtb.SetRecord(1, &r.r), 1) << size;
            EXPECT_EQ(dtb.GetCPtr(1)->Head.Link.ExAttr, 2u) << size;
            ASSERT_EQ(dtb.GetRecord(1, &back.r), 2) << size;
            EXPECT_EQ(std::string(back->SubExAttr.Ptr, back->SubExAttr.Length), now) << size;
        }
        EXPECT_EQ(dtb.GetRecordCount(), 3u) << size;
        // The short text is followed by zeros up to the 88 bytes of the head, so nothing of the
        // longer block stays readable.
        const std::string padded = std::string("ab") + std::string(86, '\0');
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(dtb.GetCPtr(2)->Next.SubEx.Data), 88),
                  padded)
            << size;

        // Without the block the record lets its chain go.
        qoDtbRecordSetSubExAttr(&r.r, nullptr, 0);
        ASSERT_EQ(dtb.SetRecord(1, &r.r), 1) << size;
        EXPECT_EQ(dtb.GetCPtr(1)->Head.Link.ExAttr, 0u) << size;
        EXPECT_EQ(dtb.GetRecord(1, &back.r), 0) << size;
    }
}

TEST(CQoDtb, GivesASingleCellRecordHeadCellsForTheBlocksThatFitThem) {
    // A line with blocks that fit their heads, written new and over a plain line: the
    // extended head (kept for a process name even without data) and the sub-extended head
    // follow the line's cell in a row.
    struct Case {
        const char* what;
        const char* ex;  // extended data, null for none
        bool proc;
        std::size_t sub;  // sub-extended bytes
        bool exHead;
    } const cases[] = {
        {"both blocks full", "0123456789abcdef0123456789abcdef0123456789abcdef01234567", false, 88,
         true},
        {"a process name without data", nullptr, true, 0, true},
        {"a name without data, a sub-extended block", nullptr, false, 10, false},
        {"empty data without a process", "", false, 0, false},
    };
    for (const Case& c : cases) {
        for (const bool rewrite : {false, true}) {
            CQoDtb dtb;
            // With a line already at number 1 the same SetRecord call is a rewrite; in the empty
            // database it appends. Both ways must give the same cells.
            if (rewrite) { ASSERT_EQ(AddLine(dtb, 0, 0, 1, 1), 1u); }
            Rec r;
            r->Rec.Etype = kEtypeLine;
            r->Kind.Line.Line = {{2, 3}, {4, 5}};
            if (c.proc) r->Rec.Condition = kElemEntityProc;
            std::strcpy(r->ExAttrName, "CQoUnionProc");
            if (c.ex != nullptr)
                qoDtbRecordSetExAttr(&r.r, c.ex, static_cast<std::uint32_t>(std::strlen(c.ex)));
            else
                qoDtbRecordSetExAttr(&r.r, nullptr, 0);
            const std::string sub = Pattern(c.sub);
            if (c.sub != 0)
                qoDtbRecordSetSubExAttr(&r.r, sub.data(), static_cast<std::uint32_t>(c.sub));
            ASSERT_EQ(dtb.SetRecord(1, &r.r), 1) << c.what;
            // Heads follow in a row: the extended one would be cell 2 and the sub-extended one
            // cell 3, or 2 when there is no extended head. A 0 stands for no such head.
            const std::uint32_t exNo = c.exHead ? 2 : 0;
            const std::uint32_t subNo = c.sub != 0 ? (c.exHead ? 3 : 2) : 0;
            EXPECT_EQ(dtb.GetRecordCount(), 1u + (c.exHead ? 1 : 0) + (c.sub != 0 ? 1 : 0))
                << c.what;
            EXPECT_EQ(dtb.GetCPtr(1)->Head.Link.ExAttr, c.exHead ? exNo : subNo) << c.what;
            if (c.exHead) {
                const CellRecord& head = *dtb.GetCPtr(exNo);
                EXPECT_EQ(head.Head.Status, kCellNext) << c.what;
                EXPECT_EQ(head.Head.Link.First, 1u) << c.what;
                // The extended head leads on to the sub-extended one, or to 0 when nothing
                // follows.
                EXPECT_EQ(head.Head.Link.Next, subNo) << c.what;
                EXPECT_STREQ(head.Next.ExAttr.Name, "CQoUnionProc") << c.what;
            }
            if (subNo != 0) {
                EXPECT_EQ(dtb.GetCPtr(subNo)->Head.Status, kCellNext | kCellSubExAttr) << c.what;
                EXPECT_EQ(dtb.GetCPtr(subNo)->Head.Link.First, 1u) << c.what;
            }
            Rec back;
            // An extended head without data still counts as a chain, so the process name alone
            // makes the read give 2.
            ASSERT_EQ(dtb.GetRecord(1, &back.r), exNo != 0 || subNo != 0 ? 2 : 0) << c.what;
            EXPECT_EQ(back->Kind.Line.Line.End.y, 5.0) << c.what;
            EXPECT_EQ(std::string(back->ExAttr.Ptr, back->ExAttr.Length),
                      c.ex != nullptr ? c.ex : "")
                << c.what;
            EXPECT_EQ(std::string(back->SubExAttr.Ptr, back->SubExAttr.Length), sub) << c.what;
        }
    }
}

TEST(CQoDtb, RewritesInPlaceWithShorterData) {
    CQoDtb dtb;
    // The text takes cells 1 to 4, so the line after it is number 5.
    AddText(dtb, Pattern(145));
    AddLine(dtb, 0, 0, 1, 1);
    Rec r;
    ASSERT_EQ(dtb.GetRecord(1, &r.r), 0);
    qoDtbRecordSetString(&r.r, "short", 5);
    ASSERT_EQ(dtb.SetRecord(1, &r.r), 1);
    // The short text needs two cells, yet the count stays 5: records behind it keep their numbers.
    EXPECT_EQ(dtb.GetRecordCount(), 5u);
    Rec back;
    ASSERT_EQ(dtb.GetRecord(1, &back.r), 0);
    EXPECT_EQ(std::string(back->Text.Ptr, back->Text.Length), "short");
    EXPECT_EQ(dtb.GetRecord(5, &back.r), 0);
    EXPECT_EQ(back->Kind.Line.Line.End.x, 1.0);
    // Only count+1 appends.
    EXPECT_EQ(dtb.SetRecord(7, &r.r), 0);
}


TEST(CQoDtb, RewritesInPlaceWhileItsCellsMove) {
    // 93 lines nearly fill the heap block: the rewrite's fresh cells move every cell into
    // the mapped file while record 1 is being written.
    CQoDtb dtb;
    for (int i = 0; i < 93; ++i) ASSERT_NE(AddLine(dtb, i, 0, i, 1), 0u);
    // Kept for comparing addresses only. Once the cells have moved, a pointer taken earlier no
    // longer leads to them.
    const void* heap = dtb.GetCPtr(1);
    Rec r;
    ASSERT_EQ(dtb.GetRecord(1, &r.r), 0);
    // The line becomes a text here, so the rewrite has to take a whole new chain: nothing of it
    // exists yet.
    r->Rec.Etype = kEtypeChar;
    const std::string text = Pattern(1000);
    const std::string sub = Pattern(300);
    qoDtbRecordSetString(&r.r, text.data(), static_cast<std::uint32_t>(text.size()));
    qoDtbRecordSetSubExAttr(&r.r, sub.data(), static_cast<std::uint32_t>(sub.size()));
    ASSERT_EQ(dtb.SetRecord(1, &r.r), 1);
    EXPECT_NE(dtb.GetCPtr(1), heap);
    // The first new cell follows the 93 lines. A link written through the old address would be
    // lost in the move and read as something else here.
    EXPECT_EQ(dtb.GetCPtr(1)->Head.Link.Next, 94u);
    Rec back;
    ASSERT_EQ(dtb.GetRecord(1, &back.r), 2);  // bit 1: an extended chain
    EXPECT_EQ(std::string(back->Text.Ptr, back->Text.Length), text);
    EXPECT_EQ(std::string(back->SubExAttr.Ptr, back->SubExAttr.Length), sub);
    ASSERT_EQ(dtb.GetRecord(93, &back.r), 0);
    EXPECT_EQ(back->Kind.Line.Line.Start.x, 92.0);
}
TEST(CQoDtb, RewritingATextKeepsAnotherRecordsCells) {
    CQoDtb dtb;
    AddText(dtb, "first");
    AddText(dtb, "second");
    // A damaged link from the first text into the second's continuation.
    dtb.GetPtr(1)->Head.Link.Next = 4;
    Rec r;
    r->Rec.Etype = kEtypeChar;
    qoDtbRecordSetString(&r.r, "rewritten", 9);
    ASSERT_EQ(dtb.SetRecord(1, &r.r), 1);
    // Cell 4 names record 3 as its first cell, so it is left alone and the rewrite takes the new
    // cell 5.
    EXPECT_EQ(dtb.GetCPtr(1)->Head.Link.Next, 5u);
    Rec back;
    ASSERT_EQ(dtb.GetRecord(3, &back.r), 0);
    EXPECT_EQ(std::string(back->Text.Ptr, back->Text.Length), "second");
    ASSERT_EQ(dtb.GetRecord(1, &back.r), 0);
    EXPECT_EQ(std::string(back->Text.Ptr, back->Text.Length), "rewritten");
}

TEST(CQoDtb, GivesThePointsAPolylineChainHoldsWhenItEndsBeforeItsCount) {
    std::vector<DPoint> points;
    for (int i = 0; i < 12; ++i) points.push_back({i + 0.25, i * 3.0});
    CQoDtb dtb;
    Rec r(3);
    r->Rec.Etype = kEtypePolyLine;
    r->Kind.PolyLine.PolyLine = {12, points.data(), 0};
    ASSERT_EQ(Append(dtb, r.r), 1u);
    // The chain cut after its first continuation cell: five of the twelve points remain.
    dtb.GetPtr(2)->Head.Link.Next = 0;
    Rec back;
    ASSERT_EQ(dtb.GetRecord(1, &back.r), 0);
    EXPECT_EQ(back->Points.Count, 5u);
    ASSERT_EQ(back->Kind.PolyLine.PolyLine.Count, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(back->Kind.PolyLine.PolyLine.Points[i].x, points[i].x);
    // A whole chain still gives its count.
    dtb.GetPtr(2)->Head.Link.Next = 3;
    ASSERT_EQ(dtb.GetRecord(1, &back.r), 0);
    EXPECT_EQ(back->Kind.PolyLine.PolyLine.Count, 12);
}

TEST(CQoDtb, RefusesBadNumbersAndBrokenChains) {
    CQoDtb dtb;
    AddText(dtb, Pattern(60));
    Rec r;
    // Sixty letters take three cells, so 0 and 4 lie outside the database and give -2. Number 2
    // exists but is a continuation, not a record, and gives -3.
    EXPECT_EQ(dtb.GetRecord(0, &r.r), -2);
    EXPECT_EQ(dtb.GetRecord(4, &r.r), -2);
    EXPECT_EQ(dtb.GetRecord(2, &r.r), -3);
    // A continuation that loops onto itself, and a length no chain can hold.
    dtb.GetPtr(3)->Head.Link.Next = 3;
    // The length asks for more than the chain can give, and the loop would supply cell 3 again and
    // again; the read has to stop and report an error.
    dtb.GetPtr(1)->First.Kind.Char.Length = 500;
    EXPECT_EQ(dtb.GetRecord(1, &r.r), -2);
    // A length this near the top of 32 bits would wrap around if anything were added to it, and
    // then look small.
    dtb.GetPtr(1)->First.Kind.Char.Length = 0xFFFFFFF0u;
    EXPECT_EQ(dtb.GetRecord(1, &r.r), -2);
    dtb.GetPtr(1)->First.Rec.Etype = 0x40;
    EXPECT_EQ(dtb.GetRecord(1, &r.r), -3);
}

// Notes each number it is given; returning 0 lets the walk go on.
int Collect(std::uint32_t, CQoDtb*, std::uint32_t n, const DtbRecord*, long data) {
    reinterpret_cast<std::vector<std::uint32_t>*>(data)->push_back(n);
    return 0;
}

TEST(CQoDtb, DeletesNodesWithTheirChildren) {
    CQoDtb dtb;
    const std::uint32_t a = AddLine(dtb, 0, 0, 1, 0);
    const std::uint32_t b = AddLine(dtb, 0, 0, 2, 0);
    // Builds the tree by hand: a is followed by b, inner holds that chain, and outer holds inner.
    dtb.GetPtr(a)->First.Rec.Link.Next = b;
    const std::uint32_t inner = AddNode(dtb, "inner", a);
    const std::uint32_t outer = AddNode(dtb, "outer", inner);
    dtb.SetLogElmNo(1);
    ASSERT_EQ(dtb.DelRecord(outer), 1);
    // A node is logged before its children, and siblings follow in the order of their links.
    EXPECT_EQ(dtb.GetLogElmNo(), (std::vector<std::uint32_t>{outer, inner, a, b}));
    Rec r;
    // Deletion only marks the cell. The read reports it with 1 but still fills in the record.
    EXPECT_EQ(dtb.GetRecord(b, &r.r), 1);
    EXPECT_EQ(r->Kind.Line.Line.End.x, 2.0);
    // Deleting again succeeds and logs nothing new, so the log stays at four numbers.
    EXPECT_EQ(dtb.DelRecord(outer), 1);
    EXPECT_EQ(dtb.GetLogElmNo().size(), 4u);
    std::vector<std::uint32_t> seen;
    dtb.LoopPtr(0, 0xFFFF, Collect, reinterpret_cast<long>(&seen));
    EXPECT_TRUE(seen.empty());
    // With kLoopDeleted the walk visits deleted records too; the type mask still applies and
    // leaves out the two nodes.
    dtb.LoopPtr(kLoopDeleted, kEtypeLine, Collect, reinterpret_cast<long>(&seen));
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{a, b}));
}

TEST(CQoDtb, BoundsLoopedChainsFromFiles) {
    CQoDtb dtb;
    const std::uint32_t a = AddLine(dtb, 0, 0, 1, 0);
    dtb.GetPtr(a)->First.Rec.Link.Next = a;
    const std::uint32_t node = AddNode(dtb, "self");
    dtb.GetPtr(node)->First.Kind.Node.LinkChild = node;  // a node inside itself
    std::vector<std::uint32_t> seen;
    // The line is its own next sibling. The walk ends with -1, and the callback has run no more
    // often than there are records.
    EXPECT_EQ(dtb.LoopPtrNextLink(0, 0xFFFF, a, Collect, reinterpret_cast<long>(&seen)), -1);
    EXPECT_LE(seen.size(), dtb.GetRecordCount());
    EXPECT_LT(
        dtb.LoopPtrNextLink(kLoopDescend, kEtypeLine, node, Collect, reinterpret_cast<long>(&seen)),
        0);
    // Deleting follows the same links, so it too has to finish on a node that is its own child.
    EXPECT_EQ(dtb.DelRecord(node), 1);
    EXPECT_EQ(dtb.DelRecord(a), 1);
    CQoDtb other;
    AddLine(other, 0, 0, 1, 0);
    const std::uint32_t looped = AddNode(other, "n", 1);
    other.GetPtr(1)->First.Rec.Link.Next = 1;
    NodeInfo info;
    // Opening a node looks for its last child along the sibling links. On the looped line that
    // search stops and settles on record 1.
    EXPECT_EQ(other.BeginNode(looped), 1);
    ASSERT_EQ(other.GetNodeInfo(-1, &info), 1);
    EXPECT_EQ(info.LastChild, 1u);
    // The node is still open at this point, and the deletion is expected to give 0.
    EXPECT_EQ(other.DelRecord(looped), 0);
}

// Notes every number like Collect, but gives 5 on a point, so that a test can see what a positive
// result does to a walk inside a node.
int Stop(std::uint32_t, CQoDtb*, std::uint32_t n, const DtbRecord* r, long data) {
    reinterpret_cast<std::vector<std::uint32_t>*>(data)->push_back(n);
    return r->Rec.Etype == kEtypePoint ? 5 : 0;
}

TEST(CQoDtb, WalksSiblingsAndChildren) {
    CQoDtb dtb;
    const std::uint32_t l1 = AddLine(dtb, 0, 0, 1, 0);
    Rec p(3);
    p->Rec.Etype = kEtypePoint;
    const std::uint32_t pt = Append(dtb, p.r);
    const std::uint32_t l2 = AddLine(dtb, 0, 0, 3, 0);
    // The node holds the line l1, the point and the line l2, and is itself followed by the line
    // after.
    dtb.GetPtr(l1)->First.Rec.Link.Next = pt;
    dtb.GetPtr(pt)->First.Rec.Link.Next = l2;
    const std::uint32_t node = AddNode(dtb, "g", l1);
    const std::uint32_t after = AddLine(dtb, 9, 9, 9, 9);
    dtb.GetPtr(node)->First.Rec.Link.Next = after;
    std::vector<std::uint32_t> seen;
    // The node is not in the mask, so the walk goes down into it, passes over the point and then
    // returns to the node's own sibling.
    EXPECT_EQ(
        dtb.LoopPtrNextLink(kLoopDescend, kEtypeLine, node, Collect, reinterpret_cast<long>(&seen)),
        0);
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{l1, l2, after}));
    // A node the mask takes is passed whole, its children not walked.
    seen.clear();
    dtb.LoopPtrNextLink(kLoopDescend, kEtypeNode | kEtypeLine, node, Collect,
                        reinterpret_cast<long>(&seen));
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{node, after}));
    // A positive child result ends the parent walk with 0.
    seen.clear();
    EXPECT_EQ(dtb.LoopPtrNextLink(kLoopDescend, kEtypeLine | kEtypePoint, node, Stop,
                                  reinterpret_cast<long>(&seen)),
              0);
    // The 5 comes at the point. The last child l2 is still visited, but the line after the node is
    // not.
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{l1, pt, l2}));
    NodeInfo info;
    ASSERT_EQ(dtb.BeginNode(node), 1);
    dtb.GetNodeInfo(-1, &info);
    EXPECT_EQ(info.LastChild, l2);
    EXPECT_EQ(info.Name.str(), "g");
    // A line cannot be opened as a node, and the refusal leaves the open node as it was: one
    // EndNode succeeds and a second finds nothing to close.
    EXPECT_EQ(dtb.BeginNode(l1), 0);
    EXPECT_EQ(dtb.EndNode(-1), 1);
    EXPECT_EQ(dtb.EndNode(-1), 0);
}

// Appends a line for every line met: the storage moves under the walk.
int Grow(std::uint32_t, CQoDtb* dtb, std::uint32_t n, const DtbRecord* r, long data) {
    auto* xs = reinterpret_cast<std::vector<double>*>(data);
    // The coordinate is read before the append, because adding a cell may move the storage that r
    // points into.
    xs->push_back(r->Kind.Line.Line.End.x);
    AddLine(*dtb, 0, 0, 1000.0 + n, 0);
    return 0;
}

TEST(CQoDtb, WalksWhileTheCallbackWrites) {
    CQoDtb dtb;
    for (int i = 1; i <= 200; ++i) AddLine(dtb, 0, 0, i, 0);
    std::vector<double> xs;
    EXPECT_EQ(dtb.LoopPtr(0, kEtypeLine, Grow, reinterpret_cast<long>(&xs), 1), 0);
    // The lines added on the way are not visited, or the walk would feed itself: 200 calls for 200
    // lines, and 400 records at the end.
    ASSERT_EQ(xs.size(), 200u);
    EXPECT_EQ(xs[199], 200.0);
    EXPECT_EQ(dtb.GetRecordCount(), 400u);
}

TEST(CQoDtb, KeepsItsSettings) {
    CQoDtb dtb("STANDARD DTB");
    // A database that no controller has taken in has the number -1.
    EXPECT_EQ(dtb.GetDtbNo(), -1);
    EXPECT_EQ(dtb.SetOrder(3), 1);
    // Orders run from 0 to 7. A refused value changes nothing, so the order is still 3 afterwards.
    EXPECT_EQ(dtb.SetOrder(8), 0);
    EXPECT_EQ(dtb.SetOrder(-1), 0);
    EXPECT_EQ(dtb.GetOrder(), 3);
    EXPECT_EQ(dtb.SetOrder(7), 1);
    EXPECT_EQ(dtb.GetOrder(), 7);
    EXPECT_EQ(dtb.IsLock(), 0);
    dtb.SetColorNo(-2);
    EXPECT_FALSE(dtb.IsDisplay());
    // A negative colour hides the database: after -2 it is no longer displayed, and after -1 the
    // hidden bit is set in its condition.
    dtb.SetColorNo(-1);
    EXPECT_NE(dtb.GetCondition() & kDtbHidden, 0u);
    dtb.SetColorNo(0x40005);
    EXPECT_TRUE(dtb.IsHilite());
    dtb.SetCondition(0x1000);
    EXPECT_EQ(dtb.IsLock(), 1);
    EXPECT_EQ(dtb.Sleep(), 1);
    // A second Sleep has nothing to do and gives 0. While asleep the database is not open to
    // recognition, and Resume leaves the lock as the only condition.
    EXPECT_EQ(dtb.Sleep(), 0);
    EXPECT_FALSE(dtb.IsRecog());
    EXPECT_EQ(dtb.Resume(), 1);
    EXPECT_EQ(dtb.GetCondition(), kDtbLock);
    AddLine(dtb, 0, 0, 1, 1);
    dtb.GetPtr(1)->First.Rec.Segmap = 3;
    ArrangeParam p = *dtb.GetArrangeParam();
    p.Pen = 4;  // pen alone places nothing: the segment maps stay
    dtb.SetArrangeParam(&p);
    EXPECT_EQ(dtb.GetCPtr(1)->First.Rec.Segmap, 3);
    // The angle changes where the records lie, so the stored segment maps no longer fit and are
    // reset to 0.
    p.Angle = 30;
    dtb.SetArrangeParam(&p);
    EXPECT_EQ(dtb.GetCPtr(1)->First.Rec.Segmap, 0);
}

TEST(CQoDtb, RepairsALinkPastTheRecordsAndCopies) {
    CQoDtb dtb("D");
    Rec r;
    r->Rec.Etype = kEtypeLine;
    std::strcpy(r->ExAttrName, "X");
    qoDtbRecordSetExAttr(&r.r, "abc", 3);
    ASSERT_EQ(Append(dtb, r.r), 1u);
    // Cell 2 is the extended head, and 99 lies far past the two cells there are.
    dtb.GetPtr(2)->Head.Link.Next = 99;
    Rec back;
    EXPECT_EQ(dtb.GetRecord(1, &back.r), 2);
    // The read repairs the stored link itself, so later reads find a chain that ends properly. The
    // three bytes lie in the head and are not lost.
    EXPECT_EQ(dtb.GetCPtr(2)->Head.Link.Next, 0u);
    EXPECT_EQ(std::string(back->ExAttr.Ptr, back->ExAttr.Length), "abc");
    // Given numbers: a missing one ends the walk.
    std::vector<std::uint32_t> seen;
    const std::uint32_t numbers[] = {1, 2, 7};
    EXPECT_EQ(dtb.LoopPtr(0, numbers, 3, Collect, reinterpret_cast<long>(&seen)), -1);
    // Cell 2 is the extended head of record 1 and no record, so it does not reach the callback
    // either.
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{1}));
    CQoDtb copy;
    copy = dtb;
    EXPECT_EQ(copy.GetName().str(), "D");
    EXPECT_EQ(copy.GetRecord(1, &back.r), 2);
    EXPECT_EQ(dtb.RemoveAll(), 1);
    EXPECT_EQ(dtb.GetRecordCount(), 0u);
    // The copy has cells of its own, and emptying the source does not touch them.
    EXPECT_EQ(copy.GetRecordCount(), 2u);
}

TEST(QoDtbRecord, SetsAndReleasesItsBuffers) {
    Rec r;
    EXPECT_EQ(r->Text.Capacity, 1024u);
    // Null bytes with a length ask for room: the buffer grows from 1024 to 2000 bytes, and its
    // last byte reads as zero.
    EXPECT_EQ(qoDtbRecordSetString(&r.r, nullptr, 2000), 1);
    EXPECT_EQ(r->Text.Capacity, 2000u);
    EXPECT_EQ(r->Text.Ptr[1999], 0);
    // Handing the record its own buffer changes nothing, so the length stays 2000 although 5 was
    // given.
    EXPECT_EQ(qoDtbRecordSetString(&r.r, r->Text.Ptr, 5), 1);
    EXPECT_EQ(r->Text.Length, 2000u);
    Rec borrowed(3);
    EXPECT_EQ(borrowed->Text.Ptr, nullptr);
    // Null asks for room here as well, but a record with borrowed buffers gets none for extended
    // data, while its text does get the 8 bytes.
    qoDtbRecordSetExAttr(&borrowed.r, nullptr, 8);
    EXPECT_EQ(borrowed->ExAttr.Capacity, 0u);
    qoDtbRecordSetString(&borrowed.r, nullptr, 8);
    EXPECT_EQ(borrowed->Text.Capacity, 8u);
    r->Rec.Etype = kEtypeLine;
    EXPECT_EQ(qoDtbRecordClear(&r.r), 1);
    EXPECT_EQ(r->Rec.Etype, 0);
    // Clearing resets the type and the length and keeps the memory, so a record used over and over
    // need not allocate again.
    EXPECT_EQ(r->Text.Capacity, 2000u);
    EXPECT_EQ(r->Text.Length, 0u);
    // A cleared record lets go of the bytes it borrowed, and keeps the room it owns.
    const char bytes[4] = {'a', 'b', 'c', 'd'};
    qoDtbRecordSetString(&borrowed.r, bytes, 4);
    qoDtbRecordSetExAttr(&borrowed.r, bytes, 3);
    // This record has room of its own for the sub-extended data, so its pointer outlives the
    // clearing, unlike the borrowed ones checked below.
    qoDtbRecordSetSubExAttr(&r.r, bytes, 2);
    EXPECT_EQ(qoDtbRecordClear(&borrowed.r), 1);
    EXPECT_EQ(qoDtbRecordClear(&r.r), 1);
    for (const DtbBuffer* b : {&borrowed->Text, &borrowed->ExAttr}) {
        EXPECT_EQ(b->Ptr, nullptr);
        EXPECT_EQ(b->Capacity, 0u);
        EXPECT_EQ(b->Length, 0u);
    }
    EXPECT_NE(r->SubExAttr.Ptr, nullptr);
    EXPECT_EQ(r->SubExAttr.Length, 0u);
}

}  // namespace
