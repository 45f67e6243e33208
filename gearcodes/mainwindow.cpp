#include "gearcodes/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/basic.h"
#include "common/files.h"
#include "common/msgbox.h"
#include "common/printout.h"
#include "gearcodes/inifile.h"
#include "gearcodes/qttext.h"
#include "qtkit/qtprompts.h"
#include "gearcodes/state.h"
#include "platform/files/files.h"

namespace zol::gearcodes {

namespace {

// What a node read from the file remembers: the bytes the file held (a code node: its
// section's name) and the text shown for them, so that an unchanged text keeps its bytes.
constexpr int BYTES_ROLE = Qt::UserRole;
constexpr int SHOWN_ROLE = Qt::UserRole + 1;

class Node final : public QTreeWidgetItem {
 public:
  Node(QTreeWidget* tree, int kind, const QString& text) : QTreeWidgetItem(tree, QStringList{text}, kind) {}
  Node(QTreeWidgetItem* parent, int kind, const QString& text) : QTreeWidgetItem(parent, QStringList{text}, kind) {}
  // Only the codes are sorted, by name; the texts below a code keep their order.
  bool operator<(const QTreeWidgetItem& other) const override {
    return type() == KIND_CODE && other.type() == KIND_CODE && text(0) < other.text(0);
  }
};

std::string str(const QString& s) { return s.toStdString(); }

// A text as the tree shows it: "[blank]" for an empty one.
QString shownText(const std::string& bytes) { return TRIM(bytes).empty() ? QString(BLANK_TEXT) : fromFile(bytes); }

// The bytes that go into the file for a node.
std::string bytesOf(const QTreeWidgetItem* node) {
  const QString text = node->text(0);
  const QVariant shown = node->data(0, SHOWN_ROLE);
  if (shown.isValid() && shown.toString() == text) return node->data(0, BYTES_ROLE).toByteArray().toStdString();
  if (node->type() != KIND_CODE && (text == BLANK_TEXT || text.trimmed().isEmpty())) return {};
  return toFile(text, cIniFile::MAX_VALUE);
}

void remember(QTreeWidgetItem* node, const std::string& bytes) {
  node->setData(0, BYTES_ROLE, QByteArray::fromStdString(bytes));
  node->setData(0, SHOWN_ROLE, node->text(0));
}

}  // namespace

MainWindow::MainWindow(bool ownDialogs) : ownDialogs_(ownDialogs) {
  if (ownDialogs_) {
    prompts_ = qtkit::makeQtPrompts(this);
    setPrompts(prompts_.get());
  }
  buildControls(fromFile(gearcodes.iniPath));
  fillTree();
}

MainWindow::~MainWindow() {
  if (ownDialogs_) setPrompts(nullptr);
}

void MainWindow::buildControls(const QString& iniPath) {
  setWindowTitle(QString(" Win-ZOL* Equipment Editor v. ") + GEARCODES_VERSION);
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);

  auto* about = new QLabel(
      "This utility is intended to manage your Win-ZOL* equipment codes, as used by your dedicated label "
      "printer. Changes will not be saved until you exit the program.",
      central);
  about->setWordWrap(true);
  layout->addWidget(about);
  auto* rule = new QFrame(central);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  layout->addWidget(rule);

  auto* group = new QGroupBox(" EQUIPMENT CODES from " + iniPath + " ", central);
  auto* row = new QHBoxLayout(group);
  tree_ = new QTreeWidget(group);
  tree_->setHeaderHidden(true);
  tree_->setColumnCount(1);
  tree_->setMinimumWidth(220);
  row->addWidget(tree_, 1);
  auto* grid = new QGridLayout;
  const char* const labels[] = {"Equipment code:", "Rig:", "Antenna:", "Comment:"};
  for (int kind = KIND_CODE; kind <= KIND_COMMENT; ++kind) {
    auto* label = new QLabel(labels[kind - KIND_CODE], group);
    auto* edit = new QLineEdit("N/A", group);
    edit->setMinimumWidth(200);
    label->setBuddy(edit);
    grid->addWidget(label, 2 * (kind - KIND_CODE), 0);
    grid->addWidget(edit, 2 * (kind - KIND_CODE) + 1, 0);
    fields_[kind] = edit;
  }
  grid->setRowStretch(8, 1);
  row->addLayout(grid);
  layout->addWidget(group, 1);

  QLineEdit* code = fields_[KIND_CODE];
  code->setMaxLength(static_cast<int>(MAX_CODE));
  // A section name cannot hold these: a code with them could not be saved.
  code->setValidator(new QRegularExpressionValidator(QRegularExpression("[^\\[\\]=]*"), code));
  connect(code, &QLineEdit::textEdited, this, [this](const QString& typed) { codeEdited(typed); });
  for (int kind = KIND_RIG; kind <= KIND_COMMENT; ++kind) {
    fields_[kind]->setMaxLength(static_cast<int>(cIniFile::MAX_VALUE));
    connect(fields_[kind], &QLineEdit::textEdited, this, [this, kind](const QString& typed) { textEdited(kind, typed); });
  }

  auto* buttons = new QHBoxLayout;
  const std::pair<int, const char*> captions[] = {
      {BUTTON_ADD, "&Add new"}, {BUTTON_DELETE, "&Delete selected"}, {BUTTON_QUIT, "&Quit"}};
  for (const auto& [id, caption] : captions) {
    auto* b = new QPushButton(caption, central);
    buttons_[id] = b;
    if (id == BUTTON_QUIT) buttons->addStretch(1);
    buttons->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, id = id] { command(id); });
  }
  layout->addLayout(buttons);
  setCentralWidget(central);

  QMenu* file = menuBar()->addMenu("&File");
  QMenu* help = menuBar()->addMenu("&Help");
  const struct {
    QMenu* menu;
    int id;
    const char* caption;
    QKeySequence key;
  } items[] = {{file, CMD_PRINT, "&Print list of equipment codes", QKeySequence("Ctrl+P")},
               {file, CMD_QUIT, "&Quit / save", QKeySequence("Alt+F4")},
               {help, CMD_ABOUT, "&About", {}}};
  for (const auto& item : items) {
    QAction* a = item.menu->addAction(item.caption);
    if (!item.key.isEmpty()) a->setShortcut(item.key);
    a->setShortcutContext(Qt::WindowShortcut);
    const int id = item.id;
    connect(a, &QAction::triggered, this, [this, id] { command(id); });
    actions_[id] = a;
  }

  connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { showSelection(); });
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node) { nodeDoubleClicked(node); });
  resize(600, 420);
}

void MainWindow::fillTree() {
  root_ = new Node(tree_, KIND_ROOT, "Equipment codes");
  for (const EquipmentCode& c : loadedCodes()) addCode(c, true);
  sortCodes();
  root_->setExpanded(true);
  tree_->setCurrentItem(root_);
  showSelection();
}

QTreeWidgetItem* MainWindow::addCode(const EquipmentCode& c, bool asRead) {
  auto* node = new Node(root_, KIND_CODE, fromFile(c.code));
  if (asRead) remember(node, c.section);
  const std::string* texts[] = {&c.rig, &c.antenna, &c.comment};
  for (int kind = KIND_RIG; kind <= KIND_COMMENT; ++kind) {
    auto* child = new Node(node, kind, shownText(*texts[kind - KIND_RIG]));
    if (asRead) remember(child, *texts[kind - KIND_RIG]);
  }
  return node;
}

std::vector<EquipmentCode> MainWindow::codes() const {
  std::vector<EquipmentCode> out;
  for (int i = 0; i < root_->childCount(); ++i) {
    const QTreeWidgetItem* node = root_->child(i);
    EquipmentCode c;
    c.code = bytesOf(node);
    c.section = node->data(0, BYTES_ROLE).toByteArray().toStdString();
    c.rig = bytesOf(node->child(0));
    c.antenna = bytesOf(node->child(1));
    c.comment = bytesOf(node->child(2));
    out.push_back(std::move(c));
  }
  return out;
}

QTreeWidgetItem* MainWindow::codeNode(const QString& code) const {
  const QString wanted = code.toUpper();
  for (int i = 0; i < root_->childCount(); ++i)
    if (root_->child(i)->text(0).toUpper() == wanted) return root_->child(i);
  return nullptr;
}

QTreeWidgetItem* MainWindow::selectedCode() const {
  QTreeWidgetItem* node = tree_->currentItem();
  if (node == nullptr || node->type() == KIND_ROOT) return nullptr;
  return node->type() == KIND_CODE ? node : node->parent();
}

void MainWindow::showSelection() {
  const QTreeWidgetItem* code = selectedCode();
  for (const auto& [kind, field] : fields_) {
    field->setText(code == nullptr ? QString("N/A") : kind == KIND_CODE ? code->text(0) : code->child(kind - KIND_RIG)->text(0));
    field->setReadOnly(code == nullptr);  // nothing to change
  }
}

void MainWindow::codeEdited(const QString& typed) {
  QLineEdit* field = fields_[KIND_CODE];
  const QString code = typed.toUpper();
  if (code != typed) {
    const int at = field->cursorPosition();
    field->setText(code);
    field->setCursorPosition(at);
  }
  QTreeWidgetItem* node = selectedCode();
  if (node == nullptr) return;
  if (code.trimmed().isEmpty()) {
    field->setText(node->text(0));
    prompt::message("EQUIPMENT CODE cannot be blank.\\n\\nReverting to \"" + str(node->text(0)) + "\".",
                    mb::OK | mb::ICONEXCLAMATION, " Error");
    return;
  }
  const QTreeWidgetItem* other = codeNode(code);
  if (other != nullptr && other != node) {
    prompt::message("Duplicate equipment code (" + str(code) +
                        ") - unique identifier required.\\nChange to equipment code will be ignored.",
                    mb::OK | mb::ICONSTOP, " Error");
    return;
  }
  node->setText(0, code);
  sortCodes();
}

void MainWindow::textEdited(int kind, const QString& typed) {
  if (QTreeWidgetItem* node = selectedCode())
    node->child(kind - KIND_RIG)->setText(0, typed.trimmed().isEmpty() ? QString(BLANK_TEXT) : typed);
}

void MainWindow::nodeDoubleClicked(QTreeWidgetItem* node) {
  if (node == nullptr) return;
  if (node->type() == KIND_ROOT)
    sortCodes();
  else
    fields_[node->type()]->setFocus();
}

void MainWindow::sortCodes() { root_->sortChildren(0, Qt::AscendingOrder); }

void MainWindow::command(int id) {
  switch (id) {
    case BUTTON_ADD: ADDNEWCODE(); break;
    case BUTTON_DELETE: DELETESELECTED(); break;
    case BUTTON_QUIT:
    case CMD_QUIT:
      if (QUITANDSAVE()) {
        closing_ = true;
        close();
      }
      break;
    case CMD_PRINT: PRINTLIST(); break;
    case CMD_ABOUT:
      prompt::message(std::string("EQUIPMENT EDITOR v. ") + GEARCODES_VERSION +
                          "\\nfor use with Win-ZOL* and a dedicated label printer.",
                      mb::OK | mb::ICONINFORMATION, " About...");
      break;
    default: break;
  }
}

void MainWindow::ADDNEWCODE() {
  QString code;
  for (;;) {
    const std::optional<std::string> answer = prompt::input(
        " New equipment code",
        "Enter new EQUIPMENT CODE.\\n\\nA maximum of 12 characters is allowed.\\n\\nThe equipment code should be a "
        "unique value. It cannot be left blank.");
    if (!answer) return;
    code = QString::fromStdString(*answer).left(static_cast<int>(MAX_CODE)).toUpper().trimmed();
    if (code.isEmpty()) return;
    std::string refusal;
    if (code.contains(QRegularExpression("[\\[\\]=]")))
      refusal = "An equipment code (" + str(code) + ") cannot hold \"[\", \"]\" or \"=\".";
    else if (codeNode(code) != nullptr)
      refusal = "Duplicate equipment code (" + str(code) + ") - unique identifier required.";
    if (refusal.empty()) break;
    prompt::message(refusal + "\\nTry again with a different equipment code.", mb::OK | mb::ICONSTOP, " Error");
  }
  const std::string title = " New equipment code: " + str(code);
  const auto ask = [&](const std::string& question) {
    const std::optional<std::string> answer = prompt::input(title, question);
    return answer ? toFile(QString::fromStdString(*answer), cIniFile::MAX_VALUE) : std::string();
  };
  EquipmentCode added;
  added.code = str(code);
  added.rig = ask("Enter new RIG description.\\n\\nThe rig description is optional.\\n\\nKeep in mind that the rig "
                  "description should fit on the QSL label.");
  added.antenna = ask("Enter new ANTENNA description.\\n\\nThe antenna description is optional.\\n\\nKeep in mind "
                      "that the antenna description should fit on the QSL label.");
  added.comment = ask("Enter an optional comment text.");
  const auto shown = [](const std::string& text) { return str(shownText(text)); };
  const int confirmed = prompt::message("Add the following equipment details?\\n\\nEQUIPMENT CODE: " + added.code +
                                            "\\n\\nRIG: " + shown(added.rig) + "\\nANT: " + shown(added.antenna) +
                                            "\\n\\nInfo: " + shown(added.comment),
                                        mb::YESNO | mb::ICONQUESTION, " Confirm new equipment");
  if (confirmed != mb::IDYES) return;
  QTreeWidgetItem* node = addCode(added, false);
  sortCodes();
  tree_->setCurrentItem(node);
}

void MainWindow::DELETESELECTED() {
  QTreeWidgetItem* node = selectedCode();
  if (node == nullptr) return;
  if (prompt::message("Really delete equipment code " + str(node->text(0)) + " and associated data?",
                      mb::YESNO | mb::ICONEXCLAMATION, " Confirm delete") != mb::IDYES) {
    tree_->setFocus();
    return;
  }
  delete node;
  if (root_->childCount() == 0)
    for (const auto& [kind, field] : fields_) field->clear();
}

bool MainWindow::QUITANDSAVE() {
  // The path as it stands: in upper case it would name another file here.
  const int answer = prompt::message("Save change(s) to " + gearcodes.iniPath + " ?",
                                     mb::YESNOCANCEL | mb::ICONQUESTION, " Quit and save");
  if (answer != mb::IDYES && answer != mb::IDNO) return false;  // Cancel, or the box closed
  if (answer == mb::IDYES) {
    std::string why;
    // A save that fails keeps the window open, so that nothing typed is lost.
    if (!SAVEEQUIPMENT(codes(), &why)) {
      prompt::message("The equipment codes could not be saved:\\n" + why + "\\n\\n" + gearcodes.iniPath +
                          " stays as it was.",
                      mb::OK | mb::ICONSTOP, " Error");
      return false;
    }
  }
  return true;
}

void MainWindow::PRINTLIST() {
  const std::vector<EquipmentCode> list = codes();
  if (list.empty()) {
    prompt::message("No equipment codes stored. The print routine will abort.", mb::OK | mb::ICONEXCLAMATION,
                    " Nothing to print");
    return;
  }
  std::string pdf, why;
  if (!PRINTEQUIPMENT(list, pdf, &why)) {
    prompt::message("The list of equipment codes could not be printed:\\n" + why, mb::OK | mb::ICONSTOP, " Error");
    return;
  }
  // The printer and Print Preview of WIN-ZOL's printer set-up, as for its own printouts.
  const std::string settings = programFolder() + "WIN-ZOL.INI";
  const bool preview = settingsPrintPreview(settings);
  // A printer that does not take it is told; the PDF stays in the Output folder either way.
  (void)deliverPrintout(pdf, PRINT_JOB_TITLE, preview ? std::string() : settingsPrinter(settings), preview);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (closing_ || QUITANDSAVE()) {
    closing_ = true;
    event->accept();
  } else {
    event->ignore();
  }
}

int GEARCODESMAIN(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("GearCodes");
  const std::unique_ptr<PromptService> prompts = qtkit::makeQtPrompts(nullptr);
  setPrompts(prompts.get());
  std::string why;
  const bool folderMade = fs::makeDirectories(programFolder(), &why);
  if (!LOADEQUIPMENT()) {
    setPrompts(nullptr);
    return 1;
  }
  {
    MainWindow window;
    window.show();
    if (!folderMade)
      prompt::message("The program folder " + programFolder() + " could not be made:\\n" + why +
                          "\\nThe equipment codes cannot be saved.",
                      mb::OK | mb::ICONSTOP, " Error");
    app.exec();
  }
  setPrompts(nullptr);
  return 0;
}

}  // namespace zol::gearcodes
