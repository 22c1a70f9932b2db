// Fuzz target of the sketch-map element lines: ".RK1" lines of any bytes, cut anywhere,
// drawn through the group lines of the first input line. A field past the end of a line,
// a count of further points beyond the lines that follow and three points on one line
// each reject or degrade that element alone; the walk always ends.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cad/converters/front/rk0_conv.h"
#include "cad/convkernel/model/zucv_fig.h"

namespace {

class SketchMap : public CZuCvRk0Converter {
public:
    using CZuCvRk0Converter::DrawGData;
    using CZuCvRk0Converter::InitLoad;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CZuCvFig fig;
    static SketchMap conv;
    static bool ready = false;
    if (!ready) {
        fig.InitZuCvFig();
        conv.SetFig(&fig);
        ready = true;
    }
    if (conv.InitLoad() != 1) std::abort();
    conv.SetArea(CDtRect(0, 0, 420, 297));
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t first = text.find('\n');
    CStringList groups;
    groups.AddTail(text.substr(0, first).c_str());
    if (first != std::string::npos) {
        for (std::size_t at = first + 1; at <= text.size();) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            conv.RefLines().AddTail(text.substr(at, end - at).c_str());
            at = end + 1;
        }
    }
    if (conv.DrawGData(groups) != 1) std::abort();
    return 0;
}
