// The thread tests' ThreadSanitizer settings live in the program itself, so that running it
// by hand reports exactly as ctest does: the suppressions of tests/tsan.supp (code outside
// ours, built without ThreadSanitizer). Other builds compile this to nothing.

#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_options() {
    return "suppressions='" TOPPLEYARD_SOURCE_DIR "/tests/tsan.supp'";
}
#endif
