// The converter's settings file "brennick.ini": fifty-one keys with their defaults and
// ranges, read into one object that lives as long as the converter handle.
#pragma once

#include <cstdint>
#include <string>

#include "cad/pdfimport/common/etcfile.h"
#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/pipeline/cnvfontlist.h"

struct Cbrennickcolour {
    std::int32_t red = 255;
    std::int32_t green = 255;
    std::int32_t blue = 255;
};

class Cbrennickini : public Ccometcfile {
public:
    Cbrennickini();
    ~Cbrennickini() override = default;

    const Ccometckey* const* GetKeywordTable() override;
    // 0 or -23 (recorded with the key's detail) for a value outside its range; a value
    // out of range is not stored.
    int SetValue(std::int32_t id, const void* value, int index, Ccomkeyvalfile* reader) override;
    int OnUnknownKey(Ccomkeyvalfile* reader) override;

    // Reads etcFolder + "brennick.ini"; the lists are emptied first so that a file read
    // again gives each item once. 0 or the first negative code.
    int Read(const char* etcFolder);
    // "red TAB green TAB blue", each 0..255; 0 or -23 (nothing recorded).
    static int ParseColour(const char* text, Cbrennickcolour* colour);
    int CopyFrom(const Cbrennickini& other);

    std::string sxfLayerName = "Layer";
    std::int32_t layerSort = 1;
    std::int32_t changeNearWhite = 0;
    std::int32_t defaultLineKind = 15;
    std::string defaultFontName = "ＭＳ ゴシック";
    std::int32_t predefColourTolerance = 5;
    double lineWidthTolerance = 10.0;
    std::int32_t deleteOutputsOnError = 0;
    std::int32_t sxfNameDigits = 3;
    std::int32_t imageNameDigits = 3;
    std::int32_t writeDumps = 0;
    std::int32_t splitCrossingHatch = 1;
    std::int32_t imageClipping = 1;
    double maxImageClipArea = 1247.4;
    double imageClipTolerance = 1.0;
    std::int32_t imageCrossingHatch = 0;
    std::int32_t imagingMode = 3;
    std::int32_t jpegQuality = 90;
    std::int32_t imageScale = 3;
    std::int32_t writeBackground = 1;
    std::int32_t backgroundUnderPaper = 1;
    Cbrennickcolour backgroundColour;
    std::int32_t connectImagesAll = 0;
    std::int32_t connectImages = 1;
    std::int32_t connectStrings = 1;
    std::int32_t connectVerticalStrings = 0;
    std::int32_t stopConnectAtNonText = 1;
    double connectAngleTolerance = 7.5;
    double connectMaxPitch = 110.0;
    double connectPitchTolerance = 45.0;
    double connectNegativePitchTolerance = 30.0;
    std::int32_t deleteOutlines = 1;
    double outlineTolerance = 40.0;
    std::int32_t restoreDashedLines = 1;
    double dashPatternTolerance = 0.5;
    double dashedLineAngleTolerance = 2.0;
    std::int32_t restoreArcs = 1;
    double arcMinAngle = 45.0;
    double arcPositionTolerance = 6.0;
    double arcRadiusTolerance = 1.5;
    double arcGapTolerance = 0.0005;
    std::int32_t restoreLineLengths = 0;
    double lineLengthTolerance = 0.05;
    double lineLengthUnit = 0.05;
    std::string westernFontName = "ＭＳ ゴシック";
    Cstrtbl westernFonts{1};
    Cstrtbl textAsPathFonts{1};
    Cbrennickrfontlist replaceFonts;
    Cbrennickchfontstylelist changeFontStyles;
    std::int32_t useDefinedSymbol = 1;
    std::int32_t imageControlMode = 0;
    std::string settingsPath;
};
