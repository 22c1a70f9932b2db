/*
 * Checks three layers of the Type 1 glyph code against points worked out by hand: decoding
 * charstring bytes into token text, running that text into an outline, and placing an outline in a
 * figure. Bare fills in the abstract base with empty reading methods, so a test sets the
 * subroutines, font matrix and box itself and needs no font file. Exec runs one program in a fresh
 * glyph, and Points flattens the outline so that it compares with a literal list.
 */
#include "cad/pdfimport/fonts/tonefnt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/fonts/fontprog_testing.h"

namespace {

using fontprog_testing::EncodeType1;

// A program object with nothing read: the interpreter and the placing of glyphs alone.
class Bare : public Ctonefntcom {
public:
    // The base declares these three pure virtual; the tests go straight to ExecCharString and
    // lettertopath instead.
    int readfrommem(const unsigned char*, int) override { return 0; }
    int codetopath(int, Cfigreggon*, double, double, double, double, double, int*) override { return 0; }
    int nametopath(const char*, Cfigreggon*, double, double, double, double, double) override { return 0; }
    // The table keeps this very pointer and deletes it in its destructor, so the caller must not
    // free it. The index is stored as given and need not match the position in the table.
    void AddSubr(int index, const std::string& text) {
        auto* s = new Ctosubr;
        s->index = index;
        s->text.Set(text.c_str());
        m_subrs.AddItem(s);
    }
    void SetMatrix(double a) {
        const double m[6] = {a, 0, 0, a, 0, 0};
        m_matrix.Set(m);
    }
    // Corners become origin and size: (0, -200) to (1000, 800) is stored as origin (0, -200),
    // width 1000, height 1000, which puts the top at 800.
    void SetBox(double llx, double lly, double urx, double ury) { m_bbox.Set(llx, lly, urx - llx, ury - lly); }
    Ctoletter& Default() { return m_default; }
};

struct Pt {
    int flag;
    double x, y;
    bool operator==(const Pt& o) const { return flag == o.flag && x == o.x && y == o.y; }
};

// Joins the points of all lists in order; where one list ends and the next begins is lost.
std::vector<Pt> Points(const Cfigreggon& outline) {
    std::vector<Pt> out;
    for (int i = 0; i < outline.path.GetCount(); ++i) {
        const Cwbflagposlist* l = outline.path.Sub(i);
        for (int j = 0; j < l->GetCount(); ++j) out.push_back({l->At(j)->flag, l->At(j)->x, l->At(j)->y});
    }
    return out;
}

std::string ToText(const std::string& bytes) {
    Cwstring text;
    EXPECT_EQ(CharStringToText(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                               &text),
              0);
    return text.GetStr();
}

TEST(CharStringText, NumbersAndOperators) {
    // Every number form and the escaped operators, through the encoder the tests share.
    const std::string text = "0 -107 107 108 1131 -108 -1131 1132 -40000 100000 hsbw rmoveto hmoveto vmoveto "
                             "rlineto hlineto vlineto rrcurveto hvcurveto vhcurveto closepath callsubr return "
                             "endchar hstem vstem dotsection vstem3 hstem3 seac sbw div callothersubr pop "
                             "setcurrentpoint ";
    // The numbers sit on the edges of the encoded forms: 107 and -107 are the last that fit one
    // byte, 1131 and -1131 the last that fit two, and 1132 needs the five-byte form.
    EXPECT_EQ(ToText(EncodeType1(text)), text);
    // 255 is a signed 32-bit number.
    EXPECT_EQ(ToText(std::string("\xFF\xFF\xFF\xFF\xFE", 5)), "-2 ");
}

TEST(CharStringText, UnknownOperatorsAndCutNumbers) {
    struct Case {
        std::string bytes;
        // For an escaped operator the message names the byte after the escape: 0C 05 reports 5,
        // not 12.
        long detail;
    } cases[] = {{std::string("\x02", 1), 2}, {std::string("\x0C\x05", 2), 5}, {std::string("\x0F", 1), 15}};
    for (const Case& c : cases) {
        Cwstring text;
        EXPECT_EQ(CharStringToText(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                   static_cast<int>(c.bytes.size()), &text),
                  -23);
        Cwstring message;
        EXPECT_NE(std::string(comerr_getmessage(&message)).find("unsupported command byte:" + std::to_string(c.detail)),
                  std::string::npos);
    }
    // F7 needs one more byte and FF four more, so both inputs end inside a number. The explicit
    // lengths matter, as the zero byte would otherwise end the string early.
    for (const std::string& cut : {std::string("\xF7", 1), std::string("\xFF\x00\x01", 3)}) {
        Cwstring text;
        EXPECT_EQ(CharStringToText(reinterpret_cast<const unsigned char*>(cut.data()), static_cast<int>(cut.size()),
                                   &text),
                  -23);
    }
}

struct Outcome {
    int result;
    std::vector<Pt> points;
    double width;
};

// PrepareOutline must come first, because drawing operators fail with -23 on an outline without a
// point list. With null for stack and current point, each run starts with an empty stack at the
// origin, so cases do not affect one another through them.
Outcome Exec(Bare* font, const std::string& text) {
    Ctoletter letter;
    letter.PrepareOutline();
    Outcome run;
    run.result = font->ExecCharString(text.c_str(), &letter.outline, nullptr, nullptr);
    run.points = Points(letter.outline);
    run.width = letter.GetWidth();
    return run;
}

TEST(TypeOneInterpreter, PathOperators) {
    Bare font;
    const std::vector<Pt> square = {{6, 150, 0}, {2, 150, 100}};
    struct Case {
        const char* text;
        std::vector<Pt> points;
        double width;
    } cases[] = {
        {"100 500 hsbw 50 0 rmoveto 0 100 rlineto endchar", square, 500},
        // sby does not move the start point.
        {"100 20 500 0 sbw 50 0 rmoveto 0 100 rlineto endchar", square, 500},
        // closepath adds nothing.
        {"100 500 hsbw 50 0 rmoveto 0 100 rlineto closepath endchar", square, 500},
        {"0 300 hsbw 10 hmoveto 20 vmoveto 5 hlineto 6 vlineto endchar",
         {{6, 10, 0}, {6, 10, 20}, {2, 15, 20}, {2, 15, 26}}, 300},
        {"0 0 hsbw 1 2 3 4 5 6 rrcurveto 10 20 30 40 hvcurveto 1 2 3 4 vhcurveto",
         {{4, 1, 2}, {4, 4, 6}, {4, 9, 12}, {4, 19, 12}, {4, 39, 42}, {4, 39, 82}, {4, 39, 83}, {4, 41, 86},
          {4, 45, 86}}, 0},
        // div gives a real; setcurrentpoint moves without a point; hints are dropped.
        {"0 0 hsbw 10 20 hstem 1 2 3 4 5 6 vstem3 dotsection 7 2 div 0 rmoveto 40 50 setcurrentpoint 1 1 rlineto",
         {{6, 3.5, 0}, {2, 41, 51}}, 0},
    };
    // The curve case, traced from (0, 0): rrcurveto adds up to (1, 2), (4, 6), (9, 12). hvcurveto
    // starts level and ends upright: 10 gives (19, 12), 20 30 gives (39, 42), 40 gives (39, 82).
    // vhcurveto is the reverse: (39, 83), (41, 86), (45, 86).
    for (const Case& c : cases) {
        const Outcome run = Exec(&font, c.text);
        EXPECT_EQ(run.result, 0) << c.text;
        EXPECT_EQ(run.points, c.points) << c.text;
        EXPECT_EQ(run.width, c.width) << c.text;
    }
}

TEST(TypeOneInterpreter, Failures) {
    Bare font;
    // Subroutine 1 cannot be called below although the table has a second entry, since that entry
    // carries index 5.
    font.AddSubr(0, "10 0 rlineto return ");
    font.AddSubr(5, "return ");      // at position 1 with another index
    font.AddSubr(2, "2 callsubr ");  // calls itself without end
    struct Case {
        const char* text;
        int result;
    } cases[] = {
        {"0 0 hsbw rlineto", -200},
        {"0 0 hsbw 1 0 div", -23},
        {"0 0 hsbw 0 0 rmoveto 0 callsubr 0 callsubr", 0},
        {"0 0 hsbw 3 callsubr", -23},
        {"0 0 hsbw 1 callsubr", -23},
        {"0 0 hsbw 2 callsubr", -23},  // bounded nesting
        {"0 0 hsbw frobnicate", -23},
    };
    // One font serves all cases, and the successful calls checked after the loop follow the
    // endless one, so a nesting count left over from a failed run would show up there.
    for (const Case& c : cases) EXPECT_EQ(Exec(&font, c.text).result, c.result) << c.text;
    // Subroutines share the stack and the current point.
    EXPECT_EQ(Exec(&font, "0 0 hsbw 0 0 rmoveto 0 callsubr 0 callsubr").points,
              (std::vector<Pt>{{6, 0, 0}, {2, 10, 0}, {2, 20, 0}}));
    // A primitive without point list.
    Cfigreggon none;
    EXPECT_EQ(font.ExecCharString("0 0 rmoveto", &none, nullptr, nullptr), -23);
}

TEST(TypeOneInterpreter, OtherSubrs) {
    Bare font;
    // In the first program 3 is the number of the other subroutine, 1 its argument count and 0 the
    // argument; pop brings the 0 back, so callsubr runs this subroutine.
    font.AddSubr(0, "0 0 rmoveto 0 30 rlineto return ");
    // Hint replacement leaves the subroutine number for the following callsubr.
    EXPECT_EQ(Exec(&font, "0 0 hsbw 0 1 3 callothersubr pop callsubr").points,
              (std::vector<Pt>{{6, 0, 0}, {2, 0, 30}}));
    // A flex draws its two curves through the six points after the reference point and
    // ends where setcurrentpoint says.
    const Outcome flex = Exec(&font, "0 0 hsbw 0 0 rmoveto 0 1 callothersubr "
                                 "10 0 rmoveto 0 2 callothersubr 10 0 rmoveto 0 2 callothersubr "
                                 "10 5 rmoveto 0 2 callothersubr 10 5 rmoveto 0 2 callothersubr "
                                 "10 0 rmoveto 0 2 callothersubr 10 -5 rmoveto 0 2 callothersubr "
                                 "10 -5 rmoveto 0 2 callothersubr 50 70 0 3 0 callothersubr pop pop "
                                 "setcurrentpoint 0 10 rlineto");
    // The moves inside the flex reach (10, 0), the reference point, then (20, 0), (30, 5), (40,
    // 10), (50, 10), (60, 5) and (70, 0). They leave no move points, and the reference point is
    // not drawn. The last line starts at (70, 0).
    EXPECT_EQ(flex.result, 0);
    EXPECT_EQ(flex.points, (std::vector<Pt>{{6, 0, 0}, {4, 20, 0}, {4, 30, 5}, {4, 40, 10}, {4, 50, 10},
                                            {4, 60, 5}, {4, 70, 0}, {2, 70, 10}}));
    // Other numbers drop their arguments.
    EXPECT_EQ(Exec(&font, "0 0 hsbw 9 9 2 12 callothersubr 5 5 rmoveto").points, (std::vector<Pt>{{6, 5, 5}}));
}

TEST(GlyphPlacing, ScaleTopAngleAndRepeat) {
    Bare font;
    font.SetMatrix(0.001);
    font.SetBox(0, -200, 1000, 800);
    Ctoletter& glyph = font.Default();
    // This glyph is the font's default, so the cases below reach it by passing a null letter.
    glyph.PrepareOutline();
    ASSERT_EQ(font.ExecCharString("0 500 hsbw 0 800 rmoveto 100 0 rlineto 0 -1000 rlineto", &glyph.outline,
                                  nullptr, nullptr),
              0);
    struct Case {
        double size, angle, hscale;
        std::vector<Pt> points;
    } cases[] = {
        // The top of the box lands on y; lower points get smaller y.
        {10, 0, 1, {{6, 5, 7}, {2, 6, 7}, {2, 6, -3}}},
        {10, 0, 2, {{6, 5, 7}, {2, 7, 7}, {2, 7, -3}}},
        // Turned by 90 degrees: (0, 10) becomes (10, 0) about the origin.
        {10, 90, 1, {{6, 5, 7}, {2, 5, 6}, {2, -5, 6}}},
        {10, 450, 1, {{6, 5, 7}, {2, 5, 6}, {2, -5, 6}}},
    };
    // At size 10 a font unit is 0.01. The point (100, -200) lies 100 right of the origin and 1000
    // below the top of the box, an offset of (1, -10), so it lands on (6, -3). Turned by 90
    // degrees the offset is (-10, -1), giving (-5, 6).
    for (const Case& c : cases) {
        // Placing appends to the figure, so each case needs an empty one.
        Cfigreggon figure;
        ASSERT_EQ(font.lettertopath(nullptr, &figure, 5, 7, c.size, c.angle, c.hscale), 0);
        const std::vector<Pt> got = Points(figure);
        ASSERT_EQ(got.size(), c.points.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].flag, c.points[i].flag);
            // Sine and cosine round, so turned points are compared with a tolerance.
            EXPECT_NEAR(got[i].x, c.points[i].x, 1e-9) << c.angle << " " << i;
            EXPECT_NEAR(got[i].y, c.points[i].y, 1e-9) << c.angle << " " << i;
        }
        // A placed glyph is filled without a drawn contour.
        EXPECT_EQ(figure.pen.visible, 0);
        EXPECT_EQ(figure.pen.width, 0.0);
    }
    // Placed twice, the same outline; the glyph itself is not changed.
    Cfigreggon a, b;
    font.lettertopath(&glyph, &a, 1, 2, 12, 30, 1);
    font.lettertopath(&glyph, &b, 1, 2, 12, 30, 1);
    EXPECT_EQ(Points(a), Points(b));
    EXPECT_EQ(Points(glyph.outline).size(), 3u);
    // A first matrix element of 0 means 1000 units per em.
    font.SetMatrix(0.0);
    Cfigreggon thousand;
    font.lettertopath(&glyph, &thousand, 0, 0, 1000, 0, 1);
    EXPECT_EQ(Points(thousand)[1].x, 100.0);
}

TEST(GlyphPlacing, EmptyGlyphResetsTheFigure) {
    Bare font;
    Ctoletter space;
    space.PrepareOutline();
    ASSERT_EQ(font.ExecCharString("0 250 hsbw endchar", &space.outline, nullptr, nullptr), 0);
    space.DropEmptyOutline();
    EXPECT_EQ(space.outline.path.GetCount(), 0);
    EXPECT_EQ(space.GetWidth(), 250.0);
    Cfigreggon figure;
    // A point left in the figure beforehand makes the reset visible; an empty figure would pass
    // even if nothing were cleared.
    figure.path.AddEmpty();
    figure.path.Sub(0)->AddPoint(6, 1, 1);
    EXPECT_EQ(font.lettertopath(&space, &figure, 0, 0, 10, 0, 1), 0);
    EXPECT_EQ(figure.path.GetCount(), 0);
}

}  // namespace
