// The module's VST3 factory read directly through the SDK interfaces, and the
// module scanned by Ardour's VST3 scanner, a real host's tool.
#include "FactoryProbe.h"

#include "pluginterfaces/base/funknown.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
    std::string bundlePath()
    {
        if (const char* env = std::getenv ("QUORVEL_VST3"))
            return env;
        return QUORVEL_DEFAULT_VST3;
    }

    using Bytes = std::array<std::uint8_t, 16>;

    // FUID (a, b, 'Vexo', 'qrvl') in the platform's byte order: Windows keeps the
    // first word little-endian and the second as two little-endian halves;
    // elsewhere all four words are big-endian.
    Bytes classId (std::uint32_t a, std::uint32_t b)
    {
        const std::uint32_t words[4] = { a, b, 0x5665786Fu, 0x7172766Cu };
        Bytes out {};
        for (int w = 0; w < 4; ++w)
            for (int i = 0; i < 4; ++i)
                out[(size_t) (w * 4 + i)] = (std::uint8_t) (words[w] >> (24 - 8 * i));
       #if defined(_WIN32)
        std::swap (out[0], out[3]);
        std::swap (out[1], out[2]);
        std::swap (out[4], out[5]);
        std::swap (out[6], out[7]);
       #endif
        return out;
    }

    std::string hex (const Bytes& b)
    {
        std::string s;
        char buf[4];
        for (auto v : b)
        {
            std::snprintf (buf, sizeof buf, "%02X ", v);
            s += buf;
        }
        return s;
    }
}

TEST (Factory, ReportsVendorFlagsAndTwoClassesInOrder)
{
    const auto f = probe::readFactory (bundlePath());
    ASSERT_EQ (f.error, "");

    EXPECT_EQ (f.vendor, "Vexo");
    EXPECT_EQ (f.url, "https://vexo-audio.example");
    EXPECT_EQ (f.email, "support@vexo-audio.example");
    EXPECT_EQ (f.flags, 16);  // Unicode class information
    ASSERT_EQ (f.classes.size(), 2u);

    struct Expected
    {
        Bytes cid;
        const char* category;
    };
    const Expected expected[] = {
        { classId (0xABCDEF01u, 0x9182FAEBu), "Audio Module Class" },
        { classId (0xABCDEF01u, 0x1234ABCDu), "Component Controller Class" },
    };

    for (size_t i = 0; i < 2; ++i)
    {
        const auto& c = f.classes[i];
        SCOPED_TRACE ("class " + std::to_string (i));
        EXPECT_EQ (hex (c.cid), hex (expected[i].cid));
        EXPECT_EQ (c.cardinality, 0x7FFFFFFF);
        EXPECT_EQ (c.category, expected[i].category);
        EXPECT_EQ (c.name, "Quorvel");
        EXPECT_EQ (c.unicodeName, u"Quorvel");
        EXPECT_EQ (c.subCategories, "Fx");
        EXPECT_EQ (c.vendor, "Vexo");
        EXPECT_EQ (c.version, "1.13");
        EXPECT_EQ (c.sdkVersion, "VST 3.7.2");
        EXPECT_EQ (c.classFlags, 0u);
    }
}

TEST (Factory, AudioComponentIdentifierHasTheDocumentedBytes)
{
    // Written out by hand, independent of classId() above.
   #if defined(_WIN32)
    const Bytes component = { 0x01, 0xEF, 0xCD, 0xAB, 0x82, 0x91, 0xEB, 0xFA,
                              0x56, 0x65, 0x78, 0x6F, 0x71, 0x72, 0x76, 0x6C };
   #else
    const Bytes component = { 0xAB, 0xCD, 0xEF, 0x01, 0x91, 0x82, 0xFA, 0xEB,
                              0x56, 0x65, 0x78, 0x6F, 0x71, 0x72, 0x76, 0x6C };
   #endif
    const auto f = probe::readFactory (bundlePath());
    ASSERT_EQ (f.error, "");
    ASSERT_FALSE (f.classes.empty());
    EXPECT_EQ (hex (f.classes[0].cid), hex (component));
}

TEST (Factory, ModuleCanBeLoadedAndUnloadedRepeatedly)
{
    for (int i = 0; i < 5; ++i)
    {
        const auto f = probe::readFactory (bundlePath());
        ASSERT_EQ (f.error, "") << "round " << i;
        ASSERT_EQ (f.classes.size(), 2u) << "round " << i;
    }
}

namespace
{
    // Makes one call in this process, writes its answer to stderr and ends the
    // process: what a death test's child does.
    [[noreturn]] void answerAndExit (probe::Call call, std::int32_t argument)
    {
        const auto answer = probe::ask (bundlePath(), call, argument);
        if (answer.error.empty())
            std::fprintf (stderr, "answered %s.\n", probe::resultName (answer.result).c_str());
        else
            std::fprintf (stderr, "could not make the call: %s\n", answer.error.c_str());
        std::fflush (stderr);
        std::_Exit (answer.error.empty() ? 0 : 1);
    }
}

// Indices the module does not have, and more buses than it has, are refused
// with the SDK's answer. Each row runs in a process of its own (a death test),
// so a crash or an abort fails its own row and not the whole program. The rows
// just inside each range show where the edge is.
TEST (Factory, RefusesIndicesAndBusesItDoesNotHave)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    using probe::Call;
    using namespace Steinberg;
    struct Row
    {
        Call call;
        std::int32_t argument;  // an index, or the number of stereo buses each way
        tresult expected;
    };
    // Two classes (component, controller); seven parameters (six and Bypass);
    // one bus each way.
    const Row rows[] = {
        { Call::classInfo, 1, kResultOk },
        { Call::classInfo, -1, kInvalidArgument },
        { Call::classInfo, 2, kInvalidArgument },
        { Call::classInfo, 1000, kInvalidArgument },
        { Call::classInfo2, 1, kResultOk },
        { Call::classInfo2, -1, kInvalidArgument },
        { Call::classInfo2, 2, kInvalidArgument },
        { Call::classInfo2, 1000, kInvalidArgument },
        { Call::classInfoUnicode, 1, kResultOk },
        { Call::classInfoUnicode, -1, kInvalidArgument },
        { Call::classInfoUnicode, 2, kInvalidArgument },
        { Call::classInfoUnicode, 1000, kInvalidArgument },
        { Call::parameterInfo, 6, kResultOk },
        { Call::parameterInfo, -1, kInvalidArgument },
        { Call::parameterInfo, 7, kInvalidArgument },
        { Call::parameterInfo, INT_MAX, kInvalidArgument },
        { Call::busArrangements, 1, kResultTrue },
        { Call::busArrangements, 2, kResultFalse },
    };
    const auto callName = [] (Call call)
    {
        switch (call)
        {
            case Call::classInfo: return "getClassInfo";
            case Call::classInfo2: return "getClassInfo2";
            case Call::classInfoUnicode: return "getClassInfoUnicode";
            case Call::parameterInfo: return "getParameterInfo";
            case Call::busArrangements: return "setBusArrangements, stereo buses each way:";
        }
        return "?";
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (std::string (callName (row.call)) + " " + std::to_string (row.argument));
        EXPECT_EXIT (answerAndExit (row.call, row.argument), ::testing::ExitedWithCode (0),
                     "answered " + probe::resultName (row.expected) + "\\.");
    }
}

#if ! defined(_WIN32)
TEST (ArdourScanner, IndexesTheBundleWithItsIdentity)
{
    namespace fs = std::filesystem;
    const fs::path home = fs::temp_directory_path() / ("quorvel-ardour-" + std::to_string (::getpid()));
    fs::remove_all (home);
    fs::create_directories (home);

    // A copy of the bundle, so that the scanner's cache file lands in our scratch folder.
    const fs::path copy = home / "Quorvel.vst3";
    fs::copy (bundlePath(), copy, fs::copy_options::recursive);

    const std::string command = "HOME='" + home.string() + "' LD_LIBRARY_PATH=/usr/lib/ardour7 "
                                "/usr/lib/ardour7/ardour-vst3-scanner -f '" + copy.string() + "' 2>&1";
    std::string output;
    if (FILE* pipe = popen (command.c_str(), "r"))
    {
        char buffer[512];
        while (fgets (buffer, sizeof buffer, pipe) != nullptr)
            output += buffer;
        EXPECT_EQ (pclose (pipe), 0) << output;
    }
    else
    {
        FAIL() << "could not run the scanner";
    }

    std::string cache;
    for (const auto& entry : fs::recursive_directory_iterator (home / ".cache"))
        if (entry.path().extension() == ".v3i")
        {
            std::ifstream in (entry.path());
            std::stringstream ss;
            ss << in.rdbuf();
            cache = ss.str();
        }
    ASSERT_FALSE (cache.empty()) << output;

    const char* expectedAttributes[] = {
        "uid=\"ABCDEF019182FAEB5665786F7172766C\"",
        "name=\"Quorvel\"",
        "vendor=\"Vexo\"",
        "category=\"Fx\"",
        "version=\"1.13\"",
        "sdk-version=\"VST 3.7.2\"",
        "n_inputs=\"2\"",
        "n_outputs=\"2\"",
        "n_aux_inputs=\"0\"",
        "n_aux_outputs=\"0\"",
        "n_midi_inputs=\"0\"",
        "n_midi_outputs=\"0\"",
    };
    for (const char* attribute : expectedAttributes)
        EXPECT_NE (cache.find (attribute), std::string::npos) << attribute << "\n" << cache;

    fs::remove_all (home);
}
#endif
