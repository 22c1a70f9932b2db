/*
 * Holds a table as a list of text columns and puts it out in two ways: as rules and texts in a
 * work database, or as a workbook through one shared spreadsheet manager. Columns are added first;
 * Write then keeps the database and the parameters in members, from which the measuring helpers
 * and both drawing passes read. The two passes measure the columns alike, which is what keeps the
 * texts between their rules. The workbook path needs no drawing: it fills the manager's cell
 * model, sends it, adds borders, saves, closes and opens the file.
 */
#include "cad/converters/records/zucv_chart_data.h"

#include <algorithm>
#include <cstring>

#include "cad/converters/records/zucv_char_rec.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/converters/records/zucv_node_rec.h"
#include "cad/convkernel/base/zu_tools.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_char_utils.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/util/local_resource.h"
#include "platform/files/files.h"
#include "platform/mfc/exceptions.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_sink.h"
#include "platform/win/process/process.h"
#include "platform/win/resources/modules.h"

namespace {

// The library's texts (data/resources/Carrowby.txt).
const char* CarrowbyString(unsigned id) {
    // The module is found from this function's own address, so the texts come from the library
    // that holds this code and not from the host program; the lookup is made once.
    static const auto self = platform::win::resources::ModuleOfAddress(reinterpret_cast<const void*>(&CarrowbyString));
    return CQoLocalResource::ToString(self, self, id);
}

// Made by Instance and deleted by DoTerminateExcel; null means that no manager exists.
CZuCvExcel* g_excel = nullptr;

// Deletes the shared manager when the library unloads.
struct CAutoDeleteExcel {
    // After an explicit DoTerminateExcel the pointer is already null and this does nothing.
    ~CAutoDeleteExcel() { CZuCvExcel::DoTerminateExcel(); }
};
CAutoDeleteExcel g_autoDelete;

// Bound to a scope, so the early returns of WriteExcel end the wait cursor too.
struct WaitCursor {
    WaitCursor() { platform::ui::BeginWaitCursor(); }
    ~WaitCursor() { platform::ui::EndWaitCursor(); }
};

double OrZero(double value) { return ZERO(value) ? 0.0 : value; }

}  // namespace

// After DoTerminateExcel the next call makes a new manager, with m_nFoundRemoteRequests at -1
// again; pointers taken earlier are then no longer valid.
CZuCvExcel* CZuCvExcel::Instance() {
    if (g_excel == nullptr) g_excel = new CZuCvExcel;
    return g_excel;
}

void CZuCvExcel::DoTerminateExcel() {
    if (g_excel == nullptr) return;
    // The value is still negative when no output ever read the switch, and then there is nothing
    // to put back.
    if (g_excel->IsAttach() && g_excel->m_nFoundRemoteRequests >= 0) {
        try {
            g_excel->SetIgnoreRemoteRequests(g_excel->m_nFoundRemoteRequests);
        } catch (const COleDispatchException& e) {
            ZuMessageBox(e.m_strDescription.substr(0, 260).c_str(), 48, 0);
        } catch (const COleException&) {
        }
    }
    // Deleted only after the switch is written, since that call goes through the manager; a caught
    // failure above still ends up here.
    delete g_excel;
    g_excel = nullptr;
}

// The column gets its own copy of the entries and one zeroed format for each. The list owns the
// item, and its place in the order of adding is the index that GetChartData and SetExcelParam
// take.
int CZuCvChartDataCtrl::AddChartData(const char* title, const CStringArray& entries, std::uint8_t align) {
    auto* item = new CZuCvChartItem;
    item->m_strTitle = title;
    item->m_aEntries.Copy(entries);
    item->m_nAlign = align;
    item->m_aFormats.assign(static_cast<std::size_t>(entries.GetSize()), XLFormat{0, 0, 0, 0});
    m_list.AddTail(item);
    return 1;
}

int CZuCvChartDataCtrl::SetExcelParam(int column, int entry, const XLFormat& format) {
    CZuCvChartItem* item = GetChartData(column);
    if (item == nullptr) return 0;
    // Entries count from 0 without the title, so entry 0 ends up in sheet row 1. The formats are
    // read by MakeXLData alone; the drawn table ignores them.
    if (entry >= 0 && entry < static_cast<int>(item->m_aFormats.size())) item->m_aFormats[static_cast<std::size_t>(entry)] = format;
    return 1;
}

// The item stays owned by the list: the pointer holds until RemoveAllData.
CZuCvChartItem* CZuCvChartDataCtrl::GetChartData(int index) const {
    if (index < 0 || index >= m_list.GetCount()) return nullptr;
    return m_list.GetAt(m_list.FindIndex(index));
}

void CZuCvChartDataCtrl::RemoveAllData() {
    // GetNext moves the position on before the item is deleted, so the loop doesn't need the
    // deleted item; RemoveAll then drops the stale pointers.
    for (POSITION pos = m_list.GetHeadPosition(); pos != nullptr;) delete m_list.GetNext(pos);
    m_list.RemoveAll();
}

CQoFig* CZuCvChartDataCtrl::Fig() const { return m_pWorkDtb != nullptr ? m_pWorkDtb->GetFig() : nullptr; }

double CZuCvChartDataCtrl::GetMarginWidth() const { return OrZero(0.5 * m_Param.CharInfo.Width); }
double CZuCvChartDataCtrl::GetMarginHeight() const { return OrZero(0.2 * m_Param.CharInfo.Height); }

// Measures one sample text from the resources instead of the entries, so the rows come out equally
// high whatever they hold. When measuring fails the height is 0 and a row is just its two margins.
double CZuCvChartDataCtrl::GetTextHeight() const {
    DtbRecChar data{};
    data.Info = m_Param.CharInfo;
    data.StyleNo = m_Param.StyleNo;
    DRect rect{};
    if (CZuCvCharUtils::GetPaperTextRect(Fig(), data, CarrowbyString(10800), &rect) == 0) return 0.0;
    return rect.Max.y - rect.Min.y;
}

int CZuCvChartDataCtrl::GetMaxRowCount() const {
    INT_PTR rows = 0;
    for (POSITION pos = m_list.GetHeadPosition(); pos != nullptr;) rows = std::max(rows, m_list.GetNext(pos)->m_aEntries.GetSize());
    // The added row is the title's: columns of 3, 2 and 2 entries give 4, and a table without
    // columns gives 1.
    return static_cast<int>(rows) + 1;
}

// The widest of title and entries, without margins. It is measured anew on each call from Fig and
// m_Param, so these must not change between the line pass and the text pass.
double CZuCvChartDataCtrl::ColumnWidth(const CZuCvChartItem& item) const {
    double width = CZuCvCadUtils::GetTextWidth(Fig(), m_Param.CharInfo, item.m_strTitle);
    for (INT_PTR i = 0; i < item.m_aEntries.GetSize(); ++i) {
        const double w = CZuCvCadUtils::GetTextWidth(Fig(), m_Param.CharInfo, item.m_aEntries[i]);
        if (w > width && !ZERO(w - width)) width = w;
    }
    return width;
}

int CZuCvChartDataCtrl::Write(CQoWorkDtb* work, const char* group, const ZuCvChartParam& param) {
    m_pWorkDtb = work;
    m_Param = param;
    CZuCvFig* fig = ZuCvFig(Fig());
    // With no figure or temporary database nothing is drawn, yet the result is 1 as well.
    if (fig == nullptr || work->GetDtbTemp() == nullptr) return 1;
    CZuCvSheet* paper = ZuCvSheetCtrl(fig)->GetLayoutPaper();
    CZuCvGrpNodeRec node;
    node.InitZuCvRecord();
    node.SetDtGroupNode(group);
    node.SetSheetNo(paper != nullptr ? paper->GetSheetNo() : 0);
    node.SetLayNo(0xFFFF);
    // The node record is written before its contents because NodeBegin needs its number; the lines
    // and texts follow between NodeBegin and NodeEnd.
    const long nodeNo = work->Write(&node, -1, 0, 1);
    const int dtbNo = work->GetDtbTemp()->GetDtbNo();
    fig->GetZuCvDtbCtrl()->NodeBegin(dtbNo, static_cast<std::uint32_t>(nodeNo));
    WriteChartLine();
    WriteChartChar();
    fig->GetZuCvDtbCtrl()->NodeEnd(dtbNo, -1);
    return 1;
}

// The table hangs from the origin: its top left corner is (0, 0) and the rows go down into
// negative y.
int CZuCvChartDataCtrl::WriteChartLine() {
    CZuCvFig* fig = ZuCvFig(Fig());
    CZuCvSheet* paper = ZuCvSheetCtrl(fig)->GetLayoutPaper();
    CZuCvLineRec rec;
    rec.InitZuCvRecord();
    ZuCvLinAttr attr = m_Param.LineAttr;
    rec.SetZuCvLineAttr(&attr);
    rec.SetLayNo(fig->GetLayerCtrl()->GetActive());
    rec.SetSheetNo(paper != nullptr ? paper->GetSheetNo() : 0);
    const double mw = GetMarginWidth(), h = GetTextHeight() + 2 * GetMarginHeight();
    const int rows = GetMaxRowCount();
    // One record serves for the whole table; only the end points change between writes.
    const auto put = [&](DPoint a, DPoint b) {
        const DtLine line{a, b};
        rec.SetDtLine(&line);
        m_pWorkDtb->Write(&rec, -1, 0, 1);
    };
    // The left rule comes first, then the right edge of each column, then the horizontals from top
    // to bottom.
    put({0, 0}, {0, -rows * h});
    double x = 0;
    for (POSITION pos = m_list.GetHeadPosition(); pos != nullptr;) {
        x += ColumnWidth(*m_list.GetNext(pos)) + 2 * mw;
        put({x, 0}, {x, -rows * h});
    }
    // Drawn last because x is the full table width only after the loop. Four rows take five rules,
    // hence the <=.
    for (int k = 0; k <= rows; ++k) put({0, -k * h}, {x, -k * h});
    return 1;
}

// Gives 1 only if some entry was not empty; titles don't count.
int CZuCvChartDataCtrl::WriteChartChar() {
    CZuCvFig* fig = ZuCvFig(Fig());
    CZuCvSheet* paper = ZuCvSheetCtrl(fig)->GetLayoutPaper();
    const int dtbNo = m_pWorkDtb->GetDtbTemp()->GetDtbNo();
    CZuCvCharRec rec;
    rec.InitZuCvRecord();
    rec.SetLayNo(fig->GetLayerCtrl()->GetActive());
    rec.SetSheetNo(paper != nullptr ? paper->GetSheetNo() : 0);
    ChrInfo info = m_Param.CharInfo;
    // info is captured by reference, so a change of Hbase takes effect from the next put.
    const auto put = [&](DPoint at, const char* text) {
        rec.CQoDtbRecord::SetDtChar(&at, &info, m_Param.StyleNo);
        rec.SetDtCharString(text);
        fig->GetZuCvDtbCtrl()->Write(dtbNo, rec);
    };
    const double mw = GetMarginWidth(), mh = GetMarginHeight(), th = GetTextHeight(), h = th + 2 * mh;
    info.Attr.Hbase = 1;
    double x = 0;
    for (POSITION pos = m_list.GetHeadPosition(); pos != nullptr;) {
        const CZuCvChartItem& item = *m_list.GetNext(pos);
        const double half = (ColumnWidth(item) + 2 * mw) / 2;
        // The baseline lies one top margin and one text height below the row's top, which leaves a
        // margin under it. With th 3 and mh 0.6 it is at -3.6, and the first entry, one row of 4.2
        // lower, at -7.8.
        put({x + half, -(th + mh)}, item.m_strTitle);
        x += 2 * half;
    }
    int written = 0;
    const double first = -(th + mh) - h;
    x = 0;
    for (POSITION pos = m_list.GetHeadPosition(); pos != nullptr;) {
        const CZuCvChartItem& item = *m_list.GetNext(pos);
        const double w = ColumnWidth(item);
        x += mw;
        info.Attr.Hbase = item.m_nAlign;
        // The distance from the left text edge to the anchor: none for left, half the width for
        // centre, the full width for right.
        const double a = item.m_nAlign == 1 ? w / 2 : item.m_nAlign == 2 ? w : 0;
        x += a;
        for (INT_PTR j = 0; j < item.m_aEntries.GetSize(); ++j) {
            // Skipped without a record, but j still counts, so the entries below keep their rows.
            if (item.m_aEntries[j].IsEmpty()) continue;
            put({x, first - static_cast<double>(j) * h}, item.m_aEntries[j]);
            ++written;
        }
        // Takes x on to the column's right edge whatever the alignment. With w 10 and mw 1, a
        // right-aligned column goes 0, 1, 11, 12 and a centred one 0, 1, 6, 12.
        x += w - a + mw;
    }
    return written > 0 ? 1 : 0;
}

CRect CZuCvChartDataCtrl::MakeXLData() {
    CZuCvExcel* excel = CZuCvExcel::Instance();
    // The manager is shared, so the cells of an earlier output have to go first.
    excel->RemoveData();
    CXLData& data = *excel->GetData();
    const int columns = static_cast<int>(m_list.GetCount()), rows = GetMaxRowCount();
    data.Resize(columns, rows);
    XLFontStyle style;
    style.posName = data.GetFontNames()->Add(CarrowbyString(10801));
    style.dSize = 12.5;
    style.nColor = 0;
    XLFontStyle* font = data.GetFonts()->Add(style);
    for (int r = 0; r < rows; ++r) data.GetWHs()->SetHeight(r, 15);
    int c = 0;
    for (POSITION pos = m_list.GetHeadPosition(); pos != nullptr; ++c) {
        const CZuCvChartItem& item = *m_list.GetNext(pos);
        // Width is estimated from the string length, not measured: a length of 4 gives 5. The
        // limits below turn an empty column's 0 into 1 and the 375 of a length of 300 into 254.
        double width = item.m_strTitle.GetLength() * 1.25;
        for (INT_PTR i = 0; i < item.m_aEntries.GetSize(); ++i) {
            const double w = item.m_aEntries[i].GetLength() * 1.25;
            if (w > width && !ZERO(w - width)) width = w;
        }
        if (width < 1 && !ZERO(width - 1)) width = 1;
        if (width > 254 && !ZERO(width - 254)) width = 254;
        data.GetWHs()->SetWidth(c, width);
        // The spreadsheet's own codes for left, centre and right; any other alignment value
        // becomes 1.
        const XlHAlign align = item.m_nAlign == 0 ? -4131 : item.m_nAlign == 1 ? -4108 : item.m_nAlign == 2 ? -4152 : 1;
        XLCellInfo& title = data.GetCells()->GetInfo(c, 0);
        title.strValue = item.m_strTitle;
        title.fmt.nKind = 9;
        title.nHAlign = -4108;
        title.pFontStyle = font;
        for (int j = 1; j < rows; ++j) {
            XLCellInfo& cell = data.GetCells()->GetInfo(c, j);
            // Row 0 is the title, so row j shows entry j - 1. Rows past the end of a shorter
            // column get no text and format kind -1.
            const auto k = static_cast<std::size_t>(j - 1);
            if (static_cast<INT_PTR>(k) < item.m_aEntries.GetSize()) cell.strValue = item.m_aEntries[static_cast<INT_PTR>(k)];
            if (k < item.m_aFormats.size()) cell.fmt = item.m_aFormats[k];
            else cell.fmt.nKind = -1;
            cell.nHAlign = align;
            cell.pFontStyle = font;
        }
    }
    // Counted from 1, unlike the model's cells, which count from 0.
    return CRect{1, 1, columns, rows};
}

int CZuCvChartDataCtrl::ExecuteExcel(const char* path) {
    // The results of opening are not looked at.
    platform::win::process::ShellOpen(path);
    return 1;
}

int CZuCvChartDataCtrl::WriteExcel(const char* path) {
    WaitCursor wait;
    CZuCvExcel* excel = CZuCvExcel::Instance();
    int saved = 0;
    try {
        // The remote requests are put back as they were found, on every way out.
        if (excel->m_nFoundRemoteRequests < 0 && excel->IsAttach())
            excel->m_nFoundRemoteRequests = excel->GetIgnoreRemoteRequests();
        // Declared before the switch is set, so that every later exit runs it. It swallows
        // failures because an exception leaving a destructor during unwinding would end the
        // program. On a raised error it runs before the handler shows its message.
        struct Restore {
            CZuCvExcel* excel;
            ~Restore() {
                try {
                    if (excel->IsAttach() && excel->m_nFoundRemoteRequests >= 0)
                        excel->SetIgnoreRemoteRequests(excel->m_nFoundRemoteRequests);
                } catch (const CException&) {
                }
            }
        } restore{excel};
        excel->SetIgnoreRemoteRequests(1);
        if (excel->IsBookEmpty() == 1) excel->MakeBook();
        const CRect rect = MakeXLData();
        if (excel->WriteExcel() == 0) {
            ZuMessageBox(CarrowbyString(10804), platform::ui::MB_OK | platform::ui::MB_ICONWARNING, 0);
            return 0;
        }
        excel->WriteGridBorder(rect, 2, 1, 0);
        excel->WriteBoxBorder(rect, 2, 1, 0);
        excel->SelectCel(rect.left, rect.top);
        // A save the spreadsheet refuses raises; one that it accepts leaves the file.
        excel->SaveAs(path);
        // Closed before the file is looked for and opened again from the shell.
        excel->Close();
        saved = platform::files::FileExists(path) ? 1 : 0;
    } catch (const COleDispatchException& e) {
        ZuMessageBox(e.m_strDescription.substr(0, 260).c_str(), platform::ui::MB_OK | platform::ui::MB_ICONWARNING, 0);
        return 0;
    } catch (const COleException&) {
        ZuMessageBox(CarrowbyString(10804), platform::ui::MB_OK | platform::ui::MB_ICONWARNING, 0);
        return 0;
    }
    // Outside the try block, so the guard has already run: a spreadsheet program told to ignore
    // remote requests may not take a file opened from the shell.
    if (saved != 0) ExecuteExcel(path);
    return saved;
}

// Makes the shared manager if there is none yet.
int CZuCvChartDataCtrl::CheckEnv() { return CZuCvExcel::Instance()->CheckEnv(); }
