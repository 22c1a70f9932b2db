#include "desktop/inspector/app/shell_icons.h"

#include <QFileIconProvider>
#include <QIcon>
#include <QMimeDatabase>

#include "desktop/inspector/model/program_utils.h"
#include "desktop/inspector/model/system_icons.h"
#include "platform/qt/qt_text.h"

QIcon SystemSmallIcon(int Index) {
    const std::string kind = GetSystemIconKind(Index);
    if (kind.empty()) return {};
    static QFileIconProvider provider;
    if (kind == "\\") return provider.icon(QFileIconProvider::Folder);
    // The desktop theme's icon for the file type of the extension.
    const QMimeType type = QMimeDatabase().mimeTypeForFile("x" + platform::qt::ToQString(kind).toLower(),
                                                           QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
    return icon.isNull() ? provider.icon(QFileIconProvider::File) : icon;
}

QIcon ProgramImageIcon(const std::string& Name) {
    return QIcon(platform::qt::ToQString(GetProgramDataDir() + "Img/" + Name));
}
