/*
 * Sets up a drawing with its extra data, sheets and frame record, settles its path and title text,
 * and draws previews of it. InitZuCvFig loads the template first and lets the later steps work on
 * the result, ending with the frame record and the display-order table. The path calls keep a path
 * in the figure information and fall back on the kernel's own path name. A preview draws through a
 * temporary view and changes settings shared with other drawing code, so it puts them back before
 * it returns.
 */
#include "cad/convkernel/model/zucv_fig.h"

#include <cstring>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/text_conv.h"
#include "cad/convkernel/drawing/zucv_fig_extra.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_converter.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/kernel/calc/extents.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/view/qo_gdi.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "cad/convkernel/entity/zucv_frame_rec.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/util/path_string.h"
#include "platform/text/text.h"

CString CZuCvFig::GetZuCvTemplatePath() { return GetZuCvCADPath() + "Convert/Trevane/Template.ztpl"; }

int CZuCvFig::LoadZuCvTemplate() { return LoadTemplate(GetZuCvTemplatePath()); }

// The template comes first because the later steps work on what it brought in; the file version,
// for one, is set after it. A missing template is skipped and the result of loading is not looked
// at, so the setup goes on either way.
int CZuCvFig::InitZuCvFig() {
    if (CQoPathString(GetZuCvTemplatePath()).IsFileExist()) LoadZuCvTemplate();
    GetZuCvExtraDataCtrl()->GetZuCvHeaderDataEx()->SetFileVersion(kZuCvFileVersion);
    GetZuCvTitleSection()->InitZuCvTitleSection();
    if (GetZuCvTipInfoCtrl() != nullptr) GetZuCvTipInfoCtrl()->InitZuCvTipInfoCtrl();
    GetZuCvFigInt()->InitZuCvFigInt();
    GetZuCvLayerCtrl()->InitZuCvLayer(-1);
    GetZuCvCharStyleCtrl()->InitZuCvCharStyle();
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(this);
    CPtrArray list;
    // The list holds borrowed pointers: CPtrArray does not delete its elements, and the sheets
    // stay with the sheet control.
    sheets->GetSheets(list, 1);
    for (int i = 0; i < list.GetSize(); ++i)
        ZuCvCast<CZuCvSheet>(*sheets, static_cast<CQoDtb*>(list[i]))->ZuCvInitialize();
    SetGrayDisp(0);
    MakeFrameData();
    ZuCvSheetCtrl(this)->CreateDispOrderDtb();
    return 1;
}

int CZuCvFig::DeInitZuCvFig() {
    return GetExtraDataCtrl() != nullptr ? GetZuCvExtraDataCtrl()->DeleteZuCvHeaderData() : 0;
}

// Does nothing when a frame record exists, so repeated calls do not add a second one. The result
// is 1 even when no record could be made; a caller that needs the record must look it up again, as
// GetFrameRecordEx does.
int CZuCvFig::MakeFrameData() {
    if (CZuCvFrameRec::GetFrameRecElemNo(this) != 0 || GetDtbCtrl() == nullptr) return 1;
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    const int dtb = ctrl->FindName(kZuCvLayoutPaperDtb);
    CQoDtb* standard = ctrl->GetPtr(dtb);
    if (standard == nullptr) return 1;
    // Outside undo recording the write records no undo step.
    const bool quiet = GetUndoCtrl() == nullptr || GetUndoCtrl()->IsStarted() == 0;
    // The whole value is saved and put back after the write. An exit added in between would leave
    // the table in its changed condition.
    const std::uint32_t condition = standard->GetCondition();
    if (quiet) standard->SetCondition(condition + 2);
    CZuCvFrameRec frame;
    frame.InitZuCvRecord();
    CZuCvSheet* paper = ZuCvSheetCtrl(this)->GetLayoutPaper();
    frame.SetSheetNo(paper != nullptr ? paper->GetSheetNo() : 0);
    frame.SetLayNo(0xFFFF);
    const long no = ctrl->Write(dtb, &frame);
    if (no > 1) {
        const std::uint32_t moved = static_cast<std::uint32_t>(no);
        ctrl->MoveElemOrder(ctrl->GetActiveDtbNo(), 1, &moved, 0);
    }
    if (quiet) standard->SetCondition(condition);
    return 1;
}

void CZuCvFig::DeleteFrameRecord() {
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    if (ctrl == nullptr) return;
    const int dtb = ctrl->FindName(kZuCvLayoutPaperDtb);
    // The number is looked up again after each deletion instead of being stepped, so the loop ends
    // when no frame record is left.
    for (std::uint32_t no = CZuCvFrameRec::GetFrameRecElemNo(this); no != 0;
         no = CZuCvFrameRec::GetFrameRecElemNo(this)) {
        // Without this exit, a record that cannot be deleted would be found again and again and
        // the loop would not end.
        if (ctrl->Delete(dtb, no) <= 0) break;
    }
}

// Returns 1 when a record was read into rec. With create at 0 a missing record is just reported;
// otherwise one is made first.
int CZuCvFig::GetFrameRecordEx(CZuCvFrameRec* rec, int create) {
    if (rec == nullptr || GetDtbCtrl() == nullptr) return 0;
    std::uint32_t no = CZuCvFrameRec::GetFrameRecElemNo(this);
    if (no == 0) {
        if (create == 0) return 0;
        MakeFrameData();
        // Looked up anew because MakeFrameData returns 1 whether or not it made a record.
        no = CZuCvFrameRec::GetFrameRecElemNo(this);
        if (no == 0) return 0;
    }
    return GetDtbCtrl()->Read(GetDtbCtrl()->FindName(kZuCvLayoutPaperDtb), no, rec) >= 0 ? 1 : 0;
}

void CZuCvFig::SetGrayDisp(int gray) {
    if (GetExtraDataCtrl() == nullptr) return;
    ZuCvGrayDispData data{};
    data.GrayDisp = gray;
    GetZuCvExtraDataCtrl()->GetZuCvGrayDispDataEx()->SetGrayDisp(&data);
}

int CZuCvFig::IsGrayDisp() const {
    if (GetExtraDataCtrl() == nullptr) return 0;
    // Looked up by name, and a drawing without the block counts as not grey.
    CZuCvExtraData* block = GetZuCvExtraDataCtrl()->GetZuCvData(kZuCvGrayDispDataName);
    if (block == nullptr) return 0;
    ZuCvGrayDispData data;
    block->GetGrayDisp(&data);
    return data.GrayDisp;
}

void CZuCvFig::ZuCvCopy(const CZuCvFig& src, unsigned flags, unsigned) {
    Copy(src, flags);
    // With bit 0x20 set the copy ends with the kernel's part, and the sheet control's information
    // is not taken over.
    if ((flags & 0x20u) != 0) return;
    CZuCvSheetCtrl* from = ZuCvSheetCtrl(const_cast<CZuCvFig*>(&src));
    CZuCvSheetCtrl* to = ZuCvSheetCtrl(this);
    if (from != nullptr && to != nullptr) to->CopyInfo(from);
}

CZuCvSheetCtrl* CZuCvFig::GetZuCvSheetCtrl() const { return ZuCvSheetCtrl(const_cast<CZuCvFig*>(this)); }

CZuCvFig* CZuCvFig::GetTopFigFather() const { return ZuCvFig(GetTopLevelParent()); }

// A drawing without a converter counts as native. With one, the extension decides, ignoring case,
// so ".qvx" is native too; a converter that gives no extension is not.
int CZuCvFig::IsZuCvNativeFig() const {
    CQoConverter* converter = GetConverter();
    if (converter == nullptr) return 1;
    const char* ext = converter->GetFileExtString();
    return ext != nullptr && CString(ext).CompareNoCase(".QVX") == 0 ? 1 : 0;
}

const char* CZuCvFig::GetZuCvPathName() {
    CZuCvFigInfoExtraData* info = GetZuCvExtraDataCtrl()->GetZuCvFigInfoExtraData();
    if (info == nullptr || info->Size() == 0) return nullptr;
    const char* path = info->GetPathName();
    // The path in the figure information wins; the kernel's path name is used when that one is
    // empty. The caller gets null rather than an empty string when both are.
    if (path[0] == 0) path = GetPathName();
    return path != nullptr && path[0] != 0 ? path : nullptr;
}

// A native drawing keeps the path in the figure information, and its kernel path text changes only
// if it has a summary name. Any other drawing has its path in the kernel alone.
int CZuCvFig::SetZuCvPathName(const char* path, const char* fileName) {
    CZuCvFigInfoExtraData* info = GetZuCvExtraDataCtrl()->GetZuCvFigInfoExtraData();
    if (IsZuCvNativeFig()) {
        info->SetPathName(path);
        const CString summary = info->GetSummaryName();
        // The made-up name is only a title: the path text is set as it stands, so a lock
        // held on the drawing's file is kept rather than moved onto a name that is no file.
        if (!summary.IsEmpty())
            m_strPathName = ExchangeFigName(fileName != nullptr ? CString(fileName) : GetNewFilePath(summary));
    } else {
        // Clearing the stored path makes GetZuCvPathName fall back on the kernel's path name,
        // which is set next.
        info->SetPathName(nullptr);
        SetPathName(ExchangeFigName(path));
    }
    return 1;
}

const char* CZuCvFig::GetSummaryName() { return GetZuCvExtraDataCtrl()->GetZuCvFigInfoExtraData()->GetSummaryName(); }

int CZuCvFig::SetSummaryName(const char* name) {
    GetZuCvExtraDataCtrl()->GetZuCvFigInfoExtraData()->SetSummaryName(name);
    return 1;
}

// The name of an existing file is returned as it is. Otherwise the part up to and including the
// first backslash is kept and the rest is made a valid file name; null gives an empty string.
CString CZuCvFig::ExchangeFigName(const char* name) {
    if (name == nullptr) return CString();
    if (CQoPathString(name).IsFileExist()) return name;
    const CString text = name;
    // The first backslash that is not the trail byte of a double-byte character.
    int slash = -1;
    // Some double-byte characters end in the byte 0x5C, the code of a backslash. In Shift-JIS, 表
    // is 0x95 0x5C: for 表\x the lead byte at 0 skips index 1, and the real separator is found at
    // 2.
    for (int i = 0; i < text.GetLength(); ++i) {
        if (platform::text::IsLeadByte(text[i]) && i + 1 < text.GetLength()) {
            ++i;
        } else if (text[i] == '\\') {
            slash = i;
            break;
        }
    }
    if (slash < 0) return GetValidFileName(text);
    // For "1:\Plan", the form GetNewFilePath makes, the backslash is at 2, so "1:\" is kept and
    // "Plan" goes through GetValidFileName.
    return text.Left(slash + 1) + GetValidFileName(text.Mid(slash + 1));
}

CString CZuCvFig::GetNewFilePath(const char* summary) {
    // The documents open in the figure manager take their made-up names first.
    for (int n = 1; n < 1000; ++n) {
        CString name;
        name.Format("%d:\\%s", n, summary);
        // The first number whose name is not open wins: with "1:\Plan" open, the next drawing
        // titled Plan gets "2:\Plan".
        if (qoGetFigManager().GetOpenDocument(name) == nullptr) return name;
    }
    // Reached when the numbers 1 to 999 are all in use; callers have to expect an empty name.
    return CString();
}

// --- companion, converter, child kind -----------------------------------------------------

CZuCvFig::~CZuCvFig() {
    ForgetZuCvFigExtraFig(this);
    ForgetAddedColours(this);
}

// Null both when the drawing has no converter and when its converter is of another class.
CZuCvConverter* CZuCvFig::GetZuCvConverter() const { return dynamic_cast<CZuCvConverter*>(GetConverter()); }

// Found through the figure's number, and may be null; the two zoom calls below then return 0.
CZuCvFigExtra* CZuCvFig::GetZuCvFigExtra() const { return GetZuCvFigExtraManager()->GetZuCvFigExtra(GetNo()); }

int CZuCvFig::SetViewZoom(DRect rect) {
    CZuCvFigExtra* extra = GetZuCvFigExtra();
    if (extra == nullptr) return 0;
    extra->SetZoomRect(&rect);
    return 1;
}

int CZuCvFig::GetViewZoom(DRect* rect) const {
    CZuCvFigExtra* extra = GetZuCvFigExtra();
    return extra != nullptr ? extra->GetZoomRect(rect) : 0;
}

int CZuCvFig::GetZuCvFigType() const {
    // The kernel reports its child-figure kind (CQoFig::ChildFigType) with the father.
    int kind = 0;
    // The kind starts at 0 and stays so if the kernel does not fill it in.
    GetFigFather(nullptr, nullptr, &kind);
    return kind;
}

// Copies the sheets from index 1 upwards onto the layout paper and then removes them; the sheet at
// index 0 is left alone. Without a layout paper nothing is copied or removed.
int CZuCvFig::CollectSheetData() {
    CZuCvSheetCtrl* sheets = GetZuCvSheetCtrl();
    if (sheets == nullptr) return 1;
    CZuCvSheet* paper = sheets->GetLayoutPaper();
    // Runs from the last index down, so a removal does not shift the sheets still to be visited:
    // with four sheets the order is 3, 2, 1.
    for (int index = sheets->GetSheetCount(1) - 1; index >= 1; --index) {
        CZuCvSheet* sheet = sheets->GetAt(index);
        if (sheet == nullptr || paper == nullptr) continue;
        CZuCvProcCtrl copy;
        copy.SetData(this, sheet, nullptr, 0, 0);
        copy.CopyLook(this, paper, paper, 1);
        // Must follow the copy, which reads from this sheet.
        sheets->Remove(sheet->GetSheetNo());
    }
    return 1;
}

// --- preview ------------------------------------------------------------------------------

int CZuCvFig::ZuCvPreview(HDC dc, const platform::win::RECT* rect, int colour, unsigned areaFlags, int frame) {
    CQoViewCtrl* views = GetViewCtrl();
    CQoFigInt* settings = GetFigInt();
    if (dc == nullptr || rect == nullptr || views == nullptr || settings == nullptr) return 0;
    // A view of its own is added for the preview, so the areas of the drawing's open views are not
    // touched. It has to be removed again at the end.
    const int index = views->Add(nullptr, -1);
    if (index < 0) return 0;
    CQoView* view = views->GetAt(index);
    const int no = view->GetNo();

    // Minimum above maximum marks the area as empty. Bit 1 of the flags takes the area from the
    // settings, bit 2 adds the extent of the elements, and the tests below recognise an area that
    // neither has filled.
    DRect area{{1, 1}, {0, 0}};
    if ((areaFlags & 1u) != 0) settings->GetArea(&area);
    DRect extent{};
    if ((areaFlags & 2u) != 0 && GetDtbCtrl() != nullptr && GetDtbCtrl()->GetMaxRect(&extent, 0, 1, 0, nullptr, nullptr) != 0) {
        // An empty area is replaced by the extent rather than grown to it, or the starting corner
        // values 1 and 0 would become part of the result.
        if (area.Max.x < area.Min.x || area.Max.y < area.Min.y) area = extent;
        qoComPmnx(&area, &extent.Min);
        qoComPmnx(&area, &extent.Max);
    }
    // An inverted area, or one with almost no width or height, cannot be fitted to the rectangle,
    // so the settings' area is used instead.
    if (area.Max.x < area.Min.x || area.Max.y < area.Min.y || ZEROUNDER(area.Max.x - area.Min.x) ||
        ZEROUNDER(area.Max.y - area.Min.y))
        settings->GetArea(&area);
    // A margin of one thirtieth on each side, computed before the corners move: a width of 300
    // gets 10 left and right and becomes 320.
    const double dx = (area.Max.x - area.Min.x) / 30.0, dy = (area.Max.y - area.Min.y) / 30.0;
    area.Min.x -= dx;
    area.Max.x += dx;
    area.Min.y -= dy;
    area.Max.y += dy;
    views->SetArea(no, rect, &area, &area, 0);

    // From here on the old value of each setting is kept and put back after drawing. An early
    // return added in between would leave the preview's settings in force for later drawing.
    const int pens = settings->IsUsedPenAndColor();
    settings->SetUsedPenAndColor(0);
    ColorInfo kept{};
    settings->GetColorInfo(&kept);
    if (colour == 0) {
        // Works on a copy, so that kept still has the original palette to restore. The cleared
        // entries are black.
        ColorInfo mono = kept;
        std::memset(static_cast<void*>(mono.Palette), 0, sizeof mono.Palette);
        // The first system pen's index is the colour number the kernel draws the
        // background with.
        const int paper = mono.SysPen[0].SysPenIndex;
        // White is entered for the background alone, and the range check keeps the index within
        // the 256 entries.
        if (paper >= 0 && paper < 256) mono.Palette[paper] = 0xFFFFFF;
        settings->SetColorInfo(&mono);
        views->Modify(no);  // the new view's drawing layer takes the palette
    }
    // A black-and-white preview shows the background colour as it is: the display's
    // complement of background-coloured elements would turn them black too.
    const int reverse = CQoViewCtrl::IsDispBkReverse();
    if (colour == 0) CQoViewCtrl::SetDispBkReverse(0);
    const int minimised = CQoGdi::SetMinimizePsetDraw(1);
    const int markers = CQoViewCtrl::GetElementMarkerSize();
    // The restoring code below stands outside this block, so it also runs when drawing cannot
    // begin.
    if (views->DrawBegin(no, dc, 0) != 0) {
        views->DrawBack(0x10000);
        CQoViewCtrl::SetElementMarkerSize(4);
        views->DrawOrg(0x10008);
        if (frame != 0) views->DrawFrame(0x10004);
        CQoViewCtrl::SetElementMarkerSize(1);
        // The sheets' display-order table is drawn last, with the marker size set back to 1 for
        // it.
        if (CZuCvSheetCtrl* sheets = GetZuCvSheetCtrl()) views->Draw(sheets->GetZuCvDispOrderDtbNo(), -1, -1);
        views->DrawEnd();
    }
    CQoViewCtrl::SetElementMarkerSize(markers);
    CQoGdi::SetMinimizePsetDraw(minimised);
    CQoViewCtrl::SetDispBkReverse(reverse);
    settings->SetUsedPenAndColor(pens);
    if (colour == 0) settings->SetColorInfo(&kept);
    // The temporary view goes after the settings have been restored; left in place, one would pile
    // up with each preview.
    views->Remove(view);
    return 1;
}

// Returns a bitmap the caller owns and must free with DeleteObject, or null for an empty rectangle
// or a failed preview. With colour at 0 it has one bit per pixel.
HBITMAP CZuCvFig::GetZuCvPreviewImage(HDC dc, const platform::win::RECT* rect, int colour, unsigned areaFlags,
                                      int frame) {
    if (rect == nullptr) return nullptr;
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    if (width <= 0 || height <= 0) return nullptr;
    // A screen context is fetched only when the caller gave none, and only that one is released
    // below; a caller's own context is left to the caller.
    HDC screen = dc != nullptr ? dc : GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // Made compatible with the screen context, not the memory one: a new memory context holds a
    // monochrome bitmap, and a bitmap compatible with it would be monochrome too.
    HBITMAP bitmap =
        colour != 0 ? CreateCompatibleBitmap(screen, width, height) : CreateBitmap(width, height, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // The bitmap starts at its own origin, so just the size of the caller's rectangle is used: 100
    // to 300 across becomes 0 to 200.
    const platform::win::RECT box{0, 0, width, height};
    const int drawn = ZuCvPreview(memory, &box, colour, areaFlags, frame);
    // The bitmap must be out of the context before it is returned or deleted, as GDI does not
    // delete a bitmap that is still selected.
    SelectObject(memory, old);
    DeleteDC(memory);
    if (dc == nullptr) ReleaseDC(nullptr, screen);
    if (drawn != 0) return bitmap;
    DeleteObject(bitmap);
    return nullptr;
}
