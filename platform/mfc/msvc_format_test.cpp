/*
 * Checks FormatPrintf row by row: each table entry is formatted while the array is built, and a
 * loop then compares the text with what the 32-bit Windows run time would write. The rows are
 * grouped by integers, floating point, and text with unusual specifications. A failed row does not
 * stop the rows after it.
 */
#include "platform/mfc/msvc_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/mfc/mfc_string.h"

namespace {

using platform::mfc::FormatPrintf;

// Arguments are cut to the low bits of the conversion's width: 70000 under %hd leaves 70000 -
// 65536 = 4464, and 0x142 under %c leaves 0x42, "B".
TEST(MsvcFormat, IntegersTakeTheWidthTheirConversionNames) {
    const struct {
        std::string got;
        const char* want;
    } cases[] = {
        {FormatPrintf("%d", std::int64_t{0x100000001}), "1"},  // %d is 32 bits
        {FormatPrintf("%ld", 0x1FFFFFFFFLL), "-1"},            // so is %ld
        {FormatPrintf("%I64d", 0x100000001LL), "4294967297"},
        {FormatPrintf("%lld|%I32d", -5LL, 0x100000002LL), "-5|2"},
        {FormatPrintf("%hd", 70000), "4464"},
        {FormatPrintf("%u", -1), "4294967295"},
        {FormatPrintf("%x %X %#x %o", 255, 255, 255, 8), "ff FF 0xff 10"},
        {FormatPrintf("%3.3d|%-6d|%+d|% d|%05d", 5, 42, 5, 5, -42), "005|42    |+5| 5|-0042"},
        {FormatPrintf("%*d|%-*d|", 4, 7, 3, 8), "   7|8  |"},
        {FormatPrintf("%c%c", 'A', 0x142), "AB"},
        {FormatPrintf("%p", reinterpret_cast<void*>(0x1234)), "0000000000001234"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// The third exponent digit counts towards the width: "-1.00e+000" already fills ten places, so
// %010.2e adds no zeros while %012.2e puts two after the sign.
TEST(MsvcFormat, FloatsWriteThreeExponentDigitsAndRoundHalvesAway) {
    const struct {
        std::string got;
        const char* want;
    } cases[] = {
        {FormatPrintf("%e", 150.0), "1.500000e+002"},
        {FormatPrintf("%.2E", 1e-5), "1.00E-005"},
        {FormatPrintf("%e", 0.0), "0.000000e+000"},
        {FormatPrintf("%g|%g|%g", 1e20, 0.0001, 123456789.0), "1e+020|0.0001|1.23457e+008"},
        {FormatPrintf("%12.4e|%-12.1e|", 1.0, -2.0), " 1.0000e+000|-2.0e+000   |"},
        {FormatPrintf("%010.2e", -1.0), "-1.00e+000"},
        {FormatPrintf("%012.2e", -1.0), "-001.00e+000"},
        {FormatPrintf("%e", 1e300), "1.000000e+300"},
        {FormatPrintf("%08.3f|%.1f|%f", -3.14159, 0.05, 2), "-003.142|0.1|2.000000"},
        // Exact halves round away from zero; values just below a half do not.
        {FormatPrintf("%.0f|%.0f|%.0f|%.2f", 2.5, -0.5, 3.5, 0.125), "3|-1|4|0.13"},
        {FormatPrintf("%.1e|%.2g|%.0f", 2.25, 0.125, 2.4999999), "2.3e+000|0.13|2"},
        {FormatPrintf("%5.1f|%f", HUGE_VAL, -HUGE_VAL), "  inf|-inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// Precision counts bytes, so %.2s keeps 表, two bytes in CP932, and drops the x. %n still uses up
// its argument, which is why the following %d prints 3.
TEST(MsvcFormat, TextAndOddSpecifications) {
    int count = 0;
    const struct {
        std::string got;
        const char* want;
    } cases[] = {
        {FormatPrintf("%5s|%-5s|%.2s", "ab", "cd", "表x"), "   ab|cd   |表"},
        {FormatPrintf("%s", static_cast<const char*>(nullptr)), "(null)"},
        {FormatPrintf("%s/%s", CString("表"), std::string("y")), "表/y"},
        {FormatPrintf("%S|%ls", u"表", u"A"), "表|A"},
        {FormatPrintf("a%nb%d", &count, 3), "ab3"},  // %n stores nothing
        {FormatPrintf("%d %s", 1), "1 (null)"},      // a missing argument
        {FormatPrintf("100%%|%y|%"), "100%|%y|%"},
        {FormatPrintf("表%d\\", 1), "表1\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
    EXPECT_EQ(count, 0);
}

}  // namespace
