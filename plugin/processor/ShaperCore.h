// The shaper's DSP core: two plain records and the free functions that run them.
//
// Nothing here knows about JUCE. The processor owns one ShaperState and hands
// it the smoothed parameter values of every sample; it runs its blocks through
// the block functions, which give exactly what storing the values and calling
// the mono or the stereo step once per sample gives. The editor reads four
// atomic fields to draw the transfer curve.
//
// Arithmetic is single precision in exactly the order and grouping written in
// ShaperCore.cpp, with double precision only where the code says so. The file is
// compiled with -ffp-contract=off so that no product and sum are ever fused: the
// output is meant to be reproducible bit for bit.
#pragma once

#include <atomic>

// The core assumes this rate whatever the host runs at.
inline constexpr float shaperSampleRate = 44100.0f;

// One-pole mean-square level follower.
struct EnvelopeFollower
{
    float cutoffHz;       // 10 Hz; the coefficients are derived from it for 44.1 kHz
    float inputCoeff;     // weight of the newest squared sample (1 - feedbackCoeff)
    float feedbackCoeff;  // weight of the previous mean square
    float meanSquare;     // filter state
};

struct ShaperState
{
    float wetMix;                    // 0 = dry only, 1 = wet only
    std::atomic<float> baseDrive;    // drive before modulation (read by the editor)
    std::atomic<float> blend;        // sine weight of the cross-fade, 1 - 2 * rms (read by the editor)
    float rms;                       // follower level of the latest sample
    std::atomic<float> lfoPhase;     // oscillator phase in cycles, 0..1 (read by the editor)
    float lfoRate;                   // oscillator frequency in Hz
    std::atomic<float> lfoDepth;     // drive swing of the oscillator (read by the editor)
    float inputGain;                 // linear
    float outputGain;                // linear
    EnvelopeFollower* envelope;      // owned by the record
};

// Allocates a record (fields not initialised) and also stores it through 'state'.
ShaperState* shaperCreate (ShaperState** state);
// Initial values, and creates and initialises the record's own follower.
void shaperInit (ShaperState* state);
// Releases a record made by shaperCreate together with its follower. Null is fine.
void shaperDestroy (ShaperState* state);

int envelopeCreate (EnvelopeFollower** follower);
int envelopeInit (EnvelopeFollower* follower);
void envelopeDestroy (EnvelopeFollower* follower);
// One follower step: updates meanSquare from *input and writes the level.
int envelopeProcess (EnvelopeFollower* follower, const float* input, float* level);

// One sample / one sample pair; outputs may alias inputs (in-place processing).
void shaperProcessMono (ShaperState* state, const float* input, float* output);
void shaperProcessStereo (ShaperState* state, const float* inputLeft, const float* inputRight,
                          float* outputLeft, float* outputRight);

// The wet value of one driven input value at oscillator phase 'phase' and sine weight 'blend'.
void shaperWet (const ShaperState* state, float phase, float blend, const float* input, float* result);

float sineShape (float a, float b);
float tanhShape (float a, float b);

// Block processing: the mono and stereo steps over a run of samples, for
// callers that have the parameter copies for every sample at hand.
//
// The result is the same, bit for bit, as storing each sample's six values into
// the record and calling shaperProcessMono / shaperProcessStereo once per
// sample: the same arithmetic in the same order within each sample, the
// follower and the oscillator carried from sample to sample. Only the order in
// which the work of different samples is done changes (ShaperCore.cpp has the
// passes): the oscillator sines of the whole run come first, then the curve
// sines and tanhs, which no longer wait for them nor for one another, and the
// plain arithmetic runs over whole arrays.
//
// The record is left as the per-sample steps leave it: the six copies hold the
// last sample's values, rms, the follower and lfoPhase carry on from the last
// sample. The four fields the editor reads (baseDrive, lfoDepth, blend,
// lfoPhase) are still stored once per sample, each on its own as the run goes
// along; a reader may see them from different samples, as it may anyway.
//
// A run is at most shaperMaxBlockLength samples (the caller cuts longer blocks);
// numSamples may be 0 (nothing happens). The input and output arrays may be the
// same (in place) but must not overlap otherwise; the left and right outputs
// must be different arrays. Scratch space is on the stack (13 kilobytes for
// stereo); nothing is allocated and nothing but sinf, tanhf and the square root
// is called.
inline constexpr int shaperMaxBlockLength = 256;

// Each sample's values of the six parameter copies, index 0 for the first sample
// of the run.
struct ShaperBlockParameters
{
    float baseDrive[shaperMaxBlockLength];
    float wetMix[shaperMaxBlockLength];
    float lfoRate[shaperMaxBlockLength];
    float lfoDepth[shaperMaxBlockLength];
    float inputGain[shaperMaxBlockLength];
    float outputGain[shaperMaxBlockLength];
};

void shaperProcessMonoBlock (ShaperState* state, const ShaperBlockParameters& parameters,
                             const float* input, float* output, int numSamples);
void shaperProcessStereoBlock (ShaperState* state, const ShaperBlockParameters& parameters,
                               const float* inputLeft, const float* inputRight,
                               float* outputLeft, float* outputRight, int numSamples);

// The oscillator's value at a phase in cycles: sinf of the phase times 2 pi,
// the product taken in double and rounded to float before the sine.
float lfoValue (float phase);
// The drive for an oscillator value (not a phase): lfo * depth + base in single
// precision, never fused (the project compiles everything with -ffp-contract=off).
// Inline so that the block passes keep it in their loops. Both the audio path
// and the editor's plot of the transfer curve use it.
inline float lfoDrive (float lfo, float depth, float base) noexcept
{
    return lfo * depth + base;
}
// The cross-faded curve at input x for a drive and a sine weight:
// sineShape (drive, x) * blend + tanhShape (drive, x) * (1 - blend).
// Both the audio path and the editor's plot of the transfer curve use it.
float shapeBlend (float drive, float x, float blend);
