#include "cad/kernel/figure/qo_fig_int_ex_data.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_fig_base.h"
#include "cad/kernel/util/qo_table_archive.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/file.h"

VT_IMPLEMENT_DYNCREATE(CQoFigIntExDataRec, CObject)
VT_IMPLEMENT_DYNCREATE(CQoFigIntExDataRecCtrl, CObject)

namespace {

constexpr char kCtrlTag[] = "@CQoFigIntExDataRecCtrl@";
constexpr char kCtrlClass[] = "CQoFigIntExDataRecCtrl";
constexpr char kRecClass[] = "CQoFigIntExDataRec";

bool IsKey(const char* key) {
    return key != nullptr && key[0] != 0;
}

// Toward zero, held inside the int range (a NaN gives 0).
int Truncate(double v) {
    if (!(v == v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

// ---- one entry -------------------------------------------------------------------------

CQoFigIntExDataRec::CQoFigIntExDataRec(const char* key, std::uint8_t value) {
    SetKey(key);
    SetValue(value);
}
CQoFigIntExDataRec::CQoFigIntExDataRec(const char* key, std::int16_t value) {
    SetKey(key);
    SetValue(value);
}
CQoFigIntExDataRec::CQoFigIntExDataRec(const char* key, std::int32_t value) {
    SetKey(key);
    SetValue(value);
}
CQoFigIntExDataRec::CQoFigIntExDataRec(const char* key, float value) {
    SetKey(key);
    SetValue(value);
}
CQoFigIntExDataRec::CQoFigIntExDataRec(const char* key, double value) {
    SetKey(key);
    SetValue(value);
}
CQoFigIntExDataRec::CQoFigIntExDataRec(const char* key, const char* text) {
    SetKey(key);
    SetString(text);
}

CQoFigIntExDataRec::CQoFigIntExDataRec(const CQoFigIntExDataRec& other) : CObject(other) {
    *this = other;
}

CQoFigIntExDataRec& CQoFigIntExDataRec::operator=(const CQoFigIntExDataRec& other) {
    m_strKey = other.m_strKey;
    m_nType = other.m_nType;
    std::memcpy(m_Value, other.m_Value, sizeof m_Value);
    m_strValue = other.m_strValue;
    return *this;
}

template <class T>
void CQoFigIntExDataRec::Put(int type, T value) {
    m_nType = type;
    std::memcpy(m_Value, &value, sizeof value);
}

template <class T>
T CQoFigIntExDataRec::Take() const {
    T value;
    std::memcpy(&value, m_Value, sizeof value);
    return value;
}

void CQoFigIntExDataRec::SetValue(std::uint8_t value) { Put(kByte, value); }
void CQoFigIntExDataRec::SetValue(std::int16_t value) { Put(kShort, value); }
void CQoFigIntExDataRec::SetValue(std::int32_t value) { Put(kInt, value); }
void CQoFigIntExDataRec::SetValue(double value) { Put(kDouble, value); }
void CQoFigIntExDataRec::SetValue(float value) { Put(kFloat, value); }

void CQoFigIntExDataRec::SetString(const char* text) {
    m_nType = kString;
    m_strValue = text != nullptr ? text : "";
}

int CQoFigIntExDataRec::GetValue(std::uint8_t* out) const {
    if (m_nType != kByte) return 0;
    *out = Take<std::uint8_t>();
    return 1;
}
int CQoFigIntExDataRec::GetValue(std::int16_t* out) const {
    if (m_nType != kShort) return 0;
    *out = Take<std::int16_t>();
    return 1;
}
int CQoFigIntExDataRec::GetValue(std::int32_t* out) const {
    if (m_nType != kInt) return 0;
    *out = Take<std::int32_t>();
    return 1;
}
int CQoFigIntExDataRec::GetValue(double* out) const {
    if (m_nType != kDouble) return 0;
    *out = Take<double>();
    return 1;
}
int CQoFigIntExDataRec::GetValue(float* out) const {
    if (m_nType != kFloat) return 0;
    *out = Take<float>();
    return 1;
}

const char* CQoFigIntExDataRec::GetString() const {
    return m_nType == kString ? static_cast<const char*>(m_strValue) : nullptr;
}

double CQoFigIntExDataRec::GetDouble() const {
    switch (m_nType) {
        case kByte:
            return Take<std::uint8_t>();
        case kShort:
            return Take<std::int16_t>();
        case kInt:
            return Take<std::int32_t>();
        case kFloat:
            return Take<float>();
        case kDouble:
            return Take<double>();
        default:
            return 0;
    }
}

int CQoFigIntExDataRec::GetInt() const {
    // Integers come back exactly through the double; reals are truncated.
    return Truncate(GetDouble());
}

float CQoFigIntExDataRec::GetFloat() const {
    return m_nType == kFloat ? Take<float>() : static_cast<float>(GetDouble());
}

std::uint32_t CQoFigIntExDataRec::GetStockSize() const {
    const std::uint32_t key = CQoExtraData::GetStockSize(m_strKey);
    return m_nType == kString ? key + 4 + CQoExtraData::GetStockSize(m_strValue) : key + 12;
}

void CQoFigIntExDataRec::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_strKey << m_nType;
        if (m_nType == kString)
            ar << m_strValue;
        else
            ar.Write(m_Value, sizeof m_Value);
        return;
    }
    ar >> m_strKey >> m_nType;
    if (m_nType == kString) {
        ar >> m_strValue;
    } else {
        qo_table_archive::ReadFixed(ar, m_Value, sizeof m_Value, kRecClass,
                                    CArchiveException::badIndex);
    }
}

// ---- the list --------------------------------------------------------------------------

CQoFigIntExDataRec* CQoFigIntExDataRecCtrl::GetAt(int index) const {
    return index >= 0 && index < GetCount() ? m_aRec[static_cast<std::size_t>(index)].get()
                                            : nullptr;
}

CQoFigIntExDataRec& CQoFigIntExDataRecCtrl::operator[](int index) const {
    CQoFigIntExDataRec* rec = GetAt(index);
    if (rec == nullptr) throw CInvalidArgException();
    return *rec;
}

int CQoFigIntExDataRecCtrl::GetIndex(const char* key) const {
    if (!IsKey(key)) return -1;
    for (int i = 0; i < GetCount(); ++i) {
        if (std::strcmp(m_aRec[static_cast<std::size_t>(i)]->GetKey(), key) == 0) return i;
    }
    return -1;
}

int CQoFigIntExDataRecCtrl::Add(const CQoFigIntExDataRec& rec) {
    if (!IsKey(rec.GetKey()) || GetIndex(rec.GetKey()) >= 0) return -1;
    m_aRec.push_back(std::make_unique<CQoFigIntExDataRec>(rec));
    return GetCount() - 1;
}

int CQoFigIntExDataRecCtrl::Set(const CQoFigIntExDataRec& rec) {
    if (!IsKey(rec.GetKey())) return -1;
    if (CQoFigIntExDataRec* held = GetExDataRec(rec.GetKey())) {
        *held = rec;
        return 1;
    }
    m_aRec.push_back(std::make_unique<CQoFigIntExDataRec>(rec));
    return 1;
}

int CQoFigIntExDataRecCtrl::Insert(int index, const CQoFigIntExDataRec& rec) {
    if (!IsKey(rec.GetKey())) return -1;
    if (index < 0) return Add(rec) >= 0 ? 1 : 0;
    if (GetIndex(rec.GetKey()) >= 0) return 0;
    // Beyond the end the entry is appended: the list never holds empty places.
    const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(index), m_aRec.size());
    m_aRec.insert(m_aRec.begin() + static_cast<std::ptrdiff_t>(at),
                  std::make_unique<CQoFigIntExDataRec>(rec));
    return 1;
}

const char* CQoFigIntExDataRecCtrl::GetString(const char* key) const {
    const CQoFigIntExDataRec* rec = GetExDataRec(key);
    return rec != nullptr ? rec->GetString() : nullptr;
}
int CQoFigIntExDataRecCtrl::GetInt(const char* key) const {
    const CQoFigIntExDataRec* rec = GetExDataRec(key);
    return rec != nullptr ? rec->GetInt() : 0;
}
float CQoFigIntExDataRecCtrl::GetFloat(const char* key) const {
    const CQoFigIntExDataRec* rec = GetExDataRec(key);
    return rec != nullptr ? rec->GetFloat() : 0.0f;
}
double CQoFigIntExDataRecCtrl::GetDouble(const char* key) const {
    const CQoFigIntExDataRec* rec = GetExDataRec(key);
    return rec != nullptr ? rec->GetDouble() : 0.0;
}

template <class T>
void CQoFigIntExDataRecCtrl::SetTyped(const char* key, T value) {
    if (!IsKey(key)) return;
    if (CQoFigIntExDataRec* held = GetExDataRec(key)) {
        if constexpr (std::is_same_v<T, const char*>)
            held->SetString(value);
        else
            held->SetValue(value);
        return;
    }
    m_aRec.push_back(std::make_unique<CQoFigIntExDataRec>(key, value));
}

void CQoFigIntExDataRecCtrl::SetString(const char* key, const char* text) { SetTyped(key, text); }
void CQoFigIntExDataRecCtrl::SetValue(const char* key, std::int32_t value) { SetTyped(key, value); }
void CQoFigIntExDataRecCtrl::SetValue(const char* key, float value) { SetTyped(key, value); }
void CQoFigIntExDataRecCtrl::SetValue(const char* key, double value) { SetTyped(key, value); }

int CQoFigIntExDataRecCtrl::Remove(int index) {
    if (index >= GetCount()) return 0;
    if (index < 0)
        m_aRec.clear();
    else
        m_aRec.erase(m_aRec.begin() + index);
    return 1;
}

void CQoFigIntExDataRecCtrl::Copy(const CQoFigIntExDataRecCtrl& other) {
    std::vector<std::unique_ptr<CQoFigIntExDataRec>> copy;
    for (const auto& rec : other.m_aRec) copy.push_back(std::make_unique<CQoFigIntExDataRec>(*rec));
    m_aRec = std::move(copy);
}

std::uint32_t CQoFigIntExDataRecCtrl::GetStockSize() const {
    std::uint32_t size = CQoExtraData::GetStockSize(kCtrlTag) + 8;
    for (const auto& rec : m_aRec) size += rec->GetStockSize();
    return size;
}

void CQoFigIntExDataRecCtrl::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << kCtrlTag << static_cast<std::uint32_t>(1) << static_cast<std::uint32_t>(GetCount());
        for (const auto& rec : m_aRec) rec->Serialize(ar);
        return;
    }
    qo_table_archive::ExpectTag(ar, kCtrlTag, kCtrlClass);
    qo_table_archive::ExpectVersion(ar, 1, 1, kCtrlClass);
    m_aRec.clear();
    try {
        std::uint32_t count = 0;
        ar >> count;
        CQoFigIntExDataRec scratch;
        for (std::uint32_t i = 0; i < count; ++i) {
            scratch.Serialize(ar);
            m_aRec.push_back(std::make_unique<CQoFigIntExDataRec>(scratch));
        }
    } catch (...) {
        // A damaged list is never taken for a shorter one: it fails whole.
        m_aRec.clear();
        throw;
    }
}

std::uint8_t* CQoFigIntExDataRecCtrl::MemSerialize(std::uint8_t* buffer, std::uint32_t length,
                                                   int load) {
    CMemFile file(buffer, length, load != 0 ? 0 : 256);
    {
        CArchive ar(&file, load != 0 ? CArchive::load : CArchive::store, 4096);
        try {
            Serialize(ar);
            ar.Close();
        } catch (...) {
            ar.Abort();
            file.Detach();
            throw;
        }
    }
    return file.Detach();
}

CQoExtraData* CQoFigIntExDataRecCtrl::GetExtraData(const CQoFigBase* fig) {
    CQoExtraDataCtrl* ctrl = fig != nullptr ? fig->GetExtraDataCtrl() : nullptr;
    if (ctrl == nullptr) return nullptr;
    if (CQoExtraData* block = ctrl->GetData(kExtraDataName)) return block;
    CQoExtraData* block = ctrl->GetDataEx(kExtraDataName);
    if (block == nullptr) return nullptr;
    block->GetBasePtr();
    block->SetNoSave(1);
    return block;
}

int CQoFigIntExDataRecCtrl::SaveExtraData(const CQoFigBase* fig) {
    CQoExtraData* block = GetExtraData(fig);
    if (block == nullptr) return 0;
    if (GetCount() == 0) {
        block->SetSize(0);
        block->SetNoSave(1);
        return 1;
    }
    // Written apart first, so that a block that cannot take the bytes keeps its old ones.
    CMemFile file(256);
    {
        CArchive ar(&file, CArchive::store, 4096);
        Serialize(ar);
        ar.Close();
    }
    const auto size = static_cast<std::size_t>(file.GetLength());
    if (block->SetSize(size) == 0) return 0;
    auto* base = static_cast<std::uint8_t*>(block->GetBasePtr());
    if (base == nullptr) return 0;
    std::memcpy(base, file.GetData(), size);
    block->SetNoSave(0);
    return 1;
}

int CQoFigIntExDataRecCtrl::LoadExtraData(const CQoFigBase* fig) {
    CQoExtraData* block = GetExtraData(fig);
    if (block == nullptr) return 0;
    if (block->IsNoSave() != 0) return 1;
    auto* base = static_cast<std::uint8_t*>(block->GetBasePtr());
    MemSerialize(base, static_cast<std::uint32_t>(block->GetSize()), 1);
    return 1;
}
