// The reorderable list inside a host window, with a plain list view and a
// static control beside it as windows a drag may end over. Drags are driven
// by mouse input as the user gives it: a press on a row, a move past the
// drag distance (the list's begin-drag notice, which the host hands back to
// the list), moves and a release.
#include "editors/rearrange_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/wmx_messages.h"
#include "platform/controls_basic.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "platform/window_testing.h"

namespace rearrange_list_test {

namespace uitest = ui::testing;
using ui::Point;
using ui::Rect;
using uitest::Button;

// Records the requests it hears; everything else, the reflection of the
// list's notices among it, goes to the default handler.
class Host : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_REQUEST) {
      requests.emplace_back(wParam, lParam);
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
  std::vector<std::pair<ui::WPARAM, ui::LPARAM>> requests;
};

// What identifies an item: both texts, image and data.
struct Row {
  std::string text, sub;
  int32_t image;
  ui::LPARAM data;
  bool operator==(const Row& o) const {
    return text == o.text && sub == o.sub && image == o.image && data == o.data;
  }
};

std::ostream& operator<<(std::ostream& out, const Row& r) {
  return out << "{" << r.text << "," << r.sub << "," << r.image << "," << r.data << "}";
}

// Item i of a fresh list.
Row RowOf(int i) {
  return Row{"item " + std::to_string(i), "sub " + std::to_string(i), i % 3, 100 + i};
}

constexpr Rect kHostRect{100, 100, 600, 500};  // screen
constexpr Rect kListRect{10, 10, 210, 310};    // host client
constexpr Rect kOtherListRect{250, 10, 450, 310};
constexpr Rect kStaticRect{250, 320, 450, 380};

class RearrangeListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::ResetPlatform();
    uitest::UseManualClock();
    apptest::RegisterTestClass();
    ASSERT_TRUE(host_.Create("SxAppTestWindow", "host", ui::ws::kPopup | ui::ws::kVisible, 0,
                             kHostRect, nullptr, 0));
    ASSERT_TRUE(
        list_.Create(ui::control_class::kListView, "",
                     ui::ws::kChild | ui::ws::kVisible | ui::lvs::kReport | ui::lvs::kShowSelAlways,
                     0, kListRect, &host_, 7));
    ASSERT_TRUE(other_.Create(ui::control_class::kListView, "",
                              ui::ws::kChild | ui::ws::kVisible | ui::lvs::kReport, 0,
                              kOtherListRect, &host_, 8));
    ASSERT_TRUE(static_.Create(ui::control_class::kStatic, "static",
                               ui::ws::kChild | ui::ws::kVisible | ui::ss::kNotify, 0, kStaticRect,
                               &host_, 9));
    images_ = ui::ImageList::Create(16, 16, false);
    ASSERT_TRUE(images_);
    auto strip = gfx::Bitmap::Create(48, 16, 32);
    ASSERT_TRUE(strip);
    images_->Add(*strip);
    list_.SetImageList(images_.get(), ui::lvsil::kSmall);
    for (ui::ListView* list : {static_cast<ui::ListView*>(&list_), &other_}) {
      list->InsertColumn(0, "Name", ui::lvcfmt::kLeft, 100);
      list->InsertColumn(1, "Value", ui::lvcfmt::kLeft, 80);
    }
    Fill(5);
    for (int i = 0; i < 5; ++i)
      other_.InsertItem(i, "other " + std::to_string(i));
    uitest::RunUntilIdle();
  }
  void TearDown() override {
    uitest::ResetInput();
    uitest::ResetPlatform();
  }

  void Fill(int count) {
    list_.DeleteAllItems();
    for (int i = 0; i < count; ++i) {
      const Row r = RowOf(i);
      ui::ListViewItem item;
      item.mask = ui::lvif::kText | ui::lvif::kImage | ui::lvif::kParam;
      item.item = i;
      item.text = r.text;
      item.image = r.image;
      item.lParam = r.data;
      ASSERT_EQ(list_.InsertItem(item), i);
      list_.SetItemText(i, 1, r.sub);
    }
  }

  std::vector<Row> Rows() {
    std::vector<Row> rows;
    for (int i = 0; i < list_.GetItemCount(); ++i) {
      ui::ListViewItem item;
      item.mask = ui::lvif::kText | ui::lvif::kImage | ui::lvif::kParam;
      item.item = i;
      list_.GetItem(&item);
      rows.push_back(Row{item.text, list_.GetItemText(i, 1), item.image, item.lParam});
    }
    return rows;
  }
  static std::vector<Row> RowsInOrder(const std::vector<int>& order) {
    std::vector<Row> rows;
    for (int i : order)
      rows.push_back(RowOf(i));
    return rows;
  }

  Rect ItemRect(int index) {
    Rect r;
    list_.GetItemRect(index, &r, ui::lvir::kBounds);
    return r;
  }
  // A point on an item's label, `dy` below the item's top.
  Point OnItem(int index, int32_t dy) {
    Rect r;
    list_.GetItemRect(index, &r, ui::lvir::kLabel);
    return Point{r.left + 6, r.top + dy};
  }

  // Presses on the item and moves past the drag distance: the drag starts.
  void StartDrag(int index, Button button = Button::kLeft) {
    uitest::AdvanceClock(1000);
    const Point press = OnItem(index, 3);
    uitest::MouseDown(&list_, button, press);
    uitest::MouseMove(&list_, Point{press.x, press.y + ui::GetSystemMetric(ui::sm::kCyDrag) + 2});
    uitest::RunUntilIdle();
    ASSERT_TRUE(list_.dragging());
  }
  // Moves to the point (client coordinates of `window`) and releases there.
  void ReleaseOver(ui::Window* window, Point client, Button button = Button::kLeft) {
    uitest::MouseMove(window, client);
    uitest::RunUntilIdle();
    uitest::MouseUp(window, button, client);
    uitest::RunUntilIdle();
  }

  Host host_;
  CRearrangeListCtrl list_;
  ui::ListView other_;
  ui::Static static_;
  std::unique_ptr<ui::ImageList> images_;
};

// Where a release puts the dragged item, its texts, image and data going
// along, and the index the host hears.
TEST_F(RearrangeListTest, ReleaseOnTheListMovesTheItem) {
  struct Case {
    const char* name;
    int from;
    // The release: on item `onItem` (-1: below the last item), dy below
    // its top (negative: above it).
    int onItem;
    int32_t dy;
    std::vector<int> order;
    ui::LPARAM reported;
    int32_t x = -1;  // the release's x when not on the item's label
  };
  const std::vector<Case> cases = {
      // The row 10 pixels below the pointer counts: 8 pixels above item 3
      // lies on item 2, and 10 below that on item 3.
      {"FirstBelowTheLast", 0, -1, 0, {1, 2, 3, 4, 0}, 4},
      {"FirstAboveItemThree", 0, 3, -8, {1, 2, 0, 3, 4}, 2},
      {"LastOntoTheFirst", 4, 0, 1, {4, 0, 1, 2, 3}, 0},
      {"MiddleOntoItself", 2, 2, 1, {0, 1, 2, 3, 4}, 2},
      {"MiddleBeforeTheNext", 1, 2, 1, {0, 1, 2, 3, 4}, 1},
      {"LowOnTheLastGoesToTheEnd", 1, 4, 12, {0, 2, 3, 4, 1}, 4},
      // Over the second column the row counts the same.
      {"FirstAboveItemThreeOnTheValueColumn", 0, 3, -8, {1, 2, 0, 3, 4}, 2, 140},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(5);
    host_.requests.clear();
    ASSERT_GT(ItemRect(0).Height(), 12);  // the offsets above need rows this tall
    StartDrag(c.from);
    Point at =
        c.onItem < 0 ? Point{OnItem(4, 0).x, ItemRect(4).bottom + 2} : OnItem(c.onItem, c.dy);
    if (c.x >= 0) at.x = c.x;
    ReleaseOver(&list_, at);
    EXPECT_FALSE(list_.dragging());
    EXPECT_EQ(Rows(), RowsInOrder(c.order));
    ASSERT_EQ(host_.requests.size(), 1u);
    EXPECT_EQ(host_.requests[0].first, CRearrangeListCtrl::kRequestItemMoved);
    EXPECT_EQ(host_.requests[0].second, c.reported);
  }
}

// The moved item keeps its selected, focused and drop-highlighted states;
// a right-button drag moves as a left one does.
TEST_F(RearrangeListTest, MovedItemKeepsItsStates) {
  constexpr uint32_t kAll = ui::lvis::kSelected | ui::lvis::kFocused | ui::lvis::kDropHilited;
  for (Button button : {Button::kLeft, Button::kRight}) {
    Fill(5);
    host_.requests.clear();
    list_.SetItemState(1, ui::lvis::kDropHilited, ui::lvis::kDropHilited);
    StartDrag(1, button);
    EXPECT_EQ(list_.GetItemState(1, kAll), kAll);  // the press selected and focused it
    ReleaseOver(&list_, Point{OnItem(4, 0).x, ItemRect(4).bottom + 2}, button);
    EXPECT_EQ(Rows(), RowsInOrder({0, 2, 3, 4, 1}));
    EXPECT_EQ(list_.GetItemState(4, kAll), kAll);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(list_.GetItemState(i, kAll), 0u) << i;
    EXPECT_EQ(host_.requests.size(), 1u);
  }
}

// A moved item's text is cut at 255 characters; the other columns come
// along whole.
TEST_F(RearrangeListTest, MovedTextIsCut) {
  const std::string longText(300, 'x');
  list_.SetItemText(0, 0, longText);
  list_.SetItemText(0, 1, longText);
  StartDrag(0);
  ReleaseOver(&list_, Point{OnItem(4, 0).x, ItemRect(4).bottom + 2});
  EXPECT_EQ(list_.GetItemText(4, 0), std::string(CRearrangeListCtrl::kMaxItemText, 'x'));
  EXPECT_EQ(list_.GetItemText(4, 1), longText);
  EXPECT_EQ(list_.GetItemData(4), RowOf(0).data);
}

// A release anywhere but on this list ends the drag and nothing moves, even
// over another list whose rows lie level with ours.
TEST_F(RearrangeListTest, ReleaseElsewhereOnlyEndsTheDrag) {
  struct Case {
    const char* name;
    ui::Window* window;
    Point at;
  };
  const std::vector<Case> cases = {
      {"OtherListView", &other_, Point{20, 60}},
      {"Static", &static_, Point{10, 10}},
      {"Host", &host_, Point{230, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(5);
    host_.requests.clear();
    StartDrag(0);
    ReleaseOver(c.window, c.at);
    EXPECT_FALSE(list_.dragging());
    EXPECT_EQ(list_.dragImage(), nullptr);
    EXPECT_EQ(ui::Window::GetCapture(), nullptr);
    EXPECT_EQ(Rows(), RowsInOrder({0, 1, 2, 3, 4}));
    EXPECT_EQ(other_.GetItemCount(), 5);
    EXPECT_TRUE(host_.requests.empty());
  }
}

// The drag picture follows the pointer with the pointer 8 pixels right and
// down from its corner, and goes at the release.
TEST_F(RearrangeListTest, PictureFollowsThePointer) {
  StartDrag(2);
  ASSERT_NE(list_.dragImage(), nullptr);
  ASSERT_NE(list_.dragImage()->window(), nullptr);
  const Point at = OnItem(4, 2);
  uitest::MouseMove(&list_, at);
  uitest::RunUntilIdle();
  const Point screen = list_.ClientToScreen(at);
  const Rect picture = list_.dragImage()->window()->GetWindowRect();
  EXPECT_EQ(picture.left, screen.x - CRearrangeListCtrl::kHotSpot);
  EXPECT_EQ(picture.top, screen.y - CRearrangeListCtrl::kHotSpot);
  EXPECT_EQ(ui::Window::GetCapture(), &list_);
  // The picture lets the pointer through: the list is still what lies there.
  EXPECT_EQ(ui::Window::FromPoint(screen), &list_);
  uitest::MouseUp(&list_, Button::kLeft, at);
  uitest::RunUntilIdle();
  EXPECT_EQ(list_.dragImage(), nullptr);
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
}

// Hovering on the top visible row scrolls up one row unless it is the first
// item; on the last fully visible row down one unless it is the last item.
// Rows of other windows scroll nothing.
TEST_F(RearrangeListTest, HoverAtTheEdgesScrollsOneRow) {
  struct Case {
    const char* name;
    int items;
    int top;
    bool onLastRow;  // else the top row
    int expectedTop;
  };
  Fill(40);
  const int page = list_.GetCountPerPage();
  ASSERT_GT(page, 3);
  const std::vector<Case> cases = {
      {"TopRowScrollsUp", 40, 5, false, 4},
      {"FirstItemStays", 40, 0, false, 0},
      {"LastRowScrollsDown", 40, 5, true, 6},
      {"LastItemStays", 40, 40 - page, true, 40 - page},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(c.items);
    list_.Scroll(0, -100000);
    list_.Scroll(0, c.top * ItemRect(0).Height());
    ASSERT_EQ(list_.GetTopIndex(), c.top);
    StartDrag(c.top + 1);
    ASSERT_EQ(list_.GetTopIndex(), c.top);
    const int row = c.onLastRow ? c.top + page - 1 : c.top;
    const Point hover = OnItem(row, 4);
    uitest::MouseMove(&list_, hover);
    uitest::RunUntilIdle();
    EXPECT_EQ(list_.GetTopIndex(), c.expectedTop);
    // Over another list, level with the same edge row of ours (the lists'
    // rows line up): no more scrolling.
    ASSERT_EQ(list_.MapPointTo(&other_, hover).y, hover.y);
    uitest::MouseMove(&other_, Point{20, hover.y});
    uitest::RunUntilIdle();
    EXPECT_EQ(list_.GetTopIndex(), c.expectedTop);
    uitest::MouseUp(&other_, Button::kLeft, Point{20, 20});
    uitest::RunUntilIdle();
    EXPECT_FALSE(list_.dragging());
  }
}

// Input that cannot be trusted: a begin-drag notice for an item that is not
// there starts nothing; items deleted during a drag make the release move
// nothing; a capture taken away ends the drag.
TEST_F(RearrangeListTest, HostileDragsEndQuietly) {
  for (int item : {-1, 5, 1 << 30}) {
    ui::ListViewNotify notice;
    notice.header.from = &list_;
    notice.header.idFrom = 7;
    notice.header.code = ui::lvn::kBeginDrag;
    notice.item = item;
    host_.Send(ui::msg::kNotify, 7, reinterpret_cast<ui::LPARAM>(&notice));
    EXPECT_FALSE(list_.dragging()) << item;
    EXPECT_EQ(ui::Window::GetCapture(), nullptr);
  }

  StartDrag(3);
  list_.DeleteAllItems();
  ReleaseOver(&list_, OnItem(0, 1));
  EXPECT_FALSE(list_.dragging());
  EXPECT_EQ(list_.GetItemCount(), 0);
  EXPECT_TRUE(host_.requests.empty());

  Fill(5);
  StartDrag(0);
  static_.SetCapture();
  EXPECT_FALSE(list_.dragging());
  EXPECT_EQ(list_.dragImage(), nullptr);
  ui::Window::ReleaseCapture();
  ReleaseOver(&list_, Point{OnItem(4, 0).x, ItemRect(4).bottom + 2});
  EXPECT_EQ(Rows(), RowsInOrder({0, 1, 2, 3, 4}));
  EXPECT_TRUE(host_.requests.empty());
}

// Long texts are cut at 255 characters when the item moves, never inside a
// character.
TEST(RearrangeListCutText, KeepsWholeCharacters) {
  const std::string e = "\xC3\xA9";  // one character, two bytes
  struct Case {
    std::string text;
    size_t limit;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"", 3, ""},
      {"abc", 3, "abc"},
      {"abcd", 3, "abc"},
      {e + e + e + e, 3, e + e + e},
      {"a" + e + "b", 2, "a" + e},
      {"\x80\x80"
       "ab",
       1,
       "\x80\x80"
       "a"},
      {std::string(300, 'x'), CRearrangeListCtrl::kMaxItemText, std::string(255, 'x')},
      {"abc", 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CRearrangeListCtrl::CutText(c.text, c.limit), c.expected) << c.text;
}

}  // namespace rearrange_list_test
