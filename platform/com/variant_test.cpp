#include "platform/com/dispatch.h"

#include "platform/com/bstr_text.h"

#include <cstring>

#include <gtest/gtest.h>

namespace platform::com {
namespace {

TEST(Bstr, LengthPrefixAndTerminator) {
    BSTR text = SysAllocString(u"図面");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 2u);
    EXPECT_EQ(text[2], 0);
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<char*>(text) - 4, 4);
    EXPECT_EQ(bytes, 4u);
    SysFreeString(text);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
}

TEST(Bstr, Cp932RoundTrip) {
    BSTR text = SysAllocStringCp932("SXF図面\x95\x5C");  // 表: its trail byte is a backslash
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 6u);
    EXPECT_EQ(text[5], u'表');
    EXPECT_EQ(BstrToCp932(text), "SXF図面表");
    SysFreeString(text);
    BSTR empty = SysAllocStringCp932("");
    ASSERT_NE(empty, nullptr);  // an empty text is a BSTR, not null
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);
    EXPECT_EQ(BstrToCp932(nullptr), "");
}

TEST(SafeArray, BoundsElementsAndDeepCopy) {
    SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, -1}};
    SAFEARRAY* grid = SafeArrayCreate(VT_I4, 2, bounds);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(SafeArrayGetDim(grid), 2u);
    LONG low = 0, high = 0;
    EXPECT_EQ(SafeArrayGetLBound(grid, 2, &low), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(grid, 2, &high), S_OK);
    EXPECT_EQ(low, -1);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(SafeArrayGetLBound(grid, 3, &low), DISP_E_BADINDEX);
    LONG at[2] = {2, 1};
    std::int32_t v = 42, out = 0;
    EXPECT_EQ(SafeArrayPutElement(grid, at, &v), S_OK);
    EXPECT_EQ(SafeArrayGetElement(grid, at, &out), S_OK);
    EXPECT_EQ(out, 42);
    LONG outside[2] = {3, 0};
    EXPECT_EQ(SafeArrayPutElement(grid, outside, &v), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayDestroy(grid), S_OK);

    // VARIANT elements own their strings; a copy of the VARIANT copies the array.
    SAFEARRAY* list = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(u"abc");
    LONG i = 1;
    EXPECT_EQ(SafeArrayPutElement(list, &i, &text), S_OK);
    VariantClear(&text);
    VARIANT holder, copy;
    VariantInit(&holder);
    VariantInit(&copy);
    holder.vt = VT_ARRAY | VT_VARIANT;
    holder.parray = list;
    EXPECT_EQ(VariantCopy(&copy, &holder), S_OK);
    EXPECT_NE(copy.parray, list);
    VariantClear(&holder);
    VARIANT element;
    VariantInit(&element);
    EXPECT_EQ(SafeArrayGetElement(copy.parray, &i, &element), S_OK);
    ASSERT_EQ(element.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(element.bstrVal), u"abc");
    VariantClear(&element);
    VariantClear(&copy);

    // A locked array is not destroyed.
    SAFEARRAY* locked = SafeArrayCreateVector(VT_R8, 0, 1);
    void* data = nullptr;
    SafeArrayAccessData(locked, &data);
    EXPECT_EQ(SafeArrayDestroy(locked), DISP_E_ARRAYISLOCKED);
    SafeArrayUnaccessData(locked);
    EXPECT_EQ(SafeArrayDestroy(locked), S_OK);
    EXPECT_EQ(SafeArrayCreateVector(VT_LPSTR, 0, 1), nullptr);
}

TEST(Variant, ChangeType) {
    struct Case {
        VARIANT from;
        VARTYPE to;
        HRESULT hr;
        double expected;
    };
    auto number = [](VARTYPE vt, double value) {
        VARIANT v;
        VariantInit(&v);
        v.vt = vt;
        if (vt == VT_R8) v.dblVal = value;
        else if (vt == VT_I4) v.lVal = static_cast<std::int32_t>(value);
        else if (vt == VT_BOOL) v.boolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        return v;
    };
    const Case cases[] = {
        {number(VT_R8, 2.5), VT_I4, S_OK, 2},    // half to even
        {number(VT_R8, 3.5), VT_I4, S_OK, 4},
        {number(VT_R8, -2.7), VT_I4, S_OK, -3},
        {number(VT_R8, 40000), VT_I2, DISP_E_OVERFLOW, 0},
        {number(VT_R8, 5e9), VT_I4, DISP_E_OVERFLOW, 0},
        {number(VT_BOOL, 1), VT_I4, S_OK, -1},
        {number(VT_I4, 7), VT_BOOL, S_OK, -1},
        {number(VT_I4, 7), VT_R8, S_OK, 7},
    };
    for (const Case& c : cases) {
        VARIANT to;
        VariantInit(&to);
        EXPECT_EQ(VariantChangeType(&to, &c.from, 0, c.to), c.hr) << c.from.vt << "->" << c.to;
        if (c.hr != S_OK) continue;
        double got = 0;
        if (c.to == VT_I4) got = to.lVal;
        else if (c.to == VT_BOOL) got = to.boolVal;
        else if (c.to == VT_R8) got = to.dblVal;
        EXPECT_EQ(got, c.expected) << c.from.vt << "->" << c.to;
    }

    VARIANT text, to;
    VariantInit(&text);
    VariantInit(&to);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(u" 12.5 ");
    EXPECT_EQ(VariantChangeType(&to, &text, 0, VT_R8), S_OK);
    EXPECT_EQ(to.dblVal, 12.5);
    SysFreeString(text.bstrVal);
    text.bstrVal = SysAllocString(u"12x");
    EXPECT_EQ(VariantChangeType(&to, &text, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(VariantChangeType(&to, &text, 0, VT_BSTR), S_OK);
    EXPECT_EQ(std::u16string(to.bstrVal), u"12x");
    VariantClear(&to);
    VariantClear(&text);

    VARIANT real = number(VT_R8, 0.25);
    EXPECT_EQ(VariantChangeType(&to, &real, 0, VT_BSTR), S_OK);
    EXPECT_EQ(std::u16string(to.bstrVal), u"0.25");
    VariantClear(&to);
}

TEST(VariantEnumerator, NextResetSkipClone) {
    std::vector<VARIANT> values(3);
    for (int i = 0; i < 3; ++i) {
        VariantInit(&values[i]);
        values[i].vt = VT_I4;
        values[i].lVal = i + 10;
    }
    IEnumVARIANT* e = new VariantEnumerator(values);
    VARIANT got[2];
    VariantInit(&got[0]);
    VariantInit(&got[1]);
    ULONG fetched = 0;
    EXPECT_EQ(e->Next(2, got, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(got[1].lVal, 11);
    EXPECT_EQ(e->Next(2, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(got[0].lVal, 12);
    e->Reset();
    EXPECT_EQ(e->Skip(5), S_FALSE);
    EXPECT_EQ(e->Next(1, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    e->Reset();
    e->Skip(1);
    IEnumVARIANT* copy = nullptr;
    ASSERT_EQ(e->Clone(&copy), S_OK);
    e->Release();
    EXPECT_EQ(copy->Next(1, got, &fetched), S_OK);
    EXPECT_EQ(got[0].lVal, 11);
    void* unknown = nullptr;
    EXPECT_EQ(copy->QueryInterface(IID_IDispatch, &unknown), E_NOINTERFACE);
    EXPECT_EQ(copy->QueryInterface(IID_IUnknown, &unknown), S_OK);
    EXPECT_EQ(copy->Release(), 1u);
    EXPECT_EQ(copy->Release(), 0u);
}

}  // namespace
}  // namespace platform::com
