// The picture's entity process: edits, undo of deletions, figure events, searches and
// raster snapping.
#include "cad/kernel/image/qo_picture_proc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/image/qo_picture_testing.h"
#include "cad/kernel/search/qo_sch.h"
#include "platform/files/test_folder.h"

namespace {

using cad::image::testing::Entry;
using cad::image::testing::MakeBitmap;
using cad::image::testing::Place;
using cad::image::testing::SaveBitmap;
using platform::files::TestFolder;

CQoPictureProc& Proc() {
    CQoEntityProc* proc = qoGetEntityProcRegistry().GetEntityProc("CQoPictureProc");
    // EXPECT is used because ASSERT returns without a value, which a function returning a
    // reference cannot do.
    EXPECT_NE(proc, nullptr);
    EXPECT_TRUE(proc->IsKindOf(VT_RUNTIME_CLASS(CQoPictureProc)));
    return *static_cast<CQoPictureProc*>(proc);
}

// A figure with one picture record of an image file at (10, 20), 8 x 4.
class PictureProc : public ::testing::Test {
protected:
    // The picture gets its record number and its image entry from Write, so both are read
    // afterwards. The tests depend on recNo, entry and dtb being set here.
    void SetUp() override {
        dtb = fig.GetDtbCtrl()->FindName("STANDARD DTB");
        ASSERT_TRUE(SaveBitmap(MakeBitmap(8, 4, 24), png));
        CQoPicture pic;
        Place(pic, 10, 20, 8, 4);
        ASSERT_EQ(pic.Load(png.c_str(), 0, 1), 0);
        recNo = static_cast<std::uint32_t>(pic.Write(fig.GetDtbCtrl(), dtb, 0));
        // Record numbers start at 1; a failed write must not let the tests go on.
        ASSERT_GT(recNo, 0u);
        entry = pic.GetInfo()->ExtraNo;
    }
    // Each call refills the one shared record, so references and info pointers from an earlier
    // call then see the newly read content.
    CQoDtbRecord& Read() {
        EXPECT_GE(fig.GetDtbCtrl()->Read(dtb, recNo, &rec), 0);
        return rec;
    }
    // Points into the shared record and lasts only as long as its content.
    const _PictureInfo& Info() { return *CQoPicture::GetInfo(&Read(), 0); }

    TestFolder folder{"picture-proc"};
    // Built from the folder's path, so the folder member has to be declared before it.
    std::string png = folder.path() + "/plan.png";
    CQoFig fig{-1, DefaultFigServices()};
    int dtb = -1;
    std::uint32_t recNo = 0;
    int entry = 0;
    CQoDtbRecord rec;
};

TEST_F(PictureProc, RecordTransformsChangeThePlacement) {
    (void)Proc();
    const DPoint origin{0, 0};
    const DPoint twice{2, 2};
    CQoDtbRecord& r = Read();
    ASSERT_EQ(r.MoveZoom(&origin, &twice, 0), 1);
    // Fetched once: the transforms below change the record in place, so this pointer shows each
    // new value.
    const _PictureInfo* info = CQoPicture::GetInfo(&r, 0);
    EXPECT_DOUBLE_EQ(info->Pos.x, 20.0);
    EXPECT_DOUBLE_EQ(info->Width, 8.0) << "flags 0 scale only the position";
    // Flag bit 0 scales the size too: the position goes from 20 to 40 and the size from 8 x 4 to
    // 16 x 8.
    r.MoveZoom(&origin, &twice, 1);
    EXPECT_DOUBLE_EQ(info->Pos.x, 40.0);
    EXPECT_DOUBLE_EQ(info->Width, 16.0);
    EXPECT_DOUBLE_EQ(info->Height, 8.0);

    const DPoint ofs{1, -1};
    r.MovePrll(&ofs);
    EXPECT_DOUBLE_EQ(info->Pos.x, 41.0);
    // The position is (41, 79) by now: y went 20, 40, 80 and then down by 1. A quarter turn about
    // the origin makes it (-79, 41).
    r.MoveRote(&origin, 90.0);
    EXPECT_DOUBLE_EQ(info->Angle, 90.0);
    const DRect window{{0, 0}, {100, 100}};
    // A picture record forbids the parametric stretch of itself; its process moves it whole.
    EXPECT_EQ(r.MoveParm(&ofs, &window, 0, 0), 0);
    EXPECT_NEAR(info->Pos.x, -79.0, 1e-9);
    // Calling the process directly passes by the record's own refusal, so the offset of 1 takes x
    // from -79 to -78.
    EXPECT_EQ(Proc().ParmRecord(&r, &ofs, &window, 0, 0), 1);
    EXPECT_NEAR(info->Pos.x, -78.0, 1e-9);
    EXPECT_EQ(Proc().IsValid(&r), 1);
    EXPECT_EQ(Proc().AskModifyType(&r, 0), 0);
}

TEST_F(PictureProc, ExtentsAndMasks) {
    // Min.x above Max.x marks an empty rectangle, so the result has to come from the picture
    // alone.
    DRect box{{1, 0}, {-1, 0}};
    ASSERT_EQ(Proc().GetMaxRect(&Read(), nullptr, 0, nullptr, &box), 1);
    EXPECT_DOUBLE_EQ(box.Min.x, 10.0);
    // The lower edge at 20 plus the height of 4.
    EXPECT_DOUBLE_EQ(box.Max.y, 24.0);
    CQoElemMask mask;
    mask.SetBitAllOn(0);
    int verdict = -1;
    // Uses the record that Read filled for the extents above.
    EXPECT_EQ(Proc().MaskTest(&rec, mask, &verdict), 1);
    EXPECT_NE(verdict, 0);
    // Switches off pictures only, on a mask that otherwise lets everything through.
    mask.SetNodePicOFF(0);
    Proc().MaskTest(&rec, mask, &verdict);
    EXPECT_EQ(verdict, 0);
    DRect empty{};
    ASSERT_EQ(Proc().GetMaxRect(&rec, nullptr, 0, &mask, &empty), 1);
    // The rectangle started as all zeros, so Min.x above Max.x shows that the call itself marked
    // it empty.
    EXPECT_GT(empty.Min.x, empty.Max.x);
}

// A shared image entry gives up its bitmap when its picture is deleted inside an undo
// block, and is in use again when the deletion is undone.
TEST_F(PictureProc, UseCountFollowsDeleteAndUndo) {
    // A second picture object on the same record; loading it puts the bitmap's handle into the
    // shared entry, which the deletion then has to take away.
    CQoPicture shown(&Read());
    ASSERT_EQ(shown.Load(nullptr, 0, 1), 0);
    HBITMAP bitmap = static_cast<HBITMAP>(shown.GetDrawHandle());
    ASSERT_NE(Entry(fig, entry)->Handle, 0u);
    const int used = Entry(fig, entry)->UseCount;
    EXPECT_GE(used, 1);

    CQoUndoCtrl* undo = fig.GetUndoCtrl();
    // The deletion must happen between StartBlock and EndBlock to be recorded as one step for
    // DoUndo and DoRedo.
    undo->StartBlock("delete");
    ASSERT_NE(fig.GetDtbCtrl()->Delete(dtb, recNo), 0);
    undo->EndBlock("delete");
    EXPECT_EQ(Entry(fig, entry)->Handle, 0u);
    // The count drops to 0 at once, even though the picture object above still refers to the
    // image.
    EXPECT_EQ(Entry(fig, entry)->UseCount, 0);
    // GetObjectType returns 0 for a handle that no longer names a GDI object.
    EXPECT_EQ(GetObjectType(bitmap), 0u) << "the bitmap is deleted";
    EXPECT_EQ(shown.GetDrawHandle(), nullptr) << "a stale id names nothing";

    ASSERT_NE(undo->DoUndo(), 0);
    EXPECT_EQ(Read().IsDelete(), 0);
    // Undo marks the entry as used again but need not bring its bitmap back; the next Load does
    // that.
    EXPECT_EQ(Entry(fig, entry)->UseCount, 1);
    // Redone with the image shown again: the entry gives it up once more.
    CQoPicture again(&Read());
    ASSERT_EQ(again.Load(nullptr, 0, 1), 0);
    // One use from the undo and one from this load, so the redo below must clear a count above 1,
    // not just subtract one.
    EXPECT_EQ(Entry(fig, entry)->UseCount, 2);
    ASSERT_NE(undo->DoRedo(), 0);
    EXPECT_EQ(Entry(fig, entry)->UseCount, 0);
    EXPECT_EQ(Entry(fig, entry)->Handle, 0u);
}

// Loading: an entry no picture names goes, a picture whose entry is missing stays.
TEST_F(PictureProc, LoadKeepsPicturesWithoutEntriesAndDropsUnusedEntries) {
    // Written with entry number 0, so its real number is known only after Write and is read back
    // below.
    CQoPicture orphan;
    Place(orphan, 0, 0, 1, 1);
    orphan.GetInfo()->Format = kPicturePng;
    orphan.GetInfo()->ExtraNo = 0;
    const std::uint32_t lost = static_cast<std::uint32_t>(orphan.Write(fig.GetDtbCtrl(), dtb, 0));
    const int lostEntry = orphan.GetInfo()->ExtraNo;
    CQoDtbRecord lostRec;
    fig.GetDtbCtrl()->Read(dtb, lost, &lostRec);
    // Its entry disappears from under it, and an entry of its own nobody names is added.
    CQoExtraDataVariable var;
    ASSERT_NE(CQoPicture::GetExtraData(&fig, &var), 0);
    // Takes the entry away while the record keeps its number, which leaves a picture with nothing
    // to load from.
    var.Remove(static_cast<std::uint32_t>(lostEntry));
    void* data = nullptr;
    // Asks for number 1000 explicitly, so the entry can be looked up by the same number in the
    // loaded figure.
    const std::uint32_t unused = var.Allocate(&data, kPictureHeaderBytes, 1000);
    ASSERT_EQ(unused, 1000u);
    // The block is cleared before the version is set, so no other header field holds chance
    // values.
    std::memset(data, 0, kPictureHeaderBytes);
    static_cast<_PictureExtraHeader*>(data)->Version = 110;
    // And a block too short for a head.
    const std::uint32_t tiny = var.Allocate(&data, 10, 1001);
    ASSERT_EQ(tiny, 1001u);

    const std::string path = folder.path() + "/plan.fig";
    ASSERT_EQ(fig.Save(path.c_str(), 1, path.c_str()), 1);
    CQoFig loaded(-1, DefaultFigServices());
    ASSERT_EQ(loaded.Load(path.c_str(), 0, 0), 1);
    CQoDtbRecord back;
    // The loaded figure has the same database index and record number, so the lost picture can be
    // read directly.
    ASSERT_GE(loaded.GetDtbCtrl()->Read(dtb, lost, &back), 0);
    EXPECT_EQ(back.IsDelete(), 0) << "the picture stays, drawn with its message";
    EXPECT_NE(Entry(loaded, entry), nullptr);
    // Loading rebuilds the count from the pictures that name the entry, and one record names it.
    EXPECT_EQ(Entry(loaded, entry)->UseCount, 1);
    EXPECT_EQ(Entry(loaded, static_cast<int>(unused)), nullptr);
    EXPECT_EQ(Entry(loaded, static_cast<int>(tiny)), nullptr);
    CQoPicture pic(&back);
    EXPECT_EQ(pic.IsAttached(), 1);
    // The record is still a valid picture; only the load fails, with -9 for the missing entry.
    EXPECT_EQ(pic.Load(nullptr, 0, 1), -9);

    // Copying the figure drops unused entries as well.
    CQoExtraDataVariable again;
    ASSERT_NE(CQoPicture::GetExtraData(&loaded, &again), 0);
    // Added after loading, so the clean-up at load time cannot have removed it; only the copy can.
    const std::uint32_t spare = again.Allocate(&data, kPictureHeaderBytes, 1002);
    std::memset(data, 0, kPictureHeaderBytes);
    CQoFig* copy = loaded.Duplicate(CQoFig::CopyAll);
    EXPECT_EQ(Entry(*copy, static_cast<int>(spare)), nullptr);
    EXPECT_NE(Entry(*copy, entry), nullptr);
    // The duplicate belongs to the caller.
    delete copy;
}

TEST_F(PictureProc, EntriesShorterThanAHeadAreNone) {
    CQoExtraDataVariable var;
    ASSERT_NE(CQoPicture::GetExtraData(&fig, &var), 0);
    // The entry is removed and allocated again under the same number with 20 bytes, so the record
    // now names a block shorter than a header.
    var.Remove(static_cast<std::uint32_t>(entry));
    void* data = nullptr;
    ASSERT_EQ(var.Allocate(&data, 20, static_cast<std::uint32_t>(entry)), static_cast<std::uint32_t>(entry));
    // Filled with 0xFF so that any field read from it or byte written to it would show.
    std::memset(data, 0xFF, 20);
    CQoPicture pic(&Read());
    // With argument 1 a header with no flags is returned instead of the block's 0xFF bytes; with 0
    // the answer is null.
    EXPECT_EQ(pic.GetPictureHeader(1)->Flags, 0u);
    EXPECT_EQ(pic.GetPictureHeader(0), nullptr);
    EXPECT_EQ(pic.Load(nullptr, 0, 1), -9);
    CQoPictureUndo undo(&fig);
    undo.SetKind(kPicUndoDelete);
    undo.SetExtraID(entry, 0);
    // Redo reports 1 because the figure does have image entries, although the one named is too
    // short to change.
    EXPECT_EQ(undo.DoAction(1), 1);
    EXPECT_EQ(static_cast<std::uint8_t*>(data)[8], 0xFF) << "nothing written into the short block";
}

TEST_F(PictureProc, CopyIntoAnotherFigureCarriesTheEntry) {
    CQoFig target(-1, DefaultFigServices());
    CQoProcCtrl copier;
    ASSERT_EQ(copier.SetData(&fig, fig.GetDtbCtrl()->GetPtr(dtb), nullptr, 0, 0), 1);
    // The target figure is new, so the copied picture becomes record 1 there.
    ASSERT_GE(copier.Copy(&target, target.GetDtbCtrl()->GetPtr(dtb), 1), 0);
    CQoDtbRecord copied;
    ASSERT_GE(target.GetDtbCtrl()->Read(dtb, 1, &copied), 0);
    const _PictureInfo* info = CQoPicture::GetInfo(&copied, 0);
    ASSERT_NE(info, nullptr);
    const _PictureExtraHeader* head = Entry(target, info->ExtraNo);
    ASSERT_NE(head, nullptr);
    EXPECT_STREQ(head->FileName, png.c_str());
    // The copied entry keeps the file name but starts without a bitmap of its own.
    EXPECT_EQ(head->Handle, 0u);
    // A second copy finds the same entry.
    copier.Copy(&target, target.GetDtbCtrl()->GetPtr(dtb), 1);
    int pictures = 0;
    for (std::uint32_t n = 1; n <= target.GetDtbCtrl()->GetRecordCount(dtb); ++n) {
        CQoDtbRecord r;
        // Records that cannot be read or are not pictures are passed over, so only pictures are
        // counted.
        if (target.GetDtbCtrl()->Read(dtb, n, &r) < 0 || CQoPicture::GetInfo(&r, 0) == nullptr) continue;
        ++pictures;
        EXPECT_EQ(CQoPicture::GetInfo(&r, 0)->ExtraNo, info->ExtraNo);
    }
    EXPECT_EQ(pictures, 2);
}

// The hit codes of each search shape against the picture from (10, 20) to (18, 24).
TEST_F(PictureProc, SearchCodes) {
    CQoSch sch;
    const DPoint inside{12, 22};
    const DPoint outside{30, 22};
    double dist = -1.0;
    int code = -1;
    ASSERT_EQ(Proc().DistCheckPoint(&inside, &Read(), nullptr, &sch, &dist, &code), 1);
    // A hit is 0 with 0x1000 added, because bit 0 of the search condition is still clear.
    EXPECT_EQ(code, 0x1000);
    const DPoint given = sch.GetDist();
    EXPECT_DOUBLE_EQ(dist, std::max(given.x, given.y));
    // Stays set for the rest of the test, which is why the hits below are expected as 0 and not
    // 0x1000.
    sch.SetSchCond(1);
    Proc().DistCheckPoint(&inside, &Read(), nullptr, &sch, &dist, &code);
    EXPECT_EQ(code, 0) << "inside an excluded node no restart is asked for";
    Proc().DistCheckPoint(&outside, &Read(), nullptr, &sch, &dist, &code);
    // Outside the picture there is no relation to accept or refuse, just the no-hit code.
    EXPECT_EQ(code, 0x10);

    // Each row pairs a window with a mode. Without mode bits full enclosure stays 0x100, and bit
    // 0x100000 accepts it. The window up to (12, 22) holds only corner (10, 20), so it crosses.
    // The one from (12, 10) to (14, 30) holds no corner and is found by its edges.
    const struct {
        DRect r;
        std::uint32_t mode;
        int code;
    } rects[] = {
        {{{0, 0}, {100, 100}}, 0, 0x100},           {{{0, 0}, {100, 100}}, 0x100000, 0},
        {{{0, 0}, {12, 22}}, 0x100000, 0x400},      {{{0, 0}, {12, 22}}, 0x400000, 0},
        {{{12, 10}, {14, 30}}, 0x100000, 0x400},    {{{50, 50}, {60, 60}}, 0x100000, 0x200},
        {{{50, 50}, {60, 60}}, 0x200000, 0},
    };
    for (const auto& row : rects) {
        sch.SetMode(row.mode);
        Proc().DistCheckRect(&row.r, &Read(), nullptr, &sch, &dist, &code);
        EXPECT_EQ(code, row.code) << row.r.Min.x << "," << row.r.Min.y << " mode " << std::hex << row.mode;
    }

    sch.SetMode(0);
    // Passes through the picture at y 21, entering at x 10 and leaving at x 18.
    const DtLine across{{0, 21}, {30, 21}};
    ASSERT_EQ(Proc().DistCheckLine(&across, &Read(), nullptr, &sch, &dist, &code), 1);
    EXPECT_EQ(code, 0);
    EXPECT_DOUBLE_EQ(dist, 10.0) << "from the line's start to the first crossing";
    // Runs above the top edge at 24, so there is no crossing, and with mode 0 the starting code
    // 0x100 remains.
    const DtLine beside{{0, 30}, {30, 30}};
    Proc().DistCheckLine(&beside, &Read(), nullptr, &sch, &dist, &code);
    EXPECT_EQ(code, 0x100);

    // The corners lie about 4.5 from the centre (14, 22), well within the radius of 20.
    const DtArc around{{14, 22}, 20, 0, 360, kDtFull};
    // Centred on the picture's lower left corner, so the outline leaves the circle and crosses it.
    const DtArc through{{10, 20}, 3, 0, 360, kDtFull};
    sch.SetMode(0x100000);
    Proc().DistCheckCir(&around, &Read(), nullptr, &sch, &dist, &code);
    EXPECT_EQ(code, 0);
    Proc().DistCheckCir(&through, &Read(), nullptr, &sch, &dist, &code);
    EXPECT_EQ(code, 0x400);
    sch.SetMode(0x400000);
    Proc().DistCheckCir(&through, &Read(), nullptr, &sch, &dist, &code);
    EXPECT_EQ(code, 0);

    // The same full circle passed as an arc is turned down, since arcs do not select pictures.
    Proc().DistCheckArc(&around, &Read(), nullptr, &sch, &dist, &code);
    EXPECT_EQ(code, 0x10);
    const DtEllipse e{{0, 0}, 2, 1, 0, 0, 360, kDtFull};
    Proc().DistCheckEllipse(&e, &Read(), nullptr, &sch, &dist, &code);
    EXPECT_EQ(code, 0x10);
    Proc().DistCheckAll(&Read(), nullptr, &sch, &dist, &code);
    // Still 0x1000 although condition bit 0 is set, because this check ignores the condition.
    EXPECT_EQ(code, 0x1000);
    EXPECT_DOUBLE_EQ(dist, 0.0);
}

// A scanned grid: a black line every 10 pixels across a 300 x 300 one-bit image shown at
// one world unit per pixel.
class PictureSnap : public ::testing::Test {
protected:
    void SetUp() override {
        // The size equals the pixel count, so distances in pixels and in world units can be
        // compared directly.
        Place(pic, 0, 0, 300, 300);
        // Columns and rows 5, 15, 25 and so on are black, with rows counted from the top.
        ASSERT_EQ(pic.Load(MakeBitmap(300, 300, 1, [](int x, int y) { return x % 10 == 5 || y % 10 == 5; }), 1),
                  0);
        bitmap = static_cast<HBITMAP>(pic.GetDrawHandle());
    }
    CQoPicture pic;
    HBITMAP bitmap = nullptr;
};

TEST_F(PictureSnap, AtMostFiftyLinePointsNearestFirst) {
    // Falls in pixel column 150 and row 149 from the bottom, close to the image's middle.
    const DPoint pick{150.2, 149.7};
    // The default window of 160 pixels reaches the image's four corners.
    auto points = cad::image::picture::GetRasterSnapPoints(pic, bitmap, {1, 1}, pick, 0.0);
    const auto corners = std::count_if(points.begin(), points.end(), [](const auto& p) { return p.Corner; });
    EXPECT_EQ(corners, 4);
    EXPECT_EQ(points.size() - static_cast<std::size_t>(corners),
              static_cast<std::size_t>(CQoPictureProc::kMaxSnapPoints))
        << "the window holds more vertices than are kept";
    // The window size is a setting shared by all pictures, so it is kept and put back before the
    // next ASSERT, which could leave the test early.
    const int window = CQoDIB::GetPropNaviPixels();
    CQoDIB::SetPropNaviPixels(64);
    points = cad::image::picture::GetRasterSnapPoints(pic, bitmap, {1, 1}, pick, 0.0);
    CQoDIB::SetPropNaviPixels(window);
    ASSERT_FALSE(points.empty());
    EXPECT_LE(points.size(), static_cast<std::size_t>(CQoPictureProc::kMaxSnapPoints));
    double previous = 0.0;
    for (const auto& p : points) {
        // The corners are about 150 pixels away, beyond the reach of 64.
        EXPECT_FALSE(p.Corner) << "no corner lies within the window";
        // On a line: a pixel centre whose column or row (from the top) is 5 modulo 10.
        const int column = static_cast<int>(std::floor(p.Point.x));
        const int row = 299 - static_cast<int>(std::floor(p.Point.y));
        EXPECT_TRUE(column % 10 == 5 || row % 10 == 5) << p.Point.x << "," << p.Point.y;
        // Sorting uses whole pixels, while Dist is measured from the exact pick, which lies about
        // 0.36 from its pixel's centre. Neighbours may therefore swap slightly, and 1.5 allows for
        // that.
        EXPECT_GE(p.Dist, previous - 1.5) << "sorted by pixel distance";
        previous = std::max(previous, p.Dist);
    }
    // A distance limit keeps only the near points.
    const auto near = cad::image::picture::GetRasterSnapPoints(pic, bitmap, {1, 1}, pick, 6.0);
    // The limit drops points instead of only sorting them, so the list must get shorter.
    EXPECT_LT(near.size(), points.size());
    for (const auto& p : near) EXPECT_LE(p.Dist, 6.0);
}

TEST_F(PictureSnap, CornersWithinTheWindowAreOffered) {
    // Pixel (3, 296) is 3 away from the top left corner (0, 299) in both directions; the other
    // corners are 296 away in at least one, beyond 160.
    const DPoint pick{3.0, 296.0};
    const auto points = cad::image::picture::GetRasterSnapPoints(pic, bitmap, {1, 1}, pick, 0.0);
    int corners = 0;
    for (const auto& p : points) {
        if (!p.Corner) continue;
        ++corners;
        // Corners are given at pixel centres, hence 0.5 and 299.5 and not 0 and 300.
        EXPECT_NEAR(p.Point.x, 0.5, 1e-9);
        EXPECT_NEAR(p.Point.y, 299.5, 1e-9);
    }
    EXPECT_EQ(corners, 1) << "only the top-left corner is near";
    // Layer scale 2: the picture's position is doubled, the points come back in its units.
    pic.GetInfo()->Pos = {10, 0};
    const auto scaled = cad::image::picture::GetRasterSnapPoints(pic, bitmap, {2, 2}, DPoint{23.0, 296.0}, 0.0);
    ASSERT_FALSE(scaled.empty());
    for (const auto& p : scaled) {
        if (p.Corner) {
            EXPECT_NEAR(p.Point.x, 10.25, 1e-9);
        }
    }
}

}  // namespace

namespace {

// A picture whose info asks for embedding gets its image embedded by the next update.
TEST_F(PictureProc, AnUpdateEmbedsWhenTheInfoAsksForIt) {
    CQoDtbRecord& r = Read();
    _PictureInfo* info = CQoPicture::GetInfo(&r, 0);
    // Set only in the record held in memory; the update below is what sees it and acts on it.
    info->Flags |= kPicInfoEmbedOnUpdate;
    ASSERT_NE(fig.GetDtbCtrl()->Update(r), 0);
    // Reads the record again, so the checks look at what the update stored, not at the values set
    // above.
    const _PictureInfo& now = Info();
    EXPECT_EQ(now.Flags & kPicInfoEmbedOnUpdate, 0u);
    // The image moves to an entry of its own under a new number, leaving the entry of the file
    // reference alone.
    EXPECT_NE(now.ExtraNo, entry);
    std::uint32_t length = 0;
    const _PictureExtraHeader* head = Entry(fig, now.ExtraNo, &length);
    ASSERT_NE(head, nullptr);
    EXPECT_NE(head->Flags & kPicHeadEmbedded, 0u);
    // The image bytes follow directly after the header, so the block is exactly as long as both
    // together.
    EXPECT_EQ(length, kPictureHeaderBytes + head->Length);
    EXPECT_STREQ(head->FileName, "?Edit::");
    CQoPicture pic(&Read());
    // Loads without a path, which shows that the new entry can supply the bitmap.
    EXPECT_EQ(pic.Load(nullptr, 0, 1), 0);
    EXPECT_EQ(GetObjectType(pic.GetDrawHandle()), static_cast<DWORD>(OBJ_BITMAP));
}

}  // namespace
