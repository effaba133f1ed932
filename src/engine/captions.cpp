/*
 * Builds the window and list captions; only the list item shortens its path to the file name
 * itself, while the caption functions take names already extracted.
 */
#include "engine/captions.h"

#include "engine/format_min_sec.h"
#include "platform/path_words.h"
#include "platform/text_codec.h"

namespace tg {

QString TitledCaption(const std::string& name) {
  return DisplayText(name) + QStringLiteral(" - OndrelTG");
}

// Returns one of the two arguments by reference, so both must outlive the result.
const std::string& CaptionName(int32_t titleStyle, const std::string& title,
                               const std::string& fileName) {
  return titleStyle == 1 ? title : fileName;
}

QString TrackItemCaption(const std::string& path, int32_t lengthMs) {
  QString caption = DisplayText(ExtractFileName(path));
  if (lengthMs != -1)
    caption += QStringLiteral("　") + QString::fromStdString(FormatMinSec(lengthMs));
  return caption;
}

}  // namespace tg
