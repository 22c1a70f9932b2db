#include "cad/converters/front/tlw_conv.h"

#include <cstring>

#include "cad/converters/front/trevane_strings.h"
#include "cad/convkernel/base/string_helpers.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/drawing/zucv_std_title_char_rec.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/util/num_string.h"
#include "cad/kernel/util/path_string.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/files/files.h"
#include "platform/files/user_folders.h"
#include "platform/text/text.h"

VT_IMPLEMENT_DYNCREATE(CZuCvTLWConverter, CZuCvDrawPartsConverter)

namespace {

constexpr char kPendingFile[] = "TLWDrawElem.tin";
constexpr char kPreviewFile[] = "TLWPreviewElem.tin";

// The first bytes of the text that fit the field, never half a double-byte character.
std::size_t FittingLength(const char* text, std::size_t field) {
    const std::string_view s(text);
    std::size_t end = 0;
    while (end < s.size()) {
        const std::size_t next = platform::text::CharNext(s, end);
        if (next > field) break;
        end = next;
    }
    return end;
}

// The item number of a title text: the base-128 number before the closing "*"; -1 for
// any other line.
int TitleItemOf(const char* line) {
    const std::size_t length = line != nullptr ? std::strlen(line) : 0;
    if (length == 0 || line[0] != 'T' || line[length - 1] != '*') return -1;
    return nFrom128(CString(line), static_cast<int>(length) - 6);
}

}  // namespace

CZuCvTLWConverter::CZuCvTLWConverter() {
    // The program folder stays read-only: the definitions live in the user's data folder.
    m_TitleFrame.SetTLWFileName((platform::files::UserDataFolder() + "Convert/Trevane/").c_str());
}

const char* CZuCvTLWConverter::GetFileTypeString() { return TrevaneString(10343); }

int CZuCvTLWConverter::IsLoadEnable(const char* path, int second) const {
    TrevaneResetFloatingPoint();
    if (path == nullptr) return 1;
    if (second != 0) return 0;
    return CQoPathString(path).GetExt().CompareNoCase(".TLW") == 0 ? 1 : 0;
}

void CZuCvTLWConverter::InitSheetList() {
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(GetFig());
    CZuCvSheet* paper = sheets != nullptr ? sheets->GetLayoutPaper() : nullptr;
    if (paper != nullptr) m_nSheetNo = paper->GetSheetNo();
}

int CZuCvTLWConverter::GetDataType(const char* line, int index) {
    if (line != nullptr && line[0] == 'L' && index == 0 && std::strlen(line) > 50) return kPartsFrame;
    return CZuCvDrawPartsConverter::GetDataType(line, index);
}

int CZuCvTLWConverter::GetSxfTitleAttrKind(int id) {
    switch (id) {
        case 2:
        case 3: return 1;
        case 5: return 9;
        case 16: return 7;
        case 17: return 8;
        case 18: return 6;
        case 19: return 3;
        case 20: return 4;
        case 28: return 10;
        case 42: return 0;
        default: return -1;
    }
}

int CZuCvTLWConverter::GetTitleLayerNo(CString name) {
    CQoLayerCtrl* layers = ZuCvFigure()->GetLayerCtrl();
    CQoLayer layer;
    layer.SetName(name);
    layer.SetCondition(2);
    layer.SetPrint(1);
    if (const CQoLayer* added = layers->GetAt(layers->Add(layer, -1))) return added->GetNo();
    // The name is taken already: that layer's number.
    const CQoLayer* existing = layers->GetLayer(name);
    return existing != nullptr ? existing->GetNo() : -1;
}

void CZuCvTLWConverter::SetTitleCharAttr(int id, CQoDtbRecord* rec) {
    const int kind = GetSxfTitleAttrKind(id);
    if (kind < 0 || rec == nullptr) return;
    CZuCvStdTitleCharRec title;
    title.Attach(rec);
    title.SetSxfStdTitleAttr(kind, -1);
    title.UpdateAttrRecords(1);
    title.Detach();
}

int CZuCvTLWConverter::DoLoad(const char* path, CQoFig* fig, CQoSyncUI* sync, LoadMode mode) {
    if (CZuCvDrawPartsConverter::DoLoad(path, fig, sync, mode) == 0) return 0;
    CStringList file;
    if (ReadTextLines(path, file) == 0) return 0;
    if (sync != nullptr) {
        const auto size = platform::files::GetFileSize(path);
        sync->ShowProgress(TrevaneString(10302), size ? static_cast<int>(*size) : 0);
    }
    const auto fail = [&] {
        if (sync != nullptr) sync->HideProgress();
        return 0;
    };
    const double version = CQoNumString::DoubleRounds(CQoNumString(GetSLString(&file, 0)).GetDouble(), 2);
    if (ZERO(version - 1.0) == 0) return fail();
    m_strTitleName = GetSLString(&file, 1);
    m_Lines.RemoveAll();
    POSITION at = file.FindIndex(3);
    while (at != nullptr) m_Lines.AddTail(file.GetNext(at));
    if (m_Lines.IsEmpty()) return fail();
    const CString frame = GetSLString(&m_Lines, 0);
    if ((frame.GetLength() - 31) / 10 < 3) return fail();
    // Decoded against an empty area, the third point's y is the height itself.
    SetArea(CDtRect(0, 0, 0, 0));
    const double w = dFrom128X(frame, 50);
    const double h = -dFrom128Y(frame, 55);
    SetArea(CDtRect(0, 0, w, h));

    FigInfo info{};
    fig->GetFigInt()->GetFigInfo(&info);
    info.Area = DRect{{0, 0}, {w, h}};
    info.OrgPoint = DPoint{0, 0};
    std::memset(info.Note[0], 0, sizeof info.Note[0]);
    std::memcpy(info.Note[0], m_strTitleName.GetString(), FittingLength(m_strTitleName, sizeof info.Note[0]));
    fig->GetFigInt()->SetFigInfo(&info);
    if (fig->GetViewCtrl() != nullptr) fig->GetViewCtrl()->ResetArea(-2, nullptr, 1);
    ZuCvFigure()->SetSummaryName(m_strTitleName);

    m_TitleFrame.Clear();
    m_bPending = m_TitleFrame.IsChange() != 0;
    if (m_bPending) m_TitleFrame.LoadFromFile(kPendingFile);
    m_nLayerNo[5] = GetTitleLayerNo(m_TitleFrame.GetFrameLayerName());
    m_nLayerNo[2] = GetTitleLayerNo(m_TitleFrame.GetLineLayerName());
    m_nLayerNo[1] = GetTitleLayerNo(m_TitleFrame.GetStrLayerName());
    Draw();
    // A preview leaves the shared definitions as they are.
    if (mode != LoadPreview) {
        if (m_bPending) CQoPathString(m_TitleFrame.GetTLWFileName() + kPendingFile).FileDelete(0);
        else if (platform::files::CreateFolders(m_TitleFrame.GetTLWFileName().GetString()) ==
                 platform::files::FileError::Ok)
            m_TitleFrame.SaveToFile(kPreviewFile);
    }
    if (sync != nullptr) sync->HideProgress();
    fig->GetFontStyleCtrl()->SetUseStyle(1);
    fig->GetFontStyleCtrl()->Modify();
    return 1;
}

template <class Change>
void CZuCvTLWConverter::UpdateWritten(int dtbNo, int recNo, Change change) {
    CQoDtbCtrl* db = GetFig()->GetDtbCtrl();
    CQoDtbRecord rec;
    if (recNo <= 0 || db->Read(dtbNo, static_cast<std::uint32_t>(recNo), &rec) < 0) return;
    rec.SetFig(GetFig());
    change(rec);
    db->Update(rec);
}

int CZuCvTLWConverter::DrawFrameData(const char* line, int* /*dtbNo*/, int* /*recNo*/) {
    const int result = CZuCvDrawPartsConverter::DrawFrameData(line, nullptr, nullptr);
    if (line != nullptr && line[0] == 'L') {
        int d = -1, n = 0;
        if (CZuCvDrawPartsConverter::DrawLineData(line, &d, &n) != -1 && Pending())
            UpdateWritten(d, n, [&](CQoDtbRecord& rec) {
                rec.SetLayNo(m_nLayerNo[5]);
                rec.SetColorNo(m_TitleFrame.GetFrameColorNo());
                rec.SetPen(m_TitleFrame.GetFramePenWidth());
            });
    }
    return result;
}

int CZuCvTLWConverter::DrawLineData(const char* line, int* /*dtbNo*/, int* /*recNo*/) {
    int d = -1, n = 0;
    const int result = CZuCvDrawPartsConverter::DrawLineData(line, &d, &n);
    if (result != -1 && Pending())
        UpdateWritten(d, n, [&](CQoDtbRecord& rec) {
            rec.SetColorNo(m_TitleFrame.GetLineColorNo());
            rec.SetPen(m_TitleFrame.GetLinePenWidth());
        });
    return result;
}

int CZuCvTLWConverter::DrawCharData(const char* line, const char* fontName, const char* text, int* /*dtbNo*/,
                                    int* /*recNo*/) {
    const int id = TitleItemOf(line);
    CString drawn(text != nullptr ? text : "");
    if (id >= 0 && Pending())
        if (const CZuCvStdTitleFrameData* item = m_TitleFrame.FindItem(id)) drawn = item->GetDrawItem();
    int d = -1, n = 0;
    const int result = CZuCvDrawPartsConverter::DrawCharData(line, fontName, drawn, &d, &n);
    if (result != -1 && Pending())
        UpdateWritten(d, n, [&](CQoDtbRecord& rec) {
            rec.SetColorNo(m_TitleFrame.GetStrColorNo());
            SetTitleCharAttr(id, &rec);
        });
    if (id >= 0 && !Pending()) {
        const int p = m_TitleFrame.Add(id);
        if (CZuCvStdTitleFrameData* item = p >= 0 ? m_TitleFrame.GetItem(p) : nullptr) {
            item->SetID(id);
            const bool first = id == 3 || id == 20 || id == 31 || id == 35 || id == 51;
            item->SetIndex(first ? 1 : id == 52 ? 2 : 0);
        }
    }
    return result;
}
