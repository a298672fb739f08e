// TFrameGestPayPal: the donation picture, on the main window and in the about
// window; a click opens the donation page (setting about.donation_page).
#pragma once

#include <QFrame>

#include "WebAddress.h"

namespace scovadoc {

class TSvgPicture;

inline constexpr const char* kDonationHint = "Ti piace questo programma?\r\nClicca e fai una donazione !!!";

class TFrameGestPayPal : public QFrame {
  Q_OBJECT
 public:
  explicit TFrameGestPayPal(QWidget* parent = nullptr);

  TSvgPicture* Image1;
  // How the page is opened; the browser by default.
  UrlOpener OpenUrl = SystemUrlOpener();

 public slots:
  // Opens the donation page; nothing when the setting is empty.
  void Image1Click();
};

}  // namespace scovadoc
