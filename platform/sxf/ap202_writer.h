// AP202 mode's writer: each table entry, assembly and feature becomes its graph of
// ISO 10303-202 instances in the data section of a P21 file (README.md gives the mapping
// kind by kind). Instances are numbered 10, 20, ... in writing order; an assembly's own
// instances follow its members, and the layer assignments come last, when their members
// are known.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/sxf/item_types.h"

namespace platform::sxf {

class Ap202Writer {
public:
    using Sink = std::function<void(std::string_view)>;
    explicit Ap202Writer(Sink sink);
    ~Ap202Writer();

    // The units and the representation context, first in the data section.
    void Begin();
    // A table entry with the code it took. False with `error` when it cannot be written.
    bool Table(int table, const void* entry, int code, std::string& error);
    // Starts an assembly (its own instances are written when the next one starts or at End).
    bool Assembly(int kind, const void* data, int id, std::string& error);
    // A feature of the assembly started last: its root instance, or 0 with `error`.
    std::int64_t Feature(Item item, const void* data, std::string& error);
    // The last assembly and the layer assignments.
    void End();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform::sxf
