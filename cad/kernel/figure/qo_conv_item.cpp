/*
 * Keeps a flat array of heap items in which a main item is followed directly by its version items,
 * so a converter's block is found by position and by the kWriteVersion bit, not by links. The
 * class name is the lasting key of an item, and the converter pointer is a cache that can be
 * cleared and looked up again through the figure manager. SetDefault fills the registry, and
 * GetWorker then derives a filtered copy whose mode records its purpose. On a single version item,
 * SetWriteVersion and RestoreWriteVersion bracket one save. The control deletes its items but not
 * the converters they point at.
 */
#include "cad/kernel/figure/qo_conv_item.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "platform/com/variant.h"

using namespace platform::com;

// The runtime class information is what lets CQoConvItemCtrl::Add test with IsKindOf which of a
// converter's offered objects are items. DYNCREATE also needs the default constructors to stay
// available.
VT_IMPLEMENT_DYNCREATE(CQoConvItem, CObject)
VT_IMPLEMENT_DYNCREATE(CQoConvItemCtrl, CObject)

namespace {

// The union of the five attribute bits: 0x1 + 0x2 + 0x10 + 0x20 + 0x100 = 0x133. A new attribute
// bit has to be added here too, or both SetConv overloads will strip it.
constexpr std::uint32_t kAttrMask = 0x133;
constexpr char kSaveVerNo[] = "SaveVerNo";

// 1 when the converter reads, 2 when it writes, 3 both.
std::uint32_t Abilities(const CQoConverter* c) {
    std::uint32_t can = 0;
    if (c->IsLoadEnable(nullptr, 0) != 0) can |= CQoConvItem::kLoad;
    if (c->IsSaveEnable(nullptr, 0) != 0) can |= CQoConvItem::kSave;
    return can;
}

// The comparison is case-sensitive, and a null name matches nothing, so callers can pass on a
// class name or list entry without testing it first.
bool SameName(const CString& a, const char* b) {
    return b != nullptr && a.Compare(b) == 0;
}

// The figure manager's converter of that class name, or null.
CQoConverter* ListConverter(const CString& name) {
    CQoFigManager* manager = qoFindFigManager();
    if (manager == nullptr || name.IsEmpty()) return nullptr;
    for (CQoConverter* c : manager->RefConverters())
        if (c != nullptr && SameName(name, c->GetClassStringA())) return c;
    return nullptr;
}

}  // namespace

// ---- CQoConvItem ----

CQoConvItem::CQoConvItem(CQoConverter* converter, int childCount) {
    // A null converter leaves the default state: no class name, attributes 0. FindConverter
    // answers null for such an item because the name is empty.
    if (converter == nullptr) return;
    m_pConverter = converter;
    m_strClassName = converter->GetClassStringA();
    m_strFilterName = converter->GetFilterNameString(0);
    m_dwAttr = Abilities(converter);
    if (childCount > 0) {
        m_dwAttr |= kHasChild;
        m_nChildCount = childCount;
    }
}

CQoConvItem::CQoConvItem(CQoConverter* converter, int verNo, const char* filter) {
    if (converter == nullptr || converter->IsSaveEnable(nullptr, 0) == 0) return;
    m_pConverter = converter;
    m_strClassName = converter->GetClassStringA();
    m_strFilterName = filter;
    // kLoad is left out even when the converter can also read, because a version item stands for
    // writing one version of the format.
    m_dwAttr = kSave | kWriteVersion;
    m_nVerNo = verNo;
}

// Also does the work of the copy constructor, so a new field must be copied here or it is lost in
// workers, reordering and AddChild. The converter pointer is copied as it is, and both items then
// refer to the same converter.
CQoConvItem& CQoConvItem::operator=(const CQoConvItem& other) {
    m_pConverter = other.m_pConverter;
    m_strClassName = other.m_strClassName;
    m_strFilterName = other.m_strFilterName;
    m_dwAttr = other.m_dwAttr;
    m_nChildCount = other.m_nChildCount;
    m_nVerNo = other.m_nVerNo;
    m_nLastVerNo = other.m_nLastVerNo;
    return *this;
}

void CQoConvItem::SetConv(const char* name, const char* filter, unsigned long attributes) {
    if (name == nullptr) return;
    m_strClassName = name;
    if (filter != nullptr) {
        m_strFilterName = filter;
        m_dwAttr = static_cast<std::uint32_t>(attributes) & kAttrMask;
    }
}

void CQoConvItem::SetConv(CQoConverter* converter, const char* filter, unsigned long attributes) {
    if (converter == nullptr) return;
    m_pConverter = converter;
    m_strClassName = converter->GetClassStringA();
    // The default text is asked for with this item's version number, so SetVerNo has to come
    // before this call if the text should name that version.
    m_strFilterName = filter != nullptr && *filter != '\0'
                          ? CString(filter)
                          : converter->GetFilterNameString(m_nVerNo);
    // Attributes 0 mean "derive from the converter", which yields the load and save bits alone.
    // Earlier kDisabled, kHasChild and kWriteVersion bits are therefore dropped.
    m_dwAttr = attributes != 0 ? static_cast<std::uint32_t>(attributes) & kAttrMask
                               : Abilities(converter);
}

void CQoConvItem::SetEnable(int enable) {
    if (enable != 0)
        m_dwAttr &= ~kDisabled;
    else
        m_dwAttr |= kDisabled;
}

CQoConverter* CQoConvItem::FindConverter() {
    if (m_strClassName.IsEmpty()) return nullptr;
    // The lookup runs only while no pointer is remembered. ForgetConverter resets the pointer to
    // null, and the next call here searches by class name again.
    if (m_pConverter == nullptr) {
        m_pConverter = ListConverter(m_strClassName);
        if (m_pConverter == nullptr) return nullptr;
    }
    // Filled once and then kept, so a text that was set explicitly is not overwritten by the
    // converter's own.
    if (m_strFilterName.IsEmpty()) m_strFilterName = m_pConverter->GetFilterNameString(m_nVerNo);
    return m_pConverter;
}

CString CQoConvItem::GetFilterNameString() {
    // Called for its side effect as well: it fills an empty m_strFilterName before that is
    // returned. Without a converter the result is empty even if a text is stored, unlike
    // CQoConvItemCtrl::GetFilterNameString.
    if (FindConverter() == nullptr) return CString();
    return m_strFilterName;
}

CString CQoConvItem::GetFileExtString() {
    CQoConverter* c = FindConverter();
    if (c == nullptr) return CString();
    return CString(c->GetFileExtString());
}

CString CQoConvItem::GetFileTypeString() {
    CQoConverter* c = FindConverter();
    if (c == nullptr) return CString();
    // "type (*ext)" back to the type: the pattern, its parentheses and the blank go.
    const char* ext = c->GetFileExtString();
    // The 3 counts "(", "*" and ")". For "Drawing (*.abc)" with extension ".abc" the cut is 4 + 3
    // = 7 characters, which leaves "Drawing " and, after the trim, "Drawing".
    const int cut = static_cast<int>(std::strlen(ext != nullptr ? ext : "")) + 3;
    CString type = m_strFilterName.Left(m_strFilterName.GetLength() - cut);
    type.TrimRight(' ');
    return type;
}

int CQoConvItem::SetWriteVersion() {
    CQoConverter* c = FindConverter();
    if (c == nullptr) return 0;
    // A main item leaves the converter's property alone and just returns the stored number.
    if (IsWriteVerFixed()) {
        VARIANT value;
        if (c->GetProperty(kSaveVerNo, value) != 0 && value.vt != VT_EMPTY &&
            value.vt != VT_ERROR) {
            VARIANT number;
            VariantInit(&number);
            // The old version is converted to a 32-bit integer whatever type the converter
            // reports, so a BSTR "12" is remembered as 12. If the conversion fails, m_nLastVerNo
            // keeps its value and the switch below still takes place.
            if (SUCCEEDED(VariantChangeType(&number, &value, 0, VT_I4))) m_nLastVerNo = number.lVal;
        }
        // A VT_LPSTR value points into the converter: only a BSTR is ours to free.
        if (value.vt == VT_BSTR) VariantClear(&value);
        VARIANT version;
        VariantInit(&version);
        version.vt = VT_I4;
        version.lVal = m_nVerNo;
        c->SetProperty(kSaveVerNo, version);
    }
    return m_nLastVerNo;
}

void CQoConvItem::RestoreWriteVersion() {
    // Zero means that no previous version was read, so there is nothing to put back. Resetting the
    // number to 0 at the end makes a second call do nothing until SetWriteVersion has read a
    // version again.
    if (!IsWriteVerFixed() || m_nLastVerNo <= 0) return;
    CQoConverter* c = FindConverter();
    if (c == nullptr) return;
    VARIANT version;
    VariantInit(&version);
    version.vt = VT_I4;
    version.lVal = m_nLastVerNo;
    c->SetProperty(kSaveVerNo, version);
    m_nLastVerNo = 0;
}

// ---- CQoConvItemCtrl ----

CQoConvItem* CQoConvItemCtrl::ItemAt(int index) const {
    // Every index check of the control can rest on this one: a bad index, such as the -1 of a
    // failed search, gives null, and so does an empty slot.
    if (index < 0 || index >= GetSize()) return nullptr;
    return static_cast<CQoConvItem*>(m_aItems.GetAt(index));
}

int CQoConvItemCtrl::BlockEnd(int index) const {
    // With main A at 0, its versions at 1 and 2 and main B at 3, BlockEnd(0) is 3. A null slot
    // also ends the block. The extent comes from the kWriteVersion bits, not from m_nChildCount.
    int end = index + 1;
    while (end < GetSize() && ItemAt(end) != nullptr && ItemAt(end)->IsWriteVerFixed()) ++end;
    return end;
}

void CQoConvItemCtrl::Clear() {
    // The array stores bare pointers, so the objects have to be deleted before the slots go.
    // m_dwMode is not reset, so an emptied control keeps its mode.
    for (INT_PTR i = 0; i < m_aItems.GetSize(); ++i) delete m_aItems.GetAt(i);
    m_aItems.RemoveAll();
}

int CQoConvItemCtrl::Add(CQoConverter* converter, int enable, int* count) {
    if (count != nullptr) *count = 0;
    if (converter == nullptr) return -1;
    // CObArray does not delete the objects it points at, so the accepted items outlive this local
    // array and belong to the control from Append on.
    CObArray offered;
    converter->GetConvItem(offered);
    int first = -1;
    int added = 0;
    for (INT_PTR i = 0; i < offered.GetSize(); ++i) {
        CObject* object = offered.GetAt(i);
        if (object == nullptr || !object->IsKindOf(VT_RUNTIME_CLASS(CQoConvItem))) continue;
        auto* item = static_cast<CQoConvItem*>(object);
        // Only ever sets the bit: a nonzero enable leaves the item as the converter offered it.
        if (enable == 0) item->m_dwAttr |= CQoConvItem::kDisabled;
        if (first < 0) first = GetSize();
        Append(item);
        ++added;
    }
    if (count != nullptr) *count = added;
    return first;
}

int CQoConvItemCtrl::Add(const CQoConvItem* item) {
    if (item == nullptr) return -1;
    auto* copy = new CQoConvItem(*item);
    // The copy starts without version items whatever the source had, since those are not copied
    // along. AddChild sets the flag again and counts up from 0 as they are added.
    copy->m_dwAttr &= ~(CQoConvItem::kHasChild | CQoConvItem::kWriteVersion);
    copy->m_nChildCount = 0;
    const int index = GetSize();
    Append(copy);
    return index;
}

int CQoConvItemCtrl::AddChild(int index, const CQoConvItem* item) {
    CQoConvItem* parent = ItemAt(index);
    // The class names must match because a version item is tied to its main item by position and
    // name. A main item offered as a child is refused too.
    if (parent == nullptr || item == nullptr || !item->IsWriteVerFixed() ||
        parent->m_strClassName.Compare(item->m_strClassName) != 0)
        return -1;
    parent->m_dwAttr |= CQoConvItem::kHasChild;
    parent->m_nChildCount = std::max(parent->m_nChildCount, 0) + 1;
    auto* copy = new CQoConvItem(*item);
    // In a version item this field holds its ordinal under the parent, not a number of children:
    // the third one added gets 3.
    copy->m_nChildCount = parent->m_nChildCount;
    if (copy->m_strFilterName.IsEmpty())
        if (CQoConverter* c = ListConverter(copy->m_strClassName)) {
            CString filter = c->GetFilterNameString(copy->m_nVerNo);
            if (!filter.IsEmpty()) copy->m_strFilterName = filter;
        }
    // The count already includes the new item, so it lands behind its older siblings. For a parent
    // at 4 that had two versions the count is now 3 and the position 4 + 3 = 7; the size caps it
    // at the end of the array.
    const int position = std::min(index + parent->m_nChildCount, GetSize());
    m_aItems.InsertAt(position, copy);
    return position;
}

void CQoConvItemCtrl::RemoveAt(int index) {
    CQoConvItem* item = ItemAt(index);
    if (item == nullptr) {
        // A null slot has no object to delete, but the slot itself is still taken out.
        if (index >= 0 && index < GetSize()) m_aItems.RemoveAt(index);
        return;
    }
    const int end = item->HasChild() ? BlockEnd(index) : index + 1;
    // The objects are deleted first and their slots removed in one call afterwards, so the indexes
    // do not shift during the loop.
    for (int i = index; i < end; ++i) delete ItemAt(i);
    m_aItems.RemoveAt(index, end - index);
}

int CQoConvItemCtrl::Copy(const CQoConvItemCtrl& other) {
    if (m_dwMode != other.m_dwMode) return 0;
    // Has to come before Clear, which would otherwise empty the source as well.
    if (&other == this) return 1;
    Clear();
    for (int i = 0; i < other.GetSize(); ++i)
        if (const CQoConvItem* item = other.ItemAt(i)) Append(new CQoConvItem(*item));
    return 1;
}

void CQoConvItemCtrl::SetAtConvItem(int index, CQoConvItem* item) {
    if (item == nullptr || index < 0 || index >= GetSize()) return;
    m_aItems.SetAt(index, item);
}

CQoConvItem* CQoConvItemCtrl::GetAtConvItem(int index) {
    if (GetSize() == 0) SetDefault();
    return ItemAt(index);
}

CQoConverter* CQoConvItemCtrl::operator[](int index) {
    if (GetSize() == 0) SetDefault();
    CQoConvItem* item = ItemAt(index);
    if (item == nullptr) return nullptr;
    // The converter found by name is returned but not remembered in the item, unlike in
    // FindConverter.
    return item->m_pConverter != nullptr ? item->m_pConverter : ListConverter(item->m_strClassName);
}

unsigned long CQoConvItemCtrl::GetAttr(int index) const {
    const CQoConvItem* item = ItemAt(index);
    return item != nullptr ? item->m_dwAttr : 0;
}

int CQoConvItemCtrl::FindConvItemIndex(const char* name) const {
    // The first match wins. Where a main item stands before its version items, which share its
    // class name, the result is the main item.
    for (int i = 0; i < GetSize(); ++i)
        if (const CQoConvItem* item = ItemAt(i); item != nullptr && SameName(item->m_strClassName, name))
            return i;
    return -1;
}

CQoConvItem* CQoConvItemCtrl::FindConvItem(const char* name) const {
    return ItemAt(FindConvItemIndex(name));
}

CString CQoConvItemCtrl::GetFileTypeString(int index) {
    CQoConvItem* item = ItemAt(index);
    return item != nullptr ? item->GetFileTypeString() : CString();
}

CString CQoConvItemCtrl::GetFileExtString(int index) {
    CQoConvItem* item = ItemAt(index);
    return item != nullptr ? item->GetFileExtString() : CString();
}

CString CQoConvItemCtrl::GetFilterNameString(int index) const {
    const CQoConvItem* item = ItemAt(index);
    return item != nullptr ? item->m_strFilterName : CString();
}

CString CQoConvItemCtrl::GetFilterString() {
    CString filter;
    for (int i = 0; i < GetSize(); ++i) {
        const CQoConvItem* item = ItemAt(i);
        if (item == nullptr) continue;
        filter.AppendFormat("%s|*%s|", item->m_strFilterName.GetString(),
                            GetFileExtString(i).GetString());
    }
    return filter;
}

void CQoConvItemCtrl::SetEnable(int index, int enable) {
    if (CQoConvItem* item = ItemAt(index)) item->SetEnable(enable);
}

int CQoConvItemCtrl::IsEnable(int index) const {
    const CQoConvItem* item = ItemAt(index);
    return item != nullptr ? item->IsEnable() : 0;
}

void CQoConvItemCtrl::SetDisableConvName(const CStringArray& names) {
    for (int i = 0; i < GetSize(); ++i) {
        CQoConvItem* item = ItemAt(i);
        if (item == nullptr) continue;
        // The list describes the whole state: items whose name is not in it are switched on again.
        // Version items carry the class name of their main item, so they are switched together
        // with it.
        bool listed = false;
        for (INT_PTR n = 0; n < names.GetSize() && !listed; ++n)
            listed = SameName(item->m_strClassName, names.GetAt(n));
        item->SetEnable(listed ? 0 : 1);
    }
}

// Touches just the items of that class name and leaves the rest as they are, in contrast to the
// overload that takes a list.
void CQoConvItemCtrl::SetDisableConvName(const char* name, int disable) {
    for (int i = 0; i < GetSize(); ++i)
        if (CQoConvItem* item = ItemAt(i); item != nullptr && SameName(item->m_strClassName, name))
            item->SetEnable(disable != 0 ? 0 : 1);
}

int CQoConvItemCtrl::GetDisableConvName(CStringArray& out) const {
    out.RemoveAll();
    for (int i = 0; i < GetSize(); ++i) {
        const CQoConvItem* item = ItemAt(i);
        // Version items are passed over because they would repeat the class name of their main
        // item.
        if (item != nullptr && !item->IsEnable() && !item->IsWriteVerFixed() &&
            !item->m_strClassName.IsEmpty())
            out.Add(item->m_strClassName);
    }
    return static_cast<int>(out.GetSize());
}

int CQoConvItemCtrl::GetDispOrderConvName(CStringArray& out) const {
    out.RemoveAll();
    for (int i = 0; i < GetSize(); ++i) {
        const CQoConvItem* item = ItemAt(i);
        if (item != nullptr && !item->IsWriteVerFixed() && !item->m_strClassName.IsEmpty())
            out.Add(item->m_strClassName);
    }
    return static_cast<int>(out.GetSize());
}

void CQoConvItemCtrl::SetDispOrderConvName(const CStringArray& names) {
    // An empty list means no stored order, and the present one stays.
    if (names.GetSize() == 0) return;
    if (GetSize() == 0) SetDefault();
    // Both lists hold copies by value, because Clear below deletes the registry's own items before
    // the new order is appended.
    std::vector<CQoConvItem> rest;
    for (int i = 0; i < GetSize(); ++i)
        if (const CQoConvItem* item = ItemAt(i)) rest.push_back(*item);
    std::vector<CQoConvItem> ordered;
    const auto inOrdered = [&ordered](const CString& name) {
        return std::any_of(ordered.begin(), ordered.end(), [&name](const CQoConvItem& o) {
            return o.m_strClassName.Compare(name) == 0;
        });
    };

    for (INT_PTR n = 0; n < names.GetSize(); ++n) {
        const char* name = names.GetAt(n);
        // The registry itself is not changed inside this loop, so the index and the item pointer
        // stay valid while the block is copied.
        const int index = FindConvItemIndex(name);
        if (index < 0) continue;
        const CQoConvItem* item = ItemAt(index);
        ordered.push_back(*item);
        if (item->HasChild())
            for (int k = 1; k <= item->m_nChildCount && index + k < GetSize(); ++k)
                ordered.push_back(*ItemAt(index + k));
        for (std::size_t r = 0; r < rest.size(); ++r) {
            if (rest[r].IsWriteVerFixed() || !SameName(rest[r].m_strClassName, name)) continue;
            // The main item and the version items directly behind it leave the remainder as one
            // block, matching what was just placed in the new order.
            std::size_t end = r + 1;
            while (end < rest.size() && rest[end].IsWriteVerFixed()) ++end;
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(r),
                       rest.begin() + static_cast<std::ptrdiff_t>(end));
            break;
        }
    }
    for (const CQoConvItem& item : rest)
        if (!inOrdered(item.m_strClassName)) ordered.push_back(item);

    Clear();
    for (const CQoConvItem& item : ordered) Append(new CQoConvItem(item));
}

int CQoConvItemCtrl::MoveUp(int index) {
    if (m_dwMode == 2 || ItemAt(index) == nullptr) return -1;
    // Steps back over the version items of the block above to its main item. With A, a1, B, b1 and
    // index 2, the target goes from 1 to 0, and the result is B, b1, A, a1 with 0 returned.
    int target = index - 1;
    while (target >= 0 && ItemAt(target)->IsWriteVerFixed()) --target;
    // The first block has no place above it.
    if (target < 0) return -1;
    const int end = BlockEnd(index);
    std::vector<CObject*> block;
    // Only the pointers are moved. The array's RemoveAt does not delete the objects, whereas the
    // control's own RemoveAt would.
    for (int i = index; i < end; ++i) block.push_back(m_aItems.GetAt(i));
    m_aItems.RemoveAt(index, end - index);
    for (std::size_t k = 0; k < block.size(); ++k)
        m_aItems.InsertAt(target + static_cast<int>(k), block[k]);
    return target;
}

int CQoConvItemCtrl::MoveDown(int index) {
    if (m_dwMode == 2 || ItemAt(index) == nullptr) return -1;
    const int end = BlockEnd(index);
    // The last block has no place below it.
    if (end >= GetSize()) return -1;
    std::vector<CObject*> block;
    for (int i = index; i < end; ++i) block.push_back(m_aItems.GetAt(i));
    m_aItems.RemoveAt(index, end - index);
    // After the removal the main item of the next block sits at index, so the search for that
    // block's end starts one further. With A, a1, B, b1, C and index 0, B, b1, C remain, the
    // target is 2, and the result is B, b1, A, a1, C.
    int target = index + 1;
    while (target < GetSize() && ItemAt(target)->IsWriteVerFixed()) ++target;
    target = std::min(target, GetSize());
    for (std::size_t k = 0; k < block.size(); ++k)
        m_aItems.InsertAt(target + static_cast<int>(k), block[k]);
    return target;
}

// Compares the pointer alone, so it does not call into the converter. Version items that share the
// pointer are reset too.
void CQoConvItemCtrl::ForgetConverter(const CQoConverter* converter) {
    for (int i = 0; i < GetSize(); ++i)
        if (CQoConvItem* item = ItemAt(i); item != nullptr && item->m_pConverter == converter)
            item->m_pConverter = nullptr;
}

int CQoConvItemCtrl::SetDefault() {
    // Clearing comes before the manager is asked, so the registry is empty after a return of 0.
    // Any user order and disabled flags are lost and have to be applied again.
    Clear();
    CQoFigManager* manager = qoFindFigManager();
    if (manager == nullptr || manager->RefConverters().empty()) return 0;
    const std::vector<CQoConverter*> list = manager->RefConverters();
    for (CQoConverter* c : list) {
        if (c == nullptr || Abilities(c) == 0) continue;
        // A second converter with a class name already present is skipped, as the name is the key
        // for lookups.
        if (FindConvItemIndex(c->GetClassStringA()) >= 0) continue;
        Add(c, 1, nullptr);
    }
    return 1;
}

int CQoConvItemCtrl::GetWorker(CQoConvItemCtrl& out, unsigned long loadSave,
                               unsigned long fileKind, int withDisabled) {
    // Workers are built from a control of mode 0. This return leaves out untouched, while the ones
    // below leave it empty.
    if (m_dwMode != 0 || &out == this) return 0;
    out.Clear();
    CQoFigManager* manager = qoFindFigManager();
    if (manager == nullptr || manager->RefConverters().empty()) return 0;
    std::vector<CQoConverter*> pool = manager->RefConverters();
    if (GetSize() == 0) SetDefault();

    const auto fits = [loadSave, fileKind](const CQoConverter* c, std::uint32_t can) {
        // Abilities yields just the bits 1 and 2, so a request of 0x22 is met by the save bit:
        // 0x22 & 3 = 2. A request of 0 accepts any ability.
        if (loadSave != 0 && (loadSave & can) == 0) return false;
        if (fileKind != 0 && (fileKind & c->GetFileKind(fileKind)) == 0) return false;
        return true;
    };

    int i = 0;
    while (i < GetSize()) {
        CQoConvItem* item = ItemAt(i);
        if (item == nullptr || item->IsWriteVerFixed()) {
            ++i;
            continue;
        }
        CQoConverter* c = item->m_pConverter;
        if (c == nullptr) {
            const auto it = std::find_if(pool.begin(), pool.end(), [item](CQoConverter* p) {
                return p != nullptr && SameName(item->m_strClassName, p->GetClassStringA());
            });
            if (it != pool.end()) {
                c = *it;
                // A converter matched here is dealt with by its registry item, so it leaves the
                // pool that the last pass goes through.
                pool.erase(it);
                item->m_pConverter = c;
            }
        }
        if (c == nullptr || (!item->IsEnable() && withDisabled == 0)) {
            ++i;
            continue;
        }
        const std::uint32_t can = Abilities(c);
        if (!fits(c, can)) {
            ++i;
            continue;
        }
        if (item->m_strFilterName.IsEmpty()) item->m_strFilterName = c->GetFilterNameString(item->m_nVerNo);
        // Refreshes the load and save bits from the converter while keeping kHasChild and
        // kDisabled: 0x111 with abilities 3 becomes 0x113. This changes the registry's own item,
        // and it must precede Add, which copies it.
        item->m_dwAttr = (item->m_dwAttr & ~0x23u) | can;
        const int added = out.Add(item);

        int next = i + 1;
        // Version items matter for writing, so a load request skips this part. The outer loop then
        // steps over them through its IsWriteVerFixed test.
        if (item->HasChild() && (loadSave & CQoConvItem::kLoad) == 0) {
            out.ItemAt(added)->m_dwAttr |= CQoConvItem::kHasChild;
            std::vector<CQoConvItem*> versions;
            for (int k = 1; k <= item->m_nChildCount && i + k < GetSize(); ++k) {
                CQoConvItem* v = ItemAt(i + k);
                next = i + k + 1;
                if (v == nullptr || !v->IsWriteVerFixed()) {
                    // The count reached past the actual version items. This entry belongs to the
                    // next block, so the outer loop must resume on it, not behind it.
                    next = i + k;
                    break;
                }
                if (!v->IsEnable() && withDisabled == 0) continue;
                // Highest version first; equal versions keep their order.
                const auto at = std::find_if(versions.begin(), versions.end(),
                                             [v](const CQoConvItem* o) { return o->m_nVerNo < v->m_nVerNo; });
                versions.insert(at, v);
            }
            for (CQoConvItem* v : versions) {
                v->m_pConverter = c;
                if (v->m_strFilterName.IsEmpty()) v->m_strFilterName = c->GetFilterNameString(v->m_nVerNo);
                // Takes the load bit away and puts back kWriteVersion, which the mask has just
                // cleared: with abilities 3, 0x20 becomes 0x22. AddChild would refuse the item
                // without that bit.
                v->m_dwAttr = (v->m_dwAttr & ~0x23u) | ((can & ~1u) | CQoConvItem::kWriteVersion);
                out.AddChild(added, v);
            }
        }
        i = next;
    }

    // Converters the registry does not name, or names only through an item without one.
    for (CQoConverter* c : pool) {
        if (c == nullptr || out.FindConvItemIndex(c->GetClassStringA()) >= 0) continue;
        const std::uint32_t can = Abilities(c);
        if (can == 0 || !fits(c, can)) continue;
        const int regIndex = FindConvItemIndex(c->GetClassStringA());
        CQoConvItem made;
        if (regIndex >= 0) {
            if (!ItemAt(regIndex)->IsEnable() && withDisabled == 0) continue;
            // Taking the registry's item over keeps its filter text and its disabled flag. An
            // unregistered converter gets both text and abilities from SetConv.
            made = *ItemAt(regIndex);
        } else {
            made.SetConv(c, nullptr, 0);
        }
        const int added = out.Add(&made);
        if (regIndex >= 0 && ItemAt(regIndex)->HasChild())
            for (int k = regIndex + 1; k < GetSize() && ItemAt(k)->IsWriteVerFixed(); ++k)
                if (SameName(ItemAt(k)->m_strClassName, c->GetClassStringA()))
                    out.AddChild(added, ItemAt(k));
    }

    if (loadSave == 0x22) {
        // Only the version items stand for a converter that has them.
        for (int k = out.GetSize() - 1; k >= 0; --k) {
            const CQoConvItem* main = out.ItemAt(k);
            if (main->IsWriteVerFixed()) continue;
            bool hasVersions = false;
            for (int j = 0; j < out.GetSize() && !hasVersions; ++j) {
                const CQoConvItem* v = out.ItemAt(j);
                hasVersions = j != k && v->IsWriteVerFixed() &&
                              (v->m_pConverter != nullptr && main->m_pConverter != nullptr
                                   ? v->m_pConverter == main->m_pConverter
                                   : v->m_strClassName.Compare(main->m_strClassName) == 0);
            }
            if (hasVersions) {
                // Deleted by hand because out.RemoveAt on a main item would take its version items
                // along, and those are what this mode keeps.
                delete out.ItemAt(k);
                out.m_aItems.RemoveAt(k);
            }
        }
    } else if (loadSave == 2) {
        for (int k = out.GetSize() - 1; k >= 0; --k)
            if (out.ItemAt(k)->IsWriteVerFixed()) {
                delete out.ItemAt(k);
                out.m_aItems.RemoveAt(k);
            }
    }
    // Set last, once the content is final. Mode 2 makes MoveUp and MoveDown refuse, any nonzero
    // mode stops GetWorker from using this list as a source, and Copy accepts only lists of equal
    // mode.
    out.m_dwMode = static_cast<std::uint32_t>(loadSave);
    return out.GetSize() > 0 ? 1 : 0;
}
