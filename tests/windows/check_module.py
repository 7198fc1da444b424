#!/usr/bin/python3
"""What Windows and a Windows host read from the built module before running
any of its code: the PE header, the export table, the imports, the version
resource and the manifest.

    check_module.py <bundle>/Contents/x86_64-win/Quorvel.vst3

Needs Debian's python3-pefile (run with /usr/bin/python3). The version
resource is walked here byte by byte rather than through pefile's own
parser, so that the order of the entries and their exact lengths are seen.
"""

import struct
import sys
import unittest
import xml.etree.ElementTree as ET

import pefile

MODULE = None

IMAGE_FILE_MACHINE_AMD64 = 0x8664
IMAGE_FILE_DLL = 0x2000
PE32_PLUS_MAGIC = 0x20B
RT_VERSION = 16
RT_MANIFEST = 24

# DLLs that come with every 64-bit Windows. Anything else (the MinGW runtime,
# libstdc++, zlib, libpng, ...) would have to be shipped next to the module.
SYSTEM_DLLS = {
    "advapi32.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll", "d2d1.dll",
    "d3d11.dll", "dwmapi.dll", "dwrite.dll", "dxgi.dll", "gdi32.dll",
    "gdiplus.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll",
    "oleaut32.dll", "opengl32.dll", "rpcrt4.dll", "setupapi.dll",
    "shell32.dll", "shlwapi.dll", "user32.dll", "uxtheme.dll", "version.dll",
    "winhttp.dll", "wininet.dll", "winmm.dll", "ws2_32.dll", "wsock32.dll",
}


def read_block(data, offset):
    """One node of a VS_VERSIONINFO tree: (key, value type, value, children,
    length). A text value is returned as the list of its UTF-16 code units,
    including any terminating zero, so that the test sees exactly what is
    stored."""
    length, value_length, value_type = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    pos = offset + 6
    key = []
    while True:
        (unit,) = struct.unpack_from("<H", data, pos)
        pos += 2
        if unit == 0:
            break
        key.append(unit)
    key = "".join(map(chr, key))
    pos = (pos + 3) & ~3
    if value_type == 1:  # text: value_length counts UTF-16 units
        value = list(struct.unpack_from("<%dH" % value_length, data, pos))
        pos += 2 * value_length
    else:  # binary: value_length counts bytes
        value = data[pos:pos + value_length]
        pos += value_length
    children = []
    pos = (pos + 3) & ~3
    while pos < end:
        child = read_block(data, pos)
        children.append(child)
        pos = (pos + child[4] + 3) & ~3
    return (key, value_type, value, children, length)


def text(units):
    return "".join(map(chr, units))


class Module(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(MODULE)

    def resources(self, type_id):
        """[(name id, language, bytes)] of every resource of one type."""
        found = []
        for rtype in self.pe.DIRECTORY_ENTRY_RESOURCE.entries:
            if rtype.id != type_id:
                continue
            for name in rtype.directory.entries:
                for lang in name.directory.entries:
                    entry = lang.data.struct
                    blob = self.pe.get_data(entry.OffsetToData, entry.Size)
                    found.append((name.id, lang.id, blob))
        return found

    def test_bundle_layout(self):
        self.assertTrue(MODULE.replace("\\", "/").endswith(
            "/Quorvel.vst3/Contents/x86_64-win/Quorvel.vst3"), MODULE)

    def test_is_a_64_bit_dll(self):
        self.assertEqual(self.pe.FILE_HEADER.Machine, IMAGE_FILE_MACHINE_AMD64)
        self.assertEqual(self.pe.OPTIONAL_HEADER.Magic, PE32_PLUS_MAGIC)
        self.assertTrue(self.pe.FILE_HEADER.Characteristics & IMAGE_FILE_DLL)

    def test_exports_the_three_entry_points_by_name_under_the_module_name(self):
        exports = self.pe.DIRECTORY_ENTRY_EXPORT
        self.assertEqual(exports.name, b"Quorvel.vst3")
        names = sorted(s.name for s in exports.symbols)
        self.assertEqual(names, [b"ExitDll", b"GetPluginFactory", b"InitDll"])
        for s in exports.symbols:
            self.assertIsNone(s.forwarder, s.name)
            self.assertNotEqual(s.address, 0, s.name)

    def test_imports_only_system_dlls(self):
        imported = sorted(e.dll.decode().lower() for e in self.pe.DIRECTORY_ENTRY_IMPORT)
        self.assertIn("kernel32.dll", imported)
        self.assertEqual([d for d in imported if d not in SYSTEM_DLLS], [])
        self.assertFalse(hasattr(self.pe, "DIRECTORY_ENTRY_DELAY_IMPORT"))

    def test_version_resource(self):
        versions = self.resources(RT_VERSION)
        self.assertEqual([(name, lang) for name, lang, _ in versions], [(1, 0x0409)])
        root = read_block(versions[0][2], 0)
        key, _, fixed, children, _ = root
        self.assertEqual(key, "VS_VERSION_INFO")

        # VS_FIXEDFILEINFO
        self.assertEqual(len(fixed), 52)
        fields = struct.unpack("<13I", fixed)
        self.assertEqual(fields[0], 0xFEEF04BD)  # signature
        self.assertEqual(fields[1], 0x00010000)  # structure version
        named = dict(zip(
            ["FileVersionMS", "FileVersionLS", "ProductVersionMS", "ProductVersionLS",
             "FileFlagsMask", "FileFlags", "FileOS", "FileType", "FileSubtype",
             "FileDateMS", "FileDateLS"], fields[2:]))
        self.assertEqual(named, {
            "FileVersionMS": (1 << 16) | 13, "FileVersionLS": 0,  # 1.13.0.0
            "ProductVersionMS": 0, "ProductVersionLS": 0,
            "FileFlagsMask": 0, "FileFlags": 0, "FileOS": 0, "FileType": 0,
            "FileSubtype": 0, "FileDateMS": 0, "FileDateLS": 0,
        })

        self.assertEqual([c[0] for c in children], ["StringFileInfo", "VarFileInfo"])
        string_file_info, var_file_info = children

        tables = string_file_info[3]
        self.assertEqual([t[0] for t in tables], ["040904E4"])
        entries = [(e[0], e[1], text(e[2])) for e in tables[0][3]]
        expected = [
            ("CompanyName", "Vexo"),
            ("LegalCopyright", "Copyright (c) Vexo"),
            ("FileDescription", "Quorvel"),
            ("FileVersion", "1.13"),
            ("ProductName", "Quorvel"),
            ("ProductVersion", "1.13"),
        ]
        # Each text is stored with exactly one terminating zero.
        self.assertEqual(entries, [(k, 1, v + "\0") for k, v in expected])

        self.assertEqual(len(var_file_info[3]), 1)
        key, value_type, value, _, _ = var_file_info[3][0]
        self.assertEqual((key, value_type), ("Translation", 0))
        self.assertEqual(struct.unpack("<HH", value), (0x0409, 0x04E4))

    def test_manifest(self):
        manifests = self.resources(RT_MANIFEST)
        self.assertEqual([(name, lang) for name, lang, _ in manifests], [(2, 0x0409)])
        root = ET.fromstring(manifests[0][2])
        ns = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3"}

        levels = root.findall("v3:trustInfo/v3:security/v3:requestedPrivileges/"
                              "v3:requestedExecutionLevel", ns)
        self.assertEqual([l.attrib for l in levels], [{"level": "asInvoker", "uiAccess": "false"}])

        dependencies = root.findall("v1:dependency/v1:dependentAssembly/v1:assemblyIdentity", ns)
        self.assertEqual(len(dependencies), 1)
        identity = dependencies[0].attrib
        self.assertEqual(identity["type"], "win32")
        self.assertEqual(identity["name"], "Microsoft.Windows.Common-Controls")
        self.assertEqual(identity["version"], "6.0.0.0")
        self.assertEqual(identity["publicKeyToken"], "6595b64144ccf1df")

    def test_no_other_resources(self):
        types = sorted(t.id for t in self.pe.DIRECTORY_ENTRY_RESOURCE.entries)
        self.assertEqual(types, [RT_VERSION, RT_MANIFEST])


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    MODULE = sys.argv.pop(1)
    unittest.main(verbosity=2)
