// The design attributes of a drawing classified by work type, and the design values of a
// work type added up, its earlier names (as the work-type manager keeps their history)
// taken in.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/mfc/list.h"

class CQoFig;
class CQoDtbRecord;

struct ClassifyDesignAttr {
    double Value;
    std::uint16_t Word;
};

// The amounts of one calculation, one per record identifier.
class CKoshuItem : public CObject {
public:
    void SetAt(unsigned long id, double amount) { m_amounts[id] = amount; }
    int GetCount() const { return static_cast<int>(m_amounts.size()); }
    double Sum() const;

private:
    std::map<unsigned long, double> m_amounts;
};

class CZuCvDesignAttrClassify {
public:
    explicit CZuCvDesignAttrClassify(CQoFig* fig = nullptr);
    virtual ~CZuCvDesignAttrClassify() = default;
    CZuCvDesignAttrClassify(const CZuCvDesignAttrClassify&) = delete;
    CZuCvDesignAttrClassify& operator=(const CZuCvDesignAttrClassify&) = delete;

    // Collects the figure's design attributes afresh; GetCount.
    int Build(CQoFig* fig);
    // The entries of all work types; elements that share a work type and a record
    // identifier are one entry.
    int GetCount() const;
    // The entries of the work type: their number; with values, each entry's design value
    // (and identifier) written in the same order. The caller asks first with null.
    int GetCalcKoshuAmount(const char* name, double* values, int* identifiers) const;
    // The design values of the work type and its earlier names added up; NaN when none.
    double GetCalcAmount(const char* name) const;
    // The design values of the listed names, oldest first; an identifier counts once,
    // with its amount under the newest name. An element whose design word has bit 0 set
    // counts only under the asked name itself.
    double GetCalcAmount(const CStringList& names, const char* name) const;

    static int FindDesignAttrFunc(std::uint32_t mode, CQoDtbRecord* record, long user);

protected:
    // The name and its earlier names, oldest first, added at the head of the list: 1 when
    // the list holds a name.
    virtual int GetCalcKoshuRange(const char* name, CStringList& list) const;

private:
    using Group = std::map<unsigned long, ClassifyDesignAttr>;
    void SetDesignAttr(const char* name, double value, unsigned long id, unsigned short word);
    const Group* Find(const char* name) const;

    std::vector<std::unique_ptr<Group>> m_groups;
    std::unordered_map<std::int64_t, Group*> m_byKey;
};
