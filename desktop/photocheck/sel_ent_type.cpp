/*
 * Chooses the photo standard that fits a folder's ledger and keeps the choice in the settings
 * store. SelectPhoStd loads the folder, lets ProposePhoStd fill the current standard, and opens
 * the selection through ChoosePhoStd when the user does not accept it. The functions hand results
 * on through the shared object behind CurrentEntType(), not through return values. PhotoDataRead
 * tells ChoosePhoStd whether the reader's version and kind may be used.
 */
#include "desktop/photocheck/sel_ent_type.h"

#include "desktop/common/settings/ext_registry.h"
#include "desktop/photocheck/dm_dunmere.h"
#include "desktop/photocheck/ent_file_mgr.h"
#include "desktop/photocheck/photo_import.h"
#include "desktop/photocheck/photo_xml_reader.h"
#include "desktop/photocheck/sel_ent_type_form.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/file_names.h"

bool PhotoDataRead = false;
bool FirstSelection = true;

namespace {

// Built on first use, so a replacement can be installed at any time. An empty function means that
// none is installed.
TSelEntTypeForm& InstalledForm() {
    static TSelEntTypeForm form;
    return form;
}

// The PHOTO.XML reader of the last load, when the photo data was read from a ledger.
TDBExpInpXML* LedgerReader() {
    // The cast gives null both for no reader and for a reader of another class, so callers need a
    // single test.
    return dynamic_cast<TDBExpInpXML*>(GetEIControl()->Reader.get());
}

std::string StandardListText() {
    TdatDunmere& dm = *datDunmere();
    return GetEntTypeListText(dm.ExRg, dm.EntFileMgr->EnTypTree->GetStrings()->GetText());
}

}  // namespace

TSelEntTypeForm SetSelEntTypeForm(TSelEntTypeForm Form) {
    TSelEntTypeForm previous = std::move(InstalledForm());
    InstalledForm() = std::move(Form);
    return previous;
}

bool ShowSelEntType(TEntTypeList& List, int DTDVer, int DTDKind, TExtRegistry& Store) {
    const TSelEntTypeForm& form = InstalledForm();
    return form ? form(List, DTDVer, DTDKind, Store) : ShowSelEntTypeForm(List, DTDVer, DTDKind, &Store);
}

void SelectByID(TEntTypeList& List, const std::string& Id) {
    int index = List.IndexOfID(Id);
    if (index < 0) index = 0;
    if (index >= List.GetCount()) return;
    CurrentEntType()->Assign(List.Items(index));
}

// The kinds 3 and 5 of version 2 must be tested before the general version 2 line. Version 0,
// which ChoosePhoStd passes when no ledger was read, ends at the last name.
std::string RememberedValueName(int V, int K, bool HasPhoto04DTD) {
    if (V == 1) return "DTDVer1ETID";
    if (V == 2 && K == 3) return "LastNou15ID";
    if (V == 2 && K == 5) return HasPhoto04DTD ? "LastNDK14ID_DTD04" : "LastNDK14ID";
    if (V == 2) return "DTDVer2ETID";
    if (V == 3 || V == 4) return "DTDVer3ETID";
    return "DTDVer5ETID";
}

void ProposePhoStd(TEntTypeList& List, TExtRegistry& Store, int V, int K, bool HasPhoto04DTD) {
    // SelectByID copies into this same object, so the checks below see the standard just selected.
    // They are needed because ChoosePhoStd stores whatever the user picked under the name for V
    // and K, even a standard of another version or family.
    TEntType& current = *CurrentEntType();
    const std::string value = RememberedValueName(V, K, HasPhoto04DTD);
    if (V == 1) {
        SelectByID(List, Store.ReadString(value, "00000000"));
        if (current.DTDVer != 1) SelectByID(List, "00000000");
    } else if (V == 2) {
        const char* fallback = K == 3 ? "00000002" : K == 5 ? "000D0018" : "00000001";
        // The "PHOTO04.DTD" default applies only while nothing is stored. A stored standard of the
        // wrong family goes back to fallback, "000D0018" for kind 5, with or without that file.
        const char* initial = K == 5 && HasPhoto04DTD ? "000D0024" : fallback;
        SelectByID(List, Store.ReadString(value, initial));
        if (current.StandardFamily() != K) SelectByID(List, fallback);
    } else if (V == 3 || V == 4) {
        SelectByID(List, Store.ReadString(value, "000C0018"));
        if (current.DTDVer != 3 && current.DTDVer != 4) SelectByID(List, "000C0018");
    } else {
        SelectByID(List, Store.ReadString(value, "000C0020"));
    }
}

void SetPhoStd(const std::string& Folder) {
    if (FirstSelection) {
        TEntTypeList list;
        list.LoadFromText(StandardListText());
        if (list.GetCount() > 0) CurrentEntType()->Assign(list.Items(0));
        FirstSelection = false;
    }
    SelectPhoStd(Folder);
}

void SelectPhoStd(const std::string& Folder) {
    const std::string folder = vcl::IncludeTrailingPathDelimiter(Folder);
    TEIControl* control = GetEIControl();
    try {
        control->Prepare(folder);
        PhotoDataRead = control->Load(folder, control->MediaNo) == 0;
    } catch (...) {
        PhotoDataRead = false;
    }
    // Fetched after the load, so that it is the reader this folder ended up with.
    TDBExpInpXML* reader = LedgerReader();
    if (!reader || !PhotoDataRead) return;
    {
        TEntTypeList list;
        list.LoadFromText(StandardListText());
        ProposePhoStd(list, datDunmere()->ExRg, reader->PhotoDTDVersion, reader->PhotoDTDKind,
                      reader->HasPhoto04DTD);
    }
    platform::ui::Message message;
    message.text = "使用するデジタル写真管理情報基準(案)を 「" + CurrentEntType()->Name +
                   "」 に設定します。\r\n\r\nよろしいですか？";
    message.type = platform::ui::MessageType::Confirmation;
    message.buttons = platform::ui::kYes | platform::ui::kNo;
    // The result is not needed: if the form closes without a choice, the proposed standard stays
    // current and is the one written below.
    if (platform::ui::ShowMessage(message) != platform::ui::kResultYes) ChoosePhoStd();
    datDunmere()->ExRg.WriteString("CurETID", CurrentEntType()->ID);
}

bool ChoosePhoStd() {
    TdatDunmere& dm = *datDunmere();
    TEntTypeList list;
    list.LoadFromText(StandardListText());
    int v = 0, k = 0;
    bool hasPhoto04 = false;
    if (TDBExpInpXML* reader = LedgerReader(); reader && PhotoDataRead) {
        v = reader->PhotoDTDVersion;
        k = reader->PhotoDTDKind;
        hasPhoto04 = reader->HasPhoto04DTD;
    }
    // The form works in its own section. Both ways out restore the viewer section, because the
    // writes below and in SelectPhoStd belong there.
    dm.ExRg.SetSection("FenView\\frmSelEntType");
    bool chosen;
    try {
        chosen = ShowSelEntType(list, v, k, dm.ExRg);
    } catch (...) {
        dm.ExRg.SetSection("FenView\\frmViewer");
        throw;
    }
    dm.ExRg.SetSection("FenView\\frmViewer");
    // Kept whatever the form returned: what the user added, edited or deleted survives a
    // form closed without a choice.
    const std::string user = UserEntTypeText(list.SaveToText());
    dm.ExRg.WriteInteger("ETLengthG", static_cast<int>(user.size()));
    dm.ExRg.WriteBinary("ETStringsG", user, static_cast<int>(user.size()));
    if (!chosen) return false;
    const std::string& id = CurrentEntType()->ID;
    dm.ExRg.WriteString("CurETID", id);
    dm.ExRg.WriteString(RememberedValueName(v, k, hasPhoto04), id);
    return true;
}
