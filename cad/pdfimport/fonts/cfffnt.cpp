/*
 * Reads a CFF font program from memory, runs the charstring of each glyph into an outline and
 * draws glyphs by code or name. readfrommem drives the reading: header and indexes in file order,
 * then the DICTs, the charset, the encoding or the Font DICTs, and the charstrings last. That
 * order matters, because the charset makes the letters that the encoding looks up, and the
 * charstrings need letters, subroutines and widths. Glyph 0 is m_default, and glyph g above it is
 * letter g - 1 of m_letters. A Type 2 program and its subroutines share one stack, position and
 * outline.
 */
#include "cad/pdfimport/fonts/cfffnt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/fonts/typeonefnt.h"

namespace {

#include "cad/pdfimport/fonts/cfftables.inc"

// Subroutine calls nest at most this deep; deeper calls are a damaged program.
constexpr int kMaxSubrDepth = 10;

int Fail(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

int BadOperator(int op) {
    comerr_set(-23, nullptr, __LINE__);
    comerr_addint("unsupported command byte", op);
    return -23;
}

// The bias of subroutine numbers, by the count of subroutines.
int SubrBias(std::size_t count) { return count < 1240 ? 107 : count < 33900 ? 1131 : 32768; }

// The value at depth from the bottom, or 0 past the top: operators take what their rule
// says and the rest of a short list counts as 0.
double Bottom(const Cstacktbl& stack, int i) {
    double v = 0.0;
    const int n = stack.GetCount();
    // Peek counts from the top, so with 4 values position 0 is depth 3.
    if (i < n) stack.Peek(n - 1 - i, &v);
    return v;
}

}  // namespace

Ccfffnt::Ccfffnt() {
    // The usual scale of 1000 units to the em holds until a DICT brings a matrix of its own.
    const double m[6] = {0.001, 0, 0, 0.001, 0, 0};
    m_matrix.Set(m);
    // A charset does not list glyph 0, so its name is given here.
    m_default.name.Set(".notdef");
}

// 0 only asks for the present setting; any other value replaces it. ReadEncoding consults it, so
// it has to be set before the font is read.
int Ccfffnt::SetBaseEncoding(int kind) {
    if (kind != 0) m_baseEncoding = kind;
    return m_baseEncoding;
}

const char* Ccfffnt::SidName(int sid) const {
    // Numbers 0 to 390 are the standard strings and 391 is the first string of the font itself. A
    // negative number gives null.
    if (sid >= 0 && sid < 391) return kCffStandardStrings[sid];
    return sid >= 391 ? m_strings.GetString(sid - 391) : nullptr;
}

// ---- Indexes of the glyphs ----

int Ccfffnt::AddCode(int code, Ctoletter* letter) {
    // The list stays sorted by code, which FindCode's binary search depends on.
    const auto at = std::lower_bound(m_codeIndex.begin(), m_codeIndex.end(), code,
                                     [](const std::pair<int, Ctoletter*>& e, int c) { return e.first < c; });
    // A code already taken stays with its first letter, and the answer 1 is no error; callers test
    // for negative results only.
    if (at != m_codeIndex.end() && at->first == code) return 1;
    try {
        m_codeIndex.insert(at, {code, letter});
    } catch (const std::bad_alloc&) {
        return Fail(-201, __LINE__);
    }
    return 0;
}

// The letter's code has to be set before the call, since it becomes the key.
int Ccfffnt::AddCodeIndex(Ctoletter* letter) { return AddCode(letter->code, letter); }

// The letters are kept in strcmp order of their names, the order FindName searches by, so a name
// must not change once it is entered. Unlike a repeated code, a repeated name is an error.
int Ccfffnt::AddNameIndex(Ctoletter* letter) {
    const char* name = letter->name.GetStr();
    const auto at = std::lower_bound(m_nameIndex.begin(), m_nameIndex.end(), name,
                                     [](const Ctoletter* e, const char* n) { return std::strcmp(e->name.GetStr(), n) < 0; });
    if (at != m_nameIndex.end() && std::strcmp((*at)->name.GetStr(), name) == 0) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("glyph name", name);
        return -23;
    }
    try {
        m_nameIndex.insert(at, letter);
    } catch (const std::bad_alloc&) {
        return Fail(-201, __LINE__);
    }
    return 0;
}

const Ctoletter* Ccfffnt::FindCode(int code) const {
    const auto at = std::lower_bound(m_codeIndex.begin(), m_codeIndex.end(), code,
                                     [](const std::pair<int, Ctoletter*>& e, int c) { return e.first < c; });
    return at != m_codeIndex.end() && at->first == code ? at->second : nullptr;
}

const Ctoletter* Ccfffnt::FindName(const char* name) const {
    if (name == nullptr) return nullptr;
    const auto at = std::lower_bound(m_nameIndex.begin(), m_nameIndex.end(), name,
                                     [](const Ctoletter* e, const char* n) { return std::strcmp(e->name.GetStr(), n) < 0; });
    return at != m_nameIndex.end() && std::strcmp((*at)->name.GetStr(), name) == 0 ? *at : nullptr;
}

// ---- Structures ----

int Ccfffnt::ReadIndex(Ctoread* reader, Blocks* blocks) {
    // An INDEX is a two-byte count, the size of an offset, count + 1 offsets and then the data. On
    // success the reader stands right after the last block, where the next structure begins.
    int error = 0;
    const int count = static_cast<int>(reader->ReadCard16(&error));
    if (error < 0) return Fail(-23, __LINE__);
    // An empty INDEX consists of the count alone, so no offset size may be read after it. Without
    // blocks only the count is wanted, and the reader stays just behind it. In both cases blocks
    // is left as it was.
    if (blocks == nullptr || count == 0) return count;
    const int offSize = static_cast<int>(reader->ReadByte(&error));
    if (error < 0 || offSize < 1 || offSize > 4) return Fail(-23, __LINE__);
    std::vector<std::uint32_t> offsets;
    try {
        offsets.resize(static_cast<std::size_t>(count) + 1);
        for (auto& offset : offsets) {
            offset = reader->ReadNumber(offSize, &error);
            if (error < 0) return Fail(-23, __LINE__);
        }
        if (offsets[0] < 1) return Fail(-23, __LINE__);
        // Offsets count from the byte before the data, so 1 means the first data byte. Offsets 1,
        // 4 and 9 describe two blocks of 3 and 5 bytes.
        const std::size_t start = reader->GetPosition() + offsets[0] - 1;
        if (offsets[0] - 1 > reader->GetRemaining()) return Fail(-23, __LINE__);
        reader->SetPosition(start);
        blocks->assign(static_cast<std::size_t>(count), {});
        for (int i = 0; i < count; ++i) {
            // Offsets out of order would give a negative length.
            if (offsets[i + 1] < offsets[i]) return Fail(-23, __LINE__);
            const std::size_t length = offsets[i + 1] - offsets[i];
            // The length is compared with what is left before the block is allocated, so a damaged
            // offset cannot ask for more memory than the font has bytes.
            if (length > reader->GetRemaining()) return Fail(-23, __LINE__);
            (*blocks)[i].resize(length);
            const int r = reader->ReadBytes((*blocks)[i].data(), length);
            if (r < 0) return r;
        }
    } catch (const std::bad_alloc&) {
        return Fail(-201, __LINE__);
    }
    return count;
}

// Serves Top, Private and Font DICTs alike, as their operators have different numbers. Operands
// are stacked until an operator takes them, and the stack is cleared after each operator.
int Ccfffnt::ParseDict(const unsigned char* bytes, int length) {
    Cstacktbl stack;
    double v[6];
    auto pop = [&](int n) {
        // Popping from the last place down puts the operands into v in the order they were
        // written: for the Private entry v[0] is the size and v[1] the offset.
        for (int i = n - 1; i >= 0; --i) {
            if (stack.Pop(&v[i]) < 0) return -200;
        }
        return 0;
    };
    auto toInt = [](double d) {
        // Converting a double outside the range of int is undefined, so such a value becomes 0.
        // The negated test catches NaN too.
        if (!(d > -2147483648.0 && d < 2147483648.0)) return 0;
        return static_cast<int>(d);
    };
    for (int i = 0; i < length;) {
        const int b = bytes[i++];
        if (b <= 21) {
            int op = b;
            if (b == 12) {
                if (i >= length) return Fail(-23, __LINE__);
                // Two-byte operators are moved to 1200 and up, so that 12 7 becomes 1207 and is
                // not mistaken for the one-byte operator 7.
                op = 1200 + bytes[i++];
            }
            int r = 0;
            switch (op) {
            case 2:
                r = pop(1);
                if (r == 0) m_fullName = toInt(v[0]);
                break;
            case 5:
                r = pop(4);
                // The DICT gives two corners, which become one corner and a size: 0 -200 1000 800
                // is set as 0, -200, 1000, 1000.
                if (r == 0) m_bbox.Set(v[0], v[1], v[2] - v[0], v[3] - v[1]);
                break;
            case 15:
                r = pop(1);
                if (r == 0) m_charset = toInt(v[0]);
                break;
            case 16:
                r = pop(1);
                if (r == 0) m_encoding = toInt(v[0]);
                break;
            case 17:
                r = pop(1);
                if (r == 0) m_charStrings = toInt(v[0]);
                break;
            case 18:
                r = pop(2);
                if (r == 0) {
                    m_privateSize = toInt(v[0]);
                    m_privateOffset = toInt(v[1]);
                }
                break;
            case 19:  // Subrs of a Private DICT, from its start
                r = pop(1);
                if (r == 0) m_subrsOffset = toInt(v[0]);
                break;
            case 20:
                r = pop(1);
                if (r == 0) m_defaultWidthX = v[0];
                break;
            case 21:
                r = pop(1);
                if (r == 0) m_nominalWidthX = v[0];
                break;
            case 1206:
                r = pop(1);
                if (r == 0) m_charstringType = toInt(v[0]);
                break;
            case 1207:
                r = pop(6);
                if (r == 0) m_matrix.Set(v);
                break;
            case 1236:
                r = pop(1);
                if (r == 0) m_fdArray = toInt(v[0]);
                break;
            case 1237:
                r = pop(1);
                if (r == 0) m_fdSelect = toInt(v[0]);
                break;
            default:
                // An operator not handled here is no error; its operands go with the Clear below.
                break;
            }
            if (r < 0) return r;
            stack.Clear();
        } else if (b == 28 || b == 29) {
            const int size = b == 28 ? 2 : 4;
            if (length - i < size) return Fail(-23, __LINE__);
            std::uint32_t u = 0;
            for (int k = 0; k < size; ++k) u = u << 8 | bytes[i++];
            // The cast to a signed type of the right width restores the sign: the bytes FF 9C are
            // 65436 unsigned and -100 as 16 bits.
            stack.Push(size == 2 ? static_cast<std::int16_t>(u) : static_cast<std::int32_t>(u));
        } else if (b == 30) {
            // A real number is packed as two decimal digits or signs a byte and ends at nibble 15,
            // even in the middle of a byte. The bytes 0A 00 1F spell "0.001".
            std::string text;
            bool end = false;
            while (!end && i < length) {
                const int byte = bytes[i++];
                for (const int nibble : {byte >> 4, byte & 15}) {
                    if (nibble <= 9) text += static_cast<char>('0' + nibble);
                    else if (nibble == 10) text += '.';
                    else if (nibble == 11) text += 'E';
                    else if (nibble == 12) text += "E-";
                    else if (nibble == 14) text += '-';
                    else if (nibble == 15) {
                        end = true;
                        break;
                    }
                }
            }
            stack.Push(com_strtod(text.c_str()));
        } else if (b >= 32 && b <= 246) {
            // One byte covers -107 to 107, with 139 standing for 0.
            stack.Push(b - 139);
        } else if (b >= 247 && b <= 254) {
            if (i >= length) return Fail(-23, __LINE__);
            const int w = bytes[i++];
            // Two bytes carry on where one byte ends: 247 0 is 108 and 250 255 is 1131, while 251
            // 0 is -108 and 254 255 is -1131.
            stack.Push(b <= 250 ? (b - 247) * 256 + w + 108 : -(b - 251) * 256 - w - 108);
        }
    }
    return 0;
}

int Ccfffnt::ReadPrivate(Ctoread* reader) {
    // A font without a Private DICT is accepted; it then has no local subroutines and the widths
    // stay as they were.
    if (m_privateSize == 0 || m_privateOffset == 0) return 0;
    if (m_privateSize < 0 || m_privateOffset < 0) return Fail(-23, __LINE__);
    // The pair is checked against the font's length before anything is allocated: a
    // short font may name a Private DICT of gigabytes.
    if (static_cast<std::uint64_t>(m_privateOffset) + static_cast<std::uint64_t>(m_privateSize) > reader->GetLength())
        return Fail(-23, __LINE__);
    int r = reader->Seek(static_cast<std::size_t>(m_privateOffset));
    if (r < 0) return r;
    std::vector<unsigned char> bytes;
    try {
        bytes.resize(static_cast<std::size_t>(m_privateSize));
    } catch (const std::bad_alloc&) {
        return Fail(-201, __LINE__);
    }
    r = reader->ReadBytes(bytes.data(), bytes.size());
    if (r < 0) return r;
    // Cleared so that only a Subrs entry of this Private DICT counts below.
    m_subrsOffset = 0;
    r = ParseDict(bytes.data(), static_cast<int>(bytes.size()));
    if (r < 0 || m_subrsOffset <= 0) return r;
    // The Subrs offset counts from the start of the Private DICT, not of the font: a DICT at 2000
    // with the offset 60 has its subroutines at 2060.
    r = reader->Seek(static_cast<std::size_t>(m_privateOffset) + static_cast<std::size_t>(m_subrsOffset));
    if (r < 0) return r;
    r = ReadIndex(reader, &m_localSubrs);
    return r < 0 ? r : 0;
}

int Ccfffnt::ReadCharset(Ctoread* reader) {
    // A predefined charset names its glyphs, in a CID-keyed program too; only a charset
    // of the program's own gives CIDs there.
    const bool predefined = m_charset >= 0 && m_charset <= 2;
    const bool cid = m_fdArray != 0 && !predefined;
    auto add = [&](int sid) -> int {
        // Letters are appended in glyph order, and later steps find them by position alone, so one
        // must be made for each listed glyph.
        auto* letter = new (std::nothrow) Ctoletter;
        if (letter == nullptr || m_letters.AddItem(letter) < 0) {
            delete letter;
            return Fail(-201, __LINE__);
        }
        // In a CID-keyed program this is the final code. Otherwise it holds the string number
        // until ReadEncoding assigns a code.
        letter->code = sid;
        if (cid) return AddCodeIndex(letter) < 0 ? -201 : 0;
        const char* name = SidName(sid);
        // A string number without a string is recorded but the letter stays, nameless; dropping it
        // would shift all the glyphs after it by one.
        if (name == nullptr) {
            comerr_set(-23, nullptr, __LINE__);
            comerr_addint("sid", sid);
            return 0;
        }
        if (letter->name.Set(name) < 0) return -201;
        return AddNameIndex(letter);
    };
    if (predefined) {
        const Ccffrange* table = m_charset == 0 ? kCffIsoAdobeCharset
                                 : m_charset == 1 ? kCffExpertCharset
                                                  : kCffExpertSubsetCharset;
        for (; table->first != 0; ++table) {
            // The count is one less than the length of the range, so sid 1 with countMinusOne 2
            // adds 1, 2 and 3.
            for (int k = 0; k <= table->countMinusOne; ++k) {
                const int r = add(table->sid + k);
                if (r < 0) return r;
            }
        }
        return 0;
    }
    // A negative offset is replaced by the largest int, a position at which no font has a byte
    // because its length is an int too.
    int r = reader->Seek(static_cast<std::size_t>(m_charset < 0 ? 0x7FFFFFFF : m_charset));
    if (r < 0) return r;
    int error = 0;
    const int format = static_cast<int>(reader->ReadByte(&error));
    if (error < 0) return Fail(-23, __LINE__);
    // Glyph 0 is not listed in a charset, hence one entry fewer than there are glyphs.
    const int glyphs = m_glyphCount - 1;
    if (format == 0) {
        for (int g = 0; g < glyphs; ++g) {
            const int sid = static_cast<int>(reader->ReadCard16(&error));
            if (error < 0) return Fail(-23, __LINE__);
            r = add(sid);
            if (r < 0) return r;
        }
        return 0;
    }
    if (format != 1 && format != 2) return Fail(-23, __LINE__);
    for (int made = 0; made < glyphs;) {
        const int first = static_cast<int>(reader->ReadCard16(&error));
        const int left = static_cast<int>(format == 1 ? reader->ReadByte(&error) : reader->ReadCard16(&error));
        if (error < 0) return Fail(-23, __LINE__);
        // Checked before the range is added, so no more letters are made than the font has glyphs.
        // First 10 with left 4 stands for the five numbers 10 to 14.
        if (made + left + 1 > glyphs) return Fail(-23, __LINE__);
        for (int k = 0; k <= left; ++k, ++made) {
            r = add(first + k);
            if (r < 0) return r;
        }
    }
    return 0;
}

// In an encoding table first is a code and sid the string it maps to: first 65, sid 34 and
// countMinusOne 2 give the codes 65, 66 and 67 to the glyphs named by strings 34, 35 and 36.
int Ccfffnt::ApplyCodeTable(const Ccffrange* table) {
    for (; table->first != 0; ++table) {
        for (int k = 0; k <= table->countMinusOne; ++k) {
            Ctoletter* letter = const_cast<Ctoletter*>(FindName(SidName(table->sid + k)));
            // The tables name more glyphs than a font may hold; the ones it lacks simply get no
            // code.
            if (letter == nullptr) continue;
            letter->code = table->first + k;
            // A glyph listed under two codes is entered for both, and letter->code keeps the later
            // one.
            const int r = AddCode(letter->code, letter);
            if (r < 0) return r;
        }
    }
    return 0;
}

int Ccfffnt::ReadEncoding(Ctoread* reader) {
    // An encoding chosen through SetBaseEncoding takes the place of the font's own; -1 leaves the
    // choice to the font.
    if (m_baseEncoding != -1) {
        m_codeIndex.clear();
        const Ccffrange* table = m_baseEncoding == 1                         ? kCffWinAnsiEncoding
                                 : m_baseEncoding == 2 || m_baseEncoding == 3 ? kCffMacRomanEncoding
                                 : m_baseEncoding == 4                         ? kCffPdfDocEncoding
                                                                               : kCffStandardEncoding;
        return ApplyCodeTable(table);
    }
    if (m_encoding == 0) return ApplyCodeTable(kCffStandardEncoding);
    if (m_encoding == 1) return ApplyCodeTable(kCffExpertEncoding);
    int r = reader->Seek(static_cast<std::size_t>(m_encoding < 0 ? 0x7FFFFFFF : m_encoding));
    if (r < 0) return r;
    int error = 0;
    const int format = static_cast<int>(reader->ReadByte(&error));
    if (error < 0) return Fail(-23, __LINE__);
    auto code = [&](int glyph, int value) -> int {
        // Glyphs count from 1 here because glyph 0 has no code. A format 1 range can run past one
        // byte, such as first 250 with left 10, and is refused when it reaches 256.
        Ctoletter* letter = glyph >= 1 ? m_letters.LetterAt(glyph - 1) : nullptr;
        if (letter == nullptr || value > 255) return Fail(-23, __LINE__);
        letter->code = value;
        return AddCodeIndex(letter) < 0 ? -201 : 0;
    };
    if (format == 0) {
        const int count = static_cast<int>(reader->ReadByte(&error));
        for (int i = 0; i < count && error == 0; ++i) {
            const int value = static_cast<int>(reader->ReadByte(&error));
            // The place in the list is the glyph: the first code belongs to glyph 1, the second to
            // glyph 2.
            if (error == 0 && (r = code(i + 1, value)) < 0) return r;
        }
        return error < 0 ? Fail(-23, __LINE__) : 0;
    }
    if (format != 1) return Fail(-23, __LINE__);
    const int ranges = static_cast<int>(reader->ReadByte(&error));
    int glyph = 1;
    for (int i = 0; i < ranges && error == 0; ++i) {
        const int first = static_cast<int>(reader->ReadByte(&error));
        const int left = static_cast<int>(reader->ReadByte(&error));
        for (int k = 0; k <= left && error == 0; ++k) {
            // The glyph number runs on across the ranges, so each range continues with the glyph
            // after the last one of the range before.
            if ((r = code(glyph++, first + k)) < 0) return r;
        }
    }
    return error < 0 ? Fail(-23, __LINE__) : 0;
}

int Ccfffnt::ReadFontDicts(Ctoread* reader) {
    int r = reader->Seek(static_cast<std::size_t>(m_fdArray < 0 ? 0x7FFFFFFF : m_fdArray));
    if (r < 0) return r;
    Blocks dicts;
    r = ReadIndex(reader, &dicts);
    if (r < 0) return r;
    try {
        // There is one entry for each Font DICT, empty or not, so that the numbers in FDSelect can
        // index the list directly.
        m_fontSubrs.assign(dicts.size(), {});
    } catch (const std::bad_alloc&) {
        return Fail(-201, __LINE__);
    }
    for (std::size_t i = 0; i < dicts.size(); ++i) {
        // A Font DICT's own values stay with it; only its local subroutines are kept.
        Ccfffnt font;
        r = font.ParseDict(dicts[i].data(), static_cast<int>(dicts[i].size()));
        if (r == 0) r = font.ReadPrivate(reader);
        if (r < 0) return r;
        m_fontSubrs[i] = std::move(font.m_localSubrs);
    }
    return ReadFdSelect(reader);
}

int Ccfffnt::ReadFdSelect(Ctoread* reader) {
    // Without an FDSelect the glyph list stays empty, and ReadCharStrings then takes Font DICT 0
    // for each glyph.
    if (m_fdSelect <= 0 || m_glyphCount <= 0) return 0;
    int r = reader->Seek(static_cast<std::size_t>(m_fdSelect));
    if (r < 0) return r;
    int error = 0;
    const int format = static_cast<int>(reader->ReadByte(&error));
    try {
        // Starting from 0 gives Font DICT 0 to glyphs that no range covers.
        m_glyphFont.assign(static_cast<std::size_t>(m_glyphCount), 0);
    } catch (const std::bad_alloc&) {
        return Fail(-201, __LINE__);
    }
    if (format == 0) {
        for (auto& fd : m_glyphFont) fd = static_cast<std::uint8_t>(reader->ReadByte(&error));
    } else if (format == 3) {
        const int ranges = static_cast<int>(reader->ReadCard16(&error));
        int first = static_cast<int>(reader->ReadCard16(&error));
        // Each range ends where the next one starts, and one more glyph number closes the last.
        // First 0, DICT 0, next 5, DICT 1, next 9 gives glyphs 0 to 4 DICT 0 and 5 to 8 DICT 1.
        for (int i = 0; i < ranges && error == 0; ++i) {
            const int fd = static_cast<int>(reader->ReadByte(&error));
            const int next = static_cast<int>(reader->ReadCard16(&error));
            // The second bound keeps a range that names more glyphs than the font has inside the
            // list.
            for (int g = first; g < next && g < m_glyphCount; ++g) m_glyphFont[static_cast<std::size_t>(g)] =
                static_cast<std::uint8_t>(fd);
            first = next;
        }
    } else {
        return Fail(-23, __LINE__);
    }
    return error < 0 ? Fail(-23, __LINE__) : 0;
}

int Ccfffnt::readfrommem(const unsigned char* data, int length) {
    if (data == nullptr || length <= 0) return Fail(-23, __LINE__);
    Ctoread reader(data, static_cast<std::size_t>(length));
    int error = 0;
    const int major = static_cast<int>(reader.ReadByte(&error));
    const int minor = static_cast<int>(reader.ReadByte(&error));
    const int headerSize = static_cast<int>(reader.ReadByte(&error));
    m_offSize = static_cast<int>(reader.ReadByte(&error));
    if (error < 0) return Fail(-23, __LINE__);
    m_version = major * 1000 + minor;
    // The header states its own size, so the indexes are looked for there and not right after the
    // four bytes read.
    int r = reader.Seek(static_cast<std::size_t>(headerSize));
    if (r < 0) return r;
    Blocks blocks;
    r = ReadIndex(&reader, &blocks);
    if (r < 0) return r;
    // One font to a program is accepted; a set of several, or none, is refused here and again for
    // the Top DICT.
    if (r != 1) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addint("Name INDEX count", r);
        return -23;
    }
    if (m_fontName.SetN(reinterpret_cast<const char*>(blocks[0].data()), static_cast<int>(blocks[0].size())) < 0)
        return -201;
    r = ReadIndex(&reader, &blocks);
    if (r < 0) return r;
    if (r != 1) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addint("Top DICT INDEX count", r);
        return -23;
    }
    // Copied because blocks is filled anew by the String INDEX. Parsing waits until the global
    // subroutines are read, as these indexes follow one another without offsets to find them by.
    const std::vector<unsigned char> top = blocks[0];
    r = ReadIndex(&reader, &blocks);
    if (r < 0) return r;
    for (int i = 0; i < r; ++i) {
        const std::string text(blocks[i].begin(), blocks[i].end());
        if (m_strings.AddString(text.c_str()) < 0) return Fail(-201, __LINE__);
    }
    r = ReadIndex(&reader, &m_globalSubrs);
    if (r < 0) return r;
    r = ParseDict(top.data(), static_cast<int>(top.size()));
    if (r < 0) return r;
    r = ReadPrivate(&reader);
    if (r < 0) return r;
    if (m_charStrings != 0) {
        // Only the glyph count is taken now, since the charset and FDSelect need it. The
        // charstrings themselves are read at the end.
        r = reader.Seek(static_cast<std::size_t>(m_charStrings < 0 ? 0x7FFFFFFF : m_charStrings));
        if (r < 0) return r;
        r = ReadIndex(&reader, nullptr);
        if (r < 0) return r;
        m_glyphCount = r;
    }
    // A CID-keyed program has Font DICTs in place of an encoding: its codes come from the charset.
    if (m_fdArray != 0) {
        r = ReadCharset(&reader);
        if (r == 0) r = ReadFontDicts(&reader);
    } else {
        r = ReadCharset(&reader);
        if (r == 0) r = ReadEncoding(&reader);
    }
    if (r < 0) return r;
    // A font without charstrings still reads successfully, with letters but no outlines.
    return m_charStrings != 0 ? ReadCharStrings(&reader) : 0;
}

int Ccfffnt::ReadCharStrings(Ctoread* reader) {
    if (m_glyphCount <= 0) return Fail(-200, __LINE__);
    int r = reader->Seek(static_cast<std::size_t>(m_charStrings));
    if (r < 0) return r;
    r = ReadIndex(reader, &m_charStringData);
    if (r < 0) return r;
    for (int i = 0; i < m_glyphCount; ++i) {
        Ctoletter* letter = i == 0 ? &m_default : m_letters.LetterAt(i - 1);
        // A glyph beyond the letters the charset made ends the reading with -23.
        if (letter == nullptr) return Fail(-23, __LINE__);
        if (letter->PrepareOutline() < 0) return -201;
        const std::vector<unsigned char>& bytes = m_charStringData[static_cast<std::size_t>(i)];
        m_glyphSubrs = &m_localSubrs;
        if (!m_fontSubrs.empty()) {
            const std::size_t fd = static_cast<std::size_t>(i) < m_glyphFont.size() ? m_glyphFont[i] : 0;
            // When FDSelect names a Font DICT that does not exist the pointer is null, and a local
            // subroutine call in that glyph then fails with -23.
            m_glyphSubrs = fd < m_fontSubrs.size() ? &m_fontSubrs[fd] : nullptr;
        }
        if (m_charstringType == 1) {
            Cwstring text;
            // Type 1 charstrings are first turned into text, which ExecCharString runs; Type 2
            // charstrings run directly from their bytes.
            r = CharStringToText(bytes.data(), static_cast<int>(bytes.size()), &text);
            if (r == 0) r = ExecCharString(text.GetStr(), &letter->outline, nullptr, nullptr);
        } else if (m_charstringType == 2) {
            r = ExecType2CharString(bytes.data(), static_cast<int>(bytes.size()), &letter->outline);
        } else {
            r = Fail(-23, __LINE__);
        }
        if (r < 0) return r;
        letter->DropEmptyOutline();
    }
    return 0;
}

// ---- Type 2 charstrings ----

int Ccfffnt::ExecType2CharString(const unsigned char* bytes, int length, Cfigreggon* outline) {
    Cstacktbl stack;
    Cwbpos current;
    // The hint count and the call depth are members shared by nested calls, so they have to start
    // at 0 for each glyph.
    m_hintCount = 0;
    m_depth = 0;
    int ended = 0;
    return RunType2(bytes, length, outline, &stack, &current, &ended);
}

void Ccfffnt::WidthRule(Cfigreggon* outline, Cstacktbl* stack) {
    // A width is taken once a glyph, and one of about 0 counts as not yet set. The caller must
    // have removed its own operands first, so that what is left is the width: with a nominal width
    // of 500 an extra 50 gives 550, and with nothing left the default width applies.
    if (std::fabs(outline->rect.width) >= 0.0001) return;
    double w = 0.0;
    if (stack->GetCount() > 0 && stack->Pop(&w) == 0) {
        outline->rect.width = w + m_nominalWidthX;
    } else {
        outline->rect.width = m_defaultWidthX;
    }
}

int Ccfffnt::RunType2(const unsigned char* bytes, int length, Cfigreggon* outline, Cstacktbl* stack,
                      Cwbpos* current, int* ended) {
    for (int i = 0; i < length;) {
        const int v = bytes[i++];
        if (v == 28) {
            if (length - i < 2) return Fail(-23, __LINE__);
            // The cast to 16 bits gives the value its sign, as in ParseDict.
            stack->Push(static_cast<std::int16_t>(bytes[i] << 8 | bytes[i + 1]));
            i += 2;
            continue;
        }
        if (v >= 32 && v <= 246) {
            stack->Push(v - 139);
            continue;
        }
        if (v >= 247 && v <= 254) {
            if (i >= length) return Fail(-23, __LINE__);
            const int w = bytes[i++];
            stack->Push(v <= 250 ? (v - 247) * 256 + w + 108 : -(v - 251) * 256 - w - 108);
            continue;
        }
        if (v == 255) {
            if (length - i < 4) return Fail(-23, __LINE__);
            const int whole = static_cast<std::int16_t>(bytes[i] << 8 | bytes[i + 1]);
            const int fraction = bytes[i + 2] << 8 | bytes[i + 3];
            // The factor is 1/65536. The bytes 00 01 80 00 are 1 + 32768/65536 = 1.5, and FF FF 80
            // 00 are -1 + 0.5 = -0.5.
            stack->Push(whole + fraction * 0.0000152587890625);
            i += 4;
            continue;
        }
        int op = v;
        if (v == 12) {
            if (i >= length) return Fail(-23, __LINE__);
            op = 1200 + bytes[i++];
        }
        if (op == 19 || op == 20) {
            // The mask bytes follow the operator: one bit a hint, the implicit vertical
            // stems before it counted first.
            m_hintCount += stack->GetCount() / 2;
            // One bit a hint, rounded up to whole bytes: 4 hints so far and 6 operands make 7
            // hints and one byte, 9 hints would take two. An odd operand, the width, is lost in
            // the division by 2 and not counted.
            const int n = (m_hintCount + 7) / 8;
            if (length - i < n) return Fail(-23, __LINE__);
            // Pushing the mask also moves i past it, or its bytes would be run as operators.
            // Type2Operator pops the same number again from the unchanged hint count.
            for (int k = 0; k < n; ++k) stack->Push(bytes[i++]);
        }
        if (op == 10 || op == 29) {
            double index = 0.0;
            if (stack->Pop(&index) < 0) return -200;
            const Blocks* subrs = op == 10 ? m_glyphSubrs : &m_globalSubrs;
            // The bias lets short negative operands reach the first subroutines: with 100 of them
            // it is 107, so the operand -107 calls number 0 and -8 calls number 99.
            const long n = subrs != nullptr ? static_cast<long>(index) + SubrBias(subrs->size()) : -1;
            if (subrs == nullptr || n < 0 || n >= static_cast<long>(subrs->size())) {
                comerr_set(-23, nullptr, __LINE__);
                comerr_addint(op == 10 ? "callsubr" : "callgsubr", static_cast<long>(index));
                return -23;
            }
            // The limit also ends a subroutine that calls itself, which would otherwise use up the
            // program's own call stack.
            if (m_depth >= kMaxSubrDepth) {
                comerr_set(-23, nullptr, __LINE__);
                comerr_addint("subroutine depth", m_depth + 1);
                return -23;
            }
            ++m_depth;
            const std::vector<unsigned char>& subr = (*subrs)[static_cast<std::size_t>(n)];
            // The stack is passed on, so a subroutine can use operands its caller pushed and leave
            // some for it.
            const int r = RunType2(subr.data(), static_cast<int>(subr.size()), outline, stack, current, ended);
            --m_depth;
            // An endchar inside a subroutine finishes the whole glyph, so each outer level has to
            // stop as well.
            if (r < 0 || *ended) return r;
            continue;
        }
        if (op == 11) return 0;  // the end of a subroutine
        const int r = Type2Operator(op, outline, stack, current);
        if (r < 0) return r;
        if (op == 14) {
            *ended = 1;
            return 0;
        }
    }
    return 0;
}

int Ccfffnt::Type2Operator(int op, Cfigreggon* outline, Cstacktbl* stack, Cwbpos* current) {
    // Taken before anything is popped; the cases below that read from the bottom rely on this
    // count.
    const int n = stack->GetCount();
    auto at = [&](int i) { return Bottom(*stack, i); };
    double a = 0.0, b = 0.0;
    int r = 0;
    switch (op) {
    case 1: case 3: case 18: case 23:  // stems
        // Hints do not reach the outline. The pairs are popped only to be counted, as the length
        // of later masks depends on them, and an odd value left over is the width.
        while (stack->GetCount() >= 2) {
            stack->Pop(&a);
            stack->Pop(&b);
            ++m_hintCount;
        }
        WidthRule(outline, stack);
        return 0;
    case 19: case 20: {  // hintmask, cntrmask: the mask bytes were pushed last
        for (int k = 0; k < (m_hintCount + 7) / 8; ++k) stack->Pop(&a);
        while (stack->GetCount() >= 2) {
            stack->Pop(&a);
            stack->Pop(&b);
        }
        WidthRule(outline, stack);
        return 0;
    }
    case 21:
        // Operands come off the top so that a width below them remains for WidthRule: 50 100 200
        // moves by 100, 200 and leaves 50.
        if (stack->Pop(&b) < 0 || stack->Pop(&a) < 0) return -200;
        r = tonefnt_move(outline, current, a, b);
        WidthRule(outline, stack);
        return r;
    case 22: case 4:
        if (stack->Pop(&a) < 0) return -200;
        r = op == 22 ? tonefnt_move(outline, current, a, 0.0) : tonefnt_move(outline, current, 0.0, a);
        WidthRule(outline, stack);
        return r;
    case 14: {  // endchar; with four more values an accented glyph
        // The four values are the accent's offset, the base code and the accent code. A fifth one
        // below them is the width.
        if (n >= 4) {
            const double adx = at(n - 4), ady = at(n - 3);
            const int bchar = static_cast<int>(at(n - 2)), achar = static_cast<int>(at(n - 1));
            for (int k = 0; k < 4; ++k) stack->Pop(&a);
            // The width has to be settled first, because ComposeAccented saves it and puts it back
            // after drawing the parts.
            WidthRule(outline, stack);
            return ComposeAccented(outline, bchar, achar, adx, ady);
        }
        WidthRule(outline, stack);
        return 0;
    }
    case 1200:  // dotsection
        return 0;
    case 1212:  // div
        if (stack->Pop(&b) < 0 || stack->Pop(&a) < 0) return -200;
        // A divisor this close to 0 is refused rather than producing an infinite coordinate.
        if (std::fabs(b) < 0.0001) return Fail(-23, __LINE__);
        stack->Push(a / b);
        return 0;
    default:
        break;
    }
    // The path operators take their operands from the bottom and clear the stack.
    static const int kPath[] = {5, 6, 7, 8, 24, 25, 26, 27, 30, 31, 1234, 1235, 1236, 1237};
    // Checked before the operand count, so an unknown operator is reported as such even on an
    // empty stack. For a two-byte operator the second byte is reported.
    if (std::find(std::begin(kPath), std::end(kPath), op) == std::end(kPath)) return BadOperator(op > 1200 ? op - 1200 : op);
    if (n == 0) return Fail(-200, __LINE__);
    int i = 0;
    auto curve = [&](double x1, double y1, double x2, double y2, double x3, double y3) {
        return tonefnt_curve(outline, current, x1, y1, x2, y2, x3, y3);
    };
    switch (op) {
    case 5:
        // Only whole pairs are drawn; a value left over is dropped by the Clear at the end.
        for (; r == 0 && i + 1 < n; i += 2) r = tonefnt_line(outline, current, at(i), at(i + 1));
        break;
    case 6: case 7:
        for (; r == 0 && i < n; ++i) {
            // The lines alternate: op 6 starts horizontally and op 7 vertically. The operands 10
            // 20 30 of op 6 go 10 across, 20 up and 30 across.
            const bool horizontal = (i % 2 == 0) == (op == 6);
            r = horizontal ? tonefnt_line(outline, current, at(i), 0.0) : tonefnt_line(outline, current, 0.0, at(i));
        }
        break;
    case 8:
        for (; r == 0 && i + 5 < n; i += 6) r = curve(at(i), at(i + 1), at(i + 2), at(i + 3), at(i + 4), at(i + 5));
        break;
    case 27: case 26: {  // hhcurveto, vvcurveto
        double first = 0.0;
        // One value more than a multiple of four comes first and bends the start of the first
        // curve only, which is why it is set back to 0 in the loop.
        if (n % 4 == 1) first = at(i++);
        for (; r == 0 && i + 3 < n; i += 4) {
            r = op == 27 ? curve(at(i), first, at(i + 1), at(i + 2), at(i + 3), 0.0)
                         : curve(first, at(i), at(i + 1), at(i + 2), 0.0, at(i + 3));
            first = 0.0;
        }
        break;
    }
    case 31: case 30: {  // hvcurveto, vhcurveto
        const int count = n % 4 == 1 ? n - 1 : n;
        const double last = n % 4 == 1 ? at(n - 1) : 0.0;
        bool horizontal = op == 31;
        for (; r == 0 && i + 3 < count; i += 4, horizontal = !horizontal) {
            // The odd last value belongs to the final curve alone. With 9 values count is 8: the
            // curve at 0 still has another behind it and gets 0, the one at 4 gets the value.
            const double df = i + 7 < count ? 0.0 : last;
            r = horizontal ? curve(at(i), 0.0, at(i + 1), at(i + 2), df, at(i + 3))
                           : curve(0.0, at(i), at(i + 1), at(i + 2), at(i + 3), df);
        }
        break;
    }
    case 24:  // rcurveline
        do {
            r = curve(at(i), at(i + 1), at(i + 2), at(i + 3), at(i + 4), at(i + 5));
            // Eight values are one more curve and the closing line. Of 14 values the first curve
            // leaves 8, the second leaves 2, and those make the line.
            i += 6;
        } while (r == 0 && n - i >= 8);
        if (r == 0 && n - i >= 2) r = tonefnt_line(outline, current, at(i), at(i + 1));
        break;
    case 25:  // rlinecurve
        do {
            r = tonefnt_line(outline, current, at(i), at(i + 1));
            // Lines are drawn until only the six values of the curve are left: 10 values give two
            // lines and one curve.
            i += 2;
        } while (r == 0 && n - i >= 8);
        if (r == 0) r = curve(at(i), at(i + 1), at(i + 2), at(i + 3), at(i + 4), at(i + 5));
        break;
    case 1235:  // flex; the flex depth (the last value) is dropped
        r = curve(at(0), at(1), at(2), at(3), at(4), at(5));
        if (r == 0) r = curve(at(6), at(7), at(8), at(9), at(10), at(11));
        break;
    case 1234:  // hflex
        r = curve(at(0), 0.0, at(1), at(2), at(3), 0.0);
        // The negated at(2) undoes the rise of the first curve, so the flex ends at the height
        // where it began.
        if (r == 0) r = curve(at(4), 0.0, at(5), -at(2), at(6), 0.0);
        break;
    case 1236:  // hflex1
        r = curve(at(0), at(1), at(2), at(3), at(4), 0.0);
        // The last vertical step is the opposite of all the earlier ones, which brings the end
        // back to the starting height.
        if (r == 0) r = curve(at(5), 0.0, at(6), at(7), at(8), -(at(1) + at(3) + at(7)));
        break;
    case 1237: {  // flex1: the last value is the coordinate that moves most
        double dx = 0.0, dy = 0.0;
        for (int k = 0; k < 10; k += 2) {
            dx += at(k);
            dy += at(k + 1);
        }
        // The last operand extends the longer direction, and the other one returns to its start.
        // If the ten values add up to 60 across and 5 up, the final step is at(10) across and -5
        // up.
        const bool alongX = std::fabs(dx) > std::fabs(dy);
        r = curve(at(0), at(1), at(2), at(3), at(4), at(5));
        if (r == 0) r = curve(at(6), at(7), at(8), at(9), alongX ? at(10) : -dx, alongX ? -dy : at(10));
        break;
    }
    default:
        break;
    }
    stack->Clear();
    return r;
}

int Ccfffnt::ComposeAccented(Cfigreggon* outline, int baseCode, int accentCode, double dx, double dy) {
    // The flag keeps a part whose own endchar has four values from composing again, which could go
    // on without end.
    if (m_fdArray != 0 || m_inAccent) return 0;  // CID-keyed programs have no standard codes
    m_inAccent = 1;
    const double width = outline->rect.width;
    int r = 0;
    const struct {
        int code;
        double dx, dy;
    } parts[] = {{accentCode, dx, dy}, {baseCode, 0.0, 0.0}};  // the accent first, as renderers draw it
    for (const auto& part : parts) {
        const Ctoletter* letter = FindName(tonefnt_standardname(part.code).c_str());
        // Letter 0 is glyph 1, so 0 is free to mean that the part was not found.
        const int glyph = letter != nullptr ? m_letters.IndexOf(letter) + 1 : 0;
        // A part the program lacks is left out; the other part is still drawn.
        if (glyph <= 0 || glyph >= static_cast<int>(m_charStringData.size())) continue;
        const std::vector<unsigned char>& bytes = m_charStringData[static_cast<std::size_t>(glyph)];
        // A component's own width operand is taken and then forgotten.
        outline->rect.width = 0.0;
        Cstacktbl stack;
        Cwbpos current(part.dx, part.dy);
        // The outer glyph may be inside a subroutine and lowers m_depth when that returns, so both
        // counters are saved and put back around each part.
        const int hints = m_hintCount, depth = m_depth;
        m_hintCount = 0;
        m_depth = 0;
        int ended = 0;
        r = RunType2(bytes.data(), static_cast<int>(bytes.size()), outline, &stack, &current, &ended);
        m_hintCount = hints;
        m_depth = depth;
        if (r < 0) break;
    }
    // Reached after a failing part as well, so the glyph's own width and the flag are restored in
    // either case.
    outline->rect.width = width;
    m_inAccent = 0;
    return r;
}

// ---- Lookup ----

int Ccfffnt::codetopath(int code, Cfigreggon* figure, double x, double y, double size, double angle,
                        double hscale, int* notFound) {
    const Ctoletter* letter = FindCode(code);
    // The caller learns here whether the code has a glyph; lettertopath is called either way, with
    // a null letter when there is none.
    if (notFound != nullptr) *notFound = letter == nullptr ? 1 : 0;
    return lettertopath(letter, figure, x, y, size, angle, hscale);
}

int Ccfffnt::nametopath(const char* name, Cfigreggon* figure, double x, double y, double size, double angle,
                        double hscale) {
    return lettertopath(FindName(name), figure, x, y, size, angle, hscale);
}
