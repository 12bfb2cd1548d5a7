// The sanitizer's settings in every fuzz target (ASAN_OPTIONS still override them). Freed memory
// is held back 64 MB long instead of 256 MB: far more than the run of one small input frees, so
// a use after free within it is still caught, and memory comes back warm in the caches, where
// cycling through 256 MB made every allocation fault its pages in anew.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=64";
}
