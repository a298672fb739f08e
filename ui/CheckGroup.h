// A titled group of check boxes, one per item, as the window's "Estensioni
// valide" and analysis-type groups use it.
#pragma once

#include <QGroupBox>
#include <QStringList>
#include <vector>

class QCheckBox;
class QVBoxLayout;

namespace scovadoc {

class CheckGroup : public QGroupBox {
  Q_OBJECT
 public:
  explicit CheckGroup(const QString& title, QWidget* parent = nullptr);

  void SetItems(const QStringList& items);
  int Count() const { return static_cast<int>(boxes_.size()); }
  QString ItemText(int i) const;
  bool Checked(int i) const;
  void SetChecked(int i, bool checked);
  void SetAllChecked(bool checked);
  int CountChecked() const;
  std::vector<bool> CheckedItems() const;
  QCheckBox* Box(int i) const { return boxes_[static_cast<size_t>(i)]; }

 signals:
  // The user ticked or unticked item i.
  void ItemClicked(int i);

 private:
  QVBoxLayout* layout_;
  std::vector<QCheckBox*> boxes_;
};

}  // namespace scovadoc
