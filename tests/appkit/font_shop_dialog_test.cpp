// The family-name check against a shop server of the test's own on the
// loopback: the list it fills from the search answer, the sample it fetches
// for the selected font and shows when it is a picture, the page the visit
// button opens, the names that never reach the server or reach it as one
// value, and the dialog without a configured shop.
#include "appkit/font_shop_dialog.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "appkit/font_shop_gateway.h"
#include "font_shop_fixtures.h"
#include "platform/controls_listview.h"
#include "platform/message_box.h"
#include "platform/process_launch.h"
#include "platform/web_client.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/loopback_server.h"

namespace {

using loopback::LoopbackServer;
using ShopD = CMyFontsDlg;

// Drives the real dialog against a loopback server whose handler answers from two strings in the
// fixture, one for the search and one for the sample. A test sets those strings or the shop
// settings and opens the dialog. It lets the posted search run, then compares the listed rows, the
// recorded request targets, the preview pane, the message boxes and the pages opened. The small
// query parser reads the recorded targets back, so a value can be checked both as sent and as the
// server understands it.
struct ShopDlgRow {
  std::string id, kind, name;
  intptr_t data;
  bool operator==(const ShopDlgRow&) const = default;
};

// A query value as the server reads it.
std::string ShopDlgDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // In form encoding a plus stands for a blank; a real plus arrives as %2B and takes the branch
    // below.
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size()) {
      // For "%26" the two digits "26" are read in base 16, giving 38, which is '&'. A percent sign
      // without two characters after it is copied as it stands, and digits that are not hex make
      // stoi throw.
      out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      // Moves to the second digit; the loop's own step then passes it.
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The query's values by key, decoded.
std::map<std::string, std::string> ShopDlgQuery(const std::string& target) {
  std::map<std::string, std::string> values;
  const size_t q = target.find('?');
  if (q == std::string::npos) return values;
  std::string rest = target.substr(q + 1);
  while (!rest.empty()) {
    const size_t amp = rest.find('&');
    // Without a further '&' the length is npos, so the last pair takes all that is left.
    const std::string pair = rest.substr(0, amp);
    const size_t eq = pair.find('=');
    // Splitting comes before decoding, so an encoded "%26" inside a value cannot end it. Keys are
    // left undecoded, a key without '=' gets an empty value, and a repeated key keeps its last
    // value.
    values[pair.substr(0, eq)] = eq == std::string::npos ? "" : ShopDlgDecode(pair.substr(eq + 1));
    rest = amp == std::string::npos ? "" : rest.substr(amp + 1);
  }
  return values;
}

class ShopDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset before the platform is set up, so nothing registered by an earlier test is carried
    // over.
    ui::testing::ResetPlatform();
    ui::EnsurePlatform();
    // Fixed base units keep pixel sizes derived from dialog units the same on each run.
    ui::testing::SetDialogBaseUnits({6, 13});
    // Boxes are answered at once, since nobody is there to click, and their texts are kept for the
    // tests to count.
    ui::testing::SetMessageBoxAnswerer([this](const std::string& text, const std::string&, uint32_t) {
      messages_.push_back(text);
      return 1;
    });
    ui::testing::SetDesktopOpener([this](const std::string& path, const std::string&) {
      opened_.push_back(path);
      return true;
    });
    png_ = shop_fixtures::SamplePng(40, 20);
    ASSERT_FALSE(png_.empty());
    server_ = std::make_unique<LoopbackServer>([this](const std::string& request) {
      const std::string target = shop_fixtures::RequestTarget(request);
      // The bodies are read under the lock that SetAnswers takes, so an answer is not built from a
      // string that is being changed.
      std::lock_guard<std::mutex> lock(mutex_);
      if (target.starts_with("/fontnav/findfonts?")) return shop_fixtures::Reply(200, searchBody_);
      if (target.starts_with("/fontnav/fontsample?"))
        return shop_fixtures::Reply(200, sampleBody_, "", "image/png");
      return shop_fixtures::Reply(404, "<html>none</html>", "", "text/html");
    });
    // Comes after the server, whose address it writes. No shop name is given, so the dialog shows
    // its default caption.
    settings_ = std::make_unique<shop_fixtures::ShopSettingsScope>(server_->Url(""),
                                                                   "https://shop.example/");
    // The count comes first, then id, name and kind for each font: here two fonts, 101 and 102.
    searchBody_ = "2,101,Alpha Sans,TrueType,102,Beta,OpenType";
    sampleBody_ = png_;
  }
  void TearDown() override {
    settings_.reset();
    // Dropped here while all the members its handler uses still exist: mutex_ and the bodies are
    // declared after server_, so they would otherwise be destroyed before it.
    server_.reset();
    ui::testing::ResetPlatform();
  }

  // Creates the dialog for the name and lets the search it posts run.
  std::unique_ptr<ShopD> Open(const std::string& name) {
    auto d = std::make_unique<ShopD>();
    // The name must be in place before Create, because the search posted from there uses it.
    d->familyName = name;
    EXPECT_TRUE(d->Create(nullptr));
    ui::PumpPendingMessages();
    return d;
  }
  static std::vector<ShopDlgRow> Rows(ShopD& d) {
    std::vector<ShopDlgRow> rows;
    // A dialog without a list gives no rows instead of a crash.
    ui::ListView* list = d.resultList();
    for (int i = 0; list && i < list->GetItemCount(); ++i)
      rows.push_back({list->GetItemText(i, 0), list->GetItemText(i, 1), list->GetItemText(i, 2),
                      intptr_t(list->GetItemData(i))});
    return rows;
  }
  // Covers every request since the server started, so indexes keep counting across several dialogs
  // in one test.
  std::vector<std::string> Targets() const {
    std::vector<std::string> targets;
    for (const std::string& r : server_->requests())
      targets.push_back(shop_fixtures::RequestTarget(r));
    return targets;
  }
  void SetAnswers(const std::string& search, const std::string& sample) {
    std::lock_guard<std::mutex> lock(mutex_);
    searchBody_ = search;
    sampleBody_ = sample;
  }

  std::unique_ptr<LoopbackServer> server_;
  std::unique_ptr<shop_fixtures::ShopSettingsScope> settings_;
  std::mutex mutex_;
  std::string searchBody_;
  std::string sampleBody_;
  std::string png_;
  std::vector<std::string> messages_;
  std::vector<std::string> opened_;
};

TEST_F(ShopDlgTest, ListsTheFontsPreviewsTheFirstAndVisitsItsPage) {
  std::unique_ptr<ShopD> d = Open("Alpha");
  EXPECT_EQ(d->GetText(), "Font Shop");
  // TrueType is listed as TT and OpenType as PS; the id appears both as text and as the row's
  // number.
  EXPECT_EQ(Rows(*d), (std::vector<ShopDlgRow>{{"101", "TT", "Alpha Sans", 101},
                                               {"102", "PS", "Beta", 102}}));
  ui::ListView* list = d->resultList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetNextItem(-1, ui::lvni::kSelected), 0);
  // Only these two bits are compared, so further styles on the list do not matter.
  const uint32_t wanted = ui::lvsx::kFullRowSelect | ui::lvsx::kGridLines;
  EXPECT_EQ(list->GetExtendedStyle() & wanted, wanted);
  EXPECT_EQ(list->GetColumnWidth(0), 50);
  EXPECT_EQ(list->GetColumnWidth(1), 50);
  EXPECT_EQ(list->GetColumnWidth(2), 318);

  // The search, then the first font's sample at the pane's height.
  const std::vector<std::string> targets = Targets();
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0], "/fontnav/findfonts?contains=Alpha&source=Serivox+4.0");
  const auto sample = ShopDlgQuery(targets[1]);
  EXPECT_TRUE(targets[1].starts_with("/fontnav/fontsample?")) << targets[1];
  EXPECT_EQ(sample.at("handle"), "101");
  EXPECT_EQ(sample.at("cell"), "48");
  EXPECT_EQ(sample.at("text"), "The quick brown fox jumped over the lazy dog");
  EXPECT_EQ(sample.at("width"), "1000");
  // Compared with the pane's real height, so the check holds if the layout changes.
  EXPECT_EQ(sample.at("height"), std::to_string(d->browser.GetWindowRect().Height()));
  ASSERT_NE(d->browser.picture(), nullptr);
  EXPECT_EQ(d->browser.picture()->width(), 40);
  EXPECT_EQ(d->browser.picture()->height(), 20);
  // Pixel (1, 1) lies in the blue band of the sample: 1 is below 20 / 2, and 1 % 7 is not 0.
  // Column 0 would be white.
  EXPECT_EQ(d->browser.picture()->GetPixel(1, 1), gfx::Rgb(0, 0, 128));
  EXPECT_EQ(d->shopPage, server_->Url("/Testdrive?id=101"));

  d->Visit();
  EXPECT_EQ(opened_, std::vector<std::string>{server_->Url("/Testdrive?id=101")});

  // A double click on the second row previews it, with the sample text as
  // it stands now; an answer that is no picture leaves the pane blank.
  SetAnswers(searchBody_, "<html>not a picture</html>");
  d->SetDlgItemText(ShopD::kSampleTextField, "R&D #2");
  const uint32_t state = ui::lvis::kSelected | ui::lvis::kFocused;
  list->SetItemState(1, state, state);
  ui::NotifyHeader click{list, ShopD::kResultList, ui::nm::kDblClk};
  // Send returns after the notification is handled, so the local header lives long enough, and the
  // third request is expected without pumping messages.
  d->Send(ui::msg::kNotify, ShopD::kResultList, reinterpret_cast<ui::LPARAM>(&click));
  ASSERT_EQ(Targets().size(), 3u);
  EXPECT_EQ(ShopDlgQuery(Targets()[2]).at("handle"), "102");
  EXPECT_EQ(ShopDlgQuery(Targets()[2]).at("text"), "R&D #2");
  EXPECT_EQ(d->browser.picture(), nullptr);
  EXPECT_EQ(d->shopPage, server_->Url("/Testdrive?id=102"));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ShopDlgTest, WhatTheSearchAnswerLists) {
  struct Case {
    const char* what;
    std::string answer;
    std::vector<ShopDlgRow> rows;
    size_t requests;  // the search, and a sample when a row is listed
    size_t messages;
  };
  // A refused id such as "12;x" costs only its own row, and the next three fields are still read
  // as a font. The last answer exceeds the limit by the 15 bytes of its prefix.
  const Case cases[] = {
      {"no fonts", "0", {}, 1, 0},
      {"a first field that is no number", "abc,101,Alpha,TrueType", {}, 1, 0},
      {"the kind in lower case", "1,7,Gamma,truetype", {{"7", "TT", "Gamma", 7}}, 2, 0},
      {"a row whose id is not all digits",
       "2,12;x,Bad,TrueType,13,Good,OpenType",
       {{"13", "PS", "Good", 13}},
       2,
       0},
      {"an answer above 1 MiB", "1,1,A,TrueType," + std::string(fontshop::kMaxAnswerBytes, 'x'), {}, 1,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages_.clear();
    SetAnswers(c.answer, png_);
    // The server is shared by all cases, so each one counts only the requests added since this
    // point.
    const size_t before = server_->requests().size();
    std::unique_ptr<ShopD> d = Open("Alpha");
    EXPECT_EQ(Rows(*d), c.rows);
    EXPECT_EQ(server_->requests().size() - before, c.requests);
    EXPECT_EQ(messages_.size(), c.messages);
    // No preview: the pane stays blank.
    EXPECT_EQ(d->browser.picture() != nullptr, !c.rows.empty());
    if (c.rows.empty()) EXPECT_EQ(d->browser.address(), "about:blank");
  }
}

TEST_F(ShopDlgTest, TheFamilyNameReachesTheServerAsOneValueOrNotAtAll) {
  std::unique_ptr<ShopD> d = Open("A&B #1%");
  ASSERT_FALSE(Targets().empty());
  // '&' becomes %26, the blank '+', '#' %23 and '%' %25. Sent raw, the '&' would end the value
  // after "A".
  EXPECT_EQ(Targets()[0], "/fontnav/findfonts?contains=A%26B+%231%25&source=Serivox+4.0");
  const auto query = ShopDlgQuery(Targets()[0]);
  // A leaked '&' would show as a third key, "B #1%".
  EXPECT_EQ(query.size(), 2u);
  EXPECT_EQ(query.at("contains"), "A&B #1%");
  // A picture must be there first, or the blank pane checked below would prove nothing.
  ASSERT_NE(d->browser.picture(), nullptr);

  // One character: nothing is sent, the list empties and the pane blanks.
  const size_t before = server_->requests().size();
  d->SetDlgItemText(ShopD::kFamilyField, "A");
  d->Check();
  EXPECT_EQ(server_->requests().size(), before);
  EXPECT_TRUE(Rows(*d).empty());
  EXPECT_EQ(d->browser.picture(), nullptr);
  EXPECT_EQ(d->browser.address(), "about:blank");
}

TEST_F(ShopDlgTest, WithoutAShopNothingIsSent) {
  settings_.reset();  // the old scope empties the settings as it goes
  settings_ = std::make_unique<shop_fixtures::ShopSettingsScope>("");
  int sent = 0;
  // Counts a request to any address, which the loopback server's own record could not show.
  fontshop::testing::SetTransport([&sent](const ui::WebRequest&, ui::WebAnswer*) {
    ++sent;
    return ui::web_result::kConnectionFailed;
  });
  std::unique_ptr<ShopD> d = Open("Alpha");
  // The hook refers to the local counter, so it is removed before the test ends.
  fontshop::testing::SetTransport(nullptr);
  EXPECT_EQ(sent, 0);
  EXPECT_TRUE(server_->requests().empty());
  EXPECT_TRUE(Rows(*d).empty());
  EXPECT_NE(d->browser.notice().find("No font shop is configured"), std::string::npos);
  EXPECT_EQ(d->GetText(), "Font Shop");
  // The visit button opens only web pages.
  d->Visit();
  EXPECT_TRUE(opened_.empty());
  // Put in directly to show that Visit checks the address itself, whatever set it.
  d->shopPage = "file:///etc/passwd";
  d->Visit();
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(messages_.size(), 2u);
}

TEST_F(ShopDlgTest, TheCaptionAndTheHomePageComeFromTheSettings) {
  // Dropped first because the new scope is built before the old one is replaced; the old
  // destructor would then empty the settings just written.
  settings_.reset();
  settings_ = std::make_unique<shop_fixtures::ShopSettingsScope>(
      server_->Url(""), "https://shop.example/home", "Example Type");
  // With no font listed, no font page replaces the home page.
  SetAnswers("0", png_);
  std::unique_ptr<ShopD> d = Open("Alpha");
  EXPECT_EQ(d->GetText(), "Example Type");
  EXPECT_EQ(d->shopPage, "https://shop.example/home");
  d->Visit();
  EXPECT_EQ(opened_, std::vector<std::string>{"https://shop.example/home"});
}

}  // namespace
