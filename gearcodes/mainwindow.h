// GearCodes' window (Qt Widgets): the tree of the equipment codes under the root
// "Equipment codes", each code with its rig, antenna and comment below it; the four edit
// fields of the selected code; the buttons Add new, Delete selected and Quit; and the
// menu with the printed list and the About box.
#pragma once

#include <QMainWindow>
#include <map>
#include <memory>
#include <vector>

#include "common/prompt.h"
#include "gearcodes/equipment.h"

class QAction;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zol::gearcodes {

// The menu commands and buttons by their numbers.
enum Command : int {
  CMD_QUIT = 1002,
  CMD_ABOUT = 2002,
  BUTTON_QUIT = 2015,
  BUTTON_ADD = 2016,
  BUTTON_DELETE = 2017,
  CMD_PRINT = 2018,
};

// The kind of a node of the tree.
enum NodeKind : int {
  KIND_ROOT = 9999,
  KIND_CODE = 10000,
  KIND_RIG = 10001,
  KIND_ANTENNA = 10002,
  KIND_COMMENT = 10003,
};

class MainWindow final : public QMainWindow {
 public:
  // Fills the tree from the file read (gearcodes/state.h). With `ownDialogs` the window
  // installs its Qt boxes as the prompt service; tests leave it to their own.
  explicit MainWindow(bool ownDialogs = true);
  ~MainWindow() override;

  // The codes as the tree holds them, in its order; a text that the operator left as
  // it was read keeps the bytes of the file.
  std::vector<EquipmentCode> codes() const;
  // Runs a menu command or button.
  void command(int id);

  // For tests and the screenshot.
  QTreeWidget* tree() const { return tree_; }
  QTreeWidgetItem* root() const { return root_; }
  // The code field (KIND_CODE) and the fields of the texts (KIND_RIG ...).
  QLineEdit* field(int kind) const { return fields_.at(kind); }
  QPushButton* button(int id) const { return buttons_.at(id); }
  QAction* action(int id) const { return actions_.at(id); }
  // The node of a code, or nullptr.
  QTreeWidgetItem* codeNode(const QString& code) const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildControls(const QString& iniPath);
  void fillTree();
  QTreeWidgetItem* addCode(const EquipmentCode& code, bool asRead);
  QTreeWidgetItem* selectedCode() const;
  void showSelection();
  void codeEdited(const QString& typed);
  void textEdited(int kind, const QString& typed);
  void nodeDoubleClicked(QTreeWidgetItem* node);
  void sortCodes();
  void ADDNEWCODE();
  void DELETESELECTED();
  // Asks whether to save and saves: true when the window may close.
  bool QUITANDSAVE();
  void PRINTLIST();

  QTreeWidget* tree_ = nullptr;
  QTreeWidgetItem* root_ = nullptr;
  std::map<int, QLineEdit*> fields_;
  std::map<int, QPushButton*> buttons_;
  std::map<int, QAction*> actions_;
  std::unique_ptr<PromptService> prompts_;
  bool ownDialogs_ = true;
  bool closing_ = false;  // the close has been asked and answered
};

}  // namespace zol::gearcodes
