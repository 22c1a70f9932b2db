// The process-wide drawing-standard manager: the standard master and the check manager.
// The converter kernel holds one as a static object, built while the library loads (the
// master reads the installed standards then) and destroyed when it unloads.
#pragma once

#include "cad/convkernel/stdcheck/zucv_std_check_manager.h"
#include "cad/convkernel/stdcheck/zucv_std_master.h"

class CZuCvStdManager {
public:
    // The first manager made becomes the process-wide one and loads the standards below
    // the install root.
    CZuCvStdManager();
    ~CZuCvStdManager();
    CZuCvStdManager(const CZuCvStdManager&) = delete;
    CZuCvStdManager& operator=(const CZuCvStdManager&) = delete;

    CZuCvStdMaster* GetStdMaster() { return &m_master; }
    CZuCvStdCheckManager* GetStdCheckManager() { return &m_check; }

private:
    CZuCvStdMaster m_master;
    CZuCvStdCheckManager m_check;
};

// The process-wide manager, made on first use: the library's install root is known only
// once the library is attached.
CZuCvStdManager* GetStdManager();
