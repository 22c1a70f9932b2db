// CQoSyncUI: the callback interface that the caller of a long operation (a conversion, a
// load or save, a long geometry search) hands in: progress display, a cancel query, the
// parent window for dialogs and a line-oriented log. It is a plain polymorphic class
// with no data; hosts derive from it, and the base answers 0 (or null) and does nothing.
// Operations call it only through a non-null pointer.
#pragma once

class CWnd;

class CQoSyncUI {
public:
    CQoSyncUI() = default;
    // Copies copy nothing: the interface has no state.
    CQoSyncUI(const CQoSyncUI&) {}
    CQoSyncUI& operator=(const CQoSyncUI&) { return *this; }
    virtual ~CQoSyncUI() = default;

    // Non-zero when the user asked the running operation to stop.
    virtual int IsCancel() = 0;
    // Opens a progress display; title may be null; range is the position that stands for
    // completion (the kernel passes 100 and steps in percent).
    virtual int ShowProgress(const char* /*title*/, int /*range*/) { return 0; }
    virtual int HideProgress() { return 0; }
    // Sets the position, 0 to range.
    virtual int StepProgress(int /*pos*/) { return 0; }
    // The window that owns message boxes and dialogs.
    virtual CWnd* GetParentWindow() { return nullptr; }
    // Appends one line to the host's log; the kernel passes kind 0.
    virtual void OutputLog(int /*kind*/, const char* /*text*/) {}
};
