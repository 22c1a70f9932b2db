// The linear serial record's reading, queries and the prefix lists it shares with the
// angular and arc-length serial records.
#include <memory>

#include "cad/converters/records/zucv_dim_rec.h"
#include "cad/converters/records/zucv_dim_rule.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "platform/mfc/array.h"

namespace carrowby {

// The tip scales of the first tip-arrow part of every span: both zero until a span gives
// them; an end on which two spans differ becomes -1.
void DeriveTipScales(CQoDimension* dim, double* start, double* end) {
    double s = 0.0;
    double e = 0.0;
    bool mixedStart = false;
    bool mixedEnd = false;
    const CZuCvDimElemRule* rule = GetZuCvDimElemRule();
    for (POSITION pos = dim->GetEntHeadPosition(); pos != nullptr;) {
        auto* child = dynamic_cast<CQoDimension*>(dim->GetEntNext(pos));
        if (child == nullptr) continue;
        for (int row = 0; row < rule->GetDimLineFlagCount(); ++row) {
            auto* tip = dynamic_cast<CQoDimTipArrow*>(rule->FindZuCvDimLine(child, row));
            if (tip == nullptr) continue;
            const double ts = tip->GetScaleTips();
            const double te = tip->GetScaleTipe();
            if (ZERO(s) && ZERO(e)) {
                s = ts;
                e = te;
            } else {
                if (!mixedStart && !ZERO(ts - s)) {
                    mixedStart = true;
                    s = -1.0;
                }
                if (!mixedEnd && !ZERO(te - e)) {
                    mixedEnd = true;
                    e = -1.0;
                }
            }
            break;
        }
    }
    *start = s;
    *end = e;
}

}  // namespace carrowby

int CZuCvDimLSerialRec::ZuCvRead(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) {
    const int result = Read(ctrl, dtbNo, elemNo);
    if (result < 0) return result;
    carrowby::DeriveTipScales(this, &ScaleTips, &ScaleTipe);
    return result;
}

int CZuCvDimASerialRec::ZuCvRead(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) {
    const int result = Read(ctrl, dtbNo, elemNo);
    if (result < 0) return result;
    carrowby::DeriveTipScales(this, &ScaleTips, &ScaleTipe);
    return result;
}

int CZuCvDimLSerialRec::HasExtLine(CQoDimension* dim) {
    if (dim == nullptr) return 0;
    for (POSITION pos = dim->GetEntHeadPosition(); pos != nullptr;) {
        auto* child = dynamic_cast<CQoDimension*>(dim->GetEntNext(pos));
        if (child != nullptr && child->GetEntHead(0x8, 0) != nullptr) return 1;
    }
    return 0;
}

void CZuCvDimLSerialRec::GetPrefixs(CQoDimension* dim, CStringArray& values, CStringArray& prefixes,
                                    CStringArray& suffixes) {
    if (dim == nullptr) return;
    for (POSITION pos = dim->GetEntHeadPosition(); pos != nullptr;) {
        auto* child = dynamic_cast<CQoDimension*>(dim->GetEntNext(pos));
        auto* text = child != nullptr ? dynamic_cast<CQoDimText*>(child->GetEntHead(0x2, 3)) : nullptr;
        if (text == nullptr) continue;
        values.Add(text->GetDimString(1));
        prefixes.Add(text->GetPrefix());
        suffixes.Add(text->GetSuffix());
    }
}

void CZuCvDimLSerialRec::SetPrefixs(CQoDimension* dim, const CStringArray& values, const CStringArray& prefixes,
                                    const CStringArray& suffixes) {
    if (dim == nullptr) return;
    INT_PTR n = 0;
    for (POSITION pos = dim->GetEntHeadPosition(); pos != nullptr;) {
        auto* child = dynamic_cast<CQoDimension*>(dim->GetEntNext(pos));
        auto* text = child != nullptr ? dynamic_cast<CQoDimText*>(child->GetEntHead(0x2, 3)) : nullptr;
        if (text == nullptr) continue;
        if (n >= values.GetSize() || n >= prefixes.GetSize() || n >= suffixes.GetSize()) return;
        text->ModifyDimString(values[n], prefixes[n], suffixes[n]);
        ++n;
    }
}
