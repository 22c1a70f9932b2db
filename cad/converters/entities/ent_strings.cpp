#include "cad/converters/entities/ent_strings.h"

#include "cad/kernel/util/local_resource.h"

platform::win::resources::AFX_EXTENSION_MODULE BramwickDLL;

const char* GetEntString(unsigned short id) {
    // Before the attach has filled the record, the library's own module.
    const auto self = platform::win::resources::CallingModule();
    const auto module = BramwickDLL.hModule != nullptr ? BramwickDLL.hModule : self;
    const auto resource = BramwickDLL.hResource != nullptr ? BramwickDLL.hResource : module;
    CQoLocalResource scope(resource, module);
    return scope.ToString(id);
}
