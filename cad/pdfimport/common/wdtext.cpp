// Text drawing and text outlines of the drawing engine.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/jap.h"
#include "cad/pdfimport/common/length.h"
#include "cad/pdfimport/common/wddraw.h"
#include "cad/pdfimport/common/wdtattr.h"
#include "platform/text/text.h"

namespace {


// Kind 1 selects the double-byte slot of Cwdfont3 and kind 2 the half-width slot; whatever else is
// classified falls to slot 0, the single-byte font.
int FontIndex(int kind) { return kind == 1 ? 1 : (kind == 2 ? 2 : 0); }

// The bytes of a character or run as they go to the font: mapped for charset 0,
// ANSI to OEM for charsets 0, 2 and 255.
std::string Prepared(const Cwdtattr& a, const char* bytes, int n, int charset, bool map) {
    // Works on a copy, so the caller can still measure the original bytes. The character map has
    // to run before the OEM conversion, because afterwards the bytes above 0x7F stand for other
    // characters. A font of charset 128 gets its bytes unchanged.
    std::string out(bytes, static_cast<std::size_t>(n));
    if (map && charset == 0) a.MapString(out.data());
    if (charset == 0 || charset == 2 || charset == 255) platform::text::CharToOemBuff(out.data(), out.data(), out.size());
    return out;
}

// Rotates the offset (dx, dy) about the origin (ox, oy) and converts to integers as the last step.
// Callers keep their pen as a fraction and pass the whole distance from the origin, so rounding
// does not add up along the line.
POINT Turned(long double ox, long double oy, long double dx, long double dy, double angle) {
    Cwbpos result;
    RotateOffsetPoint(Cwbpos(static_cast<double>(ox), static_cast<double>(oy)),
                      Cwbpos(static_cast<double>(dx), static_cast<double>(dy)), angle, &result);
    return POINT{Cwddraw::ToInt(result.x), Cwddraw::ToInt(result.y)};
}

}  // namespace

// Splits the text into runs of one character kind and places each at the pen, which advances along
// the line turned by `angle`. The origin is already in device units here, unlike in
// LayoutCharacters and LayoutStacked, because DrawText may first move it to the head of a column.
void Cwddraw::LayoutRuns(Cwdtattr& a, HDC hdc, const Cwdfont3& fonts, long double ox, long double oy, double angle,
                         const char* text) {
    long double pen = 0;  // device units along the line
    for (const char* p = text; *p != '\0';) {
        int bytes = 1, count = 0;
        const char* start = p;
        // com_charrun moves p to the end of the run, so `start` has to keep its beginning.
        const int kind = com_charrun(start, &bytes, &count, &p);
        const int index = FontIndex(kind);
        const LOGFONTA& font = fonts.fonts[index];
        SelectObject(hdc, fonts.handles[index]);
        // Half-width characters share the single-byte pitch; kind 1 alone uses doublePitch.
        const double pitch = kind == 1 ? a.doublePitch : a.singlePitch;
        if (pitch != 0) {
            // With a pitch set, the run goes out character by character, since the extra gap has
            // to follow each one. Widths are measured from the unconverted bytes.
            for (const char* c = start; c < p; c += bytes) {
                const std::string out = Prepared(a, c, bytes, font.lfCharSet, true);
                const POINT at = Turned(ox, oy, pen, 0, angle);
                TextOutA(hdc, at.x, at.y, out.data(), static_cast<int>(out.size()));
                double width = 0;
                const std::string one(c, static_cast<std::size_t>(bytes));
                MeasureText(a, one.c_str(), &width, nullptr, 0);
                pen += LengthToDeviceX(width + pitch);
            }
            continue;
        }
        const std::string run(start, static_cast<std::size_t>(p - start));
        double width = 0, total = 0;
        MeasureText(a, run.c_str(), &width, nullptr, 0);
        const std::int32_t* widths = GetCharWidths(run.c_str(), a, kind, bytes, count, font, &total, 0);
        const std::string out = Prepared(a, run.data(), static_cast<int>(run.size()), font.lfCharSet, true);
        const POINT at = Turned(ox, oy, pen, 0, angle);
        // ExtTextOutA takes one advance per byte, not per character. Two double-byte characters 15
        // units wide need 15, 0, 15, 0. The conversions in Prepared keep the byte count, so the
        // widths still line up. Without widths a null array is passed and the font's own advances
        // apply.
        std::vector<INT> dx(out.size(), 0);
        for (std::size_t i = 0; widths != nullptr && i < dx.size(); ++i) dx[i] = widths[i];
        ExtTextOutA(hdc, at.x, at.y, 0, nullptr, out.data(), static_cast<UINT>(out.size()), widths != nullptr ? dx.data() : nullptr);
        pen += LengthToDeviceX(width);
    }
}

// Places each character separately from its measured width plus pitch, stepping along the
// direction given by the rotation.
void Cwddraw::LayoutCharacters(Cwdtattr& a, HDC hdc, const Cwdfont3& fonts, const Cwdtpos& position, const char* text) {
    const long double ox = ToDeviceX(position.x), oy = ToDeviceY(position.y);
    long double pen = 0;
    for (const char* p = text; *p != '\0';) {
        int bytes = 1;
        const int kind = com_charclass(p, &bytes);
        const int index = FontIndex(kind);
        SelectObject(hdc, fonts.handles[index]);
        const std::string out = Prepared(a, p, bytes, fonts.fonts[index].lfCharSet, true);
        const POINT at = Turned(ox, oy, pen, 0, a.rotation);
        TextOutA(hdc, at.x, at.y, out.data(), static_cast<int>(out.size()));
        double width = 0;
        const std::string one(p, static_cast<std::size_t>(bytes));
        MeasureText(a, one.c_str(), &width, nullptr, 0);
        pen += LengthToDeviceX(width + (kind == 1 ? a.doublePitch : a.singlePitch));
        p += bytes;
    }
}

void Cwddraw::LayoutStacked(Cwdtattr& a, HDC hdc, const Cwdfont3& fonts, const Cwdtpos& position, const char* text) {
    const long double ox = ToDeviceX(position.x), oy = ToDeviceY(position.y);
    const double h = a.height;
    // The column starts one height above the position, so the first cell ends at the position
    // itself.
    double pen = -h;  // figure units below the position
    for (const char* p = text; *p != '\0';) {
        int bytes = 1;
        const int kind = com_charclass(p, &bytes);
        const int index = FontIndex(kind);
        SelectObject(hdc, fonts.handles[index]);
        // The character map is not applied in this layout.
        const std::string out = Prepared(a, p, bytes, fonts.fonts[index].lfCharSet, false);
        if (kind == 1) {
            // The double-byte font is turned a further 270 degrees for vertical text, so its
            // reference corner is at the top of the cell and the pen is used as it is.
            const POINT at = Turned(ox, oy, 0, LengthToDeviceY(pen), a.rotation);
            TextOutA(hdc, at.x, at.y, out.data(), static_cast<int>(out.size()));
            pen += h * a.widthRatio + a.doublePitch;
        } else {
            // Upright, a quarter of the height right of the column, its cell bottom one height down.
            const POINT at = Turned(ox, oy, LengthToDeviceX(h * 0.25), LengthToDeviceY(pen + h), a.rotation);
            TextOutA(hdc, at.x, at.y, out.data(), static_cast<int>(out.size()));
            // An upright character takes a full height of the column, while a double-byte one
            // takes its height times widthRatio. With height 2 and position (0, 20), a first "a"
            // is drawn at x = 2 * 0.25 = 0.5 and y = 20 - 2 + 2 = 20, which is (5, 200) at ten
            // device units per figure unit.
            pen += h + a.singlePitch;
        }
        p += bytes;
    }
}

// Sets up the device modes, fonts and colour, picks a layout from direction and proportional, then
// puts the device context back as it was. Null text draws nothing and returns 0.
int Cwddraw::DrawText(Cwdtattr& a, HDC hdc, const Cwdtpos& position, const char* text) {
    if (hdc == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    const Cwdgbl& g = m_globals != nullptr ? *m_globals : m_defaultGlobals;
    const int oldRop = SetROP2(hdc, a.rop2);
    // With bottom alignment the y passed to each text call is the bottom of the character cell;
    // the offsets in the layouts depend on this.
    const UINT oldAlign = SetTextAlign(hdc, TA_BOTTOM);
    const int oldBk = SetBkMode(hdc, g.backgroundMode);
    SetScaledMapMode(hdc);
    // Used on both the failure path and the normal one. A previous mode of 0 means that the set
    // call failed, so there is nothing to put back.
    auto restoreModes = [&] {
        RestoreMapMode(hdc);
        if (oldBk != 0) SetBkMode(hdc, oldBk);
        SetTextAlign(hdc, oldAlign);
        if (oldRop != 0) SetROP2(hdc, oldRop);
    };
    Cwdfont3 fonts;
    int error = 0;
    HGDIOBJ oldFont = CreateTextFonts(a, hdc, &fonts, &error);
    if (oldFont == nullptr) {
        restoreModes();
        return error;
    }
    const COLORREF oldColour = SetTextColor(hdc, RGB(static_cast<BYTE>(a.fillColour[0]), static_cast<BYTE>(a.fillColour[1]),
                                                     static_cast<BYTE>(a.fillColour[2])));
    int result = 0;
    const char* body = text != nullptr ? text : "";
    if (a.direction == 0 && a.proportional) {
        LayoutRuns(a, hdc, fonts, ToDeviceX(position.x), ToDeviceY(position.y), a.rotation, body);
    } else if (a.direction == 1 && a.proportional) {
        // The measured height places the head of the column above the position, turned with the
        // text. The runs then go along a line rotated 270 degrees further, which is downwards. At
        // position (5, 10) with height 2 the column starts at (5, 8).
        double w = 0, h = 0;
        MeasureText(a, body, &w, &h, 0);
        Cwbpos start;
        RotateOffsetPoint(Cwbpos(position.x, position.y), Cwbpos(0, -h), a.rotation, &start);
        LayoutRuns(a, hdc, fonts, ToDeviceX(start.x), ToDeviceY(start.y), a.rotation + 270, body);
    } else if (a.direction == 1) {
        LayoutStacked(a, hdc, fonts, position, body);
    } else {
        LayoutCharacters(a, hdc, fonts, position, body);
        // An unknown direction is still drawn as a horizontal line, and the caller gets -200 as
        // well.
        if (a.direction != 0) {
            comerr_set(-200, nullptr, __LINE__);
            comerr_addint("Direction", a.direction);
            result = -200;
        }
    }
    SetTextColor(hdc, oldColour);
    // The old font must be selected before `fonts` goes out of scope, because GDI must not delete
    // a font that is selected into a device context.
    SelectObject(hdc, oldFont);  // the fonts are deleted with `fonts`
    restoreModes();
    return result;
}

// Records the output of DrawText as a GDI path on the screen device context, then converts its
// points into lists of flagged points around (x, y), one list per contour.
int Cwddraw::GetTextPath(Cwdtattr& a, double x, double y, const char* text, Cwbflagposlistlist* path) {
    if (path == nullptr) return -11;
    HDC dc = GetDC(nullptr);
    if (dc == nullptr) {
        comerr_set(-9999, nullptr, __LINE__);
        comerr_addstr("DC", "Get");
        return -9999;
    }
    auto fail = [&](const char* tag, const char* text) {
        ReleaseDC(nullptr, dc);
        comerr_set(-9999, nullptr, __LINE__);
        comerr_addstr(tag, text);
        return -9999;
    };
    if (!BeginPath(dc)) return fail("GDI", "BeginPath");
    const int oldBk = SetBkMode(dc, TRANSPARENT);
    // Small text is outlined at a height of 500 and scaled back, so it keeps its detail.
    const double height = a.height;
    const double d = height > 500 ? height : 500;
    // A height of 0 gives k = 0, which puts every point on (x, y); the test below keeps the
    // pitches from being divided by zero.
    const double k = height / d;
    const double singlePitch = a.singlePitch, doublePitch = a.doublePitch;
    a.height = d;
    if (height != 0) {
        // The pitches grow with the height so that scaling back restores them: at height 12 a
        // pitch of 1.2 becomes 50, and 50 * 12 / 500 is 1.2 again. The record belongs to the
        // caller, so its three values are restored after drawing.
        a.singlePitch *= d / height;
        a.doublePitch *= d / height;
    }
    DrawText(a, dc, Cwdtpos(0, 0), text);
    a.height = height;
    a.singlePitch = singlePitch;
    a.doublePitch = doublePitch;
    SetBkMode(dc, oldBk);
    if (!EndPath(dc)) return fail("GDI", "EndPath");
    // A call with size 0 returns the number of points; the second call has to deliver exactly that
    // many.
    const int n = GetPath(dc, nullptr, nullptr, 0);
    if (n <= 0) {
        ReleaseDC(nullptr, dc);
        return 0;
    }
    std::vector<POINT> points(static_cast<std::size_t>(n));
    std::vector<BYTE> types(static_cast<std::size_t>(n));
    if (GetPath(dc, points.data(), types.data(), n) != n) return fail("GetPath", "error");
    ReleaseDC(nullptr, dc);
    path->RemoveAll();
    // Forces the first point to open a contour, so no point is added before `open` is set.
    types[0] = PT_MOVETO;
    Cwbflagposlist current;
    bool open = false;
    // Hands the finished contour to `path` and clears it for the next one. It runs before each new
    // contour and once after the loop for the last; a negative result ends the conversion.
    auto flush = [&]() -> int {
        if (!open) return 0;
        const int added = path->AddItem(&current);
        current.RemoveAll();
        return added;
    };
    for (int i = 0; i < n; ++i) {
        const BYTE type = types[static_cast<std::size_t>(i)];
        if (type == 0 || type > 6) continue;
        int flag = 2;
        // The close bit is masked off before the comparison, so a closing line or curve point is
        // classed like any other. The flags are 6 for a start, 4 for a curve point and 2 for a
        // line.
        if ((type & ~PT_CLOSEFIGURE) == PT_MOVETO) {
            const int added = flush();
            if (added < 0) return added;
            open = true;
            flag = 6;
        } else if ((type & ~PT_CLOSEFIGURE) == PT_BEZIERTO) {
            flag = 4;
        }
        current.AddPoint(flag, x + k * points[static_cast<std::size_t>(i)].x, y + k * points[static_cast<std::size_t>(i)].y);
    }
    return flush();
}
