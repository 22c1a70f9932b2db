// Server items: item names and their syntax, the render clip, and the piece of the
// figure rendered as metafile, bitmap and text onto the clipboard.
#include "cad/ole/container/qo_server_item.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/elem/dt_elem.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/ole/container/testdata/cntr_host.h"
#include "platform/gdi/dib_dc_testing.h"
#include "platform/family/Pindar/pindar.h"
#include "platform/gdi/metafile.h"

namespace {

using namespace platform::com;

TEST(ServerItemName, NamesAreWrittenAndRecognisedByTheirSyntax) {
    EXPECT_EQ(CQoServerItem::SetItemFormat(10, 5, -10, -5, CSize32{}, 0),
              "(-10.000000,5.000000)-(10.000000,-5.000000)!0,0!00000000");
    EXPECT_EQ(CQoServerItem::SetItemFormat(0, 0, 1.5, 2, CSize32{50, 25}, 0x304),
              "(0.000000,2.000000)-(1.500000,0.000000)!50,25!00000304");
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"(1,2)-(3,4)!5,6!00000100", true},
        {"(1,2)-(3,4)!5,6", true},
        {"(-1.5,2.25)-(3,-4)!-5,6!", true},
        {"(1,2)(3,4)!5,6", false},      // no '-' after the first ')'
        {"(1,2)-(3,4)!5.5,6", false},   // the extent is no integer
        {"(1,2)-(3,4)!5", false},       // no height
        {"(1,2)-(3,4)", false},         // no extent
        {"(1;2)-(3,4)!5,6", false},     // no ',' in the first point
        {"(1,x)-(3,4)!5,6", false},
        {"1,2)-(3,4)!5,6", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(CQoServerItem::IsValidLinkItem(c.text), c.valid) << c.text;
    EXPECT_FALSE(CQoServerItem::IsValidLinkItem(nullptr));
}

TEST(ServerItemName, TheClipIsOrderedFixedOnRequestAndRestoredFromANameOrTheFigure) {
    cntr_testing::Host host;
    CQoServerItem item(host.doc);
    double l, b, r, t;
    item.GetRenderClip(&l, &b, &r, &t);
    EXPECT_EQ((std::vector<double>{l, b, r, t}), (std::vector<double>{-210, -148, 210, 148}));
    EXPECT_EQ(item.GetTextData(), "<QoCAD (-210.000000, -148.000000)-(210.000000, 148.000000)>");

    item.SetRenderClip(CDPoint(30, -4), CDPoint(-2, 8), false);
    item.GetRenderClip(&l, &b, &r, &t);
    EXPECT_EQ((std::vector<double>{l, b, r, t}), (std::vector<double>{-2, -4, 30, 8}));
    item.SetAttrib(CQoServerItem::kFixedClip);
    item.SetRenderClip(CDPoint(0, 0), CDPoint(1, 1), false);
    item.GetRenderClip(&l, nullptr, &r, nullptr);
    EXPECT_EQ(r, 30);
    item.SetRenderClip(CDPoint(0, 0), CDPoint(1, 1), true);
    item.GetRenderClip(&l, nullptr, &r, nullptr);
    EXPECT_EQ(r, 1);

    item.UpdateItemName("(1,9)-(7,3)!120,60!00000200");
    item.GetRenderClip(&l, &b, &r, &t);
    EXPECT_EQ((std::vector<double>{l, b, r, t}), (std::vector<double>{1, 3, 7, 9}));
    EXPECT_EQ(item.GetItemSize(), (CSize32{120, 60}));
    EXPECT_EQ(item.GetAttrib(), 0x200u);
    EXPECT_TRUE(item.IsItemName("(1,9)-(7,3)!120,60!00000200"));

    // Another name: the whole figure of 200 x 100, the extent's height from its aspect.
    DRect area{{0, 0}, {200, 100}};
    host.fig->GetFigInt()->SetArea(&area, 0);
    item.SetItemSize(CSize32{50, 40});
    item.UpdateItemName("sheet 1");
    EXPECT_EQ(item.GetItemSize(), (CSize32{50, 25}));
    EXPECT_EQ(item.GetAttrib(), 0u);
    item.GetRenderClip(&l, &b, &r, &t);
    EXPECT_EQ((std::vector<double>{l, b, r, t}), (std::vector<double>{0, 0, 200, 100}));

    // Without a view: the figure's area as the clip, not forced, and no name.
    item.UpdateItemName("(1,9)-(7,3)!120,60!00000000");
    area = DRect{{-50, 10}, {350, 110}};
    host.fig->GetFigInt()->SetArea(&area, 0);
    const CDRect given(5, 1, 2, 6);
    item.UpdateItemName(-1, &given, true);
    item.GetRenderClip(&l, &b, &r, &t);
    EXPECT_EQ((std::vector<double>{l, b, r, t}), (std::vector<double>{-50, 10, 350, 110}));
    EXPECT_EQ(item.GetItemSize(), (CSize32{120, 30}));
    EXPECT_EQ(item.GetItemName(), "(1,9)-(7,3)!120,60!00000000");
    item.SetAttrib(CQoServerItem::kFixedClip);
    area = DRect{{0, 0}, {10, 10}};
    host.fig->GetFigInt()->SetArea(&area, 0);
    item.UpdateItemName(-1, nullptr, true);
    item.GetRenderClip(&l, &b, &r, &t);
    EXPECT_EQ((std::vector<double>{l, b, r, t}), (std::vector<double>{-50, 10, 350, 110}));
    EXPECT_EQ(item.GetItemSize(), (CSize32{120, 120}));
}

TEST(ServerItemRendering, TheMetafilePlaysAsTheFigureDrawsAndGoesToTheClipboardByName) {
    cntr_testing::Host host;
    ShowOnSheet(*host.fig, DRect{{0, 0}, {200, 100}});
    CQoDtbCtrl* dtb = host.fig->GetDtbCtrl();
    dtb->Write(dtb->FindName(kStandardDtbName), 0, DtLine{{10, 50}, {190, 50}}, LinAttr{1, 1, 1, 0, 0, 0});
    dtb->Write(dtb->FindName(kStandardDtbName), 0, DtLine{{100, 10}, {100, 90}}, LinAttr{1, 1, 1, 0, 0, 0});

    CQoServerItem item(host.doc);
    const CDRect clip(100, 0, 0, 200);  // top, bottom, left, right
    platform::ui::MemoryClipboard clipboard;
    ASSERT_TRUE(item.CopyToClipboard(CQoServerItem::kFixedClip | CQoServerItem::kRenderEnhMetafile, host.viewNo, clip));
    EXPECT_EQ(item.GetAttrib(), CQoServerItem::kFixedClip);
    const std::string& name = item.GetItemName();
    ASSERT_TRUE(CQoServerItem::IsValidLinkItem(name.c_str()));
    EXPECT_EQ(name.substr(name.size() - 9), "!00000100");
    // 200 x 100 world at 2 pixels a unit, and one pixel more.
    EXPECT_EQ(item.GetItemSize(), (CSize32{401 * 2540 / 96, 201 * 2540 / 96}));

    const DataObject pasted = DataObject::OnClipboard();
    EXPECT_EQ(pasted.Formats(), (std::vector<CLIPFORMAT>{CF_ENHMETAFILE, CF_TEXT}));
    std::string text, emf;
    ASSERT_EQ(pasted.GetData(CF_TEXT, &text), kS_OK);
    EXPECT_EQ(text, "<QoCAD (0.000000, 0.000000)-(200.000000, 100.000000)>");
    ASSERT_EQ(pasted.GetData(CF_ENHMETAFILE, &emf), kS_OK);
    HENHMETAFILE picture = SetEnhMetaFileBits(static_cast<UINT>(emf.size()), reinterpret_cast<const BYTE*>(emf.data()));
    ASSERT_NE(picture, nullptr);
    char description[300] = {};
    GetEnhMetaFileDescriptionA(picture, sizeof description, description);
    EXPECT_STREQ(description, "QoCAD");
    EXPECT_EQ(std::string(description + 6), name);

    // Played back over the raster drawing of the same piece, it draws the same pixels.
    platform::gdi::testing::DibDc direct(401, 201), played(401, 201);
    ASSERT_TRUE(item.OnDraw(direct.dc));
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(picture, sizeof header, &header);
    const RECT bounds{header.rclBounds.left, header.rclBounds.top, header.rclBounds.right + 1, header.rclBounds.bottom + 1};
    ASSERT_TRUE(PlayEnhMetaFile(played.dc, picture, &bounds));
    DeleteEnhMetaFile(picture);
    int differ = 0, across = 0, down = 0;
    const COLORREF paper = direct.At(0, 0);
    for (int y = 0; y < 201; ++y)
        for (int x = 0; x < 401; ++x) {
            differ += direct.At(x, y) != played.At(x, y);
            if (direct.At(x, y) != paper) (std::abs(y - 100) <= 1 ? across : down) += 1;
        }
    // Both lines are there, the one across the middle and the one down it.
    EXPECT_GT(across, 100);
    EXPECT_GT(down, 50);
    EXPECT_EQ(differ, 0);

    // The bitmap is the raster drawing, and other aspects are refused.
    std::vector<std::uint8_t> bmp;
    ASSERT_TRUE(item.GetBitmapData(1, &bmp));
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_FALSE(item.GetBitmapData(4, &bmp));
    EXPECT_FALSE(item.GetEnhMetafileData(4, &bmp));
}

}  // namespace

namespace {

TEST(ServerItemSources, SourcesRenderThroughTheItemUntilTheyAreCachedOrLeft) {
    cntr_testing::Host host;
    ShowOnSheet(*host.fig, DRect{{0, 0}, {200, 100}});
    auto item = std::make_unique<CQoServerItem>(host.doc);
    item->SetItemSize(CSize32{2540, 1270});
    const std::shared_ptr<CServerItemDelayDataSource> cached = item->OnGetClipboardData(CQoServerItem::kRenderEnhMetafile);
    const std::shared_ptr<CServerItemDelayDataSource> left = item->OnGetClipboardData(0);
    EXPECT_EQ(cached->Formats(), (std::vector<CLIPFORMAT>{CF_ENHMETAFILE, CF_TEXT}));
    EXPECT_EQ(left->Formats(), (std::vector<CLIPFORMAT>{CF_ENHMETAFILE, CF_METAFILEPICT, CF_BITMAP, CF_TEXT}));
    EXPECT_EQ(item->GetDataSources().size(), 2u);
    {
        CServerItemDelayDataSource dropped(item.get());
        EXPECT_EQ(item->GetDataSources().size(), 3u);
    }
    EXPECT_EQ(item->GetDataSources().size(), 2u);  // a source that goes leaves the list

    // The cache is taken before the item goes: the source then renders without it.
    item->CacheDataSource();
    EXPECT_TRUE(item->GetDataSources().empty());
    EXPECT_EQ(cached->GetItem(), nullptr);
    item.reset();
    std::string emf;
    ASSERT_EQ(cached->GetData(CF_ENHMETAFILE, &emf), kS_OK);
    HENHMETAFILE picture = SetEnhMetaFileBits(static_cast<UINT>(emf.size()), reinterpret_cast<const BYTE*>(emf.data()));
    EXPECT_NE(picture, nullptr);
    DeleteEnhMetaFile(picture);
    EXPECT_EQ(left->GetData(CF_BITMAP, nullptr), kS_OK);  // cached with the others
}

TEST(ServerItemSources, ASourceWhoseItemIsGoneUncachedRendersNothing) {
    cntr_testing::Host host;
    auto item = std::make_unique<CQoServerItem>(host.doc);
    item->SetItemSize(CSize32{2540, 1270});
    const std::shared_ptr<CServerItemDelayDataSource> source = item->OnGetClipboardData(0);
    item.reset();
    EXPECT_EQ(source->GetItem(), nullptr);
    EXPECT_EQ(source->GetData(CF_ENHMETAFILE, nullptr), kDV_E_CLIPFORMAT);
    EXPECT_EQ(source->GetData(CF_TEXT, nullptr), kS_OK);  // held from the start
}

}  // namespace

namespace {

struct ClipboardPiece {
    ClipboardPiece() {
        ShowOnSheet(*host.fig, DRect{{0, 0}, {200, 100}});
        CQoDtbCtrl* dtb = host.fig->GetDtbCtrl();
        dtb->Write(dtb->FindName(kStandardDtbName), 0, DtLine{{10, 50}, {190, 50}}, LinAttr{1, 1, 1, 0, 0, 0});
        item = std::make_unique<CQoServerItem>(host.doc);
    }
    cntr_testing::Host host;
    platform::ui::MemoryClipboard clipboard;
    std::unique_ptr<CQoServerItem> item;
    const CDRect clip{100, 0, 0, 200};
};

// A copy draws nothing until a reader asks for a picture, and then only that picture,
// once; a flush leaves the three pictures on the clipboard, owned by no source.
TEST(ServerItemClipboard, PicturesAreDrawnWhenAskedForAndFlushedAsPlainData) {
    ClipboardPiece p;
    ASSERT_TRUE(p.item->CopyToClipboard(0, p.host.viewNo, p.clip));
    ASSERT_EQ(p.item->GetDataSources().size(), 1u);
    CServerItemDelayDataSource* source = p.item->GetDataSources()[0];
    EXPECT_TRUE(source->IsClipboardOwner());
    const DataObject pasted = DataObject::OnClipboard();
    EXPECT_EQ(pasted.Formats(), (std::vector<CLIPFORMAT>{CF_ENHMETAFILE, CF_METAFILEPICT, CF_BITMAP, CF_TEXT}));
    EXPECT_EQ(p.clipboard.DelayedRenders(), 0);  // offering and asking draw nothing
    std::string bmp;
    ASSERT_EQ(DataObject::OnClipboard().GetData(CF_BITMAP, &bmp), kS_OK);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    ASSERT_EQ(DataObject::OnClipboard().GetData(CF_BITMAP, nullptr), kS_OK);
    EXPECT_EQ(p.clipboard.DelayedRenders(), 1);

    p.item->FlushClipboard();
    EXPECT_FALSE(p.clipboard.IsDelayedOwner(source));
    EXPECT_TRUE(p.item->GetDataSources().empty());  // the source went with the clipboard's hold
    p.item.reset();
    const DataObject plain = DataObject::OnClipboard();
    EXPECT_EQ(plain.Formats(), (std::vector<CLIPFORMAT>{CF_ENHMETAFILE, CF_METAFILEPICT, CF_BITMAP}));
    std::string emf, wmf, again;
    ASSERT_EQ(plain.GetData(CF_ENHMETAFILE, &emf), kS_OK);
    ASSERT_EQ(plain.GetData(CF_METAFILEPICT, &wmf), kS_OK);
    ASSERT_EQ(plain.GetData(CF_BITMAP, &again), kS_OK);
    EXPECT_EQ(again, bmp);
    // The metafile picture is a placeable file of the extent in screen pixels.
    ASSERT_GT(wmf.size(), 22u);
    EXPECT_EQ(wmf.substr(0, 4), std::string("\xD7\xCD\xC6\x9A", 4));
    HENHMETAFILE played = ReadPlaceableMetaFile(static_cast<UINT>(wmf.size()), reinterpret_cast<const BYTE*>(wmf.data()));
    ASSERT_NE(played, nullptr);
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(played, sizeof header, &header);
    EXPECT_GT(header.nRecords, 3u);  // it draws the line, not only its frame
    DeleteEnhMetaFile(played);
    HENHMETAFILE picture = SetEnhMetaFileBits(static_cast<UINT>(emf.size()), reinterpret_cast<const BYTE*>(emf.data()));
    EXPECT_NE(picture, nullptr);
    DeleteEnhMetaFile(picture);
}

// Before the item goes, the source the clipboard holds hands it every format; another
// source keeps its own cache; both are let go by the item.
TEST(ServerItemClipboard, CachingGivesTheClipboardEveryFormatAndKeepsTheOthersCached) {
    ClipboardPiece p;
    ASSERT_TRUE(p.item->CopyToClipboard(CQoServerItem::kRenderEnhMetafile | CQoServerItem::kRenderBitmap,
                                        p.host.viewNo, p.clip));
    const std::shared_ptr<CServerItemDelayDataSource> dragged = p.item->OnGetClipboardData(CQoServerItem::kRenderBitmap);
    ASSERT_EQ(p.item->GetDataSources().size(), 2u);
    p.item->CacheDataSource();
    EXPECT_EQ(p.clipboard.DelayedRenders(), 3);  // both pictures and the text, for the clipboard
    EXPECT_TRUE(p.item->GetDataSources().empty());
    EXPECT_EQ(dragged->GetItem(), nullptr);
    p.item.reset();
    EXPECT_EQ(DataObject::OnClipboard().GetData(CF_ENHMETAFILE, nullptr), kS_OK);
    EXPECT_EQ(DataObject::OnClipboard().GetData(CF_BITMAP, nullptr), kS_OK);
    EXPECT_EQ(dragged->GetData(CF_BITMAP, nullptr), kS_OK);
    // A flush with no source of the item on the clipboard changes nothing.
    CQoServerItem other(p.host.doc);
    other.FlushClipboard();
    EXPECT_EQ(DataObject::OnClipboard().GetData(CF_BITMAP, nullptr), kS_OK);
}

// Only the picture media reach the item; anything else is what the source holds itself.
TEST(ServerItemSources, OnlyPictureMediaAreRenderedByTheItem) {
    ClipboardPiece p;
    p.item->SetItemSize(CSize32{2540, 1270});
    CServerItemDelayDataSource source(CQoServerItem::kRenderEnhMetafile, p.item.get());
    EXPECT_EQ(source.Formats(), std::vector<CLIPFORMAT>{CF_ENHMETAFILE});
    const struct {
        CLIPFORMAT cf;
        std::uint32_t tymed;
        bool rendered;
    } cases[] = {
        {CF_ENHMETAFILE, TYMED_ENHMF, true},    {CF_METAFILEPICT, TYMED_MFPICT, true}, {CF_BITMAP, TYMED_GDI, true},
        {CF_TEXT, TYMED_HGLOBAL, false},        {CF_ENHMETAFILE, TYMED_HGLOBAL, false},
        {CF_BITMAP, TYMED_ENHMF, false},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(source.OnRenderData(c.cf, c.tymed, &out), c.rendered) << c.cf << " " << c.tymed;
        EXPECT_EQ(out.empty(), !c.rendered) << c.cf;
    }
    source.SetItem(nullptr);
    EXPECT_TRUE(p.item->GetDataSources().empty());  // a source let go leaves the item's list
    EXPECT_FALSE(source.OnRenderData(CF_ENHMETAFILE, TYMED_ENHMF, nullptr));
}

// The host draws its own around the figure when the piece is drawn through a view window
// of the framework, in this order.
TEST(ServerItemRendering, TheHostsDrawingHooksFrameTheFigure) {
    struct Manager : CQoCommandManager {
        CQoCommand* CreateCommand(const char*) override { return nullptr; }
        CQoCommand* CreateCommand(int) override { return nullptr; }
        int Launch(CQoCommand*, long) override { return 0; }
        void TerminateAll() override {}
        CWnd* GetActiveFrame(long) override { return nullptr; }
        void OnBeginDrawing(CWnd* w, HDC__* dc) override { Log("begin", w, dc); }
        void OnDraw(CWnd* w, HDC__* dc, int order) override { Log("draw " + std::to_string(order), w, dc); }
        void OnBeginDrawingFigure(CWnd* w, HDC__* dc) override { Log("figure", w, dc); }
        void OnEndDrawingFigure(CWnd* w, HDC__* dc) override { Log("figure end", w, dc); }
        void OnEndDrawing(CWnd* w, HDC__* dc) override { Log("end", w, dc); }
        void Log(const std::string& what, CWnd* w, HDC__* dc) {
            calls.push_back(what);
            EXPECT_EQ(w, window);
            EXPECT_EQ(dc, target);
        }
        std::vector<std::string> calls;
        CWnd* window = nullptr;
        HDC__* target = nullptr;
    } manager;
    ClipboardPiece p;
    p.item->SetItemSize(CSize32{2540, 1270});
    platform::gdi::testing::DibDc dc(96, 48);
    manager.window = p.host.view;
    manager.target = dc.dc;
    ASSERT_TRUE(p.item->OnDraw(dc.dc));  // without a manager: the figure alone
    qoSetCommandManager(&manager);
    const bool drawn = p.item->OnDraw(dc.dc);
    qoSetCommandManager(nullptr);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(manager.calls, (std::vector<std::string>{"begin", "draw 0", "figure", "figure end", "draw 1", "end"}));
}

}  // namespace
