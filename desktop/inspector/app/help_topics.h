// The application help for every window of the program: the table of contents, the
// keyword index and the topic of the focused control's help context, and F1 as the key
// of that topic. A control's help context is its "HelpContext" property.
#pragma once

#include <cstdint>
#include <string>

class QWidget;

// The help context of the control or of its nearest parent that has one; 0 when none
// has.
int HelpContextOf(const QWidget* Control);
// The application's help file below the program data folder.
std::string ApplicationHelpFile();
// The table of contents, the index and a topic of the help file; when it cannot be shown
// (it is not installed, or no program opens it) an information box says why.
void ShowHelpContents(QWidget* Window);
void ShowHelpIndex(QWidget* Window);
// The topic of the focused control of the window (the window's own when the focus is
// elsewhere).
void ShowHelpTopic(QWidget* Window);
// What the information box says when the help command cannot show its page.
std::string HelpNotShownMessage(unsigned Command, std::uintptr_t Data);
// Sets the window's help context and makes F1 in any of its controls show the topic;
// the key is consumed.
void InstallHelpKey(QWidget* Window, int HelpContext);
