// The stored layout of a ".vfd" stroke font (little-endian): an optional 52-byte header
// "QOT7", then the index (6 bytes per JIS X 0208 code in kuten order), glyph section A
// and glyph section B. A glyph record is an int16 word count n, 8 reserved bytes and n
// stroke words in a 350 x 350 unit cell (x right, y up). A file without the header is a
// legacy font of fixed section sizes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/kernel/calc/records.h"

struct VT_PACKED VFDHEADER {
    char Magic[4];           // "QOT7"
    std::uint32_t Version;   // above kVfdLastVersion: the file is legacy (no header)
    std::uint32_t IndexSize; // S1
    std::uint32_t SizeA;     // S2
    std::uint32_t SizeB;     // S3
    std::uint8_t Reserved[32];
};

struct VT_PACKED VFDINDEX {
    std::int16_t Width;   // inked width in tens of font units; -1 no glyph
    std::int32_t Offset;  // -1 no glyph; bit 31 section B; bits 0-30 offset in 16-bit words
};

static_assert(sizeof(VFDHEADER) == 52 && offsetof(VFDHEADER, Version) == 4 &&
              offsetof(VFDHEADER, IndexSize) == 8 && offsetof(VFDHEADER, SizeA) == 12 &&
              offsetof(VFDHEADER, SizeB) == 16 && offsetof(VFDHEADER, Reserved) == 20);
static_assert(sizeof(VFDINDEX) == 6 && offsetof(VFDINDEX, Offset) == 2);

inline constexpr std::uint32_t kVfdLastVersion = 196639;  // 0x3001F
inline constexpr std::uint32_t kVfdLegacyIndexSize = 64356;
inline constexpr std::uint32_t kVfdLegacySizeA = 532914;
inline constexpr std::uint32_t kVfdLegacySizeB = 690906;
inline constexpr std::size_t kVfdRecordHead = 10;
inline constexpr double kVfdCell = 350.0;
inline constexpr std::uint32_t kVfdSectionB = 0x80000000u;

// The header a legacy file is read with.
VFDHEADER qoVfdLegacyHeader();
// True when the bytes start with a header of this format (else the file is legacy).
bool qoVfdHasHeader(const std::uint8_t* data, std::size_t size);

// The index entry number of a character code: a single byte (0x01-0xFF) is widened to
// its full-width form first; a double-byte Shift-JIS character has its lead byte in the
// low byte. -1 for code 0 or a code without JIS X 0208 equivalent.
int qoVfdEntryOfCode(unsigned short code);

// Views onto the three parts of a font image.
struct VfdSections {
    const std::uint8_t* Index = nullptr;
    std::uint32_t IndexSize = 0;
    const std::uint8_t* A = nullptr;
    std::uint32_t SizeA = 0;
    const std::uint8_t* B = nullptr;
    std::uint32_t SizeB = 0;

    // Sections of an image: the header's sizes, or the legacy ones for a headerless image
    // (whose index then starts at byte 0). False when the sizes do not fit the bytes.
    bool Attach(const std::uint8_t* data, std::size_t size);
    // Index entry `entry`, false when its slot lies beyond the index.
    bool Entry(int entry, VFDINDEX* out) const;
    // The record of an entry that has a glyph and lies wholly inside its section: its
    // byte offset inside the section and its word count.
    bool Record(const VFDINDEX& e, std::size_t* byteOffset, int* words) const;
    const std::uint8_t* SectionOf(const VFDINDEX& e) const { return (e.Offset & kVfdSectionB) ? B : A; }
    std::uint32_t SizeOf(const VFDINDEX& e) const { return (e.Offset & kVfdSectionB) ? SizeB : SizeA; }
};

inline bool qoVfdHasGlyph(const VFDINDEX& e) {
    return e.Width != -1 && e.Offset != -1;
}

// Receives the strokes of a glyph in order, in font units.
class VfdStrokeSink {
public:
    virtual ~VfdStrokeSink() = default;
    // A drawn polyline from the points (the current point before it is `from`).
    virtual void Polyline(const DPoint& from, const DPoint* points, int count) = 0;
    // An arc from the current point `from` at angle a (tenths of a degree) to angle b,
    // ending at `end`.
    virtual void Arc(const DPoint& from, double radius, int a, int b, const DPoint& end, bool clockwise) = 0;
    // A full circle through the current point at angle a.
    virtual void Circle(const DPoint& from, double radius, int a, bool clockwise) = 0;
};

// Walks the n stroke words; false when a stroke is invalid (polyline count 0, or data
// beyond the words), in which case the glyph is invalid as a whole.
bool qoVfdWalkStrokes(const std::uint8_t* words, int n, VfdStrokeSink& sink);
