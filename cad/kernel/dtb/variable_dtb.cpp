/*
 * Stores small records as an index of entries plus one run of bytes that the entries point into by
 * offset. Adding writes behind the last used byte and then enters the record, so the count and the
 * used length move together and only on success. Both ways of removing end in the same routine,
 * which closes the gap and works out the later offsets again. Reading goes from the number through
 * the index to an address in the data area.
 */
#include "cad/kernel/dtb/variable_dtb.h"

#include <cstring>

VT_IMPLEMENT_DYNCREATE(CQoVariableDtb, CObject)

void CQoVariableDtb::Construct(unsigned long dataPage, unsigned long infoPage) {
    m_nCount = 0;
    m_nUsed = 0;
    if (dataPage > 15) m_data.Init(1, static_cast<int>(dataPage));
    if (infoPage > 3) m_info.Init(sizeof(VariableRecInfo), static_cast<int>(infoPage));
}

CQoVariableDtb& CQoVariableDtb::operator=(const CQoVariableDtb& other) {
    if (this == &other) return *this;
    m_nCount = other.m_nCount;
    m_info = other.m_info;
    m_data = other.m_data;
    m_nUsed = other.m_nUsed;
    return *this;
}

VariableRecInfo* CQoVariableDtb::GetVRecInfo(unsigned long n) {
    return static_cast<VariableRecInfo*>(m_info.GetPtr(static_cast<long>(n)));
}

const VariableRecInfo* CQoVariableDtb::GetVRecInfo(unsigned long n) const {
    return static_cast<const VariableRecInfo*>(m_info.GetCPtr(static_cast<long>(n)));
}

std::uint8_t* CQoVariableDtb::Data() { return static_cast<std::uint8_t*>(m_data.GetBasePtr()); }

void CQoVariableDtb::AddVRecInfo(const VariableRecInfo& info) {
    VariableRecInfo* slot = GetVRecInfo(m_nCount);
    if (slot == nullptr) return;
    *slot = info;
    ++m_nCount;
}

int CQoVariableDtb::Add(int kind, const void* data, unsigned long len) {
    // Asking for the entry one past the last makes room for it in the index before the data is
    // touched; the record counts only once m_nCount is raised at the end.
    VariableRecInfo* slot = GetVRecInfo(m_nCount);
    if (slot == nullptr) return 0;
    *slot = VariableRecInfo{};
    if (len > kMaxLength) return 0;
    // The data area grows to the used length plus len (at least one byte, so that a record
    // of length 0 still has an address).
    if (m_data.GetPtr(static_cast<long>(m_nUsed + len)) == nullptr)
        return 0;
    slot = GetVRecInfo(m_nCount);  // the index may have moved while the data grew
    *slot = VariableRecInfo{static_cast<std::uint8_t>(kind & 0xFF), 0,
                            static_cast<std::uint16_t>(len), static_cast<std::uint32_t>(m_nUsed)};
    // With a length of 0 the copy is left out, so data may be null then.
    if (len > 0) std::memcpy(Data() + m_nUsed, data, len);
    m_nUsed += len;
    ++m_nCount;
    return 1;
}

void* CQoVariableDtb::GetDt(unsigned long n, int* kind, unsigned long* len) {
    return const_cast<void*>(static_cast<const CQoVariableDtb*>(this)->GetDt(n, kind, len));
}

const void* CQoVariableDtb::GetDt(unsigned long n, int* kind, unsigned long* len) const {
    if (n >= m_nCount) return nullptr;
    const VariableRecInfo* info = GetVRecInfo(n);
    if (info == nullptr || (info->Condition & 1) != 0) return nullptr;
    const auto* base = static_cast<const std::uint8_t*>(m_data.GetCPtr(0));
    if (base == nullptr) return nullptr;
    if (kind != nullptr) *kind = info->Kind;
    if (len != nullptr) *len = info->Length;
    return base + info->Offset;
}

int CQoVariableDtb::SetVRecInfoConditionON(unsigned long n, int bits) {
    if (n >= m_nCount) return 0;
    GetVRecInfo(n)->Condition |= static_cast<std::uint8_t>(bits);
    return 1;
}

int CQoVariableDtb::Remove(unsigned long n) { return SetVRecInfoConditionON(n, 1); }

// For lengths 2, 3, 4 at offsets 0, 2, 5, removing number 1 moves 9 - 2 - 3 = 4 bytes down to
// offset 2. The used length becomes 6, and the last entry moves to number 1 with offset 2. The
// caller checks n.
void CQoVariableDtb::RemoveRec(unsigned long n, std::uint8_t* data) {
    VariableRecInfo* info = GetVRecInfo(0);
    const std::uint32_t offset = info[n].Offset;
    const std::uint32_t length = info[n].Length;
    std::memmove(data + offset, data + offset + length, m_nUsed - offset - length);
    m_nUsed -= length;
    std::uint32_t at = offset;
    for (unsigned long i = n; i + 1 < m_nCount; ++i) {
        info[i] = info[i + 1];
        info[i].Offset = at;
        at += info[i].Length;
    }
    --m_nCount;
}

int CQoVariableDtb::RemoveAt(unsigned long n) {
    if (n >= m_nCount) return 0;
    std::uint8_t* data = Data();
    if (data == nullptr) return 0;
    RemoveRec(n, data);
    return 1;
}

int CQoVariableDtb::Pack() {
    std::uint8_t* data = Data();
    if (data == nullptr) return 0;
    // Going from the last record down, a removal renumbers only records already looked at.
    for (unsigned long i = m_nCount; i-- > 0;)
        if ((GetVRecInfo(i)->Condition & 1) != 0) RemoveRec(i, data);
    return 1;
}

int CQoVariableDtb::SetCount(unsigned long n) {
    if (n >= m_nCount) return 0;
    m_nCount = n;
    // The data have no gaps, so the first dropped record's offset is the length of those kept: 2
    // for lengths 2, 3, 4 cut to one record.
    m_nUsed = n == 0 ? 0 : GetVRecInfo(n)->Offset;
    return 1;
}
