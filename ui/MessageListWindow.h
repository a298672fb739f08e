// TFormEmettiErrori: a modal window that shows a list of text lines in a
// fixed-pitch font (the documents that could not be searched, the search report).
#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace scovadoc {

class TFormEmettiErrori : public QDialog {
  Q_OBJECT
 public:
  explicit TFormEmettiErrori(QWidget* parent = nullptr);

  void SetLines(const QStringList& lines);
  QStringList Lines() const;

  QString DefaultSaveName;       // the name the save dialog proposes; "" for the default rule
  int PrintOrientationMode = 2;  // 0 portrait, 1 landscape, 2 landscape when a line passes 80 bytes

  QListWidget* ListaErrori;
  QPushButton* BitBtn1;
};

}  // namespace scovadoc
