#include "cad/convkernel/model/zucv_new_name_ctrl.h"

#include <cstdio>
#include <string>

#include "cad/kernel/util/text_utils.h"

namespace {

// The first "%s" of the template replaced by the number's text.
std::string FillTemplate(const CString& pattern, const CString& number) {
    std::string text(pattern.GetString());
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, number.GetString());
    return text;
}

}  // namespace

int CZuCvNewNameCtrl::MakeFirst(const char* baseName, const char* suffix, CString& out) {
    m_nIndex = m_nZeroStart != 0 ? 0 : 1;
    m_strBaseName = baseName != nullptr ? baseName : "";
    m_strSuffix = suffix != nullptr ? suffix : "";
    return MakeName(out);
}

int CZuCvNewNameCtrl::MakeNext(CString& out) {
    ++m_nIndex;
    return MakeName(out);
}

int CZuCvNewNameCtrl::MakeName(CString& out) const {
    std::string name(m_strBaseName.GetString());
    if (m_nIndexMode == 0) {
        char number[32];
        if (m_nIndexLength > 0) {
            std::snprintf(number, sizeof number, "%.*d", m_nIndexLength, m_nIndex);
        } else {
            std::snprintf(number, sizeof number, "%d", m_nIndex);
        }
        if (m_strSuffix.IsEmpty()) {
            name = FillTemplate(m_strBaseName, number);
        } else {
            const std::string suffix = FillTemplate(m_strSuffix, number);
            const int suffixLength = static_cast<int>(suffix.size());
            if (m_nMaxLength > 0 && static_cast<int>(name.size()) + suffixLength > m_nMaxLength) {
                // Cut one byte below what the limit would allow, never inside a
                // double-byte character. A suffix that alone reaches the limit leaves
                // nothing to cut to: the candidate is then refused below.
                const int size = m_nMaxLength - suffixLength;
                if (size >= 1) {
                    std::string cut(static_cast<std::size_t>(size), '\0');
                    qoStrncpy(cut.data(), name.c_str(), size);
                    name.assign(cut.c_str());
                }
            }
            name += suffix;
        }
    }
    if (m_nMaxLength > 0 && static_cast<int>(name.size()) > m_nMaxLength) return 0;
    out = name.c_str();
    return 1;
}
