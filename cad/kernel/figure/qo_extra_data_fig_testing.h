// For tests and fuzz targets: a figure with only an extra-data controller, for the tables
// that keep blocks there.
#pragma once

#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/figure/qo_fig.h"

namespace qo_table_testing {

class ExtraDataFig : public CQoFig {
public:
    ExtraDataFig() : CQoFig(NoControllers{}, DefaultFigServices()) {
        m_pExtraDataCtrl = &extra;
        extra.SetFig(this);
    }
    ~ExtraDataFig() { m_pExtraDataCtrl = nullptr; }
    CQoExtraDataCtrl extra;
};

}  // namespace qo_table_testing
