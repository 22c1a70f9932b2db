#include "cad/kernel/calc/transforms.h"

#include "cad/kernel/calc/points.h"

extern "C" {

void qoPrllDtPoint(const DPoint* ofs, DPoint* p) noexcept {
    p->x += ofs->x;
    p->y += ofs->y;
}

void qoPrllDtLine(const DPoint* ofs, DtLine* l) noexcept {
    qoPrllDtPoint(ofs, &l->Start);
    qoPrllDtPoint(ofs, &l->End);
}

DPoint* qoRoteDtPoint(const DPoint* centre, double angle, DPoint* p) noexcept {
    qoCalRotatePoint(centre, p, p, angle);
    return p;
}

void qoRoteDtLine(const DPoint* centre, double angle, DtLine* l) noexcept {
    qoRoteDtPoint(centre, angle, &l->Start);
    qoRoteDtPoint(centre, angle, &l->End);
}

void qoZoomDtPoint(const DPoint* base, const DPoint* factors, DPoint* p) noexcept {
    if (base == nullptr) {
        p->x *= factors->x;
        p->y *= factors->y;
        return;
    }
    p->x = base->x + factors->x * (p->x - base->x);
    p->y = base->y + factors->y * (p->y - base->y);
}

void qoZoomDtLine(const DPoint* base, const DPoint* factors, DtLine* l) noexcept {
    qoZoomDtPoint(base, factors, &l->Start);
    qoZoomDtPoint(base, factors, &l->End);
}

void qoMirrDtPoint(const DtLine* axis, DPoint* p) noexcept {
    qoCalVmpnt(axis, p, p);
}

void qoMirrDtLine(const DtLine* axis, DtLine* l) noexcept {
    qoMirrDtPoint(axis, &l->Start);
    qoMirrDtPoint(axis, &l->End);
}

}  // extern "C"
