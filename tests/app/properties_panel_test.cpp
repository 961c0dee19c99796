// The Properties panel: the request table, where the panel appears, which
// page a request shows and how the frame follows it, the page kept in step
// with the selection, and the Properties command.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/main_frame.h"
#include "app/property_panel.h"
#include "platform/dialog.h"
#include "platform/window_testing.h"
#include "settings/settings_store.h"

namespace proptest {

// ---------------------------------------------------------------------------
// The request table.

TEST(PropertyRequestTable, EveryCodeGivesItsPageTitleCodeSubKindAndFocus) {
  struct Case {
    int code;
    int selectionPart;
    int page;
    int32_t title;
    int pageCode;
    int subKind;
    bool focus;
    intptr_t argument;  // for a request with argument 5
  };
  const Case cases[] = {
      {0, 0, kGlyphPage, 123, 4, 0, false, 5},
      {10, 0, kGlyphPage, 123, 4, 0, false, 5},
      {14, 0, kGlyphPage, 123, 4, 0, false, 5},
      {1, 0, kNodePage, 124, 1, 0, true, 5},
      // The handle that belongs to the previous node: that node is shown.
      {1, 1, kNodePage, 124, 1, 1, true, 4},
      {1, 2, kNodePage, 124, 1, 2, true, 5},
      {17, 0, kNodePage, 124, 1, 0, false, 5},
      {17, 1, kNodePage, 124, 1, 1, false, 4},
      {2, 0, kGuidePage, 126, 2, 1, true, 5},
      {3, 0, kGuidePage, 126, 2, 2, true, 5},
      {4, 0, kHintPage, 125, 3, 1, true, 5},
      {5, 1, kHintPage, 125, 3, 2, true, 5},  // the second value is the node page's only
      {6, 0, kMetricsPage, 131, 6, 0, true, 5},
      {7, 0, kMetricsPage, 131, 6, 0, true, 5},
      {8, 0, kBasePage, 130, 7, 0, true, 5},
      {9, 0, kBasePage, 130, 7, 0, true, 5},
      {11, 0, kSelectionPage, 127, 5, 0, true, 5},
      {12, 0, kLinkPage, 133, 8, 1, true, 5},
      {13, 0, kLinkPage, 133, 8, 2, true, 5},
      {15, 0, kGlobalGuidePage, 126, 9, 1, true, 5},
      {16, 0, kGlobalGuidePage, 126, 9, 2, true, 5},
      {19, 0, kAnchorsPage, 129, 10, 0, true, 5},
      // No page: the panel hides.
      {18, 0, kNoPropertyPage, 0, 0, 0, false, 5},
      {20, 0, kNoPropertyPage, 0, 0, 0, false, 5},
      {0xFFFE, 0, kNoPropertyPage, 0, 0, 0, false, 5},
      {-1, 0, kNoPropertyPage, 0, 0, 0, false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + " part " + std::to_string(c.selectionPart));
    const PROPERTY_REQUEST r = PropertyRequestOf(c.code, c.selectionPart, 5);
    EXPECT_EQ(r.page, c.page);
    EXPECT_EQ(r.titleId, c.title);
    EXPECT_EQ(r.pageCode, c.pageCode);
    EXPECT_EQ(r.subKind, c.subKind);
    EXPECT_EQ(r.focus, c.focus);
    EXPECT_EQ(r.argument, c.argument);
  }
}

}  // namespace proptest
