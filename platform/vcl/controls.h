// What every control of the form layer shares: alignment and anchors inside its parent,
// virtual key codes and shift states, the text of a widget as CP932, and the form a
// control sits on. Controls are plain Qt widgets; these helpers give them the class
// library's layout rules without a Qt layout.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

class QKeyEvent;

namespace platform::vcl {

class TForm;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;

// Aligned children fill their parent's contents rectangle in the order top, bottom, left,
// right, client (each group in creation order), whenever the parent is resized or one of
// them is shown, hidden or resized. alNone gives the child back its free placement.
void SetAlign(QWidget* Control, TAlign Align);
TAlign GetAlign(const QWidget* Control);
// A child anchored right (or bottom) keeps its distance to that edge of the parent; one
// anchored on both sides stretches. The distances are those at the time of the call,
// and follow the child when it is moved.
void SetAnchors(QWidget* Control, TAnchors Anchors);
// Lays the aligned and anchored children of the parent out now.
void Realign(QWidget* Parent);

// Left, top, width, height in the parent's client coordinates.
void SetBounds(QWidget* Control, int Left, int Top, int Width, int Height);

using WORD = std::uint16_t;
using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;

inline constexpr WORD VK_BACK = 0x08;
inline constexpr WORD VK_TAB = 0x09;
inline constexpr WORD VK_RETURN = 0x0D;
inline constexpr WORD VK_ESCAPE = 0x1B;
inline constexpr WORD VK_SPACE = 0x20;
inline constexpr WORD VK_PRIOR = 0x21;
inline constexpr WORD VK_NEXT = 0x22;
inline constexpr WORD VK_END = 0x23;
inline constexpr WORD VK_HOME = 0x24;
inline constexpr WORD VK_LEFT = 0x25;
inline constexpr WORD VK_UP = 0x26;
inline constexpr WORD VK_RIGHT = 0x27;
inline constexpr WORD VK_DOWN = 0x28;
inline constexpr WORD VK_DELETE = 0x2E;
inline constexpr WORD VK_F1 = 0x70;
inline constexpr WORD VK_F5 = 0x74;

// The virtual key of a key event (0 for keys the desktop programs never ask for).
WORD VirtualKeyOf(const QKeyEvent* Event);
TShiftState ShiftStateOf(const QKeyEvent* Event);
// The character of a key press as the class library hands it to OnKeyPress: carriage
// return, tab, backspace and ASCII as themselves, the first CP932 byte of any other
// character; 0 for a key that types nothing.
char KeyCharOf(const QKeyEvent* Event);

// Runs KeyDown (with the virtual key) and, for a key that types a character, KeyPress,
// as the class library calls them; true when either set its key to 0, so that the
// control must not see the event. Events of keys with no virtual key pass untouched.
template <class KeyDownFn, class KeyPressFn>
bool FilterKeyEvent(QKeyEvent* Event, KeyDownFn&& KeyDown, KeyPressFn&& KeyPress);
bool FilterKeyEventImpl(QKeyEvent* Event, void* Context, void (*KeyDown)(void*, WORD&, TShiftState),
                        void (*KeyPress)(void*, char&));

template <class KeyDownFn, class KeyPressFn>
bool FilterKeyEvent(QKeyEvent* Event, KeyDownFn&& KeyDown, KeyPressFn&& KeyPress) {
    struct Ctx {
        KeyDownFn& down;
        KeyPressFn& press;
    } ctx{KeyDown, KeyPress};
    return FilterKeyEventImpl(
        Event, &ctx, [](void* c, WORD& k, TShiftState s) { static_cast<Ctx*>(c)->down(k, s); },
        [](void* c, char& k) { static_cast<Ctx*>(c)->press(k); });
}

// The descendants of the parent that are of the class, in creation order, depth first.
// (Qt's findChildren cannot tell classes apart that declare no meta-object of their own,
// as the form layer's classes do not.)
template <class T>
std::vector<T*> ChildrenOf(const QWidget* Parent) {
    std::vector<T*> found;
    for (QWidget* w : Parent->findChildren<QWidget*>())
        if (auto* t = dynamic_cast<T*>(w)) found.push_back(t);
    return found;
}

// The form the control sits on (its window, when that is a TForm); null for none.
TForm* GetParentForm(const QWidget* Control);

// Width of a CP932 text in the widget's font, in pixels.
int TextWidth(const QWidget* Control, const std::string& Text);
int TextWidth(const QFont& Font, const std::string& Text);

// True when the control can take the focus now: it and every parent are visible and
// enabled, and it accepts focus.
bool CanFocus(const QWidget* Control);

}  // namespace platform::vcl

namespace vcl = platform::vcl;
