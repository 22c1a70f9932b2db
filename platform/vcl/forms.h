// The application, the screen and forms of the class library on Qt widgets.
//
// A TForm is a top-level QWidget with the class library's properties (border style,
// window state, position, stay on top, key preview, modal result) and events (create,
// show, hide, close, destroy, resize, key). ShowModal runs a real modal loop, or, while a
// ScriptedModalForms is installed, answers from the script, so that whole flows run
// headless; on the offscreen platform without a script a modal form answers Cancel, as
// if closed by its frame. Everything here is for the user-interface thread only; the
// application, the screen and the script exist once per process (libPlatformQt.so).
#pragma once

#include <QIcon>
#include <QMargins>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/controls.h"
#include "platform/vcl/messages.h"
#include "platform/win/process/window_titles.h"

namespace platform::vcl {

using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrAll = 8;

enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
// poOwnerFormCenter: over the form's parent window, else the active window, else the main
// form, else the screen (a common dialog's place over its owner).
enum class TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum class TFormStyle { fsNormal, fsStayOnTop };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

class TForm;

using TFormEvent = std::function<void(TForm* Sender)>;
using TKeyEvent = std::function<void(QWidget* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(QWidget* Sender, char& Key)>;

class TForm : public QWidget, public TMessageReceiver {
public:
    // A top-level window; Owner (when given) is the window it belongs to.
    explicit TForm(QWidget* Owner = nullptr);
    ~TForm() override;

    // The component name (the Qt object name): registry keys and scripts use it.
    std::string Name() const;
    void SetName(const std::string& Value);
    std::string Caption() const;
    void SetCaption(const std::string& Value);

    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle Value);
    unsigned BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(unsigned Value);
    bool IsSizeable() const;
    TWindowState WindowState() const;
    void SetWindowState(TWindowState Value);
    TPosition Position = TPosition::poDesigned;
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle Value);
    bool KeyPreview = false;
    int PixelsPerInch() const { return 96; }

    // The bounds (the menu bar included; the window system's own frame is not counted)
    // and the client size.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetBounds(int Left, int Top, int Width, int Height);
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientWidth(int Value);
    void SetClientHeight(int Value);
    void SetClientSize(int Width, int Height);
    // A menu bar over the client area; part of the frame, as on Windows.
    void SetMenuBar(QWidget* Bar);
    // A frame of that many pixels that the form draws around its client area itself
    // (a borderless window with a sizing frame); part of the bounds, not of the client.
    void SetFrameWidth(int Pixels);
    int FrameWidth() const { return frameWidth_; }
    QWidget* MenuBar() const { return menuBar_; }

    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult Value);
    bool IsModal() const { return modal_; }
    // Shows the form modally; the modal result (mrCancel when closed by the frame).
    virtual TModalResult ShowModal();
    void Show();
    // Shows the form (restored when minimised), raised over the other windows and made
    // the active one; a window that the window system has yet to map is activated once
    // it is mapped.
    void BringToFront();
    // The window this one belongs to, which the window manager keeps it above: for a
    // dialog or a tool window without a parent, before it is shown (a plain window
    // belongs to none). False when the owner has no window yet.
    bool SetOwnerWindow(QWidget* Owner);
    void Hide();
    // OnCloseQuery, then OnClose; hides (or releases, for caFree) the form. The main form
    // ends the program instead (unless OnClose answered caNone).
    void Close();
    // Deletes the form after the current event.
    void Release();

    QWidget* ActiveControl() const;
    void SetActiveControl(QWidget* Control);

    void WndProc(TMessage& Message) override;

    // Applies the text of a scripted modal answer before the answer's button is pressed
    // (the folder of a folder dialog, the text of a prompt). The base ignores it.
    virtual void ApplyScriptedText(const std::string& Text);

    TFormEvent OnCreate, OnShow, OnHide, OnDestroy, OnResize, OnActivate;
    std::function<void(TForm* Sender, TCloseAction& Action)> OnClose;
    std::function<void(TForm* Sender, bool& CanClose)> OnCloseQuery;
    // With KeyPreview the form sees the keys of its controls first.
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

protected:
    // Derived forms call this at the end of their constructor: fires OnCreate. Base
    // forms override it for what their creation does once the pages and controls exist.
    virtual void DoCreate();
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    // Enter presses the default button, Escape the cancel button, when the control with
    // the focus leaves the key to the form.
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void UpdateWindowFlags();
    // The window this one opens over and belongs to: its parent's window, else the active
    // window, else the main form; null when that is this form or hidden.
    QWidget* OwnerWindow() const;
    // While modal: a dialog of the window it belongs to (the active window, else the main
    // form), so that the window manager keeps it above that window. True when it was made
    // one here.
    bool BelongToOwner();
    void LayoutMenuBar();
    bool CloseQuery();
    TModalResult RunScripted();
    TModalResult RunLoop();
    friend class TApplication;

    TBorderStyle borderStyle_ = TBorderStyle::bsSizeable;
    unsigned borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    TFormStyle formStyle_ = TFormStyle::fsNormal;
    TModalResult modalResult_ = mrNone;
    bool modal_ = false;
    bool closing_ = false;
    QWidget* menuBar_ = nullptr;
    int frameWidth_ = 0;
    std::function<void()> quitLoop_;
};

// The frame that the window manager draws around the top-level window: none before the
// window is first shown, or without a window manager. A window's move() places the
// frame's corner, its geometry is the part inside the frame.
QMargins WindowFrameMargins(const QWidget& Window);

// A hint window: a small stay-on-top window showing the hint of the control under the
// mouse. The application shows hints with the window of its hint window class.
class THintWindow : public QWidget {
public:
    THintWindow();
    // Shows the hint over the rectangle (screen coordinates).
    virtual void ActivateHint(const QRect& Rect, const std::string& Hint);
    void ReleaseHandle() { hide(); }
    // The rectangle that the hint needs, at the screen origin.
    QRect CalcHintRect(int MaxWidth, const std::string& Hint) const;
    const std::string& HintText() const { return hint_; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    std::string hint_;
};

using THintWindowClass = std::function<THintWindow*()>;

class TApplication {
public:
    TApplication();
    ~TApplication();

    void ProcessMessages();
    // The program's title: the caption of its message boxes. Windows keep their own
    // captions; the title is not appended to them. As the application's own window, the
    // title is listed among the top-level window titles that other programs read, and so
    // is the caption of each form while it shows as a window of its own.
    std::string Title() const;
    void SetTitle(const std::string& Value);
    // Ends the message loop after the current event with exit code 0, as closing the
    // main form does.
    void Terminate();
    bool Terminated() const { return terminated_; }
    QIcon Icon() const;
    void SetIcon(const QIcon& Value);
    // Milliseconds before a hint shows.
    int HintPause = 500;
    // Installs the class of the hint window; the current one is replaced.
    void SetHintWindowClass(THintWindowClass Class);
    bool HasHintWindowClass() const { return static_cast<bool>(hintClass_); }
    // The hint window of the installed class (made on first use); null without a class.
    THintWindow* HintWindow();
    // Shows the hint of the control as the mouse at the screen point asks for it: the
    // rectangle below the mouse, through the hint window class when one is installed.
    // True when a hint was shown.
    bool ShowHintFor(QWidget* Control, const QPoint& GlobalPos);
    void CancelHint();

    // The main form: closing it ends the program (Terminate) whatever its close action
    // says, once its close query allowed it.
    TForm* MainForm = nullptr;

private:
    std::string title_;
    bool terminated_ = false;
    class Filter;
    std::unique_ptr<Filter> filter_;
    THintWindowClass hintClass_;
    std::unique_ptr<THintWindow> hintWindow_;
    std::unique_ptr<platform::win::process::ListedWindowTitle> listedTitle_;
};

// The process's application object; made on first use.
TApplication* Application();

class TMonitor {
public:
    int MonitorNum = 0;
    bool Primary = false;
    TRect BoundsRect;
    TRect WorkareaRect;
    int Left() const { return BoundsRect.Left; }
    int Top() const { return BoundsRect.Top; }
    int Width() const { return BoundsRect.Width(); }
    int Height() const { return BoundsRect.Height(); }
};

class TScreen {
public:
    int MonitorCount() const;
    TMonitor Monitors(int Index) const;
    TMonitor PrimaryMonitor() const;
    // The monitor that holds most of the rectangle, else the nearest one.
    TMonitor MonitorFromRect(const TRect& Rect) const;
    TMonitor MonitorFromWindow(const QWidget* Window) const;
    TRect WorkAreaRect() const;
    int Width() const;
    int Height() const;
    int PixelsPerInch() const { return 96; }

    // The screen's cursor: crDefault, or crHourGlass over the whole program.
    int Cursor() const { return cursor_; }
    void SetCursor(int Value);

    // The top-level forms, newest last.
    std::vector<TForm*> Forms() const;
    TForm* ActiveForm() const;
    QWidget* ActiveControl() const;

    // A fixed set of monitor bounds in place of the display's (work area = bounds), for
    // tests of placement across monitors; an empty list gives the display's back.
    void SetMonitorLayout(std::vector<TRect> Bounds);

private:
    std::vector<TRect> layout_;
    int cursor_ = 0;
};

inline constexpr int crDefault = 0;
inline constexpr int crHourGlass = -11;

TScreen* Screen();

// For tests of the modal loop itself: with true, ShowModal runs its event loop on the
// offscreen platform too (when no script is installed), so that a test can end it from
// a timer as a user would.
void SetModalLoopOffscreen(bool Value);

// For tests: answers modal forms from a queue and records every form shown modally.
// An answer is taken by the next modal form (or by the next form of that name): its
// text goes to the form's ApplyScriptedText, Before runs on it, and then the form's
// visible, enabled button whose modal result is the answer's is clicked (without such a
// button the answer is the modal result). When the form stays open (the click was
// refused) the next answer is taken; with no answer left the form closes with Cancel.
class ScriptedModalForms {
public:
    struct Answer {
        std::string formName;  // empty: any form
        TModalResult result = mrOk;
        std::string text{};
        std::function<void(TForm&)> before{};
    };
    struct Shown {
        std::string name;
        std::string caption;
        TModalResult result = mrNone;
    };

    ScriptedModalForms();
    ~ScriptedModalForms();
    ScriptedModalForms(const ScriptedModalForms&) = delete;
    ScriptedModalForms& operator=(const ScriptedModalForms&) = delete;

    void Add(TModalResult Result, std::string Text = {});
    void Add(Answer A);
    std::vector<Shown> ShownForms() const { return shown_; }
    int Pending() const { return static_cast<int>(answers_.size()); }

    // The installed script, null when none.
    static ScriptedModalForms* Current();
    bool Take(const std::string& FormName, Answer& Out);
    void Record(Shown S) { shown_.push_back(std::move(S)); }

private:
    std::deque<Answer> answers_;
    std::vector<Shown> shown_;
    ScriptedModalForms* previous_;
};

}  // namespace platform::vcl
