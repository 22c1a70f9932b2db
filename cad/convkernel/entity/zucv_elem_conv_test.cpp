// The element converter manager: registration order, lookups, and the conversion of a
// drawing's plain records.
#include "cad/convkernel/entity/zucv_elem_conv.h"

#include <vector>

#include <gtest/gtest.h>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"

namespace {

// Takes every line; counts what it converted.
class CLineConverterA : public CZuCvElemConverter {
    VT_DECLARE_DYNCREATE(CLineConverterA)

public:
    static inline int converted = 0;
    int IsConvert(const CZuCvRecord& rec) override { return rec.GetEtype() == kEtypeLine ? 1 : 0; }
    int DoConvert(CZuCvRecord& rec) override {
        ++converted;
        return rec.InitZuCvBaseInfo();
    }
    int DoUpdate(CZuCvRecord& rec, CQoFig*, int, unsigned long) override {
        auto* ctrl = ZuCvCast<CZuCvDtbCtrl>(rec.GetDtbCtrl());
        return ctrl != nullptr ? ctrl->ZuCvUpdate(rec, 0) : 0;
    }
};
VT_IMPLEMENT_DYNCREATE(CLineConverterA, CZuCvElemConverter)

// Registered second: never reached for a line.
class CLineConverterB : public CLineConverterA {
    VT_DECLARE_DYNCREATE(CLineConverterB)
};
VT_IMPLEMENT_DYNCREATE(CLineConverterB, CLineConverterA)

TEST(ZuCvElemConvManager, TheFirstRegisteredConverterTakesARecord) {
    CZuCvElemConverterRuntime a(VT_RUNTIME_CLASS(CLineConverterA));
    CZuCvElemConverterRuntime b(VT_RUNTIME_CLASS(CLineConverterB));
    CZuCvElemConvManager& manager = *GetZuCvElemConvManager();
    EXPECT_EQ(manager.GetZuCvElemConverter("CLineConverterB"), b.GetZuCvElemConverter());
    EXPECT_EQ(manager.GetZuCvElemConverter("clineconverterb"), nullptr);
    EXPECT_EQ(manager.GetZuCvElemConverter(static_cast<const char*>(nullptr)), nullptr);

    CZuCvFig fig;
    CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
    const int paper = ctrl.FindName("STANDARD DTB");
    const LinAttr attr{1, 1, 1, 0, 0, 0};
    ctrl.Write(paper, 0, DtLine{{0, 0}, {1, 0}}, attr);
    ctrl.Write(paper, 0, DPoint{5, 5}, PntAttr{});
    CQoArrangeCtrl arrange(&fig);  // its database's records stay plain
    const int parts = ctrl.FindName(kArrangeDtbName);
    ctrl.Write(parts, 0, DtLine{{0, 0}, {2, 0}}, attr);

    manager.SetArrangeConv(1);
    manager.SetData(&fig, nullptr, nullptr);  // clears the flag again
    EXPECT_EQ(manager.IsArrangeConv(), 0);
    CLineConverterA::converted = 0;
    EXPECT_EQ(manager.DoConvert(), 0);
    EXPECT_EQ(CLineConverterA::converted, 1);  // the line, by the first converter
    CZuCvRecord line, point, part;
    ctrl.Read(paper, 1, &line);
    ctrl.Read(paper, 2, &point);
    ctrl.Read(parts, 1, &part);
    EXPECT_EQ(line.IsZuCvRecord(), 1);
    EXPECT_EQ(point.IsZuCvRecord(), 1);  // without a converter: plain converter data
    EXPECT_EQ(part.IsZuCvRecord(), 0);
    EXPECT_EQ(manager.DoConvert(), 0);  // nothing left to convert
    EXPECT_EQ(CLineConverterA::converted, 1);
    manager.Reset();
}

TEST(ZuCvElemConvManager, OnlyTheConvertersOfTheRecordsKindAreAskedInRegistrationOrder) {
    CZuCvFig fig;
    CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
    const int paper = ctrl.FindName("STANDARD DTB");
    ctrl.Write(paper, 0, DtLine{{0, 0}, {1, 0}}, LinAttr{1, 1, 1, 0, 0, 0});
    CZuCvRecord line;
    ASSERT_GE(ctrl.Read(paper, 1, &line), 0);
    CZuCvElemConvManager& manager = *GetZuCvElemConvManager();
    // Would take the line, but says it takes points only: never asked about it.
    CZuCvElemConverterRuntime pointsOnly(VT_RUNTIME_CLASS(CLineConverterA), kEtypePoint);
    CZuCvElemConverterRuntime none(VT_RUNTIME_CLASS(CLineConverterA), 0);
    EXPECT_EQ(manager.GetZuCvElemConverter(line), nullptr);
    {
        CZuCvElemConverterRuntime lines(VT_RUNTIME_CLASS(CLineConverterB), kEtypeLine | kEtypeArc);
        EXPECT_EQ(manager.GetZuCvElemConverter(line), lines.GetZuCvElemConverter());
        // Registered later and taking every kind: asked after the earlier one.
        CZuCvElemConverterRuntime any(VT_RUNTIME_CLASS(CLineConverterA));
        EXPECT_EQ(manager.GetZuCvElemConverter(line), lines.GetZuCvElemConverter());
    }
    // The entries withdrawn: the kinds' lists follow.
    EXPECT_EQ(manager.GetZuCvElemConverter(line), nullptr);
    CZuCvElemConverterRuntime any(VT_RUNTIME_CLASS(CLineConverterA));
    EXPECT_EQ(manager.GetZuCvElemConverter(line), any.GetZuCvElemConverter());
}

}  // namespace

namespace {

TEST(ZuCvCadConverters, PlainRecordsTakeTheirSheetAndNodesConvertTheirLiveChildren) {
    CZuCvElemConverterRuntime plain(VT_RUNTIME_CLASS(CZuCvCadElemConverter));
    CZuCvFig fig;
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
    const int sheetNo = sheets.Add("平面図");
    const int dtb = sheets.SheetNoToDtbNo(sheetNo);
    const LinAttr attr{1, 1, 1, 0, 0, 0};
    std::uint32_t node = 0;
    const int open = sheets.WriteNodeBegin(dtb, "BaseModule::Group::G", 0, &node);
    ASSERT_GE(open, 0);
    for (int i = 0; i < 3; ++i) sheets.Write(dtb, 0, DtLine{{0, 0}, {1.0 + i, 0}}, attr);
    sheets.WriteNodeEnd(dtb, open);
    CZuCvRecord group;
    ASSERT_GE(sheets.Read(dtb, node, &group), 0);
    CZuCvRecord second;
    ASSERT_GE(sheets.Read(dtb, node + 2, &second), 0);
    sheets.Delete(second);

    CZuCvCadNodeConverter nodes;
    EXPECT_EQ(nodes.IsConvert(group), 1);
    EXPECT_EQ(nodes.DoConvert(group), 2);  // the deleted child is passed over
    CZuCvRecord first;
    ASSERT_GE(sheets.Read(dtb, node + 1, &first), 0);
    EXPECT_EQ(first.IsZuCvRecord(), 1);
    EXPECT_EQ(first.GetSheetNo(), sheetNo);
    CZuCvCadElemConverter converter;
    EXPECT_EQ(converter.IsConvert(first), 0);  // already a converter record
    CZuCvRecord loose;
    loose.SetEtype(kEtypeLine);
    EXPECT_EQ(converter.DoConvert(loose), -1);  // no database
}

}  // namespace

namespace {

// Remembers every position; asks to cancel once `cancelAt` positions were sent.
struct Progress : CQoSyncUI {
    std::vector<int> steps;
    std::size_t cancelAt = 0;
    int IsCancel() override { return cancelAt != 0 && steps.size() >= cancelAt ? 1 : 0; }
    int StepProgress(int pos) override {
        steps.push_back(pos);
        return 1;
    }
};

// The positions rise from at least 20 to 100 and never pass 100, also when element numbers
// run beyond the record count (deleted records keep their numbers).
TEST(ZuCvElemConvManager, ProgressRisesToAHundredNeverAbove) {
    CZuCvFig fig;
    CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
    const int paper = ctrl.FindName("STANDARD DTB");
    for (int i = 0; i < 40; ++i) ctrl.Write(paper, 0, DPoint{1.0 * i, 0}, PntAttr{});
    for (std::uint32_t no = 1; no <= 20; ++no) {
        CZuCvRecord rec;
        ctrl.Read(paper, no, &rec);
        ctrl.Delete(rec);
    }
    Progress progress;
    CZuCvElemConvManager& manager = *GetZuCvElemConvManager();
    manager.SetData(&fig, nullptr, &progress);
    EXPECT_EQ(manager.DoConvert(), 0);
    ASSERT_FALSE(progress.steps.empty());
    EXPECT_GE(progress.steps.front(), 20);
    EXPECT_EQ(progress.steps.back(), 100);
    for (std::size_t i = 0; i < progress.steps.size(); ++i) {
        EXPECT_LE(progress.steps[i], 100) << i;
        if (i > 0 && i + 1 < progress.steps.size()) EXPECT_GT(progress.steps[i], progress.steps[i - 1]) << i;
    }
    manager.Reset();
}

TEST(ZuCvElemConvManager, ACancelRequestStopsWithWhatWasConverted) {
    CZuCvFig fig;
    CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
    const int paper = ctrl.FindName("STANDARD DTB");
    for (int i = 0; i < 10; ++i) ctrl.Write(paper, 0, DPoint{1.0 * i, 0}, PntAttr{});
    Progress progress;
    progress.cancelAt = 3;
    CZuCvElemConvManager& manager = *GetZuCvElemConvManager();
    manager.SetData(&fig, nullptr, &progress);
    manager.DoConvert();
    int converted = 0;
    for (std::uint32_t no = 1; no <= 10; ++no) {
        CZuCvRecord rec;
        ctrl.Read(paper, no, &rec);
        converted += rec.IsZuCvRecord();
    }
    EXPECT_GT(converted, 0);
    EXPECT_LT(converted, 10);
    manager.Reset();
}

}  // namespace
