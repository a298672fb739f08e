/*
 * Shows the donation picture in a frame whose size follows the picture, or 160 by 56 pixels when
 * the picture is not valid. A click on the picture opens the page named by the settings through
 * OpenUrl, which is the browser unless it has been replaced.
 */
#include "DonationFrame.h"

#include <QVBoxLayout>

#include "ProgramSettings.h"
#include "SvgPicture.h"

namespace scovadoc {

TFrameGestPayPal::TFrameGestPayPal(QWidget* parent) : QFrame(parent) {
  setObjectName("FrameGestPayPal");
  Image1 = new TSvgPicture(":/donation.svg", this);
  Image1->setObjectName("Image1");
  // The hint uses CR LF line breaks; the tooltip needs only the line feed, so each pair is
  // replaced.
  Image1->setToolTip(QString(kDonationHint).replace("\r\n", "\n"));
  // The hand over the picture only: it is the part that reacts to a click.
  Image1->setCursor(Qt::PointingHandCursor);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Image1);
  setFixedSize(Image1->IsValid() ? Image1->sizeHint() : QSize(160, 56));
  connect(Image1, &TSvgPicture::Clicked, this, &TFrameGestPayPal::Image1Click);
}

void TFrameGestPayPal::Image1Click() {
  const std::string page = Settings().Get("about.donation_page");
  // An empty setting means there is no page, and the click does nothing.
  if (page.empty()) return;
  OpenWebAddress(page, OpenUrl);
}

}  // namespace scovadoc
