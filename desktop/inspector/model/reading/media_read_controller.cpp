#include "desktop/inspector/model/reading/media_read_controller.h"

#include "desktop/common/files/file_tools.h"
#include "desktop/common/files/xml_compare.h"
#include "desktop/common/files/xml_utils.h"
#include "desktop/common/system/zu_messages.h"
#include "desktop/inspector/message_dlg.h"
#include "desktop/inspector/model/program_utils.h"
#include "desktop/inspector/model/reading/photo_xml_document.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/vcl/rtl/strings.h"
#include "platform/xml/document.h"

namespace {

namespace ui = platform::ui;
using platform::xml::Document;
using platform::xml::Node;

constexpr char kMediaNumber[] = "メディア番号";
constexpr char kMediaCount[] = "メディア総枚数";

void Inform(const std::string& Text, ui::MessageType Type) {
    ShowMessageDlg(Text, Type, ui::kOk, 0);
}

std::string WithSeparator(const std::string& Folder) {
    return platform::files::HasTrailingSeparator(Folder) ? Folder : Folder + "/";
}

// The first element among the children of the document element; null when none.
Node* FirstInfoElement(const Document& Index) {
    const Node* root = Index.DocumentElement();
    if (!root) return nullptr;
    for (Node* child : root->ChildNodes()) {
        if (child->NodeType() == platform::xml::NodeType::Element) return child;
    }
    return nullptr;
}

// Writes the document's XML text over the file, which may be read-only: through a
// temporary file and a rename, with the Shift_JIS declaration and CP932 bytes. A name
// (also one in the document type declaration) of a UTF-8 or UTF-16 file that has no CP932
// form cannot be written in Shift_JIS: such a file is written in UTF-8 with every name and
// text as it was read, so that it loads as before with its new media numbers. A file that
// cannot be written as XML at all is left as it was and the user is told so. False when
// the file cannot be written.
bool RewriteDocument(const Document& Doc, const std::string& Path) {
    const std::string text = Doc.SaveToText();
    const std::string utf8 = text.empty() ? Doc.SaveToUtf8Text() : std::string();
    if (text.empty() && utf8.empty()) {
        Inform(Path +
                   "\r\n\r\nこのファイルは XML として書き出せない名前を含むため、"
                   "書き換えずに残しました。メディア番号は元のままです。",
               ui::MessageType::Warning);
        return true;
    }
    ClearReadOnly(Path);
    if (!utf8.empty()) return platform::files::WriteFileAtomic(Path, utf8) == platform::files::FileError::Ok;
    vcl::TStringList lines;
    lines.SetText(text);
    try {
        SaveStringsConverted(Path, lines);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace

TMediaReadController::TMediaReadController() : Merger(std::make_unique<TMediaMerger>()) {
    Merger->OnFileCopied = [this](const std::string& FileName) {
        if (Progress) Progress->StepCopy(FileName, 1);
    };
}

TMediaReadController::~TMediaReadController() = default;

// ---- The index ----

bool TMediaReadController::HasIndexFile(const std::string& Folder) const {
    const std::string folder = WithSeparator(Folder);
    return FileExistsEx(folder + "index_c.xml") || FileExistsEx(folder + "index_ec.xml");
}

std::string TMediaReadController::GetIndexFileName() const {
    return FileExistsEx(SourcePath + "index_ec.xml") ? "index_ec.xml" : "index_c.xml";
}

std::string TMediaReadController::GetSavedIndexPath() const {
    return savedIndex_;
}

int TMediaReadController::GetMediaNumber() const {
    Document index;
    if (!index.LoadFromFile(SourcePath + GetIndexFileName())) return 0;
    return GetXMLChildInt(FirstInfoElement(index), kMediaNumber, -1);
}

int TMediaReadController::GetMediaCount() const {
    Document index;
    if (!index.LoadFromFile(SourcePath + GetIndexFileName())) return 0;
    return GetXMLChildInt(FirstInfoElement(index), kMediaCount, -1);
}

bool TMediaReadController::HasMediaFields() const {
    Document index;
    if (!index.LoadFromFile(SourcePath + GetIndexFileName())) return false;
    const Node* info = FirstInfoElement(index);
    return info != nullptr && info->FindChild(kMediaCount) != nullptr &&
           info->FindChild(kMediaNumber) != nullptr;
}

// ---- The merge ----

bool TMediaReadController::HasRoomFor(const std::string& Path, bool First) {
    // The drive of a path is the mount point that holds it.
    const std::string drive = ExtractDriveRoot(Path);
    const std::int64_t free =
        GetDiskFreeSize(drive.empty() ? Path : platform::files::IncludeTrailingSeparator(drive));
    if (Merger->TotalSize() <= static_cast<double>(free)) return true;
    Inform(drive + " ドライブの空き領域が不足しています。" + "\r\n" + "\r\n" +
               (First ? "いくつかのファイルを削除して空き領域を増やすか、"
                        "別のドライブを指定してから、やり直してください。"
                      : "いくつかのファイルを削除して空き領域を増やしてください。"),
           ui::MessageType::Warning);
    return false;
}

bool TMediaReadController::Merge(const std::string& FirstMedium, const std::string& Destination) {
    SourcePath = WithSeparator(FirstMedium);
    MergePath = WithSeparator(Destination);
    bool result = true;
    if (!HasIndexFile(SourcePath) || !HasMediaFields() || GetMediaNumber() <= 0 ||
        GetMediaCount() <= 0) {
        Inform(
            "INDEX_C.XML または INDEX_EC.XML に異常があるため、\r\n"
            "結合することができませんでした。",
            ui::MessageType::Warning);
        result = false;
    } else {
        Merger->SetSource(SourcePath);
        Merger->DestinationRoot = MergePath;
    }
    if (!HasRoomFor(MergePath, true)) result = false;
    if (!result) {
        MergedMediaNumbers.Clear();
        return false;
    }
    // A file of this merge's own, so that two merges at once never compare a medium with
    // the other's index.
    savedIndex_ = CreateTempFileName("Tmp", "");

    if (Progress) {
        Progress->BeginCopy("メディアの結合をしています...", Merger->FileCount());
        Progress->BeginDisks(GetMediaCount());
        Progress->ShowDiskProgress(SourcePath, 0);
    }
    for (;;) {
        if (!CopyMedium()) {
            EndCopyWindow();
            Inform("ファイルをコピーできませんでした。\r\n" + Merger->FailedPath +
                       "\r\n\r\nメディアの結合を中止します。",
                   ui::MessageType::Warning);
            AbortMerge();
            result = false;
            break;
        }
        MergedMediaNumbers.Add(GetMediaNumber());
        if (MergedMediaNumbers.GetCount() >= GetMediaCount()) {
            EndCopyWindow();
            break;
        }
        if (!AskNextMedium()) {
            EndCopyWindow();
            AbortMerge();
            result = false;
            break;
        }
    }

    // The merged folder is rewritten before success is told, so that a failed rewrite
    // is not announced as a finished merge.
    if (result && !(ResetMediaFields() && ResetPhotoMediaNumbers())) {
        Inform(
            "結合したフォルダの INDEX_C.XML または PHOTO.XML を書き換えることが"
            "できませんでした。",
            ui::MessageType::Warning);
        result = false;
    }
    if (result) Inform("結合が終了しました。", ui::MessageType::Information);
    ForceDeleteFile(savedIndex_);
    savedIndex_.clear();
    MergedMediaNumbers.Clear();
    return result;
}

bool TMediaReadController::CopyMedium() {
    const std::string index = SourcePath + GetIndexFileName();
    if (!CopyFileOverwrite(index, GetSavedIndexPath())) {
        Merger->FailedPath = index;
        return false;
    }
    return Merger->CopyTree(SourcePath);
}

void TMediaReadController::AbortMerge() {
    DeleteFolderTree(MergePath);
    SourcePath.clear();
    MergePath.clear();
}

void TMediaReadController::EndCopyWindow() {
    if (Progress) Progress->EndCopy();
}

bool TMediaReadController::AskNextMedium() {
    if (Progress) Progress->HideCopy();
    int missing = 1;
    const int count = GetMediaCount();
    while (missing < count && MergedMediaNumbers.IndexOf(missing) >= 0) ++missing;
    bool accepted = PromptForMedium(std::to_string(missing) + "枚目のメディアを挿入して下さい。");
    if (Progress) {
        if (accepted) Progress->SetCopyMax(Merger->FileCount());
        Progress->ShowDiskProgress(SourcePath, 1);
        Progress->ShowCopy();
    }
    return accepted;
}

bool TMediaReadController::PromptForMedium(const std::string& Message) {
    for (;;) {
        const int answer = ShowMediumPrompt(Message);
        if (answer == ui::kResultOk) {
            if (inspector::IsRemovableDrive(SourcePath) && !WaitForMedia(SourcePath)) continue;
            Merger->SetSource(SourcePath);
            if (CheckMedium()) return true;
        } else if (answer == ui::kResultRetry) {
            PreviousPath = SourcePath;
            std::string folder = SourcePath;
            if (!SelectMediumFolder(folder)) continue;
            SourcePath = WithSeparator(folder);
            Merger->SetSource(SourcePath);
            if (CheckMedium()) return true;
            SourcePath = PreviousPath;
        } else if (MessageDlgDefaultNo("データの読み込みを中止します。\r\n\r\nよろしいですか？",
                                       ui::MessageType::Confirmation, ui::kYes | ui::kNo,
                                       0) == ui::kResultYes) {
            return false;
        }
    }
}

bool TMediaReadController::CheckMedium() {
    if (!CompareXMLFiles(SourcePath + GetIndexFileName(), GetSavedIndexPath())) {
        Inform("異なる成果品は選択できません。", ui::MessageType::Information);
        return false;
    }
    if (MergedMediaNumbers.IndexOf(GetMediaNumber()) >= 0) {
        Inform("すでに結合されたメディアです。", ui::MessageType::Information);
        return false;
    }
    return HasRoomFor(MergePath, false);
}

bool TMediaReadController::ResetMediaFields() {
    const std::string path = MergePath + GetIndexFileName();
    Document index;
    if (!index.LoadFromFile(path)) return false;
    if (Node* info = FirstInfoElement(index)) {
        for (const char* name : {kMediaNumber, kMediaCount}) {
            Node* field = info->FindChild(name);
            if (field && field->IsTextElement()) field->SetText("1");
        }
    }
    return RewriteDocument(index, path);
}

bool TMediaReadController::ResetPhotoMediaNumbers() {
    const std::string path = MergePath + "PHOTO/PHOTO.xml";
    if (!FileExistsEx(path)) return true;
    TPhotoXMLDocument photos;
    // A photo index that cannot be read is left as it is, as the photo checker reports it.
    if (!photos.LoadPhotoXML(path)) return true;
    const int first = photos.FirstPhotoEntry();
    if (first < 0) return true;
    for (int i = first; i < photos.EntryCount(); ++i) {
        if (photos.IsPhotoEntry(i)) photos.SetMediaNumber(i, 1);
    }
    return RewriteDocument(photos, path);
}

// ---- The windows ----

int TMediaReadController::ShowMediumPrompt(const std::string& Message) {
    ui::Message prompt{Message, {}, ui::MessageType::Confirmation, ui::kOk | ui::kCancel | ui::kRetry};
    prompt.captions.push_back({ui::kRetry, "フォルダ選択"});
    return ui::ShowMessage(prompt);
}

bool TMediaReadController::SelectMediumFolder(std::string& Folder) {
    if (Progress == nullptr) return false;
    return Progress->SelectMediumFolder(Folder, [this](const std::string& Path) { return HasIndexFile(Path); });
}
