// What the programs that start the inspection program from a medium share: the product
// name that marks the inspection program's windows, the test for a running one, the
// refusal of special folders and the questions before a start.
#pragma once

#include <string>

// The product name; the launchers' own application title puts a blank before it, so that
// they never find themselves.
inline constexpr char kProductName[] = "アルヴェン";
inline constexpr char kLauncherTitle[] = " アルヴェン";

// True when no top-level window's title begins with the product name (its bytes in code
// page 932 compared, of a title of at most 255 characters).
bool NoInspectorWindow();

// The warning for a program started from the user's cloud-synchronised folder or an
// offline folder; true when the folder is such a one (the warning was shown).
bool RefuseSpecialFolder(const std::string& Folder);

// Asks "「アルヴェン」を" + Action + "。", an empty line, "よろしいですか？" with Yes and No;
// true on Yes.
bool ConfirmAction(const std::string& Action);

// The programs' message boxes: the text with the box's kind and the OK button.
void ShowInformation(const std::string& Text);
void ShowWarning(const std::string& Text);
void ShowError(const std::string& Text);

namespace platform::vcl {
class TForm;
}
// The small windows of the pack chain: borderless, centred on the screen, "ＭＳ Ｐゴシック"
// 12 pixels high, of the given client size.
void SetUpLaunchWindow(platform::vcl::TForm& Form, int ClientWidth, int ClientHeight);

// Sets up a program of the pack chain: fonts, the Qt application (made by the caller),
// message dialogs where there is a display (offscreen runs take the default answers).
void InstallLaunchProgram();
