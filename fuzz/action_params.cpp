// Arbitrary bytes as the outside input of the transformation actions:
// - as the parameter text of every action, then written, described and read
//   back: the text an action writes must read into a fresh action and be
//   written the same way again once it has been through one read;
// - as the values of every control of every option panel (panels are user
//   input too), which the action must bring into its fields' ranges;
// - as a program file, read from memory.
// Nothing may crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "geometry/actions.h"
#include "geometry/transform_program.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// Panel values taken from the input in turn, wrapping around.
class ValueSource {
 public:
  ValueSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  template <class T>
  T Next() {
    uint8_t bytes[sizeof(T)] = {};
    for (size_t i = 0; i < sizeof(T) && size_; i++)
      bytes[i] = data_[position_++ % size_];
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

class FuzzHost;

// A panel without a window: its controls hold whatever the input says.
class FuzzPanel : public ACTION_PANEL {
 public:
  explicit FuzzPanel(ValueSource* values) : values_(values) {}
  bool Create(int32_t, ACTION_HOST*) override { return true; }
  void MoveTo(const IRECT&) override {}
  bool UpdateData(bool fromControls) override {
    if (!fromControls) return true;
    for (int32_t control : Controls()) {
      SetInt(control, values_->Next<int32_t>());
      SetReal(control, values_->Next<double>());
    }
    return true;
  }
  void Show() override {}
  void Destroy() override {}

 private:
  ValueSource* values_;
};

class FuzzHost : public ACTION_HOST {
 public:
  explicit FuzzHost(ValueSource* values) : values_(values) {}
  bool HasWindow() const override { return true; }
  ACTION_PANEL* CreatePanel(int32_t) override { return new FuzzPanel(values_); }
  bool ControlRect(int32_t, IRECT*) const override { return false; }

 private:
  ValueSource* values_;
};

void CheckParameterText(int32_t id, const char* text) {
  std::unique_ptr<ACTION_BASE> action(CreateAction(id, nullptr));
  if (!action) return;
  action->ParseParams(text);
  const std::string written = action->FormatParams();
  (void)action->GetDescription();
  // One read normalises the values (truncation, clamping, the single
  // precision of factors); after it a text must survive a program file.
  std::unique_ptr<ACTION_BASE> first(CreateAction(id, nullptr));
  first->ParseParams(written.c_str());
  const std::string once = first->FormatParams();
  std::unique_ptr<ACTION_BASE> second(CreateAction(id, nullptr));
  second->ParseParams(once.c_str());
  Require(second->FormatParams() == once);
}

void CheckPanel(int32_t id, ValueSource* values) {
  FuzzHost host(values);
  std::unique_ptr<ACTION_BASE> action(CreateAction(id, &host));
  if (!action) return;
  action->ShowOptions();
  (void)action->GetDescription();
  action->HideOptions();
  Require(action->panel == nullptr);
  (void)action->GetDescription();
  const std::string written = action->FormatParams();
  std::unique_ptr<ACTION_BASE> copy(CreateAction(id, nullptr));
  copy->ParseParams(written.c_str());
  (void)copy->FormatParams();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Program lines are cut far below this; longer inputs add nothing.
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (int32_t id = 0; id < action_id::kCount; id++)
    CheckParameterText(id, text.c_str());

  ValueSource values(data, size);
  for (int32_t id = 0; id < action_id::kCount; id++)
    CheckPanel(id, &values);

  TextLineSource lines(text.data(), text.size());
  std::string name;
  std::vector<std::string> descriptions;
  if (ReadProgramLines(lines, &name, nullptr, &descriptions)) {
    Require(descriptions.size() == g_TransformProgram.size());
    Require(name.size() <= kProgramLineLimit);
    for (const auto& action : g_TransformProgram)
      Require(action && action->id >= 0 && action->id < action_id::kCount);
  }
  FreeTransformProgram();
  return 0;
}
