// The sanitizer's settings in every fuzz target (ASAN_OPTIONS still override them). Freed memory
// is held back 16 MB long instead of 256 MB: more than several runs of a small input free (the
// report target, the most, frees under 3 MB an input of 1 KB), so a use after free within a run
// is still caught, and memory comes back warm in the caches, where cycling through a larger
// quarantine made allocations miss the caches and fault their pages in anew.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}
