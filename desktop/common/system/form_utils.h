// FormUtils: the wait cursor, the program's windows around a modal step, keeping a
// minimised program closed while a started program runs, and letting stay-on-top
// windows give way to a new window. Forms are the program's top-level Qt widgets.
//
// All of its state is per process, kept once in libDesktopCommon.so (or, for the wait
// cursor and the cursor numbers, in the platform libraries), whichever programs and
// libraries of the system call it: the wait-cursor depth, the custom cursor numbers, the
// main form, the stack of disabled forms, and the TApplicationEx and TStayOnTopForms
// instances.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "desktop/common/base/ext_list.h"
#include "platform/win/resources/modules.h"

// Nested: the first begin shows the hourglass, the end that brings the depth from 1 to 0
// restores the default cursor (through the message sink's wait cursor, which the Qt half
// shows as the application's override cursor).
void BeginWaitCursor();
void EndWaitCursor();

// Registers the module's cursor resource (a name, or an id through MakeIntResource) in
// the screen's cursor table (platform/qt/screen_cursors.h) under the next custom cursor
// number, the first being 256, and returns that number. The table hands out the numbers,
// so the cursors of two modules in one process never share one. 0, the default cursor,
// when the module has no such cursor or its bytes do not decode; no number is used up
// then.
int LoadCustomCursorFrom(platform::win::resources::ModuleHandle Module, const char* CursorName);
// LoadCustomCursorFrom the program: the program or library whose code calls it.
static inline int LoadCustomCursor(const char* CursorName) {
    return LoadCustomCursorFrom(platform::win::resources::CallingModule(), CursorName);
}

// Handles the program's pending events (the message pump of a waiting loop); nothing
// without a QApplication.
void ProcessMessages();

// The program's main form, VCL's Application->MainForm; null until one is set. One per
// process.
void SetMainForm(QWidget* Form);
QWidget* GetMainForm();

// Places the buttons side by side at the panel's right edge, in the given order, each
// keeping its size and its top, 8 pixels apart and 8 pixels from the edge.
void AlignButtonsRight(QWidget* Panel, const std::vector<QWidget*>& Buttons);

// True when the form is not null and still one of the program's top-level windows.
bool IsFormAlive(const QWidget* Form);

// false: disables every visible, enabled top-level form and remembers them; true:
// re-enables the forms of the last such call that are still alive (nothing when there
// was none).
void DisableOtherForms(bool Restore);

class TApplicationEx {
public:
    TApplicationEx();
    ~TApplicationEx();
    // When not in force: minimises the program's windows and, until RestoreAndUnhook,
    // refuses to close or restore them.
    void MinimizeAndHook();
    // When in force: lifts the refusal, restores the windows and brings them to the front.
    void RestoreAndUnhook();
    bool IsHooked() const { return hooked_ != nullptr; }

private:
    class Hook;
    std::unique_ptr<Hook> hooked_;
    std::vector<QPointer<QWidget>> minimised_;
};
TApplicationEx& GetApplicationEx();

// The program's top-level windows as the give-way sees them. The default serves the Qt
// program; tests hand in their own.
class TTopLevelWindows {
public:
    virtual ~TTopLevelWindows() = default;
    virtual bool ApplicationExists() const = 0;
    // The program's visible top-level windows in z-order, the topmost first.
    virtual std::vector<QWidget*> WindowsInZOrder() const = 0;
    virtual bool IsStayOnTop(QWidget* Window) const = 0;
    // Takes the stay-on-top state away and keeps the window above the program's others,
    // without activating it, or gives it back.
    virtual void SetStayOnTop(QWidget* Window, bool StayOnTop) = 0;
};
// The Qt program's windows: the stay-on-top ones above the others (as every window
// system stacks them), each group in the order Qt lists them.
TTopLevelWindows& QtTopLevelWindows();

// The windows of one give-way level.
class TTopMostItem : public vcl::TPersistent {
public:
    std::vector<QPointer<QWidget>> Windows;
};

class TTopMostList : public TExtList {
public:
    TTopMostItem* GetTopMost(int Index) { return static_cast<TTopMostItem*>(GetItem(Index)); }
    vcl::TPersistent* CreateItem(int Index) override;
};

class TStayOnTopForms {
public:
    explicit TStayOnTopForms(TTopLevelWindows& Windows = QtTopLevelWindows()) : windows_(Windows) {}

    // Walks the program's windows from the top: each stay-on-top one joins the current
    // level and gives way (the main form only when IncludeMainForm); the first window
    // that does not join ends the walk. Then the level rises by 1.
    void NormalizeTopMosts(bool IncludeMainForm);
    // Lowers the level by 1 and makes its windows stay on top again, the last joined
    // first; nothing at level 0.
    void RestoreTopMosts();

    TTopMostList Levels;
    int Level = 0;

private:
    TTopLevelWindows& windows_;
};
TStayOnTopForms& GetStayOnTopForms();
