/* A resource-only module for the installer tests: the code is empty, the resources are what the
   tests load in place of setup.exe's own. */
int app_test_resource_module;
