// Where setup.exe looks for DLLs: in System32 only. A DLL planted beside the program (in the
// player's download folder) or in the current folder under a system DLL's name would otherwise
// run inside it, with the rights the program was given.
//
// The program imports directly only KnownDLLs, which Windows always takes from System32; the rest
// (cmake/DelayLoadedDlls.cmake) is delay-loaded, and the first call of one of its functions
// loads it by its full path in System32.
#pragma once

// Restricts this process's DLL search to System32 (SetDefaultDllDirectories), which also covers
// what COM, GDI+, the themes and the URL moniker services load for the program. Where Windows
// lacks that function (Vista, Windows 7 without KB2533623) it only takes the current folder out
// of the search. Called first of all, from the entry point, before the C runtime starts.
void RestrictDllSearchToSystem32();
