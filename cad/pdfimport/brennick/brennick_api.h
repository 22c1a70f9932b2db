/* The exported functions of the PDF-to-SXF library, for C and C++ callers. Texts are
   zero-terminated CP932; returned texts belong to the handle and stay valid until the
   next call that changes them on the same handle. A negative result is an error code,
   whose message brennick_geterrormsg gives. */
#ifndef BRENNICK_API_H
#define BRENNICK_API_H

#ifdef __cplusplus
extern "C" {
#endif

typedef void* BRENNICKHANDLE;

BRENNICKHANDLE brennick_create(void);
int brennick_init(BRENNICKHANDLE handle, const char* etcFolder);
void brennick_release(BRENNICKHANDLE handle);
int brennick_getpagecount(BRENNICKHANDLE handle, const char* pdfPath, const char* password);
int brennick_addtargetpage(BRENNICKHANDLE handle, int page);
int brennick_brennick(BRENNICKHANDLE handle, const char* pdfPath, const char* password, const char* sxfPath);
int brennick_brennickkind(BRENNICKHANDLE handle, const char* pdfPath, const char* password, const char* sxfPath,
                          int kind);
int brennick_getoutsxffilecount(BRENNICKHANDLE handle);
const char* brennick_getoutsxffilename(BRENNICKHANDLE handle, int i);
int brennick_getoutjpegfilecount(BRENNICKHANDLE handle, int i);
const char* brennick_getoutjpegfilename(BRENNICKHANDLE handle, int i, int j);
void brennick_clearall(BRENNICKHANDLE handle);
void brennick_clearoutfileinfo(BRENNICKHANDLE handle);
void brennick_cleartargetpage(BRENNICKHANDLE handle);
int brennick_geterrorno(BRENNICKHANDLE handle);
const char* brennick_geterrormsg(BRENNICKHANDLE handle);
int brennick_setiserrmaxover(BRENNICKHANDLE handle, int flag);
const char* brennick_getversion(BRENNICKHANDLE handle, int* version);
/* The output file the last failed call could not make or write, and through error the
   errno value of the cause (0 when the system gave none); null when that failure was of
   no such file. */
const char* brennick_getfilefault(BRENNICKHANDLE handle, int* error);
/* What the last conversion on the handle left out of the pages it converted (an image
   too large, an operator that cannot apply, a shading or font it cannot use): the number
   of notices, 0 when the pages are whole. */
int brennick_getnoticecount(BRENNICKHANDLE handle);
/* Notice i (0-based) in words, and through page (may be null) the number of its page;
   null for an i out of range. */
const char* brennick_getnotice(BRENNICKHANDLE handle, int i, int* page);

#ifdef __cplusplus
}
#endif

#endif
