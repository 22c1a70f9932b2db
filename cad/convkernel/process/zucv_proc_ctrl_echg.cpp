// The attribute exchange of the converter process control: each record lands in the
// database of its destination sheet with that sheet's number, takes the pen of nearest
// width in another drawing, and gets the exchanges the kernel does not know (number
// records' converter line attribute, point fills, hatching and symbol pens and colours).
#include <cstring>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/search/qo_hatching.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"

namespace {

// The value when the figure's internals accept it, else the old one.
template <class Test>
int Accepted(int value, int old, Test test) {
    // The value -2 stands for "leave as it is" and is sorted out before the test runs. With an old
    // pen of 4, a value of -2 or one the test refuses gives 4, and an accepted 7 gives 7.
    return value != -2 && test(value) ? value : old;
}

}  // namespace

int CZuCvProcCtrl::SetEchgLayer(int layer, int noLayer, int flag) {
    // The flag is kept here alone, as the kernel's call has no place for it; noLayer, in turn,
    // goes to the kernel alone.
    m_Settings.EchgLayerFlag = flag;
    m_Settings.EchgLayer = layer;
    return CQoProcCtrl::SetEchgLayer(layer, noLayer);
}

int CZuCvProcCtrl::SetEchgPoint(int pen, int color, int style, int fillColor, int fillStyle) {
    // The kernel's point exchange has no fill, so the two fill values wait in the settings until
    // pEchgRecord applies them to point records.
    m_Settings.PointFillColor = fillColor;
    m_Settings.PointFillStyle = fillStyle;
    return CQoProcCtrl::SetEchgPoint(pen, color, style);
}

int CZuCvProcCtrl::GetEchgPoint(int* pen, int* color, int* style, int* fillColor, int* fillStyle) const {
    // The fill values are handed out whatever the kernel answers; the return value speaks for its
    // pen, colour and style.
    if (fillColor != nullptr) *fillColor = m_Settings.PointFillColor;
    if (fillStyle != nullptr) *fillStyle = m_Settings.PointFillStyle;
    return CQoProcCtrl::GetEchgPoint(pen, color, style);
}

int CZuCvProcCtrl::SetEchgLineFX(PROCPARAM_ECHGLINE* block, int pen, int color, int style, int tips, int tipe,
                                 int fillColor, int fillStyle) {
    // Writes the line fields and leaves the character part of the block alone, so line and
    // character settings can be made in either order.
    block->Pen = pen;
    block->ColorNo = color;
    block->LineStyle = style;
    block->Tips = tips;
    block->Tipe = tipe;
    block->FillColor = fillColor;
    block->FillStyle = fillStyle;
    return 1;
}

int CZuCvProcCtrl::GetEchgLineFX(const PROCPARAM_ECHGLINE* block, int* pen, int* color, int* style, int* tips,
                                 int* tipe, int* fillColor, int* fillStyle) {
    // Null pointers are skipped, so a caller can ask for single values. The first pair is spelled
    // out to give the bare braces after it their type.
    for (auto [out, value] : {std::pair{pen, block->Pen}, {color, block->ColorNo}, {style, block->LineStyle},
                              {tips, block->Tips}, {tipe, block->Tipe}, {fillColor, block->FillColor},
                              {fillStyle, block->FillStyle}})
        if (out != nullptr) *out = value;
    return 1;
}

int CZuCvProcCtrl::SetEchgCharAttrFX(PROCPARAM_ECHGCHAR* block, int pen, int color, int vbase, int hbase, int hline,
                                     int font) {
    block->Pen = pen;
    block->ColorNo = color;
    block->Vbase = vbase;
    block->Hbase = hbase;
    block->Hline = hline;
    block->FontNo = font;
    // Doubles as the mark that the block was filled by these setters: both character getters
    // refuse a block with another style.
    block->Style = -2;
    return 1;
}

int CZuCvProcCtrl::GetEchgCharAttrFX(const PROCPARAM_ECHGCHAR* block, int* pen, int* color, int* vbase, int* hbase,
                                     int* hline, int* font) {
    // Returns 0 and leaves the caller's variables unchanged when the mark is missing.
    if (block->Style != -2) return 0;
    for (auto [out, value] : {std::pair{pen, block->Pen}, {color, block->ColorNo}, {vbase, block->Vbase},
                              {hbase, block->Hbase}, {hline, block->Hline}, {font, block->FontNo}})
        if (out != nullptr) *out = value;
    return 1;
}

int CZuCvProcCtrl::SetEchgCharInfoFX(PROCPARAM_ECHGCHAR* block, double height, double width, double space,
                                     double slope, double slant, double lineSpace) {
    // The same mark as in SetEchgCharAttrFX. Either setter makes both getters answer, so after
    // setting sizes alone the attribute getter returns 1 with whatever the block held before.
    block->Style = -2;
    block->Height = height;
    block->Width = width;
    block->Space = space;
    block->Slope = slope;
    block->Slant = slant;
    block->LineSpace = lineSpace;
    return 1;
}

int CZuCvProcCtrl::GetEchgCharInfoFX(const PROCPARAM_ECHGCHAR* block, double* height, double* width, double* space,
                                     double* slope, double* slant, double* lineSpace) {
    if (block->Style != -2) return 0;
    for (auto [out, value] : {std::pair{height, block->Height}, {width, block->Width}, {space, block->Space},
                              {slope, block->Slope}, {slant, block->Slant}, {lineSpace, block->LineSpace}})
        if (out != nullptr) *out = value;
    return 1;
}

int CZuCvProcCtrl::SetEchgNumberLine(int pen, int color, int style, int tips, int tipe, int fillColor, int fillStyle) {
    // The values sit in the converter's settings, outside the kernel's parameters, so the request
    // for an exchange has to be flagged there separately.
    RefParam().Flags |= kExchange;
    return SetEchgLineFX(&m_Settings.NumberLine, pen, color, style, tips, tipe, fillColor, fillStyle);
}

int CZuCvProcCtrl::GetEchgNumberLine(int* pen, int* color, int* style, int* tips, int* tipe, int* fillColor,
                                     int* fillStyle) const {
    // Returns 1 even if nothing was set, unlike the symbol and hatching getters, which return 0
    // when there is nothing to exchange.
    return GetEchgLineFX(&m_Settings.NumberLine, pen, color, style, tips, tipe, fillColor, fillStyle);
}

int CZuCvProcCtrl::SetEchgNumberCharAttr(int pen, int color, int vbase, int hbase, int hline, int font) {
    RefParam().Flags |= kExchange;
    // Stored inside the number line block, so one swap in pEchgRecord brings line and character
    // values into force together.
    return SetEchgCharAttrFX(&m_Settings.NumberLine.Char, pen, color, vbase, hbase, hline, font);
}

int CZuCvProcCtrl::GetEchgNumberCharAttr(int* pen, int* color, int* vbase, int* hbase, int* hline, int* font) const {
    return GetEchgCharAttrFX(&m_Settings.NumberLine.Char, pen, color, vbase, hbase, hline, font);
}

int CZuCvProcCtrl::SetEchgNumberCharInfo(double height, double width, double space, double slope, double slant,
                                         double lineSpace) {
    RefParam().Flags |= kExchange;
    // Shares the character block with SetEchgNumberCharAttr but writes other fields, apart from
    // the style mark that both set.
    return SetEchgCharInfoFX(&m_Settings.NumberLine.Char, height, width, space, slope, slant, lineSpace);
}

int CZuCvProcCtrl::GetEchgNumberCharInfo(double* height, double* width, double* space, double* slope,
                                         double* slant, double* lineSpace) const {
    return GetEchgCharInfoFX(&m_Settings.NumberLine.Char, height, width, space, slope, slant, lineSpace);
}

int CZuCvProcCtrl::SetEchgSymbolAttr(int pen, int color) {
    RefParam().Flags |= kExchange;
    m_Settings.SymbolPen = pen;
    m_Settings.SymbolColor = color;
    return 1;
}

int CZuCvProcCtrl::GetEchgSymbolAttr(int* pen, int* color) const {
    if (pen != nullptr) *pen = m_Settings.SymbolPen;
    if (color != nullptr) *color = m_Settings.SymbolColor;
    // Zero means that neither value is to change, and pEchgRecord then skips the symbol step. With
    // pen 5 and colour -2 it is 1.
    return m_Settings.SymbolPen == -2 && m_Settings.SymbolColor == -2 ? 0 : 1;
}

int CZuCvProcCtrl::SetEchgHatchingAttr(int pen, int color) {
    RefParam().Flags |= kExchange;
    m_Settings.HatchingPen = pen;
    m_Settings.HatchingColor = color;
    return 1;
}

int CZuCvProcCtrl::GetEchgHatchingAttr(int* pen, int* color) const {
    if (pen != nullptr) *pen = m_Settings.HatchingPen;
    if (color != nullptr) *color = m_Settings.HatchingColor;
    // Same rule as for symbols: one value other than -2 is enough to make pEchgRecord touch the
    // hatching.
    return m_Settings.HatchingPen == -2 && m_Settings.HatchingColor == -2 ? 0 : 1;
}

// Exchanges one record in a fixed order: find the destination sheet and database, map the pen, run
// the kernel's exchange, then add what the kernel lacks for points, hatchings and symbols. Number
// records branch off before the kernel's call and return on their own. The result is 0 for a null
// record, -1 for a symbol without its arrange attribute where a symbol exchange is set, and
// otherwise whatever the kernel returned.
int CZuCvProcCtrl::pEchgRecord(CQoDtbRecord* rec, CQoProcCtrl* ctrl) {
    if (rec == nullptr) return 0;
    CZuCvRecord view = CZuCvRecord::View(*rec);
    CQoFig* src = GetFigSrc();
    CQoFig* dir = GetFigDir();
    int sheetNo = view.GetSheetNo();
    // A plain record names no sheet: the sheet it stands on decides, so that it never
    // lands in a database of another drawing that merely has the same number.
    if (sheetNo < 0) {
        // If the database belongs to no sheet, the number stays negative and no destination
        // database is set for the record.
        if (CZuCvSheet* own = ZuCvSheetOfDtb(rec->GetDtbCtrl(), rec->GetDtb()))
            sheetNo = own->GetSheetNo();
    }
    if (sheetNo >= 0) {
        CZuCvSheet* d = nullptr;
        // A picture sheet that is set takes precedence over the sheet that the number maps to.
        if (CZuCvSheet* picture = SheetOfFigs(m_pPictureSheet))
            d = picture;
        else
            d = GetSheetNoDir(sheetNo);
        if (d != nullptr) {
            if (view.IsZuCvRecord() != 0) {
                if (view.GetZuCvDataType() == ZUCV_DTYPE_PICTURE) {
                    CZuCvSheetCtrl* dirSheets = ZuCvSheetCtrl(dir);
                    CZuCvSheet* paper = dirSheets != nullptr ? dirSheets->GetLayoutPaper() : nullptr;
                    if (paper != nullptr) {
                        // Comes before d is replaced, because it needs both arrangements: that of
                        // the sheet the picture was bound for and that of the layout paper it ends
                        // up on.
                        LookRecord(rec, d->GetArrangeParam(), paper->GetArrangeParam(), 0);
                        d = paper;
                    }
                }
                // Compared after a picture may have been redirected, so the number written is that
                // of the final sheet. Plain records do not get here and are given no number.
                if (d->GetSheetNo() != view.GetSheetNo()) view.SetSheetNo(d->GetSheetNo());
                // The ID the conversion gives it, so that the targets naming the old ID can
                // follow it afterwards.
                if (m_Settings.SxfAttrChange != 0 && view.HasSxfAttr() != 0)
                    view.SetSxfFigureID(m_FigAttrConv.GetSxfAttrIDDir(view.GetSxfFigureID()));
            }
            // Must be in place before the kernel's exchange below, and is set anew for the
            // database of the record in hand.
            m_KernelAttrConv.SetDtbNoDir(rec->GetDtbNo(), d->GetDtbNo());
        }
    }
    // Within one drawing the pen numbers already fit, and a negative pen is not mapped. Done
    // before the kernel's exchange, so a pen asked for there is applied after the mapping.
    if (src != dir && rec->GetPen() >= 0) rec->SetPen(m_FigAttrConv.GetPenNoDir(rec->GetPen()));
    const int type = view.GetZuCvDataType();
    if (type == 2) {
        // A number record takes the number exchange in place of the kernel's own.
        const PROCPARAM_ECHGLINE saved = RefParam().Elem;
        RefParam().Elem = m_Settings.NumberLine;
        const int result = CQoProcCtrl::pEchgRecord(rec, ctrl);
        CQoFigInt* internals = src != nullptr ? src->GetFigInt() : nullptr;
        ZuCvLinAttr line{};
        line.TipInfo = kZuCvTipInfoDefault;
        int lp = 0, lc = 0, ls = 0, ts = 0, te = 0, fc = 0, fs = 0;
        // Asked while the number block still stands in the parameters, hence before the restore.
        // Without a source figure there is nothing to check styles and tips against, and the
        // converter's line attribute stays as it is.
        if (internals != nullptr && GetEchgLine(&lp, &lc, &ls, &ts, &te, &fc, &fs) != 0 && view.GetZuCvLineAttr(&line) != 0) {
            line.Attr.Pen = static_cast<std::uint8_t>(Accepted(lp, line.Attr.Pen, CQoFigInt::IsPen));
            line.Attr.ColorNo = static_cast<std::uint16_t>(Accepted(lc, line.Attr.ColorNo, CQoFigInt::IsColor));
            line.Attr.Style = static_cast<std::uint8_t>(Accepted(ls, line.Attr.Style, [&](int v) { return internals->IsLStyle(v); }));
            line.Attr.Tips = static_cast<std::uint8_t>(Accepted(ts, line.Attr.Tips, [&](int v) { return internals->IsLTip(v); }));
            line.Attr.Tipe = static_cast<std::uint8_t>(Accepted(te, line.Attr.Tipe, [&](int v) { return internals->IsLTip(v); }));
            // FillNo packs the colour into the low 12 bits and the style into the 4 above. From
            // 0x2005, colour 5 and style 2, an exchange to colour 7 with style -2 gives 0x2007.
            const int fillColor = Accepted(fc, line.Attr.FillNo & 0xFFF, CQoFigInt::IsColor);
            const int fillStyle = Accepted(fs, line.Attr.FillNo >> 12, CQoFigInt::IsFStyle);
            line.Attr.FillNo = static_cast<std::uint16_t>((fillColor & 0xFFF) | (fillStyle << 12));
            view.SetZuCvLineAttr(&line);
        }
        RefParam().Elem = saved;
        return result;
    }
    const int result = CQoProcCtrl::pEchgRecord(rec, ctrl);
    int pen = 0, color = 0, style = 0;
    if (type == ZUCV_DTYPE_POINT && GetEchgPoint(&pen, &color, &style) != 0) {
        int fill = 0;
        if (view.GetZuCvFillNo(&fill) != 0) {
            int fillColor = fill & 0xFFF, fillStyle = (fill >> 12) & 0xF;
            // With no valid fill colour set, the old one is still mapped to the destination
            // drawing. The style has no such mapping: it is replaced by a valid setting or kept.
            fillColor = CQoFigInt::IsColor(m_Settings.PointFillColor) != 0 ? m_Settings.PointFillColor
                                                                          : GetFigAttrConv()->GetColorDir(fillColor);
            if (CQoFigInt::IsFStyle(m_Settings.PointFillStyle) != 0) fillStyle = m_Settings.PointFillStyle;
            view.SetZuCvFillNo((fillColor & 0xFFF) | (fillStyle << 12));
        }
    }
    if (type == ZUCV_DTYPE_HATCHING && GetEchgHatchingAttr(&pen, &color) != 0) {
        // The attributes are changed through the returned pointer, so nothing is set back
        // afterwards. A record without hatching data is passed over.
        if (_HatchInfo* info = CQoHatching::GetInfo(rec, 0)) {
            const auto take = [&](_HatchAttr& attr) {
                // Pen and colour are judged separately, so a value of one that the check refuses
                // does not keep the other from being applied.
                if (CQoFigInt::IsPen(pen) != 0) attr.Pen = static_cast<std::uint8_t>(pen);
                if (CQoFigInt::IsColor(color) != 0) attr.ColorNo = static_cast<std::uint16_t>(color);
            };
            const CQoHatching::Tables tables = CQoHatching::GetTables(info);
            // Boundary loops take the values whatever the hatching type, even where the type
            // itself keeps its own below.
            for (int i = 0; tables.loops != nullptr && i < info->nLoop; ++i) take(tables.loops[i].Attr);
            _HatchParam& param = info->Param;
            switch (param.Type) {
                case 0:  // fill
                case 5:  // area control
                    take(param.Fill.Attr);
                    break;
                case 2:  // pattern
                    take(param.Pattern.Attr);
                    break;
                case 3:  // independent line families
                    // Bounded by 4 as well as by the stored count, so a larger nLine does not lead
                    // past the fourth line.
                    for (int i = 0; i < param.SxfLine.nLine && i < 4; ++i) take(param.SxfLine.Line[i].Attr);
                    break;
                default:  // line families and a single pattern keep theirs
                    break;
            }
        }
    }
    if (type == ZUCV_DTYPE_SYMBOL && GetEchgSymbolAttr(&pen, &color) != 0) {
        std::uint32_t size = 0;
        const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(rec, &size);
        // The kernel's exchange has already been applied to the record when this reports failure.
        if (attr == nullptr) return -1;
        _ArrangeExAttr2 ex{};
        if (const _ArrangeExAttr2* extended = CQoArrangeProc::GetArrangeExAttr2(attr, size)) {
            ex = *extended;
        } else {
            // Widens a plain attribute to the extended form, which alone has room for a pen and a
            // colour. The condition bit and the sign, four bytes with its terminating zero, mark
            // it as extended.
            ex.ExAttr = *attr;
            ex.ExAttr.Cond |= SMBCOND_EXATTR2;
            std::memcpy(ex.Sign, "AG2", 4);
            // The smaller entry is removed before the larger one is stored under the same name.
            // Its contents are already in ex, and attr is not used after this point.
            rec->DelExAttr("CQoArrangeProc");
        }
        // A refused value such as -2 keeps what the extended attribute held, or the zero of a
        // freshly widened one.
        if (CQoFigInt::IsPen(pen) != 0) ex.Pen = pen;
        if (CQoFigInt::IsColor(color) != 0) ex.Color = color;
        rec->SetExAttr("CQoArrangeProc", &ex, sizeof ex);
    }
    return result;
}
