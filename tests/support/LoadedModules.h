// Whether a shared library is mapped into this process (Linux), for the tests
// that load and unload a module again and again and must see it really go.
#pragma once

#include <juce_core/juce_core.h>

#include <link.h>

inline bool isModuleLoaded (const juce::String& fileName)
{
    struct Search
    {
        juce::String name;
        bool found = false;
    } search { fileName };

    dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void* data)
                     {
                         auto* s = static_cast<Search*> (data);
                         if (info->dlpi_name != nullptr && juce::File (info->dlpi_name).getFileName() == s->name)
                             s->found = true;
                         return 0;
                     },
                     &search);
    return search.found;
}
