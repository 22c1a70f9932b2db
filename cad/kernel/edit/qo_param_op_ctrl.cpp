#include "cad/kernel/edit/qo_param_op_ctrl.h"

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/edit/qo_prm_arg_proc.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"

VT_IMPLEMENT_SERIAL(CQoParamOpCtrl, CObject, 0)

namespace {

std::uint16_t NewId() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<std::uint16_t>(ms.count() & 0xFFFF);
}

void DeleteItems(CQoParamPropArray& items) {
    for (INT_PTR i = 0; i < items.GetSize(); ++i) delete items.GetAt(i);
    items.RemoveAll();
}

void CopyItems(const CQoParamPropArray& from, CQoParamPropArray& to) {
    for (INT_PTR i = 0; i < from.GetSize(); ++i) {
        to.Add(from.GetAt(i) != nullptr ? new CQoParamPropItem(*from.GetAt(i)) : nullptr);
    }
}

// Reads an array of owned objects of the class (see QoParamLoadObjects).
template <class T, class Array>
void LoadOwned(CArchive& ar, Array& to, bool keepNulls) {
    for (std::unique_ptr<CObject>& ob : QoParamLoadObjects(ar, VT_RUNTIME_CLASS(T), keepNulls))
        to.Add(static_cast<T*>(ob.release()));
}

template <class Array>
void StoreObjects(CArchive& ar, const Array& from) {
    ar.WriteCount(static_cast<std::uint64_t>(from.GetSize()));
    for (INT_PTR i = 0; i < from.GetSize(); ++i) ar.WriteObject(from.GetAt(i));
}

constexpr const char* kFigExtra = "QoPrm::Ctrl::";
constexpr const char* kCtrlAttr = "CQoParamOpCtrl";
constexpr const char* kArrangeAttr = "QoPrm::Ctrl::ArrangeData";

template <class Write>
std::vector<std::uint8_t> StoreBytes(Write write) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetLength());
}

bool StartsWith(const CString& text, const CString& prefix) {
    return std::strncmp(text.GetString(), prefix.GetString(),
                        static_cast<std::size_t>(prefix.GetLength())) == 0;
}

// Stores an archive into a record's attribute; 0 when the archive or the record fails.
template <class Write>
int StoreAttr(CQoDtbRecord* record, const char* name, Write write) {
    if (record == nullptr) return 0;
    CMemFile file;
    try {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    } catch (const CException&) {
        return 0;
    }
    const auto size = static_cast<std::uint32_t>(file.GetLength());
    return record->SetSubExAttr(name, file.GetData(), size) != 0 ? 1 : 0;
}

// Loads an attribute's archive; 0 when it is missing, empty or does not read.
template <class Read>
int LoadAttr(const CQoDtbRecord* record, const char* name, Read read) {
    if (record == nullptr || record->IsSubExAttrEmpty()) return 0;
    std::uint32_t size = 0;
    const void* data = record->GetSubExAttr(name, &size);
    if (data == nullptr || size == 0) return 0;
    std::vector<std::uint8_t> copy(static_cast<const std::uint8_t*>(data),
                                   static_cast<const std::uint8_t*>(data) + size);
    try {
        CMemFile file(copy.data(), size);
        CArchive ar(&file, CArchive::load);
        read(ar);
    } catch (const CException&) {
        return 0;
    }
    return 1;
}

}  // namespace

CQoParamOpCtrl::CQoParamOpCtrl() : m_wId(NewId()) {}

CQoParamOpCtrl::CQoParamOpCtrl(const CQoParamOpCtrl& other) : CObject(), m_wId(other.m_wId) {
    *this = other;
}

CQoParamOpCtrl& CQoParamOpCtrl::operator=(const CQoParamOpCtrl& other) {
    if (this == &other) return *this;
    Init();
    m_strPath = other.m_strPath;
    m_strName = other.m_strName;
    m_wId = other.m_wId;
    m_dwNextSerial = other.m_dwNextSerial;
    for (INT_PTR i = 0; i < other.m_aOpRec.GetSize(); ++i) {
        m_aOpRec.Add(new CQoParamOpRec(*other.m_aOpRec.GetAt(i)));
    }
    CopyItems(other.m_aUserItem, m_aUserItem);
    m_dwArrange = other.m_dwArrange;
    m_BasePoint = other.m_BasePoint;
    CopyItems(other.m_aArrangeItem, m_aArrangeItem);
    return *this;
}

CQoParamOpCtrl::~CQoParamOpCtrl() {
    DeleteAll();
}

void CQoParamOpCtrl::DeleteAll() {
    m_aCollected.RemoveAll();
    for (INT_PTR i = 0; i < m_aOpRec.GetSize(); ++i) delete m_aOpRec.GetAt(i);
    m_aOpRec.RemoveAll();
    DeleteItems(m_aUserItem);
    RemoveArrangeData();
}

void CQoParamOpCtrl::Clear() {
    DeleteAll();
    m_strPath.Empty();
    m_strName.Empty();
    m_wId = NewId();
    m_dwNextSerial = 1;
}

void CQoParamOpCtrl::RemoveArrangeData() {
    m_dwArrange = 0;
    m_BasePoint = DPoint{0.0, 0.0};
    DeleteItems(m_aArrangeItem);
}

void CQoParamOpCtrl::Serialize(CArchive& ar) {
    static constexpr const char* kTag = "@QoParamOpCtrl@";
    if (ar.IsStoring()) {
        QoParamStoreTag(ar, kTag, 2);
        ar << m_strName << m_dwNextSerial;
        StoreObjects(ar, m_aOpRec);
        StoreObjects(ar, m_aUserItem);
        m_aDispOrder.Serialize(ar);
        ar << m_wId;
        return;
    }
    const std::uint32_t version = QoParamLoadTag(ar, kTag, 2, "CQoParamOpCtrl");
    Clear();
    ar >> m_strName >> m_dwNextSerial;
    // A null operation record is skipped: every use of the list takes a record.
    LoadOwned<CQoParamOpRec>(ar, m_aOpRec, false);
    LoadOwned<CQoParamPropItem>(ar, m_aUserItem, true);
    m_aDispOrder.Serialize(ar);
    m_wId = 0;
    // Controllers written before the id was stored read as id 0.
    if (version >= 2) ar >> m_wId;
    UpdateKeywordMap(nullptr);
    ApplyDispOrder(nullptr);
}

void CQoParamOpCtrl::SerializeArrangeData(CArchive& ar) {
    static constexpr const char* kTag = "@ParamArrangeData@";
    if (ar.IsStoring()) {
        QoParamStoreTag(ar, kTag, 1);
        ar << m_strPath << m_strName << m_BasePoint.x << m_BasePoint.y;
        StoreObjects(ar, m_aArrangeItem);
        return;
    }
    RemoveArrangeData();
    QoParamLoadTag(ar, kTag, 1, "CQoParamOpCtrl");
    ar >> m_strPath >> m_strName >> m_BasePoint.x >> m_BasePoint.y;
    LoadOwned<CQoParamPropItem>(ar, m_aArrangeItem, true);
}

int CQoParamOpCtrl::Add(const CQoParamOpRec& rec) {
    auto* copy = new CQoParamOpRec(rec);
    copy->SetParamNo((static_cast<std::uint32_t>(m_wId) << 16) | (m_dwNextSerial & 0xFFFFu));
    ++m_dwNextSerial;
    const int index = static_cast<int>(m_aOpRec.Add(copy));
    for (INT_PTR i = 0; i < copy->m_aItem.GetSize(); ++i) {
        CQoParamPropItem* item = copy->m_aItem.GetAt(i);
        if (item != nullptr && item->IsInputItem()) m_aCollected.Add(item);
    }
    return index;
}

int CQoParamOpCtrl::Add(std::uint32_t kind) {
    CQoParamOpRec rec;
    const DPoint origin{0.0, 0.0};
    switch (kind) {
        case QOPRM_OP_PRLL: rec.SetPrll(0.0, 0.0); break;
        case QOPRM_OP_ROTE: rec.SetRote(origin, 0.0); break;
        case QOPRM_OP_ZOOM: rec.SetZoom(origin, 1.0, 1); break;
        case QOPRM_OP_PARM: rec.SetParm(origin, nullptr, 2); break;
        default: rec.SetKind(kind); break;
    }
    return Add(rec);
}

void CQoParamOpCtrl::RemoveAt(int index) {
    CQoParamOpRec* rec = m_aOpRec.GetAt(index);
    for (INT_PTR i = m_aCollected.GetSize() - 1; i >= 0; --i) {
        if (m_aCollected.GetAt(i) != nullptr &&
            m_aCollected.GetAt(i)->m_dwParamNo == rec->GetParamNo()) {
            m_aCollected.RemoveAt(i);
        }
    }
    m_aOpRec.RemoveAt(index);
    delete rec;
}

CQoParamOpRec* CQoParamOpCtrl::FindOpRec(std::uint32_t number) const {
    for (INT_PTR i = 0; i < m_aOpRec.GetSize(); ++i) {
        if (m_aOpRec.GetAt(i)->GetParamNo() == number) return m_aOpRec.GetAt(i);
    }
    return nullptr;
}

CQoParamOpRec* CQoParamOpCtrl::FindOpRec(const CQoParamPropItem* item) const {
    if (item == nullptr) return nullptr;
    for (INT_PTR i = 0; i < m_aOpRec.GetSize(); ++i) {
        CQoParamOpRec* rec = m_aOpRec.GetAt(i);
        if (rec->GetParamNo() != item->m_dwParamNo) continue;
        for (INT_PTR k = 0; k < rec->m_aItem.GetSize(); ++k) {
            if (rec->m_aItem.GetAt(k) == item) return rec;
        }
    }
    for (INT_PTR i = 0; i < m_aOpRec.GetSize(); ++i) {
        CQoParamOpRec* rec = m_aOpRec.GetAt(i);
        if (rec->FindParamItem(item->m_strKeyword) != nullptr) return rec;
    }
    return nullptr;
}

int CQoParamOpCtrl::CollectParamItem(std::uint32_t mask, CQoParamPropArray* out) {
    CQoParamPropArray& to = out != nullptr ? *out : m_aCollected;
    to.RemoveAll();
    for (INT_PTR i = 0; i < m_aOpRec.GetSize(); ++i) {
        CQoParamOpRec* rec = m_aOpRec.GetAt(i);
        for (INT_PTR k = 0; k < rec->m_aItem.GetSize(); ++k) {
            CQoParamPropItem* item = rec->m_aItem.GetAt(k);
            if (item == nullptr) continue;
            if (item->m_dwParamNo == 0) item->m_dwParamNo = rec->GetParamNo();
            if (mask == 0 || ((item->m_dwFlags & mask) != 0 && (item->m_dwFlags & ~mask) == 0)) {
                to.Add(item);
            }
        }
    }
    for (INT_PTR i = 0; i < m_aUserItem.GetSize(); ++i) {
        CQoParamPropItem* item = m_aUserItem.GetAt(i);
        if (item != nullptr && (mask == 0 || (item->m_dwFlags & mask) != 0)) to.Add(item);
    }
    return static_cast<int>(to.GetSize());
}

int CQoParamOpCtrl::AddUserParamItem(CQoParamPropItem* item) {
    if (item == nullptr) return -1;
    if (item->m_strKeyword.IsEmpty()) {
        item->m_strKeyword = CreateUserParamItemName();
    } else if (item->m_strKeyword.GetLength() > 3 &&
               (FindUserParamItem(item->m_strKeyword) >= 0 || !item->IsUserKeyword())) {
        return -1;
    }
    item->m_dwFlags |= QOPRM_ITEM_USER;
    const int index = static_cast<int>(m_aUserItem.Add(item));
    m_mapKeyword.SetAt(item->m_strKeyword, item->m_strValue);
    return index;
}

int CQoParamOpCtrl::AddUserParamItem(const CQoParamPropItem& item, int replace) {
    const int existing =
        item.m_strKeyword.IsEmpty() ? -1 : FindUserParamItem(item.m_strKeyword);
    if (existing >= 0) {
        if (replace == 0) return -1;
        CQoParamPropItem* target = m_aUserItem.GetAt(existing);
        *target = item;
        target->m_dwFlags |= QOPRM_ITEM_USER;
        UpdateKeywordMap(target);
        return existing;
    }
    auto* copy = new CQoParamPropItem(item);
    const int index = AddUserParamItem(copy);
    if (index < 0) delete copy;
    return index;
}

CQoParamPropItem* CQoParamOpCtrl::GetUserParamItem(int index) const {
    if (index < 0 || index >= m_aUserItem.GetSize()) return nullptr;
    return m_aUserItem.GetAt(index);
}

CQoParamPropItem* CQoParamOpCtrl::RemoveUserParamItem(int index) {
    CQoParamPropItem* item = m_aUserItem.GetAt(index);
    if (item != nullptr) m_mapKeyword.RemoveKey(item->m_strKeyword);
    m_aUserItem.RemoveAt(index);
    return item;
}

int CQoParamOpCtrl::FindUserParamItem(const char* keyword) const {
    if (keyword == nullptr || *keyword == '\0') return -1;
    return m_aUserItem.Find(keyword);
}

int CQoParamOpCtrl::FindUserParamItemFromTitle(const char* title, int start) const {
    if (title == nullptr) return -1;
    for (INT_PTR i = start < 0 ? 0 : start; i < m_aUserItem.GetSize(); ++i) {
        const CQoParamPropItem* item = m_aUserItem.GetAt(i);
        if (item != nullptr && std::strcmp(item->m_strTitle.GetString(), title) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

CString CQoParamOpCtrl::CreateUserParamItemName() const {
    CString name;
    for (int n = GetUserParamItemCount() + 1;; ++n) {
        name.Format("{U%d}", n);
        if (m_aUserItem.Find(name) < 0) return name;
    }
}

int CQoParamOpCtrl::UpdateKeywordMap(const CQoParamPropItem* item) {
    auto enter = [this](const CQoParamPropItem& it) {
        if (it.m_strKeyword.IsEmpty()) return;
        if (it.m_nEditorKind == QOPRM_EDIT_LIST || it.m_nEditorKind == QOPRM_EDIT_LIST2) {
            CString n;
            n.Format("%d", it.m_nValue);
            m_mapKeyword.SetAt(it.m_strKeyword, n);
        } else {
            m_mapKeyword.SetAt(it.m_strKeyword, it.m_strValue);
        }
    };
    if (item != nullptr) {
        if (!item->m_strKeyword.IsEmpty()) m_mapKeyword.SetAt(item->m_strKeyword, item->m_strValue);
        return 1;
    }
    for (INT_PTR i = 0; i < m_aOpRec.GetSize(); ++i) {
        const CQoParamOpRec* rec = m_aOpRec.GetAt(i);
        for (INT_PTR k = 0; k < rec->m_aItem.GetSize(); ++k) {
            if (rec->m_aItem.GetAt(k) != nullptr) enter(*rec->m_aItem.GetAt(k));
        }
    }
    for (INT_PTR i = 0; i < m_aUserItem.GetSize(); ++i) {
        if (m_aUserItem.GetAt(i) != nullptr) enter(*m_aUserItem.GetAt(i));
    }
    return 1;
}

void CQoParamOpCtrl::ReplaceKeyword(CString& text, const CMapStringToString& map) {
    std::string s(text.GetString());
    if (s.find('{') == std::string::npos) return;
    POSITION pos = map.GetStartPosition();
    while (pos != nullptr) {
        CString key;
        CString value;
        map.GetNextAssoc(pos, key, value);
        const std::string k(key.GetString());
        const std::string v(value.GetString());
        if (k.empty()) continue;
        for (std::size_t at = s.find(k); at != std::string::npos; at = s.find(k, at + v.size())) {
            s.replace(at, k.size(), v);
        }
        if (s.find('{') == std::string::npos) break;
    }
    text = s.c_str();
}

int CQoParamOpCtrl::SetRecordSubExAttr(CQoDtbRecord* record) {
    return StoreAttr(record, kCtrlAttr, [this](CArchive& ar) { Serialize(ar); });
}

int CQoParamOpCtrl::GetRecordSubExAttr(const CQoDtbRecord* record) {
    Init();
    return LoadAttr(record, kCtrlAttr, [this](CArchive& ar) { Serialize(ar); });
}

int CQoParamOpCtrl::HasSubExAttr(const CQoDtbRecord* record) {
    return record != nullptr && !record->IsSubExAttrEmpty() &&
                   record->GetSubExAttrSize(kCtrlAttr) > 0
               ? 1
               : 0;
}

int CQoParamOpCtrl::SetSubExAttrArgData(CQoDtbRecord* record) {
    if (record == nullptr) return 0;
    if (m_aArrangeItem.GetSize() == 0) CopyItems(m_aCollected, m_aArrangeItem);
    if (!StoreAttr(record, kArrangeAttr, [this](CArchive& ar) { SerializeArrangeData(ar); })) {
        return 0;
    }
    PrmArgData block{};
    block.Version = 1;
    block.BasePoint = m_BasePoint;
    return CQoPrmArgEntitySubProc::SetArgData(record, &block);
}

int CQoParamOpCtrl::GetSubExAttrArgData(const CQoDtbRecord* record) {
    RemoveArrangeData();
    if (!LoadAttr(record, kArrangeAttr, [this](CArchive& ar) { SerializeArrangeData(ar); })) {
        return 0;
    }
    PrmArgData block{};
    const int result = CQoPrmArgEntitySubProc::GetArgData(record, &block);
    m_BasePoint = block.BasePoint;
    return result;
}

int CQoParamOpCtrl::SetFigExtraData(CQoFig* fig) {
    if (fig == nullptr || fig->GetExtraDataCtrl() == nullptr) return 0;
    if (m_aOpRec.GetSize() == 0 && m_aUserItem.GetSize() == 0) return 0;
    std::vector<std::uint8_t> bytes;
    try {
        bytes = StoreBytes([this](CArchive& ar) { Serialize(ar); });
    } catch (const CException&) {
        return 0;
    }
    // Written apart first, so that a block that cannot take the bytes keeps its old ones.
    CQoExtraData* block = fig->GetExtraDataCtrl()->GetDataEx(kFigExtra);
    if (block == nullptr || block->SetSize(bytes.size()) == 0 || block->GetBasePtr() == nullptr) {
        return 0;
    }
    std::memcpy(block->GetBasePtr(), bytes.data(), bytes.size());
    return 1;
}

int CQoParamOpCtrl::GetFigExtraData(CQoFig* fig) {
    Init();
    if (fig == nullptr || fig->GetExtraDataCtrl() == nullptr) return 0;
    CQoExtraData* block = fig->GetExtraDataCtrl()->GetData(kFigExtra);
    if (block == nullptr || block->GetSize() == 0 || block->GetBasePtr() == nullptr) return 0;
    std::vector<std::uint8_t> copy(static_cast<const std::uint8_t*>(block->GetBasePtr()),
                                   static_cast<const std::uint8_t*>(block->GetBasePtr()) +
                                       block->GetSize());
    try {
        CMemFile file(copy.data(), static_cast<unsigned>(copy.size()));
        CArchive ar(&file, CArchive::load);
        Serialize(ar);
    } catch (const CException&) {
        Init();
        return 0;
    }
    m_strPath = fig->GetPathName();

    // Marks of an operation whose controller is not this one belong to no operation.
    CQoDtbCtrl* dtbs = fig->GetDtbCtrl();
    const int no = dtbs != nullptr ? dtbs->GetActiveDtbNo() : -1;
    if (no < 0) return 1;
    CString own;
    own.Format("%sID=0x%04hx", kQoPrmRecPrefix, static_cast<unsigned short>(m_wId));
    const CString prefix(kQoPrmRecPrefix);
    const long count = dtbs->GetRecordCount(no);
    for (long n = 1; n <= count; ++n) {
        CQoDtbRecord rec;
        if (dtbs->Read(no, static_cast<std::uint32_t>(n), &rec) < 0 || rec.IsDelete()) continue;
        if (rec.IsSubExAttrEmpty()) continue;
        CStringArray names;
        rec.GetSubEntityProcName(names, 1);
        std::vector<CString> marks;
        bool ours = false;
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
            if (!StartsWith(names.GetAt(i), prefix)) continue;
            marks.push_back(names.GetAt(i));
            ours = ours || StartsWith(names.GetAt(i), own);
        }
        if (marks.empty() || ours) continue;
        for (const CString& name : marks) rec.DelSubExAttr(name);
        dtbs->Update(no, static_cast<std::uint32_t>(n), rec);
    }
    return 1;
}

namespace {

// The operation group of an action keyword: its text up to the "_"; empty for any other.
std::string GroupOf(const CString& keyword) {
    const std::string k(keyword.GetString());
    if (k.size() < 3 || k.compare(0, 2, "{A") != 0) return {};
    const std::size_t at = k.find('_');
    return at == std::string::npos ? std::string() : k.substr(0, at);
}

std::string GroupOf(const CQoParamPropItem& item) {
    return GroupOf(item.m_strKeyword);
}

}  // namespace

int CQoParamOpCtrl::ApplyDispOrder(CQoParamPropArray* items) {
    if (items == nullptr) {
        CollectParamItem(0x10F, nullptr);
    } else if (items->GetSize() == 0) {
        return 0;
    }
    CQoParamPropArray& target = items != nullptr ? *items : m_aCollected;
    std::vector<CQoParamPropItem*> remaining;
    for (INT_PTR i = 0; i < target.GetSize(); ++i) remaining.push_back(target.GetAt(i));
    std::vector<CQoParamOpRec*> recs;
    for (INT_PTR i = 0; i < m_aOpRec.GetSize(); ++i) recs.push_back(m_aOpRec.GetAt(i));
    std::vector<CQoParamPropItem*> users;
    for (INT_PTR i = 0; i < m_aUserItem.GetSize(); ++i) users.push_back(m_aUserItem.GetAt(i));
    std::vector<CQoParamPropItem*> out;
    std::vector<CQoParamOpRec*> recOrder;
    std::vector<CQoParamPropItem*> userOrder;
    std::string group;

    auto take = [](auto& from, auto* what) {
        for (auto it = from.begin(); it != from.end(); ++it) {
            if (*it == what) {
                from.erase(it);
                return true;
            }
        }
        return false;
    };
    for (INT_PTR d = 0; d < m_aDispOrder.GetSize(); ++d) {
        const CString& keyword = m_aDispOrder.GetAt(d);
        CQoParamPropItem* item = nullptr;
        for (CQoParamPropItem* it : remaining) {
            if (it != nullptr && std::strcmp(it->m_strKeyword.GetString(), keyword.GetString()) == 0) {
                item = it;
                break;
            }
        }
        // A keyword of the open group keeps it open even when its item is gone.
        if (!group.empty() && GroupOf(keyword) != group) {
            while (!remaining.empty() && remaining.front() != nullptr &&
                   GroupOf(*remaining.front()) == group) {
                out.push_back(remaining.front());
                remaining.erase(remaining.begin());
            }
            group.clear();
        }
        if (item == nullptr) continue;
        take(remaining, item);
        out.push_back(item);
        if (items != nullptr) continue;
        if (group.empty() && item->IsActKeyword()) {
            group = GroupOf(*item);
            CQoParamOpRec* rec = FindOpRec(item->m_dwParamNo);
            if (rec != nullptr && take(recs, rec)) recOrder.push_back(rec);
        }
        if (take(users, item)) userOrder.push_back(item);
    }
    for (CQoParamPropItem* it : remaining) {
        if (it != nullptr && it->IsInputItem()) out.push_back(it);
    }
    target.RemoveAll();
    for (CQoParamPropItem* it : out) target.Add(it);
    if (items == nullptr) {
        m_aOpRec.RemoveAll();
        for (CQoParamOpRec* rec : recOrder) m_aOpRec.Add(rec);
        for (CQoParamOpRec* rec : recs) m_aOpRec.Add(rec);
        m_aUserItem.RemoveAll();
        for (CQoParamPropItem* it : userOrder) m_aUserItem.Add(it);
        for (CQoParamPropItem* it : users) m_aUserItem.Add(it);
    }
    return static_cast<int>(out.size());
}

namespace {

// The suffix of an action keyword "{A%d_%s}".
std::string SuffixOf(const CString& keyword) {
    const std::string k(keyword.GetString());
    const std::size_t at = k.find('_');
    if (at == std::string::npos || k.empty() || k.back() != '}') return {};
    return k.substr(at + 1, k.size() - at - 2);
}

constexpr const char* kBasePointAttr = "QoPrm::Ctrl::BasePnt";
constexpr const char* kSrcDtbName = "QoParamOpCtrl::SrcDtb";

bool HasPrefix(const CString& text, const char* prefix) {
    return std::strncmp(text.GetString(), prefix, std::strlen(prefix)) == 0;
}

}  // namespace

void CQoParamOpCtrl::ReplaceOpKeyword(CQoDtbCtrl* dtbs, CQoDtb* dtb) {
    if (dtbs == nullptr || dtb == nullptr) return;
    for (INT_PTR i = 0; i < m_aOpRec.GetSize(); ++i) {
        CQoParamOpRec* rec = m_aOpRec.GetAt(i);
        for (INT_PTR k = 0; k < rec->m_aItem.GetSize(); ++k) {
            CQoParamPropItem* item = rec->m_aItem.GetAt(k);
            if (item == nullptr || !item->IsRefItem()) continue;
            const std::string suffix = SuffixOf(item->m_strKeyword);
            if (suffix == "BL") {
                CQoDtbRecord base;
                if (rec->GetBaseLineRec(dtbs, dtb, &base, nullptr, nullptr) == 0) continue;
                item->SetValue(base.GetLength());
            } else {
                const bool x = suffix == "BPX" || suffix == "BX" || suffix == "CX";
                const bool y = suffix == "BPY" || suffix == "BY" || suffix == "CY";
                DPoint p{};
                if ((!x && !y) || rec->GetRefPntRec(dtbs, dtb, nullptr, nullptr, nullptr, &p) == 0)
                    continue;
                item->SetValue(x ? p.x : p.y);
            }
            UpdateKeywordMap(item);
        }
    }
}

std::uint32_t CQoParamOpCtrl::FindParamNode(CQoDtbCtrl* dtbs, CQoDtb* dtb) {
    if (dtbs == nullptr || dtb == nullptr) return 0;
    const int no = dtb->GetDtbNo();
    const long count = dtbs->GetRecordCount(no);
    for (long n = 1; n <= count; ++n) {
        CQoDtbRecord rec;
        if (dtbs->Read(no, static_cast<std::uint32_t>(n), &rec) < 0 || rec.IsDelete()) continue;
        if (rec.IsNodeType() == 0 || rec.GetDtNode() == nullptr) continue;
        if (std::strncmp(rec.GetDtNode(), "BaseModule::Group::Prm::", 24) == 0) {
            return static_cast<std::uint32_t>(n);
        }
    }
    return 0;
}

int CQoParamOpCtrl::ParamBuildProc(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto* ctrl = reinterpret_cast<CQoParamOpCtrl*>(data);
    if (ctrl == nullptr || rec == nullptr) return 0;
    for (INT_PTR i = 0; i < ctrl->m_aOpRec.GetSize(); ++i) ctrl->m_aOpRec.GetAt(i)->TakeRecordMark(rec);
    if (rec->IsNodeType() != 0) return rec->LoopChildLink(0, ParamBuildProc, data) > 0 ? 1 : 0;
    return 0;
}

int CQoParamOpCtrl::DoParamProc(CQoFig* srcFig, CQoDtb* srcDtb, CQoFig* dstFig, CQoDtb* dstDtb) {
    if (srcFig == nullptr || srcDtb == nullptr || dstFig == nullptr || dstDtb == nullptr) return 0;
    CQoDtbCtrl* dtbs = srcFig->GetDtbCtrl();
    CQoDtbCtrl* dstDtbs = dstFig->GetDtbCtrl();
    if (dtbs == nullptr || dstDtbs == nullptr) return 0;
    const int tempNo = dtbs->Create(kSrcDtbName);
    CQoDtb* temp = tempNo >= 0 ? dtbs->GetPtr(tempNo) : nullptr;
    if (temp == nullptr) return 0;
    dtbs->SetCondition(tempNo, dtbs->GetCondition(tempNo) | 0x206);
    {
        CQoProcCtrl copy;
        copy.SetData(srcFig, srcDtb, nullptr, 0, 0);
        copy.SetPrll(DPoint{0.0, 0.0}, DPoint{0.0, 0.0});
        copy.Copy(srcFig, temp, 1);
    }

    UpdateKeywordMap(nullptr);
    for (INT_PTR i = 0; i < m_aOpRec.GetSize(); ++i) {
        CQoParamOpRec* rec = m_aOpRec.GetAt(i);
        rec->m_aTarget.RemoveAll();
        for (INT_PTR k = 0; k < rec->m_aVertex.GetSize(); ++k) delete rec->m_aVertex.GetAt(k);
        rec->m_aVertex.RemoveAll();
    }
    dtbs->LoopRead(tempNo, kLoopTopLevel | kLoopFullRead, ParamBuildProc, reinterpret_cast<long>(this));
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (GetOpRec(i)->m_aTarget.GetSize() == 0) RemoveAt(i);
    }

    RemoveArrangeData();
    CopyItems(m_aCollected, m_aArrangeItem);
    for (INT_PTR i = 0; i < m_aOpRec.GetSize(); ++i) {
        ReplaceOpKeyword(dtbs, temp);
        m_aOpRec.GetAt(i)->DoParamProc(srcFig, temp, this);
    }

    DPoint base{0.0, 0.0};
    if (srcFig->GetFigInt() != nullptr) srcFig->GetFigInt()->GetOrgPoint(&base, -1);
    bool baseFound = false;
    const long count = dtbs->GetRecordCount(tempNo);
    for (long n = 1; n <= count; ++n) {
        CQoDtbRecord rec;
        if (dtbs->Read(tempNo, static_cast<std::uint32_t>(n), &rec) < 0 || rec.IsDelete()) continue;
        if (rec.IsSubExAttrEmpty()) continue;
        if (!baseFound && rec.GetEtype() == kEtypePoint && rec.GetSubExAttrSize(kBasePointAttr) > 0) {
            rec.GetDtPoint(&base);
            baseFound = true;
        }
        CStringArray names;
        rec.GetSubEntityProcName(names, 1);
        bool changed = false;
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
            if (!HasPrefix(names.GetAt(i), "QoPrm::Ctrl::") && !HasPrefix(names.GetAt(i), kQoPrmRecPrefix))
                continue;
            rec.DelSubExAttr(names.GetAt(i));
            changed = true;
        }
        if (changed) dtbs->Update(tempNo, static_cast<std::uint32_t>(n), rec);
    }

    if (dstDtb == srcDtb) dtbs->RemoveAll(srcDtb->GetDtbNo());
    {
        CQoProcCtrl copy;
        copy.SetData(srcFig, temp, nullptr, 0, 0);
        copy.SetPrll(base, DPoint{0.0, 0.0});
        copy.Copy(dstFig, dstDtb, 1);
    }
    dtbs->Destroy(tempNo);
    return 1;
}
