/*
 * Detects which form of photo data a folder holds, gets the user to supply the right medium and
 * runs the reader for that form. Load drives it: Prepare fills DataPath, MediaNo and EIKind,
 * AskMedia is repeated until the medium number matches or the user gives up, and a new reader then
 * takes its paths from the control. The reader refers back to the control that owns it, so its
 * records last until a later Load gets past the medium check or the control is freed.
 */
#include "desktop/photocheck/photo_import.h"

#include <QApplication>
#include <algorithm>

#include "desktop/common/controls/custom_msg_dlg.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/photocheck/copy_progress.h"
#include "desktop/photocheck/folder_choice.h"
#include "desktop/photocheck/own_data_reader.h"
#include "desktop/photocheck/photo_csv_reader.h"
#include "desktop/photocheck/photo_xml_reader.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/file_names.h"

namespace {

namespace ui = platform::ui;

constexpr char kBackupInfo2[] = "Dra/FenWin_Buckup2.tin";
constexpr char kBackupInfo[] = "Dra/FenWin_Buckup.tin";

// The file each form of photo data keeps in its folder, by EIKind.
std::string KindFileName(std::uint8_t Kind) {
    switch (Kind) {
        case eiFen: return "フェンデル.CSV";
        case eiXML: return "PHOTO.XML";
        case eiCSV: return "写真情報.CSV";
        default: return {};
    }
}

std::unique_ptr<TEIControl>& ControlSlot() {
    static std::unique_ptr<TEIControl> control;
    return control;
}

}  // namespace

vcl::TPersistent* TPctInfoList::CreateItem(int) { return new TEIPctInfo; }

std::string TBaseInformation::MakerTagsText() const {
    if (MakerTags.GetCount() == 1) return MakerTags.Get(0);
    std::string text;
    for (int i = 0; i < MakerTags.GetCount(); ++i) {
        if (i > 0) text += "\r\n";
        text += MakerTags.Get(i);
    }
    return text;
}

void TDBExpInp::SetPaths() {
    DataFolder = Control.DataPath;
    PicFolder = DataFolder + "PIC/";
    DraFolder = DataFolder + "DRA/";
}

TEIControl::TEIControl() = default;

TEIControl::~TEIControl() {
    // The backup information is only read: nothing of it is ever written back.
    FileName.clear();
    SetModified(false);
}

void TEIControl::Prepare(const std::string& Folder) {
    DataPath = platform::vcl::IncludeTrailingPathDelimiter(Folder);
    // Loading no lines empties the tree first, so a folder without backup information does not
    // inherit the values of the one prepared before.
    LoadFromLines(vcl::TStringList());
    const std::string backup2 = DataPath + kBackupInfo2;
    const std::string backup = DataPath + kBackupInfo;
    const bool hasBackup2 = FileExistsEx(backup2);
    const bool hasBackup = !hasBackup2 && FileExistsEx(backup);
    if (hasBackup2 || hasBackup) LoadFromFile(hasBackup2 ? backup2 : backup, 2);
    // The tree takes a loaded file as its own; it must never be saved into the photo folder.
    FileName.clear();
    SetModified(false);

    MediaNo = ReadInteger("Backup Info", "MediaNo", 0);
    Version = ReadInteger("Backup Info", "Version", 0);
    // At least 3: a RefCount of 1 or none gives 3, while 7 stays 7.
    RefCount = std::max(3, ReadInteger("Backup Info", "RefCount", 0));
    const std::string type = ReadString("Backup Info", "EIType", "");
    // The order of the tests decides: an explicit etFen comes first, then any backup file means
    // CSV, and PHOTO.XML counts only where there is no backup file.
    if (type == "etFen")
        EIKind = eiFen;
    else if (type == "etCSV" || hasBackup2 || hasBackup)
        EIKind = eiCSV;
    else if (FileExistsEx(DataPath + "PHOTO.XML"))
        EIKind = eiXML;
    else
        EIKind = eiNone;
    // The number of a ledger folder is fixed at 1, so Load gets past its medium check only for N =
    // 1.
    if (EIKind == eiXML) MediaNo = 1;
}

int TEIControl::Load(const std::string& Folder, int N) {
    Prepare(Folder);
    while (N != MediaNo) {
        QApplication::beep();
        PauseCopyProgress("");
        std::string folder = DataPath;
        // Returning here leaves Reader as the last Load left it; only past the loop is it
        // replaced.
        if (EIKind == eiXML || !AskMedia(folder, N, KindFileName(EIKind))) return 2;
        Prepare(folder);
        ResumeCopyProgress("");
    }
    // The old reader goes before the form is looked at, so eiNone leaves none.
    Reader.reset();
    switch (EIKind) {
        case eiFen: Reader = std::make_unique<TDBExpInpFen>(*this); break;
        case eiXML: Reader = std::make_unique<TDBExpInpXML>(*this); break;
        case eiCSV: Reader = std::make_unique<TDBExpInpCSV>(*this); break;
        default: return 2;
    }
    Reader->Options = ReaderOptions;
    return Reader->Import();
}

bool TEIControl::AskMedia(std::string& Folder, int N, const std::string& FileName) {
    const std::string number = std::to_string(N);
    for (;;) {
        TCustomMsgDlg dialog;
        dialog.Prepare(number + "枚目のメディアをセットしてください。", ui::MessageType::Confirmation,
                       ui::kOk | ui::kCancel | ui::kRetry);
        dialog.RetryButton->SetCaption("フォルダ選択");
        const int answer = dialog.Execute();
        if (answer == vcl::mrRetry) {
            TfrmPathSel2 form;
            form.Path = Folder;
            form.Prompt = number + "枚目のメディア、またはフォルダを選択してください。";
            form.NeedFile = FileName;
            if (form.ShowModal() == vcl::mrOk && !form.Path.empty()) {
                Folder = form.Path;
                return true;
            }
            // A folder choice that is cancelled or empty brings the medium prompt back without the
            // question whether to go on.
            continue;
        }
        // OK returns true with Folder unchanged; it is the loop in Load that finds out whether the
        // medium was really exchanged.
        if (answer == vcl::mrOk) return true;
        ui::Message ask;
        ask.type = ui::MessageType::Confirmation;
        ask.buttons = ui::kYes | ui::kNo;
        ask.text = "データの取り込みを続行しますか？";
        if (ui::ShowMessage(ask) != ui::kResultYes) return false;
    }
}

TEIControl* GetEIControl() {
    std::unique_ptr<TEIControl>& control = ControlSlot();
    if (!control) control = std::make_unique<TEIControl>();
    return control.get();
}

void FreeEIControl() { ControlSlot().reset(); }
