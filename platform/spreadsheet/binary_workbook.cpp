// The binary workbook form: a stream of records (a type and a length of two bytes each,
// then at most 8224 bytes), the workbook's globals first (fonts, number formats, cell
// formats, the palette, the sheets' names and places, the shared texts) and then one run
// of records per worksheet, kept as the stream "Workbook" of a compound document. Chart
// sheets hold no cells and are left out, as in the XML form. libgsf writes the compound
// document; it is loaded with the first workbook saved so, as the imaging library loads it
// with the first FlashPix photo, so that a process saving none maps neither it nor GLib.
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/spreadsheet/saved_forms.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "platform/text/text.h"
#include "platform/win/dynlib/system_library.h"

namespace platform::spreadsheet {
namespace {

// Record types.
enum class Rec : std::uint16_t {
    Bof = 0x0809,
    Eof = 0x000A,
    CodePage = 0x0042,
    Window1 = 0x003D,
    DateMode = 0x0022,
    Font = 0x0031,
    Format = 0x041E,
    Xf = 0x00E0,
    Style = 0x0293,
    Palette = 0x0092,
    BoundSheet = 0x0085,
    Sst = 0x00FC,
    Continue = 0x003C,
    ExtSst = 0x00FF,
    DefaultRowHeight = 0x0225,
    DefColWidth = 0x0055,
    ColInfo = 0x007D,
    Dimensions = 0x0200,
    Row = 0x0208,
    LabelSst = 0x00FD,
    Number = 0x0203,
    Blank = 0x0201,
    Window2 = 0x023E,
    MergedCells = 0x00E5,
};

constexpr std::size_t kMaxRecordData = 8224;
// The spreadsheet programs of this form keep at most 4050 cell formats, and 32767
// characters in a cell.
constexpr std::size_t kMaxFormats = 4050;
constexpr std::size_t kMaxCellText = 32767;
// Formats 0 to 14 are the styles' (Normal and its fourteen built-in kin), 15 the cells'
// default; the cells' own start at 16.
constexpr int kFirstCellFormat = 16;
constexpr int kDefaultCellFormat = 15;
// Number formats of one's own are numbered from 164; 0 is the general one, 49 text.
constexpr int kFirstOwnNumberFormat = 164;
// Palette entries 8 to 63 are ColorIndex 1 to 56; 64 is the automatic line and pattern
// colour, 65 the automatic fill behind a pattern, 0x7FFF the automatic font colour.
constexpr int kAutomaticColor = 64;
constexpr int kAutomaticBackground = 65;
constexpr int kAutomaticFontColor = 0x7FFF;
// Rows go in blocks of 32: the block's row records, then its cells.
constexpr int kRowsPerBlock = 32;

class Bytes {
public:
    Bytes& U8(unsigned v) {
        data_.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    Bytes& U16(unsigned v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
    Bytes& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    Bytes& F64(double v) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return U32(static_cast<std::uint32_t>(bits)).U32(static_cast<std::uint32_t>(bits >> 32));
    }
    Bytes& Append(const Bytes& other) {
        data_.insert(data_.end(), other.data_.begin(), other.data_.end());
        return *this;
    }
    // A text with its length in one byte (short) or two, a flags byte (1: two bytes a
    // character) and the characters, one byte each when all fit.
    Bytes& Text(const std::u16string& text, bool shortLength) {
        shortLength ? U8(static_cast<unsigned>(text.size()))
                    : U16(static_cast<unsigned>(text.size()));
        const bool wide = IsWide(text);
        U8(wide ? 1 : 0);
        for (const char16_t unit : text) wide ? U16(unit) : U8(unit);
        return *this;
    }
    void Patch32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            data_[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    std::size_t Size() const { return data_.size(); }
    const std::vector<std::uint8_t>& Data() const { return data_; }
    bool operator<(const Bytes& other) const { return data_ < other.data_; }

    static bool IsWide(const std::u16string& text) {
        for (const char16_t unit : text)
            if (unit > 0xFF) return true;
        return false;
    }

private:
    std::vector<std::uint8_t> data_;
};

void Put(Bytes& stream, Rec type, const Bytes& body) {
    stream.U16(static_cast<unsigned>(type)).U16(static_cast<unsigned>(body.Size())).Append(body);
}

Bytes Bof(unsigned kind) {
    // Version 8, built by the release that introduced it; no file history flags; the
    // oldest version able to read the file is 6 (that same form).
    return std::move(Bytes().U16(0x0600).U16(kind).U16(0x0DBB).U16(0x07CC).U32(0).U32(0x0006));
}

// The 56 entries behind ColorIndex 1 to 56: the standard palette, where colours that the
// palette lacks take an entry no cell names by its index.
class Palette {
public:
    Palette() { std::memcpy(colors_, kStandardPalette, sizeof colors_); }
    // A colour named by its ColorIndex (1 to 56) keeps its entry.
    void Keep(int colorIndex) {
        if (colorIndex >= 1 && colorIndex <= 56) kept_[colorIndex - 1] = true;
    }
    static int IndexOfColorIndex(int colorIndex) { return colorIndex + 7; }
    // The palette index of a colour (0xRRGGBB): an entry of that colour; else a free one,
    // first one whose colour another entry has as well, then from the last; the nearest
    // colour once none is free.
    int IndexOf(int rgb) {
        for (int i = 0; i < 56; ++i)
            if (colors_[i] == rgb) {
                kept_[i] = true;
                return i + 8;
            }
        int free = -1;
        for (int i = 55; i >= 0 && free < 0; --i)
            if (!kept_[i] && Repeated(i)) free = i;
        for (int i = 55; i >= 0 && free < 0; --i)
            if (!kept_[i]) free = i;
        if (free < 0) return Nearest(rgb) + 8;
        colors_[free] = rgb;
        kept_[free] = true;
        changed_ = true;
        return free + 8;
    }
    bool Changed() const { return changed_; }
    const int* Colors() const { return colors_; }

private:
    bool Repeated(int i) const {
        for (int j = 0; j < 56; ++j)
            if (j != i && colors_[j] == colors_[i]) return true;
        return false;
    }
    int Nearest(int rgb) const {
        int best = 0;
        long bestDistance = -1;
        for (int i = 0; i < 56; ++i) {
            long d = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                const long delta = ((rgb >> shift) & 0xFF) - ((colors_[i] >> shift) & 0xFF);
                d += delta * delta;
            }
            if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
        }
        return best;
    }
    int colors_[56];
    bool kept_[56] = {};
    bool changed_ = false;
};

// The texts of all cells, each once, and where each begins in its record (for the index
// of every eighth).
class SharedTexts {
public:
    std::uint32_t Add(const std::u16string& text) {
        ++uses_;
        const auto [it, added] =
            index_.try_emplace(text, static_cast<std::uint32_t>(texts_.size()));
        if (added) texts_.push_back(&it->first);
        return it->second;
    }
    // The SST record and its CONTINUE records at the end of the stream, and the EXTSST
    // record after them, which finds every bucket's first text by its place. A text's length and
    // flags stay in one record; a text that goes on in the next record starts it with its flags
    // again, and a character of two bytes is never cut.
    void Write(Bytes& stream) const {
        const std::size_t perBucket = std::max<std::size_t>(8, (texts_.size() + 127) / 128);
        std::vector<Bytes> records(1);
        records[0].U32(uses_).U32(static_cast<std::uint32_t>(texts_.size()));
        struct Start {
            std::size_t record, offset;
        };
        std::vector<Start> starts;
        for (std::size_t i = 0; i < texts_.size(); ++i) {
            const std::u16string& text = *texts_[i];
            const bool wide = Bytes::IsWide(text);
            const std::size_t unit = wide ? 2 : 1;
            if (records.back().Size() + 3 + (text.empty() ? 0 : unit) > kMaxRecordData)
                records.emplace_back();
            if (i % perBucket == 0) starts.push_back({records.size() - 1, records.back().Size()});
            records.back().U16(static_cast<unsigned>(text.size())).U8(wide ? 1 : 0);
            for (const char16_t c : text) {
                if (records.back().Size() + unit > kMaxRecordData) {
                    records.emplace_back();
                    records.back().U8(wide ? 1 : 0);
                }
                wide ? records.back().U16(c) : records.back().U8(c);
            }
        }
        std::vector<std::size_t> recordAt;
        for (std::size_t r = 0; r < records.size(); ++r) {
            recordAt.push_back(stream.Size());
            Put(stream, r == 0 ? Rec::Sst : Rec::Continue, records[r]);
        }
        Bytes index;
        index.U16(static_cast<unsigned>(perBucket));
        for (const Start& s : starts)
            index.U32(static_cast<std::uint32_t>(recordAt[s.record] + 4 + s.offset))
                .U16(static_cast<unsigned>(4 + s.offset))
                .U16(0);
        Put(stream, Rec::ExtSst, index);
    }

private:
    std::map<std::u16string, std::uint32_t> index_;
    std::vector<const std::u16string*> texts_;
    std::uint32_t uses_ = 0;
};

std::uint8_t Rotation(int orientation) {
    switch (orientation) {
        case -4171:
            return 90;  // upward
        case -4170:
            return 180;  // downward: 90 degrees clockwise
        case -4166:
            return 255;  // letters stacked
        default:
            if (orientation >= 0 && orientation <= 90)
                return static_cast<std::uint8_t>(orientation);
            if (orientation >= -90 && orientation < 0)
                return static_cast<std::uint8_t>(90 - orientation);
            return 0;
    }
}

// The workbook's fonts, number formats and cell formats, each once, in the order first met.
class Formats {
public:
    explicit Formats(Palette* palette) : palette_(palette) {
        const FontModel standard;
        Bytes font = FontRecord(standard);
        // Four copies of the standard font: index 4 is never used, so the fifth record is font 5.
        for (int i = 0; i < 4; ++i) fonts_.push_back(font);
        fontIndex_[font] = 0;
    }

    // The cell format index of a cell; -1 when the workbook has too many.
    int CellFormat(const SheetModel& sheet, int c, int r, std::string* why) {
        const CellModel& cell = sheet.Cell(c, r);
        const int font = Font(cell.font, why);
        const int number = NumberFormat(cell.numberFormat, why);
        if (font < 0 || number < 0) return -1;
        Bytes xf;
        xf.U16(static_cast<unsigned>(font)).U16(static_cast<unsigned>(number));
        xf.U16(0x0001);  // locked, a cell's format, its style Normal
        xf.U8(HorizontalCode(cell.hAlign) | (cell.wrapText ? 0x08u : 0u) |
              (VerticalCode(cell.vAlign) << 4));
        xf.U8(Rotation(cell.orientation));
        xf.U8(cell.shrinkToFit ? 0x10 : 0);
        xf.U8(0xFC);  // number format, font, alignment, lines, fill and protection its own
        const BorderLine* edges[6];
        sheet.CellBorders(c, r, edges);
        std::uint32_t style[6], color[6];
        for (int i = 0; i < 6; ++i) {
            style[i] = LineCode(*edges[i]);
            color[i] = style[i] == 0 ? 0 : static_cast<std::uint32_t>(LineIndex(*edges[i]));
        }
        // One diagonal style and colour serve both diagonals.
        const int diagonal = style[4] != 0 ? 4 : 5;
        xf.U32(style[2] | style[3] << 4 | style[0] << 8 | style[1] << 12 | color[2] << 16 |
               color[3] << 23 | (style[4] != 0 ? 1u << 30 : 0u) | (style[5] != 0 ? 1u << 31 : 0u));
        unsigned fill = PatternCode(cell.pattern), fore = kAutomaticColor,
                 back = kAutomaticBackground;
        const bool colored = cell.interiorColorIndex >= 1 && cell.interiorColorIndex <= 56;
        if (fill == 1 && !colored) fill = 0;  // a solid fill of no colour is none
        if (fill == 1) {
            fore = static_cast<unsigned>(Palette::IndexOfColorIndex(cell.interiorColorIndex));
        } else if (fill != 0) {
            if (cell.patternColorIndex >= 1 && cell.patternColorIndex <= 56)
                fore = static_cast<unsigned>(Palette::IndexOfColorIndex(cell.patternColorIndex));
            if (colored)
                back = static_cast<unsigned>(Palette::IndexOfColorIndex(cell.interiorColorIndex));
        }
        xf.U32(color[0] | color[1] << 7 | color[diagonal] << 14 | style[diagonal] << 21 |
               fill << 26);
        xf.U16(fore | back << 7);
        const auto [it, added] =
            xfIndex_.try_emplace(xf, static_cast<int>(kFirstCellFormat + xfs_.size()));
        if (added) {
            if (kFirstCellFormat + xfs_.size() >= kMaxFormats) {
                *why = "書式の種類が " + std::to_string(kMaxFormats) + " を超えています。";
                return -1;
            }
            xfs_.push_back(xf);
        }
        return it->second;
    }

    void Write(Bytes& stream) const {
        for (const Bytes& font : fonts_) Put(stream, Rec::Font, font);
        for (const auto& [format, index] : numberFormats_)
            if (index >= kFirstOwnNumberFormat)
                Put(stream, Rec::Format,
                    Bytes().U16(static_cast<unsigned>(index)).Text(text::ToUtf16(format), false));
        // Normal, then the fourteen built-in styles that readers expect before the cells'
        // formats (each with only its font its own), then the cells' default.
        Put(stream, Rec::Xf, StyleRecord(0x00));
        for (int i = 1; i < 15; ++i) Put(stream, Rec::Xf, StyleRecord(0xF4));
        Put(stream, Rec::Xf,
            Bytes().U16(0).U16(0).U16(0x0001).U8(0x20).U8(0).U8(0).U8(0).U32(0).U32(0).U16(
                kAutomaticColor | kAutomaticBackground << 7));
        for (const Bytes& xf : xfs_) Put(stream, Rec::Xf, xf);
        Put(stream, Rec::Style,
            Bytes().U16(0x8000).U8(0).U8(0xFF));  // the built-in Normal, format 0
    }

private:
    static Bytes StyleRecord(unsigned notUsed) {
        return std::move(
            Bytes().U16(0).U16(0).U16(0xFFF5).U8(0x20).U8(0).U8(0).U8(notUsed).U32(0).U32(0).U16(
                kAutomaticColor | kAutomaticBackground << 7));
    }

    Bytes FontRecord(const FontModel& font) {
        const std::u16string name = text::ToUtf16(font.name);
        // Bold is told by the weight; the flag repeats it, as readers of the form expect.
        unsigned flags = font.bold ? 0x01 : 0;
        if (font.italic) flags |= 0x02;
        if (font.strikethrough) flags |= 0x08;
        static const std::uint8_t kUnderlines[] = {0x00, 0x01, 0x02, 0x21, 0x22};
        bool ascii = true;
        for (const char16_t c : name) ascii = ascii && c < 0x80;
        const int color =
            font.color == 0 ? kAutomaticFontColor : palette_->IndexOf(SwapRedBlue(font.color));
        Bytes record;
        record.U16(static_cast<unsigned>(std::lround(font.size * 20)))
            .U16(flags)
            .U16(static_cast<unsigned>(color));
        record.U16(font.bold ? 700 : 400).U16(font.superscript ? 1 : font.subscript ? 2 : 0);
        record.U8(kUnderlines[UnderlineCode(font.underline)]).U8(0);
        record.U8(ascii ? 0 : 128).U8(0);  // a name of Japanese letters names a Shift-JIS face
        record.Text(name, true);
        return record;
    }

    int Font(const FontModel& font, std::string* why) {
        if (text::ToUtf16(font.name).size() > 255) {
            *why = "フォント名が長すぎます。";
            return -1;
        }
        Bytes record = FontRecord(font);
        const auto [it, added] =
            fontIndex_.try_emplace(record, static_cast<int>(fonts_.size()) + 1);
        if (added) fonts_.push_back(record);
        return it->second;
    }

    int NumberFormat(const std::string& format, std::string* why) {
        // "G/標準" is the general format's local name.
        if (format.empty() || format == "G/標準") return 0;
        if (format == "@") return 49;
        if (text::ToUtf16(format).size() > 255) {
            *why = "表示形式 " + format + " が長すぎます。";
            return -1;
        }
        const auto [it, added] = numberFormats_.try_emplace(
            format, kFirstOwnNumberFormat + static_cast<int>(numberFormats_.size()));
        return it->second;
    }

    // A line's colour: its ColorIndex, or an entry of its colour, or the automatic one.
    int LineIndex(const BorderLine& line) {
        if (line.colorIndex >= 1 && line.colorIndex <= 56)
            return Palette::IndexOfColorIndex(line.colorIndex);
        int rgb = 0;
        return LineColor(line, &rgb) ? palette_->IndexOf(rgb) : kAutomaticColor;
    }

    Palette* palette_;
    std::vector<Bytes> fonts_;
    std::map<Bytes, int> fontIndex_;
    std::map<std::string, int> numberFormats_;
    std::vector<Bytes> xfs_;
    std::map<Bytes, int> xfIndex_;
};

// The ColorIndex colours the sheet's cells name, which keep their entries.
void KeepNamedColors(const SheetModel& sheet, Palette* palette) {
    for (const auto& [r, c] : WrittenCells(sheet)) {
        const CellModel& cell = sheet.Cell(c, r);
        palette->Keep(cell.interiorColorIndex);
        palette->Keep(cell.patternColorIndex);
        const BorderLine* edges[6];
        sheet.CellBorders(c, r, edges);
        for (const BorderLine* line : edges)
            if (LineCode(*line) != 0) palette->Keep(line->colorIndex);
    }
}

// The records of one worksheet, from its BOF to its EOF.
bool WriteSheet(const SheetModel& sheet, bool active, Formats* formats, SharedTexts* texts,
                Bytes* out, std::string* why) {
    Bytes& s = *out;
    Put(s, Rec::Bof, Bof(0x0010));
    Put(s, Rec::DefaultRowHeight,
        Bytes().U16(0).U16(static_cast<unsigned>(std::lround(kDefaultRowHeight * 20))));
    Put(s, Rec::DefColWidth, Bytes().U16(static_cast<unsigned>(kDefaultColumnWidth)));
    // Widths in 1/256 of the width of a digit of the standard font, its margins of five
    // pixels included, as the XML form stores them (a digit seven pixels wide); a column
    // of width 0 is hidden.
    for (const auto& [c, width] : sheet.ColumnWidths()) {
        if (c < 1 || c > kMaxColumns) return false;
        const double pixels =
            width < 1 ? std::floor(width * 12 + 0.5) : std::floor(width * 7 + 0.5) + 5;
        const auto units = static_cast<unsigned>(width > 0 ? std::floor(pixels / 7 * 256) : 0);
        Put(s, Rec::ColInfo,
            Bytes()
                .U16(static_cast<unsigned>(c - 1))
                .U16(static_cast<unsigned>(c - 1))
                .U16(units)
                .U16(kDefaultCellFormat)
                .U16(width > 0 ? 0x0002 : 0x0003)
                .U16(0));
    }

    // The cells by row; every written cell has its format.
    std::map<int, std::vector<std::pair<int, int>>> rows;  // row: (column, cell format)
    for (const auto& [r, c] : WrittenCells(sheet)) {
        const int xf = formats->CellFormat(sheet, c, r, why);
        if (xf < 0) return false;
        rows[r].emplace_back(c, xf);
    }
    for (const auto& [r, height] : sheet.RowHeights()) {
        if (r < 1 || r > kMaxRows) return false;
        rows[r];
    }
    int firstRow = 0, lastRow = 0, firstColumn = kMaxColumns, lastColumn = 0;
    for (const auto& [r, cells] : rows) {
        if (cells.empty()) continue;
        if (lastRow == 0) firstRow = r;
        lastRow = r;
        firstColumn = std::min(firstColumn, cells.front().first);
        lastColumn = std::max(lastColumn, cells.back().first);
    }
    if (lastRow == 0) firstColumn = 0;
    Put(s, Rec::Dimensions,
        Bytes()
            .U32(lastRow ? static_cast<std::uint32_t>(firstRow - 1) : 0)
            .U32(static_cast<std::uint32_t>(lastRow))
            .U16(lastRow ? static_cast<unsigned>(firstColumn - 1) : 0)
            .U16(static_cast<unsigned>(lastColumn))
            .U16(0));

    for (auto block = rows.begin(); block != rows.end();) {
        const int blockEnd = (block->first - 1) / kRowsPerBlock * kRowsPerBlock + kRowsPerBlock;
        auto end = block;
        while (end != rows.end() && end->first <= blockEnd) ++end;
        for (auto it = block; it != end; ++it) {
            const auto& [r, cells] = *it;
            const auto custom = sheet.RowHeights().find(r);
            unsigned twips = static_cast<unsigned>(std::lround(kDefaultRowHeight * 20));
            unsigned flags = 0x0100;  // always set
            if (custom != sheet.RowHeights().end()) {
                flags |= 0x0040;  // a height of its own
                // A row of height 0 is hidden and keeps the standard height to show again.
                if (custom->second > 0)
                    twips = std::max(2u, static_cast<unsigned>(std::lround(custom->second * 20)));
                else
                    flags |= 0x0020;
            }
            Put(s, Rec::Row,
                Bytes()
                    .U16(static_cast<unsigned>(r - 1))
                    .U16(cells.empty() ? 0 : static_cast<unsigned>(cells.front().first - 1))
                    .U16(cells.empty() ? 0 : static_cast<unsigned>(cells.back().first))
                    .U16(twips)
                    .U16(0)
                    .U16(0)
                    .U16(flags)
                    .U16(kDefaultCellFormat));
        }
        for (auto it = block; it != end; ++it)
            for (const auto& [c, xf] : it->second) {
                const CellModel& cell = sheet.Cell(c, it->first);
                Bytes record;
                record.U16(static_cast<unsigned>(it->first - 1))
                    .U16(static_cast<unsigned>(c - 1))
                    .U16(static_cast<unsigned>(xf));
                switch (cell.kind) {
                    case CellModel::Kind::Text: {
                        const std::u16string text = text::ToUtf16(cell.text);
                        if (text.size() > kMaxCellText) {
                            *why = "セル " + CellAddress(c, it->first) + " の文字列が " +
                                   std::to_string(kMaxCellText) + " 文字を超えています。";
                            return false;
                        }
                        Put(s, Rec::LabelSst, record.U32(texts->Add(text)));
                        break;
                    }
                    case CellModel::Kind::Number:
                        Put(s, Rec::Number, record.F64(cell.number));
                        break;
                    case CellModel::Kind::Empty:
                        Put(s, Rec::Blank, record);
                        break;
                }
            }
        block = end;
    }

    // Grid, headings, zeros and outline symbols shown, grid in the automatic colour; the
    // active sheet's tab is the selected and shown one.
    Put(s, Rec::Window2,
        Bytes()
            .U16(active ? 0x06B6 : 0x00B6)
            .U16(0)
            .U16(0)
            .U16(kAutomaticColor)
            .U16(0)
            .U16(0)
            .U16(0)
            .U32(0));
    const std::vector<Area>& merges = sheet.Merges();
    constexpr std::size_t kMergesPerRecord = 1026;
    for (std::size_t first = 0; first < merges.size(); first += kMergesPerRecord) {
        const std::size_t count = std::min(kMergesPerRecord, merges.size() - first);
        Bytes record;
        record.U16(static_cast<unsigned>(count));
        for (std::size_t i = first; i < first + count; ++i) {
            const Area& m = merges[i];
            record.U16(static_cast<unsigned>(m.r1 - 1))
                .U16(static_cast<unsigned>(m.r2 - 1))
                .U16(static_cast<unsigned>(m.c1 - 1))
                .U16(static_cast<unsigned>(m.c2 - 1));
        }
        Put(s, Rec::MergedCells, record);
    }
    Put(s, Rec::Eof, Bytes());
    return true;
}

// The whole workbook stream; false with a reason when the workbook does not fit the form.
bool WorkbookStream(const WorkbookModel& book, Bytes* stream, std::string* why) {
    std::vector<const SheetModel*> sheets;
    std::size_t active = 0;
    for (const auto& sheet : book.Sheets()) {
        if (sheet->IsChart()) continue;
        if (sheet == book.ActiveSheet()) active = sheets.size();
        sheets.push_back(sheet.get());
    }
    // A workbook has one worksheet at least.
    const SheetModel empty("Sheet1", false);
    if (sheets.empty()) sheets.push_back(&empty);

    Palette palette;
    for (const SheetModel* sheet : sheets) KeepNamedColors(*sheet, &palette);
    Formats formats(&palette);
    SharedTexts texts;
    std::vector<Bytes> bodies(sheets.size());
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::u16string name = text::ToUtf16(sheets[i]->Name());
        if (name.empty() || name.size() > 31) {
            *why = "シート名 " + sheets[i]->Name() + " は 1 から 31 文字までです。";
            return false;
        }
        if (!WriteSheet(*sheets[i], i == active, &formats, &texts, &bodies[i], why)) return false;
    }

    Bytes& g = *stream;
    Put(g, Rec::Bof, Bof(0x0005));
    Put(g, Rec::CodePage, Bytes().U16(1200));  // texts in UTF-16
    // The window: scroll bars and sheet tabs shown, the active sheet's tab selected.
    Put(g, Rec::Window1,
        Bytes()
            .U16(0)
            .U16(0)
            .U16(0x4000)
            .U16(0x2000)
            .U16(0x0038)
            .U16(static_cast<unsigned>(active))
            .U16(0)
            .U16(1)
            .U16(600));
    Put(g, Rec::DateMode, Bytes().U16(0));  // day 1 is 1 January 1900
    formats.Write(g);
    if (palette.Changed()) {
        Bytes colors;
        colors.U16(56);
        for (int i = 0; i < 56; ++i) {
            const int rgb = palette.Colors()[i];
            colors.U8((rgb >> 16) & 0xFF).U8((rgb >> 8) & 0xFF).U8(rgb & 0xFF).U8(0);
        }
        Put(g, Rec::Palette, colors);
    }
    std::vector<std::size_t> places;
    for (const SheetModel* sheet : sheets) {
        places.push_back(g.Size() + 4);
        Put(g, Rec::BoundSheet,
            Bytes().U32(0).U8(0).U8(0).Text(text::ToUtf16(sheet->Name()), true));
    }
    texts.Write(g);
    Put(g, Rec::Eof, Bytes());
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        g.Patch32(places[i], static_cast<std::uint32_t>(g.Size()));
        g.Append(bodies[i]);
    }
    // A stream under 4096 bytes would go among the document's small streams, where not
    // every spreadsheet program looks for the workbook.
    while (g.Size() < 4096) g.U8(0);
    return true;
}

// libgsf and the GLib calls it needs, loaded with the first binary workbook saved.
struct Gsf {
    decltype(&gsf_output_memory_new) output_memory_new = nullptr;
    decltype(&gsf_output_memory_get_bytes) output_memory_get_bytes = nullptr;
    decltype(&gsf_output_size) output_size = nullptr;
    decltype(&gsf_output_write) output_write = nullptr;
    decltype(&gsf_output_close) output_close = nullptr;
    decltype(&gsf_outfile_msole_new) outfile_msole_new = nullptr;
    decltype(&gsf_outfile_new_child) outfile_new_child = nullptr;
    decltype(&g_object_unref) object_unref = nullptr;
};

// Null when the library or one of its calls cannot be had.
const Gsf* LoadGsf() {
    using platform::win::dynlib::SystemExport;
    static Gsf gsf;
    static const bool loaded = platform::win::dynlib::BindSystemLibrary(
        "libgsf-1.so.114",
        SystemExport{&gsf.output_memory_new, "gsf_output_memory_new"},
        SystemExport{&gsf.output_memory_get_bytes, "gsf_output_memory_get_bytes"},
        SystemExport{&gsf.output_size, "gsf_output_size"},
        SystemExport{&gsf.output_write, "gsf_output_write"},
        SystemExport{&gsf.output_close, "gsf_output_close"},
        SystemExport{&gsf.outfile_msole_new, "gsf_outfile_msole_new"},
        SystemExport{&gsf.outfile_new_child, "gsf_outfile_new_child"},
        SystemExport{&gsf.object_unref, "g_object_unref"});
    return loaded ? &gsf : nullptr;
}

// The compound document holding the one stream "Workbook", made in memory.
bool CompoundDocument(const Gsf& gsf, const Bytes& stream, std::vector<std::uint8_t>* out) {
    GsfOutput* memory = gsf.output_memory_new();
    if (memory == nullptr) return false;
    bool ok = false;
    if (GsfOutfile* document = gsf.outfile_msole_new(memory)) {
        if (GsfOutput* child = gsf.outfile_new_child(document, "Workbook", FALSE)) {
            ok = gsf.output_write(child, stream.Size(), stream.Data().data());
            ok = gsf.output_close(child) && ok;
            gsf.object_unref(child);
        }
        ok = gsf.output_close(reinterpret_cast<GsfOutput*>(document)) && ok;
        gsf.object_unref(document);
    }
    if (ok) {
        const guint8* bytes =
            gsf.output_memory_get_bytes(reinterpret_cast<GsfOutputMemory*>(memory));
        const auto size = static_cast<std::size_t>(gsf.output_size(memory));
        ok = bytes != nullptr && size > 0;
        if (ok) out->assign(bytes, bytes + size);
    }
    gsf.object_unref(memory);
    return ok;
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteBinaryWorkbook(const WorkbookModel& book, const std::string& path, std::string* error) {
    return SaveWorkbookFile(path, error, [&](files::DurableWrite& file, std::string* why) {
        Bytes stream;
        if (!WorkbookStream(book, &stream, why)) return false;
        const Gsf* gsf = LoadGsf();
        if (gsf == nullptr) {
            *why = "複合文書を書くライブラリ libgsf がありません。";
            return false;
        }
        std::vector<std::uint8_t> document;
        return CompoundDocument(*gsf, stream, &document) && WriteAll(file.Descriptor(), document);
    });
}

}  // namespace platform::spreadsheet
