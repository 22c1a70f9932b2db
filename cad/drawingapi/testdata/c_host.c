/* A host written in C, as the desktop programs are to the library: it loads libYarrow.so
 * by name, binds the functions by name through gcdll.h and writes the layer names of each
 * drawing given, first through a slot (length, then the name into a buffer of exactly
 * that length) and then through the callback, one name a line, "--" between the two.
 *
 * c_host LIBRARY OUTPUT DRAWING... (ASCII drawing paths) */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "cad/drawingapi/gcdll.h"

static int32_t WriteName(const char* name, intptr_t value) {
    fprintf((FILE*)value, "%s\n", name);
    return 0;
}

static void* Bind(void* library, const char* name) {
    void* function = dlsym(library, name);
    if (function == NULL) {
        fprintf(stderr, "no %s\n", name);
        exit(2);
    }
    return function;
}

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    void* library = dlopen(argv[1], RTLD_NOW);
    if (library == NULL) {
        fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    int32_t (*freeFigNo)(void) = (int32_t(*)(void))Bind(library, "GCDLL_GetFreeFigNo");
    int32_t (*load)(int32_t, const char16_t*) = (int32_t(*)(int32_t, const char16_t*))Bind(library, "GCDLL_Load");
    int32_t (*layerCount)(int32_t) = (int32_t(*)(int32_t))Bind(library, "GCDLL_GetLayerCount");
    int32_t (*layerName)(int32_t, int32_t, char*, int32_t*) =
        (int32_t(*)(int32_t, int32_t, char*, int32_t*))Bind(library, "GCDLL_GetLayerName");
    int32_t (*loadLayerName)(const char*, GCDLL_LayerNameCallback, intptr_t) =
        (int32_t(*)(const char*, GCDLL_LayerNameCallback, intptr_t))Bind(library, "GCDLL_LoadLayerName");
    int32_t (*close)(int32_t) = (int32_t(*)(int32_t))Bind(library, "GCDLL_Close");

    FILE* out = fopen(argv[2], "wb");
    if (out == NULL) return 2;
    for (int i = 3; i < argc; ++i) {
        const size_t n = strlen(argv[i]);
        char16_t* wide = calloc(n + 1, sizeof(char16_t));
        for (size_t k = 0; k < n; ++k) wide[k] = (unsigned char)argv[i][k];
        const int32_t slot = freeFigNo();
        if (load(slot, wide) != 1) fprintf(out, "not loaded\n");
        free(wide);
        for (int32_t layer = 0; layer < layerCount(slot); ++layer) {
            int32_t size = 0;
            if (layerName(slot, layer, NULL, &size) != 1) continue;
            char* name = malloc((size_t)size + 1);
            const int32_t got = layerName(slot, layer, name, &size);
            name[size] = '\0';
            fprintf(out, "%s%s\n", name, got == 1 ? "" : " (failed)");
            free(name);
        }
        close(slot);
        fprintf(out, "--\n");
        fprintf(out, "result %d\n", (int)loadLayerName(argv[i], WriteName, (intptr_t)out));
    }
    fclose(out);
    return 0;
}
