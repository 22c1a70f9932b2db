/*
 * Checks what CQoConverter does for its subclasses, using converters that answer as a test sets
 * them. Properties go in and out as VARIANTs and are looked up by name in the table that
 * GetAutParamMap returns. A converter enters the shared figure manager when it is constructed and
 * leaves it when destroyed, so the order of a test's local variables is their order in the
 * manager's list. The last tests run the base's preview and template loading on real figures, one
 * drawn into a bitmap, the other read back from a file saved just before.
 */
#include "cad/kernel/figure/qo_converter.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "cad/kernel/convert/qo_converter_testing.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "platform/com/bstr_text.h"
#include "platform/gdi/dib_dc_testing.h"

namespace {

using namespace platform::com;
using cad::convert::testing::FakeConverter;

// Target of the static "Count" entry. It lives outside the converters, so a value set through one
// object shows for all of them.
int g_staticCount = 0;

// Has one field per member entry of kMap, with an int behind both VT_I4 and VT_BOOL and a CString
// behind both text types.
class ParamConverter : public FakeConverter {
public:
    ParamConverter() : FakeConverter("SXF", ".p21") {}
    // FakeConverter does not override this; on such a converter the tests expect -9 from
    // SetProperty and 0 from GetProperty.
    const _tagQOAUT_PARAM* GetAutParamMap() override { return kMap; }

    int m_nSaveVerNo = 0;
    double m_dScale = 1.0;
    int m_bFlag = 0;
    CString m_strName;
    CString m_strNote;
    static const _tagQOAUT_PARAM kMap[];
};

// The type in an entry decides how a value is converted and stored, so it must fit the C++ type of
// its target. A member entry refers to a field of the object at hand, a static entry to a variable
// with one fixed address. The table carries no count, so QOAUT_PARAM_END has to stay last.
const CQoConverter::_tagQOAUT_PARAM ParamConverter::kMap[] = {
    QOAUT_PARAM_MEMBER("SaveVerNo", VT_I4, ParamConverter, m_nSaveVerNo),
    QOAUT_PARAM_MEMBER("Scale", VT_R8, ParamConverter, m_dScale),
    QOAUT_PARAM_MEMBER("Flag", VT_BOOL, ParamConverter, m_bFlag),
    QOAUT_PARAM_MEMBER("Name", VT_LPSTR, ParamConverter, m_strName),
    QOAUT_PARAM_MEMBER("Note", VT_BSTR, ParamConverter, m_strNote),
    QOAUT_PARAM_STATIC("Count", VT_I4, g_staticCount),
    QOAUT_PARAM_END,
};

// Fills the union member that vt names. VT_I2 and VT_BOOL keep 16 bits, so VARIANT_TRUE goes in as
// -1; other types land in lVal, which is why VT_R8 has a helper of its own.
VARIANT Int(VARTYPE vt, std::int32_t v) {
    VARIANT r;
    VariantInit(&r);
    r.vt = vt;
    if (vt == VT_I2)
        r.iVal = static_cast<std::int16_t>(v);
    else if (vt == VT_BOOL)
        r.boolVal = static_cast<VARIANT_BOOL>(v);
    else
        r.lVal = v;
    return r;
}

VARIANT Real(double v) {
    VARIANT r;
    VariantInit(&r);
    r.vt = VT_R8;
    r.dblVal = v;
    return r;
}

// A BSTR value that frees its text when the statement ends.
struct Text {
    explicit Text(const char* text) {
        VariantInit(&value);
        value.vt = VT_BSTR;
        value.bstrVal = SysAllocStringCp932(text);
    }
    // A copy would hold the same BSTR, and the two destructors would free it twice.
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    ~Text() { VariantClear(&value); }
    // Lets a temporary Text be passed where a VARIANT is wanted. The temporary lives until the
    // full statement ends, so its text is still there during the call.
    operator const VARIANT&() const { return value; }
    VARIANT value;
};

// The results checked here are 0 for done, -2 for a value the entry cannot take, -1 for a name not
// in the table and -9 for a converter without a table. A refused value must leave the field as it
// was, so the steps build on the values set before them and cannot be reordered freely.
TEST(ConverterProperty, SetPropertyByNameAndType) {
    ParamConverter c;
    struct Case {
        const char* name;
        VARIANT value;
        int result;
    };
    // byRef stores just the address of inner, so inner has to outlive the calls that use it.
    VARIANT inner = Int(VT_I4, 9);
    VARIANT byRef;
    VariantInit(&byRef);
    byRef.vt = VT_BYREF | VT_VARIANT;
    byRef.pvarVal = &inner;
    VARIANT disp;
    VariantInit(&disp);
    disp.vt = VT_DISPATCH;

    // Integer entry: a text of a number in other letter case, numbers of other types
    // converted, a text that is no number and a non-number refused.
    EXPECT_EQ(c.SetProperty("savevErno", Text("12")), 0);
    EXPECT_EQ(c.m_nSaveVerNo, 12);
    EXPECT_EQ(c.SetProperty("SaveVerNo", Text("abc")), -2);
    EXPECT_EQ(c.m_nSaveVerNo, 12);
    EXPECT_EQ(c.SetProperty("SaveVerNo", Int(VT_I2, -7)), 0);
    EXPECT_EQ(c.m_nSaveVerNo, -7);
    EXPECT_EQ(c.SetProperty("SaveVerNo", Real(3.0)), 0);
    EXPECT_EQ(c.m_nSaveVerNo, 3);
    EXPECT_EQ(c.SetProperty("SaveVerNo", disp), -2);
    // One level of reference is followed: byRef leads to inner, a VT_I4 of 9, and 9 is what
    // arrives in the field.
    EXPECT_EQ(c.SetProperty("SaveVerNo", byRef), 0);
    EXPECT_EQ(c.m_nSaveVerNo, 9);
    // A reference to a reference changes nothing and is no failure.
    VARIANT byRef2;
    VariantInit(&byRef2);
    byRef2.vt = VT_BYREF | VT_VARIANT;
    byRef2.pvarVal = &byRef;
    EXPECT_EQ(c.SetProperty("SaveVerNo", byRef2), 0);
    EXPECT_EQ(c.m_nSaveVerNo, 9);

    // Double entry: an integer is converted, not read as the bits of a double.
    EXPECT_EQ(c.SetProperty("Scale", Int(VT_I4, 5)), 0);
    EXPECT_DOUBLE_EQ(c.m_dScale, 5.0);
    // A leading number is enough: "2.5mm" gives 2.5, while "abc" above has no digits at the front
    // and is refused.
    EXPECT_EQ(c.SetProperty("Scale", Text("2.5mm")), 0);
    EXPECT_DOUBLE_EQ(c.m_dScale, 2.5);

    // Boolean entry: the 16-bit value widened with its sign.
    EXPECT_EQ(c.SetProperty("Flag", Int(VT_BOOL, VARIANT_TRUE)), 0);
    // VARIANT_TRUE is the 16-bit value 0xFFFF, so the int becomes -1 and not 65535 or 1. Code that
    // tests the flag should compare with 0.
    EXPECT_EQ(c.m_bFlag, -1);
    EXPECT_EQ(c.SetProperty("Flag", Int(VT_I4, 0)), 0);
    EXPECT_EQ(c.m_bFlag, 0);

    // Text entries take texts only.
    EXPECT_EQ(c.SetProperty("name", Text("図面表")), 0);
    EXPECT_EQ(c.m_strName, CString("図面表"));
    // A number is not formatted into a text; the call is refused and the old text stays.
    EXPECT_EQ(c.SetProperty("Name", Int(VT_I4, 1)), -2);
    EXPECT_EQ(c.m_strName, CString("図面表"));

    // A static entry is stored at its own address, whatever its value looks like.
    EXPECT_EQ(c.SetProperty("Count", Int(VT_I4, 42)), 0);
    EXPECT_EQ(g_staticCount, 42);

    EXPECT_EQ(c.SetProperty("Missing", Int(VT_I4, 1)), -1);
    FakeConverter plain("DXF", ".dxf");
    EXPECT_EQ(plain.SetProperty("SaveVerNo", Int(VT_I4, 1)), -9);
}

// A found property gives 1 and sets v to the entry's type. v is reused without clearing up to
// "Note", as nothing it holds before that belongs to the caller.
TEST(ConverterProperty, GetPropertyTypesAndOwnership) {
    ParamConverter c;
    c.m_nSaveVerNo = 4;
    c.m_bFlag = -1;
    c.m_dScale = 0.5;
    c.m_strName = "名前";
    c.m_strNote = "注記";
    VARIANT v;
    ASSERT_EQ(c.GetProperty("SAVEVERNO", v), 1);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 4);
    ASSERT_EQ(c.GetProperty("Flag", v), 1);
    EXPECT_EQ(v.vt, VT_BOOL);
    EXPECT_EQ(v.boolVal, VARIANT_TRUE);
    ASSERT_EQ(c.GetProperty("Scale", v), 1);
    EXPECT_EQ(v.vt, VT_R8);
    EXPECT_DOUBLE_EQ(v.dblVal, 0.5);
    // VT_LPSTR points at the converter's own text; VT_BSTR is a copy for the caller.
    ASSERT_EQ(c.GetProperty("Name", v), 1);
    EXPECT_EQ(v.vt, VT_LPSTR);
    // Equal addresses show that no copy was made, so the pointer is good only while m_strName
    // lives unchanged. It must not be freed.
    EXPECT_EQ(v.pszVal, c.m_strName.GetString());
    ASSERT_EQ(c.GetProperty("Note", v), 1);
    EXPECT_EQ(v.vt, VT_BSTR);
    EXPECT_EQ(BstrToCp932(v.bstrVal), "注記");
    // The BSTR belongs to the caller and has to be released before v is used again.
    VariantClear(&v);

    // A value is put in first so that the check can tell a reset to VT_EMPTY from a variant left
    // alone.
    v.vt = VT_I4;
    v.lVal = 77;
    EXPECT_EQ(c.GetProperty("Missing", v), 0);
    EXPECT_EQ(v.vt, VT_EMPTY);
    FakeConverter plain("DXF", ".dxf");
    v.vt = VT_R8;
    EXPECT_EQ(plain.GetProperty("SaveVerNo", v), 0);
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_EQ(v.lVal, 0);
}

// The filter text is the type followed by the extension pattern; with an empty extension there is
// no filter text at all.
TEST(ConverterBase, FilterNameUnitAndClassName) {
    FakeConverter sxf("SXF", ".p21");
    FakeConverter noExt("SXF", "");
    EXPECT_EQ(sxf.GetFilterNameString(0), CString("SXF (*.p21)"));
    EXPECT_EQ(noExt.GetFilterNameString(0), CString(""));

    // Switches FakeConverter over to the base's own test. A unit off by 0.0000005 still counts as
    // 1, one off by 0.01 does not, and 0 is refused.
    sxf.acceptsAnyUnit = false;
    EXPECT_EQ(sxf.IsUnitSave(1.0000005), 1);
    EXPECT_EQ(sxf.IsUnitSave(1.01), 0);
    EXPECT_EQ(sxf.IsUnitSave(0.0), 0);

    // The base's class name is the one of the object's run-time class.
    EXPECT_STREQ(sxf.CQoConverter::GetClassStringA(), "CQoConverter");
    // Here the override answers. No class name was set, so FakeConverter falls back on its type
    // text.
    EXPECT_STREQ(sxf.GetClassString(), "SXF");
    EXPECT_EQ(sxf.GetFileKind(0xFFFF), 0x1003u);
    EXPECT_EQ(sxf.GetResourceHandle(), nullptr);
}

TEST(ConverterBase, RegistersWhileItLives) {
    CQoFigManager* manager = &qoGetFigManager();
    // The manager is shared by the whole test program, so the test compares with the count at the
    // start instead of assuming an empty list.
    const std::size_t before = manager->RefConverters().size();
    {
        FakeConverter a("A", ".a");
        ASSERT_EQ(manager->RefConverters().size(), before + 1);
        EXPECT_EQ(manager->RefConverters().back(), &a);
        // GetConverter on the manager looks for the class name, which is "A" here because
        // FakeConverter gives its type when no class name is set.
        EXPECT_EQ(manager->GetConverter("A"), &a);
    }
    // A converter that dies early leaves no dangling entry behind.
    EXPECT_EQ(manager->RefConverters().size(), before);
    EXPECT_EQ(manager->GetConverter("A"), nullptr);
}

// Asks for another converter from inside its own answer.
class NestedConverter : public FakeConverter {
public:
    NestedConverter() : FakeConverter("Nest", ".nst") {}
    int IsLoadEnable(const char* path, int pass) const override {
        // Runs while the outer search is still waiting for this answer. The result is kept for the
        // test, which expects null.
        nested = GetConverter(path, 1);
        asked = true;
        // The nested search does not change this converter's own answer, so it can still claim
        // ".nst" paths.
        return FakeConverter::IsLoadEnable(path, pass);
    }
    // Both records are mutable because IsLoadEnable is const.
    mutable CQoConverter* nested = nullptr;
    mutable bool asked = false;
};

TEST(ConverterBase, GetConverterSkipsItselfAndNestedSearches) {
    FakeConverter jww("JWZ", ".jwz");
    NestedConverter nest;
    FakeConverter other("Other", ".p21");
    // The other converters answer; this one is never its own result.
    EXPECT_EQ(other.GetConverter("a.jwz", 1), &jww);
    // No other converter claims ".jwz", so leaving itself out gives null. This search has to go
    // past nest, which is why nest.asked is certain to be set afterwards.
    EXPECT_EQ(jww.GetConverter("a.jwz", 1), nullptr);
    ASSERT_TRUE(nest.asked);
    EXPECT_EQ(nest.nested, nullptr);  // a search was running
    // Pass 1 (contents) follows pass 0 (names) for every converter.
    jww.SetContentMark("JWZ-DATA");
    // The path does not end in ".jwz", so the name pass finds nothing and the mark decides.
    // FakeConverter looks for the mark in the path text, so no file is needed.
    EXPECT_EQ(other.GetConverter("JWZ-DATA.bin", 1), &jww);
    EXPECT_EQ(other.GetConverter("x.nst", 0), &nest);
}

TEST(ConverterBase, DrawImageWithoutContextLoadsNothing) {
    FakeConverter c("SXF", ".p21");
    const CQoConverter::RECT rect{0, 0, 100, 100};
    EXPECT_EQ(c.DrawImage(nullptr, rect, "a.p21", nullptr), 0);
    EXPECT_TRUE(c.loaded.empty());
    // The address of any serves as a handle that is not null but is no device context. The null
    // path must end the call before anything is drawn.
    int any = 0;
    EXPECT_EQ(c.DrawImage(reinterpret_cast<HDC>(&any), rect, nullptr, nullptr), 0);
    EXPECT_TRUE(c.loaded.empty());
}

// A preview loads the file into a figure of its own and draws it into the rectangle.
TEST(ConverterBase, DrawImageDrawsTheLoadedFigure) {
    FakeConverter c("SXF", ".p21");
    // onLoad is a plain function pointer, so the lambda cannot capture anything and gets all it
    // needs from the figure.
    c.onLoad = [](CQoFig* fig) {
        const DRect sheet{{0, 0}, {100, 100}};
        fig->GetFigInt()->SetArea(&sheet, 0);
        fig->GetDtbCtrl()->Write(fig->GetDtbCtrl()->FindName("STANDARD DTB"), 0, DtLine{{10, 10}, {90, 90}},
                                 LinAttr{1, 1, 0, 0, 0, 0});
    };
    // The fill is neither black nor white, so pixels that were not drawn on can be told from both
    // paper and line.
    platform::gdi::testing::DibDc target(101, 101, 32, 0x123456);
    const CQoConverter::RECT rect{0, 0, 101, 101};
    ASSERT_EQ(c.DrawImage(target.dc, rect, "a.p21", nullptr), 1);
    EXPECT_EQ(c.loadMode, CQoConverter::LoadPreview);
    int inside = 0;
    for (int y = 20; y <= 80; ++y)
        for (int x = 20; x <= 80; ++x) inside += target.At(x, y) == 0x000000u ? 1 : 0;
    // The diagonal crosses all 61 columns from 20 to 80, about one pixel in each. A limit of 50
    // leaves room for rounding.
    EXPECT_GE(inside, 50);  // the diagonal, black on the white paper
    // FakeConverter still runs onLoad, so the figure has its line, yet a result of 0 must keep
    // DrawImage from touching any of the 10201 pixels.
    c.loadResult = 0;
    platform::gdi::testing::DibDc untouched(101, 101, 32, 0x123456);
    EXPECT_EQ(c.DrawImage(untouched.dc, rect, "a.p21", nullptr), 0);
    EXPECT_EQ(untouched.Count(0x123456), 101 * 101);
}

// A template keeps the settings of a drawing: its elements, layers and title texts go.
TEST(ConverterBase, LoadTemplateKeepsOnlyTheSettings) {
    // The drawing gets one of each thing that must go (an element, a layer, title texts) and a
    // scale that must stay. Without them the checks at the end would pass on an empty figure.
    CQoFig drawing(-1, DefaultFigServices());
    CQoDtbCtrl* dtbs = drawing.GetDtbCtrl();
    const DtLine line{{0, 0}, {10, 10}};
    dtbs->Write(dtbs->FindName("STANDARD DTB"), 0, line, LinAttr{});
    CQoLayer layer;
    layer.SetName("外形線");
    ASSERT_GE(drawing.GetLayerCtrl()->Add(layer, 1), 0);
    drawing.GetFigInt()->SetFigInfoString("Name", "平面図");
    drawing.GetFigInt()->SetFigInfoString("Note[3]", "注記");
    drawing.GetFigInt()->RefFigInfo()->FigScale = 50.0;
    const std::string path = ::testing::TempDir() + "/平面図.qfg";
    ASSERT_EQ(drawing.Save(path.c_str(), 0, nullptr), 1);

    FakeConverter c("SXF", ".p21");
    CQoFig fig(-1, DefaultFigServices());
    // A null path and a missing file both give 0, and the same figure can still be used for the
    // load that follows.
    EXPECT_EQ(c.LoadTemplate(&fig, nullptr), 0);
    EXPECT_EQ(c.LoadTemplate(&fig, (path + ".missing").c_str()), 0);
    ASSERT_EQ(c.LoadTemplate(&fig, path.c_str()), 1);
    CQoDtbCtrl* loaded = fig.GetDtbCtrl();
    const int active = loaded->GetActiveDtbNo();
    EXPECT_EQ(loaded->GetRecordCount(loaded->FindName("STANDARD DTB")), 0);
    EXPECT_EQ(loaded->GetCondition(active) & 0x2, 0x2u);
    EXPECT_EQ(fig.GetLayerCtrl()->GetCount(), 0);
    EXPECT_STREQ(fig.GetFigInt()->GetFigInfoString("Name"), "");
    EXPECT_STREQ(fig.GetFigInt()->GetFigInfoString("Note[3]"), "");
    // The template name is the file name without its folder.
    EXPECT_STREQ(fig.GetFigInt()->GetTemplateName(), "平面図.qfg");
    // The scale and the title texts are both reached through GetFigInt, but only the texts are
    // cleared.
    EXPECT_DOUBLE_EQ(fig.GetFigInt()->RefFigInfo()->FigScale, 50.0);
}

}  // namespace
