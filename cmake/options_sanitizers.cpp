// Built into every program of a sanitized build.
//
// GCC 12's sanitizer runtime intercepts __tls_get_addr and, when a dynamic TLS block happens to start
// 16 bytes past a page boundary, takes the two words before it for an old glibc's block header. Today's
// glibc has no such header, so the leak checker then scans a made-up range at exit and its tracer dies
// with SIGSEGV ("LeakSanitizer has encountered a fatal error") now and then, though nothing leaked.
// Without the interception those blocks stay what glibc made them, malloc'd memory reachable from the
// thread's vector, and the leak checker still sees every pointer they hold.
extern "C" const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
