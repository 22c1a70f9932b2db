// A library that the test plug-in needs, placed in the "DLL" folder beside the plug-in:
// the plug-in loads only when its run path finds it there.
extern "C" __attribute__((visibility("default"))) const char* vt_conv_test_jww_mark() {
    return "JwwData.";
}
