// A year plan written back as its file's text: a fresh tidy file, or the old text with only
// what changed rewritten, so the operator's comments, blank lines and order survive an edit
// in the window. Where a problem of such a text lies, by rule, for the window to show.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "plan/plan.h"

namespace belora::plan {

// The text of Yeni. With Eski_Metin (the text Yeni's loaded rules came from; a rule is
// known by its Satir, 0 for a new one) everything the edit did not touch is kept; the
// result is checked by reading it back, and when it does not say exactly what a fresh
// text of Yeni says, the fresh text is returned instead.
std::string Plan_Metni(const TPlan& Yeni, std::string_view Eski_Metin = {});

// Whether two plans say the same: file name and lines aside, weeks in any order.
bool Ayni_Plan(const TPlan& A, const TPlan& B);

// Yeni with the lines its rules, weeks, keys and sections have in Metin, a text Plan_Metni
// made of it. Unlike reading Metin back, this keeps rules the reading would refuse.
TPlan Metindeki_Yerleri(const TPlan& Yeni, std::string_view Metin);

// The part of a plan a line is in. Sira indexes Donemler, Gunler or Haftalar; -1 for the
// section as a whole.
struct TSorun_Yeri {
  enum TBolum { bPlan, bHaftalar, bDonem, bGun, bTatiller, bDosya } Bolum = bDosya;
  int Sira = -1;
  bool operator==(const TSorun_Yeri&) const = default;
};

// Where line Satir of a text is, given the plan with that text's lines (Metindeki_Yerleri,
// or the plan read from it). Line 0 is the file as a whole.
TSorun_Yeri Sorunun_Yeri(const TPlan& Metnin_Plani, int Satir);
// Where each problem of a refused Plan_Kaydet (same Yeni and Eski_Metin) is, in order;
// indices are Yeni's.
std::vector<TSorun_Yeri> Sorunlarin_Yerleri(const TPlan& Yeni, std::string_view Eski_Metin,
                                            const std::vector<TPlan_Sorunu>& Sorunlar);

}  // namespace belora::plan
