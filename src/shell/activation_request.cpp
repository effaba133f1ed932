/*
 * Reads and builds the one request a connection carries. The parser keeps nothing between calls
 * and starts from the first byte each time, so after More it can be called again with the longer
 * string.
 */
#include "shell/activation_request.h"

namespace tg {

namespace {

constexpr char kActivate[] = "ACTIVATE\n";
constexpr char kOpen[] = "OPEN ";  // then the path's length in bytes, a line break, the path
constexpr size_t kMaxRequest = 64;  // the first line

}  // namespace

ActivationRequest ParseActivationRequest(const std::string& got, std::string& path, size_t& more) {
  const size_t end = got.find('\n');
  if (end == std::string::npos) {
    if (got.size() >= kMaxRequest) return ActivationRequest::Bad;
    more = kMaxRequest - got.size();
    return ActivationRequest::More;
  }
  if (got.compare(0, end + 1, kActivate) == 0)
    return got.size() == end + 1 ? ActivationRequest::Activate : ActivationRequest::Bad;
  const size_t head = sizeof kOpen - 1;
  if (got.compare(0, head, kOpen) != 0) return ActivationRequest::Bad;
  const std::string digits = got.substr(head, end - head);
  // Five digits at most keep the sum below 100000, so `length` cannot overflow before it is
  // compared with kMaxOpenPath.
  if (digits.empty() || digits.size() > 5) return ActivationRequest::Bad;
  size_t length = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return ActivationRequest::Bad;
    length = length * 10 + static_cast<size_t>(c - '0');
  }
  if (length == 0 || length > kMaxOpenPath) return ActivationRequest::Bad;
  // For "OPEN 5\n/a/bc" `end` is 6 and `total` 12; with 9 bytes received, `more` becomes 3.
  const size_t total = end + 1 + length;
  if (got.size() < total) {
    more = total - got.size();
    return ActivationRequest::More;
  }
  if (got.size() > total) return ActivationRequest::Bad;
  path = got.substr(end + 1);
  // `length` is at least 1 here, so front() has a byte to read.
  if (path.front() != '/' || path.find('\0') != std::string::npos) return ActivationRequest::Bad;
  return ActivationRequest::Open;
}

std::string ActivationRequestFor(const std::string& path) {
  if (path.empty()) return kActivate;
  if (path.front() != '/' || path.size() > kMaxOpenPath || path.find('\0') != std::string::npos)
    return {};
  return kOpen + std::to_string(path.size()) + "\n" + path;
}

}  // namespace tg
