// For the binding's tests: a library by the pack library's name without its entry points.
extern "C" __attribute__((visibility("default"))) int VtNotThePackLibrary() {
    return 1;
}
