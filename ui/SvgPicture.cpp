/*
 * Shows an SVG file as a widget, scaled to fit while keeping its proportions, and centred. The
 * same drawing serves both painting and the offscreen image from Rendered. A left-button release
 * inside the widget emits Clicked.
 */
#include "SvgPicture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace scovadoc {

TSvgPicture::TSvgPicture(const QString& file, QWidget* parent)
    : QWidget(parent), renderer_(new QSvgRenderer(file, this)) {}

bool TSvgPicture::IsValid() const { return renderer_->isValid(); }

QSize TSvgPicture::sizeHint() const { return IsValid() ? renderer_->defaultSize() : QSize(); }

void TSvgPicture::Draw(QPainter& painter) const {
  if (!IsValid()) return;
  QSizeF size = renderer_->defaultSize();
  // Example: a 100 by 50 picture in a 200 by 200 widget becomes 200 by 100, drawn from (0, 50).
  size.scale(QSizeF(width(), height()), Qt::KeepAspectRatio);
  const QPointF corner((width() - size.width()) / 2, (height() - size.height()) / 2);
  renderer_->render(&painter, QRectF(corner, size));
}

QImage TSvgPicture::Rendered() const {
  QImage image(size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  Draw(painter);
  return image;
}

void TSvgPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Draw(painter);
}

void TSvgPicture::mouseReleaseEvent(QMouseEvent* event) {
  // A click is a release over the picture, as for a button.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit Clicked();
  QWidget::mouseReleaseEvent(event);
}

}  // namespace scovadoc
