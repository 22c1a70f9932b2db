#include "cad/converters/front/trevane_strings.h"

#include "cad/kernel/util/local_resource.h"

platform::win::resources::AFX_EXTENSION_MODULE TrevaneDLL;

const char* TrevaneString(unsigned id) {
    // Before the library's attach has filled the record, the library's own module.
    const auto self = platform::win::resources::CallingModule();
    const auto module = TrevaneDLL.hModule != nullptr ? TrevaneDLL.hModule : self;
    const auto resource = TrevaneDLL.hResource != nullptr ? TrevaneDLL.hResource : module;
    return CQoLocalResource::ToString(resource, module, id);
}
