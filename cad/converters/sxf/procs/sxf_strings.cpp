#include "cad/converters/sxf/procs/sxf_strings.h"

#include "cad/kernel/util/local_resource.h"

const char* SavrelString(unsigned id) {
    const auto self = platform::win::resources::CallingModule();
    return CQoLocalResource::ToString(self, self, id);
}
