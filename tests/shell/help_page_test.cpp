// The help page is program data: it is found from the executable, never
// from the program folder that ONDREL_APPDIR names.
#include <gtest/gtest.h>

#include <string>

#include "platform/file_system.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

std::string FolderOf(const std::string& file) { return file.substr(0, file.rfind('/') + 1); }

TEST(HelpPageTest, FoundBesideTheBuiltExecutableWhateverTheProgramFolder) {
  TempAppDir app;  // empty, and named by ONDREL_APPDIR
  ASSERT_EQ(ApplicationFolder(), app.path());
  const std::string page = HelpFolder(FolderOf(TG_OndrelTG_PATH)) + "index.html";
  EXPECT_EQ(page, FolderOf(TG_OndrelTG_PATH) + "HelpTG/index.html");
  EXPECT_TRUE(FileExists(page)) << page;
  EXPECT_FALSE(FileExists(app.file("HelpTG/index.html")));
}

TEST(HelpPageTest, PortableAndInstalledLayoutsIgnoreTheProgramFolder) {
  TempAppDir root;
  TempAppDir app;  // the later one names ONDREL_APPDIR
  root.write("portable/HelpTG/index.html", "x");
  root.write("usr/share/OndrelTG/HelpTG/index.html", "x");
  root.folder("usr/bin/");
  EXPECT_EQ(HelpFolder(root.file("portable/")), root.file("portable/HelpTG/"));
  EXPECT_EQ(HelpFolder(root.file("usr/bin/")), root.file("usr/share/OndrelTG/HelpTG/"));
  EXPECT_EQ(ApplicationFolder(), app.path());
}

}  // namespace
}  // namespace tg::test
