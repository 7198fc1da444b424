// An initialised DSP record owned by a unique_ptr, for tests of the core.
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
