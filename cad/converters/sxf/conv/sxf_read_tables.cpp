// The figure settings that SXF assumes, and the five table callbacks that turn the
// tables of a file into the figure's layers, palette, line styles, pens and font styles.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/procs/sxf_strings.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_dim_info.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/util/locale_helper.h"

namespace {

// Prepares a new figure with SXF's defaults and then lets the tables of a file change them.
// InitReadFigure has to run first, because it resets the palette and line styles that the
// callbacks overwrite. Each callback gets its SxfReadContext through the untyped user pointer,
// changes the figure, and where needed notes in the converter which figure number or name belongs
// to a file code. The lookups CodeToIndex, GetLineStyleNo and GetFontStyleNo then translate those
// codes for the feature readers.
struct PitchRow {
    // Also the index of the style's name in m_arrLineTypeName.
    int code;
    int style;  // the figure's style 0 to 5, or -1 for an added one
    // Used only for added styles: the number of the built-in style they are based on.
    int base;
    // Refers to an array that lives as long as the table, so a row must not be built from a
    // temporary list and kept.
    std::initializer_list<float> pitch;
};

// Pitches alternate dash and gap. For the added rows the base, and for the others the style,
// matches what the switch in GetLineStyleNo returns for the same code, so the two have to be
// changed together.
const PitchRow kLineStyles[] = {
    {1, 0, 0, {}},
    {2, 1, 0, {6, 1.5f}},
    {7, 2, 0, {0.25f, 1.5f}},
    {10, 3, 0, {6, 1.5f, 0.25f, 1.5f}},
    {12, 4, 0, {6, 1.5f, 0.25f, 1.5f, 0.25f, 1.5f}},
    {14, 5, 0, {6, 1.5f, 0.25f, 1.5f, 0.25f, 1.5f, 0.25f, 1.5f}},
    {3, -1, 1, {6, 6}},
    {4, -1, 3, {12, 1.5f, 0.25f, 1.5f}},
    {5, -1, 4, {12, 1.5f, 0.25f, 1.5f, 0.25f, 1.5f}},
    {6, -1, 5, {12, 1.5f, 0.25f, 1.5f, 0.25f, 1.5f, 0.25f, 1.5f}},
    {8, -1, 3, {12, 1.5f, 3.5f, 1.5f}},
    {9, -1, 4, {12, 1.5f, 3.5f, 1.5f, 3.5f, 1.5f}},
    {11, -1, 3, {6, 1.5f, 6, 1.5f, 0.25f, 1.5f}},
    {13, -1, 4, {6, 1.5f, 6, 1.5f, 0.25f, 1.5f, 0.25f, 1.5f}},
    {15, -1, 5, {6, 1.5f, 6, 1.5f, 0.25f, 1.5f, 0.25f, 1.5f, 0.25f, 1.5f}},
};

// Turns a flat list into dash and gap pairs: 6, 1.5, 0.25, 1.5 becomes (6, 1.5) and (0.25, 1.5)
// with Count 2.
LinePitch PitchOf(std::initializer_list<float> values) {
    LinePitch p{};
    int i = 0;
    // Sixteen values fill the eight pairs; anything after them is dropped.
    for (auto it = values.begin(); it != values.end() && i < 16; ++it, ++i) {
        if (i % 2 == 0)
            p.Pair[i / 2].Dash = *it;
        else
            p.Pair[i / 2].Gap = *it;
    }
    // Whole pairs only: a last dash without a gap is not counted.
    p.Count = static_cast<std::uint8_t>(i / 2);
    return p;
}

// Nothing is masked here, so each part must already be 0 to 255 or it spills into its neighbour.
constexpr std::uint32_t Rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b) << 16;
}


SxfReadContext* ContextOf(void* context) {
    return static_cast<SxfReadContext*>(context);
}

}  // namespace

// Replaces the whole palette, so it has to run before ReadUserColour or the file's colours are
// lost.
int CQoSfcConv::InitColorInfo(CQoFig* fig) {
    CQoFigInt* settings = fig->GetFigInt();
    settings->SetUsedPenAndColor(1);
    ColorInfo colors;
    // Reads the current settings first, because only part of the structure is changed before it is
    // written back.
    settings->GetColorInfo(&colors);
    // The first 16 entries get the predefined colours, and entries 16 to 255 are white until the
    // file or a background claims them.
    for (int i = 0; i < 256; ++i) colors.Palette[i] = i < 16 ? kSxfPredefinedColours[i] : Rgb(255, 255, 255);
    static const std::int16_t kPenIndex[16] = {2, 6, 7, 5, 3, 11, 12, 8, 9, 14, 2, 6, 7, 5, 3, 11};
    for (int i = 0; i < 16; ++i) {
        colors.Pen[i].PenIndex = kPenIndex[i];
        // Pens 0 to 8 belong to width codes 1 to 9; the other pens keep their width until
        // ReadLineWidth sets it.
        if (i < 9) colors.Pen[i].PenWidth = kSxfPredefinedWidths[i];
    }
    static const std::int16_t kSysPen[9] = {0, 10, 1, 4, 15, 5, 7, 8, 9};
    for (int i = 0; i < 16; ++i) {
        colors.SysPen[i].SysPenIndex = i < 9 ? kSysPen[i] : static_cast<std::int16_t>(-1);
        colors.SysPen[i].SysPenWidth = i == 4 ? 3.0f : 1.0f;
    }
    settings->SetColorInfo(&colors);
    // Marks the predefined colours as claimed, so that ReadBackground never overwrites one of
    // them.
    for (int i = 0; i < 16; ++i) m_anUserColorSet[i] = 1;
    return 1;
}

// Empties the cache of GetLineStyleNo. It must be called after any change to the styles or their
// names, or old numbers would still be handed out.
void CQoSfcConv::ForgetLineStyles() const {
    for (LineStyleSeen& seen : m_aLineStyleSeen) seen = {};
}

// Gives the figure its SXF starting state: colours, line styles, arrow size, and text and
// dimension defaults. The names in m_arrLineTypeName must be filled for codes 1 to 15 beforehand,
// as the styles are named from them.
int CQoSfcConv::InitReadFigure(CQoFig* fig) {
    ForgetLineStyles();
    InitColorInfo(fig);
    if (CQoLineStyleCtrl* styles = fig->GetLineStyleCtrl(); styles != nullptr) {
        for (const PitchRow& row : kLineStyles) {
            const LinePitch pitch = PitchOf(row.pitch);
            const char* name = m_arrLineTypeName[static_cast<std::size_t>(row.code)];
            if (row.style >= 0) {
                // A built-in style keeps its number and only gets a new name and pitch, so its
                // code finds it by name later.
                CQoLineStyle* style = styles->GetStyle(static_cast<std::uint16_t>(row.style));
                if (style == nullptr) continue;
                CQoLineStyle copy(*style);
                copy.SetName(name);
                // Only code 1 has no pitches, and it passes null instead of an empty pitch.
                copy.SetPitch(pitch.Count != 0 ? &pitch : nullptr);
                styles->SetStyle(row.style, copy);
            } else {
                CQoLineStyle style;
                style.SetName(name);
                style.SetPitch(&pitch);
                style.SetBaseNo(static_cast<std::uint16_t>(row.base));
                styles->Add(style, -1);
            }
        }
    }
    if (CQoTipInfoCtrl* tips = fig->GetTipInfoCtrl(); tips != nullptr) {
        const DSize arrow{7.5, 2.5};
        tips->SetTipSize(&arrow, 1);
        tips->SetTipSize(1.25, 1);
    }
    CQoFigInt* settings = fig->GetFigInt();
    *settings->RefPntAttr() = PntAttr{0, 3, settings->RefPntAttr()->Style};
    LinAttr* line = settings->RefLinAttr();
    line->Pen = 0;
    line->ColorNo = 3;
    // Shared by the default text and the named character styles below. It leaves fields it doesn't
    // name, such as the font, as they were.
    auto plainText = [](ChrInfo* c, double height, double width, int colour) {
        c->Height = height;
        c->Width = width;
        c->Space = c->Slope = c->Slant = 0.0;
        c->LineSpace = 1.0;
        c->Attr.Pen = 0;
        c->Attr.ColorNo = static_cast<std::uint16_t>(colour);
    };
    plainText(settings->RefChrInfo(), 6.0, 4.0, 3);
    DimInfo* dim = settings->RefDimInfo();
    dim->CharInfo.Height = 4.0;
    dim->CharInfo.Width = 3.0;
    dim->CharInfo.Attr.Pen = 0;
    dim->CharInfo.Attr.ColorNo = 7;
    dim->LineAttr.Pen = 0;
    dim->LineAttr.ColorNo = 7;
    // The distances follow the dimension text's line spacing and spacing as they stand.
    const double l = dim->CharInfo.LineSpace;
    const double s = dim->CharInfo.Space;
    dim->ELExtension = l + 4.0;
    dim->ELOffset = l;
    dim->DLExtension = 5 * s + 18.0;
    dim->DLOffset = l + 8.0;
    if (CQoLocaleHelper::IsJapan() != 0 && fig->GetCharStyleCtrl() != nullptr) {
        CQoCharStyleCtrl* styles = fig->GetCharStyleCtrl();
        for (int i = 0; i < styles->GetCount(); ++i) {
            CQoCharStyle* style = styles->GetAt(i);
            if (style == nullptr) continue;
            // Only these two styles are adjusted, to the same sizes as the dimension text and the
            // default text above.
            if (std::strcmp(style->GetName(), "寸法文字") == 0)
                plainText(*style, 4.0, 3.0, 7);
            else if (std::strcmp(style->GetName(), "一般") == 0)
                plainText(*style, 6.0, 4.0, 3);
        }
    }
    return 1;
}

// Width codes 1 to 9 are the predefined widths and 10 to 16 the user widths (the SXF
// library numbers the first user width 10): code c is pen c - 1.
int CQoSfcConv::CodeToIndex(int code) {
    // Every code outside the range shares pen 0 with code 1, so the result is always a valid pen
    // index.
    return code >= 1 && code <= 16 ? code - 1 : 0;
}

// Finds the figure's style by the name stored for the code. Without a style controller it falls
// back to the built-in style closest to the code. An unknown code gives 0, which is also the
// number of the first style.
int CQoSfcConv::GetLineStyleNo(int code, CQoLineStyleCtrl* styles) const {
    if (styles != nullptr) {
        if (code < 1 || code > 32) return 0;
        const CString& name = m_arrLineTypeName[static_cast<std::size_t>(code)];
        // A user code that ReadUserLineType has not filled has no name yet.
        if (name.IsEmpty()) return 0;
        LineStyleSeen& seen = m_aLineStyleSeen[code];
        // The controller is compared as well, since the same name can have another number in
        // another figure.
        if (m_bKeepLineStyles && seen.styles == styles) return seen.number;
        const CQoLineStyle* style = styles->GetStyle(static_cast<const char*>(name));
        const int number = style != nullptr ? style->GetStyleNo() : 0;
        if (m_bKeepLineStyles) seen = {styles, number};
        return number;
    }
    // Only the low four bits count, so code 18 is treated like code 2 and gives 1, and code 16
    // gives 0.
    switch (code & 15) {
        case 2: case 3: return 1;
        case 7: return 2;
        case 4: case 8: case 10: case 11: return 3;
        case 5: case 9: case 12: case 13: return 4;
        case 6: case 14: case 15: return 5;
        default: return 0;
    }
}

// Codes that no font was read for give style 0, whether they lie past the map or in a gap within
// it.
int CQoSfcConv::GetFontStyleNo(int code) const {
    return code >= 0 && static_cast<std::size_t>(code) < m_arrFontMap.size() ? m_arrFontMap[static_cast<std::size_t>(code)]
                                                                           : 0;
}

// Codes outside 0 to 11 are treated like code 9, which maps to 1.
int CQoSfcConv::MapLineKind(int code) {
    static const int kKinds[12] = {0, 12, 14, 5, 4, 15, 8, 6, 11, 1, 9, 7};
    return code >= 0 && code <= 11 ? kKinds[code] : 1;
}

// Keeps the smallest positive value seen in one of two minimums. A slot of 0 means nothing was
// recorded yet, which is why zero and near-zero values are turned away first: 5, 3, 4 leaves 3.
void CQoSfcConv::UpdateMinValue(double value, int code) {
    if (value <= 0 || ZERO(value)) return;
    double* slot = nullptr;
    switch (code) {
        case 0: return;
        case 2: case 3: case 4: case 5: case 7: case 8: case 10: slot = &m_dMinValueB; break;
        // Every other code, unknown ones included, counts towards the first minimum.
        default: slot = &m_dMinValueA; break;
    }
    if (*slot == 0.0 || value < *slot) *slot = value;
}

// Adds one layer of the file and notes its number under the code. Returns 0 if the context, the
// code or the map is unusable, or if the layer can neither be added nor found by name.
std::int32_t ReadSxfLayer(std::int32_t code, const char* name, std::int32_t visible, void* user) {
    SxfReadContext* c = ContextOf(user);
    if (c == nullptr || c->figure == nullptr || c->converter == nullptr) return 0;
    CQoSfcConv& conv = *c->converter;
    // The map needs 257 entries because codes 1 to 256 index it directly and entry 0 has a use of
    // its own.
    if (code < 1 || code > 256 || conv.m_arrLayerMap.size() < 257) return 0;
    CQoLayerCtrl* layers = c->figure->GetLayerCtrl();
    if (layers == nullptr) return 0;
    CQoLayer layer;
    // A layer without a name is given a single space.
    layer.SetName(name != nullptr && name[0] != '\0' ? name : " ");
    if (visible == 0) layer.SetCondition(0);
    // A value above 65534 in entry 0 marks that no layer was read yet, so the old layers are
    // removed only once; without the reset below, each call would remove the layers read before
    // it.
    if (conv.m_arrLayerMap[0] > 65534) {
        // A template's layers stay: the load names the template in the figure before the file
        // is read. A new figure's standard layer goes with the rest.
        const CQoFigInt* settings = c->figure->GetFigInt();
        if (settings == nullptr || settings->GetTemplateName()[0] == '\0') layers->Remove(-1);
        conv.m_arrLayerMap[0] = 0;
    }
    const int added = layers->Add(layer, -1);
    if (added < 0) {
        // If the add fails, a layer of the same name is used instead, so two codes may share one
        // layer.
        CQoLayer* existing = layers->GetLayer(layer.GetName());
        if (existing == nullptr) return 0;
        conv.m_arrLayerMap[static_cast<std::size_t>(code)] = existing->GetNo();
        existing->SetCondition(visible != 0 ? 2 : 0);
    } else {
        conv.m_arrLayerMap[static_cast<std::size_t>(code)] = static_cast<std::uint16_t>(added);
        // Code 0 then leads to the file's first layer.
        if (code == 1) conv.m_arrLayerMap[0] = static_cast<std::uint16_t>(added);
    }
    const int number = conv.m_arrLayerMap[static_cast<std::size_t>(code)];
    const CQoLayer* active = layers->GetLayer(layers->GetActive());
    // Moves the active layer off a hidden one as soon as a visible layer has been read.
    if (visible != 0 && active != nullptr && active->GetCondition() == 0 && layers->GetActive() != number)
        layers->SetActive(number);
    return 1;
}

std::int32_t ReadUserColour(std::int32_t code, std::int32_t red, std::int32_t green, std::int32_t blue, void* user) {
    SxfReadContext* c = ContextOf(user);
    if (c == nullptr) return 0;
    // Codes run from 1: 0 and negative codes have no palette entry either.
    if (code > 256 || code < 1) return 1;
    if (c->figure == nullptr || c->converter == nullptr) return 0;
    ColorInfo colors;
    c->figure->GetFigInt()->GetColorInfo(&colors);
    // Only the low byte of each part is kept, so 300 becomes 44.
    colors.Palette[code - 1] = Rgb(red & 255, green & 255, blue & 255);
    c->figure->GetFigInt()->SetColorInfo(&colors);
    // Keeps ReadBackground from taking this entry for its own colour.
    c->converter->m_anUserColorSet[code - 1] = 1;
    return 1;
}

// Adds a user line type, codes 17 to 32, to the figure's styles. Codes or pitches that don't fit
// are skipped with a 1, and 0 is kept for a missing context, figure or converter.
std::int32_t ReadUserLineType(std::int32_t code, const char* name, std::int32_t count, const double* pitches,
                              void* user) {
    SxfReadContext* c = ContextOf(user);
    if (c == nullptr) return 0;
    if (code < 17 || code > 32) return 1;
    if (c->figure == nullptr || c->converter == nullptr) return 0;
    if (count < 2 || count > 8 || count % 2 != 0 || pitches == nullptr || name == nullptr) return 1;
    LinePitch pitch{};
    for (int i = 0; i < count; ++i) {
        // One zero pitch discards the whole line type; a negative one counts by its size.
        if (pitches[i] == 0.0) return 1;
        const float v = static_cast<float>(std::fabs(pitches[i]));
        if (i % 2 == 0)
            pitch.Pair[i / 2].Dash = v;
        else
            pitch.Pair[i / 2].Gap = v;
    }
    pitch.Count = static_cast<std::uint8_t>(count / 2);
    CQoSfcConv& conv = *c->converter;
    CQoLineStyleCtrl* styles = c->figure->GetLineStyleCtrl();
    // The first definition of a code stands, and a later one is ignored.
    if (!conv.m_arrLineTypeName[static_cast<std::size_t>(code)].IsEmpty() || styles == nullptr) return 1;
    // A style of that name gets the new pitch in place, so it keeps its number and no second one
    // appears.
    if (CQoLineStyle* found = styles->GetStyle(name); found != nullptr) {
        CQoLineStyle copy(*found);
        copy.SetPitch(&pitch);
        styles->SetStyle(found->GetStyleNo(), copy);
    } else {
        CQoLineStyle style;
        style.SetName(name);
        style.SetPitch(&pitch);
        styles->Add(style, -1);
    }
    conv.m_arrLineTypeName[static_cast<std::size_t>(code)] = name;
    // An earlier lookup may have cached 0 for another code with this name, which has a style from
    // now on.
    conv.ForgetLineStyles();
    return 1;
}

std::int32_t ReadLineWidth(std::int32_t code, double width, void* user) {
    SxfReadContext* c = ContextOf(user);
    if (c == nullptr) return 0;
    if (code < 1 || code > 16) return 1;
    if (c->figure == nullptr) return 0;
    // Codes 1 to 9 are the predefined widths the pens have already; 10 is the first user
    // width, which would otherwise draw with the thinnest pen.
    if (code <= 9) return 1;
    ColorInfo colors;
    c->figure->GetFigInt()->GetColorInfo(&colors);
    // The same shift as in CodeToIndex: code 10 sets pen 9.
    colors.Pen[code - 1].PenWidth = static_cast<float>(width);
    c->figure->GetFigInt()->SetColorInfo(&colors);
    return 1;
}

// Makes sure the font has a style in the figure and notes its number under the code. The two sizes
// are not used.
std::int32_t ReadSxfFont(std::int32_t code, const char* name, const char* face, double, double, void* user) {
    SxfReadContext* c = ContextOf(user);
    if (c == nullptr || c->figure == nullptr || c->converter == nullptr) return 0;
    CQoFontStyleCtrl* fonts = c->figure->GetFontStyleCtrl();
    // SXF numbers its fonts from 1 to 1024: a damaged code cannot grow the map without end.
    if (fonts == nullptr || code < 1 || code > 1024) return 0;
    CQoFontStyle style;
    style.SetName(name != nullptr ? name : "");
    style.SetFaceName(face != nullptr ? face : "");
    style.SetTwice(1);
    style.SetTwiceSpace(0);
    style.SetDetailed(1);
    // An invalid font is only reported, together with the font shown in its place; the style is
    // still added.
    if (style.IsValid() == 0 && c->sync != nullptr) {
        char text[700];
        // A font without a code page of its own is shown in the drawing's.
        const int codePage = style.GetCodePage() != 0 ? style.GetCodePage() : c->figure->GetFigInt()->GetCP();
        std::snprintf(text, sizeof text, SavrelString(7002), style.GetFaceName(),
                      CQoLocaleHelper::GetFixedWidthFont(codePage, style.GetFaceName()));
        c->sync->OutputLog(1, text);
    }
    int number = -1;
    // Fonts of the same name share one style, so several codes may give the same number.
    if (const CQoFontStyle* existing = fonts->GetStyle(static_cast<const char*>(style.GetName(3)));
        existing != nullptr)
        number = existing->GetStyleNo();
    else
        number = fonts->Add(style, -1);
    if (number < 0) return 0;
    std::vector<std::uint16_t>& map = c->converter->m_arrFontMap;
    // Grows the map just far enough and fills the gaps with style 0: code 5 as the first font
    // makes six entries, 0 to 4 being 0.
    if (map.size() < static_cast<std::size_t>(code) + 1) map.resize(static_cast<std::size_t>(code) + 1, 0);
    map[static_cast<std::size_t>(code)] = static_cast<std::uint16_t>(number);
    return 1;
}
