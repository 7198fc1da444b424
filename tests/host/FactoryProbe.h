// Reads a VST3 module's factory through the SDK's own interfaces, the way a
// host's scanner does, without any of JUCE's hosting code in between.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace probe
{
    struct ClassInfo
    {
        std::array<std::uint8_t, 16> cid {};
        std::int32_t cardinality = 0;
        std::string category, name, subCategories, vendor, version, sdkVersion;
        std::uint32_t classFlags = 0xffffffffu;
        std::u16string unicodeName;  // from the factory's UTF-16 class information
    };

    struct Factory
    {
        std::string error;  // empty when the module was read
        std::string vendor, url, email;
        std::int32_t flags = 0;
        std::vector<ClassInfo> classes;
    };

    // The path of the module's shared library inside its bundle.
    std::string moduleBinary (const std::string& bundle);

    Factory readFactory (const std::string& bundle);

    // One call a host makes through the SDK's interfaces, with an argument that
    // may lie outside what the module has.
    enum class Call
    {
        classInfo,         // IPluginFactory::getClassInfo (argument, ...)
        classInfo2,        // IPluginFactory2::getClassInfo2 (argument, ...)
        classInfoUnicode,  // IPluginFactory3::getClassInfoUnicode (argument, ...)
        parameterInfo,     // IEditController::getParameterInfo (argument, ...), the
                           // controller initialised and connected to its component
        busArrangements,   // IAudioProcessor::setBusArrangements with 'argument'
                           // stereo buses each way, on the initialised component
    };

    struct Answer
    {
        std::string error;        // empty when the call was made
        std::int32_t result = 0;  // what it returned (a tresult)
    };

    // Loads the module, makes the call and unloads the module again, as a host would.
    Answer ask (const std::string& bundle, Call call, std::int32_t argument);

    // The SDK's name for a result ("kResultOk", "kInvalidArgument", ...).
    std::string resultName (std::int32_t result);
}
