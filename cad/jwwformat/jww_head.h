// The head of a JWW file: every field at its stored type, and the one pass that reads or
// writes the fields after the version, the memo and the paper code, so that reading and
// writing keep the same order and the same presence conditions (on the version).
#pragma once

#include <cstdint>

#include "platform/mfc/archive.h"
#include "platform/mfc/mfc_string.h"

// The head of a JWW file, in file order. Rows that this program only carries from a
// template to the written file keep their stored types; their meaning is the program's
// that owns the format.
struct JwwHead {
    struct Group {
        std::uint32_t State = 0;
        std::uint32_t WriteLayer = 0;
        double Scale = 0.0;  // scale denominator: 100 is 1:100
        std::uint32_t Protect = 0;
        std::uint32_t LayerState[16] = {};
        std::uint32_t LayerProtect[16] = {};
    };
    struct Jump {
        double Values[3] = {};
        std::uint32_t Word = 0;  // stored from version 300
    };
    struct ScreenPen {
        std::uint32_t Color = 0;  // 0x00BBGGRR
        std::uint32_t Width = 0;
    };
    struct PrinterPen {
        std::uint32_t Color = 0;
        std::uint32_t Width = 0;
        double Radius = 0.0;
    };
    struct ExtPrinterPen {
        CString Name;
        std::uint32_t Color = 0;
        std::uint32_t Width = 0;
        double Radius = 0.0;
    };
    struct ExtLineType {
        CString Name;
        std::uint32_t Segments = 0;
        double Pitch[10] = {};
    };
    struct TextKind {
        double Values[3] = {};
        std::uint32_t Word = 0;
    };

    std::uint32_t Version = 0;
    CString Memo;
    std::uint32_t PaperSize = 0;
    std::uint32_t WriteGroup = 0;
    Group Groups[16];
    std::uint32_t DimensionWords[5] = {};  // read, not used; written as 0
    std::uint32_t SettingWord = 0;         // the word before the reference point: written, never read
    double ValuesA[3] = {};
    std::uint32_t WordsA[2] = {};
    double ValuesB[5] = {};
    CString LayerNames[256];  // group-major: group 0 layers 0..15 first
    CString GroupNames[16];
    double BlockC1 = 0.0, BlockC2 = 0.0;
    std::uint32_t BlockCWord = 0;
    double BlockC3 = 0.0;
    double ValuesD[2] = {};  // from version 300
    std::uint32_t WordE = 0;
    double ValuesF[6] = {};
    Jump Jumps[10];  // 4 below version 300
    double ValuesG[11] = {};
    ScreenPen ScreenPens[10];
    PrinterPen PrinterPens[10];
    std::uint32_t LineTypes2[8][4] = {};
    std::uint32_t LineTypes11[5][5] = {};
    std::uint32_t LineTypes16[4][4] = {};
    std::uint32_t Switches[11] = {};
    // From version 230.
    std::uint32_t WordH = 0;
    std::uint32_t WordI = 0;
    double Angles[3] = {};  // the stored words times 0.01
    double ValuesJ[9] = {};
    std::uint32_t SolidColors[2] = {};
    // From version 420; pens 101..116 hold the standard colours before.
    ScreenPen ExtPens[257];  // pens 100..356
    ExtPrinterPen ExtPrinterPens[257];
    std::uint32_t ExtLineTypes[33][4] = {};
    ExtLineType ExtLineDefs[33];
    TextKind TextKinds[10];
    double TextBlock1[3] = {};
    std::uint32_t TextBlock2[2] = {};
    double TextBlock3[2] = {};
    std::uint32_t TextBlock4 = 0;
    double TextBlock5[3] = {};
    double TextBlock6[3] = {};
};

// The 16 standard colours (0x00BBGGRR) of extended pens 101..116.
extern const std::uint32_t kJwwStandardColors[16];

namespace jww {

// The eight bytes before the version.
inline constexpr char kJwwSignature[] = "JwwData.";

// Rows 4 to 36 of the head (the write group up to the text offsets), read or written as
// the archive is loading or storing; the presence conditions test head.Version.
void PassHeadRows(CArchive& ar, JwwHead& head);

}  // namespace jww
