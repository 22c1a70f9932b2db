// The media auto-start: starts the installed inspection program, or opens the installer.
#include <QApplication>

#include "desktop/launch/common/launch_checks.h"
#include "desktop/launch/stellby/install_manager.h"
#include "platform/vcl/forms.h"
#include "platform/win/process/process.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallLaunchProgram();
    platform::vcl::Application()->SetTitle(kLauncherTitle);
    TInstallManager manager(platform::win::process::ExecutableFolder());
    manager.RunAutoStart(kInstallerName);
    return 0;
}
