#include "cad/convkernel/stdcheck/zucv_std_manager.h"

#include "cad/convkernel/base/install_folders.h"

namespace {

CZuCvStdManager* g_manager = nullptr;

}  // namespace

CZuCvStdManager::CZuCvStdManager() {
    if (g_manager != nullptr) return;
    g_manager = this;
    m_master.LoadFromFile(GetCorlattPath());
}

CZuCvStdManager::~CZuCvStdManager() {
    if (g_manager == this) g_manager = nullptr;
}

CZuCvStdManager* GetStdManager() {
    // Made on first use: the library's install root is known only once it is attached.
    static CZuCvStdManager manager;
    return g_manager != nullptr ? g_manager : &manager;
}
