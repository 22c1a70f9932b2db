/*
 * Keeps a list of the standard title attributes found in a drawing database, edits it line by line
 * and writes the changes back to the records. Build reads the figures into a temporary tree and
 * copies those whose attribute name fits a title pattern; the list owns its tags. Type and line
 * are not stored but decoded from the attribute name each time, so renaming a tag moves it to
 * another line. Edits rename or mark tags and set their update flag, and nothing reaches the
 * database until UpdateAttrRecords writes the flagged ones. Lines count from 0 in the code and
 * from 1 in the names.
 */
#include "cad/convkernel/sxfattr/zucv_sxf_attr_std_title_tag.h"

#include <cstring>
#include <utility>

#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "platform/mfc/array.h"

VT_IMPLEMENT_DYNAMIC(CZuCvSxfAttrStdTitleTag, CObject)

namespace {

// One kind of title text. Its position in kTitleItems is the type number that callers pass and
// that filters compare, so reordering the rows changes the meaning of those numbers.
struct TitleItem {
    const char* name;
    const char* pattern;
};

// The trailing "n" of a pattern marks where the line number goes.
constexpr TitleItem kTitleItems[CZuCvSxfAttrStdTitleTag::kTypeCount] = {
    {"表題_事業名", "表題_事業名n"},     {"表題_工事名", "表題_工事名n"},     {"表題_契約区分", "表題_契約区分n"},
    {"表題_図面番号", "表題_図面番号"},  {"表題_図面総数", "表題_図面総数"},  {"表題_図面種別", "表題_図面種別n"},
    {"表題_尺度", "表題_尺度n"},         {"表題_図面名", "表題_図面名n"},     {"表題_年月日", "表題_年月日"},
    {"表題_会社名", "表題_会社名n"},     {"表題_事務所名", "表題_事務所名n"},
};

bool ValidType(int type) { return type >= 0 && type < CZuCvSxfAttrStdTitleTag::kTypeCount; }

// A missing item, attribute or name becomes "", which fits no title pattern, so callers see such
// an item as type -1.
const char* OwnAttrName(const CZuCvSxfFigureTag* item) {
    const CZuCvSxfAttrTag* attr = item != nullptr ? item->GetAttrTag() : nullptr;
    const char* name = attr != nullptr ? attr->GetName() : nullptr;
    return name != nullptr ? name : "";
}

bool HoldsElem(const CZuCvSxfFigureTag* item, std::uint32_t elemNo) {
    for (int i = 0; i < item->GetElemCount(); ++i) {
        if (item->GetElemNo(i) == elemNo) return true;
    }
    return false;
}

}  // namespace

// Tags handed to Add, Insert, InsertLine or ReplaceFigureTag belong to the list and are released
// here with the copies made by Build.
CZuCvSxfAttrStdTitleTag::~CZuCvSxfAttrStdTitleTag() { RemoveAll(); }

CString CZuCvSxfAttrStdTitleTag::GetTypeToName(int type) {
    return ValidType(type) ? CString(kTitleItems[type].name) : CString();
}

CString CZuCvSxfAttrStdTitleTag::GetTypeToWildCard(int type) {
    return ValidType(type) ? CString(kTitleItems[type].pattern) : CString();
}

int CZuCvSxfAttrStdTitleTag::IsMultiLineType(int type) {
    if (!ValidType(type)) return 0;
    const char* pattern = kTitleItems[type].pattern;
    return pattern[0] != '\0' && std::strchr(pattern + 1, 'n') != nullptr ? 1 : 0;
}

int CZuCvSxfAttrStdTitleTag::GetStdTitleLine(const char* pattern, const char* name) {
    if (pattern == nullptr || name == nullptr) return -1;
    const char* mark = std::strchr(pattern, 'n');
    if (mark == nullptr) return std::strcmp(pattern, name) == 0 ? 0 : -1;
    const std::size_t prefix = static_cast<std::size_t>(mark - pattern);
    if (std::strncmp(name, pattern, prefix) != 0) return -1;
    const char* rest = name + prefix;
    if (*rest == '\0') return 0;
    long value = 0;
    for (const char* p = rest; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return -1;
        // A number too long for a line index matches no line.
        if (value > 100000000) return -1;
        // value is at most 100000000 here, so the result stays within 1000000009 and fits a 32-bit
        // integer.
        value = value * 10 + (*p - '0');
    }
    return static_cast<int>(value - 1);
}

int CZuCvSxfAttrStdTitleTag::GetNameToType(const char* name, int* line) {
    for (int type = 0; type < kTypeCount; ++type) {
        const int found = GetStdTitleLine(kTitleItems[type].pattern, name);
        if (found >= 0) {
            if (line != nullptr) *line = found;
            return type;
        }
    }
    return -1;
}

// Unlike GetNameToType, which leaves *line alone when nothing matches, this sets it to -1.
int CZuCvSxfAttrStdTitleTag::ItemType(const CZuCvSxfFigureTag* item, int* line) {
    int found = -1;
    const int type = GetNameToType(OwnAttrName(item), &found);
    if (line != nullptr) *line = found;
    return type;
}

void CZuCvSxfAttrStdTitleTag::Rename(CZuCvSxfFigureTag* item, int type, int number) {
    CZuCvSxfAttrTag* attr = item->GetAttrTag();
    if (attr == nullptr) return;
    CString name;
    name.Format("%s%d", kTitleItems[type].name, number);
    attr->SetName(name);
    item->SetUpdate(1);
}

void CZuCvSxfAttrStdTitleTag::DeleteItem(CZuCvSxfFigureTag* item) { GetZuCvSxfAttrManager()->DeleteSxfFigureTag(item); }

int CZuCvSxfAttrStdTitleTag::Build(CQoDtbCtrl* ctrl, unsigned long typeFilter) {
    RemoveAll();
    m_pDtbCtrl = ctrl;
    // Narrowed so that an unsigned -1, meaning all types, compares equal to -1 whatever the width
    // of long.
    m_nTypeFilter = static_cast<std::int32_t>(typeFilter);
    CZuCvSxfAttrManager* manager = GetZuCvSxfAttrManager();
    CZuCvSxfAttributeXMLTag* root = manager->CreateSxfAttributeXMLTag();
    if (root == nullptr || ctrl == nullptr) {
        manager->DeleteSxfAttributeXMLTag(root);
        return 0;
    }
    const int result = root->BuildFromDtbCtrl(ctrl, 0);
    for (int i = 0; i < root->GetFigureCount(); ++i) {
        const CZuCvSxfFigureTag* figure = root->GetFigure(i);
        if (figure == nullptr || figure->GetImpType() != 2) continue;
        const int type = ItemType(figure, nullptr);
        if (type < 0 || (m_nTypeFilter != -1 && type != m_nTypeFilter)) continue;
        // The list needs its own copy because the tree is given back to the manager at the end of
        // this method.
        CZuCvSxfFigureTag* copy = manager->CreateSxfFigureTag();
        if (copy == nullptr) break;
        *copy = *figure;
        m_Items.push_back(copy);
    }
    // InsertLine and RemoveLine renumber from a position to the end of the list, which relies on
    // the lines of a type standing in ascending order.
    SortLine();
    manager->DeleteSxfAttributeXMLTag(root);
    return result;
}

// One figure can span several elements, and any of them finds it. *index is written only on a hit.
CZuCvSxfFigureTag* CZuCvSxfAttrStdTitleTag::FindFromNo(int dtbNo, std::uint32_t elemNo, int* index) const {
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        CZuCvSxfFigureTag* item = m_Items[i];
        if (item->GetDtbNo() == dtbNo && HoldsElem(item, elemNo)) {
            if (index != nullptr) *index = static_cast<int>(i);
            return item;
        }
    }
    return nullptr;
}

CZuCvSxfFigureTag* CZuCvSxfAttrStdTitleTag::Find(int type, int line, int* index) const {
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        int itemLine = -1;
        if (ItemType(m_Items[i], &itemLine) == type && itemLine == line) {
            if (index != nullptr) *index = static_cast<int>(i);
            return m_Items[i];
        }
    }
    return nullptr;
}

int CZuCvSxfAttrStdTitleTag::GetNewLineNo(int type) const {
    int line = 0;
    while (Find(type, line, nullptr) != nullptr) ++line;
    return line;
}

int CZuCvSxfAttrStdTitleTag::GetMaxLineNo(int type) const {
    int max = -1;
    for (const CZuCvSxfFigureTag* item : m_Items) {
        int line = -1;
        if (ItemType(item, &line) == type && line > max) max = line;
    }
    return max;
}

int CZuCvSxfAttrStdTitleTag::GetLineCount(int type) const {
    if (type == -1) return static_cast<int>(m_Items.size());
    int count = 0;
    for (const CZuCvSxfFigureTag* item : m_Items) {
        if (ItemType(item, nullptr) == type) ++count;
    }
    return count;
}

// Appends without sorting. In a list built for one type, the first line may now need its number,
// since it is no longer alone.
int CZuCvSxfAttrStdTitleTag::Add(CZuCvSxfFigureTag* tag) {
    m_Items.push_back(tag);
    const int index = static_cast<int>(m_Items.size()) - 1;
    if (m_nTypeFilter != -1) SetFirstItemLine(m_nTypeFilter);
    return index;
}

// index is not checked and has to lie between 0 and the size of the list.
void CZuCvSxfAttrStdTitleTag::Insert(int index, CZuCvSxfFigureTag* tag) {
    m_Items.insert(m_Items.begin() + index, tag);
}

int CZuCvSxfAttrStdTitleTag::FirstFrom(int type, int line) const {
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        int itemLine = -1;
        if (ItemType(m_Items[i], &itemLine) == type && itemLine >= line) return static_cast<int>(i);
    }
    return -1;
}

int CZuCvSxfAttrStdTitleTag::InsertLine(int type, int line, CZuCvSxfFigureTag* tag, int renumber) {
    int at = FirstFrom(type, line);
    if (at >= 0) {
        Insert(at, tag);
    } else {
        at = Add(tag);
    }
    tag->SetUpdate(1);
    if (renumber != 0) {
        for (std::size_t i = static_cast<std::size_t>(at) + 1; i < m_Items.size(); ++i) {
            int itemLine = -1;
            // itemLine counts from 0, so adding 1 gives the present number and adding 2 the next
            // one.
            if (ItemType(m_Items[i], &itemLine) == type) Rename(m_Items[i], type, itemLine + 2);
        }
    }
    SetFirstItemLine(type);
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        if (m_Items[i] == tag) return static_cast<int>(i);
    }
    return at;
}

// The old tag stays in the list, one place behind the new one, and is marked deleted so that the
// next UpdateAttrRecords strips the attribute from its records. An index outside the list just
// appends the tag.
void CZuCvSxfAttrStdTitleTag::ReplaceFigureTag(int index, CZuCvSxfFigureTag* tag) {
    if (index >= 0 && index < GetFigureTagCount()) {
        CZuCvSxfFigureTag* old = m_Items[static_cast<std::size_t>(index)];
        Insert(index, tag);
        old->SetDelete(1);
        old->SetUpdate(1);
    } else {
        m_Items.push_back(tag);
    }
    tag->SetUpdate(1);
}

// Releases the tag at once and leaves the database alone. RemoveLine, in contrast, only marks the
// tag so that its records can still be updated.
void CZuCvSxfAttrStdTitleTag::Remove(int index) {
    if (index < 0 || index >= GetFigureTagCount()) return;
    DeleteItem(m_Items[static_cast<std::size_t>(index)]);
    m_Items.erase(m_Items.begin() + index);
}

void CZuCvSxfAttrStdTitleTag::RemoveAll() {
    while (!m_Items.empty()) Remove(GetFigureTagCount() - 1);
}

void CZuCvSxfAttrStdTitleTag::RemoveLine(int type, int line, int renumber) {
    int found = -1;
    if (CZuCvSxfFigureTag* item = Find(type, line, &found)) {
        item->SetDelete(1);
        item->SetUpdate(1);
    }
    if (renumber == 0) {
        SetFirstItemLine(type);
        return;
    }
    const int start = found >= 0 ? found : FirstFrom(type, line);
    if (start >= 0) {
        for (std::size_t i = static_cast<std::size_t>(start); i < m_Items.size(); ++i) {
            int itemLine = -1;
            if (ItemType(m_Items[i], &itemLine) == type) Rename(m_Items[i], type, itemLine);
        }
    }
    SetFirstItemLine(type);
}

// A type with a single line carries the plain name, and with more lines the first one ends in 1.
// Leaving early when no item has this type also ensures that type is a valid index into the table
// below.
void CZuCvSxfAttrStdTitleTag::SetFirstItemLine(int type) {
    if (type == -1 || GetLineCount(type) < 1) return;
    const bool alone = GetLineCount(type) == 1;
    for (CZuCvSxfFigureTag* item : m_Items) {
        int line = -1;
        if (item->IsDelete() != 0 || ItemType(item, &line) != type || line != 0) continue;
        CZuCvSxfAttrTag* attr = item->GetAttrTag();
        if (attr == nullptr) return;
        if (alone) {
            attr->SetName(kTitleItems[type].name);
            item->SetUpdate(1);
        } else {
            Rename(item, type, 1);
        }
        return;
    }
}

// Swaps only items of the same type, so the places taken by other types do not change. Both items
// are decoded again on each pass because a swap may have put another tag at i.
void CZuCvSxfAttrStdTitleTag::SortLine() {
    for (std::size_t i = 0; i + 1 < m_Items.size(); ++i) {
        for (std::size_t j = i + 1; j < m_Items.size(); ++j) {
            int lineI = -1;
            int lineJ = -1;
            const int typeI = ItemType(m_Items[i], &lineI);
            const int typeJ = ItemType(m_Items[j], &lineJ);
            if (typeI >= 0 && typeI == typeJ && lineJ < lineI) std::swap(m_Items[i], m_Items[j]);
        }
    }
}

// Only marks the tags; UpdateAttrRecords has to follow. The tree is read afresh to see whether
// figures other than title texts are tied to an item's id. Such an item is kept with its id and
// loses its name, type, unit and value; the others are marked deleted.
void CZuCvSxfAttrStdTitleTag::RemoveAllSxfAttr() {
    CZuCvSxfAttrManager* manager = GetZuCvSxfAttrManager();
    CZuCvSxfAttributeXMLTag* root = manager->CreateSxfAttributeXMLTag();
    if (root != nullptr && m_pDtbCtrl != nullptr) root->BuildFromDtbCtrl(m_pDtbCtrl, 0);
    for (CZuCvSxfFigureTag* item : m_Items) {
        bool referred = false;
        if (root != nullptr) {
            CObArray figures;
            root->FindTargetFigure(item->GetId(), &figures);
            for (int i = 0; i < figures.GetSize() && !referred; ++i) {
                const auto* figure = static_cast<const CZuCvSxfFigureTag*>(figures.GetAt(i));
                referred = figure->GetImpType() != 2 || ItemType(figure, nullptr) < 0;
            }
        }
        if (!referred) {
            item->SetDelete(1);
        } else {
            item->SetImpType(1);
            if (CZuCvSxfAttrTag* attr = item->GetAttrTag()) {
                attr->SetImpType(1);
                attr->SetName("");
                attr->SetType("");
                attr->SetUnit("");
                attr->SetValue("");
            }
        }
        item->SetUpdate(1);
    }
    manager->DeleteSxfAttributeXMLTag(root);
}

// Calls func for each element of the matching items and returns the last answer that was not 0. A
// record that cannot be read is passed over.
int CZuCvSxfAttrStdTitleTag::LoopRead(unsigned long type, LoopFunc func, long param) {
    if (m_pDtbCtrl == nullptr || func == nullptr) return 0;
    int result = 0;
    const auto wanted = static_cast<std::int32_t>(type);
    for (CZuCvSxfFigureTag* item : m_Items) {
        if (wanted != -1 && ItemType(item, nullptr) != wanted) continue;
        for (int i = 0; i < item->GetElemCount(); ++i) {
            const std::uint32_t elemNo = item->GetElemNo(i);
            if (elemNo == 0) continue;
            CZuCvRecord record;
            if (m_pDtbCtrl->Read(item->GetDtbNo(), elemNo, &record) < 0) continue;
            // The tag's present state goes onto the record first, so func sees the edits made in
            // memory.
            item->WriteToRecord(&record);
            const int answer = func(type, &record, item, param);
            if (answer != 0) result = answer;
            // Ends the elements of this item only; the loop goes on with the next item.
            if (answer < 0) break;
        }
    }
    return result;
}

namespace {

int UpdateRecordStep(unsigned long, CZuCvRecord* record, CZuCvSxfFigureTag* item, long) {
    if (item->IsUpdate() == 0) return 0;
    // Has to come after LoopRead has written the tag to the record, otherwise the attribute would
    // be put back.
    if (item->IsDelete() != 0) record->RemoveSxfAttr(1, 1);
    CZuCvDtbCtrl* ctrl = ZuCvCast<CZuCvDtbCtrl>(record->GetDtbCtrl());
    if (ctrl == nullptr || ctrl->ZuCvUpdate(*record, 0) <= 0) return 0;
    return 1;
}

}  // namespace

// The step answers 1 or 0, so the result is 1 when at least one record was updated.
int CZuCvSxfAttrStdTitleTag::UpdateAttrRecords() {
    return LoopRead(static_cast<unsigned long>(-1), UpdateRecordStep, 0) != 0 ? 1 : 0;
}

// Changes the list, not the record. A figure with several elements loses just this one and stays
// in the list for the rest.
int CZuCvSxfAttrStdTitleTag::RemoveFigureTag(CQoDtbRecord* record) {
    if (record == nullptr) return 0;
    int index = -1;
    CZuCvSxfFigureTag* item = FindFromNo(record->GetDtbNo(), record->GetElemNo(), &index);
    if (item == nullptr) return 0;
    if (item->GetElemCount() > 1) {
        item->RemoveElem(record->GetElemNo());
    } else {
        Remove(index);
    }
    return 1;
}

void CZuCvSxfAttrStdTitleTag::DropTitleText(CQoDtbCtrl* ctrl, int type, CQoDtbRecord* record) {
    if (ctrl == nullptr) return;
    CZuCvSxfAttrStdTitleTag items;
    items.Build(ctrl, static_cast<unsigned long>(type));
    if (record != nullptr && record->GetElemNo() != 0) items.RemoveFigureTag(record);
    items.SetFirstItemLine(type);
    items.UpdateAttrRecords();
}
