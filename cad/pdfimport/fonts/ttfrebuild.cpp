// The rebuild of a TrueType program into an installable font (pdf/wttfont.h): the
// tables it copies, glyf and loca compacted, a new cmap, name and OS/2 table, the
// checksums and the writing through the caller's writer.
#include <algorithm>
#include <cstring>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/pdfunicode.h"
#include "cad/pdfimport/pdf/wlog.h"
#include "cad/pdfimport/pdf/wttfont.h"

namespace {

// Records the code with its source line and hands the code back, so that a caller can report and
// return in one statement.
int Fail(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

// Like Fail with -13, but also attaches the name of the missing parameter to the error.
int Missing(const char* what, int line) {
    comerr_set(-13, nullptr, line);
    comerr_addstr("Parameter", what);
    return -13;
}

// Packs four characters with the first in the highest byte, as the table directory stores them:
// "head" becomes 0x68656164. Exactly four are read, so short tags need their blank, as in "cvt ".
// The cast to unsigned char keeps a byte above 0x7F from spreading its sign into the others.
std::uint32_t Tag(const char* t) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(t[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(t[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(t[2])) << 8 | static_cast<unsigned char>(t[3]);
}

// Font files are big-endian, so the high byte goes first. Bits above the low 16 are dropped, and
// the vector must already reach to at + 1.
void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<std::uint8_t>(v >> 8);
    out[at + 1] = static_cast<std::uint8_t>(v);
}

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    Put16(out, at, v >> 16);
    Put16(out, at + 2, v & 0xFFFF);
}

// The caller has to make sure that at + 1 lies inside the vector; nothing is checked here.
std::uint16_t Get16(const std::vector<std::uint8_t>& in, std::size_t at) {
    return static_cast<std::uint16_t>(in[at] << 8 | in[at + 1]);
}

// Replaces a record's data with the bytes given.
void SetData(Ctblinf* record, std::vector<std::uint8_t> bytes) {
    // The length has to be taken before the move, which empties bytes. It stays the unpadded
    // length; padding is counted apart in tailFill, and keep makes WriteFont put the table out.
    record->dataLength = static_cast<std::uint32_t>(bytes.size());
    record->data = std::move(bytes);
    record->tailFill = 0;
    record->keep = 1;
}

// One record of a name table being built, with its string's bytes.
struct Cnamerec {
    std::uint16_t platformID = 0, encodingID = 0, languageID = 0, nameID = 0, length = 0;
    std::vector<std::uint8_t> bytes;
};

// Element callback for outnewcmap; elements points to a pair of array and count. An index at or
// past the count gives code 0xFFFF with glyph 0, which is how the closing segment gets its
// contents without being in the caller's array.
Cwttpair PairElement(const void* elements, int index) {
    const auto* list = static_cast<const std::pair<const Cwttpair*, int>*>(elements);
    return index < list->second ? list->first[index] : Cwttpair{0xFFFF, 0};
}

}  // namespace

// Groups pairs, which must be sorted by code, into runs of consecutive codes. Codes 0x41, 0x42,
// 0x50 give {0,1,2}, {2,2,1} and the closing {3,3,1}, so 3 is returned while elements is 3 as
// well: it counts the pairs, not the closing entry. An empty input gives just the closing segment.
int ttf_pairsegments(std::vector<Cwttsegment>* segments, const Cwttpair* pairs, int count, int* elements) {
    segments->clear();
    for (int i = 0; i < count; ++i) {
        // Code 0 stays in a segment of its own, even when 1 follows. A repeated code does not join
        // either, as it is not one more than its neighbour.
        const bool joins = i > 0 && pairs[i].code != 0 && pairs[i].code == pairs[i - 1].code + 1 && pairs[i - 1].code != 0;
        if (pairs[i].code == 0 && i > 0) com_debughook();
        if (joins) {
            segments->back().last = i;
            ++segments->back().count;
        } else {
            segments->push_back({i, i, 1});
        }
    }
    // A format 4 map must end with a segment for 0xFFFF. Its index is count, one past the pairs,
    // unless the last pair already has that code.
    if (count == 0 || pairs[count - 1].code != 0xFFFF) segments->push_back({count, count, 1});
    if (elements != nullptr) *elements = count;
    return static_cast<int>(segments->size());
}

int ttf_padtable(Ctblinf* record) {
    if (record == nullptr) return Fail(-11, __LINE__);
    // A length of 5 gives 3 fill bytes and a length of 8 gives none; the outer remainder turns 4
    // into 0. As the resize starts from dataLength, a second call adds nothing more.
    const std::uint32_t fill = (4 - record->dataLength % 4) % 4;
    record->data.resize(record->dataLength + fill, 0);
    record->tailFill = fill;
    return 0;
}

Ctblinf* Cwttfont::FindOrAddTable(const char* tag) {
    for (Ctblinf& record : m_tables)
        if (record.tag == Tag(tag)) return &record;
    // A new record goes to the end with keep set, so WriteFont puts it out; its data is still
    // empty until SetData fills it.
    Ctblinf record;
    record.tag = Tag(tag);
    record.keep = 1;
    m_tables.push_back(std::move(record));
    return &m_tables.back();
}

int Cwttfont::LoadTable(Ctblinf* record) {
    if (record == nullptr) return Fail(-11, __LINE__);
    // The offset must still be the table's place in the source file. WriteFont replaces it with
    // the place in the output, so loading has to come first.
    int error = Seek(record->offset);
    if (error < 0) return error;
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(record->length);
    } catch (const std::bad_alloc&) {
        return Fail(-201, __LINE__);
    }
    if (std::fread(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) return Fail(-21, __LINE__);
    // The record changes only after the whole read has succeeded; a short read or a failed
    // allocation leaves its data as it was.
    record->data = std::move(bytes);
    record->dataLength = record->length;
    record->tailFill = 0;
    return 0;
}

int Cwttfont::LoadTables(int mode) {
    if (m_tablesRead == 0) return Fail(-200, __LINE__);
    // cmap must stay last: mode 2 loads all nine and so carries the font's own map over, other
    // modes stop at eight because a new map is made. A table the font lacks is passed over here.
    // glyf and loca are not in the list, as CompactGlyf loads them.
    static const char* const tags[] = {"OS/2", "cvt ", "fpgm", "hhea", "hmtx", "maxp", "prep", "head", "cmap"};
    const int count = mode == 2 ? 9 : 8;
    for (Ctblinf& record : m_tables) {
        for (int i = 0; i < count; ++i) {
            if (record.tag != Tag(tags[i])) continue;
            const int error = LoadTable(&record);
            if (error < 0) return error;
        }
    }
    return CompactGlyf();
}

// Copies the glyphs worth keeping into a new glyf table and rewrites loca to match. A glyph of 10
// bytes or less is dropped, since the glyph header alone takes 10, and becomes empty. Source
// offsets 0, 4, 104 turn into 0, 0, 100: the first glyph has 4 bytes and goes, the second keeps
// its 100.
int Cwttfont::CompactGlyf() {
    const Ctblinf* glyfFound = FindTable("glyf");
    if (glyfFound == nullptr) return Fail(-23, __LINE__);
    // Loading goes through a copy of the record, so glyf itself is replaced only once every offset
    // has been accepted.
    Ctblinf glyfCopy = *glyfFound;
    int error = LoadTable(&glyfCopy);
    if (error < 0) return error;
    const std::vector<std::uint8_t> source = std::move(glyfCopy.data);
    Ctblinf* loca = const_cast<Ctblinf*>(FindTable("loca"));
    if (loca == nullptr || (m_indexToLocFormat != 0 && m_indexToLocFormat != 1)) return Fail(-23, __LINE__);
    if ((error = LoadTable(loca)) < 0) return error;
    const std::uint32_t size = m_indexToLocFormat == 0 ? 2 : 4;
    std::vector<std::uint8_t> target;
    target.reserve(source.size() + 1);
    // start is the source offset where the current glyph begins, end the number of bytes already
    // in target, and previous the last offset read. end cannot pass start, because both grow from
    // 0 and dropped glyphs advance only start.
    std::uint32_t start = 0, end = 0, previous = 0;
    const std::uint32_t entries = loca->dataLength / size;
    for (std::uint32_t i = 0; i < entries; ++i) {
        // The short format stores half the offset, the long one the offset itself.
        std::uint32_t h = size == 2 ? 2u * Get16(loca->data, 2 * i)
                                    : static_cast<std::uint32_t>(Get16(loca->data, 4 * i)) << 16 | Get16(loca->data, 4 * i + 2);
        // Offsets that go back would copy a glyph twice or read outside it.
        if (h < previous || h > source.size()) return Fail(-23, __LINE__);
        previous = h;
        if (h - end > 10 && h - start > 10 && h >= start) {
            target.insert(target.end(), source.begin() + start, source.begin() + h);
            end += h - start;
            start = h;
        } else if (!(h - end > 10 && h - start > 10)) {
            start = h;
        }
        // Written back in place after the source value was read. In the short format the copied
        // lengths are sums of even numbers, so halving loses nothing.
        if (size == 2) Put16(loca->data, 2 * i, end / 2);
        else Put32(loca->data, 4 * i, end);
    }
    // Bytes behind the last location entry belong to no glyph but are carried over at the end.
    if (entries > 0 && previous < source.size()) target.insert(target.end(), source.begin() + previous, source.end());
    Ctblinf* glyf = const_cast<Ctblinf*>(FindTable("glyf"));
    glyf->dataLength = static_cast<std::uint32_t>(target.size());
    glyf->data = std::move(target);
    glyf->tailFill = 0;
    return 0;
}

// The pairs must come sorted by code. A null array is accepted with a count of 0 and gives a map
// that holds only the closing segment.
int Cwttfont::MakeMappedCmap(const Cwttpair* pairs, int count) {
    if (pairs == nullptr && count > 0) return Fail(-11, __LINE__);
    std::vector<Cwttsegment> segments;
    int elements = 0;
    const int n = ttf_pairsegments(&segments, pairs, count, &elements);
    // Only borrowed by outnewcmap while it runs, so a local is enough.
    const std::pair<const Cwttpair*, int> list(pairs, count);
    return outnewcmap(segments.data(), n, elements, PairElement, &list);
}

// Builds a cmap table with one format 4 subtable and stores it as the font's cmap. The segments
// hold indexes, and the element callback turns an index into its code and glyph, so one writer
// serves both kinds of caller. Nothing is stored until the table is complete.
int Cwttfont::outnewcmap(const Cwttsegment* segments, int segmentCount, int elementCount,
                         Cwttpair (*element)(const void* elements, int index), const void* elements) {
    if (segments == nullptr || segmentCount <= 0) return Fail(-23, __LINE__);
    // Four 16-bit arrays take 8 bytes per segment and the glyph array 2 per element. The 18 are 14
    // bytes of header, 2 of padding and 2 for the closing segment's glyph. One mapped character
    // with its closing segment makes 16 + 2 + 18 = 36.
    const std::uint32_t length = 8u * segmentCount + 2u * elementCount + 18;
    // The subtable's length is a 16-bit field; a larger map cannot be written.
    if (length > 0xFFFF) return Fail(-23, __LINE__);
    Cwlog* log = GetTraceLog()->IsEnabled() ? GetTraceLog() : nullptr;
    if (log) log->Print("Cwttfont::outnewcmap start\n");
    const std::uint32_t s = static_cast<std::uint32_t>(segmentCount);
    // The 12 bytes in front are the cmap header of 4 and one encoding record of 8, for platform 3,
    // encoding 1. The zero fill also serves the fields not written below, among them the idDelta
    // array, so glyph numbers in the array are used unchanged.
    std::vector<std::uint8_t> out(12 + length, 0);
    Put16(out, 2, 1);
    Put16(out, 4, 3);
    Put16(out, 6, 1);
    Put32(out, 8, 12);
    Put16(out, 12, 4);
    Put16(out, 14, length);
    Put16(out, 18, 2 * s);
    // Finds the largest power of two not above the segment count, for the binary search fields.
    // With 5 segments range is 4 and selector 2, so 8, 2 and 10 - 8 = 2 are written.
    std::uint32_t range = 1, selector = 0;
    while (range * 2 <= s) range *= 2, ++selector;
    Put16(out, 20, 2 * range);
    Put16(out, 22, selector);
    Put16(out, 24, 2 * s - 2 * range);
    std::uint32_t before = 0;
    std::size_t glyphAt = 28 + 8 * s;
    for (std::uint32_t i = 0; i < s; ++i) {
        const Cwttsegment& seg = segments[i];
        const std::uint16_t last = element(elements, seg.last).code, first = element(elements, seg.first).code;
        Put16(out, 26 + 2 * i, last);
        Put16(out, 28 + 2 * s + 2 * i, first);
        // The offset counts from its own place in the array: 2 * (s - i) bytes lead to the end of
        // the array, and 2 * before skips the glyphs of earlier segments. With two segments of one
        // glyph each, both offsets are 4.
        const std::uint32_t rangeOffset = 2 * (s - i) + 2 * before;
        Put16(out, 28 + 6 * s + 2 * i, rangeOffset);
        if (log) {
            log->Print("endCount[%02u] = %04x\n", i, last);
            log->Print("startCount[%02u] = %04x\n", i, first);
            log->Print("RangeOffset[%04u] = %04x\n", i, rangeOffset);
        }
        for (int k = 0; k < seg.count; ++k) {
            // Stops when the segments hold more elements than elementCount promised, before a
            // write past the end.
            if (glyphAt + 2 > out.size()) return Fail(-23, __LINE__);
            const std::uint16_t glyph = element(elements, seg.first + k).glyph;
            Put16(out, glyphAt, glyph);
            glyphAt += 2;
            if (log) log->Print("IndexArray[%03u][%03d] = %04x\n", i, k, glyph);
        }
        before += static_cast<std::uint32_t>(seg.count);
    }
    if (log) log->Print("Cwttfont::outnewcmap end\n");
    SetData(FindOrAddTable("cmap"), std::move(out));
    return 0;
}

// Returns the encoding of the first platform 3 record and sets isWindows to 1; failing that, the
// encoding of the last platform 1 record, with isWindows 0. It reads the source file, not the
// loaded data, so it has to run before WriteFont changes the offsets. With neither platform the
// result is -23.
int Cwttfont::GetCmapEncoding(int* isWindows) {
    const Ctblinf* cmap = FindTable("cmap");
    if (cmap == nullptr) return Fail(-200, __LINE__);
    std::uint16_t count = 0;
    int error = Seek(cmap->offset + 2);
    if (error < 0 || (error = ttf_readvalue(&count, 0, m_file)) < 0) return error;
    // The header of 4 bytes and the 8-byte records must fit in the table before one of them is
    // read.
    if (4 + 8ull * count > cmap->length) return Fail(-23, __LINE__);
    int mac = -1;
    for (int i = 0; i < count; ++i) {
        std::uint16_t platform = 0, encoding = 0;
        // The two reads leave the file inside the record, before its subtable offset. The seek
        // moves on to record i + 1, at 4 + 8 * (i + 1) = 12 + 8 * i.
        if ((error = ttf_readvalue(&platform, 0, m_file)) < 0 || (error = ttf_readvalue(&encoding, 0, m_file)) < 0 ||
            (error = Seek(cmap->offset + 12 + 8 * static_cast<std::uint32_t>(i))) < 0)
            return error;
        if (platform == 3) {
            if (isWindows) *isWindows = 1;
            return encoding;
        }
        if (platform == 1) mac = encoding;
    }
    if (mac < 0) return Fail(-23, __LINE__);
    com_debughook();
    if (isWindows) *isWindows = 0;
    return mac;
}

// Builds a name table from fixed texts and the given font name, or "fontname" when that is null.
// The Windows strings need m_unicode to convert the local bytes.
int Cwttfont::MakeName(const char* fontName, int encodingId) {
    if (m_file == nullptr) return Missing("m_file", __LINE__);
    if (m_unicode == nullptr) return Missing("m_unicode is NULL", __LINE__);
    const char* name = fontName != nullptr ? fontName : "fontname";
    const char* texts[8] = {"copyright", name, "Regular", name, name, "1.00", name, " "};
    // Eight Macintosh records with the local bytes, then eight Windows records in UCS-2.
    Cnamerec records[16];
    for (int r = 0; r < 16; ++r) {
        Cnamerec& record = records[r];
        const char* text = texts[r % 8];
        record.platformID = r < 8 ? 1 : 3;
        record.encodingID = r < 8 ? 0 : static_cast<std::uint16_t>(encodingId);
        record.languageID = 0x409;
        record.nameID = static_cast<std::uint16_t>(r % 8);
        if (r < 8) {
            record.bytes.assign(text, text + std::strlen(text));
        } else {
            // Leaves room for one UCS-2 character per local byte and a terminator. UnicodeLength
            // then tells how many characters came out, and only those are stored, without the
            // terminator.
            std::vector<unsigned char> ucs(2 * std::strlen(text) + 2, 0);
            m_unicode->LocalToUnicodeString(text, ucs.data());
            record.bytes.assign(ucs.begin(), ucs.begin() + 2 * UnicodeLength(ucs.data()));
        }
        record.length = static_cast<std::uint16_t>(record.bytes.size());
    }
    // 198 is the header of 6 bytes plus 16 records of 12; the strings follow from there. The
    // records are already in the order the format wants: platform first, name ID last.
    std::vector<std::uint8_t> out(198, 0);
    Put16(out, 2, 16);
    Put16(out, 4, 198);
    std::uint32_t offset = 0;
    for (int r = 0; r < 16; ++r) {
        const Cnamerec& record = records[r];
        const std::size_t at = 6 + 12 * r;
        Put16(out, at, record.platformID);
        Put16(out, at + 2, record.encodingID);
        Put16(out, at + 4, record.languageID);
        Put16(out, at + 6, record.nameID);
        Put16(out, at + 8, record.length);
        Put16(out, at + 10, offset);
        offset += record.length;
    }
    for (const Cnamerec& record : records) out.insert(out.end(), record.bytes.begin(), record.bytes.end());
    SetData(FindOrAddTable("name"), std::move(out));
    return 0;
}

int Cwttfont::MakeOs2(int keepIfUnchanged, int pdfDescent, int encodingId, int* descentOut, int proportional) {
    // Descents are scaled by the em; a font without one is damaged.
    if (m_unitsPerEm == 0) return Fail(-23, __LINE__);
    // The PDF descent is negative and in thousandths of the em, the OS/2 field positive and in
    // font units. -120 with an em of 2048 gives 245, the fraction cut off. The wider type keeps
    // the product from overflowing.
    int d = static_cast<int>(-static_cast<long long>(pdfDescent) * m_unitsPerEm / 1000);
    std::uint8_t panose[10] = {0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
    Ctblinf* os2 = const_cast<Ctblinf*>(FindTable("OS/2"));
    // 78 bytes is the size of a version 0 table, and fields up to byte 77 are read. The table must
    // have been loaded before, as dataLength is 0 otherwise and the defaults are used.
    if (os2 != nullptr && os2->dataLength >= 78) {
        std::memcpy(panose, os2->data.data() + 32, 10);
        const auto typoDescender = static_cast<std::int16_t>(Get16(os2->data, 70));
        const std::uint16_t winDescent = Get16(os2->data, 76);
        if (static_cast<std::uint16_t>(d) != winDescent) keepIfUnchanged = 0;
        // When the two descents are more than 100 units apart and the caller takes a result, the
        // font's own value wins. It is handed back in PDF units: 512 with an em of 2048 becomes
        // -250.
        if (descentOut != nullptr && (d - winDescent > 100 || winDescent - d > 100)) {
            *descentOut = static_cast<int>(static_cast<double>(winDescent) / m_unitsPerEm * -1000);
            d = winDescent;
        }
        // The old table stays only if both its descents agree with the values at hand. The win
        // descent was compared before d could be replaced, so a corrected descent still leads to a
        // new table.
        if (typoDescender == m_descender && keepIfUnchanged) return 0;
    }
    if (encodingId == 0) panose[0] = 5;
    // In PANOSE 9 stands for monospaced, which would contradict a proportional font, so the byte
    // is cleared.
    if (panose[3] == 9 && proportional) panose[3] = 0;
    std::vector<std::uint8_t> out(78, 0);
    const std::uint32_t head[] = {0, 128, 400, 5, 0, 128, 128, 336, 92, 128, 128, 0, 220, 13, 66, 0};
    // These sixteen words fill the 32 bytes in front of the panose.
    for (std::size_t i = 0; i < 16; ++i) Put16(out, 2 * i, head[i]);
    std::memcpy(out.data() + 32, panose, 10);
    std::memcpy(out.data() + 58, "QEM_", 4);
    Put16(out, 64, 0x20);
    Put16(out, 66, 0xFFFE);
    Put16(out, 68, static_cast<std::uint16_t>(m_ascender));
    Put16(out, 70, static_cast<std::uint16_t>(m_descender));
    // Windows may clip what rises above this value, so the larger of m_ascender and m_top is
    // taken.
    Put16(out, 74, static_cast<std::uint16_t>(m_ascender > m_top ? m_ascender : m_top));
    Put16(out, 76, static_cast<std::uint16_t>(d));
    SetData(os2 != nullptr ? os2 : FindOrAddTable("OS/2"), std::move(out));
    return 0;
}

// Adds the table's big-endian 32-bit words, letting the sum wrap. The data is first padded with
// zeros to whole words: 6 bytes become 8. A table without data has checksum 0.
int Cwttfont::TableChecksum(Ctblinf* record) {
    if (record == nullptr) return Fail(-11, __LINE__);
    record->checksum = 0;
    if (record->dataLength == 0 || record->data.empty()) return 0;
    if ((record->dataLength + record->tailFill) % 4 != 0) {
        const int error = ttf_padtable(record);
        if (error < 0) return error;
    }
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 4 <= record->data.size(); i += 4)
        sum += static_cast<std::uint32_t>(Get16(record->data, i)) << 16 | Get16(record->data, i + 2);
    record->checksum = sum;
    return 0;
}

// Works in two passes because the writer only gets bytes in sequence: the directory comes first
// and needs every offset and checksum. The first pass pads, sums and places the kept tables, the
// second hands them over in the same order. A negative result from the writer ends the work with
// -22.
int Cwttfont::WriteFont(int (*writer)(const void* bytes, void* user, std::size_t count), void* user) {
    if (writer == nullptr || user == nullptr) return Fail(-11, __LINE__);
    std::uint32_t n = 0;
    for (const Ctblinf& r : m_tables) n += r.keep == 1 ? 1 : 0;
    std::uint32_t position = 12 + 16 * n;
    Ctblinf* head = nullptr;
    for (Ctblinf& r : m_tables) {
        if (r.keep != 1) continue;
        if (r.tag == Tag("head") && r.dataLength >= 12) {
            head = &r;
            // The checksum adjustment in head has to be 0 while the checksums are formed; it is
            // filled in below, once the sum of the whole file is known.
            Put32(r.data, 8, 0);
        }
        const int error = TableChecksum(&r);
        if (error < 0) return error;
        // From here on offset is the place in the output. The padding counts for the position but
        // not for the length in the directory.
        r.offset = position;
        position += r.dataLength + r.tailFill;
    }
    std::vector<std::uint8_t> directory(12 + 16 * n, 0);
    Put32(directory, 0, 0x00010000);
    Put16(directory, 4, n);
    Put16(directory, 6, 128);
    Put16(directory, 8, 3);
    Put16(directory, 10, (16 * n - 128) & 0xFFFF);
    // The same three header words as written above, added as 32-bit values; a change to one side
    // must be made on the other.
    std::uint32_t sum = 0x00010000 + (n << 16 | 128) + (3u << 16 | ((16 * n - 128) & 0xFFFF));
    std::size_t at = 12;
    for (const Ctblinf& r : m_tables) {
        if (r.keep != 1) continue;
        // The checksum counts twice: once as a field of the directory entry and once for the
        // table's own bytes, whose sum it is.
        sum += r.tag + 2 * r.checksum + r.offset + r.dataLength;
        Put32(directory, at, r.tag);
        Put32(directory, at + 4, r.checksum);
        Put32(directory, at + 8, r.offset);
        Put32(directory, at + 12, r.dataLength);
        at += 16;
    }
    // Makes the words of the finished file add up to 0xB1B0AFBA. The directory keeps the checksum
    // that head had with a 0 here, as the format asks.
    if (head != nullptr) Put32(head->data, 8, 0xB1B0AFBA - sum);
    if (writer(directory.data(), user, directory.size()) < 0) return Fail(-22, __LINE__);
    for (const Ctblinf& r : m_tables) {
        if (r.keep != 1) continue;
        // A table without data is handed over too, as no bytes.
        static const std::uint8_t kNothing = 0;
        const bool empty = r.data.empty();
        if (writer(empty ? &kNothing : r.data.data(), user, empty ? 0 : r.dataLength + r.tailFill) < 0)
            return Fail(-22, __LINE__);
    }
    return 0;
}

// The order matters: the tables are loaded first, then cmap, name and OS/2 are made from what was
// loaded, and writing comes last because it changes the offsets. With a new map the encoding is 1,
// matching the record outnewcmap writes; otherwise the font's own encoding goes into name and
// OS/2.
int Cwttfont::Rebuild(const Cwttrebuild& rebuild) {
    int error = 0;
    // A directory already read for a rebuild is used again, and rebuild.face then has no effect.
    if (m_tablesRead != 2 && (error = ReadFontDirForRebuild(rebuild.face)) < 0) return error;
    if ((error = LoadTables(rebuild.newCmap ? 1 : 2)) < 0) return error;
    int encoding = 1;
    if (rebuild.newCmap) {
        error = MakeMappedCmap(rebuild.pairs, rebuild.pairCount);
    } else {
        int isWindows = 0;
        // One value serves as result and error: a negative one is caught by the test below before
        // encoding is used.
        encoding = error = GetCmapEncoding(&isWindows);
    }
    if (error < 0 || (error = MakeName(rebuild.fontName, encoding)) < 0 ||
        (error = MakeOs2(1, rebuild.pdfDescent, encoding, rebuild.descentOut, rebuild.proportional)) < 0)
        return error;
    return WriteFont(rebuild.writer, rebuild.user);
}

int Cusedindextbl::Add(const Cwttpair* pair) {
    if (pair == nullptr) return Fail(-11, __LINE__);
    pairs.push_back(*pair);
    return 0;
}

// Sorts positions, not the pairs, which stay in the order they were added. Codes 0x50, 0x41 give
// the index {1, 0}; equal codes keep their order because the sort is stable.
int Cusedindextbl::BuildIndex() {
    index.resize(pairs.size());
    for (std::size_t i = 0; i < index.size(); ++i) index[i] = static_cast<int>(i);
    std::stable_sort(index.begin(), index.end(), [this](int a, int b) { return pairs[a].code < pairs[b].code; });
    return 0;
}

// Follows the index, so pairs added after the last BuildIndex do not appear.
std::vector<Cwttpair> Cusedindextbl::SortedPairs() const {
    std::vector<Cwttpair> sorted;
    for (int i : index) sorted.push_back(pairs[static_cast<std::size_t>(i)]);
    return sorted;
}

int ttf_indexsegments(std::vector<Cwttsegment>* segments, int* total, const std::vector<Cwttpair>& sorted) {
    int elements = 0;
    const int count = static_cast<int>(sorted.size());
    const int n = ttf_pairsegments(segments, sorted.data(), count, &elements);
    // Unlike ttf_pairsegments, the total includes the closing entry: three pairs that do not end
    // at 0xFFFF give 4. back() is valid even for no pairs, since a closing segment is added then.
    if (total != nullptr) *total = segments->back().first == count ? count + 1 : count;
    return n;
}

// Gives each glyph that has an outline a character, taken in turn from the Unicode table, and
// records the pairs in m_usedIndex and, if wanted, in the caller's table. The character at
// position 32 goes to glyph 0. An earlier index is deleted only after the new one has been
// allocated.
int Cwttfont::BuildUsedIndex(void* callerTable, Cwttadder adder) {
    if (m_unicode == nullptr) return Missing("m_unicode is NULL", __LINE__);
    auto* used = new (std::nothrow) Cusedindextbl;
    if (used == nullptr) return Fail(-201, __LINE__);
    delete m_usedIndex;
    m_usedIndex = used;
    Ctblinf* loca = const_cast<Ctblinf*>(FindTable("loca"));
    if (loca == nullptr || (m_indexToLocFormat != 0 && m_indexToLocFormat != 1)) return Fail(-23, __LINE__);
    int error = 0;
    // Data already in memory must not be loaded again: after CompactGlyf it holds the compacted
    // offsets, in which dropped glyphs count as empty.
    if (loca->data.empty() && (error = LoadTable(loca)) < 0) return error;
    const std::uint32_t size = m_indexToLocFormat == 0 ? 2 : 4;
    auto entry = [&](std::uint32_t i) -> std::uint32_t {
        return size == 2 ? Get16(loca->data, 2 * i)
                         : static_cast<std::uint32_t>(Get16(loca->data, 4 * i)) << 16 | Get16(loca->data, 4 * i + 2);
    };
    // A glyph's end is the next entry, so one entry more than the number of glyphs is needed.
    if ((m_numGlyphs + 1ull) * size > loca->dataLength) return Fail(-23, __LINE__);
    std::vector<Cwttpair> made;
    const int first = m_unicode->GetUnicodeAt(32);
    made.push_back({static_cast<std::uint16_t>(first < 0 ? 0 : first), 0});
    int next = 33, lastGiven = made.back().code;
    for (std::uint32_t g = 0; g < m_numGlyphs; ++g) {
        // Equal offsets mean a glyph without an outline, which gets no character.
        if (entry(g) == entry(g + 1)) continue;
        if (g == 0) {
            made.push_back({0, 0});
            continue;
        }
        // Neighbouring positions may hold the same character, so the loop moves on until it
        // differs from the one given last. A negative result ends the search.
        int code = m_unicode->GetUnicodeAt(next);
        while (code >= 0 && code == lastGiven) code = m_unicode->GetUnicodeAt(++next);
        if (code < 0) break;  // the table's characters are used up
        ++next;
        lastGiven = code;
        made.push_back({static_cast<std::uint16_t>(code), static_cast<std::uint16_t>(g)});
    }
    // The half-width katakana at 0xFF71..0xFF75 always reach a glyph.
    const std::uint32_t last = made.back().code;
    if (last < 0xFF75)
        for (std::uint32_t c = last + 1 > 0xFF71 ? last + 1 : 0xFF71; c <= 0xFF75; ++c)
            made.push_back({static_cast<std::uint16_t>(c), 0});
    for (const Cwttpair& pair : made) {
        if ((error = m_usedIndex->Add(&pair)) < 0) return error;
        // The caller sees the pairs in the order they were made, not sorted by code, and only if
        // both adder and table are given. A negative result stops the loop before the index is
        // built.
        if (adder != nullptr && callerTable != nullptr && (error = adder(callerTable, pair.glyph, &pair)) < 0) return error;
    }
    return m_usedIndex->BuildIndex();
}

// Needs an index that BuildIndex has sorted. The sorted copy has to live until outnewcmap returns,
// as list points into it.
int Cwttfont::MakeIndexCmap(const Cusedindextbl& used) {
    const std::vector<Cwttpair> sorted = used.SortedPairs();
    std::vector<Cwttsegment> segments;
    int total = 0;
    const int n = ttf_indexsegments(&segments, &total, sorted);
    const std::pair<const Cwttpair*, int> list(sorted.data(), static_cast<int>(sorted.size()));
    return outnewcmap(segments.data(), n, total, PairElement, &list);
}

int Cwttfont::MakeUsedIndexCmap(void* callerTable, Cwttadder adder) {
    const int error = BuildUsedIndex(callerTable, adder);
    return error < 0 ? error : MakeIndexCmap(*m_usedIndex);
}

// Like Rebuild, but the characters come from the font's own glyphs, so the pairs in rebuild are
// not used. Loading comes before the map because the choice of glyphs rests on the compacted loca.
// The encoding is fixed at 1 and the font is treated as proportional.
int Cwttfont::RebuildWithUsedIndex(const Cwttrebuild& rebuild, void* callerTable, Cwttadder adder) {
    int error = 0;
    if (m_tablesRead != 2 && (error = ReadFontDirForRebuild(rebuild.face)) < 0) return error;
    if ((error = LoadTables(1)) < 0 || (error = MakeUsedIndexCmap(callerTable, adder)) < 0 ||
        (error = MakeName(rebuild.fontName, 1)) < 0 ||
        (error = MakeOs2(1, rebuild.pdfDescent, 1, rebuild.descentOut, 1)) < 0)
        return error;
    return WriteFont(rebuild.writer, rebuild.user);
}
