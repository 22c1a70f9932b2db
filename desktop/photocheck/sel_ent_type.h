// The photo-standard selection: SetPhoStd reads the photo data of the folder to learn
// the DTD version and ledger kind of its PHOTO.XML, proposes the standard remembered for
// them (else a built-in default), asks the user to accept it or choose another in the
// standard-selection form, and remembers the choice in the settings store (section
// "FenView\frmViewer" of the checker's ExRg).
//
// Remembered values (standard IDs): "DTDVer1ETID" DTD 1; "DTDVer2ETID" DTD 2 kind 0;
// "LastNou15ID" DTD 2 kind 3; "LastNDK14ID" and "LastNDK14ID_DTD04" DTD 2 kind 5 without
// and with a "PHOTO04.DTD" in the folder; "DTDVer3ETID" DTD 3 and 4; "DTDVer5ETID" any
// other; "CurETID" the standard last put in use.
#pragma once

#include <functional>
#include <string>

#include "desktop/photocheck/ent_type_list.h"

class TExtRegistry;

// The last read of the photo folder succeeded; set by every SetPhoStd.
extern bool PhotoDataRead;
// True until the first SetPhoStd of the process.
extern bool FirstSelection;

// The export: on the first call the current standard becomes a copy of the first
// standard of the standard list; then SelectPhoStd.
void SetPhoStd(const std::string& Folder);
// The selection for the folder. A folder whose photo data is not a readable PHOTO.XML
// changes nothing and asks nothing.
void SelectPhoStd(const std::string& Folder);
// Copies the standard with that ID into the current standard; the first of the list when
// no standard has it (nothing for an empty list).
void SelectByID(TEntTypeList& List, const std::string& Id);
// Step 4 of the selection: selects the standard remembered for DTD version V and ledger
// kind K, falling back to the built-in default where the remembered one does not fit.
void ProposePhoStd(TEntTypeList& List, TExtRegistry& Store, int V, int K, bool HasPhoto04DTD);
// The name of the value that remembers the standard of V and K.
std::string RememberedValueName(int V, int K, bool HasPhoto04DTD);
// The standard-selection form; true when it put a new standard in use. The stored user
// standards and the remembered choice are written whatever it returned.
bool ChoosePhoStd();

// The standard-selection form (the list, the photo data's DTD version and ledger kind,
// the settings store in the form's own section): true when the user put a standard in
// use. Without an installed replacement (tests install one) TfrmSelEntType is shown.
using TSelEntTypeForm = std::function<bool(TEntTypeList&, int, int, TExtRegistry&)>;
TSelEntTypeForm SetSelEntTypeForm(TSelEntTypeForm Form);
bool ShowSelEntType(TEntTypeList& List, int DTDVer, int DTDKind, TExtRegistry& Store);
