/*
 * Turns lines of coded text into elements of a figure, leaving the recognition and drawing of
 * single elements to overrides. InitLoad clears the target sheet and prepares layers, sheets, pens
 * and palette; it also empties the line list, so lines must be read after it. Draw then walks the
 * list in order, while DrawGData follows groups of line numbers, and both send each line through
 * DrawData, which passes the kind from GetDataType to DrawInvalidElem. These steps share the sheet
 * number, the zoom, and the palette with its table of used slots.
 */
#include "cad/converters/front/import_base.h"

#include <cfenv>
#include <cstring>
#include <fstream>
#include <string>

#include "cad/converters/front/trevane_strings.h"
#include "cad/convkernel/base/string_helpers.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/drawing/zucv_fig_int.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/converters/records/zucv_node_rec.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "platform/files/files.h"
#include "platform/mfc/exceptions.h"
#include "platform/win/system/sys_colors.h"

VT_IMPLEMENT_DYNCREATE(CZuCvBaseConverter, CQoConverter)

void TrevaneResetFloatingPoint() {
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(FE_TONEAREST);
}

CZuCvBaseConverter::CZuCvBaseConverter() { Construct(); }

CZuCvBaseConverter::~CZuCvBaseConverter() { Destruct(); }

// Virtual calls made during construction resolve to this class, so a subclass's InitLoad is not
// reached from here. A real load has to call InitLoad again once SetFig has supplied the figure.
void CZuCvBaseConverter::Construct() {
    m_nOption = iRkzOptionNone;
    m_Zoom = {1.0, 1.0};
    m_nReverse1 = 0;
    m_pOwned = nullptr;
    m_nReverse2 = 1;
    InitLoad();
}

void CZuCvBaseConverter::Destruct() {
    delete m_pOwned;
    // Cleared so that a second call deletes nothing.
    m_pOwned = nullptr;
}

CZuCvFig* CZuCvBaseConverter::ZuCvFigure() { return ZuCvFig(GetFig()); }

int CZuCvBaseConverter::SetOption(iRkzOption option) {
    m_nOption = option;
    return 1;
}

int CZuCvBaseConverter::SetZoom(const DPoint* zoom) {
    if (zoom == nullptr) return 0;
    m_Zoom = *zoom;
    return 1;
}

int CZuCvBaseConverter::SetZoom(platform::win::POINT* scale) {
    // A zero member would give an infinite zoom.
    if (scale == nullptr || scale->x == 0 || scale->y == 0) return 0;
    // The zoom is the reciprocal of the scale: a scale of 4 by 10 gives 0.25 by 0.1. A refused
    // scale returns before this point and leaves the earlier zoom in force.
    m_nScaleX = static_cast<std::int32_t>(scale->x);
    m_nScaleY = static_cast<std::int32_t>(scale->y);
    const DPoint zoom{1.0 / static_cast<double>(scale->x), 1.0 / static_cast<double>(scale->y)};
    SetZoom(&zoom);
    return 1;
}

void CZuCvBaseConverter::SetBWColorRevers(int flags) {
    m_nReverse1 = flags & 1;
    // The bit keeps its place, so flags of 3 store 1 in the first member and 2 here. Test this
    // member for nonzero, not for 1.
    m_nReverse2 = flags & 2;
}

int CZuCvBaseConverter::ForZuCad300Convert(const char* /*path*/, void* /*data*/) { return 0; }

int CZuCvBaseConverter::GetDtbNo() {
    CZuCvFig* fig = ZuCvFigure();
    if (fig == nullptr) return -1;
    CZuCvSheet* sheet = ZuCvSheetCtrl(fig)->GetSheet(m_nSheetNo);
    return sheet != nullptr ? sheet->GetDtbNo() : -1;
}

CString CZuCvBaseConverter::GetSLString(CStringList* list, int index) {
    // A bad index gives an empty string, not an error, so the drawers must cope with empty lines.
    if (list == nullptr || index < 0 || index >= list->GetCount()) return CString();
    POSITION pos = list->FindIndex(index);
    return pos != nullptr ? list->GetAt(pos) : CString();
}

int CZuCvBaseConverter::ReadTextLines(const char* path, CStringList& lines) {
    if (path == nullptr) return 0;
    std::ifstream in(platform::files::NativePath(path), std::ios::binary);
    if (!in) return 0;
    for (std::string line; std::getline(in, line);) {
        // The file is opened in binary mode, so the carriage return of a CR LF ending is still
        // there. Empty lines are kept, because the groups of DrawGData address lines by their
        // position.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.AddTail(CString(line.c_str()));
    }
    return 1;
}

int CZuCvBaseConverter::LoadFile(CQoFig* fig, CString path) {
    if (fig == nullptr) return 0;
    return GetZuCvFigManager().DoLoad(path, fig, nullptr, nullptr, 1, 0);
}

bool CZuCvBaseConverter::Has128(const char* text, int pos) {
    if (text == nullptr || pos < 0) return false;
    // The scan starts at the first character, so it stops at the terminator even when pos lies
    // beyond the end. A pos of 3 needs at least 8 characters.
    for (int i = 0; i < pos + 5; ++i)
        if (text[i] == '\0') return false;
    return true;
}

int CZuCvBaseConverter::Num(const char* line, int pos) { return nFrom128(CString(line), pos); }

int CZuCvBaseConverter::Dec(const char* line, int pos, int count) {
    // A field may end exactly at the end of the line: with 7 characters, pos 4 and count 3 is
    // read, while pos 5 and count 3 throws. DrawData catches the exception.
    if (line == nullptr || pos < 0 || pos + count > static_cast<int>(std::strlen(line))) throw CInvalidArgException();
    return StrToIntA(CString(line).Mid(pos, count), 10);
}

int CZuCvBaseConverter::Hex(const char* line, int pos, int count) {
    if (line == nullptr || pos < 0 || pos + count > static_cast<int>(std::strlen(line))) throw CInvalidArgException();
    return StrToIntA(CString(line).Mid(pos, count), 16);
}

double CZuCvBaseConverter::dFrom128X(const char* text, int pos) const { return dFrom128(text, pos) * m_Zoom.x; }

double CZuCvBaseConverter::dFrom128Y(const char* text, int pos) const {
    // Flips the vertical axis before scaling, so the area must be in the file's own units. With a
    // height of 300, a value of 100 and a zoom of 0.5 the result is 100.
    return (m_Area.Height() - dFrom128(text, pos)) * m_Zoom.y;
}

int CZuCvBaseConverter::GetArrowStyle(int bits, int form) {
    static constexpr int kPlain[4] = {0, 2, 3, 1};
    static constexpr int kFormed[4] = {0, 16, 17, 8};
    // Only the low two bits select the style, so the index stays within the tables. Bits of 2 give
    // 3 from the plain table and 17 from the other one.
    return form != 0 ? kFormed[bits & 3] : kPlain[bits & 3];
}

int CZuCvBaseConverter::GetLineStyleNo(int kind) {
    switch (kind) {
        case 2: return 1;
        case 3: return 2;
        case 4: return 3;
        case 5: return 4;
        // Style 5 is skipped: kind 5 gives 4, but kind 6 gives 6.
        case 6: return 6;
        default: return 0;
    }
}

int CZuCvBaseConverter::GetPointStyleFromZuCad(int kind) {
    // Kinds 8 to 13 repeat styles 18 to 23, so a style cannot be traced back to a single kind.
    // Kind 14 and above, like negative ones, give -1.
    static constexpr int kStyles[14] = {19, 20, 23, 18, 21, 22, 24, 17, 18, 19, 20, 21, 22, 23};
    return kind >= 0 && kind < 14 ? kStyles[kind] : -1;
}

int CZuCvBaseConverter::GetPointStyleFromQo(int style) { return CZuCvCadUtils::GetQoToCorlattPointStyle(style); }

int CZuCvBaseConverter::GetQoFillStyle(int kind) { return CZuCvCadUtils::GetExCvToQoFillStyle(kind); }

int CZuCvBaseConverter::SetDefaultFontStyle(CQoFontStyle& style) {
    style.SetTwice(1);
    style.SetDetailed(1);
    return 1;
}

int CZuCvBaseConverter::FindPalletteIndex(const std::uint32_t* palette, std::uint32_t colour, int* index) {
    // The palette must hold 256 entries. The lowest match wins, and index is left untouched when
    // there is none.
    for (int i = 0; i < 256; ++i) {
        if (palette[i] == colour) {
            *index = i;
            return 1;
        }
    }
    return 0;
}

int CZuCvBaseConverter::GetPalleteIndex(std::uint32_t colour, int add) {
    int index = -1;
    std::uint32_t palette[256];
    std::memcpy(palette, m_ColorInfo.Palette, sizeof palette);
    if (FindPalletteIndex(palette, colour, &index) != 0) return index;
    if (add == 0) return -1;
    // The first 16 slots are reserved by InitLoad, so new colours start at 16. When no slot is
    // free the result is -1.
    for (int i = 16; i < 256; ++i) {
        if (m_bColorUsed[i] != 0) continue;
        m_ColorInfo.Palette[i] = colour;
        // The figure has to receive the changed table too, or elements would refer to a slot it
        // does not know.
        if (GetFig() != nullptr) GetFig()->GetFigInt()->SetColorInfo(&m_ColorInfo);
        m_bColorUsed[i] = 1;
        return i;
    }
    return -1;
}

int CZuCvBaseConverter::TranslateElemColorNo(int colour) {
    std::uint32_t rgb = static_cast<std::uint32_t>(colour);
    // A negative value carries a system colour index in its low 31 bits: 0x80000005 asks for
    // system colour 5.
    if (colour < 0) rgb = platform::win::GetSysColor(static_cast<int>(rgb & 0x7FFFFFFFu));
    else if (rgb == 0x1FFFFFFFu) rgb = 0xFFFFFFu;
    // Colour numbers are palette indexes plus one, so a failed lookup of -1 becomes 0.
    const int n = GetPalleteIndex(rgb, 1) + 1;
    const int black = GetBlackNo(GetFig()) + 1;
    const int white = GetWhiteNo(GetFig()) + 1;
    // Black and white trade places: if black is number 1 and white is number 8, 1 becomes 8 and 8
    // becomes 1.
    if (n == black) return white;
    if (n == white) return black;
    return n;
}

int CZuCvBaseConverter::GetDataType(const char* /*line*/, int /*index*/) { return -1; }

int CZuCvBaseConverter::DrawInvalidElem(const char* /*line*/, int /*index*/, int /*kind*/, int* /*error*/) {
    return -1;
}

int CZuCvBaseConverter::DrawData(const char* line, int index, int* error) {
    // A field past the end of a cut line rejects that line alone; the load goes on.
    try {
        return DrawInvalidElem(line, index, GetDataType(line, index), error);
    } catch (const CInvalidArgException&) {
        return -1;
    }
}

int CZuCvBaseConverter::Draw() {
    int error = 0;
    for (int i = 0; i < m_Lines.GetCount(); ++i) {
        const CString line = GetSLString(&m_Lines, i);
        const int used = DrawData(line, i, &error);
        if (error != 0) return -1;
        if (used > 0) i += used;
    }
    return 1;
}

int CZuCvBaseConverter::DrawGData(CStringList& groups) {
    CZuCvFig* fig = ZuCvFigure();
    if (fig == nullptr) return 0;
    CZuCvDtbCtrl* db = fig->GetZuCvDtbCtrl();
    int error = 0;
    for (POSITION pos = groups.GetHeadPosition(); pos != nullptr && error == 0;) {
        const CString group = groups.GetNext(pos);
        // A group is a run of four-digit hexadecimal line numbers counted from 1. The text
        // 0001000A gives n = 2 and the list positions 0 and 9; a remainder shorter than four
        // characters is dropped.
        const int n = group.GetLength() / 4;
        int node = -1;
        // Only a group of two or more lines gets a node around it; a single line is drawn
        // directly.
        if (n > 1) {
            CZuCvGrpNodeRec rec;
            rec.InitZuCvRecord();
            rec.SetDtGroupNode(TrevaneString(10307));
            rec.SetSheetNo(m_nSheetNo);
            const long r = db->Write(rec);
            node = db->NodeBegin(GetDtbNo(), static_cast<std::uint32_t>(r));
        }
        for (int k = 0; k < n; ++k) {
            const int lineNo = StrToIntA(group.Mid(4 * k, 4), 16) - 1;
            DrawData(GetSLString(&m_Lines, lineNo), lineNo, &error);
            if (error != 0) break;
        }
        // An error leaves only the inner loop, so a node that was begun is still ended before the
        // outer loop stops.
        if (n > 1) db->NodeEnd(GetDtbNo(), node);
    }
    return error == 0 ? 1 : 0;
}

int CZuCvBaseConverter::InitLoad() {
    TrevaneResetFloatingPoint();
    CZuCvFig* fig = ZuCvFigure();
    if (fig == nullptr) return 0;
    m_Lines.RemoveAll();
    InitDtbLoad();
    InitFigInt();
    InitSheetList();
    InitLayerList();
    InitColorList();
    InitFontList();
    InitPenList();
    fig->InitZuCvFig();
    // An installed template brings its own (possibly no) layers and sheets: the standard
    // layer and sheet are made again then, and initialised like the rest.
    if (fig->GetLayerCtrl()->GetLayer(GetGlobalStrCls()->GetZUCAD_STD_LAYNAME()) == nullptr) {
        InitLayerList();
        fig->GetZuCvLayerCtrl()->InitZuCvLayer(-1);
    }
    if (ZuCvSheetCtrl(fig)->GetSheet(GetGlobalStrCls()->GetZUCAD_STD_SHEETNAME()) == nullptr) InitSheetList();
    fig->GetZuCvFigInt()->ZuCvSetColorInfo();
    // Read back into the member because GetPalleteIndex searches and extends that copy.
    fig->GetFigInt()->GetColorInfo(&m_ColorInfo);
    // Moves each pen width up one place, from the top down so that no width is overwritten before
    // it is copied. Pens 0 and 10 then get fixed values, which replace what the shift left there.
    for (int k = 13; k >= 0; --k) m_ColorInfo.Pen[k + 1].PenWidth = m_ColorInfo.Pen[k].PenWidth;
    m_ColorInfo.Pen[0].PenWidth = 0.0f;
    m_ColorInfo.Pen[10].PenWidth = 2.4f;
    fig->GetFigInt()->SetColorInfo(&m_ColorInfo);
    fig->GetFigInt()->SetSaveColorInfo(&m_ColorInfo);
    m_bColorUsed.fill(0);
    for (int i = 0; i < 16; ++i) m_bColorUsed[i] = 1;
    return 1;
}

int CZuCvBaseConverter::InitSave() {
    TrevaneResetFloatingPoint();
    if (GetFig() == nullptr) return 0;
    m_Lines.RemoveAll();
    return 1;
}

void CZuCvBaseConverter::InitDtbLoad() {
    // This runs before InitSheetList, so the sheet number is still the initial 0 or the one from
    // the previous load. With no such sheet nothing is removed.
    const int dtbNo = GetDtbNo();
    if (dtbNo >= 0) GetFig()->GetDtbCtrl()->RemoveAll(dtbNo);
}

void CZuCvBaseConverter::InitLayerList() {
    CQoLayerCtrl* layers = GetFig()->GetLayerCtrl();
    layers->Remove(-1);
    layers->RemoveFilter(-1);
    CQoLayer layer;
    layer.SetName(GetGlobalStrCls()->GetZUCAD_STD_LAYNAME());
    layer.SetCondition(2);
    layer.SetPrint(1);
    const int index = layers->Add(layer, -1);
    // Without the standard layer the two filters are not added either.
    if (layers->GetAt(index) == nullptr) return;
    CQoFilter all;
    all.SetName(TrevaneString(10304));
    all.SetFilterString("*");
    layers->AddFilter(all);
    CQoFilter standard;
    standard.SetName(TrevaneString(10305));
    standard.SetFilterString(TrevaneString(10306));
    layers->AddFilter(standard);
}

void CZuCvBaseConverter::InitSheetList() {
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(GetFig());
    const char* name = GetGlobalStrCls()->GetZUCAD_STD_SHEETNAME();
    // An existing standard sheet is reused, so InitLoad can call this a second time without adding
    // another.
    CZuCvSheet* sheet = sheets->GetSheet(name);
    if (sheet == nullptr) sheet = sheets->GetSheet(sheets->Add(name));
    CZuCvSheet* paper = sheets->GetLayoutPaper();
    if (sheet == nullptr || paper == nullptr) return;
    // Drawing goes to the layout paper's sheet, not to the standard sheet looked up above. If
    // either is missing, the earlier numbers stay.
    m_nSheetNo = paper->GetSheetNo();
    m_nPartSheetNo = m_nSheetNo;
}
