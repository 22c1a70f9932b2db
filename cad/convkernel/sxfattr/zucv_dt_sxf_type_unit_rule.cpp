/*
 * Answers which units an attribute type admits and whether a value text has the form that its type
 * or name asks for. The singleton's constructor parses the built-in table text into rows, and
 * lookups walk these rows in table order, so the first row with a given type decides. The check
 * functions turn that lookup and some simple character tests into result codes. Their sense
 * differs: 0 means no error for the two Check methods and CheckUseDelimiter, while the colour and
 * target checks return 1 for an acceptable value.
 */
#include "cad/convkernel/sxfattr/zucv_dt_sxf_type_unit_rule.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cad/convkernel/sxfattr/zucv_sxf_singleton.h"
#include "cad/kernel/util/num_string.h"

namespace {

// The table text, generated at configure time from data/sxf/SxfTypeUnit.tsv.
#include "zucv_sxf_type_unit_table.inc"

const char kColorName[] = "色";
const char kTargetName[] = "ターゲット";

// Judges the characters, not their order or number, so "1-2" and "1.2.3" pass for a number type.
bool OnlyChars(const CString& text, std::string_view allowed) {
    for (const char c : std::string_view(text.GetString(), static_cast<size_t>(text.GetLength()))) {
        if (allowed.find(c) == std::string_view::npos) return false;
    }
    return true;
}

}  // namespace

// *value is written even when the result is false. "012" fails because "%d" prints no leading
// zero. A negative number can pass, so callers test the range themselves.
bool ReadDtSxfPlainNumber(const CString& text, int* value) {
    *value = CQoNumString(text).GetInt();
    char printed[24];
    std::snprintf(printed, sizeof printed, "%d", *value);
    return text == printed;
}

void CZuCvDtSxfTypeUnit::GetUnits(CStringArray& out) const {
    out.RemoveAll();
    for (int i = 0; i < GetUnitCount(); ++i) out.Add(m_aryUnits.GetAt(i));
}

CString CZuCvDtSxfTypeUnit::GetAtUnit(int index) const {
    if (index < 0 || index >= GetUnitCount()) throw std::invalid_argument("CZuCvDtSxfTypeUnit::GetAtUnit");
    return m_aryUnits.GetAt(index);
}

class CAutoDeleteSxfTypeUnitRule : public CZuCvSxfSingletonGuard<CZuCvDtSxfTypeUnitRule> {};
static CAutoDeleteSxfTypeUnitRule g_typeUnitRule;

CZuCvDtSxfTypeUnitRule* CZuCvDtSxfTypeUnitRule::Instance() { return g_typeUnitRule.Get(); }

CZuCvDtSxfTypeUnitRule::CZuCvDtSxfTypeUnitRule() {
    // Rows: type, almighty flag, units separated by blanks, source; "#" lines are notes.
    std::string_view text(kSxfTypeUnitTable);
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        // The source column is not read. When a row has too few tabs the remaining fields stay
        // empty: a missing flag counts as off and a missing unit list as no units.
        std::string_view fields[3];
        for (std::string_view& field : fields) {
            const size_t tab = line.find('\t');
            field = line.substr(0, tab);
            line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
        }
        auto* row = new CZuCvDtSxfTypeUnit(CString(std::string(fields[0]).c_str()));
        row->SetAlmighty(fields[1] == "1" ? 1 : 0);
        std::string_view units = fields[2];
        while (!units.empty()) {
            const size_t blank = units.find(' ');
            const std::string_view unit = units.substr(0, blank);
            // Two blanks in a row produce an empty piece, which must not become a unit.
            if (!unit.empty()) row->AddUnit(CString(std::string(unit).c_str()));
            units = blank == std::string_view::npos ? std::string_view() : units.substr(blank + 1);
        }
        m_aryTypeUnits.push_back(row);
    }
}

CZuCvDtSxfTypeUnitRule::~CZuCvDtSxfTypeUnitRule() { DeleteAllTypeUnits(); }

// The vector holds plain owning pointers, which is why the class cannot be copied: two copies
// would delete the same rows.
void CZuCvDtSxfTypeUnitRule::DeleteAllTypeUnits() {
    for (CZuCvDtSxfTypeUnit* row : m_aryTypeUnits) delete row;
    m_aryTypeUnits.clear();
}

// Appends without clearing and keeps repeats, so a unit listed under several types comes out once
// for each of them. The caller empties the array first.
void CZuCvDtSxfTypeUnitRule::AppendAllUnits(CStringArray& units) const {
    for (const CZuCvDtSxfTypeUnit* row : m_aryTypeUnits) {
        for (int i = 0; i < row->GetUnitCount(); ++i) units.Add(row->GetAtUnit(i));
    }
}

int CZuCvDtSxfTypeUnitRule::GetUnit(const CString& type, CStringArray& units) const {
    units.RemoveAll();
    for (const CZuCvDtSxfTypeUnit* row : m_aryTypeUnits) {
        if (row->GetType() != type) continue;
        if (row->GetAlmighty() != 0) {
            AppendAllUnits(units);
            return 3;
        }
        row->GetUnits(units);
        return units.GetSize() > 0 ? 1 : 2;
    }
    AppendAllUnits(units);
    return 0;
}

// The codes of GetUnit are translated, not passed on: an unknown type is 0 there and 3 here. It is
// reported before the unit is looked at, so "XYZ" gives 3 even with an empty unit. Units are
// compared exactly, including upper and lower case.
int CZuCvDtSxfTypeUnitRule::Check(const CString& type, const CString& unit) {
    if (type.IsEmpty()) return 0;
    CStringArray units;
    switch (Instance()->GetUnit(type, units)) {
    case 0:
        return 3;
    case 1:
        if (unit.IsEmpty()) return 0;
        for (int i = 0; i < units.GetSize(); ++i) {
            if (units.GetAt(i) == unit) return 0;
        }
        return 1;
    case 2:
        return unit.IsEmpty() ? 0 : 2;
    default:
        return 0;
    }
}

int CZuCvDtSxfAttrTypeNumRule::Check(const CString& type, const CString& value) {
    if (type == "STR" || value.IsEmpty()) return 0;
    CString text(value);
    // The full-width blank becomes an ordinary one, so a single character comparison finds both.
    // The value is not empty at this point, so the first and last positions exist.
    text.Replace("　", " ");
    if (text.GetAt(0) == ' ' || text.GetAt(text.GetLength() - 1) == ' ') return 1;
    if (type == "INN" || type == "CNT") return OnlyChars(text, "0123456789+-") ? 0 : 2;
    if (!type.IsEmpty()) return OnlyChars(text, "0123456789.+-") ? 0 : 3;
    return 0;
}

int CheckUseDelimiter(const CString& text) {
    if (text.Find("$$") >= 0) return 1;
    return text.GetLength() > 0 && text.GetAt(text.GetLength() - 1) == '$' ? 1 : 0;
}

int CheckDtSxfColorFormat(const CString& name, const CString& value) {
    if (name != kColorName || value.IsEmpty()) return 1;
    const int first = value.Find('_');
    const int second = first >= 0 ? value.Find('_', first + 1) : -1;
    if (second < 0) return 0;
    // For "255_0_128" the underscores are at 3 and 5, which gives "255", "0" and "128". Surplus
    // parts stay in the last field: "1_2_3_4" leaves "3_4" there, which is not a plain number.
    const CString fields[3] = {value.Left(first), value.Mid(first + 1, second - first - 1), value.Mid(second + 1)};
    for (const CString& field : fields) {
        int number = 0;
        if (!ReadDtSxfPlainNumber(field, &number) || number < 0 || number > 255) return 0;
    }
    return 1;
}

int CheckDtSxfTargetIDFormat(const CString& name, const CString& value) {
    if (name != kTargetName) return 1;
    // An empty target is refused, whereas the colour check accepts an empty value.
    if (value.IsEmpty()) return 0;
    int number = 0;
    return ReadDtSxfPlainNumber(value, &number) && number > 0 ? 1 : 0;
}
