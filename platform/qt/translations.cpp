#include "platform/qt/translations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

namespace platform::qt {
namespace {

// What qtbase_ja does not translate: the kind of a folder and of a drive in the file
// dialogs' detail view.
class TMissingTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
        (void)disambiguation;
        (void)n;
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        if (qstrcmp(source, "Folder") == 0) return QString::fromUtf16(u"フォルダー");
        if (qstrcmp(source, "Drive") == 0) return QString::fromUtf16(u"ドライブ");
        return {};
    }
};

// The file dialog's model as it is, but with the dates and sizes of its detail view in the
// default locale.
class TLocaleFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& Index, int Role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (Role != Qt::DisplayRole || !files || !Index.isValid()) return QIdentityProxyModel::data(Index, Role);
        const QModelIndex source = mapToSource(Index);
        if (Index.column() == 3) return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        if (Index.column() == 1 && !files->isDir(source)) return QLocale().formattedDataSize(files->size(source));
        return QIdentityProxyModel::data(Index, Role);
    }
};

// Gives each file dialog of Qt's own the columns above before it is first shown, each as
// wide as the texts of the folder shown (the Japanese ones are wider than the widths Qt
// gives its English texts).
class TFileDialogLocale : public QObject {
public:
    using QObject::QObject;

    static void Localise(QFileDialog& Dialog) {
        auto* columns = new TLocaleFileColumns(&Dialog);
        Dialog.setProxyModel(columns);
        auto* details = Dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!details) return;
        // Rows and their details come in pieces as the folder is read: one fit for each run.
        auto* fit = new QTimer(details);
        fit->setSingleShot(true);
        fit->setInterval(0);
        QObject::connect(fit, &QTimer::timeout, details, [details] {
            for (int column = 1; column < 4; ++column) details->resizeColumnToContents(column);
        });
        const auto later = [fit] { fit->start(); };
        QObject::connect(columns, &QAbstractItemModel::rowsInserted, fit, later);
        QObject::connect(columns, &QAbstractItemModel::dataChanged, fit, later);
        QObject::connect(columns, &QAbstractItemModel::layoutChanged, fit, later);
        QObject::connect(columns, &QAbstractItemModel::modelReset, fit, later);
        fit->start();
    }

    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Polish || Event->type() == QEvent::Show) {
            // Only Qt's own dialog takes a model (a native one shows the desktop's own).
            auto* dialog = qobject_cast<QFileDialog*>(Watched);
            if (dialog && !dialog->proxyModel()) Localise(*dialog);
        }
        return QObject::eventFilter(Watched, Event);
    }
};

}  // namespace

bool InstallJapaneseTranslations() {
    static QTranslator* translator = nullptr;
    if (translator) return true;
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    static bool filtered = false;
    if (!filtered) {
        auto* application = QCoreApplication::instance();
        application->installEventFilter(new TFileDialogLocale(application));
        QCoreApplication::installTranslator(new TMissingTexts(application));
        filtered = true;
    }
    auto* loaded = new QTranslator(QCoreApplication::instance());
    if (!loaded->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(loaded)) {
        delete loaded;
        return false;
    }
    translator = loaded;
    return true;
}

}  // namespace platform::qt
