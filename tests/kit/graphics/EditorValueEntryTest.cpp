#include "kit/graphics/EditorValueEntry.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/kit/graphics/GraphicsTestSupport.h"

namespace
{
using Outcome = EditorValueEntry::Outcome;

EditorKey Named(int32_t virtualKey)
{
  EditorKey key;
  key.virtualKey = virtualKey;
  return key;
}

// Keys written as text: < > Left and Right, H and E Home and End, B and D
// Backspace and Delete; any other character is typed.
void Press(EditorValueEntry& entry, const std::string& keys)
{
  for (char symbol : keys)
  {
    EditorKey key;
    switch (symbol)
    {
    case '<': key = Named(kEditorKeyLeft); break;
    case '>': key = Named(kEditorKeyRight); break;
    case 'H': key = Named(kEditorKeyHome); break;
    case 'E': key = Named(kEditorKeyEnd); break;
    case 'B': key = Named(kEditorKeyBackspace); break;
    case 'D': key = Named(kEditorKeyDelete); break;
    default: key.character = static_cast<unsigned char>(symbol); break;
    }
    entry.KeyDown(key);
  }
}

EditorTextStyle EntryStyle()
{
  EditorTextStyle style;
  style.size = 12;
  return style;
}
}

TEST(EditorValueEntry, TheFieldEditsAsAUserExpects)
{
  const struct
  {
    const char* initial;
    const char* keys;
    const char* text;
  } cases[] = {
    {"-6", "12", "12"},  // the first typing replaces the selected text
    {"-6", "B", ""},  // so do Backspace and Delete
    {"-6", "E3", "-63"},  // End keeps the text and moves the caret behind it
    {"-6", "HD", "6"},
    {"-6", "HB", "-6"},  // nothing before the caret
    {"-6", "<9", "9-6"},  // Left ends the selection at its start
    {"12.5", "E<<B", "1.5"},
    {"12.5", ">D", "12.5"},  // nothing after the caret
    {"", "12345678", "1234567"},  // at most seven characters
    {"1", "Ex9+a.", "19+."},  // only digits, signs and a decimal point
  };
  for (const auto& testCase : cases)
  {
    EditorValueEntry entry;
    entry.OpenTextField({10, 10, 50, 26}, testCase.initial, 7, EntryStyle());
    Press(entry, testCase.keys);
    EXPECT_EQ(entry.Text(), testCase.text) << testCase.initial << " + " << testCase.keys;
  }
}

TEST(EditorValueEntry, EnterCommitsEscapeCancelsAndOtherKeysAreNotTheFields)
{
  EditorValueEntry entry;
  EXPECT_EQ(entry.KeyDown(Named(kEditorKeyEnter)), Outcome::kIgnored);  // nothing open
  entry.OpenTextField({10, 10, 50, 26}, "-6", 7, EntryStyle());
  EXPECT_EQ(entry.KeyDown(Named(kEditorKeyEnter)), Outcome::kCommit);
  EXPECT_EQ(entry.KeyDown(Named(kEditorKeyEscape)), Outcome::kCancel);
  EXPECT_EQ(entry.KeyDown(Named(kEditorKeyTab)), Outcome::kIgnored);
  EditorKey letter;
  letter.character = 'q';
  EXPECT_EQ(entry.KeyDown(letter), Outcome::kIgnored);
  EditorKey withControl;
  withControl.character = '1';
  withControl.control = true;
  EXPECT_EQ(entry.KeyDown(withControl), Outcome::kIgnored);
  EXPECT_EQ(entry.Text(), "-6");
}

TEST(EditorValueEntry, AMenuOpensUnderItsBoxOrAboveItWhenTheSpaceBelowIsTooShort)
{
  const EditorRect bounds{0, 0, 264, 513};
  const std::vector<std::string> four{"LR", "L", "R", "RL"};  // rows of 18 px: 74 px with the frame
  const struct
  {
    EditorRect box;
    EditorRect area;
  } cases[] = {
    {{58, 100, 98, 116}, {58, 116, 98, 190}},  // under the box
    {{58, 423, 98, 439}, {58, 439, 98, 513}},  // just fits under it
    {{58, 424, 98, 440}, {58, 350, 98, 424}},  // too long for the space below: above the box
    {{58, 40, 98, 56}, {58, 56, 98, 130}},
    {{240, 100, 280, 116}, {224, 116, 264, 190}},  // moved inside on the right
  };
  for (const auto& testCase : cases)
  {
    EditorValueEntry entry;
    entry.OpenMenu(testCase.box, four, 1, EntryStyle(), bounds);
    EXPECT_EQ(entry.Area(), testCase.area) << testCase.box.top;
    EXPECT_EQ(entry.ItemRect(0).top, testCase.area.top + 1);
    EXPECT_EQ(entry.ItemRect(3).bottom, testCase.area.bottom - 1);
  }
  // Taller than the editor either way: on the side with more room, inside the bounds.
  EditorValueEntry entry;
  entry.OpenMenu({58, 20, 98, 36}, four, 1, EntryStyle(), {0, 0, 264, 60});
  EXPECT_EQ(entry.Area(), (EditorRect{58, 0, 98, 74}));
}

TEST(EditorValueEntry, AMenuIsPickedByPressOrByKeys)
{
  EditorValueEntry entry;
  entry.OpenMenu({58, 100, 98, 116}, {"Peak", "RMS"}, 0, EntryStyle(), {0, 0, 264, 513});
  EXPECT_EQ(entry.HighlightedItem(), 0);
  const EditorRect second = entry.ItemRect(1);
  EXPECT_TRUE(entry.Hover(second.left + 2, second.top + 2));
  EXPECT_FALSE(entry.Hover(second.left + 3, second.top + 3));  // already highlighted
  EXPECT_EQ(entry.HighlightedItem(), 1);
  EXPECT_EQ(entry.KeyDown(Named(kEditorKeyDown)), Outcome::kUsed);
  EXPECT_EQ(entry.HighlightedItem(), 1);  // stays on the last
  EXPECT_EQ(entry.KeyDown(Named(kEditorKeyUp)), Outcome::kUsed);
  EXPECT_EQ(entry.KeyDown(Named(kEditorKeyEnter)), Outcome::kPick);
  EXPECT_EQ(entry.HighlightedItem(), 0);

  EXPECT_EQ(entry.Press(second.left + 1, second.bottom - 1), Outcome::kPick);
  EXPECT_EQ(entry.HighlightedItem(), 1);
  EXPECT_EQ(entry.Press(entry.Area().left, entry.Area().top), Outcome::kUsed);  // the frame: no item
}

TEST(EditorValueEntry, APressInTheFieldPutsTheCaretThere)
{
  EditorValueEntry entry;
  entry.OpenTextField({10, 10, 60, 26}, "-12", 7, EntryStyle());
  EXPECT_EQ(entry.Press(11, 15), Outcome::kUsed);
  EXPECT_EQ(entry.Caret(), 0);
  EXPECT_FALSE(entry.IsAllSelected());
  entry.Press(59, 15);
  EXPECT_EQ(entry.Caret(), 3);
  Press(entry, "<<5");
  EXPECT_EQ(entry.Text(), "-512");
}

TEST(EditorValueEntry, PaintsItsFrameAndBackgroundWithinTheClipOnly)
{
  RasterBitmap target(100, 60);
  target.Fill(EditorColor{255, 1, 2, 3});
  EditorValueEntry entry;
  EditorTextStyle style = EntryStyle();
  style.entryBackgroundColor = EditorColor{255, 250, 240, 230};
  style.entryForegroundColor = EditorColor{255, 10, 20, 30};
  entry.OpenTextField({10, 10, 60, 30}, "", 7, style);
  entry.Paint(target, {0, 0, 100, 20});
  auto rgb = [&target](int x, int y) {
    const uint8_t* pixel = target.PixelAt(x, y);
    return std::vector<int>{pixel[0], pixel[1], pixel[2]};
  };
  EXPECT_EQ(rgb(10, 10), (std::vector<int>{10, 20, 30}));  // frame
  EXPECT_EQ(rgb(40, 12), (std::vector<int>{250, 240, 230}));  // inside
  EXPECT_EQ(rgb(9, 12), (std::vector<int>{1, 2, 3}));  // outside the field
  EXPECT_EQ(rgb(40, 25), (std::vector<int>{1, 2, 3}));  // outside the clip
  entry.Close();
  EXPECT_TRUE(entry.Area().IsEmpty());
}
