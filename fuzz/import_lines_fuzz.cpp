// Fuzz target of the import converters' line walkers: lines of any bytes, cut anywhere,
// and group strings of any text are walked by a drawer that reads base-128 fields and
// colours where the line says. A field past the end of a line rejects that line; nothing
// else may happen to the walk.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "cad/converters/front/import_base.h"
#include "cad/convkernel/model/zucv_fig.h"

namespace {

class FieldReader : public CZuCvBaseConverter {
public:
    using CZuCvBaseConverter::Draw;
    using CZuCvBaseConverter::DrawGData;
    using CZuCvBaseConverter::InitLoad;

protected:
    int GetDataType(const char* line, int /*index*/) override { return static_cast<unsigned char>(line[0]); }
    int DrawInvalidElem(const char* line, int /*index*/, int kind, int* error) override {
        if (kind == 0) return -1;
        const int pos = static_cast<unsigned char>(line[1]) % 12;
        dFrom128X(line, pos);
        dFrom128Y(line, pos + 5);
        if (Has128(line, pos + 10)) TranslateElemColorNo(static_cast<int>(dFrom128X(line, pos + 10) * 1000.0));
        if (kind == 'E') *error = 1;
        return kind % 3;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CZuCvFig fig;
    static FieldReader conv;
    static bool ready = false;
    if (!ready) {
        fig.InitZuCvFig();
        conv.SetFig(&fig);
        ready = true;
    }
    if (conv.InitLoad() != 1) std::abort();
    conv.SetArea(CDtRect(0, 0, 420, 297));
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The first line holds the group strings, separated by blanks.
    const std::size_t first = text.find('\n');
    CStringList groups;
    const std::string head = text.substr(0, first);
    for (std::size_t at = 0; at <= head.size();) {
        const std::size_t end = std::min(head.find(' ', at), head.size());
        groups.AddTail(head.substr(at, end - at).c_str());
        at = end + 1;
    }
    if (first != std::string::npos) {
        for (std::size_t at = first + 1; at <= text.size();) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            conv.RefLines().AddTail(text.substr(at, end - at).c_str());
            at = end + 1;
        }
    }
    const int drawn = conv.Draw();
    if (drawn != 1 && drawn != -1) std::abort();
    const int grouped = conv.DrawGData(groups);
    if (grouped != 1 && grouped != 0) std::abort();
    return 0;
}
