/* Counting replacements of the C allocation functions and of
   pthread_mutex_lock, linked into the real-time check executable only. They
   count only on a thread that has opened a watch window, and otherwise just
   forward to the C library's own implementations. */
#define _GNU_SOURCE 1
#include "RealtimeHooks.h"

#include <dlfcn.h>
#include <pthread.h>
#include <stddef.h>

static _Thread_local int watching;
static _Thread_local struct RealtimeCounts counts;

void realtimeWatchBegin (void)
{
    struct RealtimeCounts zero = { 0, 0, 0 };
    counts = zero;
    watching = 1;
}

struct RealtimeCounts realtimeWatchEnd (void)
{
    watching = 0;
    return counts;
}

void realtimeCountAllocation (void) { if (watching) ++counts.allocations; }
void realtimeCountRelease (void)    { if (watching) ++counts.releases; }

#if defined(QUORVEL_SANITIZED)

/* A sanitizer runtime owns malloc; leave it alone and let the check skip. */
int realtimeHooksInstalled (void) { return 0; }

#else

#define HOOK __attribute__ ((visibility ("default")))

/* glibc's own entry points, which every replacement forwards to. */
extern void* __libc_malloc (size_t);
extern void* __libc_calloc (size_t, size_t);
extern void* __libc_realloc (void*, size_t);
extern void __libc_free (void*);

/* The C library's pthread_mutex_lock, found once, the first time it is needed. */
typedef int (*MutexLock) (pthread_mutex_t*);
static MutexLock libraryMutexLock;

int realtimeHooksInstalled (void) { return 1; }

HOOK void* malloc (size_t size)
{
    realtimeCountAllocation();
    return __libc_malloc (size);
}

HOOK void* calloc (size_t count, size_t size)
{
    realtimeCountAllocation();
    return __libc_calloc (count, size);
}

HOOK void* realloc (void* block, size_t size)
{
    realtimeCountAllocation();
    return __libc_realloc (block, size);
}

HOOK void free (void* block)
{
    if (block != NULL)
        realtimeCountRelease();
    __libc_free (block);
}

HOOK int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (watching)
        ++counts.locks;

    MutexLock lock = __atomic_load_n (&libraryMutexLock, __ATOMIC_ACQUIRE);
    if (lock == NULL)
    {
        union { void* object; MutexLock function; } found;
        found.object = dlsym (RTLD_NEXT, "pthread_mutex_lock");
        lock = found.function;
        __atomic_store_n (&libraryMutexLock, lock, __ATOMIC_RELEASE);
    }
    return lock (mutex);
}

#endif
