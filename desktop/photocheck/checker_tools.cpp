/*
 * Provides the icon, version, identifier and list helpers shared by the photo checker. Version
 * texts are worked out on first use and then kept, while identifiers draw on one process-wide last
 * value that rises with each one handed out. The lists route indexed access through a growth step,
 * and the owning list builds on that to create items on demand and free them through virtual
 * hooks.
 */
#include "desktop/photocheck/checker_tools.h"

#include <QFontInfo>
#include <QPixmap>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/system/zu_messages.h"
#include "platform/win/process/process.h"

void AssignSystemIcon(int Kind, QPixmap* Picture) {
    if (!Picture) return;
    // A kind of 130 becomes 2; a negative remainder is turned away by the next line.
    const int kind = Kind % 128;
    if (kind < 0 || kind > 3) return;
    SetStandardIcon(static_cast<platform::ui::MessageType>(kind), *Picture);
}

int CharCellWidth(const QFont& Font) {
    return QFontInfo(Font).pixelSize() / 2;
}

namespace {

struct VersionTexts {
    std::string program;
    std::string version;
    std::string text;
};

const VersionTexts& Versions() {
    static const VersionTexts texts = [] {
        VersionTexts t;
        t.program = GetExeDir() + "FenWin2.exe";
        if (!FileExistsEx(t.program)) t.program = platform::win::process::ExecutablePath();
        t.version = GetVersionInfoString(t.program, "ProductVersion");
        t.text = "Version " + t.version;
        return t;
    }();
    return texts;
}

// Being a function-local static, the value is ready even when an identifier is asked for during
// static initialisation, as gLoadId does.
std::int64_t& LastUniqueValue() {
    static std::int64_t last = -1;
    return last;
}

}  // namespace

const std::string& ProductVersionProgram() {
    return Versions().program;
}

const std::string& ProductVersion() {
    return Versions().version;
}

const std::string& ProductVersionText() {
    return Versions().text;
}

std::string UniqueIdAt(vcl::TDateTime DateTime) {
    return UniqueIdAt(DateTime, LastUniqueValue());
}

std::string UniqueIdAt(vcl::TDateTime DateTime, std::int64_t& last) {
    std::int64_t value = static_cast<std::int64_t>(DateTime * 86400000.0);
    // Covers a repeated millisecond and a clock set back. With last at -1 or above, it also keeps
    // the value from being negative before the unsigned conversion.
    if (value <= last) value = last + 1;
    last = value;
    static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string id(8, '0');
    std::uint64_t rest = static_cast<std::uint64_t>(value);
    // Digits are filled from the right and anything above the eighth is dropped, so the texts sort
    // like the values only within one span of 36^8 milliseconds.
    for (int i = 7; i >= 0; --i) {
        id[i] = kDigits[rest % 36];
        rest /= 36;
    }
    return id;
}

std::string NewUniqueId() {
    return UniqueIdAt(vcl::Now());
}

const std::string& LoadUniqueId() {
    static const std::string id = NewUniqueId();
    return id;
}

namespace {
// The load identifier is made when the library is loaded.
[[maybe_unused]] const std::string& gLoadId = LoadUniqueId();
}  // namespace

void TListEx::Grow(int Index) {
    if (AutoGrow && Index >= GetCount()) SetCount(Index + 1);
}

void* TListEx::Items(int Index) {
    Grow(Index);
    return Get(Index);
}

void TListEx::SetItems(int Index, void* Item) {
    Grow(Index);
    Put(Index, Item);
}

// During destruction the virtual call reaches TObjList::FreeItem, not an override. A derived class
// that needs its own FreeItem must call Clear in its own destructor.
TObjList::~TObjList() {
    Clear();
}

vcl::TObject* TObjList::ItemOrCreate(int Index) {
    vcl::TObject* item = Object(Index);
    if (!item) {
        item = CreateItem(Index);
        // When CreateItem returns null the slot stays empty, though the list may already have
        // grown to hold the index.
        if (item) SetObject(Index, item);
    }
    return item;
}

void TObjList::Clear() {
    // FreeItem also receives null for empty slots, so overrides must accept it.
    for (int i = GetCount() - 1; i >= 0; --i) FreeItem(i, static_cast<vcl::TObject*>(Get(i)));
    vcl::TList::Clear();
}

vcl::TObject* TObjList::CreateItem(int) {
    return nullptr;
}

void TObjList::FreeItem(int, vcl::TObject* Item) {
    delete Item;
}
