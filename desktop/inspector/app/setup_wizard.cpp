/*
 * Runs the step-by-step dialog that starts a new inspection and hands its choices back to the
 * caller. The constructor builds the pages and restores the last choices from the registry. After
 * that, NextClick checks each step, NextPage skips the pages that do not apply, and
 * UpdateNextButton blocks the step while something is missing. The source folder drives the
 * organisation data through RefreshStandardLink, and the chosen edition decides through
 * BookSelected and PageShown which checks and pages are offered. Finish stores the settings and
 * makes the merged copy; ShowSetupWizard reads the results only after that.
 */
#include "desktop/inspector/app/help_topics.h"
#include "desktop/inspector/app/setup_wizard.h"

#include <QGroupBox>
#include <QTabBar>

#include "desktop/common/controls/hint_label.h"
#include "desktop/common/dialogs/select_folder_dialog.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/files/xml_utils.h"
#include "desktop/common/settings/ext_registry.h"
#include "desktop/inspector/app/delivery_checks.h"
#include "desktop/inspector/app/reading_windows.h"
#include "desktop/inspector/message_dlg.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/edition/pov_books.h"
#include "desktop/inspector/model/masters/cds_connector.h"
#include "desktop/inspector/app/organisations/organisation_pickers.h"
#include "desktop/inspector/model/organisations/owner_organ_facade.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "desktop/inspector/model/reading/media_read_controller.h"
#include "platform/files/files.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/date_time.h"
#include "platform/xml/document.h"

namespace ui = platform::ui;

namespace {

// Changes only the bytes 'a' to 'z'. All other bytes pass unchanged, so the multibyte characters
// of a UTF-8 name stay intact.
std::string Upper(std::string Text) {
    for (char& c : Text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return Text;
}

// An empty folder stays empty instead of turning into the root "/", so "nothing chosen" can still
// be told from a path. A folder that already ends in '/' is returned as it is, so repeated calls
// do no harm.
std::string WithSeparator(std::string Folder) {
    if (!Folder.empty() && Folder.back() != '/') Folder += '/';
    return Folder;
}

// The constructor, PreviousEditionFits, VerifyEdition and Finish all open this section. A value is
// found again only while they agree on it.
const char kSection[] = "frmSetupMedia2";

// The check page's blocks: a box, its explanation lines below it, and a gap.
constexpr int kCheckTop = 20;
constexpr int kBoxToLine = 20;
constexpr int kLinePitch = 15;
// 20 + 3 * 15 + 6 = 71, which leaves room for three explanation lines. The blocks therefore start
// at 20, 91 and 162.
constexpr int kBlockHeight = kBoxToLine + 3 * kLinePitch + 6;

// AdjustBounds comes last because the size depends on both the caption and the font; measured
// earlier, a bold text would get the width of the plain one.
vcl::TLabel* NewLabel(QWidget* Parent, const std::string& Text, int Left, int Top, bool Bold = false,
                      bool Red = false) {
    auto* label = new vcl::TLabel(Parent);
    label->SetCaption(Text);
    label->move(Left, Top);
    if (Bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    if (Red) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(palette);
    }
    label->AdjustBounds();
    return label;
}

vcl::TCheckBox* NewCheckBox(QWidget* Parent, const std::string& Text, int Left, int Top, int Width) {
    auto* box = new vcl::TCheckBox(Parent);
    box->SetCaption(Text);
    box->setGeometry(Left, Top, Width, 17);
    return box;
}

// The panel shows a folder as its caption. UpdateNextButton takes an empty caption to mean that no
// folder has been chosen.
vcl::TPanel* NewFolderPanel(QWidget* Parent, int Top) {
    auto* panel = new vcl::TPanel(Parent);
    panel->Alignment = vcl::TAlignment::taLeftJustify;
    panel->SetBevelOuter(vcl::TBevelCut::bvLowered);
    panel->setGeometry(16, Top, 420, 22);
    return panel;
}

vcl::TButton* NewFolderButton(QWidget* Parent, int Top) {
    auto* button = new vcl::TButton(Parent);
    button->setText(QStringLiteral("..."));
    button->setGeometry(440, Top, 75, 22);
    return button;
}

// The first "*.dtd" of the folder; empty when none.
std::string FirstDtdName(const std::string& Folder) {
    // All entries are listed and the ending is compared in upper case, so "x.dtd" and "X.DTD" both
    // count. Folders and a bare ".dtd" do not. The name is returned as it is spelled on disk.
    std::vector<platform::files::FindData> found;
    platform::files::FindFiles(WithSeparator(Folder) + "*", 0, found);
    for (const auto& entry : found) {
        const std::string name = Upper(entry.name);
        if (!(entry.attributes & platform::files::kAttrFolder) && name.size() > 4 && name.compare(name.size() - 4, 4, ".DTD") == 0) return entry.name;
    }
    return {};
}

// Only files count; a folder whose name fits the mask does not make the result true.
bool HasFileMatching(const std::string& Folder, const std::string& Mask) {
    std::vector<platform::files::FindData> found;
    platform::files::FindFiles(WithSeparator(Folder) + Mask, 0, found);
    for (const auto& entry : found)
        if (!(entry.attributes & platform::files::kAttrFolder)) return true;
    return false;
}

std::string BookTitle(const TPovBook& Book) {
    return Book.Name + " " + Book.History;
}

}  // namespace

// INDEX_EC.XML wins over INDEX_C.XML when a folder holds both. The comparison ignores case, but
// the result keeps the spelling on disk so that it can be appended to the folder and opened. An
// empty result is the test used throughout for "not a readable deliverable".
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

// A document without a root element counts as having no basic information.
bool HasBasicInformation(const platform::xml::Document& Index) {
    const platform::xml::Node* root = Index.DocumentElement();
    return root != nullptr && root->FindChild("基礎情報") != nullptr;
}

// False also covers a missing index, an unreadable one and one without basic information, so
// callers cannot take it as proof that the numbers are set. The values 0 and 0 give true, 0 and 1
// give false, and 0 with a missing total gives false.
bool BothMediaNumbersZero(const std::string& Folder) {
    const std::string name = IndexXmlName(Folder);
    if (name.empty()) return false;
    platform::xml::Document index;
    if (!index.LoadFromFile(WithSeparator(Folder) + name)) return false;
    const platform::xml::Node* root = index.DocumentElement();
    const platform::xml::Node* info = root ? root->FindChild("基礎情報") : nullptr;
    if (!info) return false;
    // -1 stands for a missing or non-numeric value, which counts as not 0.
    return GetXMLChildInt(info, "メディア番号", -1) == 0 && GetXMLChildInt(info, "メディア総枚数", -1) == 0;
}

// The layer and online choices count only when the edition supports them. Their boxes keep a
// restored check mark even while hidden, and without these conditions that mark would switch on a
// check the user never saw.
std::uint16_t WizardCheckFlags(bool Data, bool Layer, bool Photo, bool HasDrawingStandard, bool Online,
                               bool HasDeliveryType) {
    std::uint16_t flags = 0;
    if (Data) flags |= kCheckData;
    if (Layer && HasDrawingStandard) flags |= kCheckLayers;
    if (Photo) flags |= kCheckPhotoVerify;
    if (Online && HasDeliveryType) flags |= kOnlineDelivery;
    return flags;
}

// Packs the plain box states for the registry, whatever the edition supports. Data and photo give
// 1 | 4 = 5. The constructor unpacks the value with the same masks, so both places have to change
// together.
int CheckStateBits(bool Data, bool Layer, bool Photo, bool Online) {
    return (Data ? 1 : 0) | (Layer ? 2 : 0) | (Photo ? 4 : 0) | (Online ? 8 : 0);
}

// Online selects which rule is explained: nonzero says that both numbers have to be 0, zero says
// that they must not be 0.
std::string MediaNumberMessage(int Online) {
    return std::string("'メディア番号' 又は 'メディア総枚数' に問題があるため成果品データを読み込むことができません。\r\n") +
           (Online ? "オンライン電子納品" : "電子媒体による電子納品") + "の場合、'メディア番号'と'メディア総枚数'には" +
           (Online ? "『0』を記入しなければなりません。" : "『0』を記入することはできません。") + "\r\n" + "\r\n" +
           "正しい成果品データを指定するか、チェック設定を変更してください。";
}

// An element that ends in a line break closes its section: FillConfirmation joins the elements
// with another break, which leaves a blank line before the next heading. The merge folder, the
// delivery type and the layer line appear only when they apply.
std::vector<std::string> ConfirmationMemo(const TWizardChoices& Choices, const TPovBook& Book) {
    auto doIt = [](bool Value) { return std::string(Value ? "する" : "しない"); };
    std::vector<std::string> lines = {"<検査する成果品の場所>", "　" + Choices.Source + "\r\n",
                                      "<選択した要領(案)>", "　「" + BookTitle(Book) + "」" + "\r\n",
                                      "<成果品結合の有無>",
                                      std::string("　") + (Choices.Merge ? "結合する" : "結合しない") + "\r\n"};
    if (Choices.Merge) {
        lines.push_back("<結合した成果品データの保存場所>");
        lines.push_back("　" + Choices.MergeFolder + "\r\n");
    }
    if (Choices.HasDeliveryType) {
        lines.push_back("<電子成果品のチェック設定>");
        lines.push_back(std::string("　") +
                        (Choices.Online ? "オンライン電子納品の成果品をチェックする" : "電子媒体の成果品をチェックする") +
                        "\r\n");
    }
    lines.push_back("<成果品のチェック>");
    lines.push_back("　データチェックを" + doIt(Choices.Data));
    if (Choices.HasDrawingStandard) lines.push_back("　レイヤ名チェックを" + doIt(Choices.Layer));
    lines.push_back("　写真改竄チェックを" + doIt(Choices.Photo) + "\r\n");
    return lines;
}

std::string StartFolderNote(const std::string& Argument, bool IsFile, const std::string& Opened, bool OpenedWasLast,
                            bool OpenedHasIndex, const QFont& Font, int Width) {
    auto named = [&](const std::string& Path) {
        // Trailing separators are dropped for display, but the last remaining character is kept,
        // so the root "/" does not become an empty name.
        std::string path = Path;
        while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
        return "「" + MinimizeName(path, Font, Width) + "」";
    };
    const std::string which = OpenedWasLast ? "前回読み込んだフォルダ" : "プログラムのフォルダ";
    return "起動時に指定された" + named(Argument) + "は、" +
           (IsFile ? "フォルダではなくファイルのため" : "見つからないため") + "読み込めません。\r\n" +
           (OpenedHasIndex ? "代わりに" + which + named(Opened) + "を開きます。"
                           : "代わりの" + which + named(Opened) + "も読み込めません。");
}

// For the folder "/data" the name handed to MakeUniqueName is "/data/", the date text and "検査データ".
// Separators at the end are removed from the result; Finish adds one again for the path it copies
// to.
std::string MergeFolderName(const std::string& Folder, const std::string& Date) {
    std::string name = MakeUniqueName(WithSeparator(Folder) + Date + "検査データ");
    while (!name.empty() && name.back() == '/') name.pop_back();
    return name;
}

TfrmSetupMedia2::TfrmSetupMedia2(TPovBook& Book, bool SingleEdition, const std::string& Argument,
                                 TOwnerOrganFacade* Facade, TInspectData* Deliverable)
    : book_(Book),
      single_(SingleEdition),
      facade_(Facade ? Facade : &GetOwnerOrganFacade()),
      deliverable_(Deliverable) {
    // The pages come first, then the handlers, then the restored values, because restoring already
    // calls methods that use the controls, the facade and the connector.
    SetName("frmSetupMedia2");
    SetCaption("新規検査");
    InstallHelpKey(this, 1);
    SetClientSize(541, 420);
    // The pages are stepped through by the buttons alone.
    pgcWizardOption->tabBar()->hide();

    // The order in which the sheets are created is the order of the steps, since NextPage moves by
    // page index.
    tsSource = new vcl::TTabSheet(pgcWizardOption, "検査を行う成果品の保存場所を選択してください。");
    lblSource = NewLabel(tsSource, "検査を行う成果品の保存場所", 16, 20);
    pnlSource = NewFolderPanel(tsSource, 40);
    btnSource = NewFolderButton(tsSource, 40);
    chkMerge = NewCheckBox(tsSource, "全てのメディアを結合し、読み込みを行う", 16, 80, 420);
    int top = 104;
    for (const char* line : {"「全てのメディアを結合し、読み込みを行う」にチェックを付けると、",
                             "全てのメディアからハードディスク内に成果品データをコピーします。",
                             "結合したデータにて検査を行うと、メディア交換などの作業が軽減でき", "効率的な検査が可能になります。"}) {
        NewLabel(tsSource, line, 32, top, true);
        top += 15;
    }
    NewLabel(tsSource, "※ 全データをコピーするため、この処理は時間を必要とします。", 32, top, true, true);
    lblMerge = NewLabel(tsSource, "結合した成果品の保存場所", 16, 204);
    pnlMerge = NewFolderPanel(tsSource, 224);
    btnMerge = NewFolderButton(tsSource, 224);

    tsStandard = new vcl::TTabSheet(pgcWizardOption, "適用している要領(案)の種類を指定してください。");
    pnlStandard = new vcl::TPanel(tsStandard);
    pnlStandard->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlStandard->setGeometry(0, 0, 541, 250);
    // The edition chooser is a form of its own. The plain widget flag set below embeds it in the
    // panel instead of leaving it a separate window.
    StandardList = new TfrmStandardListContainer(pnlStandard, facade_);
    StandardList->setWindowFlags(Qt::Widget);
    StandardList->setGeometry(0, 0, 541, 250);
    chkNextStd = NewCheckBox(tsStandard, "次回以降、この要領(案)で読み込む", 16, 256, 420);

    tsOnline = new vcl::TTabSheet(pgcWizardOption, "成果品のチェック設定を行ってください。");
    grpOnline = new QGroupBox(QStringLiteral(" 電子成果品のチェック設定 "), tsOnline);
    grpOnline->setGeometry(16, 12, 505, 130);
    chkOnline = NewCheckBox(grpOnline, "オンライン電子納品の成果品をチェック", 16, 24, 420);
    top = 52;
    for (const char* line : {"「オンライン電子納品の成果品をチェック」にチェックをつけると、",
                             "オンライン電子納品に対応した電子成果品（メディア番号・メディア総枚数が「0」のデータ）",
                             "のみを読み込みます。"}) {
        NewLabel(grpOnline, line, 32, top);
        top += 15;
    }

    tsCheck = new vcl::TTabSheet(pgcWizardOption, "検査開始前に成果品のチェックを行うか設定してください。");
    grpCheck = new QGroupBox(QStringLiteral(" チェックの種類 "), tsCheck);
    grpCheck->setGeometry(16, 4, 505, 240);
    // Each check is a box with its explanation below it, the blocks one under another;
    // the photo block moves up into the layer block's place when that is hidden.
    chkDataCheck = NewCheckBox(grpCheck, "データチェックを行う", 16, kCheckTop, 420);
    // Only a starting value; the stored "CheckState" replaces it at the end of the constructor.
    chkDataCheck->SetChecked(true);
    NewLabel(grpCheck, "「データチェックを行う」にチェックを付けると、XML情報等のチェックを行います。", 32,
             kCheckTop + kBoxToLine);
    lblBoring = NewLabel(grpCheck, "( 地質に関してのデータチェックを行うことはできません。 )", 32,
                         kCheckTop + kBoxToLine + kLinePitch, false, true);
    chkLayerCheck = NewCheckBox(grpCheck, "p21、sfc、p2z、sfz ファイルのレイヤ名チェックを行う", 16,
                                kCheckTop + kBlockHeight, 420);
    // Created at height 0 and placed by the loop below, which counts from the box: with the box at
    // 20 + 71 = 91 the lines stand at 111, 126 and 141.
    lblLayer = {NewLabel(grpCheck, "「レイヤ名チェックを行う」にチェックを付けると、", 32, 0),
                NewLabel(grpCheck, "データ読み込み時にレイヤ名チェックを行います。", 32, 0),
                NewLabel(grpCheck, "※チェックを付けない場合、データ読み込み後にレイヤ名チェックを行うことができません。", 32,
                         0, false, true)};
    for (int i = 0; i < 3; ++i) lblLayer[i]->move(32, chkLayerCheck->y() + kBoxToLine + i * kLinePitch);
    chkPhotoCheck = NewCheckBox(grpCheck, "小黒板電子化アプリで撮影された写真の改竄チェックを行う", 16, 0, 420);
    lblPhoto = {NewLabel(grpCheck, "「写真の改竄チェックを行う」にチェックを付けると、", 32, 0),
                NewLabel(grpCheck, "データ読み込み時に写真改竄チェックを行います。", 32, 0),
                NewLabel(grpCheck, "※チェックを付けない場合、データ読み込み後に写真改竄チェックを行うことができません。", 32,
                         0, false, true)};
    // Gives the photo box and its lines their first real position; until here they all stand at
    // height 0.
    ShowLayerCheck(true);

    tsConfirm = new vcl::TTabSheet(
        pgcWizardOption, "検査を行う準備が整いました。検査を始めるには[開始]をクリックしてください。");
    memConfirm = new vcl::TMemo(tsConfirm);
    memConfirm->setReadOnly(true);
    memConfirm->setGeometry(16, 12, 505, 240);

    // The chooser's selection handler and the drawing-standard data of the editions.
    StandardList->SetSelectHandler([this](TPovBook* Selected) { BookSelected(Selected); });
    previous_ = std::make_unique<TPovBook>();
    connector_ = std::make_unique<TCDSConnector>();

    btnSource->OnClick = [this](QWidget*) { ChooseSourceFolder(); };
    btnMerge->OnClick = [this](QWidget*) { ChooseMergeFolder(); };
    // The box decides whether a merge folder is required, so the look of the controls and the Next
    // button both have to follow it.
    QObject::connect(chkMerge, &QCheckBox::toggled, this, [this] {
        UpdateMergeControls();
        UpdateNextButton();
    });
    // Both buttons share one handler, which tells the direction from the sender.
    bbtNext->OnClick = [this](QWidget* Sender) { NextClick(Sender); };
    bbtPrev->OnClick = [this](QWidget* Sender) { NextClick(Sender); };
    OnCloseQuery = [this](vcl::TForm*, bool& CanClose) { FormCloseQuery(CanClose); };

    // Red, beside 次へ, in the room that 戻る leaves on the first page.
    lblNextRefused = NewLabel(pnlButtons, "", 8, 4, false, true);
    // Automatic sizing is switched off before the geometry is set, so the label keeps the full
    // room and wraps a long reason inside it.
    lblNextRefused->SetAutoSize(false);
    lblNextRefused->SetWordWrap(true);
    lblNextRefused->setGeometry(8, 3, bbtNext->x() - 16, pnlButtons->height() - 6);

    // Red, below the merge folder: the command line's folder that cannot be read.
    lblStartFolder = NewLabel(tsSource, "", 16, 0, false, true);
    lblStartFolder->SetAutoSize(false);
    lblStartFolder->SetWordWrap(true);
    lblStartFolder->hide();

    // The command line first, then the folder of the last run, each only with its index.
    TExtRegistry registry(nullptr);
    registry.SetSection(kSection);
    // An argument that names a file or a missing folder is not used as the source; the note
    // further down tells the user so.
    const bool argumentFolder = !Argument.empty() && DirectoryExistsEx(Argument);
    const std::string last = registry.ReadString("MediaPath", "");
    // An existing argument folder wins, then the folder of the last run, then the program's own
    // folder. If the one offered has no index it is kept in withoutIndex_ only, so that the
    // refusal can name it while source_ stays empty.
    const std::string offered = argumentFolder ? Argument : last.empty() ? GetExeDir() : last;
    if (!IndexXmlName(offered).empty())
        SetSourceFolder(offered);
    else
        withoutIndex_ = WithSeparator(offered);
    UpdateNextButton();
    UpdateMergeControls();

    // With a single edition the source folder cannot be changed here, so its controls are hidden
    // and the merge controls move up by 24. The edition page is skipped by PageShown.
    if (single_) {
        for (QWidget* control : {static_cast<QWidget*>(btnSource), static_cast<QWidget*>(pnlSource),
                                 static_cast<QWidget*>(lblSource)})
            control->hide();
        for (QWidget* control : {static_cast<QWidget*>(lblMerge), static_cast<QWidget*>(btnMerge),
                                 static_cast<QWidget*>(pnlMerge), static_cast<QWidget*>(chkMerge)})
            control->move(control->x(), control->y() - 24);
        tsSource->SetCaption("挿入された成果品データの読み込みを行います。");
        // Has to be set before the call below, because BookSelected leaves chosen_ alone when
        // there is a single edition.
        chosen_ = &book_;
        BookSelected(&book_);
    } else {
        TPovBooks books;
        books.LoadBooks("");
        // An ID that is missing from the registry or no longer among the books leaves no previous
        // edition.
        const int standardId = registry.ReadInteger("StandardID", -1);
        const int index = books.IndexOfId(standardId);
        if (index >= 0) {
            // A copy is taken because the list of books is local and ends with this block.
            previous_->Assign(*books.GetBook(index));
        } else {
            // From here on a null previous_ means that there is no remembered edition;
            // VerifyEdition then neither ticks the box nor asks about it.
            previous_.reset();
        }
        organId_ = registry.ReadInteger("OrganID", -1);
        areaId_ = registry.ReadInteger("AreaID", -1);
        fieldId_ = registry.ReadInteger("ConstFieldID", -1);
        // When an edition was stored without a usable organisation, the first category of that
        // edition supplies the three IDs that VerifyEdition passes to the chooser.
        if (standardId > 0 && organId_ <= 0 && previous_ && previous_->GetOrganCategoryCount() > 0) {
            const TOrganCategory* category = previous_->GetOrganCategory(0);
            organId_ = category->Category1;
            areaId_ = category->Category2;
            fieldId_ = category->Category3;
        }
    }
    if (!Argument.empty() && !argumentFolder) {
        // The width of the label; the paths are shortened to 40 less, which leaves room for the
        // brackets around them.
        const int room = 505;
        lblStartFolder->setGeometry(16, pnlMerge->geometry().bottom() + 16, room, 64);
        lblStartFolder->SetCaption(StartFolderNote(Argument, FileExistsEx(Argument), offered, !last.empty(),
                                                   !IndexXmlName(offered).empty(), lblStartFolder->font(), room - 40));
        lblStartFolder->show();
    }
    // Without a stored value only the data check is on. A stored 5 restores data and photo, a 9
    // data and online.
    const int state = registry.ReadInteger("CheckState", 1);
    chkDataCheck->SetChecked(state & 1);
    chkLayerCheck->SetChecked(state & 2);
    chkPhotoCheck->SetChecked(state & 4);
    chkOnline->SetChecked(state & 8);
    DoCreate();
}

// The handler captures this form. It is taken off first so that a selection change while the child
// controls are destroyed cannot call into a form whose own members are already gone.
TfrmSetupMedia2::~TfrmSetupMedia2() {
    StandardList->SetSelectHandler(nullptr);
}

// The caption is shortened to the panel's width and is for display only. The full paths stay in
// source_ and merge_ and must be taken from there.
void TfrmSetupMedia2::ShowFolder(vcl::TPanel* Panel, const std::string& Folder) {
    Panel->SetCaption(MinimizeName(Folder, Panel->font(), Panel->width() - 6));
}

// Expects a folder whose index has already been checked. source_ is set first because
// RefreshStandardLink reads it, and the caption comes before UpdateNextButton, which tests it.
void TfrmSetupMedia2::SetSourceFolder(const std::string& Folder) {
    source_ = WithSeparator(Folder);
    withoutIndex_.clear();
    ShowFolder(pnlSource, source_);
    RefreshStandardLink();
    UpdateNextButton();
}

void TfrmSetupMedia2::SetMergeFolder(const std::string& Folder) {
    merge_ = WithSeparator(Folder);
    ShowFolder(pnlMerge, merge_);
    UpdateNextButton();
}

// The organisation data follow the deliverable's DTD.
void TfrmSetupMedia2::RefreshStandardLink() {
    TBookDataSTDLink& link = *facade_->Link;
    const std::string dtd = FirstDtdName(source_);
    // Reloading is skipped only when both the folder and the DTD name are unchanged. Comparing the
    // DTD as well notices another medium under the same path.
    if (link.MediaFolder == source_ && link.DTDKey == dtd) return;
    link.DTDKey = dtd;
    link.SetMediaFolder(source_);
    try {
        facade_->AssignBooks();
    } catch (const vcl::Exception&) {
        // The editions placed before the faulty one stay offered.
    }
}

void TfrmSetupMedia2::UpdateMergeControls() {
    const bool merging = chkMerge->Checked();
    btnMerge->setEnabled(merging);
    lblMerge->setEnabled(merging);
    // This has to stay above the next line: the local variable declared there hides the form's
    // palette() for the rest of the method.
    pnlMerge->SetColor(merging ? QColor(Qt::white) : palette().color(QPalette::Button));
    QPalette palette = pnlMerge->palette();
    palette.setColor(QPalette::WindowText, merging ? QColor(Qt::black) : QColor(Qt::gray));
    pnlMerge->setPalette(palette);
}

bool TfrmSetupMedia2::MergeChosen() const {
    return chkMerge->Checked();
}

// The merged path exists only after Finish has run. It is set even when the copy failed, so
// Merged() has to be asked before the path is used.
std::string TfrmSetupMedia2::ResultPath() const {
    return MergeChosen() ? mergeResult_ : source_;
}

void TfrmSetupMedia2::ChooseSourceFolder() {
    TSelectFolderDialog dialog(nullptr);
    dialog.Path = source_;
    dialog.Options = sfCanSelectReadOnly;
    // The dialog accepts a folder only if it holds an index, which is the condition
    // SetSourceFolder relies on.
    dialog.OnOKClick = [](QObject*, const std::string& Path, bool& Ok) { Ok = !IndexXmlName(Path).empty(); };
    if (dialog.Execute()) {
        SetSourceFolder(dialog.Path);
        // The folder chosen replaces the one the command line named.
        lblStartFolder->hide();
    }
    UpdateNextButton();
}

void TfrmSetupMedia2::ChooseMergeFolder() {
    TSelectFolderDialog dialog(nullptr);
    dialog.Path = merge_;
    dialog.Options = sfMakeDir;
    // The copy is written below this folder, so a folder that cannot be written to is refused
    // here, before a long copy is started.
    dialog.OnOKClick = [](QObject*, const std::string& Path, bool& Ok) { Ok = CanWriteToFolder(Path); };
    if (dialog.Execute()) SetMergeFolder(dialog.Path);
    UpdateNextButton();
}

std::uint16_t TfrmSetupMedia2::Flags() const {
    // Without a chosen edition the online flag stays off, whatever its box says.
    const bool delivery = chosen_ && chosen_->HasDeliveryType();
    return WizardCheckFlags(chkDataCheck->Checked(), chkLayerCheck->Checked(), chkPhotoCheck->Checked(),
                            drawingStandard_, chkOnline->Checked(), delivery);
}

// The edition page makes sense only with a choice of editions, the online page only for an edition
// that has a delivery type. The other pages are always part of the sequence.
bool TfrmSetupMedia2::PageShown(const vcl::TTabSheet* Page) const {
    if (Page == tsStandard) return !single_;
    if (Page == tsOnline) return chosen_ && chosen_->HasDeliveryType();
    return true;
}

vcl::TTabSheet* TfrmSetupMedia2::NextPage(bool Forward) {
    const int count = pgcWizardOption->PageCount();
    int index = pgcWizardOption->ActivePageIndex();
    // The loop passes over hidden pages and stops at the first and last page at the latest. For a
    // single edition without a delivery type, a step from page 0 passes 1 and 2 and ends on 3, and
    // a step back from 3 returns to 0. An index outside the range leaves the current page in
    // place.
    do {
        index += Forward ? 1 : -1;
    } while (index > 0 && index < count - 1 && !PageShown(pgcWizardOption->Pages(index)));
    if (index < 0 || index >= count) return pgcWizardOption->ActivePage();
    return pgcWizardOption->Pages(index);
}

void TfrmSetupMedia2::UpdateNextButton() {
    TfrmWizardOrign::UpdateNextButton();
    vcl::TTabSheet* page = pgcWizardOption->ActivePage();
    std::string refused;
    if (page == tsSource) {
        // The missing source is reported before the missing merge folder, so the user sees one
        // reason at a time. withoutIndex_ ends in a separator whenever it is not empty, which is
        // why its last character can be cut off.
        if (pnlSource->Caption().empty())
            refused = withoutIndex_.empty() || lblNextRefused == nullptr
                          ? "検査を行う成果品の保存場所を選択してください。"
                          : "「" + MinimizeName(withoutIndex_.substr(0, withoutIndex_.size() - 1),
                                                lblNextRefused->font(), lblNextRefused->width() - 40) +
                                "」に\r\nINDEX_C.XML または INDEX_EC.XML がありません。";
        else if (chkMerge->Checked() && pnlMerge->Caption().empty())
            refused = "結合した成果品の保存場所を選択してください。";
        bbtNext->setEnabled(refused.empty());
    } else if (page == tsStandard) {
        // Without an edition there is nothing to load with, so the page cannot be left forwards
        // until the chooser reports one.
        bbtNext->setEnabled(chosen_ != nullptr);
    } else {
        bbtNext->setEnabled(true);
    }
    // Refreshed on every call, so an old reason disappears as soon as it is settled or another
    // page is shown.
    if (lblNextRefused) lblNextRefused->SetCaption(refused);
}

void TfrmSetupMedia2::BookSelected(TPovBook* Book) {
    // While the remembered edition is in force it wins over whatever the chooser reports.
    // Otherwise a null Book clears the choice and the Next button is disabled again.
    if (!single_) chosen_ = previousTaken_ ? previous_.get() : Book;
    UpdateNextButton();
    if (!chosen_) return;
    lblBoring->setVisible(chosen_->IsCategory3To7());
    // Whether drawing-standard data exist for the edition decides if the layer check is offered,
    // and the same value later gates it in Flags and in the confirmation text.
    drawingStandard_ = connector_->ExistsBook(chosen_->ID);
    ShowLayerCheck(drawingStandard_);
}

void TfrmSetupMedia2::ShowLayerCheck(bool Shown) {
    chkLayerCheck->setVisible(Shown);
    for (vcl::TLabel* label : lblLayer) label->setVisible(Shown);
    // With the layer block the photo box stands at 20 + 2 * 71 = 162, without it at 20 + 71 = 91,
    // directly below the data block.
    const int top = kCheckTop + (Shown ? 2 : 1) * kBlockHeight;
    chkPhotoCheck->move(16, top);
    for (int i = 0; i < 3; ++i) lblPhoto[i]->move(32, top + kBoxToLine + i * kLinePitch);
}

// Judges by the files in the source folder: the remembered DTD has to be there, and files that
// only certain editions know rule out the others. source_ ends in a separator, so names can be
// appended directly.
bool TfrmSetupMedia2::PreviousEditionFits() const {
    if (!previous_) return false;
    TExtRegistry registry(nullptr);
    registry.SetSection(kSection);
    const std::string dtd = registry.ReadString("DTDFileName", "");
    if (dtd.empty() || !FileExistsEx(source_ + dtd)) return false;
    const bool water = FileExistsEx(source_ + "Mizu_K.xml") || FileExistsEx(source_ + "Mizu_G.xml");
    if (!previous_->IsIdKind5() && water) return false;
    const bool consultation = FileExistsEx(source_ + "KYOGILST.PDF") || HasFileMatching(source_, "CHK?V???.CSV");
    if (!previous_->IsSeries530Rev2() && !previous_->IsSeries530Rev3() && consultation) return false;
    return true;
}

// False keeps the user on the source page; true lets NextClick go on, either with the remembered
// edition or to the chooser. An unrecognised deliverable or one without basic information is
// refused first.
bool TfrmSetupMedia2::VerifyEdition() {
    TBookDataSTDLink& link = *facade_->Link;
    platform::xml::Document index;
    const std::string name = IndexXmlName(source_);
    const bool hasInfo = !name.empty() && index.LoadFromFile(source_ + name) && HasBasicInformation(index);
    const bool recognised = link.HasStdExtract();
    if (!recognised || !hasInfo) {
        if (recognised)
            ShowMessageDlg(kFaultyIndexMessage, ui::MessageType::Warning, ui::kOk, 0);
        else
            ShowMessageDlg("選択した成果品は読み込むことができません。", ui::MessageType::Information, ui::kOk, 0);
        return false;
    }
    TExtRegistry registry(nullptr);
    registry.SetSection(kSection);
    // The box can be ticked here only if previous_ exists, so the code below this check may
    // dereference it.
    chkNextStd->SetChecked(previous_ && registry.ReadBool("NextStdCheck", false));
    if (!chkNextStd->Checked()) return true;
    if (!PreviousEditionFits()) {
        const int answer = ShowMessageDlg("選択された成果品は、前回読み込みを行なった要領(案)\r\n 「" + BookTitle(*previous_) +
                                              "」" + "\r\n" + "に準拠したデータではありません。" + "\r\n\r\n" +
                                              "要領(案)を、再度選択してください。",
                                          ui::MessageType::Warning, ui::kOk, 0);
        // Confirming the message goes on to the edition page for a new choice; any other way of
        // closing it stays on the source page.
        return answer == ui::kResultOk;
    }
    const int answer = ShowMessageDlg("使用する要領(案)を 「" + BookTitle(*previous_) + "」 に設定します。" + "\r\n\r\n" +
                                          "よろしいですか？",
                                      ui::MessageType::Confirmation, ui::kYes | ui::kNo, 0);
    // Closing the question without an answer stays on the source page, while No continues to the
    // chooser without the remembered edition.
    if (answer != ui::kResultYes && answer != ui::kResultNo) return false;
    if (answer == ui::kResultNo) return true;
    // Both numbers at 0 mark an online delivery, which an edition without a delivery type cannot
    // take. The remembered edition is then not applied and the user chooses on the next page.
    if (!previous_->HasDeliveryType() && BothMediaNumbersZero(source_)) {
        ShowMessageDlg(MediaNumberMessage(0), ui::MessageType::Information, ui::kOk, 0);
        return true;
    }
    // Set before the selection below, because the chooser's handler runs BookSelected, which reads
    // this flag.
    previousTaken_ = true;
    // NextClick reads the active page again after this method, so its checks and the step forward
    // start from the edition page and the user does not have to stop there.
    pgcWizardOption->SetActivePage(tsStandard);
    StandardList->SetSelection(organId_, areaId_, previous_->ID, fieldId_);
    // The chooser offers none of the IDs: the previous edition is still the choice.
    BookSelected(previous_.get());
    return true;
}

bool TfrmSetupMedia2::MediumReady() {
    // A negative size means that the drive cannot be read. The question is repeated until the
    // medium answers or the user cancels, and the suspension lasts only while one message is open.
    while (GetDiskFreeSize(source_) < 0) {
        AssistantSuspension suspended;
        ui::Message message;
        message.text = "メディアが挿入されていないか、デバイスの準備ができていません。\r\n\r\nメディアを確認してください。";
        message.type = ui::MessageType::Warning;
        message.buttons = ui::kCancel | ui::kRetry;
        message.defaultButton = ui::kRetry;
        if (ui::ShowMessage(message) != ui::kResultRetry) return false;
    }
    return true;
}

void TfrmSetupMedia2::NextClick(QWidget* Sender) {
    const bool forward = Sender == bbtNext;
    vcl::TTabSheet* page = pgcWizardOption->ActivePage();
    // Finish runs before bbtNextClick at the end, so finished_ is already set if that step closes
    // the form, and FormCloseQuery does not ask whether to cancel.
    if (page != tsSource && forward && IsLastPage()) {
        if (!MediumReady()) return;
        Finish();
    }
    if (page == tsSource && forward) {
        // The merge folder is examined only when merging is chosen; otherwise it may be empty or
        // left over from an earlier choice.
        if (!NoCloudFolderState(GetCloudFolderState(source_)) ||
            (MergeChosen() && !NoCloudFolderState(GetCloudFolderState(merge_)))) {
            ShowMessageDlg("現在選択している成果品は特殊フォルダーにあるため、開くことができません",
                           ui::MessageType::Warning, ui::kOk, 0);
            return;
        }
        if (!single_ && !VerifyEdition()) return;
    }
    // Read again because VerifyEdition may have moved to the edition page.
    page = pgcWizardOption->ActivePage();
    if (chosen_ && forward) {
        const bool zero = BothMediaNumbersZero(source_);
        if (!chosen_->HasDeliveryType()) {
            // This is the step at which the edition is settled: the edition page, or the source
            // page when there is only one edition. Numbers that are both 0 need an edition with a
            // delivery type.
            if ((page == tsStandard || (single_ && page == tsSource)) && zero) {
                ShowMessageDlg(MediaNumberMessage(0), ui::MessageType::Information, ui::kOk, 0);
                return;
            }
        } else if (page == tsOnline) {
            // The box and the data have to agree. A ticked box with medium number 1 is refused
            // with the online message, an unticked box with 0 and 0 with the message for media.
            if (chkOnline->Checked() != zero) {
                ShowMessageDlg(MediaNumberMessage(chkOnline->Checked() ? 1 : 0), ui::MessageType::Information,
                               ui::kOk, 0);
                return;
            }
        }
    }
    // Going back from the first page after the edition page returns to the chooser. The remembered
    // edition is released there, so that the chooser's next selection counts again.
    if (!forward && !single_ && chosen_ && page == (chosen_->HasDeliveryType() ? tsOnline : tsCheck))
        previousTaken_ = false;
    // The check page comes directly before the confirmation, so the summary is filled here, after
    // the last choice has been made.
    if (forward && page == tsCheck) FillConfirmation();
    bbtNextClick(Sender);
}

void TfrmSetupMedia2::FillConfirmation() {
    TWizardChoices choices;
    choices.Source = source_;
    choices.Merge = MergeChosen();
    choices.MergeFolder = merge_;
    choices.HasDeliveryType = chosen_ && chosen_->HasDeliveryType();
    choices.Online = chkOnline->Checked();
    choices.Data = chkDataCheck->Checked();
    choices.Layer = chkLayerCheck->Checked();
    choices.Photo = chkPhotoCheck->Checked();
    choices.HasDrawingStandard = drawingStandard_;
    std::string text;
    // The break is put before each line except the first, so the text does not start with a blank
    // line.
    for (const std::string& line : ConfirmationMemo(choices, chosen_ ? *chosen_ : book_))
        text += (text.empty() ? "" : "\r\n") + line;
    memConfirm->SetText(text);
}

void TfrmSetupMedia2::Finish() {
    TExtRegistry registry(nullptr);
    registry.SetSection(kSection);
    if (!single_) {
        registry.WriteBool("NextStdCheck", chkNextStd->Checked());
        // The remembered edition is rewritten only when the box is ticked. When it is not, the old
        // IDs stay in the registry but "NextStdCheck" keeps them from being offered.
        if (chkNextStd->Checked() && chosen_) {
            registry.WriteInteger("StandardID", chosen_->ID);
            registry.WriteInteger("OrganID", StandardList->GetOrganId());
            registry.WriteInteger("AreaID", StandardList->GetAreaId());
            registry.WriteInteger("ConstFieldID", StandardList->GetConstFieldId());
            TBookDataSTDLink& link = *facade_->Link;
            // The DTD name is stored only for a recognised deliverable; PreviousEditionFits later
            // looks for this very file in the new source folder.
            if (!link.DTDKey.empty() && link.HasStdExtract()) registry.WriteString("DTDFileName", link.DTDKey);
        }
    }
    registry.WriteString("MediaPath", source_);
    // The box states are stored as they are, including those of boxes the current edition hides,
    // so they return with an edition that shows them.
    registry.WriteInteger("CheckState",
                          CheckStateBits(chkDataCheck->Checked(), chkLayerCheck->Checked(),
                                         chkPhotoCheck->Checked(), chkOnline->Checked()));
    if (MergeChosen()) {
        const std::string date = vcl::FormatDateTime("yyyy_mm_dd", vcl::Date());
        const std::string folder = MergeFolderName(merge_, date);
        mergeResult_ = WithSeparator(folder);
        TMediaReadController controller;
        TMergeCopyWindow window;
        controller.Progress = &window;
        // The copy starts only if the target folder could be created. The controller and its
        // progress window live just for this block.
        merged_ = ForceDirectoriesEx(folder) && controller.Merge(source_, mergeResult_);
        // A failed merge leaves nothing behind.
        if (!merged_) DeleteFolderTree(folder);
    }
    if (deliverable_) deliverable_->MergedMedia = merged_;
    // Set even after a failed merge, so the form can close without a question; ShowSetupWizard
    // then turns the failure into a false result.
    finished_ = true;
}

// After Finish the form closes without asking. Before that, only an explicit Yes lets it close,
// and No is the default answer.
void TfrmSetupMedia2::FormCloseQuery(bool& CanClose) {
    if (finished_) return;
    CanClose = ShowMessageDlgDefaultNo("データの読み込みを中止します。\r\n\r\nよろしいですか？",
                                       ui::MessageType::Confirmation, ui::kYes | ui::kNo,
                                       0) == ui::kResultYes;
}

// Path, Flags and Book are left untouched when the user cancels or a requested merge fails.
bool ShowSetupWizard(const std::string& Argument, std::string& Path, std::uint16_t& Flags,
                     TPovBook& Book, bool SingleEdition, TInspectData& Deliverable) {
    TfrmSetupMedia2 wizard(Book, SingleEdition, Argument, nullptr, &Deliverable);
    if (!wizard.Execute()) return false;
    if (wizard.MergeChosen() && !wizard.Merged()) return false;
    Path = wizard.ResultPath();
    Flags = wizard.Flags();
    // Copied while the wizard still exists, because the chosen edition may be the one it owns
    // itself. With a single edition the caller's book is already the one in use.
    if (!SingleEdition && wizard.ChosenBook()) Book.Assign(*wizard.ChosenBook());
    return true;
}
