#pragma once
// Custom views: a plug-in's own view in the host's window. A plug-in
// registers a creator under a view name; the library makes a view from a
// description "!Name[(arguments)]" through the creator registered under Name.
// The library owns every view it is handed: it opens the view in the host's
// window, closes it again and deletes it.
//
// Threads: [main].

#include <cstdint>

#include "rtas-standin/HostFaces.h"

class CCustomView : public rtas_host::ViewFace
{
public:
  CCustomView();
  virtual ~CCustomView();
  CCustomView(const CCustomView&) = delete;
  CCustomView& operator=(const CCustomView&) = delete;

  // Shows the view in the host's window; false when it cannot. The plain
  // view has nothing to show and opens empty.
  virtual bool OpenView(void* parentWindow);
  virtual void CloseView();
  bool IsOpen() const override { return mOpen; }
  int32_t Width() const override { return 0; }
  int32_t Height() const override { return 0; }

private:
  bool mOpen = false;
};

using ViewCreator = CCustomView* (*)();

// Registers the creator under the name, module-wide; a second registration
// under the same name takes the first one's place.
void RegisterViewCreator(const char* viewName, ViewCreator creator);
// The creator registered under the name, or none.
ViewCreator FindViewCreator(const char* viewName);
// Forgets every creator: the module is closed.
void ClearViewCreators();
// A new view of the kind that a description "!Name[(arguments)]" names, made
// by the creator registered under Name; the arguments are not read. None
// for a description of another form, an unknown name, or a creator that
// made none or failed.
CCustomView* NewViewFromDescription(const char* description);
