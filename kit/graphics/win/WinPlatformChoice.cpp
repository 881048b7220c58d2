#include "kit/graphics/win/IGraphicsWin.h"

// Windows deliverables show the editor in the host's HWND.
std::unique_ptr<IGraphicsPlatform> CreateEditorPlatform()
{
  return std::make_unique<IGraphicsWin>();
}
