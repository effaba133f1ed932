#pragma once
// TForm2: the settings dialog. It shows a SettingsForm of the player's
// settings (src/player/settings_form.h holds what it does) and writes
// them back on OK.
#include <QDialog>

#include "player/settings_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace tg {
class Player;
}

class TForm2 : public QDialog {
 public:
  // Filled from the player's settings; statusBarVisible is the main
  // window's status bar. onStatusBar(visible, clientHeight) changes it at
  // OK; layout gives the sizes the rule needs.
  TForm2(tg::Player& player, const tg::StatusBarLayout& layout,
         std::function<void(bool visible, int clientHeight)> onStatusBar,
         QWidget* parent = nullptr);

  // The controls' values now.
  tg::SettingsForm Values() const;

  void BitBtn1Click();
  void ComboBox1Change();
  void ComboBox2Change();
  void CheckBox2Click();
  void Button1Click();
  void Button2Click();
  void Button3Click();

  // --- controls, in the order they stand on the form
  QCheckBox* CheckBox5;
  QPushButton* Button1;
  QLabel* Label1;
  QComboBox* ComboBox1;
  QPushButton* Button3;
  QPushButton* Button2;
  QCheckBox* CheckBox2;
  QLabel* Label2;
  QComboBox* ComboBox2;
  QCheckBox* CheckBox1;
  QCheckBox* CheckBox3;
  QCheckBox* CheckBox4;
  QCheckBox* CheckBox6;
  QCheckBox* CheckBox8;
  QCheckBox* CheckBox7;
  QCheckBox* CheckBox9;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;

 private:
  void Show(const tg::SettingsForm& form);

  tg::Player& player_;
  tg::StatusBarLayout layout_;
  std::function<void(bool visible, int clientHeight)> onStatusBar_;
};
