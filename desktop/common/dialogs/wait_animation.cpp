/*
 * Shows progress windows during long work: a borderless one with a message and an animation, and a
 * copy window with one bar for disks and one for files. The free functions keep one window of each
 * kind in static state, so callers don't pass a form around. BeginCopyAnimation creates the copy
 * window if needed and disables the active form; the step functions move the bars and process
 * messages; EndCopyAnimation enables that form again, deletes the window and resets the state. In
 * between, the functions skip the window when there is none.
 */
#include "desktop/common/dialogs/wait_animation.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "desktop/common/controls/hint_label.h"
#include "desktop/common/controls/vcl_add_on.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/system/form_utils.h"
#include "desktop/common/system/program_data_dir.h"

namespace {

QPointer<TfrmWaitAnimation>& WaitForm() {
    // A QPointer becomes null when its form is destroyed elsewhere, so the next ShowWaitAnimation
    // makes a new window instead of using a dead one.
    static QPointer<TfrmWaitAnimation> form;
    return form;
}

struct CopyState {
    QPointer<TfrmCopyAnimation2> form;
    std::string caption;
    // The form disabled by BeginCopyAnimation, to be enabled at the end; it becomes null if that
    // form is destroyed during the copy.
    QPointer<vcl::TForm> activeForm;
    vcl::TCommonAVI clip = vcl::TCommonAVI::aviCopyFile;
};

CopyState& Copy() {
    static CopyState state;
    return state;
}

std::string Counter(int position, int max) {
    return "(" + std::to_string(position) + "/" + std::to_string(max) + ")";
}

// The counter right-aligned with the bar's right edge, the name in the rest of its
// width, shortened to it.
void ShowProgress(vcl::TLabel* name, vcl::TLabel* counter, const vcl::TProgressBar* bar, const std::string& text) {
    counter->SetCaption(Counter(bar->Position(), bar->Max()));
    // The counter is measured first because the name gets what it leaves. With a bar at x 12, 272
    // wide, and a counter text of 42, width is 50, the counter starts at 234 and the name has 222.
    const int width = vcl::TextWidth(counter, counter->Caption()) + 8;
    counter->setGeometry(bar->x() + bar->width() - width, counter->y(), width, counter->height());
    const int rest = std::max(0, bar->width() - width);
    name->setGeometry(bar->x(), name->y(), rest, name->height());
    name->SetCaption(EllipsisText(text, name->font(), rest));
}

vcl::TLabel* FixedLabel(QWidget* parent, int left, int top, int width) {
    auto* l = new vcl::TLabel(parent);
    // Without this a new caption could resize the label and undo the geometry given here and in
    // ShowProgress.
    l->SetAutoSize(false);
    l->setGeometry(left, top, width, 14);
    return l;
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
    // Keeps the grabbed point relative to the window's corner: a press at (500, 300) on a window
    // at (400, 280) stores (100, 20), and a move to (520, 310) then puts the window at (420, 290).
    dragFrom_ = Event->globalPosition().toPoint() - pos();
}

void TfrmWaitAnimation::mouseMoveEvent(QMouseEvent* Event) {
    if (Event->buttons() & Qt::LeftButton) move(Event->globalPosition().toPoint() - dragFrom_);
}

// Draws a raised edge by hand, as the border style is bsNone: one line of light and dark, then two
// rings in the button colour, three pixels in all like the frame width set in the constructor.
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
    // An outline drawn with a thin pen reaches one pixel beyond the rectangle's width and height,
    // hence the extra one at the right and bottom. In a window 100 wide this ring covers 1 to 98,
    // just inside the edge lines at 0 and 99.
    p.drawRect(r.adjusted(1, 1, -2, -2));
    p.drawRect(r.adjusted(2, 2, -3, -3));
}

void TfrmWaitAnimation::RefreshAnimation() {
    lblMsg->update();
    // A count of 0 repeats the clip until it is stopped.
    if (FileExistsEx(Anime->FileName())) Anime->Play(1, Anime->FrameCount(), 0);
    update();
}

void ShowWaitAnimation(int /*Unused*/, const std::string& Msg) {
    vcl::Screen()->SetCursor(vcl::crHourGlass);
    if (!WaitForm()) WaitForm() = new TfrmWaitAnimation;
    TfrmWaitAnimation* form = WaitForm();
    form->lblMsg->SetCaption(Msg);
    // A message 200 wide gives a window 270 wide; the 70 covers the label's left offset of 49 and
    // a margin after it.
    form->SetBounds(form->Left(), form->Top(), form->lblMsg->width() + 70, form->Height());
    const std::string clip = GetProgramDataDir() + "Img" + "/" + "Wait32.avi";
    // Cleared first, so a clip loaded by an earlier call doesn't remain when the file is no longer
    // there.
    form->Anime->SetFileName({});
    if (FileExistsEx(clip)) form->Anime->SetFileName(clip);
    form->Show();
    if (FileExistsEx(clip)) form->Anime->Play(1, form->Anime->FrameCount(), 0);
    // Paints without waiting for the event loop, which a busy caller may not reach for some time.
    form->repaint();
}

void HideWaitAnimation() {
    if (TfrmWaitAnimation* form = WaitForm()) {
        form->Close();
        delete form;
        WaitForm() = nullptr;
    }
    // Outside the test, so the cursor is also reset when the window is already gone.
    vcl::Screen()->SetCursor(vcl::crDefault);
}

TfrmWaitAnimation* WaitAnimationForm() {
    return WaitForm();
}

// ---- Copy window ----

TfrmCopyAnimation::TfrmCopyAnimation(QWidget* Owner) : vcl::TForm(Owner) {
    SetName("frmCopyAnimation");
    SetBorderStyle(vcl::TBorderStyle::bsToolWindow);
    SetBorderIcons(0);
    Position = vcl::TPosition::poScreenCenter;
    SetClientSize(296, 94);
    Panel = new vcl::TPanel(this);
    Panel->SetBevelOuter(vcl::TBevelCut::bvNone);
    vcl::SetAlign(Panel, vcl::TAlign::alClient);
    Animate = new vcl::TAnimate(Panel);
    Animate->AutoSize = false;
    Animate->setGeometry(12, 4, 272, 60);
    Animate->SetCommonAVI(vcl::TCommonAVI::aviCopyFile);
    lblFileName = FixedLabel(Panel, 12, 66, 220);
    lblProgress = FixedLabel(Panel, 232, 66, 52);
    lblProgress->SetAlignment(vcl::TAlignment::taRightJustify);
    ProgressBar = new vcl::TProgressBar(Panel);
    ProgressBar->setGeometry(12, 82, 273, 9);
}

TfrmCopyAnimation2::TfrmCopyAnimation2(QWidget* Owner) : TfrmCopyAnimation(Owner) {
    SetName("frmCopyAnimation2");
    // The client grows by 31, from 94 to 125. The disk row takes the old place at 66 and 82, and
    // the file row moves down by the same 31, to 97 and 113.
    SetClientSize(296, 125);
    lblDiskName = FixedLabel(Panel, 12, 66, 220);
    lblDiskprogress = FixedLabel(Panel, 232, 66, 52);
    lblDiskprogress->SetAlignment(vcl::TAlignment::taRightJustify);
    ProgressBarTop = new vcl::TProgressBar(Panel);
    ProgressBarTop->setGeometry(12, 82, 273, 9);
    // The per-file labels and bar below the medium's.
    lblFileName->move(12, 97);
    lblProgress->move(232, 97);
    ProgressBar->move(12, 113);
    DoCreate();
}

void BeginCopyAnimation(const std::string& Caption, int Max) {
    vcl::Screen()->SetCursor(vcl::crHourGlass);
    ProcessMessages();
    CopyState& s = Copy();
    if (!s.form) {
        // Done when the window is created, not at a repeated begin, to pair with the
        // RestoreTopMosts that EndCopyAnimation calls when it deletes the window.
        GetStayOnTopForms().NormalizeTopMosts(false);
        s.form = new TfrmCopyAnimation2;
    }
    s.activeForm = vcl::Screen()->ActiveForm();
    if (s.activeForm == s.form) s.activeForm = nullptr;
    // Messages are processed during the copy, so without this the user could go on working in that
    // form.
    if (s.activeForm) s.activeForm->setEnabled(false);
    TfrmCopyAnimation2* form = s.form;
    s.caption = Caption;
    form->SetCaption(Caption);
    form->ProgressBar->SetMax(Max);
    form->ProgressBar->SetPosition(0);
    form->lblFileName->SetCaption({});
    form->lblProgress->SetCaption({});
    form->Animate->SetCommonAVI(s.clip);
    SetCommonAVIFile(form->Animate, {});
    // An animation 272 wide gives a client of 296, with 12 free on both sides. The bar takes the
    // same width, and ShowProgress places the labels by it.
    form->SetClientWidth(form->Animate->width() + 24);
    form->ProgressBar->resize(form->Animate->width(), form->ProgressBar->height());
    form->Show();
    form->Animate->Play(1, form->Animate->FrameCount(), 0);
}

void StepCopyAnimation(const std::string& FileName, int Delta) {
    if (TfrmCopyAnimation2* form = Copy().form) {
        // The bar moves before ShowProgress, which reads the counter from its position.
        form->ProgressBar->StepBy(Delta);
        form->SetCaption(Copy().caption);
        ShowProgress(form->lblFileName, form->lblProgress, form->ProgressBar, FileName);
    }
    // Comes after the last use of form, because a handler run here could end the copy and delete
    // the window.
    ProcessMessages();
}

void SetCopyAnimationMax(int Max) {
    if (TfrmCopyAnimation2* form = Copy().form) {
        form->ProgressBar->SetMax(Max);
        // Starts the file count again in the same window, without another BeginCopyAnimation.
        form->ProgressBar->SetPosition(0);
    }
}

void BeginCopyDisks(int Max) {
    TfrmCopyAnimation2* form = Copy().form;
    if (!form) return;
    form->ProgressBarTop->SetMax(Max);
    // Starts at 1 because the bar counts the disk in hand: with Max 3 the label reads (1/3), and a
    // later ShowCopyProgress with Delta 1 makes it (2/3).
    form->ProgressBarTop->SetPosition(1);
    form->ProgressBarTop->resize(form->Animate->width(), form->ProgressBarTop->height());
    form->lblDiskName->SetCaption({});
    form->lblDiskprogress->SetCaption(Counter(1, Max));
}

void ShowCopyProgress(const std::string& Name, int Delta) {
    if (TfrmCopyAnimation2* form = Copy().form) {
        // Moves the disk bar alone; the file bar below it belongs to StepCopyAnimation.
        form->ProgressBarTop->StepBy(Delta);
        ShowProgress(form->lblDiskName, form->lblDiskprogress, form->ProgressBarTop, Name);
    }
    ProcessMessages();
}

void ShowCopyAnimation() {
    if (TfrmCopyAnimation2* form = Copy().form) form->Show();
}

void HideCopyAnimation() {
    // Changes visibility and nothing else: the counts, the hourglass and the disabled form stay
    // until EndCopyAnimation.
    if (TfrmCopyAnimation2* form = Copy().form) form->Hide();
}

void EndCopyAnimation() {
    CopyState& s = Copy();
    if (TfrmCopyAnimation2* form = s.form) {
        // The last step is followed by message processing, so the bar can be painted at its new
        // position before the window goes.
        form->ProgressBar->StepBy(1);
        ProcessMessages();
        // Enabled before the window is deleted, since a disabled form can't take the focus back.
        if (s.activeForm) s.activeForm->setEnabled(true);
        delete form;
        GetStayOnTopForms().RestoreTopMosts();
    }
    s.form = nullptr;
    s.activeForm = nullptr;
    // Back to the default, so another clip doesn't carry over into the next copy.
    s.clip = vcl::TCommonAVI::aviCopyFile;
    vcl::Screen()->SetCursor(vcl::crDefault);
    ProcessMessages();
}

// Null while no copy window exists, so callers must test the result.
TfrmCopyAnimation2* CopyAnimationForm() {
    return Copy().form;
}

vcl::TCommonAVI CopyAnimationClip() {
    return Copy().clip;
}
