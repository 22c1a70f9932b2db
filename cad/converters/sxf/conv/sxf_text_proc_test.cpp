// The SXF text process: which records it takes, the SXF values put back into an unchanged
// text, and the binding dropped from a changed one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "cad/converters/sxf/conv/sxf_codes.h"
#include "cad/converters/sxf/conv/sxf_text_proc.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_font_style.h"

namespace {

// A text of the figure bound to the process with the SXF values, its box measured as it
// stands (or, with `changed`, a box it no longer has), read back from the database.
CQoDtbRecord BoundText(CQoFig& fig, const char* string, int font, int vertical, const double sxf[5], bool changed,
                       std::uint32_t bytes = 72) {
    CQoDtbRecord r;
    r.SetEtype(kEtypeChar);
    DtbRecChar* c = r.RefDtbRecChar();
    c->Info.Height = 3;
    c->Info.Width = 2;
    c->Info.Attr.FontNo = static_cast<std::uint8_t>(font);
    c->Info.Attr.Option = static_cast<std::uint8_t>(vertical);
    r.SetDtCharString(string);
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int no = ctrl->FindName("STANDARD DTB");
    const long n = ctrl->Write(no, r);
    CQoDtbRecord stored;
    ctrl->Read(no, static_cast<std::uint32_t>(n), &stored);
    DPoint box{};
    CQoSfcConv::MeasureTextExtent(&stored, stored.RefDtbRecChar(), string, &box, 0);
    double values[9] = {sxf[0], sxf[1], sxf[2], sxf[3], sxf[4], box.x + (changed ? 1 : 0), box.y, 0, 0};
    stored.SetEntityProc(CQoSfcTextProc::kName, values, bytes);
    return stored;
}

TEST(SfcTextProc, RegisteredAndTakesOnlyBoundTexts) {
    EXPECT_NE(qoGetFigManager().GetEntityProc("CQoSfcTextProc"), nullptr);
    CQoFig fig{-1, DefaultFigServices()};
    const double sxf[5] = {7, 10, 30, 15, 1};
    CQoDtbRecord shortAttr = BoundText(fig, "AB", 0, 0, sxf, false, 71);
    EXPECT_EQ(CQoSfcTextProc::IsSfcText(&shortAttr), 0);
    EXPECT_EQ(CQoSfcTextProc::GetSfcTextAttr(&shortAttr), nullptr);
    CQoSfcTextProc proc;
    EXPECT_EQ(proc.TranslateRecord(&shortAttr), 1);
    EXPECT_EQ(shortAttr.RefDtbRecChar()->Info.Width, 2.0);
    EXPECT_STREQ(shortAttr.GetEntityProcName(), CQoSfcTextProc::kName);  // untouched
}

TEST(SfcTextProc, UnchangedTextsTakeTheirSxfValuesBack) {
    CQoFig fig{-1, DefaultFigServices()};
    CQoFontStyle horizontal;
    horizontal.SetName("h");
    horizontal.SetFaceName("IPAGothic");
    const int h = fig.GetFontStyleCtrl()->Add(horizontal, -1);
    ASSERT_GE(h, 0);
    CQoFontStyle vertical;
    vertical.SetName("v");
    vertical.SetFaceName("@IPAGothic");
    const int verticalNo = fig.GetFontStyleCtrl()->Add(vertical, -1);
    ASSERT_GE(verticalNo, 0);
    struct Case {
        const char* text;
        int font, vertical;
        double sxf[5];
        bool changed;
        double width, height;
    };
    const Case cases[] = {
        // (10 - 1) / 2 bytes; the height as given.
        {"AB", h, 0, {7, 10, 30, 15, 1}, false, 4.5, 7},
        // Vertical in a vertical font: (10 - 2) / 4 bytes high, the width as given.
        {"日本", verticalNo, 1, {10, 6, 0, 0, 2}, false, 6, 2},
        // Vertical in a horizontal font: half the width, (10 - 2) / 2 characters high.
        {"日本", h, 1, {10, 6, 0, 0, 2}, false, 3, 4},
        // A changed text keeps its values.
        {"AB", h, 0, {7, 10, 30, 15, 1}, true, 2, 3},
    };
    CQoSfcTextProc proc;
    for (const Case& c : cases) {
        CQoDtbRecord r = BoundText(fig, c.text, c.font, c.vertical, c.sxf, c.changed);
        ASSERT_EQ(CQoSfcTextProc::IsSfcText(&r), 1) << c.text;
        EXPECT_EQ(proc.TranslateRecord(&r), 1);
        const ChrInfo& info = r.RefDtbRecChar()->Info;
        EXPECT_DOUBLE_EQ(info.Width, c.width) << c.text << c.changed;
        EXPECT_DOUBLE_EQ(info.Height, c.height) << c.text << c.changed;
        if (!c.changed) { EXPECT_DOUBLE_EQ(info.Slope, c.sxf[2]); }
        EXPECT_EQ(CQoSfcTextProc::IsSfcText(&r), 0);  // the binding is gone in every case
    }
    // An empty text has no size to share: it keeps its values and loses the binding.
    {
        CQoDtbRecord empty = BoundText(fig, "", h, 0, cases[0].sxf, false);
        ASSERT_EQ(CQoSfcTextProc::IsSfcText(&empty), 1);
        EXPECT_EQ(proc.TranslateRecord(&empty), 1);
        EXPECT_TRUE(std::isfinite(empty.RefDtbRecChar()->Info.Width));
        EXPECT_EQ(empty.RefDtbRecChar()->Info.Width, 2.0);
        EXPECT_EQ(CQoSfcTextProc::IsSfcText(&empty), 0);
    }
    // An update drops the stored values.
    const double sxf[5] = {7, 10, 30, 15, 1};
    CQoDtbRecord r = BoundText(fig, "AB", 0, 0, sxf, false);
    EXPECT_EQ(proc.DtbUpdate(&r), 1);
    EXPECT_EQ(r.GetExAttrSize(), 0u);
}

}  // namespace
