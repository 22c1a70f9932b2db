/*
 * Tests the comparisons, the degree functions, the integer helpers and the scope objects built on
 * the error distance. The expected values assume the default error distance of 1e-6 and huge
 * radius of 1e8. Both defaults are shared by the whole process, so a test that changes one puts it
 * back before it ends. The scope tests use extra threads to show which changes stay with a thread
 * and which are seen by others.
 */
#include "cad/kernel/calc/tolerance.h"

#include <gtest/gtest.h>

#include <thread>

#include "cad/kernel/calc/numbers.h"
#include "cad/kernel/calc/trig.h"

namespace {

TEST(Predicates, StrictAgainstTheDefaultErrorDistance) {
    ASSERT_EQ(qoCalErrDistGet(), 0.000001);
    struct Case {
        int (*predicate)(double);
        double v;
        int expected;
    };
    // Values exactly at the tolerance give 0 and pin the strict comparison; their neighbours at
    // 0.9 or 1.1 times the tolerance show on which side each predicate turns to 1.
    const Case cases[] = {
        {ZERO, 0.000001, 0},      {ZERO, 0.0000009, 1},      {ZERO, -0.0000009, 1},
        {ZEROGR, 0.000001, 0},    {ZEROGR, 0.0000011, 1},    {ZEROSM, -0.000001, 0},
        {ZEROSM, -0.0000011, 1},  {ZEROOVER, -0.000001, 0},  {ZEROOVER, -0.0000009, 1},
        {ZEROUNDER, 0.000001, 0}, {ZEROUNDER, 0.0000009, 1}, {ZERO, NAN, 0},
        {ZEROGR, NAN, 0},         {ZEROOVER, NAN, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.predicate(c.v), c.expected) << c.v;
}

TEST(Predicates, EqscaleEpdAndRanges) {
    EXPECT_EQ(EQSCALE(0, 0), 1);
    EXPECT_EQ(EQSCALE(0, 1e-300), 0);
    EXPECT_EQ(EQSCALE(1, 1.0000005), 1);
    EXPECT_EQ(EQSCALE(1, 1.000002), 0);
    EXPECT_EQ(EPD(0), 0.000001);
    EXPECT_EQ(EPD(0.001), 0.000001);
    // asin(1e-6) is 1e-6 radians, which is 0.0000573 degrees.
    EXPECT_NEAR(EPD(1), 0.0000572958, 1e-10);
    {
        CQoErrorDist big(5.0);
        EXPECT_EQ(EPD(4.0), 5.0);  // below the error distance
        // A radius equal to the error distance takes the asin branch: asin(5 / 5) is 90 degrees.
        EXPECT_NEAR(EPD(5.0), 90.0, 1e-12);
    }
    // The flag decides a value lying on an end: inclusive tests 5 - e < 5 and accepts it,
    // exclusive tests 5 + e < 5 and refuses it. RANGEOUT below answers the opposite way for the
    // same flag.
    EXPECT_EQ(RANGEIN(5, 5, 10, 1), 1);
    EXPECT_EQ(RANGEIN(5, 5, 10, 0), 0);
    EXPECT_EQ(RANGEIN(10, 7, 5, 0), 1);
    EXPECT_EQ(RANGEOUT(5, 5, 10, 1), 1);
    EXPECT_EQ(RANGEOUT(5, 5, 10, 0), 0);
    EXPECT_EQ(RANGEOUT(5, 4.9, 10, 0), 1);
    // A NaN is neither inside nor outside: every predicate gives 0 for it.
    EXPECT_EQ(RANGEIN(5, NAN, 10, 1), 0);
    EXPECT_EQ(RANGEOUT(5, NAN, 10, 1), 0);
    EXPECT_EQ(RANGEOUT(5, NAN, 10, 0), 0);
}

TEST(Predicates, HugeArc) {
    EXPECT_EQ(qoCalHugeRadiusGet(), 100000000.0);
    EXPECT_EQ(IsHugeArc(100000000), 0);
    EXPECT_EQ(IsHugeArc(100000001), 1);
    // A limit of 0 turns the huge-arc test off, so even 1e300 is not huge.
    qoCalHugeRadiusSet(0);
    EXPECT_EQ(IsHugeArc(1e300), 0);
    qoCalHugeRadiusSet(100000000.0);
}

TEST(Degrees, ConversionsAndFolding) {
    EXPECT_EQ(atan2d(-1, 0), 270);
    EXPECT_EQ(atan2d(0, -1), 180);
    EXPECT_EQ(atan2d(0, 0), 0);
    EXPECT_EQ(atan2d(-0.0, 1), 0);
    // Tiny negative angles stay below 360 (they rounded up to it) and keep their order.
    for (double y : {-1e-300, -1e-14, -2.8e-14}) EXPECT_LT(atan2d(y, 1), 360) << y;
    EXPECT_LT(atan2d(-1e-13, 1), atan2d(-1e-300, 1));
    // Arguments beyond the domain of the inverse functions are expected to give 0 and not a NaN.
    EXPECT_EQ(asind(1.0000001), 0);
    EXPECT_EQ(acosd(-1), 180);
    EXPECT_EQ(acosd(1.5), 0);
    EXPECT_NEAR(atand(1), 45, 1e-12);
    EXPECT_NE(sind(180), 0.0);  // not snapped
    EXPECT_NEAR(sind(30), 0.5, 1e-15);
    EXPECT_NEAR(cosd(60), 0.5, 1e-15);
    EXPECT_NEAR(tand(45), 1.0, 1e-15);
}

TEST(Numbers, GcdLcmNgcd) {
    EXPECT_EQ(gcd(12, 18), 6u);
    EXPECT_EQ(gcd(7, 0), 7u);
    EXPECT_EQ(gcd(0, 0), 0u);
    EXPECT_EQ(lcm(4, 6), 12u);
    EXPECT_EQ(lcm(0, 0), 0u);
    const int one[] = {9};
    EXPECT_EQ(ngcd(1, one), 9);
    const int three[] = {12, 18, 8};
    // Folds from the left: gcd(18, 12) is 6, then gcd(8, 6) is 2.
    EXPECT_EQ(ngcd(3, three), 2);
}

TEST(ErrorDistance, ScopesRestoreInReverseAndOutOfOrder) {
    const double initial = qoCalErrDistGet();
    {
        CQoErrorDist a(0.01);
        EXPECT_EQ(qoCalErrDistGet(), 0.01);
        {
            CQoErrorDist b(0.1);
            EXPECT_EQ(qoCalErrDistGet(), 0.1);
            EXPECT_EQ(ZERO(0.05), 1);
        }
        EXPECT_EQ(qoCalErrDistGet(), 0.01);
        // A plain set inside a scope is what this thread sees, and the scope still
        // restores the value from before it.
        qoCalErrDistSet(0.5);
        EXPECT_EQ(qoCalErrDistGet(), 0.5);
    }
    EXPECT_EQ(qoCalErrDistGet(), initial);

    // Destruction out of order: each object restores the value current at its making.
    // Run on a thread of its own, since it leaves that thread with an override.
    std::thread([initial] {
        // outer saves the process default with no override, and inner saves 0.2 as an override.
        // Deleting outer switches the override off although inner is still alive; deleting inner
        // then brings 0.2 back, with no scope left to remove it.
        auto* outer = new CQoErrorDist(0.2);
        auto* inner = new CQoErrorDist(0.3);
        delete outer;
        EXPECT_EQ(qoCalErrDistGet(), initial);
        delete inner;
        EXPECT_EQ(qoCalErrDistGet(), 0.2);
    }).join();
    EXPECT_EQ(qoCalErrDistGet(), initial);

    // A copy restores the same value.
    {
        CQoErrorDist a(0.04);
        { CQoErrorDist copy(a); }
        EXPECT_EQ(qoCalErrDistGet(), initial);
    }
    EXPECT_EQ(qoCalErrDistGet(), initial);
}

TEST(ErrorDistance, ProcessDefaultIsSharedAndScopesStayOnTheirThread) {
    const double initial = qoCalErrDistGet();
    // No scope is open on this thread, so this changes the process default, which the worker will
    // read.
    qoCalErrDistSet(0.001);
    double seenByWorker = 0;
    double workerScope = 0;
    {
        CQoErrorDist mine(0.25);
        std::thread worker([&] {
            // The worker sees 0.001 and not 0.25, because the scope named mine lives on the other
            // thread.
            seenByWorker = qoCalErrDistGet();
            CQoErrorDist own(0.125);
            workerScope = qoCalErrDistGet();
        });
        // The results are read after the join, so the worker's writes are complete by then.
        worker.join();
        EXPECT_EQ(qoCalErrDistGet(), 0.25);
    }
    EXPECT_EQ(seenByWorker, 0.001);
    EXPECT_EQ(workerScope, 0.125);
    EXPECT_EQ(qoCalErrDistGet(), 0.001);
    qoCalErrDistSet(initial);
}

TEST(RectMargin, GrowsOrShrinksByTheErrorDistanceAtConstruction) {
    // With this scope open, the calls to qoCalErrDistSet below change just its override, which
    // disappears at the end of the test.
    CQoErrorDist half(0.5);
    DRect r{{0, 0}, {10, 10}};
    {
        CQoRectMargin m(&r, 0);
        EXPECT_EQ(r.Min.x, -0.5);
        EXPECT_EQ(r.Min.y, -0.5);
        EXPECT_EQ(r.Max.x, 10.5);
        EXPECT_EQ(r.Max.y, 10.5);
        qoCalErrDistSet(2.0);  // later changes do not move the rectangle
        EXPECT_EQ(r.Max.x, 10.5);
    }
    EXPECT_EQ(r.Min.x, 0);
    EXPECT_EQ(r.Max.y, 10);
    // Undoes the 2.0 set above, so that the next margin is again 0.5.
    qoCalErrDistSet(0.5);
    {
        CQoRectMargin m(&r, 1);
        EXPECT_EQ(r.Min.x, 0.5);
        EXPECT_EQ(r.Max.y, 9.5);
    }
    EXPECT_EQ(r.Min.x, 0);
    EXPECT_EQ(r.Max.x, 10);
    DRect thin{{0, 0}, {0.4, 10}};
    {
        // Shrinking a width of 0.4 by 0.5 at both ends gives Min.x = 0.5 and Max.x = -0.1, and the
        // crossed edges are left as they are.
        CQoRectMargin m(&thin, 1);
        EXPECT_GT(thin.Min.x, thin.Max.x);  // not normalised
    }
    EXPECT_EQ(thin.Max.x, 0.4);
}

}  // namespace
