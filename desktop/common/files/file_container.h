// FileContainer: TFileContainer, a component that carries one file inside a form (its
// bytes and two times) and writes it out into a folder.
//
// Its form data is the binary property "Data", little-endian:
//   8  creation time, a date-time double
//   8  last write time, a date-time double
//   4  byte count n, signed
//   n  the file's bytes
#pragma once

#include <string>

#include "platform/vcl/rtl/date_time.h"
#include "platform/vcl/rtl/object.h"
#include "platform/vcl/rtl/streams.h"

class TFileContainer : public vcl::TComponent {
public:
    explicit TFileContainer(vcl::TComponent* AOwner) : vcl::TComponent(AOwner) {}

    const std::string& GetFileName() const { return FileName; }
    // An existing file: its bytes and times are loaded and FileName becomes its name
    // without folder (EFOpenError or EReadError when it cannot be read). A name without
    // a drive or root of a file that does not exist: only FileName is set (to the name
    // part). A path with a drive or root of a file that does not exist: nothing changes.
    // Empty: Data and both times are cleared and FileName stays.
    void SetFileName(const std::string& Value);

    // Writes the file into the folder when there is none of that name, when the one
    // there is named in another letter case, or when it holds other bytes and was
    // written later than the container's file; the written file gets the container's
    // times. True when written.
    bool SaveToFolder(const std::string& Folder);
    // True when the file at the path holds exactly the bytes of Data.
    bool SameContent(const std::string& Path);

    // The form data: stored only when Data holds bytes and, for a component inherited
    // from an ancestor form, when it differs from the ancestor's.
    bool IsDataStored(const TFileContainer* Ancestor) const;
    void WriteData(vcl::TStream& Stream) const;
    // Restores both times and the bytes; a count of 0 or less leaves Data as it is.
    void ReadData(vcl::TStream& Stream);

    vcl::TMemoryStream Data;
    std::string FileName;
    vcl::TDateTime CreationTime = 0;
    vcl::TDateTime LastWriteTime = 0;
    std::string LastFolder;

private:
    std::string StoredForm() const;
};
