// CQoAreaElemArray: the boundary of an area as an element array, with a flag telling
// whether the boundary is shown, an 8-byte value kept for its owner, and, when the chain
// does not close by itself, the closing line from its end back to its start (owned; not
// archived).
//
// Archived as the tag "@QoAreaElemArray@", version 1 (u32), the visible flag (u32), the 8
// stored bytes, then the element array's own record. Loading refuses another tag (bad
// index), a version other than 1 (bad schema) and a short file (end of file); the object
// is then to be discarded.
#pragma once

#include <cstdint>
#include <memory>

#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/geom/dt_line.h"

class CQoAreaElemArray : public CQoElemArray {
    VT_DECLARE_DYNCREATE(CQoAreaElemArray)

public:
    CQoAreaElemArray() = default;
    CQoAreaElemArray(const CQoAreaElemArray& o) : CQoElemArray() { *this = o; }
    CQoAreaElemArray& operator=(const CQoAreaElemArray& o);
    ~CQoAreaElemArray() override = default;

    void Serialize(CArchive& ar) override;

    int IsVisible() const { return m_nVisible; }
    // Refills the caches and closes the chain when its ends meet; otherwise keeps the line
    // from the last end to the first start. 0 for an empty area, else 1.
    int EndArea();
    // The closing line, null when the chain closes by itself.
    const CDtLine* GetCloseLine() const { return m_pCloseLine.get(); }

    std::int32_t m_nVisible = 0;
    std::uint32_t m_nValue[2] = {0, 0};

private:
    std::unique_ptr<CDtLine> m_pCloseLine;
};
