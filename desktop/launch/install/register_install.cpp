// The installation's registration in the user's settings, as the installer leaves it on
// Windows: the folder of the inspection program as "LastInsFolder" under
// "Software\Corlatt\Vettore", where the media auto-start looks for an installed program.
// The folder is the one given as the argument, else this program's own (it lies beside
// the inspection program).
#include <cstdio>
#include <string>

#include "platform/files/path.h"
#include "platform/text/text.h"
#include "platform/win/process/process.h"
#include "platform/win/registry/registry.h"

int main(int argc, char** argv) {
    namespace registry = platform::win::registry;
    const std::string folder = argc > 1 ? platform::files::IncludeTrailingSeparator(platform::text::Utf8ToCp932(argv[1]))
                                        : platform::win::process::ExecutableFolder();
    if (!registry::SetValue(registry::Hive::CurrentUser, "Software\\Corlatt\\Vettore", "LastInsFolder",
                            registry::Value{registry::ValueType::String, folder})) {
        std::fprintf(stderr, "RegisterInstall: the user's settings cannot be written\n");
        return 1;
    }
    return 0;
}
