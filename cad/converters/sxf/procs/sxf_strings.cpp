#include "cad/converters/sxf/procs/sxf_strings.h"

#include "cad/kernel/util/local_resource.h"

platform::win::resources::AFX_EXTENSION_MODULE SavrelDLL;

const char* SavrelString(unsigned id) {
    // Before the library's attach has filled the record, the library's own module (found
    // through the loader's address look-up, which a read asks for every drawing otherwise).
    const auto module =
        SavrelDLL.hModule != nullptr ? SavrelDLL.hModule : platform::win::resources::CallingModule();
    const auto resource = SavrelDLL.hResource != nullptr ? SavrelDLL.hResource : module;
    return CQoLocalResource::ToString(resource, module, id);
}
