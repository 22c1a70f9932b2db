// Loading survey points from a drawing: points of the point entity process, which carry
// their height, and texts that read as a height in metres.
#include <cstdio>
#include <cstring>

#include "cad/convkernel/base/text_conv.h"
#include "cad/convkernel/model/zucv_part_text_ctrl.h"
#include "cad/convkernel/terrain/zucv_delaunay.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/util/num_string.h"

namespace {

// Fills the surface's point list from drawing records. LoopRead empties the old points and walks
// the records of one table, with this struct carrying the surface, the figure and the type mask to
// the callback. The callback drops types outside the mask and hands the rest to AddSurveyRecord,
// which extracts a height and applies the layer, zero and range filters before adding a point.
struct ReadContext {
    CZuCvDtDelaunay* surface;
    CQoFig* fig;
    std::uint32_t mask;
};

}  // namespace

int CZuCvDtDelaunay::LoopRead(CQoFig* fig, int dtbNo, std::uint32_t flags, std::uint32_t etypeMask) {
    // Clearing comes before the argument checks, so a call that returns -1 also leaves the surface
    // without points.
    m_aryPoints.RemoveAll();
    m_aryVirtualPoints.RemoveAll();
    if (fig == nullptr || fig->GetDtbCtrl() == nullptr) return -1;
    ReadContext context{this, fig, etypeMask};
    return fig->GetDtbCtrl()->LoopRead(
        dtbNo, flags,
        [](std::uint32_t, CQoDtbRecord* record, long data) -> int {
            auto* c = reinterpret_cast<ReadContext*>(data);
            if (c == nullptr || c->surface == nullptr || record == nullptr) return -1;
            if ((static_cast<std::uint32_t>(record->GetEtype()) & c->mask) == 0) return 0;
            c->surface->AddSurveyRecord(*record, c->fig);
            return 0;
        },
        reinterpret_cast<long>(&context), 1);
}

void CZuCvDtDelaunay::AddSurveyRecord(const CQoDtbRecord& record, CQoFig* fig) {
    double height = 0.0;
    DPoint at{0.0, 0.0};
    if (record.IsPointType()) {
        std::uint32_t size = 0;
        const void* data = record.GetExAttr("CZuCvPointEntityProc", &size);
        // The height is a double at byte 16, so at least 16 + 8 = 24 bytes are needed.
        if (data == nullptr || size < 24) return;
        std::memcpy(&height, static_cast<const char*>(data) + 16, sizeof height);
        const CQoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
        if (layers != nullptr) {
            const CQoLayer* layer = layers->GetLayer(record.GetLayNo());
            // A layer that is not enabled still counts if it is active.
            if ((layer == nullptr || !layer->IsEnabled()) && !layers->IsActive(record.GetLayNo())) return;
        }
        if (m_nZeroFilter && ZERO(height)) return;
        record.GetDtPoint(&at);
    } else if (record.IsCharType()) {
        CZuCvPartTextCtrl text;
        text.SetRecord(record, 2);
        CQoNumString number(3, -1, 0);
        if (!text.GetNumString(DPoint{0.0, 0.0}, number)) return;
        CString whole;
        record.GetDtCharString(whole);
        // The number must be the whole text: "12.3m" contains one but is dropped.
        if (whole.CompareNoCase(number) != 0) return;
        const double metres = CQoNumString(ConvNumStrToHarfWidth(number)).GetDouble();
        if (m_nZeroFilter && ZERO(metres)) return;
        // Texts are scaled by 1000, so "1.5" becomes 1500, while point heights are taken as
        // stored.
        height = metres * 1000.0;
        record.GetDtPoint(&at);
    } else {
        return;
    }
    // NaN means that no bound is set. Heights equal to a bound are kept.
    if (!std::isnan(m_dHeightMin) && ZEROSM(height - m_dHeightMin)) return;
    if (!std::isnan(m_dHeightMax) && ZEROGR(height - m_dHeightMax)) return;
    m_aryPoints.Add(DPoint3D{at.x, at.y, height});
}
