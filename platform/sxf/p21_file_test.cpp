#include "platform/sxf/p21_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <numeric>
#include <random>
#include <span>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

namespace platform::sxf {
namespace {

std::string Fixture(const char* name) {
    std::ifstream in(std::string(VT_TESTDATA_DIR) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Frame(const std::string& data) {
    return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('x'),'2;1');\nENDSEC;\nDATA;\n" + data +
           "ENDSEC;\nEND-ISO-10303-21;\n";
}

// The order in which Walk visits, as "#id NAME" words.
std::string WalkOrder(const P21File& file, std::int64_t root, std::string& error) {
    std::string order;
    const bool ok = file.Walk(
        root,
        [&](std::int64_t id, const P21Entity& e, std::string&) {
            order += "#" + std::to_string(id) + " " + std::string(e.name) + " ";
            return true;
        },
        error);
    return ok ? order : "failed";
}

// Each instance of an open file parses to the tokens that the entity reader gives for its
// bytes, whichever way the open took it. An instance is found by its "#n =" where that
// stands once, else where its parse says.
void ExpectInstancesAsTheEntityReader(const P21File& file, std::string_view bytes, const std::string& label) {
    std::map<std::int64_t, std::vector<std::size_t>> places;
    for (std::size_t at = bytes.find('#'); at != std::string_view::npos; at = bytes.find('#', at + 1)) {
        std::size_t k = at + 1;
        std::int64_t id = 0;
        while (k < bytes.size() && bytes[k] >= '0' && bytes[k] <= '9' && id < INT32_MAX) id = id * 10 + (bytes[k++] - '0');
        const std::size_t digits = k - at - 1;
        while (k < bytes.size() && bytes[k] == ' ') ++k;
        if (digits > 0 && k < bytes.size() && bytes[k] == '=') places[id].push_back(at);
    }
    for (std::size_t i = 0; i < file.Size(); ++i) {
        P21Entity parsed;
        std::string error;
        const bool ok = file.Parse(file.IdAt(i), parsed, error);
        const std::string id = "#" + std::to_string(file.IdAt(i));
        std::size_t place = parsed.offset;
        if (const auto found = places.find(file.IdAt(i)); found != places.end() && found->second.size() == 1) {
            place = found->second.front();
        } else if (!ok) {
            continue;
        }
        P21Lexer lexer(bytes);
        lexer.Seek(place);
        P21Entity expected;
        std::string expectedError;
        std::size_t expectedAt = 0;
        const bool expectedOk = ReadP21Entity(lexer, true, expected, expectedError, expectedAt) == P21ReadResult::Entity;
        ASSERT_EQ(ok, expectedOk) << label;
        if (!ok) {
            EXPECT_EQ(error, id + ": " + expectedError) << label;
            continue;
        }
        EXPECT_EQ(parsed.id, expected.id) << label;
        EXPECT_EQ(parsed.name, expected.name) << label;
        // The index names a complex instance by its first part.
        std::string_view first = expected.name;
        for (std::size_t k = 0; k < expected.params.size() && first.empty(); ++k)
            if (expected.params[k].token.kind == TokenKind::Keyword) first = expected.params[k].token.text;
        EXPECT_EQ(file.NameAt(i), first) << label;
        EXPECT_EQ(parsed.offset, expected.offset) << label;
        // Its references, where the open kept them, as its parse gives them.
        if (std::span<const std::uint32_t> refs; file.RefsAt(i, refs)) {
            std::vector<std::uint32_t> numbers;
            for (const P21Param& q : expected.params) {
                if (q.token.kind != TokenKind::EntityName) continue;
                std::uint64_t n = 0;
                for (const char c : q.token.text.substr(1)) n = std::min<std::uint64_t>(n * 10 + (c - '0'), UINT32_MAX);
                numbers.push_back(n > INT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(n));
            }
            EXPECT_EQ(std::vector<std::uint32_t>(refs.begin(), refs.end()), numbers) << label;
        }
        ASSERT_EQ(parsed.params.size(), expected.params.size()) << label;
        for (std::size_t k = 0; k < parsed.params.size(); ++k) {
            const P21Param& p = parsed.params[k];
            const P21Param& q = expected.params[k];
            EXPECT_TRUE(p.token.kind == q.token.kind && p.token.text == q.token.text &&
                        p.token.text.data() == q.token.text.data() && p.token.offset == q.token.offset &&
                        p.depth == q.depth)
                << label << " token " << k << " " << p.token.text << " / " << q.token.text;
        }
    }
}

// A file with comments, a long line, instances folded over lines, out of order and
// referring forward (testdata/make_fixtures.py) reads whole.
TEST(P21FileTest, IndexesAFoldedFileOutOfOrder) {
    const std::string bytes = Fixture("folded.p21");
    P21File file;
    std::string error;
    std::size_t at = 0;
    ASSERT_TRUE(file.Open(bytes, error, at)) << error << " at " << at;
    EXPECT_EQ(file.Header().description, std::vector<std::string>{"SCADEC level2 AP202_mode"});
    EXPECT_EQ(file.Header().author, "設計");
    EXPECT_EQ(file.Header().preprocessor, "OTHER_API$$3.0");
    EXPECT_EQ(file.Size(), 610u);
    EXPECT_EQ(file.IdAt(0), 5);
    EXPECT_EQ(file.NameAt(0), "LENGTH_UNIT");
    EXPECT_EQ(file.NameAt(file.Find(30)), "POLYLINE");
    EXPECT_EQ(file.Find(31), std::string_view::npos);
    // Referred instances come before those that refer to them, each once.
    EXPECT_EQ(WalkOrder(file, 40, error),
              "#70 DRAUGHTING_PRE_DEFINED_CURVE_FONT #80 DRAUGHTING_PRE_DEFINED_COLOUR "
              "#60 CURVE_STYLE #50 PRESENTATION_STYLE_ASSIGNMENT #20 CARTESIAN_POINT "
              "#10 CARTESIAN_POINT #30 POLYLINE #40 ANNOTATION_CURVE_OCCURRENCE ")
        << error;
    P21Entity point;
    ASSERT_TRUE(file.Parse(20, point, error));
    EXPECT_EQ(point.params[0].token.text, "a ''quoted'' name /* not a comment */");
    std::size_t visited = 0;
    EXPECT_TRUE(file.Walk(90, [&](std::int64_t, const P21Entity&, std::string&) { return ++visited > 0; },
                          error));
    EXPECT_EQ(visited, 601u);
}

// Positions of instance numbers, whether the file numbers at a fixed step (computed) or
// not (searched); walks that share instances see them whole each time.
TEST(P21FileTest, FindsIdsAtAFixedStepAndOtherwise) {
    const std::string stepped = Frame("#10=CARTESIAN_POINT('',(0.,0.));\n#20=CARTESIAN_POINT('',(1.,1.));\n"
                                      "#30=DIRECTION('',(1.,0.));\n#40=VECTOR('',#30,2.);\n"
                                      "#50=LINE('',#10,#40);\n#60=LINE('',#20,#40);\n");
    const std::string irregular = Frame("#3=CARTESIAN_POINT('',(0.,0.));\n#7=CARTESIAN_POINT('',(1.,1.));\n"
                                        "#8=DIRECTION('',(1.,0.));\n#20=VECTOR('',#8,2.);\n");
    // Odd and even steps, and numbers up to the largest an instance may have.
    const std::string odd = Frame("#2147483641=A();\n#2147483644=B();\n#2147483647=C();\n");
    const std::string even = Frame("#4=A();\n#16=B();\n#28=C();\n#40=D();\n");
    // Out of order and unevenly; numbers far apart, out of order or not.
    const std::string shuffled = Frame("#30=A();\n#10=B();\n#20=C();\n#50=D();\n");
    const std::string sparse = Frame("#1000000=A();\n#5=B();\n#2000000000=C();\n#7=D();\n");
    const std::string sparseAscending = Frame("#5=A();\n#7=B();\n#1000000=C();\n#2000000000=D();\n");
    struct Case {
        const std::string* bytes;
        std::int64_t id;
        std::size_t at;
    };
    constexpr std::size_t none = std::string_view::npos;
    const Case cases[] = {
        {&stepped, 10, 0}, {&stepped, 40, 3}, {&stepped, 60, 5}, {&stepped, 0, none}, {&stepped, 15, none},
        {&stepped, 70, none}, {&stepped, -10, none}, {&irregular, 3, 0}, {&irregular, 8, 2},
        {&irregular, 20, 3}, {&irregular, 5, none}, {&irregular, 21, none},
        {&odd, 2147483641, 0}, {&odd, 2147483647, 2}, {&odd, 2147483642, none}, {&odd, 2147483650, none},
        {&odd, 2147483638, none}, {&odd, INT64_MAX, none}, {&odd, 0, none},
        {&even, 4, 0}, {&even, 40, 3}, {&even, 10, none}, {&even, 22, none}, {&even, 52, none},
        {&even, 6, none}, {&even, INT64_MAX, none}, {&even, INT64_MIN, none},
        {&shuffled, 10, 0}, {&shuffled, 30, 2}, {&shuffled, 50, 3}, {&shuffled, 40, none}, {&shuffled, 60, none},
        {&shuffled, 0, none}, {&shuffled, INT64_MIN, none},
        {&sparse, 5, 0}, {&sparse, 7, 1}, {&sparse, 1000000, 2}, {&sparse, 2000000000, 3}, {&sparse, 6, none},
        {&sparse, -5, none}, {&sparse, INT64_MAX, none}, {&sparse, 2000000010, none},
        {&sparseAscending, 5, 0}, {&sparseAscending, 2000000000, 3}, {&sparseAscending, 999999, none},
    };
    for (const Case& c : cases) {
        P21File file;
        std::string error;
        std::size_t offset = 0;
        ASSERT_TRUE(file.Open(*c.bytes, error, offset)) << error;
        EXPECT_EQ(file.Find(c.id), c.at) << "#" << c.id;
    }
    P21File file;
    std::string error;
    std::size_t offset = 0;
    ASSERT_TRUE(file.Open(stepped, error, offset)) << error;
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(WalkOrder(file, 50, error), "#10 CARTESIAN_POINT #30 DIRECTION #40 VECTOR #50 LINE ") << error;
        EXPECT_EQ(WalkOrder(file, 60, error), "#20 CARTESIAN_POINT #30 DIRECTION #40 VECTOR #60 LINE ") << error;
    }
    P21Entity vector;
    std::size_t params = 0;
    ASSERT_TRUE(file.Walk(60, [&](std::int64_t id, const P21Entity& e, std::string&) {
        if (id == 40) params = e.params.size();
        return true;
    }, error));
    ASSERT_TRUE(file.Parse(40, vector, error));
    EXPECT_EQ(params, vector.params.size());
    EXPECT_EQ(vector.params.size(), 3u);
}

// Files read one after another, two at once, a file reopened and one moved read as the
// first file of a process does, though they take up the arrays of files closed before.
TEST(P21FileTest, ReadsEachFileAfterOthersAsAlone) {
    const std::string folded = Fixture("folded.p21");
    const std::string small = Frame("#1=DIRECTION('',(1.,0.));\n#2=VECTOR('',#1,2.);\n");
    std::string error;
    std::size_t at = 0;
    const auto visits = [&](const P21File& file, std::int64_t root) {
        std::size_t n = 0;
        const bool ok = file.Walk(root, [&](std::int64_t, const P21Entity&, std::string&) { return ++n > 0; }, error);
        return ok ? n : 0;
    };
    for (int round = 0; round < 2; ++round) {
        {
            P21File big;
            ASSERT_TRUE(big.Open(folded, error, at)) << error;
            EXPECT_EQ(visits(big, 90), 601u);
        }
        P21File first, second;
        ASSERT_TRUE(first.Open(small, error, at)) << error;
        ASSERT_TRUE(second.Open(folded, error, at)) << error;
        EXPECT_EQ(first.Size(), 2u);
        EXPECT_EQ(WalkOrder(first, 2, error), "#1 DIRECTION #2 VECTOR ") << error;
        EXPECT_EQ(first.Find(30), std::string_view::npos);
        EXPECT_EQ(second.Size(), 610u);
        EXPECT_EQ(visits(second, 90), 601u);
        ASSERT_TRUE(second.Open(small, error, at)) << error;
        EXPECT_EQ(second.Size(), 2u);
        EXPECT_EQ(WalkOrder(second, 2, error), "#1 DIRECTION #2 VECTOR ") << error;
        P21File moved(std::move(first));
        EXPECT_EQ(WalkOrder(moved, 2, error), "#1 DIRECTION #2 VECTOR ") << error;
        ASSERT_TRUE(moved.Open(folded, error, at)) << error;
        EXPECT_EQ(moved.NameAt(moved.Find(30)), "POLYLINE");
        EXPECT_EQ(visits(moved, 90), 601u);
    }
}

// A walk started inside a visit walks on its own, and a visit that throws leaves the file
// walking as before.
TEST(P21FileTest, WalksInsideAVisitAndAfterAVisitThatThrows) {
    const std::string bytes = Frame("#10=CARTESIAN_POINT('',(0.,0.));\n#20=DIRECTION('',(1.,0.));\n"
                                    "#30=VECTOR('',#20,2.);\n#40=LINE('',#10,#30);\n");
    P21File file;
    std::string error;
    std::size_t at = 0;
    ASSERT_TRUE(file.Open(bytes, error, at)) << error;
    std::string inner;
    ASSERT_TRUE(file.Walk(40, [&](std::int64_t id, const P21Entity&, std::string&) {
        if (id == 30) inner = WalkOrder(file, 40, error);
        return true;
    }, error)) << error;
    EXPECT_EQ(inner, "#10 CARTESIAN_POINT #20 DIRECTION #30 VECTOR #40 LINE ");
    EXPECT_THROW(file.Walk(40, [](std::int64_t id, const P21Entity&, std::string&) -> bool {
        if (id == 20) throw std::runtime_error("stop");
        return true;
    }, error), std::runtime_error);
    EXPECT_EQ(WalkOrder(file, 40, error), "#10 CARTESIAN_POINT #20 DIRECTION #30 VECTOR #40 LINE ") << error;
    EXPECT_EQ(WalkOrder(file, 30, error), "#20 DIRECTION #30 VECTOR ") << error;
}

// A walk by places visits what the walk of entities visits, in the same order, and each
// place parses and names its instance as the entity walk gives it (complex instances
// unnamed, instances the open lexed as they are).
TEST(P21FileTest, WalksByPlaceAsByEntity) {
    const std::string folded = Fixture("folded.p21");
    const std::string complex = Frame("#1=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
                                      "#2=(NAMED_UNIT(*) /* lexed */ PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n"
                                      "#3=A(#1,/* lexed */ #2);\n#4=B(#3,#1);\n");
    struct Case {
        const std::string* bytes;
        std::int64_t root;
        const char* holds;  // a line of the walk
    };
    const Case cases[] = {{&folded, 90, "#90 POLYLINE(1:long@"},
                          {&folded, 40, "#20 CARTESIAN_POINT(1:a ''quoted'' name /* not a comment */@"},
                          {&complex, 4, "#2 (1:NAMED_UNIT@"}};
    const auto text = [](std::int64_t id, const P21Entity& e) {
        std::string t = "#" + std::to_string(id) + " " + std::string(e.name) + "(";
        for (const P21Param& p : e.params)
            t += std::to_string(p.depth) + ":" + std::string(p.token.text) + "@" + std::to_string(p.token.offset) + " ";
        return t + ")\n";
    };
    for (const auto& [bytes, root, holds] : cases) {
        P21File file;
        std::string error;
        std::size_t at = 0;
        ASSERT_TRUE(file.Open(*bytes, error, at)) << error;
        std::string byEntity, byPlace;
        ASSERT_TRUE(file.Walk(root, [&](std::int64_t id, const P21Entity& e, std::string&) {
            byEntity += text(id, e);
            return true;
        }, error)) << error;
        ASSERT_TRUE(file.WalkPlaces(root, [&](std::int64_t id, std::size_t place, std::string& e) {
            P21Entity parsed;
            if (!file.ParseAt(place, parsed, e) || file.IdAt(place) != id) return false;
            EXPECT_EQ(file.EntityNameAt(place), parsed.name) << "#" << id;
            byPlace += text(id, parsed);
            return true;
        }, error)) << error;
        EXPECT_TRUE(byPlace == byEntity) << "#" << root;
        EXPECT_NE(byPlace.find(holds), std::string::npos) << holds;
    }
}

// A walk leaves out the instances its caller says it has read: what only they reach is
// not visited, what others reach still is, the root is never asked, and a missing
// instance still fails.
TEST(P21FileTest, WalkLeavesOutTheBranchesItIsToldTo) {
    const std::string bytes = Frame("#1=P('',(0.,0.));\n#2=S(#1,#3);\n#3=C(1);\n#4=A(#2,#5);\n#5=B(#3);\n"
                                    "#6=R(#4,/* not packed */ #2);\n#7=M(#2,#8);\n");
    P21File file;
    std::string error;
    std::size_t at = 0;
    ASSERT_TRUE(file.Open(bytes, error, at)) << error;
    std::string order, asked;
    const auto walk = [&](std::int64_t root) {
        order.clear();
        asked.clear();
        return file.Walk(
            root,
            [&](std::int64_t id, const P21Entity& e, std::string&) {
                order += "#" + std::to_string(id) + " " + std::string(e.name) + " ";
                return true;
            },
            [&](std::int64_t id) {
                asked += "#" + std::to_string(id) + " ";
                return id == 2;
            },
            error);
    };
    ASSERT_TRUE(walk(6)) << error;
    EXPECT_EQ(order, "#3 C #5 B #4 A #6 R ");
    EXPECT_EQ(asked, "#4 #2 #5 #3 #2 ");
    ASSERT_TRUE(walk(2)) << error;
    EXPECT_EQ(order, "#1 P #3 C #2 S ");
    EXPECT_EQ(asked, "#1 #3 ");
    EXPECT_FALSE(walk(7));
    EXPECT_EQ(error, "#7 が指すインスタンス #8 がありません");
    // A skip that takes the place is asked with each instance's position.
    std::string places;
    ASSERT_TRUE(file.WalkPlaces(
        6, [](std::int64_t, std::size_t, std::string&) { return true; },
        [&](std::int64_t id, std::size_t place) {
            places += "#" + std::to_string(id) + "@" + std::to_string(place) + " ";
            return id == 2;
        },
        error))
        << error;
    EXPECT_EQ(places, "#4@3 #2@1 #5@4 #3@2 #2@1 ");
    // The same file walked whole afterwards.
    EXPECT_EQ(WalkOrder(file, 6, error), "#1 P #3 C #2 S #5 B #4 A #6 R ") << error;
}

// An instance's references as the open kept them: in file order, at any depth, each time
// it stands, a number written with zeros before it as its value and one past INT32_MAX
// as UINT32_MAX; none for an instance without them, and none given for one that the open
// left to the lexer.
TEST(P21FileTest, GivesTheReferencesItKeptInFileOrder) {
    const std::string bytes =
        Frame("#1=A(#2,(#3,(#2)),#2147483648,#0003,'#4');\n#2=B(1.5,$);\n#3=C(/* not packed */ #2);\n");
    P21File file;
    std::string error;
    std::size_t at = 0;
    ASSERT_TRUE(file.Open(bytes, error, at)) << error;
    const struct {
        std::int64_t id;
        bool kept;
        std::vector<std::uint32_t> refs;
    } cases[] = {
        {1, true, {2, 3, 2, UINT32_MAX, 3}},
        {2, true, {}},
        {3, false, {}},
    };
    for (const auto& c : cases) {
        std::span<const std::uint32_t> refs;
        ASSERT_EQ(file.RefsAt(file.Find(c.id), refs), c.kept) << c.id;
        EXPECT_EQ(std::vector<std::uint32_t>(refs.begin(), refs.end()), c.refs) << c.id;
    }
}

// References that lead nowhere or back to themselves, and frames that do not close, are
// refused with a message; nothing recurses, so a long chain walks too.
TEST(P21FileTest, RefusesCyclesMissingInstancesAndBrokenFrames) {
    struct Case {
        const char* data;
        std::int64_t root;
        const char* message;
    };
    const Case walks[] = {
        {"#1=A(#2);\n#2=B((#3));\n#3=C(#1);\n", 1, "#3 から #1 への参照が循環しています"},
        {"#1=A(#1);\n", 1, "#1 から #1 への参照が循環しています"},
        {"#1=A(#2,#9);\n#2=B();\n", 1, "#1 が指すインスタンス #9 がありません"},
        {"#1=A(#2,(#3,#2));\n#2=B(#3);\n#3=C(#12345678901234567890123);\n", 1,
         "#3 が指すインスタンス #461168601842738790 がありません"},
        {"#1=A(#2147483648);\n", 1, "#1 が指すインスタンス #2147483648 がありません"},
        {"#1=A(/* not packed */ #2);\n#2=B(#4);\n", 1, "#2 が指すインスタンス #4 がありません"},
        {"#1=A(/* not packed */ #1);\n", 1, "#1 から #1 への参照が循環しています"},
        {"#1=A();\n", 7, "インスタンス #7 がありません"},
    };
    for (const Case& c : walks) {
        const std::string bytes = Frame(c.data);
        P21File file;
        std::string error;
        std::size_t at = 0;
        ASSERT_TRUE(file.Open(bytes, error, at)) << c.data << error;
        EXPECT_EQ(WalkOrder(file, c.root, error), "failed") << c.data;
        EXPECT_EQ(error, c.message) << c.data;
    }
    const std::pair<std::string, const char*> frames[] = {
        {Frame("#1=A();\n#1=B();\n"), "インスタンス #1 が二つあります"},
        // Out of order, numbers close together and far apart.
        {Frame("#5=A();\n#3=B();\n#5=C();\n"), "インスタンス #5 が二つあります"},
        {Frame("#5=A();\n#2000000000=B();\n#3=C();\n#5=D();\n"), "インスタンス #5 が二つあります"},
        {Frame("#1=A((2);\n"), "エンティティが閉じていません"},
        {Frame("#1=A('x);\n"), "文字列が閉じていません"},
        {Frame("#1 A();\n"), "\"=\" がありません"},
        {Frame("A();\n"), "インスタンス名がありません"},
        {"ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=A(", "エンティティが閉じていません"},
        {"ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=A();\n", "DATA が ENDSEC で終わっていません"},
        {"ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\nENDSEC;\n", "END-ISO-10303-21; がありません"},
        {"HEADER;\n", "ISO-10303-21 の形式ではありません"},
    };
    for (const auto& [bytes, message] : frames) {
        P21File file;
        std::string error;
        std::size_t at = 0;
        EXPECT_FALSE(file.Open(bytes, error, at)) << bytes;
        EXPECT_EQ(error, message) << bytes;
    }

    std::string chain;
    for (int i = 1; i < 200000; ++i) chain += "#" + std::to_string(i) + "=A(#" + std::to_string(i + 1) + ");\n";
    chain += "#200000=A();\n";
    const std::string bytes = Frame(chain);
    P21File file;
    std::string error;
    std::size_t at = 0;
    ASSERT_TRUE(file.Open(bytes, error, at));
    std::size_t visited = 0;
    EXPECT_TRUE(file.Walk(1, [&](std::int64_t, const P21Entity&, std::string&) { return ++visited > 0; },
                          error));
    EXPECT_EQ(visited, 200000u);
}

// Each instance parses to the tokens that the entity reader gives for its bytes, whichever
// way the open took it (the forms writers write, or comments, binaries, "@" and "!" names
// and faults inside it); a fault that the frame allows fails only the instance's parse.
TEST(P21FileTest, ParsesEveryFormAsTheEntityReaderDoes) {
    std::vector<std::string> instances = {
        "#1=CARTESIAN_POINT('',(-0.5,+2.,1.E-05,3.25e+2,7,-4));",
        "#2 = TEXT_LITERAL ( 'it''s \\X2\\3042\\X0\\' , .RIGHT. , $ , * , #1 ) ;",
        "#3=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));",
        "#4=\tA((((1),(2,(3)))),B(#1,#2),'');",
        "#5=ISO-A(X-1,Y-Z-2,_Z,-3);",
        "#17=mixed_Case9_Name-Long-2b(lower_case_typed_value(1),Z9);",
        "#18=A(typed_value_in_lower_case(1),x9);",
        "#6=A(/* inside */ 1, \"0F\", @7, !USER(2));",
        "/* before */ #7=A(1);",
        "#8=A(1) /* before the semicolon */ ;",
        "#9=A(1);#10=B(#9);",
        "#11=A(1) ) (;",
        "#12=5 B();",
        "#13=A('one'\n'two');",
        "#19=A('','''','''''''','''x','x''','''''y');",
        "#20=Az_09(Z@1,zA9_(2),#12345678);",
        "#99999999=A(1);",
    };
    // Past what the index packs: lists 130 deep, a text of 1.5 MiB, a name 70 kB on.
    instances.push_back("#14=A(" + std::string(130, '(') + "1" + std::string(130, ')') + ");");
    instances.push_back("#15=A('" + std::string(3 << 19, 'x') + "',#14);#14=B();");
    instances.push_back("#16=('" + std::string(70000, 'x') + "' A(1) B());");
    for (const std::string& instance : instances) {
        const std::string bytes = Frame(instance + "\n");
        P21File file;
        std::string error;
        std::size_t at = 0;
        ASSERT_TRUE(file.Open(bytes, error, at)) << instance.substr(0, 80) << ": " << error;
        ExpectInstancesAsTheEntityReader(file, bytes, instance.substr(0, 80));
    }
    // Faults inside an instance still fail the open with the lexer's message.
    const std::pair<const char*, const char*> faults[] = {
        {"#1=A(1.E);\n", "指数が正しくありません"},
        {"#1=A(.T);\n", "列挙値が正しくありません"},
        {"#1=A(#);\n", "インスタンス名に番号がありません"},
        {"#1=A(1 % 2);\n", "使えない文字があります"},
        // Bytes beside the letters, digits and "_" of a keyword end it.
        {"#1=A(AZ[1]);\n", "使えない文字があります"},
        {"#1=A(az{1});\n", "使えない文字があります"},
        {"#1=A(a`,Z@);\n", "使えない文字があります"},
        {"#1=A(a_9\x7F);\n", "使えない文字があります"},
        {"#1=A(1;\n#2=B();\n", "エンティティが閉じていません"},
    };
    for (const auto& [data, message] : faults) {
        P21File file;
        std::string error;
        std::size_t at = 0;
        EXPECT_FALSE(file.Open(Frame(data), error, at)) << data;
        EXPECT_EQ(error, message) << data;
    }
}

// Files of the forms writers write, with runs longer than the sixteen or eight bytes the
// open looks at at once and instances up to the file's end, and copies with bytes changed,
// put in or cut at random: each instance of a file that opens parses as the entity reader
// reads its bytes.
TEST(P21FileTest, ParsesGeneratedAndChangedFilesAsTheEntityReaderDoes) {
    std::mt19937 random(21);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto token = [&]() -> std::string {
        switch (pick(13)) {
            case 0: return "#" + std::to_string(1 + pick(400));
            case 1:
                return (pick(3) == 0 ? "-" : "") + std::to_string(pick(100000)) + "." + std::string(pick(70), '7') +
                       (pick(4) == 0 ? "E-0" + std::to_string(pick(9)) : "");
            case 2: return std::string(pick(70), '1') + std::to_string(pick(1000));
            case 3: return "'" + std::string(pick(90), 'x') + (pick(2) == 0 ? "''" : "") + std::string(pick(3), 'y') + "'";
            case 4: return "''";
            case 5: return pick(2) == 0 ? ".T." : "." + std::string(1 + pick(70), 'E') + ".";
            case 6: return pick(2) == 0 ? "$" : "*";
            case 7: return "ISO-A" + std::string(pick(80), 'B') + "-9(1.)";
            case 8: return "POSITIVE_LENGTH_MEASURE(0.13)";
            case 9: return "(#1,(#2," + std::to_string(pick(9)) + "),())";
            case 10: return "+0." + std::to_string(pick(99)) + "e+12";
            case 11: return "\t" + std::string(pick(70), ' ') + "\r\n 1";
            default: {
                static const char* const rare[] = {"/* c */ 1", "\"0F\"", "@3", "!U(1)", "A.B.", "1.5.3."};
                return rare[pick(6)];
            }
        }
    };
    std::string data;
    for (int id = 10; id <= 4000; id += 10) {
        // Now and then out of order, or complex.
        const bool complex = pick(8) == 0;
        data += "#" + std::to_string(pick(50) == 0 ? id + 5 : id) + "=" + (complex ? "(A(" : "CARTESIAN_POINT(");
        for (int n = pick(8); n >= 0; --n) {
            static const char* const separators[] = {",", ", ", ",\r\n  "};
            data += token() + (n > 0 ? separators[pick(3)] : "");
        }
        data += complex ? ")B());\r\n" : ");\r\n";
    }
    const std::string bytes = Frame(data);
    const std::string changes = "()#';,.$*-+Ee09Az_ \r\n/\"!@=\x80";
    const std::size_t dataAt = bytes.find("DATA;");
    for (int round = 0; round < 400; ++round) {
        std::string changed = bytes;
        for (int n = round == 0 ? 0 : 1 + pick(3); n > 0 && changed.size() > dataAt; --n) {
            const std::size_t at = dataAt + pick(static_cast<int>(changed.size() - dataAt));
            const char c = changes[pick(static_cast<int>(changes.size()))];
            switch (pick(4)) {
                case 0: changed[at] = c; break;
                case 1: changed.insert(at, 1, c); break;
                case 2: changed.erase(at, 1); break;
                default: changed.resize(at); break;
            }
        }
        // Held exactly, so that a checked build sees a read past the end.
        const auto held = std::make_unique<char[]>(changed.size());
        std::memcpy(held.get(), changed.data(), changed.size());
        const std::string_view view(held.get(), changed.size());
        P21File file;
        std::string error;
        std::size_t at = 0;
        const bool opened = file.Open(view, error, at);
        if (round == 0) {
            ASSERT_TRUE(opened) << error << " at " << at;
        }
        if (opened) ExpectInstancesAsTheEntityReader(file, view, "round " + std::to_string(round));
    }
}

// A data section of some megabytes: instances at a step of ten, now and then a text or a
// comment holding ";" and "#n=" (which no reading may take for an instance's end and the
// next one's start), and in the second half such texts, long, in each instance.
// The number of the i-th instance (1-based) may be given.
std::string LargeData(int instances, const std::function<std::int64_t(int)>& number = [](int i) { return 10 * i; }) {
    std::string data;
    for (int i = 1; i <= instances; ++i) {
        const std::string id = "#" + std::to_string(number(i)) + "=", next = "#" + std::to_string(10 * i + 10) + "=";
        const bool late = i > instances / 2;
        switch (late ? 3 : i % 7) {
            case 3: data += id + "A('" + std::string(late ? 60 : 1, 'x') + ";\n" + next + "B(1);',#10);\n"; break;
            case 5: data += id + "B(1);/* ;\n" + next + "C(2); */\n"; break;
            default: data += id + "CARTESIAN_POINT('',(" + std::to_string(i) + ".25,-0.5));\n";
        }
    }
    return data;
}

// A file of `instances` instances numbered at a step of ten opens whole: each is found
// where it stands and reads as the entity reader reads it.
void ExpectOpensWhole(P21File& file, const std::string& bytes, int instances, const std::string& label) {
    std::string error;
    std::size_t at = 0;
    ASSERT_TRUE(file.Open(bytes, error, at)) << label << ": " << error << " at " << at;
    ASSERT_EQ(file.Size(), static_cast<std::size_t>(instances)) << label;
    EXPECT_EQ(file.Find(10 * instances), instances - 1u) << label;
    EXPECT_EQ(file.Find(10 * instances - 5), std::string_view::npos) << label;
    ExpectInstancesAsTheEntityReader(file, bytes, label);
}

// A large file reads whole: every instance, the step, and of several faults the first in
// the file, with its message and place.
TEST(P21FileTest, ReadsALargeFileWholeAndNamesItsFirstFault) {
    constexpr int kInstances = 150000;
    const std::string data = LargeData(kInstances);
    {
        const std::string bytes = Frame(data);
        P21File file;
        ExpectOpensWhole(file, bytes, kInstances, "large");
        std::string error;
        EXPECT_EQ(WalkOrder(file, 30, error), "#10 CARTESIAN_POINT #30 A ") << error;
    }
    // Texts put in before the instance with the number 10 * before (and, for the case,
    // the first is the fault to report: its message and its place from the text's start).
    struct Insert {
        int before;
        std::string text;
    };
    struct Case {
        std::vector<Insert> inserts;  // in file order
        const char* message;          // nullptr: the file opens
        std::size_t faultAt;
    };
    const Case cases[] = {
        {{{5000, "#7=A(1 % 2);\n"}}, "使えない文字があります", 7},
        {{{105000, "#7=A(1 % 2);\n"}}, "使えない文字があります", 7},
        {{{45000, "#7=A(.T);\n"}, {105000, "#8=A(1 % 2);\n"}}, "列挙値が正しくありません", 5},
        {{{149999, "/* not closed\n"}}, "コメントが閉じていません", 0},
        {{{135000, "A();\n"}}, "インスタンス名がありません", 0},
        {{{30000, "#30=A();\n"}}, "インスタンス #30 が二つあります", 0},
        {{{149990, "#7=A((1);\n"}}, "エンティティが閉じていません", 0},
        // A section ended early: what follows is not read.
        {{{60000, "ENDSEC;\nEND-ISO-10303-21;\n"}, {120000, "#8=A(1 % 2);\n"}}, nullptr, 0},
    };
    for (const Case& c : cases) {
        std::string changed = data;
        for (std::size_t k = c.inserts.size(); k-- > 0;) {
            // The instance's own "#n=", not one inside the text or comment before it.
            const std::size_t at = changed.rfind("\n#" + std::to_string(10 * c.inserts[k].before) + "=") + 1;
            changed.insert(at, c.inserts[k].text);
        }
        const std::string bytes = Frame(changed);
        const std::size_t faultAt = bytes.find(c.inserts.front().text) + c.faultAt;
        P21File file;
        std::string error;
        std::size_t at = 0;
        const bool opened = file.Open(bytes, error, at);
        const std::string& label = c.inserts.front().text;
        if (c.message == nullptr) {
            ASSERT_TRUE(opened) << label << error;
            ASSERT_EQ(file.Size(), c.inserts.front().before - 1u) << label;
            EXPECT_EQ(file.IdAt(file.Size() - 1), 10 * (c.inserts.front().before - 1)) << label;
            continue;
        }
        EXPECT_FALSE(opened) << label;
        EXPECT_EQ(error, c.message) << label;
        EXPECT_EQ(at, faultAt) << label;
    }
}

// A large file whose second half holds far more tokens and references a byte than the
// first (more than the open makes room for ahead) reads whole.
TEST(P21FileTest, ReadsALargeFileDenserAtItsEnd) {
    constexpr int kInstances = 60000;
    std::string data;
    for (int i = 1; i <= kInstances; ++i) {
        data += "#" + std::to_string(10 * i) + "=";
        if (i <= kInstances / 2) {
            data += "CARTESIAN_POINT('',(" + std::to_string(i) + ".25,-0.5));\n";
            continue;
        }
        data += "A((#10";
        for (int k = 0; k < 24; ++k) data += ",#" + std::to_string(10 * (k + 1));
        data += "),(1,2,3,4,5,6,7,8,9,1,2,3,4,5,6,7,8,9));\n";
    }
    const std::string bytes = Frame(data);
    P21File file;
    ExpectOpensWhole(file, bytes, kInstances, "dense");
}

// A large file whose second instance, a list of 400,001 references, holds texts with ";"
// and "#n=" among them: it reads whole, the list packed.
TEST(P21FileTest, ReadsALargeFileWithALongListHoldingTexts) {
    constexpr int kInstances = 20000;
    std::string data = "#10=CARTESIAN_POINT('',(1.25,-0.5));\n#20=A((";
    for (int k = 0; k < 400000; ++k) data += k % 2000 == 1999 ? "'x;\n#5=',#10," : "#10,";
    data += "#10));\n";
    for (int i = 3; i <= kInstances; ++i) data += "#" + std::to_string(10 * i) + "=CARTESIAN_POINT('',(" + std::to_string(i) + ".25,-0.5));\n";
    const std::string bytes = Frame(data);
    P21File file;
    ExpectOpensWhole(file, bytes, kInstances, "long list");
    std::span<const std::uint32_t> refs;
    ASSERT_TRUE(file.RefsAt(1, refs));
    EXPECT_EQ(refs.size(), 400001u);
}

// Large files opened on several threads at once, each twice, read as a file opened alone:
// the same instances, names, references and tokens.
TEST(P21FileTest, ReadsLargeFilesOnSeveralThreadsAtOnceAsAlone) {
    const std::string bytes = Frame(LargeData(80000));
    const auto summary = [&](const P21File& file) {
        std::ostringstream out;
        P21Entity entity;
        std::string error;
        for (std::size_t i = 0; i < file.Size(); ++i) {
            out << file.IdAt(i) << ' ' << file.NameAt(i);
            if (std::span<const std::uint32_t> refs; file.RefsAt(i, refs))
                for (const std::uint32_t r : refs) out << " #" << r;
            if (file.ParseAt(i, entity, error))
                for (const P21Param& p : entity.params) out << ' ' << p.token.offset << ':' << p.token.text;
            out << '\n';
        }
        return out.str();
    };
    std::string error;
    std::size_t at = 0;
    P21File alone;
    ASSERT_TRUE(alone.Open(bytes, error, at)) << error;
    const std::string expected = summary(alone);
    std::vector<std::string> read(4);
    std::vector<std::thread> threads;
    for (std::string& r : read) {
        threads.emplace_back([&] {
            for (int round = 0; round < 2; ++round) {
                P21File file;
                std::string e;
                std::size_t a = 0;
                r += file.Open(bytes, e, a) ? summary(file) : e;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (const std::string& r : read) EXPECT_TRUE(r == expected + expected);
}

// The numbers of a large file step evenly only when they do so throughout: one number put
// off its step (early, in the middle, last), one out of order, or all from some place on,
// from places all over the file, is found where it stands, and so is every other.
TEST(P21FileTest, FindsEachNumberOfALargeFileWhereverTheStepBreaks) {
    constexpr int kInstances = 50000;  // about 3.5 MB
    struct Case {
        int from, to;  // the instances whose numbers change, 1-based
        int by;        // added to their numbers; 0: the number becomes 5
    };
    std::vector<Case> cases = {
        {2, 2, 3}, {kInstances / 2, kInstances / 2, 5}, {kInstances, kInstances, 1},
        {kInstances / 3, kInstances, 5}, {kInstances * 5 / 8, kInstances, -5}, {kInstances * 7 / 8, kInstances * 7 / 8, 0},
    };
    const std::string plain = LargeData(kInstances);
    for (const double share : {1.0 / 3, 1.0 / 2, 2.0 / 3}) {
        // The first instance at or past that share of the bytes, give or take one.
        int near = 1;
        for (std::size_t at = 0; (at = plain.find("#" + std::to_string(10 * near) + "=", at)) < share * plain.size();) ++near;
        for (int from = near - 3; from <= near + 3; ++from) cases.push_back({from, kInstances, 5});
    }
    for (const Case& c : cases) {
        std::vector<std::int64_t> ids;
        const std::string changed = LargeData(kInstances, [&](int i) {
            std::int64_t id = 10 * i;
            if (i >= c.from && i <= c.to) id = c.by == 0 ? 5 : id + c.by;
            ids.push_back(id);
            return id;
        });
        const std::string bytes = Frame(changed);
        const std::string label = std::to_string(c.from) + ".." + std::to_string(c.to) + " by " + std::to_string(c.by);
        P21File file;
        std::string error;
        std::size_t at = 0;
        ASSERT_TRUE(file.Open(bytes, error, at)) << label << ": " << error << " at " << at;
        std::sort(ids.begin(), ids.end());
        ASSERT_EQ(file.Size(), ids.size()) << label;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            ASSERT_EQ(file.IdAt(i), ids[i]) << label;
            ASSERT_EQ(file.Find(ids[i]), i) << label << " #" << ids[i];
            if (!std::binary_search(ids.begin(), ids.end(), ids[i] + 10)) {
                ASSERT_EQ(file.Find(ids[i] + 10), std::string_view::npos) << label << " #" << ids[i] + 10;
            }
        }
    }
}

// Numbers in blocks far apart, as copies of a drawing each at its own offset are, too
// sparse for a table by number: each is found at its place, in order or not, and the
// numbers between them are not.
TEST(P21FileTest, FindsNumbersCopiedInBlocksFarApart) {
    struct Case {
        int blocks, perBlock;
        std::int64_t offset, step;
        bool reversed;
    };
    const Case cases[] = {{400, 60, 100000, 1, false}, {60, 400, 1000000, 10, true}, {1000, 20, 65536, 2, false}};
    for (const Case& c : cases) {
        std::vector<std::int64_t> ids;
        for (int b = 0; b < c.blocks; ++b)
            for (int k = 1; k <= c.perBlock; ++k) ids.push_back(b * c.offset + k * c.step);
        std::string data;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const std::int64_t id = c.reversed ? ids[ids.size() - 1 - i] : ids[i];
            data += "#" + std::to_string(id) + "=A(" + std::to_string(id) + ");\n";
        }
        P21File file;
        std::string error;
        std::size_t at = 0;
        const std::string label = std::to_string(c.blocks) + " blocks at " + std::to_string(c.offset);
        ASSERT_TRUE(file.Open(Frame(data), error, at)) << label << ": " << error;
        ASSERT_FALSE(file.FindsByStep()) << label;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            ASSERT_EQ(file.Find(ids[i]), i) << label << " #" << ids[i];
            ASSERT_EQ(file.Find(ids[i] + c.offset / 2), std::string_view::npos) << label << " #" << ids[i];
        }
        EXPECT_EQ(file.Find(0), std::string_view::npos) << label;
        EXPECT_EQ(file.Find(c.blocks * c.offset + c.step), std::string_view::npos) << label;
    }
}

// Numbers far apart in every way a file may give them: at random over the whole range
// (0 and the largest an instance may have among them), or in runs of neighbours with wide
// gaps between, written in the file in a shuffled order or last first; as few as one and
// as many as the search's levels take. Each is found at its place whichever order they
// are asked in (the search starts where the last one was found), and the numbers next to
// them, below the first, above the last and past any instance's are not.
TEST(P21FileTest, FindsEveryNumberWhateverTheNumbersAndTheOrderAsked) {
    std::mt19937 random(173);
    constexpr std::int64_t kLargest = INT32_MAX;
    const auto atRandom = [&](std::size_t count) {
        std::vector<std::int64_t> ids = {0, kLargest};
        std::uniform_int_distribution<std::int64_t> any(1, kLargest - 1);
        while (ids.size() < count) {
            for (std::size_t k = ids.size(); k < count; ++k) ids.push_back(any(random));
            std::sort(ids.begin(), ids.end());
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        }
        ids.resize(count);  // one number alone is 0
        return ids;
    };
    const auto inRuns = [&](std::size_t count) {
        std::vector<std::int64_t> ids;
        std::uniform_int_distribution<std::int64_t> run(1, 100), gap(1000, 100000);
        for (std::int64_t id = 7; ids.size() < count; id += gap(random))
            for (std::int64_t k = run(random); k > 0 && ids.size() < count; --k) ids.push_back(id++);
        return ids;
    };
    struct Case {
        const char* label;
        std::vector<std::int64_t> ids;  // ascending
        bool lastFirst;                 // else shuffled in the file
    };
    std::vector<Case> cases;
    for (const std::size_t count : {1u, 2u, 64u, 65u, 4097u, 262145u}) {
        cases.push_back({"at random", atRandom(count), false});
        cases.push_back({"in runs", inRuns(count), true});
    }
    for (const Case& c : cases) {
        const std::string label = std::string(c.label) + ", " + std::to_string(c.ids.size());
        std::vector<std::int64_t> written = c.ids;
        if (c.lastFirst) std::reverse(written.begin(), written.end());
        else std::shuffle(written.begin(), written.end(), random);
        std::string data;
        for (const std::int64_t id : written) data += "#" + std::to_string(id) + "=A();\n";
        const std::string bytes = Frame(data);
        P21File file;
        std::string error;
        std::size_t at = 0;
        ASSERT_TRUE(file.Open(bytes, error, at)) << label << ": " << error;
        ASSERT_EQ(file.Size(), c.ids.size()) << label;
        const std::size_t n = c.ids.size();
        // Ascending, last first, at random, and from each end in turn.
        std::vector<std::size_t> ascending(n);
        std::iota(ascending.begin(), ascending.end(), 0);
        std::vector<std::size_t> descending(ascending.rbegin(), ascending.rend()), shuffled = ascending, ends;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        for (std::size_t k = 0; k < n; ++k) ends.push_back(k % 2 == 0 ? k / 2 : n - 1 - k / 2);
        for (const auto* order : {&ascending, &descending, &shuffled, &ends}) {
            for (const std::size_t i : *order) {
                ASSERT_EQ(file.IdAt(i), c.ids[i]) << label;
                ASSERT_EQ(file.Find(c.ids[i]), i) << label << " #" << c.ids[i];
                for (const std::int64_t near : {c.ids[i] - 1, c.ids[i] + 1}) {
                    if (std::binary_search(c.ids.begin(), c.ids.end(), near)) continue;
                    ASSERT_EQ(file.Find(near), std::string_view::npos) << label << " #" << near;
                }
            }
        }
        for (const std::int64_t none : {std::int64_t{-1}, kLargest + 1, INT64_MIN, INT64_MAX, c.ids.front() - 1,
                                        c.ids.back() + 1})
            EXPECT_EQ(file.Find(none), std::string_view::npos) << label << " #" << none;
    }
}

// Walks over numbers far apart and shuffled in the file: each instance refers to the one
// before it and to one far before it in the order, so that a walk from the last reaches
// every one, each once and after what it refers to; a reference to a number between two
// instances, below the first or above the last fails and names it.
TEST(P21FileTest, WalksReferencesToNumbersNearAndFarAndMissing) {
    std::mt19937 random(21);
    constexpr std::size_t kCount = 20000;
    std::vector<std::int64_t> ids;
    std::uniform_int_distribution<std::int64_t> gap(1, 100000);
    for (std::int64_t id = 1000; ids.size() < kCount; id += gap(random)) ids.push_back(id);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < kCount; ++i) {
        std::string refs = i == 0 ? "" : "#" + std::to_string(ids[i - 1]) + ",#" + std::to_string(ids[(i * 7919) % i]);
        lines.push_back("#" + std::to_string(ids[i]) + "=A((" + refs + "));\n");
    }
    const std::string missing[] = {std::to_string(ids[kCount / 2] + 1), std::to_string(ids.front() - 1),
                                   std::to_string(ids.back() + 1)};
    const std::int64_t root = ids.back() + 500000;
    for (int m = -1; m < 3; ++m) {
        std::vector<std::string> shuffled = lines;
        // The root refers to the last instance and, but for the first case, to a missing one.
        shuffled.push_back("#" + std::to_string(root) + "=R(#" + std::to_string(ids.back()) +
                           (m < 0 ? std::string() : ",#" + missing[m]) + ");\n");
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        std::string data;
        for (const std::string& line : shuffled) data += line;
        const std::string bytes = Frame(data);
        P21File file;
        std::string error;
        std::size_t at = 0;
        ASSERT_TRUE(file.Open(bytes, error, at)) << error;
        ASSERT_FALSE(file.FindsByStep());
        std::vector<char> seen(kCount + 1, 0);
        std::size_t visits = 0;
        const bool walked = file.WalkPlaces(root, [&](std::int64_t id, std::size_t place, std::string& e) {
            std::span<const std::uint32_t> refs;
            if (place >= seen.size() || seen[place] || file.IdAt(place) != id || !file.RefsAt(place, refs)) {
                e = "visited wrongly: #" + std::to_string(id);
                return false;
            }
            for (const std::uint32_t r : refs) {
                if (!seen[file.Find(r)]) {
                    e = "#" + std::to_string(id) + " before #" + std::to_string(r);
                    return false;
                }
            }
            seen[place] = 1;
            ++visits;
            return true;
        }, error);
        if (m < 0) {
            ASSERT_TRUE(walked) << error;
            EXPECT_EQ(visits, kCount + 1);
            continue;
        }
        EXPECT_FALSE(walked) << missing[m];
        EXPECT_EQ(error, "#" + std::to_string(root) + " が指すインスタンス #" + missing[m] + " がありません");
    }
}

// The instances of the keywords an open is given are noted as a pass over the index
// finds them, whichever way each was read: packed, lexed (a comment inside), complex (its
// first part's keyword), a keyword of 64 bytes or more; in a large file, also where texts
// hold what looks like instances, and in ones whose numbers the open sorts.
TEST(P21FileTest, NotesTheInstancesOfTheKeywordsGivenAsAPassOverTheIndex) {
    const std::string longName(70, 'L');
    const std::string_view noted[] = {"A", "CARTESIAN_POINT", "C", longName, "DIRECTION"};
    const std::string small = "#1=A(1);\n#2=A(/* c */ 2);\n#3=(C(1)D());\n#4=(D()C(1));\n#5=" + longName +
                              "(1);\n#6=" + longName + "X(1);\n#7=AB(1);\n#8=B(1);\n";
    const struct {
        const char* label;
        std::string bytes;
    } files[] = {
        {"small", Frame(small)},
        {"folded", Fixture("folded.p21")},
        {"large", Frame(LargeData(150000))},
        {"large, sorted", Frame(LargeData(150000, [](int i) { return i == 90000 ? 5 : 10 * i; }))},
        {"large, sorted, far apart", Frame(LargeData(150000, [](int i) { return i == 90000 ? 5 : 1000 * i; }))},
    };
    for (const auto& f : files) {
        P21File file;
        std::string error;
        std::size_t at = 0;
        ASSERT_TRUE(file.Open(f.bytes, error, at, noted)) << f.label << ": " << error;
        std::vector<std::size_t> passed;
        for (std::size_t i = 0; i < file.Size(); ++i)
            if (std::find(std::begin(noted), std::end(noted), file.NameAt(i)) != std::end(noted)) passed.push_back(i);
        EXPECT_GT(passed.size(), 2u) << f.label;
        EXPECT_EQ(std::vector<std::size_t>(file.Noted().begin(), file.Noted().end()), passed) << f.label;
        // An open given none notes none.
        ASSERT_TRUE(file.Open(f.bytes, error, at)) << f.label;
        EXPECT_TRUE(file.Noted().empty()) << f.label;
    }
}

// The STEP file of another writer: every instance's references resolve.
TEST(P21FileTest, StepFileOfAnotherWriterResolves) {
    const std::string bytes = Fixture("occt_box.step");
    P21File file;
    std::string error;
    std::size_t at = 0;
    ASSERT_TRUE(file.Open(bytes, error, at)) << error;
    ASSERT_EQ(file.Size(), 350u);
    std::size_t visited = 0;
    for (std::size_t i = 0; i < file.Size(); ++i) {
        ASSERT_TRUE(file.Walk(file.IdAt(i), [&](std::int64_t, const P21Entity&, std::string&) {
            ++visited;
            return true;
        }, error)) << error;
    }
    EXPECT_GE(visited, 350u);
}

}  // namespace
}  // namespace platform::sxf
