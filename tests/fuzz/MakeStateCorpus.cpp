// Writes the state fuzzer's seed corpus: one file per blob of the processor
// tests' table (tests/processor/StateCases.h), named after its case. Blobs larger
// than the fuzzer's input limit are left out.
//
//   make_state_corpus <dir>           write the files
//   make_state_corpus --check <dir>   exit 1 unless <dir> holds exactly those files
#include "../processor/StateCases.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace fs = std::filesystem;

// The -max_len that tools/stages/20-sanitizers.sh gives the fuzzer.
constexpr size_t maxSeedSize = 4096;

int main (int argc, char** argv)
{
    const bool check = argc == 3 && std::string (argv[1]) == "--check";
    if (argc != 2 && ! check)
    {
        std::fprintf (stderr, "usage: %s [--check] <dir>\n", argv[0]);
        return 2;
    }

    const fs::path dir = argv[argc - 1];
    std::set<std::string> expected;
    int problems = 0;

    if (! check)
        fs::create_directories (dir);

    for (const auto& c : statecases::cases())
    {
        if (c.blob.size() > maxSeedSize)
            continue;

        expected.insert (c.name);
        const auto file = dir / c.name;

        if (check)
        {
            std::ifstream in (file, std::ios::binary);
            const std::string held ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
            if (! fs::exists (file) || held != c.blob)
            {
                std::fprintf (stderr, "%s: missing or out of date\n", file.c_str());
                ++problems;
            }
        }
        else
        {
            std::ofstream (file, std::ios::binary | std::ios::trunc) << c.blob;
        }
    }

    if (check)
        for (const auto& entry : fs::directory_iterator (dir))
            if (expected.count (entry.path().filename().string()) == 0)
            {
                std::fprintf (stderr, "%s: not made from the table\n", entry.path().c_str());
                ++problems;
            }

    if (check && problems > 0)
        std::fprintf (stderr, "remake the corpus with: make_state_corpus %s\n", dir.c_str());

    return problems == 0 ? 0 : 1;
}
