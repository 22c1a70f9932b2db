// TReadProgress: what reading a deliverable asks of the user interface while it runs:
// the wait text of the step under way with a count of what is done, time for the window
// to stay alive between documents, the folder dialog of the missing-media prompt and the
// window the photo checker is told of. The inspection program's wait window implements
// it; a reading without a user interface passes none, and every helper below then does
// nothing (the folder dialog is never offered, the checker gets no window).
//
// Texts are CP932. User-interface thread only.
#pragma once

#include <functional>
#include <string>

class TReadProgress {
public:
    virtual ~TReadProgress() = default;

    // Shows the wait window with the text, or changes its text.
    virtual void ShowText(const std::string& Text) = 0;
    virtual void Hide() = 0;
    // Lets the user interface run.
    virtual void Pump() = 0;
    // The folder dialog opened at Folder, whose OK is enabled only for a folder that
    // Accept takes; true with Folder set to the chosen one, false when cancelled.
    virtual bool SelectMediaFolder(std::string& Folder,
                                   const std::function<bool(const std::string& Folder)>& Accept) = 0;
    // The application's main window as the photo checker library expects it; null when
    // there is none.
    virtual void* ApplicationWindow() = 0;
};

// The step's text followed by its count, "データ読み込み中... PHOTO (120/3000)"; the text
// alone when Total is 0 or less.
std::string ProgressText(const std::string& Step, const std::string& What, int Done, int Total);

// The helpers that a reader calls with the progress it may or may not have.
inline void ShowProgressText(TReadProgress* Progress, const std::string& Text) {
    if (Progress != nullptr) Progress->ShowText(Text);
}
inline void HideProgress(TReadProgress* Progress) {
    if (Progress != nullptr) Progress->Hide();
}
inline void PumpProgress(TReadProgress* Progress) {
    if (Progress != nullptr) Progress->Pump();
}
