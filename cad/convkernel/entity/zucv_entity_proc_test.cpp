// The converter-kernel entity process's defaults: fill flags by kind, colour use and
// exchange, attributes through the kernel record, data-type names, and lookups of the
// registered processes.
#include "cad/convkernel/entity/zucv_entity_proc.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/convkernel/base/convkernel_testing.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "platform/mfc/array.h"
#include "platform/mfc/list.h"

// A converter process of its own data type that reports colour number 41 as used.
class CTestZuCvProc : public CZuCvEntityProc {
    VT_DECLARE_DYNCREATE(CTestZuCvProc)

public:
    // This number is what the later lookups by data type use: Find(777) and GetDtypeName(777) must
    // both arrive at this process.
    int GetZuCvDType() override { return 777; }
    const char* GetName(CQoDtbRecord*) const override { return "テスト"; }
    // Answers from the number alone, whatever colour or fill the record has. A later test can
    // therefore tell this answer apart from the record's own colour.
    int IsUseColorNo(CZuCvRecord*, int colorNo) override { return colorNo == 41 ? 1 : 0; }
};
VT_IMPLEMENT_DYNCREATE(CTestZuCvProc, CZuCvEntityProc)
static CQoEntityProcRuntime g_testProc(VT_RUNTIME_CLASS(CTestZuCvProc));

// A converter process that keeps its records' converter fill apart from the kernel's.
class CTestFillKeepingProc : public CZuCvEntityProc {
    VT_DECLARE_DYNCREATE(CTestFillKeepingProc)

public:
    // Static, and the record argument is ignored, so every record of this process shares one fill.
    // A test must set it before relying on it. The value 0x3003 is style 3 in bits 12 to 15 with
    // colour number 3 below.
    static inline int s_fill = 0x3003;
    int GetZuCvFillNo(CZuCvRecord*, int* fill) override {
        *fill = s_fill;
        return 1;
    }
    int SetZuCvFillNo(CZuCvRecord*, int fill) override {
        s_fill = fill;
        return 1;
    }
};
VT_IMPLEMENT_DYNCREATE(CTestFillKeepingProc, CZuCvEntityProc)
static CQoEntityProcRuntime g_fillKeepingProc(VT_RUNTIME_CLASS(CTestFillKeepingProc));

namespace {

TEST(ZuCvEntityProc, FillFlagByKind) {
    CZuCvEntityProc proc;
    CZuCvRecord poly;
    const DPoint pts[3] = {{0, 0}, {1, 0}, {1, 1}};
    DtPolyLine raw{3, const_cast<DPoint*>(pts), 0};
    poly.SetDtPolyLine(&raw);
    EXPECT_EQ(proc.SetZuCvFillElem(&poly, 1), 1);
    // The whole Condition is compared, so setting the bit on this open polyline must not bring in
    // any other flag.
    EXPECT_EQ(poly.GetDtPolyLine()->Condition, 0x02);
    EXPECT_EQ(proc.SetZuCvFillElem(&poly, 0), 1);
    EXPECT_EQ(poly.GetDtPolyLine()->Condition, 0);
    CZuCvRecord arc;
    DtArc a{};
    a.R = 1;
    arc.SetDtArc(&a);
    EXPECT_EQ(proc.SetZuCvFillElem(&arc, 1), 1);
    // Masked, unlike the polyline check: only the fill bit matters here, not what else the arc's
    // Condition holds.
    EXPECT_EQ(arc.GetDtArc()->Condition & 0x10, 0x10);
    CZuCvRecord line;
    DtLine l{{0, 0}, {1, 0}};
    line.SetDtLine(&l);
    // A byte copy of the whole kernel record. The explicit length keeps embedded zero bytes, so
    // the comparison after the refused call shows that no field changed.
    const std::string before(reinterpret_cast<const char*>(line.GetDtbRecordPtr()), sizeof(DtbRecord));
    EXPECT_EQ(proc.SetZuCvFillElem(&line, 1), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(line.GetDtbRecordPtr()), sizeof(DtbRecord)), before);
    EXPECT_EQ(proc.GetDataVersion(&line), 10001);
}

TEST(ZuCvEntityProc, ColourUseAndExchange) {
    CZuCvEntityProc proc;
    CZuCvRecord rec;
    const DPoint pts[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}};
    DtPolyLine raw{4, const_cast<DPoint*>(pts), kDtPolyClosed};
    rec.SetDtPolyLine(&raw);
    rec.SetColorNo(1);
    // Style 1 with colour number 7. The style bits must be masked off before comparing, so 7
    // counts as used through the fill, 1 through the line colour, and 8 through neither.
    rec.SetFillNo(0x1007);
    EXPECT_EQ(proc.IsUseColorNo(&rec, 7), 1);
    EXPECT_EQ(proc.IsUseColorNo(&rec, 1), 1);
    EXPECT_EQ(proc.IsUseColorNo(&rec, 8), 0);

    // The lists are parallel: the number at a position in the first is replaced by the number at
    // the same position in the second, here 3 by 5.
    CUIntArray from, to;
    from.Add(3);
    to.Add(5);
    rec.SetColorNo(3);
    rec.SetFillNo(0x2003);
    EXPECT_EQ(proc.ExChangeColorNo(&rec, &from, &to), 1);
    EXPECT_EQ(rec.GetColorNo(), 5);
    // Only the colour part of the fill is exchanged: 0x2003 splits into style 0x2000 and colour 3,
    // colour 3 becomes 5, and the style is put back to give 0x2005.
    EXPECT_EQ(rec.GetFillNo(), 0x2005);
    rec.SetColorNo(3);
    // A fill of 0 has no listed colour and must stay 0, while the line colour 3 is still
    // exchanged.
    rec.SetFillNo(0);
    EXPECT_EQ(proc.ExChangeColorNo(&rec, &from, &to), 1);
    EXPECT_EQ(rec.GetFillNo(), 0);
    CUIntArray empty;
    // With nothing to look up the call still answers 1 and changes nothing. The colour 5 checked
    // next is left from the exchange before, so it also confirms that one.
    EXPECT_EQ(proc.ExChangeColorNo(&rec, &empty, &to), 1);
    EXPECT_EQ(rec.GetColorNo(), 5);
}

TEST(ZuCvEntityProc, ColourUseAndExchangeReadTheRecordsOwnConverterFill) {
    // Any process asked about a record reads and stores the fill its own process keeps.
    CZuCvEntityProc plain;
    CZuCvRecord rec;
    DtLine l{{0, 0}, {1, 0}};
    rec.SetDtLine(&l);
    rec.SetColorNo(1);
    rec.SetZuCvEntityProc("CTestFillKeepingProc", nullptr, 0);
    ASSERT_NE(rec.GetZuCvEntityProc(), nullptr);
    CTestFillKeepingProc::s_fill = 0x3003;
    // Taken before the exchange, so the test can show that the new fill went to the record's own
    // process and not into the kernel's fill.
    const int kernelFill = rec.GetFillNo();
    // The question goes to the plain process, yet 3 is found only in the fill 0x3003 kept by the
    // record's process; the line colour is 1.
    EXPECT_EQ(plain.IsUseColorNo(&rec, 3), 1);
    EXPECT_EQ(plain.IsUseColorNo(&rec, 0), 0);
    CUIntArray from, to;
    from.Add(3);
    to.Add(5);
    EXPECT_EQ(plain.ExChangeColorNo(&rec, &from, &to), 1);
    EXPECT_EQ(CTestFillKeepingProc::s_fill, 0x3005);
    EXPECT_EQ(rec.GetFillNo(), kernelFill);
    // The line colour 1 is not in the list, so the exchange that changed the fill leaves it alone.
    EXPECT_EQ(rec.GetColorNo(), 1);
}

TEST(ZuCvEntityProc, AttributesGoThroughTheKernelRecordFirst) {
    CZuCvEntityProc proc;
    CZuCvRecord rec;
    DtLine l{{0, 0}, {1, 0}};
    rec.SetDtLine(&l);
    ZuCvLinAttr attr{};
    attr.Attr.ColorNo = 9;
    attr.TipInfo = kZuCvTipInfoDefault;
    EXPECT_NE(proc.SetZuCvLineAttr(&rec, &attr), 0);
    ZuCvLinAttr back{};
    // Preset by the caller, because a process that stores no tip sizes leaves this part as it was.
    // A zeroed struct would come back with zero sizes.
    back.TipInfo = kZuCvTipInfoDefault;
    EXPECT_NE(proc.GetZuCvLineAttr(&rec, &back), 0);
    EXPECT_EQ(back.Attr.ColorNo, 9);
    EXPECT_EQ(back.TipInfo.ArrowAngle, 9.46);  // the base stores no tip sizes
    // A text takes no line attribute: nothing else is touched.
    CZuCvRecord text;
    const DPoint base{0, 0};
    ChrInfo info{};
    text.SetDtChar(&base, &info, 0);
    EXPECT_EQ(proc.SetZuCvLineAttr(&text, &attr), 0);
}

TEST(ZuCvEntityProc, NamesAndRegisteredProcesses) {
    // No process is registered here for 205 or 203, so these names come from the fixed node names.
    // 999 has neither source and gives an empty string, not null.
    EXPECT_STREQ(CZuCvEntityProc::GetDtypeName(205), "シンボル");
    EXPECT_STREQ(CZuCvEntityProc::GetDtypeName(203), "ハッチング");
    EXPECT_STREQ(CZuCvEntityProc::GetDtypeName(999), "");
    EXPECT_STREQ(CZuCvEntityProc::GetDtypeName(777), "テスト");
    ASSERT_NE(CZuCvEntityProc::Find(777), nullptr);
    // Comparing pointers is enough, since one instance per class serves both the lookup by name
    // and the lookup by data type.
    EXPECT_EQ(CZuCvEntityProc::Find("CTestZuCvProc"), CZuCvEntityProc::Find(777));
    EXPECT_EQ(CZuCvEntityProc::Find(nullptr), nullptr);

    CStringList all, kernel;
    const int n = CZuCvCadUtils::GetAllProcsStringList(all);
    EXPECT_EQ(n, static_cast<int>(all.GetCount()));
    const auto names = convkernel_testing::Strings(all);
    EXPECT_NE(std::find(names.begin(), names.end(), "CTestZuCvProc"), names.end());
    CZuCvCadUtils::GetQoProcsStringList(kernel);
    const auto plain = convkernel_testing::Strings(kernel);
    EXPECT_EQ(std::find(plain.begin(), plain.end(), "CTestZuCvProc"), plain.end());
    // The converter processes are those of this program's tests: here, beside the record's
    // processes and the property test's line.
    std::vector<std::string> converters;
    for (const std::string& name : names)
        if (std::find(plain.begin(), plain.end(), name) == plain.end()) converters.push_back(name);
    // Sorted because the processes register through static objects, and the order of those across
    // source files is not fixed.
    std::sort(converters.begin(), converters.end());
    // An exact list: a converter process added to any test linked into this program must be added
    // here too, in sorted order.
    EXPECT_EQ(converters,
              (std::vector<std::string>{"CTestFillKeepingProc", "CTestLineProcess", "CTestNamingProc", "CTestSilentProc",
                                        "CTestZuCvProc"}));
    // The converters are the names missing from the kernel list, so the sums agree only if every
    // kernel name also appears in the full list.
    EXPECT_EQ(plain.size() + converters.size(), names.size());

    // A record of the process: its colour use counts in the drawing's used colours.
    CZuCvFig fig;
    CZuCvRecord rec;
    DtLine l{{0, 0}, {1, 0}};
    rec.SetDtLine(&l);
    rec.SetColorNo(1);
    rec.SetZuCvEntityProc("CTestZuCvProc", nullptr, 0);
    ASSERT_NE(rec.GetZuCvEntityProc(), nullptr);
    fig.GetDtbCtrl()->Write(fig.GetDtbCtrl()->FindName("STANDARD DTB"), &rec);
    std::int32_t used[256];
    CZuCvCadUtils::GetUseColorPalette(&fig, used);
    // The palette array is 0-based, so colour number 41 is entry 40. The record's own colour is 1,
    // which means this entry can only come from the process's IsUseColorNo.
    EXPECT_EQ(used[40], 1);
}

}  // namespace

namespace {

// Exposes the shared print-fill step.
struct FillCheck : CCarrowbySubEntityProc {
    // The step is a protected static member, so a derived type is needed to call it from a test.
    static int Run(CQoDtbRecord* rec, CUIntArray* colours) { return PrintFillWhiteCheckSub(rec, colours); }
};

TEST(CarrowbySubEntityProc, PrintFillBecomesWhiteOnlyForAListedPlainFill) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    CQoDtbCtrl& ctrl = *fig.GetDtbCtrl();
    const int paper = ctrl.FindName("STANDARD DTB");
    const LinAttr attr{1, 1, 0, 0, 0, 0};
    struct Case {
        int fill;     // style in bits 12 to 15, colour number below
        unsigned listed;
        bool whitened;
    };
    int white = 0;
    {
        ColorInfo info;
        fig.GetFigInt()->GetColorInfo(&info);
        for (int i = 0; i < 256; ++i)
            if (info.Palette[i] == 0xFFFFFF) {
                // Colour numbers start at 1 and palette positions at 0, hence the added one. The
                // first white entry is taken.
                white = i + 1;
                break;
            }
    }
    ASSERT_GT(white, 0);
    // Listed values are 0-based positions: colour number 3 is position 2, so the first case turns
    // white. Position 3 means colour 4, so the second stays. The third lists the right colour, but
    // style 1 is not a plain fill.
    for (const Case c : {Case{3, 2, true}, Case{3, 3, false}, Case{0x1000 | 3, 2, false}}) {
        const long no = ctrl.Write(paper, 0, DtArc{{0, 0}, 5, 0, 360, 0}, attr);
        ASSERT_GT(no, 0);
        CZuCvRecord rec;
        ctrl.Read(paper, static_cast<std::uint32_t>(no), &rec);
        rec.SetZuCvFillElem(1);
        rec.SetZuCvFillNo(c.fill);
        // Stored before the check, so that the record read back later shows the fill under test
        // even where the check changes nothing.
        ctrl.Update(rec);
        CUIntArray colours;
        colours.Add(c.listed);
        // The answer is 1 whether or not the fill changed, so the outcome has to be read from the
        // database.
        EXPECT_EQ(FillCheck::Run(&rec, &colours), 1);
        CZuCvRecord back;
        ctrl.Read(paper, static_cast<std::uint32_t>(no), &back);
        int fill = 0;
        back.GetZuCvFillNo(&fill);
        EXPECT_EQ(fill, c.whitened ? white : c.fill) << c.fill << " " << c.listed;
    }
    // An element that is not filled is never touched.
    const long line = ctrl.Write(paper, 0, DtLine{{0, 0}, {1, 1}}, attr);
    CZuCvRecord plain;
    ctrl.Read(paper, static_cast<std::uint32_t>(line), &plain);
    CUIntArray colours;
    colours.Add(0);
    EXPECT_EQ(FillCheck::Run(&plain, &colours), 1);
}

TEST(CarrowbySubEntityProc, TheKernelKeepsTheUserDataEntryAndConvertersClearIt) {
    // The registry hands out a base pointer; the cast gives null both for a missing entry and for
    // one of another class.
    EXPECT_NE(dynamic_cast<CZuCvUserDataBufferProc*>(qoGetFigManager().GetSubEntityProc("CZuCvUserDataBufferProc")), nullptr);
    CZuCvRecord rec;
    DtLine line{{0, 0}, {1, 0}};
    rec.SetDtLine(&line);
    rec.InitZuCvBaseInfo();
    // The length 4 includes the terminating zero of the text.
    rec.SetZuCvUserData("abc", 4);
    ASSERT_NE(rec.GetZuCvUserData(nullptr), nullptr);
    // The user data goes too, because its process derives from CZuCvSubEntityProc and its entry
    // therefore counts as a converter entry.
    rec.ClearZuCvSubExAttr();
    EXPECT_EQ(rec.GetZuCvUserData(nullptr), nullptr);
    // The pen callbacks pass over a child that is no converter record.
    CZuCvRecord child;
    child.SetDtLine(&line);
    // The context is 0 instead of a pen list, so this relies on the callback giving up on the
    // child before it uses the context.
    EXPECT_EQ(CCarrowbySubEntityProc::GetChildPenColorFunc(0, &child, 0), 0);
}

}  // namespace
