#include "cad/kernel/search/qo_sch_area.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/search/qo_sch_loop_dtb.h"
#include "platform/win/system/input_state.h"

VT_IMPLEMENT_DYNCREATE(CQoSchArea, CQoFigObject)

CQoSchArea::CQoSchArea()
    : m_pSchDtb(std::make_unique<CQoWorkDtb>(kSchDtbOrder, kSchDtbColor, kSchDtbCondition)) {}

CQoSchArea::~CQoSchArea() {
    if (m_pSchDtb != nullptr) m_pSchDtb->Close();
}

void CQoSchArea::SetSchDtbAttr(CQoWorkDtb* dtb) {
    if (dtb == nullptr) return;
    dtb->SetOrder(kSchDtbOrder);
    dtb->SetColorNo(kSchDtbColor);
    dtb->SetCondition(kSchDtbCondition);
}

void CQoSchArea::SetFig(FigHost* host) {
    CQoFig* fig = host != nullptr ? host->GetFigure() : nullptr;
    if (fig == GetFig()) return;
    m_pSchDtb->Close();
    CQoFigObject::SetFig(fig);
    if (fig != nullptr) m_pSchDtb->Open(fig);
}

int CQoSchArea::FigClose(CQoFig* fig) {
    if (fig == nullptr || fig != GetFig()) return 0;
    m_pSchDtb->FigClose(fig);
    if (m_pLoopDtb != nullptr) m_pLoopDtb->FigClose(fig);
    CQoFigObject::FigClose(fig);
    return 1;
}

int CQoSchArea::SetSch(CQoSch* sch) {
    if (sch == nullptr) return 0;
    if (m_pSch != nullptr && sch->GetFig() != GetFig()) Reset();
    SetFig(sch->GetFig());
    m_pSch = sch;
    return 1;
}

int CQoSchArea::Reset() {
    m_pSchDtb->Close();
    if (GetFig() != nullptr) m_pSchDtb->Open(GetFig());
    if (m_pLoopDtb != nullptr) m_pLoopDtb->Reset();
    return 1;
}

int CQoSchArea::Sleep() {
    m_pSchDtb->Sleep();
    if (m_pLoopDtb != nullptr) m_pLoopDtb->Sleep();
    return 1;
}

int CQoSchArea::Resume() {
    m_pSchDtb->Resume();
    if (m_pLoopDtb != nullptr) m_pLoopDtb->Resume();
    return 1;
}

double CQoSchArea::GetErrDist() const { return m_pLoopDtb != nullptr ? m_pLoopDtb->GetErrDist() : 0.0; }

void CQoSchArea::SetErrDist(double d) {
    if (m_pLoopDtb != nullptr) m_pLoopDtb->SetErrDist(d);
}

int CQoSchArea::IsZERO(double x) const { return std::fabs(x) < GetErrDist() ? 1 : 0; }

std::unique_ptr<CQoWorkDtb> CQoSchArea::ExchangeSchDtb(std::unique_ptr<CQoWorkDtb> dtb) {
    if (dtb == nullptr) return nullptr;
    std::swap(m_pSchDtb, dtb);
    return dtb;
}

int CQoSchArea::SetTarget(CQoFig* fig, int) {
    if (fig == GetFig()) {
        m_pSchDtb->RemoveAll();
    } else {
        m_pSchDtb->Close();
    }
    if (fig == nullptr) return 0;
    SetFig(fig);
    if (GetFig() != nullptr && m_pSchDtb->GetDtb() == nullptr) m_pSchDtb->Open(GetFig());
    if (m_pLoopDtb != nullptr) m_pLoopDtb->Reset();
    return 1;
}

int CQoSchArea::EscapePressed() const {
    return (platform::win::GetAsyncKeyState(platform::win::VK_ESCAPE) & 0x8000) != 0 ? 1 : 0;
}

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

double AngleTo(const DPoint& from, const DPoint& to) { return std::atan2(to.y - from.y, to.x - from.x) / kDegree; }

bool Near(const DPoint& a, const DPoint& b, double e) { return std::fabs(a.x - b.x) < e && std::fabs(a.y - b.y) < e; }

}  // namespace

void CQoSchArea::LeavingDirection(const CQoDtbRecord& rec, const DPoint& hit, double errDist, double* dir,
                                  double* curvature) {
    *dir = 0.0;
    *curvature = 0.0;
    if (rec.IsLineType() != 0) {
        DtLine l{};
        rec.GetDtLine(&l);
        if (ZEROGR(l.Start.y - hit.y)) {
            *dir = AngleTo(hit, l.Start);
        } else if (ZEROGR(l.End.y - hit.y)) {
            *dir = AngleTo(hit, l.End);
        }
        return;
    }
    if (rec.IsArcType() == 0) return;
    const DtArc& a = *rec.GetDtArc();
    const bool cw = (a.Condition & kDtClockwise) != 0;
    if (!ZERO(a.R)) *curvature = -1.0 / (cw ? a.R : -a.R);
    if (ZERO(a.R)) {
        *dir = -90.0;
        return;
    }
    if ((a.Condition & kDtFull) != 0) {
        if (ZERO(hit.x - a.Center.x)) return;
        *dir = AngleTo(a.Center, hit) + (a.Center.x <= hit.x ? 90.0 : -90.0);
        return;
    }
    DPoint s{}, e{};
    rec.GetTipPoint(&s, &e);
    if (Near(s, hit, errDist)) {
        *dir = a.As + (cw ? -90.0 : 90.0);
    } else if (Near(e, hit, errDist)) {
        *dir = a.Ae + (cw ? 90.0 : -90.0);
    }
}

namespace {

// The element heads downwards from its start: the search then restarts from half its height.
bool HeadsDown(const CQoDtbRecord& rec, double errDist, double* halfY) {
    DRect r{{1, 0}, {-1, 0}};
    if (rec.IsLineType() != 0) {
        DtLine l{};
        rec.GetDtLine(&l);
        if (!(l.Start.y - l.End.y > errDist)) return false;
        *halfY = (l.Start.y + l.End.y) / 2.0;
        return true;
    }
    double tangent = 0.0, radius = 0.0;
    if (rec.IsArcType() != 0) {
        const DtArc& a = *rec.GetDtArc();
        tangent = a.As + ((a.Condition & kDtClockwise) != 0 ? -90.0 : 90.0);
        radius = a.R;
    } else if (rec.IsEllipseType() != 0) {
        StLine t{};
        if (rec.GetTipTangentLine(&t, nullptr) == 0) return false;
        tangent = t.Angle;
        radius = rec.GetDtEllipse()->Rl;
    } else {
        return false;
    }
    if (qoCalAngleCorrect(0.0, 180.0, radius, &tangent) != 0) return false;
    CQoDtbRecord work(rec);
    if (work.GetMaxRect(&r, 0, 0, nullptr, nullptr) == 0) return false;
    *halfY = (r.Min.y + r.Max.y) / 2.0;
    return true;
}

}  // namespace

int CQoSchArea::AreaSch(int layer, const DPoint& point, int mode) {
    if (m_pSch == nullptr || m_pLoopDtb == nullptr || GetFig() == nullptr || m_pSchDtb->GetDtb() == nullptr) {
        return -5;
    }
    CQoSch& sch = *m_pSch;
    const std::uint32_t schDtbCondition = m_pSchDtb->GetCondition();
    const std::uint32_t loopCondition = m_pLoopDtb->GetCondition();
    CQoFig* schFig = sch.GetFig();
    const int schDtbNo = sch.GetDtbNo();
    std::uint32_t cmdType = 0, schMode = 0;
    sch.GetMode(&cmdType, &schMode);
    m_pSchDtb->SetCondition(0);
    m_pLoopDtb->SetCondition(loopCondition & ~CQoSchLoopDtb::kOpenOutline);

    int restartMode = mode;
    double restartY = point.y;
    const int result = TryCandidates(layer, point, mode, restartMode, restartY);

    m_pSchDtb->SetCondition(schDtbCondition);
    m_pLoopDtb->SetCondition(loopCondition);
    sch.SetFig(schFig);
    sch.SetDtbNo(schDtbNo);
    sch.SetMode(cmdType, schMode);
    if (restartMode != mode) return AreaSch(layer, DPoint{point.x, restartY}, restartMode);
    return result;
}

int CQoSchArea::TryCandidates(int layer, const DPoint& point, int mode, int& restartMode, double& restartY) {
    CQoSch& sch = *m_pSch;
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    const int schDtbNo = m_pSchDtb->GetDtbNo();
    const double errDist = GetErrDist();
    PrepareSch(&sch, GetFig(), schDtbNo);
    const StLine ray{point, 0.0};
    sch.SchElem(layer, &ray, errDist);
    sch.SortSchElemDist();

    std::vector<SchElem> hits(sch.GetDataSchElem());
    // Of the hits met first, the one whose way up lies most to the left goes first.
    if (hits.size() > 1) {
        auto directionOf = [&](const SchElem& h, double* dir, double* k) {
            CQoDtbRecord rec;
            *dir = *k = 0.0;
            if (ctrl == nullptr || ctrl->Read(schDtbNo, h.ElemNo, &rec) < 0) return;
            LeavingDirection(rec, DPoint{point.x + h.Dist, point.y}, errDist, dir, k);
        };
        double firstDir = 0.0, firstK = 0.0;
        directionOf(hits[0], &firstDir, &firstK);
        for (std::size_t i = 1; i < hits.size() && ZERO(hits[i].Dist - hits[0].Dist); ++i) {
            double dir = 0.0, k = 0.0;
            directionOf(hits[i], &dir, &k);
            const double turn = qoCaAngleSub(firstDir, dir);
            if ((!ZEROANGLE(turn, 0.0) && turn > 0) || (ZEROANGLE(turn, 0.0) && k > firstK)) {
                std::swap(hits[0], hits[i]);
                firstDir = dir;
                firstK = k;
            }
        }
    }

    int result = -5;
    bool stopped = false;
    for (std::size_t c = 0; c < hits.size(); ++c) {
        const SchElem hit = hits[c];
        m_pLoopDtb->Reset();
        CQoDtbRecord rec;
        if (ctrl == nullptr || ctrl->Read(schDtbNo, hit.ElemNo, &rec) < 0 || rec.IsDelete() != 0) continue;
        const DPoint at{point.x + hit.Dist, point.y};
        m_pLoopDtb->StartPointAdd(static_cast<int>(rec.GetLayNo()), at);
        DPoint pick{at.x, at.y + 2.0 * errDist};
        if (rec.IsEllipseType() != 0) {
            std::vector<DPoint> xs;
            const StLine across{pick, 0.0};
            rec.GetCrossPoint(&across, xs);
            if (!xs.empty()) {
                auto nearer = [&](const DPoint& a, const DPoint& b) {
                    return std::fabs(a.x - pick.x) < std::fabs(b.x - pick.x);
                };
                pick = *std::min_element(xs.begin(), xs.end(), nearer);
            }
        }
        int r = m_pLoopDtb->ElemAdd(pick, &rec, 1);
        if (r == 0) {
            double half = 0.0;
            const CQoDtbRecord* first = m_pLoopDtb->RefCurRecord();
            if (mode == 1 && first != nullptr && HeadsDown(*first, errDist, &half)) {
                m_pLoopDtb->Reset();
                restartMode = 2;
                restartY = half;
                return -5;
            }
            r = AutoGoRoundLeft(1);
            if (r == -5) {
                DPoint first{}, last{};
                const CQoDtbRecord* cur = m_pLoopDtb->RefCurRecord();
                // A full circle or ellipse has no tips: taken whole it is closed already.
                const bool whole = m_pLoopDtb->GetCount() == 1 && cur != nullptr && cur->GetTipPoint(&first, &last) == 0;
                if (whole || (m_pLoopDtb->GetLoopCurTipPoint(&first, &last) != 0 && Near(first, last, errDist))) {
                    r = 2;
                } else {
                    if (cur != nullptr) ElemDeleteSchDtb(*cur, nullptr, nullptr, nullptr, 1);
                    result = r;
                    continue;
                }
            }
        }
        result = r;
        if (r == 3) {
            stopped = true;
            break;
        }
        if (r != 2) continue;
        AreaSchFixedCheck();
        DPoint p = point;
        if (mode != 0 || m_pLoopDtb->IsInSide(&p) != 0) {
            stopped = true;
            break;
        }
        // The loop lies beside the point: what lies inside it cannot lead around the point.
        auto belongs = [&](const SchElem& h) {
            return m_pLoopDtb->LoopFindElemNoCheck(schDtbNo, static_cast<int>(h.ElemNo)) != 0;
        };
        std::size_t again = c + 1;
        while (again < hits.size() && !belongs(hits[again])) ++again;
        if (again < hits.size()) {
            const double d0 = hits[c].Dist, d1 = hits[again].Dist;
            std::vector<SchElem> kept(hits.begin(), hits.begin() + static_cast<long>(c) + 1);
            for (std::size_t j = c + 1; j < again; ++j) {
                if (ZERO(hits[j].Dist - d0) || ZERO(hits[j].Dist - d1)) kept.push_back(hits[j]);
            }
            std::size_t after = again;
            while (after < hits.size() && belongs(hits[after])) ++after;
            kept.insert(kept.end(), hits.begin() + static_cast<long>(after), hits.end());
            hits.swap(kept);
        }
        result = -5;
    }
    if (result == 2 && stopped) {
        AreaSchFixedLink();
    } else {
        m_pLoopDtb->Reset();
    }
    return stopped ? result : -5;
}
