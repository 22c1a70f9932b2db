// A second process for the tests of the converter kernel's settings: it links the
// library as the system's programs do.
//   settings_probe write SECTION NAME TEXT     writes the text; exit code 0 when stored
//   settings_probe first-start                 exit code: IsFirstStart()
#include <cstring>

#include "cad/convkernel/base/ext_registry.h"
#include "cad/convkernel/base/sys_helpers.h"
#include "platform/text/text.h"

int main(int argc, char** argv) {
    // Arguments arrive in the system's UTF-8; the store takes CP932.
    if (argc == 5 && std::strcmp(argv[1], "write") == 0)
        return CExtRegistry(argv[2]).WriteString(argv[3], platform::text::Utf8ToCp932(argv[4]).c_str()) ? 0 : 1;
    if (argc == 2 && std::strcmp(argv[1], "first-start") == 0) return IsFirstStart();
    return 2;
}
