/*
 * A group box holding a column of check boxes rebuilt from a list of texts; item i in the list is
 * box i in boxes_, and every accessor takes that index, which must lie between 0 and Count() - 1.
 * A click by the user on a box is re-emitted as ItemClicked with its index.
 */
#include "CheckGroup.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace scovadoc {

CheckGroup::CheckGroup(const QString& title, QWidget* parent) : QGroupBox(title, parent), layout_(new QVBoxLayout(this)) {
  layout_->setSpacing(2);
  // The stretch stays last; boxes are inserted before it, so they stack at the top of the group.
  layout_->addStretch(1);
}

void CheckGroup::SetItems(const QStringList& items) {
  // Replacing the items deletes the old boxes, so pointers from Box() do not survive SetItems.
  for (QCheckBox* b : boxes_) delete b;
  boxes_.clear();
  for (int i = 0; i < items.size(); ++i) {
    auto* box = new QCheckBox(items[i], this);
    box->setObjectName(objectName() + "_" + QString::number(i));
    layout_->insertWidget(i, box);
    // clicked is emitted for user clicks and click(), not for setChecked, so SetChecked and
    // SetAllChecked never raise ItemClicked.
    connect(box, &QCheckBox::clicked, this, [this, i] { emit ItemClicked(i); });
    boxes_.push_back(box);
  }
}

QString CheckGroup::ItemText(int i) const { return boxes_[static_cast<size_t>(i)]->text(); }
bool CheckGroup::Checked(int i) const { return boxes_[static_cast<size_t>(i)]->isChecked(); }
void CheckGroup::SetChecked(int i, bool checked) { boxes_[static_cast<size_t>(i)]->setChecked(checked); }

void CheckGroup::SetAllChecked(bool checked) {
  for (QCheckBox* b : boxes_) b->setChecked(checked);
}

int CheckGroup::CountChecked() const {
  int n = 0;
  // A bool adds 1 when checked, 0 otherwise.
  for (QCheckBox* b : boxes_) n += b->isChecked();
  return n;
}

std::vector<bool> CheckGroup::CheckedItems() const {
  std::vector<bool> out;
  for (QCheckBox* b : boxes_) out.push_back(b->isChecked());
  return out;
}

}  // namespace scovadoc
