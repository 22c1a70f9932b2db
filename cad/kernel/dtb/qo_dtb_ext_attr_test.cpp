/*
 * Checks how a CQoDtbRecord holds its one named extended attribute and its block of named
 * sub-extended entries, and how both come back from a CQoDtb. A record is filled through the
 * setters and then read back through the getters, or straight from the raw DtbRecord when the
 * stored bytes matter. An entity process uses the same storage as an attribute and differs by a
 * mark: a condition bit on the record, or a flag in the head of a sub entry. Many steps build on
 * the state left by the step before, so their order inside a test matters.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/util/string_array.h"
#include "platform/mfc/list.h"

namespace {

// The length is bounded to 32 because a name that fills the field has no NUL after it.
std::string ExName(const CQoDtbRecord& r) {
    const char* n = r.GetDtbRecordPtr()->ExAttrName;
    return std::string(n, strnlen(n, 32));
}

// A record has room for one attribute name. While "B" is set, a write under "A" is refused and the
// two bytes of "B" stay; only after ClearExAttr can another name be taken.
TEST(CQoDtbRecordExAttr, NameMustMatchOnceSet) {
    CQoDtbRecord r;
    EXPECT_EQ(r.IsExAttrEmpty(), 1);
    ASSERT_EQ(r.SetExAttr("B", "12", 2), 1);
    EXPECT_EQ(r.SetExAttr("A", "xy", 2), 0);
    EXPECT_EQ(r.GetExAttrSize(), 2u);
    r.ClearExAttr();
    EXPECT_EQ(r.GetExAttrSize(), 0u);
    ASSERT_EQ(r.SetExAttr("A", "xyz", 3), 1);
    EXPECT_EQ(ExName(r), "A");
    std::uint32_t size = 0;
    const void* p = r.GetExAttr("A", &size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(p), size), "xyz");
    EXPECT_EQ(r.GetExAttr("B", &size), nullptr);
    // Four zeroed bytes for three bytes of data: the last one stays zero and ends the string for
    // the comparison below.
    char out[4] = {};
    EXPECT_EQ(r.GetExAttr("A", out), 1);
    EXPECT_STREQ(out, "xyz");
    EXPECT_EQ(r.ExAttrIdNameCompare("A"), 1);
    EXPECT_EQ(r.ExAttrIdNameCompare("AB"), 0);
}

// The process name and the attribute name share one field, and kElemEntityProc in the condition
// tells which of them it is. Each delete call accepts only its own kind.
TEST(CQoDtbRecordExAttr, EntityProcessBit) {
    CQoDtbRecord r;
    ASSERT_EQ(r.SetEntityProc("CQoDimProc", "d", 1), 1);
    EXPECT_NE(r.GetCondition() & kElemEntityProc, 0u);
    EXPECT_STREQ(r.GetEntityProcName(), "CQoDimProc");
    // Setting the data by name keeps the data but the record no longer names a process.
    ASSERT_EQ(r.SetExAttr("CQoDimProc", "e", 1), 1);
    EXPECT_EQ(r.GetCondition() & kElemEntityProc, 0u);
    EXPECT_EQ(r.GetEntityProcName(), nullptr);
    CString name;
    EXPECT_EQ(r.GetEntityProcName(name), 0);

    ASSERT_EQ(r.SetEntityProc("CQoDimProc", "f", 1), 1);
    // Sets a second condition bit, so that the checks after the deletion show both bits being
    // cleared. The two refused deletions before it must leave the name in place.
    r.ConditionON(kElemExAttrState);
    EXPECT_EQ(r.DelExAttr("CQoDimProc"), 0);
    EXPECT_EQ(r.DelEntityProc("Other"), 0);
    EXPECT_EQ(r.GetEntityProcName(name), 1);
    EXPECT_EQ(std::string(name), "CQoDimProc");
    EXPECT_EQ(r.DelEntityProc("CQoDimProc"), 1);
    EXPECT_EQ(r.GetCondition() & (kElemEntityProc | kElemExAttrState), 0u);
    EXPECT_EQ(r.IsExAttrEmpty(), 1);
    EXPECT_EQ(r.GetExAttrSize(), 0u);

    // A plain attribute goes with DelExAttr, not with DelEntityProc.
    ASSERT_EQ(r.SetExAttr("Plain", "p", 1), 1);
    EXPECT_EQ(r.DelEntityProc("Plain"), 0);
    EXPECT_EQ(r.DelExAttr("Plain"), 1);
    EXPECT_EQ(r.IsExAttrEmpty(), 1);
}

// Names are cut to 32 bytes on the way in, so the 37-byte name is found again under its first 32
// characters.
TEST(CQoDtbRecordExAttr, ThirtyTwoByteNamesHaveNoTerminator) {
    const std::string name32(32, 'N');
    const std::string name40 = name32 + "EXTRA";
    CQoDtbRecord r;
    ASSERT_EQ(r.SetEntityProc(name40.c_str(), nullptr, 0), 1);
    EXPECT_EQ(r.ExAttrIdNameCompare(name32.c_str()), 1);
    char buffer[40];
    // The fill shows how far the name is written: byte 33 is still '#' afterwards, so the char*
    // form adds no NUL. A caller has to end the string itself, while the CString form gives
    // exactly 32 characters.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(r.GetEntityProcName(buffer), 1);
    EXPECT_EQ(std::string(buffer, 33), name32 + "#");
    CString name;
    r.GetEntityProcName(name);
    EXPECT_EQ(std::string(name), name32);

    ASSERT_EQ(r.SetSubExAttr(name40.c_str(), "v", 1), 1);
    // An entry's head begins with its name, so the first entry's name lies at the very start of
    // the block.
    EXPECT_EQ(std::memcmp(r.GetDtbRecordPtr()->SubExAttr.Ptr, name32.data(), 32), 0);
    EXPECT_EQ(r.GetSubExAttrSize(name32.c_str()), 1u);
}

// Names are read 32 bytes at a time where that stays inside their page: a name that ends
// just before memory that cannot be read, at every distance from it, is taken and compared
// whole, with zeros after it, and nothing past its NUL is read.
TEST(CQoDtbRecordExAttr, NamesEndingAtUnreadableMemory) {
    const long page = sysconf(_SC_PAGESIZE);
    auto* area = static_cast<char*>(
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(area, MAP_FAILED);
    // The second page becomes unreadable, so a read of even one byte past the name's NUL would end
    // the test with a fault.
    ASSERT_EQ(mprotect(area + page, page, PROT_NONE), 0);
    for (int length = 0; length <= 40; ++length) {
        SCOPED_TRACE(length);
        // The text and its NUL fill the page's last bytes; a 33-byte and longer text has none
        // within its first 32.
        char* name = area + page - length - 1;
        for (int i = 0; i < length; ++i) name[i] = static_cast<char>('A' + i % 26);
        name[length] = 0;
        // What the record can keep of the name: all of it up to 32 characters, the first 32 beyond
        // that.
        const std::string stored(name, std::min(length, 32));
        CQoDtbRecord r;
        ASSERT_EQ(r.SetExAttr(name, "x", 1), 1);
        // Zero-filled, so that the comparison also covers the padding behind a short name.
        char expected[32] = {};
        std::memcpy(expected, stored.data(), stored.size());
        EXPECT_EQ(std::memcmp(r.GetDtbRecordPtr()->ExAttrName, expected, 32), 0);
        EXPECT_EQ(r.ExAttrIdNameCompare(name), 1);
        // With 32 or more characters the "Z" is the 33rd and is ignored, so the names match. With
        // fewer it falls inside the compared range; for length 5 it is the sixth character, where
        // the record holds zero.
        EXPECT_EQ(r.ExAttrIdNameCompare((stored + "Z").c_str()), length >= 32 ? 1 : 0);
        if (length > 0) {
            // Changes the last character in place. At length 33 that is index 32, outside the
            // compared bytes, so the name still matches; at length 32 it is index 31 and the match
            // fails. Length 0 has no character to change.
            name[length - 1] = '#';
            EXPECT_EQ(r.ExAttrIdNameCompare(name), length > 32 ? 1 : 0);
        }
    }
    munmap(area, 2 * page);
}

// A list is stored as bytes under a name and rebuilt from them, in the main attribute and in a sub
// entry alike. A lookup under a wrong name returns 0 and leaves the target list as it was.
TEST(CQoDtbRecordExAttr, ObjectsTravelThroughArchives) {
    CStringList in;
    in.AddTail("first");
    in.AddTail("二番目");
    CQoDtbRecord r;
    ASSERT_EQ(r.SetExAttr("List", &in), 1);
    ASSERT_EQ(r.SetSubExAttr("SubList", &in), 1);
    CStringList out;
    out.AddTail("untouched");
    EXPECT_EQ(r.GetExAttr("Wrong", &out), 0);
    ASSERT_EQ(out.GetCount(), 1);
    out.RemoveAll();  // a list that loads appends
    ASSERT_EQ(r.GetExAttr("List", &out), 1);
    ASSERT_EQ(out.GetCount(), 2);
    EXPECT_EQ(std::string(out.GetTail()), "二番目");
    CStringList sub;
    ASSERT_EQ(r.GetSubExAttr("SubList", &sub), 1);
    EXPECT_EQ(std::string(sub.GetHead()), "first");
    EXPECT_EQ(r.GetSubExAttr("Missing", &sub), 0);
}

// Joins the entry names in block order, each followed by ";". With all == 0 only process entries
// are listed. "(empty)" means that the call itself returned 0, whereas "" means that it succeeded
// but listed no name.
std::string Order(const CQoDtbRecord& r, int all) {
    CStringArray names;
    if (r.GetSubEntityProcName(names, all) == 0) return "(empty)";
    std::string s;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) s += std::string(names[i]) + ";";
    return s;
}

TEST(CQoDtbRecordSubExAttr, ProcessEntriesStandInFront) {
    CQoDtbRecord r;
    EXPECT_EQ(Order(r, 1), "(empty)");
    ASSERT_EQ(r.SetSubExAttr("P", "pppp", 4), 1);
    ASSERT_EQ(r.SetSubEntityProc("Q", "qqqqqqqq", 8), 1);
    ASSERT_EQ(r.SetSubExAttr("R", nullptr, 0), 1);
    // Each entry takes a 40-byte head plus its data: 44 for P, 48 for Q and 40 for R, which has no
    // data, make 132.
    EXPECT_EQ(r.GetDtbRecordPtr()->SubExAttr.Length, 132u);
    EXPECT_EQ(Order(r, 0), "Q;");
    EXPECT_EQ(Order(r, 1), "Q;P;R;");
    // The block's bytes: Q's head and data at the front.
    const auto* head = reinterpret_cast<const SubExAttrHead*>(r.GetDtbRecordPtr()->SubExAttr.Ptr);
    EXPECT_EQ(head->Size, 8u);
    EXPECT_EQ(head->Flags, kSubExEntityProc);

    // Another size moves P behind R; the same size overwrites in place and keeps flags.
    ASSERT_EQ(r.SetSubExAttr("P", "pppppp", 6), 1);
    EXPECT_EQ(Order(r, 1), "Q;R;P;");
    // P already has six bytes, so this overwrites its data in place. The flags stay as they were,
    // and P is still a plain entry although it was written through the process setter.
    ASSERT_EQ(r.SetSubEntityProc("P", "zzzzzz", 6), 1);
    EXPECT_EQ(Order(r, 0), "Q;");
    std::uint32_t size = 0;
    const void* p = r.GetSubExAttr("P", &size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(p), size), "zzzzzz");
    // A null pointer with a size stores that many zero bytes. Q keeps its size of 8, hence also
    // its place and its process flag.
    ASSERT_EQ(r.SetSubExAttr("Q", nullptr, 8), 1);
    EXPECT_EQ(std::string(static_cast<const char*>(r.GetSubExAttr("Q", &size)), 8),
              std::string(8, '\0'));
    EXPECT_EQ(Order(r, 0), "Q;");

    // P was never flagged as a process, so this call refuses it.
    EXPECT_EQ(r.DelSubEntityProc("P"), 0);
    EXPECT_EQ(r.DelSubEntityProc("Q"), 1);
    EXPECT_EQ(Order(r, 0), "");
    EXPECT_EQ(r.DelSubExAttr("R"), 1);
    EXPECT_EQ(r.DelSubExAttr("R"), 0);
    // Only P is left: 40 bytes of head and 6 of data.
    EXPECT_EQ(r.GetDtbRecordPtr()->SubExAttr.Length, 46u);
    r.ClearSubExAttr();
    EXPECT_EQ(r.IsSubExAttrEmpty(), 1);
    EXPECT_EQ(r.FindSubExAttr("P"), nullptr);
}

// A record made with flag 2 refuses a new sub entry and stays empty.
TEST(CQoDtbRecordSubExAttr, ABorrowedBlockCannotGrow) {
    CQoDtbRecord r(2);
    EXPECT_EQ(r.SetSubExAttr("P", "x", 1), 0);
    EXPECT_EQ(r.IsSubExAttrEmpty(), 1);
}

TEST(CQoDtbRecordSubExAttr, DamagedEntriesEndTheWalk) {
    // Entry sizes read from a file are bounded by the bytes of the block that remain.
    CQoDtbRecord r;
    ASSERT_EQ(r.SetSubEntityProc("Q", "qq", 2), 1);
    ASSERT_EQ(r.SetSubExAttr("P", "pppp", 4), 1);
    // Q is a process entry and so stands first, which puts its head at the start of the block. The
    // block has 86 bytes, 42 for Q and 44 for P, and damage to Q's size also hides P behind it.
    auto* q = reinterpret_cast<SubExAttrHead*>(r.GetDtbRecordPtr()->SubExAttr.Ptr);
    q->Size = 0xFFFFFF00;
    EXPECT_EQ(r.FindSubExAttr("P"), nullptr);
    EXPECT_EQ(r.FindSubExAttr("Q"), nullptr);
    EXPECT_EQ(Order(r, 1), "");
    q->Size = 60;  // runs past the block
    EXPECT_EQ(r.FindSubExAttr("Q"), nullptr);
    q->Size = 2;
    // After Q's 42 bytes only 39 remain, one less than a head needs. The walk stops there but
    // still reports Q.
    r.GetDtbRecordPtr()->SubExAttr.Length = 42 + 39;  // P's head cut short
    EXPECT_EQ(r.FindSubExAttr("P"), nullptr);
    EXPECT_EQ(Order(r, 1), "Q;");
}

// Both kinds of extended data are written to a database and read into a second record. Q's 100
// bytes make the block 184 bytes long, and the order with the process entry in front must survive.
TEST(CQoDtbRecordSubExAttr, SurvivesTheCellStore) {
    CQoDtbRecord r(0);
    r.SetEtype(kEtypePoint);
    ASSERT_EQ(r.SetSubExAttr("P", "pppp", 4), 1);
    ASSERT_EQ(r.SetSubEntityProc("Q", std::string(100, 'q').c_str(), 100), 1);
    ASSERT_EQ(r.SetExAttr("EX", "12345", 5), 1);
    CQoDtb dtb;
    ASSERT_EQ(dtb.SetRecord(1, r.GetDtbRecordPtr()), 1);
    CQoDtbRecord back(0);
    ASSERT_EQ(dtb.GetRecord(1, back.GetDtbRecordPtr()), 2);
    EXPECT_EQ(Order(back, 1), "Q;P;");
    EXPECT_EQ(back.GetSubExAttrSize("Q"), 100u);
    EXPECT_EQ(back.ExAttrIdNameCompare("EX"), 1);
}

// An entity process named without data keeps its name through the store, alone and in
// front of sub-extended data already stored.
TEST(CQoDtbRecordExAttr, AProcessWithoutDataKeepsItsNameInTheStore) {
    for (const int mode : {0, 1, 2}) {  // own buffers, before sub-extended data, lazy buffers
        SCOPED_TRACE(mode);
        const bool withSub = mode == 1;
        CQoDtbRecord owned(0);
        CQoDtbRecord lazy;
        CQoDtbRecord& r = mode == 2 ? lazy : owned;
        r.SetEtype(kEtypeLine);
        if (withSub) { ASSERT_EQ(r.SetSubExAttr("S", "ss", 2), 1); }
        CQoDtb dtb;
        // Stores the record once without a process, so that the second SetRecord under the same
        // number has to add the name to a record that exists already.
        ASSERT_EQ(dtb.SetRecord(1, r.GetDtbRecordPtr()), 1);
        ASSERT_EQ(r.SetEntityProc("CQoTestProc", nullptr, 0), 1);
        ASSERT_EQ(dtb.SetRecord(1, r.GetDtbRecordPtr()), 1);
        CQoDtbRecord back(0);
        ASSERT_EQ(dtb.GetRecord(1, back.GetDtbRecordPtr()), 2);
        // The name must come back together with its process mark, since GetEntityProcName gives
        // null for a plain attribute even when a name is stored.
        ASSERT_NE(back.GetEntityProcName(), nullptr);
        EXPECT_EQ(ExName(back), "CQoTestProc");
        EXPECT_EQ(back.GetExAttrSize(), 0u);
        EXPECT_EQ(back.GetSubExAttrSize("S"), withSub ? 2u : 0u);
    }
}

}  // namespace
