/*
 * Holds the rows of one property grid in an owning vector and answers questions about them by
 * position, by kind and by visibility. Lookup by kind scans from the front, so group visibility
 * and the gathering of character values work on the first row of a kind. Init comes first, because
 * it drops all rows and sets the figure that the font lookup uses. The range of single-record rows
 * is stored as plain positions, which later insertions, removals or a sort do not adjust.
 */
#include "cad/convkernel/entity/zucv_entity_block.h"

#include <algorithm>
#include <cstdint>

#include "cad/convkernel/base/small_containers.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "platform/mfc/list.h"

VT_IMPLEMENT_DYNCREATE(CZuCvEntityItem, CObject)
VT_IMPLEMENT_DYNCREATE(CZuCvEntityBlock, CZuCvEntityItem)

int CZuCvEntityItem::InitValue() {
    // Only the value goes; kind, label, visibility and limits stay, so the same row can be filled
    // again.
    m_dValue = 0;
    m_nValue = 0;
    m_strValue.Empty();
    m_nHasValue = 0;
    return 1;
}

int CZuCvEntityItem::SetValue(const char* text) {
    // A null text is stored as an empty one and still counts as a value.
    m_strValue = text != nullptr ? text : "";
    m_nHasValue = 1;
    return 1;
}

int CZuCvEntityItem::SetValue(double value) {
    m_dValue = value;
    // The cast cuts toward zero, so 2.9 gives 2 and -2.9 gives -2. The real must fit the int
    // range, since the language leaves a larger one undefined.
    m_nValue = static_cast<int>(value);
    m_nHasValue = 1;
    return 1;
}

int CZuCvEntityItem::SetValue(int value) {
    m_nValue = value;
    m_dValue = value;
    m_nHasValue = 1;
    return 1;
}

int CZuCvEntityItem::GetValue(CString* out) const {
    // One flag serves all three value types, so after SetValue(7) this succeeds too and gives
    // whatever text was stored earlier.
    if (m_nHasValue == 0 || out == nullptr) return 0;
    *out = m_strValue;
    return 1;
}

int CZuCvEntityItem::GetValue(double* out) const {
    if (m_nHasValue == 0 || out == nullptr) return 0;
    *out = m_dValue;
    return 1;
}

int CZuCvEntityItem::GetValue(int* out) const {
    if (m_nHasValue == 0 || out == nullptr) return 0;
    *out = m_nValue;
    return 1;
}

void CZuCvEntityItem::SetLimit(double lower, int lowerMode, int upperMode, double upper) {
    m_dLower = lower;
    m_nLowerMode = lowerMode;
    m_nUpperMode = upperMode;
    m_dUpper = upper;
    // Storing limits switches the check on, and InitValue does not switch it off. SetValue does
    // not compare against them; the limits are only kept here for whoever asks.
    m_nLimitCheck = 1;
}

int CZuCvEntityItem::GetLimit(double* lower, int* lowerMode, int* upperMode, double* upper) const {
    if (lower != nullptr) *lower = m_dLower;
    if (lowerMode != nullptr) *lowerMode = m_nLowerMode;
    if (upperMode != nullptr) *upperMode = m_nUpperMode;
    if (upper != nullptr) *upper = m_dUpper;
    return m_nLimitCheck;
}

void CZuCvEntityBlock::Init(CQoFig* fig) {
    m_pFig = fig;
    m_nPluralIndex = -1;
    m_nPluralCount = -1;
    RemoveAll();
}

int CZuCvEntityBlock::AddTail(CZuCvEntityItem* item) {
    // The new unique_ptr takes over the raw pointer, so the caller must not delete it. It must not
    // be null, because the lookups dereference each row they pass.
    m_items.emplace_back(item);
    return GetCount() - 1;
}

void CZuCvEntityBlock::SetAt(int position, CZuCvEntityItem* item) {
    // Nothing is replaced: the rows from this position on move up by one. A position equal to
    // GetCount() appends.
    m_items.emplace(m_items.begin() + position, item);
}

// Erasing also destroys the row, so pointers from GetAt or GetItem to it become invalid.
void CZuCvEntityBlock::RemoveAt(int position) { m_items.erase(m_items.begin() + position); }

int CZuCvEntityBlock::FindItemKind(int kind) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (GetAt(i)->m_nKind == kind) return i;
    }
    return -1;
}

CZuCvEntityItem* CZuCvEntityBlock::GetItem(int kind) const {
    const int at = FindItemKind(kind);
    return at >= 0 ? GetAt(at) : nullptr;
}

int CZuCvEntityBlock::GetVisibleIndex(int n) const {
    for (int i = 0; i < GetCount(); ++i) {
        // The && lets n count down on visible rows only. With visible, hidden, visible and n = 1,
        // the first row lowers n to 0, the second is skipped and position 2 is returned.
        if (GetAt(i)->m_nVisible != 0 && n-- == 0) return i;
    }
    return -1;
}

int CZuCvEntityBlock::SetVisbleGroupItem(int kind, int count) {
    const int header = FindItemKind(kind);
    if (header < 0) return 0;
    int visible = 0;
    // The count includes the header: header 0 and count 3 look at rows 1 and 2. Membership goes by
    // position, not by m_pParent, so a group's rows must directly follow their header.
    for (int i = header + 1; i < header + count && i < GetCount(); ++i) {
        if (GetAt(i)->m_nVisible != 0) visible = 1;
    }
    GetAt(header)->m_nVisible = visible;
    return visible;
}

void CZuCvEntityBlock::Sort() {
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const auto& a, const auto& b) { return a->m_nKind < b->m_nKind; });
}

void CZuCvEntityBlock::DoPluralVisbleFalse() {
    if (m_nPluralIndex < 0) return;
    // With 6 rows, index 3 and count 2, end is 5 and rows 3 and 4 go. A count of -1 is raised to
    // 0, which makes the range empty.
    const int end = std::min(GetCount(), m_nPluralIndex + std::max(m_nPluralCount, 0));
    if (m_nPluralIndex < end) m_items.erase(m_items.begin() + m_nPluralIndex, m_items.begin() + end);
    // Clearing the index makes a second call do nothing, while the count stays and still reports
    // that a record was added.
    m_nPluralIndex = -1;
}

namespace {

// The row's value in the field's width, or the no-value marker; the field as it was
// without a row. (The fields are packed, so they go by value.)
double Gather(const CZuCvEntityBlock& block, int kind, double field) {
    const CZuCvEntityItem* item = block.GetItem(kind);
    if (item == nullptr) return field;
    return item->m_nHasValue != 0 ? item->m_dValue : kEntityNoValueReal;
}

template <typename T>
T Gather(const CZuCvEntityBlock& block, int kind, T field) {
    const CZuCvEntityItem* item = block.GetItem(kind);
    if (item == nullptr) return field;
    // The cast keeps the low bits of the marker: 25931 in an unsigned 16-bit field, 75 in an
    // unsigned 8-bit one.
    return static_cast<T>(item->m_nHasValue != 0 ? item->m_nValue : kEntityNoValue);
}

}  // namespace

int CZuCvEntityBlock::GetCharInfo(ChrInfo* info) const {
    if (info == nullptr) return 1;
    info->Height = Gather(*this, 10601, info->Height);
    info->Width = Gather(*this, 10602, info->Width);
    info->Space = Gather(*this, 10603, info->Space);
    info->Slope = Gather(*this, 10604, info->Slope);
    info->Slant = Gather(*this, 10605, info->Slant);
    info->LineSpace = Gather(*this, 10606, info->LineSpace);
    info->Attr.Pen = Gather(*this, 10501, info->Attr.Pen);
    info->Attr.ColorNo = Gather(*this, 10502, info->Attr.ColorNo);
    info->Attr.Hbase = Gather(*this, 10503, info->Attr.Hbase);
    info->Attr.Vbase = Gather(*this, 10504, info->Attr.Vbase);
    info->Attr.Hline = Gather(*this, 10505, info->Attr.Hline);
    info->Attr.Option = Gather(*this, 10510, info->Attr.Option);

    const CZuCvEntityItem* face = GetItem(10506);
    const CZuCvEntityItem* bold = GetItem(10507);
    const CZuCvEntityItem* italic = GetItem(10508);
    const CZuCvEntityItem* under = GetItem(10509);
    // Without any font row the font number stays as it was, and the figure is not needed.
    if (face == nullptr && bold == nullptr && italic == nullptr && under == nullptr) return 1;
    CQoFontStyle style;
    if (face != nullptr && face->m_nHasValue != 0) {
        CStringList fonts;
        GetZuCvFonts(&fonts, 1, 1);
        // The row holds a position in the font list, not a name. A negative position, or one for
        // which FindIndex gives null, leads to an empty face name.
        POSITION at = face->m_nValue >= 0 ? fonts.FindIndex(face->m_nValue) : nullptr;
        style.SetFaceName(at != nullptr ? static_cast<const char*>(fonts.GetAt(at)) : "");
    }
    // A row without a value stands as the marker in its flag, as the program fills the
    // font rows before it gathers.
    auto flag = [](const CZuCvEntityItem* item) { return item->m_nHasValue != 0 ? item->m_nValue : kEntityNoValue; };
    if (bold != nullptr) style.SetBold(flag(bold));
    if (italic != nullptr) style.SetItalic(flag(italic));
    if (under != nullptr) style.SetUnderLine(flag(under));
    const int number = CZuCvCadUtils::GetFontNo(m_pFig, style, 1);
    // A negative number means no font was obtained, so the old FontNo is kept instead of a wrapped
    // 8-bit value.
    if (number >= 0) info->Attr.FontNo = static_cast<std::uint8_t>(number);
    return 1;
}
