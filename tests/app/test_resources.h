// The installer tests load a module of test resources in place of setup.exe's own (see
// add_test_resources in this folder's CMakeLists.txt).
#pragma once

#include <string>

// Makes the module NAME.dll of this folder's build the application's resource module.
bool UseTestResources(const char* name);

// Frees the module and leaves the application state empty again.
void ReleaseTestResources();

// The Windows path of a file in this folder's build.
std::string TestBuildPath(const std::string& name);
