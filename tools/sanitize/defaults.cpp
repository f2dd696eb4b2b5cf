// Linked into every program of the sanitizer build, so a run by hand reports the same way as
// the tests: any error ends the program with a stack trace, and leaks count as errors.
// ASAN_OPTIONS / UBSAN_OPTIONS / LSAN_OPTIONS given in the environment still win.

extern "C" const char* __asan_default_options() {
  return "detect_leaks=1:check_initialization_order=1:strict_init_order=1:"
         "detect_stack_use_after_return=1:abort_on_error=0";
}

extern "C" const char* __ubsan_default_options() {
  return "print_stacktrace=1:halt_on_error=1";
}

// Leaks of the system libraries, not of the game: they allocate once per process and keep it.
// fontconfig: its configuration and pattern caches, made by cairo's text (asset previews).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
