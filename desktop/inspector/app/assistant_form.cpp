/*
 * Shows the help of a selected element in a tool window that the rest of the program reaches
 * through free functions. ShowAssistant makes or reuses the form, brings it up and posts the
 * selection held in the help command pool. The first showing opens the edition's tables and starts
 * the help thread, whose callback hands each command to Render. Render looks the element up,
 * builds an HTML page, saves it and puts it into the browser. Closing goes through CloseAssistant,
 * which stops the help before it lets the form go; listeners hear of it from the form's
 * destructor.
 */
#include "desktop/inspector/app/assistant_form.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <fstream>

#include "desktop/common/controls/form_control.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/system/program_data_dir.h"
#include "desktop/inspector/app/element_help_page.h"
#include "desktop/inspector/message_dlg.h"
#include "desktop/inspector/model/edition/element_properties.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "platform/files/path.h"
#include "platform/qt/qt_text.h"

namespace {

// Set by GetAssistantForm and cleared by CloseAssistant or the destructor; null means that no
// assistant exists, even while a closed form still waits for its deferred deletion.
TfrmAssist* assistant = nullptr;

// The page names its pictures with Windows separators ("Img\att.gif"); the browser
// looks them up below the program data folder with "/".
class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int Type, const QUrl& Name) override {
        if (!Name.path().contains(QLatin1Char('\\'))) return QTextBrowser::loadResource(Type, Name);
        QUrl name(Name);
        name.setPath(Name.path().replace(QLatin1Char('\\'), QLatin1Char('/')));
        return QTextBrowser::loadResource(Type, name);
    }
};

// Keeps the order of the edition's list; Render calls it anew for each page, so a replaced edition
// shows at the next command.
std::vector<TWorkTypeNeed> WorkTypesOf(const TPovBook& Book) {
    std::vector<TWorkTypeNeed> needs;
    for (int i = 0; i < Book.KshDivisionNeeds.GetCount(); ++i) {
        const TKshDivisionNeed* need = Book.KshDivisionNeeds.GetItem(i);
        needs.push_back({need->Name, {need->Kousyu, need->Syubetu, need->Saibetu}});
    }
    return needs;
}

}  // namespace

void TNotifyList::Add(const void* Owner, std::function<void()> Handler) {
    handlers_.emplace_back(Owner, std::move(Handler));
}

// Drops every handler of the owner, and does nothing for an owner without one. The owner serves as
// a key that is compared by address and not dereferenced.
void TNotifyList::Remove(const void* Owner) {
    std::erase_if(handlers_, [Owner](const auto& Entry) { return Entry.first == Owner; });
}

void TNotifyList::Notify() const {
    // A handler may leave the list; the copy keeps the walk valid.
    const auto handlers = handlers_;
    // Handlers run in the order of registration. An empty std::function would throw when called,
    // so it is passed over.
    for (const auto& [owner, handler] : handlers)
        if (handler) handler();
}

// The pool is independent of the form: handlers registered once also hear of assistants made
// later.
TAssistantEventPool& GetAssistantEventPool() {
    static TAssistantEventPool pool;
    return pool;
}

TOrganData OrganDataOf(const TPovBook& Book) {
    return {Book.ConstDatabaseDir(), Book.DrawDir, Book.RefOrganDir, Book.GetPropertyKind()};
}

bool ElementHelpParams(TElementProperties& Properties, const THelpCommandRec& Command, TIHParamRec& Param) {
    // The getters below read the element that Locate has found, so it has to come first. When it
    // fails, Param is left untouched.
    if (!Properties.Locate(static_cast<std::uint8_t>(Command.PropertyKind), Command.ItemName, Command.IndexInfo))
        return false;
    const int type = Properties.GetDataType();
    int length = Properties.GetLength();
    // Single-byte types count bytes; the others count double-byte characters.
    const bool singleByte = (type >= 1 && type <= 3) || (type >= 7 && type <= 10);
    // With type 4 and length 40 the page shows 20 characters, or 40 when GetMultiByte is true;
    // type 2 keeps its 40. An odd length rounds down.
    if (!singleByte && !Properties.GetMultiByte()) length /= 2;
    Param.ItemName = Command.ItemName;
    Param.Representation = RepresentationText(type);
    Param.CharCount = std::to_string(length);
    Param.Outline = Properties.GetOutline();
    Param.Need = NeedText(Properties.GetNeed());
    Param.NeedCase = Properties.GetNecessary();
    Param.Example = Properties.GetExample();
    Param.Note = Properties.GetNote();
    Param.Rule = Properties.GetRule();
    Param.Advice = Properties.GetAdvice();
    return true;
}

TfrmAssist::TfrmAssist(QWidget* Owner) : platform::vcl::TForm(Owner) {
    SetName("frmAssist");
    SetCaption("vizorozizi");
    setWindowFlag(Qt::Tool, true);
    SetClientSize(360, 420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    WebBrowser = new HelpBrowser(this);
    WebBrowser->setOpenLinks(false);
    // Relative picture names in the page are resolved against this folder.
    WebBrowser->setSearchPaths({platform::qt::ToQString(GetProgramDataDir())});
    layout->addWidget(WebBrowser);
    formControl_ = new TFormControl(this);
    formControl_->Loaded();
    SetAssistantForm(this);
    DoCreate();
}

TfrmAssist::~TfrmAssist() {
    delete formControl_;
    if (assistant == this) assistant = nullptr;
    SetAssistantForm(nullptr);
    // The pointer is cleared before this call, so that a handler asking AssistantExists no longer
    // finds this form.
    GetAssistantEventPool().OnAssistantHidden.Notify();
}

bool TfrmAssist::Render(const THelpCommandRec& Command) {
    if (!properties_) return false;
    TIHParamRec param;
    if (!ElementHelpParams(*properties_, Command, param)) return false;
    std::vector<TWorkTypeNeed> needs;
    if (edition_) needs = WorkTypesOf(*edition_);
    const std::string html = TElementHelpPage(platform::files::IncludeTrailingSeparator(GetExeDir()), needs).Build(param);
    const std::string folder = GetProgramDataDir() + "Hlp/Html";
    // The folder must exist before the stream opens, as std::ofstream makes no directories.
    ForceDirectoriesEx(folder);
    std::ofstream(platform::qt::ToQString(folder + "/Help.html").toStdString(), std::ios::binary) << html;
    WebBrowser->setHtml(platform::qt::ToQString(html));
    return true;
}

void TfrmAssist::showEvent(QShowEvent* Event) {
    platform::vcl::TForm::showEvent(Event);
    // Runs once per form; later showings keep the tables and the running help and just notify.
    if (!Started) {
        Started = true;
        // The help reads the opened edition's tables with an element-property module of its own.
        properties_ = std::make_unique<TElementProperties>();
        if (edition_) {
            const TOrganData organ = OrganDataOf(*edition_);
            // Without readable tables the assistant stays empty: every element is then not found.
            try {
                if (!organ.ConstDir.empty()) properties_->SetConstDir(organ.ConstDir);
                if (!organ.DrawDir.empty()) properties_->SetDrawDir(organ.DrawDir);
                if (!organ.RefOrganDir.empty()) properties_->SetRefOrganDir(organ.RefOrganDir);
            } catch (const std::exception&) {
                // A failure part way may leave some folders set; a new module drops them. The
                // property kind is set afterwards so that it reaches either module.
                properties_ = std::make_unique<TElementProperties>();
            }
            properties_->PropertyKind = organ.PropertyKind;
        }
        StartHelpThread([this](const THelpCommandRec& Command) { return Render(Command); });
    }
    GetAssistantEventPool().OnAssistantShown.Notify();
}

// Raises no OnAssistantHidden: a form hidden for the time of a message box still exists, and the
// event is left to the destructor.
void TfrmAssist::hideEvent(QHideEvent* Event) {
    platform::vcl::TForm::hideEvent(Event);
}

void TfrmAssist::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    platform::vcl::TForm::keyPressEvent(Event);
}

void TfrmAssist::closeEvent(QCloseEvent* Event) {
    platform::vcl::TForm::closeEvent(Event);
    if (Event->isAccepted()) CloseAssistant();
}

TfrmAssist* GetAssistantForm() {
    if (!assistant) assistant = new TfrmAssist(nullptr);
    return assistant;
}

bool AssistantExists() {
    return assistant != nullptr;
}

void TfrmAssist::SetEdition(const TPovBook* Edition) {
    // After the first showing this changes the work-type needs of the next pages, while
    // properties_ keeps the tables it has opened.
    edition_ = Edition;
}

void ShowAssistant(const TPovBook* Edition) {
    TfrmAssist* form = GetAssistantForm();
    if (Edition) form->SetEdition(Edition);
    // A form that starts its help anew shows a blank page: it takes the selection the
    // pool holds, changed since the last showing or not.
    const bool blank = !form->Started;
    // A tool window of the main window, kept above it.
    if (!form->isVisible()) form->SetOwnerWindow(platform::vcl::Application()->MainForm);
    // Showing the form runs showEvent, which starts the help and sets Started. Hence blank is read
    // before this line and the command is posted after it.
    form->BringToFront();
    THelpCommandPool& pool = GetHelpCommandPool();
    if (pool.Changed || (blank && pool.Command().Kind != 0)) {
        const THelpCommandRec& command = pool.Command();
        PostHelpCommand(command.Kind, command.ItemName, command.PropertyKind, command.IndexInfo);
        // Without this the next showing would post the same selection again.
        pool.Changed = false;
    }
}

void CloseAssistant() {
    if (!assistant) return;
    // The help's callback holds the form's pointer, so the help stops before the form goes.
    StopHelpThread();
    TfrmAssist* form = assistant;
    // Cleared before hide, so that a nested or repeated call returns at once.
    assistant = nullptr;
    SetAssistantForm(nullptr);
    form->hide();
    // The call may come from the form's own closeEvent; deletion waits until the event loop is
    // back in control.
    form->deleteLater();
}
