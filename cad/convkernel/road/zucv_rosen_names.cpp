// Station names that carry distances: "No.12+5.3" (number 12 at the route's interval plus
// 5.3 m) for numbered routes, and the kilometre notation "1K200" among free names.
#include <cmath>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/string_helpers.h"
#include "cad/convkernel/road/zucv_rosen_data.h"
#include "cad/convkernel/road/zucv_rosen_setting.h"
#include "cad/kernel/calc/tolerance.h"
#include "platform/mfc/exceptions.h"
#include "platform/text/std_regex.h"

namespace {

// Half-width digits and marks, then only the number and sign characters.
CString Extracted(const char* name) {
    CString text(name);
    ReplaceWideToHalfStrEx(text);
    ExtractNumOperator(text);
    return text;
}

double NumberOf(const char* text) { return CQoNumString(text).GetDouble(); }

}  // namespace

// The whole name must match once wide characters are half-width: "1K200" and "12K3.5" pass, while
// "No.1K200" fails on its prefix and "1K2000" on its fourth digit after the K. A null name is read
// as empty and gives 0, since a digit is required.
int CZuCvRosenData::IsKName(const char* name) {
    CString text(name != nullptr ? name : "");
    ReplaceWideToHalfStrEx(text);
    // The classes take the comma literally, so "12,345" counts as well.
    static const std::regex pattern("[+,-]?[\\d]+[.]?[\\d]*[K,k][\\d]{0,3}($|[.]|[.][\\d]*)",
                                    std::regex::ECMAScript);
    return std::regex_match(text.str(), pattern) ? 1 : 0;
}

// Returns text, not a double: one optional sign and the digits and points that follow. "12+5.3"
// gives "12", because the second sign ends the run. Callers use the length of the result to find
// the remainder.
CString CZuCvRosenData::GetLeftNumToDouble(const char* text) {
    const CString s(text != nullptr ? text : "");
    if (s.IsEmpty()) return s;
    int i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    while (i < s.GetLength() && CString("0123456789.").Find(s[i]) >= 0) ++i;
    return s.Left(i);
}

double CZuCvRosenData::CalcKAddDistance(const char* name) {
    CString text(name != nullptr ? name : "");
    ReplaceWideToHalfStrEx(text);
    const CString km = GetLeftNumToDouble(text);
    CString rest = text;
    ExtractNumOperator(rest);
    // The extraction has dropped the K, so cutting the length of the kilometre part leaves the
    // metres: "1K200" is "1200" here and then "200".
    rest.Delete(0, km.GetLength());
    double metres = NumberOf(rest);
    // One digit after the K counts hundreds: 12K3 is 12 km 300 m.
    if (rest.Find('.') < 0 && rest.GetLength() == 1) metres *= 100.0;
    // The sign stands before the kilometres but applies to the metres too: "-1K200" is -1000 - 200
    // = -1200, not -800.
    if (!km.IsEmpty() && km[0] == '-') metres = -metres;
    return NumberOf(km) * 1000.0 + metres;
}

// Takes the station maximum of the process-wide setting, so changing that setting changes what
// CalcAddDistance returns for numbered routes.
double CZuCvRosenData::DoubleRounds(double value) {
    int maximum = 0;
    int minimum = 0;
    if (!GetZuCvRosenDataFigureSetting()->GetFigureInfo(RosenFigure_SP, maximum, minimum)) {
        DebugAssert(0, "CZuCvRosenData::DoubleRoundsで桁設定が読み込めませんでした");
        return -1.0;
    }
    return CQoNumString::DoubleRounds(value, maximum);
}

double CZuCvRosenData::CalcDistance(int index) const {
    if (index == 0) return 0.0;
    const CString name = GetStationPntName(index);
    const CString previous = GetStationPntName(index - 1);
    const CString current = Extracted(name);
    const CString before = Extracted(previous);
    if (m_eSPKind == Sp_Kind_Sp) {
        if (IsKName(name)) return std::fabs(CalcKAddDistance(name) - CalcKAddDistance(previous));
        return std::fabs(NumberOf(current) - NumberOf(before));
    }
    // Extracted names "11+0" and "12+5.3" at an interval of 20 give (12 - 11) * 20 + 5.3 = 25.3.
    // The remainder keeps its own sign.
    const CString n1 = GetLeftNumToDouble(current);
    const CString n0 = GetLeftNumToDouble(before);
    const double r1 = NumberOf(current.Mid(n1.GetLength()));
    const double r0 = NumberOf(before.Mid(n0.GetLength()));
    return std::fabs((NumberOf(n1) - NumberOf(n0)) * m_nSPInterval + (r1 - r0));
}

double CZuCvRosenData::CalcAddDistance(int index) const {
    if (m_eSPKind == Sp_Kind_Sp) {
        CQoErrorDist tolerance(1e-8);
        if (GetCount() < 1) throw CInvalidArgException();
        // With 100 stored at station 0 and a name there that reads as 500, a station whose name
        // reads as 700 yields 700 - (500 - 100) = 300.
        const double stored0 = StationAt(0).dAddDistance;
        const CString name = GetStationPntName(index);
        double current = 0.0;
        double base = 0.0;
        if (IsKName(name)) {
            current = CalcKAddDistance(name);
            base = CalcKAddDistance(GetStationPntName(0));
        } else {
            current = NumberOf(Extracted(name));
            base = NumberOf(Extracted(GetStationPntName(0)));
        }
        // The names are shifted so that station 0 keeps its stored distance.
        if (!ZERO(stored0) && !ZERO(base - stored0)) return current - (base - stored0);
        return current;
    }
    const CString extracted = Extracted(GetStationPntName(index));
    const CString n = GetLeftNumToDouble(extracted);
    // Only the offset is rounded; the number times the interval is added afterwards. "12+5.3" at
    // an interval of 20 is 5.3 + 240 = 245.3 with one decimal.
    return DoubleRounds(NumberOf(extracted.Mid(n.GetLength()))) + m_nSPInterval * NumberOf(n);
}
