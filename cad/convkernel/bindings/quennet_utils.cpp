#include "cad/convkernel/bindings/quennet_utils.h"

#include "cad/convkernel/base/zucv_consts.h"
#include "platform/ui/message_box.h"

namespace dynlib = platform::win::dynlib;

CQuennetUtils::CQuennetUtils() {
    if (!m_library.Load("Common Files/Bin/", "QuennetUtils.dll")) {
        platform::ui::ShowMessageBox(ZuCvString(16000), "", platform::ui::MB_OK);
        return;
    }
    m_pLock = m_library.Find<decltype(m_pLock)>("LockQuennetTollary");
    m_pUnLock = m_library.Find<decltype(m_pUnLock)>("UnLockQuennetTollary");
    m_pInstalled = m_library.Find<decltype(m_pInstalled)>("GetQuennetInstalled");
}

int CQuennetUtils::LockQuennetTollary(const char* dataName, const char* programName, const char* purpose) {
    if (m_pLock == nullptr) return 0;
    dynlib::FloatingPointGuard guard;
    return m_pLock(dataName, programName, purpose) != 0 ? 1 : 0;
}

int CQuennetUtils::UnLockQuennetTollary(const char* dataName, const char* programName) {
    if (m_pUnLock == nullptr) return 0;
    dynlib::FloatingPointGuard guard;
    return m_pUnLock(dataName, programName) != 0 ? 1 : 0;
}

int CQuennetUtils::GetQuennetInstalled() {
    if (m_pInstalled == nullptr) return 0;
    dynlib::FloatingPointGuard guard;
    return m_pInstalled() != 0 ? 1 : 0;
}
