// Widths that show a text whole, measured as Qt lays the widget out in its own font.
#pragma once

class QLineEdit;
class QString;

namespace platform::qt {

// The width at which the line edit shows the text without scrolling it: the text in the
// edit's font, the frame and margins of its style and the room of the cursor.
int LineEditWidthFor(const QLineEdit& Edit, const QString& Text);

}  // namespace platform::qt
