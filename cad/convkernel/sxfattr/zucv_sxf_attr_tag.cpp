#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"

#include <memory>

VT_IMPLEMENT_DYNAMIC(CZuCvCustomSxfFigTag, CObject)
VT_IMPLEMENT_DYNAMIC(CZuCvCustomSxfAttrTag, CZuCvCustomSxfFigTag)
VT_IMPLEMENT_DYNAMIC(CZuCvSxfAttrTag, CZuCvCustomSxfAttrTag)
VT_IMPLEMENT_DYNAMIC(CZuCvSxfAttrGroupTag, CZuCvCustomSxfAttrTag)
VT_IMPLEMENT_DYNAMIC(CZuCvSxfAttrSetHeader, CZuCvCustomSxfFigTag)
VT_IMPLEMENT_DYNAMIC(CZuCvSxfAttributeSetTag, CZuCvCustomSxfFigTag)
VT_IMPLEMENT_DYNAMIC(CZuCvSxfTargetTag, CZuCvCustomSxfFigTag)
VT_IMPLEMENT_DYNAMIC(CZuCvSxfTargetSetTag, CZuCvCustomSxfFigTag)
VT_IMPLEMENT_DYNAMIC(CZuCvSxfFigureTag, CZuCvCustomSxfFigTag)
VT_IMPLEMENT_DYNAMIC(CZuCvSxfAttributeXMLTag, CZuCvCustomSxfFigTag)
VT_IMPLEMENT_DYNCREATE(CZuCvSxfAttrManager, CObject)

CZuCvCustomSxfFigTag::~CZuCvCustomSxfFigTag() {
    if (m_nAutoDelete != 0 && m_pQoSxfTag != nullptr) {
        delete m_pQoSxfTag;
        m_pQoSxfTag = nullptr;
    }
}

CZuCvCustomSxfFigTag& CZuCvCustomSxfFigTag::operator=(const CZuCvCustomSxfFigTag& other) {
    if (this != &other) {
        CopyFrom(other);
        m_dwFlags = other.m_dwFlags;
    }
    return *this;
}

void CZuCvCustomSxfFigTag::SetDelete(int on) {
    m_dwFlags = on != 0 ? (m_dwFlags | kDeleteBit) : (m_dwFlags & ~kDeleteBit);
}

void CZuCvCustomSxfFigTag::SetUpdate(int on) {
    m_dwFlags = on != 0 ? (m_dwFlags | kUpdateBit) : (m_dwFlags & ~kUpdateBit);
}

void CZuCvCustomSxfFigTag::SetQoSxfTag(CObject* tag, int autoDelete) {
    if (m_nAutoDelete != 0 && m_pQoSxfTag != nullptr && m_pQoSxfTag != tag) {
        delete m_pQoSxfTag;
    }
    m_pQoSxfTag = tag;
    m_nAutoDelete = autoDelete;
    Build();
}

CZuCvCustomSxfFigTag* CZuCvSxfAttrManager::Create(Kind kind, const CRuntimeClass* base) const {
    const CRuntimeClass* cls = m_pRuntime[kind];
    if (cls == nullptr || !cls->IsDerivedFrom(base)) {
        return nullptr;
    }
    CObject* made = cls->CreateObject();
    return static_cast<CZuCvCustomSxfFigTag*>(made);
}

CZuCvSxfFigureTag* CZuCvSxfAttrManager::CreateSxfFigureTag() const {
    return static_cast<CZuCvSxfFigureTag*>(Create(kFigure, VT_RUNTIME_CLASS(CZuCvSxfFigureTag)));
}

CZuCvSxfAttrTag* CZuCvSxfAttrManager::CreateSxfAttrTag() const {
    return static_cast<CZuCvSxfAttrTag*>(Create(kAttr, VT_RUNTIME_CLASS(CZuCvSxfAttrTag)));
}

CZuCvSxfAttrGroupTag* CZuCvSxfAttrManager::CreateSxfAttrGroupTag() const {
    return static_cast<CZuCvSxfAttrGroupTag*>(Create(kAttrGroup, VT_RUNTIME_CLASS(CZuCvSxfAttrGroupTag)));
}

CZuCvSxfAttrSetHeader* CZuCvSxfAttrManager::CreateSxfAttrSetHeader() const {
    return static_cast<CZuCvSxfAttrSetHeader*>(Create(kAttrSetHeader, VT_RUNTIME_CLASS(CZuCvSxfAttrSetHeader)));
}

CZuCvSxfAttributeSetTag* CZuCvSxfAttrManager::CreateSxfAttributeSetTag() const {
    return static_cast<CZuCvSxfAttributeSetTag*>(
        Create(kAttributeSet, VT_RUNTIME_CLASS(CZuCvSxfAttributeSetTag)));
}

CZuCvSxfTargetTag* CZuCvSxfAttrManager::CreateSxfTargetTag() const {
    return static_cast<CZuCvSxfTargetTag*>(Create(kTarget, VT_RUNTIME_CLASS(CZuCvSxfTargetTag)));
}

CZuCvSxfTargetSetTag* CZuCvSxfAttrManager::CreateSxfTargetSetTag() const {
    return static_cast<CZuCvSxfTargetSetTag*>(Create(kTargetSet, VT_RUNTIME_CLASS(CZuCvSxfTargetSetTag)));
}

CZuCvSxfAttributeXMLTag* CZuCvSxfAttrManager::CreateSxfAttributeXMLTag() const {
    return static_cast<CZuCvSxfAttributeXMLTag*>(
        Create(kAttributeXML, VT_RUNTIME_CLASS(CZuCvSxfAttributeXMLTag)));
}

namespace {

// Destroyed with the library's other static objects when it unloads.
std::unique_ptr<CZuCvSxfAttrManager>& ManagerSlot() {
    static std::unique_ptr<CZuCvSxfAttrManager> slot;
    return slot;
}

}  // namespace

CString CZuCvSxfAttrManager::GetNewFigureId(CQoDtbCtrl* ctrl) const {
    CString id;
    if (ctrl == nullptr) return id;
    CZuCvSxfAttributeXMLTag* document = CreateSxfAttributeXMLTag();
    if (document != nullptr && document->BuildFromDtbCtrl(ctrl, 0) != 0) id = document->CreateNewID();
    DeleteSxfAttributeXMLTag(document);
    return id;
}

CZuCvSxfAttrManager* GetZuCvSxfAttrManager() {
    auto& slot = ManagerSlot();
    if (!slot) {
        slot = std::make_unique<CZuCvSxfAttrManager>();
    }
    return slot.get();
}
