/*
 * Replaces global operator new and delete so that tests can count a thread's allocations or make
 * them fail. The new operators go through Allocate or AllocateAligned, which consult the failure
 * budget first, then the count, then the C runtime. FailAfter and StopFailing set the budget, and
 * a CountingScope turns counting on for its lifetime. All this state is thread-local, so other
 * threads neither disturb a count nor fail.
 */
#include "tests/support/AllocationHooks.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local long tAllocations = 0;
thread_local long tCountingScopes = 0;
thread_local long tSuccessesLeft = -1;  // negative: never fail

void* Allocate(std::size_t size)
{
  // At zero the budget stays at zero: after FailAfter(2) two allocations succeed, and the later
  // ones throw until StopFailing. A refused request is not counted.
  if (tSuccessesLeft == 0)
    throw std::bad_alloc();
  if (tSuccessesLeft > 0)
    --tSuccessesLeft;
  if (tCountingScopes > 0)
    ++tAllocations;
  // malloc(0) may return null, which would look like a failure here, so an empty request takes one
  // byte.
  if (void* memory = std::malloc(size ? size : 1))
    return memory;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
  if (tSuccessesLeft == 0)
    throw std::bad_alloc();
  if (tSuccessesLeft > 0)
    --tSuccessesLeft;
  if (tCountingScopes > 0)
    ++tAllocations;
  const std::size_t align = static_cast<std::size_t>(alignment);
  // Rounded up to a multiple of the alignment, as aligned_alloc may require: 20 bytes at 16 become
  // 35 / 16 * 16 = 32.
  const std::size_t rounded = ((size ? size : 1) + align - 1) / align * align;
#if defined(_WIN32)
  // Windows' C runtime has no aligned_alloc; its aligned blocks need their own free.
  if (void* memory = _aligned_malloc(rounded, align))
    return memory;
#else
  if (void* memory = std::aligned_alloc(align, rounded))
    return memory;
#endif
  throw std::bad_alloc();
}

void FreeAligned(void* memory)
{
#if defined(_WIN32)
  _aligned_free(memory);
#else
  std::free(memory);
#endif
}
}

namespace allocation_hooks
{
// The running total is never reset; remembering where it stood lets scopes nest, an outer one
// including what an inner one counts.
CountingScope::CountingScope() : mStart(tAllocations) { ++tCountingScopes; }
CountingScope::~CountingScope() { --tCountingScopes; }
long CountingScope::Count() const { return tAllocations - mStart; }
void FailAfter(long successes) { tSuccessesLeft = successes; }
void StopFailing() { tSuccessesLeft = -1; }
}

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
  // The function is noexcept, so an escaping bad_alloc would end the program; the caller expects
  // null instead.
  try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
  try { return Allocate(size); } catch (...) { return nullptr; }
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
// Aligned blocks must come back through the aligned forms, because on Windows plain free cannot
// release them.
void operator delete(void* memory, std::align_val_t) noexcept { FreeAligned(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { FreeAligned(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { FreeAligned(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { FreeAligned(memory); }
// What a nothrow new-expression calls when the constructor raises.
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
