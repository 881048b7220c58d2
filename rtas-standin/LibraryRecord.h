#pragma once
// The stand-in's record of what the plug-in tells the library: one line per
// call, "Name(arguments)", in the order of the calls, module-wide, up to
// 100000 lines. Tests read it back; our host reads it through the module face.
//
// A test can also make a library call fail: RaiseOnCall makes the next call
// of that name raise a CDAEError after it has been recorded.
//
// Threads: [any]; the record has a lock of its own. The audio path records nothing.

#include <cstdint>
#include <string>
#include <vector>

namespace library_record
{
// Records one call, then raises when a failure waits for its name. The
// arguments are formatted by the helpers below and joined with ", ".
void RecordCall(const char* name, const std::vector<std::string>& arguments = {});
// Records one call that never raises (destructors, and calls that cannot fail).
void NoteCall(const char* name, const std::vector<std::string>& arguments = {}) noexcept;

std::vector<std::string> Calls();
// The line at index, copied into storage that lives until the next change; "" outside.
const char* CallAt(int index);
int CallCount();
void Clear();

void RaiseOnCall(const char* name, int16_t code);
void ClearFailures();

// Argument texts: a quoted text with line feeds as \n, a number, a
// four-character code in hex, a real number with all its digits.
std::string Text(const char* text);
std::string Number(int64_t value);
std::string Hex(int32_t value);
std::string Real(double value);
}  // namespace library_record
