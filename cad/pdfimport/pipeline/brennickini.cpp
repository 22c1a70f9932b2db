#include "cad/pdfimport/pipeline/brennickini.h"

#include <cstdlib>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/wstring.h"

namespace {

const Ccometckey kKeys[] = {
    {1, "default_linekindno", kEtcInt},
    {2, "layer_sort", kEtcInt},
    {3, "default_fontname", kEtcText},
    {4, "isoutput_vrdfile", kEtcYesNo},
    {5, "issplit_cross_overlap_hatch", kEtcYesNo},
    {6, "isunlink_outfile_errcase", kEtcYesNo},
    {7, "sxffname_pageketa", kEtcInt},
    {8, "imgfname_pageketa", kEtcInt},
    {9, "isoutput_bgcolor", kEtcYesNo},
    {10, "isbgcolor_under_papersize_fill", kEtcYesNo},
    {11, "bgcolor", kEtcText},
    {12, "isimage_cliping", kEtcYesNo},
    {13, "maxarea_imageclip", kEtcReal},
    {14, "declip_tolerance", kEtcReal},
    {15, "isimage_cross_overlap_hatch", kEtcYesNo},
    {16, "imaging_mode", kEtcInt},
    {17, "isconnect_str", kEtcYesNo},
    {18, "isconnect_str_v", kEtcYesNo},
    {19, "isconnectstop_notext", kEtcYesNo},
    {20, "connectstr_tangle", kEtcReal},
    {21, "connectstr_maxpitch", kEtcReal},
    {22, "connectstr_pitch_trate", kEtcReal},
    {23, "connectstr_minus_pitch_trate", kEtcReal},
    {24, "isdel_outline", kEtcYesNo},
    {25, "deloutline_trate", kEtcReal},
    {26, "restoretdashedline_tangle", kEtcReal},
    {27, "isconnect_image", kEtcYesNo},
    {28, "isconnect_image_all", kEtcYesNo},
    {29, "oubun_usefontname", kEtcText},
    {30, "oubun_fontnamelist", kEtcTextList},
    {31, "isrestore_dashedline", kEtcYesNo},
    {32, "dashedline_patterntolerance", kEtcReal},
    {33, "isrestore_cirarc", kEtcYesNo},
    {34, "restorearc_minangle", kEtcReal},
    {35, "restorecirarc_tpos", kEtcReal},
    {36, "restorecirarc_trate", kEtcReal},
    {37, "restorearc_tgap", kEtcReal},
    {38, "isrestore_linelength", kEtcYesNo},
    {39, "restorellen_tolerance", kEtcReal},
    {40, "restorellen_unit", kEtcReal},
    {41, "image_scale", kEtcInt},
    {42, "jpeg_quality", kEtcInt},
    {43, "txttopath_fontnamelist", kEtcTextList},
    {44, "ischange_near_white", kEtcYesNo},
    {45, "sxf_layer_name", kEtcText},
    {46, "replace_fontnamelist", kEtcTextList},
    {47, "change_fontstylelist", kEtcTextList},
    {48, "predef_color_tolerance", kEtcInt},
    {49, "linewidth_tolerance", kEtcReal},
    {50, "use_definedsymbol", kEtcYesNo},
    {51, "convimage_control", kEtcInt},
    {0, nullptr, 0},
};

// The range of a checked double key and its field.
struct RealRange {
    std::int32_t id;
    double low, high;
    const char* tag;  // null: the key itself
    double Cbrennickini::*field;
};

const RealRange kRealRanges[] = {
    {13, 10, 50000, nullptr, &Cbrennickini::maxImageClipArea},
    {14, 0, 20, nullptr, &Cbrennickini::imageClipTolerance},
    {20, 0, 30, nullptr, &Cbrennickini::connectAngleTolerance},
    {21, 0, 1000, nullptr, &Cbrennickini::connectMaxPitch},
    {22, 0, 200, nullptr, &Cbrennickini::connectPitchTolerance},
    {23, 0, 100, nullptr, &Cbrennickini::connectNegativePitchTolerance},
    {25, 0, 200, nullptr, &Cbrennickini::outlineTolerance},
    {26, 0, 50, "restoredashedline_tangle", &Cbrennickini::dashedLineAngleTolerance},
    {32, 0, 2, nullptr, &Cbrennickini::dashPatternTolerance},
    {34, 0, 360, nullptr, &Cbrennickini::arcMinAngle},
    {35, 0, 50, nullptr, &Cbrennickini::arcPositionTolerance},
    {36, 0, 25, nullptr, &Cbrennickini::arcRadiusTolerance},
    {37, 0, 5, nullptr, &Cbrennickini::arcGapTolerance},
    {39, 0, 0.25, nullptr, &Cbrennickini::lineLengthTolerance},
    {40, 0.01, 1, nullptr, &Cbrennickini::lineLengthUnit},
    {49, 0, 50, nullptr, &Cbrennickini::lineWidthTolerance},
};

struct IntRange {
    std::int32_t id;
    long low, high;  // low > high: unchecked
    std::int32_t Cbrennickini::*field;
};

const IntRange kIntRanges[] = {
    {1, 1, 15, &Cbrennickini::defaultLineKind},
    {2, 1, 2, &Cbrennickini::layerSort},
    {7, 1, 0, &Cbrennickini::sxfNameDigits},
    {8, 1, 0, &Cbrennickini::imageNameDigits},
    {16, 1, 3, &Cbrennickini::imagingMode},
    {41, 1, 10, &Cbrennickini::imageScale},
    {42, 1, 100, &Cbrennickini::jpegQuality},
    {48, 0, 20, &Cbrennickini::predefColourTolerance},
    {51, 0, 1, &Cbrennickini::imageControlMode},
};

struct FlagKey {
    std::int32_t id;
    std::int32_t Cbrennickini::*field;
};

const FlagKey kFlags[] = {
    {4, &Cbrennickini::writeDumps},
    {5, &Cbrennickini::splitCrossingHatch},
    {6, &Cbrennickini::deleteOutputsOnError},
    {9, &Cbrennickini::writeBackground},
    {10, &Cbrennickini::backgroundUnderPaper},
    {12, &Cbrennickini::imageClipping},
    {15, &Cbrennickini::imageCrossingHatch},
    {17, &Cbrennickini::connectStrings},
    {18, &Cbrennickini::connectVerticalStrings},
    {19, &Cbrennickini::stopConnectAtNonText},
    {24, &Cbrennickini::deleteOutlines},
    {27, &Cbrennickini::connectImages},
    {28, &Cbrennickini::connectImagesAll},
    {31, &Cbrennickini::restoreDashedLines},
    {33, &Cbrennickini::restoreArcs},
    {38, &Cbrennickini::restoreLineLengths},
    {44, &Cbrennickini::changeNearWhite},
    {50, &Cbrennickini::useDefinedSymbol},
};

const char* KeyName(std::int32_t id) {
    for (const Ccometckey& key : kKeys)
        if (key.id == id) return key.name;
    return "";
}

}  // namespace

Cbrennickini::Cbrennickini() : Ccometcfile(0) {}

const Ccometckey* const* Cbrennickini::GetKeywordTable() {
    static const Ccometckey* const table[] = {kKeys, nullptr};
    return table;
}

int Cbrennickini::OnUnknownKey(Ccomkeyvalfile* reader) {
    comerr_set(-21, nullptr, __LINE__);
    comerr_addstr("Filename", settingsPath.c_str());
    comerr_addstr(reader->GetKey(), reader->GetValue());
    return -21;
}

int Cbrennickini::SetValue(std::int32_t id, const void* value, int, Ccomkeyvalfile*) {
    for (const FlagKey& flag : kFlags)
        if (flag.id == id) {
            this->*flag.field = *static_cast<const std::int32_t*>(value) != 0 ? 1 : 0;
            return 0;
        }
    for (const IntRange& range : kIntRanges)
        if (range.id == id) {
            const std::int32_t number = *static_cast<const std::int32_t*>(value);
            if (range.low <= range.high && (number < range.low || number > range.high)) {
                comerr_set(-23, nullptr, __LINE__);
                if (id != 51) comerr_addstr("Filename", settingsPath.c_str());
                comerr_addint(id == 51 ? "CNVIMGCTRL" : KeyName(id), number);
                return -23;
            }
            this->*range.field = number;
            return 0;
        }
    for (const RealRange& range : kRealRanges)
        if (range.id == id) {
            const double real = *static_cast<const double*>(value);
            if (!(real >= range.low && real <= range.high)) {
                comerr_set(-23, nullptr, __LINE__);
                comerr_addstr("Filename", settingsPath.c_str());
                comerr_adddouble(range.tag != nullptr ? range.tag : KeyName(id), real);
                return -23;
            }
            this->*range.field = real;
            return 0;
        }
    const char* text = id == 30 || id == 43 || id == 46 || id == 47 || id == 3 || id == 11 || id == 29 || id == 45
                           ? *static_cast<const char* const*>(value)
                           : nullptr;
    if (text == nullptr) text = "";
    int r = 0;
    switch (id) {
    case 3: defaultFontName = text; return 0;
    case 29: westernFontName = text; return 0;
    case 45: sxfLayerName = text; return 0;
    case 11: {
        Cbrennickcolour colour;
        if (ParseColour(text, &colour) < 0) {
            comerr_set(-23, nullptr, __LINE__);
            comerr_addstr("Filename", settingsPath.c_str());
            comerr_addstr(nullptr, (std::string("bgcolor=") + text).c_str());
            return -23;
        }
        backgroundColour = colour;
        return 0;
    }
    case 30: r = westernFonts.AddString(text); break;
    case 43: r = textAsPathFonts.AddString(text); break;
    case 46:
    case 47:
        r = id == 46 ? replaceFonts.AddLine(text) : changeFontStyles.AddLine(text);
        if (r == -23) {
            comerr_set(-23, nullptr, __LINE__);
            comerr_addstr("Filename", settingsPath.c_str());
            comerr_addstr(nullptr, "Format is illegal");
            comerr_addstr(nullptr, text);
        }
        return r < 0 ? r : 0;
    default:
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("Filename", settingsPath.c_str());
        comerr_addint("No", id);
        return -23;
    }
    if (r < 0) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    return 0;
}

int Cbrennickini::ParseColour(const char* text, Cbrennickcolour* colour) {
    std::string rest = text != nullptr ? text : "";
    long parts[3];
    for (int i = 2; i >= 1; --i) {
        const std::size_t tab = rest.rfind('\t');
        if (tab == std::string::npos) return -23;
        parts[i] = com_strtol(rest.c_str() + tab + 1);
        if (parts[i] < 0 || parts[i] > 255) return -23;
        rest.resize(tab);
    }
    parts[0] = com_strtol(rest.c_str());
    if (parts[0] < 0 || parts[0] > 255) return -23;
    colour->red = static_cast<std::int32_t>(parts[0]);
    colour->green = static_cast<std::int32_t>(parts[1]);
    colour->blue = static_cast<std::int32_t>(parts[2]);
    return 0;
}

int Cbrennickini::Read(const char* etcFolder) {
    settingsPath = etcFolder != nullptr ? etcFolder : "";
    settingsPath += "brennick.ini";
    westernFonts.RemoveAll();
    textAsPathFonts.RemoveAll();
    replaceFonts.RemoveAll();
    changeFontStyles.RemoveAll();
    const int r = ReadFile(settingsPath.c_str(), 1);
    return r < 0 ? r : 0;
}

int Cbrennickini::CopyFrom(const Cbrennickini& other) {
    Cstrtbl western{1}, paths{1};
    const std::string path = other.settingsPath;
    for (const FlagKey& flag : kFlags) this->*flag.field = other.*flag.field;
    for (const IntRange& range : kIntRanges) this->*range.field = other.*range.field;
    for (const RealRange& range : kRealRanges) this->*range.field = other.*range.field;
    sxfLayerName = other.sxfLayerName;
    defaultFontName = other.defaultFontName;
    westernFontName = other.westernFontName;
    backgroundColour = other.backgroundColour;
    settingsPath = path;
    int r = westernFonts.CopyFrom(other.westernFonts);
    if (r >= 0) r = textAsPathFonts.CopyFrom(other.textAsPathFonts);
    if (r >= 0) r = replaceFonts.CopyFrom(other.replaceFonts);
    if (r >= 0) r = changeFontStyles.CopyFrom(other.changeFontStyles);
    return r < 0 ? r : 0;
}
