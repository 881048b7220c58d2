/*
 * Holds the state of one open entry, an edit field or a list menu, turns input into outcomes and
 * paints it. Both Open methods start with Close, so no text or items of an earlier entry carry
 * over. KeyDown and Press change only this state and return an Outcome, and Report passes that on
 * to the graphics. OpenMenu fixes mArea and mItemHeight, from which ItemRect derives the rows that
 * hit testing and painting share.
 */
#include "kit/graphics/EditorValueEntry.h"

#include <algorithm>
#include <cstdlib>

#include "kit/graphics/EditorText.h"
#include "kit/graphics/IGraphics.h"
#include "kit/graphics/IGraphicsPlatform.h"

namespace
{
constexpr int kTextPadding = 3;  // between the field's frame and its text
constexpr int kMenuPadding = 4;  // left and right of a menu row
constexpr int kMarkWidth = 8;  // room for the chosen item's mark
constexpr int kMarkSize = 4;

// Looks the font up on first use and keeps it in the style, which is why style is not const.
// Without a font the extent stays as it was constructed.
EditorTextExtent MeasureText(EditorTextStyle& style, const std::string& text)
{
  if (!style.cachedFont)
    style.cachedFont = FindEditorFont(style);
  EditorTextExtent extent;
  if (style.cachedFont)
    MeasureEditorText(style.cachedFont, text.c_str(), style.quality != kQualityNonAntialiased, extent);
  return extent;
}

// Draws the one pixel lines inside rect, whose right and bottom are exclusive: with left 10 and
// right 20 the right line fills column 19.
void FrameRect(RasterBitmap& target, const EditorRect& rect, const EditorColor& color, const EditorRect& clip)
{
  FillBitmapRect(target, {rect.left, rect.top, rect.right, rect.top + 1}, color, clip);
  FillBitmapRect(target, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, color, clip);
  FillBitmapRect(target, {rect.left, rect.top, rect.left + 1, rect.bottom}, color, clip);
  FillBitmapRect(target, {rect.right - 1, rect.top, rect.right, rect.bottom}, color, clip);
}
}

void EditorValueEntry::OpenTextField(const EditorRect& box, const std::string& text, int maxLength,
                                     const EditorTextStyle& style)
{
  Close();
  mKind = Kind::kTextField;
  mArea = box;
  mStyle = style;
  // A negative limit has to become 0 before the cast to size_t below, where -1 would turn into a
  // huge length and cut nothing.
  mMaxLength = maxLength > 0 ? maxLength : 0;
  mText = text.substr(0, static_cast<size_t>(mMaxLength));
  mCaret = static_cast<int>(mText.size());
  mAllSelected = true;
}

void EditorValueEntry::OpenMenu(const EditorRect& box, const std::vector<std::string>& items, int chosenItem,
                                const EditorTextStyle& style, const EditorRect& bounds)
{
  Close();
  mKind = Kind::kMenu;
  mStyle = style;
  mItems = items;
  const int count = static_cast<int>(mItems.size());
  // An index outside the list means no mark and no highlight, and Enter then picks nothing until a
  // key or the pointer highlights a row.
  mChosenItem = chosenItem >= 0 && chosenItem < count ? chosenItem : -1;
  mHighlightedItem = mChosenItem;

  int widest = 0;
  int textHeight = 0;
  for (const std::string& item : mItems)
  {
    const EditorTextExtent extent = MeasureText(mStyle, item);
    widest = std::max(widest, extent.width);
    textHeight = std::max(textHeight, extent.height);
  }
  // With a style size of 14 and a text height of 17 a row is max(20, 21) = 21 high.
  mItemHeight = std::max(mStyle.size + 6, textHeight + 4);
  const int width = std::max(box.Width(), kMenuPadding + kMarkWidth + widest + kMenuPadding);
  // The extra 2 are the frame's top and bottom lines; ItemRect skips the top one with its + 1.
  const int height = mItemHeight * count + 2;

  // Under the box where it fits, else above it where that fits, else on the
  // side with more room; then moved inside the bounds as far as it fits.
  int top = box.bottom;
  if (top + height > bounds.bottom)
  {
    // With bounds 0 to 200, a box from 150 to 170 and a height of 60, the menu would end at 230,
    // so it goes above, at 90. With a height of 180 above is -30, but the 150 over the box beat
    // the 30 under it, so it still goes above and is moved to 0 below.
    const int above = box.top - height;
    if (above >= bounds.top || box.top - bounds.top > bounds.bottom - box.bottom)
      top = above;
  }
  // The max comes last, so a menu taller than the bounds keeps its top at their top and runs over
  // at the bottom. The left edge follows the same rule.
  top = std::max(std::min(top, bounds.bottom - height), bounds.top);
  int left = std::max(std::min(box.left, bounds.right - width), bounds.left);
  mArea = {left, top, left + width, top + height};
}

// Leaves mStyle and mItemHeight alone: the next Open sets what it needs of them, and ItemRect
// answers an empty rectangle unless a menu is open.
void EditorValueEntry::Close()
{
  mKind = Kind::kClosed;
  mArea = EditorRect{};
  mText.clear();
  mMaxLength = 0;
  mCaret = 0;
  mAllSelected = false;
  mItems.clear();
  mChosenItem = -1;
  mHighlightedItem = -1;
}

// ---- The field ----

bool EditorValueEntry::TypeCharacter(uint32_t character)
{
  // The range test has to precede the cast to char, which could otherwise turn a larger code such
  // as 0x141 into 0x41, a plain 'A'.
  if (!IsTextField() || character > 0x7f || !IsValueEntryCharacter(static_cast<char>(character)))
    return false;
  if (mAllSelected)
  {
    mText.clear();
    mCaret = 0;
    mAllSelected = false;
  }
  // A full field drops the character but still returns true, so KeyDown reports the key as used. A
  // selection has been cleared by now, so replacing one has room again.
  if (static_cast<int>(mText.size()) < mMaxLength)
  {
    mText.insert(static_cast<size_t>(mCaret), 1, static_cast<char>(character));
    ++mCaret;
  }
  return true;
}

// Erases the whole text if it is selected, else the characters from from up to but not including
// to. In "abc" with the caret at 2, Backspace passes 1 and 2 and leaves "ac" with the caret at 1;
// Delete passes 2 and 3 and leaves "ab" with the caret at 2. At either end of the text the clamped
// range is empty and nothing changes.
void EditorValueEntry::EraseSelectionOr(int from, int to)
{
  if (mAllSelected)
  {
    mText.clear();
    mCaret = 0;
    mAllSelected = false;
    return;
  }
  const int size = static_cast<int>(mText.size());
  from = std::max(from, 0);
  to = std::min(to, size);
  if (from >= to)
    return;
  mText.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
  mCaret = from;
}

// ---- The menu ----

EditorRect EditorValueEntry::ItemRect(int item) const
{
  if (!IsMenu() || item < 0 || item >= static_cast<int>(mItems.size()))
    return {};
  const int top = mArea.top + 1 + item * mItemHeight;
  return {mArea.left + 1, top, mArea.right - 1, top + mItemHeight};
}

// Points on the menu's frame belong to no row. Outside a menu the list is empty, so the answer is
// -1.
int EditorValueEntry::ItemAt(int x, int y) const
{
  for (int item = 0; item < static_cast<int>(mItems.size()); ++item)
    if (ItemRect(item).Contains(x, y))
      return item;
  return -1;
}

// ---- Keys and presses ----

EditorValueEntry::Outcome EditorValueEntry::KeyDown(const EditorKey& key)
{
  if (!IsOpen() || key.control || key.alt)
    return Outcome::kIgnored;
  if (key.virtualKey == kEditorKeyEnter)
  {
    if (IsTextField())
      return Outcome::kCommit;
    // Enter without a highlight is consumed but leaves the menu open.
    return mHighlightedItem >= 0 ? Outcome::kPick : Outcome::kUsed;
  }
  if (key.virtualKey == kEditorKeyEscape)
    return Outcome::kCancel;

  if (IsMenu())
  {
    const int count = static_cast<int>(mItems.size());
    // The test for an empty list keeps the code below from highlighting row 0 or -1 of nothing.
    if (count == 0 || (key.virtualKey != kEditorKeyUp && key.virtualKey != kEditorKeyDown))
      return Outcome::kIgnored;
    // Without a highlight, Up starts at the last row and Down at the first; after that the
    // highlight stops at the ends and does not wrap.
    if (mHighlightedItem < 0)
      mHighlightedItem = key.virtualKey == kEditorKeyUp ? count - 1 : 0;
    else if (key.virtualKey == kEditorKeyUp)
      mHighlightedItem = std::max(mHighlightedItem - 1, 0);
    else
      mHighlightedItem = std::min(mHighlightedItem + 1, count - 1);
    return Outcome::kUsed;
  }

  const int size = static_cast<int>(mText.size());
  switch (key.virtualKey)
  {
  case kEditorKeyBackspace:
    EraseSelectionOr(mCaret - 1, mCaret);
    return Outcome::kUsed;
  case kEditorKeyDelete:
    EraseSelectionOr(mCaret, mCaret + 1);
    return Outcome::kUsed;
  case kEditorKeyLeft:
  case kEditorKeyHome:
    // With everything selected, Left goes to the start and Right to the end instead of moving by
    // one: for a selected "440" the caret lands on 0 or 3.
    mCaret = key.virtualKey == kEditorKeyHome || mAllSelected ? 0 : std::max(mCaret - 1, 0);
    mAllSelected = false;
    return Outcome::kUsed;
  case kEditorKeyRight:
  case kEditorKeyEnd:
    mCaret = key.virtualKey == kEditorKeyEnd || mAllSelected ? size : std::min(mCaret + 1, size);
    mAllSelected = false;
    return Outcome::kUsed;
  case kEditorKeyNone:
    return TypeCharacter(key.character) ? Outcome::kUsed : Outcome::kIgnored;
  default:
    return Outcome::kIgnored;
  }
}

EditorValueEntry::Outcome EditorValueEntry::Press(int x, int y)
{
  if (IsMenu())
  {
    const int item = ItemAt(x, y);
    // A press on the frame is consumed, so it neither picks nor closes.
    if (item < 0)
      return Outcome::kUsed;
    // Must be set before kPick is returned, because Report takes the item from the highlight.
    mHighlightedItem = item;
    return Outcome::kPick;
  }
  if (!IsTextField())
    return Outcome::kIgnored;
  int nearest = 0;
  int nearestDistance = -1;
  // Runs up to and including size(), the caret position after the last character. With the text at
  // x 13 and prefix widths 0, 8 and 16, a press at 18 has distances 5, 3 and 11, so the caret goes
  // to 1. On a tie the earlier position wins.
  for (size_t index = 0; index <= mText.size(); ++index)
  {
    const int distance = std::abs(TextLeft() + TextWidth(index) - x);
    if (nearestDistance < 0 || distance < nearestDistance)
    {
      nearest = static_cast<int>(index);
      nearestDistance = distance;
    }
  }
  mCaret = nearest;
  mAllSelected = false;
  return Outcome::kUsed;
}

bool EditorValueEntry::Hover(int x, int y)
{
  if (!IsMenu())
    return false;
  const int item = ItemAt(x, y);
  // Moving off the rows keeps the last highlight, so Enter can still pick it.
  if (item < 0 || item == mHighlightedItem)
    return false;
  mHighlightedItem = item;
  return true;
}

// kUsed matches none of the calls below and just returns true: the key is consumed and the entry
// stays open.
bool EditorValueEntry::Report(Outcome outcome, IGraphics* graphics) const
{
  if (outcome == Outcome::kIgnored)
    return false;
  if (!graphics)
    return true;
  // The graphics close the entry through the platform: nothing of it is
  // read after these calls.
  const bool menu = IsMenu();
  const int item = mHighlightedItem;
  if (outcome == Outcome::kCommit)
    graphics->EndTextEntry(true);
  else if (outcome == Outcome::kCancel && menu)
    graphics->EndMenu(-1);
  else if (outcome == Outcome::kCancel)
    graphics->EndTextEntry(false);
  else if (outcome == Outcome::kPick)
    graphics->EndMenu(item);
  return true;
}

// ---- Painting ----

int EditorValueEntry::TextLeft() const
{
  return mArea.left + kTextPadding;
}

int EditorValueEntry::TextWidth(size_t length)
{
  return MeasureText(mStyle, mText.substr(0, length)).width;
}

void EditorValueEntry::Paint(RasterBitmap& target, const EditorRect& clip)
{
  // Shapes below keep their full size and are cut by area. Framing area itself would draw lines
  // along the edge of the clip.
  const EditorRect area = Area().Intersection(clip);
  if (area.IsEmpty())
    return;
  const EditorColor background = mStyle.entryBackgroundColor;
  const EditorColor foreground = mStyle.entryForegroundColor;
  const bool antialiased = mStyle.quality != kQualityNonAntialiased;
  FillBitmapRect(target, mArea, background, area);
  FrameRect(target, mArea, foreground, area);

  if (IsTextField())
  {
    // Measuring also fills mStyle.cachedFont, so it has to come before the test of that font
    // below.
    const EditorTextExtent extent = MeasureText(mStyle, mText);
    const int textHeight = extent.height > 0 ? extent.height : mStyle.size;
    const int top = mArea.top + (mArea.Height() - textHeight) / 2;
    const int left = TextLeft();
    EditorColor textColor = foreground;
    if (mAllSelected && !mText.empty())
    {
      FillBitmapRect(target, {left, top, left + extent.width, top + textHeight}, foreground, area);
      textColor = background;
    }
    if (mStyle.cachedFont)
      DrawEditorTextLine(target, area, mStyle.cachedFont, mText.c_str(), left, top, textColor, antialiased);
    // The caret is hidden while all is selected, since the next character replaces the text
    // wherever the caret is.
    if (!mAllSelected)
    {
      const int caretX = left + TextWidth(static_cast<size_t>(mCaret));
      FillBitmapRect(target, {caretX, top, caretX + 1, top + textHeight}, foreground, area);
    }
    return;
  }

  for (int item = 0; item < static_cast<int>(mItems.size()); ++item)
  {
    const EditorRect row = ItemRect(item);
    if (!row.Intersects(area))
      continue;
    EditorColor textColor = foreground;
    if (item == mHighlightedItem)
    {
      FillBitmapRect(target, row, foreground, area);
      textColor = background;
    }
    const int middle = (row.top + row.bottom) / 2;
    if (item == mChosenItem)
    {
      // row.left lies one pixel inside mArea, and the - 1 takes that back, here and for the text.
      // With mArea.left at 0 the mark starts at 4 and the text at 12, matching the width computed
      // in OpenMenu.
      const int markLeft = row.left + kMenuPadding - 1;
      FillBitmapRect(target, {markLeft, middle - kMarkSize / 2, markLeft + kMarkSize, middle + kMarkSize / 2},
                     textColor, area);
    }
    const EditorTextExtent extent = MeasureText(mStyle, mItems[static_cast<size_t>(item)]);
    if (mStyle.cachedFont)
      DrawEditorTextLine(target, area, mStyle.cachedFont, mItems[static_cast<size_t>(item)].c_str(),
                         row.left + kMenuPadding + kMarkWidth - 1, middle - extent.height / 2, textColor, antialiased);
  }
}
