#pragma once
// The two fixed records through which a VST3 host learns about the module:
// the factory record (the maker) and the class record (the one effect class).
// Both are the SDK's byte layouts; text fields hold 8-bit characters, and the
// part of a field behind its text is zero.

#include "pluginterfaces/base/ipluginbase.h"

static_assert(sizeof(Steinberg::PFactoryInfo) == 452, "factory record layout");
static_assert(sizeof(Steinberg::PClassInfo2) == 440, "class record layout");

// The factory record; the flags always carry the Unicode flag 0x10.
Steinberg::PFactoryInfo VstFactoryInfo(const char* vendor, const char* url, const char* email, Steinberg::int32 flags);

// The class record: all bytes zero first, then the class id, the numbers and
// every text given (a missing text leaves its field zero). A text longer than
// its field is cut so that the field still ends in a zero.
Steinberg::PClassInfo2 VstClassInfo(const Steinberg::TUID classId, Steinberg::int32 cardinality, const char* category,
                                    const char* name, Steinberg::uint32 classFlags, const char* subCategories,
                                    const char* vendor, const char* version, const char* sdkVersion);
