/* Watch windows for the counting allocation and lock hooks of the real-time check. */
#pragma once

/* Sanitizers bring their own allocator, which the hooks must not replace:
   QUORVEL_SANITIZED is set in such builds and the hooks stand aside. */
#if defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define QUORVEL_SANITIZED 1
 #endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define QUORVEL_SANITIZED 1
#endif

#ifdef __cplusplus
extern "C" {
#endif

struct RealtimeCounts
{
    long allocations;  /* malloc, calloc, realloc, operator new */
    long releases;     /* free, operator delete (of non-null pointers) */
    long locks;        /* pthread_mutex_lock */
};

/* Starts counting on the calling thread, from zero. */
void realtimeWatchBegin (void);
/* Stops counting on the calling thread and returns what was counted. */
struct RealtimeCounts realtimeWatchEnd (void);

/* Used by the C++ operator new and delete replacements. */
void realtimeCountAllocation (void);
void realtimeCountRelease (void);

/* 0 when a sanitizer owns the allocator and the hooks are left out. */
int realtimeHooksInstalled (void);

#ifdef __cplusplus
}
#endif
