// The small icons of the views that list delivered files: the icon that an index of the
// system image list stands for, the icons of the program's "Img" folder, and the binder's
// picture of the binder tree.
#pragma once

#include <string>

class QIcon;

// The icon of a system image list index (GetSystemSmallIconIndex); a null icon for an
// index that was never handed out.
QIcon SystemSmallIcon(int Index);
// "Img\" + Name below the program data folder; a null icon when the file is missing.
QIcon ProgramImageIcon(const std::string& Name);
// A binder, closed or opened (the tree's binder and its selected binder), 20 x 20.
QIcon BinderIcon(bool Opened);
