/*
 * Turns sfnt font bytes into flat text entries and answers lookups by scanning them.
 * BuildFromFiles maps each file and hands it to ParseFontFaces, which runs ParseFace once per
 * face; that appends one string for each group of name records it keeps. Lookups cut an entry back
 * into fields with Split, which leaves views in m_Fields for the caller to read at once. FindFace
 * triggers the build itself, while the getters work on whatever index already exists, so an index
 * number only has meaning until the entries are rebuilt.
 */
#include "cad/converters/pdf/font_face_to_path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "cad/kernel/util/locale_helper.h"
#include "platform/files/mapped_file.h"
#include "platform/fonts/fonts.h"
#include "platform/text/text.h"

namespace {

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
// The casts come before the shifts because a byte promotes to signed int, and a value of 0x80 or
// more shifted by 24 would not fit it.
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// A checked view of the file's bytes.
struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    // Subtracting after the first test keeps the sum offset + length from wrapping. With size 100,
    // offset 96 and length 8, the test is 8 <= 4 and fails.
    bool Has(std::size_t offset, std::size_t length) const {
        return offset <= size && length <= size - offset;
    }
};

inline constexpr std::size_t kMaxNameChars = 127;
inline constexpr unsigned kLangNeutral = 0;
inline constexpr unsigned kLangEnglishUs = 1033;

// A name record's text in CP932, at most 127 characters: a Macintosh string byte by byte,
// each byte one character, the others big-endian UTF-16.
std::string NameText(const Bytes& b, std::size_t offset, std::size_t length, unsigned platform) {
    if (!b.Has(offset, length)) return {};
    const std::uint8_t* p = b.data + offset;
    std::u16string wide;
    if (platform == 1) {
        for (std::size_t i = 0; i < length && wide.size() < kMaxNameChars; ++i) wide += static_cast<char16_t>(p[i]);
    } else {
        // An odd last byte is dropped, since a unit needs both its bytes.
        for (std::size_t i = 0; i + 1 < length && wide.size() < kMaxNameChars; i += 2)
            wide += static_cast<char16_t>(U16(p + i));
    }
    return platform::text::Utf16ToCp932(wide);
}

void ParseFace(const Bytes& b, std::size_t base, std::string_view file, int faceNo,
               unsigned defaultLang, std::vector<std::string>& out) {
    if (!b.Has(base, 12)) return;
    const std::uint32_t version = U32(b.data + base);
    const bool cff = version == 0x4F54544F;  // "OTTO"
    const std::uint16_t tables = U16(b.data + base + 4);
    if (!b.Has(base + 12, static_cast<std::size_t>(tables) * 16)) return;
    // Table offsets count from the start of the file, not from base, so the faces of a collection
    // can share a table.
    std::size_t nameOff = 0, nameLen = 0, os2Off = 0, os2Len = 0;
    for (unsigned i = 0; i < tables; ++i) {
        const std::uint8_t* rec = b.data + base + 12 + i * 16;
        if (std::memcmp(rec, "name", 4) == 0) {
            nameOff = U32(rec + 8);
            nameLen = U32(rec + 12);
        } else if (std::memcmp(rec, "OS/2", 4) == 0) {
            os2Off = U32(rec + 8);
            os2Len = U32(rec + 12);
        }
    }
    unsigned flags = 0;
    bool hasFlags = false;
    // fsSelection is the 16-bit word at offset 62, hence the minimum of 64 bytes.
    if (os2Len >= 64 && b.Has(os2Off, os2Len)) {
        flags = U16(b.data + os2Off + 62) & 0xFF;
        hasFlags = true;
        // Version 0 of OS/2 has no code page ranges. In later ones the first range word lies at 78
        // to 81, and bits 17 to 21 of it are the Japanese, Chinese and Korean pages.
        if (U16(b.data + os2Off) != 0 && os2Len >= 82 && (U32(b.data + os2Off + 78) & 0x3E0000) != 0)
            flags |= kFaceFlagCjk;
    }
    if (cff) flags |= kFaceFlagCff, hasFlags = true;
    // A face without a name table still has nameLen 0 here and gives no entry.
    if (nameLen < 6 || !b.Has(nameOff, nameLen)) return;
    const Bytes table{b.data + nameOff, nameLen};
    const std::uint16_t count = U16(table.data + 2);
    const std::uint16_t strings = U16(table.data + 4);
    std::string names[3];  // ids 1, 2, 6
    bool neutralEmitted = false;
    int groupLang = -1;
    char head[64];
    std::snprintf(head, sizeof head, "%04X;%d;", hasFlags ? flags : 0u, faceNo);
    // Closes the current language group. A group without a family name writes nothing, but its
    // other names are cleared all the same so that they cannot leak into the next group.
    auto emit = [&] {
        if (!names[0].empty()) {
            out.push_back(names[0] + ";" + names[1] + "\n" + std::string(file) + ";" + head + names[2] + ";");
            if (groupLang == static_cast<int>(kLangNeutral)) neutralEmitted = true;
        }
        for (std::string& n : names) n.clear();
    };
    for (unsigned i = 0; i < count; ++i) {
        if (!table.Has(6 + static_cast<std::size_t>(i) * 12, 12)) break;
        const std::uint8_t* rec = table.data + 6 + i * 12;
        const unsigned platform = U16(rec), lang = U16(rec + 4), id = U16(rec + 6);
        const std::size_t length = U16(rec + 8), offset = U16(rec + 10);
        // A group is a run of records with the same language id, whatever their platform. This
        // runs before the filters below, so a skipped language also ends a group, and
        // neutralEmitted is up to date when the English test reads it.
        if (static_cast<int>(lang) != groupLang) {
            emit();
            groupLang = static_cast<int>(lang);
        }
        if (lang != kLangNeutral && lang != kLangEnglishUs && lang != defaultLang) continue;
        // English repeats the neutral names, so it only counts when no neutral entry has been
        // written for this face.
        if (lang == kLangEnglishUs && neutralEmitted) continue;
        const int slot = id == 1 ? 0 : id == 2 ? 1 : id == 6 ? 2 : -1;
        if (slot < 0) continue;
        if (platform != 0 && platform != 1 && platform != 3) continue;
        const std::size_t at = static_cast<std::size_t>(strings) + offset;
        // Only the first byte is tested: a neutral Macintosh name starting at 0x80 or above is
        // passed over, while "Caf" followed by 0xB1 is kept.
        if (platform == 1 && lang == kLangNeutral && table.Has(at, 1) && table.data[at] >= 0x80) continue;
        std::string text = NameText(table, at, length, platform);
        // Fields are split at semicolons and the line feed.
        for (char& c : text)
            if (c == ';' || c == '\n') c = ' ';
        // Within a group a later record replaces an earlier one, but an empty text never wipes a
        // name already found.
        if (!text.empty()) names[slot] = text;
    }
    // The last group has no following record to close it.
    emit();
}

}  // namespace

void ParseFontFaces(const std::uint8_t* data, std::size_t size, std::string_view file,
                    unsigned defaultLangId, std::vector<std::string>& out) {
    const Bytes b{data, size};
    if (!b.Has(0, 12)) return;
    if (std::memcmp(data, "ttcf", 4) == 0) {
        const std::uint32_t faces = U32(data + 8);
        // The offset array is checked as a whole before the loop reads from it.
        if (!b.Has(12, static_cast<std::size_t>(faces) * 4)) return;
        for (std::uint32_t i = 0; i < faces; ++i) {
            const std::size_t base = U32(data + 12 + i * 4);
            if (!b.Has(base, 12)) break;
            const std::uint32_t version = U32(data + base);
            // Leaving the loop keeps the entries of the faces before this one.
            if (version != 0x00010000 && version != 0x4F54544F) break;
            ParseFace(b, base, file, static_cast<int>(i), defaultLangId, out);
        }
        return;
    }
    const std::uint32_t version = U32(data);
    if (version != 0x00010000 && version != 0x4F54544F && std::memcmp(data, "true", 4) != 0) return;
    ParseFace(b, 0, file, 0, defaultLangId, out);
}

void CSFontFaceToPath::BuildFromFiles(const std::vector<std::string>& files) {
    m_Entries.clear();
    for (const std::string& utf8 : files) {
        // Mapped, not read: the names lie in a few small tables, and the outlines of the
        // installed CJK collections (tens of megabytes each) are never touched.
        const std::string path = platform::text::Utf8ToCp932(utf8);
        // The mapping lasts for one pass of the loop; the entries own copies of their text and do
        // not depend on it.
        platform::files::MappedFile file;
        if (!file.Open(path, false)) continue;
        const std::optional<std::uint64_t> size = file.FileSize();
        if (!size || *size == 0) continue;
        const std::uint8_t* data = file.Map(*size);
        if (data == nullptr) continue;
        ParseFontFaces(data, static_cast<std::size_t>(*size), path, CQoLocaleHelper::GetDefaultLCID(), m_Entries);
    }
    // Files given explicitly count as a finished build, so Build keeps them until Invalidate is
    // called.
    m_bToBuild = false;
}

int CSFontFaceToPath::Build() {
    if (m_bToBuild) BuildFromFiles(platform::fonts::FontFiles());
    return GetCount();
}

// The fields are views into m_Entries, valid until the entries change or the next Split. Missing
// fields are padded with empty views, so callers may index 0 to 5 without a size check.
bool CSFontFaceToPath::Split(int index) {
    if (index < 0 || index >= GetCount()) return false;
    std::string_view e = m_Entries[static_cast<std::size_t>(index)];
    m_Fields.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i < e.size(); ++i) {
        if (e[i] == ';' || e[i] == '\n') {
            m_Fields.push_back(e.substr(start, i - start));
            start = i + 1;
        }
    }
    while (m_Fields.size() < 6) m_Fields.emplace_back();
    return true;
}

int CSFontFaceToPath::FindFace(const char* face, unsigned want, unsigned mask) {
    if (face == nullptr) return -1;
    Build();
    for (int i = 0; i < GetCount(); ++i) {
        Split(i);
        if (platform::text::CompareIgnoreAsciiCase(m_Fields[0], face) != 0) continue;
        const unsigned flags = m_Fields[3].empty() ? kFaceFlagRegular
                                                   : static_cast<unsigned>(std::strtoul(std::string(m_Fields[3]).c_str(), nullptr, 16));
        // Only bits under mask are compared. Want 0x20 with mask 0x21 accepts flags 0440 plus bold
        // (0460) but not 0021, whose italic bit differs.
        if ((flags & mask) == (want & mask)) return i;
    }
    return -1;
}

// Each step relaxes the original mask, not the previous one, so the second retry still asks for
// bold. For bold italic (0x21) with only a 0020 face present, mask 0x01 fails on italic and mask
// 0x20 then finds it.
int CSFontFaceToPath::FindFaceStyle(const char* face, unsigned want, unsigned mask) {
    int found = FindFace(face, want, mask);
    if (found < 0 && (mask & kFaceFlagBold) != 0) found = FindFace(face, want, mask & ~kFaceFlagBold);
    if (found < 0 && (mask & kFaceFlagItalic) != 0) found = FindFace(face, want, mask & ~kFaceFlagItalic);
    if (found < 0 && (mask & (kFaceFlagBold | kFaceFlagItalic)) != 0)
        found = FindFace(face, kFaceFlagRegular, kFaceFlagRegular);
    if (found < 0) found = FindFace(face, 0, 0);
    return found;
}

// Negative results are errors, so callers can tell them from face number 0. A null path asks for
// the face number alone.
int CSFontFaceToPath::GetFontFile(int index, std::string* path) {
    if (!Split(index)) return -9;
    if (m_Fields[2].empty()) return -1;
    if (path != nullptr) {
        std::string file(m_Fields[2]);
        // A bare file name lies in the first fonts folder.
        if (file.find('/') == std::string::npos && file.find('\\') == std::string::npos) {
            const std::vector<std::string> folders = platform::fonts::FontFolders();
            if (!folders.empty()) file = folders.front() + "/" + file;
        }
        *path = file;
    }
    return std::atoi(std::string(m_Fields[4]).c_str());
}

int CSFontFaceToPath::GetFontPath(int index, char* buffer) {
    std::string path;
    const int face = GetFontFile(index, &path);
    if (face < 0) return face;
    if (buffer != nullptr) {
        // At most 259 bytes leave room for the terminator in 260. On an error the buffer is left
        // untouched.
        const std::size_t n = std::min<std::size_t>(path.size(), 259);
        std::memcpy(buffer, path.data(), n);
        buffer[n] = '\0';
    }
    return face;
}

int CSFontFaceToPath::GetFamily(int index, std::string* text) {
    if (!Split(index) || m_Fields[0].empty()) return -1;
    if (text != nullptr) *text = std::string(m_Fields[0]);
    // The length is in CP932 bytes, not characters.
    return static_cast<int>(m_Fields[0].size());
}

int CSFontFaceToPath::GetPostScriptName(int index, std::string* text) {
    if (!Split(index) || m_Fields[5].empty()) return -1;
    if (text != nullptr) *text = std::string(m_Fields[5]);
    return static_cast<int>(m_Fields[5].size());
}

unsigned CSFontFaceToPath::GetStyleFlags(int index) {
    if (!Split(index) || m_Fields[3].empty()) return 0;
    // The view is copied into a string because strtoul needs a terminator, which a field in the
    // middle of an entry lacks. The text is hexadecimal: "0440" gives 0x440. A result of 0 can
    // also mean a bad index.
    return static_cast<unsigned>(std::strtoul(std::string(m_Fields[3]).c_str(), nullptr, 16));
}
