#include "desktop/launch/export/install_layout.h"

#include "platform/files/path.h"
#include "platform/text/text.h"

namespace {

struct Moved {
    const char* windowsName;  // upper case, "/" separators
    const char* installed;    // empty: none here
};

constexpr Moved kMoved[] = {
    {"VETTORE.EXE", "vettore"},
    {"COMMON FILES/BIN/FENNARD.DLL", "Common Files/Bin/libFennard.so"},
    {"COMMON FILES/RORODERARUD/CRESSEL.DLL", "Common Files/RoroderaRud/libCressel.so"},
    {"COMMON FILES/RORODERARUD/IMAGEMAGICK/MAGICK.EXE", ""},
    {"COMMON FILES/RORODERARUD/IMAGEMAGICK/DELEGATES.XML", ""},
};

}  // namespace

std::string InstalledPath(std::string_view WindowsName) {
    const std::string name = platform::files::NormalizeSeparators(WindowsName);
    const std::string key = platform::text::ToUpperAscii(name);
    for (const Moved& moved : kMoved)
        if (key == moved.windowsName) return moved.installed;
    return name;
}
