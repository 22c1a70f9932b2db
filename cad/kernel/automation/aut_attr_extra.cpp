#include "cad/kernel/automation/aut_attr_extra.h"

#include <cstring>
#include <new>

#include "cad/kernel/dtb/extra_data.h"

using namespace platform::com;

// ---- one block ----

const DispatchMember autMembers_CAutQoExtraData[] = {
    DispReadOnly<&CAutQoExtraData::GetObjTypeName>("ObjTypeName"),
    DispProperty<&CAutQoExtraData::GetName, &CAutQoExtraData::SetName>("Name"),
    DispProperty<&CAutQoExtraData::GetLength, &CAutQoExtraData::SetLength>("Length"),
    DispMethod<&CAutQoExtraData::GetData>("GetData"),
    DispMethod<&CAutQoExtraData::SetData>("SetData"),
    DispMethod<&CAutQoExtraData::GetBinaryData>("GetBinaryData"),
    DispMethod<&CAutQoExtraData::SetBinaryData>("SetBinaryData"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoExtraData, CAutQoByteData, "AutQoExtraData")

CAutQoExtraData::CAutQoExtraData() : m_Block(new CQoExtraData) {}

std::string CAutQoExtraData::GetName() {
    return m_Block.Read(std::string(), [](CQoExtraData& b) { return b.GetName().str(); });
}

void CAutQoExtraData::SetName(const std::string& name) {
    m_Block.Write([&](CQoExtraData& b) { b.SetName(name.c_str()); });
}

std::int32_t CAutQoExtraData::GetLength() {
    return m_Block.Read(-1, [](CQoExtraData& b) { return b.GetSize(); });
}

void CAutQoExtraData::SetLength(std::int32_t length) {
    Resize(length > 0 ? static_cast<std::uint32_t>(length) : 0);
}

std::uint8_t* CAutQoExtraData::Bytes(std::uint32_t* length) {
    *length = 0;
    CQoExtraData* block = GetBlock();
    if (!block || block->GetSize() == 0) return nullptr;
    auto* data = static_cast<std::uint8_t*>(block->GetBasePtr());
    if (data) *length = static_cast<std::uint32_t>(block->GetSize());
    return data;
}

bool CAutQoExtraData::Resize(std::uint32_t length) {
    CQoExtraData* block = GetBlock();
    if (!block) return false;
    std::size_t old = block->GetSize();
    if (!block->SetSize(length)) return false;
    if (length > old) {
        auto* data = static_cast<std::uint8_t*>(block->GetBasePtr());
        if (!data) return false;
        std::memset(data + old, 0, length - old);
    }
    return true;
}

// ---- the list ----

// Without a default-value entry: the list answers no DISPID 0.
const DispatchMember autMembers_CAutQoExtraDataCtrl[] = {
    DispReadOnly<&CAutQoExtraDataCtrl::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&CAutQoExtraDataCtrl::GetCount>("Count"),
    DispMethod<&CAutQoExtraDataCtrl::FindIndex>("FindIndex"),
    DispMethod<&CAutQoExtraDataCtrl::GetAt>("GetAt"),
    DispMethod<&CAutQoExtraDataCtrl::Add>("Add"),
    DispMethod<&CAutQoExtraDataCtrl::DeleteAt>("DeleteAt"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoExtraDataCtrl, CAutQoObject, "AutQoExtraDataCtrl")

std::int32_t CAutQoExtraDataCtrl::GetCount() { return m_pCtrl ? m_pCtrl->GetCount() : -1; }

std::int32_t CAutQoExtraDataCtrl::FindIndex(const std::string& name) {
    return m_pCtrl ? m_pCtrl->GetIndex(name.c_str()) : -1;
}

IDispatch* CAutQoExtraDataCtrl::GetAt(std::int32_t index) {
    CQoExtraData* block = m_pCtrl ? m_pCtrl->GetAt(index) : nullptr;
    if (!block) return nullptr;
    auto* made = new (std::nothrow) CAutQoExtraData(block, m_pCtrl);
    if (made) {
        made->WatchAs(*this);  // the block lives in the figure's own list
        made->KeepAlive(this);
    }
    return HandOut(made);
}

std::int32_t CAutQoExtraDataCtrl::Add(IDispatch* block) {
    auto* from = FindArg<CAutQoExtraData>(block);
    CQoExtraData* data = from ? from->GetBlock() : nullptr;
    if (!m_pCtrl || !data) return -1;
    return m_pCtrl->Add(*data);
}

bool CAutQoExtraDataCtrl::DeleteAt(std::int32_t index) {
    return m_pCtrl && m_pCtrl->Remove(index) != 0;
}
