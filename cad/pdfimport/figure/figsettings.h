// The document's settings: information and protection texts, print settings with their
// own paper, the grid with its drawing, display settings, the option colour and the
// current editing operation.
#pragma once

#include <cstdint>

#include "cad/pdfimport/common/jap.h"
#include "cad/pdfimport/common/length.h"
#include "cad/pdfimport/figure/figcolor.h"
#include "cad/pdfimport/figure/figpaper.h"
#include "platform/gdi/gdi.h"

class Cwddraw;

class Cfigdocinf {
public:
    Cfigdocinf() = default;
    Cfigdocinf(const Cfigdocinf&) = delete;
    Cfigdocinf& operator=(const Cfigdocinf&) = delete;
    virtual ~Cfigdocinf() = default;

    int CopyFrom(const Cfigdocinf& other);
    // The document key: 5 bytes kept as figure-text Base64 in the fourth protection text.
    int SetKey(const unsigned char key[5]);
    // 5, with the key in the buffer (5 zero bytes for none), or the decoder's code: a
    // text that holds more than 5 bytes is -23 and writes nothing past the buffer.
    int GetKey(unsigned char key[5], int* length) const;
    static int GetKeyLength() { return 5; }
    // The "ss=" value: CRC in four hexadecimal digits, then the Base64 of the flags and
    // the five protection texts.
    int BuildSecurityString(Cwstring* out) const;
    // 0; -23 ("error" "CRC") for a damaged value, leaving flags and texts as they were.
    int ParseSecurityString(const char* value);

    std::int32_t writeState = 0;
    Cwjap title;
    Cwjap subject;
    Cwjap creator;
    Cwjap application;
    // The first flag (protected) also decides whether the key is written.
    std::int32_t protectionFlags[9] = {};
    Cwstring protectionTexts[5];
};

class Cfigprint {
public:
    explicit Cfigprint(const Cfigpaperdeftbl* papers = nullptr) : paper(papers) {}
    Cfigprint(const Cfigprint&) = delete;
    Cfigprint& operator=(const Cfigprint&) = delete;
    virtual ~Cfigprint() = default;

    int CopyFrom(const Cfigprint& other);
    // "n" 0, "c" 1, "t" 2, "a" 3, "l" 4, "u" 6, anything else 7.
    static int ParsePlacement(const char* text);
    // The letter of 0-4 and 6, "7" for 7; the buffer is left alone for other values.
    void GetPlacementLetter(char* buffer) const;

    std::int32_t printKind = 0;
    Cfigpaper paper;
    Ccomlength firstLength;
    Ccomlength secondLength;
    // Percent; the keyword reader keeps 100 for a value below 1.
    std::int32_t scale = 100;
    std::int32_t printOption = 1;
    std::int32_t placement = 0;
    std::int32_t placementNumber = 0;
};

// How grid marks are drawn: kind 0 pixel, 1 square, 2 circle, 3 upright cross, 4
// diagonal cross.
class Cfiggridopt {
public:
    Cfiggridopt() { SetMarkSize(0); }
    Cfiggridopt(const Cfiggridopt&) = delete;
    Cfiggridopt& operator=(const Cfiggridopt&) = delete;
    virtual ~Cfiggridopt() = default;

    // Held between 1 (kind 0) or 2 (other kinds) and 6.
    void SetMarkSize(int size);

    std::int32_t markKind = 0;
    Cfigcolor colour;
    // 0: mark sizes are divided by the drawing scale.
    std::int32_t deviceUnits = 0;
    std::int32_t markSize = 1;
};

// The grid: the pitches shapes snap to, and its marks.
class Cfiggrid {
public:
    Cfiggrid() {
        pitchX.SetPoints(10.0);
        pitchY.SetPoints(10.0);
    }
    Cfiggrid(const Cfiggrid&) = delete;
    Cfiggrid& operator=(const Cfiggrid&) = delete;
    virtual ~Cfiggrid() = default;

    // Marks at every grid point and heavy marks at the major ones inside the paper.
    void DrawPoints(HDC hdc, Cwddraw* engine, double paperWidth, double paperHeight, const Cfiggridopt& options);
    // With its pens and brushes and the engine's mapping around DrawPoints; 0.
    int Draw(HDC hdc, Cwddraw* engine, double paperWidth, double paperHeight, const Cfiggridopt* options);
    int CopyFrom(const Cfiggrid& other);

    std::int32_t showPoints = 1;
    std::int32_t showMajorPoints = 1;
    std::int32_t snap = 1;
    Ccomlength pitchX;
    double pitchFactorX = 1.0;
    std::int32_t majorStepX = 10;
    Ccomlength pitchY;
    std::int32_t majorStepY = 10;
    double pitchFactorY = 1.0;
};

class Cfigshow {
public:
    Cfigshow() = default;
    Cfigshow(const Cfigshow&) = delete;
    Cfigshow& operator=(const Cfigshow&) = delete;
    virtual ~Cfigshow() = default;

    // 1 or 2; readers keep 2 for any other value.
    void SetReplaceTextDisplay(int mode) { replaceTextDisplay = mode == 1 ? 1 : 2; }

    std::int32_t zoomPercent = 100;
    // 1 the field names of replaceable texts, 2 their sample values.
    std::int32_t replaceTextDisplay = 2;
    std::int32_t savedOperation = 0;
    // 0 zoom percent, 2 paper width to the window, others the whole paper.
    std::int32_t fitMode = 0;
    std::int32_t windowWidth = 100;
    std::int32_t windowHeight = 100;
};

class Cfigoption {
public:
    Cfigoption() { colour.SetWhite(); }
    Cfigoption(const Cfigoption&) = delete;
    Cfigoption& operator=(const Cfigoption&) = delete;
    virtual ~Cfigoption() = default;

    Cfigcolor colour;
};

class Cfigoperation {
public:
    Cfigoperation() = default;
    Cfigoperation(const Cfigoperation&) = delete;
    Cfigoperation& operator=(const Cfigoperation&) = delete;
    virtual ~Cfigoperation() = default;

    // -11 recorded for a null source.
    virtual int CopyFrom(const Cfigoperation* other);

    std::int32_t operation = 0;
};
