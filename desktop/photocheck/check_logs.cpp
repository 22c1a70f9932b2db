// The rows of the tamper and duplicate-photo logs, the half-width item names of the
// error log and the writing of the three logs.
#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>

#include "desktop/common/base/kstring.h"
#include "desktop/photocheck/auth/pct_duplication_check.h"
#include "desktop/photocheck/auth/tamper_check.h"
#include "desktop/photocheck/err_photo_xml_info.h"
#include "desktop/photocheck/pct_info.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/exceptions.h"
#include "platform/vcl/rtl/file_io.h"
#include "platform/vcl/rtl/file_names.h"

// ---- Writing ----

namespace {

// Quotes are needed for a single-byte quote or comma, and for a line break, so that a
// reader of the log does not take the rest of the field for a new row.
bool NeedsQuotes(std::string_view Field) {
    for (std::size_t i = 0; i < Field.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(Field[i]);
        // A double-byte character is stepped over whole, so its second byte is never tested as a
        // quote or comma. A lead byte at the very end has no partner and is tested as a single
        // byte.
        if (IsLeadByte(c) && i + 1 < Field.size()) {
            ++i;
            continue;
        }
        if (c == '"' || c == ',' || c == '\r' || c == '\n') return true;
    }
    return false;
}

// Appends one field in CSV form. A field that needs no quotes goes out unchanged; otherwise it is
// wrapped in quotes and its own quotes are doubled, so a"b becomes "a""b". The walk must pair
// bytes the same way as NeedsQuotes, or the two would disagree on what counts as a quote.
void AppendField(std::string& Out, std::string_view Field) {
    if (!NeedsQuotes(Field)) {
        Out += Field;
        return;
    }
    Out += '"';
    for (std::size_t i = 0; i < Field.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(Field[i]);
        if (IsLeadByte(c) && i + 1 < Field.size()) {
            Out.append(Field.substr(i, 2));
            ++i;
            continue;
        }
        // This adds the extra quote; the line below then writes the character itself.
        if (c == '"') Out += '"';
        Out += static_cast<char>(c);
    }
    Out += '"';
}

}  // namespace

// Builds the whole log in memory and writes it in one call. Rows end in CR LF, the last one too,
// and an empty row list gives empty content. A failed write raises EInOutError carrying the system
// error code, so callers must be ready for an exception.
void SaveLogRows(const TCsvList& Rows, const std::string& Path) {
    std::string out;
    for (int r = 0; r < Rows.GetCount(); ++r) {
        // A null row writes no fields but still gets its line break, so later rows keep their line
        // numbers.
        if (const auto* row = static_cast<const vcl::TStrings*>(Rows.Items.Get(r)))
            for (int f = 0; f < row->GetCount(); ++f) {
                if (f) out += ',';
                AppendField(out, row->Get(f));
            }
        out += "\r\n";
    }
    std::uint32_t error = 0;
    if (vcl::WriteFileBytes(Path, out, error) != vcl::FileResult::Ok)
        throw vcl::EInOutError("Cannot write \"" + Path + "\": " + vcl::FileErrorText(error),
                               static_cast<int>(error));
}

// ---- Half-width item names ----

namespace {

// Full-width symbols and their half-width partners, position for position.
constexpr std::array<const char*, 39> kWideSymbols = {
    "　", "！", "”", "＃", "＄", "％", "＆", "’", "（", "）", "＝", "‘", "｜",
    "－", "＾", "￥", "￣", "｛", "＠", "［", "＋", "＊", "｝", "；", "：", "］",
    "＜", "＞", "？", "＿", "、", "。", "・", "，", "．", "／", "ー", "「", "」"};
// The index found in kWideSymbols is used directly here, so an entry added to or removed from one
// table needs the same change at the same position in the other.
constexpr std::array<const char*, 39> kNarrowSymbols = {
    " ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "=", "`", "|",
    "-", "^", "\\", "~", "{", "@", "[", "+", "*", "}", ";", ":", "]",
    "<", ">", "?", "_", "､", "｡", "･", ",", ".", "/", "ｰ", "｢", "｣"};

// One byte per kana cell 0x21 to 0x76: the half-width code is 0xA6 + byte % 56, the
// mark byte / 56 (1 "ﾞ", 2 "ﾟ").
constexpr unsigned char kKanaCells[] = {
    0x01, 0x0B, 0x02, 0x0C, 0x03, 0x0D, 0x04, 0x0E, 0x05, 0x0F, 0x10, 0x48, 0x11, 0x49, 0x12, 0x4A,
    0x13, 0x4B, 0x14, 0x4C, 0x15, 0x4D, 0x16, 0x4E, 0x17, 0x4F, 0x18, 0x50, 0x19, 0x51, 0x1A, 0x52,
    0x1B, 0x53, 0x09, 0x1C, 0x54, 0x1D, 0x55, 0x1E, 0x56, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x5C,
    0x94, 0x25, 0x5D, 0x95, 0x26, 0x5E, 0x96, 0x27, 0x5F, 0x97, 0x28, 0x60, 0x98, 0x29, 0x2A, 0x2B,
    0x2C, 0x2D, 0x06, 0x2E, 0x07, 0x2F, 0x08, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x36, 0x0C,
    0x0E, 0x0F, 0x37, 0x45, 0x10, 0x13};

// The JIS X 0208 row and cell of a Shift-JIS pair.
void ToJis(unsigned char Lead, unsigned char Trail, int& Row, int& Cell) {
    // Lead bytes run from 0x81 to 0x9F and go on at 0xE0; taking off 0x40 closes the gap, so 0xE0
    // follows 0x9F as 0xA0.
    int lead = Lead >= 0xE0 ? Lead - 0x40 : Lead;
    Row = (lead - 0x81) * 2 + 0x21;
    // Each lead byte covers two JIS rows, and trail bytes from 0x9F up belong to the second.
    // Hiragana 82 9F thus gives row 0x24, cell 0x21.
    if (Trail >= 0x9F) {
        ++Row;
        Cell = Trail - 0x7E;
    } else {
        // Trail byte 0x7F is not used in Shift-JIS, so trails from 0x80 up are shifted by one
        // more. For the full-width A, 82 60, the row is 0x23 and the cell 0x60 - 0x1F = 0x41.
        Cell = Trail - (Trail >= 0x80 ? 0x20 : 0x1F);
    }
}

}  // namespace

// Converts kana, listed symbols and full-width letters and digits, and leaves kanji and single
// bytes as they are. Hiragana and katakana share one table, so both come out as half-width
// katakana. The result is never longer than the input, since a kana with its mark takes two bytes
// again; the reserved size is therefore enough.
std::string ToHalfWidth(const std::string& Text) {
    std::string out;
    out.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size();) {
        const unsigned char c = static_cast<unsigned char>(Text[i]);
        // Single bytes pass through, and so does a lead byte cut off at the end of the text, which
        // keeps the pair below within bounds.
        if (!IsLeadByte(c) || i + 1 >= Text.size()) {
            out += Text[i++];
            continue;
        }
        const std::string_view pair(Text.data() + i, 2);
        i += 2;
        int row = 0, cell = 0;
        ToJis(c, static_cast<unsigned char>(pair[1]), row, cell);
        // The bounds on the cell also keep the index inside kKanaCells, which has one entry for
        // each cell from 0x21 to 0x76.
        if ((row == 0x24 || row == 0x25) && cell >= 0x21 && cell <= 0x76) {
            const unsigned char code = kKanaCells[cell - 0x21];
            // Example: katakana GA is cell 0x2C, whose entry 0x48 is 72. 72 % 56 = 16 gives 0xB6,
            // half-width KA, and 72 / 56 = 1 adds the voiced mark.
            out += static_cast<char>(0xA6 + code % 56);
            if (code / 56 == 1) out += "ﾞ";
            if (code / 56 == 2) out += "ﾟ";
            continue;
        }
        const auto symbol = std::find(kWideSymbols.begin(), kWideSymbols.end(), pair);
        if (symbol != kWideSymbols.end()) {
            out += kNarrowSymbols[static_cast<std::size_t>(symbol - kWideSymbols.begin())];
            continue;
        }
        // In row 0x23 the cell number equals the ASCII code of the letter or digit, so it is
        // written as the byte itself.
        if (row == 0x23) {
            out += static_cast<char>(cell);
            continue;
        }
        out += pair;
    }
    return out;
}

// ---- Tamper and duplicate rows ----

void TErrPhotoXMLInfo::MakeVerifyRows() {
    // Refills VerifyRows in ledger order. The duplicate check uses the same list, so a caller must
    // save or copy the rows of one log before making the other.
    VerifyRows.Clear();
    TCheckSource& source = Source();
    for (int p = 0; p < source.PhotoCount(); ++p) {
        TCustomPctInfo& photo = *source.Photo(p);
        const std::string name = vcl::ExtractFileName(photo.Value(10));
        const TPctPropItem* item = PicFiles.Find(name);
        // Photos missing from the folder list give no row here, nor do those whose tamper result
        // is not marked NotOK.
        if (!item || !item->Tamper.NotOK) continue;
        vcl::TStringList* row = VerifyRows.GetRow(VerifyRows.GetCount());
        row->Add(photo.Value(5));
        row->Add(name);
        row->Add(TamperMessage(item->Tamper.Category));
        row->Add(std::to_string(TamperLevel(item->Tamper.Category)));
    }
}

// Runs the duplicate check over the ledger's photos and writes one row per duplicate: title, file
// name, message naming the first photo of its group, and level. Positions in the ledger serve as
// identifiers throughout, from the comparison entries to the groups that come back.
void TErrPhotoXMLInfo::MakeZuVerifyRows() {
    VerifyRows.Clear();
    TCheckSource& source = Source();
    const int photos = source.PhotoCount();
    // Names and comparison entries by photo-list position, so that the groups the check
    // gives back name photos of the ledger even when a folder holds files it lacks.
    std::vector<std::string> names(static_cast<std::size_t>(photos));
    TComparisonFileList comparison;
    for (int p = 0; p < photos; ++p) {
        const std::string name = vcl::ExtractFileName(source.Photo(p)->Value(10));
        const int at = PicFiles.IndexOf(name);
        // A photo not in the folder keeps an empty name at its position, so the positions after it
        // do not shift.
        if (at < 0) continue;
        names[static_cast<std::size_t>(p)] = name;
        const TPctPropItem* item = PicFiles.Items(at);
        if (item && item->Stored && IsComparablePhotoFile(name))
            AddComparisonInfo(comparison, p, item->Digest, item->CompareFlag, item->IsSvg,
                              item->StoredSize);
    }
    std::vector<std::string> groups;
    RunDuplicateCheck(PicFiles.Folder, names, MultiMedia, groups, comparison);

    // Duplicate name, the name it duplicates, the duplicate's title.
    std::vector<std::tuple<std::string, std::string, std::string>> found;
    const auto valid = [&](int p) { return p >= 0 && p < photos; };
    for (const std::string& group : groups) {
        vcl::TStringList positions;
        SplitCsvLine(group, positions);
        if (positions.GetCount() < 2) continue;
        // The first position of a group is the photo the others are said to repeat. A group
        // "0,1,3" gives two rows, for photos 1 and 3, both naming photo 0.
        const int first = ParseLeadingInt(positions.Get(0));
        if (!valid(first)) continue;
        for (int k = 1; k < positions.GetCount(); ++k) {
            const int dup = ParseLeadingInt(positions.Get(k));
            // Positions come back as text, so each is checked against the ledger's range before it
            // is used as an index.
            if (!valid(dup)) continue;
            found.emplace_back(names[static_cast<std::size_t>(dup)],
                               names[static_cast<std::size_t>(first)], source.Photo(dup)->Value(5));
        }
    }
    const auto key = [](const std::tuple<std::string, std::string, std::string>& t) {
        return std::get<0>(t) + "," + std::get<1>(t) + "," + std::get<2>(t);
    };
    // Rows are ordered by duplicate name, then original, then title, without regard to ASCII case.
    // The stable sort keeps entries with equal keys in the order the groups gave them.
    std::stable_sort(found.begin(), found.end(), [&](const auto& a, const auto& b) {
        return platform::text::CompareIgnoreAsciiCase(key(a), key(b)) < 0;
    });
    for (const auto& [name, original, title] : found) {
        vcl::TStringList* row = VerifyRows.GetRow(VerifyRows.GetCount());
        row->Add(title);
        row->Add(name);
        row->Add("同じ写真が使用されています。(" + original + ")" +
                 " 受発注者間で同意されたものであれば問題ありません。");
        row->Add("2");
    }
}
