// How fast processBlock runs, and how close it comes to the cost of the
// mathematics it cannot avoid.
//
//   processBlock, stereo and mono: 512-sample blocks of a sine and noise mixture,
//   all six parameters moved before every block so that every smoother ramps.
//   Only the processBlock call is timed: setting the parameters and refilling
//   the buffer between blocks are the host's work.
//
//   the floor: per stereo pair the three sinf (oscillator and two curves), two
//   tanhf and one sqrtf that a stereo step needs, on exactly the arguments the
//   shaper uses for the same input and parameter moves (recorded beforehand
//   with the reference model), summed so that none can be dropped. Mono: two
//   sinf, one tanhf, one sqrtf. The same calls run in two orders: pair by pair,
//   and grouped (a block's oscillator sines first, then its curve calls pair by
//   pair, then its roots). The grouped order is usually the cheaper one, as it
//   lets neighbouring calls overlap and keeps each kind of call's branches
//   together; the floor is whichever is cheaper in the run.
//
// After the usual table it prints a summary: ns per stereo pair and per mono
// sample, the real-time factor at 44.1 kHz, the floors and the ratios. Each
// figure is the fastest of the repetitions, interleaved with the others'; the
// median of the repetitions is printed beside it as a measure of the spread.
#include "PluginProcessor.h"
#include "ReferenceProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
    constexpr int blockSize = 512;
    constexpr int numBlocks = 64;  // the input repeats after this many blocks
    constexpr int numSamples = blockSize * numBlocks;

    // Input, one channel: sine plus noise, seeded.
    std::vector<float> makeInput (int channel)
    {
        std::vector<float> x ((size_t) numSamples);
        std::uint32_t h = 0x9e3779b9u + (std::uint32_t) channel;
        for (int i = 0; i < numSamples; ++i)
        {
            h = h * 1664525u + 1013904223u;
            const float noise = (float) (h >> 8) / 16777216.0f * 2.0f - 1.0f;
            x[(size_t) i] = 0.5f * std::sin (0.0123f * (float) i + (float) channel) + 0.25f * noise;
        }
        return x;
    }

    const std::vector<float>& inputLeft()  { static const auto x = makeInput (0); return x; }
    const std::vector<float>& inputRight() { static const auto x = makeInput (1); return x; }

    // The parameter values before block b: every one moves every block, over
    // most of its range, so the ramps never rest.
    float parameterValue (int which, int block)
    {
        const float t = 0.5f + 0.45f * std::sin (0.37f * (float) block + 1.3f * (float) which);
        return reference::fromNormalised ((reference::Param) which, t);
    }

    void setParameters (QuorvelAudioProcessor& p, int block)
    {
        juce::AudioParameterFloat* const all[] = { p.intensityParam, p.mixParam, p.modRateParam,
                                                   p.modDepthParam, p.inGainParam, p.outGainParam };
        for (int k = 0; k < reference::numParams; ++k)
            *all[k] = parameterValue (k, block);
    }

    void processBlockBench (benchmark::State& state, bool stereo)
    {
        QuorvelAudioProcessor p;
        juce::AudioProcessor::BusesLayout layout;
        const auto set = stereo ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono();
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        p.setBusesLayout (layout);
        p.prepareToPlay (44100.0, blockSize);

        const int channels = stereo ? 2 : 1;
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;
        int block = 0;

        for (auto _ : state)
        {
            const int b = block++ % numBlocks;  // parameters and input repeat with the recorded floor run
            setParameters (p, b + 1);
            buffer.copyFrom (0, 0, inputLeft().data() + b * blockSize, blockSize);
            if (stereo)
                buffer.copyFrom (1, 0, inputRight().data() + b * blockSize, blockSize);

            const auto start = std::chrono::steady_clock::now();
            p.processBlock (buffer, midi);
            const auto end = std::chrono::steady_clock::now();
            state.SetIterationTime (std::chrono::duration<double> (end - start).count());
            benchmark::DoNotOptimize (buffer.getReadPointer (0)[blockSize - 1]);
        }

        state.SetItemsProcessed (state.iterations() * blockSize);
    }

    void BM_ProcessBlockStereo (benchmark::State& state) { processBlockBench (state, true); }
    void BM_ProcessBlockMono (benchmark::State& state)   { processBlockBench (state, false); }

    // The arguments of every sinf, tanhf and sqrtf of the stereo (or mono) step
    // for the same input and the same parameter moves, recorded with the
    // reference model.
    struct Arguments
    {
        std::vector<float> oscillator, left, right, meanSquare;  // of the calls
        std::vector<float> depth, base, xLeft, xRight;            // to rebuild the curve arguments
    };

    Arguments recordArguments (bool stereo)
    {
        reference::Processor model;
        Arguments a;
        for (auto* v : { &a.oscillator, &a.left, &a.right, &a.meanSquare, &a.depth, &a.base, &a.xLeft, &a.xRight })
            v->resize ((size_t) numSamples);

        reference::FlushDenormals ftz;
        auto& s = model.shaper;

        for (int b = 0; b < numBlocks; ++b)
        {
            for (int k = 0; k < reference::numParams; ++k)
                model.smoothers[k].setTarget (parameterValue (k, b + 1));

            for (int i = b * blockSize; i < (b + 1) * blockSize; ++i)
            {
                s.baseDrive = model.smoothers[reference::intensity].next();
                s.wetMix = model.smoothers[reference::mix].next();
                s.lfoRate = model.smoothers[reference::modRate].next();
                s.lfoDepth = model.smoothers[reference::modDepth].next();
                s.inputGain = model.smoothers[reference::inGain].next();
                s.outputGain = model.smoothers[reference::outGain].next();

                const float uL = inputLeft()[(size_t) i], uR = inputRight()[(size_t) i];
                float yL, yR;
                if (stereo)
                    s.stereo (uL, uR, yL, yR);
                else
                    yL = s.mono (uL);

                const auto n = (size_t) i;
                a.oscillator[n] = (float) ((double) s.lfoPhase * 6.283185307179586);
                a.left[n] = s.drive() * (s.inputGain * uL);
                a.right[n] = s.drive() * (s.inputGain * uR);
                a.meanSquare[n] = s.meanSquare;
                a.depth[n] = s.lfoDepth;
                a.base[n] = s.baseDrive;
                a.xLeft[n] = s.inputGain * uL;
                a.xRight[n] = s.inputGain * uR;
            }
        }
        return a;
    }

    // Recorded once per layout, for all the floors.
    const Arguments& recorded (bool stereo)
    {
        if (stereo)
        {
            static const Arguments a = recordArguments (true);
            return a;
        }
        static const Arguments a = recordArguments (false);
        return a;
    }

    void BM_MathsFloorStereo (benchmark::State& state)
    {
        const Arguments& a = recorded (true);
        int block = 0;

        for (auto _ : state)
        {
            const size_t from = (size_t) (block++ % numBlocks) * blockSize;
            float sum = 0.0f;
            for (size_t i = from; i < from + blockSize; ++i)
            {
                const float l = a.left[i], r = a.right[i];
                sum += std::sin (a.oscillator[i]) + std::sin (l) + std::sin (r)
                     + std::tanh (l) + std::tanh (r) + std::sqrt (a.meanSquare[i]);
            }
            benchmark::DoNotOptimize (sum);
        }

        state.SetItemsProcessed (state.iterations() * blockSize);
    }

    // The same calls with the one dependency the shaper cannot avoid within a
    // pair: the curve arguments need the oscillator's sine first. Not the floor;
    // printed to show how much of the gap that dependency alone explains.
    void BM_MathsChainedStereo (benchmark::State& state)
    {
        const Arguments& a = recorded (true);
        int block = 0;

        for (auto _ : state)
        {
            const size_t from = (size_t) (block++ % numBlocks) * blockSize;
            float sum = 0.0f;
            for (size_t i = from; i < from + blockSize; ++i)
            {
                const float drive = std::sin (a.oscillator[i]) * a.depth[i] + a.base[i];
                const float l = drive * a.xLeft[i], r = drive * a.xRight[i];
                sum += std::sin (l) + std::sin (r) + std::tanh (l) + std::tanh (r) + std::sqrt (a.meanSquare[i]);
            }
            benchmark::DoNotOptimize (sum);
        }

        state.SetItemsProcessed (state.iterations() * blockSize);
    }

    void BM_MathsFloorMono (benchmark::State& state)
    {
        const Arguments& a = recorded (false);
        int block = 0;

        for (auto _ : state)
        {
            const size_t from = (size_t) (block++ % numBlocks) * blockSize;
            float sum = 0.0f;
            for (size_t i = from; i < from + blockSize; ++i)
                sum += std::sin (a.oscillator[i]) + std::sin (a.left[i]) + std::tanh (a.left[i])
                     + std::sqrt (a.meanSquare[i]);
            benchmark::DoNotOptimize (sum);
        }

        state.SetItemsProcessed (state.iterations() * blockSize);
    }

    // The same calls on the same arguments, grouped by block: the oscillator
    // sines, then the curve calls pair by pair, then the roots.
    void floorGrouped (benchmark::State& state, bool stereo)
    {
        const Arguments& a = recorded (stereo);
        int block = 0;

        for (auto _ : state)
        {
            const size_t from = (size_t) (block++ % numBlocks) * blockSize;
            float oscillator = 0.0f, curves = 0.0f, roots = 0.0f;
            for (size_t i = from; i < from + blockSize; ++i)
                oscillator += std::sin (a.oscillator[i]);
            if (stereo)
            {
                for (size_t i = from; i < from + blockSize; ++i)
                {
                    const float l = a.left[i], r = a.right[i];
                    curves += std::sin (l) + std::tanh (l) + std::sin (r) + std::tanh (r);
                }
            }
            else
            {
                for (size_t i = from; i < from + blockSize; ++i)
                    curves += std::sin (a.left[i]) + std::tanh (a.left[i]);
            }
            for (size_t i = from; i < from + blockSize; ++i)
                roots += std::sqrt (a.meanSquare[i]);
            benchmark::DoNotOptimize (oscillator + curves + roots);
        }

        state.SetItemsProcessed (state.iterations() * blockSize);
    }

    void BM_MathsFloorStereoGrouped (benchmark::State& state) { floorGrouped (state, true); }
    void BM_MathsFloorMonoGrouped (benchmark::State& state)   { floorGrouped (state, false); }

    // Keeps the fastest and the median of each benchmark's repetitions, in ns
    // per block: on a shared machine the least disturbed run is the best
    // estimate, and the distance to the median shows how disturbed the others were.
    class SummaryReporter : public benchmark::ConsoleReporter
    {
    public:
        std::map<std::string, double> best, median;

        SummaryReporter() : ConsoleReporter (isatty (fileno (stdout)) ? OO_ColorTabular : OO_Tabular) {}

        void ReportRuns (const std::vector<Run>& runs) override
        {
            for (const auto& run : runs)
            {
                if (run.run_type != Run::RT_Aggregate || run.error_occurred)
                    continue;
                if (run.aggregate_name == "min")
                    best[run.run_name.function_name] = run.GetAdjustedRealTime();
                else if (run.aggregate_name == "median")
                    median[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
            ConsoleReporter::ReportRuns (runs);
        }
    };

    double fastest (const std::vector<double>& v) { return *std::min_element (v.begin(), v.end()); }

    constexpr int repetitions = 15;

    void repeated (benchmark::internal::Benchmark* b)
    {
        b->Repetitions (repetitions)->MinTime (0.2)->ReportAggregatesOnly (true)->ComputeStatistics ("min", fastest);
    }
}

BENCHMARK (BM_ProcessBlockStereo)->Apply (repeated)->UseManualTime();
BENCHMARK (BM_ProcessBlockMono)->Apply (repeated)->UseManualTime();
BENCHMARK (BM_MathsFloorStereo)->Apply (repeated);
BENCHMARK (BM_MathsFloorStereoGrouped)->Apply (repeated);
BENCHMARK (BM_MathsChainedStereo)->Apply (repeated);
BENCHMARK (BM_MathsFloorMono)->Apply (repeated);
BENCHMARK (BM_MathsFloorMonoGrouped)->Apply (repeated);

int main (int argc, char** argv)
{
    // Repetitions of the different benchmarks interleaved, so that a change in
    // the machine's load hits them alike (a flag given on the command line wins).
    std::vector<char*> args (argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert (args.begin() + 1, interleave);
    argc = (int) args.size();
    argv = args.data();

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();

    auto perItem = [&] (const std::map<std::string, double>& from, const char* name) -> double
    {
        const auto found = from.find (name);
        return found == from.end() ? 0.0 : found->second / blockSize;
    };

    // A line per figure: the fastest repetition and, in brackets, the median.
    struct Figure
    {
        double best, median;
        bool valid() const { return best > 0.0; }
    };
    auto figure = [&] (const char* name) { return Figure { perItem (reporter.best, name), perItem (reporter.median, name) }; };
    auto lower = [] (Figure a, Figure b)
    {
        if (! a.valid()) return b;
        if (! b.valid()) return a;
        return Figure { std::min (a.best, b.best), std::min (a.median, b.median) };
    };

    const Figure stereo = figure ("BM_ProcessBlockStereo");
    const Figure mono = figure ("BM_ProcessBlockMono");
    const Figure pairStereo = figure ("BM_MathsFloorStereo"), groupedStereo = figure ("BM_MathsFloorStereoGrouped");
    const Figure pairMono = figure ("BM_MathsFloorMono"), groupedMono = figure ("BM_MathsFloorMonoGrouped");
    const Figure chained = figure ("BM_MathsChainedStereo");
    const Figure floorStereo = lower (pairStereo, groupedStereo), floorMono = lower (pairMono, groupedMono);

    std::printf ("\nSummary (%d-sample blocks, all six parameters moving every block; fastest of %d interleaved "
                 "repetitions, median in brackets)\n", blockSize, repetitions);
    if (stereo.valid())
        std::printf ("  processBlock stereo      %7.2f ns per sample pair (%6.2f)   real-time factor at 44.1 kHz: %.0fx\n",
                     stereo.best, stereo.median, 1.0e9 / (stereo.best * 44100.0));
    if (mono.valid())
        std::printf ("  processBlock mono        %7.2f ns per sample      (%6.2f)   real-time factor at 44.1 kHz: %.0fx\n",
                     mono.best, mono.median, 1.0e9 / (mono.best * 44100.0));
    if (pairStereo.valid())
        std::printf ("  maths stereo, by pair    %7.2f ns per pair (%6.2f)   3 sinf, 2 tanhf, 1 sqrtf\n", pairStereo.best, pairStereo.median);
    if (groupedStereo.valid())
        std::printf ("  maths stereo, grouped    %7.2f ns per pair (%6.2f)   the same calls, a block's oscillator sines first\n",
                     groupedStereo.best, groupedStereo.median);
    if (chained.valid())
        std::printf ("  maths stereo, chained    %7.2f ns per pair (%6.2f)   curve arguments wait for the oscillator sine\n",
                     chained.best, chained.median);
    if (pairMono.valid())
        std::printf ("  maths mono, by sample    %7.2f ns per sample (%6.2f)   2 sinf, 1 tanhf, 1 sqrtf\n", pairMono.best, pairMono.median);
    if (groupedMono.valid())
        std::printf ("  maths mono, grouped      %7.2f ns per sample (%6.2f)\n", groupedMono.best, groupedMono.median);
    if (stereo.valid() && floorStereo.valid())
        std::printf ("  stereo / floor           %7.3f (%.3f)   floor: the cheaper order; target: at most 1.10\n",
                     stereo.best / floorStereo.best, stereo.median / floorStereo.median);
    if (stereo.valid() && pairStereo.valid())
        std::printf ("  stereo / floor by pair   %7.3f (%.3f)\n", stereo.best / pairStereo.best, stereo.median / pairStereo.median);
    if (mono.valid() && floorMono.valid())
        std::printf ("  mono / floor             %7.3f (%.3f)\n", mono.best / floorMono.best, mono.median / floorMono.median);
    return 0;
}
