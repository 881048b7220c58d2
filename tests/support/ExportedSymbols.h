#pragma once
// The names a built module exports, as the platform's loader sees them
// (nm -D on Linux); tests check that nothing but the entry points leaves a module.

#include <cstdio>
#include <set>
#include <string>

// Holds "(nm failed)" when nm ran but failed, nothing when it could not run.
inline std::set<std::string> ExportedSymbols(const std::string& modulePath)
{
  std::set<std::string> exported;
  const std::string command = "nm -D --defined-only '" + modulePath + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe)
    return exported;
  char line[512];
  while (std::fgets(line, sizeof(line), pipe))
  {
    char address[64], type[8], name[400];
    if (std::sscanf(line, "%63s %7s %399s", address, type, name) == 3)
      exported.insert(name);
  }
  if (pclose(pipe) != 0)
    exported.insert("(nm failed)");
  return exported;
}
