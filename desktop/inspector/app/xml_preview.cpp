/*
 * Shows the index XML files of a deliverable in a modal form, one tab per file. ShowXmlPreview has
 * XmlPreviewTabs choose the properties that get a tab and hands them to TfrmXMLPreview. A tab
 * change runs ShowTab, which builds the path, and LoadFile, which ends with a transformed page,
 * the plain source, a fault page or the missing-file text. The tabs only point at the
 * construction's properties, so these must outlive the form.
 */
#include "desktop/inspector/app/xml_preview.h"

#include <QKeyEvent>
#include <QStringDecoder>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <cstring>
#include <fstream>
#include <iterator>

#include "desktop/common/controls/form_control.h"
#include "desktop/common/dialogs/wait_animation.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/app/help_topics.h"
#include "desktop/inspector/model/document_properties.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "platform/files/files.h"
#include "platform/qt/qt_text.h"
#include "platform/ui/message_sink.h"
#include "platform/xml/cp932_encoding.h"
#include "platform/xml/document.h"
#include "platform/xml/xslt.h"

namespace vcl = platform::vcl;
using platform::qt::ToQString;

// Tabs keep the order of the properties. Without properties or a book there are no tabs, since the
// edition decides which kinds count.
std::vector<TXmlPreviewTab> XmlPreviewTabs(const TConstructionFolder& Construction, bool PhotoMediaFound) {
    std::vector<TXmlPreviewTab> tabs;
    if (!Construction.DocumentProperties || !Construction.Book) return tabs;
    const TPovBook& book = *Construction.Book;
    bool registerShown = false;
    auto folderPresent = [&](std::uint8_t Kind) {
        const TPovFolder* folder = Construction.FindFolderByKind(Kind);
        return folder && folder->Present;
    };
    for (const auto& property : Construction.DocumentProperties->Items) {
        const int k = property->DocKind;
        // Taken before the switch so that the second register property is dropped rather than
        // given its own tab. In the other categories kinds 17 and 22 reach the default case and
        // each keep their caption.
        if (book.IsCategory6Or7() && (k == 17 || k == 22)) {
            if (!registerShown) tabs.push_back({"台帳", property.get()});
            registerShown = true;
            continue;
        }
        switch (k) {
            case 0: case 3: case 5: case 7: case 10: case 12: case 14: case 15: case 18: case 19:
                continue;
            case 13:
                if (book.IsCategory4To7() && !PhotoMediaFound) continue;
                break;
            case 4:
                if (!folderPresent(4)) continue;
                break;
            case 6:
                // Property kinds and folder kinds are numbered apart: the plan property is kind 6,
                // its folder kind 5.
                if (!folderPresent(5)) continue;
                break;
            default:
                break;
        }
        tabs.push_back({property->Caption, property.get()});
    }
    return tabs;
}

// DeliveryFolder must end in a slash, since nothing is put after it: "/d/" with directory "MEET"
// and file "MEET.XML" gives "/d/MEET/MEET.XML".
std::string XmlPreviewPath(const std::string& DeliveryFolder, const TDocumentProperty& Property) {
    if (Property.Directory.empty()) return DeliveryFolder + Property.XMLName;
    return DeliveryFolder + Property.Directory + "/" + Property.XMLName;
}

namespace {

// The text between From and To in Text (To empty: up to the end); empty when From is not there.
std::string Between(const std::string& Text, const std::string& From, const std::string& To) {
    const std::size_t start = Text.find(From);
    if (start == std::string::npos) return {};
    const std::size_t begin = start + From.size();
    // If To does not follow From, the result also runs to the end of Text. To is searched for only
    // after From, so an earlier occurrence does not count.
    const std::size_t end = To.empty() ? std::string::npos : Text.find(To, begin);
    return Text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

bool StartsWith(const std::string& Text, const char* Prefix) {
    // Searching backwards from position 0 can match only at the start, so the rest of a long text
    // is not scanned.
    return Text.rfind(Prefix, 0) == 0;
}

// The parser's reasons a cut or broken file meets most, in the user's words.
std::string JapaneseReason(const std::string& Reason) {
    if (StartsWith(Reason, "Premature end of data in tag "))
        return "タグ <" + Between(Reason, "in tag ", " line ") + "> が閉じられないまま、データが終わっています。";
    if (const char* mismatch = "Opening and ending tag mismatch: "; StartsWith(Reason, mismatch)) {
        const std::string tags = Reason.substr(std::strlen(mismatch));
        return "開始タグ <" + tags.substr(0, tags.find(" line ")) + "> と終了タグ </" + Between(tags, " and ", "") +
               "> が対応していません。";
    }
    if (StartsWith(Reason, "Couldn't find end of Start Tag "))
        return "開始タグ <" + Between(Reason, "Start Tag ", " line ") + "> の終わり (>) がありません。";
    if (StartsWith(Reason, "Extra content at the end of the document"))
        return "文書の終わりの後に、余分な内容があります。";
    if (StartsWith(Reason, "EndTag: '</' not found")) return "終了タグ (</) がありません。";
    if (StartsWith(Reason, "Comment not terminated")) return "コメントが閉じられていません。";
    if (StartsWith(Reason, "CData section not finished")) return "CDATA セクションが閉じられていません。";
    if (StartsWith(Reason, "Document is empty") || StartsWith(Reason, "Start tag expected") ||
        Reason == "the document has no element")
        return "文書に要素がありません。";
    if (StartsWith(Reason, "Input is not proper UTF-8") || StartsWith(Reason, "Invalid bytes in character encoding"))
        return "文字が宣言された文字コードのものではありません。";
    if (Reason == "the file cannot be opened" || Reason == "the file cannot be read") return "ファイルを読めません。";
    if (Reason == "the document is too large") return "ファイルが大きすぎます。";
    if (Reason == "the document is nested too deeply") return "要素の入れ子が深すぎます。";
    // A reason not listed above is passed on in the parser's own words.
    return "XML の書き方が正しくありません (" + Reason + ")。";
}

// The file's own text by the encoding its declaration names, line ends as LF: a file
// that is no XML is shown as it was delivered all the same.
QString DeliveredText(const std::string& Path) {
    std::ifstream in(platform::files::NativePath(Path), std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    QString text;
    // Only the text before the first '>' is searched, so an "encoding=" further down in the file
    // cannot be mistaken for the declaration's. A file with no '>' gets an empty head and counts
    // as naming no encoding.
    const std::string head = bytes.substr(0, bytes.find('>') == std::string::npos ? 0 : bytes.find('>'));
    std::string encoding = Between(head, "encoding=\"", "\"");
    if (encoding.empty()) encoding = Between(head, "encoding='", "'");
    // A UTF-8 byte order mark outweighs the declared encoding; its three bytes are left out of the
    // text.
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.data() + 3, static_cast<qsizetype>(bytes.size() - 3));
    } else if (platform::xml::IsCp932EncodingName(encoding)) {
        text = QString::fromStdString(platform::xml::ShowUndefinedCodes(platform::xml::DecodeCp932(bytes)));
    } else {
        // UTF-8 is the default of XML without a declaration, and also stands in for an encoding
        // name that Qt does not know.
        QStringDecoder decoder(encoding.empty() ? "UTF-8" : encoding.c_str());
        if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Utf8);
        text = decoder(QByteArray::fromStdString(bytes));
    }
    // Pairs go first; replacing single CRs first would turn each CR LF into two line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

// A Line of 0 leaves out the whole place, even when Column is given; a Column of 0 leaves out only
// the column.
std::string XmlFaultText(const std::string& Reason, int Line, int Column) {
    std::string place;
    if (Line > 0) place = std::to_string(Line) + " 行目" + (Column > 0 ? "、" + std::to_string(Column) + " 文字目" : "") + ": ";
    return place + JapaneseReason(Reason);
}

TfrmXMLPreview::TfrmXMLPreview(QWidget* Owner, std::string DeliveryFolder, std::vector<TXmlPreviewTab> Tabs)
    : TfrmPreviewOrigin(Owner), folder_(std::move(DeliveryFolder)), tabs_(std::move(Tabs)) {
    SetName("frmXMLPreview");
    SetCaption("XML確認");
    formControl_ = new TFormControl(this);
    formControl_->SetMinClientWidth(454);
    formControl_->SetMinClientHeight(447);
    formControl_->SetMaxClientWidth(0);
    formControl_->SetMaxClientHeight(0);
    formControl_->RegistWinPos = true;
    InstallHelpKey(this, 13);
    auto* layout = new QVBoxLayout(this);
    tbcPreview = new QTabBar(this);
    tbcPreview->setObjectName("tbcPreview");
    for (const TXmlPreviewTab& tab : tabs_) tbcPreview->addTab(ToQString(tab.Caption));
    layout->addWidget(tbcPreview);
    webBrowser = new QTextBrowser(this);
    webBrowser->setObjectName("webBrowser");
    // A clicked link must not replace the page, or it would no longer match the selected tab and
    // FileName().
    webBrowser->setOpenLinks(false);
    layout->addWidget(webBrowser, 1);
    pnlRight = new QWidget(this);
    pnlRight->setObjectName("pnlRight");
    auto* right = new QVBoxLayout(pnlRight);
    stxt = new QLabel(ToQString("XMLファイルが存在しません。"), pnlRight);
    stxt->setObjectName("stxt");
    stxt->setAlignment(Qt::AlignCenter);
    right->addWidget(stxt);
    layout->addWidget(pnlRight, 1);
    pnlRight->hide();
    auto* close = new vcl::TButton(this);
    close->setObjectName("btnClose");
    close->SetCaption("閉じる");
    close->ModalResult = vcl::mrCancel;
    layout->addWidget(close, 0, Qt::AlignRight);
    // Connected after the tabs are added: the first addTab selects its tab and emits
    // currentChanged, which would load a file during construction. The first page is therefore
    // loaded by the caller through ShowTab(0).
    connect(tbcPreview, &QTabBar::currentChanged, this, [this](int Index) { ShowTab(Index); });
    // Escape is taken and does nothing, as in the browser it stands for.
    OnKeyDown = [](QWidget*, vcl::WORD& Key, vcl::TShiftState Shift) {
        if (Key == 27 && Shift == vcl::TShiftState{}) Key = 0;
    };
    // Lets the form's OnKeyDown see a key before the focused control does.
    KeyPreview = true;
    formControl_->Loaded();
    DoCreate();
}

TfrmXMLPreview::~TfrmXMLPreview() {
    delete formControl_;
}

void TfrmXMLPreview::ShowTab(int Index) {
    // QTabBar reports -1 when no tab is selected, and ShowTab(0) on a form without tabs ends here
    // too. Called directly, this loads the file but does not move the tab bar's selection.
    if (Index < 0 || Index >= static_cast<int>(tabs_.size())) return;
    LoadFile(XmlPreviewPath(folder_, *tabs_[Index].Property));
}

void TfrmXMLPreview::LoadFile(const std::string& Path) {
    platform::ui::ScopedWaitCursor cursor;
    // The form takes no input until the page is in place; both branches below reach the
    // setEnabled(true).
    setEnabled(false);
    if (FileExistsEx(Path)) {
        stxt->hide();
        pnlRight->hide();
        const platform::xml::XmlView page = platform::xml::ViewXmlFile(Path);
        // Relative links and pictures of the page resolve beside the file.
        webBrowser->document()->setBaseUrl(QUrl::fromLocalFile(QString::fromStdString(platform::files::NativePath(Path))));
        // A transformed page is HTML. Source is set as plain text so that its tags are seen and
        // not interpreted. Any other kind goes to the fault page, which uses the same browser.
        if (page.Kind == platform::xml::XmlViewKind::Transformed)
            webBrowser->setHtml(QString::fromStdString(page.Utf8));
        else if (page.Kind == platform::xml::XmlViewKind::Source)
            webBrowser->setPlainText(QString::fromStdString(page.Utf8));
        else
            ShowFault(Path);
        webBrowser->show();
    } else {
        webBrowser->hide();
        pnlRight->show();
        stxt->show();
    }
    setEnabled(true);
    // Set for a missing file as well, so FileName() tells the path last asked for, not the last
    // one found.
    fileName_ = Path;
}

void TfrmXMLPreview::ShowFault(const std::string& Path) {
    // As a browser shows such a file: the fault and its line above the text it holds.
    platform::xml::Document document;
    // The file is parsed again here only to get the reason, line and column from LastError().
    document.LoadFromFile(Path);
    const platform::xml::ParseError& error = document.LastError();
    const QString fault = ToQString(XmlFaultText(error.reason, error.line, error.column));
    // Fault and file text are escaped, as both hold tags that would otherwise be taken as markup
    // of this page. The pre-wrap style keeps the file's line ends and indents.
    webBrowser->setHtml(QStringLiteral("<p style=\"color:#c00000\"><b>") + ToQString("XMLファイルを表示できません。") +
                        QStringLiteral("</b><br>") + fault.toHtmlEscaped() +
                        QStringLiteral("</p><hr><p style=\"white-space:pre-wrap\">") +
                        DeliveredText(Path).toHtmlEscaped() + QStringLiteral("</p>"));
}

// Deliverable must have a construction folder and stay unchanged until the form closes, since the
// tabs point into it.
void ShowXmlPreview(const TInspectData& Deliverable) {
    std::string folder;
    Deliverable.GetFolderPath(folder);
    ShowWaitAnimation(0, "データ読み込み中...");
    TfrmXMLPreview form(nullptr, folder,
                        XmlPreviewTabs(*Deliverable.ConstructionFolder,
                                       Deliverable.PhotoMediaNumbers.GetCount() > 0));
    form.ShowTab(0);
    // Hidden before ShowModal, which returns only when the form is closed.
    HideWaitAnimation();
    form.ShowModal();
}
