#include "kit/graphics/x11/X11EditorPlatform.h"

// Linux deliverables show the editor in the host's X window.
std::unique_ptr<IGraphicsPlatform> CreateEditorPlatform()
{
  return std::make_unique<X11EditorPlatform>();
}
