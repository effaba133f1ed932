// libFuzzer target for the parsers of text from outside: file URLs and
// text/uri-lists (drops, the media controls), media command strings, the
// long-name expansion of a command-line path, and the requests a later start
// sends over the single-instance socket. The first byte picks the
// parser; the rest is its input. Build and run with fuzz/run.sh.
#include <unistd.h>

#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_url.h"
#include "platform/media/mci_command.h"
#include "shell/activation_request.h"
#include "shell/long_path_name.h"

#include "fuzz_support.h"

namespace {

using tg::fuzz::Check;

bool Lower(const std::string& s) {
  for (char c : s)
    if (c >= 'A' && c <= 'Z') return false;
  return true;
}

void FileUrl(const std::string& text) {
  const std::string path = tg::PathFromFileUrl(QByteArray(text.data(), qsizetype(text.size())));
  if (path.empty()) return;
  Check(path.front() == '/', "a URL's path is absolute");
  // Written back as a URL, the same bytes come out again.
  Check(tg::PathFromFileUrl(tg::FileUrlFromPath(path)) == path, "URL round trip");
}

void UriList(const std::string& text) {
  for (const std::string& path :
       tg::PathsFromUriList(QByteArray(text.data(), qsizetype(text.size()))))
    Check(!path.empty() && path.front() == '/', "a listed path is absolute");
}

void Command(const std::string& text) {
  const auto c = tg::media::ParseMciCommand(text);
  if (!c) return;
  Check(!c->verb.empty() && !c->alias.empty(), "a command has a verb and an alias");
  Check(Lower(c->verb) && Lower(c->alias), "keywords come in lower case");
  for (const std::string& a : c->args) Check(Lower(a), "arguments come in lower case");
}

void LongName(const std::string& text) {
  const std::string path = text.substr(0, text.find('\0'));
  const std::string got = tg::LongPathName(path);
  if (!path.empty() && path.front() == '/') Check(!got.empty() && got.front() == '/', "stays absolute");
  // Components are kept or dropped, never made up: the result is no longer
  // than the absolute path it came from.
  char cwd[4096];
  const size_t base = getcwd(cwd, sizeof cwd) ? std::string(cwd).size() + 1 : 4096;
  Check(got.size() <= path.size() + base + 1, "no longer than its input");
}

void Request(const std::string& text) {
  std::string path;
  size_t more = 0;
  if (tg::ParseActivationRequest(text, path, more) == tg::ActivationRequest::Open) {
    Check(!path.empty() && path.front() == '/' && path.size() <= tg::kMaxOpenPath,
          "an open request carries an absolute path");
    // Written again (the length without leading zeros), it asks the same.
    std::string again;
    size_t unused = 0;
    Check(tg::ParseActivationRequest(tg::ActivationRequestFor(path), again, unused) ==
                  tg::ActivationRequest::Open &&
              again == path,
          "request round trip");
  }
  // Read as the first instance reads a connection: never more than asked
  // for, in pieces of any size (here: the first byte's value, then the rest).
  std::string got;
  size_t at = 0;
  const size_t piece = text.empty() ? 1 : 1 + static_cast<unsigned char>(text[0]);
  for (;;) {
    const tg::ActivationRequest r = tg::ParseActivationRequest(got, path, more);
    if (r != tg::ActivationRequest::More) break;
    Check(more > 0, "more wants bytes");
    if (at == text.size()) break;  // the peer closed
    const size_t n = std::min({more, piece, text.size() - at});
    got.append(text, at, n);
    at += n;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tg::fuzz::g_target = "parse_fuzz";
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 5) {
    case 0:
      FileUrl(text);
      break;
    case 1:
      UriList(text);
      break;
    case 2:
      Command(text);
      break;
    case 4:
      Request(text);
      break;
    default:
      LongName(text);
      break;
  }
  return 0;
}
