/*
 * Binds the media controls' requests to the main window's own handlers. The lambdas hold form by
 * reference, so the form must outlive every copy of the returned table.
 */
#include "shell/mpris/media_commands.h"

#include <QApplication>

#include "shell/form1.h"
#include "shell/open_sources.h"
#include "shell/track_bar.h"

namespace tg {

MediaCommands FormCommands(TForm1& form) {
  MediaCommands c;
  c.Play = [&form] { form.PlayBtnClick(); };
  c.Pause = [&form] { form.PauseBtnClick(); };
  c.Stop = [&form] { form.StopBtnClick(); };
  c.Next = [&form] { form.NextBtnClick(); };
  c.Previous = [&form] { form.BeforeBtnClick(); };
  c.Repeat = [&form] { form.RepeatBtnClick(); };
  c.Random = [&form] { form.RandomBtnClick(); };
  // The engine takes the new position first, then the release handler runs, as at the end of a
  // drag. The handler is tested because calling an empty std::function throws.
  c.SeekTo = [&form](int32_t position) {
    form.engine().TrackBarMoved(position);
    if (form.TrackBar1->onRelease) form.TrackBar1->onRelease();
  };
  c.Open = [&form](const std::string& path) { form.openSources().WMDropFiles({path}); };
  c.Raise = [&form] {
    if (form.openSources().BringMainToFront) form.openSources().BringMainToFront();
  };
  c.Quit = [&form] { form.close(); };
  c.Later = [&form](std::function<void()> request) {
    form.openSources().Requests().Post(std::move(request));
  };
  c.Posted = [&form] { return form.openSources().Requests().Posted(); };
  // Either sign is enough: a modal widget Qt knows of, or a nonzero BoxesOpen count.
  c.Blocked = [&form] {
    return QApplication::activeModalWidget() != nullptr || form.state().BoxesOpen > 0;
  };
  return c;
}

}  // namespace tg
