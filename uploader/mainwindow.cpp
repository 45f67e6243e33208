#include "uploader/mainwindow.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "common/files.h"
#include "common/msgbox.h"
#include "common/shellsound.h"
#include "platform/files/files.h"
#include "qtkit/qtprompts.h"
#include "uploader/links.h"
#include "uploader/logsender.h"
#include "uploader/state.h"

namespace zol::uploader {

namespace {

constexpr int TELL_INTERVAL_MS = 200;

QString text(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

std::optional<std::string> runFileDialog(QWidget* parent, const FileDialog& d, bool save) {
  QFileDialog dialog(parent, text(d.title), text(d.folder), text(d.filter));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!d.defaultExtension.empty()) dialog.setDefaultSuffix(text(d.defaultExtension));
  if (!d.defaultName.empty()) dialog.selectFile(text(d.defaultName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

}  // namespace

MainWindow::MainWindow(bool ownDialogs) : ownDialogs_(ownDialogs) {
  CREATEMAINCONTROLS();
  links.refresh = [this] { showState(); };
  links.readControls = [this] { readControls(); };
  links.busy = [this](bool on) {
    waiting_ += on ? 1 : -1;
    if (on)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  };
  links.idle = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20); };
  links.close = [this] {
    closing_ = true;
    close();
  };
  if (ownDialogs_) {
    prompts_ = qtkit::makeQtPrompts(this);
    setPrompts(prompts_.get());
    links.openFile = [this](const FileDialog& d) { return runFileDialog(this, d, false); };
    links.saveFile = [this](const FileDialog& d) { return runFileDialog(this, d, true); };
  }
  // What a browser or the help's viewer handed something could not show is told once its
  // opener has answered; the window asks a few times a second (one box at a time).
  auto* tick = new QTimer(this);
  connect(tick, &QTimer::timeout, this, [this] {
    if (telling_) return;
    telling_ = true;
    tellWhatOpened();
    telling_ = false;
  });
  tick->start(TELL_INTERVAL_MS);
  MAINFORMCREATE();
  showState();
  setFixedSize(sizeHint());
  tqslUpload_->setFocus();
}

MainWindow::~MainWindow() {
  links = WindowLinks{};
  if (ownDialogs_) setPrompts(nullptr);
}

void MainWindow::CREATEMAINCONTROLS() {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);

  auto* settings = new QGroupBox(" Quick LoTW Settings ", central);
  auto* grid = new QGridLayout(settings);
  useDefault_ = new QCheckBox("&Use default location   ----->", settings);
  useDefault_->setToolTip("Pick your station location - refer to the Win-ZOL* user's manual for details.");
  location_ = new QComboBox(settings);
  location_->setEditable(true);
  location_->setInsertPolicy(QComboBox::NoInsert);
  location_->setMinimumContentsLength(14);
  suppress_ = new QCheckBox("Suppress &date range dialog in TQSL", settings);
  suppress_->setToolTip("Check this option to suppress the QSO date range in TQSL.");
  minimized_ = new QCheckBox("Start TQSL in &minimized state", settings);
  minimized_->setToolTip("Check this option to run TQSL in minimized state.");
  tqslUpload_ = new QCheckBox("Up&load using TQSL", settings);
  tqslUpload_->setToolTip("Check this option to use the internal TQSL upload feature.");
  QFont smaller = tqslUpload_->font();
  if (smaller.pointSizeF() > 2) smaller.setPointSizeF(smaller.pointSizeF() - 1);
  tqslUpload_->setFont(smaller);
  grid->addWidget(useDefault_, 0, 0);
  grid->addWidget(location_, 0, 1);
  grid->addWidget(suppress_, 1, 0, 1, 2);
  grid->addWidget(minimized_, 2, 0);
  grid->addWidget(tqslUpload_, 2, 1);
  layout->addWidget(settings);

  auto* commands = new QGroupBox(" LoTW Commands ", central);
  auto* row = new QHBoxLayout(commands);
  sign_ = new QPushButton("&Sign/upload ADIF file", commands);
  exit_ = new QPushButton("E&xit", commands);
  sign_->setDefault(true);
  sign_->setAutoDefault(true);
  exit_->setAutoDefault(true);
  row->addWidget(sign_);
  row->addWidget(exit_);
  layout->addWidget(commands);
  setCentralWidget(central);
  connect(sign_, &QPushButton::clicked, this, [this] { command(BUTTON_SIGN); });
  connect(exit_, &QPushButton::clicked, this, [this] { command(BUTTON_EXIT); });

  status_ = new QLabel(this);
  statusBar()->addWidget(status_, 1);
  statusBar()->setSizeGripEnabled(false);

  struct Item {
    int id;
    const char* caption;
    QKeySequence key;
  };
  const auto addMenu = [this](const char* title, std::initializer_list<Item> items, std::initializer_list<int> after) {
    QMenu* menu = menuBar()->addMenu(title);
    for (const Item& item : items) {
      QAction* a = menu->addAction(item.caption);
      if (!item.key.isEmpty()) a->setShortcut(item.key);
      a->setShortcutContext(Qt::WindowShortcut);
      const int id = item.id;
      connect(a, &QAction::triggered, this, [this, id] { command(id); });
      actions_[id] = a;
      if (std::find(after.begin(), after.end(), id) != after.end()) menu->addSeparator();
    }
  };
  addMenu("&File",
          {{CMD_PICK_FILE, "&Pick ADIF file to sign/upload...", QKeySequence("Ctrl+O")},
           {CMD_DOWNLOAD_REPORT, "&Download LoTW report (ADIF)", QKeySequence("Ctrl+D")},
           {CMD_DELETE_LOCATIONS, "Delete default TQSL &location list", {}},
           {CMD_FORGET_LOTW, "&Forget LoTW username/password && settings...", {}},
           {CMD_FORGET_CLUBLOG, "Forget &ClubLog username/password && settings...", {}},
           {CMD_FORGET_HAMQTH, "Forget &HamQTH username/password && settings...", {}},
           {CMD_EXIT, "E&xit", QKeySequence("Ctrl+Q")}},
          {CMD_PICK_FILE, CMD_DOWNLOAD_REPORT, CMD_FORGET_HAMQTH});
  addMenu("&TQSL operation",
          {{CMD_SIGN_UPLOAD, "&Sign/upload ADIF file to LoTW", QKeySequence(Qt::Key_F1)},
           {CMD_START_TQSL, "Start the T&QSL program...", {}},
           {CMD_ADD_LOCATION, "&Add location to the TQSL location list...", {}}},
          {});
  addMenu("&Other services",
          {{CMD_CLUBLOG_UPLOAD, "&ClubLog upload...", QKeySequence(Qt::Key_F5)},
           {CMD_HAMQTH_UPLOAD, "&HamQTH upload...", QKeySequence(Qt::Key_F9)},
           {CMD_QUEUE_STATUS, "&LoTW processing queue status...", {}}},
          {});
  addMenu("&Help",
          {{CMD_SUPPORT_PAGE, "&Win-ZOL* website/support section", {}},
           {CMD_LOTW_PAGE, "&LoTW website (ARRL)", QKeySequence(Qt::Key_F2)},
           {CMD_CLUBLOG_PAGE, "&ClubLog website", QKeySequence(Qt::Key_F6)},
           {CMD_HAMQTH_PAGE, "&HamQTH website", QKeySequence(Qt::Key_F10)},
           {CMD_ABOUT, "&About...", {}}},
          {CMD_HAMQTH_PAGE});
}

QAction* MainWindow::action(int id) const {
  const auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

QString MainWindow::statusText() const { return status_->text(); }

void MainWindow::command(int id) {
  readControls();
  MAINFORMCOMMAND(id);
  if (!closing_) showState();
}

void MainWindow::showState() {
  setWindowTitle(text(logsender.windowTitle));
  status_->setText(text(logsender.statusText));
  exit_->setText(text(logsender.exitCaption));
  for (const auto& [id, a] : actions_) a->setEnabled(!isGreyed(id));
  sign_->setEnabled(!isGreyed(BUTTON_SIGN));

  const Controls& c = logsender.controls;
  useDefault_->setChecked(c.useDefault);
  suppress_->setChecked(c.suppressDateRange);
  minimized_->setChecked(c.minimized);
  tqslUpload_->setChecked(c.tqslUpload);
  QStringList items;
  for (const std::string& entry : c.locations) items << text(entry);
  QStringList shown;
  for (int i = 0; i < location_->count(); ++i) shown << location_->itemText(i);
  if (items != shown) {
    location_->clear();
    location_->addItems(items);
  }
  if (c.selected >= 0 && c.selected < location_->count())
    location_->setCurrentIndex(c.selected);
  else
    location_->setCurrentIndex(-1);
  location_->setEditText(text(c.editText));
  status_->repaint();
}

void MainWindow::readControls() {
  Controls& c = logsender.controls;
  c.useDefault = useDefault_->isChecked();
  c.suppressDateRange = suppress_->isChecked();
  c.minimized = minimized_->isChecked();
  c.tqslUpload = tqslUpload_->isChecked();
  c.locations.clear();
  for (int i = 0; i < location_->count(); ++i) c.locations.push_back(location_->itemText(i).toStdString());
  const int index = location_->currentIndex();
  c.editText = location_->currentText().toStdString();
  // An entry counts as selected only while the edit field shows it unchanged.
  c.selected = index >= 0 && location_->itemText(index) == location_->currentText() ? index : -1;
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  // The keys of a dialog: Enter presses Sign/upload, Esc presses Exit.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    command(BUTTON_EXIT);
    return;
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (sign_->isEnabled()) sign_->click();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // While LogSender waits for TQSL or a server the window is inert: a close request then
  // would end the program under the operation.
  if (waiting_ > 0 && !closing_) {
    event->ignore();
    return;
  }
  if (!closing_) {
    // A close request from the desktop (Alt+F4) writes the settings as Exit does.
    readControls();
    WRITESETTINGS();
    closing_ = true;
  }
  event->accept();
}

int LOGSENDERMAIN(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("LogSender");
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  std::string why;
  const bool folderMade = fs::makeDirectories(outputFolder(), &why);
  LOGSENDERSTARTUP(arguments);
  MainWindow window;
  window.show();
  if (!folderMade)
    prompt::message("The program folder " + programFolder() + " could not be made:\\n" + why +
                        "\\nThe settings cannot be saved.",
                    mb::OK | mb::ICONSTOP, " Error");
  app.exec();
  return 0;
}

}  // namespace zol::uploader
