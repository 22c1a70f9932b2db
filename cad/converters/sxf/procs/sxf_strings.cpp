#include "cad/converters/sxf/procs/sxf_strings.h"

#include "cad/kernel/util/local_resource.h"

platform::win::resources::AFX_EXTENSION_MODULE SavrelDLL;

const char* SavrelString(unsigned id) {
    // Before the library's attach has filled the record, the library's own module.
    const auto self = platform::win::resources::CallingModule();
    const auto module = SavrelDLL.hModule != nullptr ? SavrelDLL.hModule : self;
    const auto resource = SavrelDLL.hResource != nullptr ? SavrelDLL.hResource : module;
    return CQoLocalResource::ToString(resource, module, id);
}
