// Small builders the settings pages share: every control gets an ASCII object name so
// the window and the tests can reach it.
#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QString>
#include <algorithm>
#include <cstdint>

#include "netconfig/settings_schema.h"
#include "widgets/number_box.h"

namespace belora::app::pages {

template <class T, class... Args>
T* Make(QWidget* parent, const char* Name, Args&&... args) {
  auto* w = new T(std::forward<Args>(args)..., parent);
  w->setObjectName(QLatin1String(Name));
  return w;
}

inline widgets::TSayiKutusu* Number(QWidget* parent, const char* Name, int64_t Min, int64_t Max) {
  auto* box = Make<widgets::TSayiKutusu>(parent, Name);
  box->Set_Sinirlar(Min, Max);
  box->setMaxLength(int(QString::number(Max).size()));
  box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(box->maxLength() + 1, QLatin1Char('0'))) + 12);
  box->SetValue(Min);
  return box;
}

// A number box taking the field's range.
inline widgets::TSayiKutusu* Number(QWidget* parent, const char* Name, const char* Field) {
  const netconfig::TSettingField& f = netconfig::Setting(Field);
  return Number(parent, Name, int64_t(f.Min), int64_t(f.Max));
}

// Upper-case hex digits, at most Digits of them.
inline QLineEdit* Hex_Box(QWidget* parent, const char* Name, int Digits) {
  auto* box = Make<QLineEdit>(parent, Name);
  box->setMaxLength(Digits);
  box->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,%1}").arg(Digits)), box));
  box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(Digits + 1, QLatin1Char('W'))) + 12);
  QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
    if (text == text.toUpper()) return;
    const int at = box->cursorPosition();
    box->setText(text.toUpper());
    box->setCursorPosition(at);
  });
  return box;
}

inline QString Hex_Text(uint32_t Value, int Digits) {
  return QStringLiteral("%1").arg(Value, Digits, 16, QLatin1Char('0')).toUpper();
}

// 0 when the box holds no hex number.
inline uint32_t Hex_Value(const QLineEdit* Box) {
  bool ok = false;
  const uint32_t v = Box->text().toUInt(&ok, 16);
  return ok ? v : 0;
}

inline QComboBox* List(QWidget* parent, const char* Name, const QStringList& Items) {
  auto* combo = Make<QComboBox>(parent, Name);
  combo->addItems(Items);
  return combo;
}

// A list whose entries stand, in order, for the choices of a schema field: shows the
// record's choice (none when the record holds a value the field has no word for).
inline void Show_Choice(QComboBox* Combo, const char* Field, const netconfig::TDeviceInfo& D) {
  const netconfig::TSettingField& f = netconfig::Setting(Field);
  const auto at = std::find(f.Choices.begin(), f.Choices.end(), f.Text(D));
  const int i = at == f.Choices.end() ? -1 : int(at - f.Choices.begin());
  Combo->setCurrentIndex(i < Combo->count() ? i : -1);
}

// Takes the chosen entry's value into the record; with none chosen the record keeps its own.
inline void Store_Choice(const QComboBox* Combo, const char* Field, netconfig::TDeviceInfo& D) {
  const netconfig::TSettingField& f = netconfig::Setting(Field);
  const int i = Combo->currentIndex();
  if (i >= 0 && size_t(i) < f.Choices.size()) f.Set(D, f.Choices[size_t(i)]);
}

}  // namespace belora::app::pages
