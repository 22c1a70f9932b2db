// Box shapes with variable data: the graph, the one- and two-dimensional bar codes and
// the text frame with its margins.
#pragma once

#include <cstdint>
#include <string>

#include "cad/pdfimport/common/length.h"
#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/figure/figshapes.h"
#include "cad/pdfimport/figure/figtext.h"

// A length written with three decimals and its unit.
std::string fig_fixedlength(const Ccomlength& length);

class Cfiggraph : public Cfigbox {
public:
    Cfiggraph();
    ~Cfiggraph() override = default;
    // Drawn as an information frame: its box and a labelled line a setting (figinfoframe.cpp).
    int DrawBody(HDC hdc, const Cdrawopt* options) override;

    int CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const override;
    Cfigcom* Clone() const override;
    // Writes "name value" of "g_title" for a named graph; 1 when written.
    int ListFiles(std::FILE* output, void* names) override;
    int WriteBlock(Cfigwopt* options, Cfigserialw* output) override;
    int ReadKeyword(Cfigiodfile* reader, Cfigropt* options) override;
    void ToGrey16() override {}
    void ToGrey256() override {}

    std::int32_t graphKind = 0;
    // 1 integer values, 2 doubles.
    std::int32_t dataType = 1;
    std::int32_t scaleAuto = 1;
    double scaleMin = 0.0;
    double scaleMax = 0.0;
    std::int32_t itemsAuto = 1;
    std::int32_t itemCount = 0;
    std::int32_t patternsAuto = 1;
    Clongtbl patterns;
    std::int32_t gridAuto = 1;
    std::int32_t gridCount = 0;
};

class Cfigbar1d : public Cfigbox {
public:
    Cfigbar1d();
    ~Cfigbar1d() override = default;
    // Drawn as an information frame: its box and a labelled line a setting (figinfoframe.cpp).
    int DrawBody(HDC hdc, const Cdrawopt* options) override;

    // The bar data are not copied.
    int CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const override;
    Cfigcom* Clone() const override;
    // Writes "name value" of the kind's key ("b_janstd" ... "b_ean128cvs"); 1 when written.
    int ListFiles(std::FILE* output, void* names) override;
    int WriteBlock(Cfigwopt* options, Cfigserialw* output) override;
    int ReadKeyword(Cfigiodfile* reader, Cfigropt* options) override;

    // 0 JAN standard, 1 JAN short, 2 Code 39, 3 NW-7, 4 NW-7 hexadecimal, 5 ITF,
    // 6 customer code, 7 Code 128, 8 EAN-128 convenience-store form.
    std::int32_t barKind = 0;
    std::int32_t checkDigit = 0;
    std::int32_t showDigits = 1;
    double scale = 100.0;
    std::int32_t fixedWidthOn = 0;
    Ccomlength fixedWidth;
    Cwstring font;
    Cwstring barData;
};

class Cfigbar2d : public Cfigbox {
public:
    Cfigbar2d();
    ~Cfigbar2d() override = default;
    // Drawn as an information frame: its box and a labelled line a setting (figinfoframe.cpp).
    int DrawBody(HDC hdc, const Cdrawopt* options) override;

    // The data bytes are not copied.
    int CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const override;
    Cfigcom* Clone() const override;
    int ListFiles(std::FILE* output, void* names) override;
    int WriteBlock(Cfigwopt* options, Cfigserialw* output) override;
    int ReadKeyword(Cfigiodfile* reader, Cfigropt* options) override;
    // 0 or -201.
    int SetData(const unsigned char* bytes, int length);
    const unsigned char* GetData() const { return static_cast<const unsigned char*>(data.GetData()); }

    std::int32_t barKind = 0;
    std::int32_t dSwitch = 0;
    std::int32_t version = 0;
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    std::int32_t errorCorrection = 0;
    std::int32_t oValue = 0;
    Ccomlocalmem data;
    std::int32_t dataLength = 0;
};

class Cfigtextframe : public Cfigbox {
public:
    Cfigtextframe();
    ~Cfigtextframe() override = default;
    // Drawn as an information frame: its box and a labelled line a setting (figinfoframe.cpp).
    int DrawBody(HDC hdc, const Cdrawopt* options) override;

    int CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const override;
    Cfigcom* Clone() const override;
    // Writes "name value" of "tf_1", "tf_2", ... as long as the keys exist; 1 when any.
    int ListFiles(std::FILE* output, void* names) override;
    // From version 450 the running text state applies first.
    int ReadBlock(Cfigiodfile* reader, Cfigropt* options) override;
    int WriteBlock(Cfigwopt* options, Cfigserialw* output) override;
    int ReadKeyword(Cfigiodfile* reader, Cfigropt* options) override;
    void ToGrey16() override;
    void ToGrey256() override;

    // Side 1 left, 2 top, 4 right, 8 bottom; side 0 answers 1.
    int HasMarginSide(int side) const { return side == 0 ? 1 : ((marginSides & side) != 0 ? 1 : 0); }
    // Side 0 clears every side.
    void SetMarginSide(int side, int on);
    // The letters of the set sides in the order l, t, r, b (buffer of 5).
    char* GetMarginLetters(char* buffer) const;
    // Adds the sides named by L, T, R and B in either case; other characters are ignored.
    void ParseMarginLetters(const char* text);
    // The box, normalised, moved in by the margin on the set sides, normalised again.
    void GetInnerRect(Cwbrect* out) const;

    Cfigtcom text;
    double linePitch = 0.0;
    Cfigpitch pitch;
    std::int32_t marginSides = 0;
    double margin = 0.0;
    std::int32_t marginFrame = 0;
};
