/*
 * Loads a file's version block into memory and answers queries from it. Attach fetches the block
 * and its translation list; the getters then look things up in that block and give 0 or null while
 * there is none. GetValue needs the list as well, because string values are filed under a
 * translation.
 */
#include "cad/kernel/util/file_version_info.h"

#include <algorithm>
#include <cfenv>
#include <cstdio>
#include <cstring>
#include <string>

namespace resources = platform::win::resources;
using platform::win::DWORD;

CQoFileVersionInfo::CQoFileVersionInfo(const char* path) {
    // Acts on the calling thread's rounding mode and exception flags, and the destructor does not
    // put them back.
    std::fesetenv(FE_DFL_ENV);
    if (path != nullptr) Attach(path);
}

CQoFileVersionInfo::~CQoFileVersionInfo() {
    Detach();
}

int CQoFileVersionInfo::Attach(const char* path) {
    // Cleared before anything can fail, so a failed call leaves nothing of the file attached
    // before.
    m_pBlock.reset();
    m_pTranslations = nullptr;
    m_nTranslations = 0;
    m_strPath = CString(path);
    if (m_strPath.IsEmpty()) return 0;
    const DWORD size = resources::GetFileVersionInfoSize(m_strPath.str());
    if (size == 0) return 0;
    m_pBlock = std::make_unique<unsigned char[]>(size);
    const void* list = nullptr;
    std::uint32_t length = 0;
    if (!resources::GetFileVersionInfo(m_strPath.str(), size, m_pBlock.get()) ||
        !resources::VerQueryValue(m_pBlock.get(), "\\VarFileInfo\\Translation", &list, &length)) {
        m_pBlock.reset();
        return 0;
    }
    m_pTranslations = static_cast<const DWORD*>(list);
    // The length is in bytes, four to a translation: 8 bytes give 2.
    m_nTranslations = static_cast<int>(length / 4);
    return 1;
}

void CQoFileVersionInfo::Detach() {
    m_pBlock.reset();
    m_pTranslations = nullptr;
    m_nTranslations = 0;
    m_strPath.Empty();
}

// Gives out the object's own pointer, not a copy; do not keep it across Attach or Detach.
const DWORD* CQoFileVersionInfo::GetLangCodeList(int* count) const {
    if (count != nullptr) *count = m_nTranslations;
    return m_pTranslations;
}

int CQoFileVersionInfo::GetFixedInfo(VS_FIXEDFILEINFO* info) const {
    if (!m_pBlock || info == nullptr) return 0;
    const void* fixed = nullptr;
    std::uint32_t length = 0;
    if (!resources::VerQueryValue(m_pBlock.get(), "\\", &fixed, &length) || length == 0) return 0;
    // A record shorter than the structure leaves the remaining members as the caller had them.
    std::memcpy(info, fixed, std::min<std::uint32_t>(length, sizeof(VS_FIXEDFILEINFO)));
    return 1;
}

int CQoFileVersionInfo::GetValue(const char* name, unsigned long translation,
                                 CString* value) const {
    if (value != nullptr) value->Empty();
    if (!m_pBlock || m_nTranslations == 0 || name == nullptr) return 0;
    auto query = [&](DWORD t) {
        char translationText[9];
        // Language first, then code page: 0x03A40411 becomes "041103a4", eight digits and the
        // closing zero.
        std::snprintf(translationText, sizeof translationText, "%04x%04x",
                      static_cast<unsigned>(t & 0xFFFF), static_cast<unsigned>(t >> 16));
        const std::string subBlock =
            std::string("\\StringFileInfo\\") + translationText + "\\" + name;
        const void* text = nullptr;
        std::uint32_t length = 0;
        if (!resources::VerQueryValue(m_pBlock.get(), subBlock, &text, &length)) return false;
        if (value != nullptr)
            *value = CString(static_cast<const char*>(text), static_cast<int>(length));
        return true;
    };
    // A translation that is named is tried alone, with no fallback to the list.
    if (translation != 0) return query(static_cast<DWORD>(translation)) ? 1 : 0;
    for (int i = 0; i < m_nTranslations; ++i)
        if (m_pTranslations[i] != 0 && query(m_pTranslations[i])) return 1;
    return 0;
}
