// Built only for the precompiled GoogleTest header that the test executables share.
int main() { return 0; }
