// Small tools of the photo checker: the system icon of a message kind, the width of a
// character of the forms' grids, the product
// version written into its exports, time-based unique identifiers and an object list
// that owns its items and can make them on demand.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vcl/rtl/date_time.h"
#include "platform/vcl/rtl/list.h"
#include "platform/vcl/rtl/object.h"

class QFont;
class QPixmap;

// The width of one character of the forms' column widths: a half-width character of the
// font, half its pixel height (a full-width character is two), so that a column given in
// characters holds as many full-width texts as it was laid out for, whatever the widths
// of the font's digits.
int CharCellWidth(const QFont& Font);

// Loads the system icon of the kind (taken modulo 128: 0 warning, 1 error,
// 2 information, 3 confirmation) into the picture; nothing for a null picture or any
// other kind.
void AssignSystemIcon(int Kind, QPixmap* Picture);

// The photo-management program whose version the checker reports: "FenWin2.exe" beside
// the host program, else the host program itself. Its "ProductVersion", and "Version "
// followed by it. Taken once per process.
const std::string& ProductVersionProgram();
const std::string& ProductVersion();
const std::string& ProductVersionText();

// 8 base-36 digits of the date-time in milliseconds (the lowest 8 digits); each value
// lies above the last one handed out in the process, so identifiers asked within one
// millisecond still differ.
std::string UniqueIdAt(vcl::TDateTime DateTime);
// The same on a last value of the caller's own (-1 before the first identifier).
std::string UniqueIdAt(vcl::TDateTime DateTime, std::int64_t& Last);
std::string NewUniqueId();
// The identifier made when the checker was loaded.
const std::string& LoadUniqueId();

// A pointer list that can grow on access: with AutoGrow on, reading or writing an index
// at or past the count first extends the count to index + 1 (new slots empty).
class TListEx : public vcl::TList {
public:
    void* Items(int Index);
    void SetItems(int Index, void* Item);

    bool AutoGrow = true;

private:
    void Grow(int Index);
};

// An object list that owns its items: empty slots are filled by CreateItem on request.
class TObjList : public TListEx {
public:
    ~TObjList() override;

    vcl::TObject* Object(int Index) { return static_cast<vcl::TObject*>(Items(Index)); }
    void SetObject(int Index, vcl::TObject* Item) { SetItems(Index, Item); }
    // The item at the index; an empty slot gets what CreateItem makes for it.
    vcl::TObject* ItemOrCreate(int Index);
    // FreeItem for every slot from the last to the first, empty ones too; then empty.
    void Clear();

    // None in the base.
    virtual vcl::TObject* CreateItem(int Index);
    // Frees the object in the base.
    virtual void FreeItem(int Index, vcl::TObject* Item);
};
