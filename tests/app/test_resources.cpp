/*
 * Loads and frees the resource module that the tests put into the shared appState.
 */
#include "tests/app/test_resources.h"

#include "app/app_state.h"
#include "render_engine/core/resource_manager.h"
#include "render_engine/widgets/target.h"

#include <windows.h>

std::string TestBuildPath(const std::string& name)
{
    std::string path = std::string(TEST_RESOURCE_DIR) + "/" + name;
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

bool UseTestResources(const char* name)
{
    // Frees the module of an earlier call before its handle is overwritten.
    ReleaseTestResources();
    std::string path = TestBuildPath(std::string(name) + ".dll");
    // Loaded as a data file, the module gives its resources without running code.
    appState.resourceModule = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return appState.resourceModule != nullptr;
}

void ReleaseTestResources()
{
    if (appState.resourceModule)
        FreeLibrary(appState.resourceModule);
    // The null handle makes a repeated release skip FreeLibrary.
    appState.resourceModule = nullptr;
    appState.packageBase.clear();
    appState.installFolder.clear();
    appState.ticked = false;
}
