#include "cad/kernel/util/automation_value.h"

#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/mfc/array.h"

using namespace platform::com;

namespace {

// A script engine's array object: its new-enumerator property gives the elements.
class ScriptArrayObject final : public IDispatch {
public:
    // Takes over the references held by the items; Clear releases them later. The object starts
    // with one reference, which belongs to whoever created it.
    explicit ScriptArrayObject(std::vector<VARIANT> items) : items_(std::move(items)) {}

    // IID_IEnumVARIANT is refused, so the conversion can reach the elements through Invoke alone
    // and not by querying the object directly.
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IDispatch) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        // The count is kept in a local because the member is gone once the object has deleted
        // itself.
        ULONG left = --references_;
        if (!left) delete this;
        return left;
    }
    HRESULT GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, void**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(const IID&, char16_t**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, const IID&, LCID locale, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                   UINT*) override {
        if (id != DISPID_NEWENUM) return DISP_E_MEMBERNOTFOUND;
        // Kept so that a test can check which locale the conversion passed.
        localeSeen = locale;
        result->vt = VT_UNKNOWN;
        // Each request gets a new enumerator, so the nested conversions of one object do not share
        // a position.
        result->punkVal = new VariantEnumerator(items_);
        return S_OK;
    }
    // The item's reference passes to the array without AddRef; a caller that wants to keep its own
    // must add one first.
    void Add(const VARIANT& item) { items_.push_back(item); }
    // Also called directly by a test to break a reference cycle, which the destructor could not do
    // because it would not run.
    void Clear() {
        for (VARIANT& v : items_) VariantClear(&v);
        items_.clear();
    }
    LCID localeSeen = 0;

private:
    // Private, so that the object can be destroyed only through Release and cannot live on the
    // stack.
    ~ScriptArrayObject() { Clear(); }
    std::atomic<ULONG> references_{1};
    std::vector<VARIANT> items_;
};

VARIANT Int(int value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

// Adds no reference. The VARIANT either borrows the object or takes over the creator's reference,
// depending on whether somebody clears it.
VARIANT Object(IDispatch* object) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = object;
    return v;
}

// Fits arrays of VARIANT elements only, since the element is written into a VARIANT. The result is
// a copy, which the caller clears if it owns a string, object or array.
VARIANT Element(SAFEARRAY* array, LONG i) {
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(SafeArrayGetElement(array, &i, &v), S_OK);
    return v;
}

TEST(AutomationValue, StoreNumbersThroughReferences) {
    std::int16_t i2 = 0;
    std::int32_t i4 = 0;
    float r4 = 0;
    double r8 = 0;
    VARIANT_BOOL flag = 0;
    VARIANT inner;
    VariantInit(&inner);
    // Sets the untyped byref member, which shares its storage with the typed pointers the setters
    // write through.
    auto ref = [](VARTYPE vt, void* to) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BYREF | vt;
        v.byref = to;
        return v;
    };
    VARIANT target = ref(VT_I4, &i4);
    EXPECT_EQ(vtSetVariantDouble(&target, 2.9), 1);
    EXPECT_EQ(i4, 2);
    EXPECT_EQ(vtSetVariantDouble(&target, -2.9), 1);
    EXPECT_EQ(i4, -2);
    target = ref(VT_I2, &i2);
    EXPECT_EQ(vtSetVariantInt(&target, 70000), 1);
    // Only the low 16 bits are stored: 70000 - 65536 = 4464.
    EXPECT_EQ(i2, static_cast<std::int16_t>(70000));
    target = ref(VT_R4, &r4);
    EXPECT_EQ(vtSetVariantDouble(&target, 0.5), 1);
    EXPECT_EQ(r4, 0.5f);
    target = ref(VT_R8, &r8);
    EXPECT_EQ(vtSetVariantInt(&target, 7), 1);
    EXPECT_EQ(r8, 7.0);
    // Automation's true is -1: clients compare with it.
    target = ref(VT_BOOL, &flag);
    EXPECT_EQ(vtSetVariantDouble(&target, 2.9), 1);
    EXPECT_EQ(flag, VARIANT_TRUE);
    // The value is truncated to 0 before the test for true, so a nonzero fraction gives false.
    EXPECT_EQ(vtSetVariantDouble(&target, 0.4), 1);
    EXPECT_EQ(flag, VARIANT_FALSE);
    target = ref(VT_VARIANT, &inner);
    EXPECT_EQ(vtSetVariantDouble(&target, 1.25), 1);
    EXPECT_EQ(inner.vt, VT_R8);
    EXPECT_EQ(inner.dblVal, 1.25);
    // The VARIANT's type follows the setter and not its earlier content, so VT_R8 changes to
    // VT_I4.
    EXPECT_EQ(vtSetVariantInt(&target, 3), 1);
    EXPECT_EQ(inner.vt, VT_I4);
    EXPECT_EQ(inner.lVal, 3);

    VARIANT plain;
    VariantInit(&plain);
    plain.vt = VT_R8;
    EXPECT_EQ(vtSetVariantDouble(&plain, 1), 0);
    BSTR text = nullptr;
    target = ref(VT_BSTR, &text);
    // A number is not turned into text for a string target.
    EXPECT_EQ(vtSetVariantInt(&target, 1), 0);
    EXPECT_EQ(vtSetVariantDouble(nullptr, 1), 0);
}

TEST(AutomationValue, StoreStrings) {
    BSTR text = SysAllocString(u"old");
    VARIANT target;
    VariantInit(&target);
    target.vt = VT_BYREF | VT_BSTR;
    target.pbstrVal = &text;
    EXPECT_EQ(vtSetVariantString(target, "図面A"), 1);
    EXPECT_EQ(std::u16string(text), u"図面A");
    // The call has already freed the old string, so just the new one is left to release.
    SysFreeString(text);

    VARIANT inner = Int(5);
    target.vt = VT_BYREF | VT_VARIANT;
    target.pvarVal = &inner;
    EXPECT_EQ(vtSetVariantString(target, ""), 1);
    ASSERT_EQ(inner.vt, VT_BSTR);
    EXPECT_EQ(SysStringLen(inner.bstrVal), 0u);
    VariantClear(&inner);

    std::int32_t number = 0;
    target.vt = VT_BYREF | VT_I4;
    target.plVal = &number;
    // Text is not parsed into a number for a numeric target.
    EXPECT_EQ(vtSetVariantString(target, "1"), 0);
}

TEST(AutomationValue, ArraysOutAndBack) {
    CArray<int, int> ints;
    for (int v : {4, -5, 6}) ints.Add(v);
    VARIANT result;
    // The flag bit is masked off to find the kind: 102 | 0x1000 is 0x1066, whose low 12 bits are
    // 102 again.
    ASSERT_EQ(vtSetArrayValue(&result, 102 | 0x1000, &ints), 1);
    EXPECT_EQ(result.vt, VT_ARRAY | VT_VARIANT);
    LONG low = -1, high = -1;
    SafeArrayGetLBound(result.parray, 1, &low);
    SafeArrayGetUBound(result.parray, 1, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 2);
    VARIANT second = Element(result.parray, 1);
    EXPECT_EQ(second.vt, VT_I4);
    EXPECT_EQ(second.lVal, -5);

    CArray<double, double> back;
    // The kind given for reading describes the receiving array, so integers may be read back as
    // doubles.
    EXPECT_EQ(vtGetArrayValue(result, 100, &back), 3);
    ASSERT_EQ(back.GetSize(), 3);
    EXPECT_EQ(back[2], 6.0);
    VariantClear(&result);

    CArray<double, double> doubles;
    doubles.Add(1.5);
    doubles.Add(-2.75);
    ASSERT_EQ(vtSetArrayValue(&result, 101, &doubles), 1);
    EXPECT_EQ(result.vt, VT_ARRAY | VT_R8);
    // Through a reference to the array, into integers (truncated).
    SAFEARRAY* held = result.parray;
    VARIANT byRef;
    VariantInit(&byRef);
    byRef.vt = VT_BYREF | VT_ARRAY | VT_R8;
    byRef.pparray = &held;
    CArray<int, int> truncated;
    EXPECT_EQ(vtGetArrayValue(byRef, 102, &truncated), 2);
    // Truncation goes toward zero, so -2.75 becomes -2 and not -3.
    EXPECT_EQ(truncated[1], -2);
    // Through a VARIANT reference holding a reference to the array.
    VARIANT outer;
    VariantInit(&outer);
    outer.vt = VT_BYREF | VT_VARIANT;
    outer.pvarVal = &byRef;
    // Two steps are followed here: the VARIANT reference to byRef, then the array reference to
    // held.
    EXPECT_EQ(vtGetArrayValue(outer, 101, &back), 2);
    EXPECT_EQ(back[0], 1.5);
    EXPECT_EQ(vtGetArrayValue(result, 103, &back), -1);
    VariantClear(&result);

    CArray<double, double> empty;
    EXPECT_EQ(vtSetArrayValue(&result, 100, &empty), 0);
    // A refusal still leaves the result initialized, so it can be cleared or used again.
    EXPECT_EQ(result.vt, VT_EMPTY);
    EXPECT_EQ(vtSetArrayValue(&result, 99, &doubles), 0);
}

TEST(AutomationValue, ReadingRefusalsAndMixedElements) {
    CArray<double, double> out;
    EXPECT_EQ(vtGetArrayValue(Int(3), 100, &out), -1);
    // Each bound gives the element count and then the lower index, so this is a grid of two by
    // two.
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    VARIANT grid;
    VariantInit(&grid);
    grid.vt = VT_ARRAY | VT_R8;
    grid.parray = SafeArrayCreate(VT_R8, 2, bounds);
    EXPECT_EQ(vtGetArrayValue(grid, 100, &out), -2);
    VariantClear(&grid);

    // Strings count as 0; an element that does not convert ends the reading.
    VARIANT list;
    VariantInit(&list);
    list.vt = VT_ARRAY | VT_VARIANT;
    // The lower bound of 1 shows that reading starts from the array's own bound: indices 1 to 5
    // land at 0 to 4.
    list.parray = SafeArrayCreateVector(VT_VARIANT, 1, 5);
    VARIANT items[5];
    for (VARIANT& v : items) VariantInit(&v);
    items[0].vt = VT_R4;
    items[0].fltVal = 0.5f;
    items[1].vt = VT_BSTR;
    items[1].bstrVal = SysAllocString(u"9");
    items[2].vt = VT_BOOL;
    items[2].boolVal = VARIANT_TRUE;
    items[3].vt = VT_DISPATCH;  // no conversion of an object to a number
    items[4] = Int(8);
    for (LONG i = 0; i < 5; ++i) {
        LONG index = i + 1;
        SafeArrayPutElement(list.parray, &index, &items[i]);
    }
    // The full count is returned although reading stops at the fourth element.
    EXPECT_EQ(vtGetArrayValue(list, 101, &out), 5);
    ASSERT_EQ(out.GetSize(), 5);
    EXPECT_EQ(out[0], 0.5);
    EXPECT_EQ(out[1], 0.0);
    // VARIANT_TRUE converts to -1 and not to 1.
    EXPECT_EQ(out[2], -1.0);
    EXPECT_EQ(out[3], 0.0);
    // The 8 is not reached, so its place keeps the initial 0.
    EXPECT_EQ(out[4], 0.0);
    // The safe array holds copies of the items, so both sets are cleared.
    VariantClear(&list);
    for (VARIANT& v : items) VariantClear(&v);
}

TEST(AutomationValue, ScriptArrays) {
    auto* inner = new ScriptArrayObject({Int(2), Int(3)});
    // The outer object takes over the creator's reference to inner, so releasing outer at the end
    // frees both.
    auto* outer = new ScriptArrayObject({Int(1), Object(inner)});
    SAFEARRAY* array = vtJsArrayToSafeArray(outer);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(outer->localeSeen, LOCALE_SYSTEM_DEFAULT);
    LONG high = 0;
    SafeArrayGetUBound(array, 1, &high);
    EXPECT_EQ(high, 1);
    VARIANT first = Element(array, 0);
    EXPECT_EQ(first.lVal, 1);
    VARIANT second = Element(array, 1);
    ASSERT_EQ(second.vt, VT_ARRAY | VT_VARIANT);
    SafeArrayGetUBound(second.parray, 1, &high);
    EXPECT_EQ(high, 1);
    VARIANT three = Element(second.parray, 1);
    EXPECT_EQ(three.lVal, 3);
    // This is a copy of the nested array, so it is cleared apart from the array it came from.
    VariantClear(&second);
    SafeArrayDestroy(array);

    // Read as numbers straight from the object.
    auto* flat = new ScriptArrayObject({Int(4), Int(5), Int(6)});
    CArray<int, int> out;
    // The object is only borrowed, since the call does not clear its argument, and the test
    // releases it afterwards.
    EXPECT_EQ(vtGetArrayValue(Object(flat), 102, &out), 3);
    EXPECT_EQ(out[2], 6);
    flat->Release();

    // An empty element ends the filling; the rest stays empty.
    VARIANT gap;
    VariantInit(&gap);
    auto* holed = new ScriptArrayObject({Int(1), gap, Int(3)});
    array = vtJsArrayToSafeArray(holed);
    ASSERT_NE(array, nullptr);
    // All three items were counted, so index 2 exists even though filling stopped at index 1.
    VARIANT last = Element(array, 2);
    EXPECT_EQ(last.vt, VT_EMPTY);
    SafeArrayDestroy(array);
    holed->Release();
    outer->Release();
}

TEST(AutomationValue, ScriptArrayHoldingItselfEnds) {
    // a = [1]; a.push(a): the conversion must end.
    auto* self = new ScriptArrayObject({Int(1)});
    // The element added next needs a reference of its own beside the creator's.
    self->AddRef();
    self->Add(Object(self));
    SAFEARRAY* array = vtJsArrayToSafeArray(self);
    ASSERT_NE(array, nullptr);
    VARIANT nested = Element(array, 1);
    int depth = 0;
    while (nested.vt == (VT_ARRAY | VT_VARIANT)) {
        // The next level is copied out before its parent is cleared, because clearing destroys the
        // array it is stored in.
        VARIANT next = Element(nested.parray, 1);
        VariantClear(&nested);
        nested = next;
        ++depth;
    }
    // The outer array has depth 0 and nested ones reach depth 32, where the object is no longer
    // expanded.
    EXPECT_EQ(nested.vt, VT_DISPATCH);  // the innermost stays the object itself
    EXPECT_GT(depth, 0);
    VariantClear(&nested);
    SafeArrayDestroy(array);
    // The object holds a reference to itself, so Release alone would leave the count at 1.
    // Emptying the array drops that reference first.
    self->Clear();
    self->Release();
}

}  // namespace
