/*
 * Finds the sign of the orientation and in-circle determinants, first in plain doubles and then,
 * when rounding could hide the sign, exactly. The exact path holds a number as an expansion:
 * doubles of increasing magnitude whose unevaluated sum is the value. TwoSum, TwoDiff and
 * TwoProduct split a result into its rounded value and its rounding error, Sum, Scale and Product
 * build longer expansions from them, and Sign reads the result. The code keeps no state, but it
 * needs strict floating point: a build that reassociates sums would cancel the error terms to
 * zero.
 */
#include "platform/family/Ombrel/ombrel_predicates.h"

#include <cmath>
#include <vector>

namespace ombrel {
namespace {

using Expansion = std::vector<double>;

constexpr double kEpsilon = 1.1102230246251565e-16;  // 2^-53, half an ulp of 1
// Relative error bounds of the rounded determinants. Each is multiplied by the same determinant
// taken with absolute values, so the threshold grows with the size of the terms.
constexpr double kOrientBound = (3.0 + 16.0 * kEpsilon) * kEpsilon;
constexpr double kCircleBound = (10.0 + 96.0 * kEpsilon) * kEpsilon;

// x is the rounded sum and y the part it lost, so x + y equals a + b exactly, whichever operand is
// larger. With a = 1 and b = 2^-60, x is 1, bv is 0, and y gets back the 2^-60.
inline void TwoSum(double a, double b, double& x, double& y) {
    x = a + b;
    const double bv = x - a;
    const double av = x - bv;
    y = (a - av) + (b - bv);
}

inline void TwoDiff(double a, double b, double& x, double& y) {
    x = a - b;
    const double bv = a - x;
    const double av = x + bv;
    y = (a - av) + (bv - b);
}

inline void TwoProduct(double a, double b, double& x, double& y) {
    x = a * b;
    // fma rounds once, after the subtraction, so it yields the exact error of the product unless
    // that underflows.
    y = std::fma(a, b, -x);
}

// Sum of two non-overlapping expansions (components in increasing magnitude), zeros
// dropped; the result is non-overlapping as well.
Expansion Sum(const Expansion& e, const Expansion& f) {
    Expansion h;
    h.reserve(e.size() + f.size());
    std::size_t ei = 0;
    std::size_t fi = 0;
    double q = 0.0;
    bool haveQ = false;
    while (ei < e.size() || fi < f.size()) {
        double next;
        // Merges both lists by magnitude. TwoSum carries the running total in q and sends each
        // rounding error to h, which therefore grows from small to large.
        if (fi >= f.size() || (ei < e.size() && std::fabs(e[ei]) < std::fabs(f[fi]))) {
            next = e[ei++];
        } else {
            next = f[fi++];
        }
        if (!haveQ) {
            q = next;
            haveQ = true;
            continue;
        }
        double qn;
        double hh;
        TwoSum(q, next, qn, hh);
        q = qn;
        if (hh != 0.0) h.push_back(hh);
    }
    // A total that cancels completely still leaves one component: {1} and {-1} give {0}, not an
    // empty list.
    if (haveQ && (q != 0.0 || h.empty())) h.push_back(q);
    return h;
}

Expansion Scale(const Expansion& e, double b) {
    Expansion h;
    h.reserve(e.size() * 2);
    // An empty result counts as zero: Sum and Sign both accept it.
    if (e.empty() || b == 0.0) return h;
    double q;
    double hh;
    TwoProduct(e[0], b, q, hh);
    if (hh != 0.0) h.push_back(hh);
    for (std::size_t i = 1; i < e.size(); ++i) {
        double p1;
        double p0;
        TwoProduct(e[i], b, p1, p0);
        double sum;
        TwoSum(q, p0, sum, hh);
        if (hh != 0.0) h.push_back(hh);
        TwoSum(p1, sum, q, hh);
        if (hh != 0.0) h.push_back(hh);
    }
    if (q != 0.0 || h.empty()) h.push_back(q);
    return h;
}

Expansion Product(const Expansion& e, const Expansion& f) {
    Expansion h;
    // Multiplies e by one component of f at a time and adds up the partial products, so two
    // expansions of 2 components give at most 8.
    for (double c : f) h = Sum(h, Scale(e, c));
    return h;
}

Expansion Negate(Expansion e) {
    for (double& c : e) c = -c;
    return e;
}

Expansion Diff(double a, double b) {
    double x;
    double y;
    TwoDiff(a, b, x, y);
    Expansion e;
    // The error goes in first to keep the components in increasing magnitude; equal inputs give
    // {0}.
    if (y != 0.0) e.push_back(y);
    if (x != 0.0 || e.empty()) e.push_back(x);
    return e;
}

int Sign(const Expansion& e) {
    // The components do not overlap, so the largest non-zero one outweighs the sum of those below
    // it and its sign is the sign of the whole.
    for (auto it = e.rbegin(); it != e.rend(); ++it) {
        if (*it > 0.0) return 1;
        if (*it < 0.0) return -1;
    }
    return 0;
}

int OrientExact(const Vec2& a, const Vec2& b, const Vec2& c) {
    const Expansion acx = Diff(a.x, c.x);
    const Expansion acy = Diff(a.y, c.y);
    const Expansion bcx = Diff(b.x, c.x);
    const Expansion bcy = Diff(b.y, c.y);
    return Sign(Sum(Product(acx, bcy), Negate(Product(acy, bcx))));
}

int InCircleExact(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
    const Expansion adx = Diff(a.x, d.x);
    const Expansion ady = Diff(a.y, d.y);
    const Expansion bdx = Diff(b.x, d.x);
    const Expansion bdy = Diff(b.y, d.y);
    const Expansion cdx = Diff(c.x, d.x);
    const Expansion cdy = Diff(c.y, d.y);
    // The same three products as in InCircle, the squared distance of each point from d times the
    // cross product of the other two, but without rounding.
    const Expansion alift = Sum(Product(adx, adx), Product(ady, ady));
    const Expansion blift = Sum(Product(bdx, bdx), Product(bdy, bdy));
    const Expansion clift = Sum(Product(cdx, cdx), Product(cdy, cdy));
    const Expansion bc = Sum(Product(bdx, cdy), Negate(Product(cdx, bdy)));
    const Expansion ca = Sum(Product(cdx, ady), Negate(Product(adx, cdy)));
    const Expansion ab = Sum(Product(adx, bdy), Negate(Product(bdx, ady)));
    return Sign(Sum(Sum(Product(alift, bc), Product(blift, ca)), Product(clift, ab)));
}

}  // namespace

int Orient2D(const Vec2& a, const Vec2& b, const Vec2& c) {
    const double left = (a.x - c.x) * (b.y - c.y);
    const double right = (a.y - c.y) * (b.x - c.x);
    const double det = left - right;
    double sum;
    if (left > 0.0) {
        // Products of opposite sign, or one that is zero, cannot cancel, so the sign of det is
        // already right.
        if (right <= 0.0) return det > 0.0 ? 1 : (det < 0.0 ? -1 : 0);
        sum = left + right;
    } else if (left < 0.0) {
        if (right >= 0.0) return det > 0.0 ? 1 : (det < 0.0 ? -1 : 0);
        // Both products are negative here, so this is the sum of their magnitudes: -6 and -2 give
        // 8.
        sum = -left - right;
    } else {
        return det > 0.0 ? 1 : (det < 0.0 ? -1 : 0);
    }
    const double bound = kOrientBound * sum;
    // For tiny products the bound can underflow to 0, which a det of 0 would meet; the second test
    // sends that case to the exact path.
    if (det >= bound && det != 0.0) return 1;
    if (-det >= bound && det != 0.0) return -1;
    return OrientExact(a, b, c);
}

int InCircle(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
    const double adx = a.x - d.x;
    const double bdx = b.x - d.x;
    const double cdx = c.x - d.x;
    const double ady = a.y - d.y;
    const double bdy = b.y - d.y;
    const double cdy = c.y - d.y;
    const double bdxcdy = bdx * cdy;
    const double cdxbdy = cdx * bdy;
    const double alift = adx * adx + ady * ady;
    const double cdxady = cdx * ady;
    const double adxcdy = adx * cdy;
    const double blift = bdx * bdx + bdy * bdy;
    const double adxbdy = adx * bdy;
    const double bdxady = bdx * ady;
    const double clift = cdx * cdx + cdy * cdy;
    const double det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
    const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * alift +
                             (std::fabs(cdxady) + std::fabs(adxcdy)) * blift +
                             (std::fabs(adxbdy) + std::fabs(bdxady)) * clift;
    const double bound = kCircleBound * permanent;
    // The comparison is strict, so a det and a bound that are both 0 are left to the exact test.
    if (det > bound) return 1;
    if (-det > bound) return -1;
    return InCircleExact(a, b, c, d);
}

int InOrOnCircumcircle(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
    const int turn = Orient2D(a, b, c);
    if (turn == 0) return 0;
    // Reversing the turn of a, b, c flips the determinant, and the factor undoes that. For (0,0),
    // (1,0), (0,1) and d = (0.2,0.2) it is 1 * 1; with the last two corners swapped, -1 * -1.
    const int side = InCircle(a, b, c, d) * turn;
    return side >= 0 ? 1 : 0;
}

}  // namespace ombrel
