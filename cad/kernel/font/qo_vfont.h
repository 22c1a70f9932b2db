// CQoVFont: the kernel's text into glyph elements. This part holds the process-wide
// mapping of the built-in stroke font: the file beside the kernel library named as the
// library with the extension ".vfd", mapped read-only once and shared by every CQoVFont
// through a reference count.
#pragma once

#include <string>

#include "cad/kernel/font/qo_vfont_format.h"
#include "platform/mfc/object.h"

class CQoVFont : public CObject {
    VT_DECLARE_DYNAMIC(CQoVFont)

public:
    // Takes a reference to the built-in font; without the font the object holds none.
    CQoVFont();
    ~CQoVFont() override;
    CQoVFont(const CQoVFont&) = delete;
    CQoVFont& operator=(const CQoVFont&) = delete;

    // 1 with a reference taken (the font mapped on the first one), 0 when the file is
    // missing or too short for its sections.
    static int Mapping();
    // Releases one reference; the last one unmaps the file.
    static void UnMapping();
    // The built-in font's sections while it is mapped, else null.
    static const VfdSections* RefBuiltIn();
    // The file Mapping opens: the kernel library's path up to its last "." plus ".vfd".
    static std::string BuiltInPath();
    // For tests: the file the next first Mapping opens (null or empty: the built-in path).
    static void SetBuiltInPath(const char* path);

private:
    int m_bMapped = 0;
};
