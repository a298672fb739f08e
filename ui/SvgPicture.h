// A picture drawn from an SVG file (usually a resource), scaled to fit the
// widget with its proportions kept and centred; a left click emits Clicked().
#pragma once

#include <QWidget>

class QSvgRenderer;

namespace scovadoc {

class TSvgPicture : public QWidget {
  Q_OBJECT
 public:
  explicit TSvgPicture(const QString& file, QWidget* parent = nullptr);

  // False when the file could not be read as SVG (nothing is drawn then).
  bool IsValid() const;
  // The picture at the widget's size, as it is drawn.
  QImage Rendered() const;

  QSize sizeHint() const override;

 signals:
  void Clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Draw(QPainter& painter) const;

  QSvgRenderer* renderer_;
};

}  // namespace scovadoc
