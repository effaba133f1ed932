/*
 * Gives a FluidSynth synthesizer a default soundfont loader whose file access runs through the
 * callbacks here. Open makes one stdio stream, the other callbacks receive it back as their
 * handle, and Close frees it.
 */
#include "platform/media/soundfont_reader.h"

#include <fluidsynth.h>
#include <unistd.h>

#include <cstdio>

#include "platform/file_system.h"
#include "platform/thread_heap.h"

namespace tg::media {

namespace {

std::FILE* File(void* handle) { return static_cast<std::FILE*>(handle); }

void* Open(const char* path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return nullptr;
  std::FILE* f = fdopen(fd, "rb");
  // fdopen takes the descriptor over only on success; after a failure it would leak unless closed
  // here.
  if (!f) ::close(fd);
  return f;
}

int Read(void* buffer, fluid_long_long_t count, void* handle) {
  if (count < 0) return FLUID_FAILED;
  FillPages(buffer, size_t(count));
  // A short read, as at the end of the file, counts as a failure, so a truncated soundfont is not
  // taken as complete.
  return std::fread(buffer, 1, size_t(count), File(handle)) == size_t(count) ? FLUID_OK
                                                                             : FLUID_FAILED;
}

int Seek(void* handle, fluid_long_long_t offset, int origin) {
  return fseeko(File(handle), off_t(offset), origin) == 0 ? FLUID_OK : FLUID_FAILED;
}

fluid_long_long_t Tell(void* handle) {
  const off_t at = ftello(File(handle));
  return at < 0 ? FLUID_FAILED : fluid_long_long_t(at);
}

int Close(void* handle) { return std::fclose(File(handle)) == 0 ? FLUID_OK : FLUID_FAILED; }

}  // namespace

void UseSoundFontReader(fluid_synth_t* synth, fluid_settings_t* settings) {
  fluid_sfloader_t* loader = new_fluid_defsfloader(settings);
  if (!loader) return;  // the synthesizer's own reader stays
  fluid_sfloader_set_callbacks(loader, Open, Read, Seek, Tell, Close);
  // From here the synthesizer owns the loader and frees it.
  fluid_synth_add_sfloader(synth, loader);
}

}  // namespace tg::media
