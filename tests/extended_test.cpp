// Float80, the extended precision of builds without an 80-bit long double, against the x87's
// own long double on the operations the game makes of it.
#include "game/extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <random>
#include <vector>

#include "platform/precision.h"

namespace brizolan {

#if LDBL_MANT_DIG == 64

namespace {

// The exact value as two doubles: the nearest double and what remains (a 64-bit significand
// leaves at most 11 bits, which a double holds exactly).
std::pair<double, double> Split(long double v) {
    const double high = static_cast<double>(v);
    return {high, static_cast<double>(v - high)};
}
std::pair<double, double> Split(const Float80& v) {
    const double high = static_cast<double>(v);
    return {high, static_cast<double>(v - Float80(high))};
}

void ExpectSame(double a, double b, const char* op) {
    const long double la = a, lb = b;
    const Float80 fa = a, fb = b;
    SCOPED_TRACE(::testing::Message() << std::hexfloat << a << " " << op << " " << b);
    switch (*op) {
        case '+':
            EXPECT_EQ(Split(fa + fb), Split(la + lb));
            break;
        case '-':
            EXPECT_EQ(Split(fa - fb), Split(la - lb));
            break;
        case '/':
            EXPECT_EQ(Split(fa / fb), Split(la / lb));
            break;
        case '<':
            EXPECT_EQ(fa < fb, la < lb);
            EXPECT_EQ(fa > fb, la > lb);
            EXPECT_EQ(fa == fb, la == lb);
            break;
    }
    // The sum, then compared and stored as the ducks' steering does.
    const long double lsum = la + lb;
    const Float80 fsum = fa + fb;
    EXPECT_EQ(static_cast<double>(fsum), static_cast<double>(lsum));
    EXPECT_EQ(Float80(a) < fsum, la < lsum);
    EXPECT_EQ(Float80(b) > fsum, lb > lsum);
}

}  // namespace

TEST(Extended, MatchesTheX87OnEdgeCases) {
    const double tie53 = 0x1p53 + 2;  // even neighbour of a double's tie
    const struct {
        double a, b;
    } cases[] = {
        {0, 0},
        {-0.0, 0},
        {0, 5},
        {1, -1},
        {407, 30},
        {407.3, 0.3},
        {407.3, -0.3},
        {0.1, 0.2},
        {1e-30, 49},
        {-1e-30, 49},
        {1e-300, 1},
        {0x1p63, 1},  // 64 bits exactly
        {0x1p64, 1},
        {0x1p64, 3},
        {0x1p64, -1},
        {tie53, 1},  // ties to even
        {0x1.fffffffffffffp0, 0x1p-53},
        {1, -0x1p-70},
        {0x1p-1000, -0x1p-1070},
        {3, 10},
        {5, 10},
        {-1, 3},
        {1, 7},  // quotients
        {-407.25, 0.5},
        {600.1, -0.7},
    };
    for (const auto& c : cases)
        for (const char* op : {"+", "-", "/", "<"})
            if (*op != '/' || c.b != 0) ExpectSame(c.a, c.b, op);
}

TEST(Extended, MatchesTheX87OnRandomOperands) {
    std::mt19937_64 random(18);
    std::uniform_real_distribution<double> position(-300, 1100);
    std::uniform_int_distribution<int> level(1, 9);
    std::uniform_int_distribution<int> exponent(-80, 80);
    for (int i = 0; i < 20000; ++i) {
        // Positions the plane and the ducks take, the fractions they step by, and operands of
        // any size with any bits.
        const double x = position(random);
        const double step = static_cast<double>(Float80(level(random)) / Float80(10));
        const double wide = std::ldexp(position(random), exponent(random));
        ExpectSame(x, 30, "+");
        ExpectSame(x, step, "+");
        ExpectSame(x, step, "-");
        ExpectSame(x, wide, "+");
        ExpectSame(wide, x, "-");
        ExpectSame(x, wide, "/");
        ExpectSame(level(random), 10, "/");
        // The ducks' step itself, a tenth in extended precision, added and taken away.
        const int l = level(random);
        const long double lstep = static_cast<long double>(l) / 10;
        const Float80 fstep = Float80(l) / 10;
        EXPECT_EQ(static_cast<double>(Float80(x) + fstep), static_cast<double>(x + lstep)) << x;
        EXPECT_EQ(static_cast<double>(Float80(x) - fstep), static_cast<double>(x - lstep)) << x;
    }
}

// The x87's precision as a runtime may start it (53 bits, as Windows' own does) steers a
// duck otherwise; the start-up fix gives the x87 its 64 bits again, and the steps of the
// duck then land where the exact 80-bit arithmetic puts them.
TEST(Extended, TheStartUpFixRestoresTheX87sSixtyFourBits) {
    auto controlWord = [] {
        unsigned short control = 0;
        asm volatile("fnstcw %0" : "=m"(control));
        return control;
    };
    auto setControlWord = [](unsigned short control) { asm volatile("fldcw %0" : : "m"(control)); };
    // A duck at level 3 steering towards the plane, step by step, as the sprite does it.
    // Its places are compared, not only the last: a path that differs may meet again.
    auto steer = [](auto step) {
        std::vector<double> path{0};  // from the left edge, where the sums are small
        for (int i = 0; i < 600; ++i) path.push_back(static_cast<double>(path.back() + step));
        return path;
    };
    volatile int level = 3;  // not folded at compile time, where the 64 bits always hold
    const std::vector<double> exact = steer(Float80(level) / Float80(10));
    const unsigned short start = controlWord();

    setControlWord(static_cast<unsigned short>((start & ~0x300) | 0x200));
    EXPECT_NE(steer(static_cast<long double>(level) / 10), exact) << "53 bits steer the same";
    UseExtendedPrecision();
    EXPECT_EQ(controlWord() & 0x300, 0x300);
    EXPECT_EQ(controlWord() & ~0x300, start & ~0x300) << "the rest of the control word stays";
    EXPECT_EQ(steer(static_cast<long double>(level) / 10), exact);
    setControlWord(start);
}

#endif

}  // namespace brizolan
