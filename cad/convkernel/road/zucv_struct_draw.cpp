// What the structures' drawing shares: the group node, the attributes of the drawn
// records, the preview sheet and the two-line notice of a structure that cannot be
// previewed.
#include "cad/convkernel/road/zucv_struct_draw.h"

#include "cad/convkernel/road/zucv_struct.h"

#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/base/angle_date_text.h"
#include "cad/convkernel/drawing/zucv_fig_int.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/drawing/zucv_view_ctrl.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/figure/qo_layer.h"

namespace {

constexpr std::uint32_t kGroupNodeCondition = 0x80000000u;
constexpr int kNoLayer = 0xFFFF;

// Null is a possible answer, so callers test the figure before they use it.
CZuCvFig* FigOf(CQoWorkDtb& dtb) { return ZuCvCast<CZuCvFig>(dtb.GetFig()); }

int StructColor(CQoWorkDtb& dtb) { return GetWhiteNo(dtb.GetFig()) + 1; }

}  // namespace

int ZuCvWriteGroupNodeBegin(CQoWorkDtb& dtb, const char* name, int& index) {
    // Set before anything can fail, so the caller has a defined index even when 0 comes back. The
    // records that belong to the group are written between this call and ZuCvWriteGroupNodeEnd,
    // which needs the index from here.
    index = -1;
    CQoDtbRecord node;
    node.SetEtype(kEtypeNode);
    node.SetDtNode(name);
    node.SetCondition(kGroupNodeCondition);
    node.SetLayNo(kNoLayer);
    const long number = dtb.Write(&node, -1, 0, 0);
    if (number <= 0 || dtb.GetDtbCtrl() == nullptr) return 0;
    index = dtb.GetDtbCtrl()->NodeBegin(dtb.GetDtbNo(), static_cast<std::uint32_t>(number));
    return static_cast<int>(number);
}

void ZuCvWriteGroupNodeEnd(CQoWorkDtb& dtb, int index) {
    if (dtb.GetDtbCtrl() != nullptr) dtb.GetDtbCtrl()->NodeEnd(dtb.GetDtbNo(), index);
}

LinAttr ZuCvStructLineAttr(CQoWorkDtb& dtb, int style, int tips, int tipe) {
    ZuCvLinAttr attr{};
    // Zeros and this default stand when the set has no figure to ask; otherwise the figure's
    // current attributes are fetched over them.
    attr.TipInfo = kZuCvTipInfoDefault;
    if (CZuCvFig* fig = FigOf(dtb); fig != nullptr && fig->GetZuCvFigInt() != nullptr)
        fig->GetZuCvFigInt()->GetZuCvAttr(&attr);
    LinAttr line = attr.Attr;
    // Colour, style and the two line ends replace the figure's own, and the other attributes stay
    // as fetched. Style, tips and tipe are narrowed to eight bits, so they must lie in 0 to 255.
    line.ColorNo = static_cast<std::uint16_t>(StructColor(dtb));
    line.Style = static_cast<std::uint8_t>(style);
    line.Tips = static_cast<std::uint8_t>(tips);
    line.Tipe = static_cast<std::uint8_t>(tipe);
    return line;
}

PntAttr ZuCvStructPointAttr(CQoWorkDtb& dtb, int style) {
    ZuCvPntAttr attr{};
    if (CZuCvFig* fig = FigOf(dtb); fig != nullptr && fig->GetZuCvFigInt() != nullptr)
        fig->GetZuCvFigInt()->GetZuCvAttr(&attr);
    // As with lines, the figure's attributes are the base and just colour and style are replaced;
    // without a figure the base is all zeros.
    PntAttr point = attr.Attr;
    point.ColorNo = static_cast<std::uint16_t>(StructColor(dtb));
    point.Style = static_cast<std::uint8_t>(style);
    return point;
}

int ZuCvStructActiveLayer(CQoWorkDtb& dtb) {
    CQoFig* fig = dtb.GetFig();
    // Layer 0 serves when there is no figure or no layer control.
    return fig != nullptr && fig->GetLayerCtrl() != nullptr ? fig->GetLayerCtrl()->GetActive() : 0;
}

void ZuCvStructExtendRect(CQoWorkDtb& dtb, CDtRect* extend, const DPoint& p) {
    if (extend == nullptr) return;
    CQoDtb* own = dtb.GetDtb();
    extend->OR(TranslateArrangeLayoutPoint(p, own != nullptr ? own->GetArrangeParam() : nullptr));
}

CZuCvSheet* ZuCvBeginStructPreview(CQoWorkDtb& dtb, int sheetNo) {
    // The set is emptied before the figure and the sheet are looked up, so a null result still
    // leaves no records of an earlier preview in the set. The sheet itself is emptied further
    // down, once it is known to exist.
    dtb.Erase(0);
    dtb.RemoveAll();
    CQoFig* fig = dtb.GetFig();
    if (fig == nullptr) return nullptr;
    const CQoArrangeParam defaults;
    // The set and the sheet get the same default arrangement, so that ZuCvCopyStructPreview copies
    // between equal arrangements.
    if (CQoDtb* own = dtb.GetDtb()) own->SetArrangeParam(&defaults);
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(fig);
    CZuCvSheet* sheet = sheets != nullptr ? sheets->GetSheet(sheetNo) : nullptr;
    if (sheet == nullptr) return nullptr;
    sheets->RemoveAllElem(sheetNo);
    sheet->SetArrangeParam(&defaults);
    return sheet;
}

void ZuCvCopyStructPreview(CQoWorkDtb& dtb, CZuCvSheet* sheet) {
    CQoProcCtrl copy;
    copy.SetData(dtb, 0);
    copy.Copy(dtb.GetFig(), sheet, 1);
}

void ZuCvFitStructPreview(CQoWorkDtb& dtb) {
    CZuCvFig* fig = FigOf(dtb);
    CZuCvViewCtrl* views = fig != nullptr ? fig->GetZuCvViewCtrl() : nullptr;
    if (views != nullptr) views->FitView(views->GetActive(), 0.1, 0.1, 0.1, 0.1);
}

CDtPolyLine ZuCvStructPolyLine(const CDPointArray& points, int closed) {
    CDtPolyLine line;
    for (int i = 0; i < points.GetCount(); ++i) {
        const DPoint p = points.GetAt(i);
        line.AddPoint(&p);
    }
    // An empty array gives a polyline without points; the closing flag is set all the same.
    line.SetClose(closed);
    return line;
}

long ZuCvWriteStructPolyLine(CQoWorkDtb& dtb, const CDtPolyLine& line, const LinAttr& attr) {
    CQoDtbRecord record;
    record.SetDtPolyLine(line);
    record.SetLineAttr(&attr);
    record.SetLayNo(ZuCvStructActiveLayer(dtb));
    return dtb.Write(&record, -1, 0, 0);
}

long ZuCvWriteStructLine(CQoWorkDtb& dtb, const DPoint& from, const DPoint& to, const LinAttr& attr) {
    const DtLine segment{from, to};
    CQoDtbRecord record;
    record.SetDtLine(&segment);
    record.SetLineAttr(&attr);
    record.SetLayNo(ZuCvStructActiveLayer(dtb));
    return dtb.Write(&record, -1, 0, 0);
}

// Adds the notice to whatever the set holds, so a caller that wants the notice alone calls
// ZuCvBeginStructPreview first. Without the sheet nothing is written, not even into the set.
void CZuCvStruct::DrawPreviewChar(CQoWorkDtb& dtb, const char* text, int sheetNo) const {
    CZuCvFig* fig = FigOf(dtb);
    CZuCvSheetCtrl* sheets = fig != nullptr ? ZuCvSheetCtrl(fig) : nullptr;
    CZuCvSheet* sheet = sheets != nullptr ? sheets->GetSheet(sheetNo) : nullptr;
    if (sheet == nullptr) return;
    CStringArray lines;
    // The layout below knows two places, so the text must split into exactly two lines: one line
    // or three draw nothing, and null counts as empty text.
    if (Split(text != nullptr ? text : "", "\r\n", lines) != 2) return;
    ChrInfo info{};
    int style = 0;
    // The active character style comes first, and its number goes into the records. Without one
    // the figure's current character settings serve, with style number 0.
    if (CZuCvCharStyleCtrl* styles = fig->GetZuCvCharStyleCtrl(); styles != nullptr && styles->GetActive() != nullptr) {
        styles->GetActive()->GetChrInfo(&info, 0);
        style = styles->GetActiveNo(0);
    } else if (fig->GetFigInt() != nullptr) {
        fig->GetFigInt()->GetChrInfo(&info);
    }
    // Both lines share this horizontal base and the origin, so they line up with each other; the
    // vertical base alone sets them apart.
    info.Attr.Hbase = 1;
    const DPoint origin{0.0, 0.0};
    for (int i = 0; i < 2; ++i) {
        // The first line stands above the origin, the second hangs below it.
        info.Attr.Vbase = static_cast<std::uint8_t>(i == 0 ? 0 : 2);
        CQoDtbRecord record;
        record.SetDtChar(&origin, &info, style);
        record.SetDtCharString(lines[i]);
        record.SetLayNo(ZuCvStructActiveLayer(dtb));
        dtb.Write(&record, -1, 0, 0);
    }
    // The view is fitted last, when the notice is already on the sheet.
    ZuCvCopyStructPreview(dtb, sheet);
    ZuCvFitStructPreview(dtb);
}
