#include "cad/kernel/util/num_string.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Valued {
    const char* text;
    double value;
};

double Eval(const char* text) {
    return CQoNumString(text).GetDouble();
}

TEST(CQoNumString, EvaluatesExpressions) {
    const Valued cases[] = {
        {"2*(3+4)", 14},
        {"SQRT(16)", 4},  // names in any case
        {"pai", 3.141592653589793},
        {"5/0", 0},  // a division by zero is no error
        {"1<2 ? 10 : 20", 10},
        {"0 ? 10 : 20", 20},
        {"range(15, 0, 10)", 10},
        {"range(-5, 0, 10)", 0},
        {"range(5, 0, 10)", 5},
        {"1==1.000000001", 1},
        {"1=1.00001", 0},
        {"1>1.000000001", 0},
        {"1>=1.000000001", 1},
        {"1.000000001<=1", 1},
        {"1<>1.000000001", 0},
        {"2><1", 1},
        {"1!=2 && 0 || 1", 1},
        {"1 && 0", 0},
        {"12\xDF"
         "30'",
         12.5},  // the half-width semi-voiced mark as degree sign
        {"12:30'", 12.5},
        {"12:30'36\"", 12.51},
        {"-12:30'", -12.5},
        {"0x1F", 31},
        {"0X1f+1", 32},
        {"1.5e3", 1500},
        {"-.5e-1", -0.05},
        {"--2", 2},
        {"+-2", -2},
        {"10-2-3", 5},  // left-associative
        {"2*3-4/2", 4},
        {"atan2(1, -1)", 135},
        {"atan2(-1, 0)", 270},
        {"tan(90)", 0},  // the cosine is zero within the error distance
        {"tan(45)", 1.0000000000000000},
        {"mod(-7, 3)", -1},
        {"floor(-2.5)", -3},
        {"ceil(-2.5)", -2},
        {"min(3, -4)", -4},
        {"max(3, -4)", 3},
        {"hypot(3,4)", 5},
        {"abs(-2)", 2},
        {"\t2 *\t( 1 + 1 )", 4},  // tabs are blanks
        {"1 2", 1},               // text after a complete expression is left to the caller
    };
    for (const Valued& c : cases) EXPECT_NEAR(Eval(c.text), c.value, 1e-12) << c.text;
}

struct Failing {
    const char* text;
    int index;   // GetErrorIndex
    int length;  // of the offending token
};

TEST(CQoNumString, ReportsErrorsWithTheOffendingToken) {
    const Failing cases[] = {
        {"12:30'36", 0, 2},                        // seconds need the closing double quote
        {"(1+2", 0, 1},                            // a missing ")" points at its "("
        {"1+*2", 2, 1},     {"foo(1)", 0, 3},      // not in the table: 1003
        {"sin 30", 4, 2},                          // "(" must follow
        {"atan2(1)", 7, 1}, {"max(1,2,3)", 7, 0},  // a comma ends the token before it starts
        {"1?2", 3, 0},                             // ":" missing at the end
        {"2+", 2, 0},       {"3*あい", 2, 2},      // double-byte characters: two of them
        {"sinあ(1)", 3, 1}, {".", 0, 1},
    };
    for (const Failing& c : cases) {
        const CQoNumString s(c.text);
        double v = 99;
        const int n = s.GetNum(&v, 1, nullptr);
        int length = -7;
        const int index = s.GetErrorIndex(&length);
        EXPECT_EQ(index, c.index) << c.text;
        if (c.index >= 0) {
            EXPECT_EQ(n, -1) << c.text;
            EXPECT_EQ(length, c.length) << c.text;
            EXPECT_EQ(s.GetDouble(), 0.0) << c.text;
        }
    }
    // Only the first eight characters of a name count.
    EXPECT_EQ(CQoNumString("sqrtsqrt(4)").GetDouble(), 0.0);
    // A good evaluation clears the index again.
    EXPECT_EQ(Eval("1"), 1.0);
    EXPECT_EQ(CQoNumString("1").GetErrorIndex(), -1);
}

TEST(CQoNumString, NestingTooDeepIsAnErrorNotACrash) {
    const std::string deep(100000, '(');
    const CQoNumString s(deep.c_str());
    double v = 0;
    EXPECT_EQ(s.GetNum(&v, 1, nullptr), -1);
    EXPECT_GE(s.GetErrorIndex(), 0);
    EXPECT_EQ(Eval(("-" + std::string(200, '-') + "1").c_str()), -1.0);
}

TEST(CQoNumString, ReadsIntegersTruncatedTowardZero) {
    int v[4] = {7, 7, 7, 7};
    const CQoNumString s("1.9,-1.9,2*3");
    EXPECT_EQ(s.GetNum(v, 4, ","), 3);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], -1);
    EXPECT_EQ(v[2], 6);
    EXPECT_EQ(v[3], 7);

    // Only `count` values; text left inside a field is ignored; an empty field gives 0.
    int two[2] = {};
    EXPECT_EQ(CQoNumString("4 5,6,7").GetNum(two, 2, ","), 2);
    EXPECT_EQ(two[0], 4);
    EXPECT_EQ(two[1], 6);
    int three[3] = {9, 9, 9};
    EXPECT_EQ(CQoNumString("1,,3").GetNum(three, 3, ","), 3);
    EXPECT_EQ(three[1], 0);

    // On an error: 0, and the error index counts in the whole text.
    const CQoNumString bad("1,2,3+");
    EXPECT_EQ(bad.GetNum(three, 3, ","), 0);
    EXPECT_EQ(bad.GetErrorIndex(), 6);
    EXPECT_EQ(CQoNumString("").GetNum(three, 3, ","), 0);
    // What does not fit 32 bits becomes the x86 integer indefinite.
    EXPECT_EQ(CQoNumString("1e20").GetInt(), INT_MIN);
    EXPECT_EQ(CQoNumString("7.9").GetInt(), 7);
}

TEST(CQoNumString, ReadsSeveralRealsFromOneField) {
    double v[4] = {};
    EXPECT_EQ(CQoNumString("1 2,3").GetNum(v, 4, ","), 3);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v[2], 3);
    // Without separators the rest of the field is ignored.
    EXPECT_EQ(CQoNumString("1 2").GetNum(v, 4, nullptr), 1);

    const CQoNumString bad("1,x2");
    EXPECT_EQ(bad.GetNum(v, 4, ","), -1);
    int length = 0;
    EXPECT_EQ(bad.GetErrorIndex(&length), 2);
    EXPECT_EQ(length, 2);
    // The error index counts from the whole text also after values read in the field.
    const CQoNumString later("5, 1 2 )");
    EXPECT_EQ(later.GetNum(v, 4, ","), -1);
    EXPECT_EQ(later.GetErrorIndex(), 7);
    EXPECT_EQ(v[0], 5);  // slots already written stay
}

TEST(CQoNumString, ComputeWritesTheResultsBack) {
    CQoNumString s("1+1, 2*3");
    int operations = -1;
    EXPECT_EQ(s.Compute(",", &operations), 2);
    EXPECT_EQ(s, CString("2, 6"));
    EXPECT_EQ(operations, 2);

    CQoNumString sine("sin(30)");
    EXPECT_EQ(sine.Compute(nullptr, &operations), 1);
    EXPECT_EQ(sine, CString("0.5"));
    EXPECT_EQ(operations, 1);

    CQoNumString plain("3;4");
    EXPECT_EQ(plain.Compute(";", &operations), 2);
    EXPECT_EQ(plain, CString("3;4"));
    EXPECT_EQ(operations, 0);  // nothing was calculated

    // An error leaves the text and reports the index in it; the operation count covers
    // the failing field.
    CQoNumString bad("1+1,2*(3");
    EXPECT_EQ(bad.Compute(",", &operations), 0);
    EXPECT_EQ(bad, CString("1+1,2*(3"));
    EXPECT_EQ(bad.GetErrorIndex(), 6);
    EXPECT_EQ(operations, 1);

    CQoNumString formatted(2, 2, 0);
    formatted = "1/3";
    EXPECT_EQ(formatted.Compute(nullptr), 1);
    EXPECT_EQ(formatted, CString("0.33"));
    CQoNumString empty;
    EXPECT_EQ(empty.Compute(","), 0);
    // An empty field has no value and stays empty.
    CQoNumString gap("1+1,,2");
    EXPECT_EQ(gap.Compute(","), 3);
    EXPECT_EQ(gap, CString("2,,2"));
}

TEST(CQoNumString, WritesRealsByItsFormat) {
    struct Case {
        int places, minimum, width;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {3, -1, 0, 1.5, "1.5"},
        {3, -1, 0, 2.0, "2"},
        {3, -1, 0, 1.23456, "1.235"},
        {3, -1, 0, -0.0004, "0"},  // no negative zero
        {3, -1, 0, -0.0005, "-0.001"},
        {3, -1, 0, 0.0005, "0.001"},  // moved away from zero before
                                      // rounding
        {3, 0, 0, 2.0, "2."},
        {3, 2, 0, 2.0, "2.00"},
        {3, 2, 0, 2.5, "2.50"},
        {0, -1, 0, 2.25, "2.25"},  // the run-time's six decimals, then trimmed
        {0, 6, 0, 2.25, "2.250000"},
        {3, -1, 5, 12.5, "   12.5"},
        {3, -1, 5, 12.0, "   12"},
        {3, -1, 1, 12.5, "12.5"},
    };
    for (const Case& c : cases) {
        CQoNumString s(c.places, c.minimum, c.width);
        s = c.value;
        EXPECT_EQ(s, CString(c.text)) << c.value << " " << c.places << "," << c.minimum;
    }

    CQoNumString list;
    const double reals[] = {1.0, 2.5, -3.25};
    list.SetNum(reals, 3, ',');
    EXPECT_EQ(list, CString("1, 2.5, -3.25"));
    const int ints[] = {4, -1, 0};
    list.SetNum(ints, 3, ';');
    EXPECT_EQ(list, CString("4; -1; 0"));
    list = 7;
    EXPECT_EQ(list, CString("7"));
    list = 0.1f;
    EXPECT_EQ(list, CString("0.1"));

    // The copy keeps the format; every other constructor takes the defaults.
    CQoNumString custom(1, 1, 4);
    CQoNumString copy(custom);
    int places = 0, minimum = 0, width = 0;
    copy.GetDoubleFormat(&places, &minimum, &width);
    EXPECT_EQ(places, 1);
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(width, 4);
    CQoNumString fromText(CString("x"));
    fromText.GetDoubleFormat(&places, nullptr, &width);
    EXPECT_EQ(places, 3);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(CQoNumString(u"1.5"), CString("1.5"));
    EXPECT_EQ(CQoNumString(L"表"), CString("表"));
}

TEST(CQoNumString, RoundsHalfAwayFromZero) {
    struct Case {
        double value;
        int places;
        double rounded;
    };
    const Case cases[] = {
        {2.345, 2, 2.35},
        {-2.345, 2, -2.35},
        {1234, -2, 1200},
        {149.9, -2, 100},
        {150, -2, 200},
        {-150, -2, -200},
        {0.5, 0, 1},
        {-0.5, 0, -1},
        {1.23456, 10, 1.23456},
        {1.23456, -10, 1.23456},
        {0.00000000001, 3, 0},
        // The multiple count of a negative place stays exact beyond 32 bits.
        {123456789012345.0, -2, 123456789012300.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CQoNumString::DoubleRounds(c.value, c.places), c.rounded,
                    1e-9 * std::max(1.0, std::fabs(c.rounded)))
            << c.value << " " << c.places;
    }
}

TEST(CQoNumString, WritesDegreesMinutesSeconds) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {-0.51, "-0:30'36\""}, {12.5, "12:30'0\""},       {0.99999999, "1:0'0\""},
        {-0.5, "-0:30'0\""},   {-0.99999999, "-1:0'0\""}, {10.0, "10:0'0\""},
        {12.51, "12:30'36\""},
        // Out of the int range the degrees are INT_MIN, as every conversion here gives.
        {-3e9, "-2147483648:0'0\""}, {3e9, "-2147483648:0'0\""},
        {std::nan(""), "-2147483648:-2147483648'-2147483648\""},
    };
    for (const Case& c : cases) {
        CString out;
        CQoNumString::DoubleToString60(c.value, out);
        EXPECT_EQ(out, CString(c.text)) << c.value;
    }
}

// ---- The evaluator against bc -l ----

struct Checked {
    const char* ours;
    const char* bc;  // the same in bc's language; p is pi
    double value;    // what bc prints, for machines without bc
};

const Checked kCrossChecked[] = {
    {"2*(3+4)", "2*(3+4)", 14},
    {"1.5e3/7", "1.5*10^3/7", 214.28571428571428571},
    {"sin(30)+cos(60)", "s(30*p/180)+c(60*p/180)", 1},
    {"tan(30)*3", "3*s(30*p/180)/c(30*p/180)", 1.7320508075688772935},
    {"sin(1e-3)", "s(0.001*p/180)", 1.7453292519057202e-05},
    {"atan(1)", "a(1)*180/p", 45},
    {"atan2(1,-1)", "(p-a(1))*180/p", 135},
    {"asin(0.5)", "a(0.5/sqrt(1-0.25))*180/p", 30},
    {"acos(0.25)", "90-a(0.25/sqrt(1-0.0625))*180/p", 75.522487814070076},
    {"hypot(3,4)*pai", "sqrt(3^2+4^2)*p", 15.707963267948966192},
    {"sqrt(2)/3-1", "sqrt(2)/3-1", -0.52859547920896821},
    {"-2*-3+4/8", "-2*-3+4/8", 6.5},
    {"0x1F+0.25", "31+0.25", 31.25},
    {"12:30'36\"*2", "(12+30/60+36/3600)*2", 25.02},
    {"mod(17.5,4)*3", "(17.5-4*4)*3", 4.5},
    {"floor(-2.5)*ceil(2.1)", "-3*3", -9},
    {"max(2,7)-min(-1,3)", "7-(-1)", 8},
    {"range(15,0,10)+range(3,0,10)", "10+3", 13},
    {"(1<2 ? 10 : 20)+(3>=3)", "(1<2)*10+(1>=2)*20+(3>=3)", 11},
    {"100/3*3", "100/3*3", 100},
    {"1/7+1/9-1/11", "1/7+1/9-1/11", 0.16305916305916305916},
};

void ExpectRelative(const char* what, double ours, double expected) {
    EXPECT_LE(std::fabs(ours - expected), 1e-12 * std::fabs(expected))
        << what << ": " << ours << " against " << expected;
}

TEST(CQoNumString, EvaluatorAgreesWithTheWrittenValues) {
    for (const Checked& c : kCrossChecked) {
        double v = 0;
        ASSERT_EQ(CQoNumString(c.ours).GetNum(&v, 1, nullptr), 1) << c.ours;
        ExpectRelative(c.ours, v, c.value);
    }
}

// Runs `bc -l` on the table (no shell: bc is started directly) and returns its lines.
std::vector<std::string> RunBc(const std::vector<std::string>& expressions, bool& found) {
    found = false;
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/bc-" +
                             std::to_string(getpid()) + "-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string in = base + ".in";
    const std::string out = base + ".out";
    {
        std::ofstream f(in);
        f << "scale=40\np=4*a(1)\n";
        for (const std::string& e : expressions) f << e << "\n";
        f << "quit\n";
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    env.emplace_back("BC_LINE_LENGTH=0");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char arg0[] = "bc", arg1[] = "-l", arg2[] = "-q";
    char* argv[] = {arg0, arg1, arg2, const_cast<char*>(in.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "bc", &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    std::vector<std::string> lines;
    if (rc == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        found = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::ifstream f(out);
        for (std::string line; std::getline(f, line);) lines.push_back(line);
    }
    unlink(in.c_str());
    unlink(out.c_str());
    return lines;
}

TEST(CQoNumString, EvaluatorAgreesWithBc) {
    std::vector<std::string> expressions;
    for (const Checked& c : kCrossChecked) expressions.emplace_back(c.bc);
    bool found = false;
    const std::vector<std::string> lines = RunBc(expressions, found);
    if (!found) GTEST_SKIP() << "bc is not installed";
    ASSERT_EQ(lines.size(), expressions.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double expected = std::strtod(lines[i].c_str(), nullptr);
        double v = 0;
        ASSERT_EQ(CQoNumString(kCrossChecked[i].ours).GetNum(&v, 1, nullptr), 1);
        ExpectRelative(kCrossChecked[i].ours, v, expected);
        // The written values are bc's, so the table also holds where bc is missing.
        ExpectRelative(kCrossChecked[i].bc, kCrossChecked[i].value, expected);
    }
}

}  // namespace
