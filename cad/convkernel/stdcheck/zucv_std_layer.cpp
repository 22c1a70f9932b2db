/*
 * Answers lookups in a drawing kind's layer standard and makes deep copies of it. The three list
 * getters fall back to the caller's default past the end. The layer functions build a layer's full
 * name and duplicate its colours, styles and widths entry by entry, so a copy shares no entries
 * with its source.
 */
#include "cad/convkernel/stdcheck/zucv_std_layer.h"

#include "cad/convkernel/base/zucv_consts.h"

namespace {

// The defaulting getters raise only for a negative position.
void CheckNotNegative(int i) {
    if (i < 0) throw CInvalidArgException();
}

}  // namespace

std::uint32_t CZuCvStdLayerColorList::GetStdColor(int i, std::uint32_t defaultValue) const {
    // Without this check a negative position would pass the count test below and reach the array.
    CheckNotNegative(i);
    return i < GetStdLayerColorCount() ? GetStdLayerColor(i)->GetLineColor() : defaultValue;
}

std::uint32_t CZuCvStdLayerLineStyleList::GetStdLineStyle(int i, std::uint32_t defaultValue) const {
    CheckNotNegative(i);
    return i < GetStdLayerLineStyleCount() ? GetStdLayerLineStyle(i)->GetLineStyle() : defaultValue;
}

std::uint32_t CZuCvStdLayerLineWidthList::GetStdLineWidthKind(int i, std::uint32_t defaultValue) const {
    CheckNotNegative(i);
    return i < GetStdLayerLineWidthCount() ? GetStdLayerLineWidth(i)->GetLineWidthKind() : defaultValue;
}

// Works on the name held at the time of the call, so the name must be set before the flag: "ABCn"
// becomes "ABC". Clearing the flag does not bring the letter back.
void CZuCvStdLayerInfo::SetIsUserCount(int flag) {
    m_bUserCount = flag;
    if (flag && !m_name.IsEmpty() && m_name.GetString()[m_name.GetLength() - 1] == 'n')
        m_name = m_name.Left(m_name.GetLength() - 1);
}

const char* CZuCvStdLayerInfo::GetFullLayerName(const CString& delimiter, int withResponsibility) {
    // With responsibility 1 in use, delimiter "-" and name "ABC" the result is "D-ABC".
    if (withResponsibility && GetUseResponsibility())
        m_fullName = GetGlobalStrCls()->GetResponsibilityStr(static_cast<int>(GetResponsibility())) + delimiter + m_name;
    else
        m_fullName = m_name;
    return m_fullName.GetString();
}

void CZuCvStdLayerInfo::StdLayerInfoCopy(const CZuCvStdLayerInfo* other) {
    m_name = other->m_name;
    m_comment = other->m_comment;
    m_colors.Clear();
    for (int i = 0; i < other->m_colors.GetStdLayerColorCount(); ++i) {
        const CZuCvStdLayerColor* from = other->m_colors.GetStdLayerColor(i);
        CZuCvStdLayerColor* to = m_colors.GetStdLayerColor(m_colors.Add());
        // Copies the raw word, because the colour getters mask off bit 31 and would lose the use
        // flag.
        for (int s = 0; s < CZuCvStdLayerColor::kSlots; ++s) to->SetSlot(s, from->NameAt(s), from->WordAt(s));
        m_colors.SetUseColor(other->m_colors.GetUseColor());
    }
    m_styles.Clear();
    for (int i = 0; i < other->m_styles.GetStdLayerLineStyleCount(); ++i) {
        const CZuCvStdLayerLineStyle* from = other->m_styles.GetStdLayerLineStyle(i);
        CZuCvStdLayerLineStyle* to = m_styles.GetStdLayerLineStyle(m_styles.Add());
        to->SetLineStyleName(from->GetLineStyleName());
        to->SetLineStyle(from->GetWord());
    }
    m_widths.Clear();
    for (int i = 0; i < other->m_widths.GetStdLayerLineWidthCount(); ++i) {
        const CZuCvStdLayerLineWidth* from = other->m_widths.GetStdLayerLineWidth(i);
        CZuCvStdLayerLineWidth* to = m_widths.GetStdLayerLineWidth(m_widths.Add());
        to->SetLineWidthKind(from->GetLineWidthKind());
        to->SetLineWidth(from->GetLineWidth());
    }
    // The getter returns the value without its use bit, so this call clears the flag and the next
    // one must follow to restore it.
    SetResponsibility(other->GetResponsibility());
    SetUseResponsibility(other->GetUseResponsibility());
    SetIsUserCount(other->m_bUserCount);
    // Reads the fields directly, since the getters answer -1 while user numbering is off.
    m_nStartUser = other->m_nStartUser;
    m_nEndUser = other->m_nEndUser;
}

CZuCvStdLayerInfo* CZuCvStdLayerList::FindLayer(const CString& name) const {
    for (int i = 0; i < GetLayerCount(); ++i)
        if (GetLayer(i)->GetLayerName() == name) return GetLayer(i);
    return nullptr;
}

// Empties this list before reading the other, so the source must be a different list.
void CZuCvStdLayerList::StdLayerListCopy(const CZuCvStdLayerList* other, int /*flag*/) {
    m_items.Clear();
    for (int i = 0; i < other->GetLayerCount(); ++i) GetLayer(Add())->StdLayerInfoCopy(other->GetLayer(i));
}
