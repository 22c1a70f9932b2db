// libFuzzer target: a document and the style sheet it names, split at the first zero
// byte, view without crashing, and a view that succeeds names the style sheet it used
// only when it transformed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/xml/xslt.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string f = std::string(tmp && *tmp ? tmp : "/tmp") + "/xml_view_fuzz_" + std::to_string(getpid());
        std::system(("mkdir -p '" + f + "'").c_str());
        return f;
    }();
    return folder;
}

void Write(const std::string& Path, std::string_view Bytes) {
    std::ofstream(Path, std::ios::binary | std::ios::trunc).write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string xml = Folder() + "/f.xml", xsl = Folder() + "/f.xsl";
    Write(xml, input.substr(0, split));
    Write(xsl, split == std::string_view::npos ? std::string_view() : input.substr(split + 1));
    const platform::xml::XmlView view = platform::xml::ViewXmlFile(xml);
    if ((view.Kind == platform::xml::XmlViewKind::Transformed) != !view.Stylesheet.empty()) std::abort();
    return 0;
}
