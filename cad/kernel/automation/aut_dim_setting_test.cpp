// The dimension setting object as a client drives it: made by name, members reached
// through GetIDsOfNames and Invoke.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cad/kernel/automation/aut_dim_setting.h"
#include "cad/kernel/automation/aut_testing.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"

namespace {

using namespace platform::com;
using namespace aut_testing;

std::string Get(Host& host, const char* name, std::int32_t index) {
    VARIANT v = host.Call(name, DISPATCH_PROPERTYGET, {I4(index)});
    std::string text = v.vt == VT_BSTR ? BstrToCp932(v.bstrVal) : "<none>";
    // The text has already been copied out, so the returned string can be freed here.
    VariantClear(&v);
    return text;
}
// The index goes before the new value, in the order the setter takes its parameters.
void Put(Host& host, const char* name, std::int32_t index, const std::string& cp932) {
    VARIANT text = None();
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocStringCp932(cp932);
    host.Put(name, {I4(index), text});
    // The string allocated above still belongs to this helper after the call, and clearing the
    // variant frees it.
    VariantClear(&text);
}

// Writes through the dispatch interface and checks both what a client reads back and what bytes
// end up in the record.
TEST(AutDimInfo, FieldsThroughDispatch) {
    IDispatch* made = Make("AutQoDimInfo");
    ASSERT_NE(made, nullptr);
    Host d(made);
    EXPECT_EQ(d.GetText(0), "AutQoDimInfo");
    d.Put("Attr", {I4(0)});
    EXPECT_EQ(d.GetI4("Attr"), 5);
    d.Put("Attr", {I4(0x100)});
    EXPECT_EQ(d.GetI4("Attr"), 0x105);
    // These are the members served by GetReal and SetReal. The value 1.25 is exact in binary, so
    // plain equality is enough.
    for (const char* name : {"DLOffset", "DLExtension", "TextGapL", "FinishSize", "Ballrad",
                             "ELExtension", "ELOffset", "WeldSize", "WeldExtension"}) {
        d.Put(name, {R8(1.25)});
        EXPECT_EQ(d.GetR8(name), 1.25) << name;
    }
    d.Put("Fpunder", {I4(0x18000)});  // truncated to 16 bits, then sign-extended
    EXPECT_EQ(d.GetI4("Fpunder"), -32768);
    d.Put("DigitsZero", {I4(3)});
    EXPECT_EQ(d.GetI4("DigitsZero"), 3);
    // Finds the C++ object behind the interface, so the stored fields can be checked without the
    // getters. The pointer is good only until the Release at the end.
    auto* self = static_cast<CAutQoDimInfo*>(CAutQoCollection::Find(made, nullptr));
    EXPECT_EQ(self->pGetData()->Fpunder, -32768);
    EXPECT_EQ(self->pGetData()->DigitsZero, 3);

    // Tolerance texts: three 22-byte slots, cut between characters.
    Put(d, "strTolerance", 0, "+0.1");
    EXPECT_EQ(Get(d, "strTolerance", 0), "+0.1");
    // Index 3 is one past the last slot: the write is dropped and the read gives an empty text.
    Put(d, "strTolerance", 3, "x");
    EXPECT_EQ(Get(d, "strTolerance", 3), "");
    const std::string kanji = "公差";  // 4 bytes in CP932
    std::string eleven;
    for (int i = 0; i < 6; ++i) eleven += kanji;  // 24 bytes
    Put(d, "strTolerance", 1, "a" + eleven);
    // 'a' and five pairs (21 bytes) fit; the sixth would be cut in half.
    EXPECT_EQ(Get(d, "strTolerance", 1), "a" + eleven.substr(0, 20));
    // The text takes bytes 0 to 20, so byte 21 must be the zero fill and not the first half of the
    // sixth pair.
    EXPECT_EQ(self->pGetData()->strTolerance[1][21], '\0');
    std::string full(22, 'z');
    Put(d, "strTolerance", 2, full + "more");
    EXPECT_EQ(Get(d, "strTolerance", 2), full);  // fills the slot, no terminator
    EXPECT_EQ(std::memcmp(self->pGetData()->strTolerance[2], full.data(), 22), 0);

    // Angle marks: at most 3 bytes of whole characters.
    Put(d, "AngleUnit", 0, "'");
    // Each character is two bytes, so the second would end at byte 4, past the limit of 3.
    Put(d, "AngleUnit", 1, "秒秒");
    EXPECT_EQ(Get(d, "AngleUnit", 0), "'");
    EXPECT_EQ(Get(d, "AngleUnit", 1), "秒");
    EXPECT_EQ(Get(d, "AngleUnit", 2), "");
    EXPECT_EQ(self->pGetData()->AngleUnit[1][3], '\0');
    made->Release();
}

// Checks that edits through an attached object and its sub-objects reach the caller's record,
// while edits to a duplicate do not.
TEST(AutDimInfo, AttachedSettingAndItsCopies) {
    DimInfo setting{};
    setting.CharInfo.Height = 3.5;
    setting.LineAttr.Pen = 2;
    // No owner is passed, so nothing holds the record for this object; the local setting has to
    // outlive it and the objects it hands out.
    auto* attached = new CAutQoDimInfo(&setting, nullptr);
    Host d(attached->GetIDispatch());
    d.Put("TextGapL", {R8(0.75)});
    EXPECT_EQ(setting.TextGapL, 0.75);

    VARIANT copy = d.Call("Duplicate", DISPATCH_METHOD);
    ASSERT_EQ(copy.vt, VT_DISPATCH);
    Host c(copy.pdispVal);
    c.Put("TextGapL", {R8(9.0)});
    EXPECT_EQ(setting.TextGapL, 0.75);
    EXPECT_EQ(c.GetR8("TextGapL"), 9.0);
    copy.pdispVal->Release();

    // The line attributes come back as a view into the same record, so putting Pen through them
    // must change the setting itself.
    VARIANT lines = d.Call("LineAttr", DISPATCH_PROPERTYGET);
    ASSERT_EQ(lines.vt, VT_DISPATCH);
    EXPECT_EQ(Host(lines.pdispVal).GetI4("Pen"), 2);
    Host(lines.pdispVal).Put("Pen", {I4(6)});
    EXPECT_EQ(setting.LineAttr.Pen, 6);
    lines.pdispVal->Release();

    VARIANT chars = d.Call("CharInfo", DISPATCH_PROPERTYGET);
    ASSERT_EQ(chars.vt, VT_DISPATCH);
    attached->Release();  // the character object keeps the setting object alive
    Host ch(chars.pdispVal);
    EXPECT_EQ(ch.GetR8("Height"), 3.5);
    ch.Put("Height", {R8(5.0)});
    EXPECT_EQ(setting.CharInfo.Height, 5.0);
    // This drops the last hold on the setting object too, since the test gave up its own reference
    // earlier.
    chars.pdispVal->Release();
}

TEST(AutDimInfo, DefaultArrowScaleIsProcessWide) {
    // The scale is kept in statics, so the old values are saved here and put back at the end to
    // keep other tests unaffected.
    const unsigned long flags = CQoDimTipArrow::m_dwStaticFlags;
    const double size = CQoDimTipArrow::m_dDefSize;
    IDispatch* made = Make("AutQoDimInfo");
    Host d(made);
    // The order matters: -2 switches the flags on first, so the following row proves that 1
    // switches them off again. The last row shows that a scale can be set after such a reset.
    struct Row { double set, get; unsigned long flags; } rows[] = {
        {-2.0, 2.0, 5}, {1.0, 1.0, 0}, {0.0, 1.0, 0}, {-1.0, 1.0, 0}, {0.5, 0.5, 5}};
    for (const Row& row : rows) {
        d.Call("SetDefArrowScale", DISPATCH_METHOD, {R8(row.set)});
        EXPECT_EQ(d.Call("GetDefArrowScale", DISPATCH_METHOD).dblVal, row.get) << row.set;
        EXPECT_EQ(CQoDimTipArrow::m_dwStaticFlags, row.flags) << row.set;
    }
    // A size without the flag reads as scale 1.
    CQoDimTipArrow::m_dwStaticFlags = 2;
    CQoDimTipArrow::m_dDefSize = 4.0;
    EXPECT_EQ(d.Call("GetDefArrowScale", DISPATCH_METHOD).dblVal, 1.0);
    made->Release();
    CQoDimTipArrow::m_dwStaticFlags = flags;
    CQoDimTipArrow::m_dDefSize = size;
}

}  // namespace
