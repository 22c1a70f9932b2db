/*
 * Turns the raw bytes of a stroke font into strokes a sink can record. VfdSections::Attach must
 * succeed first: it divides the image into index and glyph sections, by its header or by the fixed
 * legacy sizes. A character code then becomes an entry number, Entry reads that slot, and Record
 * checks that the glyph lies inside its section. The words behind the record head go to
 * qoVfdWalkStrokes, which does no section check of its own and relies on the word count from
 * Record.
 */
#include "cad/kernel/font/qo_vfont_format.h"

#include <cstring>
#include <vector>

#include "platform/text/width.h"

namespace {

std::int16_t ReadInt16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}

std::uint16_t ReadWord(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Shift-JIS to JIS X 0208 (lead byte high); 0 when the pair has no JIS code.
unsigned SjisToJis(unsigned lead, unsigned trail) {
    const bool leadOk = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF);
    const bool trailOk = trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
    if (!leadOk || !trailOk) return 0;
    // Two JIS rows share one lead byte, and the trail byte picks between them. 0x889F gives row
    // 0x30 and cell 0x21, so 0x3021; 0x8140 falls in the lower half and gives 0x2121.
    unsigned row = (lead - (lead <= 0x9F ? 0x70 : 0xB0)) << 1;
    unsigned cell = trail;
    if (cell < 0x9F) {
        --row;
        // Trail byte 0x7F is unused, so trails above it move down one more: 0x7E gives 0x5F and
        // 0x80 gives 0x60.
        cell -= cell < 0x7F ? 0x1F : 0x20;
    } else {
        cell -= 0x7E;
    }
    return (row << 8) | cell;
}

}  // namespace

VFDHEADER qoVfdLegacyHeader() {
    VFDHEADER h{};
    std::memcpy(h.Magic, "QOT7", 4);
    h.Version = kVfdLastVersion;
    h.IndexSize = kVfdLegacyIndexSize;
    h.SizeA = kVfdLegacySizeA;
    h.SizeB = kVfdLegacySizeB;
    return h;
}

bool qoVfdHasHeader(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(VFDHEADER) || std::memcmp(data, "QOT7", 4) != 0) return false;
    std::uint32_t version;
    std::memcpy(&version, data + offsetof(VFDHEADER, Version), 4);
    return version <= kVfdLastVersion;
}

int qoVfdEntryOfCode(unsigned short code) {
    if (code == 0) return -1;
    unsigned sjis;
    if (code <= 0xFF) {
        sjis = platform::text::ToFullWidthChar(code);
        if (sjis <= 0xFF) return -1;
    } else {
        sjis = ((code & 0xFFu) << 8) | (code >> 8);
    }
    const unsigned jis = SjisToJis(sjis >> 8, sjis & 0xFF);
    if (jis == 0) return -1;
    const unsigned k = jis - 0x2121;
    // Rows lie 256 codes apart but hold 94 cells, so 162 is taken off per row: 0x3021 gives k =
    // 3840, and 3840 - 15 * 162 = 1410 = 15 * 94.
    return static_cast<int>(k - (k >> 8) * 162);
}

bool VfdSections::Attach(const std::uint8_t* data, std::size_t size) {
    VFDHEADER h;
    std::size_t start = 0;
    if (qoVfdHasHeader(data, size)) {
        std::memcpy(&h, data, sizeof h);
        start = sizeof h;
    } else {
        h = qoVfdLegacyHeader();
    }
    // The sizes come from the file: all three sections must lie inside it.
    const std::uint64_t need = std::uint64_t{start} + h.IndexSize + h.SizeA + h.SizeB;
    // The sum is 64-bit, so large 32-bit sizes cannot wrap past this test. Members are set only
    // after it, and they point into data, which must outlive them.
    if (need > size) return false;
    Index = data + start;
    IndexSize = h.IndexSize;
    A = Index + IndexSize;
    SizeA = h.SizeA;
    B = A + SizeA;
    SizeB = h.SizeB;
    return true;
}

bool VfdSections::Entry(int entry, VFDINDEX* out) const {
    if (entry < 0 || std::uint64_t(entry) * sizeof(VFDINDEX) + sizeof(VFDINDEX) > IndexSize) return false;
    const std::uint8_t* p = Index + std::size_t(entry) * sizeof(VFDINDEX);
    out->Width = ReadInt16(p);
    std::memcpy(&out->Offset, p + 2, 4);
    return true;
}

bool VfdSections::Record(const VFDINDEX& e, std::size_t* byteOffset, int* words) const {
    if (!qoVfdHasGlyph(e)) return false;
    // Offsets count 16-bit words, so doubling one can exceed 31 bits; bit 31 selects the section
    // and is masked off first.
    const std::uint64_t at = 2ull * (std::uint32_t(e.Offset) & ~kVfdSectionB);
    const std::uint32_t size = SizeOf(e);
    if (at >= size || at + kVfdRecordHead > size) return false;
    const int n = ReadInt16(SectionOf(e) + at);
    if (n < 0 || at + kVfdRecordHead + 2ull * n > size) return false;
    *byteOffset = static_cast<std::size_t>(at);
    *words = n;
    return true;
}

bool qoVfdWalkStrokes(const std::uint8_t* words, int n, VfdStrokeSink& sink) {
    DPoint current{0.0, 0.0};
    std::vector<DPoint> points;
    int i = 0;
    auto value = [&](int k) { return static_cast<double>(ReadInt16(words + 2 * k)); };
    while (i < n) {
        const std::uint16_t w = ReadWord(words + 2 * i);
        const unsigned kind = w >> 13;
        ++i;
        if (kind <= 1) {
            const int c = w & 0x7FF;
            // A zero count would leave points.back() below without an element.
            if (c == 0 || i + 2 * c > n) return false;
            points.resize(c);
            for (int k = 0; k < c; ++k) points[k] = {value(i + 2 * k), value(i + 2 * k + 1)};
            i += 2 * c;
            if (kind == 0) sink.Polyline(current, points.data(), c);
            current = points.back();
        } else if (kind <= 3) {
            if (i + 4 > n) return false;
            const DPoint end{value(i + 2), value(i + 3)};
            // Word 0x4064 has kind 2 and radius 100: a clockwise arc, followed by start angle, end
            // angle, end x and end y.
            sink.Arc(current, w & 0x1FFF, ReadInt16(words + 2 * i), ReadInt16(words + 2 * i + 2), end, kind == 2);
            current = end;
            i += 4;
        } else if (kind <= 5) {
            if (i + 1 > n) return false;
            // A circle leaves the current point where it was.
            sink.Circle(current, w & 0x1FFF, ReadInt16(words + 2 * i), kind == 4);
            i += 1;
        }
        // 0xC000-0xFFFF: a word of no meaning, skipped.
    }
    return true;
}
