/*
 * Sets up and serves a figure's drawing attributes: palette and pens, dimension settings, and the
 * current point, line, character and dimension attributes. Part of them lives in the kernel's
 * current attributes and part in named blocks, which SetBlock, GetBlock and RefBlock pass to the
 * extra data controller. The attribute getters first write a colour into the kernel's current
 * attribute, from the bound layer or from a remembered slot, and then hand out an adjusted copy.
 * The setters store the values and remember the colours unless the layer decides them.
 * InitZuCvFigInt fills the attributes, the blocks and the colour slots, so the first get finds
 * colour 8.
 */
#include "cad/convkernel/drawing/zucv_fig_int.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/drawing/zucv_elem_mask.h"
#include "cad/convkernel/drawing/zucv_layer.h"
#include "cad/convkernel/drawing/zucv_line_style.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"

namespace {

// 0x00BBGGRR. Rows 58 to 75 do not follow the pattern of the others and entry 73 repeats
// entry 67: stored drawings carry these values, so they stay as they are.
constexpr std::uint32_t kPalette[256] = {
0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
0x8000C0, 0x4080C0, 0x0080FF, 0x80C080, 0xFF8000, 0xFF4080, 0xC0C0C0, 0x808080,
0xFF00C0, 0x00FFC0, 0xCC99FF, 0x7F7FFF, 0x0000CC, 0x6565CC, 0x000099, 0x4C4C99,
0x00007F, 0x3F3F7F, 0x00004C, 0x26264C, 0x003FFF, 0x7F9FFF, 0x0033CC, 0x657FCC,
0x002699, 0x4C5F99, 0x001F7F, 0x3E4E7E, 0x00134C, 0x262F4C, 0x007FFF, 0x7FBFFF,
0x0066CC, 0x6599CC, 0x004C99, 0x4C7299, 0x003F7F, 0x3E5E7E, 0x00264C, 0x26394C,
0x00BFFF, 0x7FDFFF, 0x0099CC, 0x65B2CC, 0x007299, 0x4C8699, 0x005F7F, 0x3E6E7E,
0x00394C, 0x26424C, 0x7FFFFF, 0x00CCCC, 0x65CCCC, 0x009999, 0x4C9999, 0x007F7F,
0x3E7E7E, 0x004C4C, 0x264C4C, 0x7FFFDF, 0x00CC99, 0x65CCB2, 0x009972, 0x4C9986,
0x007F5F, 0x7FFFDF, 0x004C39, 0x264C42, 0x00FF7F, 0x7FFFBF, 0x00CC66, 0x65CC99,
0x00994C, 0x4C9972, 0x007F3F, 0x3E7E5E, 0x004C26, 0x264C39, 0x00FF3F, 0x7FFF9F,
0x00CC33, 0x65CC7F, 0x009926, 0x4C995F, 0x007F1F, 0x3E7E4E, 0x004C13, 0x264C2F,
0x7FFF7F, 0x00CC00, 0x65CC65, 0x009900, 0x4C994C, 0x007F00, 0x3E7E3E, 0x004C00,
0x264C26, 0x3FFF00, 0x9FFF7F, 0x33CC00, 0x7FCC65, 0x269900, 0x5F994C, 0x1F7F00,
0x4E7E3E, 0x134C00, 0x2F4C26, 0x7FFF00, 0xBFFF7F, 0x66CC00, 0x99CC65, 0x4C9900,
0x72994C, 0x3F7F00, 0x5E7E3E, 0x264C00, 0x394C26, 0xBFFF00, 0xDFFF7F, 0x99CC00,
0xB2CC65, 0x729900, 0x86994C, 0x5F7F00, 0x6E7E3E, 0x394C00, 0x424C26, 0xFFFF7F,
0xCCCC00, 0xCCCC65, 0x999900, 0x99994C, 0x7F7F00, 0x7E7E3E, 0x4C4C00, 0x4C4C26,
0xFFBF00, 0xFFDF7F, 0xCC9900, 0xCCB265, 0x997200, 0x99864C, 0x7F5F00, 0x7E6E3E,
0x4C3900, 0x4C4226, 0xFF7F00, 0xFFBF7F, 0xCC6600, 0xCC9965, 0x994C00, 0x99724C,
0x7F3F00, 0x7E5E3E, 0x4C2600, 0x4C3926, 0xFF3F00, 0xFF9F7F, 0xCC3300, 0xCC7F65,
0x992600, 0x995F4C, 0x7F1F00, 0x7E4E3E, 0x4C1300, 0x4C2F26, 0xFF7F7F, 0xCC0000,
0xCC6565, 0x990000, 0x994C4C, 0x7F0000, 0x7E3E3E, 0x4C0000, 0x4C2626, 0xFF003F,
0xFF7F9F, 0xCC0033, 0xCC657F, 0x990026, 0x994C5F, 0x7F001F, 0x7E3E4E, 0x4C0013,
0x4C262F, 0xFF007F, 0xFF7FBF, 0xCC0066, 0xCC6599, 0x99004C, 0x994C72, 0x7F003F,
0x7E3E5E, 0x4C0026, 0x4C2639, 0xFF7FDF, 0xCC0099, 0xCC65B2, 0x990072, 0x994C86,
0x7F005F, 0x7E3E6E, 0x4C0039, 0x4C2642, 0xFF7FFF, 0xCC00CC, 0xCC65CC, 0x990099,
0x994C99, 0x7F007F, 0x7E3E7E, 0x4C004C, 0x4C264C, 0xBF00FF, 0xDF7FFF, 0x9900CC,
0xB265CC, 0x720099, 0x864C99, 0x5F007F, 0x6E3E7E, 0x39004C, 0x42264C, 0x7F00FF,
0x6600CC, 0x9965CC, 0x4C0099, 0x724C99, 0x3F007F, 0x5E3E7E, 0x26004C, 0x39264C,
0x3F00FF, 0x9F7FFF, 0x3300CC, 0x7F65CC, 0x260099, 0x5F4C99, 0x1F007F, 0x4E3E7E,
0x13004C, 0x2F264C, 0x333333, 0x5B5B5B, 0x848484, 0xADADAD, 0xD6D6D6, 0xFFFFFF,
};

// Sixteen pens: the colours repeat after eight, and nine widths are listed, so pens 9 to 15 have
// width 0.
constexpr std::int16_t kPenColor[16] = {1, 4, 2, 6, 3, 5, 7, 15, 1, 4, 2, 6, 3, 5, 7, 15};
constexpr float kPenWidth[16] = {0.13f, 0.18f, 0.25f, 0.35f, 0.5f, 0.7f, 1.0f, 1.4f, 2.0f};
// The system pens' colours, and their numbers in the default palette.
constexpr std::uint32_t kSystemPenColor[11] = {0x000000, 0x0080FF, 0x408040, 0x00FFFF, 0x808080, 0xFF00FF,
                                               0xFFFFFF, 0x8000C0, 0xFF00FF, 0xFFFFFF, 0x808080};
// Used in place of a search when there is no figure. Entry i belongs to colour i above: entry 1 is
// 10, and kPalette[10] is 0x0080FF.
constexpr std::int16_t kSystemPenNo[11] = {0, 10, 9, 4, 15, 5, 7, 8, 5, 7, 15};

// String numbers by marker style, index 0 for style 16 and index 8 for style 24. They do not
// ascend with the style, so the order here is the mapping.
constexpr unsigned kMarkerName[9] = {16077, 16073, 16074, 16076, 16078, 16079, 16081, 16075, 16080};

// A colour number, not a slot: the answer of LoadOldColor for a slot outside 0 to 7 or when no
// block is stored.
constexpr int kNoColorSlot = 1;

// The field is cleared first and at most 63 bytes are copied, so the result is terminated and has
// no stale bytes behind the name. A longer name is cut; name must not be null.
void CopyFaceName(char (&face)[64], const char* name) {
    std::memset(face, 0, sizeof face);
    std::strncpy(face, name, sizeof face - 1);
}

// Bold, underline and italic stay 0 from the value initialisation.
ZuCvExFontAttr DefaultFont() {
    ZuCvExFontAttr block{};
    block.Version = kZuCvFigIntVersion;
    CopyFaceName(block.FaceName, ZuCvString(16407));
    return block;
}

// The fill word holds the fill style in its top 4 bits and the colour in the low 12. Word 0x3008
// with colour 5 gives 0x3005; a colour above 4095 loses its higher bits.
std::uint16_t WithFillColor(std::uint16_t word, int colour) {
    return static_cast<std::uint16_t>((word & 0xF000u) | (static_cast<unsigned>(colour) & 0x0FFFu));
}

}  // namespace

// The destination must have room for 256 entries.
void ZuCvGetDefaultColorPalette(std::uint32_t* palette) { std::memcpy(palette, kPalette, sizeof kPalette); }

// An index outside 0 to 255 gives 0, which is also the black of entry 0, so the result alone does
// not tell the two apart.
std::uint32_t ZuCvGetPaletteColor(int index) { return index >= 0 && index <= 255 ? kPalette[index] : 0; }

void ZuCvGetDefaultPen(PenInfo* pens) {
    for (int i = 0; i < 16; ++i) pens[i] = {kPenColor[i], kPenWidth[i]};
}

void ZuCvGetDefaultSystemPen(PenInfo* pens, CQoFig* fig) {
    // Default for the whole array; the loop below numbers pens 0 to 10, so 11 to 15 keep index -1.
    for (int i = 0; i < 16; ++i) pens[i] = {-1, 1.0f};
    pens[4].PenWidth = 3.0f;
    for (int i = 0; i < 11; ++i)
        pens[i].PenIndex = static_cast<std::int16_t>(
            fig != nullptr ? CZuCvCadUtils::GetColorNo(fig, kSystemPenColor[i], 0) : kSystemPenNo[i]);
}

void ZuCvGetDefaultColorInfo(ColorInfo* info) {
    std::memset(info, 0, sizeof *info);
    std::memcpy(reinterpret_cast<unsigned char*>(info) + offsetof(ColorInfo, Palette), kPalette, sizeof kPalette);
    // The pens are built as PenInfo and copied bytewise into the SysPenInfo array, which is
    // correct only while the two have the same size.
    static_assert(sizeof(SysPenInfo) == sizeof(PenInfo));
    PenInfo pens[16];
    ZuCvGetDefaultPen(pens);
    std::memcpy(reinterpret_cast<unsigned char*>(info) + offsetof(ColorInfo, Pen), pens, sizeof pens);
    // The array is used a second time. The call rewrites all 16 entries, so nothing of the
    // ordinary pens is carried over; without a figure the fixed colour numbers are taken.
    ZuCvGetDefaultSystemPen(pens, nullptr);
    std::memcpy(reinterpret_cast<unsigned char*>(info) + offsetof(ColorInfo, SysPen), pens, sizeof pens);
}

// ---- Set-up ----

int CZuCvFigInt::InitZuCvFigInt() {
    ZuCvSetFigCtrl();
    InitZuCvDimInfo();
    ZuCvSetColorInfo();
    ZuCvSetLineStyle();
    // The result is that of storing the last block, 0 when the figure has no CZuCvExtraDataCtrl.
    return InitZuCvFigIntExAttr();
}

void CZuCvFigInt::InitZuCvDimInfo() {
    DimInfo* info = RefDimInfo();
    info->TextGapL = 0;
    info->ELExtension = 2;
    info->ELOffset = 3;
    info->DLExtension = 6;
    info->DLOffset = 10;
    info->Ballrad = 5;
    info->Fpunder = 0;
    info->DigitsZero = 0;
    // The 3 bytes copied next are the two of the mark and the literal's own terminating zero.
    std::memset(info->DegreeMark, 0, sizeof info->DegreeMark);
    std::memcpy(info->DegreeMark, "\x81\x8B", 3);  // the degree sign in the figure's code page
}

void CZuCvFigInt::ZuCvSetColorInfo() {
    ColorInfo info;
    ZuCvGetDefaultColorInfo(&info);
    SetColorInfo(&info);
    // The saved colour information gets the same values, so both start out equal;
    // CopyColorInfoPenWidth keeps to this as well.
    SetSaveColorInfo(&info);
}

void CZuCvFigInt::ZuCvSetLineStyle() {
    auto* styles = ZuCvCast<CZuCvLineStyleCtrl>(GetLineStyleCtrl());
    if (styles != nullptr) styles->ZuCvInitSetLineStyle();
}

void CZuCvFigInt::InitExPointAttr() {
    RefPntAttr()->ColorNo = 8;
    ZuCvExPointAttr block{};
    block.Version = kZuCvFigIntVersion;
    block.FillNo = 8;
    SetZuCvExPointAttr(&block);
    // GetZuCvAttr overwrites the current colour from these slots while no layer is bound, so
    // setting ColorNo alone would not last beyond the first get.
    SaveOldColor(8, kOldPoint);
    SaveOldColor(8, kOldPointFill);
}

void CZuCvFigInt::InitExLineAttr() {
    LinAttr* attr = RefLinAttr();
    attr->Pen = 2;
    attr->ColorNo = 8;
    attr->FillNo = 8;
    // Value initialisation leaves FillElem 0; the line's fill colour is in the kernel's LinAttr,
    // not in this block as it is for points.
    ZuCvExLineAttr block{};
    block.Version = kZuCvFigIntVersion;
    SetZuCvExLineAttr(&block);
    SaveOldColor(8, kOldLine);
    SaveOldColor(8, kOldLineFill);
}

void CZuCvFigInt::InitExTextFont() {
    const ZuCvExFontAttr block = DefaultFont();
    SetZuCvExFontAttr(&block);
    // The font number is not set here: GetZuCvChrInfo finds it from the block through FontNoOf.
    RefChrInfo()->Attr.ColorNo = 8;
    SaveOldColor(8, kOldText);
}

void CZuCvFigInt::InitExDimFont() {
    const ZuCvExFontAttr block = DefaultFont();
    SetZuCvExDimFontAttr(&block);
    DimInfo* dim = RefDimInfo();
    dim->CharInfo.Attr.ColorNo = 8;
    dim->LineAttr.Pen = 2;
    dim->LineAttr.ColorNo = 8;
    // Dimensions have three slots of their own, so changing the text or line colour leaves them as
    // they are.
    SaveOldColor(8, kOldDimLine);
    SaveOldColor(8, kOldDimLineFill);
    SaveOldColor(8, kOldDimText);
}

int CZuCvFigInt::InitZuCvFigIntExAttr() {
    InitExPointAttr();
    InitExLineAttr();
    InitExTextFont();
    InitExDimFont();
    // Value initialisation leaves the four layer switches off, so a new figure takes its colours
    // from the remembered slots.
    ZuCvExAttr block{};
    block.StdPen[0] = 0;
    block.StdPen[1] = 2;
    block.StdPen[2] = 4;
    block.NarrowTip = 1;
    return SetZuCvExAttr(&block);
}

void CZuCvFigInt::CopyColorInfoPenWidth(const CQoFigInt& other) {
    ColorInfo mine;
    ColorInfo theirs;
    GetColorInfo(&mine);
    other.GetColorInfo(&theirs);
    // The widths alone are taken over; the pen colours and the palette of this figure stay.
    for (int i = 0; i < 16; ++i) mine.Pen[i].PenWidth = theirs.Pen[i].PenWidth;
    SetColorInfo(&mine);
    SetSaveColorInfo(&mine);
}

CZuCvElemMask* CZuCvFigInt::GetZuCvDrawMask() const {
    // The mask is found through its registration with the kernel draw mask, so nothing about it is
    // stored here. The cast is needed because GetDrawMask is called on a non-const object.
    return CZuCvElemMask::GetZuCvElemMask(&const_cast<CZuCvFigInt*>(this)->GetDrawMask());
}

const char* CZuCvFigInt::GetZuCvMakerName(int style) {
    // Style 19 reads entry 3, string 16076. IsZuCvPStyle must hold for no style outside 16 to 24,
    // or the index leaves the table.
    return IsZuCvPStyle(style) != 0 ? ZuCvString(kMarkerName[style - 16]) : nullptr;
}

// ---- The blocks ----

CZuCvExtraDataCtrl* CZuCvFigInt::GetZuCvExtraDataCtrl() const {
    return ZuCvCast<CZuCvExtraDataCtrl>(GetExtraDataCtrl());
}

template <class Block>
int CZuCvFigInt::SetBlock(const char* name, const Block* block) {
    CZuCvExtraDataCtrl* ctrl = GetZuCvExtraDataCtrl();
    if (ctrl == nullptr || block == nullptr) return 0;
    // The size comes from the block type, so a name has to be used with the same type in the
    // setter, the getter and RefBlock.
    return ctrl->SetZuCvExtraData(name, block, sizeof(Block));
}

template <class Block>
int CZuCvFigInt::GetBlock(const char* name, Block* block) const {
    CZuCvExtraDataCtrl* ctrl = GetZuCvExtraDataCtrl();
    if (ctrl == nullptr || block == nullptr) return 0;
    return ctrl->GetZuCvExtraData(name, block, sizeof(Block));
}

template <class Block>
Block* CZuCvFigInt::RefBlock(const char* name) const {
    CZuCvExtraDataCtrl* ctrl = GetZuCvExtraDataCtrl();
    // The cast checks nothing: the name must belong to Block. Null without a controller, so
    // callers test the result.
    return ctrl != nullptr ? static_cast<Block*>(ctrl->GetZuCvExtraData(name)) : nullptr;
}

// The wrappers from here on tie each block name to its type. Text and dimension fonts share one
// type and are told apart by name alone.
int CZuCvFigInt::SetZuCvExAttr(const ZuCvExAttr* block) { return SetBlock(kZuCvExAttrName, block); }
int CZuCvFigInt::GetZuCvExAttr(ZuCvExAttr* block) const { return GetBlock(kZuCvExAttrName, block); }
ZuCvExAttr* CZuCvFigInt::GetZuCvExAttr() const { return RefBlock<ZuCvExAttr>(kZuCvExAttrName); }
int CZuCvFigInt::SetZuCvExPointAttr(const ZuCvExPointAttr* block) { return SetBlock(kZuCvExPointAttrName, block); }
int CZuCvFigInt::GetZuCvExPointAttr(ZuCvExPointAttr* block) const {
    return GetBlock(kZuCvExPointAttrName, block);
}
ZuCvExPointAttr* CZuCvFigInt::GetZuCvExPointAttr() const {
    return RefBlock<ZuCvExPointAttr>(kZuCvExPointAttrName);
}
int CZuCvFigInt::SetZuCvExLineAttr(const ZuCvExLineAttr* block) { return SetBlock(kZuCvExLineAttrName, block); }
int CZuCvFigInt::GetZuCvExLineAttr(ZuCvExLineAttr* block) const { return GetBlock(kZuCvExLineAttrName, block); }
ZuCvExLineAttr* CZuCvFigInt::GetZuCvExLineAttr() const { return RefBlock<ZuCvExLineAttr>(kZuCvExLineAttrName); }
int CZuCvFigInt::SetZuCvExFontAttr(const ZuCvExFontAttr* block) { return SetBlock(kZuCvExFontAttrName, block); }
int CZuCvFigInt::GetZuCvExFontAttr(ZuCvExFontAttr* block) const { return GetBlock(kZuCvExFontAttrName, block); }
ZuCvExFontAttr* CZuCvFigInt::GetZuCvExFontAttr() const { return RefBlock<ZuCvExFontAttr>(kZuCvExFontAttrName); }
int CZuCvFigInt::SetZuCvExDimFontAttr(const ZuCvExFontAttr* block) {
    return SetBlock(kZuCvExDimFontAttrName, block);
}
int CZuCvFigInt::GetZuCvExDimFontAttr(ZuCvExFontAttr* block) const {
    return GetBlock(kZuCvExDimFontAttrName, block);
}
ZuCvExFontAttr* CZuCvFigInt::GetZuCvExDimFontAttr() const {
    return RefBlock<ZuCvExFontAttr>(kZuCvExDimFontAttrName);
}

namespace {

// The extended font block of the figure's font of that number; false without the font.
bool FontBlockOf(CQoFig* fig, unsigned fontNo, ZuCvExFontAttr* block) {
    // The number is narrowed to 16 bits for the lookup. On a false return the caller's block has
    // not been written.
    auto* fonts = fig != nullptr ? static_cast<CQoFontStyleCtrl*>(fig->GetFontStyleCtrl()) : nullptr;
    const CQoFontStyle* font = fonts != nullptr ? fonts->GetStyle(static_cast<std::uint16_t>(fontNo)) : nullptr;
    if (font == nullptr) return false;
    // The block is stored as raw bytes, so whatever the lines below do not set has to be 0 and not
    // leftover stack content.
    std::memset(block, 0, sizeof *block);
    block->Version = kZuCvFigIntVersion;
    CopyFaceName(block->FaceName, font->GetFaceName());
    block->Bold = font->IsBold();
    block->UnderLine = font->IsUnderLine();
    block->Italic = font->IsItalic();
    return true;
}

}  // namespace

int CZuCvFigInt::SetZuCvExFontAttr(const ChrInfo* info) {
    ZuCvExFontAttr block;
    // The local block is uninitialised until FontBlockOf succeeds; the early return keeps it from
    // being stored otherwise.
    if (info == nullptr || !FontBlockOf(GetFig(), info->Attr.FontNo, &block)) return 0;
    return SetZuCvExFontAttr(&block) != 0 ? 1 : 0;
}

int CZuCvFigInt::SetZuCvExDimFontAttr(const DimInfo* info) {
    ZuCvExFontAttr block;
    if (info == nullptr || !FontBlockOf(GetFig(), info->CharInfo.Attr.FontNo, &block)) return 0;
    return SetZuCvExDimFontAttr(&block) != 0 ? 1 : 0;
}

// ---- Switches and standard pens ----

int CZuCvFigInt::GetExSwitch(std::int32_t ZuCvExAttr::*field) const {
    const ZuCvExAttr* block = GetZuCvExAttr();
    // The member pointer selects the switch, which lets the four Is functions share this. A figure
    // without the block answers 0, the same as switched off.
    return block != nullptr ? block->*field : 0;
}

int CZuCvFigInt::SetExSwitch(std::int32_t ZuCvExAttr::*field, int on) {
    ZuCvExAttr block{};
    // The whole block is read, one field changed and all of it written back, so the other switches
    // and the standard pens survive. Without a stored block nothing is created and the result is
    // 0.
    if (GetZuCvExAttr(&block) == 0) return 0;
    // The value is stored as given, not reduced to 0 or 1.
    block.*field = on;
    return SetZuCvExAttr(&block);
}

int CZuCvFigInt::IsUseLayerPen() const { return GetExSwitch(&ZuCvExAttr::UseLayerPen); }
int CZuCvFigInt::SetUseLayerPen(int on) { return SetExSwitch(&ZuCvExAttr::UseLayerPen, on); }
int CZuCvFigInt::IsUseLayerColor() const { return GetExSwitch(&ZuCvExAttr::UseLayerColor); }
int CZuCvFigInt::SetUseLayerColor(int on) { return SetExSwitch(&ZuCvExAttr::UseLayerColor, on); }
int CZuCvFigInt::IsUseLayerStyle() const { return GetExSwitch(&ZuCvExAttr::UseLayerStyle); }
int CZuCvFigInt::SetUseLayerStyle(int on) { return SetExSwitch(&ZuCvExAttr::UseLayerStyle, on); }
int CZuCvFigInt::IsStdLayerBind() const { return GetExSwitch(&ZuCvExAttr::StdLayerBind); }
int CZuCvFigInt::SetStdLayerBind(int on) { return SetExSwitch(&ZuCvExAttr::StdLayerBind, on); }

int CZuCvFigInt::GetStdPenNo(int* first, int* second, int* third) const {
    // With one pointer null none of the three is written. A missing block gives 0, 2, 4, the
    // values InitZuCvFigIntExAttr stores.
    if (first == nullptr || second == nullptr || third == nullptr) return 0;
    const ZuCvExAttr* block = GetZuCvExAttr();
    *first = block != nullptr ? block->StdPen[0] : 0;
    *second = block != nullptr ? block->StdPen[1] : 2;
    *third = block != nullptr ? block->StdPen[2] : 4;
    return 1;
}

int CZuCvFigInt::SetStdPenNo(int first, int second, int third) {
    // All three are checked before anything is stored, so 0, 2, 17 returns 0 and leaves the old
    // pens. Both 0 and 16 are accepted.
    for (int pen : {first, second, third})
        if (pen < 0 || pen > 16) return 0;
    ZuCvExAttr block{};
    if (GetZuCvExAttr(&block) == 0) return 0;
    block.StdPen[0] = first;
    block.StdPen[1] = second;
    block.StdPen[2] = third;
    return SetZuCvExAttr(&block) != 0 ? 1 : 0;
}

int CZuCvFigInt::IsCustomNarrowTip() const {
    const ZuCvExAttr* block = GetZuCvExAttr();
    // The stored flag has the opposite sense: NarrowTip 0 means custom. A new figure stores 1 and
    // answers 0, as does one without the block.
    return block != nullptr && block->NarrowTip == 0 ? 1 : 0;
}

void CZuCvFigInt::SetCustomNarrowTip(int custom) {
    ZuCvExAttr block{};
    if (GetZuCvExAttr(&block) == 0) {
        DebugAssert(0, "ExAttr is null");
        return;
    }
    block.NarrowTip = custom != 0 ? 0 : 1;
    SetZuCvExAttr(&block);
}

// ---- Remembered colours ----

void CZuCvFigInt::SaveOldColor(int colour, int slot) {
    if (slot < 0 || slot > 7) return;
    // Starts at zero so that the first save, with no block stored yet, creates one whose other
    // slots are 0. Later saves read the block first and change one slot.
    ZuCvExOldColor block{};
    GetBlock(kZuCvExOldColorName, &block);
    block.Color[slot] = colour;
    SetBlock(kZuCvExOldColorName, &block);
}

int CZuCvFigInt::LoadOldColor(int slot) const {
    const ZuCvExOldColor* block = RefBlock<ZuCvExOldColor>(kZuCvExOldColorName);
    // The slot is tested along with the block before the array is read.
    if (slot < 0 || slot > 7 || block == nullptr) return kNoColorSlot;
    return block->Color[slot];
}

// ---- Current attributes ----

CZuCvLayer* CZuCvFigInt::BoundLayer() const {
    // Null means that no layer decides: binding is off, there is no suitable layer controller, or
    // no layer is active. The getters then fall back on the remembered colours.
    if (IsStdLayerBind() == 0) return nullptr;
    auto* layers = ZuCvCast<CZuCvLayerCtrl>(GetLayerCtrl());
    return layers != nullptr ? layers->GetZuCvActiveLayer() : nullptr;
}

int CZuCvFigInt::BoundLayerPen(CZuCvLayer* layer) const {
    // A negative number tells the callers to keep the pen they have.
    return layer != nullptr ? layer->GetZuCvLayerPen(GetFig()) : -1;
}

void CZuCvFigInt::GetZuCvAttr(ZuCvPntAttr* attr) {
    if (attr == nullptr) return;
    CZuCvLayer* layer = BoundLayer();
    PntAttr* current = RefPntAttr();
    // This get also writes: the kernel's current colour is brought in line with the layer or the
    // slot before the copy is made. The corrections below touch the copy alone.
    current->ColorNo = static_cast<std::uint16_t>(layer != nullptr ? layer->GetZuCvLayerColor() : LoadOldColor(kOldPoint));
    attr->Attr = *current;
    if (IsPen(attr->Attr.Pen) == 0) attr->Attr.Pen = 0;
    if (IsColor(attr->Attr.ColorNo) == 0) attr->Attr.ColorNo = 0;
    if (IsZuCvPStyle(attr->Attr.Style) == 0) attr->Attr.Style = 19;
    // Comes after the check above, which turns an invalid colour into 0; both cases therefore end
    // as colour 1.
    if (attr->Attr.ColorNo == 0) attr->Attr.ColorNo = 1;

    ZuCvExPointAttr block{};
    block.Version = kZuCvFigIntVersion;
    // Without a stored block the fill word becomes 1, fill style 0 with colour 1, and the store
    // below creates the block.
    const bool existed = GetZuCvExPointAttr(&block) != 0;
    if (layer != nullptr) {
        // The layer replaces the fill colour and leaves the fill style: 0x2008 with layer colour 5
        // becomes 0x2005.
        block.FillNo = existed ? WithFillColor(block.FillNo, layer->GetZuCvLayerColor()) : 1;
        const int pen = BoundLayerPen(layer);
        // The layer's pen goes into the caller's copy; the kernel's current pen keeps its value
        // for when the binding ends.
        if (pen >= 0) attr->Attr.Pen = static_cast<std::uint8_t>(pen);
    } else {
        block.FillNo = existed ? WithFillColor(block.FillNo, LoadOldColor(kOldPointFill)) : 1;
    }
    SetZuCvExPointAttr(&block);
    attr->FillNo = block.FillNo;
    attr->FillElem = existed ? static_cast<std::int32_t>(block.FillElem) : 0;
}

int CZuCvFigInt::SetZuCvAttr(const ZuCvPntAttr* attr) {
    if (attr == nullptr || IsPen(attr->Attr.Pen) == 0 || IsColor(attr->Attr.ColorNo) == 0) return 0;
    // Both the kernel's point styles and the additional marker styles are accepted. Nothing has
    // been written up to here, so a refused call changes nothing.
    if (IsPStyle(attr->Attr.Style) == 0 && IsZuCvPStyle(attr->Attr.Style) == 0) return 0;
    // While binding is on, the colours handed in may be the layer's, as GetZuCvAttr returns them.
    // Saving them would overwrite the figure's own colours, which have to come back when binding
    // goes off.
    if (IsStdLayerBind() == 0) {
        // The colour and the fill colour have separate slots; the mask drops the fill style from
        // the fill word.
        SaveOldColor(attr->Attr.ColorNo, kOldPoint);
        SaveOldColor(attr->FillNo & 0x0FFF, kOldPointFill);
    }
    *RefPntAttr() = attr->Attr;
    ZuCvExPointAttr block{};
    block.Version = kZuCvFigIntVersion;
    // Read first so that fields not set below keep their stored values; the version set above
    // serves the case of no stored block.
    GetZuCvExPointAttr(&block);
    block.FillNo = attr->FillNo;
    block.FillElem = static_cast<std::uint32_t>(attr->FillElem);
    SetZuCvExPointAttr(&block);
    return 1;
}

void CZuCvFigInt::GetZuCvAttr(ZuCvLinAttr* attr) {
    if (attr == nullptr) return;
    CZuCvLayer* layer = BoundLayer();
    LinAttr* current = RefLinAttr();
    // Line and fill both take the layer's one colour when bound, but come from two slots
    // otherwise.
    const int colour = layer != nullptr ? layer->GetZuCvLayerColor() : LoadOldColor(kOldLine);
    const int fill = layer != nullptr ? layer->GetZuCvLayerColor() : LoadOldColor(kOldLineFill);
    current->ColorNo = static_cast<std::uint16_t>(colour);
    // The fill style in the top 4 bits of the current word is kept.
    current->FillNo = WithFillColor(current->FillNo, fill);
    attr->Attr = *current;
    LinAttr& out = attr->Attr;
    if (IsPen(out.Pen) == 0) out.Pen = 0;
    if (IsColor(out.ColorNo) == 0) out.ColorNo = 0;
    if (IsLStyle(out.Style) == 0) out.Style = 0;
    if (IsLTip(out.Tips) == 0) out.Tips = 0;
    if (IsLTip(out.Tipe) == 0) out.Tipe = 0;
    if (IsColor(out.FillNo & 0x0FFF) == 0 && IsFStyle(out.FillNo >> 12) == 0) out.FillNo = 0;
    if (out.ColorNo == 0) out.ColorNo = 1;
    const ZuCvExLineAttr* block = GetZuCvExLineAttr();
    attr->FillElem = block != nullptr ? block->FillElem : 0;
    // Done last, so the layer's style and pen replace the checked values in the copy. A layer
    // without a pen still gives its line style.
    if (layer != nullptr) {
        out.Style = static_cast<std::uint8_t>(layer->GetZuCvLayerLineStyle());
        const int pen = BoundLayerPen(layer);
        if (pen >= 0) out.Pen = static_cast<std::uint8_t>(pen);
    }
}

int CZuCvFigInt::SetZuCvAttr(const ZuCvLinAttr* attr, int target) {
    if (attr == nullptr) return 0;
    const LinAttr& in = attr->Attr;
    if (IsPen(in.Pen) == 0 || IsColor(in.ColorNo) == 0 || IsLStyle(in.Style) == 0 || IsLTip(in.Tips) == 0 ||
        IsLTip(in.Tipe) == 0 || IsColor(in.FillNo & 0x0FFF) == 0 || IsFStyle(in.FillNo >> 12) == 0)
        return 0;
    // Target 0 is the current line, 1 the line of dimensions. All refusals come before the first
    // write.
    if (target != 0 && target != 1) return 0;
    // True when binding is on, a layer is active and that layer has a pen. This is narrower than
    // the point setter's test, which looks at the binding switch alone.
    const bool layerKeeps = BoundLayerPen(BoundLayer()) >= 0;
    LinAttr* out = target == 0 ? RefLinAttr() : &RefDimInfo()->LineAttr;
    if (target == 1 || !layerKeeps) out->Pen = in.Pen;
    out->ColorNo = in.ColorNo;
    if (!layerKeeps) out->Style = in.Style;
    out->Tips = in.Tips;
    out->Tipe = in.Tipe;
    out->FillNo = in.FillNo;
    // The colours from the caller are remembered unless the layer decides, each target in its own
    // pair of slots.
    if (!layerKeeps) {
        SaveOldColor(in.ColorNo, target == 0 ? kOldLine : kOldDimLine);
        SaveOldColor(in.FillNo & 0x0FFF, target == 0 ? kOldLineFill : kOldDimLineFill);
    }
    ZuCvExLineAttr block{};
    block.Version = kZuCvFigIntVersion;
    block.FillElem = attr->FillElem;
    SetZuCvExLineAttr(&block);
    return 1;
}

int CZuCvFigInt::FontNoOf(const char* blockName) {
    // Starts from the default font, since GetBlock returns without touching the block when there
    // is no extra data controller.
    ZuCvExFontAttr block = DefaultFont();
    GetBlock(blockName, &block);
    CQoFontStyle font;
    font.SetFaceName(block.FaceName);
    font.SetBold(block.Bold);
    font.SetUnderLine(block.UnderLine);
    font.SetItalic(block.Italic);
    return CZuCvCadUtils::GetFontNo(GetFig(), font, 1);
}

namespace {

// Whether the colour comes from the remembered slot: binding off, or the style given uses
// its own colour.
bool OwnColour(int bound, const CQoCharStyle* style) {
    // A character style with its own colour overrides the layer binding. No style at all counts as
    // one without its own colour.
    return bound == 0 || (style != nullptr && style->IsUseColor() != 0);
}

}  // namespace

void CZuCvFigInt::GetZuCvChrInfo(ChrInfo* info) {
    if (info == nullptr) return;
    auto* styles = ZuCvCast<CZuCvCharStyleCtrl>(GetCharStyleCtrl());
    CZuCvLayer* layer = BoundLayer();
    // Binding can be on with no active layer; the last test covers that, as the next statement
    // would otherwise use a null layer.
    const bool own = OwnColour(IsStdLayerBind(), styles != nullptr ? styles->GetActive() : nullptr) || layer == nullptr;
    RefChrInfo()->Attr.ColorNo = static_cast<std::uint16_t>(own ? LoadOldColor(kOldText) : layer->GetZuCvLayerColor());
    *info = *RefChrInfo();
    if (info->Attr.ColorNo == 0) info->Attr.ColorNo = 1;
    // SetZuCvChrInfo stores font number 1, so the real number is worked out again from the font
    // block. A negative result leaves the stored number in place.
    const int font = FontNoOf(kZuCvExFontAttrName);
    if (font >= 0) info->Attr.FontNo = static_cast<std::uint8_t>(font);
}

int CZuCvFigInt::SetZuCvChrInfo(ChrInfo* info) {
    if (info == nullptr) return 0;
    const std::uint8_t font = info->Attr.FontNo;
    // The kernel gets font number 1 in place of the caller's; the caller's structure is changed
    // for the call and put back after it. The font itself is stored separately by
    // SetZuCvExFontAttr, which needs the real number.
    info->Attr.FontNo = 1;
    auto* styles = ZuCvCast<CZuCvCharStyleCtrl>(GetCharStyleCtrl());
    // The same test as in GetZuCvChrInfo, so a colour that would come from the layer is not
    // remembered as the figure's own.
    if (OwnColour(IsStdLayerBind(), styles != nullptr ? styles->GetActive() : nullptr))
        SaveOldColor(info->Attr.ColorNo, kOldText);
    SetChrInfo(info, 0);
    info->Attr.FontNo = font;
    return 1;
}

void CZuCvFigInt::GetZuCvDimInfo(DimInfo* info) {
    if (info == nullptr) return;
    auto* styles = ZuCvCast<CZuCvCharStyleCtrl>(GetCharStyleCtrl());
    CZuCvLayer* layer = BoundLayer();
    // The active dimension style is asked here, not the text style. One answer covers both the
    // line and the text colour.
    const bool own =
        OwnColour(IsStdLayerBind(), styles != nullptr ? styles->GetDimActive() : nullptr) || layer == nullptr;
    DimInfo* current = RefDimInfo();
    current->LineAttr.ColorNo =
        static_cast<std::uint16_t>(own ? LoadOldColor(kOldDimLine) : layer->GetZuCvLayerColor());
    current->CharInfo.Attr.ColorNo =
        static_cast<std::uint16_t>(own ? LoadOldColor(kOldDimText) : layer->GetZuCvLayerColor());
    *info = *current;
    if (info->LineAttr.ColorNo == 0) info->LineAttr.ColorNo = 1;
    if (info->CharInfo.Attr.ColorNo == 0) info->CharInfo.Attr.ColorNo = 1;
    const int font = FontNoOf(kZuCvExDimFontAttrName);
    if (font >= 0) info->CharInfo.Attr.FontNo = static_cast<std::uint8_t>(font);
    // This depends on the layer alone: with a style that uses its own colour, the colours come
    // from the slots while line style and pen still come from the layer.
    if (layer != nullptr) {
        info->LineAttr.Style = static_cast<std::uint8_t>(layer->GetZuCvLayerLineStyle());
        const int pen = BoundLayerPen(layer);
        if (pen >= 0) info->LineAttr.Pen = static_cast<std::uint8_t>(pen);
    }
}

int CZuCvFigInt::SetZuCvDimInfo(DimInfo* info) {
    if (info == nullptr) return 0;
    const std::uint8_t font = info->CharInfo.Attr.FontNo;
    // Replaced for the call and restored below, as in SetZuCvChrInfo; GetZuCvDimInfo gets the
    // number back from the dimension font block.
    info->CharInfo.Attr.FontNo = 1;
    auto* styles = ZuCvCast<CZuCvCharStyleCtrl>(GetCharStyleCtrl());
    if (OwnColour(IsStdLayerBind(), styles != nullptr ? styles->GetDimActive() : nullptr)) {
        // The line and text colours are remembered here; the dimension line's fill colour is saved
        // by SetZuCvAttr with target 1.
        SaveOldColor(info->LineAttr.ColorNo, kOldDimLine);
        SaveOldColor(info->CharInfo.Attr.ColorNo, kOldDimText);
    }
    SetDimInfo(info);
    info->CharInfo.Attr.FontNo = font;
    return 1;
}
