// The element converter manager: registration order, lookups, and the conversion of a
// drawing's plain records.
#include "cad/convkernel/entity/zucv_elem_conv.h"

#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/dtb_views_testing.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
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

// One walk over several sheets: every record takes the number of its own database's sheet,
// whether a converter takes it (the lines) or no converter does (the points); the layout
// paper's records take 0.
TEST(ZuCvElemConvManager, AWalkGivesEachRecordItsOwnSheetsNumber) {
    CZuCvElemConverterRuntime lines(VT_RUNTIME_CLASS(CZuCvCadElemConverter), kEtypeLine);
    CZuCvFig fig;
    fig.InitZuCvFig();
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
    const int plan = sheets.Add("平面図");
    const int section = sheets.Add("断面図");
    ASSERT_NE(plan, section);
    struct Written {
        int dtb;
        std::uint32_t no;
        int sheetNo;
    };
    std::vector<Written> written;
    const int paper = sheets.GetLayoutPaper()->GetDtbNo();
    for (const auto& [dtb, sheetNo] : {std::pair{sheets.SheetNoToDtbNo(plan), plan},
                                       std::pair{sheets.SheetNoToDtbNo(section), section}, std::pair{paper, 0}}) {
        for (int i = 0; i < 2; ++i) {
            const long line = sheets.Write(dtb, 0, DtLine{{0, 1.0 * i}, {1, 1.0 * i}}, LinAttr{1, 1, 1, 0, 0, 0});
            const long point = sheets.Write(dtb, 0, DPoint{2, 1.0 * i}, PntAttr{});
            ASSERT_GT(line, 0);
            ASSERT_GT(point, 0);
            written.push_back({dtb, static_cast<std::uint32_t>(line), sheetNo});
            written.push_back({dtb, static_cast<std::uint32_t>(point), sheetNo});
        }
    }
    CZuCvElemConvManager& manager = *GetZuCvElemConvManager();
    manager.SetData(&fig, nullptr, nullptr);
    EXPECT_EQ(manager.DoConvert(), 0);
    manager.Reset();
    for (const Written& w : written) {
        CZuCvRecord rec;
        ASSERT_GE(sheets.Read(w.dtb, w.no, &rec), 0);
        EXPECT_EQ(rec.IsZuCvRecord(), 1) << w.dtb << ":" << w.no;
        EXPECT_EQ(rec.GetSheetNo(), w.sheetNo) << w.dtb << ":" << w.no;
    }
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
        if (i > 0 && i + 1 < progress.steps.size()) { EXPECT_GT(progress.steps[i], progress.steps[i - 1]) << i; }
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

namespace {

// Counts the updates it is called for; refuses them when asked to.
class CCountingUpdateProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CCountingUpdateProc)

public:
    static inline int updates = 0;
    static inline int answer = 1;
    int DtbUpdate(CQoDtbRecord*) override {
        ++updates;
        return answer;
    }
};
VT_IMPLEMENT_DYNCREATE(CCountingUpdateProc, CQoEntityProc)

// Registered for the test's scope only.
struct CountingUpdateRegistered {
    CQoEntityProcRuntime runtime{VT_RUNTIME_CLASS(CCountingUpdateProc)};
    ~CountingUpdateRegistered() { qoGetEntityProcRegistry().Remove(&runtime); }
};

// Plain records that no converter takes get their converter data in place; the processes
// an update would call still run (a sub-entity entry of the record's own, the process that
// stands in for every record), and one that refuses keeps the record as it was.
TEST(ZuCvElemConvManager, PlainRecordsKeepTheProcessesTheirUpdateCalls) {
    struct Case {
        const char* what;
        bool entry;   // the record carries the counting process as a sub-entity entry
        bool super;   // the counting process stands in for every record
        int answer;   // its update's answer
        int updates;  // calls expected for the two records
        int converted;
    };
    const Case cases[] = {
        {"no process", false, false, 1, 0, 2},
        {"an entry of the record", true, false, 1, 2, 2},
        {"an entry that refuses: sub-entity answers are not asked", true, false, 0, 2, 2},
        {"the process for every record", false, true, 1, 2, 2},
        {"the process for every record refuses", false, true, 0, 2, 0},
    };
    const CountingUpdateRegistered registered;
    CCountingUpdateProc standIn;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CZuCvFig fig;
        CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
        const int paper = ctrl.FindName("STANDARD DTB");
        std::vector<std::uint32_t> numbers;
        for (int i = 0; i < 2; ++i) {
            CQoDtbRecord rec;
            const DtLine line{{0, 1.0 * i}, {1, 1.0 * i}};
            rec.SetDtLine(&line);
            if (c.entry) rec.SetSubEntityProc("CCountingUpdateProc", nullptr, 0);
            const long no = ctrl.Write(paper, &rec);
            ASSERT_GT(no, 0);
            numbers.push_back(static_cast<std::uint32_t>(no));
        }
        CCountingUpdateProc::updates = 0;
        CCountingUpdateProc::answer = c.answer;
        CQoEntityProc* before = qoGetEntityProcRegistry().SetSuperEntityProc(c.super ? &standIn : nullptr);
        CZuCvElemConvManager& manager = *GetZuCvElemConvManager();
        manager.SetData(&fig, nullptr, nullptr);
        const int failures = manager.DoConvert();
        manager.Reset();
        qoGetEntityProcRegistry().SetSuperEntityProc(before);
        EXPECT_EQ(CCountingUpdateProc::updates, c.updates);
        EXPECT_EQ(failures, 2 - c.converted);
        int converted = 0;
        for (const std::uint32_t no : numbers) {
            CZuCvRecord rec;
            ASSERT_GE(ctrl.Read(paper, no, &rec), 0);
            converted += rec.IsZuCvRecord();
            if (c.entry) { EXPECT_NE(rec.FindSubExAttr("CCountingUpdateProc"), nullptr); }
        }
        EXPECT_EQ(converted, c.converted);
    }
    CCountingUpdateProc::answer = 1;
}

}  // namespace

namespace {

// The views' draws of records, counted: erasures apart from draws in a colour.
struct CountedViews : RecordingDtbViews {
    int erased = 0;
    int drawn = 0;
    int DrawOnViews(int, long, int colour) override {
        ++(colour == kDrawErase ? erased : drawn);
        return 1;
    }
};

// A figure that draws on the counted views.
class CountedFig : public CZuCvFig {
public:
    DtbViews* GetDtbViews() const override { return &views; }
    mutable CountedViews views;
};

// Each plain record converted in a displayed database is erased and drawn again on the
// views; in a database whose display is stopped or hidden nothing is drawn, whether the
// record's update calls processes or not.
TEST(ZuCvElemConvManager, RecordsAreDrawnAgainOnlyWhereTheirDatabaseIsDisplayed) {
    struct Case {
        const char* what;
        std::uint32_t condition;
        bool withEntry;
        int draws;
    };
    const Case cases[] = {
        {"displayed", 0, false, 3},
        {"displayed, with an entry of another process", 0, true, 3},
        {"display stopped", kDtbStopDisplay, false, 0},
        {"display stopped, with an entry of another process", kDtbStopDisplay, true, 0},
        {"hidden", kDtbHidden, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountedFig fig;
        CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
        const int paper = ctrl.FindName("STANDARD DTB");
        std::vector<long> written;
        for (int i = 0; i < 3; ++i) {
            CQoDtbRecord rec;
            const DtLine line{{1.0 * i, 0}, {1.0 * i + 1, 1}};
            rec.SetDtLine(&line);
            if (c.withEntry) rec.SetSubEntityProc("COtherProc", "abcd", 4);
            written.push_back(ctrl.Write(paper, &rec));
        }
        CQoDtb* dtb = ctrl.GetPtr(paper);
        dtb->SetCondition(dtb->GetCondition() | c.condition);
        fig.views.erased = fig.views.drawn = 0;
        CZuCvElemConvManager& manager = *GetZuCvElemConvManager();
        manager.SetData(&fig, nullptr, nullptr);
        EXPECT_EQ(manager.DoConvert(), 0);
        manager.Reset();
        EXPECT_EQ(fig.views.erased, c.draws);
        EXPECT_EQ(fig.views.drawn, c.draws);
        for (const long no : written) {
            CZuCvRecord rec;
            ASSERT_GE(ctrl.Read(paper, static_cast<std::uint32_t>(no), &rec), 0) << no;
            EXPECT_EQ(rec.IsZuCvRecord(), 1) << no;
        }
    }
}

}  // namespace
