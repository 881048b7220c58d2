#pragma once
// The X window tree, read through a connection of the checks' own (Xlib
// stays out of the JUCE units, whose names it would clash with).

#include <vector>

namespace x_tree
{
using WindowId = unsigned long;

// What a JUCE application does at its start and a console program does
// not: Xlib's thread support, and X errors ignored rather than fatal (JUCE
// asks for properties that only a window manager makes, and xvfb-run runs
// none). Before JUCE's first window.
void PrepareLikeAJuceApplication();

// The deepest window under top of exactly width x height, or 0.
WindowId FindDeepest(WindowId top, int width, int height);
std::vector<WindowId> Children(WindowId window);
// Every window under the root, all levels down.
int CountAll();
// The window that has the keyboard focus.
WindowId Focus();
}
