// UNDBExpInpXML: TDBExpInpXML, the reader of the photo ledger PHOTO.XML. It walks the
// tags of the file line by line (TTagReader), takes the values of the element names it
// knows wherever they stand below their group, passes over everything else and never
// judges a value: the ledger checks do. Photo and drawing file names are completed to
// paths in the PIC and DRA folders; everything else is kept as written. A UTF-8 ledger
// is read through a Shift-JIS copy in the temporary folder.
//
// A reading that stops before the ledger's end (a closing tag that does not close the
// open element, a tag split over lines, a file that ends inside "photodata", a read
// error) keeps what it read and says so in Stop: the ledger checks add one ledger row
// for it (IncompleteLedgerRow), so that a partial ledger never passes as complete.
#pragma once

#include <memory>
#include <string>

#include "desktop/common/files/tag_reader.h"
#include "desktop/photocheck/koj_knr.h"
#include "desktop/photocheck/photo_import.h"

// Why the last ReadPhotoXML did not reach the ledger's end.
enum class TLedgerStop {
    None,      // read to its end (or no file: nothing to read)
    Mismatch,  // a closing tag that does not close the innermost open element
    BrokenTag, // a tag not closed on its own line (or an empty one)
    Unclosed,  // the file ended with "photodata" still open
    ReadError  // the file could not be read
};

class TDBExpInpXML : public TDBExpInp {
public:
    // PhotoDTDVersion and PhotoDTDKind start as the current photo standard's DTD version
    // and ledger kind.
    explicit TDBExpInpXML(TEIControl& AControl);
    ~TDBExpInpXML() override;

    // SetPaths, HasPhoto04DTD, the ledger (through a Shift-JIS temporary when it is
    // UTF-8, or a copy when it lies on a removable drive) and the construction period
    // of the folder's construction-management XML. 0 done (also for a missing or
    // partly read ledger), 2 when choosing, converting or the period raised an error.
    // The temporaries are always deleted.
    int Import() override;
    // The base's folders, then UseOrg700Folders.
    void SetPaths() override;
    // A data folder named exactly "ORG700" without "PIC" and "DRA" folders holds the
    // photos and drawings itself: both folders become the data folder.
    void UseOrg700Folders();
    // Replaces the photo records and fills the information objects from a Shift-JIS
    // ledger; true when the file existed and was walked to its end without an error.
    // A missing file changes nothing else (the DTD version and kind stay).
    bool ReadPhotoXML(const std::string& FileName);

    // True when the file starts with "<?xml" (after a UTF-8 byte-order mark) and its
    // declaration says encoding "utf-8" (either quote, any letter case) or names no
    // encoding at all.
    static bool IsUtf8XmlFile(const std::string& FileName);
    // 3 for "付加情報", 4 for a name the photo table does not hold, else the table's
    // group: 0 single, 1 repeatable, 2 inside a "付加情報" group.
    static int GetPhotoTagGroup(const std::string& Name);

    // The ledger row that reports an incomplete reading: false (and nothing set) when
    // the last ReadPhotoXML reached the ledger's end. Item is "PHOTO.XML", Value the
    // tag at which the reading stopped as written in the file (empty at the file's
    // end), Message says where and that what follows went unchecked.
    bool IncompleteLedgerRow(std::string& Item, std::string& Value, std::string& Message) const;

    // DTD generation 1 to 5 (0 when the ledger names no known DTD) and the ledger kind
    // in the codes of the standards' ledger kind.
    int PhotoDTDVersion = 0;
    int PhotoDTDKind = 0;
    std::unique_ptr<TKojKnr> WorkPeriod;
    bool HasPhoto04DTD = false;

    // How the last ReadPhotoXML ended; the 1-based line of the stop and its tag text.
    TLedgerStop Stop = TLedgerStop::None;
    int StopLine = 0;
    std::string StopTag;

private:
    void ReadPhotoData();
    void ReadBaseInformation(const std::string& EndName);
    void ReadKojiInformation(const std::string& EndName);
    void ReadPhotoInformation(int P);
    void ReadMakerTag(bool& FirstInPhotoData);
    void Relabel();
    void Recognize(const std::string& Tag);

    TTagReader FReader;
};
