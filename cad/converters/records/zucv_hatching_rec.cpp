#include "cad/converters/records/zucv_hatching_rec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "cad/converters/records/zucv_rec_block.h"
#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/geom/dt_line.h"

namespace {

double Normalised(double angle) {
    angle = std::fmod(angle, 360.0);
    return angle < 0 ? angle + 360.0 : angle;
}

}  // namespace

// --- the parameter --------------------------------------------------------------------

int CZuCvDtHatchParam::SetAlphaPercent(int percent) {
    if (Type != CQoHatching::Fill || percent < 0 || percent > 100) return 0;
    Fill.Transparency = static_cast<std::uint8_t>(percent == 100 ? 255 : std::floor(2.55 * percent));
    return 1;
}

int CZuCvDtHatchParam::GetAlphaPercent() const {
    if (Type != CQoHatching::Fill) return 0;
    const double exact = Fill.Transparency / 2.55;
    double percent = std::floor(exact);
    if (ZEROGR(exact - percent)) percent += 1;
    return static_cast<int>(std::clamp(percent, 0.0, 100.0));
}

int CZuCvDtHatchParam::ZuCvMoveLook(const ArrangeParam* a, const ArrangeParam* b) {
    if (a == nullptr || b == nullptr || CZuCvProcCtrl::EqualArrangeParam(a, b)) return 1;
    if (Type == CQoHatching::Line2) {
        const int n = std::min(SxfLine.nLine, 4);
        for (int k = 0; k < n; ++k) {
            _HatchSxfAttr& f = SxfLine.Line[k];
            const double seen = CDtLine::ScaleAngle(f.Angle, a->Zoom, 0);
            const double angle = Normalised(CDtLine::ScaleAngle(seen + a->Angle - b->Angle, b->Zoom, 1));
            const double across = CDtLine::ScaleLength(f.Pitch, f.Angle + 90, a->Zoom, 0);
            f.Pitch = CDtLine::ScaleLength(across, angle + 90, b->Zoom, 1);
            const DPoint onPaper = GetScaleToLayoutPoint(f.Offset, a->Zoom, DPoint{0, 0}, a->Angle);
            f.Offset = GetLayoutToScalePoint(onPaper, b->Zoom, DPoint{0, 0}, b->Angle);
            f.Angle = angle;
        }
    } else if (Type == CQoHatching::Pattern) {
        const double turn = a->Angle - b->Angle;
        Pattern.Angle = Normalised(Pattern.Angle + turn);
        Pattern.Pitch[0].PitchAngle = Normalised(Pattern.Pitch[0].PitchAngle + turn);
        Pattern.Pitch[1].PitchAngle = Normalised(Pattern.Pitch[1].PitchAngle + turn);
        Pattern.Zoom.x = Pattern.Zoom.x * a->Zoom.x / b->Zoom.x;
        Pattern.Zoom.y = Pattern.Zoom.y * a->Zoom.y / b->Zoom.y;
    }
    return 1;
}

// --- the hatching record ----------------------------------------------------------------

int CZuCvHatchingRec::SetInitRecData(CQoDtbRecord* record) {
    if (record == nullptr) return 0;
    CZuCvRecord view = CZuCvRecord::View(*record);
    if (!view.InitZuCvBaseInfo() || !view.SetZuCvSubEntityProc(kZuCvHatchingSubEntityProc, nullptr, 0)) return 0;
    view.SetZuCvDataType(kZuCvHatchingDataType);
    return 1;
}

long CZuCvHatchingRec::ZuCvWrite(CQoDtbCtrl* ctrl, int dtbNo, std::uint32_t) {
    if (ctrl == nullptr) return -1;
    const long recNo = Build(ctrl, dtbNo, 1, 0);
    carrowby::MakeWrittenNodeConverter(ctrl, dtbNo, recNo, &SetInitRecData);
    return recNo;
}

int CZuCvHatchingRec::MakeNodeName(int kind, CString& name) {
    const char* tail = kind == Fill ? "Fill" : kind == Pattern ? "Pattern" : kind == Line2 ? "Line2" : nullptr;
    if (tail == nullptr) return 0;
    name = CString("BaseModule::Hatching::") + tail;
    return 1;
}

const DtElement* CZuCvHatchingRec::GetLoopElemPtr(int loop, int elem) const {
    const Tables t = GetTables();
    if (t.info == nullptr || loop < 0 || loop >= t.info->nLoop || elem < 0) return nullptr;
    int first = 0;
    for (int i = 0; i < loop; ++i) first += t.loops[i].nElem;
    return elem < t.loops[loop].nElem ? t.elems + first + elem : nullptr;
}

int CZuCvHatchingRec::CopyLoop(const CQoHatching* source, CQoHatching* target) {
    if (source == nullptr || target == nullptr || source->GetInfo() == nullptr || target->IsAttached()) return 0;
    target->RemoveLoop(-1, -1);
    const int loops = source->GetLoopCount(-1);
    for (int l = 0; l < loops; ++l) {
        for (int e = 0; e < source->GetLoopCount(l); ++e) {
            DtElement elem;
            if (source->GetLoopElem(l, e, &elem)) target->AddLoop(&elem, 1, -1, -1);
        }
        target->AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);  // the loop ends
        _HatchAttr attr{};
        unsigned option = 0;
        if (source->GetLoopAttr(l, &attr, &option)) target->SetLoopAttr(l, &attr, option);
    }
    return 1;
}

int CZuCvHatchingRec::MakeSxfLineParam(const _HatchParam& line, double scale, _HatchParam* sxf) {
    const _HatchLine& old = line.Line;
    const int pitches = std::clamp(old.nPitch, 0, 4), directions = std::clamp(old.nAngle, 0, 4);
    if (line.Type != Line || sxf == nullptr || pitches * directions > 4 || scale == 0) return 0;
    _HatchParam out{};
    out.Type = Line2;
    out.Option = 1;
    out.Layer = line.Layer;
    std::memcpy(reinterpret_cast<std::uint8_t*>(&out) + 55, reinterpret_cast<const std::uint8_t*>(&line) + 62, 16);
    double total = 0;
    for (int p = 0; p < pitches; ++p) total += old.Pitch[p];
    out.SxfLine.nLine = pitches * directions;
    int k = 0;
    for (int d = 0; d < directions; ++d) {
        double before = 0;
        for (int p = 0; p < pitches; ++p, ++k) {
            _HatchSxfAttr& f = out.SxfLine.Line[k];
            f.Attr = old.Attr;
            f.Angle = old.Angle[d];
            f.Pitch = total / scale;
            const double across = old.Angle[d] + 90;
            f.Offset = {cosd(across) * before / scale, sind(across) * before / scale};
            before += old.Pitch[p];
        }
    }
    *sxf = out;
    return 1;
}

int CZuCvHatchingRec::ConvertLineToSxfLine() {
    const _HatchInfo* info = GetInfo();
    CQoDtbRecord* rec = const_cast<CQoDtbRecord*>(pGetDtbRecord());
    if (info == nullptr || rec == nullptr || info->Param.Type != Line) return 0;
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    const int dtbNo = rec->GetDtbNo();
    if (ctrl == nullptr || dtbNo < 0) return 0;
    ArrangeParam place{};
    place.Zoom = {1, 1};
    CZuCvRecord::View(*rec).GetBaseArrangeParam(&place);
    const double s = place.Zoom.x != 0 ? place.Zoom.x : 1;
    const std::uint32_t oldNo = rec->GetElemNo();
    const std::uint32_t father = rec->GetLinkFather();
    const long previous = static_cast<long>(rec->GetLinkPrevious());

    _HatchParam sxf{};
    long newNo = -1;
    if (MakeSxfLineParam(info->Param, s, &sxf)) {
        CZuCvHatchingRec copy;
        if (!CopyLoop(this, &copy)) return 0;
        copy.SetParam(&sxf);
        newNo = copy.ZuCvWrite(ctrl, dtbNo, 1);
    } else {
        // Too many families for the SXF form: the hatching becomes its lines, with pitches
        // kept at 0.1 on paper at the least.
        _HatchParam line = info->Param;
        const int n = std::clamp(line.Line.nPitch, 0, 4);
        for (int p = 0; p < n; ++p) line.Line.Pitch[p] /= s;
        if (n > 0 && line.Line.Pitch[0] * s < 0.1) {
            const double k = (0.1 / s) / line.Line.Pitch[0];
            for (int p = 0; p < n; ++p) line.Line.Pitch[p] *= k;
        }
        CZuCvHatchingRec work;
        if (!CopyLoop(this, &work)) return 0;
        work.SetParam(&line);
        newNo = work.Resolve(ctrl, dtbNo, nullptr, 0);
        CQoDtbRecord node;
        if (newNo >= 0 && ctrl->Read(dtbNo, static_cast<std::uint32_t>(newNo), &node) >= 0) {
            CZuCvRecord view = CZuCvRecord::View(node);
            view.InitZuCvBaseInfo();
            view.SetSheetNo(carrowby::SheetNoOfDtb(ctrl, dtbNo));
            ctrl->Update(dtbNo, static_cast<std::uint32_t>(newNo), node);
        }
    }
    if (newNo < 0) return 0;
    if (father != 0) ctrl->InsertLink(dtbNo, father, previous, static_cast<std::uint32_t>(newNo));
    ctrl->Delete(dtbNo, oldNo);
    return 1;
}
