#include "cad/kernel/search/qo_sch_loop.h"

#include <cstring>

#include "cad/kernel/dtb/dtb_record_object.h"

int CQoSchLoop::GetNodeInfoEx(const CQoDtbRecord* rec, int* dir, std::uint32_t* flags, DRect* rect,
                              double* length, double* area) {
    if (rec == nullptr) return 0;
    std::uint32_t size = 0;
    const void* data = rec->GetExAttr(kNodeInfoName, &size);
    // A damaged or foreign attribute shorter than the block is no loop node at all.
    if (data == nullptr || size < sizeof(SchLoopNodeInfo)) return 0;
    SchLoopNodeInfo info;
    std::memcpy(&info, data, sizeof info);
    if (dir != nullptr) *dir = info.Dir;
    if (flags != nullptr) *flags = info.Flags;
    if (rect != nullptr) *rect = info.Rect;
    if (length != nullptr) *length = info.Length;
    if (area != nullptr) *area = info.Area;
    return 1;
}

int CQoSchLoop::GetNodeInfo(const CQoDtbRecord* rec, int* dir, int* closed, DRect* rect, double* length) {
    std::uint32_t flags = 0;
    if (GetNodeInfoEx(rec, dir, &flags, rect, length, nullptr) == 0) return 0;
    if (closed != nullptr) *closed = (flags & kNodeClosed) != 0 ? 1 : 0;
    return 1;
}
