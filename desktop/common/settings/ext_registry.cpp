/*
 * Keeps the programs' settings in the current user's registry hive, under one root key. The value
 * methods build their key path anew on each call, so a change of section or of UseAppName takes
 * effect with the next read or write. The application name is fixed when a store is created: the
 * process-wide override if there is one, else the program's file name. Window positions have a key
 * of their own, made from the application name and the form's objectName, and a flag in the store
 * lets them be loaded once.
 */
#include "desktop/common/settings/ext_registry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/files/path.h"
#include "platform/qt/qt_text.h"
#include "platform/win/process/process.h"
#include "platform/win/registry/registry.h"

namespace registry = platform::win::registry;

namespace {

constexpr auto kHive = registry::Hive::CurrentUser;
// Plain text, not a std::string: the store is used by objects that live as long as
// the program, before and after the static strings of this file.
constexpr char kRoot[] = "Software\\Corlatt";

// Built on first use, so a store created while other files' static objects are still being set up
// finds a ready string.
std::string& AppNameOverride() {
    static std::string name;
    return name;
}

// The program's file name up to its first ".".
std::string ProgramName() {
    const platform::files::PathParts parts =
        platform::files::SplitPath(platform::win::process::ExecutablePath());
    // Name and extension are joined again because the cut is at the first dot, not the last:
    // "tool.v2.exe" gives "tool". Without a dot, find returns npos and the whole name stays.
    const std::string name = parts.name + parts.extension;
    return name.substr(0, name.find('.'));
}

// A fixed-size Qt widget has equal minimum and maximum sizes; a difference in one direction is
// enough to count as resizable.
bool IsResizable(const QWidget* form) {
    return form->minimumSize() != form->maximumSize();
}

// Qt can hold both states at once; minimised is tested first and wins.
int WindowStateOf(const QWidget* form) {
    if (form->isMinimized()) return 1;
    if (form->isMaximized()) return 2;
    return 0;
}

// Clears both flags before setting one, and leaves other states such as full screen alone. Any
// number but 1 and 2 therefore means normal.
void SetWindowState(QWidget* form, int state) {
    Qt::WindowStates states = form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == 1) states |= Qt::WindowMinimized;
    if (state == 2) states |= Qt::WindowMaximized;
    form->setWindowState(states);
}

// A window-position value; nothing when it is missing or of another type.
std::optional<int> ReadPosValue(const std::string& key, const char* name) {
    try {
        return registry::ReadInteger(kHive, key, name);
    } catch (const registry::RegistryError&) {
        return std::nullopt;
    }
}

}  // namespace

const char* RegistryRootKey() {
    return kRoot;
}

std::string ProgramBaseName() {
    return ProgramName();
}

void SetRegAppName(const std::string& Name) {
    AppNameOverride() = Name;
}
std::string GetRegAppName() {
    return AppNameOverride();
}
bool HasRegAppName() {
    return !AppNameOverride().empty();
}

TExtRegistry::TExtRegistry(vcl::TComponent* AOwner) : vcl::TComponent(AOwner) {
    // The owner's Name is read once, here; renaming the owner later does not move the store to
    // another section.
    SetSection(AOwner ? AOwner->Name : std::string());
    appName_ = HasRegAppName() ? GetRegAppName() : ProgramName();
}

void TExtRegistry::SetSection(const std::string& Value) {
    section_ = Value.empty() ? kNoSection : Value;
}

// With application "Vettore" and section "frmMain" this gives "Software\Corlatt\Vettore\frmMain";
// with UseAppName off, "Software\Corlatt\frmMain".
std::string TExtRegistry::GetKeyPath() const {
    std::string key(kRoot);
    if (UseAppName) key += "\\" + appName_;
    if (section_ != kNoSection) key += "\\" + section_;
    return key;
}

std::string TExtRegistry::ReadString(const std::string& Name, const std::string& Default) {
    return registry::ReadString(kHive, GetKeyPath(), Name).value_or(Default);
}

int TExtRegistry::ReadInteger(const std::string& Name, int Default) {
    return registry::ReadInteger(kHive, GetKeyPath(), Name).value_or(Default);
}

bool TExtRegistry::ReadBool(const std::string& Name, bool Default) {
    const std::optional<std::int32_t> value = registry::ReadInteger(kHive, GetKeyPath(), Name);
    return value ? *value != 0 : Default;
}

double TExtRegistry::ReadFloat(const std::string& Name, double Default) {
    const std::optional<std::string> bytes = registry::ReadBinary(kHive, GetKeyPath(), Name);
    if (!bytes) return Default;
    // Checked before the copy, which would otherwise read beyond the end of a shorter value.
    if (bytes->size() != sizeof(double))
        throw registry::RegistryError("Invalid data type for '" + Name + "'");
    double value;
    std::memcpy(&value, bytes->data(), sizeof value);
    return value;
}

void TExtRegistry::WriteString(const std::string& Name, const std::string& Value) {
    registry::WriteString(kHive, GetKeyPath(), Name, Value);
}

void TExtRegistry::WriteInteger(const std::string& Name, int Value) {
    registry::WriteInteger(kHive, GetKeyPath(), Name, Value);
}

void TExtRegistry::WriteBool(const std::string& Name, bool Value) {
    WriteInteger(Name, Value ? 1 : 0);
}

void TExtRegistry::WriteFloat(const std::string& Name, double Value) {
    char bytes[sizeof(double)];
    // Copies the bytes in the machine's own order, which is low byte first on little-endian
    // processors; ReadFloat relies on the same order.
    std::memcpy(bytes, &Value, sizeof bytes);
    registry::WriteBinary(kHive, GetKeyPath(), Name, std::string_view(bytes, sizeof bytes));
}

std::string TExtRegistry::ReadBinary(const std::string& Name, int Length) {
    std::string bytes = registry::ReadBinary(kHive, GetKeyPath(), Name).value_or(std::string());
    // Must come before the cast, where a negative number would turn into a huge size and let the
    // whole value through.
    if (Length < 0) Length = 0;
    if (bytes.size() > static_cast<size_t>(Length)) bytes.resize(Length);
    return bytes;
}

void TExtRegistry::WriteBinary(const std::string& Name, const std::string& Text, int Length) {
    // The text "abc" is stored whole for Length 8, as "ab" for Length 2 and as an empty value for
    // Length -1.
    const size_t size = Length < 0 ? 0 : std::min(Text.size(), static_cast<size_t>(Length));
    registry::WriteBinary(kHive, GetKeyPath(), Name, std::string_view(Text.data(), size));
}

std::string TExtRegistry::WindowPosKey(const QWidget* Form) const {
    // Forms with the same objectName in one application share this key, so the names need to
    // differ.
    return std::string(kRoot) + "\\" + appName_ + "\\" +
           platform::qt::FromQString(Form->objectName()) + "\\WinPos";
}

bool TExtRegistry::LoadWindowPos(QWidget* Form) {
    if (positionsLoaded_) return true;
    // Set before the key is looked for: when nothing is saved, this call gives false but the next
    // one gives true, so LoadWindowPosOrCenter centres a form once and then leaves it where the
    // user put it.
    positionsLoaded_ = true;
    const std::string key = WindowPosKey(Form);
    if (!registry::KeyExists(kHive, key)) return false;

    // Makes the form normal first, so that the move and resize below set its normal bounds.
    SetWindowState(Form, 0);
    const std::optional<int> top = ReadPosValue(key, "Top");
    const std::optional<int> left = ReadPosValue(key, "Left");
    // A fixed-size form keeps these current sizes, so the test below passes without any saved
    // size.
    std::optional<int> width = Form->width();
    std::optional<int> height = Form->height();
    if (IsResizable(Form)) {
        width = ReadPosValue(key, "Width");
        height = ReadPosValue(key, "Height");
    }
    // All four values or none: a partly saved position never moves the form. The state comes last,
    // so that a maximised form has its restored bounds to return to.
    if (top && left && width && height) {
        Form->move(*left, *top);
        Form->resize(*width, *height);
        if (const std::optional<int> state = ReadPosValue(key, "WindowState")) {
            SetWindowState(Form, *state);
            return true;
        }
    }
    // Something was missing: the window state alone, if that can be had.
    if (const std::optional<int> state = ReadPosValue(key, "WindowState")) {
        SetWindowState(Form, *state);
    } else {
        // Without a state the load does not count as done, and the next call tries again, even if
        // the bounds were applied above.
        positionsLoaded_ = false;
    }
    return false;
}

bool TExtRegistry::LoadWindowPosOrCenter(QWidget* Form) {
    // False also covers a form that got only its window state back, so that one is centred too.
    if (LoadWindowPos(Form)) return true;
    CenterFormOnScreen(Form);
    return false;
}

void TExtRegistry::SaveWindowPos(QWidget* Form) {
    const std::string key = WindowPosKey(Form);
    const int state = WindowStateOf(Form);
    registry::WriteInteger(kHive, key, "WindowState", state);
    if (state != 0) return;
    // x() and y() give the corner of the frame, as move() expects it; width() and height() leave
    // the frame out, as resize() does.
    registry::WriteInteger(kHive, key, "Top", Form->y());
    registry::WriteInteger(kHive, key, "Left", Form->x());
    if (IsResizable(Form)) {
        registry::WriteInteger(kHive, key, "Width", Form->width());
        registry::WriteInteger(kHive, key, "Height", Form->height());
    }
}

void CenterFormOnScreen(QWidget* Form) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // A form its layout sizes has its size only once shown: take it now.
    if (!Form->isVisible() && !Form->testAttribute(Qt::WA_Resized)) Form->adjustSize();
    // Within the part of the screen that a desktop's panels leave free, so that the
    // title bar stays where it can be taken.
    const QRect area = screen->availableGeometry();
    const QRect frame = Form->frameGeometry();
    // In an area 1000 wide that starts at 50, a frame of 400 goes to 50 + 300 = 350. A frame of
    // 1200 would give -100, which max raises to 0, so its left edge stays at 50.
    Form->move(area.left() + std::max(0, (area.width() - frame.width()) / 2),
               area.top() + std::max(0, (area.height() - frame.height()) / 2));
}

std::string ReadBrandValue(const std::string& Name) {
    // Reads the root key itself, with no application or section. Unlike TExtRegistry::ReadString,
    // a value of another type gives empty text here and raises nothing.
    try {
        return registry::ReadString(kHive, kRoot, Name).value_or(std::string());
    } catch (const registry::RegistryError&) {
        return {};
    }
}
