#include "desktop/inspector/app/form_arranger.h"

#include <QApplication>
#include <algorithm>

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
        // The bounds hold the window manager's frame too: the client area takes what the
        // frame leaves, and the frame's corner goes to the bounds' corner (a move places
        // the frame, a new geometry the client area).
        const QMargins frame = vcl::WindowFrameMargins(*form);
        form->resize(std::max(0, bounds.Width() - frame.left() - frame.right()),
                     std::max(0, bounds.Height() - frame.top() - frame.bottom()));
        form->move(bounds.Left, bounds.Top);
        form->BringToFront();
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
