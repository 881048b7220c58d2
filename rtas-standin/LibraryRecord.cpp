/*
 * Keeps the list of recorded calls and a queue of failures to raise, both in one record behind one
 * mutex. RecordCall and NoteCall format their line before they take the lock, then append it;
 * RecordCall also takes a waiting failure for its name out of the queue and throws it. The readers
 * and clearers take the same lock, and the text helpers touch no shared state.
 */
#include "rtas-standin/LibraryRecord.h"

#include <cinttypes>
#include <cstdio>
#include <mutex>

#include "rtas-standin/CDAEError.h"

namespace library_record
{
namespace
{
// A module that runs for hours (its editor moving host controls) keeps the
// first lines only; a test's record is far shorter.
constexpr size_t kMaxLines = 100000;

struct PendingFailure
{
  std::string name;
  int16_t code;
};

struct Record
{
  std::mutex lock;
  std::vector<std::string> calls;
  std::vector<PendingFailure> failures;
};

// Built on first use, so a call recorded during another file's static initialisation still finds a
// constructed record.
Record& TheRecord()
{
  static Record record;
  return record;
}
}

namespace
{
std::string LineOf(const char* name, const std::vector<std::string>& arguments)
{
  std::string line = name;
  line += '(';
  for (size_t index = 0; index < arguments.size(); ++index)
  {
    if (index > 0)
      line += ", ";
    line += arguments[index];
  }
  line += ')';
  return line;
}
}

void NoteCall(const char* name, const std::vector<std::string>& arguments) noexcept
{
  // Called from destructors: a line that finds no memory is left out.
  try
  {
    // Formatting allocates, so it belongs inside the try: an exception leaving a noexcept function
    // would end the program.
    std::string line = LineOf(name, arguments);
    Record& record = TheRecord();
    std::lock_guard<std::mutex> guard(record.lock);
    if (record.calls.size() < kMaxLines)
      record.calls.push_back(std::move(line));
  }
  catch (...)
  {
  }
}

void RecordCall(const char* name, const std::vector<std::string>& arguments)
{
  std::string line = LineOf(name, arguments);
  Record& record = TheRecord();
  int16_t raise = 0;
  bool raising = false;
  {
    std::lock_guard<std::mutex> guard(record.lock);
    if (record.calls.size() < kMaxLines)
      record.calls.push_back(std::move(line));
    // The oldest entry of the name wins and is used up: with codes -1 and -2 queued for one name,
    // its next call raises -1 and the one after -2. A full record drops the line but still raises.
    for (size_t index = 0; index < record.failures.size(); ++index)
    {
      if (record.failures[index].name == name)
      {
        raise = record.failures[index].code;
        raising = true;
        record.failures.erase(record.failures.begin() + static_cast<long>(index));
        break;
      }
    }
  }
  // Thrown outside the block, so the error is made with the lock already released.
  if (raising)
    throw CDAEError(raise);
}

// The copy is made under the lock, so the caller can walk it while other threads record.
std::vector<std::string> Calls()
{
  Record& record = TheRecord();
  std::lock_guard<std::mutex> guard(record.lock);
  return record.calls;
}

const char* CallAt(int index)
{
  Record& record = TheRecord();
  std::lock_guard<std::mutex> guard(record.lock);
  if (index < 0 || index >= static_cast<int>(record.calls.size()))
    return "";
  return record.calls[static_cast<size_t>(index)].c_str();
}

int CallCount()
{
  Record& record = TheRecord();
  std::lock_guard<std::mutex> guard(record.lock);
  return static_cast<int>(record.calls.size());
}

// Drops the lines only; queued failures stay until they are raised or ClearFailures runs.
void Clear()
{
  Record& record = TheRecord();
  std::lock_guard<std::mutex> guard(record.lock);
  record.calls.clear();
}

void RaiseOnCall(const char* name, int16_t code)
{
  Record& record = TheRecord();
  std::lock_guard<std::mutex> guard(record.lock);
  record.failures.push_back({name, code});
}

void ClearFailures()
{
  Record& record = TheRecord();
  std::lock_guard<std::mutex> guard(record.lock);
  record.failures.clear();
}

std::string Text(const char* text)
{
  // Null comes out without quotes, which keeps it apart from an empty text, written as "".
  if (!text)
    return "null";
  std::string quoted = "\"";
  for (const char* cursor = text; *cursor; ++cursor)
  {
    if (*cursor == '\n')
      quoted += "\\n";
    else
      quoted += *cursor;
  }
  return quoted + "\"";
}

std::string Number(int64_t value)
{
  return std::to_string(value);
}

std::string Hex(int32_t value)
{
  char text[16];
  // The unsigned cast gives negative values their bit pattern: -1 becomes 0xFFFFFFFF.
  std::snprintf(text, sizeof(text), "0x%08" PRIX32, static_cast<uint32_t>(value));
  return text;
}

std::string Real(double value)
{
  char text[32];
  // 17 significant digits are enough to read the same double back; 0.1 becomes
  // 0.10000000000000001.
  std::snprintf(text, sizeof(text), "%.17g", value);
  return text;
}
}  // namespace library_record
