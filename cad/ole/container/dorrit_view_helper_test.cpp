// The view helper: its hooks, its conversions through the kernel's view, and the
// placement and sizing of items in world and device units.
#include "cad/ole/container/dorrit_view_helper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/view/qo_view.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "cad/ole/container/testdata/cntr_host.h"
#include "platform/family/Pindar/pindar.h"

namespace {

using cntr_testing::Host;
using cntr_testing::HostItem;

// These two do-nothing hooks have the exact signatures that SetFunc's untyped pointer stands for.
// The tests compare addresses or expect a refusal, so neither body has to produce a real object.
CDorritViewHelper* NoHelper(const CView*) { return nullptr; }
COleClientItem* NoItem(COleDocument*) { return nullptr; }

TEST(ViewHelperHooks, NamesAreTakenWithoutRegardToCaseAndOthersAreRefused) {
    // The hooks are process-wide statics, so these two checks need a process in which no earlier
    // test has left one installed. Without a hook the calls still answer: no item, and a pointer
    // that may be dereferenced to a default identifier.
    EXPECT_EQ(CDorritViewHelper::CreateClientItem(nullptr), nullptr);
    EXPECT_EQ(*CDorritViewHelper::GetDocCLSID(), CLSID{});
    EXPECT_TRUE(CDorritViewHelper::SetFunc("createclientitem", reinterpret_cast<void*>(&NoItem)));
    EXPECT_EQ(CDorritViewHelper::m_pCreateClientItem, &NoItem);
    // The name has one letter too many. The whole name has to match, not just its beginning, and a
    // refused name must leave the stored hook as it was.
    EXPECT_FALSE(CDorritViewHelper::SetFunc("GetOleViewHelpers", reinterpret_cast<void*>(&NoHelper)));
    EXPECT_EQ(CDorritViewHelper::m_pGetOleViewHelper, nullptr);
    // Takes the hook out again, because it would otherwise outlive this test and change what later
    // tests in the same process see.
    CDorritViewHelper::SetFunc("CreateClientItem", nullptr);

    // A helper without a view is enough here, since the format numbers are static members and
    // registering them touches no window.
    CDorritViewHelper helper(nullptr);
    helper.RegisterClipFormat("DrawHost Item");
    const std::uint16_t descriptor = CDorritViewHelper::m_cfObjectDescriptor;
    const std::uint16_t own = CDorritViewHelper::m_cfItemPrivate;
    EXPECT_GE(descriptor, 0xC000);
    EXPECT_NE(own, descriptor);
    helper.RegisterClipFormat("Another");  // set once
    EXPECT_EQ(CDorritViewHelper::m_cfItemPrivate, own);
    // Asking by name in lower case gives the stored number back, which shows both that the name
    // lookup ignores case and that RegisterClipFormat registered this very name.
    EXPECT_EQ(RegisterClipboardFormatA("object descriptor"), descriptor);
}

TEST(ViewHelperHooks, TheHostFamilyDiffersOnlyInTheSecondByteOfData1) {
    Host host;
    // A copy, so flipping bits below leaves the host's own identifier untouched.
    CLSID member = *CDorritViewHelper::GetDocCLSID();
    EXPECT_TRUE(CDorritViewHelper::IsHostFamily(member));
    // The mask 0x0000AB00 lies wholly in bits 8 to 15, the byte the family comparison leaves out.
    // The next flip, 0x00010000, changes bit 16, the first bit above that byte, and ends the
    // membership.
    member.Data1 ^= 0x0000AB00;
    EXPECT_TRUE(CDorritViewHelper::IsHostFamily(member));
    member.Data1 ^= 0x00010000;
    EXPECT_FALSE(CDorritViewHelper::IsHostFamily(member));
}

TEST(ViewHelperCoordinates, PointsAndRectanglesConvertThroughTheKernelView) {
    Host host;
    CDorritViewHelper& helper = *host.helper;
    EXPECT_EQ(helper.GetViewNo(), host.viewNo);
    EXPECT_EQ(helper.SetQoViewNo(-1), host.viewNo);
    EXPECT_EQ(helper.GetViewNo(), host.viewNo);
    // Two pixels make one world unit. The numbers in this test and in the placement tests rest on
    // this factor and on world y 100 lying at device y 0.
    EXPECT_DOUBLE_EQ(helper.GetMappingFactor(), 2.0);
    EXPECT_FALSE(helper.IsYAxisIsPositive());
    CDPoint world;
    // x is 40 / 2 = 20. Device y runs down while world y runs up, so y is 100 - 20 / 2 = 90.
    ASSERT_TRUE(helper.DtoW(POINT{40, 20}, &world));
    EXPECT_DOUBLE_EQ(world.x, 20.0);
    EXPECT_DOUBLE_EQ(world.y, 90.0);
    POINT device{};
    EXPECT_TRUE(helper.WtoD(CDPoint(20, 90), &device));
    EXPECT_EQ(device.x, 40);
    EXPECT_EQ(device.y, 20);
    CDRect rect;
    ASSERT_TRUE(helper.DtoW(RECT{0, 0, 40, 20}, &rect));
    // The arguments run top, bottom, left, right, unlike RECT's left, top, right, bottom. Device
    // corners (0, 0) and (40, 20) become top 100, bottom 90, left 0 and right 20.
    EXPECT_EQ(rect, CDRect(100, 90, 0, 20));
    RECT back{};
    EXPECT_TRUE(helper.WtoD(rect, &back));
    EXPECT_EQ(back.right, 40);
    EXPECT_EQ(back.bottom, 20);
}

TEST(ViewHelperCoordinates, ASlantedFigureTurnsWorldPointsBeforeTheView) {
    Host host;
    const DPoint base{0, 0};
    // A quarter turn about the origin takes (1, 0) to (0, 1). The helper given the first point
    // must therefore land on the same pixel as the kernel's view control given the second, which
    // knows nothing of the turn made here.
    host.fig->GetFigInt()->SetSlant(90, &base);
    ASSERT_TRUE(host.fig->GetFigInt()->IsSlant());
    POINT slanted{}, plain{};
    host.helper->WtoD(CDPoint(1, 0), &slanted);
    host.fig->GetViewCtrl()->Translate(host.viewNo, 0.0, 1.0, &plain.x, &plain.y);
    EXPECT_EQ(slanted.x, plain.x);
    EXPECT_EQ(slanted.y, plain.y);
    // Device to world takes no slant.
    CDPoint world;
    // Turning (20, 90) back by the slant would give an x of 90. The expected 20 shows that DtoW is
    // not the inverse of WtoD while the figure is slanted.
    host.helper->DtoW(POINT{40, 20}, &world);
    EXPECT_DOUBLE_EQ(world.x, 20.0);
}

TEST(ViewHelperDescriptor, TheDescriptorIsCopiedWithinItsBoundsAndGivesTheExtent) {
    // The using declarations inherit the constructor and make the protected GetObjectInfo callable
    // from the test.
    struct Helper : CDorritViewHelper {
        using CDorritViewHelper::CDorritViewHelper;
        using CDorritViewHelper::GetObjectInfo;
    } helper(nullptr);
    platform::ui::MemoryClipboard clipboard;
    // Starts at ones so that the zeros expected below prove that GetObjectInfo writes both results
    // even when it returns false.
    SIZE size{1, 1}, offset{1, 1};
    EXPECT_EQ(CDorritViewHelper::GetObjDesc(), nullptr);
    EXPECT_FALSE(helper.GetObjectInfo(nullptr, &size, &offset));
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(offset.cy, 0);

    OBJECTDESCRIPTOR desc{};
    desc.cbSize = 20;  // less than the structure: 52 bytes are taken all the same
    desc.sizel = {5000, 2500};
    desc.pointl = {10, 20};
    std::string block(reinterpret_cast<const char*>(&desc), sizeof desc);
    // The filler brings the block to 752 bytes, more than the 512-byte buffer. Any byte copied
    // past the structure would show up as an 'x'.
    block += std::string(700, 'x');
    clipboard.SetData(CDorritViewHelper::kObjectDescriptorFormat, block, false);
    const OBJECTDESCRIPTOR* got = CDorritViewHelper::GetObjDesc();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->sizel.cx, 5000);
    // Index 52 is past the structure but still inside the process's buffer. The pointer must be
    // used before the next GetObjDesc call, which fills the same buffer again.
    EXPECT_EQ(reinterpret_cast<const char*>(got)[52], 0);  // nothing beyond the 52 bytes
    EXPECT_TRUE(helper.GetObjectInfo(nullptr, &size, &offset));
    EXPECT_EQ(size.cy, 2500);
    EXPECT_EQ(offset.cx, 10);
    // A size beyond the buffer takes 512 bytes; a block shorter than the structure only its own.
    desc.cbSize = 100000;
    // Rewrites the first four bytes, which are cbSize, and leaves the rest of the block and its
    // filler in place.
    std::memcpy(block.data(), &desc, 4);
    clipboard.SetData(CDorritViewHelper::kObjectDescriptorFormat, block, false);
    EXPECT_EQ(reinterpret_cast<const char*>(CDorritViewHelper::GetObjDesc())[511], 'x');
    // 24 bytes end just before sizel: 4 for cbSize, 16 for clsid and 4 for dwDrawAspect. The
    // previous call had put 5000 into that place of the shared buffer, so reading 0 shows that old
    // contents do not shine through a short block.
    clipboard.SetData(CDorritViewHelper::kObjectDescriptorFormat, block.substr(0, 24), false);
    EXPECT_EQ(CDorritViewHelper::GetObjDesc()->sizel.cx, 0);
    EXPECT_EQ(CDorritViewHelper::GetObjDesc()->dwDrawAspect, desc.dwDrawAspect);
}

// ---- Placement and sizing ----

class Placement : public ::testing::Test {
protected:
    // The order of these members matters: they are initialised from top to bottom, the client
    // comes from the host and the item reference from the client. The client is a plain pointer
    // that the fixture does not delete.
    Host host;
    HostItem* client = host.NewItem(0, 0);
    CQoCntrItem& item = *client->Item();
};

TEST_F(Placement, ServerExtentsSetTheWorldSize) {
    struct Case {
        const char* what;
        int extentX, extentY;   // the server's extent now
        CSize32 base;           // the item's base before
        CDSize size;            // its world size before
        bool inPlace;
        CDSize wantSize;
        CSize32 wantBase;
    };
    // A hundred extent units make one world unit, so 5000 by 2500 gives 50 by 25. With a base
    // already set, the size is scaled by new over old extent on each axis: 40 * 4000 / 2000 = 80
    // and 20 * 1000 / 1000 = 20. In place, just the base follows the server.
    const Case cases[] = {
        {"zero extent, no base", 0, 0, {}, {}, false, {50, 50}, {5000, 5000}},
        {"first extent", 5000, 2500, {}, {}, false, {50, 25}, {5000, 2500}},
        {"wider extent rescales", 4000, 1000, {2000, 1000}, {40, 20}, false, {80, 20}, {4000, 1000}},
        {"in place the size stays", 4000, 1000, {2000, 1000}, {40, 20}, true, {40, 20}, {4000, 1000}},
    };
    for (const Case& c : cases) {
        client->SetStaticPicture(cntr_testing::SmallEmf(), c.extentX, c.extentY);
        // Size and base are written straight to the fields, so that a row starts from its own
        // values and not from what the row before left.
        item.m_sizeContent = c.size;
        item.m_sizeBaseContent = c.base;
        if (c.inPlace) client->Activate(host.view, COleClientItem::activeState);
        EXPECT_TRUE(item.UpdateFromServerExtent()) << c.what;
        EXPECT_EQ(item.GetSize(), c.wantSize) << c.what;
        EXPECT_EQ(item.GetBaseSize(), c.wantBase) << c.what;
        // Ends the activation of the in-place row, so that the check after the loop runs on an
        // inactive item.
        client->Deactivate();
    }
    // The same extent again changes nothing.
    EXPECT_FALSE(item.UpdateFromServerExtent());
    // A zero extent of an item active in a known view: 10000 / factor on both axes.
    client->SetStaticPicture(cntr_testing::SmallEmf(), 0, 0);
    // The last row left a base of 4000 by 1000. Clearing it brings back the state without a base,
    // this time with the item active.
    item.m_sizeBaseContent = {};
    client->Activate(host.view, COleClientItem::activeState);
    EXPECT_TRUE(item.UpdateFromServerExtent());
    EXPECT_EQ(item.GetBaseSize(), (CSize32{5000, 5000}));
}

TEST_F(Placement, PaperSizeDisplayDividesByScaleAndUnit) {
    struct PaperSize : CQoUserProperty {
        bool IsDispAttrPaperSize() const override { return true; }
    } property;
    // The property is a local object reached through a process-wide pointer, so it has to be
    // unregistered before this scope ends. Here 5000 gives 50 units as usual, then 50 / (100 * 1)
    // = 0.5.
    qoSetUserProperty(&property);
    host.fig->GetFigInt()->RefFigCtrl()->Info.FigScale = 100;
    host.fig->GetFigInt()->RefFigCtrl()->Info.Unit = 1;
    client->SetStaticPicture(cntr_testing::SmallEmf(), 5000, 2500);
    EXPECT_TRUE(item.UpdateFromServerExtent());
    qoSetUserProperty(nullptr);
    EXPECT_DOUBLE_EQ(item.GetSize().cx, 0.5);
    EXPECT_DOUBLE_EQ(item.GetSize().cy, 0.25);
}

TEST_F(Placement, RectanglesInWorldAndDeviceUnits) {
    // The left edge given, 30, is kept as the position, and the width is the absolute difference
    // of 30 and 10. The rectangle read back therefore reaches from 30 to 50 and not from 10 to 30.
    item.SetRect(CDRect(90, 70, 30, 10));  // left beyond right
    EXPECT_EQ(item.GetPosition().x, 30.0);
    EXPECT_EQ(item.GetPosition().y, 90.0);
    EXPECT_EQ(item.GetSize(), CDSize(20, 20));
    EXPECT_EQ(item.GetRect(), CDRect(90, 70, 30, 50));

    // Left is 30 * 2 = 60 and top is (100 - 90) * 2 = 20; the 20 by 20 size adds 40 pixels on both
    // axes.
    const RECT image = item.GetImageRect(host.helper.get());
    EXPECT_EQ(image.left, 60);
    EXPECT_EQ(image.top, 20);
    EXPECT_EQ(image.right, 100);
    EXPECT_EQ(image.bottom, 60);
    EXPECT_EQ(item.GetImageSize(nullptr), CSize32{});
    const RECT none = item.GetImageRect(static_cast<const CDorritViewHelper*>(nullptr));
    EXPECT_EQ(none.right - none.left, 0);

    // A view whose y axis points up gives the bottom above the top.
    host.fig->GetViewCtrl()->GetView(host.viewNo)->SetDrawFlag(CQoView::kDrawYUp, 1);
    const RECT up = item.GetImageRect(host.helper.get());
    EXPECT_LT(up.bottom, up.top);
    // The flag has to go back before the checks below, whose device numbers assume y running down.
    host.fig->GetViewCtrl()->GetView(host.viewNo)->SetDrawFlag(CQoView::kDrawYUp, 0);

    // The base extent in pixels: HIMETRIC hundredths of a millimetre times the factor.
    item.SetBaseSize({2000, 1000});
    // 2000 hundredths are 20 units, times 2 gives 40 pixels. The base rectangle starts at the
    // item's own corner (60, 20), hence its bottom at 40.
    EXPECT_EQ(item.GetImageBaseSize(host.helper.get()), (CSize32{40, 20}));
    const RECT base = item.GetImageBaseRect(host.helper.get());
    EXPECT_EQ(base.left, 60);
    EXPECT_EQ(base.bottom, 40);
    EXPECT_EQ(item.GetImageBaseSize(nullptr), CSize32{});

    // The position again comes from the given left and top: 100 / 2 = 50 and 100 - 40 / 2 = 80.
    // The size is the absolute differences, 80 and 20 pixels, halved.
    item.SetRect(RECT{100, 40, 20, 20}, host.helper.get());  // device form, right before left
    EXPECT_EQ(item.GetPosition().x, 50.0);
    EXPECT_EQ(item.GetPosition().y, 80.0);
    EXPECT_EQ(item.GetSize(), CDSize(40, 10));
}

TEST_F(Placement, InPlaceSizesKeepTheBaseAtAHundredTimesTheWorldSize) {
    client->Activate(host.view, COleClientItem::activeUIState);
    // A hundred times the size is 1234.5 by 678.9, and the fractions are cut off, not rounded.
    // Once the item is inactive, SetSize leaves the base alone, as the last check shows.
    item.SetSize(CDSize(12.345, 6.789));
    EXPECT_EQ(item.GetBaseSize(), (CSize32{1234, 678}));
    client->Deactivate();
    item.SetSize(CDSize(1, 1));
    EXPECT_EQ(item.GetBaseSize(), (CSize32{1234, 678}));
}

TEST_F(Placement, ANewItemStandsTenMillimetresFromTheCornerAt210Pixels) {
    item.SetInitialPosition(host.helper.get());
    EXPECT_DOUBLE_EQ(item.GetPosition().x, 19.0);  // 38 pixels: 10 mm at 96 dpi
    EXPECT_DOUBLE_EQ(item.GetPosition().y, 81.0);
    // 210 pixels at two to the unit are 105 world units, and the base is set to the same 105.
    item.SetInitialSize(host.helper.get());
    EXPECT_EQ(item.GetSize(), CDSize(105, 105));
    EXPECT_EQ(item.GetBaseSize(), (CSize32{105, 105}));
}

TEST_F(Placement, MovingInPlaceAsksTheItemForItsPositionAgain) {
    item.SetRect(CDRect(90, 70, 10, 50));
    client->Activate(host.view, COleClientItem::activeState);
    // Drops whatever hints came before, so that the count below covers Move alone.
    host.view->hints.clear();
    // The document's views hear of the item before and after the move.
    item.Move(RECT{100, 40, 140, 60}, nullptr);
    EXPECT_EQ(item.GetPosition().x, 50.0);
    EXPECT_EQ(item.GetPosition().y, 80.0);
    EXPECT_EQ(host.view->hints.size(), 2u);
    EXPECT_EQ(host.view->hints.front().hint, kHintItemChanged);
    EXPECT_EQ(host.view->hints.front().object, &item);
    RECT asked{};
    item.OnGetItemPosition(asked, host.view);
    EXPECT_EQ(asked.left, 100);
    // The move also resizes: 20 pixels high is 10 units, so the bottom is 40 + 20 = 60. With the
    // old height of 20 units it would be 80.
    EXPECT_EQ(asked.bottom, 60);
}

TEST_F(Placement, AChangedInPlaceRectangleMarksTheDocumentOnlyWhenItMoved) {
    client->SetStaticPicture(cntr_testing::SmallEmf(), 3000, 1500);
    item.SetRect(CDRect(90, 70, 10, 50));
    const RECT same = item.GetImageRect(host.helper.get());
    // Clears any mark left by the setup, so that the flag afterwards tells what
    // OnChangeItemPosition did. The unchanged rectangle still returns true; the return value does
    // not say whether the item moved.
    host.doc->SetModifiedFlag(false);
    EXPECT_TRUE(item.OnChangeItemPosition(same, host.view));
    EXPECT_FALSE(host.doc->IsModified());
    EXPECT_TRUE(item.OnChangeItemPosition(RECT{0, 0, 60, 30}, host.view));
    EXPECT_TRUE(host.doc->IsModified());
    // 60 by 30 pixels are 30 by 15 units, which agrees with the server extent of 3000 by 1500 set
    // at the start.
    EXPECT_EQ(item.GetSize(), CDSize(30, 15));
    EXPECT_EQ(item.GetBaseSize(), (CSize32{3000, 1500}));
    EXPECT_FALSE(item.OnChangeItemPosition(same, nullptr));  // no in-place view, no helper
}

}  // namespace
