/*
 * Keeps one process-wide pointer to a table of drawing calls, null until set.
 */
#include "cad/kernel/dtb/qo_dtb_view_calls.h"

#include <atomic>

namespace {

std::atomic<const DtbViewCalls*> g_calls{nullptr};

}  // namespace

void SetDtbViewCalls(const DtbViewCalls* calls) {
    g_calls.store(calls);
}

const DtbViewCalls* GetDtbViewCalls() {
    return g_calls.load();
}
