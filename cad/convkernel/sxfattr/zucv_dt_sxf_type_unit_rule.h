// The SXF attribute rules that depend only on a type code and a value text: the table of
// attribute types with the units each admits, the numeric form of values, and the small
// format checks (the SXF delimiter, colour values, target identifiers).
//
// The type table is built into the library from data/sxf/SxfTypeUnit.tsv; its order is
// the lookup order. Results follow the codes below; nothing throws except an index
// outside a unit list.
#pragma once

#include <vector>

#include "platform/mfc/array.h"
#include "platform/mfc/mfc_string.h"

template <class>
class CZuCvSxfSingletonGuard;

class CZuCvDtSxfTypeUnit {
public:
    explicit CZuCvDtSxfTypeUnit(const CString& type) : m_strType(type) {}
    virtual ~CZuCvDtSxfTypeUnit() = default;

    CString GetType() const { return m_strType; }
    void SetType(const CString& type) { m_strType = type; }
    // Nonzero: any unit is accepted.
    int GetAlmighty() const { return m_nAlmighty; }
    void SetAlmighty(int almighty) { m_nAlmighty = almighty; }
    int AddUnit(const CString& unit) { return static_cast<int>(m_aryUnits.Add(unit)); }
    void GetUnits(CStringArray& out) const;
    int GetUnitCount() const { return static_cast<int>(m_aryUnits.GetSize()); }
    // An index outside the list raises std::invalid_argument.
    CString GetAtUnit(int index) const;

private:
    CString m_strType;
    int m_nAlmighty = 0;
    CStringArray m_aryUnits;
};

class CZuCvDtSxfTypeUnitRule {
public:
    static CZuCvDtSxfTypeUnitRule* Instance();
    virtual ~CZuCvDtSxfTypeUnitRule();
    CZuCvDtSxfTypeUnitRule(const CZuCvDtSxfTypeUnitRule&) = delete;
    CZuCvDtSxfTypeUnitRule& operator=(const CZuCvDtSxfTypeUnitRule&) = delete;

    int GetCountTypeUnit() const { return static_cast<int>(m_aryTypeUnits.size()); }
    // An index outside the table raises std::out_of_range.
    const CZuCvDtSxfTypeUnit* GetAtTypeUnit(int index) const { return m_aryTypeUnits.at(static_cast<size_t>(index)); }
    // The units of the type: 1 a list, 2 the type takes no unit, 3 almighty (every unit of
    // the table), 0 an unknown type (every unit of the table).
    int GetUnit(const CString& type, CStringArray& units) const;
    // 0 no error, 1 the unit is not one of the type's, 2 a unit for a type without units,
    // 3 the type is not in the table. An empty type or unit is no error.
    static int Check(const CString& type, const CString& unit);

private:
    template <class> friend class CZuCvSxfSingletonGuard;
    CZuCvDtSxfTypeUnitRule();
    void DeleteAllTypeUnits();
    void AppendAllUnits(CStringArray& units) const;

    std::vector<CZuCvDtSxfTypeUnit*> m_aryTypeUnits;
};

class CZuCvDtSxfAttrTypeNumRule {
public:
    virtual ~CZuCvDtSxfAttrTypeNumRule() = default;
    // 0 no error, 1 a blank (half- or full-width) at the start or end, 2 not an integer
    // text ("INN", "CNT"), 3 not a number text. "STR" and an empty value are no error.
    static int Check(const CString& type, const CString& value);
};

// True when the text is a whole number written plainly: the number string reads it as
// *value and "%d" prints it back unchanged (no sign for positives, no leading zeros or
// blanks).
bool ReadDtSxfPlainNumber(const CString& text, int* value);
// 1 when the text holds "$$" or ends with "$": SXF attribute texts may not.
int CheckUseDelimiter(const CString& text);
// For the name "色": three fields "r_g_b", each 0 to 255 written plainly. 1 acceptable.
int CheckDtSxfColorFormat(const CString& name, const CString& value);
// For the name "ターゲット": a positive whole number written plainly. 1 acceptable.
int CheckDtSxfTargetIDFormat(const CString& name, const CString& value);
