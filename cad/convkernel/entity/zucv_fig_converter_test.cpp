// Figure converters: first fit in registration order, lookups by class name and
// extension, the settings triple, the scoped property setter, the pen helpers, the nearest
// standard scale, the palette merge and the dispatcher.
#include "cad/convkernel/entity/zucv_fig_converter.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/convkernel/drawing/zucv_fig_int.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/geom/dt_rect.h"
#include "platform/files/test_folder.h"
#include "platform/mfc/exceptions.h"

namespace {

using platform::com::VARIANT;

// A figure converter that takes the figures whose unit is its mark.
class CTestFigConvA : public CZuCvCustomFigConverter {
    // The run-time class name declared here is what the lookup by name compares; the tests find a
    // converter with "ctestfigconvb", so upper and lower case count as the same.
    VT_DECLARE_DYNAMIC(CTestFigConvA)

public:
    // Nothing here registers the object, yet the manager's count rises by one for each one built,
    // so registration happens while the base is constructed.
    explicit CTestFigConvA(double mark, const char* ext = ".AAA", int init = 1) : m_mark(mark), m_ext(ext), m_init(init) {}
    // The manager hands out pointers to registered converters, so the object has to leave the list
    // before it dies. A test that has already removed it does no harm, because a second removal
    // answers 0.
    ~CTestFigConvA() override { GetZuCvFigConvManager()->RemoveFigConverter(this); }
    // The three conversions answer 7, 8 and 9, so a forwarded call can be told from the 0 that
    // means no converter took the figure.
    int DoLoadConvert(CQoFig&) override {
        ++loads;
        return 7;
    }
    int DoSaveConvert(const char*, CQoFig&, CQoConverter&) override { return 8; }
    int DoSaveConverted(const char*, CQoFig&, CQoConverter&) override { return 9; }
    CString GetFileExtString() const override { return m_ext; }
    // The exact comparison holds because the tests use the same literal for the mark and for the
    // unit. The converter argument is ignored, so a null one is fine.
    int CanConvert(CQoFig& fig, CQoConverter*) override { return fig.GetFigInt()->GetUnit() == m_mark ? 1 : 0; }
    // Shares its counter with InitializeSetting: one round of each leaves it at 2.
    int LoadSettings() override { return ++settings; }
    int InitializeSetting() override {
        ++settings;
        return m_init;
    }
    int loads = 0, settings = 0;

private:
    double m_mark;
    CString m_ext;
    int m_init;
};
VT_IMPLEMENT_DYNAMIC(CTestFigConvA, CZuCvCustomFigConverter)

class CTestFigConvB : public CTestFigConvA {
    VT_DECLARE_DYNAMIC(CTestFigConvB)

public:
    using CTestFigConvA::CTestFigConvA;
};
VT_IMPLEMENT_DYNAMIC(CTestFigConvB, CTestFigConvA)

CZuCvFig FigWithUnit(double unit) {
    CZuCvFig fig;
    // The unit is all that is set, being the one value CanConvert looks at.
    fig.GetFigInt()->SetUnit(unit, 0, nullptr);
    return fig;
}

TEST(ZuCvFigConvManager, FirstFitInRegistrationOrderAndLookups) {
    // The manager is shared by the whole process and may hold converters from elsewhere, so counts
    // are compared with the number found at the start.
    CZuCvFigConvManager& manager = *GetZuCvFigConvManager();
    const int before = manager.GetCount();
    // Both marks are 2.0, so both converters fit the figure below and only the order of
    // declaration, which is the order of registration, decides between them.
    CTestFigConvA first(2.0, ".GHT");
    CTestFigConvB second(2.0, ".QVX", 0);
    EXPECT_EQ(manager.GetCount(), before + 2);
    CZuCvFig fig = FigWithUnit(2.0);
    EXPECT_EQ(manager.GetFigConverter(fig, nullptr), &first);
    EXPECT_EQ(manager.GetFigConverter("ctestfigconvb"), &second);
    EXPECT_EQ(manager.GetFigConverter("CTestFigConvX"), nullptr);
    // Neither the dot nor the case is needed to find ".GHT", and "qv" shows that the leading part
    // of ".QVX" is enough.
    EXPECT_EQ(manager.FindConverter("ght"), &first);
    EXPECT_EQ(manager.FindConverter("qv"), &second);

    EXPECT_EQ(manager.InitializeSetting(), 0);  // the second answered 0
    EXPECT_EQ(first.settings, 1);               // every one was asked
    EXPECT_EQ(second.settings, 1);
    // Each test converter answers 2 here, its counter going from 1 to 2, so the 1 is the manager's
    // own yes and not a converter's answer passed on.
    EXPECT_EQ(manager.LoadSettings(), 1);
    EXPECT_EQ(first.settings, 2);

    // The dispatcher forwards to the first fit, with its sync interface.
    struct Sync : CQoSyncUI {
        int IsCancel() override { return 0; }
    } sync;
    {
        // The block ends the dispatcher before the converters it forwards to are taken off the
        // list.
        CZuCvFigConverter dispatcher(0);
        dispatcher.SetSyncUI(&sync);
        EXPECT_EQ(dispatcher.DoLoadConvert(fig), 7);
        // The interface reaches the converter during the load and is still set on it afterwards.
        EXPECT_EQ(first.GetSyncUI(), &sync);
        CZuCvFig other = FigWithUnit(3.0);
        EXPECT_EQ(dispatcher.DoLoadConvert(other), 0);  // nobody takes it
    }

    EXPECT_EQ(manager.RemoveFigConverter(&first), 1);
    EXPECT_EQ(manager.RemoveFigConverter(&first), 0);
    // With the first one gone, the next fit in the list answers for the same figure.
    EXPECT_EQ(manager.GetFigConverter(fig, nullptr), &second);
    manager.AddFigConverter(&first);  // taken off again by its destructor
}

class CQoDxfConv : public CQoConverter {
    VT_DECLARE_DYNAMIC(CQoDxfConv)

public:
    const char* GetFileTypeString() override { return "DXF"; }
    const char* GetFileExtString() override { return ".dxf"; }
    // The map makes the two int members reachable by name. Each entry gives the name, the variant
    // type and the member, and the end entry closes the list.
    const _tagQOAUT_PARAM* GetAutParamMap() override { return kMap; }
    int m_nReadAllLayout = 0;
    int m_nOutputVer = 2000;
    static const _tagQOAUT_PARAM kMap[];
};
VT_IMPLEMENT_DYNAMIC(CQoDxfConv, CQoConverter)
const CQoConverter::_tagQOAUT_PARAM CQoDxfConv::kMap[] = {
    QOAUT_PARAM_MEMBER("ReadAllLayout", platform::com::VT_I4, CQoDxfConv, m_nReadAllLayout),
    QOAUT_PARAM_MEMBER("OutputVer", platform::com::VT_I4, CQoDxfConv, m_nOutputVer),
    QOAUT_PARAM_END,
};

// Inherits the "DXF" type, the extension and the map, and differs in its class alone. IsACadConv
// answers 0 for it, so neither the extension nor the base class is enough.
class CQoOtherConv : public CQoDxfConv {
    VT_DECLARE_DYNAMIC(CQoOtherConv)
};
VT_IMPLEMENT_DYNAMIC(CQoOtherConv, CQoDxfConv)

VARIANT Int(int value) {
    VARIANT v;
    // Initialised before the type and value go in. The type has to agree with the VT_I4 of the map
    // entry it is written to.
    platform::com::VariantInit(&v);
    v.vt = platform::com::VT_I4;
    v.lVal = value;
    return v;
}

TEST(ZuCvFigConvManager, AllLayoutModeAndTheScopedPropertySetter) {
    CQoDxfConv dxf;
    EXPECT_EQ(CZuCvFigConvManager::IsACadConv(&dxf), 1);
    EXPECT_EQ(CZuCvFigConvManager::IsACadAllLayoutOpenMode(&dxf), 0);
    dxf.m_nReadAllLayout = 1;
    EXPECT_EQ(CZuCvFigConvManager::IsACadAllLayoutOpenMode(&dxf), 1);
    CQoOtherConv other;
    other.m_nReadAllLayout = 1;
    EXPECT_EQ(CZuCvFigConvManager::IsACadConv(&other), 0);
    // The member is 1 here as well, so the 0 comes from the class.
    EXPECT_EQ(CZuCvFigConvManager::IsACadAllLayoutOpenMode(&other), 0);
    EXPECT_EQ(CZuCvFigConvManager::IsACadConv(nullptr), 0);

    {
        // The constructor writes 2018 at once and remembers the 2000 it found.
        const CTrevanePropertySetter setter(dxf, "OutputVer", Int(2018));
        EXPECT_EQ(dxf.m_nOutputVer, 2018);
        dxf.m_nOutputVer = 12;  // changed again in between
        // Objects die in reverse order: the copy writes back first and the setter last, so the
        // setter's remembered value is the one that stands.
        const CTrevanePropertySetter copy(setter);
    }
    EXPECT_EQ(dxf.m_nOutputVer, 2000);  // both scopes wrote the value from before back
}

TEST(ZuCvFigConvPens, CountAndColourList) {
    CZuCvPenArray pens;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(pens.AddUsePen(), 1);
    // Eight pens, numbered 0 to 7, are the limit: the ninth is refused and the count stays at 8.
    EXPECT_EQ(pens.AddUsePen(), 0);
    EXPECT_EQ(pens.GetCount(), 8);
    EXPECT_EQ(pens.IsUsePen(7), 1);
    EXPECT_EQ(pens.IsUsePen(8), 0);
    EXPECT_EQ(pens.IsUsePen(-1), 0);

    CZuCvFigConvPenAttrList list;
    // Takes a colour number and a pen, and answers the index of the new entry.
    EXPECT_EQ(list.Add(5, 1), 0);
    EXPECT_EQ(list.Add(6, 2), 1);
    EXPECT_EQ(list.GetPenAttr(1)->GetColorNo(), 6);
    // Index 2 is one past the end of two entries; the call throws and the list stays whole.
    EXPECT_THROW(list.Delete(2), CInvalidArgException);
    EXPECT_EQ(list.GetCount(), 2);
    list.Delete(0);
    // Deleting closes the gap: the entry with colour 6 and pen 2 moves from index 1 to index 0.
    EXPECT_EQ(list.GetPenAttr(0)->GetPen(), 2);
    CZuCvFigConvPenAttr fresh;
    EXPECT_EQ(fresh.GetColorNo(), -1);
    EXPECT_EQ(fresh.GetPen(), -1);
}

TEST(ZuCvCustomFigConv, NearestStandardScale) {
    CTestFigConvA conv(99);
    struct Case {
        double width, height;
        const DPoint* paper;
        Scale want;
    };
    const DPoint a3{420, 297};
    // Without a paper the sheet is 841 by 594. The extent divided by the paper gives the ratio:
    // 84100 / 841 = 100 gives 1:100, 8.41 / 841 = 0.01 gives 100:1, and 0.95 is nearest to 1:1.
    // For the upright case the paper's sides are swapped. Where the two sides differ, 400 and 410,
    // the expected scale is 1:400.
    const Case cases[] = {
        {84100, 59400, nullptr, {1, 100}},
        {841, 594, nullptr, {1, 1}},
        {8.41, 5.94, nullptr, {100, 1}},
        {841 * 150, 594 * 150, nullptr, {1, 200}},  // 100 and 200 equally near: the larger
        {841 * 0.95, 594 * 0.95, nullptr, {1, 1}},
        {59400, 84100, nullptr, {1, 100}},  // upright A1
        {42000, 29700, &a3, {1, 100}},
        {841 * 400, 594 * 410, nullptr, {1, 400}},
    };
    for (const Case& c : cases) {
        // Starts from a scale that no case expects, so an output left untouched fails the test.
        Scale got{7, 7};
        CDtRect rect;
        rect.Min = {0, 0};
        rect.Max = {c.width, c.height};
        EXPECT_EQ(conv.GetNearScale(rect, c.paper, got), 1);
        EXPECT_EQ(got.Numerator, c.want.Numerator) << c.width;
        EXPECT_EQ(got.Denominator, c.want.Denominator) << c.width;
    }
    // An enlargement of 2500 leaves the scale as it was.
    Scale kept{3, 4};
    CDtRect tiny;
    tiny.Min = {0, 0};
    tiny.Max = {841 / 2500.0, 594 / 2500.0};
    conv.GetNearScale(tiny, nullptr, kept);
    EXPECT_EQ(kept.Numerator, 3);
    EXPECT_EQ(kept.Denominator, 4);
    GetZuCvFigConvManager()->RemoveFigConverter(&conv);
}

TEST(ZuCvCustomFigConverter, PaletteIndexesAndMerge) {
    unsigned long palette[256] = {};
    // Every entry gets a colour of its own, so each search below can match in one place at most.
    for (int i = 0; i < 256; ++i) palette[i] = 0x010000u + static_cast<unsigned long>(i);
    int used[256] = {};
    palette[3] = 0xABCDEF;
    EXPECT_EQ(CZuCvCustomFigConverter::GetPalleteIndex(palette, used, 0xABCDEF, 1), 3);
    EXPECT_EQ(used[3], 1);
    EXPECT_EQ(CZuCvCustomFigConverter::GetPalleteIndex(palette, used, 0x123456, 0), -1);
    // Entries 0 to 2 are unused too but are passed over: new colours go into the first unused
    // entry from 16 up.
    EXPECT_EQ(CZuCvCustomFigConverter::GetPalleteIndex(palette, used, 0x123456, 1), 16);
    EXPECT_EQ(palette[16], 0x123456u);
    // With 16 to 255 all marked there is no room left, and the colour is refused with -1.
    for (int i = 16; i < 256; ++i) used[i] = 1;
    EXPECT_EQ(CZuCvCustomFigConverter::GetPalleteIndex(palette, used, 0x654321, 1), -1);

    // Source entries 16 and up that the drawing uses go in; one equal to a default entry
    // keeps that entry.
    CTestFigConvA conv(99);
    CZuCvFig src;
    src.InitZuCvFig();
    ColorInfo info;
    src.GetZuCvFigInt()->GetColorInfo(&info);
    info.Palette[40] = 0x00FF00;  // a default colour (entry 2)
    info.Palette[41] = 0x112233;  // a new one
    // Current and saved colours are set alike, so the source palette is the same whichever of the
    // two is read.
    src.GetZuCvFigInt()->SetColorInfo(&info);
    src.GetZuCvFigInt()->SetSaveColorInfo(&info);
    // Colour numbers count from 1 and palette entries from 0: colour 41 is entry 40 and colour 42
    // is entry 41.
    const LinAttr green{1, 41, 0, 0, 0, 0}, newColour{1, 42, 0, 0, 0, 0};
    const int paper = src.GetDtbCtrl()->FindName("STANDARD DTB");
    src.GetDtbCtrl()->Write(paper, 0, DtLine{{0, 0}, {1, 0}}, green);
    src.GetDtbCtrl()->Write(paper, 0, DtLine{{0, 0}, {2, 0}}, newColour);
    CZuCvFig dst;
    dst.InitZuCvFig();
    conv.InitColorPalette(src, dst);
    ColorInfo merged;
    dst.GetZuCvFigInt()->GetColorInfo(&merged);
    // Entry 40 equals default entry 2 and needs no room, so entry 41 takes the first place, 16,
    // and entry 17 keeps its default.
    EXPECT_EQ(merged.Palette[16], 0x112233u);
    EXPECT_EQ(merged.Palette[2], 0x00FF00u);
    EXPECT_EQ(merged.Palette[17], ZuCvGetPaletteColor(17));
    GetZuCvFigConvManager()->RemoveFigConverter(&conv);
}

TEST(ZuCvCustomFigConv, OverwriteAskedOnlyForAnExistingFile) {
    CTestFigConvA conv(99);
    CZuCvFig fig;
    CQoDxfConv dxf;
    platform::files::TestFolder folder("zucv-fig-conv");
    // No file of that name is in the folder, so the answer is 1, to go on.
    EXPECT_EQ(conv.CheckSaveOverWrite(fig, dxf, (folder.path() + "/none.qvx").c_str()), 1);
    CStringList list;
    conv.GetSaveFileList(fig, "a.qvx", dxf, &list);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_STREQ(list.GetHead(), "a.qvx");
    GetZuCvFigConvManager()->RemoveFigConverter(&conv);
}

}  // namespace

namespace {

TEST(ZuCvCustomFigConverter, LineStylesRenumberedByTheFirstMatch) {
    CZuCvFig fig;
    CQoDtbCtrl& ctrl = *fig.GetDtbCtrl();
    ctrl.Create("STANDARD DTB");
    const int paper = ctrl.FindName("STANDARD DTB");
    for (std::uint8_t style : {1, 2, 5}) ctrl.Write(paper, 0, DtLine{{0, 0}, {1.0 * style, 0}}, LinAttr{1, 1, style, 0, 0, 0});
    ctrl.Write(paper, 0, DPoint{1, 1}, PntAttr{1, 1, 2});
    // Style 2 is listed twice. The first pair, 2 to 9, wins over 2 to 3; style 1 becomes 7, and
    // style 5 has no pair and stays.
    int from[] = {2, 1, 2};
    int to[] = {9, 7, 3};
    CZuCvCustomFigConverter::ConvertLineStyleNo(fig, from, to, 3);
    std::vector<int> styles;
    // Record numbers start at 1, so the three lines are 1 to 3 and the point is 4.
    for (std::uint32_t no = 1; no <= 3; ++no) {
        CQoDtbRecord rec;
        ctrl.Read(paper, no, &rec);
        styles.push_back(rec.GetLineAttr()->Style);
    }
    EXPECT_EQ(styles, (std::vector<int>{7, 9, 5}));
    CQoDtbRecord point;
    ctrl.Read(paper, 4, &point);
    EXPECT_EQ(point.GetDtbRecordPtr()->Kind.Point.Attr.Style, 2);  // no line style: untouched
}

}  // namespace
