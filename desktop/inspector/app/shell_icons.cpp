/*
 * Supplies icons to views from three sources: the desktop theme, image files of the program and a
 * picture painted in code. A list index is first turned into a kind string, a backslash for a
 * folder or a file extension, and that string decides which theme icon is looked up. The functions
 * share no state apart from one icon provider, created on first need.
 */
#include "desktop/inspector/app/shell_icons.h"

#include <QFileIconProvider>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>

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
    // The lookup goes from the exact type to its generic family and then to the plain file icon,
    // so a known index does not depend on what the theme contains.
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
    return icon.isNull() ? provider.icon(QFileIconProvider::File) : icon;
}

QIcon ProgramImageIcon(const std::string& Name) {
    return QIcon(platform::qt::ToQString(GetProgramDataDir() + "Img/" + Name));
}

QIcon BinderIcon(bool Opened) {
    // A blue ring binder: its cover, the spine with three rings, the paper showing when
    // it is opened.
    QPixmap picture(20, 20);
    // A new pixmap has undefined contents, so it is cleared before painting.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    const QColor cover(40, 80, 170), spine(25, 50, 120), paper(250, 250, 245), ring(200, 200, 200);
    if (Opened) {
        p.fillRect(QRect(5, 3, 13, 15), paper);
        p.setPen(QColor(150, 150, 150));
        for (int y = 6; y <= 15; y += 3) p.drawLine(8, y, 15, y);
        p.fillRect(QRect(1, 2, 4, 17), spine);
    } else {
        p.fillRect(QRect(3, 2, 14, 17), cover);
        p.fillRect(QRect(3, 2, 4, 17), spine);
        p.fillRect(QRect(9, 6, 6, 4), paper);  // the label on the cover
    }
    p.setPen(ring);
    for (int y : {5, 10, 15}) p.drawLine(Opened ? 2 : 4, y, Opened ? 6 : 6, y);
    // Painting must end before the pixmap is copied into the icon.
    p.end();
    return QIcon(picture);
}
