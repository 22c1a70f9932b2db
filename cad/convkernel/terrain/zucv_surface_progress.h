// Progress of the long surface operations, in percent, reported only while the display
// was opened and only when it grows.
#pragma once

#include "cad/kernel/geom/sync_ui.h"

namespace terrain_detail {

class Progress {
public:
    Progress(CQoSyncUI* sync, const char* title) : m_sync(sync) {
        if (m_sync != nullptr && m_sync->ShowProgress(title, 100) != 0 && m_sync->StepProgress(0) != 0) m_on = true;
    }
    void Step(long long done, long long total) {
        if (!m_on || total <= 0) return;
        const int p = static_cast<int>(done * 100 / total);
        if (p > m_last) {
            m_sync->StepProgress(p);
            m_last = p;
        }
    }

private:
    CQoSyncUI* m_sync;
    bool m_on = false;
    int m_last = 0;
};

}  // namespace terrain_detail
