// Photo records from a photo database: the photo-table module of a host application
// supplies the tables and the folders of the photos and reference drawings; this unit
// locates a photo's rows, loads a photo record from them, resolves its reference
// drawings, normalises values on the way in and renames a photo or reference-drawing
// file on request (with the file-name dialog when the new name is taken or too long).
// Renames stay inside the module's folders. User-interface thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/photocheck/bitmap_list.h"
#include "desktop/photocheck/pct_info.h"

enum class TPhotoTable { PctLink, PctInfo, PctData, RefData };

// The field names the operations read. PctLink: "ID", "PctInfoID", "PctDataID".
// PctData and the reference data: "ID", "FileName". PctInfo: "ID" and PctInfoField.
inline constexpr const char* kRefListField = "RefIDList";
// The PctInfo field of a record field: "PctFNmID" for 10 (the PctData row),
// "RefFN1ID" to "RefFN3ID" for 11 to 13, the code + "ID" for the master-table fields 0
// to 9, the field's code for the others.
std::string PctInfoField(int Field);

class TPhotoRecord;

// What a host's photo-table module offers. Every table has a current row.
class TPhotoTableModule {
public:
    virtual ~TPhotoTableModule() = default;

    // Reads the table's rows again.
    virtual void Refresh(TPhotoTable Table) = 0;
    // Makes the row with the identifier current; false (the current row stays) when none.
    virtual bool Locate(TPhotoTable Table, int Id) = 0;
    // The current row's field: null, as text, as integer (0 when null), as date-time.
    virtual bool IsNull(TPhotoTable Table, const std::string& Field) = 0;
    virtual std::string Text(TPhotoTable Table, const std::string& Field) = 0;
    virtual int Integer(TPhotoTable Table, const std::string& Field) = 0;
    virtual double DateTime(TPhotoTable Table, const std::string& Field) = 0;
    // The "Name" of row Id of the master table of record field 0 to 9; empty when none.
    virtual std::string MasterName(int Field, int Id) = 0;
    // The rows in their order, for counting: the number, the current position, moving.
    virtual int RowCount(TPhotoTable Table) = 0;
    virtual int RowIndex(TPhotoTable Table) = 0;
    virtual void MoveTo(TPhotoTable Table, int Row) = 0;
    // The PctData identifiers of a file name (index "FileNameUL": the name part, no
    // letter case).
    virtual std::vector<int> PctDataIdsByName(const std::string& FileName) = 0;
    // Folders with a trailing separator.
    virtual std::string PhotoFolder() = 0;
    virtual std::string RefFolder() = 0;
    virtual std::string UnassignedFolder() = 0;
    // The module's two records: the current one and the second one.
    virtual TPhotoRecord& Record(bool Second) = 0;
};

// One file of a photo record: the photo itself (position 0) or one of its reference
// drawings (position 1, 2, ...).
class TPctRefItem {
public:
    TPctRefItem(TPhotoRecord& ARecord, int APosition) : Record(ARecord), Position(APosition) {}

    // Field 10 for the photo, line Position - 1 of list 40 for a reference.
    std::string FileName() const;
    // Stores the name when it differs, marks field 10 (40) changed, empties the thumbnail.
    void SetFileName(const std::string& Name);
    // Nothing for the current non-zero identifier; else takes it, forgets the cached
    // name and takes the file name of that data row.
    void SetID(int AId);
    // The unassigned folder (identifier 0 or below), the reference folder (a reference)
    // or the photo folder, followed by the file name; empty without a name.
    std::string FullPath() const;
    std::string Folder() const;

    TPhotoRecord& Record;
    const int Position;
    int Id = 0;
    std::string CachedName;
    TBitmapStream Thumbnail;
};

// The items of the module's records.
class TRefItem : public TPctRefItem {
public:
    using TPctRefItem::TPctRefItem;
};

// A photo record of a module, with its files.
class TPhotoRecord : public TCustomPctInfo {
public:
    explicit TPhotoRecord(TPhotoTableModule& AModule) : Module(AModule), Own(*this, 0) {}

    // The reference item at the position (1-based), made when missing; the photo's own
    // item for 0.
    TPctRefItem& RefItem(int Position);
    int RefItemCount() const { return static_cast<int>(FRefs.size()); }
    void DropRefItems() { FRefs.clear(); }

    TPhotoTableModule& Module;
    TRefItem Own;
    bool Loading = false;
    bool NormalizeOff = false;

private:
    std::vector<std::unique_ptr<TRefItem>> FRefs;
};

// The registry of cached file information: sorted paths, each with an object that a
// rename must invalidate.
class TCustomPctFileInfoCtr {
public:
    virtual ~TCustomPctFileInfoCtr() = default;
    // The position of the path, added when missing.
    int Add(const std::string& Path);
    void Remove(const std::string& Path);
    int Count() const { return static_cast<int>(FPaths.size()); }
    const std::string& Path(int I) const { return FPaths[I]; }

private:
    std::vector<std::string> FPaths;
};
// The registry of the process.
class TPctFileInfoCtr : public TCustomPctFileInfoCtr {};
TPctFileInfoCtr& PctFileInfoCtr();

// ---- Operations on a module ----

// Reads PctLink, PctInfo and PctData again and makes the photo's rows current; a missing
// row gives false and, with Report, the message naming its table and identifier.
bool LocateRecord(TPhotoTableModule& Module, int Id, bool Report);
int RefCount(TPhotoTableModule& Module, int Id);
int RefDataID(TPhotoTableModule& Module, int J);
int RefID(TPhotoTableModule& Module, int Id, int J);
std::string FileNameOf(TPhotoTableModule& Module, int A, int J);
int PhotoUseCount(TPhotoTableModule& Module, const std::string& FileName);
int RefUseCount(TPhotoTableModule& Module, int RefId);
// Loads the module's record (or its second one) for the photo.
void LoadRecord(TPhotoTableModule& Module, int Id, bool Second);

// The value of field Field in the form the current standard asks: file names keep a
// known picture extension, are converted and cut to 80 bytes and lose the forbidden
// characters; other fields of the standard's items are converted to their kind and cut
// to their length.
std::string NormalizeValue(const std::string& Text, int Field);
// Sets a value as a user entered it: normalised, and for fields 10 to 13 with the file
// renamed first (RenameItemFile), unless the record is loading or its normalisation
// is off.
void SetNormalizedValue(TPhotoRecord& Record, int Field, std::string Text);
// Renames the item's file to NewName (its extension fixed), asking for another name
// while it is taken or too long; NewName becomes the name finally in force (the old one
// when the user goes back or the rename fails).
void RenameItemFile(TPctRefItem& Item, std::string& NewName);
