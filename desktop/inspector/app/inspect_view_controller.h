// TInspectViewController: the one controller of the document inspection windows. It
// opens one window per document (an open one is brought to the front instead), keeps
// the windows' commands in step with their number, keeps the state a window gives a
// document it opens (settings section "InspectView", "ExecInspectState") and closes all
// windows at once. TfrmSelectForm picks one of the other open windows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QMargins>
#include <QRect>

#include "platform/vcl/forms.h"

class QListWidget;
class QPushButton;
class TPovDocument;
class TfrmInspectDocumentView;

struct TInspectViewProperties {
    // The state a window gives a "－" document whose files are all present: 1 "検査済"
    // or 0 "－".
    std::uint8_t ExecInspectState = 1;
};

// The open windows in the order they were opened; not owned (each window is released
// when it closes).
using TInspectViewList = std::vector<TfrmInspectDocumentView*>;

using TDocumentShownHandler = std::function<void(QObject* Sender, TPovDocument* Document)>;

// The part of the main window that a new inspection window covers (global coordinates:
// below the menu and the tool bar, above the status bar), and the thickness of a
// window's frame there.
struct TInspectWorkArea {
    QRect Area;
    QMargins Frame;
};

// The client rectangle a new inspection window opens at, Open windows being open: its
// frame over the work area (each further window a step lower and to the right), at least
// the window's minimum client size, inside the screen's available area. Without a work
// area, three quarters of the screen, centred.
QRect InspectWindowPlacement(const TInspectWorkArea& Work, const QRect& Screen, int Open);

class TInspectViewController {
public:
    // Reads "ExecInspectState" (default 1).
    TInspectViewController();
    // Writes it back; the windows still open are closed first.
    ~TInspectViewController();

    void ShowDocument(TPovDocument* Document);
    void WindowClosed(TfrmInspectDocumentView* Window);
    // Closes every window, the last first.
    void CloseAll();
    int Count() const { return static_cast<int>(windows_.size()); }
    TfrmInspectDocumentView* GetWindow(int Index) const { return windows_.at(Index); }
    // The window that shows the document; null when none does.
    TfrmInspectDocumentView* FindWindow(const TPovDocument* Document) const;
    void SetDocumentShownHandler(TDocumentShownHandler Handler);
    void RefreshPreviews();
    TInspectViewProperties& Properties() { return properties_; }
    // Where new windows open; set by the main window while it exists.
    std::function<TInspectWorkArea()> OnGetWorkArea;

private:
    void NotifyAll();

    TInspectViewList windows_;
    TInspectViewProperties properties_;
    TDocumentShownHandler shownHandler_;
};

// Made on first use.
TInspectViewController& GetInspectViewController();
// Frees it (program end; tests start afresh).
void FreeInspectViewController();

// "書類検査画面選択": the open inspection windows except the caller, under the names of
// their documents; "OK" only while an entry is selected.
class TfrmSelectForm : public platform::vcl::TForm {
public:
    TfrmSelectForm(QWidget* Owner, TfrmInspectDocumentView* Caller, const std::string& Title);
    TfrmInspectDocumentView* Selected() const;

    QListWidget* lbxForms = nullptr;
    QPushButton* btnOk = nullptr;

private:
    std::vector<TfrmInspectDocumentView*> windows_;
};

// The chosen window, or null when the dialog was cancelled.
TfrmInspectDocumentView* SelectInspectWindow(TfrmInspectDocumentView* Caller);
TfrmInspectDocumentView* SelectInspectWindowToShow(TfrmInspectDocumentView* Caller);
