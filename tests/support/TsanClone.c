/* Linked into every test program of the thread-checker tree when clang builds it.
 *
 * Qt starts a process (QProcess: the update engine's tool steps) by calling the C library's clone()
 * with vfork's flags: the child shares the parent's memory, runs on a stack of its own and only
 * execs. Clang's ThreadSanitizer (14 to 16) handles clone() like fork(), reattaching the
 * parent's thread state in a child that shares it, and stops the program on one of its own checks
 * ("CHECK failed: tsan_rtl.cpp ... !thr->slot"). The parent waits until the child has exec'd, as
 * with vfork, and no code of ours runs in the child, so the call goes straight to the C library.
 * The tool's own clone() is weak, which lets this one stand in its place. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdarg.h>
#include <sys/types.h>

typedef int (*CloneFunction)(int (*)(void *), void *, int, void *, ...);

__attribute__((no_sanitize("thread"))) int clone(int (*fn)(void *), void *stack, int flags, void *arg, ...)
{
    va_list rest;
    va_start(rest, arg);
    pid_t *parentTid = va_arg(rest, pid_t *);
    void *tls = va_arg(rest, void *);
    pid_t *childTid = va_arg(rest, pid_t *);
    va_end(rest);
    static CloneFunction libcClone;
    if (!libcClone) {
        libcClone = (CloneFunction)dlsym(RTLD_NEXT, "clone");
    }
    return libcClone(fn, stack, flags, arg, parentTid, tls, childTid);
}
