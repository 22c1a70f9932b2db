// The "OLEContainer" record of a figure: its bytes against a fixture, reading it back into
// a document, its journey through the kernel's figure file, and damaged records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/view/qo_view.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "cad/ole/container/container_record_file.h"
#include "cad/ole/container/dorrit_view_helper.h"
#include "cad/ole/container/testdata/cntr_host.h"
#include "cad/kernel/util/path_util.h"
#include "platform/files/files.h"
#include "platform/mfc/archive_testing.h"

namespace {

using cntr_testing::Host;
using cntr_testing::HostItem;
using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;

// Returns a copy, so it stays comparable after the figure is saved again. A missing record and an
// empty one both give no bytes; tests that must tell them apart ask GetIndex.
Bytes RecordBytes(CQoFig* fig) {
    CQoExtraData* record = fig->GetExtraDataCtrl()->GetData("OLEContainer");
    if (!record) return {};
    const auto* base = static_cast<const std::uint8_t*>(record->GetBasePtr());
    return Bytes(base, base + record->GetSize());
}

void SetRecord(CQoFig* fig, const Bytes& bytes) {
    CQoExtraDataCtrl* ctrl = fig->GetExtraDataCtrl();
    CQoExtraData* record = ctrl->GetDataEx("OLEContainer");
    // The size comes first, as resizing may move the storage that GetBasePtr points to. With no
    // bytes the record still exists, only with length 0, and the copy is skipped.
    record->SetSize(bytes.size());
    if (!bytes.empty()) std::memcpy(record->GetBasePtr(), bytes.data(), bytes.size());
}

// An item of the host without a picture, as the record stores it: its class's data (the
// framework's length and our own form), then the companion's layout at version 110.
const char kFirstItem[] =
    "FFFF 0000 0800 486F73744974656D"  // new class "HostItem", schema 0
    "16000000 516F4349 0100 0300 0100 00000000 00000000 00000000"  // static, content, no picture
    "6E000000 01 41"                                                // version 110, name "A"
    "0000000000002440 0000000000003440 0000000000000000 0000000000000000"
    "0000000000003440 0000000000002440"
    "00000000 00000000 D0070000 E8030000"
    "00000000 00000000 00000000 00000000 01000000 FFFFFFFF 00000000"
    "00000000 00000000 000000000000000000000000000000000000000000000000";

// Builds the expected bytes by hand: the tag as a length byte (0x1C) and 28 characters, the count
// of 2, then the two items. This puts the count at offset 29, which the later tests rely on when
// they patch records.
TEST(ContainerRecord, TwoItemsOfOneClassWriteTheTagTheCountAndAClassReference) {
    Host host;
    for (const char* name : {"A", "B"}) {
        auto* item = new HostItem(host.doc);
        item->Item()->SetName(name);
        item->Item()->SetPosition(10, 20);
        item->Item()->m_sizeContent = CDSize(20, 10);
        item->Item()->m_sizeBaseContent = {2000, 1000};
    }
    ASSERT_TRUE(host.helper->OnPreSaveDocument(host.doc));
    const Bytes bytes = RecordBytes(host.fig);
    Bytes want = HexBytes("1C 517561736B204F4C4520436F6E7461696E657220446174612031 2E30 02000000");
    const Bytes first = HexBytes(kFirstItem);
    want.insert(want.end(), first.begin(), first.end());
    // The archive writes a class in full only once. The first item needs 14 bytes for it (marker,
    // schema, name length and eight letters); the second refers back to it with 0x8001, the class
    // flag plus index 1.
    Bytes second = HexBytes("0180");  // the class seen before
    const Bytes body(first.begin() + 14, first.end());
    second.insert(second.end(), body.begin(), body.end());
    // The name's letter stands behind the class reference (2), the length of the item's data (4),
    // that data (0x16 = 22), the version (4) and the name's length byte (1), which makes index 33.
    second[2 + 4 + 22 + 5] = 'B';
    want.insert(want.end(), second.begin(), second.end());
    EXPECT_EQ(bytes, want);

    // Read into a document of its own, field by field.
    Host reader;
    SetRecord(reader.fig, bytes);
    ASSERT_TRUE(reader.helper->OnPostLoadDocument(reader.doc));
    const auto items = reader.Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_STREQ(items[0]->Item()->GetName(), "A");
    EXPECT_STREQ(items[1]->Item()->GetName(), "B");
    // From position (10, 20) and content 20 wide and 10 high: top 20, left 10, bottom 20 - 10 =
    // 10, right 10 + 20 = 30. The y axis points up.
    EXPECT_EQ(items[1]->Item()->GetRect(), CDRect(20, 10, 10, 30));
    EXPECT_EQ(items[1]->Item()->GetBaseSize(), (CSize32{2000, 1000}));
    EXPECT_EQ(items[1]->GetType(), OT_STATIC);
    // Saving the document just read must give the same bytes, which also covers the fields not
    // compared one by one.
    EXPECT_TRUE(reader.helper->OnPreSaveDocument(reader.doc));
    EXPECT_EQ(RecordBytes(reader.fig), bytes);
}

TEST(ContainerRecord, TagsOfAnyFormAndForeignItemDataRead) {
    Host host;
    host.NewItem();
    ASSERT_TRUE(host.helper->OnPreSaveDocument(host.doc));
    const Bytes plain = RecordBytes(host.fig);
    // The tag in the wide form, another text.
    Bytes wide = HexBytes("FF FEFF 03 5100 4F00 4300");
    // Copies from offset 29 on, that is the count and the items, behind a tag in MFC's Unicode
    // string form. The load must succeed although neither form nor text matches what the helper
    // writes.
    wide.insert(wide.end(), plain.begin() + 29, plain.end());
    // A client item's data of another form is kept as it is: written back byte for byte.
    Bytes foreign = plain;
    const std::size_t data = 29 + 4 + 14;  // behind the class tag
    const Bytes opaque = HexBytes("0500000001020304FF");
    // Little endian, low three bytes only, which is enough for lengths below 16 MiB. The erase
    // below takes the four length bytes and the data; the replacement has its own length, 5, and
    // five bytes.
    const std::uint32_t ownLength = plain[data] | plain[data + 1] << 8 | plain[data + 2] << 16;
    foreign.erase(foreign.begin() + data, foreign.begin() + data + 4 + ownLength);
    foreign.insert(foreign.begin() + data, opaque.begin(), opaque.end());
    const Bytes records[] = {wide, foreign};
    for (const Bytes& record : records) {
        Host reader;
        SetRecord(reader.fig, record);
        EXPECT_TRUE(reader.helper->OnPostLoadDocument(reader.doc));
        ASSERT_EQ(reader.Items().size(), 1u);
        ASSERT_TRUE(reader.helper->OnPreSaveDocument(reader.doc));
        // The address tells which record is being read, so the loop must go by reference; a copy
        // would match neither branch.
        if (&record == &records[0]) {
            // Our own form gives the item back its picture, type and extent.
            HostItem* read = reader.Items()[0];
            EXPECT_EQ(read->GetPictureBytes(), cntr_testing::SmallEmf());
            EXPECT_EQ(read->GetType(), OT_STATIC);
            int cx = 0, cy = 0;
            EXPECT_TRUE(read->GetCachedExtent(&cx, &cy));
            EXPECT_EQ(cx, 2000);
            EXPECT_EQ(cy, 1000);
            // The rewritten record equals the plain one, not the wide one: the tag is written
            // afresh and not kept from the load.
            EXPECT_EQ(RecordBytes(reader.fig), plain);
        }
        if (&record == &records[1]) {
            EXPECT_EQ(RecordBytes(reader.fig), foreign);
            EXPECT_EQ(reader.Items()[0]->GetType(), OT_UNKNOWN);
        }
    }
}

// Having no items is a success in both directions: saving removes the record, and loading a figure
// without one leaves the document empty. A helper made without a view, by contrast, refuses to
// save.
TEST(ContainerRecord, NoClientItemRemovesTheRecordAndOtherModesAreRefused) {
    Host host;
    HostItem* item = host.NewItem();
    ASSERT_TRUE(host.helper->OnPreSaveDocument(host.doc));
    EXPECT_FALSE(RecordBytes(host.fig).empty());
    delete item;
    EXPECT_TRUE(host.helper->OnPreSaveDocument(host.doc));
    EXPECT_EQ(host.fig->GetExtraDataCtrl()->GetIndex("OLEContainer"), -1);
    EXPECT_TRUE(host.helper->OnPostLoadDocument(host.doc));
    EXPECT_TRUE(host.Items().empty());
    CDorritViewHelper unbound(nullptr);
    COleDocument noFigure;
    EXPECT_FALSE(unbound.OnPreSaveDocument(&noFigure));
}

TEST(ContainerRecord, AnItemThatFailsToWriteRemovesThePreviousRecord) {
    Host host;
    host.NewItem();
    HostItem* second = host.NewItem();
    ASSERT_TRUE(host.helper->OnPreSaveDocument(host.doc));
    ASSERT_GE(host.fig->GetExtraDataCtrl()->GetIndex("OLEContainer"), 0);
    host.NewItem();
    // The failing item stands between two good ones, so the first has already been written when
    // the error comes and a partial record would be possible.
    second->failWrite = true;
    EXPECT_FALSE(host.helper->OnPreSaveDocument(host.doc));
    // Neither a partial set nor the last save's outdated one stays in the figure.
    EXPECT_EQ(host.fig->GetExtraDataCtrl()->GetIndex("OLEContainer"), -1);
    // Without a record before, none is made.
    Host fresh;
    fresh.NewItem()->failWrite = true;
    EXPECT_FALSE(fresh.helper->OnPreSaveDocument(fresh.doc));
    EXPECT_EQ(fresh.fig->GetExtraDataCtrl()->GetIndex("OLEContainer"), -1);
}

TEST(ContainerRecord, DamagedRecordsDropOnlyTheItemsTheReadMade) {
    Host host;
    host.NewItem();
    host.NewItem();
    ASSERT_TRUE(host.helper->OnPreSaveDocument(host.doc));
    const Bytes good = RecordBytes(host.fig);
    Bytes more = good;
    // Lowest byte of the count: the read gets two items and finds no data for the third.
    more[29] = 3;  // three announced, two there
    Bytes cut(good.begin(), good.end() - 10);
    Bytes badClass = good;
    // Behind the count (4), the marker, schema and name length (6), this is the third letter:
    // "HostItem" becomes "HoXtItem". The length still fits, so only the class lookup fails.
    badClass[29 + 4 + 8] = 'X';  // a class nobody registered
    Bytes hugeCount = good;
    // Highest byte of the count, which turns 2 into 0x7F000002, far more items than the record
    // could hold.
    hugeCount[32] = 0x7F;
    const Bytes records[] = {more, cut, badClass, hugeCount};
    for (const Bytes& record : records) {
        Host reader;
        HostItem* own = reader.NewItem();
        SetRecord(reader.fig, record);
        EXPECT_FALSE(reader.helper->OnPostLoadDocument(reader.doc));
        // In the cut record the first item is still whole, yet it must go too. The item that was
        // in the document before the load stays.
        EXPECT_EQ(reader.Items(), (std::vector<HostItem*>{own}));
    }
    Host empty;
    // A record of length 0 is an error, unlike a figure that has no record at all.
    SetRecord(empty.fig, {});
    EXPECT_FALSE(empty.helper->OnPostLoadDocument(empty.doc));
}

TEST(ContainerRecord, AFigureFileKeepsTheRecordByteForByte) {
    const std::string path = std::string(qoGetTempPath().GetString()) + "container_record.qfg";
    Bytes saved;
    {
        // The block ends the writing host before the load, so the reader can get the record only
        // from the file.
        Host host;
        host.NewItem()->Item()->SetName("first");
        host.NewItem(3000, 1500)->Item()->SetName("second");
        ASSERT_TRUE(host.helper->OnPreSaveDocument(host.doc));
        saved = RecordBytes(host.fig);
        ASSERT_EQ(host.fig->Save(path.c_str(), 0, nullptr), 1);
    }
    Host reader;
    ASSERT_EQ(reader.fig->Load(path.c_str(), 0, 0), 1);
    EXPECT_EQ(RecordBytes(reader.fig), saved);
    platform::files::DeleteFile(path);
}

TEST(ContainerRecord, TheRecordFileGrowsGeometricallyWithTheSameBytes) {
    std::vector<std::uint8_t> chunk(4096);
    // A pattern that repeats only every 256 bytes, so that lost or shifted data shows in the
    // comparison.
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<std::uint8_t>(i * 7);
    CContainerRecordFile grown;
    CMemFile stepped(CContainerRecordFile::kGrowBytes);
    for (CMemFile* file : {static_cast<CMemFile*>(&grown), &stepped}) {
        CArchive ar(file, CArchive::store | CArchive::bNoFlushOnDelete);
        for (int i = 0; i < 1024; ++i) ar.Write(chunk.data(), static_cast<unsigned>(chunk.size()));  // 4 MiB
        // With bNoFlushOnDelete the destructor doesn't flush, so bytes still in the archive's
        // buffer reach the file only through Close.
        ar.Close();
    }
    ASSERT_EQ(grown.GetLength(), stepped.GetLength());
    EXPECT_EQ(std::memcmp(grown.GetData(), stepped.GetData(), grown.GetLength()), 0);
    // 4 MiB are 256 steps of 16 KiB. Growing by half and rounding up gives 1, 2, 3, 5, 8, 12, 18,
    // 27, 41, 62, 93, 140, 210 and 315 steps, so about 14 growths are enough.
    EXPECT_LE(grown.GetGrowCount(), 20);  // fixed 16 KiB steps take 256
}

TEST(ContainerRecord, ALargePictureTravelsWhole) {
    // A picture of many marks: the record grows past its first steps.
    const RECT frame{0, 0, 26460, 26460};
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    // Each pass adds a move and a line record of 16 bytes each, about 96,000 bytes in all, well
    // above the 49,152 demanded below.
    for (int i = 0; i < 3000; ++i) {
        MoveToEx(dc, i % 1000, i / 3, nullptr);
        LineTo(dc, (i * 37) % 1000, (i * 11) % 1000);
    }
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    Host host;
    HostItem* item = host.NewItem();
    item->Item()->SetEnhMetafile(emf);
    const Bytes bits = item->Item()->GetImageBits();
    // Makes sure that the picture alone is larger than three growth steps; with a small one the
    // test would pass without the buffer ever growing that far.
    ASSERT_GT(bits.size(), 3u * CContainerRecordFile::kGrowBytes);
    ASSERT_TRUE(host.helper->OnPreSaveDocument(host.doc));
    Host reader;
    SetRecord(reader.fig, RecordBytes(host.fig));
    ASSERT_TRUE(reader.helper->OnPostLoadDocument(reader.doc));
    ASSERT_EQ(reader.Items().size(), 1u);
    EXPECT_EQ(reader.Items()[0]->Item()->GetImageBits(), bits);
}

}  // namespace
