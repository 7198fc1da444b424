// An initialised DSP record owned by a unique_ptr, for tests of the core, and
// the copying of one sample's parameter values into a record.
#pragma once

#include "ShaperCore.h"

#include <memory>

struct ShaperDeleter
{
    void operator() (ShaperState* s) const { shaperDestroy (s); }
};

using ShaperPtr = std::unique_ptr<ShaperState, ShaperDeleter>;

inline ShaperPtr makeShaper()
{
    ShaperState* raw = nullptr;
    shaperCreate (&raw);
    shaperInit (raw);
    return ShaperPtr (raw);
}

// Sample i's six values of a block's parameters, stored into a record's
// copies as the per-sample steps expect them: the DSP record or the reference
// model's, which name them alike.
template <typename Record>
void loadSampleParameters (Record& r, const ShaperBlockParameters& p, int i)
{
    r.baseDrive = p.baseDrive[i];
    r.wetMix = p.wetMix[i];
    r.lfoRate = p.lfoRate[i];
    r.lfoDepth = p.lfoDepth[i];
    r.inputGain = p.inputGain[i];
    r.outputGain = p.outputGain[i];
}
