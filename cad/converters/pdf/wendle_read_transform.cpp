// The matrices of the reader's graphics-state levels, from user space down to the
// figure's millimetres.
#include <cmath>

#include "cad/converters/pdf/wendle.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"

// Builds the stack of matrix levels that takes page coordinates to millimetres, and applies it to
// points. SetupPageTransform must run first for each page: it drops the old levels and pushes the
// scaled base matrix, the page rotation and an identity level. ConcatTopMatrix then changes the
// top level only, so the two below keep the page's own mapping.
void CQoWendle::SetupPageTransform(double userUnit, double angle) {
    m_GsStack.clear();
    m_TextState = _PDFTEXTSTATE{};
    std::array<double, 6> page;
    for (int i = 0; i < 6; ++i) page[i] = m_BaseMatrix[i] * userUnit;
    PushGsLevel(page, LinAttr{});
    LinAttr figure{};
    if (m_pReadFig != nullptr && m_pReadFig->GetFigInt() != nullptr) m_pReadFig->GetFigInt()->GetAttr(&figure);
    const double r = angle * M_PI / 180.0;
    PushGsLevel({std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0}, figure);
    PushGsLevel({1, 0, 0, 1, 0, 0}, figure);
}

void CQoWendle::PushGsLevel(const std::array<double, 6>& matrix, const LinAttr& saved) {
    m_GsStack.push_back({matrix, saved, m_TextState});
}

// Works in place; a null pointer or a count of zero or less changes nothing.
void CQoWendle::TransformPoints(int count, DPoint* points) const {
    if (points == nullptr || count <= 0) return;
    double m[6];
    GetCTM(m);
    for (int i = 0; i < count; ++i) {
        const DPoint p = points[i];
        points[i] = {m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]};
    }
}

void CQoWendle::ConcatTopMatrix(const double n[6]) {
    if (m_GsStack.empty()) PushGsLevel({1, 0, 0, 1, 0, 0}, m_LineAttr);
    std::array<double, 6>& o = m_GsStack.back().Matrix;
    // The new matrix maps through the operand first, then through the old one.
    const std::array<double, 6> r{n[0] * o[0] + n[1] * o[2],        n[0] * o[1] + n[1] * o[3],
                                  n[2] * o[0] + n[3] * o[2],        n[2] * o[1] + n[3] * o[3],
                                  n[4] * o[0] + n[5] * o[2] + o[4], n[4] * o[1] + n[5] * o[3] + o[5]};
    // Assigned only now, because the elements of r read several old values of o.
    o = r;
}
