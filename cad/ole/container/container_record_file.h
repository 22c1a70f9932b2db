// The memory file that the "OLEContainer" record is built in. It starts with 16 KiB and
// grows by at least half of itself (in whole 16 KiB steps), so that a record of large
// embedded objects is copied a few times rather than once per 16 KiB; the bytes written
// are the same as with fixed steps.
#pragma once

#include <algorithm>
#include <cstddef>

#include "platform/mfc/file.h"

class CContainerRecordFile : public CMemFile {
public:
    static constexpr unsigned kGrowBytes = 16384;

    CContainerRecordFile() : CMemFile(kGrowBytes) {}
    // How many times the buffer was made larger.
    int GetGrowCount() const { return m_nGrowths; }

protected:
    void GrowFile(std::size_t newLength) override {
        if (newLength <= m_nBufferSize) return;
        std::size_t target = std::max<std::size_t>(newLength, m_nBufferSize + m_nBufferSize / 2);
        target = (target + kGrowBytes - 1) / kGrowBytes * kGrowBytes;
        CMemFile::GrowFile(target);
        ++m_nGrowths;
    }

private:
    int m_nGrowths = 0;
};
