// How fast processBlock runs, and how close it comes to the cost of the
// mathematics it cannot avoid.
//
//   processBlock, stereo and mono: 512-sample blocks of a sine and noise mixture,
//   all six parameters moved before every block so that every smoother ramps.
//
//   the floor: per stereo pair the three sinf (oscillator and two curves), two
//   tanhf and one sqrtf that a stereo step needs, on exactly the arguments the
//   shaper uses for the same input and parameter moves (recorded beforehand
//   with the reference model), summed so that none can be dropped. Mono: two
//   sinf, one tanhf, one sqrtf.
//
// After the usual table it prints a summary: ns per stereo pair and per mono
// sample, the real-time factor at 44.1 kHz, the floor and the ratio. Each figure
// is the fastest of nine repetitions, interleaved with the others'.
#include "PluginProcessor.h"
#include "ReferenceProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

            p.processBlock (buffer, midi);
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

    void BM_MathsFloorStereo (benchmark::State& state)
    {
        static const Arguments a = recordArguments (true);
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
        static const Arguments a = recordArguments (true);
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
        static const Arguments a = recordArguments (false);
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

    // Keeps the fastest of each benchmark's repetitions, in ns per block: on a
    // shared machine the least disturbed run is the best estimate.
    class SummaryReporter : public benchmark::ConsoleReporter
    {
    public:
        std::map<std::string, double> best;

        SummaryReporter() : ConsoleReporter (isatty (fileno (stdout)) ? OO_ColorTabular : OO_Tabular) {}

        void ReportRuns (const std::vector<Run>& runs) override
        {
            for (const auto& run : runs)
                if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min" && ! run.error_occurred)
                    best[run.run_name.function_name] = run.GetAdjustedRealTime();
            ConsoleReporter::ReportRuns (runs);
        }
    };

    double fastest (const std::vector<double>& v) { return *std::min_element (v.begin(), v.end()); }

    void repeated (benchmark::internal::Benchmark* b)
    {
        b->Repetitions (9)->ReportAggregatesOnly (true)->ComputeStatistics ("min", fastest);
    }
}

BENCHMARK (BM_ProcessBlockStereo)->Apply (repeated);
BENCHMARK (BM_ProcessBlockMono)->Apply (repeated);
BENCHMARK (BM_MathsFloorStereo)->Apply (repeated);
BENCHMARK (BM_MathsChainedStereo)->Apply (repeated);
BENCHMARK (BM_MathsFloorMono)->Apply (repeated);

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

    auto perItem = [&] (const char* name) -> double
    {
        const auto found = reporter.best.find (name);
        return found == reporter.best.end() ? 0.0 : found->second / blockSize;
    };

    const double stereo = perItem ("BM_ProcessBlockStereo");
    const double mono = perItem ("BM_ProcessBlockMono");
    const double floorStereo = perItem ("BM_MathsFloorStereo");
    const double floorMono = perItem ("BM_MathsFloorMono");
    const double chained = perItem ("BM_MathsChainedStereo");

    std::printf ("\nSummary (best of 9 interleaved runs; %d-sample blocks, all six parameters moving every block)\n", blockSize);
    if (stereo > 0.0)
        std::printf ("  processBlock stereo   %7.2f ns per sample pair   real-time factor at 44.1 kHz: %.0fx\n",
                     stereo, 1.0e9 / (stereo * 44100.0));
    if (mono > 0.0)
        std::printf ("  processBlock mono     %7.2f ns per sample        real-time factor at 44.1 kHz: %.0fx\n",
                     mono, 1.0e9 / (mono * 44100.0));
    if (floorStereo > 0.0)
        std::printf ("  maths floor stereo    %7.2f ns per pair (3 sinf, 2 tanhf, 1 sqrtf)\n", floorStereo);
    if (chained > 0.0)
        std::printf ("  the same, chained     %7.2f ns per pair (curve arguments wait for the oscillator sine)\n", chained);
    if (floorMono > 0.0)
        std::printf ("  maths floor mono      %7.2f ns per sample (2 sinf, 1 tanhf, 1 sqrtf)\n", floorMono);
    if (stereo > 0.0 && floorStereo > 0.0)
        std::printf ("  stereo / floor        %7.3f   (target: at most 1.10)\n", stereo / floorStereo);
    if (mono > 0.0 && floorMono > 0.0)
        std::printf ("  mono / floor          %7.3f\n", mono / floorMono);
    return 0;
}
