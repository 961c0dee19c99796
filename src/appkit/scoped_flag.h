// A flag set for a scope and given back its value at the end: a dialog that
// fills its own controls marks their change notices as not the user's.
#pragma once

class SCOPED_FLAG {
 public:
  explicit SCOPED_FLAG(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
  ~SCOPED_FLAG() { flag_ = before_; }
  SCOPED_FLAG(const SCOPED_FLAG&) = delete;
  SCOPED_FLAG& operator=(const SCOPED_FLAG&) = delete;

 private:
  bool& flag_;
  bool before_;
};
