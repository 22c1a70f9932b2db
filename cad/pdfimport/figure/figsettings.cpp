/*
 * Copies the settings groups of a document field by field, converts the document key and the print
 * placement between value and text, and draws the grid. Drawing runs from Cfiggrid::Draw, which
 * selects the pen or brush the mark kind needs and sets the engine's mapping, through DrawPoints,
 * which walks the paper pitch by pitch, to DrawMark, which makes the GDI calls. Because only Draw
 * selects these tools, DrawPoints called directly uses whatever pen and brush the device context
 * holds.
 */
#include "cad/pdfimport/figure/figsettings.h"

#include <cmath>
#include <cstring>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/wddraw.h"
#include "cad/pdfimport/figure/figbase64.h"

// ---- Document information ----

int Cfigdocinf::CopyFrom(const Cfigdocinf& other) {
    if (&other == this) return 0;
    writeState = other.writeState;
    title.Copy(other.title);
    subject.Copy(other.subject);
    creator.Copy(other.creator);
    application.Copy(other.application);
    std::memcpy(protectionFlags, other.protectionFlags, sizeof protectionFlags);
    for (int i = 0; i < 5; ++i) protectionTexts[i].Copy(other.protectionTexts[i]);
    return 0;
}

// A negative code from the encoder passes through unchanged; a text that cannot be stored gives
// -201.
int Cfigdocinf::SetKey(const unsigned char key[5]) {
    char text[16];
    const long n = fig_base64encode(key, 5, text, sizeof text);
    if (n < 0) return static_cast<int>(n);
    return protectionTexts[3].Set(text) < 0 ? -201 : 0;
}

// The length is set before decoding, so it reads 5 on failure too and only the result tells
// whether decoding worked. A text that decodes to fewer bytes also returns 5, not its own count.
int Cfigdocinf::GetKey(unsigned char key[5], int* length) const {
    if (length != nullptr) *length = 5;
    const long n = fig_base64decodestring(protectionTexts[3], key, 5);
    return n < 0 ? static_cast<int>(n) : 5;
}

// ---- Print settings ----

int Cfigprint::CopyFrom(const Cfigprint& other) {
    if (&other == this) return 0;
    printKind = other.printKind;
    paper.Copy(other.paper);
    firstLength = other.firstLength;
    secondLength = other.secondLength;
    scale = other.scale;
    printOption = other.printOption;
    placement = other.placement;
    placementNumber = other.placementNumber;
    return 0;
}

int Cfigprint::ParsePlacement(const char* text) {
    static const struct {
        const char* letter;
        int code;
    } kLetters[] = {{"n", 0}, {"c", 1}, {"t", 2}, {"a", 3}, {"l", 4}, {"u", 6}};
    for (const auto& entry : kLetters)
        if (text != nullptr && std::strcmp(text, entry.letter) == 0) return entry.code;
    return 7;
}

// Placement 7 is written as "7", which matches no entry in ParsePlacement and so reads back as 7.
// Code 5 has a null entry and writes nothing, so the caller sets the buffer beforehand; two bytes
// are enough.
void Cfigprint::GetPlacementLetter(char* buffer) const {
    static const char* const kLetters[] = {"n", "c", "t", "a", "l", nullptr, "u", "7"};
    if (buffer == nullptr || placement < 0 || placement > 7 || kLetters[placement] == nullptr) return;
    std::strcpy(buffer, kLetters[placement]);
}

// ---- Grid ----

void Cfiggridopt::SetMarkSize(int size) {
    // The lower limit follows the mark kind at the time of the call, so the kind has to be set
    // first. Size 0 becomes 1 for kind 0 but 2 for kind 3, and 9 becomes 6 for both.
    const int least = markKind == 0 ? 1 : 2;
    markSize = size < least ? least : (size > 6 ? 6 : size);
}

int Cfiggrid::CopyFrom(const Cfiggrid& other) {
    if (&other == this) return 0;
    showPoints = other.showPoints;
    showMajorPoints = other.showMajorPoints;
    snap = other.snap;
    pitchX = other.pitchX;
    pitchFactorX = other.pitchFactorX;
    majorStepX = other.majorStepX;
    pitchY = other.pitchY;
    majorStepY = other.majorStepY;
    pitchFactorY = other.pitchFactorY;
    return 0;
}

namespace {

void DrawMark(HDC hdc, int kind, COLORREF colour, double x, double y, double d) {
    const int ix = Cwddraw::ToInt(x), iy = Cwddraw::ToInt(y);
    const int l = Cwddraw::ToInt(x - d), r = Cwddraw::ToInt(x + d);
    const int t = Cwddraw::ToInt(y - d), b = Cwddraw::ToInt(y + d);
    switch (kind) {
    case 0: SetPixel(hdc, ix, iy, colour); break;
    case 2: Ellipse(hdc, l, t, r, b); break;
    case 3:
        MoveToEx(hdc, l, iy, nullptr);
        LineTo(hdc, r, iy);
        MoveToEx(hdc, ix, t, nullptr);
        LineTo(hdc, ix, b);
        break;
    case 4:
        MoveToEx(hdc, l, t, nullptr);
        LineTo(hdc, r, b);
        MoveToEx(hdc, r, t, nullptr);
        LineTo(hdc, l, b);
        break;
    // Kind 1 and unknown kinds share the square. Like the circle it shows only its brush, since
    // Draw selects a null pen for these kinds.
    default: Rectangle(hdc, l, t, r, b); break;
    }
}

}  // namespace

void Cfiggrid::DrawPoints(HDC hdc, Cwddraw* engine, double paperWidth, double paperHeight,
                          const Cfiggridopt& options) {
    if (engine == nullptr) return;
    double d = static_cast<double>(engine->LengthToDeviceX(1.5));
    // The value is half a mark's extent. A device length of 6 at scale 2 becomes 3 unless
    // deviceUnits is set, and the floor of 1.5 below keeps marks from vanishing.
    if (!options.deviceUnits && engine->GetDimension() != nullptr) d /= engine->GetDimension()->GetScaleX();
    if (d < 1.5) d = 1.5;
    const double px = pitchX.ToPoints(), py = pitchY.ToPoints();
    // With a zero pitch x or y would stay 0 and the loops below would never reach the edge of the
    // paper.
    if (px <= 0 || py <= 0 || paperWidth <= 0) return;
    const COLORREF colour = options.colour.ToColorRef();
    auto mark = [&](double x, double y) {
        DrawMark(hdc, options.markKind, colour, static_cast<double>(Cwddraw::ToInt(engine->ToDeviceX(x))),
                 static_cast<double>(Cwddraw::ToInt(engine->ToDeviceY(y))), d);
    };
    for (long i = 0;; ++i) {
        // Multiplying the index, rather than adding the pitch each time, keeps rounding errors
        // from building up across the paper.
        const double x = static_cast<double>(i) * px;
        // Truncation lets through a grid line less than one unit beyond a fractional edge: 595.9
        // counts as 595 and is still drawn on a width of 595.3.
        if (std::trunc(x) >= paperWidth) break;
        for (long j = 0;; ++j) {
            const double y = static_cast<double>(j) * py;
            if (std::trunc(y) >= paperHeight) break;
            if (showPoints) mark(x, y);
            // The steps are tested for zero before they are used as divisors. With pitch 10 and
            // step 10 the first major mark lies at 100, 100; row 0 and column 0 get none. Five
            // marks one unit apart make it heavy.
            if (showMajorPoints && i > 0 && j > 0 && majorStepX != 0 && majorStepY != 0 && i % majorStepX == 0 &&
                j % majorStepY == 0) {
                mark(x, y);
                mark(x - 1, y);
                mark(x + 1, y);
                mark(x, y - 1);
                mark(x, y + 1);
            }
        }
    }
}

int Cfiggrid::Draw(HDC hdc, Cwddraw* engine, double paperWidth, double paperHeight, const Cfiggridopt* options) {
    if (!showPoints && !showMajorPoints) return 0;
    if (engine == nullptr || hdc == nullptr) return 0;
    Cfiggridopt fallback;
    const Cfiggridopt& o = options != nullptr ? *options : fallback;
    const COLORREF colour = o.colour.ToColorRef();
    HGDIOBJ pen = nullptr, brush = nullptr, oldPen = nullptr, oldBrush = nullptr;
    if (o.markKind == 3 || o.markKind == 4) {
        // Width 0 gives GDI's one-pixel pen under any mapping, so crosses stay thin at every
        // scale.
        pen = CreatePen(PS_SOLID, 0, colour);
        if (pen != nullptr) oldPen = SelectObject(hdc, pen);
    } else if (o.markKind != 0) {
        oldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
        brush = CreateSolidBrush(colour);
        if (brush != nullptr) oldBrush = SelectObject(hdc, brush);
    }
    engine->SetScaledMapMode(hdc);
    DrawPoints(hdc, engine, paperWidth, paperHeight, o);
    engine->RestoreMapMode(hdc);
    // GDI does not delete a pen or brush properly while it is selected, so the old ones go back
    // first. The stock null pen never enters the pen variable and is therefore not deleted.
    if (oldPen != nullptr) SelectObject(hdc, oldPen);
    if (oldBrush != nullptr) SelectObject(hdc, oldBrush);
    if (pen != nullptr) DeleteObject(pen);
    if (brush != nullptr) DeleteObject(brush);
    return 0;
}

// ---- Operation ----

int Cfigoperation::CopyFrom(const Cfigoperation* other) {
    if (other == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    operation = other->operation;
    return 0;
}
