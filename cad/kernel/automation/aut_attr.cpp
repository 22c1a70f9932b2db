#include "cad/kernel/automation/aut_attr.h"

#include <cstring>
#include <new>

#include "cad/kernel/automation/aut_bytes.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "platform/text/text.h"

using namespace platform::com;
using namespace aut_bytes;

VT_IMPLEMENT_DYNAMIC(CAutQoByteData, CAutQoObject)

// ---- typed access shared by the byte-data objects ----

VARIANT CAutQoByteData::GetData(std::int32_t type, std::int32_t start, std::int32_t length) {
    if (ReadsUnsignedCodes() && (type == VT_UI2 || type == VT_UI4))
        type = type == VT_UI2 ? VT_I2 : VT_I4;
    std::uint32_t size = 0;
    const std::uint8_t* data = Bytes(&size);
    return ReadTyped(data, size, type, start, length);
}

bool CAutQoByteData::SetData(std::int32_t type, std::int32_t start, const VARIANT& value) {
    TypedValue typed;
    if (!PrepareTyped(type, value, &typed)) return false;
    std::uint32_t size = 0;
    std::uint8_t* data = Bytes(&size);
    std::uint64_t at = start < 0 ? size : static_cast<std::uint64_t>(start);
    std::uint64_t end = at + typed.size;
    if (end > 0xFFFFFFFFu) return false;
    if (!data || end > size) {
        if (!Resize(static_cast<std::uint32_t>(end))) return false;
        data = Bytes(&size);
        if (!data || size < end) return false;
    }
    StoreTyped(typed, data + at);
    return true;
}

VARIANT CAutQoByteData::GetBinaryData() {
    std::uint32_t size = 0;
    const std::uint8_t* data = Bytes(&size);
    return ByteArray(data, size);
}

bool CAutQoByteData::SetBinaryData(const VARIANT& data) {
    ArrayBytes bytes;
    if (!NumberArray(data, &bytes)) return false;
    if (!Resize(bytes.size)) return false;
    std::uint32_t size = 0;
    std::uint8_t* to = Bytes(&size);
    if (bytes.size && (!to || size < bytes.size)) return false;
    if (bytes.size) std::memcpy(to, bytes.data, bytes.size);
    return true;
}

// ---- attribute element data ----

const DispatchMember autMembers_CAutQoDtAttr[] = {
    DispReadOnly<&CAutQoDtAttr::GetObjTypeName>("ObjTypeName"),
    DispProperty<&CAutQoDtAttr::GetLength, &CAutQoDtAttr::SetLength>("Length"),
    DispMethod<&CAutQoDtAttr::GetData>("GetData", "nType,nStart,nLength"),
    DispMethod<&CAutQoDtAttr::SetData>("SetData", "nType,nStart,Value"),
    DispMethod<&CAutQoDtAttr::GetBinaryData>("GetBinaryData"),
    DispMethod<&CAutQoDtAttr::SetBinaryData>("SetBinaryData", "vData"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoDtAttr, CAutQoByteData, "AutQoDtAttr")

std::int32_t CAutQoDtAttr::GetLength() {
    std::uint32_t size = 0;
    return Bytes(&size) ? static_cast<std::int32_t>(size) : 0;
}

void CAutQoDtAttr::SetLength(std::int32_t length) {
    Resize(length > 0 ? static_cast<std::uint32_t>(length) : 0);
}

std::uint8_t* CAutQoDtAttr::Bytes(std::uint32_t* length) {
    if (m_pRecord) {
        std::uint32_t size = 0;
        auto* data = static_cast<const std::uint8_t*>(m_pRecord->GetDtAttr(&size));
        *length = data ? size : 0;
        return const_cast<std::uint8_t*>(data);
    }
    *length = static_cast<std::uint32_t>(m_Buffer.size());
    return m_Buffer.empty() ? nullptr : m_Buffer.data();
}

bool CAutQoDtAttr::Resize(std::uint32_t length) {
    if (m_pRecord) {
        std::uint32_t old = 0;
        Bytes(&old);
        // The record keeps what it holds (and becomes an attribute element).
        if (!m_pRecord->SetDtAttr(nullptr, length)) return false;
        std::uint32_t now = 0;
        std::uint8_t* data = Bytes(&now);
        if (now != length || (length && !data)) return false;
        if (length > old) std::memset(data + old, 0, length - old);
        return true;
    }
    try {
        m_Buffer.resize(length);
    } catch (const std::bad_alloc&) {
        std::vector<std::uint8_t>().swap(m_Buffer);
        return false;
    }
    return true;
}

// ---- extended attribute ----

const DispatchMember autMembers_CAutQoExAttr[] = {
    DispReadOnly<&CAutQoExAttr::GetObjTypeName>("ObjTypeName"),
    DispProperty<&CAutQoExAttr::GetName, &CAutQoExAttr::SetName>("Name"),
    DispProperty<&CAutQoExAttr::GetLength, &CAutQoExAttr::SetLength>("Length"),
    DispMethod<&CAutQoExAttr::GetData>("GetData", "nType,nStart,nLength"),
    DispMethod<&CAutQoExAttr::SetData>("SetData", "nType,nStart,Value"),
    DispMethod<&CAutQoExAttr::GetBinaryData>("GetBinaryData"),
    DispMethod<&CAutQoExAttr::SetBinaryData>("SetBinaryData", "vData"),
    DispMethod<&CAutQoExAttr::IsSubData>("IsSubData", "pSubName"),
    DispMethod<&CAutQoExAttr::GetSubData>("GetSubData", "pSubName"),
    DispMethod<&CAutQoExAttr::SetSubData>("SetSubData", "pSubName,vData"),
    DispMethod<&CAutQoExAttr::DeleteSubData>("DeleteSubData", "pSubName"),
    DispMethod<&CAutQoExAttr::GetSubDataEx>("GetSubDataEx", "pSubName,nType"),
    DispMethod<&CAutQoExAttr::SetSubDataEx>("SetSubDataEx", "pSubName,nType,vData"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoExAttr, CAutQoByteData, "AutQoExAttr")

CAutQoExAttr::CAutQoExAttr() : m_pOwnRecord(new CQoDtbRecord) { m_pRecord = m_pOwnRecord; }

CAutQoExAttr::CAutQoExAttr(CQoDtbRecord* record) : m_pRecord(record) {}

CAutQoExAttr::~CAutQoExAttr() { delete m_pOwnRecord; }

std::string CAutQoExAttr::GetName() {
    if (!m_pRecord) return "";
    const DtbRecord* rec = *m_pRecord;
    return std::string(rec->ExAttrName, strnlen(rec->ExAttrName, kExAttrNameBytes));
}

void CAutQoExAttr::SetName(const std::string& name) {
    if (!m_pRecord) return;
    if (name.empty()) {
        m_pRecord->ClearExAttr();
        return;
    }
    DtbRecord* rec = m_pRecord->GetDtbRecordPtr();
    std::memset(rec->ExAttrName, 0, kExAttrNameBytes);
    // Whole characters only: a cut inside a double-byte character would leave half of it.
    std::size_t keep = 0;
    while (keep < name.size()) {
        std::size_t next = platform::text::CharNext(name, keep);
        if (next > kExAttrNameBytes) break;
        keep = next;
    }
    std::memcpy(rec->ExAttrName, name.data(), keep);
}

std::int32_t CAutQoExAttr::GetLength() {
    return m_pRecord ? static_cast<std::int32_t>(m_pRecord->GetExAttrSize()) : -1;
}

void CAutQoExAttr::SetLength(std::int32_t length) {
    if (!m_pRecord) return;
    if (length <= 0) m_pRecord->ClearExAttr();
    else Resize(static_cast<std::uint32_t>(length));
}

std::uint8_t* CAutQoExAttr::Bytes(std::uint32_t* length) {
    *length = 0;
    if (!m_pRecord) return nullptr;
    const DtbRecord* rec = *m_pRecord;
    if (!rec->ExAttr.Ptr) return nullptr;
    *length = rec->ExAttr.Length;
    return reinterpret_cast<std::uint8_t*>(rec->ExAttr.Ptr);
}

bool CAutQoExAttr::Resize(std::uint32_t length) {
    if (!m_pRecord) return false;
    std::uint32_t old = 0;
    Bytes(&old);
    DtbRecord* rec = m_pRecord->GetDtbRecordPtr();
    if (!qoDtbRecordSetExAttr(rec, nullptr, length)) return false;
    std::uint32_t now = 0;
    std::uint8_t* data = Bytes(&now);
    if (now != length || (length && !data)) return false;
    if (length > old) std::memset(data + old, 0, length - old);
    return true;
}

bool CAutQoExAttr::IsSubData(const std::string& name) {
    return m_pRecord && !name.empty() && m_pRecord->FindSubExAttr(name.c_str());
}

VARIANT CAutQoExAttr::GetSubData(const std::string& name) {
    std::uint32_t size = 0;
    const void* entry = m_pRecord && !name.empty() ? m_pRecord->GetSubExAttr(name.c_str(), &size)
                                                   : nullptr;
    if (!entry || size == 0) return EmptyVariant();
    return ReadTagged(static_cast<const std::uint8_t*>(entry), size);
}

bool CAutQoExAttr::SetSubData(const std::string& name, const VARIANT& value) {
    if (!m_pRecord || name.empty()) return false;
    std::vector<std::uint8_t> entry;
    if (!MakeTagged(value, &entry)) return false;
    return m_pRecord->SetSubExAttr(name.c_str(), entry.data(),
                                   static_cast<std::uint32_t>(entry.size())) != 0;
}

bool CAutQoExAttr::DeleteSubData(const std::string& name) {
    return m_pRecord && !name.empty() && m_pRecord->DelSubExAttr(name.c_str()) != 0;
}

VARIANT CAutQoExAttr::GetSubDataEx(const std::string& name, std::int32_t type) {
    std::uint32_t size = 0;
    const void* entry = m_pRecord && !name.empty() ? m_pRecord->GetSubExAttr(name.c_str(), &size)
                                                   : nullptr;
    if (!entry || size == 0) return EmptyVariant();
    return ReadTyped(static_cast<const std::uint8_t*>(entry), size, type, 0, 0);
}

bool CAutQoExAttr::SetSubDataEx(const std::string& name, std::int32_t type, const VARIANT& value) {
    TypedValue typed;
    if (!PrepareTyped(type, value, &typed) || !m_pRecord || name.empty()) return false;
    if (!m_pRecord->SetSubExAttr(name.c_str(), nullptr, typed.size)) return false;
    std::uint32_t size = 0;
    auto* entry = static_cast<const std::uint8_t*>(m_pRecord->GetSubExAttr(name.c_str(), &size));
    if (!entry || size != typed.size) return false;
    StoreTyped(typed, const_cast<std::uint8_t*>(entry));
    return true;
}
