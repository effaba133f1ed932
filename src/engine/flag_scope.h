#pragma once

namespace tg {

// Raises a flag (to 1 or true) for the length of a scope and lowers it (to
// 0 or false) when the scope ends, also when an error escapes. With raise
// false the flag is left as it is and only lowered at the end.
template <class Flag>
class FlagScope {
 public:
  explicit FlagScope(Flag& flag, bool raise = true) : flag_(flag) {
    if (raise) flag_ = static_cast<Flag>(1);
  }
  ~FlagScope() { flag_ = static_cast<Flag>(0); }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  Flag& flag_;
};

}  // namespace tg
