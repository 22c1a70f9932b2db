// CQoVariableDtb: a numbered run of small records in memory, each a kind byte and up to
// 65535 bytes of data. An index table of 8-byte entries (kind, condition, length, offset)
// and one data area hold them; the data lie one after another in index order without gaps.
// Removing marks a record (dropped by Pack) or closes the gap at once (RemoveAt), which
// renumbers the records behind it. Pointers handed out are valid until the store changes.
#pragma once

#include <cstdint>

#include "cad/kernel/util/virtual_mem.h"
#include "platform/mfc/object.h"

struct VariableRecInfo {
    std::uint8_t Kind;
    // Bit 0: marked removed.
    std::uint8_t Condition;
    std::uint16_t Length;
    std::uint32_t Offset;
};
static_assert(sizeof(VariableRecInfo) == 8);

class CQoVariableDtb : public CObject {
    VT_DECLARE_DYNCREATE(CQoVariableDtb)

public:
    static constexpr unsigned long kMaxLength = 0xFFFF;

    CQoVariableDtb() { Construct(16, 4); }
    // The data area grows by dataPage bytes (used above 15), the index by infoPage entries
    // (used above 3).
    CQoVariableDtb(unsigned long dataPage, unsigned long infoPage) { Construct(dataPage, infoPage); }
    CQoVariableDtb(const CQoVariableDtb&) = delete;
    CQoVariableDtb& operator=(const CQoVariableDtb& other);
    ~CQoVariableDtb() override = default;

    unsigned long GetCount() const { return m_nCount; }
    // Appends a record numbered GetCount() before the call: 1, or 0 (count unchanged) when
    // len exceeds 65535 or memory cannot be had.
    int Add(int kind, const void* data, unsigned long len);
    // The record's bytes, kind and length (pointers may be null); null for a number not
    // below the count or a record marked removed.
    void* GetDt(unsigned long n, int* kind, unsigned long* len);
    const void* GetDt(unsigned long n, int* kind, unsigned long* len) const;
    // Marks record n removed (it keeps its number): 1, or 0 out of range.
    int Remove(unsigned long n);
    // Removes record n at once; later records move down one number. 1, or 0.
    int RemoveAt(unsigned long n);
    // Drops every marked record, last first: 1 (0 when there is no data area).
    int Pack();
    // Keeps the first n records: 1, or 0 when n is not below the count.
    int SetCount(unsigned long n);
    int RemoveAll() { return SetCount(0); }
    unsigned long GetUsedLength() const { return m_nUsed; }

protected:
    VariableRecInfo* GetVRecInfo(unsigned long n);
    const VariableRecInfo* GetVRecInfo(unsigned long n) const;
    void AddVRecInfo(const VariableRecInfo& info);
    int SetVRecInfoConditionON(unsigned long n, int bits);

private:
    void Construct(unsigned long dataPage, unsigned long infoPage);
    std::uint8_t* Data();
    void RemoveRec(unsigned long n, std::uint8_t* data);

    unsigned long m_nCount = 0;
    CQoVirtualMem m_info;
    CQoVirtualMem m_data;
    unsigned long m_nUsed = 0;
};
