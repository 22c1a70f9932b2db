// UNEntTypeListMgr: TEntTypeListMgr, a filtered view over a list of photo standards: the
// standards of one ordering-body group (for prefectures one area and work field), the
// newest revision of each if asked, and the list edits of the standard-selection form.
//
// GroupIdx is "group,area,fieldbits"; a missing GroupIdx or a group of -1 counts as group
// 4 (user format). Groups: 0 national organs, 1 public corporations and agencies,
// 2 prefectures, 3 work without electronic delivery, 4 user format; 6 is only asked for
// and shows every standard. Fieldbits: 1 civil works, 2 harbour works, 4 agricultural
// works.
//
// A position is a 0-based position in the visible list; a list index is an index into
// the standard list. The adding operations append to both lists; Delete and RemoveNew
// leave later visible indexes as they are, so callers extract again after them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "desktop/photocheck/ent_type_list.h"
#include "platform/vcl/rtl/exceptions.h"
#include "platform/vcl/rtl/strings.h"

// The failed assertion of a position asked of an empty visible list.
class EAssertionFailed : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

class TEntTypeListMgr {
public:
    // An empty list of its own, nothing visible.
    TEntTypeListMgr();
    ~TEntTypeListMgr();
    TEntTypeListMgr(const TEntTypeListMgr&) = delete;
    TEntTypeListMgr& operator=(const TEntTypeListMgr&) = delete;

    // Frees the held list and takes the given one, which the manager then owns. Null
    // hands the held list back to its owner unfreed and leaves the manager without one.
    void SetEntTypeList(TEntTypeList* List);
    TEntTypeList* EntTypeList() { return FEntTypeList; }

    // Rebuilds the visible list. A field index of -1 chooses no field.
    void Extract(int Group, int Area, int FieldIndex, bool NewestOnly);

    int Count() const { return static_cast<int>(FCurListIDList.size()); }
    int AllCount() const;
    // Raise EAssertionFailed on an empty visible list.
    int ListIndex(int Position) const;
    TEntType* Items(int Position) const;
    // Position of the standard with that ID; -1 when it is in the list but not visible,
    // -2 when no standard has it or the ID is empty.
    int IndexOfID(const std::string& Id) const;
    // List index of the standard with the same ID, -1 when none.
    int IndexOf(const TEntType& Standard) const;

    // Each returns the new position.
    int AddCopy(int Position);
    int AddNew(int DtdVersion);
    int AddFromBase(const std::string& BaseId);
    // The list's negative result (-1: no such file) leaves the visible list alone.
    int AddFromFile(const std::string& FileName);

    // The lists of this library are bound to no folder: a standard is stored with the
    // list it belongs to, so there is nothing to write here.
    void SaveItem(int Position);
    void RemoveNew(int Position);
    void Delete(int Position);

    // 0 same ID and content, 1 the content under another ID, 2 the ID with other
    // content, 3 new.
    int CheckRegistered(const TEntType& Standard) const;
    // Overwrites the standard with the same ID; its list index. -1 when no standard has
    // that ID, -2 (nothing changed) when it is the standard in use.
    int ReplaceItem(const TEntType& Standard);

    // Renames the standard to the first free name of "name(コピー)", "name(コピー2)", ...,
    // keeping its bracketed revision text.
    void MakeCopyName(int Position);

    // Sections "EntType0000", ... for the visible standards, in visible order.
    void SaveToText(std::string& Output) const;

    // The lowest of the bits 0 to 2 set in the mask; -1 when none.
    static int FieldIndexOf(int FieldBits);

    // The IDs of the group-0 standards, taken at the first extraction.
    const vcl::TStringList& NationalIDs() const { return FNationalIDList; }

private:
    void LeaveNewest();
    int AppendVisible(int ListIndex);

    TEntTypeList* FEntTypeList = nullptr;
    std::vector<int> FCurListIDList;
    vcl::TStringList FNationalIDList;
};

// The revision number of a standard code: 3000 + characters 7-10 when the 6th is "R",
// else characters 6-9; 0 when they are no number.
int EntCodeRevision(const std::string& Code);
