// The vertical structure in plan: each outline's bottom and top rings and the lines
// between their points, under one group node; the same plan view on a preview sheet.
#include "cad/convkernel/road/zucv_struct_vert.h"

#include "cad/convkernel/drawing/zucv_view_ctrl.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/road/zucv_struct_draw.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_work_dtb.h"

namespace {

constexpr int kConnectorStyle = 2;
constexpr int kAnalyzeMark = 5;
constexpr int kNoLayer = 0xFFFF;

// A fresh record's line attribute in the colour after white.
LinAttr PlainLineAttr(CQoWorkDtb& dtb, int style) {
    // The attribute is read out of a record first set up as a line, so every field other than
    // colour and style stays as the record delivers it.
    CQoDtbRecord fresh;
    fresh.SetDtLine(nullptr);
    LinAttr attr{};
    fresh.GetLineAttr(&attr);
    attr.ColorNo = static_cast<std::uint16_t>(GetWhiteNo(dtb.GetFig()) + 1);
    attr.Style = static_cast<std::uint8_t>(style);
    return attr;
}

// LoopRead hands the target through its long user argument, so the caller must pass a CQoWorkDtb
// pointer cast to long; WritePlanView does so when it moves its scratch records over.
int CopyInto(std::uint32_t /*flags*/, CQoDtbRecord* rec, int, int, int, long user) {
    reinterpret_cast<CQoWorkDtb*>(user)->Write(rec, -1, 0, 0);
    return 1;
}

}  // namespace

// Mode 0 draws the top ring alone, mode 1 the bottom ring alone, and mode 2 both rings with the
// connectors. Only mode 2 enlarges extend. Returns nodeNo when drawn, or -1 when a ring has under
// three points, the counts differ or the scratch dtb does not open.
int CZuCvVerStructCoord::WritePlanView(int mode, CQoWorkDtb& dtb, CDtRect* extend, int nodeNo, int lineStyle) const {
    const int n = m_bottom.GetCount();
    if (n < 3 || n != m_top.GetCount()) return -1;
    CDPointArray bottom;
    CDPointArray top;
    m_bottom.GetPoint2DArray(bottom);
    m_top.GetPoint2DArray(top);
    // The rings go to a scratch dtb first, so the overlap deletion below compares only the sides
    // of this outline and cannot touch what dtb already holds.
    CQoWorkDtb temp;
    if (temp.Open(dtb.GetFig(), 4, -2, 512) < 0) return -1;
    if (temp.GetDtb() != nullptr && dtb.GetDtb() != nullptr)
        temp.GetDtb()->SetArrangeParam(dtb.GetDtb()->GetArrangeParam());
    const LinAttr ringAttr = PlainLineAttr(dtb, lineStyle);
    if (mode != 0) ZuCvWriteStructPolyLine(temp, ZuCvStructPolyLine(bottom, 1), ringAttr);
    if (mode != 1) ZuCvWriteStructPolyLine(temp, ZuCvStructPolyLine(top, 1), ringAttr);
    // Where the two rings coincide in plan (a vertical face) the side is drawn once.
    if (auto* ctrl = ZuCvCast<CZuCvDtbCtrl>(temp.GetDtbCtrl()))
        ctrl->DeleteOverlapElem(temp.GetDtbNo(), &temp);
    // Connectors are written after the overlap deletion, so they take no part in it. Equal counts
    // let index i name the matching bottom and top points.
    if (mode == 2) {
        const LinAttr connector = PlainLineAttr(dtb, kConnectorStyle);
        for (int i = 0; i < n; ++i) {
            const DPoint from = bottom.GetAt(i);
            const DPoint to = top.GetAt(i);
            // On a vertical face both points coincide in plan, as with (0,0) below (0,0), and no
            // line is written. The two points still enter the extent.
            if (!CDtLine(DtLine{from, to}).IsZero()) ZuCvWriteStructLine(temp, from, to, connector);
            ZuCvStructExtendRect(temp, extend, from);
            ZuCvStructExtendRect(temp, extend, to);
        }
    }
    // The copy has to run before Close, while the scratch records can still be read.
    temp.LoopRead(0x401, CopyInto, reinterpret_cast<long>(&dtb), 1);
    temp.Close();
    return nodeNo;
}

int CZuCvStructVert::WriteNodeBegin(CQoWorkDtb& dtb, int& nodeIndex) const {
    CString name;
    // A structure without a file path has no name of its own yet and gets the fixed temporary one.
    // nodeIndex is filled here and must be handed to WriteNodeEnd unchanged.
    if (GetFilePath().IsEmpty()) name.Format("%s%s%s", "BaseModule::", "Group::", "TempVerStruct");
    else name = GetGroupElemName();
    return ZuCvWriteGroupNodeBegin(dtb, name, nodeIndex);
}

void CZuCvStructVert::WriteNodeEnd(CQoWorkDtb& dtb, int nodeIndex) const { ZuCvWriteGroupNodeEnd(dtb, nodeIndex); }

int CZuCvStructVert::Draw(CQoWorkDtb& dtb, CDtRect* extend, int* /*status*/) {
    int index = -1;
    const int node = WriteNodeBegin(dtb, index);
    m_pCoord->WritePlanView(2, dtb, extend, node, 0);
    // The hollow is optional: an empty bottom ring means there is none. It is drawn in line style
    // 1, the outer outline in style 0, both under the same node.
    if (m_pInnerCoord->GetBottomCoord().GetCount() > 0) m_pInnerCoord->WritePlanView(2, dtb, extend, node, 1);
    WriteNodeEnd(dtb, index);
    return node;
}

int CZuCvStructVert::DrawPreview(CQoWorkDtb& dtb, int sheetNo, const void* /*arrangement*/, int* status) {
    // A missing status counts as good, so the structure is drawn. The two section errors put a
    // message on the sheet instead, and other values leave it without either.
    const int state = status != nullptr ? *status : STRUCT_DRAW_OK;
    CZuCvSheet* sheet = ZuCvBeginStructPreview(dtb, sheetNo);
    if (sheet == nullptr) return 0;
    switch (state) {
    case STRUCT_DRAW_OK: {
        CDtRect extent;
        int index = -1;
        const int node = WriteNodeBegin(dtb, index);
        int result = m_pCoord->WritePlanView(2, dtb, &extent, node, 0);
        if (m_pInnerCoord->GetBottomCoord().GetCount() > 0)
            result &= m_pInnerCoord->WritePlanView(2, dtb, &extent, node, 1);
        // The group is closed before the records are copied to the sheet, so the copy sees a
        // complete node.
        WriteNodeEnd(dtb, index);
        // Without an extent there is nothing to show, so both the copy and the fitting of the view
        // are left out.
        if (extent.IsEmpty() || extent.IsZero()) return result;
        ZuCvCopyStructPreview(dtb, sheet);
        extent.Normalize();
        DPoint margins{0.8, 0.8};
        CZuCvFig* fig = ZuCvCast<CZuCvFig>(dtb.GetFig());
        if (CZuCvViewCtrl* views = fig->GetZuCvViewCtrl()) views->FitRect(&extent, &margins);
        return result;
    }
    case STRUCT_DRAW_V_INNER:
        DrawPreviewChar(dtb, "断面の外形と内形が\r\n交差しています", sheetNo);
        return 0;
    case STRUCT_DRAW_V_PLANE:
        DrawPreviewChar(dtb, "構造物断面の標高値に\r\n問題があります", sheetNo);
        return 0;
    default:
        return 0;
    }
}

// Writes one marker point with the same colour rule as the lines. The attribute is read, changed
// and set back, which keeps its other fields, and this has to happen before Write.
int CZuCvStructVert::DrawAnalyzePoint(CQoWorkDtb& dtb, const DPoint& point) const {
    CQoDtbRecord record;
    record.SetDtPoint(&point);
    PntAttr attr{};
    record.GetPointAttr(&attr);
    attr.ColorNo = static_cast<std::uint16_t>(GetWhiteNo(dtb.GetFig()) + 1);
    attr.Style = static_cast<std::uint8_t>(kAnalyzeMark);
    record.SetPointAttr(&attr);
    record.SetLayNo(kNoLayer);
    return static_cast<int>(dtb.Write(&record, -1, 0, 0));
}
