// The old keyword form of the figure text (files up to version 3.00): the head with the
// paper, the print parameters, the sheet, the option colour and the OLE list, the pages
// of word-keyed shape blocks, and the index of page starts.
#pragma once

class Cfigcininfo;
class Cfigs;
class Cfigpage;
class Cfigposin;
class Cfigropt;

// The head after the version was found (the options hold it); 0 or a negative error.
int fig_readoldheader(Cfigs* doc, Cfigposin* in, Cfigropt* options);
// The head, then the start of every line beginning "page" into the page's tables; the
// page count into count. 0 or the first error.
int fig_indexoldpages(Cfigs* doc, Cfigposin* in, Cfigropt* options, int* count);
// One page's shapes into the target's normal chain: 0 when a page was read, -9998 at the
// end with nothing read, or a negative error.
int fig_readoldpage(Cfigs* doc, Cfigposin* in, Cfigpage* target, Cfigropt* options);
// The head and every page into the document's page; 0 or the first error.
int fig_loadoldfile(Cfigs* doc, const char* path, Cfigropt* options);
// A placeholder shape at the end of the list; 0, or -201 recorded.
int fig_addnullplaceholder(Cfigcininfo* list);
