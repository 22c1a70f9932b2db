// The application help for every window of the program: the table of contents, the
// keyword index and the topic of the focused control's help context, and F1 as the key
// of that topic. A control's help context is its "HelpContext" property.
#pragma once

#include <string>

class QWidget;

// The help context of the control or of its nearest parent that has one; 0 when none
// has.
int HelpContextOf(const QWidget* Control);
// The application's help file below the program data folder.
std::string ApplicationHelpFile();
void ShowHelpContents(QWidget* Window);
void ShowHelpIndex(QWidget* Window);
// The topic of the focused control of the window (the window's own when the focus is
// elsewhere).
void ShowHelpTopic(QWidget* Window);
// Sets the window's help context and makes F1 in any of its controls show the topic;
// the key is consumed.
void InstallHelpKey(QWidget* Window, int HelpContext);
