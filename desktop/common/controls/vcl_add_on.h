// VCLAddOn: input masks, focus movement, centring a row of buttons, the visibility test,
// the scroll-bar width, and the replacement files of the system's common animations.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "platform/vcl/animate.h"
#include "platform/vcl/forms.h"

enum class TKeyMask { mkDefault, mkNumeric, mkExtNumeric, mkCharcter, mkDate, mkInteger, mkIntegerPlus, mkReal, mkRealPlus };

// A character the mask refuses becomes 0 (which the control ignores); backspace and
// carriage return always pass.
void FilterKey(char& Key, TKeyMask Mask);

// 0 moves the active form's focus to the next control, 1 to the previous one (by a
// posted WM_NEXTDLGCTL); 2 does nothing.
void FocusNext(int Direction);
// Focuses the control when it exists and can take the focus, else FocusNext.
void FocusControlOrNext(QWidget* Control, int Direction);

// Shifts the buttons so that the span from the first one's left edge to the last one's
// right edge is centred in the panel.
void CentreButtons(QWidget* Panel, const std::vector<QWidget*>& Buttons);
// False without a parent form; else true only when the control, each parent up to the
// form and the form are visible and enabled.
bool IsShowingEnabled(const QWidget* Control);
// The vertical scroll-bar width from the window metrics (0 when absent).
int GetVScrollBarWidth(const vcl::TForm* Form);

// The file of the animation's common clip below Folder (the program's folder when
// empty) + "Common Files/CommonAVI/"; empty for no common clip.
std::string CommonAVIFileName(vcl::TCommonAVI Clip, const std::string& Folder);
// Puts that file on an animation with a common clip. This platform carries none of the
// system's clips, so the replacement always applies.
void SetCommonAVIFile(vcl::TAnimate* Animate, const std::string& Folder);
