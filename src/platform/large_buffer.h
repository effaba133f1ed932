#pragma once
// Room for a large string (a settings file of many megabytes) taken in huge
// pages where the system allows it: on virtual machines each first touch of
// a 4 KB page is dear, and filling 30 MB of them costs more than the copy.
#include <cstddef>
#include <string>

namespace tg {

// s.reserve(n), with huge pages asked for when n is large. Nothing of s's
// contents changes.
void ReserveLarge(std::string& s, size_t n);

}  // namespace tg
