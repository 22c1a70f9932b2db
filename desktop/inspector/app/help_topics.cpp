/*
 * Turns a help request into an HTML Help command on the program's help file and shows a message
 * when that fails. For a topic, the context number is searched from the focused control upwards
 * through its parents. F1 takes the same path through an event filter on the window.
 */
#include "desktop/inspector/app/help_topics.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include "desktop/common/system/html_helps.h"
#include "desktop/inspector/message_dlg.h"
#include "desktop/inspector/model/program_utils.h"

namespace {

class THelpKeyFilter : public QObject {
public:
    using QObject::QObject;
    // Qt offers a key as ShortcutOverride to the focused control and then to its parents, so a
    // filter on the window sees F1 pressed in a child that does not accept it. The cast relies on
    // the filter's parent being that window, as InstallHelpKey arranges.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_F1) {
            ShowHelpTopic(static_cast<QWidget*>(parent()));
            Event->accept();
            return true;
        }
        return QObject::eventFilter(Watched, Event);
    }
};

}  // namespace

int HelpContextOf(const QWidget* Control) {
    for (const QWidget* w = Control; w; w = w->parentWidget()) {
        const QVariant context = w->property("HelpContext");
        // A context of 0 counts as not set: a field with 0 inside a group with 120 gives 120.
        if (context.isValid() && context.toInt() != 0) return context.toInt();
    }
    return 0;
}

std::string ApplicationHelpFile() {
    return GetProgramDataDir() + "Hlp/Vettore.chm";
}

std::string HelpNotShownMessage(unsigned Command, std::uintptr_t Data) {
    const std::string file = ApplicationHelpFile();
    // An empty page name is taken to mean that the file is not installed; otherwise the opening
    // program is reported as not found.
    if (HelpPageOf(file, Command, Data).page.empty())
        return "ヘルプファイル「" + file + "」がインストールされていないため、ヘルプを表示できません。";
    return "ヘルプファイル「" + file + "」を開くプログラムが見つからないため、ヘルプを表示できません。";
}

namespace {

// The help command; what keeps the help from showing is told, never nothing.
void ShowHelp(QWidget* Window, unsigned Command, std::uintptr_t Data) {
    if (CallHtmlHelp(Window, ApplicationHelpFile(), Command, Data) != 0) return;
    ShowMessageDlg(HelpNotShownMessage(Command, Data), platform::ui::MessageType::Information, platform::ui::kOk, 0);
}

}  // namespace

void ShowHelpContents(QWidget* Window) {
    ShowHelp(Window, kHelpDisplayToc, 0);
}

void ShowHelpIndex(QWidget* Window) {
    ShowHelp(Window, kHelpDisplayIndex, 0);
}

void ShowHelpTopic(QWidget* Window) {
    QWidget* focused = QApplication::focusWidget();
    // The focus may lie in another window of the application, whose context must not be used here.
    const int context = HelpContextOf(focused && Window->isAncestorOf(focused) ? focused : Window);
    ShowHelp(Window, kHelpContext, static_cast<std::uintptr_t>(context));
}

void InstallHelpKey(QWidget* Window, int HelpContext) {
    Window->setProperty("HelpContext", HelpContext);
    // The window owns the filter and frees it along with itself.
    Window->installEventFilter(new THelpKeyFilter(Window));
}
