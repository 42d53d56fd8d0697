// What the test Flash control ("flash.ocx") reports to the test program. The program exports one
// record under the name "flashControlRecord"; the control finds it in the program's module when it
// loads and writes to it, so the record outlives the control's library.
#pragma once

#include <windows.h>

struct FlashControlRecord {
    // Set by the test before the control is created.
    UINT invalidateIntervalMs; // 0: the control never invalidates itself
    BOOL refusePlay;           // Play fails
    BOOL refuseMovie;          // setting the movie fails

    // Library and objects.
    LONG libraryLoads, libraryUnloads;
    LONG liveObjects, liveFactories;
    LONG objectsCreated;
    // Held references to the host's COM objects.
    BOOL holdsClientSite, holdsSink;
    // Activation.
    BOOL windowlessActive, closed;
    HRESULT canWindowlessActivate;
    RECT objectRect; // the last position the host gave
    // Scripting calls.
    WCHAR wmode[32];
    WCHAR movie[MAX_PATH];
    LONG plays, stopPlays;
    BOOL playing;
    // Drawing.
    LONG draws, invalidations;
    RECTL drawBounds;
};

// Exported by the control: sends event id with two text arguments to the advised sink.
using FireFlashEventFunction = HRESULT(WINAPI*)(DISPID id, const WCHAR* first, const WCHAR* second);
