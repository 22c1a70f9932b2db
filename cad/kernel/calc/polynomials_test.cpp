/*
 * Tests the root solvers in two ways: fixed polynomials with known roots fix the order and the
 * count of real roots, and random ones are checked by putting the roots back into the polynomial.
 * The iterative solver overwrites its coefficients, so its random test evaluates against a copy.
 * Roots are read by position, which makes the storage order part of what is tested.
 */
#include "cad/kernel/calc/polynomials.h"

#include <gtest/gtest.h>

#include <complex>
#include <random>

namespace {

// Horner's scheme with the leading coefficient first, the order in which the solvers take them.
std::complex<double> Evaluate(const double* a, int degree, std::complex<double> x) {
    std::complex<double> v = 0;
    for (int i = 0; i <= degree; ++i) v = v * x + a[i];
    return v;
}

TEST(Polynomials, OrderAndKindOfRoots) {
    double r[8];
    const double quad[3] = {1, -3, 2};
    ASSERT_EQ(qoPolyQuadratic(quad, r), 2);
    EXPECT_EQ(r[0], 2);  // -h + sqrt(d) first
    EXPECT_EQ(r[2], 1);
    const double pair[3] = {1, 0, 4};
    ASSERT_EQ(qoPolyQuadratic(pair, r), 0);
    EXPECT_EQ(r[1], 2);
    EXPECT_EQ(r[3], -2);
    const double flat[3] = {0, 1, 1};
    EXPECT_EQ(qoPolyQuadratic(flat, r), -1);
    // The trigonometric case gives 3, 1, 2, so the middle root comes last.
    const double cubic[4] = {1, -6, 11, -6};
    ASSERT_EQ(qoPolyCubic(cubic, r), 3);
    EXPECT_NEAR(r[0], 3, 1e-12);
    EXPECT_NEAR(r[2], 1, 1e-12);
    EXPECT_NEAR(r[4], 2, 1e-12);
    const double oneReal[4] = {1, 0, 0, -8};
    ASSERT_EQ(qoPolyCubic(oneReal, r), 1);
    EXPECT_NEAR(r[0], 2, 1e-12);
    EXPECT_GT(r[3], 0);                               // + imaginary part first
    // The roots lie symmetrically about 2.5, so shifting by that amount leaves no linear term and
    // this takes the biquadratic path: y^2 is 2.25 or 0.25.
    const double quartic[5] = {1, -10, 35, -50, 24};  // roots 1, 2, 3, 4
    ASSERT_EQ(qoPolyQuartic(quartic, r), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(std::abs(Evaluate(quartic, 4, {r[2 * i], r[2 * i + 1]})), 0, 1e-9);
    const double biquad[5] = {1, 0, -5, 0, 4};  // roots +-1, +-2
    ASSERT_EQ(qoPolyQuartic(biquad, r), 4);
    EXPECT_NEAR(r[0], 2, 1e-12);
    EXPECT_NEAR(r[2], -2, 1e-12);
    // The squares are -1 + 2i and -1 - 2i, so all four roots come from complex square roots and
    // none is real.
    const double none[5] = {1, 0, 2, 0, 5};
    EXPECT_EQ(qoPolyQuartic(none, r), 0);
    double s[2];
    qoComplexSqrt(-4, 0, s);
    EXPECT_EQ(s[1], 2);
    qoComplexSqrt(0, -2, s);
    EXPECT_NEAR(s[0], 1, 1e-15);
    EXPECT_NEAR(s[1], -1, 1e-15);
    // Degree 5 is refused before a coefficient is read, so the five-element array is enough.
    EXPECT_EQ(qoPolySolve(quartic, 5, r), -1);
}

TEST(Polynomials, RandomQuarticsSatisfied) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-5, 5);
    for (int i = 0; i < 500; ++i) {
        // The leading coefficient is at least 1, so no trial can fail for a zero one.
        const double a[5] = {1 + std::abs(u(rng)), u(rng), u(rng), u(rng), u(rng)};
        double r[8];
        ASSERT_EQ(qoPolySolve(a, 4, r), 0);
        for (int k = 0; k < 4; ++k) {
            const std::complex<double> x{r[2 * k], r[2 * k + 1]};
            // The residual bound grows with |x|^4, as rounding in the evaluation does for large
            // roots.
            EXPECT_LT(std::abs(Evaluate(a, 4, x)), 1e-6 * (1 + std::pow(std::abs(x), 4)));
        }
    }
}

TEST(Polynomials, EdgeCasesOfTheClosedForms) {
    double r[8];
    const double square[3] = {1, -2, 1};
    ASSERT_EQ(qoPolyQuadratic(square, r), 2);
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[2], 1);
    EXPECT_EQ(r[1], 0);
    const double plusOne[3] = {1, 0, 1};
    ASSERT_EQ(qoPolyQuadratic(plusOne, r), 0);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 1);
    EXPECT_EQ(r[3], -1);
    // D = 0 exactly: the simple root first, then the double root twice.
    const double doubleRoot[4] = {1, 0, -3, -2};
    ASSERT_EQ(qoPolyCubic(doubleRoot, r), 3);
    EXPECT_NEAR(r[0], 2, 1e-12);
    EXPECT_NEAR(r[2], -1, 1e-12);
    EXPECT_NEAR(r[4], -1, 1e-12);
    const double cube[4] = {1, 0, 0, -1};
    ASSERT_EQ(qoPolyCubic(cube, r), 1);
    EXPECT_NEAR(r[0], 1, 1e-12);
    EXPECT_EQ(r[1], 0);
    // Three real roots, two of them 2^-20 apart: R / (h Q) rounds to 1 + 2^-52, where an
    // unclamped arccosine gives NaN roots.
    const double close[4] = {1, -0.98001934247059896, -0.77354856866528654, -0.11782314201583338};
    ASSERT_EQ(qoPolyCubic(close, r), 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(std::isfinite(r[2 * i]));
        EXPECT_LT(std::abs(Evaluate(close, 3, {r[2 * i], 0})), 1e-12);
    }
    const double flat[5] = {0, 1, 2, 3, 4};
    EXPECT_EQ(qoPolyQuartic(flat, r), -1);
    EXPECT_EQ(qoPolySolve(flat, 4, r), -1);
    // Both p and q are 0 here, so the squares are i and -i and the roots are (+-1 +- i) / sqrt(2).
    const double plain[5] = {1, 0, 0, 0, 1};  // x^4 + 1
    ASSERT_EQ(qoPolyQuartic(plain, r), 0);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(std::fabs(r[2 * i]), std::sqrt(0.5), 1e-12);
    const double linear[2] = {2, -3};
    ASSERT_EQ(qoPolySolve(linear, 1, r), 0);
    EXPECT_EQ(r[0], 1.5);
}

TEST(Bairstow, InvalidInputLeavesCoefficients) {
    double re[4], im[4];
    const double original[5] = {1, 2, 3, 4, 5};
    struct Case {
        int degree;
        double lead, tolerance;
    };
    // Each case breaks one condition: zero tolerance, negative tolerance, degree 1, zero leading
    // coefficient.
    for (const Case& c : {Case{4, 1, 0}, Case{4, 1, -1e-8}, Case{1, 1, 1e-8}, Case{4, 0, 1e-8}}) {
        double a[5] = {c.lead, 2, 3, 4, 5};
        EXPECT_EQ(qoPolyBairstow(c.degree, a, c.tolerance, re, im), 999);
        // Starts at 1 because a[0] is set from the case and may differ from the original.
        for (int i = 1; i < 5; ++i) EXPECT_EQ(a[i], original[i]);
    }
}

// Randomised: the roots are those of the polynomial (to rounding, checked by Newton's step
// size |p / p'|), and the first pair is the last quadratic factor: the roots come in the
// pairs of a real factorisation.
TEST(Bairstow, RandomPolynomials) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> u(-3, 3);
    int solved = 0;
    for (int i = 0; i < 600; ++i) {
        // Degrees 3 and 4 split off one quadratic factor, 5 and 6 two, and the odd ones leave a
        // linear root.
        const int degree = 3 + i % 4;  // 3 to 6
        double a[7];
        double copy[7];
        for (int k = 0; k <= degree; ++k) copy[k] = a[k] = k == 0 ? 1 + std::fabs(u(rng)) : u(rng);
        double re[6], im[6];
        const int status = qoPolyBairstow(degree, a, 1e-8, re, im);
        ASSERT_TRUE(status == 0 || status == 2);
        // Running out of steps is an allowed outcome; the count at the end keeps it rare.
        if (status != 0) continue;
        ++solved;
        std::complex<double> product = copy[0];
        for (int k = 0; k < degree; ++k) {
            const std::complex<double> x{re[k], im[k]};
            std::complex<double> d = 0;
            // Horner's scheme again, for the derivative: coefficient j is multiplied by its power,
            // degree - j.
            for (int j = 0; j < degree; ++j) d = d * x + double(degree - j) * copy[j];
            EXPECT_LT(std::abs(Evaluate(copy, degree, x) / d), 1e-10) << i;
            product *= -x;
        }
        // The pairs (2j, 2j + 1) past an odd degree's linear root are conjugate or real.
        for (int k = degree % 2; k + 1 < degree; k += 2) EXPECT_EQ(im[k], -im[k + 1]);
        // The leading coefficient times the product of all -x equals the constant term. This
        // catches one root returned twice in place of another, which the check on single roots
        // would let through.
        EXPECT_NEAR(product.real(), copy[degree], 1e-8 * (1 + std::fabs(copy[degree])));
    }
    EXPECT_GT(solved, 500);
}

}  // namespace
