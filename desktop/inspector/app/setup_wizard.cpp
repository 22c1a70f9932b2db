#include "desktop/inspector/app/setup_wizard.h"

#include <QVBoxLayout>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/settings/ext_registry.h"
#include "desktop/inspector/app/delivery_checks.h"
#include "desktop/inspector/message_dlg.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/masters/cds_connector.h"
#include "platform/files/files.h"

namespace {

std::string Upper(std::string Text) {
    for (char& c : Text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return Text;
}

std::string WithSeparator(std::string Folder) {
    if (!Folder.empty() && Folder.back() != '/') Folder += '/';
    return Folder;
}

const char kSection[] = "frmSetupMedia2";

}  // namespace

std::string IndexXmlName(const std::string& Folder) {
    std::vector<platform::files::FindData> found;
    platform::files::FindFiles(WithSeparator(Folder) + "*", 0, found);
    std::string ec, c;
    for (const auto& entry : found) {
        const std::string name = Upper(entry.name);
        if (name == "INDEX_EC.XML") ec = entry.name;
        if (name == "INDEX_C.XML") c = entry.name;
    }
    return ec.empty() ? c : ec;
}

std::uint16_t WizardCheckFlags(bool Data, bool Layer, bool Photo, bool HasDrawingStandard) {
    std::uint16_t flags = 0;
    if (Data) flags |= kCheckData;
    if (Layer && HasDrawingStandard) flags |= kCheckLayers;
    if (Photo) flags |= kCheckPhotoVerify;
    return flags;
}

int CheckStateBits(bool Data, bool Layer, bool Photo, bool Online) {
    return (Data ? 1 : 0) | (Layer ? 2 : 0) | (Photo ? 4 : 0) | (Online ? 8 : 0);
}

std::string MediaNumberMessage(int Online) {
    return std::string("'メディア番号' 又は 'メディア総枚数' に問題があるため成果品データを読み込むことができません。\r\n") +
           (Online ? "オンライン電子納品" : "電子媒体による電子納品") + "の場合、'メディア番号'と'メディア総枚数'には" +
           (Online ? "『0』を記入しなければなりません。" : "『0』を記入することはできません。") + "\r\n" + "\r\n" +
           "正しい成果品データを指定するか、チェック設定を変更してください。";
}

std::vector<std::string> ConfirmationMemo(const std::string& Source, const TPovBook& Book, bool Data,
                                          bool Layer, bool Photo, bool HasDrawingStandard) {
    auto doIt = [](bool Value) { return std::string(Value ? "する" : "しない"); };
    std::vector<std::string> lines = {"<検査する成果品の場所>", "　" + Source + "\r\n",
                                      "<選択した要領(案)>", "　「" + Book.Name + " " + Book.History + "」" + "\r\n",
                                      "<成果品結合の有無>", "　結合しない\r\n",
                                      "<成果品のチェック>", "　データチェックを" + doIt(Data)};
    if (HasDrawingStandard) lines.push_back("　レイヤ名チェックを" + doIt(Layer));
    lines.push_back("　写真改竄チェックを" + doIt(Photo) + "\r\n");
    return lines;
}

TfrmSetupMedia2::TfrmSetupMedia2(TPovBook& Book, const std::string& Argument) : book_(Book) {
    SetName("frmSetupMedia2");
    SetCaption("新規検査");
    tsSource = new vcl::TTabSheet(pgcWizardOption, "挿入された成果品データの読み込みを行います。");
    pnlSource = new vcl::TPanel(tsSource);
    pnlSource->Alignment = vcl::TAlignment::taLeftJustify;
    pnlSource->setGeometry(16, 40, 420, 22);
    tsCheck = new vcl::TTabSheet(pgcWizardOption, "検査開始前に成果品のチェックを行うか設定してください。");
    auto* checks = new QVBoxLayout(tsCheck);
    chkDataCheck = new vcl::TCheckBox(tsCheck);
    chkDataCheck->SetCaption("データチェックを行う");
    chkLayerCheck = new vcl::TCheckBox(tsCheck);
    chkLayerCheck->SetCaption("p21、sfc、p2z、sfz ファイルのレイヤ名チェックを行う");
    chkPhotoCheck = new vcl::TCheckBox(tsCheck);
    chkPhotoCheck->SetCaption("小黒板電子化アプリで撮影された写真の改竄チェックを行う");
    for (QWidget* box : {static_cast<QWidget*>(chkDataCheck), static_cast<QWidget*>(chkLayerCheck),
                         static_cast<QWidget*>(chkPhotoCheck)})
        checks->addWidget(box);
    checks->addStretch();
    tsConfirm = new vcl::TTabSheet(
        pgcWizardOption, "検査を行う準備が整いました。検査を始めるには[開始]をクリックしてください。");
    auto* confirm = new QVBoxLayout(tsConfirm);
    memConfirm = new vcl::TMemo(tsConfirm);
    memConfirm->setReadOnly(true);
    confirm->addWidget(memConfirm);

    // Without drawing-standard data for the edition there is no layer-name check.
    TCDSConnector connector;
    drawingStandard_ = connector.ExistsBook(book_.ID);
    chkLayerCheck->setVisible(drawingStandard_);

    TExtRegistry registry(nullptr);
    registry.SetSection(kSection);
    const int state = registry.ReadInteger("CheckState", 1);
    chkDataCheck->SetChecked(state & 1);
    chkLayerCheck->SetChecked(state & 2);
    chkPhotoCheck->SetChecked(state & 4);
    // The command line first, then the folder of the last run, each only with its index.
    std::string folder;
    if (!Argument.empty() && DirectoryExistsEx(Argument)) {
        if (!IndexXmlName(Argument).empty()) folder = Argument;
    } else {
        const std::string last = registry.ReadString("MediaPath", GetExeDir());
        if (!IndexXmlName(last).empty()) folder = last;
    }
    if (!folder.empty()) SetSourceFolder(folder);

    bbtNext->OnClick = [this](QWidget* Sender) { NextClick(Sender); };
    bbtPrev->OnClick = [this](QWidget* Sender) { NextClick(Sender); };
    OnCloseQuery = [this](vcl::TForm*, bool& CanClose) { FormCloseQuery(CanClose); };
    DoCreate();
}

TfrmSetupMedia2::~TfrmSetupMedia2() = default;

void TfrmSetupMedia2::SetSourceFolder(const std::string& Folder) {
    source_ = WithSeparator(Folder);
    pnlSource->SetCaption(source_);
    UpdateNextButton();
}

std::uint16_t TfrmSetupMedia2::Flags() const {
    return WizardCheckFlags(chkDataCheck->Checked(), chkLayerCheck->Checked(), chkPhotoCheck->Checked(),
                            drawingStandard_);
}

void TfrmSetupMedia2::UpdateNextButton() {
    TfrmWizardOrign::UpdateNextButton();
    if (pgcWizardOption->ActivePage() == tsSource) bbtNext->setEnabled(!source_.empty());
}

void TfrmSetupMedia2::NextClick(QWidget* Sender) {
    const bool forward = Sender == bbtNext;
    if (forward && pgcWizardOption->ActivePage() == tsSource &&
        !NoCloudFolderState(GetCloudFolderState(source_))) {
        ShowMessageDlg("現在選択している成果品は特殊フォルダーにあるため、開くことができません",
                       platform::ui::MessageType::Warning, platform::ui::kOk, 0);
        return;
    }
    if (forward && pgcWizardOption->ActivePage() == tsCheck) {
        std::string text;
        for (const std::string& line :
             ConfirmationMemo(source_, book_, chkDataCheck->Checked(), chkLayerCheck->Checked(),
                              chkPhotoCheck->Checked(), drawingStandard_))
            text += (text.empty() ? "" : "\r\n") + line;
        memConfirm->SetText(text);
    }
    if (forward && IsLastPage()) {
        while (GetDiskFreeSize(source_) < 0) {
            const int answer = ShowMessageDlg(
                "メディアが挿入されていないか、デバイスの準備ができていません。\r\n\r\nメディアを確認してください。",
                platform::ui::MessageType::Warning, platform::ui::kCancel | platform::ui::kRetry, 0);
            if (answer != platform::ui::kResultRetry) return;
        }
        Finish();
    }
    bbtNextClick(Sender);
}

void TfrmSetupMedia2::Finish() {
    TExtRegistry registry(nullptr);
    registry.SetSection(kSection);
    registry.WriteString("MediaPath", source_);
    registry.WriteInteger("CheckState", CheckStateBits(chkDataCheck->Checked(), chkLayerCheck->Checked(),
                                                       chkPhotoCheck->Checked(), false));
    finished_ = true;
}

void TfrmSetupMedia2::FormCloseQuery(bool& CanClose) {
    if (finished_) return;
    CanClose = ShowMessageDlgDefaultNo("データの読み込みを中止します。\r\n\r\nよろしいですか？",
                                       platform::ui::MessageType::Confirmation,
                                       platform::ui::kYes | platform::ui::kNo, 0) == platform::ui::kResultYes;
}

bool ShowSetupWizard(const std::string& Argument, std::string& Path, std::uint16_t& Flags, TPovBook& Book) {
    TfrmSetupMedia2 wizard(Book, Argument);
    if (!wizard.Execute()) return false;
    Path = wizard.SourceFolder();
    Flags = wizard.Flags();
    return true;
}
