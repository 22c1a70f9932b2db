/*
 * Turns a figure organised in layers into one organised in sheets on load, and prepares a drawing
 * for the writer on save. A load builds the settings in a temporary second drawing, but makes the
 * sheets and rewrites the records in the figure itself, then copies only the settings back. Two
 * members link the steps: layerSheets gives the sheet for a layer index, and procCtrl carries the
 * exchange between the two drawings, so both must be filled before a record is converted. A save
 * takes a snapshot, assigns pens and resolves the drawing, and the snapshot comes back once the
 * writer is done.
 */
#include "cad/converters/front/fig_conv_jwcad.h"

#include <cctype>
#include <memory>
#include <string>

#include "cad/converters/front/fig_conv_sxf.h"
#include "cad/converters/front/layout_point.h"
#include "cad/converters/front/trevane_strings.h"
#include "cad/convkernel/drawing/zucv_fig_int.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_elem_conv.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_converter.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_palette.h"
#include "cad/kernel/image/qo_picture.h"
#include "cad/kernel/util/path_string.h"

VT_IMPLEMENT_DYNCREATE(CZuCvFigConvJWCad, CZuCvCustomFigConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvJWCadElemProcCtrl, CZuCvElemProcCtrl)

CZuCvFigConvJWCad::~CZuCvFigConvJWCad() { delete procCtrl; }

int CZuCvFigConvJWCad::PrepareExecuteOutput(CQoConverter& converter) {
    return converter.SetProperty("WritePenColor", IntVariant(1));
}

// ---- load ----

int CZuCvFigConvJWCad::DoLoadConvert(CQoFig& fig) {
    // A member object can serve several loads, so the layer table and process control of an
    // earlier one are dropped first.
    layerSheets.clear();
    delete procCtrl;
    procCtrl = new CZuCvProcCtrl;
    std::unique_ptr<CQoFig> made(new CZuCvFig(-1));
    CZuCvFig& newFig = *ZuCvFig(made.get());
    InitZuCvFig(fig, newFig);
    InitFigInfo(fig, newFig);
    // Must come before ConvertRecords, which looks up the sheet of each record in the table filled
    // here.
    MakeSheetsFromLayers(fig, newFig);
    ConvertRecords(fig, newFig);
    // Built only after the records have been rewritten with their sheet numbers.
    if (CZuCvSheetCtrl* sheets = ZuCvFig(&fig)->GetZuCvSheetCtrl()) sheets->CreateDispOrderDtb();
    delete procCtrl;
    procCtrl = nullptr;
    return 1;
}

// Drops leading white space and every line break, but keeps trailing blanks: " \nPlan\r\nA "
// becomes "PlanA ". Null gives an empty name. The cast to unsigned char is needed because isspace
// is undefined for negative values, which the bytes of non-ASCII names can be.
CString CZuCvFigConvJWCad::CleanName(const char* name) {
    std::string text = name != nullptr ? name : "";
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])) != 0) ++start;
    std::string out;
    for (std::size_t i = start; i < text.size(); ++i)
        if (text[i] != '\n' && text[i] != '\r') out += text[i];
    return CString(out.c_str());
}

void CZuCvFigConvJWCad::InitFigInfo(CQoFig& src, CZuCvFig& dst) {
    CopyFigIntAtUnit(src, dst);
    RunFigInfoSteps(src, dst);
    CString name = CleanName(src.GetFigInt()->GetFigInfoString("Name"));
    // A name made only of blanks and line breaks is empty after cleaning as well, and the file
    // name takes its place.
    if (name.IsEmpty()) name = CQoPathString(src.GetPathName()).GetFname(0);
    dst.SetSummaryName(name);
    dst.GetFigInt()->SetFigInfoString("Name", name);
}

void CZuCvFigConvJWCad::InitLineStyles(CQoFig& src, CZuCvFig& dst) { InitSxfLineStyles(src, dst); }

void CZuCvFigConvJWCad::InitPenWidth(CQoFig& src, CZuCvFig& dst) {
    const CString ext = ConverterExt(src.GetConverter());
    // Figures read from other extensions keep the pens the new drawing already has.
    if (ext.CompareNoCase(".jwc") != 0 && ext.CompareNoCase(".jwk") != 0) return;
    ColorInfo info;
    // Read first and written back whole, so that only the pens change. The current and the saved
    // colour settings get the same values.
    dst.GetZuCvFigInt()->GetColorInfo(&info);
    ZuCvGetDefaultPen(info.Pen);
    dst.GetZuCvFigInt()->SetColorInfo(&info);
    dst.GetZuCvFigInt()->SetSaveColorInfo(&info);
}

void CZuCvFigConvJWCad::InitSysPenInfo(CQoFig& src, CZuCvFig& dst) {
    ColorInfo info;
    dst.GetZuCvFigInt()->GetColorInfo(&info);
    PenInfo pens[16];
    ZuCvGetDefaultSystemPen(pens, &dst);
    for (int i = 0; i < 16; ++i) {
        info.SysPen[i].SysPenIndex = pens[i].PenIndex;
        info.SysPen[i].SysPenWidth = pens[i].PenWidth;
    }
    ColorInfo own;
    src.GetFigInt()->GetColorInfo(&own);
    // An index means something only in its own palette. The source's first system pen is therefore
    // turned into a colour through the source palette, and that colour is looked up in the new
    // drawing. If the index is outside 0 to 255 or the colour is not found, the default pen set
    // above stays.
    const int ownIndex = own.SysPen[0].SysPenIndex;
    if (ownIndex >= 0 && ownIndex < 256) {
        const int index = CZuCvCadUtils::GetColorNo(&dst, own.Palette[ownIndex], 0);
        if (index >= 0) info.SysPen[0].SysPenIndex = static_cast<std::int16_t>(index);
    }
    dst.GetZuCvFigInt()->SetColorInfo(&info);
    dst.GetZuCvFigInt()->SetSaveColorInfo(&info);
}

// Layers of equal scale share a sheet: scales 1/1, 1/50, 1/1, 1/50 give two sheets and a
// layerSheets of the form p, q, p, q. The sheets are made in the figure, not in newFig.
void CZuCvFigConvJWCad::MakeSheetsFromLayers(CQoFig& fig, CZuCvFig& newFig) {
    CZuCvSheetCtrl* sheets = ZuCvFig(&fig)->GetZuCvSheetCtrl();
    CQoLayerCtrl* layers = fig.GetLayerCtrl();
    if (sheets == nullptr || layers == nullptr) return;
    DRect area;
    fig.GetFigInt()->GetArea(&area);
    const DPoint base{-area.Min.x, -area.Min.y};
    DRect moved{{area.Min.x + base.x, area.Min.y + base.y}, {area.Max.x + base.x, area.Max.y + base.y}};
    fig.GetFigInt()->SetArea(&moved, 1);
    // The new drawing needs the moved area too, because ConvertRecords copies its settings back
    // over the figure at the end and would otherwise bring back the old area.
    newFig.GetFigInt()->SetArea(&moved, 1);
    int common = -1;
    for (int i = 0; i < layers->GetCount(); ++i) {
        CQoLayer* layer = layers->GetAt(i);
        if (layer == nullptr) {
            // A missing layer still gets an entry, as the table is read by layer index and every
            // later entry would shift without it.
            layerSheets.push_back(-1);
            continue;
        }
        int a = 1, b = 1, c = 1, d = 1;
        layer->GetScale(&a, &b, &c, &d);
        CString name;
        // Counts up from 1 until the name is free, so a sheet the figure already has is never
        // reused by name.
        for (int n = 1;; ++n) {
            name.Format(TrevaneString(10314), n);
            if (sheets->GetSheet(name) == nullptr) break;
        }
        int sheetNo = -1;
        if (a == 1 && b == 1 && c == 1 && d == 1) {
            // The unscaled sheet is made when the first unscaled layer turns up, so a figure with
            // only scaled layers does not get one.
            if (common < 0) {
                common = sheets->Add(name);
                if (CZuCvSheet* sheet = sheets->GetSheet(common)) sheet->SetBase(base);
            }
            sheetNo = common;
        } else if (CZuCvSheet* found = FindSheetByScale(fig, a, b, c, d)) {
            sheetNo = found->GetSheetNo();
        } else {
            sheetNo = sheets->Add(name);
            if (CZuCvSheet* sheet = sheets->GetSheet(sheetNo)) {
                // Without separate horizontal and vertical scales the sheet scales alike.
                if (layer->IsScaleXY() == 0) c = d = 0;
                sheet->SetScale(a, b, c, d);
                sheet->SetBase(base);
            }
        }
        layerSheets.push_back(sheetNo);
        // The sheet carries the scale from here on; left on the layer as well, it would count
        // twice.
        layer->SetScaleXY(0);
        layer->SetScale(1, 1, 0, 0);
    }
}

// Compares the numbers as they stand, without reducing them, so 2/100 does not match a sheet of
// 1/50. The vertical pair counts only for a sheet that has separate scales. Null when no sheet
// fits.
CZuCvSheet* CZuCvFigConvJWCad::FindSheetByScale(CQoFig& fig, int a, int b, int c, int d) {
    CZuCvSheetCtrl* sheets = ZuCvFig(&fig)->GetZuCvSheetCtrl();
    if (sheets == nullptr) return nullptr;
    CPtrArray list;
    sheets->GetSheets(list, 0);
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        auto* sheet = ZuCvCast<CZuCvSheet>(*sheets, static_cast<CQoDtb*>(list[i]));
        int nx = 0, dx = 0, ny = 0, dy = 0;
        sheet->GetScale(&nx, &dx, &ny, &dy);
        if (nx != a || dx != b) continue;
        if (sheet->IsScaleXY() != 0 && (ny != c || dy != d)) continue;
        return sheet;
    }
    return nullptr;
}

void CZuCvFigConvJWCad::ConvertRecords(CQoFig& fig, CZuCvFig& newFig) {
    CZuCvProcCtrl& process = *procCtrl;
    // Comes first because it resets the process control; the line exchange is set on the control
    // it leaves.
    BindExchange(process, fig, newFig);
    process.SetEchgLine(2, -2, -2, -2, -2, -2, -2);
    CQoDtbCtrl* dtbs = fig.GetDtbCtrl();
    if (dtbs == nullptr) return;
    const int paper = dtbs->FindName("STANDARD DTB");
    // The paper and the arrangement database are read in turn, and one that does not exist has a
    // negative number and is skipped. The object travels as the callback's data.
    for (const int dtb : {paper, dtbs->GetArrangeDtb()})
        if (dtb >= 0) dtbs->LoopRead(dtb, 0x500, &pConvertRecord, reinterpret_cast<long>(this));
    // The pictures join the new drawing's extra data, so that the copy below brings them back to
    // the figure.
    if (CQoExtraDataCtrl* blocks = fig.GetExtraDataCtrl())
        if (CQoExtraData* pictures = blocks->GetData("CQoPicture"))
            if (CQoExtraDataCtrl* into = newFig.GetExtraDataCtrl()) into->Add(*pictures);
    ZuCvFig(&fig)->MakeFrameData();
    MoveBackElemOrderPicture(fig);
    // Every converted record was deleted and written anew, so the paper is packed once no loop is
    // reading it.
    if (paper >= 0) dtbs->Pack(paper);
    // Only settings come back from the new drawing; records and sheets were changed in the figure
    // directly and are not in this list.
    fig.Copy(newFig, CQoFig::CopyFigInt | CQoFig::CopyLineStyle | CQoFig::CopyCharStyle | CQoFig::CopyFontStyle |
                         CQoFig::CopyExtraData | CQoFig::CopyTipInfo);
}

// Unpacks the object from data. It hands back 0 whatever ConvertRecord returned, so no record's
// outcome reaches the loop.
int CZuCvFigConvJWCad::pConvertRecord(std::uint32_t, CQoDtbRecord* rec, long data) {
    if (rec != nullptr) reinterpret_cast<CZuCvFigConvJWCad*>(data)->ConvertRecord(*rec);
    return 0;
}

// Replaces one record by a copy that carries its sheet number and the new drawing's attributes. A
// node other than a picture stays as it is and its children are converted instead, through the
// same callback at any depth.
int CZuCvFigConvJWCad::ConvertRecord(CQoDtbRecord& rec) {
    CZuCvRecord view = CZuCvRecord::View(rec);
    if (view.IsZuCvRecord() != 0 && view.GetZuCvDataType() == 211) return 0;
    const bool picture = rec.IsNodeType() && rec.IsNodeTypePic();
    if (picture) {
        CZuCvElemConverter* converter = GetZuCvElemConvManager()->GetZuCvElemConverter(view);
        // The picture's update goes into the database here and is picked up by the fresh read
        // further down.
        if (converter != nullptr && converter->DoConvert(view) > 0) converter->DoUpdate(view, nullptr, -1, 0);
    } else if (rec.IsNodeType()) {
        rec.LoopChildLink(0x500, &pConvertRecord, reinterpret_cast<long>(this));
        return 0;
    }
    CQoDtbCtrl* ctrl = rec.GetDtbCtrl();
    CQoFig* fig = ctrl != nullptr ? ctrl->GetFig() : nullptr;
    if (fig == nullptr) return 0;
    const int index = fig->GetLayerCtrl()->GetIndex(static_cast<int>(rec.GetLayNo()));
    if (index < 0) {
        // A record whose layer does not exist has no sheet to go to and is removed.
        ctrl->Delete(rec);
        return 0;
    }
    // An index beyond the table gives -1, the same value a missing layer has.
    int sheetNo = index < static_cast<int>(layerSheets.size()) ? layerSheets[index] : -1;
    CZuCvSheetCtrl* sheets = ZuCvFig(fig)->GetZuCvSheetCtrl();
    CQoDtbRecord whole;
    if (ctrl->Read(rec.GetDtbNo(), rec.GetElemNo(), &whole) < 0) return 0;
    CZuCvRecord record = CZuCvRecord::View(whole);
    if (picture) {
        CZuCvSheet* paper = sheets != nullptr ? sheets->GetLayoutPaper() : nullptr;
        CZuCvSheet* own = sheets != nullptr ? sheets->GetSheet(sheetNo) : nullptr;
        CQoPicture data;
        if (paper == nullptr || data.Attach(&whole, 0) == 0) return 0;
        // A picture goes onto the layout paper, not onto its layer's sheet, so its position is
        // first converted from the sheet's coordinates to the paper's. Without a sheet of its own
        // the position stays.
        if (own != nullptr) data.GetInfo()->Pos = SheetPointOnLayout(data.GetInfo()->Pos, own->GetArrangeParam());
        data.Detach();
        sheetNo = paper->GetSheetNo();
    }
    record.InitZuCvBaseInfo(sheetNo);
    record.SetSheetNo(sheetNo);
    // Moves the record's attributes to the tables of the new drawing, which ConvertRecords then
    // copies over the figure. Before that copy the two do not match.
    procCtrl->pEchgRecord(&whole, procCtrl);
    // A hatching's own process works with the kernel's attribute converter, the second of the two
    // that BindExchange sets up.
    if (whole.IsNodeType() && whole.IsNodeTypeHat())
        if (CQoEntityProc* proc = whole.GetQoEntityProc(0)) proc->CopyFigRecord(&whole, procCtrl->GetFigAttrConv());
    if (whole.IsCharType()) {
        DPoint at{};
        ChrInfo info{};
        int style = 0;
        whole.GetDtChar(&at, &info, &style);
        // Negative character spacing becomes 0, so -3 turns into 0 while 2 stays 2.
        if (info.Space < 0) {
            info.Space = 0;
            whole.SetDtChar(&at, &info, style);
        }
    }
    // The old record goes only when its replacement is complete; apart from the unknown layer,
    // each early return above leaves it in the database. The record written is the view of whole,
    // with the changes made to it since.
    ctrl->Delete(rec);
    if (auto* zucv = ZuCvCast<CZuCvDtbCtrl>(ctrl)) zucv->Write(record);
    return 0;
}

// ---- save ----

int CZuCvFigConvJWCad::DoSaveConvert(const char*, CQoFig& fig, CQoConverter&) {
    // Taken before the first change; if the copy fails the save is refused with the drawing
    // untouched.
    if (!before.Take(fig)) return 0;
    CZuCvFig& drawing = *ZuCvFig(&fig);
    drawing.DeInitZuCvFig();
    CStringList kept;
    KeptProcessesForSave(kept);
    CZuCvConverter::RemoveWorkLayElem(&drawing);
    CZuCvConverter::AreaControlFillOff(&drawing);
    CZuCvJWCadElemProcCtrl pens;
    pens.SetData(&fig);
    // Runs before Resolve, while the records still have the sub-entity processes that report and
    // update their pens.
    pens.DoProc();
    CZuCvConverter::Resolve(&drawing, &kept);
    if (CZuCvSheetCtrl* sheets = drawing.GetZuCvSheetCtrl()) sheets->ExpandArrangeDtb(0);
    return 1;
}

// Also fits a save that was refused, since Restore does nothing when no snapshot is held.
int CZuCvFigConvJWCad::DoSaveConverted(const char*, CQoFig&, CQoConverter&) {
    before.Restore();
    return 1;
}

// ---- pens ----

void CZuCvJWCadElemProcCtrl::AssignPens(ColorInfo& info, CZuCvFigConvPenAttrList& list) {
    // Colour numbers count from 1 and palette entries from 0: number 1 reads entry 0 and 256 reads
    // entry 255. Other numbers give colour 0.
    const auto colourOf = [&info](int colorNo) {
        return colorNo >= 1 && colorNo <= 256 ? info.Palette[colorNo - 1] : 0u;
    };
    // Adds a pen for each colour that has none yet, as long as pens are free. Colours are compared
    // by value, so two palette entries of the same colour share a pen. With different colours in
    // entries 0 and 4 and no pens yet, the numbers 1, 5, 1 make two pens and the second loop hands
    // out 0, 1, 0.
    for (int i = 0; i < list.GetCount(); ++i) {
        const int colorNo = list.GetPenAttr(i)->GetColorNo();
        const std::uint32_t colour = colourOf(colorNo);
        bool held = false;
        for (int p = 0; p < m_Pens.GetCount() && !held; ++p) {
            const int index = info.Pen[p].PenIndex;
            held = index >= 0 && index < 256 && info.Palette[index] == colour;
        }
        if (held || m_Pens.CanAddUsePen() == 0) continue;
        // The count before AddUsePen is the slot of the new pen, so the settings, m_Colors and
        // m_Pens stay in step.
        const int pen = m_Pens.GetCount();
        info.Pen[pen].PenIndex = static_cast<std::int16_t>(colorNo - 1);
        m_Colors[pen] = colour;
        m_Pens.AddUsePen();
    }
    // A loop of its own, so the search covers every pen added above. A colour left without a pen
    // takes the entry the search returns, or pen 0 when that is negative.
    for (int i = 0; i < list.GetCount(); ++i) {
        int index = 0;
        qoFindPaletteIndex2(m_Colors, m_Pens.GetCount(), colourOf(list.GetPenAttr(i)->GetColorNo()), &index);
        list.GetPenAttr(i)->SetPen(index >= 0 ? index : 0);
    }
}

int CZuCvJWCadElemProcCtrl::DoElemProc(std::uint32_t, CQoDtbRecord* rec) {
    CQoFig* fig = GetFig();
    if (rec == nullptr || fig == nullptr) return 0;
    CZuCvRecord view = CZuCvRecord::View(*rec);
    CCarrowbySubEntityProc* proc = view.IsZuCvRecord() != 0 ? view.GetCarrowbySubEntityProc() : nullptr;
    if (proc == nullptr) return 0;
    ColorInfo info;
    // Read and written back for each record, so that the next one finds the pens assigned so far;
    // m_Pens and m_Colors carry over in the same way.
    fig->GetFigInt()->GetColorInfo(&info);
    CZuCvFigConvPenAttrList list;
    proc->GetPenColorArray(rec, &list);
    AssignPens(info, list);
    fig->GetFigInt()->SetColorInfo(&info);
    fig->GetFigInt()->SetSaveColorInfo(&info);
    int changed = 0;
    // Takes the pen numbers AssignPens has put into the list back into the record, so it has to
    // come after it.
    proc->UpdatePen(rec, &list, &changed);
    return 0;
}
