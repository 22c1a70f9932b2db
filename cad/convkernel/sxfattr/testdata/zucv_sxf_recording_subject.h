// For tests: an event subject that records the event numbers it receives.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/convkernel/base/mvc_observer.h"

class RecordingSubject : public CMVCEventSubject {
public:
    std::vector<std::uint32_t> events;

protected:
    int OnZuCvSubjectEvent(std::uint32_t code, std::int32_t) override {
        events.push_back(code);
        return 1;
    }
};
