// The media launcher: the inspection program from the medium that holds this program.
#include <QApplication>

#include "desktop/launch/common/launch_checks.h"
#include "desktop/launch/harlet/media_launcher.h"
#include "platform/win/process/process.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallLaunchProgram();
    LaunchFromMedia(platform::win::process::ExecutableFolder());
    return 0;
}
