/*
 * Builds the path of a fixed subfolder beside the executable, with a trailing slash.
 */
#include "desktop/common/system/program_data_dir.h"

#include "platform/win/process/process.h"

std::string GetProgramDataDir() {
    return platform::win::process::ExecutableFolder() + "Vettore/";
}
