#include "cad/kernel/calc/binding.h"

#include <cmath>
#include <utility>

#include "cad/kernel/calc/points.h"

namespace {

bool Near(const DPoint& p, const DPoint& q, double tol) {
    return std::hypot(p.x - q.x, p.y - q.y) <= tol;
}

bool NearEach(const DPoint& p, const DPoint& q, double tol) {
    return std::fabs(p.x - q.x) <= tol && std::fabs(p.y - q.y) <= tol;
}

double Hypot(const DPoint& p, const DPoint& q) {
    return std::hypot(p.x - q.x, p.y - q.y);
}

// Within the other segment: the point's distances to both of its ends are at most its
// length.
bool Within(const DPoint& p, const DtLine& s) {
    const double len = Hypot(s.Start, s.End);
    return Hypot(p, s.Start) <= len && Hypot(p, s.End) <= len;
}

// Joins b at the end p of a (q its other end) where b's end `matched` meets p: moves
// `matched` onto p, or, when both ends of b meet p (b of about zero length), keeps the
// longest of the candidate spans. `other` is b's remaining end; when only it meets p, it
// is moved onto p.
void JoinAt(DPoint& p, const DPoint& q, DPoint& matched, DPoint& other, DtLine& b, double tol) {
    if (!Near(p, matched, tol)) {
        if (Near(p, other, tol)) other = p;
        return;
    }
    if (!Near(p, other, tol)) {
        matched = p;
        return;
    }
    const double f = Hypot(p, q);
    const double g = Hypot(q, b.Start);
    const double h = Hypot(q, b.End);
    if (f >= g && f >= h) {
        b.Start = b.End = p;
    } else if (f <= g && g >= h) {
        p = b.End = b.Start;
    } else {
        p = b.Start = b.End;
    }
}

}  // namespace

extern "C" {

int qoBindLine(int sameDirection, const DtLine* a, const DtLine* b, double tol,
               DtLine* out) noexcept {
    DtLine A = *a;
    DtLine B = *b;
    const double dx = A.End.x - A.Start.x;
    const double dy = A.End.y - A.Start.y;
    const double lsq = dx * dx + dy * dy;
    if (lsq <= 1e-100) return 1;
    const double len = std::sqrt(lsq);
    for (DPoint* p : {&B.Start, &B.End}) {
        const double dist = std::fabs(dx * (p->y - A.Start.y) - dy * (p->x - A.Start.x)) / len;
        if (dist > tol) return 1;
        if (!ZERO(dist)) {
            const double t = ((p->x - A.Start.x) * dx + (p->y - A.Start.y) * dy) / lsq;
            *p = DPoint{A.Start.x + t * dx, A.Start.y + t * dy};
        }
    }
    if ((B.End.x - B.Start.x) * dx + (B.End.y - B.Start.y) * dy < 0.0) {
        if (NearEach(A.Start, B.End, tol) && NearEach(A.End, B.Start, tol)) {
            if (sameDirection != 0) return 3;
            *out = A;
            return 0;
        }
        if (sameDirection != 0) return 2;
        std::swap(B.Start, B.End);
    }
    JoinAt(A.Start, A.End, B.End, B.Start, B, tol);
    JoinAt(A.End, A.Start, B.Start, B.End, B, tol);
    int bits = 0;
    if (Within(B.Start, A)) bits |= 1;
    if (Within(B.End, A)) bits |= 2;
    if (Within(A.Start, B)) bits |= 4;
    if (Within(A.End, B)) bits |= 8;
    const int set = (bits & 1) + ((bits >> 1) & 1) + ((bits >> 2) & 1) + ((bits >> 3) & 1);
    if (set < 2) return 1;
    if ((bits & 3) == 3) {
        *out = A;
        return 0;
    }
    if ((bits & 12) == 12) {
        *out = B;
        return 0;
    }
    if ((bits & 5) == 5) bits &= ~4;
    if ((bits & 10) == 10) bits &= ~8;
    const DPoint* candidates[4] = {&B.Start, &B.End, &A.Start, &A.End};
    DPoint taken[2];
    int n = 0;
    for (int i = 0; i < 4 && n < 2; ++i) {
        if (!(bits & (1 << i))) taken[n++] = *candidates[i];
    }
    if (n < 2) return -1;
    DtLine joined{taken[0], taken[1]};
    if ((joined.End.x - joined.Start.x) * dx + (joined.End.y - joined.Start.y) * dy < 0.0) {
        std::swap(joined.Start, joined.End);
    }
    *out = joined;
    return 0;
}

void qoInvdLine(DtLine* l) noexcept {
    std::swap(l->Start, l->End);
}

}  // extern "C"
