// For tests only: a stand-in of the outside DXF viewer library "CadView.dll", exporting
// the functions that the checker binds (desktop/photocheck/cad_view_api.h). A figure is a
// DXF file whose extents are the smallest box around the coordinates (group codes 10-18
// and 20-28) of its ENTITIES section.
//
// Test hooks: VtStandinCallLog lists the calls with their arguments; VtCadViewRefuse(1)
// makes Initialize refuse; VtCadViewFigureLimit(n) makes GetFreeFigNo answer -1 while n
// figures are held (8 at start).
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "desktop/common/bindings/standins/call_log.h"
#include "desktop/photocheck/cad_view_api.h"
#include "platform/files/files.h"

namespace {

struct Figure {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// The one table of open figures, keyed by figure number and shared by the exported functions. It
// is built on first use, and an entry stays until CloseFig removes it.
std::map<std::int32_t, Figure>& Figures() {
    static std::map<std::int32_t, Figure> figures;
    return figures;
}

int refuse = 0;
// Compared with the number of figures held, not with the highest figure number.
int figureLimit = 8;

// The quotes keep an empty string apart from a null pointer in the log.
std::string Text(const char* s) { return s ? std::string("\"") + s + "\"" : std::string("(null)"); }

// The file is read in binary mode, so lines may end in a carriage return, and group codes may be
// padded with blanks. A blank line gives an empty string before substr could be called with npos.
std::string Trim(std::string s) {
    const auto first = s.find_first_not_of(" \t\r");
    const auto last = s.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

bool ReadDxf(const char* path, Figure& figure) {
    std::ifstream in(platform::files::NativePath(path), std::ios::binary);
    if (!in) return false;
    std::string code, value;
    bool entities = false, any[2] = {false, false};
    double lo[2] = {0, 0}, hi[2] = {0, 0};
    // DXF data comes as pairs of lines, a group code and then its value. Both are read in one
    // condition, so an unpaired last line ends the loop.
    while (std::getline(in, code) && std::getline(in, value)) {
        const int c = std::atoi(Trim(code).c_str());
        value = Trim(value);
        if (c == 2 && value == "ENTITIES") entities = true;
        if (c == 0 && value == "ENDSEC") entities = false;
        // Keeps 10 to 18 for x and 20 to 28 for y; 19 between them and the z codes from 30 are
        // passed over. Coordinates in the header or in blocks do not widen the box.
        if (!entities || c < 10 || c > 28 || (c > 18 && c < 20)) continue;
        const int axis = c < 20 ? 0 : 1;
        const double v = std::atof(value.c_str());
        // The first value of an axis replaces the starting 0 instead of being compared with it: x
        // values 5 and 9 give 5 to 9, not 0 to 9.
        lo[axis] = any[axis] ? std::min(lo[axis], v) : v;
        hi[axis] = any[axis] ? std::max(hi[axis], v) : v;
        any[axis] = true;
    }
    // An axis without coordinates stays 0 to 0. Such a file still counts as read; only one that
    // cannot be opened fails.
    figure = {lo[0], lo[1], hi[0], hi[1]};
    return true;
}

}  // namespace

VT_STANDIN_CALL_LOG_EXPORTS

extern "C" {

void VtCadViewRefuse(int value) { refuse = value; }
void VtCadViewFigureLimit(int value) { figureLimit = value; }

std::int32_t Initialize(std::int32_t options) {
    standins::LogCall("Initialize", options);
    return refuse ? 5 : 0;
}
std::int32_t InitializeEx(std::int32_t options, const char* folder) {
    standins::LogCall("InitializeEx", options, Text(folder));
    return refuse ? 5 : 0;
}
std::int32_t rwCadViewFlags(std::int32_t write, std::int32_t flag, std::int32_t value) {
    standins::LogCall("rwCadViewFlags", write, flag, value);
    return 0;
}
std::int32_t SetPenColor(std::int32_t pen, std::int32_t colour, std::int32_t width) {
    standins::LogCall("SetPenColor", pen, colour, width);
    // Pens 0 to 15 are accepted. The call is logged before the check, so refused calls appear in
    // the log too.
    return pen >= 0 && pen < 16 ? 0 : 1;
}
std::int32_t SetLineStyle(std::int32_t pen, std::int32_t pattern) {
    standins::LogCall("SetLineStyle", pen, pattern);
    return 0;
}
std::int32_t SetLineStyleScale(std::int32_t pen, std::int32_t scale) {
    standins::LogCall("SetLineStyleScale", pen, scale);
    return 0;
}
std::int32_t SetDXFPen(std::int32_t colour, std::int32_t pen) {
    standins::LogCall("SetDXFPen", colour, pen);
    return 0;
}
std::int32_t SetDXFStyle(const char* lineType, std::int32_t style) {
    standins::LogCall("SetDXFStyle", Text(lineType), style);
    return 0;
}
std::int32_t SetFont(const char* face) {
    standins::LogCall("SetFont", Text(face));
    return 0;
}
std::int32_t GetFreeFigNo() {
    standins::LogCall("GetFreeFigNo");
    // The number is not reserved: until OpenDxf stores a figure, a second call returns the same
    // one. With 0, 1 and 3 held, the answer is 2.
    if (static_cast<int>(Figures().size()) >= figureLimit) return -1;
    std::int32_t n = 0;
    while (Figures().count(n)) ++n;
    return n;
}
std::int32_t OpenDxf(std::int32_t figure, const char* fileName) {
    standins::LogCall("OpenDxf", figure, Text(fileName));
    Figure f;
    // A failed open leaves a figure already held under this number as it was; a successful one
    // replaces it.
    if (figure < 0 || !fileName || !ReadDxf(fileName, f)) return 1;
    Figures()[figure] = f;
    return 0;
}
std::int32_t OpenRidoz(std::int32_t figure, const char* fileName) {
    standins::LogCall("OpenRidoz", figure, Text(fileName));
    return 1;
}
std::int32_t CloseFig(std::int32_t figure) {
    standins::LogCall("CloseFig", figure);
    // erase returns how many entries it removed, so closing the same figure twice gives 0 and then
    // 1.
    return Figures().erase(figure) ? 0 : 1;
}
std::int32_t GetFigMinMax(std::int32_t figure, double* minX, double* minY, double* maxX, double* maxY) {
    standins::LogCall("GetFigMinMax", figure);
    const auto it = Figures().find(figure);
    // For an unknown figure the four outputs are left untouched, so the caller must look at the
    // result first.
    if (it == Figures().end()) return 1;
    *minX = it->second.minX, *minY = it->second.minY, *maxX = it->second.maxX, *maxY = it->second.maxY;
    return 0;
}
std::int32_t GetViewMinMax(std::int32_t figure, double*, double*, double*, double*) {
    standins::LogCall("GetViewMinMax", figure);
    // Reports failure for every figure and writes none of the outputs.
    return 1;
}
std::int32_t SetViewMinMax(std::int32_t figure, double minX, double minY, double maxX, double maxY) {
    standins::LogCall("SetViewMinMax", figure, minX, minY, maxX, maxY);
    // The bounds are logged but not kept; GetFigMinMax goes on returning the extents of the file.
    return Figures().count(figure) ? 0 : 1;
}
std::int32_t Draw(std::int32_t figure, void*, std::int32_t mode, std::int32_t left, std::int32_t top,
                  std::int32_t right, std::int32_t bottom) {
    // Nothing is painted. The pointer argument is left out of the log, since its value would
    // differ from run to run.
    standins::LogCall("Draw", figure, mode, left, top, right, bottom);
    return Figures().count(figure) ? 0 : 1;
}

}  // extern "C"
