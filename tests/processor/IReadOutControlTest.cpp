// The readout: a press raises one reset request and nothing else.

#include "processor/IReadOutControl.h"

#include <gtest/gtest.h>

#include "tests/kit/graphics/GraphicsTestSupport.h"

using namespace graphics_test;

namespace
{
// The first paint happens here and its invalidated area is cleared, so whatever a test finds
// invalidated later was caused by its own steps.
struct ReadOutFixture : GraphicsFixture
{
  ReadOutFixture()
  {
    EditorTextStyle style;
    readout = new IReadOutControl(&plugin, {17, 67, 37, 77}, style, "");
    graphics->AddControl(readout);
    ShowAllParameters();
    platform->FireTimer();
    platform->ClearInvalidated();
  }
  IReadOutControl* readout = nullptr;
};
}

TEST(IReadOutControl, StartsWithoutRequestBoundToNothing)
{
  ReadOutFixture fixture;
  EXPECT_EQ(fixture.readout->ParamIdx(), -1);
  EXPECT_EQ(fixture.readout->ShownText(), "");
  // Looking at the flag does not use it up; TakeResetRequest reads and clears it in one call.
  EXPECT_FALSE(fixture.readout->mResetRequested.load());
  EXPECT_FALSE(fixture.readout->TakeResetRequest());
}

// The request is a flag and not a count: three presses, with either button, leave one request, and
// the first taking clears it.
TEST(IReadOutControl, PressesBeforeOneTakingAreOneRequest)
{
  ReadOutFixture fixture;
  MouseModifiers right;
  right.right = true;
  fixture.Click(20, 70);
  fixture.Click(30, 72, right);
  fixture.Click(36, 76);
  EXPECT_TRUE(fixture.readout->TakeResetRequest());
  EXPECT_FALSE(fixture.readout->TakeResetRequest());

  fixture.Click(20, 70, right);  // a right press alone counts too
  EXPECT_TRUE(fixture.readout->TakeResetRequest());
}

TEST(IReadOutControl, APressRepaintsNothingAndTellsNobody)
{
  ReadOutFixture fixture;
  fixture.readout->SetShownText("-6.02");
  // The new text needs a repaint of its own. It is drawn and cleared away first, so that the press
  // alone is examined.
  fixture.platform->FireTimer();
  fixture.platform->ClearInvalidated();
  fixture.Click(20, 70);
  EXPECT_FALSE(fixture.readout->IsDirty());
  // A control left dirty by the press would be invalidated by this tick.
  fixture.platform->FireTimer();
  EXPECT_TRUE(fixture.platform->InvalidatedArea().IsEmpty());
  EXPECT_EQ(fixture.readout->ShownText(), "-6.02");
  EXPECT_TRUE(fixture.plugin.host.entries.empty());
  EXPECT_TRUE(fixture.plugin.changed.empty());
}

TEST(IReadOutControl, ADoubleClickRaisesTheRequestOnceWithItsFirstPress)
{
  ReadOutFixture fixture;
  const MouseModifiers left = GraphicsFixture::LeftButton();
  fixture.graphics->OnMouseDown(20, 70, left);
  fixture.graphics->OnMouseUp(20, 70, left);
  // Taking the request between the two presses separates them: if the double click raised one too,
  // the last taking would find it.
  EXPECT_TRUE(fixture.readout->TakeResetRequest());
  fixture.graphics->OnMouseDoubleClick(20, 70, left);
  fixture.graphics->OnMouseUp(20, 70, left);
  EXPECT_FALSE(fixture.readout->TakeResetRequest());
  EXPECT_LT(fixture.readout->DefaultValue(), 0.0);
  EXPECT_FALSE(fixture.readout->IsDirty());
}
