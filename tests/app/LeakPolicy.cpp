// The front-end tests open GL contexts; the GL driver (Mesa) keeps small
// allocations it never frees and unloads its module before the leak check, so
// they cannot be suppressed by name. This program alone runs without leak
// reports under the sanitizers.

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
#endif
