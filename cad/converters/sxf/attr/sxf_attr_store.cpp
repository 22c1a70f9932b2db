// The stored form of the tags (the platform archive), a figure tag on an element record,
// the root built from a drawing's element databases, and the headers on the drawing.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

#include "cad/converters/sxf/attr/sxf_attr_tags.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"

namespace {

// Object arrays of the stored form nest (groups in groups, figures in a root); a damaged
// or hostile block could nest them without end, and an object reference could hand one
// object to two lists. While a block is read, the depth is bounded and every object read
// is owned once: a second reference to it reads as a null entry.
class LoadScope {
public:
    explicit LoadScope(CObject* self) : m_self(self) {
        if (++Depth() > kMaxDepth) {
            --Depth();
            throw CArchiveException(CArchiveException::badIndex);
        }
        InProgress().insert(self);
    }
    ~LoadScope() {
        InProgress().erase(m_self);
        if (--Depth() == 0) Claimed().clear();
    }
    // The object for a list, or null when a list already holds it or it is one of the
    // objects being read around this list.
    static CObject* Claim(CObject* o) {
        if (o == nullptr || InProgress().count(o) != 0) return nullptr;
        return Claimed().insert(o).second ? o : nullptr;
    }

private:
    static constexpr int kMaxDepth = 32;
    static int& Depth() {
        thread_local int depth = 0;
        return depth;
    }
    static std::set<CObject*>& InProgress() {
        thread_local std::set<CObject*> objects;
        return objects;
    }
    static std::set<CObject*>& Claimed() {
        thread_local std::set<CObject*> objects;
        return objects;
    }
    CObject* m_self;
};

void StoreList(CArchive& ar, const CObArray& list) {
    ar.WriteCount(static_cast<std::uint64_t>(list.GetSize()));
    for (INT_PTR i = 0; i < list.GetSize(); ++i) ar << list.GetAt(i);
}

// Only tag classes are read; anything else is the archive's bad-class error.
void LoadList(CArchive& ar, CObArray& list) {
    SxfDeleteTags(list);
    const std::uint32_t n = ar.ReadCount();
    ar.CheckRemaining(n, 2);
    for (std::uint32_t i = 0; i < n; ++i) {
        CObject* o = ar.ReadObject(VT_RUNTIME_CLASS(CQoSxfAttrBase));
        list.Add(LoadScope::Claim(o));
    }
}

void Head(CArchive& ar, const char* marker, std::int32_t schema, std::int32_t lowest,
          std::int32_t* read) {
    if (ar.IsStoring()) {
        ar << CString(marker) << schema;
        return;
    }
    CString got;
    ar >> got;
    if (std::strcmp(got, marker) != 0) throw CArchiveException(CArchiveException::badIndex, marker);
    std::int32_t s = 0;
    ar >> s;
    if (s < lowest || s > schema) throw CArchiveException(CArchiveException::badSchema, marker);
    if (read != nullptr) *read = s;
}

// The tag stored on its own (no class identification): bytes owned by the caller (free).
std::uint8_t* Archive(CObject& tag, std::uint32_t* size) {
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store, 4096);
        tag.Serialize(ar);
        ar.Close();
    }
    *size = static_cast<std::uint32_t>(file.GetLength());
    return file.Detach();
}

void Unarchive(CObject& tag, const void* data, std::uint32_t size) {
    CMemFile file(static_cast<std::uint8_t*>(const_cast<void*>(data)), size);
    CArchive ar(&file, CArchive::load, 4096);
    tag.Serialize(ar);
}

}  // namespace

void CQoSxfAttrTag::Serialize(CArchive& ar) {
    Head(ar, "@QoSxfAttrTag@", 1, 1, nullptr);
    if (ar.IsStoring()) {
        ar << m_nMark << m_strName << m_strType << m_strUnit << m_strValue;
    } else {
        m_pRoot = nullptr;
        ar >> m_nMark >> m_strName >> m_strType >> m_strUnit >> m_strValue;
    }
}

void CQoSxfAttrGroupTag::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        Head(ar, "@QoSxfAttrGroupTag@", 1, 1, nullptr);
        ar << m_strName;
        StoreList(ar, m_aChildren);
        ar << m_nDepth;
        return;
    }
    const LoadScope scope(this);
    Head(ar, "@QoSxfAttrGroupTag@", 1, 1, nullptr);
    m_pRoot = nullptr;
    ar >> m_strName;
    LoadList(ar, m_aChildren);
    ar >> m_nDepth;
}

void CQoSxfAttrSetHeader::Serialize(CArchive& ar) {
    Head(ar, "@QoSxfAttrSetHeaderTag@", 1, 0, nullptr);
    if (ar.IsStoring()) {
        ar << m_strName << m_strVersion << m_strDesignedBy << m_strID;
    } else {
        m_pRoot = nullptr;
        ar >> m_strName >> m_strVersion >> m_strDesignedBy >> m_strID;
    }
}

void CQoSxfAttributeSetTag::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        Head(ar, "@QoSxfAttributeSetTag@", 2, 1, nullptr);
        ar << m_strName << m_strVersion << m_strDesignedBy;
        StoreList(ar, m_aChildren);
        ar << m_strID;
        return;
    }
    const LoadScope scope(this);
    std::int32_t schema = 0;
    Head(ar, "@QoSxfAttributeSetTag@", 2, 1, &schema);
    m_pRoot = nullptr;
    ar >> m_strName >> m_strVersion >> m_strDesignedBy;
    LoadList(ar, m_aChildren);
    m_strID.Empty();
    if (schema >= 2) ar >> m_strID;
}

void CQoSxfTargetTag::Serialize(CArchive& ar) {
    Head(ar, "@QoSxfTargetTag@", 1, 1, nullptr);
    if (ar.IsStoring()) {
        ar << m_nMark << m_strID << m_strMemo;
    } else {
        m_pRoot = nullptr;
        ar >> m_nMark >> m_strID >> m_strMemo;
    }
}

void CQoSxfTargetSetTag::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        Head(ar, "@QoSxfTargetSetTag@", 1, 1, nullptr);
        ar << m_strName << m_strVersion << m_strDesignedBy;
        StoreList(ar, m_aTargets);
        return;
    }
    const LoadScope scope(this);
    Head(ar, "@QoSxfTargetSetTag@", 1, 1, nullptr);
    m_pRoot = nullptr;
    ar >> m_strName >> m_strVersion >> m_strDesignedBy;
    LoadList(ar, m_aTargets);
}

void CQoSxfFigureTag::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        Head(ar, "@QoSxfFigureTag@", 1, 1, nullptr);
        ar << m_nKind << m_strID << m_strName;
        StoreList(ar, m_aAttrSets);
        StoreList(ar, m_aTargetSets);
        m_attr.Serialize(ar);
        return;
    }
    const LoadScope scope(this);
    Head(ar, "@QoSxfFigureTag@", 1, 1, nullptr);
    m_pRoot = nullptr;
    ar >> m_nKind >> m_strID >> m_strName;
    LoadList(ar, m_aAttrSets);
    LoadList(ar, m_aTargetSets);
    m_attr.Serialize(ar);
}

void CQoSxfAttributeXMLTag::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        Head(ar, "@QoSxfAttributeXMLTag@", 1, 1, nullptr);
        ar << m_strVersion << m_strDate << m_strSxfFile << m_strApplication;
        StoreList(ar, m_aFigures);
        return;
    }
    const LoadScope scope(this);
    Head(ar, "@QoSxfAttributeXMLTag@", 1, 1, nullptr);
    ar >> m_strVersion >> m_strDate >> m_strSxfFile >> m_strApplication;
    LoadList(ar, m_aFigures);
    // For figures sharing an id the later one holds the entry.
    Reindex();
    SxfDeleteTags(m_aDuplicates);
}

// ---- On records and on the drawing ----

int SetObjectSubExAttr(CQoDtbRecord* record, CObject* object) {
    if (record == nullptr || object == nullptr) return 0;
    std::uint32_t size = 0;
    std::unique_ptr<std::uint8_t, decltype(&std::free)> bytes(Archive(*object, &size), &std::free);
    if (size == 0) return 0;
    return record->SetSubExAttr(object->GetRuntimeClass()->m_lpszClassName, bytes.get(), size);
}

int CQoSxfFigureTag::SetRecordSubExAttr(CQoDtbRecord* record, CQoEntityProc*) {
    const int result = SetObjectSubExAttr(record, this);
    if (result != 0) {
        m_nDtbNo = record->GetDtbNo();
        m_dwElemNo = record->GetElemNo();
    }
    return result;
}

int CQoSxfFigureTag::GetRecordSubExAttr(CQoDtbRecord* record) {
    Init();
    if (record == nullptr || record->IsSubExAttrEmpty() != 0) return 0;
    std::uint32_t size = 0;
    const void* data = record->GetSubExAttr(kSxfFigureTagEntry, &size);
    if (data == nullptr || size == 0) return 0;
    try {
        Unarchive(*this, data, size);
    } catch (...) {
        Init();
        throw;
    }
    m_nDtbNo = record->GetDtbNo();
    m_dwElemNo = record->GetElemNo();
    return 1;
}

// The walk of Build: the root and whether the walk met a failure.
struct SxfAttrBuildWalk {
    static int Visit(std::uint32_t, CQoDtbRecord* record, long data) {
        auto* root = reinterpret_cast<CQoSxfAttributeXMLTag*>(data);
        if (record->IsSubExAttrEmpty() == 0) {
            CQoSxfFigureTag tag;
            // A damaged tag on one record leaves the others readable: it is skipped.
            bool read = false;
            try {
                read = tag.GetRecordSubExAttr(record) != 0;
            } catch (const CException&) {
                read = false;
            }
            if (read) root->AddFound(tag);
        }
        if (record->IsNodeType() != 0) {
            const int r = record->LoopChildLink(0x400, &Visit, data);
            if (r < 0) return r;
        }
        return 0;
    }
};

void CQoSxfAttributeXMLTag::AddFound(const CQoSxfFigureTag& tag) {
    auto* copy = new CQoSxfFigureTag(tag);
    const int r = Add(copy);
    if (r == -2)
        m_aDuplicates.Add(copy);
    else if (r < 0)
        delete copy;
}

int CQoSxfAttributeXMLTag::Build(CQoDtbCtrl* dtb, int fixDuplicates) {
    if (dtb == nullptr) return 0;
    RemoveAll();
    const int r = dtb->DtbLoopRead(0x201, 0x500, &SxfAttrBuildWalk::Visit, reinterpret_cast<long>(this));
    if (r < 0) {
        RemoveAll();
        return 0;
    }
    if (fixDuplicates != 0) {
        for (INT_PTR i = 0; i < m_aDuplicates.GetSize();) {
            auto* tag = static_cast<CQoSxfFigureTag*>(m_aDuplicates.GetAt(i));
            const CString id = CreateNewID();
            if (id.IsEmpty()) break;
            tag->SetID(id);
            if (Add(tag) < 0) {
                ++i;
                continue;
            }
            m_aDuplicates.RemoveAt(i);
            // The drawing keeps the new id: the record the tag came from is rewritten.
            if (tag->GetBoundDtbNo() >= 0 && tag->GetBoundElemNo() > 0) {
                CQoDtbRecord record;
                if (dtb->Read(tag->GetBoundDtbNo(), tag->GetBoundElemNo(), &record) >= 0 &&
                    tag->SetRecordSubExAttr(&record, nullptr) != 0)
                    dtb->UpdateRecord(record, 0, 0);
            }
        }
    }
    return 1;
}

int CQoSxfAttributeXMLTag::GetFigExtraData(CQoFig* fig, CObArray& headers) {
    if (fig == nullptr || fig->GetExtraDataCtrl() == nullptr) return 0;
    CQoExtraData* block = fig->GetExtraDataCtrl()->GetData(kSxfAttrSetExtraData);
    if (block == nullptr || block->GetSize() == 0) return 0;
    CMemFile file(static_cast<std::uint8_t*>(block->GetPtr(0)),
                  static_cast<unsigned>(block->GetSize()));
    CArchive ar(&file, CArchive::load, 4096);
    CQoSxfAttributeXMLTag holder;  // the scope's owner while the list is read
    const LoadScope scope(&holder);
    LoadList(ar, headers);
    return 1;
}

int CQoSxfAttributeXMLTag::SetFigExtraData(CQoFig* fig, CObArray& headers) {
    if (fig == nullptr || fig->GetExtraDataCtrl() == nullptr) return 0;
    CQoExtraDataCtrl* ctrl = fig->GetExtraDataCtrl();
    // Nothing to store: a block already on the drawing stays as it is (the writer keeps
    // only the headers its sets refer to, so older ones never reach a file unasked).
    if (headers.GetSize() == 0) return 0;
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store, 4096);
        StoreList(ar, headers);
        ar.Close();
    }
    const auto length = static_cast<std::size_t>(file.GetLength());
    std::unique_ptr<std::uint8_t, decltype(&std::free)> bytes(file.Detach(), &std::free);
    CQoExtraData* block = ctrl->GetDataEx(kSxfAttrSetExtraData);
    if (block == nullptr || block->SetSize(length) == 0) return 0;
    std::memcpy(block->GetPtr(0), bytes.get(), length);
    return 1;
}
