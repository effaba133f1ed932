// Where the program keeps its files: the portable build tree or copied
// folder, an installed program (settings in the user's configuration
// folder), ONDREL_APPDIR, and where the help page is found.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/file_system.h"
#include "support/temp_app_dir.h"

namespace tg {
namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(ProgramFolder, UserConfigFolder) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/x/cfg", "/h", "/x/cfg/OndrelTG/"},           {"/x/cfg/", "/h", "/x/cfg/OndrelTG/"},
      {nullptr, "/h", "/h/.config/OndrelTG/"},        {"", "/h/", "/h/.config/OndrelTG/"},
      {"relative/cfg", "/h", "/h/.config/OndrelTG/"},  // only an absolute path counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    EXPECT_EQ(UserConfigFolder(c.xdg, c.home), c.expected);
  }
  // No HOME: the password database's home folder.
  const std::string fallback = UserConfigFolder(nullptr, "");
  EXPECT_EQ(fallback.front(), '/');
  EXPECT_TRUE(fallback.ends_with("/.config/OndrelTG/")) << fallback;
}

// A fake prefix: <root>usr/bin/ (the executable's folder) and, as asked,
// the data folder <root>usr/share/OndrelTG/ and a HelpTG/ beside the
// executable.
class LayoutTest : public ::testing::Test {
 protected:
  std::string Layout(bool dataFolder, bool helpBeside) {
    const std::string bin = root.file("usr/bin/");
    fs::create_directories(bin);
    if (dataFolder) fs::create_directories(root.file("usr/share/OndrelTG/HelpTG"));
    if (helpBeside) fs::create_directories(bin + "HelpTG");
    return bin;
  }
  test::TempAppDir root;
};

TEST_F(LayoutTest, InstalledOnlyWithTheDataFolderAndNoHelpBesideTheExecutable) {
  struct Case {
    bool dataFolder, helpBeside, installed;
  };
  const Case cases[] = {
      {true, false, true},    // cmake --install, the package
      {false, true, false},   // build tree, copied folder
      {true, true, false},    // a portable folder wins
      {false, false, false},  // a lone executable stays where it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "data " << c.dataFolder << " help " << c.helpBeside);
    fs::remove_all(root.file("usr"));
    fs::remove_all(root.file("home"));
    const std::string bin = Layout(c.dataFolder, c.helpBeside);
    EXPECT_EQ(IsInstalledProgram(bin), c.installed);
    const std::string home = root.file("home/");
    const std::string appDir = ApplicationFolder(bin, nullptr, nullptr, home.c_str());
    EXPECT_EQ(appDir, c.installed ? home + ".config/OndrelTG/" : bin);
    EXPECT_EQ(fs::exists(home + ".config"), c.installed);
    EXPECT_EQ(HelpFolder(bin),
              c.installed ? root.file("usr/share/OndrelTG/HelpTG/") : bin + "HelpTG/");
  }
  EXPECT_EQ(InstalledDataFolder(root.file("usr/bin/")), root.file("usr/share/OndrelTG/"));
}

TEST_F(LayoutTest, AnInstalledProgramMakesItsFolderPrivateAndNeverWritesTheBinFolder) {
  const std::string bin = Layout(true, false);
  ::chmod(bin.c_str(), 0555);
  const std::string cfg = root.file("cfg/deeper/");
  const std::string appDir = ApplicationFolder(bin, "", cfg.c_str(), "/nonexistent");
  EXPECT_EQ(appDir, cfg + "OndrelTG/");
  // Every folder made on the way is the user's alone.
  for (const std::string& made : {root.file("cfg"), cfg, appDir}) EXPECT_EQ(ModeOf(made), 0700u);
  EXPECT_TRUE(fs::is_empty(bin));

  // A folder that exists keeps its mode; ONDREL_APPDIR still wins.
  ::chmod(appDir.c_str(), 0750);
  EXPECT_EQ(ApplicationFolder(bin, nullptr, cfg.c_str(), nullptr), appDir);
  EXPECT_EQ(ModeOf(appDir), 0750u);
  EXPECT_EQ(ApplicationFolder(bin, "/some/where", cfg.c_str(), nullptr), "/some/where/");
  ::chmod(bin.c_str(), 0755);
}

TEST_F(LayoutTest, CreatePrivateFoldersFailsWhereAFileStands) {
  root.write("file", "x");
  EXPECT_FALSE(CreatePrivateFolders(root.file("file/sub/")));
  EXPECT_TRUE(CreatePrivateFolders(root.path()));  // exists already
}

}  // namespace
}  // namespace tg
