// The loop search database after a free start point: the first real element replaces the
// point, joined to it by a straight connecting line.
#include <cmath>

#include "cad/kernel/search/qo_sch_loop_dtb.h"
#include "cad/kernel/search/qo_sch_loop_dtb_internal.h"

int CQoSchLoopDtb::CheckPoint(const DPoint& pick, CQoDtbRecord* k, int& step) {
    DPoint s{};
    m_recCur.GetDtPoint(&s);
    DPoint p = pick;
    const int r = ExtendPointToElem(&s, &p, k);
    if (r != 0) return r;
    // Stepping back past the point empties the database, which would forget the start.
    const int pointStart = m_bPointStart;
    ElemBack(1, 1);
    m_bPointStart = pointStart;
    if ((m_dwCondition & kNoLineFromPoint) != 0) return 0;
    DPoint ks{};
    // A full circle or ellipse has no tips: it starts at the foot it was cut at.
    if (!cad::search::loop_dtb::StartOf(*k, &ks)) ks = s;
    CQoDtbRecord line;
    const DtLine l{s, ks};
    line.SetDtLine(&l);
    const LinAttr attr{};
    line.SetLineAttr(&attr);
    // A point lying on K (the area search starts on its element) needs no line: K then
    // opens the undo step itself.
    if (SetCurRecord(&line, step) == 0) step = 0;
    m_bPointStart = 0;
    return 0;
}

int CQoSchLoopDtb::ResetFirstAndCurRecord() {
    m_bPointStart = 0;
    Pack();
    const int n = static_cast<int>(GetCount());
    m_recFirst.Clear();
    m_recCur.Clear();
    m_nFirstDtbNo = m_nCurDtbNo = -1;
    m_nFirstElemNo = m_nCurElemNo = 0;
    m_nLastRecNo = n;
    if (n <= 0) return 0;
    if (Read(1, &m_recFirst, nullptr, &m_nFirstDtbNo, &m_nFirstElemNo, nullptr) < 0) return 0;
    m_recFirst.SetElemNo(1);
    m_recFirst.GetTipPoint(&m_ptLoopFirst, nullptr);
    if (Read(n, &m_recCur, nullptr, &m_nCurDtbNo, &m_nCurElemNo, nullptr) < 0) return 0;
    m_recCur.SetElemNo(static_cast<std::uint32_t>(n));
    // A single element is both; the first copy is kept only from the second one on.
    if (n == 1) m_recFirst.Clear();
    return 1;
}
