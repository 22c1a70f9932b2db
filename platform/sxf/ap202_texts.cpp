/*
 * Holds the arithmetic that moves a text between its base point and its placement, and the tests
 * on a P21 header's preprocessor field. RowShare gives the factor that TextShift turns into an
 * offset, and DecimalsOf gives a digit count that RoundToDecimals can take, so a moved coordinate
 * compares equal to its decimal text. The functions keep no state and need no order of calls.
 */
#include "platform/sxf/ap202_texts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::sxf {

double RowShare(int basePoint) {
    if (basePoint < 1 || basePoint > 9) return 0;
    static constexpr double kShares[] = {-0.5, 0.5, 1.0};  // base, middle, top row
    // Integer division picks the row: 1 to 3 give index 0, 4 to 6 index 1, 7 to 9 index 2, so 5
    // yields 0.5.
    return kShares[(basePoint - 1) / 3];
}

void TextShift(double share, double height, double dx, double dy, double& x, double& y) {
    x = y = 0;
    const double length = std::hypot(dx, dy);
    // The negated comparison also catches a NaN length, leaving the zero shift set above.
    if (!(length > 0) || !std::isfinite(length)) return;
    const double along = share * height;
    x = along * (-dy / length);
    y = along * (dx / length);
}

int DecimalsOf(std::string_view real) {
    const std::size_t point = real.find('.');
    const std::size_t exponent = real.find_first_of("Ee");
    // Counts past a thousand say no more than a thousand.
    int fraction = 0;
    if (point != std::string_view::npos)
        fraction = static_cast<int>(
            std::min<std::size_t>((exponent == std::string_view::npos ? real.size() : exponent) - point - 1, 1000));
    int power = 0;
    if (exponent != std::string_view::npos) {
        std::size_t i = exponent + 1;
        const bool negative = i < real.size() && real[i] == '-';
        if (i < real.size() && (real[i] == '-' || real[i] == '+')) ++i;
        // Stopping once power reaches 1000 keeps it at 9999 or less, so a long exponent cannot
        // overflow the int.
        for (; i < real.size() && real[i] >= '0' && real[i] <= '9' && power < 1000; ++i)
            power = power * 10 + (real[i] - '0');
        if (negative) power = -power;
    }
    // "2.5E-3" has fraction 1 and power -3, giving 4; "1.5E+20" gives -19, returned as 0.
    const int decimals = fraction - power;
    return decimals < 0 ? 0 : decimals;
}

double RoundToDecimals(double value, int decimals) {
    // 1e22 is the last power of ten a double holds exactly, hence the limit of 22.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (decimals < 0 || decimals > 22) return value;
    const double power = kPowers[decimals];
    const double scaled = value * power;
    // Past 2^53 the double holds no digit below the unit: nothing to round.
    if (!(std::abs(scaled) < 9007199254740992.0)) return value;
    // The integer and the power are exact, so the quotient is the double of the decimal.
    const double rounded = std::nearbyint(scaled) / power;
    // A negative zero compares equal to 0 and leaves as plain 0.0, so -0.0000001 at six decimals
    // carries no sign.
    return rounded == 0 ? 0.0 : rounded;
}

TextBlock AbsentLabelText() {
    TextBlock t{};
    t.flag = 0;
    t.font = -1;
    t.b_pnt = 1;
    t.direct = 1;
    return t;
}

bool IsAbsentLabelText(const TextBlock& t) { return t.flag == 0; }

namespace {

// The writer's name: the preprocessor field before its last "$$".
std::string_view WriterName(std::string_view preprocessor) {
    const std::size_t marks = preprocessor.rfind("$$");
    return marks == std::string_view::npos ? preprocessor : preprocessor.substr(0, marks);
}

}  // namespace

bool WrittenByOwnWriterBefore(std::string_view preprocessor) {
    const std::string_view name = WriterName(preprocessor);
    return name == "Vettore SXF" || name == "SCADEC";
}

bool WrittenByOwnWriter(std::string_view preprocessor) {
    std::string_view name = WriterName(preprocessor);
    // Only a trailing revision mark is dropped, so names with and without it both match below.
    if (name.ends_with(kOwnAp202Revision)) name.remove_suffix(kOwnAp202Revision.size());
    return name == "Vettore SXF" || name == "SCADEC";
}

}  // namespace platform::sxf
