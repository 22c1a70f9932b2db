// CSFontFaceToPath: an index of the installed TrueType faces, read once from the fonts'
// own "name" and "OS/2" tables, answering lookups by family name and style bits with the
// font file, the face number inside a collection and the names.
//
// The font files are those fontconfig lists (in place of the system's fonts key and
// fonts folder). One entry per face and name language:
//   family ";" subfamily "\n" file ";" flags ";" face ";" PostScript name ";"
// flags: "%04X" of fsSelection's low byte (0x01 italic, 0x20 bold, 0x40 regular), 0x400
// for a face that covers a CJK code page, and kFaceFlagCff for a face whose outlines are
// CFF (OpenType "OTTO"), which libharu cannot load. Names are CP932.
//
// One thread at a time: lookups share the object's work buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mfc/object.h"

inline constexpr unsigned kFaceFlagItalic = 0x01;
inline constexpr unsigned kFaceFlagBold = 0x20;
inline constexpr unsigned kFaceFlagRegular = 0x40;
inline constexpr unsigned kFaceFlagCjk = 0x400;
inline constexpr unsigned kFaceFlagCff = 0x1000;

// The entries of one font file's bytes, appended to out; `file` is written into each.
// `defaultLangId` is the system's default locale. Every offset and length is
// checked against the bytes; a damaged face ends the file's entries, nothing more.
void ParseFontFaces(const std::uint8_t* data, std::size_t size, std::string_view file,
                    unsigned defaultLangId, std::vector<std::string>& out);

class CSFontFaceToPath : public CObject {
public:
    CSFontFaceToPath() = default;

    // Builds the index when it is still to be built; the number of entries.
    int Build();
    // The next Build reads the fonts again.
    void Invalidate() { m_bToBuild = true; }
    int GetCount() const { return static_cast<int>(m_Entries.size()); }
    // The first entry whose family equals face (case-insensitive, by characters) and whose
    // flags agree with want under mask; -1 when none. Mask 0 takes the first of the family.
    int FindFace(const char* face, unsigned want, unsigned mask);
    // FindFace, then without bold, then without italic, then a regular face, then any.
    int FindFaceStyle(const char* face, unsigned want, unsigned mask);
    // -9 outside the index, -1 without a file; else the face number, the path filled.
    int GetFontFile(int index, std::string* path);
    // As GetFontFile into a buffer of 260 bytes (cut, never past it).
    int GetFontPath(int index, char* buffer);
    // The field's length with the field; -1 when there is no such entry or field.
    int GetFamily(int index, std::string* text);
    int GetPostScriptName(int index, std::string* text);
    unsigned GetStyleFlags(int index);

    // The index built from these files (UTF-8 paths) in place of the installed ones.
    void BuildFromFiles(const std::vector<std::string>& files);
    const std::vector<std::string>& Entries() const { return m_Entries; }

private:
    // The fields of an entry: family, subfamily, file, flags, face, PostScript name.
    bool Split(int index);

    bool m_bToBuild = true;
    std::vector<std::string> m_Entries;
    std::vector<std::string_view> m_Fields;
};
