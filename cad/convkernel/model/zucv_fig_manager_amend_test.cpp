// The figure manager's overlap amendment through the SXF checker and its messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_test_items.h"
#include "cad/convkernel/sxfattr/zucv_sxf_checker.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/convert/qo_converter_testing.h"
#include "cad/kernel/dtb/dtb_record_object.h"

namespace {

// Checks DoAmend on figures built in memory, with a test item registered on the shared checker
// standing in for the real line check. The logging sync shows the messages, and this count of live
// line records shows what was deleted. It reads five numbers past the record count and passes over
// unreadable or deleted records.
int LiveLines(CZuCvFig& fig, int dtb) {
    int n = 0;
    for (std::uint32_t no = 1; no <= static_cast<std::uint32_t>(fig.GetDtbCtrl()->GetRecordCount(dtb)) + 5; ++no) {
        CQoDtbRecord rec;
        if (fig.GetDtbCtrl()->Read(dtb, no, &rec) >= 0 && rec.IsDelete() == 0 && rec.IsLineType() != 0) ++n;
    }
    return n;
}

TEST(ZuCvFigManagerAmend, DuplicatesAreAmendedAndReported) {
    CZuCvFigManager& manager = GetZuCvFigManager();
    GetZuCvSXFChecker()->SetSxfCheckRuntime(3, VT_RUNTIME_CLASS(TestLineCheckerItem));

    CZuCvFig fig;
    const int dtb = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    const LinAttr attr{1, 3, 1, 0, 0, 0};
    fig.GetDtbCtrl()->Write(dtb, 0, DtLine{{0, 0}, {4, 2}}, attr);
    // The second line equals the first and the third starts elsewhere, so there is one overlap and
    // two of the three lines stay.
    fig.GetDtbCtrl()->Write(dtb, 0, DtLine{{0, 0}, {4, 2}}, attr);
    fig.GetDtbCtrl()->Write(dtb, 0, DtLine{{1, 0}, {4, 2}}, attr);
    cad::convert::testing::LogSyncUI log;
    EXPECT_EQ(manager.DoAmend(&fig, &log), 1);
    EXPECT_EQ(LiveLines(fig, dtb), 2);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"1個の重複箇所が見つかりました。", "修正が完了しました。"}));

    // A second run over the amended figure takes the branch without overlaps, which also counts as
    // success.
    cad::convert::testing::LogSyncUI again;
    EXPECT_EQ(manager.DoAmend(&fig, &again), 1);
    EXPECT_EQ(again.lines, (std::vector<std::string>{"重複箇所はありませんでした。"}));

    // Both null cases return before any progress or message.
    EXPECT_EQ(manager.DoAmend(&fig, nullptr), 0);
    EXPECT_EQ(manager.DoAmend(nullptr, &again), 0);
}

// A cancel during the check fails the amendment: nothing is reported, nothing deleted,
// and the progress is taken down.
TEST(ZuCvFigManagerAmend, CancelledCheckAmendsNothing) {
    // IsCancel answers 1 from the first question on, and HideProgress counts its calls.
    struct Cancelling : cad::convert::testing::LogSyncUI {
        int hidden = 0;
        int IsCancel() override { return 1; }
        int HideProgress() override { return ++hidden; }
    } cancel;
    GetZuCvSXFChecker()->SetSxfCheckRuntime(3, VT_RUNTIME_CLASS(TestLineCheckerItem));
    CZuCvFig fig;
    const int dtb = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    const LinAttr attr{1, 3, 1, 0, 0, 0};
    fig.GetDtbCtrl()->Write(dtb, 0, DtLine{{0, 0}, {4, 2}}, attr);
    fig.GetDtbCtrl()->Write(dtb, 0, DtLine{{0, 0}, {4, 2}}, attr);
    EXPECT_EQ(GetZuCvFigManager().DoAmend(&fig, &cancel), 0);
    // Both equal lines are still live.
    EXPECT_EQ(LiveLines(fig, dtb), 2);
    EXPECT_TRUE(cancel.lines.empty());
    EXPECT_EQ(cancel.hidden, 1);
}

}  // namespace
