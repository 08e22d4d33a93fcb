/*
 * A dialog that edits a script name as a path plus a table of name/value rows. The constructor
 * splits the incoming name with Split_Script_Name and fills the table. Tamam joins the edited path
 * and rows back with Join_Script_Name into FScript_Name and accepts. Cancelling leaves
 * FScript_Name as it was passed in.
 */
#include "app/netconfig/script_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/netconfig/page_tools.h"
#include "netconfig/script_name.h"

namespace belora::app {

using namespace pages;
using namespace netconfig;

TFormNetworkParametreIslemleri::TFormNetworkParametreIslemleri(const std::string& Script_Name, QWidget* parent)
    : QDialog(parent), FScript_Name(Script_Name) {
  setWindowTitle(QStringLiteral("Dosya Yolu"));
  Edit_Dosya_Yolu = Make<QLineEdit>(this, "Dosya_Yolu");
  Edit_Dosya_Yolu->setMaxLength(255);
  Btn_Parametre_Ekle = Make<QPushButton>(this, "Btn_Parametre_Ekle", QStringLiteral("Parametre Ekle  "));
  Btn_Parametre_Sil = Make<QPushButton>(this, "Btn_Parametre_Sil", QStringLiteral("Parametre Sil     "));
  // Starts with no rows and two columns: name and value.
  Grid_Parametreler = Make<QTableWidget>(this, "Grid_Parametreler", 0, 2);
  Grid_Parametreler->setHorizontalHeaderLabels({QStringLiteral("Parametre Adı"), QStringLiteral("Parametre Değeri")});
  Grid_Parametreler->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  Grid_Parametreler->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid_Parametreler->setSelectionMode(QAbstractItemView::SingleSelection);
  Btn_Tamam = Make<QPushButton>(this, "Btn_Tamam", QStringLiteral("Tamam"));
  Btn_Iptal = Make<QPushButton>(this, "Btn_Iptal", QStringLiteral("İptal"));
  Btn_Tamam->setDefault(true);

  auto* path = new QHBoxLayout;
  path->addWidget(new QLabel(QStringLiteral("Dosya Yolu"), this));
  path->addWidget(Edit_Dosya_Yolu, 1);
  auto* rows = new QHBoxLayout;
  rows->addWidget(Btn_Parametre_Ekle);
  rows->addWidget(Btn_Parametre_Sil);
  rows->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Btn_Tamam);
  buttons->addWidget(Btn_Iptal);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(path);
  layout->addLayout(rows);
  layout->addWidget(Grid_Parametreler, 1);
  layout->addLayout(buttons);
  resize(520, 340);

  connect(Btn_Parametre_Ekle, &QPushButton::clicked, this, [this] {
    Add_Row(QString(), QString());
    // Selects the new row so that an immediate delete acts on it.
    Grid_Parametreler->selectRow(Grid_Parametreler->rowCount() - 1);
  });
  connect(Btn_Parametre_Sil, &QPushButton::clicked, this, [this] {
    const int row = Grid_Parametreler->currentRow();
    // Removes the current row only while it is also selected. A current cell with the selection
    // cleared deletes nothing.
    if (row >= 0 && Grid_Parametreler->selectionModel()->isRowSelected(row)) Grid_Parametreler->removeRow(row);
  });
  connect(Btn_Tamam, &QPushButton::clicked, this, &TFormNetworkParametreIslemleri::Tamam);
  connect(Btn_Iptal, &QPushButton::clicked, this, &QDialog::reject);

  const TScriptParts parts = Split_Script_Name(Script_Name);
  Edit_Dosya_Yolu->setText(QString::fromStdString(parts.Path));
  for (const TScriptParameter& p : parts.Parameters)
    Add_Row(QString::fromStdString(p.Name), QString::fromStdString(p.Value));
  // A name without parameters still opens with one blank row to type into.
  if (Grid_Parametreler->rowCount() == 0) Add_Row(QString(), QString());
}

// Appends at the end, giving both cells an item so later reads find text in them.
void TFormNetworkParametreIslemleri::Add_Row(const QString& Name, const QString& Value) {
  const int row = Grid_Parametreler->rowCount();
  Grid_Parametreler->insertRow(row);
  Grid_Parametreler->setItem(row, 0, new QTableWidgetItem(Name));
  Grid_Parametreler->setItem(row, 1, new QTableWidgetItem(Value));
}

void TFormNetworkParametreIslemleri::Tamam() {
  std::vector<TScriptParameter> parameters;
  for (int r = 0; r < Grid_Parametreler->rowCount(); ++r) {
    // A cell without an item reads as empty text.
    auto text = [&](int c) {
      const QTableWidgetItem* item = Grid_Parametreler->item(r, c);
      return item ? item->text().toStdString() : std::string();
    };
    // Every row is handed on, blank ones included; Join_Script_Name decides what they become.
    parameters.push_back({text(0), text(1)});
  }
  FScript_Name = Join_Script_Name(Edit_Dosya_Yolu->text().toStdString(), parameters);
  accept();
}

}  // namespace belora::app
