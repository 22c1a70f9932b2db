#include "desktop/common/dialogs/wait_animation.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/system/program_data_dir.h"

namespace {

QPointer<TfrmWaitAnimation>& WaitForm() {
    static QPointer<TfrmWaitAnimation> form;
    return form;
}

}  // namespace

// ---- Wait window ----

TfrmWaitAnimation::TfrmWaitAnimation() {
    SetName("frmWaitAnimation");
    SetBorderStyle(vcl::TBorderStyle::bsNone);
    SetBorderIcons(0);
    SetFormStyle(vcl::TFormStyle::fsStayOnTop);
    Position = vcl::TPosition::poScreenCenter;
    // The sizing frame the window is made with: a thick border around the client.
    SetFrameWidth(3);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
    SetClientSize(352, 42);
    lblMsg = new vcl::TLabel(this);
    lblMsg->SetAlignment(vcl::TAlignment::taCenter);
    QFont f = lblMsg->font();
    f.setBold(true);
    f.setPixelSize(16);
    lblMsg->setFont(f);
    vcl::SetBounds(lblMsg, 49, 14, lblMsg->width(), lblMsg->height());
    Anime = new vcl::TAnimate(this);
    Anime->AutoSize = false;
    vcl::SetBounds(Anime, 3, 4, 34, 34);
    DoCreate();
}

void TfrmWaitAnimation::WndProc(vcl::TMessage& Message) {
    // Every point of the window is its caption, so it can be dragged anywhere.
    if (Message.Msg == vcl::WM_NCHITTEST) {
        Message.Result = vcl::HTCAPTION;
        return;
    }
    vcl::TForm::WndProc(Message);
}

void TfrmWaitAnimation::mousePressEvent(QMouseEvent* Event) {
    dragFrom_ = Event->globalPosition().toPoint() - pos();
}

void TfrmWaitAnimation::mouseMoveEvent(QMouseEvent* Event) {
    if (Event->buttons() & Qt::LeftButton) move(Event->globalPosition().toPoint() - dragFrom_);
}

void TfrmWaitAnimation::paintEvent(QPaintEvent* Event) {
    vcl::TForm::paintEvent(Event);
    QPainter p(this);
    const QRect r = rect();
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(palette().color(QPalette::Button));
    p.drawRect(r.adjusted(1, 1, -2, -2));
    p.drawRect(r.adjusted(2, 2, -3, -3));
}

void TfrmWaitAnimation::RefreshAnimation() {
    lblMsg->update();
    if (FileExistsEx(Anime->FileName())) Anime->Play(1, Anime->FrameCount(), 0);
    update();
}

void ShowWaitAnimation(int /*Unused*/, const std::string& Msg) {
    vcl::Screen()->SetCursor(vcl::crHourGlass);
    if (!WaitForm()) WaitForm() = new TfrmWaitAnimation;
    TfrmWaitAnimation* form = WaitForm();
    form->lblMsg->SetCaption(Msg);
    form->SetBounds(form->Left(), form->Top(), form->lblMsg->width() + 70, form->Height());
    const std::string clip = GetProgramDataDir() + "Img" + "/" + "Wait32.avi";
    form->Anime->SetFileName({});
    if (FileExistsEx(clip)) form->Anime->SetFileName(clip);
    form->Show();
    if (FileExistsEx(clip)) form->Anime->Play(1, form->Anime->FrameCount(), 0);
    form->repaint();
}

void HideWaitAnimation() {
    if (TfrmWaitAnimation* form = WaitForm()) {
        form->Close();
        delete form;
        WaitForm() = nullptr;
    }
    vcl::Screen()->SetCursor(vcl::crDefault);
}

TfrmWaitAnimation* WaitAnimationForm() {
    return WaitForm();
}
