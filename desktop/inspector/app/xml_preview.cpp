#include "desktop/inspector/app/xml_preview.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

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
#include "platform/xml/xslt.h"

namespace vcl = platform::vcl;
using platform::qt::ToQString;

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
                if (!folderPresent(5)) continue;
                break;
            default:
                break;
        }
        tabs.push_back({property->Caption, property.get()});
    }
    return tabs;
}

std::string XmlPreviewPath(const std::string& DeliveryFolder, const TDocumentProperty& Property) {
    if (Property.Directory.empty()) return DeliveryFolder + Property.XMLName;
    return DeliveryFolder + Property.Directory + "/" + Property.XMLName;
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
    connect(tbcPreview, &QTabBar::currentChanged, this, [this](int Index) { ShowTab(Index); });
    // Escape is taken and does nothing, as in the browser it stands for.
    OnKeyDown = [](QWidget*, vcl::WORD& Key, vcl::TShiftState Shift) {
        if (Key == 27 && Shift == vcl::TShiftState{}) Key = 0;
    };
    KeyPreview = true;
    formControl_->Loaded();
    DoCreate();
}

TfrmXMLPreview::~TfrmXMLPreview() {
    delete formControl_;
}

void TfrmXMLPreview::ShowTab(int Index) {
    if (Index < 0 || Index >= static_cast<int>(tabs_.size())) return;
    LoadFile(XmlPreviewPath(folder_, *tabs_[Index].Property));
}

void TfrmXMLPreview::LoadFile(const std::string& Path) {
    platform::ui::ScopedWaitCursor cursor;
    setEnabled(false);
    if (FileExistsEx(Path)) {
        stxt->hide();
        pnlRight->hide();
        const platform::xml::XmlView page = platform::xml::ViewXmlFile(Path);
        // Relative links and pictures of the page resolve beside the file.
        webBrowser->document()->setBaseUrl(QUrl::fromLocalFile(QString::fromStdString(platform::files::NativePath(Path))));
        if (page.Kind == platform::xml::XmlViewKind::Transformed)
            webBrowser->setHtml(QString::fromStdString(page.Utf8));
        else if (page.Kind == platform::xml::XmlViewKind::Source)
            webBrowser->setPlainText(QString::fromStdString(page.Utf8));
        else
            webBrowser->setPlainText(ToQString("XMLファイルを表示できません。"));
        webBrowser->show();
    } else {
        webBrowser->hide();
        pnlRight->show();
        stxt->show();
    }
    setEnabled(true);
    fileName_ = Path;
}

void ShowXmlPreview() {
    TInspectData& data = GetInspectData();
    std::string folder;
    data.GetFolderPath(folder);
    ShowWaitAnimation(0, "データ読み込み中...");
    TfrmXMLPreview form(nullptr, folder,
                        XmlPreviewTabs(*data.ConstructionFolder, data.PhotoMediaNumbers.GetCount() > 0));
    form.ShowTab(0);
    HideWaitAnimation();
    form.ShowModal();
}
