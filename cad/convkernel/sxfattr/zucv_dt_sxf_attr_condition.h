// Which SXF attribute forms the current selection allows: ATRS only for characters, ATRU
// only without a picture. One process-wide object; only the attribute data manager sets
// the flags.
#pragma once

template <class>
class CZuCvSxfSingletonGuard;

class CZuCvDtSxfAttrCondition {
public:
    static CZuCvDtSxfAttrCondition* Instance();
    CZuCvDtSxfAttrCondition(const CZuCvDtSxfAttrCondition&) = default;
    CZuCvDtSxfAttrCondition& operator=(const CZuCvDtSxfAttrCondition&) = default;
    virtual ~CZuCvDtSxfAttrCondition() = default;

    int IsSetATRS() const { return (m_dwFlags & kATRS) != 0 ? 1 : 0; }
    int IsSetATRU() const { return (m_dwFlags & kATRU) != 0 ? 1 : 0; }
    void SetATRSFlg(int on) { m_dwFlags = on != 0 ? (m_dwFlags | kATRS) : (m_dwFlags & ~kATRS); }
    void SetATRUFlg(int on) { m_dwFlags = on != 0 ? (m_dwFlags | kATRU) : (m_dwFlags & ~kATRU); }

private:
    template <class> friend class CZuCvSxfSingletonGuard;
    CZuCvDtSxfAttrCondition() = default;
    static constexpr unsigned kATRS = 0x1;
    static constexpr unsigned kATRU = 0x2;
    unsigned m_dwFlags = 0;
};
