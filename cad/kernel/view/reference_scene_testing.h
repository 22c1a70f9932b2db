// Test helper (header only): the reference scene of the drawing layer, 640 x 480 device
// pixels, drawn through CQoGdi onto any DC: the seven styles keeping their phase across
// segments and calls, widths 1, 4 and 9 with joints and the round pen, an XOR polyline
// drawn twice, the 15 marks, arcs and ellipses, a holed polygon in both fill modes, a
// transparent fill, the six hatches, a clip path and IPA texts at three escapements and
// in a vertical face.
#pragma once

#include <cstring>

#include "cad/kernel/view/qo_gdi.h"

namespace cad::kernel::view::testing {

constexpr int kSceneWidth = 640, kSceneHeight = 480;

inline void DrawSceneText(HDC dc, int x, int y, const char* face, int escapement, const char* text) {
    LOGFONTA lf{};
    lf.lfHeight = -18;
    lf.lfEscapement = lf.lfOrientation = escapement;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 128));
    SetTextAlign(dc, TA_LEFT | TA_BASELINE);
    TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
    SelectObject(dc, old);
    DeleteObject(font);
}

// Draws the scene; the layer must be bound to dc.
inline void DrawReferenceScene(CQoGdi& g, HDC dc) {
    g.FillRect(0, 0, kSceneWidth, kSceneHeight, 7);  // white paper
    // Styles 0-6 in three segments each, continued across two calls for the lower half.
    for (int s = 0; s <= 6; ++s) {
        const int y = 12 + s * 10;
        const POINT pts[4] = {{10, y}, {47, y}, {93, y + 4}, {150, y}};
        g.Polyline(pts, 4, 0, s, 1, 1);
    }
    g.SetPolyPattern(1);
    for (int s = 1; s <= 6; ++s) {
        const int y = 12 + s * 10;
        g.Line(160, y, 203, y, 4, s, 1);
        g.Flush();
        g.Line(203, y, 250, y, 4, s, 1);
    }
    g.SetPolyPattern(0);
    // Widths 1, 4 and 9: an open zigzag and a closed triangle each, and the round pen.
    const int widths[3] = {1, 4, 9};
    for (int i = 0; i < 3; ++i) {
        const int x = 270 + i * 60;
        const POINT zig[4] = {{x, 90}, {x + 20, 20}, {x + 30, 70}, {x + 45, 15}};
        g.Polyline(zig, 4, 12, 0, widths[i], 1);
        const POINT tri[4] = {{x, 150}, {x + 45, 110}, {x + 40, 160}, {x, 150}};
        g.Polyline(tri, 4, 9, 0, widths[i], 1);
    }
    const int round = CQoGdi::SetSolidEndRound(1);
    g.Line(460, 30, 520, 70, 10, 0, 9);
    g.Flush();
    CQoGdi::SetSolidEndRound(round);
    // Dashed and wide: the pattern walk widened.
    g.Line(460, 110, 620, 150, 13, 1, 4);
    // XOR polyline drawn twice leaves the background; once, a crossing polyline.
    const POINT xorPts[5] = {{540, 20}, {630, 20}, {600, 90}, {560, 40}, {630, 70}};
    g.Polyline(xorPts, 5, 0x8000 | 5, 0, 1, 1);
    g.Flush();
    g.Polyline(xorPts, 5, 0x8000 | 5, 0, 1, 1);
    g.Flush();
    // The 15 marks.
    for (int k = 1; k <= 15; ++k) g.Mark(20 + (k - 1) * 22, 190, 12, 1, k);
    // Arcs with the layer's division counts, and rotated elliptic arcs.
    g.Arc(60, 290, 50, 0, 360, 0, 0, 1);
    g.Arc(60, 290, 35, 30, 200, 4, 0, 4);
    g.Arc(60, 290, 20, 0, 10, 2, 0, 1);
    g.Ellipse(180, 290, 60, 30, 30, 0, 360, 9, 0, 1);
    g.Ellipse(180, 290, 40, 15, -20, 45, 300, 12, 2, 1);
    // A holed polygon in both fill modes, through the own path.
    for (int i = 0; i < 2; ++i) {
        const int x = 270 + i * 100;
        const POINT outer[4] = {{x, 240}, {x + 80, 240}, {x + 80, 330}, {x, 330}};
        const POINT hole[4] = {{x + 20, 260}, {x + 60, 260}, {x + 60, 310}, {x + 20, 310}};
        g.BeginPath(1);
        g.Polygon(outer, 4, 0);
        g.BeginPath(1);
        g.Polygon(hole, 4, 0);
        g.EndPath(1);
        g.EndPath(1);
        g.FillPath(10, -1, -1, i == 0 ? ALTERNATE : WINDING, 0);
        g.StrokePath(0, 1, -1);
        g.AbortPath(1);
    }
    // Transparency 128 over a stripe.
    g.FillRect(470, 240, 620, 260, 0);
    g.BeginPath(1);
    const POINT glass[4] = {{480, 230}, {600, 230}, {610, 320}, {470, 320}};
    g.Polygon(glass, 4, 0);
    g.EndPath(1);
    g.FillPath(1, -1, -1, ALTERNATE, 128);
    g.AbortPath(1);
    // The six hatches.
    for (int h = 0; h <= 5; ++h) {
        const int x = 10 + h * 52;
        g.BeginPath(1);
        const POINT box[4] = {{x, 350}, {x + 46, 350}, {x + 46, 400}, {x, 400}};
        g.Polygon(box, 4, 0);
        g.EndPath(1);
        SetBkMode(dc, TRANSPARENT);
        g.StrokeAndFillPath(0, 1, 14, h, -1);
        g.AbortPath(1);
    }
    // A clip path: a triangle cutting a fan of lines.
    g.BeginPath(1);
    const POINT clip[3] = {{340, 350}, {470, 350}, {405, 470}};
    g.Polygon(clip, 3, 0);
    g.EndPath(1);
    g.SelectClipPath(1, ALTERNATE, RGN_COPY);
    for (int i = 0; i <= 24; ++i) g.Line(320, 340 + i * 5, 490, 470 - i * 5, 12, 0, 1);
    g.Flush();
    g.SelectClipPath(0, ALTERNATE, RGN_COPY);
    g.AbortPath(1);
    g.Flush();
    // Texts in the IPA Gothic face at escapements 0, 90 and 30 degrees, and vertical.
    DrawSceneText(dc, 490, 360, "ＭＳ ゴシック", 0, "図面 ABC");
    DrawSceneText(dc, 625, 470, "ＭＳ ゴシック", 900, "縦書");
    DrawSceneText(dc, 490, 460, "ＭＳ 明朝", 300, "斜め30度");
    DrawSceneText(dc, 600, 340, "@ＭＳ ゴシック", 2700, "縦ABC");
}

}  // namespace cad::kernel::view::testing
