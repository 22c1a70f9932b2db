// Test helpers of the figure's stored tables: damaged copies of a good block.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/figure/qo_fig.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/archive_testing.h"

namespace qo_table_testing {

// A figure with only an extra-data controller, for the tables that keep blocks there.
class ExtraDataFig : public CQoFig {
public:
    ExtraDataFig() : CQoFig(NoControllers{}) {
        m_pExtraDataCtrl = &extra;
        extra.SetFig(this);
    }
    ~ExtraDataFig() { m_pExtraDataCtrl = nullptr; }
    CQoExtraDataCtrl extra;
};

struct Damage {
    std::size_t offset;
    int value;  // the byte put there, or < 0: the data cut here
    int cause;  // the archive exception expected
};

// Each damaged copy of good must fail with its cause. A damage past the block's head
// (offset at least headBytes) must also leave the table empty (count() 0); fresh() makes
// a table that holds something.
template <class Table, class Fresh, class Count>
void ExpectDamageFails(const platform::mfc::testing::Bytes& good,
                       std::initializer_list<Damage> damages, std::size_t headBytes, Fresh fresh,
                       Count count) {
    for (const Damage& d : damages) {
        platform::mfc::testing::Bytes bad = good;
        if (d.value < 0)
            bad.resize(d.offset);
        else
            bad[d.offset] = static_cast<std::uint8_t>(d.value);
        Table table;
        fresh(table);
        try {
            platform::mfc::testing::Load(bad, [&](CArchive& ar) { table.Serialize(ar); });
            ADD_FAILURE() << "no failure at " << d.offset;
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, d.cause) << d.offset;
        }
        if (d.offset >= headBytes) {
            EXPECT_EQ(count(table), 0) << d.offset;
        }
    }
}

}  // namespace qo_table_testing
