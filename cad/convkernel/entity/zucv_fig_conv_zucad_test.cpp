// The figure converter of the own older CAD format on drawings generated as such a load
// leaves them: the old blocks, a first layer "ZUCAD", grid display on, black and white lines.
#include "cad/convkernel/entity/zucv_fig_conv_zucad.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

namespace {

class OldFormatConverter : public CZuCvCustomFigConvZuCad {
public:
    // The base constructor registers the converter and the base destructor leaves it registered.
    // Without this call the manager would keep a pointer to a destroyed test object.
    ~OldFormatConverter() override { GetZuCvFigConvManager()->RemoveFigConverter(this); }
};

// An old-format drawing as the format's reader hands it over.
// The frame-data block's last word says whether a frame is drawn.
std::unique_ptr<CQoFig> MakeOldDrawing(std::int32_t version, bool withFrame) {
    std::unique_ptr<CQoFig> fig(static_cast<CQoFig*>(VT_RUNTIME_CLASS(CQoFig)->CreateObject()));
    fig->SetPathName("C:/old/site.GHT");
    auto* blocks = ZuCvCast<CZuCvExtraDataCtrl>(fig->GetExtraDataCtrl());
    blocks->SetZuCvExtraData("ZUFileVersion", &version, sizeof version);
    // Every word has a different value, so a mixed-up margin shows in the checks. The leading 99
    // must not turn up in any of them.
    const std::int32_t words[6] = {99, 11, 12, 13, 14, withFrame ? 1 : 0};
    blocks->SetZuCvExtraData("ZUCADFrameData", words, sizeof words);
    CQoLayerCtrl& layers = *fig->GetLayerCtrl();
    // Clears the layers the new figure came with, so that "ZUCAD" is at index 0 and the later
    // count of 2 holds.
    layers.Remove(-1);
    CQoLayer first, second;
    first.SetName("ZUCAD");
    second.SetName("ZUCAD2");
    layers.Add(first, 1);
    layers.Add(second, 2);
    tagDtGrid grid{};
    // Both bits are set so that the test can see the conversion clear 4 and keep 1.
    grid.Attr = 4 | 1;
    fig->GetFigInt()->SetGridInfo(&grid);
    CQoDtbCtrl& ctrl = *fig->GetDtbCtrl();
    const int standard = ctrl.FindName("STANDARD DTB");
    // Records hold the colour as one more than the number these functions return, hence the + 1
    // here and in the expected values. Black is written first, white second.
    for (int colour : {GetBlackNo(fig.get()) + 1, GetWhiteNo(fig.get()) + 1})
        ctrl.Write(standard, 1, DtLine{{0, 0}, {10, 5}}, LinAttr{1, static_cast<std::uint16_t>(colour), 1, 0, 0, 0});
    return fig;
}

std::vector<int> StandardColors(CQoFig& fig) {
    std::vector<int> out;
    CQoDtbCtrl& ctrl = *fig.GetDtbCtrl();
    // The callback captures nothing, so the address of the result vector travels through the
    // loop's data argument. Returning 0 lets the loop go on to the next record.
    ctrl.LoopRead(
        ctrl.FindName("STANDARD DTB"), 0x100,
        [](std::uint32_t, CQoDtbRecord* rec, long data) {
            if (rec->GetLayNo() == 1) reinterpret_cast<std::vector<int>*>(data)->push_back(rec->GetColorNo());
            return 0;
        },
        reinterpret_cast<long>(&out));
    return out;
}

TEST(ZuCvCustomFigConvZuCad, AcceptsOldVersionsOnly) {
    OldFormatConverter conv;
    struct Case {
        std::int32_t version;
        int want;
    };
    // 300 is the last version accepted and 301 the first refused.
    for (const Case c : {Case{300, 1}, Case{301, 0}, Case{1, 1}}) {
        auto fig = MakeOldDrawing(c.version, false);
        EXPECT_EQ(conv.CanConvert(*fig, nullptr), c.want) << c.version;
    }
    // A fresh converter figure has no version block, which must count as a refusal.
    CZuCvFig plain;
    EXPECT_EQ(conv.CanConvert(plain, nullptr), 0);
    EXPECT_EQ(conv.GetFileExtString(), ".GHT");
}

TEST(ZuCvCustomFigConvZuCad, OldDrawingBecomesAReadOnlyConverterDrawing) {
    OldFormatConverter conv;
    for (const bool withFrame : {true, false}) {
        auto fig = MakeOldDrawing(300, withFrame);
        ASSERT_NE(ZuCvFig(fig.get()), nullptr);
        EXPECT_EQ(conv.DoLoadConvert(*fig), 1);
        CZuCvFig& out = *ZuCvFig(fig.get());
        EXPECT_NE(fig->IsReadOnly(), 0);
        CZuCvExtraDataCtrl& blocks = *out.GetZuCvExtraDataCtrl();
        EXPECT_NE(blocks.IsZuCvHeaderDataExist(), 0);
        // The copy back has dropped the old version block, so CanConvert would now refuse this
        // figure and it cannot be converted a second time.
        EXPECT_EQ(blocks.GetZuCadFileVersionData(), nullptr);
        ZuCvFrameLineData frame{};
        blocks.GetZuCvFrameDataEx()->GetFrameInfo(&frame);
        // The version is expected with and without a frame, while the margins are 0 when no frame
        // is drawn.
        EXPECT_EQ(frame.Version, 10001);
        EXPECT_EQ(frame.Left, withFrame ? 13 : 0);
        EXPECT_EQ(frame.Right, withFrame ? 14 : 0);
        EXPECT_EQ(frame.Top, withFrame ? 11 : 0);
        EXPECT_EQ(frame.Bottom, withFrame ? 12 : 0);
        EXPECT_EQ(frame.FrameSet, withFrame ? 1 : 0);
        ASSERT_EQ(fig->GetLayerCtrl()->GetCount(), 2);
        EXPECT_STREQ(fig->GetLayerCtrl()->GetAt(0)->GetName(), ZuCvString(16038));
        // This name starts with the same letters as the renamed one and must stay as it is.
        EXPECT_STREQ(fig->GetLayerCtrl()->GetAt(1)->GetName(), "ZUCAD2");
        tagDtGrid grid{};
        fig->GetFigInt()->GetGridInfo(&grid);
        EXPECT_EQ(grid.Attr, 1);
        // The order is reversed against MakeOldDrawing: the line written in black now reads white,
        // and the other way round.
        EXPECT_EQ(StandardColors(*fig), (std::vector<int>{GetWhiteNo(fig.get()) + 1, GetBlackNo(fig.get()) + 1}));
        EXPECT_STREQ(out.GetSummaryName(), "site");
    }
    // The dispatcher of a load finds it for an old drawing.
    auto fig = MakeOldDrawing(300, true);
    // conv is still alive and therefore still registered, which lets the dispatcher find a
    // converter. The dispatcher itself does not register, since it derives from the class above
    // the registering one.
    CZuCvFigConverter dispatcher(1);
    EXPECT_EQ(dispatcher.DoLoadConvert(*fig), 1);
    EXPECT_NE(fig->IsReadOnly(), 0);
}

}  // namespace
