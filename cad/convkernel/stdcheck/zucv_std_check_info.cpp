#include "cad/convkernel/stdcheck/zucv_std_check_info.h"

#include <cstring>
#include <string>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/stdcheck/zucv_std_item.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/util/path_string.h"
#include "platform/text/text.h"

// ---- errors ----

int CZuCvStdErrorKind::Add(int elemNo, int dtbNo, int recKind, int errorKind, const CString& comment) {
    m_nElemKind = recKind;
    return m_infos.Add(new CZuCvStdErrorInfo(elemNo, dtbNo, errorKind, comment));
}

int CZuCvStdErrorKind::GetErrorCount() const {
    int count = m_infos.GetCount();
    for (int i = 0; i < m_kinds.GetCount(); ++i) count += m_kinds.GetAt(i)->GetErrorCount();
    return count;
}

CZuCvStdCheckInfo* CZuCvStdCheckInfoArray::FindStdCheckInfo(int layerNo) const {
    for (int i = 0; i < GetStdCheckInfoCount(); ++i)
        if (GetStdCheckInfo(i)->GetLayerNo() == layerNo) return GetStdCheckInfo(i);
    return nullptr;
}

namespace {

int KindsOf(const CZuCvStdCheckInfoArray& infos) {
    int count = 0;
    for (int i = 0; i < infos.GetStdCheckInfoCount(); ++i)
        if (const CZuCvStdErrorList* list = infos.GetStdCheckInfo(i)->GetStdErrorList()) count += list->GetErrorCount();
    return count;
}

}  // namespace

int CZuCvStdCheckInfoList::GetErrorCount() const {
    int count = KindsOf(*this);
    for (int i = 0; i < GetSymbolCheckInfoCount(); ++i) count += KindsOf(*GetSymbolCheckInfo(i));
    return count + const_cast<CZuCvStdPlanCheckInfo&>(m_plan).GetErrorCount();
}

// ---- the drawing-level collections ----

int CZuCvStdPlanCheckInfo::FindUseLineWidthNo(int pen) const {
    for (int i = 0; i < m_useWidths.GetCount(); ++i)
        if (m_useWidths.GetAt(i) == static_cast<unsigned>(pen)) return i;
    return -1;
}

int CZuCvStdPlanCheckInfo::AddUseLineWidth(int pen) {
    return FindUseLineWidthNo(pen) >= 0 ? -1 : m_useWidths.Add(static_cast<unsigned>(pen));
}

int CZuCvStdPlanCheckInfo::AddAmendLineWidth(int pen) {
    for (int i = 0; i < m_amendWidths.GetCount(); ++i)
        if (m_amendWidths.GetAt(i) == static_cast<unsigned>(pen)) return -1;
    return m_amendWidths.Add(static_cast<unsigned>(pen));
}

int CZuCvStdPlanCheckInfo::FindUseStrHeightNo(double h) const {
    for (int i = 0; i < m_useHeights.GetCount(); ++i)
        if (ZERO(m_useHeights.GetAt(i) - h)) return i;
    return -1;
}

int CZuCvStdPlanCheckInfo::AddUseStrHeight(double h) {
    return FindUseStrHeightNo(h) >= 0 ? -1 : m_useHeights.Add(h);
}

int CZuCvStdPlanCheckInfo::AddNoUseStr(const CString& text) {
    for (int i = 0; i < m_noUse.GetCount(); ++i)
        if (m_noUse.GetAt(i) == text) return -1;
    return m_noUse.Add(text);
}

void CZuCvStdPlanCheckInfo::ReplaceHatchingLinkNo(int from, int to) {
    for (int i = 0; i < m_hatchLinks.GetCount(); ++i)
        if (m_hatchLinks.GetAt(i) == static_cast<unsigned>(from)) {
            m_hatchLinks.SetAt(i, static_cast<unsigned>(to));
            return;
        }
}

int CZuCvStdPlanCheckInfo::IsSameHatchingLinkNo(int n) const {
    int count = 0;
    for (int i = 0; i < m_hatchLinks.GetCount(); ++i)
        if (m_hatchLinks.GetAt(i) == static_cast<unsigned>(n)) ++count;
    return count > 1 ? 1 : 0;
}

void CZuCvStdPlanCheckInfo::Clear() {
    m_errors.Clear();
    m_useWidths.Clear();
    m_amendWidths.Clear();
    m_useHeights.Clear();
    m_amendHeights.Clear();
    m_noUse.Clear();
    m_amendStr.Clear();
    m_hatchLinks.Clear();
    m_bTTLLayerError = 0;
    m_bFrameAmend = 1;
}

// ---- the drawing-level tests ----

namespace {

constexpr char kStages[] = "SDCM";
constexpr char kAlnum[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

bool OneOf(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

bool NoLeadByteIn(const std::string& s, std::size_t count) {
    for (std::size_t i = 0; i < count && i < s.size(); ++i)
        if (platform::text::IsLeadByte(s[i])) return false;
    return true;
}

// Characters: a lead byte and its trail count once.
int CharacterCount(const std::string& s) {
    int count = 0;
    for (std::size_t i = 0; i < s.size(); i += platform::text::IsLeadByte(s[i]) && i + 1 < s.size() ? 2 : 1) ++count;
    return count;
}

bool FirstRule(const std::string& n, const std::string& kind) {
    if (n.size() != 8 || !NoLeadByteIn(n, 8)) return false;
    if (!OneOf(n[0], kStages) || !OneOf(n[1], kAlnum)) return false;
    if (n.compare(2, 2, kind) != 0 || kind.size() != 2) return false;
    if (!Digit(n[4]) || !Digit(n[5]) || !Digit(n[6]) || std::stoi(n.substr(4, 3)) <= 0) return false;
    return OneOf(n[7], kAlnum);
}

bool SecondRule(const std::string& n, const std::string& kind) {
    if (CharacterCount(n) > 60 || n.size() == 9 || n.size() < 8) return false;
    if (n.size() > 9 && n[8] != '-') return false;
    if (!NoLeadByteIn(n, 8)) return false;
    if (!Digit(n[0]) || !Digit(n[1]) || !Digit(n[2]) || std::stoi(n.substr(0, 3)) == 0) return false;
    if (!OneOf(n[3], kStages) || !OneOf(n[4], kAlnum)) return false;
    if (n.compare(5, 2, kind) != 0 || kind.size() != 2) return false;
    return OneOf(n[7], kAlnum);
}

}  // namespace

int CZuCvStdPlanCheckInfo::CheckFileName(const CString& fileName, CZuCvStdPlanItem* plan, const CString& format) {
    const std::string name = CQoPathString(fileName).GetFname(0).GetString();
    const std::string kind = plan != nullptr ? plan->GetPlanKind().GetString() : "";
    return (format == "Nilim_H2903" ? SecondRule(name, kind) : FirstRule(name, kind)) ? 1 : 0;
}

int CZuCvStdPlanCheckInfo::CheckPaperSize(CZuCvFlameList* frames, const CString& paperText) {
    if (frames == nullptr) return 0;
    for (int i = 0; i < frames->GetFlameCount(); ++i)
        if (paperText.Find(frames->GetFlame(i)->GetPaperName().GetString()) >= 0) return 1;
    return 0;
}

int CZuCvStdPlanCheckInfo::CheckCoordinate(CZuCvSheet* sheet, CZuCvStdPlanItem* plan) {
    if (sheet == nullptr || plan == nullptr) {
        DebugAssert(0, "CheckCoordinate: no sheet or drawing kind");
        return 1;
    }
    const CString& kind = plan->GetPlanKind();
    if (kind != "PL" && kind != "LC" && kind != "IP") return 1;
    if (sheet->IsLayoutPaper()) return 1;
    return sheet->HasEnableData() > 0 && sheet->GetCoordinate() != 0 ? 0 : 1;
}

int CZuCvStdPlanCheckInfo::CheckLineGroup(CQoFig* fig, CZuCvLineWidthGroupList* groups, CZuCvLineWidth* widths) {
    if (fig == nullptr || fig->GetFigInt() == nullptr || groups == nullptr || widths == nullptr) return 0;
    ColorInfo colors{};
    fig->GetFigInt()->GetColorInfo(&colors);
    auto widthAt = [&](unsigned position, double* out) {
        if (static_cast<int>(position) >= widths->GetLineWidthCount()) return false;
        *out = widths->GetLineWidth(static_cast<int>(position));
        return true;
    };
    for (int g = 0; g < groups->GetLineWidthGroupCount(); ++g) {
        const CZuCvLineWidthGroup* group = groups->GetLineWidthGroup(g);
        double w[3];
        const bool has[3] = {widthAt(group->GetSuperHeavyLine(), &w[0]), widthAt(group->GetHeavyLine(), &w[1]),
                             widthAt(group->GetSlimLine(), &w[2])};
        int count = 0;
        for (int i = 0; i < GetUseLineWidthCount(); ++i) {
            const int pen = GetUseLineWidth(i);
            if (pen < 0 || pen >= 16) continue;
            const double width = colors.Pen[pen].PenWidth;
            for (int k = 0; k < 3; ++k)
                if (has[k] && ZERO(width - w[k])) {
                    ++count;
                    break;
                }
        }
        if (count == GetUseLineWidthCount()) return 1;
    }
    return 0;
}
