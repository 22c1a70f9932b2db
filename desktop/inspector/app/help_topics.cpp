#include "desktop/inspector/app/help_topics.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include "desktop/common/system/html_helps.h"
#include "desktop/inspector/model/program_utils.h"

namespace {

class THelpKeyFilter : public QObject {
public:
    using QObject::QObject;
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
        if (context.isValid() && context.toInt() != 0) return context.toInt();
    }
    return 0;
}

std::string ApplicationHelpFile() {
    return GetProgramDataDir() + "Hlp/Vettore.chm";
}

void ShowHelpContents(QWidget* Window) {
    CallHtmlHelp(Window, ApplicationHelpFile(), kHelpDisplayToc, 0);
}

void ShowHelpIndex(QWidget* Window) {
    CallHtmlHelp(Window, ApplicationHelpFile(), kHelpDisplayIndex, 0);
}

void ShowHelpTopic(QWidget* Window) {
    QWidget* focused = QApplication::focusWidget();
    const int context = HelpContextOf(focused && Window->isAncestorOf(focused) ? focused : Window);
    CallHtmlHelp(Window, ApplicationHelpFile(), kHelpContext, static_cast<std::uintptr_t>(context));
}

void InstallHelpKey(QWidget* Window, int HelpContext) {
    Window->setProperty("HelpContext", HelpContext);
    Window->installEventFilter(new THelpKeyFilter(Window));
}
