// The single-setting operations of the figure settings: the title block, the default
// attributes with their checks, the dimension settings, grid, drawing mask and order,
// precision, point markers, and the figure's locale with its text conversions. The
// Update forms record undo as well.
#include <cmath>
#include <cstring>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_int_ex_data.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_fig_undo.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/util/fig_string.h"
#include "cad/kernel/util/file_type.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/util/locale_helper.h"
#include "platform/text/text.h"

namespace {

// At most 41 bytes of text fit, as the last byte stays zero. SetFigInfoString keeps a longer text
// as a named value besides the cut one in the field.
constexpr int kTitleField = 42;  // bytes of a title-block text field with its NUL
// The name of marker n is text 5070 + n, so marker 3 reads text 5073.
constexpr unsigned kFirstMarkerText = 5070;
// Two bits of the figure's Status hold the drawing order; with neither set the order is 0.
constexpr std::uint32_t kStatusDrawOrder1 = 0x2;
constexpr std::uint32_t kStatusDrawOrder2 = 0x4;

// The pen-and-colour mode on the colour that a reader gives out.
std::uint16_t ReadColour(std::uint16_t colour, bool modeOn) {
    // A colour above 256 reads as 0, and so does any colour while the mode is off. With the mode
    // on, 12 gives 12, 0 gives 1 and 300 gives 0.
    if (colour > 256 || !modeOn) return 0;
    return colour == 0 ? 1 : colour;
}

// Copies at most `room` bytes of the text into a field of `size` bytes (the rest zero),
// never half a double-byte character; true when the text had to be cut.
bool CopyField(char* field, int size, int room, const char* text) {
    // Clearing the whole field first leaves no remains of an earlier, longer text and puts zeros
    // after the copied bytes. A caller that needs a closing NUL passes a room one smaller than the
    // size.
    std::memset(field, 0, static_cast<std::size_t>(size));
    if (text == nullptr) return false;
    const int length = static_cast<int>(std::strlen(text));
    int take = 0;
    while (take < length) {
        // A lead byte at the very end of the text has no partner and counts as one byte, so the
        // copy never runs past the text.
        const int step = platform::text::IsLeadByte(text[take]) && take + 1 < length ? 2 : 1;
        // With a room of 41, 40 single bytes and then a double-byte character stop here: 40 + 2 is
        // 42, so only the 40 bytes are taken.
        if (take + step > room) break;
        take += step;
    }
    std::memcpy(field, text, static_cast<std::size_t>(take));
    return take < length;
}

}  // namespace

// ---- Title block ----

void CQoFigInt::GetFigInfo(FigInfo* out) const {
    if (out != nullptr) *out = m_FigCtrl.Info;
}

// Takes over the title block, or returns 0 and changes nothing: the tests stand before the first
// write. Fields that are not copied below, such as Unit, keep their value.
int CQoFigInt::SetFigInfo(const FigInfo* in) {
    if (in == nullptr || ZERO(in->Area.Max.x - in->Area.Min.x) || ZERO(in->Area.Max.y - in->Area.Min.y) ||
        in->ScaleNumerator == 0 || in->ScaleDenominator == 0 || ZERO(in->FigScale))
        return 0;
    FigInfo& f = m_FigCtrl.Info;
    f.Area = in->Area;
    f.OrgPoint = in->OrgPoint;
    f.ScaleNumerator = in->ScaleNumerator;
    f.ScaleDenominator = in->ScaleDenominator;
    f.FigScale = in->FigScale;
    std::memcpy(f.TemplateName, in->TemplateName, sizeof f.TemplateName);
    std::memcpy(f.FigrName, in->FigrName, sizeof f.FigrName);
    std::memcpy(f.FigrNumber, in->FigrNumber, sizeof f.FigrNumber);
    std::memcpy(f.Designer, in->Designer, sizeof f.Designer);
    std::memcpy(f.Note, in->Note, sizeof f.Note);
    std::memcpy(f.AccessLog, in->AccessLog, sizeof f.AccessLog);
    return 1;
}

// Stores the area with its corners put in order, so later readers find Min below Max. Corners (10,
// 20) and (-5, 7) become Min (-5, 7) and Max (10, 20).
int CQoFigInt::SetArea(const DRect* in, int flag) {
    // This test has to come before fmin and fmax: they pass over a NaN and return the other
    // number, so a NaN corner would silently turn into a flat area.
    if (in == nullptr || !std::isfinite(in->Min.x) || !std::isfinite(in->Min.y) || !std::isfinite(in->Max.x) ||
        !std::isfinite(in->Max.y))
        return 0;
    m_FigCtrl.Info.Area = DRect{{std::fmin(in->Min.x, in->Max.x), std::fmin(in->Min.y, in->Max.y)},
                                {std::fmax(in->Min.x, in->Max.x), std::fmax(in->Min.y, in->Max.y)}};
    // Only a flag other than 0 resets the segment map of the data controller; UpdateArea passes 1.
    if (flag != 0)
        if (CQoDtbCtrl* dtbs = GetDtbCtrl()) dtbs->ResetSegmap();
    return 1;
}

// Sets the area with an undo record and the modified flag. A result of 0 also stands for an area
// that equals the present one within 0.00001, in which case nothing is recorded or marked.
int CQoFigInt::UpdateArea(const DRect* in) {
    if (in == nullptr) return 0;
    const DRect old = m_FigCtrl.Info.Area;
    const auto near = [](double a, double b) { return std::fabs(a - b) <= 0.00001; };
    if (near(old.Min.x, in->Min.x) && near(old.Min.y, in->Min.y) && near(old.Max.x, in->Max.x) &&
        near(old.Max.y, in->Max.y))
        return 0;
    CQoFigUndoArea rec(GetFig());
    rec.SetRecOld(&old, sizeof old);
    const int result = SetArea(in, 1);
    // The new value is read back from the block rather than taken from the argument, because
    // SetArea may have swapped the corners.
    rec.SetRecNew(&m_FigCtrl.Info.Area, sizeof(DRect));
    qoPutFigUndo(GetFig(), &rec);
    SetModifiedFlag(1);
    return result;
}

void CQoFigInt::SetTemplateName(const char* name) {
    CopyField(m_FigCtrl.Info.TemplateName, sizeof m_FigCtrl.Info.TemplateName, sizeof m_FigCtrl.Info.TemplateName,
              name);
}

namespace {

// The fixed field of a title-block key, null for another key.
char* TitleField(FigInfo& info, const char* key) {
    if (key == nullptr) return nullptr;
    if (std::strcmp(key, "Name") == 0) return info.FigrName;
    if (std::strcmp(key, "Number") == 0) return info.FigrNumber;
    if (std::strcmp(key, "Designer") == 0) return info.Designer;
    // The keys count from 1 and the array from 0: "Note[3]" gives Note[2]. Character 5 of the
    // pattern is the digit that changes.
    for (int i = 0; i < 5; ++i) {
        char note[] = "Note[1]";
        note[5] = static_cast<char>('1' + i);
        if (std::strcmp(key, note) == 0) return info.Note[i];
    }
    return nullptr;
}

}  // namespace

// The result can point straight into the title block, so a caller that goes on to set the same key
// should copy the text first, as SetLCID does.
const char* CQoFigInt::GetFigInfoString(const char* key) const {
    // A text longer than its field is kept whole as a named value of the same key.
    if (const char* whole = m_pExDataRecCtrl->GetString(key)) return whole;
    // The cast only lets the reader share TitleField with the setter; nothing is written through
    // it here.
    return TitleField(const_cast<FigInfo&>(m_FigCtrl.Info), key);
}

// Writes the field and, where needed, the named value of the same key. A key that TitleField does
// not know is ignored.
void CQoFigInt::SetFigInfoString(const char* key, const char* text) {
    char* field = TitleField(m_FigCtrl.Info, key);
    if (field == nullptr) return;
    CopyField(field, kTitleField, kTitleField - 1, text);
    // 41 bytes still fit beside the NUL; from 42 on the field holds only the beginning.
    const bool cut = text != nullptr && std::strlen(text) >= kTitleField;
    // A named value that exists must follow each later change, even to a short text:
    // GetFigInfoString looks there first, and an old long text would otherwise hide the new one.
    if (cut || m_pExDataRecCtrl->GetExDataRec(key) != nullptr)
        m_pExDataRecCtrl->SetString(key, text != nullptr ? text : "");
}

// The origin is held without any layer's scale, and the division turns it into the units of the
// given layer.
void CQoFigInt::GetOrgPoint(DPoint* out, int layer) const {
    const DPoint s = LayerScale(layer);
    *out = DPoint{m_FigCtrl.Info.OrgPoint.x / s.x, m_FigCtrl.Info.OrgPoint.y / s.y};
}

// The reverse of GetOrgPoint: on a layer with scale 0.5, an x of 10 is stored as 5 and read back
// on that layer as 10.
void CQoFigInt::SetOrgPoint(const DPoint* in, int layer) {
    const DPoint s = LayerScale(layer);
    m_FigCtrl.Info.OrgPoint = DPoint{in->x * s.x, in->y * s.y};
}

// Converts as GetOrgPoint does, but FixedPoint is a member beside m_FigCtrl, so copying or
// restoring that block does not touch it.
void CQoFigInt::GetFixedPoint(DPoint* out, int layer) const {
    const DPoint s = LayerScale(layer);
    *out = DPoint{FixedPoint.x / s.x, FixedPoint.y / s.y};
}

void CQoFigInt::SetFixedPoint(const DPoint* in, int layer) {
    const DPoint s = LayerScale(layer);
    FixedPoint = DPoint{in->x * s.x, in->y * s.y};
}

// ---- Default attributes ----

void CQoFigInt::GetAttr(PntAttr* out) const {
    *out = m_FigCtrl.PntAttr;
    // The readers repair only the copy they give out. The stored value stays as it is, even when
    // it is out of range.
    if (out->Style > 5) out->Style = 0;
    if (out->Pen > 15) out->Pen = 0;
    out->ColorNo = ReadColour(out->ColorNo, IsUsedPenAndColor() != 0);
}

void CQoFigInt::GetAttr(LinAttr* out) const {
    *out = m_FigCtrl.LinAttr;
    // A style number that is not in the line-style table reads as 0.
    if (IsLStyle(out->Style) == 0) out->Style = 0;
    for (std::uint8_t* tip : {&out->Tips, &out->Tipe})
        if ((*tip & 0x3F) > 15 && IsLTip(*tip) == 0) *tip = 0;
    if (out->Pen > 15) out->Pen = 0;
    out->ColorNo = ReadColour(out->ColorNo, IsUsedPenAndColor() != 0);
}

void CQoFigInt::GetChrInfo(ChrInfo* out) const {
    *out = m_FigCtrl.ChrInfo;
    if (out->Attr.Pen > 15) out->Attr.Pen = 0;
    out->Attr.ColorNo = ReadColour(out->Attr.ColorNo, IsUsedPenAndColor() != 0);
}

void CQoFigInt::GetDimInfo(DimInfo* out) const {
    *out = m_FigCtrl.DimInfo;
    // The character and the line part follow the same colour mode, so it is asked for once.
    const bool on = IsUsedPenAndColor() != 0;
    if (out->CharInfo.Attr.Pen > 15) out->CharInfo.Attr.Pen = 0;
    out->CharInfo.Attr.ColorNo = ReadColour(out->CharInfo.Attr.ColorNo, on);
    out->LineAttr.ColorNo = ReadColour(out->LineAttr.ColorNo, on);
}

// Accepts pens 0 to 15, colours 0 to 256 and styles 0 to 5; anything else is refused before the
// first write.
int CQoFigInt::SetAttr(const PntAttr* in) {
    if (in == nullptr || in->Pen > 15 || in->ColorNo > 256 || in->Style >= 6) return 0;
    PntAttr& a = m_FigCtrl.PntAttr;
    a.Pen = in->Pen;
    a.Style = in->Style;
    // The colour must be in range even while the mode is off, but it is stored only while the mode
    // is on.
    if (IsUsedPenAndColor() != 0) a.ColorNo = in->ColorNo;
    return 1;
}

// Checks first, then writes to the default line attributes for incMode 0 or to the line part of
// the dimension settings for 1. Style and both line ends must be known to IsLStyle and IsLTip.
int CQoFigInt::SetAttr(const LinAttr* in, int incMode) {
    if (in == nullptr || in->Pen > 15 || in->ColorNo > 256 || IsLStyle(in->Style) == 0 || IsLTip(in->Tips) == 0 ||
        IsLTip(in->Tipe) == 0 || (incMode != 0 && incMode != 1))
        return 0;
    LinAttr& a = incMode == 0 ? m_FigCtrl.LinAttr : m_FigCtrl.DimInfo.LineAttr;
    a.Pen = in->Pen;
    a.Style = in->Style;
    a.Tips = in->Tips;
    a.Tipe = in->Tipe;
    if (IsUsedPenAndColor() != 0) a.ColorNo = in->ColorNo;
    return 1;
}

// As for lines, incMode picks the target: 0 the default characters, 1 the characters of the
// dimension settings.
int CQoFigInt::SetAttr(const ChrAttr* in, int incMode) {
    if (in == nullptr || in->Pen > 15 || in->ColorNo > 256 || in->Vbase > 2 || in->Hbase > 2 || in->Hline > 2 ||
        in->FontNo > 15 || (incMode != 0 && incMode != 1))
        return 0;
    ChrAttr& a = incMode == 0 ? m_FigCtrl.ChrInfo.Attr : m_FigCtrl.DimInfo.CharInfo.Attr;
    a.Pen = in->Pen;
    a.Vbase = in->Vbase;
    a.Hbase = in->Hbase;
    a.Hline = in->Hline;
    if (IsUsedPenAndColor() != 0) a.ColorNo = in->ColorNo;
    // Option is stored as 0 whatever the caller passed.
    a.Option = 0;
    return 1;
}

// Height and width may not be zero within the tolerance. Space and line space may be zero, and a
// tiny negative value counts as zero. Slope runs from -360 to 360 and slant from -45 to 45, limits
// included.
int CQoFigInt::SetChrInfo(const ChrInfo* in, int incMode) {
    if (in == nullptr || ZERO(in->Height) || ZERO(in->Width) || (!ZERO(in->Space) && in->Space < 0) ||
        (!ZERO(in->LineSpace) && in->LineSpace < 0) || in->Slope < -360 || in->Slope > 360 || in->Slant < -45 ||
        in->Slant > 45)
        return 0;
    // SetAttr already writes when it succeeds, so it has to be the last test; after it nothing can
    // fail and leave half the values stored.
    if (SetAttr(&in->Attr, incMode) == 0) return 0;
    ChrInfo& c = incMode == 0 ? m_FigCtrl.ChrInfo : m_FigCtrl.DimInfo.CharInfo;
    c.Height = in->Height;
    c.Width = in->Width;
    c.Space = in->Space;
    c.Slope = in->Slope;
    c.Slant = in->Slant;
    c.LineSpace = in->LineSpace;
    return 1;
}

// Takes the dimension settings as a whole or not at all, using SetChrInfo and SetAttr with mode 1
// for the two nested parts. StyleNo is not among the values taken.
int CQoFigInt::SetDimInfo(const DimInfo* in) {
    if (in == nullptr) return 0;
    for (double length : {in->TextGapL, in->ELExtension, in->ELOffset, in->DLExtension, in->DLOffset})
        if (!ZERO(length) && length < 0) return 0;
    if (ZERO(in->Ballrad) || ZERO(in->FinishSize)) return 0;
    // SetChrInfo has already stored its part when the line attributes are tested, so this copy is
    // needed to put it back if they are refused.
    const DimInfo kept = m_FigCtrl.DimInfo;
    if (SetChrInfo(&in->CharInfo, 1) == 0) return 0;
    if (SetAttr(&in->LineAttr, 1) == 0) {
        m_FigCtrl.DimInfo = kept;
        return 0;
    }
    DimInfo& d = m_FigCtrl.DimInfo;
    d.Fpunder = in->Fpunder;
    d.TextGapL = in->TextGapL;
    std::memcpy(d.strTolerance, in->strTolerance, sizeof d.strTolerance);
    d.Attr = in->Attr;
    d.ELExtension = in->ELExtension;
    d.ELOffset = in->ELOffset;
    d.DLExtension = in->DLExtension;
    d.DLOffset = in->DLOffset;
    d.Ballrad = in->Ballrad;
    d.FinishSize = in->FinishSize;
    // A weld size of zero takes the finish size: with WeldSize 0 and FinishSize 4, 4 is stored.
    d.WeldSize = ZERO(in->WeldSize) ? in->FinishSize : in->WeldSize;
    d.WeldExtension = in->WeldExtension;
    d.DigitsZero = in->DigitsZero;
    std::memcpy(d.DegreeMark, in->DegreeMark, sizeof d.DegreeMark);
    std::memcpy(d.AngleUnit, in->AngleUnit, sizeof d.AngleUnit);
    return 1;
}

int CQoFigInt::UpdateDimInfo(const DimInfo* in) {
    if (in != nullptr && qoIsFigUndoEnabled(GetFig()) != 0) {
        CQoFigUndoDimInfo rec(GetFig());
        rec.SetRecOld(&m_FigCtrl.DimInfo, sizeof(DimInfo));
        rec.SetRecNew(in, sizeof(DimInfo));
        qoPutFigUndo(GetFig(), &rec);
    }
    return SetDimInfo(in);
}

// Bits 6 and 7 are masked off, so 0x43 is tested as shape 3. Shapes 0 to 15 are accepted without a
// table; a higher one needs an entry in the tip table.
int CQoFigInt::IsLTip(int tip) const {
    const int shape = tip & 0x3F;
    if (shape <= 15) return 1;
    const CQoTipInfoCtrl* tips = GetTipInfoCtrl();
    return tips != nullptr && tips->GetTipInfo(shape) != nullptr ? 1 : 0;
}

// Without a line-style table no style is valid, so SetAttr for lines refuses everything until the
// table is there.
int CQoFigInt::IsLStyle(int style) const {
    const CQoLineStyleCtrl* styles = GetLineStyleCtrl();
    return styles != nullptr && styles->GetIndex(style) >= 0 ? 1 : 0;
}

// Finds line ends whose shape is not in use and, unless only a report is wanted, sets them to 0.
// The result has bits 0x1 and 0x2 for the start and end of the default line, 0x10 and 0x20 for
// those of the dimension line; 0x33 means all four.
int CQoFigInt::ModifyTipAttr(int reportOnly) {
    const CQoTipInfoCtrl* tips = GetTipInfoCtrl();
    // Without a tip table, any shape other than 0 counts as unused.
    const auto unused = [tips](std::uint8_t tip) {
        return tips != nullptr ? tips->TipUsed(tip & 0x3F) == 0 : (tip & 0x3F) != 0;
    };
    LinAttr line;
    GetAttr(&line);
    DimInfo dim;
    GetDimInfo(&dim);
    int report = 0;
    const struct {
        std::uint8_t* tip;
        int bit;
    } ends[] = {{&line.Tips, 0x1}, {&line.Tipe, 0x2}, {&dim.LineAttr.Tips, 0x10}, {&dim.LineAttr.Tipe, 0x20}};
    for (const auto& e : ends)
        if (unused(*e.tip)) {
            *e.tip = 0;
            report |= e.bit;
        }
    // The loop changed only local copies, so a report leaves the settings alone. A group is
    // written back only if one of its own bits is set.
    if (reportOnly == 0) {
        if ((report & 0x3) != 0) SetAttr(&line, 0);
        if ((report & 0x30) != 0) SetDimInfo(&dim);
    }
    return report;
}

// Takes over the parts of the block through their own setters, so their checks hold here too.
// Status, Grid and LCID are not copied.
int CQoFigInt::SetFigCtrl(const FigCtrl* in) {
    if (in == nullptr) return 0;
    const FigCtrl kept = m_FigCtrl;
    // The first refusal ends the chain, and the copy undoes what earlier setters stored in
    // m_FigCtrl. SetDrawInfo stays last because it also changes m_DrawMask, which lies outside
    // that copy.
    if (SetFigInfo(&in->Info) == 0 || SetAttr(&in->PntAttr) == 0 || SetAttr(&in->LinAttr, 0) == 0 ||
        SetChrInfo(&in->ChrInfo, 0) == 0 || SetDimInfo(&in->DimInfo) == 0 || SetColorInfo(&in->ColorInfo) == 0 ||
        SetDrawInfo(&in->DrawInfo) == 0) {
        m_FigCtrl = kept;
        return 0;
    }
    m_FigCtrl.MakerUsedFlag = in->MakerUsedFlag;
    return 1;
}

// ---- Grid, drawing, precision and markers ----

int CQoFigInt::UpdateGridInfo(const tagDtGrid* in) {
    if (in != nullptr && qoIsFigUndoEnabled(GetFig()) != 0) {
        // The record is put while m_FigCtrl.Grid still holds the old values; SetGridInfo
        // overwrites them afterwards.
        CQoFigUndoGridInfo rec(GetFig());
        rec.SetRecOld(&m_FigCtrl.Grid, sizeof(tagDtGrid));
        rec.SetRecNew(in, sizeof(tagDtGrid));
        qoPutFigUndo(GetFig(), &rec);
    }
    return SetGridInfo(in);
}

void CQoFigInt::GetDrawInfo(::DrawInfo* out) const {
    if (out == nullptr) return;
    *out = m_FigCtrl.DrawInfo;
    // m_DrawMask is the mask in force, so its present state replaces the bytes stored in the
    // block.
    ElemMask mask;
    m_DrawMask.GetElemMask(&mask);
    std::memcpy(out->ElemMask, &mask, sizeof mask);
}

// Stores the drawing settings and brings m_DrawMask in line with the mask bytes inside them. Only
// a null pointer is refused.
int CQoFigInt::SetDrawInfo(const ::DrawInfo* in) {
    if (in == nullptr) return 0;
    m_FigCtrl.DrawInfo = *in;
    ElemMask mask;
    std::memcpy(&mask, in->ElemMask, sizeof mask);
    if (mask.Etype == 0) {
        // A mask that names no kind would hide everything: all on instead.
        m_DrawMask.SetBitAllOn(1);
        // The widened mask is copied back so that the block and m_DrawMask agree.
        m_DrawMask.GetElemMask(&mask);
        std::memcpy(m_FigCtrl.DrawInfo.ElemMask, &mask, sizeof mask);
    } else {
        m_DrawMask = mask;
    }
    return 1;
}

// Replaces the whole word, drawing-order bits included, and returns the old one so that a caller
// can put it back.
std::uint32_t CQoFigInt::SetStatus(std::uint32_t status) {
    const std::uint32_t old = m_FigCtrl.Status;
    m_FigCtrl.Status = status;
    return old;
}

int CQoFigInt::GetDrawOrder() const {
    // SetStatus can set both order bits at once; order 1 then wins.
    if ((m_FigCtrl.Status & kStatusDrawOrder1) != 0) return 1;
    return (m_FigCtrl.Status & kStatusDrawOrder2) != 0 ? 2 : 0;
}

// Both bits are cleared first, so the two orders can never be set together from here. An unknown
// order returns 0 and leaves order 0 in force, not the earlier one.
int CQoFigInt::SetDrawOrder(int order) {
    m_FigCtrl.Status &= ~(kStatusDrawOrder1 | kStatusDrawOrder2);
    switch (order) {
    case 0:
        return 1;
    case 1:
        m_FigCtrl.Status |= kStatusDrawOrder1;
        return 1;
    case 2:
        m_FigCtrl.Status |= kStatusDrawOrder2;
        return 1;
    default:
        return 0;
    }
}

// Sets the decimals and derives the error distance from them: 3 decimals give 0.001. A negative
// number keeps the decimals but still computes the distance again and passes it on.
void CQoFigInt::SetErrorDistCol(int decimals) {
    if (decimals >= 0) m_FigCtrl.ErrorDistCol = static_cast<std::uint16_t>(decimals);
    ErrorDist = std::pow(0.1, m_FigCtrl.ErrorDistCol);
    // The calculation library computes with the active figure's error distance.
    if (GetFig() != nullptr && qoGetFigActive() == GetFig()) qoCalErrDistSet(ErrorDist);
}

int CQoFigInt::MakerUsed(int n) const {
    // A negative marker number counts as used.
    if (n < 0) return 1;
    // The number wraps at 32, so marker 37 is read from bit 5.
    return (m_FigCtrl.MakerUsedFlag >> (n % 32)) & 1u;
}

const char* CQoFigInt::GetMakerName(int n) {
    if (n < 0 || n > 15) return nullptr;
    return CQoLocalResource::ToString(KernelExtensionModule(), kFirstMarkerText + static_cast<unsigned>(n));
}

int CQoFigInt::GetFileType(const char* path, int file, char* description, int size) {
    return qoGetFileType(path, file, description, size);
}

// ---- Locale and texts ----

int CQoFigInt::GetCP() const {
    return CQoLocaleHelper::GetCP(m_FigCtrl.LCID);
}

// Looks for a code page in three steps: the font style's own if it is not 0, then the one of the
// figure's locale, then the default.
int CQoFigInt::GetTextCodePage(int fontStyle) const {
    if (const CQoFontStyleCtrl* fonts = GetFontStyleCtrl()) {
        const CQoFontStyle* style = fonts->GetAt(fonts->GetIndex(fontStyle));
        if (style != nullptr && style->GetCodePage() != 0) return style->GetCodePage();
    }
    const int cp = GetCP();
    return cp > 0 ? cp : CQoLocaleHelper::GetDefaultCP();
}

// Turns the special numbers into a code page: -3 is the default one, -4 that of the current
// locale. Any other number of 0 or less, or a special one that yields no page, ends at the
// figure's own.
int CQoFigInt::ResolveCodePage(int codePage) const {
    if (codePage == -3) codePage = CQoLocaleHelper::GetDefaultCP();
    if (codePage == -4) codePage = CQoLocaleHelper::GetCP(CQoLocaleHelper::GetCurrentLCID());
    return codePage > 0 ? codePage : GetCP();
}

// Null and empty text give an empty string without a conversion.
std::u16string CQoFigInt::ToWideString(const char* text, int codePage, std::uint32_t flags) const {
    if (text == nullptr || *text == '\0') return {};
    const int length = static_cast<int>(std::strlen(text));
    // The buffer has at least 8192 units and grows with the text: 3000 bytes get 12000 units.
    std::u16string out(static_cast<std::size_t>(std::max(4 * length, 8192)), u'\0');
    qoGetFigStringW(out.data(), text, static_cast<int>(out.size()), -1, ResolveCodePage(codePage), flags);
    // Cuts the result at its first NUL; otherwise the string would carry the unused rest of the
    // buffer in its length.
    out.resize(std::char_traits<char16_t>::length(out.c_str()));
    return out;
}

CString CQoFigInt::ToMBCSString(const char16_t* text, int codePage, std::uint32_t flags) const {
    if (text == nullptr || *text == u'\0') return CString();
    const int length = static_cast<int>(std::char_traits<char16_t>::length(text));
    std::string out(static_cast<std::size_t>(std::max(4 * length, 8192)), '\0');
    qoSetFigStringW(out.data(), text, static_cast<int>(out.size()), -1, ResolveCodePage(codePage), flags);
    // Building the result from the C string drops the unused zeros behind the text.
    return CString(out.c_str());
}

CString CQoFigInt::ToUIString(const char* text, int codePage, std::uint32_t flags) const {
    // A figure in the default locale already holds its text in the right form, so the bytes go out
    // unchanged.
    if (m_FigCtrl.LCID == CQoLocaleHelper::GetDefaultLCID()) return CString(text != nullptr ? text : "");
    const std::u16string wide = ToWideString(text, codePage, flags);
    return qoToMBCSString(wide.c_str(), -3, flags);
}

// The two code-page arguments have different defaults: a target of 0 means the figure's code page,
// while a source of 0 means the default one. -3 as target asks for the default page, -2 as source
// for the figure's.
CString CQoFigInt::ToRecString(const char* text, int target, int source, std::uint32_t flags) const {
    const int defaultCp = CQoLocaleHelper::GetCP(CQoLocaleHelper::GetDefaultLCID());
    if (target == -3)
        target = defaultCp;
    else if (target <= 0)
        target = GetCP();
    if (source == -2)
        source = GetCP();
    else if (source <= 0)
        source = defaultCp;
    // Equal code pages need no conversion, and the text keeps its exact bytes.
    if (target == source) return CString(text != nullptr ? text : "");
    const std::u16string wide = ToWideString(text, source, flags);
    return ToMBCSString(wide.c_str(), target, flags);
}

namespace {

// A name or text moved from one code page to another through wide text; a text that
// does not convert stays as it was rather than being lost.
CString Convert(const CQoFigInt& settings, const char* text, int from, int to) {
    if (text == nullptr || *text == '\0') return CString(text != nullptr ? text : "");
    const std::u16string wide = settings.ToWideString(text, from, 0);
    // The text is not empty here, so an empty result means that the conversion gave nothing.
    if (wide.empty()) return CString(text);
    return settings.ToMBCSString(wide.c_str(), to, 0);
}

}  // namespace

// Changes the locale and, if asked, converts the title texts and the names of character styles,
// line styles, layers and filters. Font styles without a code page are given the old one:
// GetTextCodePage would otherwise fall through to the new locale and read their existing bytes
// differently.
void CQoFigInt::SetLCID(std::uint32_t lcid, int convert) {
    if (convert != 0) {
        int from = CQoLocaleHelper::GetCP(m_FigCtrl.LCID);
        int to = CQoLocaleHelper::GetCP(lcid);
        // A locale without a code page is treated as 932 on both sides, so a change between two
        // such locales converts nothing.
        if (from == 0) from = 932;
        if (to == 0) to = 932;
        if (from != to) {
            for (const char* key : {"Name", "Number", "Designer", "Note[1]", "Note[2]", "Note[3]", "Note[4]", "Note[5]"}) {
                // The whole text is read, from the named value if there is one, so a long title is
                // converted in full and then cut again to fit its field. The copy keeps it apart
                // from the field about to be overwritten.
                const CString text(GetFigInfoString(key));
                SetFigInfoString(key, Convert(*this, text, from, to));
            }
            if (CQoCharStyleCtrl* styles = GetCharStyleCtrl())
                for (int i = 0; i < styles->GetCount(); ++i)
                    if (CQoCharStyle* s = styles->GetAt(i)) s->SetName(Convert(*this, s->GetName(), from, to));
            // Line-style names are held in the figure's code page like every other name.
            if (CQoLineStyleCtrl* styles = GetLineStyleCtrl())
                for (int i = 0; i < styles->GetCount(); ++i)
                    if (CQoLineStyle* s = styles->GetAt(i)) s->SetName(Convert(*this, s->GetName(), from, to));
            if (CQoLayerCtrl* layers = GetLayerCtrl()) {
                for (int i = 0; i < layers->GetCount(); ++i)
                    if (CQoLayer* l = layers->GetAt(i)) l->SetName(Convert(*this, l->GetName(), from, to));
                for (int i = 0; i < layers->GetFilterCount(); ++i)
                    if (CQoFilter* f = layers->GetFilter(i)) f->SetName(Convert(*this, f->GetName(), from, to));
            }
            // Texts in a font style without a code page keep the meaning they had.
            if (CQoFontStyleCtrl* fonts = GetFontStyleCtrl())
                for (int i = 0; i < fonts->GetCount(); ++i)
                    if (CQoFontStyle* f = fonts->GetAt(i); f != nullptr && f->GetCodePage() == 0)
                        f->SetCodePage(static_cast<std::uint16_t>(from));
        }
    }
    // The new locale is stored last, after the old one has served to find the source code page.
    // Without conversion this is the only change.
    m_FigCtrl.LCID = lcid;
}
