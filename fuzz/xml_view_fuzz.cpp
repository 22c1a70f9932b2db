// libFuzzer target: a document and the style sheet "f.xsl" beside it, split at the first
// zero byte, view without crashing; a view names the style sheet it used exactly when it
// transformed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_files.h"
#include "platform/files/path.h"
#include "platform/xml/xslt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = std::min(input.find('\0'), input.size());
    FuzzInputFile xml(data, split, ".xml");
    const std::string xsl = platform::files::SplitPath(xml.path()).folder + "f.xsl";
    if (FILE* f = std::fopen(xsl.c_str(), "wb")) {
        if (split + 1 < size) std::fwrite(data + split + 1, 1, size - split - 1, f);
        std::fclose(f);
    }
    const platform::xml::XmlView view = platform::xml::ViewXmlFile(xml.path());
    std::remove(xsl.c_str());
    if ((view.Kind == platform::xml::XmlViewKind::Transformed) != !view.Stylesheet.empty())
        std::abort();
    return 0;
}
