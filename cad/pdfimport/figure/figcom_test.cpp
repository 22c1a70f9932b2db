// The shape base, colours, the shape list and the placeholder shape; boxes and groups
// drawn through the engine into a memory DC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figbmp.h"
#include "cad/pdfimport/figure/figcom.h"
#include "cad/pdfimport/figure/figfurther.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figshapes.h"
#include "platform/gdi/dib_dc_testing.h"

namespace {

TEST(ShapeBase, NamesKindsAndDefaults) {
    Cfigcom s;
    // A blank can't stay in a name: SetName stores each one as an underscore and returns the
    // stored text. An empty name removes the old one, so both the result and GetName are null.
    EXPECT_STREQ(s.SetName("a b c"), "a_b_c");
    EXPECT_STREQ(s.GetName(), "a_b_c");
    EXPECT_EQ(s.SetName(""), nullptr);
    EXPECT_EQ(s.GetName(), nullptr);
    EXPECT_EQ(s.fill.kind, -1);
    EXPECT_EQ(s.pen.visible, 1);
    // A new shape's fill is white, whatever the kind: made solid, it paints white.
    Cfigbox box;
    Cfigpolygon polygon;
    for (const Cfigcom* shape : {static_cast<const Cfigcom*>(&s), static_cast<const Cfigcom*>(&box),
                                 static_cast<const Cfigcom*>(&polygon)}) {
        EXPECT_EQ(shape->fill.kind, -1);
        EXPECT_TRUE(shape->fill.colour.IsWhite()) << shape->kind;
    }
    // The argument is not what gets stored: 3 ends up as kind 2, and the 0 returned is a status.
    EXPECT_EQ(s.SetFillKind(3), 0);
    EXPECT_EQ(s.fill.kind, 2);
    for (int kind : {0, 1, 3, 4, 5, 6, 10, 11, 13, 14, 15, 16, 21, 22, 24, 25, 30, 31, 32, 33, 35, 51, 52, 60, 999}) {
        s.kind = kind;
        // The answer depends on the kind number alone, so one object can be given each number in
        // turn. The placeholder's kind 999 counts as text-like too.
        const bool textLike = kind == 14 || kind == 21 || kind == 22 || kind == 24 || kind == 35 || kind == 999;
        EXPECT_EQ(s.IsTextLike(), textLike ? 1 : 0) << kind;
    }
    Cfigregline target;
    // The base shape has no outline of its own. Both path calls refuse with -200, and the first is
    // shown to leave that number for comerr_getno as well.
    EXPECT_EQ(s.ToPath(&target, nullptr, 0, 1), -200);
    EXPECT_EQ(comerr_getno(), -200);
    EXPECT_EQ(s.ToPathWithStyle(&target, nullptr, 0, 1), -200);
}

TEST(ShapeBase, Selection) {
    // With toggle set, value is ignored and the state flips between 0 and 1. Without it, value is
    // the wanted state. The change is 1 when the shape becomes selected, -1 when it stops being
    // so, and 0 otherwise.
    struct Step {
        int toggle, value;
        int state, change;
    };
    struct Case {
        int kind;
        std::vector<Step> steps;
    };
    // In the second row a shape selected with 5 is then given 7 and keeps 5, because it is already
    // selected; only 0 takes it back. Kind 999 refuses selection both ways.
    for (const Case& c : {Case{4, {{1, 0, 1, 1}, {1, 0, 0, -1}}},
                          Case{4, {{0, 5, 5, 1}, {0, 7, 5, 0}, {0, 0, 0, -1}, {0, 0, 0, 0}}},
                          Case{999, {{1, 0, 0, 0}, {0, 5, 0, 0}}}}) {
        Cfigcom s;
        s.kind = c.kind;
        for (const Step& step : c.steps) {
            // Neither 9 is a possible answer, so the checks below also prove that Select writes
            // both outputs when nothing changes.
            int change = 9, replace = 9;
            EXPECT_EQ(s.Select(step.toggle, step.value, &change, &replace), step.state);
            EXPECT_EQ(change, step.change);
            EXPECT_EQ(replace, 0);
        }
    }
    Cfigcom text;
    text.kind = 14;
    int change = 0, replace = 0;
    // A text-like kind such as 14 also raises replace, which the kinds in the table above leave at
    // 0.
    text.Select(1, 0, &change, &replace);
    EXPECT_EQ(replace, 1);
    // Both outputs are optional. This second toggle takes the state from 1 back to 0.
    EXPECT_EQ(text.Select(1, 0, nullptr, nullptr), 0);
}

class Veto : public Cfigshapefilter {
public:
    // Returning 0 rejects the shape. Kind 3 is the polyline's, so below the line is refused while
    // the box, kind 4, passes.
    int Test(const Cdrawopt*, const Cfigcom* shape) override { return shape->kind != 3; }
};

TEST(ShapeBase, Drawable) {
    struct Case {
        int purpose, skip, kind, drawn;
    };
    // Skipping works for purposes 1000, 1001, 1003 and 1004, while 1002 and 1005 draw text
    // regardless. The kinds skipped are not exactly those of IsTextLike: kind 0 is skipped
    // although it is not text-like, and 999 is drawn although it is.
    for (const Case& c : {Case{1000, 1, 14, 0}, Case{1001, 1, 0, 0}, Case{1003, 1, 35, 0}, Case{1004, 1, 24, 0},
                          Case{1002, 1, 14, 1}, Case{1005, 1, 14, 1}, Case{1000, 0, 14, 1}, Case{1000, 1, 4, 1},
                          Case{1000, 1, 999, 1}}) {
        Cdrawopt options(c.purpose, 0, nullptr, nullptr);
        options.skipTextLike = c.skip;
        Cfigcom s;
        s.kind = c.kind;
        EXPECT_EQ(s.IsDrawable(&options), c.drawn) << c.purpose << " " << c.kind;
    }
    Veto veto;
    Cdrawopt options(1002, 0, nullptr, nullptr);
    // The filter is asked even with no skipping requested, so it can reject a shape that the
    // purpose and kind would let through.
    options.shapeFilter = &veto;
    Cfigpolyline line;
    Cfigbox box;
    EXPECT_EQ(line.IsDrawable(&options), 0);
    EXPECT_EQ(box.IsDrawable(&options), 1);
}

TEST(ShapeBase, CopyCornersAndClear) {
    Cfigbox a;
    a.rect.Set(1, 2, 10, 20);
    a.SetName("source");
    a.layer = 4;
    a.pen.width = 3;
    // Adding a dash also turns the line kind into a user pattern, so the kind needs no separate
    // assignment.
    a.pen.lineKind.AddDash(4.0);
    a.pen.lineKind.AddDash(2.0);
    a.fill.kind = -2;
    a.fill.colour.Set(10, 20, 30);
    a.link.SetKind(3, "here");
    a.layerIds.Add(6);
    a.selected = 1;
    Cfigbox b;
    b.SetName("target");
    Cfigcopytoopt keep;
    // Option 1 protects only the target's name among the fields checked here; layer, pen, fill,
    // link and layer ids are still overwritten. Without options the name is copied too.
    keep.options = 1;
    EXPECT_EQ(a.CopyTo(&b, &keep), 0);
    EXPECT_STREQ(b.GetName(), "target");
    EXPECT_EQ(b.layer, 4);
    EXPECT_EQ(b.pen.width, 3.0);
    EXPECT_EQ(b.fill.colour.blue, 30);
    EXPECT_EQ(b.link.GetKind(), 3);
    EXPECT_EQ(b.layerIds.GetLastId(), 6);
    // The source is selected, but selection is not part of what a copy takes over.
    EXPECT_EQ(b.selected, 0);
    a.CopyTo(&b, nullptr);
    EXPECT_STREQ(b.GetName(), "source");

    struct Corner {
        int corner;
        double x, y;
    };
    // The rectangle starts at (1, 2) and is 10 by 20, so the far sides are x = 1 + 10 = 11 and y =
    // 2 + 20 = 22. Corners 1 and 2 share the left side, 3 and 4 the right one. Numbers outside 1
    // to 4 answer as corner 4.
    for (const Corner& c : {Corner{1, 1, 2}, Corner{2, 1, 22}, Corner{3, 11, 2}, Corner{4, 11, 22}, Corner{0, 11, 22},
                            Corner{7, 11, 22}}) {
        double x = 0, y = 0;
        a.GetCorner(c.corner, &x, &y);
        EXPECT_EQ(x, c.x) << c.corner;
        EXPECT_EQ(y, c.y) << c.corner;
    }
    // Either coordinate may be left out, so null pointers must not be written through.
    a.GetCorner(1, nullptr, nullptr);

    // The new box is handed over to its parent; the test keeps no pointer to it.
    a.AddMember(new Cfigbox);
    EXPECT_EQ(a.AddMember(nullptr), -200);
    a.Clear();
    EXPECT_EQ(a.GetName(), nullptr);
    // A cleared shape is not the same as a new one: its fill kind is 0, where a new shape starts
    // with -1.
    EXPECT_EQ(a.fill.kind, 0);
    EXPECT_EQ(a.fill.colour.IsWhite(), 1);
    EXPECT_EQ(a.pen.width, 0.0);
    // The dash lengths go with the kind: a new pattern does not follow the old one.
    EXPECT_EQ(a.pen.lineKind.kind, 0);
    EXPECT_EQ(a.pen.lineKind.GetCount(), 0);
    a.pen.lineKind.AddDash(5.0);
    EXPECT_EQ(a.pen.lineKind.GetCount(), 1);
    EXPECT_EQ(a.pen.lineKind.GetDash(0), 5.0);
    EXPECT_EQ(a.selected, 0);
    EXPECT_EQ(a.GetMembers(), nullptr);
    EXPECT_EQ(a.layerIds.GetCount(), 0);
    // Clear resets the attributes but leaves the geometry, so the box still has its width of 10.
    EXPECT_EQ(a.rect.width, 10.0);
}

TEST(Colours, ValuesAndGreys) {
    Cfigcolor c(1, 2, 3);
    // Red sits in the lowest byte and blue in the third, the byte order of a Windows COLORREF.
    EXPECT_EQ(c.ToColorRef(), 3u * 65536 + 2 * 256 + 1);
    EXPECT_EQ(c.IsEqual(nullptr), 0);
    struct Case {
        int r, g, b;
        // The 256-level grey weights the channels, so pure red gives 76, green 149 and blue 29.
        // The 16-level grey equals that value divided by 16 in integers, times 15: 76 / 16 = 4,
        // and 4 * 15 = 60.
        int grey16, grey256;
    };
    // 16 levels are multiples of 15 up to 225.
    for (const Case& k : {Case{0, 0, 0, 0, 0}, Case{255, 255, 255, 225, 255}, Case{255, 0, 0, 60, 76},
                          Case{0, 255, 0, 135, 149}, Case{0, 0, 255, 15, 29}, Case{128, 128, 128, 120, 128}}) {
        // Each conversion overwrites its own colour, so the two need separate copies of the input.
        Cfigcolor a(k.r, k.g, k.b), b(k.r, k.g, k.b);
        a.ToGrey16();
        b.ToGrey256();
        EXPECT_EQ(a.red, k.grey16) << k.r << "," << k.g << "," << k.b;
        EXPECT_EQ(a.green, a.red);
        EXPECT_EQ(a.blue, a.red);
        EXPECT_EQ(b.red, k.grey256) << k.r << "," << k.g << "," << k.b;
    }
    Cfigbox shape;
    shape.pen.colour.Set(255, 0, 0);
    shape.fill.colour.Set(0, 0, 255);
    auto* tile = new Cfigbmp;
    tile->Create(24, 2, 2, 0, nullptr, 0, nullptr);
    shape.fill.SetPattern(tile);
    shape.ToGrey256();
    EXPECT_EQ(shape.pen.colour.red, 76);
    EXPECT_EQ(shape.fill.colour.red, 29);
    // The conversion reaches into the fill: the 24-bit pattern is changed in place to 8 bits per
    // pixel, in the very bitmap that tile points to.
    EXPECT_EQ(tile->GetBitCount(), 8);
    Cfignull placeholder;
    placeholder.pen.colour.Set(255, 0, 0);
    placeholder.ToGrey16();
    // The placeholder ignores the conversion and its pen stays red.
    EXPECT_EQ(placeholder.pen.colour.red, 255);
}

TEST(ShapeBase, AttributesFromPenFillJoinAndOptions) {
    struct Case {
        int kind, engine;
    };
    // Kinds 0 and 1 both become the engine's 0, and 2 and 3 do not keep their order: they become 2
    // and 1. From 4 on the engine number is one lower. An unknown kind such as 7 falls back to 0.
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 2}, Case{3, 1}, Case{4, 3}, Case{5, 4}, Case{7, 0}}) {
        Cfigcom s;
        s.pen.lineKind.kind = c.kind;
        Cwdattr a;
        s.MakeAttributes(&a, nullptr);
        EXPECT_EQ(a.lineKind, c.engine) << c.kind;
        EXPECT_EQ(a.rop2, 13);
        EXPECT_EQ(a.widthMode, 1);
        EXPECT_EQ(a.penMode, 88);
    }
    Cfigcom s;
    s.pen.lineKind.AddDash(2);
    s.pen.lineKind.AddDash(0.5);
    // A user pattern keeps -2 as its line kind, so the base kind travels separately in
    // simpleStyle. It goes through the same mapping as above: 4 becomes 3.
    s.pen.lineKind.baseKind = 4;
    s.join.join = 2;
    s.join.cap = 3;
    // The last argument ends up in rop2, replacing the 13 used when there are no options.
    Cdrawopt options(1000, 0, nullptr, nullptr, 7);
    options.lineWidthMode = 2;
    options.printing = 1;
    Cwdattr a;
    s.MakeAttributes(&a, &options);
    EXPECT_EQ(a.lineKind, -2);
    EXPECT_EQ(a.simpleStyle, 3);
    ASSERT_EQ(a.dashPattern.GetCount(), 2);
    EXPECT_EQ(a.dashPattern.GetValue(1, nullptr), 0.5);
    EXPECT_EQ(a.rop2, 7);
    EXPECT_EQ(a.widthMode, 2);
    EXPECT_EQ(a.reserved, 1);
    EXPECT_EQ(a.join, 2);
    EXPECT_EQ(a.endCap, 3);

    // The pattern reaches the device scaled by the dimension when asked.
    auto* tile = new Cfigbmp;
    tile->Create(24, 4, 4, 0, nullptr, 0, nullptr);
    s.fill.kind = -3;
    s.fill.SetPattern(tile);
    Cwddim dimension;
    // The tile is 4 pixels wide, so a scale of 2 must give a bitmap of 8. The scaling is then
    // already in the pixels, and patternScaled stays 0.
    dimension.scaleX = dimension.scaleY = 2.0;
    Cdrawopt device(1000, 0, nullptr, &dimension);
    device.devicePattern = 1;
    Cwdattr b;
    // The attributes come first; SetPatternBitmap then adds the bitmap to the same object.
    s.MakeAttributes(&b, &device);
    s.SetPatternBitmap(&device, &b);
    ASSERT_NE(b.patternBitmap, nullptr);
    EXPECT_EQ(b.patternBitmap->GetWidth(), 8);
    EXPECT_EQ(b.patternScaled, 0);
}

TEST(ShapeList, CopyRotateAndOwnership) {
    Cfigcininfo list;
    auto* box = new Cfigbox;
    box->rect.Set(0, 0, 10, 4);
    list.AddTail(box->kind, box);
    auto* line = new Cfigpolyline;
    line->AddPoint(1, 0);
    list.AddTail(line->kind, line);
    // An entry without a shape has nothing to turn or clone, so neither copy below counts it.
    list.AddTail(0, nullptr);
    list.pageOption = 3;

    Cfigcininfo turned;
    // With a target list the turned shapes are new ones and the originals stay put. A quarter turn
    // swaps the box's sides, so width 10 becomes 4, and takes the point (1, 0) to (0, -1).
    EXPECT_EQ(list.RotateAll(90, 0, 0, &turned), 0);
    EXPECT_EQ(box->rect.width, 10.0);
    EXPECT_EQ(line->points.GetX(0), 1.0);
    ASSERT_EQ(turned.GetCount(), 2);
    EXPECT_EQ(static_cast<Cfigbox*>(turned.ShapeOf(turned.GetFirst()))->rect.width, 4.0);
    EXPECT_NEAR(static_cast<Cfigpolyline*>(turned.ShapeOf(turned.GetLast()))->points.GetY(0), -1.0, 1e-12);
    // Without a target the list's own shapes are turned. From here on the box is 4 wide and 10
    // high, which the borrowed list check relies on.
    list.RotateAll(90, 0, 0, nullptr);
    EXPECT_EQ(box->rect.width, 4.0);

    Cfigcininfo copy;
    EXPECT_EQ(copy.CopyFrom(list), 0);
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.pageOption, 3);
    EXPECT_NE(copy.ShapeOf(copy.GetFirst()), box);
    EXPECT_EQ(copy.GetFirst()->GetKind(), 4);

    // Removing a shape gives it back instead of deleting it, so the test has to delete the line
    // itself. A second removal finds nothing and returns 0.
    EXPECT_EQ(list.RemoveShape(line), 1);
    EXPECT_EQ(list.RemoveShape(line), 0);
    EXPECT_EQ(list.FindNode(line), nullptr);
    delete line;

    // Constructed with 0, a list does not own its shapes. That lets the box be in two lists at
    // once while only the first may free it.
    Cfigcininfo borrowed(0);
    borrowed.AddTail(box->kind, box);
    borrowed.Clear();
    EXPECT_EQ(box->rect.height, 10.0);  // still alive: the list only borrowed it
    // This list owns the box, so the pointer must not be used after this call. The page option
    // also falls back from 3 to 1.
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.pageOption, 1);
}

TEST(Placeholder, CloneCopiesNothing) {
    Cfignull n;
    n.SetName("kept");
    n.pen.width = 4;
    // The placeholder takes over the payload; ClearMembers below gets rid of it and leaves the
    // pointer null.
    n.payload = new Cfignull::Payload;
    Cfigcom* c = n.Clone();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, 999);
    EXPECT_EQ(c->GetName(), nullptr);
    EXPECT_EQ(c->pen.width, 0.0);
    // The placeholder writes nothing and reports success, so even null arguments are fine.
    EXPECT_EQ(c->WritePositional(nullptr, nullptr), 0);
    delete c;
    n.ClearMembers();
    EXPECT_EQ(n.payload, nullptr);
}

// Figure units map to pixels one to one at the engine's default scale: '#' black, 'r'
// red, '.' anything else.
std::string Draw(Cfigcom* shape, int selected, bool grips) {
    platform::gdi::testing::DibDc dc(16, 12);
    Cwdgbl globals;
    Cwddim dimension;
    Cdrawopt options(1000, 0, &globals, &dimension);
    shape->selected = selected;
    // The drawing status is checked here, so a failed draw shows up as an error of its own and not
    // just as a wrong picture.
    EXPECT_EQ(grips ? shape->DrawGrips(dc.dc, &options) : shape->DrawBody(dc.dc, &options), 0);
    std::string picture;
    for (int y = 0; y < dc.height; ++y) {
        for (int x = 0; x < dc.width; ++x) {
            const COLORREF c = dc.At(x, y);
            // Only exact colours count. A blended pixel would show as a dot and break the
            // comparison.
            picture += c == RGB(0, 0, 0) ? '#' : c == RGB(255, 0, 0) ? 'r' : '.';
        }
        picture += '\n';
    }
    return picture;
}

TEST(ShapeDrawing, BoxesAndGroupsMatchTheirPictures) {
    Cfigbox box;
    // The frame is drawn on both end coordinates: columns 4 to 4 + 8 = 12 and rows 3 to 3 + 6 = 9.
    // The picture is therefore 9 by 7 pixels, with the red fill strictly inside.
    box.rect.Set(4, 3, 8, 6);
    box.fill.kind = -2;
    box.fill.colour.Set(255, 0, 0);
    const std::string body = Draw(&box, 0, false);
    EXPECT_EQ(body, "................\n"
                    "................\n"
                    "................\n"
                    "....#########...\n"
                    "....#rrrrrrr#...\n"
                    "....#rrrrrrr#...\n"
                    "....#rrrrrrr#...\n"
                    "....#rrrrrrr#...\n"
                    "....#rrrrrrr#...\n"
                    "....#########...\n"
                    "................\n"
                    "................\n") << body;
    // Each grip reaches from 2 before its corner to 3 after it, frame included. The corner at (4,
    // 3) covers columns 2 to 7 and rows 1 to 6. The lower grips start at row 7 and would end at
    // row 12, so the 12-row bitmap cuts off their last line.
    const std::string grips = Draw(&box, 0, true);
    // Unselected grips: white squares of 5 units with a black frame at the corners.
    EXPECT_EQ(grips, "................\n"
                     "..######..######\n"
                     "..#....#..#....#\n"
                     "..#....#..#....#\n"
                     "..#....#..#....#\n"
                     "..#....#..#....#\n"
                     "..######..######\n"
                     "..######..######\n"
                     "..#....#..#....#\n"
                     "..#....#..#....#\n"
                     "..#....#..#....#\n"
                     "..#....#..#....#\n") << grips;
    // A group draws as its own box; the grips of a selected shape are filled black.
    Cfiggroup group;
    // The rectangle is the same as the box's, so the grips fall on the same pixels and only their
    // filling differs.
    group.rect.Set(4, 3, 8, 6);
    const std::string selected = Draw(&group, 1, true);
    EXPECT_EQ(selected, "................\n"
                        "..######..######\n"
                        "..######..######\n"
                        "..######..######\n"
                        "..######..######\n"
                        "..######..######\n"
                        "..######..######\n"
                        "..######..######\n"
                        "..######..######\n"
                        "..######..######\n"
                        "..######..######\n"
                        "..######..######\n") << selected;
}

}  // namespace
