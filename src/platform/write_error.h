#pragma once
#include <stdexcept>
#include <string>

#include "platform/text_codec.h"

namespace tg {

// A write of the settings or history file failed. The message is
// "<path> に書き込めません"; it ends the command that was writing.
class WriteError : public std::runtime_error {
 public:
  explicit WriteError(const std::string& path)
      : std::runtime_error(PathForText(path) + " に書き込めません"), path_(path) {}
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace tg
