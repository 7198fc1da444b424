// processBlock on the audio thread neither allocates nor takes a lock. This
// executable replaces malloc, calloc, realloc, free, every operator new and
// delete and pthread_mutex_lock with counting versions (RealtimeHooks.c) that
// count only inside a watch window on the calling thread; the window is opened
// around processBlock alone.
#include "PluginProcessor.h"
#include "RealtimeHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <mutex>
#include <new>
#include <vector>

#if ! defined(QUORVEL_SANITIZED)

// These reach the allocator underneath malloc directly, so a replaced operator new does not also
// pass through the counting malloc; each new then counts once, which the three allocations
// expected below depend on.
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_memalign (std::size_t, std::size_t);
extern "C" void __libc_free (void*);

namespace
{
    // Counts before allocating, so an allocation that fails is still seen. A zero size becomes one
    // byte so that a distinct non-null pointer comes back. Alignments above max_align_t, which
    // only the align_val_t forms pass, go to memalign. Only the throwing forms turn a null result
    // into bad_alloc; the nothrow forms return null.
    void* allocate (std::size_t size, std::size_t alignment, bool mayThrow)
    {
        realtimeCountAllocation();
        if (size == 0)
            size = 1;
        void* p = alignment > alignof (std::max_align_t) ? __libc_memalign (alignment, size) : __libc_malloc (size);
        if (p == nullptr && mayThrow)
            throw std::bad_alloc();
        return p;
    }

    // Deleting a null pointer is legal and is not counted as a release; the pointer is still
    // handed to free, which ignores null.
    void release (void* p) noexcept
    {
        if (p != nullptr)
            realtimeCountRelease();
        __libc_free (p);
    }
}

// Default visibility keeps the replacements exported even in a build that hides symbols by
// default, so shared libraries loaded into this executable resolve new and delete to them too.
#define QUORVEL_HOOK __attribute__ ((visibility ("default")))

// The unaligned forms pass alignment 0, which the test in allocate sends to plain malloc.
QUORVEL_HOOK void* operator new (std::size_t n) { return allocate (n, 0, true); }
QUORVEL_HOOK void* operator new[] (std::size_t n) { return allocate (n, 0, true); }
QUORVEL_HOOK void* operator new (std::size_t n, const std::nothrow_t&) noexcept { return allocate (n, 0, false); }
QUORVEL_HOOK void* operator new[] (std::size_t n, const std::nothrow_t&) noexcept { return allocate (n, 0, false); }
QUORVEL_HOOK void* operator new (std::size_t n, std::align_val_t a) { return allocate (n, (std::size_t) a, true); }
QUORVEL_HOOK void* operator new[] (std::size_t n, std::align_val_t a) { return allocate (n, (std::size_t) a, true); }
QUORVEL_HOOK void* operator new (std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return allocate (n, (std::size_t) a, false); }
QUORVEL_HOOK void* operator new[] (std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return allocate (n, (std::size_t) a, false); }

// Every delete form ends in release; the size and alignment arguments are dropped because one free
// handles memory from either malloc or memalign.
QUORVEL_HOOK void operator delete (void* p) noexcept { release (p); }
QUORVEL_HOOK void operator delete[] (void* p) noexcept { release (p); }
QUORVEL_HOOK void operator delete (void* p, std::size_t) noexcept { release (p); }
QUORVEL_HOOK void operator delete[] (void* p, std::size_t) noexcept { release (p); }
QUORVEL_HOOK void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
QUORVEL_HOOK void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
QUORVEL_HOOK void operator delete (void* p, std::align_val_t) noexcept { release (p); }
QUORVEL_HOOK void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
QUORVEL_HOOK void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
QUORVEL_HOOK void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
QUORVEL_HOOK void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
QUORVEL_HOOK void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }

#endif

namespace
{
    // Opens the window, runs the work on this thread and returns what was counted in between;
    // since counting is per thread, work handed to another thread would not show.
    template <typename Work>
    RealtimeCounts watch (Work&& work)
    {
        realtimeWatchBegin();
        work();
        return realtimeWatchEnd();
    }

    // Reached through volatile pointers so that the compiler cannot see through
    // (and drop) the deliberate allocations below.
    void* (*volatile mallocFn) (std::size_t) = std::malloc;
    void (*volatile freeFn) (void*) = std::free;

    class Realtime : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (realtimeHooksInstalled() == 0)
                GTEST_SKIP() << "a sanitizer owns the allocator in this build; the hooks are not installed";
        }
    };
}

// The hooks are checked on known work first, so that zero counts from processBlock mean something.
TEST_F (Realtime, TheHooksCountWhatHappensInsideTheWindowOnly)
{
    std::mutex mutex;

    const auto inside = watch ([&]
    {
        void* a = mallocFn (32);
        freeFn (a);
        // The new vector counts twice, once for the object and once for its 100-int buffer; with
        // the malloc this gives 3 allocations, and the two deletes plus free give 3 releases.
        auto* b = new std::vector<int> (100);
        delete b;
        std::lock_guard<std::mutex> lock (mutex);
    });

    EXPECT_EQ (inside.allocations, 3);  // malloc, the vector, the vector's buffer
    EXPECT_EQ (inside.releases, 3);
    EXPECT_EQ (inside.locks, 1);

    // Outside a window nothing is counted.
    void* c = mallocFn (64);
    freeFn (c);
    const auto empty = watch ([] {});
    EXPECT_EQ (empty.allocations, 0);
    EXPECT_EQ (empty.releases, 0);
    EXPECT_EQ (empty.locks, 0);
}

// Both layouts are prepared for 4096 samples and then run blocks of 1, 7, 0 and up to the full
// 4096 samples.
TEST_F (Realtime, ProcessBlockNeitherAllocatesNorLocks)
{
    struct Case
    {
        const char* what;
        juce::AudioChannelSet set;
    };

    const Case cases[] = { { "stereo", juce::AudioChannelSet::stereo() }, { "mono", juce::AudioChannelSet::mono() } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        QuorvelAudioProcessor p;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.set);
        layout.outputBuses.add (c.set);
        ASSERT_TRUE (p.setBusesLayout (layout));
        p.prepareToPlay (44100.0, 4096);

        const int channels = c.set.size();
        // A zero-sample buffer for the empty block and a 4096-sample one for all the others.
        juce::AudioBuffer<float> buffers[] = { juce::AudioBuffer<float> (channels, 4096), juce::AudioBuffer<float> (channels, 0) };
        juce::MidiBuffer midi;
        // The note-on at sample 3 stays in the buffer for every block, so whatever processBlock
        // does with incoming MIDI also happens inside the window.
        midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 3);

        const int sizes[] = { 512, 1, 7, 0, 4096, 512, 333 };
        // round drives the parameter values; at round 6, for example, intensity is 1 + 42 = 43,
        // modRate 240.5 and outGain 1.5 - 1.2 = 0.3, all inside their ranges.
        int round = 0;
        for (int size : sizes)
        {
            // Parameter moves happen outside the window, as the host's would.
            *p.intensityParam = 1.0f + (float) (round * 7 % 50);
            *p.mixParam = (float) (round % 3) * 0.5f;
            *p.modRateParam = 0.5f + (float) round * 40.0f;
            *p.modDepthParam = (float) (round % 5) * 4.0f;
            *p.inGainParam = 0.25f * (float) (round % 8);
            *p.outGainParam = 1.5f - 0.2f * (float) round;

            auto& buffer = size == 0 ? buffers[1] : buffers[0];
            // avoidReallocating keeps the 4096-sample storage when the buffer shrinks, so resizing
            // does not allocate.
            buffer.setSize (channels, size, false, false, true);
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < size; ++i)
                    buffer.setSample (ch, i, std::sin (0.01f * (float) (i + 97 * ch)) * (float) (round + 1));
            // Blocks longer than 100 samples (512, 4096, 512, 333) carry a NaN at sample 100, so
            // handling a non-finite input is counted as well.
            if (size > 100)
                buffer.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());

            // Only processBlock runs inside the window; parameter writes, resizing and filling
            // happen outside it and are not counted.
            const auto counted = watch ([&] { p.processBlock (buffer, midi); });

            EXPECT_EQ (counted.allocations, 0) << "block of " << size;
            EXPECT_EQ (counted.releases, 0) << "block of " << size;
            EXPECT_EQ (counted.locks, 0) << "block of " << size;
            ++round;
        }
    }
}
