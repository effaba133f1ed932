#pragma once
// Messages of the media device for the user (a soundfont that cannot be
// read, an audio output that cannot be used): posted from any thread of the
// device, taken by the player, which shows them on its status line.
#include <string>

namespace tg::media {

// Queues text for the user. Posting a text that is still pending (posted
// and not yet taken) keeps the one already queued.
void PostDeviceNotice(std::string text);

// Takes the oldest pending notice into text; false (text untouched) when
// none is pending.
bool TakeDeviceNotice(std::string& text);

}  // namespace tg::media
