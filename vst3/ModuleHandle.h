#pragma once
// Where the module's loader hands over the module's own handle: the Windows
// DLL entry (DllEntryWin.cpp) when the module is attached to the process, the
// Linux ModuleEntry export when the host calls it. InitDll later copies it
// into PluginModuleHandle.
//
// Threads: the loader's, before any other entry of the module runs.

void RecordModuleHandle(void* moduleHandle);
