/*
 * Connects the reading and merging code to the program's shared wait and copy windows. The reading
 * side filters its texts: a new step is drawn at once, while a new count of the same step waits
 * for the interval. The merging side passes its calls straight on, and both sides choose folders
 * through one helper.
 */
#include "desktop/inspector/app/reading_windows.h"

#include "desktop/common/dialogs/copy_animation.h"
#include "desktop/common/dialogs/select_folder_dialog.h"
#include "desktop/common/dialogs/wait_animation.h"
#include "desktop/common/system/form_utils.h"

namespace {

constexpr auto kCountInterval = std::chrono::milliseconds(100);

// The part of a wait text before its count "(n/m)".
std::string StepOf(const std::string& Text) {
    // "PHOTO (2/3000)" gives "PHOTO"; a text that does not end in ")" is its own step. The digits
    // are not checked, so a closing remark in brackets counts as a count too.
    const std::size_t at = Text.rfind(" (");
    return at != std::string::npos && !Text.empty() && Text.back() == ')' ? Text.substr(0, at) : Text;
}

// The folder dialog at Folder, read-only folders allowed (a CD's), whose OK takes only
// what Accept takes.
bool SelectFolder(std::string& Folder, const std::function<bool(const std::string& Folder)>& Accept) {
    TSelectFolderDialog dialog(nullptr);
    dialog.Path = Folder;
    dialog.Options = sfCanSelectReadOnly;
    dialog.OnSelectFolder = [&Accept](QObject*, const std::string& Chosen, bool& Ok) { Ok = Accept(Chosen); };
    if (!dialog.Execute()) return false;
    // Folder changes only after OK; a cancelled dialog leaves the caller's value as it was.
    Folder = dialog.Path;
    return true;
}

}  // namespace

TReadingWaitWindow::~TReadingWaitWindow() {
    if (showing_) HideWaitAnimation();
}

void TReadingWaitWindow::ShowText(const std::string& Text) {
    // A count that comes too early is dropped, not queued. Since lastShown_ moves only when a text
    // is drawn, dropped counts do not prolong the wait: after a text at 0 ms, one at 60 ms is
    // skipped and one at 110 ms is drawn.
    const auto now = clock_();
    // Another step is shown at once; the same step's next count after the interval.
    if (showing_ && StepOf(Text) == StepOf(shown_) && now - lastShown_ < kCountInterval) return;
    ShowWaitAnimation(0, Text);
    showing_ = true;
    shown_ = Text;
    lastShown_ = now;
}

void TReadingWaitWindow::Hide() {
    HideWaitAnimation();
    // Makes the next text appear at once, even for the same step, and spares the destructor a
    // second hide.
    showing_ = false;
}

void TReadingWaitWindow::Pump() {
    ProcessMessages();
}

bool TReadingWaitWindow::SelectMediaFolder(std::string& Folder,
                                           const std::function<bool(const std::string& Folder)>& Accept) {
    return SelectFolder(Folder, Accept);
}

void* TReadingWaitWindow::ApplicationWindow() {
    return GetMainForm();
}

// ---- TMergeCopyWindow ----

void TMergeCopyWindow::BeginCopy(const std::string& Caption, int Files) {
    BeginCopyAnimation(Caption, Files);
}

void TMergeCopyWindow::StepCopy(const std::string& FileName, int Delta) {
    StepCopyAnimation(FileName, Delta);
}

void TMergeCopyWindow::SetCopyMax(int Files) {
    SetCopyAnimationMax(Files);
}

void TMergeCopyWindow::BeginDisks(int Media) {
    BeginCopyDisks(Media);
}

void TMergeCopyWindow::ShowDiskProgress(const std::string& Name, int Delta) {
    ShowCopyProgress(Name, Delta);
}

void TMergeCopyWindow::ShowCopy() {
    ShowCopyAnimation();
}

void TMergeCopyWindow::HideCopy() {
    HideCopyAnimation();
}

void TMergeCopyWindow::EndCopy() {
    EndCopyAnimation();
}

bool TMergeCopyWindow::SelectMediumFolder(std::string& Folder,
                                          const std::function<bool(const std::string& Folder)>& Accept) {
    return SelectFolder(Folder, Accept);
}
