#include "cad/kernel/calc/polynomials.h"

#include <gtest/gtest.h>

#include <complex>
#include <random>

namespace {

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
    const double cubic[4] = {1, -6, 11, -6};
    ASSERT_EQ(qoPolyCubic(cubic, r), 3);
    EXPECT_NEAR(r[0], 3, 1e-12);
    EXPECT_NEAR(r[2], 1, 1e-12);
    EXPECT_NEAR(r[4], 2, 1e-12);
    const double oneReal[4] = {1, 0, 0, -8};
    ASSERT_EQ(qoPolyCubic(oneReal, r), 1);
    EXPECT_NEAR(r[0], 2, 1e-12);
    EXPECT_GT(r[3], 0);                               // + imaginary part first
    const double quartic[5] = {1, -10, 35, -50, 24};  // roots 1, 2, 3, 4
    ASSERT_EQ(qoPolyQuartic(quartic, r), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(std::abs(Evaluate(quartic, 4, {r[2 * i], r[2 * i + 1]})), 0, 1e-9);
    const double biquad[5] = {1, 0, -5, 0, 4};  // roots +-1, +-2
    ASSERT_EQ(qoPolyQuartic(biquad, r), 4);
    EXPECT_NEAR(r[0], 2, 1e-12);
    EXPECT_NEAR(r[2], -2, 1e-12);
    const double none[5] = {1, 0, 2, 0, 5};
    EXPECT_EQ(qoPolyQuartic(none, r), 0);
    double s[2];
    qoComplexSqrt(-4, 0, s);
    EXPECT_EQ(s[1], 2);
    qoComplexSqrt(0, -2, s);
    EXPECT_NEAR(s[0], 1, 1e-15);
    EXPECT_NEAR(s[1], -1, 1e-15);
    EXPECT_EQ(qoPolySolve(quartic, 5, r), -1);
}

TEST(Polynomials, RandomQuarticsSatisfied) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-5, 5);
    for (int i = 0; i < 500; ++i) {
        const double a[5] = {1 + std::abs(u(rng)), u(rng), u(rng), u(rng), u(rng)};
        double r[8];
        ASSERT_EQ(qoPolySolve(a, 4, r), 0);
        for (int k = 0; k < 4; ++k) {
            const std::complex<double> x{r[2 * k], r[2 * k + 1]};
            EXPECT_LT(std::abs(Evaluate(a, 4, x)), 1e-6 * (1 + std::pow(std::abs(x), 4)));
        }
    }
}

}  // namespace
