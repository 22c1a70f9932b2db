// For the tests of the imports through outside libraries: a progress object that keeps
// the log, and a count of a figure's live records.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/converters/front/import_work.h"
#include "cad/kernel/geom/sync_ui.h"
#include "platform/win/sync/named_mutex.h"

namespace import_testing {

class LogLines : public CQoSyncUI {
public:
    int IsCancel() override { return 0; }
    void OutputLog(int kind, const char* text) override { lines.emplace_back(kind, text); }
    std::string First() const { return lines.empty() ? std::string() : lines.front().second; }
    std::vector<std::pair<int, std::string>> lines;
};

// The live records of every database, of the element type only when it is given.
inline int CountRecords(CQoFig& fig, int etype = -1) {
    struct Count {
        int etype;
        int n = 0;
    } count{etype};
    fig.GetDtbCtrl()->DtbLoopRead(
        0x2207, 0x400,
        [](std::uint32_t, CQoDtbRecord* rec, long data) {
            auto* c = reinterpret_cast<Count*>(data);
            if (c->etype < 0 || rec->GetEtype() == c->etype) ++c->n;
            return 0;
        },
        reinterpret_cast<long>(&count));
    return count.n;
}

// Holds a converter's load lock as another program would, while loads wait 20 ms at most.
class HeldLoadLock {
public:
    explicit HeldLoadLock(const char* name) : mutex(platform::win::sync::CreateMutexA(name)) {
        // Another test program may be loading: its lock is waited for.
        owned = platform::win::sync::WaitForSingleObject(mutex, 10000) == platform::win::sync::kWaitObject0;
        limit = TrevaneLoadLock::SetWaitLimit(20);
    }
    ~HeldLoadLock() {
        TrevaneLoadLock::SetWaitLimit(limit);
        if (owned) platform::win::sync::ReleaseMutex(mutex);
        platform::win::sync::CloseHandle(mutex);
    }
    HeldLoadLock(const HeldLoadLock&) = delete;
    HeldLoadLock& operator=(const HeldLoadLock&) = delete;
    bool IsOwned() const { return owned; }

private:
    platform::win::sync::MutexHandle mutex;
    bool owned = false;
    std::uint32_t limit = 0;
};

inline const char kLockTimeoutMessage[] = "他のプログラムの読み込みが終わらないため、読み込みを中止しました。";

}  // namespace import_testing
