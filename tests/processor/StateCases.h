// Saved-state blobs, written out byte by byte, and what restoring each one must
// leave in the six parameters. The processor tests run them; the state fuzzer's
// seed corpus is made from them (tests/fuzz/MakeStateCorpus.cpp). Plain C++, no
// JUCE, so that the blobs are built independently of the code under test.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace statecases
{
    // In parameter order: intensity, mix, modRate, modDepth, inGain, outGain.
    using Values = std::array<float, 6>;

    inline float floatFromBits (std::uint32_t bits)
    {
        float f;
        std::memcpy (&f, &bits, sizeof f);
        return f;
    }

    // Bottom of the modRate range: the float nearest 0.1.
    inline const float modRateMin = floatFromBits (0x3dcccccd);
    // Top of both gain ranges: +6 dB, 10^0.3, as a float.
    inline const float maxGain = floatFromBits (0x3fff64c1);

    inline const Values defaults { 5.0f, 1.0f, 3.0f, 0.0f, 1.0f, 1.0f };
    // What an element without attributes restores: the fallbacks, clamped.
    inline const Values fallbacks { 1.0f, 0.0f, modRateMin, 0.0f, 1.0f, 1.0f };
    // Every case starts from these, which differ from the defaults and the fallbacks.
    inline const Values start { 20.0f, 0.25f, 7.5f, 4.0f, 0.5f, 1.5f };

    inline const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

    // The framework's XML blob: "VC2!", a 32-bit little-endian length, the text,
    // one zero byte.
    inline std::string wrapWithLength (const std::string& text, std::uint32_t length)
    {
        std::string blob = "VC2!";
        for (int shift = 0; shift < 32; shift += 8)
            blob += (char) ((length >> shift) & 0xff);
        return blob + text + std::string (1, '\0');
    }

    inline std::string wrap (const std::string& text)
    {
        return wrapWithLength (text, (std::uint32_t) text.size());
    }

    // The text as the plug-in writes it: declaration, one space, the element.
    inline std::string document (const std::string& element)
    {
        return declaration + " " + element;
    }

    inline const std::string defaultElement =
        "<Quorvel intensity=\"5.0\" mix=\"1.0\" modRate=\"3.0\" modDepth=\"0.0\" inGain=\"1.0\" outGain=\"1.0\"/>";

    // One set of values other than start, defaults and fallbacks, in its texts.
    inline const std::string otherAttributes =
        " intensity=\"12.5\" mix=\"0.75\" modRate=\"0.1000000014901161\" modDepth=\"2.5\" inGain=\"0.25\" outGain=\"1.25\"";
    inline const Values other { 12.5f, 0.75f, modRateMin, 2.5f, 0.25f, 1.25f };

    // What the framework's VST3 client appends after the blob in a host's saved
    // state: eight zero bytes, its private data (a value tree holding the bypass
    // flag), the private data's size as a 64-bit number, and "JUCEPrivateData".
    inline std::string frameworkTrailer (bool bypassed)
    {
        const std::string privateData = std::string ("JUCEPrivateData") + '\0'
                                      + "\x01\x01" + "Bypass" + '\0'
                                      + "\x01\x01" + (bypassed ? '\x02' : '\x03')
                                      + '\0';
        std::string trailer (8, '\0');
        trailer += privateData;
        for (int shift = 0; shift < 64; shift += 8)
            trailer += (char) ((privateData.size() >> shift) & 0xff);
        return trailer + "JUCEPrivateData";
    }

    struct Case
    {
        const char* name;    // also the name of its file in the seed corpus
        std::string blob;
        bool accepted;       // false: nothing may change
        Values expected;     // the values held afterwards, when accepted
    };

    inline std::vector<Case> cases()
    {
        const std::string full = document (defaultElement);
        const std::string otherText = document ("<Quorvel" + otherAttributes + "/>");
        const std::string defaultBlob = wrap (full);

        // The default text cut short at the end of a given piece of it; the
        // length field still claims the whole text.
        const auto cutAfter = [&] (const std::string& piece)
        {
            const auto end = full.find (piece) + piece.size();
            return defaultBlob.substr (0, 8 + end);
        };

        return {
            // Accepted
            { "defaults", defaultBlob, true, defaults },
            { "other-values", wrap (otherText), true, other },
            { "some-values-as-before",
              wrap (document ("<Quorvel intensity=\"20.0\" mix=\"0.75\" modRate=\"7.5\" modDepth=\"12.0\" inGain=\"0.5\" outGain=\"1.25\"/>")),
              true, { 20.0f, 0.75f, 7.5f, 12.0f, 0.5f, 1.25f } },
            { "tag-in-capitals", wrap (document ("<QUORVEL" + otherAttributes + "/>")), true, other },
            { "tag-in-lower-case", wrap (document ("<quorvel" + otherAttributes + "/>")), true, other },
            { "attribute-name-case",
              wrap (document ("<Quorvel intensity=\"12.5\" mix=\"0.75\" modRate=\"0.1000000014901161\" modDepth=\"2.5\" InGain=\"0.25\" outGain=\"1.25\"/>")),
              true, { 12.5f, 0.75f, modRateMin, 2.5f, 1.0f, 1.25f } },
            { "no-attributes", wrap (document ("<Quorvel/>")), true, fallbacks },
            { "out-of-range",
              wrap (document ("<Quorvel intensity=\"100\" mix=\"2\" modRate=\"-5\" modDepth=\"25\" inGain=\"10\" outGain=\"-3\"/>")),
              true, { 50.0f, 1.0f, modRateMin, 20.0f, maxGain, 0.0f } },
            { "not-a-number",
              wrap (document ("<Quorvel intensity=\"nan\" mix=\"NaN\" modRate=\"-nan\" modDepth=\"NAN\" inGain=\" nan\" outGain=\"nan(1)\"/>")),
              true, fallbacks },
            { "infinities",
              wrap (document ("<Quorvel intensity=\"inf\" mix=\"-inf\" modRate=\"INF\" modDepth=\"-Inf\" inGain=\"1e999\" outGain=\"-1e999\"/>")),
              true, { 50.0f, 0.0f, 300.0f, 0.0f, maxGain, 0.0f } },
            { "texts-that-are-not-numbers",
              wrap (document ("<Quorvel intensity=\"abc\" mix=\"\" modRate=\"x3\" modDepth=\" 2.5\" inGain=\"0.5dB\" outGain=\"1,5\"/>")),
              true, { 1.0f, 0.0f, modRateMin, 2.5f, 0.5f, 1.0f } },
            { "number-forms",
              wrap (document ("<Quorvel intensity=\"+12.5\" mix=\".75\" modRate=\"2.5e1\" modDepth=\"25E-1\" inGain=\"0.25000\" outGain=\"125e-2\"/>")),
              true, { 12.5f, 0.75f, 25.0f, 2.5f, 0.25f, 1.25f } },
            // Exponents too long for an int: infinity or zero, whatever their length.
            { "long-exponents",
              wrap (document ("<Quorvel intensity=\"1e99999999999\" mix=\"1e-99999999999\" modRate=\"1e2147483648\" "
                              "modDepth=\"-1e99999999999\" inGain=\"5e-00000000000000000001\" outGain=\"1e-2147483649\"/>")),
              true, { 50.0f, 0.0f, 300.0f, 0.0f, 0.5f, 0.0f } },
            { "extra-attributes-children-and-text",
              wrap (document ("<Quorvel colour=\"red\"" + otherAttributes + " extra='1'><Child intensity=\"40\"/>some text<!-- x --></Quorvel>")),
              true, other },
            { "a-hundred-children",
              wrap (document ("<Quorvel" + otherAttributes + ">" + [] {
                  std::string children;
                  for (int i = 0; i < 100; ++i)
                      children += "<c/>";
                  return children;
              }() + "</Quorvel>")),
              true, other },
            { "text-beyond-ascii",
              wrap (document ("<Quorvel" + otherAttributes + ">Gr\xc3\xbc\xc3\x9f\x65 \xe2\x99\xaa \xf0\x9f\x8e\x9b</Quorvel>")),
              true, other },
            // Only the element's start tag is read: what follows it, even when it
            // is not well-formed, is ignored.
            { "element-not-closed", wrap (document ("<Quorvel" + otherAttributes + ">")), true, other },
            { "children-not-closed", wrap (document ("<Quorvel" + otherAttributes + "><a><b></a>")), true, other },
            { "processing-instruction-and-text-inside", wrap (document ("<Quorvel" + otherAttributes + "><?pi?>text</Quorvel>")), true, other },
            { "reference-cut-short-inside", wrap (document ("<Quorvel" + otherAttributes + ">&#x1")), true, other },
            { "deep-nesting",
              wrap (document ("<Quorvel" + otherAttributes + ">" + [] {
                  std::string open, close;
                  for (int i = 0; i < 100000; ++i)
                      open += "<a>", close += "</a>";
                  return open + close;
              }() + "</Quorvel>")),
              true, other },
            { "no-declaration", wrap ("<Quorvel" + otherAttributes + "/>"), true, other },
            { "comment-before-the-element", wrap ("<!-- saved --> <Quorvel" + otherAttributes + "/>"), true, other },
            { "length-beyond-the-data", wrapWithLength (otherText, 1000), true, other },
            { "followed-by-the-framework-trailer", wrap (otherText) + frameworkTrailer (true), true, other },

            // Ignored
            { "empty", std::string(), false, {} },
            { "magic-only", "VC2!", false, {} },
            { "eight-byte-header", defaultBlob.substr (0, 8), false, {} },
            { "other-magic", "VC2?" + defaultBlob.substr (4), false, {} },
            { "length-zero", wrapWithLength (full, 0), false, {} },
            { "length-top-bit-set", wrapWithLength (full, 0x80000000u | (std::uint32_t) full.size()), false, {} },
            { "length-all-ones", wrapWithLength (full, 0xffffffffu), false, {} },
            { "another-tag", wrap (document ("<Quorvel2" + otherAttributes + "/>")), false, {} },
            { "not-xml", wrap ("intensity=12.5"), false, {} },
            { "unquoted-value",
              wrap (document ("<Quorvel intensity=\"12.5\" mix=0.75 modRate=\"0.1000000014901161\" modDepth=\"2.5\" inGain=\"0.25\" outGain=\"1.25\"/>")),
              false, {} },
            { "ampersand-without-semicolon",
              wrap (document ("<Quorvel intensity=\"12.5&amp\" mix=\"0.75;\" modRate=\"0.1000000014901161\" modDepth=\"2.5\" inGain=\"0.25\" outGain=\"1.25\"/>")),
              false, {} },
            // Length fields short of the text, and blobs cut short: inside an
            // attribute, after a complete attribute, right before the "/>".
            { "length-short-of-the-text", wrapWithLength (full, 60), false, {} },
            { "cut-inside-a-value", cutAfter ("inGain=\""), false, {} },
            { "cut-after-an-attribute", cutAfter ("modRate=\"3.0\""), false, {} },
            { "cut-before-the-end", cutAfter ("outGain=\"1.0\""), false, {} },
            { "cut-inside-the-end", cutAfter ("outGain=\"1.0\"/"), false, {} },
            { "not-utf-8", wrap (document ("<Quorvel" + otherAttributes + ">\xc3</Quorvel>")), false, {} },
            { "lead-byte-at-the-end", wrap (document ("<Quorvel intensity=\"12.5\xf0")), false, {} },
            { "reference-cut-short-in-a-value", wrap (document ("<Quorvel intensity=\"&#x1")), false, {} },
            { "document-type", wrap ("<!DOCTYPE Quorvel [<!ENTITY a \"&xa;\">]><Quorvel intensity=\"&a;\"/>"), false, {} },
        };
    }
}
