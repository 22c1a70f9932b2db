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

#ifdef __cplusplus
}
#endif

#endif
