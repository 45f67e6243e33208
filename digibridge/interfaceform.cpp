#include "digibridge/interfaceform.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSocketNotifier>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

#include "common/ini.h"
#include "common/msgbox.h"
#include "common/prompt.h"
#include "platform/codepage/codepage.h"

namespace zol::digibridge {

namespace {

constexpr const char* TOPIC_INFO = "Info";
constexpr const char* TOPIC_QSO = "QSO";

// The fields of the window: name, label, hint, the length the operator may type (0:
// the field is filled from MixW only).
struct Field {
  const char* name;
  const char* label;
  const char* hint;
  int typed;
};
constexpr Field FIELDS[] = {
    {"txtMycall", "My call", "Your own callsign, as defined in MixW", 0},
    {"txtCallsign", "Callsign", "Station worked in MixW", 0},
    {"txtName", "Name", "Operator's name for the worked station", 0},
    {"txtQTH", "QTH", "QTH for the worked station", 0},
    {"txtRSTSENT", "RST SENT", "Your RST/RSQ SENT", 0},
    {"txtRSTRCVD", "RST RCVD", "Your RST/RSQ RECEIVED", 0},
    {"txtFrequency", "MHz", "Frequency in MHz", 0},
    {"txtMode", "Mode", "MixW mode designator", 0},
    {"txtDate", "Date", "QSO Date (YYYYMMDD)", 0},
    {"txtTime", "Time ON", "QSO Time ON (HHMMSS)", 0},
    {"txtTimeOFF", "OFF", "QSO Time OFF (HHMMSS)", 0},
    {"txtNotes", "Notes", "Notes", 0},
    {"txtIOTA", "IOTA", "IOTA reference (NN-xyz)", 0},
    {"txtLocator", "Grid", "GRID locator (not in use)", 0},
    {"txtPower", "TX Power", "Data not provided by MixW - enter manually!", 4},
    {"txtTrack", "Eqpt./track", "Data not provided by MixW - enter manually!", 12},
    {"txtQSLSent", "QSL Sent", "Data not provided by MixW - enter manually!", 1},
};

// The items MixW keeps up to date for us, with the edit each one fills ("" for the items
// that start an action).
struct Item {
  const char* topic;
  const char* item;
  const char* edit;
};
constexpr Item ITEMS[] = {
    {TOPIC_INFO, "MyCall", "txtMycall"}, {TOPIC_INFO, "Version", ""},        {TOPIC_QSO, "Call", "txtCallsign"},
    {TOPIC_QSO, "Name", "txtName"},      {TOPIC_QSO, "QTH", "txtQTH"},       {TOPIC_QSO, "RstSnt", "txtRSTSENT"},
    {TOPIC_QSO, "RstRcv", "txtRSTRCVD"}, {TOPIC_QSO, "Mhz", "txtFrequency"}, {TOPIC_QSO, "Mode", "txtMode"},
    {TOPIC_QSO, "Date", "txtDate"},      {TOPIC_QSO, "Time", ""},            {TOPIC_QSO, "Notes", "txtNotes"},
    {TOPIC_QSO, "Command", ""},          {TOPIC_QSO, "EndTime", ""},         {TOPIC_QSO, "Loc", "txtLocator"},
    {TOPIC_QSO, "IOTA", "txtIOTA"},
};

bool sameNoCase(const std::string& a, const char* b) { return QString::fromStdString(a).compare(b, Qt::CaseInsensitive) == 0; }

std::string cp850(const QString& text) { return codepage::fromUtf8(text.toStdString()); }

}  // namespace

InterfaceForm::InterfaceForm(std::string programFolder, std::string service, QWidget* parent)
    : QDialog(parent), programFolder_(std::move(programFolder)), service_(std::move(service)) {
  setObjectName("frmInterface");
  setWindowTitle(" Win-ZOL* QSO Data Interface");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  setModal(false);

  for (const Field& f : FIELDS) {
    auto* e = new QLineEdit(this);
    e->setObjectName(f.name);
    e->setToolTip(f.hint);
    // Only what the operator types is limited; MixW's texts are shown and handed on whole.
    if (f.typed > 0) e->setMaxLength(f.typed);
    else e->setReadOnly(true);
    edits_[f.name] = e;
  }
  // A QSL letter is a capital throughout the logbook (B bureau, D direct ...), and the
  // one typed here goes into each QSO as it stands.
  QLineEdit* qsl = edits_.at("txtQSLSent");
  connect(qsl, &QLineEdit::textEdited, qsl, [qsl](const QString& typed) {
    if (typed != typed.toUpper()) qsl->setText(typed.toUpper());
  });
  QLineEdit* locator = edits_.at("txtLocator");
  locator->setEnabled(false);
  locator->setVisible(false);

  grbQSOData_ = new QGroupBox(" QSO data from MixW", this);
  grbQSOData_->setObjectName("grbQSOData");
  auto* grid = new QGridLayout(grbQSOData_);
  const auto place = [&](const char* name, int row, int column, int span = 1) {
    const Field* f = nullptr;
    for (const Field& candidate : FIELDS)
      if (std::string(candidate.name) == name) f = &candidate;
    auto* label = new QLabel(f->label, grbQSOData_);
    label->setBuddy(edits_.at(name));
    label->setToolTip(f->hint);
    if (std::string(name) == "txtLocator") label->setVisible(false);
    grid->addWidget(label, row, column);
    grid->addWidget(edits_.at(name), row, column + 1, 1, span);
  };
  place("txtMycall", 0, 0);
  place("txtCallsign", 0, 2, 3);
  place("txtName", 1, 0, 5);
  place("txtQTH", 2, 0, 5);
  place("txtRSTSENT", 3, 0);
  place("txtRSTRCVD", 3, 2);
  place("txtFrequency", 4, 0);
  place("txtMode", 4, 2);
  place("txtDate", 5, 0);
  place("txtTime", 5, 2);
  place("txtTimeOFF", 5, 4);
  place("txtNotes", 6, 0, 5);
  place("txtIOTA", 7, 0);
  place("txtLocator", 7, 2);
  auto* divider = new QFrame(grbQSOData_);  // between MixW's fields and the typed ones
  divider->setObjectName("GroupBox1");
  divider->setFrameShape(QFrame::HLine);
  divider->setFrameShadow(QFrame::Sunken);
  grid->addWidget(divider, 8, 0, 1, 6);
  place("txtPower", 9, 0);
  place("txtTrack", 9, 2);
  place("txtQSLSent", 9, 4);

  auto* commands = new QGroupBox(this);
  commands->setObjectName("grbCommands");
  cbForwardData_ = new QCheckBox("&Forward QSO data to Win-ZOL*", commands);
  cbForwardData_->setObjectName("cbForwardData");
  cbForwardData_->setToolTip("Forward QSO data to the active Win-ZOL* logbook");
  cbForwardData_->setEnabled(false);
  cbSystemTray_ = new QCheckBox("&Minimize to system tray", commands);
  cbSystemTray_->setObjectName("cbSystemTray");
  cbSystemTray_->setToolTip("Hide the interface application in the system tray");
  cbBalloonHint_ = new QCheckBox("&Display QSO data in system tray", commands);
  cbBalloonHint_->setObjectName("cbBalloonHint");
  cbBalloonHint_->setToolTip("Display essential QSO data as information is received from MixW");
  cbBalloonHint_->setChecked(true);
  btnReInit_ = new QPushButton("&Connect to MixW", commands);
  btnReInit_->setObjectName("btnReInit");
  btnReInit_->setToolTip("Connect to MixW and receive data as QSOs are logged in MixW");
  btnReInit_->setDefault(true);
  btnReInit_->setAutoDefault(true);
  btnQuit_ = new QPushButton("&Quit", commands);
  btnQuit_->setObjectName("btnQuit");
  btnQuit_->setToolTip("Disconnect from MixW and close the interface application");
  auto* boxes = new QVBoxLayout;
  boxes->addWidget(cbForwardData_);
  boxes->addWidget(cbSystemTray_);
  boxes->addWidget(cbBalloonHint_);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(btnReInit_);
  buttons->addWidget(btnQuit_);
  auto* commandRow = new QHBoxLayout(commands);
  commandRow->addLayout(boxes);
  commandRow->addLayout(buttons);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grbQSOData_);
  layout->addWidget(commands);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  triTray_ = new QSystemTrayIcon(style()->standardIcon(QStyle::SP_ComputerIcon), this);
  triTray_->setToolTip("Win-ZOL* QSO Data Interface (MixW)");
  auto* menu = new QMenu(this);
  menu->addAction("Win-ZOL* <> MixW QSO Data Interface")->setEnabled(false);
  connect(menu->addAction("&Open interface window"), &QAction::triggered, this, &InterfaceForm::openWindow);
  connect(menu->addAction("&Quit (after disconnecting from MixW)"), &QAction::triggered, this,
          &InterfaceForm::btnQuitClick);
  triTray_->setContextMenu(menu);
  connect(triTray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::DoubleClick) openWindow();
  });

  connect(btnReInit_, &QPushButton::clicked, this, &InterfaceForm::btnReInitClick);
  connect(btnQuit_, &QPushButton::clicked, this, &InterfaceForm::btnQuitClick);
  connect(cbForwardData_, &QCheckBox::clicked, this, &InterfaceForm::cbForwardDataClick);
  connect(cbSystemTray_, &QCheckBox::clicked, this, &InterfaceForm::cbSystemTrayClick);

  // FormCreate: the values MixW does not give, as the operator left them.
  edits_.at("txtPower")->setText(QString::fromStdString(GETINI(iniFile(), "GENERAL", "TXPower", "100")));
  edits_.at("txtTrack")->setText(QString::fromStdString(GETINI(iniFile(), "GENERAL", "Track", "")));
  edits_.at("txtQSLSent")->setText(QString::fromStdString(GETINI(iniFile(), "GENERAL", "QSLSent", "P")).toUpper());
}

InterfaceForm::~InterfaceForm() = default;

QLineEdit* InterfaceForm::edit(const std::string& name) const {
  const auto it = edits_.find(name);
  return it == edits_.end() ? nullptr : it->second;
}

std::string InterfaceForm::iniFile() const { return programFolder_ + "DigiBridge.INI"; }

bool InterfaceForm::trayAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

void InterfaceForm::showBalloon(const QString& text, bool error, int milliseconds) {
  triTray_->showMessage("Win-ZOL* QSO Data Interface (MixW)", text,
                        error ? QSystemTrayIcon::Critical : QSystemTrayIcon::Information, milliseconds);
}

bool InterfaceForm::minimisedToTray() const { return cbSystemTray_->isChecked() && trayAvailable(); }

void InterfaceForm::closeEvent(QCloseEvent* event) {
  // FormClose: the typed values are kept for the next start.
  for (const auto& [key, name] : {std::pair{"TXPower", "txtPower"}, std::pair{"Track", "txtTrack"},
                                  std::pair{"QSLSent", "txtQSLSent"}})
    storeSetting(iniFile(), "GENERAL", key, edits_.at(name)->text().toStdString());
  event->accept();
}

void InterfaceForm::reject() { btnQuitClick(); }

void InterfaceForm::closeLinks() {
  infoNotifier_.reset();
  qsoNotifier_.reset();
  info_.disconnect();
  qso_.disconnect();
}

void InterfaceForm::btnReInitClick() {
  qsoTag_ = -1;  // the first "Command" is the one the link opens with, not a saved QSO
  closeLinks();
  const bool opened = info_.connect(service_, TOPIC_INFO) && qso_.connect(service_, TOPIC_QSO);
  if (!opened) {
    closeLinks();
    prompt::message("Unable to establish DDE connection with MixW.\\nPlease check that MixW is actually running.",
                    mb::ICONSTOP, " Error");
    return;
  }
  for (const Item& i : ITEMS) {
    dde::Conversation& c = std::string(i.topic) == TOPIC_INFO ? info_ : qso_;
    c.advise(i.item);  // an item MixW does not offer just stays empty
  }
  infoNotifier_ = std::make_unique<QSocketNotifier>(info_.descriptor(), QSocketNotifier::Read);
  qsoNotifier_ = std::make_unique<QSocketNotifier>(qso_.descriptor(), QSocketNotifier::Read);
  connect(infoNotifier_.get(), &QSocketNotifier::activated, this, &InterfaceForm::pump);
  connect(qsoNotifier_.get(), &QSocketNotifier::activated, this, &InterfaceForm::pump);
  cbForwardData_->setEnabled(true);
  pump();
}

void InterfaceForm::btnQuitClick() {
  closeLinks();
  close();
  QApplication::quit();
}

void InterfaceForm::cbForwardDataClick() {
  if (!cbForwardData_->isChecked()) return;
  prompt::message("QSOs saved in the MixW logbook will now be forwarded to Win-ZOL*. \\n\\n"
                  "ALWAYS quit MixW BEFORE you deactivate interface mode in the \\nWin-ZOL* logging program.",
                  mb::ICONINFORMATION, " Important information");
}

void InterfaceForm::cbSystemTrayClick() {
  if (cbSystemTray_->isChecked()) {
    if (trayAvailable()) {
      triTray_->show();
      hide();
    } else {
      showMinimized();  // without a tray the window must stay reachable
    }
  } else {
    show();
    setWindowState(Qt::WindowNoState);
    raise();
    activateWindow();
  }
}

void InterfaceForm::openWindow() {
  cbSystemTray_->setChecked(false);
  cbSystemTrayClick();
}

void InterfaceForm::pump() {
  if (pumping_) return;
  pumping_ = true;
  // While the changes are answered (a box may be open), the sockets are not watched.
  for (auto* n : {infoNotifier_.get(), qsoNotifier_.get()})
    if (n) n->setEnabled(false);
  for (bool more = true; more;) {
    more = false;
    for (auto [conversation, topic] : {std::pair{&info_, TOPIC_INFO}, std::pair{&qso_, TOPIC_QSO}}) {
      if (!conversation->connected()) continue;
      for (const dde::Change& change : conversation->changes(0)) {
        itemChange(topic, change);
        more = true;
      }
    }
  }
  // A conversation that MixW ended is watched no more.
  if (!info_.connected()) infoNotifier_.reset();
  if (!qso_.connected()) qsoNotifier_.reset();
  for (auto* n : {infoNotifier_.get(), qsoNotifier_.get()})
    if (n) n->setEnabled(true);
  pumping_ = false;
}

void InterfaceForm::itemChange(const std::string& topic, const dde::Change& change) {
  const QString text = QString::fromStdString(change.value);
  for (const Item& i : ITEMS) {
    if (topic != i.topic || !sameNoCase(change.item, i.item)) continue;
    if (*i.edit) {
      edits_.at(i.edit)->setText(text);
    } else if (sameNoCase(change.item, "Version")) {
      if (!text.isEmpty()) grbQSOData_->setTitle(" MixW QSO Data [MixW v. " + text + "] ");
    } else if (sameNoCase(change.item, "Time")) {
      timeChange(change.value, false);
    } else if (sameNoCase(change.item, "EndTime")) {
      timeChange(change.value, true);
    } else if (sameNoCase(change.item, "Command")) {
      commandChange(change.value);
    }
    return;
  }
}

void InterfaceForm::request(dde::Conversation& conversation, const std::string& item, const std::string& editName) {
  // An answer that does not come leaves the field empty.
  edits_.at(editName)->setText(QString::fromStdString(conversation.request(item).value_or("")));
}

void InterfaceForm::timeChange(const std::string& value, bool timeOff) {
  edits_.at(timeOff ? "txtTimeOFF" : "txtTime")->setText(QString::fromStdString(value));
  request(qso_, "RstSnt", "txtRSTSENT");
  request(qso_, "RstRcv", "txtRSTRCVD");
  request(qso_, "Name", "txtName");
  request(qso_, "Qth", "txtQTH");
  request(qso_, "Call", "txtCallsign");
  request(qso_, "Notes", "txtNotes");
  request(info_, "MyCall", "txtMycall");
  request(qso_, "IOTA", "txtIOTA");
  if (!timeOff) request(qso_, "EndTime", "txtTimeOFF");
}

void InterfaceForm::commandChange(const std::string& value) {
  if (qsoTag_ == -1) {
    qsoTag_ = 0;
    return;
  }
  if (value == "Save") handOff();
}

HandOff InterfaceForm::fields() const {
  const auto f = [this](const char* name) { return cp850(edits_.at(name)->text()); };
  return {f("txtMycall"), f("txtCallsign"), f("txtName"),    f("txtQTH"),     f("txtRSTSENT"), f("txtRSTRCVD"),
          f("txtFrequency"), f("txtMode"),  f("txtDate"),    f("txtTime"),    f("txtTimeOFF"), f("txtNotes"),
          f("txtPower"),  f("txtTrack"),    f("txtIOTA"),    f("txtLocator"), f("txtQSLSent")};
}

void InterfaceForm::handOff() {
  request(qso_, "RstSnt", "txtRSTSENT");
  request(qso_, "RstRcv", "txtRSTRCVD");
  request(qso_, "Mhz", "txtFrequency");
  request(qso_, "Name", "txtName");
  request(qso_, "Mode", "txtMode");
  request(qso_, "Date", "txtDate");
  request(qso_, "Time", "txtTime");
  request(qso_, "Qth", "txtQTH");
  request(qso_, "Call", "txtCallsign");
  request(qso_, "Notes", "txtNotes");
  request(info_, "MyCall", "txtMycall");
  request(qso_, "IOTA", "txtIOTA");
  request(qso_, "EndTime", "txtTimeOFF");
  if (!cbForwardData_->isChecked()) return;

  HandOff qso = fields();
  const std::string missing = missingItem(qso);
  if (!missing.empty()) {
    const std::string text = "QSO was saved in MixW, but essential information was NOT forwarded from MixW to the "
                             "interface application.\\n\\nMissing data: " + missing + ".";
    if (minimisedToTray()) {
      showBalloon(QString::fromStdString(text).replace("\\n", "\n"), true, 3000);
    } else {
      prompt::message(text + "\\n\\nPlease remember to move the cursor out of the text-entry field in the MixW "
                             "logbook before saving the QSO in MixW.",
                      mb::ICONSTOP, " Error");
    }
    return;
  }
  qso.mode = translateMode(iniFile(), qso.mode);
  std::string why;
  if (writeHandOff(programFolder_ + "Interface/", qso, why).empty()) {
    const std::string text = "Error writing temporary file (QSO with " + qso.callsign + ").";
    if (minimisedToTray()) showBalloon(QString::fromStdString(codepage::toUtf8(text)), true, 3000);
    else prompt::message(text + "\\n" + why, mb::ICONSTOP, " Error");
    return;
  }
  if (cbBalloonHint_->isChecked() && minimisedToTray()) {
    const QString when = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    const auto text = [](const std::string& s) { return QString::fromStdString(codepage::toUtf8(s)); };
    showBalloon(when + ":\nLogged " + text(qso.callsign) + " on " + text(qso.frequency) + " MHz (" + text(qso.mode) +
                    ")  S: " + text(qso.reportSent) + "  R: " + text(qso.reportRcvd) + "\n",
                false, 2000);
  }
}

}  // namespace zol::digibridge
