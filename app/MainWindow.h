// TForm1: the program's main window. It holds the search request, starts and
// stops the search run, shows the results, and implements the run's front end
// by changing its widgets. The logic it relies on lives in plain classes
// (search/, ui/) that the command-line tool shares.
#pragma once

#include <QMainWindow>
#include <functional>
#include <string>
#include <vector>

#include "FrontEnd.h"
#include "ResultsModel.h"
#include "SearchRun.h"
#include "ZuvavColStringGrid.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QCheckBox;
class QRadioButton;
class QPushButton;
class QSpinBox;
class QTableView;
class QToolButton;
class QMenu;
class QAction;

namespace scovadoc {

class CheckGroup;
class TFrameGestPayPal;

struct MainWindowOptions {
  std::vector<std::string> Arguments;  // the command-line arguments (without the program)
  std::string SettingsFolder;          // "" for the usual place
  bool ShowAboutAtFirstRun = true;
  // The directory dialog; returns "" when cancelled. Replaced in tests.
  std::function<QString(QWidget* parent, const QString& initial)> ChooseDirectory;
};

class TForm1 : public QMainWindow, public SearchFrontEnd {
  Q_OBJECT
 public:
  explicit TForm1(MainWindowOptions options = {});
  ~TForm1() override;

  // Controls, by the names the settings file and the tests use.
  QLabel *Label1, *Label2, *Label3, *lblOttim;
  QComboBox *ComboDirOoo, *ComboStrDaCerc;
  QLineEdit* EditFilesOoo;
  QPushButton *btnNuovaDir, *btnAggiungiDir, *btnIniziaRicerca, *btnInterrompi, *btnSelzTutExt, *btnSelzFil;
  QWidget* Panel3;
  QCheckBox *cbCercaNelleSottoDir, *cbCaseSensitive, *cbSoloParInt, *cbSistTab, *cbOttmnAnal;
  QGroupBox *GroupBox1, *gbNumThreadComp, *gbOpzAvaAnal;
  QRadioButton *rbRicercaStandard, *rbTutteLeParole, *rbAlmenoUnaParola;
  QSpinBox* seNumThreadComp;
  QTableView* TabellaEsiti;
  CheckGroup *cgExtValide, *cgFiltriAnal;
  QToolButton *tbEsporta, *tbSalvaCsv;
  TFrameGestPayPal* FrameGestPayPal1;
  QMenu* PopupMenu1;
  QAction *mnuApriDir, *MenuItem1, *MenuItem2, *MenuItem4, *MenuItem6, *MenuItem7, *mnuCreaIconaDesktop,
      *mnuCreaIconaAvvioVeloce;

  std::vector<std::string> ValidExtensions;
  std::string ConverterPath;
  bool AnalysisOptionsShown = false;
  ResultsModel* Results;
  TZuvavColStringGrid* GridHelper;

  bool SearchInProgress() const { return run_.SearchInProgress(); }
  const std::vector<std::string>& FailedDocuments() const { return run_.FailedDocuments(); }
  SearchRun& Run() { return run_; }
  std::string SettingsFile() const;

  void ApplyLayout();
  void ResetFields();
  SearchRequest RequestFromControls() const;
  // Mode 0 saves the request; mode 1 restores it (at creation).
  std::string SaveRequestSettings(int mode);

  // SearchFrontEnd
  void SetStatus(const std::string& text) override;
  void ClearResults() override;
  void AppendFoundDocument(const FoundDocument& document) override;
  size_t ResultCount() const override;
  void RequestRefused(const RequestRefusal& refusal) override;
  void RunStarting(const SearchRequest& request) override;
  std::string SaveRequestSettings(const SearchRequest& request) override;
  void Progress(size_t done, size_t total) override;
  void ShowFailedDocuments(const std::vector<std::string>& lines) override;
  void RunFinished() override;

 public slots:
  void btnIniziaRicercaClick();
  void btnInterrompiClick();
  void btnNuovaDirClick();
  void btnAggiungiDirClick();
  void btnSelzTutExtClick();
  void btnSelzFilClick();
  void ComboDirOooChange();
  void rbRicercaStandardChange();
  void cbOttmnAnalChange();
  void seNumThreadCompChange(int value);
  void TabellaEsitiHeaderClick(int column);
  void TabellaEsitiDblClick();
  void mnuApriDirClick();
  void MenuItem4Click();
  void MenuItem6Click();
  void MenuItem7Click();
  void mnuCreaIconaDesktopClick();
  void mnuCreaIconaAvvioVeloceClick();
  void MenuItem1Click();
  void MenuItem2Click();
  void tbEsportaClick();
  void tbSalvaCsvClick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void BuildMenus();
  void LockRequestInputs();
  void UpdateSelectAllCaption(QPushButton* button, CheckGroup* group);
  void ToggleSelectAll(QPushButton* button, CheckGroup* group);
  std::string SelectedDocumentPath() const;
  std::vector<QWidget*> SettingsControls() const;

  MainWindowOptions options_;
  bool aboutAtFirstShow_ = false;
  SearchRun run_;
};

inline constexpr const char* kProgramVersion = "2.1.0.0";

}  // namespace scovadoc
