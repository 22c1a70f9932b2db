/*
 * Shows one file at a time in a form that switches between a message label, a picture view and a
 * browser panel. PreviewFile picks the area: ShowState for what cannot be shown, CADPctConfirm for
 * pictures, and Navigate for the rest, which chooses the view and the decoding by extension.
 * fileName_ holds the file on show and lets a repeated call return early; ShowState empties it, so
 * the next file is loaded even if it was the last one shown. Names in copies_ belong to the form,
 * whose destructor deletes the files. InstallFilePreview registers the drawing formats and hands
 * the form to the pane maker through an adapter.
 */
#include "desktop/inspector/app/file_preview.h"

#include <QLabel>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <fstream>
#include <iterator>
#include <memory>

#include "desktop/common/bindings/graphic_cad_library.h"
#include "desktop/common/dialogs/wait_animation.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/graphics/drawing_graphics.h"
#include "desktop/common/graphics/image_graphics.h"
#include "desktop/common/system/form_utils.h"
#include "desktop/inspector/app/cad_pct_confirm.h"
#include "desktop/inspector/app/file_preview_pane.h"
#include "desktop/inspector/app/pct_picture.h"
#include "desktop/inspector/app/pdf_view.h"
#include "desktop/inspector/model/document_properties.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/pov_folders.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/qt/qt_text.h"
#include "platform/text/text.h"
#include "platform/xml/xslt.h"

namespace {

// Upper case with its dot, so "doc.pdf" gives ".PDF"; the comparisons in this file rely on that
// form.
std::string Extension(const std::string& Path) {
    return platform::text::ToUpperAscii(platform::files::SplitPath(Path).extension);
}

// Binary mode keeps the bytes as they are for the charset tests. A file that does not open gives
// an empty string, the same as an empty file.
std::string ReadBytes(const std::string& Path) {
    std::ifstream in(platform::files::NativePath(Path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool IsUtf8(const std::string& Bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder works only when its result is turned into a QString, so this otherwise unused
    // variable is what makes hasError() meaningful.
    const QString decoded =
        decoder.decode(QByteArrayView(Bytes.data(), static_cast<qsizetype>(Bytes.size())));
    return !decoder.hasError();
}

// Text of a deliverable: UTF-8 when the bytes are, else CP932 as the system writes.
QString DecodeText(const std::string& Bytes) {
    // UTF-8 is tried first because its byte rules are strict: Japanese CP932 text seldom passes
    // them, while plain ASCII reads the same either way.
    if (IsUtf8(Bytes)) return QString::fromUtf8(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
    return platform::qt::ToQString(Bytes);
}

// An HTML page in the charset its meta element names: Shift_JIS and its other names
// read as CP932.
QString DecodeHtml(const std::string& Bytes) {
    // Only the first 2048 bytes are searched, in lower case, so "charset=Shift_JIS" matches
    // "shift_jis". A page that names another charset, or names one later, is decided by its bytes
    // in DecodeText.
    const std::string head = platform::text::ToLowerAscii(Bytes.substr(0, 2048));
    for (const char* name : {"shift_jis", "shift-jis", "x-sjis", "sjis", "windows-31j", "cp932"})
        if (head.find(std::string("charset=") + name) != std::string::npos ||
            head.find(std::string("charset=\"") + name) != std::string::npos)
            return platform::qt::ToQString(Bytes);
    return DecodeText(Bytes);
}

// Expects the upper-case form that Extension gives; ".txt" would not match.
bool IsTextExtension(const std::string& Extension) {
    for (const char* e : {".TXT", ".CSV", ".LOG", ".DTD", ".XSL", ".TIN", ".INI"})
        if (Extension == e) return true;
    return false;
}

// Joins the pane interface to the form. form_ is a plain pointer because the Qt parent deletes the
// form; destroying the adapter leaves the form in place, and the adapter must not be used once the
// parent is gone.
class TFilePreviewAdapter : public TFilePreviewPane {
public:
    explicit TFilePreviewAdapter(QWidget* Parent) : form_(new TfrmFilePreview(Parent)) {}
    QWidget* Widget() override { return form_; }
    void PreviewFile(const std::string& Path, bool IconFolder) override {
        // Has to be set before the call below, which reads it to decide whether the file may be
        // shown.
        form_->IconFolder = IconFolder;
        form_->PreviewFile(Path);
    }
    void SetDataWord(const std::string& Word) override { form_->DataWord = Word; }
    void RepaintPicture() override { form_->RepaintPicture(); }

private:
    TfrmFilePreview* form_;
};

}  // namespace

std::string PreviewDataWord(bool Nnict) {
    return Nnict ? "NNICT" : "i-Construction";
}

// A null root, a root without a book or without document properties, and an edition of the
// excluded revisions all end at "i-Construction". One property with both the kind and the exact
// caption is enough for "NNICT".
std::string DataWordOf(const TConstructionFolder* root) {
    bool nnict = false;
    if (root && root->Book && !root->Book->IsSeries420Rev3To6() && root->DocumentProperties)
        for (const auto& property : root->DocumentProperties->Items)
            if (property->DocKind == 19 && property->Caption == "NNICTデータ") nnict = true;
    return PreviewDataWord(nnict);
}

std::string IconFolderPreviewText(const std::string& DataWord) {
    return DataWord +
           "データはファイルサイズが膨大になることが想定されるため、プレビューを表示することができ"
           "ません。\r\r"
           "目次画面の書類上で右クリックし、ポップアップメニューの「開く」から直接ファイルを開いて"
           "ください。\r\r"
           "開いたファイルを確認しながら『検査コメント』を記入していただくことが可能です。";
}

void PrepareAcrobatFor(const std::string&) {}

std::string DrawingReadNote(const std::string& FileName, int ReadFaults) {
    const std::string extension = Extension(FileName);
    if (extension != ".SFC" && extension != ".P21") return {};
    // Tested before the check for zero and below, so a drawing that did not open keeps its own
    // message. With 3 faults in "a.sfc" the code goes on to the last return and names 3 elements;
    // a ".DXF" has left already.
    if (ReadFaults == kReadNotOpened) return "図面ファイルを読み込めませんでした。";
    if (ReadFaults <= 0) return {};
    return "この図面には読み込めない要素が " + std::to_string(ReadFaults) +
           " 個あります。プレビューには読み込めた要素だけを表示しています。";
}

// Builds the areas from top to bottom: state label, fault note, browser panel, picture view. All
// start hidden, and PreviewFile or ShowState shows what is needed. The widgets have Qt parents, so
// the form deletes them.
TfrmFilePreview::TfrmFilePreview(QWidget* Owner) : TForm(Owner) {
    SetBorderStyle(platform::vcl::TBorderStyle::bsNone);
    // With an owner the form becomes a plain child widget that can sit in a host's layout; without
    // one it stays a window of its own.
    if (Owner) setWindowFlags(Qt::Widget);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    lblState = new QLabel(this);
    lblState->setObjectName("lblState");
    lblState->setAlignment(Qt::AlignCenter);
    lblState->setWordWrap(true);
    lblState->hide();
    layout->addWidget(lblState, 1);
    lblReadFaults = new QLabel(this);
    lblReadFaults->setObjectName("lblReadFaults");
    lblReadFaults->setWordWrap(true);
    lblReadFaults->setContentsMargins(4, 2, 4, 2);
    lblReadFaults->hide();
    // Stretch 0 gives the note only the height of its text; the areas with stretch 1 take the
    // rest, whichever of them is visible.
    layout->addWidget(lblReadFaults, 0);
    pnlFilePrev = new QWidget(this);
    pnlFilePrev->setObjectName("pnlFilePrev");
    auto* browserLayout = new QVBoxLayout(pnlFilePrev);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    WebBrowser = new QStackedWidget(pnlFilePrev);
    TextView = new QTextBrowser(WebBrowser);
    // A clicked link would otherwise make the browser load its target in place of the previewed
    // file.
    TextView->setOpenLinks(false);
    PdfView = new TPdfView(WebBrowser);
    WebBrowser->addWidget(TextView);
    WebBrowser->addWidget(PdfView);
    browserLayout->addWidget(WebBrowser);
    pnlFilePrev->hide();
    layout->addWidget(pnlFilePrev, 1);
    CADPctConfirm = new TCADPctConfirm(this);
    CADPctConfirm->hide();
    layout->addWidget(CADPctConfirm, 1);
}

TfrmFilePreview::~TfrmFilePreview() {
    for (const std::string& copy : copies_) {
        const std::uint32_t attributes = platform::files::GetFileAttributes(copy);
        // The copy is gone already, so there is nothing to delete.
        if (attributes == platform::files::kInvalidAttributes) continue;
        // The read-only mark is taken off first, since Windows refuses to delete a file that has
        // it.
        if (attributes & platform::files::kAttrReadOnly)
            platform::files::SetFileAttributes(copy, attributes & ~platform::files::kAttrReadOnly);
        platform::files::DeleteFile(copy);
    }
}

void TfrmFilePreview::RepaintPicture() {
    CADPctConfirm->RepaintPicture();
}

void TfrmFilePreview::ShowState(const std::string& Text) {
    // The label breaks lines at LF.
    lblState->setText(platform::qt::ToQString(Text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    lblState->show();
    lblReadFaults->hide();
    // Without this, choosing the same file again after a message would hit the early return in
    // PreviewFile and leave both views hidden.
    fileName_.clear();
    CADPctConfirm->hide();
    pnlFilePrev->hide();
}

void TfrmFilePreview::PreviewFile(const std::string& FileName) {
    // Resources are never short here: the low-resource check of the old Windows kinds
    // does not apply.
    const bool exists =
        !FileName.empty() && FileName != "@MULTISELECTED" && platform::files::FileExists(FileName);
    // The order of the texts matters: an empty name and "@MULTISELECTED" win over IconFolder, and
    // IconFolder wins over a missing file. So an empty name with IconFolder set still says that no
    // file is selected.
    if (!exists || IconFolder) {
        if (FileName.empty())
            ShowState("ファイルが選択されていません。");
        else if (FileName == "@MULTISELECTED")
            ShowState("複数のファイルが選択されているため、プレビューを表示することができません。");
        else if (!IconFolder)
            ShowState("選択されたファイルが、読み込まれているメディアに存在しません。");
        else
            ShowState(IconFolderPreviewText(DataWord));
        return;
    }
    lblState->hide();
    if (FileName == fileName_) return;
    fileName_ = FileName;
    // From here the other forms are disabled and the wait animation runs, so each way out below
    // has to undo both, and the wait cursor too.
    DisableOtherForms(false);
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    ShowWaitAnimation(0, "ファイル読み込み中...");
    if (TfrmWaitAnimation* wait = WaitAnimationForm())
        wait->SetFormStyle(platform::vcl::TFormStyle::fsNormal);
    BeginWaitCursor();
    try {
        if (IsPreviewPicture(FileName)) {
            pnlFilePrev->hide();
            CADPctConfirm->show();
            // The picture view keeps its file while a message or a document is shown. Going from a
            // photo to a PDF and back arrives here with the same name in the view, which is then
            // reloaded.
            if (CADPctConfirm->FileName() == FileName)
                CADPctConfirm->ReloadFile(FileName);
            else
                CADPctConfirm->ShowFile(FileName);
            // Asked only after the load above, because the count comes from that read.
            const std::string note = DrawingReadNote(FileName, CADPctConfirm->ReadFaults());
            lblReadFaults->setText(platform::qt::ToQString(note));
            lblReadFaults->setVisible(!note.empty());
        } else {
            lblReadFaults->hide();
            CADPctConfirm->hide();
            pnlFilePrev->show();
            TextView->clear();  // the empty page first
            PdfView->Clear();
            std::string target = FileName;
            // XML stays in its own place, since it names its style sheet relative to itself and a
            // copy elsewhere would not find it.
            if (Extension(FileName) != ".XML") {
                target = CopyToTempFile(FileName);
                // When no copy could be made, the original is shown and kept out of copies_; the
                // destructor deletes whatever is listed there, so an original must never be added.
                if (target.empty())
                    target = FileName;
                else
                    copies_.push_back(target);
            }
            PrepareAcrobatFor(target);
            Navigate(target);
            ProcessMessages();
        }
    } catch (...) {
        EndWaitCursor();
        DisableOtherForms(true);
        HideWaitAnimation();
        throw;
    }
    EndWaitCursor();
    DisableOtherForms(true);
    HideWaitAnimation();
}

void TfrmFilePreview::Navigate(const std::string& Target) {
    const std::string extension = Extension(Target);
    const QUrl base =
        QUrl::fromLocalFile(QString::fromStdString(platform::files::NativePath(Target)));
    if (extension == ".PDF") {
        WebBrowser->setCurrentWidget(PdfView);
        // A PDF that does not load falls through to the text view. ".PDF" matches none of the
        // branches there, so it ends at the message that the file cannot be previewed.
        if (PdfView->LoadFile(Target)) return;
    }
    WebBrowser->setCurrentWidget(TextView);
    // Relative names in the page resolve against Target: for XML that is the original folder, for
    // a copied file the folder of the copy.
    TextView->document()->setBaseUrl(base);
    if (extension == ".XML") {
        const platform::xml::XmlView view = platform::xml::ViewXmlFile(Target);
        if (view.Kind == platform::xml::XmlViewKind::Transformed) {
            TextView->setHtml(
                QString::fromUtf8(view.Utf8.data(), static_cast<qsizetype>(view.Utf8.size())));
            return;
        }
        if (view.Kind == platform::xml::XmlViewKind::Source) {
            TextView->setPlainText(
                QString::fromUtf8(view.Utf8.data(), static_cast<qsizetype>(view.Utf8.size())));
            return;
        }
    }
    if (extension == ".HTM" || extension == ".HTML") {
        TextView->setHtml(DecodeHtml(ReadBytes(Target)));
        return;
    }
    // XML arrives here when the view above gave neither a transformed page nor a source text; its
    // raw bytes are then shown as text.
    if (extension == ".XML" || IsTextExtension(extension)) {
        TextView->setPlainText(DecodeText(ReadBytes(Target)));
        return;
    }
    TextView->setPlainText(
        platform::qt::ToQString("このファイルはプレビューで表示できません。目次画面の書類上で右クリ"
                                "ックし、「開く」からファイルを開いてください。"));
}

void InstallFilePreview() {
    // The static makes the formats register once, however often this function runs. The maker
    // below is set at each call, so the preview can be installed again after a null maker replaced
    // it.
    static const bool drawings = [] {
        TGraphicPov::RegisterFormats();
        TGraphicTIFF::RegisterFormats();
        return true;
    }();
    (void)drawings;
    SetFilePreviewPaneMaker(
        [](QWidget* Parent) { return std::make_unique<TFilePreviewAdapter>(Parent); });
}
