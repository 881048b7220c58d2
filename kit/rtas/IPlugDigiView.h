#pragma once
// The kit's RTAS view: a library view that shows the kit's editor window
// (IPlugCustomUI) once the process has attached it. The group registers its
// creator under kViewName; the process asks the library for the view by
// kDescription, which names the same view.
//
// Threads: [main].

#include "rtas-standin/CCustomView.h"

class IPlugCustomUI;

class IPlugDigiView : public CCustomView
{
public:
  static constexpr const char* kViewName = "IPlugDigiView";
  static constexpr const char* kDescription = "!IPlugDigiView[('NoID')]";

  IPlugDigiView() = default;
  ~IPlugDigiView() override;

  // The editor window shows in this view from now on; none detaches it.
  void AttachCustomUI(IPlugCustomUI* customUI);
  IPlugCustomUI* CustomUI() const { return mCustomUI; }

  // Opens the attached editor window in the host's window; false without one.
  bool OpenView(void* parentWindow) override;
  void CloseView() override;
  int32_t Width() const override;
  int32_t Height() const override;

private:
  IPlugCustomUI* mCustomUI = nullptr;
};
