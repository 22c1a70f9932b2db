#include "desktop/inspector/app/form_arranger.h"

#include <QApplication>

namespace vcl = platform::vcl;

void TCustomFormArranger::Arrange() {
    const std::vector<vcl::TForm*> forms = vcl::Screen()->Forms();
    for (vcl::TForm* form : forms) {
        if (!Includes(form)) continue;
        if (form->WindowState() != vcl::TWindowState::wsNormal) form->SetWindowState(vcl::TWindowState::wsNormal);
    }
    for (vcl::TForm* form : forms) {
        if (!Includes(form)) continue;
        vcl::TRect bounds;
        GetBounds(form, bounds);
        if (form->WindowState() == vcl::TWindowState::wsMinimized) {
            form->SetWindowState(vcl::TWindowState::wsNormal);
            QApplication::processEvents();
        }
        form->SetWindowState(vcl::TWindowState::wsNormal);
        form->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        form->raise();
        form->activateWindow();
    }
}

void TFormArranger::GetBounds(vcl::TForm* Form, vcl::TRect& Bounds) {
    const vcl::TRect area = vcl::Screen()->MonitorFromWindow(Left).WorkareaRect;
    const int half = area.Width() / 2;
    Bounds.Top = area.Top;
    Bounds.Bottom = area.Bottom;
    Bounds.Left = Form == Left ? area.Left : area.Left + half;
    Bounds.Right = Bounds.Left + half;
}

void ArrangeSideBySide(vcl::TForm* A, vcl::TForm* B) {
    TFormArranger arranger(A, B);
    if (B->Left() < A->Left()) std::swap(arranger.Left, arranger.Right);
    arranger.Arrange();
}
