/*
 * Fixes the archive's byte layout against literal hex and checks that the same bytes load back,
 * then feeds it damaged or mismatched data and compares the cause of the exception. The sample
 * classes stand for the cases the archive tells apart: plain data, a derived class, a tree with
 * pointers back to the parent, a class open to other schemas and one that cannot be archived.
 * Words in the hex strings are little-endian, so 0180 is the tag 0x8001. Objects that are loaded
 * belong to the test, which must delete each distinct one once, because a reference returns the
 * pointer already handed out.
 */
#include "platform/mfc/archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/mfc/archive_testing.h"
#include "platform/mfc/array.h"
#include "platform/mfc/list.h"

using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;
using platform::mfc::testing::Load;
using platform::mfc::testing::Store;

namespace {

// Its data are a single 4-byte number, which keeps the expected hex short and easy to split by
// eye.
class CSampleItem : public CObject {
    VT_DECLARE_SERIAL(CSampleItem)
public:
    std::int32_t value = 0;
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << value;
        } else {
            ar >> value;
        }
    }
};

// Adds no data of its own, so in the bytes only the class name and the schema tell it from its
// base. That makes it the class to ask for when a base object must be refused.
class CSampleOther : public CSampleItem {
    VT_DECLARE_SERIAL(CSampleOther)
};

// A tree whose nodes own their children and refer back to their parent.
class CSampleNode : public CObject {
    VT_DECLARE_SERIAL(CSampleNode)
public:
    ~CSampleNode() override {
        // Only the children are owned. The parent pointer is left alone, so deleting a root frees
        // each node of its tree once.
        for (INT_PTR i = 0; i < children.GetSize(); ++i) delete children[i];
    }
    std::int32_t value = 0;
    CObject* parent = nullptr;
    CObArray children;
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            // The parent is written before the children, and reading must keep that order. By then
            // the parent has its index, so a child stores its pointer back as a reference, not as
            // a second copy.
            ar << value << parent;
        } else {
            ar >> value >> parent;
        }
        // One call serves both directions. While loading, it reads each child inside this node's
        // own Serialize, so the children meet a parent that is still being read.
        children.Serialize(ar);
    }
};

// Takes whatever schema a file names; writes 7.
class CSampleVersioned : public CSampleItem {
    VT_DECLARE_SERIAL(CSampleVersioned)
};

// Has run-time creation but no schema, the case that WriteClass refuses.
class CCreateOnly : public CObject {
    VT_DECLARE_DYNCREATE(CCreateOnly)
};

// The third argument is the schema that appears in the bytes: 0100 after the new-class tag for
// CSampleItem, 0200 for CSampleOther.
VT_IMPLEMENT_SERIAL(CSampleItem, CObject, 1)
VT_IMPLEMENT_SERIAL(CSampleOther, CSampleItem, 2)
VT_IMPLEMENT_SERIAL(CSampleNode, CObject, 1)
VT_IMPLEMENT_SERIAL(CSampleVersioned, CSampleItem, VERSIONABLE_SCHEMA | 7)
VT_IMPLEMENT_DYNCREATE(CCreateOnly, CObject)

using platform::mfc::testing::ArchiveCause;

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Archive, PrimitivesAreLittleEndianAtTheirWidth) {
    const Bytes bytes = Store([](CArchive& ar) {
        ar << static_cast<std::uint8_t>(0x12) << static_cast<std::int16_t>(-2)
           << static_cast<std::uint32_t>(0x11223344) << static_cast<std::int64_t>(-1) << 1.5 << 0.5f
           << true << u'\x3042';
    });
    // In order: 0x12; -2 as 0xFFFE; the 32-bit number with its low byte first; -1 as eight FF
    // bytes; 1.5 as 0x3FF8000000000000; 0.5f as 0x3F000000; true as one byte; the character 0x3042
    // as two.
    EXPECT_EQ(bytes,
              HexBytes("12 FEFF 44332211 FFFFFFFFFFFFFFFF 000000000000F83F 0000003F 01 4230"));

    Load(bytes, [](CArchive& ar) {
        std::uint8_t b;
        std::int16_t s;
        std::uint32_t d;
        std::int64_t q;
        double x;
        float f;
        bool t;
        char16_t w;
        ar >> b >> s >> d >> q >> x >> f >> t >> w;
        EXPECT_EQ(b, 0x12);
        EXPECT_EQ(s, -2);
        EXPECT_EQ(d, 0x11223344u);
        EXPECT_EQ(q, -1);
        EXPECT_EQ(x, 1.5);
        EXPECT_EQ(f, 0.5f);
        EXPECT_TRUE(t);
        EXPECT_EQ(w, u'\x3042');
        std::uint8_t past;
        // All bytes have been taken, so even a single one more must raise instead of giving a
        // value.
        EXPECT_EQ(ArchiveCause([&] { ar >> past; }), CArchiveException::endOfFile);
    });
}

TEST(Archive, CountsUseAWordBelow0xFFFF) {
    // 0xFFFE is the last count that fits the word; 0xFFFF is the first to need the marker and 32
    // bits, since the word 0xFFFF is the marker itself.
    const struct {
        std::uint32_t count;
        const char* hex;
    } cases[] = {
        {0, "0000"},
        {0xFFFE, "FEFF"},
        {0xFFFF, "FFFF FFFF0000"},
        {0x12345, "FFFF 45230100"},
    };
    for (const auto& c : cases) {
        const Bytes bytes = Store([&](CArchive& ar) { ar.WriteCount(c.count); });
        EXPECT_EQ(bytes, HexBytes(c.hex)) << c.count;
        Load(bytes, [&](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), c.count); });
    }
}

TEST(Archive, StringLengthsOfEachClass) {
    // The lengths stand on both sides of each change of form: 254 and 255 for the byte, 0xFFFD and
    // 0xFFFE for the word.
    const struct {
        std::size_t length;
        const char* prefix;
    } cases[] = {
        {0, "00"},
        {254, "FE"},
        {255, "FF FF00"},
        {0xFFFD, "FF FDFF"},
        {0xFFFE, "FF FFFF FEFF0000"},
        {0x10000, "FF FFFF 00000100"},
    };
    for (const auto& c : cases) {
        std::string text(c.length, 'x');
        // A last character unlike the others shows that the text ends where it should, which a run
        // of equal ones would not.
        if (c.length > 0) text.back() = 'z';
        const Bytes bytes = Store([&](CArchive& ar) { ar << CString(text); });
        const Bytes prefix = HexBytes(c.prefix);
        ASSERT_EQ(bytes.size(), prefix.size() + c.length) << c.length;
        EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), bytes.begin())) << c.length;
        Load(bytes, [&](CArchive& ar) {
            CString back;
            ar >> back;
            EXPECT_EQ(back.str(), text);
        });
    }
    // CP932 text is written as its bytes; a literal is written as a string, not a bool.
    EXPECT_EQ(Store([](CArchive& ar) { ar << CString("表") << "ab"; }),
              HexBytes("02 955C 02 6162"));
}

TEST(Archive, WideStringsAreReadAsCp932) {
    // A wide string whose length no longer fits the byte: after the marker FF FEFF, another FF
    // announces the word 0x0100, so 256 units (512 bytes) follow.
    Bytes longWide = HexBytes("FF FEFF FF 0001");
    for (int i = 0; i < 256; ++i) {
        longWide.push_back(0x41);
        longWide.push_back(0x00);
    }
    const struct {
        Bytes bytes;
        std::string text;
    } cases[] = {
        {HexBytes("FF FEFF 02 4100 6888"), "A表"},
        {HexBytes("FF FEFF 00"), ""},
        {longWide, std::string(256, 'A')},
    };
    for (const auto& c : cases) {
        Load(c.bytes, [&](CArchive& ar) {
            CString s;
            ar >> s;
            EXPECT_EQ(s.str(), c.text);
            // Nothing may be left over. If the length were taken as bytes and not as units, half
            // of the text would remain.
            EXPECT_EQ(ar.GetRemainingBytes(), 0u);
        });
    }
}

TEST(Archive, LengthsBeyondTheDataAreRefusedBeforeReading) {
    const char* cases[] = {
        "05 6162",           // 5 bytes announced, 2 there
        "FF FFFF 00000010",  // 256 MiB announced
        "FF FEFF 02 4100",   // two UTF-16 units announced, one there
        "FFFF 00000010",     // a count, as arrays read it (below)
    };
    // The first three cases are strings; the last one is a count and goes to an array below.
    for (int i = 0; i < 3; ++i) {
        Load(HexBytes(cases[i]), [&](CArchive& ar) {
            CString s;
            EXPECT_EQ(ArchiveCause([&] { ar >> s; }), CArchiveException::endOfFile) << cases[i];
        });
    }
    Load(HexBytes(cases[3]), [](CArchive& ar) {
        // The count is 0x10000000, which at 4 bytes an item would need 1 GiB.
        CDWordArray a;
        EXPECT_EQ(ArchiveCause([&] { a.Serialize(ar); }), CArchiveException::endOfFile);
        // The pointer is still null, so the count was refused before the array got any storage.
        EXPECT_EQ(a.GetData(), nullptr);
    });
}

TEST(Archive, DirectionIsChecked) {
    CMemFile file;
    CArchive storing(&file, CArchive::store);
    int v = 0;
    // The cause names what the archive can do: a storing archive is writeOnly, a loading one
    // readOnly.
    EXPECT_EQ(ArchiveCause([&] { storing >> v; }), CArchiveException::writeOnly);
    char buf[1];
    EXPECT_EQ(ArchiveCause([&] { storing.Read(buf, 1); }), CArchiveException::writeOnly);

    Load(HexBytes("01020304"), [](CArchive& ar) {
        EXPECT_EQ(ArchiveCause([&] { ar << 1; }), CArchiveException::readOnly);
        EXPECT_EQ(ArchiveCause([&] { ar.Write("x", 1); }), CArchiveException::readOnly);
    });
}

TEST(Archive, RawReadsReportShortReadsAndCrossTheBuffer) {
    // Values that straddle the 16-byte buffer and a read larger than the buffer.
    Bytes data;
    for (int i = 0; i < 100; ++i) data.push_back(static_cast<std::uint8_t>(i));
    // 100 bytes whose values are their own offsets, so each expectation below can be read as a
    // position in the file.
    CMemFile file(data.data(), static_cast<unsigned>(data.size()));
    CArchive ar(&file, CArchive::load, 16);
    std::uint8_t head[3];
    EXPECT_EQ(ar.Read(nullptr, 0), 0u);
    EXPECT_EQ(ar.Read(head, 3), 3u);
    std::uint32_t straddle;
    for (int i = 0; i < 3; ++i) ar >> straddle;  // bytes 3..14
    // One byte, 15, is left in the buffer. FillBuffer moves it to the front and reads 15 more
    // behind it, and the value is put together from 0F 10 11 12.
    ar >> straddle;                              // bytes 15..18
    EXPECT_EQ(straddle, 0x1211100Fu);
    std::uint8_t big[40];
    // Bytes 19 to 30 come out of the buffer. The other 28 are more than the buffer holds, so they
    // go from the file straight into big.
    EXPECT_EQ(ar.Read(big, 40), 40u);
    EXPECT_EQ(big[0], 19);
    EXPECT_EQ(big[39], 58);
    std::uint8_t rest[60];
    // Only bytes 59 to 99 are left, which makes 41. Read reports the shortfall by its count,
    // EnsureRead below by raising.
    EXPECT_EQ(ar.Read(rest, 60), 41u);
    EXPECT_EQ(rest[40], 99);
    EXPECT_EQ(ArchiveCause([&] { ar.EnsureRead(rest, 1); }), CArchiveException::endOfFile);
}

TEST(Archive, PeekingLeavesTheBytesToBeRead) {
    // Peeks across the 16-byte buffer's end and at the end of the data.
    Bytes data;
    for (int i = 0; i < 20; ++i) data.push_back(static_cast<std::uint8_t>(i));
    CMemFile file(data.data(), static_cast<unsigned>(data.size()));
    CArchive ar(&file, CArchive::load, 16);
    std::uint8_t skip[14];
    ar.EnsureRead(skip, 14);
    std::uint8_t next[4] = {};
    // Two bytes, 14 and 15, are still buffered, too few for 4. The buffer is refilled behind them,
    // which brings in the last four of the file.
    ASSERT_EQ(ar.Peek(next, 4), 4u);
    EXPECT_EQ(next[0], 14);
    EXPECT_EQ(next[3], 17);
    // 20 bytes less the 14 taken: the peek has not used any up, although it has moved the file's
    // position.
    EXPECT_EQ(ar.GetRemainingBytes(), 6u);
    std::uint32_t v = 0;
    ar >> v;
    EXPECT_EQ(v, 0x11100F0Eu);
    // Only 18 and 19 remain. At the end of the data a peek gives fewer bytes where reading a value
    // would raise.
    EXPECT_EQ(ar.Peek(next, 4), 2u);
    EXPECT_EQ(next[1], 19);
    std::uint16_t last = 0;
    ar >> last;
    EXPECT_EQ(last, 0x1312u);
    EXPECT_EQ(ar.Peek(next, 4), 0u);
    std::uint8_t big[17];
    // 17 bytes cannot be held in a 16-byte buffer, so this is refused as a misuse and not as the
    // end of the data.
    EXPECT_EQ(ArchiveCause([&] { ar.Peek(big, 17); }), CArchiveException::genericException);
}

TEST(Archive, ClosingALoadingArchivePutsTheFileAtItsPosition) {
    Bytes data = HexBytes("0102030405060708");
    CMemFile file(data.data(), static_cast<unsigned>(data.size()));
    {
        CArchive ar(&file, CArchive::load);
        std::uint16_t w;
        ar >> w;
        // Reading the 2-byte value pulled all 8 bytes into the buffer and left the file at 8.
        // Close steps back by the 6 unread ones, so whoever uses the file next goes on at 2.
        ar.Close();
    }
    EXPECT_EQ(file.GetPosition(), 2u);
}

TEST(Archive, LargeWritesPassTheBufferInOrder) {
    std::string big(5000, 'q');
    big[4999] = 'e';
    const Bytes bytes = Store([&](CArchive& ar) {
        ar << static_cast<std::uint8_t>(7);
        // Larger than the default buffer, so it is written straight to the file. The 7 still
        // waiting in the buffer must go out first, or it would end up behind the text.
        ar.Write(big.data(), static_cast<unsigned>(big.size()));
        ar << static_cast<std::uint16_t>(0xBEEF);
    });
    ASSERT_EQ(bytes.size(), 5003u);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(bytes[5000], 'e');
    EXPECT_EQ(bytes[5001], 0xEF);
    EXPECT_EQ(bytes[5002], 0xBE);
}

TEST(Archive, ALentBufferWorksAsTheArchivesOwn) {
    // Values that straddle a 16-byte buffer and a write larger than it, stored through a
    // buffer of the archive's own and through lent ones; a lent buffer below 16 bytes is
    // too small to take and stays untouched.
    std::string big(40, 'q');
    const auto write = [&](CArchive& ar) {
        // Five numbers are 20 bytes, so the fifth finds the 16-byte buffer full and forces a
        // flush. With the 40 bytes and the double that makes 68.
        for (std::uint32_t i = 0; i < 5; ++i) ar << (0x01020304u * i);
        ar.Write(big.data(), static_cast<unsigned>(big.size()));
        ar << 2.5;
    };
    CMemFile ownFile;
    {
        // The block ends the archive before the file is looked at; its destructor writes out what
        // is still buffered.
        CArchive ar(&ownFile, CArchive::store, 16);
        write(ar);
    }
    const Bytes own(ownFile.GetData(), ownFile.GetData() + ownFile.GetLength());
    ASSERT_EQ(own.size(), 68u);
    // 16 is the smallest size that is accepted; with 8 the archive allocates a buffer of its own.
    for (const int lent : {16, 8}) {
        // The 4 bytes beyond the lent size are guards: the archive is told of lent bytes only, so
        // they must keep their 0xCC.
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(lent) + 4, 0xCC);
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store, lent, buffer.data());
            write(ar);
        }
        EXPECT_EQ(Bytes(file.GetData(), file.GetData() + file.GetLength()), own) << lent;
        // The buffer counts as used as soon as one byte differs from the fill value.
        const bool used = std::count(buffer.begin(), buffer.end(), 0xCC) != lent + 4;
        EXPECT_EQ(used, lent >= 16) << lent;
        EXPECT_EQ(buffer.back(), 0xCC) << lent;

        CMemFile in(const_cast<std::uint8_t*>(own.data()), static_cast<unsigned>(own.size()));
        // Loading through the same lent memory, where the reads must cross the buffer's end just
        // as the writes did.
        CArchive ar(&in, CArchive::load, lent, buffer.data());
        std::uint32_t value = 0;
        for (int i = 0; i < 5; ++i) ar >> value;
        EXPECT_EQ(value, 0x01020304u * 4) << lent;
        std::string back(big.size(), ' ');
        ar.EnsureRead(back.data(), static_cast<unsigned>(back.size()));
        EXPECT_EQ(back, big);
        double tail = 0;
        ar >> tail;
        EXPECT_EQ(tail, 2.5);
    }
}

// "CSampleItem" and "CSampleOther" as the archive writes their names.
const char* const kItemClass = "FFFF 0100 0B00 4353616D706C654974656D";
// After the new-class tag come schema 2, the name length 0x000C = 12 and the 12 characters.
const char* const kOtherClass = "FFFF 0200 0C00 4353616D706C654F74686572";

TEST(Archive, ObjectTagsAndBackReferences) {
    CSampleItem a, b;
    CSampleOther c, d;
    a.value = 0x11;
    b.value = 0x22;
    c.value = 0x33;
    d.value = 0x44;
    const Bytes bytes = Store([&](CArchive& ar) {
        ar << &a << &b << &a << static_cast<CObject*>(nullptr) << &c << &d << &c;
    });
    // Index 1 the item class, 2 a, 3 b, 4 the other class, 5 c, 6 d.
    const Bytes expected =
        Concat(Concat(Concat(HexBytes(kItemClass), HexBytes("11000000 0180 22000000 0200 0000")),
                      HexBytes(kOtherClass)),
               HexBytes("33000000 0480 44000000 0500"));
    // After a's data, b is 0180 (class 1 again) with its value, the second a is 0200 and the null
    // 0000. Past the other class and c's data, d is 0480 with its value and the second c is 0500.
    EXPECT_EQ(bytes, expected);

    Load(bytes, [](CArchive& ar) {
        CObject* r[7];
        for (CObject*& p : r) ar >> p;
        ASSERT_NE(r[0], nullptr);
        EXPECT_EQ(r[0]->GetRuntimeClass(), VT_RUNTIME_CLASS(CSampleItem));
        EXPECT_EQ(static_cast<CSampleItem*>(r[1])->value, 0x22);
        // The same address, not an equal copy: the reference gives back the object read first.
        EXPECT_EQ(r[2], r[0]);
        EXPECT_EQ(r[3], nullptr);
        EXPECT_TRUE(r[4]->IsKindOf(VT_RUNTIME_CLASS(CSampleItem)));
        EXPECT_EQ(static_cast<CSampleOther*>(r[5])->value, 0x44);
        EXPECT_EQ(r[6], r[4]);
        // Seven reads gave four objects: r[2] and r[6] repeat earlier ones and r[3] is null.
        for (CObject* p : {r[0], r[1], r[4], r[5]}) delete p;
    });
}

TEST(Archive, IndexesFrom0x7FFFTakeAWordAndADword) {
    // The item class takes index 1 and the objects 2 .. 0x7FFF.
    std::vector<CSampleItem> items(0x7FFE);
    CSampleOther first, second;
    const Bytes bytes = Store([&](CArchive& ar) {
        for (CSampleItem& i : items) ar << &i;
        ar << &items.back() << &first << &second;
    });
    // The back reference to index 0x7FFF, the other class new at 0x8000, first at 0x8001,
    // then the class reference to 0x8000.
    const Bytes tail = Concat(Concat(HexBytes("FF7F FF7F0000"), HexBytes(kOtherClass)),
                              HexBytes("00000000 FF7F 00800080 00000000"));
    // Guards the subtraction below, which would leave the vector if it were shorter than the tail.
    // In that tail, 00800080 is 0x80008000: the class bit with index 0x8000.
    ASSERT_GT(bytes.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - tail.size()));

    Load(bytes, [&](CArchive& ar) {
        std::vector<CObject*> read(items.size() + 3);
        for (CObject*& p : read) ar >> p;
        EXPECT_EQ(read[items.size()], read[items.size() - 1]);
        EXPECT_EQ(read.back()->GetRuntimeClass(), VT_RUNTIME_CLASS(CSampleOther));
        EXPECT_NE(read.back(), read[read.size() - 2]);
        // Drops the slot of the back reference, which repeats the last item, so that the loop
        // deletes each object once.
        read.erase(read.begin() + static_cast<std::ptrdiff_t>(items.size()));
        for (CObject* p : read) delete p;
    });
}

TEST(Archive, BadTagsAreRefused) {
    const std::string item = kItemClass;
    // In the second case the file says schema 9 where the class has 1. In the last, 0x80000005 is
    // a class tag with index 5, while nothing has been read yet.
    const struct {
        std::string hex;
        int cause;
    } cases[] = {
        {"FFFF 0100 0300 466F6F", CArchiveException::badClass},  // unknown "Foo"
        {"FFFF 0900 0B00 4353616D706C654974656D", CArchiveException::badSchema},
        {"FFFF 0100 4000", CArchiveException::badClass},         // name of 64 bytes
        {"FFFF 0100 0B00 43536D", CArchiveException::badClass},  // name cut short
        {"0580", CArchiveException::badIndex},                   // class never read
        {"0700", CArchiveException::badIndex},                   // object never read
        {item + "01000000 0100", CArchiveException::badIndex},   // a class as object
        {item + "01000000 0280", CArchiveException::badIndex},   // an object as class
        {item + "0100", CArchiveException::endOfFile},           // data cut short
        {"FF7F 05000080", CArchiveException::badIndex},          // big class index
    };
    for (const auto& c : cases) {
        Load(HexBytes(c.hex), [&](CArchive& ar) {
            EXPECT_EQ(ArchiveCause([&] {
                          CObject* p = nullptr;
                          // Two reads, because in the cases that reuse an index the first object
                          // is good and only the second tag is bad. The others raise on the first.
                          for (int i = 0; i < 2; ++i) {
                              ar >> p;
                              // Freed at once, so that nothing is left over when the second read
                              // raises.
                              delete p;
                          }
                      }),
                      c.cause)
                << c.hex;
        });
    }
}

TEST(Archive, VersionableClassesTakeAnySchema) {
    CSampleVersioned item;
    item.value = 5;
    const Bytes bytes = Store([&](CArchive& ar) { ar << &item; });
    // The flag stays out of the file: the schema word is 7.
    EXPECT_EQ(bytes, HexBytes("FFFF 0700 1000 4353616D706C6556657273696F6E6564 05000000"));
    // 5802 is schema 0x0258 = 600, not the class's 7. The versionable flag makes ReadClass skip
    // the comparison that gives badSchema for CSampleItem above.
    Load(HexBytes("FFFF 5802 1000 4353616D706C6556657273696F6E6564 09000000"), [](CArchive& ar) {
        CObject* p = nullptr;
        ar >> p;
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(static_cast<CSampleVersioned*>(p)->value, 9);
        delete p;
    });
}

TEST(Archive, ReadObjectChecksTheRequestedClass) {
    CSampleItem item;
    // Stored twice, so that the bytes hold one new object and one reference; the two are checked
    // in different places.
    const Bytes bytes = Store([&](CArchive& ar) { ar << &item << &item; });
    Load(bytes, [](CArchive& ar) {
        // A new object is refused by its class in ReadClass, before anything is created, so there
        // is nothing to delete.
        EXPECT_EQ(ArchiveCause([&] { ar.ReadObject(VT_RUNTIME_CLASS(CSampleOther)); }),
                  CArchiveException::badClass);
    });
    Load(bytes, [](CArchive& ar) {
        CSampleItem* p = nullptr;
        ar >> p;  // the typed form asks for its own class
        ASSERT_NE(p, nullptr);
        // Here the tag is a reference, so LoadObject checks the object it finds. That object still
        // belongs to p, which is why it is deleted below.
        EXPECT_EQ(ArchiveCause([&] { ar.ReadObject(VT_RUNTIME_CLASS(CSampleOther)); }),
                  CArchiveException::badClass);
        delete p;
    });
}

// An owner reads new objects only: the second mention of one object is refused.
TEST(Archive, ReadNewObjectRefusesAReference) {
    CSampleItem item;
    const Bytes bytes = Store([&](CArchive& ar) { ar << &item << static_cast<const CObject*>(nullptr) << &item; });
    Load(bytes, [](CArchive& ar) {
        CObject* first = ar.ReadNewObject(VT_RUNTIME_CLASS(CSampleItem));
        ASSERT_NE(first, nullptr);
        // Null is accepted, since it gives nobody a second owner.
        EXPECT_EQ(ar.ReadNewObject(nullptr), nullptr);
        // The tag names index 2, an object that does exist; it is refused only because the caller
        // wants new ones.
        EXPECT_EQ(ArchiveCause([&] { ar.ReadNewObject(nullptr); }), CArchiveException::badIndex);
        delete first;
    });
    // The owner may have freed the first object already: the reference, checked against a
    // requested class, is refused without touching it.
    Load(bytes, [](CArchive& ar) {
        // Freed while the archive's table still holds its address. The refusal has to come before
        // the class check, which would call into the freed object.
        delete ar.ReadNewObject(VT_RUNTIME_CLASS(CSampleItem));
        EXPECT_EQ(ar.ReadNewObject(VT_RUNTIME_CLASS(CSampleItem)), nullptr);
        EXPECT_EQ(ArchiveCause([&] { ar.ReadNewObject(VT_RUNTIME_CLASS(CSampleItem)); }), CArchiveException::badIndex);
    });
}

TEST(Archive, ClassesWithoutSchemaAreNotArchived) {
    CCreateOnly x;
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    // WriteClass raises before any byte of the object goes out, so the archive ends with an empty
    // buffer.
    EXPECT_THROW(ar << &x, CNotSupportedException);
}

TEST(Archive, ObjectGraphRoundTrip) {
    auto* root = new CSampleNode;
    root->value = 1;
    for (int i = 0; i < 2; ++i) {
        auto* child = new CSampleNode;
        child->value = 10 + i;
        child->parent = root;
        root->children.Add(child);
    }
    auto* grandChild = new CSampleNode;
    grandChild->value = 100;
    // The parent is the second child, so the tree has three levels and each level has a pointer
    // back to the one above.
    grandChild->parent = root->children[1];
    static_cast<CSampleNode*>(root->children[1])->children.Add(grandChild);

    const Bytes bytes = Store([&](CArchive& ar) { ar << root; });
    // The destructor frees all four nodes. The loaded tree is built from the bytes alone.
    delete root;

    Load(bytes, [](CArchive& ar) {
        CSampleNode* r = nullptr;
        ar >> r;
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->value, 1);
        EXPECT_EQ(r->parent, nullptr);
        ASSERT_EQ(r->children.GetSize(), 2);
        auto* c1 = static_cast<CSampleNode*>(r->children[1]);
        EXPECT_EQ(c1->value, 11);
        // r was still inside its own Serialize when this pointer was read. It can only be resolved
        // because LoadObject enters an object in its table before reading the object's data.
        EXPECT_EQ(c1->parent, r);
        ASSERT_EQ(c1->children.GetSize(), 1);
        auto* g = static_cast<CSampleNode*>(c1->children[0]);
        EXPECT_EQ(g->value, 100);
        EXPECT_EQ(g->parent, c1);
        EXPECT_EQ(ar.GetRemainingBytes(), 0u);
        // Deleting the root is enough, as each node deletes its children.
        delete r;
    });
}

TEST(Archive, CollectionsAsTheLibraryWritesThem) {
    CSampleItem item;
    item.value = 5;
    CDWordArray words;
    words.Add(1);
    words.Add(0x10203040);
    CStringList strings;
    strings.AddTail("a");
    strings.AddTail("表");
    CObArray objects;
    objects.Add(&item);
    objects.Add(nullptr);
    objects.Add(&item);
    CObList objectList;
    objectList.AddTail(&item);
    objectList.AddTail(static_cast<CObject*>(nullptr));
    objectList.AddTail(&item);

    // The count 3, the item with its class, 0000 for the null and 0200 for the reference to index
    // 2. The array and the list are expected to give the same bytes.
    const Bytes objectsBytes =
        Concat(Concat(HexBytes("0300"), HexBytes(kItemClass)), HexBytes("05000000 0000 0200"));
    EXPECT_EQ(Store([&](CArchive& ar) { words.Serialize(ar); }),
              HexBytes("0200 01000000 40302010"));
    EXPECT_EQ(Store([&](CArchive& ar) { strings.Serialize(ar); }), HexBytes("0200 0161 02955C"));
    EXPECT_EQ(Store([&](CArchive& ar) { objects.Serialize(ar); }), objectsBytes);
    EXPECT_EQ(Store([&](CArchive& ar) { objectList.Serialize(ar); }), objectsBytes);

    Load(HexBytes("0200 01000000 40302010"), [](CArchive& ar) {
        CDWordArray back;
        back.Serialize(ar);
        ASSERT_EQ(back.GetSize(), 2);
        EXPECT_EQ(back[1], 0x10203040u);
    });
    Load(HexBytes("0200 0161 02955C"), [](CArchive& ar) {
        CStringList back;
        back.Serialize(ar);
        ASSERT_EQ(back.GetCount(), 2);
        EXPECT_EQ(back.GetTail(), "表");
    });
    // Both collections read the same bytes, so one set of checks serves for the two.
    for (const bool asList : {false, true}) {
        Load(objectsBytes, [&](CArchive& ar) {
            CObject* read[3];
            if (asList) {
                // The collection ends with this block, but the objects do not: it holds pointers
                // only, and the copies in read are used and freed below.
                CObList back;
                back.Serialize(ar);
                ASSERT_EQ(back.GetCount(), 3);
                POSITION pos = back.GetHeadPosition();
                for (CObject*& p : read) p = back.GetNext(pos);
            } else {
                CObArray back;
                back.Serialize(ar);
                ASSERT_EQ(back.GetSize(), 3);
                for (int i = 0; i < 3; ++i) read[i] = back[i];
            }
            EXPECT_EQ(static_cast<CSampleItem*>(read[0])->value, 5);
            EXPECT_EQ(read[1], nullptr);
            EXPECT_EQ(read[2], read[0]);
            // read[2] is the same object and read[1] is null, so one delete frees everything.
            delete read[0];
        });
    }
}

}  // namespace
