// Text shapes (defaults, fonts and their choice, widths, outlines, copies, fields and
// their expansion, the field list) and inserted figures (types, file names, loading from
// a file and from the figure text's internal image, drawing, rotation, copies).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/datetime.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/common/locale_testing.h"
#include "cad/pdfimport/common/propfile.h"
#include "cad/pdfimport/figure/figinsfile.h"
#include "cad/pdfimport/figure/figpage.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figserial.h"
#include "cad/pdfimport/figure/figtext.h"
#include "platform/gdi/dib_dc_testing.h"

namespace {

// Exact comparisons of doubles are fine here, because the values are set or copied and not
// computed. The shapes run through defaults, copying and clearing in turn, so each block relies on
// the state the one before it left in t.
TEST(TextShapes, DefaultsFontsAndCopies) {
    Cfigtextfixed t;
    EXPECT_EQ(t.kind, kFigTextFixed);
    EXPECT_EQ(t.height, 12.0);
    EXPECT_EQ(t.widthRatio, 1.0);
    EXPECT_EQ(t.fill.kind, -2);
    EXPECT_EQ(t.fill.colour.IsBlack(), 1);
    EXPECT_EQ(t.textColour.IsBlack(), 1);
    EXPECT_EQ(t.tov, 1);
    t.SetBold(1);
    t.SetItalic(1);
    // Bold is 0x20 and italic 0x40, so both give 0x60. Taking bold away has to leave 0x40
    // standing, which the next checks confirm.
    EXPECT_EQ(t.flags, 0x60);
    t.SetBold(0);
    EXPECT_EQ(t.IsBold(), 0);
    EXPECT_EQ(t.IsItalic(), 1);
    // 40 bytes go in and 32 stay: SetFonts cuts tighter than the 35 bytes a Cfigfacename could
    // hold. The null in the middle leaves the single-byte face as it was, here still empty.
    const std::string longFace(40, 'F');
    EXPECT_EQ(t.SetFonts(1, longFace.c_str(), nullptr, "K"), 0);
    EXPECT_EQ(std::string(t.doubleByteFace), std::string(32, 'F'));
    EXPECT_STREQ(t.singleByteFace, "");
    EXPECT_STREQ(t.halfWidthFace, "K");
    EXPECT_EQ(t.fontFamily, 1);

    // A text frame copied onto a fixed text passes on its height but not its placement. The
    // frame's own tov is 1 and so is the target's, so the 0 expected afterwards comes from the
    // copy itself; rotation 30 and direction 1 likewise arrive as 0.
    Cfigtcom frame;
    frame.kind = kFigTextFrame;
    frame.rotation = 30;
    frame.direction = 1;
    frame.height = 5;
    Cfigtextfixed fromFrame;
    fromFrame.tov = 1;
    frame.CopyTo(&fromFrame, nullptr);
    EXPECT_EQ(fromFrame.tov, 0);
    EXPECT_EQ(fromFrame.rotation, 0.0);
    EXPECT_EQ(fromFrame.direction, 0);
    EXPECT_EQ(fromFrame.height, 5.0);

    t.SetText("abc");
    t.position.x = 3;
    // The clone comes back through the base pointer and belongs to the caller, who deletes it. Its
    // text has to be a copy of its own, since both shapes free theirs.
    Cfigcom* copy = t.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(static_cast<Cfigtextfixed*>(copy)->GetText(), "abc");
    EXPECT_EQ(static_cast<Cfigtextfixed*>(copy)->position.x, 3.0);
    delete copy;
    // Clear goes back to the constructor's state: the text becomes null rather than an empty
    // string, and a face reads as "" because an unset name is shown that way.
    t.Clear();
    EXPECT_EQ(t.GetText(), nullptr);
    EXPECT_EQ(t.height, 12.0);
    EXPECT_STREQ(t.doubleByteFace, "");

    Cfigtextreplace field;
    EXPECT_EQ(field.SetFieldName("my field name"), 0);
    EXPECT_STREQ(field.fieldName, "my_field_name");
    EXPECT_EQ(field.SetFieldName(nullptr), 0);
    EXPECT_STREQ(field.fieldName, "my_field_name");
}

// Texts share their face names: a copy keeps its names when the source's change or the
// source goes, and a name made again for another text is that text's alone.
TEST(TextShapes, SharedFaceNamesStayEachTextsOwn) {
    // The source sits behind a pointer so that it can be destroyed halfway, while the copies still
    // hold the names they shared with it.
    auto source = std::make_unique<Cfigtextfixed>();
    source->SetFonts(0, "Gothic", "Mincho", "Gothic");
    Cfigtextfixed copy, renamed;
    source->CopyTextTo(&copy);
    source->CopyTextTo(&renamed);
    // A null face means "keep", so this replaces one name out of three and the shared "Mincho"
    // stays. An empty string, as in the next call, counts as a given face.
    renamed.SetFonts(0, "Serif", nullptr, nullptr);
    source->SetFonts(0, "Sans", "Sans", "");
    EXPECT_STREQ(copy.doubleByteFace, "Gothic");
    EXPECT_STREQ(renamed.doubleByteFace, "Serif");
    EXPECT_STREQ(renamed.singleByteFace, "Mincho");
    source.reset();
    EXPECT_STREQ(copy.singleByteFace, "Mincho");
    EXPECT_STREQ(copy.halfWidthFace, "Gothic");
    // A name set from a text's own names, and the longest name a field holds.
    copy.singleByteFace = copy.singleByteFace.c_str();
    // These characters live in the name another face holds. The assignment before it is the harder
    // case: there they lie in the very name being replaced, so it must not be freed before it has
    // been read.
    copy.halfWidthFace = copy.singleByteFace.c_str();
    EXPECT_STREQ(copy.halfWidthFace, "Mincho");
    // 35 bytes is kField less the ending zero. With "cut" added 38 bytes are given, and the last
    // three are dropped.
    const std::string longest(35, 'n');
    copy.doubleByteFace = (longest + "cut").c_str();
    EXPECT_EQ(std::string(copy.doubleByteFace), longest);
    // The right side has to be a std::string: comparing a face name with a char pointer or with
    // another face name is deleted.
    EXPECT_TRUE(copy.doubleByteFace == longest);
    // IsEmpty looks for a null name, not for a length of zero, so assigning "" must drop the held
    // name instead of storing an empty one.
    copy.doubleByteFace = "";
    EXPECT_TRUE(copy.doubleByteFace.IsEmpty());
}

TEST(TextShapes, AppendedTextsJoinAsOneCopyWould) {
    // What the text had, what is appended, what it holds then (a null text stays null
    // only when nothing makes it a text).
    const struct {
        const char* had;
        const char* more;
        const char* holds;
    } cases[] = {{nullptr, "B", "B"}, {nullptr, nullptr, ""}, {"A", nullptr, "A"},
                 {"A", "", "A"},      {"", "BC", "BC"},       {"\x93\xfa", "\x96\x7b", "\x93\xfa\x96\x7b"}};
    for (const auto& c : cases) {
        Cfigtextfixed text;
        // For a null entry SetText is left out, so AppendText starts from the null text of a new
        // shape.
        if (c.had != nullptr) { ASSERT_EQ(text.SetText(c.had), 0); }
        ASSERT_EQ(text.AppendText(c.more), 0);
        // Appending null to a null text still yields an empty string, so after an append that
        // returns 0 the text can be read without a null check.
        ASSERT_NE(text.GetText(), nullptr);
        EXPECT_STREQ(text.GetText(), c.holds);
    }
    // A long line grown a piece at a time.
    Cfigtextfixed line;
    std::string expected;
    // The letters run from a to z and start again, i = 26 giving "a" once more, so a piece lost or
    // doubled while the block grows shows up as a shift in the line.
    for (int i = 0; i < 500; ++i) {
        const std::string piece(1, static_cast<char>('a' + i % 26));
        ASSERT_EQ(line.AppendText(piece.c_str()), 0);
        expected += piece;
    }
    EXPECT_EQ(line.GetText(), expected);
}

TEST(TextShapes, FontChoiceByLocaleOptionsAndShape) {
    // The last step of the face choice takes the locale's default faces, so the Japanese locale
    // has to be loaded before the first ChooseFace.
    ASSERT_EQ(LoadJapaneseLocale(), std::make_pair(1, 1));
    Cfigtextfixed t;
    Cdrawopt options(1000, 0, nullptr, nullptr);
    // Japanese text, family 0, nothing set: the locale's Mincho face for every class.
    EXPECT_STREQ(t.ChooseFace(0, nullptr), "ＭＳ 明朝");
    t.fontFamily = 1;
    EXPECT_STREQ(t.ChooseFace(2, &options), "ＭＳ ゴシック");
    // The options' common face of the family, then its face for the class.
    options.gothicFaces[0] = "Common";
    // Slot 0 holds the common face and slot class + 1 the face of a class, so class 1 reads slot
    // 2. The Mincho entry is set early to show that it is ignored while fontFamily is 1; it is
    // found once the family goes back to 0.
    options.minchoFaces[2] = "MinchoLatin";
    EXPECT_STREQ(t.ChooseFace(1, &options), "Common");
    options.gothicFaces[2] = "Liberation Sans";
    EXPECT_STREQ(t.ChooseFace(1, &options), "Liberation Sans");
    t.fontFamily = 0;
    EXPECT_STREQ(t.ChooseFace(1, &options), "MinchoLatin");
    // The shape's own face wins.
    t.SetFonts(0, nullptr, "Own", nullptr);
    EXPECT_STREQ(t.ChooseFace(1, &options), "Own");

    // The attributes carry the faces and the charsets the font cache gives them; a
    // symbol face (charset 2) widens single-byte characters to the full height.
    Cwdfontcachetbl cache;
    // The cache is the source of the charset: the entry is found by its face name and its
    // lfCharSet goes into the attributes.
    auto* symbol = new Cwdfontcache;
    std::strcpy(symbol->font.lfFaceName, "Symbol");
    symbol->font.lfCharSet = 2;
    cache.AddItem(symbol);
    Cfigtextfixed latin;
    // The double-byte face is left unset, and the options hold no Mincho face for class 0 or in
    // the common slot, so that class falls through to the locale's face.
    latin.SetFonts(0, nullptr, "Symbol", nullptr);
    latin.height = 10;
    latin.rotation = -30.5;
    latin.SetText("ab");
    Cwdtattr a(&cache);
    latin.MakeTextAttributes(&a, nullptr, &options);
    EXPECT_STREQ(a.singleByte.face, "Symbol");
    EXPECT_EQ(a.singleByte.charset, 2);
    EXPECT_STREQ(a.doubleByte.face, "ＭＳ 明朝");
    EXPECT_EQ(a.doubleByte.charset, 128);
    // -30.5 degrees is the same direction as 329.5, carried here as the whole number 329. Dropping
    // the fraction before adding the full turn would give 330 instead.
    EXPECT_EQ(a.rotation, 329);
    EXPECT_EQ(a.height, 10.0);
    // With the cache the face is known as a symbol face and the two characters count 10 each.
    // GetTextWidth passes no cache, so the charset stays unknown and each counts half the height:
    // 5 + 5 = 10.
    EXPECT_DOUBLE_EQ(latin.EstimateWidth(&cache), 20.0);
    EXPECT_DOUBLE_EQ(latin.GetTextWidth(), 10.0);
}

TEST(TextShapes, EstimatedWidthsAndOutlines) {
    ASSERT_EQ(LoadJapaneseLocale(), std::make_pair(1, 1));
    struct Case {
        const char* text;
        int direction;
        double singlePitch, doublePitch, ratio, width;
    };
    // At height 10 a single-byte character counts 5 and a double-byte one 10. The pitch goes
    // between characters and not after the last: "ab" with pitch 1 is 5 + 1 + 5 = 11, two kanji
    // with pitch 2 are 10 + 2 + 10 = 22. An empty text stays at 0 even with pitches set, so the
    // gap count must not go below zero.
    for (const Case& c : {Case{"ab", 0, 0, 0, 1, 10}, Case{"ab", 0, 1, 0, 1, 11}, Case{"ab", 0, 0, 0, 2, 20},
                          Case{"\x88\x9F\x88\xA0", 0, 0, 2, 1, 22},  // two kanji
                          Case{"\xB1" "a", 0, 0, 0, 1, 10},           // half-width katakana and a letter
                          Case{"\xB1" "a", 1, 0, 0, 1, 20},           // vertical: the height each
                          Case{"", 0, 1, 1, 1, 0}}) {
        Cfigtextfixed t;
        t.height = 10;
        t.widthRatio = c.ratio;
        t.direction = c.direction;
        t.pitch.singleByte.SetPoints(c.singlePitch);
        t.pitch.doubleByte.SetPoints(c.doublePitch);
        t.SetText(c.text);
        EXPECT_DOUBLE_EQ(t.GetTextWidth(), c.width) << c.text << " " << c.direction;
    }

    Cfigtextfixed empty;
    empty.height = 8;
    // Null is allowed for the engine, map, cache and options, and the text itself is still null
    // here. The result is a box of zero width, not an error.
    ASSERT_EQ(empty.BuildOutline(nullptr, nullptr, nullptr, nullptr), 0);
    std::vector<double> corners;
    for (int i = 0; i < empty.outline.GetCount(); ++i) {
        corners.push_back(empty.outline.GetX(i));
        corners.push_back(empty.outline.GetY(i));
    }
    // The corners come as x, y pairs: first the two on the baseline, then the two at the top. The
    // top is at -8 because y grows downwards and the text rises from its position.
    EXPECT_EQ(corners, (std::vector<double>{0, 0, 0, 0, 0, -8, 0, -8}));
    // A copy takes the corners, or their absence, from its source.
    Cfigtextfixed copied, bare;
    ASSERT_EQ(empty.CopyTo(&copied, nullptr), 0);
    EXPECT_EQ(copied.outline.GetCount(), 4);
    EXPECT_EQ(copied.outline.GetY(3), -8.0);
    // The source has no corner list, so the copy must empty the four corners the target got a
    // moment ago. Keeping them would leave a box that belongs to another text.
    ASSERT_EQ(bare.CopyTo(&copied, nullptr), 0);
    EXPECT_EQ(copied.outline.GetCount(), 0);
    // Reading a corner while no list exists gives 0.0 instead of following the null pointer.
    EXPECT_EQ(bare.outline.GetX(0), 0.0);

    Cfigtextfixed t;
    t.height = 10;
    t.SetText("ab");
    t.position.x = 100;
    t.position.y = 50;
    ASSERT_EQ(t.BuildOutline(nullptr, nullptr, nullptr, nullptr), 0);
    double x1, y1, x2, y2;
    t.GetBounds(&x1, &y1, &x2, &y2);
    // The estimated width 10 runs right from x = 100, and the height 10 rises from the baseline at
    // y = 50 to 40.
    EXPECT_EQ(std::vector<double>({x1, y1, x2, y2}), std::vector<double>({100, 40, 110, 50}));
    // Vertical: the height across, the width (a height per character) downwards.
    t.direction = 1;
    // Setting direction or rotation does not touch the corners, so the outline is built again
    // after each change. In the vertical case the box begins one height above the position, 50 -
    // 10 = 40, and runs 2 x 10 down to 60.
    t.BuildOutline(nullptr, nullptr, nullptr, nullptr);
    t.GetBounds(&x1, &y1, &x2, &y2);
    EXPECT_EQ(std::vector<double>({x1, y1, x2, y2}), std::vector<double>({100, 40, 110, 60}));
    t.direction = 0;
    t.rotation = 90;
    t.BuildOutline(nullptr, nullptr, nullptr, nullptr);
    t.GetBounds(&x1, &y1, &x2, &y2);
    // A turn of 90 degrees takes the baseline end (10, 0) to (0, -10) and the top corner (0, -10)
    // to (-10, 0), so the box covers x 90 to 100 and y 40 to 50. The tolerance absorbs the
    // rounding of sine and cosine.
    EXPECT_NEAR(x1, 90, 1e-9);
    EXPECT_NEAR(y1, 40, 1e-9);
    EXPECT_NEAR(x2, 100, 1e-9);
    EXPECT_NEAR(y2, 50, 1e-9);
    // Moving keeps the relative outline; aligning uses the bounds.
    t.Move(5, 5);
    t.GetBounds(&x1, &y1, &x2, &y2);
    EXPECT_NEAR(x1, 95, 1e-9);
    // Edge 4 is the bottom and edge 3 the top. After the first call the box spans y 90 to 100;
    // aligning its top to 20 moves everything up by 70, which puts the position at 30.
    t.AlignEdge(4, 100);
    t.GetBounds(&x1, &y1, &x2, &y2);
    EXPECT_NEAR(y2, 100, 1e-9);
    t.AlignEdge(3, 20);
    EXPECT_EQ(t.position.y, 30);
    Cfigpolyline outline;
    ASSERT_EQ(t.OutlineToPolyline(&outline), 0);
    EXPECT_EQ(outline.points.GetCount(), 4);

    // A replaceable text is as wide as its picture's sample: a width picture counts a
    // "W" a byte, a numeric one its digits.
    for (const auto& [picture, width] : std::vector<std::pair<const char*, double>>{{"X(6)", 30}, {"999", 15}}) {
        // No text is set on the field, so the width can come from the picture alone: "X(6)" gives
        // 6 x 5 = 30 and "999" gives 3 x 5 = 15.
        Cfigtextreplace field;
        field.height = 10;
        field.SetPicture(picture);
        ASSERT_EQ(field.BuildOutline(nullptr, nullptr, nullptr, nullptr), 0);
        field.GetBounds(&x1, &y1, &x2, &y2);
        EXPECT_DOUBLE_EQ(x2 - x1, width) << picture;
        EXPECT_DOUBLE_EQ(field.GetTextWidth(), width) << picture;
    }
}

TEST(TextShapes, MeasuredOutlineAndPath) {
    ASSERT_EQ(LoadJapaneseLocale(), std::make_pair(1, 1));
    Cfigtextfixed t;
    t.height = 20;
    // Unlike the texts in the test before, this one is proportional and names a face, and its
    // outline takes the width of the real glyphs. The estimate would be 3 x 10 = 30.
    t.proportional = 1;
    t.SetFonts(0, nullptr, "Liberation Sans", nullptr);
    t.SetText("Wil");
    t.position.x = 10;
    t.position.y = 40;
    ASSERT_EQ(t.BuildOutline(nullptr, nullptr, nullptr, nullptr), 0);
    Cwdfontcachetbl cache;
    Cwdtattr a(&cache);
    // The attributes are made with the same null map and options that BuildOutline got, so both
    // measure with equal settings and the widths can be compared directly.
    t.MakeTextAttributes(&a, nullptr, nullptr);
    Cwddraw engine;
    double w = 0, h = 0;
    ASSERT_EQ(engine.MeasureText(a, "Wil", &w, &h, 0), 0);
    EXPECT_GT(w, 0);
    EXPECT_NE(w, t.EstimateWidth(nullptr));  // measured, not estimated
    double x1, y1, x2, y2;
    t.GetBounds(&x1, &y1, &x2, &y2);
    EXPECT_DOUBLE_EQ(x2 - x1, w);
    // The top is the position less the shape's height, 40 - 20, and does not depend on the
    // measured h.
    EXPECT_DOUBLE_EQ(y1, 20);

    Cfigregline region;
    ASSERT_EQ(t.ToPath(&region, nullptr, 0, 1), 0);
    ASSERT_GT(region.path.GetCount(), 0);
    Cwbrect box;
    region.path.Sub(0)->GetBounds(&box);
    // Glyph outlines need not fill their advance width or end exactly on the baseline, so the box
    // gets some play: one unit left, right and above, five below.
    EXPECT_GE(box.x, 10 - 1);
    EXPECT_LE(box.GetMaxX(), 10 + w + 1);
    EXPECT_GE(box.y, 40 - 20 - 1);
    EXPECT_LE(box.GetMaxY(), 40 + 5);
}

// The format must hold exactly one conversion for an int, since one value is passed. A result over
// 31 characters would be cut.
std::string Today(const char* format, int value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

TEST(TextShapes, FieldsExpandForThePage) {
    ASSERT_EQ(LoadJapaneseLocale(), std::make_pair(1, 1));
    Ccomtm now;
    // The expected dates are worked out from the clock at run time, so the test holds no fixed
    // date.
    com_getlocaltime(&now);
    Cwstring date;
    com_getdatetime()->FormatNowDate(&date);
    struct Case {
        const char* field;
        const char* picture;
        std::string value;
    };
    // With page number 5, "IO_page0" gives one less and "IO_page2" one more, and the picture "999"
    // fills the number to three digits, "005". "IO_date_hh" counts 1989 as year 1, so 2024 would
    // read 36. "IO_datetime_form" takes its layout from the picture.
    for (const Case& c : {Case{"IO_page", nullptr, "5"}, Case{"IO_page0", nullptr, "4"},
                          Case{"IO_page2", nullptr, "6"},
                          Case{"IO_page", "999", "005"}, Case{"IO_date_yyyy", nullptr, Today("%04d", now.year)},
                          Case{"IO_date_yy", nullptr, Today("%02d", now.year % 100)},
                          Case{"IO_date_hh", nullptr, Today("%d", now.year - 1988)},
                          Case{"IO_date_mm", nullptr, Today("%02d", now.mon)},
                          Case{"IO_date", nullptr, date.GetStr()},
                          Case{"IO_datetime_form", "DT.X(6).${0YYY}", Today("%04d", now.year)}}) {
        Cfigtextreplace field;
        field.SetFieldName(c.field);
        // For most cases the picture is null, which leaves the field without one, so the value
        // appears in its plain form.
        field.SetPicture(c.picture);
        field.height = 9;
        Cfigwopt expansion;
        expansion.expand = 1;
        expansion.pageNumber = 5;
        EXPECT_EQ(field.ExpandFields(&expansion), 1) << c.field;
        // The pointer is checked with ASSERT because the next line goes through the member list.
        // The member takes over the field's height as well as its value.
        ASSERT_NE(field.GetMembers(), nullptr) << c.field;
        auto* member = static_cast<Cfigtextfixed*>(field.GetMembers()->ShapeOf(field.GetMembers()->GetFirst()));
        EXPECT_EQ(member->kind, kFigTextFixed);
        EXPECT_EQ(member->height, 9.0);
        EXPECT_EQ(std::string(member->GetText()), c.value) << c.field << " " << (c.picture ? c.picture : "");
        // Once members exist, nothing more is added.
        EXPECT_EQ(field.ExpandFields(&expansion), 0);
    }
    Cfigtextreplace bad;
    // "X(4)" holds no date layout, so the expansion fails, and it must fail before a member list
    // is made.
    bad.SetFieldName("IO_datetime_form");
    bad.SetPicture("X(4)");
    Cfigwopt expansion;
    expansion.expand = 1;
    EXPECT_EQ(bad.ExpandFields(&expansion), -23);
    EXPECT_EQ(bad.GetMembers(), nullptr);
    // Expansion is on here, but the name is not a built-in field, so 0 means nothing done and is
    // no error. The case after it has a built-in name with expansion off and also gives 0.
    Cfigtextreplace unknown;
    unknown.SetFieldName("customer");
    EXPECT_EQ(unknown.ExpandFields(&expansion), 0);
    expansion.expand = 0;
    Cfigtextreplace off;
    off.SetFieldName("IO_page");
    EXPECT_EQ(off.ExpandFields(&expansion), 0);
}

TEST(TextShapes, DisplayTextAndFieldList) {
    ASSERT_EQ(LoadJapaneseLocale(), std::make_pair(1, 1));
    Cfigtextreplace field;
    field.SetFieldName("customer");
    field.SetPicture("X(4)");
    EXPECT_EQ(field.SetDisplayText(1), 0);
    EXPECT_STREQ(field.GetText(), "customer");
    const std::string path = TestFolderPath() + "/fields.txt";
    std::FILE* out = std::fopen(path.c_str(), "w");
    // One set of samples serves the calls in turn, because it also keeps how far each sample text
    // has been used.
    Cfigtextsamples samples;
    samples.texts[0] = "\x88\x9F";
    samples.texts[1] = "ab";
    samples.texts[2] = "12";
    EXPECT_EQ(field.ListFiles(out, &samples), 1);
    Cfigtextreplace number;
    number.SetFieldName("amount");
    number.SetPicture("ZZ,ZZ9.99");
    EXPECT_EQ(number.ListFiles(out, &samples), 1);
    Cfigtextreplace builtIn;
    // A built-in field is left out of the list although it has a picture, because the expansion
    // fills it and not the user. The field after it is left out because without a picture there is
    // no sample value to write.
    builtIn.SetFieldName("IO_page");
    builtIn.SetPicture("X(4)");
    EXPECT_EQ(builtIn.ListFiles(out, &samples), 0);
    Cfigtextreplace noPicture;
    noPicture.SetFieldName("free");
    EXPECT_EQ(noPicture.ListFiles(out, &samples), 0);
    // Closing writes out what is still buffered, so it has to happen before the file is read back.
    std::fclose(out);
    std::FILE* in = std::fopen(path.c_str(), "r");
    char line[128];
    std::vector<std::string> lines;
    while (std::fgets(line, sizeof line, in) != nullptr) lines.push_back(line);
    std::fclose(in);
    // Exactly two lines shows that the two calls that returned 0 wrote nothing.
    ASSERT_EQ(lines.size(), 2u);
    // "X(4)" is four bytes wide. The double-byte sample is two bytes long, so it wraps at its end
    // and appears twice.
    EXPECT_EQ(lines[0], "customer \x88\x9F\x88\x9F\n");
    EXPECT_EQ(lines[1].substr(0, 7), "amount ");
    EXPECT_NE(lines[1].find('.'), std::string::npos);
    // The numeric sample keeps the decimal point of "ZZ,ZZ9.99" but drops the grouping comma.
    EXPECT_EQ(lines[1].find(','), std::string::npos);
}

// ---- Inserted figures ----

std::string WriteJpeg(const std::string& name, int w, int h) {
    Cwbmp bitmap;
    bitmap.Create(24, w, h, 0, nullptr, 0, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bitmap.SetPixel(x, y, bmp_rgb(220, 0, 0));
    const std::string path = TestFolderPath() + "/" + name;
    // This must be EXPECT and not ASSERT, which cannot be used in a function that returns a value.
    // JPEG does not promise exact colours, so the tests compare sizes or look for pixels that are
    // not white.
    EXPECT_EQ(bitmap.SaveJpegFile(path.c_str(), 100, 0, nullptr), 0);
    return path;
}

TEST(InsertedFigures, TypesAndFileSpecs) {
    struct Case {
        const char* name;
        int type;
    };
    // The extension counts from the last dot and regardless of case. In "dir.d\\file" the dot
    // belongs to the folder, so there is no extension and the type is 0.
    for (const Case& c : {Case{"scan.G4", 12}, Case{"icon.sic", 2}, Case{"photo.JPEG", 10}, Case{"a.b.png", 13},
                          Case{"x.emf", 7}, Case{"old.pcx", 88}, Case{"noext", 0}, Case{"dir.d\\file", 0}}) {
        EXPECT_EQ(Cfiginsfile::TypeFromExtension(c.name), c.type) << c.name;
    }
    // The two mappings are not inverses: type 14 maps to holder 14, but holder 14 maps back to 0.
    // Type 88 has no holder at all.
    EXPECT_EQ(Cfiginsfile::TypeToHolderKind(88), 0);
    EXPECT_EQ(Cfiginsfile::TypeToHolderKind(14), 14);
    EXPECT_EQ(Cfiginsfile::HolderKindToType(14), 0);
    Cfiginsfile f;
    EXPECT_EQ(f.kind, kFigInsFile);
    EXPECT_EQ(f.imageType, 4);
    EXPECT_EQ(f.fitMode, 1);
    EXPECT_EQ(f.pen.visible, 0);
    f.SetFileSpec("10:pictures\\a.jpg");
    EXPECT_EQ(f.imageType, 10);
    EXPECT_STREQ(f.fileName, "pictures\\a.jpg");
    // A number before the colon sets the type, a letter is a drive and stays part of the name. The
    // type therefore remains 10 from the call before.
    f.SetFileSpec("C:\\data\\b.bmp");
    EXPECT_EQ(f.imageType, 10);
    EXPECT_STREQ(f.fileName, "C:\\data\\b.bmp");
}

TEST(InsertedFigures, LoadDrawRotateAndCopy) {
    const std::string path = WriteJpeg("pic.jpg", 8, 4);
    Cfiginsfile f;
    f.rect.Set(1, 1, 8, 4);
    // LoadImage answers 1 for a loaded picture and 0 for none, the reverse of the methods here
    // that return 0 for success.
    EXPECT_EQ(f.LoadImage(path.c_str(), 10, nullptr, 0, 0), 1);
    EXPECT_STREQ(f.GetResolvedPath(), path.c_str());
    ASSERT_NE(f.picture.GetBitmap(), nullptr);
    // "<vrd>" in a stored name disappears; a name missing where stored is looked for in
    // the base folder.
    Cfiginsfile viaRef;
    EXPECT_EQ(viaRef.LoadImage((TestFolderPath() + "/<vrd>pic.jpg").c_str(), 10, nullptr, 0, 0), 1);
    Cfiginsfile moved;
    EXPECT_EQ(moved.LoadImage("Z:\\gone\\pic.jpg", 88, TestFolderPath().c_str(), 0, 0), 1);
    EXPECT_EQ(std::string(moved.GetResolvedPath()), TestFolderPath() + "\\pic.jpg");
    EXPECT_EQ(moved.LoadImage("Z:\\gone\\none.jpg", 10, TestFolderPath().c_str(), 0, 0), 0);
    // After a failed load the resolved path holds the last place tried, so a path being there does
    // not mean a picture was loaded.
    EXPECT_EQ(std::string(moved.GetResolvedPath()), TestFolderPath() + "\\none.jpg");

    Cwdgbl globals;
    Cwddim dimension;
    platform::gdi::testing::DibDc screen(12, 8);
    Cdrawopt options(1000, 0, &globals, &dimension);
    EXPECT_EQ(f.DrawBody(screen.dc, &options), 0);
    // The picture covers x 1 to 8 and y 1 to 4 on a white surface, so the pixel (4, 3) lies well
    // inside it.
    EXPECT_NE(screen.At(4, 3), 0xFFFFFFu);
    // Printing a picture of mask mode 4 draws nothing.
    platform::gdi::testing::DibDc printer(12, 8);
    f.maskMode = 4;
    options.printing = 1;
    // Leaving the picture out still counts as success, so the surface is checked too: its 96
    // pixels must stay white.
    EXPECT_EQ(f.DrawBody(printer.dc, &options), 0);
    EXPECT_EQ(printer.Count(0xFFFFFF), 12 * 8);
    f.maskMode = 0;

    // Output of every kind frames the picture: black around an invisible pen.
    platform::gdi::testing::DibDc framed(12, 8);
    Cdrawopt every(1002, 0, &globals, &dimension);
    EXPECT_EQ(f.DrawBody(framed.dc, &every), 0);
    EXPECT_EQ(framed.At(1, 1), 0u);
    // The frame's far corner lies at the position plus the size, 1 + 8 and 1 + 4, one pixel past
    // the picture itself. The first surface, drawn with the plain options, must not be black at
    // the near corner.
    EXPECT_EQ(framed.At(9, 5), 0u);
    EXPECT_NE(screen.At(1, 1), 0u);

    Cfiginsfile copy;
    ASSERT_EQ(f.CopyTo(&copy, nullptr), 0);
    EXPECT_EQ(copy.imageType, 10);
    ASSERT_NE(copy.picture.GetBitmap(), nullptr);  // loaded again from the file
    EXPECT_EQ(copy.picture.GetBitmap()->GetWidth(), 8);

    // A quarter turn turns the pixels and swaps the sides of the rectangle with them, 8 x 4
    // becoming 4 x 8. After the turn by 45 degrees below, the bitmap keeps its width of 4.
    f.Rotate(90, 1, 1);
    EXPECT_EQ(f.picture.GetBitmap()->GetWidth(), 4);
    EXPECT_EQ(f.picture.GetBitmap()->GetHeight(), 8);
    EXPECT_EQ(f.rect.width, 4);
    EXPECT_EQ(f.rect.height, 8);
    f.Rotate(45, 0, 0);
    EXPECT_EQ(f.picture.GetBitmap()->GetWidth(), 4);

    // A sheet of free size takes the image's.
    Cfigsheet sheet;
    EXPECT_STREQ(sheet.GetName(), "__SHEET__");
    sheet.fixedSize = 0;
    EXPECT_EQ(sheet.SetImage(path.c_str(), 10, nullptr, 0, 0), 1);
    EXPECT_EQ(sheet.rect.width, 8);
    EXPECT_EQ(sheet.rect.height, 4);
}

// Reads a figure text holding one "ind" block into a shape of the given type.
int ReadInternal(const std::string& text, int type, Cfiginsfile* shape) {
    // The block is first written to a file because the reader works on files. -1 marks a failure
    // to open it or reach the first item, apart from the -21 of a malformed block. NextItem must
    // come before ReadKeyword, which handles the item the reader stands on.
    const std::string path = TestFile("ind.vrd", text);
    Cfigiodfile f;
    if (f.Open(path.c_str()) < 0 || f.NextItem() < 0) return -1;
    Cfigropt options;
    // The type is set before reading because the content of the block goes with it: the tests use
    // pixel data with type 4 and a whole file with type 10.
    shape->imageType = type;
    return shape->ReadKeyword(&f, &options);
}

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    // Appending one character at a time keeps zero bytes, which would end a string literal passed
    // as a C string.
    for (int v : values) s += static_cast<char>(v);
    return s;
}

TEST(InsertedFigures, InternalImagesFromTheFigureText) {
    // 2 x 1 pixels of 24 bits: one row of 8 bytes.
    const std::string pixels = Bytes({0, 0, 255, 255, 0, 0, 0, 0});
    Cfiginsfile shape;
    // Two pixels of three bytes make 6, filled up to the row size of 8. Reading stores the data
    // only; the bitmap appears with MakeImageFromInternal.
    ASSERT_EQ(ReadInternal("ind={\nb=24 2 1 0 0 b 8 8\nbd={\n" + pixels + "\n}\n}\n", 4, &shape), 0);
    ASSERT_NE(shape.internalImage, nullptr);
    EXPECT_EQ(shape.MakeImageFromInternal(0), 0);
    ASSERT_NE(shape.picture.GetBitmap(), nullptr);
    unsigned char rgb[3];
    shape.picture.GetBitmap()->GetPixelRGB(0, 0, rgb);
    // The stored bytes 0, 0, 255 are in blue, green, red order, so the first pixel reads back as
    // red.
    EXPECT_EQ(std::vector<int>(rgb, rgb + 3), (std::vector<int>{255, 0, 0}));

    // The sizes say 8 bytes a row; 6 do not fill the bitmap.
    Cfiginsfile shortData;
    ASSERT_EQ(ReadInternal("ind={\nb=24 2 1 0 0 b 6 6\nbd={\n" + pixels.substr(0, 6) + "\n}\n}\n", 4, &shortData), 0);
    // The block reads well, since its 6 bytes match the count it states. The mismatch with the
    // bitmap's row size comes up when the image is made.
    EXPECT_EQ(shortData.MakeImageFromInternal(0), -23);
    EXPECT_EQ(shortData.picture.GetBitmap(), nullptr);
    // A palette shorter than its entries.
    Cfiginsfile shortPalette;
    ASSERT_EQ(ReadInternal("ind={\nb=8 4 2 0 2 b 8 8\nbd={\n" + std::string(8, '\1') + "\n}\np=n 3\npd={\n" +
                               Bytes({0, 0, 0}) + "\n}\n}\n",
                           4, &shortPalette),
              -21);
    // An 8-bit image with a palette of two greys becomes black and white through JPEG.
    Cfiginsfile grey;
    ASSERT_EQ(ReadInternal("ind={\nb=8 4 2 0 2 b 8 8\nbd={\n" + Bytes({0, 1, 0, 1, 1, 0, 1, 0}) +
                               "\n}\np=n 6\npd={\n" + Bytes({0, 0, 0, 255, 255, 255}) + "\n}\n}\n",
                           4, &grey),
              0);
    EXPECT_EQ(grey.MakeImageFromInternal(1), 0);
    ASSERT_NE(grey.picture.GetBitmap(), nullptr);
    EXPECT_EQ(grey.picture.GetBitmap()->GetBitCount(), 1);
    EXPECT_EQ(grey.picture.GetBitmap()->GetWidth(), 4);
    // A 1-bit image is used as it is.
    Cfiginsfile mono;
    ASSERT_EQ(ReadInternal("ind={\nb=1 8 1 0 2 b 4 4\nbd={\n" + Bytes({0xA5, 0, 0, 0}) + "\n}\np=n 6\npd={\n" +
                               Bytes({0, 0, 0, 255, 255, 255}) + "\n}\n}\n",
                           4, &mono),
              0);
    EXPECT_EQ(mono.MakeImageFromInternal(1), 0);
    // Unchanged bits show that this image was not passed through JPEG, although the same argument
    // 1 was given as for the grey one.
    EXPECT_EQ(mono.picture.GetBitmap()->GetBits()[0], 0xA5);

    // Group 4 coded pixels: 8 x 2, the top row four black and four white pixels, the
    // second white; rows come bottom-up, a black pixel a 1 bit. Data that does not decode
    // leaves no picture.
    Cfiginsfile fax;
    ASSERT_EQ(ReadInternal("ind={\nb=1 8 2 0 2 t 3 3\nbd={\n" + Bytes({0x26, 0xAE, 0x30}) + "\n}\np=n 6\npd={\n" +
                               Bytes({255, 255, 255, 0, 0, 0}) + "\n}\n}\n",
                           4, &fax),
              0);
    EXPECT_EQ(fax.MakeImageFromInternal(0), 0);
    ASSERT_NE(fax.picture.GetBitmap(), nullptr);
    const unsigned char* rows = fax.picture.GetBitmap()->GetBits();
    // Eight 1-bit pixels need one byte, filled up to a row of four, so the second stored row
    // starts at byte 4. 0xF0 is four black pixels followed by four white ones.
    EXPECT_EQ(rows[4], 0xF0);  // the top row, stored last
    EXPECT_EQ(rows[0], 0x00);
    Cfiginsfile garbled;
    ASSERT_EQ(ReadInternal("ind={\nb=1 8 2 0 0 t 2 2\nbd={\n" + Bytes({0x00, 0x00}) + "\n}\n}\n", 4, &garbled), 0);
    // Undecodable data still returns 0, so a caller has to look at the bitmap to know whether
    // there is a picture.
    EXPECT_EQ(garbled.MakeImageFromInternal(0), 0);
    EXPECT_EQ(garbled.picture.GetBitmap(), nullptr);

    // A JPEG stored whole in the file form.
    const std::string jpegPath = WriteJpeg("stored.jpg", 3, 2);
    std::FILE* in = std::fopen(jpegPath.c_str(), "rb");
    std::string jpeg(static_cast<std::size_t>(std::filesystem::file_size(jpegPath)), '\0');
    ASSERT_EQ(std::fread(jpeg.data(), 1, jpeg.size(), in), jpeg.size());
    std::fclose(in);
    Cfiginsfile stored;
    const std::string n = std::to_string(jpeg.size());
    // The data may contain line ends, zeros or braces, so the length in the "f" line and not the
    // text decides where it stops.
    ASSERT_EQ(ReadInternal("ind={\nf=n " + n + " " + n + "\nfd={\n" + jpeg + "\n}\n}\n", 10, &stored), 0);
    EXPECT_EQ(stored.MakeImageFromInternal(0), 0);
    ASSERT_NE(stored.picture.GetBitmap(), nullptr);
    EXPECT_EQ(stored.picture.GetBitmap()->GetWidth(), 3);
    EXPECT_EQ(stored.fileName, nullptr);

    struct Bad {
        std::string text;
        int type;
    };
    // In turn: an unknown form letter, too few numbers, a byte count larger than the data, a size
    // line without its data, and an unknown key. After each failure no half-read image may stay
    // attached to the shape.
    for (const Bad& b : {Bad{"ind={\nb=24 2 1 0 0 q 8 8\n", 4}, Bad{"ind={\nb=24 2 1\n", 4},
                         Bad{"ind={\nb=24 2 1 0 0 b 8 99\nbd={\nab\n", 4}, Bad{"ind={\nf=n 5 5\n", 10},
                         Bad{"ind={\nx=1\n", 3}}) {
        Cfiginsfile s;
        EXPECT_EQ(ReadInternal(b.text, b.type, &s), -21) << b.text;
        EXPECT_EQ(s.internalImage, nullptr);
    }
    Cfiginsfile other;
    other.imageType = 3;
    // An image is attached, so -33 is due to type 3 and not to missing data.
    other.internalImage = new Cfiginternalimage;
    EXPECT_EQ(other.MakeImageFromInternal(0), -33);
}

TEST(InsertedFigures, BlocksOfTheFigureTextLoadTheirPicture) {
    const std::string jpeg = WriteJpeg("block.jpg", 5, 3);
    struct Case {
        std::string text;
        int noImages, loaded, width;
    };
    const std::string pixels = Bytes({0, 0, 255, 255, 0, 0, 0, 0});
    // The texts begin inside the block and end with its closing brace. The second case names a
    // file that exists but sets noImages: the block must still read well and leave the picture
    // unloaded.
    for (const Case& c : {Case{"fk=10\nusewh=0\nfn=" + jpeg + "\n}\n", 0, 1, 5},
                          Case{"fk=10\nfn=" + jpeg + "\n}\n", 1, 0, 0},
                          Case{"fk=4\nin=1\nind={\nb=24 2 1 0 0 bn 8 8\nbd={\n" + pixels + "\n}\n}\n}\n", 0, 1, 2}}) {
        const std::string path = TestFile("block.vrd", c.text);
        Cfigiodfile f;
        ASSERT_EQ(f.Open(path.c_str()), 0);
        Cfigropt options;
        options.noImages = c.noImages;
        // None of the texts names a layer, so the 3 found on the shape must come from the options'
        // attribute stack.
        options.stack.layer = 3;
        Cfiginsfile shape;
        ASSERT_EQ(shape.ReadBlock(&f, &options), 0) << c.text;
        EXPECT_EQ(shape.layer, 3);
        EXPECT_EQ(shape.picture.IsLoaded(), c.loaded) << c.text;
        if (c.loaded) {
            EXPECT_EQ(shape.picture.GetBitmap()->GetWidth(), c.width);
        }
    }
    const std::string cut = TestFile("cut.vrd", "fk=10\n");
    Cfigiodfile f;
    ASSERT_EQ(f.Open(cut.c_str()), 0);
    Cfigropt options;
    Cfiginsfile shape;
    // The text ends before the closing brace, and reaching the end of the file inside a block is
    // an error. The next text is complete but has a word where a number belongs.
    EXPECT_EQ(shape.ReadBlock(&f, &options), -21);
    const std::string bad = TestFile("bad.vrd", "fk=ten\n}\n");
    ASSERT_EQ(f.Open(bad.c_str()), 0);
    EXPECT_EQ(shape.ReadBlock(&f, &options), -21);
}

TEST(InsertedFigures, GlyphPicturesShareTheirMaskAndKeepMirroring) {
    // Glyph pictures only share a mask: it stays the test's own.
    auto owned = std::make_unique<Cwbmp>();
    // The owner is declared before the shapes and so is destroyed after them, which keeps the mask
    // valid for as long as they point to it.
    Cwbmp* mask = owned.get();
    mask->Create(1, 4, 2, 0, nullptr, 0, nullptr);
    Ct3figinsfile first;
    auto* bitmap = new Cwbmp;
    bitmap->Create(24, 4, 2, 0, nullptr, 0, nullptr);
    first.picture.SetBitmap(bitmap, 4);
    first.picture.ShareMask(mask);
    // The negative width marks a mirrored picture. Scaling and rotating have to carry the sign
    // along: -4 times 2 is -8.
    first.rect.Set(10, 10, -4, 2);
    {
        // The inner block destroys the copy before the mask is looked at again. The copy has a
        // bitmap of its own but points to the same mask, so its end must not free that mask.
        Ct3figinsfile second;
        ASSERT_EQ(second.CopyPicture(first), 0);
        EXPECT_EQ(second.picture.GetMask(), mask);
        ASSERT_NE(second.picture.GetBitmap(), nullptr);
        EXPECT_NE(second.picture.GetBitmap(), bitmap);
    }
    EXPECT_EQ(first.picture.GetMask(), mask);  // still there after the copy went
    first.Scale(0, 0, 2, 1, 0);
    EXPECT_EQ(first.rect.width, -8);
    first.Rotate(180, 0, 0);
    EXPECT_LT(first.rect.width, 0);
    EXPECT_GT(first.rect.height, 0);
}

}  // namespace
