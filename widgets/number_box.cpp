/*
 * Digit-only line edits whose number is held to a range, and an IP-octet box built on them. The
 * validator only limits which characters can be typed; the range is applied by Value, SetValue and
 * on focus loss. The octet box checks each digit before handling it, moves focus on once an octet
 * is complete, and flags the next box so a following "." is swallowed.
 */
#include "widgets/number_box.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <utility>

namespace belora::widgets {

TSayiKutusu::TSayiKutusu(QWidget* parent) : QLineEdit(parent) { Set_Sinirlar(0, INT32_MAX); }

void TSayiKutusu::Set_Sinirlar(int64_t Min, int64_t Max) {
  FMin = Min;
  // Max below Min is raised to Min, so the range is never empty.
  FMax = std::max(Min, Max);
  const QString pattern = FMin < 0 ? QStringLiteral("-?\\d*") : QStringLiteral("\\d*");
  setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
}

int64_t TSayiKutusu::Value() const {
  bool ok = false;
  const qlonglong v = text().toLongLong(&ok);
  // Empty text or a lone "-" fails to parse and reads as FMin; with limits 0..255, "300" reads as
  // 255.
  return ok ? std::clamp<int64_t>(v, FMin, FMax) : FMin;
}

void TSayiKutusu::SetValue(int64_t Value) { setText(QString::number(std::clamp(Value, FMin, FMax))); }

void TSayiKutusu::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  // Typing replaces the whole number unless the operator clicked a position.
  if (e->reason() != Qt::MouseFocusReason) selectAll();
}

void TSayiKutusu::focusOutEvent(QFocusEvent* e) {
  // Rewrites the text clamped and in plain form, e.g. "007" becomes "7"; an empty box stays empty.
  if (!text().isEmpty()) SetValue(Value());
  QLineEdit::focusOutEvent(e);
}

TIpKutusu::TIpKutusu(QWidget* parent) : TSayiKutusu(parent) {
  Set_Sinirlar(0, 255);
  setMaxLength(3);
}

bool TIpKutusu::Atlar_mi(int64_t Sayi, int Imlec, int Secili_Uzunluk, QChar Tus) {
  if (!Tus.isDigit() || Tus.unicode() > '9') return false;
  QString metin = Sayi == 0 ? QString() : QString::number(Sayi);
  metin.insert(std::clamp(Imlec, 0, int(metin.size())), Tus);
  // Example: Sayi 25, Imlec 2, no selection, Tus '5' gives "255", longer than 2 and below 256, so
  // it jumps; '6' gives 256 and does not.
  return metin.size() > 2 + Secili_Uzunluk && metin.toLongLong() < 256;
}

void TIpKutusu::keyPressEvent(QKeyEvent* e) {
  const QString typed = e->text();
  // Any key clears the flag, so only the first key after a jump can be swallowed.
  const bool atlamayla = std::exchange(FAtlamaylaGirildi, false);
  if (typed == QLatin1String(".")) {
    if (!atlamayla) focusNextChild();
    return;
  }
  if (typed.size() == 1 && typed[0].isDigit()) {
    // Evaluated before the base class applies the key, since text and cursor change afterwards.
    const bool atla = Atlar_mi(text().toLongLong(), cursorPosition(), int(selectedText().size()), typed[0]);
    TSayiKutusu::keyPressEvent(e);
    if (atla) {
      focusNextChild();
      if (auto* sonraki = qobject_cast<TIpKutusu*>(QApplication::focusWidget()); sonraki && sonraki != this)
        sonraki->FAtlamaylaGirildi = true;
    }
    return;
  }
  TSayiKutusu::keyPressEvent(e);
}

void TIpKutusu::focusOutEvent(QFocusEvent* e) {
  FAtlamaylaGirildi = false;
  TSayiKutusu::focusOutEvent(e);
}

}  // namespace belora::widgets
