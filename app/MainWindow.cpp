/*
 * The program's main search window. The constructor builds the widgets and menus, sizes the
 * concurrency spin box, and locates the converter to decide which extensions are offered. It then
 * fills the result columns, sets defaults, restores the last request from the per-user settings
 * file and applies a start-directory argument. A click on Start copies every control into a
 * SearchRequest and hands it to run_. The run calls back through the SearchFrontEnd overrides to
 * swap the Start and Interrompi buttons, fill the results model, report progress and list
 * failures. Which of those two buttons is hidden is the state LockRequestInputs reads to enable or
 * disable the request inputs.
 */
#include "MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>
#include <utility>

#include "AboutWindow.h"
#include "AtomicFile.h"
#include "CheckGroup.h"
#include "DonationFrame.h"
#include "FileManager.h"
#include "MessageListWindow.h"
#include "PdfConverter.h"
#include "ProgramLauncher.h"
#include "ProgramPaths.h"
#include "SearchReport.h"
#include "SettingsFile.h"
#include "ShellIntegration.h"
#include "StartupEnvironment.h"
#include "ThreadPool.h"
#include "UserInterface.h"
#include "WindowHelpers.h"

namespace scovadoc {
namespace {

// These captions double as state: ToggleSelectAll compares the button text with kSelectAll to
// decide whether to tick or untick, so a button's caption must always be exactly one of these two
// strings.
constexpr const char* kSelectAll = "Seleziona Tutto";
constexpr const char* kDeselectAll = "Deseleziona Tutto";

// Converts as UTF-8, which is how std::string text is turned into the accented Italian labels used
// throughout.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Sets the object name and hands the widget back, so creating and naming fit in one assignment;
// the names are what the settings file and the tests look controls up by.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

}  // namespace

// run_ is declared after options_ in the class, so it is built from *this after options_ has been
// moved in; every widget pointer is still unset until BuildControls and BuildMenus run, so those
// two calls must come before anything below.
TForm1::TForm1(MainWindowOptions options) : options_(std::move(options)), run_(*this) {
  setObjectName("Form1");
  setWindowTitle("Ricerca nei files di OpenOffice e nei files Pdf");
  resize(1197, 777);
  BuildControls();
  BuildMenus();

  // Creation, in its order.
  seNumThreadComp->setMaximum(MaxConcurrency);
  // valueChanged is connected only below, so these initial values do not reach
  // SetRequestedConcurrency; that is why the development build sets 1 on the box and calls
  // SetRequestedConcurrency(1) by hand.
  seNumThreadComp->setValue(DefaultConcurrency);
  if (DevelopmentBuild()) {
    seNumThreadComp->setValue(1);
    SetRequestedConcurrency(1);
  }
  connect(seNumThreadComp, qOverload<int>(&QSpinBox::valueChanged), this, &TForm1::seNumThreadCompChange);

  // An empty path means no converter was found; the next extension list depends on that.
  ConverterPath = LocatePdfConverter();

  // The helper owns column widths, titles, alignment, comparison type and sort state; columns must
  // be added before ResizeColumns and SetTitleImages can lay them out.
  GridHelper->AttachGrid(TabellaEsiti, Results, true);
  for (const ColumnSpec& c : ResultColumns())
    GridHelper->AddColumn(c.WidthSpec, c.Title, c.Alignment, c.CompareType, c.SortState);
  GridHelper->ResizeColumns();
  GridHelper->SetTitleImages();

  // The flag tells ValidExtensions whether a converter exists, so the extension boxes offered
  // depend on the machine.
  ValidExtensions = scovadoc::ValidExtensions(!ConverterPath.empty());
  QStringList extensions;
  for (const std::string& e : ValidExtensions) extensions << Q(e);
  cgExtValide->SetItems(extensions);

  // Outside site mode the analysis-type group is never filled, so cgFiltriAnal stays empty and
  // ApplyLayout hides its group box.
  AnalysisOptionsShown = SiteMode();
  if (AnalysisOptionsShown) {
    QStringList labels;
    for (const AnalysisType& t : AnalysisTypes()) labels << QString::fromUtf8(t.Label);
    cgFiltriAnal->SetItems(labels);
  }
  // Order matters: ResetFields sets the defaults first, so any entry the settings file lacks or
  // cannot restore keeps its default; SaveRequestSettings(1) then overwrites them with the saved
  // request, or arms the first-run about window when no file exists.
  ApplyLayout();
  ResetFields();
  SaveRequestSettings(1);
  // A restored file with no analysis type ticked would make every search refused, so in site mode
  // all types are ticked again; outside site mode SetAllChecked(false) on the empty group changes
  // nothing.
  if (cgFiltriAnal->CountChecked() == 0) cgFiltriAnal->SetAllChecked(AnalysisOptionsShown);
  // Exactly one argument is taken as the start directory and replaces the restored one; with none
  // or several arguments the restored directory stays.
  if (options_.Arguments.size() == 1) {
    ComboDirOoo->setEditText(Q(StartDirectoryFromArgument(options_.Arguments[0])));
    ComboDirOooChange();
  }
  // The caption follows the restored ticks: with 3 of 5 extensions ticked it reads "Seleziona
  // Tutto", with 5 of 5 "Deseleziona Tutto".
  btnSelzTutExt->setText(cgExtValide->CountChecked() < cgExtValide->Count() ? kSelectAll : kDeselectAll);
  // Called directly because toggled fires only on a change, so a control left in its construction
  // state would never have updated cbSoloParInt or the analysis-filter controls.
  rbRicercaStandardChange();
  cbOttmnAnalChange();
  CenterOnWorkArea(this, false);
}

// The destructor body runs before run_ and the child widgets are destroyed, so the pool is
// terminated while they still exist.
TForm1::~TForm1() { TerminateCurrentPool(); }

// Builds three bands in one vertical layout: the request fields, the options row with Start and
// Stop, and the results with the analysis and extension groups beside them. Widgets are owned by
// Qt through the layouts they join, and every signal is wired at the end.
void TForm1::BuildControls() {
  auto* central = new QWidget(this);
  setCentralWidget(central);
  auto* main = new QVBoxLayout(central);

  // The request band.
  auto* request = new QGridLayout;
  Label1 = Named(new QLabel("Directory di partenza:"), "Label1");
  ComboDirOoo = Named(new QComboBox, "ComboDirOoo");
  ComboDirOoo->setEditable(true);
  // NoInsert keeps Enter from adding items; the history lists are filled only by AddToHistory when
  // a run starts.
  ComboDirOoo->setInsertPolicy(QComboBox::NoInsert);
  ComboDirOoo->setToolTip("Più directory si separano con \";\"");
  btnNuovaDir = Named(new QPushButton("Nuova Dir"), "btnNuovaDir");
  btnAggiungiDir = Named(new QPushButton("Aggiungi Dir"), "btnAggiungiDir");
  Label2 = Named(new QLabel("Files in cui cercare:"), "Label2");
  EditFilesOoo = Named(new QLineEdit, "EditFilesOoo");
  Label3 = Named(new QLabel("Stringa da cercare:"), "Label3");
  ComboStrDaCerc = Named(new QComboBox, "ComboStrDaCerc");
  ComboStrDaCerc->setEditable(true);
  ComboStrDaCerc->setInsertPolicy(QComboBox::NoInsert);
  request->addWidget(Label1, 0, 0);
  request->addWidget(ComboDirOoo, 0, 1);
  request->addWidget(btnNuovaDir, 0, 2);
  request->addWidget(btnAggiungiDir, 0, 3);
  request->addWidget(Label2, 1, 0);
  request->addWidget(EditFilesOoo, 1, 1);
  request->addWidget(Label3, 2, 0);
  request->addWidget(ComboStrDaCerc, 2, 1);
  // Only the field column stretches, so labels and buttons keep their natural width.
  request->setColumnStretch(1, 1);
  main->addLayout(request);

  auto* options = new QHBoxLayout;
  Panel3 = Named(new QWidget, "Panel3");
  auto* panel = new QVBoxLayout(Panel3);
  cbCercaNelleSottoDir = Named(new QCheckBox("Cerca anche nelle sottodir."), "cbCercaNelleSottoDir");
  cbCaseSensitive = Named(new QCheckBox("Confronta Maiuscole/Minuscole"), "cbCaseSensitive");
  cbSoloParInt = Named(new QCheckBox("Solo parole intere"), "cbSoloParInt");
  cbSistTab = Named(new QCheckBox("Sistema spazi doppi e tabulazioni"), "cbSistTab");
  // ResetFields never touches this box or cbSoloParInt, so this default holds only until the user
  // or the settings file changes it.
  cbSistTab->setChecked(true);
  for (QCheckBox* b : {cbCercaNelleSottoDir, cbCaseSensitive, cbSoloParInt, cbSistTab}) panel->addWidget(b);
  GroupBox1 = Named(new QGroupBox("Cosa cercare:"), "GroupBox1");
  auto* radios = new QVBoxLayout(GroupBox1);
  rbRicercaStandard = Named(new QRadioButton("Ricerca standard"), "rbRicercaStandard");
  rbTutteLeParole = Named(new QRadioButton("Tutte le parole"), "rbTutteLeParole");
  rbAlmenoUnaParola = Named(new QRadioButton("Almeno una parola"), "rbAlmenoUnaParola");
  rbRicercaStandard->setChecked(true);
  for (QRadioButton* r : {rbRicercaStandard, rbTutteLeParole, rbAlmenoUnaParola}) radios->addWidget(r);
  btnIniziaRicerca = Named(new QPushButton("Inizia la ricerca"), "btnIniziaRicerca");
  // The default flag alone does not make Enter work in a main window; the returnPressed handlers
  // at the end of this method supply that.
  btnIniziaRicerca->setDefault(true);
  btnIniziaRicerca->setMinimumHeight(48);
  btnInterrompi = Named(new QPushButton("Interrompi"), "btnInterrompi");
  btnInterrompi->setMinimumHeight(48);
  // Start and Interrompi are never visible together; LockRequestInputs treats a hidden Start
  // button as "a run is in progress".
  btnInterrompi->hide();
  gbNumThreadComp = Named(new QGroupBox("N° di ricerche contemporanee:"), "gbNumThreadComp");
  seNumThreadComp = Named(new QSpinBox, "seNumThreadComp");
  // The constructor replaces this maximum with MaxConcurrency.
  seNumThreadComp->setRange(1, 127);
  (new QVBoxLayout(gbNumThreadComp))->addWidget(seNumThreadComp);
  lblOttim = Named(new QLabel("Ottimizzazione analisi attivata"), "lblOttim");
  QFont big = lblOttim->font();
  big.setBold(true);
  big.setItalic(true);
  big.setUnderline(true);
  big.setPointSize(big.pointSize() + 6);
  lblOttim->setFont(big);
  lblOttim->setStyleSheet("color: red");
  // Shown only while the analysis options are shown and optimisation is checked, by ApplyLayout
  // and cbOttmnAnalChange.
  lblOttim->hide();
  tbEsporta = Named(new QToolButton, "tbEsporta");
  tbEsporta->setToolTip("Salva i risultati della ricerca su file");
  tbEsporta->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  tbSalvaCsv = Named(new QToolButton, "tbSalvaCsv");
  tbSalvaCsv->setToolTip("Salva tabella in formato CSV");
  tbSalvaCsv->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(btnIniziaRicerca);
  buttons->addWidget(btnInterrompi);
  buttons->addWidget(gbNumThreadComp);
  auto* tools = new QHBoxLayout;
  tools->addWidget(tbEsporta);
  tools->addWidget(tbSalvaCsv);
  tools->addStretch(1);
  FrameGestPayPal1 = Named(new TFrameGestPayPal, "FrameGestPayPal1");
  tools->addWidget(FrameGestPayPal1);
  buttons->addLayout(tools);
  options->addWidget(Panel3);
  options->addWidget(GroupBox1);
  options->addLayout(buttons);
  options->addWidget(lblOttim, 1);
  options->addStretch(1);
  main->addLayout(options);

  // The results and, to their right, the analysis options and the extensions.
  auto* lower = new QHBoxLayout;
  Results = new ResultsModel(this);
  GridHelper = new TZuvavColStringGrid(this);
  TabellaEsiti = Named(new QTableView, "TabellaEsiti");
  TabellaEsiti->setModel(Results);
  TabellaEsiti->setSelectionBehavior(QAbstractItemView::SelectRows);
  TabellaEsiti->setSelectionMode(QAbstractItemView::SingleSelection);
  // Read-only, one whole row at a time: SelectedDocumentPath expects at most one selected row and
  // reads it as a model row.
  TabellaEsiti->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TabellaEsiti->verticalHeader()->hide();
  TabellaEsiti->verticalHeader()->setDefaultSectionSize(20);
  TabellaEsiti->horizontalHeader()->setSectionsClickable(true);
  TabellaEsiti->horizontalHeader()->setStretchLastSection(false);
  // With a custom policy the view emits customContextMenuRequested with a position in viewport
  // coordinates, which the handler below maps to the screen.
  TabellaEsiti->setContextMenuPolicy(Qt::CustomContextMenu);
  // Several family names give a monospaced font on each platform; the style hint covers a system
  // that has none of them.
  QFont fixed;
  fixed.setFamilies({"Courier New", "DejaVu Sans Mono", "monospace"});
  fixed.setStyleHint(QFont::Monospace);
  fixed.setPixelSize(11);
  TabellaEsiti->setFont(fixed);
  QFont titles = fixed;
  titles.setBold(true);
  titles.setItalic(true);
  TabellaEsiti->horizontalHeader()->setFont(titles);
  gbOpzAvaAnal = Named(new QGroupBox("Opzioni avanzate:"), "gbOpzAvaAnal");
  auto* analysis = new QVBoxLayout(gbOpzAvaAnal);
  cbOttmnAnal = Named(new QCheckBox("Ottimizzazione analisi"), "cbOttmnAnal");
  cbOttmnAnal->setToolTip(
      "Se trovata la stessa analisi in più versioni, \nla ricerca viene effettuata solo nell'analisi \n"
      "appartenente alla versione \"Maggiore\"");
  cgFiltriAnal = Named(new CheckGroup("Cerca solo se analisi di tipo:"), "cgFiltriAnal");
  // Both select buttons start in the "deselect" state, matching ResetFields ticking every box.
  btnSelzFil = Named(new QPushButton(kDeselectAll), "btnSelzFil");
  analysis->addWidget(cbOttmnAnal);
  analysis->addWidget(cgFiltriAnal, 1);
  analysis->addWidget(btnSelzFil);
  auto* extensions = new QVBoxLayout;
  cgExtValide = Named(new CheckGroup("Estensioni valide:"), "cgExtValide");
  btnSelzTutExt = Named(new QPushButton(kDeselectAll), "btnSelzTutExt");
  extensions->addWidget(cgExtValide, 1);
  extensions->addWidget(btnSelzTutExt);
  lower->addWidget(TabellaEsiti, 1);
  lower->addWidget(gbOpzAvaAnal);
  lower->addLayout(extensions);
  main->addLayout(lower, 1);
  setStatusBar(Named(new QStatusBar, "StatusBar1"));

  PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
  mnuApriDir = PopupMenu1->addAction("Apri la directory");
  mnuApriDir->setObjectName("mnuApriDir");

  connect(btnIniziaRicerca, &QPushButton::clicked, this, &TForm1::btnIniziaRicercaClick);
  connect(btnInterrompi, &QPushButton::clicked, this, &TForm1::btnInterrompiClick);
  connect(btnNuovaDir, &QPushButton::clicked, this, &TForm1::btnNuovaDirClick);
  connect(btnAggiungiDir, &QPushButton::clicked, this, &TForm1::btnAggiungiDirClick);
  connect(btnSelzTutExt, &QPushButton::clicked, this, &TForm1::btnSelzTutExtClick);
  connect(btnSelzFil, &QPushButton::clicked, this, &TForm1::btnSelzFilClick);
  // Every keystroke in the directory field reruns ApplyLayout.
  connect(ComboDirOoo, &QComboBox::editTextChanged, this, &TForm1::ComboDirOooChange);
  connect(rbRicercaStandard, &QRadioButton::toggled, this, &TForm1::rbRicercaStandardChange);
  connect(cbOttmnAnal, &QCheckBox::toggled, this, &TForm1::cbOttmnAnalChange);
  // A single tick recomputes the caption from the counts, so the button stays in step with the
  // boxes.
  connect(cgExtValide, &CheckGroup::ItemClicked, this, [this] { UpdateSelectAllCaption(btnSelzTutExt, cgExtValide); });
  connect(cgFiltriAnal, &CheckGroup::ItemClicked, this, [this] { UpdateSelectAllCaption(btnSelzFil, cgFiltriAnal); });
  connect(TabellaEsiti->horizontalHeader(), &QHeaderView::sectionClicked, this, &TForm1::TabellaEsitiHeaderClick);
  connect(TabellaEsiti, &QTableView::doubleClicked, this, &TForm1::TabellaEsitiDblClick);
  connect(TabellaEsiti, &QTableView::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(TabellaEsiti->viewport()->mapToGlobal(at)); });
  connect(mnuApriDir, &QAction::triggered, this, &TForm1::mnuApriDirClick);
  connect(tbEsporta, &QToolButton::clicked, this, &TForm1::tbEsportaClick);
  connect(tbSalvaCsv, &QToolButton::clicked, this, &TForm1::tbSalvaCsvClick);
  // Enter in the request fields starts the search, as the default button would.
  for (QLineEdit* edit : {ComboDirOoo->lineEdit(), ComboStrDaCerc->lineEdit(), EditFilesOoo})
    connect(edit, &QLineEdit::returnPressed, this, [this] {
      // During a run Start is hidden, so Enter in a field does nothing rather than starting a
      // second search.
      if (!btnIniziaRicerca->isHidden() && btnIniziaRicerca->isEnabled()) btnIniziaRicerca->click();
    });
}

// Each action is connected as it is added; object names are set afterwards so tests and settings
// can find them.
void TForm1::BuildMenus() {
  QMenu* actions = menuBar()->addMenu("&Azioni");
  MenuItem4 = actions->addAction("&Inizializza tutti i campi", this, &TForm1::MenuItem4Click);
  actions->addSeparator();
  MenuItem6 = actions->addAction("Aggiungi a menù contestuale directories", this, &TForm1::MenuItem6Click);
  MenuItem7 = actions->addAction("Togli da menù contestuale directories", this, &TForm1::MenuItem7Click);
  actions->addSeparator();
  mnuCreaIconaDesktop = actions->addAction("Crea icona sul Desktop", this, &TForm1::mnuCreaIconaDesktopClick);
  mnuCreaIconaAvvioVeloce =
      actions->addAction("Crea icona in \"Avvio veloce\"", this, &TForm1::mnuCreaIconaAvvioVeloceClick);
  QMenu* help = menuBar()->addMenu("&?");
  MenuItem1 = help->addAction("&Contenuti guida", this, &TForm1::MenuItem1Click);
  // HelpContents maps to the platform's help key.
  MenuItem1->setShortcut(QKeySequence::HelpContents);
  MenuItem2 = help->addAction("&Informazioni su Scovadoc", this, &TForm1::MenuItem2Click);
  MenuItem4->setObjectName("MenuItem4");
  MenuItem6->setObjectName("MenuItem6");
  MenuItem7->setObjectName("MenuItem7");
  mnuCreaIconaDesktop->setObjectName("mnuCreaIconaDesktop");
  mnuCreaIconaAvvioVeloce->setObjectName("mnuCreaIconaAvvioVeloce");
  MenuItem1->setObjectName("MenuItem1");
  MenuItem2->setObjectName("MenuItem2");
}

// --- layout and fields ---

void TForm1::ApplyLayout() {
  gbOpzAvaAnal->setVisible(AnalysisOptionsShown);
  // The optimisation banner needs both the site-mode options and the optimisation box.
  lblOttim->setVisible(AnalysisOptionsShown && cbOttmnAnal->isChecked());
}

// Used at creation before the settings are restored, and by MenuItem4 after the settings file is
// deleted. The select-all captions are set directly because every box in each group is set to one
// state here.
void TForm1::ResetFields() {
  ComboDirOoo->clear();
  ComboDirOoo->setEditText("");
  // Called by hand because editTextChanged does not fire when the text was already empty.
  ComboDirOooChange();
  EditFilesOoo->setText("*");
  ComboStrDaCerc->clear();
  ComboStrDaCerc->setEditText("");
  cbCercaNelleSottoDir->setChecked(true);
  cbCaseSensitive->setChecked(false);
  rbRicercaStandard->setChecked(true);
  lblOttim->hide();
  cgExtValide->SetAllChecked(true);
  btnSelzTutExt->setText(kDeselectAll);
  // Optimisation and all analysis types start ticked only in site mode.
  cbOttmnAnal->setChecked(AnalysisOptionsShown);
  cgFiltriAnal->SetAllChecked(AnalysisOptionsShown);
  btnSelzFil->setText(kDeselectAll);
}

void TForm1::UpdateSelectAllCaption(QPushButton* button, CheckGroup* group) {
  // All ticked shows "Deseleziona Tutto", otherwise "Seleziona Tutto"; e.g. 4 of 4 gives
  // "Deseleziona Tutto", 3 of 4 "Seleziona Tutto". An empty group counts as all ticked, since 0
  // equals 0.
  button->setText(group->CountChecked() == group->Count() ? kDeselectAll : kSelectAll);
}

void TForm1::ToggleSelectAll(QPushButton* button, CheckGroup* group) {
  // The caption decides: "Seleziona Tutto" ticks every box and flips the caption; any other
  // caption unticks them all.
  const bool tick = button->text() == kSelectAll;
  button->setText(tick ? kDeselectAll : kSelectAll);
  group->SetAllChecked(tick);
}

void TForm1::btnSelzTutExtClick() { ToggleSelectAll(btnSelzTutExt, cgExtValide); }
void TForm1::btnSelzFilClick() { ToggleSelectAll(btnSelzFil, cgFiltriAnal); }
void TForm1::ComboDirOooChange() { ApplyLayout(); }
// Whole words applies only to the standard search; the box is disabled in the other modes, but its
// checked state still goes into the request.
void TForm1::rbRicercaStandardChange() { cbSoloParInt->setEnabled(rbRicercaStandard->isChecked()); }

void TForm1::cbOttmnAnalChange() {
  // The analysis-type filter and its button can be changed only while optimisation is checked.
  cgFiltriAnal->setEnabled(cbOttmnAnal->isChecked());
  btnSelzFil->setEnabled(cbOttmnAnal->isChecked());
  lblOttim->setVisible(AnalysisOptionsShown && cbOttmnAnal->isChecked());
}

void TForm1::seNumThreadCompChange(int value) {
  // Keeps the value inside the box's range before narrowing to int16_t; e.g. 200 with a maximum of
  // 127 becomes 127.
  value = std::clamp(value, seNumThreadComp->minimum(), seNumThreadComp->maximum());
  SetRequestedConcurrency(static_cast<int16_t>(value));
}

void TForm1::btnNuovaDirClick() {
  const QString text = ComboDirOoo->currentText();
  // A list of several directories is no single folder to open the dialog at, so the dialog then
  // starts with no initial folder.
  const QString initial = text.contains(';') ? QString() : text;
  const QString chosen = options_.ChooseDirectory
                             ? options_.ChooseDirectory(this, initial)
                             : QFileDialog::getExistingDirectory(this, "Seleziona la directory", initial);
  // An empty result means the dialog was cancelled, and the field is left as it was; otherwise the
  // choice replaces the whole text, list included.
  if (chosen.isEmpty()) return;
  ComboDirOoo->setEditText(chosen);
  ComboDirOooChange();
}

void TForm1::btnAggiungiDirClick() {
  const QString chosen = options_.ChooseDirectory
                             ? options_.ChooseDirectory(this, QString())
                             : QFileDialog::getExistingDirectory(this, "Seleziona la directory", QString());
  if (chosen.isEmpty()) return;
  QString text = ComboDirOoo->currentText();
  // Adds a separator only when needed: "C:/a" plus "C:/b" gives "C:/a;C:/b", "C:/a;" gives the
  // same, and an empty field gives just "C:/b".
  if (!text.isEmpty() && !text.endsWith(';')) text += ';';
  ComboDirOoo->setEditText(text + chosen);
  ComboDirOooChange();
}

// --- the search ---

SearchRequest TForm1::RequestFromControls() const {
  // Copies each control as it stands, unchecked; validation happens in the run, which names a
  // refused field back through RequestRefused.
  SearchRequest r;
  r.StartDirectories = ComboDirOoo->currentText().toStdString();
  r.SearchText = ComboStrDaCerc->currentText().toStdString();
  r.Mask = EditFilesOoo->text().toStdString();
  r.Extensions = ValidExtensions;
  r.ExtensionTicked = cgExtValide->CheckedItems();
  r.SearchSubDirectories = cbCercaNelleSottoDir->isChecked();
  r.CaseSensitive = cbCaseSensitive->isChecked();
  r.StandardSearch = rbRicercaStandard->isChecked();
  r.AllWords = rbTutteLeParole->isChecked();
  r.AnyWord = rbAlmenoUnaParola->isChecked();
  r.WholeWords = cbSoloParInt->isChecked();
  r.TidySpaces = cbSistTab->isChecked();
  r.AnalysisOptionsShown = AnalysisOptionsShown;
  r.AnalysisOptimisation = cbOttmnAnal->isChecked();
  r.AnalysisTypeTicked = cgFiltriAnal->CheckedItems();
  return r;
}

void TForm1::btnIniziaRicercaClick() {
  if (run_.SearchInProgress()) return;  // re-entered from the run's own event processing
  run_.Start(RequestFromControls());
}

void TForm1::btnInterrompiClick() {
  // Start must be visible again before LockRequestInputs, which reads that visibility to re-enable
  // the inputs; only then is the run asked to stop.
  btnInterrompi->hide();
  btnIniziaRicerca->show();
  LockRequestInputs();
  run_.Stop();
}

void TForm1::LockRequestInputs() {
  // Inputs are enabled exactly when Start is visible, i.e. when no run is in progress.
  const bool enabled = !btnIniziaRicerca->isHidden();
  for (QWidget* w : std::initializer_list<QWidget*>{ComboDirOoo, EditFilesOoo, ComboStrDaCerc, btnNuovaDir,
                                                    btnAggiungiDir, Panel3, GroupBox1, cgExtValide})
    w->setEnabled(enabled);
  // The analysis group is touched only when it is shown, so outside site mode it stays hidden and
  // unchanged.
  if (!gbOpzAvaAnal->isHidden()) gbOpzAvaAnal->setEnabled(enabled);
  // Lets the enabled states repaint before control returns to the running search.
  ProcessPendingEvents();
}

void TForm1::SetStatus(const std::string& text) { statusBar()->showMessage(Q(text)); }
void TForm1::ClearResults() { Results->Clear(); }
void TForm1::AppendFoundDocument(const FoundDocument& document) { Results->Append(document); }
size_t TForm1::ResultCount() const { return static_cast<size_t>(Results->rowCount()); }

void TForm1::RequestRefused(const RequestRefusal& refusal) {
  // The directory field is the fallback focus; for the two check groups focus goes to their first
  // box, or to the group itself when it has none.
  QWidget* focus = ComboDirOoo;
  switch (refusal.Field) {
    case RequestField::StartDirectories: focus = ComboDirOoo; break;
    case RequestField::SearchText: focus = ComboStrDaCerc; break;
    case RequestField::Mask: focus = EditFilesOoo; break;
    case RequestField::Extensions: focus = cgExtValide->Count() ? static_cast<QWidget*>(cgExtValide->Box(0)) : cgExtValide; break;
    case RequestField::AnalysisTypes:
      focus = cgFiltriAnal->Count() ? static_cast<QWidget*>(cgFiltriAnal->Box(0)) : cgFiltriAnal;
      break;
  }
  focus->setFocus();
  ShowStandardMessage(refusal.Code, refusal.Text);
}

void TForm1::RunStarting(const SearchRequest& request) {
  // An empty mask field is filled with the mask the request carries, so the user sees the mask
  // actually used.
  if (EditFilesOoo->text().isEmpty()) EditFilesOoo->setText(Q(request.Mask));
  // The search text and directories go into the combo histories before the buttons are swapped and
  // the inputs locked.
  AddToHistory(10, ComboStrDaCerc);
  AddToHistory(10, ComboDirOoo);
  TaskbarProgressBegin();
  SetBusy(this, "btnInterrompi");
  btnInterrompi->show();
  btnIniziaRicerca->hide();
  LockRequestInputs();
}

// The request argument is ignored: mode 0 reads the controls listed in SettingsControls. An empty
// return means success, otherwise it holds the error text.
std::string TForm1::SaveRequestSettings(const SearchRequest&) { return SaveRequestSettings(0); }

void TForm1::Progress(size_t done, size_t total) {
  TaskbarProgressSet(static_cast<long long>(done), static_cast<long long>(total));
}

// Modal: exec blocks until the user closes the list of documents that could not be opened.
void TForm1::ShowFailedDocuments(const std::vector<std::string>& lines) {
  TFormEmettiErrori window(this);
  window.setWindowTitle("Elenco documenti che non sono riuscito ad aprire");
  QStringList list;
  for (const std::string& l : lines) list << Q(l);
  window.SetLines(list);
  window.exec();
}

void TForm1::RunFinished() {
  // Mirrors RunStarting in reverse: progress ended, SetBusy called with the same arguments, Start
  // shown again and the inputs unlocked.
  TabellaEsiti->setFocus();
  TaskbarProgressEnd();
  SetBusy(this, "btnInterrompi");
  btnInterrompi->hide();
  btnIniziaRicerca->show();
  LockRequestInputs();
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The first-run about window opens over the shown window, from the event
  // loop: creation processes pending events, and would open it before.
  if (std::exchange(aboutAtFirstShow_, false))
    QMetaObject::invokeMethod(this, &TForm1::MenuItem2Click, Qt::QueuedConnection);
}

void TForm1::closeEvent(QCloseEvent* event) {
  // While a run is in progress the close is ignored and the window stays open with a message.
  if (run_.SearchInProgress()) {
    event->ignore();
    ShowStandardMessage(0,
                        "Impossibile chiudere il programma mentre è in corso una ricerca.\r\n\r\n"
                        "Se vuoi interrompere la ricerca, clicca sul bottone \"Interrompi\".");
    return;
  }
  event->accept();
}

// --- settings ---

std::vector<QWidget*> TForm1::SettingsControls() const {
  // This list decides what SalvaCfg writes and LeggiCfg reads back; the concurrency spin box is
  // not among them, so its value is not saved.
  return {ComboDirOoo,     EditFilesOoo,       ComboStrDaCerc,  cbCercaNelleSottoDir, cbCaseSensitive,
          cbSoloParInt,    cbSistTab,          rbRicercaStandard, rbTutteLeParole,    rbAlmenoUnaParola,
          cgExtValide,     cbOttmnAnal,        cgFiltriAnal};
}

std::string TForm1::SettingsFile() const {
  // The file name depends on the login name and on site mode, so each user and each mode has its
  // own settings file.
  const std::string folder = options_.SettingsFolder.empty() ? ProgramFolder() : options_.SettingsFolder;
  return SettingsFileName(folder, LoginName(), SiteMode());
}

// Mode 0 saves the request and returns any error text; any other mode restores it and returns
// empty.
std::string TForm1::SaveRequestSettings(int mode) {
  const std::string file = SettingsFile();
  if (mode == 0) {
    SetStatus("Salvataggio parametri per ricerca in corso");
    std::string error;
    if (!SalvaCfg(SettingsControls(), file, error)) return error;
    return {};
  }
  if (!std::filesystem::exists(file)) {
    // No file means a first run: the about window is armed for the first show unless in site mode
    // or turned off in the options.
    aboutAtFirstShow_ = !SiteMode() && options_.ShowAboutAtFirstRun;
    return {};
  }
  SetStatus("Ripristino parametri per ricerca in corso");
  std::vector<std::string> problems;
  LeggiCfg(SettingsControls(), file, problems);
  // The restored values may differ from the construction states, so the layout and the whole-words
  // box are refreshed by hand.
  ComboDirOooChange();
  rbRicercaStandardChange();
  SetStatus("");
  if (!problems.empty()) {
    // The window opens with what could be read; the user learns what could not.
    std::string text = "Alcuni parametri dell'ultima ricerca non sono stati ripristinati dal file\r\n\"" + file + "\":";
    for (const std::string& p : problems) text += "\r\n" + p;
    // Queued so the message appears once the event loop runs and the window is shown, not during
    // construction; the text is captured by value.
    QMetaObject::invokeMethod(this, [text] { ShowStandardMessage(0, text); }, Qt::QueuedConnection);
  }
  return {};
}

void TForm1::MenuItem4Click() {
  std::error_code ec;
  // The error_code overload reports rather than throws, so a missing or locked file does not stop
  // the reset. With the file gone, the next start takes the first-run path again.
  std::filesystem::remove(SettingsFile(), ec);
  ResetFields();
}

// --- results table ---

void TForm1::TabellaEsitiHeaderClick(int column) {
  // Sorting is refused while a run is still appending rows and when the table is empty.
  if (run_.SearchInProgress() || Results->rowCount() == 0) return;
  GridHelper->SortByTitle(column);
}

std::string TForm1::SelectedDocumentPath() const {
  const QModelIndex current = TabellaEsiti->currentIndex();
  // Returns "" unless the current cell is valid and its row is selected; the view row is then used
  // directly as an index into the model's rows.
  if (!current.isValid() || !TabellaEsiti->selectionModel()->isRowSelected(current.row(), {})) return {};
  return Results->Rows()[static_cast<size_t>(current.row())].Path();
}

void TForm1::TabellaEsitiDblClick() {
  const std::string path = SelectedDocumentPath();
  if (path.empty()) return;
  // The search text goes to the clipboard before the document is opened.
  QApplication::clipboard()->setText(ComboStrDaCerc->currentText());
  OpenDocument(path);
}

void TForm1::mnuApriDirClick() {
  const std::string path = SelectedDocumentPath();
  if (path.empty()) {
    ShowStandardMessage(20);
    return;
  }
  OpenFolder(path);
}

// --- export ---

void TForm1::tbEsportaClick() {
  if (Results->rowCount() == 0) {
    ShowStandardMessage(6);
    return;
  }
  // Rebuilt from the controls as they are now, so fields edited after the run appear in the report
  // with their edited values.
  SearchRequest shown = RequestFromControls();
  // The report also takes the status bar's current message and the grid as a text table.
  const auto lines = SearchReport(shown, statusBar()->currentMessage().toStdString(), GridHelper->AsTextTable());
  TFormEmettiErrori window(this);
  window.setWindowTitle("Esito della ricerca");
  QStringList list;
  for (const std::string& l : lines) list << Q(l);
  window.SetLines(list);
  window.DefaultSaveName = QString("EsitoRicerca_") + kProgramName + ".Txt";
  window.PrintOrientationMode = 1;
  window.exec();
}

void TForm1::tbSalvaCsvClick() {
  if (Results->rowCount() == 0) {
    ShowStandardMessage(6);
    return;
  }
  // The CSV name is built from the upper-case login name, and the file is written atomically; on
  // failure the error is shown and no confirmation appears.
  const std::string name = CsvFileName(LoginNameUpper());
  std::string error;
  if (!WriteFileAtomically(name, CsvText(Results->Columns(), Results->Rows()), error)) {
    ShowStandardMessage(0, error);
    return;
  }
  CurrentUserInterface().ShowInformation("Scovadoc", "File creato: " + name);
}

// --- menus ---

void TForm1::MenuItem6Click() {
  // false adds the context-menu entries and true removes them, as the messages of this method and
  // MenuItem7Click show.
  if (WriteContextMenuEntries(false))
    CurrentUserInterface().ShowInformation("Scovadoc", "Voce \"Scovadoc\" aggiunta al menù contestuale delle directory.");
  else
    ShowStandardMessage(0, "Impossibile aggiungere la voce al menù contestuale delle directory.");
}

void TForm1::MenuItem7Click() {
  if (WriteContextMenuEntries(true))
    CurrentUserInterface().ShowInformation("Scovadoc", "Voce \"Scovadoc\" tolta dal menù contestuale delle directory.");
  else
    ShowStandardMessage(0, "Impossibile togliere la voce dal menù contestuale delle directory.");
}

void TForm1::mnuCreaIconaDesktopClick() { CreateShortcut(ExecutablePath(), kProgramName, 2, {}); }
void TForm1::mnuCreaIconaAvvioVeloceClick() { CreateShortcut(ExecutablePath(), kProgramName, 3, {}); }
void TForm1::MenuItem1Click() { OpenDocument(HelpFilePath()); }

// Also queued from showEvent on the first show of a first run.
void TForm1::MenuItem2Click() { ShowAbout(kProgramName, kProgramVersion, this); }

}  // namespace scovadoc
