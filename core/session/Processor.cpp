/*
 * Asks the compiler's CPU feature query for MMX; other targets report FALSE.
 */
#include "core/session/Processor.h"

BOOL IsMMXSupported() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("mmx") ? TRUE : FALSE;
#else
    return FALSE;
#endif
}
