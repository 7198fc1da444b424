// libFuzzer target for restoring a saved state. Whatever the bytes: no crash, no
// sanitizer report, every parameter finite and inside its range afterwards, and
// whatever a restore leaves saves and restores again to the same values. Any
// breach aborts, which libFuzzer reports as a crash with the input that caused it.
#include "PluginProcessor.h"
#include "../processor/StateCases.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
    struct Range
    {
        const char* name;
        float start, end;
    };

    const Range ranges[6] = { { "intensity", 1.0f, 50.0f }, { "mix", 0.0f, 1.0f },
                              { "modRate", statecases::modRateMin, 300.0f }, { "modDepth", 0.0f, 20.0f },
                              { "inGain", 0.0f, statecases::maxGain }, { "outGain", 0.0f, statecases::maxGain } };

    std::unique_ptr<QuorvelAudioProcessor> makeProcessor()
    {
        return std::unique_ptr<QuorvelAudioProcessor> (static_cast<QuorvelAudioProcessor*> (createPluginFilter()));
    }

    statecases::Values values (QuorvelAudioProcessor& p)
    {
        return { p.intensityParam->get(), p.mixParam->get(), p.modRateParam->get(),
                 p.modDepthParam->get(), p.inGainParam->get(), p.outGainParam->get() };
    }

    void fail (const char* what, size_t index, float value)
    {
        std::fprintf (stderr, "state fuzzer: %s: %s holds %.9g\n", what, ranges[index].name, (double) value);
        std::abort();
    }

    void restoreAndCheck (QuorvelAudioProcessor& p, const void* data, size_t size, const char* what)
    {
        p.setStateInformation (data, (int) size);

        const auto v = values (p);
        for (size_t i = 0; i < v.size(); ++i)
            if (! std::isfinite (v[i]) || v[i] < ranges[i].start || v[i] > ranges[i].end)
                fail (what, i, v[i]);
    }
}

// libFuzzer's entry point.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size > (size_t) INT_MAX - 16)
        return 0;

    // The bytes as the host hands them over.
    auto raw = makeProcessor();
    restoreAndCheck (*raw, data, size, "raw bytes");

    // The same bytes as the text of a correctly wrapped blob, so that every input
    // reaches the XML reader, not only those whose header survived mutation.
    const auto wrapped = statecases::wrap (std::string ((const char*) data, size));
    auto fromText = makeProcessor();
    restoreAndCheck (*fromText, wrapped.data(), wrapped.size(), "wrapped text");

    // What was restored saves and restores unchanged.
    for (auto* p : { raw.get(), fromText.get() })
    {
        juce::MemoryBlock saved;
        p->getStateInformation (saved);

        auto again = makeProcessor();
        restoreAndCheck (*again, saved.getData(), saved.getSize(), "restoring a saved state");

        const auto before = values (*p);
        const auto after = values (*again);
        for (size_t i = 0; i < before.size(); ++i)
            if (before[i] != after[i])
                fail ("a saved state came back different", i, after[i]);
    }

    return 0;
}
