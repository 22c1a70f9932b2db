// The text record: its initial data through the figure file, and the width arrangement's
// refusals.
#include "cad/converters/records/zucv_char_rec.h"

#include <gtest/gtest.h>

#include "cad/converters/records/records_testing.h"
#include "cad/kernel/dtb/qo_arrange_param.h"

namespace {

using records_testing::Bytes;
using records_testing::ExAttrBytes;

CZuCvCharRec Text(const char* string) {
    CZuCvCharRec rec;
    rec.InitZuCvRecord();
    const DPoint base{10, 20};
    ChrInfo info{};
    info.Height = 5;
    info.Width = 0;
    rec.SetDtChar(&base, &info, 3);
    if (string != nullptr) rec.SetDtCharString(string);
    return rec;
}

TEST(ZuCvCharRec, InitialDataThroughTheFigureFile) {
    CZuCvCharRec rec = Text("測点No.1");
    EXPECT_EQ(rec.GetEtype(), kEtypeChar);
    EXPECT_EQ(rec.GetZuCvDataType(), 7);
    EXPECT_EQ(rec.IsZuCvCharRec(), 1);
    EXPECT_EQ(rec.GetControlCount(), 5);
    EXPECT_EQ(rec.GetCondition() & 0x80000040u, 0x80000040u);
    EXPECT_EQ(ExAttrBytes(rec), Bytes(1, 0));
    records_testing::ThroughFigureFile(rec, [](CZuCvRecord& back) {
        CZuCvCharRec text(back);
        EXPECT_EQ(text.IsZuCvCharRec(), 1);
        EXPECT_EQ(text.GetZuCvDataType(), 7);
        CString s;
        text.GetDtCharString(s);
        EXPECT_EQ(s.str(), "測点No.1");
    });

    CZuCvRecord line;
    const DtLine l{{0, 0}, {1, 0}};
    line.SetDtLine(&l);
    line.SetEntityProc("CZuCvLineEntityProc", "x", 1);
    EXPECT_EQ(CZuCvCharRec(line).IsZuCvCharRec(), 0);
    EXPECT_EQ(CZuCvCharRec(line).SetInitRecData(), 0);
}

TEST(ZuCvCharRec, WidthArrangementRefusals) {
    ArrangeParam place{};
    place.Zoom = {1, 1};
    CZuCvCharRec empty = Text(nullptr);
    EXPECT_EQ(empty.SetOffsetAttr(0, 1, 40, &place), 0);
    // Without a placement the figure's active sheet gives it; a record outside any
    // figure has none, and keeps its text as it was.
    CZuCvCharRec text = Text("ABC");
    EXPECT_EQ(text.SetOffsetAttr(0, 1, 40, nullptr), 0);
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    text.GetDtChar(&base, &info, &style);
    EXPECT_EQ(base.x, 10);
    EXPECT_EQ(info.Width, 0);
    EXPECT_EQ(text.SetOffsetAttr(0, 1, 40, &place), 1);
    text.GetDtChar(&base, &info, &style);
    EXPECT_EQ(style, 3);  // the style is kept

    CZuCvCharCtrl ctrl;
    EXPECT_EQ(ctrl.GetDtChar(nullptr, &base, &info, &place), 0);  // no text
}

}  // namespace
