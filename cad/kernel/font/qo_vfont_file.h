// CQoVFontFile: the editable form of a ".vfd" stroke font. Load copies the file into a
// growable memory image (a legacy file gains a header in front), GetData decodes a glyph
// into elements in font units, SetData replaces an existing glyph from elements and Save
// writes the image back. The drawing path reads the built-in font through CQoVFont and
// never uses this class.
//
// Failures return 0 with the object unchanged.
#pragma once

#include <cstdint>
#include <string>

#include "cad/kernel/font/qo_vfont_format.h"
#include "cad/kernel/util/virtual_mem.h"

class CQoElemArray;

class CQoVFontFile : public CQoVirtualMem {
    VT_DECLARE_DYNCREATE(CQoVFontFile)

public:
    CQoVFontFile() = default;
    CQoVFontFile(const CQoVFontFile&) = delete;
    // Copies the memory image and the path; the section views point into this copy.
    CQoVFontFile& operator=(const CQoVFontFile& other);

    // 1 loaded; 0 when the file cannot be read, its sections do not fit it, or memory
    // cannot be had.
    int Load(const char* path);
    // Writes the image (null: to the path of the last Load). 1 written, 0 otherwise.
    int Save(const char* path = nullptr);
    // 1 with the glyph's elements (lines as polylines, arcs, full circles) in font units;
    // 0 without glyph.
    int GetData(unsigned short code, CQoElemArray* elements) const;
    // Replaces an existing glyph by the elements (lines, arcs, polylines; other kinds are
    // skipped). 0 when the entry has no glyph, or a coordinate, radius, angle or the
    // record does not fit the format's fields.
    int SetData(unsigned short code, const CQoElemArray* elements);

    const std::string& GetFilePath() const { return m_strFile; }
    const VfdSections& GetSections() const { return m_sections; }

private:
    void Refresh();
    // The entry of a code with a valid record; false otherwise.
    bool Locate(unsigned short code, int* entry, VFDINDEX* e, std::size_t* at, int* words) const;

    std::string m_strFile;
    VfdSections m_sections;
};
