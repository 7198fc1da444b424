// What the framework's number reader (String::getDoubleValue) takes for
// not-a-number, written out here rather than asked of it: after white space and
// at most one sign, "nan" in any case, whatever follows. (Asking the reader
// itself would not do for every typed text: it overflows on long exponents.)
#pragma once

#include <juce_core/juce_core.h>

namespace typed
{
    inline bool readsAsNotANumber (const juce::String& text)
    {
        auto rest = text.trimStart();

        if (rest.startsWithChar ('-') || rest.startsWithChar ('+'))
            rest = rest.substring (1);

        return rest.startsWithIgnoreCase ("nan");
    }
}
