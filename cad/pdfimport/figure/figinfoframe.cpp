// The information frames of the kinds whose content the figure model does not render:
// the text frame, the two bar codes and the graph draw their box and, clipped to it, one
// line a setting: its label and its value.
#include <cstdio>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/wddraw.h"
#include "cad/pdfimport/common/wdtattr.h"
#include "cad/pdfimport/figure/drawopt.h"
#include "cad/pdfimport/figure/figframe.h"
#include "cad/pdfimport/figure/figlabels.h"
#include "cad/pdfimport/figure/figtext.h"

namespace {

// Together with Real, turns a setting into the text that follows its label.
std::string Int(long v) { return std::to_string(v); }

std::string Real(double v) {
    // Written in plain decimals, the largest double has 309 digits before the point, and the
    // buffer leaves room for them.
    char buffer[330];
    return com_ftoa(v, buffer);
}

const Cfigdrawlabels& Labels(const Cdrawopt* options) {
    // Without options or labels an empty set stands in, so the drawing methods can look up texts
    // without testing for null. It is static because a reference to it is returned.
    static const Cfigdrawlabels none;
    return options != nullptr && options->labels != nullptr ? *options->labels : none;
}

std::string NameOf(const Cfigcom& shape) { return shape.GetName() != nullptr ? shape.GetName() : "unknown"; }

// A value text of a number the table must have: an internal fault otherwise.
std::string Checked(const Cfigdrawlabels& labels, const char* key, int number) {
    // After the hook the empty text is still returned, so the line is drawn with its label alone.
    const std::string text = labels.GetValueText(key, number);
    if (text.empty()) com_debughook();
    return text;
}

// How a frame is drawn: its box with a pen (and fill) of its own, then the lines from
// below the box's top, h apart.
struct Frame {
    // The shape, colour and margin are borrowed for the duration of one DrawFrame call. The
    // callers fill this struct by position, so a change in the order of its members must be made
    // in all four of them too.
    const Cfigbox* shape;
    bool ownFill;          // the text frame keeps its fill
    bool textPattern;      // the text attributes get the fill bitmap too
    bool vertical;
    // Null keeps the colour of the default text attributes.
    const Cfigcolor* textColour;
    double step;
    const Cwbrect* margin;  // the text frame's margin rectangle, when drawn
    std::vector<std::string> lines;
};

// Draws the box first, then the margin rectangle, then the lines inside a clip, so that long or
// numerous lines cannot run over the edge of the box.
void DrawFrame(const Frame& f, HDC hdc, const Cdrawopt* options) {
    Cfigdrawsetup setup(*f.shape, options);
    Cwddraw& draw = setup.draw;
    Cwdattr& a = setup.a;
    a.cornerRadius = 0.0;
    // The frame must be visible: it gets a black pen unless it is a text frame whose own pen
    // already shows.
    if (!f.ownFill || a.penVisible == 0) {
        a.penVisible = 1;
        a.penColour[0] = a.penColour[1] = a.penColour[2] = 0;
    }
    // Kinds other than the text frame are drawn without a fill, whatever the shape has set.
    if (!f.ownFill) a.fillKind = -1;
    draw.DrawBox(a, hdc, f.shape->rect);
    if (f.margin != nullptr) {
        // The margin starts from fresh attributes of the shape, so the pen forced above does not
        // carry over. Its fill is turned off, since it would otherwise paint over the box.
        Cwdattr m;
        f.shape->MakeAttributes(&m, options);
        m.fillKind = -1;
        m.lineKind = 2;
        draw.DrawBox(m, hdc, *f.margin);
    }
    // A failed clip ends the drawing with the box alone. No clip was begun then, so EndClip is
    // skipped as well.
    if (BeginClipToRect(&draw, a, hdc, f.shape->rect) < 0) return;
    // A text shape made just for its default attributes: the lines describe the frame's font but
    // are not set in it.
    Cfigtextfixed scratch;
    Cwdtattr t(nullptr);
    scratch.MakeTextAttributes(&t, nullptr, options);
    if (f.textPattern) scratch.PrepareDrawAttributes(options, &t);
    if (f.textColour != nullptr) {
        t.fillColour[0] = f.textColour->red;
        t.fillColour[1] = f.textColour->green;
        t.fillColour[2] = f.textColour->blue;
    }
    if (f.vertical) t.direction = 1;
    // With a step of 12 and a box top at 10 the lines are placed at 23, 35, 47 and so on. Nothing
    // stops the loop at the lower edge; the clip cuts off the rest.
    double y = f.shape->rect.y + f.step + 1;
    for (const std::string& line : f.lines) {
        draw.DrawText(t, hdc, Cwdtpos(f.shape->rect.x, y), line.c_str());
        y += f.step;
    }
    draw.EndClip(a, hdc);
}

}  // namespace

int Cfigtextframe::DrawBody(HDC hdc, const Cdrawopt* options) {
    const Cfigdrawlabels& l = Labels(options);
    const int kind = text.fontFamily;
    std::vector<std::string> lines = {l.GetText("frame.name") + NameOf(*this)};
    // An empty label leaves out the whole line. A label set can thus drop the double-byte and
    // half-width faces, while the single-byte face is listed in any case.
    if (*l.GetText("frame.twz") != '\0')
        lines.push_back(std::string(l.GetText("frame.twz")) + GetDefaultFontName(text.doubleByteFace, kind, l));
    lines.push_back(std::string(l.GetText("frame.twh")) + GetDefaultFontName(text.singleByteFace, kind, l));
    if (*l.GetText("frame.twk") != '\0')
        lines.push_back(std::string(l.GetText("frame.twk")) + GetDefaultFontName(text.halfWidthFace, kind, l));
    lines.push_back(l.GetText("frame.size") + Real(text.height));
    lines.push_back(l.GetText("frame.pitch") + Real(linePitch));
    // Computed in any case, but handed on only when the margin frame is switched on; it lives
    // until DrawFrame returns.
    Cwbrect inner;
    GetInnerRect(&inner);
    DrawFrame({this, true, true, false, &text.textColour, 12, marginFrame != 0 ? &inner : nullptr, lines}, hdc, options);
    return 0;
}

int Cfigbar2d::DrawBody(HDC hdc, const Cdrawopt* options) {
    const Cfigdrawlabels& l = Labels(options);
    const std::string automatic = l.GetText("bar2d.auto");
    // A count of 0 means that the size is chosen automatically, so the label text replaces the
    // number. Three rows with 0 columns read as 3, an x and that text.
    auto counted = [&](int v) { return v == 0 ? automatic : Int(v); };
    std::vector<std::string> lines = {l.GetText("bar2d.name") + NameOf(*this),
                                      l.GetText("bar2d.kind") + std::string(l.GetValueText("bar2d.kind", barKind))};
    // The two kinds differ in their size settings: kind 0 has a version and a level named by the
    // table, kind 1 has rows, columns and a plain level number. Another kind shows neither.
    if (barKind == 0) {
        lines.push_back(l.GetText("bar2d.version") + counted(version));
        lines.push_back(l.GetText("bar2d.level") + std::string(l.GetValueText("bar2d.level", errorCorrection)));
    } else if (barKind == 1) {
        lines.push_back(l.GetText("bar2d.rowscols") + counted(rows) + "x" + counted(columns));
        lines.push_back(l.GetText("bar2d.level") + Int(errorCorrection));
    }
    // The switch is reduced to 0 or 1 first, so that any value other than 0 finds the same row of
    // the table.
    lines.push_back(l.GetText("bar2d.dswitch") + std::string(l.GetValueText("bar2d.dswitch", dSwitch != 0 ? 1 : 0)));
    if (oValue != 0) lines.push_back(l.GetValueText("bar2d.o", oValue) + std::string(l.GetText("bar2d.osuffix")));
    // The only one of the four frames drawn with the other text direction, and with a step of 10
    // instead of 12.
    DrawFrame({this, false, true, true, nullptr, 10, nullptr, lines}, hdc, options);
    return 0;
}

int Cfigbar1d::DrawBody(HDC hdc, const Cdrawopt* options) {
    const Cfigdrawlabels& l = Labels(options);
    std::vector<std::string> lines = {
        l.GetText("bar1d.name") + NameOf(*this), l.GetText("bar1d.kind") + Checked(l, "bar1d.kind", barKind),
        l.GetText("bar1d.digits") + std::string(l.GetValueText("bar1d.digits", showDigits != 0 ? 1 : 0)),
        l.GetText("bar1d.check") + std::string(l.GetValueText("bar1d.check", checkDigit != 0 ? 1 : 0)),
        l.GetText("bar1d.scale") + Real(scale) + "%"};
    if (fixedWidthOn != 0) {
        // Rounded on a copy, so that drawing does not change the stored width.
        Ccomlength width = fixedWidth;
        // Rounds to three decimals, halves away from zero: 25.2547 becomes 25254.7, then 25255.2
        // with the half added, is cut to 25255 and gives 25.255. The half takes the sign of the
        // value because the cast cuts towards zero.
        width.value = static_cast<double>(static_cast<long long>(width.value * 1000 + (width.value < 0 ? -0.5 : 0.5))) / 1000;
        char buffer[330];
        lines.push_back(l.GetText("bar1d.width") + std::string(width.Format(buffer)));
    }
    DrawFrame({this, false, true, false, nullptr, 12, nullptr, lines}, hdc, options);
    return 0;
}

int Cfiggraph::DrawBody(HDC hdc, const Cdrawopt* options) {
    const Cfigdrawlabels& l = Labels(options);
    const std::string automatic = l.GetText("graph.auto");
    std::string patternText = automatic;
    // An empty table counts as automatic even when the switch is off, so the line never ends after
    // its label for want of numbers. The patterns 3 and 1 are shown as "3,1".
    if (!patternsAuto && patterns.GetCount() > 0) {
        patternText.clear();
        for (int i = 0; i < patterns.GetCount(); ++i)
            patternText += (i > 0 ? "," : "") + Int(static_cast<long>(patterns.GetValue(i, nullptr)));
    }
    // Scale, items and grid follow one rule: the automatic text while the switch is set, else the
    // stored numbers. A stored number can therefore be present without being shown.
    std::vector<std::string> lines = {
        l.GetText("graph.name") + NameOf(*this),
        l.GetText("graph.kind") + std::string(l.GetValueText("graph.kind", graphKind)),
        l.GetText("graph.type") + Checked(l, "graph.type", dataType),
        l.GetText("graph.scale") + (scaleAuto ? automatic : Real(scaleMin) + l.GetText("graph.range") + Real(scaleMax)),
        l.GetText("graph.items") + (itemsAuto ? automatic : Int(itemCount)),
        l.GetText("graph.patterns") + patternText,
        l.GetText("graph.grid") + (gridAuto ? automatic : Int(gridCount))};
    DrawFrame({this, false, false, false, nullptr, 12, nullptr, lines}, hdc, options);
    return 0;
}
