// The dimension parts: the automatic dimension text after a zoom move (the lengths used
// once) and after a stretch of a tip arrow, with the words around the number kept.
#include "cad/converters/entities/ent_dim_part_proc.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "cad/converters/entities/ent_testing.h"
#include "cad/converters/records/records_testing.h"
#include "cad/converters/records/zucv_dim_testing.h"
#include "cad/convkernel/entity/zucv_dim_tmp_data.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/kernel/dimension/qo_dim_records.h"
#include "cad/kernel/geom/dt_line.h"

namespace {

bool Named(const CQoDtbRecord& rec, const char* name) {
    const char* own = rec.GetEntityProcName();
    return own != nullptr && std::strcmp(own, name) == 0;
}

// Each test starts from a freshly written dimension chain and holds records of it: the top node,
// its first span, and that span's text and one tip arrow. These members are copies, so a change to
// one reaches the database through Update, and a test that wants the stored state reads it again
// with Reread.
class DimPartTest : public EntFigTest {
protected:
    void SetUp() override {
        EntFigTest::SetUp();
        CZuCvDimLSerialRec node(&fig_);
        const long no = dim_testing::WriteChain(fig_, node, {0, 30, 50});
        ASSERT_GT(no, 0);
        fig_.GetDtbCtrl()->Read(dtb_, static_cast<std::uint32_t>(no), &top_);
        const auto spans = records_testing::LiveChildren(*fig_.GetDtbCtrl(), dtb_, top_.GetElemNo());
        ASSERT_FALSE(spans.empty());
        span_ = spans[0];
        for (const CZuCvRecord& part : records_testing::LiveChildren(*fig_.GetDtbCtrl(), dtb_, span_.GetElemNo())) {
            // The text keeps the last match while the arrow keeps the first: the element number of
            // tip_ is 0 until one is assigned, which shuts out later arrows.
            if (Named(part, "CQoDimTextProc")) text_ = part;
            if (Named(part, "CQoDimTipArrowProc") && tip_.GetElemNo() == 0) tip_ = part;
        }
        ASSERT_NE(text_.GetElemNo(), 0u);
        ASSERT_NE(tip_.GetElemNo(), 0u);
        // The number format comes from the top record, which holds the kind's attribute, so
        // Number() spells lengths as the dimension does and the expected texts need no fixed
        // digits.
        ASSERT_EQ(Registered<CZuCvEntityProc>("CZuCvDimLSerialEntityProc")->GetDimNumStrFormat(&top_, &format_), 1);
        textProc_ = Registered<CZuCvDimTextEntityProc>("CZuCvDimTextEntityProc");
        lineProc_ = Registered<CZuCvDimLineEntityProc>("CZuCvDimLineEntityProc");
        ASSERT_TRUE(textProc_ && lineProc_);
    }

    CString Number(double value) const {
        CString out;
        CZuCvCadUtils::GetZuCvDlgDtoStr(value, format_, out);
        return out;
    }

    void SetText(const CString& text) {
        text_.SetDtCharString(text);
        ASSERT_GT(fig_.GetDtbCtrl()->Update(text_), 0);
    }

    // Puts the lengths in the carrier and in the database too, since the text process is not
    // handed the arrow and has to find it there.
    void PutLengths(CZuCvRecord& carrier, double before, double after) {
        const _DimTipArrowTmpData lengths{before, after};
        carrier.SetSubExAttr(kDimTipArrowTmpEntry, &lengths, sizeof lengths);
        ASSERT_GT(fig_.GetDtbCtrl()->Update(carrier), 0);
    }

    CZuCvRecord top_, span_, text_, tip_;
    _ZuNumStrFormat format_{};
    CZuCvDimTextEntityProc* textProc_ = nullptr;
    CZuCvDimLineEntityProc* lineProc_ = nullptr;
};

TEST_F(DimPartTest, PartsAnswerTheirNamesAndCodes) {
    struct Row {
        const char* proc;
        const char* name;
        int type;
        const char* kernel;
    };
    const Row rows[] = {{"CZuCvDimExtLineEntityProc", "寸法補助線", 130, "CQoDimExtLineProc"},
                        {"CZuCvDimLineEntityProc", "線分寸法線", 130, "CQoDimLineProc"},
                        {"CZuCvDimTextEntityProc", "寸法補助線", 100, "CQoDimTextProc"},
                        {"CZuCvDimTipArrowEntityProc", "寸法矢印線", 100, "CQoDimTipArrowProc"}};
    for (const Row& row : rows) {
        auto* proc = Registered<CZuCvEntityProc>(row.proc);
        ASSERT_NE(proc, nullptr) << row.proc;
        EXPECT_STREQ(proc->GetName(nullptr), row.name);
        EXPECT_EQ(proc->GetZuCvDType(), row.type);
        EXPECT_EQ(proc->GetEType(), 0x1000);
        EXPECT_STREQ(proc->GetBaseProcName(), row.kernel);
    }
}

TEST_F(DimPartTest, ZoomLengthsRewriteTheTextOnceKeepingItsWords) {
    const CString before = Number(30), after = Number(60);
    SetText("約" + before + "(m)");
    PutLengths(tip_, 30, 60);
    // A null second argument makes the process look for the lengths on the dimension's parts, here
    // the arrow: 30 is found in the text as the old number and replaced by 60, leaving the words
    // on both sides.
    ASSERT_EQ(textProc_->AutoDimText(&text_, nullptr), 1);
    CString text;
    text_.GetDtCharString(text);
    EXPECT_EQ(text, "約" + after + "(m)");
    // The lengths are used up: the arrow no longer holds them and a second call fails.
    EXPECT_EQ(Reread(tip_).GetSubExAttrSize(kDimTipArrowTmpEntry), 0u);
    // AutoDimText changes just the record it is given. Reading the text again therefore brings
    // back 30, and with the lengths gone the call fails and leaves that text alone.
    CZuCvRecord again = Reread(text_);
    EXPECT_EQ(textProc_->AutoDimText(&again, nullptr), 0);
    again.GetDtCharString(text);
    EXPECT_EQ(text, "約" + before + "(m)");  // the caller had not written the rewrite
}

TEST_F(DimPartTest, GivenLengthsNeedNoCarrier) {
    SetText(Number(30));
    const _DimTipArrowTmpData lengths{30, 45};
    ASSERT_EQ(textProc_->AutoDimText(&text_, &lengths), 1);
    CString text;
    text_.GetDtCharString(text);
    EXPECT_EQ(text, Number(45));
    // An empty record belongs to no dimension, so the call fails even with lengths given.
    CZuCvRecord loose;
    EXPECT_EQ(textProc_->AutoDimText(&loose, &lengths), 0);
}

TEST_F(DimPartTest, ArcLengthNodeCarriesItsOwnLengths) {
    CZuCvRecord arc;
    arc.SetDtNode("BaseModule::Dimension::ArcLen");
    const DimArcLenAttr attr{};
    arc.SetEntityProc("CQoDimArcLenProc", &attr, sizeof attr);
    CZuCvRecord stored = Stored(arc);
    double after = 0, before = 0;
    EXPECT_EQ(lineProc_->GetDimLength(&stored, &after, &before), 0);
    PutLengths(stored, 12, 18);
    // A call refused for its null output must not use the lengths up: the next one still gets
    // them. The outputs are ordered after, before, while the stored struct holds before first.
    EXPECT_EQ(lineProc_->GetDimLength(&stored, nullptr, &before), 0);
    ASSERT_EQ(lineProc_->GetDimLength(&stored, &after, &before), 1);
    EXPECT_DOUBLE_EQ(after, 18);
    EXPECT_DOUBLE_EQ(before, 12);
    EXPECT_EQ(Reread(stored).GetSubExAttrSize(kDimTipArrowTmpEntry), 0u);
    CZuCvRecord fresh = Reread(stored);
    EXPECT_EQ(lineProc_->GetDimLength(&fresh, &after, nullptr), 0);
}

TEST_F(DimPartTest, StretchIsTheKernelsAndTheTextFollowsTheArrow) {
    auto* tip = Registered<CZuCvDimTipArrowEntityProc>("CZuCvDimTipArrowEntityProc");
    ASSERT_NE(tip, nullptr);
    // A record without an entry to rename is refused before the kernel is asked.
    CZuCvRecord bare;
    EXPECT_EQ(tip->ParmRecord(&bare, nullptr, nullptr, 0, 2), 0);

    const DPoint move{10, 0};
    DtLine start{};
    ASSERT_EQ(tip_.GetDtLine(&start), 1);
    // The window reaches one unit to each side of the arrow's end point, so an end at x = 30 gives
    // 29 to 31 and the stretch catches that end.
    const DRect window{{start.End.x - 1, start.End.y - 1}, {start.End.x + 1, start.End.y + 1}};
    // The kernel's own stretch of the same arrow, for comparison.
    CZuCvRecord kernel = Reread(tip_);
    const int expected = kernel.GetQoEntityProc(0)->ParmRecord(&kernel, &move, &window, 0, 2);
    DtLine kernelLine{};
    kernel.GetDtLine(&kernelLine);

    CZuCvRecord arrow = Reread(tip_);
    // The stored part names the kernel's process; renaming the copy puts it in the converter form
    // that the process under test works on.
    ASSERT_TRUE(CZuCvRecord::View(arrow).ChangeProcName("CZuCvDimTipArrowEntityProc"));
    // The text has to start with the old length, since the rewrite swaps that number for the new
    // one.
    SetText("約" + Number(CDtLine(start).GetLength()));
    EXPECT_EQ(tip->ParmRecord(&arrow, &move, &window, 0, 2), expected);
    EXPECT_STREQ(arrow.GetEntityProcName(), "CZuCvDimTipArrowEntityProc");
    DtLine moved{};
    arrow.GetDtLine(&moved);
    EXPECT_DOUBLE_EQ(CDtLine(moved).GetLength(), CDtLine(kernelLine).GetLength());
    // Guards the text check below: without a real change of length an untouched text would pass as
    // well.
    ASSERT_GT(std::fabs(CDtLine(moved).GetLength() - CDtLine(start).GetLength()), 1.0);
    CString text;
    // Unlike AutoDimText on a given record, the stretch writes the new text to the database
    // itself, so the check reads it from there.
    Reread(text_).GetDtCharString(text);
    EXPECT_EQ(text, "約" + Number(CDtLine(moved).GetLength()));
}

}  // namespace
