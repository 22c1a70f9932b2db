// FMCopyAnimation of the photo checker: the small tool window that the photo import
// shows while it copies files (the copy-file clip, the current file name, the count
// done and the total, a bar), driven by five plain operations. At most one window
// exists at a time.
#pragma once

#include <string>

class TfrmCopyAnimation;

// Hourglass, then (a new window when none is open) the caption, a bar of Total steps
// at 0, empty labels and the copy clip playing; the active form waits disabled.
void BeginCopyProgress(const std::string& Caption, int Total);
// Advances the bar, shows "(position/total)" and the file name shortened to fit.
void StepCopyProgress(const std::string& FileName, int Step);
// A caption given replaces the window's and empties the file name; the clip stops.
void PauseCopyProgress(const std::string& Caption);
// The same, and the clip plays again.
void ResumeCopyProgress(const std::string& Caption);
// The last step, the waiting form enabled again, the window gone; the cursor back.
void EndCopyProgress();
// The open window, else null.
TfrmCopyAnimation* CopyProgressForm();
