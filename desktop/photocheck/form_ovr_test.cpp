#include "desktop/photocheck/form_ovr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "desktop/common/graphics/ext_canvas.h"
#include "desktop/photocheck/figure_testing.h"
#include "desktop/photocheck/kouzou.h"
#include "platform/ui/message_sink.h"

using namespace figure_testing;

namespace {

// A canvas that notes the shapes and texts asked of it (and still draws them).
class TNotingCanvas : public TExtCanvas {
public:
    TNotingCanvas() { SetOutputCanvas(nullptr); }
    // The three shape methods only leave a note. TextOut, SetPen and SetFill also call the base
    // class, so the canvas state they change can be checked afterwards.
    void Line(double x1, double y1, double x2, double y2) override { Note("Line", Four{x1, y1, x2, y2}); }
    void Rectangle(double x1, double y1, double x2, double y2) override { Note("Box", Four{x1, y1, x2, y2}); }
    void CircleOnDiameter(double x1, double y1, double x2, double y2) override {
        Note("Circle", Four{x1, y1, x2, y2});
    }
    void TextOut(std::span<const double> values, TDblPoint& size, const std::string& text) override {
        Note("Text", values, text);
        // Taken at the moment of the call, so it is the face the text was asked for with; it stays
        // empty when no text is drawn.
        Face = LogFont.lfFaceName;
        TExtCanvas::TextOut(values, size, text);
    }
    void SetPen(COLORREF colour, int width, int mode, std::uint32_t pattern) override {
        // The casts let colour, width, mode and pattern share one array that compares as a whole.
        PenNotes.push_back({colour, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(mode), pattern});
        TExtCanvas::SetPen(colour, width, mode, pattern);
    }
    void SetFill(COLORREF colour, vcl::TBrushStyle style) override {
        FillNotes.push_back({colour, style});
        TExtCanvas::SetFill(colour, style);
    }
    std::vector<std::string> Notes;
    std::vector<std::array<std::uint32_t, 4>> PenNotes;
    std::vector<std::pair<COLORREF, vcl::TBrushStyle>> FillNotes;
    std::string Face;

private:
    using Four = std::array<double, 4>;
    // Numbers are written in the stream's default format, so 5.0 appears as "5" and -1.5 as
    // "-1.5". An empty text leaves out the brackets, which is how "Text 0 1 32" comes about.
    void Note(const char* what, std::span<const double> values, const std::string& text = {}) {
        std::ostringstream s;
        s << what;
        for (double v : values) s << ' ' << v;
        if (!text.empty()) s << " [" << text << ']';
        Notes.push_back(s.str());
    }
};

// A temporary list passed as *Form(...) lives until the end of the full expression, so it outlasts
// the Draw call it is written in.
std::unique_ptr<vcl::TStringList> Form(std::initializer_list<const char*> lines) {
    auto form = std::make_unique<vcl::TStringList>();
    for (const char* line : lines) form->Add(line);
    return form;
}

// Catches messages for the length of a scope, noting "caption: text" and answering OK. The handler
// holds this object's address, so the object must stay in place until the destructor puts the
// previous handler back.
struct Messages {
    Messages() {
        previous = platform::ui::SetMessageHandler([this](const platform::ui::Message& m) {
            shown.push_back(m.caption + ": " + m.text);
            return int(platform::ui::kResultOk);
        });
    }
    ~Messages() { platform::ui::SetMessageHandler(previous); }
    platform::ui::MessageHandler previous;
    std::vector<std::string> shown;
};

// The third line of the first case traces as 0 + 2 + 2 = 4 for both x values. "RT0" still draws
// once, and "E(" may stand before "S(" because parameters are searched by name.
TEST(FormOverlay, ShapesRepeatByTheirStep) {
    const struct {
        const char* line;
        std::vector<std::string> drawn;
    } cases[] = {
        {"LINE S(0,0) E(0,10) RS(2,0) RT3", {"Line 0 0 0 10", "Line 2 0 2 10", "Line 4 0 4 10"}},
        {"LINE S(0,0) E(5,0) RT3", {"Line 0 0 5 0"}},  // a count without a step
        {"LINE S(1,1) E(2,2) RS(1,1) RT0", {"Line 1 1 2 2"}},
        {"LINE E(3,4) S(1,2)", {"Line 1 2 3 4"}},
        {"BOX  S(1,2) E(5,6) RS(0,10) RT2", {"Box 1 2 5 6", "Box 1 12 5 16"}},
        {"CRCL S(0,0) E(4,0) RS(-1.5,0) RT2", {"Circle 0 0 4 0", "Circle -1.5 0 2.5 0"}},
        {"BOXS(1,2)E(3,4)", {}},  // no blank after BOX: a comment
        {"* S(1,2) E(3,4)", {}},
    };
    // A new canvas for each line keeps the notes of one case out of the next.
    for (const auto& c : cases) {
        TNotingCanvas canvas;
        TFormOvr form;
        EXPECT_TRUE(form.Draw(*Form({c.line}), &canvas)) << c.line;
        EXPECT_EQ(canvas.Notes, c.drawn) << c.line;
    }
}

// The notes read x, y, then the box width if there is one, then the flags. For S(10,4) E(30,6)
// with SS1, x is (10 + 30) / 2 = 20, y is (4 + 6) / 2 = 5 and the flags are 1 + 32 = 33. SS3 adds
// the box width 30 - 10 = 20 and passes 9 + 32 = 41.
TEST(FormOverlay, TextsArePlacedAlongTheirWritingDirection) {
    const struct {
        const char* line;
        const char* text;
        std::vector<std::string> drawn;
    } cases[] = {
        {"CHAR S(10,4) E(30,6)", "\"ABC\"", {"Text 10 5 32 [ABC]"}},
        {"CHAR S(10,4) E(30,6) SS1", "\"ABC\"", {"Text 20 5 33 [ABC]"}},
        // At the end of the writing axis, centred across.
        {"CHAR S(10,4) E(30,6) SS2", "\"ABC\"", {"Text 30 5 34 [ABC]"}},
        {"CHAR S(10,4) E(30,6) SS3", "\"ABC\"", {"Text 20 5 20 41 [ABC]"}},
        {"CHAR S(0,0) E(8,2) SS4", "\"AB\"", {"Text 4 1 8 37 [AB]"}},
        // Vertical: the box width is the height in character widths (6 lines, 10 columns).
        {"CHAR S(2,0) E(4,6) SD1 SS3", "\"AB\"", {"Text 3 3 10 45 [AB]"}},
        {"CHAR S(2,0) E(4,6) SD1 SS2", "\"AB\"", {"Text 3 6 34 [AB]"}},
        {"CHAR S(0,0) E(8,2) RS(0,3) RT2", "\"A\"", {"Text 0 1 32 [A]", "Text 0 4 32 [A]"}},
        {"CHAR S(0,0) E(8,2)", "x \"a\"b\" y", {"Text 0 1 32 [a\"b]"}},
        {"CHAR S(0,0) E(8,2)", "no quotes", {"Text 0 1 32"}},  // an empty text
    };
    for (const auto& c : cases) {
        TNotingCanvas canvas;
        TFormOvr form;
        // In the vertical SS3 case, S(2,0) E(4,6), the writing axis is y: the middle is (3, 3),
        // the box width is 6 x 10 / 6 = 10 and the flags are 13 + 32 = 45.
        EXPECT_TRUE(form.Draw(*Form({c.line, c.text}), &canvas)) << c.line;
        EXPECT_EQ(canvas.Notes, c.drawn) << c.line;
    }
}

// CS2 with SD1 adds up to 2 + 2 x 1 = 4, which has no face, so the expected name is empty. CK64
// means 64 / 32 x 10 = 20 points, and SZ9 falls outside the shape table.
TEST(FormOverlay, CharLinesChooseFaceSizeShapeAndWeight) {
    const struct {
        const char* line;
        std::string face;
        int escapement, weight;
        double points, ratio, spacingPoints;
    } cases[] = {
        {"CHAR S(0,0) E(9,1)", "ＭＳ 明朝", 0, 400, 10, 1, 0},
        {"CHAR S(0,0) E(9,1) CS1 SD1 CK64 SZ2 CD1", "@ＭＳ ゴシック", 2700, 700, 20, 2, 0.5},
        {"CHAR S(0,0) E(9,1) CS2 SD1", "", 2700, 400, 10, 1, 0},
        {"CHAR S(0,0) E(9,1) CS1 SZ5 CK16", "ＭＳ ゴシック", 0, 400, 5, 0.5, 0},
        {"CHAR S(0,0) E(9,1) SZ9 CD5", "ＭＳ 明朝", 0, 1000, 10, 0.5, 2},
        {"CHAR S(0,0) E(9,1) SZ1", "ＭＳ 明朝", 0, 400, 10, 1, 2},
        {"CHAR S(0,0) E(9,1) SZ3", "ＭＳ 明朝", 0, 400, 10, 2, 0},
        {"CHAR S(0,0) E(9,1) SZ4", "ＭＳ 明朝", 0, 400, 10, 1, 0.5},
    };
    for (const auto& c : cases) {
        TNotingCanvas canvas;
        canvas.ResetAttributes();
        TFormOvr form;
        form.Draw(*Form({c.line, "\"字\""}), &canvas);
        EXPECT_EQ(canvas.Face, c.face) << c.line;
        // LOGFONT counts angles in tenths of a degree, so vertical writing at 270 degrees is
        // expected as 2700.
        EXPECT_EQ(canvas.Escapement, c.escapement) << c.line;
        EXPECT_EQ(canvas.LogFont.lfWeight, c.weight) << c.line;
        EXPECT_DOUBLE_EQ(canvas.GetFontSize(), c.points) << c.line;
        EXPECT_EQ(canvas.WidthRatio, c.ratio) << c.line;
        EXPECT_DOUBLE_EQ(canvas.CharSpacing, canvas.Resolution * c.spacingPoints / 72) << c.line;
        // The form's colour is left at its default 0, which is a real black and not kNoFormColor,
        // so DrawForm writes it to the canvas.
        EXPECT_EQ(canvas.TextColor, 0u);
    }
    // The spacing reaches the text: the second character stands 2 points further on.
    double second[2], points2 = 0;
    // The two rounds differ only in SZ1, which keeps the width ratio at 1 and adds 2 points of
    // spacing. The shift of the second character is therefore the spacing alone.
    for (int spaced = 0; spaced < 2; ++spaced) {
        TNotingCanvas canvas;
        canvas.ResetAttributes();
        TFormOvr form;
        form.Draw(*Form({spaced ? "CHAR S(0,0) E(9,1) SZ1" : "CHAR S(0,0) E(9,1)", "\"AB\""}), &canvas);
        second[spaced] = canvas.GetCharPos(1).X * canvas.FactorX;
        points2 = canvas.Resolution * 2 / 72.0;
    }
    EXPECT_NEAR(second[1] - second[0], points2, 1e-6);
    // A face given by the caller replaces the form's, vertical only where installed.
    TNotingCanvas canvas;
    TFormOvr form;
    // Replacing the enumerated names makes the outcome independent of the fonts installed on the
    // machine.
    form.FontNames = {"Face", "@Face"};
    form.DrawForm(*Form({"CHAR S(0,0) E(9,1) SD1 CS1", "\"x\""}), &canvas, "Face");
    EXPECT_EQ(canvas.Face, "@Face");
    // "@Other" isn't in the list, so the plain name is used although the line asks for vertical
    // writing. CS1 has no say once the caller names a face.
    form.DrawForm(*Form({"CHAR S(0,0) E(9,1) SD1 CS1", "\"x\""}), &canvas, "Other");
    EXPECT_EQ(canvas.Face, "Other");
}

TEST(FormOverlay, ShadesLineKindsAndFills) {
    // Shade 1 of 0x204060 takes each component halfway to 256: 0x20 to 0x90, 0x40 to 0xA0, 0x60 to
    // 0xB0. White stays white, and any shade above 1 is white whatever the form colour.
    const std::tuple<COLORREF, int, COLORREF> shades[] = {
        {kNoFormColor, -1, 0},         {kNoFormColor, 0, 0},      {kNoFormColor, 1, 0x808080},
        {kNoFormColor, 2, 0xFFFFFF},   {0x204060, -1, 0x204060},  {0x204060, 0, 0x204060},
        {0x204060, 1, 0x90A0B0},       {0xFFFFFF, 1, 0xFFFFFF},   {0x204060, 7, 0xFFFFFF},
    };
    for (auto [form, shade, want] : shades) EXPECT_EQ(FormShade(form, shade), want) << form << " " << shade;

    // Kinds 8 and -2 stand for numbers outside the table, which draw a solid line.
    const std::pair<int, std::uint32_t> kinds[] = {{1, 0xFFFFFFFF}, {2, 0xFF00FF00}, {6, 0xFF00FF00},
                                                   {3, 0xF0F0F0F0}, {7, 0xF0F0F0F0}, {4, 0xFE38FE38},
                                                   {5, 0xF888F888}, {8, 0xFFFFFFFF}, {-2, 0xFFFFFFFF}};
    for (auto [kind, pattern] : kinds) EXPECT_EQ(FormLinePattern(kind), pattern) << kind;

    const std::pair<int, vcl::TBrushStyle> fills[] = {
        {0, vcl::bsSolid},      {1, vcl::bsClear},      {2, vcl::bsBDiagonal}, {3, vcl::bsFDiagonal},
        {4, vcl::bsCross},      {5, vcl::bsDiagCross},  {6, vcl::bsHorizontal}, {7, vcl::bsVertical},
        {8, vcl::bsClear},
    };
    for (auto [kind, style] : fills) {
        vcl::TBrushStyle got;
        // The result must be false exactly where the style is bsClear. The variable starts without
        // a value, so the next check also proves that the function writes it for unknown kinds.
        EXPECT_EQ(FormFillStyle(kind, got), style != vcl::bsClear) << kind;
        EXPECT_EQ(got, style) << kind;
    }

    // Through a form line: the pen and the brush take the shade.
    TNotingCanvas canvas;
    TFormOvr form;
    form.FormColor = 0x204060;
    // The BOX line names no style at all. It must get the defaults, not what the LINE before it
    // left on the canvas: width 1, a solid line, no fill and the unlightened colour.
    form.Draw(*Form({"LINE S(0,0) E(1,1) LK4 W3 DG1 NK2", "BOX S(0,0) E(1,1)"}), &canvas);
    ASSERT_EQ(canvas.PenNotes.size(), 2u);
    EXPECT_EQ(canvas.PenNotes[0], (std::array<std::uint32_t, 4>{0x90A0B0, 3, R2_COPYPEN, 0xFE38FE38}));
    EXPECT_EQ(canvas.FillNotes[0], std::make_pair(COLORREF(0x90A0B0), vcl::bsBDiagonal));
    EXPECT_EQ(canvas.PenNotes[1], (std::array<std::uint32_t, 4>{0x204060, 1, R2_COPYPEN, 0xFFFFFFFF}));
    EXPECT_EQ(canvas.FillNotes[1].second, vcl::bsClear);
    EXPECT_EQ(canvas.TextColor, 0x204060u);
}

TEST(FormOverlay, BadFormsAreReportedAndNothingRaises) {
    {
        Messages messages;
        TNotingCanvas canvas;
        TFormOvr form;
        // The second line has no "E(", so drawing stops there: the first line stays on the canvas
        // and the third is never reached.
        EXPECT_FALSE(form.Draw(*Form({"LINE S(0,0) E(1,1)", "BOX S(0,0)", "LINE S(2,2) E(3,3)"}), &canvas));
        EXPECT_EQ(messages.shown, std::vector<std::string>{"フォーム印刷: 印刷フォーム情報が異常です。"});
        EXPECT_EQ(canvas.Notes, std::vector<std::string>{"Line 0 0 1 1"});
    }
    {
        Messages messages;
        TNotingCanvas canvas;
        TFormOvr form;
        EXPECT_FALSE(form.Draw(vcl::TStringList(), &canvas));
        EXPECT_EQ(messages.shown, std::vector<std::string>{"フォーム印刷: 印刷フォームファイルが見つかりません。"});
    }
    // A CHAR line that ends the form has no text to draw; malformed numbers read as 0,
    // and huge ones are held.
    const std::initializer_list<const char*> forms[] = {
        {"LINE S(0,0) E(1,1)", "CHAR S(0,0) E(1,1)"},
        {"LINE S(x,--) E(1e999,.) W-5 LK W"},
        {"CRCL S(-1e300,0) E(1e300,0) RS(1e300,1e300) RT999999999"},
        {"CHAR S(0,0) E(1,1) SS-7 CK-9 SZ-1 CD-99", "\"x\""},
        {"CHAR S(0,0) E(1,1) SS9999", "\"x\""},
    };
    for (const auto& lines : forms) {
        Messages messages;
        TNotingCanvas canvas;
        TFormOvr form;
        // Starting from false makes the check after the draw fail as well if Draw throws before it
        // can assign a result.
        bool drawn = false;
        EXPECT_NO_THROW(drawn = form.Draw(*Form(lines), &canvas)) << *lines.begin();
        EXPECT_TRUE(drawn) << *lines.begin();
        EXPECT_TRUE(messages.shown.empty());
        // The circle line asks for 999999999 repeats; with the count held to 1000 the notes stay
        // within this bound.
        EXPECT_LE(canvas.Notes.size(), std::size_t(kMaxFormRepeat));
    }
    TNotingCanvas canvas;
    TFormOvr form;
    form.Draw(*Form({"LINE S(0,0) E(1e999,5) W2"}), &canvas);
    // Only the number that is too large changes: 1e999 becomes 32767 and the 5 beside it is kept.
    EXPECT_EQ(canvas.Notes, std::vector<std::string>{"Line 0 0 32767 5"});
}

// A sheet frame in character cells: a frame, a title block, hatching, dashes, a circle
// and texts in every placement.
std::unique_ptr<vcl::TStringList> SheetForm() {
    // The first line begins with "FORM", which is no keyword, so it is skipped as a comment. Each
    // CHAR line must be followed directly by its quoted text, because DrawForm takes the next line
    // as the text whatever it holds.
    return Form({"FORM0067 A3 landscape",
                 "BOX  S(2,2) E(163,68) W3",
                 "LINE S(2,60) E(163,60) W2",
                 "LINE S(110,60) E(110,68) RS(20,0) RT3",
                 "LINE S(4,6) E(60,6) LK2 RS(0,2) RT4",
                 "BOX  S(70,8) E(100,20) NK4 DG1",
                 "CRCL S(120,10) E(140,10) LK3",
                 "BOX  S(4,40) E(40,56) NK0 DG2",
                 "CHAR S(4,60) E(108,68) SS3 CK96 CS1 CD1",
                 "\"構造図面\"",
                 "CHAR S(110,60) E(130,64) SS1 CK48",
                 "\"縮尺\"",
                 "CHAR S(130,64) E(150,68) SS2 SZ2 CK48",
                 "\"1:100\"",
                 "CHAR S(150,22) E(160,58) SD1 SS3 CS1 CK64",
                 "\"縦書き欄\"",
                 "CHAR S(4,24) E(60,28) SS4 RS(0,4) RT2 CK48",
                 "\"ABC\""});
}

// A target on white paper, so that the grey of the form shows.
std::unique_ptr<Target> Paper(int W, int H) {
    auto t = std::make_unique<Target>(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) t->surface.Set(x, y, 0xFFFFFF);
    return t;
}

TEST(FormOverlay, StructureDrawingsLayTheirFormUnderTheDrawing) {
    const auto form = SheetForm();
    vcl::TStringList records;
    // TRecord('\0') is used only to format a number; substr(1) drops its leading kind character,
    // so the digits can be appended to the record before it.
    records.Add(TRecord('L').Pt(500, 500).Pt(3000, 500).N5(1).Text() + " 2" + TRecord('\0').N5(0xC00000).Text().substr(1) +
                "1 0" + TRecord('\0').N5(0).Text().substr(1) + "1");
    records.Add(TRecord('l').Pt(3000, 2000).Text());
    records.Add(TRecord('C').Pt(2000, 1200).Len(400).Text() + " 1" + TRecord('\0').N5(0x0000C0).Text().substr(1) +
                "1 0" + TRecord('\0').N5(0).Text().substr(1) + "1");
    const auto t = Paper(336, 240);
    TKOZ drawing;
    drawing.PrepareCanvas(t->canvas.get(), 0, 0, 0, 336, 240);
    // A3 landscape in tenths of a millimetre.
    drawing.SetLines(records, 4200, 2970);
    drawing.PaperCode = 67;
    drawing.FormLines.Assign(form.get());
    drawing.ShowForm = true;
    drawing.Draw();
    CompareOrUpdate(t->Image(), "form_overlay.png");
    // When the golden images are renewed, the same form is also written out as a seed for the
    // fuzzing corpus, in binary so that its line ends stay as GetText gives them. An ordinary run
    // writes nothing here.
    if (std::getenv("VT_UPDATE_GOLDEN")) {
        const auto dir = std::filesystem::path(VT_SOURCE_DIR) / "../../fuzz/corpus/print_form";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "sheet.Dat", std::ios::binary) << form->GetText();
    }
}

TEST(FormOverlay, FormsInCellsWithoutAFormColour) {
    const auto t = Paper(800, 560);
    TExtCanvas canvas;
    canvas.SetOutputCanvas(t->canvas.get());
    // DrawForm sets neither unit nor scale, so both are chosen before it runs.
    canvas.SetUnits(1);
    canvas.SetScale(0.5);
    canvas.ResetAttributes();
    TFormOvr form;
    // Without a form colour, lines come out black or, with DG1, grey, and DrawForm leaves the
    // canvas's text colour as it was.
    form.FormColor = kNoFormColor;
    EXPECT_TRUE(form.Draw(*SheetForm(), &canvas));
    CompareOrUpdate(t->Image(), "form_cells.png");
}

// With a width or height of 0 nothing may be drawn. The full-size page shows that the same form
// does give one note, from its LINE, as the "FORM0067" line is a comment.
TEST(FormOverlay, APageOfNoSizeHasNoOverlay) {
    for (auto [w, h] : {std::pair{0, 2970}, std::pair{4200, 0}, std::pair{4200, 2970}}) {
        TNotingCanvas canvas;
        TKOZ drawing;
        drawing.PrepareExtCanvas(&canvas, 0, 0, 0, 336, 240);
        drawing.SetLines(vcl::TStringList(), w, h);
        drawing.FormLines.Add("FORM0067");
        drawing.FormLines.Add("LINE S(0,0) E(10,0)");
        TDblPoint before, after;
        // The origin is read on both sides of the call, since the overlay has to leave the
        // canvas's origin and unit as the drawing needs them.
        canvas.GetOrigin(before);
        EXPECT_NO_THROW(drawing.DrawFormOverlay());
        canvas.GetOrigin(after);
        EXPECT_EQ(canvas.Notes.size(), w && h ? 1u : 0u) << w << " " << h;
        EXPECT_EQ(canvas.Units, 0);
        EXPECT_NEAR(after.X, before.X, 1e-9);
    }
}

}  // namespace
