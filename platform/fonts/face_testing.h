// Test helper (header only): the faces that the golden-image tests draw with, and whether
// fontconfig serves each of them with the family the goldens were drawn in. A golden image
// with text differs in thousands of pixels when fontconfig substitutes another face (a
// package missing on a minimal machine); this names the face and its package instead.
#pragma once

#include <string>

#include "platform/fonts/fonts.h"

namespace platform::fonts::testing {

struct TestFace {
    const char* asked;    // the face a test or the program names (ASCII, so the same in CP932)
    const char* family;   // the family fontconfig must give for it
    const char* package;  // the Debian package that brings that family
};

// Windows faces reach their families through the aliases of InstallFontAliases.
inline constexpr TestFace kTestFaces[] = {
    {"IPAGothic", "IPAGothic", "fonts-ipafont-gothic"},
    {"IPAPGothic", "IPAPGothic", "fonts-ipafont-gothic"},
    {"IPAMincho", "IPAMincho", "fonts-ipafont-mincho"},
    {"IPAPMincho", "IPAPMincho", "fonts-ipafont-mincho"},
    {"IPAexGothic", "IPAexGothic", "fonts-ipaexfont-gothic"},
    {"MS Gothic", "IPAGothic", "fonts-ipafont-gothic"},
    {"MS Mincho", "IPAMincho", "fonts-ipafont-mincho"},
    {"Meiryo", "IPAexGothic", "fonts-ipaexfont-gothic"},
    {"Arial", "Liberation Sans", "fonts-liberation2"},
    {"Liberation Sans", "Liberation Sans", "fonts-liberation2"},
    {"Times New Roman", "Liberation Serif", "fonts-liberation2"},
    {"Liberation Serif", "Liberation Serif", "fonts-liberation2"},
    {"Courier New", "Liberation Mono", "fonts-liberation2"},
    {"Liberation Mono", "Liberation Mono", "fonts-liberation2"},
    {"Nimbus Sans", "Nimbus Sans", "fonts-urw-base35"},
    {"DejaVu Sans", "DejaVu Sans", "fonts-dejavu-core"},
};

// Empty when fontconfig gives the face its family; else a line that says what it gives
// instead and which package to install.
inline std::string FaceSubstitution(const TestFace& face) {
    FontFile file;
    if (!ResolveFace(face.asked, false, false, &file)) return std::string("no font at all serves \"") + face.asked + "\"\n";
    if (file.family == face.family) return {};
    return std::string("fontconfig gives \"") + file.family + "\" for the face \"" + face.asked + "\" (fc-match \"" +
           face.asked + "\"), not \"" + face.family + "\": install " + face.package + "\n";
}

// The substitutions of every face of the table, looked up once per process.
inline const std::string& FaceSubstitutions() {
    static const std::string text = [] {
        std::string all;
        for (const TestFace& face : kTestFaces) all += FaceSubstitution(face);
        return all;
    }();
    return text;
}

}  // namespace platform::fonts::testing
