#pragma once
// The kit's debug output. Texts go to standard error only when the
// environment variable MORVEK_KIT_TRACE is set when the module loads, so a
// host's console stays quiet by default.

void KitTrace(const char* where, const char* what);
