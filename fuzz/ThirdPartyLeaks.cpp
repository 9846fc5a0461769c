// Memory that libraries outside the project keep for the life of the process (fontconfig's
// caches, filled on the first text drawn with a new font) is not a leak of the code under test.
// LeakSanitizer reads this list at start-up; it matches any frame of the named library.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
