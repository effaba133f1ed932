#pragma once
// What a later start sends the first instance over its local socket: either
// "ACTIVATE\n", or "OPEN <length>\n" followed by exactly that many bytes of
// an absolute path (any bytes but NUL).
#include <cstddef>
#include <string>

namespace tg {

// The longest path a later start hands over.
inline constexpr size_t kMaxOpenPath = 4096;

enum class ActivationRequest { More, Activate, Open, Bad };

// What the bytes of one connection ask for so far. More: at most `more`
// bytes are still wanted. Open: the path is in `path`. Nothing may follow
// the request.
ActivationRequest ParseActivationRequest(const std::string& got, std::string& path, size_t& more);

// The request that hands path over (empty path: only activate); empty when
// the path cannot be handed over (relative, too long, holding a NUL).
std::string ActivationRequestFor(const std::string& path);

}  // namespace tg
