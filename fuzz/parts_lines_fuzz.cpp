// Fuzz target of the parts-drawing line format as the title-frame converter draws it:
// element lines of any bytes, cut anywhere, with their continuation lines, the first
// line taken as the frame. A field past the end of a line rejects that line; title
// items are collected; placed parts find no file. The walk always ends.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cad/converters/front/tlw_conv.h"
#include "cad/convkernel/model/zucv_fig.h"

namespace {

class TitleFrame : public CZuCvTLWConverter {
public:
    using CZuCvTLWConverter::Draw;
    using CZuCvTLWConverter::InitLoad;
    void NoPartsFolder() { m_strPartsFolder = "/nonexistent-parts-folder/"; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CZuCvFig fig;
    static TitleFrame conv;
    static bool ready = false;
    if (!ready) {
        fig.InitZuCvFig();
        conv.SetFig(&fig);
        conv.NoPartsFolder();
        ready = true;
    }
    if (conv.InitLoad() != 1) std::abort();
    conv.RefTitleFrame().Clear();
    conv.SetArea(CDtRect(0, 0, 420, 297));
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        conv.RefLines().AddTail(text.substr(at, end - at).c_str());
        at = end + 1;
    }
    const int drawn = conv.Draw();
    if (drawn != 1 && drawn != -1) std::abort();
    return 0;
}
