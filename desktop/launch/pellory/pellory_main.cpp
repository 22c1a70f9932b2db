// The starter: runs the unpacked inspection program beside it and removes the copy after.
#include <QApplication>

#include "desktop/launch/common/launch_checks.h"
#include "desktop/launch/pellory/starter.h"
#include "platform/text/text.h"
#include "platform/win/process/process.h"

int main(int argc, char** argv) {
    const std::string argument = argc > 1 ? platform::text::Utf8ToCp932(argv[1]) : std::string();
    QApplication app(argc, argv);
    InstallLaunchProgram();
    StarterMain(platform::win::process::ExecutableFolder(), argument);
    return 0;
}
