// A database for tests of failing writes: it takes no new record once the room given to
// it is used up (room -1: no limit).
#pragma once

#include "cad/kernel/dtb/qo_dtb.h"

class CQoTestFullDtb : public CQoDtb {
public:
    using CQoDtb::CQoDtb;
    int SetRecord(std::uint32_t n, const DtbRecord* rec) override {
        if (room >= 0 && n > GetRecordCount() && room-- == 0) return 0;
        return CQoDtb::SetRecord(n, rec);
    }
    int room = -1;
};
