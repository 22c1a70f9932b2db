/* Drives the library through its exports only, as a C caller: brennick_harness ETCFOLDER
   PDFFOLDER, the PDF files written by testdata/make_pdfs.py. Prints each failed check and
   exits 1 when there was one. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "cad/pdfimport/brennick/brennick_api.h"

/* Decides the exit code at the end of main. */
static int failures = 0;

/* A failed check is counted and the run goes on. The message arguments are evaluated only on
   failure, after the condition, so a message(h) among them reads the error that the condition's
   own call left. The do-while makes the macro a single statement, usable under an if without
   braces. */
#define CHECK(condition, ...)                         \
    do {                                              \
        if (!(condition)) {                           \
            ++failures;                               \
            fprintf(stderr, "line %d: ", __LINE__);   \
            fprintf(stderr, __VA_ARGS__);             \
            fprintf(stderr, "\n");                    \
        }                                             \
    } while (0)

/* main fills both before the first check; pdf() builds its paths from the second. */
static char etc[1024], pdfs[1024];

/* Hands out eight static buffers in turn, so several paths can be used in one expression and
   nothing needs freeing. A ninth call overwrites the first path. */
static const char* pdf(const char* name) {
    static char paths[8][1100];
    static int next = 0;
    char* out = paths[next++ % 8];
    snprintf(out, sizeof paths[0], "%s/%s", pdfs, name);
    return out;
}

static int ends_with(const char* text, const char* tail) {
    size_t a = text != NULL ? strlen(text) : 0, b = strlen(tail);
    /* The length test keeps the pointer from starting before the text. With "/x/plan-001.sfc" (15
       characters) and "/plan-001.sfc" (13), the comparison starts at offset 2. */
    return text != NULL && a >= b && strcmp(text + a - b, tail) == 0;
}

static const char* text(const char* t) { return t != NULL ? t : "(null)"; }

/* Asking for the message does not reset the error record, so a check can compare it and then print
   it again for the same failure. */
static const char* message(BRENNICKHANDLE h) {
    const char* m = brennick_geterrormsg(h);
    return m != NULL ? m : "(null)";
}

/* The messages of a password check, exactly. */
static void passwords(BRENNICKHANDLE h) {
    /* Leaves room for the fixed words around a path of up to 1099 characters. */
    char expected[2200];
    int r = brennick_getpagecount(h, pdf("enc-user.pdf"), NULL);
    /* A missing and a wrong password share the code -27; only the message tells them apart, hence
       the exact comparisons. */
    CHECK(r == -27, "no password: %d", r);
    snprintf(expected, sizeof expected, "[27]:Password error[Password of PDF is necessary][Filename:%s]",
             pdf("enc-user.pdf"));
    CHECK(strcmp(message(h), expected) == 0, "no password: %s", message(h));
    r = brennick_getpagecount(h, pdf("enc-user.pdf"), "wrong");
    CHECK(r == -27, "wrong password: %d", r);
    snprintf(expected, sizeof expected, "[27]:Password error[No security permission of PDF][Filename:%s]",
             pdf("enc-user.pdf"));
    CHECK(strcmp(message(h), expected) == 0, "wrong password: %s", message(h));
    /* The user password reads the file but does not allow converting it. */
    r = brennick_getpagecount(h, pdf("enc-user.pdf"), "user");
    /* `expected` still holds the text of the wrong-password case, since the same message is due
       here. */
    CHECK(r == -27 && strcmp(message(h), expected) == 0, "user password: %d %s", r, message(h));
    r = brennick_getpagecount(h, pdf("enc-user.pdf"), "owner");
    /* Success returns the number of pages, here 1, rather than 0. */
    CHECK(r == 1, "owner password: %d %s", r, message(h));
    /* An empty user password with restrictions: no permission, not "password necessary". */
    r = brennick_getpagecount(h, pdf("enc-restricted.pdf"), NULL);
    snprintf(expected, sizeof expected, "[27]:Password error[No security permission of PDF][Filename:%s]",
             pdf("enc-restricted.pdf"));
    CHECK(r == -27 && strcmp(message(h), expected) == 0, "restricted: %d %s", r, message(h));
}

/* The steps depend on their order: outputs and target pages stay on the handle between
   conversions, so later indexes and counts build on earlier calls. */
static void pages(BRENNICKHANDLE h, const char* out) {
    char sxf[1200];
    snprintf(sxf, sizeof sxf, "%s/plan.sfc", out);
    CHECK(brennick_getpagecount(h, pdf("two-pages.pdf"), NULL) == 2, "two pages: %s", message(h));
    int r = brennick_brennick(h, pdf("two-pages.pdf"), NULL, sxf);
    CHECK(r == 0, "two pages converted: %d %s", r, message(h));
    /* Reading the error number does not clear it, so a second call in the message gives the same
       value. */
    CHECK(brennick_geterrorno(h) == 0, "no stale error after a success: %d", brennick_geterrorno(h));
    CHECK(brennick_getoutsxffilecount(h) == 2, "two entries: %d", brennick_getoutsxffilecount(h));
    /* Converting several pages numbers the files: plan.sfc becomes plan-001.sfc and plan-002.sfc,
       and an image adds its own number to the name of its page. */
    CHECK(ends_with(brennick_getoutsxffilename(h, 0), "/plan-001.sfc"), "%s", text(brennick_getoutsxffilename(h, 0)));
    CHECK(ends_with(brennick_getoutsxffilename(h, 1), "/plan-002.sfc"), "%s", text(brennick_getoutsxffilename(h, 1)));
    CHECK(brennick_getoutjpegfilecount(h, 0) == 1, "one image: %d", brennick_getoutjpegfilecount(h, 0));
    CHECK(ends_with(brennick_getoutjpegfilename(h, 0, 0), "/plan-001_001.jpg"), "%s",
          text(brennick_getoutjpegfilename(h, 0, 0)));
    CHECK(brennick_getoutjpegfilename(h, 0, 1) == NULL, "j past the end");
    /* The error number must be read straight after the failing call, because most other exports
       begin by emptying the record. */
    CHECK(brennick_getoutsxffilename(h, 2) == NULL && brennick_geterrorno(h) == -200, "i past the end");
    CHECK(brennick_getoutjpegfilecount(h, 5) == -200, "bad i");

    /* One target page: the plain name; the outputs add up until cleared. */
    brennick_addtargetpage(h, 2);
    /* The page is added twice on purpose: the count below rises only from 2 to 3, so a repeated
       target is converted once. */
    brennick_addtargetpage(h, 2);
    r = brennick_brennick(h, pdf("two-pages.pdf"), NULL, sxf);
    CHECK(r == 0 && brennick_getoutsxffilecount(h) == 3, "page 2 only: %d %d", r, brennick_getoutsxffilecount(h));
    CHECK(ends_with(brennick_getoutsxffilename(h, 2), "/plan.sfc"), "%s", text(brennick_getoutsxffilename(h, 2)));
    /* A page the file does not have is reported, not skipped. */
    brennick_addtargetpage(h, 5);
    r = brennick_brennick(h, pdf("two-pages.pdf"), NULL, sxf);
    CHECK(r == -11 && strstr(message(h), "[targetpage:5]") != NULL, "page 5: %d %s", r, message(h));
    brennick_clearall(h);
    /* Indexes start again from 0 here, so UPPER.SFC becomes entry 0 and plan.p21 entry 1. */
    CHECK(brennick_getoutsxffilecount(h) == 0, "cleared");

    /* Upper-case extensions convert and are listed. */
    snprintf(sxf, sizeof sxf, "%s/UPPER.SFC", out);
    r = brennick_brennick(h, pdf("drawing-cairo.pdf"), NULL, sxf);
    CHECK(r == 0 && brennick_getoutsxffilecount(h) == 1 && brennick_getoutjpegfilecount(h, 0) == 1,
          "UPPER.SFC: %d %s", r, message(h));
    snprintf(sxf, sizeof sxf, "%s/plan.p21", out);
    r = brennick_brennick(h, pdf("drawing-gs.pdf"), NULL, sxf);
    CHECK(r == 0 && ends_with(brennick_getoutsxffilename(h, 1), "/plan.p21"), "P21: %d %s", r, message(h));
    snprintf(sxf, sizeof sxf, "%s/plan.dxf", out);
    CHECK(brennick_brennick(h, pdf("drawing-gs.pdf"), NULL, sxf) == -11, "other extension");
    /* The path still ends in .dxf, yet the message must name the kind, so the kind has to be
       refused ahead of the extension. */
    CHECK(brennick_brennickkind(h, pdf("drawing-gs.pdf"), NULL, sxf, 2) == -11 &&
              strstr(message(h), "[sxffilekind:2]") != NULL, "bad kind: %s", message(h));

    /* Back to an accepted extension, so that the missing PDF is the only cause of failure. */
    snprintf(sxf, sizeof sxf, "%s/plan.sfc", out);
    r = brennick_brennick(h, "/no/such/file.pdf", NULL, sxf);
    CHECK(r == -20 && strcmp(message(h), "[20]:File open error[pdffilename:/no/such/file.pdf]") == 0, "%s",
          message(h));
    CHECK(brennick_getpagecount(h, pdf("empty.pdf"), NULL) == -9999, "empty file");
}

int main(int argc, char** argv) {
    /* The program name and three folders make 4. Status 2 marks wrong usage, apart from 1 for
       failed checks. */
    if (argc != 4) {
        fprintf(stderr, "usage: brennick_harness ETCFOLDER PDFFOLDER OUTFOLDER\n");
        return 2;
    }
    snprintf(etc, sizeof etc, "%s", argv[1]);
    snprintf(pdfs, sizeof pdfs, "%s", argv[2]);

    /* Handles that are not alive are refused without being read. */
    CHECK(brennick_init(NULL, etc) == -11, "null handle");
    /* A null handle gets an empty message, whereas the other text calls below answer null for it. */
    CHECK(strcmp(brennick_geterrormsg(NULL), "") == 0, "null handle's message");
    CHECK(brennick_getversion(NULL, NULL) == NULL && brennick_getoutsxffilename(NULL, 0) == NULL, "null texts");

    BRENNICKHANDLE h = brennick_create();
    CHECK(h != NULL, "create");
    /* An etc folder given without its separator still finds "env" below it. */
    size_t n = strlen(etc);
    while (n > 1 && etc[n - 1] == '/') etc[--n] = '\0';
    int r = brennick_init(h, etc);
    CHECK(r == 0, "init: %d %s", r, message(h));

    int number = 0;
    const char* version = brennick_getversion(h, &number);
    CHECK(version != NULL && strstr(version, " V") != NULL && number > 0, "version: %s %d",
          version != NULL ? version : "(null)", number);

    passwords(h);
    pages(h, argv[3]);

    /* The check on the old handle has to come before the next create: live handles are known by
       address, and a new one could be given the same address. */
    brennick_release(h);
    /* The released handle is no longer alive. */
    CHECK(brennick_geterrorno(h) == -11, "released handle");
    /* Without an etc folder the library's own settings folder serves. */
    BRENNICKHANDLE other = brennick_create();
    /* The page count runs only if init succeeded, so the message belongs to whichever call failed
       first. */
    CHECK(brennick_init(other, NULL) == 0 && brennick_getpagecount(other, pdf("two-pages.pdf"), NULL) == 2,
          "default etc folder: %s", message(other));
    /* Also shows that init may be repeated on a handle already in use. */
    CHECK(brennick_init(other, "") == 0, "empty etc folder");
    CHECK(brennick_setiserrmaxover(other, 0) == 0, "flag");
    brennick_release(other);
    /* The handle is refused before the page number is looked at, so -11 here speaks of the handle
       alone. */
    CHECK(brennick_addtargetpage(other, 1) == -11, "released twice");

    /* Success is reported on standard output, failed checks on standard error. */
    if (failures == 0) printf("all checks passed\n");
    return failures == 0 ? 0 : 1;
}
