// The inspection program's program block: the application with its title and Japanese
// texts, the title window while it starts, then the main window on the deliverable named
// by the first command-line argument, and the message loop until the main window closes.
#pragma once

#include <functional>

class TfrmMain;

// Runs the program; the exit code of the message loop (0 when the main window closed).
// Started, when given, is called with the main window once it is shown, before the loop
// runs (a driver of the whole program hooks in there).
int RunVettore(int argc, char** argv, const std::function<void(TfrmMain&)>& Started = {});
