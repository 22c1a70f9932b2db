// CQoVFont: one text (a string with placement and character metrics) into laid-out runs
// and glyph elements. The layout splits the text into runs of characters on lines, with
// the inline escapes: ESC _ a line below, ESC ~ a line above, ESC [ ... ESC ] a nested
// group at reduced size, ESC @ and ESC ^ the diameter and plus-minus signs, and in UTF-16
// texts the GD&T symbols (0xE041-0xE0FE) and frame separators (0xE0FF). Runs are anchored
// at the base point, aligned per line and rotated by the baseline angle.
//
// Stroke-font texts (no face name) get their glyphs from the built-in font: the file beside
// the kernel library named as the library with the extension ".vfd", mapped read-only once
// and shared by every CQoVFont through a reference count.
//
// User-interface thread only: the built-in mapping is process-wide without locks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/elem/dt_elem.h"
#include "cad/kernel/font/qo_vfont_format.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/object.h"

class CDtPolyLine;

class CQoVFont : public CObject {
    VT_DECLARE_DYNAMIC(CQoVFont)

public:
    // Flags of VfParam.
    static constexpr std::uint32_t kNormalWidth = 0x1;
    static constexpr std::uint32_t kFixedPitch = 0x2;
    static constexpr std::uint32_t kHalfNest = 0x4;
    static constexpr std::uint32_t kNormalSpace = 0x8;
    static constexpr std::uint32_t kFitted = 0x10;
    static constexpr std::uint32_t kVertical = 0x20;
    static constexpr std::uint32_t kLayoutOnly = 0x100;
    static constexpr std::uint32_t kMirrored = 0x1000;
    static constexpr std::uint32_t kRefAngle = 0x2000;
    static constexpr std::uint32_t kOutlines = 0x4000;
    // The element kind of a glyph outline's cubic Bezier control polygon, which only the
    // font's elements take: a polyline head (start, then three points per piece) whose
    // points run on in kDtElemPolyLineNext elements.
    static constexpr int kBezierHead = 8;
    // Style of VfParam.
    static constexpr std::uint32_t kBold = 0x1;
    static constexpr std::uint32_t kItalic = 0x2;
    static constexpr std::uint32_t kUnderline = 0x4;
    static constexpr std::uint32_t kStrikeOut = 0x8;
    static constexpr std::uint32_t kVerticalFont = 0x40;
    static constexpr std::uint32_t kVariablePitch = 0x80;
    // Run flags of VlData.
    static constexpr std::uint32_t kRunClass = 0xF;
    static constexpr std::uint32_t kRunSpecial = 0x10;
    static constexpr std::uint32_t kRunNested = 0x20;
    static constexpr std::uint32_t kRunHalfSpace = 0x100;
    static constexpr std::uint32_t kRunFullSpace = 0x200;
    static constexpr std::uint32_t kRunWide = 0x1000;
    static constexpr std::uint32_t kRunGdt = 0x2000;
    static constexpr std::uint32_t kRunLineEnd = 0x4000;
    static constexpr std::uint32_t kRunNoFont = 0x80000000u;

    // The parameters of one text; the caller owns it and its strings.
    struct VT_PACKED VfParam {
        HDC hDC;
        std::uint32_t Flags;
        std::uint32_t Style;
        DPoint Base;
        double Width;
        double Height;
        double Slant;
        double Slope;
        double Space;
        double LineSpace;
        std::int32_t Hbase;
        std::int32_t Vbase;
        std::int16_t Hline;
        const char* FaceName;
        // Shift-JIS (or the code page), ending with a zero byte; or UTF-16 behind the bytes
        // 0xFF 0xFE, ending with a 16-bit zero.
        const char* String;
        std::uint32_t CodePage;
        std::uint8_t CharSet;
        double RefAngle;
    };

    // One run of characters on one line (268 bytes with 32-bit pointers).
    struct VT_PACKED VlData {
        std::int32_t nLine;
        std::int32_t nSubLine;
        std::int32_t nLevel;
        std::uint32_t Flags;
        DPoint Pos;
        double Width;
        double Height;
        double Space;
        double LineSpace;
        double dAdvance;
        const char* pText;
        std::int32_t nUnits;
        std::int32_t nChars;
        DPoint ptCell[4];
        DPoint ptInk[4];
        DPoint ptOrigin;
        std::int32_t nTextAlign;
        double dExtra;
        std::int32_t nElem;
        DtElement* pElem;
        HFONT hFont;
        std::int32_t nFrameFrom;
        std::uint8_t Reserved[12];
    };

    struct VFLOGFONT {
        LOGFONTA LogFont;
        HFONT hFont;
    };

    // Takes a reference to the built-in font; without the font the object holds none.
    CQoVFont();
    CQoVFont(const CQoVFont& other);
    ~CQoVFont() override;
    // Takes over the parameters, derived values, runs, glyph elements and the cached
    // LOGFONTs; the fonts are made anew, so that each object deletes only its own.
    CQoVFont& operator=(const CQoVFont& other);

    // Lays out the text and makes its glyphs; 1 when runs or glyph elements were made.
    // scale: the device scale of TrueType sizes (0: 64 / max(Width, Height)). With
    // outlines 0 TrueType texts get layout and fonts only; stroke texts always get glyphs.
    virtual int MakeData(const VfParam* param, double scale, int outlines);

    int GetVlCount() const { return static_cast<int>(m_runs.size()); }
    int GetVlData(int index, VlData* out) const;
    const VlData* RefVlData() const { return m_runs.empty() ? nullptr : m_runs.data(); }
    int GetVfCount() const { return static_cast<int>(m_elems.size()); }
    int GetVfData(int index, DtElement* out) const;
    const DtElement* RefVfData() const { return m_elems.empty() ? nullptr : m_elems.data(); }
    double GetScale() const { return m_dScale; }
    // The origin of the last placed character.
    DPoint GetBasePoint() const { return m_ptOrigin; }

    // The corners GetArea gives after MakeData of parameters that ask for kLayoutOnly. A
    // stroke-font text on one line, without escapes, is measured without keeping runs;
    // any other text is laid out in full. 0 when the text has no runs.
    int MakeArea(const VfParam* param, double scale, DPoint corners[4]);

    // The text area before rotation, with the baseline angle.
    int GetArea(DRect* area, double* angle) const;
    // The four corners of the area rotated about Base.
    int GetArea(DPoint corners[4]) const;
    // An estimate without layout, rotated and moved to Base.
    static int GetArea(const VfParam* param, DPoint corners[4]);

    int GetLineCount() const;
    // The union of the run cells of the line (-1: all); with margin the LineSpace at the
    // anchored edge is included for line -1. 0 when no run matches.
    int GetLineArea(int line, DRect* area, int withMargin) const;
    int GetLineArea(int line, DPoint corners[4], int withMargin) const;
    int GetLineSize(int line, DPoint* size) const;
    // 1 when the point lies in a run cell (distance 0); else the distance to the nearest.
    int PtInRect(const DPoint* point, double* distance) const;

    // 1 when an installed family of the face (first 32 bytes) and charset (0: the current
    // code page's) exists; its first match is returned.
    static int GetLogFont(const char* face, LOGFONTA* font, int charset);

    // A polyline from its head at *index (kDtElemPolyLineFirst or kBezierHead); *index
    // moves past it.
    static int GetVfDataPolyLine(const DtElement* elements, int* index, CDtPolyLine* out);

    // The built-in stroke font: a reference (the font mapped on the first one); 0 when the
    // file is missing or too short for its sections.
    static int Mapping();
    // Releases one reference; the last one unmaps the file.
    static void UnMapping();
    // The built-in font's sections while mapped, else null.
    static const VfdSections* RefBuiltIn();
    // Which mapping of the built-in font is current: it changes whenever a file is mapped.
    static unsigned BuiltInMapping();
    // The file Mapping opens: the kernel library's path up to its last "." plus ".vfd".
    static std::string BuiltInPath();
    // For tests: the file a first Mapping opens (null or empty: the built-in path).
    static void SetBuiltInPath(const char* path);

protected:
    struct Cursor;
    // The code page of a narrow text's bytes: the parameters', else the current one.
    static int TextCodePage(const VfParam& p);
    // A run's characters: its 16-bit units, or its bytes read in the code page; with the
    // bytes (units) each one was read from.
    static std::u16string RunChars(const VlData& run, int codePage, std::vector<std::uint8_t>* lengths = nullptr);
    void ModifyParameter(const VfParam* param, double scale);
    DPoint Analyze(Cursor& c, int line, int* subline, int level, DPoint pos, double k);
    void AnalyzeAddVlData(VlData& run, bool lastOfLine);
    void ModifyRect();
    // Rotates p about Base by the baseline angle (inline: every corner of every run).
    void Turn(DPoint* p) const {
        if (m_pParam->Slope == 0.0) return;
        const DPoint& b = m_pParam->Base;
        const double dx = p->x - b.x, dy = p->y - b.y;
        p->x = b.x + dx * m_dCos - dy * m_dSin;
        p->y = b.y + dx * m_dSin + dy * m_dCos;
    }
    // The corners of m_rcArea, rotated about Base.
    void AreaCorners(DPoint corners[4]) const;
    // MakeArea's measure of a text that needs no runs: its result, or -1 for a text that
    // needs the full layout (nothing changed then).
    int MeasureOneLine(const VfParam* param, double scale, DPoint corners[4]);
    int FindFont(const LOGFONTA& lf);
    void ClearFonts();
    // Glyph generation after the layout.
    int MakeGlyphs(int outlines);
    void SetElemPointers();
    int CharToVfData(unsigned short code, const VlData& run);
    void Translate(DPoint* p) const;
    void AddVfDataLine(const DPoint& a, const DPoint& b);
    void AddVfDataArc(const DtArc& arc);
    void AddVfDataPolyLine(const DPoint* points, int count, std::uint16_t condition, int kind);
    // TrueType runs: the run's font from the cache, and its measured advance.
    void MakeTrueTypeRun(VlData& run);
    // The last run, a fitted proportional one, as one run per character, each advancing by
    // its measure (in figure units) times ratio and the spacing.
    // A UTF-16 text (behind the mark FF FE) holding a GD&T symbol U+E042..U+E06F.
    static bool HoldsGdtSymbols(const char* text);
    void SplitProportionalRun(double ratio, const std::function<double(int from, int count)>& measure);
    // TrueType glyphs: each character through a GDI path into closed polylines, in text
    // coordinates times the scale. 0 when a path cannot be read.
    int MakeTrueTypeGlyphs();
    void MakePolyLine(const POINT* points, const BYTE* types, int count);
    // Outline mode: one character's GGO_BEZIER records as cubic control polygons, offset
    // by the origin (device units, y down).
    void OutlineRun(HDC dc, const VlData& run, double ox, double oy);
    void TTAnalizeTTPolygon(const unsigned char* data, DWORD size, double ox, double oy);

    const VfParam* m_pParam = nullptr;
    // The caller's parameters with the fitted flag, for a text that asks for it itself.
    VfParam m_fittedParam{};
    double m_dScale = 0.0;
    DRect m_rcArea{};
    DPoint m_ptOrigin{};
    double m_dCellX = 1.0;
    double m_dCellY = 1.0;
    double m_dRunX = 1.0;
    double m_dRunY = 1.0;
    double m_dSin = 0.0;
    double m_dCos = 1.0;
    double m_dSlant = 1.0;
    std::vector<VlData> m_runs;
    std::vector<DtElement> m_elems;
    std::vector<VFLOGFONT> m_fonts;
    int m_nIgnoredGroups = 0;

private:
    int m_bMapped = 0;
};

static_assert(sizeof(void*) != 8 || sizeof(CQoVFont::VlData) == 268 + 3 * 4);
static_assert(offsetof(CQoVFont::VlData, pText) == 72 && offsetof(CQoVFont::VlData, ptCell) == 88);
