// TFormAbout: the about window. Program name and version, the author, the
// licence notice, the maker's contact and download addresses, the update check
// and the donation picture; the addresses come from the settings file.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <string>

#include "WebAddress.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace scovadoc {

class TFrameGestPayPal;
class TSvgPicture;

inline constexpr const char* kAboutCaption = "Informazioni";

// The licence notice written into MemoLicenza, one entry a line.
QStringList LicenceNotice();

class TFormAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TFormAbout(QWidget* parent = nullptr);

  // The two texts of the title line, name " - " version (shown on activation).
  void SetProgram(const QString& name, const QString& version);

  QLabel *LabelNomeVersPgm, *LabelAutore, *Label7, *LabelIndirizzoEmail, *Label8, *LabelLink, *LabelLinkVerfAgg,
      *LabelPayPal;
  QFrame *Shape1, *Shape2;
  QPlainTextEdit* MemoLicenza;
  TSvgPicture* ImageLogo;
  TFrameGestPayPal* FrameGestPayPal1;
  QPushButton* BitBtn1;

  // How addresses are opened in the browser (the donation frame's too), and
  // how a message to the contact address is started. Replaced in tests.
  UrlOpener OpenUrl = SystemUrlOpener();
  std::function<void(const std::string& address, const std::string& subject)> MailTo;

 public slots:
  void FormActivate();
  void BitBtn1Click();
  void LabelLinkClick();
  void LabelIndirizzoEmailClick();
  void LabelLinkVerfAggClick();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString name_, version_;
};

// Creates the about window with the program's name and version, shows it
// modally and destroys it when it is closed.
void ShowAbout(const std::string& name, const std::string& version, QWidget* parent = nullptr);

}  // namespace scovadoc
