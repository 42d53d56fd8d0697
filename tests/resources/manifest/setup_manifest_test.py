#!/usr/bin/env python3
"""Reads the manifest (RT_MANIFEST) out of the resources of the built setup.exe and checks what
Windows takes from it: per-monitor DPI awareness, so that the skin is not stretched blurred at
150 %, and every supported Windows from Vista to 10/11, so that the system does not pose as an
older version.

    setup_manifest_test.py SETUP_EXE
"""
import struct
import sys
import xml.etree.ElementTree as ElementTree

RT_MANIFEST = 24
RESOURCE_DIRECTORY = 2
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}": "Windows Vista",
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}


class PeError(Exception):
    pass


class PeImage:
    """The sections and the resource tree of a 32-bit PE file."""

    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise PeError("no MZ header")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise PeError("no PE signature")
        sections, optional_size = struct.unpack_from("<2xH12xH", data, pe + 4)
        optional = pe + 24
        if struct.unpack_from("<H", data, optional)[0] != 0x10B:
            raise PeError("not a PE32 image")
        self.resource_rva = struct.unpack_from("<I", data, optional + 96 + 8 * RESOURCE_DIRECTORY)[0]
        table = optional + optional_size
        self.sections = [struct.unpack_from("<8xIIII", data, table + 40 * i)
                         for i in range(sections)]  # size, rva, raw size, raw offset

    def offset(self, rva):
        for size, start, raw_size, raw in self.sections:
            if start <= rva < start + max(size, raw_size):
                return raw + rva - start
        raise PeError("address 0x%x lies in no section" % rva)

    def directory_entries(self, directory):
        """(id or name, offset-or-directory flag and value) of a resource directory."""
        at = self.offset(self.resource_rva) + directory
        named, numbered = struct.unpack_from("<12xHH", self.data, at)
        return [struct.unpack_from("<II", self.data, at + 16 + 8 * i)
                for i in range(named + numbered)]

    def resources(self, type_id):
        """The bytes of every resource of type_id, all names and languages."""
        found = []
        for name, target in self.directory_entries(0):
            if name != type_id or not target & 0x80000000:
                continue
            for _, names in self.directory_entries(target & 0x7FFFFFFF):
                for _, entry in self.directory_entries(names & 0x7FFFFFFF):
                    rva, size = struct.unpack_from("<II", self.data,
                                                   self.offset(self.resource_rva) + entry)
                    found.append(self.data[self.offset(rva):self.offset(rva) + size])
        return found


def check(condition, message, failures):
    if not condition:
        failures.append(message)


def manifest_failures(manifest):
    failures = []
    root = ElementTree.fromstring(manifest)
    settings = root.find("%sapplication/%swindowsSettings" % (ASM_V3, ASM_V3))
    check(settings is not None, "no application/windowsSettings", failures)
    if settings is not None:
        aware = settings.findtext(SETTINGS_2005 + "dpiAware", "").strip()
        awareness = settings.findtext(SETTINGS_2016 + "dpiAwareness", "").strip()
        check(aware == "true/pm", "dpiAware is %r, not 'true/pm'" % aware, failures)
        check([part.strip() for part in awareness.split(",")] == ["PerMonitorV2", "PerMonitor"],
              "dpiAwareness is %r, not 'PerMonitorV2, PerMonitor'" % awareness, failures)
    ids = {os.get("Id", "").lower()
           for os in root.iter(COMPATIBILITY + "supportedOS")}
    for guid, name in SUPPORTED_OS.items():
        check(guid in ids, "%s (%s) is not a supportedOS" % (name, guid), failures)
    level = root.find(".//{urn:schemas-microsoft-com:asm.v3}requestedExecutionLevel")
    check(level is not None and level.get("level") == "highestAvailable",
          "the execution level is no longer highestAvailable", failures)
    return failures


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    try:
        manifests = PeImage(open(sys.argv[1], "rb").read()).resources(RT_MANIFEST)
    except (OSError, PeError, struct.error) as error:
        print("FAILED: cannot read the resources of %s: %s" % (sys.argv[1], error))
        return 1
    if len(manifests) != 1:
        print("FAILED: %d manifests in %s, not one" % (len(manifests), sys.argv[1]))
        return 1
    failures = manifest_failures(manifests[0])
    for failure in failures:
        print("FAILED: " + failure)
    if not failures:
        print("passed: the manifest declares per-monitor DPI awareness and Windows Vista to 11")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
