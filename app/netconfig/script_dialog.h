// "Dosya Yolu": the HTTP module's script path with its query parameters as a table, so
// the operator need not URL-encode values by hand.
#pragma once
#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace belora::app {

class TFormNetworkParametreIslemleri : public QDialog {
  Q_OBJECT
 public:
  explicit TFormNetworkParametreIslemleri(const std::string& Script_Name, QWidget* parent = nullptr);

  // The path and parameters put together; valid after "Tamam".
  const std::string& Script_Name() const { return FScript_Name; }

  QLineEdit* Edit_Dosya_Yolu;
  QPushButton* Btn_Parametre_Ekle;
  QPushButton* Btn_Parametre_Sil;
  QTableWidget* Grid_Parametreler;
  QPushButton* Btn_Tamam;
  QPushButton* Btn_Iptal;

 private:
  void Add_Row(const QString& Name, const QString& Value);
  void Tamam();

  std::string FScript_Name;
};

}  // namespace belora::app
