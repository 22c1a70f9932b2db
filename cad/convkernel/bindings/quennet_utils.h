// CQuennetUtils: the family CAD program's utility library "Common Files/Bin/
// QuennetUtils.dll", through which the converter kernel locks that program's
// construction data while it writes into it. Made on the stack around one use; each
// object frees the library it loaded. Without the library (a message box says so once,
// at construction) or an export, every operation gives 0.
#pragma once

#include <cstdint>

#include "cad/convkernel/bindings/outside_library.h"

class CQuennetUtils {
public:
    CQuennetUtils();
    CQuennetUtils(const CQuennetUtils&) = delete;
    CQuennetUtils& operator=(const CQuennetUtils&) = delete;

    // 1 when the data are locked for the program.
    int LockQuennetTollary(const char* dataName, const char* programName, const char* purpose);
    int UnLockQuennetTollary(const char* dataName, const char* programName);
    int GetQuennetInstalled();

private:
    CZuOutsideLibrary m_library;
    std::uint8_t (*m_pLock)(const char*, const char*, const char*) = nullptr;
    std::uint8_t (*m_pUnLock)(const char*, const char*) = nullptr;
    std::uint8_t (*m_pInstalled)() = nullptr;
};
