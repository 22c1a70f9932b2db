// The file layout: the generated files of every gated version (their rows carry marker
// values), JWS heads, the kind word of texts, the object lists and their damage, and the
// image section.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "cad/jwwformat/jww_archive_version.h"
#include "cad/jwwformat/jww_data.h"
#include "cad/converters/jww/jww_document.h"
#include "cad/converters/jww/jww_session.h"
#include "cad/converters/jww/jww_testing.h"
#include "platform/files/files.h"
#include "platform/mfc/exceptions.h"

namespace {

using namespace jww::testing;

// Finds by exact class and counts from 0 among the objects of that class. The class test comes
// first in the condition, so seen does not advance on other objects. Gives null when the list
// holds too few.
template <class T>
const T* Nth(const CQoSyncCObList& list, int n) {
    int seen = 0;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        CObject* o = list.GetNext(pos);
        if (o->GetRuntimeClass() == VT_RUNTIME_CLASS(T) && seen++ == n) return static_cast<const T*>(o);
    }
    return nullptr;
}

// Turns an expected archive exception into its cause so that a table can compare it. -1 means that
// nothing was thrown; an exception of another type passes through and fails the test.
int ArchiveCause(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return -1;
}

TEST(JwwHeader, EveryGatedRowAppearsAtItsVersion) {
    // The versions stand in pairs on both sides of a gate (229 and 230, 299 and 300, 350 and 351,
    // 419 and 420, 699 and 700), with 220 as the lowest accepted one.
    for (int v : {220, 229, 230, 299, 300, 350, 351, 419, 420, 699, 700}) {
        SCOPED_TRACE(v);
        CJwwArchiveLock lock;
        CJwwData doc;
        // Starts at 1 so that a callback that stops early at its ASSERT cannot pass the check for
        // 0 below.
        std::uint64_t left = 1;
        WithLoading(ReadFile(Fixture("v" + std::to_string(v) + ".jww")), [&](CArchive& ar) {
            doc.SetArchive(&ar);
            ASSERT_EQ(doc.ReadHeader(), 0);
            // The head is read by its own version field, but the lists and the image section
            // follow the archive version. It therefore has to be set between ReadHeader and
            // ReadLists.
            JwwSetArchiveVersion(static_cast<int>(doc.m_head.Version));
            EXPECT_EQ(doc.ReadLists(), 0);
            doc.ExtractImages();
            left = ar.GetRemainingBytes();
            // The archive belongs to the callback and the document outlives it, so the pointer is
            // taken back here.
            doc.SetArchive(nullptr);
        });
        const JwwHead& h = doc.m_head;
        const bool v230 = v >= 230, v300 = v >= 300, v351 = v >= 351, v420 = v >= 420, v700 = v >= 700;
        // Every byte of the file is taken, so no row was read at a wrong place.
        EXPECT_EQ(left, 0u);
        EXPECT_EQ(h.Version, static_cast<std::uint32_t>(v));
        EXPECT_EQ(h.Memo, CString(("メモ " + std::to_string(v)).c_str()));
        EXPECT_EQ(h.PaperSize, 3u);
        EXPECT_EQ(h.WriteGroup, 1u);
        EXPECT_EQ(h.Groups[0].Scale, 100.0);
        EXPECT_EQ(h.Groups[15].Scale, 16.0);
        EXPECT_EQ(h.DimensionWords[4], 505u);
        EXPECT_EQ(h.ValuesA[0], 9.1);
        EXPECT_EQ(h.WordsA[1], 11u);
        EXPECT_EQ(h.LayerNames[0], CString("外形"));
        EXPECT_EQ(h.LayerNames[17], CString("柱"));
        EXPECT_EQ(h.GroupNames[0], CString("基本"));
        EXPECT_EQ(h.BlockCWord, 14u);
        EXPECT_EQ(h.ValuesD[1], v300 ? 15.2 : 0.0);  // row 15
        EXPECT_EQ(h.WordE, 16u);
        // Row 18: four marks of three doubles, from 300 ten marks with a word each.
        EXPECT_EQ(h.Jumps[3].Values[0], 21.0);
        // The marks count up from row 18: mark 3 starts with 18 + 3 = 21 and mark 9 with 27.
        // Before 300 mark 3 is the last one stored, so mark 9 keeps its zero.
        EXPECT_EQ(h.Jumps[9].Values[0], v300 ? 27.0 : 0.0);
        EXPECT_EQ(h.Jumps[0].Word, v300 ? 180u : 0u);
        EXPECT_EQ(h.ValuesG[10], 29.0);
        EXPECT_EQ(h.ScreenPens[9].Color, 10u);
        EXPECT_EQ(h.PrinterPens[9].Radius, 2.25);
        EXPECT_EQ(h.LineTypes16[3][0], 0x163u);
        EXPECT_EQ(h.Switches[0], 25u);
        // Rows 26 to 30.
        EXPECT_EQ(h.WordH, v230 ? 26u : 0u);
        EXPECT_EQ(h.WordI, v230 ? 27u : 0u);
        EXPECT_DOUBLE_EQ(h.Angles[2], v230 ? 28.5 : 0.0);
        EXPECT_EQ(h.SolidColors[1], v230 ? 0xAABBCCu : 0u);
        // Rows 31 to 34; before 420 pens 101..116 hold the standard colours.
        EXPECT_EQ(h.ExtPens[2].Color, v420 ? 0x310002u : 0x0000FFu);
        EXPECT_EQ(h.ExtPrinterPens[256].Name, CString(v420 ? "P356" : ""));
        EXPECT_EQ(h.ExtLineTypes[32][0], v420 ? 0x3320u : 0u);
        EXPECT_EQ(h.ExtLineDefs[32].Pitch[0], v420 ? 66.0 : 0.0);
        EXPECT_EQ(h.TextKinds[9].Word, 10u);
        EXPECT_EQ(h.TextBlock6[2], 37.1);

        // The pen-width word from 351, the dimension extension from 420.
        const auto* line = Nth<CDataSen>(doc.m_Elements, 0);
        ASSERT_NE(line, nullptr);
        // Below 351 the word is absent from the file and the element keeps its default of 1.
        EXPECT_EQ(line->m_nPenWidth, v351 ? 7 : 1);
        EXPECT_EQ(line->m_nLayer, 3);
        const auto* dim = Nth<CDataSunpou>(doc.m_Elements, 0);
        ASSERT_NE(dim, nullptr);
        EXPECT_EQ(dim->m_text.m_strText, CString("50"));
        EXPECT_EQ(dim->m_nExtended, v420 ? 1 : 0);
        EXPECT_EQ(dim->m_aux[0].m_end.y, v420 ? -12.0 : 0.0);
        EXPECT_EQ(dim->m_points[1].m_nCode, v420 ? 9u : 0u);
        const auto* marked = Nth<CDataTen>(doc.m_Elements, 1);
        ASSERT_NE(marked, nullptr);
        EXPECT_EQ(marked->m_nCode, 9u);
        EXPECT_EQ(marked->m_dValue1, 45.0);
        EXPECT_EQ(Nth<CDataTen>(doc.m_Elements, 0)->m_dValue2, 1.0);
        EXPECT_EQ(Nth<CDataSolid>(doc.m_Elements, 0)->m_nColor, 0x336699u);
        EXPECT_EQ(doc.m_Blocks.GetCount(), 2);
        // The image section from 700.
        EXPECT_EQ(doc.GetImageCount(), v700 ? 4 : 0);
        // ExtractImages has written temporary files for version 700, and the next pass uses a new
        // document that does not know them.
        doc.DeleteImageFiles();
    }
}

TEST(JwwHeader, VersionsOutsideTheRangeAreRefused) {
    // One version just below and one just above the accepted range. The third file carries 300
    // (0x012C), which would be accepted, but its signature is refused before the version is read,
    // so the head still says 0.
    const struct {
        Bytes bytes;
        std::uint32_t version;
    } cases[] = {
        {ReadFile(Fixture("v219.jww")), 219},
        {ReadFile(Fixture("v701.jww")), 701},
        {Bytes{'J', 'w', 'c', 'D', 'a', 't', 'a', '.', 0x2C, 1, 0, 0}, 0},  // neither signature
    };
    for (const auto& c : cases) {
        CJwwArchiveLock lock;
        CJwwData doc;
        EXPECT_EQ(ReadDocument(c.bytes, doc), kJwwBadVersion);
        EXPECT_EQ(doc.m_head.Version, c.version);
    }
    // The eighth byte is not compared.
    Bytes odd = ReadFile(Fixture("v220.jww"));
    // Index 7 is the last byte of the signature, the dot of "JwwData.".
    odd[7] = '!';
    CJwwData doc;
    EXPECT_EQ(ReadDocument(odd, doc), 0);
}

TEST(JwwHeader, JwsHeadsGiveA4UnitScalesAndEditableLayers) {
    CJwwArchiveLock lock;
    CJwwData doc;
    ASSERT_EQ(ReadDocument(ReadFile(Fixture("symbol.jws")), doc), 0);
    EXPECT_EQ(doc.IsJws(), 1);
    EXPECT_EQ(doc.m_head.Version, 300u);
    EXPECT_EQ(doc.m_head.PaperSize, 4u);
    for (const JwwHead::Group& g : doc.m_head.Groups) {
        EXPECT_EQ(g.Scale, 1.0);
        for (std::uint32_t s : g.LayerState) EXPECT_EQ(s, 2u);
    }
    EXPECT_TRUE(doc.m_head.Memo.IsEmpty());
    EXPECT_EQ(doc.m_Elements.GetCount(), 2);
    // A symbol file without elements reads its head; its lists give -1.
    CJwwData empty;
    EXPECT_EQ(ReadDocument(ReadFile(Fixture("symbol_empty.jws")), empty), -1);
}

TEST(JwwHeader, TextKindWordCarriesTwoFlags) {
    CJwwArchiveLock lock;
    JwwSetArchiveVersion(600);
    CDataMoji text;
    // The stored word adds 10000 for the slanted flag and 20000 for the other one to the kind:
    // 30005 is 10000 + 20000 + 5. The table below takes each flag alone, and 9999 as the largest
    // kind without a flag.
    text.SetKindWord(30005);
    EXPECT_EQ(text.m_nKind, 5u);
    EXPECT_EQ(text.m_nTextFlags, kJwwTextSlanted | kJwwTextFlag4);
    const Bytes stored = Storing([&](CArchive& ar) { ar << &text; });
    CDataMoji* back = nullptr;
    // Reading through a pointer makes the archive create the object, so the test has to delete it.
    WithLoading(stored, [&](CArchive& ar) { ar >> back; });
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->KindWord(), 30005u);
    delete back;
    const struct {
        std::uint32_t word, kind, flags;
    } cases[] = {{10003, 3, kJwwTextSlanted}, {20000, 0, kJwwTextFlag4}, {9999, 9999, 0}, {12, 12, 0}};
    for (const auto& c : cases) {
        text.SetKindWord(c.word);
        EXPECT_EQ(text.m_nKind, c.kind) << c.word;
        EXPECT_EQ(text.m_nTextFlags, c.flags) << c.word;
    }
}

TEST(JwwHeader, WrittenHeadsCarryTheReadRowsAndClearTheDroppedOnes) {
    CJwwArchiveLock lock;
    CJwwData doc;
    ASSERT_EQ(ReadDocument(ReadFile(Fixture("v420.jww")), doc), 0);
    // WriteHeader and ReadHeader send the rows through the same function, so a row written in the
    // wrong place would show here as shifted values or as bytes left over.
    const Bytes written = Storing([&](CArchive& ar) {
        doc.SetArchive(&ar);
        doc.WriteHeader();
        doc.SetArchive(nullptr);
    });
    CJwwData back;
    WithLoading(written, [&](CArchive& ar) {
        back.SetArchive(&ar);
        ASSERT_EQ(back.ReadHeader(), 0);
        EXPECT_EQ(ar.GetRemainingBytes(), 0u);
    });
    EXPECT_EQ(back.m_head.DimensionWords[0], 0u);
    EXPECT_EQ(back.m_head.Angles[0], 0.0);
    EXPECT_EQ(doc.m_head.Angles[0], 0.0);  // the kept values are cleared too
    EXPECT_EQ(back.m_head.Memo, doc.m_head.Memo);
    // Mark 9 carries 180 + 9, the same count that starts with 180 at mark 0.
    EXPECT_EQ(back.m_head.Jumps[9].Word, 189u);
    EXPECT_EQ(back.m_head.ExtLineDefs[5].Name, CString("L35"));
    EXPECT_EQ(back.m_head.TextBlock4, 363u);
    // A version of 0 is written as 300.
    CJwwData zero;
    const Bytes fresh = Storing([&](CArchive& ar) {
        zero.SetArchive(&ar);
        zero.WriteHeader();
    });
    // Compared as 12 raw bytes because the text contains zeros: the 8-byte signature and then 300
    // as a little-endian word, 2C 01 00 00.
    EXPECT_EQ(std::memcmp(fresh.data(), "JwwData.\x2C\x01\x00\x00", 12), 0);
}

TEST(JwwHeader, DamagedFilesRaiseArchiveExceptionsWithoutReadingPast) {
    const Bytes good = ReadFile(Fixture("v420.jww"));
    const std::size_t headEnd = [&] {
        // The element list's count stands right before the first class tag.
        const std::string s(good.begin(), good.end());
        // The tag is 0xFFFF, the schema 420 (A4 01) and the name length 8 (08 00). The literal is
        // split before the name because the C, D and a of "CDataSen" would otherwise be taken as
        // further hex digits. The 2 steps back over the 16-bit count.
        return s.find("\xFF\xFF\xA4\x01\x08\x00" "CDataSen") - 2;
    }();
    const auto cut = [&](std::size_t n) { return Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)); };
    // Overwrites in place, so the file keeps its length and a case differs from the good file in
    // the named bytes alone. The bytes must fit inside the file, since the copy does not check it.
    auto patched = [&](std::size_t at, const Bytes& with) {
        Bytes b = good;
        std::copy(with.begin(), with.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    // Offsets count from headEnd: the count takes 2 bytes and the class tag 6, so the name starts
    // at 8 and the element data at 16; the cut at 20 leaves 4 bytes of the element. A count of FF
    // FF announces a 32-bit count, here 0x7FFFFFFF. The tag 05 00 refers to object 5, which has
    // not been read at that point.
    const struct {
        const char* what;
        Bytes bytes;
        int cause;
    } cases[] = {
        {"signature only", cut(8), CArchiveException::endOfFile},
        {"inside the layer names", cut(1500), CArchiveException::endOfFile},
        {"before the lists", cut(headEnd), CArchiveException::endOfFile},
        {"inside the first element", cut(headEnd + 20), CArchiveException::endOfFile},
        {"before the block list", cut(good.size() - 300), CArchiveException::endOfFile},
        {"an unknown class", patched(headEnd + 8, {'X', 'y', 'z'}), CArchiveException::badClass},
        {"a count beyond the file", patched(headEnd, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), CArchiveException::endOfFile},
        {"an object tag never read", patched(headEnd + 2, {0x05, 0x00}), CArchiveException::badIndex},
    };
    for (const auto& c : cases) {
        CJwwArchiveLock lock;
        CJwwData doc;
        EXPECT_EQ(ArchiveCause([&] { ReadDocument(c.bytes, doc); }), c.cause) << c.what;
    }
}

// A file's head followed by lists built here.
Bytes WithLists(const std::function<void(CArchive&)>& lists, int version = 420) {
    CJwwData doc;
    doc.m_head.Version = static_cast<std::uint32_t>(version);
    // The archive version is shared state and stays set after the return, so the caller has to
    // hold a CJwwArchiveLock. The head gets the same version, otherwise the lists would be read
    // back with another layout than they were written with.
    JwwSetArchiveVersion(version);
    return Storing([&](CArchive& ar) {
        doc.SetArchive(&ar);
        doc.WriteHeader();
        // The callback writes the counts as well as the objects, so a case can stop after the
        // element list when the reader is expected to fail there.
        lists(ar);
    });
}

TEST(JwwHeader, ListsTakeEachObjectOnceAndOnlyInItsOwnList) {
    CJwwArchiveLock lock;
    CDataSen line;
    CDataList definition;
    CDataList inner;
    definition.m_elements.AddTail(new CDataSen);
    const struct {
        const char* what;
        Bytes bytes;
        int cause;
    } cases[] = {
        {"one element twice", WithLists([&](CArchive& ar) {
             ar.WriteCount(2);
             // For the second copy the archive stores just the index of the first. The reader must
             // refuse it, since the document owns its elements and would hold one object twice.
             ar << &line << &line;
         }),
         CArchiveException::badIndex},
        {"a definition among the elements", WithLists([&](CArchive& ar) {
             ar.WriteCount(1);
             ar << &definition;
         }),
         CArchiveException::badClass},
        {"an element among the definitions", WithLists([&](CArchive& ar) {
             // An empty element list first, so that the reader gets to the block definitions and
             // the failure comes from there.
             ar.WriteCount(0);
             ar.WriteCount(1);
             ar << &line;
         }),
         CArchiveException::badClass},
        {"a null definition", WithLists([&](CArchive& ar) {
             ar.WriteCount(0);
             ar.WriteCount(1);
             // A null is refused among the definitions, where LinkBlocks uses the objects without
             // a null check; among the elements it is skipped, as the last check of this test
             // shows.
             ar << static_cast<CObject*>(nullptr);
         }),
         CArchiveException::badIndex},
        {"a definition inside a definition", WithLists([&](CArchive& ar) {
             CDataList outer;
             outer.m_elements.AddTail(new CDataList);
             ar.WriteCount(0);
             // The outer definition itself is valid; what fails is the class of the object in its
             // own element list.
             ar.WriteCount(1);
             ar << &outer;
         }),
         CArchiveException::badClass},
    };
    for (const auto& c : cases) {
        CJwwData doc;
        EXPECT_EQ(ArchiveCause([&] { ReadDocument(c.bytes, doc); }), c.cause) << c.what;
    }
    // A null element is passed over.
    CJwwData doc;
    EXPECT_EQ(ReadDocument(WithLists([&](CArchive& ar) {
                  // The count of 2 includes the null, so the reader has to take two entries from
                  // the file although it keeps one.
                  ar.WriteCount(2);
                  ar << static_cast<CObject*>(nullptr) << &line;
                  ar.WriteCount(0);
              }),
                           doc),
              0);
    EXPECT_EQ(doc.m_Elements.GetCount(), 1);
}

// Raw bytes of a fixture, without the literal's terminator.
template <std::size_t N>
void Raw(CArchive& ar, const char (&bytes)[N]) {
    // The length comes from the array type, not from a search for the terminator, so zero bytes
    // inside the literal are written too.
    ar.Write(bytes, N - 1);
}

// The tag of a class not seen before: 0xFFFF, the schema 700 and the name.
void NewClass(CArchive& ar, const std::string& name) {
    // A class takes a number in the same sequence as the objects. Use this once per class in an
    // archive; later objects of the class need the short tag 0x8000 plus that number.
    ar << std::uint16_t{0xFFFF} << std::uint16_t{700} << static_cast<std::uint16_t>(name.size());
    ar.Write(name.data(), static_cast<unsigned>(name.size()));
}

// A drawing of data version 700 (or a symbol file) whose block definitions are stored as
// the program that owns the format stores them: the time in 4 bytes, then the name (wide,
// as in its files, or narrow). The element list holds an insert of definition 1;
// definition 1 holds an insert of definition 2 (a block inside a block), definition 2 a
// circle of radius 5.
Bytes FourByteTimeDrawing(bool symbol = false) {
    CJwwData doc;
    doc.m_head.Version = 700;
    JwwSetArchiveVersion(700);
    return Storing([&](CArchive& ar) {
        doc.SetArchive(&ar);
        if (symbol) {
            // One block of zeros serves both gaps of the symbol head: its first 192 bytes before
            // the version and the full 248 after it.
            const Bytes skipped(248, 0);
            Raw(ar, "JwsData.");
            ar.Write(skipped.data(), 192);
            ar << std::uint32_t{700};
            ar.Write(skipped.data(), 248);
        } else {
            doc.WriteHeader();
        }
        // The 15 bytes that every element and definition here starts with: 4, 1 and 2, then four
        // words of 2.
        const auto common = [&] {
            ar << std::uint32_t{0} << std::uint8_t{1} << std::uint16_t{2};
            ar << std::uint16_t{0} << std::uint16_t{0} << std::uint16_t{0} << std::uint16_t{0};
        };
        // After the common part come the position, two factors of 1, a 0 and, as the last word,
        // the number of the definition that is inserted.
        const auto insert = [&](double x, double y, std::uint32_t number) {
            common();
            ar << x << y << 1.0 << 1.0 << 0.0 << number;
        };
        ar.WriteCount(1);
        NewClass(ar, "CDataBlock");  // class 1, object 2
        insert(10, 20, 1);
        // The count of block definitions; the element list ended with its single insert.
        ar.WriteCount(2);
        NewClass(ar, "CDataList");  // class 3, object 4
        common();
        ar << std::uint32_t{1} << std::uint32_t{1};
        Raw(ar, "\x12\x0F\x85\x6A");                  // the time
        // The wide form starts with FF FE FF and a length in characters, here 2, followed by
        // UTF-16 units with the low byte first: E8 90 is 0x90E8.
        Raw(ar, "\xFF\xFE\xFF\x02\xE8\x90\xC1\x54");  // "部品", wide
        ar.WriteCount(1);
        // The bytes are 0x8001 in little-endian order, a further object of class 1, CDataBlock.
        // 0x8003 below means CDataList in the same way. A new class or object put in before these
        // lines shifts the numbers, and both tags have to follow.
        Raw(ar, "\x01\x80");  // object 5
        insert(0, 0, 2);
        Raw(ar, "\x03\x80");  // object 6
        common();
        ar << std::uint32_t{2} << std::uint32_t{0};
        Raw(ar, "\xDB\x0E\x85\x6A");
        // The narrow form has no marker: a length in bytes, here 2, and then the Shift-JIS code of
        // one character.
        Raw(ar, "\x02\x93\xE0");  // "内", narrow
        ar.WriteCount(1);
        NewClass(ar, "CDataEnko");
        common();
        // The third double is the radius of 5, the fifth a full turn of 2 pi in radians, and the
        // closing word of 1 marks the full circle.
        ar << 0.0 << 0.0 << 5.0 << 0.0 << 6.283185307179586 << 0.0 << 1.0 << std::uint32_t{1};
        if (!symbol) ar << std::uint32_t{0};  // no images
    });
}

// The block definitions of a document as the file holds them.
void ExpectFourByteTimeBlocks(const CJwwData& doc) {
    // A failed ASSERT leaves this helper alone and the calling test goes on. It still has to come
    // first, because the pointers to both definitions are used below without a check.
    ASSERT_EQ(doc.m_Blocks.GetCount(), 2);
    const auto* outer = Nth<CDataList>(doc.m_Blocks, 0);
    const auto* inner = Nth<CDataList>(doc.m_Blocks, 1);
    EXPECT_EQ(outer->m_nNumber, 1u);
    // The bytes 12 0F 85 6A read as one little-endian word. A time of any other width would also
    // shift the name and the elements behind it.
    EXPECT_EQ(outer->m_time, 0x6A850F12u);
    EXPECT_EQ(outer->m_strName, CString("部品"));
    ASSERT_EQ(outer->m_elements.GetCount(), 1);
    ASSERT_NE(Nth<CDataBlock>(outer->m_elements, 0), nullptr);
    EXPECT_EQ(Nth<CDataBlock>(outer->m_elements, 0)->m_nNumber, 2u);
    EXPECT_EQ(inner->m_nNumber, 2u);
    EXPECT_EQ(inner->m_time, 0x6A850EDBu);
    EXPECT_EQ(inner->m_strName, CString("内"));
    const auto* circle = Nth<CDataEnko>(inner->m_elements, 0);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->m_dRadius, 5.0);
    EXPECT_EQ(circle->m_nFull, 1u);
    ASSERT_EQ(doc.m_Elements.GetCount(), 1);
    EXPECT_EQ(Nth<CDataBlock>(doc.m_Elements, 0)->m_nNumber, 1u);
}

TEST(JwwHeader, BlockDefinitionsKeepTheirTimeInFourBytes) {
    CJwwArchiveLock lock;
    // A symbol file's definitions are read the same way.
    CJwwData symbol;
    ASSERT_EQ(ReadDocument(FourByteTimeDrawing(true), symbol), 0);
    EXPECT_EQ(symbol.IsJws(), 1);
    ExpectFourByteTimeBlocks(symbol);
    CJwwData doc;
    std::uint64_t left = 1;
    WithLoading(FourByteTimeDrawing(), [&](CArchive& ar) {
        doc.SetArchive(&ar);
        ASSERT_EQ(doc.ReadHeader(), 0);
        // The steps are done by hand here instead of through ReadDocument, because the bytes left
        // over can be asked for only while the archive exists.
        JwwSetArchiveVersion(700);
        EXPECT_EQ(doc.ReadLists(), 0);
        doc.ExtractImages();
        left = ar.GetRemainingBytes();
        doc.SetArchive(nullptr);
    });
    EXPECT_EQ(left, 0u);
    ExpectFourByteTimeBlocks(doc);

    // The writer stores the time in 4 bytes and the name right after it.
    const Bytes written = Storing([&](CArchive& ar) {
        doc.SetArchive(&ar);
        doc.WriteHeader();
        doc.WriteLists();
        // The archive version is still 700 from the reading above, so the count is written and the
        // file is complete for the image section.
        doc.WriteImageCount();
    });
    // The four time bytes are followed at once by the length 4 and the Shift-JIS bytes of the
    // name. It was read in the wide form, so the writer does not keep the form it found.
    EXPECT_NE(Find(written, "\x12\x0F\x85\x6A\x04\x95\x94\x95\x69"), std::string::npos);
    EXPECT_NE(Find(written, "\xDB\x0E\x85\x6A\x02\x93\xE0"), std::string::npos);
    CJwwData back;
    ASSERT_EQ(ReadDocument(written, back, true), 0);
    ExpectFourByteTimeBlocks(back);
}

TEST(JwwHeader, ListFailuresSayWhereAndWhy) {
    const Bytes blocks = FourByteTimeDrawing();
    const Bytes v420 = ReadFile(Fixture("v420.jww"));
    // Points behind the class name, at the first byte of the element's data. Going back 8 gives
    // the name, and going back 16 the list's count: 8 for the name, 6 for the class tag and 2 for
    // the count.
    const std::size_t firstLine = Find(v420, "CDataSen") + 8;
    const std::size_t firstList = Find(blocks, "CDataList") - 6;  // its class tag
    const std::size_t firstName = Find(blocks, "\xFF\xFE\xFF\x02");
    // Guards the offsets: a pattern that was not found would give a position beyond the file, and
    // the cuts below would then test something else.
    ASSERT_LT(firstList, firstName);
    ASSERT_LT(firstName, blocks.size());
    Bytes unknown = v420;
    std::copy_n("Xyz", 3, unknown.begin() + static_cast<std::ptrdiff_t>(firstLine - 8));
    Bytes tooMany = v420;
    std::copy_n("\xFF\xFF\xFF\xFF\xFF\x7F", 6,
                tooMany.begin() + static_cast<std::ptrdiff_t>(firstLine - 16));
    // Positions in the texts count from 1. Cutting 2 bytes before the first definition's tag
    // removes the list's count; 5 bytes into the name leaves the marker, the length and half a
    // character. The last 20 bytes are the image count (4), the circle's closing word (4), its
    // last double (8) and half of the one before, so that file ends inside the circle of
    // definition 2.
    const struct {
        const char* what;
        Bytes bytes;
        const char* text;
    } cases[] = {
        {"inside the first element", Prefix(v420, firstLine + 12),
         "要素 1 の読み込みに失敗しました（ファイルが途中で終わっています）"},
        {"an unknown class", unknown,
         "要素 1 の読み込みに失敗しました（読み込めない種類のデータがあります）"},
        {"a count beyond the file", tooMany,
         "要素の数の読み込みに失敗しました（ファイルが途中で終わっています）"},
        {"before the block list", Prefix(blocks, firstList - 2),
         "ブロック定義の数の読み込みに失敗しました（ファイルが途中で終わっています）"},
        {"inside a definition's name", Prefix(blocks, firstName + 5),
         "ブロック定義 1 の読み込みに失敗しました（ファイルが途中で終わっています）"},
        {"inside a definition's element", Prefix(blocks, blocks.size() - 20),
         "ブロック定義 2 の要素 1 の読み込みに失敗しました（ファイルが途中で終わっています）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CJwwArchiveLock lock;
        CJwwData doc;
        std::string text;
        try {
            ReadDocument(c.bytes, doc);
        } catch (const jww::CJwwListException& e) {
            text = jww::ListFailureText(e);
        }
        EXPECT_EQ(text, c.text);
    }
}

TEST(JwwHeader, CancellingKeepsWhatWasRead) {
    CJwwArchiveLock lock;
    RecordingSync sync;
    // The list reader asks between elements, so the third one is complete when the reading stops.
    // The -1 is the answer of ReadLists; the head was read normally.
    sync.cancelAfter = 3;
    CJwwData doc;
    doc.SetSyncUI(&sync);
    EXPECT_EQ(ReadDocument(ReadFile(Fixture("v420.jww")), doc), -1);
    EXPECT_EQ(doc.m_Elements.GetCount(), 3);
}

TEST(JwwHeader, BlockInsertsLinkToTheFirstDefinitionOfTheirNumber) {
    CJwwArchiveLock lock;
    CJwwData doc;
    ASSERT_EQ(ReadDocument(ReadFile(Fixture("v420.jww")), doc), 0);
    auto* second = new CDataList;  // the same number as the first: not chosen
    second->m_nNumber = 1;
    // Appended behind the definition from the file, so a search that took the last match would
    // pick this one. The document owns it from here on.
    doc.m_Blocks.AddTail(second);
    doc.LinkBlocks();
    const auto* insert = Nth<CDataBlock>(doc.m_Elements, 0);
    const auto* first = Nth<CDataList>(doc.m_Blocks, 0);
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->m_pList, first);
    EXPECT_EQ(first->m_strName, CString("外側"));
    // The insert inside the definition stays unlinked.
    EXPECT_EQ(Nth<CDataBlock>(first->m_elements, 0)->m_pList, nullptr);
}

TEST(JwwHeader, ImagesGoToPrivateTemporaryFiles) {
    CJwwArchiveLock lock;
    CJwwData doc;
    // The third argument makes ReadDocument go on to the image section after the lists.
    ASSERT_EQ(ReadDocument(ReadFile(Fixture("v700.jww")), doc, true), 0);
    // The stored names are kept unchanged, even the one with a path in it. The temporary file
    // takes just the ending from them: "abc" and "../../escape" have none and get .bmp, and the
    // number keeps the files apart.
    const std::vector<std::string> names{"abc", "b.png", "photo.jpg", "../../escape"};
    EXPECT_EQ(doc.GetImageNames(), names);
    const struct {
        int index;
        const char* ending;
    } files[] = {{1, "-001.bmp"}, {2, "-002.png"}, {3, "-003.jpg"}, {4, "-004.bmp"}};
    for (const auto& f : files) {
        // Image numbers start at 1 and the vector at 0, hence the - 1.
        const std::string path = doc.ImageFileName(f.index, names[static_cast<std::size_t>(f.index - 1)].c_str()).str();
        SCOPED_TRACE(path);
        EXPECT_NE(path.find("$JWPIC-"), std::string::npos);
        EXPECT_EQ(path.substr(path.size() - std::strlen(f.ending)), f.ending);
        EXPECT_EQ(path.find(".."), std::string::npos);
        EXPECT_TRUE(platform::files::FileExists(path));
        // A compressed image passes through a file with .z added, which must be gone once the
        // image is unpacked.
        EXPECT_FALSE(platform::files::FileExists(path + ".z"));
    }
    // The inflated bitmap is the one stored.
    const Bytes bmp = ReadFile(doc.ImageFileName(1, "abc").str());
    ASSERT_GE(bmp.size(), 2u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp.size(), 70u);
    doc.DeleteImageFiles();
    EXPECT_FALSE(platform::files::FileExists(doc.ImageFileName(2, "b.png").str()));
}

TEST(JwwHeader, ImageCountsAndSizesAreBoundedByTheFile) {
    // Writes at most one image entry, without any image bytes, whatever count and size are
    // announced.
    const auto section = [](std::uint32_t count, std::uint32_t bytes) {
        return WithLists(
            [&](CArchive& ar) {
                CDataSen line;
                ar.WriteCount(1);
                ar << &line;
                ar.WriteCount(0);
                ar << count;
                if (count > 0) {
                    ar << CString("a.bmp") << bytes;
                }
            },
            700);
    };
    // The first case announces 0x40000000 images where one empty entry exists, the second a single
    // image of 0x7FFFFFFF bytes with none stored. Both must end at the end of the file and not in
    // a reservation of the announced size.
    for (const auto& [count, bytes] : {std::pair<std::uint32_t, std::uint32_t>{0x40000000u, 0u}, {1u, 0x7FFFFFFFu}}) {
        CJwwArchiveLock lock;
        CJwwData doc;
        EXPECT_EQ(ArchiveCause([&] { ReadDocument(section(count, bytes), doc, true); }), CArchiveException::endOfFile);
        doc.DeleteImageFiles();
    }
}

TEST(JwwHeader, InflatedImagesAreCapped) {
    CJwwArchiveLock lock;
    // The limit is shared by the whole process, so the old value is put back as soon as the file
    // is read.
    const std::uint64_t old = JwwSetInflateLimitForTesting(60);  // the bitmap inflates to 70 bytes
    CJwwData doc;
    ASSERT_EQ(ReadDocument(ReadFile(Fixture("v700.jww")), doc, true), 0);
    JwwSetInflateLimitForTesting(old);
    // The image above the limit leaves neither a bitmap nor its .z file behind, and the load still
    // answers 0. The second image is not affected.
    EXPECT_FALSE(platform::files::FileExists(doc.ImageFileName(1, "abc").str()));
    EXPECT_FALSE(platform::files::FileExists(doc.ImageFileName(1, "abc").str() + ".z"));
    EXPECT_TRUE(platform::files::FileExists(doc.ImageFileName(2, "b.png").str()));
    doc.DeleteImageFiles();
}

TEST(JwwHeader, WrittenImageCountFollowsTheArchiveVersion) {
    for (int v : {699, 700}) {
        CJwwArchiveLock lock;
        // The head of this document keeps its version of 0; the archive version alone decides
        // whether the 4-byte count appears.
        JwwSetArchiveVersion(v);
        CJwwData doc;
        const Bytes b = Storing([&](CArchive& ar) {
            doc.SetArchive(&ar);
            doc.WriteImageCount();
        });
        EXPECT_EQ(b.size(), v >= 700 ? 4u : 0u);
    }
}

}  // namespace

namespace {

TEST(JwwHeader, LoadsWaitForTheArchiveVersionOfAnotherLoad) {
    std::atomic<bool> done{false};
    // Declared outside the block because the join has to come after the lock is released. Joining
    // inside it would wait for a load that is itself waiting for the lock.
    std::thread other;
    {
        CJwwArchiveLock lock;
        JwwSetArchiveVersion(420);
        other = std::thread([&] {
            CJwwData doc;
            EXPECT_EQ(JwwLoadFile(Fixture("v700.jww").c_str(), doc, nullptr, JwwLoadOptions{}, nullptr), 0);
            done = true;
        });
        // Gives the other thread time to reach the lock. A load that did not wait would probably
        // finish in this time, or at least change the version from 420.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The other load has not started: the version this one set is untouched.
        EXPECT_FALSE(done);
        EXPECT_EQ(JwwGetArchiveVersion(), 420);
    }
    other.join();
    EXPECT_TRUE(done);
    // The value set by the other load remains after its lock is gone; releasing the lock does not
    // reset the version.
    EXPECT_EQ(JwwGetArchiveVersion(), 700);
}

}  // namespace
