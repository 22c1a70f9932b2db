// The old keyword form of the figure text (files up to version 3.00): the head with the
// paper, the print parameters, the sheet, the option colour and the OLE list, the pages
// of word-keyed shape blocks, and the index of page starts. Its readers are the
// document's (Cfigs::ReadOldHeader, IndexOldPages, ReadOldPage, LoadOldFile).
#pragma once

class Cfigcininfo;

// A placeholder shape at the end of the list; 0, or -201 recorded.
int fig_addnullplaceholder(Cfigcininfo* list);
