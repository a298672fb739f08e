// TFormEmettiErrori: a modal window that shows a list of text lines in a
// fixed-pitch font (the documents that could not be searched, the search report)
// and lets the user copy, print, save, mail and search them.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

class QAction;
class QListWidget;
class QMenu;
class QPrinter;
class QPushButton;
class QToolButton;

namespace scovadoc {

// The first line at or after the start whose ASCII upper-case form contains
// the upper-case `text`; -1 when none does or the text is empty. The start is
// line 0 from the top, else the line after `selected` (0 when nothing is
// selected, `selected` < 0). No wrap-around.
int FindInList(const QString& text, const QStringList& lines, bool fromTop, int selected);

class TFormEmettiErrori : public QDialog {
  Q_OBJECT
 public:
  explicit TFormEmettiErrori(QWidget* parent = nullptr);
  ~TFormEmettiErrori() override;

  void SetLines(const QStringList& lines);
  QStringList Lines() const;

  // Drops the empty lines at the end, then sizes the window to its lines within
  // the screen: about 7 pixels a byte across, at least 300 pixels wide.
  void FitToContent();

  QString DefaultSaveName;       // the name the save dialog proposes; "" for the default rule
  QString FindText;              // the text of the last find
  int PrintOrientationMode = 2;  // 0 portrait, 1 landscape, 2 landscape when a line passes 80 bytes
  // The screen cursor when the window was made (none: the normal one); the
  // window shows the arrow over it and takes the arrow away when it goes.
  std::optional<Qt::CursorShape> SavedCursor;

  // The dialogs, replaced in tests. The save dialog returns the chosen path,
  // "" when cancelled; the input box returns false when cancelled; the print
  // dialog sets up the printer and returns false when cancelled.
  std::function<QString(QWidget* parent, const QString& title, const QString& proposedName, const QString& filter,
                        const QString& defaultSuffix)>
      ChooseSaveFile;
  std::function<bool(QWidget* parent, const QString& caption, const QString& prompt, QString& text)> AskText;
  std::function<bool(QPrinter& printer, QWidget* parent)> ChoosePrinter;

  QListWidget* ListaErrori;
  QToolButton *ToolBtnCopia, *ToolBtnStampa, *ToolButtonSalva, *ToolButton1, *ToolButtonTrova, *ToolButtonTrovaSucc;
  QPushButton* BitBtn1;
  QMenu* PopupMenu1;
  QAction* MenuItem1;

 public slots:
  void ToolBtnCopiaClick();
  void MenuItem1Click();
  void ToolBtnStampaClick();
  void ToolButtonSalvaClick();
  void ToolButton1Click();
  void ToolButtonTrovaClick();
  void ToolButtonTrovaSuccClick();
  void ListaErroriDblClick();

 public:
  // Before it first shows, the window fits itself to its lines and centres
  // itself on the work area; once shown, the list has the focus.
  void setVisible(bool visible) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // All lines, each followed by CR LF.
  QString AllText() const;
  // The row of the selected line, -1 when none is selected.
  int SelectedRow() const;
  void SelectFound(int index);
};

}  // namespace scovadoc
