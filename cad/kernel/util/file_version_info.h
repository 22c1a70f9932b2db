// CQoFileVersionInfo: the version record of one of the system's files (its version
// resource on Windows; here the version note that the build compiles into every library,
// platform/win/resources/version.h): the fixed part with the file and product version
// numbers and flags, and the string values per translation.
//
// All failures are results of 0; an object can be attached to another file at any time.
#pragma once

#include <memory>

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"
#include "platform/win/resources/version.h"

using platform::win::resources::VS_FIXEDFILEINFO;

class CQoFileVersionInfo : public CObject {
public:
    // Resets the floating-point environment to its defaults, then attaches the file (a
    // null path gives an empty object).
    explicit CQoFileVersionInfo(const char* path = nullptr);
    ~CQoFileVersionInfo() override;
    CQoFileVersionInfo(const CQoFileVersionInfo&) = delete;
    CQoFileVersionInfo& operator=(const CQoFileVersionInfo&) = delete;

    // Reads the file's version block and finds its translation list: 1, or 0 (for an
    // empty path, a file without a record) with no block kept. The path is kept either
    // way.
    int Attach(const char* path);
    void Detach();

    // The translations (language in the low, code page in the high 16 bits) and their
    // number; null and 0 without a block.
    const platform::win::DWORD* GetLangCodeList(int* count) const;
    // Copies the fixed part: 1, or 0 without a block or for a null output.
    int GetFixedInfo(VS_FIXEDFILEINFO* info) const;
    // The string value of that name in the translation (0: the first translation that has
    // it); the output is emptied first. 1 when found.
    int GetValue(const char* name, unsigned long translation, CString* value) const;
    int GetValue(const char* name, unsigned long translation, CString& value) const {
        return GetValue(name, translation, &value);
    }

private:
    CString m_strPath;
    std::unique_ptr<unsigned char[]> m_pBlock;
    const platform::win::DWORD* m_pTranslations = nullptr;
    int m_nTranslations = 0;
};
