// CQoSchLoop: the fixed loop nodes of the loop tracing. A traced loop is stored as a node
// ("BaseModule::SchLoop") whose children are its elements and whose extended attribute
// "BaseModule::SchLoopNode" (56 bytes, below) holds its direction, flags, rectangle,
// length and area. The readers here take a node of any fixed-loop database.
#pragma once

#include <cstdint>

#include "cad/kernel/calc/records.h"

class CQoDtbRecord;

// The stored attribute of a loop node, byte for byte.
struct VT_PACKED SchLoopNodeInfo {
    std::int32_t Dir;
    std::uint32_t Flags;
    DRect Rect;
    double Length;
    double Area;
};
static_assert(sizeof(SchLoopNodeInfo) == 56);

class CQoSchLoop {
public:
    static constexpr const char* kNodeName = "BaseModule::SchLoop";
    static constexpr const char* kNodeInfoName = "BaseModule::SchLoopNode";
    // Flags: the loop is closed; its polylines were rebuilt when it was fixed.
    static constexpr std::uint32_t kNodeClosed = 0x40000;
    static constexpr std::uint32_t kNodePolyRebuilt = 0x80000;

    // Copies the node's fields into the outputs that are not null: 1, or 0 (outputs
    // untouched) when the record has no such attribute or a shorter one.
    static int GetNodeInfoEx(const CQoDtbRecord* rec, int* dir, std::uint32_t* flags, DRect* rect,
                             double* length, double* area);
    static int GetNodeInfoEx(const CQoDtbRecord* rec, int* dir, std::uint32_t* flags, DRect* rect,
                             double* length) {
        return GetNodeInfoEx(rec, dir, flags, rect, length, nullptr);
    }
    // As GetNodeInfoEx with closed = 1 when the closed flag is set, else 0.
    static int GetNodeInfo(const CQoDtbRecord* rec, int* dir, int* closed, DRect* rect, double* length);
};
