/*
 * Prepares a drawing for the PDF writer and finishes the file that the writer leaves.
 * DoSaveConvert takes a snapshot, optionally fits the drawing to A4, deletes excluded points and
 * auxiliary lines and flattens the rest; DoSaveConverted restores the snapshot and then applies
 * the viewer options to the file on disk. The two calls form a pair around the write and share
 * that snapshot. The viewer options live in the PDF library's settings, which the property page
 * edits and both save steps read, while the switches for points and auxiliary lines belong to the
 * writer itself.
 */
#include "cad/converters/front/fig_conv_pdf.h"

#include <vector>

#include "cad/converters/front/trevane_strings.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/converters/front/layout_point.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_converter.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_symbol_proc_ctrl.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/kernel/calc/dtb_etype_set.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "platform/family/Lusk/lusk.h"

VT_IMPLEMENT_DYNCREATE(CZuCvFigConvPDF, CTrevaneFigConverter)
VT_IMPLEMENT_DYNAMIC(CZuCvPDFPropWrite, CPropertyPage)

namespace {

// Records of a walk, kept to be changed once the walk is over.
struct RecordRef {
    int dtbNo;
    std::uint32_t elemNo;
};

// The write page's template, registered while the library loads.
struct WritePageTemplate {
    WritePageTemplate() {
        CDialogTemplate page;
        page.caption = "書き出し";
        page.cx = 211;
        page.cy = 71;
        page.SetFont("ＭＳ Ｐゴシック", 9);
        page.items = {{DialogItem::CheckBox, kPdfFirstPageCheckId, "1ページ目を表示する", 10, 7, 191, 10, {}},
                      {DialogItem::CheckBox, kPdfZoomCheckId, "100%の倍率で表示する", 10, 22, 191, 10, {}},
                      {DialogItem::CheckBox, kPdfThumbCheckId, "サムネイルを埋め込む", 10, 37, 191, 10, {}},
                      {DialogItem::CheckBox, kPdfUprightCheckId, "用紙サイズをA4縦にする", 10, 52, 191, 10, {}}};
        RegisterDialogTemplate(kTrevaneDialogModule, kPdfWritePageId, page);
    }
};
// Its constructor runs during static initialisation, so the template is registered under its id
// before a CZuCvPDFPropWrite is built from that id.
const WritePageTemplate g_writePage;

// One of the four viewer options; 0 when it cannot be read.
using LuskGetter = int (CLuskManager::*)(int*);
// The flag is cleared before the library is looked up, so it is defined even when the result is
// false. Callers treat false differently: DoSaveConvert skips the fit, DoSaveConverted fails, and
// the page shows the box unticked.
bool ReadOption(LuskGetter get, int& flag) {
    flag = 0;
    CLuskManager* lusk = CLuskManager::Instance();
    return lusk != nullptr && (lusk->*get)(&flag) != 0;
}

}  // namespace

// ---- the family member ----

int CZuCvFigConvPDF::IsPdfWriter(const CQoConverter* converter) {
    return converter != nullptr && CString(converter->GetClassStringA()).CompareNoCase("CQoWendle") == 0 ? 1 : 0;
}

int CZuCvFigConvPDF::IsLuskVersionValid() {
    CLuskManager* lusk = CLuskManager::Instance();
    return lusk != nullptr && lusk->IsValidVersion() != 0 ? 1 : 0;
}

int CZuCvFigConvPDF::PropertyEnable(const CQoConverter& converter) const {
    return IsPdfWriter(&converter) != 0 && IsLuskVersionValid() != 0 ? 1 : 0;
}

// A search without a result is not remembered, so the next call looks again. The loop has no early
// exit: if several converters match, the last one is kept.
CQoConverter* CZuCvFigConvPDF::FindPdfKernelConverter() {
    // By class: the PDF import converter answers ".PDF" too, but knows none of the
    // writer's options, and every point and auxiliary line would then stay.
    if (m_pPdfConverter == nullptr)
        for (CQoConverter* c : qoGetFigManager().RefConverters())
            if (IsPdfWriter(c) != 0) m_pPdfConverter = c;
    return m_pPdfConverter;
}

// Failure counts as "write it out": with no writer, no such property or a value that does not
// convert, the answer is 1 and RemoveAuxiliaries deletes nothing on its account.
int CZuCvFigConvPDF::IsOutOption(const char* name) {
    CQoConverter* writer = FindPdfKernelConverter();
    platform::com::VARIANT value = IntVariant(0);
    if (writer == nullptr || writer->GetProperty(name, value) == 0) return 1;
    platform::com::VARIANT number = IntVariant(0);
    if (platform::com::VariantChangeType(&number, &value, 0, platform::com::VT_I4) < 0) return 1;
    // The writer keeps its switches as booleans, whose true is -1.
    return number.lVal != 0 ? 1 : 0;
}

int CZuCvFigConvPDF::IsOutAuxLine() { return IsOutOption("OutAuxLine"); }
int CZuCvFigConvPDF::IsOutEntPoint() { return IsOutOption("OutEntPoint"); }

// The answer is 1 even when no dialog is shown because the converter is not the PDF writer or the
// library's version is not accepted.
int CZuCvFigConvPDF::DoProperty(CQoConverter& converter, CWnd* parent, int) {
    if (PropertyEnable(converter) != 0) converter.DoProperty(parent, 1);
    return 1;
}

int CZuCvFigConvPDF::DoZuCvProperty(CQoConverter&, CWnd* parent, int) {
    CZuCvPDFPropWrite page;
    CPropertySheet sheet(TrevaneString(10344), parent, 0);
    sheet.AddPage(&page);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    // How the dialog was closed is not looked at: the page stores its settings in its own OnOK, so
    // closing it by cancel stores nothing.
    sheet.DoModal();
    return 1;
}

// A record is doomed either as a point or as a curve drawn in an auxiliary style. The walk only
// collects and the deletion follows, so the databases do not change under the running loop.
void CZuCvFigConvPDF::RemoveAuxiliaries(CQoFig& fig) {
    struct Walk {
        CQoFig* fig;
        bool points;
        bool auxLines;
        std::vector<RecordRef> doomed;
    } walk{&fig, IsOutEntPoint() == 0, IsOutAuxLine() == 0, {}};
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    // If the writer wants both kinds, or its options cannot be read, the walk is skipped
    // altogether.
    if (ctrl == nullptr || (!walk.points && !walk.auxLines)) return;
    ctrl->DtbLoopRead(0x2207, 0x401, [](std::uint32_t, CQoDtbRecord* rec, long data) {
        auto* w = reinterpret_cast<Walk*>(data);
        const int kind = rec->GetEtype();
        bool doomed = kind == kEtypePoint && w->points;
        if (!doomed && w->auxLines && IsCurveEtype(kind)) {
            LinAttr attr{};
            rec->GetLineAttr(&attr);
            CQoLineStyleCtrl* styles = w->fig->GetLineStyleCtrl();
            const CQoLineStyle* style = styles != nullptr ? styles->GetStyle(static_cast<std::uint16_t>(attr.Style)) : nullptr;
            // The base number of the style decides, not the style's own number, so styles derived
            // from base 6 count as well. A curve whose style is not found stays in the drawing.
            doomed = style != nullptr && style->GetBaseNo() == 6;
        }
        if (doomed) w->doomed.push_back({rec->GetDtbNo(), rec->GetElemNo()});
        return 0;
    }, reinterpret_cast<long>(&walk));
    for (const RecordRef& r : walk.doomed) ctrl->Delete(r.dtbNo, r.elemNo);
}

// Works in two passes: the walk sorts the records into nodes and symbols, then each one is read
// again by its numbers and dissolved. A record that can no longer be read by then is skipped.
void CZuCvFigConvPDF::ReleaseLinks(CQoFig& fig) {
    struct Found {
        std::vector<RecordRef> nodes;
        std::vector<RecordRef> symbols;
    } found;
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    if (ctrl == nullptr) return;
    ctrl->DtbLoopRead(0x207, 0x401, [](std::uint32_t, CQoDtbRecord* rec, long data) {
        auto* f = reinterpret_cast<Found*>(data);
        const CZuCvRecord view = CZuCvRecord::View(*rec);
        // Records without the family's own data cannot be a node or a symbol of this kind, and
        // returning 0 carries the walk on to the next one.
        if (view.IsZuCvRecord() == 0) return 0;
        if (view.IsZuCvParNodeRec() != 0) f->nodes.push_back({rec->GetDtbNo(), rec->GetElemNo()});
        else if (view.IsZuCvSymbolRec() != 0) f->symbols.push_back({rec->GetDtbNo(), rec->GetElemNo()});
        return 0;
    }, reinterpret_cast<long>(&found));
    for (const RecordRef& r : found.nodes) {
        CQoDtbRecord rec;
        if (ctrl->Read(r.dtbNo, r.elemNo, &rec) >= 0) CZuCvRecord::View(rec).ZuCvLinkRelease();
    }
    for (const RecordRef& r : found.symbols) {
        CQoDtbRecord rec;
        if (ctrl->Read(r.dtbNo, r.elemNo, &rec) >= 0) CZuCvSymbolProcCtrl::RemoveGroupSymbol(&rec, rec.GetLayNo());
    }
}

int CZuCvFigConvPDF::ScaleSheet(CQoFig* fig, CZuCvSheet* sheet, const DPoint& scale) {
    if (fig == nullptr || sheet == nullptr) return 0;
    CZuCvProcCtrl process;
    process.SetData(fig, sheet, nullptr, 0, 0);
    // The fixed point is the layout's origin expressed in this sheet's own coordinates. As every
    // sheet is scaled about the same layout point, sheets with different arrangements keep their
    // places relative to each other.
    const DPoint origin = LayoutPointOnSheet(DPoint{0, 0}, sheet->GetArrangeParam());
    process.SetZoom(origin, &scale, 1);
    process.Move(fig, sheet);
    return 1;
}

// Changes the drawing area first, then the frame margins, then the elements of each sheet. When it
// returns 0 part of this may be done already, so the caller has to put the drawing back, as
// DoSaveConvert does from its snapshot.
int CZuCvFigConvPDF::FitAreaToA4(CQoFig& fig) {
    CQoFigInt* info = fig.GetFigInt();
    if (info == nullptr) return 0;
    DRect area{};
    info->GetArea(&area);
    // The frame margins are measured from the sides of the area as it was, so that area is kept
    // before the new one overwrites it.
    const DRect old = area;
    const double width = area.Max.x - area.Min.x;
    const double height = area.Max.y - area.Min.y;
    // Also keeps the divisions below away from a zero width or height.
    if (ZERO(width) != 0 || ZERO(height) != 0) return 0;  // nothing to fit
    // Only a drawing wider than high (beyond the tolerance) lies on its side: a square
    // one stands upright, as every other does.
    const bool landscape = ZEROGR(width - height) != 0;
    const double paperWidth = landscape ? 297.0 : 210.0;
    const double paperHeight = landscape ? 210.0 : 297.0;
    double sx = paperWidth / width;
    double sy = paperHeight / height;
    // The smaller factor serves both directions, so the drawing keeps its proportions and fits. An
    // area of 800 by 400 is landscape: 297 / 800 = 0.37125 and 210 / 400 = 0.525, so s is 0.37125
    // and the content becomes 297 by 148.5.
    if (ZEROGR(sx - sy) != 0) sx = sy;
    else sy = sx;
    const double s = sx;
    // The lower left corner stays and the area becomes a full A4 page, even where the scaled
    // content fills only one direction; the spare room lies at the top or at the right.
    area.Max.x = area.Min.x + paperWidth;
    area.Max.y = area.Min.y + paperHeight;
    info->UpdateArea(&area);

    CZuCvFig* drawing = ZuCvFig(&fig);
    CZuCvExtraDataCtrl* extra = drawing != nullptr ? drawing->GetZuCvExtraDataCtrl() : nullptr;
    CZuCvFrameExtraData* frameData = extra != nullptr ? extra->GetZuCvFrameDataEx() : nullptr;
    ZuCvFrameLineData frame{};
    if (frameData != nullptr && frameData->GetFrameInfo(&frame) != 0 && frame.Version == kZuCvFrameVersion) {
        // The frame lies inside the area at its margins: it is scaled with the drawing
        // about the area's corner, and the new margins are its distances from the new
        // area's sides.
        const DRect inner{{old.Min.x + frame.Left, old.Min.y + frame.Bottom}, {old.Max.x - frame.Right, old.Max.y - frame.Top}};
        // Scales a coordinate about a base. With the 800 by 400 area and margins of 20, the left
        // one becomes 20 * 0.37125 = 7.425. The top edge of the frame goes from 380 to 141.075
        // above the base, so the top margin grows to 210 - 141.075 = 68.925 and takes up the spare
        // height.
        const auto scaled = [&](double v, double base) { return base + (v - base) * s; };
        frame.Left = scaled(inner.Min.x, old.Min.x) - area.Min.x;
        frame.Bottom = scaled(inner.Min.y, old.Min.y) - area.Min.y;
        frame.Right = area.Max.x - scaled(inner.Max.x, old.Min.x);
        frame.Top = area.Max.y - scaled(inner.Max.y, old.Min.y);
        frame.BindingWidth *= s;
        frameData->SetFrameInfo(&frame);
    }
    // Comes before the scaling, so that ScaleSheet meets plain elements and no longer parallel
    // nodes or placed symbols.
    ReleaseLinks(fig);
    CZuCvSheetCtrl* sheets = drawing != nullptr ? drawing->GetZuCvSheetCtrl() : nullptr;
    if (sheets == nullptr) return 0;
    CPtrArray list;
    sheets->GetSheets(list, 1);
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (ScaleSheet(&fig, ZuCvCast<CZuCvSheet>(*sheets, static_cast<CQoDtb*>(list[i])),
                       DPoint{s, s}) == 0)
            return 0;
    return 1;
}

int CZuCvFigConvPDF::DoSaveConvert(const char*, CQoFig& fig, CQoConverter&) {
    // The writer gets a flattened copy: the caller's drawing comes back after the write.
    if (!before.Take(fig)) return 0;
    CZuCvFig* drawing = ZuCvFig(&fig);
    if (drawing == nullptr) return 0;
    drawing->DeInitZuCvFig();
    CStringList processes;
    CZuCvCadUtils::GetQoProcsStringList(processes);
    int upright = 0;
    // The fit needs the sheets still separate, as it scales them one by one about the layout
    // origin; it therefore runs before Resolve and ExpandArrangeDtb. An option that cannot be read
    // counts as off here.
    if (ReadOption(&CLuskManager::GetSettingAllPageVertical, upright) && upright != 0 && FitAreaToA4(fig) == 0) {
        before.Restore();
        return 0;
    }
    // The step is taken out only if the list has it, since Find gives null otherwise.
    if (POSITION at = processes.Find("CQoUnionProc"); at != nullptr) processes.RemoveAt(at);
    CZuCvConverter::RemoveWorkLayElem(drawing);
    // Runs ahead of Resolve, so points and auxiliary lines are judged by the records as they stand
    // before the processes in the list work on them.
    RemoveAuxiliaries(fig);
    processes.AddTail("CZuCvPointEntityProc");
    CZuCvConverter::Resolve(drawing, &processes);
    CZuCvSheetCtrl* sheets = drawing->GetZuCvSheetCtrl();
    if (sheets != nullptr) {
        // Temporary databases are not drawn by the kernel: they are not printed either.
        CPtrArray list;
        sheets->GetSheets(list, 0);
        // Names are gathered first because Destroy works by name and the pointers in the list must
        // not be used once their databases are gone.
        std::vector<CString> hidden;
        for (INT_PTR i = 0; i < list.GetSize(); ++i) {
            auto* sheet = static_cast<CQoDtb*>(list[i]);
            if ((sheet->GetCondition() & 0x200) != 0) hidden.push_back(sheet->GetName());
        }
        for (const CString& name : hidden) fig.GetDtbCtrl()->Destroy(name);
        // Follows the removal, so that temporary sheets are no longer there when the arranged
        // sheets are expanded.
        sheets->ExpandArrangeDtb(0);
    }
    return 1;
}

int CZuCvFigConvPDF::DoSaveConverted(const char* path, CQoFig&, CQoConverter&) {
    // Comes before every check, so the caller's drawing returns even if the library is absent or
    // the file is rejected.
    before.Restore();
    CLuskManager* lusk = CLuskManager::Instance();
    if (lusk == nullptr || path == nullptr) return 0;
    LuskDocument* doc = lusk->OpenPDF(path, "");
    if (lusk->IsValidPDF(doc) == 0) {
        DebugAssert(0, "CZuCvFigConvPDF::DoSaveConverted() PDFライブラリがファイルを不正と判定しました。");
        lusk->ClosePDF(doc);
        return 0;
    }
    // The common way out once the document is open: it closes the document and gives 0. A message
    // is passed where a setting could not be read, null where a change to the document failed.
    const auto fail = [&](const char* message) {
        if (message != nullptr) DebugAssert(0, message);
        lusk->ClosePDF(doc);
        return 0;
    };
    int upright = 0, firstPage = 0, zoom = 0, thumbs = 0;
    if (!ReadOption(&CLuskManager::GetSettingAllPageVertical, upright)) return fail("用紙をA4縦にする設定取得エラー");
    // Turns each page upright and gives up at the first one that refuses; nothing has been saved
    // by then, so the file on disk stays as the writer left it.
    if (upright != 0)
        for (int i = 0; i < lusk->GetPDFPageCount(doc); ++i)
            if (lusk->SetPageOrientation(doc, i, 1) == 0) return fail(nullptr);
    if (!ReadOption(&CLuskManager::GetSettingOpenFirstPage, firstPage)) return fail("先頭ページを表示する設定取得エラー");
    if (firstPage != 0 && lusk->SetOpenPage(doc, 0) == 0) return fail(nullptr);
    if (!ReadOption(&CLuskManager::GetSetting100PercentDisplay, zoom)) return fail("100%の倍率で表示する設定取得エラー");
    if (zoom != 0 && lusk->SetPercentDisplay(doc, 100.0) == 0) return fail(nullptr);
    if (!ReadOption(&CLuskManager::GetSettingThumbEmbedded, thumbs)) return fail("サムネイルを埋め込む設定取得エラー");
    // Unlike the other three, this state is set even when the option is 0.
    if (lusk->SetThumbnailState(doc, thumbs) == 0) return fail(nullptr);
    int result = 1;
    // A save that fails leaves the writer's file and fails the save, as a failed change does.
    if ((upright | firstPage | zoom | thumbs) != 0 && lusk->SavePDF(doc, path) == 0) result = 0;
    lusk->ClosePDF(doc);
    return result;
}

// ---- the write page ----

CZuCvPDFPropWrite::CZuCvPDFPropWrite() : CPropertyPage(kTrevaneDialogModule, kPdfWritePageId) {}

// Without the library the four members keep their values, which are 0 on a new page. A single
// setting that cannot be read shows as unticked and does not stop the others.
void CZuCvPDFPropWrite::GetSetting() {
    CLuskManager* lusk = CLuskManager::Instance();
    if (lusk == nullptr) {
        DebugAssert(0, "CZuCvPDFPropWrite::GetSetting()でCLuskManager*がNULLです。");
        return;
    }
    const auto ticked = [](LuskGetter get) {
        int flag = 0;
        return ReadOption(get, flag) && flag != 0 ? 1 : 0;
    };
    m_nFirstPage = ticked(&CLuskManager::GetSettingOpenFirstPage);
    m_nZoom = ticked(&CLuskManager::GetSetting100PercentDisplay);
    m_nThumb = ticked(&CLuskManager::GetSettingThumbEmbedded);
    m_nUpright = ticked(&CLuskManager::GetSettingAllPageVertical);
}

void CZuCvPDFPropWrite::SetSetting() {
    CLuskManager* lusk = CLuskManager::Instance();
    if (lusk == nullptr) {
        DebugAssert(0, "CZuCvPDFPropWrite::SetSetting()でCLuskManager*がNULLです。");
        return;
    }
    // Stores plain 0 or 1, whatever non-zero value a check box state may have.
    lusk->SetSettingOpenFirstPage(m_nFirstPage != 0 ? 1 : 0);
    lusk->SetSetting100PercentDisplay(m_nZoom != 0 ? 1 : 0);
    lusk->SetSettingThumbEmbedded(m_nThumb != 0 ? 1 : 0);
    lusk->SetSettingAllPageVertical(m_nUpright != 0 ? 1 : 0);
}

int CZuCvPDFPropWrite::OnInitDialog() {
    const int result = CPropertyPage::OnInitDialog();
    // Loads the settings into the members before UpdateData(0) copies the members to the check
    // boxes; the other way round the boxes would show the zeros of a new page.
    GetSetting();
    UpdateData(0);
    return result;
}

// Serves both directions: pDX decides whether the members fill the boxes or the boxes fill the
// members. The ids are those in the registered template, and a box left out here would neither
// show nor keep its setting.
void CZuCvPDFPropWrite::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, kPdfFirstPageCheckId, m_nFirstPage);
    DDX_Check(pDX, kPdfZoomCheckId, m_nZoom);
    DDX_Check(pDX, kPdfThumbCheckId, m_nThumb);
    DDX_Check(pDX, kPdfUprightCheckId, m_nUpright);
}

void CZuCvPDFPropWrite::OnOK() {
    // SetSetting reads the members and not the boxes, so the exchange from the boxes must have
    // happened by the time this runs.
    SetSetting();
    CPropertyPage::OnOK();
}
