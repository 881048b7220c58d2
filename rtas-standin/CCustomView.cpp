/*
 * Keeps one table of view creators by name for the module and makes views from descriptions
 * through it. Registering, finding and clearing each take the table's lock. A lookup copies the
 * function pointer out, so the creator runs after the lock is released and may itself use the
 * table.
 */
#include "rtas-standin/CCustomView.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "rtas-standin/LibraryRecord.h"

using namespace library_record;

namespace
{
struct RegisteredCreator
{
  std::string name;
  ViewCreator creator;
};

struct Registry
{
  std::mutex lock;
  std::vector<RegisteredCreator> creators;
};

Registry& TheRegistry()
{
  // Built on first use, so a registration made during another file's static initialisation already
  // finds the table constructed.
  static Registry registry;
  return registry;
}
}

CCustomView::CCustomView()
{
  RecordCall("CCustomView");
}

CCustomView::~CCustomView()
{
  NoteCall("~CCustomView");
}

bool CCustomView::OpenView(void* /*parentWindow*/)
{
  mOpen = true;
  return true;
}

void CCustomView::CloseView()
{
  mOpen = false;
}

void RegisterViewCreator(const char* viewName, ViewCreator creator)
{
  RecordCall("RegisterViewCreator", {Text(viewName), creator ? "creator" : "null"});
  if (!viewName)
    return;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  for (RegisteredCreator& entry : registry.creators)
  {
    if (entry.name == viewName)
    {
      // Replaced in place, so a name occurs at most once in the table.
      entry.creator = creator;
      return;
    }
  }
  registry.creators.push_back({viewName, creator});
}

ViewCreator FindViewCreator(const char* viewName)
{
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  for (const RegisteredCreator& entry : registry.creators)
    if (viewName && entry.name == viewName)
      return entry.creator;
  return nullptr;
}

void ClearViewCreators()
{
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  registry.creators.clear();
}

CCustomView* NewViewFromDescription(const char* description)
{
  RecordCall("NewViewFromDescription", {Text(description)});
  if (!description || description[0] != '!')
    return nullptr;
  const char* nameStart = description + 1;
  const char* nameEnd = std::strchr(nameStart, '[');
  // "!Meter[1,2]" and "!Meter" both give "Meter"; "![1,2]" and "!" give an empty name and so no
  // view.
  const std::string name = nameEnd ? std::string(nameStart, nameEnd) : std::string(nameStart);
  if (name.empty())
    return nullptr;
  const ViewCreator creator = FindViewCreator(name.c_str());
  if (!creator)
    return nullptr;
  try
  {
    return creator();
  }
  catch (...)
  {
    return nullptr;
  }
}
