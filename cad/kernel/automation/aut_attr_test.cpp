/*
 * Checks the byte-data automation objects as a script would see them, calling members by name
 * through DispatchHost, and then looks at the kernel record or list underneath to confirm the
 * exact bytes. The attribute tests cover typed values at offsets, whole arrays, and named
 * sub-entries with and without a tag. The last test covers extra-data blocks, both owned and
 * belonging to a list. Steps within a test build on each other: the bytes left by one call are
 * what the next one reads, so their order matters.
 */
#include "cad/kernel/automation/aut_attr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cad/kernel/automation/aut_attr_extra.h"
#include "cad/kernel/automation/aut_host_testing.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/extra_data.h"

namespace {

using namespace platform::com;
using namespace aut_testing;

// The element count goes into the first bound and the second is 1, so dims = 2 gives an n by 1
// array with the same elements. That lets a test change only the shape and see it refused.
VARIANT I2Array(std::vector<std::int16_t> values, UINT dims = 1) {
    SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(values.size()), 0}, {1, 0}};
    SAFEARRAY* array = SafeArrayCreate(VT_I2, dims, bounds);
    std::memcpy(array->pvData, values.data(), values.size() * 2);
    VARIANT v = None();
    v.vt = VT_ARRAY | VT_I2;
    v.parray = array;
    return v;
}
// Four bytes per element in one dimension from index 0; -1 is stored as FF FF FF FF.
VARIANT I4Array(std::vector<std::int32_t> values) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(values.size()));
    std::memcpy(array->pvData, values.data(), values.size() * 4);
    VARIANT v = None();
    v.vt = VT_ARRAY | VT_I4;
    v.parray = array;
    return v;
}
// Takes over the VARIANT and clears it, so a caller must not use it again. A result of any other
// type gives an empty vector, which then fails the caller's comparison.
std::vector<std::uint8_t> Bytes(VARIANT v) {
    std::vector<std::uint8_t> out;
    if (v.vt == (VT_ARRAY | VT_I1)) {
        EXPECT_EQ(v.parray->rgsabound[0].lLbound, 0);
        auto* p = static_cast<std::uint8_t*>(v.parray->pvData);
        out.assign(p, p + v.parray->rgsabound[0].cElements);
    }
    VariantClear(&v);
    return out;
}

TEST(AutDtAttr, TypedValuesAtOffsets) {
    DispatchHost attr = MakeByName("AutQoDtAttr");
    ASSERT_NE(attr.get(), nullptr);
    EXPECT_EQ(attr.I4("Length"), 0);
    EXPECT_EQ(attr.Call("GetData", {I4(3), I4(0), I4(0)}).vt, VT_EMPTY);  // no data

    // Start -1 means the end of the data. The 4 bytes 07 00 00 00 land at offset 0 because nothing
    // was stored before.
    EXPECT_TRUE(attr.Bool("SetData", {I4(3), I4(-1), I4(7)}));  // appended
    EXPECT_EQ(attr.I4("Length"), 4);
    EXPECT_EQ(attr.I4("GetData", {I4(3), I4(0), I4(0)}), 7);
    EXPECT_EQ(attr.I4("GetData", {I4(19), I4(0), I4(0)}), 7);  // 19 reads as 3 here

    // Type 0 takes the type of the value itself. 'A', 'B' and a zero replace bytes 0 to 2, and
    // byte 3 stays as the high byte of the 7.
    EXPECT_TRUE(attr.Bool("SetData", {I4(0), I4(0), Str("AB")}));  // a string: 3 bytes
    EXPECT_EQ(attr.Text("GetData", {I4(8), I4(0), I4(0)}), "AB");
    // The third argument limits a string read to that many bytes; 0 in the line before means up to
    // the terminator or the end of the data.
    EXPECT_EQ(attr.Text("GetData", {I4(8), I4(0), I4(1)}), "A");
    EXPECT_FALSE(attr.Bool("SetData", {I4(8), I4(0), I4(5)}));  // type 8 needs a string

    EXPECT_TRUE(attr.Bool("SetData", {I4(16), I4(0), I4(-1)}));
    std::vector<std::uint8_t> bytes = Bytes(attr.Call("GetBinaryData"));
    // -1 as a single signed byte is FF and replaces only the 'A'.
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xFF, 'B', 0, 0}));  // byte 1 untouched
    VARIANT byte = attr.Call("GetData", {I4(16), I4(0), I4(0)});
    EXPECT_EQ(byte.vt, VT_I1);
    EXPECT_EQ(byte.cVal, -1);

    // With 4 bytes held, these cover a start at the very end, a type that is not readable, values
    // reaching past the end, and a negative start.
    struct Empty { std::int32_t type, start; } empties[] = {
        {5, 4}, {9, 0}, {5, 0} /* 8 bytes asked, 4 held */, {3, 1} /* 3 bytes left */, {2, -1}};
    for (auto [type, start] : empties)
        EXPECT_EQ(attr.Call("GetData", {I4(type), I4(start), I4(0)}).vt, VT_EMPTY)
            << type << " at " << start;

    // A value that does not convert is an automation error.
    attr.Call("SetData", {I4(16), I4(0), I4(300)});
    // 300 is outside the range of a signed byte. The call itself reports the general exception
    // code, and the conversion's own HRESULT arrives in scode.
    EXPECT_EQ(attr.last, DISP_E_EXCEPTION);
    EXPECT_EQ(attr.exception.scode, DISP_E_OVERFLOW);
}

TEST(AutDtAttr, BinaryArraysAndTheRecord) {
    DispatchHost attr = MakeByName("AutQoDtAttr");
    // The element type is acceptable here, so it is the two dimensions alone that cause the
    // refusal.
    EXPECT_FALSE(attr.Bool("SetBinaryData", {I2Array({1, 2}, 2)}));
    EXPECT_FALSE(attr.Bool("SetBinaryData", {Str("x")}));
    EXPECT_TRUE(attr.Bool("SetBinaryData", {I2Array({1, 2, 3, 4, 5})}));
    EXPECT_EQ(attr.I4("Length"), 10);
    // Five 2-byte elements fill bytes 0 to 9, so the fifth starts at offset 8.
    VARIANT last = attr.Call("GetData", {I4(2), I4(8), I4(0)});
    EXPECT_EQ(last.vt, VT_I2);
    EXPECT_EQ(last.iVal, 5);

    // Over a record: the record becomes an attribute element holding the bytes.
    CQoDtbRecord rec;
    // The object works on rec itself. rec is declared before the host and so is destroyed after
    // it, which keeps the record alive as long as the object refers to it.
    auto* referring = new CAutQoDtAttr(&rec);
    DispatchHost over = DispatchHost::Owning(referring->GetIDispatch());
    over.Put("Length", {I4(6)});
    std::uint32_t size = 0;
    EXPECT_NE(rec.GetDtAttr(&size), nullptr);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(rec.GetEtype(), kEtypeAttr);
    EXPECT_EQ(rec.GetLayNo(), 0xFFFFu);
    // A double at offset 0 needs bytes 0 to 7, so the write extends the 6-byte data to 8.
    EXPECT_TRUE(over.Bool("SetData", {I4(5), I4(0), R8(2.5)}));
    rec.GetDtAttr(&size);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(over.R8("GetData", {I4(5), I4(0), I4(0)}), 2.5);
}

TEST(AutExAttr, NameLengthAndData) {
    CQoDtbRecord rec;
    rec.SetExAttr("Old", "abc", 3);
    auto* made = new CAutQoExAttr(&rec);
    DispatchHost ex = DispatchHost::Owning(made->GetIDispatch());
    EXPECT_EQ(ex.Text("Name"), "Old");
    EXPECT_EQ(ex.I4("Length"), 3);
    // The 3 stored bytes have no terminator, so the read has to stop at the end of the data.
    EXPECT_EQ(ex.Text("GetData", {I4(8), I4(0), I4(0)}), "abc");

    // A name is cut to whole characters of the 32-byte field: 31 bytes, then a kanji.
    std::string longName(31, 'n');
    // The kanji takes two CP932 bytes, the 32nd and 33rd, so it cannot fit whole. The x after it
    // must be dropped too, not moved up into the free byte.
    longName += "表x";
    ex.Put("Name", {Str(longName.c_str())});
    EXPECT_EQ(ex.Text("Name"), std::string(31, 'n'));

    ex.Put("Length", {I4(5)});
    EXPECT_EQ(rec.GetExAttrSize(), 5u);
    EXPECT_EQ(ex.Call("GetData", {I4(16), I4(3), I4(0)}).cVal, 0);  // new bytes are zero

    ex.Put("Name", {Str("")});  // removes name, data and length
    EXPECT_EQ(ex.Text("Name"), "");
    EXPECT_EQ(ex.I4("Length"), 0);
    // Data can be stored again after the name is gone; setting the length to 0 then removes it.
    EXPECT_TRUE(ex.Bool("SetData", {I4(3), I4(0), I4(9)}));
    ex.Put("Length", {I4(0)});
    EXPECT_EQ(ex.I4("Length"), 0);
}

TEST(AutExAttr, TaggedSubEntriesAreByteExact) {
    DispatchHost ex = MakeByName("AutQoExAttr");
    // Reaches the C++ object behind the dispatch pointer, so that the stored bytes can be compared
    // directly in its record.
    auto* object = static_cast<CAutQoExAttr*>(CAutQoCollection::Find(ex.get(), nullptr));
    ASSERT_NE(object, nullptr);
    CQoDtbRecord* rec = object->GetRecord();

    EXPECT_TRUE(ex.Bool("SetSubData", {Str("S"), R8(3.5)}));
    std::uint32_t size = 0;
    auto* entry = static_cast<const std::uint8_t*>(rec->GetSubExAttr("S", &size));
    ASSERT_NE(entry, nullptr);
    // Tag, type 5, a zero word, then 3.5 as a little-endian double (0x400C000000000000): 12 + 8 =
    // 20 bytes.
    const std::uint8_t golden[20] = {'Q', 'K', 'E', 'X', 0x05, 0, 0, 0, 0, 0, 0, 0,
                                     0, 0, 0, 0, 0, 0, 0x0C, 0x40};
    ASSERT_EQ(size, 20u);
    EXPECT_EQ(std::memcmp(entry, golden, 20), 0);
    EXPECT_TRUE(ex.Bool("IsSubData", {Str("S")}));
    EXPECT_FALSE(ex.Bool("IsSubData", {Str("s")}));  // names keep their case
    EXPECT_EQ(ex.R8("GetSubData", {Str("S")}), 3.5);
    // GetSubDataEx reads the entry from its first byte and does not interpret the tag, so Q K E X
    // comes back as one little-endian integer.
    EXPECT_EQ(ex.I4("GetSubDataEx", {Str("S"), I4(3)}), 0x58454B51);  // the tag itself

    // A string keeps its UTF-16LE units.
    EXPECT_TRUE(ex.Bool("SetSubData", {Str("T"), Str("A表")}));
    entry = static_cast<const std::uint8_t*>(rec->GetSubExAttr("T", &size));
    // The kanji is U+8868, stored as 68 88. Two units make 4 value bytes with no terminator, so
    // the entry is 12 + 4 = 16 bytes.
    const std::uint8_t text[16] = {'Q', 'K', 'E', 'X', 0x08, 0, 0, 0, 0, 0, 0, 0,
                                   'A', 0, 0x68, 0x88};
    ASSERT_EQ(size, 16u);
    EXPECT_EQ(std::memcmp(entry, text, 16), 0);
    EXPECT_EQ(ex.Text("GetSubData", {Str("T")}), "A表");

    // Four 32-bit integers: the type with the array bit, 16 value bytes.
    EXPECT_TRUE(ex.Bool("SetSubData", {Str("A"), I4Array({1, 2, 3, -1})}));
    entry = static_cast<const std::uint8_t*>(rec->GetSubExAttr("A", &size));
    ASSERT_EQ(size, 28u);
    EXPECT_EQ(entry[4], 0x03);
    EXPECT_EQ(entry[5], 0x20);
    // An array comes back as raw bytes, not as integers: index 4 is the low byte of the second
    // element and index 12 the first byte of -1.
    std::vector<std::uint8_t> back = Bytes(ex.Call("GetSubData", {Str("A")}));
    ASSERT_EQ(back.size(), 16u);
    EXPECT_EQ(back[4], 2);
    EXPECT_EQ(back[12], 0xFF);

    // An empty string has no value bytes, an empty name cannot identify an entry, and an object
    // has no plain value to store.
    EXPECT_FALSE(ex.Bool("SetSubData", {Str("E"), Str("")}));
    EXPECT_FALSE(ex.Bool("SetSubData", {Str(""), I4(1)}));
    EXPECT_FALSE(ex.Bool("SetSubData", {Str("O"), Obj(ex.get())}));
    EXPECT_EQ(ex.Call("GetSubData", {Str("missing")}).vt, VT_EMPTY);
    EXPECT_TRUE(ex.Bool("DeleteSubData", {Str("A")}));
    EXPECT_FALSE(ex.Bool("IsSubData", {Str("A")}));
}

TEST(AutExAttr, UntaggedAndShortEntries) {
    DispatchHost ex = MakeByName("AutQoExAttr");
    CQoDtbRecord* rec = static_cast<CAutQoExAttr*>(CAutQoCollection::Find(ex.get(), nullptr))->GetRecord();
    // Three bytes cannot hold the 12-byte tag, so the entry is read as plain bytes, the zero
    // included. A read as type 8 stops at that zero.
    rec->SetSubExAttr("raw", "xy\0", 3);
    EXPECT_EQ(Bytes(ex.Call("GetSubData", {Str("raw")})), (std::vector<std::uint8_t>{'x', 'y', 0}));
    EXPECT_EQ(ex.Text("GetSubDataEx", {Str("raw"), I4(8)}), "xy");
    EXPECT_EQ(ex.Call("GetSubDataEx", {Str("raw"), I4(3)}).vt, VT_EMPTY);  // 3 bytes only

    // A tagged double whose value part was cut short reads empty.
    const std::uint8_t cut[16] = {'Q', 'K', 'E', 'X', 5, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4};
    // The tag is complete but only 4 of the 8 bytes of the double follow it.
    rec->SetSubExAttr("cut", cut, sizeof cut);
    EXPECT_EQ(ex.Call("GetSubData", {Str("cut")}).vt, VT_EMPTY);
    // A stored object type never becomes a pointer: its bytes come back as an array.
    const std::uint8_t object[20] = {'Q', 'K', 'E', 'X', 9, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    rec->SetSubExAttr("obj", object, sizeof object);
    EXPECT_EQ(Bytes(ex.Call("GetSubData", {Str("obj")})).size(), 8u);

    // The Ex form stores the value without a tag: 2 bytes for type 2, and 4 bytes for "abc" with
    // its terminator.
    EXPECT_TRUE(ex.Bool("SetSubDataEx", {Str("n"), I4(2), I4(-2)}));
    EXPECT_EQ(rec->GetSubExAttrSize("n"), 2u);
    VARIANT v = ex.Call("GetSubDataEx", {Str("n"), I4(2)});
    EXPECT_EQ(v.vt, VT_I2);
    EXPECT_EQ(v.iVal, -2);
    EXPECT_TRUE(ex.Bool("SetSubDataEx", {Str("s"), I4(8), Str("abc")}));
    EXPECT_EQ(rec->GetSubExAttrSize("s"), 4u);
    EXPECT_FALSE(ex.Bool("SetSubDataEx", {Str("s"), I4(8), I4(1)}));
}

TEST(AutExtraData, BlocksOfTheListAndOwnBlocks) {
    CQoExtraDataCtrl list;
    ASSERT_GE(list.Add(), 0);
    list.GetAt(0)->SetName("Keep");
    // The object edits the local list itself, so the list is declared first and outlives it.
    auto* made = new CAutQoExtraDataCtrl(&list);
    DispatchHost ctrl = DispatchHost::Owning(made->GetIDispatch());
    EXPECT_EQ(ctrl.I4("Count"), 1);
    EXPECT_EQ(ctrl.I4("FindIndex", {Str("Keep")}), 0);
    EXPECT_EQ(ctrl.I4("FindIndex", {Str("keep")}), -1);
    // No default value.
    EXPECT_EQ(ctrl.GetText(0), "<none>");
    EXPECT_EQ(ctrl.last, DISP_E_MEMBERNOTFOUND);

    DispatchHost own = MakeByName("AutQoExtraData");
    EXPECT_EQ(own.I4("Length"), 0);
    own.Put("Name", {Str("Mine")});
    EXPECT_TRUE(own.Bool("SetData", {I4(3), I4(0), I4(42)}));
    EXPECT_EQ(ctrl.I4("Add", {Obj(own.get())}), 1);
    EXPECT_EQ(ctrl.I4("Add", {Obj(own.get())}), -1);  // the name is taken
    // The argument is a valid automation object but not a block, and is refused like a taken name.
    EXPECT_EQ(ctrl.I4("Add", {Obj(ctrl.get())}), -1);
    // The list holds a copy: the two stay independent.
    EXPECT_TRUE(own.Bool("SetData", {I4(3), I4(0), I4(1)}));
    DispatchHost block = ctrl.Object("GetAt", {I4(1)});
    ASSERT_NE(block.get(), nullptr);
    EXPECT_EQ(block.Text("Name"), "Mine");
    EXPECT_EQ(block.I4("GetData", {I4(3), I4(0), I4(0)}), 42);
    EXPECT_EQ(ctrl.Object("GetAt", {I4(2)}).get(), nullptr);

    // A block that leaves the list is no longer reached through its object.
    EXPECT_TRUE(ctrl.Bool("DeleteAt", {I4(-1)}));
    // Index -1 removed both blocks at once, so index 0 has nothing left to delete.
    EXPECT_EQ(ctrl.I4("Count"), 0);
    EXPECT_FALSE(ctrl.Bool("DeleteAt", {I4(0)}));
    // The object still exists but its block does not: it answers with -1, an empty name and false.
    EXPECT_EQ(block.I4("Length"), -1);
    EXPECT_EQ(block.Text("Name"), "");
    EXPECT_FALSE(block.Bool("SetData", {I4(3), I4(0), I4(1)}));

    // Created by name, the object has no list to edit, so even a valid block cannot be added.
    DispatchHost unbound = MakeByName("AutQoExtraDataCtrl");
    EXPECT_EQ(unbound.I4("Count"), -1);
    EXPECT_EQ(unbound.I4("Add", {Obj(own.get())}), -1);
}

}  // namespace
