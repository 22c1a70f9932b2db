#include "cad/converters/front/ybw_conv.h"

#include <fstream>
#include <string>

#include "cad/converters/front/trevane_strings.h"
#include "cad/convkernel/base/string_helpers.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/util/path_string.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/files/files.h"

VT_IMPLEMENT_DYNCREATE(CZuCvYBWConverter, CZuCvDrawPartsConverter)

namespace {

// The next line without its line end; an empty one past the end of the file.
CString NextLine(std::ifstream& in) {
    std::string line;
    if (!std::getline(in, line)) return CString();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return CString(line.c_str());
}

}  // namespace

const char* CZuCvYBWConverter::GetFileTypeString() { return TrevaneString(10333); }

int CZuCvYBWConverter::IsLoadEnable(const char* path, int second) const {
    TrevaneResetFloatingPoint();
    if (path == nullptr) return 1;
    if (second != 0) return 0;
    const CQoPathString name(path);
    if (name.GetExt().CompareNoCase(".YBW") == 0) return 1;
    return name.GetFname(1).CompareNoCase("TEMP.YBT") == 0 ? 1 : 0;
}

int CZuCvYBWConverter::GetDataType(const char* line, int index) {
    if (line != nullptr && line[0] == 'L' && index == 0 && std::strlen(line) > 50 &&
        GetSLString(&m_Groups, 0) != "0001")
        return kPartsFrame;
    return CZuCvDrawPartsConverter::GetDataType(line, index);
}

int CZuCvYBWConverter::DoLoad(const char* path, CQoFig* fig, CQoSyncUI* sync, LoadMode mode) {
    if (CZuCvDrawPartsConverter::DoLoad(path, fig, sync, mode) == 0) return 0;
    std::ifstream in(platform::files::NativePath(path), std::ios::binary);
    if (!in) return 0;
    if (sync != nullptr) {
        const auto size = platform::files::GetFileSize(path);
        sync->ShowProgress(TrevaneString(10302), size ? static_cast<int>(*size) : 0);
    }
    m_strName = NextLine(in);
    NextLine(in);
    const CString size = NextLine(in);
    // A size line cut short leaves the drawing without extent rather than ending the load.
    const double w = Has128(size, 0) ? dFrom128(size, 0) : 0.0;
    const double h = Has128(size, 5) ? dFrom128(size, 5) : 0.0;
    const CDtRect area(0, 0, w, h);
    SetArea(area);
    CZuCvFig* zfig = ZuCvFigure();
    zfig->SetSummaryName(m_strName);
    fig->GetFigInt()->SetFigInfoString("Name", m_strName);
    const DRect rect{{0, 0}, {w, h}};
    fig->GetFigInt()->SetArea(&rect, 1);
    const DPoint origin{0, 0};
    fig->GetFigInt()->SetOrgPoint(&origin, -1);
    if (fig->GetViewCtrl() != nullptr) fig->GetViewCtrl()->ResetArea(-2, nullptr, 1);

    // Lines counted past the end of the file are empty and draw nothing, so they are not
    // made: a count beyond the file costs no more than the file.
    const int n = StrToIntA(NextLine(in), 10);
    m_Lines.RemoveAll();
    for (int i = 0; i < n && in; ++i) m_Lines.AddTail(NextLine(in));
    const int g = StrToIntA(NextLine(in), 10);
    m_Groups.RemoveAll();
    for (int i = 0; i < g && in; ++i) m_Groups.AddTail(NextLine(in));
    in.close();

    const CString g0 = GetSLString(&m_Groups, 0);
    int error = 0;
    // Only the frame is drawn outside the groups: any other first line is drawn through
    // its group, or not at all when no group names it.
    const CString first = GetSLString(&m_Lines, 0);
    if (!m_Lines.IsEmpty() && !(!m_Groups.IsEmpty() && g0 == "0001") && GetDataType(first, 0) == kPartsFrame)
        DrawData(first, 0, &error);
    if (error == 0) DrawGData(m_Groups);
    if (sync != nullptr) sync->HideProgress();
    fig->GetFontStyleCtrl()->SetUseStyle(1);
    fig->GetFontStyleCtrl()->Modify();
    return 1;
}
