#include "MessageListWindow.h"

#include <QFontDatabase>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace scovadoc {

TFormEmettiErrori::TFormEmettiErrori(QWidget* parent) : QDialog(parent) {
  setObjectName("FormEmettiErrori");
  auto* layout = new QVBoxLayout(this);
  ListaErrori = new QListWidget(this);
  ListaErrori->setObjectName("ListaErrori");
  QFont font("Courier New");
  font.setStyleHint(QFont::Monospace);
  font.setPointSize(9);
  ListaErrori->setFont(font);
  BitBtn1 = new QPushButton("&Chiudi la visualizzazione dei messaggi", this);
  BitBtn1->setObjectName("BitBtn1");
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ListaErrori);
  layout->addWidget(BitBtn1);
  resize(700, 400);
}

void TFormEmettiErrori::SetLines(const QStringList& lines) {
  ListaErrori->clear();
  ListaErrori->addItems(lines);
}

QStringList TFormEmettiErrori::Lines() const {
  QStringList out;
  for (int i = 0; i < ListaErrori->count(); ++i) out << ListaErrori->item(i)->text();
  return out;
}

}  // namespace scovadoc
