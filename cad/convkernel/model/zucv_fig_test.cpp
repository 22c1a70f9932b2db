// A new drawing: its blocks through the figure file, the set-up run twice, the frame
// record, the gray display and the drawing's names.
#include "cad/convkernel/model/zucv_fig.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_frame_rec.h"
#include "platform/files/test_folder.h"
#include "cad/convkernel/base/text_conv.h"
#include "platform/mfc/archive_testing.h"

namespace {

using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;

// Copies the named block out of the drawing's extra data. A missing block gives an empty result,
// so comparing with a non-empty expected value also proves that the block exists.
Bytes Block(CZuCvFig& fig, const char* name) {
    CZuCvExtraData* block = fig.GetZuCvExtraDataCtrl()->GetZuCvData(name);
    return block != nullptr ? Bytes(block->Bytes(), block->Bytes() + block->Size()) : Bytes();
}

// Counts the frame records of the "STANDARD DTB" paper alone. Record numbers start at 1 and the
// last one equals the record count, hence the inclusive loop. Deleted records still take up a
// number, so they are filtered out rather than assumed gone.
int FrameRecords(CZuCvFig& fig) {
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int paper = ctrl->FindName("STANDARD DTB");
    int n = 0;
    for (long i = 1; i <= ctrl->GetRecordCount(paper); ++i) {
        CZuCvRecord rec;
        // The read is tested first, so a record that failed to load is never asked about its
        // state; a negative result is the failure.
        if (ctrl->Read(paper, static_cast<std::uint32_t>(i), &rec) >= 0 && !rec.IsDelete() && rec.IsZuCvFrameRec()) ++n;
    }
    return n;
}

TEST(ZuCvFig, ANewDrawingsBlocksThroughTheFigureFile) {
    platform::files::TestFolder folder("zucv-fig");
    const std::string path = folder.path() + "/new.qvx";
    Bytes paperInfo;
    {
        CZuCvFig fig;
        EXPECT_EQ(fig.InitZuCvFig(), 1);
        // A second set-up has to succeed without adding anything. The two counts below are taken
        // after both runs, so doubled styles or a second frame record would show there.
        EXPECT_EQ(fig.InitZuCvFig(), 1);
        EXPECT_EQ(fig.GetZuCvCharStyleCtrl()->GetCount(), 9);
        EXPECT_EQ(FrameRecords(fig), 1);
        // The sheet info is compared as 318 raw bytes, and copied because fig is destroyed at the
        // end of this scope, before the file is loaded again.
        const auto* p = reinterpret_cast<const std::uint8_t*>(ZuCvSheetCtrl(&fig)->GetLayoutPaper()->GetSheetInfo());
        paperInfo.assign(p, p + 318);
        ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
    }
    CZuCvFig back;
    ASSERT_EQ(back.Load(path.c_str(), 0, 1), 1);
    // The bytes are little-endian, 0x000557B2; the resize then pads them with 64 zero bytes to the
    // full 68.
    Bytes header = HexBytes("b2 57 05 00");  // 350130
    header.resize(68, 0);
    EXPECT_EQ(Block(back, "ZUCVFileHeader"), header);
    // A missing block would come back empty and fail here, so an all-zero block must still be
    // written to the file.
    EXPECT_EQ(Block(back, "ZuCvGrayDispData"), Bytes(36, 0));
    EXPECT_EQ(back.IsGrayDisp(), 0);
    const auto* p = reinterpret_cast<const std::uint8_t*>(ZuCvSheetCtrl(&back)->GetLayoutPaper()->GetSheetInfo());
    EXPECT_EQ(Bytes(p, p + 318), paperInfo);
    EXPECT_EQ(FrameRecords(back), 1);
    EXPECT_STREQ(back.GetZuCvCharStyleCtrl()->GetActive()->GetName(), "文字高[5.0]");
    EXPECT_STREQ(back.GetZuCvCharStyleCtrl()->GetDimActive()->GetName(), "文字高[3.5]");
    EXPECT_EQ(back.DeInitZuCvFig(), 1);
    // Unlike the set-up, the teardown reports a repeated call with 0.
    EXPECT_EQ(back.DeInitZuCvFig(), 0);
}

TEST(ZuCvFig, FrameRecordAndGrayDisplay) {
    CZuCvFig fig;
    CZuCvFrameRec rec;
    // This call must run while the drawing has no frame record yet: an argument of 0 then gives
    // nothing, whereas 1 in the next call still fills rec.
    EXPECT_EQ(fig.GetFrameRecordEx(&rec, 0), 0);
    EXPECT_EQ(fig.GetFrameRecordEx(&rec, 1), 1);
    EXPECT_EQ(rec.IsZuCvFrameRec(), 1);
    EXPECT_EQ(rec.GetLayNo(), 0xFFFFu);
    EXPECT_EQ(fig.MakeFrameData(), 1);
    // Exactly one record may exist here, after both the call with 1 and MakeFrameData.
    EXPECT_EQ(FrameRecords(fig), 1);
    fig.DeleteFrameRecord();
    EXPECT_EQ(FrameRecords(fig), 0);
    // A value other than 1 shows that the setting is kept as given and not reduced to a yes or no.
    fig.SetGrayDisp(5);
    EXPECT_EQ(fig.IsGrayDisp(), 5);
}

// A native drawing's made-up name replaces the path text alone: the lock held on the
// drawing's file stays.
TEST(ZuCvFig, AMadeUpNameKeepsTheLockOnTheDrawingsFile) {
    platform::files::TestFolder folder("zucv-fig-lock");
    const std::string path = folder.path() + "/locked.qvx";
    { std::FILE* f = std::fopen(path.c_str(), "wb"); ASSERT_NE(f, nullptr); std::fputs("x", f); std::fclose(f); }
    CZuCvFig fig;
    fig.SetPathName(path.c_str());
    ASSERT_EQ(fig.SetLock(1), 1);
    ASSERT_EQ(fig.IsLocked(), 1);
    fig.SetSummaryName("概要");
    fig.SetZuCvPathName(path.c_str(), nullptr);
    EXPECT_STREQ(fig.GetPathName(), "1:\\概要");
    EXPECT_EQ(fig.IsLocked(), 1);
    // Released by hand while the folder still exists; fig is declared after folder, so it is also
    // destroyed before it.
    fig.SetLock(0);
}

TEST(ZuCvFig, Names) {
    CZuCvFig fig;
    fig.SetPathName("keep");
    EXPECT_EQ(fig.IsZuCvNativeFig(), 1);
    // A native drawing without a summary name keeps the kernel path.
    fig.SetZuCvPathName("/data/a.qvx", nullptr);
    EXPECT_STREQ(fig.GetZuCvPathName(), "/data/a.qvx");
    EXPECT_STREQ(fig.GetPathName(), "keep");
    fig.SetSummaryName("概要");
    // The call is the same as the earlier one, so the changed path can only come from the summary
    // name set in between.
    fig.SetZuCvPathName("/data/a.qvx", nullptr);
    EXPECT_STREQ(fig.GetPathName(), "1:\\概要");
    EXPECT_STREQ(fig.GetSummaryName(), "概要");
    // The part after the first backslash becomes a valid file name; "表" ends in 0x5C.
    EXPECT_EQ(CZuCvFig::ExchangeFigName("1:\\a/b").str(), "1:\\" + std::string(GetValidFileName("a/b")));
    // In Shift-JIS this character is the bytes 95 5C. A bytewise search would split inside it and
    // hand the real backslash to the name conversion.
    EXPECT_EQ(CZuCvFig::ExchangeFigName("表\\x").str(), "表\\x");
}

}  // namespace

namespace {

TEST(ZuCvFig, ANewDrawingStartsFromTheBuiltTemplate) {
    // Stops the test with the path in the message, since both drawings below depend on this file.
    ASSERT_TRUE(CQoPathString(CZuCvFig::GetZuCvTemplatePath()).IsFileExist()) << CZuCvFig::GetZuCvTemplatePath().str();
    CZuCvFig fig;
    ASSERT_EQ(fig.LoadZuCvTemplate(), 1);
    EXPECT_STREQ(fig.GetFigInt()->RefFigInfo()->TemplateName, "Template.ztpl");
    CZuCvFig fresh;
    fresh.InitZuCvFig();
    EXPECT_STREQ(fresh.GetFigInt()->RefFigInfo()->TemplateName, "Template.ztpl");
}

}  // namespace
