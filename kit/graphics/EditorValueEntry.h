#pragma once
// The value entry that the toolkit draws itself, inside the editor: an edit
// field or a list menu. Platforms without native ones for a plug-in's window
// (X11) paint it over the editor's drawing and feed it keys and presses; the
// headless platform types into the same field. It only keeps what is open
// and turns keys and presses into outcomes; Report hands an outcome to the
// graphics (IGraphics::EndTextEntry, EndMenu), which close it through the
// platform.
//
// Threads: [main] only.

#include <cstdint>
#include <string>
#include <vector>

#include "kit/core/IPlugEditor.h"
#include "kit/graphics/EditorTypes.h"
#include "kit/graphics/RasterBitmap.h"

class IGraphics;

class EditorValueEntry
{
public:
  enum class Kind
  {
    kClosed,
    kTextField,
    kMenu,
  };
  // What a key or a press asks for.
  enum class Outcome
  {
    kIgnored,  // not the entry's: the host or the editor may have it
    kUsed,  // the entry changed (or kept) its state
    kCommit,  // Enter in the field
    kCancel,  // Escape
    kPick,  // a menu item: HighlightedItem()
  };

  // The field over box holding text, all of it selected, so that the first
  // typing replaces it; it takes at most maxLength characters.
  void OpenTextField(const EditorRect& box, const std::string& text, int maxLength, const EditorTextStyle& style);
  // The menu of items, one row each, as wide as box or its widest text: under
  // box, or above it when the space below within bounds is too short, and
  // moved inside bounds as far as it fits. chosenItem is marked (-1 none)
  // and highlighted first.
  void OpenMenu(const EditorRect& box, const std::vector<std::string>& items, int chosenItem,
                const EditorTextStyle& style, const EditorRect& bounds);
  void Close();

  Kind CurrentKind() const { return mKind; }
  bool IsOpen() const { return mKind != Kind::kClosed; }
  bool IsTextField() const { return mKind == Kind::kTextField; }
  bool IsMenu() const { return mKind == Kind::kMenu; }
  // What it covers in the editor; empty when closed.
  EditorRect Area() const { return IsOpen() ? mArea : EditorRect{}; }

  // ---- The field ----
  const std::string& Text() const { return mText; }
  int MaxLength() const { return mMaxLength; }
  bool IsAllSelected() const { return mAllSelected; }
  // Where the next character goes: 0 .. Text().size().
  int Caret() const { return mCaret; }
  // Inserts a character that the field takes (IsValueEntryCharacter) at the
  // caret, replacing a selection, up to the length limit. Answers whether
  // the character was the field's to take (also when the field was full).
  bool TypeCharacter(uint32_t character);

  // ---- The menu ----
  const std::vector<std::string>& Items() const { return mItems; }
  int ChosenItem() const { return mChosenItem; }
  int HighlightedItem() const { return mHighlightedItem; }
  EditorRect ItemRect(int item) const;
  // The item at (x, y), or -1.
  int ItemAt(int x, int y) const;

  // A key pressed. The field: characters, Backspace, Delete, Left, Right,
  // Home and End edit, Enter commits, Escape cancels. The menu: Up and Down
  // move the highlight, Enter picks it, Escape cancels. Keys held with
  // Control or Alt are not the entry's.
  Outcome KeyDown(const EditorKey& key);
  // A press at (x, y), which lies in Area(): an item of the menu is picked,
  // a press in the field puts the caret before the nearest character.
  Outcome Press(int x, int y);
  // The pointer moved to (x, y) with no button held: the menu highlights the
  // item under it. Answers whether the highlight changed.
  bool Hover(int x, int y);

  // Hands an outcome of KeyDown or Press to the graphics: a commit or a
  // cancel ends the entry, a pick ends the menu with that item. Answers
  // whether the outcome was the entry's (not kIgnored).
  bool Report(Outcome outcome, IGraphics* graphics) const;

  // Paints what is open into target, limited to clip.
  void Paint(RasterBitmap& target, const EditorRect& clip);

private:
  // The x of the text's left edge, and of the caret before character index.
  int TextLeft() const;
  int TextWidth(size_t length);
  void EraseSelectionOr(int from, int to);

  Kind mKind = Kind::kClosed;
  EditorRect mArea;
  EditorTextStyle mStyle;

  std::string mText;
  int mMaxLength = 0;
  int mCaret = 0;
  bool mAllSelected = false;

  std::vector<std::string> mItems;
  int mChosenItem = -1;
  int mHighlightedItem = -1;
  int mItemHeight = 0;
};
