// The preview setting utility: which extensions the browser control opens in the same
// window.
#include <QApplication>

#include "desktop/launch/common/launch_checks.h"
#include "desktop/launch/glimmon/main_form.h"
#include "platform/vcl/forms.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallLaunchProgram();
    platform::vcl::Application()->SetTitle("グリモン");
    TfrmMain form;
    platform::vcl::Application()->MainForm = &form;
    form.Show();
    return app.exec();
}
