// A test object that counts the live instances of itself, to see what a list frees.
#pragma once

#include "platform/vcl/rtl/object.h"

namespace platform::vcl {

class TCountedObject : public TObject {
public:
    explicit TCountedObject(int* alive) : alive_(alive) { ++*alive_; }
    ~TCountedObject() override { --*alive_; }

private:
    int* alive_;
};

}  // namespace platform::vcl
