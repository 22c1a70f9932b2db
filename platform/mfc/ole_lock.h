// The OLE application lock of the class library: the count of objects that keep the
// program running for automation clients, and the flag that says the user, not
// automation, controls the program. When the count falls to zero while the user is not
// in control, the program closes: its main window receives WM_CLOSE.
#pragma once

void AfxOleLockApp();
// Lowers the count while it is above zero.
void AfxOleUnlockApp();
int AfxOleGetObjectCount();
// Sets the count without closing anything (Quit sets it to zero).
void AfxOleSetObjectCount(int count);
bool AfxOleGetUserCtrl();
void AfxOleSetUserCtrl(bool bUserCtrl);
